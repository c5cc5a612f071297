#include "platform/DisplayPacing.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kFastestRefreshUs = 1000000 / 240;
constexpr std::uint64_t kSlowestRefreshUs = 1000000 / 30;

}  // namespace

DisplayPacing::DisplayPacing(bool swapWaits, std::uint64_t refreshUs)
    : m_swapWaits(swapWaits),
      m_refreshUs(refreshUs >= kFastestRefreshUs && refreshUs <= kSlowestRefreshUs ? refreshUs : kPeriodUs),
      m_marginUs(std::min(kMarginUs, m_refreshUs / 4)) {}

std::uint64_t DisplayPacing::frameEnded(std::uint64_t nowUs, bool presented) {
    if (presented) {
        // Frames start a margin early; a swap that waits holds each present until its refresh,
        // so presents that come sooner than half the margin before it were never held.
        const bool quick = m_hasPresented && nowUs - m_lastPresentUs < m_refreshUs - m_marginUs / 2;
        m_quickSwaps = quick ? m_quickSwaps + 1 : 0;
        if (m_swapWaits && m_quickSwaps >= kQuickSwapsToDistrust) m_swapWaits = false;
        m_hasPresented = true;
        m_lastPresentUs = nowUs;
    }
    // A frame that presented nothing has nothing for the display to wait for: 1/60 s.
    const std::uint64_t periodUs = presented && m_swapWaits ? m_refreshUs - m_marginUs : kPeriodUs;
    // Spacing from the due time, not from the end, keeps the rate whatever a frame took to
    // draw. A late frame lets the next one start at once; the lost time is not made up.
    std::uint64_t next = m_hasStart ? m_startUs + periodUs : nowUs;
    if (next < nowUs) next = nowUs;
    m_hasStart = true;
    m_startUs = next;
    return next;
}

#include "platform/DisplayPacing.h"

std::uint64_t DisplayPacing::frameEnded(std::uint64_t nowUs, bool presented) {
    if (presented) {
        // A swap that waits for the display cannot return twice within half a refresh of a
        // 60 Hz screen; a faster display is paced at 60 Hz by the timer, which is plenty.
        const bool quick = m_hasPresented && nowUs - m_lastPresentUs < kPeriodUs / 2;
        m_quickSwaps = quick ? m_quickSwaps + 1 : 0;
        if (m_swapWaits && m_quickSwaps >= kQuickSwapsToDistrust) m_swapWaits = false;
        m_hasPresented = true;
        m_lastPresentUs = nowUs;
    }
    // The swap has done the waiting: the next frame starts now, and a frame after it that
    // presents nothing rests one period from here.
    std::uint64_t next = nowUs;
    if (!(presented && m_swapWaits) && m_hasStart) next = m_startUs + kPeriodUs;
    // Spacing from the due time, not from the end, keeps the rate at 60 whatever a frame took
    // to draw. A late frame lets the next one start at once; the lost time is not made up.
    if (next < nowUs) next = nowUs;
    m_hasStart = true;
    m_startUs = next;
    return next;
}

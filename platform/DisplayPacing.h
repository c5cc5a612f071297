#pragma once

#include <cstdint>

// How long the window's frame loop rests between frames, so that it presents at most once per
// display refresh instead of as often as the machine can draw.
//
// Where the driver's swap waits for the display (swap interval 1), frames are started a little
// less than a refresh apart (kMarginUs early) and the swap's wait ties each present to the
// display's refresh. Where the swap returns at once (Xvfb, and drivers that accept swap
// interval 1 and ignore it), frames are started kPeriodUs (1/60 s) apart. Which of the two
// holds is seen, not trusted: presents that keep coming before the refresh was due
// (kQuickSwapsToDistrust in a row) show that the swap does not wait, and from then on the 1/60 s
// timer paces. Frames that present nothing are paced all the same, so a still picture never
// spins. Times are microseconds of one monotonic clock.
class DisplayPacing {
public:
    static constexpr std::uint64_t kPeriodUs = 16667;   // 1/60 s
    static constexpr std::uint64_t kMarginUs = 3000;    // at most a quarter of the refresh
    static constexpr std::uint32_t kQuickSwapsToDistrust = 8;

    DisplayPacing() = default;   // the 1/60 s timer paces
    // swapWaits: the driver took swap interval 1. refreshUs: the display's refresh period
    // (values outside 1/240 s to 1/30 s, such as 0 for unknown, are taken as 1/60 s).
    DisplayPacing(bool swapWaits, std::uint64_t refreshUs);

    // Called when a frame has ended (after its present, if it had one). Returns the time at
    // which the next frame may start: nowUs when it may start at once, never earlier.
    std::uint64_t frameEnded(std::uint64_t nowUs, bool presented);

    // Whether a present is still taken to wait for the display.
    bool swapWaits() const { return m_swapWaits; }

private:
    bool m_swapWaits = false;
    std::uint64_t m_refreshUs = kPeriodUs;
    std::uint64_t m_marginUs = kMarginUs;
    std::uint32_t m_quickSwaps = 0;
    bool m_hasPresented = false;
    std::uint64_t m_lastPresentUs = 0;
    bool m_hasStart = false;
    std::uint64_t m_startUs = 0;   // when the frame that just ended was due to start
};

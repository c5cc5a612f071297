#pragma once

#include <cstdint>

// How long the window's frame loop rests between frames, so that it presents at most once per
// display refresh instead of as often as the machine can draw.
//
// Where the driver's swap waits for the display (swap interval 1), a frame that presented has
// already waited and the next one starts at once. Where the swap returns at once (Xvfb, some
// drivers report swap interval 1 and ignore it), frames are spaced kPeriodUs apart by sleeping.
// Which of the two holds is seen, not trusted: kQuickSwapsToDistrust presents in a row that
// come less than half a period apart show that the swap does not wait, and from then on the
// timer paces. Frames that present nothing are always paced by the timer, so a still picture
// never spins. Times are microseconds of one monotonic clock.
class DisplayPacing {
public:
    static constexpr std::uint64_t kPeriodUs = 16667;              // 1/60 s
    static constexpr std::uint32_t kQuickSwapsToDistrust = 8;

    DisplayPacing() = default;   // the timer paces
    // swapWaits: the driver took swap interval 1.
    explicit DisplayPacing(bool swapWaits) : m_swapWaits(swapWaits) {}

    // Called when a frame has ended (after its present, if it had one). Returns the time at
    // which the next frame may start: nowUs when it may start at once, never earlier.
    std::uint64_t frameEnded(std::uint64_t nowUs, bool presented);

    // Whether a present is still taken to wait for the display.
    bool swapWaits() const { return m_swapWaits; }

private:
    bool m_swapWaits = false;
    std::uint32_t m_quickSwaps = 0;
    bool m_hasPresented = false;
    std::uint64_t m_lastPresentUs = 0;
    bool m_hasStart = false;
    std::uint64_t m_startUs = 0;   // when the frame that just ended was due to start
};

#include "platform/DisplayPacing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t kPeriod = DisplayPacing::kPeriodUs;

// Runs frames that each take workUs to draw, sleeping until the time the pacing gives, as the
// display does; returns when the last of them was due.
struct Loop {
    DisplayPacing pacing;
    std::uint64_t nowUs = 1000000;
    // Returns how long the loop slept after the frame.
    std::uint64_t frame(std::uint64_t workUs, bool presented) {
        nowUs += workUs;
        const std::uint64_t due = pacing.frameEnded(nowUs, presented);
        EXPECT_GE(due, nowUs) << "never a time already past";
        const std::uint64_t slept = due - nowUs;
        nowUs = due;
        return slept;
    }
};

TEST(DisplayPacingTest, WithoutAWaitingSwapFramesAreOnePeriodApartWithoutDrift) {
    Loop loop;
    loop.frame(2000, true);
    const std::uint64_t start = loop.nowUs;
    for (int i = 0; i < 600; ++i) loop.frame(i % 2 == 0 ? 2000 : 9000, true);
    EXPECT_EQ(loop.nowUs - start, 600 * kPeriod) << "ten seconds of frames at 60 a second, exactly";
}

TEST(DisplayPacingTest, ALateFrameIsNotMadeUpWithABurst) {
    Loop loop;
    loop.frame(1000, true);
    EXPECT_EQ(loop.frame(40000, true), 0u) << "late: the next frame starts at once";
    EXPECT_EQ(loop.frame(1000, true), kPeriod - 1000) << "and the one after it a period later, not at once";
}

TEST(DisplayPacingTest, AWaitingSwapIsTrustedWhileItWaits) {
    Loop loop;
    loop.pacing = DisplayPacing(true);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(loop.frame(kPeriod, true), 0u) << i;   // the swap took the period
    EXPECT_TRUE(loop.pacing.swapWaits());
    EXPECT_EQ(loop.frame(1000, false), kPeriod - 1000) << "a frame that presents nothing is paced all the same";
}

TEST(DisplayPacingTest, ASwapThatReturnsAtOnceIsFoundOutAndTheTimerTakesOver) {
    Loop loop;
    loop.pacing = DisplayPacing(true);
    loop.frame(3000, true);   // the first present has none before it to be quick after
    for (std::uint32_t i = 0; i < DisplayPacing::kQuickSwapsToDistrust; ++i) {
        EXPECT_TRUE(loop.pacing.swapWaits()) << i;
        loop.frame(3000, true);
    }
    EXPECT_FALSE(loop.pacing.swapWaits());
    EXPECT_EQ(loop.frame(3000, true), kPeriod - 3000);

    // Quick swaps that are not in a row prove nothing: a slow frame between them resets the count.
    Loop mixed;
    mixed.pacing = DisplayPacing(true);
    for (int i = 0; i < 50; ++i) mixed.frame(i % 4 == 3 ? kPeriod : 3000, true);
    EXPECT_TRUE(mixed.pacing.swapWaits());
}

}  // namespace

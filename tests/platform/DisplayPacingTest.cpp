#include "platform/DisplayPacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint64_t kPeriod = DisplayPacing::kPeriodUs;

// The display's frame loop on a clock of its own: each frame draws for workUs, presents (where
// a display with vblankUs set holds the present until its next refresh), then sleeps until the
// time the pacing gives.
struct Loop {
    DisplayPacing pacing;
    std::uint64_t vblankUs = 0;   // 0: the swap returns at once
    std::uint64_t nowUs = 1000020;
    std::vector<std::uint64_t> presentsUs;

    void frame(std::uint64_t workUs, bool presented = true) {
        nowUs += workUs;
        if (presented && vblankUs > 0) nowUs = (nowUs + vblankUs - 1) / vblankUs * vblankUs;
        if (presented) presentsUs.push_back(nowUs);
        const std::uint64_t due = pacing.frameEnded(nowUs, presented);
        EXPECT_GE(due, nowUs) << "never a time already past";
        nowUs = due;
    }
    // The gaps between the presents from the skip-th on.
    std::vector<std::uint64_t> gaps(std::size_t skip) const {
        std::vector<std::uint64_t> out;
        for (std::size_t i = skip + 1; i < presentsUs.size(); ++i) out.push_back(presentsUs[i] - presentsUs[i - 1]);
        return out;
    }
};

TEST(DisplayPacingTest, WithoutAWaitingSwapFramesAreOnePeriodApartWithoutDrift) {
    Loop loop;
    loop.frame(2000);
    const std::uint64_t start = loop.nowUs;
    for (int i = 0; i < 600; ++i) loop.frame(i % 2 == 0 ? 2000 : 9000);
    EXPECT_EQ(loop.nowUs - start, 600 * kPeriod) << "ten seconds of frames at 60 a second, exactly";
}

TEST(DisplayPacingTest, ALateFrameIsNotMadeUpWithABurst) {
    Loop loop;
    loop.frame(1000);
    loop.frame(40000);
    loop.frame(1000);
    loop.frame(1000);
    EXPECT_EQ(loop.gaps(0), (std::vector<std::uint64_t>{40000, 1000, kPeriod}))
        << "after the late frame the next starts at once, and the one after it a period later";
}

// A display whose swap waits: one present per refresh, never one every other refresh, however
// long the frames take to draw within it.
TEST(DisplayPacingTest, AWaitingSwapPresentsOncePerRefresh) {
    struct Case { std::uint64_t refreshUs; std::uint64_t workUs; };
    const Case cases[] = {{16667, 2000}, {16667, 12000}, {13333, 2000}, {6944, 1500}};
    for (const Case& c : cases) {
        Loop loop;
        loop.pacing = DisplayPacing(true, c.refreshUs);
        loop.vblankUs = c.refreshUs;
        for (int i = 0; i < 200; ++i) loop.frame(c.workUs);
        EXPECT_TRUE(loop.pacing.swapWaits()) << c.refreshUs << " / " << c.workUs;
        EXPECT_EQ(loop.gaps(1), std::vector<std::uint64_t>(198, c.refreshUs)) << c.refreshUs << " / " << c.workUs;
    }
}

// A swap that returns at once (Xvfb) is found out within a few frames, whether the frames are
// quick or slow to draw, and from then on frames are 1/60 s apart.
TEST(DisplayPacingTest, ASwapThatReturnsAtOnceIsFoundOutAndTheTimerTakesOver) {
    for (const std::uint64_t workUs : {2000u, 11000u, 14000u}) {
        Loop loop;
        loop.pacing = DisplayPacing(true, kPeriod);
        for (int i = 0; i < 30; ++i) loop.frame(workUs);
        EXPECT_FALSE(loop.pacing.swapWaits()) << workUs;
        const std::vector<std::uint64_t> gaps = loop.gaps(DisplayPacing::kQuickSwapsToDistrust + 1);
        EXPECT_EQ(gaps, std::vector<std::uint64_t>(gaps.size(), kPeriod)) << workUs;
    }
}

TEST(DisplayPacingTest, FramesThatPresentNothingArePacedToo) {
    for (const bool swapWaits : {true, false}) {
        Loop loop;
        loop.pacing = DisplayPacing(swapWaits, kPeriod);
        loop.vblankUs = swapWaits ? kPeriod : 0;
        loop.frame(1000);
        const std::uint64_t start = loop.nowUs;
        for (int i = 0; i < 60; ++i) loop.frame(500, false);
        EXPECT_GE(loop.nowUs - start, 60 * (kPeriod - DisplayPacing::kMarginUs)) << swapWaits;
    }
}

TEST(DisplayPacingTest, AnUnknownRefreshIsTakenAsSixtyHertz) {
    for (const std::uint64_t refreshUs : {std::uint64_t{0}, std::uint64_t{1000}, std::uint64_t{1000000}}) {
        Loop loop;
        loop.pacing = DisplayPacing(true, refreshUs);
        loop.vblankUs = kPeriod;
        for (int i = 0; i < 20; ++i) loop.frame(2000);
        EXPECT_EQ(loop.gaps(1), std::vector<std::uint64_t>(18, kPeriod)) << refreshUs;
    }
}

}  // namespace

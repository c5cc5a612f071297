#include "framework/core/FrameLimiter.h"

#include <gtest/gtest.h>

#include "platform/EngineCore.h"
#include "testing/EngineTest.h"

namespace {

class FrameLimiterTest : public EngineTest {
protected:
    // Consumes the process-wide first call so that the rules below are the steady ones.
    void pastFirstCall(FrameLimiter& limiter, std::uint32_t baseMs) {
        EngineCore::setTickMs(0);
        EXPECT_FALSE(limiter.isWaiting());
        EngineCore::setTickMs(baseMs);
        limiter.resetBase();
    }

    // Runs steps as the frame callback does; returns how many ran.
    static int stepsDue(FrameLimiter& limiter) {
        int steps = 0;
        while (!limiter.isWaiting() && steps < 1000) ++steps;
        return steps;
    }
};

TEST_F(FrameLimiterTest, FirstCallRunsAStepWhateverTheBase) {
    FrameLimiter limiter;
    limiter.setRate(30);
    EngineCore::setTickMs(123456);
    EXPECT_FALSE(limiter.isWaiting());
    EXPECT_EQ(limiter.baseMs(), 123456u);
    EXPECT_TRUE(limiter.isWaiting()) << "no time has passed since the first step";
    // The rule is for the process, not the instance: a second limiter does not get one.
    FrameLimiter other;
    other.setRate(30);
    other.resetBase();
    EXPECT_TRUE(other.isWaiting());
}

TEST_F(FrameLimiterTest, StepIsDueOnlyAfterAWholePeriod) {
    FrameLimiter limiter;
    limiter.setRate(30);   // 33 ms
    pastFirstCall(limiter, 0);
    EngineCore::setTickMs(33);
    EXPECT_TRUE(limiter.isWaiting()) << "33 ms is not more than the period";
    EngineCore::setTickMs(34);
    EXPECT_FALSE(limiter.isWaiting());
    EXPECT_EQ(limiter.baseMs(), 33u) << "the base moves by one period, not to now";
    EXPECT_TRUE(limiter.isWaiting());
}

TEST_F(FrameLimiterTest, MissedStepsAreCaughtUpBackToBack) {
    FrameLimiter limiter;
    limiter.setRate(30);
    pastFirstCall(limiter, 0);
    EngineCore::setTickMs(100);
    EXPECT_EQ(stepsDue(limiter), 3);
    EXPECT_EQ(limiter.baseMs(), 99u);
}

TEST_F(FrameLimiterTest, ResetBaseDropsTheTimeBefore) {
    FrameLimiter limiter;
    limiter.setRate(30);
    pastFirstCall(limiter, 0);
    EngineCore::setTickMs(200);
    EXPECT_EQ(limiter.resetBase(), 200u);
    EngineCore::setTickMs(210);
    EXPECT_TRUE(limiter.isWaiting());
}

TEST_F(FrameLimiterTest, ElapsedTimeIsRightAcrossTheTickWrap) {
    FrameLimiter limiter;
    limiter.setRate(30);
    pastFirstCall(limiter, 0xffffffffu - 10);
    EngineCore::setTickMs(30);   // 41 ms later, after the wrap
    EXPECT_EQ(stepsDue(limiter), 1);
    EXPECT_EQ(limiter.baseMs(), 0xffffffffu - 10 + 33);
}

TEST_F(FrameLimiterTest, RatesBelowOneRunAtThirtyAndFastRatesStepEveryMillisecond) {
    struct Case { std::int32_t rate; std::uint32_t elapsedMs; int steps; };
    const Case cases[] = {
        {0, 100, 3},      // the default 33 ms period, no division by zero
        {-5, 100, 3},
        {60, 100, 6},     // 16 ms
        {2000, 5, 5},     // a period of 0: one step per elapsed millisecond
    };
    for (const Case& c : cases) {
        FrameLimiter limiter;
        limiter.setRate(c.rate);
        pastFirstCall(limiter, 1000);
        EngineCore::setTickMs(1000 + c.elapsedMs);
        EXPECT_EQ(stepsDue(limiter), c.steps) << "rate " << c.rate;
        FrameLimiter::resetFirstCallForTesting();
    }
}

}  // namespace

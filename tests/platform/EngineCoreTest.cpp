#include "platform/EngineCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/EngineTest.h"

namespace {

std::vector<std::string> g_calls;

struct NamedRenderer final : FrameRenderer {
    explicit NamedRenderer(std::string n) : name(std::move(n)) {}
    void render() override {
        g_calls.push_back(name);
        if (onRender) onRender();
    }
    std::string name;
    std::function<void()> onRender;
};

struct NamedEventListener final : DeviceEventListener {
    NamedEventListener(std::string n, bool h) : name(std::move(n)), handles(h) {}
    bool onEvent(std::int32_t type, std::int32_t, const std::int32_t* data) override {
        g_calls.push_back(name + " " + std::to_string(type) + (data ? " " + std::to_string(data[0]) : ""));
        return handles;
    }
    std::string name;
    bool handles;
};

class EngineCoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(EngineCoreTest, RenderersRunInDescendingPriorityThenInOrderAdded) {
    NamedRenderer low("low"), high("high"), alsoHigh("alsoHigh");
    EngineCore::addRenderer(&low, -1);
    EngineCore::addRenderer(&high, 5);
    EngineCore::addRenderer(&alsoHigh, 5);
    EngineCore::addRenderer(&high, 5);   // a second add changes nothing
    EngineCore::runFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"high", "alsoHigh", "low"}));
}

TEST_F(EngineCoreTest, ListenersMayChangeTheListsInsideACallback) {
    NamedRenderer a("a"), b("b"), c("c");
    EngineCore::addRenderer(&a, 2);
    EngineCore::addRenderer(&b, 1);
    // a removes b and adds c: b is not called this frame, c from the next one.
    a.onRender = [&] {
        EngineCore::removeRenderer(&b);
        EngineCore::addRenderer(&c, 0);
    };
    EngineCore::runFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
    a.onRender = nullptr;
    g_calls.clear();
    EngineCore::runFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(EngineCoreTest, AnEventGoesToListenersUntilOneHandlesIt) {
    NamedEventListener first("first", false), second("second", true), third("third", true);
    EngineCore::addEventListener(&third, 0);
    EngineCore::addEventListener(&first, 9);
    EngineCore::addEventListener(&second, 3);
    const std::int32_t data[] = {1};
    EngineCore::postEvent(5, 0, data, 1);
    EngineCore::postEvent(7, 0, nullptr, 0);
    EngineCore::runFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first 5 1", "second 5 1", "first 7", "second 7"}));
}

TEST_F(EngineCoreTest, PresentHappensOnlyWhenRequested) {
    int presents = 0;
    EngineCore::setPresentHook([](void* n) { ++*static_cast<int*>(n); }, &presents);
    NamedRenderer r("r");
    r.onRender = [] { EngineCore::requestPresent(); };
    EngineCore::addRenderer(&r, 0);
    EngineCore::runFrame();
    r.onRender = nullptr;
    EngineCore::runFrame();   // nothing drawn: the last picture stays
    EXPECT_EQ(presents, 1);
}

TEST_F(EngineCoreTest, VirtualClockAdvancesByItsStepFromTheValueSet) {
    EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 16);
    EngineCore::setTickMs(0xfffffff8u);
    EngineCore::runFrame();
    EXPECT_EQ(EngineCore::tickMs(), 0xfffffff8u) << "the first frame starts at the value set";
    EngineCore::runFrame();
    EXPECT_EQ(EngineCore::tickMs(), 8u) << "the tick wraps modulo 2^32";
}

std::uint64_t g_fakeNowMs = 0;

TEST_F(EngineCoreTest, ASuspendedMachineLooksLikeFocusLostAndRegained) {
    NamedEventListener listener("l", true);
    EngineCore::addEventListener(&listener, 0);
    EngineCore::setTimeSource([] { return g_fakeNowMs; });
    EngineCore::setClockMode(EngineCore::ClockMode::Real, 0);
    g_fakeNowMs = 50000;
    EngineCore::runFrame();
    g_fakeNowMs += 2000;   // a slow frame, not a suspension
    EngineCore::runFrame();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(EngineCore::tickMs(), 2000u);
    g_fakeNowMs += 60000;
    EngineCore::runFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"l 1", "l 2"}));
    EXPECT_EQ(EngineCore::tickMs(), 62000u);
    EngineCore::setTimeSource(nullptr);
}

// A pause taken at focus lost must start before the gap, or the time asleep counts as played.
TEST_F(EngineCoreTest, FocusLostAfterASuspendSeesTheTickOfBeforeTheGap) {
    struct TickListener final : DeviceEventListener {
        bool onEvent(std::int32_t type, std::int32_t, const std::int32_t*) override {
            g_calls.push_back(std::to_string(type) + " at " + std::to_string(EngineCore::tickMs()));
            return true;
        }
    } listener;
    EngineCore::addEventListener(&listener, 0);
    EngineCore::setTimeSource([] { return g_fakeNowMs; });
    EngineCore::setClockMode(EngineCore::ClockMode::Real, 0);
    g_fakeNowMs = 70000;
    EngineCore::runFrame();
    g_fakeNowMs += 33;
    EngineCore::runFrame();
    g_fakeNowMs += 10000;
    EngineCore::runFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"1 at 33", "2 at 10033"}));
    EXPECT_EQ(EngineCore::tickMs(), 10033u);
    EngineCore::removeEventListener(&listener);
    EngineCore::setTimeSource(nullptr);
}

// A sleep asked for before a frame is time passing on either clock: over the suspend gap it
// takes the suspend path, below it the tick just moves on. Before the first frame it is lost.
TEST_F(EngineCoreTest, ASleepBeforeAFrameIsSeenAsRealTimePassing) {
    struct TickListener final : DeviceEventListener {
        bool onEvent(std::int32_t type, std::int32_t, const std::int32_t*) override {
            g_calls.push_back(std::to_string(type) + " at " + std::to_string(EngineCore::tickMs()));
            return true;
        }
    } listener;
    struct Case {
        const char* what;
        bool virtualClock;
        std::uint32_t sleepMs;
        std::vector<std::string> calls;
        std::uint32_t tickMs;   // after the third frame
    };
    // Frames of 16 ms; the sleep comes before the third frame, after tick 16.
    const Case cases[] = {
        {"virtual, a short sleep", true, 1500, {}, 32 + 1500},
        {"virtual, the gap with the step", true, 1984, {}, 16 + 2000},
        {"virtual, past the gap by 1 ms", true, 1985, {"1 at 16", "2 at 2017"}, 2017},
        {"virtual, a suspend", true, 10000, {"1 at 16", "2 at 10032"}, 10032},
        {"real, a short sleep", false, 1500, {}, 32 + 1500},
        {"real, a suspend", false, 10000, {"1 at 16", "2 at 10032"}, 10032},
    };
    // A fresh engine for each: the virtual clock's first frame is the engine's first.
    const auto startEngine = [&](bool virtualClock) {
        g_calls.clear();
        EngineCore::reset();
        EngineCore::addEventListener(&listener, 0);
        g_fakeNowMs = 90000;
        EngineCore::setTimeSource([] { return g_fakeNowMs; });
        EngineCore::setClockMode(virtualClock ? EngineCore::ClockMode::Virtual : EngineCore::ClockMode::Real, 16);
    };
    for (const Case& c : cases) {
        startEngine(c.virtualClock);
        for (int frame = 0; frame < 3; ++frame) {
            if (frame > 0) g_fakeNowMs += 16;
            if (frame == 2) EngineCore::sleepBeforeNextFrame(c.sleepMs);
            EngineCore::runFrame();
        }
        EXPECT_EQ(g_calls, c.calls) << c.what;
        EXPECT_EQ(EngineCore::tickMs(), c.tickMs) << c.what;
        // The sleep was seen once: the next frame is an ordinary one.
        g_fakeNowMs += 16;
        EngineCore::runFrame();
        EXPECT_EQ(EngineCore::tickMs(), c.tickMs + 16) << c.what;
    }

    // Asked for before a clock's first frame, it is not seen.
    for (const bool virtualClock : {true, false}) {
        startEngine(virtualClock);
        EngineCore::sleepBeforeNextFrame(10000);
        EngineCore::runFrame();
        g_fakeNowMs += 16;
        EngineCore::runFrame();
        EXPECT_TRUE(g_calls.empty()) << virtualClock;
        EXPECT_EQ(EngineCore::tickMs(), 16u) << virtualClock;
    }
    EngineCore::removeEventListener(&listener);
    EngineCore::setTimeSource(nullptr);
}

}  // namespace

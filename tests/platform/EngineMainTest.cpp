/*
 * Runs the engine's start-up, frame loop and shutdown through runEngine and checks the result
 * record, the order of the application's callbacks and the text on stderr. Each test fills an
 * EngineRun with hooks that capture nothing, so what they observe leaves them through g_calls or,
 * for the frame hook, through the context pointer. g_calls is shared by the tests and cleared in
 * SetUp, so an expected list holds only the events of the running test.
 */
#include "platform/EngineMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "testing/EngineTest.h"

namespace {

std::vector<std::string> g_calls;

struct TestApp final : AppBase, FrameRenderer {
    void init() override {
        g_calls.push_back("init");
        // Registering here is what gets render called in each frame. deinit takes the renderer off
        // again before the object is destroyed, so no pointer to a dead object stays registered.
        EngineCore::addRenderer(this, 0);
    }
    void deinit() override {
        g_calls.push_back("deinit");
        EngineCore::removeRenderer(this);
    }
    void render() override {
        g_calls.push_back("frame");
        // frames goes 1, 2, 3, so the third call asks to quit and the run must report exactly 3
        // frames.
        if (++frames == 3) EngineCore::requestQuit();
    }
    ~TestApp() override { g_calls.push_back("deleted"); }
    int frames = 0;
};

// Static storage matters: prefs hands over only the address, which has to stay valid after prefs
// returns. The 4096 is the budget read back in HeapBudgetComesFromThePreferences.
constexpr std::uint32_t kTinyHeap[] = {4096, 0};

void prefs(AppPrefs& p) {
    EXPECT_EQ(p.heapSizes, nullptr) << "the record arrives zeroed";
    p.heapSizes = kTinyHeap;
    p.testAllocationSize = 1;
}

class EngineMainTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(EngineMainTest, RunsInitFramesUntilQuitThenDeinitAndDeletes) {
    EngineRun run;
    run.fillPrefs = prefs;
    run.createApp = [] {
        EngineHeap::setBudget(SIZE_MAX);   // the test's own allocations are not the game's
        return heapNew<TestApp>() != nullptr;
    };
    const EngineResult r = runEngine(run);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_FALSE(r.quitInInit);
    EXPECT_EQ(r.frames, 3u) << "quit ends the loop after the current frame";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init", "frame", "frame", "frame", "deinit", "deleted"}));
    EXPECT_EQ(AppBase::instance(), nullptr);
}

TEST_F(EngineMainTest, FailedStartUpReportsAndExitsWithOne) {
    EngineRun run;
    run.fillPrefs = prefs;
    run.createApp = [] { return false; };
    ::testing::internal::CaptureStderr();
    const EngineResult r = runEngine(run);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(err, "Init error: Application failed to initialize.\n");
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EngineMainTest, QuitFromInitIsAFailedStartThatRunsNoFrame) {
    struct GivesUp final : AppBase {
        void init() override { EngineCore::requestQuit(); }
        void deinit() override { g_calls.push_back("deinit"); }
    };
    EngineRun run;
    run.createApp = [] { return heapNew<GivesUp>() != nullptr; };
    // Logs a frame if the loop is ever entered; the expected list without it shows that a quit in
    // init comes first.
    run.beforeFrame = [](std::uint32_t, void*) { g_calls.push_back("frame"); };
    ::testing::internal::CaptureStderr();
    const EngineResult r = runEngine(run);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the program names the cause, not the engine";
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_TRUE(r.quitInInit);
    EXPECT_EQ(r.frames, 0u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"deinit"})) << "still shut down and deleted";
    EXPECT_EQ(AppBase::instance(), nullptr);
}

TEST_F(EngineMainTest, HeapBudgetComesFromThePreferences) {
    EngineRun run;
    run.fillPrefs = prefs;
    // Start-up stops after the check: only the budget is under test.
    run.createApp = [] {
        // 8192 bytes exceed the 4096 of the preferences and must be refused, while 100 fit. So big
        // is null at its release, which has to accept that.
        void* big = EngineHeap::allocate(8192);
        void* small = EngineHeap::allocate(100);
        g_calls.push_back(big == nullptr ? "big refused" : "big given");
        g_calls.push_back(small != nullptr ? "small given" : "small refused");
        EngineHeap::release(big);
        EngineHeap::release(small);
        return false;
    };
    ::testing::internal::CaptureStderr();
    runEngine(run);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(EngineHeap::budget(), 4096u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"big refused", "small given"}));
}

TEST_F(EngineMainTest, FrameLimitStopsARunThatNeverQuits) {
    struct Endless final : AppBase {};
    EngineRun run;
    run.createApp = [] { return heapNew<Endless>() != nullptr; };
    run.frameLimit = 7;
    std::uint32_t seen = 0;
    run.context = &seen;
    // frame counts from zero, so the seventh call gets 6 and stores 7, the same number as the
    // limit.
    run.beforeFrame = [](std::uint32_t frame, void* c) { *static_cast<std::uint32_t*>(c) = frame + 1; };
    const EngineResult r = runEngine(run);
    EXPECT_EQ(r.frames, 7u);
    EXPECT_EQ(seen, 7u);
}

}  // namespace

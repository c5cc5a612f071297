/*
 * Drives a GameApp through engine frames on a virtual clock and checks what it does to its
 * screens, loaders, keys and platform signals. The fixture writes the icons, then creates and
 * initialises the application; the table's factories, loaders and unloaders and the screens they
 * make all write to one ordered log. Most tests begin with a frame that brings up the logo, then
 * clear the log and move time on by one period per step. Global counters and a failure flag steer
 * the loaders and factories, so they are reset before each test. The last tests cover a failed
 * init, creation of the application and the engine's preferences, without that fixture.
 */
#include "game/app/GameApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/Screen.h"
#include "game/app/ScreenTable.h"
#include "platform/AudioMixer.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/Platform.h"
#include "testing/EngineTest.h"
#include "testing/SpeakerIcons.h"

namespace {

// What the test screens and loaders did, in order.
std::vector<std::string> g_log;
// Indexed by screen id: how many more calls the loader of that screen answers with "not finished".
// With 0 it is finished at its first call.
int g_loaderStepsLeft[kScreenCount];
// Makes the factories return null, as when the heap has no room for the screen.
bool g_failAllocation = false;

class TestScreen final : public Screen {
public:
    explicit TestScreen(int id) : m_id(id) {}
    // Logged apart from "leave", so a test can tell a screen that was destroyed from one that was
    // only left and entered again.
    ~TestScreen() override { log("delete"); }
    void enter(GameState* state) override {
        m_state = state;
        log("enter");
    }
    void leave() override { log("leave"); }
    void tick() override { log("tick"); }
    void render() override { log("render"); }
    void controlDown(ControlCode code) override { log("down " + std::to_string(code - kControlBase)); }
    void controlUp(ControlCode code) override { log("up " + std::to_string(code - kControlBase)); }

private:
    void log(const std::string& what) { g_log.push_back(std::to_string(m_id) + " " + what); }
    int m_id;
    GameState* m_state = nullptr;
};

template <int Id>
Screen* createTest() {
    // Written before the allocation, so a failed attempt still shows in the log as a create
    // without an enter.
    g_log.push_back(std::to_string(Id) + " create");
    return g_failAllocation ? nullptr : heapNew<TestScreen>(Id);
}

// Returning false asks to be called again at the next logic step. The call that returns true logs
// nothing, and the screen is created in that same step, so a count of 3 gives three "load step"
// entries and the create at the fourth step.
template <int Id>
bool loadStepTest(GameState&) {
    if (g_loaderStepsLeft[Id] == 0) return true;
    --g_loaderStepsLeft[Id];
    g_log.push_back(std::to_string(Id) + " load step");
    return false;
}

template <int Id>
void unloadTest(GameState&) {
    g_log.push_back(std::to_string(Id) + " unload");
}

ScreenTable makeTable() {
    // Value-initialised, so ids without an entry below keep null functions. Of the entries filled
    // in, only screen 5 has an unloader.
    ScreenTable t{};
    t.entries[0] = {createTest<0>, nullptr, nullptr};
    t.entries[1] = {createTest<1>, loadStepTest<1>, nullptr};
    t.entries[2] = {createTest<2>, loadStepTest<2>, nullptr};
    t.entries[5] = {createTest<5>, loadStepTest<5>, unloadTest<5>};
    return t;
}

// A data folder holding what the application loads at init: the speaker icons.
void writeAppData(const ScopedDataFolder& folder) {
    for (const bool on : {true, false}) {
        const std::vector<std::uint8_t> icon = speakerIconTga(on);
        folder.write(on ? "speakeron.tga" : "speakeroff.tga", std::string(icon.begin(), icon.end()));
    }
}

class GameAppTest : public EngineTest {
protected:
    // Ends after init() without running a frame, so there is no current screen yet; a test's first
    // frameAt() creates the logo.
    void SetUp() override {
        EngineTest::SetUp();
        writeAppData(m_data);
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        g_log.clear();
        g_failAllocation = false;
        // Globals survive from one test to the next, so a loader count left over would delay the
        // next test's switch.
        for (int& n : g_loaderStepsLeft) n = 0;
        app = heapNew<GameApp>(&table);
        ASSERT_NE(app, nullptr);
        app->init();
    }
    void TearDown() override {
        // TearDown runs even when the ASSERT in SetUp failed, and then there is no application to
        // shut down.
        if (app == nullptr) return;
        app->deinit();
        heapDelete(app);
    }

    // One engine frame at time ms.
    void frameAt(std::uint32_t ms) {
        EngineCore::setTickMs(ms);
        EngineCore::runFrame();
    }
    // Runs one logic step of the game by moving time on by one period.
    void oneStep() {
        m_nowMs += 34;
        frameAt(m_nowMs);
    }
    // Completes the switch when the loader has nothing left to do; otherwise it runs just the
    // first loader step, and the caller makes the remaining ones with oneStep().
    void switchTo(std::int32_t id) {
        app->state().requestScreen(id);
        oneStep();
    }

    ScreenTable table = makeTable();
    GameApp* app = nullptr;
    std::uint32_t m_nowMs = 1000;
};

using Log = std::vector<std::string>;

TEST_F(GameAppTest, FirstStepCreatesTheLogoAndLaterStepsTickAndRender) {
    frameAt(m_nowMs);   // the process's first limiter call runs a step at once
    // There is no "0 tick": the step was used up by the switch, and the new screen's first tick
    // comes one period later.
    EXPECT_EQ(g_log, (Log{"0 create", "0 enter", "0 render"})) << "a switch that completed renders at once";
    EXPECT_EQ(app->state().currentScreenId, 0);
    g_log.clear();
    oneStep();
    EXPECT_EQ(g_log, (Log{"0 tick", "0 render"}));
}

TEST_F(GameAppTest, LoaderOfNStepsTakesNPlusOneLogicSteps) {
    frameAt(m_nowMs);
    g_loaderStepsLeft[5] = 3;
    g_log.clear();
    // With a count of 3, this call makes the first loader step, the next two calls of oneStep()
    // the others, and the fourth step creates the screen.
    switchTo(5);
    EXPECT_EQ(g_log, (Log{"0 leave", "0 delete", "5 load step"})) << "no screen renders while loading";
    EXPECT_EQ(app->currentScreen(), nullptr);
    EXPECT_EQ(app->state().currentScreenId, 0) << "the old id stays until the switch completes";
    g_log.clear();
    oneStep();
    oneStep();
    EXPECT_EQ(g_log, (Log{"5 load step", "5 load step"}));
    g_log.clear();
    oneStep();
    EXPECT_EQ(g_log, (Log{"5 create", "5 enter", "5 render"}));
    EXPECT_EQ(app->state().currentScreenId, 5);
    EXPECT_FALSE(app->state().screenSwitchPending);

    // Leaving the training unloads what it loaded.
    g_log.clear();
    switchTo(2);
    // The data is unloaded after the screen using it has been deleted and before the next screen
    // is created.
    EXPECT_EQ(g_log, (Log{"5 leave", "5 delete", "5 unload", "2 create", "2 enter", "2 render"}));
}

TEST_F(GameAppTest, SwitchStepsAreNotCaughtUpAfterASlowLoad) {
    frameAt(m_nowMs);
    g_loaderStepsLeft[2] = 2;
    g_log.clear();
    // Requested directly, because switchTo() would move time on by a single period and the frame
    // has to come ten periods late.
    app->state().requestScreen(2);
    m_nowMs += 340;   // ten periods late: still one loader step, the base is reset after it
    frameAt(m_nowMs);
    EXPECT_EQ(g_log, (Log{"0 leave", "0 delete", "2 load step"}));
    EXPECT_EQ(app->state().frameLimiter.baseMs(), m_nowMs);
}

TEST_F(GameAppTest, ACompletedSlowSwitchIsNotCaughtUpAfterwards) {
    frameAt(m_nowMs);
    // The one loader step is spent inside switchTo(), so the late frame below is the one that
    // creates the screen.
    g_loaderStepsLeft[2] = 1;
    switchTo(2);
    g_log.clear();
    m_nowMs += 340;   // the last step of the switch comes ten periods late
    frameAt(m_nowMs);
    EXPECT_EQ(g_log, (Log{"2 create", "2 enter", "2 render"})) << "no ticks to make up the load";
    EXPECT_EQ(app->state().frameLimiter.baseMs(), m_nowMs);
    g_log.clear();
    oneStep();
    EXPECT_EQ(g_log, (Log{"2 tick", "2 render"}));
}

TEST_F(GameAppTest, TheOldScreenIsNotDrawnWhileItsSwitchWaitsForAStep) {
    frameAt(m_nowMs);
    g_log.clear();
    app->state().requestScreen(1);
    frameAt(m_nowMs + 10);   // no step due yet: the switch waits, and so does the picture
    EXPECT_EQ(g_log, Log{});
    // frameAt() leaves m_nowMs alone, so this frame comes 34 ms after the first one, not 34 ms
    // after the early frame, and a step is due.
    oneStep();
    EXPECT_EQ(g_log, (Log{"0 leave", "0 delete", "1 create", "1 enter", "1 render"}));
}

// A request made while a screen loads does not break off the load. The screen is finished first,
// and the new request is then carried out.
TEST_F(GameAppTest, RequestsMadeDuringASwitchAreHonouredWhenItEnds) {
    frameAt(m_nowMs);
    switchTo(1);
    ASSERT_EQ(app->state().currentScreenId, 1);
    struct Case {
        const char* what;
        std::int32_t midLoad;   // asked for while the menu loads
        std::int32_t final;
    };
    const Case cases[] = {
        {"back to the screen being left", 1, 1},
        {"to a third screen", 0, 0},
        {"to the screen being loaded", 2, 2},
    };
    for (const Case& c : cases) {
        switchTo(1);   // from wherever the case before ended
        g_loaderStepsLeft[2] = 2;
        switchTo(2);
        app->state().requestScreen(c.midLoad);
        // The first loader step ran in switchTo(2). These four make the second one, create the
        // menu, carry out the request made meanwhile, and leave one to spare.
        for (int step = 0; step < 4; ++step) oneStep();
        EXPECT_NE(app->currentScreen(), nullptr) << c.what;
        EXPECT_EQ(app->state().currentScreenId, c.final) << c.what;
        EXPECT_FALSE(app->state().screenSwitchPending) << c.what;
    }
    // Title to menu and back to the title mid-load: the menu is made, then left for the title.
    switchTo(1);
    g_loaderStepsLeft[2] = 1;
    g_log.clear();
    switchTo(2);
    app->state().requestScreen(1);
    oneStep();
    oneStep();
    // There is no "2 render": the menu is created in the first step, but the waiting request keeps
    // it from being drawn, and the second step replaces it with the title.
    EXPECT_EQ(g_log, (Log{"1 leave", "1 delete", "2 load step", "2 create", "2 enter", "2 leave", "2 delete",
                          "1 create", "1 enter", "1 render"}));
}

TEST_F(GameAppTest, AScreenAskingForItselfIsNotMadeAgain) {
    frameAt(m_nowMs);
    g_log.clear();
    m_nowMs += 34;
    EngineCore::setTickMs(m_nowMs);
    app->state().requestScreen(0);
    EngineCore::runFrame();
    // Neither leave nor enter, and no tick either: the step goes to settling the request, which
    // clears the pending flag and resets the limiter's base.
    EXPECT_EQ(g_log, (Log{"0 render"}));
    EXPECT_FALSE(app->state().screenSwitchPending);
    EXPECT_EQ(app->state().frameLimiter.baseMs(), m_nowMs);
}

TEST_F(GameAppTest, UnknownIdsAndFailedAllocationsLeaveNoScreenToCall) {
    frameAt(m_nowMs);
    g_log.clear();
    // No table entry exists for 42. The old screen is still left and deleted, the id is recorded
    // and the switch counts as finished, so it is not tried again at each step.
    switchTo(42);
    EXPECT_EQ(g_log, (Log{"0 leave", "0 delete"}));
    EXPECT_EQ(app->currentScreen(), nullptr);
    EXPECT_EQ(app->state().currentScreenId, 42);
    EXPECT_FALSE(app->state().screenSwitchPending);

    // No screen: steps, frames and keys must not reach one.
    oneStep();
    EngineCore::postKey(KeyRecord{0x0d, kControlReturn}, true);
    oneStep();

    g_failAllocation = true;
    g_log.clear();
    switchTo(1);
    // No leave comes first, as there was no current screen, and no enter follows because the
    // factory returned null.
    EXPECT_EQ(g_log, (Log{"1 create"}));
    EXPECT_EQ(app->currentScreen(), nullptr);
    oneStep();
    // A further step adds nothing: a failed creation is not repeated.
    EXPECT_EQ(g_log, (Log{"1 create"}));
}

TEST_F(GameAppTest, KeysReachTheScreenWithoutRepeats) {
    frameAt(m_nowMs);
    g_log.clear();
    EngineCore::postKey(KeyRecord{0x0d, kControlReturn}, true);
    // The second press without a release in between is dropped, so the screen sees one down and
    // one up.
    EngineCore::postKey(KeyRecord{0x0d, kControlReturn}, true);   // auto-repeat
    EngineCore::postKey(KeyRecord{0x0d, kControlReturn}, false);
    frameAt(m_nowMs);   // no step due: only the render
    EXPECT_EQ(g_log, (Log{"0 down 9", "0 up 9", "0 render"}));
}

TEST_F(GameAppTest, GraphicsResetReentersTheSameScreenAndCloseRequestQuits) {
    frameAt(m_nowMs);
    Screen* before = app->currentScreen();
    g_log.clear();
    const std::int32_t none[] = {0};
    // Posted events wait in the engine until the next frame, so each one is followed by frameAt().
    // The time stays the same, which keeps ticks out of the log.
    EngineCore::postEvent(9, 0, none, 0);
    frameAt(m_nowMs);
    EXPECT_EQ(g_log, (Log{"0 leave", "0 enter", "0 render"}));
    // The same object is entered again; nothing is deleted or created, as the missing log entries
    // also show.
    EXPECT_EQ(app->currentScreen(), before);
    EXPECT_FALSE(EngineCore::quitRequested());
    EngineCore::postEvent(4, 0, nullptr, 0);
    frameAt(m_nowMs);
    EXPECT_TRUE(EngineCore::quitRequested());
}

TEST_F(GameAppTest, KeepAwakeSignalsAtOnceThenEveryFiveSeconds) {
    const char* user = "PowerManager/ActivityTimer/UserActivity";
    const char* system = "PowerManager/ActivityTimer/SystemActivity";
    frameAt(1000);
    EXPECT_EQ(Platform::namedEventCount(user), 1u);
    EXPECT_EQ(Platform::namedEventCount(system), 1u);
    // Runs up to 5900, which is 4900 ms after the first signal, so the count must still be 1. The
    // frame at 6000 completes the five seconds.
    for (std::uint32_t t = 1100; t < 6000; t += 100) frameAt(t);
    EXPECT_EQ(Platform::namedEventCount(user), 1u);
    frameAt(6000);
    EXPECT_EQ(Platform::namedEventCount(user), 2u);
    EXPECT_EQ(Platform::namedEventCount(system), 2u);
}

TEST_F(GameAppTest, InitCopiesTheBacklightLevelAndSignalsTheChange) {
    // A start value that reading the registry must overwrite; init() has already run in SetUp.
    std::uint32_t dim = 99;
    const std::uint32_t key = Platform::openKey("ControlPanel\\Backlight");
    ASSERT_TRUE(Platform::readValue(key, "DimLevel", dim));
    Platform::closeKey(key);
    EXPECT_EQ(dim, Platform::backlightLevel());
    EXPECT_EQ(Platform::namedEventCount("BackLightChangeEvent"), 1u);
}

using GameAppInitTest = EngineTest;

// Uses the plain engine fixture, because the application has to be built here with one icon
// missing before init() runs.
TEST_F(GameAppInitTest, AMissingSpeakerIconQuitsBeforeTheLaterSteps) {
    const std::vector<std::uint8_t> icon = speakerIconTga(true);
    m_data.write("speakeron.tga", std::string(icon.begin(), icon.end()));   // the "off" icon is missing
    ScreenTable table = makeTable();
    GameApp* app = heapNew<GameApp>(&table);
    ASSERT_NE(app, nullptr);
    app->init();
    EXPECT_TRUE(EngineCore::quitRequested());
    EXPECT_EQ(Platform::namedEventCount("BackLightChangeEvent"), 0u) << "steps after the icons do not run";
    // Shutdown must also work after an init() that stopped half way.
    app->deinit();
    heapDelete(app);
}

using CreateApplicationTest = EngineTest;

TEST_F(CreateApplicationTest, FailsWhenTheApplicationCannotBeAllocated) {
    const std::size_t oldBudget = EngineHeap::budget();
    // Leaves room for 64 more bytes, so allocating the application fails while what is already on
    // the heap stays valid.
    EngineHeap::setBudget(EngineHeap::currentBytes() + 64);   // far too small for a GameApp
    EXPECT_FALSE(createApplication());
    EXPECT_EQ(AppBase::instance(), nullptr);
    // Put back before the second half, which needs the same allocation to succeed.
    EngineHeap::setBudget(oldBudget);

    // The volume and the mixer format are given values unlike those expected later, so 16 channels
    // and mode 1 can come only from createApplication(), and the volume check shows that 0x4000
    // was restored.
    Platform::setWaveVolume(0x4000);
    AudioMixer::setFormat(nullptr, 4, 0);
    ASSERT_TRUE(createApplication());
    EXPECT_EQ(AudioMixer::channelCount(), 16) << "output re-opened with the game's channels";
    EXPECT_EQ(AudioMixer::mode(), 1);
    EXPECT_EQ(Platform::waveVolume(), 0x4000u) << "the player's volume is put back";
    AppBase* app = AppBase::instance();
    ASSERT_NE(app, nullptr);
    // init() was not called on this application, so it is deleted without deinit(). Deleting it
    // also clears the instance pointer.
    heapDelete(app);
    EXPECT_EQ(AppBase::instance(), nullptr);
}

TEST(FillAppPrefsTest, FillsTheRecordTheEngineReads) {
    AppPrefs prefs{};
    fillAppPrefs(prefs);
    // Must be an ASSERT, as the next lines read through this pointer.
    ASSERT_NE(prefs.heapSizes, nullptr);
    // One size, 0xA00000 or 10 times 1,048,576, followed by a zero entry.
    EXPECT_EQ(prefs.heapSizes[0], 0xA00000u);
    EXPECT_EQ(prefs.heapSizes[1], 0u);
    EXPECT_EQ(prefs.minFreeMemory, 0u);
    EXPECT_EQ(prefs.screenWidth, 320);
    EXPECT_EQ(prefs.screenHeight, 240);
    EXPECT_STREQ(prefs.title, "Rallux");
    EXPECT_EQ(prefs.appNumber, 0x101f90acu);
    EXPECT_EQ(prefs.testAllocationSize, 1u);
    EXPECT_EQ(prefs.outOfMemoryText, nullptr);
    EXPECT_STREQ(prefs.catalogueId, "KTRB700311");
}

}  // namespace

// Where keys, device events and frames go: the message overlay, the pause menu or the screen,
// with the pause menu and the play it stops given as fakes.
#include "game/app/GameApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/app/PausablePlay.h"
#include "game/app/PauseMenuPort.h"
#include "game/app/Screen.h"
#include "game/app/ScreenTable.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "testing/EngineTest.h"
#include "testing/RecordingDevice3D.h"
#include "testing/RecordingGraphics2D.h"
#include "testing/SpeakerIcons.h"

namespace {

// Shared by the fake screens and the fake menu, so a single sequence shows the order of calls
// across both. The helpers start and switchTo clear it, which leaves a test with just the entries
// made after its setup.
std::vector<std::string> g_log;

void log(const std::string& what) { g_log.push_back(what); }

// A screen that is a play when asked to be one; otherwise pausablePlay() stays null.
class FakeScreen final : public Screen, public PausablePlay {
public:
    explicit FakeScreen(int id) : m_id(id) {}
    void enter(GameState*) override { log(name() + " enter"); }
    void leave() override { log(name() + " leave"); }
    void tick() override { log(name() + " tick"); }
    void render() override { log(name() + " render"); }
    // Logged relative to kControlBase, so the expected strings hold small numbers: Left is 2,
    // Escape 8, Return 9 and F1 13.
    void controlDown(ControlCode code) override { log(name() + " down " + std::to_string(code - kControlBase)); }
    void controlUp(ControlCode code) override { log(name() + " up " + std::to_string(code - kControlBase)); }
    // The flag is read at each call, not at creation, so setting it also turns a screen that
    // already exists into a play.
    PausablePlay* pausablePlay() override { return s_isPlay ? this : nullptr; }
    void pause() override {
        // Keeps the engine clock as the play sees it at the moment of the pause. The suspend test
        // compares it with the time before the gap.
        s_pausedAtMs = EngineCore::tickMs();
        log(name() + " play pause");
    }
    void resume() override { log(name() + " play resume"); }

    // Static because the application creates the screens through the table and a test holds no
    // pointer to them. It outlives a test, so SetUp sets it back to false.
    static inline bool s_isPlay = false;
    static inline std::uint32_t s_pausedAtMs = 0;

private:
    std::string name() const { return std::to_string(m_id); }
    int m_id;
};

// A factory takes no arguments, so the screen's id is fixed as a template parameter and each table
// entry gets its own instantiation.
template <int Id>
Screen* createFake() {
    return heapNew<FakeScreen>(Id);
}

// The entries have neither a loader nor an unloader, so a switch to one of these screens completes
// within a single logic step.
ScreenTable makeTable() {
    ScreenTable t{};
    t.entries[0] = {createFake<0>, nullptr, nullptr};
    t.entries[1] = {createFake<1>, nullptr, nullptr};
    t.entries[2] = {createFake<2>, nullptr, nullptr};
    t.entries[3] = {createFake<3>, nullptr, nullptr};
    t.entries[4] = {createFake<4>, nullptr, nullptr};
    t.entries[5] = {createFake<5>, nullptr, nullptr};
    t.entries[6] = {createFake<6>, nullptr, nullptr};
    t.entries[7] = {createFake<7>, nullptr, nullptr};
    t.entries[8] = {createFake<8>, nullptr, nullptr};
    return t;
}

// Closes on Return, as the player's "resume"; records what the application asked of it.
class FakeMenu final : public PauseMenuPort {
public:
    void attach(GameState* state) override {
        this->state = state;
        // Stands for whether the options page could be entered. At shutdown the application calls
        // leaveOptions() only when isOptionsAttached() reports true.
        attached = optionsEnterAtAttach;
        log("menu attach");
    }
    void show(bool optionsDisabled) override {
        shown = true;
        disabled = optionsDisabled;
        log(std::string("menu show ") + (optionsDisabled ? "disabled" : "enabled"));
    }
    void tick() override { log("menu tick"); }
    void render() override { log("menu render"); }
    void controlDown(const KeyRecord& key) override {
        log("menu down " + std::to_string(key.code - kControlBase));
        // Clearing shown is the whole answer: the application finds the menu closed after passing
        // the key on, and then resumes the play.
        if (key.code == kControlReturn) shown = false;
        if (key.code == kControlEscape) {   // the quit answer: the main menu is asked for first
            state->requestScreen(static_cast<std::int32_t>(ScreenId::MainMenu));
            shown = false;
        }
    }
    void leaveOptions() override { log("menu leave options"); }
    bool isShown() const override { return shown; }
    bool isOptionsOpen() const override { return optionsOpen; }
    bool isOptionsAttached() const override { return attached; }

    // Null until attach() has run, so Escape may be pressed only on a menu that was given to
    // start().
    GameState* state = nullptr;
    bool shown = false;
    bool disabled = false;
    // Set by hand in the tests; while it is true, the application draws the menu without the
    // screen beneath it.
    bool optionsOpen = false;
    bool attached = false;
    bool optionsEnterAtAttach = true;   // false: as if the options page could not be entered
};

// GameApp::init() loads both pictures and asks to quit when one is missing, so they must be on
// disk before an application is started.
void writeIcons(const ScopedDataFolder& folder) {
    for (const bool on : {true, false}) {
        const std::vector<std::uint8_t> icon = speakerIconTga(on);
        folder.write(on ? "speakeron.tga" : "speakeroff.tga", std::string(icon.begin(), icon.end()));
    }
}

// The context is the address of the fixture's presents counter, handed over with the hook in
// SetUp.
void countPresent(void* context) { ++*static_cast<int*>(context); }

// Runs one application at a time on a virtual clock that moves only when a test sets it. The
// device, table and menu are members that the application points to, so it has to be stopped
// before they are destroyed, which TearDown does.
class GameAppRoutingTest : public EngineTest {
protected:
    // The icons, the clock mode and the current device come before start(), because start()
    // already runs init() and a first frame that depend on them.
    void SetUp() override {
        EngineTest::SetUp();
        writeIcons(m_data);
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        EngineCore::setPresentHook(countPresent, &presents);
        Device3D::setCurrent(&device);
        FakeScreen::s_isPlay = false;
        g_log.clear();
        start(&menu);
    }
    void TearDown() override {
        // The application goes first, while the recording device is still current. Then the
        // pointer is cleared, since the device dies with this fixture.
        stop();
        Device3D::setCurrent(nullptr);
    }

    // A new application with menu (or none), on the logo after its first step.
    void start(PauseMenuPort* withMenu) {
        // Ends an earlier application first, so a test can call start() in a loop and get a fresh
        // one for each case. m_nowMs is not set back, so time keeps growing across restarts.
        stop();
        EngineCore::setTickMs(m_nowMs);
        app = heapNew<GameApp>(&table, withMenu);
        ASSERT_NE(app, nullptr);
        app->init();
        steps(1);
        g_log.clear();
    }
    void stop() {
        // Lets start() call this before there is an application, and TearDown after a test has
        // already stopped it.
        if (app == nullptr) return;
        app->deinit();
        heapDelete(app);
        app = nullptr;
    }
    void frameAt(std::uint32_t ms) {
        EngineCore::setTickMs(ms);
        EngineCore::runFrame();
    }
    // Moves time on by steps logic periods in one frame.
    void steps(int count) {
        // One logic period is covered by 34 ms. steps(2) moves the clock by 68 ms but runs one
        // frame, so two ticks can fall due while the picture is drawn once.
        m_nowMs += 34u * static_cast<std::uint32_t>(count);
        frameAt(m_nowMs);
    }
    void switchTo(std::int32_t id, std::int32_t subScreen = 0) {
        app->state().requestScreen(id);
        app->state().requestedSubScreenId = subScreen;
        // One step is enough, as the fake table has no loaders. The log is cleared afterwards to
        // drop the leave, enter and render of the switch itself.
        steps(1);
        g_log.clear();
    }
    void press(ControlCode code, std::int32_t virtualKey = 0) {
        // Goes straight to the application rather than through the engine's key queue, so the
        // effect is visible without running a frame.
        app->controlDown(KeyRecord{virtualKey, code});
    }
    void pressF1() { press(kControlF1, kVirtualKeyF1); }

    RecordingDevice3D device;
    RecordingGraphics2D layer;
    ScreenTable table = makeTable();
    FakeMenu menu;
    GameApp* app = nullptr;
    int presents = 0;
    // Not reset between applications. The first start() sets the clock to 1000 and runs its frame
    // at 1034.
    std::uint32_t m_nowMs = 1000;
};

using Log = std::vector<std::string>;

// Feeds one event to a fresh application per row and checks everything it may change. A pause
// reason of 0 means not paused, 1 a plain pause and 2 a pause with the menu; a message kind of 0
// means no message.
TEST_F(GameAppRoutingTest, EachDeviceEventPausesShowsAndAnswersAsItShould) {
    struct Case {
        const char* what;
        std::int32_t type;
        std::vector<std::int32_t> data;   // empty: no data at all
        // Separate from paused: text message 0 pauses the application and shows a message, yet is
        // reported as not handled.
        bool handled;
        bool paused;
        std::int32_t reason;
        MessageKind kind;
        bool cardPresent;
        bool iconShown;
        std::uint32_t lastVolume;   // kept unless the mute event says otherwise
    };
    const std::uint32_t volume = 0xffff;   // the fresh platform's wave volume
    const Case cases[] = {
        {"focus lost", 1, {}, true, true, 1, 0, true, false, volume},
        {"focus back while running", 2, {}, true, false, 0, 0, true, false, volume},
        {"type 3", 3, {}, false, false, 0, 0, true, false, volume},
        {"card, no data: removed", 5, {}, true, true, 1, 0, false, false, volume},
        {"card removed", 5, {1}, true, true, 1, 0, false, false, volume},
        {"card inserted while present", 5, {0}, true, false, 0, 0, true, false, volume},
        {"device notice", 6, {}, true, true, 1, 5, true, false, volume},
        {"text message, no data", 7, {}, false, false, 0, 0, true, false, volume},
        {"text message 0", 7, {0}, false, true, 1, 2, true, false, volume},
        {"text message 2", 7, {2}, false, true, 1, 1, true, false, volume},
        {"text message 1", 7, {1}, false, false, 0, 0, true, false, volume},
        {"low battery", 8, {}, true, true, 1, 3, true, false, volume},
        {"graphics restored", 9, {}, true, false, 0, 0, true, false, volume},
        {"battery, no data", 10, {}, false, false, 0, 0, true, false, volume},
        {"critical battery", 10, {0}, true, true, 1, 4, true, false, volume},
        {"muted", 10, {4, 0}, false, false, 0, 0, true, true, 0},
        {"unmuted", 10, {4, 0x8000}, false, false, 0, 0, true, true, 0x8000},
        {"battery 3", 10, {3}, false, false, 0, 0, true, false, volume},
        {"unknown type", 11, {}, false, false, 0, 0, true, false, volume},
        {"negative type", -1, {7}, false, false, 0, 0, true, false, volume},
    };
    for (const Case& c : cases) {
        start(&menu);
        // Moves the clock without running a frame, so the results come from onEvent() alone and
        // the icon's end time is measured from a known moment.
        m_nowMs += 100;
        EngineCore::setTickMs(m_nowMs);
        // Empty data becomes a null pointer, which is a different input from a single 0: battery
        // without data does nothing, while battery with 0 is the critical one.
        const bool handled = app->onEvent(c.type, 0, c.data.empty() ? nullptr : c.data.data());
        EXPECT_EQ(handled, c.handled) << c.what;
        EXPECT_EQ(app->isPaused(), c.paused) << c.what;
        EXPECT_EQ(app->pauseReason(), c.reason) << c.what;
        EXPECT_EQ(app->messageOverlay().kind(), c.kind) << c.what;
        EXPECT_EQ(app->isCardPresent(), c.cardPresent) << c.what;
        EXPECT_EQ(app->lastVolume(), c.lastVolume) << c.what;
        std::uint32_t endMs = 0;
        EXPECT_EQ(app->speakerIconEnd(endMs), c.iconShown) << c.what;
        if (c.iconShown) {
            // The icon stays for 1300 ms from the event. In the muted case the clock stands at
            // 3178, so the end is 4478.
            EXPECT_EQ(endMs, m_nowMs + 1300) << c.what;
        }
        EXPECT_FALSE(menu.shown) << c.what << ": off the play, a device pause shows no menu";
        EXPECT_FALSE(EngineCore::quitRequested()) << c.what;
    }
    // The close request is kept out of the table because it is expected to quit, the opposite of
    // what the loop checks for each row.
    start(&menu);
    EXPECT_TRUE(app->onEvent(4, 0, nullptr));
    EXPECT_TRUE(EngineCore::quitRequested()) << "close request";
}

// Checks where F1 opens the menu, that the options screen gets it with its options entry disabled,
// and that a pending switch holds it back.
TEST_F(GameAppRoutingTest, F1PausesWithTheMenuOnlyOnScreensThreeToEight) {
    struct Case {
        const char* what;
        std::int32_t screen;
        bool pending;   // a switch is asked for when F1 comes
        bool shown;
        bool disabled;
    };
    const Case cases[] = {
        {"logo", 0, false, false, false},
        {"title", 1, false, false, false},
        {"main menu", 2, false, false, false},
        {"character select", 3, false, true, false},
        {"tournament", 4, false, true, false},
        {"serve training", 5, false, true, false},
        {"rally training", 7, false, true, false},
        {"options: options entry disabled", 8, false, true, true},
        {"character select, switch pending", 3, true, false, false},
    };
    for (const Case& c : cases) {
        start(&menu);
        // The menu object is shared by all cases and start() does not reset it, so a menu left
        // open by the case before would spoil this one.
        menu.shown = false;
        // Screen 0 is already current after start(), so the logo needs no switch.
        if (c.screen != 0) switchTo(c.screen);
        // No step runs after this request, so F1 arrives while screen 3 is still current and the
        // switch is waiting.
        if (c.pending) app->state().requestScreen(2);
        pressF1();
        EXPECT_EQ(menu.shown, c.shown) << c.what;
        EXPECT_EQ(app->isPaused(), c.shown) << c.what;
        EXPECT_EQ(app->pauseReason(), c.shown ? 2 : 0) << c.what;
        if (c.shown) {
            EXPECT_EQ(menu.disabled, c.disabled) << c.what;
        }
        // Must be an ASSERT: calling front() on an empty vector is undefined, so the test has to
        // end here if the log is empty.
        ASSERT_FALSE(g_log.empty()) << c.what;
        EXPECT_EQ(g_log.front(), std::to_string(c.screen) + " down 13") << c.what << ": the screen hears F1 first";
    }
    // Without a menu F1 does nothing, and a device pause on a play stays a plain one.
    start(nullptr);
    switchTo(3);
    pressF1();
    EXPECT_FALSE(app->isPaused());
    FakeScreen::s_isPlay = true;
    switchTo(5);
    app->onEvent(1, 0, nullptr);
    EXPECT_EQ(app->pauseReason(), 1);
    // With no menu to show, the application itself pauses but the play is not told, which is why
    // the next resume event can end the pause at once.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "5 play pause"), 0);
    app->onEvent(2, 0, nullptr);
    EXPECT_FALSE(app->isPaused());
}

TEST_F(GameAppRoutingTest, FocusLostOnAMatchKeepsTheMenuUntilThePlayerClosesIt) {
    FakeScreen::s_isPlay = true;
    // Screen 4 with sub-screen 1 is the match, the state in which the tournament has a play that
    // can be paused.
    switchTo(4, 1);
    app->onEvent(1, 0, nullptr);
    // The menu is shown before the play is paused, and the reason becomes 2 instead of the 1 of a
    // plain pause.
    EXPECT_EQ(g_log, (Log{"menu show enabled", "4 play pause"}));
    EXPECT_EQ(app->pauseReason(), 2);
    app->onEvent(2, 0, nullptr);
    EXPECT_TRUE(app->isPaused()) << "focus back does not end the menu's pause";
    EXPECT_TRUE(menu.shown);
    g_log.clear();
    app->controlUp(KeyRecord{0, kControlLeft});
    EXPECT_EQ(g_log, (Log{"4 up 2"})) << "releases reach the play under the menu";
    g_log.clear();
    steps(1);
    press(kControlReturn);
    // The step ticks the menu but not the play, which is still drawn underneath. Return then
    // reaches the menu first, and the play resumes only after the menu has closed itself.
    EXPECT_EQ(g_log, (Log{"menu tick", "4 render", "menu render", "menu down 9", "4 play resume"}));
    EXPECT_FALSE(app->isPaused());
    EXPECT_EQ(app->pauseReason(), 0);
    // The limiter's base moves to the moment of closing. Otherwise the time spent paused would
    // count as steps due, and the next frame would run a burst of ticks.
    EXPECT_EQ(app->state().frameLimiter.baseMs(), m_nowMs) << "the time in the menu is not made up";
    g_log.clear();
    steps(1);
    EXPECT_EQ(g_log, (Log{"4 tick", "4 render"}));

    // A quit from the menu asks for the main menu first: the play is left, not resumed.
    pressF1();
    g_log.clear();
    press(kControlEscape);
    // No "4 play resume" follows, although the menu closed and the pause ended: the pending switch
    // to the main menu takes precedence over resuming.
    EXPECT_EQ(g_log, (Log{"menu down 8"}));
    EXPECT_FALSE(app->isPaused());
}

// Global because the time source is a lambda without captures; the test moves real time on by
// changing this value.
std::uint64_t g_realNowMs = 0;

// The play's clock stops when the machine went to sleep, not when it woke: the time asleep is
// pause time, not play time.
TEST_F(GameAppRoutingTest, ASuspendPausesThePlayAtTheTimeBeforeTheGap) {
    FakeScreen::s_isPlay = true;
    switchTo(6);
    // The switch to screen 6 is made on the virtual clock, before real time takes over, so the log
    // and the clock start from a settled play.
    EngineCore::setTimeSource([] { return g_realNowMs; });
    EngineCore::setClockMode(EngineCore::ClockMode::Real, 0);
    g_realNowMs = 100000;
    // Gives the engine a first reading at 100000, against which the next frame's jump is measured.
    EngineCore::runFrame();
    const std::uint32_t beforeMs = EngineCore::tickMs();
    g_log.clear();
    // Ten seconds pass between two frames, which the engine takes for a suspend.
    g_realNowMs += 10000;
    EngineCore::runFrame();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log[0], "menu show enabled");
    EXPECT_EQ(g_log[1], "6 play pause");
    // The play is paused while the clock still reads the time before the gap. Only then does it
    // move on by the full 10000 ms, so the sleep falls inside the pause.
    EXPECT_EQ(FakeScreen::s_pausedAtMs, beforeMs);
    EXPECT_EQ(EngineCore::tickMs(), beforeMs + 10000);
    EXPECT_TRUE(menu.shown) << "the menu stays over the play after the wake-up";
    // Removes this test's time source so that later code does not go on reading g_realNowMs.
    EngineCore::setTimeSource(nullptr);
}

TEST_F(GameAppRoutingTest, APlayNotMadeYetHearsNoPauseAndGetsNoMenu) {
    // The match is asked for but the tournament still shows its versus page: it has no play.
    switchTo(4, 0);
    // Changed without running a step: the state already names the match, but the current screen
    // still returns null from pausablePlay(). The application must go by the screen, not by the
    // requested id.
    app->state().requestedSubScreenId = 1;
    app->onEvent(1, 0, nullptr);
    EXPECT_FALSE(menu.shown);
    EXPECT_EQ(app->pauseReason(), 1);
    app->onEvent(2, 0, nullptr);
    EXPECT_FALSE(app->isPaused()) << "the next resume event ends a plain pause";
    // A training asked for while the main menu is still the current screen.
    switchTo(2);
    app->state().requestScreen(5);
    // The requested screen 5 would be a training, but screen 2 is still current and has no play,
    // so the low battery event gives a plain pause.
    app->onEvent(8, 0, nullptr);
    EXPECT_FALSE(menu.shown);
    EXPECT_EQ(app->pauseReason(), 1);
}

TEST_F(GameAppRoutingTest, AMessageOverAPlainPauseKeepsItsReasonAndClosingItResumes) {
    switchTo(1);
    app->onEvent(1, 0, nullptr);
    app->onEvent(8, 0, nullptr);
    EXPECT_EQ(app->messageOverlay().kind(), 3);
    // The second event adds a message but leaves the reason at 1, since the application was
    // already paused.
    EXPECT_EQ(app->pauseReason(), 1);
    g_log.clear();
    press(kControlLeft);   // the battery notice only closes
    EXPECT_TRUE(app->isPaused());
    app->controlUp(KeyRecord{0, kControlLeft});
    EXPECT_EQ(g_log, (Log{"1 up 2"})) << "releases reach the screen under a message";
    // Return closes the message and ends the pause beneath it too, without waiting for a focus
    // event.
    press(kControlReturn);
    EXPECT_EQ(app->messageOverlay().kind(), 0);
    EXPECT_FALSE(app->isPaused());
    g_log.clear();
    steps(1);
    EXPECT_EQ(g_log, (Log{"1 tick", "1 render"}));
}

TEST_F(GameAppRoutingTest, WithTheCardOutNothingRunsAndKeysAreDropped) {
    switchTo(2);
    // The first data value tells the two card events apart: 1 is a removal, 0 an insertion.
    const std::int32_t removed[] = {1};
    const std::int32_t inserted[] = {0};
    app->onEvent(5, 0, removed);
    const int presentsBefore = presents;
    // Three periods, 102 ms, fall due in this frame, yet nothing ticks or renders and the keys
    // after it are dropped, not kept for later.
    steps(3);
    press(kControlReturn);
    app->controlUp(KeyRecord{0, kControlReturn});
    EXPECT_EQ(g_log, Log{});
    EXPECT_EQ(presents, presentsBefore) << "no present while the card is out";
    app->onEvent(5, 0, inserted);
    EXPECT_FALSE(app->isPaused());
    // Putting the card back resets the limiter's base, so the following step gives one tick rather
    // than four.
    EXPECT_EQ(app->state().frameLimiter.baseMs(), m_nowMs) << "the steps missed are not made up";
    steps(1);
    EXPECT_EQ(g_log, (Log{"2 tick", "2 render"}));
}

// Goes through what a frame does under a message, under the menu, and in a pause without either,
// counting presents as well as log entries.
TEST_F(GameAppRoutingTest, RenderBranches) {
    using Kind = RecordingGraphics2D::Kind;
    // A message: no logic step however many are due, and it presents the frame itself.
    switchTo(1);
    app->onEvent(6, 0, nullptr);
    int before = presents;
    // Five steps are due at once, but neither the screen nor the menu hears of them; the frame is
    // still presented exactly once.
    steps(5);
    EXPECT_EQ(g_log, Log{});
    EXPECT_EQ(presents, before + 1);
    press(kControlReturn);   // No: play on
    ASSERT_EQ(app->messageOverlay().kind(), 0);

    // The menu: only it ticks, once per step due; the screen is drawn under it unless the
    // options page covers it.
    switchTo(3);
    pressF1();
    g_log.clear();
    steps(2);
    EXPECT_EQ(g_log, (Log{"menu tick", "menu tick", "3 render", "menu render"}));
    menu.optionsOpen = true;
    g_log.clear();
    steps(1);
    EXPECT_EQ(g_log, (Log{"menu tick", "menu render"}));
    // Both are undone so that the next part starts from an unpaused application.
    menu.optionsOpen = false;
    press(kControlReturn);

    // Paused without the menu: nothing drawn, yet the frame is presented and the speaker
    // icon drawn.
    switchTo(1);
    app->onEvent(1, 0, nullptr);
    const std::int32_t muted[] = {4, 0};
    // The mute arrives during the pause and still starts the speaker icon, which the next frame
    // draws although the screen itself is not rendered.
    app->onEvent(10, 0, muted);
    g_log.clear();
    layer.events.clear();
    before = presents;
    steps(2);
    EXPECT_EQ(g_log, Log{});
    EXPECT_EQ(presents, before + 1);
    const auto sprites = layer.ofKind(Kind::Sprite);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->x, Fixed::fromInt(280));
    EXPECT_EQ(sprites[0]->y, Fixed::fromInt(200));
    // Kept to compare by address: the unmuted icon must be a different sprite object.
    const Sprite2D* offIcon = sprites[0]->sprite;

    // The icon is gone 1300 ms after the toggle; an unmute shows the other picture.
    layer.events.clear();
    // The frame two steps later already took 68 ms, so this one comes 1368 ms after the mute, past
    // the icon's end at 1300.
    m_nowMs += 1300;
    frameAt(m_nowMs);
    EXPECT_TRUE(layer.ofKind(Kind::Sprite).empty());
    const std::int32_t unmuted[] = {4, 0x8000};
    app->onEvent(10, 0, unmuted);
    // One millisecond before the end, counted from the unmute, so the icon must still be there.
    frameAt(m_nowMs + 1299);
    const auto later = layer.ofKind(Kind::Sprite);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_NE(later[0]->sprite, offIcon);
}

// Leaving the options page at shutdown must match entering it at attach, and it comes before the
// current screen is left.
TEST_F(GameAppRoutingTest, ShutdownLeavesTheOptionsPageTheMenuEntered) {
    EXPECT_EQ(menu.state, &app->state());
    g_log.clear();
    stop();
    EXPECT_EQ(g_log, (Log{"menu leave options", "0 leave"}));
    // With the page not entered at attach, there is nothing to leave, and only the screen's own
    // leave is logged.
    menu.optionsEnterAtAttach = false;
    start(&menu);
    g_log.clear();
    stop();
    EXPECT_EQ(g_log, (Log{"0 leave"}));
}

}  // namespace

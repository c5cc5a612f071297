/*
 * Runs the tournament inside a real GameApp and checks which sub-screen hears a pause. F1 makes
 * the app show the menu and pause the play that its current screen offers; Return closes the menu
 * and the play is resumed. All three sub-screens offer themselves as plays and write what they
 * hear to g_log, so whether a pause arrives depends on TournamentMode. step moves a virtual clock
 * and runs one engine frame, and a requested screen or sub-screen appears through such frames.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/app/GameApp.h"
#include "game/app/PausablePlay.h"
#include "game/app/PauseMenuPort.h"
#include "game/app/Screen.h"
#include "game/app/ScreenTable.h"
#include "game/match/TournamentMode.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "testing/EngineTest.h"
#include "testing/RecordingDevice3D.h"
#include "testing/SpeakerIcons.h"

// The tournament as the application hosts it: the pause menu reaches the match's play, and
// only while the match is the tournament's current sub-screen.
namespace {

std::vector<std::string> g_log;

class PlaySubScreen final : public Screen, public PausablePlay {
public:
    explicit PlaySubScreen(int id) : m_id(id) {}
    void enter(GameState*) override {}
    void leave() override {}
    void tick() override {}
    void render() override {}
    void controlDown(ControlCode) override {}
    void controlUp(ControlCode) override {}
    PausablePlay* pausablePlay() override { return this; }
    void pause() override { g_log.push_back(std::to_string(m_id) + " pause"); }
    void resume() override { g_log.push_back(std::to_string(m_id) + " resume"); }

private:
    int m_id;
};

template <int Id>
Screen* createSub() {
    return heapNew<PlaySubScreen>(Id);
}

const SubScreenTable& subTable() {
    // Static because TournamentMode is given its address and still needs it after the call that
    // made the mode. The load steps stay null, so a sub-screen is there after one tick.
    static const SubScreenTable s_table = [] {
        SubScreenTable t{};
        t.entries[kSubScreenVersus].create = createSub<0>;
        t.entries[kSubScreenMatch].create = createSub<1>;
        t.entries[kSubScreenRanking].create = createSub<2>;
        return t;
    }();
    return s_table;
}

class PlainScreen final : public Screen {
public:
    void enter(GameState*) override {}
    void leave() override {}
    void tick() override {}
    void render() override {}
    void controlDown(ControlCode) override {}
    void controlUp(ControlCode) override {}
};

Screen* createPlain() { return heapNew<PlainScreen>(); }
Screen* createTournament() { return heapNew<TournamentMode>(&subTable()); }

// Shows on F1's request and closes on Return.
class ClosingMenu final : public PauseMenuPort {
public:
    void attach(GameState*) override {}
    void show(bool) override { shown = true; }
    void tick() override {}
    void render() override {}
    void controlDown(const KeyRecord& key) override {
        // Turning false here is what lets the app resume the play, and the test expects that
        // within the same controlDown call.
        if (key.code == kControlReturn) shown = false;
    }
    void leaveOptions() override {}
    bool isShown() const override { return shown; }
    bool isOptionsOpen() const override { return false; }
    bool isOptionsAttached() const override { return false; }

    bool shown = false;
};

class TournamentPauseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const bool on : {true, false}) {
            const std::vector<std::uint8_t> icon = speakerIconTga(on);
            ASSERT_TRUE(m_data.write(on ? "speakeron.tga" : "speakeroff.tga", std::string(icon.begin(), icon.end())));
        }
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        EngineCore::setTickMs(m_nowMs);
        Device3D::setCurrent(&m_device);
        g_log.clear();
        m_table.entries[0] = {createPlain, nullptr, nullptr};
        m_table.entries[static_cast<int>(ScreenId::Tournament)] = {createTournament, nullptr, nullptr};
        // The app is given pointers to two members of the fixture, so TearDown has to delete it
        // before they go.
        m_app = heapNew<GameApp>(&m_table, &m_menu);
        ASSERT_NE(m_app, nullptr);
        m_app->init();
        step();
    }
    void TearDown() override {
        // Null when SetUp failed before making the app, since TearDown runs even then.
        if (m_app != nullptr) {
            m_app->deinit();
            heapDelete(m_app);
        }
        Device3D::setCurrent(nullptr);
    }
    void step() {
        m_nowMs += 34;
        EngineCore::setTickMs(m_nowMs);
        EngineCore::runFrame();
    }
    // F1, then Return to close the menu; returns what the plays heard.
    std::vector<std::string> pauseAndResume() {
        g_log.clear();
        m_app->controlDown(KeyRecord{kVirtualKeyF1, kControlF1});
        // The menu must open over the versus and the ranking too, where there is no play to pause.
        EXPECT_TRUE(m_menu.shown);
        // The menu looks at the code alone, so the virtual key can be 0.
        m_app->controlDown(KeyRecord{0, kControlReturn});
        EXPECT_FALSE(m_menu.shown);
        return g_log;
    }

    RecordingDevice3D m_device;
    ClosingMenu m_menu;
    ScreenTable m_table{};
    GameApp* m_app = nullptr;
    std::uint32_t m_nowMs = 1000;
};

TEST_F(TournamentPauseTest, ThePauseMenuStopsTheMatchAndNeitherTheVersusNorTheRanking) {
    GameState& state = m_app->state();
    // Two frames are needed: entering the tournament just asks for the versus, and the mode's next
    // tick makes it.
    state.requestScreen(static_cast<std::int32_t>(ScreenId::Tournament));
    step();   // the tournament made and entered
    step();   // its versus
    ASSERT_EQ(state.currentSubScreenId, kSubScreenVersus);
    EXPECT_TRUE(pauseAndResume().empty());

    state.requestSubScreen(kSubScreenMatch);
    step();
    ASSERT_EQ(state.currentSubScreenId, kSubScreenMatch);
    // Exactly one of each, in this order, and from sub-screen 1 alone.
    EXPECT_EQ(pauseAndResume(), (std::vector<std::string>{"1 pause", "1 resume"}));

    state.requestSubScreen(kSubScreenRanking);
    step();
    ASSERT_EQ(state.currentSubScreenId, kSubScreenRanking);
    EXPECT_TRUE(pauseAndResume().empty());
}

}  // namespace

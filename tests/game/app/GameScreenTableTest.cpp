// The game's own screen table behind the application: the logo and title screens, and every
// id's asset loader and unload wired to the asset set.
#include "game/app/ScreenTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameApp.h"
#include "game/app/Screen.h"
#include "game/screens/LogoScreen.h"
#include "game/screens/OptionsScreen.h"
#include "game/screens/TitleScreen.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/Platform.h"
#include "testing/EngineTest.h"
#include "testing/NxfWriter.h"
#include "testing/RecordingDevice3D.h"
#include "testing/ScopedDataFolder.h"
#include "testing/SpeakerIcons.h"

namespace {

class GameScreenTableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        Device3D::setCurrent(&m_device);
        for (const bool on : {true, false}) {
            const std::vector<std::uint8_t> icon = speakerIconTga(on);
            ASSERT_TRUE(m_data.write(on ? "speakeron.tga" : "speakeroff.tga", std::string(icon.begin(), icon.end())));
        }
        NxfData model;
        NxfNodeData root;
        root.name = "root";
        model.nodes.push_back(root);
        for (const char* file : {"canada.nxf", "canada_alpha.nxf", "west.nxf"}) ASSERT_TRUE(m_data.write(file, nxfBytes(model)));
        m_app = heapNew<GameApp>();
        ASSERT_NE(m_app, nullptr);
        m_app->init();
        // Start-up has made the sound and the asset set; the data has no constants.
        m_app->state().frameLimiter.setRate(30);
    }
    void TearDown() override {
        m_app->deinit();
        heapDelete(m_app);
    }

    // One logic step (34 ms at 30 steps a second).
    void oneStep() {
        m_nowMs += 34;
        EngineCore::setTickMs(m_nowMs);
        EngineCore::runFrame();
    }
    // Logic steps until the current screen id is id (at most limit); how many it took.
    int stepsUntil(std::int32_t id, int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            oneStep();
            if (m_app->state().currentScreenId == id && !m_app->state().screenSwitchPending) return n;
        }
        return -1;
    }

    RecordingDevice3D m_device;
    GameApp* m_app = nullptr;
    std::uint32_t m_nowMs = 1000;
};

}  // namespace

// On an empty data folder: every scene is empty, so each logo phase ends as soon as it may.
TEST_F(GameScreenTableTest, TheLogoHandsOverToTheTitleAfterItsFortyNineLoadingSteps) {
    oneStep();
    ASSERT_EQ(m_app->state().currentScreenId, 0);
    EXPECT_NE(dynamic_cast<LogoScreen*>(m_app->currentScreen()), nullptr);
    oneStep();   // the maker's logo: empty, over at once
    // The warning's 2000 ms and the request of the title, then one call per loading step and
    // one more that makes the title.
    int steps = 0;
    while (!m_app->state().screenSwitchPending && steps < 200) {
        oneStep();
        ++steps;
    }
    ASSERT_TRUE(m_app->state().screenSwitchPending);
    EXPECT_EQ(m_app->state().requestedScreenId, 1);
    EXPECT_EQ(stepsUntil(1), 50);
    EXPECT_NE(dynamic_cast<TitleScreen*>(m_app->currentScreen()), nullptr);

    // Away and back: the title's assets stay, so the way back takes one logic step.
    m_app->state().requestScreen(8);   // the options: nothing to load
    EXPECT_EQ(stepsUntil(8), 1);
    EXPECT_NE(dynamic_cast<OptionsScreen*>(m_app->currentScreen()), nullptr);
    m_app->state().requestScreen(1);
    EXPECT_EQ(stepsUntil(1), 1);
}

TEST_F(GameScreenTableTest, EveryIdLoadsThroughTheAssetSetAndTheTournamentUnloadsBySubScreen) {
    const ScreenTable& table = gameScreenTable();
    GameState& state = m_app->state();
    struct Case {
        std::int32_t id;
        int steps;   // on an empty folder, in this order
    };
    // The rally training finds characters 3 to 5 from the select and the voices of the
    // receive training: four of its steps are done already.
    const Case cases[] = {{0, 0}, {1, 49}, {2, 56}, {3, 9}, {5, 25}, {6, 8}, {7, 5}, {8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(table.entries[c.id].loadStep, nullptr);
        int steps = 0;
        while (!table.entries[c.id].loadStep(state) && steps < 100) ++steps;
        EXPECT_EQ(steps, c.steps);
    }
    EXPECT_EQ(table.entries[4].loadStep, nullptr) << "the tournament loads per sub-screen";
    for (const std::int32_t id : {0, 1, 2, 3, 8}) EXPECT_EQ(table.entries[id].unload, nullptr) << id;

    // Leaving a training unloads it: the next visit runs its steps again.
    table.entries[7].unload(state);
    int rally = 0;
    while (!table.entries[7].loadStep(state) && rally < 100) ++rally;
    EXPECT_EQ(rally, 9);
    table.entries[7].unload(state);

    // The tournament left from its match unloads the current round's venue and the voices.
    state.round = 2;
    state.roundVenue[2] = 2;
    state.roundOpponent[2] = 4;
    ASSERT_TRUE(state.assets.loadVenue(2));
    ASSERT_TRUE(state.assets.loadVenue(0));
    ASSERT_TRUE(state.assets.loadCharacterVoices(4, 6));
    state.currentSubScreenId = 1;
    table.entries[4].unload(state);
    EXPECT_FALSE(state.assets.venueLoaded[2]);
    EXPECT_FALSE(state.assets.venueModels[2].isLoaded());
    EXPECT_TRUE(state.assets.venueLoaded[0]) << "only the round's venue";
    EXPECT_FALSE(state.assets.voicesLoaded[4]);
    // From the versus: the versus scene only, the voices stay.
    ASSERT_TRUE(state.assets.loadCharacterVoices(4, 6));
    state.currentSubScreenId = 0;
    table.entries[4].unload(state);
    EXPECT_TRUE(state.assets.voicesLoaded[4]);
    EXPECT_TRUE(state.assets.venueLoaded[0]);
    // Before the first round, or from nowhere, nothing breaks.
    state.round = -1;
    state.roundVenue[0] = 0;
    state.currentSubScreenId = kNoScreen;
    table.entries[4].unload(state);
    state.currentSubScreenId = 1;
    table.entries[4].unload(state);
    EXPECT_FALSE(state.assets.venueLoaded[0]) << "round -1 is taken as the first round's venue";
}

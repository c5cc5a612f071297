// The game's own screen table behind the application: the logo and title screens, and every
// id's asset loader and unload wired to the asset set.
#include "game/app/ScreenTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "framework/sprite2d/SpriteLayer.h"
#include "game/app/GameApp.h"
#include "game/app/Screen.h"
#include "game/screens/CharacterSelectScreen.h"
#include "game/screens/LogoScreen.h"
#include "game/screens/MainMenuScreen.h"
#include "game/screens/OptionsScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/training/RallyTrainingScreen.h"
#include "game/training/ReceiveTrainingScreen.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/Platform.h"
#include "testing/EngineTest.h"
#include "testing/Mp3Encoder.h"
#include "testing/NxfWriter.h"
#include "testing/RecordingDevice3D.h"
#include "testing/ScopedDataFolder.h"
#include "testing/SpeakerIcons.h"
#include "testing/SpriteSceneWriter.h"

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

// The menus are made by the table; the options, entered as a screen of their own, bring the
// menu music when none plays and show their values before the first picture.
TEST_F(GameScreenTableTest, TheMenusAreMadeAndTheOptionsStartTheMenuMusicAndTickOnce) {
    std::vector<std::int16_t> pcm(11025);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(8000.0 * std::sin(i * 0.05));
    std::vector<unsigned char> mp3;
    ASSERT_TRUE(encodeMp3(pcm, 1, 22050, 64, mp3));
    ASSERT_TRUE(m_data.write("0.mp3", std::string(mp3.begin(), mp3.end())));
    FlsLayer arrow;
    arrow.name = "option_arrow_07";
    arrow.animations.push_back(FlsAnimation::simple("INTRO", 10, {FlsKey::at(0, 0, 0)}));
    ASSERT_TRUE(m_data.write("option.fls", SpriteSceneWriter::write(9, {arrow})));
    ASSERT_TRUE(m_data.write("option.txt", SpriteListWriter().line("# no sprites").text()));
    GameState& state = m_app->state();
    state.assets.optionScene.init(&state.assets.resources[AssetSet::kTitleResources]);
    state.assets.optionScene.load("option.fls", false);
    ASSERT_TRUE(state.assets.optionScene.isLoaded());
    state.musicVolume = 15;
    oneStep();   // the logo

    state.requestScreen(8);
    oneStep();
    ASSERT_EQ(state.currentScreenId, 8);
    auto* options = dynamic_cast<OptionsScreen*>(m_app->currentScreen());
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(state.sound.music().isOpen());
    EXPECT_TRUE(options->startedMusic());
    EXPECT_EQ(state.assets.optionScene.findLayer("option_arrow_07")->state.x.raw, 284 << 16)
        << "ticked once: the values are in place";

    state.requestScreen(2);
    EXPECT_GT(stepsUntil(2), 0);
    EXPECT_NE(dynamic_cast<MainMenuScreen*>(m_app->currentScreen()), nullptr);
    state.requestScreen(3);
    EXPECT_GT(stepsUntil(3), 0);
    EXPECT_NE(dynamic_cast<CharacterSelectScreen*>(m_app->currentScreen()), nullptr);
}

// The receive and rally trainings are made by the table and are the play the pause menu stops.
TEST_F(GameScreenTableTest, TheTrainingsAreMadeAndAreTheirOwnPausablePlay) {
    GameState& state = m_app->state();
    oneStep();   // the logo
    state.requestScreen(6);
    EXPECT_GT(stepsUntil(6), 0);
    auto* training = dynamic_cast<ReceiveTrainingScreen*>(m_app->currentScreen());
    ASSERT_NE(training, nullptr);
    EXPECT_EQ(training->pausablePlay(), static_cast<PausablePlay*>(training));
    EXPECT_TRUE(training->howToShown());
    state.requestScreen(7);
    EXPECT_GT(stepsUntil(7), 0);
    auto* rally = dynamic_cast<RallyTrainingScreen*>(m_app->currentScreen());
    ASSERT_NE(rally, nullptr);
    EXPECT_EQ(rally->pausablePlay(), static_cast<PausablePlay*>(rally));
    EXPECT_TRUE(rally->howToShown());
}

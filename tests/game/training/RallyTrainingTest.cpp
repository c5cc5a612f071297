// The rally training screen: a run's course from the feed to the result and back to the menu,
// the rally count with the level's best and its pop-ups, the menu's free cursor with the best
// under it, and partners set up again level after level.
#include "game/training/RallyTrainingScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/texture/Material.h"
#include "framework/texture/TextureList.h"
#include "game/match/Ball.h"
#include "tests/game/training/TrainingTestSupport.h"

namespace {

class RallyTrainingTest : public EnteredTrainingTest<RallyTrainingScreen> {
protected:
    void SetUp() override {
        TrainingTest::SetUp();
        std::vector<FlsLayer> hud = {layer(kDrawnHud, 0, "hud", {})};
        // Each of the best's digits carries its own pop, as in the game's HUD.
        for (int i = 0; i < 3; ++i) {
            const std::vector<std::string> pops = {"point_0" + std::to_string(i + 1), "still"};
            hud.push_back(layer(kDrawnHud, 1 + i, "training_num_0" + std::to_string(i), pops));
            hud.push_back(layer(kDrawnHud, 4 + i, "game_rally_c_0" + std::to_string(i), {}));
        }
        loadScene(m_state->assets.rallyTrainingScene, "rally_training", hud);
        loadScene(m_state->assets.rallyHowToScene, "howto_rally", {layer(kDrawnHowTo, 0, "howto", {})});
        enter();
    }
    // From the how-to page through the menu into a run of the level under the cursor.
    void startLevel(std::int32_t level) {
        m_screen->controlDown(kControlReturn);
        ASSERT_TRUE(m_screen->levelMenuShown());
        for (std::int32_t i = 0; i < level; ++i) m_screen->controlDown(kControlDown);
        m_screen->controlDown(kControlReturn);
        ASSERT_FALSE(m_screen->levelMenuShown());
        ASSERT_EQ(m_screen->level(), level);
    }
    std::string digits(const char* prefix) const {
        std::string out;
        for (int i = 0; i < 3; ++i) {
            const std::string name = prefix + std::to_string(i);
            out += std::to_string(m_state->assets.rallyTrainingScene.findLayer(name.c_str())->state.frame);
        }
        return out;
    }
    // A ball the player may take now, 1.6 from the net on the near half, at lob height.
    void makeReturnable() {
        Ball& ball = m_screen->ball();
        ball.setInPlay(true, 0);
        ball.setDead(false);
        ball.position = Vec3{fx(0), fx(0.9), fx(-1.6)};
        ball.velocity = Vec3{fx(0), fx(0), fx(-4)};
        ball.shotKind = kShotLob;
        ball.bounces[0] = 0;
        ball.bounces[1] = -1;
        ball.bounces[2] = 0;
    }
    const char* bestAnimation() const { return animationOf(m_state->assets.rallyTrainingScene, "training_num_02"); }
};

TEST_F(RallyTrainingTest, AMissedFeedEndsTheRunWithNoRallyOneSaveThePanelAndTheMenu) {
    m_state->rallyBests[1] = 7;
    startLevel(1);
    EXPECT_EQ(m_screen->partner().base.character, RallyPartner::kFirstCharacter + 1);
    EXPECT_EQ(m_screen->ballsLeft(), 2);
    // The run starts on a dead ball: the first tick spends it on the partner's feed.
    tick(*m_screen);
    EXPECT_EQ(m_screen->ballsLeft(), 1);
    EXPECT_TRUE(m_screen->ball().inPlay) << "fed";
    int ticks = 0;
    while (m_screen->ballsLeft() > 0 && ticks < 2000) {
        tick(*m_screen);
        ++ticks;
    }
    ASSERT_EQ(m_screen->ballsLeft(), 0) << "the feed never died";
    EXPECT_EQ(m_screen->resultTicks(), 1);
    EXPECT_TRUE(saveFileWritten());
    EXPECT_EQ(m_screen->rallyShown(), 0);
    EXPECT_EQ(m_state->rallyBests[1], 7);
    tick(*m_screen, 48);
    EXPECT_FALSE(saveFileWritten()) << "saved once per run";
    EXPECT_FALSE(m_screen->resultShown());
    tick(*m_screen);
    EXPECT_EQ(m_screen->resultTicks(), RallyTrainingScreen::kPanelTick);
    EXPECT_TRUE(m_screen->resultShown());
    EXPECT_STREQ(animationOf(m_state->assets.trainingTotalScene, "training_num_00"), "INTRO");
    EXPECT_EQ(m_state->assets.trainingTotalScene.findLayer("training_num_02")->state.frame, 0);
    tick(*m_screen, 99);
    EXPECT_FALSE(m_screen->levelMenuShown());
    tick(*m_screen);
    EXPECT_TRUE(m_screen->levelMenuShown());
    EXPECT_FALSE(m_screen->howToShown());
    EXPECT_FALSE(m_screen->resultShown());
    EXPECT_EQ(m_screen->ballsLeft(), -1);
    EXPECT_EQ(m_screen->resultTicks(), 0);
    EXPECT_EQ(m_screen->cursor(), 0);
    EXPECT_STREQ(animationOf(m_state->assets.trainingEndingScene, "white_00"), "show");
    tick(*m_screen, 5);
    EXPECT_FALSE(saveFileWritten());
}

TEST_F(RallyTrainingTest, RalliesBeyondTheBestRaiseItWithPopsAndTheRunKeepsItsLongest) {
    m_state->rallyBests[0] = 10;
    startLevel(0);
    struct Step {
        std::int32_t hits;
        bool pops;
        std::int32_t best;
        std::int32_t shown;
        std::int32_t runBest;
    };
    const Step steps[] = {
        {20, false, 10, 10, 10},   // equal to the best: no pop
        {22, true, 11, 11, 11},
        {23, false, 11, 11, 11},   // still rally 11
        {24, true, 12, 12, 12},
        {2, false, 12, 1, 12},     // a new count below keeps both bests
    };
    for (const Step& s : steps) {
        m_state->assets.rallyTrainingScene.play("still", true);
        m_screen->ball().hitCount = s.hits;
        m_screen->updateHud();
        EXPECT_STREQ(bestAnimation(), s.pops ? "point_03" : "still") << s.hits;
        EXPECT_EQ(m_state->rallyBests[0], s.best) << s.hits;
        EXPECT_EQ(m_screen->rallyShown(), s.shown) << s.hits;
        EXPECT_EQ(m_screen->runBest(), s.runBest) << s.hits;
        EXPECT_EQ(digits("training_num_0"), "0" + std::to_string(s.best)) << s.hits;
    }
    EXPECT_EQ(digits("game_rally_c_0"), "001");
    EXPECT_EQ(m_state->rallyBests[1], 0);
}

// Rallies 11 and 12 in one run on a level whose best is 10: each pops the best's three digits,
// the second starting its pop again over the first one still playing; the best stays at 12 and
// the run's end saves it, once.
TEST_F(RallyTrainingTest, TwoRalliesPastTheBestPopItTwiceAndTheRunSavesTheNewBestOnce) {
    m_state->rallyBests[0] = 10;
    startLevel(0);
    tick(*m_screen);
    ASSERT_EQ(m_screen->ballsLeft(), 1) << "fed";
    const SpriteScene& hud = m_state->assets.rallyTrainingScene;
    // Each digit's pop and how far it has played, e.g. "point_01@0".
    const auto pops = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            const SpriteLayer* l = hud.findLayer(("training_num_0" + std::to_string(i)).c_str());
            out.push_back(std::string(l->animationName()) + "@" + std::to_string(l->state.time.raw >> 16));
        }
        return out;
    };
    const std::vector<std::string> justPopped = {"point_01@0", "point_02@0", "point_03@0"};

    m_screen->ball().hitCount = 22;
    tick(*m_screen);
    EXPECT_EQ(pops(), justPopped) << "rally 11";
    EXPECT_EQ(digits("training_num_0"), "011");
    tick(*m_screen, 3);
    EXPECT_EQ(pops(), (std::vector<std::string>{"point_01@3", "point_02@3", "point_03@3"}));
    m_screen->ball().hitCount = 24;
    tick(*m_screen);
    EXPECT_EQ(pops(), justPopped) << "rally 12 pops again from the start";
    EXPECT_EQ(digits("training_num_0"), "012");
    EXPECT_EQ(m_state->rallyBests[0], 12);
    EXPECT_FALSE(saveFileWritten()) << "nothing saved while the run goes on";

    int ticks = 0;
    while (m_screen->ballsLeft() > 0 && ticks < 2000) {
        tick(*m_screen);
        ++ticks;
    }
    ASSERT_EQ(m_screen->ballsLeft(), 0) << "the ball never died";
    // The saved records: the rally bests are values 15 to 17 of the file.
    std::vector<std::int32_t> saved;
    if (FileStream* in = FileStream::open(SaveFile::kPath, "rb", kSourceNative)) {
        for (std::int32_t v = 0; in->readI32Into(v);) saved.push_back(v);
        FileStream::close(in);
    }
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(SaveFile::kValueCount)) << "no save at the run's end";
    EXPECT_EQ(saved[15], 12);
    EXPECT_TRUE(saveFileWritten());
    tick(*m_screen, RallyTrainingScreen::kMenuTick);
    ASSERT_TRUE(m_screen->levelMenuShown());
    EXPECT_FALSE(saveFileWritten()) << "saved once per run";
    EXPECT_EQ(m_state->rallyBests[0], 12);
    EXPECT_EQ(m_screen->runBest(), 0) << "the next run starts afresh";
    EXPECT_EQ(digits("training_num_0"), "012") << "under the cursor on level 1";
}

TEST_F(RallyTrainingTest, TheMenuCursorWrapsFreelyAndShowsTheBestUnderIt) {
    m_state->rallyBests[0] = 5;
    m_state->rallyBests[1] = 123;
    m_state->rallyBests[2] = 40;
    m_screen->controlDown(kControlReturn);
    tick(*m_screen);
    EXPECT_EQ(digits("training_num_0"), "005");
    struct Case {
        ControlCode key;
        std::int32_t cursor;
        const char* best;   // digits under the cursor; on quit they keep their last values
    };
    const Case cases[] = {
        {kControlUp, 3, "005"},   {kControlUp, 2, "040"},   {kControlUp, 1, "123"},
        {kControlDown, 2, "040"}, {kControlDown, 3, "040"}, {kControlDown, 0, "005"},
    };
    for (const Case& c : cases) {
        m_screen->controlDown(c.key);
        tick(*m_screen);
        EXPECT_EQ(m_screen->cursor(), c.cursor);
        EXPECT_EQ(digits("training_num_0"), c.best) << c.cursor;
        const Fixed barY = m_state->assets.trainingEndingScene.findLayer("white_00")->state.y;
        EXPECT_EQ(barY.raw >> 16, 85 + 28 * c.cursor);
    }
}

TEST_F(RallyTrainingTest, EachLevelStartSetsUpItsPartnerAfresh) {
    for (std::int32_t level : {0, 2, 1, 1, 0}) {
        m_screen->setLevel(level);
        EXPECT_EQ(m_screen->ballsLeft(), 2);
        EXPECT_EQ(m_screen->partner().partnerLevel, level);
        EXPECT_EQ(m_screen->partner().base.character, RallyPartner::kFirstCharacter + level);
        EXPECT_TRUE(m_screen->partner().loaded);
        tick(*m_screen, 3);
    }
    // A leave and a new visit keep the partner of the last level until another is chosen.
    m_screen->leave();
    m_screen->enter(m_state);
    EXPECT_TRUE(m_screen->howToShown());
    EXPECT_EQ(m_screen->ballsLeft(), -1);
    m_screen->setLevel(2);
    EXPECT_EQ(m_screen->partner().base.character, RallyPartner::kFirstCharacter + 2);
}

TEST_F(RallyTrainingTest, TheHitOpensTheSteeringAndGivesTheBallTheLookOfItsCount) {
    startLevel(0);
    struct Case {
        std::int32_t hitsBefore;
        std::int32_t look;
    };
    // The hit itself counts: 19 hits before it make the 20th.
    const Case cases[] = {{18, 0}, {19, 1}, {39, 2}, {159, 8}, {399, 8}};
    for (const Case& c : cases) {
        makeReturnable();
        Ball& ball = m_screen->ball();
        ball.setAppearance(c.look == 8 ? 8 : 0);
        ball.hitCount = c.hitsBefore;
        m_screen->player().steerCount = 0;
        m_screen->controlDown(kControlShift);
        EXPECT_EQ(ball.hitCount, c.hitsBefore + 1);
        EXPECT_EQ(ball.appearance, c.look) << c.hitsBefore;
        EXPECT_EQ(m_screen->player().steerCount, 5);
    }
}

TEST_F(RallyTrainingTest, APhantomPressedTooEarlyCannotBeReturned) {
    startLevel(0);
    Ball& ball = m_screen->ball();
    struct Case {
        std::int32_t kind;
        std::int32_t mode;
        bool hit;   // after one early press, with no limit in the constants (0)
    };
    const Case cases[] = {
        {kShotSpecial, kSpecialPhantom, false},
        {kShotSpecial, kSpecialScatter, true},
        {kShotLob, kSpecialPhantom, true},
    };
    for (const Case& c : cases) {
        makeReturnable();
        ball.shotKind = c.kind;
        ball.specialMode = c.mode;
        ball.earlyPresses = 0;
        ball.velocity.z = fx(4);   // going away: not yet to be taken
        m_screen->controlDown(kControlShift);
        const std::int32_t hits = ball.hitCount;
        ball.velocity.z = fx(-4);
        m_screen->player().steerCount = 0;
        m_screen->controlDown(kControlShift);
        EXPECT_EQ(ball.hitCount == hits + 1, c.hit) << c.kind << " " << c.mode;
    }
}

// Entering dresses the partners in the chosen costume, one figure without a material among them.
TEST_F(RallyTrainingTest, EnteringDressesThePartnersInTheChosenCostume) {
    for (std::int32_t c : {3, 4}) {
        NxfData model;
        NxfNodeData root;
        root.name = "root";
        root.typeId = NxfId::kTransform;
        root.children = {1};
        model.nodes.push_back(root);
        NxfNodeData plane = nxfPlaneMesh("plane", 0.2f, 0.0f);
        plane.parent = 0;
        model.nodes.push_back(plane);
        if (c == 3) {
            NxfMaterialData material;
            material.name = "costume";
            material.layers = {"costume.ifl"};
            model.materials.push_back(material);
        }
        const std::string file = "ch0" + std::to_string(c) + "_a.nxf";
        ASSERT_TRUE(m_data.write(file, nxfBytes(model)));
        ASSERT_TRUE(m_state->assets.characterModels[c].load(file.c_str(), "", nullptr));
    }
    TextureList* costume = m_state->assets.characterModels[3].material(0)->layer(0);
    ASSERT_NE(costume, nullptr);
    for (bool alternate : {true, false, true}) {
        m_screen->leave();
        m_state->alternateCostume = alternate;
        m_screen->enter(m_state);
        EXPECT_EQ(costume->currentFrame(), alternate ? 1 : 0);
    }
}

}  // namespace

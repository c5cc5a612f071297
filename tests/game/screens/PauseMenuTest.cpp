// The pause menu over a small "game_optionkey.fls", "yes_no.fls" and "option.fls" written in
// code: the cursor with and without the options entry, the quit question, the options page it
// opens and closes, what each step ticks and each frame draws, and a menu attached before its
// scenes are loaded.
#include "game/screens/PauseMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/screens/MenuTestSupport.h"

namespace {

// Whole-pixel x of each scene's layers, so that a draw tells which scene made it.
constexpr int kPanelX = 10;
constexpr int kPageX = 100;
constexpr int kQuestionX = 200;

// Each test gets a fresh PauseMenu attached to m_state, which comes from the base fixture, and
// works it through press, tick and drawnXs. Tests read results from the menu's getters, from the
// animation names of the scenes in m_state->assets, from the sound state and from the draw calls
// the recording device kept.
class PauseMenuTest : public MenuTest {
protected:
    // The scenes are loaded before attach here, which is the usual order; the reverse order has
    // its own test. The short "0.mp3" gives the options page a track to open, which the checks on
    // music().isOpen() rely on.
    void SetUp() override {
        MenuTest::SetUp();
        loadMenuScenes();
        ASSERT_TRUE(m_data.write("0.mp3", mp3Bytes(0.05)));
        m_menu = heapNew<PauseMenu>();
        ASSERT_NE(m_menu, nullptr);
        m_menu->attach(m_state);
    }
    void TearDown() override {
        // The menu goes before the base fixture's teardown because it is still attached to
        // m_state, which the base supplies.
        heapDelete(m_menu);
        MenuTest::TearDown();
    }

    // Fills the scene objects inside m_state->assets, so a test can unload them and call this
    // again on the same objects. The panel scene has exactly three layers, which is the number of
    // draws the render test expects from it; the other two scenes have one each. Only
    // "game_if_option_01" has the "optons" animation, so the greyed state shows on that layer
    // alone.
    void loadMenuScenes() {
        AssetSet& assets = m_state->assets;
        loadScene(assets.optionKeyScene, AssetSet::kTitleResources, "game_optionkey",
                  {placed("panel", {"INTRO", "show"}, kPanelX), placed("white_00", {"INTRO", "show"}, kPanelX),
                   placed("game_if_option_01", {"INTRO", "show", "optons"}, kPanelX)});
        loadScene(assets.yesNoScene, AssetSet::kTitleResources, "yes_no",
                  {placed("question", {"INTRO", "show", "sel_no", "sel_yes"}, kQuestionX)});
        std::vector<std::string> page = {"INTRO", "show", "close", "sel_yes", "sel_no", "off"};
        // Every entry adds a pair of animations, so entry 3 gives "sel_03" and "sel_03_off". The
        // list follows OptionsScreen::kEntryCount, so an entry added there gets its pair without a
        // change here.
        for (int e = 0; e < OptionsScreen::kEntryCount; ++e) {
            char name[16];
            std::snprintf(name, sizeof name, "sel_%02d", e);
            page.push_back(name);
            page.push_back(std::string(name) + "_off");
        }
        loadScene(assets.optionScene, AssetSet::kTitleResources, "option", {placed("page", page, kPageX)});
    }
    // A layer standing at x for the whole of each animation (30 steps long).
    static FlsLayer placed(const std::string& name, const std::vector<std::string>& animations, int x) {
        FlsLayer l = layer(name, {});
        const float at = static_cast<float>(x);
        // Both keys hold the same x, so the position does not depend on how far the animation has
        // run. The drawn x then identifies the scene at any step.
        for (const std::string& a : animations)
            l.animations.push_back(FlsAnimation::simple(a, 30, {FlsKey::at(0, at, 0), FlsKey::at(30, at, 0)}));
        return l;
    }

    void press(ControlCode code) { m_menu->controlDown(KeyRecord{0, code}); }
    void pressTimes(ControlCode code, int times) {
        for (int i = 0; i < times; ++i) press(code);
    }
    // One step of the game: the clock moves on by kStepMs before the menu ticks, so the menu never
    // runs a step at the old time.
    void tick() {
        m_nowMs += kStepMs;
        EngineCore::setTickMs(m_nowMs);
        m_menu->tick();
    }
    // As in the other menu suites: the effect a key made, "" for none.
    std::string soundOf(ControlCode code) {
        // Silences what earlier keys started, so that only this key's effect is counted. effects()
        // gives a const bank here, hence the cast to reach stopAll.
        const_cast<SoundBank&>(m_state->sound.effects()).stopAll();
        press(code);
        const bool change = m_state->sound.isEffectPlaying("change");
        const bool select = m_state->sound.isEffectPlaying("select");
        // "both" is a result no test expects, so a key that made two effects at once fails the
        // comparison instead of passing as one of them.
        return change && select ? "both" : change ? "change" : select ? "select" : "";
    }
    // Walks down from wherever the cursor is. Three presses are enough for a full round of the
    // three entries, and a disabled options entry is never reached, which fails the assertion. An
    // ASSERT inside a helper returns from the helper only; the test that called it goes on.
    void moveTo(std::int32_t entry) {
        for (int i = 0; i < 3 && m_menu->cursor() != entry; ++i) press(kControlDown);
        ASSERT_EQ(m_menu->cursor(), entry);
    }
    // show puts the cursor back on resume, so this works from any earlier cursor position. Options
    // are shown as enabled, since moveTo could not stop on them otherwise.
    void openOptions() {
        m_menu->show(false);
        moveTo(PauseMenu::kOptions);
        press(kControlReturn);
        ASSERT_TRUE(m_menu->isOptionsOpen());
    }
    SpriteLayer& layerOf(const SpriteScene& scene, const char* name) {
        SpriteLayer* l = scene.findLayer(name);
        EXPECT_NE(l, nullptr) << name;
        return *l;
    }
    const char* animationOf(const SpriteScene& scene, const char* name) { return layerOf(scene, name).animationName(); }
    // The x of every layer a render drew, in drawing order.
    std::vector<int> drawnXs() {
        // Drops the events of earlier frames, so both the list returned and a later look at
        // m_device concern this render alone.
        m_device.clearEvents();
        m_menu->render();
        std::vector<int> xs;
        for (const RecordingDevice3D::Event* draw : m_device.ofKind(RecordingDevice3D::Kind::Draw))
            xs.push_back((draw->positions.at(0).x.raw + 0x8000) >> 16);
        return xs;
    }

    // Owned by the fixture and freed in TearDown. A test that replaces the menu must free the old
    // one and store the new one here.
    PauseMenu* m_menu = nullptr;
};

}  // namespace

TEST_F(PauseMenuTest, TheCursorCyclesTheEntriesSkipsDisabledOptionsAndPlacesTheBar) {
    struct Case {
        bool disabled;
        std::int32_t start;
        ControlCode key;
        std::int32_t want;
        const char* sound;
    };
    // With options enabled the cursor wraps over 0, 1 and 2. With them disabled entry 2 drops out,
    // so down from 1 wraps to 0 and up from 0 lands on 1. Keys that do not move the cursor must
    // also make no sound.
    const Case cases[] = {
        {false, 0, kControlDown, 1, "change"}, {false, 1, kControlDown, 2, "change"},
        {false, 2, kControlDown, 0, "change"}, {false, 0, kControlUp, 2, "change"},
        {false, 2, kControlUp, 1, "change"},   {false, 1, kControlUp, 0, "change"},
        {false, 2, kControlLeft, 2, ""},       {false, 1, kControlShift, 1, ""},
        {true, 0, kControlDown, 1, "change"},  {true, 1, kControlDown, 0, "change"},
        {true, 0, kControlUp, 1, "change"},    {true, 1, kControlUp, 0, "change"},
        {true, 0, kControlRight, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.disabled ? "disabled " : "enabled ") << c.start << " -> " << c.want);
        // The menu is still shown from the previous case, so this also checks that show resets the
        // cursor of a menu already open.
        m_menu->show(c.disabled);
        ASSERT_EQ(m_menu->cursor(), PauseMenu::kResume) << "every show starts on resume";
        moveTo(c.start);
        EXPECT_EQ(soundOf(c.key), c.sound);
        EXPECT_EQ(m_menu->cursor(), c.want);
        tick();
        // The bar starts at y 75 and moves 36 pixels per entry, so entry 2 puts it at 75 + 72 =
        // 147. The shift turns whole pixels into 16.16 fixed point. The value is read after a
        // step, not straight after the key.
        EXPECT_EQ(layerOf(m_state->assets.optionKeyScene, "white_00").state.y.raw, (75 + 36 * c.want) << 16);
        EXPECT_TRUE(m_menu->isShown());
    }
}

TEST_F(PauseMenuTest, ShowGreysOptionsOnlyWhenDisabledAndResumeHides) {
    const SpriteScene& panel = m_state->assets.optionKeyScene;
    // Disabled comes first so that the second pass has to bring the entry back from "optons" to
    // "show"; in the other order a grey state that stuck would go unseen.
    for (bool disabled : {true, false}) {
        SCOPED_TRACE(disabled);
        m_menu->show(disabled);
        EXPECT_TRUE(m_menu->isShown());
        EXPECT_EQ(m_menu->areOptionsDisabled(), disabled);
        EXPECT_STREQ(animationOf(panel, "panel"), "show");
        EXPECT_STREQ(animationOf(panel, "game_if_option_01"), disabled ? "optons" : "show");
        EXPECT_EQ(soundOf(kControlReturn), "select");
        EXPECT_FALSE(m_menu->isShown());
        EXPECT_STREQ(animationOf(panel, "panel"), "INTRO");
        EXPECT_FALSE(m_state->screenSwitchPending) << "resume asks for no screen";
    }
}

TEST_F(PauseMenuTest, TheQuitQuestionOpensAtNoAndOnlyYesLeavesForTheMainMenu) {
    const SpriteScene& question = m_state->assets.yesNoScene;
    m_menu->show(false);
    moveTo(PauseMenu::kQuit);
    EXPECT_EQ(soundOf(kControlReturn), "select");
    ASSERT_TRUE(m_menu->isQuitDialogOpen());
    EXPECT_FALSE(m_menu->quitChoosesYes());
    EXPECT_STREQ(animationOf(question, "question"), "sel_no");

    // The question takes only left, right and button 1.
    for (ControlCode other : {kControlUp, kControlDown, kControlCtrl}) EXPECT_EQ(soundOf(other), "");
    // Had the menu beneath taken the up or down key as well, its cursor would have moved and a
    // sound would have been heard.
    EXPECT_EQ(m_menu->cursor(), PauseMenu::kQuit);
    EXPECT_EQ(soundOf(kControlRight), "change");
    EXPECT_TRUE(m_menu->quitChoosesYes());
    EXPECT_STREQ(animationOf(question, "question"), "sel_yes");
    EXPECT_EQ(soundOf(kControlLeft), "change");
    EXPECT_FALSE(m_menu->quitChoosesYes());
    EXPECT_STREQ(animationOf(question, "question"), "sel_no");

    // No closes only the question.
    EXPECT_EQ(soundOf(kControlReturn), "select");
    EXPECT_FALSE(m_menu->isQuitDialogOpen());
    EXPECT_STREQ(animationOf(question, "question"), "INTRO");
    EXPECT_TRUE(m_menu->isShown());
    EXPECT_EQ(m_menu->cursor(), PauseMenu::kQuit);
    EXPECT_FALSE(m_state->screenSwitchPending);

    // Yes the second time; then a new pause asks again from No.
    press(kControlReturn);
    EXPECT_FALSE(m_menu->quitChoosesYes()) << "reopened at No";
    // Left moves from No to Yes here, while above it moved from Yes to No: with two choices either
    // key switches to the other one.
    press(kControlLeft);
    EXPECT_EQ(soundOf(kControlReturn), "select");
    EXPECT_FALSE(m_menu->isQuitDialogOpen());
    EXPECT_FALSE(m_menu->isShown());
    EXPECT_TRUE(m_state->screenSwitchPending);
    EXPECT_EQ(m_state->requestedScreenId, 2);

    // The last question was closed on Yes, so this shows that the choice is reset on opening and
    // not carried over into the next pause.
    m_menu->show(false);
    moveTo(PauseMenu::kQuit);
    press(kControlReturn);
    EXPECT_FALSE(m_menu->quitChoosesYes());
}

TEST_F(PauseMenuTest, TheOptionsPageOpensOnTheStoredValuesAndClosesTheStepAfterItsKey) {
    m_state->effectVolume = fx(1.5);
    m_state->musicVolume = 12;
    openOptions();
    // Taken once and used across closing and reopening, so the menu has to keep the same page
    // object for both.
    const OptionsScreen& page = m_menu->options();
    EXPECT_TRUE(page.isEmbedded());
    EXPECT_FALSE(page.isClosed());
    EXPECT_EQ(page.cursor(), OptionsScreen::kEffectVolume);
    EXPECT_EQ(page.effectVolume().raw, fx(1.5).raw);
    EXPECT_EQ(page.musicVolume(), 12);
    EXPECT_TRUE(m_state->sound.music().isOpen()) << "the page plays its music";

    // Keys go to the page, not to the menu beneath.
    press(kControlDown);
    EXPECT_EQ(page.cursor(), OptionsScreen::kMusicVolume);
    EXPECT_EQ(m_menu->cursor(), PauseMenu::kOptions);
    press(kControlRight);
    // The page changes its own copy: m_state->musicVolume is still 12 at this point, which the
    // check after leaving by back depends on.
    EXPECT_EQ(page.musicVolume(), 13);

    // Back: the page still shows for the rest of this step, and goes with the next.
    press(kControlCtrl);
    EXPECT_TRUE(m_menu->isOptionsOpen());
    EXPECT_TRUE(m_state->sound.music().isOpen());
    tick();
    EXPECT_FALSE(m_menu->isOptionsOpen());
    EXPECT_FALSE(m_state->sound.music().isOpen()) << "the music the page started stops with it";
    EXPECT_TRUE(m_menu->isShown());
    EXPECT_EQ(m_menu->cursor(), PauseMenu::kOptions);
    EXPECT_EQ(m_state->musicVolume, 12) << "back stores nothing";
    EXPECT_FALSE(m_state->screenSwitchPending);

    // Reopened: the settings as stored now, the cursor on the effect volume again; confirm
    // stores the copy and closes the same way.
    m_state->musicVolume = 3;
    press(kControlReturn);
    ASSERT_TRUE(m_menu->isOptionsOpen());
    EXPECT_EQ(page.musicVolume(), 3);
    EXPECT_EQ(page.cursor(), OptionsScreen::kEffectVolume);
    press(kControlRight);
    press(kControlUp);   // 3 -> 8, confirm
    ASSERT_EQ(page.cursor(), OptionsScreen::kConfirm);
    press(kControlReturn);
    EXPECT_TRUE(m_menu->isOptionsOpen());
    tick();
    EXPECT_FALSE(m_menu->isOptionsOpen());
    // One press of right adds 0x1999, about 0.1 in 16.16 fixed point: 1.5 is 0x18000 and becomes
    // 0x19999, about 1.6. It reaches the state only through confirm.
    EXPECT_EQ(m_state->effectVolume.raw, fx(1.5).raw + 0x1999);
    EXPECT_FALSE(m_state->screenSwitchPending) << "the page's confirm must not end the play beneath";
}

TEST_F(PauseMenuTest, EachStepTicksOnlyWhatIsInFront) {
    const SpriteScene& panel = m_state->assets.optionKeyScene;
    const SpriteScene& question = m_state->assets.yesNoScene;
    const SpriteScene& page = m_state->assets.optionScene;
    auto timeOf = [&](const SpriteScene& scene, const char* name) { return layerOf(scene, name).state.time.raw; };
    struct Times {
        std::int32_t panel, question, page;
    };
    // The times are taken after the keys have been handled, so an animation that a key restarted
    // does not count as moved; only the tick between the two readings does.
    auto stepAndSee = [&](const char* what, bool panelMoves, bool questionMoves, bool pageMoves) {
        SCOPED_TRACE(what);
        const Times before = {timeOf(panel, "panel"), timeOf(question, "question"), timeOf(page, "page")};
        tick();
        EXPECT_EQ(timeOf(panel, "panel") != before.panel, panelMoves);
        EXPECT_EQ(timeOf(question, "question") != before.question, questionMoves);
        EXPECT_EQ(timeOf(page, "page") != before.page, pageMoves);
    };
    stepAndSee("hidden", false, false, false);
    m_menu->show(false);
    stepAndSee("menu", true, false, false);
    moveTo(PauseMenu::kQuit);
    press(kControlReturn);
    stepAndSee("question", false, true, false);
    // Return at No closes the question and leaves the menu shown on quit, from where moveTo can go
    // on to the options.
    press(kControlReturn);
    moveTo(PauseMenu::kOptions);
    press(kControlReturn);
    stepAndSee("options page", false, false, true);
}

TEST_F(PauseMenuTest, RenderDrawsThePanelWithTheQuestionOverItOrThePageAlone) {
    using Kind = RecordingDevice3D::Kind;
    EXPECT_TRUE(drawnXs().empty());
    // Hidden means no device call whatever, not even a clear, so the picture beneath is left as it
    // was.
    EXPECT_TRUE(m_device.events.empty()) << "nothing while hidden";

    m_menu->show(false);
    EXPECT_EQ(drawnXs(), std::vector<int>(3, kPanelX));
    EXPECT_EQ(m_device.count(Kind::Swap), 0) << "the application presents the frame";

    moveTo(PauseMenu::kQuit);
    press(kControlReturn);
    // The order matters: the question comes last and so lies over the panel.
    EXPECT_EQ(drawnXs(), (std::vector<int>{kPanelX, kPanelX, kPanelX, kQuestionX}));
    press(kControlReturn);

    moveTo(PauseMenu::kOptions);
    press(kControlReturn);
    EXPECT_EQ(drawnXs(), std::vector<int>{kPageX});
    // drawnXs emptied the event list before rendering, so this clear belongs to the frame with the
    // page.
    const RecordingDevice3D::Event* clear = m_device.last(Kind::Clear);
    ASSERT_NE(clear, nullptr) << "the page covers the screen beneath";
    EXPECT_EQ(clear->colour, 0xff808080u);
}

TEST_F(PauseMenuTest, EveryKeyAndEveryFrameGiveBackFinishedSounds) {
    m_menu->show(false);
    const SoundBank& effects = m_state->sound.effects();
    for (bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame ? "a frame" : "a key that does nothing");
        ASSERT_TRUE(m_state->sound.playEffect("change", kFixedOne, false));
        // Stopping the mixer directly does not tell the bank, which goes on counting one playing
        // effect. The count drops only when the menu has the bank collect finished plays, on a key
        // or on a frame.
        AudioMixer::stopAll();   // the play ends behind the bank's back
        ASSERT_EQ(effects.playingCount(), 1);
        if (byFrame)
            m_menu->render();
        else
            press(kControlShift);
        EXPECT_EQ(effects.playingCount(), 0);
    }
}

TEST_F(PauseMenuTest, AttachedBeforeItsScenesLoadTheMenuWorksOnceTheyAre) {
    // The fixture's menu was attached with its scenes loaded, so it is replaced by one that meets
    // them empty. It is freed before the scenes are unloaded.
    heapDelete(m_menu);
    AssetSet& assets = m_state->assets;
    assets.optionKeyScene.unload();
    assets.yesNoScene.unload();
    assets.optionScene.unload();
    m_menu = heapNew<PauseMenu>();
    ASSERT_NE(m_menu, nullptr);
    EXPECT_FALSE(m_menu->isOptionsAttached());
    m_menu->attach(m_state);
    EXPECT_TRUE(m_menu->isOptionsAttached());
    EXPECT_FALSE(m_menu->isShown());

    // Every path on the empty scenes changes flags only.
    m_menu->show(true);
    tick();
    m_menu->render();
    moveTo(PauseMenu::kQuit);
    press(kControlReturn);
    EXPECT_TRUE(m_menu->isQuitDialogOpen());
    tick();
    m_menu->render();
    press(kControlReturn);
    m_menu->show(false);
    moveTo(PauseMenu::kOptions);
    press(kControlReturn);
    tick();
    m_menu->render();
    press(kControlCtrl);
    tick();
    EXPECT_FALSE(m_menu->isOptionsOpen());

    // The menu is not attached again. The checks below hold only if it finds its layers when it
    // needs them and not once during attach.
    loadMenuScenes();
    m_menu->show(true);
    EXPECT_STREQ(animationOf(assets.optionKeyScene, "game_if_option_01"), "optons");
    m_menu->show(false);
    tick();
    EXPECT_EQ(layerOf(assets.optionKeyScene, "white_00").state.y.raw, 75 << 16);
    openOptions();
    // The page opens on the effect volume, which is entry 3, hence "sel_03".
    EXPECT_STREQ(animationOf(assets.optionScene, "page"), "sel_03");
}

TEST_F(PauseMenuTest, LeavingTheOptionsStopsAllSoundOnceAndOnlyWhenAttached) {
    openOptions();
    ASSERT_TRUE(m_state->sound.music().isOpen());
    ASSERT_TRUE(m_state->sound.playEffect("change", kFixedOne, false));
    m_menu->leaveOptions();
    EXPECT_FALSE(m_menu->isOptionsAttached());
    EXPECT_FALSE(m_state->sound.music().isOpen());
    EXPECT_FALSE(m_state->sound.isEffectPlaying("change"));
    // Started after the first leave, so a second leave that stopped all sound again would silence
    // it.
    ASSERT_TRUE(m_state->sound.playEffect("change", kFixedOne, false));
    m_menu->leaveOptions();
    EXPECT_TRUE(m_state->sound.isEffectPlaying("change")) << "left once";

    // A menu never attached has no state to act on.
    PauseMenu loose;
    // Each of these calls has to get by without a GameState, and leaving must not try to stop any
    // sound.
    loose.show(false);
    loose.controlDown(KeyRecord{0, kControlReturn});
    loose.tick();
    loose.render();
    loose.leaveOptions();
    EXPECT_FALSE(loose.isShown());
    EXPECT_FALSE(loose.isOptionsAttached());
}

// The main menu over small scenes written in code: the circle of entries and its moves, keys
// during a move, the leave sequence, the quit question and the hidden key sequence.
#include "game/screens/MainMenuScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Mp3Device.h"
#include "platform/RandomState.h"
#include "testing/RecordingDeviceTap.h"
#include "tests/game/screens/MenuTestSupport.h"

namespace {

// Loads two small scenes into the asset set and puts a MainMenuScreen on them, so that each test
// drives the real screen with keys and ticks and reads the result from the layers, the effect
// heard and the requested screen. The cursor's pose lies at scene time cursor x 5, and "panel" has
// x equal to its time, so position 3 shows as x 15. Tests that need a fresh menu call leave and
// enter on the same screen object.
class MainMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The timeline: "panel" moves x with the scene's time, so x tells the pose shown.
        FlsLayer panel = layer("panel", {"INTRO", "sel_01", "sel_02", "sel_03", "sel_04", "sel_05", "sel_06"});
        FlsLayer highlight = layer("white_01", {"INTRO", "sel"});
        loadScene(m_state->assets.mainMenuScene, AssetSet::kMainMenuResources, "main", {panel, highlight});
        loadScene(m_state->assets.yesNoScene, AssetSet::kMainMenuResources, "yes_no",
                  {layer("question", {"INTRO", "show", "sel_no", "sel_yes"})});
        // Comes last because enter already seeks the scene to the cursor's pose; the layers must
        // be there by then.
        enter(heapNew<MainMenuScreen>());
    }
    MainMenuScreen& menu() { return *static_cast<MainMenuScreen*>(m_screen); }
    // Ticks until keys are taken again; how many steps that took.
    int settle() {
        int steps = 0;
        // The bound turns a move that never ends into a wrong step count instead of a test that
        // hangs. A key that starts no move gives 0 steps.
        while (menu().isMoving() && steps < 100) {
            tick();
            ++steps;
        }
        return steps;
    }
    void pressAndSettle(ControlCode code) {
        press(code);
        settle();
    }
    // The pose shown, in whole pixels (the interpolation rounds).
    int panelX() { return (m_state->assets.mainMenuScene.findLayer("panel")->state.x.raw + 0x8000) >> 16; }
    const char* panelAnimation() { return m_state->assets.mainMenuScene.findLayer("panel")->animationName(); }
    const char* questionAnimation() { return m_state->assets.yesNoScene.findLayer("question")->animationName(); }
};

// Turns the codes of kCostumeSequence back into keys. Code 0 has no case here and would come out
// as Down, so a caller that wants the breaking key has to press Shift itself.
ControlCode keyOfCode(std::int8_t code) {
    switch (code) {
    case 1: return kControlLeft;
    case 2: return kControlRight;
    case 3: return kControlUp;
    default: return kControlDown;
    }
}

}  // namespace

// The pose moves one unit of scene time per step, so five steps cover the distance between two
// poses and a sixth ends the move. Positions 0 and 6 are the two ends of the timeline and stand
// for the same entry. Going on from either jumps to the other end first: Down from 0 starts at 30
// and runs back to 25 for position 5, and Up from 6 starts at 0 and runs to 5 for position 1.
TEST_F(MainMenuTest, DownAndUpRunTheCircleAndEachMoveEndsOneStepAfterItsPose) {
    EXPECT_EQ(menu().cursor(), 2);
    EXPECT_EQ(menu().sceneTime().raw, whole(10).raw);
    EXPECT_EQ(panelX(), 10) << "seeked at enter";
    struct Case {
        ControlCode key;
        std::int32_t cursor;      // after the key
        std::int32_t startTime;   // scene time just after the key
        int steps;                // until keys are taken again
    };
    const Case cases[] = {
        {kControlDown, 1, 10, 6}, {kControlDown, 0, 5, 6},  {kControlDown, 5, 30, 6}, {kControlDown, 4, 25, 6},
        {kControlDown, 3, 20, 6}, {kControlDown, 2, 15, 6}, {kControlUp, 3, 10, 6},   {kControlUp, 4, 15, 6},
        {kControlUp, 5, 20, 6},   {kControlUp, 6, 25, 6},   {kControlUp, 1, 0, 6},    {kControlUp, 2, 5, 6},
    };
    // The cases form one walk and can't be reordered: each starts where the one before stopped,
    // six Downs from 2 round to 2 and then six Ups.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.cursor);
        EXPECT_EQ(soundOf(c.key), "change");
        EXPECT_EQ(menu().cursor(), c.cursor);
        EXPECT_EQ(menu().sceneTime().raw, whole(c.startTime).raw);
        EXPECT_EQ(settle(), c.steps);
        EXPECT_EQ(menu().sceneTime().raw, whole(c.cursor * 5).raw);
        EXPECT_EQ(panelX(), c.cursor * 5) << "the pose shown";
    }
}

TEST_F(MainMenuTest, KeysDuringAMoveAreIgnoredAndNotRecorded) {
    // Every key of the sequence, with a key that would break it pressed during each move.
    for (std::int8_t code : MainMenuScreen::kCostumeSequence) {
        // The cursor takes its new value with the key itself, before the move has run, so it can
        // be read here and compared after the ignored keys.
        press(keyOfCode(code));
        const std::int32_t cursor = menu().cursor();
        if (menu().isMoving()) {
            EXPECT_EQ(soundOf(kControlShift), "");
            EXPECT_EQ(soundOf(kControlDown), "");
            press(kControlReturn);
            EXPECT_FALSE(menu().isConfirmed());
            EXPECT_EQ(menu().cursor(), cursor);
        }
        settle();
    }
    // The costume needs the ten codes in a row, so one recorded Shift or Down from the loop above
    // would leave this false.
    EXPECT_TRUE(m_state->alternateCostume);
}

// The moves count from position 2, where enter puts the cursor. Two Downs reach 0 and four Ups
// reach 6, and both must open screen 6 with "sel_03". One Up would reach 3, the quit entry, which
// asks a question first and has its own test.
TEST_F(MainMenuTest, EachEntryAsksForItsScreenOnThe31stStepAfterConfirming) {
    struct Case {
        std::vector<ControlCode> moves;
        const char* animation;
        std::int32_t screen;
    };
    const Case cases[] = {
        {{}, "sel_01", 3},
        {{kControlDown}, "sel_02", 5},
        {{kControlDown, kControlDown}, "sel_03", 6},
        {{kControlUp, kControlUp, kControlUp, kControlUp}, "sel_03", 6},   // position 6
        {{kControlUp, kControlUp, kControlUp}, "sel_04", 7},
        {{kControlUp, kControlUp}, "sel_05", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        m_screen->leave();
        // The case before ended with a request; left standing, it would fail the check after 30
        // steps.
        m_state->screenSwitchPending = false;
        m_screen->enter(m_state);
        for (ControlCode key : c.moves) pressAndSettle(key);
        EXPECT_EQ(soundOf(kControlReturn), "select");
        EXPECT_TRUE(menu().isConfirmed());
        EXPECT_STREQ(panelAnimation(), c.animation);
        EXPECT_STREQ(m_state->assets.mainMenuScene.findLayer("white_01")->animationName(), "sel");
        EXPECT_EQ(soundOf(kControlDown), "") << "keys are ignored once confirmed";
        tick(30);
        EXPECT_FALSE(m_state->screenSwitchPending) << "30 steps of the leave sequence";
        // The highlight starts from 0 on confirming and gains one unit per step, so it stands at
        // the end of its 30 long animation when the request is due.
        EXPECT_EQ(m_state->assets.mainMenuScene.findLayer("white_01")->state.time.raw, whole(30).raw);
        tick();
        EXPECT_TRUE(m_state->screenSwitchPending);
        EXPECT_EQ(m_state->requestedScreenId, c.screen);
    }
}

// Return on quit opens the question at No and starts nothing yet. A Yes then goes through the same
// 31 steps as the other entries, but ends in a save and a quit request in place of a screen
// request.
TEST_F(MainMenuTest, QuitAnsweredNoStaysAndYesSavesThenQuits) {
    pressAndSettle(kControlUp);
    ASSERT_EQ(menu().cursor(), 3);
    EXPECT_EQ(soundOf(kControlReturn), "select");
    EXPECT_TRUE(menu().isQuitQuestionOpen());
    EXPECT_STREQ(questionAnimation(), "sel_no");
    // The highlight's time serves as the clock of the menu below; it would grow by 5 if the ticks
    // reached the menu.
    const Fixed timeBefore = m_state->assets.mainMenuScene.findLayer("white_01")->state.time;
    tick(5);
    EXPECT_EQ(m_state->assets.mainMenuScene.findLayer("white_01")->state.time.raw, timeBefore.raw)
        << "nothing ticks under the question";

    // No: the question closes and the cursor stays on quit.
    EXPECT_EQ(soundOf(kControlReturn), "select");
    EXPECT_FALSE(menu().isQuitQuestionOpen());
    EXPECT_FALSE(menu().isConfirmed());
    EXPECT_EQ(menu().cursor(), 3);

    // Yes: the leave sequence, then save and quit.
    press(kControlReturn);
    // Left turned No into Yes, Right turns it back, and the next Right gives Yes again: both keys
    // flip the choice and have no side of their own.
    EXPECT_EQ(soundOf(kControlLeft), "change");
    EXPECT_TRUE(menu().choosesYes());
    EXPECT_STREQ(questionAnimation(), "sel_yes");
    EXPECT_EQ(soundOf(kControlRight), "change");
    EXPECT_STREQ(questionAnimation(), "sel_no");
    press(kControlRight);
    m_state->musicVolume = 12;   // something to find in the file
    const std::filesystem::path file = savePath() + "/MyGames/KTRB700311_Rallux/KTRB700311_RLX_save.dat";
    // Without this check a file left from before would pass for the one written at the end.
    ASSERT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(soundOf(kControlReturn), "select");
    EXPECT_TRUE(menu().isConfirmed());
    EXPECT_STREQ(panelAnimation(), "sel_06");
    tick(30);
    // The 30 steps must pass with neither effect, so the save doesn't happen at the moment of the
    // answer.
    EXPECT_FALSE(EngineCore::quitRequested());
    EXPECT_FALSE(std::filesystem::exists(file));
    tick();
    EXPECT_TRUE(EngineCore::quitRequested());
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 552u);
    EXPECT_FALSE(m_state->screenSwitchPending);
    // A second, fresh state reads the file back, so the 12 can't come from the one in memory.
    GameState check;
    ASSERT_TRUE(check.load());
    EXPECT_EQ(check.musicVolume, 12);
}

// Any other key in between breaks the row, Shift included, while keys before it do no harm. The
// variants are built from the screen's own sequence, so they follow it when it changes.
TEST_F(MainMenuTest, TheHiddenSequenceNeedsItsTenKeysInARow) {
    const std::vector<std::int8_t> sequence(std::begin(MainMenuScreen::kCostumeSequence),
                                            std::end(MainMenuScreen::kCostumeSequence));
    std::vector<std::int8_t> withBreak;   // Shift (code 0) after the fifth
    std::vector<std::int8_t> late(8, 1);  // lefts first, so the ring wraps
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (i == 5) withBreak.push_back(0);
        withBreak.push_back(sequence[i]);
        late.push_back(sequence[i]);
    }
    const std::vector<std::int8_t> nine(sequence.begin() + 1, sequence.end());
    std::vector<std::int8_t> oneWrong = sequence;
    // The replacement is 1, or 2 where the last code already is 1, so it differs from the right
    // one in either case.
    oneWrong.back() = oneWrong.back() == 1 ? 2 : 1;
    struct Case {
        const char* what;
        std::vector<std::int8_t> codes;
        bool costume;
    };
    const Case cases[] = {
        {"the ten", sequence, true},
        {"a code 0 between", withBreak, false},
        {"after 18 keys", late, true},
        {"nine of them", nine, false},
        {"the last one wrong", oneWrong, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_screen->leave();
        m_state->alternateCostume = false;
        m_screen->enter(m_state);
        // Settling after each key matters: a key pressed during a move isn't recorded, and the row
        // would then have gaps.
        for (std::int8_t code : c.codes) pressAndSettle(code == 0 ? kControlShift : keyOfCode(code));
        EXPECT_EQ(m_state->alternateCostume, c.costume);
    }
}

// The menu keeps its cursor, its leave sequence and its request without any scene. One Down leads
// to position 1, hence screen 5, and a render still presents a frame.
TEST_F(MainMenuTest, MissingScenesAndLayersDoNotStopTheMenu) {
    m_screen->leave();
    m_state->assets.mainMenuScene.unload();
    m_state->assets.yesNoScene.unload();
    m_screen->enter(m_state);
    pressAndSettle(kControlDown);
    EXPECT_EQ(menu().cursor(), 1);
    press(kControlReturn);
    tick(31);
    EXPECT_EQ(m_state->requestedScreenId, 5);
    m_device.clearEvents();
    m_screen->render();
    EXPECT_EQ(m_device.count(RecordingDevice3D::Kind::Swap), 1);
}

// The four files hold different tones, so the bytes sent to the device tell which track was
// chosen.
TEST_F(MainMenuTest, EnteringAppliesTheStoredVolumesAndPlaysOneOfTheFourTracks) {
    for (int n = 1; n <= 4; ++n) ASSERT_TRUE(m_data.write(std::to_string(n) + ".mp3", mp3Bytes(0.03 * n)));
    m_state->effectVolume = fx(1.5);
    m_state->musicVolume = 3;
    m_screen->leave();
    // A copy, so that drawing from it doesn't advance the state's own generator. It must be taken
    // right before enter, whose first draw is the one predicted: the low two bits plus 1 give 1 to
    // 4.
    RandomState expected = m_state->random;
    const std::uint32_t track = (expected.next() & 3u) + 1u;
    RecordingDeviceTap tap;
    m_screen->enter(m_state);
    // The bank gets half of the stored volume, so 1.5 becomes 0.75.
    EXPECT_EQ(m_state->sound.effects().masterVolume.raw, fx(1.5).raw / 2);
    std::string first;
    for (const RecordingDeviceTap::Request& r : tap.log())
        if (r.code == Mp3Device::kFirstChunk) first.assign(r.in.begin(), r.in.end());
    EXPECT_EQ(first, m_data.read(std::to_string(track) + ".mp3"));
    Mp3Device::Info info;
    ASSERT_TRUE(Mp3Device::inspect(info));
    // The levels 0 to 15 are spread over 16 bits by the factor 0x1111: 3 gives 0x3333 and 15 gives
    // 0xFFFF.
    EXPECT_EQ(info.volumeLeft, 3 * 0x1111);
    // TearDown leaves the screen once more, so leave has to bear a second call.
    m_screen->leave();
    EXPECT_FALSE(m_state->sound.music().isOpen()) << "leaving stops the music";
}

// The options page over a small "option.fls" written in code: the working copy and what keys do
// to it, the two cursor cycles, the reset question, confirm and back on the screen and on the
// pause menu's page, the value layers, the menu music and the two resets.
#include "game/screens/OptionsScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Mp3Device.h"
#include "testing/RecordingDeviceTap.h"
#include "tests/game/screens/MenuTestSupport.h"

namespace {

// Goes behind savePath() and therefore starts with a slash.
const char* const kSaveFile = "/MyGames/KTRB700311_Rallux/KTRB700311_RLX_save.dat";

// Builds an option page whose layers carry the names the screen looks up, then enters an
// OptionsScreen on it. The screen edits a copy of the settings taken at enter; the tests compare
// that copy with the stored state, with what the sound devices were told and with the save file.
// Entering again gives a fresh copy, and setEmbedded then switches between the full screen and the
// pause menu's page.
class OptionsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        std::vector<std::string> animations = {"INTRO", "show", "close", "sel_yes", "sel_no", "off"};
        // The nine entries have numbered animations, "sel_00" to "sel_08", each with an "_off"
        // twin.
        for (int e = 0; e < 9; ++e) {
            char name[16];
            std::snprintf(name, sizeof name, "sel_%02d", e);
            animations.push_back(name);
            animations.push_back(std::string(name) + "_off");
        }
        std::vector<FlsLayer> layers = {layer("page", animations)};
        for (const char* value : {"option_level_00", "option_on_00", "option_num_00", "option_num_01", "option_arrow_06",
                                  "option_arrow_07"})
            layers.push_back(layer(value, {"INTRO"}));
        loadScene(m_state->assets.optionScene, AssetSet::kTitleResources, "option", layers);
        loadScene(m_state->assets.keyHelperScene, AssetSet::kTitleResources, "key_helper", {layer("keys", {"INTRO"})});
        // The page plays the first of these; the second stands for a track that was already
        // running. Different tones make their bytes differ.
        ASSERT_TRUE(m_data.write("0.mp3", mp3Bytes(0.05)));
        ASSERT_TRUE(m_data.write("1.mp3", mp3Bytes(0.11)));
        enter(heapNew<OptionsScreen>());
    }
    OptionsScreen& page() { return *static_cast<OptionsScreen*>(m_screen); }
    const char* pageAnimation() { return m_state->assets.optionScene.findLayer("page")->animationName(); }
    // Nine Downs go once round the full screen's circle, so an entry that isn't reached by then
    // isn't in the circle, as difficulty on the embedded page. The assertion ends this helper and
    // not the test that called it.
    void moveTo(std::int32_t entry) {
        for (int i = 0; i < 9 && page().cursor() != entry; ++i) press(kControlDown);
        ASSERT_EQ(page().cursor(), entry);
    }
    void pressTimes(ControlCode code, int times) {
        for (int i = 0; i < times; ++i) press(code);
    }
    std::int32_t frameOf(const char* name) { return m_state->assets.optionScene.findLayer(name)->state.frame; }
    std::int32_t xOf(const char* name) { return m_state->assets.optionScene.findLayer(name)->state.x.raw; }
    // The level the device plays at, as 16 bits. It is also 0 when nothing is open, so a test that
    // expects 0 has to look at isOpen as well.
    std::uint16_t heardMusic() {
        Mp3Device::Info info;
        return Mp3Device::inspect(info) ? info.volumeLeft : 0;
    }
    bool saveExists() { return std::filesystem::exists(savePath() + kSaveFile); }
};

}  // namespace

// The numbers stop at their ends, while difficulty (2 values), deuce (2) and points (3) go round.
// An effect volume step is 0x1999, that is 6553, which is a little less than a tenth: ten rights
// from 65536 give 131066, and the eleventh is held at 131072. Ten lefts leave 6, and the eleventh
// is held at 0.
TEST_F(OptionsTest, KeysChangeTheWorkingCopyWithinEachRange) {
    struct Case {
        const char* what;
        std::int32_t entry;
        ControlCode key;
        int times;
        std::int32_t want;   // the entry's value afterwards (raw for the effect volume)
        const char* sound;   // of the last key
    };
    // Changing the music makes no effect sound, the effect volume plays "change", and the entries
    // that go round play "select".
    const Case cases[] = {
        {"ten rights from 1.0", OptionsScreen::kEffectVolume, kControlRight, 10, 131066, "change"},
        {"the eleventh right", OptionsScreen::kEffectVolume, kControlRight, 11, 131072, "change"},
        {"ten lefts from 1.0", OptionsScreen::kEffectVolume, kControlLeft, 10, 6, "change"},
        {"the eleventh left", OptionsScreen::kEffectVolume, kControlLeft, 11, 0, "change"},
        {"music up from 8", OptionsScreen::kMusicVolume, kControlRight, 3, 11, ""},
        {"music held at 15", OptionsScreen::kMusicVolume, kControlRight, 9, 15, ""},
        {"music held at 0", OptionsScreen::kMusicVolume, kControlLeft, 9, 0, ""},
        {"difficulty right", OptionsScreen::kDifficulty, kControlRight, 1, 1, "select"},
        {"difficulty right twice", OptionsScreen::kDifficulty, kControlRight, 2, 0, "select"},
        {"difficulty left below 0", OptionsScreen::kDifficulty, kControlLeft, 1, 1, "select"},
        {"deuce toggles", OptionsScreen::kDeuce, kControlLeft, 1, 0, "select"},
        {"points right", OptionsScreen::kPoints, kControlRight, 3, 0, "select"},
        {"points left below 0", OptionsScreen::kPoints, kControlLeft, 1, 2, "select"},
        {"key help has no value", OptionsScreen::kKeyHelp, kControlRight, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing was stored by the case before, so this brings the defaults back into the copy:
        // effects 1.0, music 8, deuce on.
        m_screen->enter(m_state);
        moveTo(c.entry);
        // All presses but the last; soundOf makes that one itself, so the total is c.times.
        pressTimes(c.key, c.times - 1);
        EXPECT_EQ(soundOf(c.key), c.sound);
        // In the order of the entry numbers 0 to 5, as c.entry is the index. Key help has no
        // value, so a 0 fills its place.
        const std::int32_t values[] = {page().difficulty(), page().deuce() ? 1 : 0, page().pointsOption(),
                                       page().effectVolume().raw, page().musicVolume(), 0};
        EXPECT_EQ(values[c.entry], c.want);
        EXPECT_EQ(m_state->effectVolume.raw, 0x10000) << "nothing stored";
        EXPECT_EQ(m_state->musicVolume, 8);
    }
}

// Both volumes reach the sound while the setting is still just a copy. At the upper end a further
// Right changes no value, yet the device gets the level once more.
TEST_F(OptionsTest, VolumesAreHeardAtOnceAndMusicAt15IsSentAgain) {
    page().startMenuMusic();
    ASSERT_TRUE(m_state->sound.music().isOpen());
    moveTo(OptionsScreen::kEffectVolume);
    press(kControlRight);
    // One step up from 1.0, halved as the effects bank takes it.
    EXPECT_EQ(m_state->sound.effects().masterVolume.raw, (0x10000 + 0x1999) / 2);
    press(kControlDown);
    // From 8 this reaches 15 exactly, so the next Right is the first one at the limit.
    pressTimes(kControlRight, 7);
    EXPECT_EQ(heardMusic(), 15 * 0x1111);
    // Made after those presses, so the log holds what the last one sends and nothing from before.
    RecordingDeviceTap tap;
    press(kControlRight);
    ASSERT_FALSE(tap.log().empty()) << "15 and right sends the level again";
    EXPECT_EQ(tap.log().back().code, Mp3Device::kSetVolume);
    EXPECT_EQ(heardMusic(), 0xFFFF);
}

// The page inside the pause menu offers the two volumes, key help and confirm, so its circle is 3,
// 4, 5, 8 and skips the rest in both directions. A move shows the animation numbered after the
// entry it arrives at.
TEST_F(OptionsTest, TheCursorCyclesAllEntriesOnTheScreenAndFourOnThePage) {
    struct Case {
        bool embedded;
        ControlCode key;
        std::vector<std::int32_t> visits;   // from the start
    };
    const Case cases[] = {
        {false, kControlDown, {1, 2, 3, 4, 5, 6, 7, 8, 0}},
        {false, kControlUp, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {true, kControlDown, {4, 5, 8, 3}},
        {true, kControlUp, {8, 5, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.embedded ? "page " : "screen ") << (c.key == kControlUp ? "up" : "down"));
        m_screen->enter(m_state);
        // This also puts the cursor on the first entry of its circle, so it has to follow enter
        // and come before the first key.
        page().setEmbedded(c.embedded);
        EXPECT_EQ(page().cursor(), c.embedded ? 3 : 0);
        for (std::int32_t want : c.visits) {
            const std::int32_t from = page().cursor();
            EXPECT_EQ(soundOf(c.key), "change");
            EXPECT_EQ(page().cursor(), want);
            char name[16];
            std::snprintf(name, sizeof name, "sel_%02d", want);
            EXPECT_STREQ(pageAnimation(), name) << "from " << from;
        }
    }
}

// A reset changes the copy and what is heard, but not the stored state. Going back afterwards
// throws the copy away without turning the sound back, so the two differ: the state keeps 1.5 and
// 12 while 1.0 and 8 are playing.
TEST_F(OptionsTest, ResetSettingsThenBackLeavesTheStateAndTheResetVolumesHeard) {
    m_state->difficulty = 1;
    m_state->pointsOption = 2;
    m_state->effectVolume = fx(1.5);
    m_state->musicVolume = 12;
    // Needed again after the state was changed, since the copy from SetUp holds the defaults.
    m_screen->enter(m_state);
    page().startMenuMusic();
    moveTo(OptionsScreen::kResetSettings);
    EXPECT_EQ(soundOf(kControlReturn), "select");
    ASSERT_TRUE(page().isDialogOpen());
    EXPECT_STREQ(pageAnimation(), "sel_no");
    EXPECT_EQ(soundOf(kControlLeft), "select");
    EXPECT_STREQ(pageAnimation(), "sel_yes");
    EXPECT_EQ(soundOf(kControlReturn), "select");
    EXPECT_FALSE(page().isDialogOpen());
    EXPECT_STREQ(pageAnimation(), "close");
    EXPECT_EQ(page().difficulty(), 0);
    // This differs from setDefaults, which leaves deuce on. A reset here and a new game state are
    // not the same settings.
    EXPECT_FALSE(page().deuce()) << "reset turns deuce off";
    EXPECT_EQ(page().pointsOption(), 0);
    EXPECT_EQ(page().effectVolume().raw, 0x10000);
    EXPECT_EQ(page().musicVolume(), 8);

    // Button 3 goes back to the main menu from whatever entry the cursor is on, and without a
    // sound.
    EXPECT_EQ(soundOf(kControlCtrl), "");
    EXPECT_TRUE(m_state->screenSwitchPending);
    EXPECT_EQ(m_state->requestedScreenId, 2);
    EXPECT_EQ(m_state->difficulty, 1);
    EXPECT_EQ(m_state->pointsOption, 2);
    EXPECT_EQ(m_state->effectVolume.raw, fx(1.5).raw);
    EXPECT_EQ(m_state->musicVolume, 12);
    EXPECT_TRUE(m_state->deuce);
    EXPECT_FALSE(saveExists());
    // Half of 1.0 in 16.16.
    EXPECT_EQ(m_state->sound.effects().masterVolume.raw, 0x8000) << "1.0 heard";
    EXPECT_EQ(heardMusic(), 8 * 0x1111);

    // The question opens at No again, and No changes nothing.
    press(kControlLeft);   // difficulty is not on the cursor: entry 7 has no value
    press(kControlReturn);
    EXPECT_TRUE(page().isDialogOpen());
    // The last answer was Yes, so the choice isn't kept from one question to the next.
    EXPECT_FALSE(page().dialogChoosesYes());
    press(kControlUp);   // other keys do nothing while it is open
    EXPECT_EQ(page().cursor(), OptionsScreen::kResetSettings);
}

// The first Return opens the question at No, the second answers it. The difficulty is set to 1
// because a reset would make it 0, and the test could not tell with the default.
TEST_F(OptionsTest, NoAnswerClosesTheQuestionAndResetsNothing) {
    m_state->difficulty = 1;
    m_screen->enter(m_state);
    moveTo(OptionsScreen::kResetSettings);
    press(kControlReturn);
    press(kControlReturn);
    EXPECT_FALSE(page().isDialogOpen());
    EXPECT_EQ(page().difficulty(), 1);
}

// Confirm copies the settings into the state and writes the file, back does neither, and this
// holds on the screen and on the page alike. They differ in how they end: the screen asks for
// another screen, the page just reports itself closed for its owner to see.
TEST_F(OptionsTest, ConfirmStoresAndSavesAndBackStoresNothing) {
    struct Case {
        bool embedded;
        ControlCode key;
        bool stored;
    };
    const Case cases[] = {{false, kControlReturn, true}, {true, kControlReturn, true}, {false, kControlCtrl, false},
                          {true, kControlCtrl, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.embedded << " " << c.stored);
        m_state->setDefaults();
        m_state->screenSwitchPending = false;
        // Otherwise the file of an earlier case would look like a save made by this one.
        std::filesystem::remove(savePath() + kSaveFile);
        m_screen->enter(m_state);
        page().setEmbedded(c.embedded);
        // The closed mark matters to the page alone. On the screen it already stands at true
        // before any key.
        EXPECT_EQ(page().isClosed(), !c.embedded);
        // Difficulty isn't in the page's circle, so moveTo would fail there. The page can change
        // the music alone in this test, from 8 to 12.
        if (!c.embedded) {
            moveTo(OptionsScreen::kDifficulty);
            press(kControlRight);
        }
        moveTo(OptionsScreen::kMusicVolume);
        pressTimes(kControlRight, 4);
        moveTo(OptionsScreen::kConfirm);
        // The cursor is on confirm in all four cases, so it is the key that decides: button 3 is
        // back even here.
        press(c.key);
        EXPECT_EQ(m_state->musicVolume, c.stored ? 12 : 8);
        EXPECT_EQ(m_state->difficulty, c.stored && !c.embedded ? 1 : 0);
        EXPECT_EQ(saveExists(), c.stored);
        if (c.stored) {
            // Read into a new state, which shows that the new value was stored before the file was
            // written.
            GameState check;
            ASSERT_TRUE(check.load());
            EXPECT_EQ(check.musicVolume, 12);
        }
        // The page only closes; a screen request would end the play under the pause menu.
        EXPECT_EQ(m_state->screenSwitchPending, !c.embedded);
        EXPECT_TRUE(page().isClosed());
        if (c.embedded) {
            // The owner takes the mark back before it shows the page again; without that the page
            // would count as closed at once.
            page().clearCloseRequest();
            EXPECT_FALSE(page().isClosed());
        }
    }
}

// While the key page is up it gets the keys first. The Return that closes it doesn't open it
// again, and button 3 closes it without also leaving the options.
TEST_F(OptionsTest, TheKeyPageTakesEveryKeyUntilButtonOneOrThree) {
    for (ControlCode closer : {kControlReturn, kControlCtrl}) {
        m_screen->enter(m_state);
        moveTo(OptionsScreen::kKeyHelp);
        EXPECT_EQ(soundOf(kControlReturn), "select");
        ASSERT_TRUE(page().isKeyPageOpen());
        // No sound and no new cursor: the Down must not reach the list under the page.
        EXPECT_EQ(soundOf(kControlDown), "");
        EXPECT_EQ(page().cursor(), OptionsScreen::kKeyHelp);
        EXPECT_EQ(soundOf(closer), "select");
        EXPECT_FALSE(page().isKeyPageOpen());
        EXPECT_FALSE(m_state->screenSwitchPending) << "closing the page is not back";
    }
}

// Deuce on is frame 0 and off is frame 1. The points option shows as two digits, 07, 11 or 15 for
// 0, 1 and 2. Each volume arrow runs 64 pixels from x 220: effects at 1.0 of 2.0 stand at 252, and
// a full volume stands at 284.
TEST_F(OptionsTest, ValuesShowAsFramesAndArrowPlaces) {
    struct Case {
        std::int32_t difficulty;
        bool deuce;
        std::int32_t points;
        Fixed effect;
        std::int32_t music;
        std::int32_t tens, units, on;
        std::int32_t effectX, musicX;   // whole pixels
    };
    const Case cases[] = {
        {0, true, 0, fx(0), 0, 0, 7, 0, 220, 220},
        {1, false, 1, fx(1.0), 15, 1, 1, 1, 252, 284},
        {0, true, 2, fx(2.0), 15, 1, 5, 0, 284, 284},
        {0, true, 7, fx(2.0), 0, 0, 7, 0, 284, 220},   // a hostile points option shows option 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        m_state->difficulty = c.difficulty;
        m_state->deuce = c.deuce;
        m_state->pointsOption = c.points;
        m_state->effectVolume = c.effect;
        m_state->musicVolume = c.music;
        m_screen->enter(m_state);
        // The layers are read after a tick, with the values that enter has just taken over.
        tick();
        EXPECT_EQ(frameOf("option_level_00"), c.difficulty);
        EXPECT_EQ(frameOf("option_on_00"), c.on);
        EXPECT_EQ(frameOf("option_num_00"), c.tens);
        EXPECT_EQ(frameOf("option_num_01"), c.units);
        EXPECT_EQ(xOf("option_arrow_06"), c.effectX << 16);
        EXPECT_EQ(xOf("option_arrow_07"), c.musicX << 16);
    }
    // Between the ends, 16.16: music 7 is 220 + 64 x 7 / 15.
    m_state->musicVolume = 7;
    m_screen->enter(m_state);
    tick();
    // The fraction is kept: 448 / 15 is about 29.87, so the arrow stands at about 249.87. Rounding
    // to whole pixels first would fail here.
    EXPECT_EQ(xOf("option_arrow_07"), (220 << 16) + 64 * 7 * 65536 / 15);
}

// With nothing playing the page starts its own track, remembers that, and closes it on stop. When
// another track is open it only resumes that one, and stop pauses it and leaves it open for
// whoever started it.
TEST_F(OptionsTest, MenuMusicStartsOrResumesAndStopsOnlyWhatThePageStarted) {
    struct Case {
        bool playing;   // another track plays when the page opens
        std::uint32_t startRequest;
        bool started;
        bool openAfterStop;
    };
    const Case cases[] = {
        {false, Mp3Device::kFirstChunk, true, false},
        {true, Mp3Device::kResume, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playing);
        // Closes what the case before left open, so that c.playing alone decides whether there is
        // music.
        m_state->sound.stopAll();
        if (c.playing) m_state->sound.playMusic("1.mp3");
        // A page of its own for each case, as the memory of having started the music must begin
        // empty.
        OptionsScreen options;
        options.enter(m_state);
        // Made after playMusic and enter, or their requests would be taken for those of
        // startMenuMusic.
        RecordingDeviceTap tap;
        options.startMenuMusic();
        EXPECT_EQ(options.startedMusic(), c.started);
        bool asked = false;
        for (const RecordingDeviceTap::Request& r : tap.log()) asked = asked || r.code == c.startRequest;
        EXPECT_TRUE(asked);
        if (c.started) {
            std::string first;
            for (const RecordingDeviceTap::Request& r : tap.log())
                if (r.code == Mp3Device::kFirstChunk) first.assign(r.in.begin(), r.in.end());
            // The first chunk holds the whole small file, so equal bytes prove the track.
            EXPECT_EQ(first, m_data.read("0.mp3"));
            EXPECT_EQ(heardMusic(), 8 * 0x1111);
        }
        tap.clear();
        options.stopMenuMusic();
        EXPECT_EQ(m_state->sound.music().isOpen(), c.openAfterStop);
        EXPECT_FALSE(options.startedMusic());
        if (c.openAfterStop) {
            ASSERT_FALSE(tap.log().empty());
            EXPECT_EQ(tap.log().back().code, Mp3Device::kPause);
        }
        // Nothing open: nothing to stop.
        m_state->sound.stopAll();
        // Cleared after stopAll, so that its own requests don't count as the page's.
        tap.clear();
        options.stopMenuMusic();
        EXPECT_TRUE(tap.log().empty());
    }
}

// The ranking reset does not wait for confirm: Yes changes the state's tables, saves them and
// writes a second, smaller file at once. The settings reset, by contrast, stays in the copy.
TEST_F(OptionsTest, ResetRankingYesRestoresBothTablesSavesThemAndWritesRankDat) {
    // A first row unlike the default in both tables, so a reset that misses one of them is
    // noticed.
    for (int table = 0; table < 2; ++table) m_state->ranking[table][0] = {1, 5, 1234, 26, 12, 19};
    moveTo(OptionsScreen::kResetRanking);
    // Opens the question, which stands at No; the next Return gives that answer.
    press(kControlReturn);
    press(kControlReturn);   // No
    EXPECT_EQ(m_state->ranking[1][0].timeSeconds, 1234);
    EXPECT_FALSE(saveExists());

    press(kControlReturn);
    // Right flips the choice just as Left does in the settings question.
    press(kControlRight);
    press(kControlReturn);   // Yes
    for (int table = 0; table < 2; ++table) {
        SCOPED_TRACE(table);
        // 3599 seconds is 59:59. The last row is looked at too, so a reset that stops after the
        // first one would fail.
        EXPECT_EQ(m_state->ranking[table][0].timeSeconds, 3599);
        EXPECT_EQ(m_state->ranking[table][0].character, 0);
        EXPECT_EQ(m_state->ranking[table][9].rank, 10);
    }
    ASSERT_TRUE(saveExists());
    // The tables have to be in the file as well as in memory.
    GameState check;
    ASSERT_TRUE(check.load());
    EXPECT_EQ(check.ranking[0][0].timeSeconds, 3599);
    EXPECT_EQ(check.ranking[1][0].month, 7);

    std::string want;
    // Ten records of six bytes, 60 in all. The first byte runs from 0 to 5 and starts again, so
    // records 6 to 9 begin with 0 to 3; the other five are the same in each. The braces build the
    // string from single characters, so a 0 byte stays in it.
    for (int i = 0; i < 10; ++i) want += std::string{static_cast<char>(i % 6), 14, 15, 4, 11, 17};
    // This file lies in the data folder's "save" and not under the save path, so saveExists says
    // nothing about it.
    const std::string rank = m_data.root().read("save/rank.dat");
    EXPECT_EQ(rank.size(), 60u);
    EXPECT_EQ(rank, want);
}

// Cursor, key page, tick and render must all work when the layers they would set aren't there.
TEST_F(OptionsTest, MissingScenesLeaveThePageWorking) {
    m_state->assets.optionScene.unload();
    m_state->assets.keyHelperScene.unload();
    m_screen->enter(m_state);
    page().setEmbedded(true);
    // On the page two Downs go from 3 over 4 to 5, which is key help, so the Return opens the key
    // page.
    pressTimes(kControlDown, 2);
    press(kControlReturn);
    tick();
    m_screen->render();
    EXPECT_TRUE(page().isKeyPageOpen());
}

// The ranking screen over a small "ranking.fls" written in code: inserting a tournament's
// time, the frames a row shows, what a frame draws (read back from the recording device),
// scrolling, leaving, saving, and save values no table could hold.
#include "game/screens/RankingScreen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Mp3Device.h"
#include "tests/game/screens/MenuTestSupport.h"

namespace {

using Kind = RecordingDevice3D::Kind;

// The tests append this to savePath() to look for the file on disk and to delete it, so they can
// tell whether a call wrote a save without relying on what the state in memory says.
const char* const kSaveFile = "/MyGames/KTRB700311_Rallux/KTRB700311_RLX_save.dat";

// Where each layer's INTRO puts it, and so where its draws are found: x tells the layer.
struct FixtureLayer {
    const char* name;
    const char* sprite;
    float x;
};
// The x values must all differ, because rowAt tells layers apart by x alone and twelve of them
// share the sprite "digit". A new layer needs an x of its own, or two draws of one row would be
// taken for each other.
const FixtureLayer kLayers[] = {
    {"ranking_page", "page", 0},      {"easy_00", "title", 200},           {"ranking_title01_01", "bar", 4},
    {"c_01", "digit", 12},            {"c_00", "digit", 20},               {"ranking_ch_name_00", "name", 48},
    {"c_02", "digit", 150},           {"c_03", "digit", 158},              {"game_c_line_00", "colon", 166},
    {"c_04", "digit", 172},           {"c_05", "digit", 180},              {"c_06", "digit", 222},
    {"c_07", "digit", 230},           {"game_c_line01_00", "slash", 238},  {"c_08", "digit", 246},
    {"c_09", "digit", 254},           {"game_c_line01_01", "slash", 262},  {"c_10", "digit", 270},
    {"c_11", "digit", 278},           {"game_ch_face_00", "face", 124},
};
// The row layers in the order the screen draws them, with their x.
const char* const kRowOrder[] = {"c_01", "c_00", "ranking_ch_name_00", "c_02", "c_03", "game_c_line_00",
                                 "c_04", "c_05", "c_06", "c_07", "game_c_line01_00", "c_08", "c_09",
                                 "game_c_line01_01", "c_10", "c_11"};

// The sprite list cuts frame f of a sprite base at x = 4 f in its own band of the 64 x 32
// texture, so a draw's first texture coordinate tells which frame it showed.
struct FrameBand {
    const char* sprite;
    std::int32_t top;
    std::int32_t frames;
};
// Each band is four pixels high, so eight of them fill the 32 rows, and the longest, ten digits at
// four pixels each, takes 40 of the 64 columns. The frame counts are limits as well: a digit layer
// set to frame 10 or a name layer set to frame 6 has no sprite and must leave no draw. "face" has
// its own band so that a stray draw of it would be recognised.
const FrameBand kBands[] = {{"digit", 0, 10}, {"name", 4, 6},  {"title", 8, 2}, {"face", 12, 6},
                            {"page", 16, 1},  {"bar", 20, 1},  {"colon", 24, 1}, {"slash", 28, 1}};
constexpr std::int32_t kTextureW = 64, kTextureH = 32;

// An unknown name gives -1, where no fixture layer sits, so a misspelt layer shows up as a failed
// comparison and not as some other layer's draw.
float xOf(const char* layer) {
    for (const FixtureLayer& l : kLayers)
        if (std::string(l.name) == layer) return l.x;
    return -1;
}

// A table of ten distinct records: entry j took 100 (j + 1) seconds, by character j mod 6, on
// day j + 1 of month (j mod 12) + 1 in year 10 + j.
void fillTable(RankingEntry (&table)[kRankingEntries]) {
    // The fields run rank, character, seconds, year, month, day. Entry 3, for example, is rank 4,
    // character 3, 400 seconds, 4/4 of year 13. Times rise with the index, which is what lets the
    // tests work out where an inserted time must land.
    for (std::int32_t j = 0; j < kRankingEntries; ++j) table[j] = {j + 1, j % 6, 100 * (j + 1), 10 + j, j % 12 + 1, j + 1};
}

// Holds an entered ranking screen over files it writes itself. A test changes m_state, drives the
// screen through press, tick and render, and then reads the device's recorded draw events back as
// sprites and frames with drawn and rowAt, comparing them with framesOf. The scene and both tables
// are in place before the screen is entered, and a test that changes the scene or wants the window
// and highlight reset enters the screen again.
class RankingTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The music file has to exist before enter runs, since one test expects the music to be
        // open as soon as SetUp is done.
        ASSERT_TRUE(m_data.write("0.mp3", mp3Bytes(0.05)));
        loadRanking({});
        ASSERT_TRUE(scene().isLoaded());
        fillTable(m_state->ranking[0]);
        fillTable(m_state->ranking[1]);
        enter(heapNew<RankingScreen>());
    }
    // Writes "ranking.fls" with every fixture layer but those named and loads it.
    void loadRanking(const std::vector<std::string>& without) {
        SpriteListWriter list;
        for (const FrameBand& b : kBands)
            for (std::int32_t f = 0; f < b.frames; ++f)
                list.sprite(std::string(b.sprite) + (f == 0 ? "" : std::to_string(f)), "ranking.tga", 4 * f, b.top,
                            4 * f + 4, b.top + 4);
        std::vector<FlsLayer> layers;
        for (const FixtureLayer& l : kLayers) {
            bool skipped = false;
            for (const std::string& name : without) skipped = skipped || name == l.name;
            if (skipped) continue;
            FlsLayer layer;
            layer.name = l.name;
            layer.spriteName = l.sprite;
            layer.blendMode = 0;
            // Both keys hold the same position, so the layer stands still through the ten frames
            // of INTRO and its x can be trusted at any tick. The y of 30 is none of the heights
            // expected for the bar or the rows, so a draw that kept the layer's own y would fail
            // those checks.
            layer.animations.push_back(FlsAnimation::simple("INTRO", 10, {FlsKey::at(0, l.x, 30), FlsKey::at(9, l.x, 30)}));
            layers.push_back(layer);
        }
        ASSERT_TRUE(m_data.write("ranking.fls", SpriteSceneWriter::write(9, layers)));
        ASSERT_TRUE(m_data.write("ranking.txt", list.text()));
        // Every pixel is opaque white because no test looks at colours here; only the quad corners
        // and texture coordinates are read back.
        const std::vector<std::uint32_t> pixels(kTextureW * kTextureH, 0xFFFFFFFFu);
        const std::vector<std::uint8_t> tga = ImageWriter::tga(kTextureW, kTextureH, pixels.data(), true);
        ASSERT_TRUE(m_data.write("ranking.tga", std::string(tga.begin(), tga.end())));
        // Tests also call this on a scene that is already loaded, to put one with fewer layers in
        // its place. They must enter the screen again afterwards, so that it works with the layers
        // now present.
        scene().init(&m_state->assets.resources[AssetSet::kRankingResources]);
        scene().load("ranking.fls", false);
    }
    SpriteScene& scene() { return m_state->assets.rankingScene; }
    // The cast holds because SetUp entered a RankingScreen; a test that entered another kind of
    // screen could not use this.
    RankingScreen& ranking() { return *static_cast<RankingScreen*>(m_screen); }
    bool saveExists() { return std::filesystem::exists(savePath() + kSaveFile); }

    // One draw read back: where its quad's top-left corner was and the frame its texture
    // coordinates cut out (-1 for a sprite outside the bands).
    struct Drawn {
        std::int32_t x = 0, y = 0;
        std::string sprite;
        std::int32_t frame = -1;
    };
    // Returns the draws in the order they were issued, so an index into the result also checks
    // drawing order. Positions are 16.16 fixed point, hence the shift by 16. A texture coordinate
    // is a fraction of the texture: for "digit" frame 3 the raw value is 12288 (12/64), times 64
    // and shifted gives column 12, and 12 / 4 gives frame 3. The product is taken in 64 bits so
    // that a large coordinate cannot overflow.
    std::vector<Drawn> drawn() const {
        std::vector<Drawn> out;
        for (const RecordingDevice3D::Event* e : m_device.ofKind(Kind::Draw)) {
            Drawn d;
            d.x = e->positions[0].x.raw >> 16;
            d.y = e->positions[0].y.raw >> 16;
            const std::int32_t left = static_cast<std::int32_t>((std::int64_t{e->texCoords[0].x.raw} * kTextureW) >> 16);
            const std::int32_t top = static_cast<std::int32_t>((std::int64_t{e->texCoords[0].y.raw} * kTextureH) >> 16);
            for (const FrameBand& b : kBands)
                if (b.top == top) {
                    d.sprite = b.sprite;
                    d.frame = left / 4;
                }
            out.push_back(d);
        }
        return out;
    }
    // What one row shows, read from the draws at its y: the frame drawn at each row layer's x,
    // or -1 when nothing was drawn there.
    std::vector<std::int32_t> rowAt(const std::vector<Drawn>& draws, std::int32_t rowY) const {
        std::vector<std::int32_t> out;
        for (const char* layer : kRowOrder) {
            // Digits sit one pixel lower than the name and the separators. The prefix has to match
            // at position 0, because "game_c_line_00" also contains "c_" and is no digit.
            const bool digit = std::string(layer).rfind("c_", 0) == 0;
            std::int32_t frame = -1;
            for (const Drawn& d : draws)
                if (d.x == static_cast<std::int32_t>(xOf(layer)) && d.y == rowY + (digit ? 1 : 0)) frame = d.frame;
            out.push_back(frame);
        }
        return out;
    }
    // The frames a row of entry e must show, in kRowOrder.
    static std::vector<std::int32_t> framesOf(const RankingEntry& e) {
        // digits is indexed by layer number while the row is drawn with c_01 before c_00, which is
        // why d[1] comes first. The separators have a single picture, so theirs is frame 0. The
        // frames come from the screen's own rankingRowFrames, so a row comparison proves that they
        // reach the right layers; RankingRowFramesTest checks the values themselves against
        // written numbers.
        const RankingRowFrames f = rankingRowFrames(e);
        const std::int32_t* d = f.digits;
        return {d[1], d[0], f.name, d[2], d[3], 0, d[4], d[5], d[6], d[7], 0, d[8], d[9], 0, d[10], d[11]};
    }
};

}  // namespace

TEST(RankingRowFramesTest, EachLayerShowsItsDigitOfTheEntry) {
    struct Case {
        const char* what;
        RankingEntry entry;
        std::int32_t want[RankingRowFrames::kDigits];   // by layer c_00 .. c_11
    };
    // Rank is stored units first (c_00, then c_01), the other numbers tens first: minutes,
    // seconds, day, month, year. For 754 seconds, 754 / 60 is 12 with 34 left, giving 1, 2, 3, 4,
    // and the date 25/12/05 gives 2, 5, 1, 2, 0, 5. The tens of minutes are not wrapped: 6000
    // seconds is 100 minutes, so c_02 gets 10, a frame without a picture.
    const Case cases[] = {
        {"the default time, 59:59", {1, 0, 3599, 0, 7, 7}, {1, 0, 5, 9, 5, 9, 0, 7, 0, 7, 0, 0}},
        {"100 minutes: tens frame 10", {10, 5, 6000, 26, 12, 31}, {0, 1, 10, 0, 0, 0, 3, 1, 1, 2, 2, 6}},
        {"one second", {4, 2, 1, 9, 1, 2}, {4, 0, 0, 0, 0, 1, 0, 2, 0, 1, 0, 9}},
        {"just under 100 minutes", {9, 3, 5999, 99, 10, 10}, {9, 0, 9, 9, 5, 9, 1, 0, 1, 0, 9, 9}},
        {"12:34 on 25/12/05", {2, 1, 754, 5, 12, 25}, {2, 0, 1, 2, 3, 4, 2, 5, 1, 2, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RankingRowFrames f = rankingRowFrames(c.entry);
        for (std::int32_t k = 0; k < RankingRowFrames::kDigits; ++k) EXPECT_EQ(f.digits[k], c.want[k]) << "c_" << k;
        EXPECT_EQ(f.name, c.entry.character);
    }
}

// The new time goes before the first entry that is not faster, so a tie ranks the newer record
// higher: 400 lands at index 3, where 400 already stood. 950 takes index 9 and pushes the 1000 out
// of the table. 1001 beats nobody and changes nothing. Against default entries of 59:59, a time of
// 3599 therefore takes the first place and 3600 gets none.
TEST_F(RankingTest, InsertPlacesTheTimeMovesTheRestDownAndOpensTwoCharacters) {
    struct Case {
        const char* what;
        std::int32_t difficulty;
        std::int32_t seconds;
        bool defaultTable;
        std::int32_t want;   // the index given, 10 for none
    };
    const Case cases[] = {
        {"equal to entry 3 goes before it", 0, 400, false, 3},
        {"best of all", 0, 50, false, 0},
        {"between the last two", 0, 950, false, 9},
        {"equal to the last", 1, 1000, false, 9},
        {"worse than every entry", 0, 1001, false, 10},
        {"worse than every hard entry", 1, 5000, false, 10},
        {"59:58 into the default table", 0, 3598, true, 0},
        {"59:59 into the default table", 1, 3599, true, 0},
        {"an hour into the default table", 0, 3600, true, 10},
        {"on hard", 1, 150, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Characters opened by an earlier case have to be closed again, or the check of the
        // unlocked flags at the end of a later case would see them.
        m_state->setDefaults();
        if (!c.defaultTable) {
            fillTable(m_state->ranking[0]);
            fillTable(m_state->ranking[1]);
        }
        // insertRecord shifts the table in place, so both tables are copied first to have
        // something to compare the moved rows with.
        RankingEntry before[2][kRankingEntries];
        for (int t = 0; t < 2; ++t)
            for (int j = 0; j < kRankingEntries; ++j) before[t][j] = m_state->ranking[t][j];
        m_state->difficulty = c.difficulty;
        // In the filled tables no entry at an expected index belongs to character 4, so finding 4
        // there means that the record was really written.
        m_state->playerCharacter = 4;
        m_state->tournamentSeconds = c.seconds;
        m_screen->enter(m_state);
        // The stamps before and after bracket the insertion. Should midnight pass in between, the
        // stored date may match either one, and the test still holds. The table keeps the year as
        // two digits, hence the comparison with year % 100.
        const DateStamp earlier = DateStamp::now();
        ranking().insertRecord();
        const DateStamp later = DateStamp::now();

        EXPECT_EQ(ranking().highlight(), c.want);
        EXPECT_EQ(m_state->tournamentSeconds, c.seconds) << "the total stays";
        const RankingEntry* table = m_state->ranking[c.difficulty];
        for (int j = 0; j < kRankingEntries; ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(table[j].rank, j + 1) << "ranks stay";
            if (j == c.want) {
                EXPECT_EQ(table[j].character, 4);
                EXPECT_EQ(table[j].timeSeconds, c.seconds);
                const bool sameDay = table[j].day == earlier.day && table[j].month == earlier.month &&
                                     table[j].year == earlier.year % 100;
                const bool nextDay = table[j].day == later.day && table[j].month == later.month &&
                                     table[j].year == later.year % 100;
                EXPECT_TRUE(sameDay || nextDay) << table[j].day << "/" << table[j].month << "/" << table[j].year;
            } else {
                // Rows above the new one keep their place and rows below it hold what stood one
                // higher. With the record at index 3, row 4 must show the old row 3 and row 9 the
                // old row 8. When nothing was placed, want is 10 and every row is compared with
                // itself.
                const RankingEntry& want = before[c.difficulty][j < c.want ? j : j - 1];
                EXPECT_EQ(table[j].character, want.character);
                EXPECT_EQ(table[j].timeSeconds, want.timeSeconds);
                EXPECT_EQ(table[j].year, want.year);
                EXPECT_EQ(table[j].month, want.month);
                EXPECT_EQ(table[j].day, want.day);
            }
        }
        const RankingEntry* other = m_state->ranking[1 - c.difficulty];
        for (int j = 0; j < kRankingEntries; ++j) EXPECT_EQ(other[j].timeSeconds, before[1 - c.difficulty][j].timeSeconds);
        const bool placed = c.want < kRankingEntries;
        // Characters 0 and 1 are open from the start. A record on easy opens 2 and 3, one on hard
        // opens 4 and 5, and a time that misses the table opens none.
        const bool opened[kCharacterCount] = {true, true, placed && c.difficulty == 0, placed && c.difficulty == 0,
                                              placed && c.difficulty == 1, placed && c.difficulty == 1};
        for (int k = 0; k < kCharacterCount; ++k) EXPECT_EQ(m_state->unlocked[k], opened[k]) << "character " << k;
    }
}

TEST_F(RankingTest, EnterStartsTheMenuMusicAndTickShowsTheDifficulty) {
    ASSERT_TRUE(m_state->sound.music().isOpen());
    Mp3Device::Info info;
    ASSERT_TRUE(Mp3Device::inspect(info));
    EXPECT_EQ(info.volumeLeft, 8 * 0x1111);
    EXPECT_EQ(ranking().firstRow(), 0);
    EXPECT_EQ(ranking().highlight(), RankingScreen::kNoHighlight);
    const DateStamp today = DateStamp::now();
    EXPECT_EQ(ranking().date().year, today.year);

    SpriteLayer* title = scene().findLayer("easy_00");
    // Hard comes first because the screen was entered on easy: the title can reach frame 1 only if
    // tick reads the difficulty anew, and going back to 0 shows that it does so again.
    for (const std::int32_t difficulty : {1, 0}) {
        m_state->difficulty = difficulty;
        tick();
        EXPECT_EQ(title->state.frame, difficulty);
    }
    // Entering again starts the scene over from INTRO.
    tick(20);
    EXPECT_EQ(title->playing, 0);
    m_screen->enter(m_state);
    EXPECT_EQ(title->playing, 1);
    EXPECT_EQ(title->state.time.raw, 0);
}

// Ten entries with five shown leave 0 to 5 as first rows, so eight presses down stop at 5. Extra
// presses at an end are not stored up: after two down and three up the window is at 0. Each case
// enters the screen again, which puts the window back at the top.
TEST_F(RankingTest, ArrowsScrollTheWindowWithinTheTableAndButtonOneLeavesForTheMainMenu) {
    struct Case {
        const char* what;
        std::vector<ControlCode> keys;
        std::int32_t want;
    };
    const Case cases[] = {
        {"up at the top", {kControlUp}, 0},
        {"one down", {kControlDown}, 1},
        {"five down", std::vector<ControlCode>(5, kControlDown), 5},
        {"held at the last window", std::vector<ControlCode>(8, kControlDown), 5},
        {"down and back up past the top", {kControlDown, kControlDown, kControlUp, kControlUp, kControlUp}, 0},
        {"left, right and button 2 do nothing", {kControlDown, kControlLeft, kControlRight, kControlShift}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_screen->enter(m_state);
        for (const ControlCode key : c.keys) press(key);
        EXPECT_EQ(ranking().firstRow(), c.want);
        EXPECT_FALSE(m_state->screenSwitchPending);
    }
    press(kControlReturn);
    EXPECT_TRUE(m_state->screenSwitchPending);
    EXPECT_EQ(m_state->requestedScreenId, static_cast<std::int32_t>(ScreenId::MainMenu));
}

TEST_F(RankingTest, RenderDrawsFiveRowsOfTheWindowInOrderAndTheBarOnlyOverItsRow) {
    struct Case {
        const char* what;
        std::int32_t difficulty;
        std::int32_t scrolls;       // down presses
        std::int32_t seconds;       // inserted; 0: nothing inserted
        std::int32_t highlightRow;  // where the bar is drawn, -1 for nowhere
    };
    // The bar's row is the record's index less the number of scrolls, and it is drawn when that
    // lies in 0 to 4. The times choose the index: 400 gives 3, 600 gives 5 and 999 gives 9. Index
    // 5 scrolled by 1 is row 4, the last one; unscrolled it would be row 5 and gets no bar.
    const Case cases[] = {
        {"no entry", 0, 0, 0, -1},
        {"entry at index 3, top window", 0, 0, 400, 3},
        {"entry at index 3, scrolled by 2", 1, 2, 400, 1},
        {"entry at index 3, scrolled by 4: above the window", 0, 4, 400, -1},
        {"entry at index 9, top window: below it", 1, 0, 999, -1},
        {"entry at index 5, top window: just below it", 0, 0, 600, -1},
        {"entry at index 5, scrolled by 1: the last row", 0, 1, 600, 4},
        {"entry at index 9, last window", 0, 5, 999, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillTable(m_state->ranking[0]);
        fillTable(m_state->ranking[1]);
        m_state->ranking[1][2].character = 5;   // the hard table differs from the easy one
        m_state->difficulty = c.difficulty;
        // Entering resets the window and the highlight, so it has to come before the insertion and
        // the scrolling; done later, it would wipe out both.
        m_screen->enter(m_state);
        if (c.seconds > 0) {
            m_state->tournamentSeconds = c.seconds;
            ranking().insertRecord();
        }
        for (int k = 0; k < c.scrolls; ++k) press(kControlDown);
        tick(12);
        // Drops what was recorded so far, so that the counts below belong to a single render.
        m_device.clearEvents();
        m_screen->render();

        const RecordingDevice3D::Event* clear = m_device.last(Kind::Clear);
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->colour, 0xFF808080u);
        EXPECT_EQ(clear->flags, kClearColour | kClearDepth | kClearStencil);
        EXPECT_EQ(m_device.count(Kind::Swap), 1);
        EXPECT_EQ(m_device.count(Kind::BeginScene), 1);
        EXPECT_EQ(m_device.count(Kind::EndScene), 1);

        const std::vector<Drawn> draws = drawn();
        // The scene draws the page and the title; then the bar, then sixteen layers per row.
        const std::size_t bar = c.highlightRow >= 0 ? 1 : 0;
        // That makes 82 draws without the bar and 83 with it. An exact count also catches layers
        // drawn twice or rows drawn outside the window.
        ASSERT_EQ(draws.size(), 2 + bar + 5 * 16);
        EXPECT_EQ(draws[0].sprite, "page");
        EXPECT_EQ(draws[1].sprite, "title");
        EXPECT_EQ(draws[1].frame, c.difficulty);
        if (bar == 1) {
            EXPECT_EQ(draws[2].sprite, "bar");
            // The bar starts five pixels above its row, whose name and separators are at 74 + 32
            // times the row.
            EXPECT_EQ(draws[2].y, 69 + 32 * c.highlightRow);
        }
        for (const Drawn& d : draws) EXPECT_NE(d.sprite, "face") << "the face is never drawn";
        for (std::int32_t r = 0; r < 5; ++r) {
            SCOPED_TRACE(r);
            const RankingEntry& e = m_state->ranking[c.difficulty][ranking().firstRow() + r];
            EXPECT_EQ(rowAt(draws, 74 + 32 * r), framesOf(e));
            // In the order of the row's layers.
            for (std::size_t i = 0; i < 16; ++i)
                EXPECT_EQ(draws[2 + bar + 16 * static_cast<std::size_t>(r) + i].x, static_cast<std::int32_t>(xOf(kRowOrder[i])));
        }
    }
}

TEST_F(RankingTest, ThePendingRecordIsEnteredSavedAndClearedOnce) {
    // On the default easy table 250 goes before 300, at index 2. The old 300 moves to index 3, the
    // 900 from index 8 to 9, and the 1000 drops out, as the saved copy is expected to show.
    m_state->tournamentSeconds = 250;
    m_state->playerCharacter = 1;
    m_state->rankingRecordPending = true;
    EXPECT_TRUE(ranking().takePendingRecord());
    EXPECT_FALSE(m_state->rankingRecordPending);
    EXPECT_EQ(ranking().highlight(), 2);
    ASSERT_TRUE(saveExists());
    // A fresh state is loaded, so the values below come from the file and not from the table in
    // memory.
    GameState saved;
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.ranking[0][2].timeSeconds, 250);
    EXPECT_EQ(saved.ranking[0][2].character, 1);
    EXPECT_EQ(saved.ranking[0][3].timeSeconds, 300);
    EXPECT_EQ(saved.ranking[0][9].timeSeconds, 900);
    EXPECT_TRUE(saved.unlocked[2]);
    EXPECT_TRUE(saved.unlocked[3]);
    EXPECT_FALSE(saved.unlocked[4]);

    // Nothing pending: the table and the file stay.
    std::filesystem::remove(savePath() + kSaveFile);
    m_state->tournamentSeconds = 10;
    EXPECT_FALSE(ranking().takePendingRecord());
    EXPECT_EQ(m_state->ranking[0][0].timeSeconds, 100);
    EXPECT_FALSE(saveExists());
    // saveRecords writes the whole state.
    m_state->musicVolume = 3;
    EXPECT_TRUE(ranking().saveRecords());
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.musicVolume, 3);
}

TEST_F(RankingTest, ARankingNeverEnteredTakesNoRecord) {
    // This screen gets its state through enter, which is never called here, so each call must
    // return without touching anything. The pending flag has to survive, or the record would be
    // lost before an entered screen could take it.
    RankingScreen never;
    m_state->tournamentSeconds = 10;
    m_state->rankingRecordPending = true;
    EXPECT_FALSE(never.takePendingRecord());
    never.insertRecord();
    EXPECT_FALSE(never.saveRecords());
    EXPECT_TRUE(m_state->rankingRecordPending) << "still waiting for a ranking that exists";
    EXPECT_EQ(m_state->ranking[0][0].timeSeconds, 100);
    EXPECT_EQ(never.highlight(), RankingScreen::kNoHighlight);
    EXPECT_FALSE(saveExists());
}

// Save values no game would write reach the layers only as sprite frames; a frame that has no
// picture draws nothing, and nothing is read outside a table.
TEST_F(RankingTest, HostileSaveValuesOnlyPickFramesWithoutPictures) {
    // The extreme integers check that splitting a number into digits copes with both ends of the
    // range and with negative values. The fourth row lies just past what the pictures cover: rank
    // and year 100, character 6 and 100 minutes, while month 13 and day 32 are no real dates but
    // still split into digits. The last row is ordinary and must come out whole beside the others.
    const RankingEntry hostile[5] = {
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {-1, -1, -1, -1, -1, -1},
        {100, 6, 6000, 100, 13, 32},
        {1, 0, 3599, 0, 7, 7},
    };
    for (int j = 0; j < 5; ++j) m_state->ranking[0][j] = hostile[j];
    m_state->difficulty = 7;   // no such table: the easy one is shown, the title has no frame 7
    m_screen->enter(m_state);
    tick(12);
    m_device.clearEvents();
    m_screen->render();
    const std::vector<Drawn> draws = drawn();
    for (const Drawn& d : draws) EXPECT_NE(d.sprite, "title");
    for (std::int32_t r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        std::vector<std::int32_t> want = framesOf(hostile[r]);
        // Only frames with pictures are drawn: digits 0..9, names 0..5, the separators.
        for (std::size_t i = 0; i < want.size(); ++i) {
            const bool name = i == 2;
            const std::int32_t frames = name ? 6 : 10;
            // rowAt reports -1 where nothing was drawn, so an expected frame without a picture is
            // turned into the same -1.
            if (want[i] < 0 || want[i] >= frames) want[i] = -1;
        }
        EXPECT_EQ(rowAt(draws, 74 + 32 * r), want);
    }
    // The last row is the plain default entry, drawn whole.
    EXPECT_EQ(rowAt(draws, 74 + 32 * 4), framesOf(hostile[4]));

    // Inserting into such a table still finds its place by time alone.
    m_state->tournamentSeconds = 0;
    // Index 0 holds INT_MIN, which is faster than 0, so the search goes on to index 1, where
    // INT_MAX is not. The record lands there and the INT_MAX moves to index 2. The difficulty is
    // still 7, so this also shows that such a value inserts into the easy table.
    ranking().insertRecord();
    EXPECT_EQ(ranking().highlight(), 1);
    EXPECT_EQ(m_state->ranking[0][1].timeSeconds, 0);
    EXPECT_EQ(m_state->ranking[0][2].timeSeconds, INT_MAX);
}

// A ranking whose scene failed to load, or lacks some layers, still runs: what is missing is
// simply not drawn, and everything else is.
TEST_F(RankingTest, MissingSceneOrLayersDrawOnlyWhatIsThere) {
    loadRanking({"ranking_title01_01", "c_05", "easy_00", "game_c_line01_00"});
    ASSERT_TRUE(scene().isLoaded());
    // 150 takes index 1, a row inside the window, so the bar would be drawn here if its layer
    // existed.
    m_state->tournamentSeconds = 150;
    m_screen->enter(m_state);
    ranking().insertRecord();
    tick(12);
    m_device.clearEvents();
    m_screen->render();
    const std::vector<Drawn> draws = drawn();
    // Each row loses "c_05" and the first slash, and the title and the bar are gone too, which
    // leaves 1 + 5 * 14 = 71 draws.
    ASSERT_EQ(draws.size(), 1u + 5 * 14) << "the page and fourteen layers a row";
    for (const Drawn& d : draws) EXPECT_NE(d.sprite, "bar");
    std::vector<std::int32_t> want = framesOf(m_state->ranking[0][1]);
    want[7] = want[10] = -1;   // "c_05" and the first '/'
    EXPECT_EQ(rowAt(draws, 74 + 32), want);

    // Without a scene the screen must still take keys, clear and present: otherwise a failed load
    // would leave the player on a frozen picture with no way to the main menu.
    scene().unload();
    for (const ControlCode key : {kControlDown, kControlUp, kControlReturn}) press(key);
    tick(3);
    m_device.clearEvents();
    m_screen->render();
    EXPECT_EQ(m_device.count(Kind::Draw), 0);
    EXPECT_EQ(m_device.count(Kind::Clear), 1);
    EXPECT_EQ(m_device.count(Kind::Swap), 1);
    EXPECT_EQ(m_state->requestedScreenId, static_cast<std::int32_t>(ScreenId::MainMenu));
}

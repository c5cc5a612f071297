/*
 * Checks the save file from both ends: states are saved and their bytes decoded, and hand-made
 * bytes are loaded and examined through the state. A file is 138 little-endian 32-bit values, 552
 * bytes: 18 settings and records, then two ranking tables of ten entries with six values each.
 * Loading and validating are separate steps, so a file can load in full and still be refused by
 * validate. Start-up writes a whole file where it finds none or a cut one, and a save that fails
 * must leave the previous file as it was.
 */
#include "game/state/SaveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "game/state/GameState.h"
#include "platform/FileStream.h"

namespace {

// Every persisted field of a state, listed from the fields themselves (ranks included).
std::vector<std::int32_t> persisted(const GameState& s) {
    std::vector<std::int32_t> v;
    for (const bool u : s.unlocked) v.push_back(u ? 1 : 0);
    v.insert(v.end(), {s.serveTrainingLevel, s.receiveTrainingLevel, s.rallyTrainingLevel, s.difficulty,
                       s.deuce ? 1 : 0, s.pointsOption, s.effectVolume.raw, s.musicVolume, s.reservedValue});
    v.insert(v.end(), std::begin(s.rallyBests), std::end(s.rallyBests));
    // The rank is listed here but not stored in the file, where a time takes two values instead.
    // Both forms therefore come to six numbers an entry, but they do not match value for value.
    for (const auto& table : s.ranking)
        for (const RankingEntry& e : table) v.insert(v.end(), {e.rank, e.character, e.timeSeconds, e.year, e.month, e.day});
    return v;
}

// Times whose two stored parts are worth seeing: the default, one below a whole high part,
// negative ones (the low part keeps the sign) and both ends of 32 bits.
const std::int32_t kTimes[10] = {3599, 255, 256, 0, -1, -300, 65535, INT32_MAX, INT32_MIN, 1000};

// A state with every persisted field off its default, and in range.
void setOddValues(GameState& s) {
    const bool unlocks[6] = {true, false, true, false, true, true};
    for (int c = 0; c < 6; ++c) s.unlocked[c] = unlocks[c];
    s.serveTrainingLevel = 1;
    s.receiveTrainingLevel = 2;
    s.rallyTrainingLevel = 0;
    s.difficulty = 1;
    s.deuce = false;
    s.pointsOption = 2;
    s.effectVolume = Fixed::fromRaw(0x8000);   // 0.5: five tenths exactly
    s.musicVolume = 15;
    s.reservedValue = -5;
    s.rallyBests[0] = 12;
    s.rallyBests[1] = INT32_MAX;
    s.rallyBests[2] = -1;
    // The hard table starts three places further into kTimes and one character later, so swapped
    // tables would show. Its first entry gets character 1 and kTimes[3], which is 0.
    for (int t = 0; t < 2; ++t)
        for (int j = 0; j < 10; ++j)
            s.ranking[t][j] = {j + 1, (j + t) % 6, kTimes[(j + 3 * t) % 10], 90 + j, 1 + j + t, 20 + j};
}

class SaveFileTest : public StateTest {};

// Start-up itself writes the file when the save folder is empty; the test never calls save.
TEST_F(SaveFileTest, AFreshDeviceGetsTheDefaultFileByteForByte) {
    GameState state;
    bool usable = false;
    state.startUp(usable);
    EXPECT_TRUE(usable);
    const std::string bytes = saveBytes();
    ASSERT_EQ(bytes.size(), 552u);
    EXPECT_EQ(valuesOf(bytes), defaultValues());
    EXPECT_FALSE(exists(kTemporaryFile));

    // What the game starts with.
    EXPECT_TRUE(state.unlocked[0] && state.unlocked[1] && !state.unlocked[2] && !state.unlocked[5]);
    EXPECT_TRUE(state.deuce);
    EXPECT_EQ(state.maxScore(), 7);
    EXPECT_EQ(state.effectVolume, kFixedOne);
    EXPECT_EQ(state.musicVolume, 8);
    EXPECT_EQ(state.rallyTrainingLevel, 2);
    for (int t = 0; t < 2; ++t)
        for (int j = 0; j < 10; ++j) {
            // 3599 is the pair 14 and 15 in the default file: 14 x 256 + 15.
            const RankingEntry& e = state.ranking[t][j];
            EXPECT_EQ(std::vector<std::int32_t>({e.rank, e.character, e.timeSeconds, e.year, e.month, e.day}),
                      std::vector<std::int32_t>({j + 1, j % 6, 3599, 0, 7, 7}))
                << "table " << t << " entry " << j;
        }
}

TEST_F(SaveFileTest, EveryPersistedFieldComesBackAsSaved) {
    GameState saved;
    setOddValues(saved);
    ASSERT_TRUE(saved.save());
    const std::vector<std::int32_t> file = valuesOf(saveBytes());
    ASSERT_EQ(file.size(), 138u);
    // The 18 leading values in file order: six unlocks, three training levels, difficulty, deuce,
    // points option, effect volume in tenths, music volume, the reserved value and three rally
    // records. A raw volume of 0x8000 is 0.5 and appears as 5.
    EXPECT_EQ(std::vector<std::int32_t>(file.begin(), file.begin() + 18),
              std::vector<std::int32_t>({1, 0, 1, 0, 1, 1, 1, 2, 0, 1, 0, 2, 5, 15, -5, 12, INT32_MAX, -1}));

    // The two parts of each time, entry j of the easy table at value 19 + 6j.
    struct Case { std::int32_t seconds; std::int32_t high; std::int32_t low; };
    // The parts are the quotient and remainder of division by 256, cut toward zero. So -300 splits
    // into -1 and -44, since -1 x 256 - 44 = -300; a shift and mask would give -2 and 212 instead.
    const Case parts[10] = {{3599, 14, 15}, {255, 0, 255}, {256, 1, 0}, {0, 0, 0}, {-1, 0, -1},
                            {-300, -1, -44}, {65535, 255, 255}, {INT32_MAX, 8388607, 255},
                            {INT32_MIN, -8388608, 0}, {1000, 3, 232}};
    for (int j = 0; j < 10; ++j) {
        // Keeps this table in step with kTimes, so a reordered entry is reported here and not as a
        // wrong split.
        ASSERT_EQ(kTimes[j], parts[j].seconds);
        EXPECT_EQ(file[19 + 6 * j], parts[j].high) << parts[j].seconds;
        EXPECT_EQ(file[20 + 6 * j], parts[j].low) << parts[j].seconds;
    }
    // The hard table begins at 18 + 10 x 6 = 78. A zero time fills both of its parts with 0.
    EXPECT_EQ(std::vector<std::int32_t>(file.begin() + 78, file.begin() + 84),
              std::vector<std::int32_t>({1, 0, 0, 90, 2, 20}));   // the first hard entry, time 0

    // Read into a state that has never been set: ranks come from the places.
    GameState loaded;
    EXPECT_TRUE(loaded.load());
    EXPECT_TRUE(loaded.validate());
    EXPECT_EQ(persisted(loaded), persisted(saved));
}

TEST_F(SaveFileTest, OnePointOneIsStoredAsElevenTenthsAndReadBackExactly) {
    GameState saved;
    saved.setDefaults();
    // The raw sum is 0x11999, or 72089, just under 1.1. Ten times that over 65536 is about
    // 10.9999, so cutting would store 10; the tenths have to be rounded to give 11. Going back, 11
    // x 65536 / 10 is 72089.6, and cutting that gives 72089 again, so repeated saves do not drift.
    saved.effectVolume = kFixedOne + Fixed::fromRaw(0x1999);   // one step up in the options
    ASSERT_TRUE(saved.save());
    EXPECT_EQ(valuesOf(saveBytes())[12], 11);
    GameState loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.effectVolume.raw, 0x11999);
}

// Each row changes one value of a default file, counted from 0. The last entries show which fields
// validate leaves alone: unlocks, deuce, rally records and dates.
TEST_F(SaveFileTest, ValidationAcceptsOnlySettingsInRange) {
    struct Case { const char* what; int index; std::int32_t value; bool passes; };
    // Tenths and high parts of times are scaled up on loading, so the extreme rows would overflow
    // 32 bits and must be refused instead of wrapping into range. At the edge, 8388607 x 256 + 15
    // is 2147483407, which still fits. Value 133 is the high part of the last hard entry.
    const Case cases[] = {
        {"defaults",                     0,   1,         true},
        {"effect volume 2.0",            12,  20,        true},
        {"effect volume 2.1",            12,  21,        false},
        {"effect volume 0",              12,  0,         true},
        {"effect volume -0.1",           12,  -1,        false},
        {"music 15",                     13,  15,        true},
        {"music 16",                     13,  16,        false},
        {"music -1",                     13,  -1,        false},
        {"serve level 2",                6,   2,         true},
        {"serve level 3",                6,   3,         false},
        {"serve level -1",               6,   -1,        false},
        {"receive level -1",             7,   -1,        false},
        {"receive level 3",              7,   3,         false},
        {"rally level -1",               8,   -1,        false},
        {"rally level 3",                8,   3,         false},
        {"difficulty 1",                 9,   1,         true},
        {"difficulty 2",                 9,   2,         false},
        {"difficulty -1",                9,   -1,        false},
        {"points 2",                     11,  2,         true},
        {"points 3",                     11,  3,         false},
        {"points -1",                    11,  -1,        false},
        {"tenths beyond 32 bits",        12,  INT32_MAX, false},
        {"tenths below 32 bits",         12,  INT32_MIN, false},
        {"easy time beyond 32 bits",     19,  INT32_MAX, false},
        {"hard time below 32 bits",      133, INT32_MIN, false},
        {"time high part at the edge",   19,  8388607,   true},
        {"unlock 5 is not checked",      2,   5,         true},
        {"deuce -3 is not checked",      10,  -3,        true},
        {"rally record is not checked",  16,  INT32_MIN, true},
        {"ranking date is not checked",  23,  -40,       true},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> values = defaultValues();
        values[c.index] = c.value;
        ASSERT_TRUE(writeSave(bytesOf(values)));
        GameState state;
        state.setDefaults();
        // An out-of-range value is no read failure: load reports that the whole file was read, and
        // validate gives the verdict.
        EXPECT_TRUE(state.load()) << c.what;
        EXPECT_EQ(state.validate(), c.passes) << c.what;
        state.setDefaults();   // clears what the last load met
        EXPECT_TRUE(state.validate()) << c.what;
    }
}

TEST_F(SaveFileTest, ACutOffFileKeepsTheValuesBeforeTheCutAndStartUpRewritesItWhole) {
    GameState odd;
    setOddValues(odd);
    ASSERT_TRUE(odd.save());
    const std::vector<std::int32_t> whole = valuesOf(saveBytes());
    // Dropping one byte leaves 137 whole values and three bytes of the last one, which must not be
    // used as a partial number.
    ASSERT_TRUE(writeSave(bytesOf(whole).substr(0, 551)));

    GameState state;
    // Defaults go in before the load, because load fills the state value by value and leaves the
    // rest as it was.
    state.setDefaults();
    EXPECT_FALSE(state.load());
    std::vector<std::int32_t> expected = whole;
    expected[137] = 7;   // the last day was not read and keeps its default
    for (int i = 0; i < 138; ++i) EXPECT_EQ(SaveFile::valueOf(state, i), expected[i]) << "value " << i + 1;

    // The cut file is still on disk, since the load above did not change it. Start-up keeps what
    // could be read, takes the default for the last day and writes all 552 bytes again.
    GameState started;
    bool usable = false;
    started.startUp(usable);
    EXPECT_TRUE(usable);
    EXPECT_EQ(valuesOf(saveBytes()), expected);
    EXPECT_EQ(saveBytes().size(), 552u);
    EXPECT_EQ(persisted(started), persisted(state));
}

TEST_F(SaveFileTest, ATimeIsStoredOnlyOnceBothItsPartsAreRead) {
    std::vector<std::int32_t> values = defaultValues();
    values[18] = 4;   // easy entry 1: character 4, time 3 x 256 + 232
    values[19] = 3;
    values[20] = 232;
    // Twenty values end after the high part, so the time keeps its default of 3599 and is not left
    // half changed. With the twenty-first, the low part, it becomes 3 x 256 + 232 = 1000. The
    // character comes earlier and is kept in both cases.
    for (const std::size_t count : {std::size_t{20}, std::size_t{21}}) {
        ASSERT_TRUE(writeSave(bytesOf(std::vector<std::int32_t>(values.begin(), values.begin() + count))));
        GameState state;
        state.setDefaults();
        EXPECT_FALSE(state.load());
        EXPECT_EQ(state.ranking[0][0].character, 4);
        EXPECT_EQ(state.ranking[0][0].timeSeconds, count == 20 ? 3599 : 1000) << count << " values";
    }
}

TEST_F(SaveFileTest, AFailureAnywhereLeavesTheOldSaveByteForByteAndNoTemporaryFile) {
    GameState odd;
    setOddValues(odd);
    ASSERT_TRUE(odd.save());
    const std::string old = saveBytes();
    ASSERT_EQ(old.size(), 552u);

    // The state being saved holds defaults while the old file holds odd values, so any byte that
    // reached the old save would show.
    GameState state;
    state.setDefaults();
    // A save makes one write for each value, so n from 1 to 138 fails at every possible place. The
    // count matches n in each round, which also shows that setting the faults starts it again.
    for (std::int32_t n = 1; n <= 138; ++n) {
        WriteFaults::set({.failingWrite = n});
        EXPECT_FALSE(state.save()) << "write " << n;
        EXPECT_EQ(WriteFaults::writesCounted(), n) << "nothing is written after the failed write " << n;
        EXPECT_EQ(saveBytes(), old) << "write " << n;
        EXPECT_FALSE(exists(kTemporaryFile)) << "write " << n;
    }
    struct Case { const char* what; WriteFaults faults; };
    // These faults come after all 138 values are written, at closing the temporary file and at
    // putting it in place of the old save. Even then the old save must survive and the temporary
    // file must be gone.
    const Case cases[] = {
        {"close", {.failClose = true}},
        {"rename", {.failReplace = true}},
    };
    for (const Case& c : cases) {
        WriteFaults::set(c.faults);
        EXPECT_FALSE(state.save()) << c.what;
        EXPECT_EQ(WriteFaults::writesCounted(), 138) << c.what;
        EXPECT_EQ(saveBytes(), old) << c.what;
        EXPECT_FALSE(exists(kTemporaryFile)) << c.what;
    }

    // With no old save a failure leaves nothing at all.
    ASSERT_TRUE(FileStream::remove(SaveFile::kPath));
    WriteFaults::set({.failingWrite = 70});
    EXPECT_FALSE(state.save());
    EXPECT_FALSE(exists(kSaveFile));
    EXPECT_FALSE(exists(kTemporaryFile));

    WriteFaults::clear();
    // The same state saves normally once the faults are cleared, so the earlier failures left
    // nothing behind that blocks a retry.
    EXPECT_TRUE(state.save());
    EXPECT_EQ(valuesOf(saveBytes()), defaultValues());
    EXPECT_FALSE(exists(kTemporaryFile));
}

}  // namespace

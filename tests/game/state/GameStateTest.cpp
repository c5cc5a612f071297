/*
 * Checks how a game state comes to life: bare after construction, then filled by start-up from the
 * constants file, the save file and the virtual clock. A test that depends on those inputs
 * prepares them before calling startUp, then compares the state's public fields with expected
 * values. The later tests cover calls made on a state afterwards: laying out the tournament,
 * turning the points option into a winning score, and sending the viewport to the current device.
 */
#include "game/state/GameState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "framework/core/RenderPresets.h"
#include "platform/Device3D.h"
#include "platform/FileSystem.h"
#include "testing/RecordingDevice3D.h"

namespace {

// Expected codes in the order of GameState::keys: left, right, up, down, then buttons 1 to 4.
// Entry 4, 0xbc00009, is the one kKeyButton1 selects.
constexpr ControlCode kDefaultKeys[8] = {0xbc00002, 0xbc00003, 0xbc00000, 0xbc00001,
                                         0xbc00009, 0xbc0000b, 0xbc0000a, 0xbc00008};

// Copying the fixed arrays into vectors lets one EXPECT_EQ compare and print all their entries.
std::vector<std::int32_t> keysOf(const GameState& s) { return {std::begin(s.keys), std::end(s.keys)}; }
std::vector<std::int32_t> venuesOf(const GameState& s) { return {std::begin(s.roundVenue), std::end(s.roundVenue)}; }
std::vector<std::int32_t> opponentsOf(const GameState& s) {
    return {std::begin(s.roundOpponent), std::end(s.roundOpponent)};
}

class GameStateTest : public StateTest {};

TEST_F(GameStateTest, ConstructionLeavesNoScreenNoKeysAndNothingPending) {
    EngineCore::setTickMs(4321);
    GameState s;
    EXPECT_EQ(s.currentScreenId, -1);
    EXPECT_EQ(s.currentSubScreenId, -1);
    EXPECT_FALSE(s.screenSwitchPending);
    EXPECT_FALSE(s.subScreenSwitchPending);
    EXPECT_FALSE(s.rankingRecordPending);
    EXPECT_FALSE(s.alternateCostume);
    EXPECT_EQ(keysOf(s), std::vector<std::int32_t>(8, 0));
    EXPECT_EQ(s.random.s0, 4321u);
    EXPECT_EQ(s.random.s1, ~4321u);
    ASSERT_NE(s.constantsIndex, nullptr);   // lookups work before start-up, and find nothing
    // Starts true, so a lookup that left the flag untouched would fail the check below.
    bool found = true;
    EXPECT_EQ(s.constantsIndex->lookupValue("game_frame_per_sec", &found).raw, 0);
    EXPECT_FALSE(found);
}

TEST_F(GameStateTest, StartUpTakesTheRateAndColourKeyAndSeedsFromTheClock) {
    GameConstantsWriter w;
    // The limiter takes the whole part of the 16.16 value, so 30.9 gives 30 and is not rounded up
    // to 31.
    w.group("game").value("game_frame_per_sec", 30.9).end();
    writeConstants(w);
    // Both settings start at values start-up has to change, so the 255 and 1 expected below cannot
    // be leftovers.
    setColorKey(0);
    setColorKeyEnabled(0);
    EngineCore::setTickMs(777);
    GameState s;
    // The clock moves between construction and start-up: a seed still at 777 would show that
    // startUp had not seeded again.
    EngineCore::setTickMs(90000);
    bool usable = false;
    s.startUp(usable);
    EXPECT_EQ(s.frameLimiter.rate(), 30);
    EXPECT_EQ(getColorKey(), 255u);
    EXPECT_EQ(getColorKeyEnabled(), 1u);
    EXPECT_EQ(s.random.s0, 90000u);
    EXPECT_EQ(s.random.s1, ~90000u);
    ASSERT_NE(s.constantsIndex, nullptr);
    EXPECT_EQ(s.constantsIndex->lookupValue("game_frame_per_sec").raw >> 16, 30);

    // Shut down, every lookup reads as absent.
    s.shutDown();
    bool found = true;
    EXPECT_EQ(s.constantsIndex->lookupValue("game_frame_per_sec", &found).raw, 0);
    EXPECT_FALSE(found);
}

// One bad value rejects the whole load. Music 16 is over the limit of 15, so the valid changes go
// too: character 2 is locked again and the first ranking entry returns to character 0.
TEST_F(GameStateTest, AnOutOfRangeFileGivesAllDefaultsInMemoryAndKeepsItsContent) {
    std::vector<std::int32_t> values = defaultValues();
    for (int c = 0; c < 6; ++c) values[c] = 1;   // every character open
    values[13] = 16;                             // music out of range
    values[18] = 5;                              // a changed ranking entry
    const std::string file = bytesOf(values);
    ASSERT_TRUE(writeSave(file));

    GameState s;
    bool usable = false;
    s.startUp(usable);
    EXPECT_TRUE(usable);
    EXPECT_EQ(s.musicVolume, 8);
    EXPECT_FALSE(s.unlocked[2]);
    EXPECT_EQ(s.ranking[0][0].character, 0);
    // The rejected file is not overwritten with the defaults, although storage is reported as
    // usable.
    EXPECT_EQ(saveBytes(), file);
}

TEST_F(GameStateTest, StorageThatCannotBeWrittenIsReportedAndPlayGoesOnWithDefaults) {
    struct Case { const char* what; bool myGamesIsAFile; bool noSaveFolder; };
    const Case cases[] = {
        {"\"MyGames\" is a plain file", true, false},
        {"no save folder at all", false, true},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the plain file of the first from reaching the second.
        TempFolder saveRoot;
        FileSystem::setSaveFolder(c.noSaveFolder ? std::string() : saveRoot.path());
        if (c.myGamesIsAFile) {
            ASSERT_TRUE(saveRoot.write("MyGames", "not a folder"));
        }
        GameState s;
        bool usable = true;
        s.startUp(usable);
        EXPECT_FALSE(usable) << c.what;
        EXPECT_EQ(s.musicVolume, 8) << c.what;
        EXPECT_TRUE(s.validate()) << c.what;
        EXPECT_EQ(s.keys[kKeyButton1], 0xbc00009) << c.what;   // start-up runs to its end
        if (c.myGamesIsAFile) {
            EXPECT_EQ(saveRoot.read("MyGames"), "not a folder");
        }
        // The failure is not remembered only by start-up: a later save meets the same obstacle and
        // reports it through its result.
        EXPECT_FALSE(s.save()) << c.what;
    }
}

// The switch must be strictly above 0.1; otherwise all eight codes are the built-in ones, even
// though the file lists others. Codes from the file are rounded down to whole numbers: 2.9 gives
// 2, and -8.5 gives -9, where cutting toward zero would give -8.
TEST_F(GameStateTest, KeyCodesComeFromTheConstantsOnlyAboveOneTenth) {
    struct Case { const char* what; bool present; double setting; bool fromConstants; };
    const Case cases[] = {
        {"missing", false, 0, false},
        {"0", true, 0, false},
        {"0.1 is not above 0.1", true, 0.1, false},
        {"0.11", true, 0.11, true},
        {"1", true, 1, true},
    };
    for (const Case& c : cases) {
        GameConstantsWriter w;
        w.group("keys");
        if (c.present) w.value("use_this_key_setting", c.setting);
        w.value("left_key", 1).value("right_key", 2.9).value("up_key", 3).value("down_key", 4);
        w.value("button1", 5).value("button2", 6).value("button3", 7).value("button4", -8.5);
        w.end();
        writeConstants(w);
        GameState s;
        bool usable = false;
        s.startUp(usable);
        const std::vector<std::int32_t> want =
            c.fromConstants ? std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, -9}
                            : std::vector<std::int32_t>(std::begin(kDefaultKeys), std::end(kDefaultKeys));
        EXPECT_EQ(keysOf(s), want) << c.what;
    }
}

TEST_F(GameStateTest, TheLadderIsFixedUnlessTheTestConfigurationIsOn) {
    struct Case {
        const char* what;
        const char* testSwitch;   // value of "UseTestConfiguration", or null for none
        std::vector<std::int32_t> venues;
        std::vector<std::int32_t> opponents;
    };
    const Case cases[] = {
        {"no switch", nullptr, {5, 0, 2, 4, 3, 1}, {0, 1, 2, 3, 4, 5}},
        {"switch 0.1", "0.1", {5, 0, 2, 4, 3, 1}, {0, 1, 2, 3, 4, 5}},
        // stage_3 missing reads as 0; ai_2 9 and ai_4 -1 name no character and are ignored.
        {"test configuration", "1", {1, 2, 3, 0, 5, 4}, {5, 4, 0, 2, 0, 3}},
    };
    for (const Case& c : cases) {
        GameConstantsWriter w;
        w.group("tournament");
        if (c.testSwitch != nullptr) w.value("UseTestConfiguration", std::stod(c.testSwitch));
        w.value("stage_0", 1).value("stage_1", 2.5).value("stage_2", 3).value("stage_4", 5).value("stage_5", 4);
        // With the test configuration on, stage_1 at 2.5 gives venue 2, and the two refused
        // opponents, ai_2 and ai_4, leave 0 in their slots.
        w.value("ai_0", 5).value("ai_1", 4).value("ai_2", 9).value("ai_3", 2).value("ai_4", -1).value("ai_5", 3);
        w.end();
        writeConstants(w);
        GameState s;
        bool usable = false;
        s.startUp(usable);
        s.round = 3;
        // Stale values show that set-up writes all the venue slots: the missing stage_3 has to
        // become 0, not stay 9. The round set to 3 above must likewise return to 0.
        for (std::int32_t& v : s.roundVenue) v = 9;
        // A new clock value after start-up shows that setting up a tournament seeds the generator
        // again.
        EngineCore::setTickMs(5555);
        s.setUpTournament();
        EXPECT_EQ(s.round, 0) << c.what;
        EXPECT_EQ(venuesOf(s), c.venues) << c.what;
        EXPECT_EQ(opponentsOf(s), c.opponents) << c.what;
        EXPECT_EQ(s.random.s0, 5555u) << c.what;
    }
}

TEST_F(GameStateTest, MaxScoreFollowsThePointsOption) {
    struct Case { std::int32_t option; std::int32_t points; };
    // Options outside 0 to 2 fall back to 7 points, so an odd value, even INT32_MIN, still gives a
    // playable score.
    const Case cases[] = {{0, 7}, {1, 11}, {2, 15}, {3, 7}, {-1, 7}, {INT32_MIN, 7}};
    GameState s;
    for (const Case& c : cases) {
        s.pointsOption = c.option;
        EXPECT_EQ(s.maxScore(), c.points) << c.option;
    }
}

TEST_F(GameStateTest, TheFullViewportCoversTheScreen) {
    GameState s;
    Device3D::setCurrent(nullptr);
    s.setFullViewport();   // no device, nothing to do
    RecordingDevice3D device;
    Device3D::setCurrent(&device);
    s.setFullViewport();
    // The device is a local object, so the global pointer is cleared before it goes out of scope.
    // The checks below need only the events it recorded.
    Device3D::setCurrent(nullptr);
    ASSERT_EQ(device.events.size(), 1u);
    ASSERT_EQ(device.events[0].kind, RecordingDevice3D::Kind::Viewport);
    const Viewport& v = device.events[0].viewport;
    // Depths are compared as raw 16.16 numbers: 0x10000 is 1.0 and 100 * 0x10000 is 100.0.
    EXPECT_EQ(std::vector<std::int32_t>({v.x, v.y, v.width, v.height, v.minZ.raw, v.maxZ.raw}),
              std::vector<std::int32_t>({0, 0, 320, 240, 0x10000, 100 * 0x10000}));
}

}  // namespace

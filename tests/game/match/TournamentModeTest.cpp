/*
 * Tests how TournamentMode switches between its versus, match and ranking sub-screens. A request
 * in GameState marks a switch as pending, and the mode's ticks carry it out: the old sub-screen is
 * left, deleted and unloaded once, the new one's loader runs a step a tick, and at last the new
 * one is made and entered. The first group of tests runs over a table of fakes that write their
 * calls to g_log, so the order can be compared with an expected list; the last group uses the
 * game's own table. The clock is virtual and is moved by hand.
 */
#include "game/match/TournamentMode.h"

#include "game/state/SaveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/app/PausablePlay.h"
#include "game/app/ScreenTable.h"
#include "game/match/MatchScreen.h"
#include "game/match/VersusScreen.h"
#include "game/state/GameState.h"
#include "game/state/SaveFile.h"
#include "platform/AudioMixer.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "testing/EngineTest.h"
#include "testing/GameConstantsWriter.h"
#include "testing/RecordingDevice3D.h"

namespace {

using Kind = RecordingDevice3D::Kind;
using Log = std::vector<std::string>;

// What the fake sub-screens and loaders did, in order.
Log g_log;
int g_loaderStepsLeft[kSubScreenCount];
int g_failedCreations[kSubScreenCount];   // creations still to fail, per id
std::int32_t g_roundAtLoad = -99;         // the round the last loader step saw
std::int32_t g_roundAtEnter = -99;        // the round the last sub-screen's enter saw
Screen* g_recordTakenBy = nullptr;

class FakePlay final : public PausablePlay {
public:
    void pause() override {}
    void resume() override {}
};

// Writes lines such as "1 enter" to g_log. The destructor writes one too, which lets a test see
// that the deletion comes after leave and before the unload.
class FakeSubScreen final : public Screen {
public:
    explicit FakeSubScreen(int id) : m_id(id) {}
    ~FakeSubScreen() override { log("delete"); }
    void enter(GameState* state) override {
        g_roundAtEnter = state->round;
        log("enter");
    }
    void leave() override { log("leave"); }
    void tick() override { log("tick"); }
    void render() override { log("render"); }
    void controlDown(ControlCode code) override { log("down " + std::to_string(code)); }
    void controlUp(ControlCode code) override { log("up " + std::to_string(code)); }
    // Every fake offers a play: only the match's may reach the pause menu.
    PausablePlay* pausablePlay() override { return &play; }

    FakePlay play;

private:
    void log(const std::string& what) { g_log.push_back(std::to_string(m_id) + " " + what); }
    int m_id;
};

// The table's create takes no arguments, so the id is built in as a template argument, one
// function per sub-screen.
template <int Id>
Screen* createFake() {
    g_log.push_back(std::to_string(Id) + " create");
    // The attempt is logged before it may fail, so a failed one shows as "create" with no "enter"
    // after it. Each failure uses up one count: a count of 2 gives two null results and then a
    // screen.
    if (g_failedCreations[Id] > 0) {
        --g_failedCreations[Id];
        return nullptr;
    }
    return heapNew<FakeSubScreen>(Id);
}

template <int Id>
bool loadStepFake(GameState& state) {
    // Noted before the check, so a call that finds nothing left to load records the round as well.
    g_roundAtLoad = state.round;
    // Returning true is not logged and costs no tick of its own: the sub-screen is made in the
    // tick that gets it.
    if (g_loaderStepsLeft[Id] == 0) return true;
    --g_loaderStepsLeft[Id];
    g_log.push_back(std::to_string(Id) + " load step");
    return false;
}

template <int Id>
void unloadFake(GameState&) {
    g_log.push_back(std::to_string(Id) + " unload");
}

// Touches no GameState, so when rankingRecordPending is false afterwards it was the mode that
// cleared it.
void takeRecord(Screen& ranking) {
    g_log.push_back("record");
    g_recordTakenBy = &ranking;
}

SubScreenTable fakeTable() {
    SubScreenTable t{};
    // The template ids 0, 1 and 2 must equal the constants used as indexes, because the tests set
    // g_loaderStepsLeft and g_failedCreations by constant while the fakes read them by id.
    t.entries[kSubScreenVersus] = {createFake<0>, loadStepFake<0>, unloadFake<0>};
    t.entries[kSubScreenMatch] = {createFake<1>, loadStepFake<1>, unloadFake<1>};
    t.entries[kSubScreenRanking] = {createFake<2>, loadStepFake<2>, unloadFake<2>};
    t.enterRecord = takeRecord;
    return t;
}

Screen* createRealVersus() {
    // The real versus writes nothing to the log itself, so a switch away from it shows "0 unload"
    // with no leave or delete line.
    g_log.push_back("0 create");
    return heapNew<VersusScreen>();
}

class TournamentModeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        EngineCore::setTickMs(m_nowMs);
        ASSERT_TRUE(AudioMixer::setFormat(nullptr, AudioMixer::kMaxChannels, 0));
        Device3D::setCurrent(&m_device);
        GameConstantsWriter w;
        w.group("game").value("vs_length", 60).end();
        ASSERT_TRUE(m_data.write("game_consts.txt", w.text()));
        // The globals outlive a test, so what the one before left behind must be cleared here. -99
        // is no round, so it shows that nothing was recorded.
        g_log.clear();
        for (int& n : g_loaderStepsLeft) n = 0;
        for (int& n : g_failedCreations) n = 0;
        g_roundAtLoad = g_roundAtEnter = -99;
        g_recordTakenBy = nullptr;
        m_state = heapNew<GameState>();
        ASSERT_NE(m_state, nullptr);
        m_state->constants.load();
        ASSERT_TRUE(m_state->sound.init(nullptr, m_state->random));
        m_state->assets.init(&m_state->sound);
    }
    void TearDown() override {
        // The mode goes first, while the state it was given in enter still exists. Tests that
        // never call start pass null here.
        heapDelete(m_mode);
        heapDelete(m_state);
        Device3D::setCurrent(nullptr);
    }

    // A tournament over table, entered: the versus is asked for.
    void start(const SubScreenTable* table) {
        // Overwrites m_mode: a test that starts more than once deletes the old mode first.
        m_mode = heapNew<TournamentMode>(table);
        ASSERT_NE(m_mode, nullptr);
        m_mode->enter(m_state);
    }
    // One logic step at the next step's time.
    void tick(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // The clock moves before the tick, so a frame limiter reset within the tick has a base
            // equal to m_nowMs; tests use that to detect the reset.
            m_nowMs += 34;
            EngineCore::setTickMs(m_nowMs);
            m_mode->tick();
        }
    }
    // Ticks until no switch is pending (at most limit ticks); returns how many it took.
    int tickUntilSwitched(int limit = 20) {
        int ticks = 0;
        while (m_state->subScreenSwitchPending && ticks < limit) {
            tick();
            ++ticks;
        }
        return ticks;
    }
    // The log from now on.
    Log take() {
        Log out = g_log;
        g_log.clear();
        return out;
    }

    // Each test has its own copy and may replace entries. The mode gets a pointer to it, which
    // stays valid because TearDown deletes the mode before the members go.
    SubScreenTable m_table = fakeTable();
    RecordingDevice3D m_device;
    GameState* m_state = nullptr;
    TournamentMode* m_mode = nullptr;
    std::uint32_t m_nowMs = 1000;
};

TEST_F(TournamentModeTest, EnterStartsAFreshLadderAndAsksForTheVersus) {
    // None of these stale values equals what enter leaves, so a reset left out would show.
    m_state->tournamentSeconds = 321;
    m_state->round = 4;
    m_state->currentSubScreenId = kSubScreenRanking;
    m_state->frameLimiter.resetBase();
    // The base was taken at 1000 just above; a base of 5000 later proves that enter takes it anew.
    EngineCore::setTickMs(5000);
    start(&m_table);
    EXPECT_EQ(m_state->tournamentSeconds, 0);
    EXPECT_EQ(m_state->round, -1);
    EXPECT_EQ(m_state->currentSubScreenId, kNoScreen);
    EXPECT_TRUE(m_state->subScreenSwitchPending);
    EXPECT_EQ(m_state->requestedSubScreenId, kSubScreenVersus);
    EXPECT_EQ(m_state->frameLimiter.baseMs(), 5000u);
    const RecordingDevice3D::Event* viewport = m_device.last(Kind::Viewport);
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->viewport.width, m_device.screenWidth());
    EXPECT_EQ(viewport->viewport.height, m_device.screenHeight());
    EXPECT_EQ(m_mode->subScreen(), nullptr);
    EXPECT_TRUE(take().empty()) << "nothing is made before the first tick";
}

TEST_F(TournamentModeTest, RequestingTheCurrentSubScreenOnlyClearsTheRequest) {
    start(&m_table);
    tick();
    ASSERT_EQ(take(), (Log{"0 create", "0 enter"}));
    Screen* versus = m_mode->subScreen();
    m_state->requestSubScreen(kSubScreenVersus);
    // This tick is spent on the request: even the versus, which stays current, is not ticked. The
    // frame limiter base is still reset.
    tick();
    EXPECT_TRUE(take().empty()) << "neither left, made, entered nor ticked";
    EXPECT_FALSE(m_state->subScreenSwitchPending);
    EXPECT_EQ(m_mode->subScreen(), versus);
    EXPECT_EQ(m_state->frameLimiter.baseMs(), m_nowMs);
    EXPECT_EQ(m_state->round, 0) << "the round does not move on";
}

TEST_F(TournamentModeTest, EachLoaderStepTakesATickAndTheScreenComesOneTickAfterTheLast) {
    for (const int steps : {0, 1, 4}) {
        g_log.clear();
        heapDelete(m_mode);
        start(&m_table);
        tick();
        take();
        g_loaderStepsLeft[kSubScreenMatch] = steps;
        m_state->requestSubScreen(kSubScreenMatch);
        Log log;
        int ticks = 0;
        while (m_state->subScreenSwitchPending && ticks < 20) {
            tick();
            ++ticks;
            EXPECT_EQ(m_state->frameLimiter.baseMs(), m_nowMs) << "the base is reset at tick " << ticks;
            // The current id stays on the versus while the switch is pending, although that
            // sub-screen was deleted in the first tick.
            EXPECT_EQ(m_state->currentSubScreenId, m_state->subScreenSwitchPending ? kSubScreenVersus : kSubScreenMatch);
            for (const std::string& line : take()) log.push_back(line);
        }
        // With 4 loader steps, ticks 1 to 4 each run one and tick 5 finds the loader done and
        // makes the screen. With 0 steps the whole switch fits in one tick.
        EXPECT_EQ(ticks, steps + 1) << steps << " loader steps";
        // The old sub-screen goes at the first tick and its assets once; the new one is made
        // and entered at the last.
        Log want = {"0 leave", "0 delete", "0 unload"};
        for (int s = 0; s < steps; ++s) want.push_back("1 load step");
        want.push_back("1 create");
        want.push_back("1 enter");
        EXPECT_EQ(log, want) << steps << " loader steps";
        tick();
        EXPECT_EQ(take(), (Log{"1 tick"})) << "ticked from the next step on";
    }
}

TEST_F(TournamentModeTest, TheRoundMovesOnAsTheVersusIsMadeAndNeverPastTheLast) {
    struct Case {
        std::int32_t before, loaderSees, versusSees;
    };
    // The loader runs before the round moves and the versus is entered after it: from -1 the
    // loader sees -1 and the versus 0. Round 5 is the last, so there both see 5.
    const Case cases[] = {{-1, -1, 0}, {0, 0, 1}, {4, 4, 5}, {5, 5, 5}};
    for (const Case& c : cases) {
        heapDelete(m_mode);
        start(&m_table);
        // Must follow start, since enter puts the round back to -1.
        m_state->round = c.before;
        tick();
        EXPECT_EQ(g_roundAtLoad, c.loaderSees) << "from round " << c.before;
        EXPECT_EQ(g_roundAtEnter, c.versusSees) << "from round " << c.before;
        EXPECT_EQ(m_state->round, c.versusSees) << "from round " << c.before;
        // Neither the match nor the ranking moves it.
        for (const std::int32_t id : {kSubScreenMatch, kSubScreenRanking}) {
            m_state->requestSubScreen(id);
            tickUntilSwitched();
            EXPECT_EQ(m_state->round, c.versusSees) << "after sub-screen " << id;
        }
    }
}

TEST_F(TournamentModeTest, TheGamesVersusWithLength60AsksForTheMatchOnTick62) {
    m_table.entries[kSubScreenVersus].create = createRealVersus;
    start(&m_table);
    tick();
    ASSERT_NE(m_mode->subScreen(), nullptr);
    int requestedAt = 0;
    // The tick that made the versus is not counted; t is 1 for the first tick the versus itself
    // gets.
    for (int t = 1; t <= 100 && requestedAt == 0; ++t) {
        tick();
        if (m_state->subScreenSwitchPending) requestedAt = t;
    }
    EXPECT_EQ(requestedAt, 62);
    EXPECT_EQ(m_state->requestedSubScreenId, kSubScreenMatch);
    take();
    tick();
    EXPECT_EQ(take(), (Log{"0 unload", "1 create", "1 enter"}));
}

TEST_F(TournamentModeTest, APendingRecordGoesOnlyIntoARankingThatWasMade) {
    start(&m_table);
    m_state->rankingRecordPending = true;
    tick();
    m_state->requestSubScreen(kSubScreenMatch);
    tickUntilSwitched();
    EXPECT_EQ(g_recordTakenBy, nullptr) << "neither the versus nor the match takes it";
    EXPECT_TRUE(m_state->rankingRecordPending);

    // With one failed creation the first tick ends without a ranking, so there is nothing to hand
    // the record to. The second tick makes it and gives it the record after enter.
    g_failedCreations[kSubScreenRanking] = 1;
    m_state->requestSubScreen(kSubScreenRanking);
    take();
    tick();
    EXPECT_EQ(take(), (Log{"1 leave", "1 delete", "1 unload", "2 create"}));
    EXPECT_TRUE(m_state->rankingRecordPending) << "a ranking not made keeps it waiting";
    tick();
    EXPECT_EQ(take(), (Log{"2 create", "2 enter", "record"}));
    EXPECT_EQ(g_recordTakenBy, m_mode->subScreen());
    EXPECT_FALSE(m_state->rankingRecordPending);

    // Without a record the ranking takes none.
    m_state->requestSubScreen(kSubScreenVersus);
    // Going by way of the versus makes the ranking a fresh sub-screen again; asking for it while
    // it is current would just clear the request.
    tickUntilSwitched();
    m_state->requestSubScreen(kSubScreenRanking);
    take();
    tickUntilSwitched();
    EXPECT_EQ(take(), (Log{"0 leave", "0 delete", "0 unload", "2 create", "2 enter"}));
}

TEST_F(TournamentModeTest, ASubScreenThatCannotBeMadeIsTriedAgainAndNeverReached) {
    start(&m_table);
    tick();
    // One loader step and two failures make four ticks: the step, two failed creations and the one
    // that succeeds.
    g_loaderStepsLeft[kSubScreenMatch] = 1;
    g_failedCreations[kSubScreenMatch] = 2;
    m_state->requestSubScreen(kSubScreenMatch);
    take();
    tick();   // leaves the versus, one loader step
    tick();   // the first failed creation
    EXPECT_EQ(take(), (Log{"0 leave", "0 delete", "0 unload", "1 load step", "1 create"}));
    // Both passes start with no sub-screen and the switch still pending. The first ends in the
    // second failed creation, the second in the one that works.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_TRUE(m_state->subScreenSwitchPending);
        EXPECT_EQ(m_state->currentSubScreenId, kSubScreenVersus);
        EXPECT_EQ(m_mode->subScreen(), nullptr);
        EXPECT_EQ(m_state->frameLimiter.baseMs(), m_nowMs);
        EXPECT_EQ(m_mode->pausablePlay(), nullptr);
        m_device.clearEvents();
        m_mode->render();
        m_mode->controlDown(kControlReturn);
        m_mode->controlUp(kControlReturn);
        EXPECT_TRUE(m_device.events.empty()) << "nothing drawn while no sub-screen exists";
        tick();
        // Neither the old one's unload nor the loader runs again.
        EXPECT_EQ(take(), attempt == 0 ? (Log{"1 create"}) : (Log{"1 create", "1 enter"}));
    }
    EXPECT_FALSE(m_state->subScreenSwitchPending);
    EXPECT_EQ(m_state->currentSubScreenId, kSubScreenMatch);

    // A versus made only at the second try moves the round on once.
    g_failedCreations[kSubScreenVersus] = 1;
    m_state->requestSubScreen(kSubScreenVersus);
    EXPECT_EQ(tickUntilSwitched(), 2);
    EXPECT_EQ(m_state->round, 1);
}

TEST_F(TournamentModeTest, OnlyTheMatchBeingCurrentReachesThePauseMenu) {
    start(&m_table);
    EXPECT_EQ(m_mode->pausablePlay(), nullptr) << "before any sub-screen";
    tick();
    EXPECT_EQ(m_mode->pausablePlay(), nullptr) << "the versus";
    m_state->requestSubScreen(kSubScreenMatch);
    tickUntilSwitched();
    auto* match = static_cast<FakeSubScreen*>(m_mode->subScreen());
    EXPECT_EQ(m_mode->pausablePlay(), &match->play);
    g_failedCreations[kSubScreenRanking] = 1;
    m_state->requestSubScreen(kSubScreenRanking);
    // The current id is still the match while the switch is pending, so the mode cannot go by the
    // id alone: it must also have a sub-screen.
    tick();
    EXPECT_EQ(m_mode->pausablePlay(), nullptr) << "the match left, the ranking not made";
    tick();
    EXPECT_EQ(m_mode->pausablePlay(), nullptr) << "the ranking";
}

TEST_F(TournamentModeTest, TheSubScreenDrawsInsideTheTournamentsSceneAndGetsTheKeys) {
    start(&m_table);
    tick();
    take();
    // The fake draws nothing on the device, so the events that follow come from the mode itself.
    m_device.clearEvents();
    m_mode->render();
    m_mode->controlDown(kControlLeft);
    m_mode->controlUp(kControlLeft);
    EXPECT_EQ(take(), (Log{"0 render", "0 down " + std::to_string(kControlLeft), "0 up " + std::to_string(kControlLeft)}));
    ASSERT_GE(m_device.events.size(), 6u);
    const RecordingDevice3D::Event& clear = m_device.events[0];
    EXPECT_EQ(clear.kind, Kind::Clear);
    EXPECT_EQ(clear.colour, 0xff808080u);
    EXPECT_EQ(clear.fixedValue, kFixedOne);
    EXPECT_EQ(clear.flags, kClearColour | kClearDepth | kClearStencil);
    EXPECT_EQ(m_device.events[1].kind, Kind::BeginScene);
    struct Want {
        int id;
        std::int32_t value;
    };
    const Want states[] = {{RenderState::kPerspectiveHint, 1}, {RenderState::kLighting, 0}, {RenderState::kCulling, 8}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_device.events[2 + i].kind, Kind::State);
        EXPECT_EQ(m_device.events[2 + i].id, states[i].id);
        EXPECT_EQ(m_device.events[2 + i].value, states[i].value);
    }
    EXPECT_EQ(m_device.events[m_device.events.size() - 2].kind, Kind::EndScene);
    EXPECT_EQ(m_device.events.back().kind, Kind::Swap);
}

TEST_F(TournamentModeTest, AnIdOutsideTheTableCompletesWithNoSubScreen) {
    start(&m_table);
    tick();
    take();
    // 7 has no entry, so there is nothing to load or make: the switch ends in one tick with the id
    // taken over and the sub-screen null. Later ticks and draws must cope with that null.
    m_state->requestSubScreen(7);
    tick();
    EXPECT_EQ(take(), (Log{"0 leave", "0 delete", "0 unload"}));
    EXPECT_FALSE(m_state->subScreenSwitchPending);
    EXPECT_EQ(m_state->currentSubScreenId, 7);
    EXPECT_EQ(m_mode->subScreen(), nullptr);
    tick();
    m_mode->render();
    EXPECT_TRUE(take().empty());
}

// The game's own table on a real asset set.
class GameSubScreenTableTest : public TournamentModeTest {};

TEST_F(GameSubScreenTableTest, TheVersusLoadsTheComingRoundsOpponentHeldOnTheLadder) {
    // The versus loads before the round moves on, so its loader looks one ahead, held at the last
    // round: -1 gives index 0 and opponent 3, 0 gives index 1 and opponent 0, while 4 and 5 both
    // give index 5 and opponent 2.
    const std::int32_t opponents[kRoundCount] = {3, 0, 4, 5, 1, 2};
    struct Case {
        std::int32_t round;
        std::int32_t opponent;
    };
    // Player 1's own voices are the first; the opponent's are the second registered.
    const Case cases[] = {{-1, 3}, {0, 0}, {4, 2}, {5, 2}};
    const SubScreenEntry& versus = gameSubScreenTable().entries[kSubScreenVersus];
    for (const Case& c : cases) {
        m_state->assets.unloadMatch(0);   // drops every voice and the versus's voice steps
        // Steps done in the case before would otherwise still count as done, and the new
        // opponent's voices would not be loaded.
        m_state->assets.unloadVersus(0, 0);
        for (int r = 0; r < kRoundCount; ++r) m_state->roundOpponent[r] = opponents[r];
        m_state->playerCharacter = 1;
        m_state->round = c.round;
        int steps = 0;
        while (!versus.loadStep(*m_state) && steps < 10) ++steps;
        EXPECT_EQ(steps, 4);
        for (std::int32_t ch = 0; ch < kCharacterCount; ++ch)
            EXPECT_EQ(m_state->assets.voicesLoaded[ch], ch == 1 || ch == c.opponent)
                << "character " << ch << " in round " << c.round;
    }
    EXPECT_EQ(comingRound(*m_state), 5);
}

TEST_F(GameSubScreenTableTest, TheMatchLoadsAndUnloadsTheVenueOfTheRound) {
    const SubScreenEntry& match = gameSubScreenTable().entries[kSubScreenMatch];
    const std::int32_t venues[kRoundCount] = {5, 0, 2, 4, 3, 1};
    for (int r = 0; r < kRoundCount; ++r) m_state->roundVenue[r] = venues[r];
    // The match uses the round as it stands, since the versus has already moved it on: round 2
    // gives venue 2, where looking one ahead would give 4.
    m_state->round = 2;
    int steps = 0;
    while (!match.loadStep(*m_state) && steps < 10) ++steps;
    EXPECT_EQ(steps, 5);
    for (std::int32_t v = 0; v < kVenueCount; ++v) EXPECT_EQ(m_state->assets.venueLoaded[v], v == 2) << v;
    match.unload(*m_state);
    EXPECT_FALSE(m_state->assets.venueLoaded[2]);
    ASSERT_NE(match.create, nullptr);
    Screen* screen = match.create();
    ASSERT_NE(dynamic_cast<MatchScreen*>(screen), nullptr);
    // The cast goes by way of MatchScreen because Screen and PausablePlay are separate bases,
    // whose addresses within the object can differ.
    EXPECT_EQ(screen->pausablePlay(), static_cast<PausablePlay*>(static_cast<MatchScreen*>(screen)))
        << "the match is the play the pause menu stops";
    heapDelete(screen);
}

TEST_F(GameSubScreenTableTest, TheRankingTakesTheFinishedTournamentsRecordAndSavesIt) {
    m_table.entries[kSubScreenRanking] = gameSubScreenTable().entries[kSubScreenRanking];
    m_table.enterRecord = gameSubScreenTable().enterRecord;
    m_state->setDefaults();
    SaveFile::setDefaultRankings(*m_state);
    m_state->playerCharacter = 1;
    m_state->difficulty = 0;
    start(&m_table);
    tickUntilSwitched();
    // Set after start, because enter puts the seconds back to 0.
    m_state->tournamentSeconds = 100;   // better than every default entry
    m_state->rankingRecordPending = true;
    m_state->requestSubScreen(kSubScreenRanking);
    tickUntilSwitched();
    ASSERT_EQ(m_state->currentSubScreenId, kSubScreenRanking);
    EXPECT_FALSE(m_state->rankingRecordPending);
    EXPECT_EQ(m_state->ranking[0][0].timeSeconds, 100);
    EXPECT_EQ(m_state->ranking[0][0].character, 1);
    EXPECT_TRUE(m_state->unlocked[2] && m_state->unlocked[3]) << "an easy entry opens Foxy and BunnyGirl";

    // A second GameState that loads the save shows that the record reached the file and not just
    // memory.
    GameState* reread = heapNew<GameState>();
    ASSERT_NE(reread, nullptr);
    EXPECT_TRUE(reread->load()) << "the tables were saved";
    EXPECT_EQ(reread->ranking[0][0].timeSeconds, 100);
    heapDelete(reread);
}

TEST_F(GameSubScreenTableTest, LeavingTheTournamentFromTheVersusUnloadsOnlyTheVersus) {
    AssetSet& a = m_state->assets;
    m_state->round = 0;
    m_state->roundVenue[0] = 5;
    m_state->playerCharacter = 1;
    m_table.entries[kSubScreenVersus] = gameSubScreenTable().entries[kSubScreenVersus];
    start(&m_table);
    EXPECT_EQ(tickUntilSwitched(), 5) << "the four versus steps, then the versus";
    // What the match and the ranking loaded before stays for their next visit.
    while (!a.loadMatch(5)) {}
    while (!a.loadRanking()) {}
    ASSERT_EQ(m_state->currentSubScreenId, kSubScreenVersus);
    take();
    m_mode->leave();
    EXPECT_EQ(m_mode->subScreen(), nullptr);
    EXPECT_TRUE(take().empty()) << "the tournament's leave unloads nothing itself";
    // Unloading is left to the application's screen table and comes after leave. With the versus
    // current it drops the versus steps and keeps those of the match and the ranking, along with
    // venue 5.
    gameScreenTable().entries[static_cast<int>(ScreenId::Tournament)].unload(*m_state);
    for (int k = 0; k < AssetSet::kStepCounts[AssetSet::kLoaderVersus]; ++k)
        EXPECT_FALSE(a.stepDone[AssetSet::kLoaderVersus][k]) << k;
    for (int k = 0; k < AssetSet::kStepCounts[AssetSet::kLoaderMatch]; ++k)
        EXPECT_TRUE(a.stepDone[AssetSet::kLoaderMatch][k]) << k;
    for (int k = 0; k < AssetSet::kStepCounts[AssetSet::kLoaderRanking]; ++k)
        EXPECT_TRUE(a.stepDone[AssetSet::kLoaderRanking][k]) << k;
    EXPECT_TRUE(a.venueLoaded[5]);
}

}  // namespace

#include "game/match/TournamentMode.h"

#include "game/match/MatchScreen.h"
#include "game/match/VersusScreen.h"
#include "game/screens/RankingScreen.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"
#include "platform/EngineHeap.h"

namespace {

constexpr std::uint32_t kBackgroundColour = 0xff808080u;

std::int32_t heldOnLadder(std::int32_t round) {
    return round < 0 ? 0 : round > kLastRound ? kLastRound : round;
}

bool isSubScreen(std::int32_t id) { return id >= 0 && id < kSubScreenCount; }

Screen* createVersus() { return heapNew<VersusScreen>(); }
Screen* createMatch() { return heapNew<MatchScreen>(); }
Screen* createRanking() { return heapNew<RankingScreen>(); }

// The tournament's pending record goes into the ranking it was made for, which saves it.
void enterRecord(Screen& ranking) { static_cast<RankingScreen&>(ranking).takePendingRecord(); }

// The versus shows the coming round, so it loads that round's opponent's voices.
bool loadVersus(GameState& s) { return s.assets.loadVersus(s.playerCharacter, s.roundOpponent[comingRound(s)]); }
bool loadMatch(GameState& s) { return s.assets.loadMatch(s.roundVenue[currentRound(s)]); }
bool loadRanking(GameState& s) { return s.assets.loadRanking(); }

void unloadVersus(GameState& s) { s.assets.unloadVersus(s.playerCharacter, s.roundOpponent[currentRound(s)]); }
void unloadMatch(GameState& s) { s.assets.unloadMatch(s.roundVenue[currentRound(s)]); }
void unloadRanking(GameState& s) { s.assets.unloadRanking(); }

SubScreenTable makeGameTable() {
    SubScreenTable t{};
    t.entries[kSubScreenVersus] = {createVersus, loadVersus, unloadVersus};
    t.entries[kSubScreenMatch] = {createMatch, loadMatch, unloadMatch};
    t.entries[kSubScreenRanking] = {createRanking, loadRanking, unloadRanking};
    t.enterRecord = enterRecord;
    return t;
}

}  // namespace

const SubScreenTable& gameSubScreenTable() {
    static const SubScreenTable s_table = makeGameTable();
    return s_table;
}

std::int32_t comingRound(const GameState& state) { return heldOnLadder(state.round + 1); }

std::int32_t currentRound(const GameState& state) { return heldOnLadder(state.round); }

TournamentMode::TournamentMode(const SubScreenTable* table) : m_table(table != nullptr ? table : &gameSubScreenTable()) {}

TournamentMode::~TournamentMode() { deleteSubScreen(); }

void TournamentMode::enter(GameState* state) {
    m_state = state;
    m_state->frameLimiter.resetBase();
    m_state->tournamentSeconds = 0;
    m_state->round = -1;
    m_state->currentSubScreenId = kNoScreen;
    m_state->setFullViewport();
    m_state->requestSubScreen(kSubScreenVersus);
}

void TournamentMode::leave() { deleteSubScreen(); }

void TournamentMode::deleteSubScreen() {
    if (m_subScreen == nullptr) return;
    m_subScreen->leave();
    heapDelete(m_subScreen);
    m_subScreen = nullptr;
}

void TournamentMode::tick() {
    if (m_state->subScreenSwitchPending)
        switchSubScreen(m_state->requestedSubScreenId);
    else if (m_subScreen != nullptr)
        m_subScreen->tick();
}

void TournamentMode::switchSubScreen(std::int32_t id) {
    // A sub-screen asking for itself is not made again.
    if (id == m_state->currentSubScreenId) {
        m_state->subScreenSwitchPending = false;
        m_state->frameLimiter.resetBase();
        return;
    }
    // Only the first call of a switch finds the old sub-screen; the current id keeps the old
    // one's until the new one exists, which is what the unload goes by.
    if (m_subScreen != nullptr) {
        deleteSubScreen();
        const std::int32_t oldId = m_state->currentSubScreenId;
        if (isSubScreen(oldId))
            if (const auto unload = m_table->entries[oldId].unload) unload(*m_state);
    }
    if (isSubScreen(id)) {
        const SubScreenEntry& entry = m_table->entries[id];
        // One loader step per tick; the time spent loading is never made up afterwards.
        if (entry.loadStep != nullptr && !entry.loadStep(*m_state)) {
            m_state->frameLimiter.resetBase();
            return;
        }
        m_subScreen = entry.create != nullptr ? entry.create() : nullptr;
        if (m_subScreen == nullptr) {
            // Its assets are loaded, so the next tick comes straight back here to try again.
            m_state->frameLimiter.resetBase();
            return;
        }
        // The versus opens the coming round: the match and its loader then see it. There is
        // no round after the last.
        if (id == kSubScreenVersus && m_state->round < kLastRound) ++m_state->round;
        m_subScreen->enter(m_state);
        if (id == kSubScreenRanking && m_state->rankingRecordPending && m_table->enterRecord != nullptr) {
            m_table->enterRecord(*m_subScreen);
            m_state->rankingRecordPending = false;
        }
    }
    m_state->currentSubScreenId = id;
    // A request the new sub-screen made as it entered is the next switch.
    m_state->subScreenSwitchPending = m_state->requestedSubScreenId != id;
    m_state->frameLimiter.resetBase();
}

void TournamentMode::render() {
    if (m_subScreen == nullptr) return;
    Device3D* device = Device3D::current();
    if (device != nullptr) {
        device->clear(kBackgroundColour, kFixedOne, kClearColour | kClearDepth | kClearStencil);
        device->beginScene();
        device->setRenderState(RenderState::kPerspectiveHint, 1);
        device->setRenderState(RenderState::kLighting, 0);
        device->setRenderState(RenderState::kCulling, 8);
    }
    m_subScreen->render();
    if (device != nullptr) {
        device->endScene();
        device->requestSwap(nullptr);
    }
}

void TournamentMode::controlDown(ControlCode code) {
    if (m_subScreen != nullptr) m_subScreen->controlDown(code);
}

void TournamentMode::controlUp(ControlCode code) {
    if (m_subScreen != nullptr) m_subScreen->controlUp(code);
}

PausablePlay* TournamentMode::pausablePlay() {
    if (m_subScreen == nullptr || m_state == nullptr || m_state->currentSubScreenId != kSubScreenMatch) return nullptr;
    return m_subScreen->pausablePlay();
}

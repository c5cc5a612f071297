// The match's costs on the sample data: one logic step of a match as it runs (serves, rallies
// the opponent wins, point events with their cameras, the HUD), and one frame's submission to a
// device that draws nothing: a serve under its banner (venue, the opponent's figure, the ball,
// the HUD) and a point's event (venue, the player's figure seen by the event camera, the HUD).
// The match is round 1 at the beach, Cowgirl against Irish, loaded through the asset set's own
// loaders.
// Run: build/default/bench/bench_MatchBench.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "game/match/MatchScreen.h"
#include "game/state/GameState.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/FileSystem.h"
#include "testing/NullDevice3D.h"

namespace {

constexpr std::uint32_t kStepMs = 33;
constexpr int kLoaderLimit = 200;

template <typename Loader>
bool runLoader(Loader loader) {
    for (int i = 0; i < kLoaderLimit; ++i)
        if (loader()) return true;
    return false;
}

struct Environment {
    NullDevice3D device;
    GameState* state = nullptr;
    MatchScreen* match = nullptr;
    std::uint32_t nowMs = 1000;
    bool ready = false;

    Environment() {
        FileSystem::setDataFolder(RALLUX_SAMPLE_DATA_DIR);
        if (!FileSystem::mountArchive("data_320.cfl")) return;
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        EngineCore::setTickMs(nowMs);
        AudioOutput::useNull();
        AudioMixer::setFormat(nullptr, AudioMixer::kDefaultChannels, 0);
        Device3D::setCurrent(&device);

        state = heapNew<GameState>();
        if (state == nullptr) return;
        bool usable = false;
        state->startUp(usable);
        state->assets.init(&state->sound);
        state->setUpTournament();
        state->playerCharacter = 1;
        state->round = 0;
        AssetSet& a = state->assets;
        if (!runLoader([&] { return a.loadCommon(); }) || !runLoader([&] { return a.loadCharacterSelect(); }) ||
            !runLoader([&] { return a.loadVersus(1, state->roundOpponent[0]); }) ||
            !runLoader([&] { return a.loadMatch(state->roundVenue[0]); }))
            return;
        match = heapNew<MatchScreen>();
        if (match == nullptr) return;
        match->enter(state);
        ready = match->venue() != nullptr && a.gameScoreScene.isLoaded() && a.gameTextScene.isLoaded();
    }

    void tick() {
        nowMs += kStepMs;
        EngineCore::setTickMs(nowMs);
        match->tick();
        // A lost match would end in its countdown: start it again, as a continue does.
        const MatchPlayer& player = match->player();
        if (player.state == MatchPlayer::kStateEvent && player.eventKind == MatchPlayer::kEventLostMatch)
            match->restartMatch();
    }
};

Environment& environment() {
    static Environment s_environment;
    return s_environment;
}

void BM_MatchTick(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ready) {
        state.SkipWithError("the match did not load");
        return;
    }
    std::int64_t eventSteps = 0;
    for (auto _ : state) {
        env.tick();
        eventSteps += env.match->player().state == MatchPlayer::kStateEvent ? 1 : 0;
    }
    state.counters["event share"] = static_cast<double>(eventSteps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MatchTick)->Unit(benchmark::kMicrosecond);

// The first serve of a fresh match, under ROUND 1 and YOUR SERVE.
void BM_ServeFrame(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ready) {
        state.SkipWithError("the match did not load");
        return;
    }
    env.match->restartMatch();
    for (int i = 0; i < 50; ++i) env.tick();
    env.device.drawCount = 0;
    for (auto _ : state) env.match->render();
    state.counters["draws"] = static_cast<double>(env.device.drawCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ServeFrame)->Unit(benchmark::kMicrosecond);

// Some steps into a point's event: the event camera, the player's figure and the point panel.
void BM_EventFrame(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ready) {
        state.SkipWithError("the match did not load");
        return;
    }
    env.match->restartMatch();
    for (int i = 0; i < 20000 && env.match->player().state != MatchPlayer::kStateEvent; ++i) env.tick();
    for (int i = 0; i < 10; ++i) env.tick();
    if (env.match->player().state != MatchPlayer::kStateEvent) {
        state.SkipWithError("no point was played");
        return;
    }
    env.device.drawCount = 0;
    for (auto _ : state) env.match->render();
    state.counters["draws"] = static_cast<double>(env.device.drawCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EventFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The characters' costs per logic step and per frame on the sample data: one rally harness step
// (the follow camera, the venue, the ball's effects and flight, the player's controller and the
// computer opponent with its trail) with both figures loaded and the ball in a running rally,
// and one submission of the opponent's figure: the animation bound and applied, the hierarchy
// updated, the skinned limbs deformed and every mesh and the trail drawn, to a device that draws
// nothing. Run: build/default/bench/bench_CharacterBench.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "framework/scene3d/Camera.h"
#include "game/match/Ball.h"
#include "game/match/CharacterAnimator.h"
#include "platform/Device3D.h"
#include "testing/NullDevice3D.h"
#include "testing/RallyHarness.h"

namespace {

// The build's sample data, the Irish player against the Japanese opponent in the first venue,
// a rally running against the shot bot's defence (which keeps the ball in play), once.
struct Environment {
    NullDevice3D device;
    RallyHarness harness;
    bool ready = false;

    Environment() {
        Device3D::setCurrent(&device);
        RallyHarness::Options options;
        options.playerCharacter = 0;
        options.opponentCharacter = 5;
        options.venue = 0;
        ready = harness.start(options);
        if (!ready) return;
        startRally();
        ready = harness.opponent().base.model != nullptr && harness.opponent().base.animator.current() != nullptr;
    }
    // The opponent serves and the rally is under way.
    void startRally() {
        ShotBot::Options bot;
        bot.policy = ShotBot::Policy::Defence;
        harness.useBot(bot);
        harness.serveBy(1);
        for (int i = 0; i < 100; ++i) harness.step();
    }
};

Environment& environment() {
    static Environment s_environment;
    return s_environment;
}

void BM_HarnessStep(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ready) {
        state.SkipWithError("the figures or the court did not load");
        return;
    }
    std::int64_t restarts = 0;
    for (auto _ : state) {
        env.harness.step();
        if (env.harness.ball().dead) {
            state.PauseTiming();
            env.startRally();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(BM_HarnessStep)->Unit(benchmark::kMicrosecond);

// The opponent swinging, its trail full: the figure the match draws every frame.
void BM_OpponentRender(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ready) {
        state.SkipWithError("the figures or the court did not load");
        return;
    }
    CpuOpponent& opponent = env.harness.opponent();
    opponent.base.animator.setState(kAnimSwingNearMinusX, 0);
    opponent.base.animator.addTime(Fixed::fromInt(5));
    for (int i = 0; i < CpuOpponent::kTrailPoints; ++i) opponent.update();
    const Camera* camera = env.harness.currentCamera();
    for (auto _ : state) opponent.render(camera);
}
BENCHMARK(BM_OpponentRender)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The ball's costs per logic step and per frame: PlayScreen::stepBall for a miss (the segment
// tested against the court's collision nodes, nothing hit) and for a table bounce, the ball's
// updateEffects with looping hit and smash particles alive and a full trail, and one frame of
// Ball::draw plus Venue::render submitted to a device that draws nothing, all on the sample
// data's west venue (which the build writes first).
// Run: build/default/bench/bench_BallBench.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

#include "game/match/PlayScreen.h"
#include "game/match/Venue.h"
#include "game/state/GameState.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/FileSystem.h"
#include "testing/NullDevice3D.h"

namespace {

class BenchScreen final : public PlayScreen {
public:
    void enter(GameState* state) override {
        m_state = state;
        m_ball.init(state);
        m_venue = createVenue(0);
        if (m_venue != nullptr) m_venue->enter(state);
    }
    void leave() override {
        m_ball.release();
        heapDelete(m_venue);
        m_venue = nullptr;
    }
    void tick() override { stepBall(); }
    void render() override {}
    void controlDown(ControlCode) override {}
    void controlUp(ControlCode) override {}
    Ball& ball() { return m_ball; }
    Venue* venue() { return m_venue; }
};

// The build's sample data mounted as the game mounts it, a game state with the ball's models
// and particles and the west venue (its fires, collision boxes and surroundings) loaded, and
// the screen entered on it, once.
struct Environment {
    NullDevice3D device;
    GameState* state = nullptr;
    BenchScreen screen;
    bool ready = false;

    Environment() {
        FileSystem::setDataFolder(RALLUX_SAMPLE_DATA_DIR);
        if (!FileSystem::mountArchive("data_320.cfl")) return;
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        AudioOutput::useNull();
        AudioMixer::setFormat(nullptr, AudioMixer::kDefaultChannels, 0);
        Device3D::setCurrent(&device);

        state = heapNew<GameState>();
        if (state == nullptr) return;
        state->constants.load();
        state->sound.init(nullptr, state->random);
        state->effectVolume = kFixedOne;
        AssetSet& a = state->assets;
        for (ResourceManager& r : a.resources) r.init();
        ready = a.ballModel.load("ball.nxf", "", nullptr) && a.ballShadowModel.load("ball_shadow.nxf", "", nullptr) &&
                a.ballHitModel.load("fx_ball_hit02.nxf", "", nullptr);
        a.ballHitParticles.load("fx_ball_hit01.nxp", Fixed::fromRaw(328));
        a.smashParticles.load("fx_hit_smash.nxp", Fixed::fromRaw(2621));
        for (std::size_t i = 0; i < std::size(a.specialShotParticles); ++i) {
            const std::string name = "fx_hit_skill0" + std::to_string(i) + ".nxp";
            a.specialShotParticles[i].load(name.c_str(), Fixed::fromRaw(2621));
        }
        a.loadVenue(0);
        screen.enter(state);
        ready = ready && screen.venue() != nullptr && screen.venue()->scene() != nullptr &&
                screen.venue()->scene()->collisionList().count() == 2;
    }
};

Environment& environment() {
    static Environment s_environment;
    return s_environment;
}

// One step from (from, v), put back before every iteration.
void stepFrom(benchmark::State& state, Vec3 from, Vec3 v, bool expectBounce) {
    Environment& env = environment();
    if (!env.ready) {
        state.SkipWithError("the court did not load");
        return;
    }
    Ball& ball = env.screen.ball();
    ball.setInPlay(true, 0);
    std::int64_t bounces = 0;
    for (auto _ : state) {
        ball.position = from;
        ball.velocity = v;
        ball.resetBounces(false);
        env.screen.stepBall();
        bounces += ball.bounces[1] != 0 ? 1 : 0;
        benchmark::DoNotOptimize(ball.position);
    }
    if ((bounces == state.iterations()) != expectBounce) state.SkipWithError("the flight did not do what it should");
}

void BM_StepBallMiss(benchmark::State& state) {
    const Fixed h = Fixed::fromRaw(98304);   // 1.5 above the floor, over the near half
    stepFrom(state, {Fixed{}, h, Fixed::fromRaw(-65536)}, {Fixed{}, Fixed::fromRaw(32768), Fixed::fromInt(5)}, false);
}
BENCHMARK(BM_StepBallMiss)->Unit(benchmark::kNanosecond);

void BM_StepBallBounce(benchmark::State& state) {
    // From 0.78 at 1.0 down and 5.0 along: the top is crossed in this step.
    stepFrom(state, {Fixed{}, Fixed::fromRaw(51118), Fixed::fromRaw(32768)},
             {Fixed{}, Fixed::fromInt(-1), Fixed::fromInt(5)}, true);
}
BENCHMARK(BM_StepBallBounce)->Unit(benchmark::kNanosecond);

// Hit sparks and the smash's trail alive (both loop), 99 trail points to fade.
void BM_UpdateEffects(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ready) {
        state.SkipWithError("the court did not load");
        return;
    }
    Ball& ball = env.screen.ball();
    ball.setInPlay(true, 0);
    ball.markHit(0, false);
    ball.setShotKind(kShotSmash, false);
    for (int i = 0; i < 120; ++i) ball.updateEffects();
    // The sample's bursts run out: burst the sparks and the smash again every 15 steps.
    std::int64_t step = 0;
    for (auto _ : state) {
        if (++step % 15 == 0) {
            ball.hitEmitter.trigger(ball.position);
            ball.setShotKind(kShotSmash, false);
        }
        ball.updateEffects();
    }
    state.counters["trail"] = ball.trail.count();
    state.counters["particles"] = ball.hitEmitter.liveCount() + ball.smashEmitter.liveCount();
}
BENCHMARK(BM_UpdateEffects)->Unit(benchmark::kMicrosecond);

// One frame's submission: the venue's scene, then the ball (shadow, ball, particles, spot,
// trail), on the state the effects benchmark leaves.
void BM_DrawBallAndVenue(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ready) {
        state.SkipWithError("the court did not load");
        return;
    }
    Ball& ball = env.screen.ball();
    ball.setInPlay(true, 0);
    ball.markHit(0, false);
    ball.setShotKind(kShotSmash, false);
    ball.position = {Fixed{}, Fixed::fromInt(1), Fixed::fromRaw(32768)};
    ball.recordBounce(true, true);
    for (int i = 0; i < 120; ++i) ball.updateEffects();
    ball.spotScale = kFixedOne;   // the spot shown too
    for (auto _ : state) {
        env.screen.venue()->render(nullptr);
        ball.draw(nullptr);
    }
}
BENCHMARK(BM_DrawBallAndVenue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

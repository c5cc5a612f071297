// The ball's costs per logic step and per frame: PlayScreen::stepBall for a miss (the segment
// tested against the court's collision nodes, nothing hit) and for a table bounce, the ball's
// updateEffects with looping hit and smash particles alive and a full trail, and one frame of
// Ball::draw plus Venue::render submitted to a device that draws nothing. The court is written
// here (the table top, net and a wall as collision boxes; a table, net and floor as meshes), so
// the figures do not wait for the sample venues.
// Run: build/default/bench/bench_BallBench.
#include <cstdint>
#include <string>
#include <vector>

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
#include "testing/GameConstantsWriter.h"
#include "testing/ImageWriter.h"
#include "testing/NxfWriter.h"
#include "testing/NxpWriter.h"
#include "testing/TempFolder.h"

namespace {

// A device that accepts everything and draws nothing, so the time is the game's own.
class NullDevice final : public Device3D {
protected:
    void onClear(std::uint32_t, Fixed, std::uint32_t) override {}
    void onDraw(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    bool onCreateTexture(const DeviceTexture&, const std::uint32_t*, std::uint32_t& handle) override {
        handle = 0;
        return true;
    }
    void onDestroyTexture(const DeviceTexture&) override {}
};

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

NxfNodeData box(const std::string& name, std::uint32_t typeId, float cx, float cy, float cz, float w, float h, float d) {
    const float min[3] = {cx - w / 2, cy - h / 2, cz - d / 2};
    const float max[3] = {cx + w / 2, cy + h / 2, cz + d / 2};
    NxfNodeData n = typeId == NxfId::kCollisionBox ? NxfNodeData{} : nxfBoxMesh(name, min, max);
    n.name = name;
    n.typeId = typeId;
    n.parent = 0;
    if (typeId == NxfId::kCollisionBox) {
        n.position[0] = cx, n.position[1] = cy, n.position[2] = cz;
        n.size[0] = w, n.size[1] = h, n.size[2] = d;
    }
    return n;
}

NxfData court() {
    NxfData data;
    NxfNodeData root;
    root.name = "root";
    root.children = {1, 2, 3, 4, 5, 6};
    data.nodes.push_back(root);
    data.nodes.push_back(box("bound_table", NxfId::kCollisionBox, 0.0f, 0.75f, 0.0f, 2.1f, 0.02f, 2.74f));
    data.nodes.push_back(box("bound_net", NxfId::kCollisionBox, 0.0f, 0.83625f, 0.0f, 2.4f, 0.1525f, 0.02f));
    data.nodes.push_back(box("barrier", NxfId::kCollisionBox, 3.6f, 0.3f, 0.0f, 0.2f, 0.6f, 14.0f));
    data.nodes.push_back(box("table", NxfId::kMesh, 0.0f, 0.745f, 0.0f, 2.1f, 0.03f, 2.74f));
    data.nodes.push_back(box("net", NxfId::kMesh, 0.0f, 0.83625f, 0.0f, 2.4f, 0.1525f, 0.002f));
    NxfNodeData floor = nxfPlaneMesh("floor", 7.0f, 0.0f);
    floor.parent = 0;
    data.nodes.push_back(floor);
    return data;
}

NxfData sphereLike(float half) {
    NxfData data;
    NxfNodeData root;
    root.name = "root";
    root.children = {1};
    data.nodes.push_back(root);
    const float min[3] = {-half, -half, -half};
    const float max[3] = {half, half, half};
    NxfNodeData mesh = nxfBoxMesh("ball", min, max);
    mesh.parent = 0;
    data.nodes.push_back(mesh);
    return data;
}

// The written data, a game state that loaded it, and the screen entered on it, once.
struct Environment {
    TempFolder folder;
    NullDevice device;
    GameState* state = nullptr;
    BenchScreen screen;
    bool ready = false;

    Environment() {
        GameConstantsWriter w;
        w.group("ball").value("step_time", 0.033333).value("gravity", -9.8).value("ScoreHeight", 0.4).value("repulsion_const", 0.85).end();
        folder.write("game_consts.txt", w.text());
        folder.write("west.nxf", nxfBytes(court()));
        folder.write("ball.nxf", nxfBytes(sphereLike(0.025f)));
        folder.write("ball_shadow.nxf", nxfBytes(sphereLike(0.025f)));
        folder.write("fx_ball_hit02.nxf", nxfBytes(sphereLike(0.025f)));
        NxpData sparks;
        sparks.loop = 1;   // alive for every iteration
        sparks.period = 1;
        sparks.perEmission = 2;
        sparks.lifeSteps = 20;
        sparks.textureNames = {"fx_spark.tga"};
        folder.write("fx_spark.nxp", nxpBytes(sparks));
        const std::vector<std::uint32_t> pixels(64, 0xFFFFFFFFu);
        const std::vector<std::uint8_t> tga = ImageWriter::tga(8, 8, pixels.data(), true);
        folder.write("fx_spark.tga", std::string(tga.begin(), tga.end()));
        FileSystem::setDataFolder(folder.path());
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
        a.ballModel.load("ball.nxf", "", nullptr);
        a.ballShadowModel.load("ball_shadow.nxf", "", nullptr);
        a.ballHitModel.load("fx_ball_hit02.nxf", "", nullptr);
        a.ballHitParticles.load("fx_spark.nxp", Fixed::fromRaw(328));
        a.smashParticles.load("fx_spark.nxp", Fixed::fromRaw(2621));
        for (ParticleDef& d : a.specialShotParticles) d.load("fx_spark.nxp", Fixed::fromRaw(2621));
        ready = a.venueModels[0].load("west.nxf", "", nullptr);
        screen.enter(state);
        ready = ready && screen.venue() != nullptr;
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
    for (auto _ : state) ball.updateEffects();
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

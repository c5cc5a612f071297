// The trainings' costs on the sample data, each on level 3 in play: the serve training with its
// sixteen blocks standing and falling to serves swept across the aim's range, the receive
// training with the cannon firing and a bot returning its balls, and the rally training with a
// bot keeping a rally going against the partner. For each, one play tick, and one play frame: a
// tick and its picture submitted to a device that draws nothing (as the match benchmark's frames
// are), with the draws per frame as a counter; and the same frame drawn by GL on the headless
// display, read back so that the driver has drawn it (the read alone is GfxBench's
// BM_ReadFramebuffer). A run that ends is started again through the level menu, as a player
// would, with the clock stopped: the numbers are play only.
//
// The first GL frame of each training is written as training_<name>.png beside the benchmark,
// to show what was measured.
// Run: build/default/bench/bench_TrainingBench.
#include <cstdint>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "game/state/GameState.h"
#include "game/training/RallyTrainingScreen.h"
#include "game/training/ReceiveTrainingScreen.h"
#include "game/training/ServeTrainingScreen.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/Device3D.h"
#include "platform/Display.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/FileSystem.h"
#include "platform/GlDevice3D.h"
#include "testing/NullDevice3D.h"
#include "testing/ShotBot.h"

namespace {

constexpr std::uint32_t kStepMs = 33;
constexpr int kLoaderLimit = 200;
constexpr std::int32_t kLevel = 2;          // level 3, the one with the most in play
constexpr int kBackToMenuLimit = 1000;      // ticks a result may take to give the menu back
constexpr std::int32_t kAimReach = 15;      // the serve sweep: whole degrees either side

// The virtual clock, shared by the trainings so that it never runs back between them.
std::uint32_t s_nowMs = 1000;

void advanceClock() {
    s_nowMs += kStepMs;
    EngineCore::setTickMs(s_nowMs);
}

template <typename Loader>
bool runLoader(Loader loader) {
    for (int i = 0; i < kLoaderLimit; ++i)
        if (loader()) return true;
    return false;
}

// One training screen entered on the sample data with every level open. Only one lives at a
// time: each holds its training's assets, and the engine heap has room for one set.
class Training {
public:
    explicit Training(TrainingKind kind) : m_kind(kind) {}
    Training(const Training&) = delete;
    Training& operator=(const Training&) = delete;
    virtual ~Training() = default;

    // Leaves the screen and gives back what open made.
    void close() {
        if (m_screen != nullptr) {
            m_screen->leave();
            heapDelete(m_screen);
            m_screen = nullptr;
        }
        if (m_state != nullptr) {
            unloadAssets(m_state->assets);
            heapDelete(m_state);
            m_state = nullptr;
        }
    }

    TrainingKind kind() const { return m_kind; }

    // Loads the assets, enters the screen and starts level 3. Returns false when any of it fails.
    bool open() {
        EngineCore::setTickMs(s_nowMs);
        m_state = heapNew<GameState>();
        if (m_state == nullptr) return false;
        bool usable = false;
        m_state->startUp(usable);
        m_state->assets.init(&m_state->sound);
        m_state->playerCharacter = 1;
        m_state->serveTrainingLevel = kTrainingLevels - 1;
        m_state->receiveTrainingLevel = kTrainingLevels - 1;
        AssetSet& a = m_state->assets;
        if (!runLoader([&] { return a.loadCommon(); }) || !runLoader([&] { return loadAssets(a); })) return false;
        m_screen = makeScreen();
        if (m_screen == nullptr) return false;
        m_screen->enter(m_state);
        return startLevel();
    }

    // One play tick with the bot's keys of this step first.
    void tick() {
        playerKeys();
        advanceClock();
        m_screen->tick();
        m_ballTicks += ball().dead ? 0 : 1;
    }
    void render() { m_screen->render(); }

    // In play: neither the how-to page, the level menu nor a result.
    virtual bool playing() = 0;

    // After a run's end: the result played out until the menu is back, and level 3 started
    // again. Returns false when the menu does not come back or the level does not start.
    bool startLevel() {
        for (int i = 0; i < kBackToMenuLimit && !m_screen->howToShown() && !m_screen->levelMenuShown(); ++i) {
            advanceClock();
            m_screen->tick();
        }
        if (m_screen->howToShown()) press(kKeyButton1);
        if (!m_screen->levelMenuShown()) return false;
        while (m_screen->cursor() < kLevel) press(kKeyDown);
        press(kKeyButton1);
        m_bot.reset();
        ++m_runs;
        return playing() && m_screen->level() == kLevel && levelSetUp();
    }

    std::int64_t runs() const { return m_runs; }
    // Ticks that ended with the ball alive.
    std::int64_t ballTicks() const { return m_ballTicks; }

protected:
    virtual bool loadAssets(AssetSet& a) = 0;
    virtual void unloadAssets(AssetSet& a) = 0;
    virtual TrainingScreen* makeScreen() = 0;
    // The keys a player sends before this step's tick.
    virtual void playerKeys() = 0;
    virtual Ball& ball() = 0;
    // What the level puts in play is there at its start.
    virtual bool levelSetUp() { return true; }

    void press(std::int32_t slot) {
        const ControlCode code = m_state->keys[slot];
        m_screen->controlDown(code);
        m_screen->controlUp(code);
    }
    void sendBotKeys(const Ball& ball, const CharacterBase& player, ShotBot::Policy policy) {
        ShotBot::Options options;
        options.policy = policy;
        options.atApex = false;   // taken at depth: the deep returns count, and smashes are met in time
        m_bot.setOptions(options);
        ShotBot::Key keys[ShotBot::kMaxKeys];
        const std::int32_t n = m_bot.step(*m_state, ball, player, keys);
        for (std::int32_t i = 0; i < n; ++i) {
            if (keys[i].down) m_screen->controlDown(keys[i].code);
            else m_screen->controlUp(keys[i].code);
        }
    }

    const TrainingKind m_kind;
    GameState* m_state = nullptr;
    TrainingScreen* m_screen = nullptr;
    ShotBot m_bot;
    std::int64_t m_runs = 0;
    std::int64_t m_ballTicks = 0;
};

// Serves as soon as each toss is taken, the aim moving one degree a serve across the range, so
// the blocks keep being hit and falling.
class ServeTraining final : public Training {
public:
    ServeTraining() : Training(TrainingKind::Serve) {}
    ServeTrainingScreen& screen() { return *static_cast<ServeTrainingScreen*>(m_screen); }
    bool playing() override {
        ServeTrainingScreen& s = screen();
        // The clock's end ends the run too; it shows its time from the first tick on.
        return !s.howToShown() && !s.levelMenuShown() && !s.blocks().runEnded;
    }
    std::int32_t standing() {
        std::int32_t n = 0;
        for (const bool up : screen().blocks().standing) n += up ? 1 : 0;
        return n;
    }

protected:
    bool loadAssets(AssetSet& a) override { return a.loadServeTraining(); }
    void unloadAssets(AssetSet& a) override { a.unloadServeTraining(); }
    TrainingScreen* makeScreen() override { return heapNew<ServeTrainingScreen>(); }
    Ball& ball() override { return screen().ball(); }
    bool levelSetUp() override { return standing() == ServeBlocks::kBlocks; }
    void playerKeys() override {
        ServePlayer& player = screen().player();
        if (player.served || player.tossCount != 0 || player.stepCount <= ServePlayer::kTossSettleSteps) return;
        m_aim = m_aim >= kAimReach ? -kAimReach : m_aim + 1;
        player.aim = m_aim;
        press(kKeyButton1);
    }

private:
    std::int32_t m_aim = -kAimReach;
};

// The cannon fires its twenty balls; the bot returns them deep.
class ReceiveTraining final : public Training {
public:
    ReceiveTraining() : Training(TrainingKind::Receive) {}
    ReceiveTrainingScreen& screen() { return *static_cast<ReceiveTrainingScreen*>(m_screen); }
    bool playing() override {
        ReceiveTrainingScreen& s = screen();
        return !s.howToShown() && !s.levelMenuShown() && !s.resultShown();
    }

protected:
    bool loadAssets(AssetSet& a) override { return a.loadReceiveTraining(); }
    void unloadAssets(AssetSet& a) override { a.unloadReceiveTraining(); }
    TrainingScreen* makeScreen() override { return heapNew<ReceiveTrainingScreen>(); }
    Ball& ball() override { return screen().ball(); }
    void playerKeys() override { sendBotKeys(screen().ball(), screen().player(), ShotBot::Policy::Attack); }
};

// The partner feeds and returns; the bot keeps the rally going, defending its smashes.
class RallyTraining final : public Training {
public:
    RallyTraining() : Training(TrainingKind::Rally) {}
    RallyTrainingScreen& screen() { return *static_cast<RallyTrainingScreen*>(m_screen); }
    bool playing() override {
        RallyTrainingScreen& s = screen();
        return !s.howToShown() && !s.levelMenuShown() && s.ballsLeft() > 0;
    }

protected:
    bool loadAssets(AssetSet& a) override { return a.loadRallyTraining(); }
    void unloadAssets(AssetSet& a) override { a.unloadRallyTraining(); }
    TrainingScreen* makeScreen() override { return heapNew<RallyTrainingScreen>(); }
    Ball& ball() override { return screen().ball(); }
    void playerKeys() override {
        sendBotKeys(screen().ball(), screen().player(), ShotBot::Policy::DefendSmashesAndSpecials);
    }
};

struct Environment {
    NullDevice3D device;
    GlDevice3D* gl = nullptr;   // the headless display's device, when it opened
    Training* training = nullptr;
    bool mounted = false;

    Environment() {
        FileSystem::setDataFolder(RALLUX_SAMPLE_DATA_DIR);
        // A run's end may save the bests: into the build, never the folder the benchmark runs in.
        FileSystem::setSaveFolder(RALLUX_BENCH_OUTPUT_DIR);
        mounted = FileSystem::mountArchive("data_320.cfl");
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        AudioOutput::useNull();
        AudioMixer::setFormat(nullptr, AudioMixer::kDefaultChannels, 0);
        gl = dynamic_cast<GlDevice3D*>(Device3D::current());
        Device3D::setCurrent(loadDevice());
    }

    // The trainings load their textures into GL where there is a display, so that both devices
    // can draw them: the counting one ignores texture names.
    Device3D* loadDevice() { return gl != nullptr ? static_cast<Device3D*>(gl) : &device; }

    // The training of kind, in play on level 3; the one held before is closed first. Null when
    // it cannot be loaded or started.
    Training* open(TrainingKind kind) {
        if (training != nullptr && training->kind() == kind)
            return training->playing() || training->startLevel() ? training : nullptr;
        close();
        if (!mounted) return nullptr;
        switch (kind) {
        case TrainingKind::Serve: training = heapNew<ServeTraining>(); break;
        case TrainingKind::Receive: training = heapNew<ReceiveTraining>(); break;
        case TrainingKind::Rally: training = heapNew<RallyTraining>(); break;
        }
        if (training != nullptr && !training->open()) close();
        return training;
    }

    void close() {
        if (training == nullptr) return;
        Device3D::setCurrent(loadDevice());
        training->close();
        heapDelete(training);
        training = nullptr;
    }
};

Environment& environment() {
    static Environment s_environment;
    return s_environment;
}

// A tick that left play is followed, off the clock, by the run's result and a fresh start.
bool keepPlaying(benchmark::State& state, Training& training) {
    if (training.playing()) return true;
    state.PauseTiming();
    const bool started = training.startLevel();
    state.ResumeTiming();
    if (!started) state.SkipWithError("the level did not start again");
    return started;
}

// How much of the measured play had the ball alive, and how many runs were started again.
void reportPlay(benchmark::State& state, const Training& training, std::int64_t runsBefore, std::int64_t ballBefore) {
    state.counters["ball share"] =
        static_cast<double>(training.ballTicks() - ballBefore) / static_cast<double>(state.iterations());
    state.counters["restarts"] = static_cast<double>(training.runs() - runsBefore);
}

void runTicks(benchmark::State& state, TrainingKind kind) {
    Training* training = environment().open(kind);
    if (training == nullptr || !training->playing()) {
        state.SkipWithError("the training did not load or is not in play");
        return;
    }
    const std::int64_t runsBefore = training->runs();
    const std::int64_t ballBefore = training->ballTicks();
    for (auto _ : state) {
        training->tick();
        if (!keepPlaying(state, *training)) break;
    }
    reportPlay(state, *training, runsBefore, ballBefore);
}

void runFrames(benchmark::State& state, TrainingKind kind) {
    Environment& env = environment();
    Training* training = env.open(kind);
    if (training == nullptr || !training->playing()) {
        state.SkipWithError("the training did not load or is not in play");
        return;
    }
    const std::int64_t runsBefore = training->runs();
    const std::int64_t ballBefore = training->ballTicks();
    Device3D::setCurrent(&env.device);
    env.device.drawCount = 0;
    for (auto _ : state) {
        training->tick();
        training->render();
        if (!keepPlaying(state, *training)) break;
    }
    Device3D::setCurrent(env.loadDevice());
    state.counters["draws"] = static_cast<double>(env.device.drawCount) / static_cast<double>(state.iterations());
    reportPlay(state, *training, runsBefore, ballBefore);
}

const char* trainingName(TrainingKind kind) {
    switch (kind) {
    case TrainingKind::Serve: return "serve";
    case TrainingKind::Receive: return "receive";
    case TrainingKind::Rally: return "rally";
    }
    return "training";
}

// The frame drawn by GL into the headless display's framebuffer and read back.
void runGlFrames(benchmark::State& state, TrainingKind kind) {
    Environment& env = environment();
    if (env.gl == nullptr) {
        state.SkipWithError("no headless display");
        return;
    }
    Training* training = env.open(kind);
    if (training == nullptr || !training->playing()) {
        state.SkipWithError("the training did not load or is not in play");
        return;
    }
    static std::uint32_t s_pixels[Display::kWidth * Display::kHeight];
    static bool s_written[3] = {};
    bool& written = s_written[static_cast<int>(kind)];
    if (!written) {
        training->tick();
        training->render();
        const std::string png = std::string(RALLUX_BENCH_OUTPUT_DIR) + "/training_" + trainingName(kind) + ".png";
        if (!Display::saveScreenshot(png.c_str()))
            std::fprintf(stderr, "bench_TrainingBench: cannot write %s\n", png.c_str());
        written = true;
        if (!keepPlaying(state, *training)) return;
    }
    const std::int64_t runsBefore = training->runs();
    const std::int64_t ballBefore = training->ballTicks();
    const std::uint32_t drawsBefore = env.gl->drawsMade();
    for (auto _ : state) {
        training->tick();
        training->render();
        benchmark::DoNotOptimize(Display::readPixels(s_pixels));
        if (!keepPlaying(state, *training)) break;
    }
    // Clears count as well: one a frame.
    state.counters["GL draws and clears"] =
        static_cast<double>(env.gl->drawsMade() - drawsBefore) / static_cast<double>(state.iterations());
    reportPlay(state, *training, runsBefore, ballBefore);
}

void BM_ServeTick(benchmark::State& state) { runTicks(state, TrainingKind::Serve); }
BENCHMARK(BM_ServeTick)->Unit(benchmark::kMicrosecond);
void BM_ServeFrame(benchmark::State& state) { runFrames(state, TrainingKind::Serve); }
BENCHMARK(BM_ServeFrame)->Unit(benchmark::kMicrosecond);
void BM_ServeFrameGl(benchmark::State& state) { runGlFrames(state, TrainingKind::Serve); }
BENCHMARK(BM_ServeFrameGl)->Unit(benchmark::kMicrosecond);

void BM_ReceiveTick(benchmark::State& state) { runTicks(state, TrainingKind::Receive); }
BENCHMARK(BM_ReceiveTick)->Unit(benchmark::kMicrosecond);
void BM_ReceiveFrame(benchmark::State& state) { runFrames(state, TrainingKind::Receive); }
BENCHMARK(BM_ReceiveFrame)->Unit(benchmark::kMicrosecond);
void BM_ReceiveFrameGl(benchmark::State& state) { runGlFrames(state, TrainingKind::Receive); }
BENCHMARK(BM_ReceiveFrameGl)->Unit(benchmark::kMicrosecond);

void BM_RallyTick(benchmark::State& state) { runTicks(state, TrainingKind::Rally); }
BENCHMARK(BM_RallyTick)->Unit(benchmark::kMicrosecond);
void BM_RallyFrame(benchmark::State& state) { runFrames(state, TrainingKind::Rally); }
BENCHMARK(BM_RallyFrame)->Unit(benchmark::kMicrosecond);
void BM_RallyFrameGl(benchmark::State& state) { runGlFrames(state, TrainingKind::Rally); }
BENCHMARK(BM_RallyFrameGl)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Without a display the GL frames are skipped; the others need none.
    DisplayOptions options;
    options.headless = true;
    if (!Display::open(options))
        std::fprintf(stderr, "bench_TrainingBench: no headless display: %s\n", Display::lastOpenError());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    environment().close();
    Display::close();
    return 0;
}

// Each loader of the asset set run in full on the sample data the build makes: the time of
// the whole run and of its slowest step (each step is one logic step behind the loading
// picture, so the slowest is the longest frame the player sees while loading), and the engine
// heap in use after it and at its peak.
// Run: build/default/bench/bench_AssetBench (RALLUX_SAMPLE_DATA=folder picks other data).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>

#include "game/audio/SoundManager.h"
#include "game/state/AssetSet.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/FileSystem.h"
#include "platform/RandomState.h"
#include "testing/NullDevice3D.h"

namespace {

// The sample data mounted as the program mounts it, a null device and a started sound
// manager, once for the whole program.
struct Environment {
    NullDevice3D device;
    RandomState random;
    SoundManager sound;
    bool ready = false;

    Environment() {
        const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
        FileSystem::setDataFolder(folder != nullptr ? folder : RALLUX_SAMPLE_DATA_DIR);
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        AudioOutput::useNull();
        AudioMixer::setFormat(nullptr, AudioMixer::kDefaultChannels, 0);
        Device3D::setCurrent(&device);
        RandomState::seed(random, 1);
        ready = FileSystem::mountArchive("data_320.cfl") && FileSystem::mountArchive("orloscreens.cfl") &&
                sound.init(nullptr, random);
    }
};

Environment& environment() {
    static Environment s_environment;
    return s_environment;
}

struct LoaderRun {
    const char* name;
    std::function<bool(AssetSet&)> load;
};

const LoaderRun kRuns[] = {
    {"title", [](AssetSet& a) { return a.loadCommon(); }},
    {"main menu", [](AssetSet& a) { return a.loadMainMenu(); }},
    {"character select", [](AssetSet& a) { return a.loadCharacterSelect(); }},
    {"versus", [](AssetSet& a) { return a.loadVersus(0, 1); }},
    {"match at canada", [](AssetSet& a) { return a.loadMatch(2); }},
    {"ranking", [](AssetSet& a) { return a.loadRanking(); }},
    {"serve training", [](AssetSet& a) { return a.loadServeTraining(); }},
    {"receive training", [](AssetSet& a) { return a.loadReceiveTraining(); }},
    {"rally training", [](AssetSet& a) { return a.loadRallyTraining(); }},
};

// One full run of loader kRuns[range(0)] per iteration on a fresh asset set that has been
// through start-up (and, for the later loaders, the title's loader, whose loading scene every
// step draws). Manual time: only the loader's own calls count.
void BM_Loader(benchmark::State& state) {
    Environment& env = environment();
    if (!env.ready) {
        state.SkipWithError("no sample data: build the sampledata target");
        return;
    }
    const LoaderRun& run = kRuns[state.range(0)];
    state.SetLabel(run.name);
    double slowestStepMs = 0;
    std::int64_t steps = 0;
    std::size_t heapAfterBytes = 0;
    std::size_t peakBytes = 0;
    for (auto _ : state) {
        EngineHeap::resetPeak();
        env.sound.unloadEffects();
        env.sound.unloadVoices();
        AssetSet* assets = heapNew<AssetSet>();
        if (assets == nullptr) {
            state.SkipWithError("no heap for the asset set");
            return;
        }
        assets->init(&env.sound);
        if (state.range(0) != 0)
            while (!assets->loadCommon()) {
            }
        double totalS = 0;
        steps = 0;
        for (bool done = false; !done;) {
            const auto start = std::chrono::steady_clock::now();
            done = run.load(*assets);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            totalS += took.count();
            slowestStepMs = std::max(slowestStepMs, took.count() * 1000.0);
            if (!done) ++steps;
        }
        state.SetIterationTime(totalS);
        heapAfterBytes = EngineHeap::currentBytes();
        peakBytes = EngineHeap::peakBytes();
        heapDelete(assets);
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["slowest_step_ms"] = slowestStepMs;
    state.counters["heap_in_use_kib"] = static_cast<double>(heapAfterBytes) / 1024.0;
    // From the asset set's construction on: for the title, the heap the title starts with.
    state.counters["peak_heap_kib"] = static_cast<double>(peakBytes) / 1024.0;
}
BENCHMARK(BM_Loader)->DenseRange(0, static_cast<int>(std::size(kRuns)) - 1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

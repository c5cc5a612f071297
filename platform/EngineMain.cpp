/*
 * Takes the application through one whole run, with each stage depending on the one before it. The
 * preferences set the budget that the probe and the application's own allocations then count
 * against. A failure before init returns early with status 1, while a quit during init skips the
 * loop but still reaches deinit and deletion.
 */
#include "platform/EngineMain.h"

#include <cstdio>

#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"

namespace {

std::size_t heapBudgetOf(const AppPrefs& prefs) {
    if (prefs.heapSizes == nullptr) return SIZE_MAX;   // no list: no limit
    std::size_t total = 0;
    // The list ends with 0; a list of more than a few heaps is not a real one.
    for (int i = 0; i < 16 && prefs.heapSizes[i] != 0; ++i) total += prefs.heapSizes[i];
    // Sizes 1000 and 500 with 200 to stay free give 1300. A result of 0, also given by an empty
    // list, makes every allocation fail.
    return total > prefs.minFreeMemory ? total - prefs.minFreeMemory : 0;
}

void reportInitFailure(const char* text) {
    std::fprintf(stderr, "Init error: %s\n", text);
}

}  // namespace

EngineResult runEngine(const EngineRun& run) {
    EngineResult result;
    AppPrefs prefs{};
    if (run.fillPrefs != nullptr) run.fillPrefs(prefs);
    EngineHeap::setBudget(heapBudgetOf(prefs));

    if (prefs.testAllocationSize > 0) {
        void* probe = EngineHeap::allocate(prefs.testAllocationSize);
        if (probe == nullptr) {
            reportInitFailure(prefs.outOfMemoryText != nullptr ? prefs.outOfMemoryText : "Out of memory.");
            result.exitStatus = 1;
            return result;
        }
        // The probe's bytes stay in the peak count after release.
        EngineHeap::release(probe);
    }

    if (run.createApp == nullptr || !run.createApp() || AppBase::instance() == nullptr) {
        reportInitFailure("Application failed to initialize.");
        result.exitStatus = 1;
        result.peakHeapBytes = EngineHeap::peakBytes();
        return result;
    }

    AppBase* app = AppBase::instance();
    app->init();
    // The application gives up in its init only when it cannot run at all.
    result.quitInInit = EngineCore::quitRequested();
    if (result.quitInInit) result.exitStatus = 1;
    std::uint32_t frame = 0;
    // A quit raised in beforeFrame still lets that frame run, as the flag is tested only here.
    while (!EngineCore::quitRequested() && (run.frameLimit == 0 || frame < run.frameLimit)) {
        if (run.beforeFrame != nullptr) run.beforeFrame(frame, run.context);
        EngineCore::runFrame();
        ++frame;
    }
    app->deinit();
    heapDelete(app);

    result.frames = frame;
    result.peakHeapBytes = EngineHeap::peakBytes();
    return result;
}

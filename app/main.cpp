// The rallux program: the command line, the data and save folders, the clock and the
// backends, then the engine's run of the game.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"
#include "game/app/GameApp.h"
#include "platform/AudioOutput.h"
#include "platform/Display.h"
#include "platform/EngineCore.h"
#include "platform/EngineMain.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace {

constexpr int kUsageError = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "rallux: %s (see rallux --help)\n", message.c_str());
    return kUsageError;
}

struct Run {
    std::vector<ScriptAction> script;
    std::size_t nextAction = 0;
};

// Delivers the script's actions of this frame to the engine's queues.
void beforeFrame(std::uint32_t frame, void* context) {
    Display::pumpEvents();
    Run& run = *static_cast<Run*>(context);
    while (run.nextAction < run.script.size() && run.script[run.nextAction].frame <= frame) {
        const ScriptAction& a = run.script[run.nextAction++];
        if (a.isKey)
            EngineCore::postKey(a.key, a.down);
        else
            EngineCore::postEvent(a.eventType, 0, a.values.empty() ? nullptr : a.values.data(),
                                  static_cast<int>(a.values.size()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return usageError(error);
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }

    const std::string dataDir = options.dataDir.empty() ? RALLUX_DEFAULT_DATA_DIR : options.dataDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec))
        return usageError("data folder '" + dataDir + "' not found" +
                          (options.dataDir.empty() ? "; build the sample data first" : ""));

    Run run;
    if (!options.scriptFile.empty() && !loadScript(options.scriptFile, run.script, error)) return usageError(error);

    // A save folder that cannot be made is no reason to stop: the game reports its unusable
    // save storage itself and plays on.
    const std::string saveDir = options.saveDir.empty() ? defaultSaveDir() : options.saveDir;
    std::filesystem::create_directories(saveDir, ec);

    FileSystem::setDataFolder(dataDir);
    FileSystem::setSaveFolder(saveDir);
    Platform::reset();
    options.headless ? AudioOutput::useNull() : AudioOutput::useDevice();
    if (options.headless)
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, options.msPerFrame);
    else
        EngineCore::setClockMode(EngineCore::ClockMode::Real, 0);

    DisplayOptions display;
    display.headless = options.headless;
    display.scale = options.scale;
    display.fullscreen = options.fullscreen;
    // Without a picture the game's start-up reports the missing GL device itself.
    if (!Display::open(display)) std::fprintf(stderr, "rallux: no OpenGL ES 1.1 display could be opened\n");
    for (const Screenshot& shot : options.screenshots) Display::addScreenshot(shot.frame, shot.file.c_str());

    EngineRun engineRun;
    engineRun.fillPrefs = fillAppPrefs;
    engineRun.createApp = createApplication;
    engineRun.frameLimit = options.frames;
    engineRun.beforeFrame = beforeFrame;
    engineRun.context = &run;
    const EngineResult result = runEngine(engineRun);

    if (options.stats) {
        std::printf("frames: %u\n", result.frames);
        std::printf("logic steps: %llu\n", static_cast<unsigned long long>(GameApp::logicStepsRun()));
        std::printf("peak heap: %llu bytes\n", static_cast<unsigned long long>(result.peakHeapBytes));
    }
    Display::close();
    EngineCore::reset();
    if (Display::screenshotFailures() > 0) {
        std::fprintf(stderr, "rallux: %u screenshot(s) could not be written\n", Display::screenshotFailures());
        if (result.exitStatus == 0) return 1;
    }
    return result.exitStatus;
}

// The rallux program: the command line, the data and save folders, the clock and the
// backends, then the engine's run of the game.
#include "app/Program.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/AudioOut.h"
#include "app/Options.h"
#include "app/Script.h"
#include "game/app/GameApp.h"
#include "platform/AudioOutput.h"
#include "platform/Display.h"
#include "platform/EngineCore.h"
#include "platform/EngineMain.h"
#include "platform/FileStream.h"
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
    ProgramHook hook;
};

// Delivers the script's actions of this frame to the engine's queues.
void beforeFrame(std::uint32_t frame, void* context) {
    Display::pumpEvents();
    Run& run = *static_cast<Run*>(context);
    while (run.nextAction < run.script.size() && run.script[run.nextAction].frame <= frame) {
        const ScriptAction& a = run.script[run.nextAction++];
        switch (a.kind) {
        case ScriptAction::Kind::Key:
            EngineCore::postKey(a.key, a.down);
            break;
        case ScriptAction::Kind::Event:
            EngineCore::postEvent(a.eventType, 0, a.values.empty() ? nullptr : a.values.data(),
                                  static_cast<int>(a.values.size()));
            break;
        case ScriptAction::Kind::Suspend:
            EngineCore::sleepBeforeNextFrame(a.suspendMs);
            break;
        }
    }
    if (run.hook.beforeFrame != nullptr) run.hook.beforeFrame(frame, run.hook.context);
}

// Names why the game gave up in its init: the only reason it does is a start-up picture it
// could not load (missing ones are found before the game starts).
std::string startUpFailure(const std::string& dataDir) {
    std::string names;
    for (const char* name : kStartUpPictures) names += std::string(names.empty() ? "" : " or ") + name;
    return "the data folder " + dataDir + " has a " + names + " that cannot be loaded";
}

}  // namespace

int runRallux(int argc, const char* const* argv, const ProgramHook& hook) {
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
        return usageError("data folder '" + dataDir + "' " +
                          (std::filesystem::exists(dataDir, ec) ? "is not a folder" : "not found") +
                          (options.dataDir.empty() ? "; build the sample data first" : ""));

    Run run;
    run.hook = hook;
    if (!options.scriptFile.empty() && !loadScript(options.scriptFile, run.script, error)) return usageError(error);

    // The picture comes before anything is written: a run that cannot show itself leaves no trace.
    DisplayOptions display;
    display.headless = options.headless;
    display.scale = options.scale;
    display.fullscreen = options.fullscreen;
    if (!Display::open(display)) {
        if (Display::lastOpenFailure() == Display::OpenFailure::NoDisplay) {
            std::fputs("rallux: no display found; use --headless\n", stderr);
            return kUsageError;
        }
        std::fprintf(stderr, "rallux: the picture cannot be opened: %s\n", Display::lastOpenError());
        return 1;
    }
    for (const Screenshot& shot : options.screenshots) Display::addScreenshot(shot.frame, shot.file.c_str());

    // What start-up cannot do without is looked for before the game runs, so that a wrong data
    // folder leaves no save file behind.
    FileSystem::setDataFolder(dataDir);
    FileSystem::mountArchive("data_320.cfl");
    for (const char* name : kStartUpPictures) {
        if (FileStream::sizeOf(name) >= 0) continue;
        std::fprintf(stderr, "rallux: the data folder %s has no %s\n", dataDir.c_str(), name);
        FileSystem::unmountAll();
        Display::close();
        return 1;
    }
    FileSystem::unmountAll();

    // A save folder that cannot be made is no reason to stop: the game reports its unusable
    // save storage itself and plays on.
    const std::string saveDir = options.saveDir.empty() ? defaultSaveDir() : options.saveDir;
    std::filesystem::create_directories(saveDir, ec);

    FileSystem::setSaveFolder(saveDir);
    Platform::reset();
    if (options.headless) {
        AudioOutput::useNull();
        if (!options.audioOutPrefix.empty()) AudioOutput::startRecording(kAudioOutLimitSeconds);
    } else if (!AudioOutput::useDevice()) {
        std::fputs("rallux: sound is off: no audio device\n", stderr);
    }
    // A window on the virtual clock draws what a headless run of the same frames draws, however
    // fast the machine shows them.
    if (options.virtualClock)
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, options.msPerFrame);
    else
        EngineCore::setClockMode(EngineCore::ClockMode::Real, 0);

    EngineRun engineRun;
    engineRun.fillPrefs = fillAppPrefs;
    engineRun.createApp = createApplication;
    engineRun.frameLimit = options.frames;
    engineRun.beforeFrame = beforeFrame;
    engineRun.context = &run;
    const EngineResult result = runEngine(engineRun);
    // Asked while the data is still mounted: the pictures may live in an archive.
    if (result.quitInInit) std::fprintf(stderr, "rallux: %s\n", startUpFailure(dataDir).c_str());

    // Frame k is heard from its tick for one step, so the run lasts frames x steps.
    bool soundWritten = true;
    if (!options.audioOutPrefix.empty()) {
        AudioOutput::stopRecording(std::uint64_t{result.frames} * options.msPerFrame);
        if (AudioOutput::recordingCut())
            std::fprintf(stderr, "rallux: the sound files hold only the first %u minutes of the run\n",
                         kAudioOutLimitSeconds / 60);
        soundWritten = writeAudioOut(options.audioOutPrefix, error);
        if (!soundWritten) std::fprintf(stderr, "rallux: %s\n", error.c_str());
    }

    if (options.stats) {
        std::printf("frames: %u\n", result.frames);
        std::printf("logic steps: %llu\n", static_cast<unsigned long long>(GameApp::logicStepsRun()));
        std::printf("peak heap: %llu bytes\n", static_cast<unsigned long long>(result.peakHeapBytes));
    }
    Display::close();
    EngineCore::reset();
    if (Display::screenshotFailures() > 0) {
        for (std::uint32_t i = 0; const char* file = Display::failedScreenshot(i); ++i)
            std::fprintf(stderr, "rallux: the screenshot %s could not be written\n", file);
        if (result.exitStatus == 0) return 1;
    }
    if (!soundWritten && result.exitStatus == 0) return 1;
    return result.exitStatus;
}

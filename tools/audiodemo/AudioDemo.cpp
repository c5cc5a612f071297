/*
 * Writes two generated tones to disk and plays them back through the game's sound classes, one as
 * a WAV sample and one as MP3 music. The engine, mixer and output are set up before either player
 * exists, then a frame loop updates both until they end or the time limit passes. The report is
 * filled along the way, and the shared audio and engine state is reset once both players are gone.
 */
#include "tools/audiodemo/AudioDemo.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

#include "framework/audio/SoundBank.h"
#include "game/audio/Mp3Player.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/DeviceFiles.h"
#include "platform/EngineCore.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "testing/Mp3Encoder.h"
#include "testing/WavWriter.h"

namespace {

constexpr std::int32_t kRate = 22050;
constexpr std::uint32_t kFrameMs = 20;
constexpr std::uint32_t kLimitMs = 10000;

// Gives rate * ms / 1000 mono samples: 300 ms at 22050 Hz makes 6615. The peak of 8000 is about a
// quarter of the 16-bit range, so the cast cannot overflow.
std::vector<std::int16_t> tone(std::uint32_t ms, double hz) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(kRate) * ms / 1000);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(8000.0 * std::sin(static_cast<double>(i) * 2.0 * 3.14159265358979 * hz / kRate));
    return pcm;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

bool writeDemoFiles(const std::string& folder) {
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, opening the files in it
    // fails and writeFile returns false.
    std::filesystem::create_directories(folder, ec);   // a missing folder is made
    std::vector<unsigned char> mp3;
    if (!encodeMp3(tone(kDemoMp3Ms, 330.0), 1, kRate, 64, mp3)) return false;
    return writeFile(folder + "/demo.wav", wavBytes16(tone(kDemoWavMs, 660.0), 1, kRate)) &&
           writeFile(folder + "/demo.mp3", std::string(mp3.begin(), mp3.end()));
}

}  // namespace

bool runAudioDemo(const std::string& folder, bool useDevice, AudioDemoReport& report) {
    report = AudioDemoReport{};
    if (!writeDemoFiles(folder)) return false;
    FileSystem::setDataFolder(folder);
    EngineCore::reset();
    // Without a device the demo plays to the null output all the same.
    if (!useDevice || !AudioOutput::useDevice()) AudioOutput::useNull();
    AudioOutput::setCapture(!useDevice);
    AudioMixer::reset();
    Platform::setWaveVolume(0xFFFF);
    EngineCore::setClockMode(useDevice ? EngineCore::ClockMode::Real : EngineCore::ClockMode::Virtual, kFrameMs);
    EngineCore::runFrame();   // the clock starts here

    bool ok = false;
    {
        SoundBank bank;
        Mp3Player music;
        const std::uint32_t startMs = EngineCore::tickMs();
        report.wavStarted = bank.init(16, nullptr) && bank.loadSample("demo", "demo.wav") == 0 &&
                            bank.play("demo", Fixed::fromInt(1), false);
        report.mp3Started = music.open("demo.mp3", 32768) && music.start() && music.setVolume(0xFFFF);
        // A sound that did not start counts as done, so the loop does not wait for it until the
        // limit. The result is still false, because ok also asks for both starts.
        bool wavDone = !report.wavStarted;
        bool mp3Done = !report.mp3Started;
        while ((!wavDone || !mp3Done) && EngineCore::tickMs() - startMs < kLimitMs) {
            bank.update();
            music.tick();
            // Asked once a frame after the updates, so the measured times are accurate to a frame,
            // not to a sample.
            if (!wavDone && bank.playingCount() == 0) {
                wavDone = true;
                report.wavMs = EngineCore::tickMs() - startMs;
            }
            if (!mp3Done && !music.isOpen()) {
                mp3Done = true;
                report.mp3Ms = EngineCore::tickMs() - startMs;
            }
            EngineCore::runFrame();
            if (useDevice) std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs / 2));
        }
        ok = report.wavStarted && report.mp3Started && wavDone && mp3Done;
        // Read while capture is still on, before the teardown.
        report.mixerSamplesHeard = AudioOutput::capturedMixer().size();
        report.musicSamplesHeard = AudioOutput::capturedMusic().size();
        bank.shutdown();
        music.close();
    }
    AudioOutput::setCapture(false);
    AudioMixer::reset();
    Platform::closeAllHandles();
    EngineCore::reset();
    return ok;
}

// The audio demo headless, in-process: the smoke test of a WAV through a sound bank and an
// MP3 through the music player on the null output.
#include "tools/audiodemo/AudioDemo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/EngineTest.h"
#include "testing/TempFolder.h"

namespace {

using AudioDemoTest = EngineTest;

TEST_F(AudioDemoTest, AWavAndAnMp3PlayHeadlessToTheirEnd) {
    AudioDemoReport report;
    ASSERT_TRUE(runAudioDemo(m_data.path(), false, report));
    EXPECT_TRUE(report.wavStarted);
    EXPECT_TRUE(report.mp3Started);
    // Both end within a few 20 ms frames of their length on the virtual clock.
    EXPECT_GE(report.wavMs, kDemoWavMs);
    EXPECT_LE(report.wavMs, kDemoWavMs + 40);
    EXPECT_GE(report.mp3Ms, kDemoMp3Ms);
    EXPECT_LE(report.mp3Ms, kDemoMp3Ms + 120);
    EXPECT_GE(report.mixerSamplesHeard, kDemoWavMs * 22050 / 1000) << "the WAV went to the mixer's output";
    EXPECT_GE(report.musicSamplesHeard, 2 * kDemoMp3Ms * 22050 / 1000) << "the music went to its own, in stereo";
}

TEST_F(AudioDemoTest, AFolderNotThereYetIsMade) {
    TempFolder folder;
    const std::string sounds = folder.file("not/made/yet");
    AudioDemoReport report;
    EXPECT_TRUE(runAudioDemo(sounds, false, report));
    EXPECT_TRUE(std::filesystem::exists(sounds + "/demo.mp3"));
}

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testing/ScopedDataFolder.h"

// The base fixture of every suite that runs engine or framework code: each test starts from
// the state of a fresh process, in a fresh temporary data folder (m_data) with a fresh save
// folder made beside it, and whatever the test leaves behind is cleared when it ends; the
// data and save folders set before the test then come back. Derived fixtures call
// EngineTest::SetUp first; the reset itself runs before any member of a derived fixture is
// made and again after the last is gone, so neither sees another test's leftovers.
//
// The process-wide state of platform/ and framework/, and what happens to it:
//   EngineCore       listeners, system pages, queued keys and events, the quit request, the
//                    system-key and card-notice switches, the clock, the present and frame-end
//                    hooks, the frame count: EngineCore::reset, which also resets the system
//                    overlays (shown overlay, captured keys, default font and picture) and
//                    unmounts every archive
//   FileSystem       data and save folders: set to the test's own, restored afterwards
//   WriteFaults      the write-fault hook and its count of writes: WriteFaults::clear
//   Platform         registry, named events, wave volume: Platform::reset, once the test's
//                    save folder is set, so the registry is the empty one of that folder
//   DeviceFiles      open devices and events (the MP3 decoder device among them) and the
//                    control tap: closeAllHandles, no tap
//   AudioMixer       channels, format, suspension: AudioMixer::reset
//   AudioOutput      device or null output, captured audio, a run's recording: the null
//                    output, no capture, no recording
//   EngineSetup      the modules switched on and the font cache sizes: EngineSetup::reset (the
//                    display's probes stay; they answer from whether a display is open)
//   EngineHeap       budget and peak: no budget, peak from the current use (bytes in use
//                    belong to live blocks and are never reset)
//   Display          an open window and its device, screenshot requests: closed, cleared
//   Device3D         the current device: none
//   Graphics2D       the current layer, the default layer's begin/end bracket and its quad
//                    buffers: the default layer, its bracket closed without touching a
//                    device, its buffers freed (so the heap holds only live objects)
//   FrameLimiter     the first-call flag: set again
//   RenderPresets    the colour key and its switch: 0 and off
//   Draw2D           the 2D-mode flag and the shared 2D projection: left without a device,
//                    the projection built again
//   ParticleEmitter  what beginDraw kept for endDraw: forgotten
// Kept, because they change no result: FreeType's library (Font), the C locale of the number
// formatting (StringUtil), the GL library (Display), DebugDraw's line buffer, the particles'
// default texture art (constant), and the count of logic steps of GameApp (a process total).
// AppBase::instance follows the life of the application object itself.
class EngineTest : public ::testing::Test {
public:
    // Puts every state listed above back to that of a fresh process, without calling into
    // any object a test may have left behind.
    static void resetEngineState();

protected:
    EngineTest();
    ~EngineTest() override;

    // Fails the test when the temporary folders could not be made.
    void SetUp() override;

    // The save folder (FileSystem::saveFolder): "save" beside the data folder.
    const std::string& savePath() const { return m_savePath; }

    ScopedDataFolder m_data{ScopedDataFolder::Save::Beside};

private:
    std::string m_savePath;
};

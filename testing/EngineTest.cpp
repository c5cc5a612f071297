/*
 * Puts the engine's process-wide state back to its starting values before and after each test. The
 * constructor makes the save folder and then resets; the destructor resets again while m_data
 * still exists, because members are destroyed after the destructor's body. A folder that could not
 * be made is only remembered as an empty m_savePath, which SetUp turns into a test failure.
 */
#include "testing/EngineTest.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "framework/core/FrameLimiter.h"
#include "framework/core/RenderPresets.h"
#include "framework/particles/ParticleEmitter.h"
#include "framework/sprite2d/Draw2D.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/Device3D.h"
#include "platform/DeviceFiles.h"
#include "platform/Display.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/EngineSetup.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/Graphics2D.h"
#include "platform/Platform.h"

void EngineTest::resetEngineState() {
    // The display first: closing it drops its device and hooks.
    Display::close();
    Display::clearScreenshots();
    Device3D::setCurrent(nullptr);
    // Null selects the default layer again, so the loop below closes that layer's brackets,
    // however deeply they are nested.
    Graphics2D::setCurrent(nullptr);
    // With no device current, ending an open bracket puts nothing back into a device that
    // may be gone.
    Graphics2D* layer = Graphics2D::current();
    while (layer->isDrawing()) layer->end();
    Graphics2D::releaseDefaultLayerMemory();
    end2D();
    rebuild2DProjection();
    ParticleEmitter::forgetKeptDrawStates();

    FrameLimiter::resetFirstCallForTesting();
    setColorKey(0);
    setColorKeyEnabled(0);

    EngineCore::reset();
    EngineSetup::reset();
    AudioMixer::reset();
    AudioOutput::useNull();
    AudioOutput::setCapture(false);
    AudioOutput::clearRecording();
    Platform::setDeviceControlTap(nullptr);
    Platform::closeAllHandles();
    Platform::reset();
    WriteFaults::clear();
    EngineHeap::setBudget(SIZE_MAX);
    // This comes last because the peak restarts from the bytes in use, and the calls above free
    // memory first.
    EngineHeap::resetPeak();
}

EngineTest::EngineTest() {
    if (!m_data.path().empty()) {
        m_savePath = FileSystem::saveFolder();
        std::error_code ec;
        std::filesystem::create_directories(m_savePath, ec);
        if (ec) m_savePath.clear();
    }
    resetEngineState();
}

EngineTest::~EngineTest() { resetEngineState(); }

void EngineTest::SetUp() {
    ASSERT_FALSE(m_data.path().empty()) << "no temporary data folder";
    ASSERT_FALSE(m_savePath.empty()) << "no temporary save folder";
}

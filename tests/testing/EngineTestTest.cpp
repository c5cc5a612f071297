// The engine fixture itself: a test made inside a test starts from the state of a fresh
// process whatever the test around it left, and leaves nothing behind when it goes.
#include "testing/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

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
#include "platform/Mp3Device.h"
#include "platform/Platform.h"
#include "platform/Sprite2D.h"
#include "platform/Surface.h"
#include "testing/RecordingDevice3D.h"
#include "testing/RecordingGraphics2D.h"

namespace {

// A test of the fixture, run by hand inside the real one.
class InnerTest final : public EngineTest {
public:
    void TestBody() override {}
    const ScopedDataFolder& data() const { return m_data; }
    using EngineTest::savePath;
};

struct Listener final : FrameRenderer, InputListener {
    void render() override { ++frames; }
    void controlDown(const KeyRecord&) override { ++keys; }
    int frames = 0;
    int keys = 0;
};

// Counts the requests it sees; unlike the recording tap it stays installed when it goes.
struct CountingTap final : Platform::DeviceControlTap {
    bool allow(Platform::Handle, std::uint32_t) override {
        ++requests;
        return true;
    }
    void answered(Platform::Handle, std::uint32_t, const void*, std::uint32_t, const void*, std::uint32_t,
                  bool) override {}
    int requests = 0;
};

struct Page final : LevelIndicator {
    bool load() override { return true; }
    void draw(std::int32_t, std::int32_t) override {}
};

// What a careless test leaves: something changed in every process-wide state the fixture
// knows, by the objects in here (which outlive the inner test).
struct Leftovers {
    Listener listener;
    Page page;
    CountingTap tap;
    RecordingDevice3D device;
    RecordingDevice3D particleDevice;
    RecordingGraphics2D* layer = nullptr;   // made last: it installs itself as the 2D layer
    Platform::Handle event = Platform::kNoHandle;
    std::size_t heapBefore = EngineHeap::currentBytes();   // what live objects held before

    Leftovers() = default;
    Leftovers(const Leftovers&) = delete;
    Leftovers& operator=(const Leftovers&) = delete;
    ~Leftovers() { delete layer; }

    void leave() {
        DisplayOptions options;
        options.headless = true;
        if (Display::open(options)) {
            Display::addScreenshot(EngineCore::framesRun(), "/nonexistent/folder/shot.png");
            EngineCore::runFrame();   // the screenshot fails
        }
        EXPECT_EQ(Display::screenshotFailures(), 1u) << "the offscreen display did not open";

        EngineCore::addRenderer(&listener, 0);
        EngineCore::addInputListener(&listener, 0);
        EngineCore::setVolumeIndicator(&page);
        EngineCore::postKey(KeyRecord{0, kControlReturn}, true);
        EngineCore::requestQuit();
        EngineCore::enableSystemKeys(1);
        EngineCore::enableCardNotice(1);
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 50);
        EngineCore::setTickMs(12345);

        FrameLimiter limiter;
        limiter.isWaiting();   // takes the process's first call
        setColorKey(255);
        setColorKeyEnabled(1);

        Device3D::setCurrent(&device);
        Graphics2D::current()->begin();   // the default layer, never ended
        // The default layer grows its quad buffers on the heap for this draw.
        Sprite2D* sprite = Graphics2D::current()->createSprite(Surface::create(4, 4, kPixelFormatArgb8888), 0x5008);
        if (sprite != nullptr) sprite->drawAt(Fixed::fromInt(10), Fixed::fromInt(10));
        heapDelete(sprite);
        begin2D();                        // never ended either
        ParticleEmitter::beginDraw(&particleDevice);
        layer = new RecordingGraphics2D;

        AudioMixer::setFormat(nullptr, 4, 1);
        AudioOutput::useDevice();
        AudioOutput::setCapture(true);
        Platform::setWaveVolume(0x1234);
        Platform::setNamedEvent("left");
        const std::uint32_t key = Platform::openKey("ControlPanel\\Backlight");
        Platform::writeValue(key, "OnLevel", 1);
        Platform::closeKey(key);
        event = Platform::createEvent(true, false);
        Platform::openDeviceFile("MAS1:", Platform::kAccessRead | Platform::kAccessWrite, Platform::kShareNone);
        Platform::setDeviceControlTap(&tap);
        EngineSetup::useDefaultModules();
        EngineHeap::release(EngineHeap::allocate(1 << 20));   // a peak above the current use
        EngineHeap::setBudget(EngineHeap::currentBytes());
        // Last: with the faults on, the registry write above would have failed.
        WriteFaults::set({.failingWrite = 1, .failFlush = true, .failSync = true, .failClose = true,
                          .failReplace = true});
        WriteFaults::countWrite();
    }
};

// Every state the fixture resets is as a fresh process has it; what the leftovers still hold
// is not reached.
void expectFresh(Leftovers& left) {
    EXPECT_FALSE(EngineCore::quitRequested());
    EXPECT_FALSE(EngineCore::systemKeysEnabled());
    EXPECT_FALSE(EngineCore::cardNoticeEnabled());
    EXPECT_EQ(EngineCore::volumeIndicator(), nullptr);
    EXPECT_EQ(EngineCore::tickMs(), 0u);
    EXPECT_FALSE(Display::isOpen());
    EXPECT_EQ(Display::screenshotFailures(), 0u);

    FrameLimiter limiter;
    EXPECT_FALSE(limiter.isWaiting()) << "the first call of the process runs a step";
    EXPECT_EQ(getColorKey(), 0u);
    EXPECT_EQ(getColorKeyEnabled(), 0u);

    EXPECT_EQ(Device3D::current(), nullptr);
    EXPECT_NE(Graphics2D::current(), left.layer) << "the default layer again";
    EXPECT_FALSE(Graphics2D::current()->isDrawing());
    EXPECT_FALSE(isInside2D());
    left.particleDevice.clearEvents();
    ParticleEmitter::endDraw(&left.particleDevice);
    EXPECT_TRUE(left.particleDevice.events.empty()) << "nothing kept to put back";

    EXPECT_EQ(AudioMixer::channelCount(), AudioMixer::kDefaultChannels);
    EXPECT_EQ(AudioMixer::mode(), 0);
    EXPECT_FALSE(AudioOutput::usesDevice());
    EXPECT_EQ(Platform::waveVolume(), 0xffffu);
    EXPECT_EQ(Platform::namedEventCount("left"), 0u);
    EXPECT_EQ(Platform::backlightLevel(), 3u) << "a fresh save folder has no registry";
    EXPECT_FALSE(Platform::isEvent(left.event));
    EXPECT_FALSE(EngineSetup::isEnabled(EngineSetup::Module::DefaultModules));
    EXPECT_EQ(EngineHeap::budget(), SIZE_MAX);
    EXPECT_EQ(EngineHeap::peakBytes(), EngineHeap::currentBytes());
    EXPECT_EQ(EngineHeap::currentBytes(), left.heapBefore) << "the heap holds only live objects";
    EXPECT_EQ(WriteFaults::writesCounted(), 0);
    EXPECT_FALSE(WriteFaults::flushFails() || WriteFaults::syncFails() || WriteFaults::closeFails() ||
                 WriteFaults::replaceFails());
    EXPECT_FALSE(WriteFaults::countWrite()) << "no write is to fail";

    const Platform::Handle decoder =
        Platform::openDeviceFile("MAS1:", Platform::kAccessRead | Platform::kAccessWrite, Platform::kShareNone);
    EXPECT_NE(decoder, Platform::kNoHandle) << "the decoder device was left open";
    std::uint32_t state = 0;
    Platform::deviceIoControl(decoder, Mp3Device::kQueryState, nullptr, 0, &state, sizeof state, nullptr);
    EXPECT_EQ(left.tap.requests, 0) << "no tap sees the requests";
    Platform::closeHandle(decoder);

    // Nothing queued or listening: frames reach no one, and the mixer's output is not captured.
    EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 100);
    EXPECT_TRUE(AudioMixer::setFormat(nullptr, 16, 0));
    EngineCore::runFrame();
    EngineCore::runFrame();
    EXPECT_EQ(left.listener.frames, 0);
    EXPECT_EQ(left.listener.keys, 0);
    EXPECT_TRUE(AudioOutput::capturedMixer().empty());
}

TEST(EngineTestTest, ATestStartsFromAFreshProcessWhateverTheOneBeforeLeft) {
    Leftovers left;
    left.leave();
    InnerTest inner;
    ASSERT_FALSE(inner.data().path().empty());
    EXPECT_EQ(FileSystem::dataFolder(), inner.data().path());
    EXPECT_EQ(FileSystem::saveFolder(), inner.savePath());
    EXPECT_TRUE(std::filesystem::is_directory(inner.savePath())) << "made, as the program makes it";
    expectFresh(left);
}

TEST(EngineTestTest, ATestLeavesNothingAndPutsTheFoldersBack) {
    const std::string dataBefore = FileSystem::dataFolder();
    const std::string saveBefore = FileSystem::saveFolder();
    Leftovers left;
    std::string root;
    {
        InnerTest inner;
        root = inner.data().root().path();
        ASSERT_FALSE(root.empty());
        left.leave();
    }
    EXPECT_EQ(FileSystem::dataFolder(), dataBefore);
    EXPECT_EQ(FileSystem::saveFolder(), saveBefore);
    EXPECT_FALSE(std::filesystem::exists(root)) << "the temporary folders are removed";
    expectFresh(left);
}

}  // namespace

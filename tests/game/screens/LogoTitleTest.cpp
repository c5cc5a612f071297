// The logo and title screens on a set clock, over small scenes written in code: the three logo
// phases and what ends each, the jingle, the title's music, keys and sound.
#include "game/screens/LogoScreen.h"
#include "game/screens/TitleScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/sprite2d/SpriteLayer.h"
#include "game/state/GameState.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/Platform.h"
#include "testing/EngineTest.h"
#include "testing/ImageWriter.h"
#include "testing/Mp3Encoder.h"
#include "testing/RecordingDevice3D.h"
#include "testing/ScopedDataFolder.h"
#include "testing/SpriteSceneWriter.h"
#include "testing/WavWriter.h"

namespace {

using Kind = RecordingDevice3D::Kind;

constexpr std::uint32_t kStepMs = 33;
// Where each scene's one sprite stands, so a picture tells which scene it is.
constexpr int kDeviceLogoX = 11;
constexpr int kWarningX = 22;
constexpr int kLogoX = 33;
constexpr int kTitleX = 44;

std::string mp3Bytes() {
    std::vector<std::int16_t> pcm(11025);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(8000.0 * std::sin(i * 0.1));
    std::vector<unsigned char> mp3;
    if (!encodeMp3(pcm, 1, 22050, 64, mp3)) return {};
    return std::string(mp3.begin(), mp3.end());
}

class LogoTitleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        EngineCore::setTickMs(m_nowMs);
        ASSERT_TRUE(AudioMixer::setFormat(nullptr, AudioMixer::kMaxChannels, 0));
        Device3D::setCurrent(&m_device);
        // Long enough that every play of the test still sounds at its end.
        const std::string wav = wavBytes16(std::vector<std::int16_t>(22050 * 5, 1000), 1, 22050);
        ASSERT_TRUE(m_data.write("logo.wav", wav));
        ASSERT_TRUE(m_data.write("button_select.wav", wav));
    }
    void TearDown() override {
        if (m_screen != nullptr) m_screen->leave();
        heapDelete(m_screen);
        heapDelete(m_state);
    }

    // A one-layer scene: its sprite at x, moving to x + 50 over INTRO's length, so a picture
    // shows which scene it is and whether it was ticked.
    void writeScene(const std::string& stem, const std::string& layerName, int x, std::int32_t length) {
        FlsLayer layer;
        layer.name = layerName;
        layer.spriteName = stem + "_sprite";
        layer.blendMode = 0;
        layer.animations.push_back(FlsAnimation::simple(
            "INTRO", length, {FlsKey::at(0, static_cast<float>(x), 0), FlsKey::at(static_cast<float>(length), x + 50.0f, 0)}));
        ASSERT_TRUE(m_data.write(stem + ".fls", SpriteSceneWriter::write(9, {layer})));
        ASSERT_TRUE(m_data.write(stem + ".txt", SpriteListWriter().sprite(stem + "_sprite", stem + ".tga", 0, 0, 4, 4).text()));
        const std::vector<std::uint32_t> pixels(16, 0xFFFFFFFFu);
        const std::vector<std::uint8_t> tga = ImageWriter::tga(4, 4, pixels.data(), true);
        ASSERT_TRUE(m_data.write(stem + ".tga", std::string(tga.begin(), tga.end())));
    }
    // The device logo for 5 steps, the warning, and the logo whose "logo_00" runs to 82.
    void writeLogoScenes(const std::string& timingLayer = "logo_00", std::int32_t logoLength = 82) {
        writeScene("logo_morvenix", "maker", kDeviceLogoX, 5);
        writeScene("warning", "advice", kWarningX, 10);
        writeScene("logo", timingLayer, kLogoX, logoLength);
    }

    // The game state as start-up leaves it for these screens: sound on, the start-up assets
    // loaded, button 1 on Return.
    void startState() {
        m_state = heapNew<GameState>();
        ASSERT_NE(m_state, nullptr);
        ASSERT_TRUE(m_state->sound.init(nullptr, m_state->random));
        m_state->assets.init(&m_state->sound);
        m_state->effectVolume = Fixed::fromInt(2);
        m_state->musicVolume = 8;
        const ControlCode keys[kKeySlotCount] = {kControlLeft, kControlRight, kControlUp, kControlDown,
                                                 kControlReturn, kControlShift, kControlCtrl, kControlEscape};
        for (int k = 0; k < kKeySlotCount; ++k) m_state->keys[k] = keys[k];
    }
    void enter(Screen* screen) {
        m_screen = screen;
        ASSERT_NE(m_screen, nullptr);
        m_device.clearEvents();
        m_screen->enter(m_state);
    }
    // One logic step at the next step's time.
    void tick() {
        m_nowMs += kStepMs;
        EngineCore::setTickMs(m_nowMs);
        m_screen->tick();
    }
    // The x of the sprite the screen's picture draws, or -1 when it draws none.
    int drawnX() {
        m_device.clearEvents();
        m_screen->render();
        const RecordingDevice3D::Event* draw = m_device.last(Kind::Draw);
        return draw == nullptr ? -1 : (draw->positions.at(0).x.raw + 0x8000) >> 16;
    }
    int jinglePlays() const { return m_state->sound.effects().playingCount(); }

    RecordingDevice3D m_device;
    GameState* m_state = nullptr;
    Screen* m_screen = nullptr;
    std::uint32_t m_nowMs = 0xFFFFF000u;   // the warning's two seconds run across the wrap
};

}  // namespace

TEST_F(LogoTitleTest, TheLogoPlaysTheMakerThenTheUntickedWarningForJustOverTwoSecondsThenTheLogo) {
    writeLogoScenes();
    startState();
    enter(heapNew<LogoScreen>());
    const RecordingDevice3D::Event* viewport = m_device.last(Kind::Viewport);
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->viewport.width, 320);
    EXPECT_EQ(viewport->viewport.height, 240);

    // Phase 1: the maker's logo, on white, with no scene bracket.
    EXPECT_EQ(drawnX(), kDeviceLogoX);
    const RecordingDevice3D::Event* clear = m_device.last(Kind::Clear);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->colour, 0xFFFFFFFFu);
    EXPECT_EQ(m_device.count(Kind::BeginScene), 0);
    EXPECT_EQ(m_device.count(Kind::Swap), 1);
    int steps = 0;
    while (drawnX() != kWarningX && steps < 20) {
        tick();
        ++steps;
    }
    EXPECT_EQ(steps, 5) << "the maker's logo runs its five frames";
    const std::uint32_t stoppedMs = m_nowMs;

    // Phase 2: drawn, never ticked, until more than 2000 ms have passed since that step.
    EngineCore::setTickMs(stoppedMs + 2000);
    m_screen->tick();
    EXPECT_EQ(drawnX(), kWarningX) << "2000 ms are not yet over";
    EngineCore::setTickMs(stoppedMs + 2001);
    m_screen->tick();
    m_nowMs = stoppedMs + 2001;
    EXPECT_EQ(m_state->assets.warningScene.findLayer("advice")->state.time.raw, 0) << "its first picture stays";
    EXPECT_EQ(drawnX(), kLogoX) << "just over 2000 ms";
    EXPECT_FALSE(m_state->screenSwitchPending);

    // Phase 3: the logo, its jingle once at frame 80, and the title asked for when it stops.
    for (int i = 0; i < 81; ++i) tick();
    EXPECT_EQ(jinglePlays(), 1);
    EXPECT_FALSE(m_state->screenSwitchPending) << "the logo still runs";
    tick();
    EXPECT_TRUE(m_state->screenSwitchPending);
    EXPECT_EQ(m_state->requestedScreenId, 1);
    EXPECT_EQ(jinglePlays(), 1);
}

TEST_F(LogoTitleTest, TheJinglePlaysOnlyWhenLogoZeroStandsExactlyOnFrameEighty) {
    struct Case {
        const char* what;
        const char* layer;
        std::int32_t speed;
        int plays;
    };
    const Case cases[] = {
        {"one frame a step lands on 80", "logo_00", 1, 1},
        {"two frames a step land on 80", "logo_00", 2, 1},
        {"three frames a step skip it", "logo_00", 3, 0},
        {"no such layer: no jingle, no crash", "logo_01", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeLogoScenes(c.layer);
        startState();
        enter(heapNew<LogoScreen>());
        m_state->assets.logoScene.speed = Fixed::fromInt(c.speed);
        int steps = 0;
        while (!m_state->screenSwitchPending && steps < 400) {
            tick();
            ++steps;
            if (steps == 6) m_nowMs += 2001;   // past the warning
        }
        EXPECT_TRUE(m_state->screenSwitchPending) << "the phase ends when the scene stops";
        EXPECT_EQ(jinglePlays(), c.plays);
        m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
        heapDelete(m_state);
        m_state = nullptr;
    }
}

TEST_F(LogoTitleTest, EmptyLogoScenesEndEachPhaseAtTheNextStepAndKeysNeverSkip) {
    startState();   // an empty folder: no scene loads
    enter(heapNew<LogoScreen>());
    const ControlCode keys[] = {kControlReturn, kControlEscape, kControlShift, kControlCtrl,
                                kControlUp,     kControlLeft,   kControlF1,    kControlSpace};
    const auto pressAll = [&] {
        for (const ControlCode key : keys) {
            m_screen->controlDown(key);
            m_screen->controlUp(key);
        }
    };
    pressAll();
    tick();   // phase 1 ends at once
    pressAll();
    const std::uint32_t stoppedMs = m_nowMs;
    EngineCore::setTickMs(stoppedMs + 2000);
    m_screen->tick();
    pressAll();
    EXPECT_FALSE(m_state->screenSwitchPending) << "the warning's time is the same with no picture";
    EngineCore::setTickMs(stoppedMs + 2001);
    m_screen->tick();
    pressAll();
    EXPECT_FALSE(m_state->screenSwitchPending);
    EXPECT_EQ(drawnX(), -1);
    EXPECT_EQ(m_device.count(Kind::Clear), 1) << "the white screen still shows";
    m_screen->tick();
    EXPECT_TRUE(m_state->screenSwitchPending);
    EXPECT_EQ(m_state->requestedScreenId, 1);
}

TEST_F(LogoTitleTest, TheTitlePicksItsTrackFromTheRandomStateAndOnlyButtonOneGoesOn) {
    writeScene("title", "title_layer", kTitleX, 60);
    const std::string music = mp3Bytes();
    ASSERT_FALSE(music.empty());
    ASSERT_TRUE(m_data.write("4.mp3", music));   // the only track present
    startState();
    ASSERT_NE(m_state->sound.addEffect("select", "button_select.wav"), -1);
    m_state->assets.titleScene.init(&m_state->assets.resources[1]);
    m_state->assets.titleScene.load("title.fls", false);

    // (1, 2) gives 0x51549517 first: track (7 & 3) + 1 = 4.
    RandomState::seed(m_state->random, 1);
    m_state->random.s1 = 2;
    enter(heapNew<TitleScreen>());
    EXPECT_TRUE(m_state->sound.music().isOpen()) << "4.mp3 plays";

    // The picture: on grey, inside a scene bracket; each tick moves the title on.
    EXPECT_EQ(drawnX(), kTitleX);
    EXPECT_EQ(m_device.last(Kind::Clear)->colour, 0xff808080u);
    EXPECT_EQ(m_device.count(Kind::BeginScene), 1);
    EXPECT_EQ(m_device.count(Kind::EndScene), 1);
    tick();
    EXPECT_GT(drawnX(), kTitleX);

    for (const ControlCode key : {kControlLeft, kControlRight, kControlUp, kControlDown, kControlShift, kControlCtrl,
                                  kControlEscape, kControlF1}) {
        m_screen->controlDown(key);
        m_screen->controlUp(key);
    }
    m_screen->controlUp(kControlReturn);
    EXPECT_FALSE(m_state->screenSwitchPending) << "only button 1 goes on";
    EXPECT_FALSE(m_state->sound.effects().isPlaying("select"));

    m_screen->controlDown(kControlReturn);
    EXPECT_TRUE(m_state->screenSwitchPending);
    EXPECT_EQ(m_state->requestedScreenId, 2);
    EXPECT_TRUE(m_state->sound.effects().isPlaying("select"));

    // Leaving stops everything.
    m_screen->leave();
    EXPECT_FALSE(m_state->sound.effects().isPlaying("select"));
    EXPECT_FALSE(m_state->sound.music().isOpen());

    // Another visit draws again: (0, 0) gives track 2, which is not there.
    heapDelete(m_screen);
    RandomState::seed(m_state->random, 0);
    m_state->random.s1 = 0;
    enter(heapNew<TitleScreen>());
    EXPECT_FALSE(m_state->sound.music().isOpen());
}

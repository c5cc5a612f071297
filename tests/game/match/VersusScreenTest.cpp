/*
 * Checks the screen that comes before a match: the frames its label layers take from the
 * characters and the round, the order of events in a drawn picture, and the tick on which it asks
 * for the match. The fixture writes constants, a sound and a sprite scene as files, loads them
 * into a game state, and enters the screen with that state. start has to run first, because
 * writeVersusScene and enter both use the state it makes. Expected frames are found by comparing
 * the textures of recorded draws with those in the scene's resources.
 */
#include "game/match/VersusScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/sprite2d/SpriteLayer.h"
#include "framework/texture/Sprite.h"
#include "game/match/TournamentMode.h"
#include "game/state/GameState.h"
#include "platform/AudioMixer.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"
#include "testing/GameConstantsWriter.h"
#include "testing/ImageWriter.h"
#include "testing/RecordingDevice3D.h"
#include "testing/SpriteSceneWriter.h"
#include "testing/WavWriter.h"

namespace {

using Kind = RecordingDevice3D::Kind;

// The layers the versus writes, each at its own x so that a draw tells which layer it was.
constexpr const char* kLabelLayers[] = {"vs_ch_00", "vs_ch_01", "vs_name_00", "vs_name_01", "vs_round_c_00",
                                        "vs_round_c_01"};
constexpr int kFrames = 10;   // digits need 0..9, characters 0..5
// The label layers sit at x 0, 40 and so on up to 200, and the backdrop at 300, so no two layers
// share an x.
constexpr int kLayerSpacing = 40;

class VersusScreenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        EngineCore::setTickMs(1000);
        ASSERT_TRUE(AudioMixer::setFormat(nullptr, AudioMixer::kMaxChannels, 0));
        Device3D::setCurrent(&m_device);
        // Five seconds of mono sound, 22050 x 5 samples at 22050 Hz, so it is still playing when
        // the test asks for it right after enter.
        ASSERT_TRUE(m_data.write("vs.wav", wavBytes16(std::vector<std::int16_t>(22050 * 5, 1000), 1, 22050)));
    }
    void TearDown() override { discard(); }

    // The screen is left while the state it was entered with still exists, and it is deleted
    // before that state. The pointers are set to null so that start and TearDown can both call
    // this, in any order and more than once.
    void discard() {
        if (m_screen != nullptr) m_screen->leave();
        heapDelete(m_screen);
        m_screen = nullptr;
        heapDelete(m_state);
        m_state = nullptr;
    }

    // The constants (without "vs_length" when vsLength is negative), then a fresh state and
    // its sound.
    void start(double vsLength) {
        discard();
        GameConstantsWriter w;
        w.group("game");
        // A missing constant still needs a group to be missing from, so another value is written
        // in its place.
        if (vsLength >= 0)
            w.value("vs_length", vsLength);
        else
            w.value("game_frame_per_sec", 30);
        w.end();
        ASSERT_TRUE(w.ok());
        ASSERT_TRUE(m_data.write("game_consts.txt", w.text()));
        m_state = heapNew<GameState>();
        ASSERT_NE(m_state, nullptr);
        // The constants file must be written before this reads it, and the sound is initialised
        // before the assets are handed a pointer to it.
        m_state->constants.load();
        ASSERT_TRUE(m_state->sound.init(nullptr, m_state->random));
        m_state->assets.init(&m_state->sound);
        ASSERT_GE(m_state->sound.addEffect("vs_bg", "vs.wav"), 0);
        m_state->effectVolume = kFixedOne;
    }

    // "vs.fls": a backdrop, then the label layers, each with sprite frames 0..9 that are
    // pictures of their own, so that a draw's texture tells the frame.
    void writeVersusScene() {
        std::vector<FlsLayer> layers;
        SpriteListWriter list;
        FlsLayer backdrop;
        backdrop.name = "vs_back";
        backdrop.spriteName = "vs_back";
        backdrop.blendMode = 0;
        backdrop.animations.push_back(FlsAnimation::simple("INTRO", 80, {FlsKey::at(0, 300, 0)}));
        layers.push_back(backdrop);
        list.sprite("vs_back", "f0.tga", 0, 0, 4, 4);
        int i = 0;
        for (const char* name : kLabelLayers) {
            FlsLayer l;
            l.name = name;
            l.spriteName = std::string(name) + "_s";
            l.blendMode = 0;
            const float x = static_cast<float>(kLayerSpacing * i++);
            l.animations.push_back(FlsAnimation::simple("INTRO", 80, {FlsKey::at(0, x, 10), FlsKey::at(80, x, 10)}));
            layers.push_back(l);
            // Frame 0 has the bare sprite name and later frames add their number, as in
            // vs_ch_00_s, vs_ch_00_s1 up to vs_ch_00_s9. frameTexture builds its names by the same
            // rule, so the two must change together. The layers use the same ten picture files, so
            // the texture gives the frame and x gives the layer.
            for (int f = 0; f < kFrames; ++f)
                list.sprite(l.spriteName + (f == 0 ? "" : std::to_string(f)), "f" + std::to_string(f) + ".tga", 0, 0, 4, 4);
        }
        for (int f = 0; f < kFrames; ++f) {
            const std::vector<std::uint32_t> pixels(16, 0xFF000000u | static_cast<std::uint32_t>(f * 20));
            const std::vector<std::uint8_t> tga = ImageWriter::tga(4, 4, pixels.data(), true);
            ASSERT_TRUE(m_data.write("f" + std::to_string(f) + ".tga", std::string(tga.begin(), tga.end())));
        }
        ASSERT_TRUE(m_data.write("vs.fls", SpriteSceneWriter::write(9, layers)));
        ASSERT_TRUE(m_data.write("vs.txt", list.text()));
        SpriteScene& scene = m_state->assets.versusScene;
        // Gives the scene the resource set that frameTexture searches later, and it must come
        // before load.
        scene.init(&m_state->assets.resources[AssetSet::kVersusResources]);
        scene.load("vs.fls", false);
        ASSERT_TRUE(scene.isLoaded());
    }

    void enter() {
        m_screen = heapNew<VersusScreen>();
        ASSERT_NE(m_screen, nullptr);
        m_screen->enter(m_state);
    }
    // The texture of the layer's sprite frame.
    const DeviceTexture* frameTexture(const char* layer, int frame) const {
        const std::string name = std::string(layer) + "_s" + (frame == 0 ? "" : std::to_string(frame));
        const auto* sprite =
            dynamic_cast<const Sprite*>(m_state->assets.resources[AssetSet::kVersusResources].find(name.c_str()));
        return sprite != nullptr ? sprite->texture() : nullptr;
    }

    RecordingDevice3D m_device;
    GameState* m_state = nullptr;
    VersusScreen* m_screen = nullptr;
};

TEST_F(VersusScreenTest, ShowsBothCharactersAndTheRoundFromOneOnTheGreyScreen) {
    start(90);
    writeVersusScene();
    m_state->playerCharacter = 1;
    // The opponent of round r is character r, so a screen that read the wrong round's entry would
    // show a wrong face and name.
    const std::int32_t opponents[kRoundCount] = {0, 1, 2, 3, 4, 5};
    for (int r = 0; r < kRoundCount; ++r) m_state->roundOpponent[r] = opponents[r];

    struct Case {
        std::int32_t round;
        int frames[6];   // in kLabelLayers' order
    };
    // In round 3 the player is character 1 and the opponent character 3, for the faces and again
    // for the names. The round is shown counted from one in two digits, so 3 becomes 0 and 4.
    const Case cases[] = {
        {0, {1, 0, 1, 0, 0, 1}},
        {3, {1, 3, 1, 3, 0, 4}},
        {5, {1, 5, 1, 5, 0, 6}},
    };
    for (const Case& c : cases) {
        m_state->round = c.round;
        // enter overwrites m_screen without freeing it, so the screen of the pass before must be
        // left and deleted here.
        if (m_screen != nullptr) m_screen->leave();
        heapDelete(m_screen);
        enter();
        EXPECT_TRUE(m_state->sound.isEffectPlaying("vs_bg"));
        m_screen->tick();
        m_device.clearEvents();
        m_screen->render();

        const RecordingDevice3D::Event* clear = m_device.last(Kind::Clear);
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->colour, 0xff808080u);
        EXPECT_EQ(clear->fixedValue, kFixedOne);
        EXPECT_EQ(clear->flags, kClearColour | kClearDepth | kClearStencil);
        EXPECT_EQ(m_device.events.front().kind, Kind::Clear) << "cleared before anything is drawn";
        EXPECT_EQ(m_device.events.back().kind, Kind::Swap);

        // One draw per label layer, each with the frame of its value, and the backdrop.
        const std::vector<const RecordingDevice3D::Event*> draws = m_device.ofKind(Kind::Draw);
        ASSERT_EQ(draws.size(), 7u) << "round " << c.round;
        for (int i = 0; i < 6; ++i) {
            const RecordingDevice3D::Event* drawn = nullptr;
            for (const RecordingDevice3D::Event* d : draws)
                if (d->positions.at(0).x == Fixed::fromInt(kLayerSpacing * i)) drawn = d;
            ASSERT_NE(drawn, nullptr) << kLabelLayers[i];
            EXPECT_EQ(drawn->texture, frameTexture(kLabelLayers[i], c.frames[i]))
                << kLabelLayers[i] << " in round " << c.round << " wants frame " << c.frames[i];
        }
    }
}

TEST_F(VersusScreenTest, AsksForTheMatchOnceTheTimerHasPassedTheLength) {
    // The timer is compared before it grows and must exceed the length.
    struct Case {
        double length;   // negative: the constant is missing
        int requestTick;
    };
    // The timer starts at 0 and holds t - 1 when tick t compares it. For length 60 the first value
    // above it is 61, on tick 62; for 2.5 it is 3, on tick 4. A missing constant acts as length 0.
    const Case cases[] = {{60, 62}, {2.5, 4}, {0, 2}, {-1, 2}};
    for (const Case& c : cases) {
        // Each case needs a new state, since the switch still pending from the case before would
        // end the loop on its first tick.
        start(c.length);
        m_state->round = 0;
        enter();
        int requestedAt = 0;
        for (int t = 1; t <= 100 && requestedAt == 0; ++t) {
            m_screen->tick();
            if (m_state->subScreenSwitchPending) requestedAt = t;
        }
        EXPECT_EQ(requestedAt, c.requestTick) << "length " << c.length;
        EXPECT_EQ(m_state->requestedSubScreenId, kSubScreenMatch);
        // The request puts the timer back to 0 and the same tick then adds its one step.
        EXPECT_EQ(m_screen->timer(), kFixedOne) << "the timer starts again";
    }
}

TEST_F(VersusScreenTest, RunsWithoutItsSceneOrLabels) {
    start(1);
    m_state->round = 2;
    enter();
    // With length 1 the third tick compares 2 and makes the request, so the timer works with no
    // scene loaded.
    for (int t = 0; t < 3; ++t) m_screen->tick();
    m_device.clearEvents();
    m_screen->render();
    EXPECT_EQ(m_device.count(Kind::Draw), 0);
    EXPECT_EQ(m_device.count(Kind::Swap), 1);
    EXPECT_TRUE(m_state->subScreenSwitchPending);
}

}  // namespace

#pragma once

// The menus' common fixture: a started game state on the virtual clock with the "change" and
// "select" effects, the default keys, and scenes written in code and loaded straight into the
// asset set's members.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/audio/SoundBank.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/app/Screen.h"
#include "game/state/GameState.h"
#include "platform/AudioMixer.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"
#include "testing/ImageWriter.h"
#include "testing/Mp3Encoder.h"
#include "testing/RecordingDevice3D.h"
#include "testing/SpriteSceneWriter.h"
#include "testing/WavWriter.h"

class MenuTest : public EngineTest {
protected:
    static constexpr std::uint32_t kStepMs = 33;

    void SetUp() override {
        EngineTest::SetUp();
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        EngineCore::setTickMs(m_nowMs);
        ASSERT_TRUE(AudioMixer::setFormat(nullptr, AudioMixer::kMaxChannels, 0));
        Device3D::setCurrent(&m_device);
        // Long enough that every play of a test still sounds at its end.
        const std::string wav = wavBytes16(std::vector<std::int16_t>(22050 * 5, 1000), 1, 22050);
        ASSERT_TRUE(m_data.write("button_move.wav", wav));
        ASSERT_TRUE(m_data.write("button_select.wav", wav));
        m_state = heapNew<GameState>();
        ASSERT_NE(m_state, nullptr);
        ASSERT_TRUE(m_state->sound.init(nullptr, m_state->random));
        m_state->assets.init(&m_state->sound);
        ASSERT_GE(m_state->sound.addEffect("change", "button_move.wav"), 0);
        ASSERT_GE(m_state->sound.addEffect("select", "button_select.wav"), 0);
        m_state->setDefaults();
        const ControlCode keys[kKeySlotCount] = {kControlLeft, kControlRight, kControlUp, kControlDown,
                                                 kControlReturn, kControlShift, kControlCtrl, kControlEscape};
        for (int k = 0; k < kKeySlotCount; ++k) m_state->keys[k] = keys[k];
    }
    void TearDown() override {
        if (m_screen != nullptr) m_screen->leave();
        heapDelete(m_screen);
        heapDelete(m_state);
    }

    // Writes stem.fls with its sprite list (one 4 x 4 white picture per sprite) and loads it
    // into scene with resource manager slot.
    void loadScene(SpriteScene& scene, std::int32_t slot, const std::string& stem, const std::vector<FlsLayer>& layers) {
        SpriteListWriter list;
        for (const FlsLayer& layer : layers)
            if (!layer.spriteName.empty()) list.sprite(layer.spriteName, stem + ".tga", 0, 0, 4, 4);
        ASSERT_TRUE(m_data.write(stem + ".fls", SpriteSceneWriter::write(9, layers)));
        ASSERT_TRUE(m_data.write(stem + ".txt", list.text()));
        const std::vector<std::uint32_t> pixels(16, 0xFFFFFFFFu);
        const std::vector<std::uint8_t> tga = ImageWriter::tga(4, 4, pixels.data(), true);
        ASSERT_TRUE(m_data.write(stem + ".tga", std::string(tga.begin(), tga.end())));
        scene.init(&m_state->assets.resources[slot]);
        scene.load((stem + ".fls").c_str(), false);
        ASSERT_TRUE(scene.isLoaded()) << stem;
    }
    // A layer with a sprite and the named animations, each with keys at 0 and length (x runs
    // from 0 to length, so a layer's x tells where it was seeked).
    static FlsLayer layer(const std::string& name, const std::vector<std::string>& animations, std::int32_t length = 30) {
        FlsLayer l;
        l.name = name;
        l.spriteName = name + "_sprite";
        l.blendMode = 0;
        for (const std::string& a : animations)
            l.animations.push_back(FlsAnimation::simple(
                a, length, {FlsKey::at(0, 0, 0), FlsKey::at(static_cast<float>(length), static_cast<float>(length), 0)}));
        return l;
    }

    static std::string mp3Bytes(double hz) {
        std::vector<std::int16_t> pcm(11025);
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(8000.0 * std::sin(static_cast<double>(i) * hz));
        std::vector<unsigned char> mp3;
        if (!encodeMp3(pcm, 1, 22050, 64, mp3)) return {};
        return std::string(mp3.begin(), mp3.end());
    }

    void enter(Screen* screen) {
        m_screen = screen;
        ASSERT_NE(m_screen, nullptr);
        m_screen->enter(m_state);
    }
    void tick(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            m_nowMs += kStepMs;
            EngineCore::setTickMs(m_nowMs);
            m_screen->tick();
        }
    }
    void press(ControlCode code) { m_screen->controlDown(code); }

    // The effects bank is silenced before a key, so that afterwards the effect still playing
    // is the one the key made: "change", "select", "" for none, "both" for both.
    std::string soundOf(ControlCode code) {
        const_cast<SoundBank&>(m_state->sound.effects()).stopAll();
        press(code);
        const bool change = m_state->sound.isEffectPlaying("change");
        const bool select = m_state->sound.isEffectPlaying("select");
        return change && select ? "both" : change ? "change" : select ? "select" : "";
    }

    RecordingDevice3D m_device;
    GameState* m_state = nullptr;
    Screen* m_screen = nullptr;
    std::uint32_t m_nowMs = 1000;
};

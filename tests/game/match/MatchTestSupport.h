#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/ConstantsIndex.h"
#include "framework/math/Vec3.h"
#include "game/match/Ball.h"
#include "game/match/PlayScreen.h"
#include "game/match/Venue.h"
#include "game/state/GameState.h"
#include "platform/AudioMixer.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"
#include "testing/GameConstantsWriter.h"
#include "testing/NxaWriter.h"
#include "testing/NxfWriter.h"
#include "testing/RecordingDevice3D.h"
#include "testing/WavWriter.h"

inline Vec3 vec(double x, double y, double z) { return {fx(x), fx(y), fx(z)}; }

// A game state on the virtual clock with the ball's constants (the sample data's values), the
// sound manager on the null output with the ball's and the venues' effects, and a recording
// device installed. The game state lives on the engine heap, as the program's does, and
// outlives everything the derived fixture holds.
// The ball in a rally as it comes to the far side: hit by the near side, bounced once on the
// far half, at at with velocity.
inline void putBallBouncedOnFarHalf(Ball& ball, Vec3 at, Vec3 velocity) {
    ball.position = at;
    ball.velocity = velocity;
    ball.setInPlay(true, 0);
    ball.markHit(0, false);
    ball.recordBounce(true, false);
}

class MatchTest : public EngineTest {
protected:
    // The raw values the constants file gives for the sample's -9.8 and 0.033333.
    static constexpr std::int32_t kGravityRaw = -642252;
    static constexpr std::int32_t kStepRaw = 2184;
    static constexpr Fixed kRepulsion = fx(0.85);

    void SetUp() override {
        EngineTest::SetUp();
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        EngineCore::setTickMs(m_nowMs);
        ASSERT_TRUE(AudioMixer::setFormat(nullptr, AudioMixer::kMaxChannels, 0));
        Device3D::setCurrent(&m_device);
        if (m_writeConstants) {
            GameConstantsWriter w;
            w.group("ball")
                .value("step_time", 0.033333)
                .value("gravity", -9.8)
                .value("ScoreHeight", 0.4)
                .value("repulsion_const", 0.85)
                .end();
            ASSERT_TRUE(m_data.write("game_consts.txt", w.text()));
        }
        // Long enough that every play of a test still sounds at its end.
        const std::string wav = wavBytes16(std::vector<std::int16_t>(22050 * 30, 1000), 1, 22050);
        for (const char* name : kEffects) ASSERT_TRUE(m_data.write(std::string(name) + ".wav", wav));
        m_state = heapNew<GameState>();
        ASSERT_NE(m_state, nullptr);
        m_state->constants.load();
        ASSERT_TRUE(m_state->sound.init(nullptr, m_state->random));
        for (const char* name : kEffects) m_state->sound.addEffect(name, (std::string(name) + ".wav").c_str());
        m_state->effectVolume = kFixedOne;
    }
    // After the derived fixture's members: a ball's emitters hold the state's particle
    // definitions and textures until the ball goes.
    ~MatchTest() override {
        heapDelete(m_state);
        Device3D::setCurrent(nullptr);
    }

    bool playing(const char* effect) const { return m_state->sound.isEffectPlaying(effect); }
    void setNow(std::uint32_t ms) {
        m_nowMs = ms;
        EngineCore::setTickMs(ms);
    }
    // The scene file written into the data folder and loaded into model.
    void loadModel(Scene3D& model, const std::string& file, const NxfData& data) {
        ASSERT_TRUE(m_data.write(file, nxfBytes(data)));
        ASSERT_TRUE(model.load(file.c_str(), "", nullptr));
    }
    // Animation state s gets an animation of that many frames (no channels).
    void loadMotion(std::int32_t s, std::uint16_t frames) {
        NxaData data;
        data.frameCount = frames;
        const std::string file = "motion" + std::to_string(s) + ".nxa";
        ASSERT_TRUE(m_data.write(file, nxaBytes(data)));
        ASSERT_TRUE(m_state->assets.motionAnimations[s].load(file.c_str()));
    }

    static constexpr const char* kEffects[] = {"bound", "hit", "hit_smash", "hit_skill02", "fire", "water_wave"};

    bool m_writeConstants = true;
    std::uint32_t m_nowMs = 1000;
    RecordingDevice3D m_device;
    GameState* m_state = nullptr;
};

// A root with the given children.
inline NxfNodeData rootNode(std::vector<std::uint16_t> children) {
    NxfNodeData root;
    root.name = "root";
    root.typeId = NxfId::kTransform;
    root.children = std::move(children);
    return root;
}

// A collision box of full size (w, h, d) centred at (x, y, z), child of the root.
inline NxfNodeData collisionBox(const std::string& name, const float centre[3], const float size[3]) {
    NxfNodeData box;
    box.name = name;
    box.typeId = NxfId::kCollisionBox;
    box.parent = 0;
    for (int i = 0; i < 3; ++i) {
        box.position[i] = centre[i];
        box.size[i] = size[i];
    }
    return box;
}

// A scene of one flat square of the given half size at height 0, so draws tell the models
// apart by their first vertex.
inline NxfData markerModel(float half) {
    NxfData data;
    data.nodes.push_back(rootNode({1}));
    NxfNodeData plane = nxfPlaneMesh("plane", half, 0.0f);
    plane.parent = 0;
    data.nodes.push_back(plane);
    return data;
}

// The least a play screen needs: the state, the ball set up, and the venue the test gives; each
// tick is one ball step.
class StepScreen final : public PlayScreen {
public:
    void enter(GameState* state) override {
        m_state = state;
        m_ball.init(state);
    }
    void leave() override {
        m_ball.release();
        heapDelete(m_venue);
        m_venue = nullptr;
    }
    void tick() override { stepBall(); }
    void render() override {}
    void controlDown(ControlCode) override {}
    void controlUp(ControlCode) override {}

    Ball& ball() { return m_ball; }
    void setVenue(Venue* venue) { m_venue = venue; }
};

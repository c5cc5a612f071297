#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/match/Ball.h"
#include "tests/game/match/MatchTestSupport.h"

// A game state with the player's constants (the sample data's values), the key codes 1-4 for
// left, right, button 1 and button 2, the voices of the characters the test names, and a ball
// set up and in play.
class PlayerTest : public MatchTest {
protected:
    static constexpr ControlCode kLeft = 1;
    static constexpr ControlCode kRight = 2;
    static constexpr ControlCode kAttack = 3;
    static constexpr ControlCode kDefend = 4;

    PlayerTest() { m_writeConstants = false; }
    void SetUp() override {
        MatchTest::SetUp();
        writeConstants({});
        m_state->keys[kKeyLeft] = kLeft;
        m_state->keys[kKeyRight] = kRight;
        m_state->keys[kKeyButton1] = kAttack;
        m_state->keys[kKeyButton2] = kDefend;
        m_ball.setUp(m_state);
        m_ball.setInPlay(true, 0);
    }
    void TearDown() override { m_ball.release(); }

    struct Override {
        std::string name;
        double value;
    };
    // The constants file with every player value, less the names in omit and with the values
    // of changed, loaded.
    void writeConstants(const std::vector<std::string>& omit, const std::vector<Override>& changed = {}) {
        struct Value {
            const char* name;
            double value;
        };
        static constexpr Value kValues[] = {
            {"step_time", 0.033333}, {"gravity", -9.8}, {"ScoreHeight", 0.4}, {"repulsion_const", 0.85},
            {"fov", 0.75}, {"tgt_x", 0}, {"tgt_y", 0.8}, {"tgt_z", 1.0}, {"nc_x_step", 0.05},
            {"nc_x_width", 0.5}, {"nc_y_target", 0.8}, {"nc_y_source", 1.4}, {"CamNearZAbs", 3.0},
            {"CamFarZAbs", 3.6}, {"CamZMoveSpeed", 0.3}, {"nc_up_down_velocity", 3.0},
            {"ServiceTimeLimit", 150}, {"GameServeSpeed", 1}, {"GameServeRange", 10}, {"ServiceSkyFrame", 10},
            {"man_hit_near", -1.2}, {"serve_vel", 4.0}, {"hit_at", -2.0}, {"hit_range_half", 0.5},
            {"table_bound_hei", 0.78}, {"smash_smash_hei", 1.3}, {"defenseHeight", 1.0}, {"defenseSpeed", 3.5},
            {"special_fire_key_limit", 2}, {"DirFrameLen", 4}, {"scene_score", 60}, {"scene_lose_score", 60},
            {"scene_win", 120}, {"ani_default_step", 1.0}, {"pos_x", 0}, {"pos_y", 0}, {"pos_z", -2.2},
        };
        GameConstantsWriter w;
        w.group("player");
        for (const Value& v : kValues) {
            bool skip = false;
            for (const std::string& name : omit) skip = skip || name == v.name;
            double chosen = v.value;
            for (const Override& o : changed)
                if (o.name == v.name) chosen = o.value;
            if (!skip) w.value(v.name, chosen);
        }
        w.end();
        ASSERT_TRUE(w.ok());
        ASSERT_TRUE(m_data.write("game_consts.txt", w.text()));
        ASSERT_TRUE(m_state->constants.load());
    }

    // Registers every voice line of the character, each a long sound that plays to the test's
    // end.
    void addVoices(std::int32_t character) {
        SoundManager& sound = m_state->sound;
        const std::string wav = wavBytes16(std::vector<std::int16_t>(22050 * 30, 500), 1, 22050);
        for (std::int32_t category = 1; category <= 6; ++category)
            for (std::int32_t v = 0; v < sound.voiceCount(character, category); ++v)
                ASSERT_TRUE(m_data.write(voiceName(character, category, v) + ".wav", wav));
        ASSERT_GT(sound.addCharacterVoices(character, SoundManager::kPointVoices | SoundManager::kSmashVoices |
                                                          SoundManager::kSpecialVoices),
                  0);
    }
    // How many voices of the character's category sound now.
    std::int32_t voicesPlaying(std::int32_t character, std::int32_t category) const {
        std::int32_t n = 0;
        for (std::int32_t v = 0; v < m_state->sound.voiceCount(character, category); ++v)
            n += m_state->sound.voices().isPlaying(voiceName(character, category, v).c_str()) ? 1 : 0;
        return n;
    }
    std::int32_t voicesPlaying(std::int32_t character) const {
        std::int32_t n = 0;
        for (std::int32_t category = 1; category <= 6; ++category) n += voicesPlaying(character, category);
        return n;
    }
    static std::string voiceName(std::int32_t character, std::int32_t category, std::int32_t variant) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d%c", SoundManager::characterName(character), category,
                      static_cast<char>('a' + variant));
        return name;
    }

    // A ball coming at the player: in play, bounced once on the near half, at pos with vel.
    void incoming(Vec3 pos, Vec3 vel, std::int32_t kind = kShotNormal) {
        m_ball.position = pos;
        m_ball.velocity = vel;
        m_ball.shotKind = kind;
        m_ball.resetBounces(false);
        m_ball.bounces[1] = -1;
        m_ball.nextBounce = 2;
    }

    // Random states whose next draw is first and whose draw after it passes second (the
    // generator gives s1 ^ 0x51549515 next, so s1 fixes the first draw and s0 the second).
    template <typename Predicate>
    static RandomState drawsGiving(std::uint32_t first, Predicate second) {
        for (std::uint32_t s0 = 1;; ++s0) {
            RandomState r{s0, first ^ 0x51549515u};
            RandomState probe = r;
            probe.next();
            if (second(probe.next())) return r;
        }
    }

    Ball m_ball;
};

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/scene3d/TransformNode.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/match/MatchHud.h"
#include "game/match/MatchScreen.h"
#include "testing/ImageWriter.h"
#include "testing/NxaWriter.h"
#include "testing/SpriteSceneWriter.h"
#include "tests/game/match/MatchTestSupport.h"

// A match on a set clock: the match's, the player's and the opponent's constants (short point
// events, 30 dead steps to a point, 11 points with deuce under the test configuration), HUD
// scenes holding every layer the HUD names, a beach venue (index 5) whose scene has a table and
// the four event cameras, the four camera animations, and the result effects. Each tick moves
// the clock on by 33 ms.
class MatchScreenTest : public MatchTest {
protected:
    static constexpr ControlCode kButton1 = 11;
    static constexpr ControlCode kButton3 = 13;
    static constexpr std::uint32_t kStepMs = 33;
    static constexpr std::uint16_t kCameraFrames = 10;
    static constexpr int kEventSteps = 5;   // "scene_score", "scene_lose_score", "scene_win"

    // Where each event camera ("ca24".."ca27") stands at rest, and how far its animation moves
    // it along x a frame.
    static constexpr float kCameraX[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    static constexpr float kCameraY = 2.0f, kCameraZ = 3.0f, kCameraStep = 0.125f;

    struct Override {
        std::string name;
        double value;
    };

    MatchScreenTest() { m_writeConstants = false; }
    void SetUp() override {
        MatchTest::SetUp();
        m_state->assets.init(&m_state->sound);
        writeConstants({});
        const std::string longWav = wavBytes16(std::vector<std::int16_t>(22050 * 30, 800), 1, 22050);
        for (const char* name : {"you_win", "win_clap", "you_lose", "boo", "continue", "game_over"}) {
            ASSERT_TRUE(m_data.write(std::string(name) + ".wav", longWav));
            m_state->sound.addEffect(name, (std::string(name) + ".wav").c_str());
        }
        // The roll's sound lasts two seconds, as the data's does.
        ASSERT_TRUE(m_data.write("score.wav", wavBytes16(std::vector<std::int16_t>(22050 * 2, 800), 1, 22050)));
        m_state->sound.addEffect("score", "score.wav");
        writeHud();
        writeVenue(venueScene(""));
        writeCameraAnimations();
        m_state->keys[kKeyButton1] = kButton1;
        m_state->keys[kKeyButton3] = kButton3;
        m_state->round = 0;
        m_state->roundVenue[0] = 5;
        m_state->roundOpponent[0] = 0;
        m_state->playerCharacter = 1;
    }
    void TearDown() override {
        if (m_screen != nullptr) {
            if (m_entered) m_screen->leave();
            heapDelete(m_screen);
        }
    }

    // The constants file with every value the match and its sides read, changed by overrides
    // (a name not in the list is added).
    void writeConstants(const std::vector<Override>& overrides) {
        struct Value {
            const char* name;
            double value;
        };
        static constexpr Value kValues[] = {
            {"step_time", 0.033333}, {"gravity", -9.8}, {"ScoreHeight", 0.4}, {"repulsion_const", 0.85},
            {"fov", 0.75}, {"tgt_x", 0}, {"tgt_y", 0.8}, {"tgt_z", 1.0}, {"nc_x_step", 0.05},
            {"nc_x_width", 0.5}, {"nc_y_target", 0.8}, {"nc_y_source", 1.4}, {"CamNearZAbs", 3.0},
            {"CamFarZAbs", 3.6}, {"CamZMoveSpeed", 0.3}, {"nc_up_down_velocity", 3.0},
            {"ServiceTimeLimit", 1000}, {"GameServeSpeed", 1}, {"GameServeRange", 10}, {"ServiceSkyFrame", 10},
            {"man_hit_near", -1.2}, {"serve_vel", 4.0}, {"hit_at", -2.0}, {"hit_range_half", 0.5},
            {"table_bound_hei", 0.78}, {"smash_smash_hei", 1.3}, {"defenseHeight", 1.0}, {"defenseSpeed", 3.5},
            {"special_fire_key_limit", 2}, {"DirFrameLen", 4}, {"scene_score", kEventSteps},
            {"scene_lose_score", kEventSteps}, {"scene_win", kEventSteps}, {"ani_default_step", 1.0},
            {"pos_x", 0}, {"pos_y", 0}, {"pos_z", -2.2}, {"ai_fastest_step", 0.06}, {"move_ani_upper_limit", 2.0},
            {"hit_ani_speed", 1.0}, {"ai_hit_near", 1.2}, {"ai_hit_far", 2.8}, {"ai_pos_z", 2.0},
            {"com_high_hei", 1.3}, {"com_serve_wait", 0}, {"ai_level", 1}, {"event_frame", kEventSteps},
            {"UseTestConfiguration", 1}, {"game_max_score", 11}, {"game_use_deuce", 1}, {"game_service_num", 2},
            {"game_frame_to_score", 30}, {"event_fov", 0.8}, {"ev_cam_frame_step", 1.0},
            {"ContinueNumLength", 1000},
        };
        GameConstantsWriter w;
        w.group("match");
        std::vector<Override> added = overrides;
        for (const Value& v : kValues) {
            double chosen = v.value;
            for (auto it = added.begin(); it != added.end(); ++it)
                if (it->name == v.name) {
                    chosen = it->value;
                    added.erase(it);
                    break;
                }
            w.value(v.name, chosen);
        }
        for (const Override& o : added) w.value(o.name, o.value);
        w.end();
        ASSERT_TRUE(w.ok());
        ASSERT_TRUE(m_data.write("game_consts.txt", w.text()));
        ASSERT_TRUE(m_state->constants.load());
    }

    // Every layer of both HUD scenes with its animations. Layer i of a scene stands at x 1000 + i
    // (game_score) or 2000 + i (game_text), so a draw tells its layer; every layer's sprite has
    // the digit frames 0-9.
    struct LayerPlan {
        const char* name;
        std::vector<FlsAnimation> animations;
    };
    static FlsAnimation anim(const char* name, std::int32_t length, const char* followUp = nullptr) {
        FlsAnimation a = FlsAnimation::simple(name, length, {FlsKey::at(0), FlsKey::at(static_cast<float>(length - 1))});
        if (followUp != nullptr) {
            a.followUp = 1;
            a.followUpName = followUp;
        }
        return a;
    }
    static FlsAnimation retriggered(FlsAnimation a) {
        a.retrigger = 1;
        return a;
    }
    static std::vector<LayerPlan> scoreLayers() {
        std::vector<LayerPlan> out;
        for (const char* digit : {"option_num_00", "option_num_01", "option_num_02", "option_num_03", "option_num_04",
                                  "option_num_05", "game_rally_c_00", "game_rally_c_01", "game_score_04",
                                  "game_score_05", "game_score_06", "game_score_07", "game_ch_face_00",
                                  "game_ch_face_01"})
            out.push_back({digit, {anim("INTRO", 10)}});
        const char* rolls[4] = {"score_ro1", "score_ro2", "score_ro3", "score_ro4"};
        for (int i = 0; i < 4; ++i)
            out.push_back({i == 0 ? "game_score_00" : i == 1 ? "game_score_01" : i == 2 ? "game_score_02" : "game_score_03",
                           {anim("INTRO", 10), anim(rolls[i], 10)}});
        // The point panel comes in again at every point.
        out.push_back({"game_score__00", {anim("INTRO", 1), retriggered(anim("score_in", 20))}});
        return out;
    }
    static std::vector<LayerPlan> textLayers() {
        return {
            {"game_round_00", {anim("INTRO", 45)}},
            {"game_con_c_01", {anim("INTRO", 45)}},
            // The serve banners come again at every serve.
            {"game_your_00", {anim("INTRO", 1), retriggered(anim("yourserve_in", 46))}},
            {"game_com_00", {anim("INTRO", 1), retriggered(anim("com_in", 46))}},
            {"game_change01_00",
             {anim("INTRO", 1), retriggered(anim("yourserve_in", 46)), retriggered(anim("com_in", 46))}},
            {"game_deuce_00", {anim("INTRO", 1), anim("deuce_in", 10), anim("deuce_out", 10)}},
            // Started again by every call, so a test sees each call that asks for the banner.
            {"game_match_00", {anim("INTRO", 1), retriggered(anim("match_in", 50))}},
            {"game_win_00", {anim("INTRO", 1), anim("win_in", 60)}},
            {"game_congratulations_00", {anim("INTRO", 1), anim("con_in", 90)}},
            {"game_lose_00", {anim("INTRO", 1), anim("lose_in", 60)}},
            {"game_continue01_00", {anim("INTRO", 1), anim("continue_in", 30), anim("continue_off", 10)}},
            {"game_con_c_02", {anim("INTRO", 1), anim("continue_c_on", 20)}},
            {"game_game_00", {anim("INTRO", 1), anim("over_in", 60, "over_out"), anim("over_out", 20)}},
        };
    }
    void writeScene(const std::string& file, const std::vector<LayerPlan>& plans, float x0,
                    const std::vector<std::string>& without) {
        std::vector<FlsLayer> layers;
        float x = x0;
        for (const LayerPlan& plan : plans) {
            bool skipped = false;
            for (const std::string& name : without) skipped = skipped || name == plan.name;
            if (skipped) continue;
            FlsLayer layer;
            layer.name = plan.name;
            layer.spriteName = "s";
            layer.blendMode = 0;
            for (FlsAnimation a : plan.animations) {
                for (FlsKey& k : a.keys) k.x = x;
                layer.animations.push_back(a);
            }
            layers.push_back(layer);
            x += 1;
        }
        ASSERT_TRUE(m_data.write(file + ".fls", SpriteSceneWriter::write(9, layers)));
        SpriteListWriter list;
        for (int f = 0; f < 10; ++f) list.sprite(f == 0 ? "s" : "s" + std::to_string(f), "hud.tga", 4 * f, 0, 4 * f + 4, 4);
        ASSERT_TRUE(m_data.write(file + ".txt", list.text()));
    }
    void writeHud(const std::vector<std::string>& without = {}) {
        const std::vector<std::uint32_t> pixels(64 * 8, 0xFFFFFFFFu);
        const std::vector<std::uint8_t> tga = ImageWriter::tga(64, 8, pixels.data(), true);
        ASSERT_TRUE(m_data.write("hud.tga", std::string(tga.begin(), tga.end())));
        writeScene("game_score", scoreLayers(), 1000, without);
        writeScene("game_text", textLayers(), 2000, without);
        AssetSet& assets = m_state->assets;
        assets.gameScoreScene.init(&assets.resources[AssetSet::kMatchResources]);
        assets.gameTextScene.init(&assets.resources[AssetSet::kMatchResources]);
        assets.gameScoreScene.load("game_score.fls", true);
        assets.gameTextScene.load("game_text.fls", true);
        ASSERT_TRUE(assets.gameScoreScene.isLoaded());
        ASSERT_TRUE(assets.gameTextScene.isLoaded());
    }

    // The beach's scene: a root, the table's collision box and the event cameras but the one
    // named in without.
    static NxfData venueScene(const std::string& without) {
        NxfData data;
        data.nodes.push_back(rootNode({}));
        const float centre[3] = {0, 0.76f, 0}, size[3] = {1.525f, 0.02f, 2.74f};
        data.nodes.push_back(collisionBox("bound_table", centre, size));
        for (int i = 0; i < 4; ++i) {
            const std::string name = "ca" + std::to_string(24 + i);
            if (name == without) continue;
            NxfNodeData camera;
            camera.name = name;
            camera.typeId = NxfId::kCamera;
            camera.parent = 0;
            camera.position[0] = kCameraX[i];
            camera.position[1] = kCameraY;
            camera.position[2] = kCameraZ;
            data.nodes.push_back(camera);
        }
        for (std::uint16_t n = 1; n < data.nodes.size(); ++n) data.nodes[0].children.push_back(n);
        return data;
    }
    void writeVenue(const NxfData& scene) {
        Scene3D& model = m_state->assets.venueModels[7];
        model.unload();
        loadModel(model, "venue.nxf", scene);
    }
    // Camera i's animation moves it by kCameraStep along x a frame, kCameraFrames frames.
    void writeCameraAnimations() {
        for (int i = 0; i < 4; ++i) {
            const std::string name = "ca" + std::to_string(24 + i);
            NxaData data;
            data.frameCount = kCameraFrames;
            data.flags = 1;
            NxaChannelData c;
            c.name = name;
            c.position.values.clear();
            for (std::uint16_t f = 0; f < kCameraFrames; ++f)
                c.position.values.insert(c.position.values.end(), {kCameraX[i] + kCameraStep * f, kCameraY, kCameraZ});
            data.channels.push_back(c);
            ASSERT_TRUE(m_data.write(name + ".nxa", nxaBytes(data)));
            ASSERT_TRUE(m_state->assets.cameraAnimations[1 + i].load((name + ".nxa").c_str()));
        }
    }

    void enter() {
        m_screen = heapNew<MatchScreen>();
        ASSERT_NE(m_screen, nullptr);
        m_screen->enter(m_state);
        m_entered = true;
    }
    MatchScreen& match() { return *m_screen; }
    const MatchPlayer& player() { return m_screen->player(); }
    void tick(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            setNow(m_nowMs + kStepMs);
            m_screen->tick();
        }
    }

    // One tick with the ball held still above the table, out of play: waiting for a sound or a
    // banner must not let an opponent's serve run out into a point of its own.
    void tickHoldingBall() {
        Ball& ball = m_screen->ball();
        ball.setInPlay(false, 0);
        ball.position = vec(0, 5, 0);
        ball.velocity = Vec3{};
        ball.resetBounces(false);
        ball.setDead(false);
        tick();
    }

    // Ends the rally now for the side named: a ball that never reached its receiver loses for
    // its hitter, so the loser is made the last hitter. The ball stops where it is, so no later
    // bounce changes the point. The flow then counts its dead steps.
    void killBall(bool playerWins) {
        Ball& ball = m_screen->ball();
        ball.setInPlay(false, 0);
        ball.lastHitter = playerWins ? 1 : 0;
        ball.resetBounces(false);
        ball.setDead(true);
    }
    // Ticks until the flow can count a dead ball (the opponent's serve has gone), kills it for
    // the side named and ticks until that point's event has begun.
    void playPoint(bool playerWins) {
        for (int i = 0; i < 200 && !(m_screen->opponent().base.state == MatchScreen::kOpponentRally &&
                                    player().state != MatchPlayer::kStateEvent);
             ++i)
            tick();
        killBall(playerWins);
        for (int i = 0; i < 200 && player().state != MatchPlayer::kStateEvent; ++i) tick();
        ASSERT_EQ(player().state, MatchPlayer::kStateEvent);
    }
    // Ticks until the player's event has ended and the flow has moved on (the next serve or the
    // result event).
    void finishEvent() {
        const std::int32_t kind = player().eventKind;
        for (int i = 0; i < 200 && player().state == MatchPlayer::kStateEvent && player().eventKind == kind; ++i) tick();
    }
    // Plays the points in order ('W' the player's, 'L' the opponent's), each to its end.
    void playPoints(const std::string& plan) {
        for (char c : plan) {
            playPoint(c == 'W');
            finishEvent();
        }
    }

    SpriteScene& score() { return m_state->assets.gameScoreScene; }
    SpriteScene& text() { return m_state->assets.gameTextScene; }
    SpriteLayer& layer(SpriteScene& scene, const char* name) {
        SpriteLayer* l = scene.findLayer(name);
        EXPECT_NE(l, nullptr) << name;
        static SpriteLayer s_none;
        return l != nullptr ? *l : s_none;
    }
    std::int32_t frameOf(SpriteScene& scene, const char* name) { return layer(scene, name).state.frame; }
    std::string animationOf(SpriteScene& scene, const char* name) { return layer(scene, name).animationName(); }
    bool showing(SpriteScene& scene, const char* name) { return isLayerShowing(scene, name); }

    // The HUD's draws of the last render: quads whose corner lies at a layer's marker x.
    int hudDraws() const {
        int n = 0;
        for (const RecordingDevice3D::Event* e : m_device.ofKind(RecordingDevice3D::Kind::Draw))
            for (const Vec3& p : e->positions)
                if (p.x >= Fixed::fromInt(1000)) {
                    ++n;
                    break;
                }
        return n;
    }

    MatchScreen* m_screen = nullptr;
    bool m_entered = false;
};

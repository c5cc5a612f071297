#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/scene3d/TransformNode.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/match/Ball.h"
#include "game/match/Venue.h"
#include "game/training/ServeBlocks.h"
#include "game/training/ServePlayer.h"
#include "platform/FileSystem.h"
#include "testing/NxaWriter.h"
#include "testing/SpriteSceneWriter.h"
#include "tests/game/match/MatchTestSupport.h"

inline double asDouble(Fixed f) { return f.raw / 65536.0; }

// A game state with the serve training's constants (the sample data's kind of values), key codes
// 1-4 for left, right, button 1 and button 2, and the training's effects. The helpers write and
// load the training's models, animations and 2D scenes into the asset set.
class ServeTest : public MatchTest {
protected:
    static constexpr ControlCode kLeft = 1;
    static constexpr ControlCode kRight = 2;
    static constexpr ControlCode kButton1 = 3;
    static constexpr ControlCode kButton2 = 4;
    static constexpr int kHitFrames = 20;
    static constexpr int kDropFrames = 10;

    struct Value {
        std::string name;
        double value;
    };

    ServeTest() { m_writeConstants = false; }
    void SetUp() override {
        MatchTest::SetUp();
        writeConstants({});
        m_state->keys[kKeyLeft] = kLeft;
        m_state->keys[kKeyRight] = kRight;
        m_state->keys[kKeyButton1] = kButton1;
        m_state->keys[kKeyButton2] = kButton2;
        const std::string wav = wavBytes16(std::vector<std::int16_t>(22050 * 30, 1000), 1, 22050);
        for (const char* name : {"clap", "block"}) {
            ASSERT_TRUE(m_data.write(std::string(name) + ".wav", wav));
            m_state->sound.addEffect(name, (std::string(name) + ".wav").c_str());
        }
        m_state->assets.init(&m_state->sound);
    }

    // The constants file, less the names in omit and with the values of changed.
    void writeConstants(const std::vector<std::string>& omit, const std::vector<Value>& changed = {}) {
        static const Value kValues[] = {
            {"step_time", 0.033333}, {"gravity", -9.8}, {"ScoreHeight", 0.4}, {"repulsion_const", 0.85},
            {"fov", 0.75}, {"tgt_x", 0}, {"tgt_y", 0.8}, {"tgt_z", 1.0}, {"nc_x_step", 0.05},
            {"nc_x_width", 0.5}, {"nc_y_target", 0.8}, {"nc_y_source", 1.4}, {"CamNearZAbs", 3.0},
            {"CamFarZAbs", 3.6}, {"CamZMoveSpeed", 0.3}, {"nc_up_down_velocity", 3.0},
            {"ServiceTimeLimit", 150}, {"ServiceSkyFrame", 10}, {"man_hit_near", -1.2}, {"serve_vel", 4.0},
            {"MinigameServeSpeed", 1}, {"MinigameServeRange", 15}, {"serve_tr_time_lv1", 60},
            {"serve_tr_time_lv2", 90}, {"serve_tr_time_lv3", 70},
        };
        GameConstantsWriter w;
        w.group("serve");
        for (const Value& v : kValues) {
            bool skip = false;
            for (const std::string& name : omit) skip = skip || name == v.name;
            double chosen = v.value;
            for (const Value& c : changed)
                if (c.name == v.name) chosen = c.value;
            if (!skip) w.value(v.name, chosen);
        }
        w.end();
        ASSERT_TRUE(w.ok());
        ASSERT_TRUE(m_data.write("game_consts.txt", w.text()));
        ASSERT_TRUE(m_state->constants.load());
    }

    // The aim arrow: a root with a square lying along +z (so draws show it).
    void loadArrow() { loadModel(m_state->assets.aimArrow, "mg_arrow.nxf", markerModel(0.1f)); }

    // Where the place scene puts block i: blocks 8-15 in a row across the far half at the table's
    // height, each block i < 8 0.15 above block i + 8.
    static Vec3 dummyPlace(int i) {
        const int column = i % 8;
        const double x = -0.7 + 0.2 * column;
        return vec(x, i < 8 ? 0.91 : 0.76, 1.0);
    }
    // "serve_block_dummy.nxf" with the nodes "01" .. "16", less those named in omit.
    void loadDummy(const std::set<std::string>& omit = {}) {
        NxfData data;
        std::vector<std::uint16_t> children;
        for (int i = 0; i < 16; ++i) {
            char name[4];
            std::snprintf(name, sizeof name, "%02d", i + 1);
            if (omit.count(name) != 0) continue;
            NxfNodeData node;
            node.name = name;
            node.typeId = NxfId::kTransform;
            node.parent = 0;
            const Vec3 p = dummyPlace(i);
            node.position[0] = static_cast<float>(p.x.raw) / 65536.0f;
            node.position[1] = static_cast<float>(p.y.raw) / 65536.0f;
            node.position[2] = static_cast<float>(p.z.raw) / 65536.0f;
            children.push_back(static_cast<std::uint16_t>(children.size() + 1));
            data.nodes.push_back(node);
        }
        data.nodes.insert(data.nodes.begin(), rootNode(children));
        loadModel(m_state->assets.dummyBlock, "serve_block_dummy.nxf", data);
    }
    // Block scenes: a root, the "block" mesh (0.2 wide, 0.15 high, 0.1 deep, its base at 0) and
    // the collision box "block_col" under it. The blocks in skip stay unloaded.
    void loadBlocks(const std::set<int>& skip = {}) {
        for (int i = 0; i < 16; ++i) {
            if (skip.count(i) != 0) continue;
            NxfData data;
            data.nodes.push_back(rootNode({1}));
            const float min[3] = {-0.1f, 0.0f, -0.05f};
            const float max[3] = {0.1f, 0.15f, 0.05f};
            NxfNodeData mesh = nxfBoxMesh("block", min, max);
            mesh.parent = 0;
            mesh.children = {2};
            data.nodes.push_back(mesh);
            const float centre[3] = {0.0f, 0.075f, 0.0f};
            const float size[3] = {0.2f, 0.15f, 0.1f};
            NxfNodeData box = collisionBox("block_col", centre, size);
            box.parent = 1;
            data.nodes.push_back(box);
            char file[32];
            std::snprintf(file, sizeof file, "serve_block%02d.nxf", i);
            loadModel(m_state->assets.serveBlocks[i], file, data);
        }
    }
    // The hit and drop animations, with their frame counts only.
    void loadBlockAnimations() {
        NxaData hit;
        hit.frameCount = kHitFrames;
        ASSERT_TRUE(m_data.write("block_ani_hit.nxa", nxaBytes(hit)));
        ASSERT_TRUE(m_state->assets.blockHitAnimation.load("block_ani_hit.nxa"));
        NxaData drop;
        drop.frameCount = kDropFrames;
        ASSERT_TRUE(m_data.write("block_ani_down.nxa", nxaBytes(drop)));
        ASSERT_TRUE(m_state->assets.blockFallAnimation.load("block_ani_down.nxa"));
    }
    void loadAllBlocks() {
        loadDummy();
        loadBlocks();
        loadBlockAnimations();
    }

    // A 2D scene of layers, each with "INTRO" and the given animations (10 frames), one 4 x 4
    // sprite for all.
    void loadScene(SpriteScene& scene, const std::string& file, const std::vector<std::string>& layers,
                   const std::vector<std::string>& animations) {
        std::vector<FlsLayer> records;
        for (const std::string& name : layers) {
            FlsLayer l;
            l.name = name;
            l.spriteName = "dot";
            l.animations.push_back(FlsAnimation::simple("INTRO", 10, {FlsKey::at(0, 0, 0)}));
            for (const std::string& a : animations) l.animations.push_back(FlsAnimation::simple(a, 10, {FlsKey::at(0, 0, 0)}));
            records.push_back(l);
        }
        const std::string stem = file.substr(0, file.size() - 4);
        ASSERT_TRUE(m_data.write(file, SpriteSceneWriter::write(9, records)));
        ASSERT_TRUE(m_data.write(stem + ".txt", SpriteListWriter().sprite("dot", "dot.tga", 0, 0, 4, 4).text()));
        scene.init(&m_state->assets.resources[AssetSet::kServeResources]);
        scene.load(file.c_str(), false);
        ASSERT_TRUE(scene.isLoaded());
    }
    // The HUD, the result panel and the praise pop-up.
    void loadTrainingScenes() {
        loadScene(m_state->assets.serveTrainingScene, "serve_training.fls",
                  {"training_num_00", "training_num_01", "training_num_02", "training_num_03", "training_num_04"},
                  {"point_01", "point_02", "point_03"});
        loadScene(m_state->assets.trainingTotalScene, "training_total.fls",
                  {"training_num_00", "training_num_01", "training_num_02"}, {"clear", "fail"});
        loadScene(m_state->assets.trainingTextScene, "training_text.fls", {"nice"}, {"nice"});
    }

    // The Italy venue on a court of collision nodes only: the table top at 0.76 (2.1 x 2.74) and
    // the net (0.76 to 0.9125 high, 2 cm thick) as a box mesh.
    Venue* makeCourt() {
        NxfData data;
        data.nodes.push_back(rootNode({1, 2}));
        const float tableCentre[3] = {0.0f, 0.75f, 0.0f};
        const float tableSize[3] = {2.1f, 0.02f, 2.74f};
        data.nodes.push_back(collisionBox("bound_table", tableCentre, tableSize));
        const float netMin[3] = {-1.2f, 0.76f, -0.01f};
        const float netMax[3] = {1.2f, 0.9125f, 0.01f};
        NxfNodeData net = nxfBoxMesh("bound_net", netMin, netMax);
        net.parent = 0;
        net.collisionMode = 2;   // its world box
        net.visible = 0;
        data.nodes.push_back(net);
        loadModel(m_state->assets.venueModels[5], "italy.nxf", data);
        Venue* venue = createVenue(4);
        if (venue != nullptr) venue->enter(m_state);
        return venue;
    }

    static const TransformNode* root(const Scene3D& scene) {
        return static_cast<const TransformNode*>(scene.nodeAt(0));
    }
    static Vec3 rootPlace(const Scene3D& scene) { return root(scene)->worldPosition(); }
    static std::string animationOf(const SpriteScene& scene, const char* layer) {
        const SpriteLayer* l = scene.findLayer(layer);
        return l != nullptr ? l->animationName() : "";
    }
};

// The serve training on the build's own data: its constants, blocks and the Italy court, with
// the player at its serve and the sounds those written above. Skipped without the sample data.
class SampleServeTest : public ServeTest {
protected:
    void SetUp() override {
        ServeTest::SetUp();
        const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
        if (folder == nullptr || folder[0] == '\0') GTEST_SKIP() << "RALLUX_SAMPLE_DATA not set";
        ASSERT_TRUE(std::filesystem::exists(std::string(folder) + "/data_320.cfl")) << folder;
        FileSystem::setDataFolder(folder);
        ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
        ASSERT_TRUE(m_state->constants.load());
        bool done = false;
        for (int step = 0; step < 100 && !done; ++step) done = m_state->assets.loadServeTraining();
        ASSERT_TRUE(done);
        m_venue = createVenue(4);
        ASSERT_NE(m_venue, nullptr);
        m_venue->enter(m_state);
        ASSERT_NE(m_venue->scene(), nullptr);
        m_ball.setUp(m_state);
        m_player.init(m_state, &m_ball);
        m_player.setState(ServePlayer::kStateServe);
    }
    void TearDown() override {
        if (m_venue != nullptr) {
            m_venue->leave();
            heapDelete(m_venue);
        }
        m_ball.release();
        if (m_state != nullptr) m_state->assets.unloadServeTraining();
    }

    int standing() const {
        int n = 0;
        for (bool up : m_blocks.standing) n += up ? 1 : 0;
        return n;
    }
    // One play tick as the training runs it, less the HUD and the clock.
    void playTick() {
        m_blocks.animate();
        m_ball.tick();
        m_blocks.stepBall(m_ball, m_venue);
        m_player.tick();
        ++m_ticks;
    }
    // One serve at aim, by button 1 as soon as it is taken, played out until the next serve is
    // ready and the blocks have settled. Returns the one block it brought down, -1 for none, -2
    // for more than one.
    int serveAt(std::int32_t aim) {
        bool before[ServeBlocks::kBlocks];
        for (int i = 0; i < ServeBlocks::kBlocks; ++i) before[i] = m_blocks.standing[i];
        m_player.aim = aim;
        while (m_player.stepCount <= ServePlayer::kTossSettleSteps) playTick();
        m_player.controlDown(kButton1);
        for (int t = 0; t < 1000 && (m_player.tossCount != 0 || m_player.served); ++t) playTick();
        for (int t = 0; t < 1000 && (m_blocks.hitRunning || m_blocks.dropRunning); ++t) playTick();
        int down = -1;
        for (int i = 0; i < ServeBlocks::kBlocks; ++i)
            if (before[i] && !m_blocks.standing[i]) down = down == -1 ? i : -2;
        return down;
    }

    Venue* m_venue = nullptr;
    Ball m_ball;
    ServePlayer m_player;
    ServeBlocks m_blocks;
    int m_ticks = 0;
};

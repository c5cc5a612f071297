#pragma once

// The trainings' common fixture: a game state on the virtual clock with the trainings' tuning
// values, the effects they play, the default keys, a script and a font, and every scene the
// trainings draw written in code and loaded into the asset set. Each scene's layers stand at
// their own x (scene number x 10 + layer), so a picture's 2D draws tell which scenes were
// drawn, in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/audio/SoundBank.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/state/GameState.h"
#include "game/state/SaveFile.h"
#include "platform/AudioMixer.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"
#include "testing/GameConstantsWriter.h"
#include "testing/ImageWriter.h"
#include "testing/NxaWriter.h"
#include "testing/NxfWriter.h"
#include "testing/RecordingDevice3D.h"
#include "testing/RecordingGraphics2D.h"
#include "testing/SpriteSceneWriter.h"
#include "testing/WavWriter.h"

// Scene numbers, as their layers' x tells them apart in the draws.
enum DrawnScene : std::int32_t {
    kDrawnLevel = 1,
    kDrawnYesNo = 2,
    kDrawnEnding = 3,
    kDrawnTotal = 4,
    kDrawnText = 5,
    kDrawnHud = 6,
    kDrawnHowTo = 7,
};

class TrainingTest : public EngineTest {
protected:
    static constexpr std::uint32_t kStepMs = 33;
    static constexpr std::int32_t kCannonFrames = 30;

    void SetUp() override {
        EngineTest::SetUp();
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        EngineCore::setTickMs(m_nowMs);
        ASSERT_TRUE(AudioMixer::setFormat(nullptr, AudioMixer::kMaxChannels, 0));
        Device3D::setCurrent(&m_device);
        writeConstants(m_thresholds);
        const std::string wav = wavBytes16(std::vector<std::int16_t>(22050 * 5, 1000), 1, 22050);
        for (const char* name : kEffects) ASSERT_TRUE(m_data.write(std::string(name) + ".wav", wav));
        ASSERT_TRUE(m_data.write("receivescript_eng.txt",
                                 "HOWTO ONE\nHOWTO TWO\nHOWTO THREE\nLEVELS\nLEVEL A\nLEVEL B\nLEVEL C\n"));
        std::ifstream font("/usr/share/fonts/opentype/unifont/unifont.otf", std::ios::binary);
        const std::string fontBytes{std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()};
        if (!fontBytes.empty()) {
            ASSERT_TRUE(m_data.write("unifont.xuf", fontBytes));
        }

        m_state = heapNew<GameState>();
        ASSERT_NE(m_state, nullptr);
        m_state->constants.load();
        ASSERT_TRUE(m_state->sound.init(nullptr, m_state->random));
        m_state->assets.init(&m_state->sound);
        for (const char* name : kEffects) m_state->sound.addEffect(name, (std::string(name) + ".wav").c_str());
        m_state->setDefaults();
        const ControlCode keys[kKeySlotCount] = {kControlLeft, kControlRight, kControlUp, kControlDown,
                                                 kControlReturn, kControlShift, kControlCtrl, kControlEscape};
        for (int k = 0; k < kKeySlotCount; ++k) m_state->keys[k] = keys[k];
        loadScenes();
        NxaData cannon;
        cannon.frameCount = kCannonFrames;
        ASSERT_TRUE(m_data.write("mg_canon.nxa", nxaBytes(cannon)));
        ASSERT_TRUE(m_state->assets.cannonAnimation.load("mg_canon.nxa"));
        NxfData model;
        NxfNodeData root;
        root.name = "root";
        root.typeId = NxfId::kTransform;
        root.children = {1};
        model.nodes.push_back(root);
        NxfNodeData barrel = nxfPlaneMesh("barrel", 0.5f, 0.0f);
        barrel.parent = 0;
        model.nodes.push_back(barrel);
        ASSERT_TRUE(m_data.write("mg_canon.nxf", nxfBytes(model)));
        ASSERT_TRUE(m_state->assets.cannonModel.load("mg_canon.nxf", "", nullptr));
    }
    ~TrainingTest() override {
        heapDelete(m_state);
        Device3D::setCurrent(nullptr);
    }

    // The tuning values: the sample's ball and hit window, the trainings' text places, and the
    // receive thresholds for levels 1-3 (a negative one is left out).
    void writeConstants(const std::vector<double>& thresholds) {
        GameConstantsWriter w;
        w.group("ball")
            .value("step_time", 0.033333)
            .value("gravity", -9.8)
            .value("ScoreHeight", 0.4)
            .value("repulsion_const", 0.85)
            .end();
        w.text("LanguageString", "eng");
        w.value("table_bound_hei", 0.76).value("DirFrameLen", 5).value("hit_at", -1.6).value("hit_range_half", 10);
        w.value("defenseHeight", 1.0).value("defenseSpeed", 3.0).value("smash_smash_hei", 1.0);
        w.value("howto1_x", 16).value("howto1_y", 150).value("howto2_x", 16).value("howto2_y", 172);
        w.value("howto3_x", -1.5).value("howto3_y", 194);
        w.value("lvdesc1_x", 40).value("lvdesc1_y", 170).value("lvdesc2_x", 40).value("lvdesc2_y", 190);
        w.value("font1_wid", 16).value("font1_hei", 16).value("font2_wid", 16).value("font2_hei", 16);
        for (std::size_t i = 0; i < thresholds.size(); ++i)
            if (thresholds[i] >= 0) w.value("receive_tr_ball_lv" + std::to_string(i + 1), thresholds[i]);
        ASSERT_TRUE(w.ok());
        ASSERT_TRUE(m_data.write("game_consts.txt", w.text()));
    }

    // A layer at x = 10 x scene + index with an opaque "INTRO" and each named animation.
    static FlsLayer layer(std::int32_t scene, std::int32_t index, const std::string& name,
                          const std::vector<std::string>& animations) {
        FlsLayer l;
        l.name = name;
        l.spriteName = "dot";
        l.blendMode = 0;
        const float x = static_cast<float>(scene * 10 + index);
        l.animations.push_back(FlsAnimation::simple("INTRO", 10, {FlsKey::at(0, x, 100), FlsKey::at(10, x, 100)}));
        for (const std::string& a : animations)
            l.animations.push_back(FlsAnimation::simple(a, 10, {FlsKey::at(0, x, 100), FlsKey::at(10, x, 100)}));
        return l;
    }
    void loadScene(SpriteScene& scene, const std::string& stem, const std::vector<FlsLayer>& layers) {
        ASSERT_TRUE(m_data.write(stem + ".fls", SpriteSceneWriter::write(9, layers)));
        ASSERT_TRUE(m_data.write(stem + ".txt", SpriteListWriter().sprite("dot", "dot.tga", 0, 0, 4, 4).text()));
        scene.init(&m_state->assets.resources[0]);
        scene.load((stem + ".fls").c_str(), false);
        ASSERT_TRUE(scene.isLoaded()) << stem;
    }
    void loadScenes() {
        const std::vector<std::uint32_t> pixels(16, 0xFFFFFFFFu);
        const std::vector<std::uint8_t> tga = ImageWriter::tga(4, 4, pixels.data(), true);
        ASSERT_TRUE(m_data.write("dot.tga", std::string(tga.begin(), tga.end())));
        AssetSet& a = m_state->assets;
        loadScene(a.levelScene, "level", {layer(kDrawnLevel, 0, "tr_c_00", {})});
        loadScene(a.yesNoScene, "yes_no", {layer(kDrawnYesNo, 0, "yes_no", {"show", "sel_no", "sel_yes"})});
        loadScene(a.trainingEndingScene, "training_ending",
                  {layer(kDrawnEnding, 0, "white_00", {"show", "info", "level"}),
                   layer(kDrawnEnding, 1, "white_01", {"info"}), layer(kDrawnEnding, 2, "grey2", {"level_off00"}),
                   layer(kDrawnEnding, 3, "grey3", {"level_off01"})});
        std::vector<FlsLayer> total = {layer(kDrawnTotal, 0, "total", {"clear", "fail"})};
        std::vector<FlsLayer> hud = {layer(kDrawnHud, 0, "hud", {})};
        for (int i = 0; i < 7; ++i) {
            const std::string name = "training_num_0" + std::to_string(i);
            if (i < 3) total.push_back(layer(kDrawnTotal, 1 + i, name, {}));
            hud.push_back(layer(kDrawnHud, 1 + i, name, {"point_01", "point_02", "point_03"}));
        }
        loadScene(a.trainingTotalScene, "training_total", total);
        loadScene(a.trainingTextScene, "training_text", {layer(kDrawnText, 0, "text", {"nice"})});
        loadScene(a.receiveTrainingScene, "receive_training", hud);
        loadScene(a.receiveHowToScene, "howto_receive", {layer(kDrawnHowTo, 0, "howto", {})});
    }

    void tick(Screen& screen, int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            m_nowMs += kStepMs;
            EngineCore::setTickMs(m_nowMs);
            screen.tick();
        }
    }
    void setNow(std::uint32_t ms) {
        m_nowMs = ms;
        EngineCore::setTickMs(ms);
    }

    // The scenes one picture drew, in order, each once per run of its layers (told apart by
    // the first corner of each sprite quad the device drew), then "T" for each text drawn.
    std::string drawnScenes(Screen& screen) {
        RecordingGraphics2D layer2D;
        m_device.clearEvents();
        screen.render();
        std::string out;
        std::int32_t last = -1;
        for (const RecordingDevice3D::Event* e : m_device.ofKind(RecordingDevice3D::Kind::Draw)) {
            if (e->positions.size() != 4 && e->vertexCount != 4) continue;
            if (e->positions.empty()) continue;
            const std::int32_t scene = (e->positions[0].x.raw >> 16) / 10;
            if (scene < kDrawnLevel || scene > kDrawnHowTo) continue;
            if (scene != last) out += std::to_string(scene);
            last = scene;
        }
        for (const RecordingGraphics2D::Event* e : layer2D.ofKind(RecordingGraphics2D::Kind::Text)) {
            (void)e;
            out += "T";
        }
        return out;
    }
    const char* animationOf(const SpriteScene& scene, const char* layerName) const {
        const SpriteLayer* l = scene.findLayer(layerName);
        return l != nullptr ? l->animationName() : "(none)";
    }
    // Whether a save file is there; it is removed, so the next check sees only a new save.
    bool saveFileWritten() const {
        FileStream* in = FileStream::open(SaveFile::kPath, "rb", kSourceNative);
        if (in == nullptr) return false;
        FileStream::close(in);
        FileStream::remove(SaveFile::kPath);
        return true;
    }
    bool playing(const char* effect) const { return m_state->sound.isEffectPlaying(effect); }
    void silence() { const_cast<SoundBank&>(m_state->sound.effects()).stopAll(); }

    static constexpr const char* kEffects[] = {"change", "select", "cannon", "clap", "bound", "hit", "hit_smash"};

    std::vector<double> m_thresholds = {5, 10, 15};
    std::uint32_t m_nowMs = 1000;
    RecordingDevice3D m_device;
    GameState* m_state = nullptr;
};

// A test of one training screen of type S: enter() makes it and enters it on the test's state;
// it is left and freed when the test ends.
template <typename S>
class EnteredTrainingTest : public TrainingTest {
protected:
    void TearDown() override {
        if (m_screen != nullptr) {
            m_screen->leave();
            heapDelete(m_screen);
        }
        TrainingTest::TearDown();
    }
    void enter() {
        m_screen = heapNew<S>();
        ASSERT_NE(m_screen, nullptr);
        m_screen->enter(m_state);
    }

    S* m_screen = nullptr;
};

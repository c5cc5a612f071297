// The asset set's step-wise loading on a small folder written in code and on an empty one:
// what each loader step loads, the percentages its progress picture shows, and how the
// sub-steps and unloaders make later visits load again, or not.
#include "game/state/AssetSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "framework/audio/SoundResource.h"
#include "game/audio/SoundManager.h"
#include "platform/AudioMixer.h"
#include "platform/AudioOutput.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/Platform.h"
#include "platform/RandomState.h"
#include "testing/EngineTest.h"
#include "testing/ImageWriter.h"
#include "testing/NxaWriter.h"
#include "testing/NxfWriter.h"
#include "testing/NxpWriter.h"
#include "testing/RecordingDevice3D.h"
#include "testing/ScopedDataFolder.h"
#include "testing/SpriteSceneWriter.h"
#include "testing/WavWriter.h"

namespace {

using Kind = RecordingDevice3D::Kind;
using Labels = std::vector<std::string>;

// The format must hold exactly one int conversion. The buffer keeps 39 characters and snprintf
// cuts anything longer, which leaves ample room for names such as "m_ani_sel_sel_5.nxa".
std::string numbered(const char* format, int n) {
    char text[40];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Every file the loaders name, by kind.
Labels sceneFiles() {
    return {"loading.fls",       "title.fls",          "game_optionkey.fls", "level.fls",
            "option.fls",        "key_helper.fls",     "main.fls",           "training_total.fls",
            "training_ending.fls", "training_text.fls", "yes_no.fls",        "select.fls",
            "vs.fls",            "game_text.fls",      "game_score.fls",     "ranking.fls",
            "serve_training.fls", "howto_serve.fls",   "receive_training.fls", "howto_receive.fls",
            "rally_training.fls", "howto_rally.fls",   "logo.fls",           "logo_morvenix.fls",
            "warning.fls"};
}
// These come to 15 fixed names, 6 characters and 16 serve blocks, 37 files in all. Canada and
// Italy have two models each, which is why the 6 venues need 8 files.
Labels modelFiles() {
    Labels files = {"selection_camera.nxf", "ball.nxf", "ball_shadow.nxf", "fx_ball_hit02.nxf", "west.nxf",
                    "china.nxf", "canada.nxf", "canada_alpha.nxf", "france.nxf", "italy.nxf", "italy_light.nxf",
                    "hawai.nxf", "serve_block_dummy.nxf", "mg_arrow.nxf", "mg_canon.nxf"};
    for (int c = 0; c < 6; ++c) files.push_back(numbered("ch%02d_a.nxf", c));
    for (int i = 0; i < 16; ++i) files.push_back(numbered("serve_block%02d.nxf", i));
    return files;
}
Labels animationFiles() {
    Labels files = {"m_ani00_m.nxa", "m_ani00_w.nxa", "m_ani01.nxa", "m_ani04.nxa", "m_ani05.nxa", "m_ani06.nxa",
                    "m_ani16.nxa", "m_ani12.nxa", "m_ani14.nxa", "m_ani13.nxa", "m_ani15.nxa", "m_ani17.nxa",
                    "m_ani18.nxa", "m_ani_sel_loop.nxa", "ca00.nxa", "ca24.nxa", "ca25.nxa", "ca26.nxa",
                    "ca27.nxa", "block_ani_hit.nxa", "block_ani_down.nxa", "mg_canon.nxa"};
    for (int c = 0; c < 6; ++c) {
        // The number is formatted with its underscore and extension, then appended to the kind:
        // for character 3 and "gp" this gives "m_ani_gp_3.nxa". With the select animation below,
        // each character adds five files.
        for (const char* kind : {"wg", "lg", "gp", "lp"}) files.push_back("m_ani_" + std::string(kind) + numbered("_%d.nxa", c));
        files.push_back(numbered("m_ani_sel_sel_%d.nxa", c));
    }
    return files;
}
Labels particleFiles() {
    Labels files = {"fx_ball_hit01.nxp", "fx_hit_smash.nxp"};
    for (int i = 0; i < 6; ++i) files.push_back(numbered("fx_hit_skill%02d.nxp", i));
    return files;
}
// Of these 24 files logo.wav is the start-up jingle's. The other 23 serve the title's 24 effects,
// because win_clap.wav is registered under two names.
Labels soundFiles() {
    return {"logo.wav", "hit_nomal.wav", "hit_drave.wav", "hit_smash.wav", "hit_skill00.wav", "hit_skill01.wav",
            "hit_skill02.wav", "hit_skill03.wav", "hit_skill04.wav", "hit_skill05.wav", "button_move.wav",
            "button_select.wav", "canon.wav", "win_clap.wav", "you_win.wav", "you_lose.wav", "continue.wav",
            "game_over.wav", "score.wav", "boo.wav", "block.wav", "fire.wav", "water_wave.wav", "vs.wav"};
}

// What is loaded, one label each: scenes, models, animations and particles by file, scenes
// given their resource manager as "init <file>", venues and voices by index, and the number
// of effects registered. Each loader step should add exactly one label (two for the venues
// with two models).
class Inventory {
public:
    // Only a reference is kept, so the asset set must outlive the object. The tests build one as a
    // temporary for each snapshot, which reads the state at that moment.
    explicit Inventory(const AssetSet& a) : m_a(a) {}

    // A label says which member of the set is loaded; the file name is the one this class assigns
    // to that member. A file loaded into the wrong slot therefore appears under the wrong name and
    // fails the comparisons. The three start-up scenes (logo, device logo and warning) have no
    // label and must be checked directly.
    std::set<std::string> labels() const {
        std::set<std::string> out;
        // The two labels are independent: a scene can have its resource manager before its file is
        // read, and the loaders spend one step on each. The index states which of the set's
        // managers the scene must point to; a scene pointing to another one gets no "init" label.
        const auto scene = [&](const SpriteScene& s, const char* file, int resources) {
            if (s.resources() == &m_a.resources[resources]) out.insert(std::string("init ") + file);
            if (s.isLoaded()) out.insert(file);
        };
        const auto model = [&](const Scene3D& m, const std::string& file) {
            if (m.isLoaded()) out.insert(file);
        };
        const auto animation = [&](const Animation3D& m, const std::string& file) {
            if (m.isLoaded()) out.insert(file);
        };
        const auto particles = [&](const ParticleDef& d, const std::string& file) {
            if (d.isLoaded()) out.insert(file);
        };
        scene(m_a.loadingScene, "loading.fls", 0);
        scene(m_a.titleScene, "title.fls", 1);
        scene(m_a.optionKeyScene, "game_optionkey.fls", 1);
        scene(m_a.levelScene, "level.fls", 1);
        scene(m_a.trainingTotalScene, "training_total.fls", 1);
        scene(m_a.trainingEndingScene, "training_ending.fls", 1);
        scene(m_a.trainingTextScene, "training_text.fls", 1);
        scene(m_a.optionScene, "option.fls", 1);
        scene(m_a.keyHelperScene, "key_helper.fls", 1);
        scene(m_a.mainMenuScene, "main.fls", 2);
        scene(m_a.yesNoScene, "yes_no.fls", 2);
        scene(m_a.selectScene, "select.fls", 3);
        scene(m_a.versusScene, "vs.fls", 4);
        scene(m_a.gameTextScene, "game_text.fls", 5);
        scene(m_a.gameScoreScene, "game_score.fls", 5);
        scene(m_a.rankingScene, "ranking.fls", 6);
        scene(m_a.serveTrainingScene, "serve_training.fls", 7);
        scene(m_a.serveHowToScene, "howto_serve.fls", 7);
        scene(m_a.receiveTrainingScene, "receive_training.fls", 8);
        scene(m_a.receiveHowToScene, "howto_receive.fls", 8);
        scene(m_a.rallyTrainingScene, "rally_training.fls", 9);
        scene(m_a.rallyHowToScene, "howto_rally.fls", 9);
        for (int c = 0; c < 6; ++c) model(m_a.characterModels[c], numbered("ch%02d_a.nxf", c));
        model(m_a.selectionCamera, "selection_camera.nxf");
        model(m_a.ballModel, "ball.nxf");
        model(m_a.ballShadowModel, "ball_shadow.nxf");
        model(m_a.ballHitModel, "fx_ball_hit02.nxf");
        // The order here is the order of the model slots, not of the venue numbers: slots 2 and 3
        // both belong to venue 2, and slots 5 and 6 to venue 4.
        const char* venues[8] = {"west.nxf", "china.nxf", "canada.nxf", "canada_alpha.nxf",
                                 "france.nxf", "italy.nxf", "italy_light.nxf", "hawai.nxf"};
        for (int v = 0; v < 8; ++v) model(m_a.venueModels[v], venues[v]);
        for (int i = 0; i < 16; ++i) model(m_a.serveBlocks[i], numbered("serve_block%02d.nxf", i));
        model(m_a.dummyBlock, "serve_block_dummy.nxf");
        model(m_a.aimArrow, "mg_arrow.nxf");
        model(m_a.cannonModel, "mg_canon.nxf");
        const char* motions[13] = {"m_ani00_m.nxa", "m_ani00_w.nxa", "m_ani01.nxa", "m_ani04.nxa", "m_ani05.nxa",
                                   "m_ani06.nxa",   "m_ani16.nxa",   "m_ani12.nxa", "m_ani14.nxa", "m_ani13.nxa",
                                   "m_ani15.nxa",   "m_ani17.nxa",   "m_ani18.nxa"};
        for (int i = 0; i < 13; ++i) animation(m_a.motionAnimations[i], motions[i]);
        const char* kinds[4] = {"wg", "lg", "gp", "lp"};
        // The array is laid out by kind, six characters to a row. Row 2 ("gp") and character 4
        // give slot 2 * 6 + 4 = 16, labelled "m_ani_gp_4.nxa".
        for (int row = 0; row < 4; ++row)
            for (int c = 0; c < 6; ++c)
                animation(m_a.characterAnimations[row * 6 + c], "m_ani_" + std::string(kinds[row]) + numbered("_%d.nxa", c));
        animation(m_a.selectAnimations[0], "m_ani_sel_loop.nxa");
        // Slot 0 holds the loop that all characters share, so character c sits at slot 1 + c.
        for (int c = 0; c < 6; ++c) animation(m_a.selectAnimations[1 + c], numbered("m_ani_sel_sel_%d.nxa", c));
        const char* cameras[5] = {"ca00.nxa", "ca24.nxa", "ca25.nxa", "ca26.nxa", "ca27.nxa"};
        for (int i = 0; i < 5; ++i) animation(m_a.cameraAnimations[i], cameras[i]);
        animation(m_a.blockHitAnimation, "block_ani_hit.nxa");
        animation(m_a.blockFallAnimation, "block_ani_down.nxa");
        animation(m_a.cannonAnimation, "mg_canon.nxa");
        particles(m_a.ballHitParticles, "fx_ball_hit01.nxp");
        particles(m_a.smashParticles, "fx_hit_smash.nxp");
        for (int i = 0; i < 6; ++i) particles(m_a.specialShotParticles[i], numbered("fx_hit_skill%02d.nxp", i));
        for (int v = 0; v < 6; ++v)
            if (m_a.venueLoaded[v]) out.insert(numbered("venue %d", v));
        for (int c = 0; c < 6; ++c)
            if (m_a.voicesLoaded[c]) out.insert(numbered("voices %d", c));
        // The count is part of the label, so registering another effect replaces "effects 3" with
        // "effects 4" and shows up as a new label in a comparison of two snapshots.
        if (m_a.sound != nullptr) out.insert(numbered("effects %d", m_a.sound->effects().sampleCount()));
        return out;
    }

private:
    const AssetSet& m_a;
};

// What one loader call did.
struct StepResult {
    bool done = false;
    Labels added;                    // labels new after the call (the effect count as "effects")
    std::vector<int> percentages;    // read from the loading scene's bar, one per picture
    int pictures = 0;                // black clears, one per picture
    bool framed = false;             // one scene bracket around the picture and one swap
};

class AssetSetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Virtual time starts at 0, so the loaders run without depending on the real clock.
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
        ASSERT_TRUE(AudioMixer::setFormat(nullptr, AudioMixer::kMaxChannels, 0));
        // The recording device has to be current before a test creates its asset set, because the
        // loads make their textures on it and the progress pictures are read back from it.
        Device3D::setCurrent(&m_device);
        RandomState::seed(m_random, 7);
        ASSERT_TRUE(m_sound.init(nullptr, m_random));
    }
    void TearDown() override {
        heapDelete(m_assets);   // before the device goes: the textures go back to it
        // The set was given a pointer to this manager in init, so the manager is released only
        // after the set is gone.
        m_sound.release();
    }

    // A one-layer scene over a 4 x 4 image, named after the file so that no two scenes share
    // a sprite or an image.
    void writeScene(const std::string& file, std::vector<FlsKey> keys, std::int32_t length) {
        // Cuts the four characters of ".fls", so the name must end in an extension of that length:
        // "loading.fls" gives the stem "loading".
        const std::string stem = file.substr(0, file.size() - 4);
        FlsLayer layer;
        layer.name = stem + "_layer";
        layer.spriteName = stem + "_sprite";
        layer.blendMode = 0;
        layer.animations.push_back(FlsAnimation::simple("INTRO", length, std::move(keys)));
        // A scene needs three files that agree with each other: the .fls layer names a sprite, the
        // .txt list places that sprite in an image, and the .tga holds the pixels. A failed ASSERT
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(m_data.write(file, SpriteSceneWriter::write(9, {layer})));
        ASSERT_TRUE(m_data.write(stem + ".txt", SpriteListWriter().sprite(stem + "_sprite", stem + ".tga", 0, 0, 4, 4).text()));
        // 16 opaque white pixels, 4 x 4, the same size as the rectangle in the sprite list.
        const std::vector<std::uint32_t> pixels(16, 0xFFFFFFFFu);
        const std::vector<std::uint8_t> tga = ImageWriter::tga(4, 4, pixels.data(), true);
        ASSERT_TRUE(m_data.write(stem + ".tga", std::string(tga.begin(), tga.end())));
    }

    // Every file the set names, small: the loading scene's bar stands at x = its time, so the
    // picture of a step shows its percentage.
    void writeFolder() {
        for (const std::string& file : sceneFiles()) {
            // Two keys, x = 0 at time 0 and x = 100 at time 100, make position and time equal: a
            // scene shown at time 37 draws its bar at x = 37. step() relies on this to read the
            // percentage back.
            if (file == "loading.fls")
                writeScene(file, {FlsKey::at(0, 0, 0), FlsKey::at(100, 100, 0)}, 100);
            else
                writeScene(file, {FlsKey::at(0, 10, 10)}, 10);
        }
        NxfData model;
        NxfNodeData root;
        root.name = "root";
        model.nodes.push_back(root);
        for (const std::string& file : modelFiles()) ASSERT_TRUE(m_data.write(file, nxfBytes(model)));
        NxaData animation;
        // The channel has the same name as the model's only node, so the animation and the model
        // fit each other.
        NxaChannelData channel;
        channel.name = "root";
        animation.channels.push_back(channel);
        for (const std::string& file : animationFiles()) ASSERT_TRUE(m_data.write(file, nxaBytes(animation)));
        for (const std::string& file : particleFiles()) ASSERT_TRUE(m_data.write(file, nxpBytes(NxpData{})));
        // 220 samples at 22050 Hz last about 10 ms, enough to be a valid sound while keeping the
        // folder small.
        const std::string wav = wavBytes16(std::vector<std::int16_t>(220, 1000), 1, 22050);
        for (const std::string& file : soundFiles()) ASSERT_TRUE(m_data.write(file, wav));
        // The sound manager itself says how many voices each character has per category, so the
        // folder follows its table. Category 5 and v = 2 give the character's name followed by
        // "05c.wav".
        for (int c = 0; c < 6; ++c)
            for (int k = 1; k <= 6; ++k)
                for (int v = 0; v < m_sound.voiceCount(c, k); ++v)
                    ASSERT_TRUE(m_data.write(std::string(SoundManager::characterName(c)) + numbered("%02d", k) +
                                                 static_cast<char>('a' + v) + ".wav",
                                             wav));
    }

    void start() {
        // init already loads the logo scenes and the jingle, so the folder must be in its final
        // state, damage included, before this runs. An earlier set has to be deleted first, since
        // the pointer is simply overwritten.
        m_assets = heapNew<AssetSet>();
        ASSERT_NE(m_assets, nullptr);
        m_assets->init(&m_sound);
    }

    // One loader call, and what it changed and drew.
    StepResult step(const std::function<bool(AssetSet&)>& loader) {
        // The snapshot and the emptied event list limit the result to this one call. Only labels
        // that appear are reported; something the call unloaded would not show.
        const std::set<std::string> before = Inventory(*m_assets).labels();
        m_device.clearEvents();
        StepResult r;
        r.done = loader(*m_assets);
        const std::set<std::string> after = Inventory(*m_assets).labels();
        // The effect label changes with its number, so it is reduced to "effects"; callers can
        // then expect the same label for every sound step.
        for (const std::string& label : after)
            if (before.count(label) == 0) r.added.push_back(label.rfind("effects ", 0) == 0 ? "effects" : label);
        // Only clears to opaque black count as pictures, so a clear to another colour is not taken
        // for progress.
        for (const RecordingDevice3D::Event* clear : m_device.ofKind(Kind::Clear))
            if (clear->colour == 0xff000000u) ++r.pictures;
        // Loads make their textures first; the picture is what follows.
        const auto clearAt = std::find_if(m_device.events.begin(), m_device.events.end(),
                                          [](const RecordingDevice3D::Event& e) { return e.kind == Kind::Clear; });
        const auto beginAt = std::find_if(m_device.events.begin(), m_device.events.end(),
                                          [](const RecordingDevice3D::Event& e) { return e.kind == Kind::BeginScene; });
        // The counts are tested first and matter for the rest: with one swap recorded the event
        // list cannot be empty, so back() is valid. If there were no clear, clearAt would be the
        // end of the list and the comparison with beginAt would fail.
        r.framed = m_device.count(Kind::BeginScene) == 1 && m_device.count(Kind::EndScene) == 1 &&
                   m_device.count(Kind::Swap) == 1 && clearAt < beginAt && m_device.events.back().kind == Kind::Swap;
        // The first corner's x is a 16.16 fixed-point number, and interpolation can leave it just
        // under a whole pixel. Raw 0x20FFFF plus 0x8000 is 0x217FFF, which shifts down to 33,
        // where plain truncation would give 32.
        for (const RecordingDevice3D::Event* draw : m_device.ofKind(Kind::Draw))
            r.percentages.push_back((draw->positions.at(0).x.raw + 0x8000) >> 16);   // to the nearest pixel
        return r;
    }
    // Calls until the loader says done (at most 100 calls); the steps before that.
    std::vector<StepResult> runLoader(const std::function<bool(AssetSet&)>& loader) {
        std::vector<StepResult> steps;
        // The longest loader here takes 56 steps, so 100 calls leave room and still end a loader
        // that never reports done.
        for (int i = 0; i < 100; ++i) {
            StepResult r = step(loader);
            // The finishing call is checked here and left out of the result, so the size of the
            // returned list is the number of real steps.
            if (r.done) {
                EXPECT_TRUE(r.added.empty() && r.pictures == 0) << "the last call only reports";
                return steps;
            }
            steps.push_back(r);
        }
        // This failure does not stop the test; the caller receives the 100 steps and its own check
        // of the count fails as well.
        ADD_FAILURE() << "the loader never finished";
        return steps;
    }
    // Joins the percentages in step order. An entry's position equals its step number only while
    // each step draws the bar exactly once.
    static std::vector<int> percentagesOf(const std::vector<StepResult>& steps) {
        std::vector<int> p;
        for (const StepResult& s : steps) p.insert(p.end(), s.percentages.begin(), s.percentages.end());
        return p;
    }

    RecordingDevice3D m_device;
    RandomState m_random;
    SoundManager m_sound;
    // Owned by the fixture and placed on the engine's heap, so it is freed with heapDelete, in
    // TearDown or by a test that starts again.
    AssetSet* m_assets = nullptr;
};

struct LoaderCase {
    const char* name;
    std::function<bool(AssetSet&)> load;
    std::function<void(AssetSet&)> unload;   // null: none
    // The number of calls that load something, without the last one that only reports done. It
    // holds for a visit that finds nothing of its own loaded yet.
    int steps;
    int secondPercentage;   // k = 1: 100 / (steps - 1)
};

// In an order the screens can meet them, the title's first for its loading scene; each visit
// is unloaded after it so that no loader finds another's characters, venue or voices.
const std::vector<LoaderCase>& loaderCases() {
    // The order is part of the expected values. "common" brings in the loading scene that later
    // pictures need, and "character select" still takes 9 steps only because the rally training
    // before it was unloaded. The second percentage is an integer division: 9 steps give 100 / 8 =
    // 12, and 4 steps give 100 / 3 = 33. Load and unload of a case must use the same characters or
    // venue.
    static const std::vector<LoaderCase> s_cases = {
        {"logo", [](AssetSet& a) { return a.loadLogo(); }, nullptr, 0, 0},
        {"common", [](AssetSet& a) { return a.loadCommon(); }, nullptr, 49, 2},
        {"main menu", [](AssetSet& a) { return a.loadMainMenu(); }, nullptr, 56, 1},
        {"rally training", [](AssetSet& a) { return a.loadRallyTraining(); },
         [](AssetSet& a) { a.unloadRallyTraining(); }, 9, 12},
        {"receive training", [](AssetSet& a) { return a.loadReceiveTraining(); },
         [](AssetSet& a) { a.unloadReceiveTraining(); }, 8, 14},
        {"serve training", [](AssetSet& a) { return a.loadServeTraining(); },
         [](AssetSet& a) { a.unloadServeTraining(); }, 25, 4},
        {"versus", [](AssetSet& a) { return a.loadVersus(1, 4); }, [](AssetSet& a) { a.unloadVersus(1, 4); }, 4, 33},
        {"match", [](AssetSet& a) { return a.loadMatch(3); }, [](AssetSet& a) { a.unloadMatch(3); }, 5, 25},
        {"ranking", [](AssetSet& a) { return a.loadRanking(); }, [](AssetSet& a) { a.unloadRanking(); }, 2, 100},
        {"character select", [](AssetSet& a) { return a.loadCharacterSelect(); }, nullptr, 9, 12},
        {"options", [](AssetSet& a) { return a.loadOptions(); }, nullptr, 0, 0},
    };
    return s_cases;
}

}  // namespace

// The loading scene has its resource manager at this point but not its file; reading that file is
// the first step of the title's loader.
TEST_F(AssetSetTest, StartUpLoadsTheThreeLogoScenesAndTheJingleOnly) {
    writeFolder();
    start();
    const std::set<std::string> expected = {"init loading.fls", "effects 1"};
    EXPECT_EQ(Inventory(*m_assets).labels(), expected);
    // These three scenes are not part of the inventory, so the comparison above says nothing about
    // them.
    EXPECT_TRUE(m_assets->logoScene.isLoaded());
    EXPECT_TRUE(m_assets->deviceLogoScene.isLoaded());
    EXPECT_TRUE(m_assets->warningScene.isLoaded());
    EXPECT_EQ(m_assets->logoScene.resources(), &m_assets->resources[0]);
    EXPECT_TRUE(m_sound.playEffect("logo", kFixedOne, false));
}

// Each loader, first on the written folder (in the order the screens meet them, so the loading
// scene is there) and then on an empty one: one call per step, each loading one thing and
// showing its percentage, and a last call that only reports.
TEST_F(AssetSetTest, EveryLoaderStepLoadsOneThingAndShowsItsPercentage) {
    writeFolder();
    start();
    for (const LoaderCase& c : loaderCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<StepResult> steps = runLoader(c.load);
        ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(steps[k].pictures, 1);
            EXPECT_TRUE(steps[k].framed) << "cleared, drawn in a scene bracket, then swapped";
            ASSERT_EQ(steps[k].percentages.size(), 1u) << "the picture shows the bar once";
            // The labels come from a std::set and are therefore sorted: '.' sorts before '_',
            // which puts "canada.nxf" before "canada_alpha.nxf", and the venue label comes last.
            const bool twoModels = steps[k].added == Labels{"canada.nxf", "canada_alpha.nxf", "venue 2"} ||
                                   steps[k].added == Labels{"italy.nxf", "italy_light.nxf", "venue 4"};
            // A venue step sets its flag along with the model, so it adds two labels. The match at
            // venue 3, for example, adds "france.nxf" and "venue 3".
            const bool venue = std::any_of(steps[k].added.begin(), steps[k].added.end(),
                                           [](const std::string& s) { return s.rfind("venue ", 0) == 0; });
            if (!twoModels) {
                EXPECT_EQ(steps[k].added.size(), venue ? 2u : 1u) << "one thing per step";
            }
        }
        // The logo and options cases finish on their first call and have no first or last picture
        // to look at. Neither has an unloader, so skipping the end of the loop loses nothing.
        if (c.steps == 0) continue;
        EXPECT_EQ(steps.front().percentages[0], 0);
        // The remainder keeps the index valid for a loader with a single step, which would look at
        // step 0 again.
        EXPECT_EQ(steps[1 % steps.size()].percentages[0], c.secondPercentage);
        EXPECT_EQ(steps.back().percentages[0], 100);
        // A scene gets its resource manager in one step and its file in a later one.
        std::vector<std::string> order;
        for (const StepResult& s : steps) order.insert(order.end(), s.added.begin(), s.added.end());
        // For each "init" label, the scene's own file label is looked up by dropping the first
        // five characters. In the title's loader "init title.fls" comes at position 1 and
        // "title.fls" at 7.
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i].rfind("init ", 0) != 0) continue;
            const auto loaded = std::find(order.begin(), order.end(), order[i].substr(5));
            EXPECT_TRUE(loaded > order.begin() + static_cast<std::ptrdiff_t>(i)) << order[i];
        }
        if (c.unload) c.unload(*m_assets);
    }
    EXPECT_EQ(m_sound.effects().sampleCount(), 25) << "the jingle and the 24 of the title";

    // The same on an empty folder: no file loads, every step still counts and shows.
    heapDelete(m_assets);
    // The sound manager is started afresh as well; otherwise the 25 effects from the first half
    // would still be counted at the end.
    m_sound.release();
    ASSERT_TRUE(m_sound.init(nullptr, m_random));
    // Created before start(), so the start-up scenes and the jingle find nothing either.
    ScopedDataFolder empty;
    start();
    for (const LoaderCase& c : loaderCases()) {
        SCOPED_TRACE(std::string(c.name) + " on an empty folder");
        const std::vector<StepResult> steps = runLoader(c.load);
        // The same counts as with files show that progress does not depend on a load succeeding. A
        // loader that waited for its file would repeat that step until runLoader gives up.
        ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
        for (const StepResult& s : steps) {
            EXPECT_EQ(s.pictures, 1);
            EXPECT_TRUE(s.percentages.empty()) << "an empty loading scene draws nothing";
        }
        // Needed here too: a later loader that shares a character, venue or voice with this one
        // would otherwise have fewer steps than its case expects.
        if (c.unload) c.unload(*m_assets);
    }
    EXPECT_EQ(m_sound.effects().sampleCount(), 0);
}

TEST_F(AssetSetTest, TheTitleLoaderShowsTheLoadingSceneFirstAndEndsOnTheEffects) {
    writeFolder();
    start();
    const std::vector<StepResult> steps = runLoader([](AssetSet& a) { return a.loadCommon(); });
    ASSERT_EQ(steps.size(), 49u);
    EXPECT_EQ(steps[0].added, Labels{"loading.fls"}) << "the loading scene loads itself and shows 0 at once";
    EXPECT_EQ(steps[0].percentages, std::vector<int>{0});
    const std::vector<int> shown = percentagesOf(steps);
    // Step k of 49 shows 100 * k / 48, rounded down. Step 11 gives 1100 / 48 = 22 and step 12
    // gives 1200 / 48 = 25, which is why the sequence jumps by three there, and again at 50, 75
    // and 100.
    const std::vector<int> expected = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 25, 27, 29, 31, 33,
                                       35, 37, 39, 41, 43, 45, 47, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68,
                                       70, 72, 75, 77, 79, 81, 83, 85, 87, 89, 91, 93, 95, 97, 100};
    EXPECT_EQ(shown, expected);
    // Three training scenes only receive their resource manager here, and none of their files is
    // among these loads. The list reaches step 19; steps 20 to 24 are not compared by name in this
    // test.
    const Labels firstLoads = {"loading.fls", "init title.fls", "init game_optionkey.fls", "init level.fls",
                               "init training_total.fls", "init training_ending.fls", "init training_text.fls",
                               "title.fls", "game_optionkey.fls", "level.fls", "init option.fls",
                               "init key_helper.fls", "option.fls", "key_helper.fls", "ball.nxf",
                               "ball_shadow.nxf", "fx_ball_hit02.nxf", "fx_ball_hit01.nxp", "fx_hit_smash.nxp",
                               "fx_hit_skill00.nxp"};
    for (std::size_t k = 0; k < firstLoads.size(); ++k) EXPECT_EQ(steps[k].added, Labels{firstLoads[k]}) << k;
    // 24 steps that each raise the effect count, together with the total of 25 including the
    // jingle checked in the test above, leave exactly one effect per step.
    for (std::size_t k = 25; k < 49; ++k) EXPECT_EQ(steps[k].added, Labels{"effects"}) << k;
    EXPECT_TRUE(m_sound.playEffect("vs_bg", kFixedOne, false)) << "the last effect registered";
    EXPECT_TRUE(m_sound.playEffect("clap", kFixedOne, false)) << "one file under two names";
    EXPECT_TRUE(m_sound.playEffect("win_clap", kFixedOne, false));
    EXPECT_EQ(m_assets->ballHitParticles.radius.raw, 200 * 327) << "the file's 200 at raw 327";
    // In 16.16 fixed point raw 327 is about 0.005 and raw 2621 about 0.04, so the same file radius
    // of 200 becomes about 1 for the ball hit and about 8 for the smash.
    EXPECT_EQ(m_assets->smashParticles.radius.raw, 200 * 2621);

    // A second visit of the title has nothing left to load: it switches in one logic step.
    const StepResult again = step([](AssetSet& a) { return a.loadCommon(); });
    EXPECT_TRUE(again.done);
    EXPECT_EQ(again.pictures, 0);
}

// The loader goes through the four kinds of one character before the next character, while the
// array groups by kind. The first five animation steps from step 15 on therefore fill slots 0, 6,
// 12, 18 and 1.
TEST_F(AssetSetTest, PerCharacterAnimationsAreLoadedByCharacterAndStoredByKind) {
    writeFolder();
    start();
    // The title's loader has not run, so no bar is drawn here. The test reads only the labels, and
    // the number of steps is the same without it.
    const std::vector<StepResult> steps = runLoader([](AssetSet& a) { return a.loadMainMenu(); });
    ASSERT_EQ(steps.size(), 56u);
    const Labels expected = {"m_ani_wg_0.nxa", "m_ani_lg_0.nxa", "m_ani_gp_0.nxa", "m_ani_lp_0.nxa", "m_ani_wg_1.nxa"};
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(steps[15 + k].added, Labels{expected[k]});
    // 6 characters times 4 kinds take steps 15 to 38, so the shared select loop follows at step
    // 39.
    EXPECT_EQ(steps[39].added, Labels{"m_ani_sel_loop.nxa"});
    EXPECT_EQ(steps[51].added, Labels{"init yes_no.fls"});
    EXPECT_EQ(steps[55].added, Labels{"yes_no.fls"});
}

TEST_F(AssetSetTest, TheRallyTrainingSharesCharactersWithTheSelectAndDropsThreeOfThem) {
    writeFolder();
    start();
    ASSERT_EQ(runLoader([](AssetSet& a) { return a.loadCommon(); }).size(), 49u);
    // The select loads all six characters, which is what shortens the rally training that follows.
    ASSERT_EQ(runLoader([](AssetSet& a) { return a.loadCharacterSelect(); }).size(), 9u);

    // Two scenes take two steps each, followed by the venue and the voices, which makes 6. On its
    // own the loader needs 9, with characters 3 to 5 in between.
    const std::vector<StepResult> rally = runLoader([](AssetSet& a) { return a.loadRallyTraining(); });
    ASSERT_EQ(rally.size(), 6u) << "characters 3 to 5 are loaded already: no steps for them";
    EXPECT_EQ(rally[4].added, (Labels{"canada.nxf", "canada_alpha.nxf", "venue 2"})) << "both canada models at once";
    EXPECT_EQ(rally[5].added, Labels{"voices 0"});
    EXPECT_EQ(rally[5].percentages, std::vector<int>{100});

    // Characters 3 to 5 go even though the select loaded them, so the select must be ready to load
    // them again.
    m_assets->unloadRallyTraining();
    const std::set<std::string> left = Inventory(*m_assets).labels();
    for (const char* gone : {"ch03_a.nxf", "ch04_a.nxf", "ch05_a.nxf", "canada.nxf", "rally_training.fls",
                             "howto_rally.fls", "voices 0", "venue 2"})
        EXPECT_EQ(left.count(gone), 0u) << gone;
    for (const char* kept : {"ch00_a.nxf", "ch02_a.nxf", "select.fls", "selection_camera.nxf"})
        EXPECT_EQ(left.count(kept), 1u) << kept;
    EXPECT_EQ(m_sound.voices().sampleCount(), 0);

    // Its own first steps are flagged: the select now loads only the three models.
    const std::vector<StepResult> select = runLoader([](AssetSet& a) { return a.loadCharacterSelect(); });
    ASSERT_EQ(select.size(), 3u);
    EXPECT_EQ(select[0].added, Labels{"ch03_a.nxf"});
    // Percentages follow a step's fixed place in the full sequence, not the number of steps still
    // to do. The three characters are steps 6, 7 and 8 of 0 to 8: 600 / 8 = 75, 700 / 8 = 87 and
    // 800 / 8 = 100.
    EXPECT_EQ(percentagesOf(select), (std::vector<int>{75, 87, 100}));

    // And the rally training loads everything of its own again.
    EXPECT_EQ(runLoader([](AssetSet& a) { return a.loadRallyTraining(); }).size(), 6u);
}

TEST_F(AssetSetTest, VoicesRegisteredOnceGoStraightToTheOpponentAndTheMatchDropsThem) {
    writeFolder();
    start();
    ASSERT_EQ(runLoader([](AssetSet& a) { return a.loadCommon(); }).size(), 49u);
    // Registers the player's voices ahead of the versus screen, with a different set from the one
    // asked for next. While they are registered, another request for the same character returns
    // false and adds nothing.
    ASSERT_TRUE(m_assets->loadCharacterVoices(2, SoundManager::kPointVoices));
    const std::int32_t playerVoices = m_sound.voices().sampleCount();
    EXPECT_FALSE(m_assets->loadCharacterVoices(2, SoundManager::kSmashVoices)) << "the first set decides";
    EXPECT_EQ(m_sound.voices().sampleCount(), playerVoices);

    const auto versus = [](AssetSet& a) { return a.loadVersus(2, 5); };
    EXPECT_FALSE(step(versus).done);
    EXPECT_FALSE(step(versus).done);
    // The first two calls set up and load vs.fls. The player's voices would come next but are
    // there already, so this call takes the fourth and last place and shows 100 instead of 66.
    const StepResult third = step(versus);
    EXPECT_EQ(third.added, Labels{"voices 5"}) << "from the scene straight to the opponent's voices";
    EXPECT_EQ(third.percentages, std::vector<int>{100});
    EXPECT_TRUE(step(versus).done);

    // Set 6: the special shot's and the smash's voices, none of the points'.
    const std::string opponent = SoundManager::characterName(5);
    std::set<std::string> categories;
    // Voices are appended, so everything from the earlier count onward belongs to the opponent.
    // The two characters after the character's name are the category: a name ending in "05c" gives
    // "05".
    for (std::int32_t i = playerVoices; i < m_sound.voices().sampleCount(); ++i)
        categories.insert(std::string(m_sound.voices().sampleAt(i)->name()).substr(opponent.size(), 2));
    EXPECT_EQ(categories, (std::set<std::string>{"05", "06"}));

    ASSERT_EQ(runLoader([](AssetSet& a) { return a.loadMatch(2); }).size(), 5u);
    m_assets->unloadVersus(2, 5);
    // The voices of both characters go with the match, not with the versus, so they stay available
    // while the match is played.
    m_assets->unloadMatch(2);
    const std::set<std::string> left = Inventory(*m_assets).labels();
    for (const char* gone : {"vs.fls", "game_text.fls", "game_score.fls", "canada.nxf", "canada_alpha.nxf",
                             "voices 2", "voices 5"})
        EXPECT_EQ(left.count(gone), 0u) << gone;
    EXPECT_EQ(m_sound.voices().sampleCount(), 0);
    // The next versus registers both again.
    const std::vector<StepResult> next = runLoader([](AssetSet& a) { return a.loadVersus(0, 1); });
    ASSERT_EQ(next.size(), 4u);
    EXPECT_EQ(next[2].added, Labels{"voices 0"});
    EXPECT_EQ(next[3].added, Labels{"voices 1"});
}

// Each unloader drops what its loader loaded and clears its flags: the next visit runs every
// step again.
TEST_F(AssetSetTest, UnloadersMakeTheNextVisitLoadAgain) {
    writeFolder();
    start();
    struct Case {
        const char* name;
        std::function<bool(AssetSet&)> load;
        std::function<void(AssetSet&)> unload;
        int steps;
    };
    const Case cases[] = {
        {"versus", [](AssetSet& a) { return a.loadVersus(0, 3); }, [](AssetSet& a) { a.unloadVersus(0, 3); }, 4},
        {"match", [](AssetSet& a) { return a.loadMatch(4); }, [](AssetSet& a) { a.unloadMatch(4); }, 5},
        {"ranking", [](AssetSet& a) { return a.loadRanking(); }, [](AssetSet& a) { a.unloadRanking(); }, 2},
        {"serve", [](AssetSet& a) { return a.loadServeTraining(); }, [](AssetSet& a) { a.unloadServeTraining(); }, 25},
        {"receive", [](AssetSet& a) { return a.loadReceiveTraining(); }, [](AssetSet& a) { a.unloadReceiveTraining(); }, 8},
        {"rally", [](AssetSet& a) { return a.loadRallyTraining(); }, [](AssetSet& a) { a.unloadRallyTraining(); }, 9},
    };
    // Taken right after start-up, this is the state each visit has to return to. Without the
    // "init" labels it holds just "effects 1".
    const std::set<std::string> base = Inventory(*m_assets).labels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t first = runLoader(c.load).size();
        c.unload(*m_assets);
        std::set<std::string> left = Inventory(*m_assets).labels();
        // The versus keeps its voices until the match is left.
        if (std::string(c.name) == "versus") {
            // Both voices must still be there after the versus is unloaded; unloading the match
            // then drops them, although no match was loaded in this case.
            EXPECT_EQ(left.count("voices 0") + left.count("voices 3"), 2u);
            m_assets->unloadMatch(0);
            left = Inventory(*m_assets).labels();
        }
        std::set<std::string> stayed;
        // A scene can keep its resource manager after its file is dropped, so "init" labels are
        // left out on both sides and only real loads are compared.
        for (const std::string& label : left)
            if (label.rfind("init ", 0) != 0) stayed.insert(label);
        std::set<std::string> baseLoads;
        for (const std::string& label : base)
            if (label.rfind("init ", 0) != 0) baseLoads.insert(label);
        EXPECT_EQ(stayed, baseLoads) << "nothing of the visit stays loaded";
        EXPECT_EQ(static_cast<int>(first), c.steps);
        // A flag that the unloader left set would make this second run shorter than the first.
        EXPECT_EQ(static_cast<int>(runLoader(c.load).size()), c.steps);
        // Unloads once more so that the next case also starts from the base state and gets its
        // full number of steps.
        c.unload(*m_assets);
        if (std::string(c.name) == "versus") m_assets->unloadMatch(0);
    }
}

TEST_F(AssetSetTest, IndicesOutsideTheCastAndTheVenuesLoadAndUnloadNothing) {
    writeFolder();
    start();
    // Valid indices run from 0 to 5. The values try just below, just above and the largest int,
    // where any arithmetic on the index would overflow.
    for (const std::int32_t bad : {-1, 6, 0x7fffffff}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m_assets->loadVenue(bad));
        EXPECT_FALSE(m_assets->loadCharacter(bad));
        EXPECT_FALSE(m_assets->loadCharacterVoices(bad, 7));
        m_assets->unloadVenue(bad);
        m_assets->unloadCharacter(bad);
    }
    EXPECT_EQ(m_sound.voices().sampleCount(), 0);
    // A match at no venue has only its four scene steps.
    EXPECT_EQ(runLoader([](AssetSet& a) { return a.loadMatch(6); }).size(), 4u);
    // With neither character valid both voice steps fall away, leaving the two steps of vs.fls.
    EXPECT_EQ(runLoader([](AssetSet& a) { return a.loadVersus(-1, 9); }).size(), 2u);
    EXPECT_FALSE(m_assets->venueLoaded[0]);
}

// The folder is damaged before start(), so no load sees the good versions. One file of each kind
// is spoilt, and one scene is intact but lacks its sprite list.
TEST_F(AssetSetTest, DamagedFilesLeaveTheirAssetsEmptyAndLoadingGoesOn) {
    writeFolder();
    struct Damage {
        const char* file;
        std::string bytes;
    };
    const std::string scene = SpriteSceneWriter::write(9, {FlsLayer{"title_layer", "title_sprite", 0, {}, {0, 0, 0}}});
    const Damage damages[] = {
        {"title.fls", scene.substr(0, scene.size() / 2)},   // cut in its layer
        {"fx_hit_smash.nxp", "not a particle file"},
        {"button_select.wav", "RIFF...."},
    };
    for (const Damage& d : damages) ASSERT_TRUE(m_data.write(d.file, d.bytes));
    // level.fls itself stays as written; only the list that places its sprite is removed, and that
    // alone must keep the scene from counting as loaded.
    ASSERT_EQ(std::remove(m_data.file("level.txt").c_str()), 0) << "a scene without its list";
    start();
    // Damaged files take their step like the others, so the count stays at 49.
    EXPECT_EQ(runLoader([](AssetSet& a) { return a.loadCommon(); }).size(), 49u);
    EXPECT_FALSE(m_assets->titleScene.isLoaded());
    // The file is cut inside its layer, so this checks that no half-read layer is left behind in
    // the scene.
    EXPECT_EQ(m_assets->titleScene.findLayer("title_layer"), nullptr);
    EXPECT_FALSE(m_assets->smashParticles.isLoaded());
    EXPECT_FALSE(m_assets->levelScene.isLoaded());
    EXPECT_FALSE(m_sound.playEffect("select", kFixedOne, false));
    EXPECT_TRUE(m_assets->optionScene.isLoaded()) << "the files after them still load";
    EXPECT_TRUE(m_sound.playEffect("vs_bg", kFixedOne, false));
}

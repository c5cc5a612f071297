// The built sample data's 2D scenes, read with the game's own readers: every scene the asset
// set loads is there and loads, and none of them holds data that hangs the logo screen, hides
// a layer or mixes two scenes' sprites.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/sprite2d/SpriteAnimation.h"
#include "framework/sprite2d/SpriteFileReader.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "platform/Display.h"
#include "platform/FileStream.h"
#include "tests/tools/sampledata/SceneDataTest.h"

namespace {

// Every scene file the asset set loads, by its loaders, except the message overlay's.
const char* const kScenes[] = {
    "logo.fls", "logo_morvenix.fls", "warning.fls", "loading.fls", "title.fls", "game_optionkey.fls", "level.fls",
    "option.fls", "key_helper.fls", "main.fls", "yes_no.fls", "training_total.fls", "training_ending.fls",
    "training_text.fls", "select.fls", "vs.fls", "game_text.fls", "game_score.fls", "ranking.fls",
    "serve_training.fls", "howto_serve.fls", "receive_training.fls", "howto_receive.fls", "rally_training.fls",
    "howto_rally.fls",
};

// A scene file as it stands, read record by record with the game's readers, so that every
// animation of every layer can be looked at (a loaded layer finds animations by name only).
struct FileLayer {
    char name[kSpriteNameBytes] = {};
    char spriteName[kSpriteNameBytes] = {};
    std::uint32_t blendMode = 4;
    std::vector<std::unique_ptr<SpriteAnimation>> animations;
};

bool readSceneFile(const char* file, std::vector<FileLayer>& out) {
    FileStream* stream = FileStream::open(file, "rb", kSourceAny);
    if (stream == nullptr) return false;
    SpriteFileReader reader(stream);
    std::int32_t version = 0, layers = 0;
    bool ok = reader.readI32(version) && reader.readI32(layers) && version >= 9 && reader.canHold(layers, 86);
    for (std::int32_t i = 0; ok && i < layers; ++i) {
        FileLayer& l = out.emplace_back();
        std::int32_t count = 0;
        ok = reader.readName(l.name) && reader.readName(l.spriteName) && reader.skip(12) && reader.readU32(l.blendMode) &&
             reader.readI32(count) && reader.canHold(count, SpriteAnimation::kMinFileBytes);
        for (std::int32_t a = 0; ok && a < count; ++a) {
            l.animations.push_back(std::make_unique<SpriteAnimation>());
            ok = l.animations.back()->read(reader);
        }
    }
    ok = ok && reader.bytesLeft() == 0;
    FileStream::close(stream);
    return ok;
}

std::string listOf(const std::string& scene) { return scene.substr(0, scene.size() - 4) + ".txt"; }

bool endsInDigit(const char* name) {
    const std::string s = name;
    return !s.empty() && s.back() >= '0' && s.back() <= '9';
}

// The build's data folder with "data_320.cfl" mounted, and a recording device, so that scenes
// load as the game loads them (the pictures need no real device to be measured).
using SampleScenes = SceneDataTest;

TEST_F(SampleScenes, EverySceneLoadsWithAnIntroAndASpriteOnEveryLayer) {
    for (const char* file : kScenes) {
        SCOPED_TRACE(file);
        std::unique_ptr<SpriteScene> scene = load(file);
        ASSERT_TRUE(scene->isLoaded());
        ASSERT_GT(scene->layerCount(), 0);
        EXPECT_EQ(static_cast<std::int32_t>(scene->layerIndex.count()), scene->layerCount()) << "a layer name repeats";
        EXPECT_STREQ(scene->animationName, "INTRO");
        for (std::int32_t i = 0; i < scene->layerCount(); ++i) {
            SpriteLayer* layer = scene->layerAt(i);
            SCOPED_TRACE(layer->name());
            EXPECT_NE(layer->findAnimation("INTRO"), nullptr);
            EXPECT_NE(layer->sprite(), nullptr) << "the list has no sprite " << layer->spriteName();
            EXPECT_GT(layer->spriteWidth(), 0);
        }
        scene->unload();
    }
}

TEST_F(SampleScenes, NoKeyHidesFreezesOrBlackensItsLayerAndNoLayerMultiplies) {
    for (const char* file : kScenes) {
        SCOPED_TRACE(file);
        std::vector<FileLayer> layers;
        ASSERT_TRUE(readSceneFile(file, layers));
        for (const FileLayer& l : layers) {
            SCOPED_TRACE(l.name);
            // 3 and 4 multiply with what is behind: black on the loading picture's black.
            EXPECT_TRUE(l.blendMode != 3 && l.blendMode != 4) << "blend mode " << l.blendMode;
            for (const auto& a : l.animations) {
                SCOPED_TRACE(a->name);
                ASSERT_GT(a->keyCount, 0);
                EXPECT_EQ(a->keys[0].time.raw, 0);
                EXPECT_GE(a->length, 1);
                for (std::int32_t k = 0; k < a->keyCount; ++k) {
                    const SpriteKeyframe& key = a->keys[k];
                    EXPECT_NE(key.alpha.raw, 0) << "key " << k << " is hidden and freezes the layer";
                    EXPECT_EQ(key.lightness.raw, kFixedOne.raw) << "key " << k << " takes its colour from HSL";
                    EXPECT_NE(key.scaleX.raw, 0) << "key " << k;
                    EXPECT_NE(key.scaleY.raw, 0) << "key " << k;
                    if (k > 0) {
                        EXPECT_GT(key.time.raw, a->keys[k - 1].time.raw) << "key " << k;
                    }
                }
            }
        }
    }
}

TEST_F(SampleScenes, SpriteAndImageNamesBelongToOneSceneAndFrameNamesCannotCollide) {
    std::map<std::string, std::string> owner;   // sprite or image name -> scene
    std::set<std::string> images;
    for (const char* file : kScenes) {
        SCOPED_TRACE(file);
        const std::string list = dataFileBytes(listOf(file));
        ASSERT_FALSE(list.empty());
        std::istringstream lines(list);
        std::set<std::string> imagesHere;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream tokens(line);
            std::string sprite, image;
            tokens >> sprite >> image;
            ASSERT_FALSE(image.empty()) << line;
            EXPECT_TRUE(owner.emplace(sprite, file).second) << sprite << " is also in " << owner[sprite];
            imagesHere.insert(image);
        }
        for (const std::string& image : imagesHere) {
            EXPECT_TRUE(owner.emplace(image, file).second) << image << " is also named in " << owner[image];
            images.insert(image);
        }
        std::vector<FileLayer> layers;
        ASSERT_TRUE(readSceneFile(file, layers));
        // Frame n of a layer is its sprite name followed by n: a base ending in a digit would
        // read another base's frames.
        for (const FileLayer& l : layers) EXPECT_FALSE(endsInDigit(l.spriteName)) << l.name << ": " << l.spriteName;
    }
    // Particle textures share a resource manager with the title's scenes.
    for (const std::string& image : images) EXPECT_NE(image.rfind("fx_", 0), 0u) << image;
}

// A logo scene that loops never ends the logo screen, so these must run out on their own.
TEST_F(SampleScenes, LogoScenesNeitherLoopNorFollowOnAndEndInTime) {
    struct Case {
        const char* file;
        int minFrames, maxFrames;   // steps until nothing animates
    };
    const Case cases[] = {{"logo_morvenix.fls", 60, 90}, {"logo.fls", 100, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<FileLayer> layers;
        ASSERT_TRUE(readSceneFile(c.file, layers));
        for (const FileLayer& l : layers)
            for (const auto& a : l.animations) {
                EXPECT_EQ(a->loop, 0) << l.name << " " << a->name;
                EXPECT_EQ(a->followUp, 0) << l.name << " " << a->name;
            }
        std::unique_ptr<SpriteScene> scene = load(c.file);
        scene->restartAll();
        int steps = 0;
        while (scene->isAnimating() && steps <= c.maxFrames) {
            scene->updateAll();
            ++steps;
        }
        EXPECT_GE(steps, c.minFrames);
        EXPECT_LE(steps, c.maxFrames);
    }
}

TEST_F(SampleScenes, LogoPassesFrameEightyExactlyOnceAndRunsOn) {
    std::unique_ptr<SpriteScene> scene = load("logo.fls");
    SpriteLayer* logo = scene->findLayer("logo_00");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->currentAnimation(), nullptr);
    // At a length of 81 the stopped layer would stay at 80 and the jingle play every step.
    EXPECT_GE(logo->currentAnimation()->length, 82);
    scene->restartAll();
    int atEighty = 0;
    for (int step = 0; step < 400; ++step) {
        scene->updateAll();
        if (logo->state.time == Fixed::fromInt(80)) ++atEighty;
    }
    EXPECT_EQ(atEighty, 1);
    // The word is on the screen, at its full size, when the scene ends.
    EXPECT_GT(logo->state.x.raw, 0);
    EXPECT_EQ(logo->state.scaleX, kFixedOne);
}

TEST_F(SampleScenes, LoadingPictureShowsEveryPercentInItsBarAndDigits) {
    std::unique_ptr<SpriteScene> scene = load("loading.fls");
    SpriteLayer* track = scene->findLayer("load_track");
    SpriteLayer* fill = scene->findLayer("load_fill");
    SpriteLayer* hundreds = scene->findLayer("load_hundreds");
    SpriteLayer* tens = scene->findLayer("load_tens");
    SpriteLayer* units = scene->findLayer("load_units");
    ASSERT_TRUE(track && fill && hundreds && tens && units);
    constexpr std::int32_t kBlank = 10;   // the digit frame that shows nothing
    for (std::int32_t p : {0, 1, 2, 9, 10, 25, 50, 97, 99, 100}) {
        SCOPED_TRACE(p);
        scene->seekAll(Fixed::fromInt(p));
        // The filled part is what the track leaves of the bar: 2 pixels per percent.
        EXPECT_EQ(toDouble(track->state.x) - toDouble(fill->state.x), 2.0 * p);
        EXPECT_EQ(hundreds->state.frame, p == 100 ? 1 : kBlank);
        EXPECT_EQ(tens->state.frame, p >= 10 ? (p / 10) % 10 : kBlank);
        EXPECT_EQ(units->state.frame, p % 10);
        for (SpriteLayer* digit : {hundreds, tens, units}) EXPECT_NE(digit->selectSprite(digit->state.frame), nullptr);
    }
}

// What the screens look up by name: a missing layer is a null the game writes through.
TEST_F(SampleScenes, ScreensFindTheLayersAndAnimationsTheyName) {
    struct Need {
        const char* file;
        const char* layer;
        const char* animation;   // null: the layer alone
    };
    const Need needs[] = {
        {"logo.fls", "logo_00", nullptr},
        {"main.fls", "white_01", "sel"},
        {"game_optionkey.fls", "white_00", "show"},
        {"game_optionkey.fls", "game_if_option_01", "optons"},
        {"option.fls", "option_arrow_07", nullptr},
        {"option.fls", "option_num_01", nullptr},
        {"select.fls", "select_ch_gray01_00", "gray_01"},
        {"select.fls", "select_ch_gray04_00", "gray_02"},
        {"select.fls", "game_ch_face_11", "sel_05"},
        {"select.fls", "select_face_cursor_03", "show"},
        {"vs.fls", "vs_round_c_01", nullptr},
        {"game_score.fls", "game_score__00", "score_in"},
        {"game_score.fls", "game_score_03", "score_ro4"},
        {"game_text.fls", "game_game_00", "over_out"},
        {"game_text.fls", "game_con_c_02", "continue_c_on"},
        {"game_text.fls", "game_continue01_00", "continue_in"},
        {"game_text.fls", "game_lose_00", "lose_in"},
        {"ranking.fls", "c_11", nullptr},
        {"ranking.fls", "game_c_line01_01", nullptr},
        {"training_ending.fls", "white_01", "info"},
        {"training_total.fls", "training_num_02", nullptr},
        {"level.fls", "tr_c_00", nullptr},
        {"serve_training.fls", "training_num_04", nullptr},
        {"receive_training.fls", "training_num_06", nullptr},
        {"rally_training.fls", "game_rally_c_02", nullptr},
        {"rally_training.fls", "training_num_02", "point_03"},
    };
    for (const Need& n : needs) {
        SCOPED_TRACE(std::string(n.file) + " " + n.layer);
        std::unique_ptr<SpriteScene> scene = load(n.file);
        SpriteLayer* layer = scene->findLayer(n.layer);
        ASSERT_NE(layer, nullptr);
        if (n.animation != nullptr) {
            EXPECT_NE(layer->findAnimation(n.animation), nullptr) << n.animation;
        }
    }
}

// The timing rules of the match texts and menus that otherwise hang or misdraw a screen.
TEST_F(SampleScenes, MatchTextEndsItsLostMatchChainAndMenusKeepTheirOrder) {
    std::vector<FileLayer> text;
    ASSERT_TRUE(readSceneFile("game_text.fls", text));
    bool overHandsOn = false;
    for (const FileLayer& l : text)
        for (const auto& a : l.animations) {
            SCOPED_TRACE(std::string(l.name) + " " + a->name);
            EXPECT_EQ(a->loop, 0);
            const std::string name = a->name;
            if (name == "deuce_in" || name == "deuce_out") {
                EXPECT_EQ(a->retrigger, 0) << "played every step";
            }
            if (name == "over_in") overHandsOn = a->followUp == 1 && std::string(a->followUpName) == "over_out";
        }
    EXPECT_TRUE(overHandsOn);

    // The character select draws up to the last cover, then its previews, then the rest.
    std::unique_ptr<SpriteScene> select = load("select.fls");
    std::int32_t cover = -1;
    for (std::int32_t i = 0; i < select->layerCount(); ++i)
        if (std::string(select->layerAt(i)->name()) == "select_ch_gray04_00") cover = i;
    ASSERT_GE(cover, 0);
    EXPECT_LT(cover, select->layerCount() - 1);
    // The main menu's INTRO is seeked to 5 x the cursor, up to 30.
    std::unique_ptr<SpriteScene> menu = load("main.fls");
    for (std::int32_t i = 0; i < menu->layerCount(); ++i) {
        const SpriteAnimation* intro = menu->layerAt(i)->findAnimation("INTRO");
        ASSERT_NE(intro, nullptr);
        if (std::string(menu->layerAt(i)->name()) == "white_01") continue;   // it blinks over 0..17
        EXPECT_GE(toDouble(intro->keys[intro->keyCount - 1].time), 30.0) << menu->layerAt(i)->name();
    }
}

}  // namespace

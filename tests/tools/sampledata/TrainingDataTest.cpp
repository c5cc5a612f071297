// The trainings' data in the built archive, read with the game's own readers: every layer and
// animation the three trainings look up is there, the level menu's scene stops on its own,
// every digit layer picks its ten frames from its scene's one picture, the scripts' lines fit
// where they are drawn, the constants are set, and the cannon stands where the game puts it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/GameConstants.h"
#include "framework/math/FixedMath.h"
#include "framework/scene3d/RenderableNode.h"
#include "framework/sprite2d/SpriteAnimation.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "framework/texture/Sprite.h"
#include "platform/DeviceTexture.h"
#include "tests/tools/sampledata/SceneDataTest.h"

namespace {

using TrainingData = SceneDataTest;

// Each axis is compared on its own, so a failure shows which coordinate is off. The tolerance
// bounds each difference separately, not the distance between the points; 0.002 is about 131 raw
// steps of a 16.16 number.
void expectNear(Vec3 v, double x, double y, double z, double tolerance, const std::string& what) {
    EXPECT_NEAR(toDouble(v.x), x, tolerance) << what;
    EXPECT_NEAR(toDouble(v.y), y, tolerance) << what;
    EXPECT_NEAR(toDouble(v.z), z, tolerance) << what;
}

// Goes through the table one scene at a time. A scene that fails to load ends the test, because
// the lookups after it need its layers; a missing name is only recorded, so one run lists all the
// missing names up to that point.
TEST_F(TrainingData, EveryLayerAndAnimationTheTrainingsLookUpIsThereAndNothingLoops) {
    struct Need {
        const char* file;
        bool batch;
        const char* layers;       // by blanks; each must exist
        // Weaker than the layer column: a name counts as present as soon as one layer has it,
        // whichever layer that is. Where the owner matters, the test checks it separately after
        // the loop.
        const char* animations;   // by blanks; some layer of the scene must have each
    };
    const Need needs[] = {
        {"training_ending.fls", false, "white_00 white_01", "INTRO show info level level_off00 level_off01"},
        {"training_total.fls", false, "training_num_00 training_num_01 training_num_02", "INTRO clear fail"},
        {"training_text.fls", false, "", "INTRO nice"},
        {"serve_training.fls", true, "training_num_00 training_num_01 training_num_02 training_num_03 training_num_04",
         "INTRO point_01 point_02 point_03"},
        {"receive_training.fls", true,
         "training_num_00 training_num_01 training_num_02 training_num_03 training_num_04 training_num_05 training_num_06",
         "INTRO point_01 point_02 point_03"},
        {"rally_training.fls", true,
         "training_num_00 training_num_01 training_num_02 game_rally_c_00 game_rally_c_01 game_rally_c_02",
         "INTRO point_01 point_02 point_03"},
        {"howto_serve.fls", false, "", "INTRO"},
        {"howto_receive.fls", false, "", "INTRO"},
        {"howto_rally.fls", false, "", "INTRO"},
        {"level.fls", false, "tr_c_00", "INTRO"},
    };
    for (const Need& n : needs) {
        SCOPED_TRACE(n.file);
        std::unique_ptr<SpriteScene> scene = load(n.file, n.batch);
        ASSERT_TRUE(scene->isLoaded());
        for (const std::string& name : words(n.layers)) EXPECT_NE(scene->findLayer(name.c_str()), nullptr) << name;
        for (const std::string& name : words(n.animations)) {
            bool found = false;
            // Once found is true, the short circuit skips the lookup on the remaining layers.
            for (std::int32_t i = 0; i < scene->layerCount(); ++i) found = found || scene->layerAt(i)->findAnimation(name.c_str()) != nullptr;
            EXPECT_TRUE(found) << name;
        }
        // The level menu waits for its scene to stop, and the pops and stamps must end too.
        for (std::int32_t i = 0; i < scene->layerCount(); ++i) {
            const SpriteLayer* layer = scene->layerAt(i);
            // Stricter than the check on the 2D scenes at large, which only rules out modes 3 and
            // 4: here each layer must use mode 0.
            EXPECT_EQ(layer->blendMode(), 0u) << layer->name();
            // This list is the union of the animation names in the table. Few layers have them
            // all, so a null lookup is skipped rather than failed. A name added to the table has
            // to be added here too, or its loop and followUp go unchecked.
            for (const std::string& name : words("INTRO show info level level_off00 level_off01 clear fail nice point_01 point_02 point_03"))
                if (const SpriteAnimation* a = layer->findAnimation(name.c_str())) {
                    EXPECT_EQ(a->loop, 0) << layer->name() << " " << name;
                    // An animation that hands on to another would keep the scene busy after its
                    // own end, just as a loop would.
                    EXPECT_EQ(a->followUp, 0) << layer->name() << " " << name;
                }
        }
    }
    // Played again while current, the result's INTRO starts over; each pop belongs to its digit.
    std::unique_ptr<SpriteScene> total = load("training_total.fls", false);
    EXPECT_EQ(total->findLayer("training_num_00")->findAnimation("INTRO")->retrigger, 1);
    std::unique_ptr<SpriteScene> hud = load("serve_training.fls", true);
    // Digit d must itself own pop d + 1: training_num_00 has point_01 and training_num_02 has
    // point_03. The table above would accept the three pops on any layers.
    for (int d = 0; d < 3; ++d) {
        const SpriteLayer* layer = hud->findLayer(("training_num_0" + std::to_string(d)).c_str());
        EXPECT_NE(layer->findAnimation(("point_0" + std::to_string(d + 1)).c_str()), nullptr) << d;
    }
}

// Plays the menu in two stages, letting the first settle before the second starts, and then reads
// positions straight from the keyframes, so the position checks do not depend on where playback
// stopped.
TEST_F(TrainingData, TheLevelMenuSettlesAndItsEntriesSitUnderTheBarsRows) {
    std::unique_ptr<SpriteScene> scene = load("training_ending.fls", false);
    ASSERT_TRUE(scene->isLoaded());
    scene->play("INTRO", false);
    // INTRO gets one update of its own before show and info are started.
    scene->updateAll();
    scene->play("show", false);
    scene->play("info", false);
    int steps = 0;
    // The cap of 100 turns an endless animation into a failure instead of a hang: steps reaches
    // 100 only if the scene was still animating after 99 updates.
    for (; steps < 100 && scene->isAnimating(); ++steps) scene->updateAll();
    EXPECT_LT(steps, 100) << "INTRO, show and info end";
    scene->play("level", false);
    scene->play("level_off00", false);
    scene->play("level_off01", false);
    // The counter starts again from 0, so the second stage has its own budget of 100 steps.
    for (steps = 0; steps < 100 && scene->isAnimating(); ++steps) scene->updateAll();
    EXPECT_LT(steps, 100) << "level and the covers end";
    // Everything shown in "show" keeps 20 pixels above it for the lifted menu.
    for (std::int32_t i = 0; i < scene->layerCount(); ++i) {
        const SpriteLayer* layer = scene->layerAt(i);
        // Layers without a "show" are passed over, and so are keys with a negative x. The shift by
        // 16 keeps the whole pixels of a 16.16 value: a y of 20.5 reads as 20 and passes, 19.9
        // reads as 19 and fails.
        if (const SpriteAnimation* show = layer->findAnimation("show"))
            for (std::int32_t k = 0; k < show->keyCount; ++k)
                if (show->keys[k].x.raw >= 0) {
                    EXPECT_GE(show->keys[k].y.raw >> 16, 20) << layer->name();
                }
    }
    // The covers grey levels 2 and 3 on the bar's rows, 85 + 28 c.
    const SpriteLayer* two = scene->findLayer("ending_lock_two");
    const SpriteLayer* three = scene->findLayer("ending_lock_three");
    ASSERT_NE(two, nullptr);
    ASSERT_NE(three, nullptr);
    // Row c = 1 gives y = 113 for level 2, and row c = 2 below gives 141 for level 3. Only the
    // first key is read.
    EXPECT_EQ(two->findAnimation("level_off00")->keys[0].y.raw >> 16, 85 + 28);
    EXPECT_EQ(three->findAnimation("level_off01")->keys[0].y.raw >> 16, 85 + 56);
}

TEST_F(TrainingData, EveryDigitLayerPicksTenFramesFromItsScenesOnePicture) {
    struct Digits {
        const char* file;
        bool batch;
        const char* layers;
    };
    const Digits cases[] = {
        {"training_total.fls", false, "training_num_00 training_num_01 training_num_02"},
        {"serve_training.fls", true, "training_num_00 training_num_01 training_num_02 training_num_03 training_num_04"},
        {"receive_training.fls", true,
         "training_num_00 training_num_01 training_num_02 training_num_03 training_num_04 training_num_05 training_num_06"},
        {"rally_training.fls", true,
         "training_num_00 training_num_01 training_num_02 game_rally_c_00 game_rally_c_01 game_rally_c_02"},
    };
    for (const Digits& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<SpriteScene> scene = load(c.file, c.batch);
        ASSERT_TRUE(scene->isLoaded());
        // Declared inside the loop, so each scene sets its own reference: frame 0 of its first
        // digit layer fills it, and the other frames of all the listed layers must match it.
        const DeviceTexture* picture = nullptr;
        for (const std::string& name : words(c.layers)) {
            SCOPED_TRACE(name);
            SpriteLayer* layer = scene->findLayer(name.c_str());
            ASSERT_NE(layer, nullptr);
            for (std::int32_t f = 0; f <= 9; ++f) {
                const Sprite* sprite = layer->selectSprite(f);
                ASSERT_NE(sprite, nullptr) << f;
                ASSERT_NE(sprite->texture(), nullptr) << f;
                if (picture == nullptr) picture = sprite->texture();
                EXPECT_EQ(sprite->texture(), picture) << "frame " << f << " in another picture";
                std::int32_t w = 0, h = 0;
                DeviceTexture::info(sprite->texture(), w, h);
                // A power of two has exactly one bit set, so 64 passes and 96 fails. Zero fails as
                // well, which covers sizes left at their starting value. The casts are needed
                // because has_single_bit takes unsigned types only.
                EXPECT_TRUE(std::has_single_bit(static_cast<std::uint32_t>(w)) && std::has_single_bit(static_cast<std::uint32_t>(h)));
            }
        }
    }
}

// Ties two kinds of data together: the text files give the length of each line, and the constants
// give the place where it is drawn. Changing either one can break the fit.
TEST_F(TrainingData, ScriptsHoldTheirLinesAndEachFitsFromWhereItIsDrawn) {
    GameConstants constants;
    ASSERT_TRUE(constants.load());
    const ConstantsIndex& k = constants.index();
    // Returns the whole part of a constant and drops any fraction, so 1.5 would compare equal to
    // 1. A missing name is recorded as a failure by its name.
    auto integer = [&k](const std::string& name) {
        bool found = false;
        const Fixed v = k.lookupValue(name.c_str(), &found);
        EXPECT_TRUE(found) << name;
        return v.raw >> 16;
    };
    struct Script {
        const char* file;
        std::size_t lines;
    };
    for (const Script& s : {Script{"servescript_eng.txt", 3}, Script{"rallyscript_eng.txt", 3}, Script{"receivescript_eng.txt", 7}}) {
        SCOPED_TRACE(s.file);
        const std::string text = dataFileBytes(s.file);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        // The split below cuts at the newline only, so a carriage return would stay on the end of
        // its line and count towards its width.
        EXPECT_EQ(text.find('\r'), std::string::npos);
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            // For "ab\nc\n" the first pass takes "ab" and moves start to 3, the second takes "c"
            // and moves start to 5, the size of the text. The closing newline therefore adds no
            // empty line to the count.
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        ASSERT_EQ(lines.size(), s.lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            EXPECT_FALSE(lines[i].empty());
            EXPECT_LT(lines[i].size(), 127u);
            // Lines 0-2 at "howto<n>_x/y", the heading at "lvdesc1", a level's line at "lvdesc2".
            const std::string key = i < 3 ? "howto" + std::to_string(i + 1) : i == 3 ? "lvdesc1" : "lvdesc2";
            // In the seven-line script, indexes 4 to 6 all use "lvdesc2", so the three level lines
            // are measured from the same position. The three-line scripts do not reach the
            // "lvdesc" names.
            const int x = integer(key + "_x"), y = integer(key + "_y");
            // Each character counts as 8 pixels wide and 16 high on a 320 x 240 screen. From x =
            // 16 a line can hold 38 characters, since 16 + 8 * 38 = 320; this is a tighter limit
            // than the 127 above.
            EXPECT_LE(x + 8 * static_cast<int>(lines[i].size()), 320);
            EXPECT_LE(y + 16, 240);
            if (i < 3) {
                // With the rows wanted below, 150, 172 and 194, the last line ends at 210, two
                // pixels inside the band's lower limit of 212.
                EXPECT_GE(y, 145) << "inside the how-to page's plain band";
                EXPECT_LE(y + 16, 212);
            }
        }
    }
    struct Value {
        const char* name;
        int want;
    };
    const Value values[] = {
        {"howto1_x", 16}, {"howto1_y", 150}, {"howto2_x", 16}, {"howto2_y", 172}, {"howto3_x", 16}, {"howto3_y", 194},
        {"receive_tr_ball_lv1", 5}, {"receive_tr_ball_lv2", 10}, {"receive_tr_ball_lv3", 15},
        {"MinigameServeSpeed", 1}, {"MinigameServeRange", 15},
    };
    for (const Value& v : values) EXPECT_EQ(integer(v.name), v.want) << v.name;
    // Two digits on the HUD. Whether a limit suits its level's blocks is played out on the data
    // by the serve training's own tests.
    for (int level = 1; level <= 3; ++level) {
        const int seconds = integer("serve_tr_time_lv" + std::to_string(level));
        EXPECT_GE(seconds, 20) << level;
        EXPECT_LE(seconds, 99) << level;
    }
}

TEST_F(TrainingData, CannonPlacedAtHalfSizeHasItsMuzzleWhereBallsStartAndItsFeetOnTheFloor) {
    Scene3D cannon;
    ASSERT_TRUE(cannon.load("mg_canon.nxf", "", nullptr));
    // As the receive training draws it: scaled by 0.5, then placed at (0, 1.0, 2.0).
    Matrix4 m = Matrix4::identity();
    FixedMath::matrixTranslate(m, {Fixed::fromInt(0), Fixed::fromInt(1), Fixed::fromInt(2)});
    // The raw value 0x8000 is half of 0x10000, the 16.16 one. The scale has to act on the model
    // before the move: a model point p lands at 0.5 p + (0, 1, 2). Scaling the move as well would
    // halve the position to (0, 0.5, 1).
    FixedMath::matrixScale(m, Fixed::fromRaw(0x8000));
    // Carries the placement down to the nodes, so it must come before the world positions are
    // read.
    cannon.updateHierarchy(0, &m);
    TransformNode* barrel = transformNamed(cannon, "barrel");
    TransformNode* stand = transformNamed(cannon, "stand");
    ASSERT_NE(barrel, nullptr);
    ASSERT_NE(stand, nullptr);
    // Worked back through the placement, z = 1.5 is 2 - 0.5 * 1, so the barrel's origin lies one
    // unit towards negative z in the model.
    expectNear(barrel->worldPosition(), 0.0, 1.0, 1.5, 0.002, "the muzzle's centre");
    // The box is in the barrel's own space, without the half scale or the placement. A smallest z
    // of 0 puts the front face on the node's origin, the point checked just above.
    EXPECT_NEAR(toDouble(barrel->localBox.min.z), 0.0, 0.002) << "nothing of the barrel in front of the muzzle";
    EXPECT_NEAR(toDouble(stand->worldPosition().y), 0.0, 0.002) << "the feet";
    // The same pairing as for the barrel: the node's origin is at floor height and the box begins
    // at that origin, so the lowest point of the stand touches y = 0.
    EXPECT_NEAR(toDouble(stand->localBox.min.y), 0.0, 0.002) << "nothing below the feet";
}

}  // namespace

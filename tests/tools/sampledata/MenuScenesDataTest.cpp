// The built menus' scenes, read with the game's own readers: every layer and animation the
// menu screens and the pause menu look up is there, the carousel puts the entry the screen
// acts on in front at every pose, hidden parts wait off the screen, and nothing loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "framework/sprite2d/SpriteAnimation.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "tests/tools/sampledata/SceneDataTest.h"

namespace {

// These are the scenes swept by the loop and blend test below; the other tests name their own
// files. A scene left out of this list is loaded by no check of its looping or blend mode unless
// it is added here.
const char* const kMenuScenes[] = {"main.fls",   "yes_no.fls",         "select.fls", "option.fls",
                                   "key_helper.fls", "game_optionkey.fls", "level.fls"};

using MenuScenes = SceneDataTest;

// A null layer, a missing animation and an animation without keys all give null, so callers can
// pass a findLayer result straight in and test once. The result points into the animation's own
// key array, so the scene must outlive it.
const SpriteKeyframe* firstKey(const SpriteLayer* layer, const char* animation) {
    const SpriteAnimation* a = layer != nullptr ? layer->findAnimation(animation) : nullptr;
    return a != nullptr && a->keyCount > 0 ? &a->keys[0] : nullptr;
}

// Whether the unscaled sprite at the key lies wholly inside the screen, or wholly left of it.
bool onScreen(const SpriteLayer* layer, const SpriteKeyframe& k) {
    // The near edges compare raw values, since a fixed-point number has the sign of its raw form.
    // The far edges are inclusive: a 320 wide sprite at x 0 ends at exactly 320 and passes.
    return k.x.raw >= 0 && k.y.raw >= 0 && toDouble(k.x) + layer->spriteWidth() <= 320.0 &&
           toDouble(k.y) + layer->spriteHeight() <= 240.0;
}
// Just the left side counts as parked. A sprite 54 wide is off at x -54, where its right edge is
// 0, but not at -53. One lying partly across an edge fails both this and onScreen.
bool offScreen(const SpriteLayer* layer, const SpriteKeyframe& k) { return toDouble(k.x) + layer->spriteWidth() <= 0.0; }

// Walks a table of what the screens ask for by name. A row with a layer demands that layer, its
// sprite frames and its animations; a row without one demands that each animation be somewhere in
// the scene.
TEST_F(MenuScenes, EveryLayerTheMenusLookUpHasItsAnimationsAndFrames) {
    struct Need {
        const char* file;
        const char* layer;        // null: some layer of the scene
        const char* animations;   // by blanks
        std::int32_t frames;      // the sprite frames the screen picks from (1: the sprite alone)
    };
    const Need needs[] = {
        {"main.fls", "white_01", "INTRO sel", 1},
        {"main.fls", nullptr, "sel_01 sel_02 sel_03 sel_04 sel_05 sel_06", 1},
        {"yes_no.fls", nullptr, "show sel_yes sel_no", 1},
        {"select.fls", "select_ch_gray01_00", "gray_01", 1},
        {"select.fls", "select_ch_gray02_00", "gray_01", 1},
        {"select.fls", "select_ch_gray03_00", "gray_02", 1},
        {"select.fls", "select_ch_gray04_00", "gray_02", 1},
        {"select.fls", "game_ch_face_06", "sel_00", 1},
        {"select.fls", "game_ch_face_07", "sel_01", 1},
        {"select.fls", "game_ch_face_08", "sel_02", 1},
        {"select.fls", "game_ch_face_09", "sel_03", 1},
        {"select.fls", "game_ch_face_10", "sel_04", 1},
        {"select.fls", "game_ch_face_11", "sel_05", 1},
        {"select.fls", "select_face_cursor_00", "show", 1},
        {"select.fls", "select_face_cursor_03", "show", 1},
        {"select.fls", "ch_name_00", "", 6},
        {"select.fls", "ch_name_01", "", 6},
        {"select.fls", "name_age_00", "", 6},
        {"select.fls", "name_age_01", "", 6},
        {"select.fls", "select_skill_00", "", 6},
        {"select.fls", "select_skill_01", "", 6},
        {"option.fls", "option_level_00", "", 2},
        {"option.fls", "option_on_00", "", 2},
        {"option.fls", "option_num_00", "", 10},
        {"option.fls", "option_num_01", "", 10},
        {"option.fls", "option_arrow_06", "", 1},
        {"option.fls", "option_arrow_07", "", 1},
        {"option.fls", nullptr, "off show close sel_yes sel_no", 1},
        {"option.fls", nullptr, "sel_00 sel_01 sel_02 sel_03 sel_04 sel_05 sel_06 sel_07 sel_08", 1},
        {"option.fls", nullptr,
         "sel_00_off sel_01_off sel_02_off sel_03_off sel_04_off sel_05_off sel_06_off sel_07_off sel_08_off", 1},
        {"game_optionkey.fls", "white_00", "show", 1},
        {"game_optionkey.fls", "game_if_option_01", "optons", 1},
        {"level.fls", "tr_c_00", "", 3},
    };
    for (const Need& n : needs) {
        SCOPED_TRACE(std::string(n.file) + " " + (n.layer != nullptr ? n.layer : "(any layer)"));
        std::unique_ptr<SpriteScene> scene = load(n.file);
        ASSERT_TRUE(scene->isLoaded());
        // Stays null for a row that accepts any layer, and that case then skips the layer and
        // frame checks.
        SpriteLayer* layer = n.layer != nullptr ? scene->findLayer(n.layer) : nullptr;
        if (n.layer != nullptr) {
            ASSERT_NE(layer, nullptr);
            // Frames count from 0, so a row with 6 asks for sprites 0 to 5. The first missing one
            // does not stop the rest from being reported.
            for (std::int32_t f = 0; f < n.frames; ++f) EXPECT_NE(layer->selectSprite(f), nullptr) << "frame " << f;
        }
        // Extraction splits on blanks, so an empty string yields no name at all and the row checks
        // sprites alone.
        std::istringstream names(n.animations);
        for (std::string name; names >> name;) {
            bool found = false;
            for (std::int32_t i = 0; i < scene->layerCount() && !found; ++i) {
                // A named layer is asked again on each turn, which cannot change the answer.
                // Without a name the search moves through the scene, and different names of one
                // row may be found on different layers.
                const SpriteLayer* l = n.layer != nullptr ? layer : scene->layerAt(i);
                found = l->findAnimation(name.c_str()) != nullptr;
            }
            EXPECT_TRUE(found) << name;
        }
    }
}

TEST_F(MenuScenes, NothingLoopsFollowsOnOrBlendsButPlainly) {
    for (const char* file : kMenuScenes) {
        SCOPED_TRACE(file);
        std::unique_ptr<SpriteScene> scene = load(file);
        ASSERT_TRUE(scene->isLoaded());
        for (std::int32_t i = 0; i < scene->layerCount(); ++i) {
            const SpriteLayer* l = scene->layerAt(i);
            SCOPED_TRACE(l->name());
            EXPECT_EQ(l->blendMode(), 0u);
            // Names a layer lacks are skipped, so one list serves all the scenes. An animation
            // whose name is not here goes unchecked, so a new kind of name has to be added.
            for (const char* name : {"INTRO", "show", "sel", "sel_00", "sel_01", "off", "close", "optons", "gray_01"}) {
                const SpriteAnimation* a = l->findAnimation(name);
                if (a == nullptr) continue;
                EXPECT_EQ(a->loop, 0) << name;
                EXPECT_EQ(a->followUp, 0) << name;
                EXPECT_EQ(a->retrigger, 0) << name;
            }
        }
    }
}

// The screen seeks INTRO to 5 x the cursor and, once confirmed, plays the entry's pulse: the
// panel in front at every pose must be the one whose pulse the screen plays there.
TEST_F(MenuScenes, CarouselShowsTheScreensEntryInFrontAtEveryPoseAndNothingLeavesTheScreen) {
    // The index is the pose, not the entry number: pose 2, at time 10, has sel_01 in front. The
    // seventh pose closes the circle, so it repeats the first one's sel_03.
    const char* const pulseAtPose[7] = {"sel_03", "sel_02", "sel_01", "sel_06", "sel_05", "sel_04", "sel_03"};
    std::unique_ptr<SpriteScene> menu = load("main.fls");
    ASSERT_TRUE(menu->isLoaded());
    for (int pose = 0; pose <= 6; ++pose) {
        SCOPED_TRACE(pose);
        const SpriteLayer* front = nullptr;
        // Counts the other panels that tie with the present front one. It returns to 0 when a
        // larger panel takes the lead, because earlier ties were with a smaller scale.
        std::int32_t bigger = 0;
        for (std::int32_t i = 0; i < menu->layerCount(); ++i) {
            const SpriteLayer* l = menu->layerAt(i);
            const SpriteAnimation* intro = l->findAnimation("INTRO");
            // Panels are told from the rest of the page by an INTRO of at least seven keys, which
            // also keeps keys[pose] in range up to pose 6. The ring is excluded by name.
            if (std::string(l->name()) == "white_01" || intro == nullptr || intro->keyCount < 7) continue;
            const SpriteKeyframe& k = intro->keys[pose];
            // Indexing keys by pose is valid only if key n sits at time 5n, so this stops the test
            // before a wrong key is measured.
            ASSERT_EQ(k.time.raw, Fixed::fromInt(5 * pose).raw) << l->name();
            // Scaled about its centre, the panel stays on the screen.
            const double w = l->spriteWidth() * toDouble(k.scaleX), h = l->spriteHeight() * toDouble(k.scaleY);
            // The key holds the unscaled sprite's top left corner, so the centre comes from the
            // unscaled size and the edges from the scaled one. A 100 wide panel at x 110 with
            // scale 1.5 has its centre at 160 and reaches from 85 to 235.
            const double cx = toDouble(k.x) + l->spriteWidth() / 2.0, cy = toDouble(k.y) + l->spriteHeight() / 2.0;
            EXPECT_GE(cx - w / 2, 0.0) << l->name();
            EXPECT_LE(cx + w / 2, 320.0) << l->name();
            EXPECT_GE(cy - h / 2, 0.0) << l->name();
            EXPECT_LE(cy + h / 2, 240.0) << l->name();
            // The strict comparison keeps the first of equal panels and lets the branch below
            // count the tie. Scales 0.5, 1, 1 leave the second panel in front with one tie, which
            // fails the check after the loop.
            if (front == nullptr || k.scaleX.raw > front->findAnimation("INTRO")->keys[pose].scaleX.raw) {
                front = l;
                bigger = 0;
            } else if (k.scaleX.raw == front->findAnimation("INTRO")->keys[pose].scaleX.raw) {
                ++bigger;
            }
        }
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(bigger, 0) << "one panel alone in front";
        const SpriteKeyframe& k = front->findAnimation("INTRO")->keys[pose];
        // Compared exactly with half of 320, so a panel of odd width needs a half-pixel x: 101
        // wide must stand at 109.5.
        EXPECT_EQ(toDouble(k.x) + front->spriteWidth() / 2.0, 160.0) << "centred";
        // Confirmed, the screen no longer seeks INTRO: the front panel beats, the others hold
        // where this pose put them.
        for (std::int32_t i = 0; i < menu->layerCount(); ++i) {
            const SpriteLayer* l = menu->layerAt(i);
            const SpriteAnimation* intro = l->findAnimation("INTRO");
            const SpriteAnimation* pulse = l->findAnimation(pulseAtPose[pose]);
            if (std::string(l->name()) == "white_01" || intro == nullptr || intro->keyCount < 7) continue;
            // Each panel must carry the pulse of each pose, not just the panel that beats, because
            // the others need keys that hold them in place.
            ASSERT_NE(pulse, nullptr) << l->name();
            // Starting from 0 means that a pulse without keys fails for the front panel, which
            // needs a scale above 1.
            std::int32_t largest = 0;
            for (std::int32_t n = 0; n < pulse->keyCount; ++n) {
                largest = std::max(largest, pulse->keys[n].scaleX.raw);
                // Position is fixed through the whole pulse, so the beat can come from scale alone
                // and the panel does not jump when the screen switches from INTRO.
                EXPECT_EQ(pulse->keys[n].x.raw, intro->keys[pose].x.raw) << l->name();
                EXPECT_EQ(pulse->keys[n].y.raw, intro->keys[pose].y.raw) << l->name();
            }
            if (l == front) {
                EXPECT_GT(largest, kFixedOne.raw) << "the chosen panel beats";
            } else {
                EXPECT_EQ(largest, intro->keys[pose].scaleX.raw) << l->name() << " holds still";
            }
        }
    }
    // The highlight blinks over 0..17 and its leaving flash runs 0..30, both on the screen.
    const SpriteLayer* ring = menu->findLayer("white_01");
    ASSERT_NE(ring, nullptr);
    // The ring has none of the panels' pulses, so the loops above would stop at it if they did not
    // pass it over by name.
    for (const char* name : {"sel_01", "sel_02", "sel_03", "sel_04", "sel_05", "sel_06"})
        EXPECT_EQ(ring->findAnimation(name), nullptr) << name;
    const SpriteAnimation* blink = ring->findAnimation("INTRO");
    const SpriteAnimation* flash = ring->findAnimation("sel");
    ASSERT_NE(blink, nullptr);
    ASSERT_NE(flash, nullptr);
    // The last key's time is taken as the animation's length.
    EXPECT_EQ(blink->keys[blink->keyCount - 1].time.raw, Fixed::fromInt(17).raw);
    EXPECT_EQ(flash->keys[flash->keyCount - 1].time.raw, Fixed::fromInt(30).raw);
    EXPECT_TRUE(onScreen(ring, blink->keys[0]));
}

// What opens with "show" (or lights with a choice) is away during INTRO and whole on the screen
// at its first key, which is all a screen that never ticks the scene will show.
TEST_F(MenuScenes, HiddenPartsWaitOffScreenAndOpenWholeAtTheirFirstKey) {
    struct Case {
        const char* file;
        const char* animation;
    };
    const Case cases[] = {{"yes_no.fls", "show"},        {"yes_no.fls", "sel_yes"},         {"yes_no.fls", "sel_no"},
                          {"option.fls", "show"},        {"option.fls", "sel_yes"},         {"option.fls", "off"},
                          {"option.fls", "sel_04"},      {"game_optionkey.fls", "show"},    {"game_optionkey.fls", "optons"},
                          {"select.fls", "gray_01"},     {"select.fls", "gray_02"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.animation);
        std::unique_ptr<SpriteScene> scene = load(c.file);
        // Counts the layers that have the animation, so that a misspelt or missing name fails
        // instead of passing with nothing examined.
        int shown = 0;
        for (std::int32_t i = 0; i < scene->layerCount(); ++i) {
            const SpriteLayer* l = scene->layerAt(i);
            const SpriteKeyframe* open = firstKey(l, c.animation);
            if (open == nullptr) continue;
            ++shown;
            EXPECT_TRUE(onScreen(l, *open)) << l->name();
            const SpriteKeyframe* intro = firstKey(l, "INTRO");
            // A part that opens must also have an INTRO key, otherwise nothing would state where
            // it waits.
            ASSERT_NE(intro, nullptr) << l->name();
            EXPECT_TRUE(offScreen(l, *intro)) << l->name();
        }
        EXPECT_GT(shown, 0);
    }
    // "close" and an entry's "_off" put the question and the highlight away again.
    std::unique_ptr<SpriteScene> page = load("option.fls");
    for (std::int32_t i = 0; i < page->layerCount(); ++i) {
        const SpriteLayer* l = page->layerAt(i);
        // Layers without these animations are passed over. sel_04_off is the counterpart of the
        // sel_04 tested above, whose first key is on the screen.
        for (const char* name : {"close", "sel_04_off"})
            if (const SpriteKeyframe* k = firstKey(l, name)) {
                EXPECT_TRUE(offScreen(l, *k)) << l->name() << " " << name;
            }
    }
}

// Compares the first keys of the highlight and the grey cover, so both layers and both animations
// are required before any position is read.
TEST_F(MenuScenes, PauseHighlightStartsOnResumeAndTheGreyCoverSitsOnOptions) {
    std::unique_ptr<SpriteScene> pause = load("game_optionkey.fls");
    const SpriteLayer* bar = pause->findLayer("white_00");
    const SpriteLayer* grey = pause->findLayer("game_if_option_01");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(firstKey(bar, "show"), nullptr);
    ASSERT_NE(firstKey(grey, "optons"), nullptr);
    EXPECT_EQ(firstKey(bar, "show")->y.raw, Fixed::fromInt(75).raw);
    // The rows are 36 apart, at 75, 111 and 147, so this is the third. With the same x and height
    // as the highlight, the cover lines up with the bar when it stands on that row.
    EXPECT_EQ(firstKey(grey, "optons")->y.raw, Fixed::fromInt(147).raw);
    EXPECT_EQ(firstKey(grey, "optons")->x.raw, firstKey(bar, "show")->x.raw);
    EXPECT_EQ(grey->spriteHeight(), bar->spriteHeight());
    EXPECT_EQ(grey->findAnimation("show"), nullptr) << "opening the menu must not grey OPTIONS";
}

// The screen draws up to the last cover, then its previews, then the rest: the grid and the
// covers come before it, the cursor and the players' details after.
TEST_F(MenuScenes, CharacterSelectKeepsItsGridUnderThePreviewsAndItsDetailsOver) {
    std::unique_ptr<SpriteScene> select = load("select.fls");
    ASSERT_TRUE(select->isLoaded());
    // Keeps the highest index that matches, with -1 for none. Both ends are then checked: the
    // cover must exist, and something must follow it in the list.
    std::int32_t last = -1;
    for (std::int32_t i = 0; i < select->layerCount(); ++i)
        if (std::string(select->layerAt(i)->name()) == "select_ch_gray04_00") last = i;
    ASSERT_GE(last, 0);
    ASSERT_LT(last, select->layerCount() - 1);
    // Gives the first match or -1. A missing layer would therefore pass a "before" check, which is
    // why the faces are also looked up by key below, while it fails an "after" check by itself.
    auto indexOf = [&](const std::string& name) {
        for (std::int32_t i = 0; i < select->layerCount(); ++i)
            if (name == select->layerAt(i)->name()) return i;
        return -1;
    };
    for (int k = 0; k < 6; ++k) {
        // Builds the two-digit names 06 to 11: k 3 gives "0" and 9, k 4 gives "1" and 10 % 10 = 0,
        // and k 5 gives "11".
        const std::string face = "game_ch_face_" + std::string(k < 4 ? "0" : "1") + std::to_string((6 + k) % 10);
        SCOPED_TRACE(face);
        EXPECT_LT(indexOf(face), last);
        const SpriteKeyframe* key = firstKey(select->findLayer(face.c_str()), "INTRO");
        ASSERT_NE(key, nullptr);
        // Cells run in two columns and three rows, 54 apart each way. The low bit picks the column
        // and the half picks the row, so cell 5 is at x 160, y 148.
        EXPECT_EQ(key->x.raw, Fixed::fromInt(106 + 54 * (k & 1)).raw);
        EXPECT_EQ(key->y.raw, Fixed::fromInt(40 + 54 * (k / 2)).raw);
        if (k >= 2) {   // its cover sits on it
            // Cells 0 and 1 have no cover. Cell 2 takes gray01 and cell 5 gray04; the first pair
            // of covers opens with gray_01, the second with gray_02.
            const std::string cover = "select_ch_gray0" + std::to_string(k - 1) + "_00";
            const SpriteKeyframe* c = firstKey(select->findLayer(cover.c_str()), k <= 3 ? "gray_01" : "gray_02");
            ASSERT_NE(c, nullptr) << cover;
            EXPECT_EQ(c->x.raw, key->x.raw);
            EXPECT_EQ(c->y.raw, key->y.raw);
        }
    }
    for (const char* over : {"select_face_cursor_00", "select_face_cursor_03", "ch_name_00", "name_age_01",
                             "select_skill_00", "select_skill_01"})
        EXPECT_GT(indexOf(over), last) << over;
    // The corners close round cell 0 when shown.
    const SpriteLayer* corner = select->findLayer("select_face_cursor_00");
    ASSERT_NE(corner, nullptr);
    const SpriteAnimation* show = corner->findAnimation("show");
    ASSERT_NE(show, nullptr);
    // Reads the last key, where the closing movement ends. The corner's top left must be no
    // further right or down than cell 0's own origin, 106 by 40.
    EXPECT_LE(toDouble(show->keys[show->keyCount - 1].x), 106.0);
    EXPECT_LE(toDouble(show->keys[show->keyCount - 1].y), 40.0);
}

}  // namespace

// The built sample data of the match, read with the game's own readers: the score display,
// banners and versus page hold every layer and animation the match and versus screens look up,
// with their frames in one atlas; the lost match's banners run to their end as the HUD drives
// them; the event cameras bind to every venue and move as their events ask; the match's
// constants and the lengths of its sounds fit the banners they play under.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SoundAnalysis.h"
#include "framework/core/GameConstants.h"
#include "framework/scene3d/AnimChannel.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/TransformNode.h"
#include "framework/sprite2d/SpriteAnimation.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "framework/texture/Sprite.h"
#include "platform/DeviceTexture.h"
#include "tests/tools/sampledata/SceneDataTest.h"

namespace {

constexpr double kStepsPerSecond = 30.0;   // "game_frame_per_sec" of the sample data

bool showing(const SpriteLayer* layer) { return layer != nullptr && layer->playing != 0 && layer->visible != 0; }

// Wholly on the screen, or wholly off it, at its unscaled size.
bool onScreen(const SpriteLayer* layer) {
    const double x = toDouble(layer->state.x), y = toDouble(layer->state.y);
    return x >= 0 && y >= 0 && x + layer->spriteWidth() <= 320 && y + layer->spriteHeight() <= 240;
}
bool offScreen(const SpriteLayer* layer) {
    const double x = toDouble(layer->state.x), y = toDouble(layer->state.y);
    return x + layer->spriteWidth() <= 0 || x >= 320 || y + layer->spriteHeight() <= 0 || y >= 240;
}

// The build's data mounted as the game mounts it, scenes loaded as the match and the versus
// load them (the match's two batched, on one resource manager).
class MatchData : public SceneDataTest {
protected:
    void SetUp() override {
        SceneDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (auto* scene : {&m_text, &m_score, &m_versus}) scene->init(&m_resources);
        m_text.load("game_text.fls", true);
        m_score.load("game_score.fls", true);
        m_versus.load("vs.fls", false);
        ASSERT_TRUE(m_text.isLoaded() && m_score.isLoaded() && m_versus.isLoaded());
    }
    void TearDown() override {
        for (auto* scene : {&m_text, &m_score, &m_versus}) scene->unload();
        SceneDataTest::TearDown();
    }

    SpriteScene& scene(const std::string& file) {
        return file == "game_text.fls" ? m_text : file == "game_score.fls" ? m_score : m_versus;
    }
    // Ticks the scene until the layer stops, at most limit steps. Returns the steps taken, or
    // limit + 1 when it never stopped.
    static int runOut(SpriteScene& s, const SpriteLayer* layer, int limit) {
        for (int step = 1; step <= limit; ++step) {
            s.updateAll();
            if (layer->playing == 0) return step;
        }
        return limit + 1;
    }

    SpriteScene m_text, m_score, m_versus;
};

// Every layer the screens find by name, the animations they play on it with their lengths
// ("name:frames"), and the sprite frames they write into it.
struct Need {
    const char* file;
    std::string layer;
    std::string animations;
    std::int32_t frames;
};

std::vector<Need> needs() {
    std::vector<Need> out;
    for (int k = 0; k < 6; ++k) out.push_back({"game_score.fls", "option_num_0" + std::to_string(k), "", 10});
    for (int k = 0; k < 2; ++k) out.push_back({"game_score.fls", "game_rally_c_0" + std::to_string(k), "", 10});
    for (int k = 0; k < 4; ++k)
        out.push_back({"game_score.fls", "game_score_0" + std::to_string(k), "score_ro" + std::to_string(k + 1) + ":10", 10});
    for (int k = 4; k < 8; ++k) out.push_back({"game_score.fls", "game_score_0" + std::to_string(k), "score_in:20", 10});
    out.push_back({"game_score.fls", "game_score__00", "score_in:20", 1});
    for (const char* face : {"game_ch_face_00", "game_ch_face_01"}) out.push_back({"game_score.fls", face, "", 6});
    const Need text[] = {
        {"game_text.fls", "game_round_00", "INTRO:45", 1},
        {"game_text.fls", "game_con_c_01", "INTRO:45", 10},
        {"game_text.fls", "game_your_00", "yourserve_in:46", 1},
        {"game_text.fls", "game_com_00", "com_in:46", 1},
        {"game_text.fls", "game_change01_00", "yourserve_in:46 com_in:46", 1},
        {"game_text.fls", "game_lose_00", "lose_in:60", 1},
        {"game_text.fls", "game_continue01_00", "continue_in:30 continue_off", 1},
        {"game_text.fls", "game_con_c_02", "continue_c_on:20", 10},
        {"game_text.fls", "game_game_00", "over_in:60 over_out:20", 1},
    };
    out.insert(out.end(), std::begin(text), std::end(text));
    for (const char* side : {"00", "01"}) {
        out.push_back({"vs.fls", std::string("vs_ch_") + side, "", 6});
        out.push_back({"vs.fls", std::string("vs_name_") + side, "", 6});
        out.push_back({"vs.fls", std::string("vs_round_c_") + side, "", 10});
    }
    return out;
}

TEST_F(MatchData, EveryNamedLayerHasItsAnimationsAndFramesInItsScenesOneAtlas) {
    for (const Need& n : needs()) {
        SCOPED_TRACE(std::string(n.file) + " " + n.layer);
        SpriteLayer* layer = scene(n.file).findLayer(n.layer.c_str());
        ASSERT_NE(layer, nullptr);
        for (const std::string& token : words(n.animations)) {
            const std::size_t colon = token.find(':');
            const std::string name = token.substr(0, colon);
            const SpriteAnimation* a = layer->findAnimation(name.c_str());
            ASSERT_NE(a, nullptr) << name;
            if (colon != std::string::npos) {
                EXPECT_EQ(a->length, std::stoi(token.substr(colon + 1))) << name;
            }
        }
        // Each frame is a sprite of the scene's one picture, inside it: a digit past the last
        // frame or a frame cut from another picture would draw nothing or the wrong thing.
        const DeviceTexture* atlas = scene(n.file).layerAt(0)->sprite()->texture();
        std::int32_t w = 0, h = 0;
        DeviceTexture::info(atlas, w, h);
        for (std::int32_t f = 0; f < n.frames; ++f) {
            const Sprite* sprite = layer->selectSprite(f);
            ASSERT_NE(sprite, nullptr) << "frame " << f;
            EXPECT_EQ(sprite->texture(), atlas) << "frame " << f;
            const ScreenRect& r = sprite->rect();
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h) << "frame " << f;
            EXPECT_EQ(r.width, layer->spriteWidth()) << "frame " << f << ": a layer's quad keeps frame 0's size";
            EXPECT_EQ(r.height, layer->spriteHeight()) << "frame " << f;
        }
    }
    // Scene-wide banners: some layer of the banner scene has each.
    for (const char* name : {"deuce_in", "deuce_out", "match_in", "win_in", "con_in"}) {
        bool found = false;
        for (std::int32_t i = 0; i < m_text.layerCount(); ++i) found = found || m_text.layerAt(i)->findAnimation(name);
        EXPECT_TRUE(found) << name;
    }
    const std::pair<const char*, std::int32_t> lengths[] = {{"match_in", 50}, {"win_in", 60}, {"con_in", 90}};
    for (const auto& [name, length] : lengths)
        for (std::int32_t i = 0; i < m_text.layerCount(); ++i)
            if (const SpriteAnimation* a = m_text.layerAt(i)->findAnimation(name)) {
                EXPECT_EQ(a->length, length) << name;
            }
    // One picture per scene, its sides powers of two; every layer cut from it.
    for (const char* file : {"game_score.fls", "game_text.fls", "vs.fls"}) {
        SCOPED_TRACE(file);
        SpriteScene& s = scene(file);
        const DeviceTexture* atlas = s.layerAt(0)->sprite()->texture();
        std::int32_t w = 0, h = 0;
        DeviceTexture::info(atlas, w, h);
        EXPECT_TRUE(w > 0 && (w & (w - 1)) == 0 && h > 0 && (h & (h - 1)) == 0) << w << " x " << h;
        for (std::int32_t i = 0; i < s.layerCount(); ++i) {
            EXPECT_EQ(s.layerAt(i)->sprite()->texture(), atlas) << s.layerAt(i)->name();
            EXPECT_EQ(s.layerAt(i)->blendMode(), 0u) << s.layerAt(i)->name();
        }
    }
}

// The HUD plays "deuce_in" or "deuce_out" on the banner scene every step, and its game over
// asks for the ranking only once the banners' last started animation is "over_out". A layer
// holding "deuce_out" with anything else would start it again after that animation and rename
// the scene's animation for ever; a loop or a missing follow-up would never let the chain end.
TEST_F(MatchData, DeuceLayerHoldsOnlyItsOwnAndNothingOnTheBannersLoopsOrRetriggers) {
    const char* const known[] = {"INTRO",   "deuce_in",    "deuce_out",    "match_in",      "yourserve_in",
                                 "com_in",  "win_in",      "con_in",       "lose_in",       "continue_in",
                                 "continue_off", "continue_c_on", "over_in", "over_out"};
    int deuceLayers = 0;
    for (std::int32_t i = 0; i < m_text.layerCount(); ++i) {
        const SpriteLayer* l = m_text.layerAt(i);
        SCOPED_TRACE(l->name());
        std::uint32_t knownHere = 0;
        for (const char* name : known)
            if (const SpriteAnimation* a = l->findAnimation(name)) {
                ++knownHere;
                EXPECT_EQ(a->loop, 0) << name;
                // The serve banners come again at every serve; no other banner starts over.
                const bool serve = std::strcmp(name, "yourserve_in") == 0 || std::strcmp(name, "com_in") == 0;
                EXPECT_EQ(a->retrigger, serve ? 1 : 0) << name;
                EXPECT_EQ(a->followUp != 0, std::strcmp(name, "over_in") == 0) << name;
            }
        EXPECT_EQ(knownHere, l->animationCount()) << "an animation the match never plays";
        EXPECT_FALSE(l->findAnimation("deuce_out") && l->findAnimation("over_out"));
        if (l->findAnimation("deuce_in") || l->findAnimation("deuce_out")) {
            ++deuceLayers;
            EXPECT_EQ(l->animationCount(), 3u) << "INTRO, deuce_in and deuce_out alone";
            EXPECT_TRUE(l->findAnimation("INTRO") && l->findAnimation("deuce_in") && l->findAnimation("deuce_out"));
        }
    }
    EXPECT_EQ(deuceLayers, 1);
    const SpriteAnimation* overIn = m_text.findLayer("game_game_00")->findAnimation("over_in");
    ASSERT_NE(overIn, nullptr);
    EXPECT_EQ(overIn->followUp, 1);
    EXPECT_STREQ(overIn->followUpName, "over_out");
    // No INTRO of the three scenes loops: the match and the versus wait for them to end.
    for (SpriteScene* s : {&m_text, &m_score, &m_versus})
        for (std::int32_t i = 0; i < s->layerCount(); ++i) {
            const SpriteAnimation* intro = s->layerAt(i)->findAnimation("INTRO");
            ASSERT_NE(intro, nullptr) << s->layerAt(i)->name();
            EXPECT_EQ(intro->loop, 0) << s->layerAt(i)->name();
        }
}

// The lost match as the HUD runs it, a step at a time with the clock in steps: YOU LOSE, then
// CONTINUE? and the countdown 9 .. 0 a second apart, then INTRO, GAME OVER, "over_out", and the
// ranking asked for. With the deuce banner up or down.
// The match plays the point panel at every point and a serve banner at every serve without
// forcing them; after the first time the layer's current animation is already that one.
TEST_F(MatchData, ThePointPanelAndTheServeBannersStartOverEachTime) {
    for (const char* layer : {"game_score__00", "game_score_04", "game_score_07"})
        EXPECT_EQ(m_score.findLayer(layer)->findAnimation("score_in")->retrigger, 1) << layer;
    EXPECT_EQ(m_text.findLayer("game_your_00")->findAnimation("yourserve_in")->retrigger, 1);
    EXPECT_EQ(m_text.findLayer("game_com_00")->findAnimation("com_in")->retrigger, 1);
}

TEST_F(MatchData, LostMatchBannersRunToTheRankingRequest) {
    constexpr int kDigitSteps = 30;   // "ContinueNumLength" 1000 ms at 30 steps a second
    for (const char* deuce : {"deuce_out", "deuce_in"}) {
        SCOPED_TRACE(deuce);
        m_text.restartAll();
        SpriteLayer* lose = m_text.findLayer("game_lose_00");
        SpriteLayer* ask = m_text.findLayer("game_continue01_00");
        SpriteLayer* digit = m_text.findLayer("game_con_c_02");
        SpriteLayer* over = m_text.findLayer("game_game_00");
        ASSERT_TRUE(lose && ask && digit && over);
        ASSERT_TRUE(m_text.play("lose_in", false));
        int countdown = -2, lastTick = -1000, requestedAt = -1, overShownSteps = 0;
        std::vector<int> digitsShown;
        for (int step = 0; step < 1200 && requestedAt < 0; ++step) {
            m_text.updateAll();
            m_text.play(deuce, false);
            if (!showing(lose) && countdown == -2) {
                m_text.play("continue_in", false);
                countdown = 11;
            }
            if (!showing(ask) && countdown == 11) countdown = 10;
            if (!showing(digit) && countdown >= 0 && countdown <= 10 && step - lastTick > kDigitSteps) {
                if (--countdown == -1) {
                    m_text.play("INTRO", false);
                } else {
                    lastTick = step;
                    digit->play("continue_c_on", true);
                    digitsShown.push_back(countdown > 9 ? 9 : countdown);
                }
            }
            if (showing(over) && std::string(over->animationName()) == "over_in") ++overShownSteps;
            if (!showing(over) && countdown == -1) {
                if (std::strcmp(m_text.animationName, "over_out") == 0) {
                    requestedAt = step;
                } else {
                    m_text.play("INTRO", false);
                    m_text.play("over_in", false);
                }
            }
        }
        EXPECT_EQ(digitsShown, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
        ASSERT_GT(requestedAt, 0) << "the ranking is never asked for";
        // 60 of YOU LOSE, 30 of CONTINUE?, ten digits a second apart, GAME OVER's 60 + 20.
        EXPECT_GE(requestedAt, 60 + 30 + 10 * kDigitSteps + 80);
        EXPECT_LE(requestedAt, 60 + 30 + 11 * kDigitSteps + 80 + 10);
        EXPECT_GE(overShownSteps, 59);
    }
}

// Where each banner ends: the HUD waits for some to stop and reads nothing else, so one that
// ends on the screen stays there under the next, and one that ends off it is gone.
TEST_F(MatchData, BannersEndShownOrHiddenAsTheMatchExpects) {
    struct Case {
        const char* file;
        const char* layer;   // null: the layer that has the animation
        const char* animation;
        bool endsShown;
    };
    const Case cases[] = {
        {"game_text.fls", "game_round_00", "INTRO", false},      {"game_text.fls", "game_con_c_01", "INTRO", false},
        {"game_text.fls", "game_your_00", "yourserve_in", false}, {"game_text.fls", "game_com_00", "com_in", false},
        {"game_text.fls", "game_change01_00", "com_in", false},   {"game_text.fls", nullptr, "deuce_in", true},
        {"game_text.fls", nullptr, "deuce_out", false},           {"game_text.fls", nullptr, "match_in", false},
        {"game_text.fls", nullptr, "win_in", true},               {"game_text.fls", nullptr, "con_in", true},
        {"game_text.fls", "game_lose_00", "lose_in", false},      {"game_text.fls", "game_continue01_00", "continue_in", true},
        {"game_text.fls", "game_continue01_00", "continue_off", false},
        {"game_text.fls", "game_con_c_02", "INTRO", false},       {"game_text.fls", "game_con_c_02", "continue_c_on", true},
        {"game_text.fls", "game_game_00", "over_out", false},     {"game_score.fls", "game_score__00", "score_in", false},
        {"game_score.fls", "game_score_05", "score_in", false},   {"game_score.fls", "game_score_01", "score_ro2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.animation);
        SpriteScene& s = scene(c.file);
        s.restartAll();
        SpriteLayer* layer = c.layer != nullptr ? s.findLayer(c.layer) : nullptr;
        for (std::int32_t i = 0; layer == nullptr && i < s.layerCount(); ++i)
            if (s.layerAt(i)->findAnimation(c.animation)) layer = s.layerAt(i);
        ASSERT_NE(layer, nullptr);
        const SpriteAnimation* a = layer->findAnimation(c.animation);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(layer->play(c.animation, true));
        bool everShown = onScreen(layer);
        int steps = 0;
        for (; steps <= a->length && layer->playing != 0; ++steps) {
            s.updateAll();
            everShown = everShown || onScreen(layer);
        }
        EXPECT_EQ(layer->playing, 0) << "still playing after its length";
        EXPECT_EQ(steps, a->length) << "stops at its last frame";
        if (c.endsShown) {
            EXPECT_TRUE(onScreen(layer)) << toDouble(layer->state.x) << ", " << toDouble(layer->state.y);
            EXPECT_EQ(layer->state.scaleX, kFixedOne);
        } else {
            EXPECT_TRUE(offScreen(layer)) << toDouble(layer->state.x) << ", " << toDouble(layer->state.y);
        }
        // Every hide but "deuce_out" and the countdown digit's INTRO shows its banner first.
        if (std::strcmp(c.animation, "deuce_out") != 0 && !(std::strcmp(c.animation, "INTRO") == 0 && c.layer &&
                                                             std::strcmp(c.layer, "game_con_c_02") == 0)) {
            EXPECT_TRUE(everShown);
        }
    }
    // A rolled digit ends where INTRO keeps it.
    SpriteLayer* units = m_score.findLayer("game_score_01");
    const SpriteAnimation* intro = units->findAnimation("INTRO");
    EXPECT_EQ(units->state.x, intro->keys[0].x);
    EXPECT_EQ(units->state.y, intro->keys[0].y);
}

TEST_F(MatchData, VersusIsInPlaceByFrameEighty) {
    m_versus.restartAll();
    int steps = 0;
    while (m_versus.isAnimating() && steps <= 200) {
        m_versus.updateAll();
        ++steps;
    }
    EXPECT_LE(steps, 81);
    EXPECT_GE(steps, 60) << "the busts and names take their time";
    for (const char* name : {"vs_ch_00", "vs_ch_01", "vs_name_00", "vs_name_01", "vs_round_c_00", "vs_round_c_01"}) {
        const SpriteLayer* l = m_versus.findLayer(name);
        ASSERT_NE(l, nullptr) << name;
        EXPECT_TRUE(onScreen(l)) << name;
    }
    // The player's side on the left, the opponent's on the right.
    EXPECT_LT(toDouble(m_versus.findLayer("vs_ch_00")->state.x) + 56, 160);
    EXPECT_GT(toDouble(m_versus.findLayer("vs_ch_01")->state.x) + 56, 160);
}

// ---- The event cameras ----------------------------------------------------------------------

struct V {
    double x, y, z;
};
V vecOf(Vec3 v) { return {toDouble(v.x), toDouble(v.y), toDouble(v.z)}; }
V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dotOf(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double lengthOf(V a) { return std::sqrt(dotOf(a, a)); }
V unit(V a) {
    const double l = lengthOf(a);
    return {a.x / l, a.y / l, a.z / l};
}
V mirrored(V a) { return {-a.x, a.y, -a.z}; }
// The angle between the view and the line to p, radians.
double offAxis(V eye, V target, V p) {
    return std::acos(std::min(1.0, dotOf(unit(sub(target, eye)), unit(sub(p, eye)))));
}

const char* const kVenueScenes[] = {"west.nxf", "china.nxf", "canada.nxf", "france.nxf", "italy.nxf", "hawai.nxf"};

TEST_F(MatchData, EventCamerasBindToEveryVenueAndMoveAsTheirEventsAsk) {
    const char* const names[4] = {"ca24", "ca25", "ca26", "ca27"};
    Animation3D motions[4];
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(names[c]);
        ASSERT_TRUE(motions[c].load((std::string(names[c]) + ".nxa").c_str()));
        EXPECT_EQ(motions[c].kind(), 1u);
        EXPECT_EQ(motions[c].frameCount(), 60);
        EXPECT_EQ(motions[c].channelCount(), 1);
        EXPECT_EQ(motions[c].materialTrackCount(), 0);
    }
    // Where the player's figure stands in each event (conceded a little nearer), at chest height.
    const V pose[4] = {{0, 1.2, -2.2}, {0, 1.2, -2.5}, {0, 1.2, -2.5}, {0, 1.2, -2.5}};
    for (const char* venue : kVenueScenes) {
        SCOPED_TRACE(venue);
        Scene3D scene;
        ASSERT_TRUE(scene.load(venue, "", nullptr));
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(names[c]);
            std::uint16_t index = 0;
            ASSERT_TRUE(scene.nodeIndex(names[c], index));
            auto* camera = dynamic_cast<CameraNode*>(scene.nodeAt(index));
            ASSERT_NE(camera, nullptr);
            ASSERT_TRUE(motions[c].bind(&scene));
            ASSERT_NE(motions[c].channel(0), nullptr);
            EXPECT_EQ(motions[c].channel(0)->boundIndex, index);
            const V restEye = vecOf(camera->camera.eye), restTarget = vecOf(camera->camera.target);

            V eye[3], target[3];
            const int frames[3] = {0, 30, 59};
            for (int k = 0; k < 3; ++k) {
                ASSERT_TRUE(motions[c].apply(&scene, Fixed::fromInt(frames[k]), kFixedOne));
                scene.updateHierarchy(0, nullptr);
                eye[k] = vecOf(camera->camera.eye);
                target[k] = vecOf(camera->camera.target);
                // Mirrored onto the player as the match does, the pose stays well inside the
                // 0.8-radian view.
                EXPECT_LT(offAxis(mirrored(eye[k]), mirrored(target[k]), pose[c]), 0.25) << "frame " << frames[k];
            }
            const V restView = unit(sub(restTarget, restEye)), endView = unit(sub(target[2], eye[2]));
            const V moved = sub(eye[2], eye[0]);
            switch (c) {
                case 0:   // trucks 0.7 m sideways, facing the same way, through its rest place
                    EXPECT_NEAR(moved.x, 0.7, 0.01);
                    EXPECT_NEAR(std::hypot(moved.y, moved.z), 0.0, 0.01);
                    EXPECT_NEAR(lengthOf(sub(eye[1], restEye)), 0.0, 0.02);
                    EXPECT_GT(dotOf(restView, endView), 0.9999);
                    break;
                case 1:   // pushes in 0.5 m along its view from its rest place
                    EXPECT_NEAR(lengthOf(sub(eye[0], restEye)), 0.0, 0.005);
                    EXPECT_NEAR(dotOf(moved, restView), 0.5, 0.01);
                    EXPECT_NEAR(lengthOf(moved), 0.5, 0.01);
                    EXPECT_GT(dotOf(restView, endView), 0.9999);
                    break;
                case 2:   // cranes up 0.9 m and looks down on the pose
                    EXPECT_NEAR(lengthOf(sub(eye[0], restEye)), 0.0, 0.005);
                    EXPECT_NEAR(moved.y, 0.9, 0.01);
                    EXPECT_LT(endView.y, restView.y - 0.3);
                    break;
                default: {   // a quarter orbit: seen from the side at the end, at the same distance
                    EXPECT_NEAR(lengthOf(sub(eye[0], restEye)), 0.0, 0.005);
                    const V flatRest = unit({restView.x, 0, restView.z}), flatEnd = unit({endView.x, 0, endView.z});
                    EXPECT_NEAR(dotOf(flatRest, flatEnd), 0.0, 0.02);
                    EXPECT_NEAR(eye[2].y, restEye.y, 0.01);
                    EXPECT_NEAR(std::hypot(eye[2].x, eye[2].z - 2.5), std::hypot(restEye.x, restEye.z - 2.5), 0.01);
                    break;
                }
            }
        }
    }
}

// ---- Constants and sounds -------------------------------------------------------------------

TEST_F(MatchData, ConstantsGiveTheMatchItsRules) {
    GameConstants constants;
    ASSERT_TRUE(constants.load());
    const std::pair<const char*, double> values[] = {
        {"game_service_num", 2},   {"game_frame_to_score", 45}, {"event_fov", 0.8},     {"ev_cam_frame_step", 1.0},
        {"vs_length", 90},         {"ContinueNumLength", 1000}, {"game_max_score", 11}, {"game_use_deuce", 1},
    };
    for (const auto& [name, value] : values) {
        bool found = false;
        EXPECT_NEAR(toDouble(constants.index().lookupValue(name, &found)), value, 0.0001) << name;
        EXPECT_TRUE(found) << name;
    }
    // The versus page is in place before the match is asked for.
    EXPECT_GT(toDouble(constants.index().lookupValue("vs_length")), 80);
    constants.unload();
}

// Sounds that outlast their banner are cut when the match moves on (or pile up with the next).
TEST_F(MatchData, SoundsFitTheBannersTheyPlayUnder) {
    const auto seconds = [](const char* file) {
        const WavFile w = parseWav(dataFileBytes(file));
        EXPECT_TRUE(w.valid) << file;
        return w.rate > 0 ? static_cast<double>(w.samples.size()) / w.rate : 0.0;
    };
    const auto bannerSeconds = [this](const char* layer, const char* animation) {
        const SpriteAnimation* a = m_text.findLayer(layer)->findAnimation(animation);
        return a != nullptr ? a->length / kStepsPerSecond : 0.0;
    };
    // One roll of the score a point: it lasts while the point's event is on.
    EXPECT_NEAR(seconds("score.wav"), 2.0, 0.001);
    EXPECT_LE(seconds("vs.wav"), 3.0);
    EXPECT_GT(seconds("vs.wav"), 0.5);
    EXPECT_LE(seconds("continue.wav"), bannerSeconds("game_continue01_00", "continue_in"));
    EXPECT_LE(seconds("game_over.wav"),
              bannerSeconds("game_game_00", "over_in") + bannerSeconds("game_game_00", "over_out"));
}

}  // namespace

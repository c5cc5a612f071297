#include "tools/sampledata/CharacterMotions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/NxaWriter.h"
#include "testing/ZipWriter.h"
#include "tools/sampledata/FigurePose.h"

namespace {

constexpr float kPi = 3.14159265f;

// A whole-body pose at a frame; frames between keys ease from one to the next.
struct Key {
    float frame;
    BodyPose pose;
};

struct Motion {
    std::string file;
    std::uint16_t frames;
    std::vector<Key> keys;   // the first at frame 0, the last at frames - 1, in order
    // Frames between stored keys. 1 keeps every frame exact; the long events store every
    // other frame, half the keys, which their eased ends and slow holds do not show.
    std::uint16_t keyStep = 1;
};

float ease(float t) { return 0.5f - 0.5f * std::cos(kPi * t); }

V3 v3(float x, float y, float z) { return {x, y, z}; }

template <typename Edit>
BodyPose with(BodyPose p, Edit edit) {
    edit(p);
    return p;
}

// Places are for a figure 1.72 m tall; the reaches fit every build as closely as its arm can.
void reachBlade(BodyPose& p, V3 at) {
    p.reachBlade = true;
    p.blade = at;
}
void reachLeft(BodyPose& p, V3 at) {
    p.reachHandL = true;
    p.handLAt = at;
}

// Knees a little bent, leaning in, the racket up in front and the free hand beside it: where
// every stroke starts and ends.
BodyPose ready() {
    BodyPose p;
    p.pelvis = v3(0.0f, -0.05f, 0.02f);
    p.hips = {-0.08f, 0.0f, 0.0f};
    p.spine = {-0.06f, 0.0f, 0.0f};
    p.chest = {-0.04f, 0.0f, 0.0f};
    p.head = {0.14f, 0.0f, 0.0f};
    p.upperArmR = {0.35f, 0.0f, -0.25f};
    p.forearmR = {0.2f, 0.0f, 0.0f};
    p.upperArmL = {0.3f, 0.0f, 0.25f};
    p.forearmL = {0.1f, 0.0f, 0.0f};
    p.footR = v3(-0.05f, 0.0f, -0.03f);
    p.footL = v3(0.05f, 0.0f, 0.05f);
    reachBlade(p, v3(-0.24f, 1.05f, -0.45f));
    reachLeft(p, v3(0.2f, 1.0f, -0.28f));
    return p;
}

// Upright and at ease, the racket lowered: the character select's stance.
BodyPose stand() {
    BodyPose p;
    p.pelvis = v3(0.0f, -0.01f, 0.0f);
    p.upperArmR = {0.2f, 0.0f, -0.15f};
    p.upperArmL = {0.1f, 0.0f, 0.15f};
    p.forearmL = {-0.3f, 0.0f, 0.0f};
    p.footR = v3(-0.03f, 0.0f, 0.0f);
    p.footL = v3(0.03f, 0.0f, 0.0f);
    reachBlade(p, v3(-0.26f, 0.98f, -0.38f));
    return p;
}

// ---------------------------------------------------------------------------------------------
// Court motions.

std::vector<Motion> stances() {
    // The one-frame stances: a wide, deep one and a narrower, lighter one.
    const BodyPose wide = with(ready(), [](BodyPose& p) {
        p.pelvis = v3(0.0f, -0.08f, 0.03f);
        p.footR = v3(-0.09f, 0.0f, -0.04f);
        p.footL = v3(0.09f, 0.0f, 0.06f);
        p.spine.pitch = -0.12f;
    });
    const BodyPose light = with(ready(), [](BodyPose& p) {
        p.pelvis = v3(0.0f, -0.04f, 0.01f);
        p.footR = v3(-0.02f, 0.0f, -0.02f);
        p.footL = v3(0.02f, 0.0f, 0.04f);
    });
    return {{"m_ani00_m.nxa", 1, {{0, wide}}}, {"m_ani00_w.nxa", 1, {{0, light}}}};
}

Motion idle() {
    // Two soft bounces on bent knees, the racket swaying with them; frame 29 is frame 0 again.
    const BodyPose down = with(ready(), [](BodyPose& p) {
        p.pelvis.y = -0.075f;
        p.chest.yaw = 0.06f;
        p.head.yaw = 0.04f;
        reachBlade(p, v3(-0.22f, 1.0f, -0.47f));
    });
    const BodyPose downOther = with(down, [](BodyPose& p) {
        p.chest.yaw = -0.06f;
        p.head.yaw = -0.04f;
        reachBlade(p, v3(-0.26f, 1.02f, -0.44f));
    });
    return {"m_ani01.nxa", 30, {{0, ready()}, {7, down}, {14.5f, ready()}, {22, downOther}, {29, ready()}}};
}

Motion serve() {
    // The free hand comes down and throws, the racket draws back with the chest turned away,
    // and at frame 20 the blade meets the ball 0.8 m in front at 0.9 m; then the follow-through
    // across the body, and the ready stance by the last frame.
    const BodyPose gather = with(ready(), [](BodyPose& p) {
        p.pelvis = v3(0.0f, -0.07f, 0.03f);
        p.chest.yaw = 0.3f;
        p.hips.yaw = 0.1f;
        reachBlade(p, v3(-0.45f, 1.0f, 0.02f));
        reachLeft(p, v3(0.12f, 0.95f, -0.35f));
    });
    const BodyPose toss = with(ready(), [](BodyPose& p) {
        p.pelvis = v3(0.0f, -0.06f, 0.0f);
        p.chest = {0.05f, 0.5f, 0.0f};
        p.hips.yaw = 0.2f;
        p.head = {0.35f, -0.2f, 0.0f};
        reachBlade(p, v3(-0.5f, 1.12f, 0.12f));
        reachLeft(p, v3(0.05f, 1.72f, -0.4f));
    });
    const BodyPose strike = with(ready(), [](BodyPose& p) {
        p.pelvis = v3(-0.02f, -0.1f, -0.14f);
        p.hips = {-0.12f, -0.1f, 0.0f};
        p.spine = {-0.18f, 0.0f, 0.0f};
        p.chest = {-0.2f, -0.15f, 0.0f};
        p.head = {0.3f, 0.1f, 0.0f};
        p.footR = v3(-0.06f, 0.0f, -0.28f);
        p.footL = v3(0.06f, 0.0f, 0.06f);
        p.upperArmR = {1.0f, 0.0f, -0.2f};
        p.forearmR = {-0.2f, 0.0f, 0.0f};
        reachBlade(p, v3(0.0f, 0.9f, -0.8f));
        reachLeft(p, v3(0.25f, 1.15f, -0.3f));
    });
    const BodyPose follow = with(strike, [](BodyPose& p) {
        p.pelvis = v3(0.0f, -0.08f, -0.1f);
        p.chest = {-0.1f, -0.45f, 0.0f};
        p.head = {0.2f, -0.15f, 0.0f};
        reachBlade(p, v3(0.28f, 1.35f, -0.5f));
        reachLeft(p, v3(0.35f, 1.0f, -0.05f));
    });
    const BodyPose settle = with(ready(), [](BodyPose& p) {
        p.pelvis = v3(0.0f, -0.06f, -0.03f);
        p.footR = v3(-0.05f, 0.0f, -0.12f);
        reachBlade(p, v3(-0.1f, 1.12f, -0.48f));
    });
    return {"m_ani04.nxa",
            40,
            {{0, ready()}, {7, gather}, {13, toss}, {20, strike}, {27, follow}, {33, settle}, {39, ready()}}};
}

// A stroke that meets the ball at once: contact at frame 2 where contact puts the blade, the
// blade sweeping on to follow, and home by frame 19.
struct Stroke {
    const char* file;
    float side;   // the body shifts and turns toward the ball's side: -1 for -x, +1 for +x
    V3 contact, follow;
    float contactPitch, followPitch;   // chest lean at contact and after
    float strength;                    // 1.0 a full stroke; the rally partner's are gentler
};

Motion stroke(const Stroke& s) {
    const BodyPose contact = with(ready(), [&s](BodyPose& p) {
        p.pelvis = v3(0.06f * s.side * s.strength, -0.09f, 0.0f);
        p.hips.yaw = -0.2f * s.side * s.strength;
        p.chest = {s.contactPitch, -0.45f * s.side * s.strength, 0.0f};
        p.head = {0.2f, 0.25f * s.side, 0.0f};
        (s.side < 0 ? p.footR : p.footL) = v3(0.12f * s.side, 0.0f, 0.0f);
        reachBlade(p, s.contact);
        reachLeft(p, v3(0.25f - 0.1f * s.side, 1.02f, -0.22f));
    });
    const BodyPose follow = with(contact, [&s](BodyPose& p) {
        p.pelvis = v3(-0.03f * s.side * s.strength, -0.07f, -0.02f);
        p.hips.yaw = 0.15f * s.side * s.strength;
        p.chest = {s.followPitch, 0.4f * s.side * s.strength, 0.0f};
        p.head = {0.18f, 0.1f * s.side, 0.0f};
        reachBlade(p, s.follow);
        reachLeft(p, v3(0.25f + 0.05f * s.side, 1.05f, -0.15f));
    });
    const BodyPose recover = with(ready(), [&s](BodyPose& p) {
        p.pelvis.y = -0.07f;
        p.chest.yaw = 0.1f * s.side;
    });
    return {s.file, 20, {{0, ready()}, {2, contact}, {8, follow}, {13, recover}, {19, ready()}}};
}

// A far ball: the body lunges out with the racket stretched toward it, slides the whole way
// across (the root is at its new place from frame 17 on and stays there) and gathers into the
// ready stance there.
Motion lunge(const char* file, float distance) {
    const float side = distance < 0 ? -1.0f : 1.0f;
    const float d = distance;
    auto at = [d](float share, BodyPose p) {
        p.root = v3(d * share, 0.0f, 0.0f);
        return p;
    };
    const BodyPose stretch = with(ready(), [side](BodyPose& p) {
        p.pelvis = v3(0.12f * side, -0.15f, 0.0f);
        p.hips = {-0.1f, -0.25f * side, 0.12f * side};
        p.chest = {-0.15f, -0.4f * side, 0.1f * side};
        p.head = {0.2f, 0.3f * side, 0.0f};
        (side < 0 ? p.footR : p.footL) = v3(0.38f * side, 0.0f, -0.05f);
        (side < 0 ? p.footL : p.footR) = v3(-0.05f * side, 0.0f, 0.05f);
        reachBlade(p, v3(0.85f * side, 0.95f, -0.4f));
        reachLeft(p, v3(-0.1f * side + 0.15f, 1.05f, -0.1f));
    });
    const BodyPose sweep = with(stretch, [side](BodyPose& p) {
        p.pelvis = v3(0.08f * side, -0.12f, -0.02f);
        p.chest = {-0.1f, 0.2f * side, 0.05f * side};
        reachBlade(p, v3(0.3f * side, 1.3f, -0.55f));
    });
    const BodyPose gather = with(ready(), [side](BodyPose& p) {
        p.pelvis = v3(0.04f * side, -0.08f, 0.0f);
        (side < 0 ? p.footL : p.footR) = v3(-0.1f * side, 0.03f, 0.02f);   // the trailing foot catches up
    });
    return {file,
            20,
            {{0, ready()},
             {3, at(0.3f, stretch)},
             {8, at(0.7f, sweep)},
             {13, at(0.93f, gather)},
             {17, at(1.0f, ready())},
             {19, at(1.0f, ready())}}};
}

// Side-stepping toward side, as a loop: the leading foot lifts and reaches, the body bobs
// over, the trailing foot closes; frame 19 is frame 0 again.
Motion sideStep(const char* file, float side) {
    auto lead = [side](BodyPose& p) -> V3& { return side < 0 ? p.footR : p.footL; };
    auto trail = [side](BodyPose& p) -> V3& { return side < 0 ? p.footL : p.footR; };
    const BodyPose base = ready();
    const BodyPose reach = with(base, [&](BodyPose& p) {
        lead(p) = lead(p) + v3(0.1f * side, 0.07f, 0.0f);
        p.pelvis = v3(0.03f * side, -0.03f, 0.02f);
        p.chest.roll = 0.06f * side;
        p.head.roll = -0.05f * side;
    });
    const BodyPose wide = with(base, [&](BodyPose& p) {
        lead(p) = lead(p) + v3(0.12f * side, 0.0f, 0.0f);
        p.pelvis = v3(0.06f * side, -0.08f, 0.02f);
    });
    const BodyPose close = with(base, [&](BodyPose& p) {
        lead(p) = lead(p) + v3(0.06f * side, 0.0f, 0.0f);
        trail(p) = trail(p) + v3(0.08f * side, 0.06f, 0.0f);
        p.pelvis = v3(0.05f * side, -0.04f, 0.02f);
        p.chest.roll = -0.04f * side;
    });
    return {file, 20, {{0, base}, {5, reach}, {10, wide}, {15, close}, {19, base}}};
}

std::vector<Motion> courtMotions() {
    std::vector<Motion> list = stances();
    list.push_back(idle());
    list.push_back(serve());
    list.push_back(
        stroke({"m_ani05.nxa", 1.0f, v3(0.38f, 1.0f, -0.5f), v3(-0.35f, 1.35f, -0.45f), -0.12f, -0.05f, 1.0f}));
    list.push_back(
        stroke({"m_ani06.nxa", -1.0f, v3(-0.6f, 1.0f, -0.35f), v3(0.22f, 1.42f, -0.45f), -0.12f, -0.05f, 1.0f}));
    // The overhead: the blade high in front at once, then down through the ball.
    list.push_back(
        stroke({"m_ani16.nxa", -0.4f, v3(-0.25f, 1.78f, -0.45f), v3(0.15f, 0.85f, -0.5f), 0.08f, -0.35f, 1.0f}));
    // The rally partner's forehand and backhand: shorter, gentler strokes.
    list.push_back(
        stroke({"m_ani12.nxa", -1.0f, v3(-0.5f, 1.0f, -0.4f), v3(0.05f, 1.28f, -0.5f), -0.08f, -0.04f, 0.6f}));
    list.push_back(
        stroke({"m_ani14.nxa", 1.0f, v3(0.3f, 1.0f, -0.5f), v3(-0.25f, 1.25f, -0.5f), -0.08f, -0.04f, 0.6f}));
    list.push_back(lunge("m_ani13.nxa", -1.68f));
    list.push_back(lunge("m_ani15.nxa", 1.46f));
    list.push_back(sideStep("m_ani17.nxa", -1.0f));
    list.push_back(sideStep("m_ani18.nxa", 1.0f));
    return list;
}

// ---------------------------------------------------------------------------------------------
// Events, six variants each, played whichever character it is.

BodyPose crouch(BodyPose p, float depth) {
    p.pelvis.y = -depth;
    p.hips.pitch = -0.15f;
    return p;
}

BodyPose airborne(BodyPose p, float height) {
    p.root.y = height;
    p.pelvis.y = 0.0f;
    p.footR.z = p.footL.z = 0.0f;
    return p;
}

BodyPose racketUp(BodyPose p, float height = 2.05f) {
    reachBlade(p, v3(-0.22f, height, -0.08f));
    p.head.pitch = 0.3f;
    return p;
}

BodyPose leftUp(BodyPose p, float x = 0.28f, float y = 1.62f) {
    reachLeft(p, v3(x, y, -0.18f));
    return p;
}

BodyPose racketLow(BodyPose p) {
    reachBlade(p, v3(-0.27f, 0.85f, -0.25f));
    reachLeft(p, v3(0.22f, 0.9f, -0.1f));
    return p;
}

// Scored a point: fist pump, racket up, hop, point, wave, twirl.
Motion scored(int variant) {
    const std::string file = "m_ani_gp_" + std::to_string(variant) + ".nxa";
    const BodyPose r = ready();
    switch (variant) {
    case 0: {
        const BodyPose up = with(leftUp(r), [](BodyPose& p) { p.chest.yaw = -0.2f; });
        const BodyPose pull = with(crouch(leftUp(r, 0.22f, 1.12f), 0.11f), [](BodyPose& p) {
            p.chest = {-0.2f, -0.15f, 0.0f};
        });
        return {file, 48, {{0, r}, {8, up}, {14, pull}, {20, up}, {27, pull}, {47, racketLow(stand())}}};
    }
    case 1: {
        const BodyPose up = racketUp(with(r, [](BodyPose& p) { p.pelvis.y = -0.02f; }));
        return {file, 48, {{0, r}, {10, up}, {40, up}, {47, racketUp(up, 1.95f)}}};
    }
    case 2: {
        const BodyPose armsUp = leftUp(racketUp(r, 1.7f), 0.3f, 1.5f);
        return {file,
                48,
                {{0, r},
                 {6, crouch(r, 0.12f)},
                 {12, airborne(armsUp, 0.18f)},
                 {18, crouch(armsUp, 0.1f)},
                 {24, airborne(armsUp, 0.14f)},
                 {30, crouch(r, 0.08f)},
                 {47, r}}};
    }
    case 3: {
        const BodyPose point = with(r, [](BodyPose& p) {
            p.chest = {-0.05f, 0.2f, 0.0f};
            p.head = {0.1f, 0.1f, 0.0f};
            reachBlade(p, v3(-0.22f, 1.45f, -0.78f));
        });
        return {
            file, 48, {{0, r}, {10, point}, {35, point}, {47, with(point, [](BodyPose& p) { p.blade.y = 1.35f; })}}};
    }
    case 4: {
        std::vector<Key> keys = {{0, r}};
        for (int k = 0; k < 7; ++k) keys.push_back({8.0f + 5.0f * k, leftUp(r, k % 2 ? 0.48f : 0.25f, 1.72f)});
        keys.push_back({47, leftUp(r, 0.35f, 1.68f)});
        return {file, 48, keys};
    }
    default: {
        // The racket spins round twice in the raised hand.
        BodyPose held = r;
        held.reachBlade = false;
        held.upperArmR = {1.1f, 0.0f, -0.3f};
        held.forearmR = {0.5f, 0.0f, 0.0f};
        std::vector<Key> keys = {{0, r}, {6, held}};
        for (int k = 1; k <= 10; ++k)
            keys.push_back({6.0f + 3.0f * k, with(held, [k](BodyPose& p) { p.handR.roll = -0.4f * kPi * k; })});
        keys.push_back({47, r});
        return {file, 48, keys};
    }
    }
}

// Conceded a point: head shake, slump, hand to the forehead, stamp, turn away, shrug.
Motion conceded(int variant) {
    const std::string file = "m_ani_lp_" + std::to_string(variant) + ".nxa";
    const BodyPose r = ready();
    const BodyPose low = racketLow(with(stand(), [](BodyPose& p) {
        p.chest.pitch = -0.12f;
        p.head.pitch = -0.2f;
    }));
    switch (variant) {
    case 0: {
        std::vector<Key> keys = {{0, r}};
        for (int k = 0; k < 5; ++k)
            keys.push_back({8.0f + 6.0f * k, with(low, [k](BodyPose& p) { p.head.yaw = k % 2 ? -0.45f : 0.45f; })});
        keys.push_back({47, low});
        return {file, 48, keys};
    }
    case 1: {
        const BodyPose slump = with(low, [](BodyPose& p) {
            p.spine.pitch = -0.2f;
            p.chest.pitch = -0.35f;
            p.head.pitch = -0.35f;
            p.pelvis.y = -0.04f;
            reachBlade(p, v3(-0.25f, 0.72f, -0.2f));
        });
        return {file, 48, {{0, r}, {14, slump}, {47, slump}}};
    }
    case 2: {
        const BodyPose palm = with(low, [](BodyPose& p) {
            p.head.pitch = -0.25f;
            p.chest.yaw = -0.1f;
            reachLeft(p, v3(0.06f, 1.6f, -0.16f));
        });
        return {file, 48, {{0, r}, {12, palm}, {38, palm}, {47, low}}};
    }
    case 3: {
        const BodyPose lift = with(low, [](BodyPose& p) { p.footR = v3(-0.04f, 0.12f, -0.05f); });
        const BodyPose stamp = with(low, [](BodyPose& p) {
            p.pelvis.y = -0.06f;
            p.head.pitch = -0.35f;
        });
        return {file, 48, {{0, r}, {10, lift}, {14, stamp}, {22, lift}, {26, stamp}, {47, low}}};
    }
    case 4: {
        const BodyPose away = with(low, [](BodyPose& p) {
            p.turn = 0.9f;
            p.head = {-0.3f, 0.3f, 0.0f};
        });
        return {file, 48, {{0, r}, {18, away}, {47, away}}};
    }
    default: {
        const BodyPose shrug = with(stand(), [](BodyPose& p) {
            p.head = {0.05f, 0.0f, 0.25f};
            reachBlade(p, v3(-0.58f, 1.02f, -0.3f));
            reachLeft(p, v3(0.55f, 1.02f, -0.3f));
        });
        return {file, 48, {{0, r}, {12, shrug}, {32, shrug}, {47, low}}};
    }
    }
}

// Won the match: jumps with both arms up, a spinning jump, racket up and a bow, fist pumps, a
// dance, hops with a wave.
Motion won(int variant) {
    const std::string file = "m_ani_wg_" + std::to_string(variant) + ".nxa";
    const BodyPose r = ready();
    const BodyPose armsUp = leftUp(racketUp(r), 0.3f, 1.95f);
    switch (variant) {
    case 0:
        return {file,
                90,
                {{0, r},
                 {8, crouch(r, 0.13f)},
                 {16, airborne(armsUp, 0.3f)},
                 {26, crouch(armsUp, 0.12f)},
                 {36, airborne(armsUp, 0.26f)},
                 {46, crouch(armsUp, 0.08f)},
                 {89, armsUp}}};
    case 1: {
        std::vector<Key> keys = {{0, r}, {8, crouch(r, 0.13f)}};
        for (int k = 1; k <= 4; ++k) {
            const float share = k / 4.0f;
            BodyPose spin = airborne(racketUp(r, 1.8f), 0.25f * std::sin(kPi * share) + 0.02f);
            spin.turn = 2.0f * kPi * share;
            keys.push_back({8.0f + 5.0f * k, spin});
        }
        keys.push_back({36, with(crouch(racketUp(r), 0.1f), [](BodyPose& p) { p.turn = 2.0f * kPi; })});
        keys.push_back({89, with(racketUp(stand()), [](BodyPose& p) { p.turn = 2.0f * kPi; })});
        return {file, 90, keys};
    }
    case 2: {
        const BodyPose up = racketUp(stand());
        const BodyPose bow = with(stand(), [](BodyPose& p) {
            p.spine.pitch = -0.3f;
            p.chest.pitch = -0.45f;
            p.head.pitch = -0.3f;
            p.pelvis.z = 0.05f;
            reachBlade(p, v3(-0.05f, 1.2f, -0.35f));
        });
        return {file, 90, {{0, r}, {15, up}, {30, up}, {42, bow}, {56, bow}, {70, up}, {89, up}}};
    }
    case 3: {
        const BodyPose pump = leftUp(racketUp(r, 1.75f), 0.3f, 1.65f);
        const BodyPose pull = crouch(with(r,
                                          [](BodyPose& p) {
                                              reachBlade(p, v3(-0.25f, 1.15f, -0.3f));
                                              reachLeft(p, v3(0.22f, 1.1f, -0.25f));
                                              p.chest.pitch = -0.25f;
                                          }),
                                     0.12f);
        return {file, 90, {{0, r}, {10, pump}, {18, pull}, {26, pump}, {34, pull}, {44, pump}, {60, pull}, {89, pull}}};
    }
    case 4: {
        std::vector<Key> keys = {{0, r}};
        for (int k = 0; k < 7; ++k) {
            const float s = k % 2 ? -1.0f : 1.0f;
            keys.push_back({8.0f + 10.0f * k, with(leftUp(racketUp(stand(), 1.85f), 0.3f, 1.75f), [s](BodyPose& p) {
                                p.pelvis = v3(0.07f * s, -0.05f, 0.0f);
                                p.chest.roll = -0.12f * s;
                                p.head.roll = 0.1f * s;
                                p.blade.x += 0.12f * s;
                                p.handLAt.x += 0.12f * s;
                            })});
        }
        keys.push_back({89, armsUp});
        return {file, 90, keys};
    }
    default: {
        std::vector<Key> keys = {{0, r}};
        for (int k = 0; k < 4; ++k) {
            keys.push_back({6.0f + 14.0f * k, crouch(leftUp(r, 0.3f, 1.7f), 0.1f)});
            keys.push_back({13.0f + 14.0f * k, airborne(leftUp(r, k % 2 ? 0.5f : 0.28f, 1.75f), 0.16f)});
        }
        keys.push_back({70, crouch(leftUp(r, 0.4f, 1.72f), 0.06f)});
        keys.push_back({89, leftUp(stand(), 0.3f, 1.72f)});
        return {file, 90, keys};
    }
    }
}

// Lost the match: to the knees, head in hands, hands on knees, a look to the sky, a slow turn
// away, a long shake of the head.
Motion lost(int variant) {
    const std::string file = "m_ani_lg_" + std::to_string(variant) + ".nxa";
    const BodyPose r = ready();
    switch (variant) {
    case 0: {
        const BodyPose kneel = with(racketLow(r), [](BodyPose& p) {
            p.pelvis = v3(0.0f, -0.42f, 0.08f);
            p.hips.pitch = 0.1f;
            p.spine.pitch = -0.15f;
            p.chest.pitch = -0.3f;
            p.head.pitch = -0.45f;
            p.footR = v3(-0.05f, 0.0f, 0.0f);
            p.footL = v3(0.05f, 0.0f, 0.1f);
            reachBlade(p, v3(-0.32f, 0.45f, -0.35f));
            reachLeft(p, v3(0.25f, 0.45f, -0.3f));
        });
        return {file, 90, {{0, r}, {30, kneel}, {89, kneel}}};
    }
    case 1: {
        const BodyPose hands = with(stand(), [](BodyPose& p) {
            p.chest.pitch = -0.3f;
            p.head.pitch = -0.45f;
            reachBlade(p, v3(-0.15f, 1.55f, -0.3f));
            reachLeft(p, v3(0.08f, 1.45f, -0.24f));
        });
        return {file, 90, {{0, r}, {20, hands}, {89, hands}}};
    }
    case 2: {
        const BodyPose bent = with(r, [](BodyPose& p) {
            p.pelvis = v3(0.0f, -0.12f, 0.12f);
            p.hips.pitch = -0.35f;
            p.spine.pitch = -0.3f;
            p.chest.pitch = -0.2f;
            p.head.pitch = 0.3f;
            reachBlade(p, v3(-0.2f, 0.62f, -0.35f));
            reachLeft(p, v3(0.12f, 0.58f, -0.22f));
        });
        return {file, 90, {{0, r}, {25, bent}, {89, bent}}};
    }
    case 3: {
        const BodyPose sky = with(racketLow(stand()), [](BodyPose& p) {
            p.head.pitch = 0.55f;
            p.chest.pitch = 0.08f;
        });
        return {file, 90, {{0, r}, {25, sky}, {89, sky}}};
    }
    case 4: {
        const BodyPose away = with(racketLow(stand()), [](BodyPose& p) {
            p.turn = -1.2f;
            p.chest.pitch = -0.3f;
            p.head.pitch = -0.3f;
        });
        return {file, 90, {{0, r}, {50, away}, {89, away}}};
    }
    default: {
        const BodyPose low = racketLow(with(stand(), [](BodyPose& p) { p.chest.pitch = -0.25f; }));
        std::vector<Key> keys = {{0, r}};
        for (int k = 0; k < 5; ++k)
            keys.push_back({12.0f + 12.0f * k, with(low, [k](BodyPose& p) {
                                p.head = {-0.3f, k % 2 ? -0.35f : 0.35f, 0.0f};
                            })});
        keys.push_back({89, with(low, [](BodyPose& p) { p.head.pitch = -0.45f; })});
        return {file, 90, keys};
    }
    }
}

// ---------------------------------------------------------------------------------------------
// The character select: a slow loop while choosing, and each character's own flourish when
// chosen, held at its end.

Motion selectLoop() {
    const BodyPose s = stand();
    const BodyPose left = with(s, [](BodyPose& p) {
        p.pelvis = v3(0.03f, -0.02f, 0.0f);
        p.chest.yaw = 0.15f;
        p.head.yaw = 0.1f;
        p.extra.yaw = -0.3f;
        reachBlade(p, v3(-0.22f, 1.05f, -0.4f));
    });
    const BodyPose right = with(s, [](BodyPose& p) {
        p.pelvis = v3(-0.03f, -0.02f, 0.0f);
        p.chest.yaw = -0.15f;
        p.head.yaw = -0.1f;
        p.extra.yaw = 0.3f;
    });
    return {"m_ani_sel_loop.nxa", 60, {{0, s}, {15, left}, {45, right}, {59, s}}};
}

Motion flourish(int character) {
    const std::string file = "m_ani_sel_sel_" + std::to_string(character) + ".nxa";
    const BodyPose s = stand();
    switch (character) {
    case 0: {   // a fist pump and the racket up
        const BodyPose pump = leftUp(s, 0.28f, 1.6f);
        return {file,
                40,
                {{0, s},
                 {8, pump},
                 {14, crouch(leftUp(s, 0.22f, 1.15f), 0.08f)},
                 {24, racketUp(pump)},
                 {39, racketUp(pump)}}};
    }
    case 1: {   // tips the hat
        const BodyPose tip = with(s, [](BodyPose& p) {
            p.head.pitch = -0.2f;
            p.chest.pitch = -0.1f;
            reachLeft(p, v3(0.1f, 1.72f, -0.18f));
        });
        return {file, 40, {{0, s}, {12, tip}, {22, tip}, {39, with(s, [](BodyPose& p) {
                                                              reachLeft(p, v3(0.35f, 1.2f, -0.2f));
                                                          })}}};
    }
    case 2: {   // a spin on the spot
        std::vector<Key> keys = {{0, s}};
        for (int k = 1; k <= 4; ++k)
            keys.push_back({6.0f + 5.0f * k, with(crouch(s, 0.04f), [k](BodyPose& p) { p.turn = 0.5f * kPi * k; })});
        keys.push_back({39, with(racketUp(s, 1.7f), [](BodyPose& p) { p.turn = 2.0f * kPi; })});
        return {file, 40, keys};
    }
    case 3: {   // two hops
        const BodyPose up = leftUp(s, 0.3f, 1.5f);
        return {file,
                40,
                {{0, s},
                 {5, crouch(s, 0.08f)},
                 {10, airborne(up, 0.15f)},
                 {15, crouch(up, 0.08f)},
                 {20, airborne(up, 0.15f)},
                 {26, crouch(s, 0.06f)},
                 {39, up}}};
    }
    case 4: {   // a dance step
        std::vector<Key> keys = {{0, s}};
        for (int k = 0; k < 4; ++k) {
            const float side = k % 2 ? -1.0f : 1.0f;
            keys.push_back({6.0f + 8.0f * k, with(leftUp(s, 0.35f, 1.4f), [side](BodyPose& p) {
                                p.pelvis = v3(0.07f * side, -0.06f, 0.0f);
                                p.chest.roll = -0.12f * side;
                                reachBlade(p, v3(-0.35f + 0.1f * side, 1.35f, -0.3f));
                            })});
        }
        keys.push_back({39, racketUp(leftUp(s, 0.35f, 1.5f), 1.8f)});
        return {file, 40, keys};
    }
    default: {   // a bow
        const BodyPose bow = with(s, [](BodyPose& p) {
            p.pelvis.z = 0.05f;
            p.spine.pitch = -0.3f;
            p.chest.pitch = -0.4f;
            p.head.pitch = -0.2f;
            reachBlade(p, v3(-0.2f, 0.95f, -0.2f));
            reachLeft(p, v3(0.2f, 0.95f, -0.15f));
        });
        return {file, 40, {{0, s}, {14, bow}, {24, bow}, {39, s}}};
    }
    }
}

std::vector<Motion> eventAndSelectMotions() {
    std::vector<Motion> list;
    for (int v = 0; v < 6; ++v)
        for (Motion m : {won(v), lost(v), scored(v), conceded(v)}) {
            m.keyStep = 2;
            list.push_back(m);
        }
    list.push_back(selectLoop());
    for (int c = 0; c < 6; ++c) list.push_back(flourish(c));
    return list;
}

// ---------------------------------------------------------------------------------------------

bool sameQuat(Quat a, Quat b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f &&
           std::fabs(a.w - b.w) < 1e-6f;
}
bool sameV3(V3 a, V3 b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}

// The arms come from the key poses' solved reaches, turned frame by frame along the shorter
// arc; everything else is solved again every frame, so the feet stay where the keys put them.
std::vector<FigureFrame> sampleFrames(const Motion& m) {
    std::vector<FigureFrame> keyFrames;
    for (const Key& k : m.keys) keyFrames.push_back(resolvePose(k.pose));
    const int arms[6] = {kFigUpperArmR, kFigForearmR, kFigHandR, kFigUpperArmL, kFigForearmL, kFigHandL};
    std::vector<FigureFrame> frames;
    std::size_t i = 0;
    for (int f = 0; f < m.frames; ++f) {
        while (i + 2 < m.keys.size() && m.keys[i + 1].frame <= static_cast<float>(f)) ++i;
        const std::size_t j = m.keys.size() > 1 ? i + 1 : i;
        const float span = m.keys[j].frame - m.keys[i].frame;
        const float t = span > 0.0f
                            ? ease(std::fmin(1.0f, std::fmax(0.0f, (static_cast<float>(f) - m.keys[i].frame) / span)))
                            : 0.0f;
        BodyPose pose = blendPoses(m.keys[i].pose, m.keys[j].pose, t);
        pose.reachBlade = pose.reachHandL = false;
        FigureFrame frame = resolvePose(pose);
        for (const int n : arms)
            frame.nodes[n].rotation = quatSlerp(keyFrames[i].nodes[n].rotation, keyFrames[j].nodes[n].rotation, t);
        frames.push_back(frame);
    }
    return frames;
}

void addMotion(ZipWriter& zip, const Motion& m) {
    const std::vector<FigureFrame> frames = sampleFrames(m);
    NxaData data;
    data.kind = 1;   // relative: turns after the rest turn, offsets added to the rest place
    data.frameCount = m.frames;
    data.flags = m.keyStep;
    // Keys at every keyStep-th frame; one past the last frame holds the last frame's pose.
    std::vector<std::size_t> keyed;
    for (std::size_t f = 0;; f += m.keyStep) {
        keyed.push_back(std::min(f, frames.size() - 1));
        if (f >= frames.size() - 1) break;
    }
    for (int n = 0; n < kFigNodeCount; ++n) {
        // No motion turns the hair, the racket or the blade point against the node they sit on,
        // so they keep their rest pose without a channel.
        if (n == kFigHair || n == kFigSwing || n == kFigRacket) continue;
        NxaChannelData c;
        c.name = kFigureNodes[n].name;
        bool turns = false, moves = false;
        for (const FigureFrame& f : frames) {
            turns = turns || !sameQuat(f.nodes[n].rotation, frames.front().nodes[n].rotation);
            moves = moves || !sameV3(f.nodes[n].offset, frames.front().nodes[n].offset);
        }
        // A node that holds still keeps one key: a track's last key holds for ever.
        c.rotation.values.clear();
        c.position.values.clear();
        Quat previous = frames.front().nodes[n].rotation;
        for (std::size_t k = 0; k < (turns ? keyed.size() : 1u); ++k) {
            Quat q = frames[keyed[k]].nodes[n].rotation;
            // Neighbouring keys on the same side of the sphere, so no blend goes the long way.
            if (q.x * previous.x + q.y * previous.y + q.z * previous.z + q.w * previous.w < 0.0f)
                q = {-q.x, -q.y, -q.z, -q.w};
            previous = q;
            c.rotation.values.insert(c.rotation.values.end(), {q.x, q.y, q.z, q.w});
        }
        for (std::size_t k = 0; k < (moves ? keyed.size() : 1u); ++k) {
            const V3 o = frames[keyed[k]].nodes[n].offset;
            c.position.values.insert(c.position.values.end(), {o.x, o.y, o.z});
        }
        data.channels.push_back(c);
    }
    zip.addMember(m.file, nxaBytes(data));
}

}   // namespace

void addCharacterMotions(ZipWriter& zip) {
    for (const std::vector<Motion>& group : {courtMotions(), eventAndSelectMotions()})
        for (const Motion& m : group) addMotion(zip, m);
}

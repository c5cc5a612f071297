#include "tools/sampledata/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/IflWriter.h"
#include "testing/ZipWriter.h"
#include "tools/sampledata/CharacterLooks.h"
#include "tools/sampledata/FigureSkeleton.h"
#include "tools/sampledata/MeshBuilder.h"
#include "tools/sampledata/ModelTexture.h"
#include "tools/sampledata/SceneAssembly.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kLimbSides = 8;
constexpr int kNeckSides = 6;
constexpr int kBladeSides = 8;

// The palette rows of both atlases of a figure, in this order; the alternate atlas paints the
// same rows in its own colours, so switching the list's frame recolours the whole figure.
enum FigureRow {
    kSkin, kHair, kShirt, kBottom, kAccent, kShoes, kHat, kWhite, kEarInside, kRubberRed, kRubberBlack, kWood,
};
constexpr int kFaceDecal = 0;

enum class HairStyle { Short, PlaitAndHat, FoxEars, BobAndEars, Curls, TopKnot };
enum class Extra { None, Skirt, FoxTail, PomTail };

// What sets the figures apart beyond their colours. Each bone of a limb is painted in one row,
// so that its sides are one strip of corners each.
struct FigureStyle {
    HairStyle hair;
    Extra extra;
    int arm[2];     // upper arm, forearm
    int leg[2];     // thigh, shin
    bool wideLegs;  // trousers flaring to the ankle
    bool lipstick;
    std::uint32_t shoes, hat;
};

const FigureStyle kStyles[6] = {
    // Green knee socks under the white shorts.
    {HairStyle::Short, Extra::None, {kShirt, kSkin}, {kBottom, kShirt}, false, false, 0xFF2A2A2Au, 0},
    // Long denim sleeves, bare knees between the skirt and the boots.
    {HairStyle::PlaitAndHat, Extra::Skirt, {kShirt, kShirt}, {kSkin, kShoes}, false, true, 0xFF6A3A1Au, 0xFFC8904Cu},
    // Bare arms, black leggings.
    {HairStyle::FoxEars, Extra::FoxTail, {kSkin, kSkin}, {kBottom, kBottom}, false, true, 0xFF2A2A2Au, 0},
    // White shorts (the hips), bare thighs, white boots.
    {HairStyle::BobAndEars, Extra::PomTail, {kShirt, kSkin}, {kSkin, kWhite}, false, true, 0xFFF070A8u, 0},
    {HairStyle::Curls, Extra::None, {kShirt, kSkin}, {kBottom, kSkin}, false, false, 0xFFF4F4F4u, 0},
    // Wide sleeves, wide trousers to the feet.
    {HairStyle::TopKnot, Extra::None, {kShirt, kShirt}, {kBottom, kBottom}, true, false, 0xFF3A2A20u, 0},
};

Canvas figureAtlas(int character, int costume) {
    const CharacterLook& look = kCharacterLooks[character];
    const FigureStyle& style = kStyles[character];
    const CostumeColours& c = look.costume[costume];
    ModelPalette palette;
    // The blade's red faces forward and a little down, away from the light: a bright red
    // still reads as red in that shade.
    const std::uint32_t rows[] = {look.skin, look.hair, c.shirt, c.bottom, c.accent, style.shoes, style.hat,
                                  0xFFF4F4F4u, 0xFFF4A0B8u, 0xFFF02424u, 0xFF1C1C1Cu, 0xFFB07840u};
    for (const std::uint32_t colour : rows) palette.add(colour);
    Canvas& t = palette.texture();
    // The face, lit as the head's front is. It covers the whole front of the head, about a
    // dozen pixels across at a figure 100 pixels tall: big eyes and a strong mouth still show.
    const float lit = MeshBuilder::lightOf({0.0f, 0.0f, -1.0f});
    const int fx = ModelPalette::decalX(kFaceDecal), fy = ModelPalette::decalY(kFaceDecal);
    auto x = [fx](float v) { return static_cast<float>(fx) + v; };
    auto y = [fy](float v) { return static_cast<float>(fy) + v; };
    t.fillRect(fx, fy, 32, 32, ModelTexture::scaled(look.skin, lit));
    t.fillRect(fx, fy, 32, 5, ModelTexture::scaled(look.hair, lit));   // the fringe
    for (const float ex : {9.5f, 22.5f}) {
        t.disc(x(ex), y(15.0f), 4.2f, 0xFFF8F8F8u);
        t.disc(x(ex), y(15.5f), 3.0f, 0xFF1A2030u);
        t.disc(x(ex - 1.0f), y(14.2f), 0.9f, 0xFFFFFFFFu);
        t.line(x(ex - 4.0f), y(9.0f), x(ex + 4.0f), y(8.5f), 1.8f, ModelTexture::scaled(look.hair, 0.55f));
    }
    t.line(x(16.0f), y(17.0f), x(15.0f), y(21.0f), 1.2f, ModelTexture::scaled(look.skin, lit * 0.8f));   // the nose
    const std::uint32_t mouth = style.lipstick ? 0xFFC81C3Cu : 0xFF7A2A2Au;
    t.line(x(11.0f), y(24.0f), x(16.0f), y(26.5f), 2.4f, mouth);
    t.line(x(16.0f), y(26.5f), x(21.0f), y(24.0f), 2.4f, mouth);
    if (style.lipstick)
        for (const float cx : {5.5f, 26.5f}) t.disc(x(cx), y(21.0f), 2.8f, 0x70F05070u);
    return t;
}

// Maps the positions of a figure 1.72 m tall and of breadth 1.0 to one build, as the skeleton's
// joints are mapped: heights and depths with the height, widths also with the breadth.
struct BuildScale {
    float k;
    float breadth;

    V3 body(V3 p) const { return {p.x * k * breadth, p.y * k, p.z * k}; }
    // Heads, hands, feet and hair keep their shape whatever the breadth.
    V3 part(V3 p) const { return p * k; }
};

// One ring of a tube: its corners are centre + a cos t + b sin t. a and b of the rings of one
// limb turn together, so corner i of one ring faces corner i of the next.
struct Ring {
    V3 centre, a, b;

    V3 corner(int i, int sides) const {
        const float t = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        return centre + a * std::cos(t) + b * std::sin(t);
    }
    V3 normal() const { return normalized(cross(a, b)); }
    Ring mapped(const BuildScale& s) const { return {s.body(centre), s.body(a), s.body(b)}; }
};

Ring between(const Ring& p, const Ring& q) { return {(p.centre + q.centre) * 0.5f, (p.a + q.a) * 0.5f, (p.b + q.b) * 0.5f}; }

// A ring square to along (pointing away from the body), with a along lateral.
Ring ringAcross(V3 centre, V3 along, V3 lateral, float lateralRadius, float otherRadius) {
    return {centre, lateral * lateralRadius, normalized(cross(along, lateral)) * otherRadius};
}

// The sides of a tube through rings; side i of segment s takes the row rowOf(s, i).
template <typename RowOf>
void tube(MeshBuilder& m, const std::vector<Ring>& rings, int sides, RowOf rowOf) {
    V3 middle{};
    for (const Ring& r : rings) middle = middle + r.centre * (1.0f / static_cast<float>(rings.size()));
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        std::size_t first = 0;
        // Segments of one row share their corners in one band; a change of row starts another.
        while (first + 1 < rings.size()) {
            std::size_t last = first + 1;
            while (last + 1 < rings.size() && rowOf(static_cast<int>(last), i) == rowOf(static_cast<int>(first), i)) ++last;
            std::vector<V3> left, right;
            for (std::size_t r = first; r <= last; ++r) {
                left.push_back(rings[r].corner(i, sides));
                right.push_back(rings[r].corner(j, sides));
            }
            const V3 sideMiddle = (left.front() + left.back() + right.front() + right.back()) * 0.25f;
            const V3 axisMiddle = (rings[first].centre + rings[last].centre) * 0.5f;
            V3 out = sideMiddle - axisMiddle;
            if (dot(out, out) < 1e-10f) out = sideMiddle - middle;
            m.band(left, right, rowOf(static_cast<int>(first), i), out);
            first = last;
        }
    }
}

void cap(MeshBuilder& m, const Ring& r, int sides, int row, V3 outward) {
    std::vector<V3> corners;
    for (int i = 0; i < sides; ++i) corners.push_back(r.corner(i, sides));
    m.face(corners, row, outward);
}

// Side 1 of a torso ring (a along +x, b along -z) is its front.
constexpr int kFrontSide = 1;

// Everything one figure is made of: a mesh per node and, for the skinned nodes, the two rings
// whose corners stay with the parent (proximal) or split the bend (middle).
struct FigureParts {
    MeshBuilder mesh[kFigNodeCount];
    Ring proximal[kFigNodeCount];
    Ring middle[kFigNodeCount];
};

void buildTorso(FigureParts& f, const BuildScale& s) {
    const V3 up{0.0f, 1.0f, 0.0f}, x{1.0f, 0.0f, 0.0f};
    auto ring = [&](float y, float rx, float rz) { return ringAcross({0.0f, y, 0.0f}, up, x, rx, rz).mapped(s); };
    const Ring crotch = ring(0.84f, 0.165f, 0.1f), waist = ring(1.04f, 0.15f, 0.095f), chest = ring(1.22f, 0.16f, 0.11f),
               shoulders = ring(1.43f, 0.2f, 0.105f);
    tube(f.mesh[kFigHips], {crotch, waist}, kLimbSides, [](int, int) { return kBottom; });
    cap(f.mesh[kFigHips], crotch, kLimbSides, kBottom, {0.0f, -1.0f, 0.0f});

    f.proximal[kFigSpine] = waist;
    f.middle[kFigSpine] = between(waist, chest);
    tube(f.mesh[kFigSpine], {waist, f.middle[kFigSpine], chest}, kLimbSides, [](int, int) { return kShirt; });
    // The shirt's front carries a stripe of the accent colour over the chest.
    f.proximal[kFigChest] = chest;
    f.middle[kFigChest] = between(chest, shoulders);
    tube(f.mesh[kFigChest], {chest, f.middle[kFigChest], shoulders}, kLimbSides,
         [](int, int side) { return side == kFrontSide ? kAccent : kShirt; });
    cap(f.mesh[kFigChest], shoulders, kLimbSides, kShirt, up);
}

void buildLegs(FigureParts& f, const BuildScale& s, const FigureStyle& style) {
    const V3 down{0.0f, -1.0f, 0.0f}, x{1.0f, 0.0f, 0.0f};
    const float wide = style.wideLegs ? 1.0f : 0.0f;
    for (const bool right : {true, false}) {
        const int thigh = right ? kFigThighR : kFigThighL, shin = right ? kFigShinR : kFigShinL;
        const int foot = right ? kFigFootR : kFigFootL;
        auto ring = [&](int joint, float rx, float rz) {
            return ringAcross(kFigureJoints[joint], down, x, rx, rz).mapped(s);
        };
        const Ring hip = ring(thigh, 0.078f + 0.022f * wide, 0.085f + 0.015f * wide);
        const Ring knee = ring(shin, 0.052f + 0.05f * wide, 0.056f + 0.046f * wide);
        const Ring ankle = ring(foot, 0.036f + 0.076f * wide, 0.04f + 0.072f * wide);
        f.proximal[thigh] = hip;
        f.middle[thigh] = between(hip, knee);
        tube(f.mesh[thigh], {hip, f.middle[thigh], knee}, kLimbSides, [&](int, int) { return style.leg[0]; });
        f.proximal[shin] = knee;
        f.middle[shin] = between(knee, ankle);
        tube(f.mesh[shin], {knee, f.middle[shin], ankle}, kLimbSides, [&](int, int) { return style.leg[1]; });
        if (style.wideLegs) cap(f.mesh[shin], ankle, kLimbSides, kBottom, down);
        // The shoe: from the floor to over the ankle, the toes forward (-z).
        const V3 ankleAt = s.body(kFigureJoints[foot]);
        f.mesh[foot].box({ankleAt.x - 0.05f * s.k, 0.0f, -0.17f * s.k}, {ankleAt.x + 0.05f * s.k, 0.1f * s.k, 0.05f * s.k},
                         kShoes);
    }
}

void buildArms(FigureParts& f, const BuildScale& s, const FigureStyle& style) {
    for (const bool right : {true, false}) {
        const int upper = right ? kFigUpperArmR : kFigUpperArmL, fore = right ? kFigForearmR : kFigForearmL;
        const int hand = right ? kFigHandR : kFigHandL;
        const V3 shoulder = kFigureJoints[upper], elbow = kFigureJoints[fore], wrist = kFigureJoints[hand];
        const V3 u = normalized(elbow - shoulder), w = normalized(wrist - elbow);
        V3 lateral = normalized(cross(u, w));
        if (lateral.x < 0.0f) lateral = lateral * -1.0f;
        // The elbow's ring lies in the plane halving the bend, widened to keep the arm's
        // thickness there, so the upper arm and the forearm meet along the whole ring.
        const V3 halfway = normalized(u + w);
        const float widen = 1.0f / std::max(0.5f, dot(halfway, u));
        const Ring atShoulder = ringAcross(shoulder, u, lateral, 0.05f, 0.055f).mapped(s);
        const Ring atElbow = ringAcross(elbow, halfway, lateral, 0.042f, 0.045f * widen).mapped(s);
        const Ring atWrist = ringAcross(wrist, w, lateral, 0.032f, 0.03f).mapped(s);
        f.proximal[upper] = atShoulder;
        f.middle[upper] = between(atShoulder, atElbow);
        tube(f.mesh[upper], {atShoulder, f.middle[upper], atElbow}, kLimbSides, [&](int, int) { return style.arm[0]; });
        cap(f.mesh[upper], atShoulder, kLimbSides, style.arm[0], u * -1.0f);
        f.proximal[fore] = atElbow;
        f.middle[fore] = between(atElbow, atWrist);
        tube(f.mesh[fore], {atElbow, f.middle[fore], atWrist}, kLimbSides, [&](int, int) { return style.arm[1]; });
        // A fist round the wrist, reaching on along the forearm.
        const V3 wristAt = s.body(wrist);
        const V3 along = normalized(s.body(wrist) - s.body(elbow));
        const V3 side = normalized(cross(along, {0.0f, 1.0f, 0.0f}));
        const V3 upward = normalized(cross(side, along));
        f.mesh[hand].orientedBox(wristAt + along * (0.04f * s.k), side * (0.034f * s.k), upward * (0.04f * s.k),
                                 along * (0.045f * s.k), kSkin);
    }
}

void buildRacket(FigureParts& f, const BuildScale& s) {
    const V3 wrist = s.body(kFigureJoints[kFigHandR]), forearm = normalized(wrist - s.body(kFigureJoints[kFigForearmR]));
    const V3 grip = wrist + forearm * (0.04f * s.k);
    const V3 centre = s.body(kFigureJoints[kFigSwing]);
    const V3 handle = normalized(centre - grip);
    const V3 x{1.0f, 0.0f, 0.0f};
    const V3 across = normalized(x - handle * dot(x, handle));
    V3 face = normalized(cross(across, handle));
    if (face.z > 0.0f) face = face * -1.0f;   // the red rubber looks forward, the way the figure faces
    constexpr float kHalfWidth = 0.075f, kHalfLength = 0.08f, kHalfThickness = 0.005f;
    MeshBuilder& m = f.mesh[kFigRacket];
    const Ring front{centre + face * kHalfThickness, across * kHalfWidth, handle * kHalfLength};
    const Ring back{centre - face * kHalfThickness, across * kHalfWidth, handle * kHalfLength};
    cap(m, front, kBladeSides, kRubberRed, face);
    cap(m, back, kBladeSides, kRubberBlack, face * -1.0f);
    tube(m, {front, back}, kBladeSides, [](int, int) { return kWood; });
    const V3 from = grip - handle * 0.03f, to = centre - handle * (kHalfLength - 0.01f);
    m.orientedBox((from + to) * 0.5f, across * 0.014f, handle * (std::sqrt(dot(to - from, to - from)) * 0.5f), face * 0.01f,
                  kWood);
}

void buildHead(FigureParts& f, const BuildScale& s) {
    const V3 up{0.0f, 1.0f, 0.0f}, x{1.0f, 0.0f, 0.0f};
    // The neck reaches down into the chest, so its lowest ring, which stays with the chest,
    // never shows a gap over the shoulders.
    const Ring low = ringAcross(s.part({0.0f, 1.42f, 0.0f}), up, x, 0.05f * s.k, 0.05f * s.k);
    const Ring high = ringAcross(s.part({0.0f, 1.53f, 0.0f}), up, x, 0.05f * s.k, 0.05f * s.k);
    f.proximal[kFigHead] = low;
    f.middle[kFigHead] = between(low, high);
    tube(f.mesh[kFigHead], {low, f.middle[kFigHead], high}, kNeckSides, [](int, int) { return kSkin; });
    // Its top is the figure's height; the face looks forward.
    f.mesh[kFigHead].orientedBox(s.part({0.0f, 1.61f, -0.005f}), {0.1f * s.k, 0.0f, 0.0f}, {0.0f, 0.11f * s.k, 0.0f},
                                 {0.0f, 0.0f, 0.105f * s.k}, kSkin, kFaceDecal);
}

void buildHair(FigureParts& f, const BuildScale& s, HairStyle style) {
    MeshBuilder& m = f.mesh[kFigHair];
    auto box = [&](V3 lo, V3 hi, int row) { m.box(s.part(lo), s.part(hi), row); };
    auto beam = [&](V3 from, V3 to, float width, float depth, int row) {
        m.beam(s.part(from), s.part(to), width * s.k, depth * s.k, row);
    };
    // Most styles start from a cap of hair over the top and down the back.
    auto crop = [&](float backDown) {
        box({-0.108f, 1.68f, -0.118f}, {0.108f, 1.75f, 0.112f}, kHair);
        box({-0.108f, backDown, 0.07f}, {0.108f, 1.7f, 0.114f}, kHair);
    };
    switch (style) {
    case HairStyle::Short:
        crop(1.56f);
        for (const float side : {-1.0f, 1.0f})
            box({side * 0.104f - 0.006f, 1.6f, -0.05f}, {side * 0.104f + 0.006f, 1.7f, 0.08f}, kHair);
        break;
    case HairStyle::PlaitAndHat:
        crop(1.55f);
        // The plait hangs down the back from under the hat.
        beam({0.0f, 1.6f, 0.11f}, {0.0f, 1.36f, 0.14f}, 0.055f, 0.045f, kHair);
        beam({0.0f, 1.37f, 0.14f}, {0.0f, 1.3f, 0.14f}, 0.035f, 0.035f, kAccent);
        // The wide hat: a brim round the head and a crown over it.
        m.prism(s.part({0.0f, 1.715f, 0.0f}), s.part({0.0f, 1.735f, 0.0f}), 0.25f * s.k, 0.25f * s.k, 8, kHat);
        m.prism(s.part({0.0f, 1.735f, 0.0f}), s.part({0.0f, 1.85f, 0.0f}), 0.12f * s.k, 0.1f * s.k, 6, kHat);
        break;
    case HairStyle::FoxEars:
        crop(1.54f);
        for (const float side : {-1.0f, 1.0f}) {
            m.prism(s.part({side * 0.065f, 1.73f, 0.02f}), s.part({side * 0.085f, 1.88f, 0.03f}), 0.055f * s.k, 0.0f, 4,
                    kHair);
            m.prism(s.part({side * 0.065f, 1.73f, -0.012f}), s.part({side * 0.082f, 1.84f, 0.0f}), 0.03f * s.k, 0.0f, 4,
                    kWhite);
        }
        break;
    case HairStyle::BobAndEars:
        // A bob: the top, the back and the sides down to the chin, a fringe over the brow.
        box({-0.112f, 1.66f, -0.12f}, {0.112f, 1.75f, 0.116f}, kHair);
        box({-0.112f, 1.5f, 0.06f}, {0.112f, 1.68f, 0.118f}, kHair);
        for (const float side : {-1.0f, 1.0f})
            box({side * 0.107f - 0.012f, 1.5f, -0.09f}, {side * 0.107f + 0.012f, 1.68f, 0.08f}, kHair);
        for (const float side : {-1.0f, 1.0f}) {
            beam({side * 0.05f, 1.73f, 0.02f}, {side * 0.09f, 2.02f, 0.05f}, 0.055f, 0.03f, kWhite);
            // The pink inside, just in front of the ear's front.
            const float z = 0.02f - 0.0155f;
            m.face({s.part({side * 0.05f - 0.013f, 1.77f, z}), s.part({side * 0.05f + 0.013f, 1.77f, z}),
                    s.part({side * 0.088f + 0.012f, 1.99f, z + 0.028f}), s.part({side * 0.088f - 0.012f, 1.99f, z + 0.028f})},
                   kEarInside, {0.0f, 0.0f, -1.0f});
        }
        break;
    case HairStyle::Curls:
        crop(1.55f);
        for (int i = 0; i < 4; ++i) {
            const float cx = -0.08f + 0.053f * static_cast<float>(i);
            const float cy = 1.745f + 0.012f * static_cast<float>(i % 2);
            box({cx - 0.035f, cy - 0.02f, -0.11f + 0.02f * static_cast<float>(i % 2)}, {cx + 0.035f, cy + 0.045f, 0.1f}, kHair);
        }
        break;
    case HairStyle::TopKnot:
        crop(1.58f);
        m.prism(s.part({0.0f, 1.74f, 0.03f}), s.part({0.0f, 1.83f, 0.04f}), 0.045f * s.k, 0.035f * s.k, 6, kHair);
        // The headband round the brow, just above the eyes.
        box({-0.113f, 1.635f, -0.123f}, {0.113f, 1.665f, 0.118f}, kAccent);
        break;
    }
}

void buildExtra(FigureParts& f, const BuildScale& s, Extra extra) {
    MeshBuilder& m = f.mesh[kFigExtra];
    switch (extra) {
    case Extra::None:
        break;
    case Extra::Skirt: {
        const V3 up{0.0f, 1.0f, 0.0f}, x{1.0f, 0.0f, 0.0f};
        const Ring top = ringAcross({0.0f, 1.02f, 0.0f}, up, x, 0.168f, 0.112f).mapped(s);
        const Ring hem = ringAcross({0.0f, 0.68f, 0.0f}, up, x, 0.24f, 0.2f).mapped(s);
        tube(m, {hem, top}, kLimbSides, [](int, int) { return kBottom; });
        break;
    }
    case Extra::FoxTail: {
        auto beam = [&](V3 from, V3 to, float width, int row) { m.beam(s.body(from), s.body(to), width * s.k, width * s.k, row); };
        beam({0.0f, 0.9f, 0.09f}, {0.06f, 0.7f, 0.3f}, 0.1f, kHair);
        beam({0.06f, 0.7f, 0.3f}, {0.11f, 0.78f, 0.48f}, 0.12f, kHair);
        beam({0.11f, 0.78f, 0.48f}, {0.13f, 0.9f, 0.55f}, 0.09f, kWhite);
        break;
    }
    case Extra::PomTail:
        m.box(s.body({-0.035f, 0.86f, 0.08f}), s.body({0.035f, 0.93f, 0.15f}), kWhite);
        break;
    }
}

// A vertex on a ring's plane, within its reach, belongs to that ring.
bool onRing(V3 p, const Ring& r) {
    const float reach = std::sqrt(std::max(dot(r.a, r.a), dot(r.b, r.b))) + 0.001f;
    const V3 d = p - r.centre;
    return std::fabs(dot(d, r.normal())) < 0.0005f && dot(d, d) <= reach * reach;
}

// A skinned node's corners on its proximal ring stay with the parent, those on the middle ring
// move halfway, and the rest go with the node itself. Only the first two kinds are listed; the
// device moves the others through the node's own matrix.
void addSkin(NxfNodeData& n, const Ring& proximal, const Ring& middle) {
    n.typeId = NxfId::kSkinnedMesh;
    for (std::size_t v = 0; v * 3 < n.positions.size(); ++v) {
        const V3 p{n.positions[3 * v], n.positions[3 * v + 1], n.positions[3 * v + 2]};
        const float weight = onRing(p, proximal) ? 0.0f : onRing(p, middle) ? 0.5f : 1.0f;
        if (weight >= 1.0f) continue;
        n.skinIndices.push_back(static_cast<std::uint16_t>(v));
        n.skinWeights.push_back(weight);
    }
}

void addFigure(ZipWriter& zip, int character) {
    char stem[8];
    std::snprintf(stem, sizeof stem, "ch%02d", character);
    const std::string base = stem;
    IflWriter list;
    for (int costume = 0; costume < 2; ++costume) {
        const std::string name = base + "_costume" + (costume == 0 ? "a" : "b") + ".tga";
        zip.addMember(name, tgaFile(figureAtlas(character, costume)));
        list.frame(name);
    }
    zip.addMember(base + ".ifl", list.text());

    const FigureBuild& build = kFigureBuilds[character];
    const FigureStyle& style = kStyles[character];
    const BuildScale s{build.height / 1.72f, build.breadth};
    FigureParts parts;
    buildTorso(parts, s);
    buildLegs(parts, s, style);
    buildArms(parts, s, style);
    buildRacket(parts, s);
    buildHead(parts, s);
    buildHair(parts, s, style.hair);
    buildExtra(parts, s, style.extra);

    SceneAssembly scene;
    const std::uint8_t material = scene.material(base, {base + ".ifl"});
    for (int i = 1; i < kFigNodeCount; ++i) {
        const FigureNode& node = kFigureNodes[i];
        const V3 local = figureJointLocal(i, build);
        const auto parent = static_cast<std::uint16_t>(node.parent);
        if (node.part == FigurePart::Transform) {
            scene.transform(node.name, local, parent);
            continue;
        }
        NxfNodeData n = parts.mesh[i].node(node.name, material, figureJoint(i, build));
        n.position[0] = local.x;
        n.position[1] = local.y;
        n.position[2] = local.z;
        if (node.part == FigurePart::Skinned) addSkin(n, parts.proximal[i], parts.middle[i]);
        scene.add(n, parent);
    }
    zip.addMember(base + "_a.nxf", scene.bytes());
}

}  // namespace

void addFigures(ZipWriter& zip) {
    for (int c = 0; c < 6; ++c) addFigure(zip, c);
}

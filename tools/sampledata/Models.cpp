#include "tools/sampledata/Models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "testing/IflWriter.h"
#include "testing/ZipWriter.h"
#include "tools/sampledata/EventCameras.h"
#include "tools/sampledata/MeshBuilder.h"
#include "tools/sampledata/ModelTexture.h"
#include "tools/sampledata/SceneAssembly.h"

namespace {

constexpr float kPi = 3.14159265f;

// The table is a club table's length but wider: the widest returns the game aims (x up to
// +/-1.0) must land on it. The net is the rules' height; the collision boxes agree with both.
constexpr float kTableTop = 0.76f;
constexpr float kTableHalfWidth = 1.05f;
constexpr float kTableHalfLength = 1.37f;
constexpr float kTableThickness = 0.03f;
constexpr float kTableLine = 0.02f;   // the white edges and the centre line
constexpr float kNetTop = 0.9125f;
constexpr float kNetHalfWidth = 1.2f;

void addTexture(ZipWriter& zip, const std::string& name, const Canvas& texture) {
    zip.addMember(name, tgaFile(texture));
}

// ---------------------------------------------------------------------------------------------
// The character select's camera

void addSelectionCamera(ZipWriter& zip) {
    SceneAssembly scene;
    scene.camera("camera", {0.0f, 0.9f, -2.6f}, {0.0f, 0.9f, 0.0f}, 0.8f, 0.1f, 50.0f);
    zip.addMember("selection_camera.nxf", scene.bytes());
}

// ---------------------------------------------------------------------------------------------
// The ball and its marks

// A strip of light from shade to highlight in one colour, for smooth-lit meshes.
Canvas rampTexture(std::uint32_t colour, std::uint32_t glow) {
    ModelPalette palette;
    palette.add(colour);
    Canvas t(32, 8, 0xFF000000u);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 8; ++y) {
            const int px = x * (ModelPalette::kSize - 1) / 31;
            t.setPixel(x, y, mixColour(palette.texture().pixel(px, 1), glow, 0.25f));
        }
    return t;
}

// A picture of a round soft spot or ring on clear: shadows, impact marks.
Canvas spotTexture(std::uint32_t colour, float inner, float outer) {
    Canvas t(32, 32, colour & 0x00FFFFFFu);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d = std::hypot(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f) / 15.5f;
            float a = 0.0f;
            if (inner <= 0.0f)
                a = d < outer ? std::min(1.0f, 2.0f * (1.0f - d / outer)) : 0.0f;   // a dark core, a soft rim
            else if (d >= inner && d <= outer)
                a = 1.0f - std::fabs(d - 0.5f * (inner + outer)) / (0.5f * (outer - inner));
            const auto alpha = static_cast<std::uint32_t>(std::lround(a * static_cast<float>(colour >> 24)));
            t.setPixel(x, y, (colour & 0x00FFFFFFu) | alpha << 24);
        }
    return t;
}

// A flat square facing up at height y, half across, showing the whole texture.
MeshBuilder flatSquare(float half, float y) {
    MeshBuilder m;
    m.texturedQuad({half, y, -half}, {-half, y, -half}, {-half, y, half}, {half, y, half}, 0.0f, 0.0f, 1.0f, 1.0f);
    return m;
}

void addBallModels(ZipWriter& zip) {
    // Appearances 0-2: the white match ball, the orange training ball and a golden one.
    const std::uint32_t looks[3][2] = {{0xFFF8F8F4u, 0xFFFFFFFFu}, {0xFFFF8C1Au, 0xFFFFE0A0u}, {0xFFF8C820u, 0xFFFFF8C0u}};
    IflWriter list;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "ball_look" + std::string(1, static_cast<char>('a' + i)) + ".tga";
        addTexture(zip, name, rampTexture(looks[i][0], looks[i][1]));
        list.frame(name);
    }
    zip.addMember("ball.ifl", list.text());
    {
        SceneAssembly scene;
        scene.material("ball", {"ball.ifl"});
        MeshBuilder m;
        m.sphere({0.0f, 0.0f, 0.0f}, 0.025f, 10, 6, 0.5f);
        scene.add(m.node("ball", 0));
        zip.addMember("ball.nxf", scene.bytes());
    }
    {
        addTexture(zip, "ball_shadow_spot.tga", spotTexture(0xC0000000u, 0.0f, 1.0f));
        SceneAssembly scene;
        scene.material("shadow", {"ball_shadow_spot.tga"});
        NxfNodeData n = flatSquare(0.025f, 0.0f).node("shadow", 0);
        n.blend = 4;
        scene.add(n);
        zip.addMember("ball_shadow.nxf", scene.bytes());
    }
    {
        addTexture(zip, "fx_ball_hit_ring.tga", spotTexture(0xE0FFF0A0u, 0.55f, 0.95f));
        SceneAssembly scene;
        scene.material("hitring", {"fx_ball_hit_ring.tga"});
        // Raised: the spot is placed 0.05 below the ball, so at a bounce its origin is under the
        // top and the ring itself just above it.
        NxfNodeData n = flatSquare(0.04f, 0.051f).node("ring", 0);
        n.blend = 4;
        scene.add(n);
        zip.addMember("fx_ball_hit02.nxf", scene.bytes());
    }
}

// ---------------------------------------------------------------------------------------------
// Venues

struct VenueLook {
    const char* name;
    std::uint32_t floorA, floorB;      // the two tones of the floor's planks, tiles or ground
    int floorPattern;                  // 0 planks, 1 tiles, 2 grass, 3 sand, 4 stone
    std::uint32_t wall, wallTrim;
    std::uint32_t tableTop, frame, barrier, barrierStripe;
    std::uint32_t skyTop, skyBottom;
    bool fires;
};

const VenueLook kVenues[6] = {
    {"west", 0xFFA8743Eu, 0xFF8E5E30u, 0, 0xFF9A6A3Cu, 0xFF5E3A1Eu, 0xFF1E5AA0u, 0xFF3A2A1Au, 0xFFB0803Cu, 0xFFE8D0A0u,
     0xFFF0A050u, 0xFFF8D890u, true},
    {"china", 0xFFB02828u, 0xFF8C1E1Eu, 1, 0xFFC83228u, 0xFFE8B830u, 0xFF1E7A4Au, 0xFF202020u, 0xFFE8B830u, 0xFFB02020u,
     0xFF601820u, 0xFFE87040u, true},
    {"canada", 0xFF4E8A3Cu, 0xFF3E7430u, 2, 0xFF6A4A2Eu, 0xFFF0F0F0u, 0xFF1E4C8Cu, 0xFF303840u, 0xFFD02828u, 0xFFFFFFFFu,
     0xFF4A88D8u, 0xFFC8E4F8u, false},
    {"france", 0xFF6A7AA8u, 0xFF5A6890u, 1, 0xFFE8E4DCu, 0xFF2A3A8Au, 0xFF2A6AB8u, 0xFF202028u, 0xFF2A3A8Au, 0xFFD8283Au,
     0xFF402A6Au, 0xFFE890A0u, false},
    {"italy", 0xFFC88A5Au, 0xFFB0764Au, 4, 0xFFE8D8B8u, 0xFF9A5A30u, 0xFF186A3Au, 0xFF2A2018u, 0xFF2A8A3Au, 0xFFF4F4F4u,
     0xFF2A4A9Au, 0xFFF8C880u, false},
    {"hawai", 0xFFEED8A0u, 0xFFE0C488u, 3, 0xFF3AA8C8u, 0xFFF8F0D0u, 0xFF1E6EA8u, 0xFF3A3A3Au, 0xFFF8F0D0u, 0xFFE85A8Au,
     0xFF3A9AE8u, 0xFFB8ECF8u, false},
};

// The floor: its pattern in two tones, the lamps' pool of light over the court and the table's
// soft shadow baked in.
Canvas floorTexture(const VenueLook& v) {
    constexpr int kSize = 128;
    Canvas t(kSize, kSize, v.floorA);
    switch (v.floorPattern) {
    case 0:   // planks running along the court
        for (int x = 0; x < kSize; x += 8) {
            t.fillRect(x, 0, 8, kSize, (x / 8) % 2 ? v.floorA : v.floorB);
            t.fillRect(x, 0, 1, kSize, ModelTexture::scaled(v.floorB, 0.7f));
            const int joint = ((x / 8) * 37) % kSize;
            t.fillRect(x, joint, 8, 1, ModelTexture::scaled(v.floorB, 0.7f));
        }
        ModelTexture::noise(t, 0.06f, 11);
        break;
    case 1:   // tiles
        for (int y = 0; y < kSize; y += 16)
            for (int x = 0; x < kSize; x += 16) {
                t.fillRect(x, y, 16, 16, ((x + y) / 16) % 2 ? v.floorA : v.floorB);
                t.fillRect(x, y, 16, 1, ModelTexture::scaled(v.floorB, 0.75f));
                t.fillRect(x, y, 1, 16, ModelTexture::scaled(v.floorB, 0.75f));
            }
        break;
    case 2:   // mown grass in stripes
        for (int y = 0; y < kSize; y += 16) t.fillRect(0, y, kSize, 8, v.floorB);
        ModelTexture::noise(t, 0.12f, 23);
        break;
    case 3:   // sand
        ModelTexture::noise(t, 0.1f, 37);
        for (int i = 0; i < 6; ++i)
            t.ring(20.0f + 17.0f * static_cast<float>(i), 30.0f + 13.0f * static_cast<float>(i % 3), 6.0f, 1.0f,
                   ModelTexture::scaled(v.floorB, 0.85f));
        break;
    default:   // stone slabs in courses
        for (int y = 0; y < kSize; y += 16) {
            const int shift = (y / 16) % 2 ? 12 : 0;
            for (int x = -shift; x < kSize; x += 24) {
                t.fillRect(x, y, 24, 16, ((x + y) / 8) % 3 ? v.floorA : v.floorB);
                t.fillRect(x, y, 24, 1, ModelTexture::scaled(v.floorB, 0.7f));
                t.fillRect(x, y, 1, 16, ModelTexture::scaled(v.floorB, 0.7f));
            }
        }
        ModelTexture::noise(t, 0.05f, 41);
        break;
    }
    // The texture spans 12 x 16 m, so the table's 1.6 x 2.8 m shadow is about 17 x 22 pixels.
    ModelTexture::light(t, [](int x, int y) {
        const float dx = (static_cast<float>(x) - 63.5f) / 64.0f, dy = (static_cast<float>(y) - 63.5f) / 64.0f;
        float f = 1.15f - 0.55f * (dx * dx + dy * dy);
        const float sx = (static_cast<float>(x) - 63.5f) / 11.0f, sy = (static_cast<float>(y) - 63.5f) / 13.0f;
        if (sx * sx + sy * sy < 1.0f) f *= 0.6f + 0.4f * (sx * sx + sy * sy);
        return f;
    });
    return t;
}

// The table top's colour, lit from above. Its white lines are strips of their own: 2 cm would
// be well under a texel here and blur away.
Canvas tableTexture(const VenueLook& v) {
    Canvas t(64, 128, v.tableTop);
    ModelTexture::light(t, [](int x, int y) {
        const float dx = (static_cast<float>(x) - 31.5f) / 32.0f, dy = (static_cast<float>(y) - 63.5f) / 64.0f;
        return 1.12f - 0.22f * (dx * dx + dy * dy);
    });
    return t;
}

Canvas netTexture() {
    Canvas t(64, 16, 0x00000000u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            if (x % 4 == 0 || y % 4 == 0) t.setPixel(x, y, 0xC8202020u);
    t.fillRect(0, 0, 64, 3, 0xFFF8F8F8u);   // the white tape
    return t;
}

// A wall: its colour darkening toward the floor, a trim band and panels.
Canvas wallTexture(const VenueLook& v) {
    Canvas t(64, 64, v.wall);
    for (int x = 0; x < 64; x += 16) t.fillRect(x, 8, 1, 48, ModelTexture::scaled(v.wall, 0.8f));
    t.fillRect(0, 0, 64, 6, v.wallTrim);
    t.fillRect(0, 54, 64, 10, v.wallTrim);
    ModelTexture::noise(t, 0.04f, 5);
    ModelTexture::light(t, [](int, int y) { return 0.95f - 0.35f * static_cast<float>(y) / 63.0f; });
    return t;
}

// The far backdrop: the venue's sky and its landmark in silhouette.
Canvas backdropTexture(const VenueLook& v, int venue) {
    Canvas t(128, 64, 0xFF000000u);
    t.gradientRect(0, 0, 128, 64, 0.0f, v.skyTop, v.skyBottom);
    switch (venue) {
    case 0:   // desert mesas under an evening sun
        t.disc(92.0f, 34.0f, 9.0f, 0xFFFFF0B0u);
        t.polygon({0, 64, 0, 38, 14, 36, 18, 30, 38, 30, 42, 40, 70, 42, 74, 34, 96, 34, 100, 44, 128, 44, 128, 64},
                  0xFF9A4A28u);
        t.polygon({0, 64, 0, 52, 128, 50, 128, 64}, 0xFFC07840u);
        break;
    case 1:   // a pagoda against the dusk
        t.disc(30.0f, 20.0f, 7.0f, 0xFFFFD070u);
        for (int tier = 0; tier < 4; ++tier) {
            const float y = 58.0f - 11.0f * static_cast<float>(tier), w = 26.0f - 5.0f * static_cast<float>(tier);
            t.polygon({64 - w, y, 64 + w, y, 64 + w - 6, y - 4, 64 - w + 6, y - 4}, 0xFF301018u);
            t.fillRect(static_cast<int>(64 - w + 8), static_cast<int>(y), static_cast<int>(2 * w - 16), 7, 0xFF501820u);
        }
        t.polygon({0, 64, 0, 56, 128, 58, 128, 64}, 0xFF301018u);
        break;
    case 2:   // snowy peaks and pines
        t.polygon({0, 50, 30, 14, 52, 40, 78, 10, 110, 44, 128, 30, 128, 64, 0, 64}, 0xFF7A8AA8u);
        t.polygon({22, 24, 30, 14, 38, 24, 30, 22}, 0xFFF8F8F8u);
        t.polygon({70, 20, 78, 10, 86, 20, 78, 18}, 0xFFF8F8F8u);
        for (int i = 0; i < 14; ++i) {
            const float x = 4.0f + 9.3f * static_cast<float>(i), top = 36.0f + static_cast<float>((i * 7) % 9);
            t.polygon({x - 6, 64, x, top, x + 6, 64}, 0xFF1E4A2Au);
        }
        break;
    case 3:   // an iron tower over the rooftops at dusk
        t.polygon({52, 64, 62, 10, 64, 2, 66, 10, 76, 64, 70, 64, 64, 36, 58, 64}, 0xFF2A2038u);
        t.fillRect(56, 40, 16, 3, 0xFF2A2038u);
        for (int x = 0; x < 128; x += 12) t.fillRect(x, 50 + (x * 3) % 7, 10, 14 - (x * 3) % 7, 0xFF3A2A48u);
        break;
    case 4:   // an arena's arches in the warm light
        t.fillRect(10, 22, 108, 42, 0xFFD0A070u);
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 9; ++i) {
                const float cx = 18.0f + 12.0f * static_cast<float>(i), y = 30.0f + 18.0f * static_cast<float>(row);
                t.fillRect(static_cast<int>(cx - 4), static_cast<int>(y), 8, 12, 0xFF6A4028u);
                t.disc(cx, y, 4.0f, 0xFF6A4028u);
            }
        break;
    default:   // sea, sun and palms
        t.fillRect(0, 36, 128, 28, 0xFF1E78B8u);
        for (int y = 38; y < 64; y += 5) t.fillRect(0, y, 128, 1, 0xFF58A8D8u);
        t.disc(100.0f, 22.0f, 8.0f, 0xFFFFF4C0u);
        for (const float x : {14.0f, 34.0f}) {
            t.line(x, 64, x + 4, 26, 2.5f, 0xFF3A2A1Au);
            for (int leaf = 0; leaf < 5; ++leaf) {
                const float a = kPi * (0.1f + 0.2f * static_cast<float>(leaf));
                t.line(x + 4, 26, x + 4 - 12.0f * std::cos(a), 26 + 6.0f - 10.0f * std::sin(a) + 6.0f, 2.0f,
                       0xFF1E5A2Au);
            }
        }
        break;
    }
    return t;
}

// The props around a venue's court, in its palette.
enum VenueRow { kFrame, kBarrier, kBarrierStripe, kWhiteRow, kPropA, kPropB, kPropC, kNetPost, kFireGlow };

void venueProps(MeshBuilder& m, int venue) {
    auto mirrored = [&](const std::function<void(float)>& prop) {
        prop(-1.0f);
        prop(1.0f);
    };
    switch (venue) {
    case 0:   // barrels and cactus by the side walls, torches on posts for the fires
        mirrored([&](float s) {
            for (const float z : {-3.0f, 3.5f}) {
                m.prism({s * 4.2f, 0.0f, z}, {s * 4.2f, 0.45f, z}, 0.3f, 0.34f, 8, kPropA);
                m.prism({s * 4.2f, 0.45f, z}, {s * 4.2f, 0.9f, z}, 0.34f, 0.3f, 8, kPropA);
                m.prism({s * 4.2f, 0.42f, z}, {s * 4.2f, 0.48f, z}, 0.35f, 0.35f, 8, kPropB);
            }
            m.box({s * 4.6f - 0.15f, 0.0f, 0.5f}, {s * 4.6f + 0.15f, 2.1f, 0.8f}, kPropC);
            m.box({s * 4.6f - 0.6f, 1.0f, 0.55f}, {s * 4.6f - 0.15f, 1.25f, 0.75f}, kPropC);
            m.box({s * 4.6f - 0.6f, 1.25f, 0.55f}, {s * 4.6f - 0.4f, 1.7f, 0.75f}, kPropC);
            // Saloon fronts along the side walls: a tall false front, a porch roof, a door.
            for (const float z : {-5.5f, 2.0f, 5.5f}) {
                m.box({s * 5.9f - 0.1f, 0.0f, z - 1.3f}, {s * 5.9f + 0.1f, 4.2f, z + 1.3f}, kPropA);
                m.box({s * 5.3f, 2.4f, z - 1.3f}, {s * 5.8f, 2.5f, z + 1.3f}, kBarrierStripe);
                m.box({s * 5.78f, 0.0f, z - 0.4f}, {s * 5.8f, 1.9f, z + 0.4f}, kNetPost);
            }
        });
        // A ranch fence across the far end: posts and two rails.
        for (int i = 0; i <= 10; ++i) {
            const float x = -5.0f + static_cast<float>(i);
            m.box({x - 0.06f, 0.0f, 7.45f}, {x + 0.06f, 1.2f, 7.55f}, kPropA);
        }
        for (const float y : {0.5f, 1.0f}) m.box({-5.0f, y, 7.47f}, {5.0f, y + 0.1f, 7.53f}, kPropA);
        break;
    case 1:   // red columns with golden caps, lanterns
        mirrored([&](float s) {
            for (const float z : {-4.0f, 0.0f, 4.0f}) {
                m.prism({s * 4.8f, 0.0f, z}, {s * 4.8f, 3.2f, z}, 0.22f, 0.22f, 8, kPropA);
                m.prism({s * 4.8f, 3.2f, z}, {s * 4.8f, 3.4f, z}, 0.32f, 0.32f, 8, kPropB);
                m.prism({s * 4.8f, 0.0f, z}, {s * 4.8f, 0.2f, z}, 0.3f, 0.3f, 8, kPropB);
                m.prism({s * 4.3f, 2.2f, z + 2.0f}, {s * 4.3f, 2.7f, z + 2.0f}, 0.2f, 0.2f, 8, kPropC);
            }
            m.prism({s * 2.4f, 0.0f, 7.6f}, {s * 2.4f, 4.2f, 7.6f}, 0.25f, 0.25f, 8, kPropA);   // the gate's pillars
        });
        // The gate's lintels, the upper one gilded and wider.
        m.box({-2.9f, 3.6f, 7.45f}, {2.9f, 3.9f, 7.75f}, kPropA);
        m.box({-3.4f, 4.2f, 7.4f}, {3.4f, 4.45f, 7.8f}, kPropB);
        break;
    case 2:   // pines and logs
        mirrored([&](float s) {
            for (const float z : {-4.5f, -1.0f, 2.5f, 5.5f}) {
                const float x = s * (4.3f + 0.3f * std::fabs(z) / 5.0f);
                m.prism({x, 0.0f, z}, {x, 0.5f, z}, 0.12f, 0.12f, 6, kPropC);
                m.prism({x, 0.4f, z}, {x, 1.6f, z}, 0.75f, 0.0f, 7, kPropA);
                m.prism({x, 1.2f, z}, {x, 2.4f, z}, 0.6f, 0.0f, 7, kPropA);
                m.prism({x, 2.0f, z}, {x, 3.1f, z}, 0.42f, 0.0f, 7, kPropB);
            }
            m.prism({s * 3.4f, 0.18f, -1.2f}, {s * 3.4f, 0.18f, 1.2f}, 0.18f, 0.18f, 8, kPropC);
        });
        break;
    case 3:   // street lamps and flower boxes
        mirrored([&](float s) {
            for (const float z : {-4.0f, 0.5f, 5.0f}) {
                m.prism({s * 4.5f, 0.0f, z}, {s * 4.5f, 2.8f, z}, 0.06f, 0.05f, 6, kPropC);
                m.prism({s * 4.5f, 2.8f, z}, {s * 4.5f, 3.15f, z}, 0.18f, 0.1f, 6, kPropB);
                m.box({s * 4.5f - 0.3f, 0.0f, z + 1.6f}, {s * 4.5f + 0.3f, 0.35f, z + 2.6f}, kPropA);
                m.box({s * 4.5f - 0.25f, 0.35f, z + 1.65f}, {s * 4.5f + 0.25f, 0.55f, z + 2.55f}, kBarrierStripe);
            }
            // Cafe awnings over the side walls, in stripes of the venue's two colours.
            for (int i = 0; i < 14; ++i) {
                const float z = -7.0f + static_cast<float>(i);
                m.box({std::min(s * 5.95f, s * 5.1f), 2.6f, z}, {std::max(s * 5.95f, s * 5.1f), 2.7f, z + 1.0f},
                      i % 2 ? kBarrierStripe : kWhiteRow);
                m.box({s * 5.1f - 0.02f, 2.35f, z}, {s * 5.1f + 0.02f, 2.6f, z + 1.0f}, i % 2 ? kBarrierStripe : kWhiteRow);
            }
        });
        break;
    case 4:   // marble columns
        mirrored([&](float s) {
            for (const float z : {-5.0f, -1.7f, 1.7f, 5.0f}) {
                m.box({s * 4.7f - 0.35f, 0.0f, z - 0.35f}, {s * 4.7f + 0.35f, 0.25f, z + 0.35f}, kPropB);
                m.prism({s * 4.7f, 0.25f, z}, {s * 4.7f, 3.6f, z}, 0.25f, 0.22f, 10, kPropA);
                m.box({s * 4.7f - 0.35f, 3.6f, z - 0.35f}, {s * 4.7f + 0.35f, 3.85f, z + 0.35f}, kPropB);
            }
        });
        break;
    default:   // palms and a beach umbrella
        mirrored([&](float s) {
            for (const float z : {-3.5f, 3.0f}) {
                const V3 foot{s * 4.4f, 0.0f, z}, top{s * 4.1f, 3.0f, z + 0.2f};
                m.prism(foot, top, 0.16f, 0.1f, 6, kPropC);
                for (int leaf = 0; leaf < 6; ++leaf) {
                    const float a = 2.0f * kPi * static_cast<float>(leaf) / 6.0f;
                    m.beam(top, top + V3{1.1f * std::cos(a), -0.45f, 1.1f * std::sin(a)}, 0.28f, 0.04f, kPropA);
                }
            }
        });
        m.prism({-3.2f, 0.0f, 4.6f}, {-3.2f, 2.1f, 4.6f}, 0.03f, 0.03f, 6, kWhiteRow);
        m.prism({-3.2f, 1.8f, 4.6f}, {-3.2f, 2.3f, 4.6f}, 1.0f, 0.0f, 8, kPropB);
        break;
    }
}

// Scenery of its own texture beside the court, to the sides only: the follow camera looks down
// the court and the event cameras along +z from the far side, so nothing stands between them
// and the table or the players. Canada: a lake along the left side with the pines on its shore
// and the lodge's log wall on the right. China: misty peaks seen past both colonnades.
void venueScenery(ZipWriter& zip, SceneAssembly& scene, const VenueLook& v, int venue) {
    const std::string name = v.name;
    if (venue == 2) {
        // Logs of 0.3 m, each lit from above: bright on its upper curve, dark in the seam below.
        Canvas logs(64, 96, v.wall);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 64; ++x) {
                const float t = static_cast<float>(y % 8) / 7.0f;   // 0 at a log's top, 1 at its seam
                const float f = y % 8 == 7 ? 0.35f : 1.2f - 0.6f * (t - 0.25f) * (t - 0.25f) * 2.0f;
                logs.setPixel(x, y, ModelTexture::scaled(v.wall, f));
            }
        for (int y = 0; y < 96; y += 8) logs.disc(static_cast<float>((y * 13) % 64), static_cast<float>(y) + 3.5f,
                                                   2.5f, ModelTexture::scaled(v.wall, 0.7f));   // knots
        ModelTexture::noise(logs, 0.08f, 53);
        ModelTexture::light(logs, [](int, int y) { return 1.0f - 0.25f * static_cast<float>(y) / 95.0f; });
        addTexture(zip, name + "_logs.tga", logs);
        MeshBuilder wall;
        wall.texturedQuad({5.95f, 0.0f, -8.0f}, {5.95f, 0.0f, 8.0f}, {5.95f, 3.6f, 8.0f}, {5.95f, 3.6f, -8.0f}, 0.0f,
                          0.0f, 4.0f, 1.0f);
        scene.add(wall.node("log_wall", scene.material("logs", {name + "_logs.tga"})));

        // The lake: deep toward the wall, shallow and paler at its shore, ripples catching the sky.
        Canvas lake(32, 128, 0xFF1E4C7Au);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 32; ++x)
                lake.setPixel(x, y, mixColour(0xFF1A3E6Au, 0xFF4A8AB8u, static_cast<float>(x) / 31.0f));
        for (int y = 3; y < 128; y += 7)
            lake.line(static_cast<float>((y * 11) % 20), static_cast<float>(y), static_cast<float>((y * 11) % 20 + 9),
                      static_cast<float>(y), 1.0f, 0xB0C8E4F8u);
        lake.fillRect(29, 0, 3, 128, 0xFFB8A880u);   // the shore's sand
        ModelTexture::light(lake, [](int, int y) { return 0.85f + 0.3f * static_cast<float>(y) / 127.0f; });
        addTexture(zip, name + "_lake.tga", lake);
        MeshBuilder water;
        constexpr float kWaterY = 0.01f;
        water.texturedQuad({-4.2f, kWaterY, -8.0f}, {-5.95f, kWaterY, -8.0f}, {-5.95f, kWaterY, 8.0f},
                           {-4.2f, kWaterY, 8.0f}, 1.0f, 1.0f, 0.0f, 0.0f);
        scene.add(water.node("lake", scene.material("lake", {name + "_lake.tga"})));

        // Past the shore the lake runs to wooded hills under the sky: the barriers hide the water
        // at the court's feet, so the view across it is what shows.
        Canvas across(128, 64, 0xFF000000u);
        across.gradientRect(0, 0, 128, 30, 0.0f, v.skyTop, v.skyBottom);
        across.polygon({0, 30, 0, 22, 20, 18, 44, 23, 70, 16, 96, 21, 128, 17, 128, 30}, 0xFF5A6E88u);
        for (int i = 0; i < 32; ++i) {
            const float x = 2.0f + 4.0f * static_cast<float>(i), top = 22.0f + static_cast<float>((i * 5) % 4);
            across.polygon({x - 2.5f, 30, x, top, x + 2.5f, 30}, 0xFF1E3A26u);
        }
        across.gradientRect(0, 30, 128, 34, 0.0f, 0xFF6A9AC8u, 0xFF1A3E6Au);
        for (int y = 33; y < 64; y += 4)
            across.line(static_cast<float>((y * 23) % 110), static_cast<float>(y),
                        static_cast<float>((y * 23) % 110 + 6 + y / 8), static_cast<float>(y), 1.0f, 0x90D8ECF8u);
        ModelTexture::light(across, [](int x, int) { return 0.95f + 0.15f * static_cast<float>(x) / 127.0f; });
        addTexture(zip, name + "_across.tga", across);
        MeshBuilder view;
        view.texturedQuad({-5.95f, 0.0f, 8.0f}, {-5.95f, 0.0f, -8.0f}, {-5.95f, 6.0f, -8.0f}, {-5.95f, 6.0f, 8.0f},
                          0.0f, 0.0f, 1.0f, 1.0f);
        scene.add(view.node("lake_view", scene.material("lake_view", {name + "_across.tga"})));
    } else if (venue == 1) {
        // Peaks in three ranges, paler and bluer with distance, their feet lost in mist.
        Canvas peaks(128, 64, 0xFF000000u);
        peaks.gradientRect(0, 0, 128, 64, 0.0f, v.skyTop, v.skyBottom);
        const std::uint32_t ranges[3] = {0xFF9A8AA0u, 0xFF6A5A78u, 0xFF3E3048u};
        for (int r = 0; r < 3; ++r) {
            std::vector<float> outline{0.0f, 64.0f};
            for (int i = 0; i <= 8; ++i) {
                const float x = 16.0f * static_cast<float>(i);
                const float top = 14.0f + 9.0f * static_cast<float>(r) + static_cast<float>((i * 17 + r * 29) % 13);
                outline.insert(outline.end(), {x, top + (i % 2 ? 10.0f : 0.0f)});
            }
            outline.insert(outline.end(), {128.0f, 64.0f});
            peaks.polygon(outline, ranges[r]);
            for (int m = 0; m < 4; ++m)
                peaks.glow(16.0f + 32.0f * static_cast<float>(m), 44.0f + 7.0f * static_cast<float>(r), 30.0f, 6.0f,
                           0xC8F0E0E8u);
        }
        ModelTexture::light(peaks, [](int x, int) { return 0.9f + 0.2f * static_cast<float>(x) / 127.0f; });
        addTexture(zip, name + "_peaks.tga", peaks);
        MeshBuilder view;
        constexpr float kH = 6.0f;
        view.texturedQuad({-5.95f, 0.0f, 8.0f}, {-5.95f, 0.0f, -8.0f}, {-5.95f, kH, -8.0f}, {-5.95f, kH, 8.0f}, 0.0f,
                          0.0f, 2.0f, 1.0f);
        view.texturedQuad({5.95f, 0.0f, -8.0f}, {5.95f, 0.0f, 8.0f}, {5.95f, kH, 8.0f}, {5.95f, kH, -8.0f}, 0.0f, 0.0f,
                          2.0f, 1.0f);
        scene.add(view.node("misty_peaks", scene.material("peaks", {name + "_peaks.tga"})));
    }
}

// Fires burn in bowls on posts at these places, beside the court.
const V3 kFirePlaces[2] = {{-3.2f, 1.05f, 4.2f}, {3.2f, 1.05f, 4.2f}};

void addVenue(ZipWriter& zip, int venue) {
    const VenueLook& v = kVenues[venue];
    const std::string name = v.name;
    addTexture(zip, name + "_floor.tga", floorTexture(v));
    addTexture(zip, name + "_table.tga", tableTexture(v));
    addTexture(zip, name + "_wall.tga", wallTexture(v));
    addTexture(zip, name + "_backdrop.tga", backdropTexture(v, venue));
    addTexture(zip, name + "_net.tga", netTexture());
    ModelPalette palette;
    const std::uint32_t propColours[3][3] = {
        {0xFF8A5A2Au, 0xFF4A4A4Au, 0xFF3A8A3Au},   // west: barrel wood, hoops, cactus
        {0xFFC02020u, 0xFFE8B830u, 0xFFF05030u},   // china: columns, gold, lanterns
        {0xFF1E5A2Eu, 0xFF2E7A3Eu, 0xFF6A4424u},   // canada: pine, light pine, bark
    };
    const std::uint32_t moreProps[3][3] = {
        {0xFFC84A6Au, 0xFF202830u, 0xFF303840u},   // france: flowers, lamp, post
        {0xFFF0ECE0u, 0xFFD8D0C0u, 0xFFB0A890u},   // italy: marble
        {0xFF2E8A3Au, 0xFFE83A5Au, 0xFF8A6A4Au},   // hawai: leaves, umbrella, trunk
    };
    const std::uint32_t* p = venue < 3 ? propColours[venue] : moreProps[venue - 3];
    for (std::uint32_t c : {v.frame, v.barrier, v.barrierStripe, 0xFFF4F4F4u, p[0], p[1], p[2], 0xFF202020u, 0xFFFF9A20u})
        palette.add(c);
    addTexture(zip, name + "_props.tga", palette.texture());

    SceneAssembly scene;
    const std::uint8_t floorMat = scene.material("floor", {name + "_floor.tga"});
    const std::uint8_t wallMat = scene.material("wall", {name + "_wall.tga"});
    const std::uint8_t backdropMat = scene.material("backdrop", {name + "_backdrop.tga"});
    const std::uint8_t tableMat = scene.material("table", {name + "_table.tga"});
    const std::uint8_t propsMat = scene.material("props", {name + "_props.tga"});
    const std::uint8_t netMat = scene.material("net", {name + "_net.tga"});

    MeshBuilder floor;
    floor.texturedQuad({6.0f, 0.0f, -8.0f}, {-6.0f, 0.0f, -8.0f}, {-6.0f, 0.0f, 8.0f}, {6.0f, 0.0f, 8.0f}, 0.0f, 0.0f,
                       1.0f, 1.0f);
    scene.add(floor.node("floor", floorMat));

    // Side and near walls, 4 m tall, and the far backdrop; each faces the court.
    MeshBuilder walls;
    const float wallH = 6.0f;
    walls.texturedQuad({-6.0f, 0.0f, 8.0f}, {-6.0f, 0.0f, -8.0f}, {-6.0f, wallH, -8.0f}, {-6.0f, wallH, 8.0f}, 0.0f,
                       0.0f, 4.0f, 1.0f);
    walls.texturedQuad({6.0f, 0.0f, -8.0f}, {6.0f, 0.0f, 8.0f}, {6.0f, wallH, 8.0f}, {6.0f, wallH, -8.0f}, 0.0f, 0.0f,
                       4.0f, 1.0f);
    walls.texturedQuad({-6.0f, 0.0f, -8.0f}, {6.0f, 0.0f, -8.0f}, {6.0f, wallH, -8.0f}, {-6.0f, wallH, -8.0f}, 0.0f,
                       0.0f, 3.0f, 1.0f);
    scene.add(walls.node("walls", wallMat));
    MeshBuilder backdrop;
    backdrop.texturedQuad({6.0f, 0.0f, 8.0f}, {-6.0f, 0.0f, 8.0f}, {-6.0f, 6.0f, 8.0f}, {6.0f, 6.0f, 8.0f}, 0.0f, 0.0f,
                          1.0f, 1.0f);
    scene.add(backdrop.node("backdrop", backdropMat));
    venueScenery(zip, scene, v, venue);

    // The table: its top showing the lines, the sides and frame, legs and feet.
    // The two coloured halves of the top leave the edges and centre line to white strips laid
    // edge to edge with them, so nothing overlaps and the lines keep their width at any distance.
    MeshBuilder top;
    const float innerX = kTableHalfWidth - kTableLine, innerZ = kTableHalfLength - kTableLine;
    auto topU = [](float x) { return (x + kTableHalfWidth) / (2.0f * kTableHalfWidth); };
    auto topV = [](float z) { return (z + kTableHalfLength) / (2.0f * kTableHalfLength); };
    for (const auto& [x0, x1] : {std::pair{-innerX, -0.5f * kTableLine}, std::pair{0.5f * kTableLine, innerX}})
        top.texturedQuad({x1, kTableTop, -innerZ}, {x0, kTableTop, -innerZ}, {x0, kTableTop, innerZ},
                         {x1, kTableTop, innerZ}, topU(x1), topV(-innerZ), topU(x0), topV(innerZ));
    scene.add(top.node("table_top", tableMat));
    MeshBuilder table;
    auto whiteStrip = [&](float x0, float z0, float x1, float z1) {
        table.face({{x0, kTableTop, z0}, {x1, kTableTop, z0}, {x1, kTableTop, z1}, {x0, kTableTop, z1}}, kWhiteRow,
                   {0.0f, 1.0f, 0.0f});
    };
    whiteStrip(-kTableHalfWidth, -kTableHalfLength, kTableHalfWidth, -innerZ);
    whiteStrip(-kTableHalfWidth, innerZ, kTableHalfWidth, kTableHalfLength);
    whiteStrip(-kTableHalfWidth, -innerZ, -innerX, innerZ);
    whiteStrip(innerX, -innerZ, kTableHalfWidth, innerZ);
    whiteStrip(-0.5f * kTableLine, -innerZ, 0.5f * kTableLine, innerZ);
    // The slab's edges (its top is the textured quad above it).
    table.face({{-kTableHalfWidth, kTableTop - kTableThickness, -kTableHalfLength},
                {kTableHalfWidth, kTableTop - kTableThickness, -kTableHalfLength},
                {kTableHalfWidth, kTableTop, -kTableHalfLength},
                {-kTableHalfWidth, kTableTop, -kTableHalfLength}},
               kWhiteRow, {0.0f, 0.0f, -1.0f});
    table.face({{-kTableHalfWidth, kTableTop - kTableThickness, kTableHalfLength},
                {kTableHalfWidth, kTableTop - kTableThickness, kTableHalfLength},
                {kTableHalfWidth, kTableTop, kTableHalfLength},
                {-kTableHalfWidth, kTableTop, kTableHalfLength}},
               kWhiteRow, {0.0f, 0.0f, 1.0f});
    for (const float s : {-1.0f, 1.0f})
        table.face({{s * kTableHalfWidth, kTableTop - kTableThickness, -kTableHalfLength},
                    {s * kTableHalfWidth, kTableTop - kTableThickness, kTableHalfLength},
                    {s * kTableHalfWidth, kTableTop, kTableHalfLength},
                    {s * kTableHalfWidth, kTableTop, -kTableHalfLength}},
                   kWhiteRow, {s, 0.0f, 0.0f});
    table.face({{-kTableHalfWidth, kTableTop - kTableThickness, -kTableHalfLength},
                {kTableHalfWidth, kTableTop - kTableThickness, -kTableHalfLength},
                {kTableHalfWidth, kTableTop - kTableThickness, kTableHalfLength},
                {-kTableHalfWidth, kTableTop - kTableThickness, kTableHalfLength}},
               kFrame, {0.0f, -1.0f, 0.0f});
    const float frameX = kTableHalfWidth - 0.13f;
    table.box({-frameX, kTableTop - 0.11f, -1.2f}, {frameX, kTableTop - kTableThickness, -1.12f}, kFrame);
    table.box({-frameX, kTableTop - 0.11f, 1.12f}, {frameX, kTableTop - kTableThickness, 1.2f}, kFrame);
    for (const float sx : {-1.0f, 1.0f}) {
        table.box({sx * frameX - 0.04f, kTableTop - 0.11f, -1.2f}, {sx * frameX + 0.04f, kTableTop - kTableThickness, 1.2f},
                  kFrame);
        for (const float sz : {-1.0f, 1.0f}) {
            const V3 leg{sx * frameX, 0.0f, sz * 1.16f};
            table.box(leg + V3{-0.035f, 0.04f, -0.035f}, leg + V3{0.035f, kTableTop - 0.1f, 0.035f}, kFrame);
            table.box(leg + V3{-0.07f, 0.0f, -0.07f}, leg + V3{0.07f, 0.04f, 0.07f}, kNetPost);
        }
    }
    // Net posts beyond the table's sides.
    for (const float s : {-1.0f, 1.0f}) {
        table.box({s * kNetHalfWidth - 0.015f, kTableTop - 0.05f, -0.015f},
                  {s * kNetHalfWidth + 0.015f, kNetTop + 0.01f, 0.015f}, kNetPost);
        table.box({s * (kTableHalfWidth + 0.005f) - 0.02f * s, kTableTop - 0.05f, -0.02f},
                  {s * kNetHalfWidth, kTableTop - 0.02f, 0.02f}, kNetPost);
    }
    // Barriers: low boards round a 7 x 14 m court with the venue's stripe.
    MeshBuilder& props = table;
    constexpr float kCourtHalfX = 3.5f, kCourtHalfZ = 7.0f;
    for (const float s : {-1.0f, 1.0f}) {
        props.box({-kCourtHalfX, 0.0f, s * kCourtHalfZ - 0.04f}, {kCourtHalfX, 0.55f, s * kCourtHalfZ + 0.04f}, kBarrier);
        props.box({-kCourtHalfX, 0.2f, s * kCourtHalfZ - 0.05f}, {kCourtHalfX, 0.35f, s * kCourtHalfZ + 0.05f},
                  kBarrierStripe);
        props.box({s * kCourtHalfX - 0.04f, 0.0f, -kCourtHalfZ}, {s * kCourtHalfX + 0.04f, 0.55f, kCourtHalfZ}, kBarrier);
        props.box({s * kCourtHalfX - 0.05f, 0.2f, -kCourtHalfZ}, {s * kCourtHalfX + 0.05f, 0.35f, kCourtHalfZ},
                  kBarrierStripe);
    }
    venueProps(props, venue);
    if (v.fires)
        for (const V3& f : kFirePlaces) {
            props.prism({f.x, 0.0f, f.z}, {f.x, f.y - 0.15f, f.z}, 0.06f, 0.05f, 6, kNetPost);
            props.prism({f.x, f.y - 0.2f, f.z}, {f.x, f.y, f.z}, 0.1f, 0.22f, 8, kPropB);
            props.prism({f.x, f.y - 0.02f, f.z}, {f.x, f.y + 0.03f, f.z}, 0.18f, 0.12f, 8, kFireGlow);
        }
    scene.add(table.node("table", propsMat));

    // The net: two faces back to back so that it shows from both ends (back faces are culled).
    MeshBuilder net;
    net.texturedQuad({kNetHalfWidth, kTableTop, 0.0f}, {-kNetHalfWidth, kTableTop, 0.0f},
                     {-kNetHalfWidth, kNetTop, 0.0f}, {kNetHalfWidth, kNetTop, 0.0f}, 0.0f, 0.0f, 1.0f, 1.0f);
    net.texturedQuad({-kNetHalfWidth, kTableTop, 0.0f}, {kNetHalfWidth, kTableTop, 0.0f},
                     {kNetHalfWidth, kNetTop, 0.0f}, {-kNetHalfWidth, kNetTop, 0.0f}, 0.0f, 0.0f, 1.0f, 1.0f);
    NxfNodeData netNode = net.node("net", netMat);
    netNode.blend = 4;
    scene.add(netNode);

    // What the ball bounces on: thin boxes at unit scale.
    scene.collisionBox("bound_table", {0.0f, 0.75f, 0.0f}, {2.0f * kTableHalfWidth, 0.02f, 2.0f * kTableHalfLength});
    scene.collisionBox("bound_net", {0.0f, 0.5f * (kTableTop + kNetTop), 0.0f},
                       {2.0f * kNetHalfWidth, kNetTop - kTableTop, 0.02f});

    // The event cameras wait on the far side looking along +z; the game mirrors them onto the
    // player. Each event frames its pose a little differently.
    for (const EventCamera& c : kEventCameras) scene.camera(c.node, c.eye, c.target, 0.8f, 0.1f, 50.0f);

    // Emitters come last: a fire whose effect did not load would end the node list there.
    if (v.fires)
        for (int i = 0; i < 2; ++i)
            scene.emitter("fire_" + std::string(1, static_cast<char>('a' + i)), "fx_fire.nxp",
                          kFirePlaces[i] + V3{0.0f, 0.04f, 0.0f}, 0.01f);
    zip.addMember(name + ".nxf", scene.bytes());
}

// Canada's second scene: leaves of maple drifting in front of the far trees (alpha); Italy's:
// cones of lamplight falling on the court (alpha).
void addOverlays(ZipWriter& zip) {
    {
        Canvas leaf(32, 32, 0x00000000u);
        leaf.polygon({16, 2, 20, 10, 29, 8, 24, 16, 30, 22, 18, 21, 16, 30, 14, 21, 2, 22, 8, 16, 3, 8, 12, 10},
                     0xFFD04018u);
        leaf.line(16, 30, 16, 12, 1.5f, 0xFF802010u);
        addTexture(zip, "canada_alpha_leaf.tga", leaf);
        SceneAssembly scene;
        scene.material("leaf", {"canada_alpha_leaf.tga"});
        MeshBuilder m;
        for (int i = 0; i < 14; ++i) {
            const float x = -4.5f + 0.7f * static_cast<float>(i), y = 1.2f + 0.35f * static_cast<float>((i * 5) % 7),
                        z = 6.5f - 0.3f * static_cast<float>(i % 3);
            const float s = 0.22f, tilt = 0.08f * static_cast<float>(i % 4);
            m.texturedQuad({x + s, y - s - tilt, z}, {x - s, y - s + tilt, z}, {x - s, y + s + tilt, z},
                           {x + s, y + s - tilt, z}, 0.0f, 0.0f, 1.0f, 1.0f);
        }
        NxfNodeData n = m.node("leaves", 0);
        n.blend = 4;
        scene.add(n);
        zip.addMember("canada_alpha.nxf", scene.bytes());
    }
    {
        Canvas beam(16, 64, 0x00FFF0C0u);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 16; ++x) {
                const float across = 1.0f - std::fabs(static_cast<float>(x) - 7.5f) / 8.0f;
                const float a = across * (0.15f + 0.35f * static_cast<float>(y) / 63.0f);
                beam.setPixel(x, y, 0x00FFF0C0u | static_cast<std::uint32_t>(std::lround(a * 255.0f)) << 24);
            }
        addTexture(zip, "italy_light_beam.tga", beam);
        SceneAssembly scene;
        scene.material("lightbeam", {"italy_light_beam.tga"});
        MeshBuilder m;
        for (const float s : {-1.0f, 1.0f})
            for (const float z : {-3.0f, 3.0f}) {
                // A beam seen from the court: a tall quad from the lamp down to the floor near
                // the table, both sides.
                const V3 lamp{s * 3.5f, 4.0f, z}, foot{s * 1.4f, 0.0f, z * 0.5f};
                const V3 side{0.0f, 0.0f, 0.5f};
                m.texturedQuad(foot - side * 2.0f, foot + side * 2.0f, lamp + side * 0.4f, lamp - side * 0.4f, 0.0f, 0.0f,
                               1.0f, 1.0f);
                m.texturedQuad(foot + side * 2.0f, foot - side * 2.0f, lamp - side * 0.4f, lamp + side * 0.4f, 0.0f, 0.0f,
                               1.0f, 1.0f);
            }
        NxfNodeData n = m.node("light", 0);
        n.blend = 4;
        scene.add(n);
        zip.addMember("italy_light.nxf", scene.bytes());
    }
}

// ---------------------------------------------------------------------------------------------
// Training props

// A block stands 0.15 m tall, so one on another's top sits 0.15 above it; narrow enough that
// eight of them fit across the reach of the serve in two staggered rows.
constexpr float kBlockWidth = 0.13f;
constexpr float kBlockHeight = 0.15f;

void addServeBlocks(ZipWriter& zip) {
    for (int i = 0; i < 16; ++i) {
        char stem[24];
        std::snprintf(stem, sizeof stem, "serve_block%02d", i);
        const std::string name = stem;
        // The upper row (0-7) warm, the lower row (8-15) cool, so a player sees which blocks
        // stand on others; a target on the front.
        const std::uint32_t colour = i < 8 ? 0xFFE0702Au : 0xFF2E86C8u;
        ModelPalette palette;
        palette.add(colour);
        palette.add(0xFFF4F4F4u);
        Canvas& t = palette.texture();
        const int dx = ModelPalette::decalX(0), dy = ModelPalette::decalY(0);
        t.fillRect(dx, dy, 32, 32, ModelTexture::scaled(colour, 0.72f));
        t.ring(static_cast<float>(dx) + 16.0f, static_cast<float>(dy) + 16.0f, 12.0f, 4.0f, 0xFFF4F4F4u);
        t.disc(static_cast<float>(dx) + 16.0f, static_cast<float>(dy) + 16.0f, 4.0f, 0xFFF4F4F4u);
        t.fillRect(dx, dy, 32, 2, 0xFF202020u);
        t.fillRect(dx, dy + 30, 32, 2, 0xFF202020u);
        addTexture(zip, name + ".tga", t);

        SceneAssembly scene;
        scene.material("block", {name + ".tga"});
        MeshBuilder m;
        // Its target faces the player (-z).
        const V3 centre{0.0f, 0.5f * kBlockHeight, 0.0f};
        m.orientedBox(centre, {0.5f * kBlockWidth, 0.0f, 0.0f}, {0.0f, 0.5f * kBlockHeight, 0.0f}, {0.0f, 0.0f, 0.05f}, 0, 0);
        const std::uint16_t block = scene.add(m.node("block", 0));
        scene.collisionBox("block_col", centre, {kBlockWidth, kBlockHeight, 0.1f}, block);
        zip.addMember(name + ".nxf", scene.bytes());
    }
    // Where the blocks stand: the lower row on the table, the upper row on top of it. A serve
    // (4 m/s along z from z -1.2, bouncing on the server's half) comes down through block height
    // between z 0.7 and 0.83, lands near 0.88 and rises through it again up to about 1.07; the
    // two rows stand in those two windows. Nearer the net the ball flies over the blocks.
    // The player looks from 1.4 m up and 3 m behind the net, hardly above the blocks' tops, so a
    // back row straight behind the front one would hide behind it: it stands in the front row's
    // gaps instead, spread a little wider than the gaps as the view narrows with depth. Every
    // block shows (the front row's feet behind the net's band) and can be served at with a
    // whole-degree aim; the outer back ones are at the aim's reach.
    SceneAssembly places;
    constexpr float kFrontZ = 0.75f, kBackZ = 0.97f;
    const V3 lowerPlaces[8] = {
        {-0.41f, kTableTop, kFrontZ}, {-0.09f, kTableTop, kFrontZ}, {0.09f, kTableTop, kFrontZ}, {0.41f, kTableTop, kFrontZ},
        {-0.6f, kTableTop, kBackZ},   {-0.26f, kTableTop, kBackZ},  {0.26f, kTableTop, kBackZ},  {0.6f, kTableTop, kBackZ},
    };
    for (int i = 0; i < 16; ++i) {
        const V3 lower = lowerPlaces[i % 8];
        const V3 at{lower.x, i < 8 ? kTableTop + kBlockHeight : kTableTop, lower.z};
        char name[4];
        std::snprintf(name, sizeof name, "%02d", i + 1);
        places.transform(name, at);
    }
    zip.addMember("serve_block_dummy.nxf", places.bytes());
}

void addArrow(ZipWriter& zip) {
    Canvas t(32, 64, 0x00FFD020u);
    t.polygon({16, 0, 31, 22, 22, 22, 22, 63, 10, 63, 10, 22, 1, 22}, 0xE0FFD020u);
    t.polygon({16, 5, 26, 19, 19, 19, 19, 60, 13, 60, 13, 19, 6, 19}, 0xF0FF8A10u);
    addTexture(zip, "mg_arrow.tga", t);
    SceneAssembly scene;
    scene.material("arrow", {"mg_arrow.tga"});
    MeshBuilder m;
    // Pointing +z: the picture's top is the tip. Slightly raised off the table.
    const float y = 0.003f;
    m.texturedQuad({0.06f, y, 0.0f}, {-0.06f, y, 0.0f}, {-0.06f, y, 0.24f}, {0.06f, y, 0.24f}, 0.0f, 0.0f, 1.0f, 1.0f);
    NxfNodeData n = m.node("arrow", 0);
    n.blend = 4;
    scene.add(n);
    zip.addMember("mg_arrow.nxf", scene.bytes());
}

// Drawn at half size with its origin at (0, 1.0, 2.0): the muzzle's centre is the model's
// (0, 0, -1.0), where the game puts each new ball (world (0, 1.0, 1.5)), and the stand's feet
// reach the model's y -2.0, the floor.
void addCannon(ZipWriter& zip) {
    ModelPalette palette;
    const int iron = palette.add(0xFF3A4048u), brass = palette.add(0xFFD0A030u), wood = palette.add(0xFF8A5A2Au),
              dark = palette.add(0xFF101010u);
    addTexture(zip, "mg_canon.tga", palette.texture());
    SceneAssembly scene;
    scene.material("cannon", {"mg_canon.tga"});
    const V3 feet{0.0f, -2.0f, 0.0f};
    MeshBuilder stand;
    stand.prism({0.0f, -1.9f, 0.35f}, {0.0f, -0.45f, 0.35f}, 0.12f, 0.1f, 8, iron);
    // Four legs splayed from the column, each ending on a flat pad on the floor.
    for (const V3 foot : {V3{-0.7f, 0.0f, 0.35f}, V3{0.7f, 0.0f, 0.35f}, V3{0.0f, 0.0f, -0.35f}, V3{0.0f, 0.0f, 1.05f}}) {
        stand.beam({0.0f, -1.5f, 0.35f}, {foot.x, -1.93f, foot.z}, 0.08f, 0.08f, iron);
        stand.box({foot.x - 0.09f, -2.0f, foot.z - 0.09f}, {foot.x + 0.09f, -1.94f, foot.z + 0.09f}, dark);
    }
    stand.box({-0.45f, -0.45f, -0.2f}, {0.45f, -0.3f, 0.9f}, wood);
    for (const float s : {-1.0f, 1.0f}) stand.box({s * 0.3f - 0.06f, -0.3f, 0.0f}, {s * 0.3f + 0.06f, 0.05f, 0.5f}, wood);
    NxfNodeData standNode = stand.node("stand", 0, feet);
    standNode.position[1] = feet.y;
    scene.add(standNode);
    // The barrel's node sits at the muzzle, so the recoil moves the whole barrel back along +z.
    const V3 muzzle{0.0f, 0.0f, -1.0f};
    MeshBuilder barrel;
    barrel.prism({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -0.9f}, 0.3f, 0.22f, 12, iron);
    barrel.prism({0.0f, 0.0f, -0.85f}, {0.0f, 0.0f, -1.0f}, 0.27f, 0.27f, 12, brass);
    barrel.prism({0.0f, 0.0f, -0.999f}, {0.0f, 0.0f, -1.0f}, 0.15f, 0.15f, 12, dark);
    barrel.prism({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.15f}, 0.18f, 0.08f, 8, brass);
    barrel.prism({0.0f, 0.0f, 0.2f}, {0.0f, 0.0f, 0.35f}, 0.32f, 0.32f, 12, brass);
    NxfNodeData barrelNode = barrel.node("barrel", 0, muzzle);
    barrelNode.position[2] = muzzle.z;
    scene.add(barrelNode);
    zip.addMember("mg_canon.nxf", scene.bytes());
}

}  // namespace

void addModels(ZipWriter& zip) {
    addSelectionCamera(zip);
    addBallModels(zip);
    for (int v = 0; v < 6; ++v) addVenue(zip, v);
    addOverlays(zip);
    addServeBlocks(zip);
    addArrow(zip);
    addCannon(zip);
}

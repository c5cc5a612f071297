#include "tools/sampledata/Particles.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "testing/NxpWriter.h"
#include "testing/ZipWriter.h"
#include "tools/sampledata/Painter.h"

namespace {

// A soft round blob of colour on clear, brightest in the middle.
Canvas glow(std::uint32_t colour, float core) {
    Canvas t(16, 16, colour & 0x00FFFFFFu);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 7.5f) / 8.0f;
            const float a = d >= 1.0f ? 0.0f : (d < core ? 1.0f : (1.0f - d) / (1.0f - core));
            const std::uint32_t rgb = mixColour(colour, 0xFFFFFFFFu, d < core ? 0.6f : 0.0f) & 0x00FFFFFFu;
            t.setPixel(x, y, rgb | static_cast<std::uint32_t>(std::lround(a * 255.0f)) << 24);
        }
    return t;
}

// A four-pointed star for the sparks.
Canvas star(std::uint32_t colour) {
    Canvas t = glow(colour, 0.15f);
    t.line(8.0f, 0.0f, 8.0f, 16.0f, 1.5f, 0xFFFFFFFFu);
    t.line(0.0f, 8.0f, 16.0f, 8.0f, 1.5f, 0xFFFFFFFFu);
    return t;
}

void addTexture(ZipWriter& zip, const std::string& name, const Canvas& t) {
    zip.addMember(name, tgaFile(t));
}

void setColours(NxpData& p, std::uint32_t start, std::uint32_t end, float endAlpha) {
    auto unit = [](std::uint32_t c, int shift) { return static_cast<float>((c >> shift) & 0xFFu) / 255.0f; };
    for (int i = 0; i < 3; ++i) {
        p.colourStart[i] = unit(start, 16 - 8 * i);
        p.colourEnd[i] = unit(end, 16 - 8 * i);
    }
    p.colourStart[3] = 1.0f;
    p.colourEnd[3] = endAlpha;
}

// The fields every effect here shares: points (a circle's radius would fall below one unit at
// the ball's load scales), one texture, a life running from 1 to 0.
NxpData pointEffect(const std::string& texture) {
    NxpData p;
    p.shape = 0;
    p.textureNames = {texture};
    p.lifeStart = 1.0f;
    p.lifeEnd = 0.0f;
    return p;
}

}  // namespace

void addParticles(ZipWriter& zip) {
    addTexture(zip, "fx_spark.tga", star(0xFFFFE070u));
    addTexture(zip, "fx_smash.tga", glow(0xFFFF6020u, 0.3f));
    addTexture(zip, "fx_skill.tga", glow(0xFFFFFFFFu, 0.35f));
    addTexture(zip, "fx_fire.tga", glow(0xFFFF9020u, 0.25f));

    // The spark at every racket hit: a short burst flung up and out.
    NxpData spark = pointEffect("fx_spark.tga");
    spark.perEmission = 4;
    spark.period = 1;
    spark.emissionSteps = 3;
    spark.lifeSteps = 15;
    spark.velocity[1] = 2.0f;
    for (float& j : spark.velocityJitter) j = 4.0f;
    spark.acceleration[1] = -0.3f;
    spark.endScale[0] = spark.endScale[1] = spark.endScale[2] = 0.2f;
    spark.blendMode = 16;
    setColours(spark, 0xFFFFF0A0u, 0xFFFF8020u, 0.0f);
    zip.addMember("fx_ball_hit01.nxp", nxpBytes(spark));

    // The smash: a hot burst that follows the ball.
    NxpData smash = pointEffect("fx_smash.tga");
    smash.perEmission = 3;
    smash.period = 1;
    smash.emissionSteps = 12;
    smash.lifeSteps = 14;
    smash.velocity[1] = 0.25f;
    for (float& j : smash.velocityJitter) j = 0.5f;
    for (float& s : smash.startScale) s = 0.15f;
    for (float& s : smash.endScale) s = 0.4f;
    smash.blendMode = 16;
    setColours(smash, 0xFFFFD040u, 0xFFC02010u, 0.0f);
    zip.addMember("fx_hit_smash.nxp", nxpBytes(smash));

    // The special shots' trails, each in its own colour, each lasting its own while.
    const std::uint32_t skillColours[6][2] = {{0xFF60C0FFu, 0xFF2040C0u}, {0xFFFF60C0u, 0xFF8020A0u},
                                              {0xFFFFA020u, 0xFFC03010u}, {0xFFFFFFA0u, 0xFFF0C020u},
                                              {0xFF60FF80u, 0xFF108040u}, {0xFFFF4040u, 0xFFFFFFFFu}};
    for (int s = 0; s < 6; ++s) {
        NxpData trail = pointEffect("fx_skill.tga");
        trail.perEmission = 2;
        trail.period = 1;
        trail.emissionSteps = 45;
        trail.lifeSteps = static_cast<std::uint32_t>(14 + 2 * s);
        trail.lifeEnd = 0.05f * static_cast<float>(s);   // differing ends; never the start
        trail.velocity[1] = 0.05f;
        for (float& j : trail.velocityJitter) j = 0.15f + 0.03f * static_cast<float>(s);
        for (float& k : trail.startScale) k = 0.12f;
        for (float& k : trail.endScale) k = 0.03f;
        trail.blendMode = 16;
        setColours(trail, skillColours[s][0], skillColours[s][1], 0.0f);
        char name[24];
        std::snprintf(name, sizeof name, "fx_hit_skill%02d.nxp", s);
        zip.addMember(name, nxpBytes(trail));
    }

    // The venues' fires: flames rising for ever from the bowls (in file units of a centimetre).
    NxpData fire = pointEffect("fx_fire.tga");
    fire.perEmission = 2;
    fire.period = 2;
    fire.loop = 1;
    fire.emissionSteps = 30;
    fire.lifeSteps = 30;
    fire.velocity[1] = 2.0f;
    fire.velocityJitter[0] = fire.velocityJitter[2] = 1.0f;
    fire.velocityJitter[1] = 0.5f;
    for (float& k : fire.startScale) k = 1.0f;
    for (float& k : fire.endScale) k = 0.4f;
    fire.blendMode = 16;
    setColours(fire, 0xFFFFE080u, 0xFFC02000u, 0.0f);
    zip.addMember("fx_fire.nxp", nxpBytes(fire));
}

/*
 * Checks how a particle definition is read from an .nxp file and what survives when reading fails.
 * Each test fills an NxpData, turns it into bytes with nxpBytes, writes them under a name, and has
 * a ParticleDef read that name with a scale. The definition carries three kinds of state: its
 * fields, its texture names and its loaded flag. A refused read must leave the fields and names as
 * they were, while unload drops the names and the flag but keeps the fields, so values can carry
 * over into the next load.
 */
#include "framework/particles/ParticleDef.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"
#include "testing/NxpWriter.h"

namespace {

class ParticleDefTest : public EngineTest {
protected:
    // The name given here is the one later passed to load or read. Tests assert the result so that
    // a failed write is not mistaken for a refused file.
    bool writeData(const std::string& name, const std::string& bytes) { return m_data.write(name, bytes); }
};

// The triples passed to this helper are multiples of 1/16, which 16.16 holds exactly, so results
// can be compared for equality.
constexpr Vec3 v3(double x, double y, double z) { return Vec3{fx(x), fx(y), fx(z)}; }

// A file in which every field has a value of its own.
NxpData distinctValues() {
    NxpData d;
    d.shape = 1;
    d.axis[0] = 0.25f, d.axis[1] = 0.5f, d.axis[2] = -0.75f;
    d.radius = 100.0f;
    d.angleStep = 45.0f;
    d.rimOnly = 0;
    d.randomPlacement = 7;   // any non-zero value sets a flag
    d.lineVector[0] = 1.0f, d.lineVector[1] = 2.0f, d.lineVector[2] = 3.0f;
    d.lineBackAndForth = 1;
    d.linePoints = 5;
    d.startScale[0] = 2.0f, d.startScale[1] = 3.0f, d.startScale[2] = 4.0f;
    d.endScale[0] = 0.5f, d.endScale[1] = 0.25f, d.endScale[2] = 0.125f;
    d.velocity[0] = 0.0f, d.velocity[1] = 5.0f, d.velocity[2] = -1.0f;
    d.velocityJitter[0] = 0.5f, d.velocityJitter[1] = 1.5f, d.velocityJitter[2] = 2.5f;
    d.spinRate = 0.1f;
    d.spinJitter = 0.2f;
    d.swirlY = 0.01f;
    d.swirlZ = 0.02f;
    d.swirlX = 0.03f;
    d.lifeStart = 0.9f;
    d.lifeEnd = 0.1f;
    d.lifeSteps = 40;
    // The top bit is set, so the value survives only if the word is kept as 32 unsigned bits.
    d.unusedWord = 0xDEADBEEF;
    d.colourStart[0] = 1.0f, d.colourStart[1] = 0.5f, d.colourStart[2] = 0.25f, d.colourStart[3] = 0.75f;
    d.colourEnd[0] = 0.0f, d.colourEnd[1] = 0.125f, d.colourEnd[2] = 1.0f, d.colourEnd[3] = 0.5f;
    d.acceleration[0] = 0.0f, d.acceleration[1] = -0.5f, d.acceleration[2] = 0.0f;
    d.attraction[0] = 0.125f, d.attraction[1] = 0.0f, d.attraction[2] = 0.25f;
    d.emissionSteps = 12;
    d.period = 2;
    d.perEmission = 3;
    d.loop = 1;
    d.images2D = 1;
    d.blendMode = 16;
    d.unusedShort = 0x12345;   // kept as 16 bits
    // No count is set here: the file gets one that matches the names, unless a test sets
    // textureCount itself.
    d.textureNames = {"spark.png", "glow.png"};
    return d;
}

TEST_F(ParticleDefTest, ReadsEveryFieldInTheFileOrder) {
    ASSERT_TRUE(writeData("fx.nxp", nxpBytes(distinctValues())));
    ParticleDef def;
    ASSERT_TRUE(def.load("fx.nxp", kFixedOne));
    EXPECT_TRUE(def.isLoaded());

    EXPECT_EQ(def.shape, kShapeCircle);
    EXPECT_EQ(def.axis, v3(0.25, 0.5, -0.75));
    EXPECT_EQ(def.radius, fx(100));
    EXPECT_EQ(def.angleStep, fx(45));
    EXPECT_FALSE(def.rimOnly);
    EXPECT_TRUE(def.randomPlacement);
    EXPECT_EQ(def.lineVector, v3(1, 2, 3));
    EXPECT_TRUE(def.lineBackAndForth);
    EXPECT_EQ(def.linePoints, 5);
    EXPECT_EQ(def.startScale, v3(2, 3, 4));
    EXPECT_EQ(def.endScale, v3(0.5, 0.25, 0.125));
    EXPECT_EQ(def.velocity, v3(0, 5, -1));
    EXPECT_EQ(def.velocityJitter, v3(0.5, 1.5, 2.5));
    // Floats are truncated toward zero: 0.1f * 65536 = 6553.6 -> 6553.
    EXPECT_EQ(def.spinRate.raw, 6553);
    EXPECT_EQ(def.spinJitter.raw, 13107);
    EXPECT_EQ(def.swirlY.raw, 655) << "the file stores Y, Z, X";
    // 0.02 x 65536 = 1310.72, so 1310 shows the truncation; rounding to nearest would give 1311.
    EXPECT_EQ(def.swirlZ.raw, 1310);
    EXPECT_EQ(def.swirlX.raw, 1966);
    EXPECT_EQ(def.lifeStart.raw, 58982);
    EXPECT_EQ(def.lifeEnd.raw, 6553);
    EXPECT_EQ(def.lifeSteps, 40u);
    EXPECT_EQ(def.unusedWord, 0xDEADBEEFu);
    EXPECT_EQ(def.colourStart, (Vec4{fx(1), fx(0.5), fx(0.25), fx(0.75)}));
    EXPECT_EQ(def.colourEnd, (Vec4{fx(0), fx(0.125), fx(1), fx(0.5)}));
    EXPECT_EQ(def.acceleration, v3(0, -0.5, 0));
    EXPECT_EQ(def.attraction, v3(0.125, 0, 0.25));
    EXPECT_EQ(def.emissionSteps, 12u);
    EXPECT_EQ(def.period, 2u);
    EXPECT_EQ(def.perEmission, 3);
    EXPECT_TRUE(def.loop);
    EXPECT_TRUE(def.images2D);
    EXPECT_EQ(def.blendMode, 16u);
    EXPECT_EQ(def.unusedShort, 0x2345);
    // Valid indices are 0 and 1. An index past either end gives null rather than a neighbouring
    // entry, so callers can probe without checking the count first.
    ASSERT_EQ(def.textureCount(), 2);
    EXPECT_STREQ(def.textureName(0), "spark.png");
    EXPECT_STREQ(def.textureName(1), "glow.png");
    EXPECT_EQ(def.textureName(2), nullptr);
    EXPECT_EQ(def.textureName(-1), nullptr);
}

TEST_F(ParticleDefTest, ScaleResizesDistancesOnly) {
    ASSERT_TRUE(writeData("fx.nxp", nxpBytes(distinctValues())));
    ParticleDef full;
    ASSERT_TRUE(full.load("fx.nxp", kFixedOne));
    ParticleDef half;
    // The same file is loaded at 1.0 and 0.5, so any difference between the two definitions comes
    // from the scale alone.
    ASSERT_TRUE(half.load("fx.nxp", fx(0.5)));

    EXPECT_EQ(half.radius, fx(50));
    EXPECT_EQ(half.velocity, v3(0, 2.5, -0.5));
    EXPECT_EQ(half.lineVector, v3(0.5, 1, 1.5));
    EXPECT_EQ(half.startScale, v3(1, 1.5, 2));
    EXPECT_EQ(half.endScale, v3(0.25, 0.125, 0.0625));
    EXPECT_EQ(half.velocityJitter, v3(0.25, 0.75, 1.25));
    EXPECT_EQ(half.acceleration, v3(0, -0.25, 0));
    EXPECT_EQ(half.attraction, v3(0.0625, 0, 0.125));
    // Directions, angles, spin, swirl, life, colours and counts keep their values.
    ParticleDefFields unscaled = half;
    // Starting from the half-size fields, each scaled one is replaced by its full-size value. If
    // scaling touched any other field, the comparison at the end would show it.
    unscaled.radius = full.radius;
    unscaled.velocity = full.velocity;
    unscaled.lineVector = full.lineVector;
    unscaled.startScale = full.startScale;
    unscaled.endScale = full.endScale;
    unscaled.velocityJitter = full.velocityJitter;
    unscaled.acceleration = full.acceleration;
    unscaled.attraction = full.attraction;
    // The cast limits the comparison to the fields read from the file, which is the part that was
    // copied into unscaled.
    EXPECT_TRUE(unscaled == static_cast<const ParticleDefFields&>(full));
}

TEST_F(ParticleDefTest, BadFilesAreRefusedAndLeaveTheDefaults) {
    NxpData version15;
    version15.version = 1.5f;
    NxpData noTextures = distinctValues();
    noTextures.textureNames.clear();
    NxpData negativeCount = distinctValues();
    negativeCount.textureCount = -3;
    NxpData countIn16Bits = distinctValues();
    countIn16Bits.textureCount = 0x10000;   // 0 once kept as 16 bits
    // The file claims three names but holds two, so the reader runs out of data only after both
    // real names have been read.
    NxpData moreCountedThanStored = distinctValues();
    moreCountedThanStored.textureCount = 3;

    struct Case { const char* what; std::string bytes; };
    const Case cases[] = {
        {"version 1.5", nxpBytes(version15)},
        {"texture count 0", nxpBytes(noTextures)},
        {"negative texture count", nxpBytes(negativeCount)},
        {"count 0x10000 is 0 in 16 bits", nxpBytes(countIn16Bits)},
        {"a name missing at the end", nxpBytes(moreCountedThanStored)},
        {"empty file", ""},
    };
    const ParticleDef defaults;
    for (const Case& c : cases) {
        ASSERT_TRUE(writeData("bad.nxp", c.bytes));
        // A fresh definition for each case keeps one refusal from hiding what another left behind.
        ParticleDef def;
        EXPECT_FALSE(def.load("bad.nxp", kFixedOne)) << c.what;
        EXPECT_FALSE(def.isLoaded()) << c.what;
        EXPECT_TRUE(static_cast<const ParticleDefFields&>(def) == defaults) << c.what << ": fields changed";
        // Names read before the failure must not remain either; the case with a missing third name
        // depends on this.
        EXPECT_EQ(def.textureCount(), 0) << c.what;
    }
}

// Tries every prefix, from the empty file to the one lacking only its last byte, so the end of the
// data falls once inside or before each part of the file. Nothing read before the cut may show in
// the definition.
TEST_F(ParticleDefTest, EveryTruncationIsRefused) {
    const std::string whole = nxpBytes(distinctValues());
    const ParticleDef defaults;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        ASSERT_TRUE(writeData("cut.nxp", whole.substr(0, length)));
        ParticleDef def;
        EXPECT_FALSE(def.load("cut.nxp", kFixedOne)) << "cut at " << length;
        EXPECT_TRUE(static_cast<const ParticleDefFields&>(def) == defaults) << "cut at " << length;
        EXPECT_EQ(def.textureCount(), 0) << "cut at " << length;
    }
    // The uncut bytes must load. This proves that the refusals above came from the missing data
    // and not from the sample itself.
    ASSERT_TRUE(writeData("cut.nxp", whole));
    ParticleDef def;
    EXPECT_TRUE(def.load("cut.nxp", kFixedOne));
}

// Calls read rather than load, since read may run twice on the same object without an unload
// between. A refused second read must leave the first result complete.
TEST_F(ParticleDefTest, RefusedReadKeepsWhatAnEarlierReadGave) {
    ASSERT_TRUE(writeData("good.nxp", nxpBytes(distinctValues())));
    NxpData bad = distinctValues();
    // The radius differs from the good file's 100, so values copied before the file was refused
    // would be noticed.
    bad.radius = 5.0f;
    bad.textureNames.clear();
    ASSERT_TRUE(writeData("bad.nxp", nxpBytes(bad)));

    ParticleDef def;
    ASSERT_TRUE(def.read("good.nxp", kFixedOne));
    EXPECT_FALSE(def.read("bad.nxp", kFixedOne));
    EXPECT_EQ(def.radius, fx(100));
    ASSERT_EQ(def.textureCount(), 2);
    EXPECT_STREQ(def.textureName(1), "glow.png");
}

TEST_F(ParticleDefTest, LoadOnceUntilUnloaded) {
    ASSERT_TRUE(writeData("fx.nxp", nxpBytes(distinctValues())));
    NxpData other;
    other.radius = 7.0f;
    ASSERT_TRUE(writeData("other.nxp", nxpBytes(other)));

    ParticleDef def;
    ASSERT_TRUE(def.load("fx.nxp", kFixedOne));
    // The refusal comes from the loaded flag, not from the file, which loads without trouble
    // further down. Fields and names of the first load stay in place.
    EXPECT_FALSE(def.load("other.nxp", kFixedOne)) << "a second load needs an unload";
    EXPECT_EQ(def.radius, fx(100));
    EXPECT_EQ(def.textureCount(), 2);

    // Unload clears the flag and the names, which makes the next load possible. Anyone reading the
    // fields afterwards still sees the old values.
    def.unload();
    EXPECT_FALSE(def.isLoaded());
    EXPECT_EQ(def.textureCount(), 0);
    EXPECT_EQ(def.textureName(0), nullptr);
    EXPECT_EQ(def.radius, fx(100)) << "unload frees the names only";
    def.unload();   // nothing more

    ASSERT_TRUE(def.load("other.nxp", kFixedOne));
    EXPECT_EQ(def.radius, fx(7));
    // The name comes from NxpData's defaults, since this file sets only the radius. Both earlier
    // names have been replaced, not added to.
    EXPECT_STREQ(def.textureName(0), "spark.png");
}

TEST_F(ParticleDefTest, NullAndMissingNames) {
    ParticleDef def;
    // Null is handled differently by the two calls: read refuses it, while load accepts it without
    // reading a file.
    EXPECT_FALSE(def.read(nullptr, kFixedOne));
    // A missing file does not set the loaded flag, so the same object can be loaded again straight
    // away.
    EXPECT_FALSE(def.load("absent.nxp", kFixedOne));
    EXPECT_FALSE(def.isLoaded());
    // A null name marks the definition loaded over the values it has.
    EXPECT_TRUE(def.load(nullptr, kFixedOne));
    EXPECT_TRUE(def.isLoaded());
    EXPECT_TRUE(static_cast<const ParticleDefFields&>(def) == ParticleDef{});
    // The null load above set the flag, so another load is refused even though it would read
    // nothing.
    EXPECT_FALSE(def.load(nullptr, kFixedOne));
}

// A shape number without a match does not make the file fail; the shape member simply keeps its
// previous value. The outcome therefore depends on what the object held before.
TEST_F(ParticleDefTest, UnknownShapeKeepsTheShape) {
    NxpData seven;
    seven.shape = 7;
    ASSERT_TRUE(writeData("seven.nxp", nxpBytes(seven)));
    NxpData line;
    line.shape = 2;
    ASSERT_TRUE(writeData("line.nxp", nxpBytes(line)));

    ParticleDef def;
    ASSERT_TRUE(def.load("seven.nxp", kFixedOne));
    // A new definition starts as a point, and 7 leaves that unchanged.
    EXPECT_EQ(def.shape, kShapePoint);
    def.unload();
    ASSERT_TRUE(def.load("line.nxp", kFixedOne));
    // Unload keeps the fields, so the line shape is still set when the file with shape 7 is loaded
    // next. Without the unload that load would be refused and the check below would prove nothing.
    def.unload();
    ASSERT_TRUE(def.load("seven.nxp", kFixedOne));
    EXPECT_EQ(def.shape, kShapeLine);
}

}  // namespace

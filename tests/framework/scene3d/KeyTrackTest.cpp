/*
 * Builds key tracks in memory as serialized bytes, reads them back through a stream and checks
 * which two keys a time selects and what value comes out. Uniform tracks place key i at i times
 * the step, while listed tracks carry their own frame numbers and use the step as the length of
 * the blend before the next key. The step is not part of the bytes, so each test sets it after a
 * successful read and before asking for a time. Scalar, vector and quaternion tracks share this
 * lookup and differ in how they blend.
 */
#include "framework/scene3d/KeyTrack.h"

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "testing/NxaWriter.h"

namespace {

class KeyTrackTest : public SceneDataTest {
protected:
    // A scalar track of these keys (one value each), read and given the step.
    void readScalar(ScalarTrack& track, NxaTrackData data, std::uint8_t step) {
        StreamPtr s = streamOf(nxaTrackBytes(data, 1));
        // A failed ASSERT returns from this helper only; the calling test carries on with a track
        // that has no step set.
        ASSERT_TRUE(s);
        ASSERT_TRUE(track.read(*s));
        track.setStep(step);
    }
};

// One lookup: a is the key held or blended from, b the key blended towards, and fraction the share
// of b. When a equals b the key is held and fraction is 0.
struct LocateCase {
    const char* what;
    double time;
    std::uint16_t a, b;
    double fraction;
};

void expectLocate(const KeyTrack& track, const LocateCase& c) {
    // Start values that no case expects, so a locate that leaves an output unwritten fails the
    // comparison.
    std::uint16_t a = 99, b = 99;
    Fixed fraction = Fixed::fromRaw(-1);
    track.locate(fx(c.time), a, b, fraction);
    EXPECT_EQ(a, c.a) << c.what;
    EXPECT_EQ(b, c.b) << c.what;
    EXPECT_EQ(fraction, fx(c.fraction)) << c.what;
}

// Time divided by the step gives key and fraction: 5 / 10 is key 0 and 0.5. The last key has no
// successor, so b stays on it.
TEST_F(KeyTrackTest, UniformKeysAreSpacedByTheStep) {
    ScalarTrack track;
    readScalar(track, {true, {}, {1.0f, 2.0f, 3.0f}, {}}, 10);
    EXPECT_TRUE(track.isUniform());
    const LocateCase cases[] = {
        {"halfway to the second key", 5.0, 0, 1, 0.5},
        {"at the second key", 10.0, 1, 2, 0.0},
        {"at the last key's frame", 20.0, 2, 2, 0.0},
        {"past the last key", 35.0, 2, 2, 0.0},
        {"a negative time is past every key", -0.5, 2, 2, 0.0},
    };
    for (const LocateCase& c : cases) expectLocate(track, c);
    EXPECT_EQ(track.evaluate(fx(15.0)), fx(2.5));
}

TEST_F(KeyTrackTest, UniformTrackWithStepZeroHoldsTheLastKey) {
    ScalarTrack track;
    readScalar(track, {true, {}, {1.0f, 2.0f}, {}}, 0);
    expectLocate(track, {"step 0", 0.5, 1, 1, 0.0});
}

// With step 4 the blend into frame 10 runs from 6 to 10, so time 8 gives (8 - 6) / 4 = 0.5. Before
// 6 the earlier key is held.
TEST_F(KeyTrackTest, ListedKeysHoldAndBlendOverTheStepBeforeTheNext) {
    ScalarTrack track;
    readScalar(track, {false, {0, 10, 20}, {1.0f, 2.0f, 3.0f}, {}}, 4);
    EXPECT_FALSE(track.isUniform());
    const LocateCase cases[] = {
        {"holds far from the next key", 3.0, 0, 0, 0.0},
        {"blend starts step frames before", 6.0, 0, 1, 0.0},
        {"halfway through the blend", 8.0, 0, 1, 0.5},
        {"exactly at a key", 10.0, 1, 1, 0.0},
        {"exactly at the first key", 0.0, 0, 0, 0.0},
        {"between the last two", 18.0, 1, 2, 0.5},
        {"past the last key", 25.0, 2, 2, 0.0},
    };
    for (const LocateCase& c : cases) expectLocate(track, c);
    EXPECT_EQ(track.evaluate(fx(8.0)), fx(1.5));
}

TEST_F(KeyTrackTest, ListedKeysWithStepZeroChangeAbruptly) {
    ScalarTrack track;
    readScalar(track, {false, {0, 10, 20}, {1.0f, 2.0f, 3.0f}, {}}, 0);
    for (double t : {1.0, 5.5, 9.9}) expectLocate(track, {"before key 1", t, 0, 0, 0.0});
    for (double t : {10.5, 19.0}) expectLocate(track, {"before key 2", t, 1, 1, 0.0});
}

// Unlike a uniform track, where a negative time gives the last key, a listed track gives its
// first.
TEST_F(KeyTrackTest, TimesBeforeTheFirstListedFrameGiveTheFirstKey) {
    ScalarTrack several;
    readScalar(several, {false, {5, 10}, {7.0f, 9.0f}, {}}, 2);
    expectLocate(several, {"before frame 5", 2.0, 0, 0, 0.0});
    EXPECT_EQ(several.evaluate(fx(2.0)), fx(7.0));

    // One key evaluated before its frame: the search must not look at a second key.
    ScalarTrack single;
    readScalar(single, {false, {5}, {4.0f}, {}}, 2);
    expectLocate(single, {"single key before its frame", 2.0, 0, 0, 0.0});
    EXPECT_EQ(single.evaluate(fx(2.0)), fx(4.0));
    EXPECT_EQ(single.evaluate(fx(9.0)), fx(4.0));
}

TEST_F(KeyTrackTest, ScalarAndVectorInterpolateLinearly) {
    ScalarTrack scalar;
    readScalar(scalar, {true, {}, {1.0f, 3.0f}, {}}, 8);
    EXPECT_EQ(scalar.evaluate(fx(4.0)), fx(2.0));
    // Key 7 does not exist, and the result is the last key itself, not a blend: halfway from 1.0
    // to 3.0 would be 2.0.
    EXPECT_EQ(scalar.interpolate(0, 7, fx(0.5)), fx(3.0)) << "out of range gives the last key";

    VectorTrack vector;
    StreamPtr s = streamOf(nxaTrackBytes({true, {}, {0.0f, 2.0f, -4.0f, 1.0f, 4.0f, 4.0f}, {}}, 3));
    ASSERT_TRUE(vector.read(*s));
    vector.setStep(2);
    EXPECT_EQ(vector.evaluate(fx(1.0)), (Vec3{fx(0.5), fx(3.0), fx(0.0)}));
    EXPECT_EQ(vector.evaluate(fx(9.0)), (Vec3{fx(1.0), fx(4.0), fx(4.0)}));
}

TEST_F(KeyTrackTest, QuaternionKeysSlerpAndExactKeysComeBackUnchanged) {
    // Identity, then a quarter turn about z (an odd value that slerp would round).
    const float s = 0.70710678f;
    QuaternionTrack track;
    StreamPtr st = streamOf(nxaTrackBytes({true, {}, {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, s}, {}}, 4));
    ASSERT_TRUE(track.read(*st));
    track.setStep(10);
    EXPECT_EQ(track.evaluate(fx(10.0)), track.keys()[1]);
    // Blending a key with itself must skip the slerp even at a nonzero fraction, or rounding would
    // alter it.
    EXPECT_EQ(track.interpolate(1, 1, fx(0.5)), track.keys()[1]);
    const Quaternion half = track.evaluate(fx(5.0));
    // Halfway is the eighth turn: (0, 0, sin 22.5, cos 22.5), within the slerp's two units.
    EXPECT_NEAR(half.z.raw, 0.38268343 * 65536, 3);
    EXPECT_NEAR(half.w.raw, 0.92387953 * 65536, 3);
    EXPECT_EQ(half.x.raw, 0);
}

TEST_F(KeyTrackTest, TracksWithoutKeysOrWithTruncatedKeysAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    NxaTrackData noKeys{true, {}, {}, {}};
    NxaTrackData listedShort{false, {0, 10}, {1.0f, 2.0f}, {}};
    std::string cut = nxaTrackBytes(listedShort, 1);
    cut.resize(cut.size() - 2);
    // The last field overrides the stored key count, so the header promises 60000 keys while the
    // data holds one.
    NxaTrackData hugeCount{false, {0}, {1.0f}, std::uint16_t{60000}};
    const Case cases[] = {
        {"no keys", nxaTrackBytes(noKeys, 1)},
        {"last key cut", cut},
        {"count past the file", nxaTrackBytes(hugeCount, 1)},
    };
    for (const Case& c : cases) {
        ScalarTrack track;
        StreamPtr s = streamOf(c.bytes);
        EXPECT_FALSE(track.read(*s)) << c.what;
        // A refused read must leave the track empty, not partly filled, and an empty track still
        // evaluates, to zero.
        EXPECT_EQ(track.keyCount(), 0) << c.what;
        EXPECT_EQ(track.evaluate(fx(3.0)), Fixed{}) << c.what;
    }
}

}  // namespace

#include "framework/math/FixedMath.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testing/FixedLiterals.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec3 vec(std::int32_t x, std::int32_t y, std::int32_t z) { return {whole(x), whole(y), whole(z)}; }

// Every raw angle in steps of a prime stride across the whole 32-bit range, plus the values
// where reductions and mirrors turn over: multiples of pi/4 and their neighbours, and the ends.
std::vector<std::int32_t> sweep() {
    std::vector<std::int32_t> raws;
    for (std::int64_t r = INT32_MIN; r <= INT32_MAX; r += 4099) raws.push_back(static_cast<std::int32_t>(r));
    for (int k = -41721; k <= 41721; k += 7) {   // k pi/4 out to the end of the range
        const auto centre = static_cast<std::int64_t>(std::llround(k * kPi / 4 * 65536));
        for (int d = -2; d <= 2; ++d)
            if (centre + d >= INT32_MIN && centre + d <= INT32_MAX) raws.push_back(static_cast<std::int32_t>(centre + d));
    }
    for (const std::int32_t r : {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MIN + 1}) raws.push_back(r);
    return raws;
}

TEST(FixedMathTest, SineAndCosineAreWithinHalfAnUlpPlusOverTheWholeRange) {
    double worstSin = 0;
    double worstCos = 0;
    for (const std::int32_t r : sweep()) {
        const double x = r / 65536.0;
        worstSin = std::fmax(worstSin, std::fabs(FixedMath::sin(Fixed::fromRaw(r)).raw - std::sin(x) * 65536));
        worstCos = std::fmax(worstCos, std::fabs(FixedMath::cos(Fixed::fromRaw(r)).raw - std::cos(x) * 65536));
    }
    EXPECT_LE(worstSin, 0.51);
    EXPECT_LE(worstCos, 0.51);
    EXPECT_EQ(FixedMath::sin(Fixed{}).raw, 0);
    EXPECT_EQ(FixedMath::cos(Fixed{}).raw, 0x10000);
    EXPECT_EQ(FixedMath::sin(Fixed::fromRaw(102944)).raw, 0x10000);   // pi/2
    EXPECT_EQ(FixedMath::sinAlt(Fixed::fromRaw(12345)), FixedMath::sin(Fixed::fromRaw(12345)));
    EXPECT_EQ(FixedMath::cosAlt(Fixed::fromRaw(-12345)), FixedMath::cos(Fixed::fromRaw(-12345)));
}

TEST(FixedMathTest, TangentIsAccurateAwayFromThePolesAndSaturatesAtThem) {
    double worstSmall = 0;
    double worstRelative = 0;
    for (const std::int32_t r : sweep()) {
        const double want = std::tan(r / 65536.0);
        const double err = std::fabs(FixedMath::tan(Fixed::fromRaw(r)).raw - want * 65536);
        if (std::fabs(want) <= 16) worstSmall = std::fmax(worstSmall, err);
        else if (std::fabs(want) <= 1024) worstRelative = std::fmax(worstRelative, err / std::fabs(want * 65536));
    }
    EXPECT_LE(worstSmall, 0.6);
    EXPECT_LE(worstRelative, 1.0 / 65536);
    // The aim of a serve: 2.2 x tan(aim / 180 x 3.1415), for 30 degrees.
    EXPECT_NEAR(toDouble(FixedMath::tan(Fixed::fromRaw(34314))), std::tan(34314 / 65536.0), 1.0 / 65536);
    // Just beside the pole the true value is outside 16.16: it saturates with its sign.
    EXPECT_EQ(FixedMath::tan(Fixed::fromRaw(102943)).raw, INT32_MAX);
    EXPECT_EQ(FixedMath::tan(Fixed::fromRaw(-102943)).raw, INT32_MIN);
}

TEST(FixedMathTest, SquareRootIsCorrectlyRounded) {
    for (std::int64_t r = 1; r <= INT32_MAX; r += 65537) {
        const double want = std::sqrt(static_cast<double>(r) * 65536.0);
        EXPECT_LE(std::fabs(FixedMath::sqrt(Fixed::fromRaw(static_cast<std::int32_t>(r))).raw - want), 0.5) << r;
    }
    struct Case { std::int32_t in; std::int32_t want; };
    const Case cases[] = {
        {whole(4).raw, whole(2).raw}, {whole(1).raw, whole(1).raw}, {0, 0}, {-5, 0}, {INT32_MIN, 0},
        {1, 256}, {INT32_MAX, 11863283},   // sqrt(32767.99998) x 65536 = 11863283.2
    };
    for (const Case& c : cases) EXPECT_EQ(FixedMath::sqrt(Fixed::fromRaw(c.in)).raw, c.want) << c.in;
}

TEST(FixedMathTest, AbsoluteValueNeverNegative) {
    EXPECT_EQ(FixedMath::abs(Fixed::fromRaw(-5)).raw, 5);
    EXPECT_EQ(FixedMath::abs(Fixed::fromRaw(5)).raw, 5);
    EXPECT_EQ(FixedMath::abs(Fixed::fromRaw(INT32_MIN)).raw, INT32_MAX);
    EXPECT_EQ(FixedMath::abs(Fixed::fromRaw(INT32_MIN + 1)).raw, INT32_MAX);
}

void expectNear(Vec3 got, double x, double y, double z, double ulps = 2) {
    EXPECT_NEAR(got.x.raw, x * 65536, ulps);
    EXPECT_NEAR(got.y.raw, y * 65536, ulps);
    EXPECT_NEAR(got.z.raw, z * 65536, ulps);
}

const Fixed kQuarterTurn = Fixed::fromRaw(102944);   // pi/2

TEST(FixedMathTest, RotationsTurnEachAxisTowardTheNext) {
    expectNear(FixedMath::transformDirection(FixedMath::matrixRotationX(kQuarterTurn), vec(0, 1, 0)), 0, 0, 1);
    expectNear(FixedMath::transformDirection(FixedMath::matrixRotationY(kQuarterTurn), vec(0, 0, 1)), 1, 0, 0);
    expectNear(FixedMath::transformDirection(FixedMath::matrixRotationZ(kQuarterTurn), vec(1, 0, 0)), 0, 1, 0);
    const Matrix4 r = FixedMath::matrixRotationY(Fixed::fromRaw(30000));
    EXPECT_EQ(r.at(0, 0), FixedMath::cos(Fixed::fromRaw(30000)));
    EXPECT_EQ(r.at(2, 0), FixedMath::sin(Fixed::fromRaw(30000)));
    EXPECT_EQ(r.at(3, 3), kFixedOne);
}

TEST(FixedMathTest, OperationsMultipliedInFrontApplyFirst) {
    // Identity, then a translation, a turn about Y and a scale of 2.0, each multiplied in
    // front: a point is scaled, then turned, then placed.
    const Vec3 place{{}, Fixed::fromRaw(49807), Fixed::fromRaw(-78643)};   // (0, 0.76, -1.2)
    Matrix4 m = FixedMath::matrixIdentity();
    FixedMath::matrixTranslate(m, place);
    FixedMath::matrixRotateY(m, kQuarterTurn);
    FixedMath::matrixScale(m, whole(2));
    const Vec3 p = FixedMath::transformPoint(m, vec(0, 0, 1));
    expectNear(p, 2, 0.76, -1.2, 4);
    EXPECT_EQ(m, Matrix4::multiply(FixedMath::matrixScaling(vec(2, 2, 2)),
                                   Matrix4::multiply(FixedMath::matrixRotationY(kQuarterTurn),
                                                     FixedMath::matrixTranslation(place))));
    // Swirl order: Y, then X, then Z in front; a vector is turned about Z first.
    Matrix4 swirl = FixedMath::matrixIdentity();
    FixedMath::matrixRotateY(swirl, kQuarterTurn);
    FixedMath::matrixRotateX(swirl, kQuarterTurn);
    FixedMath::matrixRotateZ(swirl, kQuarterTurn);
    // (1,0,0) -Z-> (0,1,0) -X-> (0,0,1) -Y-> (1,0,0).
    expectNear(FixedMath::transformDirection(swirl, vec(1, 0, 0)), 1, 0, 0, 4);
}

Quaternion aboutAxis(double x, double y, double z, double angle) {
    const double s = std::sin(angle / 2);
    return {fxNearest(x * s), fxNearest(y * s), fxNearest(z * s), fxNearest(std::cos(angle / 2))};
}

TEST(FixedMathTest, QuaternionMatrixAndVectorRotationAgree) {
    EXPECT_EQ(FixedMath::quatToMatrix(FixedMath::quatIdentity()), Matrix4::identity());
    const Quaternion aboutY = aboutAxis(0, 1, 0, kPi / 2);
    expectNear(FixedMath::quatRotateVector(aboutY, vec(0, 0, 1)), 1, 0, 0, 4);
    expectNear(FixedMath::transformDirection(FixedMath::quatToMatrix(aboutY), vec(0, 0, 1)), 1, 0, 0, 4);
    const Quaternion q = aboutAxis(0.48, -0.6, 0.64, 2.0);
    const Matrix4 m = FixedMath::quatToMatrix(q);
    for (const Vec3 v : {vec(1, 0, 0), vec(0, 3, 0), vec(-2, 1, 5)}) {
        const Vec3 a = FixedMath::quatRotateVector(q, v);
        const Vec3 b = FixedMath::transformDirection(m, v);
        EXPECT_NEAR(a.x.raw, b.x.raw, 16);
        EXPECT_NEAR(a.y.raw, b.y.raw, 16);
        EXPECT_NEAR(a.z.raw, b.z.raw, 16);
    }
}

// Slerp of the Fixed inputs in double precision.
void exactSlerp(const Quaternion& a, Quaternion b, double t, double out[4]) {
    double qa[4] = {toDouble(a.x), toDouble(a.y), toDouble(a.z), toDouble(a.w)};
    double qb[4] = {toDouble(b.x), toDouble(b.y), toDouble(b.z), toDouble(b.w)};
    double dot = 0;
    for (int i = 0; i < 4; ++i) dot += qa[i] * qb[i];
    if (dot < 0) {
        dot = -dot;
        for (double& c : qb) c = -c;
    }
    dot = std::fmin(dot, 1.0);
    const double angle = std::acos(dot);
    double wa = 1 - t, wb = t;
    if (angle > 1e-9) {
        wa = std::sin((1 - t) * angle) / std::sin(angle);
        wb = std::sin(t * angle) / std::sin(angle);
    }
    for (int i = 0; i < 4; ++i) out[i] = (qa[i] * wa + qb[i] * wb) * 65536;
}

TEST(FixedMathTest, SlerpFollowsTheShorterArc) {
    const Quaternion pairs[][2] = {
        {Quaternion{}, aboutAxis(0, 1, 0, kPi / 2)},
        {aboutAxis(1, 0, 0, 0.3), aboutAxis(0, 0, 1, 2.5)},
        {aboutAxis(0.6, 0.8, 0, -1.0), aboutAxis(0, 0.6, -0.8, 3.0)},
        {aboutAxis(0, 1, 0, 0.1), aboutAxis(0, 1, 0, 0.1005)},     // nearly equal: linear
        {aboutAxis(0, 0, 1, 0.2), aboutAxis(0, 0, 1, 6.0)},        // more than a half turn apart
    };
    double worst = 0;
    for (const auto& pair : pairs) {
        for (std::int32_t t = 0; t <= 0x10000; t += 0x1000) {
            const Quaternion got = FixedMath::quatSlerp(pair[0], pair[1], Fixed::fromRaw(t));
            double want[4];
            exactSlerp(pair[0], pair[1], t / 65536.0, want);
            const Fixed g[4] = {got.x, got.y, got.z, got.w};
            for (int i = 0; i < 4; ++i) worst = std::fmax(worst, std::fabs(g[i].raw - want[i]));
        }
    }
    EXPECT_LE(worst, 2.0);
    const Quaternion a = aboutAxis(1, 0, 0, 0.3);
    const Quaternion b = aboutAxis(0, 0, 1, 2.5);
    EXPECT_EQ(FixedMath::quatSlerp(a, b, Fixed{}), a);
    EXPECT_EQ(FixedMath::quatSlerp(a, b, kFixedOne), b);
    // The same rotation written with all signs flipped gives the same path.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    const Quaternion viaNeg = FixedMath::quatSlerp(a, negB, Fixed::fromRaw(0x8000));
    const Quaternion viaPos = FixedMath::quatSlerp(a, b, Fixed::fromRaw(0x8000));
    EXPECT_NEAR(viaNeg.x.raw, viaPos.x.raw, 1);
    EXPECT_NEAR(viaNeg.w.raw, viaPos.w.raw, 1);
    // Out-of-range fractions are clamped.
    EXPECT_EQ(FixedMath::quatSlerp(a, b, whole(5)), b);
    EXPECT_EQ(FixedMath::quatSlerp(a, b, whole(-5)), a);
}

TEST(FixedMathTest, SlerpOfQuaternionsFarFromUnitLengthStaysInRange) {
    // Keys read from a file need not be unit quaternions; their dot product then exceeds 64
    // bits. Blending a key with itself, or with its negation, still gives the key back.
    constexpr std::int32_t kMax = INT32_MAX;
    constexpr std::int32_t kMin = INT32_MIN;
    const auto q = [](std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w) {
        return Quaternion{Fixed::fromRaw(x), Fixed::fromRaw(y), Fixed::fromRaw(z), Fixed::fromRaw(w)};
    };
    struct Case { const char* what; Quaternion a; Quaternion b; };
    const Case cases[] = {
        {"all largest", q(kMax, kMax, kMax, kMax), q(kMax, kMax, kMax, kMax)},
        {"all smallest", q(kMin, kMin, kMin, kMin), q(kMin, kMin, kMin, kMin)},
        {"largest against its negation", q(kMax, kMax, kMax, kMax), q(-kMax, -kMax, -kMax, -kMax)},
        {"smallest against the largest", q(kMin, kMin, kMin, kMin), q(kMax, kMax, kMax, kMax)},
        {"mixed signs", q(kMax, kMin, kMax, kMin), q(kMax, kMin, kMax, kMin)},
    };
    for (const Case& c : cases) {
        for (const std::int32_t t : {0, 0x8000, 0x10000}) {
            const Quaternion got = FixedMath::quatSlerp(c.a, c.b, Fixed::fromRaw(t));
            EXPECT_NEAR(got.x.raw, c.a.x.raw, 1) << c.what << " t " << t;
            EXPECT_NEAR(got.y.raw, c.a.y.raw, 1) << c.what << " t " << t;
            EXPECT_NEAR(got.z.raw, c.a.z.raw, 1) << c.what << " t " << t;
            EXPECT_NEAR(got.w.raw, c.a.w.raw, 1) << c.what << " t " << t;
        }
    }
}

TEST(FixedMathTest, LookAtPlacesTheCameraAndInvertRigidUndoesIt) {
    // The default camera: from the origin toward +z with +y up is the identity.
    EXPECT_EQ(FixedMath::lookAt(vec(0, 0, 0), vec(0, 0, 100), vec(0, 1, 0)), Matrix4::identity());

    const Vec3 eye = vec(3, 4, -10);
    const Vec3 target = vec(0, 1, 0);
    const Matrix4 placement = FixedMath::lookAt(eye, target, vec(0, 1, 0));
    EXPECT_EQ((Vec3{placement.at(3, 0), placement.at(3, 1), placement.at(3, 2)}), eye);
    const Matrix4 view = FixedMath::invertRigid(placement);
    // The target lies straight ahead on the camera's +z, the eye at its origin.
    const Vec3 ahead = FixedMath::transformPoint(view, target);
    EXPECT_NEAR(ahead.x.raw, 0, 8);
    EXPECT_NEAR(ahead.y.raw, 0, 8);
    EXPECT_NEAR(toDouble(ahead.z), std::sqrt(9.0 + 9.0 + 100.0), 1e-3);
    expectNear(FixedMath::transformPoint(view, eye), 0, 0, 0, 8);
    // Right is +x of the camera, to the right when looking along +z with +y up.
    const Vec3 right{placement.at(0, 0), placement.at(0, 1), placement.at(0, 2)};
    EXPECT_GT(right.x.raw, 0);
    EXPECT_EQ(placement.at(0, 3), Fixed{});
    EXPECT_EQ(placement.at(3, 3), kFixedOne);
    // Placement then view is the identity.
    const Matrix4 round = Matrix4::multiply(placement, view);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(round.at(i, j).raw, i == j ? 65536 : 0, 16) << i << j;
    // A camera with no view direction gives zero axes, not a crash.
    const Matrix4 degenerate = FixedMath::lookAt(eye, eye, vec(0, 1, 0));
    EXPECT_EQ(degenerate.at(2, 2), Fixed{});
}

Vec4 clip(const Matrix4& m, Vec3 p) { return FixedMath::transformVec4(m, Vec4{p.x, p.y, p.z, kFixedOne}); }

TEST(FixedMathTest, PerspectiveTakesHeightFirstAndPutsDepthZeroAtNear) {
    const Fixed nearZ = whole(1);
    const Fixed farZ = whole(1000);
    // The camera's default: 240 wide, 320 high, a quarter-turn field of view.
    const Matrix4 p = FixedMath::perspective(whole(320), whole(240), kPiOver4, nearZ, farZ);
    const double cot = 1.0 / std::tan(51471 / 65536.0 / 2);
    EXPECT_NEAR(p.at(1, 1).raw, cot * 65536, 1);
    EXPECT_NEAR(p.at(0, 0).raw, cot * 320 / 240 * 65536, 1);
    EXPECT_EQ(p.at(2, 3), kFixedOne);
    EXPECT_EQ(p.at(3, 3), Fixed{});
    const Vec4 atNear = clip(p, {{}, {}, nearZ});
    const Vec4 atFar = clip(p, {{}, {}, farZ});
    EXPECT_NEAR(atNear.z.raw, 0, 2);
    EXPECT_EQ(atNear.w, nearZ);
    EXPECT_NEAR(atFar.z.raw, atFar.w.raw, 1100);   // w is 1000.0: within 1/65536 in depth
    // Degenerate shapes saturate instead of dividing by zero.
    const Matrix4 flat = FixedMath::perspective(whole(320), Fixed{}, kPiOver4, nearZ, farZ);
    EXPECT_EQ(flat.at(0, 0).raw, INT32_MAX);
    const Matrix4 thin = FixedMath::perspective(whole(320), whole(240), kPiOver4, nearZ, nearZ);
    EXPECT_EQ(thin.at(2, 2).raw, INT32_MAX);
    const Matrix4 blind = FixedMath::perspective(whole(320), whole(240), Fixed{}, nearZ, farZ);
    EXPECT_EQ(blind.at(1, 1).raw, INT32_MAX);
}

TEST(FixedMathTest, OrthographicMapsScreenPixelsAndKeepsZeroDepthInside) {
    // The 2D layer: left 0, right 320, top 0, bottom 240, near 1, far 100.
    const Matrix4 o = FixedMath::orthographic(Fixed{}, whole(320), Fixed{}, whole(240), whole(1), whole(100));
    const Vec4 topLeft = clip(o, vec(0, 0, 0));
    const Vec4 bottomRight = clip(o, vec(320, 240, 0));
    // 2 / 320 has no exact 16.16 value: the far corner lands within half a pixel.
    const double halfPixelX = 0.5 / 160 * 65536;
    const double halfPixelY = 0.5 / 120 * 65536;
    EXPECT_NEAR(topLeft.x.raw, -65536, 2);
    EXPECT_NEAR(topLeft.y.raw, 65536, 2);
    EXPECT_NEAR(bottomRight.x.raw, 65536, halfPixelX);
    EXPECT_NEAR(bottomRight.y.raw, -65536, halfPixelY);
    EXPECT_EQ(topLeft.w, kFixedOne);
    // Quads drawn at z = 0 lie strictly inside the depth range [0, 1.0].
    EXPECT_GT(topLeft.z.raw, 0);
    EXPECT_LT(topLeft.z.raw, 65536);
    EXPECT_NEAR(clip(o, vec(0, 0, -1)).z.raw, 0, 2);
    EXPECT_NEAR(clip(o, vec(0, 0, 100)).z.raw, 65536, 16);
    const Matrix4 empty = FixedMath::orthographic(Fixed{}, Fixed{}, Fixed{}, whole(240), whole(1), whole(100));
    EXPECT_EQ(empty.at(0, 0).raw, INT32_MAX);
}

TEST(FixedMathTest, PointDirectionAndVec4Transforms) {
    Matrix4 m = FixedMath::matrixRotationZ(kQuarterTurn);
    FixedMath::matrixTranslate(m, vec(0, 0, 0));
    m.at(3, 0) = whole(10);
    expectNear(FixedMath::transformPoint(m, vec(1, 0, 0)), 10, 1, 0);
    expectNear(FixedMath::transformDirection(m, vec(1, 0, 0)), 0, 1, 0);
    const Vec4 v = FixedMath::transformVec4(m, Vec4{whole(1), {}, {}, Fixed{}});
    EXPECT_NEAR(v.y.raw, 65536, 2);
    EXPECT_EQ(v.w, Fixed{});
    const Matrix3 t = FixedMath::matrix3Transpose(Matrix3::fromMatrix4(m));
    EXPECT_EQ(t.at(1, 0), m.at(0, 1));
    EXPECT_EQ(FixedMath::matrix3Identity(), Matrix3::identity());
    EXPECT_EQ(FixedMath::quatIdentity(), (Quaternion{{}, {}, {}, kFixedOne}));
}

}  // namespace

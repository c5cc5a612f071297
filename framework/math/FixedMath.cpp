#include "framework/math/FixedMath.h"

#include <cstdint>

namespace FixedMath {
namespace {

// 2.30 fixed point carries the kernels: a 16.16 result then loses nothing but its final
// rounding.
constexpr std::int64_t kOneQ30 = std::int64_t{1} << 30;
constexpr std::uint32_t kQuarterTurn = 0x40000000u;

// Angle in Fixed radians -> phase in units of 2^-32 of a full turn, reduced exactly: the
// phase is raw x 65536 / (2 pi) with the factor held to 32 fraction bits. Only the low 64 bits
// of the product matter (the turn count above them is dropped), and those the unsigned product
// gives exactly, for negative angles too.
constexpr std::uint64_t kPhasePerRawQ32 = 44798133900177ull;   // 2^48 / (2 pi), rounded

std::uint32_t phaseOf(Fixed angle) {
    const std::uint64_t product = static_cast<std::uint64_t>(std::int64_t{angle.raw}) * kPhasePerRawQ32;
    return static_cast<std::uint32_t>(product >> 32);
}

// Sine and cosine of x (2.30 radians, 0 <= x <= pi/4) by their Taylor series to the x^11 and
// x^12 terms, in Horner form. The first omitted term is below 2^-36 there.
std::int64_t sinKernel(std::int64_t x) {
    const std::int64_t x2 = (x * x) >> 30;
    std::int64_t t = kOneQ30;
    static constexpr std::int64_t kDivisors[] = {110, 72, 42, 20, 6};   // (2n + 1)(2n)
    for (const std::int64_t k : kDivisors) t = kOneQ30 - ((x2 * t) >> 30) / k;
    return (x * t) >> 30;
}

std::int64_t cosKernel(std::int64_t x) {
    const std::int64_t x2 = (x * x) >> 30;
    std::int64_t t = kOneQ30;
    static constexpr std::int64_t kDivisors[] = {132, 90, 56, 30, 12, 2};   // (2n)(2n - 1)
    for (const std::int64_t k : kDivisors) t = kOneQ30 - ((x2 * t) >> 30) / k;
    return t;
}

// Sine of a phase in 2.30.
std::int64_t sinQ30(std::uint32_t phase) {
    constexpr std::uint64_t kHalfPiQ32 = 6746518852ull;   // pi/2 x 2^32: phase units -> 2.30 radians
    const std::uint32_t quadrant = phase >> 30;
    const std::uint32_t within = phase & (kQuarterTurn - 1);
    // Past the middle of the quadrant, sin(pi/2 - a) = cos(a) keeps the argument below pi/4.
    const bool mirrored = within > (kQuarterTurn >> 1);
    const std::uint32_t a = mirrored ? kQuarterTurn - within : within;
    const auto x = static_cast<std::int64_t>((std::uint64_t{a} * kHalfPiQ32) >> 32);
    // Quadrants 1 and 3 take the cosine of the angle within the quadrant, mirroring swaps again.
    const bool useCosine = ((quadrant & 1u) != 0) != mirrored;
    const std::int64_t v = useCosine ? cosKernel(x) : sinKernel(x);
    return quadrant >= 2 ? -v : v;
}

std::int64_t cosQ30(std::uint32_t phase) { return sinQ30(phase + kQuarterTurn); }

std::int32_t saturate(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

// 2.30 -> 16.16, rounded to nearest.
Fixed fromQ30(std::int64_t v) { return Fixed::fromRaw(saturate((v + (1 << 13)) >> 14)); }

// 128 bits, where a product of two 32-bit values is scaled further.
__extension__ typedef __int128 Wide;

// a / b rounded to nearest (halves away from zero), saturated; a zero b gives the extreme of
// a's sign (0 for 0 / 0). Every caller keeps |a| below 2^100.
std::int32_t divideRounded(Wide a, Wide b) {
    if (b == 0) return a > 0 ? INT32_MAX : a < 0 ? INT32_MIN : 0;
    Wide q = (2 * a) / b;
    q += q > 0 ? 1 : q < 0 ? -1 : 0;
    q /= 2;
    if (q > INT32_MAX) return INT32_MAX;
    if (q < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(q);
}

// Floor of the square root of n, digit by digit.
std::uint64_t isqrt(std::uint64_t n, std::uint64_t& remainder) {
    std::uint64_t root = 0;
    std::uint64_t bit = std::uint64_t{1} << 62;
    while (bit > n) bit >>= 2;
    while (bit != 0) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    remainder = n;
    return root;
}

// The angle of (x, y), both >= 0, as a phase (0 to a quarter turn), by CORDIC vectoring:
// entry i is atan(2^-i) in units of 2^-32 of a turn.
std::uint32_t phaseOfVector(std::int64_t x, std::int64_t y) {
    static constexpr std::uint32_t kAtan[31] = {
        536870912, 316933406, 167458907, 85004756, 42667331, 21354465, 10679838, 5340245,
        2670163,   1335087,   667544,    333772,   166886,   83443,    41722,    20861,
        10430,     5215,      2608,      1304,     652,      326,      163,      81,
        41,        20,        10,        5,        3,        1,        1};
    std::int64_t z = 0;
    for (int i = 0; i < 31; ++i) {
        const std::int64_t dx = y >> i;
        const std::int64_t dy = x >> i;
        if (y > 0) {
            x += dx;
            y -= dy;
            z += kAtan[i];
        } else {
            x -= dx;
            y += dy;
            z -= kAtan[i];
        }
    }
    if (z < 0) z = 0;
    if (z > kQuarterTurn) z = kQuarterTurn;
    return static_cast<std::uint32_t>(z);
}

// v scaled to unit length, each component rounded to nearest. The look-at axes use this rather
// than the bisection of Vec3::normalize, which lands a step short of 1.0 for most lengths: a
// camera looking straight along +z then has an exact identity placement. Zero stays zero.
Vec3 unitVector(Vec3 v) {
    std::int64_t c[3] = {v.x.raw, v.y.raw, v.z.raw};
    std::uint64_t m = 0;
    for (const std::int64_t k : c) m |= static_cast<std::uint64_t>(k < 0 ? -k : k);
    if (m == 0) return Vec3{};
    // Bring the largest magnitude to [2^30, 2^31): precise, and the squares sum below 2^64.
    int top = 63;
    while (!(m & (std::uint64_t{1} << top))) --top;
    for (std::int64_t& k : c) k = top <= 30 ? k * (std::int64_t{1} << (30 - top)) : k >> (top - 30);
    std::uint64_t sum = 0;
    for (const std::int64_t k : c) sum += static_cast<std::uint64_t>(k * k);
    std::uint64_t remainder = 0;
    const auto length = static_cast<std::int64_t>(isqrt(sum, remainder));
    Vec3 r;
    r.x = Fixed::fromRaw(divideRounded(Wide{c[0]} * 65536, length));
    r.y = Fixed::fromRaw(divideRounded(Wide{c[1]} * 65536, length));
    r.z = Fixed::fromRaw(divideRounded(Wide{c[2]} * 65536, length));
    return r;
}

Matrix4 rotation(int axis, Fixed angle) {
    const std::uint32_t phase = phaseOf(angle);
    const Fixed s = fromQ30(sinQ30(phase));
    const Fixed c = fromQ30(cosQ30(phase));
    Matrix4 r = Matrix4::identity();
    // The two axes that turn: a toward b.
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    r.at(a, a) = c;
    r.at(a, b) = s;
    r.at(b, a) = -s;
    r.at(b, b) = c;
    return r;
}

}  // namespace

Fixed sin(Fixed angle) { return fromQ30(sinQ30(phaseOf(angle))); }
Fixed cos(Fixed angle) { return fromQ30(cosQ30(phaseOf(angle))); }

Fixed tan(Fixed angle) {
    const std::uint32_t phase = phaseOf(angle);
    // (s x 2^16) / c: both in 2.30, so the quotient is 16.16.
    return Fixed::fromRaw(divideRounded(Wide{sinQ30(phase)} * 65536, cosQ30(phase)));
}

Fixed sqrt(Fixed value) {
    if (value.raw <= 0) return Fixed{};
    // sqrt(raw / 65536) x 65536 = sqrt(raw x 65536).
    std::uint64_t remainder = 0;
    std::uint64_t root = isqrt(static_cast<std::uint64_t>(value.raw) << 16, remainder);
    // n lies in [r^2, (r + 1)^2); it is nearer r + 1 once it passes r^2 + r (+ 1/4).
    if (remainder > root) ++root;
    return Fixed::fromRaw(static_cast<std::int32_t>(root));
}

Fixed abs(Fixed value) {
    if (value.raw == INT32_MIN) return Fixed::fromRaw(INT32_MAX);
    return Fixed::fromRaw(value.raw < 0 ? -value.raw : value.raw);
}

Matrix3 matrix3Identity() { return Matrix3::identity(); }

Matrix3 matrix3Transpose(const Matrix3& m) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.at(i, j) = m.at(j, i);
    return r;
}

Quaternion quatIdentity() { return Quaternion{}; }

Matrix4 quatToMatrix(Quaternion q) {
    const Fixed xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const Fixed xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const Fixed wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4 r = Matrix4::identity();
    r.at(0, 0) = kFixedOne - (yy + zz).mulInt(2);
    r.at(0, 1) = (xy + wz).mulInt(2);
    r.at(0, 2) = (xz - wy).mulInt(2);
    r.at(1, 0) = (xy - wz).mulInt(2);
    r.at(1, 1) = kFixedOne - (xx + zz).mulInt(2);
    r.at(1, 2) = (yz + wx).mulInt(2);
    r.at(2, 0) = (xz + wy).mulInt(2);
    r.at(2, 1) = (yz - wx).mulInt(2);
    r.at(2, 2) = kFixedOne - (xx + yy).mulInt(2);
    return r;
}

Vec3 quatRotateVector(Quaternion q, Vec3 v) {
    const Quaternion conjugate{-q.x, -q.y, -q.z, q.w};
    const Quaternion r = Quaternion::multiply(Quaternion::multiply(q, Quaternion{v.x, v.y, v.z, Fixed{}}), conjugate);
    return {r.x, r.y, r.z};
}

Quaternion quatSlerp(Quaternion a, Quaternion b, Fixed t) {
    if (t.raw < 0) t = Fixed{};
    if (t > kFixedOne) t = kFixedOne;
    const std::int64_t a4[4] = {a.x.raw, a.y.raw, a.z.raw, a.w.raw};
    std::int64_t b4[4] = {b.x.raw, b.y.raw, b.z.raw, b.w.raw};
    // The dot product in 32.32 keeps the angle between nearly equal rotations precise. Each
    // term fits in 64 bits, but four of them from quaternions far from unit length (read from
    // a file as they are) need not: the sum then saturates, and is clamped to 1.0 below anyway.
    std::int64_t dot = 0;
    for (int i = 0; i < 4; ++i) {
        const std::int64_t term = a4[i] * b4[i];
        if (__builtin_add_overflow(dot, term, &dot)) dot = term < 0 ? -INT64_MAX : INT64_MAX;
    }
    if (dot < 0) {
        dot = -dot;
        for (std::int64_t& c : b4) c = -c;
    }
    std::int64_t dotQ30 = dot >> 2;
    if (dotQ30 > kOneQ30) dotQ30 = kOneQ30;

    std::int64_t weightA = 0;
    std::int64_t weightB = 0;
    if (kOneQ30 - dotQ30 < (kOneQ30 >> 14)) {
        weightB = std::int64_t{t.raw} << 14;
        weightA = kOneQ30 - weightB;
    } else {
        std::uint64_t unused = 0;
        const auto sinAngle = static_cast<std::int64_t>(
            isqrt(static_cast<std::uint64_t>(kOneQ30 * kOneQ30 - dotQ30 * dotQ30), unused));
        const std::uint32_t angle = phaseOfVector(dotQ30, sinAngle);
        const auto angleB = static_cast<std::uint32_t>((std::uint64_t{angle} * static_cast<std::uint32_t>(t.raw)) >> 16);
        const std::uint32_t angleA = angle - angleB;
        // The angle is at least about 0.01 rad here, so its sine is far from 0.
        const std::int64_t sinTotal = sinQ30(angle);
        weightA = (sinQ30(angleA) << 30) / sinTotal;
        weightB = (sinQ30(angleB) << 30) / sinTotal;
    }
    // Both weights lie in [0, 1.0] (sin(t angle) <= sin(angle) for angles up to a quarter
    // turn), so each blended component stays inside the 64-bit range.
    auto blend = [&](int i) {
        return Fixed::fromRaw(saturate((a4[i] * weightA + b4[i] * weightB + (kOneQ30 >> 1)) >> 30));
    };
    return Quaternion{blend(0), blend(1), blend(2), blend(3)};
}

Matrix4 matrixIdentity() { return Matrix4::identity(); }
Matrix4 matrixRotationX(Fixed angle) { return rotation(0, angle); }
Matrix4 matrixRotationY(Fixed angle) { return rotation(1, angle); }
Matrix4 matrixRotationZ(Fixed angle) { return rotation(2, angle); }

Matrix4 matrixTranslation(Vec3 offset) {
    Matrix4 r = Matrix4::identity();
    r.at(3, 0) = offset.x;
    r.at(3, 1) = offset.y;
    r.at(3, 2) = offset.z;
    return r;
}

Matrix4 matrixScaling(Vec3 factors) {
    Matrix4 r = Matrix4::identity();
    r.at(0, 0) = factors.x;
    r.at(1, 1) = factors.y;
    r.at(2, 2) = factors.z;
    return r;
}

void matrixRotateX(Matrix4& m, Fixed angle) { m = Matrix4::multiply(matrixRotationX(angle), m); }
void matrixRotateY(Matrix4& m, Fixed angle) { m = Matrix4::multiply(matrixRotationY(angle), m); }
void matrixRotateZ(Matrix4& m, Fixed angle) { m = Matrix4::multiply(matrixRotationZ(angle), m); }
void matrixTranslate(Matrix4& m, Vec3 offset) { m = Matrix4::multiply(matrixTranslation(offset), m); }
void matrixScale(Matrix4& m, Vec3 factors) { m = Matrix4::multiply(matrixScaling(factors), m); }
void matrixScale(Matrix4& m, Fixed factor) { matrixScale(m, Vec3{factor, factor, factor}); }

Matrix4 lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    const Vec3 forward = unitVector(target - eye);
    const Vec3 upAxis = unitVector(up - forward.scale(up.dot(forward)));
    const Vec3 right = forward.cross(upAxis);   // upAxis x forward in the usual notation
    Matrix4 r = Matrix4::identity();
    const Vec3 rows[4] = {right, upAxis, forward, eye};
    for (int i = 0; i < 4; ++i) {
        r.at(i, 0) = rows[i].x;
        r.at(i, 1) = rows[i].y;
        r.at(i, 2) = rows[i].z;
    }
    return r;
}

Matrix4 perspective(Fixed height, Fixed width, Fixed fov, Fixed nearZ, Fixed farZ) {
    // Half the angle as a phase: exact, where halving the Fixed first would drop a bit.
    const std::uint32_t halfPhase = phaseOf(fov) >> 1;
    const std::int64_t s = sinQ30(halfPhase);
    const std::int64_t c = cosQ30(halfPhase);
    Matrix4 r;
    r.at(1, 1) = Fixed::fromRaw(divideRounded(c << 16, s));
    // cot x height / width in one rounding.
    r.at(0, 0) = Fixed::fromRaw(divideRounded(Wide{c} * height.raw * 65536, Wide{s} * width.raw));
    // z' = z far / (far - near) - near far / (far - near), w' = z: z'/w' is 0 at near, 1 at far.
    const Wide depth = Wide{farZ.raw} - nearZ.raw;
    r.at(2, 2) = Fixed::fromRaw(divideRounded(Wide{farZ.raw} * 65536, depth));
    r.at(2, 3) = kFixedOne;
    r.at(3, 2) = Fixed::fromRaw(divideRounded(-(Wide{nearZ.raw} * farZ.raw), depth));
    return r;
}

Matrix4 orthographic(Fixed left, Fixed right, Fixed top, Fixed bottom, Fixed nearZ, Fixed farZ) {
    const Wide width = Wide{right.raw} - left.raw;
    const Wide height = Wide{top.raw} - bottom.raw;
    const Wide depth = Wide{farZ.raw} + nearZ.raw;
    Matrix4 r = Matrix4::identity();
    r.at(0, 0) = Fixed::fromRaw(divideRounded(Wide{2} << 32, width));
    r.at(1, 1) = Fixed::fromRaw(divideRounded(Wide{2} << 32, height));
    r.at(2, 2) = Fixed::fromRaw(divideRounded(Wide{1} << 32, depth));
    r.at(3, 0) = Fixed::fromRaw(divideRounded(-(Wide{right.raw} + left.raw) * 65536, width));
    r.at(3, 1) = Fixed::fromRaw(divideRounded(-(Wide{top.raw} + bottom.raw) * 65536, height));
    r.at(3, 2) = Fixed::fromRaw(divideRounded(Wide{nearZ.raw} * 65536, depth));
    return r;
}

Matrix4 invertRigid(const Matrix4& m) {
    Matrix4 r = Matrix4::identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.at(i, j) = m.at(j, i);
    const Vec3 t{m.at(3, 0), m.at(3, 1), m.at(3, 2)};
    for (int j = 0; j < 3; ++j) {
        const Vec3 axis{m.at(j, 0), m.at(j, 1), m.at(j, 2)};
        r.at(3, j) = -t.dot(axis);
    }
    return r;
}

Vec3 transformPoint(const Matrix4& m, Vec3 p) {
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

Vec3 transformDirection(const Matrix4& m, Vec3 d) {
    return {d.x * m.m[0] + d.y * m.m[4] + d.z * m.m[8],
            d.x * m.m[1] + d.y * m.m[5] + d.z * m.m[9],
            d.x * m.m[2] + d.y * m.m[6] + d.z * m.m[10]};
}

Vec4 transformVec4(const Matrix4& m, Vec4 v) {
    Vec4 r;
    Fixed* out[4] = {&r.x, &r.y, &r.z, &r.w};
    for (int j = 0; j < 4; ++j)
        *out[j] = v.x * m.m[j] + v.y * m.m[4 + j] + v.z * m.m[8 + j] + v.w * m.m[12 + j];
    return r;
}

}  // namespace FixedMath

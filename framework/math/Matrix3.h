#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Vec3.h"

// A 3 x 3 matrix of Fixed in row-major order: element (row i, column j) is m[3i + j]. Same
// row-vector convention as Matrix4. All zero unless set.
struct Matrix3 {
    Fixed m[9];

    static constexpr Matrix3 identity() {
        Matrix3 r;
        r.m[0] = r.m[4] = r.m[8] = kFixedOne;
        return r;
    }

    // The upper-left 3 x 3 of m.
    static constexpr Matrix3 fromMatrix4(const Matrix4& m) {
        Matrix3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[3 * i + j] = m.m[4 * i + j];
        return r;
    }

    constexpr Fixed at(int row, int col) const { return m[3 * row + col]; }
    constexpr Fixed& at(int row, int col) { return m[3 * row + col]; }
    constexpr Vec3 row(int i) const { return {m[3 * i], m[3 * i + 1], m[3 * i + 2]}; }

    // A x B (A applied first); products by Fixed::mul, sums wrapping. Computed into a
    // temporary, so the result may be stored into either operand.
    static constexpr Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
        Matrix3 r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                std::uint32_t sum = 0;
                for (int k = 0; k < 3; ++k)
                    sum += static_cast<std::uint32_t>((a.m[3 * i + k] * b.m[3 * k + j]).raw);
                r.m[3 * i + j].raw = static_cast<std::int32_t>(sum);
            }
        }
        return r;
    }
    static constexpr void multiply(Matrix3& out, const Matrix3& a, const Matrix3& b) { out = multiply(a, b); }

    constexpr bool operator==(const Matrix3&) const = default;
};

#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

// A 4 x 4 matrix of Fixed in row-major order: element (row i, column j) is m[4i + j].
// Row-vector convention: a point (x, y, z, 1) is a row multiplied on the left (p' = p x M).
// Rows 0 to 2 are the images of the x, y and z axes, row 3 the translation, and column 3 of
// an affine matrix is (0, 0, 0, 1.0). So multiply(A, B) applies A first, then B. This layout is
// also what GL loads, unchanged. All zero unless set.
struct Matrix4 {
    Fixed m[16];

    static constexpr Matrix4 identity() {
        Matrix4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = kFixedOne;
        return r;
    }

    constexpr Fixed at(int row, int col) const { return m[4 * row + col]; }
    constexpr Fixed& at(int row, int col) { return m[4 * row + col]; }

    // A x B: element (i, j) is the sum over k of A(i, k) * B(k, j), every product by Fixed::mul
    // and the sum wrapping in 32 bits. Computed into a temporary, so the result may be stored
    // into either operand.
    static constexpr Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
        Matrix4 r;
        // Unrolled with the row of a held in registers: this sits in the skinning and
        // hierarchy loops.
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            const std::int64_t a0 = a.m[4 * i].raw, a1 = a.m[4 * i + 1].raw;
            const std::int64_t a2 = a.m[4 * i + 2].raw, a3 = a.m[4 * i + 3].raw;
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                const std::uint32_t sum = static_cast<std::uint32_t>((a0 * b.m[j].raw) >> 16) +
                                          static_cast<std::uint32_t>((a1 * b.m[4 + j].raw) >> 16) +
                                          static_cast<std::uint32_t>((a2 * b.m[8 + j].raw) >> 16) +
                                          static_cast<std::uint32_t>((a3 * b.m[12 + j].raw) >> 16);
                r.m[4 * i + j].raw = static_cast<std::int32_t>(sum);
            }
        }
        return r;
    }
    static constexpr void multiply(Matrix4& out, const Matrix4& a, const Matrix4& b) { out = multiply(a, b); }

    constexpr bool operator==(const Matrix4&) const = default;
};

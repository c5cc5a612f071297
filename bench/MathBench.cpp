// The hot fixed-point operations: products and quotients, normalisation, matrix products and
// point transforms (skinning, particles, culling), and the trigonometry of the emitters.
// Run: build/default/bench/bench_MathBench. Each result is the time of one call.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "framework/math/Fixed.h"
#include "framework/math/Matrix4.h"
#include "framework/math/Vec3.h"
#include "framework/math/FixedMath.h"

namespace {

// A spread of operands so that no result is known in advance; 256 of them keeps them in cache.
constexpr int kOperands = 256;

// Hashes the index into a repeatable operand, so every run measures the same values. For i = 0, x
// is 12345, the shift and xor make it 12344, and taking off 2097152 leaves -2084808, about -31.81.
// The product is unsigned, so it wraps instead of overflowing; 32.0 itself is never reached.
std::int32_t operand(int i) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + 12345u;
    x ^= x >> 13;
    return static_cast<std::int32_t>(x % (64u << 16)) - (32 << 16);   // -32.0 .. 32.0
}

struct Operands {
    Fixed values[kOperands];
    Vec3 vectors[kOperands];
    Operands() {
        for (int i = 0; i < kOperands; ++i) {
            values[i] = Fixed::fromRaw(operand(i) | 1);   // never 0, for the quotients
            // Each vector takes three operands of its own: vector 1 uses 3, 4 and 5.
            vectors[i] = Vec3{Fixed::fromRaw(operand(3 * i)), Fixed::fromRaw(operand(3 * i + 1)),
                              Fixed::fromRaw(operand(3 * i + 2))};
        }
    }
};

// Built on the first call. The benchmarks call it ahead of their loops, so the filling is not
// timed.
const Operands& operands() {
    static const Operands o;
    return o;
}

// Two rotations and a translation, so that both parts of the matrix hold real values. The raw
// angles are about 0.61 and -0.35.
Matrix4 sampleMatrix() {
    Matrix4 m = FixedMath::matrixRotationY(Fixed::fromRaw(40000));
    FixedMath::matrixRotateX(m, Fixed::fromRaw(-23000));
    FixedMath::matrixTranslate(m, Vec3{Fixed::fromInt(3), Fixed::fromInt(-1), Fixed::fromInt(12)});
    return m;
}

void BM_FixedMul(benchmark::State& state) {
    const Operands& o = operands();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(o.values[i] * o.values[(i + 1) & (kOperands - 1)]);
        // The mask wraps 255 + 1 back to 0, which works only while kOperands is a power of two.
        // This step is part of the measured time, here and in the loops below.
        i = (i + 1) & (kOperands - 1);
    }
}
BENCHMARK(BM_FixedMul);

void BM_FixedDiv(benchmark::State& state) {
    const Operands& o = operands();
    int i = 0;
    for (auto _ : state) {
        // The divisor lies seven places on, wrapping too: i = 250 divides by value 1.
        benchmark::DoNotOptimize(o.values[i] / o.values[(i + 7) & (kOperands - 1)]);
        i = (i + 1) & (kOperands - 1);
    }
}
BENCHMARK(BM_FixedDiv);

void BM_Vec3Normalize(benchmark::State& state) {
    const Operands& o = operands();
    int i = 0;
    for (auto _ : state) {
        // normalize works in place, so it gets a copy and the shared operands stay as they were.
        Vec3 v = o.vectors[i];
        v.normalize();
        benchmark::DoNotOptimize(v);
        i = (i + 1) & (kOperands - 1);
    }
}
BENCHMARK(BM_Vec3Normalize);

void BM_Matrix4Multiply(benchmark::State& state) {
    const Matrix4 a = sampleMatrix();
    Matrix4 b = FixedMath::matrixRotationZ(Fixed::fromRaw(12345));
    for (auto _ : state) {
        // Makes the compiler assume that b has changed, so it cannot compute the product once and
        // move it out of the loop. This is why b is not const.
        benchmark::DoNotOptimize(b);
        Matrix4 r = Matrix4::multiply(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Matrix4Multiply);

void BM_TransformPoint(benchmark::State& state) {
    const Operands& o = operands();
    const Matrix4 m = sampleMatrix();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FixedMath::transformPoint(m, o.vectors[i]));
        i = (i + 1) & (kOperands - 1);
    }
}
BENCHMARK(BM_TransformPoint);

void BM_Sin(benchmark::State& state) {
    const Operands& o = operands();
    int i = 0;
    for (auto _ : state) {
        // The arguments spread over -32.0 to 32.0, so both signs and large values are covered.
        benchmark::DoNotOptimize(FixedMath::sin(o.values[i]));
        i = (i + 1) & (kOperands - 1);
    }
}
BENCHMARK(BM_Sin);

void BM_Cos(benchmark::State& state) {
    const Operands& o = operands();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FixedMath::cos(o.values[i]));
        i = (i + 1) & (kOperands - 1);
    }
}
BENCHMARK(BM_Cos);

}  // namespace

BENCHMARK_MAIN();

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The values of one ".nxp" particle definition as the file holds them (floats as written,
// before any load scale), for the tests and the sample data. The defaults are a valid file:
// version 1.0, a point shape with the definition defaults, one texture "spark.png".
struct NxpData {
    float version = 1.0f;
    std::int32_t shape = 0;
    float axis[3] = {0.0f, 1.0f, 0.0f};
    float radius = 200.0f;
    float angleStep = 1.0f;
    std::int32_t rimOnly = 1;
    std::int32_t randomPlacement = 0;
    float lineVector[3] = {};
    std::int32_t lineBackAndForth = 0;
    std::int32_t linePoints = 1;
    float startScale[3] = {1.0f, 1.0f, 1.0f};
    float endScale[3] = {1.0f, 1.0f, 1.0f};
    float velocity[3] = {0.0f, 5.0f, 0.0f};
    float velocityJitter[3] = {};
    float spinRate = 0.0f;
    float spinJitter = 0.0f;
    float swirlY = 0.0f;   // the file's order: Y, Z, X
    float swirlZ = 0.0f;
    float swirlX = 0.0f;
    float lifeStart = 1.0f;
    float lifeEnd = 0.0f;
    std::uint32_t lifeSteps = 200;
    std::uint32_t unusedWord = 0;
    float colourStart[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float colourEnd[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float acceleration[3] = {};
    float attraction[3] = {};
    std::uint32_t emissionSteps = 1000;
    std::uint32_t period = 3;
    std::int32_t perEmission = 1;
    std::int32_t loop = 0;
    std::int32_t images2D = 0;
    std::uint32_t blendMode = 4;
    std::int32_t unusedShort = 0;
    // The count the file states; unset writes the number of names.
    std::optional<std::int32_t> textureCount;
    // Each written as a length byte (terminator included) and the text with its terminator.
    std::vector<std::string> textureNames = {"spark.png"};
};

// The bytes of the file.
std::string nxpBytes(const NxpData& data);

// Byte offset of the texture names in every ".nxp" file (each field before them is 4 bytes).
inline constexpr std::size_t kNxpNamesOffset = 228;

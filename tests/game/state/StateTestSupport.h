#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/state/GameState.h"
#include "game/state/SaveFile.h"
#include "platform/EngineCore.h"
#include "testing/EngineTest.h"
#include "testing/GameConstantsWriter.h"

// The engine fixture on the virtual clock: the constants go into its data folder, the save
// file into its save folder beside it. The save file's values are handled as a vector of 138
// numbers.
class StateTest : public EngineTest {
protected:
    static constexpr const char* kSaveFile = "save/MyGames/KTRB700311_Rallux/KTRB700311_RLX_save.dat";
    static constexpr const char* kTemporaryFile = "save/MyGames/KTRB700311_Rallux/KTRB700311_RLX_save.tmp";

    void SetUp() override {
        EngineTest::SetUp();
        EngineCore::setClockMode(EngineCore::ClockMode::Virtual, 0);
    }

    // Writes "game_consts.txt" with these entries in one group.
    void writeConstants(const GameConstantsWriter& w) { ASSERT_TRUE(m_data.write("game_consts.txt", w.text())); }

    // The 138 values a fresh device's file holds, written out from the file's layout.
    static std::vector<std::int32_t> defaultValues() {
        std::vector<std::int32_t> v = {1, 1, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 10, 8, 0, 0, 0, 0};
        for (int table = 0; table < 2; ++table)
            for (int j = 0; j < 10; ++j) v.insert(v.end(), {j % 6, 14, 15, 0, 7, 7});
        return v;
    }

    static std::string bytesOf(const std::vector<std::int32_t>& values) {
        std::string bytes;
        for (const std::int32_t value : values) {
            const auto u = static_cast<std::uint32_t>(value);
            for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((u >> shift) & 0xFF);
        }
        return bytes;
    }
    // The values of whole 4-byte groups of bytes.
    static std::vector<std::int32_t> valuesOf(const std::string& bytes) {
        std::vector<std::int32_t> values;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            std::uint32_t u = 0;
            for (int b = 0; b < 4; ++b) u |= std::uint32_t{static_cast<unsigned char>(bytes[i + b])} << (8 * b);
            values.push_back(static_cast<std::int32_t>(u));
        }
        return values;
    }

    bool writeSave(const std::string& bytes) const { return root().write(kSaveFile, bytes); }
    std::string saveBytes() const { return root().read(kSaveFile); }
    bool exists(const char* relative) const { return std::filesystem::exists(root().file(relative)); }
    const TempFolder& root() const { return m_data.root(); }
};

#pragma once

#include <cstdint>

class GameState;

// The save file: 138 signed 32-bit little-endian values and nothing else, value n (from 0) at
// byte 4 x n. In order: the six unlocks (1 or 0), the serve, receive and rally training
// levels, difficulty, deuce (1 or 0), points option, effect volume in tenths, music volume,
// the reserved value, the three rally records, then the easy and the hard ranking tables, ten
// entries of six values each: character, time / 256, time % 256 (both toward zero), year,
// month, day. Ranks are not stored; an entry's place gives it.
namespace SaveFile {

inline constexpr std::int32_t kValueCount = 138;
inline constexpr std::int32_t kSizeBytes = kValueCount * 4;
inline constexpr std::int32_t kSettingValues = 18;      // before the ranking tables
inline constexpr std::int32_t kEntryValues = 6;

inline constexpr const char* kFolder = "//\\Flash Disk\\MyGames";
inline constexpr const char* kGameFolder = "//\\Flash Disk\\MyGames\\KTRB700311_Rallux";
inline constexpr const char* kPath = "//\\Flash Disk\\MyGames\\KTRB700311_Rallux\\KTRB700311_RLX_save.dat";
// Written first and moved over kPath only when complete, so a cut-off save never replaces a
// good one.
inline constexpr const char* kTemporaryPath = "//\\Flash Disk\\MyGames\\KTRB700311_Rallux\\KTRB700311_RLX_save.tmp";

// Both ranking tables of state to the defaults of a fresh save: entry j has rank j + 1,
// character j mod 6, time 3599 s (59:59, beaten by any finished tournament), year 0, 7 July.
void setDefaultRankings(GameState& state);

// Value index of the file as state would write it; 0 for an index outside 0..137.
std::int32_t valueOf(const GameState& state, std::int32_t index);

// Takes the values of a file one by one, in file order, into a state. Each value is stored as
// soon as it is taken, except a ranking time, which is stored once both its parts are in. A
// value whose conversion does not fit 32 bits is not stored and sets the state's
// saveValueOverflowed. Values after the 138th are ignored.
class Reader {
public:
    explicit Reader(GameState& state) : m_state(state) {}
    void take(std::int32_t value);
    std::int32_t taken() const { return m_next; }

private:
    GameState& m_state;
    std::int32_t m_next = 0;
    std::int32_t m_timeHigh = 0;   // the first part of the time being read
};

}  // namespace SaveFile

/*
 * Turns the game's unlocks, settings, rally bests and rankings into a flat run of 32-bit integers
 * and back. A value's position in the run is its only label, so SaveFile::valueOf, which save asks
 * index by index, and Reader::take, which load feeds in file order, must map every index to the
 * same field. Loading stores numbers without range checks and validate judges the settings
 * afterwards. The two sides share saveValueOverflowed: take sets it, validate fails on it and
 * setDefaults clears it.
 */
#include "game/state/SaveFile.h"

#include <cstdint>
#include <initializer_list>

#include "game/state/GameState.h"
#include "platform/FileStream.h"

namespace {

constexpr std::int32_t kDefaultRankingSeconds = 3599;   // 59:59, beaten by any finished tournament
constexpr std::int32_t kDefaultRankingMonth = 7;
constexpr std::int32_t kDefaultRankingDay = 7;
constexpr std::int32_t kDefaultMusicVolume = 8;
constexpr std::int32_t kDefaultRallyLevel = 2;

// The effect volume is kept in tenths so that the file holds small whole numbers; rounded to
// the nearest, so a volume reached in steps of 0x1999 (a tenth truncated) comes back as it was.
std::int32_t tenthsOf(Fixed volume) {
    // Three steps of 0x1999 make 19659, and 196590 >> 16 would give 2; adding half (0x8000) first
    // gives 3. The product is 64 bits wide because ten times a large raw value does not fit 32.
    return static_cast<std::int32_t>((std::int64_t{volume.raw} * 10 + 0x8000) >> 16);
}

// Callers compute in 64 bits and ask before narrowing, so the test sees the true result.
bool fits32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The entry and the field of a ranking value (index from kSettingValues on).
struct RankingSlot {
    std::int32_t table;
    std::int32_t entry;
    std::int32_t field;   // 0 character, 1 time high, 2 time low, 3 year, 4 month, 5 day
};

// Values run field by field, then entry by entry, then table by table. With n = perTable +
// kEntryValues + 3 the result is table 1, entry 1, field 3, the year. The index must be at least
// kSettingValues; callers handle the lower ones first.
RankingSlot rankingSlotOf(std::int32_t index) {
    const std::int32_t n = index - SaveFile::kSettingValues;
    const std::int32_t perTable = kRankingEntries * SaveFile::kEntryValues;
    return {n / perTable, n % perTable / SaveFile::kEntryValues, n % SaveFile::kEntryValues};
}

}  // namespace

namespace SaveFile {

// An index outside the run gives 0 instead of reaching past the arrays.
std::int32_t valueOf(const GameState& state, std::int32_t index) {
    if (index < 0 || index >= kValueCount) return 0;
    if (index < kCharacterCount) return state.unlocked[index] ? 1 : 0;
    // These numbers are the file's layout: changing one here or in take alone makes files load
    // into the wrong fields.
    switch (index) {
    case 6: return state.serveTrainingLevel;
    case 7: return state.receiveTrainingLevel;
    case 8: return state.rallyTrainingLevel;
    case 9: return state.difficulty;
    case 10: return state.deuce ? 1 : 0;
    case 11: return state.pointsOption;
    case 12: return tenthsOf(state.effectVolume);
    case 13: return state.musicVolume;
    case 14: return state.reservedValue;
    case 15:
    case 16:
    case 17: return state.rallyBests[index - 15];
    default: break;
    }
    const RankingSlot slot = rankingSlotOf(index);
    const RankingEntry& e = state.ranking[slot.table][slot.entry];
    // 3599 seconds split into high 14 and low 15; -300 splits into -1 and -44, which take joins
    // back to -300.
    const std::int32_t high = e.timeSeconds / 256;   // toward zero, so low keeps the sign
    switch (slot.field) {
    case 0: return e.character;
    case 1: return high;
    case 2: return static_cast<std::int32_t>(std::int64_t{e.timeSeconds} - std::int64_t{high} * 256);
    case 3: return e.year;
    case 4: return e.month;
    default: return e.day;
    }
}

// Each call consumes one position, so values must arrive in file order without gaps; calls past
// the end change nothing.
void Reader::take(std::int32_t value) {
    if (m_next >= kValueCount) return;
    const std::int32_t index = m_next++;
    GameState& s = m_state;
    if (index < kCharacterCount) {
        s.unlocked[index] = value > 0;
        return;
    }
    switch (index) {
    case 6: s.serveTrainingLevel = value; return;
    case 7: s.receiveTrainingLevel = value; return;
    case 8: s.rallyTrainingLevel = value; return;
    case 9: s.difficulty = value; return;
    case 10: s.deuce = value > 0; return;
    case 11: s.pointsOption = value; return;
    case 12: {
        // Garbage tenths would overflow 32 bits on the way to 16.16.
        const std::int64_t raw = std::int64_t{value} * 65536 / 10;
        // 8 tenths become raw 52428. A result that does not fit leaves the volume as it was and
        // raises the flag.
        if (fits32(raw))
            s.effectVolume = Fixed::fromRaw(static_cast<std::int32_t>(raw));
        else
            s.saveValueOverflowed = true;
        return;
    }
    case 13: s.musicVolume = value; return;
    case 14: s.reservedValue = value; return;
    case 15:
    case 16:
    case 17: s.rallyBests[index - 15] = value; return;
    default: break;
    }
    const RankingSlot slot = rankingSlotOf(index);
    RankingEntry& e = s.ranking[slot.table][slot.entry];
    switch (slot.field) {
    case 0:
        // The rank is not in the file; it follows from the entry's place in its table.
        e.rank = slot.entry + 1;
        e.character = value;
        return;
    // Kept in the reader until the next value, the low part, completes the time.
    case 1: m_timeHigh = value; return;
    case 2: {
        const std::int64_t seconds = std::int64_t{m_timeHigh} * 256 + value;
        if (fits32(seconds))
            e.timeSeconds = static_cast<std::int32_t>(seconds);
        else
            s.saveValueOverflowed = true;
        return;
    }
    case 3: e.year = value; return;
    case 4: e.month = value; return;
    default: e.day = value; return;
    }
}

// Ranks count from 1, characters repeat in order through the entries, and every entry gets the
// same time.
void setDefaultRankings(GameState& state) {
    for (RankingEntry(&table)[kRankingEntries] : state.ranking) {
        for (std::int32_t j = 0; j < kRankingEntries; ++j)
            table[j] = {j + 1, j % kCharacterCount, kDefaultRankingSeconds, 0, kDefaultRankingMonth, kDefaultRankingDay};
    }
}

}  // namespace SaveFile

void GameState::setDefaults() {
    for (std::int32_t c = 0; c < kCharacterCount; ++c) unlocked[c] = c < 2;
    serveTrainingLevel = 0;
    receiveTrainingLevel = 0;
    rallyTrainingLevel = kDefaultRallyLevel;
    difficulty = 0;
    deuce = true;
    pointsOption = 0;
    effectVolume = kFixedOne;
    musicVolume = kDefaultMusicVolume;
    reservedValue = 0;
    for (std::int32_t& best : rallyBests) best = 0;
    SaveFile::setDefaultRankings(*this);
    // Loading only ever raises this flag, so without the reset one overflow would keep validate
    // failing.
    saveValueOverflowed = false;
}

// True only when every value could be read. After a short file, the fields already taken keep
// their loaded values and the rest stay as they were before the call.
bool GameState::load() {
    FileStream* in = FileStream::open(SaveFile::kPath, "rb", kSourceNative);
    if (in == nullptr) return false;
    SaveFile::Reader reader(*this);
    bool complete = true;
    for (std::int32_t i = 0; i < SaveFile::kValueCount && complete; ++i) {
        std::int32_t value = 0;
        complete = in->readI32Into(value);
        if (complete) reader.take(value);
    }
    FileStream::close(in);
    return complete;
}

bool GameState::validate() const {
    // 2.01 and -0.01 as 16.16, truncated toward zero: tenths 0 to 20 pass.
    constexpr Fixed kMaxEffectVolume = Fixed::fromRaw(131727);
    constexpr Fixed kMinEffectVolume = Fixed::fromRaw(-655);
    // A level below 0 would reach the trainings' cursors and layer positions as an index.
    for (const std::int32_t level : {serveTrainingLevel, receiveTrainingLevel, rallyTrainingLevel})
        if (level < 0 || level >= kTrainingLevels) return false;
    if (difficulty != 0 && difficulty != 1) return false;
    if (pointsOption < 0 || pointsOption > 2) return false;
    if (effectVolume > kMaxEffectVolume || effectVolume < kMinEffectVolume) return false;
    // As unsigned, -1 becomes 4294967295, so one comparison rejects both negative and too large
    // volumes.
    if (static_cast<std::uint32_t>(musicVolume) > static_cast<std::uint32_t>(kMusicVolumeMax)) return false;
    return !saveValueOverflowed;
}

// Writes to the temporary path and replaces the real file only after a complete write, so a failed
// write leaves the previous save in place.
bool GameState::save() {
    // An existing folder is no error; a missing one shows when the file does not open.
    FileStream::createFolder(SaveFile::kFolder);
    FileStream::createFolder(SaveFile::kGameFolder);
    FileStream* out = FileStream::open(SaveFile::kTemporaryPath, "wb", kSourceNative);
    if (out == nullptr) return false;
    bool ok = true;
    for (std::int32_t i = 0; i < SaveFile::kValueCount && ok; ++i) ok = out->writeI32(SaveFile::valueOf(*this, i));
    // The close stands first so that it also runs after a failed write; its own failure counts
    // too.
    ok = FileStream::closeChecked(out) && ok;
    ok = ok && FileStream::replace(SaveFile::kTemporaryPath, SaveFile::kPath);
    if (!ok) FileStream::remove(SaveFile::kTemporaryPath);
    return ok;
}

#pragma once

#include <cstdint>

#include "game/app/Screen.h"
#include "platform/DateStamp.h"

struct RankingEntry;

// The sprite frames one table row shows for its entry. digits[k] is the frame of layer
// "c_<k>" (two digits): 0, 1 the rank's units and tens; 2, 3 the minutes' tens and units; 4, 5
// the seconds'; 6, 7 the day's; 8, 9 the month's; 10, 11 the year's. Minutes are not held
// below 100, so a time of 100 minutes or more gives a minutes-tens frame of 10 or more, which
// has no picture. Any value from a save gives some frame, never an index: a frame without a
// sprite simply draws nothing.
struct RankingRowFrames {
    static constexpr std::int32_t kDigits = 12;
    std::int32_t digits[kDigits] = {};
    std::int32_t name = 0;   // the character's name picture
};
RankingRowFrames rankingRowFrames(const RankingEntry& entry);

// The tournament's ranking sub-screen: the ten best times of the current difficulty, five
// rows at a time, with the entry just made highlighted. Up and down scroll the window over
// rows 0..9; button 1 asks for the main menu.
class RankingScreen final : public Screen {
public:
    static constexpr std::int32_t kVisibleRows = 5;
    static constexpr std::int32_t kLastFirstRow = 5;   // the window ends at the table's last row
    static constexpr std::int32_t kNoHighlight = 10;
    static constexpr const char* kMusic = "0.mp3";

    // Top row 0, no highlight, today's date, the scene from its INTRO, "0.mp3" at the stored
    // music volume.
    void enter(GameState* state) override;
    void leave() override {}
    // The scene, then the title frame from the difficulty.
    void tick() override;
    void render() override;
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode) override {}

    // Enters the tournament's total time into the current difficulty's table: before the
    // first entry whose time is the same or longer, the entries below moving down one (their
    // ranks stay) and the last one dropped. The entry takes the player's character and today's
    // date, is highlighted, and opens two characters (2 and 3 on easy, 4 and 5 on hard). A time
    // longer than every entry's changes nothing. Nothing before enter.
    void insertRecord();
    // Writes the save file. Returns false when it cannot be written (or before enter); the
    // tables stay as they are in memory.
    bool saveRecords();
    // The tournament's way in, right after enter: when a finished tournament's record is
    // pending, insertRecord, saveRecords and the flag cleared. Returns whether a record was
    // pending; nothing before enter.
    bool takePendingRecord();

    std::int32_t firstRow() const { return m_firstRow; }
    std::int32_t highlight() const { return m_highlight; }
    const DateStamp& date() const { return m_date; }

private:
    bool is(ControlCode code, std::int32_t slot) const;
    // Table 1 on hard; any other difficulty reads the easy table.
    std::int32_t table() const;

    GameState* m_state = nullptr;   // not owned; valid from enter to leave
    DateStamp m_date;
    std::int32_t m_firstRow = 0;                // 0..kLastFirstRow
    std::int32_t m_highlight = kNoHighlight;    // 0..9, or kNoHighlight
};

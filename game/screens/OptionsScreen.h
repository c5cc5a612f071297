#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "game/app/Screen.h"

// The five settings (difficulty, deuce, match length, effect and music volume), the key-help
// page and the two resets behind a yes/no question. Everything is changed on a working copy,
// stored in the game state and saved only when the player confirms (entry 8); the two volumes
// are heard at once while they change and stay heard until the stored ones are applied again.
//
// Screen 8 of the game, and also the pause menu's page in a reduced form (setEmbedded): there
// only the volumes, the key page and the confirm entry can be chosen, and confirm and back
// only ask the pause menu to close the page (a screen request would end the play under it).
class OptionsScreen final : public Screen {
public:
    // Entries by cursor.
    enum Entry : std::int32_t {
        kDifficulty = 0,
        kDeuce,
        kPoints,
        kEffectVolume,
        kMusicVolume,
        kKeyHelp,
        kResetRanking,
        kResetSettings,
        kConfirm,
        kEntryCount,
    };
    static constexpr Fixed kEffectStep = Fixed::fromRaw(0x1999);   // just under 0.1
    static constexpr Fixed kEffectMax = Fixed::fromInt(2);
    static constexpr std::int32_t kMusicMax = 15;
    static constexpr const char* kMenuMusic = "0.mp3";
    static constexpr const char* kRankingFile = "rank.dat";

    // Plain page, cursor on entry 0, the working copy from the game state, the page from
    // "INTRO" with the question closed.
    void enter(GameState* state) override;
    // Stops effects, voices and music.
    void leave() override;
    void tick() override;
    void render() override;
    void controlDown(ControlCode code) override;
    void controlUp(ControlCode) override {}

    // With flag set (every opening of the pause menu's page): the working copy again, the
    // greyed entries, the cursor on the effect volume.
    void setEmbedded(bool flag);
    // Close requested cleared, then one tick.
    void clearCloseRequest();
    // Whether the pause menu may take the page away: close requested, or not embedded.
    bool isClosed() const { return m_closeRequested || !m_embedded; }
    // Resumes music that is open; else starts "0.mp3" at the stored music volume, remembering
    // that this page started it.
    void startMenuMusic();
    // Nothing when no music is open; stops the music this page started, pauses any other.
    void stopMenuMusic();
    // The working copy to the reset values (deuce off, unlike a fresh save), which are heard at
    // once: effects 1.0, music 8.
    void resetSettings();
    // The value layers from the working copy.
    void showValues();

    std::int32_t cursor() const { return m_cursor; }
    bool isDialogOpen() const { return m_dialogOpen; }
    bool dialogChoosesYes() const { return m_dialogChoice == kYes; }
    bool isKeyPageOpen() const { return m_keyPageOpen; }
    bool isEmbedded() const { return m_embedded; }
    bool startedMusic() const { return m_musicStarted; }
    std::int32_t difficulty() const { return m_difficulty; }
    bool deuce() const { return m_deuce; }
    std::int32_t pointsOption() const { return m_pointsOption; }
    Fixed effectVolume() const { return m_effectVolume; }
    std::int32_t musicVolume() const { return m_musicVolume; }

private:
    static constexpr std::int32_t kYes = 0;
    static constexpr std::int32_t kNo = 1;

    void answerDialog(ControlCode code);
    void changeValue(bool right);
    void moveCursor(bool up);
    void pressEntry();
    void resetRanking();
    void playEntry(std::int32_t entry, bool off, bool force);
    void takeWorkingCopy();
    void store();
    bool is(ControlCode code, std::int32_t slot) const;

    GameState* m_state = nullptr;   // not owned; valid from enter to leave
    std::int32_t m_difficulty = 0;
    bool m_deuce = false;
    std::int32_t m_pointsOption = 0;
    Fixed m_effectVolume;
    std::int32_t m_musicVolume = 0;
    bool m_dialogOpen = false;
    bool m_keyPageOpen = false;
    bool m_embedded = false;
    bool m_closeRequested = false;
    std::int32_t m_cursor = 0;
    std::int32_t m_dialogChoice = kNo;
    bool m_musicStarted = false;   // survives enter: only construction clears it
};

// Writes the ranking file "rank.dat" (source 0): ten records of six bytes, record i being
// character i mod 6, time 3599 s as high byte 14 and low byte 15, then 4, 11, 17 (year, month,
// day). Nothing reads it back. Returns false when the file cannot be made or a byte is refused.
bool writeDefaultRanking();

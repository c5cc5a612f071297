/*
 * Edits a working copy of five settings and puts it into the game state only when the confirm
 * entry is pressed. Volumes are the exception in that they are also sent to the sound system while
 * being tried. Keys go first to an open question, then to the key page, and only then to the
 * entries; tick afterwards copies the working values into the page's layers. The page runs either
 * as a screen of its own, started by enter, or embedded through setEmbedded, where it raises
 * m_closeRequested instead of asking for another screen.
 */
#include "game/screens/OptionsScreen.h"

#include <cstdio>

#include "game/screens/MenuLayers.h"
#include "game/state/GameState.h"
#include "game/state/SaveFile.h"
#include "platform/Device3D.h"
#include "platform/FileStream.h"

namespace {

constexpr Fixed kResetEffectVolume = kFixedOne;
constexpr std::int32_t kResetMusicVolume = 8;
constexpr std::int32_t kMusicScale = 0x1111;   // 15 gives the decoder's full 0xFFFF

// Value arrows: from x 220 to 284 over each slider's range.
constexpr std::int32_t kArrowLeftX = 220;
constexpr std::int32_t kArrowTravel = 64;

// Tens and units of the points of each points option (7, 11, 15).
constexpr std::int32_t kPointDigits[3][2] = {{0, 7}, {1, 1}, {1, 5}};

// The ranking file's records.
constexpr std::int32_t kRankingRecords = 10;
constexpr std::int32_t kRankingRecordBytes[5] = {14, 15, 4, 11, 17};   // time high, low, year, month, day

// The entries the pause menu's page offers.
bool isEmbeddedEntry(std::int32_t entry) {
    // moveCursor skips the entries that fail this test. At least one has to pass, or its loop
    // would not end.
    return entry == OptionsScreen::kEffectVolume || entry == OptionsScreen::kMusicVolume ||
           entry == OptionsScreen::kKeyHelp || entry == OptionsScreen::kConfirm;
}

}  // namespace

void OptionsScreen::enter(GameState* state) {
    m_state = state;
    m_dialogOpen = false;
    m_keyPageOpen = false;
    m_embedded = false;
    m_closeRequested = false;
    m_cursor = 0;
    m_dialogChoice = kNo;
    // A fresh copy drops whatever was changed and not confirmed on an earlier visit.
    takeWorkingCopy();
    SpriteScene& page = m_state->assets.optionScene;
    page.restartAll();
    page.play("sel_00", false);
    page.play("close", false);
}

void OptionsScreen::leave() { m_state->sound.stopAll(); }

void OptionsScreen::takeWorkingCopy() {
    m_difficulty = m_state->difficulty;
    m_deuce = m_state->deuce;
    m_pointsOption = m_state->pointsOption;
    m_effectVolume = m_state->effectVolume;
    m_musicVolume = m_state->musicVolume;
}

// Changes the game state in memory only; pressEntry saves it right after.
void OptionsScreen::store() {
    m_state->difficulty = m_difficulty;
    m_state->deuce = m_deuce;
    m_state->pointsOption = m_pointsOption;
    m_state->effectVolume = m_effectVolume;
    m_state->musicVolume = m_musicVolume;
}

void OptionsScreen::tick() {
    m_state->assets.optionScene.updateAll();
    if (m_keyPageOpen) m_state->assets.keyHelperScene.updateAll();
    // Comes after the scenes have advanced, so that the frames and positions set here are the ones
    // drawn.
    showValues();
}

void OptionsScreen::render() {
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    device->clear(0xff808080u, kFixedOne, kClearColour | kClearDepth | kClearStencil);
    if (m_keyPageOpen)
        m_state->assets.keyHelperScene.drawAll();
    else
        m_state->assets.optionScene.drawAll();
    device->requestSwap(nullptr);
}

// Entry 3 plays "sel_03" when it gains the cursor and "sel_03_off" when it loses it. The longer
// name takes 11 of the 16 bytes.
void OptionsScreen::playEntry(std::int32_t entry, bool off, bool force) {
    char name[16];
    std::snprintf(name, sizeof name, off ? "sel_%02d_off" : "sel_%02d", static_cast<int>(entry));
    m_state->assets.optionScene.play(name, force);
}

// Call it after enter, which sets m_state and clears m_embedded. Passing false only ends the mode;
// passing true also reloads the working copy and redraws the page.
void OptionsScreen::setEmbedded(bool flag) {
    m_embedded = flag;
    if (!flag) return;
    takeWorkingCopy();
    SpriteScene& page = m_state->assets.optionScene;
    page.play("INTRO", false);
    page.play("off", false);
    const std::int32_t previous = m_cursor;
    // The old cursor may stand on an entry the embedded page does not offer, so it is moved to one
    // that is. The update between the two plays lets the old entry's off animation take a step
    // before the new one starts.
    m_cursor = kEffectVolume;
    playEntry(previous, true, false);
    page.updateAll();
    playEntry(m_cursor, false, false);
}

// Acknowledges a close raised by the back key or the confirm entry, then ticks at once so the page
// shows the current values.
void OptionsScreen::clearCloseRequest() {
    m_closeRequested = false;
    tick();
}

void OptionsScreen::startMenuMusic() {
    Mp3Player& music = m_state->sound.music();
    if (music.isOpen()) {
        // A track that is already open is only resumed. m_musicStarted is left alone, so it keeps
        // telling whether the open track was started here.
        music.resume();
        return;
    }
    m_state->sound.playMusic(kMenuMusic);
    // Takes the stored volume, not the one being tried in m_musicVolume.
    m_state->sound.setMusicVolume(m_state->musicVolume * kMusicScale);
    m_musicStarted = true;
}

void OptionsScreen::stopMenuMusic() {
    Mp3Player& music = m_state->sound.music();
    if (!music.isOpen()) return;
    // Music started here is stopped for good; a track found already open is paused, so that it can
    // go on from the same place.
    if (m_musicStarted) {
        music.stop();
        m_musicStarted = false;
    } else {
        music.pause();
    }
}

// Resets the working copy, so leaving with back still keeps the stored settings. The two volumes
// are applied at once to be heard; music volume 8 becomes 0x8888. Points option 0 means 7 points.
void OptionsScreen::resetSettings() {
    m_effectVolume = kResetEffectVolume;
    m_musicVolume = kResetMusicVolume;
    m_difficulty = 0;
    m_deuce = false;
    m_pointsOption = 0;
    m_state->sound.setEffectVolume(kResetEffectVolume);
    m_state->sound.setMusicVolume(kResetMusicVolume * kMusicScale);
}

// The rankings the game shows live in the save file, so that is where they are reset; the old
// separate ranking file is still written for whoever looks for it. A failed save is not
// reported, as with every save made from a menu.
void OptionsScreen::resetRanking() {
    // Unlike resetSettings this does not wait for the confirm entry. The defaults must be in the
    // state before the save, and settings still being edited stay out of it because store has not
    // run.
    SaveFile::setDefaultRankings(*m_state);
    m_state->save();
    writeDefaultRanking();
}

void OptionsScreen::showValues() {
    const SpriteScene& page = m_state->assets.optionScene;
    withLayer(page, "option_level_00", [&](SpriteLayer& l) { l.state.frame = m_difficulty; });
    // Frame 0 is the picture for on and frame 1 for off, the reverse of the flag.
    withLayer(page, "option_on_00", [&](SpriteLayer& l) { l.state.frame = m_deuce ? 0 : 1; });
    // A points option from outside the table shows the first one's digits.
    const std::int32_t option = m_pointsOption >= 0 && m_pointsOption < 3 ? m_pointsOption : 0;
    withLayer(page, "option_num_00", [&](SpriteLayer& l) { l.state.frame = kPointDigits[option][0]; });
    withLayer(page, "option_num_01", [&](SpriteLayer& l) { l.state.frame = kPointDigits[option][1]; });
    // 16.16 pixels, widened: 32 x 2.0 and 64 x 15 x 65536 both fit, hostile values need not.
    const std::int64_t left = std::int64_t{kArrowLeftX} << 16;
    // The effect volume runs to 2.0, so 1.0 covers half the travel: 1.0 puts the arrow at x 252
    // and 2.0 at 284.
    const std::int64_t effectX = left + std::int64_t{kArrowTravel / 2} * m_effectVolume.raw;
    // Multiplied before dividing, to keep the fraction: step 8 of 15 gives 34.13 pixels, x 254.13.
    const std::int64_t musicX = left + std::int64_t{kArrowTravel} * m_musicVolume * 65536 / kMusicMax;
    withLayer(page, "option_arrow_06", [&](SpriteLayer& l) { l.state.x = Fixed::fromRaw(static_cast<std::int32_t>(effectX)); });
    withLayer(page, "option_arrow_07", [&](SpriteLayer& l) { l.state.x = Fixed::fromRaw(static_cast<std::int32_t>(musicX)); });
}

bool OptionsScreen::is(ControlCode code, std::int32_t slot) const { return code == m_state->keys[slot]; }

void OptionsScreen::controlDown(ControlCode code) {
    // An open question takes all keys, so m_cursor cannot move under it and still names the entry
    // being asked about.
    if (m_dialogOpen) {
        answerDialog(code);
        return;
    }
    if (m_keyPageOpen) {
        if (is(code, kKeyButton1) || is(code, kKeyButton3)) {
            m_keyPageOpen = false;
            m_state->sound.playEffect("select", kFixedOne, false);
        }
        return;
    }
    if (is(code, kKeyLeft)) changeValue(false);
    if (is(code, kKeyRight)) changeValue(true);
    if (is(code, kKeyUp)) moveCursor(true);
    if (is(code, kKeyDown)) moveCursor(false);
    if (is(code, kKeyButton1)) pressEntry();
    if (is(code, kKeyButton3)) {
        // Back stores nothing; volumes tried stay heard until the stored ones are applied again.
        if (m_embedded)
            m_closeRequested = true;
        else
            m_state->requestScreen(static_cast<std::int32_t>(ScreenId::MainMenu));
    }
}

void OptionsScreen::answerDialog(ControlCode code) {
    SpriteScene& page = m_state->assets.optionScene;
    if (is(code, kKeyLeft) || is(code, kKeyRight)) {
        m_dialogChoice = m_dialogChoice == kYes ? kNo : kYes;
        page.play(m_dialogChoice == kYes ? "sel_yes" : "sel_no", false);
        m_state->sound.playEffect("select", kFixedOne, false);
    }
    // Left and right end here with the question still open; only button 1 answers it.
    if (!is(code, kKeyButton1)) return;
    // Either answer closes the question; only Yes resets.
    if (m_dialogChoice == kYes) {
        if (m_cursor == kResetRanking) resetRanking();
        if (m_cursor == kResetSettings) resetSettings();
    }
    m_dialogOpen = false;
    page.play("close", false);
    m_state->sound.playEffect("select", kFixedOne, false);
}

void OptionsScreen::changeValue(bool right) {
    switch (m_cursor) {
    case kDifficulty:
        // Choices wrap in both directions, while the volumes below stop at their ends. Left from 0
        // gives 1 here, and 2 for the points option.
        m_difficulty = right ? (m_difficulty + 1) % 2 : (m_difficulty - 1 < 0 ? 1 : m_difficulty - 1);
        break;
    case kDeuce:
        m_deuce = !m_deuce;
        break;
    case kPoints:
        m_pointsOption = right ? (m_pointsOption + 1) % 3 : (m_pointsOption - 1 < 0 ? 2 : m_pointsOption - 1);
        break;
    case kEffectVolume: {
        // Widened, so that no stored value can overflow the step before it is held to 0..2.0.
        const std::int64_t raw = std::int64_t{m_effectVolume.raw} + (right ? kEffectStep.raw : -kEffectStep.raw);
        m_effectVolume = Fixed::fromRaw(raw > kEffectMax.raw ? kEffectMax.raw : raw < 0 ? 0 : static_cast<std::int32_t>(raw));
        // Set before the effect is played, so the player hears the sample at the new volume. The
        // return then skips the "select" sound at the end.
        m_state->sound.setEffectVolume(m_effectVolume);
        m_state->sound.playEffect("change", kFixedOne, false);
        return;
    }
    case kMusicVolume:
        m_musicVolume = right ? (m_musicVolume < kMusicMax ? m_musicVolume + 1 : kMusicMax)
                              : (m_musicVolume > 0 ? m_musicVolume - 1 : 0);
        m_state->sound.setMusicVolume(m_musicVolume * kMusicScale);
        return;   // the music itself says how loud it is
    default:
        // Entries without a value ignore left and right and stay silent.
        return;
    }
    m_state->sound.playEffect("select", kFixedOne, false);
}

void OptionsScreen::moveCursor(bool up) {
    const std::int32_t previous = m_cursor;
    // Steps at least once, then on past entries the embedded page does not offer. Up from 0 wraps
    // to kConfirm, and down wraps by the entry count.
    do {
        m_cursor = up ? (m_cursor - 1 < 0 ? kConfirm : m_cursor - 1) : (m_cursor + 1) % kEntryCount;
    } while (m_embedded && !isEmbeddedEntry(m_cursor));
    SpriteScene& page = m_state->assets.optionScene;
    playEntry(previous, true, true);
    page.updateAll();
    playEntry(m_cursor, false, true);
    m_state->sound.playEffect("change", kFixedOne, false);
}

void OptionsScreen::pressEntry() {
    switch (m_cursor) {
    case kKeyHelp:
        m_keyPageOpen = true;
        break;
    case kResetRanking:
    case kResetSettings: {
        SpriteScene& page = m_state->assets.optionScene;
        page.play("show", false);
        page.updateAll();
        page.play("sel_no", false);
        // Starting on No means that pressing button 1 twice resets nothing. It has to match the
        // "sel_no" picture just played.
        m_dialogChoice = kNo;
        m_dialogOpen = true;
        break;
    }
    case kConfirm:
        // The settings are kept even when the save fails; nothing is reported.
        store();
        // Must follow store, or the file would be written with the old settings.
        m_state->save();
        if (m_embedded)
            m_closeRequested = true;
        else
            m_state->requestScreen(static_cast<std::int32_t>(ScreenId::MainMenu));
        break;
    default:
        // The value entries have nothing to press, so button 1 only makes the sound below.
        break;
    }
    m_state->sound.playEffect("select", kFixedOne, false);
}

// Writes ten records of 6 bytes, a character index and the five fixed bytes, 60 in all. Returns
// false if the file does not open or a byte cannot be written; in the latter case a shortened file
// may remain.
bool writeDefaultRanking() {
    FileStream* out = FileStream::open(OptionsScreen::kRankingFile, "wb", kSourceAny);
    if (out == nullptr) return false;
    bool ok = true;
    for (std::int32_t i = 0; i < kRankingRecords && ok; ++i) {
        // The index wraps at kCharacterCount, so the characters repeat when there are fewer of
        // them than records.
        ok = out->putChar(i % kCharacterCount);
        for (std::int32_t b = 0; b < 5 && ok; ++b) ok = out->putChar(kRankingRecordBytes[b]);
    }
    // Reached after a failed write as well, since ok ends the loops instead of returning.
    FileStream::close(out);
    return ok;
}

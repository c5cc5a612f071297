#pragma once

#include <cstdint>

#include "platform/EngineInterfaces.h"

class Font;

// The engine's own overlays above the game: the volume and backlight overlays of the volume and
// backlight keys, the quit confirmation of the home key, and the memory-card notice while the
// card is out. Each shows the LevelIndicator page installed with EngineCore (setVolumeIndicator,
// setBacklightIndicator, setQuitPage, setCardPage), or a plain drawing of the engine's own when
// no page is installed or its load failed. EngineCore::runFrame drives them; the game goes on
// running underneath.
//
// Keys: while an overlay is shown, every key going down goes to it and not to the game, and so
// does the release of such a key (even after the overlay closed, so that the game never sees a
// release without its press). A key that went down to the game before the overlay opened is
// released to the game. The page hears each such key through onKey, after the overlay has acted
// on it, so that a page reading the level sees the new one; a key that closes the overlay is not
// passed on (the page has had its close), nor is the press that opened it (its release is).
//
// - Volume (the volume key, when system keys are enabled): left and right move the level
//   0..13, which sets the device's wave volume at once (see waveVolumeOfLevel).
// - Backlight (the backlight key): left and right move the level 0..3, written at once as
//   "OnLevel" under "ControlPanel\Backlight", and "BackLightChangeEvent" is set.
//   The two level overlays close on their own key again, on Escape, or kLevelTimeoutMs after
//   the last key; a changed level stays. Their close gets confirmed true and the level.
// - Quit (the home key): left picks the left answer ("yes"), right the right one ("no"); it
//   opens on "no". Return closes it with close(true, choice) and, on "yes", requests quit;
//   Escape or the home key close it with close(false, choice). draw gets the choice in bit 0
//   (1: the left answer).
// - Another system key while a level or quit overlay is shown closes that one (as its own key
//   would) and opens its own.
// - Card notice: shown while EngineCore::enableCardNotice is on and the card is out. The card
//   is out from device event 5 with first value 1 (or no data) to event 5 with another first
//   value; the engine notes this as it delivers the event, and the event still reaches the
//   game. The notice replaces any other overlay (which closes unconfirmed) and takes every key;
//   system keys do nothing while it is shown. Its page is opened and closed with 0.
//
// Pictures: while an overlay is shown every frame asks for a present (Device3D::requestSwap),
// and so does the frame after it closed. The page is drawn with draw(value, 0) (our engine has
// the one language 0) when the frame is presented, over the game's picture and not into it:
// the display draws the game's framebuffer, then calls drawShown over it (platform/Display.h).
namespace SystemOverlays {

enum class Kind { None, Volume, Backlight, Quit, Card };

inline constexpr std::int32_t kVolumeLevels = 14;       // levels 0..13
inline constexpr std::int32_t kBacklightLevels = 4;     // levels 0..3, the device's four
inline constexpr std::uint32_t kLevelTimeoutMs = 3000;  // a level overlay left alone closes
inline constexpr std::int32_t kQuitYes = 1;             // the left answer
inline constexpr std::int32_t kQuitNo = 0;

// Level n stands for the wave volume n * 0xffff / 13 rounded down, so 0 is silent and 13 full.
std::uint32_t waveVolumeOfLevel(std::int32_t level);   // levels outside 0..13 are clamped
// The nearest level of a wave volume (0..0xffff; above is taken as 0xffff). Inverse of the
// above: levelOfWaveVolume(waveVolumeOfLevel(n)) == n.
std::int32_t levelOfWaveVolume(std::uint32_t volume);

// What EngineCore::runFrame calls. takeKey returns true when the key went to the overlays and
// must not reach the game.
bool takeKey(const KeyRecord& key, bool down);
void noteEvent(std::int32_t type, const std::int32_t* data);
// Called after the frame's renderers: closes a level overlay whose time is up, follows the
// card, and asks for a present while an overlay is shown and on the frame after it closed.
void updateFrame();
// Draws the shown overlay into the picture being presented; nothing when none is shown.
void drawShown();

Kind shown();
// The shown overlay's level, or the quit choice; 0 otherwise.
std::int32_t value();
bool cardOut();

// The font of the engine's own default pages (not owned; null: they draw no text). The program
// sets one when it has a font file; without one the default pages are plain rectangles.
void setDefaultFont(Font* font);

// Forgets everything without calling any page (their owners may be gone), and frees the
// default pages' picture (EngineCore::reset).
void reset();

}  // namespace SystemOverlays

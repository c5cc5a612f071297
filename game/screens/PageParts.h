#pragma once

#include <cstdint>

class BitmapFont;
class Sprite2D;
class TextPrinter;

// What the device pages share: their pictures, font, printer and ".loc" texts are loaded and
// released by one helper, so that a page whose load fails gives everything back.
//
// A page describes its members once (PageParts pointing at them); loadPage fills them and
// unloadPage empties them.
struct PageParts {
    const char* const* pictureFiles = nullptr;   // the first is the background
    Sprite2D** pictures = nullptr;               // pictureCount slots, null until loaded
    std::int32_t pictureCount = 0;
    BitmapFont** font = nullptr;
    TextPrinter** printer = nullptr;
    const char* textFile = nullptr;              // the page's ".loc" file
    char** texts = nullptr;                      // textCount slots, null where no line was read
    std::int32_t textCount = 0;
};

inline constexpr std::int32_t kPageLanguages = 5;
inline constexpr std::uint32_t kPageBackgroundFlags = 0x5000;
inline constexpr std::uint32_t kPageMovableFlags = 0x5008;   // drawn at a position
// A ".loc" line keeps at most this many bytes less one.
inline constexpr std::int32_t kPageLineBytes = 128;

// Loads the pictures (background flags 0x5000, the others 0x5008, hotspot at the top left),
// the font "font_big.xbf", the printer and the texts. Returns true once the printer exists: a
// missing ".loc" file or missing lines leave null texts. A picture, font or printer that
// cannot be made releases everything taken and returns false.
bool loadPage(const PageParts& parts);
// Frees texts, printer, font and pictures; every slot becomes null. Safe to repeat.
void unloadPage(const PageParts& parts);

// Reads up to count lines of a ".loc" file (source 0) into heap strings, dropping invalid
// UTF-8 and a byte-order mark; lines the file does not have stay null. Returns false when the
// file does not open (every slot is null then). Free the lines with freePageTexts.
bool readLocFile(const char* fileName, char** lines, std::int32_t count);
void freePageTexts(char** lines, std::int32_t count);

// The engine's language number as an index 0..4: any other number is language 0.
std::int32_t pageLanguage(std::int32_t language);
// The text of a slot, "" for a missing one.
const char* pageText(char* const* lines, std::int32_t count, std::int32_t index);

// The memory card climbing into the device, one pixel per step, 28 steps, then again.
// Time runs only while the page is drawn.
struct SlidingCard {
    static constexpr std::int32_t kStartY = 95;
    static constexpr std::int32_t kSteps = 28;
    static constexpr std::uint32_t kStepMs = 35;
    static constexpr std::uint32_t kNotStarted = 0xFFFFFFFFu;

    std::int32_t step = 0;
    std::uint32_t nextStepMs = kNotStarted;

    // Moves on when a step is due at nowMs and returns the y to draw the card at. The first
    // call starts the timer; a step is due once its time is reached, judged by the wrapped
    // difference so the clock's wrap changes nothing.
    std::int32_t advance(std::uint32_t nowMs);
};

// Text centred on the 320-pixel screen: the x of a text width in 16.16 pixels.
std::int32_t centredTextX(std::int32_t widthRaw);

// The card and quit pages' picture: background, the sliding card at x 177, the device centred
// at y 20. Call inside Graphics2D::begin/end.
void drawCardPicture(Sprite2D* background, Sprite2D* card, Sprite2D* device, SlidingCard& sliding);
// The volume and backlight pages: background, slider at (48, 115), arrow at (arrowX, 100),
// then text at (52, 88).
void drawLevelPage(Sprite2D* const* pictures, TextPrinter* printer, const char* text, std::int32_t arrowX);

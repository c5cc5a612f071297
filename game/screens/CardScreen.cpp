/*
 * Draws the card picture and, below it, three centred lines of text in the requested language,
 * using parts that load makes and unload gives back.
 */
#include "game/screens/CardScreen.h"

#include "platform/EngineCore.h"
#include "platform/Graphics2D.h"
#include "platform/TextPrinter.h"

namespace {
const char* const kPictureFiles[3] = {"cardscreen.tga", "sdcard.tga", "mvxdevice.tga"};
constexpr std::int32_t kLineY[CardScreen::kLinesPerLanguage] = {162, 175, 188};
}  // namespace

CardScreen::~CardScreen() {
    if (EngineCore::cardPage() == this) EngineCore::setCardPage(nullptr);
    CardScreen::unload();
}

PageParts CardScreen::parts() {
    return PageParts{kPictureFiles, m_pictures, 3, &m_font, &m_printer, "sdcard.loc", m_texts, kTextCount};
}

bool CardScreen::load() { return loadPage(parts()); }

void CardScreen::unload() { unloadPage(parts()); }

void CardScreen::draw(std::int32_t, std::int32_t language) {
    if (m_printer == nullptr) return;
    Graphics2D* layer = Graphics2D::current();
    const bool opened = layer->begin();
    drawCardPicture(m_pictures[0], m_pictures[1], m_pictures[2], m_card);
    // Called only when begin returned true, so that end is paired with a begin that took effect.
    if (opened) layer->end();
    // The texts lie three per language, so page language 2 starts at index 6 and uses 6, 7 and 8.
    const std::int32_t first = pageLanguage(language) * kLinesPerLanguage;
    for (std::int32_t i = 0; i < kLinesPerLanguage; ++i) {
        const char* text = pageText(m_texts, kTextCount, first + i);
        m_printer->drawAt(0, centredTextX(m_printer->measure(text).raw), kLineY[i], text, nullptr);
    }
}

/*
 * Draws the quit question above two buttons, one of them lit, over the sliding card picture. The
 * choice is not kept here: the caller passes it to draw each time, and only the card's animation
 * carries over between frames. Since loadPage makes the printer after the pictures and font, draw
 * takes a printer as proof that those exist too.
 */
#include "game/screens/QuitScreen.h"

#include "platform/EngineCore.h"
#include "platform/Graphics2D.h"
#include "platform/Sprite2D.h"
#include "platform/TextPrinter.h"

namespace {
const char* const kPictureFiles[5] = {"cardscreen.tga", "sdcard.tga", "mvxdevice.tga", "b1.tga", "b2.tga"};
constexpr std::int32_t kQuestionY = 162;
constexpr std::int32_t kButtonY = 180;
constexpr std::int32_t kLeftButtonX = 100;
constexpr std::int32_t kRightButtonEndX = 220;   // the right button ends here
}  // namespace

QuitScreen::~QuitScreen() {
    // Clears the engine's pointer before this page goes, but leaves it alone when another page is
    // registered.
    if (EngineCore::quitPage() == this) EngineCore::setQuitPage(nullptr);
    QuitScreen::unload();
}

PageParts QuitScreen::parts() {
    return PageParts{kPictureFiles, m_pictures, 5, &m_font, &m_printer, "quit.loc", m_texts, kTextCount};
}

bool QuitScreen::load() { return loadPage(parts()); }

void QuitScreen::unload() { unloadPage(parts()); }

void QuitScreen::draw(std::int32_t value, std::int32_t language) {
    if (m_printer == nullptr) return;
    Sprite2D* lit = m_pictures[3];
    Sprite2D* plain = m_pictures[4];
    Graphics2D* layer = Graphics2D::current();
    const bool opened = layer->begin();
    drawCardPicture(m_pictures[0], m_pictures[1], m_pictures[2], m_card);
    // Only bit 0 counts: odd lights the left button, even the right.
    Sprite2D* left = (value & 1) != 0 ? lit : plain;
    Sprite2D* right = (value & 1) != 0 ? plain : lit;
    left->drawAt(Fixed::fromInt(kLeftButtonX), Fixed::fromInt(kButtonY));
    // Placed by its right end: a picture 80 wide starts at 140.
    right->drawAt(Fixed::fromInt(kRightButtonEndX - right->width()), Fixed::fromInt(kButtonY));
    if (opened) layer->end();

    const std::int32_t first = pageLanguage(language) * kLinesPerLanguage;
    const char* question = pageText(m_texts, kTextCount, first);
    const char* leftLabel = pageText(m_texts, kTextCount, first + 1);
    const char* rightLabel = pageText(m_texts, kTextCount, first + 2);
    m_printer->drawAt(0, centredTextX(m_printer->measure(question).raw), kQuestionY, question, nullptr);
    // Labels are placed by the button pictures' sizes, not by which one is lit, so they stay
    // put while the pictures swap. Widths here are whole pixels.
    const std::int32_t labelY = kButtonY + 2 + lit->height() / 2;
    const std::int32_t leftWidth = m_printer->measure(leftLabel).raw >> 16;
    const std::int32_t rightWidth = m_printer->measure(rightLabel).raw >> 16;
    // Centred on the lit picture's width: with 80 for the picture and 30 for the text, x is 125.
    m_printer->drawAt(0, kLeftButtonX + (lit->width() - leftWidth) / 2, labelY, leftLabel, nullptr);
    m_printer->drawAt(0, kRightButtonEndX - plain->width() + (lit->width() - rightWidth) / 2, labelY, rightLabel,
                      nullptr);
}

#pragma once

#include <cstdint>

#include "game/screens/PageParts.h"
#include "platform/EngineInterfaces.h"

// The engine's quit confirmation in the game's look: the card page's picture with a question
// and two buttons. The lit button follows the choice (bit 0 of the drawn value: the left
// answer); the labels stay where they are.
class QuitScreen final : public LevelIndicator {
public:
    static constexpr std::int32_t kLinesPerLanguage = 3;   // question, left label, right label
    static constexpr std::int32_t kTextCount = kPageLanguages * kLinesPerLanguage;

    QuitScreen() = default;
    QuitScreen(const QuitScreen&) = delete;
    QuitScreen& operator=(const QuitScreen&) = delete;
    ~QuitScreen() override;

    bool load() override;
    void unload() override;
    void draw(std::int32_t value, std::int32_t language) override;

private:
    PageParts parts();

    // background, card, device, highlighted button, plain button
    Sprite2D* m_pictures[5] = {};
    SlidingCard m_card;
    BitmapFont* m_font = nullptr;
    TextPrinter* m_printer = nullptr;
    char* m_texts[kTextCount] = {};
};

#pragma once

#include <cstdint>

#include "game/screens/PageParts.h"
#include "platform/EngineInterfaces.h"

// The engine's memory-card-missing notice in the game's look: the card sliding into the
// device, and three lines of "sdcard.loc" in the engine's language.
class CardScreen final : public LevelIndicator {
public:
    static constexpr std::int32_t kLinesPerLanguage = 3;
    static constexpr std::int32_t kTextCount = kPageLanguages * kLinesPerLanguage;

    CardScreen() = default;
    CardScreen(const CardScreen&) = delete;
    CardScreen& operator=(const CardScreen&) = delete;
    // Unloads, and takes the page out of the engine if it is installed there.
    ~CardScreen() override;

    // Returns false, holding nothing, when a picture or the font cannot be made.
    bool load() override;
    void unload() override;
    // Nothing while not loaded.
    void draw(std::int32_t value, std::int32_t language) override;

    const SlidingCard& card() const { return m_card; }

private:
    PageParts parts();

    Sprite2D* m_pictures[3] = {};   // background, card, device
    SlidingCard m_card;
    BitmapFont* m_font = nullptr;
    TextPrinter* m_printer = nullptr;
    char* m_texts[kTextCount] = {};
};

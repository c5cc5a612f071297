#pragma once

#include <cstdint>

#include "game/screens/PageParts.h"
#include "platform/EngineInterfaces.h"

// Makes the device's dim level follow its backlight level: "DimLevel" := "OnLevel" under
// "ControlPanel\Backlight" (when the key opens), then "BackLightChangeEvent" is set so that
// the device applies it.
void copyBacklightLevel();

// The engine's backlight overlay in the game's look: a slider with an arrow at the level 0..3.
class BacklightIndicator final : public LevelIndicator {
public:
    BacklightIndicator() = default;
    BacklightIndicator(const BacklightIndicator&) = delete;
    BacklightIndicator& operator=(const BacklightIndicator&) = delete;
    ~BacklightIndicator() override;

    bool load() override;
    void unload() override;
    void draw(std::int32_t level, std::int32_t language) override;
    // Every key going down or up copies the level (copyBacklightLevel).
    void onKey(ControlCode code, bool down) override;

    static std::int32_t arrowX(std::int32_t level) { return 52 + 65 * level; }

private:
    PageParts parts();

    Sprite2D* m_pictures[3] = {};   // background, slider, arrow
    BitmapFont* m_font = nullptr;
    TextPrinter* m_printer = nullptr;
    char* m_texts[kPageLanguages] = {};
};

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/math/Fixed.h"
#include "platform/Graphics2D.h"

// A 2D layer for unit tests: draws nothing and records the outermost begin/end brackets, every
// sprite draw (with the sprite's settings at that moment) and every text draw (what
// TextPrinter::drawAt passed). Installs itself as Graphics2D::current() while it lives.
class RecordingGraphics2D final : public Graphics2D {
public:
    enum class Kind { Begin, End, Sprite, Text };
    struct Event {
        Kind kind = Kind::Begin;
        const Sprite2D* sprite = nullptr;
        Fixed x, y;                          // Sprite: where it was drawn (16.16 pixels)
        Fixed angle, scaleX, scaleY;
        std::uint32_t colour = 0;
        std::int32_t alpha = 0;
        std::int32_t blendOp = 0;
        std::int32_t hotspotX = 0, hotspotY = 0;
        const Font* font = nullptr;          // Text
        std::int32_t flags = 0;
        std::int32_t textX = 0, textY = 0;   // whole pixels
        std::string text;
        bool clipped = false;
        ClipRect clip;
        bool inside = false;                 // drawn inside begin/end
    };

    RecordingGraphics2D() { Graphics2D::setCurrent(this); }
    ~RecordingGraphics2D() override { Graphics2D::setCurrent(nullptr); }

    std::vector<Event> events;
    std::vector<const Event*> ofKind(Kind kind) const;

    void drawSprite(Sprite2D& sprite, Fixed x, Fixed y) override;
    void drawText(Font& font, std::int32_t flags, std::int32_t x, std::int32_t y, const char* text,
                  const ClipRect* clip) override;

protected:
    void onBegin() override;
    void onEnd() override;
};

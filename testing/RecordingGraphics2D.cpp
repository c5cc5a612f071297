/*
 * Stores each 2D call as an Event in one list, in call order, instead of drawing it. Sprite
 * settings, text and clip rectangle are copied at the call, so later changes to them do not alter
 * the log.
 */
#include "testing/RecordingGraphics2D.h"

#include "platform/Sprite2D.h"

std::vector<const RecordingGraphics2D::Event*> RecordingGraphics2D::ofKind(Kind kind) const {
    std::vector<const Event*> out;
    for (const Event& e : events)
        if (e.kind == kind) out.push_back(&e);
    return out;
}

void RecordingGraphics2D::drawSprite(Sprite2D& sprite, Fixed x, Fixed y) {
    Event e;
    e.kind = Kind::Sprite;
    // The address only identifies the sprite; read its settings from the event's own fields.
    e.sprite = &sprite;
    e.x = x;
    e.y = y;
    e.angle = sprite.angle();
    e.scaleX = sprite.scaleX();
    e.scaleY = sprite.scaleY();
    e.colour = sprite.colour();
    e.alpha = sprite.alpha();
    e.blendOp = sprite.blendOp();
    e.hotspotX = sprite.hotspotX();
    e.hotspotY = sprite.hotspotY();
    e.inside = isDrawing();
    events.push_back(e);
}

void RecordingGraphics2D::drawText(Font& font, std::int32_t flags, std::int32_t x, std::int32_t y, const char* text,
                                   const ClipRect* clip) {
    Event e;
    e.kind = Kind::Text;
    e.font = &font;
    e.flags = flags;
    e.textX = x;
    e.textY = y;
    // A std::string cannot be made from a null pointer, so null text is logged as empty.
    e.text = text != nullptr ? text : "";
    e.clipped = clip != nullptr;
    if (clip != nullptr) e.clip = *clip;
    e.inside = isDrawing();
    events.push_back(e);
}

void RecordingGraphics2D::onBegin() {
    Event e;
    e.kind = Kind::Begin;
    events.push_back(e);
}

void RecordingGraphics2D::onEnd() {
    Event e;
    e.kind = Kind::End;
    events.push_back(e);
}

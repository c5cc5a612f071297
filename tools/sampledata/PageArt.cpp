/*
 * Builds shared pieces of the screens' art: animations that rest in one spot, held by keys
 * differing only in time, plus lettering styles and a lit page.
 */
#include "tools/sampledata/PageArt.h"

#include <utility>

FlsKey keyAt(float time, float x, float y, float alpha, float scale, std::int32_t frame) {
    FlsKey k = FlsKey::at(time, x, y);
    k.alpha = alpha;
    k.scaleX = k.scaleY = scale;
    k.frame = frame;
    return k;
}

FlsAnimation animation(const std::string& name, std::int32_t length, std::vector<FlsKey> keys) {
    return FlsAnimation::simple(name, length, std::move(keys));
}

FlsAnimation still(const std::string& name, std::int32_t length, float x, float y, std::int32_t frame) {
    std::vector<FlsKey> keys{keyAt(0, x, y, 1.0f, 1.0f, frame)};
    // The closing key sits on the last frame, so length 10 gives keys at 0 and 9. At length 1 both
    // would fall on time 0.
    if (length > 1) keys.push_back(keyAt(static_cast<float>(length - 1), x, y, 1.0f, 1.0f, frame));
    return animation(name, length, keys);
}

FlsAnimation away(const std::string& name, std::int32_t length) { return still(name, length, kAway, 0); }

Lettering::Style lightText() {
    return {.top = 0xFFFFFFFFu, .bottom = 0xFFDCE6FFu, .shadow = 0xA0000000u, .shadowPixels = 1};
}

Lettering::Style plainText(std::uint32_t colour) {
    return {.top = colour, .bottom = colour};
}

Canvas navyPage() {
    Canvas c(320, 240);
    c.gradientRect(0, 0, 320, 240, 0.0f, kNavyTop, kNavyBottom);
    // The centre lies ten pixels below the page, so only the upper part shows, reaching up to
    // about row 160.
    c.glow(160, 250, 220, 90, 0x402E6FD6u);
    return c;
}

/*
 * Collects named canvases, lays them out on one picture and writes the list of rectangles that cut
 * them out again. Adding only stores a sprite at position 0, 0; packing then chooses the picture
 * size, sets the positions and copies the pixels. The picture and the list text therefore match
 * the sprites only when packing succeeded after the last one was added.
 */
#include "tools/sampledata/SpriteSheet.h"

#include <algorithm>
#include <numeric>

#include "testing/SpriteSceneWriter.h"

namespace {

constexpr std::int32_t kGap = 2;          // clear pixels between sprites
constexpr std::int32_t kMaxSide = 1024;

// Anything up to 1 gives 1, an exact power stays as it is, and 65 gives 128.
std::int32_t nextPowerOfTwo(std::int32_t n) {
    std::int32_t p = 1;
    while (p < n) p *= 2;
    return p;
}

}  // namespace

void SpriteSheet::add(const std::string& spriteName, Canvas art) {
    m_entries.push_back(Entry{spriteName, std::move(art)});
}

// With duplicate names the first one added wins. The pointer goes stale once another sprite is
// added, since the vector may reallocate.
const SpriteSheet::Entry* SpriteSheet::find(const std::string& spriteName) const {
    for (const Entry& e : m_entries)
        if (e.name == spriteName) return &e;
    return nullptr;
}

bool SpriteSheet::has(const std::string& spriteName) const { return find(spriteName) != nullptr; }

std::int32_t SpriteSheet::width(const std::string& spriteName) const {
    const Entry* e = find(spriteName);
    return e != nullptr ? e->art.width() : 0;
}

std::int32_t SpriteSheet::height(const std::string& spriteName) const {
    const Entry* e = find(spriteName);
    return e != nullptr ? e->art.height() : 0;
}

bool SpriteSheet::pack() {
    // Shelves, tallest sprites first, on the narrowest power-of-two width that gives the
    // smallest picture.
    std::vector<std::size_t> order(m_entries.size());
    // Indices are sorted instead of the entries, so the list text keeps the order of adding.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return m_entries[a].art.height() > m_entries[b].art.height();
    });
    std::int32_t bestWidth = 0, bestHeight = 0;
    for (std::int32_t width = 64; width <= kMaxSide; width *= 2) {
        std::int32_t x = 0, y = 0, shelf = 0;
        bool fits = true;
        for (std::size_t i : order) {
            const std::int32_t w = m_entries[i].art.width() + kGap, h = m_entries[i].art.height() + kGap;
            if (w > width) {
                fits = false;
                break;
            }
            if (x + w > width) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            x += w;
            shelf = std::max(shelf, h);
        }
        // Two 30 x 30 sprites take 32 x 32 each with the gap, share one shelf at width 64 and give
        // a 64 x 32 picture. With no sprites the height is 1.
        const std::int32_t height = nextPowerOfTwo(std::max(y + shelf, 1));
        if (!fits || height > kMaxSide) continue;
        // Strictly smaller, so on equal areas the narrower width, tried first, stays.
        if (bestWidth == 0 || width * height < bestWidth * bestHeight) {
            bestWidth = width;
            bestHeight = height;
        }
    }
    if (bestWidth == 0) return false;
    m_image = Canvas(bestWidth, bestHeight);
    // This walk must break shelves exactly as the trial above did, or sprites would land outside
    // the chosen size.
    std::int32_t x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        Entry& e = m_entries[i];
        const std::int32_t w = e.art.width() + kGap, h = e.art.height() + kGap;
        if (x + w > bestWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // Half the gap goes on each side: one clear pixel at the picture's edge, two between
        // neighbours.
        e.x = x + 1;
        e.y = y + 1;
        for (std::int32_t yy = 0; yy < e.art.height(); ++yy)
            for (std::int32_t xx = 0; xx < e.art.width(); ++xx) m_image.setPixel(e.x + xx, e.y + yy, e.art.pixel(xx, yy));
        x += w;
        shelf = std::max(shelf, h);
    }
    return true;
}

std::string SpriteSheet::listText() const {
    SpriteListWriter list;
    for (const Entry& e : m_entries)
        list.sprite(e.name, m_imageName, e.x, e.y, e.x + e.art.width(), e.y + e.art.height());
    return list.text();
}

std::vector<std::string> SpriteSheet::spriteNames() const {
    std::vector<std::string> names;
    for (const Entry& e : m_entries) names.push_back(e.name);
    return names;
}

/*
 * Builds and tears down the resources a device page keeps, and draws the picture layouts such
 * pages share. loadPage fills the slots PageParts points at in the order pictures, font, printer,
 * texts; unloadPage empties them in reverse, so the printer goes before the font it was given. The
 * slots are the only record of what is loaded, which lets a load that stops halfway use the same
 * cleanup as a full one. The drawing helpers use their sprites unchecked, so they need a load that
 * succeeded.
 */
#include "game/screens/PageParts.h"

#include <cstring>
#include <new>

#include "platform/Device3D.h"
#include "platform/EngineCore.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"
#include "platform/Font.h"
#include "platform/Graphics2D.h"
#include "platform/ImageLoader.h"
#include "platform/Sprite2D.h"
#include "platform/StringUtil.h"
#include "platform/Surface.h"
#include "platform/TextPrinter.h"

namespace {

Sprite2D* loadPicture(const char* file, std::uint32_t flags) {
    Surface* surface = ImageLoader::loadSurface(file, 0);
    if (surface == nullptr) return nullptr;
    Sprite2D* sprite = Graphics2D::current()->createSprite(surface, flags);
    if (sprite == nullptr) {
        delete surface;   // the sprite did not take it
        return nullptr;
    }
    sprite->setHotspot(0, 0);
    return sprite;
}

}  // namespace

bool loadPage(const PageParts& parts) {
    // Loading again first gives back the earlier load, so the slots must be null or hold live
    // objects on entry, not be uninitialised.
    unloadPage(parts);
    for (std::int32_t i = 0; i < parts.pictureCount; ++i) {
        parts.pictures[i] = loadPicture(parts.pictureFiles[i], i == 0 ? kPageBackgroundFlags : kPageMovableFlags);
        if (parts.pictures[i] == nullptr) {
            unloadPage(parts);
            return false;
        }
    }
    *parts.font = BitmapFont::create("white", "font_big.xbf", 0, 255, 0xFFFFFFu);
    if (*parts.font == nullptr) {
        unloadPage(parts);
        return false;
    }
    *parts.printer = heapNew<TextPrinter>();
    if (*parts.printer == nullptr) {
        unloadPage(parts);
        return false;
    }
    (*parts.printer)->setFont(*parts.font);
    readLocFile(parts.textFile, parts.texts, parts.textCount);
    return true;
}

void unloadPage(const PageParts& parts) {
    freePageTexts(parts.texts, parts.textCount);
    heapDelete(*parts.printer);
    *parts.printer = nullptr;
    heapDelete(*parts.font);
    *parts.font = nullptr;
    for (std::int32_t i = 0; i < parts.pictureCount; ++i) {
        heapDelete(parts.pictures[i]);
        parts.pictures[i] = nullptr;
    }
}

bool readLocFile(const char* fileName, char** lines, std::int32_t count) {
    // Emptied before the open, so neither a failed open nor a short file leaves stale pointers
    // behind.
    freePageTexts(lines, count);
    FileStream* stream = FileStream::open(fileName, "rt", kSourceAny);
    if (stream == nullptr) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        char buffer[kPageLineBytes];
        if (!stream->readLine(buffer, sizeof buffer)) break;
        const std::size_t length = StringUtil::cleanUtf8(buffer);
        auto* line = static_cast<char*>(EngineHeap::allocate(length + 1));
        if (line == nullptr) continue;   // no room: this line shows empty
        std::memcpy(line, buffer, length + 1);
        lines[i] = line;
    }
    FileStream::close(stream);
    return true;
}

void freePageTexts(char** lines, std::int32_t count) {
    if (lines == nullptr) return;
    for (std::int32_t i = 0; i < count; ++i) {
        EngineHeap::release(lines[i]);
        lines[i] = nullptr;
    }
}

std::int32_t pageLanguage(std::int32_t language) {
    return language >= 0 && language < kPageLanguages ? language : 0;
}

const char* pageText(char* const* lines, std::int32_t count, std::int32_t index) {
    if (lines == nullptr || index < 0 || index >= count || lines[index] == nullptr) return "";
    return lines[index];
}

std::int32_t SlidingCard::advance(std::uint32_t nowMs) {
    if (nextStepMs == kNotStarted) {
        nextStepMs = nowMs + kStepMs;
    } else if (static_cast<std::int32_t>(nowMs - nextStepMs) >= 0) {
        // One step at most per call, and the next is timed from now: due at 1035 but called at
        // 1200, the card moves one pixel and waits until 1235 instead of catching up.
        ++step;
        nextStepMs = nowMs + kStepMs;
    }
    // Taken before the wrap below: step 0 gives 95 and step 27 gives 68, while step 28 gives 67
    // for a single call, after which the count restarts at 0.
    const std::int32_t y = kStartY - step;
    if (step >= kSteps) step = 0;
    return y;
}

std::int32_t centredTextX(std::int32_t widthRaw) {
    // Works in 16.16 and drops the fraction at the end: on 320 pixels a text 100.5 wide gives
    // 109.75, so 109. Text wider than the screen gives a negative x.
    const std::int64_t x = (std::int64_t{Device3D::screenWidth()} * 65536 - widthRaw) / 2;
    return static_cast<std::int32_t>(x >> 16);
}

void drawCardPicture(Sprite2D* background, Sprite2D* card, Sprite2D* device, SlidingCard& sliding) {
    background->draw();
    const std::int32_t cardY = sliding.advance(EngineCore::tickMs());
    card->drawAt(Fixed::fromInt(177), Fixed::fromInt(cardY));
    device->drawAt(Fixed::fromInt((Device3D::screenWidth() - device->width()) / 2), Fixed::fromInt(20));
}

void drawLevelPage(Sprite2D* const* pictures, TextPrinter* printer, const char* text, std::int32_t arrowX) {
    Graphics2D* layer = Graphics2D::current();
    const bool opened = layer->begin();
    pictures[0]->draw();
    pictures[1]->drawAt(Fixed::fromInt(48), Fixed::fromInt(115));
    pictures[2]->drawAt(Fixed::fromInt(arrowX), Fixed::fromInt(100));
    if (opened) layer->end();
    printer->drawAt(0, 52, 88, text, nullptr);
}

/*
 * Draws the brightness page from parts that load makes and unload gives back, and brings the dim
 * level into line on key events.
 */
#include "game/screens/BacklightIndicator.h"

#include "platform/EngineCore.h"
#include "platform/Platform.h"

namespace {
const char* const kPictureFiles[3] = {"blank.tga", "brightslide.tga", "arrow.tga"};
}  // namespace

void copyBacklightLevel() {
    const std::uint32_t key = Platform::openKey("ControlPanel\\Backlight");
    if (key != 0) {
        Platform::writeValue(key, "DimLevel", Platform::backlightLevel());
        Platform::closeKey(key);
    }
    Platform::setNamedEvent("BackLightChangeEvent");
}

BacklightIndicator::~BacklightIndicator() {
    // Cleared only if the engine still points at this object, so another indicator installed in
    // the meantime stays in place.
    if (EngineCore::backlightIndicator() == this) EngineCore::setBacklightIndicator(nullptr);
    BacklightIndicator::unload();
}

// load and unload both pass this description, which points at the fields themselves, so they work
// on the same set of parts.
PageParts BacklightIndicator::parts() {
    return PageParts{kPictureFiles, m_pictures, 3, &m_font, &m_printer, "brightness.loc", m_texts, kPageLanguages};
}

bool BacklightIndicator::load() { return loadPage(parts()); }

void BacklightIndicator::unload() { unloadPage(parts()); }

void BacklightIndicator::draw(std::int32_t level, std::int32_t language) {
    if (m_printer == nullptr) return;
    // Levels 0 to 3 put the arrow at x = 52, 117, 182 and 247.
    drawLevelPage(m_pictures, m_printer, pageText(m_texts, kPageLanguages, pageLanguage(language)), arrowX(level));
}

void BacklightIndicator::onKey(ControlCode, bool) { copyBacklightLevel(); }

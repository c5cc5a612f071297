/*
 * Builds picture file names in buffers of the caller. findImageFile lets replaceExtension do the
 * checks and write the first candidate, then patches the extension in place while probing the
 * disk. A refused name leaves an empty string.
 */
#include "framework/texture/ImageName.h"

#include <cstring>

#include "framework/core/FileHelpers.h"
#include "platform/StringUtil.h"

bool replaceExtension(char* out, std::size_t outSize, const char* name, const char* extension) {
    if (out == nullptr || outSize == 0) return false;
    out[0] = '\0';
    if (name == nullptr || extension == nullptr) return false;
    const char* slash = StringUtil::findLast(name, '/');
    const char* fileName = slash != nullptr ? slash + 1 : name;
    // Searching after the last slash keeps directory dots out: "v1.2/ball" gets the extension
    // appended.
    const char* dot = StringUtil::findLast(fileName, '.');
    // A leading dot names a hidden file rather than starting an extension.
    const std::size_t stemLength =
        dot != nullptr && dot != fileName ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    const std::size_t extensionLength = std::strlen(extension);
    // The extra 1 is the terminator: "ball.tga" with ".pcx" needs 4 + 4 + 1 = 9 bytes.
    if (stemLength + extensionLength + 1 > outSize) return false;
    std::memcpy(out, name, stemLength);
    std::memcpy(out + stemLength, extension, extensionLength);
    out[stemLength + extensionLength] = '\0';
    return true;
}

bool findImageFile(char* out, std::size_t outSize, const char* name) {
    // The three extensions are equally long, so the probes swap them in place.
    if (!replaceExtension(out, outSize, name, ".pcx")) return false;
    StringUtil::toLower(out);
    if (fileExists(out)) return true;
    // Every probe ends in four extension characters, so this is where the dot stands.
    const std::size_t dot = std::strlen(out) - 4;
    std::memcpy(out + dot, ".png", 4);
    if (fileExists(out)) return true;
    std::memcpy(out + dot, ".tga", 4);
    return true;
}

/*
 * Tests whether a file can be opened by opening and closing it, and cuts the folders off a path.
 */
#include "framework/core/FileHelpers.h"

#include "platform/FileStream.h"
#include "platform/StringUtil.h"

bool fileExists(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    FileStream* stream = FileStream::open(name, "rb", kSourceAny);
    if (stream == nullptr) return false;
    FileStream::close(stream);
    return true;
}

bool stripDirectory(char* out, std::size_t outSize, const char* path) {
    if (path == nullptr) path = "";
    const char* slash = StringUtil::findLast(path, '/');
    // "data/a.txt" gives "a.txt", and "data/" gives an empty name.
    StringUtil::format(out, outSize, "%s", slash != nullptr ? slash + 1 : path);
    return true;
}

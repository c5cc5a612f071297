#include "framework/audio/SoundResource.h"

#include <cstring>

#include "platform/AudioSample.h"
#include "platform/StringUtil.h"

namespace {

// The name after the last '/' into name. Returns false when it does not fit.
bool lastComponent(const char* fileName, char (&name)[SoundResource::kMaxNameChars + 1]) {
    name[0] = '\0';
    if (fileName == nullptr) return false;
    const char* slash = StringUtil::findLast(fileName, '/');
    const char* start = slash != nullptr ? slash + 1 : fileName;
    const std::size_t length = StringUtil::length(start);
    if (length > SoundResource::kMaxNameChars) return false;
    std::memcpy(name, start, length + 1);
    return true;
}

}  // namespace

SoundResource::~SoundResource() {
    heapDelete(m_sample);
    m_sample = nullptr;
}

bool SoundResource::load(const char* fileName) {
    heapDelete(m_sample);
    m_sample = nullptr;
    char name[kMaxNameChars + 1];
    if (!lastComponent(fileName, name)) return false;
    m_sample = AudioSample::loadWav(fileName);
    if (m_sample != nullptr && setName(name)) return true;
    heapDelete(m_sample);   // no room for the name: a nameless resource could never be cached
    m_sample = nullptr;
    return false;
}

bool SoundResource::cacheKey(const char* fileName, char (&key)[kMaxNameChars + 1]) {
    if (!lastComponent(fileName, key)) return false;
    StringUtil::toLower(key);
    return true;
}

#pragma once

#include <cstddef>

#include "framework/core/NamedResource.h"

class AudioSample;

// One WAV sample shared between sound banks through a ResourceManager, which deletes it
// (make it with heapNew). Its name is the file name after the last '/'.
class SoundResource : public NamedResource {
public:
    // A file's name after its last '/' passes through a 64-byte buffer.
    static constexpr std::size_t kMaxNameChars = 63;

    SoundResource() = default;
    ~SoundResource() override;

    // Deletes the sample held before, then loads fileName (AudioSample::loadWav, source 0)
    // and takes the name after its last '/' as the resource's name, its case kept. Returns
    // false, holding no sample, for null, a name after the last '/' longer than
    // kMaxNameChars (cutting it could make two files share one name), or a file that does
    // not load (or no room on the heap for the name).
    bool load(const char* fileName);

    // The loaded sample, or null.
    AudioSample* sample() const { return m_sample; }

    // Writes the form under which banks cache fileName's resource into key: the name after
    // the last '/', lower-cased. Returns false for null or when that name is longer than
    // kMaxNameChars; key is then "".
    static bool cacheKey(const char* fileName, char (&key)[kMaxNameChars + 1]);

private:
    AudioSample* m_sample = nullptr;
};

#pragma once

#include <cstdint>

#include "framework/core/ShortString.h"
#include "framework/math/Fixed.h"

class ResourceManager;
class SoundResource;

// Named sound samples and a fixed pool of voices, the plays in progress. Samples are
// registered by name and played by name or index through the AudioMixer; a finished voice
// goes back to the pool only at update, which the owner calls once per logic step. Playing
// never allocates: at most voiceCapacity() plays run at once and a play beyond that is
// dropped.
//
// The samples themselves are SoundResources in a cache: a ResourceManager shared with other
// banks, or the bank's own name table when none is given. A file is cached under its name
// after the last '/', lower-cased, so every name of one file finds the same sample.
class SoundBank {
public:
    static constexpr std::int32_t kMinVoices = 16;
    static constexpr std::int32_t kFirstSampleCapacity = 16;

    SoundBank() = default;   // not initialised, no tables, master volume 1.0
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;
    virtual ~SoundBank();

    // Makes the name table, a pool of voiceCapacity voices and a sample table of
    // kFirstSampleCapacity entries; sharedCache (not owned, may be null) holds the samples
    // when given. Master volume 1.0. Returns false, the bank unchanged, when it is already
    // initialised, voiceCapacity is below kMinVoices, or the heap has no room.
    bool init(std::int32_t voiceCapacity, ResourceManager* sharedCache);

    // Registers the sample of fileName (source 0) under name, loading it unless the cache
    // holds it already, and returns its index (indices count from 0 in load order). A null
    // name gives a sample playable by index only. Returns -1, registering nothing, when the
    // bank is not initialised, name is taken or longer than a ShortString holds, the file's
    // name after its last '/' is over 63 characters, the file does not load, or the heap
    // has no room.
    std::int32_t loadSample(const char* name, const char* fileName);

    // Starts the named sample at masterVolume x volume (1.0 full), looping when loop is set.
    // Returns false, and nothing plays, for a name not registered, when every voice is busy
    // or the mixer has no free channel.
    bool play(const char* name, Fixed volume, bool loop);
    // The same by index; false also for an index out of range.
    bool playIndex(std::int32_t index, Fixed volume, bool loop);

    // Gives the voices whose play has ended back to the pool and recounts the playing ones.
    void update();
    // Stops every voice and gives them all back.
    void stopAll();

    // Whether the newest voice of the sample still plays: an older voice of the same
    // sample is not asked. False for a name not registered or an index with no voice.
    bool isPlaying(const char* name) const;
    bool isPlayingIndex(std::int32_t index) const;

    // Stops everything and gives back every sample and name; the bank stays initialised with
    // its table capacity. Nothing when not initialised.
    void unloadAll();
    // unloadAll, then frees the tables and the pool: the bank is as constructed (its master
    // volume kept) and may be initialised again. Safe to repeat.
    void shutdown();

    bool isInitialised() const { return m_initialised; }
    std::int32_t voiceCapacity() const { return m_voiceCapacity; }
    // Voices playing as of the last update, plus those started since.
    std::int32_t playingCount() const { return m_playingCount; }
    std::int32_t sampleCount() const { return m_sampleCount; }
    std::int32_t sampleCapacity() const { return m_sampleCapacity; }
    // The resource of sample index, or null for an index out of range.
    SoundResource* sampleAt(std::int32_t index) const;

    // Scales every play started afterwards; plays in progress keep their volume. The sound
    // manager sets it directly (0 silences a pause).
    Fixed masterVolume = Fixed::fromInt(1);

private:
    struct Voice {
        std::int32_t sampleIndex = -1;
        std::int32_t channel = 0;   // the mixer's handle of the play
        Voice* next = nullptr;
    };
    struct SampleEntry {
        ShortString name;
        SoundResource* resource = nullptr;
    };

    ResourceManager* cache() const;
    Voice* takeFreeVoice();
    void returnVoice(Voice* voice);
    bool makeRoomForOneMore();
    static SampleEntry* createTable(std::int32_t capacity);
    static void destroyTable(SampleEntry* table);

    bool m_initialised = false;
    ResourceManager* m_names = nullptr;         // owned; also the cache without a shared one
    ResourceManager* m_sharedCache = nullptr;   // not owned
    std::int32_t m_voiceCapacity = 0;
    Voice* m_voices = nullptr;                  // engine heap, m_voiceCapacity voices
    Voice* m_freeHead = nullptr;                // taken here
    Voice* m_freeTail = nullptr;                // given back here
    Voice* m_playingHead = nullptr;             // newest first
    std::int32_t m_playingCount = 0;
    std::int32_t m_sampleCapacity = 0;
    std::int32_t m_sampleCount = 0;
    SampleEntry* m_samples = nullptr;           // engine heap, m_sampleCapacity entries
};

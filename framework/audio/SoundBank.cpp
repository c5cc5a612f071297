/*
 * Sample names map to indices in m_names, and an index selects an entry of m_samples that points
 * at a cached resource. Each running play is a Voice, which moves from the free list to the
 * playing list in playIndex and comes back in update once the mixer reports its channel ended.
 * init must succeed before loading or playing does anything. Teardown runs in one order: voices
 * stop, samples and names are given back, and then the tables are freed.
 */
#include "framework/audio/SoundBank.h"

#include <cstdint>
#include <utility>

#include "framework/audio/SoundResource.h"
#include "framework/core/ResourceManager.h"
#include "platform/AudioMixer.h"
#include "platform/EngineHeap.h"

SoundBank::~SoundBank() { shutdown(); }

// Everything is allocated into locals first and the members are written only after every step has
// succeeded, so a failed init leaves the bank as it was. The minimum capacity also guarantees that
// voices[0] and the last voice exist.
bool SoundBank::init(std::int32_t voiceCapacity, ResourceManager* sharedCache) {
    if (m_initialised || voiceCapacity < kMinVoices) return false;
    ResourceManager* names = heapNew<ResourceManager>();
    auto* voices = heapNewArray<Voice>(static_cast<std::size_t>(voiceCapacity));
    SampleEntry* samples = createTable(kFirstSampleCapacity);
    if (names == nullptr || !names->init() || voices == nullptr || samples == nullptr) {
        heapDelete(names);
        heapDeleteArray(voices);
        destroyTable(samples);
        return false;
    }
    masterVolume = Fixed::fromInt(1);
    m_initialised = true;
    m_names = names;
    m_sharedCache = sharedCache;
    m_voiceCapacity = voiceCapacity;
    m_voices = voices;
    // The free list starts in array order; the playing list is empty.
    for (std::int32_t i = 0; i < voiceCapacity; ++i) voices[i].next = i + 1 < voiceCapacity ? &voices[i + 1] : nullptr;
    m_freeHead = &voices[0];
    m_freeTail = &voices[voiceCapacity - 1];
    m_playingHead = nullptr;
    m_playingCount = 0;
    m_samples = samples;
    m_sampleCapacity = kFirstSampleCapacity;
    m_sampleCount = 0;
    return true;
}

// Steps that can fail without touching the cache come first, so their early returns have nothing
// to give back. The table may stay grown even when the load then fails. One file under two names
// takes two entries with the same resource, and unloadAll releases it once for each.
std::int32_t SoundBank::loadSample(const char* name, const char* fileName) {
    if (!m_initialised) return -1;
    std::int32_t taken = 0;
    if (m_names->lookupIndex(name, taken)) return -1;
    ShortString entryName;
    if (name != nullptr && !entryName.assign(name)) return -1;
    char key[SoundResource::kMaxNameChars + 1];
    if (!SoundResource::cacheKey(fileName, key)) return -1;
    if (!makeRoomForOneMore()) return -1;

    ResourceManager* samples = cache();
    SoundResource* resource = nullptr;
    if (NamedResource* cached = samples->acquire(key)) {
        // A shared cache may hold other kinds of resource under the same name.
        resource = dynamic_cast<SoundResource*>(cached);
        if (resource == nullptr) {
            samples->releaseResource(cached);
            return -1;
        }
    } else {
        // load names the resource with its case kept, and setName(key) then replaces that:
        // "sfx/Hit.WAV" is first "Hit.WAV", then "hit.wav". Until add succeeds the resource
        // belongs to this method, so a failure deletes it directly instead of releasing it through
        // the cache.
        resource = heapNew<SoundResource>();
        if (resource == nullptr) return -1;
        // Stored under the very key it is looked up by: a second name of the same file must
        // find it rather than load a second copy that would take the first one's place.
        if (!resource->load(fileName) || !resource->setName(key) || !samples->add(resource)) {
            heapDelete(resource);
            return -1;
        }
    }

    const std::int32_t index = m_sampleCount;
    // From here the cache holds the resource, so a failed registration has to release it. The
    // entry is written last, when nothing can fail any more.
    if (name != nullptr && !m_names->registerIndex(name, index)) {
        samples->releaseResource(resource);
        return -1;
    }
    m_samples[index].name = std::move(entryName);
    m_samples[index].resource = resource;
    ++m_sampleCount;
    return index;
}

bool SoundBank::play(const char* name, Fixed volume, bool loop) {
    std::int32_t index = -1;
    if (!m_initialised || !m_names->lookupIndex(name, index)) return false;
    return playIndex(index, volume, loop);
}

// The free list is checked before the mixer is asked, so no sound starts without a voice to track
// it. The volume is fixed at the start: a master of 0.5 and a volume of 0.5 play at 0.25.
bool SoundBank::playIndex(std::int32_t index, Fixed volume, bool loop) {
    if (!m_initialised || index < 0 || index >= m_sampleCount || m_freeHead == nullptr) return false;
    const SoundResource* resource = m_samples[index].resource;
    const std::int32_t channel = AudioMixer::play(resource != nullptr ? resource->sample() : nullptr);
    // No channel free in the mixer: the voice is not taken, so it cannot sit in the playing
    // list for a sound that never started.
    if (channel <= 0) return false;
    Voice* voice = takeFreeVoice();
    voice->sampleIndex = index;
    voice->channel = channel;
    voice->next = m_playingHead;
    m_playingHead = voice;
    AudioMixer::setLooping(channel, loop);
    AudioMixer::setVolume(channel, masterVolume * volume);
    ++m_playingCount;
    return true;
}

void SoundBank::update() {
    std::int32_t kept = 0;
    // link points at the pointer that leads to the current voice, so the head and later voices
    // unlink alike. With A, B, C playing and B ended, A's next becomes C and link stays put to
    // test C. The unlinking must come before returnVoice, which clears voice->next.
    Voice** link = &m_playingHead;
    while (Voice* voice = *link) {
        if (AudioMixer::isPlaying(voice->channel)) {
            ++kept;
            link = &voice->next;
        } else {
            *link = voice->next;
            returnVoice(voice);
        }
    }
    m_playingCount = kept;
}

void SoundBank::stopAll() {
    for (const Voice* v = m_playingHead; v != nullptr; v = v->next) AudioMixer::stop(v->channel);
    update();
}

bool SoundBank::isPlaying(const char* name) const {
    std::int32_t index = -1;
    if (!m_initialised || !m_names->lookupIndex(name, index)) return false;
    return isPlayingIndex(index);
}

bool SoundBank::isPlayingIndex(std::int32_t index) const {
    // playIndex inserts at the head, so the first match is the newest play of the sample.
    for (const Voice* v = m_playingHead; v != nullptr; v = v->next)
        if (v->sampleIndex == index) return AudioMixer::isPlaying(v->channel);
    return false;
}

void SoundBank::unloadAll() {
    if (!m_initialised) return;
    // Voices stop before the samples are released, since a release may delete a sample that is
    // still being played.
    stopAll();
    ResourceManager* samples = cache();
    for (std::int32_t i = 0; i < m_sampleCount; ++i) {
        SampleEntry& entry = m_samples[i];
        if (entry.name.text() != nullptr) {
            m_names->unregisterIndex(entry.name.text());
            entry.name.clear();
        }
        samples->releaseResource(entry.resource);
        entry.resource = nullptr;
    }
    m_sampleCount = 0;
}

void SoundBank::shutdown() {
    // Must run first: it needs the voices to stop the plays, and m_names both for the names and,
    // without a shared cache, for the samples.
    unloadAll();
    heapDelete(m_names);
    m_names = nullptr;
    m_sharedCache = nullptr;
    heapDeleteArray(m_voices);
    m_voices = nullptr;
    m_voiceCapacity = 0;
    m_freeHead = nullptr;
    m_freeTail = nullptr;
    m_playingHead = nullptr;
    m_playingCount = 0;
    destroyTable(m_samples);
    m_samples = nullptr;
    m_sampleCapacity = 0;
    m_sampleCount = 0;
    m_initialised = false;
}

SoundResource* SoundBank::sampleAt(std::int32_t index) const {
    if (index < 0 || index >= m_sampleCount) return nullptr;
    return m_samples[index].resource;
}

// The choice must not change while samples are held, as each has to be released to the manager it
// came from.
ResourceManager* SoundBank::cache() const { return m_sharedCache != nullptr ? m_sharedCache : m_names; }

// The caller must have checked that m_freeHead is not null. Taking the last voice clears the tail
// too, which is how returnVoice recognises an empty list.
SoundBank::Voice* SoundBank::takeFreeVoice() {
    Voice* voice = m_freeHead;
    m_freeHead = voice->next;
    if (m_freeHead == nullptr) m_freeTail = nullptr;
    voice->next = nullptr;
    return voice;
}

void SoundBank::returnVoice(Voice* voice) {
    voice->next = nullptr;
    voice->channel = 0;
    if (m_freeTail != nullptr)
        m_freeTail->next = voice;
    else
        m_freeHead = voice;
    m_freeTail = voice;
}

// The table grows before it is full, so a table of 16 becomes 32 as the 16th sample comes.
bool SoundBank::makeRoomForOneMore() {
    if (m_sampleCount + 1 < m_sampleCapacity) return true;
    if (m_sampleCapacity > INT32_MAX / 2) return false;
    const std::int32_t capacity = m_sampleCapacity * 2;
    SampleEntry* table = createTable(capacity);
    if (table == nullptr) return false;
    for (std::int32_t i = 0; i < m_sampleCount; ++i) {
        table[i].name = std::move(m_samples[i].name);
        table[i].resource = m_samples[i].resource;
    }
    destroyTable(m_samples);
    m_samples = table;
    m_sampleCapacity = capacity;
    return true;
}

SoundBank::SampleEntry* SoundBank::createTable(std::int32_t capacity) {
    return heapNewArray<SampleEntry>(static_cast<std::size_t>(capacity));
}

void SoundBank::destroyTable(SampleEntry* table) { heapDeleteArray(table); }

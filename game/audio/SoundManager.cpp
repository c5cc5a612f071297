/*
 * Joins the music player, the effects bank and the voices bank behind one set of calls. Voices
 * take two steps: addCharacterVoices registers samples under names built from character, category
 * and variant, and playCharacterVoice later builds one of those names at random and plays it. Both
 * go through formatVoice and the same table of counts, which is what makes the names match.
 * m_random doubles as the mark that init has run and release has not, and playMusic and voiceName
 * refuse without it.
 */
#include "game/audio/SoundManager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/RandomState.h"

namespace {

// As the voice files spell them.
constexpr const char* kCharacterNames[SoundManager::kCharacterCount] = {
    "Irish", "Cowgirl", "Foxy", "BunnyGirl", "Brazilian", "Japanese",
};

// Recorded variants per character (rows) and voice category 1 to 6 (columns).
constexpr std::int32_t kVariantCounts[SoundManager::kCharacterCount][SoundManager::kCategoryCount] = {
    {3, 3, 2, 1, 2, 3},   // Irish
    {3, 3, 1, 1, 2, 1},   // Cowgirl
    {5, 4, 2, 3, 2, 2},   // Foxy
    {3, 2, 2, 1, 1, 3},   // BunnyGirl
    {5, 4, 2, 2, 1, 2},   // Brazilian
    {4, 4, 1, 2, 4, 3},   // Japanese
};

// "Foxy01a" plus ".wav".
constexpr std::size_t kVoiceFileBytes = SoundManager::kVoiceNameBytes + 4;

// Writes "<name><category, two digits><letter>" followed by suffix. Returns false when it
// does not fit; the caller's arguments are in the tables' range, so that never happens.
bool formatVoice(char* out, std::size_t outBytes, std::int32_t character, std::int32_t category,
                 std::int32_t variant, const char* suffix) {
    // Character 3, category 1 and variant 2 give "BunnyGirl01c": 12 characters, so 13 bytes with
    // the terminator, or 17 once ".wav" is added.
    const int n = std::snprintf(out, outBytes, "%s%02d%c%s", kCharacterNames[character], static_cast<int>(category),
                                static_cast<char>('a' + variant), suffix);
    // snprintf returns the length it wanted to write, without the terminator, so a result equal to
    // outBytes already means the text was cut.
    return n > 0 && static_cast<std::size_t>(n) < outBytes;
}

}  // namespace

bool SoundManager::init(const ConstantsIndex* /*constants*/, RandomState& random) {
    m_random = &random;
    initVoiceCounts();
    m_voices.init(kVoicesPerBank, nullptr);
    return m_effects.init(kVoicesPerBank, nullptr);
}

// The effects are unloaded while their bank still exists, and the music is closed as well.
// Clearing m_random then keeps playMusic from opening the decoder again.
void SoundManager::release() {
    unloadEffects();
    m_effects.shutdown();
    m_voices.shutdown();
    m_music.close();
    m_random = nullptr;
}

void SoundManager::update() {
    purgeFinished();
    serviceMusic();
}

void SoundManager::purgeFinished() {
    m_effects.update();
    m_voices.update();
}

// The result of tick can be dropped, because the player closes itself when a chunk or a restart
// fails.
void SoundManager::serviceMusic() { m_music.tick(); }

void SoundManager::playMusic(const char* fileName) {
    if (m_random == nullptr) return;
    // The decoder takes one stream at a time: the old one must close before the new opens.
    m_music.stop();
    // The loop flag can be set before open, since neither open nor close changes it.
    m_music.setLoop(true);
    // A failed start has already closed the player, so there is nothing to undo here.
    if (m_music.open(fileName, kMusicBufferBytes)) m_music.start();
}

std::int32_t SoundManager::addEffect(const char* name, const char* fileName) {
    return m_effects.loadSample(name, fileName);
}

std::int32_t SoundManager::addVoice(const char* name, const char* fileName) {
    return m_voices.loadSample(name, fileName);
}

bool SoundManager::playEffect(const char* name, Fixed volume, bool loop) { return m_effects.play(name, volume, loop); }

bool SoundManager::playVoice(const char* name, Fixed volume, bool loop) { return m_voices.play(name, volume, loop); }

bool SoundManager::isEffectPlaying(const char* name) const { return m_effects.isPlaying(name); }

void SoundManager::stopAll() {
    m_effects.stopAll();
    m_voices.stopAll();
    m_music.stop();
}

void SoundManager::unloadEffects() { m_effects.unloadAll(); }

void SoundManager::unloadVoices() { m_voices.unloadAll(); }

// Silencing both zeroes the master volumes and stops what is playing: stopping ends the current
// sounds, and the zero volume mutes any that are started before resume.
void SoundManager::pause(bool silence) {
    if (silence) {
        m_effects.masterVolume = Fixed{};
        m_effects.stopAll();
        m_voices.masterVolume = Fixed{};
        m_voices.stopAll();
    }
    // The decoder keeps its place, so resume continues the same bar.
    m_music.pause();
}

// The banks' volumes are not remembered by pause, so the caller has to pass the effect volume
// again. Sounds that a silenced pause stopped are not restarted; only the music picks up where it
// was.
void SoundManager::resume(Fixed effectVolume) {
    setEffectVolume(effectVolume);
    m_music.resume();
}

void SoundManager::setEffectVolume(Fixed volume) {
    // The option runs to 2.0 while the banks take 1.0 as full.
    const Fixed master = Fixed::fromRaw(volume.raw >> 1);
    m_effects.masterVolume = master;
    m_voices.masterVolume = master;
}

void SoundManager::setMusicVolume(std::int32_t volume) { m_music.setVolume(volume); }

void SoundManager::initVoiceCounts() {
    for (std::int32_t c = 0; c < kCharacterCount; ++c)
        for (std::int32_t k = 0; k < kCategoryCount; ++k) m_voiceCounts[c][k] = kVariantCounts[c][k];
}

std::int32_t SoundManager::addCharacterVoices(std::int32_t character, std::uint32_t voiceSet) {
    // Passing kFirstCategory, which is in range, makes this a test of the character alone.
    if (!inTable(character, kFirstCategory)) return -1;
    std::int32_t added = 0;
    // For character 0 the point voices are 3 + 3 + 2 + 1 = 9 samples, so the result is 9 if all of
    // them load.
    if ((voiceSet & kPointVoices) != 0)
        for (std::int32_t category = 1; category <= 4; ++category) added += addCategoryVoices(character, category);
    if ((voiceSet & kSpecialVoices) != 0) added += addCategoryVoices(character, 5);
    if ((voiceSet & kSmashVoices) != 0) added += addCategoryVoices(character, 6);
    return added;
}

bool SoundManager::voiceName(char (&out)[kVoiceNameBytes], std::int32_t character, std::int32_t category) {
    if (m_random == nullptr || !inTable(character, category)) return false;
    const std::int32_t count = m_voiceCounts[character][category - kFirstCategory];
    // Counts are filled by init, but a zero would divide by zero.
    if (count <= 0) return false;
    // The name is built in a local buffer and copied at the end, so that a failure leaves out
    // untouched.
    char name[kVoiceNameBytes] = {};
    // The remainder is the variant's index from 0: a random value of 7 with 3 variants gives 1,
    // the letter 'b'.
    const auto variant = static_cast<std::int32_t>(m_random->next() % static_cast<std::uint32_t>(count));
    if (!formatVoice(name, sizeof name, character, category, variant, "")) return false;
    std::memcpy(out, name, sizeof name);
    return true;
}

// The voice must have been registered through addCharacterVoices under the same name, or playVoice
// finds nothing. The random number is used up even when the bank then refuses to play.
bool SoundManager::playCharacterVoice(std::int32_t character, std::int32_t category) {
    char name[kVoiceNameBytes];
    if (!voiceName(name, character, category)) return false;
    return playVoice(name, Fixed::fromInt(1), false);
}

const char* SoundManager::characterName(std::int32_t character) {
    if (!inTable(character, kFirstCategory)) return nullptr;
    return kCharacterNames[character];
}

std::int32_t SoundManager::voiceCount(std::int32_t character, std::int32_t category) const {
    if (!inTable(character, category)) return 0;
    return m_voiceCounts[character][category - kFirstCategory];
}

// Guards both indices of the count table: the character is the row, and category - kFirstCategory
// the column, so category 6 reads column 5.
bool SoundManager::inTable(std::int32_t character, std::int32_t category) {
    return character >= 0 && character < kCharacterCount && category >= kFirstCategory && category <= kLastCategory;
}

// Expects a character and category already checked by the caller, since it indexes the counts
// directly. A variant that cannot be registered is skipped and the rest are still tried.
std::int32_t SoundManager::addCategoryVoices(std::int32_t character, std::int32_t category) {
    std::int32_t added = 0;
    const std::int32_t count = m_voiceCounts[character][category - kFirstCategory];
    for (std::int32_t variant = 0; variant < count; ++variant) {
        char name[kVoiceNameBytes];
        char file[kVoiceFileBytes];
        if (!formatVoice(name, sizeof name, character, category, variant, "") ||
            !formatVoice(file, sizeof file, character, category, variant, ".wav"))
            continue;
        if (addVoice(name, file) >= 0) ++added;
    }
    return added;
}

#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/audio/SoundBank.h"
#include "framework/math/Fixed.h"
#include "game/audio/Mp3Player.h"

class ConstantsIndex;
struct RandomState;

// The game's one front end for sound, held by the game state for the whole run: the music
// stream, a bank of sound effects, a bank of character voices, and how many recorded
// variants each character has of each kind of voice line.
//
// Voice categories: 1 and 2 cheer a won point or match, 3 and 4 sigh over a lost point, 5
// goes with a special shot and 6 with a smash. A voice sample is named after its character,
// its category in two digits and its variant letter ("Irish01a"), and loaded from the file of
// that name plus ".wav".
//
// Constructed empty; init once at start-up; effects and voices are registered and unloaded
// with the screens' assets; update once per logic step; release at shutdown. After release
// every operation is still safe: registering gives -1, playing gives false, music stays off.
class SoundManager {
public:
    static constexpr std::int32_t kCharacterCount = 6;
    static constexpr std::int32_t kFirstCategory = 1;
    static constexpr std::int32_t kLastCategory = 6;
    static constexpr std::int32_t kCategoryCount = kLastCategory - kFirstCategory + 1;
    static constexpr std::int32_t kVoicesPerBank = 64;              // plays at once per bank
    static constexpr std::int32_t kMusicBufferBytes = 0x8000;      // one chunk for the decoder
    // Room for the longest voice name, "BunnyGirl01a", and its terminator.
    static constexpr std::size_t kVoiceNameBytes = 16;

    // The bits of addCharacterVoices' voice set.
    static constexpr std::uint32_t kPointVoices = 1u << 0;     // categories 1 to 4
    static constexpr std::uint32_t kSmashVoices = 1u << 1;     // category 6
    static constexpr std::uint32_t kSpecialVoices = 1u << 2;   // category 5

    SoundManager() = default;   // nothing registered, music closed, no voice counts yet
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;
    ~SoundManager() { release(); }

    // Keeps random (not owned; it must live until release), fills the voice counts and
    // makes both banks. constants is not used (may be null). Returns whether the
    // effects bank could be made: false when the heap has no room, or on a second init.
    bool init(const ConstantsIndex* constants, RandomState& random);
    // Unloads the effects, frees both banks and closes the music. Safe to repeat.
    void release();

    // Once per logic step: purgeFinished, then serviceMusic.
    void update();
    // Gives finished plays back to both banks. While the pause menu is up this runs alone,
    // so the music stream stands still.
    void purgeFinished();
    void serviceMusic();

    // Stops the music and starts fileName (source 0) from the top, looping. A file or a
    // decoder that cannot be opened leaves the music off. Does nothing before init or after
    // release, so a screen left during shutdown cannot start the music again.
    void playMusic(const char* fileName);
    // The music player, for the options screen's volume and for tests.
    Mp3Player& music() { return m_music; }

    // Register a sample of fileName under name. Return its index, or -1 before init, after
    // release, for a name taken or a file that does not load.
    std::int32_t addEffect(const char* name, const char* fileName);
    std::int32_t addVoice(const char* name, const char* fileName);
    // Start the named sample at volume (1.0 full) times the master volume. Return false,
    // playing nothing, for a name not registered or when every voice of the bank is busy.
    bool playEffect(const char* name, Fixed volume, bool loop);
    bool playVoice(const char* name, Fixed volume, bool loop);
    // Whether the newest play of the named effect still sounds; false for a name not
    // registered.
    bool isEffectPlaying(const char* name) const;

    // Stops every effect, every voice and the music.
    void stopAll();
    void unloadEffects();
    void unloadVoices();

    // Holds the music where it is. With silence set, also mutes both banks and stops what
    // they play; otherwise effects and voices play on.
    void pause(bool silence);
    // setEffectVolume(effectVolume), which lifts a silenced pause, then the music goes on.
    void resume(Fixed effectVolume);
    // Both banks' master volume becomes half of volume (0 to 2.0), so 2.0 is full.
    void setEffectVolume(Fixed volume);
    // Sends volume (0 to 0xFFFF, full) to the music decoder; nothing while no music is open.
    void setMusicVolume(std::int32_t volume);

    // Fills the table of voice variants per character and category.
    void initVoiceCounts();
    // Registers the voices of character named by voiceSet's bits: kPointVoices, then
    // kSpecialVoices, then kSmashVoices; within each, categories in order and variants from
    // 'a'. A voice whose name is taken or whose file does not load is left out. Returns how
    // many were registered, or -1 for a character outside 0..5.
    std::int32_t addCharacterVoices(std::int32_t character, std::uint32_t voiceSet);
    // Writes the name of a random variant of character's voice line of category into out,
    // taking one number from the random state. Returns false, out and the random state
    // unchanged, for a character outside 0..5, a category outside 1..6, or before init.
    bool voiceName(char (&out)[kVoiceNameBytes], std::int32_t character, std::int32_t category);
    // Plays a random variant (voiceName) at full volume, once. Returns false when voiceName
    // refuses or the voice does not play.
    bool playCharacterVoice(std::int32_t character, std::int32_t category);

    // The character's name as voice files use it, or null outside 0..5.
    static const char* characterName(std::int32_t character);
    // The number of variants of character's category, or 0 outside the table or before the
    // counts are filled.
    std::int32_t voiceCount(std::int32_t character, std::int32_t category) const;

    const SoundBank& effects() const { return m_effects; }
    const SoundBank& voices() const { return m_voices; }

private:
    static bool inTable(std::int32_t character, std::int32_t category);
    std::int32_t addCategoryVoices(std::int32_t character, std::int32_t category);

    Mp3Player m_music;
    RandomState* m_random = nullptr;   // not owned; set from init to release
    SoundBank m_effects;
    SoundBank m_voices;
    std::int32_t m_voiceCounts[kCharacterCount][kCategoryCount] = {};
};

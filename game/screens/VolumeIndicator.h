#pragma once

#include <cstdint>

#include "game/screens/PageParts.h"
#include "platform/EngineInterfaces.h"

class AudioSample;

// The engine's volume overlay in the game's look: a slider with an arrow at the level 0..13
// and a test sound ("fx.wav", when there is one) on the keys that change the level.
class VolumeIndicator final : public LevelIndicator {
public:
    VolumeIndicator() = default;
    VolumeIndicator(const VolumeIndicator&) = delete;
    VolumeIndicator& operator=(const VolumeIndicator&) = delete;
    ~VolumeIndicator() override;

    // Opens the sound output again at full device volume so that the test sound can be
    // heard, then puts the device volume back.
    void open(std::int32_t level) override;
    // Stops every sound and suspends the output.
    void close(bool confirmed, std::int32_t level) override;
    bool load() override;
    void unload() override;
    void draw(std::int32_t level, std::int32_t language) override;
    // Left, right, Return, Ctrl, Shift and Space going down play the test sound unless it is
    // still playing, so a held key never stacks it.
    void onKey(ControlCode code, bool down) override;

    // The arrow's x for a level.
    static std::int32_t arrowX(std::int32_t level) { return 52 + 15 * level; }
    // The mixer's handle of the last test play (0: none yet).
    std::int32_t testChannel() const { return m_testChannel; }
    bool hasTestSound() const { return m_testSound != nullptr; }

private:
    PageParts parts();

    Sprite2D* m_pictures[3] = {};   // background, slider, arrow
    BitmapFont* m_font = nullptr;
    TextPrinter* m_printer = nullptr;
    char* m_texts[kPageLanguages] = {};
    AudioSample* m_testSound = nullptr;
    std::int32_t m_testChannel = 0;   // the mixer's handle of the last test play
};

#include "game/state/GameState.h"

#include <cstdio>

#include "framework/core/RenderPresets.h"
#include "platform/Device3D.h"
#include "platform/EngineCore.h"

namespace {

// A switch in the constants is on when its value is above 0.1 (taken as 16.16, truncated).
constexpr Fixed kSwitchThreshold = Fixed::fromRaw(6553);
constexpr std::uint32_t kColorKey = 255;   // the colour 16-bit textures leave see-through

constexpr std::int32_t kFixedLadderVenue[kRoundCount] = {5, 0, 2, 4, 3, 1};
constexpr std::int32_t kFixedLadderOpponent[kRoundCount] = {0, 1, 2, 3, 4, 5};
constexpr std::int32_t kPointsPerGame[3] = {7, 11, 15};

// The keys the device's own pad and buttons give.
constexpr ControlCode kDefaultKeys[kKeySlotCount] = {
    kControlLeft, kControlRight, kControlUp, kControlDown, kControlReturn, kControlShift, kControlCtrl, kControlEscape,
};
constexpr const char* kKeyConstants[kKeySlotCount] = {
    "left_key", "right_key", "up_key", "down_key", "button1", "button2", "button3", "button4",
};

// Counts, indices and key codes take the integer part of a constant.
std::int32_t integerPart(Fixed f) { return f.raw >> 16; }

bool switchOn(const ConstantsIndex& index, const char* name) { return index.lookupValue(name) > kSwitchThreshold; }

// A test ladder value from the constants, or 0 when it is missing or names no venue or
// character: the ladder indexes tables of six.
std::int32_t ladderEntry(const ConstantsIndex& index, const char* format, std::int32_t round) {
    char name[16];
    std::snprintf(name, sizeof name, format, static_cast<int>(round));
    const std::int32_t value = integerPart(index.lookupValue(name));
    return value >= 0 && value < kCharacterCount ? value : 0;
}

}  // namespace

GameState::GameState() {
    RandomState::seedFromClock(random);
    constantsIndex = &constants.index();
}

void GameState::startUp(bool& usable) {
    usable = true;
    constants.load();
    sound.init(constantsIndex, random);
    assets.init(&sound);
    frameLimiter.setRate(integerPart(constantsIndex->lookupValue("game_frame_per_sec")));
    // Before any texture is loaded: every 16-bit texture takes the key when it is built.
    setColorKeyEnabled(1);
    setColorKey(kColorKey);
    RandomState::seed(random, EngineCore::tickMs());

    setDefaults();
    if (!load()) {
        // No file or a cut-off one: write what we have and make sure it reads back.
        if (!save() || !load()) usable = false;
    }
    // Out-of-range settings replace everything by the defaults, in memory only: the file keeps
    // its content until the next save.
    if (!validate()) setDefaults();
    sound.setEffectVolume(effectVolume);
    sound.setMusicVolume(musicVolume * 0x1111);   // 15 gives 0xFFFF

    const bool fromConstants = switchOn(*constantsIndex, "use_this_key_setting");
    for (std::int32_t k = 0; k < kKeySlotCount; ++k)
        keys[k] = fromConstants ? integerPart(constantsIndex->lookupValue(kKeyConstants[k])) : kDefaultKeys[k];
}

void GameState::setUpTournament() {
    round = 0;
    RandomState::seed(random, EngineCore::tickMs());
    for (std::int32_t r = 0; r < kRoundCount; ++r) {
        roundVenue[r] = 0;
        roundOpponent[r] = 0;
    }
    const ConstantsIndex& index = constants.index();
    if (switchOn(index, "UseTestConfiguration")) {
        for (std::int32_t r = 0; r < kRoundCount; ++r) {
            roundVenue[r] = ladderEntry(index, "stage_%d", r);
            roundOpponent[r] = ladderEntry(index, "ai_%d", r);
        }
        return;
    }
    for (std::int32_t r = 0; r < kRoundCount; ++r) {
        roundVenue[r] = kFixedLadderVenue[r];
        roundOpponent[r] = kFixedLadderOpponent[r];
    }
}

std::int32_t GameState::maxScore() const {
    return pointsOption >= 0 && pointsOption <= 2 ? kPointsPerGame[pointsOption] : kPointsPerGame[0];
}

void GameState::updateSound() {
    constants.tick();
    sound.update();
}

void GameState::setFullViewport() {
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    device->setViewport(0, 0, Device3D::screenWidth(), Device3D::screenHeight(), kFixedOne, Fixed::fromInt(100));
}

void GameState::shutDown() {
    constants.unload();
    sound.release();
}

/*
 * Shows the pairing before a match and moves on by itself once enough steps have passed. enter
 * stores the state and restarts the scene; each tick advances the scene, writes the labels and may
 * request the match, and render only draws the result. enter must come first, as tick and render
 * use m_state without a null test.
 */
#include "game/match/VersusScreen.h"

#include <cstdint>

#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "game/match/TournamentMode.h"
#include "game/state/GameState.h"
#include "platform/Device3D.h"

namespace {

constexpr std::uint32_t kBackgroundColour = 0xff808080u;

// A scene without the layer (missing or older data) just shows nothing there.
void showFrame(const SpriteScene& scene, const char* name, std::int32_t frame) {
    if (SpriteLayer* layer = scene.findLayer(name)) layer->state.frame = frame;
}

}  // namespace

void VersusScreen::enter(GameState* state) {
    m_state = state;
    m_state->sound.setEffectVolume(m_state->effectVolume);
    m_state->sound.playEffect("vs_bg", kFixedOne, false);
    m_timer = Fixed{};
    m_state->assets.versusScene.restartAll();
}

void VersusScreen::tick() {
    m_state->assets.versusScene.updateAll();
    // Runs after updateAll, so the frames written here are the ones the next drawAll finds.
    updateLabels();
    m_timer = m_timer + kFixedOne;
}

void VersusScreen::updateLabels() {
    const SpriteScene& scene = m_state->assets.versusScene;
    const std::int32_t opponent = m_state->roundOpponent[currentRound(*m_state)];
    showFrame(scene, "vs_name_00", m_state->playerCharacter);
    showFrame(scene, "vs_ch_00", m_state->playerCharacter);
    showFrame(scene, "vs_name_01", opponent);
    showFrame(scene, "vs_ch_01", opponent);
    // Rounds count from 1 on the screen.
    const std::int32_t shown = m_state->round + 1;
    // Tens and units go to separate layers: a stored round of 9 is shown as 10, giving frames 1
    // and 0.
    showFrame(scene, "vs_round_c_00", shown / 10);
    showFrame(scene, "vs_round_c_01", shown % 10);

    const Fixed length = m_state->constantsIndex != nullptr ? m_state->constantsIndex->lookupValue("vs_length") : Fixed{};
    // The test is strict and the timer grows after it, so a length of 90 brings the request on
    // tick 92. Without a constants index the length is 0 and it comes on tick 2.
    if (m_timer > length) {
        m_timer = Fixed{};
        m_state->requestSubScreen(kSubScreenMatch);
    }
}

void VersusScreen::render() {
    Device3D* device = Device3D::current();
    if (device != nullptr) device->clear(kBackgroundColour, kFixedOne, kClearColour | kClearDepth | kClearStencil);
    m_state->assets.versusScene.drawAll();
    if (device != nullptr) device->requestSwap(nullptr);
}

/*
 * Plays the title scene over a random track until button 1 requests the main menu, with the later
 * calls working through the game state that enter stores.
 */
#include "game/screens/TitleScreen.h"

#include <cstdio>

#include "game/state/GameState.h"
#include "platform/Device3D.h"

void TitleScreen::enter(GameState* state) {
    m_state = state;
    m_state->setFullViewport();
    m_state->sound.setEffectVolume(m_state->effectVolume);
    m_state->assets.titleScene.restartAll();
    // Four tracks of equal weight, drawn again at every visit.
    char track[8];
    // The mask keeps 0 to 3 and adding 1 gives 1 to 4, so the name has 5 characters and fits the
    // buffer.
    std::snprintf(track, sizeof track, "%u.mp3", static_cast<unsigned>((m_state->random.next() & 3u) + 1u));
    m_state->sound.playMusic(track);
    // A stored volume of 15 gives 15 * 0x1111 = 0xFFFF.
    m_state->sound.setMusicVolume(m_state->musicVolume * 0x1111);
}

void TitleScreen::leave() { m_state->sound.stopAll(); }

void TitleScreen::tick() { m_state->assets.titleScene.updateAll(); }

void TitleScreen::render() {
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    device->clear(0xff808080u, kFixedOne, kClearColour | kClearDepth | kClearStencil);
    device->beginScene();
    m_state->assets.titleScene.drawAll();
    device->endScene();
    device->requestSwap(nullptr);
}

void TitleScreen::controlDown(ControlCode code) {
    if (code != m_state->keys[kKeyButton1]) return;
    m_state->requestScreen(static_cast<std::int32_t>(ScreenId::MainMenu));
    m_state->sound.setEffectVolume(m_state->effectVolume);
    m_state->sound.playEffect("select", kFixedOne, false);
}

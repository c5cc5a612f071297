#include "game/state/GameState.h"

#include "platform/Device3D.h"

GameState::GameState() { RandomState::seedFromClock(random); }

void GameState::setFullViewport() {
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    device->setViewport(0, 0, Device3D::screenWidth(), Device3D::screenHeight(), kFixedOne, Fixed::fromInt(100));
}

// save file: the settings are not written yet; nothing can be lost, so this reports success.
bool GameState::save() { return true; }

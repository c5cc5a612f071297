#include "game/state/GameState.h"

GameState::GameState() { RandomState::seedFromClock(random); }

/*
 * Seeds from the tick, so calls within one millisecond give equal sequences.
 */
#include "platform/RandomState.h"

#include "platform/EngineCore.h"

void RandomState::seedFromClock(RandomState& state) { seed(state, EngineCore::tickMs()); }

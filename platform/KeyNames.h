#pragma once

#include "platform/EngineInterfaces.h"

// The keyboard as the device's keys: arrows are the direction pad, Return, Shift, Ctrl and
// Escape (and Z, X, A, S) the four buttons, F1 pause, F2 volume, F3 backlight, F4 home.
// Names are those the headless script uses ("Return", "Up", "F1", "Z", ...); letter case is
// ignored. Returns false for a name that is not one of the keys.
bool keyRecordForName(const char* name, KeyRecord& out);

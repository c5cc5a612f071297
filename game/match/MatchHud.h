#pragma once

#include <cstdint>

class SpriteScene;

// The pieces of the match HUD that need no match: digits written into layers' sprite frames and
// the question whether a banner layer shows. The HUD scenes may lack any layer (missing or older
// data): a missing layer is never written and never counts as showing.

// The match clock of ms milliseconds as the six digits the HUD shows: hours, minutes and
// seconds, tens before units (3,723,000 ms is 0, 1, 0, 2, 0, 3). Hours past 99 give a tens
// digit above 9, which has no sprite and so draws nothing.
void matchClockDigits(std::uint32_t ms, std::int32_t (&digits)[6]);

// Whether the scene has the layer and it is both playing and visible.
bool isLayerShowing(const SpriteScene& scene, const char* name);
// Writes frame into the named layer's state; nothing without the layer.
void showLayerFrame(const SpriteScene& scene, const char* name, std::int32_t frame);
// value's tens and units into two layers (a negative value gives negative frames, which have
// no sprite).
void showTwoDigits(const SpriteScene& scene, const char* tens, const char* units, std::int32_t value);
// Plays the animation on the one named layer from its start; nothing without the layer.
void playOnLayer(const SpriteScene& scene, const char* name, const char* animation, bool force);

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/SpriteSceneWriter.h"
#include "tools/sampledata/Painter.h"

// What the screens' 2D art has in common: the pages' colours, keys and animations by place and
// time, and the lettering styles they are written in.

// A layer waiting to be shown sits here, off the screen: a key of alpha 0 would freeze the
// layer's other fields, and scale 0 has no size to grow from.
inline constexpr float kAway = -400.0f;

inline constexpr std::uint32_t kNavyTop = 0xFF1E2A4Au;      // the dark pages, top ...
inline constexpr std::uint32_t kNavyBottom = 0xFF0A0F1Eu;   // ... and foot
inline constexpr std::uint32_t kPale = 0xFFB9D2FFu;         // headings and quiet labels
inline constexpr std::uint32_t kGold = 0xFFFFC857u;         // highlights and digits
inline constexpr std::uint32_t kInk = 0xFF10162Eu;          // outlines and eyes

// A key at that time and place, opaque and unscaled unless asked, showing the sprite's frame.
FlsKey keyAt(float time, float x, float y, float alpha = 1.0f, float scale = 1.0f, std::int32_t frame = 0);
FlsAnimation animation(const std::string& name, std::int32_t length, std::vector<FlsKey> keys);
// Standing still at (x, y) from its first frame to its last: the first key is the finished look.
FlsAnimation still(const std::string& name, std::int32_t length, float x, float y, std::int32_t frame = 0);
// Waiting off the screen.
FlsAnimation away(const std::string& name, std::int32_t length = 10);

// Light lettering on the dark pages, with a shadow that keeps it apart from any highlight.
Lettering::Style lightText();
// Lettering in one colour, nothing around it.
Lettering::Style plainText(std::uint32_t colour);

// The dark page that fills the screen, lit a little from below.
Canvas navyPage();

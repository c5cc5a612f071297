#pragma once

#include "tools/sampledata/MeshBuilder.h"

class ZipWriter;

// The four event cameras every venue holds, as they rest in the venue's file: on the far side
// of the net, looking along +z at where the far figure would stand. The match mirrors them
// through the vertical axis onto the player's pose, so their motions are made here, far side
// and all, and the venues and the motions share this one table.
struct EventCamera {
    const char* node;   // also the motion's file name without ".nxa"
    V3 eye;
    V3 target;
};

inline constexpr EventCamera kEventCameras[4] = {
    {"ca24", {0.0f, 1.45f, 0.35f}, {0.0f, 1.3f, 2.3f}},     // conceded a point: head to knees, hat and all
    {"ca25", {0.4f, 1.45f, 0.35f}, {0.0f, 1.35f, 2.3f}},    // scored a point: the push-in ends on the upper body
    {"ca26", {-0.45f, 1.55f, 0.45f}, {0.05f, 1.1f, 2.4f}},  // lost the match
    {"ca27", {0.15f, 1.25f, 0.8f}, {0.0f, 1.3f, 2.25f}},    // won the match
};

// The depth the event pose stands at on the data's side: the match puts the player's figure
// 2.5 m behind the table's centre (2.2 m when conceding).
inline constexpr float kEventPoseZ = 2.5f;

inline constexpr int kEventCameraFrames = 60;

// "ca24.nxa" .. "ca27.nxa": relative (kind 1) motions of one channel on their camera node,
// a key every frame. Scored pushes in 0.5 m along the view, conceded trucks sideways across its
// rest place, won orbits a quarter turn round the pose, lost cranes up while looking down on it.
void addEventCameraAnimations(ZipWriter& zip);

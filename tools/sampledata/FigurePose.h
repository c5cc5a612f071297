#pragma once

#include "tools/sampledata/FigureSkeleton.h"
#include "tools/sampledata/MeshBuilder.h"

// Whole-body poses of the tournament figures, as the motions are designed: the figure's place
// and turn, the pelvis, the joints' turns, where the feet stand and, where a pose asks for it,
// where the racket's blade and the free hand must be. A pose is resolved into the local turn
// and offset of every skeleton node, as a relative animation stores them (turns after the
// identity rest turn, offsets added to the rest place), and from there into model-space
// places by the same sums the scene's hierarchy does.

// A rotation (x, y, z, w) in single precision, w the scalar part.
struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};
Quat quatMultiply(Quat a, Quat b);   // Hamilton product: b applied first
Quat quatConjugate(Quat q);
Quat quatSlerp(Quat a, Quat b, float t);   // along the shorter arc
V3 quatRotate(Quat q, V3 v);

// A joint's turn in radians: roll about z, then pitch about x, then yaw about y, all in the
// parent's frame. On a limb hanging down, pitch swings it forward (-z) and roll toward +x;
// on the spine pitch leans back, so a bow is a negative pitch. Yaw turns the facing from -z
// toward -x (the figure's right).
struct Turn {
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
};
Quat quatOf(Turn t);

struct BodyPose {
    V3 root;                 // the feet's place in model space, metres
    float turn = 0.0f;       // yaw of the whole figure
    V3 pelvis;               // the hips over the feet: a drop bends the knees
    Turn hips, spine, chest, head, extra;
    Turn upperArmR, forearmR, handR;
    Turn upperArmL, forearmL, handL;
    V3 footR, footL;         // the ankles' offsets from rest in the root's frame; the legs reach them
    // When set, the right arm reaches the blade ("swing") to blade and the left hand to handLAt,
    // both in the root's frame (turned and moved with it), starting from the arm turns above;
    // otherwise those turns hold.
    bool reachBlade = false;
    V3 blade;
    bool reachHandL = false;
    V3 handLAt;
};

// Linear blend of every number of two poses (the reach flags of the nearer one).
BodyPose blendPoses(const BodyPose& a, const BodyPose& b, float t);

// The local pose of every node: a turn after its rest turn and an offset added to its rest
// place, what a relative animation's channel holds.
struct NodePose {
    Quat rotation;
    V3 offset;
};
struct FigureFrame {
    NodePose nodes[kFigNodeCount];
};

// Turns a body pose into node poses. The legs are solved for the smallest build, so on every
// taller one the same turns leave the soles on or a little above the floor, never below it.
// Reaches are solved for all six builds together, each within what its arm can do.
FigureFrame resolvePose(const BodyPose& pose);

// Model-space places and turns of every node of a build in a frame.
struct FigurePlaces {
    V3 at[kFigNodeCount];
    Quat turn[kFigNodeCount];
};
FigurePlaces placeFigure(const FigureFrame& frame, const FigureBuild& build);

#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"

class Ball;
class Camera;
class GameState;
class SceneNode;
class Venue;

// The court's part of the serve training's ball step, after the ball has moved from `from` with
// velocity incoming: the net bounces it on the net's normal at half speed and marks it; any
// other node of the venue's collision scene bounces it as off a flat top whichever way it came,
// and "bound_table" also records the bounce (far half for z > 0), placing the impact spot only
// on the far half (z >= 0). Plays nothing. Returns the node met, or null (also without a venue
// or its scene).
const SceneNode* bounceOffCourt(Ball& ball, const GameState* state, Venue* venue, Vec3 from, Vec3 incoming);

// The serve training's targets: sixteen blocks (the asset set's "serve_block00.nxf" ..
// "serve_block15.nxf"), placed at the nodes "01" .. "16" of "serve_block_dummy.nxf". Blocks 8-15
// stand on the far half of the table and each block i below 8 stands on block i + 8. A ball
// that meets a standing block scores 6, bounces off it at half speed and knocks it over; a
// lower block's fall lets the block on it drop into its place. The training's ball step, which
// tests the blocks before the table and the net, lives here too.
//
// The training screen owns one and calls, in its play tick, animate and then stepBall; reset
// from its run reset, startLevel from its level menu, render from its picture. A block without
// a place (its node missing) or without a loaded scene never stands.
class ServeBlocks {
public:
    static constexpr std::int32_t kBlocks = 16;
    static constexpr std::int32_t kTier = 8;                       // block i < 8 stands on i + 8
    static constexpr std::int32_t kPointsPerBlock = 6;
    static constexpr std::int32_t kAllBlocksScore = kBlocks * kPointsPerBlock;   // 96
    static constexpr Fixed kAnimationStep = Fixed::fromRaw(0x8000);  // 0.5 frames a play tick
    static constexpr Fixed kBoundMinSpeed = Fixed::fromRaw(6553);    // 0.1: slower is silent

    ServeBlocks() = default;
    ServeBlocks(const ServeBlocks&) = delete;
    ServeBlocks& operator=(const ServeBlocks&) = delete;

    // The run reset's part. Keeps state (not owned; null leaves every block down and does
    // nothing else); every block's scene back to its rest pose and its place read again; no
    // block standing, no animation, score 0, the run going.
    void reset(GameState* state);
    // Every block with a place and a scene stands. Level 0 has only blocks 0-7, each moved to
    // the lower row's place of block j + 8 (place j := place j + 8), so they stand on the table.
    void startLevel(std::int32_t level);
    // One ball step while the ball is in play: it moves and falls, and the segment it flew
    // meets the blocks first (a hit ends the step), then the venue. The net bounces it on the
    // net's normal at half speed and marks it (so it stays silent); any other node bounces it
    // as off a flat top whichever way it came; "bound_table" also records the bounce (far half
    // for z > 0) and places the impact spot only on the far half (z >= 0). "bound" sounds when
    // the bounce leaves |vy| above 0.1 and the net is unmarked. Without a venue or its scene
    // only the blocks are tested.
    void stepBall(Ball& ball, Venue* venue);
    // While no block animation runs, the first standing block (by index) the segment from ->
    // to meets is hit: its hit animation starts, 6 points and their digits pop on the HUD, the
    // ball becomes the far side's drive (with the hit sound), bounces off the block at half
    // speed and "nice" pops up; the 96th point ends the run with "clap". Returns true on a hit.
    bool hitBlocks(Ball& ball, Vec3 from, Vec3 to, Vec3 incoming);
    // The block hitBlocks would hit on the segment from -> to (the first standing one by index
    // that it meets, whatever animation runs), with the contact point and the block's normal
    // there; changes nothing. Returns its index, or -1 for none.
    std::int32_t firstBlockMet(Vec3 from, Vec3 to, Vec3 incoming, Vec3& contact, Vec3& normal) const;
    // Every play tick: the running hit or drop animation moves on by half a frame. A hit that
    // ends takes its block down with "block" (and starts the drop of the block on it, for 8-15;
    // the last block down ends the run with "clap"); a drop that ends stays in its last pose.
    // Then every block's scene is placed at its place, where a block on a fallen block plays its
    // hit down at the lower place.
    void animate();
    // Each standing block, the render-state cache reset before each. Nothing without a device.
    void render(const Camera* camera);
    bool allDown() const;

    // Where block i stands now: its place, or the place of the block under it while it is hit
    // after that one fell.
    Vec3 standingPlace(std::int32_t i) const;

    Vec3 places[kBlocks];
    bool placed[kBlocks] = {};     // the place is known
    bool standing[kBlocks] = {};
    Fixed animationTime;           // frames into the running hit or drop animation
    bool hitRunning = false;
    bool dropRunning = false;
    std::int32_t droppedBlock = 0;
    std::int32_t hitBlock = 0;
    std::int32_t score = 0;        // 6 a block
    bool runEnded = false;         // all blocks hit, or the time is up
    GameState* state = nullptr;    // not owned; valid from reset on

private:
    void playEffect(const char* name) const;
};

/*
 * Picks the aim of the next serve by flying trial balls. chooseServeAim walks the aims outward
 * from the current one, and blockHitByServe flies a local ball for each until one gives the wanted
 * outcome. Nothing is kept between calls, so a choice holds only while the player and the blocks
 * stay as they were.
 */
#include "tools/autoplay/ServeAim.h"

#include "framework/core/ConstantsIndex.h"
#include "game/match/Ball.h"
#include "game/match/ServeShot.h"
#include "game/state/GameState.h"
#include "game/training/ServeBlocks.h"
#include "game/training/ServePlayer.h"

namespace {

// A serve dies long before: about two seconds of flight.
constexpr std::int32_t kMaxFlightSteps = 300;

}  // namespace

std::int32_t blockHitByServe(const ServeCourt& court, std::int32_t aim) {
    if (court.state == nullptr || court.player == nullptr || court.blocks == nullptr) return -1;
    Ball ball;
    ball.state = court.state;
    ball.stepTime = court.stepTime;
    ball.velocity = serveLaunch(court.state, ball, court.player->position.x, serveTargetX(serveAimAngle(aim)), kServeDepth);
    ball.inPlay = true;
    ball.collides = true;
    ball.resetBounces(true);
    for (std::int32_t step = 0; step < kMaxFlightSteps; ++step) {
        const Vec3 from = ball.position;
        const Vec3 incoming = ball.velocity;
        ball.move();
        ball.applyGravity();
        Vec3 contact, normal;
        // Tested before the court's bounce and with the velocity from before gravity, so a block
        // met in this step ends the flight first.
        const std::int32_t block = court.blocks->firstBlockMet(from, ball.position, incoming, contact, normal);
        if (block >= 0) return block;
        bounceOffCourt(ball, court.state, court.venue, from, incoming);
        if (ball.isDead()) return -1;
    }
    return -1;
}

bool chooseServeAim(const ServeCourt& court, std::int32_t fromAim, bool spareLast, ServeChoice& out) {
    out = ServeChoice{fromAim, -1};
    if (court.state == nullptr || court.blocks == nullptr) return false;
    std::int32_t standing = 0;
    for (const bool up : court.blocks->standing) standing += up ? 1 : 0;
    const bool miss = standing == 0 || (spareLast && standing == 1);
    // The whole part of the constant. Without constants the range is 0, and only aim 0 can be
    // tried.
    const std::int32_t range = court.state->constantsIndex != nullptr
                                   ? court.state->constantsIndex->lookupValue("MinigameServeRange").raw >> 16
                                   : 0;
    // Outward from fromAim, the right before the left at each distance.
    for (std::int32_t distance = 0; distance <= 2 * range; ++distance)
        for (std::int32_t side = 0; side < (distance == 0 ? 1 : 2); ++side) {
            const std::int32_t aim = side == 0 ? fromAim + distance : fromAim - distance;
            // From aim 3 in a range of 5 the order is 3, 4, 2, 5, 1, 0, -1 and so on. Going out to
            // 2 * range reaches the far end even from an edge.
            if (aim < -range || aim > range) continue;
            const std::int32_t block = blockHitByServe(court, aim);
            if ((block < 0) == miss) {
                out = ServeChoice{aim, block};
                return true;
            }
        }
    return false;
}

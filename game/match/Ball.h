#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Vec3.h"
#include "framework/particles/ParticleEmitter.h"
#include "game/match/TrailRibbon.h"

class Camera;
class GameState;
class Scene3D;

// What the last racket hit was.
enum ShotKind : std::int32_t {
    kShotSpecial = 0,
    kShotSmash = 1,
    kShotNormal = 2,
    kShotLob = 3,      // also a defence
    kShotDrive = 4,    // also a serve
};

// How a special shot flies, bounces and looks; meaningful only while the shot kind is special.
enum SpecialMode : std::int32_t {
    kSpecialScatter = 0,     // copies spread above and below, a flat fast bounce
    kSpecialPhantom = 1,     // hovers at the table for a number of contacts
    kSpecialLowBounce = 2,   // bounces low, by a factor in tenths
    kSpecialTwin = 3,        // a mirrored copy across the table
    kSpecialStraight = 4,
    kSpecialReverse = 5,     // bounces sideways the other way
};

// The one ball of a play screen: where it is and how fast it goes (per second), the last shot
// and who hit it, the table bounces since that hit (from which the dead ball and the rally's
// winner follow), and its effects: particle bursts, the impact spot, the shadow and the trail.
// Coordinates: x across the table, y up, z along it; the near (player's) half is z < 0.
//
// The play screens embed one by value; controllers, the opponent and the trainings change it
// only through these operations. Constructed empty; setUp from the screen's enter, release
// from its leave. States: parked (not in play: not moved, drawn or trailing), in play, and
// dead (in play, the rally over: the trail adds invisible points until the next hit).
class Ball {
public:
    static constexpr std::int32_t kSkills = 6;
    static constexpr std::int32_t kTrailPoints = 100;
    static constexpr Fixed kTrailWidth = Fixed::fromRaw(2621);         // 0.04
    static constexpr Fixed kSpotHidden = Fixed::fromInt(2);            // the spot shows below this
    static constexpr Fixed kSpotGrowth = Fixed::fromRaw(6553);         // 0.1 a step
    static constexpr Fixed kSpotDrop = Fixed::fromRaw(3276);           // 0.05 below the ball
    static constexpr Fixed kModelScale = Fixed::fromRaw(52428);        // 0.8
    static constexpr std::uint32_t kHitTrailColour = 0x77FFFF00u;      // yellow at 0x77
    static constexpr std::uint32_t kHiddenTrailColour = 0x00FFFFFFu;   // invisible points

    // Eight stopped emitters (each seeded from the clock) and an empty trail; parked.
    Ball() = default;
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;
    ~Ball() = default;   // the trail, then the hit, smash and skill emitters (5 .. 0)

    // The play screens' entries, one to one: setUp, releaseEffects, updateEffects, draw.
    void init(GameState* state) { setUp(state); }
    void release() { releaseEffects(); }
    void tick() { updateEffects(); }
    void render(const Camera* camera) { draw(camera); }

    // Keeps state (not owned; null leaves every effect, sound and constant out; it must outlive
    // the ball, whose emitters run on its particle definitions and textures) and parks the
    // ball at (0, 1.4, -0.6), still, alive, not colliding, the bounce record cleared for a rally
    // hit, no hits, appearance 0, a drive without sound, the spot hidden; starts the emitters on
    // the asset set's definitions with the title's resource manager (an emitter already running
    // keeps running); makes the trail (100 points, width 0.04) with invisible points; reads
    // "step_time" (0 when absent) and applies the effect volume.
    void setUp(GameState* state);
    // Nothing to give back: the trail and the emitters live as long as the ball.
    void releaseEffects() {}

    void setVelocity(Vec3 v) { velocity = v; }
    // Sets in play and clears the trail; collides follows inPlay, or is set when forceCollide
    // is 1.
    void setInPlay(bool inPlay, std::int32_t forceCollide);
    // Stores the kind. A smash plays "hit_smash" (withSound) and bursts the smash particles at
    // the ball; a normal, lob or drive plays "hit" (withSound).
    void setShotKind(std::int32_t kind, bool withSound);
    // Stores mode and skill, plays "hit_skill%02d" of the skill, bursts that skill's particles
    // at the ball and clears the early presses. The shooter sets the kind, count and copies.
    void startSpecialShot(std::int32_t mode, std::int32_t skill);
    // A racket hit by hitter (0 near, 1 far): bounces reset (for a serve when serve), one more
    // hit, the hit particles at the ball, and a fresh trail in the hit colour.
    void markHit(std::int32_t hitter, bool serve);
    // All three entries 0; the next bounce fills entry 0 after a serve (the server's own half
    // comes first), else entry 1.
    void resetBounces(bool serve);
    // Ignored while not colliding. Records +1 (farSide) or -1 at the next entry; the index
    // stops at 2, so a fourth contact overwrites the third. placeSpot shows the impact spot
    // 0.05 below the ball.
    void recordBounce(bool farSide, bool placeSpot);
    // A change of the flag also makes new trail points invisible; the same value does nothing.
    void setDead(bool flag);
    // True when dead; else turns dead (and true) below "ScoreHeight" or once the third entry is
    // set.
    bool isDead();
    // True when the far side wins the rally (the near side lost). From the second and third
    // entries a and b: a ball that never reached the receiver (a = 0) loses for its hitter;
    // after the net only a counts; otherwise b decides, and a when b is 0.
    bool decidePoint() const;
    // Stores index; 0-2 and anything above 8 set the ball model's texture frame (no range
    // check: a frame past the list draws untextured), 3-8 make skill emitter index - 3 follow
    // the ball. Nothing when unchanged, and no frame without the model's material 0 and layer.
    void setAppearance(std::int32_t index);
    // One step of flight with the velocity from before this step's gravity: the height also
    // gains ((g x 0.5) x dt) x dt.
    void move();
    // vy += g x dt.
    void applyGravity();
    // Once per step: the spot grows by 0.1 until hidden, the hit particles run where they
    // burst, the following particles run at the ball, the trail gains the position while in
    // play, and fades.
    void updateEffects();
    // Nothing unless in play (or without state or device). Shadow, ball, the special's copies,
    // particles, the spot while shown, the trail. Each model goes in by its root transform
    // (scaled, then placed) with the render-state cache reset before its draw.
    void draw(const Camera* camera);

    // The emitter that follows the ball: the skill's for a special, the smash's for a smash,
    // the appearance's skill for 3-8, else none.
    ParticleEmitter* followingEmitter();
    // Where the shadow lies under the ball: on the table top strictly inside its edges, else on
    // the floor.
    Vec3 shadowPosition() const;

    ParticleEmitter skillEmitters[kSkills];
    ParticleEmitter smashEmitter;
    ParticleEmitter hitEmitter;
    Vec3 spotPosition;
    Fixed spotScale = kSpotHidden;
    TrailRibbon trail;
    Vec3 velocity;   // per second
    Vec3 position;
    std::int32_t shotKind = kShotDrive;
    std::int32_t specialMode = kSpecialScatter;
    std::int8_t skill = 0;           // 0-5: the special's emitter and sound
    bool netTouched = false;         // since the ball was last put in play
    bool inPlay = false;
    std::uint8_t lastHitter = 0;     // 0 near, 1 far
    bool dead = false;
    bool collides = false;           // the play screen's step moves and tests it
    std::int32_t hitCount = 0;       // racket hits since set-up
    std::int8_t appearance = 0;
    std::int32_t bounces[3] = {};    // +1 far half, -1 near half, 0 none
    std::int32_t nextBounce = 1;     // 0-2
    GameState* state = nullptr;      // not owned
    Fixed stepTime;                  // seconds per logic step, from set-up
    std::int32_t specialCount = 0;   // Phantom: hovers left; LowBounce: tenths; Scatter: copies
    std::int32_t copiesAbove = 0;
    std::int32_t copiesBelow = 0;
    std::int32_t earlyPresses = 0;   // shot keys pressed against a Phantom
    Fixed scatterTimer;              // grows by 1.0 a step during a Scatter

private:
    Fixed constant(const char* name) const;
    void playEffect(const char* name) const;
    void drawModel(Scene3D& model, Vec3 at, Fixed scale, const Camera* camera);
};

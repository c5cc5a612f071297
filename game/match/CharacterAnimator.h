#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"

class Animation3D;
class GameState;
class Scene3D;

// Which shared character animation a figure runs. The swings' sides are those the computer
// opponent picks them for; 13 is never set; 18 runs nothing.
enum AnimState : std::int32_t {
    kAnimPoseMen = 0,          // "m_ani00_m"
    kAnimPoseWomen = 1,        // "m_ani00_w"
    kAnimIdle = 2,             // "m_ani01"
    kAnimServe = 3,            // "m_ani04"
    kAnimSwingNearPlusX = 4,   // "m_ani05"
    kAnimSwingNearMinusX = 5,  // "m_ani06"
    kAnimSwingHigh = 6,        // "m_ani16"
    kAnimSwingPartnerA = 7,    // "m_ani12"
    kAnimSwingPartnerB = 8,    // "m_ani14"
    kAnimSwingFarMinusX = 9,   // "m_ani13", a lunge ending 1.68 further to -x
    kAnimSwingFarPlusX = 10,   // "m_ani15", a lunge ending 1.46 further to +x
    kAnimWalkA = 11,           // "m_ani17"
    kAnimWalkB = 12,           // "m_ani18"
    kAnimUnused = 13,
    kAnimWonMatch = 14,        // "m_ani_wg_%d", six variants each from here on
    kAnimLostMatch = 15,       // "m_ani_lg_%d"
    kAnimScored = 16,          // "m_ani_gp_%d"
    kAnimConceded = 17,        // "m_ani_lp_%d"
    kAnimNone = 18,
};

// What kind of motion a state is: the controllers start swings, loop idles and walks, and hold
// events by it.
enum AnimCategory : std::int32_t {
    kCategoryNone = 0,
    kCategoryPose = 1,
    kCategoryIdle = 2,
    kCategoryServe = 3,
    kCategorySwing = 4,    // states 4-10 and 13
    kCategoryWalk = 5,
    kCategoryEvent = 6,
};

// Poses one character model through the asset set's shared animations: a state, the time in
// frames and the speed it runs at. Every figure has the same node names, so one animation
// object serves all of them; it is bound to this model again on every apply.
//
// The current animation is the plain one of the state (0-12) or, for 14-17, the event table's
// entry row x 6 + variant. State 13, 18 and a variant above 5 select none: advance and apply
// then do nothing, isFinished is true and frameCount 0. Embedded by value in CharacterBase.
class CharacterAnimator {
public:
    static constexpr std::int32_t kPlainAnimations = 13;
    static constexpr std::int32_t kEventVariants = 6;

    CharacterAnimator() = default;   // state 18, no model, time and speed 0

    // Keeps the three (state, not owned, reaches the asset set's animations) and sets state 2.
    void init(Scene3D* model, Fixed speed, GameState* state);
    void release() {}

    // state := s, time := 0; for 14-17 also the event row (s - 14) and variant (as a byte).
    // Other states keep the stored row and variant.
    void setState(std::int32_t s, std::int32_t variant);
    // Nothing in state 18; one frame in an event state, whatever the speed; else the speed.
    void advance();
    void addTime(Fixed dt) { m_time = m_time + dt; }
    // Binds the current animation to the model and applies it at the time (or at t) with
    // blend 1.0; nothing without an animation or a model.
    void apply();
    void applyAt(Fixed t);
    // time > (frame count - 2) x 1.0.
    bool isFinished() const;
    // The current animation's frame count (0 without one).
    std::int32_t frameCount() const;

    std::int32_t state() const { return m_state; }
    bool isState(std::int32_t s) const { return m_state == s; }
    bool isEventState() const { return m_state >= kAnimWonMatch && m_state <= kAnimConceded; }
    std::int32_t category() const { return categoryOf(m_state); }
    static std::int32_t categoryOf(std::int32_t s);

    Fixed time() const { return m_time; }
    Fixed speed() const { return m_speed; }
    std::int32_t eventRow() const { return m_eventRow; }
    std::int32_t variant() const { return m_variant; }
    Scene3D* model() const { return m_model; }
    // The animation the state selects, or null.
    Animation3D* current() const;

private:
    GameState* m_gameState = nullptr;
    Scene3D* m_model = nullptr;
    Animation3D* m_plain = nullptr;    // the asset set's thirteen, by state
    std::int32_t m_state = kAnimNone;
    Fixed m_time;
    Fixed m_speed;
    Animation3D* m_events = nullptr;   // the asset set's 24: six of 14, then 15, 16, 17
    std::uint8_t m_eventRow = 0;
    std::uint8_t m_variant = 0;
};

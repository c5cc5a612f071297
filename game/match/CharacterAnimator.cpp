/*
 * Keeps one figure's animation clock: setState picks the motion and rewinds, advance moves the
 * time on, and apply writes the pose for that time into the model. Advancing, posing and the end
 * test all look the animation up afresh through current(), so a missing one is handled there. The
 * time never wraps here; a caller that loops a motion watches isFinished and sets the same state
 * again.
 */
#include "game/match/CharacterAnimator.h"

#include "framework/scene3d/Animation3D.h"
#include "game/state/GameState.h"

void CharacterAnimator::init(Scene3D* model, Fixed speed, GameState* state) {
    m_model = model;
    m_speed = speed;
    m_gameState = state;
    m_plain = state != nullptr ? state->assets.motionAnimations : nullptr;
    m_events = state != nullptr ? state->assets.characterAnimations : nullptr;
    setState(kAnimIdle, 0);
}

void CharacterAnimator::setState(std::int32_t s, std::int32_t variant) {
    m_state = s;
    m_time = Fixed{};
    // Tests the state stored just above, so that assignment must come first. State 16 with variant
    // 3 gives row 2, entry 15.
    if (isEventState()) {
        m_eventRow = static_cast<std::uint8_t>(s - kAnimWonMatch);
        m_variant = static_cast<std::uint8_t>(variant);
    }
}

Animation3D* CharacterAnimator::current() const {
    if (m_state >= 0 && m_state < kPlainAnimations) return m_plain != nullptr ? &m_plain[m_state] : nullptr;
    // A variant past the six (a byte, so a negative one too) would read past the event table.
    if (isEventState() && m_variant < kEventVariants && m_events != nullptr)
        return &m_events[m_eventRow * kEventVariants + m_variant];
    return nullptr;
}

void CharacterAnimator::advance() {
    if (current() == nullptr) return;
    m_time = m_time + (isEventState() ? kFixedOne : m_speed);
}

void CharacterAnimator::apply() { applyAt(m_time); }

void CharacterAnimator::applyAt(Fixed t) {
    Animation3D* animation = current();
    if (animation == nullptr || m_model == nullptr) return;
    // The same animation objects pose every character, so the channels are bound to this
    // model's nodes again each time.
    animation->bind(m_model);
    animation->apply(m_model, t, kFixedOne);
}

std::int32_t CharacterAnimator::frameCount() const {
    const Animation3D* animation = current();
    return animation != nullptr ? animation->frameCount() : 0;
}

bool CharacterAnimator::isFinished() const {
    // With nothing to play, a caller waiting for the end moves on instead of hanging.
    if (current() == nullptr) return true;
    // With 30 frames this turns true once the time passes 28.
    return m_time > Fixed::fromInt(frameCount() - 2);
}

std::int32_t CharacterAnimator::categoryOf(std::int32_t s) {
    switch (s) {
    case kAnimPoseMen:
    case kAnimPoseWomen: return kCategoryPose;
    case kAnimIdle: return kCategoryIdle;
    case kAnimServe: return kCategoryServe;
    case kAnimWalkA:
    case kAnimWalkB: return kCategoryWalk;
    case kAnimWonMatch:
    case kAnimLostMatch:
    case kAnimScored:
    case kAnimConceded: return kCategoryEvent;
    // The range spans 4 to 13, but 11 and 12 were already taken as walks above.
    default: return s >= kAnimSwingNearPlusX && s <= kAnimUnused ? kCategorySwing : kCategoryNone;
    }
}

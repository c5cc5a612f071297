/*
 * Checks how a character animator turns a state and a variant into an animation, runs its time and
 * poses a model. The test animation slides one node so that its x equals the frame plus an offset,
 * which lets a pose be read back as a time. Slides are written to files and loaded into the shared
 * asset set, where the animators look them up by state. Setting a state restarts the time, and a
 * state with no animation leaves the model as it was.
 */
#include "game/match/CharacterAnimator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/scene3d/TransformNode.h"
#include "testing/NxaWriter.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {

// A scene of a root and one dynamic transform "hips".
NxfData hipsModel() {
    // Links between nodes are indices into this list: the root is 0 and names child 1, so hips has
    // to be pushed second.
    NxfData data;
    data.nodes.push_back(rootNode({1}));
    NxfNodeData hips;
    hips.name = "hips";
    hips.typeId = NxfId::kTransform;
    hips.parent = 0;
    data.nodes.push_back(hips);
    return data;
}

// frames keys, one a frame, moving "hips" to x = frame + offset.
std::string slideAnimation(std::uint16_t frames, float offset) {
    NxaData data;
    data.frameCount = frames;
    data.flags = 1;
    NxaChannelData c;
    c.name = "hips";
    // Clearing first leaves exactly three floats a frame. With an offset of 100, frame 1 holds
    // 101, 0, 0.
    c.position.values.clear();
    for (std::uint16_t f = 0; f < frames; ++f) c.position.values.insert(c.position.values.end(), {f + offset, 0.0f, 0.0f});
    data.channels.push_back(c);
    return nxaBytes(data);
}

class CharacterAnimatorTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        loadModel(m_model, "a.nxf", hipsModel());
        loadModel(m_other, "b.nxf", hipsModel());
    }
    // Loads a slide of that many frames into the asset set's animation.
    void loadSlide(Animation3D& animation, std::uint16_t frames, float offset) {
        // The counter gives each slide its own file, so loading several in one test overwrites
        // none.
        const std::string file = "slide" + std::to_string(m_files++) + ".nxa";
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(m_data.write(file, slideAnimation(frames, offset)));
        ASSERT_TRUE(animation.load(file.c_str()));
    }
    // The cast is unchecked, so the model must hold a transform node called hips.
    static double hipsX(const Scene3D& model) {
        return toDouble(static_cast<const TransformNode*>(model.node("hips"))->animated.position.x);
    }

    Scene3D m_model;
    Scene3D m_other;
    int m_files = 0;
};

// Before init the calls have no model or animation to work on, and the time stays at zero.
// Afterwards one step at speed 0.5 lands between frames 0 and 1, so x is 100.5.
TEST_F(CharacterAnimatorTest, ANewAnimatorRunsNothingUntilAStateIsSet) {
    loadSlide(m_state->assets.motionAnimations[kAnimIdle], 30, 100.0f);
    CharacterAnimator animator;
    EXPECT_EQ(animator.state(), kAnimNone);
    animator.advance();
    animator.apply();
    EXPECT_EQ(animator.time(), Fixed{});
    EXPECT_EQ(animator.current(), nullptr);
    EXPECT_EQ(animator.frameCount(), 0);
    EXPECT_TRUE(animator.isFinished());

    animator.init(&m_model, fx(0.5), m_state);
    EXPECT_EQ(animator.state(), kAnimIdle) << "init starts the idle";
    animator.advance();
    animator.apply();
    EXPECT_EQ(animator.time(), fx(0.5));
    EXPECT_NEAR(hipsX(m_model), 100.5, 1e-3);
}

// Event animations lie in rows of six, found at row x 6 + variant: scored is row 2, so variant 3
// is entry 15. Only addresses are compared, so nothing has to be loaded.
TEST_F(CharacterAnimatorTest, EventStatesPickTheirVariantAndKeepItThroughOtherStates) {
    AssetSet& assets = m_state->assets;
    CharacterAnimator animator;
    animator.init(&m_model, fx(0.25), m_state);
    animator.setState(kAnimScored, 3);
    EXPECT_EQ(animator.current(), &assets.characterAnimations[2 * 6 + 3]);
    EXPECT_TRUE(animator.isEventState());
    animator.advance();
    EXPECT_EQ(animator.time(), whole(1)) << "events run a frame a step whatever the speed";

    // The variant passed with a state that is not an event is ignored. Row 2 and variant 3
    // survive, while the time starts again from zero.
    animator.setState(kAnimIdle, 5);
    EXPECT_EQ(animator.current(), &assets.motionAnimations[kAnimIdle]);
    EXPECT_EQ(animator.eventRow(), 2);
    EXPECT_EQ(animator.variant(), 3);
    EXPECT_EQ(animator.time(), Fixed{});
    animator.advance();
    EXPECT_EQ(animator.time(), fx(0.25));

    animator.setState(kAnimWonMatch, 5);
    EXPECT_EQ(animator.current(), &assets.characterAnimations[5]);
    animator.setState(kAnimConceded, 0);
    EXPECT_EQ(animator.current(), &assets.characterAnimations[3 * 6]);
}

TEST_F(CharacterAnimatorTest, StatesWithoutAnAnimationDoNothing) {
    loadSlide(m_state->assets.motionAnimations[kAnimIdle], 30, 100.0f);
    struct Case {
        std::int32_t state, variant;
    };
    // Variants run from 0 to 5, so 6 and -1 fall just outside, as -1 and 40 do for states.
    for (const Case c : {Case{kAnimUnused, 0}, Case{kAnimNone, 0}, Case{kAnimScored, 6}, Case{kAnimLostMatch, -1},
                         Case{-1, 0}, Case{40, 0}}) {
        CharacterAnimator animator;
        animator.init(&m_model, kFixedOne, m_state);
        animator.apply();   // the idle at 0: hips at 100
        animator.setState(c.state, c.variant);
        animator.advance();
        // Had the idle still been in use, frame 7 would put hips at 107.
        animator.applyAt(whole(7));
        EXPECT_EQ(animator.current(), nullptr) << c.state << "/" << c.variant;
        EXPECT_EQ(animator.time(), Fixed{}) << c.state;
        EXPECT_TRUE(animator.isFinished()) << c.state;
        EXPECT_EQ(animator.frameCount(), 0) << c.state;
        EXPECT_NEAR(hipsX(m_model), 100.0, 1e-3) << "the pose stays: " << c.state;
    }
}

// With 30 frames the limit is 28 and the comparison is strict, so a single raw unit, 1/65536 of a
// frame, tips it over.
TEST_F(CharacterAnimatorTest, FinishedOnceTheTimePassesTwoFramesBeforeTheEnd) {
    loadSlide(m_state->assets.motionAnimations[kAnimServe], 30, 0.0f);
    CharacterAnimator animator;
    animator.init(&m_model, kFixedOne, m_state);
    animator.setState(kAnimServe, 0);
    EXPECT_EQ(animator.frameCount(), 30);
    animator.addTime(whole(28));
    EXPECT_FALSE(animator.isFinished()) << "28.0 is not past 28";
    animator.addTime(Fixed::fromRaw(1));
    EXPECT_TRUE(animator.isFinished());
    // An unloaded animation has no frames: finished at once.
    animator.setState(kAnimSwingHigh, 0);
    EXPECT_EQ(animator.frameCount(), 0);
    EXPECT_TRUE(animator.isFinished());
}

// Both animators share one loaded animation. Posing the second model between two poses of the
// first shows that each call writes only to its own animator's model.
TEST_F(CharacterAnimatorTest, OneAnimationPosesEveryModelItIsAppliedTo) {
    loadSlide(m_state->assets.motionAnimations[kAnimWalkA], 30, 0.0f);
    CharacterAnimator a;
    CharacterAnimator b;
    a.init(&m_model, kFixedOne, m_state);
    b.init(&m_other, kFixedOne, m_state);
    a.setState(kAnimWalkA, 0);
    b.setState(kAnimWalkA, 0);
    a.applyAt(whole(5));
    b.applyAt(whole(7));
    a.applyAt(whole(6));
    EXPECT_NEAR(hipsX(m_model), 6.0, 1e-3);
    EXPECT_NEAR(hipsX(m_other), 7.0, 1e-3);
}

// The loop includes kAnimNone, the last of the 19 entries, so a new state needs an entry here too.
// Numbers outside the range fall into category 0.
TEST(CharacterAnimatorCategoryTest, EveryStateHasItsCategory) {
    const std::int32_t expected[] = {1, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 4, 6, 6, 6, 6, 0};
    for (std::int32_t s = 0; s <= kAnimNone; ++s) EXPECT_EQ(CharacterAnimator::categoryOf(s), expected[s]) << s;
    EXPECT_EQ(CharacterAnimator::categoryOf(-1), 0);
    EXPECT_EQ(CharacterAnimator::categoryOf(19), 0);
    // The category comes from the state alone, so it works on an animator that was never given a
    // model.
    CharacterAnimator animator;
    animator.setState(kAnimSwingFarPlusX, 0);
    EXPECT_EQ(animator.category(), kCategorySwing);
}

}  // namespace

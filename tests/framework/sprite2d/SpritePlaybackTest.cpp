/*
 * Checks how sprite animations advance, restart, chain, interpolate and leave trails once a scene
 * is loaded. Each test writes a small scene through loadScene, moves it with ticks, plays or seeks
 * on the scene or on one layer, and then reads the layer's time, key index and state. Positions
 * and times are 16.16 fixed point, so a raw 1 << 16 is one and 0x8000 is a half. The steps of a
 * test share one scene, so an expectation depends on the ticks and plays before it.
 */
#include "SpriteTestSupport.h"

#include "framework/sprite2d/SpriteAnimation.h"

namespace {

// An animation of 10 frames whose x follows its time (keys at 0 and 9).
FlsAnimation tenFrames(const std::string& name, int loop, int backAndForth, int reverse) {
    // The last key sits at 9 because times run from 0 to the length minus 1; a reverse play
    // therefore starts at 9.
    FlsAnimation a = FlsAnimation::simple(name, 10, {FlsKey::at(0, 0, 0), FlsKey::at(9, 9, 0)});
    a.loop = loop;
    a.backAndForth = backAndForth;
    a.reverse = reverse;
    return a;
}

}  // namespace

TEST_F(SpriteFixture, TickFollowsTheEndRulesOfEachKindOfAnimation) {
    struct Case {
        const char* what;
        int loop, backAndForth, reverse;
        std::vector<int> times;   // the start, then after each tick; -1 marks "stopped here"
    };
    // Going forward, tick 9 reaches time 9 and tick 10 ends there, so 9 is listed twice. In
    // reverse, tick 9 reaches 0 and stops at once. A reverse loop wraps on arriving at 0, so it
    // goes from 1 to 9 and 0 is not seen. Back and forth in a loop turns the same way at the
    // bottom, so it shows 1 twice.
    const Case cases[] = {
        {"plain", 0, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, -1}},
        {"loop", 1, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}},
        {"reverse", 0, 0, 1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1}},
        {"reverse loop", 1, 0, 1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8}},
        {"back and forth", 0, 1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1}},
        {"back and forth loop", 1, 1, 0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8}},
        {"reverse back and forth", 0, 1, 1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, -1}},
    };
    for (const Case& c : cases) {
        // Loading plays "INTRO", so a new load for each case puts the layer back at its own start,
        // time 0 or 9, whatever the previous case left.
        loadScene("t", {layerOf("l", "s", {tenFrames("INTRO", c.loop, c.backAndForth, c.reverse)})}, SpriteListWriter());
        SpriteLayer* l = m_scene.findLayer("l");
        ASSERT_NE(l, nullptr) << c.what;
        std::vector<int> got;
        got.push_back(l->state.time.raw >> 16);
        for (std::size_t i = 1; i < c.times.size(); ++i) {
            // The marker uses no tick of its own: it asks whether the tick before has already
            // cleared playing. A layer that still runs gives -2, which no row contains, so the
            // comparison below fails.
            if (c.times[i] < 0) {
                got.push_back(l->playing == 0 ? -1 : -2);
                break;
            }
            m_scene.updateAll();
            got.push_back(l->state.time.raw >> 16);
            // The tolerance of 16 raw units, about 0.00024, leaves room for the low bits that
            // fixed-point interpolation can lose.
            EXPECT_NEAR(l->state.x.raw, l->state.time.raw, 16) << c.what << " tick " << i;   // keys follow time
        }
        EXPECT_EQ(got, c.times) << c.what;
    }
}

TEST_F(SpriteFixture, PlayRestartsOnlyWhenForcedOrRetriggered) {
    FlsAnimation show = tenFrames("show", 0, 0, 0);
    FlsAnimation again = tenFrames("again", 0, 0, 0);
    again.retrigger = 1;
    loadScene("p", {layerOf("l", "s", {tenFrames("INTRO", 0, 0, 0), show, again})}, SpriteListWriter());
    SpriteLayer* l = m_scene.findLayer("l");
    m_scene.updateAll();
    m_scene.updateAll();
    // "INTRO" is already current and has no retrigger flag, so the unforced call returns false and
    // the two ticks stay counted.
    EXPECT_FALSE(m_scene.play("INTRO", false));
    EXPECT_EQ(l->state.time.raw, 2 << 16);
    EXPECT_TRUE(m_scene.play("INTRO", true));
    EXPECT_EQ(l->state.time.raw, 0);

    // Another animation than the current one starts without force. The tick that follows moves it
    // to time 1, so the 0 after the second play can only come from a restart.
    EXPECT_TRUE(m_scene.play("again", false));
    m_scene.updateAll();
    EXPECT_TRUE(m_scene.play("again", false));   // retrigger restarts
    EXPECT_EQ(l->state.time.raw, 0);
    EXPECT_STREQ(m_scene.animationName, "again");

    // Force does not help with a name that the layer lacks: the call fails, and neither the
    // scene's name nor the layer's animation changes.
    EXPECT_FALSE(m_scene.play("absent", true));
    EXPECT_STREQ(m_scene.animationName, "again");
    EXPECT_STREQ(l->animationName(), "again");
}

TEST_F(SpriteFixture, StoppingStartsTheFollowUpOnEveryLayerThatHasIt) {
    // With a length of 2 the leader ends on its second tick. The follower's "INTRO" is 50 long and
    // still running then, so its change to "show" must come from the leader's stop.
    FlsAnimation intro = FlsAnimation::simple("INTRO", 2, {FlsKey::at(0)});
    intro.followUp = 1;
    intro.followUpName = "show";
    FlsAnimation noFlag = intro;
    // The name "show" is still set in this variant, which proves that a name without the flag
    // starts nothing.
    noFlag.followUp = 0;
    FlsAnimation emptyName = intro;
    emptyName.followUpName = "";
    const FlsAnimation show = FlsAnimation::simple("show", 5, {FlsKey::at(0, 0, 0), FlsKey::at(4, 4, 0)});
    loadScene("f",
              {layerOf("leader", "s", {intro, show}), layerOf("follower", "s", {FlsAnimation::simple("INTRO", 50, {FlsKey::at(0)}), show}),
               layerOf("without", "s", {FlsAnimation::simple("INTRO", 50, {FlsKey::at(0)})})},
              SpriteListWriter());
    m_scene.updateAll();   // time 1
    m_scene.updateAll();   // the end: stops, "show" follows
    EXPECT_STREQ(m_scene.animationName, "show");
    EXPECT_STREQ(m_scene.findLayer("leader")->animationName(), "show");
    EXPECT_EQ(m_scene.findLayer("leader")->playing, 1);
    // The follow-up starts inside the tick that ended the intro and is not advanced by that same
    // tick.
    EXPECT_EQ(m_scene.findLayer("leader")->state.time.raw, 0);
    EXPECT_STREQ(m_scene.findLayer("follower")->animationName(), "show");
    EXPECT_STREQ(m_scene.findLayer("without")->animationName(), "INTRO");

    for (const FlsAnimation& a : {noFlag, emptyName}) {
        loadScene("g", {layerOf("leader", "s", {a, show})}, SpriteListWriter());
        m_scene.updateAll();
        m_scene.updateAll();
        EXPECT_STREQ(m_scene.findLayer("leader")->animationName(), "INTRO");
        EXPECT_EQ(m_scene.findLayer("leader")->playing, 0);
    }
}

TEST_F(SpriteFixture, SeekInterpolatesAndStepsFramesEvenly) {
    FlsKey a = FlsKey::at(0, 0, 0), b = FlsKey::at(4, 40, -8);
    b.frame = 3;
    b.alpha = 0.5f;
    // Swapping the times and frames gives "down" its keys in the opposite order: it goes from
    // frame 3 at time 0 to frame 0 at time 4.
    FlsKey c = b, d = a;   // the same pair, frames running down
    c.time = 0;
    d.time = 4;
    c.frame = 3;
    d.frame = 0;
    loadScene("s", {layerOf("up", "s", {FlsAnimation::simple("INTRO", 5, {a, b})}),
                    layerOf("down", "s", {FlsAnimation::simple("INTRO", 5, {c, d})})},
              SpriteListWriter());
    SpriteLayer* up = m_scene.findLayer("up");
    SpriteLayer* down = m_scene.findLayer("down");
    // Frames follow the share of time between the keys, with the fraction dropped. Upwards that is
    // 0, 0.75, 1.5, 2.25, 3, shown as 0, 0, 1, 2, 3; downwards it is 3, 2.25, 1.5, 0.75, 0, shown
    // as 3, 2, 1, 0, 0.
    const int upFrames[] = {0, 0, 1, 2, 3};
    const int downFrames[] = {3, 2, 1, 0, 0};
    for (int t = 0; t <= 4; ++t) {
        m_scene.seekAll(Fixed::fromInt(t));
        EXPECT_EQ(up->state.frame, upFrames[t]) << t;
        EXPECT_EQ(down->state.frame, downFrames[t]) << t;
    }
    m_scene.seekAll(Fixed::fromInt(1));
    // Time 1 is a quarter of the way: x is 40 / 4, y is -8 / 4, and alpha goes from 1 towards 0.5
    // and reaches 0.875, which is 0xE000.
    EXPECT_EQ(up->state.x.raw, 10 << 16);
    EXPECT_EQ(up->state.y.raw, -2 << 16);
    EXPECT_EQ(up->state.alpha.raw, 0xE000);
    EXPECT_EQ(up->keyIndex, 0);
    m_scene.seekAll(Fixed::fromInt(-1));   // ignored
    EXPECT_EQ(up->state.time.raw, 1 << 16);
    m_scene.seekAll(Fixed::fromInt(7));    // past the last key: a copy of it
    EXPECT_EQ(up->keyIndex, 1);
    EXPECT_EQ(up->state.x.raw, 40 << 16);
    // The state keeps the time that was asked for, 7, and not the 4 of the key it copied.
    EXPECT_EQ(up->state.time.raw, 7 << 16);
}

TEST_F(SpriteFixture, TransparentStatesKeepTheirLastFieldsAndSameTimeKeysTakeTheFirst) {
    FlsKey a = FlsKey::at(0, 5, 5), b = FlsKey::at(2, 50, 50);
    b.alpha = 0;
    loadScene("z", {layerOf("fade", "s", {FlsAnimation::simple("INTRO", 5, {a, b})})}, SpriteListWriter());
    SpriteLayer* fade = m_scene.findLayer("fade");
    // One visible key is enough for the fields to be interpolated: x is 5 + 45 / 2 and alpha is
    // halfway between 1 and 0.
    fade->seek(Fixed::fromInt(1));
    EXPECT_EQ(fade->state.alpha.raw, 0x8000);
    EXPECT_EQ(fade->state.x.raw, 0x1B8000);   // 27.5

    // Both keys have alpha 0 here. A computed x would be 50, so the 7 and the 123 placed in out
    // beforehand show that these fields are left alone.
    SpriteKeyframe k0, k1, out;
    k0.time = Fixed{};
    k1.time = Fixed::fromInt(2);
    k0.alpha = Fixed{};
    k1.alpha = Fixed{};
    k1.x = Fixed::fromInt(100);
    out.x = Fixed::fromInt(7);
    out.red = Fixed::fromRaw(123);
    SpriteKeyframe::interpolate(k0, Fixed::fromInt(1), &k1, out);
    EXPECT_EQ(out.alpha.raw, 0);
    EXPECT_EQ(out.x.raw, 7 << 16);
    EXPECT_EQ(out.red.raw, 123);
    // Two keys at one time: the first key holds, no division by zero.
    k1.time = Fixed{};
    // The first key must be visible for this step, or the transparent case above would apply again
    // and x would stay at 7.
    k0.alpha = kFixedOne;
    k0.x = Fixed::fromInt(4);
    SpriteKeyframe::interpolate(k0, Fixed::fromInt(1), &k1, out);
    EXPECT_EQ(out.x.raw, 4 << 16);
    EXPECT_EQ(out.time.raw, 1 << 16);
}

TEST_F(SpriteFixture, PlayingAShorterAnimationBackwardsStaysInsideItsKeys) {
    std::vector<FlsKey> many;
    for (int t = 0; t < 20; ++t) many.push_back(FlsKey::at(static_cast<float>(t), static_cast<float>(t), 0));
    FlsAnimation back = FlsAnimation::simple("back", 3, {FlsKey::at(0, 100, 0), FlsKey::at(2, 102, 0)});
    back.reverse = 1;
    loadScene("r", {layerOf("l", "s", {FlsAnimation::simple("INTRO", 20, many), back})}, SpriteListWriter());
    SpriteLayer* l = m_scene.findLayer("l");
    // Puts the key index at 19, far past the two keys of "back", so that play has to replace it
    // and not carry it over.
    l->seek(Fixed::fromInt(19));
    EXPECT_EQ(l->keyIndex, 19);
    EXPECT_TRUE(l->play("back", false));
    // A reverse play starts at time 2, the length of 3 minus 1, which is the time of the second
    // key with x = 102.
    EXPECT_EQ(l->keyIndex, 1);
    EXPECT_EQ(l->state.x.raw, 102 << 16);
    EXPECT_EQ(l->backwards, 1);
    ASSERT_NE(l->currentKeyframe(), nullptr);
    // A key index written by the game out of range is brought back too.
    l->keyIndex = -7;
    l->seek(Fixed::fromInt(1));
    // Time 1 lies halfway between the keys at 0 and 2, so key 0 is the one in force and x is 101.
    EXPECT_EQ(l->keyIndex, 0);
    EXPECT_EQ(l->state.x.raw, 101 << 16);
    // No seek follows this time: currentKeyframe checks the range itself and gives null for an
    // index past the keys.
    l->keyIndex = 1000;
    EXPECT_EQ(l->currentKeyframe(), nullptr);
}

TEST_F(SpriteFixture, ShiftKeysMovesOneAnimationOrAllAndShowsIt) {
    loadScene("k", {layerOf("l", "s", {FlsAnimation::simple("INTRO", 5, {FlsKey::at(0, 0, 10)}),
                                       FlsAnimation::simple("show", 5, {FlsKey::at(0, 0, 30)})})},
              SpriteListWriter());
    SpriteLayer* l = m_scene.findLayer("l");
    // The shift changes the stored keys and the shown state together: y goes from 10 to -10
    // without a tick.
    m_scene.shiftKeysY(Fixed::fromInt(-20), "INTRO");
    EXPECT_EQ(l->state.y.raw, -10 << 16);
    EXPECT_EQ(l->findAnimation("show")->keys[0].y.raw, 30 << 16);
    // A null name stands for all animations, so "INTRO" goes from -10 to 10 and "show" from 30 to
    // 50.
    m_scene.shiftKeysY(Fixed::fromInt(20), nullptr);
    EXPECT_EQ(l->state.y.raw, 10 << 16);
    EXPECT_EQ(l->findAnimation("show")->keys[0].y.raw, 50 << 16);
    m_scene.shiftKeysY(Fixed::fromInt(5), "absent");
    EXPECT_EQ(l->state.y.raw, 10 << 16);
}

TEST_F(SpriteFixture, RestartShowsHiddenLayersAndDisabledScenesDoNotTick) {
    loadScene("h", {layerOf("l", "s", {tenFrames("INTRO", 0, 0, 0), tenFrames("show", 0, 0, 0)})}, SpriteListWriter());
    SpriteLayer* l = m_scene.findLayer("l");
    m_scene.play("show", false);
    l->visible = 0;
    m_scene.updateAll();
    EXPECT_EQ(l->state.time.raw, 0);   // hidden layers do not advance
    // The scene's only layer is hidden, and a hidden layer does not count as animating even though
    // it was started.
    EXPECT_FALSE(m_scene.isAnimating());
    m_scene.restartAll();
    EXPECT_EQ(l->visible, 1);
    EXPECT_STREQ(l->animationName(), "INTRO");
    EXPECT_STREQ(m_scene.animationName, "INTRO");
    EXPECT_TRUE(m_scene.isAnimating());
    m_scene.enabled = 0;
    m_scene.updateAll();
    EXPECT_EQ(l->state.time.raw, 0);
    m_scene.enabled = 1;
    // Speed scales the step of a tick, so at a half one tick moves time from 0 to 0x8000.
    m_scene.speed = Fixed::fromRaw(0x8000);
    m_scene.updateAll();
    EXPECT_EQ(l->state.time.raw, 0x8000);
}

TEST_F(SpriteFixture, TrailsAreTakenEveryIntervalAndFadeOverTheirLength) {
    FlsKey k = FlsKey::at(0);
    k.trailOn = 1;
    k.trailInterval = 2;
    k.trailLength = 4;
    FlsAnimation a = FlsAnimation::simple("INTRO", 100, {k});
    a.loop = 1;
    loadScene("tr", {layerOf("l", "s", {a})}, SpriteListWriter());
    SpriteLayer* l = m_scene.findLayer("l");
    // A copy counts as alive while its alpha is above 0.
    auto alive = [l] {
        int n = 0;
        for (const SpriteKeyframe& t : l->trails) n += t.alpha.raw > 0 ? 1 : 0;
        return n;
    };
    m_scene.updateAll();
    EXPECT_EQ(alive(), 0);
    m_scene.updateAll();   // the second tick takes a copy
    EXPECT_EQ(alive(), 1);
    EXPECT_EQ(l->trails[0].alpha, kFixedOne);
    EXPECT_EQ(l->trails[0].fadeRate.raw, 0x4000);   // a quarter per tick
    // The copy was taken at full alpha and loses its first quarter only on this tick, leaving
    // 0.75, or 0xC000.
    m_scene.updateAll();
    EXPECT_EQ(l->trails[0].alpha.raw, 0xC000);

    // With all six copies alive no copy is taken, and the timer still restarts.
    for (SpriteKeyframe& t : l->trails) {
        // Full alpha without fading keeps all the copies alive through the next tick, so no place
        // comes free.
        t.alpha = kFixedOne;
        t.fadeRate = Fixed{};
    }
    // One short of the interval of 2, which makes the next tick the one where a copy is due.
    l->trailTimer = Fixed::fromInt(1);
    m_scene.updateAll();
    EXPECT_EQ(l->trailTimer.raw, 0);
    EXPECT_EQ(alive(), 6);
}

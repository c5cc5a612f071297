/*
 * Takes emitters through their whole life with a fake picture source and one shared resource
 * manager. start checks the definition and allocates the ring, trigger arms the emitter at a
 * place, and update then emits, ages and moves particles until it returns false. The tests read
 * the particles through oldestSlot and nextSlot, which bound the live part of the ring. Random
 * behaviour is checked by setting or copying the emitter's random state and making the same draws
 * in the same order. The later tests follow how pictures are shared and counted, and what remains
 * after stop or a failed start.
 */
#include "framework/particles/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/particles/RandomChoice.h"
#include "framework/math/FixedMath.h"
#include "platform/Device3D.h"
#include "platform/FileSystem.h"
#include "testing/ImageWriter.h"
#include "testing/RecordingDevice3D.h"
#include "tests/framework/particles/ParticleTestSupport.h"

namespace {

using ParticleEmitterTest = ParticleTest;

const Vec3 kOrigin{};

// The particle born last.
const Particle& newest(const ParticleEmitter& e) {
    // Steps one slot back from nextSlot, with wrap-around. This is a particle of the last update
    // only if that update had a birth; otherwise it is an older one.
    return *e.particle((e.nextSlot() + e.ringSize() - 1) % e.ringSize());
}

// The default size is particles per emission x life steps / period, plus one slot that stays free.
// In the capped case the product is 4 x 10^15, far beyond 32 bits, so it must not wrap before the
// limit is applied. Where 4 x 2 / 10 rounds down to 0, one whole emission still has to fit, hence
// 4 + 1 = 5.
TEST_F(ParticleEmitterTest, DefaultRingHoldsEveryParticleThatCanBeAlive) {
    struct Case { const char* what; std::int32_t perEmission; std::uint32_t lifeSteps; std::uint32_t period;
                  std::int32_t given; std::int32_t want; };
    const Case cases[] = {
        {"2 x 30 / 3 + 1", 2, 30, 3, 0, 21},
        {"a given size is used", 2, 30, 3, 5, 5},
        {"a negative size is the default", 2, 30, 3, -1, 21},
        {"the default is capped", 1000000, 4000000000u, 1, 0, ParticleEmitter::kMaxRingSize},
        {"a given size is capped", 1, 10, 1, 1 << 30, ParticleEmitter::kMaxRingSize},
        {"nothing emitted: the smallest ring", -5, 30, 3, 0, ParticleEmitter::kMinRingSize},
        {"a short life still holds one emission", 4, 2, 10, 0, 5},
        {"a given size of 1 is raised", 1, 30, 3, 1, ParticleEmitter::kMinRingSize},
    };
    for (const Case& c : cases) {
        NxpData d;
        d.perEmission = c.perEmission;
        d.lifeSteps = c.lifeSteps;
        d.period = c.period;
        ParticleEmitter e;
        ASSERT_TRUE(e.start(&resources, &define(d), c.given, 0, &art)) << c.what;
        EXPECT_EQ(e.ringSize(), c.want) << c.what;
    }
}

// A refused start leaves the emitter stopped, so the same object can be started afterwards. A
// second start without a stop is refused too and leaves the running one as it was.
TEST_F(ParticleEmitterTest, StartRefusesWhatItCannotRun) {
    ParticleEmitter e;
    ParticleDef& good = define(NxpData{});
    EXPECT_FALSE(e.start(nullptr, &good, 0, 0, &art));
    EXPECT_FALSE(e.start(&resources, nullptr, 0, 0, &art));
    EXPECT_FALSE(e.isStarted());
    ASSERT_TRUE(e.start(&resources, &good, 0, 0, &art));
    EXPECT_FALSE(e.start(&resources, &good, 0, 0, &art)) << "already started";
    EXPECT_TRUE(e.isStarted());
}

// start must turn away a value that would later be a divisor of 0, but only where the shape uses
// it. One line point stops a line, whose spacing is the vector divided by points - 1, and does no
// harm to a point emitter.
TEST_F(ParticleEmitterTest, DefinitionsThatWouldDivideByZeroAreRefused) {
    struct Case { const char* what; NxpData data; float scale; bool runnable; };
    std::vector<Case> cases;
    // Each case begins with a default definition and changes just the fields named, so a refusal
    // can be traced to them. The parameter is auto because every lambda has a type of its own.
    auto add = [&](const char* what, auto change, bool runnable, float scale = 1.0f) {
        NxpData d;
        change(d);
        cases.push_back({what, d, scale, runnable});
    };
    add("period 0", [](NxpData& d) { d.period = 0; }, false);
    add("life steps 0", [](NxpData& d) { d.lifeSteps = 0; }, false);
    // Progress is measured against the difference between the two life values, so equal ends would
    // leave 0 as the divisor. A rising life only changes the sign.
    add("equal life ends", [](NxpData& d) { d.lifeStart = d.lifeEnd = 0.5f; }, false);
    add("rising life", [](NxpData& d) { d.lifeStart = 0.0f, d.lifeEnd = 1.0f; }, true);
    add("line of 1 point", [](NxpData& d) { d.shape = 2, d.linePoints = 1; }, false);
    add("line of 0 points", [](NxpData& d) { d.shape = 2, d.linePoints = 0; }, false);
    add("line of -4 points", [](NxpData& d) { d.shape = 2, d.linePoints = -4; }, false);
    add("line of 2 points", [](NxpData& d) { d.shape = 2, d.linePoints = 2; }, true);
    add("a point with 1 line point", [](NxpData& d) { d.shape = 0, d.linePoints = 1; }, true);
    // Distances inside a disc are random draws modulo the whole part of the radius, so 0.5 would
    // mean modulo 0. With rimOnly set there is no such draw.
    add("disc of radius 0.5", [](NxpData& d) { d.shape = 1, d.rimOnly = 0, d.radius = 0.5f; }, false);
    add("disc of radius -3", [](NxpData& d) { d.shape = 1, d.rimOnly = 0, d.radius = -3.0f; }, false);
    add("rim of radius 0.5", [](NxpData& d) { d.shape = 1, d.rimOnly = 1, d.radius = 0.5f; }, true);
    // The scale counts before the check: 1.5 x 0.5 = 0.75, whose whole part is 0.
    add("disc of radius 1.5 loaded at half size", [](NxpData& d) { d.shape = 1, d.rimOnly = 0, d.radius = 1.5f; },
        false, 0.5f);
    add("disc of radius 1.5", [](NxpData& d) { d.shape = 1, d.rimOnly = 0, d.radius = 1.5f; }, true);
    // A random angle picks one of 360 / step positions. A step of 400 leaves none, -90 gives a
    // negative count and 360 gives exactly one. Going round in order needs no such count, so 400
    // is accepted there.
    add("random angle step 0", [](NxpData& d) { d.shape = 1, d.randomPlacement = 1, d.angleStep = 0.0f; }, false);
    add("random angle step 400", [](NxpData& d) { d.shape = 1, d.randomPlacement = 1, d.angleStep = 400.0f; },
        false);
    add("random angle step -90", [](NxpData& d) { d.shape = 1, d.randomPlacement = 1, d.angleStep = -90.0f; },
        false);
    add("random angle step 360", [](NxpData& d) { d.shape = 1, d.randomPlacement = 1, d.angleStep = 360.0f; },
        true);
    add("angle step 400 in order", [](NxpData& d) { d.shape = 1, d.angleStep = 400.0f; }, true);

    for (const Case& c : cases) {
        // The scale goes through the loader, as the asset set does it.
        ParticleDef& def = define(c.data, Fixed::fromFloatValue(c.scale));
        ParticleEmitter e;
        EXPECT_EQ(e.start(&resources, &def, 0, 0, &art), c.runnable) << c.what;
        EXPECT_EQ(e.isStarted(), c.runnable) << c.what;
        if (c.runnable) {
            EXPECT_TRUE(e.trigger(kOrigin)) << c.what;
            // The updates make the accepted definitions carry out their divisions, which a look at
            // the result of start alone would not show.
            for (int step = 0; step < 10; ++step) e.update(kOrigin);
        }
    }
}

// The emitter goes on reading the caller's definition after start and not a private copy, so the
// new period of 0 reaches it. update therefore has to check for itself and return false before it
// divides.
TEST_F(ParticleEmitterTest, ValuesChangedAfterStartStopUpdatesInsteadOfDividing) {
    ParticleDef& def = define(NxpData{});
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &def, 0, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    def.period = 0;
    EXPECT_FALSE(e.update(kOrigin));
}

// Births fall on multiples of 3 below 10. A life of 2 steps leaves the ring empty after steps 2, 5
// and 8, and the emitter must stay active through these gaps because emission is not over.
TEST_F(ParticleEmitterTest, EmitsOnThePeriodUntilTheEmissionStepsThenFades) {
    NxpData d = still();
    d.emissionSteps = 10;
    d.period = 3;
    d.lifeSteps = 2;   // shorter than the period: nothing is alive between emissions
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    std::vector<int> births;
    int lastActiveStep = -1;
    for (int step = 0; step < 30; ++step) {
        const std::int32_t before = e.nextSlot();
        // The first false ends the loop, so lastActiveStep keeps the last update that returned
        // true.
        if (!e.update(kOrigin)) break;
        lastActiveStep = step;
        // A moved nextSlot is the sign of a birth. The live count would not do, since a death in
        // the same update could cancel it out.
        if (e.nextSlot() != before) births.push_back(step);
    }
    EXPECT_EQ(births, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_FALSE(e.isActive());
    // Born at 9, moved at 9 and 10, dead in the update of step 11.
    EXPECT_EQ(lastActiveStep, 11);
    EXPECT_FALSE(e.update(kOrigin));
}

// With loop set, neither the single emission step nor the empty ring between births ends the
// effect. The 101 steps take in 0, 10 and so on up to 100, which makes eleven births.
TEST_F(ParticleEmitterTest, LoopingDefinitionKeepsEmittingWhateverTheLife) {
    NxpData d = still();
    d.loop = 1;
    d.emissionSteps = 1;
    d.period = 10;
    d.lifeSteps = 2;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    int births = 0;
    for (int step = 0; step < 101; ++step) {
        const std::int32_t before = e.nextSlot();
        ASSERT_TRUE(e.update(kOrigin)) << "step " << step;
        if (e.nextSlot() != before) ++births;
    }
    EXPECT_EQ(births, 11);
    EXPECT_TRUE(e.isActive());
    e.reset();
    EXPECT_FALSE(e.isActive()) << "reset makes it idle";
    EXPECT_FALSE(e.update(kOrigin));
}

// Each update takes 1 / 4 off the life, the birth update included. A particle at exactly 0 still
// counts as live; the fifth update removes it and still returns true.
TEST_F(ParticleEmitterTest, LifeFallsEachStepFromTheBirthUpdateAndEndsInTheFourth) {
    NxpData d = still();
    d.lifeSteps = 4;
    d.emissionSteps = 1;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    const Fixed want[] = {fx(0.75), fx(0.5), fx(0.25), fx(0)};
    for (const Fixed life : want) {
        ASSERT_TRUE(e.update(kOrigin));
        ASSERT_EQ(e.liveCount(), 1);
        EXPECT_EQ(e.particle(e.oldestSlot())->life, life);
    }
    EXPECT_TRUE(e.update(kOrigin));
    EXPECT_EQ(e.liveCount(), 0);
    // The slot keeps its last contents after the death, so the particle can be read here although
    // it is outside the live range.
    const Particle& dead = *e.particle(0);
    EXPECT_TRUE(dead.isDead());
    EXPECT_EQ(dead.life, fx(0));
    EXPECT_FALSE(e.isActive());
}

// Life climbs by 0.5 / 2 = 0.25 a step and the particle goes in the update after it reaches 0.5. A
// check for life falling below 0 alone would never remove it.
TEST_F(ParticleEmitterTest, RisingLifeDiesAtItsEndOrAtOne) {
    NxpData d = still();
    d.lifeStart = 0.0f;
    d.lifeEnd = 0.5f;
    d.lifeSteps = 2;
    d.emissionSteps = 1;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    e.update(kOrigin);
    EXPECT_EQ(e.particle(0)->life, fx(0.25));
    e.update(kOrigin);
    EXPECT_EQ(e.particle(0)->life, fx(0.5));
    e.update(kOrigin);
    EXPECT_EQ(e.liveCount(), 0);
}

// Pictures that cannot be made do not fail start. The refusal comes at trigger, so the emitter
// stays started but idle, and an emitter that was not started refuses the trigger in the same way.
TEST_F(ParticleEmitterTest, TriggerWithoutPicturesLeavesItIdle) {
    art.refuse = true;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(NxpData{}), 0, 0, &art));
    EXPECT_EQ(e.pictureCount(), 0);
    EXPECT_FALSE(e.trigger(kOrigin));
    EXPECT_FALSE(e.isActive());
    EXPECT_FALSE(e.update(kOrigin));
    ParticleEmitter stopped;
    EXPECT_FALSE(stopped.trigger(kOrigin));
}

// The angle is advanced before it is used, so the first particle lies at 90 degrees. 360 is not
// past 360 and is used as it is; the next sum, 450, restarts at 0, so the same point comes twice
// in a row.
TEST_F(ParticleEmitterTest, CircleInOrderRestartsOnlyPast360) {
    NxpData d = still();
    d.shape = 1;
    d.angleStep = 90.0f;
    d.radius = 10.0f;
    d.period = 1;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(Vec3{fx(1), fx(2), fx(3)}));
    // The rim point (radius, radius) turned by 90, 180, 270, 360, 0, 90 degrees.
    const double want[][2] = {{-10, 10}, {-10, -10}, {10, -10}, {10, 10}, {10, 10}, {-10, 10}};
    // The error is largest at 360 degrees: 360 x 1143 / 65536 is 6.2787 against 6.2832 for a full
    // turn. That shifts each coordinate of 10 by about 0.045, just within the tolerance of 0.05.
    for (const auto& xz : want) {
        ASSERT_TRUE(e.update(Vec3{fx(1), fx(2), fx(3)}));
        // Degrees become radians by 1143 / 65536, a little under pi / 180.
        EXPECT_TRUE(near3(newest(e).position, 1 + xz[0], 2, 3 + xz[1], 0.05));
    }
}

// The circle is laid flat around +y and then turned so that +y points along the axis. For +z this
// takes (-10, 0, 10) to (-10, -10, 0). The axis length must not matter, and a zero axis, which has
// no direction to normalise, means no turn.
TEST_F(ParticleEmitterTest, CircleFacesTheNormalisedAxis) {
    struct Case { const char* what; float axis[3]; double want[3]; };
    // The first rim point of angle step 90 and radius 10 lies at (-10, 0, 10) around +y.
    const Case cases[] = {
        {"zero axis: no turn", {0, 0, 0}, {-10, 0, 10}},
        {"+y: no turn", {0, 1, 0}, {-10, 0, 10}},
        {"a long +y axis is normalised", {0, 7, 0}, {-10, 0, 10}},
        {"+z: the circle stands up", {0, 0, 1}, {-10, -10, 0}},
        {"a long +z axis is normalised", {0, 0, 4}, {-10, -10, 0}},
    };
    for (const Case& c : cases) {
        NxpData d = still();
        d.shape = 1;
        d.angleStep = 90.0f;
        d.radius = 10.0f;
        std::copy(c.axis, c.axis + 3, d.axis);
        ParticleEmitter e;
        ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
        ASSERT_TRUE(e.trigger(kOrigin));
        e.update(kOrigin);
        EXPECT_TRUE(near3(newest(e).position, c.want[0], c.want[1], c.want[2], 0.05)) << c.what;
    }
    // Opposite to +y: a half turn, which keeps the circle in its plane at its size.
    NxpData d = still();
    d.shape = 1;
    d.angleStep = 90.0f;
    d.radius = 10.0f;
    d.axis[1] = -1.0f;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    e.update(kOrigin);
    // Opposite vectors have a zero cross product, so +y and -y do not settle which line to turn
    // about. The checks therefore look at the sizes of x and z and not at their signs.
    const Vec3 p = newest(e).position;
    EXPECT_NEAR(dbl(p.y), 0.0, 0.05);
    EXPECT_NEAR(std::abs(dbl(p.x)), 10.0, 0.05);
    EXPECT_NEAR(std::abs(dbl(p.z)), 10.0, 0.05);
    EXPECT_FALSE(near3(p, -10, 0, 10, 1.0)) << "the half turn moved the point";
}

// The order of the draws is part of the result: the angle comes first, then the two distances.
// Another order would place particles elsewhere for the same random state.
TEST_F(ParticleEmitterTest, RandomCirclePlacementAndDiscDrawInOrder) {
    // Random angle: the first draw picks one of 360 / 90 = 4 steps.
    NxpData d = still();
    d.shape = 1;
    d.angleStep = 90.0f;
    d.radius = 10.0f;
    d.randomPlacement = 1;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    // The first draw is s1 ^ 0x51549515: choose it to be 2, 180 degrees.
    e.randomState() = RandomState{12345, 2u ^ 0x51549515u};
    // 2 % 4 picks step 2, so the rim point (10, 10) is turned by 2 x 90 degrees to (-10, -10).
    e.update(kOrigin);
    EXPECT_TRUE(near3(newest(e).position, -10, 0, -10, 0.05));

    // Inside the disc: r1 and r2 are the next two draws modulo the radius, after the angle.
    NxpData disc = still();
    disc.shape = 1;
    disc.angleStep = 45.0f;
    disc.radius = 1000.0f;
    disc.rimOnly = 0;
    disc.randomPlacement = 1;
    disc.period = 1;
    ParticleEmitter de;
    ASSERT_TRUE(de.start(&resources, &define(disc), 0, 0, &art));
    ASSERT_TRUE(de.trigger(kOrigin));
    for (int i = 0; i < 5; ++i) {
        // A copy taken before the update makes the draws the emitter is about to make. It is
        // renewed each round because the emitter goes on to draw for jitter, spin and picture,
        // which this copy does not follow.
        RandomState mirror = de.randomState();
        const double angle = 45.0 * randomChoice(mirror, 8) * 1143.0 / 65536.0;
        // One distance scales the cosine and the other the sine, so the point need not lie in the
        // direction of the picked angle.
        const double r1 = randomChoice(mirror, 1000);
        const double r2 = randomChoice(mirror, 1000);
        de.update(kOrigin);
        EXPECT_TRUE(near3(newest(de).position, std::cos(angle) * r1, 0, -std::sin(angle) * r2, 0.05)) << i;
    }
}

// Three points on a vector of 4.0 lie 4.0 / (3 - 1) = 2.0 apart. Back and forth begins at point 0
// and uses an end point twice as it turns round. Restarting advances the index before use, so it
// begins at point 1 and reaches 0 only after 2.
TEST_F(ParticleEmitterTest, LinePointsInTurn) {
    struct Case { const char* what; std::int32_t backAndForth; std::vector<int> want; };
    const Case cases[] = {
        {"back and forth", 1, {0, 1, 2, 2, 1, 0, 0, 1}},
        {"restarting", 0, {1, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        NxpData d = still();
        d.shape = 2;
        d.linePoints = 3;
        d.lineVector[0] = 4.0f;   // points 2.0 apart
        d.lineBackAndForth = c.backAndForth;
        d.period = 1;
        ParticleEmitter e;
        ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
        ASSERT_TRUE(e.trigger(Vec3{fx(1), fx(0), fx(0)}));
        std::vector<int> got;
        for (size_t i = 0; i < c.want.size(); ++i) {
            e.update(Vec3{fx(1), fx(0), fx(0)});
            // Undoes the placement to get the index: with the emitter at x = 1, a particle at x =
            // 5 is point (5 - 1) / 2 = 2.
            got.push_back(static_cast<int>((dbl(newest(e).position.x) - 1) / 2));
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
    NxpData d = still();
    d.shape = 2;
    d.linePoints = 5;
    d.lineVector[1] = 8.0f;
    d.randomPlacement = 1;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    e.randomState() = RandomState{0, 3u ^ 0x51549515u};   // first draw 3
    e.update(kOrigin);
    // The draw of 3 is a valid index among 5 points, which lie 8 / 4 = 2 apart, so the particle is
    // at y = 3 x 2 = 6.
    EXPECT_TRUE(near3(newest(e).position, 0, 6, 0, 0.0001));
}

// The draws have a fixed order: velocity x, y and z, then spin, then picture. A point shape needs
// none for its placement, so the jitter takes the first one.
TEST_F(ParticleEmitterTest, JitterSpinAndPictureDrawsFollowThePlacement) {
    NxpData d;
    d.velocity[0] = 1.0f, d.velocity[1] = 2.0f, d.velocity[2] = 3.0f;
    d.velocityJitter[0] = 1.0f, d.velocityJitter[1] = 2.0f, d.velocityJitter[2] = 4.0f;
    d.spinRate = 0.5f;
    d.spinJitter = 1.0f;
    d.textureNames = {"a.png", "b.png", "c.png"};
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_EQ(e.pictureCount(), 3);
    ASSERT_TRUE(e.trigger(kOrigin));
    for (int i = 0; i < 4; ++i) {
        RandomState mirror = e.randomState();
        // The draw gives -100 to 99. Multiplied by 655, close to one hundredth in 16.16, it
        // becomes a factor from about -0.999 to 0.989 for the jitter.
        auto factor = [&] { return Fixed::fromRaw((static_cast<std::int32_t>(mirror.next() % 200) - 100) * 655); };
        // Declarators in one statement are initialised from left to right, so f1 to f4 take the
        // draws in turn. As arguments of a single call they would have no fixed order.
        const Fixed f1 = factor(), f2 = factor(), f3 = factor(), f4 = factor();
        const auto picture = static_cast<std::uint8_t>(mirror.next() % 3);
        // Taken before the update, which moves nextSlot past the new particle.
        const std::int32_t slot = e.nextSlot();
        ASSERT_TRUE(e.update(kOrigin));
        const Particle& p = *e.particle(slot);
        const Vec3 v{fx(1) + f1, fx(2) + fx(2) * f2, fx(3) + fx(4) * f3};
        EXPECT_EQ(p.velocity, v);
        EXPECT_EQ(p.spinRate, fx(0.5) + f4);
        EXPECT_EQ(p.spinAngle, p.spinRate) << "spun once in its birth update";
        EXPECT_EQ(p.state, picture);
        // Equal states after the update also rule out a surplus draw, which would leave this
        // particle right but shift those born later.
        EXPECT_EQ(e.randomState().s0, mirror.s0) << "five draws per point particle";
        // Wait out the period.
        e.update(kOrigin);
        e.update(kOrigin);
    }
}

TEST_F(ParticleEmitterTest, MotionAttractionAndSwirl) {
    // Acceleration adds to the velocity before the move.
    NxpData fall = still();
    fall.acceleration[1] = -1.0f;
    fall.emissionSteps = 1;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(fall), 0, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    e.update(kOrigin);
    e.update(kOrigin);
    e.update(kOrigin);
    // The velocity in the three updates is -1, -2 and -3, each used after it has changed, so y
    // ends at -1 - 2 - 3 = -6. Moving before accelerating would end at -3.
    EXPECT_EQ(e.particle(0)->velocity, (Vec3{fx(0), fx(-3), fx(0)}));
    EXPECT_EQ(e.particle(0)->position, (Vec3{fx(0), fx(-6), fx(0)}));

    // Attraction pulls back toward the emitter on each axis.
    NxpData pull;
    pull.velocity[0] = 2.0f, pull.velocity[1] = 0.0f, pull.velocity[2] = -2.0f;
    pull.attraction[0] = 0.5f, pull.attraction[1] = 0.25f, pull.attraction[2] = 0.5f;
    pull.emissionSteps = 1;
    ParticleEmitter a;
    ASSERT_TRUE(a.start(&resources, &define(pull), 0, 0, &art));
    ASSERT_TRUE(a.trigger(kOrigin));
    a.update(kOrigin);   // at the emitter: no pull; moves to (2, 0, -2)
    EXPECT_EQ(a.particle(0)->position, (Vec3{fx(2), fx(0), fx(-2)}));
    a.update(kOrigin);   // x beyond: loses 0.5; y level: nothing; z below: gains 0.5
    // The pull is the attraction value itself, 0.5 at a distance of 2 and not 0.5 x 2. The side of
    // the emitter decides its sign.
    EXPECT_EQ(a.particle(0)->velocity, (Vec3{fx(1.5), fx(0), fx(-1.5)}));
    EXPECT_EQ(a.particle(0)->position, (Vec3{fx(3.5), fx(0), fx(-3.5)}));

    // A quarter-turn swirl about Y turns both the velocity and the offset from the emitter.
    NxpData swirl = still();
    swirl.velocity[0] = 1.0f;
    swirl.swirlY = 1.5707963f;
    swirl.emissionSteps = 1;
    ParticleEmitter s;
    ASSERT_TRUE(s.start(&resources, &define(swirl), 0, 0, &art));
    // The emitter stands away from the origin to tell the two centres of turning apart: about the
    // world origin the moved particle at (5, 0, 4) would go to (4, 0, -5).
    const Vec3 at{fx(5), fx(0), fx(5)};
    ASSERT_TRUE(s.trigger(at));
    s.update(at);
    // Velocity (1, 0, 0) turns to (0, 0, -1); the particle moves there and that offset turns
    // to (-1, 0, 0).
    EXPECT_TRUE(near3(s.particle(0)->velocity, 0, 0, -1, 0.001));
    EXPECT_TRUE(near3(s.particle(0)->position, 4, 0, 5, 0.001));
}

// A birth that finds the ring full costs the oldest particle its slot. Since equal oldestSlot and
// nextSlot mean an empty ring, 4 slots can hold only 3 live particles.
TEST_F(ParticleEmitterTest, FullRingDropsItsOldest) {
    NxpData d = still();
    d.period = 1;
    d.lifeSteps = 100;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 4, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    for (int step = 0; step < 10; ++step) e.update(kOrigin);
    ASSERT_EQ(e.liveCount(), 3) << "one slot stays free for the next birth";
    // The live ones are the three newest: born in steps 9, 8 and 7.
    std::vector<Fixed> lives;
    for (std::int32_t slot = e.oldestSlot(); slot != e.nextSlot(); slot = (slot + 1) % e.ringSize())
        lives.push_back(e.particle(slot)->life);
    // 0.01 has no exact fixed-point form, so the expected lives repeat the same rounded rate. The
    // particle born in step 7 has aged in steps 7, 8 and 9, hence three times the rate.
    const Fixed rate = fx(0.01);
    EXPECT_EQ(lives, (std::vector<Fixed>{kFixedOne - rate.mulInt(3), kFixedOne - rate.mulInt(2), kFixedOne - rate}));
}

// A second trigger starts the effect over: live particles go, the place changes and the line index
// returns to its start. Points are 2 / 2 = 1 apart, so the first one, index 1, lies at 11. An
// index carried on after two updates would be at 0 and give 10.
TEST_F(ParticleEmitterTest, TriggerResetsAndMoves) {
    NxpData d = still();
    d.shape = 2;
    d.linePoints = 3;
    d.lineVector[0] = 2.0f;
    d.period = 1;
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 0, &art));
    ASSERT_TRUE(e.trigger(kOrigin));
    e.update(kOrigin);
    e.update(kOrigin);
    const Vec3 there{fx(10), fx(0), fx(0)};
    ASSERT_TRUE(e.trigger(there));
    EXPECT_EQ(e.liveCount(), 0);
    EXPECT_EQ(e.position(), there);
    EXPECT_TRUE(e.isActive()) << "armed";
    // No place is passed here, so the birth has to use the one stored by trigger.
    EXPECT_TRUE(e.updateInPlace());
    EXPECT_TRUE(near3(newest(e).position, 11, 0, 0, 0.0001)) << "the line index started again";
}

}  // namespace

namespace {

// Each emitter holds one reference to each of its pictures, and a picture leaves the manager when
// the last reference is given back. Stopping one emitter must therefore not take the pictures from
// the other.
TEST_F(ParticleEmitterTest, PicturesAreSharedThroughTheResourceManager) {
    NxpData d;
    d.textureNames = {"a.png", "b.png"};
    ParticleDef& def = define(d);
    ParticleEmitter first;
    ParticleEmitter second;
    ASSERT_TRUE(first.start(&resources, &def, 0, 0, &art));
    ASSERT_TRUE(second.start(&resources, &def, 0, 0, &art));
    EXPECT_EQ(art.made, (std::vector<std::string>{"a.png", "b.png"})) << "the second emitter found them cached";
    ASSERT_NE(resources.find("a.png"), nullptr);
    EXPECT_EQ(resources.find("a.png")->refCount(), 2);
    EXPECT_EQ(first.picture(0), second.picture(0));

    first.stop();
    EXPECT_FALSE(first.isStarted());
    EXPECT_EQ(first.pictureCount(), 0);
    EXPECT_EQ(first.ringSize(), 0);
    EXPECT_EQ(resources.find("a.png")->refCount(), 1);
    second.stop();
    EXPECT_EQ(resources.find("a.png"), nullptr) << "the last user gave it back";
    second.stop();   // nothing more

    // Started again on the same definition: everything is taken afresh.
    ASSERT_TRUE(first.start(&resources, &def, 0, 0, &art));
    EXPECT_EQ(first.pictureCount(), 2);
}

TEST_F(ParticleEmitterTest, EmittersNamingOnePictureFileShareItsTexture) {
    // A real picture in a folder, loaded as a texture by the default art: it is kept under its
    // name without the folder, and the second emitter must find it there.
    RecordingDevice3D device;
    Device3D::setCurrent(&device);
    const std::uint32_t pixels[4] = {0xFFFFFFFFu, 0x80FF0000u, 0x8000FF00u, 0x00000000u};
    const std::vector<std::uint8_t> tga = ImageWriter::tga(2, 2, pixels, true);
    const std::filesystem::path file = std::filesystem::path(FileSystem::dataFolder()) / "fx" / "spark.tga";
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete before start
    // reads it. Binary mode keeps the bytes from being translated on Windows.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()),
                                                static_cast<std::streamsize>(tga.size()));
    NxpData d;
    d.textureNames = {"fx/spark.tga"};
    ParticleDef& def = define(d);
    ParticleEmitter first;
    ParticleEmitter second;
    ASSERT_TRUE(first.start(&resources, &def, 0, 0));
    ASSERT_TRUE(second.start(&resources, &def, 0, 0));
    ASSERT_EQ(first.pictureCount(), 1);
    ASSERT_EQ(second.pictureCount(), 1) << "the second emitter found no picture";
    EXPECT_EQ(second.picture(0), first.picture(0));
    ASSERT_NE(resources.find("spark.tga"), nullptr);
    EXPECT_EQ(resources.find("spark.tga")->refCount(), 2);
    EXPECT_NE(defaultParticleArt()->deviceTexture(second.picture(0)), nullptr);
    EXPECT_TRUE(second.trigger(kOrigin)) << "an emitter with a picture can show its effect";
    first.stop();
    second.stop();
    EXPECT_EQ(resources.find("spark.tga"), nullptr);
    // The device is local to this test, so leaving it current would leave a dangling pointer for
    // later ones.
    Device3D::setCurrent(nullptr);
}

TEST_F(ParticleEmitterTest, TableCapacityLimitsThePictures) {
    NxpData d;
    d.textureNames = {"a.png", "b.png", "c.png"};
    ParticleEmitter e;
    // The fourth argument caps the picture table at 2. The third name is passed over without
    // failing start, and its picture does not stay in the manager without a user.
    ASSERT_TRUE(e.start(&resources, &define(d), 0, 2, &art));
    EXPECT_EQ(e.pictureCount(), 2);
    EXPECT_FALSE(e.addTexture("d.png")) << "full";
    EXPECT_EQ(resources.find("c.png"), nullptr);
    ParticleEmitter stopped;
    EXPECT_FALSE(stopped.addTexture("a.png"));
}

// The manager refuses the new picture because its name is already in use. The emitter then has to
// delete what it made, go on without it, and leave the older resource and its count alone.
TEST_F(ParticleEmitterTest, PictureTheManagerRefusesIsLeftOut) {
    // A picture whose load names it after another file already held by the manager.
    class RenamingArt final : public FakeArt {
    public:
        NamedResource* create(const char* fileName, bool image2D) const override {
            NamedResource* picture = FakeArt::create(fileName, image2D);
            if (picture != nullptr) picture->setName("taken.png");
            return picture;
        }
    } renaming;
    NamedResource* taken = heapNew<FakePicture>();
    ASSERT_NE(taken, nullptr);
    taken->setName("taken.png");
    ASSERT_TRUE(resources.add(taken));
    ParticleEmitter e;
    ASSERT_TRUE(e.start(&resources, &define(NxpData{}), 0, 0, &renaming));
    EXPECT_EQ(e.pictureCount(), 0) << "the refused picture was deleted, not kept";
    EXPECT_EQ(resources.find("taken.png"), taken);
    EXPECT_EQ(taken->refCount(), 1);
}

TEST_F(ParticleEmitterTest, StartThatRunsOutOfMemoryStaysStopped) {
    NxpData d;
    d.perEmission = 100;
    d.lifeSteps = 1000;
    d.period = 1;   // the largest ring
    ParticleDef& def = define(d);
    const std::size_t budget = EngineHeap::budget();
    // Allowing only 1000 bytes beyond current use makes the large ring allocation fail inside
    // start, which must then undo whatever it had already set up.
    EngineHeap::setBudget(EngineHeap::currentBytes() + 1000);
    ParticleEmitter e;
    const bool started = e.start(&resources, &def, 0, 0, &art);
    // Restored before the checks, so the second start has memory and later tests do not inherit
    // the small budget.
    EngineHeap::setBudget(budget);
    EXPECT_FALSE(started);
    EXPECT_FALSE(e.isStarted());
    EXPECT_EQ(e.ringSize(), 0);
    EXPECT_TRUE(e.start(&resources, &def, 0, 0, &art)) << "and can start later";
}

}  // namespace

namespace {

TEST_F(ParticleEmitterTest, DefaultArtTakesTexturesAndImagesFromTheTextureModule) {
    // No device and no picture files: the resources are still made and named, draw nothing,
    // and a resource of another kind under the name is not taken for a picture.
    const ParticleArt* art3 = defaultParticleArt();
    ASSERT_NE(art3, nullptr);
    FakePicture other;
    // The art has to test the kind of a resource before using it as a picture, and answers null
    // for a foreign kind just as it does for a null pointer.
    EXPECT_EQ(art3->deviceTexture(&other), nullptr);
    EXPECT_EQ(art3->sprite(&other), nullptr);
    EXPECT_EQ(art3->deviceTexture(nullptr), nullptr);
    // The flag picks what is made, a texture for false and a 2D image for true. Neither is handed
    // to the manager, so the test frees both itself.
    NamedResource* missing = art3->create("missing.png", false);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(art3->deviceTexture(missing), nullptr);
    heapDelete(missing);
    NamedResource* image = art3->create("missing.png", true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(art3->sprite(image), nullptr);
    heapDelete(image);
}

}  // namespace

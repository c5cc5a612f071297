/*
 * Pins the numbers RandomState draws from given seeds and how randomChoice turns a draw into a
 * choice, so a change to either shows up.
 */
#include "framework/particles/RandomChoice.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomStateTest, KnownSequences) {
    RandomState r{1, 2};
    EXPECT_EQ(r.next(), 0x51549517u);
    EXPECT_EQ(r.next(), 0x515C9517u);
    EXPECT_EQ(r.next(), 0xF9E61FB3u);

    RandomState zero{0, 0};
    EXPECT_EQ(zero.next(), 0x51549515u);
    EXPECT_EQ(zero.next(), 0x51549515u);
}

TEST(RandomStateTest, ChoiceIsTheUnsignedRemainder) {
    struct Case { std::uint32_t n; std::uint32_t want; };
    // The draws from (1, 2) are 0x51549517, 0x515C9517, 0xF9E61FB3.
    const Case cases[] = {
        {10, 0x51549517u % 10}, {200, 0x515C9517u % 200}, {7, 0xF9E61FB3u % 7},
    };
    RandomState r{1, 2};
    for (const Case& c : cases) EXPECT_EQ(randomChoice(r, c.n), c.want) << "among " << c.n;
    // The top bit counts as a value bit: 0xF9E61FB3 is not negative.
    RandomState again{1, 2};
    // Two draws are thrown away so that the choice falls on the third, 0xF9E61FB3; taking off
    // 0x80000000 once leaves 0x79E61FB3.
    again.next();
    again.next();
    EXPECT_EQ(randomChoice(again, 0x80000000u), 0x79E61FB3u);
}

TEST(RandomStateTest, ChoiceAmongNoneOrOneIsZeroAndStillDraws) {
    RandomState r{1, 2};
    EXPECT_EQ(randomChoice(r, 0), 0u);
    EXPECT_EQ(randomChoice(r, 1), 0u);
    EXPECT_EQ(r.next(), 0xF9E61FB3u) << "each choice used one draw";
}

}  // namespace

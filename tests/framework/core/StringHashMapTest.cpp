/*
 * Tests a string-keyed map with a fixed number of buckets, each holding a chain in order of
 * insertion. Walking the map goes bucket by bucket and then along the chain, so the expected key
 * lists depend on the hash as well as on the order of insertion. Keys sharing a bucket are
 * searched for first, so that removal within one chain can be checked. Removing through an
 * iterator also moves it to the next entry, and the walking tests rely on that.
 */
#include "framework/core/StringHashMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"

namespace {

using IntMap = StringHashMap<std::int32_t>;

std::vector<std::string> keysInOrder(const IntMap& map) {
    std::vector<std::string> keys;
    for (auto it = map.begin(); !it.atEnd(); it.next()) keys.push_back(it.keyText());
    return keys;
}

// Keys of the form "k<n>" sharing the bucket of "k0".
std::vector<std::string> collidingKeys(std::size_t count) {
    std::vector<std::string> keys{"k0"};
    // Must use the same hash and modulus as the map, or the keys would spread over several buckets
    // and the chain tests would prove nothing.
    const std::uint32_t bucket = StringKey::hashOf("k0") % IntMap::kBucketCount;
    // The upper bound ends the search even if too few keys collide, so callers check the size of
    // the result.
    for (int n = 1; keys.size() < count && n < 100000; ++n) {
        const std::string k = "k" + std::to_string(n);
        if (StringKey::hashOf(k.c_str()) % IntMap::kBucketCount == bucket) keys.push_back(k);
    }
    return keys;
}

TEST(StringHashMapTest, InsertReplacesAndReturnsTheOldValue) {
    IntMap map;
    ASSERT_TRUE(map.usable());
    EXPECT_EQ(map.insert(StringKey("ball"), 7), 7) << "a new key returns the value passed in";
    EXPECT_EQ(map.count(), 1u);
    EXPECT_EQ(map.insert(StringKey("ball"), 9), 7) << "a present key returns the value it had";
    EXPECT_EQ(map.count(), 1u);
    EXPECT_EQ(map.lookup(StringKey("ball")), 9);
    // lookup gives 0 for an absent key, the same as for a stored 0. Telling them apart takes find
    // and a comparison with end, as below.
    EXPECT_EQ(map.lookup(StringKey("Ball")), 0) << "letter case makes another key";
    EXPECT_EQ(map.insert(StringKey("Ball"), 3), 3);
    EXPECT_EQ(map.count(), 2u);
    EXPECT_TRUE(map.find(StringKey("none")).equals(map.end()));

    // Long keys are compared in full: 199 and 200 times the same letter are different keys.
    const std::string longKey(200, 'q');
    map.insert(StringKey(longKey.c_str()), 42);
    EXPECT_EQ(map.lookup(StringKey(longKey.c_str())), 42);
    EXPECT_EQ(map.lookup(StringKey(std::string(199, 'q').c_str())), 0);
}

TEST(StringHashMapTest, IterationFollowsBucketsOfTheSignedByteHash) {
    // h = 7h + c with signed bytes: "\x80" is bucket 0, "ab" bucket 9, "\xff" bucket 127.
    IntMap map;
    // Inserted in the reverse of bucket order, so the expected list can only come from the
    // buckets. For "ab" the hash is 7 * 97 + 98 = 777, and 777 modulo 128 is 9.
    map.insert(StringKey("\xff"), 1);
    map.insert(StringKey("ab"), 2);
    map.insert(StringKey("\x80"), 3);
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"\x80", "ab", "\xff"}));
    EXPECT_EQ(map.find(StringKey("ab")).bucketIndex, 9);
}

TEST(StringHashMapTest, CollidingKeysKeepInsertionOrderAndStayApart) {
    const std::vector<std::string> keys = collidingKeys(4);
    ASSERT_EQ(keys.size(), 4u);
    IntMap map;
    for (std::size_t i = 0; i < keys.size(); ++i) map.insert(StringKey(keys[i].c_str()), static_cast<std::int32_t>(i + 10));
    EXPECT_EQ(keysInOrder(map), keys);
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(map.lookup(StringKey(keys[i].c_str())), static_cast<std::int32_t>(i + 10));

    // Removing from the middle, the head and the tail keeps the chain linked.
    auto it = map.find(StringKey(keys[1].c_str()));
    EXPECT_TRUE(map.remove(it));
    // After the removal the iterator already stands on the old third key, with no call to next.
    EXPECT_STREQ(it.keyText(), keys[2].c_str()) << "the iterator moves on";
    it = map.find(StringKey(keys[0].c_str()));
    map.remove(it);
    it = map.find(StringKey(keys[3].c_str()));
    map.remove(it);
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{keys[2]}));
    // A key that was removed and inserted again goes to the end of the chain, not back to its
    // former place at the head.
    map.insert(StringKey(keys[0].c_str()), 5);
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{keys[2], keys[0]}));
}

TEST(StringHashMapTest, RemovingWhileWalkingVisitsEachEntryOnce) {
    IntMap map;
    std::vector<std::string> keys = collidingKeys(3);
    for (int i = 0; i < 40; ++i) keys.push_back("layer" + std::to_string(i));
    for (const std::string& k : keys) map.insert(StringKey(k.c_str()), 1);
    ASSERT_EQ(map.count(), keys.size());

    std::size_t visited = 0;
    // The loop has no step of its own because remove advances the iterator. A call to next as well
    // would skip every second entry.
    for (auto it = map.begin(); !it.atEnd();) {
        ++visited;
        EXPECT_TRUE(map.remove(it));
    }
    EXPECT_EQ(visited, keys.size());
    EXPECT_EQ(map.count(), 0u);
    EXPECT_TRUE(map.begin().atEnd());
    // Kept in a variable because remove changes the iterator it is given. At the end there is
    // nothing to remove, so it returns false.
    auto end = map.end();
    EXPECT_FALSE(map.remove(end));
}

TEST(StringHashMapTest, ClearEmptiesAndTheMapTakesInsertsAgain) {
    IntMap map;
    // Clearing a map that is still empty must do no harm.
    map.clear();
    EXPECT_EQ(map.count(), 0u);
    map.insert(StringKey("a"), 1);
    map.insert(StringKey("b"), 2);
    map.clear();
    EXPECT_EQ(map.count(), 0u);
    EXPECT_EQ(map.lookup(StringKey("a")), 0);
    EXPECT_TRUE(map.begin().atEnd());
    map.insert(StringKey("a"), 3);
    EXPECT_EQ(map.lookup(StringKey("a")), 3);
}

TEST(StringHashMapTest, RefusedNodeLeavesTheMapAsItWas) {
    IntMap map;
    map.insert(StringKey("kept"), 1);
    bool stored = true;
    {
        HeapRoom none(0);
        // The returned 2 is also what a successful insert of a new key gives, so only the stored
        // flag shows that the entry was refused.
        EXPECT_EQ(map.insert(StringKey("new"), 2, &stored), 2);
        EXPECT_FALSE(stored);
        map.insert(StringKey("kept"), 5, &stored);
        EXPECT_TRUE(stored) << "replacing a value needs no memory";
    }
    EXPECT_EQ(map.count(), 1u);
    EXPECT_EQ(map.lookup(StringKey("new")), 0);
    EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"kept"}));

    HeapRoom none(0);
    // Here the map gets no memory even while being built. It must then act as an empty map that
    // refuses inserts, not crash.
    IntMap unusable;
    EXPECT_FALSE(unusable.usable());
    // The flag was left true by the replacement above, so the false checked next is written by
    // this call.
    unusable.insert(StringKey("x"), 1, &stored);
    EXPECT_FALSE(stored);
    EXPECT_EQ(unusable.lookup(StringKey("x")), 0);
    EXPECT_TRUE(unusable.begin().atEnd());
}

}  // namespace

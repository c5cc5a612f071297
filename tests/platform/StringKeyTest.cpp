/*
 * Checks the string key used for lookups: its hash, its comparison, and who owns its text. Texts
 * of up to 62 characters sit inside the key, while longer ones take memory from the engine heap
 * and can fail when the budget is spent. A key that failed this way is invalid and equals nothing,
 * whereas a moved-from key is empty but valid. The lengths 62 and 63 recur because they lie on
 * either side of that border.
 */
#include "platform/StringKey.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/EngineHeap.h"
#include "testing/EngineTest.h"

namespace {

// Long keys live on the engine heap, whose budget and use the fixture puts back.
using StringKeyTest = EngineTest;

// The hash starts at 0; each byte multiplies it by 7 and is then added, modulo 2^32. "ab" gives 97
// * 7 + 98 = 777.
TEST_F(StringKeyTest, HashIsSevenTimesPlusSignedByteWrapping) {
    struct Case { const char* text; std::uint32_t want; };
    const Case cases[] = {
        {"", 0u},
        {"a", 97u},
        {"ab", 97u * 7u + 98u},
        {"\xFF", 0xFFFFFFFFu},         // the byte counts as -1
        {"\xFF\x01", 0xFFFFFFFAu},     // -1 * 7 + 1
        {"a_rather_long_resource_name_that_goes_past_the_inline_storage_of_keys.nxf", 0x5D40B27Du},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringKey::hashOf(c.text), c.want) << c.text;
        const StringKey key(c.text);
        // Text and key must hash alike, or a lookup by plain text would miss a stored key.
        EXPECT_EQ(StringKey::hashOf(key), c.want) << c.text;
        EXPECT_STREQ(key.text(), c.text);
    }
    // The cast selects the text overload, since a bare nullptr could also convert to a key.
    EXPECT_EQ(StringKey::hashOf(static_cast<const char*>(nullptr)), 0u);
    EXPECT_STREQ(StringKey(nullptr).text(), "");
}

TEST_F(StringKeyTest, EqualIsExactAndCaseSensitive) {
    const std::string longText(100, 'k');
    struct Case { std::string a; std::string b; bool want; };
    const Case cases[] = {
        {"title", "title", true},
        {"title", "Title", false},
        {"title", "title ", false},
        {"", "", true},
        {longText, longText, true},
        {longText, longText.substr(0, 99) + "K", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringKey::equal(StringKey(c.a.c_str()), StringKey(c.b.c_str())), c.want) << c.a << " / " << c.b;
    // A fixed-width field ends at its first zero byte or at its width.
    EXPECT_TRUE(StringKey::equal(StringKey("name\0junk", 9), StringKey("name")));
    // The width of 4 cuts "named" before its last letter, with no zero byte needed.
    EXPECT_TRUE(StringKey::equal(StringKey("named", 4), StringKey("name")));
}

TEST_F(StringKeyTest, CopiesAreDeepAndMovesTakeTheText) {
    for (std::size_t length : {std::size_t{0}, std::size_t{62}, std::size_t{63}, std::size_t{200}}) {
        const std::string text(length, 'x');
        StringKey original(text.c_str());
        EXPECT_EQ(original.length(), length);
        StringKey copy(original);
        // Different addresses show that the copy has its own text, inline or on the heap.
        EXPECT_NE(copy.text(), original.text());
        EXPECT_TRUE(StringKey::equal(copy, original));
        StringKey assigned("other");
        assigned = original;
        EXPECT_TRUE(StringKey::equal(assigned, original));
        assigned = assigned;   // self-assignment keeps the text
        EXPECT_EQ(assigned.text(), text);

        StringKey moved(std::move(copy));
        EXPECT_EQ(moved.text(), text);
        EXPECT_STREQ(copy.text(), "");
        EXPECT_TRUE(copy.valid());
        StringKey moveAssigned;
        moveAssigned = std::move(moved);
        EXPECT_EQ(moveAssigned.text(), text);
        EXPECT_EQ(moveAssigned.hash(), StringKey::hashOf(text.c_str()));
        EXPECT_STREQ(moved.text(), "");
    }
}

TEST_F(StringKeyTest, LongTextsUseTheEngineHeapAndAFailedCopyMatchesNothing) {
    const std::size_t before = EngineHeap::currentBytes();
    const std::string longText(63, 'L');
    {
        const StringKey inlineKey(std::string(62, 's').c_str());
        EXPECT_EQ(EngineHeap::currentBytes(), before);
        const StringKey heapKey(longText.c_str());
        EXPECT_GT(EngineHeap::currentBytes(), before);

        const std::size_t oldBudget = EngineHeap::budget();
        // Setting the budget to the current use leaves no room, so the next heap allocation fails
        // while inline keys still work.
        EngineHeap::setBudget(EngineHeap::currentBytes());
        const StringKey refused(longText.c_str());
        const StringKey failedCopy(heapKey);
        const StringKey stillFine(std::string(62, 's').c_str());
        EngineHeap::setBudget(oldBudget);

        EXPECT_TRUE(heapKey.valid());
        EXPECT_TRUE(stillFine.valid());
        for (const StringKey* key : {&refused, &failedCopy}) {
            EXPECT_FALSE(key->valid());
            EXPECT_STREQ(key->text(), "");
            // An invalid key does not even equal itself, so code that searches with one finds no
            // match.
            EXPECT_FALSE(StringKey::equal(*key, *key));
            EXPECT_FALSE(StringKey::equal(*key, StringKey("")));
            EXPECT_FALSE(StringKey::equal(*key, heapKey));
        }
        const StringKey copyOfFailed(refused);   // there is room again, but nothing to copy
        EXPECT_FALSE(copyOfFailed.valid());
    }
    // The keys are gone with the scope, so their heap memory must have been returned in full.
    EXPECT_EQ(EngineHeap::currentBytes(), before);
}

}  // namespace

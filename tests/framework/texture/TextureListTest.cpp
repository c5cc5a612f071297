#include "framework/texture/TextureList.h"

#include <gtest/gtest.h>

#include <string>

#include "TextureTestSupport.h"
#include "framework/core/NamedResource.h"
#include "framework/core/ResourceManager.h"
#include "framework/texture/Sprite.h"
#include "framework/texture/TextureResource.h"
#include "platform/DeviceTexture.h"
#include "platform/EngineHeap.h"
#include "testing/IflWriter.h"

namespace {

class TextureListTest : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ASSERT_TRUE(m_cache.init());
        m_list.init(&m_cache);
    }
    // The marker colour of the picture the frame shows, or 0 without one.
    std::uint32_t markerOf(std::uint8_t frame) const {
        const DeviceTexture* t = m_list.texture(frame);
        return t != nullptr ? t->pixels()[0] : 0;
    }
    std::int32_t countOf(const char* name) const {
        const NamedResource* r = m_cache.find(name);
        return r != nullptr ? r->refCount() : 0;
    }
    void writeTga(const std::string& name, std::uint32_t marker) { writePicture(name, PictureKind::Tga, marker); }

    ResourceManager m_cache;   // before the list: the list gives its frames back first
    TextureList m_list;
};

TEST_F(TextureListTest, AnIflListGivesOneFramePerLineAndFrame255IsTheCurrentOne) {
    writeTga("tex/a.tga", 0xFF0000AAu);
    writeTga("tex/b.tga", 0xFF0000BBu);
    writeTga("tex/c.tga", 0xFF0000CCu);
    IflWriter ifl("\r\n");
    ifl.comment("three frames").frame("a.tga", "4 = ignored, too").blankLine().frame("b.tga").frame("c.tga");
    ASSERT_TRUE(writeData("tex/anim.ifl", ifl.text()));

    ASSERT_TRUE(m_list.add("anim.ifl", "tex/"));
    ASSERT_EQ(m_list.frameCount(), 3);
    EXPECT_EQ(markerOf(0), 0xFF0000AAu);
    EXPECT_EQ(markerOf(2), 0xFF0000CCu);
    EXPECT_EQ(markerOf(TextureList::kCurrentFrame), 0xFF0000AAu);
    m_list.setFrame(1);
    EXPECT_EQ(markerOf(TextureList::kCurrentFrame), 0xFF0000BBu);
    EXPECT_EQ(m_list.texture(3), nullptr);
    m_list.setFrame(3);   // out of range: untextured
    EXPECT_EQ(m_list.texture(TextureList::kCurrentFrame), nullptr);

    // Giving the frames back deletes textures nobody else holds; the current frame stays.
    m_list.releaseAll();
    EXPECT_EQ(m_list.frameCount(), 0);
    EXPECT_EQ(m_list.currentFrame(), 3);
    EXPECT_EQ(m_cache.find("a.tga"), nullptr);
}

TEST_F(TextureListTest, MissingPicturesShiftLaterFramesDownAndQuotedOrCapitalNamesAreTakenAsWritten) {
    writeTga("a.tga", 0xFF0000AAu);
    writeTga("c d.tga", 0xFF0000CCu);
    // An entry ending in ".IFL" is no list (the test is case-sensitive): it is read as a
    // picture, here a TGA under that name.
    writeTga("frame.IFL", 0xFF0000DDu);
    IflWriter ifl;
    ifl.frame("a.tga").frame("missing.tga").frame("c d.tga").frame("frame.IFL").frame("A.TGA");
    ASSERT_TRUE(writeData("list.ifl", ifl.text()));

    ASSERT_TRUE(m_list.add("list.ifl", nullptr));
    ASSERT_EQ(m_list.frameCount(), 3);   // "A.TGA" is not lower-cased, so it is not found
    EXPECT_EQ(markerOf(0), 0xFF0000AAu);
    EXPECT_EQ(markerOf(1), 0xFF0000CCu);
    EXPECT_EQ(markerOf(2), 0xFF0000DDu);

    EXPECT_FALSE(m_list.add("absent.ifl", nullptr));
    EXPECT_EQ(m_list.frameCount(), 3);
}

TEST_F(TextureListTest, TheSamePictureIsSharedByItsFileNameWhateverTheDirectory) {
    writeTga("tex/sub/ball.tga", 0xFF0000AAu);
    writeTga("tex/ball.tga", 0xFF0000BBu);
    ASSERT_TRUE(m_list.add("sub/ball.tga", "tex/"));
    // Cached, and named, by the name after its last '/'.
    NamedResource* cached = m_cache.find("ball.tga");
    ASSERT_NE(cached, nullptr);
    EXPECT_STREQ(cached->name(), "ball.tga");
    EXPECT_EQ(m_cache.find("sub/ball.tga"), nullptr);

    TextureList other;
    other.init(&m_cache);
    ASSERT_TRUE(other.add("ball.tga", "tex/"));
    EXPECT_EQ(other.frame(0), m_list.frame(0));
    EXPECT_EQ(countOf("ball.tga"), 2);
    other.detach();
    EXPECT_EQ(countOf("ball.tga"), 1);
    EXPECT_EQ(markerOf(0), 0xFF0000AAu);

    // A directory given without its '/' still stores the texture under the name it is
    // looked up by, so the next add finds it instead of failing to add a second one.
    writeTga("texsolo.tga", 0xFF0000CCu);
    ASSERT_TRUE(m_list.add("solo.tga", "tex"));
    ASSERT_TRUE(m_list.add("solo.tga", "tex"));
    EXPECT_EQ(m_list.frame(1), m_list.frame(2));
    EXPECT_EQ(countOf("solo.tga"), 2);
}

TEST_F(TextureListTest, ListsStopAtSixteenFramesAndTakeNoReferenceForTheRest) {
    IflWriter ifl;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "p" + std::to_string(i) + ".tga";
        writeTga(name, 0xFF000000u | static_cast<std::uint32_t>(i));
        ifl.frame(name);
    }
    writeTga("late.tga", 0xFF0000EEu);
    ASSERT_TRUE(writeData("many.ifl", ifl.text()));
    ASSERT_TRUE(m_list.add("many.ifl", nullptr));
    EXPECT_EQ(m_list.frameCount(), TextureList::kMaxFrames);
    EXPECT_EQ(markerOf(15), 0xFF00000Fu);
    EXPECT_EQ(m_cache.find("p16.tga"), nullptr);

    // A full list takes nothing, also not a picture already in the cache.
    EXPECT_FALSE(m_list.add("late.tga", nullptr));
    EXPECT_FALSE(m_list.add("p0.tga", nullptr));
    EXPECT_EQ(countOf("p0.tga"), 1);
    EXPECT_EQ(m_cache.find("late.tga"), nullptr);
}

TEST_F(TextureListTest, NestedListsAreReadToADepthAndListsNamingThemselvesEnd) {
    // level0.ifl -> level1.ifl -> ... each adding its own picture before naming the next.
    for (int level = 0; level <= TextureList::kMaxListDepth; ++level) {
        const std::string n = std::to_string(level);
        writeTga("l" + n + ".tga", 0xFF000000u | static_cast<std::uint32_t>(level));
        IflWriter ifl;
        ifl.frame("l" + n + ".tga").frame("level" + std::to_string(level + 1) + ".ifl");
        ASSERT_TRUE(writeData("level" + n + ".ifl", ifl.text()));
    }
    ASSERT_TRUE(m_list.add("level0.ifl", nullptr));
    EXPECT_EQ(m_list.frameCount(), TextureList::kMaxListDepth);
    EXPECT_EQ(markerOf(TextureList::kMaxListDepth - 1),
              0xFF000000u | static_cast<std::uint32_t>(TextureList::kMaxListDepth - 1));

    // A list naming itself on every line: without the bounds this would never end.
    writeTga("x.tga", 0xFF0000AAu);
    IflWriter loop;
    loop.frame("x.tga");
    for (int i = 0; i < 40; ++i) loop.frame("loop.ifl");
    ASSERT_TRUE(writeData("loop.ifl", loop.text()));
    TextureList looping;
    looping.init(&m_cache);
    ASSERT_TRUE(looping.add("loop.ifl", nullptr));
    EXPECT_LE(looping.frameCount(), TextureList::kMaxFrames);
    EXPECT_GE(looping.frameCount(), 1);
    looping.detach();
    EXPECT_EQ(m_cache.find("x.tga"), nullptr);
}

TEST_F(TextureListTest, RefusedNamesAndForeignResourcesAddNothing) {
    TextureList unattached;
    writeTga("a.tga", 0xFF0000AAu);
    EXPECT_FALSE(unattached.add("a.tga", nullptr));

    // Directory and name together must fit a path; a longer one is not cut to another name.
    const std::string directory(TextureList::kPathBytes - 5, 'd');
    EXPECT_FALSE(m_list.add("a.tga", (directory + "/").c_str()));
    EXPECT_FALSE(m_list.add(nullptr, nullptr));
    EXPECT_FALSE(m_list.add("", nullptr));

    // Something that is not a texture holding the name is left alone.
    Sprite* sprite = heapNew<Sprite>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->set("a.tga", nullptr, ScreenRect{}));
    ASSERT_TRUE(m_cache.add(sprite));
    EXPECT_FALSE(m_list.add("a.tga", nullptr));
    EXPECT_EQ(m_list.frameCount(), 0);
    EXPECT_EQ(countOf("a.tga"), 1);

    // Lines whose name is too long for a path add nothing; the lines after them still do.
    writeTga("b.tga", 0xFF0000BBu);
    IflWriter ifl;
    ifl.frame(std::string(600, 'n') + ".tga").frame("b.tga");
    ASSERT_TRUE(writeData("long.ifl", ifl.text()));
    ASSERT_TRUE(m_list.add("long.ifl", nullptr));
    EXPECT_EQ(m_list.frameCount(), 1);
}

}  // namespace

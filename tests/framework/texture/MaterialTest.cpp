/*
 * Builds material records byte by byte, feeds them through a file stream to Material::read, and
 * checks the layers, textures and registered names that come out. Two resource managers are kept
 * apart, one for material names and one for textures, so a test can tell which of them received an
 * entry. Pictures differ in their first pixel, which shows the file a layer ended up with. A
 * material must be attached before it can read, and one stream can supply several records in a row
 * because a read stops where its record ends.
 */
#include "framework/texture/Material.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "framework/core/NamedResource.h"
#include "framework/core/ResourceManager.h"
#include "platform/DeviceTexture.h"
#include "platform/FileStream.h"
#include "testing/IflWriter.h"

namespace {

// A string in the 3D formats' file form: count byte, then the text and its terminator; null
// writes the absent string (count 0).
std::string fileString(const char* text) {
    if (text == nullptr) return std::string(1, '\0');
    const std::string s(text);
    // The count includes the terminator: "a.tga" is written as 6, five letters and a zero, 7 bytes
    // in all. One byte holds the count, so text may have at most 254 characters.
    return std::string(1, static_cast<char>(s.size() + 1)) + s + std::string(1, '\0');
}

// One material record: name, the kept byte and words, the layer names.
std::string materialRecord(const char* name, const std::vector<const char*>& layers) {
    std::string r = fileString(name);
    r += '\x07';
    // With the byte above, 17 bytes lie between the name and the layer count. The record of "x"
    // with the one layer "a.tga" is thus 3 + 17 + 1 + 7 = 28 bytes.
    for (int word = 0; word < 4; ++word) r += std::string("\x01\x02\x03\x04", 4);
    r += static_cast<char>(layers.size());
    for (const char* layer : layers) r += fileString(layer);
    return r;
}

class MaterialTest : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ASSERT_TRUE(m_index.init());
        ASSERT_TRUE(m_cache.init());
        writePicture("tex/a.tga", PictureKind::Tga, 0xFF0000AAu);
        writePicture("tex/b.tga", PictureKind::Tga, 0xFF0000BBu);
        writePicture("tex/shine.tga", PictureKind::Tga, 0xFF0000CCu);
        IflWriter ifl;
        ifl.frame("a.tga").frame("b.tga");
        ASSERT_TRUE(writeData("tex/anim.ifl", ifl.text()));
    }
    void TearDown() override {
        // m_stream is still null here when a test opened nothing or the last open failed.
        FileStream::close(m_stream);
        TextureFixture::TearDown();
    }
    // Opens bytes as the stream the next reads take records from.
    FileStream* stream(const std::string& bytes) {
        FileStream::close(m_stream);
        // Cleared before the write, so that a failed write does not leave a closed stream for
        // TearDown to close again. A stream returned earlier is dead after this call.
        m_stream = nullptr;
        if (!writeData("scene.bin", bytes)) return nullptr;
        m_stream = FileStream::open("scene.bin", "rb", kSourceAny);
        return m_stream;
    }
    // 0 stands for no texture; the pictures' markers are all non-zero, so the two cannot be
    // confused.
    static std::uint32_t markerOf(const DeviceTexture* t) { return t != nullptr ? t->pixels()[0] : 0; }
    std::int32_t indexOf(const char* name) const {
        std::int32_t index = -1;
        return m_index.lookupIndex(name, index) ? index : -1;
    }

    // Both managers outlive the materials, which live in the test bodies and give back their name
    // and textures when destroyed.
    ResourceManager m_index;
    ResourceManager m_cache;
    FileStream* m_stream = nullptr;
};

TEST_F(MaterialTest, ReadsTwoLayersLowerCasedAndRegistersItsPrefixedLowerCaseName) {
    Material m;
    ASSERT_TRUE(m.attach(&m_index, &m_cache));
    // The files on disk are in lower case, so these names only load if they are lower-cased first.
    // anim.ifl lists a.tga and b.tga, which gives layer 0 two frames.
    FileStream* s = stream(materialRecord("Ball_Mat", {"Anim.IFL", "SHINE.tga"}) + "after");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(m.read(s, "tex/", 3));
    EXPECT_STREQ(m.name(), "%Material%ball_mat");
    EXPECT_EQ(indexOf("%Material%ball_mat"), 3);
    EXPECT_EQ(s->getChar(), 'a');   // the whole record, and no more, was read

    ASSERT_NE(m.layer(0), nullptr);
    EXPECT_EQ(m.layer(0)->frameCount(), 2);
    EXPECT_EQ(m.layer(1)->frameCount(), 1);
    EXPECT_EQ(markerOf(m.texture(0)), 0xFF0000AAu);
    EXPECT_EQ(markerOf(m.texture(1)), 0xFF0000CCu);
    m.layer(0)->setFrame(1);
    EXPECT_EQ(markerOf(m.texture(0)), 0xFF0000BBu);
    EXPECT_EQ(m.texture(2), nullptr);
    EXPECT_EQ(m.layer(2), nullptr);
    EXPECT_EQ(m.layer(255), nullptr);
    // Textures go to the shared cache, not to the name index.
    EXPECT_NE(m_cache.find("a.tga"), nullptr);
    EXPECT_EQ(m_index.find("a.tga"), nullptr);

    // Releasing forgets the name and gives the textures back; the current frame stays.
    EXPECT_TRUE(m.release());
    EXPECT_EQ(m.name(), nullptr);
    EXPECT_EQ(indexOf("%Material%ball_mat"), -1);
    EXPECT_EQ(m.layer(0)->frameCount(), 0);
    EXPECT_EQ(m.layer(0)->currentFrame(), 1);
    EXPECT_EQ(m_cache.find("a.tga"), nullptr);
}

TEST_F(MaterialTest, TwoMaterialsShareATextureUntilTheLastLetsGo) {
    // On the heap, the second material is destroyed at the delete[] below, and the lookups after
    // it can see the effect.
    auto* materials = new (std::nothrow) Material[2];
    ASSERT_NE(materials, nullptr);
    FileStream* s = stream(materialRecord("one", {"shine.tga"}) + materialRecord("two", {nullptr, "shine.tga"}));
    ASSERT_NE(s, nullptr);
    for (std::int32_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(materials[i].attach(&m_index, nullptr));   // no shared cache: the index holds them
        ASSERT_TRUE(materials[i].read(s, "tex/", i));
    }
    EXPECT_EQ(indexOf("%Material%two"), 1);
    EXPECT_EQ(materials[1].layer(0)->frameCount(), 0);   // the absent name leaves layer 0 empty
    EXPECT_EQ(materials[0].texture(0), materials[1].texture(1));
    const NamedResource* shared = m_index.find("shine.tga");
    ASSERT_NE(shared, nullptr);
    // One reference per material; find itself adds none.
    EXPECT_EQ(shared->refCount(), 2);

    EXPECT_TRUE(materials[0].detach());
    EXPECT_EQ(shared->refCount(), 1);
    EXPECT_EQ(markerOf(materials[1].texture(1)), 0xFF0000CCu);
    delete[] materials;   // the second detaches as it goes
    // Looked up by name again, because shared no longer points to a live resource.
    EXPECT_EQ(m_index.find("shine.tga"), nullptr);
    EXPECT_EQ(indexOf("%Material%two"), -1);
}

TEST_F(MaterialTest, LayersPastTheSecondAreReadAndDroppedAndAReadReplacesTheLast) {
    Material m;
    ASSERT_TRUE(m.attach(&m_index, &m_cache));
    FileStream* s = stream(materialRecord("first", {"a.tga", "b.tga", "shine.tga", "anim.ifl"}) +
                           materialRecord("second", {"shine.tga"}));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(m.read(s, "tex/", 0));
    EXPECT_EQ(markerOf(m.texture(1)), 0xFF0000BBu);
    // shine.tga is named only by the third layer, so its absence shows that dropped layers load
    // nothing.
    EXPECT_EQ(m_cache.find("shine.tga"), nullptr);

    // This read finds its record only if the first one consumed all four layer names, including
    // the two it dropped.
    ASSERT_TRUE(m.read(s, "tex/", 1));
    EXPECT_EQ(indexOf("%Material%first"), -1);
    EXPECT_EQ(indexOf("%Material%second"), 1);
    EXPECT_EQ(markerOf(m.texture(0)), 0xFF0000CCu);
    // The second record names one layer, so layer 1 must be emptied and not keep b.tga from the
    // first.
    EXPECT_EQ(m.layer(1)->frameCount(), 0);
    EXPECT_EQ(m_cache.find("a.tga"), nullptr);
}

TEST_F(MaterialTest, RefusalsAndTruncatedRecords) {
    Material m;
    FileStream* s = stream(materialRecord("x", {"a.tga"}));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(m.read(s, "tex/", 0));   // not attached
    EXPECT_FALSE(m.detach());
    EXPECT_FALSE(m.attach(nullptr, &m_cache));
    ASSERT_TRUE(m.attach(&m_index, &m_cache));
    EXPECT_FALSE(m.attach(&m_index, &m_cache));
    EXPECT_FALSE(m.read(nullptr, "tex/", 0));
    EXPECT_FALSE(m.read(s, nullptr, 0));
    // The refusals come before the first byte is taken, so the stream has not moved.
    EXPECT_EQ(s->tell(), 0);

    // Every cut of a record reads as far as it goes, reports the cut and never reads past it.
    const std::string whole = materialRecord("Cut", {"anim.ifl", "shine.tga"});
    // The record has 44 bytes, so the cuts run from an empty file to 43 bytes, where just the last
    // terminator is missing. The same material takes them all, so a read must also cope with what
    // the cut before it left behind.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        FileStream* cut = stream(whole.substr(0, size));
        ASSERT_NE(cut, nullptr);
        EXPECT_FALSE(m.read(cut, "tex/", 0)) << size;
        EXPECT_TRUE(cut->atEnd()) << size;
    }
    // Failed reads leave the material attached and able to read a whole record.
    ASSERT_TRUE(m.read(stream(whole), "tex/", 0));
    EXPECT_TRUE(m.detach());
    // A reference left over from one of the cut reads would keep the texture in the cache here.
    EXPECT_EQ(m_cache.find("shine.tga"), nullptr);
    EXPECT_EQ(indexOf("%Material%cut"), -1);
}

}  // namespace

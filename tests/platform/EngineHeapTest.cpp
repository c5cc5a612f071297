// The engine heap and its helpers: what the engine's objects cost is counted while they
// live and given back when they go, however they were made and freed, and a budget too small
// for a load makes the load fail cleanly.
#include "platform/EngineHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/AudioSample.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/Font.h"
#include "platform/Graphics2D.h"
#include "platform/ImageLoader.h"
#include "platform/Sprite2D.h"
#include "platform/Surface.h"
#include "testing/EngineTest.h"
#include "testing/ImageWriter.h"
#include "testing/WavWriter.h"
#include "testing/ZipWriter.h"

namespace {

// Sets a budget for one test and puts the old one back.
class ScopedBudget {
public:
    explicit ScopedBudget(std::size_t bytes) : m_old(EngineHeap::budget()) { EngineHeap::setBudget(bytes); }
    ~ScopedBudget() { EngineHeap::setBudget(m_old); }
    ScopedBudget(const ScopedBudget&) = delete;
    ScopedBudget& operator=(const ScopedBudget&) = delete;

private:
    std::size_t m_old;
};

// Counts its constructions and destructions, and remembers the order of the latter.
struct Tracked {
    static inline int s_live = 0;
    static inline std::vector<int> s_destroyed;
    int id = s_live++;
    ~Tracked() {
        s_destroyed.push_back(id);
        --s_live;
    }
};

struct Base : HeapObject {
    virtual ~Base() = default;
};
struct Derived : Base {
    std::uint8_t payload[200] = {};
};

// The budget and the peak are the whole process's.
class EngineHeapHelperTest : public EngineTest {};

TEST_F(EngineHeapHelperTest, ArraysAreCountedDestroyedInReverseAndRefusedWhenTooLarge) {
    const std::size_t before = EngineHeap::currentBytes();
    Tracked::s_live = 0;
    Tracked::s_destroyed.clear();
    Tracked* items = heapNewArray<Tracked>(3);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(Tracked::s_live, 3);
    EXPECT_GE(EngineHeap::currentBytes(), before + 3 * sizeof(Tracked));
    heapDeleteArray(items);
    EXPECT_EQ(Tracked::s_destroyed, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(EngineHeap::currentBytes(), before);

    std::uint32_t* words = heapNewArray<std::uint32_t>(1000);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[999], 0u);
    EXPECT_GE(EngineHeap::currentBytes(), before + 4000);
    heapDeleteArray(words);

    char* empty = heapNewArray<char>(0);   // a valid empty array, as new char[0] is
    EXPECT_NE(empty, nullptr);
    heapDeleteArray(empty);
    heapDeleteArray(static_cast<Tracked*>(nullptr));

    // A count whose size wraps, and one past the budget, give null and take nothing.
    EXPECT_EQ(heapNewArray<std::uint64_t>(SIZE_MAX / 4), nullptr);
    EXPECT_EQ(heapNewArray<Tracked>(SIZE_MAX / sizeof(Tracked)), nullptr);
    {
        ScopedBudget tight(before + 64);
        EXPECT_EQ(heapNewArray<std::uint8_t>(64), nullptr);
        EXPECT_EQ(Tracked::s_live, 0);
    }
    EXPECT_EQ(EngineHeap::currentBytes(), before);
}

TEST_F(EngineHeapHelperTest, NewAndDeleteOfAHeapObjectMixWithHeapNewAndHeapDelete) {
    const std::size_t before = EngineHeap::currentBytes();
    struct Pairing { const char* name; bool viaNew; bool viaDelete; };
    const Pairing pairings[] = {
        {"new / delete", true, true},
        {"new / heapDelete", true, false},
        {"heapNew / delete", false, true},
        {"heapNew / heapDelete", false, false},
    };
    for (const Pairing& p : pairings) {
        Base* object = p.viaNew ? new (std::nothrow) Derived : heapNew<Derived>();
        ASSERT_NE(object, nullptr) << p.name;
        EXPECT_GE(EngineHeap::currentBytes(), before + sizeof(Derived)) << p.name;
        if (p.viaDelete)
            delete object;   // through the base: the whole object goes back
        else
            heapDelete(object);
        EXPECT_EQ(EngineHeap::currentBytes(), before) << p.name;
    }
    ScopedBudget none(EngineHeap::currentBytes());
    EXPECT_EQ(new (std::nothrow) Derived, nullptr);
    EXPECT_EQ(heapNew<Derived>(), nullptr);
}

// Files of the tests: a picture and a sound, loose and inside an archive.
class EngineHeapLoadTest : public EngineTest {
protected:
    static constexpr int kSide = 64;
    static constexpr std::size_t kPixelBytes = kSide * kSide * 4;
    static constexpr std::size_t kFrames = 8000;

    void SetUp() override {
        EngineTest::SetUp();
        std::vector<std::uint32_t> pixels(kSide * kSide);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
        const std::vector<std::uint8_t> tga = ImageWriter::tga(kSide, kSide, pixels.data(), true);
        m_tgaBytes = tga.size();
        ASSERT_TRUE(m_data.write("loose.tga", std::string(tga.begin(), tga.end())));
        ZipWriter zip;
        zip.addMember("packed.tga", tga.data(), tga.size());
        ASSERT_TRUE(zip.write(m_data.file("pack.cfl")));
        ASSERT_TRUE(FileSystem::mountArchive("pack.cfl"));
        ASSERT_TRUE(m_data.write("tone.wav", wavBytes16(std::vector<std::int16_t>(kFrames, 1000), 1, 22050)));
    }

    std::size_t m_tgaBytes = 0;
};

TEST_F(EngineHeapLoadTest, WhatAnEngineObjectHoldsIsCountedWhileItLivesAndGivenBackWhenItGoes) {
    std::ifstream font("/usr/share/fonts/opentype/unifont/unifont.otf", std::ios::binary);
    std::stringstream fontBytes;
    fontBytes << font.rdbuf();
    const bool haveFont = font && m_data.write("unifont.xuf", fontBytes.str());

    // Each case makes one object, says how many bytes it must hold at least, and frees it
    // the way its callers do.
    struct Case {
        const char* name;
        std::size_t atLeast;
        void* (*make)();
        void (*release)(void*);
    };
    const Case cases[] = {
        {"surface", kPixelBytes, [] { return static_cast<void*>(Surface::create(kSide, kSide, kPixelFormatArgb8888)); },
         [](void* p) { heapDelete(static_cast<Surface*>(p)); }},
        {"loaded picture", kPixelBytes, [] { return static_cast<void*>(ImageLoader::loadSurface("packed.tga", 0)); },
         [](void* p) { delete static_cast<Surface*>(p); }},
        {"sprite and its surface", kPixelBytes + sizeof(Sprite2D),
         [] {
             Surface* s = Surface::create(kSide, kSide, kPixelFormatArgb8888);
             Sprite2D* sprite = Graphics2D::current()->createSprite(s, 0);
             if (sprite == nullptr) heapDelete(s);
             return static_cast<void*>(sprite);
         },
         [](void* p) { heapDelete(static_cast<Sprite2D*>(p)); }},
        {"archive member stream", kSide * kSide * 4,
         [] { return static_cast<void*>(FileStream::open("packed.tga", "rb", kSourceArchive)); },
         [](void* p) { FileStream::close(static_cast<FileStream*>(p)); }},
        {"sample", kFrames * 2, [] { return static_cast<void*>(AudioSample::loadWav("tone.wav")); },
         [](void* p) { heapDelete(static_cast<AudioSample*>(p)); }},
        // The file FreeType reads from and the glyph cache picture.
        {"font", fontBytes.str().size() + 256 * 256 * 4,   // the file and a glyph cache for 16-pixel text
         [] {
             return static_cast<void*>(VectorFont::create("Unifont", "unifont.xuf", Fixed::fromInt(16), Fixed::fromInt(16),
                                                          Fixed{}, Fixed{}, Fixed{}, Fixed{}, Fixed{}, Fixed{}, 1,
                                                          0xFFFFFFFFu, 255));
         },
         [](void* p) { delete static_cast<Font*>(p); }},
    };
    for (const Case& c : cases) {
        if (std::string(c.name) == "font" && !haveFont) continue;   // fonts-unifont is not installed
        const std::size_t before = EngineHeap::currentBytes();
        EngineHeap::resetPeak();
        void* object = c.make();
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_GE(EngineHeap::currentBytes(), before + c.atLeast) << c.name;
        EXPECT_GE(EngineHeap::peakBytes(), before + c.atLeast) << c.name;
        c.release(object);
        EXPECT_EQ(EngineHeap::currentBytes(), before) << c.name;
    }
}

TEST_F(EngineHeapLoadTest, ALoadTheBudgetCannotHoldFailsAndLeavesNothingBehind) {
    // Room for the file's bytes but not for the pixels as well: the archive copy and the
    // picture both count, so each load must come back null with the heap as it was.
    struct Case { const char* name; std::int32_t source; };
    const Case cases[] = {{"loose.tga", kSourceAny}, {"packed.tga", kSourceAny}};
    for (const Case& c : cases) {
        const std::size_t before = EngineHeap::currentBytes();
        {
            ScopedBudget tight(before + kPixelBytes / 2);
            EXPECT_EQ(ImageLoader::loadSurface(c.name, 0), nullptr) << c.name;
            EXPECT_EQ(EngineHeap::currentBytes(), before) << c.name;
        }
        Surface* fits = ImageLoader::loadSurface(c.name, 0);   // the same load with room
        ASSERT_NE(fits, nullptr) << c.name;
        heapDelete(fits);
        EXPECT_EQ(EngineHeap::currentBytes(), before) << c.name;
    }

    // An archive member larger than the room left is no stream.
    const std::size_t before = EngineHeap::currentBytes();
    {
        ScopedBudget tight(before + m_tgaBytes / 2);
        EXPECT_EQ(FileStream::open("packed.tga", "rb", kSourceAny), nullptr);
        EXPECT_EQ(AudioSample::loadWav("tone.wav"), nullptr);
    }
    EXPECT_EQ(EngineHeap::currentBytes(), before);
}

}  // namespace

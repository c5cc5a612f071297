/*
 * Checks how a bounding box and a transform are read from a binary stream of floats into
 * fixed-point values. Each test turns floats into bytes, writes them to a file, opens it through
 * the fixture and compares raw values. Two endings are kept apart: a stream with nothing left
 * fails and changes nothing, while one that ends inside a record succeeds with zeros for the rest.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/math/BoundingBox.h"
#include "framework/math/Transform.h"
#include "platform/FileStream.h"
#include "testing/EngineTest.h"

namespace {

// Little-endian IEEE singles, as the 3D files store them.
std::string floats(const std::vector<float>& values) {
    std::string bytes;
    for (float f : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        // Shifting out the low byte first gives little-endian bytes whatever the host's own order:
        // 1.0f is 0x3F800000 and becomes 00 00 80 3F.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    }
    return bytes;
}

Vec3 raw(std::int32_t x, std::int32_t y, std::int32_t z) {
    return {Fixed::fromRaw(x), Fixed::fromRaw(y), Fixed::fromRaw(z)};
}

class GeometryReadTest : public EngineTest {
protected:
    void TearDown() override { FileStream::close(m_stream); }
    FileStream* open(const std::string& bytes) {
        FileStream::close(m_stream);
        // Cleared before the write, because a failed write returns early and TearDown would
        // otherwise close the same stream a second time.
        m_stream = nullptr;
        if (!m_root.write("record.bin", bytes)) return nullptr;
        m_stream = FileStream::open("record.bin", "rb", kSourceAny);
        return m_stream;
    }

    ScopedDataFolder& m_root = m_data;
    FileStream* m_stream = nullptr;
};

TEST_F(GeometryReadTest, BoxReadsSixFloatsTruncatedTowardZero) {
    // The extra "tail" shows that the read stops after 6 x 4 = 24 bytes and does not run on to the
    // end.
    FileStream* s = open(floats({1.5f, -2.25f, 0.1f, -0.1f, 3.0f, 1.0e-6f}) + "tail");
    ASSERT_NE(s, nullptr);
    BoundingBox box;
    ASSERT_TRUE(box.read(s));
    EXPECT_EQ(box.min, raw(0x18000, -0x24000, 6553));    // 0.1 x 65536 = 6553.6
    EXPECT_EQ(box.max, raw(-6553, 0x30000, 0));          // toward zero, not floored; tiny is 0
    EXPECT_EQ(s->tell(), 24);                            // exactly the record
}

TEST_F(GeometryReadTest, TransformReadsScaleRotationPositionInThatOrder) {
    // Ten floats: three for scale, four for rotation as x, y, z, w, and three for position.
    FileStream* s = open(floats({2.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.70710677f, 0.70710677f, 5.0f, -6.0f, 7.25f}));
    ASSERT_NE(s, nullptr);
    Transform t;
    ASSERT_TRUE(t.read(s));
    EXPECT_EQ(t.scale, raw(0x20000, 0x10000, 0x8000));
    EXPECT_EQ(t.rotation.x.raw, 0);
    EXPECT_EQ(t.rotation.y.raw, 0);
    // 0.70710677 x 65536 is about 46340.95, cut to 46340.
    EXPECT_EQ(t.rotation.z.raw, 46340);
    EXPECT_EQ(t.rotation.w.raw, 46340);
    EXPECT_EQ(t.position, raw(0x50000, -0x60000, 0x74000));
    EXPECT_TRUE(s->atEnd());
}

TEST_F(GeometryReadTest, EndBeforeTheFirstValueLeavesTheRecordUnchanged) {
    const BoundingBox box0(raw(1, 2, 3), raw(4, 5, 6));
    Transform t0;
    // A position unlike the default, so that a failed read which reset the transform would be
    // noticed.
    t0.position = raw(7, 8, 9);

    BoundingBox box = box0;
    Transform t = t0;
    EXPECT_FALSE(box.read(nullptr));
    EXPECT_FALSE(t.read(nullptr));

    FileStream* s = open("");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(box.read(s));
    EXPECT_FALSE(t.read(s));

    // A box followed by nothing: the transform after it finds the end.
    s = open(floats({1, 2, 3, 4, 5, 6}));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(box.read(s));
    EXPECT_FALSE(t.read(s));
    EXPECT_EQ(box.max, raw(0x40000, 0x50000, 0x60000));
    EXPECT_EQ(t.position, t0.position);
    EXPECT_EQ(t.scale, t0.scale);
}

TEST_F(GeometryReadTest, StreamEndingInsideARecordGivesZeroForTheMissingValues) {
    // Two whole floats and half of the third: the rest read as 0 and nothing runs past the end.
    FileStream* s = open(floats({1.0f, 2.0f}) + std::string("\x00\x00", 2));
    ASSERT_NE(s, nullptr);
    // Filled with 9s so that the zeros checked below can only come from the read.
    BoundingBox box(raw(9, 9, 9), raw(9, 9, 9));
    EXPECT_TRUE(box.read(s));
    EXPECT_EQ(box.min, raw(0x10000, 0x20000, 0));
    EXPECT_EQ(box.max, raw(0, 0, 0));
    EXPECT_TRUE(s->atEnd());

    s = open(floats({3.0f}));
    ASSERT_NE(s, nullptr);
    Transform t;
    EXPECT_TRUE(t.read(s));
    EXPECT_EQ(t.scale, raw(0x30000, 0, 0));
    // A missing w reads as 0 too; the rotation does not fall back to an identity, which would need
    // w = 1.
    EXPECT_EQ(t.rotation.w.raw, 0);
    EXPECT_EQ(t.position, raw(0, 0, 0));
}

}  // namespace

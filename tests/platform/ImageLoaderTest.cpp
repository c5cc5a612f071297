/*
 * Writes picture files into a data folder, loads them back by name and checks size, pixel format
 * and colours, or that null comes back. The files come from the image writer, from the loader's
 * own save calls or from bytes laid out by hand, so headers can be made to disagree with their
 * data. Further tests cover the limit on side length, pictures read from an archive, and saves
 * that fail halfway. The final test uses a surface alone and checks its colour key, line clipping
 * and size limits.
 */
#include "platform/ImageLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FileStream.h"
#include "platform/Surface.h"
#include "testing/EngineTest.h"
#include "testing/ImageWriter.h"
#include "testing/ZipWriter.h"

namespace {

// 4 x 2: red, green, blue, white over a half-transparent grey row.
const std::uint32_t kPixels[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                  0x80808080, 0x80808080, 0x80808080, 0x80808080};

// Built from a pair of iterators, so zero bytes inside the picture are kept.
std::string bytesOf(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

class ImageLoaderTest : public EngineTest {
protected:
    // Wraps the raw pointer so that a loaded surface is freed even when the test expected null.
    std::unique_ptr<Surface> load(const char* name, std::int32_t format) {
        return std::unique_ptr<Surface>(ImageLoader::loadSurface(name, format));
    }
    // PNG: the 4 x 2 picture. JPEG: 16 x 16 of one orange (lossy chroma would smear stripes).
    void writePicture(const char* name, bool png) {
        Surface* s = Surface::create(png ? 4 : 16, png ? 2 : 16, kPixelFormatArgb8888);
        ASSERT_NE(s, nullptr);
        // One counter walks the picture row by row: at width 4, i = 5 is column 1 of row 1, which
        // matches the layout of kPixels.
        for (int i = 0; i < s->width() * s->height(); ++i)
            s->setPixel(i % s->width(), i / s->width(), png ? kPixels[i] : 0xFFFF8000u);
        const std::string path = folder.file(name);
        EXPECT_TRUE(png ? ImageLoader::savePng(s, path.c_str()) : ImageLoader::saveJpeg(s, path.c_str(), 100));
        delete s;
    }
    // Another name for the base class's folder. Base members are built first, so the reference is
    // valid from the start.
    ScopedDataFolder& folder = m_data;
};

TEST_F(ImageLoaderTest, EachFormatLoadsWithItsPixelsAndTheDefaultFormatFollowsAlpha) {
    writePicture("a.png", true);
    writePicture("a.jpg", false);
    // Both TGA files get the same pixels. The last argument decides whether alpha is stored, and
    // with it which default format the loader picks.
    ASSERT_TRUE(folder.write("a.tga", bytesOf(ImageWriter::tga(4, 2, kPixels, true))));
    ASSERT_TRUE(folder.write("opaque.tga", bytesOf(ImageWriter::tga(4, 2, kPixels, false))));
    ASSERT_TRUE(folder.write("a.pcx", bytesOf(ImageWriter::pcx(4, 2, kPixels))));
    // A prepared texture is a picture in any of the formats, found by its content.
    ASSERT_TRUE(folder.write("a.xft", folder.read("a.png")));

    struct Case {
        const char* name;
        std::int32_t defaultFormat;   // what format 0 gives
        int tolerance;                // JPEG is lossy
    };
    const Case cases[] = {
        {"a.png", kPixelFormatArgb8888, 0}, {"a.xft", kPixelFormatArgb8888, 0}, {"a.tga", kPixelFormatArgb8888, 0},
        {"opaque.tga", kPixelFormatRgb565, 0}, {"a.pcx", kPixelFormatRgb565, 0},
    };
    for (const Case& c : cases) {
        auto s = load(c.name, 0);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->width(), 4) << c.name;
        EXPECT_EQ(s->height(), 2) << c.name;
        EXPECT_EQ(s->format(), c.defaultFormat) << c.name;
        // The top row alone is compared. Its channels are 0 or 255, values that pass through 5 or
        // 6 bits unchanged, so zero tolerance holds for the 16-bit cases too.
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t got = s->pixel(i, 0), want = kPixels[i];
            for (int shift : {16, 8, 0}) {
                const int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((want >> shift) & 0xFF);
                EXPECT_LE(std::abs(g - w), c.tolerance) << c.name << " pixel " << i;
            }
        }
        // The lower row was given alpha 0x80, but a 16-bit 565 pixel has no room for alpha and
        // reads back as opaque.
        if (c.defaultFormat == kPixelFormatRgb565) {
            EXPECT_EQ(s->pixel(0, 1) >> 24, 0xFFu) << c.name;
        }
    }
    EXPECT_EQ(load("a.png", 0)->pixel(0, 1) >> 24, 0x80u);
    auto jpeg = load("a.jpg", 0);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->width(), 16);
    EXPECT_EQ(jpeg->format(), kPixelFormatRgb565);
    // Taken from the middle of the flat picture. The 16-bit format alone moves green: 0x80 becomes
    // 32 of 63, which is about 130 of 255, and JPEG loss comes on top.
    const std::uint32_t orange = jpeg->pixel(8, 8);
    EXPECT_NEAR(static_cast<int>((orange >> 16) & 0xFF), 0xFF, 8);
    EXPECT_NEAR(static_cast<int>((orange >> 8) & 0xFF), 0x80, 8);
    // An explicit format wins over the default, which for this file is 565.
    EXPECT_EQ(load("a.pcx", kPixelFormatArgb8888)->format(), kPixelFormatArgb8888);
}

TEST_F(ImageLoaderTest, MissingCorruptAndTruncatedFilesGiveNull) {
    // The PNG signature is right and what follows is not, so recognising the file is not enough to
    // load it. Length 17 takes in the literal's closing zero.
    ASSERT_TRUE(folder.write("junk.png", std::string("\x89PNG\r\n\x1a\n garbage", 17)));
    ASSERT_TRUE(folder.write("empty.tga", ""));
    const std::string tga = bytesOf(ImageWriter::tga(4, 2, kPixels, true));
    // The 18-byte header is complete, but five bytes are far too few for eight pixels.
    ASSERT_TRUE(folder.write("short.tga", tga.substr(0, 18 + 5)));
    writePicture("whole.png", true);
    const std::string png = folder.read("whole.png");
    ASSERT_TRUE(folder.write("cut.png", png.substr(0, png.size() / 2)));
    for (const char* name : {"none.png", "junk.png", "empty.tga", "short.tga"})
        EXPECT_EQ(load(name, 0), nullptr) << name;
    // A cut PNG may decode to a partly filled picture; it must not crash or read past the data.
    load("cut.png", 0);
    // Null is also the answer to a missing name, and to missing data even when a length is given
    // with it.
    EXPECT_EQ(ImageLoader::loadSurface(nullptr, 0), nullptr);
    EXPECT_EQ(ImageLoader::loadSurfaceFromMemory(nullptr, 10, 0), nullptr);
}

// Takes ints so that values above 0x7F can be listed without narrowing errors, and keeps zeros,
// which would cut short a plain C string.
std::string hexBytes(std::initializer_list<int> bytes) {
    std::string out;
    for (const int b : bytes) out.push_back(static_cast<char>(b));
    return out;
}

// Files that made the decoders of other formats, or a size taken on trust, crash the program.
TEST_F(ImageLoaderTest, HostilePicturesAreRefusedBeforeDecoding) {
    // A run-length TGA of 38 bytes declaring 16388 x 43267 pixels.
    std::string tga = hexBytes({0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40,
                                0x03, 0xa9, 0x20, 0x08});
    // Four packets of five bytes after the 18-byte header make 38. A count byte of 0xff repeats
    // one colour 128 times, so the data covers 512 pixels of the roughly 709 million declared. The
    // sides are stored low byte first: 04 40 is 0x4004, or 16388.
    for (int i = 0; i < 4; ++i) tga += hexBytes({0xff, 0x01, 0x02, 0x03, 0x04});
    ASSERT_EQ(tga.size(), 38u);
    // A GIF of 43 bytes: not a format of the game, so no decoder may see it.
    const std::string gif = hexBytes({0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00,
                                      0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x11, 0x00, 0x00, 0x02, 0x02,
                                      0xb7, 0xfe, 0xff, 0xc4});
    ASSERT_EQ(gif.size(), 43u);
    // Formats SDL_image knows and the game does not use.
    const std::string bmp = bytesOf(ImageWriter::tga(1, 1, kPixels, false)).replace(0, 2, "BM");
    // A well-formed header: the magic word, width 1 and height 1 with the high byte first, four
    // channels and a colour space byte. The refusal therefore rests on the format, not on a broken
    // size.
    const std::string qoi = std::string("qoif") + hexBytes({0, 0, 0, 1, 0, 0, 0, 1, 4, 0}) + std::string(12, '\0');
    // A TGA whose header claims no pixels, and one with a depth the decoder does not take.
    std::string emptyTga = bytesOf(ImageWriter::tga(4, 2, kPixels, true));
    // Bytes 12 and 13 are the width. With both zero the header claims no pixels, though the data
    // for eight still follows.
    emptyTga[12] = 0;
    emptyTga[13] = 0;
    std::string oddDepthTga = bytesOf(ImageWriter::tga(4, 2, kPixels, true));
    // Byte 16 is the number of bits per pixel.
    oddDepthTga[16] = 31;

    struct Case { const char* name; std::string bytes; };
    // The GIF is tried under its own extension and as .xft, whose format is found from the
    // content, so a change of name doesn't let it in.
    const Case cases[] = {
        {"speakeron.tga", tga}, {"crash.gif", gif}, {"crash.xft", gif}, {"a.bmp", bmp},
        {"a.qoi", qoi},         {"empty.tga", emptyTga}, {"odd.tga", oddDepthTga},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(folder.write(c.name, c.bytes)) << c.name;
        EXPECT_EQ(load(c.name, 0), nullptr) << c.name;
        // The same bytes go through the memory entry point, which has no file name to judge by.
        EXPECT_EQ(std::unique_ptr<Surface>(ImageLoader::loadSurfaceFromMemory(c.bytes.data(), c.bytes.size(), 0)),
                  nullptr)
            << c.name;
    }
    // Where the game meets them: inside its archive.
    ZipWriter zip;
    zip.addMember("speakeron.tga", tga);
    zip.addMember("speakeroff.tga", gif);
    ASSERT_TRUE(zip.write(folder.file("data_320.cfl")));
    ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
    EXPECT_EQ(std::unique_ptr<Surface>(ImageLoader::loadSurface("speakeroff.tga", 0)), nullptr);
    // With the loose copy gone the load has to take the archive's member. The other name was never
    // written loose.
    std::filesystem::remove(folder.file("speakeron.tga"));   // loose files come first
    EXPECT_EQ(std::unique_ptr<Surface>(ImageLoader::loadSurface("speakeron.tga", 0)), nullptr);
    FileSystem::unmountAll();
}

// Run-length pictures load in full: the bound on their length takes what a real file needs.
TEST_F(ImageLoaderTest, ARunLengthTgaLoads) {
    // 4 x 2, top row first: a repeat packet of three red pixels, then a raw packet of five.
    std::string rle = hexBytes({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 32, 0x28, 0x82, 0x00, 0x00, 0xff, 0xff,
                                0x04});
    // The count byte 0x82 has its top bit set and means three repeats; 0x04 has it clear and means
    // five pixels as they stand. Those are written lowest byte first, which is blue, green, red,
    // alpha. The second packet starts at the last pixel of the top row and runs on into the next,
    // so packets crossing a row are covered as well.
    for (int i = 3; i < 8; ++i)
        for (int shift : {0, 8, 16, 24}) rle.push_back(static_cast<char>(kPixels[i] >> shift));
    ASSERT_TRUE(folder.write("rle.tga", rle));
    auto s = load("rle.tga", kPixelFormatArgb8888);
    ASSERT_NE(s, nullptr);
    // The first three pixels are red from the repeat packet, and the rest match kPixels.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s->pixel(i % 4, i / 4), i < 3 ? 0xFFFF0000u : kPixels[i]) << i;
}

TEST_F(ImageLoaderTest, EachFormatLoadsUpToTheSideLimitAndNotBeyond) {
    const std::uint32_t side = ImageLoader::kMaxSidePixels;
    // One more than the limit, enough for the longest strip because the other side is always 1.
    const std::vector<std::uint32_t> pixels(side + 1, 0xFF204060u);
    struct Case { int width; int height; bool loads; };
    const Case cases[] = {
        {static_cast<int>(side), 1, true}, {1, static_cast<int>(side), true},
        {static_cast<int>(side) + 1, 1, false}, {1, static_cast<int>(side) + 1, false},
    };
    for (const Case& c : cases) {
        Surface* s = Surface::create(c.width, c.height, kPixelFormatArgb8888);
        // A surface may be one pixel longer than the loader accepts. Without that the oversized
        // files could not be produced here.
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < c.width * c.height; ++i) s->setPixel(i % c.width, i / c.width, pixels[0]);
        ASSERT_TRUE(ImageLoader::savePng(s, folder.file("big.png").c_str()));
        ASSERT_TRUE(ImageLoader::saveJpeg(s, folder.file("big.jpg").c_str(), 90));
        delete s;
        ASSERT_TRUE(folder.write("big.tga", bytesOf(ImageWriter::tga(c.width, c.height, pixels.data(), true))));
        ASSERT_TRUE(folder.write("big.pcx", bytesOf(ImageWriter::pcx(c.width, c.height, pixels.data()))));
        for (const char* name : {"big.png", "big.jpg", "big.tga", "big.pcx"}) {
            auto loaded = load(name, 0);
            const std::string what = std::string(name) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
            // Checks both directions at once: a strip at the limit must load and one pixel more
            // must not. The four files are rewritten for each size, so a stale one can't answer.
            ASSERT_EQ(loaded != nullptr, c.loads) << what;
            if (loaded == nullptr) continue;
            EXPECT_EQ(loaded->width(), c.width) << what;
            EXPECT_EQ(loaded->height(), c.height) << what;
        }
    }
}

// A header whose size fits the limit, in a file far too short for it: refused, or decoded
// without the decoder reaching past the data or the picture.
TEST_F(ImageLoaderTest, AFileTooShortForItsDeclaredSizeDoesNotOverrunTheDecoder) {
    // The sides are 00 08, low byte first, so 2048 x 2048 pixels at 32 bits each.
    std::string rleTga = hexBytes({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08, 0x00, 0x08, 32, 8});
    for (int i = 0; i < 50; ++i) rleTga += hexBytes({0xff, 0x01, 0x02, 0x03, 0x04});   // 6400 of 4 M pixels
    std::string rlePcx = bytesOf(ImageWriter::pcx(4, 2, kPixels));
    // PCX stores the last column and row rather than the size: 0x07ff is 2047, which gives 2048
    // when counted from 0.
    rlePcx[8] = static_cast<char>(0xff);   // xMax, yMax: 2048 x 2048, the header still says 4 bytes a line
    rlePcx[9] = 0x07;
    rlePcx[10] = static_cast<char>(0xff);
    rlePcx[11] = 0x07;
    // In rlePcx the line length contradicts the width. Here 0x0800 agrees with it, so the shortage
    // of data is the one thing left to notice.
    std::string widePcx = rlePcx;
    widePcx[66] = 0x00;   // bytes per line: 2048
    widePcx[67] = 0x08;
    const std::string tga = bytesOf(ImageWriter::tga(4, 2, kPixels, true));
    const std::string pcx = bytesOf(ImageWriter::pcx(4, 2, kPixels));
    writePicture("whole.png", true);
    writePicture("whole.jpg", false);
    const std::string png = folder.read("whole.png");
    const std::string jpeg = folder.read("whole.jpg");

    struct Case { const char* name; std::string bytes; bool mayLoad; };
    // The cuts fall at set places: 128 bytes is a bare PCX header and 129 adds a single data byte,
    // while 33 bytes of PNG are the 8-byte signature and the 25-byte header chunk.
    const Case cases[] = {
        {"rle.tga", rleTga, false},           {"lines.pcx", rlePcx, false},
        {"wide.pcx", widePcx, false},         {"short.tga", tga.substr(0, tga.size() - 1), false},
        {"short.pcx", pcx.substr(0, 129), false}, {"header.pcx", pcx.substr(0, 128), false},
        {"cut.png", png.substr(0, png.size() / 2), true}, {"header.png", png.substr(0, 33), false},
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2), true}, {"header.jpg", jpeg.substr(0, 200), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(folder.write(c.name, c.bytes)) << c.name;
        auto s = load(c.name, 0);
        // Where mayLoad is true, null and a partly filled picture are both accepted, and the test
        // is that decoding ends normally.
        if (!c.mayLoad) {
            EXPECT_EQ(s, nullptr) << c.name;
        }
    }
}

TEST_F(ImageLoaderTest, PicturesAreWrittenWholeOrNotAtAll) {
    writePicture("keep.png", true);
    writePicture("keep.jpg", false);
    const std::string png = folder.read("keep.png");
    const std::string jpeg = folder.read("keep.jpg");
    std::unique_ptr<Surface> s(Surface::create(8, 8, kPixelFormatArgb8888));
    ASSERT_NE(s, nullptr);
    // From here a flush fails, so each save gets as far as writing its data and must then report
    // failure. The earlier files have to survive byte for byte, which means a save may not write
    // straight over its target.
    WriteFaults::set({.failFlush = true});
    EXPECT_FALSE(ImageLoader::savePng(s.get(), folder.file("keep.png").c_str()));
    EXPECT_FALSE(ImageLoader::saveJpeg(s.get(), folder.file("keep.jpg").c_str(), 50));
    EXPECT_FALSE(ImageLoader::savePngPixels(s->pixels(), 8, 8, folder.file("keep.png").c_str()));
    // Faults go off before the files are read back and before the save that is meant to succeed.
    WriteFaults::clear();
    EXPECT_EQ(folder.read("keep.png"), png);
    EXPECT_EQ(folder.read("keep.jpg"), jpeg);

    EXPECT_TRUE(ImageLoader::savePngPixels(s->pixels(), 8, 8, folder.file("keep.png").c_str()));
    auto back = load("keep.png", 0);
    ASSERT_NE(back, nullptr);
    // The old file was 4 pixels wide, so a width of 8 proves that it was replaced.
    EXPECT_EQ(back->width(), 8);
    // Null pixels, a zero width and a null surface are refused with false.
    EXPECT_FALSE(ImageLoader::savePngPixels(nullptr, 8, 8, folder.file("keep.png").c_str()));
    EXPECT_FALSE(ImageLoader::savePngPixels(s->pixels(), 0, 8, folder.file("keep.png").c_str()));
    EXPECT_FALSE(ImageLoader::savePng(nullptr, folder.file("keep.png").c_str()));
}

TEST(SurfaceTest, ColourKeyComparesRgbAndLinesAreClipped) {
    std::unique_ptr<Surface> s(Surface::create(8, 8, 0));
    ASSERT_NE(s, nullptr);
    // Format 0 asks for the default, which for a new surface is 32 bits with alpha.
    EXPECT_EQ(s->format(), kPixelFormatArgb8888);
    s->setColorKey(0xFF0000FF);
    EXPECT_FALSE(s->isKeyed(0x000000FF));   // mode off
    s->setColorKeyMode(0x101);              // low 8 bits: on
    EXPECT_TRUE(s->isKeyed(0x000000FF));
    // One step of blue is enough to miss the key, so the match is exact.
    EXPECT_FALSE(s->isKeyed(0xFF0000FE));
    // The line runs from x = -5 to 20 on a surface 8 wide. Columns 0 to 7 are drawn and the row
    // below stays at the zero a new surface starts with.
    s->drawLine(-5, 3, 20, 3, 0xFFFFFFFF);
    EXPECT_EQ(s->pixel(0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(s->pixel(7, 3), 0xFFFFFFFFu);
    EXPECT_EQ(s->pixel(7, 4), 0u);
    s->drawLine(0, 0, 2000000000, -2000000000, 0xFFFFFFFF);   // far away: nothing, and no endless walk
    // Reading outside the surface gives 0 instead of touching memory beyond its pixels.
    EXPECT_EQ(s->pixel(-1, 0), 0u);
    // A zero side and one of 9000 both give null, so callers must check what create() returns.
    EXPECT_EQ(Surface::create(0, 5, 0), nullptr);
    EXPECT_EQ(Surface::create(9000, 5, 0), nullptr);
}

}  // namespace

// The built pictures of the device pages and the message box, loaded as the game loads them:
// the pages draw them at fixed places, so their sizes and the marks inside them (the card slot,
// the slider ticks, the arrow's tip, the painted button labels) must sit where those places
// expect them.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileStream.h"
#include "platform/ImageLoader.h"
#include "platform/Surface.h"
#include "tests/tools/sampledata/ModelDataTest.h"

namespace {

std::uint32_t alphaOf(std::uint32_t argb) { return argb >> 24; }

// The darkest channel over 200: white or near it.
bool isWhite(std::uint32_t argb) {
    return alphaOf(argb) > 200 && ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) > 200 && (argb & 0xFF) > 200;
}

int brightness(std::uint32_t argb) {
    return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
}

class DevicePagesData : public SampleDataTest {
protected:
    void SetUp() override {
        SampleDataTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(FileSystem::mountArchive("orloscreens.cfl"));
    }

    static std::unique_ptr<Surface> picture(const char* name) {
        return std::unique_ptr<Surface>(ImageLoader::loadSurface(name, kPixelFormatArgb8888));
    }
};

TEST_F(DevicePagesData, PicturesHaveTheSizesTheirPagesPlaceThemBy) {
    struct Case {
        const char* file;
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"cardscreen.tga", 320, 240}, {"blank.tga", 320, 240},       {"mvxdevice.tga", 120, 88},
        {"sdcard.tga", 30, 40},       {"b1.tga", 56, 44},            {"b2.tga", 56, 44},
        {"volumeslide.tga", 220, 16}, {"brightslide.tga", 220, 16}, {"arrow.tga", 16, 16},
        {"msg_art.tga", 512, 256},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Surface> s = picture(c.file);
        ASSERT_NE(s, nullptr) << c.file;
        EXPECT_EQ(s->width(), c.width) << c.file;
        EXPECT_EQ(s->height(), c.height) << c.file;
    }
    // The quit page centres its labels on y 182 + height / 2: the face is the lower 24 rows.
    for (const char* file : {"b1.tga", "b2.tga"}) {
        const std::unique_ptr<Surface> s = picture(file);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(alphaOf(s->pixel(28, 19)), 0u) << file << ": nothing above the face";
        EXPECT_EQ(alphaOf(s->pixel(28, 20)), 255u) << file << ": the face's top edge";
        EXPECT_EQ(alphaOf(s->pixel(28, 43)), 255u) << file << ": the face's bottom edge";
    }
}

// The device is drawn centred at the top, the card at x 177 beneath it: the slot in the
// device's bottom edge must span exactly the card's 30 columns.
TEST_F(DevicePagesData, TheCardSlidesOutOfTheSlotInTheDevicesBottomEdge) {
    const std::unique_ptr<Surface> device = picture("mvxdevice.tga");
    const std::unique_ptr<Surface> card = picture("sdcard.tga");
    ASSERT_NE(device, nullptr);
    ASSERT_NE(card, nullptr);
    const std::int32_t bottom = device->height() - 1;
    const int body = brightness(device->pixel(device->width() / 2 - 20, bottom - 2));
    std::int32_t left = -1, right = -1;
    for (std::int32_t x = 0; x < device->width(); ++x) {
        const std::uint32_t p = device->pixel(x, bottom - 2);
        if (alphaOf(p) == 255 && brightness(p) < body / 2) {
            if (left < 0) left = x;
            right = x;
        }
    }
    const std::int32_t deviceX = (320 - device->width()) / 2;
    EXPECT_EQ(deviceX + left, 177);
    EXPECT_EQ(deviceX + right + 1, 177 + card->width());
    EXPECT_LT(brightness(device->pixel(left + 5, bottom)), body / 2) << "the slot opens at the very edge";
    EXPECT_EQ(alphaOf(card->pixel(card->width() - 1, 0)), 0u) << "the card's cut corner";
    EXPECT_EQ(alphaOf(card->pixel(0, 0)), 255u);
}

// The arrow is drawn at 48 + 12 + spacing x level - 8 above the slider: a tick at every
// 12 + spacing x n, and none between them.
TEST_F(DevicePagesData, SlidersHaveATickAtEveryArrowStopAndNoneBetween) {
    struct Case {
        const char* file;
        int levels, spacing;
    };
    for (const Case& c : {Case{"volumeslide.tga", 14, 15}, Case{"brightslide.tga", 4, 65}}) {
        const std::unique_ptr<Surface> s = picture(c.file);
        ASSERT_NE(s, nullptr) << c.file;
        std::vector<std::int32_t> centres;
        for (std::int32_t x = 0; x < s->width();) {
            if (!isWhite(s->pixel(x, 2))) {
                ++x;
                continue;
            }
            const std::int32_t start = x;
            while (x < s->width() && isWhite(s->pixel(x, 2))) ++x;
            centres.push_back((start + x - 1) / 2);
        }
        std::vector<std::int32_t> expected;
        for (int n = 0; n < c.levels; ++n) expected.push_back(12 + c.spacing * n);
        EXPECT_EQ(centres, expected) << c.file;
    }
}

TEST_F(DevicePagesData, TheArrowPointsDownWithItsTipAtTheBottomCentre) {
    const std::unique_ptr<Surface> arrow = picture("arrow.tga");
    ASSERT_NE(arrow, nullptr);
    EXPECT_GT(alphaOf(arrow->pixel(1, 0)), 128u) << "wide at the top";
    EXPECT_GT(alphaOf(arrow->pixel(14, 0)), 128u);
    const std::int32_t tip = arrow->height() - 1;
    EXPECT_GT(alphaOf(arrow->pixel(7, tip)), 0u);
    EXPECT_EQ(alphaOf(arrow->pixel(7, tip)), alphaOf(arrow->pixel(8, tip))) << "the tip straddles x 8";
    for (std::int32_t x = 0; x < arrow->width(); ++x) {
        if (x >= 6 && x <= 9) continue;
        EXPECT_EQ(alphaOf(arrow->pixel(x, tip)), 0u) << x;
    }
}

// The overlay shows the buttons as cut from the atlas by the list: each cut holds its face and
// a painted label, and the two labels differ.
TEST_F(DevicePagesData, MessageButtonsAreCutWithTheirPaintedLabels) {
    const std::unique_ptr<Surface> atlas = picture("msg_art.tga");
    ASSERT_NE(atlas, nullptr);
    FileStream* stream = FileStream::open("message.txt", "rb", kSourceAny);
    ASSERT_NE(stream, nullptr);
    std::string text;
    for (int c = stream->getChar(); c >= 0; c = stream->getChar()) text += static_cast<char>(c);
    FileStream::close(stream);

    std::istringstream lines(text);
    std::string name, image;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<std::vector<bool>> labels;
    while (lines >> name >> image >> left >> top >> right >> bottom) {
        SCOPED_TRACE(name);
        EXPECT_EQ(image, "msg_art.tga");
        ASSERT_LE(right, atlas->width());
        ASSERT_LE(bottom, atlas->height());
        if (name == "msg_panel") {
            EXPECT_EQ(right - left, 312);
            EXPECT_EQ(bottom - top, 192);
            continue;
        }
        EXPECT_EQ(right - left, 80);
        EXPECT_EQ(alphaOf(atlas->pixel(left + 4, top + 4)), 255u) << "the face";
        std::vector<bool> white;
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left + 8; x < right - 8; ++x) {
                white.push_back(isWhite(atlas->pixel(x, y)));
                count += white.back() ? 1 : 0;
            }
        EXPECT_GT(count, 20) << "a label in white";
        labels.push_back(white);
    }
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_NE(labels[0], labels[1]) << "YES and NO";
}

}  // namespace

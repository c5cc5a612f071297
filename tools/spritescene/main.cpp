// Writes a sprite scene with two animated layers (a bar sliding along the top, a ball bouncing
// and fading below it, its sprite frame flipping half way), loads it, and draws frames 0, 10,
// 20 and 29 on the headless display, saving each as scene_NN.png in the output folder (the
// current folder when none is given; made when missing). Each picture is checked where the
// scene puts the layers; the exit code is 1 when one is not there, 2 when something could not
// be made or written, or the command line is wrong.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/ResourceManager.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "platform/Device3D.h"
#include "platform/Display.h"
#include "platform/FileSystem.h"
#include "platform/ImageLoader.h"
#include "platform/Surface.h"
#include "testing/SpriteSceneWriter.h"
#include "testing/TempFolder.h"

namespace {

constexpr std::uint32_t kBackground = 0xFF404040u;

// A 32 x 16 atlas: a red 16 x 16 ball on the left, a blue one on the right.
// A second image holds the 64 x 16 green bar.
bool writeImages(const TempFolder& folder) {
    Surface* atlas = Surface::create(32, 16, kPixelFormatArgb8888);
    Surface* bar = Surface::create(64, 16, kPixelFormatArgb8888);
    bool ok = atlas != nullptr && bar != nullptr;
    if (ok) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                const int dx = (x % 16) * 2 - 15, dy = y * 2 - 15;
                const bool inside = dx * dx + dy * dy <= 15 * 15;
                atlas->setPixel(x, y, !inside ? 0u : x < 16 ? 0xFFFF2020u : 0xFF2020FFu);
            }
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x) bar->setPixel(x, y, 0xFF20E020u);
        ok = ImageLoader::savePng(atlas, folder.file("balls.png").c_str()) &&
             ImageLoader::savePng(bar, folder.file("bar.png").c_str());
    }
    heapDelete(atlas);
    heapDelete(bar);
    return ok;
}

std::vector<FlsLayer> sceneLayers() {
    FlsLayer bar;
    bar.name = "bar";
    bar.spriteName = "bar";
    bar.blendMode = 0;   // plain alpha blending (4, the default, multiplies with the background)
    FlsAnimation slide = FlsAnimation::simple("INTRO", 30, {FlsKey::at(0, 10, 20), FlsKey::at(29, 246, 20)});
    slide.loop = 1;
    bar.animations.push_back(slide);

    FlsLayer ball;
    ball.name = "ball";
    ball.spriteName = "ball";
    ball.blendMode = 0;
    FlsKey top = FlsKey::at(0, 150, 80);
    FlsKey bottom = FlsKey::at(20, 150, 200);
    bottom.frame = 1;          // the blue ball from frame 10 on
    bottom.scaleX = 2;
    bottom.scaleY = 2;
    FlsKey back = FlsKey::at(29, 150, 140);
    back.frame = 1;
    back.scaleX = 2;
    back.scaleY = 2;
    ball.animations.push_back(FlsAnimation::simple("INTRO", 30, {top, bottom, back}));
    return {bar, ball};
}

bool near(std::uint32_t got, std::uint32_t want) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (a - b > 24 || b - a > 24) return false;
    }
    return true;
}

// The colour at the centre of a layer's current quad.
bool layerShows(const std::vector<std::uint32_t>& pixels, SpriteLayer& layer, std::uint32_t colour) {
    Vec3 c[4];
    layer.buildQuad(nullptr, c);
    const int x = static_cast<int>((std::int64_t{c[0].x.raw} + c[2].x.raw) / 2 >> 16);
    const int y = static_cast<int>((std::int64_t{c[0].y.raw} + c[2].y.raw) / 2 >> 16);
    if (x < 0 || x >= Display::kWidth || y < 0 || y >= Display::kHeight) return false;
    const std::uint32_t got = pixels[static_cast<std::size_t>(y * Display::kWidth + x)];
    if (!near(got, colour)) {
        std::fprintf(stderr, "layer %s at (%d, %d) shows %06X, not %06X\n", layer.name(), x, y,
                     static_cast<unsigned>(got & 0xFFFFFF), static_cast<unsigned>(colour & 0xFFFFFF));
        return false;
    }
    return true;
}

constexpr const char* kUsage =
    "usage: rallux-spritescene [FOLDER]\n"
    "  draws four frames of a 2D sprite scene headless and writes them to FOLDER as\n"
    "  scene_00.png, scene_10.png, scene_20.png and scene_29.png (default: the current folder)\n";

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // An option it does not know is a mistake, never the name of a folder to write into.
        if (arg[0] == '-' || !out.empty()) {
            std::fprintf(stderr, "rallux-spritescene: unexpected '%s' (see --help)\n", arg.c_str());
            return 2;
        }
        out = arg;
    }
    if (out.empty()) out = ".";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out, ec)) {
        std::fprintf(stderr, "rallux-spritescene: cannot make the folder '%s'\n", out.c_str());
        return 2;
    }
    TempFolder data;
    if (data.path().empty() || !writeImages(data)) return 2;
    const SpriteListWriter list = SpriteListWriter()
                                      .sprite("ball", "balls.png", 0, 0, 16, 16)
                                      .sprite("ball1", "balls.png", 16, 0, 32, 16)
                                      .sprite("bar", "bar.png", 0, 0, 64, 16);
    if (!data.write("demo.fls", SpriteSceneWriter::write(9, sceneLayers())) || !data.write("demo.txt", list.text()))
        return 2;
    FileSystem::setDataFolder(data.path());

    DisplayOptions options;
    options.headless = true;
    if (!Display::open(options)) return 2;
    Device3D* device = Device3D::current();
    int result = 0;
    {
        ResourceManager resources;
        SpriteScene scene;
        resources.init();
        scene.init(&resources);
        scene.load("demo.fls", false);
        if (!scene.isLoaded()) result = 1;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Display::kWidth * Display::kHeight));
        for (int frame = 0; frame < 30 && result == 0; ++frame) {
            if (frame == 0 || frame == 10 || frame == 20 || frame == 29) {
                device->clear(kBackground, kFixedOne, kClearColour | kClearDepth);
                scene.drawAll();
                char name[32];
                std::snprintf(name, sizeof name, "/scene_%02d.png", frame);
                if (!Display::saveScreenshot((out + name).c_str()) || !Display::readPixels(pixels.data())) result = 2;
                SpriteLayer* ball = scene.findLayer("ball");
                const std::uint32_t ballColour = ball->state.frame == 0 ? 0xFFFF2020u : 0xFF2020FFu;
                if (!layerShows(pixels, *scene.findLayer("bar"), 0xFF20E020u) || !layerShows(pixels, *ball, ballColour))
                    result = 1;
                if (!near(pixels[0], kBackground)) result = 1;
            }
            scene.updateAll();
        }
        scene.unload();
        resources.shutdown();
    }
    Display::close();
    FileSystem::setDataFolder("");
    if (result == 0) std::printf("wrote scene_00, 10, 20 and 29 to %s\n", out.c_str());
    return result;
}

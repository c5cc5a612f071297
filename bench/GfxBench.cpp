// The graphics platform drawing headless: one test scene (triangles of every primitive, a
// textured quad, a sprite and a text line), written once as a PNG screenshot
// (--scene=FILE.png, default gfx_scene.png in the benchmark's build folder), then timed per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "platform/Display.h"
#include "platform/FileSystem.h"
#include "platform/Font.h"
#include "platform/Graphics2D.h"
#include "platform/Sprite2D.h"
#include "platform/Surface.h"
#include "platform/TextPrinter.h"
#include "platform/VertexBuffer.h"
#include "testing/FixedLiterals.h"

namespace {

// Draws one fixed mix of 3D and 2D primitives on a headless display, first for a picture and then
// again and again for the clock. main opens the display before anything else, because the scene
// takes its texture and sprite from the current device and graphics. The scene is then made, drawn
// once for the PNG and handed to the benchmarks through s_scene. It lives in an inner block of
// main, so that its destructor runs while the display is still open.
struct Scene {
    VertexBuffer triangles, quad;
    DeviceTexture* checker = nullptr;
    Sprite2D* sprite = nullptr;
    VectorFont* font = nullptr;
    TextPrinter printer;

    // A false return leaves what was already made in the members, and the destructor frees it. A
    // missing font does not count as a failure.
    bool make() {
        Device3D* d = Device3D::current();
        // The nine vertices share one buffer: draw takes 0 to 5 as a list of two triangles and 6
        // to 8 as a strip of one.
        if (!triangles.allocate(9, kVertexPositions | kVertexColours) || !quad.allocate(4, kVertexPositions | kVertexTexture0))
            return false;
        const double tri[9][3] = {{-0.9, 0.2, 0.5}, {-0.6, 0.9, 0.5}, {-0.3, 0.2, 0.5},   // list
                                  {-0.2, 0.2, 0.3}, {0.1, 0.9, 0.3}, {0.4, 0.2, 0.3},
                                  {0.5, 0.2, 0.5}, {0.7, 0.9, 0.5}, {0.9, 0.2, 0.5}};
        const std::uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        for (int i = 0; i < 9; ++i) {
            triangles.positions[i] = {fx(tri[i][0]), fx(tri[i][1]), fx(tri[i][2])};
            // The colours repeat per triangle, so vertices 1, 4 and 7, the three tips, all take
            // colours[1].
            triangles.colours[i] = colours[i % 3];
        }
        const double xs[4] = {-0.9, -0.3, -0.3, -0.9}, ys[4] = {0.0, 0.0, -0.8, -0.8};
        // The corners run round the outline, as the fan needs: it makes triangles 0, 1, 2 and 0,
        // 2, 3. The texture coordinates follow as (0,0), (1,0), (1,1), (0,1).
        for (int i = 0; i < 4; ++i) {
            quad.positions[i] = {fx(xs[i]), fx(ys[i]), fx(0.5)};
            quad.texCoords[0][i] = {fx(i == 1 || i == 2 ? 1 : 0), fx(i >= 2 ? 1 : 0)};
        }
        Surface* s = Surface::create(8, 8, kPixelFormatRgb565);
        if (s == nullptr) return false;
        // A texel is white when x and y differ in parity: (0,0) is dark, (1,0) white, (1,1) dark
        // again.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) s->setPixel(x, y, ((x ^ y) & 1) != 0 ? 0xFFFFFFFFu : 0xFF202080u);
        checker = d->textureFromSurface(s, 1);
        delete s;
        Surface* spritePicture = Surface::create(24, 24, kPixelFormatArgb8888);
        if (spritePicture == nullptr) return false;
        // A disc of radius 12 about (12,12), its edge excluded: (12,1) gives 121 and is filled,
        // (12,0) gives 144 and stays fully transparent.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                spritePicture->setPixel(x, y, (x - 12) * (x - 12) + (y - 12) * (y - 12) < 144 ? 0xFFFFC000u : 0u);
        sprite = Graphics2D::current()->createSprite(spritePicture, 0x5008);
        // The picture is deleted here only when no sprite came of it; after a success the scene
        // keeps no pointer to it.
        if (sprite == nullptr) {
            delete spritePicture;
            return false;
        }
        font = VectorFont::create("Unifont 24", "unifont.otf", Fixed::fromInt(16), Fixed::fromInt(16), Fixed{}, Fixed{},
                                  Fixed{}, Fixed{}, Fixed{}, Fixed{}, 1, 0xFFFFFFFF, 255);
        printer.setFont(font);   // without the font the text is left out
        return true;
    }

    void draw() {
        Device3D* d = Device3D::current();
        d->clear(0xFF404040, kFixedOne, kClearColour | kClearDepth | kClearStencil);
        d->beginScene();
        d->setTexture(nullptr);
        d->setVertexBuffer(&triangles);
        // Without an index buffer the vertices are taken in stored order, for the quad below as
        // well.
        d->setIndexBuffer(nullptr);
        d->draw(kPrimitiveTriangleList, 0, 6);
        d->draw(kPrimitiveTriangleStrip, 6, 3);
        d->setVertexBuffer(&quad);
        d->setTexture(checker);
        d->draw(kPrimitiveTriangleFan, 0, 4);
        d->setTexture(nullptr);
        Graphics2D* g = Graphics2D::current();
        g->begin();
        // The hotspot is the disc's centre, so the centre lands on (240,180).
        sprite->setHotspot(12, 12);
        sprite->drawAt(Fixed::fromInt(240), Fixed::fromInt(180));
        g->end();
        printer.drawAt(0, 130, 200, "Rallux 3D + 2D", nullptr);
        d->endScene();
        d->requestSwap(nullptr);
    }

    ~Scene() {
        delete font;
        delete sprite;
        DeviceTexture::destroy(checker);
    }
};

// Benchmark functions receive only their state, so the scene reaches them through this pointer. It
// is valid only inside main's inner block.
Scene* s_scene = nullptr;

void BM_DrawScene(benchmark::State& state) {
    for (auto _ : state) s_scene->draw();
}
BENCHMARK(BM_DrawScene);

void BM_ReadFramebuffer(benchmark::State& state) {
    // Static because 320 * 240 pixels of 4 bytes are 307200 bytes, a lot for a stack.
    static std::uint32_t pixels[320 * 240];
    for (auto _ : state) benchmark::DoNotOptimize(Display::readPixels(pixels));
}
BENCHMARK(BM_ReadFramebuffer);

}  // namespace

int main(int argc, char** argv) {
    // The picture is output of the build: by default it goes beside the benchmark, never into
    // the folder it happens to be run from.
    std::string png = std::string(RALLUX_BENCH_OUTPUT_DIR) + "/gfx_scene.png";
    // The search does not stop at a match, so the last --scene given wins; 8 is the length of the
    // prefix.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--scene=", 8) == 0) png = argv[i] + 8;
    DisplayOptions options;
    options.headless = true;
    if (!Display::open(options)) {
        std::fprintf(stderr, "bench_GfxBench: no headless GL ES 1.1 display\n");
        return 1;
    }
    FileSystem::setDataFolder("/usr/share/fonts/opentype/unifont");
    int status = 0;
    {
        Scene scene;
        s_scene = &scene;
        if (!scene.make()) {
            std::fprintf(stderr, "bench_GfxBench: the scene could not be made\n");
            status = 1;
        } else {
            scene.draw();
            // A picture that cannot be written only changes the exit status; the timings still
            // run.
            if (!Display::saveScreenshot(png.c_str())) {
                std::fprintf(stderr, "bench_GfxBench: cannot write %s\n", png.c_str());
                status = 1;
            }
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    }
    Display::close();
    return status;
}

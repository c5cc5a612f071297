/*
 * Builds a small textured scene and its animation in memory, writes them to disk as files, then
 * loads them back through the framework and draws them on a headless display. The helpers in the
 * unnamed namespace only produce data or bytes; runSceneDemo does the writing, loading and
 * drawing. The files must exist and the data folder must be set before anything is loaded by its
 * bare name, and the display is opened before the scene is loaded.
 */
#include "tools/scenedemo/SceneDemo.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "framework/core/RenderStateCache.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/TransformNode.h"
#include "platform/Device3D.h"
#include "platform/Display.h"
#include "platform/FileSystem.h"
#include "testing/ImageWriter.h"
#include "testing/NxaWriter.h"
#include "testing/NxfWriter.h"

namespace {

// Binary mode keeps newline bytes inside the images and models from being translated on Windows. A
// failed open leaves the stream in a failed state, so that returns false too.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// Integer division turns a pixel into a cell index: with 4 cells, x = 7 gives 0 and x = 8 gives 1,
// so squares are 8 pixels wide. An even sum takes b, so the corner at (0, 0) is b.
bool writeChecker(const std::string& path, std::uint32_t a, std::uint32_t b, int cells) {
    constexpr int kSize = 32;
    std::vector<std::uint32_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = ((x * cells / kSize + y * cells / kSize) % 2) ? a : b;
    const std::vector<std::uint8_t> tga = ImageWriter::tga(kSize, kSize, pixels.data(), false);
    return writeFile(path, std::string(tga.begin(), tga.end()));
}

NxfData demoScene() {
    NxfData data;
    data.materials.push_back({"Crate", 0, {}, {"crate.tga"}});
    data.materials.push_back({"Floor", 0, {}, {"floor.tga"}});
    NxfNodeData root;
    root.name = "root";
    // These are indices into data.nodes, so the push order below matters: floor 1, box 2, camera
    // 3.
    root.children = {1, 2, 3};
    data.nodes.push_back(root);

    NxfNodeData floor = nxfPlaneMesh("floor", 6.0f, 0.0f);
    floor.material = 1;
    data.nodes.push_back(floor);

    const float lo[3] = {-1.0f, 0.0f, -1.0f}, hi[3] = {1.0f, 2.0f, 1.0f};
    NxfNodeData box = nxfBoxMesh("box", lo, hi);
    box.material = 0;
    data.nodes.push_back(box);

    // The camera looks along its local -Y with +Z up; tilted 30 degrees about x it looks down
    // at the floor from above and behind (-z).
    NxfNodeData camera;
    camera.name = "camera";
    camera.typeId = NxfId::kCamera;
    // Half of 30 degrees in radians, as a quaternion needs; x is -0.259 and w 0.966. From height
    // 12 and z = -7 the view line meets the floor near z = -0.07, almost at the origin.
    const float half = 0.5f * 0.5235988f;
    camera.rotation[0] = -std::sin(half);
    camera.rotation[3] = std::cos(half);
    camera.position[1] = 12.0f;
    camera.position[2] = -7.0f;
    camera.nearZ = 1.0f;
    camera.farZ = 100.0f;
    camera.fieldOfView = 0.9f;
    data.nodes.push_back(camera);
    return data;
}

NxaData demoAnimation() {
    NxaData data;
    data.frameCount = 40;
    data.flags = 20;   // keys every 20 frames
    NxaChannelData box;
    box.name = "box";
    // Three x, y, z keys for frames 0, 20 and 40: x goes from -3 to 3 and back.
    box.position.values = {-3.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, -3.0f, 0.0f, 0.0f};
    data.channels.push_back(box);
    return data;
}

}  // namespace

bool runSceneDemo(const std::string& folder, std::int32_t frameCount, const std::vector<std::int32_t>& shotFrames,
                  SceneDemoReport& report) {
    report = {};
    // A folder that is not there yet is made, as any program that writes its output makes it.
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed write just below.
    std::filesystem::create_directories(folder, ec);
    if (!writeFile(folder + "/demo.nxf", nxfBytes(demoScene())) ||
        !writeFile(folder + "/demo.nxa", nxaBytes(demoAnimation())) ||
        !writeChecker(folder + "/crate.tga", 0xFFC06020u, 0xFFF0D080u, 4) ||
        !writeChecker(folder + "/floor.tga", 0xFF206020u, 0xFF40A040u, 8))
        return false;
    FileSystem::setDataFolder(folder);
    DisplayOptions options;
    options.headless = true;
    if (!Display::open(options)) return false;

    bool ok = true;
    {
        // This inner scope destroys the scene, animation and cache before Display::close runs.
        Scene3D scene;
        Animation3D animation;
        report.sceneLoaded = scene.load("demo.nxf", "", nullptr);
        report.animationBound = animation.load("demo.nxa") && animation.bind(&scene);
        Device3D* device = Device3D::current();
        CameraNode* cameraNode = scene.cameraList().isEmpty()
                                     ? nullptr
                                     : dynamic_cast<CameraNode*>(scene.cameraList().first()->node);
        ok = report.sceneLoaded && report.animationBound && device != nullptr && cameraNode != nullptr;
        RenderStateCache cache;
        for (std::int32_t frame = 0; ok && frame < frameCount; ++frame) {
            animation.apply(&scene, Fixed::fromInt(frame), kFixedOne);
            scene.updateHierarchy(0, nullptr);
            Camera& camera = cameraNode->camera;
            camera.setProjection(camera.fieldOfView, camera.nearZ, camera.farZ, Display::kWidth, Display::kHeight);

            device->beginScene();
            device->setRenderState(RenderState::kCulling, 8);
            device->clear(0xFF203040u, kFixedOne, kClearColour | kClearDepth);
            camera.apply(device);
            cache.reset();
            scene.draw(device, &camera, &cache, nullptr);
            device->endScene();
            ++report.framesDrawn;
            // A frame number outside 0 to frameCount - 1 yields no picture and is not an error.
            for (std::int32_t shot : shotFrames) {
                if (shot != frame) continue;
                const std::string path = folder + "/demo_" + std::to_string(frame) + ".png";
                if (!Display::saveScreenshot(path.c_str())) ok = false;
                report.screenshots.push_back(path);
            }
        }
    }
    Display::close();
    return ok;
}

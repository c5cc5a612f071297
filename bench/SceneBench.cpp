// The 3D scene's costs per load and per frame: reading a character-sized ".nxf" (a chain of 16
// bones, each with a skinned mesh of 256 vertices: 4096 in all), and one frame of what the
// game does with it: apply an animation, walk the hierarchy, skin and submit every mesh.
// Run: build/default/bench/bench_SceneBench.
#include <cstdint>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/core/RenderStateCache.h"
#include "framework/scene3d/Animation3D.h"
#include "framework/scene3d/Scene3D.h"
#include "platform/Device3D.h"
#include "platform/FileSystem.h"
#include "testing/NullDevice3D.h"
#include "testing/NxaWriter.h"
#include "testing/NxfWriter.h"
#include "testing/TempFolder.h"

namespace {

// Builds a skinned chain of bones and a swaying animation in memory, writes both to a temporary
// folder and reads them back through the normal loaders. Each benchmark calls files() before it
// loads, since that call creates the files and points the data folder at them. One benchmark times
// the loading alone; the other loads once, off the clock, and times the frames. The bone names and
// offsets of the scene and the animation have to agree.
constexpr int kBones = 16;
constexpr int kGrid = 16;   // vertices per side of each bone's mesh

// Nodes refer to each other by index, so the order of the push_back calls matters: the root is 0,
// bone b is 1 + 2b and its mesh 2 + 2b. Bone 3 is node 7, with parent 5, mesh 8 and next bone 9.
NxfData characterScene() {
    NxfData data;
    NxfNodeData root;
    root.name = "root";
    root.children = {1};
    data.nodes.push_back(root);
    for (int b = 0; b < kBones; ++b) {
        const auto bone = static_cast<std::uint16_t>(1 + 2 * b);
        NxfNodeData t;
        t.name = "bone" + std::to_string(b);
        t.parent = static_cast<std::uint16_t>(b == 0 ? 0 : bone - 2);
        t.position[1] = b == 0 ? 0.0f : 1.0f;
        t.children = {static_cast<std::uint16_t>(bone + 1)};
        // The last bone has only its mesh as a child: node 33 would not exist, as the nodes end at
        // 32.
        if (b + 1 < kBones) t.children.push_back(static_cast<std::uint16_t>(bone + 2));
        data.nodes.push_back(t);

        NxfNodeData mesh;
        mesh.name = "skin" + std::to_string(b);
        mesh.typeId = NxfId::kSkinnedMesh;
        mesh.parent = bone;
        mesh.position[1] = 0.0f;
        // The unit offsets add up, so bone b stands at height b and its grid reaches from b to b +
        // 1.
        const float y0 = static_cast<float>(b);
        mesh.box[0] = -1.0f, mesh.box[1] = 0.0f, mesh.box[2] = -0.1f;
        mesh.box[3] = 1.0f, mesh.box[4] = 1.0f, mesh.box[5] = 0.1f;
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                // Dividing by kGrid - 1 puts the last column exactly on the edge: i = 0 gives x =
                // -1, i = 15 gives x = 1.
                mesh.positions.insert(mesh.positions.end(),
                                      {-1.0f + 2.0f * i / (kGrid - 1), y0 + 1.0f * j / (kGrid - 1), 0.0f});
                mesh.texCoords.insert(mesh.texCoords.end(), {1.0f * i / (kGrid - 1), 1.0f * j / (kGrid - 1)});
            }
        for (int j = 0; j + 1 < kGrid; ++j)
            for (int i = 0; i + 1 < kGrid; ++i) {
                const auto v = static_cast<std::uint16_t>(j * kGrid + i);
                // Two triangles per cell sharing a diagonal: for v = 0 they are 0, 16, 1 and 1,
                // 16, 17.
                for (std::uint16_t k : {v, static_cast<std::uint16_t>(v + kGrid), static_cast<std::uint16_t>(v + 1),
                                        static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + kGrid),
                                        static_cast<std::uint16_t>(v + kGrid + 1)})
                    mesh.indices.push_back(k);
            }
        // The lower two rows bend with the bone above.
        for (int v = 0; v < 2 * kGrid; ++v) {
            // The two lists run in step, 32 entries each: vertices 0 to 15 weigh 0.25, 16 to 31
            // weigh 0.75. The other 224 vertices get no entry.
            mesh.skinIndices.push_back(static_cast<std::uint16_t>(v));
            mesh.skinWeights.push_back(v < kGrid ? 0.25f : 0.75f);
        }
        data.nodes.push_back(mesh);
    }
    return data;
}

NxaData swayAnimation() {
    NxaData data;
    data.frameCount = 40;
    data.flags = 10;
    for (int b = 0; b < kBones; ++b) {
        NxaChannelData c;
        c.name = "bone" + std::to_string(b);
        // Five quaternions, x, y, z, w: rest, a turn about z, rest, the opposite turn, rest.
        // 0.0998 and 0.995 are the sine and cosine of 0.1, half the angle, so each turn is 0.2
        // radians. The ends match, so the sway closes.
        c.rotation.values = {0, 0, 0, 1, 0, 0, 0.0998f, 0.995f, 0, 0, 0, 1, 0, 0, -0.0998f, 0.995f, 0, 0, 0, 1};
        // A single key that repeats the bone's own offset in the scene, so the chain keeps its
        // length while it sways.
        c.position.values = {0, b == 0 ? 0.0f : 1.0f, 0};
        data.channels.push_back(c);
    }
    return data;
}

struct SceneFiles {
    TempFolder folder;
    SceneFiles() {
        folder.write("scene.nxf", nxfBytes(characterScene()));
        folder.write("sway.nxa", nxaBytes(swayAnimation()));
        FileSystem::setDataFolder(folder.path());
    }
};

SceneFiles& files() {
    static SceneFiles f;
    // Set on every call, not just the first, because the data folder is a setting shared by the
    // whole program.
    FileSystem::setDataFolder(f.folder.path());
    return f;
}

void BM_LoadScene(benchmark::State& state) {
    files();
    Scene3D scene;
    for (auto _ : state) {
        // The same scene is loaded over and over, so from the second pass on the time includes
        // replacing its old content.
        if (!scene.load("scene.nxf", "", nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(scene.nodeCount());
    }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMicrosecond);

void BM_AnimateSkinAndDraw(benchmark::State& state) {
    files();
    Scene3D scene;
    Animation3D animation;
    if (!scene.load("scene.nxf", "", nullptr) || !animation.load("sway.nxa") || !animation.bind(&scene)) {
        state.SkipWithError("load failed");
        return;
    }
    NullDevice3D device;
    RenderStateCache cache;
    std::int32_t frame = 0;
    for (auto _ : state) {
        animation.apply(&scene, Fixed::fromRaw(frame * 0x8000), kFixedOne);
        // This has to come between the other two calls: it carries the pose just applied down the
        // chain, and the skinning in draw depends on the result.
        scene.updateHierarchy(0, nullptr);
        scene.draw(&device, nullptr, &cache, nullptr);
        ++frame;
    }
    // Reads back a matrix from the device after the loop, so that the submitted work has a visible
    // use.
    benchmark::DoNotOptimize(device.matrix(kMatrixWorld));
}
BENCHMARK(BM_AnimateSkinAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Gives scene tests their fixtures: bytes are written into a data folder, then opened as a stream
 * or loaded as a scene, so tests go through the file readers instead of filling nodes by hand.
 * SceneTest adds the step from NxfData to file to Scene3D on top of SceneDataTest.
 * FakeMaterialTable passes record reading to a table it owns but takes textures and frames from
 * the global fakeMaterials. That state outlives a single test, and of its fields only frames is
 * set afresh here, when a table is created.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/math/Fixed.h"
#include "platform/FileStream.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"

// Lets unique_ptr release a stream through FileStream::close instead of delete. unique_ptr does
// not call its deleter for a null pointer, so an empty StreamPtr closes nothing.
struct StreamCloser {
    void operator()(FileStream* stream) const { FileStream::close(stream); }
};
using StreamPtr = std::unique_ptr<FileStream, StreamCloser>;

// A fresh data folder for each test: files written with writeData are what the readers find.
class SceneDataTest : public EngineTest {
protected:
    bool writeData(const std::string& name, const std::string& bytes) { return m_data.write(name, bytes); }

    // The bytes as a stream open for reading.
    StreamPtr streamOf(const std::string& bytes) {
        // The counter gives each stream in a test its own file, so writing a second one cannot
        // change the bytes under one that is still open.
        const std::string name = "stream" + std::to_string(m_streams++) + ".bin";
        EXPECT_TRUE(writeData(name, bytes));
        return StreamPtr(FileStream::open(name.c_str(), "rb", 0));
    }

    int m_streams = 0;
};

#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/TransformNode.h"
#include "testing/NxfWriter.h"

// A plain transform node with a parent, children and a position.
inline NxfNodeData transformNode(const std::string& name, std::uint16_t parent, std::vector<std::uint16_t> children,
                                 float x = 0.0f, float y = 0.0f, float z = 0.0f) {
    // Fields not set here keep their NxfNodeData defaults. Tests for other node classes start from
    // this record and then change typeId and the fields that class needs.
    NxfNodeData n;
    n.name = name;
    n.typeId = NxfId::kTransform;
    n.parent = parent;
    n.children = std::move(children);
    n.position[0] = x;
    n.position[1] = y;
    n.position[2] = z;
    return n;
}

// Scenes written as files and loaded.
class SceneTest : public SceneDataTest {
protected:
    bool loadScene(Scene3D& scene, const NxfData& data, const char* name = "scene.nxf") {
        // EXPECT is used because ASSERT macros only work in functions returning void. A failed
        // write is reported, and the load is still tried.
        EXPECT_TRUE(writeData(name, nxfBytes(data)));
        return scene.load(name, "", nullptr);
    }
    // Takes raw bytes, for files that are cut short or damaged in ways an NxfData cannot describe.
    bool loadBytes(Scene3D& scene, const std::string& bytes, const char* name = "scene.nxf") {
        EXPECT_TRUE(writeData(name, bytes));
        return scene.load(name, "", nullptr);
    }
};

// Gives null when the slot holds no node and also when the node there is not a TransformNode.
inline TransformNode* transformAt(const Scene3D& scene, std::uint16_t i) {
    return dynamic_cast<TransformNode*>(scene.nodeAt(i));
}

inline Vec3 vec(double x, double y, double z) { return {fx(x), fx(y), fx(z)}; }

#include <vector>

#include "framework/scene3d/MaterialTable.h"
#include "platform/EngineHeap.h"

// A material table that reads the records with Materials and answers textures and
// frame counts from what the test puts in fakeMaterials.
struct FakeMaterialState {
    std::vector<DeviceTexture*> textures;   // layer 0 texture per material index
    std::int32_t frameCount = 0;            // of every layer
    std::vector<std::uint8_t> frames;       // 2 per material, as set
};
// As an inline variable this is one object shared by all source files of the test program.
inline FakeMaterialState fakeMaterials;

class FakeMaterialTable final : public MaterialTable {
public:
    FakeMaterialTable() : m_inner(makeMaterialArrayTable()) {}
    ~FakeMaterialTable() override { heapDelete(m_inner); }
    // Gives each material two zeroed frames. This is the only method that checks m_inner for null,
    // so read, count and material need a create that succeeded before them.
    bool create(std::uint16_t count, ResourceManager* nameIndex, ResourceManager* cache) override {
        fakeMaterials.frames.assign(2u * count, 0);
        return m_inner != nullptr && m_inner->create(count, nameIndex, cache);
    }
    bool read(FileStream& stream, const char* dir, std::uint16_t index) override {
        return m_inner->read(stream, dir, index);
    }
    std::uint16_t count() const override { return m_inner->count(); }
    DeviceTexture* texture(std::uint16_t index, std::uint8_t layer) const override {
        return layer == 0 && index < fakeMaterials.textures.size() ? fakeMaterials.textures[index] : nullptr;
    }
    std::int32_t frameCount(std::uint16_t index, std::uint8_t layer) const override {
        return index < count() && layer < 2 ? fakeMaterials.frameCount : 0;
    }
    void setFrame(std::uint16_t index, std::uint8_t layer, std::uint8_t frame) override {
        // Two slots per material: index 3, layer 1 lands in slot 2 * 3 + 1 = 7. Writes outside the
        // table are dropped, and frame() answers 0 for the same range.
        if (index < count() && layer < 2) fakeMaterials.frames[2u * index + layer] = frame;
    }
    std::uint8_t frame(std::uint16_t index, std::uint8_t layer) const override {
        return index < count() && layer < 2 ? fakeMaterials.frames[2u * index + layer] : 0;
    }

    Material* material(std::uint16_t index) override { return m_inner->material(index); }

    static MaterialTable* make() { return heapNew<FakeMaterialTable>(); }

private:
    // Owned: obtained in the constructor and handed back with heapDelete in the destructor.
    MaterialTable* m_inner;
};

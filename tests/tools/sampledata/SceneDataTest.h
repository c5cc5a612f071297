#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/ResourceManager.h"
#include "framework/sprite2d/SpriteScene.h"
#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "platform/FileStream.h"
#include "testing/RecordingDevice3D.h"
#include "tests/tools/sampledata/ModelDataTest.h"

// The build's sample data mounted, with a recording device and a resource manager, so that the
// 2D scenes load as the game loads them: their layers, animations and sprites can be looked at
// without drawing them.
class SceneDataTest : public SampleDataTest {
protected:
    void SetUp() override {
        SampleDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Device3D::setCurrent(&m_device);
        ASSERT_TRUE(m_resources.init());
    }
    // A fixture with scenes of its own unloads them before calling this.
    void TearDown() override { m_resources.shutdown(); }

    // The scene file loaded into a fresh object on the shared resource manager (not loaded
    // when the file is missing or bad).
    std::unique_ptr<SpriteScene> load(const std::string& file, bool batch = false) {
        auto scene = std::make_unique<SpriteScene>();
        scene->init(&m_resources);
        scene->load(file.c_str(), batch);
        return scene;
    }

    RecordingDevice3D m_device;
    ResourceManager m_resources;
};

// Every byte of a file of the mounted data; empty when there is no such file.
inline std::string dataFileBytes(const std::string& file) {
    FileStream* stream = FileStream::open(file.c_str(), "rb", kSourceAny);
    if (stream == nullptr) return {};
    std::string bytes;
    for (int c = stream->getChar(); c >= 0; c = stream->getChar()) bytes += static_cast<char>(c);
    FileStream::close(stream);
    return bytes;
}

// The text's words, split at blanks.
inline std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The picture's width and height are both powers of two, as the game's textures must be.
inline bool powerOfTwoSides(const DeviceTexture* picture) {
    std::int32_t w = 0, h = 0;
    DeviceTexture::info(picture, w, h);
    return w > 0 && (w & (w - 1)) == 0 && h > 0 && (h & (h - 1)) == 0;
}

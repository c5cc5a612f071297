#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/ResourceManager.h"
#include "framework/sprite2d/Draw2D.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteList.h"
#include "framework/sprite2d/SpriteScene.h"
#include "testing/EngineTest.h"
#include "testing/ImageWriter.h"
#include "testing/FixedLiterals.h"
#include "testing/RecordingDevice3D.h"
#include "testing/SpriteSceneWriter.h"

// A fresh data folder, a recording device and an initialised resource manager per test, with a
// scene initialised on it. Scenes and lists are written with the writers of testing/.
class SpriteFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Device3D::setCurrent(&m_device);
        ASSERT_TRUE(m_resources.init());
        m_scene.init(&m_resources);
    }
    void TearDown() override {
        m_scene.unload();
        m_resources.shutdown();
    }

    void write(const std::string& name, const std::string& bytes) { ASSERT_TRUE(m_folder.write(name, bytes)) << name; }
    // A width x height TGA of one colour.
    void writeImage(const std::string& name, int width, int height, std::uint32_t argb = 0xFFFFFFFFu) {
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), argb);
        const std::vector<std::uint8_t> bytes = ImageWriter::tga(width, height, pixels.data(), true);
        write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Writes "<stem>.fls" and "<stem>.txt" and loads the scene.
    void loadScene(const std::string& stem, const std::vector<FlsLayer>& layers, const SpriteListWriter& list,
                   bool batch = false, std::int32_t version = 9) {
        write(stem + ".fls", SpriteSceneWriter::write(version, layers));
        write(stem + ".txt", list.text());
        m_scene.load((stem + ".fls").c_str(), batch);
    }

    // One layer named name over sprite, with the given animations.
    static FlsLayer layerOf(const std::string& name, const std::string& sprite, std::vector<FlsAnimation> animations) {
        FlsLayer layer;
        layer.name = name;
        layer.spriteName = sprite;
        layer.animations = std::move(animations);
        return layer;
    }

    ScopedDataFolder& m_folder = m_data;
    RecordingDevice3D m_device;
    ResourceManager m_resources;
    SpriteScene m_scene;
};

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/RenderPresets.h"
#include "platform/ImageLoader.h"
#include "platform/Surface.h"
#include "testing/EngineTest.h"
#include "testing/ImageWriter.h"
#include "testing/RecordingDevice3D.h"

inline constexpr std::uint32_t kBlue = 0xFF0000FFu;   // the game's colour key, 255

enum class PictureKind { Tga, Pcx, Png };

// A fresh data folder and a recording device for each test, with the colour key the game sets
// (on, 255). Pictures are 2 x 1: a marker colour, then opaque blue, so a texture's first texel
// tells which file was read and its second whether the colour key was applied.
class TextureFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Device3D::setCurrent(&m_device);
        setColorKeyEnabled(1);
        setColorKey(255);
    }

    void writePicture(const std::string& name, PictureKind kind, std::uint32_t marker) {
        const std::uint32_t pixels[2] = {marker, kBlue};
        if (kind == PictureKind::Png) {
            Surface* s = Surface::create(2, 1, kPixelFormatArgb8888);
            ASSERT_NE(s, nullptr);
            s->setPixel(0, 0, pixels[0]);
            s->setPixel(1, 0, pixels[1]);
            const bool saved = m_folder.write(name, "") && ImageLoader::savePng(s, m_folder.file(name).c_str());
            delete s;
            ASSERT_TRUE(saved) << name;
            return;
        }
        const std::vector<std::uint8_t> bytes =
            kind == PictureKind::Tga ? ImageWriter::tga(2, 1, pixels, false) : ImageWriter::pcx(2, 1, pixels);
        ASSERT_TRUE(writeData(name, std::string(bytes.begin(), bytes.end()))) << name;
    }
    bool writeData(const std::string& name, const std::string& bytes) { return m_folder.write(name, bytes); }

    ScopedDataFolder& m_folder = m_data;
    RecordingDevice3D m_device;
};

#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/NamedResource.h"
#include "framework/core/ResourceManager.h"
#include "framework/particles/ParticleArt.h"
#include "framework/particles/ParticleDef.h"
#include "platform/EngineHeap.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"
#include "testing/NxpWriter.h"

// A picture that draws with whatever the test gives it.
class FakePicture : public NamedResource {
public:
    DeviceTexture* texture = nullptr;
    Sprite2D* sprite = nullptr;
};

// Makes FakePictures named after their file; what they draw with is set per name.
class FakeArt : public ParticleArt {
public:
    NamedResource* create(const char* fileName, bool image2D) const override {
        made.push_back(fileName);
        madeAs2D.push_back(image2D);
        if (refuse) return nullptr;
        auto* picture = heapNew<FakePicture>();
        if (picture == nullptr) return nullptr;
        picture->setName(fileName);
        for (const auto& [name, texture] : textures)
            if (name == fileName) picture->texture = texture;
        for (const auto& [name, sprite] : sprites)
            if (name == fileName) picture->sprite = sprite;
        return picture;
    }
    DeviceTexture* deviceTexture(NamedResource* picture) const override {
        auto* fake = dynamic_cast<FakePicture*>(picture);
        return fake != nullptr ? fake->texture : nullptr;
    }
    Sprite2D* sprite(NamedResource* picture) const override {
        auto* fake = dynamic_cast<FakePicture*>(picture);
        return fake != nullptr ? fake->sprite : nullptr;
    }

    bool refuse = false;
    std::vector<std::pair<std::string, DeviceTexture*>> textures;
    std::vector<std::pair<std::string, Sprite2D*>> sprites;
    mutable std::vector<std::string> made;
    mutable std::vector<bool> madeAs2D;
};

// Definitions written as files and loaded, a resource manager and the fake art.
class ParticleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(resources.init());
    }

    // A loaded definition of these values; the test may change its fields afterwards.
    ParticleDef& define(const NxpData& data, Fixed scale = kFixedOne) {
        const std::string name = "fx" + std::to_string(m_defs.size()) + ".nxp";
        EXPECT_TRUE(m_data.write(name, nxpBytes(data)));
        m_defs.push_back(std::make_unique<ParticleDef>());
        EXPECT_TRUE(m_defs.back()->load(name.c_str(), scale)) << name;
        return *m_defs.back();
    }

    // A definition whose particles stay where they are born.
    static NxpData still() {
        NxpData d;
        d.velocity[1] = 0.0f;
        return d;
    }

    ResourceManager resources;
    FakeArt art;

private:
    std::vector<std::unique_ptr<ParticleDef>> m_defs;
};

inline double dbl(Fixed f) { return f.raw / 65536.0; }

// Within tol of (x, y, z).
inline ::testing::AssertionResult near3(Vec3 got, double x, double y, double z, double tol = 0.02) {
    if (std::abs(dbl(got.x) - x) <= tol && std::abs(dbl(got.y) - y) <= tol && std::abs(dbl(got.z) - z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << dbl(got.x) << ", " << dbl(got.y) << ", " << dbl(got.z)
                                         << ") is not (" << x << ", " << y << ", " << z << ")";
}

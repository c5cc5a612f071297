#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/math/Fixed.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/TransformNode.h"
#include "platform/FileSystem.h"
#include "testing/EngineTest.h"
#include "testing/FixedLiterals.h"

// The build's sample data, mounted as the game mounts it. Under ctest the data are built
// before the tests; run by hand without RALLUX_SAMPLE_DATA the tests are skipped.
class SampleDataTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
        if (folder == nullptr || folder[0] == '\0') GTEST_SKIP() << "RALLUX_SAMPLE_DATA not set";
        ASSERT_TRUE(std::filesystem::exists(std::string(folder) + "/data_320.cfl")) << folder;
        FileSystem::setDataFolder(folder);
        ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
        m_folder = folder;
    }

    std::string m_folder;
};

inline TransformNode* transformNamed(const Scene3D& scene, const char* name) {
    return dynamic_cast<TransformNode*>(scene.node(name));
}

/*
 * Mounts the sample archive on the headless display and carries a scene from loading through ticks
 * to a saved picture. Set-up must have run first: load gives each scene the resource manager
 * readied there, and drawScenes draws on whichever device is current.
 */
#include "tests/tools/sampledata/ScenePictureTest.h"

#include <cstdlib>
#include <filesystem>

#include "platform/Device3D.h"
#include "platform/FileSystem.h"

void ScenePictureTest::SetUp() {
    HeadlessDisplayTest::SetUp();
    const char* folder = std::getenv("RALLUX_SAMPLE_DATA");
    ASSERT_NE(folder, nullptr);
    FileSystem::setDataFolder(folder);
    ASSERT_TRUE(FileSystem::mountArchive("data_320.cfl"));
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(m_resources.init());
    std::filesystem::create_directories(RALLUX_SCREENSHOT_DIR);
}

void ScenePictureTest::TearDown() {
    // The scene is unloaded while the resource manager it was given still stands, and the display
    // it all ran on goes last.
    m_scene.unload();
    m_resources.shutdown();
    HeadlessDisplayTest::TearDown();
}

void ScenePictureTest::load(SpriteScene& scene, const char* file, bool batch) {
    scene.unload();
    scene.init(&m_resources);
    scene.load(file, batch);
    ASSERT_TRUE(scene.isLoaded()) << file;
    scene.restartAll();
}

void ScenePictureTest::tick(SpriteScene& scene, int steps) {
    for (int i = 0; i < steps; ++i) scene.updateAll();
}

void ScenePictureTest::drawScenes(std::uint32_t clear, std::initializer_list<SpriteScene*> scenes, const std::string& file) {
    Device3D* d = Device3D::current();
    d->clear(clear, kFixedOne, kClearColour | kClearDepth);
    d->beginScene();
    for (SpriteScene* s : scenes)
        if (s->isLoaded()) s->drawAll();
    d->endScene();
    capture(std::string(RALLUX_SCREENSHOT_DIR) + "/" + file + ".png");
}

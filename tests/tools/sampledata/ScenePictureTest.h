#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "framework/core/ResourceManager.h"
#include "framework/sprite2d/SpriteScene.h"
#include "testing/HeadlessDisplayTest.h"
#include "testing/ScreenPicture.h"

// The build's sample data mounted on the headless display, and a resource manager for the
// scenes a test draws, so that the scenes' pictures come out as the game shows them. Each
// picture drawn is kept as a PNG in the screenshot folder for people to look at; the counts
// of ScreenPicture read it back.
class ScenePictureTest : public HeadlessDisplayTest, protected ScreenPicture {
protected:
    void SetUp() override;
    // A fixture with scenes of its own unloads them before calling this.
    void TearDown() override;

    // Loads the file into the scene (emptied first) on the shared resource manager and
    // starts its animations.
    void load(SpriteScene& scene, const char* file, bool batch = false);
    void load(const char* file) { load(m_scene, file); }
    static void tick(SpriteScene& scene, int steps);
    void tick(int steps) { tick(m_scene, steps); }
    // Clears to the colour, draws those of the scenes that are loaded in their order, saves
    // "<file>.png" and reads the picture back.
    void drawScenes(std::uint32_t clear, std::initializer_list<SpriteScene*> scenes, const std::string& file);

    ResourceManager m_resources;
    SpriteScene m_scene;
};

#pragma once

class ZipWriter;

// The game's 3D scenes besides the figures (Figures.h): the selection camera, the ball and its
// shadow and impact spot, the eight venue scenes, and the serve and receive trainings' blocks,
// block places, aim arrow and cannon, each with its textures and texture lists.
void addModels(ZipWriter& zip);

#pragma once

class ZipWriter;

// The ball's particle effects (the hit spark, the smash burst, the six special shots' trails),
// the venues' fire, and their textures.
void addParticles(ZipWriter& zip);

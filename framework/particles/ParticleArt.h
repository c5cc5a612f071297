#pragma once

class DeviceTexture;
class NamedResource;
class Sprite2D;

// What the pictures named by a particle definition are made of, and what each one draws
// with. An emitter keeps its pictures as shared resources in a ResourceManager; this says how
// a picture the manager does not hold yet is made, and which device texture (3D particles) or
// sprite (2D particles) a held picture gives. The texture module's one binds TextureResource
// and Image2D; tests give fakes.
class ParticleArt {
public:
    virtual ~ParticleArt() = default;

    // A new resource for the picture file, made with heapNew and loaded from the name (which
    // names it); image2D asks for a 2D image, else a 3D texture. A file that does not load may
    // still give a resource, which then draws nothing. Returns null when nothing can be made.
    virtual NamedResource* create(const char* fileName, bool image2D) const = 0;
    // The device texture a 3D particle of this picture draws with, or null: such particles
    // are not drawn (also for a resource of another kind under the picture's name).
    virtual DeviceTexture* deviceTexture(NamedResource* picture) const = 0;
    // The sprite a 2D particle draws with, or null: such particles are not drawn.
    virtual Sprite2D* sprite(NamedResource* picture) const = 0;
};

// The art emitters use when their starter names none: the texture module's pictures.
const ParticleArt* defaultParticleArt();

// A ".fls" scene and its sprite list from one input: the first four bytes (little-endian) give
// the length of the list text that follows, the rest is the scene file. The loaded scene is
// played, ticked, sought and drawn (batched on odd inputs) on a device that draws nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDataFolder.h"
#include "framework/core/ResourceManager.h"
#include "framework/sprite2d/Draw2D.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteScene.h"
#include "platform/Device3D.h"
#include "testing/NullDevice3D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t listBytes = 0;
    if (size >= 4) listBytes = std::size_t{data[0]} | std::size_t{data[1]} << 8 | std::size_t{data[2]} << 16;
    const std::size_t head = size >= 4 ? 4 : size;
    if (listBytes > size - head) listBytes = size - head;
    const FuzzInputFile list("scene.txt", data + head, listBytes);
    const FuzzInputFile scene("scene.fls", data + head + listBytes, size - head - listBytes);

    NullDevice3D device;
    Device3D::setCurrent(&device);
    {
        ResourceManager resources;
        if (resources.init()) {
            SpriteScene s;
            s.init(&resources);
            s.load("scene.fls", (size & 1) != 0);
            for (int i = 0; i < 40; ++i) {
                s.updateAll();
                if (i == 10) s.play("show", false);
                if (i == 20) s.restartAll();
                if (i == 25) s.seekAll(Fixed::fromInt(i));
                if (i == 30) s.shiftKeysY(Fixed::fromInt(-20), nullptr);
                s.drawAll();
            }
            if (s.layerCount() > 0) s.drawUpTo(s.layerAt(0)->name());
            s.drawUpTo(nullptr);
            s.unload();
            if (isInside2D()) __builtin_trap();
        }
    }
    Device3D::setCurrent(nullptr);
    return 0;
}

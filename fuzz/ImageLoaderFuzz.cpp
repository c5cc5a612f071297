// Pictures of every format the game uses (PNG, JPEG, TGA, PCX), from memory and through the
// data folder, in each pixel format. No input may crash, read or write out of bounds, or
// reserve more than the size limit allows.
#include <cstddef>
#include <cstdint>

#include "FuzzDataFolder.h"
#include "platform/ImageLoader.h"
#include "platform/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The last byte picks the pixel format asked for, so every format meets every file.
    const std::int32_t formats[] = {0, kPixelFormatRgb565, kPixelFormatArgb8888};
    const std::int32_t format = size > 0 ? formats[data[size - 1] % 3] : 0;
    Surface* fromMemory = ImageLoader::loadSurfaceFromMemory(data, size, format);
    if (fromMemory != nullptr) {
        // Every pixel the surface claims is there: the sanitizer sees a short block.
        const std::size_t count = static_cast<std::size_t>(fromMemory->width()) * fromMemory->height();
        volatile std::uint32_t last = fromMemory->pixels()[count - 1];
        static_cast<void>(last);
    }
    delete fromMemory;

    const FuzzInputFile input("picture.xft", data, size);
    delete ImageLoader::loadSurface("picture.xft", format);
    return 0;
}

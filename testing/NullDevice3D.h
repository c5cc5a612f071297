#pragma once

#include <cstdint>

#include "platform/Device3D.h"

// A 3D device that accepts everything and draws nothing but counts its draw calls: benchmarks
// measure the game's own work with it, and fuzz targets run the draw paths without a display.
class NullDevice3D final : public Device3D {
public:
    std::int64_t drawCount = 0;

protected:
    void onClear(std::uint32_t, Fixed, std::uint32_t) override {}
    void onDraw(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++drawCount; }
    bool onCreateTexture(const DeviceTexture&, const std::uint32_t*, std::uint32_t& handle) override {
        handle = 1;
        return true;
    }
    void onDestroyTexture(const DeviceTexture&) override {}
};

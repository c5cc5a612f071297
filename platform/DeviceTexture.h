#pragma once

#include <cstdint>

class Device3D;

// A texture made by a 3D device (Device3D::textureFromSurface): RGBA8 at the image's own size.
// Delete it with DeviceTexture::destroy. A texture outliving its device stays valid as a record
// (size, pixels) but draws as untextured.
class DeviceTexture {
public:
    DeviceTexture(const DeviceTexture&) = delete;
    DeviceTexture& operator=(const DeviceTexture&) = delete;

    // Writes the texture's size in texels; 0 x 0 for a null texture.
    static void info(const DeviceTexture* texture, std::int32_t& width, std::int32_t& height);
    // Releases the device's copy and deletes the record. Null is ignored.
    static void destroy(DeviceTexture* texture);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    bool hasMipmaps() const { return m_mipmaps; }
    // The texels as uploaded, 0xAARRGGBB, top row first (width x height words), or null when
    // the device keeps none (the GL device frees them after the upload).
    const std::uint32_t* pixels() const { return m_pixels; }
    // The device that made it, or null once that device is gone.
    Device3D* device() const { return m_device; }
    // The device's own name for it (the GL texture name; 0 for none).
    std::uint32_t handle() const { return m_handle; }

private:
    friend class Device3D;
    DeviceTexture() = default;
    ~DeviceTexture();

    Device3D* m_device = nullptr;
    DeviceTexture* m_next = nullptr;   // the device's list of live textures
    std::uint32_t m_handle = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    bool m_mipmaps = false;
    std::uint32_t* m_pixels = nullptr;
};

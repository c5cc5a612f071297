#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Little-endian field writer of the 3D scene and animation files, for the tests and the
// sample data.
struct SceneBytes {
    std::string bytes;

    void u8(std::uint32_t v) { bytes.push_back(static_cast<char>(v & 0xFFu)); }
    void u16(std::uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    // A string in file form: a length byte counting the terminator, the text and the
    // terminator. The empty text is written as the absent string (length 0).
    void str(const std::string& text) {
        if (text.empty()) {
            u8(0);
            return;
        }
        u8(static_cast<std::uint32_t>(text.size() + 1));
        bytes += text;
        bytes.push_back('\0');
    }
};

#pragma once

#include <cstdint>

// The colours each character is painted in (0xAARRGGBB). The figures' textures are made from
// them, and so is every other picture of a character (the match faces, the select screen's
// art), so that a character looks the same wherever it shows.
struct CostumeColours {
    std::uint32_t shirt;
    std::uint32_t bottom;   // shorts, skirt or trousers
    std::uint32_t accent;   // the colour that sets the costume off: trim, hat band, headband
};

struct CharacterLook {
    std::uint32_t skin;
    std::uint32_t hair;
    CostumeColours costume[2];   // the usual costume and the alternate one
};

// 0 Irish, 1 Cowgirl, 2 Foxy, 3 BunnyGirl, 4 Brazilian, 5 Japanese.
inline constexpr CharacterLook kCharacterLooks[6] = {
    {0xFFF2C8A8u, 0xFFC8401Eu, {{0xFF1E9A3Cu, 0xFFF2F2EEu, 0xFFF08A20u}, {0xFFF08A20u, 0xFF1E6E32u, 0xFFF2F2EEu}}},
    {0xFFEEC09Cu, 0xFFF0C850u, {{0xFF4A6EA8u, 0xFF7A4A24u, 0xFFC8282Eu}, {0xFFC83A34u, 0xFF3A5A9Au, 0xFFF0E6D0u}}},
    {0xFFF5D2B8u, 0xFFE8741Eu, {{0xFFF07A18u, 0xFF222222u, 0xFFF8F4EEu}, {0xFF262626u, 0xFFF07A18u, 0xFFF8F4EEu}}},
    {0xFFFAD8C8u, 0xFFF6F6F4u, {{0xFFF070A8u, 0xFFFFFFFFu, 0xFFF4A0C0u}, {0xFF9A6AD0u, 0xFFFFFFFFu, 0xFFF070A8u}}},
    {0xFF8A5A3Au, 0xFF1A1410u, {{0xFFF8D020u, 0xFF18A040u, 0xFF1838A0u}, {0xFF1838A0u, 0xFFF4F4F4u, 0xFFF8D020u}}},
    {0xFFF4D6B6u, 0xFF101018u, {{0xFFF8F8F8u, 0xFF1C2456u, 0xFFD0202Eu}, {0xFF1C2456u, 0xFF181818u, 0xFFF8F8F8u}}},
};

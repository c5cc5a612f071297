#pragma once

#include <string>

class ZipWriter;

// Where the fonts of the sample data come from: Debian's Unifont (package fonts-unifont).
inline constexpr const char* kUnifontPath = "/usr/share/fonts/opentype/unifont/unifont.otf";

// The font file the game's fonts ("unifont.xuf", "font_big.xbf") are copied from: by default
// Unifont itself, but the build gives a cut of it holding only the letters the game's texts use,
// since the whole of Unifont (5 MB) would not fit the game's heap twice over.
void setGameFontFile(const std::string& path);

// The message overlay's font, texts and box ("unifont.xuf", the three text files,
// "message.fls" with its list and picture), for "data_320.cfl". Returns false with error set
// when the font cannot be read.
bool addMessageData(ZipWriter& data, std::string& error);

// The four device pages' pictures, texts and font, for "orloscreens.cfl". Returns false with
// error set when the font cannot be read.
bool addDevicePages(ZipWriter& screens, std::string& error);

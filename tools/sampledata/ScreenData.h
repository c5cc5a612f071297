#pragma once

#include <string>

class ZipWriter;

// Where the fonts of the sample data come from: Debian's Unifont (package fonts-unifont).
inline constexpr const char* kUnifontPath = "/usr/share/fonts/opentype/unifont/unifont.otf";

// The message overlay's font, texts and box ("unifont.xuf", the three text files,
// "message.fls" with its list and picture), for "data_320.cfl". Returns false with error set
// when the font cannot be read.
bool addMessageData(ZipWriter& data, std::string& error);

// The four device pages' pictures, texts and font, for "orloscreens.cfl". Returns false with
// error set when the font cannot be read.
bool addDevicePages(ZipWriter& screens, std::string& error);

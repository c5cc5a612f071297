#pragma once

#include <cstddef>

// Work buffers of the image loaders: a name with its directories and its extension, at most
// kImageNameBytes - 1 characters. Longer names are refused rather than cut, since a cut name
// would load another file or none.
inline constexpr std::size_t kImageNameBytes = 128;

// Writes name into out (outSize bytes) with its extension replaced by extension (".xft"):
// everything from the last '.' of the file name on is replaced. A '.' that is the name's first
// character, or one in a directory part, starts no extension; a name without one gets the
// extension appended. Returns false, with out holding "", when out is null or too small or
// name is null.
bool replaceExtension(char* out, std::size_t outSize, const char* name, const char* extension);

// The file a 2D picture is read from: name lower-cased, with ".pcx" when that file opens,
// else ".png" when that opens, else ".tga" (untested). Returns false, with out holding "", for
// the cases of replaceExtension.
bool findImageFile(char* out, std::size_t outSize, const char* name);

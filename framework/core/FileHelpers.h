#pragma once

#include <cstddef>

// Whether name opens for reading from the data folder or the archives (source 0). False for a
// null or empty name, without touching the file system.
bool fileExists(const char* name);

// Writes into out (outSize bytes) the part of path after its last '/', or the whole path when
// it has none; only '/' separates folders here, a '\' is part of the name. A name longer than
// outSize - 1 bytes is cut there; out is always terminated when outSize > 0. A null path
// gives "". Returns true.
bool stripDirectory(char* out, std::size_t outSize, const char* path);

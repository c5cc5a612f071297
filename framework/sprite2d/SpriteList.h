#pragma once

class ResourceManager;

// A sprite list: a text file (read by TokenReader) whose lines each cut one sprite out of an
// image, in six tokens: sprite name, image file name, left, top, right, bottom (pixels of the
// image). Lines with fewer tokens are skipped; tokens are cut at 63 characters.
//
// Loading registers one TextureResource per image (named by the image token as written; the
// file is the token lower-cased with ".pcx", ".png" or ".tga", whichever exists first) and one
// Sprite per sprite name in the resource manager. A texture or sprite already in the
// manager is used as found, without raising its count, and unloading releases each line's
// image and sprite once. So scenes that share a resource manager share the lifetime of what
// their lists name: unloading one list releases a texture another scene's list found there.
namespace SpriteList {

// Returns false when the list file does not open, when resources is null or uninitialised,
// or when the heap refused a resource; in that last case whatever this load registered is
// released again (as unload does). A texture whose image does not load is still registered
// and its sprites are made (they draw untextured).
bool load(const char* listName, ResourceManager* resources);

// Releases, line by line, the image token and then the sprite name of every six-token line.
// Nothing when the list does not open.
void unload(const char* listName, ResourceManager* resources);

}  // namespace SpriteList

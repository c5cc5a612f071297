#pragma once

#include <cstddef>
#include <cstdint>

class DeviceTexture;
class ResourceManager;
class TextureResource;

// One texture layer of a material: up to kMaxFrames textures of which one is current, so a
// layer can be animated or switched (costumes, the ball's looks). Each frame holds one counted
// reference in the cache given to init, which must outlive the list.
//
// A layer is filled from a picture file or from an ".ifl" list: a text list (TokenReader
// syntax) whose lines each name one picture or another list by their first token, taken as
// written and looked up in the same directory as the list.
class TextureList {
public:
    static constexpr std::uint8_t kMaxFrames = 16;
    // Directory and name together: at most kPathBytes - 1 characters.
    static constexpr std::size_t kPathBytes = 128;
    // Lists may name lists; one named kMaxListDepth levels below the first is not read, so
    // lists naming each other end.
    static constexpr int kMaxListDepth = 4;
    // Lists opened by one add at most, which bounds the work of lists that name many lists.
    static constexpr int kMaxListsPerAdd = 32;
    static constexpr std::uint8_t kCurrentFrame = 255;   // for texture()

    TextureList() = default;
    TextureList(const TextureList&) = delete;
    TextureList& operator=(const TextureList&) = delete;
    virtual ~TextureList() { detach(); }

    // Takes the cache frames are acquired from and given back to (not owned), after giving
    // back any frames held from the previous one.
    void init(ResourceManager* cache);
    // Gives back every frame, forgets the cache, not attached.
    void detach();
    bool isAttached() const { return m_attached; }

    // Appends the frames of fileName, found in directory (prefixed as it stands, so it ends in
    // '/'; null for none): every picture of it when the name contains ".ifl" (as written,
    // letter case counts), else the one picture. A picture already in the cache under its
    // file name (after its last '/') is shared; others are loaded and added to the cache.
    // Pictures that do not load, and everything past the kMaxFrames-th frame, add nothing.
    // Returns true when at least one frame was added; false also without a cache.
    bool add(const char* fileName, const char* directory);
    // Gives every frame back to the cache; the current frame stays as it is.
    void releaseAll();
    // releaseAll, then add.
    bool reload(const char* fileName, const char* directory);

    // No range check: a current frame at or above the count draws untextured.
    void setFrame(std::uint8_t frame) { m_currentFrame = frame; }
    std::uint8_t currentFrame() const { return m_currentFrame; }
    std::uint8_t frameCount() const { return m_frameCount; }

    // The device texture of frame (kCurrentFrame: the current one), or null when the frame is
    // at or above the count or its texture has none.
    DeviceTexture* texture(std::uint8_t frame = kCurrentFrame) const;
    // The resource of frame, or null at or above the count.
    TextureResource* frame(std::uint8_t frame) const;

private:
    bool addName(const char* fileName, const char* directory, int depth, int& listsLeft);
    bool addList(const char* path, const char* directory, int depth, int& listsLeft);
    bool addPicture(const char* fileName, const char* path);

    bool m_attached = false;
    std::uint8_t m_currentFrame = 0;
    std::uint8_t m_frameCount = 0;
    ResourceManager* m_cache = nullptr;   // not owned
    TextureResource* m_frames[kMaxFrames] = {};
};

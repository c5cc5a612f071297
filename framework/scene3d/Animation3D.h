#pragma once

#include <cstdint>

#include "framework/core/ResourceManager.h"
#include "framework/math/Fixed.h"

class AnimChannel;
class MaterialTrack;
class NodeChannel;
class Scene3D;

// One animation from an ".nxa" file: node channels that drive the scale, rotation and position
// of named nodes, and material tracks that step the texture frames of named materials. It is
// bound to a scene by names, then applied at a time in frames; applying writes the bound
// nodes' animated transforms and the materials' current frames (the scene's updateHierarchy
// then makes the world matrices). Kind 0 keys are the pose itself; kind 1 keys combine with
// the bound node's rest pose.
//
// File (little-endian, no signature): U32 kind, U16 frame count, U16 flags (low byte: the key
// step of every track), U16 material track count and the tracks (STR name, U8 entry count,
// entries), U16 channel count and the channels (STR name, U32 id, and only for the ids
// 0x1c00000 and 0x1c00200 the body of the kind).
//
// Refused at load: a kind other than 0 and 1, and a frame count of 0 (time wraps by it). A
// channel whose track has no keys leaves its slot empty, as does a channel of another id.
class Animation3D {
public:
    Animation3D() = default;
    Animation3D(const Animation3D&) = delete;
    Animation3D& operator=(const Animation3D&) = delete;

    virtual ~Animation3D();
    virtual bool isLoaded() const { return m_loaded; }
    // Returns false, unloaded, when the file does not open or is refused (see above).
    virtual bool load(const char* fileName);
    // Frees every channel and track; safe to repeat. Returns true.
    virtual bool unload();
    // Binds every channel and track to the scene's node and material indices by name (material
    // tracks through "%Material%" + their name, which the scene registers in lower case). A
    // node channel binds only to a node whose id holds all bits of the channel's type. Returns
    // false when not loaded or the scene is null or not loaded. Repeat after either reloads.
    virtual bool bind(Scene3D* scene);
    // Applies every track and channel at time (frames, wrapped into the frame count) with blend
    // (1.0 sets the pose, less blends toward it). Bound indices are checked against the scene
    // as it is now, so a stale binding is skipped. Returns false only when not loaded.
    virtual bool apply(Scene3D* scene, Fixed time, Fixed blend);
    virtual std::uint16_t frameCount() const { return m_frameCount; }
    // The node channel i part of apply. Returns true.
    virtual bool applyChannel(Scene3D* scene, std::uint16_t channel, Fixed time, Fixed blend);

    std::uint32_t kind() const { return m_kind; }
    std::uint16_t flags() const { return m_flags; }
    std::uint16_t channelCount() const { return m_channelCount; }
    std::uint16_t materialTrackCount() const { return m_materialTrackCount; }
    // Channel i, or null for an empty slot or i out of range.
    NodeChannel* channel(std::uint16_t i) const;
    MaterialTrack* materialTrack(std::uint16_t i) const;
    // Maps each channel's and material track's name ("%Material%" + name) to its index.
    const ResourceManager& nameIndex() const { return m_nameIndex; }

    // Time wrapped into [0, frame count) by whole frames (for non-negative times).
    Fixed localTime(Fixed time) const;

private:
    bool m_loaded = false;
    ResourceManager m_nameIndex;
    std::uint16_t m_frameCount = 0;
    std::uint16_t m_flags = 0;
    std::uint32_t m_kind = 0;
    std::uint16_t m_channelCount = 0;
    NodeChannel** m_channels = nullptr;               // engine heap
    std::uint16_t m_materialTrackCount = 0;
    MaterialTrack** m_materialTracks = nullptr;
};

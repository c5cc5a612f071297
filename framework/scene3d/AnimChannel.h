#pragma once

#include <cstdint>

#include "framework/core/ShortString.h"
#include "framework/math/Fixed.h"
#include "framework/math/Transform.h"
#include "framework/scene3d/KeyTrack.h"
#include "framework/scene3d/NodeTypeId.h"

class FileStream;

// What an animation drives: a target named in the scene and the index it is bound to there.
class AnimChannel {
public:
    static constexpr std::uint16_t kUnbound = 0xFFFF;

    AnimChannel() = default;
    AnimChannel(const AnimChannel&) = delete;
    AnimChannel& operator=(const AnimChannel&) = delete;
    virtual ~AnimChannel() = default;

    virtual bool setName(const char* text) { return m_name.assign(text); }
    // The target's name, or null when none is set.
    virtual const char* name() const { return m_name.text(); }
    virtual void setTypeId(NodeTypeId id) { m_typeId = id; }
    virtual NodeTypeId typeId() const { return m_typeId; }
    virtual void setIndex(std::uint16_t index) { m_index = index; }
    virtual std::uint16_t index() const { return m_index; }
    // Reads the body; keyStep is the animation's key step for every track.
    virtual bool read(FileStream& stream, std::uint8_t keyStep) = 0;

    // The scene's node or material index, or kUnbound.
    std::uint16_t boundIndex = kUnbound;

protected:
    NodeTypeId m_typeId = 0;

private:
    ShortString m_name;
    std::uint16_t m_index = 0xFFFF;
};

// The texture frames of one material: entry j steps layer j, from its start frame at its rate
// (texture frames per animation frame).
class MaterialTrack final : public AnimChannel {
public:
    struct Entry {
        std::uint8_t layer = 0;          // as stored; the entry's place decides the layer
        Fixed rate;
        std::uint32_t startFrame = 0;
    };

    // U8 entry count, then per entry U8 layer, F32 rate, U32 start frame; entries after the
    // second are read and discarded. Returns true.
    bool read(FileStream& stream, std::uint8_t keyStep) override;
    virtual void reset();

    Entry entries[2];
};

// The scale, rotation and position of one node over time, as the node's own pose.
class NodeChannel : public AnimChannel {
public:
    NodeChannel() { m_typeId = NodeType::kTransform; }

    // The scale, rotation and position tracks, all given keyStep. Returns false when a track is
    // refused (no keys, or keys longer than the file); all three are still read so that the
    // next record starts in its place.
    bool read(FileStream& stream, std::uint8_t keyStep) override;
    virtual void clear();

    ScalarTrack scale;
    QuaternionTrack rotation;
    VectorTrack position;
};

// A node channel relative to the bound node's rest pose: scale and rotation combine with the
// rest ones, and position keys are in units of the node's rest distance from its parent.
class PosedNodeChannel final : public NodeChannel {
public:
    // F32 rest scale, the scale track, 4 F32 rest rotation, the rotation track, 3 F32 rest
    // position, the position track. Returns false as NodeChannel::read does.
    bool read(FileStream& stream, std::uint8_t keyStep) override;
    void clear() override;

    Transform restTransform;   // from the file
    Fixed restDistance;        // the bound node's rest position length, set by binding
    bool zeroRest = false;     // the file's rest position has no length
};

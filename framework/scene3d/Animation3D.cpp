/*
 * Loads an animation, binds its tracks to a scene and writes the sampled poses into it. The order
 * is load, bind, apply: load fills slots that may stay empty, bind turns stored names into scene
 * indices, and apply uses those indices without looking at names again. A slot keeps its place in
 * the file, so an index from the name table stays right even when other slots are empty. Unloading
 * returns everything to the state of a new object, and load starts with it.
 */
#include "framework/scene3d/Animation3D.h"

#include "framework/core/ShortString.h"
#include "framework/scene3d/AnimChannel.h"
#include "framework/scene3d/MaterialTable.h"
#include "framework/scene3d/Scene3D.h"
#include "framework/scene3d/SceneRead.h"
#include "framework/scene3d/TransformNode.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"

namespace {

// The smallest records the counts can stand for: an absent name and an entry count, an absent
// name and an id.
constexpr std::uint64_t kMinMaterialTrackBytes = 2;
constexpr std::uint64_t kMinChannelBytes = 5;

// Caps a count from the file at the number of smallest records the remaining bytes can hold, so a
// damaged count cannot ask for far too many slots. With 50 bytes left and 5 per record, 200
// becomes 10. The narrowing loses nothing, as most is below count there.
std::uint16_t boundedCount(FileStream& stream, std::uint16_t count, std::uint64_t itemBytes) {
    const auto most = static_cast<std::uint64_t>(SceneRead::bytesLeft(stream)) / itemBytes;
    return count <= most ? count : static_cast<std::uint16_t>(most);
}

// Callers rely on new slots being null: load leaves skipped ones as they came, and unload hands
// each one to heapDelete.
template <class T>
T** newSlots(std::uint16_t count) {
    if (count == 0) return nullptr;
    return heapNewArray<T*>(count);
}

bool hasText(const ShortString& s) { return s.text() != nullptr && s.text()[0] != '\0'; }

}  // namespace

Animation3D::~Animation3D() { Animation3D::unload(); }

// The counts are cleared after the loops that need them. With null arrays and zero counts left
// behind, a second call finds nothing to free.
bool Animation3D::unload() {
    for (std::uint16_t i = 0; i < m_channelCount; ++i) heapDelete(m_channels[i]);
    heapDeleteArray(m_channels);
    m_channels = nullptr;
    for (std::uint16_t i = 0; i < m_materialTrackCount; ++i) heapDelete(m_materialTracks[i]);
    heapDeleteArray(m_materialTracks);
    m_materialTracks = nullptr;
    m_frameCount = 0;
    m_flags = 0;
    m_kind = 0;
    m_channelCount = 0;
    m_materialTrackCount = 0;
    m_nameIndex.shutdown();
    m_loaded = false;
    return true;
}

// Once the kind and frame count are accepted the result is true, even if tracks or channels are
// refused or memory runs out. Callers must therefore expect null from channel and materialTrack.
bool Animation3D::load(const char* fileName) {
    unload();
    if (!m_nameIndex.init()) return false;
    FileStream* stream = FileStream::open(fileName, "rb", kSourceAny);
    if (stream == nullptr) return false;
    m_kind = stream->readU32();
    m_frameCount = stream->readU16();
    m_flags = stream->readU16();
    // A frame count of 0 would divide by zero when time wraps, and another kind has no known
    // channel body to read.
    if ((m_kind != 0 && m_kind != 1) || m_frameCount == 0) {
        FileStream::close(stream);
        unload();
        return false;
    }
    m_loaded = true;
    const auto keyStep = static_cast<std::uint8_t>(m_flags & 0xFF);

    const std::uint16_t trackCount = boundedCount(*stream, stream->readU16(), kMinMaterialTrackBytes);
    m_materialTracks = newSlots<MaterialTrack>(trackCount);
    // The count is set only when there is an array, so no loop can index a null one.
    if (m_materialTracks != nullptr) m_materialTrackCount = trackCount;
    for (std::uint16_t i = 0; i < m_materialTrackCount; ++i) {
        ShortString name;
        name.read(stream);
        const ShortString prefixed = ShortString(kMaterialPrefix).concat(name);
        // The bare name is tested because the prefixed one has text even when the name is absent.
        if (hasText(name)) m_nameIndex.registerIndex(prefixed.text(), i);
        MaterialTrack* track = heapNew<MaterialTrack>();
        if (track == nullptr) break;   // its record cannot be skipped: the tracks end here
        m_materialTracks[i] = track;
        track->setName(prefixed.text());
        track->setIndex(i);
        track->read(*stream, keyStep);
    }

    const std::uint16_t channelCount = boundedCount(*stream, stream->readU16(), kMinChannelBytes);
    m_channels = newSlots<NodeChannel>(channelCount);
    if (m_channels != nullptr) m_channelCount = channelCount;
    for (std::uint16_t i = 0; i < m_channelCount; ++i) {
        ShortString name;
        name.read(stream);
        const NodeTypeId id = stream->readU32();
        // Registered before the id and the body are checked, so a name can lead to an empty slot.
        if (hasText(name)) m_nameIndex.registerIndex(name.text(), i);
        if (id != NodeType::kTransform && id != NodeType::kCamera) continue;   // no body follows
        // The kind picks the body layout as well as the class: kind 1 stores a rest value before
        // each track. applyChannel casts by m_kind alone, so the two must agree.
        NodeChannel* channel = m_kind == 0 ? heapNew<NodeChannel>() : heapNew<PosedNodeChannel>();
        if (channel == nullptr) break;
        channel->setName(name.text());
        channel->setIndex(i);
        if (channel->read(*stream, keyStep))
            m_channels[i] = channel;
        else
            heapDelete(channel);   // a track without keys has nothing to give: the slot stays empty
    }
    FileStream::close(stream);
    return true;
}

NodeChannel* Animation3D::channel(std::uint16_t i) const { return i < m_channelCount ? m_channels[i] : nullptr; }

MaterialTrack* Animation3D::materialTrack(std::uint16_t i) const {
    return i < m_materialTrackCount ? m_materialTracks[i] : nullptr;
}

// Every existing track and channel gets a new binding or kUnbound, so nothing bound to an earlier
// scene survives a failed lookup.
bool Animation3D::bind(Scene3D* scene) {
    if (!m_loaded || scene == nullptr || !scene->isLoaded()) return false;
    for (std::uint16_t i = 0; i < m_materialTrackCount; ++i) {
        MaterialTrack* track = m_materialTracks[i];
        if (track == nullptr) continue;
        std::uint16_t index = AnimChannel::kUnbound;
        track->boundIndex = scene->nodeIndex(track->name(), index) ? index : AnimChannel::kUnbound;
    }
    for (std::uint16_t i = 0; i < m_channelCount; ++i) {
        NodeChannel* channel = m_channels[i];
        if (channel == nullptr) continue;
        channel->boundIndex = AnimChannel::kUnbound;
        std::uint16_t index = 0;
        if (!scene->nodeIndex(channel->name(), index)) continue;
        SceneNode* node = scene->nodeAt(index);
        if (node == nullptr) continue;
        const NodeTypeId type = channel->typeId();
        // Extra bits in the node's id do not matter: type 0x1c00000 accepts a node of 0x1c00200,
        // but not the other way round.
        if ((type & node->typeId()) == type) channel->boundIndex = index;
        // The rest distance is only there to take from a node that has a rest pose.
        auto* posed = dynamic_cast<PosedNodeChannel*>(channel);
        auto* transform = dynamic_cast<TransformNode*>(node);
        if (posed != nullptr && transform != nullptr && node->isA(NodeType::kTransform) &&
            (type == NodeType::kTransform || type == NodeType::kCamera))
            posed->restDistance = lengthOf(transform->restTransform.position);
    }
    return true;
}

// With 30 frames, time 75.5 has 75 whole frames, of which 60 are full rounds, leaving 15.5. The
// fraction survives because only whole frames are subtracted. Division truncates toward zero, so
// -10 stays -10.
Fixed Animation3D::localTime(Fixed time) const {
    if (m_frameCount == 0) return time;
    const std::int32_t whole = time.raw >> 16;
    const std::int32_t wrapped = (whole / m_frameCount) * m_frameCount;
    return time - Fixed::fromInt(wrapped);
}

bool Animation3D::apply(Scene3D* scene, Fixed time, Fixed blend) {
    if (!m_loaded) return false;
    if (scene == nullptr) return true;
    const Fixed t = localTime(time);
    MaterialTable* materials = scene->materials();
    // Without a material table this loop is skipped, but the channels below are still applied.
    for (std::uint16_t i = 0; i < m_materialTrackCount && materials != nullptr; ++i) {
        const MaterialTrack* track = m_materialTracks[i];
        // A binding may outlive the scene it was made for: it is checked against this one.
        if (track == nullptr || track->boundIndex == AnimChannel::kUnbound ||
            track->boundIndex >= scene->materialCount())
            continue;
        for (std::uint8_t layer = 0; layer < 2; ++layer) {
            const std::int32_t frames = materials->frameCount(track->boundIndex, layer);
            // This also keeps the remainder below from dividing by zero.
            if (frames < 1) continue;
            const MaterialTrack::Entry& e = track->entries[layer];
            // At rate 0.5 and time 15.5 the product 7.75 gives step 7; start frame 2 makes 9, and
            // a layer of 4 frames shows frame 1. The sum is unsigned so that a large start frame
            // wraps instead of overflowing.
            const std::int32_t step = (e.rate * t).raw >> 16;
            const auto sum = static_cast<std::int32_t>(e.startFrame + static_cast<std::uint32_t>(step));
            materials->setFrame(track->boundIndex, layer, static_cast<std::uint8_t>(sum % frames));
        }
    }
    for (std::uint16_t i = 0; i < m_channelCount; ++i) applyChannel(scene, i, t, blend);
    return true;
}

bool Animation3D::applyChannel(Scene3D* scene, std::uint16_t index, Fixed time, Fixed blend) {
    NodeChannel* c = channel(index);
    if (scene == nullptr || c == nullptr || c->boundIndex == AnimChannel::kUnbound) return true;
    if (c->typeId() != NodeType::kTransform && c->typeId() != NodeType::kCamera) return true;
    auto* node = dynamic_cast<TransformNode*>(scene->nodeAt(c->boundIndex));
    if (node == nullptr) return true;   // a stale binding: no such node in this scene

    // Needed for direct calls with an unwrapped time; a time from apply is already in range and
    // comes through unchanged.
    const Fixed t = localTime(time);
    const Fixed s = c->scale.evaluate(t);
    const Quaternion r = c->rotation.evaluate(t);
    const Vec3 p = c->position.evaluate(t);
    Transform sample;
    if (m_kind == 0) {
        sample.scale = {s, s, s};
        sample.rotation = r;
        sample.position = p;
    } else {
        const auto* posed = static_cast<const PosedNodeChannel*>(c);
        // The rest pose comes from the scene's node; of the file's own rest pose only zeroRest has
        // a say here.
        const Transform& rest = node->restTransform;
        // The key is one number for all axes, so the rest scale's x stands for all three: rest 2.0
        // and key 1.5 give 3.0.
        const Fixed k = rest.scale.x * s;
        sample.scale = {k, k, k};
        sample.rotation = Quaternion::multiply(rest.rotation, r);
        // Scaling by a zero distance would wipe out the key's movement, so it is added as it is.
        // With a distance of 10.0, a key of (0, 0.5, 0) moves the node 5.0 along y.
        if (posed->zeroRest || posed->restDistance.raw <= 0)
            sample.position = rest.position + p;
        else
            sample.position = rest.position + p.scale(posed->restDistance);
    }
    // Below 1.0 the node's current animated pose is the starting point, so when several animations
    // are applied to one node their order changes the result.
    if (blend >= kFixedOne)
        node->animated = sample;
    else
        Transform::blend(node->animated, node->animated, sample, blend);
    return true;
}

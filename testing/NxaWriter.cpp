/*
 * Serialises an animation description into the bytes of an .nxa file: header, material tracks,
 * then node channels. Counts are taken from the vectors, except that a track's keyCount can state
 * another number while the values written stay the same. nxaTrackBytes gives one track alone,
 * through the same writeTrack that nxaBytes uses.
 */
#include "testing/NxaWriter.h"

#include "testing/SceneBytes.h"

namespace {

void writeTrack(SceneBytes& out, const NxaTrackData& track, int components) {
    out.u8(track.uniform ? 1 : 0);
    // Eight rotation values with 4 components make 2 keys.
    const auto count = track.keyCount.value_or(static_cast<std::uint16_t>(track.values.size() / components));
    out.u16(count);
    // A uniform track has no frame list, so its values follow the count directly.
    if (!track.uniform)
        for (std::uint16_t frame : track.frames) out.u16(frame);
    for (float v : track.values) out.f32(v);
}

}  // namespace

std::string nxaTrackBytes(const NxaTrackData& track, int components) {
    SceneBytes out;
    writeTrack(out, track, components);
    return out.bytes;
}

std::string nxaBytes(const NxaData& data) {
    SceneBytes out;
    out.u32(data.kind);
    out.u16(data.frameCount);
    out.u16(data.flags);
    out.u16(static_cast<std::uint32_t>(data.materials.size()));
    for (const NxaMaterialTrackData& m : data.materials) {
        out.str(m.name);
        out.u8(static_cast<std::uint32_t>(m.entries.size()));
        for (const NxaMaterialEntry& e : m.entries) {
            out.u8(e.layer);
            out.f32(e.rate);
            out.u32(e.startFrame);
        }
    }
    out.u16(static_cast<std::uint32_t>(data.channels.size()));
    for (const NxaChannelData& c : data.channels) {
        out.str(c.name);
        out.u32(c.typeId);
        // Other ids end after the name and id.
        if (c.typeId != 0x1c00000u && c.typeId != 0x1c00200u) continue;
        // In relative animations each rest value stands directly before its own track, not in a
        // block.
        if (data.kind == 1) out.f32(c.restScale);
        writeTrack(out, c.scale, 1);
        if (data.kind == 1)
            for (float v : c.restRotation) out.f32(v);
        writeTrack(out, c.rotation, 4);
        if (data.kind == 1)
            for (float v : c.restPosition) out.f32(v);
        writeTrack(out, c.position, 3);
    }
    return out.bytes;
}

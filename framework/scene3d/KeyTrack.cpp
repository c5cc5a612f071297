/*
 * Loads keyframe times and values and turns a frame time into a value. The derived reads share one
 * template that clears the track, reads the times through KeyTrack::read and then the values. To
 * evaluate, locate picks two keys and a share, and interpolate mixes them. Clearing also puts the
 * key step back to 0, so setStep has to come after a read. Times are 16.16 fixed point: raw >> 16
 * is the whole frame.
 */
#include "framework/scene3d/KeyTrack.h"

#include "framework/scene3d/SceneRead.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"
#include "framework/math/FixedMath.h"

namespace {

// ((time - start) << 16) / (step << 16) in 64 bits: the share of the way from start to
// start + step that time has gone.
Fixed fractionFrom(Fixed time, std::int64_t startFrame, std::int64_t step) {
    // Time 12.5 from frame 10 with step 5 gives an offset of 163840 (2.5), and the division leaves
    // 32768, or 0.5. The step must not be 0; locate answers that case before it calls.
    const std::int64_t offset = std::int64_t{time.raw} - startFrame * 65536;
    return Fixed::fromRaw(static_cast<std::int32_t>((offset * 65536) / (step * 65536)));
}

template <class T>
T* newKeys(std::uint16_t count) {
    return heapNewArray<T>(count);
}

template <class T>
void freeKeys(T*& keys) {
    heapDeleteArray(keys);
    keys = nullptr;
}

// The key times, then one value of bytesPerKey per key read with readKey into keys. Any failure
// leaves the track cleared.
template <class Track, class T>
bool readTimesAndKeys(Track& track, FileStream& stream, T*& keys, std::uint64_t bytesPerKey,
                      T (*readKey)(FileStream&)) {
    track.clear();
    // The base read is named outright because a virtual call would come straight back here. The
    // size check precedes the allocation, so a count the file cannot back reserves nothing. keys
    // refers to the track's own member, so clearing the track frees it as well.
    const bool ok = track.KeyTrack::read(stream) && SceneRead::fits(stream, track.keyCount(), bytesPerKey) &&
                    (keys = newKeys<T>(track.keyCount())) != nullptr;
    if (!ok) {
        track.clear();
        return false;
    }
    for (std::uint16_t i = 0; i < track.keyCount(); ++i) keys[i] = readKey(stream);
    return true;
}

template <class Track>
auto evaluateAt(const Track& track, Fixed time) {
    std::uint16_t a, b;
    Fixed fraction;
    track.locate(time, a, b, fraction);
    return track.interpolate(a, b, fraction);
}

}  // namespace

bool KeyTrack::read(FileStream& stream) {
    if (stream.atEnd()) return false;
    // A virtual call: on a derived track it frees the old values too, so they cannot outlive their
    // times.
    clear();
    const bool uniform = stream.readU8() != 0;
    const std::uint16_t count = stream.readU16();
    // Every track of the format has at least one key; without one there is nothing to show.
    if (count == 0) {
        clear();
        return false;
    }
    if (!uniform) {
        if (!SceneRead::fits(stream, count, 2)) {
            clear();
            return false;
        }
        m_frames = heapNewArray<std::uint16_t>(count);
        if (m_frames == nullptr) {
            clear();
            return false;
        }
        for (std::uint16_t i = 0; i < count; ++i) m_frames[i] = stream.readU16();
    }
    m_uniform = uniform;
    m_count = count;
    return true;
}

void KeyTrack::clear() {
    m_count = 0;
    heapDeleteArray(m_frames);
    m_frames = nullptr;
    m_step = 0;
    m_uniform = false;
}

void KeyTrack::locate(Fixed time, std::uint16_t& a, std::uint16_t& b, Fixed& fraction) const {
    a = b = 0;
    fraction = Fixed{};
    if (m_count == 0) return;
    const std::uint16_t last = static_cast<std::uint16_t>(m_count - 1);
    const auto f = static_cast<std::uint16_t>(time.raw >> 16);
    const std::int32_t step = m_step;

    if (m_uniform || m_frames == nullptr) {
        if (std::int32_t{f} >= std::int32_t{last} * step) {   // a step of 0 always lands here
            a = b = last;
            return;
        }
        // With 4 keys and step 10, frame 12.5 gives a = 1, b = 2 and a share of 0.25. Frames from
        // 30 on were answered above, so b cannot pass the last key.
        a = static_cast<std::uint16_t>(f / step);
        b = static_cast<std::uint16_t>(a + 1);
        fraction = fractionFrom(time, std::int64_t{a} * step, step);
        return;
    }

    if (f >= m_frames[last]) {
        a = b = last;
        return;
    }
    // Binary search for the gap around time. Both ends of a gap are compared, and an exact hit
    // returns that one key with share 0.
    std::int32_t lo = 0;
    std::int32_t hi = last;
    std::int32_t found = -1;
    while (hi >= lo) {
        const std::int32_t mid = (lo + hi) / 2;
        const std::int64_t atMid = std::int64_t{m_frames[mid]} * 65536;
        if (time.raw == atMid) {
            a = b = static_cast<std::uint16_t>(mid);
            return;
        }
        // The key after mid is looked at only when there is one: a single key evaluated before
        // its frame has none.
        if (mid + 1 <= last) {
            const std::int64_t atNext = std::int64_t{m_frames[mid + 1]} * 65536;
            if (time.raw == atNext) {
                a = b = static_cast<std::uint16_t>(mid + 1);
                return;
            }
            if (atMid < time.raw && time.raw < atNext) {
                found = mid;
                break;
            }
        }
        if (f < m_frames[mid])
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    if (found < 0) return;   // before the first listed frame: the first key holds

    const std::int32_t next = m_frames[found + 1];
    // With keys at frames 0 and 20 and step 5, frame 10 is 10 short of the next key and holds.
    // Frame 17.5 counts as 17, is 3 short, and blends from frame 15 at 0.5. A step of 0 holds too,
    // since next is at least one frame ahead, so it never reaches the division.
    if (next - std::int32_t{f} > step) {
        a = b = static_cast<std::uint16_t>(found);
        return;
    }
    a = static_cast<std::uint16_t>(found);
    b = static_cast<std::uint16_t>(found + 1);
    fraction = fractionFrom(time, next - step, step);
}

bool ScalarTrack::read(FileStream& stream) {
    return readTimesAndKeys(*this, stream, m_keys, 4, SceneRead::readFixed);
}

void ScalarTrack::clear() {
    freeKeys(m_keys);
    KeyTrack::clear();
}

Fixed ScalarTrack::interpolate(std::uint16_t a, std::uint16_t b, Fixed fraction) const {
    if (m_count == 0 || m_keys == nullptr) return Fixed{};
    if (a >= m_count || b >= m_count) return m_keys[m_count - 1];
    return m_keys[a] + (m_keys[b] - m_keys[a]) * fraction;
}

Fixed ScalarTrack::evaluate(Fixed time) const { return evaluateAt(*this, time); }

bool QuaternionTrack::read(FileStream& stream) {
    return readTimesAndKeys(*this, stream, m_keys, 16, SceneRead::readQuaternion);
}

void QuaternionTrack::clear() {
    freeKeys(m_keys);
    KeyTrack::clear();
}

Quaternion QuaternionTrack::interpolate(std::uint16_t a, std::uint16_t b, Fixed fraction) const {
    if (m_count == 0 || m_keys == nullptr) return Quaternion{};
    if (a >= m_count || b >= m_count) return m_keys[m_count - 1];
    // A held key is returned exactly as stored, without a pass through the slerp.
    if (a == b) return m_keys[a];
    return FixedMath::quatSlerp(m_keys[a], m_keys[b], fraction);
}

Quaternion QuaternionTrack::evaluate(Fixed time) const { return evaluateAt(*this, time); }

bool VectorTrack::read(FileStream& stream) {
    return readTimesAndKeys(*this, stream, m_keys, 12, SceneRead::readVec3);
}

void VectorTrack::clear() {
    freeKeys(m_keys);
    KeyTrack::clear();
}

Vec3 VectorTrack::interpolate(std::uint16_t a, std::uint16_t b, Fixed fraction) const {
    if (m_count == 0 || m_keys == nullptr) return Vec3{};
    if (a >= m_count || b >= m_count) return m_keys[m_count - 1];
    const Vec3 ka = m_keys[a];
    const Vec3 kb = m_keys[b];
    return {ka.x + (kb.x - ka.x) * fraction, ka.y + (kb.y - ka.y) * fraction, ka.z + (kb.z - ka.z) * fraction};
}

Vec3 VectorTrack::evaluate(Fixed time) const { return evaluateAt(*this, time); }

#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vec3.h"

class FileStream;

// The key times of one animated quantity: either evenly spaced by the key step (key k at frame
// k x step) or a list of ascending frame numbers. With a list, the key step is also the length
// of the blend before each key: a listed key holds its value until step frames before the next.
//
// In files: U8 uniform flag (not 0: uniform), U16 key count, then for a listed track the count
// of U16 frame numbers; the key values follow (read by the derived tracks).
class KeyTrack {
public:
    KeyTrack() = default;
    KeyTrack(const KeyTrack&) = delete;
    KeyTrack& operator=(const KeyTrack&) = delete;
    virtual ~KeyTrack() { KeyTrack::clear(); }

    // Reads the key times. Returns false, changing nothing, when the stream is at its end;
    // false with the track cleared for a track without keys (it has no value to give) or a
    // frame list longer than the file. The key step is not in the record: see setStep.
    virtual bool read(FileStream& stream);
    // No keys, no list, step 0, not uniform.
    virtual void clear();

    void setStep(std::uint8_t step) { m_step = step; }
    std::uint8_t step() const { return m_step; }
    std::uint16_t keyCount() const { return m_count; }
    bool isUniform() const { return m_uniform; }

    // The two keys around time (in frames) and the share of b. Before the first listed frame
    // the first key holds; from the last key's frame on the last one does; a track without keys
    // gives keys 0 and 0.
    void locate(Fixed time, std::uint16_t& a, std::uint16_t& b, Fixed& fraction) const;

protected:
    std::uint16_t m_count = 0;
    std::uint16_t* m_frames = nullptr;   // m_count frames, engine heap; null when uniform
    std::uint8_t m_step = 0;
    bool m_uniform = false;
};

// One Fixed per key (the uniform scale of a node), interpolated linearly.
class ScalarTrack final : public KeyTrack {
public:
    ~ScalarTrack() override { ScalarTrack::clear(); }
    // The key times, then one float per key. Returns false, cleared, when the keys do not fit.
    bool read(FileStream& stream) override;
    void clear() override;
    // key[a] + (key[b] - key[a]) x fraction; the last key when a or b is out of range; 0
    // without keys.
    Fixed interpolate(std::uint16_t a, std::uint16_t b, Fixed fraction) const;
    Fixed evaluate(Fixed time) const;
    const Fixed* keys() const { return m_keys; }

private:
    Fixed* m_keys = nullptr;
};

// One rotation per key (four floats x, y, z, w), interpolated along the shorter arc.
class QuaternionTrack final : public KeyTrack {
public:
    ~QuaternionTrack() override { QuaternionTrack::clear(); }
    bool read(FileStream& stream) override;
    void clear() override;
    // key[a] when a equals b, else the slerp of key[a] and key[b]; the last key when out of
    // range; the identity without keys.
    Quaternion interpolate(std::uint16_t a, std::uint16_t b, Fixed fraction) const;
    Quaternion evaluate(Fixed time) const;
    const Quaternion* keys() const { return m_keys; }

private:
    Quaternion* m_keys = nullptr;
};

// One position per key (three floats), interpolated linearly per component.
class VectorTrack final : public KeyTrack {
public:
    ~VectorTrack() override { VectorTrack::clear(); }
    bool read(FileStream& stream) override;
    void clear() override;
    // As ScalarTrack's, per component; (0, 0, 0) without keys.
    Vec3 interpolate(std::uint16_t a, std::uint16_t b, Fixed fraction) const;
    Vec3 evaluate(Fixed time) const;
    const Vec3* keys() const { return m_keys; }

private:
    Vec3* m_keys = nullptr;
};

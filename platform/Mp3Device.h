#pragma once

#include <cstdint>

// "MAS1:", our emulation of the handheld's MP3 decoder driver, reached through the device
// files of DeviceFiles.h. It copies each chunk of MP3 data it is given, decodes with
// libmpg123 as the output needs audio, and plays the decoded stream on its own output beside
// the mixer (at its own volume; the wave volume is the mixer's only). Headless, the stream is
// consumed on the engine clock like the mixer's.
//
// Requests (every one answers false, changing nothing, when its buffers are too small):
//   kPrepare     resets the decoder and forgets every chunk; out: 1 byte, set to 0 (optional).
//   kFirstChunk  starts a new stream: in is its first chunk; out holds the 4-byte handle of
//                the event to signal, which must be an event. Needs kPrepare first.
//   kQueueChunk  in is the next chunk (0 bytes allowed). Needs kFirstChunk first. Refused
//                when kMaxWaitingChunks chunks are already waiting or the chunk is larger
//                than kMaxChunkBytes.
//   kQueryState  out: the 4-byte state (the values below).
//   kPause, kResume  hold and continue the output where it is.
//   kSetVolume   in: 4 bytes, little-endian; the low 16 bits are the left level and the high
//                16 bits the right, 0xFFFF full.
// The event is signalled each time a chunk has been taken into the decoder (so another can
// be queued) and once more when every queued byte has been decoded and heard: the state is
// kStateFinished from then until the next chunk.
namespace Mp3Device {

inline constexpr std::uint32_t kPrepare = 0x1D1030;
inline constexpr std::uint32_t kFirstChunk = 0x1D0FF0;
inline constexpr std::uint32_t kQueueChunk = 0x1D0FF4;
inline constexpr std::uint32_t kQueryState = 0x1D1010;
inline constexpr std::uint32_t kPause = 0x1D1000;
inline constexpr std::uint32_t kResume = 0x1D1008;
inline constexpr std::uint32_t kSetVolume = 0x1D1028;

// 0 to 6: running, wanting data on each signal; above 6: everything has been played.
inline constexpr std::int32_t kStateIdle = 0;       // prepared, no stream yet
inline constexpr std::int32_t kStatePlaying = 1;
inline constexpr std::int32_t kStatePaused = 2;
inline constexpr std::int32_t kStateFinished = 7;

inline constexpr std::uint32_t kMaxWaitingChunks = 8;
inline constexpr std::uint32_t kMaxChunkBytes = 1024 * 1024;

// What the open device has done, for tests.
struct Info {
    std::int32_t state = kStateIdle;
    std::int32_t sampleRate = 0;          // of the decoded stream; 0 before its first frame
    std::uint64_t framesDecoded = 0;      // stereo frames, since the last kFirstChunk
    std::uint64_t framesOutput = 0;       // decoded frames handed to the output so far
    std::uint32_t chunksReceived = 0;     // since the last kFirstChunk, counting it
    std::uint32_t chunksWaiting = 0;      // not yet taken into the decoder
    std::uint16_t volumeLeft = 0xFFFF;
    std::uint16_t volumeRight = 0xFFFF;
};

// Returns false when "MAS1:" is not open; out is unchanged then.
bool inspect(Info& out);

// --- The platform side: DeviceFiles opens, drives and closes the one decoder. ---

struct Decoder;
// Returns the decoder, or null when one is open already or memory runs out.
Decoder* openDecoder();
void closeDecoder(Decoder* decoder);
bool control(Decoder* decoder, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
             std::uint32_t outSize, std::uint32_t* bytesReturned);
void pump(Decoder* decoder);
// True while its output is a real device, whose progress a wait can see.
bool playsInRealTime(const Decoder* decoder);

}  // namespace Mp3Device

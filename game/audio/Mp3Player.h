#pragma once

#include <cstdint>

#include "platform/DeviceFiles.h"

class FileStream;

// Streams an MP3 file to the hardware decoder "MAS1:" in chunks of a fixed size, two buffers
// taking turns: the decoder signals an event whenever it can take another chunk, and tick
// (once per logic step) queues one chunk per signal. No thread of its own: tick waits at
// most 2 ms. The decoder plays the music on its own output, beside the sound effects.
//
// Closed -> open -> playing (start) -> closed again at the end of a file that does not loop,
// on any failed request, or by stop. Every failure closes the player and returns false.
class Mp3Player {
public:
    Mp3Player() = default;
    Mp3Player(const Mp3Player&) = delete;
    Mp3Player& operator=(const Mp3Player&) = delete;
    ~Mp3Player();

    // Opens the decoder, prepares it, makes the event, opens fileName (source 0) and makes
    // two buffers of bufferSize bytes. Returns false at once, changing nothing, while open;
    // otherwise false, closed, when the decoder is missing or busy, a request is refused,
    // the file is missing or over 2 GiB, bufferSize is not positive or the heap has no room.
    bool open(const char* fileName, std::int32_t bufferSize);
    // Sends the first chunk with the event to signal, then the second chunk. Returns false,
    // closed, when nothing is open or the decoder refuses either.
    bool start();
    // One logic step: when the decoder has signalled, asks its state; at the end of the
    // music restarts from the top (looping) or closes; otherwise queues the next chunk,
    // empty once the file is used up. Returns false when nothing is open or a chunk is
    // refused (closed then); true otherwise, also when there was no signal.
    bool tick();
    // Pause and resume act on the decoder only. Return false when nothing is open or the
    // decoder refuses.
    bool pause();
    bool resume();
    // Sends level (taken as unsigned and held at 0xFFFF, full) to both sides. Returns false,
    // sending nothing, when nothing is open, and when the decoder refuses.
    bool setVolume(std::int32_t level);
    void setLoop(bool loop) { m_loop = loop; }
    // Closes. Returns true.
    bool stop();
    // Closes the event, the decoder and the file and frees the buffers. Safe to repeat.
    void close();

    // True from a successful open until the player closes.
    bool isOpen() const { return m_stream != nullptr; }
    // The last state the decoder reported (above 6: everything played); -1 before any, or
    // when the last query was refused.
    std::int32_t decoderState() const { return m_decoderState; }

private:
    // Fills buffer with the next bytes of the file, at most one buffer. Returns how many.
    std::uint32_t readChunk(unsigned char* buffer);
    bool request(std::uint32_t code, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize);

    Platform::Handle m_device = Platform::kNoHandle;
    // Its number is handed to the decoder as the output field of the first chunk's request.
    Platform::Handle m_event = Platform::kNoHandle;
    std::int32_t m_bufferSize = 0;
    std::int32_t m_fileSize = 0;
    unsigned char* m_current = nullptr;   // the buffer queued last
    unsigned char* m_bufferA = nullptr;   // engine heap, m_bufferSize bytes
    unsigned char* m_bufferB = nullptr;
    FileStream* m_stream = nullptr;
    bool m_loop = false;
    std::int32_t m_decoderState = -1;
};

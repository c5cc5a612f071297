/*
 * Plays a file by passing requests to the decoder device and refilling two buffers in turn. A
 * successful open readies the handles, file and buffers, start queues both buffers, and from then
 * on tick refills one each time the decoder signals. m_current remembers which buffer went out
 * last, so start must run before tick. A failure while opening or sending a chunk ends in close,
 * which returns the player to a state that open accepts again.
 */
#include "game/audio/Mp3Player.h"

#include <algorithm>
#include <cstdint>

#include "platform/EngineHeap.h"
#include "platform/FileStream.h"

namespace {

// The decoder driver's request codes (device type 0x1D, buffered).
constexpr std::uint32_t kRequestPrepare = 0x1D1030;
constexpr std::uint32_t kRequestFirstChunk = 0x1D0FF0;
constexpr std::uint32_t kRequestQueueChunk = 0x1D0FF4;
constexpr std::uint32_t kRequestState = 0x1D1010;
constexpr std::uint32_t kRequestPause = 0x1D1000;
constexpr std::uint32_t kRequestResume = 0x1D1008;
constexpr std::uint32_t kRequestVolume = 0x1D1028;

constexpr std::int32_t kLastRunningState = 6;   // above it the decoder has played everything
constexpr std::uint32_t kSignalWaitMs = 2;
constexpr std::uint32_t kFullLevel = 0xFFFF;

}  // namespace

Mp3Player::~Mp3Player() { close(); }

// Each step runs only if the ones before it succeeded, and ok carries the result down. The one
// close at the end therefore undoes however much was done, be it only the device or everything but
// the second buffer.
bool Mp3Player::open(const char* fileName, std::int32_t bufferSize) {
    if (m_device != Platform::kNoHandle) return false;
    m_bufferSize = bufferSize;
    m_device = Platform::openDeviceFile("MAS1:", Platform::kAccessRead | Platform::kAccessWrite, Platform::kShareNone);
    // The prepare request needs somewhere to write one byte; its value is not looked at.
    unsigned char unused = 0;
    bool ok = m_device != Platform::kNoHandle && request(kRequestPrepare, nullptr, 0, &unused, 1);
    if (ok) {
        m_event = Platform::createEvent(false, false);
        ok = m_event != Platform::kNoHandle;
    }
    if (ok) {
        const std::int64_t size = FileStream::sizeOf(fileName);
        // A negative size counts as failure, and the upper bound lets the size fit m_fileSize
        // without loss.
        ok = size >= 0 && size <= INT32_MAX;
        m_fileSize = ok ? static_cast<std::int32_t>(size) : 0;
    }
    if (ok) {
        m_stream = FileStream::open(fileName, "rb", kSourceAny);
        ok = m_stream != nullptr;
    }
    if (ok) {
        ok = bufferSize > 0;
        if (ok) {
            m_bufferA = heapNewArray<unsigned char>(static_cast<std::size_t>(bufferSize));
            m_bufferB = heapNewArray<unsigned char>(static_cast<std::size_t>(bufferSize));
            ok = m_bufferA != nullptr && m_bufferB != nullptr;
        }
    }
    if (!ok) close();
    return ok;
}

bool Mp3Player::start() {
    if (m_stream == nullptr) return false;
    // Each chunk carries only the bytes the file gave: a short file must not hand the
    // decoder whatever the rest of the buffer held.
    m_current = m_bufferA;
    std::uint32_t n = readChunk(m_bufferA);
    // The event goes along with the first chunk only; chunks queued later pass no output field.
    bool ok = request(kRequestFirstChunk, m_bufferA, n, &m_event, sizeof m_event);
    if (ok) {
        m_current = m_bufferB;
        n = readChunk(m_bufferB);
        ok = request(kRequestQueueChunk, m_bufferB, n, nullptr, 0);
    }
    if (!ok) close();
    return ok;
}

bool Mp3Player::tick() {
    if (m_stream == nullptr) return false;
    // No signal within the wait is the ordinary case, not a failure: the decoder still has enough
    // to play.
    if (Platform::waitForEvent(m_event, kSignalWaitMs) != Platform::WaitResult::Signalled) return true;
    std::int32_t state = -1;
    m_decoderState = request(kRequestState, nullptr, 0, &state, sizeof state) ? state : -1;
    // A refused query leaves -1, which is not above 6, so the music is taken as still running and
    // the next chunk is queued.
    if (m_decoderState > kLastRunningState) {
        if (!m_loop) {
            close();
            return true;
        }
        // Rewinding must come before start, because readChunk works out what is left from the
        // stream's position. At the end of the file both first chunks would otherwise be empty.
        if (!m_stream->seek(0, 0)) {
            close();
            return false;
        }
        return start();
    }
    // After start m_current is B, so the first signal refills A, the buffer queued first, and the
    // next one B.
    m_current = m_current == m_bufferA ? m_bufferB : m_bufferA;
    const std::uint32_t n = readChunk(m_current);
    if (!request(kRequestQueueChunk, m_current, n, nullptr, 0)) {
        close();
        return false;
    }
    return true;
}

bool Mp3Player::pause() { return m_device != Platform::kNoHandle && request(kRequestPause, nullptr, 0, nullptr, 0); }

bool Mp3Player::resume() { return m_device != Platform::kNoHandle && request(kRequestResume, nullptr, 0, nullptr, 0); }

bool Mp3Player::setVolume(std::int32_t level) {
    if (m_device == Platform::kNoHandle) return false;
    // A negative level reads as a huge unsigned one: full volume, not silence.
    const std::uint32_t held = std::min(static_cast<std::uint32_t>(level), kFullLevel);
    // The cap keeps the halves apart: 0x8000 becomes 0x80008000, and 0xFFFF becomes 0xFFFFFFFF
    // without overflow.
    const std::uint32_t bothSides = held * 0x10001u;   // left in the low half, right in the high
    return request(kRequestVolume, &bothSides, sizeof bothSides, nullptr, 0);
}

bool Mp3Player::stop() {
    close();
    return true;
}

// Handles and pointers go back to their empty values, so it can run after a partial open or twice
// in a row. m_loop is left alone, so a loop setting made before open survives.
void Mp3Player::close() {
    if (m_event != Platform::kNoHandle) Platform::closeHandle(m_event);
    if (m_device != Platform::kNoHandle) Platform::closeHandle(m_device);
    m_event = Platform::kNoHandle;
    m_device = Platform::kNoHandle;
    FileStream::close(m_stream);
    m_stream = nullptr;
    heapDeleteArray(m_bufferA);
    heapDeleteArray(m_bufferB);
    m_bufferA = nullptr;
    m_bufferB = nullptr;
    m_current = nullptr;
}

std::uint32_t Mp3Player::readChunk(unsigned char* buffer) {
    // The size the file announced bounds the read; the bytes actually read are what is sent,
    // so a stream shorter than announced gives a shorter chunk, never a negative one.
    const std::int64_t left = std::max<std::int64_t>(0, std::int64_t{m_fileSize} - m_stream->tell());
    // With a file of 100000 bytes and a buffer of 32768, three chunks are full, the fourth has
    // 1696 bytes and those after it are empty.
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, m_bufferSize));
    if (want == 0) return 0;
    return static_cast<std::uint32_t>(m_stream->read(buffer, 1, want));
}

bool Mp3Player::request(std::uint32_t code, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize) {
    return Platform::deviceIoControl(m_device, code, in, inSize, out, outSize, nullptr);
}

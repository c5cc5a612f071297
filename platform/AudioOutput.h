#pragma once

#include <cstdint>
#include <vector>

// Where sound goes: the machine's audio device (through SDL), or the null output of headless
// runs and tests, which plays nothing and consumes audio on the engine clock instead. The null
// output is the default, so nothing needs a sound card unless the program asks for one.
//
// Both the mixer and the music stream of the decoder device feed an output of this kind. All
// feeding happens on the main thread: the engine calls endFrame once per frame, and with the
// null output every mixer or device call first catches up to EngineCore::tickMs, so a sample
// of n frames at rate r stops playing exactly n x 1000 / r ms after it started.
namespace AudioOutput {

// The choice applies to outputs opened afterwards (AudioMixer::setFormat, the first play, the
// decoder's first data); the program makes it before the engine starts.
void useNull();
// Opens the default device once to see that there is one. Returns false, and keeps the null
// output, when none can be opened (no sound card, no audio server): the game then runs silent,
// and telling the user is the caller's. A device that fails later falls back to the null output
// in the same way. The sound libraries' own messages are kept off the terminal.
bool useDevice();
bool usesDevice();

// Called by the engine at the end of every frame: tops up the device queues and, for the null
// output, consumes the frame's time.
void endFrame();

// What the null outputs consumed, as interleaved signed 16-bit samples at each output's own
// format, for tests. Capturing starts empty and keeps at most a minute of audio per stream.
void setCapture(bool on);
const std::vector<std::int16_t>& capturedMixer();
const std::vector<std::int16_t>& capturedMusic();

// A recording of a whole headless run, so that a person or a test can hear it: each stream on
// the engine clock from the moment recording starts, as a listener would have heard it. Time
// in which a stream's output was not open, was paused or ran out of data is silence, so the
// recording's length follows the clock alone. A stream keeps the format of the first output
// it opens; an output opened later in another format is left out (heard as silence).
struct Recording {
    std::int32_t rate = 0;       // frames per second
    std::int32_t channels = 0;   // 1 or 2
    std::vector<std::int16_t> samples;   // interleaved
};

// Starts an empty recording at the current engine tick, keeping at most limitSeconds of each
// stream; what comes later is dropped.
void startRecording(std::uint32_t limitSeconds);
// Ends the recording durationMs after its start: each stream then holds exactly the frames of
// that time (of the limit, when that is shorter), the end it did not hear as silence. A stream
// whose output never opened is silence in its output's default format.
void stopRecording(std::uint64_t durationMs);
// True when the limit cut the recording short.
bool recordingCut();
// Forgets the recording and stops one under way (tests).
void clearRecording();
const Recording& recordedMixer();
const Recording& recordedMusic();

}  // namespace AudioOutput

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/EngineTest.h"

// Running the real rallux program from a test, and reading back what it wrote.

struct ProgramResult {
    int status = -1;
    std::string output;   // stdout and stderr, or stderr alone
};

enum class ProgramOutput { Both, ErrorsOnly };

// Runs the program with args (a shell command line) and waits for it. environment goes before
// the command, e.g. "DISPLAY=:91" or "env -u DISPLAY". Status -1 when it could not be run or
// did not exit.
ProgramResult runProgram(const std::string& args, const std::string& environment = "",
                         ProgramOutput what = ProgramOutput::Both);
// The same for another program of the build (the autoplay).
ProgramResult runBinary(const std::string& binary, const std::string& args, const std::string& environment = "",
                        ProgramOutput what = ProgramOutput::Both);

// A private X server for one test, when the machine has Xvfb; display() is empty otherwise.
class VirtualDesktop {
public:
    VirtualDesktop();
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// A 16-bit PCM WAV file as the program writes it, from its header. rate is 0 when the file is
// missing, not such a file, or its sizes disagree with its length.
struct WavFile {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    std::uint32_t frames = 0;
    std::vector<std::int16_t> samples;   // interleaved
};
WavFile readWav(const std::filesystem::path& path);
// The same from the file's bytes.
WavFile parseWav(const std::string& bytes);

// A screenshot's pixels as 0xRRGGBB, top row first; empty when the file is missing or not a
// picture.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;

    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    // How many pixels of the box [x0, x1) x [y0, y1) pass the test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(std::uint32_t)>& test) const;
    // How many pixels of the box differ between the pictures.
    int differing(const Picture& other, int x0, int y0, int x1, int y1) const;
};
Picture readPicture(const std::filesystem::path& file);

inline int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

// The save file the game writes under a --save-dir folder.
std::filesystem::path saveFile(const std::filesystem::path& saveDir);
// Its values in file order (empty when there is none).
std::vector<std::int32_t> readSave(const std::filesystem::path& saveDir);

// A file's whole content; empty when it cannot be read.
std::string readText(const std::filesystem::path& file);

// One line of the autoplay's log: "FRAME TEXT".
struct LogLine {
    std::uint32_t frame = 0;
    std::string text;
};
// The log's lines in order; lines without a frame are passed over.
std::vector<LogLine> parseLog(const std::string& text);

// The build's sample data folder, from RALLUX_SAMPLE_DATA; empty when it is not set.
std::string sampleData();

// A test of the real program on the build's sample data: skipped when they are not built. folder
// is the test's own fresh folder for scripts, saves and pictures; kept is a folder under the build
// (named by the fixture) where the pictures worth looking at are copied.
class SampleProgramTest : public EngineTest {
protected:
    explicit SampleProgramTest(const char* keptFolder) : m_keptFolder(keptFolder) {}
    void SetUp() override;

    // Copies picture into the kept folder as name.png.
    void keepPicture(const std::filesystem::path& picture, const std::string& name) const;

    std::filesystem::path folder;
    std::filesystem::path kept;

private:
    const char* m_keptFolder;
};

/*
 * Runs a built program through the shell, waits for it to end, and turns the files it left behind
 * into values a test can compare. A run yields its exit status and captured text; the readers then
 * load sound, pictures, saves or logs from disk, so they belong after the run has returned. A
 * sound, picture, save or text file that can't be read gives an empty result instead of an error,
 * so tests check a rate, width or size first. A virtual desktop must outlive the runs that use its
 * display.
 */
#include "tests/app/ProgramTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/EngineHeap.h"
#include "platform/ImageLoader.h"
#include "platform/Surface.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

ProgramResult runProgram(const std::string& args, const std::string& environment, ProgramOutput what) {
    return runBinary(RALLUX_BINARY, args, environment, what);
}

// The shell parses the whole line, so quotes in args work: '' arrives as an empty argument.
// environment may be plain assignments or an env command, since the LSAN_OPTIONS assignment after
// it fits both. For ErrorsOnly the order of redirections matters: stderr is first pointed at the
// pipe, then stdout alone goes to /dev/null; swapped, both would be lost.
ProgramResult runBinary(const std::string& binary, const std::string& args, const std::string& environment,
                        ProgramOutput what) {
    // Under the sanitizer build the leak checker would add its list of suppressed library leaks
    // to what the program printed.
    const std::string command = environment + " LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " +
                                binary + " " + args +
                                (what == ProgramOutput::Both ? " 2>&1" : " 2>&1 >/dev/null");
    ProgramResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.output += buffer;
    // The loop above reads to end of file first, so the program can't block on a full pipe while
    // pclose waits for it.
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

VirtualDesktop::VirtualDesktop() {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) return;
    // The server picks a free display itself and writes its number to the pipe once it accepts
    // connections: suites running side by side (or two checkouts' suites) never share one, and
    // a window of one test never takes the focus from another's.
    int fds[2];
    if (::pipe(fds) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(fds[0]);
        // The write end stays open across exec, so the server can be told its descriptor number as
        // text.
        const std::string fd = std::to_string(fds[1]);
        ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (m_pid < 0) {
        ::close(fds[0]);
        return;
    }
    std::string number;
    pollfd reader{fds[0], POLLIN, 0};
    char c = 0;
    // Up to ten seconds for the server to come up; it ends the number with a newline.
    while (::poll(&reader, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    // Without the closing newline the number may be cut short, so it is dropped and display()
    // stays empty. "91" and a newline give ":91".
    if (!number.empty() && c == '\n') m_display = ":" + number;
}

VirtualDesktop::~VirtualDesktop() {
    // The guard matters: kill with -1, the value when nothing was started, would signal every
    // process the user may signal. Waiting afterwards reaps the server.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

WavFile readWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return parseWav(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

WavFile parseWav(const std::string& bytes) {
    // Little-endian reads; going through unsigned char keeps bytes of 0x80 and up from being
    // sign-extended.
    auto u16 = [&](std::size_t at) {
        return std::uint32_t{static_cast<unsigned char>(bytes[at])} | std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    WavFile wav;
    // The length is tested first, so the fixed header offsets below are in range. Samples must
    // start at byte 44: a file with another chunk before its data is refused.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0)
        return wav;
    const std::uint32_t channels = u16(22);
    const bool pcm16 = u32(16) == 16 && u16(20) == 1 && u16(34) == 16 && (channels == 1 || channels == 2);
    const bool sizes = u32(4) == bytes.size() - 8 && u32(40) == bytes.size() - 44 && u32(28) == u32(24) * channels * 2 &&
                       u16(32) == channels * 2;
    if (!pcm16 || !sizes) return wav;
    wav.rate = u32(24);
    wav.channels = channels;
    // One frame is a sample per channel: 42336 data bytes in mono make 21168 frames, 960 ms at
    // 22050 Hz.
    wav.frames = u32(40) / (channels * 2);
    wav.samples.resize(std::size_t{wav.frames} * channels);
    for (std::size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<std::int16_t>(u16(44 + 2 * i));
    return wav;
}

// The box isn't clipped, so it must lie inside the picture; an empty box counts 0.
int Picture::count(int x0, int y0, int x1, int y1, const std::function<bool(std::uint32_t)>& test) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
}

int Picture::differing(const Picture& other, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += at(x, y) != other.at(x, y) ? 1 : 0;
    return n;
}

Picture readPicture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture p;
    Surface* s = ImageLoader::loadSurfaceFromMemory(bytes.data(), bytes.size(), kPixelFormatArgb8888);
    if (s == nullptr) return p;
    p.width = s->width();
    p.height = s->height();
    p.rgb.assign(s->pixels(), s->pixels() + static_cast<std::size_t>(p.width) * p.height);
    // Drops alpha, so 0xFF102030 becomes 0x102030 and comparisons see colour alone.
    for (std::uint32_t& c : p.rgb) c &= 0xFFFFFFu;
    heapDelete(s);
    return p;
}

std::filesystem::path saveFile(const std::filesystem::path& saveDir) {
    return saveDir / "MyGames" / "KTRB700311_Rallux" / "KTRB700311_RLX_save.dat";
}

std::vector<std::int32_t> readSave(const std::filesystem::path& saveDir) {
    std::ifstream in(saveFile(saveDir), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int32_t> values;
    // Little-endian 32-bit values; a tail shorter than four bytes is ignored, so 10 bytes give two
    // values.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k])); };
        values.push_back(static_cast<std::int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24));
    }
    return values;
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<LogLine> parseLog(const std::string& text) {
    std::vector<LogLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first space only: "120 level start" gives frame 120 and "level start".
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || space == 0) continue;
        lines.push_back({static_cast<std::uint32_t>(std::stoul(line.substr(0, space))), line.substr(space + 1)});
    }
    return lines;
}

std::string sampleData() {
    const char* data = std::getenv("RALLUX_SAMPLE_DATA");
    return data != nullptr ? data : "";
}

void SampleProgramTest::SetUp() {
    EngineTest::SetUp();
    // The skip returns from here, leaving folder and kept unset, and the test body doesn't run.
    if (sampleData().empty() || !std::filesystem::exists(sampleData() + "/data_320.cfl"))
        GTEST_SKIP() << "the sample data are not built";
    folder = m_data.root().path();
    // Beside the sample data, not in the temporary root: data in /b/sample keeps pictures in /b/
    // plus the fixture's folder name.
    kept = std::filesystem::path(sampleData()).parent_path() / m_keptFolder;
    std::filesystem::create_directories(kept);
}

void SampleProgramTest::keepPicture(const std::filesystem::path& picture, const std::string& name) const {
    std::error_code ec;
    // Replaces the picture of an earlier run; a failed copy fails the test without throwing or
    // stopping it.
    std::filesystem::copy_file(picture, kept / (name + ".png"), std::filesystem::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << name;
}

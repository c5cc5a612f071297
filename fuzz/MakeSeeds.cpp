// Writes the seed inputs of the fuzz targets that read binary formats made by our writers:
// pictures of each format, a zip, WAV samples and an MP3 stream. Run it from the fuzz build
// after a change of a writer:  build/fuzz/fuzz/make_fuzz_seeds fuzz/corpus
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ImageLoader.h"
#include "platform/Surface.h"
#include "testing/ImageWriter.h"
#include "testing/Mp3Encoder.h"
#include "testing/WavWriter.h"
#include "testing/ZipWriter.h"

namespace {

// Read as 0xAARRGGBB, four to a row: opaque red, green, blue and white on top, then four equal
// greys with alpha 0x80.
const std::uint32_t kPixels[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                  0x80808080, 0x80808080, 0x80808080, 0x80808080};

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // This also reports a failed open, since the write on an unopened stream sets its error state.
    return static_cast<bool>(out);
}

std::string fromVector(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

bool writePictures(const std::string& folder) {
    Surface* s = Surface::create(4, 2, kPixelFormatArgb8888);
    if (s == nullptr) return false;
    // Row by row: index 5 lands in column 1 of row 1.
    for (int i = 0; i < 8; ++i) s->setPixel(i % 4, i / 4, kPixels[i]);
    bool ok = ImageLoader::savePng(s, (folder + "/a.png").c_str()) &&
              ImageLoader::saveJpeg(s, (folder + "/a.jpg").c_str(), 50);
    // Freed before ok is tested, so a failed save does not leak the surface. From here on, the
    // first failure skips the remaining files.
    delete s;
    ok = ok && writeBytes(folder + "/a.tga", fromVector(ImageWriter::tga(4, 2, kPixels, true)));
    ok = ok && writeBytes(folder + "/opaque.tga", fromVector(ImageWriter::tga(4, 2, kPixels, false)));
    ok = ok && writeBytes(folder + "/a.pcx", fromVector(ImageWriter::pcx(4, 2, kPixels)));
    // Run-length TGA: a repeat packet of 3 red pixels, then a raw packet of 5.
    std::string rle = std::string("\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x04\x00\x02\x00\x20\x28", 18);
    // In 0x82 the high bit marks a repeat and the low seven bits hold the count less one, so 2
    // means 3 pixels. The one pixel that follows is stored blue, green, red, alpha. The explicit
    // length keeps the zero bytes, where a plain literal would be cut short.
    rle += std::string("\x82\x00\x00\xff\xff", 5);
    // With the high bit clear this is a raw packet: 4 means 5 pixels, and 3 + 5 fills the 4 by 2
    // picture.
    rle += std::string("\x04", 1);
    // Starts at 3 because the repeat packet covered pixels 0 to 2. Shifting from the low byte up
    // gives the same blue-first order.
    for (int i = 3; i < 8; ++i)
        for (int shift : {0, 8, 16, 24}) rle.push_back(static_cast<char>(kPixels[i] >> shift));
    return ok && writeBytes(folder + "/rle.tga", rle);
}

bool writeArchive(const std::string& folder) {
    // The members cover both storage methods and a name with a folder. ArchiveFuzz.cpp also opens
    // these names directly, asking for "B.TXT" in capitals.
    ZipWriter zip;
    zip.addMember("a.txt", std::string(40, 'a') + "end", ZipWriter::Method::Deflate);
    zip.addMember("B.txt", "stored member", ZipWriter::Method::Store);
    // The length is given because the first byte is zero and would end a C string at once.
    zip.addMember("dir/c.bin", std::string("\x00\x01\x02\x03", 4), ZipWriter::Method::Deflate);
    return zip.write(folder + "/three.cfl");
}

bool writeSounds(const std::string& folder) {
    std::vector<std::int16_t> mono(24);
    // The ramp ends at 23 * 1000 = 23000, within the 16-bit limit of 32767.
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<std::int16_t>(i * 1000);
    std::vector<std::uint8_t> stereo(32);
    // The highest value is 31 * 8 = 248, so the ramp never wraps in a byte.
    for (std::size_t i = 0; i < stereo.size(); ++i) stereo[i] = static_cast<std::uint8_t>(i * 8);
    return writeBytes(folder + "/mono16.wav", wavBytes16(mono, 1, 22050)) &&
           writeBytes(folder + "/stereo8.wav", wavBytes8(stereo, 2, 11025));
}

bool writeMusic(const std::string& folder) {
    std::vector<std::int16_t> pcm(2205);   // 0.1 s
    // A 440 Hz sine, 44 full cycles in these samples, with a peak of 8000 that fits 16 bits.
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(8000.0 * std::sin(static_cast<double>(i) * 2.0 * 3.14159265 * 440.0 / 22050));
    std::vector<unsigned char> mp3;
    if (!encodeMp3(pcm, 1, 22050, 56, mp3)) return false;
    // The first byte is the fuzz target's chunk size: 16 + 2 * 16 bytes.
    return writeBytes(folder + "/tone.mp3", std::string(1, '\x02') + std::string(mp3.begin(), mp3.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    const std::string corpus = argv[1];
    std::error_code ec;
    // The error code keeps create_directories from throwing. It is not checked here, as a folder
    // that could not be made shows up as a failed write below.
    for (const char* name : {"image_loader", "archive", "wav", "mp3_stream"})
        std::filesystem::create_directories(corpus + "/" + name, ec);
    // The groups run in order and stop at the first failure, so later folders may stay empty when
    // the exit code is 1.
    const bool ok = writePictures(corpus + "/image_loader") && writeArchive(corpus + "/archive") &&
                    writeSounds(corpus + "/wav") && writeMusic(corpus + "/mp3_stream");
    if (!ok) std::fprintf(stderr, "make_fuzz_seeds: a seed could not be written\n");
    return ok ? 0 : 1;
}

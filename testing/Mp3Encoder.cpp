/*
 * Turns PCM samples into a complete MP3 in memory through one LAME encoder that lives only for the
 * call. The samples go in as a single block, the flush adds what the encoder still holds, and the
 * info frame is then written over the start of the output. A failing step skips the later ones,
 * but the encoder is closed on that path as well.
 */
#include "testing/Mp3Encoder.h"

#include <lame/lame.h>

#include <cstring>

bool encodeMp3(const std::vector<std::int16_t>& samples, std::int32_t channels, std::int32_t rate,
               std::int32_t kbps, std::vector<unsigned char>& out) {
    out.clear();
    if (channels != 1 && channels != 2) return false;
    lame_global_flags* lame = lame_init();
    if (lame == nullptr) return false;
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_brate(lame, kbps);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);   // the info frame with delay and padding
    bool ok = lame_init_params(lame) >= 0;

    const int frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
    // LAME's worst case for one call, a quarter more than the frame count plus 7200 bytes: 1152
    // frames give 8640. The flush reuses the buffer.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(frames) * 5 / 4 + 7200);
    if (ok) {
        std::vector<short> copy(samples.begin(), samples.end());
        // Mono passes the same samples as left and right.
        const int n = channels == 1
                          ? lame_encode_buffer(lame, copy.data(), copy.data(), frames, buffer.data(),
                                               static_cast<int>(buffer.size()))
                          : lame_encode_buffer_interleaved(lame, copy.data(), frames, buffer.data(),
                                                           static_cast<int>(buffer.size()));
        ok = n >= 0;
        if (ok) out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
    if (ok) {
        const int n = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
        ok = n >= 0;
        if (ok) out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
    if (ok) {
        // The info frame is known only at the end; it replaces the placeholder first frame.
        unsigned char tag[2880];
        const std::size_t n = lame_get_lametag_frame(lame, tag, sizeof tag);
        if (n > 0 && n <= out.size()) std::memcpy(out.data(), tag, n);
    }
    lame_close(lame);
    // A failure never leaves half a file in out.
    if (!ok) out.clear();
    return ok;
}

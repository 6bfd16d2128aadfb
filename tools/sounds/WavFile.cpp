/*
 * Converts between sample buffers and WAV files, with the byte work kept apart from file access.
 * Writing takes mono floats and produces a fixed 44-byte header followed by 16-bit PCM. Reading
 * walks the chunks in order, takes the format from one and the samples from another, and keeps
 * them as integers. The two directions are not symmetrical: the reader also accepts several
 * channels and skips chunks it does not know.
 */
#include "sounds/WavFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace sounds {
namespace {

// WAV numbers are stored low byte first, whatever the machine's own byte order.
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The caller must make sure that four bytes exist at `at`. Widening each byte before shifting
// keeps the top one from overflowing a signed int.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool Tag(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate) {
    std::vector<std::uint8_t> b;
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own 8-byte tag and size field. 100 samples make 200 data bytes,
    // a value of 236 here and a file of 244 bytes.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per sample frame: one channel of two bytes.
    Put32(b, static_cast<std::uint32_t>(sampleRate) * 2);
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (float s : samples) {
        // Clamping prevents loud samples from wrapping to the opposite sign in 16 bits. Scaling by
        // 32767 maps -1 and 1 to -32767 and 32767.
        float c = std::clamp(s, -1.0f, 1.0f);
        auto v = static_cast<std::int16_t>(std::lround(c * 32767.0f));
        Put16(b, static_cast<std::uint16_t>(v));
    }
    return b;
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate,
              std::string* error) {
    std::vector<std::uint8_t> bytes = EncodeWav(samples, sampleRate);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test covers both a failed open and a failed write, since writing to an unopened stream
    // also leaves it in error.
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Stops at the first data chunk. On failure `out` may already hold the format fields, so use it
// only after a true result.
bool DecodeWav(const std::vector<std::uint8_t>& b, WavData* out, std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) return fail("not a RIFF WAVE file");
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::uint32_t size = Get32(b, at + 4);
        std::size_t body = at + 8;
        // Checking the whole chunk here lets the code below read its body without further bounds
        // tests.
        if (body + size > b.size()) return fail("chunk runs past the end of the file");
        if (Tag(b, at, "fmt ")) {
            // The size is tested first because the fields read below reach up to byte 15 of the
            // chunk body.
            if (size < 16 || Get16(b, body) != 1) return fail("not PCM");
            out->channels = Get16(b, body + 2);
            out->sampleRate = static_cast<int>(Get32(b, body + 4));
            out->bitsPerSample = Get16(b, body + 14);
            haveFormat = true;
        } else if (Tag(b, at, "data")) {
            if (!haveFormat) return fail("data before format");
            if (out->bitsPerSample != 16) return fail("not 16-bit");
            // Counts samples across all channels, still interleaved. An odd trailing byte is
            // dropped.
            out->samples.resize(size / 2);
            for (std::size_t i = 0; i < out->samples.size(); ++i)
                out->samples[i] = static_cast<std::int16_t>(Get16(b, body + 2 * i));
            return true;
        }
        // Chunks are padded to an even length that the size does not include. A 5-byte body at 20
        // is followed by the next chunk at 26.
        at = body + size + (size & 1);
    }
    return fail("no data chunk");
}

bool ReadWav(const std::string& path, WavData* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    // The extra parentheses around the first argument stop this line from being parsed as a
    // function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeWav(bytes, out, error);
}

}  // namespace sounds

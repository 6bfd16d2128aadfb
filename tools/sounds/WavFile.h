#pragma once
// 16-bit PCM mono WAV files.

#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples;
};

// Samples in [-1, 1] are rounded to 16 bits; values beyond are clipped.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate);
bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate, std::string* error);
// Reads a PCM WAV; false when the file is not one.
bool ReadWav(const std::string& path, WavData* out, std::string* error);
bool DecodeWav(const std::vector<std::uint8_t>& bytes, WavData* out, std::string* error);

}  // namespace sounds

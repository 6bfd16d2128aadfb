#pragma once
// Ogg Vorbis encoding of mono samples with libvorbisenc.

#include <cstdint>
#include <string>
#include <vector>

#include "sounds/Synth.h"

namespace sounds {

// Quality in [-0.1, 1] (0.4 is about 110 kbit/s); a fixed stream serial keeps the
// output identical from run to run.
std::vector<std::uint8_t> EncodeOgg(const Samples& samples, int sampleRate, float quality,
                                    const std::string& title);
bool WriteOgg(const std::string& path, const Samples& samples, int sampleRate, float quality,
              const std::string& title, std::string* error);

}  // namespace sounds

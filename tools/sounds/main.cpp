// bastrow-make-sounds OUTDIR [--music-wav FILE]
// Synthesises the sound effects and the music into OUTDIR with audio.json; --music-wav
// also writes the music loop as WAV for listening or checking the loop point.

#include <cstdio>
#include <string>

#include "sounds/AudioPack.h"
#include "sounds/MusicTrack.h"
#include "sounds/WavFile.h"

int main(int argc, char** argv) {
    std::string out, musicWav;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--music-wav" && i + 1 < argc) {
            musicWav = argv[++i];
        } else if (!a.empty() && a[0] != '-' && out.empty()) {
            out = a;
        } else {
            std::fprintf(stderr, "usage: %s OUTDIR [--music-wav FILE]\n", argv[0]);
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: %s OUTDIR [--music-wav FILE]\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!sounds::WriteAudio(out, &error)) {
        std::fprintf(stderr, "bastrow-make-sounds: %s\n", error.c_str());
        return 1;
    }
    if (!musicWav.empty() &&
        !sounds::WriteWav(musicWav, sounds::RenderMusic(), sounds::kSampleRate, &error)) {
        std::fprintf(stderr, "bastrow-make-sounds: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote sounds to %s\n", out.c_str());
    return 0;
}

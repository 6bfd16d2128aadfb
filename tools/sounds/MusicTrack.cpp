/*
 * Synthesizes a looping 16-bar tune from a chord table and a melody string. Melody turns the
 * string into timed notes, Pulse voices the lead and the arpeggio, and RenderMusic mixes these
 * with bass and drums bar by bar into one buffer. The buffer runs past the loop's end while
 * mixing; the surplus is then folded back onto the start, before the filter, clipping and level
 * are applied to the whole. All timing derives from the tempo and bar count, which the chords and
 * melody have to match.
 */
#include "sounds/MusicTrack.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace sounds {

namespace {

constexpr float kBpm = 150.0f;
constexpr int kBars = 16;
// At 150 beats a minute a beat is 0.4 s, an eighth 0.2 s and a bar 1.6 s.
constexpr float kBeat = 60.0f / kBpm;
constexpr float kEighth = kBeat / 2.0f;
constexpr float kBar = kBeat * 4.0f;

// One chord root (MIDI) per bar and whether it is minor.
struct Chord {
    int root;
    bool minor;
};
// Raising kBars without adding rows would compile, but the extra bars would get root 0, and the
// melody would need more bars too.
const Chord kChords[kBars] = {{48, false}, {43, false}, {45, true},  {41, false}, {48, false}, {43, false},
                              {41, false}, {43, false}, {45, true},  {41, false}, {48, false}, {43, false},
                              {41, false}, {43, false}, {48, false}, {43, false}};

// Eight eighth-notes per bar: a note name, "." to hold, "-" for a rest.
const char* kMelody =
    "E5 . G5 . C6 . B5 A5 | G5 . D5 . G5 . A5 B5 | C6 . A5 . E5 . A5 . | F5 . A5 G5 F5 . E5 D5 | "
    "E5 . G5 . C6 . D6 E6 | D6 . B5 . G5 . A5 B5 | C6 . A5 . F5 . A5 C6 | B5 . G5 . A5 B5 D6 . | "
    "E6 . D6 C6 A5 . C6 . | A5 . G5 F5 A5 . - . | G5 . E5 G5 C6 . E5 . | D5 . G5 . B5 . D6 . | "
    "C6 . A5 . F5 . A5 . | B5 . G5 . D5 . G5 . | E5 . G5 . C6 . E6 . | D6 . C6 . B5 . G5 . |";

// Expects a capital A to G, an optional # and a single octave digit, none of which is checked. E5
// gives 12 * 6 + 4 = 76.
int NoteNumber(const std::string& name) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int n = steps[name[0] - 'A'];
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++n;
        ++i;
    }
    int octave = name[i] - '0';
    return 12 * (octave + 1) + n;
}

struct Note {
    float start;
    float length;
    int midi;
};

// Each token except a bar line takes one eighth, so a bar with too few or too many shifts all that
// follows. The opening "E5 . G5" yields E5 at 0 s lasting 0.4 s, then G5 at 0.4 s.
std::vector<Note> Melody() {
    std::vector<Note> notes;
    std::istringstream in(kMelody);
    std::string tok;
    int step = 0;
    while (in >> tok) {
        if (tok == "|") continue;
        if (tok == ".") {
            if (!notes.empty()) notes.back().length += kEighth;
        } else if (tok != "-") {
            notes.push_back({step * kEighth, kEighth, NoteNumber(tok)});
        }
        ++step;
    }
    return notes;
}

// Vibrato is a fraction of the pitch, so 0.006 sways it by 0.6 percent either way; it fades in
// over the first quarter second, and 0 keeps the pitch steady.
Samples Pulse(float len, int midi, float duty, float gain, float vibrato) {
    float hz = MidiToHz(static_cast<float>(midi));
    Curve env = Ramp({{0.0f, 0.0f}, {0.004f, 1.0f}, {0.08f, 0.75f}, {len - 0.02f, 0.6f}, {len, 0.0f}});
    return Tone(
        len, Wave::Square,
        [hz, vibrato](float t) {
            return hz * (1.0f + vibrato * std::sin(kTwoPi * 5.5f * t) * std::min(1.0f, t * 4.0f));
        },
        [env, gain](float t) { return env(t) * gain; }, duty);
}

}  // namespace

MusicInfo MusicTrackInfo() {
    return {kBpm, kBars, kBars * kBar};
}

Samples RenderMusic() {
    const float loop = kBars * kBar;
    // The two extra seconds give late sounds room to ring until they are folded back below.
    Samples mix(SampleCount(loop + 2.0f), 0.0f);
    // Lead.
    for (const Note& n : Melody())
        MixInto(mix, Pulse(n.length * 0.95f, n.midi, 0.25f, 0.2f, 0.006f), n.start);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kChords[bar];
        float t0 = bar * kBar;
        // Bar 0, root 48 major, plays 72, 76, 79, 84 four times over; a minor chord lowers only
        // the second note by a semitone.
        int third = c.minor ? 3 : 4;
        // Arpeggio in sixteenths, an octave above the lead's low end.
        const int arp[4] = {0, third, 7, 12};
        for (int i = 0; i < 16; ++i)
            MixInto(mix, Pulse(kEighth * 0.45f, c.root + 24 + arp[i % 4], 0.125f, 0.055f, 0.0f),
                    t0 + i * kEighth / 2.0f);
        // Bouncing bass: root and octave in eighths, a fifth on the last.
        for (int i = 0; i < 8; ++i) {
            // With root 48 this alternates 36 and 48, then ends on 36 + 12 + 7 = 55.
            int note = c.root - 12 + ((i & 1) ? 12 : 0) + (i == 7 ? 7 : 0);
            Samples b =
                Tone(kEighth * 0.9f, Wave::Triangle, Constant(MidiToHz(static_cast<float>(note))),
                     Ramp({{0.0f, 0.0f}, {0.005f, 1.0f}, {kEighth * 0.7f, 0.7f}, {kEighth * 0.9f, 0.0f}}));
            MixInto(mix, b, t0 + i * kEighth, 0.3f);
        }
        // Drums: kick on 1 and 3 (and the "and" of 3), snare on 2 and 4, closed hats on eighths.
        for (float beat : {0.0f, 2.0f, 2.5f}) {
            Samples kick =
                Tone(0.22f, Wave::Sine, Ramp({{0.0f, 150.0f}, {0.06f, 50.0f}}), Decay(0.001f, 0.06f));
            MixInto(mix, kick, t0 + beat * kBeat, beat == 2.5f ? 0.35f : 0.55f);
        }
        for (float beat : {1.0f, 3.0f}) {
            // The number given to Noise differs for each snare hit but repeats from run to run:
            // bar 2 uses 1009 and 1011.
            Samples snare = Noise(0.2f, 1000 + bar * 4 + static_cast<int>(beat), Decay(0.001f, 0.05f));
            Filter(snare, FilterType::BandPass, Constant(2200.0f), 0.7f);
            // Mixed in after the band-pass, which would otherwise weaken this low 185 Hz body.
            MixInto(snare, Tone(0.1f, Wave::Triangle, Constant(185.0f), Decay(0.001f, 0.03f)), 0.0f, 0.6f);
            MixInto(mix, snare, t0 + beat * kBeat, 0.32f);
        }
        for (int i = 0; i < 8; ++i) {
            // The bar's last hat is left open: longer, slower to fade and a little louder.
            bool open = i == 7;
            Samples hat =
                Noise(open ? 0.2f : 0.05f, 2000 + bar * 8 + i, Decay(0.0005f, open ? 0.06f : 0.012f));
            Filter(hat, FilterType::HighPass, Constant(7000.0f));
            MixInto(mix, hat, t0 + i * kEighth, open ? 0.12f : 0.09f);
        }
        // A crash marks the start of each eight-bar half.
        if (bar == 0 || bar == 8) {
            Samples crash = Noise(1.5f, 3000 + bar, Decay(0.002f, 0.4f));
            Filter(crash, FilterType::HighPass, Constant(4500.0f));
            MixInto(mix, crash, t0, 0.12f);
        }
    }
    // Fold what rings past the loop's end onto its start.
    std::size_t n = static_cast<std::size_t>(SampleCount(loop));
    // Sample n + k lands on sample k, so the tail carries on across the repeat. The index stays in
    // range because the tail is far shorter than the 25.6 s loop.
    for (std::size_t i = n; i < mix.size(); ++i) mix[i - n] += mix[i];
    mix.resize(n);
    Filter(mix, FilterType::LowPass, Constant(9000.0f));
    SoftClip(mix, 1.2f);
    // The level is set last because both the filter and the clipping change it.
    Normalize(mix, 0.85f);
    return mix;
}

}  // namespace sounds

/*
 * Synthesizes each sound effect from scratch by layering tones, noise and decaying partials, then
 * offers them all through one table. A recipe usually builds its main layer, filters the extra
 * layers separately, mixes them in at chosen times and ends with the shared fade and level step.
 * Filters work in place, so a layer has to be filtered before it is mixed if the rest is to stay
 * untouched. Noise seeds are fixed numbers, which makes a recipe give the same samples on each
 * call. Nothing is rendered until a table entry's `make` is called.
 */
#include "sounds/SoundEffects.h"

#include <cmath>

namespace sounds {

namespace {

// The fades come before the scaling, so the peak is measured on what remains after them. In the
// other order a loud first or last sample could be faded away and leave the clip below `peak`.
Samples Finish(Samples s, float peak) {
    Declick(s);
    Normalize(s, peak);
    return s;
}

// Filtered noise whose band sweeps, shaped by `amp`: wind past an arm or a bat.
Samples Whoosh(float seconds, float from, float peakHz, float to, std::uint64_t seed) {
    // Loudness and band centre both reach their maximum at this moment, 45% of the way in: 0.171 s
    // for a 0.38 s whoosh.
    float mid = seconds * 0.45f;
    Samples s = Noise(seconds, seed, Ramp({{0.0f, 0.0f}, {mid, 1.0f}, {seconds, 0.0f}}));
    Filter(s, FilterType::BandPass, Ramp({{0.0f, from}, {mid, peakHz}, {seconds, to}}), 1.4f);
    Filter(s, FilterType::LowPass, Constant(5000.0f));
    return s;
}

// Bat on ball: a hard click and the blade's wooden modes.
Samples BatTock(float base, float ring, std::uint64_t seed, float crack) {
    // The multipliers are not whole numbers, which sounds like a struck solid and not like a
    // string. A base of 640 Hz gives about 640, 1197, 1952 and 2944 Hz. `ring` stretches those
    // four decays, while the 170 Hz thump keeps its own length.
    Samples s = Partials(0.45f, {{base, 0.045f * ring, 1.0f},
                                 {base * 1.87f, 0.03f * ring, 0.6f},
                                 {base * 3.05f, 0.02f * ring, 0.35f},
                                 {base * 4.6f, 0.012f * ring, 0.2f},
                                 {170.0f, 0.03f, 0.5f}});
    Samples click = Noise(0.012f, seed, Decay(0.0005f, 0.0025f));
    Filter(click, FilterType::HighPass, Constant(2500.0f));
    MixInto(s, click, 0.0f, crack);
    return s;
}

// Crowd: many voices of band-limited noise with a swell, plus a low roar.
Samples Crowd(float seconds, float swell, std::uint64_t seed) {
    Samples s(SampleCount(seconds), 0.0f);
    // Ramp needs its times in rising order, so `swell` has to stay below 55% of `seconds`. For a 3
    // s crowd with a swell of 0.35 s the points lie at 0, 0.35, 1.65 and 3 s.
    Curve shape = Ramp({{0.0f, 0.0f}, {swell, 1.0f}, {seconds * 0.55f, 0.85f}, {seconds, 0.0f}});
    const float bands[] = {520.0f, 850.0f, 1300.0f, 2100.0f, 3200.0f};
    for (int i = 0; i < 5; ++i) {
        // Each band has its own wobble and noise seeds, so the bands flutter independently. With
        // shared seeds they would pulse together as one sound.
        NoiseSource wobble(seed + 100 + i);
        float rate = 3.0f + wobble.Unit() * 4.0f, depth = 0.3f + wobble.Unit() * 0.3f,
              phase = wobble.Unit() * 6.0f;
        // The sine moves the gain between the full swell and (1 - 2 * depth) times it. At a depth
        // of 0.3 the band therefore varies between 1.0 and 0.4 of the swell.
        Samples band = Noise(seconds, seed + i, [=](float t) {
            return shape(t) * (1.0f - depth + depth * std::sin(kTwoPi * rate * t + phase));
        });
        Filter(band, FilterType::BandPass, Constant(bands[i]), 1.8f);
        MixInto(s, band, 0.0f, i < 2 ? 1.0f : 0.7f);
    }
    Samples roar = Noise(seconds, seed + 9, shape);
    Filter(roar, FilterType::LowPass, Constant(420.0f));
    MixInto(s, roar, 0.0f, 0.9f);
    // A few whistles and "whoo"s rising out of the noise.
    NoiseSource voices(seed + 50);
    for (int v = 0; v < 6; ++v) {
        // A voice may outlast the noise bed, and MixInto then lengthens the result. With `seconds`
        // at 1.2, a start near 0.75 s and a length near 0.75 s end close to 1.5 s.
        float at = 0.15f + voices.Unit() * seconds * 0.5f;
        float f0 = 350.0f + voices.Unit() * 500.0f;
        float len = 0.35f + voices.Unit() * 0.4f;
        bool whistle = voices.Unit() > 0.6f;
        // About four voices in ten are whistles, gliding from 4 to 5 times `f0`; the others rise
        // by half. An `f0` of 400 Hz gives a whistle from 1600 to 2000 Hz or a shout from 400 to
        // 600 Hz.
        Samples voice = Tone(len, whistle ? Wave::Sine : Wave::Saw,
                             Ramp({{0.0f, whistle ? f0 * 4.0f : f0}, {len, whistle ? f0 * 5.0f : f0 * 1.5f}}),
                             Ramp({{0.0f, 0.0f}, {len * 0.3f, 1.0f}, {len, 0.0f}}));
        if (!whistle) Filter(voice, FilterType::BandPass, Constant(f0 * 2.2f), 2.0f);
        MixInto(s, voice, at, whistle ? 0.08f : 0.25f);
    }
    return s;
}

Samples Square(float seconds, float hz, const Curve& amp, float duty = 0.5f) {
    return Tone(seconds, Wave::Square, Constant(hz), amp, duty);
}

// The first beep lasts 0.15 s and the second starts at 0.22 s, which leaves a 0.07 s gap and a
// clip of 0.44 s.
Samples AutoHorn() {
    Samples s;
    for (int i = 0; i < 2; ++i) {
        float len = i == 0 ? 0.15f : 0.22f;
        Curve env = Ramp({{0.0f, 0.0f}, {0.01f, 1.0f}, {len - 0.03f, 0.9f}, {len, 0.0f}});
        // A fast 28 Hz vibrato of 1.2% moves the pitch about 6.7 Hz either side of 560 Hz, giving
        // the horn its rattle.
        Curve pitch = [](float t) { return 560.0f * (1.0f + 0.012f * std::sin(kTwoPi * 28.0f * t)); };
        Samples beep = Tone(len, Wave::Square, pitch, env, 0.3f);
        // The upper tone reuses the same vibrato at 1.26 times the pitch, roughly a major third,
        // so both reeds waver together. Capturing `pitch` by reference works because the curve is
        // used only during this call.
        Samples second = Tone(
            len, Wave::Square, [&](float t) { return pitch(t) * 1.26f; }, env, 0.3f);
        MixInto(beep, second, 0.0f, 0.6f);
        Filter(beep, FilterType::BandPass, Constant(1500.0f), 0.9f);
        MixInto(s, beep, i * 0.22f);
    }
    return Finish(s, 0.8f);
}

Samples BallPitch() {
    // The pitch falls from 120 to 62 Hz in 0.12 s and then holds there, since Ramp keeps its last
    // value while the decay fades the tone.
    Samples s = Tone(0.25f, Wave::Sine, Ramp({{0.0f, 120.0f}, {0.12f, 62.0f}}), Decay(0.002f, 0.055f));
    Samples dirt = Noise(0.12f, 11, Decay(0.001f, 0.025f));
    Filter(dirt, FilterType::LowPass, Constant(1800.0f));
    MixInto(s, dirt, 0.0f, 0.6f);
    return Finish(s, 0.85f);
}

Samples BallSwing() {
    return Finish(Whoosh(0.38f, 350.0f, 1600.0f, 500.0f, 21), 0.7f);
}

Samples BatHit() {
    return Finish(BatTock(640.0f, 1.0f, 31, 0.8f), 0.85f);
}

Samples BatNormalHit() {
    return Finish(BatTock(540.0f, 1.2f, 41, 1.0f), 0.9f);
}

Samples BatPerfectHit() {
    // A longer ring and a louder click than in the other two bat sounds set this hit apart, before
    // the high partials and a faint rush of air are added.
    Samples s = BatTock(700.0f, 1.8f, 51, 1.6f);
    Samples ring = Partials(0.6f, {{1320.0f, 0.12f, 0.25f}, {2640.0f, 0.08f, 0.12f}});
    MixInto(s, ring, 0.0f, 1.0f);
    Samples air = Whoosh(0.3f, 2500.0f, 1200.0f, 600.0f, 52);
    MixInto(s, air, 0.02f, 0.25f);
    return Finish(s, 0.95f);
}

Samples Bull() {
    const float len = 1.3f;
    Curve pitch = Ramp({{0.0f, 105.0f}, {0.35f, 128.0f}, {1.0f, 118.0f}, {len, 88.0f}});
    Samples s = Tone(
        len, Wave::Saw, [&](float t) { return pitch(t) * (1.0f + 0.01f * std::sin(kTwoPi * 5.0f * t)); },
        Ramp({{0.0f, 0.0f}, {0.15f, 1.0f}, {1.0f, 0.9f}, {len, 0.0f}}));
    // Both copies are taken from the unfiltered saw because Filter overwrites its input. The two
    // bands run in parallel like vowel formants; filtering one after the other would remove most
    // of the sound.
    Samples f1 = s, f2 = s;
    // The lower formant rises from 380 to 650 Hz and falls back, as if the mouth opened and closed
    // during the moo.
    Filter(f1, FilterType::BandPass, Ramp({{0.0f, 380.0f}, {0.4f, 650.0f}, {len, 420.0f}}), 3.0f);
    Filter(f2, FilterType::BandPass, Constant(1100.0f), 4.0f);
    Samples out = f1;
    MixInto(out, f2, 0.0f, 0.5f);
    MixInto(out, s, 0.0f, 0.05f);
    return Finish(out, 0.85f);
}

Samples CarHorn() {
    Curve env = Ramp({{0.0f, 0.0f}, {0.02f, 1.0f}, {0.55f, 0.85f}, {0.62f, 0.0f}});
    Samples s = Square(0.62f, 392.0f, env);
    // 392 and 494 Hz stand about a major third apart, and the shared envelope makes them start and
    // stop as one horn.
    MixInto(s, Square(0.62f, 494.0f, env), 0.0f, 0.8f);
    Filter(s, FilterType::LowPass, Constant(2200.0f));
    Filter(s, FilterType::HighPass, Constant(250.0f));
    // Saturation follows the filters so that the harmonics it adds are not filtered away again.
    // Before them, it would mostly flatten the raw square waves.
    SoftClip(s, 1.5f);
    return Finish(s, 0.55f);
}

Samples Cheer() {
    return Finish(Crowd(3.0f, 0.35f, 61), 0.75f);
}

Samples Click() {
    Samples s = Tone(0.05f, Wave::Sine, Ramp({{0.0f, 2200.0f}, {0.05f, 1500.0f}}), Decay(0.0005f, 0.008f));
    Samples tick = Noise(0.01f, 71, Decay(0.0002f, 0.0015f));
    Filter(tick, FilterType::HighPass, Constant(3000.0f));
    MixInto(s, tick, 0.0f, 0.6f);
    return Finish(s, 0.6f);
}

Samples Dog() {
    Samples s;
    for (int i = 0; i < 2; ++i) {
        float len = 0.16f;
        // The pitch jumps up within 0.04 s and then drops below its start, which gives the bark
        // its shape. The barks last 0.16 s and start 0.24 s apart, so 0.08 s of silence separates
        // them.
        Curve pitch = Ramp({{0.0f, 330.0f}, {0.04f, 470.0f}, {len, 260.0f}});
        Samples bark =
            Tone(len, Wave::Saw, pitch, Ramp({{0.0f, 0.0f}, {0.012f, 1.0f}, {0.08f, 0.7f}, {len, 0.0f}}));
        Samples rasp = Noise(len, 81 + i, Ramp({{0.0f, 0.0f}, {0.01f, 0.6f}, {len, 0.0f}}));
        MixInto(bark, rasp, 0.0f, 0.5f);
        // The tone and its rasp are already mixed here, so both formant bands shape them together.
        // Separate copies keep the second filter from working on the first one's output.
        Samples a = bark, b = bark;
        Filter(a, FilterType::BandPass, Constant(950.0f), 2.5f);
        Filter(b, FilterType::BandPass, Constant(1900.0f), 3.0f);
        MixInto(a, b, 0.0f, 0.6f);
        MixInto(s, a, i * 0.24f);
    }
    return Finish(s, 0.85f);
}

Samples GlassBreak() {
    Samples s = Noise(0.5f, 91, Decay(0.001f, 0.08f));
    Filter(s, FilterType::HighPass, Constant(2800.0f));
    NoiseSource n(92);
    for (int i = 0; i < 28; ++i) {
        // Multiplying two uniform values crowds the shards towards the start: the mean time is 0.2
        // s, where a single draw over the same range would give 0.4 s.
        float at = n.Unit() * n.Unit() * 0.8f;
        float f = 2800.0f + n.Unit() * 4500.0f;
        Samples tink = Partials(0.25f, {{f, 0.03f + n.Unit() * 0.08f, 1.0f}, {f * 1.52f, 0.03f, 0.4f}});
        // Later shards are quieter: one at 0 s is mixed at 0.25, one at 0.6 s at 0.1.
        MixInto(s, tink, at, 0.25f * (1.0f - at));
    }
    return Finish(s, 0.85f);
}

Samples Out() {
    Samples s;
    const float notes[] = {67.0f, 63.0f, 60.0f};
    // The notes start at 0, 0.2 and 0.4 s. The last is held for 0.6 s and, after 0.2 s at pitch,
    // sags to 90% of its frequency.
    for (int i = 0; i < 3; ++i) {
        float len = i == 2 ? 0.6f : 0.2f;
        float hz = MidiToHz(notes[i]);
        Curve pitch = i == 2 ? Ramp({{0.0f, hz}, {0.2f, hz}, {len, hz * 0.9f}}) : Constant(hz);
        Samples note = Tone(len, Wave::Square, pitch,
                            Ramp({{0.0f, 0.0f}, {0.01f, 1.0f}, {len * 0.7f, 0.7f}, {len, 0.0f}}), 0.4f);
        Filter(note, FilterType::LowPass, Constant(2500.0f));
        MixInto(s, note, i * 0.2f, 0.6f);
    }
    // A second low-pass over the finished crowd removes its bright bands and whistles, turning a
    // cheer into a dull groan.
    Samples groan = Crowd(1.2f, 0.2f, 93);
    Filter(groan, FilterType::LowPass, Constant(900.0f));
    MixInto(s, groan, 0.0f, 0.5f);
    return Finish(s, 0.7f);
}

Samples Score() {
    Samples s;
    const float notes[] = {88.0f, 93.0f};
    for (int i = 0; i < 2; ++i) {
        Samples a = Tone(0.22f, Wave::Triangle, Constant(MidiToHz(notes[i])), Decay(0.003f, 0.07f));
        // Adding 12 semitones doubles the frequency, so this quieter, shorter sine gives each note
        // a sparkle one octave up.
        Samples b = Tone(0.22f, Wave::Sine, Constant(MidiToHz(notes[i] + 12)), Decay(0.002f, 0.04f));
        MixInto(a, b, 0.0f, 0.3f);
        // The second note enters after 0.08 s, while the first 0.22 s note is still sounding, so
        // the two overlap.
        MixInto(s, a, i * 0.08f);
    }
    return Finish(s, 0.75f);
}

Samples Shop() {
    Samples s;
    for (int i = 0; i < 2; ++i) {
        float f = i == 0 ? 1320.0f : 1100.0f;
        // The stretched ratios 2.76 and 5.4 make the tone metallic, and the higher partials die
        // sooner, as in a real bell. The half-frequency partial adds a soft hum below.
        Samples bell = Partials(
            1.0f,
            {{f, 0.35f, 1.0f}, {f * 2.76f, 0.12f, 0.35f}, {f * 5.4f, 0.05f, 0.15f}, {f * 0.5f, 0.4f, 0.2f}});
        // The second stroke comes at 0.28 s while the first still rings, because each bell is
        // rendered for a full second.
        MixInto(s, bell, i * 0.28f);
    }
    return Finish(s, 0.7f);
}

Samples StumpHit() {
    Samples s;
    const float times[] = {0.0f, 0.05f, 0.11f};
    const float freqs[] = {900.0f, 1180.0f, 760.0f};
    for (int i = 0; i < 3; ++i) {
        // The three stumps differ in pitch and are struck at 0, 0.05 and 0.11 s. With equal
        // pitches or times they would merge into one knock.
        Samples knock = Partials(
            0.3f, {{freqs[i], 0.04f, 1.0f}, {freqs[i] * 2.3f, 0.02f, 0.5f}, {freqs[i] * 3.9f, 0.012f, 0.3f}});
        MixInto(s, knock, times[i], i == 0 ? 1.0f : 0.7f);
    }
    NoiseSource n(101);
    for (int i = 0; i < 6; ++i) {
        // The rattles fall between 0.08 and 0.48 s, after the first impact.
        float at = 0.08f + n.Unit() * 0.4f;
        Samples rattle = Partials(0.08f, {{2400.0f + n.Unit() * 1600.0f, 0.012f, 1.0f}});
        MixInto(s, rattle, at, 0.3f);
    }
    return Finish(s, 0.9f);
}

Samples Tree() {
    const float len = 0.9f;
    Samples s = Noise(len, 111, [](float t) {
        // Two sines of unrelated rates make an uneven flutter. Their product stays within -1 and
        // 1, so `shake` stays between 0.1 and 1 and the rustle never stops completely.
        float shake = 0.55f + 0.45f * std::sin(kTwoPi * 11.0f * t) * std::sin(kTwoPi * 3.7f * t);
        return shake * (t < 0.05f ? t / 0.05f : std::exp(-(t - 0.05f) / 0.35f));
    });
    Filter(s, FilterType::BandPass, Constant(3800.0f), 0.8f);
    Samples knock = Partials(0.2f, {{320.0f, 0.04f, 1.0f}, {610.0f, 0.025f, 0.5f}});
    MixInto(s, knock, 0.0f, 0.6f);
    return Finish(s, 0.8f);
}

Samples WaterSplash() {
    Samples s = Noise(0.8f, 121, Decay(0.004f, 0.16f));
    // The closing cutoff makes the splash start bright and grow duller; after 0.5 s it stays at
    // 900 Hz.
    Filter(s, FilterType::LowPass, Ramp({{0.0f, 7000.0f}, {0.5f, 900.0f}}));
    NoiseSource n(122);
    for (int i = 0; i < 10; ++i) {
        float at = 0.1f + n.Unit() * 0.5f;
        float f = 900.0f + n.Unit() * 1800.0f;
        // Each droplet's pitch rises to 1.8 times its start, for example from 1000 to 1800 Hz in
        // 0.05 s, which the ear takes for a bubble.
        Samples drop = Tone(0.05f, Wave::Sine, Ramp({{0.0f, f}, {0.05f, f * 1.8f}}), Decay(0.002f, 0.015f));
        MixInto(s, drop, at, 0.35f);
    }
    return Finish(s, 0.85f);
}

Samples Won() {
    Samples s;
    const float notes[] = {72.0f, 76.0f, 79.0f, 84.0f};
    // Notes start 0.14 s apart and the first three last just that long, so they follow without
    // gaps. The final one starts at 0.42 s and is held until 1.22 s.
    for (int i = 0; i < 4; ++i) {
        float len = i == 3 ? 0.8f : 0.14f;
        Curve env = Ramp({{0.0f, 0.0f}, {0.008f, 1.0f}, {len * 0.8f, 0.75f}, {len, 0.0f}});
        Samples lead = Tone(len, Wave::Square, Constant(MidiToHz(notes[i])), env, 0.25f);
        // Subtracting 12 semitones puts the triangle one octave below the lead to give it body.
        Samples harm = Tone(len, Wave::Triangle, Constant(MidiToHz(notes[i] - 12)), env);
        MixInto(lead, harm, 0.0f, 0.7f);
        Filter(lead, FilterType::LowPass, Constant(4000.0f));
        MixInto(s, lead, i * 0.14f, 0.5f);
    }
    return Finish(s, 0.7f);
}

Samples Woosh2() {
    return Finish(Whoosh(0.26f, 900.0f, 3000.0f, 1400.0f, 131), 0.75f);
}

Samples Woosh1() {
    return Finish(Whoosh(0.48f, 280.0f, 1200.0f, 350.0f, 141), 0.75f);
}

Samples Catch() {
    Samples s = Tone(0.18f, Wave::Sine, Ramp({{0.0f, 160.0f}, {0.1f, 90.0f}}), Decay(0.001f, 0.04f));
    Samples slap = Noise(0.05f, 151, Decay(0.0005f, 0.008f));
    Filter(slap, FilterType::BandPass, Constant(1500.0f), 1.0f);
    MixInto(s, slap, 0.0f, 0.9f);
    Samples thud = Noise(0.15f, 152, Decay(0.001f, 0.03f));
    Filter(thud, FilterType::LowPass, Constant(450.0f));
    MixInto(s, thud, 0.0f, 0.8f);
    return Finish(s, 0.9f);
}

Samples Wicket() {
    // The stumps arrive already faded and scaled to a 0.9 peak, so the roar's gain is relative to
    // that level. The sum needs its own Finish because adding the crowd changes the peak and the
    // ending.
    Samples s = StumpHit();
    Samples roar = Crowd(1.9f, 0.25f, 161);
    MixInto(s, roar, 0.12f, 0.55f);
    return Finish(s, 0.9f);
}

Samples CountDown() {
    Curve env = Ramp({{0.0f, 0.0f}, {0.005f, 1.0f}, {0.14f, 0.8f}, {0.2f, 0.0f}});
    Samples s = Tone(0.2f, Wave::Sine, Constant(880.0f), env);
    // A faint square at the same pitch adds odd harmonics, giving the plain sine an edge.
    MixInto(s, Tone(0.2f, Wave::Square, Constant(880.0f), env, 0.5f), 0.0f, 0.12f);
    Filter(s, FilterType::LowPass, Constant(5000.0f));
    return Finish(s, 0.7f);
}

}  // namespace

const std::vector<SoundEffect>& SoundEffects() {
    // The table is built once, on the first call, and lives until the program ends, so the
    // returned reference stays valid. Each id equals the entry's position; keep the two in step
    // when adding a sound.
    static const std::vector<SoundEffect> effects = {
        {0, "Auto", "auto-rickshaw horn, two nasal beeps", AutoHorn},
        {1, "BallPitch", "the ball thudding on the pitch", BallPitch},
        {2, "BallSwing", "the bowler's arm whooshing through the release", BallSwing},
        {3, "BatHit", "a plain bat-on-ball knock", BatHit},
        {4, "BatNormalHit", "woody tock of the bat meeting the ball", BatNormalHit},
        {5, "BatPerfectHit", "a crisp ringing crack off the middle of the bat", BatPerfectHit},
        {6, "Bull", "a bull's low moo", Bull},
        {7, "CarHorn", "a two-tone car horn", CarHorn},
        {8, "Cheer", "the crowd cheering", Cheer},
        {9, "Click", "a UI button click", Click},
        {10, "Dog", "a dog barking twice", Dog},
        {11, "GlassBreak", "a window shattering", GlassBreak},
        {12, "Out", "falling three-note sting with a crowd groan", Out},
        {13, "Score", "bright two-note pick-up for runs", Score},
        {14, "Shop", "a shop door bell ringing twice", Shop},
        {15, "StumpHit", "the stumps clattering, bails rattling", StumpHit},
        {16, "Tree", "leaves rustling after a knock on a branch", Tree},
        {17, "WaterSplash", "a splash with droplets", WaterSplash},
        {18, "Won", "a rising victory arpeggio", Won},
        {19, "Woosh2", "a short high whoosh", Woosh2},
        {20, "Woosh1", "a longer low whoosh", Woosh1},
        {21, "Catch", "the ball smacking into hands", Catch},
        {22, "Wicket", "stumps clattering and the crowd erupting", Wicket},
        {23, "CountDown", "a countdown beep", CountDown},
    };
    return effects;
}

}  // namespace sounds

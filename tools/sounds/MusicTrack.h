#pragma once
// The background music: an upbeat chiptune loop (pulse lead and arpeggio, triangle bass,
// noise drums) whose last bar runs seamlessly into its first.

#include "sounds/Synth.h"

namespace sounds {

struct MusicInfo {
    float bpm;
    int bars;
    float seconds;
};

MusicInfo MusicTrackInfo();
// Exactly one loop; the tails of its last notes are folded onto its start.
Samples RenderMusic();

}  // namespace sounds

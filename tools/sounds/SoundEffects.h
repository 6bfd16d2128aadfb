#pragma once
// The match's 24 sound effects, in the order of their PLAYSFX ids.

#include <functional>
#include <vector>

#include "sounds/Synth.h"

namespace sounds {

struct SoundEffect {
    int id;            // PLAYSFX value
    const char* name;  // PLAYSFX name, also the file name
    const char* description;
    std::function<Samples()> make;
};

const std::vector<SoundEffect>& SoundEffects();

}  // namespace sounds

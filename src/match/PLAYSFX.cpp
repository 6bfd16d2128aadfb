/*
 * Maps a sound id to its name through a table indexed by the enum value, with "" for an id out of
 * range.
 */
#include "match/PLAYSFX.h"

namespace Velloran::Bastrow {

const char* PLAYSFXName(PLAYSFX id) {
    // Entries follow the enum's order: id 3 must find "BatHit".
    static const char* const names[PLAYSFX_COUNT] = {
        "Auto", "BallPitch", "BallSwing", "BatHit",   "BatNormalHit", "BatPerfectHit",
        "Bull", "CarHorn",   "Cheer",     "Click",    "Dog",          "GlassBreak",
        "Out",  "Score",     "Shop",      "StumpHit", "Tree",         "WaterSplash",
        "Won",  "Woosh2",    "Woosh1",    "Catch",    "Wicket",       "CountDown"};
    int i = static_cast<int>(id);
    return i >= 0 && i < PLAYSFX_COUNT ? names[i] : "";
}

}  // namespace Velloran::Bastrow

#pragma once

namespace Velloran::Bastrow {

// Sound-effect ids; each is an index into AudioManager::audioClick.
enum class PLAYSFX : int {
    Auto = 0,
    BallPitch = 1,
    BallSwing = 2,
    BatHit = 3,
    BatNormalHit = 4,
    BatPerfectHit = 5,
    Bull = 6,
    CarHorn = 7,
    Cheer = 8,
    Click = 9,
    Dog = 10,
    GlassBreak = 11,
    Out = 12,
    Score = 13,
    Shop = 14,
    StumpHit = 15,
    Tree = 16,
    WaterSplash = 17,
    Won = 18,
    Woosh2 = 19,
    Woosh1 = 20,
    Catch = 21,
    Wicket = 22,
    CountDown = 23,
};

inline constexpr int PLAYSFX_COUNT = 24;

// The effect's name, as its clip is named in the assets.
const char* PLAYSFXName(PLAYSFX id);

enum class BGM : int { MainBGM = 0 };

}  // namespace Velloran::Bastrow

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/ScriptedBatsman.h"

namespace app {

// What the player or a script asked for on the command line.
struct Options {
    bool headless = false;
    long frames = -1;        // -1: run until the game quits (or the innings ends headless)
    std::string screenshot;  // PNG written after the last frame
    std::string scene;       // start in this scene instead of the start-up scene
    std::string autoplay;    // "", or a scripted player's style (ScriptedBatsman::ParseStyle)
    unsigned long seed = 1;
    bool report = false;  // print one JSON line when the run ends
    long maxBalls = -1;
    bool dev = false;    // development-host login panel
    std::string config;  // extra configuration file
    std::string url;     // a launch URL handed over by the desktop
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
// The scripted player's style the options ask for (random when unset).
ScriptedBatsman::Style AutoplayStyle(const Options& options);
std::string UsageText();

}  // namespace app

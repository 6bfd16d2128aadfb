#pragma once
#include "app/CommandLine.h"

namespace app {

// Wires configuration, backends and scenes, then runs the frame loop. Returns the exit code.
int RunGame(const Options& options);

}  // namespace app

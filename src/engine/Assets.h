#pragma once
// Where the game's files live: <repo>/assets by default, BASTROW_ASSETS to move it.
#include <string>
#include <string_view>

namespace engine {

class Assets {
public:
    // The assets folder: BASTROW_ASSETS when set, else the folder compiled into the build.
    static const std::string& root();
    static void SetRoot(std::string folder);  // tests and tools
    // A path under the assets folder; an absolute path is returned as it is.
    static std::string Path(std::string_view relative);
};

}  // namespace engine

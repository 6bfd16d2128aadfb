/*
 * Keeps one root folder for the whole process, taken from the environment on first use, and joins
 * relative paths to it.
 */
#include "engine/Assets.h"

#include <cstdlib>

#ifndef BASTROW_ASSETS_DIR
#define BASTROW_ASSETS_DIR "assets"
#endif

namespace engine {

namespace {
std::string& Root() {
    static std::string root = [] {
        const char* env = std::getenv("BASTROW_ASSETS");
        // An empty variable counts as unset. Trailing slashes are dropped because Path() adds its
        // own: "data//" becomes "data", while a lone "/" stays.
        std::string r = env && *env ? env : BASTROW_ASSETS_DIR;
        while (r.size() > 1 && r.back() == '/') r.pop_back();
        return r;
    }();
    return root;
}
}  // namespace

const std::string& Assets::root() {
    return Root();
}

void Assets::SetRoot(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    Root() = std::move(folder);
}

std::string Assets::Path(std::string_view relative) {
    if (!relative.empty() && relative.front() == '/') return std::string(relative);
    std::string p = Root();
    p += '/';
    p += relative;
    return p;
}

}  // namespace engine

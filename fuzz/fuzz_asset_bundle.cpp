// The bundle reader: the input as a downloaded archive, extracted into a private cache folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/AssetBundle.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs once per process, on the first input; later inputs share the same cache folder.
    static const bool ready = [] {
        engine::Log::SetConsoleEnabled(false);
        std::string pattern = "/tmp/bastrow-fuzz-bundles-XXXXXX";
        // mkdtemp writes the real name over the X's in place, so `pattern` is the folder's path
        // afterwards.
        if (!::mkdtemp(pattern.data())) std::abort();
        engine::AssetBundle::SetCacheDirectory(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(engine::AssetBundle::CacheDirectory(), ec);
        });
        return true;
    }();
    (void)ready;
    // The view doesn't copy the input, which is valid only during this call. The result is
    // ignored, as a rejected archive is an ordinary outcome.
    auto loaded =
        engine::AssetBundle::LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)loaded;
    return 0;
}

// The configuration reader: the input as a file, then every key it names read as each type.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Configuration.h"
#include "engine/Log.h"

namespace {

// A file only in memory, reached by path, so that nothing is left on disk.
const std::string& InputFile() {
    static const std::string path = [] {
        const int fd = ::memfd_create("bastrow-fuzz-configuration", MFD_CLOEXEC);
        if (fd < 0) std::abort();
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(InputFile(), std::ios::binary | std::ios::trunc) << text;
    engine::Configuration::LoadFile(InputFile());
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(0, line.find('='));
        (void)engine::Configuration::Get(key);
        (void)engine::Configuration::GetInt(key, 7);
        (void)engine::Configuration::GetBool(key);
        // The key as it is stored: trimmed like the reader trims it.
        const auto first = key.find_first_not_of(" \t\r\n\f\v");
        const auto last = key.find_last_not_of(" \t\r\n\f\v");
        if (first != std::string::npos)
            (void)engine::Configuration::GetInt(key.substr(first, last - first + 1), 7);
    }
    engine::Configuration::Clear();
    return 0;
}

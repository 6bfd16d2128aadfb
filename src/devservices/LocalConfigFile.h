#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace devservices {

// The game's local configuration format: one "key = value" a line, "#" starts a comment.
class LocalConfigFile {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // Replaces the file in one step, readable by its owner only (it holds credentials). Throws on failure.
    static void Write(const std::filesystem::path& path, const Entries& entries, const std::string& comment);
    static Entries Read(const std::filesystem::path& path);
};

}  // namespace devservices

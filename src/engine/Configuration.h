#pragma once
// Deployment configuration: "key = value" files, overridden by environment variables
// BASTROW_<KEY> (dots and dashes become underscores, letters upper case).
#include <map>
#include <optional>
#include <string>

namespace engine {

class Configuration {
public:
    // Reads a file; later files and Set() override earlier values. False when unreadable.
    static bool LoadFile(const std::string& path);
    static void Set(const std::string& key, std::string value);
    static std::optional<std::string> Find(const std::string& key);
    static std::string Get(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static bool GetBool(const std::string& key, bool fallback = false);
    static bool Has(const std::string& key) { return Find(key).has_value(); }
    static void Clear();
    static std::string EnvironmentName(const std::string& key);
};

}  // namespace engine

/*
 * Holds settings as strings in one shared map and converts them when they are read. The getters
 * all go through Find(), which asks the environment before the map, so neither LoadFile() nor
 * Set() can override a variable that is set. Numbers that cannot be used give the fallback and a
 * warning.
 */
#include "engine/Configuration.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "engine/Log.h"

namespace engine {

namespace {

std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> v;
    return v;
}

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

}  // namespace

bool Configuration::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::string t = Trim(line);
        // Only a whole line can be a comment; a "#" after a value stays part of it.
        if (t.empty() || t[0] == '#') continue;
        // Splits at the first "=", so "a=b=c" stores "b=c" under "a".
        auto eq = t.find('=');
        if (eq == std::string::npos) {
            Log::Warning("Configuration " + path + ":" + std::to_string(n) + ": expected key = value");
            continue;
        }
        Values()[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
    }
    return true;
}

void Configuration::Set(const std::string& key, std::string value) {
    Values()[key] = std::move(value);
}

// "bundles.cache_dir" gives BASTROW_BUNDLES_CACHE_DIR; "a.b" and "a-b" share one variable.
std::string Configuration::EnvironmentName(const std::string& key) {
    std::string env = "BASTROW_";
    for (char c : key)
        env += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return env;
}

std::optional<std::string> Configuration::Find(const std::string& key) {
    // A variable set to nothing still counts as found and hides the map's value.
    if (const char* e = std::getenv(EnvironmentName(key).c_str())) return std::string(e);
    auto it = Values().find(key);
    if (it == Values().end()) return std::nullopt;
    return it->second;
}

std::string Configuration::Get(const std::string& key, const std::string& fallback) {
    auto v = Find(key);
    return v ? *v : fallback;
}

int Configuration::GetInt(const std::string& key, int fallback) {
    auto v = Find(key);
    if (!v || v->empty()) return fallback;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long long n = std::strtoll(v->c_str(), &end, 10);
    // "12px" stops at "p" and is refused whole, not read as 12.
    if (*end != '\0') {
        Log::Warning("Configuration " + key + " is not a whole number");
        return fallback;
    }
    if (errno == ERANGE || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        Log::Warning("Configuration " + key + " is out of range for a whole number");
        return fallback;
    }
    return static_cast<int>(n);
}

bool Configuration::GetBool(const std::string& key, bool fallback) {
    auto v = Find(key);
    if (!v) return fallback;
    // Case matters, and any other text, even an empty one, is false rather than the fallback.
    return *v == "1" || *v == "true" || *v == "yes" || *v == "on";
}

void Configuration::Clear() {
    Values().clear();
}

}  // namespace engine

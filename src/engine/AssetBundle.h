#pragma once
// A bundle of scenes and their assets, fetched at run time instead of shipped with the game.
//
// The format is an archive (tar, gzip-compressed tar, or zip) holding, at its top level,
// "bundle.json":
//   {"format": 1, "name": "bastrow-scenes", "version": "3",
//    "scenes": ["scenes/Game.json", "scenes/Empty.json"]}
// and the files it names, plus any assets. Scenes are scene files (engine/scene/SceneFile.h)
// named after their file ("scenes/Game.json" is the scene "Game"); "scenes" is their load order.
// PNG images become sprites named by their path in the bundle ("sprites/banner.png").
//
// The archive comes from a server, so it is extracted defensively into a private folder of its
// own: only regular files and folders, no absolute paths, no "..", no links or devices, no
// duplicates, and bounded in entries and bytes. Files are written 0600 whatever the archive says.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bounds on what one bundle may hold.
struct AssetBundleLimits {
    std::uint64_t maxArchiveBytes = 256ull << 20;  // the archive as downloaded
    std::uint64_t maxTotalBytes = 512ull << 20;    // everything extracted from it
    std::size_t maxEntries = 4096;
};

class AssetBundle {
public:
    static constexpr const char* MANIFEST_FILE = "bundle.json";
    static constexpr int FORMAT = 1;

    using Limits = AssetBundleLimits;

    struct LoadResult {
        std::shared_ptr<AssetBundle> bundle;  // null on failure
        std::string error;                    // why, for the log and the player
    };

    // Reads the archive, extracts it under CacheDirectory(), checks the manifest and makes the
    // bundle's scenes loadable by name through SceneManager and its images through Sprites. The
    // scene registrations keep the bundle (and its files) alive.
    static LoadResult LoadFromMemory(std::string_view archive, const Limits& limits = {});
    static LoadResult LoadFromFile(const std::string& path, const Limits& limits = {});

    // Where bundles are extracted: the configuration's "bundles.cache_dir", else
    // $XDG_CACHE_HOME/bastrow/bundles, else ~/.cache/bastrow/bundles. Each bundle gets a new
    // folder inside it, removed again when the bundle is freed.
    static std::filesystem::path CacheDirectory();
    static void SetCacheDirectory(std::filesystem::path folder);  // tests; empty: the default

    // True when path is a relative path that stays inside the folder it is resolved in: no
    // leading "/", no "..", no backslashes or control characters. "./" parts are allowed.
    static bool IsSafeRelativePath(std::string_view path);
    // The path without "./" parts and repeated or trailing "/"; empty when nothing is left.
    static std::string NormalPath(std::string_view path);
    // "scenes/Game.json" -> "Game".
    static std::string SceneNameOf(std::string_view scenePath);

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    const std::string& name() const { return name_; }
    const std::string& version() const { return version_; }
    // The scene files' paths inside the bundle, in the manifest's order.
    const std::vector<std::string>& GetAllScenePaths() const { return scenes_; }
    // Every regular file's path inside the bundle, sorted.
    const std::vector<std::string>& files() const { return files_; }
    // The extracted file for a path inside the bundle; empty when the bundle holds no such file.
    std::string PathOf(std::string_view relative) const;
    const std::filesystem::path& folder() const { return folder_; }

private:
    AssetBundle() = default;
    bool ReadManifest(std::string& error);
    void RegisterContents(const std::shared_ptr<AssetBundle>& self) const;

    std::filesystem::path folder_;
    std::string name_;
    std::string version_;
    std::vector<std::string> scenes_;
    std::vector<std::string> files_;
};

}  // namespace engine

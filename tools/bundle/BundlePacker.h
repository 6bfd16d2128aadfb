#pragma once
// Builds the game's asset bundles: an archive of scene files and their assets with the
// manifest bundle.json at its top (the format engine::AssetBundle reads).
#include <filesystem>
#include <string>
#include <vector>

namespace bundles {

struct BundleFile {
    std::string path;  // inside the bundle, "/"-separated: "scenes/Game.json"
    std::string data;
};

struct BundleContents {
    std::string name;
    std::string version;
    std::vector<std::string> scenes;  // load order; each one of the files
    std::vector<BundleFile> files;    // everything but the manifest
};

enum class Compression { Gzip, None };

// The manifest for the contents, as the archive holds it.
std::string ManifestJson(const BundleContents& contents);

// Every regular file under folder, by path. Links, devices and the like are refused rather
// than followed or skipped, so a bundle never holds less than the folder seems to.
bool ReadFolder(const std::filesystem::path& folder, std::vector<BundleFile>& files, std::string* error);

// The scenes when none are named: every scenes/*.json file, by path.
std::vector<std::string> DefaultScenes(const std::vector<BundleFile>& files);

// Checks the contents (a name, paths the game accepts, no duplicates, scenes among the files
// and each a JSON object with an "objects" list) and writes the archive: a tar with the
// manifest first and the files after it in path order, with fixed owners, dates and modes,
// so the same contents always give the same bytes.
bool WriteBundle(const BundleContents& contents, Compression compression, std::string& archive,
                 std::string* error);
bool WriteBundleFile(const BundleContents& contents, Compression compression,
                     const std::filesystem::path& out, std::string* error);

}  // namespace bundles

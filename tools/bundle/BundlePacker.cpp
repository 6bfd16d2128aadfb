/*
 * Turns a list of files held in memory into a tar stream, and that stream into a file on disk when
 * asked. ReadFolder fills the list, DefaultScenes can pick the scenes out of it, and
 * WriteBundleFile hands both to WriteBundle, which checks them before it produces a byte.
 * libarchive delivers its output through a callback that appends to one string, so the whole
 * archive sits in memory before the disk is touched. The first failure ends a call with false and
 * a message for the caller.
 */
#include "bundle/BundlePacker.h"

#include <archive.h>
#include <archive_entry.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/AssetBundle.h"

namespace bundles {

namespace {

namespace fs = std::filesystem;
using engine::AssetBundle;

// Returns false in every case so that callers can report and leave in one statement. The message
// is dropped when error is null.
bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}

// libarchive takes the returned count as the bytes consumed, so the full length must come back.
// user is the output string given to archive_write_open.
la_ssize_t AppendToString(archive*, void* user, const void* buffer, size_t length) {
    static_cast<std::string*>(user)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

// Frees the writer on the early returns too. Freeing an archive that is still open also closes it,
// which can append more output, so the output string must outlive this handle.
struct WriteHandle {
    archive* a = archive_write_new();
    ~WriteHandle() {
        if (a) archive_write_free(a);
    }
};

struct EntryHandle {
    archive_entry* e = archive_entry_new();
    ~EntryHandle() {
        if (e) archive_entry_free(e);
    }
};

bool AddEntry(archive* a, const std::string& path, const std::string& data, std::string* error) {
    EntryHandle entry;
    archive_entry_set_pathname(entry.e, path.c_str());
    archive_entry_set_filetype(entry.e, AE_IFREG);
    archive_entry_set_perm(entry.e, 0644);
    // A tar header precedes its data and records the size, so this has to be set before the header
    // is written.
    archive_entry_set_size(entry.e, static_cast<la_int64_t>(data.size()));
    archive_entry_set_mtime(entry.e, 0, 0);
    archive_entry_set_uid(entry.e, 0);
    archive_entry_set_gid(entry.e, 0);
    if (archive_write_header(a, entry.e) != ARCHIVE_OK)
        return Fail(error, path + ": " + archive_error_string(a));
    // An empty file is complete with its header alone. For the others a short count is as much a
    // failure as a negative one.
    if (!data.empty() &&
        archive_write_data(a, data.data(), data.size()) != static_cast<la_ssize_t>(data.size()))
        return Fail(error, path + ": " + archive_error_string(a));
    return true;
}

bool CheckScene(const BundleFile& file, std::string* error) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so ends in the same error as a wrong shape. The contains test must come before the
    // lookup, because j is const and cannot gain a missing key.
    const auto j = nlohmann::json::parse(file.data, nullptr, false);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        return Fail(error, file.path + ": not a scene file (a JSON object with an \"objects\" list)");
    return true;
}

bool CheckContents(const BundleContents& c, std::string* error) {
    if (c.name.empty()) return Fail(error, "the bundle needs a name");
    std::set<std::string> paths;
    for (const BundleFile& f : c.files) {
        // A path that differs from its normal form is refused, not rewritten. The manifest,
        // duplicate and scene tests below can therefore compare plain strings.
        if (!AssetBundle::IsSafeRelativePath(f.path) || AssetBundle::NormalPath(f.path) != f.path)
            return Fail(error, "\"" + f.path + "\" is not a plain relative path");
        if (f.path == AssetBundle::MANIFEST_FILE)
            return Fail(error, std::string(AssetBundle::MANIFEST_FILE) + " is written by the packer");
        if (!paths.insert(f.path).second) return Fail(error, "\"" + f.path + "\" appears twice");
    }
    std::set<std::string> names;
    for (const std::string& scene : c.scenes) {
        auto it = std::find_if(c.files.begin(), c.files.end(),
                               [&](const BundleFile& f) { return f.path == scene; });
        if (it == c.files.end()) return Fail(error, "the scene \"" + scene + "\" is not one of the files");
        if (!CheckScene(*it, error)) return false;
        // The key is the scene's name and not its path, so two different paths that yield one name
        // clash, and so does one scene listed twice.
        if (!names.insert(AssetBundle::SceneNameOf(scene)).second)
            return Fail(error, "two scenes are named \"" + AssetBundle::SceneNameOf(scene) + "\"");
    }
    return true;
}

}  // namespace

std::string ManifestJson(const BundleContents& c) {
    // The ordered variant keeps the keys in the order they are assigned here; plain json would
    // sort them.
    nlohmann::ordered_json j;
    j["format"] = AssetBundle::FORMAT;
    j["name"] = c.name;
    j["version"] = c.version;
    j["scenes"] = c.scenes;
    return j.dump(2) + "\n";
}

bool ReadFolder(const fs::path& folder, std::vector<BundleFile>& files, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return Fail(error, folder.string() + " is not a folder");
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end;
    if (ec) return Fail(error, folder.string() + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) return Fail(error, folder.string() + ": " + ec.message());
        // The status of the entry itself, not of a link's target: a link is then neither a
        // directory nor a regular file and is refused below, even when it points to a folder.
        const fs::file_status st = it->symlink_status(ec);
        const std::string relative = fs::relative(it->path(), folder, ec).generic_string();
        // Directories get no entry of their own, so an empty one leaves no trace in the list.
        if (fs::is_directory(st)) continue;
        if (!fs::is_regular_file(st)) return Fail(error, relative + " is not a regular file");
        std::ifstream in(it->path(), std::ios::binary);
        if (!in) return Fail(error, "cannot read " + it->path().string());
        std::ostringstream s;
        // An empty file sets the fail bit on s because nothing is inserted, yet s.str() still
        // gives the right empty string.
        s << in.rdbuf();
        files.push_back({relative, s.str()});
    }
    // Directory iteration has no fixed order. The sort covers the whole vector, including anything
    // the caller had in it before.
    std::sort(files.begin(), files.end(),
              [](const BundleFile& a, const BundleFile& b) { return a.path < b.path; });
    return true;
}

std::vector<std::string> DefaultScenes(const std::vector<BundleFile>& files) {
    std::vector<std::string> scenes;
    for (const BundleFile& f : files) {
        const bool inScenes = f.path.rfind("scenes/", 0) == 0 && f.path.find('/', 7) == std::string::npos;
        if (inScenes && f.path.size() > 12 && f.path.ends_with(".json")) scenes.push_back(f.path);
    }
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

bool WriteBundle(const BundleContents& c, Compression compression, std::string& out, std::string* error) {
    if (!CheckContents(c, error)) return false;
    // Sorting pointers leaves the caller's list as it is and copies no file data.
    std::vector<const BundleFile*> ordered;
    for (const BundleFile& f : c.files) ordered.push_back(&f);
    std::sort(ordered.begin(), ordered.end(),
              [](const BundleFile* a, const BundleFile* b) { return a->path < b->path; });

    out.clear();
    WriteHandle w;
    archive_write_set_format_pax_restricted(w.a);
    if (compression == Compression::Gzip) {
        archive_write_add_filter_gzip(w.a);
        // No time stamp in the gzip header: the same contents, the same bytes.
        archive_write_set_options(w.a, "gzip:!timestamp");
    }
    // Keeps libarchive from padding the last output block to its full size.
    archive_write_set_bytes_in_last_block(w.a, 1);
    if (archive_write_open(w.a, &out, nullptr, &AppendToString, nullptr) != ARCHIVE_OK)
        return Fail(error, archive_error_string(w.a));
    if (!AddEntry(w.a, AssetBundle::MANIFEST_FILE, ManifestJson(c), error)) return false;
    for (const BundleFile* f : ordered)
        if (!AddEntry(w.a, f->path, f->data, error)) return false;
    // Closing writes the end of the archive and whatever is still buffered, so out is complete
    // only after this. The handle's destructor would also close it, but with the result lost.
    if (archive_write_close(w.a) != ARCHIVE_OK) return Fail(error, archive_error_string(w.a));
    return true;
}

bool WriteBundleFile(const BundleContents& c, Compression compression, const fs::path& outPath,
                     std::string* error) {
    // Built before the file is opened, so contents that fail the checks leave an existing file at
    // outPath untouched.
    std::string bytes;
    if (!WriteBundle(c, compression, bytes, error)) return false;
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    // The flush brings a late write error out here, where it can still be reported; the stream's
    // destructor would swallow it.
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
        return Fail(error, "cannot write " + outPath.string());
    return true;
}

}  // namespace bundles

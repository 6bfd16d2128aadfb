/*
 * Unpacks a tar or zip bundle into a private folder of its own, checks its manifest and makes its
 * images and scenes known to the engine. LoadFromFile reads the bytes and passes them to
 * LoadFromMemory, which runs the Extractor, then ReadManifest, then RegisterContents. The order
 * matters: the manifest is checked against the sorted list of extracted files, and registration
 * comes last, so a rejected bundle leaves nothing registered. The bundle object owns the folder
 * and deletes it when destroyed; the registered scene loaders share that ownership, so the files
 * last as long as a scene may need them.
 */
#include "engine/AssetBundle.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/Configuration.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneFile.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// An empty path means that no override is set.
fs::path& CacheOverride() {
    static fs::path folder;
    return folder;
}

// Unset and empty variables both come back as an empty string, so callers test for one case only.
std::string NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// mkdir -p where every folder we create is private to the user.
bool MakePrivateDirectories(const fs::path& dir, std::string& error) {
    // Goes down the path one part at a time: for "/a/b" it tries "/", then "/a", then "/a/b".
    // Trying mkdir first and looking at the folder only after EEXIST leaves no gap in which
    // another process could create it between a check and the call. Folders that already exist
    // keep their mode, and a link to a folder is accepted because stat follows it.
    fs::path partial;
    for (const fs::path& part : dir) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0) continue;
        struct stat st {};
        if (errno == EEXIST && ::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        error = "cannot create the folder " + partial.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    // The length check above keeps this start position inside the text.
    return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          // tolower is undefined for negative values, which a plain char can hold
                          // for bytes above 127, hence the casts.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Width and height from a PNG's header; false when the file is not a PNG.
bool PngSize(const std::string& file, float& width, float& height) {
    std::ifstream in(file, std::ios::binary);
    // These 24 bytes hold the 8-byte signature, the length and type of the first chunk, then width
    // at offset 16 and height at offset 20. The image data after them is not looked at.
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const unsigned char* p) {
        // PNG numbers have their highest byte first: 00 00 02 80 gives 2 * 256 + 128 = 640. Each
        // shifted byte is widened to unsigned first, as shifting a large one by 24 would not fit
        // in an int.
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    };
    width = static_cast<float>(be32(h + 16));
    height = static_cast<float>(be32(h + 20));
    return width > 0 && height > 0;
}

// Frees the reader on every way out of Extractor::Run; the pointer is null when libarchive could
// not allocate it.
struct ArchiveHandle {
    archive* a = archive_read_new();
    ~ArchiveHandle() {
        if (a) archive_read_free(a);
    }
};

// Closes the file on each return path of WriteFile; -1 stands for no open file.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

std::string ArchiveError(archive* a) {
    const char* e = archive_error_string(a);
    // libarchive may have no text for an error, and building a string from a null pointer would be
    // undefined.
    return e && *e ? e : "unreadable archive";
}

// Writes the archive's entries under root, refusing anything that could reach outside it or
// that is not plain data.
// Names from the archive go into messages: keep them printable and short.
std::string Shown(std::string_view name) {
    // The limit counts bytes, so a name of 200 bytes becomes its first 120 and three dots. Control
    // characters turn into question marks; bytes above 127 pass, which keeps UTF-8 names readable.
    constexpr std::size_t MAX_SHOWN = 120;
    std::string out;
    for (char c : name.substr(0, MAX_SHOWN)) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
    }
    if (name.size() > MAX_SHOWN) out += "...";
    return out;
}

// Goes through the archive once, in stored order, and stops at the first entry it refuses. What
// was written before a failure stays in root, whose owner has to remove it. The byte total runs
// across entries, so one object serves one archive.
class Extractor {
public:
    Extractor(fs::path root, const AssetBundle::Limits& limits) : root_(std::move(root)), limits_(limits) {}

    bool Run(std::string_view bytes, std::vector<std::string>& files, std::string& error) {
        ArchiveHandle h;
        if (!h.a) return Fail(error, "out of memory");
        // Only filters built into libarchive: "all" would also run outside programs.
        archive_read_support_filter_gzip(h.a);
        archive_read_support_format_tar(h.a);
        archive_read_support_format_zip(h.a);
        // The reader works directly on the caller's bytes without copying them, so they must stay
        // valid until the handle is freed.
        if (archive_read_open_memory(h.a, bytes.data(), bytes.size()) != ARCHIVE_OK)
            return Fail(error, "not a readable archive: " + ArchiveError(h.a));

        std::size_t entries = 0;
        for (;;) {
            archive_entry* entry = nullptr;
            const int r = archive_read_next_header(h.a, &entry);
            if (r == ARCHIVE_EOF) break;
            // A warning still comes with a usable header; every other result apart from the end
            // ends the extraction.
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
                return Fail(error, "not a readable archive: " + ArchiveError(h.a));
            // Folders count too, and the test comes before anything is created: with a limit of 2,
            // the third entry fails.
            if (++entries > limits_.maxEntries)
                return Fail(error, "more than " + std::to_string(limits_.maxEntries) + " entries");
            const char* raw = archive_entry_pathname_utf8(entry);
            // The UTF-8 form is null when the name cannot be converted; the stored bytes are used
            // then.
            if (!raw) raw = archive_entry_pathname(entry);
            if (!raw) return Fail(error, "an entry without a name");
            const std::string name = raw;
            // This has to come before NormalPath, which would turn "/etc/x" into the
            // harmless-looking "etc/x" and hide the leading slash.
            if (!AssetBundle::IsSafeRelativePath(name))
                return Fail(error, "unsafe entry path \"" + Shown(name) + "\"");
            const std::string path = AssetBundle::NormalPath(name);
            // Tested apart from the file type, because a hard link in a tar can present itself as
            // a regular file.
            if (archive_entry_hardlink(entry)) return Fail(error, "\"" + Shown(path) + "\" is a link");
            const auto type = archive_entry_filetype(entry);
            if (type == AE_IFDIR) {
                // An entry such as "./" normalizes to an empty path: it is root itself, which
                // exists already.
                if (!path.empty() && !MakeFolders(path, true, error)) return false;
                continue;
            }
            if (type == AE_IFLNK) return Fail(error, "\"" + Shown(path) + "\" is a link");
            if (type != AE_IFREG) return Fail(error, "\"" + Shown(path) + "\" is not a regular file");
            if (path.empty()) return Fail(error, "a file without a name");
            // Refuses early on the declared size, before a file is created. The size may be absent
            // or wrong, so WriteFile counts the real bytes as well. With a limit of 100 and 90
            // used, an entry of 20 fails because 20 > 10; comparing with what is left avoids a sum
            // that could overflow.
            if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0 &&
                static_cast<std::uint64_t>(archive_entry_size(entry)) > limits_.maxTotalBytes - total_)
                return TooLarge(error);
            // Archives need not list folders, so "img/a.png" may arrive without an entry for
            // "img".
            if (!MakeFolders(path, false, error)) return false;
            if (!WriteFile(h.a, path, error)) return false;
            files.push_back(path);
        }
        // ReadManifest and PathOf look files up by binary search, which needs this order.
        std::sort(files.begin(), files.end());
        return true;
    }

private:
    static bool Fail(std::string& error, std::string what) {
        error = std::move(what);
        return false;
    }
    bool TooLarge(std::string& error) const {
        return Fail(error, "more than " + std::to_string(limits_.maxTotalBytes) + " bytes when extracted");
    }

    // The folders above path (and path itself when it is a folder), inside root only.
    bool MakeFolders(const std::string& path, bool includeLast, std::string& error) {
        // For "a/b/c" this makes "a" and "a/b", and "a/b/c" too when includeLast is set. The path
        // must have been checked and normalized, since its parts are joined as they are.
        fs::path current = root_;
        std::size_t start = 0;
        while (start < path.size()) {
            std::size_t slash = path.find('/', start);
            const bool last = slash == std::string::npos;
            if (last && !includeLast) break;
            current /= path.substr(start, last ? std::string::npos : slash - start);
            if (::mkdir(current.c_str(), 0700) != 0) {
                struct stat st {};
                // A folder left by an earlier entry is fine. lstat does not follow links, so only
                // a real folder counts; a file "a" followed by "a/b" ends here.
                if (errno != EEXIST || ::lstat(current.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                    return Fail(error, "\"" + Shown(path) + "\" clashes with another entry");
            }
            if (last) break;
            start = slash + 1;
        }
        return true;
    }

    bool WriteFile(archive* a, const std::string& path, std::string& error) {
        const fs::path target = root_ / path;
        FileHandle out;
        // O_EXCL makes the open fail if the name is taken, so a repeated entry cannot overwrite
        // the first one.
        out.fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out.fd < 0) {
            if (errno == EEXIST) return Fail(error, "\"" + Shown(path) + "\" appears twice");
            return Fail(error, "cannot write \"" + Shown(path) + "\": " + std::strerror(errno));
        }
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
            if (n == 0) break;
            if (n < 0) return Fail(error, "\"" + Shown(path) + "\" cannot be read: " + ArchiveError(a));
            const auto count = static_cast<std::uint64_t>(n);
            // total_ never exceeds the limit, because it grows only after this test, so the
            // unsigned subtraction cannot wrap.
            if (count > limits_.maxTotalBytes - total_) return TooLarge(error);
            total_ += count;
            const char* p = buffer.data();
            std::size_t left = static_cast<std::size_t>(n);
            // write may take only part of the data or be interrupted by a signal, so it repeats
            // until the whole block is out.
            while (left > 0) {
                const ssize_t w = ::write(out.fd, p, left);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0)
                    return Fail(error, "cannot write \"" + Shown(path) + "\": " + std::strerror(errno));
                p += w;
                left -= static_cast<std::size_t>(w);
            }
        }
        return true;
    }

    fs::path root_;
    AssetBundle::Limits limits_;
    // Bytes unpacked so far, over all entries together.
    std::uint64_t total_ = 0;
};

// An empty file counts as success and gives an empty text.
bool ReadText(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

// The first source that gives a folder wins: SetCacheDirectory, the setting, XDG_CACHE_HOME, HOME,
// then the temporary folder with the user id in the name to keep users apart. Nothing is created
// here; LoadFromMemory does that.
fs::path AssetBundle::CacheDirectory() {
    if (!CacheOverride().empty()) return CacheOverride();
    if (auto configured = Configuration::Find("bundles.cache_dir"); configured && !configured->empty())
        return *configured;
    // A relative XDG_CACHE_HOME is invalid and must be ignored.
    if (std::string x = NonEmptyEnv("XDG_CACHE_HOME"); !x.empty() && fs::path(x).is_absolute())
        return fs::path(x) / "bastrow" / "bundles";
    if (std::string home = NonEmptyEnv("HOME"); !home.empty())
        return fs::path(home) / ".cache" / "bastrow" / "bundles";
    return fs::temp_directory_path() / ("bastrow-bundles-" + std::to_string(::getuid()));
}

// An empty path removes the override. Bundles already loaded keep the folder they have.
void AssetBundle::SetCacheDirectory(fs::path folder) {
    CacheOverride() = std::move(folder);
}

// Accepts forward-slash paths that cannot climb out of the folder they are joined to. Only a whole
// part ".." is refused: "a/../b" fails, while "a..b" passes. Empty parts and "." are allowed, as
// NormalPath drops them.
bool AssetBundle::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '\\') return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (path.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

// "./a//b/" becomes "a/b", and "." becomes empty. A ".." is kept as it is, so paths from outside
// go through IsSafeRelativePath first. The result has the form stored in files_, which makes
// lookups by exact text work.
std::string AssetBundle::NormalPath(std::string_view path) {
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = slash + 1;
    }
    return out;
}

// "scenes/Level1.JSON" gives "Level1". The folder is lost, so scenes in different folders can end
// up with the same name; ReadManifest rejects such a bundle.
std::string AssetBundle::SceneNameOf(std::string_view scenePath) {
    const std::size_t slash = scenePath.rfind('/');
    std::string_view file = slash == std::string_view::npos ? scenePath : scenePath.substr(slash + 1);
    if (EndsWithIgnoreCase(file, ".json")) file.remove_suffix(5);
    return std::string(file);
}

AssetBundle::LoadResult AssetBundle::LoadFromFile(const std::string& path, const Limits& limits) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return {nullptr, "cannot read " + path + ": " + ec.message()};
    // Checked before reading, so an oversized file is never pulled into memory.
    if (size > limits.maxArchiveBytes)
        return {nullptr, "the bundle is larger than " + std::to_string(limits.maxArchiveBytes) + " bytes"};
    std::string bytes;
    if (!ReadText(path, bytes)) return {nullptr, "cannot read " + path};
    return LoadFromMemory(bytes, limits);
}

AssetBundle::LoadResult AssetBundle::LoadFromMemory(std::string_view archive, const Limits& limits) {
    // Needed here too, for callers that bring their own bytes.
    if (archive.size() > limits.maxArchiveBytes)
        return {nullptr, "the bundle is larger than " + std::to_string(limits.maxArchiveBytes) + " bytes"};
    std::string error;
    const fs::path cache = CacheDirectory();
    if (!MakePrivateDirectories(cache, error)) return {nullptr, error};
    std::string pattern = (cache / "bundle-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the name of the new
    // folder, which only the user can enter.
    if (!::mkdtemp(pattern.data()))
        return {nullptr, "cannot create a folder in " + cache.string() + ": " + std::strerror(errno)};

    // From here the folder belongs to the bundle object, which removes it when it goes.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->folder_ = pattern;
    Extractor extractor(bundle->folder_, limits);
    // On this and the next failure the last reference to the bundle goes, and its destructor
    // deletes whatever was extracted.
    if (!extractor.Run(archive, bundle->files_, error))
        return {nullptr, "the bundle cannot be opened: " + error};
    if (!bundle->ReadManifest(error)) return {nullptr, "the bundle cannot be opened: " + error};
    bundle->RegisterContents(bundle);
    return {bundle, ""};
}

// Needs files_ sorted. Fills name_, version_ and scenes_ as it goes, so after a failure they may
// be partly set and the bundle is to be dropped.
bool AssetBundle::ReadManifest(std::string& error) {
    if (!std::binary_search(files_.begin(), files_.end(), std::string(MANIFEST_FILE))) {
        error = std::string("it has no ") + MANIFEST_FILE;
        return false;
    }
    std::string text;
    if (!ReadText(folder_ / MANIFEST_FILE, text)) {
        error = std::string("cannot read ") + MANIFEST_FILE;
        return false;
    }
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so fails
    // the next test.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    const std::string where = std::string(MANIFEST_FILE) + ": ";
    if (!j.is_object()) {
        error = where + "not a JSON object";
        return false;
    }
    const auto format = j.find("format");
    if (format == j.end() || !format->is_number_integer() || format->get<int>() != FORMAT) {
        error = where + "\"format\" must be " + std::to_string(FORMAT);
        return false;
    }
    const auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) {
        error = where + "\"name\" must be a text";
        return false;
    }
    name_ = name->get<std::string>();
    // The version is optional, but when present it must be a text.
    if (const auto version = j.find("version"); version != j.end()) {
        if (!version->is_string()) {
            error = where + "\"version\" must be a text";
            return false;
        }
        version_ = version->get<std::string>();
    }
    const auto scenes = j.find("scenes");
    if (scenes == j.end() || !scenes->is_array()) {
        error = where + "\"scenes\" must be a list of scene files";
        return false;
    }
    std::set<std::string> names;
    for (const auto& s : *scenes) {
        // The type is tested first because get would throw on anything but a string.
        if (!s.is_string() || !IsSafeRelativePath(s.get<std::string>())) {
            error = where + "a scene entry is not a path inside the bundle";
            return false;
        }
        const std::string path = NormalPath(s.get<std::string>());
        // Listing a scene is not enough: it must be among the extracted files, and the manifest
        // itself does not qualify.
        if (!EndsWithIgnoreCase(path, ".json") || path == MANIFEST_FILE ||
            !std::binary_search(files_.begin(), files_.end(), path)) {
            error = where + "the scene \"" + Shown(path) + "\" is not a scene file of the bundle";
            return false;
        }
        // Scenes are registered by bare name, so "a/X.json" and "b/X.json" would compete for "X".
        if (!names.insert(SceneNameOf(path)).second) {
            error = where + "two scenes are named \"" + Shown(SceneNameOf(path)) + "\"";
            return false;
        }
        scenes_.push_back(path);
    }
    return true;
}

// self is the shared pointer to this same object, passed in so that the scene loaders can hold it.
void AssetBundle::RegisterContents(const std::shared_ptr<AssetBundle>& self) const {
    for (const std::string& path : files_) {
        if (!EndsWithIgnoreCase(path, ".png")) continue;
        Sprite sprite;
        // The sprite is known by its path inside the bundle, such as "img/ball.png", while file is
        // the place on disk.
        sprite.name = path;
        sprite.file = PathOf(path);
        if (!PngSize(sprite.file, sprite.rect.width, sprite.rect.height)) {
            Log::Warning("Bundle " + Shown(name_) + ": " + Shown(path) + " is not a PNG image");
            // A bad image costs only its own sprite; the rest of the bundle is still registered.
            continue;
        }
        Sprites::Register(std::move(sprite));
    }
    for (const std::string& path : scenes_) {
        // The scene file is read when the loader runs, not now. The captured self keeps the
        // bundle, and with it the folder, alive until the registration goes.
        SceneManager::Register(SceneNameOf(path), [self, path](Scene&) {
            if (!SceneFile::Load(self->PathOf(path)).ok)
                Log::Error("Bundle " + Shown(self->name()) + ": the scene " + Shown(path) +
                           " could not be built");
        });
    }
}

// Gives an empty string for an unsafe path, an unknown file or a folder, since files_ lists files
// only. Letter case must match.
std::string AssetBundle::PathOf(std::string_view relative) const {
    if (!IsSafeRelativePath(relative)) return {};
    const std::string path = NormalPath(relative);
    if (!std::binary_search(files_.begin(), files_.end(), path)) return {};
    return (folder_ / path).string();
}

AssetBundle::~AssetBundle() {
    // The folder is still unset if the object goes before LoadFromMemory assigned one.
    if (folder_.empty()) return;
    std::error_code ec;
    // The error-code form reports a failed removal without throwing, which a destructor must not
    // do; the result is ignored.
    fs::remove_all(folder_, ec);
}

}  // namespace engine

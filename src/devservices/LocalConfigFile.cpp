/*
 * Writes and reads text files of key = value lines with # comments. Write builds the whole text in
 * memory, stores it in a temporary file and renames that over the target, so a reader finds the
 * old file or the new one, not a half-written one. Read takes the same format back and skips lines
 * without an equals sign.
 */
#include "devservices/LocalConfigFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "devservices/Secrets.h"
#include "devservices/Text.h"

namespace devservices {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

void LocalConfigFile::Write(const std::filesystem::path& path, const Entries& entries,
                            const std::string& comment) {
    std::string text;
    std::size_t start = 0;
    while (start < comment.size()) {
        std::size_t end = comment.find('\n', start);
        if (end == std::string::npos) end = comment.size();
        text += "# " + comment.substr(start, end - start) + "\n";
        start = end + 1;
    }
    for (const auto& [key, value] : entries) {
        // Read goes line by line and splits at the first equals sign, so a line break, or an
        // equals sign in a key, would not come back as written. In a value an equals sign is fine.
        if (Text::HasControlCharacters(key) || Text::HasControlCharacters(value) ||
            key.find('=') != std::string::npos) {
            throw std::runtime_error("a configuration entry cannot hold line breaks: " + key);
        }
        text += key + " = " + value + "\n";
    }

    std::filesystem::path dir = path.parent_path();
    // Only a directory created here becomes owner-only; an existing one keeps its permissions.
    if (!dir.empty() && !std::filesystem::exists(dir)) {
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    }
    // The temporary file sits next to the target because rename works only within one file system.
    std::filesystem::path temp = path;
    temp += ".tmp-" + Secrets::RandomHex(6);
    // O_EXCL refuses a name that already exists, and mode 0600 keeps other users out from the
    // moment of creation.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) Fail("cannot create", temp);
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was accepted.
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(temp.c_str());
            Fail("cannot write", temp);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that after a crash the target name does not lead
    // to an incomplete file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.c_str());
        Fail("cannot write", temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        Fail("cannot replace", path);
    }
}

LocalConfigFile::Entries LocalConfigFile::Read(const std::filesystem::path& path) {
    Entries entries;
    std::ifstream in(path);
    std::string line;
    // A file that cannot be opened ends the loop at once and gives no entries. Repeated keys stay
    // in the list in file order.
    while (std::getline(in, line)) {
        std::string trimmed = Text::Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        std::size_t eq = trimmed.find('=');
        if (eq == std::string::npos) continue;
        entries.emplace_back(Text::Trim(trimmed.substr(0, eq)), Text::Trim(trimmed.substr(eq + 1)));
    }
    return entries;
}

}  // namespace devservices

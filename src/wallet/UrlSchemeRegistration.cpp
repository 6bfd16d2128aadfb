/*
 * Makes the desktop start the game for its own URL scheme, by writing a desktop entry and naming
 * it the default handler in mimeapps.list. Register drives the work: it checks the identifier and
 * the executable, finds the user's data and config folders, writes the entry, and only then
 * updates mimeapps.list, so that the list does not come to name an entry that could not be
 * written. The functions that build the two texts touch no files; WriteFileAtomically puts their
 * results in place.
 */
#include "wallet/UrlSchemeRegistration.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ZindlesSDK {

namespace fs = std::filesystem;

namespace {

bool IsIdentifier(std::string_view id) {
    // The identifier serves as both a file name and a URL scheme, so it must start with a letter;
    // the character check below also keeps "/" out of the file name.
    if (id.empty() || !std::isalpha(static_cast<unsigned char>(id.front()))) return false;
    for (char c : id) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '.' && c != '-' && c != '_') return false;
    }
    // A scheme takes no "_".
    return id.find('_') == std::string_view::npos;
}

bool HasControlCharacters(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// An Exec argument in double quotes, with the characters the desktop entry format reserves
// escaped, then the value's own escapes ("\\" for a backslash) and "%%" for "%".
std::string ExecArgument(std::string_view arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The second pass escapes the result of the first, because a reader undoes the value's escapes
    // before the quoting. A "$" becomes "\$" and then "\\$"; a single backslash ends up as four.
    std::string out;
    for (char c : quoted) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '%') {
            out += "%%";
        } else {
            out += c;
        }
    }
    return out;
}

fs::path Base(const char* variable, const char* fallbackUnderHome) {
    // A relative or empty value counts as unset and falls back to the folder under HOME; an empty
    // result means that neither variable gave an absolute path.
    if (const char* v = std::getenv(variable); v && v[0] == '/') return v;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / fallbackUnderHome;
    return {};
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Replaces path with text in one step (a new file beside it, then a rename).
bool WriteFileAtomically(const fs::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    // The error code is not examined here: if the folder cannot be made, opening the temporary
    // file fails and is reported below.
    fs::create_directories(path.parent_path(), ec);
    // The process id keeps two running processes from sharing a temporary file, and the same
    // folder keeps the rename within one file system.
    const fs::path temp = path.string() + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings a late write error, such as a full disk, into the stream state before
        // the old file is replaced.
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::permissions(
        temp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
        ec);
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

std::string UrlSchemeRegistration::DesktopFileName(std::string_view identifier) {
    return IsIdentifier(identifier) ? std::string(identifier) + ".desktop" : std::string();
}

std::string UrlSchemeRegistration::DesktopEntry(std::string_view identifier, std::string_view displayName,
                                                const fs::path& executable, const fs::path& icon) {
    std::string name(displayName);
    // A line break in the name would otherwise begin a new line of the entry.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    std::ostringstream out;
    // The "%u" stays outside ExecArgument, which would double its "%"; the desktop puts the URL in
    // its place.
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << name << "\n"
        << "Exec=" << ExecArgument(executable.string()) << " %u\n"
        << "Terminal=false\n"
        << "NoDisplay=true\n"
        << "MimeType=x-scheme-handler/" << Lower(identifier) << ";\n";
    // The icon is optional, so an unusable path only leaves out its line.
    if (icon.is_absolute() && !HasControlCharacters(icon.string())) {
        std::string value;
        for (char c : icon.string()) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
        out << "Icon=" << value << "\n";
    }
    return out.str();
}

std::string UrlSchemeRegistration::WithDefaultHandler(std::string_view mimeapps, std::string_view mimeType,
                                                      std::string_view desktopFile) {
    const std::string entry = std::string(mimeType) + "=" + std::string(desktopFile);
    std::istringstream in{std::string(mimeapps)};
    std::ostringstream out;
    std::string line;
    bool inDefaults = false;
    bool sawDefaults = false;
    bool written = false;
    // Adds the entry at the end of the defaults section when no line for this type was found there
    // to replace. The written flag keeps it to one entry even if the section occurs twice.
    auto finishSection = [&] {
        if (inDefaults && !written) {
            out << entry << "\n";
            written = true;
        }
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[') {
            // Must run before inDefaults changes, so that the entry lands in the section being
            // left and not under the next heading.
            finishSection();
            inDefaults = line == "[Default Applications]";
            sawDefaults = sawDefaults || inDefaults;
            out << line << "\n";
            continue;
        }
        if (inDefaults) {
            const auto eq = line.find('=');
            if (eq != std::string::npos && line.substr(0, eq) == mimeType) {
                // The first line for this type is replaced where it stands and further ones are
                // dropped.
                if (!written) out << entry << "\n";
                written = true;
                continue;
            }
        }
        out << line << "\n";
    }
    // The defaults section may be the last one, with no later heading to finish it.
    finishSection();
    if (!sawDefaults) out << "[Default Applications]\n" << entry << "\n";
    return out.str();
}

bool UrlSchemeRegistration::Register(std::string_view identifier, std::string_view displayName,
                                     const fs::path& executable, const fs::path& icon, std::string& error) {
    const std::string file = DesktopFileName(identifier);
    if (file.empty()) {
        error = "the application identifier cannot name a URL scheme handler";
        return false;
    }
    if (!executable.is_absolute() || HasControlCharacters(executable.string())) {
        error = "the executable must be an absolute path";
        return false;
    }
    const fs::path data = Base("XDG_DATA_HOME", ".local/share");
    const fs::path config = Base("XDG_CONFIG_HOME", ".config");
    // Both folders are settled before the first write, so a missing one leaves nothing half
    // registered.
    if (data.empty() || config.empty()) {
        error = "no home folder to register in";
        return false;
    }
    if (!WriteFileAtomically(data / "applications" / file,
                             DesktopEntry(identifier, displayName, executable, icon), error))
        return false;

    const fs::path mimeapps = config / "mimeapps.list";
    // Stays empty when there is no list yet; WithDefaultHandler then returns just the section with
    // its entry.
    std::string current;
    if (std::ifstream in{mimeapps, std::ios::binary}) {
        std::ostringstream text;
        text << in.rdbuf();
        current = text.str();
    }
    // Lowered as in DesktopEntry, so that both files name the same MIME type.
    return WriteFileAtomically(
        mimeapps, WithDefaultHandler(current, "x-scheme-handler/" + Lower(identifier), file), error);
}

}  // namespace ZindlesSDK

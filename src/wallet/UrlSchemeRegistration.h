#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace ZindlesSDK {

// Registers the game as the desktop's handler of its URL scheme (the application identifier),
// so that a wallet page opened in the browser can return to it: a desktop entry that starts
// `<executable> <url>`, made the default handler of x-scheme-handler/<scheme>.
class UrlSchemeRegistration {
public:
    // "<identifier>.desktop"; "" when the identifier is not both a URL scheme and a desktop
    // file name (letters, digits, ".", "-", "_", starting with a letter).
    static std::string DesktopFileName(std::string_view identifier);

    // The desktop entry's text. The executable is quoted for the Exec key; an icon (an absolute
    // path to a picture) becomes the Icon key.
    static std::string DesktopEntry(std::string_view identifier, std::string_view displayName,
                                    const std::filesystem::path& executable,
                                    const std::filesystem::path& icon = {});

    // mimeapps.list text with mimeType's default set to desktopFile in [Default Applications];
    // every other line is kept.
    static std::string WithDefaultHandler(std::string_view mimeapps, std::string_view mimeType,
                                          std::string_view desktopFile);

    // Writes the entry into $XDG_DATA_HOME/applications (default ~/.local/share/applications)
    // and the default into $XDG_CONFIG_HOME/mimeapps.list (default ~/.config). Each file is
    // replaced in one step. False with the reason in error.
    static bool Register(std::string_view identifier, std::string_view displayName,
                         const std::filesystem::path& executable, const std::filesystem::path& icon,
                         std::string& error);
};

}  // namespace ZindlesSDK

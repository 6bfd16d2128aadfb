/*
 * Checks how the game is entered on a Linux desktop as the handler of its own link scheme. Most
 * tests compare text only: the entry's file name, the entry itself and the edited list of default
 * handlers. The last one calls Register, which brings these together and writes real files, so it
 * first points the two XDG variables at a temporary folder and afterwards clears them and removes
 * the folder.
 */
#include "wallet/UrlSchemeRegistration.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

using ZindlesSDK::UrlSchemeRegistration;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(UrlSchemeRegistrationTest, TheIdentifierMustNameBothASchemeAndAFile) {
    EXPECT_EQ(UrlSchemeRegistration::DesktopFileName("com.velloran.bastrow"), "com.velloran.bastrow.desktop");
    EXPECT_EQ(UrlSchemeRegistration::DesktopFileName("Game-2"), "Game-2.desktop");
    // The rules for both uses apply together: "game+x" would do as a scheme but is still refused,
    // and "my_game" would do as a file name but not as a scheme. Refusal is an empty name.
    for (const char* bad : {"", "1game", "my_game", "a/b", "../x", "a b", "game+x"})
        EXPECT_EQ(UrlSchemeRegistration::DesktopFileName(bad), "") << bad;
}

TEST(UrlSchemeRegistrationTest, TheEntryStartsTheExecutableWithTheUrl) {
    const std::string entry =
        UrlSchemeRegistration::DesktopEntry("com.Velloran.Bastrow", "Bastrow", "/opt/my games/bastrow");
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=\"/opt/my games/bastrow\" %u\n"), std::string::npos) << entry;
    // The scheme is written in lower case although the identifier was given in mixed case, which
    // matches the lower-case links that IsDeepLink accepts.
    EXPECT_NE(entry.find("\nMimeType=x-scheme-handler/com.velloran.bastrow;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nName=Bastrow\n"), std::string::npos);
}

TEST(UrlSchemeRegistrationTest, TheEntryNamesItsIconWhenItHasAnAbsoluteOne) {
    struct Case {
        const char* icon;
        const char* line;  // nullptr: no Icon key
    };
    // A relative path or one with a line break drops the whole key; the line break would otherwise
    // start a line of its own in the entry. A backslash is kept but doubled, so /o\d becomes
    // /o\\d.
    for (const Case& c :
         {Case{"/opt/bastrow/assets/sprites/app_icon.png",
               "\nIcon=/opt/bastrow/assets/sprites/app_icon.png\n"},
          Case{"/o\\d/icon.png", "\nIcon=/o\\\\d/icon.png\n"}, Case{"relative/icon.png", nullptr},
          Case{"/bad\nIcon=/x.png", nullptr}, Case{"", nullptr}}) {
        const std::string entry = UrlSchemeRegistration::DesktopEntry("g", "G", "/usr/games/g", c.icon);
        if (c.line)
            EXPECT_NE(entry.find(c.line), std::string::npos) << entry;
        else
            EXPECT_EQ(entry.find("Icon="), std::string::npos) << entry;
    }
}

TEST(UrlSchemeRegistrationTest, ReservedCharactersInThePathAreEscaped) {
    const std::string entry = UrlSchemeRegistration::DesktopEntry("g", "G\nX", "/o\"d$d/`x`\\y%z");
    // Quote, dollar, backtick and backslash get a backslash (itself escaped in the value); % doubles.
    EXPECT_NE(entry.find("Exec=\"/o\\\\\"d\\\\$d/\\\\`x\\\\`\\\\\\\\y%%z\" %u\n"), std::string::npos)
        << entry;
    // The line break in the name turns into a space, so it cannot begin a new key.
    EXPECT_NE(entry.find("Name=G X\n"), std::string::npos);
}

struct MimeCase {
    const char* before;
    const char* after;
    friend std::ostream& operator<<(std::ostream& o, const MimeCase& c) {
        return o << '"' << c.before << '"';
    }
};

class DefaultHandlerTest : public ::testing::TestWithParam<MimeCase> {};

TEST_P(DefaultHandlerTest, SetsTheDefaultAndKeepsTheRest) {
    EXPECT_EQ(UrlSchemeRegistration::WithDefaultHandler(GetParam().before, "x-scheme-handler/g", "g.desktop"),
              GetParam().after);
}

// An existing line for the type is replaced where it stands. A new one goes to the end of its
// section, just before the next header and so after a blank line there; without the section, both
// are added at the end of the file.
INSTANTIATE_TEST_SUITE_P(
    Files, DefaultHandlerTest,
    ::testing::Values(
        MimeCase{"", "[Default Applications]\nx-scheme-handler/g=g.desktop\n"},
        MimeCase{"[Added Associations]\ntext/plain=a.desktop;\n",
                 "[Added Associations]\ntext/plain=a.desktop;\n[Default "
                 "Applications]\nx-scheme-handler/g=g.desktop\n"},
        MimeCase{"[Default Applications]\ntext/html=b.desktop\n\n[Added Associations]\nx=y\n",
                 "[Default Applications]\ntext/html=b.desktop\n\nx-scheme-handler/g=g.desktop\n[Added "
                 "Associations]\nx=y\n"},
        MimeCase{"[Default Applications]\nx-scheme-handler/g=old.desktop\ntext/html=b.desktop\n",
                 "[Default Applications]\nx-scheme-handler/g=g.desktop\ntext/html=b.desktop\n"},
        // Another section's line of the same type is not the default.
        MimeCase{"[Removed Associations]\nx-scheme-handler/g=g.desktop\n",
                 "[Removed Associations]\nx-scheme-handler/g=g.desktop\n[Default Applications]\n"
                 "x-scheme-handler/g=g.desktop\n"}));

TEST(UrlSchemeRegistrationTest, RegisterWritesTheEntryAndTheDefault) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bastrow-scheme-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // mkdtemp writes the real name over the X's in pattern, so the path can only be taken after
    // the call.
    const std::filesystem::path dir = pattern;
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // Only the config folder is made here, to hold a list that is already there; the applications
    // folder under data is left for Register to create.
    std::filesystem::create_directories(dir / "config");
    { std::ofstream(dir / "config" / "mimeapps.list") << "[Default Applications]\ntext/html=b.desktop\n"; }

    std::string error;
    ASSERT_TRUE(UrlSchemeRegistration::Register("com.velloran.bastrow", "Bastrow", "/usr/games/bastrow",
                                                "/usr/share/bastrow/icon.png", error))
        << error;
    EXPECT_EQ(Read(dir / "data" / "applications" / "com.velloran.bastrow.desktop"),
              UrlSchemeRegistration::DesktopEntry("com.velloran.bastrow", "Bastrow", "/usr/games/bastrow",
                                                  "/usr/share/bastrow/icon.png"));
    EXPECT_EQ(Read(dir / "config" / "mimeapps.list"),
              "[Default Applications]\ntext/html=b.desktop\nx-scheme-handler/com.velloran.bastrow="
              "com.velloran.bastrow.desktop\n");

    // Refused for its identifier, and the next call for its relative executable. The variables
    // still point into the temporary folder, so even a call that went through would write only
    // there.
    EXPECT_FALSE(UrlSchemeRegistration::Register("bad_id", "Bastrow", "/usr/games/bastrow", {}, error));
    EXPECT_FALSE(UrlSchemeRegistration::Register("game", "Bastrow", "relative/bastrow", {}, error));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir);
}

}  // namespace

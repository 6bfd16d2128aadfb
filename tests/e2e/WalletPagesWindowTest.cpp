// The wallet pages as a player meets them: the real game in its window on a private X server
// (with a window manager and without one), the real WebKitGTK pages from the local services,
// and the player's clicks and keys synthesized with XTest at a person's pace. What the X
// server shows is read from a separate connection: where the page window lies, whether it is
// on the screen, who has the keyboard, and the colour of the game's buttons.
//
// Buttons are found where the game and the pages draw them, as fractions of the game window's
// client area (the menus scale with it) and as page pixels from the top of the page's centred
// column. A failing step saves a screenshot of the whole screen beside the test's output.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#undef None
#undef Bool
#undef Status
#undef True
#undef False

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DevServicesProcess.h"
#include "ServiceClient.h"
#include "support/PrivateXServer.h"
#include "support/XWindowSearch.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;
constexpr int kPrice = 100;  // the start-up scene's price of an extra life

// A child process that dies with the test; stopped (TERM, then KILL) when destroyed.
class Child {
public:
    Child(std::vector<std::string> args, const std::vector<std::string>& env, const std::string& logFile) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envCopy = env;
        std::vector<char*> envp;
        for (std::string& e : envCopy) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            if (log >= 0) {
                dup2(log, 1);
                dup2(log, 2);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (log >= 0) close(log);
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0) return true;
        pid_ = -1;
        return false;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + 2s;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // The game gets its own display and folders; no session bus, so no keyring prompt.
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "DBUS_SESSION_BUS_ADDRESS" ||
            name.rfind("XDG_", 0) == 0 || name.rfind("BASTROW_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool Within(const Box& outer) const {
        return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
               y + height <= outer.y + outer.height;
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << b.width << "x" << b.height << "+" << b.x << "+" << b.y;
}

int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// The test's own connection to the X server: what a person sees, and their mouse and keyboard.
class Screen {
public:
    explicit Screen(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
        if (display_ != nullptr) XSetErrorHandler(IgnoreXErrors);
    }
    ~Screen() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }

    // The viewable window with this exact title, anywhere in the tree (a window manager puts
    // clients inside frames), or 0.
    Window FindViewable(const std::string& title) {
        return testsupport::FindWindowTitled(display_, DefaultRootWindow(display_), title,
                                             [this](Window w) { return Viewable(w); });
    }

    // A window manager announces itself on the root window.
    bool ManagerRunning() {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", 0);
        const bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, 0,
                                              XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                           count == 1;
        if (data != nullptr) XFree(data);
        return found;
    }

    bool Viewable(Window w) {
        XWindowAttributes a;
        XSync(display_, 0);
        return XGetWindowAttributes(display_, w, &a) != 0 && a.map_state == IsViewable;
    }
    // The window's inside on the screen.
    Box Geometry(Window w) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display_, w, &a) == 0) return {};
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return Box{x, y, a.width, a.height};
    }
    // Whether the keyboard focus is on w or inside it.
    bool HasFocus(Window w) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        for (Window at = focus; at != 0 && at != static_cast<Window>(PointerRoot);) {
            if (at == w) return true;
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int n = 0;
            if (XQueryTree(display_, at, &root, &parent, &children, &n) == 0) return false;
            if (children != nullptr) XFree(children);
            if (parent == root) return false;
            at = parent;
        }
        return false;
    }

    // Whether a is stacked above b (their top-level windows, frames included, in the root's order).
    bool StackedAbove(Window a, Window b) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &n) == 0)
            return false;
        const Window topA = TopLevel(a), topB = TopLevel(b);
        int atA = -1, atB = -1;
        for (unsigned int i = 0; i < n; ++i) {
            if (children[i] == topA) atA = static_cast<int>(i);
            if (children[i] == topB) atB = static_cast<int>(i);
        }
        if (children != nullptr) XFree(children);
        return atA >= 0 && atB >= 0 && atA > atB;
    }

    // A click as a hand makes it: move there, rest, press, hold, release.
    void Click(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(150ms);
        XTestFakeButtonEvent(display_, 1, 1, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(90ms);
        XTestFakeButtonEvent(display_, 1, 0, CurrentTime);
        XFlush(display_);
    }
    void Key(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        const bool shift = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
        const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
        if (shift) XTestFakeKeyEvent(display_, shiftCode, 1, CurrentTime);
        XTestFakeKeyEvent(display_, code, 1, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(40ms);
        XTestFakeKeyEvent(display_, code, 0, CurrentTime);
        if (shift) XTestFakeKeyEvent(display_, shiftCode, 0, CurrentTime);
        XFlush(display_);
    }
    // Typing at about eight keys a second.
    void Type(const std::string& text) {
        for (const char c : text) {
            KeySym sym = static_cast<KeySym>(static_cast<unsigned char>(c));
            if (c == '@') sym = XK_at;
            if (c == '.') sym = XK_period;
            if (c == '-') sym = XK_minus;
            if (c == ' ') sym = XK_space;
            Key(sym);
            std::this_thread::sleep_for(80ms);
        }
    }
    // What a window manager's close button does: _NET_CLOSE_WINDOW to the manager where one
    // runs, else the window's own WM_DELETE_WINDOW.
    void CloseAsWindowManager(Window w, bool manager) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.format = 32;
        e.xclient.window = w;
        if (manager) {
            e.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", 0);
            e.xclient.data.l[0] = CurrentTime;
            e.xclient.data.l[1] = 2;  // from a pager or the user's own tool
            XSendEvent(display_, DefaultRootWindow(display_), 0,
                       SubstructureRedirectMask | SubstructureNotifyMask, &e);
        } else {
            e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", 0);
            e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", 0));
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(display_, w, 0, NoEventMask, &e);
        }
        XFlush(display_);
    }

    // The window manager's full-screen toggle, as a key binding or a title-bar menu asks for it.
    void ToggleFullScreen(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.format = 32;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", 0);
        e.xclient.data.l[0] = 2;  // toggle
        e.xclient.data.l[1] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", 0));
        e.xclient.data.l[3] = 2;  // from the user's own tool
        XSendEvent(display_, DefaultRootWindow(display_), 0,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(display_);
    }

    // As the player would drag and resize it (with nobody managing windows, directly).
    void MoveResize(Window w, const Box& to) {
        XMoveResizeWindow(display_, w, to.x, to.y, static_cast<unsigned>(to.width),
                          static_cast<unsigned>(to.height));
        XFlush(display_);
    }

    // Red, green and blue at a point of the screen.
    struct Rgb {
        int r = 0, g = 0, b = 0;
    };
    Rgb At(int x, int y) {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return {};
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return Rgb{static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                   static_cast<int>(p & 0xff)};
    }
    bool SavePng(const std::string& path) {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, kScreenWidth, kScreenHeight,
                                  AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 24, SDL_PIXELFORMAT_RGB24);
        for (int y = 0; y < kScreenHeight; ++y) {
            auto* row = static_cast<unsigned char*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < kScreenWidth; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                row[3 * x] = (p >> 16) & 0xff;
                row[3 * x + 1] = (p >> 8) & 0xff;
                row[3 * x + 2] = p & 0xff;
            }
        }
        XDestroyImage(image);
        const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
        SDL_FreeSurface(surface);
        return saved;
    }

private:
    Window TopLevel(Window w) {
        for (;;) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int n = 0;
            if (XQueryTree(display_, w, &root, &parent, &children, &n) == 0) return 0;
            if (children != nullptr) XFree(children);
            if (parent == root) return w;
            w = parent;
        }
    }

    Display* display_;
};

bool Green(Screen::Rgb c) {
    return c.g > c.r + 40 && c.g > c.b + 30;
}
// The game-over popup's card.
bool Cream(Screen::Rgb c) {
    return c.r > 220 && c.g > 205 && c.b > 170 && c.b < c.r;
}
bool Orange(Screen::Rgb c) {
    return c.r > 220 && c.g > 100 && c.g < 200 && c.b < c.r - 100;
}
bool Blue(Screen::Rgb c) {
    return c.b > c.r + 60 && c.b > c.g + 20;
}

// Where the player clicks. Menus: fractions of the game window's client area. Pages: pixels
// below the top of the page, in its centred column.
struct MenuSpot {
    double fx, fy;
};
constexpr MenuSpot kPlay{0.38, 0.62};
constexpr MenuSpot kSignIn{0.867, 0.089};
constexpr MenuSpot kSignUp{0.868, 0.228};
constexpr MenuSpot kBlueBatsman{0.30, 0.722};
constexpr MenuSpot kContinue{0.39, 0.85};
constexpr MenuSpot kGameOverCard{0.69, 0.367};
constexpr MenuSpot kGameOverHeader{0.733, 0.168};
constexpr MenuSpot kHome{0.273, 0.806};
constexpr int kApproveY = 248, kDeclineY = 305, kCancelY = 364;
constexpr int kNameY = 178, kEmailY = 254, kPasswordY = 329, kCreateY = 385;

// How a page ends.
enum class Ending { Approve, Decline, Cancel, Escape, DeepLink, WindowClose };
// The page it is tried on.
enum class Page { Payment, SignIn, SignUp };

struct PageCase {
    const char* name;
    Page page;
    Ending ending;
    // Moves and resizes the game window while the page is open: the page must follow.
    bool moveGame = false;
};

// One game, played through in order: each payment case but the last leaves the game-over popup
// up for the next; the approved one continues the innings; a sign-in page left unanswered keeps
// the guest; the sign-up that ends through the page's deep link comes last, since it ends the
// guest.
const std::vector<PageCase> kWithWindowManager = {
    {"decline", Page::Payment, Ending::Decline},
    {"cancel", Page::Payment, Ending::Cancel},
    {"escape", Page::Payment, Ending::Escape},
    {"window-close", Page::Payment, Ending::WindowClose},
    {"approve", Page::Payment, Ending::Approve},
    {"sign-in-escape", Page::SignIn, Ending::Escape},
    {"escape", Page::SignUp, Ending::Escape, /*moveGame=*/true},
    {"deep-link", Page::SignUp, Ending::DeepLink},
};
// Without a window manager nobody else moves the keyboard: the page must take it and give it back.
const std::vector<PageCase> kWithoutWindowManager = {
    {"sign-in-close", Page::SignIn, Ending::WindowClose},
    {"escape", Page::SignUp, Ending::Escape},
    {"window-close", Page::SignUp, Ending::WindowClose, /*moveGame=*/true},
    {"deep-link", Page::SignUp, Ending::DeepLink},
};

class WalletPagesWindowTest : public ::testing::TestWithParam<bool> {
protected:
    bool Manager() const { return GetParam(); }

    void SetUp() override {
        dir_ = std::make_unique<bridgetest::TempDir>();
        const auto& dir = dir_->Path();
        shots_ = std::filesystem::path(BASTROW_BINARY_DIR) / "screenshots" / "wallet-pages";
        std::filesystem::create_directories(shots_);

        xvfb_ = std::make_unique<testsupport::PrivateXServer>(kScreenWidth, kScreenHeight);
        ASSERT_TRUE(xvfb_->ok()) << "Xvfb did not start";
        display_ = xvfb_->display();
        screen_ = std::make_unique<Screen>(display_);
        ASSERT_TRUE(screen_->ok());

        if (Manager()) {
            manager_ = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
                                               Environment({"DISPLAY=" + display_, "HOME=" + dir.string()}),
                                               (dir / "openbox.log").string());
            ASSERT_TRUE(WaitFor([&] { return screen_->ManagerRunning(); }, 10s)) << "openbox did not start";
        }

        services_ = std::make_unique<bridgetest::DevServicesProcess>(dir);
        ASSERT_FALSE(services_->BaseUrl().empty()) << services_->ErrorText();
        client_ = std::make_unique<bridgetest::ServiceClient>(services_->BaseUrl());

        std::filesystem::create_directories(dir / "runtime");
        std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
        game_ = std::make_unique<Child>(
            std::vector<std::string>{BASTROW_EXE},
            Environment(
                {"DISPLAY=" + display_, "BASTROW_DATA_DIR=" + dir.string(),
                 "BASTROW_WALLET_USE_AUTOAPPROVAL=false", "XDG_RUNTIME_DIR=" + (dir / "runtime").string(),
                 "XDG_CACHE_HOME=" + (dir / "cache").string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                 "SDL_AUDIODRIVER=dummy", "NO_AT_BRIDGE=1", "WEBKIT_DISABLE_DMABUF_RENDERER=1"}),
            (dir / "game.log").string());
        ASSERT_TRUE(WaitFor([&] { return (gameWindow_ = screen_->FindViewable("Bastrow")) != 0; }, 30s))
            << GameLog();
        ASSERT_TRUE(WaitForMenu()) << GameLog();
        // The menu answers once the game has its guest and the guest's balance.
        ASSERT_TRUE(WaitFor([&] { return client_->GuestAccountCount() == 1; }, 30s)) << GameLog();
        std::this_thread::sleep_for(1500ms);
    }

    void TearDown() override {
        game_.reset();
        services_.reset();
        manager_.reset();
        screen_.reset();
        xvfb_.reset();
        dir_.reset();
    }

    std::string GameLog() {
        std::ifstream in(dir_->Path() / "game.log");
        std::stringstream text;
        text << in.rdbuf();
        std::string all = text.str();
        return "game log (last lines):\n" + (all.size() > 3000 ? all.substr(all.size() - 3000) : all);
    }

    static bool WaitFor(const std::function<bool()>& done, Clock::duration limit) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    void Shoot(const std::string& name) {
        const std::string path = (shots_ / ((Manager() ? "wm-" : "bare-") + name + ".png")).string();
        if (screen_->SavePng(path)) std::cout << "screenshot: " << path << "\n";
    }

    Box Client() { return screen_->Geometry(gameWindow_); }
    void ClickMenu(MenuSpot s) {
        const Box c = Client();
        screen_->Click(c.x + static_cast<int>(s.fx * c.width), c.y + static_cast<int>(s.fy * c.height));
    }
    Screen::Rgb MenuColour(MenuSpot s) {
        const Box c = Client();
        return screen_->At(c.x + static_cast<int>(s.fx * c.width), c.y + static_cast<int>(s.fy * c.height));
    }
    bool WaitForMenu() {
        return WaitFor([&] { return Green(MenuColour(kPlay)); }, 30s);
    }
    bool GameOverShown() { return Cream(MenuColour(kGameOverCard)) && Orange(MenuColour(kGameOverHeader)); }
    // The popup with its extra life on offer (an innings continued once has none).
    bool ContinueOffered() { return GameOverShown() && Green(MenuColour(kContinue)); }
    bool WaitForGameOver(Clock::duration limit = 60s) {
        const bool shown = WaitFor([&] { return GameOverShown(); }, limit);
        if (!shown) Shoot("no-game-over");
        return shown;
    }
    void ClickPage(Window page, int y) {
        const Box p = screen_->Geometry(page);
        screen_->Click(p.x + p.width / 2, p.y + y);
    }

    // Plays an innings as a player who never swings: the stumps fall and the game-over popup shows.
    void PlayToGameOver() {
        ClickMenu(kPlay);
        ASSERT_TRUE(WaitFor([&] { return Blue(MenuColour(kBlueBatsman)); }, 20s)) << GameLog();
        ClickMenu(kBlueBatsman);
        ASSERT_TRUE(WaitForGameOver()) << GameLog();
    }

    // Opens the case's page as the player does and returns its window, checked to lie over the
    // game and to have the keyboard.
    Window OpenPage(const PageCase& c) {
        if (c.page == Page::Payment) {
            if (!ContinueOffered()) PlayToGameOver();
            ClickMenu(kContinue);
        } else {
            ClickMenu(c.page == Page::SignIn ? kSignIn : kSignUp);
        }
        Window page = 0;
        // The page slides in over the game; every look on its way must find it inside.
        const Box client = Client();
        bool shown = WaitFor(
            [&] {
                page = screen_->FindViewable("Web page");
                if (page == 0) return false;
                const Box at = screen_->Geometry(page);
                EXPECT_TRUE(at.Within(client)) << "page at " << at << ", game at " << client;
                if (!slideShot_ && at.height > client.height / 4 && at.height < client.height * 3 / 4) {
                    Shoot("page-sliding-in");
                    slideShot_ = true;
                }
                return at.width == client.width && at.height == client.height && at.x == client.x &&
                       at.y == client.y;
            },
            10s);
        if (!shown) {
            Shoot(std::string(c.name) + "-not-shown");
            ADD_FAILURE() << "no page over the game window " << client << GameLog();
            return 0;
        }
        EXPECT_TRUE(WaitFor([&] { return screen_->HasFocus(page); }, 2s))
            << "the page did not get the keyboard";
        EXPECT_TRUE(screen_->StackedAbove(page, gameWindow_)) << "the page is not stacked over the game";
        // Give the page time to load before the player acts on it.
        std::this_thread::sleep_for(1200ms);
        return page;
    }

    void End(const PageCase& c, Window page) {
        switch (c.ending) {
            case Ending::Approve:
                ClickPage(page, kApproveY);
                break;
            case Ending::Decline:
                ClickPage(page, kDeclineY);
                break;
            case Ending::Cancel:
                ClickPage(page, kCancelY);
                break;
            case Ending::Escape:
                screen_->Key(XK_Escape);
                break;
            case Ending::WindowClose:
                screen_->CloseAsWindowManager(page, Manager());
                break;
            case Ending::DeepLink:
                // The e-mail is typed before the password field is clicked: each in its own field.
                ClickPage(page, kNameY);
                screen_->Type(name_);
                ClickPage(page, kEmailY);
                screen_->Type(email_);
                ClickPage(page, kPasswordY);
                screen_->Type("secret-pass-1");
                Shoot(std::string(c.name) + "-typed");
                ClickPage(page, kCreateY);
                break;
        }
    }

    // The game window reaches `to` and the page lies exactly over it again within a second.
    void ExpectPageFollows(Window page, const Box& to, const std::string& name) {
        const bool followed = WaitFor(
            [&] {
                const Box game = Client();
                const Box at = screen_->Geometry(page);
                return game.x == to.x && game.y == to.y && game.width == to.width &&
                       game.height == to.height && at.x == game.x && at.y == game.y &&
                       at.width == game.width && at.height == game.height;
            },
            1s);
        if (!followed) Shoot(name + "-not-followed");
        EXPECT_TRUE(followed) << "page at " << screen_->Geometry(page) << ", game at " << Client()
                              << ", expected " << to;
        EXPECT_TRUE(screen_->StackedAbove(page, gameWindow_)) << "the page is not stacked over the game";
        EXPECT_TRUE(WaitFor([&] { return screen_->HasFocus(page); }, 1s)) << "the page lost the keyboard";
    }

    std::vector<nlohmann::json> Transfers() {
        std::vector<nlohmann::json> found;
        for (const auto& e : client_->LedgerEntries())
            if (e.value("kind", "") == "transfer") found.push_back(e);
        return found;
    }

    void RunCases(const std::vector<PageCase>& cases) {
        for (const PageCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::size_t transfersBefore = Transfers().size();
            const Window page = OpenPage(c);
            ASSERT_NE(page, 0u);
            if (c.ending == Ending::DeepLink) Shoot("page-over-game");
            if (c.moveGame) {
                if (Manager()) {
                    // Full screen and back: the page covers the screen, then the window again.
                    const Box before = Client();
                    screen_->ToggleFullScreen(gameWindow_);
                    ExpectPageFollows(page, Box{0, 0, kScreenWidth, kScreenHeight}, c.name);
                    screen_->ToggleFullScreen(gameWindow_);
                    ExpectPageFollows(page, before, c.name);
                } else {
                    // Same shape, so that the menus stay where their fractions say.
                    const Box to{220, 140, 1120, 630};
                    screen_->MoveResize(gameWindow_, to);
                    ExpectPageFollows(page, to, c.name);
                }
            }
            End(c, page);
            const auto ended = Clock::now();
            const bool gone = WaitFor([&] { return !screen_->Viewable(page); }, 5s);
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ended);
            if (!gone || took > 1s) Shoot(std::string(c.name) + "-still-shown");
            ASSERT_TRUE(gone) << "the page stayed on the screen" << GameLog();
            EXPECT_LE(took.count(), 1000) << "the page took " << took.count() << " ms to leave the screen";
            EXPECT_TRUE(WaitFor([&] { return screen_->HasFocus(gameWindow_); }, 1s))
                << "the game did not get the keyboard back";

            if (c.page == Page::Payment && c.ending != Ending::Approve) {
                // Not paid: the popup is back at once, and no Zindles moved.
                EXPECT_TRUE(WaitFor([&] { return ContinueOffered(); }, 1s)) << GameLog();
                EXPECT_EQ(Transfers().size(), transfersBefore);
            } else if (c.ending == Ending::Approve) {
                const auto moved = Transfers();
                ASSERT_EQ(moved.size(), transfersBefore + 1);
                EXPECT_EQ(moved.back().value("amount", 0), kPrice);
                // The innings goes on; once out again, home to the menu.
                EXPECT_TRUE(WaitFor([&] { return !GameOverShown(); }, 1s));
                ASSERT_TRUE(WaitForGameOver()) << GameLog();
                ClickMenu(kHome);
                ASSERT_TRUE(WaitForMenu()) << GameLog();
            } else if (c.ending == Ending::DeepLink) {
                // What was typed into each field is what the service got.
                const auto account = client_->AccountOf(email_);
                EXPECT_EQ(account.value("displayName", ""), name_);
                EXPECT_FALSE(account.value("isGuest", true));
                EXPECT_TRUE(WaitForMenu()) << GameLog();
            } else {
                EXPECT_TRUE(WaitForMenu()) << GameLog();
            }
        }
    }

    const std::string name_ = "Kit Marlow";
    const std::string email_ = "kit.marlow@example.test";

    std::unique_ptr<bridgetest::TempDir> dir_;
    std::filesystem::path shots_;
    std::string display_;
    std::unique_ptr<testsupport::PrivateXServer> xvfb_;
    std::unique_ptr<Child> manager_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<bridgetest::DevServicesProcess> services_;
    std::unique_ptr<bridgetest::ServiceClient> client_;
    std::unique_ptr<Child> game_;
    Window gameWindow_ = 0;
    bool slideShot_ = false;
};

TEST_P(WalletPagesWindowTest, EveryWayAPageEndsTakesItOffTheScreenAndBackToTheGame) {
    RunCases(Manager() ? kWithWindowManager : kWithoutWindowManager);
}

INSTANTIATE_TEST_SUITE_P(Desktop, WalletPagesWindowTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "WithWindowManager" : "WithoutWindowManager";
});

}  // namespace

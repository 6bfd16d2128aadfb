/*
 * Lets a later start of the game pass its launch URL to the one already running, over a Unix
 * socket in the user's runtime folder. BeginSingleInstance first tries to hand the URL over; if no
 * game is there, it stores the URL, listens itself and adds a hook to the frame's input stage.
 * That hook calls Poll, which collects connections and lets Serve read and answer them, and passes
 * accepted URLs to Deliver. The channel and hook live in one shared Single, which
 * EndSingleInstance takes down.
 */
#include "wallet/LaunchUrlChannel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/Application.h"
#include "engine/Log.h"
#include "wallet/LaunchUrl.h"
#include "wallet/Zindles.h"

namespace ZindlesSDK {

namespace {

using Clock = std::chrono::steady_clock;

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A URL of the game's own scheme, of bounded size, with no control characters.
bool IsOwnLaunchUrl(std::string_view url) {
    if (url.empty() || url.size() > LaunchUrlChannel::kMaxUrlBytes) return false;
    // Control characters would also upset the protocol, where a newline ends the message. Bytes
    // from 0x80 up pass, so UTF-8 text is let through.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return false;
    // The colon is part of the comparison: for the identifier "game", "GAME:x" passes, "gamer:x"
    // does not, and a bare "game:" fails because something must follow.
    const std::string scheme = Lower(engine::Application::identifier()) + ":";
    return Lower(url.substr(0, scheme.size())) == scheme && url.size() > scheme.size();
}

// Asks the kernel who is at the other end, so it does not depend on anything the peer sends. Both
// sides use it, and a failed query counts as another user.
bool SameUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == geteuid();
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, so one that exactly fills sun_path is refused
    // too.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int NewSocket() {
    // Close-on-exec keeps the socket from being inherited by programs the game starts.
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

void SendAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // Runs inside a frame, so it does not wait: if the peer's buffer is full, the rest of the
        // answer is dropped. MSG_NOSIGNAL turns a closed peer into an error return instead of a
        // SIGPIPE that would end the game.
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

struct Single {
    std::unique_ptr<LaunchUrlChannel> channel;
    // 0 means that no hook is registered.
    std::uint64_t hook = 0;
};

Single& TheSingle() {
    static Single single;
    return single;
}

}  // namespace

std::string LaunchUrlChannel::SocketPath(std::string_view identifier) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty result means there is no channel. Otherwise a runtime folder /run/user/1000 and the
    // identifier "game" give /run/user/1000/game.launch.
    if (!runtime || runtime[0] != '/' || identifier.empty()) return {};
    std::string path = std::string(runtime) + "/" + std::string(identifier) + ".launch";
    sockaddr_un address;
    return MakeAddress(path, address) ? path : std::string();
}

bool LaunchUrlChannel::HandOver(const std::string& path, const std::string& url, std::string& error,
                                std::chrono::milliseconds timeout) {
    return HandOverTo(path, url, error, timeout) == HandOverResult::Taken;
}

// NoGame tells the caller to become the running game itself. Once connected to a socket of the
// same user, whatever is not a clear OK ends as Refused, so two games do not start side by side
// over a slow answer.
LaunchUrlChannel::HandOverResult LaunchUrlChannel::HandOverTo(const std::string& path, const std::string& url,
                                                              std::string& error,
                                                              std::chrono::milliseconds timeout) {
    sockaddr_un address;
    if (!MakeAddress(path, address)) {
        error = "no socket path";
        return HandOverResult::NoGame;
    }
    const int fd = NewSocket();
    if (fd < 0) {
        error = std::strerror(errno);
        return HandOverResult::NoGame;
    }
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000. The limit
    // holds for a single blocking call, not for the whole exchange, and zero would mean waiting
    // without limit.
    timeval tv{static_cast<time_t>(timeout.count() / 1000),
               static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    HandOverResult result = HandOverResult::NoGame;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = std::string("no running game: ") + std::strerror(errno);
    } else if (!SameUser(fd)) {
        error = "the socket belongs to another user";
    } else {
        const std::string line = url + "\n";
        std::string_view rest = line;
        // send may take just part of the line, so it is repeated until nothing is left or it
        // fails.
        while (!rest.empty()) {
            const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        char reply[4] = {};
        std::size_t got = 0;
        // Both answers are three bytes long and may arrive in pieces. A timeout or a closed
        // connection leaves a shorter text that matches neither.
        while (got < 3) {
            const ssize_t n = ::recv(fd, reply + got, 3 - got, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        const std::string_view answer(reply, got);
        if (rest.empty() && answer == "OK\n") {
            result = HandOverResult::Taken;
        } else if (rest.empty() && answer == "NO\n") {
            result = HandOverResult::Refused;
            error = "the running game refused the URL";
        } else {
            // A game that listens but does not answer is still running: it is not our turn.
            result = HandOverResult::Refused;
            error = "the URL could not be handed to the running game";
        }
    }
    ::close(fd);
    return result;
}

LaunchUrlChannel::LaunchUrlChannel() = default;

LaunchUrlChannel::~LaunchUrlChannel() {
    Close();
}

bool LaunchUrlChannel::Listen(const std::string& path, std::string& error) {
    Close();
    sockaddr_un address;
    if (!MakeAddress(path, address)) {
        error = "no socket path";
        return false;
    }
    // The first attempt may find a leftover socket file and remove it; the second then binds in
    // its place.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = NewSocket();
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // Only this user may talk to it (the runtime folder is private as well).
            ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
            // The listening socket must not block, because Poll accepts from it within a frame. On
            // failure the file that bind has just made is removed again.
            if (::listen(fd, 8) != 0 || ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
                error = std::strerror(errno);
                ::close(fd);
                ::unlink(path.c_str());
                return false;
            }
            fd_ = fd;
            path_ = path;
            return true;
        }
        // Saved at once, since close may overwrite errno.
        const int bindError = errno;
        ::close(fd);
        if (bindError != EADDRINUSE || attempt > 0) {
            error = std::strerror(bindError);
            return false;
        }
        // Someone listening means a running game; otherwise the file is left from a game that
        // ended without removing it.
        const int probe = NewSocket();
        const bool live =
            probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (probe >= 0) ::close(probe);
        if (live) {
            error = "another game is listening at " + path;
            return false;
        }
        struct stat st {};
        // lstat looks at the entry itself and not at a link's target. Anything but a socket file
        // owned by this user is left alone and reported.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) {
            error = path + " is in the way";
            return false;
        }
        ::unlink(path.c_str());
    }
    error = "cannot listen at " + path;
    return false;
}

std::vector<std::string> LaunchUrlChannel::Poll() {
    std::vector<std::string> urls;
    if (fd_ < 0) return urls;
    while (true) {
        // Fails as soon as no one is waiting, which ends the loop. The accepted socket is
        // non-blocking too, so a slow sender cannot hold up the frame.
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) break;
        if (!SameUser(client)) {
            engine::Log::Warning("A launch URL from another user was refused");
            ::close(client);
            continue;
        }
        // The deadline uses the steady clock, so setting the system time does not shift it.
        connections_.push_back(Connection{client, {}, Clock::now() + kConnectionTimeout});
    }
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [&](Connection& c) {
                                          // False means the message is still incomplete: the
                                          // connection stays for the next Poll with what it has
                                          // received so far.
                                          if (!Serve(c, urls)) return false;
                                          ::close(c.fd);
                                          return true;
                                      }),
                       connections_.end());
    return urls;
}

bool LaunchUrlChannel::Serve(Connection& c, std::vector<std::string>& urls) {
    char buffer[1024];
    while (true) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.received.append(buffer, static_cast<std::size_t>(n));
            // The extra byte is for the newline: a URL of exactly kMaxUrlBytes still fits, and a
            // longer message is cut off here and judged as it stands.
            if (c.received.size() > kMaxUrlBytes + 1) break;
            continue;
        }
        // The sender has closed its side or the read failed; what arrived before that is still
        // examined below.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
        // Nothing more yet.
        if (c.received.find('\n') == std::string::npos) return Clock::now() >= c.deadline;
        // The line is complete although the sender keeps the connection open for its answer.
        // Without a newline the wait goes on until the deadline, after which the connection is
        // dropped unanswered.
        break;
    }
    const auto end = c.received.find('\n');
    // Text behind the first newline is ignored. A message without a newline leaves the URL empty
    // and is answered with NO.
    const std::string url = end == std::string::npos ? std::string() : c.received.substr(0, end);
    if (end != std::string::npos && IsOwnLaunchUrl(url)) {
        SendAll(c.fd, "OK\n");
        urls.push_back(url);
    } else {
        engine::Log::Warning("A launch URL that is not the game's own was refused");
        SendAll(c.fd, "NO\n");
    }
    return true;
}

void LaunchUrlChannel::Close() {
    for (auto& c : connections_) ::close(c.fd);
    connections_.clear();
    // fd_ is set only after Listen has succeeded, so a failed Listen does not delete another
    // game's socket file here. Resetting it lets Close be called again without effect.
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(path_.c_str());
        fd_ = -1;
    }
    path_.clear();
}

void LaunchUrlChannel::Deliver(const std::string& url) {
    // Stored before the client is told, because the store is where the client takes the URL from.
    LaunchUrl::Store(url);
    // Otherwise the client takes it when the game regains focus, which raising the window asks for.
    if (!engine::Application::isFocused()) {
        engine::Application::RaiseWindow();
        return;
    }
    // A window that already has the focus gets no new focus event, so the client is notified
    // directly.
    if (Zindles::Instance) Zindles::Instance->OnApplicationFocus(true);
}

LaunchUrlChannel::Role LaunchUrlChannel::BeginSingleInstance(const std::optional<std::string>& launchUrl) {
    const std::string path = SocketPath(engine::Application::identifier());
    // Only a start with a URL looks for a running game; a plain start goes on to become Primary.
    if (launchUrl && !path.empty()) {
        std::string error;
        switch (HandOverTo(path, *launchUrl, error)) {
            case HandOverResult::Taken:
                return Role::HandedOver;
            case HandOverResult::Refused:
                engine::Log::Warning("The running game did not take the launch URL: " + error);
                return Role::Refused;
            case HandOverResult::NoGame:
                break;
        }
    }
    if (launchUrl) {
        // This URL comes from the start of this process and has not passed through Serve, so it
        // gets the same check here.
        if (IsOwnLaunchUrl(*launchUrl)) {
            LaunchUrl::Store(*launchUrl);
        } else {
            engine::Log::Warning("The game was started with a URL that is not its own; it is ignored");
        }
    }
    Single& single = TheSingle();
    EndSingleInstance();
    single.channel = std::make_unique<LaunchUrlChannel>();
    std::string error;
    // Not being able to listen is no reason to stop: the game still runs as Primary, and Poll
    // returns an empty list.
    if (path.empty() || !single.channel->Listen(path, error)) {
        engine::Log::Warning("Launch URLs of later starts cannot reach this game: " +
                             (path.empty() ? std::string("XDG_RUNTIME_DIR is not set") : error));
    }
    // The hook looks the channel up on each call instead of keeping a pointer, so it finds null
    // once the channel has been reset.
    single.hook = engine::Application::AddHook(engine::FrameStage::Input, [] {
        auto& channel = TheSingle().channel;
        if (!channel) return;
        for (const std::string& url : channel->Poll()) Deliver(url);
    });
    return Role::Primary;
}

void LaunchUrlChannel::EndSingleInstance() {
    Single& single = TheSingle();
    // The hook goes before the channel it polls. Clearing the number makes a second call harmless.
    if (single.hook) engine::Application::RemoveHook(single.hook);
    single.hook = 0;
    single.channel.reset();
}

}  // namespace ZindlesSDK

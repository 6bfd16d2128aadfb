#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZindlesSDK {

// Hands a launch URL from a second start of the game ("bastrow <url>", as the desktop starts
// the URL-scheme handler) to the game that is already running, over a Unix socket in
// $XDG_RUNTIME_DIR. Only processes of the same user are heard, and only URLs of the game's own
// scheme are taken. The running game keeps the URL under the launch-URL keys and the wallet
// client processes it when the game has (or regains) focus.
class LaunchUrlChannel {
public:
    static constexpr std::size_t kMaxUrlBytes = 8192;

    // What the game's main() calls first, with the URL it was started with, if any.
    // HandedOver: a running game took the URL; this process should exit. Refused: a running
    // game turned the URL down (not the game's own); this process should exit too, rather than
    // start a second game on the same data. Primary: this process is the game (any launch URL
    // is stored, and it listens for later ones; a frame hook delivers them).
    enum class Role { Primary, HandedOver, Refused };
    static Role BeginSingleInstance(const std::optional<std::string>& launchUrl);
    // Stops listening and removes the frame hook.
    static void EndSingleInstance();

    // Keeps url for the wallet client and lets it process the URL at once when the game has
    // focus; otherwise the game raises its window so that the player comes back to it.
    static void Deliver(const std::string& url);

    // $XDG_RUNTIME_DIR/<identifier>.launch; "" when the runtime folder is unset or not absolute,
    // or the path is too long for a socket.
    static std::string SocketPath(std::string_view identifier);

    // Sends url to the game listening at path and waits (up to the time-out) for its answer.
    // Anything but Taken comes with the reason in error.
    enum class HandOverResult { Taken, Refused, NoGame };
    static HandOverResult HandOverTo(const std::string& path, const std::string& url, std::string& error,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(2));
    // HandOverTo(...) == Taken.
    static bool HandOver(const std::string& path, const std::string& url, std::string& error,
                         std::chrono::milliseconds timeout = std::chrono::seconds(2));

    LaunchUrlChannel();
    ~LaunchUrlChannel();
    LaunchUrlChannel(const LaunchUrlChannel&) = delete;
    LaunchUrlChannel& operator=(const LaunchUrlChannel&) = delete;

    // Listens at path. False with the reason in error when a game already listens there or the
    // socket cannot be made; a socket file that nobody listens on is replaced.
    bool Listen(const std::string& path, std::string& error);
    bool IsListening() const { return fd_ >= 0; }
    // Accepts and reads without blocking; the launch URLs received completely since the last call.
    std::vector<std::string> Poll();
    void Close();

    // A connection that has not sent its URL within this time is dropped.
    static constexpr std::chrono::milliseconds kConnectionTimeout{2000};

private:
    struct Connection {
        int fd = -1;
        std::string received;
        std::chrono::steady_clock::time_point deadline;
    };
    // Reads what has arrived; true when the connection is finished (answered or dropped).
    bool Serve(Connection& c, std::vector<std::string>& urls);

    int fd_ = -1;
    std::string path_;
    std::vector<Connection> connections_;
};

}  // namespace ZindlesSDK

// Linked into every test program. A write to a peer that has gone (OpenSSL's writes on a closed
// TLS connection, an in-process test server answering a client that left) must come back as an
// error, as it does in the game, not end the program with SIGPIPE.
#include <csignal>

namespace {

const bool kBrokenPipesIgnored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

}  // namespace

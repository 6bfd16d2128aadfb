#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"

int main(int argc, char** argv) {
    // libcurl runs with CURLOPT_NOSIGNAL (it is used from more than one thread), so it no longer
    // shields OpenSSL's writes: a server that closed a kept-alive TLS connection would otherwise
    // end the game with SIGPIPE instead of failing that request.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "bastrow: " << parsed.error << "\n" << app::UsageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    return app::RunGame(parsed.options);
}

// bastrow-dev-services: the wallet service and PlayFab stand-ins for playing and testing offline.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "devservices/DevServer.h"
#include "devservices/ServiceConfig.h"

// The exit status tells the caller how it ended: 0 after help or a requested stop, 2 for a
// rejected command line, 1 when the server throws.
int main(int argc, char** argv) {
    using devservices::ServiceConfig;
    ServiceConfig::ParseResult parsed = ServiceConfig::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(ServiceConfig::Usage().c_str(), stdout);
        return 0;
    }
    if (!parsed.config) {
        std::fprintf(stderr, "bastrow-dev-services: %s\n", parsed.error.c_str());
        return 2;
    }

    // Every thread started from here on inherits the mask; the main thread alone takes the signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With this, writing to a connection the client has closed returns an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    try {
        devservices::DevServer server(*parsed.config);
        server.Start();
        std::printf("listening on %s\n", server.BaseUrl().c_str());
        std::printf("local configuration written to %s\n", server.Config().configOut.c_str());
        // Output to a pipe or file is buffered, so without the flush the address could stay unseen
        // while the main thread waits below.
        std::fflush(stdout);
        if (server.Config().testControl) {
            std::fputs("bastrow-dev-services: test control is enabled under /test-control/\n", stderr);
        }

        int signal = 0;
        // A signal that came during Start is still pending and ends this wait at once, so Stop
        // runs as ordinary code and not inside a signal handler.
        sigwait(&stopSignals, &signal);
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bastrow-dev-services: %s\n", e.what());
        return 1;
    }
    return 0;
}

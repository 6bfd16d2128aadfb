#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velloran {
class BridgeEventLog;
}

namespace app {

// The objects that serve the whole run, placed as the first scene places them: ZindlesInit
// (which creates the wallet client) and the service bridge, both against the configured
// services, and the advertising controller over the house ads; and the per-frame network
// pumps they need (HTTP, and the web pages' window-system work). While it lives it also notes the
// bridge's login and balance events for the run report.
class Services {
public:
    // With waitForNetwork each frame waits a few milliseconds for network activity: headless
    // frames take no real time, and the services' answers would otherwise never keep up.
    explicit Services(bool waitForNetwork);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // "OnLoginStatusChanged:Success", "OnLogin:true,true,Guest 1a2b3c", "OnBalanceUpdated:500", ...
    std::vector<std::string> ReportedEvents() const;
    // The same as a JSON array.
    std::string ReportedEventsJson() const;

private:
    std::unique_ptr<Velloran::BridgeEventLog> events_;
    std::uint64_t networkHook_ = 0;
};

}  // namespace app

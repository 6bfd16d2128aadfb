#pragma once
// Plays the user on the local wallet pages as a browser would: it posts their forms and
// returns where the service sends the browser next (the deep link back to the game).
#include <map>
#include <string>

namespace wallettest {

class DevServices;

class BrowserAgent {
public:
    explicit BrowserAgent(DevServices& services) : services_(services) {}

    // Signs in and allows the app on the authorization page at pageUrl.
    std::string ApproveAuthorization(const std::string& pageUrl, const std::string& email);
    std::string DenyAuthorization(const std::string& pageUrl);
    // Creates an account for the guest on the sign-up page at pageUrl.
    std::string SignUpGuest(const std::string& pageUrl, const std::string& name, const std::string& email);
    // "approve", "decline" or "cancel" on a transfer page; a user's page signs in with email.
    std::string OnTransferPage(const std::string& pageUrl, const std::string& action,
                               const std::string& email = "");

    // The status of the last post and every authorization code seen in a redirect.
    int lastStatus = 0;

private:
    std::string Post(const std::string& path, std::map<std::string, std::string> form);

    DevServices& services_;
};

// The path of url ("/requests/r1" of "http://host:1/requests/r1?x=1").
std::string PathOf(const std::string& url);

}  // namespace wallettest

#pragma once

#include <httplib.h>

#include <string>

#include "devservices/WalletRecords.h"

namespace devservices {

class Directory;
class FaultInjector;
class TokenStore;

// The page the game's development panel (bastrow --dev) sends a developer to:
// /access-token?app_id=...&app_key=... checks the app, asks the developer to sign in and then
// shows a refresh token for the game, to be pasted into the panel. Nothing is redirected: the
// token only ever appears in the page the developer reads.
class DeveloperTokenPage {
public:
    DeveloperTokenPage(Directory& directory, TokenStore& tokens);

    void Register(httplib::Server& server, FaultInjector& faults);

private:
    void Get(const httplib::Request& req, httplib::Response& res);
    void Post(const httplib::Request& req, httplib::Response& res);
    void SignInPage(httplib::Response& res, int status, const App& app, const std::string& appKey,
                    const std::string& error, const std::string& email);
    void TokenPage(httplib::Response& res, const App& app, const User& user, const std::string& token);

    Directory& directory_;
    TokenStore& tokens_;
};

}  // namespace devservices

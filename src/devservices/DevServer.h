#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "devservices/ServiceConfig.h"

namespace devservices {

// What the game needs to talk to these services; written to the local configuration on every start.
struct GameCredentials {
    std::string appId;        // wallet client id
    std::string appKey;       // wallet client secret
    std::string serverToken;  // wallet server-level token
    std::string gameAddress;  // the game's own wallet account
    std::string titleId;      // PlayFab title id
};

// The whole local service: state, routes and the HTTP(S) listener on 127.0.0.1.
class DevServer {
public:
    // Opens the state (creating the game's credentials and the demo users on first start). Throws on failure.
    explicit DevServer(ServiceConfig config);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds, serves on a background thread and writes the local configuration. Throws on failure.
    void Start();
    // Stops listening and waits for the requests in progress; safe to call twice.
    void Stop();

    int Port() const;
    // "http://127.0.0.1:PORT" (https with a certificate); the wallet API is BaseUrl() + "/v1".
    std::string BaseUrl() const;
    const GameCredentials& Credentials() const;
    const ServiceConfig& Config() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devservices

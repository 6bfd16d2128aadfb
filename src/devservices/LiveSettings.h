#pragma once

#include <atomic>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace devservices {

// Behaviour that tests may switch while the service runs (POST /test-control/settings); the command line
// sets where it starts.
class LiveSettings {
public:
    explicit LiveSettings(bool rotateRefreshTokens) : rotateRefreshTokens_(rotateRefreshTokens) {}

    // Each use of a refresh token gives a new one and ends the old; using an ended one again ends them all.
    bool RotateRefreshTokens() const { return rotateRefreshTokens_; }

    nlohmann::json Json() const;
    // Applies the members given; false (and nothing changed) when one is unknown or of the wrong type.
    bool Apply(const nlohmann::json& changes, std::string& error);

private:
    std::atomic<bool> rotateRefreshTokens_;
};

}  // namespace devservices

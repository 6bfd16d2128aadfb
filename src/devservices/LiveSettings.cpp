/*
 * Reports the run-time switches as JSON and applies changes to them, checking every member before
 * storing anything.
 */
#include "devservices/LiveSettings.h"

#include <nlohmann/json.hpp>

namespace devservices {

nlohmann::json LiveSettings::Json() const {
    return nlohmann::json{{"rotateRefreshTokens", RotateRefreshTokens()}};
}

bool LiveSettings::Apply(const nlohmann::json& changes, std::string& error) {
    for (const auto& [name, value] : changes.items()) {
        if (name != "rotateRefreshTokens") {
            error = "Unknown setting; the known one is rotateRefreshTokens.";
            return false;
        }
        if (!value.is_boolean()) {
            error = "rotateRefreshTokens is true or false.";
            return false;
        }
    }
    // Storing waits until the loop has accepted all members; an empty object passes and changes
    // nothing.
    if (auto it = changes.find("rotateRefreshTokens"); it != changes.end()) {
        rotateRefreshTokens_ = it->get<bool>();
    }
    return true;
}

}  // namespace devservices

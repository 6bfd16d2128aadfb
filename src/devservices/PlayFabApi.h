/*
 * Declares the HTTP front of PlayerStore. Register connects the server to the private handlers,
 * which share one signature so that Call can do the body parsing and ticket check for them in one
 * place. The error writers are static because they need no player data and can be used outside a
 * registered call.
 */
#pragma once

#include <httplib.h>

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "devservices/PlayerStore.h"

namespace devservices {

class FaultInjector;

// The PlayFab Client API calls the game makes, POST /Client/<Call>, with PlayFab's reply envelopes.
class PlayFabApi {
public:
    // Keeps a reference to players, which must outlive this object.
    PlayFabApi(PlayerStore& players, std::string titleId);

    // Call it once the object is at its final address: the routes hold a pointer to it.
    void Register(httplib::Server& server, FaultInjector& faults);

    // PlayFab's error envelope; X-ReportErrorAsSuccess turns the HTTP status into 200.
    static void SendError(const httplib::Request& req, httplib::Response& res, int status,
                          const std::string& error, int errorCode, const std::string& message,
                          const nlohmann::json* details = nullptr);
    static void NotFound(const httplib::Request& req, httplib::Response& res);
    static void WriteFailure(httplib::Response& res, int status);

private:
    using Handler = void (PlayFabApi::*)(const httplib::Request&, httplib::Response&, const nlohmann::json&,
                                         const PlayerStore::Player*);
    // Runs handler only after the body is parsed and, with needsTicket, the ticket is resolved.
    void Call(const httplib::Request& req, httplib::Response& res, Handler handler, bool needsTicket);

    // The two login handlers get a null caller and ignore it; the handlers after them rely on a
    // non-null one.
    void LoginWithAndroidDeviceID(const httplib::Request& req, httplib::Response& res,
                                  const nlohmann::json& body, const PlayerStore::Player* caller);
    void LoginWithCustomID(const httplib::Request& req, httplib::Response& res, const nlohmann::json& body,
                           const PlayerStore::Player* caller);
    void GetPlayerProfile(const httplib::Request& req, httplib::Response& res, const nlohmann::json& body,
                          const PlayerStore::Player* caller);
    void GetPlayerStatistics(const httplib::Request& req, httplib::Response& res, const nlohmann::json& body,
                             const PlayerStore::Player* caller);
    void UpdatePlayerStatistics(const httplib::Request& req, httplib::Response& res,
                                const nlohmann::json& body, const PlayerStore::Player* caller);
    void UpdateUserTitleDisplayName(const httplib::Request& req, httplib::Response& res,
                                    const nlohmann::json& body, const PlayerStore::Player* caller);
    void GetLeaderboard(const httplib::Request& req, httplib::Response& res, const nlohmann::json& body,
                        const PlayerStore::Player* caller);

    void Login(const httplib::Request& req, httplib::Response& res, const nlohmann::json& body,
               const char* kind, const char* idField);

    PlayerStore& players_;
    // The one title this instance accepts logins for.
    std::string titleId_;
};

}  // namespace devservices

#pragma once

// The call queue under PlayFabClientAPI: sends each call as a POST with a JSON body,
// keeps it while it is in flight and, in Update(), turns finished ones into exactly
// one callback each. Internal to the playfab module (it includes nlohmann).

#include "playfab/PlayFabError.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace PlayFab {

class PlayFabHttp {
public:
    PlayFabHttp() = delete;

    using DataCallback = std::function<void(const nlohmann::json& data)>;
    using ErrorCallback = std::function<void(const PlayFabError& error)>;

    // Sends body to {base}{apiPath}. With a session ticket it goes as X-Authorization.
    // onData gets the reply's "data" object.
    static void MakeApiCall(const std::string& apiPath, const nlohmann::ordered_json& body,
                            const std::string& sessionTicket, DataCallback onData, ErrorCallback onError);

    // Fails a call without sending anything; the error is delivered by Update().
    static void Refuse(PlayFabError error, ErrorCallback onError);

    // Delivers the calls that have finished, oldest first. Calls started from inside
    // a callback are delivered by a later Update().
    static void Update();

    // Calls waiting for delivery (in flight or refused).
    static std::size_t PendingCount();

    // Drops every pending call without calling back.
    static void Clear();
};

}  // namespace PlayFab

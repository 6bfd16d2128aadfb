/*
 * Turns the service's JSON reply into a TransferRequest, reading member by member into a fresh
 * object that the constructor then moves into place.
 */
#include "wallet/TransferRequest.h"

#include "net/Json.h"

namespace ZindlesSDK {

TransferRequest::TransferRequest(std::string_view json) {
    if (auto parsed = FromJson(json)) *this = std::move(*parsed);
}

std::optional<TransferRequest> TransferRequest::FromJson(std::string_view text) {
    auto json = net::ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    TransferRequest r;
    net::Read(*json, "id", r.id);
    net::Read(*json, "tokens", r.tokens);
    net::Read(*json, "appId", r.appId);
    net::Read(*json, "appAddress", r.appAddress);
    net::Read(*json, "embedCode", r.embedCode);
    net::Read(*json, "description", r.description);
    net::Read(*json, "type", r.type);
    net::Read(*json, "endpoint", r.endpoint);
    net::Read(*json, "userId", r.userId);
    // The service may send any JSON form here, so the member is kept as text instead of being read
    // into a typed field.
    if (const auto* created = net::FindMember(*json, "created")) r.created = net::ToJsonText(*created);
    return r;
}

}  // namespace ZindlesSDK

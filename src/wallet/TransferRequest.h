#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZindlesSDK {

// A transfer request as the service returns it when one is created; read by member name
// without regard to letter case. Only id is used by the client.
class TransferRequest {
public:
    std::string id;
    std::int32_t tokens = 0;
    std::string appId;
    std::string appAddress;
    std::string embedCode;
    std::string description;
    std::string type;
    std::string endpoint;
    std::string userId;
    // The creation time in whatever JSON form the service sends, as compact JSON text
    // ("" when absent).
    std::string created;

    TransferRequest() = default;
    // Copies every field from the JSON text; fields stay empty when it is not a JSON object.
    explicit TransferRequest(std::string_view json);

    // Nothing when text is not a JSON object.
    static std::optional<TransferRequest> FromJson(std::string_view text);
};

}  // namespace ZindlesSDK

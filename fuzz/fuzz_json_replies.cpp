// Every reader of a wallet or PlayFab reply, fed one input each.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"
#include "net/Json.h"
#include "wallet/TransferRequest.h"
#include "wallet/User.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs once per process, on the first input: the comma expression switches console logging
    // off, then yields true for the static to hold.
    static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Text that parses is also written back out, so the writer runs on parsed input too; text that
    // does not parse skips it.
    if (auto json = net::ParseJson(text)) (void)net::ToJsonText(*json);
    if (auto ordered = net::ParseOrderedJson(text)) (void)net::ToJsonText(*ordered);
    (void)net::ParseStringMap(text);
    (void)ZindlesSDK::TransferRequest::FromJson(text);
    (void)ZindlesSDK::User::FromJson(text);
    (void)ZindlesSDK::User::Account::ListFromJson(text);
    (void)ZindlesSDK::User::Account::Balance::FromJson(text);
    (void)ZindlesSDK::User::Account::Reward::FromJson(text);
    return 0;
}

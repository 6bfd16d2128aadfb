#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZindlesSDK {

// A date and time in UTC, to the millisecond.
using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;
// Year 1, January 1, 00:00:00: the value of a date that was never set.
DateTime MinDateTime();
// An ISO 8601 date and time ("2024-05-01T10:20:30Z", fractions and "+02:00" offsets allowed;
// no offset reads as UTC). Nothing when the text is not one.
std::optional<DateTime> ParseIsoDateTime(std::string_view text);

// The wallet user's profile, filled from the service's JSON by member name without regard to
// letter case; members that match no field are ignored and absent ones leave the initial value.
class User {
public:
    class Account {
    public:
        class Balance {
        public:
            std::int64_t zindles = 0;
            std::string formattedZindles;
            std::int64_t ethers = 0;
            std::string formattedEthers;

            // Nothing when text is not a JSON object.
            static std::shared_ptr<Balance> FromJson(std::string_view text);
        };
        class Reward {
        public:
            std::int64_t rewardAmount = 0;
            std::string rewardAmountFormatted;

            static std::shared_ptr<Reward> FromJson(std::string_view text);
        };

        std::string id;
        std::string address;
        DateTime created = MinDateTime();
        std::string userId;
        std::shared_ptr<Balance> balance;
        std::shared_ptr<Reward> reward;

        // The balance's zindles plus the reward amount; a missing one counts 0.
        std::int64_t AvailableZindles() const;

        // A JSON array of accounts; nothing when text is not an array (an element that is not
        // an object is skipped).
        static std::optional<std::vector<std::shared_ptr<Account>>> ListFromJson(std::string_view text);
    };

    std::string userId;
    std::string displayName;
    std::string email;
    bool emailVerified = false;
    std::vector<std::shared_ptr<Account>> accounts;

    // Nothing when text is not a JSON object.
    static std::shared_ptr<User> FromJson(std::string_view text);
};

}  // namespace ZindlesSDK

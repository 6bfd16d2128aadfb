/*
 * Builds User, Account, Balance and Reward records from JSON text and converts ISO date texts to
 * UTC times. Each FromJson parses its text, checks that the top level is an object and hands it to
 * a Read helper; ListFromJson does the same with an array. The account helpers are shared, so an
 * account nested in a user and one from a bare list are read alike. Wrong input gives a null
 * pointer or nullopt, while a field that cannot be read inside a good object keeps its initial
 * value.
 */
#include "wallet/User.h"

#include "net/Json.h"

namespace ZindlesSDK {

namespace {

using Json = nlohmann::json;

// Reads exactly `count` ASCII digits starting at `at`. The length test comes first, so callers may
// pass a position past the end, and `out` is written only on success.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

// Declared ahead because ReadAccounts calls it before its definition.
void ReadAccount(const Json& obj, User::Account& a);

void ReadBalance(const Json& obj, User::Account::Balance& b) {
    net::Read(obj, "zindles", b.zindles);
    net::Read(obj, "formattedZindles", b.formattedZindles);
    net::Read(obj, "ethers", b.ethers);
    net::Read(obj, "formattedEthers", b.formattedEthers);
}

void ReadReward(const Json& obj, User::Account::Reward& r) {
    net::Read(obj, "rewardAmount", r.rewardAmount);
    net::Read(obj, "rewardAmountFormatted", r.rewardAmountFormatted);
}

std::vector<std::shared_ptr<User::Account>> ReadAccounts(const Json& array) {
    std::vector<std::shared_ptr<User::Account>> out;
    for (const Json& element : array) {
        if (!element.is_object()) continue;
        auto account = std::make_shared<User::Account>();
        ReadAccount(element, *account);
        out.push_back(std::move(account));
    }
    return out;
}

void ReadAccount(const Json& obj, User::Account& a) {
    net::Read(obj, "id", a.id);
    net::Read(obj, "address", a.address);
    std::string created;
    if (net::Read(obj, "created", created)) {
        // A text that ParseIsoDateTime rejects leaves `created` untouched, so a new account keeps
        // MinDateTime().
        if (auto t = ParseIsoDateTime(created)) a.created = *t;
    }
    net::Read(obj, "userId", a.userId);
    // The pointer stays null when the member is absent or not an object; AvailableZindles relies
    // on that to tell a missing record.
    if (const Json* b = net::FindObject(obj, "balance"); b && b->is_object()) {
        a.balance = std::make_shared<User::Account::Balance>();
        ReadBalance(*b, *a.balance);
    }
    if (const Json* r = net::FindObject(obj, "reward"); r && r->is_object()) {
        a.reward = std::make_shared<User::Account::Reward>();
        ReadReward(*r, *a.reward);
    }
}

// Folds text that is not JSON and JSON of another kind into one nullopt, so callers need a single
// test.
std::optional<Json> ParseObject(std::string_view text) {
    auto json = net::ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

}  // namespace

DateTime MinDateTime() {
    using namespace std::chrono;
    // This lies before 1970, so the count of milliseconds is negative.
    return DateTime{sys_days{year{1} / January / 1}.time_since_epoch()};
}

std::optional<DateTime> ParseIsoDateTime(std::string_view text) {
    using namespace std::chrono;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The order matters: Digits checks its own bounds, but the size test must come before text[4]
    // and the later direct indexing. 19 is the length of "2024-05-01T10:20:30".
    if (!Digits(text, 0, 4, y) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, mo) ||
        text[7] != '-' || !Digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
        !Digits(text, 11, 2, h) || text[13] != ':' || !Digits(text, 14, 2, mi) || text[16] != ':' ||
        !Digits(text, 17, 2, s))
        return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() refuses dates such as February 30. Second 60 is let through for leap seconds and rolls
    // over: 23:59:60 becomes 00:00:00 of the next day.
    if (!date.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;

    std::size_t at = 19;
    milliseconds fraction{0};
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        int scale = 100;
        std::size_t begin = at;
        int ms = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ms += (text[at] - '0') * scale;
            // Integer division takes scale through 100, 10, 1 and then 0, so digits past the third
            // are consumed but add nothing: ".5" gives 500 ms and ".1239" gives 123.
            scale /= 10;
            ++at;
        }
        if (at == begin) return std::nullopt;
        fraction = milliseconds{ms};
    }
    minutes offset{0};
    if (at < text.size()) {
        if (text[at] == 'Z' || text[at] == 'z') {
            ++at;
        } else if (text[at] == '+' || text[at] == '-') {
            int oh = 0, om = 0;
            const int sign = text[at] == '-' ? -1 : 1;
            if (!Digits(text, at + 1, 2, oh)) return std::nullopt;
            std::size_t next = at + 3;
            // The colon is optional: "+0200" and "+02:00" read the same.
            if (next < text.size() && text[next] == ':') ++next;
            if (!Digits(text, next, 2, om) || oh > 23 || om > 59) return std::nullopt;
            // The sign covers hours and minutes together: "-03:30" is -210 minutes.
            offset = minutes{sign * (oh * 60 + om)};
            at = next + 2;
        }
    }
    // Refuses trailing text, including a character that matched no branch above.
    if (at != text.size()) return std::nullopt;
    const auto local = sys_days{date} + hours{h} + minutes{mi} + seconds{s};
    // Subtracting the offset turns local time into UTC: 10:20:30 at "+02:00" becomes 08:20:30.
    return DateTime{duration_cast<milliseconds>(local.time_since_epoch()) + fraction - offset};
}

std::int64_t User::Account::AvailableZindles() const {
    return (balance ? balance->zindles : 0) + (reward ? reward->rewardAmount : 0);
}

std::shared_ptr<User::Account::Balance> User::Account::Balance::FromJson(std::string_view text) {
    auto json = ParseObject(text);
    if (!json) return nullptr;
    auto b = std::make_shared<Balance>();
    ReadBalance(*json, *b);
    return b;
}

std::shared_ptr<User::Account::Reward> User::Account::Reward::FromJson(std::string_view text) {
    auto json = ParseObject(text);
    if (!json) return nullptr;
    auto r = std::make_shared<Reward>();
    ReadReward(*json, *r);
    return r;
}

std::optional<std::vector<std::shared_ptr<User::Account>>> User::Account::ListFromJson(
    std::string_view text) {
    auto json = net::ParseJson(text);
    // An empty array passes and gives an empty list, which callers can tell from nullopt.
    if (!json || !json->is_array()) return std::nullopt;
    return ReadAccounts(*json);
}

std::shared_ptr<User> User::FromJson(std::string_view text) {
    auto json = ParseObject(text);
    if (!json) return nullptr;
    auto u = std::make_shared<User>();
    net::Read(*json, "userId", u->userId);
    net::Read(*json, "displayName", u->displayName);
    net::Read(*json, "email", u->email);
    net::Read(*json, "emailVerified", u->emailVerified);
    if (const Json* accounts = net::FindArray(*json, "accounts"); accounts && accounts->is_array())
        u->accounts = ReadAccounts(*accounts);
    return u;
}

}  // namespace ZindlesSDK

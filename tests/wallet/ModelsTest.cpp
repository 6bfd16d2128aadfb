/*
 * Feeds JSON text straight to the readers of wallet replies and compares the objects that come
 * out; no network and no fixture are involved. Readers refuse a text as a whole when it has the
 * wrong outer shape or nests too deeply, with a null pointer or an empty optional. Inside a
 * readable reply they are lenient: unknown members are passed over, and absent or mismatched ones
 * leave the field at its initial value. Dates and deep replies run as tables of cases, so a new
 * case is a new row.
 */
#include <gtest/gtest.h>

#include <functional>

#include "wallet/TransferAPIRequest.h"
#include "wallet/TransferRequest.h"
#include "wallet/User.h"

using namespace ZindlesSDK;
using namespace std::chrono;

namespace {

TEST(UserTest, MembersMatchFieldsWithoutRegardToCase) {
    // Keys in odd case, an unknown member and the stray 7 among the accounts must not keep the
    // rest from being read.
    auto user =
        User::FromJson(R"({"USERID":"u1","displayname":"Ada","Email":"ada@x.test","emailVerified":true,
        "unknown":5,"accounts":[{"ID":"a1","Address":"0xabc","created":"2024-05-01T10:20:30Z","userid":"u1",
        "balance":{"Zindles":40,"formattedZindles":"40 Z","ethers":2,"formattedethers":"2 ETH"},
        "REWARD":{"rewardamount":2,"rewardAmountFormatted":"2 Z"}}, 7, {"id":"a2"}]})");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->userId, "u1");
    EXPECT_EQ(user->displayName, "Ada");
    EXPECT_EQ(user->email, "ada@x.test");
    EXPECT_TRUE(user->emailVerified);
    // An element that is not an object is skipped.
    ASSERT_EQ(user->accounts.size(), 2u);
    const auto& a = *user->accounts[0];
    EXPECT_EQ(a.id, "a1");
    EXPECT_EQ(a.address, "0xabc");
    EXPECT_EQ(a.userId, "u1");
    // The trailing Z means UTC, which is also what `sys_days` counts in, so no local time zone
    // enters.
    EXPECT_EQ(a.created, sys_days{year{2024} / May / 1} + hours{10} + minutes{20} + seconds{30});
    ASSERT_NE(a.balance, nullptr);
    EXPECT_EQ(a.balance->zindles, 40);
    EXPECT_EQ(a.balance->formattedZindles, "40 Z");
    EXPECT_EQ(a.balance->ethers, 2);
    EXPECT_EQ(a.balance->formattedEthers, "2 ETH");
    ASSERT_NE(a.reward, nullptr);
    EXPECT_EQ(a.reward->rewardAmount, 2);
    // Balance and reward add up: 40 + 2 = 42. The second account has neither, and its sum is 0.
    EXPECT_EQ(a.AvailableZindles(), 42);
    // Absent members keep the initial values.
    const auto& b = *user->accounts[1];
    EXPECT_EQ(b.address, "");
    // An account without a date keeps the year-one value, so that value marks a date as not given.
    EXPECT_EQ(b.created, MinDateTime());
    EXPECT_EQ(b.balance, nullptr);
    EXPECT_EQ(b.AvailableZindles(), 0);
}

TEST(UserTest, AbsentOrNullAccountsLeaveAnEmptyList) {
    for (const char* text : {R"({"userId":"u"})", R"({"userId":"u","accounts":null})"}) {
        auto user = User::FromJson(text);
        ASSERT_NE(user, nullptr) << text;
        EXPECT_TRUE(user->accounts.empty()) << text;
    }
}

TEST(UserTest, TextThatIsNoObjectReadsAsNothing) {
    for (const char* text : {"", "[]", "null", "\"x\"", "{\"userId\": \"u\"", "<html>"})
        EXPECT_EQ(User::FromJson(text), nullptr) << text;
    EXPECT_FALSE(User::Account::ListFromJson(R"({"id":"a"})"));
    EXPECT_FALSE(User::Account::ListFromJson("{\"injected\": \"malformed"));
    // An empty array is a good reply with no accounts and must stay distinct from a refusal. The
    // bare object above is refused even though it looks like a single account.
    ASSERT_TRUE(User::Account::ListFromJson("[]"));
    EXPECT_EQ(User::Account::Balance::FromJson("[1]"), nullptr);
    EXPECT_EQ(User::Account::Reward::FromJson("7"), nullptr);
}

TEST(UserTest, MismatchedTypesKeepTheInitialValue) {
    // The object is still returned. A word for a number, a number for a text and a fraction for a
    // whole number are each ignored; 1.5 is not rounded to 1 or 2 but leaves 0.
    auto b = User::Account::Balance::FromJson(R"({"zindles":"many","formattedZindles":5,"ethers":1.5})");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->zindles, 0);
    EXPECT_EQ(b->formattedZindles, "");
    EXPECT_EQ(b->ethers, 0);
}

TEST(UserTest, MinDateTimeIsYearOne) {
    EXPECT_EQ(year_month_day{floor<days>(MinDateTime())}, year{1} / January / 1);
    EXPECT_EQ(MinDateTime().time_since_epoch() % days{1}, milliseconds{0});
}

struct DateCase {
    const char* text;
    bool ok;
    sys_time<milliseconds> expected;
    friend std::ostream& operator<<(std::ostream& o, const DateCase& c) { return o << '"' << c.text << '"'; }
};

class IsoDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(IsoDateTest, Parses) {
    auto parsed = ParseIsoDateTime(GetParam().text);
    ASSERT_EQ(parsed.has_value(), GetParam().ok) << GetParam().text;
    if (parsed) {
        EXPECT_EQ(*parsed, GetParam().expected) << GetParam().text;
    }
}

const sys_time<milliseconds> kNoon = sys_days{year{2024} / March / 9} + hours{12};

// Offsets are taken off to reach UTC: 14:30 at +02:30 is 12:00, and 11:00 at -0100 is 12:00 as
// well, so the colon is optional. A time without a zone is read as UTC. Refused are a day that
// does not exist, a date without a time, and text after the zone.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsoDateTest,
    ::testing::Values(DateCase{"2024-03-09T12:00:00Z", true, kNoon},
                      DateCase{"2024-03-09T12:00:00", true, kNoon},
                      DateCase{"2024-03-09T12:00:00.250Z", true, kNoon + milliseconds{250}},
                      DateCase{"2024-03-09T14:30:00+02:30", true, kNoon},
                      DateCase{"2024-03-09T11:00:00-0100", true, kNoon},
                      DateCase{"2024-02-30T12:00:00Z", false, {}}, DateCase{"2024-03-09", false, {}},
                      DateCase{"2024-03-09T12:00:00Zjunk", false, {}}, DateCase{"yesterday", false, {}}));

TEST(TransferRequestTest, ReadsEveryFieldAndKeepsCreatedAsJson) {
    const char* text =
        R"({"ID":"r1","tokens":100,"appid":"app","appAddress":"0xgame","embedCode":"/requests/r1",
        "description":"Extra Life","type":"transfer","endpoint":"/v1/requests/r1","userId":"u1",
        "created":{"seconds":5},"status":"pending"})";
    TransferRequest r(text);
    EXPECT_EQ(r.id, "r1");
    EXPECT_EQ(r.tokens, 100);
    EXPECT_EQ(r.appId, "app");
    EXPECT_EQ(r.appAddress, "0xgame");
    EXPECT_EQ(r.embedCode, "/requests/r1");
    EXPECT_EQ(r.description, "Extra Life");
    EXPECT_EQ(r.type, "transfer");
    EXPECT_EQ(r.endpoint, "/v1/requests/r1");
    EXPECT_EQ(r.userId, "u1");
    // `created` is kept as JSON text and not interpreted, since it may be an object or a string. A
    // string therefore keeps its quotes, as the next check shows.
    EXPECT_EQ(r.created, R"({"seconds":5})");
    EXPECT_EQ(TransferRequest(R"({"created":"2024-01-01T00:00:00Z"})").created, R"("2024-01-01T00:00:00Z")");
    EXPECT_FALSE(TransferRequest::FromJson("not json"));
    // A constructor has no empty result to give, so unreadable text leaves the id empty;
    // `FromJson` is the way to notice the failure.
    EXPECT_EQ(TransferRequest("not json").id, "");
}

// Every reader of a wallet reply, fed a reply whose one extra member nests 100,000 levels deep
// (about 200 KB): each refuses it as unreadable, where writing the member out again would
// overflow the stack.
struct DeepReplyCase {
    const char* name;
    // Must not be empty, because a comma and the deep member are put right after it.
    const char* head;  // the reply's members before the deep one
    std::function<bool(const std::string&)> reads;
    friend std::ostream& operator<<(std::ostream& o, const DeepReplyCase& c) { return o << c.name; }
};

class DeepReplyTest : public ::testing::TestWithParam<DeepReplyCase> {};

TEST_P(DeepReplyTest, IsUnreadable) {
    const DeepReplyCase& c = GetParam();
    const int levels = 100000;
    // The brackets balance, so the text is well-formed JSON and its depth is the one thing to
    // refuse.
    const std::string reply =
        std::string("{") + c.head + R"(,"deep":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
    const std::string shallow = std::string("{") + c.head + R"(,"deep":[[1]]})";
    // The same reply with two levels has to be accepted; otherwise a faulty `head` could make the
    // deep one fail for the wrong reason.
    EXPECT_TRUE(c.reads(shallow));
    EXPECT_FALSE(c.reads(reply));
}

INSTANTIATE_TEST_SUITE_P(
    Readers, DeepReplyTest,
    ::testing::Values(
        DeepReplyCase{"CreatedRequest", R"("id":"r1","created":"2024-01-01T00:00:00Z")",
                      [](const std::string& t) { return TransferRequest::FromJson(t).has_value(); }},
        DeepReplyCase{"UserDetails", R"("userId":"u1")",
                      [](const std::string& t) { return User::FromJson(t) != nullptr; }},
        DeepReplyCase{"Balance", R"("zindles":5)",
                      [](const std::string& t) { return User::Account::Balance::FromJson(t) != nullptr; }},
        DeepReplyCase{"Reward", R"("rewardAmount":5)",
                      [](const std::string& t) { return User::Account::Reward::FromJson(t) != nullptr; }},
        DeepReplyCase{
            "AccountList", R"("id":"a1")",
            [](const std::string& t) { return User::Account::ListFromJson("[" + t + "]").has_value(); }}),
    [](const ::testing::TestParamInfo<DeepReplyCase>& info) { return std::string(info.param.name); });

TEST(TransferAPIRequestTest, ConstructorsLeaveTheServiceIdsEmpty) {
    int called = 0;
    TransferAPIRequest three(
        5, [&](const std::string&) { ++called; }, [&](const std::string&) { ++called; });
    EXPECT_EQ(three.tokens, 5);
    EXPECT_EQ(three.description, "");
    EXPECT_EQ(three.requestId, "");
    EXPECT_EQ(three.txId, "");
    EXPECT_EQ(three.firebaseToken, "");
    EXPECT_FALSE(three.IsSettled());
    TransferAPIRequest four(100, "Extra Life", nullptr, nullptr);
    EXPECT_EQ(four.description, "Extra Life");
    EXPECT_EQ(called, 0);
}

}  // namespace

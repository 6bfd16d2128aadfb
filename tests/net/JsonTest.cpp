/*
 * Pins down how the JSON helpers write, parse and read values taken from outside. Writing must
 * keep member order and survive bad bytes; the three parsers must turn malformed or too deeply
 * nested text into an empty optional instead of throwing. The lookup tests then work on parsed
 * values: names match exactly first and then in any letter case, and a read that does not fit
 * returns false and leaves its output alone.
 */
#include "net/Json.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(JsonTextTest, CompactInInsertionOrder) {
    // ordered_json keeps insertion order, while plain json sorts its keys. Both zeta before alpha
    // and b before a would come out swapped if sorting crept in at either level.
    ordered_json body;
    body["zeta"] = "last letter";
    body["alpha"] = 7;
    body["mid"] = ordered_json{{"b", true}, {"a", nullptr}};
    EXPECT_EQ(net::ToJsonText(body), R"({"zeta":"last letter","alpha":7,"mid":{"b":true,"a":null}})");
}

TEST(JsonTextTest, InvalidUtf8IsReplacedNotThrown) {
    ordered_json body;
    // The byte 0xFF cannot occur in UTF-8, and nlohmann's dump throws on it by default. The
    // expected text has U+FFFD in its place, which is EF BF BD in UTF-8.
    body["name"] = std::string("bad \xff byte");
    std::string text;
    EXPECT_NO_THROW(text = net::ToJsonText(body));
    EXPECT_EQ(text, "{\"name\":\"bad \xEF\xBF\xBD byte\"}");
}

class MalformedJsonTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedJsonTest, ParseGivesNothing) {
    EXPECT_FALSE(net::ParseJson(GetParam()).has_value()) << GetParam();
    EXPECT_FALSE(net::ParseOrderedJson(GetParam()).has_value()) << GetParam();
    EXPECT_FALSE(net::ParseStringMap(GetParam()).has_value()) << GetParam();
}

// Besides cut-off and empty text, this holds a complete value followed by more text, "{}
// trailing", which must be refused as a whole and not read up to the closing brace.
INSTANTIATE_TEST_SUITE_P(Inputs, MalformedJsonTest,
                         ::testing::Values("", "   ", "{", "[1,", "nul", R"({"a":})", "{} trailing",
                                           "{'a':1}", "<html>502 Bad Gateway</html>", "\xff\xfe"));

TEST(JsonParseTest, ValidTextParses) {
    auto value = net::ParseJson(R"({"a":[1,2,{"b":"c"}],"d":1.5})");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ((*value)["a"][2]["b"], "c");
    auto ordered = net::ParseOrderedJson(R"({"z":1,"a":2})");
    ASSERT_TRUE(ordered.has_value());
    EXPECT_EQ(net::ToJsonText(*ordered), R"({"z":1,"a":2})");
}

// One member nested `levels` deep, as arrays or objects, inside a reply object.
std::string NestedMember(int levels, bool objects) {
    std::string open = objects ? "{\"a\":" : "[";
    std::string close = objects ? "}" : "]";
    // The reply object is a level of its own, so the text is levels + 1 deep: two array levels
    // give {"id":"r1","deep":[[1]]}, which is three deep.
    std::string text = R"({"id":"r1","deep":)";
    for (int i = 0; i < levels; ++i) text += open;
    text += "1";
    for (int i = 0; i < levels; ++i) text += close;
    return text + "}";
}

struct DepthCase {
    const char* name;
    int levels;  // of the member; the reply object adds one
    bool objects;
    bool parses;
};

class JsonDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepthTest, DeepTextIsRefusedLikeMalformedText) {
    const DepthCase& c = GetParam();
    const std::string text = NestedMember(c.levels, c.objects);
    EXPECT_EQ(net::ParseJson(text).has_value(), c.parses);
    EXPECT_EQ(net::ParseOrderedJson(text).has_value(), c.parses);
    auto map = net::ParseStringMap(text);
    // This has to be an ASSERT: the lines below dereference the optional, which must not happen
    // when it is empty.
    ASSERT_EQ(map.has_value(), c.parses);
    if (c.parses) {
        EXPECT_EQ(map->at("id"), "r1");
    }
}

// A member of MAX_JSON_DEPTH - 1 levels plus the reply object lands exactly on the limit and
// parses; one level more is refused. The rows 100000 deep must also come back as a plain refusal,
// without exhausting the stack.
INSTANTIATE_TEST_SUITE_P(
    Replies, JsonDepthTest,
    ::testing::Values(DepthCase{"ArraysAtTheLimit", net::MAX_JSON_DEPTH - 1, false, true},
                      DepthCase{"ObjectsAtTheLimit", net::MAX_JSON_DEPTH - 1, true, true},
                      DepthCase{"ArraysOneLevelOver", net::MAX_JSON_DEPTH, false, false},
                      DepthCase{"ObjectsOneLevelOver", net::MAX_JSON_DEPTH, true, false},
                      DepthCase{"ArraysHundredThousandDeep", 100000, false, false},
                      DepthCase{"ObjectsHundredThousandDeep", 100000, true, false}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

TEST(JsonNestingTest, BracketsInsideStringsDoNotCount) {
    // Brackets within a string are text, not nesting. The escaped quote after them must not be
    // taken for the end of the string, or the [{ behind it would count as two more levels.
    const std::string brackets(10000, '[');
    auto map = net::ParseStringMap(R"({"note":")" + brackets + R"(\"[{","id":"r1"})");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->at("note"), brackets + "\"[{");
    EXPECT_EQ(map->at("id"), "r1");
}

TEST(StringMapTest, FlatObjectOfStrings) {
    // Values that are not strings arrive as their JSON text: 3600 becomes "3600" and the nested
    // object stays compact JSON. The exception is null, which becomes an empty string but keeps
    // its entry, hence the size of 5.
    auto map = net::ParseStringMap(
        R"({"access_token":"abc","expires_in":3600,"active":true,"scope":null,"extra":{"x":1}})");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->at("access_token"), "abc");
    EXPECT_EQ(map->at("expires_in"), "3600");
    EXPECT_EQ(map->at("active"), "true");
    EXPECT_EQ(map->at("scope"), "");
    EXPECT_EQ(map->at("extra"), R"({"x":1})");
    EXPECT_EQ(map->size(), 5u);
}

TEST(StringMapTest, NonObjectsAreRefused) {
    EXPECT_FALSE(net::ParseStringMap(R"(["a","b"])").has_value());
    EXPECT_FALSE(net::ParseStringMap(R"("text")").has_value());
    EXPECT_TRUE(net::ParseStringMap("{}").has_value());
}

TEST(FindMemberTest, ExactMatchFirstThenIgnoringCase) {
    // Plain json sorts by key, so "DisplayName" comes before "displayname". A search that only
    // ignored case and took the first hit would return "upper" for both spellings; the exact match
    // has to win.
    const json obj = json::parse(R"({"DisplayName":"upper","displayname":"lower","Balance":5})");
    ASSERT_NE(net::FindMember(obj, "displayname"), nullptr);
    EXPECT_EQ(*net::FindMember(obj, "displayname"), "lower");
    EXPECT_EQ(*net::FindMember(obj, "DisplayName"), "upper");
    ASSERT_NE(net::FindMember(obj, "BALANCE"), nullptr);
    EXPECT_EQ(*net::FindMember(obj, "BALANCE"), 5);
    EXPECT_EQ(net::FindMember(obj, "Balanc"), nullptr);
    // Lookups on an array or a string give null. The text "0" is not treated as an index.
    EXPECT_EQ(net::FindMember(json::array({1, 2}), "0"), nullptr);
    EXPECT_EQ(net::FindMember(json("text"), "text"), nullptr);
}

TEST(ReadTest, StringsOnlyFromStrings) {
    const json obj = json::parse(R"({"name":"Ann","count":3,"none":null})");
    std::string out = "keep";
    EXPECT_TRUE(net::Read(obj, "NAME", out));
    EXPECT_EQ(out, "Ann");
    // One reset serves the three refused reads, since a write by any of them would show in the
    // check at the end.
    out = "keep";
    EXPECT_FALSE(net::Read(obj, "count", out));
    EXPECT_FALSE(net::Read(obj, "none", out));
    EXPECT_FALSE(net::Read(obj, "missing", out));
    EXPECT_EQ(out, "keep");
}

struct IntCase {
    const char* value;
    bool asInt;
    bool asInt64;
    bool asUint32;
};

class IntegerReadTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerReadTest, FitsOrLeavesOutAlone) {
    const IntCase& c = GetParam();
    // The value is pasted in as raw JSON, so the row "\"5\"" becomes a JSON string while "5.0"
    // becomes a floating-point number.
    const json obj = json::parse(std::string(R"({"v":)") + c.value + "}");
    // No row holds 7 or -7, so a refused read that still wrote to its output would be noticed.
    int i = -7;
    std::int64_t l = -7;
    std::uint32_t u = 7;
    EXPECT_EQ(net::Read(obj, "v", i), c.asInt) << c.value;
    EXPECT_EQ(net::Read(obj, "v", l), c.asInt64) << c.value;
    EXPECT_EQ(net::Read(obj, "v", u), c.asUint32) << c.value;
    if (!c.asInt) {
        EXPECT_EQ(i, -7);
    }
    if (!c.asInt64) {
        EXPECT_EQ(l, -7);
    }
    if (!c.asUint32) {
        EXPECT_EQ(u, 7u);
    }
}

// The rows sit on both sides of each type's limits: 2147483648 is one too many for int but fits
// the other two, and 18446744073709551615 is above int64 as well. A fraction is accepted when it
// is whole, so 5.0 reads as 5 and 5.5 is refused. Strings, booleans and null are not converted.
INSTANTIATE_TEST_SUITE_P(
    Values, IntegerReadTest,
    ::testing::Values(IntCase{"42", true, true, true}, IntCase{"-5", true, true, false},
                      IntCase{"2147483647", true, true, true}, IntCase{"2147483648", false, true, true},
                      IntCase{"-2147483648", true, true, false}, IntCase{"-2147483649", false, true, false},
                      IntCase{"4294967296", false, true, false},
                      IntCase{"9223372036854775807", false, true, false},
                      IntCase{"18446744073709551615", false, false, false}, IntCase{"5.0", true, true, true},
                      IntCase{"5.5", false, false, false}, IntCase{"1e300", false, false, false},
                      IntCase{"\"5\"", false, false, false}, IntCase{"true", false, false, false},
                      IntCase{"null", false, false, false}));

TEST(ReadTest, IntegerValuesAreExact) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Reading it by way of a double
    // would give 9007199254740992.
    const json obj = json::parse(R"({"big":9007199254740993,"neg":-12,"f":2.0})");
    std::int64_t big = 0;
    ASSERT_TRUE(net::Read(obj, "big", big));
    EXPECT_EQ(big, 9007199254740993LL);
    int neg = 0;
    ASSERT_TRUE(net::Read(obj, "neg", neg));
    EXPECT_EQ(neg, -12);
    std::uint32_t f = 0;
    ASSERT_TRUE(net::Read(obj, "F", f));
    EXPECT_EQ(f, 2u);
}

TEST(ReadTest, DoublesAndBools) {
    const json obj = json::parse(R"({"d":2.5,"i":3,"b":false,"s":"true"})");
    double d = 0;
    EXPECT_TRUE(net::Read(obj, "d", d));
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(net::Read(obj, "i", d));
    EXPECT_EQ(d, 3.0);
    EXPECT_FALSE(net::Read(obj, "s", d));
    bool b = true;
    EXPECT_TRUE(net::Read(obj, "B", b));
    EXPECT_FALSE(b);
    // Set back to true so that the final check shows that neither the text "true" nor the number 3
    // was written into it.
    b = true;
    EXPECT_FALSE(net::Read(obj, "s", b));
    EXPECT_FALSE(net::Read(obj, "i", b));
    EXPECT_TRUE(b);
}

TEST(ReadTest, NestedObjectsAndArrays) {
    const json obj = json::parse(R"({"Account":{"Balance":{"zindles":12}},"list":[1,2],"text":"x"})");
    const json* account = net::FindObject(obj, "account");
    ASSERT_NE(account, nullptr);
    const json* balance = net::FindObject(*account, "balance");
    ASSERT_NE(balance, nullptr);
    std::int64_t zindles = 0;
    EXPECT_TRUE(net::Read(*balance, "Zindles", zindles));
    EXPECT_EQ(zindles, 12);
    ASSERT_NE(net::FindArray(obj, "LIST"), nullptr);
    EXPECT_EQ(net::FindArray(obj, "LIST")->size(), 2u);
    // The name matches here but the kind does not, and that gives null just as a missing member
    // does.
    EXPECT_EQ(net::FindArray(obj, "account"), nullptr);
    EXPECT_EQ(net::FindObject(obj, "list"), nullptr);
    EXPECT_EQ(net::FindObject(obj, "text"), nullptr);
}

}  // namespace

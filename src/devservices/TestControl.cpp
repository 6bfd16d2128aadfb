/*
 * Serves the /test-control routes through which a test steers and inspects the running service: it
 * plants faults, sets balances, expires tokens, changes settings and reads back accounts, ledger
 * and request log. Register ties each route to a member function, and the handlers work directly
 * on stores held by reference, which must outlive this object. The fault, balance and expiry
 * handlers check the whole body before they change anything. Bad input is answered with 400 in the
 * wallet error form, and success with JSON describing the result.
 */
#include "devservices/TestControl.h"

#include <nlohmann/json.hpp>

#include "devservices/Directory.h"
#include "devservices/FaultInjector.h"
#include "devservices/Http.h"
#include "devservices/Ledger.h"
#include "devservices/LiveSettings.h"
#include "devservices/PlayerStore.h"
#include "devservices/RequestLog.h"
#include "devservices/TokenStore.h"

namespace devservices {

using nlohmann::json;

namespace {

constexpr std::int64_t kMaxAmount = 1'000'000'000'000;

// Reads an optional whole number: an absent field succeeds and leaves `out` alone, so the caller's
// preset value serves as the default. A present field must be an integer from min to max; 5.0, "5"
// and null are refused, and `out` stays unchanged then too.
bool IntegerIn(const json& body, const char* name, std::int64_t min, std::int64_t max, std::int64_t& out) {
    auto it = body.find(name);
    if (it == body.end()) return true;
    // The parser stores non-negative integers as unsigned. Those above max are turned away before
    // the conversion to signed, where 18446744073709551615 would come out as -1.
    if (!it->is_number_integer() ||
        (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(max))) {
        return false;
    }
    std::int64_t v = it->get<std::int64_t>();
    if (v < min || v > max) return false;
    out = v;
    return true;
}

constexpr std::size_t kMaxBodyDepth = 16;

// `count` reports the rule's remaining field, the one AddFault fills from the posted count. The
// reason appears only when set.
json RuleJson(const FaultInjector::Rule& r) {
    json out = {{"id", r.id},
                {"route", r.route},
                {"method", r.method},
                {"kind", FaultInjector::Name(r.kind)},
                {"phase", FaultInjector::Name(r.phase)},
                {"status", r.status},
                {"delayMs", r.delayMs},
                {"count", r.remaining}};
    if (!r.reason.empty()) out["reason"] = r.reason;
    return out;
}

// Whether a value nests no deeper than `limit`; walked without recursion, as the value is the client's.
bool NestsAtMost(const json& value, std::size_t limit) {
    // Each entry pairs a node with its depth, the outermost value being 1. Scalars are skipped
    // before the depth test, so only arrays and objects count: at limit 2, [[1]] passes and
    // [[[1]]] fails.
    std::vector<std::pair<const json*, std::size_t>> pending = {{&value, 1}};
    while (!pending.empty()) {
        // Copied out, not bound by reference, because pop_back ends the element's life.
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        if (depth > limit) return false;
        for (const json& child : *node) pending.emplace_back(&child, depth + 1);
    }
    return true;
}

}  // namespace

TestControl::TestControl(Directory& directory, TokenStore& tokens, Ledger& ledger, PlayerStore& players,
                         FaultInjector& faults, RequestLog& requests, LiveSettings& settings)
    : directory_(directory),
      tokens_(tokens),
      ledger_(ledger),
      players_(players),
      faults_(faults),
      requests_(requests),
      settings_(settings) {}

void TestControl::Register(httplib::Server& server) {
    using Method = void (TestControl::*)(const httplib::Request&, httplib::Response&);
    // Wraps a member function into the callable the server wants. It captures `this` as a plain
    // pointer, so this object must outlive the server's use of the routes.
    auto bind = [this](Method m) {
        return [this, m](const httplib::Request& req, httplib::Response& res) { (this->*m)(req, res); };
    };
    server.Post("/test-control/faults", bind(&TestControl::AddFault));
    server.Get("/test-control/faults", bind(&TestControl::ListFaults));
    server.Delete("/test-control/faults", bind(&TestControl::ClearFaults));
    server.Get("/test-control/accounts", bind(&TestControl::Accounts));
    // The parenthesised group reaches the handler as req.matches[1]; [^/]+ keeps it to one
    // non-empty path segment.
    server.Post(R"(/test-control/accounts/([^/]+)/balance)", bind(&TestControl::SetBalance));
    server.Get("/test-control/ledger", bind(&TestControl::LedgerEntries));
    // Needs a slash after "requests", so it does not take in the requests-log routes below.
    server.Get(R"(/test-control/requests/([^/]+))", bind(&TestControl::Request));
    server.Post("/test-control/expire", bind(&TestControl::Expire));
    server.Get("/test-control/settings", bind(&TestControl::Settings));
    server.Post("/test-control/settings", bind(&TestControl::ChangeSettings));
    server.Get("/test-control/requests-log", bind(&TestControl::RequestsLog));
    server.Delete("/test-control/requests-log", bind(&TestControl::ClearRequestsLog));
}

// Builds the rule step by step and hands it to the injector only after the last check, so a
// refused request leaves the fault list unchanged. route and kind are required; the other fields
// are optional, except that a delay needs delayMs.
void TestControl::AddFault(const httplib::Request& req, httplib::Response& res) {
    json body;
    if (!Http::ParseObject(req.body, body)) {
        return Http::SendWalletError(res, 400, "invalid_request", "The body must be a JSON object.");
    }
    FaultInjector::Rule rule;
    auto route = body.find("route");
    auto kind = body.find("kind");
    // The order matters: the type is tested before get, and emptiness before front(), which is
    // undefined on an empty string.
    if (route == body.end() || !route->is_string() || route->get<std::string>().empty() ||
        route->get<std::string>().front() != '/') {
        return Http::SendWalletError(res, 400, "invalid_request", "route must be a path such as \"/v1/me\".");
    }
    rule.route = route->get<std::string>();
    std::optional<FaultInjector::Kind> k = kind != body.end() && kind->is_string()
                                               ? FaultInjector::KindNamed(kind->get<std::string>())
                                               : std::nullopt;
    if (!k) {
        return Http::SendWalletError(
            res, 400, "invalid_request",
            "kind must be \"status\", \"delay\", \"drop\", \"malformed\" or \"close\".");
    }
    rule.kind = *k;
    if (auto p = body.find("phase"); p != body.end()) {
        std::optional<FaultInjector::Phase> phase =
            p->is_string() ? FaultInjector::PhaseNamed(p->get<std::string>()) : std::nullopt;
        if (!phase) {
            return Http::SendWalletError(res, 400, "invalid_request",
                                         "phase must be \"before\" or \"after\".");
        }
        rule.phase = *phase;
    }
    if (auto r = body.find("reason"); r != body.end()) {
        if (!r->is_string() || !FaultInjector::IsValidReason(r->get<std::string>())) {
            return Http::SendWalletError(res, 400, "invalid_request",
                                         "reason must be 1 to 64 printable ASCII characters.");
        }
        rule.reason = r->get<std::string>();
    }
    if (auto m = body.find("method"); m != body.end()) {
        if (!m->is_string())
            return Http::SendWalletError(res, 400, "invalid_request", "method must be a string.");
        rule.method = m->get<std::string>();
    }
    if (auto b = body.find("body"); b != body.end()) {
        // Checked before dump(), which recurses once per level: 16 nested containers pass, a 17th
        // is refused. A string skips the check because it is stored as it stands, while other JSON
        // is written out anew, so {"a": 1} becomes {"a":1}.
        if (!b->is_string() && !NestsAtMost(*b, kMaxBodyDepth)) {
            return Http::SendWalletError(res, 400, "invalid_request",
                                         "body nests too deep; send it as a string to keep it verbatim.");
        }
        rule.body = b->is_string() ? b->get<std::string>() : b->dump();
    }
    // Defaults for absent fields. A status of 0 lies outside the accepted 100 to 599, so it can
    // only mean that none was posted.
    std::int64_t count = 1;
    std::int64_t status = 0;
    std::int64_t delay = 0;
    if (!IntegerIn(body, "count", 1, 1'000'000, count) || !IntegerIn(body, "status", 100, 599, status) ||
        !IntegerIn(body, "delayMs", 0, 600'000, delay)) {
        return Http::SendWalletError(
            res, 400, "invalid_request",
            "count (1 or more), status (100-599) and delayMs (0-600000) are whole numbers.");
    }
    if (rule.kind == FaultInjector::Kind::Delay && delay == 0) {
        return Http::SendWalletError(res, 400, "invalid_request", "A delay needs delayMs.");
    }
    rule.remaining = static_cast<int>(count);
    rule.status = static_cast<int>(status);
    rule.delayMs = static_cast<int>(delay);
    int id = faults_.Add(rule);
    Http::SendJson(res, 200, json{{"id", id}});
}

void TestControl::ListFaults(const httplib::Request&, httplib::Response& res) {
    // Made an array explicitly, since a default json is null and an empty list would be sent as
    // null rather than [].
    json list = json::array();
    for (const FaultInjector::Rule& r : faults_.Rules()) list.push_back(RuleJson(r));
    Http::SendJson(res, 200, json{{"faults", list}});
}

void TestControl::ClearFaults(const httplib::Request&, httplib::Response& res) {
    faults_.Clear();
    Http::SendJson(res, 200, json{{"faults", json::array()}});
}

void TestControl::Accounts(const httplib::Request&, httplib::Response& res) {
    json list = json::array();
    for (const Account& a : directory_.AllAccounts()) {
        json entry = {
            {"id", a.id}, {"address", a.address}, {"zindles", a.zindles}, {"rewardAmount", a.rewards}};
        if (!a.appId.empty()) entry["appId"] = a.appId;
        // An account without a user, or whose user is not found, is still listed, just without the
        // four user fields. The empty id is tested first so that no lookup is made for it.
        if (std::optional<User> u = a.userId.empty() ? std::nullopt : directory_.FindUser(a.userId)) {
            entry["userId"] = u->userId;
            entry["displayName"] = u->displayName;
            entry["email"] = u->email;
            entry["isGuest"] = u->isGuest;
        }
        list.push_back(std::move(entry));
    }
    Http::SendJson(res, 200, json{{"accounts", list}});
}

void TestControl::SetBalance(const httplib::Request& req, httplib::Response& res) {
    json body;
    if (!Http::ParseObject(req.body, body)) {
        return Http::SendWalletError(res, 400, "invalid_request", "The body must be a JSON object.");
    }
    std::optional<Account> account = directory_.FindAccount(req.matches[1]);
    if (!account) return Http::SendWalletError(res, 404, "not_found", "No such account.");
    // The current balances are the presets, so a field left out keeps its value: with 500 zindles
    // and 20 rewards, {"zindles": 0} sets 0 and 20.
    std::int64_t zindles = account->zindles;
    std::int64_t rewards = account->rewards;
    if (!IntegerIn(body, "zindles", 0, kMaxAmount, zindles) ||
        !IntegerIn(body, "rewardAmount", 0, kMaxAmount, rewards)) {
        return Http::SendWalletError(res, 400, "invalid_request",
                                     "zindles and rewardAmount are whole numbers >= 0.");
    }
    ledger_.SetBalance(account->address, zindles, rewards);
    Http::SendJson(res, 200,
                   json{{"address", account->address}, {"zindles", zindles}, {"rewardAmount", rewards}});
}

void TestControl::LedgerEntries(const httplib::Request&, httplib::Response& res) {
    json list = json::array();
    for (const LedgerEntry& e : ledger_.Entries()) {
        json entry = {{"seq", e.seq},          {"txId", e.txId},    {"kind", e.kind},
                      {"from", e.fromAddress}, {"to", e.toAddress}, {"amount", e.amount},
                      {"created", e.created}};
        if (!e.requestId.empty()) entry["requestId"] = e.requestId;
        list.push_back(std::move(entry));
    }
    Http::SendJson(res, 200, json{{"entries", list}});
}

void TestControl::Request(const httplib::Request& req, httplib::Response& res) {
    std::optional<TransferRequest> r = ledger_.FindRequest(req.matches[1]);
    if (!r) return Http::SendWalletError(res, 404, "not_found", "No such transfer request.");
    Http::SendJson(res, 200,
                   json{{"id", r->id},
                        {"userId", r->userId},
                        {"appId", r->appId},
                        {"tokens", r->tokens},
                        {"description", r->description},
                        {"status", r->status},
                        {"txId", r->txId}});
}

void TestControl::Expire(const httplib::Request& req, httplib::Response& res) {
    json body;
    // The contains test comes before the indexing because body["kinds"] on a non-const json would
    // insert a null under a missing key.
    if (!Http::ParseObject(req.body, body) || !body.contains("kinds") || !body["kinds"].is_array()) {
        return Http::SendWalletError(res, 400, "invalid_request",
                                     "Send {\"kinds\": [...]} with code, access, refresh, guest, firebase, "
                                     "web_session or session_ticket.");
    }
    // Works in two passes: the names are all checked before anything expires, so one unknown kind
    // in the list leaves the tokens as they were.
    std::vector<std::string> names;
    for (const json& k : body["kinds"]) {
        std::string name = k.is_string() ? k.get<std::string>() : "";
        if (name != "session_ticket" && !TokenStore::KindNamed(name)) {
            return Http::SendWalletError(res, 400, "invalid_request", "Unknown token kind \"" + name + "\".");
        }
        names.push_back(name);
    }
    json expired = json::object();
    for (const std::string& name : names) {
        // Session tickets are expired through the player store, the other kinds through the token
        // store. The dereference relies on the first pass having refused names that KindNamed does
        // not know.
        expired[name] = name == "session_ticket" ? players_.ExpireTickets()
                                                 : tokens_.ExpireAll(*TokenStore::KindNamed(name));
    }
    Http::SendJson(res, 200, json{{"expired", expired}});
}

}  // namespace devservices

namespace devservices {

void TestControl::Settings(const httplib::Request&, httplib::Response& res) {
    Http::SendJson(res, 200, settings_.Json());
}

void TestControl::ChangeSettings(const httplib::Request& req, httplib::Response& res) {
    json body;
    if (!Http::ParseObject(req.body, body)) {
        return Http::SendWalletError(res, 400, "invalid_request", "The body must be a JSON object.");
    }
    std::string error;
    if (!settings_.Apply(body, error)) return Http::SendWalletError(res, 400, "invalid_request", error);
    Http::SendJson(res, 200, settings_.Json());
}

void TestControl::RequestsLog(const httplib::Request& req, httplib::Response& res) {
    // A missing parameter becomes an empty string, which Entries takes as no filter. The method is
    // compared without regard to case; route is a pattern that FaultInjector::Matches holds
    // against the logged path.
    std::string method = req.has_param("method") ? req.get_param_value("method") : "";
    std::string route = req.has_param("route") ? req.get_param_value("route") : "";
    json list = json::array();
    for (const RequestLog::Entry& e : requests_.Entries(method, route)) {
        list.push_back(json{{"seq", e.seq},
                            {"method", e.method},
                            {"path", e.path},
                            {"status", e.status},
                            {"connection", e.connection},
                            {"outcome", e.outcome}});
    }
    // Taken before the reply is built, since the list is moved into it and its size can no longer
    // be relied on afterwards.
    std::size_t count = list.size();
    Http::SendJson(res, 200, json{{"requests", std::move(list)}, {"count", count}});
}

void TestControl::ClearRequestsLog(const httplib::Request&, httplib::Response& res) {
    requests_.Clear();
    Http::SendJson(res, 200, json{{"requests", json::array()}, {"count", 0}});
}

}  // namespace devservices

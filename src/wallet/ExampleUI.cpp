/*
 * Drives the wallet test screen. A button handler fetches the client and starts one request with a
 * success and a failure callback; when the reply comes, these report to the on-screen console or
 * the engine log, and many also refresh the control groups. The groups follow shown_, the sign-in
 * state last applied, which Update compares with the client's session at short intervals. The
 * callbacks capture this, so they are wrapped by lifetime_, which OnDestroyed ends. Register ties
 * the handlers to the names they are called by.
 */
#include "wallet/ExampleUI.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "engine/Archive.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "wallet/TransferAPIRequest.h"
#include "wallet/User.h"
#include "wallet/Zindles.h"

namespace {

using engine::Log;
using ZindlesSDK::User;
using ZindlesSDK::Zindles;
using Json = nlohmann::ordered_json;

// ISO 8601 in UTC; milliseconds only when there are some.
std::string IsoText(ZindlesSDK::DateTime t) {
    using namespace std::chrono;
    // Rounds down rather than towards zero, so a time before 1970 still has a positive time of
    // day: 1 ms before the epoch gives 1969-12-31 and 23:59:59.999.
    const auto day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{t - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    std::string out = text;
    // The zero padding matters: 7 ms has to read as .007, not .7.
    if (const auto ms = time.subseconds().count(); ms != 0) {
        std::snprintf(text, sizeof text, ".%03d", static_cast<int>(ms));
        out += text;
    }
    return out + "Z";
}

// ordered_json keeps keys in the order they are added, so the console shows the fields in the
// order of these lines.
Json ToJson(const User::Account::Balance& b) {
    Json j;
    j["zindles"] = b.zindles;
    j["formattedZindles"] = b.formattedZindles;
    j["ethers"] = b.ethers;
    j["formattedEthers"] = b.formattedEthers;
    return j;
}

Json ToJson(const User::Account::Reward& r) {
    Json j;
    j["rewardAmount"] = r.rewardAmount;
    j["rewardAmountFormatted"] = r.rewardAmountFormatted;
    return j;
}

Json ToJson(const User::Account& a) {
    Json j;
    j["id"] = a.id;
    j["address"] = a.address;
    j["created"] = IsoText(a.created);
    j["userId"] = a.userId;
    // Balance and reward may be absent. A default Json is null, so the key stays visible with a
    // null value.
    j["balance"] = a.balance ? ToJson(*a.balance) : Json();
    j["reward"] = a.reward ? ToJson(*a.reward) : Json();
    return j;
}

Json ToJson(const Zindles::AccountList& accounts) {
    // Starts as an explicit array so that an empty list prints as [] and not as null.
    Json list = Json::array();
    // A null account keeps its place as null, so positions in the output match those in the list.
    for (const auto& a : accounts) list.push_back(a ? ToJson(*a) : Json());
    return list;
}

Json ToJson(const User& u) {
    Json j;
    j["userId"] = u.userId;
    j["displayName"] = u.displayName;
    j["email"] = u.email;
    j["emailVerified"] = u.emailVerified;
    j["accounts"] = ToJson(u.accounts);
    return j;
}

// Two spaces per level.
template <class T>
std::string Pretty(const std::shared_ptr<T>& value) {
    // A reply without an object is shown as the word null instead of being dereferenced.
    if (!value) return "null";
    // With its default handler dump throws on invalid UTF-8; replace puts a substitute character
    // there, so odd text from a reply can still be shown. The false leaves non-ASCII letters
    // unescaped.
    return ToJson(*value).dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string Pretty(const Zindles::AccountList& accounts) {
    return ToJson(accounts).dump(2, ' ', false, Json::error_handler_t::replace);
}

// A decimal whole number in the 32-bit range, with an optional sign and surrounding spaces.
bool ParseInt32(const std::string& text, std::int32_t& out) {
    // begin and end are the first and last characters that are not blank: " 25 " gives 1 and 2,
    // and the parsed range stops at end + 1.
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return false;
    // from_chars accepts a minus sign but no plus, so the plus is stepped over here.
    if (text[begin] == '+') ++begin;
    // A lone "+" moves begin past end, which means there are no digits to parse.
    if (begin > end) return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The parse must also use up the text: "12a" stops at the a and fails, and 3000000000 fails as
    // out of range. out is left as it was in both cases.
    if (ec != std::errc() || ptr != last) return false;
    out = value;
    return true;
}

// Gives null, after logging why, when there is no client; the handlers test for that before they
// use it.
Zindles* Client() {
    if (!Zindles::Instance)
        Log::Error("The wallet client has not been created (no ZindlesInit in the scene)");
    return Zindles::Instance;
}

// Null entries are skipped, so a slot left empty in the scene's list does not matter.
void SetGroups(const std::vector<engine::ui::CanvasGroup*>& groups, bool interactable, float alpha) {
    for (engine::ui::CanvasGroup* group : groups) {
        if (!group) continue;
        group->SetInteractable(interactable);
        group->SetAlpha(alpha);
    }
}

}  // namespace

void ExampleUI::Serialize(engine::Archive& a) {
    a.Field("authorizedOnlyUI", authorizedOnlyUI);
    a.Field("unAuthorizedOnlyUI", unAuthorizedOnlyUI);
    a.Field("playfabModuleOnlyUI", playfabModuleOnlyUI);
    a.Field("authorizedGuestOnlyUI", authorizedGuestOnlyUI);
    a.Field("debugConsole", debugConsole);
    a.Field("tokensInput", tokensInput);
    a.Field("descriptionInput", descriptionInput);
}

void ExampleUI::Start() {
    // Has to come before the state text is chosen, because it sets shown_.
    RefreshUI();
    const char* state = shown_ == SignedIn::Nobody  ? "Unauthorized"
                        : shown_ == SignedIn::Guest ? "Authorized as a guest"
                                                    : "Authorized";
    if (debugConsole) debugConsole->SetText(std::string("Zindles SDK example\n") + state);
}

void ExampleUI::Update() {
    // Sessions change outside this screen too (the game signs a guest in at start).
    nextCheck_ -= engine::Time::unscaledFrameTime();
    // nextCheck_ starts at 0, so the first frame checks at once. The wait then restarts in full
    // without carrying over the excess: with frames of 0.1 s, 0.25 falls to 0.15, 0.05 and -0.05,
    // so the next check comes after 0.3 s. Unscaled time keeps this going while game time is
    // slowed or stopped.
    if (nextCheck_ > 0) return;
    nextCheck_ = kCheckSeconds;
    // The groups are touched here only on a change, not at each check.
    if (Current() != shown_) RefreshUI();
}

ExampleUI::SignedIn ExampleUI::Current() {
    const Zindles* client = Zindles::Instance;
    if (!client || !client->IsAuthorized()) return SignedIn::Nobody;
    // An authorized client without a session object counts as a user, since being a guest has to
    // be confirmed by the session.
    return client->session && client->session->IsGuestSession() ? SignedIn::Guest : SignedIn::User;
}

void ExampleUI::OnDestroyed() {
    lifetime_.End();
}

void ExampleUI::Append(const std::string& text) {
    if (debugConsole) debugConsole->SetText(debugConsole->text() + "\n\n" + text);
}

void ExampleUI::RefreshUI() {
    // Storing the state here also tells the next check in Update that this change has been shown.
    shown_ = Current();
    const bool signedIn = shown_ != SignedIn::Nobody;
    const bool guest = shown_ == SignedIn::Guest;
    // A guest is signed in too, so a guest gets both this group and the guest group, while a full
    // user gets this one alone. The groups that do not apply are dimmed to 0.4 and stop reacting,
    // but remain visible.
    SetGroups(authorizedOnlyUI, signedIn, signedIn ? 1.0f : 0.4f);
    SetGroups(unAuthorizedOnlyUI, !signedIn, signedIn ? 0.4f : 1.0f);
    SetGroups(authorizedGuestOnlyUI, guest, guest ? 1.0f : 0.4f);
}

void ExampleUI::OnAuthorizationSuccess() {
    Append("OnAuthorizationSuccess");
    RefreshUI();
    Log::Info("OnAuthorizationSuccess");
}

void ExampleUI::OnAuthorizationFailed(const std::string& error) {
    Append("OnAuthorizationFailed: " + error);
    // Refreshes after a failure as well: the groups show what the session says now, not what the
    // attempt was meant to reach.
    RefreshUI();
    Log::Error("OnAuthorizationFailed: " + error);
}

// The three sign-in buttons share one pair of callbacks, so console and groups react alike
// whichever way was chosen.
void ExampleUI::ButtonAuthorizeGuestTapped() {
    if (Zindles* z = Client())
        z->AuthorizeGuest(lifetime_.Guard([this] { OnAuthorizationSuccess(); }),
                          lifetime_.Guard([this](const std::string& e) { OnAuthorizationFailed(e); }));
}

void ExampleUI::ButtonAuthorizeTapped() {
    if (Zindles* z = Client())
        z->Authorize(lifetime_.Guard([this] { OnAuthorizationSuccess(); }),
                     lifetime_.Guard([this](const std::string& e) { OnAuthorizationFailed(e); }), false);
}

void ExampleUI::ButtonSigupTapped() {
    if (Zindles* z = Client())
        z->SignUp(lifetime_.Guard([this] { OnAuthorizationSuccess(); }),
                  lifetime_.Guard([this](const std::string& e) { OnAuthorizationFailed(e); }), false);
}

void ExampleUI::ButtonDeauthorizeTapped() {
    if (Zindles* z = Client()) z->Deauthorize();
    // Deauthorize is given no callback, so the groups are refreshed directly. Without a client
    // this simply shows the signed-out state.
    RefreshUI();
}

void ExampleUI::ButtonGetUserDetailsTapped() {
    Zindles* z = Client();
    if (!z) return;
    // Neither callback refreshes the groups; if the session changes along with the reply, the
    // regular check in Update picks it up.
    z->GetUserDetails(lifetime_.Guard([this](const Zindles::UserPtr& user) {
        Append("User loaded: " + Pretty(user));
        Log::Info("User loaded");
    }),
                      lifetime_.Guard([this](const std::string& e) {
                          Append("Cannot load the user details:: " + e);
                          Log::Error("Cannot load the user details: " + e);
                      }));
}

void ExampleUI::ButtonGetAccountsTapped() {
    Zindles* z = Client();
    if (!z) return;
    z->GetAccounts(lifetime_.Guard([this](const Zindles::AccountList& accounts) {
        Append("OnGetAccountsSuccess" + Pretty(accounts));
        RefreshUI();
    }),
                   lifetime_.Guard([this](const std::string& e) {
                       Append("OnGetAccountsFailed: " + e);
                       RefreshUI();
                   }));
}

void ExampleUI::ButtonGetFirstAccountBalanceTapped() {
    Zindles* z = Client();
    if (!z) return;
    // No account is named in the call. A null balance is not an error here; Pretty prints it as
    // null.
    z->GetAccountBalance(lifetime_.Guard([this](const Zindles::BalancePtr& balance) {
        Append("OnGetAccountBalanceSuccess" + Pretty(balance));
        RefreshUI();
    }),
                         lifetime_.Guard([this](const std::string& e) {
                             Append("OnGetAccountBalanceFailed: " + e);
                             RefreshUI();
                         }));
}

void ExampleUI::ButtonGetAccountRewardTapped() {
    Zindles* z = Client();
    if (!z) return;
    z->GetAccountReward(lifetime_.Guard([this](const Zindles::RewardPtr& reward) {
        Append("OnGetAccountRewardSuccess" + Pretty(reward));
        RefreshUI();
    }),
                        lifetime_.Guard([this](const std::string& e) {
                            Append("OnGetAccountRewardFailed: " + e);
                            RefreshUI();
                        }));
}

void ExampleUI::ButtonAwardZindlesTapped() {
    Zindles* z = Client();
    if (!z) return;
    // Asks for a fixed amount of 10. Success goes to the engine log alone, while a failure is also
    // shown on the console.
    z->AwardZindles(10,
                    lifetime_.Guard([](const std::string& hash) { Log::Info("Zindles awarded: " + hash); }),
                    lifetime_.Guard([this](const std::string& e) {
                        Append("OnAwardZindlesFailed: " + e);
                        RefreshUI();
                    }));
}

void ExampleUI::ButtonTransferTapped() {
    Log::Info("ButtonTransferTapped");
    std::int32_t amount = 0;
    // An empty field or text such as "2.5" ends the tap before the client is asked for anything.
    if (!tokensInput || !ParseInt32(tokensInput->text(), amount)) return;
    // The description is optional: without an input field an empty text is sent.
    const std::string description = descriptionInput ? descriptionInput->text() : std::string();
    Zindles* z = Client();
    if (!z) return;
    // The request carries the amount, the description and both callbacks. It is held by a shared
    // pointer so that it can outlast this handler while the reply is awaited.
    auto request = std::make_shared<ZindlesSDK::TransferAPIRequest>(
        amount, description, lifetime_.Guard([this](const std::string& hash) {
            Append("Transfer successful, transactionHash: " + hash);
        }),
        lifetime_.Guard([this](const std::string& e) {
            Append("OnTransactionFailed: " + e);
            Log::Error(e);
        }));
    z->CreateTransfer(request);
}

void ExampleUI::Register() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ExampleUI>("ExampleUI");
    // Maps text names to member functions; a new handler needs a row here to be reachable by name.
    // RefreshUI is listed too, although it is no button handler.
    const std::pair<const char*, void (ExampleUI::*)()> handlers[] = {
        {"ButtonAuthorizeGuestTapped", &ExampleUI::ButtonAuthorizeGuestTapped},
        {"ButtonAuthorizeTapped", &ExampleUI::ButtonAuthorizeTapped},
        {"ButtonSigupTapped", &ExampleUI::ButtonSigupTapped},
        {"ButtonDeauthorizeTapped", &ExampleUI::ButtonDeauthorizeTapped},
        {"ButtonGetUserDetailsTapped", &ExampleUI::ButtonGetUserDetailsTapped},
        {"ButtonGetAccountsTapped", &ExampleUI::ButtonGetAccountsTapped},
        {"ButtonGetFirstAccountBalanceTapped", &ExampleUI::ButtonGetFirstAccountBalanceTapped},
        {"ButtonGetAccountRewardTapped", &ExampleUI::ButtonGetAccountRewardTapped},
        {"ButtonAwardZindlesTapped", &ExampleUI::ButtonAwardZindlesTapped},
        {"ButtonTransferTapped", &ExampleUI::ButtonTransferTapped},
        {"RefreshUI", &ExampleUI::RefreshUI},
    };
    for (const auto& [name, handler] : handlers)
        ComponentRegistry::RegisterMethod<ExampleUI>("ExampleUI", name, handler);
}

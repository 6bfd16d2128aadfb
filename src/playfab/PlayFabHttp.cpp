/*
 * Queues API calls and later turns them into callbacks. MakeApiCall sends a request and Refuse
 * stores a ready-made error; both append to the same list. Update splits off the finished entries
 * and passes them to Deliver, which chooses between the data and the error callback. The list has
 * no lock, so these functions must all be called from one thread.
 */
#include "playfab/PlayFabHttp.h"

#include "net/HttpRequest.h"
#include "net/HttpStatus.h"
#include "net/Json.h"
#include "playfab/PlayFabSettings.h"

#include <memory>
#include <optional>
#include <vector>

namespace PlayFab {

namespace {

// Either request or refusal is set: MakeApiCall fills the first, Refuse the second. Deliver relies
// on this when it dereferences request after finding no refusal.
struct PendingCall {
    std::string apiPath;
    std::unique_ptr<net::HttpRequest> request;  // none when refused before sending
    std::optional<PlayFabError> refusal;
    PlayFabHttp::DataCallback onData;
    PlayFabHttp::ErrorCallback onError;

    // A refused call has no request and so counts as finished at once.
    bool IsFinished() const { return !request || request->IsDone(); }
};

// Built on first use, so it is ready even for a call made during static initialisation.
std::vector<std::unique_ptr<PendingCall>>& Pending() {
    static std::vector<std::unique_ptr<PendingCall>> calls;
    return calls;
}

PlayFabError MakeError(const std::string& apiPath, PlayFabErrorCode code, std::string message,
                       int httpCode = 0, std::string httpStatus = {}) {
    PlayFabError error;
    error.ApiEndpoint = apiPath;
    error.Error = code;
    error.ErrorMessage = std::move(message);
    error.HttpCode = httpCode;
    error.HttpStatus = std::move(httpStatus);
    return error;
}

// The service's error reply: {"code","status","error","errorCode","errorMessage","errorDetails"}.
PlayFabError ReadErrorReply(const std::string& apiPath, const nlohmann::json& reply, long httpCode) {
    // The HTTP status is the starting value, for a body without a usable "code".
    int code = static_cast<int>(httpCode);
    net::Read(reply, "code", code);
    std::string status;
    if (!net::Read(reply, "status", status)) status = net::StandardReasonPhrase(httpCode);
    int errorCode = static_cast<int>(PlayFabErrorCode::Unknown);
    net::Read(reply, "errorCode", errorCode);
    std::string message;
    if (!net::Read(reply, "errorMessage", message)) net::Read(reply, "error", message);

    PlayFabError error =
        MakeError(apiPath, static_cast<PlayFabErrorCode>(errorCode), std::move(message), code, status);
    if (const nlohmann::json* details = net::FindObject(reply, "errorDetails")) {
        for (const auto& [field, messages] : details->items()) {
            // This creates the field before its value is looked at. A string and an array holding
            // that one string give the same list; any other value leaves the list empty, and the
            // error's text forms then print nothing for it.
            auto& list = error.ErrorDetails[field];
            if (messages.is_string()) {
                list.push_back(messages.get<std::string>());
            } else if (messages.is_array()) {
                for (const auto& m : messages)
                    if (m.is_string()) list.push_back(m.get<std::string>());
            }
        }
    }
    return error;
}

// The checks go from the outside in: refusal, no HTTP answer, unreadable body, error reply,
// misshapen data. Each failed check returns, so at most one callback runs.
void Deliver(PendingCall& call) {
    const auto fail = [&](const PlayFabError& error) {
        if (call.onError) call.onError(error);
    };
    if (call.refusal) return fail(*call.refusal);

    const net::HttpRequest& request = *call.request;
    if (request.StatusCode() == 0)
        return fail(MakeError(call.apiPath, PlayFabErrorCode::ConnectionError, request.Error()));

    const long httpCode = request.StatusCode();
    const std::string httpStatus{net::StandardReasonPhrase(httpCode)};
    const auto reply = net::ParseJson(request.ResponseText());
    if (!reply || !reply->is_object()) {
        std::string message = "Unreadable reply from PlayFab";
        if (!request.Error().empty()) message += " (" + request.Error() + ")";
        return fail(MakeError(call.apiPath, PlayFabErrorCode::JsonParseError, message,
                              static_cast<int>(httpCode), httpStatus));
    }

    int code = static_cast<int>(httpCode);
    net::Read(*reply, "code", code);
    // An HTTP status of 200 is not enough for success: a body with "code" 400, or with any
    // "errorCode", still goes to the error callback. If the body has no "code", the HTTP status
    // itself has to be 200.
    if (httpCode >= 400 || code != 200 || net::FindMember(*reply, "errorCode"))
        return fail(ReadErrorReply(call.apiPath, *reply, httpCode));

    // Stands in for a missing "data", so onData can count on getting an object.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    const nlohmann::json* data = net::FindMember(*reply, "data");
    if (data && !data->is_object())
        return fail(MakeError(call.apiPath, PlayFabErrorCode::JsonParseError, "Unreadable reply from PlayFab",
                              static_cast<int>(httpCode), httpStatus));
    if (call.onData) call.onData(data ? *data : kEmpty);
}

}  // namespace

void PlayFabHttp::MakeApiCall(const std::string& apiPath, const nlohmann::ordered_json& body,
                              const std::string& sessionTicket, DataCallback onData, ErrorCallback onError) {
    std::map<std::string, std::string> headers{{"X-PlayFabSDK", PlayFabSettings::SdkVersionString()}};
    if (!sessionTicket.empty()) headers["X-Authorization"] = sessionTicket;

    auto call = std::make_unique<PendingCall>();
    call->apiPath = apiPath;
    call->request = std::make_unique<net::HttpRequest>(PlayFabSettings::GetUrl(apiPath),
                                                       net::ToJsonText(body), std::move(headers));
    call->onData = std::move(onData);
    call->onError = std::move(onError);
    call->request->Send();
    Pending().push_back(std::move(call));
}

void PlayFabHttp::Refuse(PlayFabError error, ErrorCallback onError) {
    auto call = std::make_unique<PendingCall>();
    // Copied before the next line moves the error away.
    call->apiPath = error.ApiEndpoint;
    call->refusal = std::move(error);
    call->onError = std::move(onError);
    Pending().push_back(std::move(call));
}

void PlayFabHttp::Update() {
    static bool delivering = false;
    // A call refused inside a callback is finished already, so a nested Update() would deliver it
    // ahead of older calls still waiting in the outer list.
    if (delivering) return;  // an Update() from inside a callback waits for the next frame

    auto& pending = Pending();
    std::vector<std::unique_ptr<PendingCall>> finished;
    std::vector<std::unique_ptr<PendingCall>> waiting;
    // Both lists keep the order of sending, which is what makes delivery oldest first.
    for (auto& call : pending) (call->IsFinished() ? finished : waiting).push_back(std::move(call));
    // The queue must be whole again before any callback runs, because a callback may append to it
    // through MakeApiCall or Refuse.
    pending = std::move(waiting);

    // The destructor clears the flag even when a callback throws; otherwise every later Update()
    // would return early.
    struct Guard {
        Guard() { delivering = true; }
        ~Guard() { delivering = false; }
    } guard;
    for (auto& call : finished) Deliver(*call);
}

std::size_t PlayFabHttp::PendingCount() {
    return Pending().size();
}

void PlayFabHttp::Clear() {
    Pending().clear();
}

}  // namespace PlayFab

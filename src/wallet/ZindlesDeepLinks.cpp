// Redirects back from the wallet's pages: authorization codes and transfer results.
#include <algorithm>

#include "engine/Log.h"
#include "wallet/LaunchUrl.h"
#include "wallet/URIParser.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesWebView.h"

namespace ZindlesSDK {

using engine::Log;

void Zindles::DeepLink(const std::string& url, bool isExternalBrowser) {
    if (url.empty()) return;
    std::string link = url;
    if (isExternalBrowser) {
        // The URL the game was launched with by the desktop's browser.
        link = LaunchUrl::Take();
        if (link.empty()) return;
    }
    ProcessDeepLink(isExternalBrowser, URIParser::ParseURI(link));
}

void Zindles::DeepLinkWebGL(const std::map<std::string, std::string>& urlParams) {
    ProcessDeepLink(false, urlParams);
}

// A link counts only for a flow that waits on one, and only from where that flow's page is: the
// in-app page it opened (the page handing the link over now), or the external browser when the
// flow sent its page there. Anything else is somebody's link nobody asked for: logged, ignored.
void Zindles::ProcessDeepLink(bool isExternalBrowser, const std::map<std::string, std::string>& urlParams) {
    const std::uint64_t fromPage = isExternalBrowser ? 0 : ZindlesWebView::DeliveringPage();
    if (auto code = urlParams.find("code"); code != urlParams.end()) {
        const bool asked =
            authorizationPage_ &&
            (isExternalBrowser ? *authorizationPage_ == 0 : fromPage != 0 && *authorizationPage_ == fromPage);
        if (!asked) {
            Log::Warning(
                "An authorization code arrived while no authorization is under way for where it came from; "
                "it is "
                "ignored");
            return;
        }
        authorizationPage_.reset();
        AuthorizationCodeReceived(code->second);
        return;
    }
    if (auto id = urlParams.find("requestId"); id != urlParams.end()) {
        for (const auto& pending : currentTransferAPIRequests)
            Log::Info("Current requests id: " + pending->requestId);
        auto found = std::find_if(currentTransferAPIRequests.begin(), currentTransferAPIRequests.end(),
                                  [&](const auto& r) { return r->requestId == id->second; });
        if (found == currentTransferAPIRequests.end()) {
            Log::Error("Transfer id is invalid: " + id->second);
            return;
        }
        // Held here: the delegate may sign out, which replaces the list.
        const std::shared_ptr<TransferAPIRequest> transfer = *found;
        if (transfer->state_ != TransferAPIRequest::State::AwaitingApproval ||
            !transfer->IsFromItsPage(isExternalBrowser, fromPage)) {
            Log::Warning("A result for transfer " + id->second +
                         " that did not come from its approval page is ignored");
            return;
        }
        if (auto error = urlParams.find("error"); error != urlParams.end()) {
            transfer->Fail(error->second);
        } else if (auto txId = urlParams.find("txId"); txId != urlParams.end() && !txId->second.empty()) {
            transfer->txId = txId->second;
            Log::Info("tx id:" + transfer->txId);
            transfer->Succeed(transfer->txId);
        } else {
            // Neither outcome: nothing says the payment was made.
            transfer->Fail("The transfer result has no txId");
        }
        auto& list = currentTransferAPIRequests;
        list.erase(std::remove(list.begin(), list.end(), transfer), list.end());
        return;
    }
    if (auto cancel = urlParams.find("cancel"); cancel != urlParams.end() && cancel->second == "true") {
        // The page that was cancelled belongs to a transfer still waiting; those already
        // reported (auto-approved ones stay in the list) have nothing more to hear.
        for (const auto& pending : currentTransferAPIRequests) {
            if (pending->state_ == TransferAPIRequest::State::AwaitingApproval &&
                pending->IsFromItsPage(isExternalBrowser, fromPage)) {
                const std::shared_ptr<TransferAPIRequest> transfer = pending;
                transfer->Fail("User canceled");
                return;
            }
        }
        Log::Warning("A cancel that came from no waiting payment's page is ignored");
        return;
    }
    Log::Info("A deep link with nothing this game waits for is ignored");
}

}  // namespace ZindlesSDK

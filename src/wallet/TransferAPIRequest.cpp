/*
 * Settles one payment record and tells its creator the outcome. Succeed and Fail share state_:
 * whichever comes first moves it to Settled, calls its delegate and then raises OnAccountChanged.
 * A later report is only logged and answers false.
 */
#include "wallet/TransferAPIRequest.h"

#include "engine/Log.h"
#include "wallet/Zindles.h"

namespace ZindlesSDK {

TransferAPIRequest::TransferAPIRequest(std::int32_t tokens, OnTransferSuccessDelegate successDelegate,
                                       OnTransferFailedDelegate failedDelegate)
    : TransferAPIRequest(tokens, std::string(), std::move(successDelegate), std::move(failedDelegate)) {}

TransferAPIRequest::TransferAPIRequest(std::int32_t tokens, std::string description,
                                       OnTransferSuccessDelegate successDelegate,
                                       OnTransferFailedDelegate failedDelegate)
    : tokens(tokens),
      description(std::move(description)),
      successDelegate(std::move(successDelegate)),
      failedDelegate(std::move(failedDelegate)) {}

bool TransferAPIRequest::Succeed(const std::string& hash) {
    if (state_ == State::Settled) {
        engine::Log::Info("Transfer " + requestId + " was reported already; a later success is ignored");
        return false;
    }
    // Set before the delegate runs, so that a second report made from inside the delegate finds
    // the record settled and is ignored.
    state_ = State::Settled;
    // A copy: the delegate may replace itself or drop the last reference to this record.
    if (auto call = successDelegate) call(hash);
    // Nothing of this record is touched from here: the delegate may have dropped it.
    Zindles::OnAccountChanged.Raise(Zindles::AccountChange::LedgerMoved);
    return true;
}

bool TransferAPIRequest::Fail(const std::string& error) {
    if (state_ == State::Settled) {
        engine::Log::Info("Transfer " + requestId + " was reported already; a later failure is ignored");
        return false;
    }
    state_ = State::Settled;
    // Copied for the same reason as in Succeed. An empty delegate is skipped, but the account
    // change is still raised.
    if (auto call = failedDelegate) call(error);
    Zindles::OnAccountChanged.Raise(Zindles::AccountChange::LedgerMoved);
    return true;
}

}  // namespace ZindlesSDK

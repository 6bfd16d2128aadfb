#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace ZindlesSDK {

class Zindles;

// The caller's record of one payment from the signed-in user to the game. The caller creates
// it (shared, so that the client's pending list can keep it) and hands it to
// Zindles::CreateTransfer; the client fills in the service's ids and calls exactly one of the
// two delegates once per transfer.
class TransferAPIRequest {
public:
    using OnTransferSuccessDelegate = std::function<void(const std::string& txId)>;
    using OnTransferFailedDelegate = std::function<void(const std::string& error)>;

    TransferAPIRequest(std::int32_t tokens, OnTransferSuccessDelegate successDelegate,
                       OnTransferFailedDelegate failedDelegate);
    TransferAPIRequest(std::int32_t tokens, std::string description,
                       OnTransferSuccessDelegate successDelegate, OnTransferFailedDelegate failedDelegate);

    std::string requestId;
    std::int32_t tokens = 0;
    std::string description;
    std::string txId;
    std::string firebaseToken;
    OnTransferSuccessDelegate successDelegate;
    OnTransferFailedDelegate failedDelegate;

    // Whether the transfer handed to CreateTransfer has been reported.
    bool IsSettled() const { return state_ == State::Settled; }

private:
    friend class Zindles;
    enum class State { Idle, Creating, AwaitingApproval, AutoApproving, Settled };

    // Report the outcome unless it has been reported already; false when it had.
    bool Succeed(const std::string& hash);
    bool Fail(const std::string& error);

    // Whether a redirect came from where this transfer's approval page is: its in-app page, or
    // the external browser when the page was sent there.
    bool IsFromItsPage(bool external, std::uint64_t page) const {
        return external ? sentToBrowser_ : (page != 0 && page == page_);
    }

    State state_ = State::Idle;
    std::uint64_t page_ = 0;
    bool sentToBrowser_ = false;
    // Counts the transfers made with this record; a cancel handler left from an earlier one
    // must not answer a later one.
    std::uint64_t use_ = 0;
};

}  // namespace ZindlesSDK

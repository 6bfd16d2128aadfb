/*
 * Holds one State per thread, which Begin clears so that nothing leaks into the next request; a
 * setter called on another thread changes that thread's State and goes unseen.
 */
#include "devservices/ReplyControl.h"

namespace devservices {

namespace {

thread_local ReplyControl::State current;

}  // namespace

void ReplyControl::Begin(std::int64_t connection) {
    current = State{};
    current.connection = connection;
}

void ReplyControl::Drop() {
    current.drop = true;
}

void ReplyControl::CloseAfterReply() {
    current.closeAfter = true;
}

void ReplyControl::SetReason(const std::string& reason) {
    current.reason = reason;
}

const ReplyControl::State& ReplyControl::Current() {
    return current;
}

}  // namespace devservices

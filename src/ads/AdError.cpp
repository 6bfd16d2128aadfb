/*
 * Builds load errors and formats them for logs, the enum's number following the message.
 */
#include "ads/AdError.h"

AdError AdError::NoFill() {
    return {Code::NoFill, "No fill"};
}

AdError AdError::NetworkError(std::string detail) {
    return {Code::NetworkError, std::move(detail)};
}

std::string AdError::Describe() const {
    return message + " (" + std::to_string(static_cast<int>(code)) + ")";
}

#pragma once
#include <string>

// Why an advertisement did not load.
struct AdError {
    enum class Code { InternalError = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3 };

    Code code = Code::InternalError;
    std::string message;

    static AdError NoFill();
    static AdError NetworkError(std::string detail);
    // "No fill (3)", for log lines.
    std::string Describe() const;
};

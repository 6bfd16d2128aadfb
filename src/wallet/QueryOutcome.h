#pragma once
#include <cstdint>
#include <string>

namespace ZindlesSDK {

// What a prerequisite query leaves for the routine that waits on it (co_await *outcome; checked
// once per frame). Shared between the query's callbacks and the waiting routine.
//
// An object rather than a WaitUntil with a capturing lambda: GCC 12 destroys a lambda held in
// a co_await operand temporary twice.
struct QueryOutcome {
    bool done = false;
    std::string error;  // "" on success

    bool IsDone() const { return done; }
    void Succeed() { done = true; }
    void Fail(const std::string& e) {
        error = e;
        done = true;
    }
};

// A balance or reward read for the client's own use: the amount, or -1 when the read failed.
struct BalanceReading : QueryOutcome {
    std::int64_t zindles = -1;
};

}  // namespace ZindlesSDK

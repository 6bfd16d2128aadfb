#pragma once
// The ways a service call can fail once, for the tests that run every call against each of them
// before the service acted and after it acted and lost its answer.
#include <ostream>
#include <string>
#include <tuple>

namespace testsupport {

struct ServiceFault {
    const char* name;
    const char* kind;  // as the local services' fault rules name it
    int status;        // for kind "status"
    friend std::ostream& operator<<(std::ostream& o, const ServiceFault& f) { return o << f.name; }
};

inline constexpr ServiceFault kServiceFaults[] = {
    {"ServerError", "status", 500},
    {"Unauthorized", "status", 401},
    {"RequestTimeout", "status", 408},
    {"TimeOut", "delay", 0},
    {"Dropped", "drop", 0},
    {"Unreadable", "malformed", 0},
    // Answered, then the kept-alive connection closed without a word: the next request finds it dead.
    {"ClosedConnection", "close", 0},
};

// A case's name from its (flow, fault, phase) parameter.
struct FlowFaultPhaseName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
               std::get<2>(info.param);
    }
};

}  // namespace testsupport

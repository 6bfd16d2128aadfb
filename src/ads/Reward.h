#pragma once
#include <string>

// What a rewarded advertisement grants once it has been watched.
struct Reward {
    std::string type;
    double amount = 0;
};

#pragma once

namespace Velloran::Bastrow {

// Draw orders of the match's sprites; higher is drawn in front.
enum class SortingOrderID : int {
    Ground = 10,
    Stump = 11,
    Player = 12,
    Environment = 13,
    Ball = 14,
    Trail = 15
};

}  // namespace Velloran::Bastrow

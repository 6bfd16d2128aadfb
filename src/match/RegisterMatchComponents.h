#pragma once

namespace Velloran::Bastrow {

// Makes the match's component types and their animation-event operations known to scene files.
void RegisterMatchComponents();

}  // namespace Velloran::Bastrow

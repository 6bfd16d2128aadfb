#pragma once

namespace Velloran::Bastrow {

// Registers the tween component types and their parameterless operations by name, so that
// scene files can place them and animation events can call them. Safe to call again.
void RegisterTweenComponents();

}  // namespace Velloran::Bastrow

#pragma once

namespace Velloran::Bastrow {

// Makes the in-game screens' component types, and their parameterless operations, known to
// scene files and animation events. Safe to call again.
void RegisterScreenComponents();

}  // namespace Velloran::Bastrow

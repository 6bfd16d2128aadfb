#include <cstdlib>

namespace {

// Before GTK starts: no accessibility bridge. It would look for a session bus
// the test machine may not have, and it keeps allocations it never frees.
const bool kNoAccessibilityBridge = [] { return setenv("NO_AT_BRIDGE", "1", 0) == 0; }();

}  // namespace

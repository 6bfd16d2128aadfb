#pragma once
// Finding a window by its title on an X server, from a test's own connection.
#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace testsupport {

// The first window under at (itself included, depth first) titled title that accept takes (any,
// when accept is empty); 0 when there is none.
Window FindWindowTitled(Display* display, Window at, const std::string& title,
                        const std::function<bool(Window)>& accept = {});

}  // namespace testsupport

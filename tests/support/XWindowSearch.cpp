/*
 * Searches a window and everything below it by recursion, testing each window's own title before
 * its children and stopping at the first that fits.
 */
#include "support/XWindowSearch.h"

#include <X11/Xutil.h>

namespace testsupport {

Window FindWindowTitled(Display* display, Window at, const std::string& title,
                        const std::function<bool(Window)>& accept) {
    char* name = nullptr;
    if (XFetchName(display, at, &name) != 0 && name != nullptr) {
        const bool match = title == name;
        XFree(name);
        if (match && (!accept || accept(at))) return at;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display, at, &root, &parent, &children, &n) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && found == 0; ++i)
        found = FindWindowTitled(display, children[i], title, accept);
    // Xlib allocates the child list, so a hit ends the loop through its condition rather than a
    // return that would leak it.
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace testsupport

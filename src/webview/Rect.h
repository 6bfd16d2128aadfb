#pragma once

namespace webview {

// A rectangle in pixels; y grows downwards.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

enum class Orientation { Portrait, Landscape };

// A square counts as portrait, as phones report it.
inline Orientation OrientationOf(const Rect& area) {
    return area.width > area.height ? Orientation::Landscape : Orientation::Portrait;
}

}  // namespace webview

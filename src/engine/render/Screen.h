#pragma once
// The size of what is drawn to, in pixels. The backend that draws sets it; 1280x720 until then.
// Screen coordinates are pixels with the origin at the top-left corner and y pointing down.

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

}  // namespace engine

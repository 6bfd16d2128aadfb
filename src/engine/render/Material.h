#pragma once
// A renderer's material; its colour multiplies everything the renderer draws.
#include "engine/Math.h"

namespace engine {

class Material {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }

private:
    Color color_ = Color::white();
};

}  // namespace engine

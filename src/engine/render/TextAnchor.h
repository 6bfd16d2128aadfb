#pragma once

namespace engine {

// Where text sits against its point (text meshes) or inside its box (UI text).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

}  // namespace engine

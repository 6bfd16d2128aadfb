#pragma once
// One frame's draw items in screen pixels, back to front: world renderers sorted by sorting
// layer, then order, then creation; then the UI canvases. A backend only has to draw them in
// sequence. Storage is kept between frames, so a steady frame allocates nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/TextAnchor.h"
#include "engine/render/TextMesh.h"

namespace engine {

struct Sprite;

struct DrawVertex {
    float x = 0, y = 0;
    Color color;
};

struct DrawItem {
    enum class Kind : std::uint8_t { Quad, Geometry, Text };
    Kind kind = Kind::Quad;

    // Sort keys (world items only; UI items keep the order they are added in).
    int layer = 0;
    int order = 0;
    std::uint64_t sequence = 0;

    Color color;  // final colour: tint x material x group alpha

    // Quad: an image region drawn into a rotated rectangle.
    const std::string* texture = nullptr;  // image file; null or empty: plain white
    Rect source;                           // pixels; zero size: the whole image
    Vector2 center;                        // screen pixels
    Vector2 size;                          // screen pixels
    float angle = 0;                       // degrees, clockwise on screen
    bool flipX = false, flipY = false;

    // Geometry: untextured triangles from the list's vertices and indices.
    std::uint32_t firstIndex = 0, indexCount = 0;

    // Text: laid out by the backend inside box (UI) or against the point box.x, box.y (zero size).
    const std::string* text = nullptr;
    const std::string* font = nullptr;  // empty: the default font
    float pixelSize = 0;                // em height in screen pixels
    FontStyle style = FontStyle::Normal;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment lineAlignment = TextAlignment::Left;
    bool wrap = false;
    bool ellipsis = false;  // one line, cut to the box's width with "…"
    Rect box;
};

class RenderList {
public:
    RenderList();
    // Rebuilds the list for a screen of the given size: world, sorted, then UI.
    void Build(int screenWidth, int screenHeight);
    void Clear();

    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    Color clearColor() const { return clearColor_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Used while collecting.
    DrawItem& Add(DrawItem::Kind kind);
    std::vector<DrawVertex>& vertices() { return vertices_; }
    std::vector<int>& indices() { return indices_; }
    void SortWorld();
    void SetClearColor(Color c) { clearColor_ = c; }

private:
    struct SortKey {
        int layer, order;
        std::uint64_t sequence;
        std::uint32_t index;
    };
    std::vector<DrawItem> items_;
    std::vector<DrawItem> sorted_;
    std::vector<SortKey> keys_;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    Color clearColor_ = Color::black();
    int width_ = 0, height_ = 0;
};

// Something that draws a built list: the SDL window, the off-screen surface.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const RenderList& list) = 0;
};

}  // namespace engine

/*
 * Records where the object has been and draws the path as a ribbon that changes width and colour
 * with age. AfterUpdate drops old points and adds new ones; Collect turns the remaining points
 * into triangles in the frame's shared vertex and index lists. Both read the same clock, and
 * points_ stays ordered from oldest to newest.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Archive.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"

namespace engine {

// A point a frame for a streak of a few tenths of a second, so that the first streak of play
// does not grow the list; a longer one still grows it.
TrailRenderer::TrailRenderer() {
    points_.reserve(64);
}

void TrailRenderer::DropExpired(double now) {
    // Points are in time order, so the expired ones form a prefix. A point exactly time_ old is
    // kept.
    auto firstLive = std::find_if(points_.begin(), points_.end(),
                                  [&](const Point& p) { return now - p.time <= static_cast<double>(time_); });
    points_.erase(points_.begin(), firstLive);
}

void TrailRenderer::AfterUpdate() {
    double now = Time::time();
    // Runs before the emitting test, so a trail that has stopped emitting still fades out.
    DropExpired(now);
    if (!emitting_) return;
    Vector3 pos = transform().position();
    if (points_.empty() || Vector3::Distance(points_.back().position, pos) >= minVertexDistance_)
        points_.push_back({pos, now});
}

void TrailRenderer::Collect(RenderList& list, const Projection& projection) {
    double now = Time::time();
    std::size_t n = points_.size();
    // The head follows the object between recorded points.
    bool head = emitting_ && n > 0 && !(points_.back().position == transform().position());
    std::size_t total = n + (head ? 1 : 0);
    // A ribbon needs two points, and time_ is a divisor below.
    if (total < 2 || time_ <= 0) return;

    auto& verts = list.vertices();
    auto& idx = list.indices();
    // Indices count from the start of the shared list, so vertices added by earlier renderers must
    // be skipped.
    int base = static_cast<int>(verts.size());
    std::uint32_t firstIndex = static_cast<std::uint32_t>(idx.size());
    Color mat = material().color();

    auto pointAt = [&](std::size_t i) { return i < n ? points_[i] : Point{transform().position(), now}; };
    Vector3 prev{}, cur = projection.WorldToScreen(pointAt(0).position);
    for (std::size_t i = 0; i < total; ++i) {
        Point p = pointAt(i);
        Vector3 next = i + 1 < total ? projection.WorldToScreen(pointAt(i + 1).position) : cur;
        // The direction runs from the previous point to the next, which smooths corners; the two
        // ends use their single neighbour.
        Vector3 from = i > 0 ? prev : cur;
        Vector3 to = i + 1 < total ? next : cur;
        float dx = to.x - from.x, dy = to.y - from.y;
        float len = std::sqrt(dx * dx + dy * dy);
        // The direction turned by 90 degrees: (3, 4) gives (-0.8, 0.6). Coinciding points give a
        // zero normal, which pinches the ribbon there instead of dividing by zero.
        float nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
        float age = Mathf::Clamp01(static_cast<float>((now - p.time) / static_cast<double>(time_)));
        float width = Mathf::LerpUnclamped(startWidth_, endWidth_, age) * projection.PixelsPerUnitAt(cur.z);
        Color c = Color::Lerp(startColor_, endColor_, age);
        c = {c.r * mat.r, c.g * mat.g, c.b * mat.b, c.a * mat.a};
        float hw = width * 0.5f;
        verts.push_back({cur.x + nx * hw, cur.y + ny * hw, c});
        verts.push_back({cur.x - nx * hw, cur.y - ny * hw, c});
        if (i > 0) {
            // Each point adds two vertices, so each later point closes a quad with the one before.
            // With base 10 and i = 1, the triangles are 10, 11, 12 and 11, 13, 12.
            int a = base + static_cast<int>(2 * (i - 1));
            for (int v : {a, a + 1, a + 2, a + 1, a + 3, a + 2}) idx.push_back(v);
        }
        prev = cur;
        cur = next;
    }

    DrawItem& d = list.Add(DrawItem::Kind::Geometry);
    d.layer = sortingLayerIndex();
    d.order = sortingOrder();
    d.sequence = creationIndex();
    // White, because the vertices already carry the material colour.
    d.color = Color::white();
    d.firstIndex = firstIndex;
    d.indexCount = static_cast<std::uint32_t>(idx.size()) - firstIndex;
}

void TrailRenderer::Serialize(Archive& a) {
    Renderer::Serialize(a);
    a.Field("time", time_);
    a.Field("startWidth", startWidth_);
    a.Field("endWidth", endWidth_);
    a.Field("startColor", startColor_);
    a.Field("endColor", endColor_);
    a.Field("minVertexDistance", minVertexDistance_);
    a.Field("emitting", emitting_);
}

}  // namespace engine

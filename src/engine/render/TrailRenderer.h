#pragma once
// A streak behind a moving object: the positions it passed in the last `time` seconds of
// scaled time, drawn as a band narrowing from startWidth to endWidth.
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    TrailRenderer();
    float time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    float startWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; }
    Color startColor() const { return startColor_; }
    void SetStartColor(Color c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void SetEndColor(Color c) { endColor_ = c; }
    float minVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float d) { minVertexDistance_ = d; }
    bool emitting() const { return emitting_; }
    void SetEmitting(bool e) { emitting_ = e; }

    // Forgets every recorded position.
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const { return points_[static_cast<std::size_t>(index)].position; }

    // Records the object's position after everything has moved this frame.
    void AfterUpdate() override;
    void Collect(RenderList& list, const Projection& projection) override;
    void Serialize(Archive& a) override;

private:
    struct Point {
        Vector3 position;
        double time;
    };
    void DropExpired(double now);

    std::vector<Point> points_;
    float time_ = 0.5f;
    float startWidth_ = 0.2f;
    float endWidth_ = 0;
    Color startColor_ = Color::white();
    Color endColor_{1, 1, 1, 0};
    float minVertexDistance_ = 0.05f;
    bool emitting_ = true;
};

}  // namespace engine

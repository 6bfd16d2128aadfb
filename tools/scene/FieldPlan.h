#pragma once
// The match ground as geometry, in world units on the z = 0 plane: where the bat meets the
// ball, the delivery paths, and every trigger that can end a delivery. The scene is built
// from it and FieldCheck proves it sound before anything is written.
#include <string>
#include <vector>

namespace scenetool {

struct P2 {
    float x = 0, y = 0;
};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Box Centered(float cx, float cy, float w, float h) {
        return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
    }
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool Contains(P2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    bool TouchesCircle(P2 c, float r) const;
    float DistanceTo(const Box& o) const;  // 0 when they overlap
};

enum class ZoneKind {
    Score,        // ScoreObject, type Score
    Fielder,      // ScoreObject, type Out, named "Fielder"
    Stumps,       // ScoreObject, type Out, named "Stump1"
    StumpLine,    // layer Stump, behind the stumps
    Boundary,     // Boundary, type Score
    OutBoundary,  // Boundary, type Out
    Rope,         // layer Boundary: the catch-all beyond the boundaries
};
const char* KindName(ZoneKind kind);

struct Zone {
    std::string label;  // the object's name in the scene
    ZoneKind kind = ZoneKind::Score;
    Box box;
    int early = 0, perfect = 0;  // runs
    P2 anchor;                   // where the object stands (a fielder's feet); else the box centre
};

struct DeliveryPath {
    std::string name;
    P2 pitch, end;
};

struct FieldPlan {
    P2 ballStart;
    float restRadius = 0.1f;   // the ball's trigger radius between deliveries and in flight
    float peakRadius = 0.12f;  // at release
    float physicsStep = 0.02f;
    float fastestBall = 6.0f;  // world units per second, delivered or struck
    Box bat;                   // the batsman's trigger at rest, and in a swing before its perfect moment
    Box reach;                 // the trigger from a swing's perfect moment to its end: further up the pitch
    std::vector<DeliveryPath> paths;
    std::vector<Zone> zones;

    const Zone* Find(ZoneKind kind) const;
};

// Everything that would make a delivery misbehave: a path that misses the bat or ends
// outside the stumps, a ball that could meet the bat before it pitches, a zone on a path, two zones one
// physics step apart (a ball reset twice in one arrival), a direction of flight that reaches the rope. Empty
// when sound.
std::vector<std::string> CheckField(const FieldPlan& plan);

// What a struck ball meets first, direction by direction, for early and perfect shots.
std::string OutcomeTable(const FieldPlan& plan);

// The share of hit directions (the marker sweeps every direction alike) in which a struck ball
// first meets each zone, for perfect and for early shots: the least over the points where the
// paths first meet the bat's reach.
struct ZoneShare {
    std::string label;
    ZoneKind kind = ZoneKind::Score;
    float perfect = 0, early = 0;
};
std::vector<ZoneShare> Shares(const FieldPlan& plan);
// Every scoring zone takes at least this share of perfect shots.
inline constexpr float kLeastScoringShare = 0.02f;

}  // namespace scenetool

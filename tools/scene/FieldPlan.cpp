#include "scene/FieldPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scenetool {

namespace {

constexpr float kPi = 3.14159265f;

P2 Lerp(P2 a, P2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
float Length(P2 a, P2 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The direction a struck ball flies for a marker angle (0 up the screen, 90 to the left).
P2 Direction(float degrees) {
    float r = degrees * kPi / 180;
    return {-std::sin(r), std::cos(r)};
}

bool StopsStruckBall(const Zone& z, bool perfect) {
    switch (z.kind) {
        case ZoneKind::Score:
        case ZoneKind::Boundary:
        case ZoneKind::OutBoundary:
        case ZoneKind::Rope:
            return true;
        case ZoneKind::Fielder:
            return !perfect;  // a perfect shot cannot be caught
        case ZoneKind::Stumps:
        case ZoneKind::StumpLine:
            return false;  // a played ball passes the stumps
    }
    return false;
}

// The first zone a ball flying from c at the angle touches, or null.
const Zone* FirstHit(const FieldPlan& plan, P2 c, float degrees, bool perfect) {
    P2 d = Direction(degrees);
    for (float s = 0; s < 40; s += 0.04f) {
        P2 p{c.x + d.x * s, c.y + d.y * s};
        for (const Zone& z : plan.zones)
            if (StopsStruckBall(z, perfect) && z.box.TouchesCircle(p, plan.restRadius)) return &z;
    }
    return nullptr;
}

// Where each path first touches the bat's reach (a perfect contact), then its trigger at rest
// (a late one), and deeper in, where a late swing meets it.
std::vector<P2> ContactPoints(const FieldPlan& plan) {
    std::vector<P2> out;
    for (const DeliveryPath& path : plan.paths)
        for (const Box* bat : {&plan.reach, &plan.bat})
            for (float t = 0; t <= 1; t += 0.01f) {
                P2 p = Lerp(path.pitch, path.end, t);
                if (bat->TouchesCircle(p, plan.restRadius)) {
                    out.push_back(p);
                    if (bat == &plan.bat) out.push_back(Lerp(p, path.end, 0.3f));
                    break;
                }
            }
    return out;
}

std::string Describe(const Zone* z, bool perfect) {
    if (!z) return "NOTHING";
    char buf[64];
    switch (z->kind) {
        case ZoneKind::Fielder:
            return "caught";
        case ZoneKind::Rope:
            return "ROPE";
        case ZoneKind::OutBoundary:
            std::snprintf(buf, sizeof buf, "OUT! %d", perfect ? z->perfect : z->early);
            return buf;
        default:
            break;
    }
    std::snprintf(buf, sizeof buf, "%d", perfect ? z->perfect : z->early);
    return buf;
}

}  // namespace

bool Box::TouchesCircle(P2 c, float r) const {
    float nx = std::clamp(c.x, x0, x1), ny = std::clamp(c.y, y0, y1);
    return (c.x - nx) * (c.x - nx) + (c.y - ny) * (c.y - ny) <= r * r;
}

float Box::DistanceTo(const Box& o) const {
    float dx = std::max({0.0f, o.x0 - x1, x0 - o.x1});
    float dy = std::max({0.0f, o.y0 - y1, y0 - o.y1});
    return std::hypot(dx, dy);
}

const char* KindName(ZoneKind kind) {
    switch (kind) {
        case ZoneKind::Score:
            return "score zone";
        case ZoneKind::Fielder:
            return "fielder";
        case ZoneKind::Stumps:
            return "stumps";
        case ZoneKind::StumpLine:
            return "stump line";
        case ZoneKind::Boundary:
            return "boundary";
        case ZoneKind::OutBoundary:
            return "out boundary";
        case ZoneKind::Rope:
            return "rope";
    }
    return "?";
}

const Zone* FieldPlan::Find(ZoneKind kind) const {
    for (const Zone& z : zones)
        if (z.kind == kind) return &z;
    return nullptr;
}

std::vector<std::string> CheckField(const FieldPlan& plan) {
    std::vector<std::string> problems;
    auto problem = [&](const std::string& s) { problems.push_back(s); };

    // Two triggers a ball can touch in one physics step would both take it: keep every pair
    // further apart than the ball's width plus one step of its fastest flight.
    const float gap = 2 * plan.peakRadius + plan.fastestBall * plan.physicsStep + 0.02f;
    for (std::size_t i = 0; i < plan.zones.size(); ++i)
        for (std::size_t j = i + 1; j < plan.zones.size(); ++j) {
            const Zone &a = plan.zones[i], &b = plan.zones[j];
            if (a.kind == ZoneKind::Rope && b.kind == ZoneKind::Rope) {
                if (a.box.DistanceTo(b.box) <= 0)
                    problem("rope pieces " + a.label + " and " + b.label + " overlap");
                continue;
            }
            float d = a.box.DistanceTo(b.box);
            if (d < gap) {
                char buf[200];
                std::snprintf(buf, sizeof buf, "%s (%s) and %s (%s) are %.2f apart; they need %.2f",
                              a.label.c_str(), KindName(a.kind), b.label.c_str(), KindName(b.kind),
                              static_cast<double>(d), static_cast<double>(gap));
                problem(buf);
            }
        }

    const Zone* stumps = plan.Find(ZoneKind::Stumps);
    if (!stumps) problem("no stumps");
    for (const Zone& z : plan.zones)
        if (z.box.TouchesCircle(plan.ballStart, plan.peakRadius))
            problem("the ball at rest touches " + z.label);

    for (const DeliveryPath& path : plan.paths) {
        if (stumps && !stumps->box.Contains(path.end))
            problem(path.name + ": the last point is not inside the stumps");
        bool metBat = false;
        // Release to pitch, then pitch to the last point: the ball must meet the bat before the
        // stumps and nothing else on the way.
        const P2 legs[3] = {plan.ballStart, path.pitch, path.end};
        for (int leg = 0; leg < 2; ++leg) {
            float len = Length(legs[leg], legs[leg + 1]);
            for (float s = 0; s <= len; s += 0.01f) {
                P2 p = Lerp(legs[leg], legs[leg + 1], s / len);
                float r = leg == 0 ? plan.peakRadius : plan.restRadius;
                if (plan.reach.TouchesCircle(p, r) || plan.bat.TouchesCircle(p, r)) {
                    // The contact is worked back along the leg the ball is on: it must be the second.
                    if (leg == 0) {
                        problem(path.name + ": the ball can meet the bat before it pitches");
                        s = len;
                        break;
                    }
                    metBat = true;
                }
                for (const Zone& z : plan.zones) {
                    if (!z.box.TouchesCircle(p, r)) continue;
                    if (&z == stumps && metBat) continue;
                    problem(path.name + ": the delivery touches " + z.label +
                            (&z == stumps ? " before the bat" : ""));
                    s = len;  // one report per leg
                    break;
                }
            }
        }
        if (!metBat) problem(path.name + ": the delivery never reaches the bat");
        if (Length(path.pitch, path.end) < 0.01f)
            problem(path.name + ": the pitch point and the last point coincide");
    }

    // Every part of the field is in play: each scoring zone takes its share of perfect shots,
    // and every fielder, boundary and the out boundary is met by some shot.
    for (const ZoneShare& s : Shares(plan)) {
        char buf[160];
        if (s.kind == ZoneKind::Score && s.perfect < kLeastScoringShare) {
            std::snprintf(buf, sizeof buf, "%s takes %.1f%% of perfect shots; it needs %.0f%%",
                          s.label.c_str(), static_cast<double>(s.perfect * 100),
                          static_cast<double>(kLeastScoringShare * 100));
            problem(buf);
        }
        bool inPlay =
            s.kind == ZoneKind::Fielder || s.kind == ZoneKind::Boundary || s.kind == ZoneKind::OutBoundary;
        if (inPlay && s.perfect + s.early <= 0)
            problem(s.label + " (" + KindName(s.kind) + ") is never reached");
    }

    std::vector<P2> contacts = ContactPoints(plan);
    if (contacts.empty()) problem("no contact points");
    for (P2 c : contacts)
        for (int step = 0; step < 1440; ++step) {
            float a = static_cast<float>(step) * 0.25f;
            for (bool perfect : {false, true}) {
                const Zone* z = FirstHit(plan, c, a, perfect);
                if (!z || z->kind == ZoneKind::Rope) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf, "%s shot from (%.2f, %.2f) at %.2f degrees reaches %s",
                                  perfect ? "a perfect" : "an early", static_cast<double>(c.x),
                                  static_cast<double>(c.y), static_cast<double>(a),
                                  z ? "the rope" : "nothing");
                    problem(buf);
                    step += 3;  // neighbouring angles say the same
                }
            }
        }
    return problems;
}

std::vector<ZoneShare> Shares(const FieldPlan& plan) {
    std::vector<ZoneShare> out;
    for (const Zone& z : plan.zones) out.push_back({z.label, z.kind, 0, 0});
    std::vector<P2> contacts = ContactPoints(plan);
    if (plan.paths.empty() || contacts.size() != 3 * plan.paths.size()) return out;
    for (ZoneShare& s : out) s.perfect = s.early = 1;
    constexpr int kSteps = 1440;
    const float each = 1.0f / kSteps;
    // From where each path first meets the bat's reach; a zone's share is its least over them.
    for (std::size_t path = 0; path < plan.paths.size(); ++path) {
        std::vector<ZoneShare> here;
        for (const Zone& z : plan.zones) here.push_back({z.label, z.kind, 0, 0});
        for (int step = 0; step < kSteps; ++step) {
            float a = static_cast<float>(step) * 360.0f / kSteps;
            for (bool perfect : {false, true}) {
                const Zone* z = FirstHit(plan, contacts[path * 3], a, perfect);
                if (!z) continue;
                ZoneShare& s = here[static_cast<std::size_t>(z - plan.zones.data())];
                (perfect ? s.perfect : s.early) += each;
            }
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i].perfect = std::min(out[i].perfect, here[i].perfect);
            out[i].early = std::min(out[i].early, here[i].early);
        }
    }
    return out;
}

std::string OutcomeTable(const FieldPlan& plan) {
    std::vector<P2> contacts = ContactPoints(plan);
    if (contacts.empty()) return "no contact points\n";
    // From where the straight path (the middle one) first meets the reach.
    P2 c = contacts[contacts.size() == 3 * plan.paths.size() ? 3 * (plan.paths.size() / 2) : 0];
    std::string out;
    char buf[200];
    std::snprintf(buf, sizeof buf, "from (%.2f, %.2f): marker angle -> early / perfect\n",
                  static_cast<double>(c.x), static_cast<double>(c.y));
    out += buf;
    std::string last;
    float from = 0;
    auto flush = [&](float to) {
        if (last.empty()) return;
        std::snprintf(buf, sizeof buf, "  %6.1f .. %6.1f  %s\n", static_cast<double>(from),
                      static_cast<double>(to), last.c_str());
        out += buf;
    };
    for (int step = 0; step <= 720; ++step) {
        float a = static_cast<float>(step) * 0.5f;
        std::string here;
        if (step < 720) {
            const Zone* e = FirstHit(plan, c, a, false);
            const Zone* p = FirstHit(plan, c, a, true);
            here = Describe(e, false) + " / " + Describe(p, true) + "   (" + (e ? e->label : "-") + " / " +
                   (p ? p->label : "-") + ")";
        }
        if (here != last) {
            flush(a);
            last = here;
            from = a;
        }
    }
    return out;
}

}  // namespace scenetool

#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"

namespace engine {

namespace {

// Box2D asserts on degenerate polygons; a zero-sized collider becomes a tiny one.
constexpr float kMinExtent = 1e-3f;

struct Pose {
    b2Vec2 position{0, 0};
    float angle = 0;
    float extentA = 0, extentB = 0;  // box half extents, or circle radius and 0
};

struct Body {
    Collider2D* collider = nullptr;
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;
    std::uint64_t serial = 0;  // 0 while the slot is free
    Pose pose;
    int layer = 0;
    bool fresh = true;  // not yet through a step
};

// A touching pair, keyed by the colliders' serials (lower first) so that reports come in a
// stable order and a slot reused by a new collider never inherits a pair.
struct Pair {
    std::uint64_t serialA, serialB;
    int slotA, slotB;
    bool operator<(const Pair& o) const {
        return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
    }
};

enum class Report { Enter, Stay, Exit };

class LayerFilter;

struct State {
    std::unique_ptr<b2World> world;
    std::unique_ptr<LayerFilter> filter;
    std::vector<Body> bodies;
    std::vector<int> freeSlots;
    std::uint64_t nextSerial = 0;
    std::uint32_t collides[Physics2D::kLayerCount];  // bit j of row i: layers i and j touch
    bool matrixChanged = false;
    std::vector<Pair> touching;  // after the last step, sorted
    std::vector<Pair> scratch;
    std::uint64_t hook = 0;

    State() { std::fill(std::begin(collides), std::end(collides), ~0u); }
};

// Never destroyed: colliders torn down during exit still find it.
State& S() {
    static State* s = new State;
    return *s;
}

Collider2D* Live(int slot, std::uint64_t serial) {
    auto& b = S().bodies;
    if (slot < 0 || static_cast<std::size_t>(slot) >= b.size()) return nullptr;
    const Body& body = b[static_cast<std::size_t>(slot)];
    return body.serial == serial ? body.collider : nullptr;
}

int SlotOf(b2Fixture* f) {
    return static_cast<int>(f->GetUserData().pointer);
}

// The layer matrix and same-object rule, read by Box2D when it pairs fixtures.
class LayerFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Body& ba = S().bodies[static_cast<std::size_t>(SlotOf(a))];
        const Body& bb = S().bodies[static_cast<std::size_t>(SlotOf(b))];
        if (&ba.collider->sceneObject() == &bb.collider->sceneObject()) return false;
        return (S().collides[ba.layer] >> bb.layer) & 1u;
    }
};

b2World& World2D() {
    State& s = S();
    if (!s.world) {
        s.world = std::make_unique<b2World>(b2Vec2(0, 0));
        s.world->SetAllowSleeping(false);  // sleep is ours to set, see Place()
        s.filter = std::make_unique<LayerFilter>();
        s.world->SetContactFilter(s.filter.get());
        s.bodies.reserve(64);
        s.touching.reserve(64);
        s.scratch.reserve(64);
    }
    return *s.world;
}

Pose PoseOf(const Collider2D& c) {
    const Transform& t = c.transform();
    Vector2 off = c.offset();
    Vector3 p = t.TransformPoint({off.x, off.y, 0});
    Vector3 right = t.rotation() * Vector3{1, 0, 0};
    Vector3 s = t.lossyScale();
    Pose pose;
    pose.position = {p.x, p.y};
    pose.angle = std::atan2(right.y, right.x);
    if (c.shapeType() == Collider2D::ShapeType::Box) {
        Vector2 size = static_cast<const BoxCollider2D&>(c).size();
        pose.extentA = std::max(std::fabs(size.x * s.x) * 0.5f, kMinExtent);
        pose.extentB = std::max(std::fabs(size.y * s.y) * 0.5f, kMinExtent);
    } else {
        float r = static_cast<const CircleCollider2D&>(c).radius();
        pose.extentA = std::max(std::fabs(r) * std::max(std::fabs(s.x), std::fabs(s.y)), kMinExtent);
    }
    return pose;
}

void MakeFixture(Body& b, int slot) {
    b2FixtureDef def;
    b2PolygonShape box;
    b2CircleShape circle;
    if (b.collider->shapeType() == Collider2D::ShapeType::Box) {
        box.SetAsBox(b.pose.extentA, b.pose.extentB);
        def.shape = &box;
    } else {
        circle.m_radius = b.pose.extentA;
        def.shape = &circle;
    }
    def.isSensor = true;  // overlaps only: nothing pushes anything
    def.density = 1;
    def.userData.pointer = static_cast<std::uintptr_t>(slot);
    b.fixture = b.body->CreateFixture(&def);
}

// Places one body from its collider's transform; reshapes it when its size or scale changed.
// Only bodies that changed this step stay awake: the contact update skips pairs of two
// sleeping bodies and keeps their touching state, which cannot have changed.
void Place(Body& b, int slot, bool refilter) {
    Pose pose = PoseOf(*b.collider);
    int layer = b.collider->sceneObject().layer();
    if (layer != b.layer) {
        b.layer = layer;
        refilter = true;
    }
    bool reshaped = pose.extentA != b.pose.extentA || pose.extentB != b.pose.extentB;
    bool moved = !(pose.position == b.pose.position) || pose.angle != b.pose.angle;
    b.pose = pose;
    if (reshaped) {
        b.body->DestroyFixture(b.fixture);
        MakeFixture(b, slot);
    } else if (refilter) {
        b.fixture->Refilter();
    }
    if (moved || reshaped) b.body->SetTransform(pose.position, pose.angle);
    b.body->SetAwake(moved || reshaped || refilter || b.fresh);
    b.fresh = false;
}

void DeliverTo(Report kind, int selfSlot, std::uint64_t selfSerial, int otherSlot,
               std::uint64_t otherSerial) {
    Collider2D* self = Live(selfSlot, selfSerial);
    Collider2D* other = Live(otherSlot, otherSerial);
    if (!self || !other) return;
    SceneObject& object = self->sceneObject();
    const std::size_t n = object.components().size();  // components added by a report wait for the next
    for (std::size_t i = 0; i < n && i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (c->IsDestroyed() || !c->IsEnabledInScene()) continue;
        switch (kind) {
            case Report::Enter:
                c->OnTriggerEnter(*other);
                break;
            case Report::Stay:
                c->OnTriggerStay(*other);
                break;
            case Report::Exit:
                c->OnTriggerExit(*other);
                break;
        }
        // A handler may have disabled, deactivated or unloaded either side.
        if (!Live(selfSlot, selfSerial) || !Live(otherSlot, otherSerial)) return;
    }
}

void Deliver(Report kind, Pair p) {
    DeliverTo(kind, p.slotA, p.serialA, p.slotB, p.serialB);
    DeliverTo(kind, p.slotB, p.serialB, p.slotA, p.serialA);
}

}  // namespace

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount) {
        Log::Warning("IgnoreLayerCollision: layers must be 0-31");
        return;
    }
    auto& m = S().collides;
    auto a = static_cast<unsigned>(layer1), b = static_cast<unsigned>(layer2);
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    S().matrixChanged = true;
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount) return false;
    return ((S().collides[layer1] >> layer2) & 1u) == 0;
}

void Physics2D::ResetLayerCollisionMatrix() {
    std::fill(std::begin(S().collides), std::end(S().collides), ~0u);
    S().matrixChanged = true;
}

void Physics2D::Install() {
    State& s = S();
    if (s.hook != 0 && Application::HasHook(s.hook)) return;
    s.hook = Application::AddHook(FrameStage::Physics, &Physics2D::Step);
}

void Physics2D::Attach(Collider2D& c) {
    if (c.slot_ >= 0) return;
    Install();
    State& s = S();
    b2World& world = World2D();
    int slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = static_cast<int>(s.bodies.size());
        s.bodies.emplace_back();
    }
    Body& b = s.bodies[static_cast<std::size_t>(slot)];
    b.collider = &c;
    b.serial = ++s.nextSerial;
    b.layer = c.sceneObject().layer();
    b.pose = PoseOf(c);
    b2BodyDef def;
    // Dynamic even when it never moves: Box2D pairs nothing between kinematic and static bodies.
    def.type = b2_dynamicBody;
    def.position = b.pose.position;
    def.angle = b.pose.angle;
    def.gravityScale = 0;
    def.allowSleep = false;
    def.awake = true;
    def.fixedRotation = true;
    b.body = world.CreateBody(&def);
    MakeFixture(b, slot);
    c.slot_ = slot;
}

void Physics2D::Detach(Collider2D& c) {
    if (c.slot_ < 0) return;
    State& s = S();
    Body& b = s.bodies[static_cast<std::size_t>(c.slot_)];
    s.world->DestroyBody(b.body);
    s.freeSlots.push_back(c.slot_);
    b = Body{};
    c.slot_ = -1;
}

void Physics2D::Step() {
    State& s = S();
    if (!s.world) return;
    const bool refilterAll = s.matrixChanged;
    s.matrixChanged = false;
    for (std::size_t i = 0; i < s.bodies.size(); ++i)
        if (s.bodies[i].serial != 0) Place(s.bodies[i], static_cast<int>(i), refilterAll);

    // Triggers need no solver: pair the moved proxies, then update the contacts. b2World::Step
    // would also solve every body as its own island, which costs more than the rest together.
    auto& contacts = const_cast<b2ContactManager&>(s.world->GetContactManager());
    contacts.FindNewContacts();
    contacts.Collide();

    // The touching set of this step; the previous one is kept in scratch for the comparison.
    s.scratch.swap(s.touching);
    s.touching.clear();
    for (b2Contact* c = s.world->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        int a = SlotOf(c->GetFixtureA()), b = SlotOf(c->GetFixtureB());
        const Body& ba = s.bodies[static_cast<std::size_t>(a)];
        const Body& bb = s.bodies[static_cast<std::size_t>(b)];
        if (!ba.collider->isTrigger() && !bb.collider->isTrigger()) continue;
        if (ba.serial < bb.serial)
            s.touching.push_back({ba.serial, bb.serial, a, b});
        else
            s.touching.push_back({bb.serial, ba.serial, b, a});
    }
    std::sort(s.touching.begin(), s.touching.end());

    // Walk both sorted sets together. Handlers may enable or disable colliders, which changes
    // neither list; Live() drops pairs whose colliders went away.
    std::size_t i = 0, j = 0;
    const std::size_t n = s.touching.size(), m = s.scratch.size();
    while (i < n || j < m) {
        if (j >= m || (i < n && s.touching[i] < s.scratch[j])) {
            Deliver(Report::Enter, s.touching[i++]);
        } else if (i >= n || s.scratch[j] < s.touching[i]) {
            Deliver(Report::Exit, s.scratch[j++]);
        } else {
            Deliver(Report::Stay, s.touching[i]);
            ++i;
            ++j;
        }
    }
}

bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) {
    if (a.slot_ < 0 || b.slot_ < 0) return false;
    const State& s = S();
    std::uint64_t sa = s.bodies[static_cast<std::size_t>(a.slot_)].serial;
    std::uint64_t sb = s.bodies[static_cast<std::size_t>(b.slot_)].serial;
    Pair key{std::min(sa, sb), std::max(sa, sb), 0, 0};
    return std::binary_search(s.touching.begin(), s.touching.end(), key);
}

int Physics2D::colliderCount() {
    const State& s = S();
    return static_cast<int>(s.bodies.size() - s.freeSlots.size());
}

int Physics2D::touchingPairCount() {
    return static_cast<int>(S().touching.size());
}

}  // namespace engine

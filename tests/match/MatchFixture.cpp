/*
 * Builds small match scenes in code, with just the parts a test asks for, and resets shared engine
 * state around each test. SetUp opens a private settings folder, registers the components and
 * starts counting deliveries; TearDown undoes what would reach the next test. Tests call the Add
 * methods inside Build, which holds them in one scene batch, so fields and references can be
 * filled in before the batch ends.
 */
#include "MatchFixture.h"

#include <cmath>

#include <unistd.h>
#include <atomic>

#include "bridge/VexaBridge.h"
#include "engine/EngineComponents.h"
#include "engine/SceneBatch.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "engine/animation/AnimationFile.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/Ball.h"
#include "match/Boundary.h"
#include "match/Bowler.h"
#include "match/CameraController.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/PLAYSFX.h"
#include "match/PlayerController.h"
#include "match/RegisterMatchComponents.h"
#include "match/ScoreObject.h"
#include "match/SoundPack.h"
#include "tween/RegisterTweenComponents.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenTransforms.h"

namespace matchtest {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The position is set after parenting and is in world space: the ball's image at {0, 2, 0} under a
// ball at {0, 2, 0} sits exactly on it, not 2 units above.
SceneObject* Object(const std::string& name, Vector3 position = {}, SceneObject* parent = nullptr) {
    SceneObject* g = SceneObject::Create(name, parent ? &parent->transform() : nullptr);
    g->transform().SetPosition(position);
    return g;
}

vb::TweenTransforms* Tween(SceneObject* g, vb::TweenTransforms::TransformTypes property, Vector3 from,
                           Vector3 to, float duration) {
    auto* t = g->AddComponent<vb::TweenTransforms>();
    t->TweenTransformProperty = property;
    t->startingVector = from;
    t->endVector = to;
    t->duration = duration;
    return t;
}

engine::BoxCollider2D* Box(SceneObject* g, Vector2 size, bool trigger = true) {
    auto* c = g->AddComponent<engine::BoxCollider2D>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return c;
}

engine::Animator* Animated(SceneObject* g, const char* controller) {
    auto* a = g->AddComponent<engine::Animator>();
    a->SetController(engine::AnimationFile::Load(controller));
    return a;
}

}  // namespace

// The process id keeps parallel test runs apart and the counter keeps tests within one process
// apart, so they do not share stored settings. The collision matrix is reset so that one test's
// layer setup does not reach the next.
void MatchFixture::SetUp() {
    EngineFixture::SetUp();
    static std::atomic<int> serial{0};
    dataDir_ = std::filesystem::temp_directory_path() /
               ("bastrow-match-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dataDir_);
    ASSERT_TRUE(engine::Settings::Open(dataDir_));
    engine::RegisterEngineComponents();
    vb::RegisterTweenComponents();
    vb::RegisterMatchComponents();
    vb::SoundPack::RegisterDefault();
    engine::Physics2D::ResetLayerCollisionMatrix();
    audio_ = &engine::NullAudioBackend::Install();
    deliveries_ = 0;
    deliveryConnection_ = vb::Ball::OnDelivery.Subscribe([this](int, int) { ++deliveries_; });
}

// The order matters: the delivery handler goes first because it points into this fixture, and the
// bridge pointer is cleared so that no later test sees the old object. Time scale is restored
// since a pause leaves it at 0. Settings are closed before their folder is deleted.
void MatchFixture::TearDown() {
    deliveryConnection_.Disconnect();
    Velloran::VexaBridge::_instance = nullptr;
    EngineFixture::TearDown();
    engine::Time::SetTimeScale(1);
    engine::AudioBackend::Install(nullptr);
    engine::Settings::Close();
    std::error_code ec;
    // The overload with an error code reports a failed delete instead of throwing, so leftovers do
    // not fail the test.
    std::filesystem::remove_all(dataDir_, ec);
}

// The batch is ended before Build returns, so a test can check what waking did without running a
// frame.
void MatchFixture::Build(const std::function<void()>& build) {
    engine::SceneBatch batch;
    build();
    batch.End();
}

// Gives the lower left corner and size in world units. The size is scaled but not rotated, and the
// absolute value keeps a mirrored object's size positive. A 1 by 0.4 box at (0, -0.5) with scale 1
// gives x -0.5, y -0.7, width 1, height 0.4.
engine::Rect MatchFixture::WorldBox(const engine::BoxCollider2D& c) {
    const engine::Transform& t = c.transform();
    Vector3 s = t.lossyScale();
    Vector3 centre = t.TransformPoint({c.offset().x, c.offset().y, 0});
    float w = std::fabs(c.size().x * s.x), h = std::fabs(c.size().y * s.y);
    return {centre.x - w / 2, centre.y - h / 2, w, h};
}

// Tests the condition before each frame and returns how many frames were run: 0 if it already
// held, -1 once limit frames have been run without a hit.
int MatchFixture::FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return i;
        Frame();
    }
    return -1;
}

int MatchFixture::Plays(const std::string& clip) const {
    int n = 0;
    for (const auto& p : audio_->plays())
        if (p.clip == clip) ++n;
    return n;
}

// The camera sits inside a rig so that two tweens can move it independently: the start tween takes
// the camera itself from z -8 to -4, and the end tween takes the rig from 0 to -4, which carries
// the camera back to world z -8.
vb::CameraController* MatchFixture::AddCamera() {
    SceneObject* rig = Object("Rig");
    SceneObject* cam = Object("Camera", {0, 0, -8}, rig);
    cam->AddComponent<engine::Camera>();
    auto* start = Tween(cam, vb::TweenTransforms::TransformTypes::Position, {0, 0, -8}, {0, 0, -4}, 1);
    auto* end = Tween(rig, vb::TweenTransforms::TransformTypes::Position, {0, 0, 0}, {0, 0, -4}, 1);
    auto* c = cam->AddComponent<vb::CameraController>();
    c->startCameraTween = start;
    c->endCameraTween = end;
    c->zEndPosition = -5;
    c->cameraSpeed = 5;
    c->xMin = -3;
    c->xMax = 3;
    c->yMin = -2;
    c->yMax = 2;
    c->smoothSpeed = 0.1f;
    return c;
}

vb::Ball* MatchFixture::AddBall() {
    SceneObject* g = Object("Ball", {0, 2, 0});
    g->SetLayer(11);
    g->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
    g->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprites::Solid("test-ball", 20, 20));
    g->AddComponent<engine::TrailRenderer>()->SetEnabled(false);
    auto* shrink = Tween(g, vb::TweenTransforms::TransformTypes::Scale, {1.2f, 1.2f, 1}, {1, 1, 1}, 0.5f);
    SceneObject* image = Object("Image", {0, 2, 0}, g);
    auto* expand = Tween(image, vb::TweenTransforms::TransformTypes::Scale, {1, 1, 1}, {2, 2, 1}, 0.25f);
    SceneObject* shadow = Object("Shadow", {0, 1.9f, 0}, g);
    shadow->SetActive(false);
    auto* b = g->AddComponent<vb::Ball>();
    b->startPos = {0, 2, 0};
    b->shadow = shadow;
    b->tweenShrinkBall = shrink;
    b->tweenExpandBall = expand;
    // Each type has the same three points and each speed the same values, so a delivery gets the
    // same flight data whichever pair it is given.
    for (const char* name : {"Spin1", "Normal", "Spin2"})
        b->ballType.push_back({name, {{0, 2, 0}, {0, 0, 0}, {0, -1, 0}}});
    for (const char* name : {"Slow", "Medium", "Fast"}) b->ballSpeed.push_back({name, {0, 4, 2}});
    return b;
}

vb::Bowler* MatchFixture::AddBowler() {
    SceneObject* g = Object("Bowler", {0, 2.5f, 0});
    g->AddComponent<engine::SpriteRenderer>();
    Animated(g, "Bowler");
    return g->AddComponent<vb::Bowler>();
}

// Call it after AddCamera if the test has a camera, because the controller is looked up here once
// and kept. The label gets a 0.4 s fade from opaque to clear, and the shot-message tests count
// frames against that length.
vb::GameManager* MatchFixture::AddGameManager(const std::vector<SceneObject*>& players,
                                              const std::vector<SceneObject*>& keepers) {
    SceneObject* canvas = Object("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    SceneObject* label = Object("Gratification", {}, canvas);
    label->AddComponent<engine::ui::RectTransform>();
    auto* text = label->AddComponent<engine::ui::Text>();
    auto* fade = label->AddComponent<vb::TweenAlpha>();
    fade->duration = 0.4f;
    fade->startValue = 1;
    fade->endValue = 0;
    SceneObject* g = Object("GameManager");
    auto* gm = g->AddComponent<vb::GameManager>();
    gm->gratification = text;
    gm->player = players;
    gm->wicketKeeper = keepers;
    gm->cameraController = engine::FindFirst<vb::CameraController>(true);
    return gm;
}

vb::DataManager* MatchFixture::AddDataManager() {
    SceneObject* label = Object("Runs");
    label->AddComponent<engine::ui::RectTransform>();
    auto* text = label->AddComponent<engine::ui::Text>();
    text->SetText("RUNS:0");
    auto* dm = Object("DataManager")->AddComponent<vb::DataManager>();
    dm->text = text;
    return dm;
}

vb::AudioManager* MatchFixture::AddAudioManager() {
    SceneObject* g = Object("AudioManager");
    auto* am = g->AddComponent<vb::AudioManager>();
    am->sfxSource = Object("SFX", {}, g)->AddComponent<engine::AudioSource>();
    am->bgmSource = Object("Music", {}, g)->AddComponent<engine::AudioSource>();
    // One clip for each PLAYSFX value in enum order, so a clip's index equals its value. The paths
    // are placeholders, as tests look only at which clip was played.
    for (int i = 0; i < vb::PLAYSFX_COUNT; ++i) {
        std::string name = vb::PLAYSFXName(static_cast<vb::PLAYSFX>(i));
        am->audioClick.push_back(engine::AudioClip::Register(name, "/nonexistent/" + name + ".wav"));
    }
    return am;
}

// Builds a batsman whose trigger grows upwards by reach at the swing's ToggleShot event. With a
// reach of 0 or less no curve is added and the box stays 1 by 0.4 through the swing.
vb::PlayerController* MatchFixture::AddBatsman(const std::string& name, float markerSpeed, float reach) {
    SceneObject* g = Object(name, {0, -0.5f, 0});
    g->SetLayer(9);
    g->AddComponent<engine::SpriteRenderer>();
    Box(g, {1, 0.4f});
    // The game's swings, with the bat's shape made for this trigger instead of the scene's.
    auto controller = std::make_shared<engine::AnimatorController>(*engine::AnimationFile::Load("BatsmanA"));
    using P = engine::AnimatedProperty;
    for (auto& layer : controller->layers)
        for (auto& state : layer.states) {
            if (!state.clip) continue;
            // The copied controller still shares its clips with the loaded one, so each clip is
            // copied before its curves change.
            auto clip = std::make_shared<engine::AnimationClip>(*state.clip);
            // The game's own offset and size curves would override the box made above, so they are
            // removed.
            std::erase_if(clip->curves, [](const engine::AnimationCurve& c) {
                return c.property == P::ColliderOffsetX || c.property == P::ColliderOffsetY ||
                       c.property == P::ColliderSizeX || c.property == P::ColliderSizeY;
            });
            for (const auto& e : clip->events)
                if (reach > 0 && e.functionName == "ToggleShot") {
                    // Half the reach as offset keeps the lower edge in place. With a reach of 1
                    // the height goes from 0.4 to 1.4 and the offset from 0 to 0.5, so the box
                    // spans -0.2 to 1.2 instead of -0.2 to 0.2.
                    engine::AnimationCurve offset, height;
                    offset.property = P::ColliderOffsetY;
                    height.property = P::ColliderSizeY;
                    offset.constant = height.constant = true;
                    offset.keys = {{0, 0}, {e.time, reach / 2}};
                    height.keys = {{0, 0.4f}, {e.time, 0.4f + reach}};
                    clip->curves.push_back(offset);
                    clip->curves.push_back(height);
                }
            state.clip = std::move(clip);
        }
    g->AddComponent<engine::Animator>()->SetController(std::move(controller));
    SceneObject* marker = Object("Marker", {0.5f, -0.2f, 0}, g);
    SceneObject* splat = Object("Splat", {0, -0.5f, 0});
    splat->AddComponent<engine::SpriteRenderer>();
    auto* splatAnimator = Animated(splat, "Splat");
    auto* pc = g->AddComponent<vb::PlayerController>();
    pc->angleMarket = marker;
    pc->maxMarkerRotationSpeed = markerSpeed;
    pc->splatAnimator = splatAnimator;
    return pc;
}

// The badge and popup are children placed in world space, the popup 0.5 above the zone's centre.
// objectType is cast to the enum unchecked, so pass a value the enum has.
vb::ScoreObject* MatchFixture::AddZone(const std::string& name, int objectType, Vector2 centre, Vector2 size,
                                       int earlyPoints, int perfectPoints, const std::string& earlyText,
                                       const std::string& perfectText) {
    SceneObject* g = Object(name, {centre.x, centre.y, 0});
    g->SetLayer(13);
    Box(g, size);
    Object("Badge", {centre.x, centre.y, 0}, g);
    Animated(g, "Zone");
    SceneObject* popup = Object("Popup", {centre.x, centre.y + 0.5f, 0}, g);
    popup->AddComponent<engine::TextMesh>();
    popup->AddComponent<engine::MeshRenderer>();
    popup->AddComponent<vb::TweenTransforms>();
    auto* so = g->AddComponent<vb::ScoreObject>();
    so->objectType = static_cast<vb::ScoreObject::ObjectType>(objectType);
    so->earlyScorePoints = earlyPoints;
    so->perfectScorePoints = perfectPoints;
    so->earlyScore = earlyText;
    so->perfectScore = perfectText;
    so->playSFX = vb::PLAYSFX::Score;
    return so;
}

// The text is an object of its own at the world origin, not a child of the boundary, and its tween
// raises it by 1 unit in 1 s. The boundary is linked to it through the renderer.
vb::Boundary* MatchFixture::AddBoundary(const std::string& name, int objectType, Vector2 centre, Vector2 size,
                                        int early, int perfect) {
    SceneObject* g = Object(name, {centre.x, centre.y, 0});
    g->SetLayer(13);
    Box(g, size);
    SceneObject* text = Object(name + " Text", {0, 0, 0});
    text->AddComponent<engine::TextMesh>();
    auto* renderer = text->AddComponent<engine::MeshRenderer>();
    Tween(text, vb::TweenTransforms::TransformTypes::LocalPosition, {0, 0, 0}, {0, 1, 0}, 1);
    auto* b = g->AddComponent<vb::Boundary>();
    b->objectType = static_cast<vb::Boundary::ObjectType>(objectType);
    b->earlyScore = early;
    b->perfectScore = perfect;
    b->textMeshRender = renderer;
    b->playSFX = vb::PLAYSFX::Cheer;
    return b;
}

// A bare layer and box with no script, for things such as the rope that the ball itself reacts to.
SceneObject* MatchFixture::AddTrigger(const std::string& name, int layer, Vector2 centre, Vector2 size) {
    SceneObject* g = Object(name, {centre.x, centre.y, 0});
    g->SetLayer(layer);
    Box(g, size);
    return g;
}

Velloran::VexaBridge* MatchFixture::AddBridge(bool continuedGame) {
    // Placed inactive, so none of its start sequence runs; only the flag is read.
    SceneObject* g = SceneObject::Create("VexaBridge");
    g->SetActive(false);
    auto* bridge = g->AddComponent<Velloran::VexaBridge>();
    // Set by hand because an inactive object does not wake to do it; TearDown clears it again.
    Velloran::VexaBridge::_instance = bridge;
    bridge->isContinuedGame = continuedGame;
    return bridge;
}

}  // namespace matchtest

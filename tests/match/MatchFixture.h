#pragma once
// Small match scenes built in code, stepped frame by frame. Every piece is optional: a test
// builds the parts it needs inside Build(), so that OnCreate and OnEnabled see the whole scene.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/audio/NullAudioBackend.h"
#include "support/EngineFixture.h"

namespace engine {
class Animator;
class BoxCollider2D;
class SceneObject;
class SpriteRenderer;
}  // namespace engine
namespace engine::ui {
class Text;
}
namespace Velloran {
class VexaBridge;
}
namespace Velloran::Bastrow {
class AudioManager;
class Ball;
class Boundary;
class Bowler;
class CameraController;
class DataManager;
class GameManager;
class PlayerController;
class ScoreObject;
class TweenAlpha;
class TweenTransforms;
}  // namespace Velloran::Bastrow

namespace matchtest {

namespace vb = Velloran::Bastrow;

class MatchFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs build with OnCreate and OnEnabled held back until it returns.
    void Build(const std::function<void()>& build);

    // The pieces. Each returns its component; positions are world units.
    vb::CameraController* AddCamera();
    // One path: release at (0, 2), pitch at (0, 0), last point (0, -1); speeds 4 then 2.
    vb::Ball* AddBall();
    vb::Bowler* AddBowler();
    vb::GameManager* AddGameManager(const std::vector<engine::SceneObject*>& players = {},
                                    const std::vector<engine::SceneObject*>& keepers = {});
    vb::DataManager* AddDataManager();
    vb::AudioManager* AddAudioManager();
    // The game's swings on a batsman whose trigger (1 x 0.4 at (0, -0.5)) stays put; with reach
    // > 0, from each swing's perfect moment to its end the trigger's top comes that much
    // further up the pitch.
    vb::PlayerController* AddBatsman(const std::string& name = "Batsman", float markerSpeed = 36,
                                     float reach = 0);
    // A ScoreObject zone with a pop-up; its trigger covers the box around centre.
    vb::ScoreObject* AddZone(const std::string& name, int objectType, engine::Vector2 centre,
                             engine::Vector2 size, int earlyPoints = 0, int perfectPoints = 0,
                             const std::string& earlyText = "early",
                             const std::string& perfectText = "perfect");
    vb::Boundary* AddBoundary(const std::string& name, int objectType, engine::Vector2 centre,
                              engine::Vector2 size, int early, int perfect);
    // A plain trigger on a layer (the stumps' layer, the boundary rope's).
    engine::SceneObject* AddTrigger(const std::string& name, int layer, engine::Vector2 centre,
                                    engine::Vector2 size);

    // The stored settings live in a fresh folder per test.
    std::filesystem::path dataDir_;
    engine::NullAudioBackend* audio_ = nullptr;
    // A bridge placed without its start sequence, for the continued-innings flag.
    Velloran::VexaBridge* AddBridge(bool continuedGame);

    // The world rectangle of a box trigger (its objects are not rotated).
    static engine::Rect WorldBox(const engine::BoxCollider2D& c);

    // Frames run until done holds (0 when it already does), or -1 after limit frames.
    static int FramesUntil(const std::function<bool()>& done, int limit = 600);

    // How many times a clip was played.
    int Plays(const std::string& clip) const;
    // Deliveries released since the fixture started.
    int deliveries_ = 0;

private:
    engine::Connection deliveryConnection_;
};

}  // namespace matchtest

/*
 * Binds each match component class to a string key, and selected member functions to a pair of
 * type key and method key. Scene data refers to these strings and not to the C++ names, so a key
 * has to stay the same when a class or method is renamed. A new component needs its own Register
 * line here before its key can be resolved.
 */
#include "match/RegisterMatchComponents.h"

#include "engine/ComponentRegistry.h"
#include "match/AudioManager.h"
#include "match/Ball.h"
#include "match/Boundary.h"
#include "match/Bowler.h"
#include "match/CameraController.h"
#include "match/CountDown.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/InputHandler.h"
#include "match/LayerSorting.h"
#include "match/PlayerController.h"
#include "match/Rotate.h"
#include "match/ScoreObject.h"
#include "match/SortingOrder.h"
#include "match/TapHint.h"

namespace Velloran::Bastrow {

void RegisterMatchComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<CountDown>("CountDown");
    // A method is filed under its type's key, so the first string must match the one given to
    // Register.
    ComponentRegistry::RegisterMethod<CountDown>("CountDown", "PlayCountDownSFX",
                                                 &CountDown::PlayCountDownSFX);
    ComponentRegistry::RegisterMethod<CountDown>("CountDown", "OnCountDown", &CountDown::OnCountDown);
    ComponentRegistry::Register<InputHandler>("InputHandler");
    // InputHandler::OnCreate also connects this method to a ClickArea directly; the entry here
    // adds a way to reach it by name.
    ComponentRegistry::RegisterMethod<InputHandler>("InputHandler", "OnPointerClick",
                                                    &InputHandler::OnPointerClick);
    ComponentRegistry::Register<DataManager>("DataManager");
    ComponentRegistry::Register<Ball>("Ball");
    ComponentRegistry::RegisterMethod<Ball>("Ball", "OnBowl", &Ball::OnBowl);
    ComponentRegistry::RegisterMethod<Ball>("Ball", "resetBall", &Ball::resetBall);
    ComponentRegistry::Register<Bowler>("Bowler");
    ComponentRegistry::RegisterMethod<Bowler>("Bowler", "Bowl", &Bowler::Bowl);
    ComponentRegistry::Register<PlayerController>("PlayerController");
    // PlayerController looks up the clip event "ToggleShot" by the same string to find a swing's
    // perfect moment, so the two spellings must change together.
    ComponentRegistry::RegisterMethod<PlayerController>("PlayerController", "ToggleShot",
                                                        &PlayerController::ToggleShot);
    ComponentRegistry::Register<ScoreObject>("ScoreObject");
    ComponentRegistry::Register<Boundary>("Boundary");
    ComponentRegistry::Register<CameraController>("CameraController");
    ComponentRegistry::RegisterMethod<CameraController>("CameraController", "MoveCameraToCenter",
                                                        &CameraController::MoveCameraToCenter);
    ComponentRegistry::Register<AudioManager>("AudioManager");
    ComponentRegistry::Register<LayerSorting>("LayerSorting");
    ComponentRegistry::Register<SortingOrder>("SortingOrder");
    // Rotate is declared in the global namespace; a class of that name inside Velloran::Bastrow
    // would hide it here.
    ComponentRegistry::Register<Rotate>("Rotate");
    ComponentRegistry::Register<TapHint>("TapHint");
}

}  // namespace Velloran::Bastrow

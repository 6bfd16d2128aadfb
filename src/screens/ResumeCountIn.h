#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace engine::ui {
class Image;
}

namespace Velloran::Bastrow {

// Counts the player back in after a pause: the match stays stopped while the numbers show one
// by one, and resumes after the last. Losing the window's focus meanwhile stops the count and
// pauses again. It sits on an object that stays active (the pause panel is hidden during the
// count).
class ResumeCountIn : public engine::Component {
public:
    // Scene settings: where the numbers show (hidden between counts), the numbers in order and
    // how long each stays, in real seconds.
    engine::ui::Image* image = nullptr;
    std::vector<std::string> numbers;  // sprite names
    float secondsPerNumber = 0.6f;

    // Starts the count; a count under way starts again.
    void Begin();
    // Stops a count under way; the match stays paused.
    void Cancel();
    bool counting() const { return counting_; }

    void Serialize(engine::Archive& a) override;
    // The numbers' pictures.
    void PrepareAssets(engine::AssetPreparer& preparer) const override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::Routine Count();
    void ShowImage(bool shown);

    bool counting_ = false;
    engine::RoutineHandle routine_;
    engine::Connections connections_;
};

}  // namespace Velloran::Bastrow

#pragma once
// A popup of the popup database (Navigation::GetPopup): a modal element found by popupName,
// with numbered labels, buttons and images that callers fill in before showing it, a callback
// per button, automatic hiding after a delay, and an animated show and hide. A hidden popup is
// an inactive object.
//
// Fetching a popup through Navigation::GetPopup returns it as authored: texts, button labels,
// interactable flags and image visibility go back to the scene's values, and the callbacks and
// the automatic hiding of the previous use are dropped.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UITransition.h"

namespace engine::ui {

class Button;
class Image;
class Text;

class UIPopup : public Component {
public:
    using Visibility = UIAnimator::State;
    using Callback = std::function<void()>;

    // Scene settings.
    std::string popupName;
    SceneObject* container = nullptr;  // the panel that scales and moves; null: this object
    std::vector<Text*> labels;
    std::vector<Button*> buttons;
    std::vector<Image*> images;
    bool hideOnAnyButton = true;    // a press of a numbered button hides the popup first
    bool hideOnBackButton = false;  // the back key hides it
    bool autoHideAfterShow = false;
    float autoHideAfterShowDelay = 3;  // seconds of unscaled time once fully shown
    UIAnimation showAnimation{0.25f, true, 0.8f, {}};
    UIAnimation hideAnimation{0.2f, true, 0.9f, {}};

    // Texts of the labels in order: the first string to the first label, and so on; extra
    // strings are ignored, labels without a string keep their text.
    void SetLabelsTexts(const std::vector<std::string>& texts);
    // The caption of each button (its first text label), in button order.
    void SetButtonsLabels(const std::vector<std::string>& texts);
    // What each button does, in button order; an empty callback does nothing.
    void SetButtonsCallbacks(std::vector<Callback> callbacks);
    void SetAutoHide(bool autoHide, float delaySeconds);

    // Null for an index out of range.
    Button* GetButton(int index) const;
    Image* GetImage(int index) const;
    Text* GetLabel(int index) const;

    void Show(bool instantAction = false);
    void Hide(bool instantAction = false);
    Visibility visibility() const { return transition_.state(); }
    bool IsVisible() const;

    // Back to the authored state (Navigation::GetPopup does this).
    void ResetToAuthored();
    // A numbered button was pressed (the button's listener calls this).
    void OnButton(int index);

    UIEvent<>& onShown() { return transition_.onShown(); }
    UIEvent<>& onHidden() { return transition_.onHidden(); }

    void Serialize(Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Update() override;

private:
    struct Authored {
        std::vector<std::string> labels;
        std::vector<std::string> buttonLabels;
        std::vector<bool> interactable;
        std::vector<bool> imagesActive;
        bool autoHide = false;
        float autoHideDelay = 0;
    };
    void Snapshot();
    static Text* CaptionOf(const Button* b);

    UITransition transition_;
    std::vector<Callback> callbacks_;
    std::vector<std::uint64_t> listenerIds_;
    Authored authored_;
    bool snapshot_ = false;
    float visibleFor_ = 0;
};

}  // namespace engine::ui

/*
 * Runs a popup whose texts, buttons and images are borrowed by each use and then put back. Setters
 * take a snapshot of the authored values before changing anything, and ResetToAuthored restores
 * from it. While enabled, the popup listens to its buttons and routes each press by index to a
 * callback. Showing and hiding go through the shared transition, which Update steps before it
 * looks at the automatic hide and the back key.
 */
#include "engine/ui/UIPopup.h"

#include "engine/Archive.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::ui {

void UIPopup::Serialize(Archive& a) {
    a.Field("popupName", popupName);
    a.Field("container", container);
    a.Field("labels", labels);
    a.Field("buttons", buttons);
    a.Field("images", images);
    a.Field("hideOnAnyButton", hideOnAnyButton);
    a.Field("hideOnBackButton", hideOnBackButton);
    a.Field("autoHideAfterShow", autoHideAfterShow);
    a.Field("autoHideAfterShowDelay", autoHideAfterShowDelay);
    a.Field("showAnimation", showAnimation);
    a.Field("hideAnimation", hideAnimation);
}

Text* UIPopup::CaptionOf(const Button* b) {
    return b ? b->sceneObject().FindInChildren<Text>(true) : nullptr;
}

void UIPopup::Snapshot() {
    // Taken at the first use, before anything has been changed; taken again if the lists
    // were set up after that (objects built in code).
    if (snapshot_ && authored_.labels.size() == labels.size() &&
        authored_.buttonLabels.size() == buttons.size() && authored_.imagesActive.size() == images.size())
        return;
    snapshot_ = true;
    authored_ = Authored{};
    // A null entry still pushes a placeholder, so index i means the same element in the list and
    // in the snapshot.
    for (Text* t : labels) authored_.labels.push_back(t ? t->text() : std::string());
    for (Button* b : buttons) {
        Text* caption = CaptionOf(b);
        authored_.buttonLabels.push_back(caption ? caption->text() : std::string());
        // Grows together with buttonLabels, so the size check above covers this list as well.
        authored_.interactable.push_back(b ? b->interactable() : true);
    }
    for (Image* i : images) authored_.imagesActive.push_back(i ? i->sceneObject().IsActive() : true);
    authored_.autoHide = autoHideAfterShow;
    authored_.autoHideDelay = autoHideAfterShowDelay;
}

void UIPopup::ResetToAuthored() {
    // Guarantees a snapshot as long as the current lists, which the unchecked indexing below
    // depends on.
    Snapshot();
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i]) labels[i]->SetText(authored_.labels[i]);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        if (Text* caption = CaptionOf(buttons[i])) caption->SetText(authored_.buttonLabels[i]);
        buttons[i]->SetInteractable(authored_.interactable[i]);
    }
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i]) images[i]->sceneObject().SetActive(authored_.imagesActive[i]);
    // Callbacks have no authored value, so a reset simply leaves none.
    callbacks_.clear();
    autoHideAfterShow = authored_.autoHide;
    autoHideAfterShowDelay = authored_.autoHideDelay;
}

void UIPopup::SetLabelsTexts(const std::vector<std::string>& texts) {
    Snapshot();
    // Stops at the shorter list: two texts for three labels change the first two only.
    for (std::size_t i = 0; i < texts.size() && i < labels.size(); ++i)
        if (labels[i]) labels[i]->SetText(texts[i]);
}

void UIPopup::SetButtonsLabels(const std::vector<std::string>& texts) {
    Snapshot();
    for (std::size_t i = 0; i < texts.size() && i < buttons.size(); ++i)
        if (Text* caption = CaptionOf(buttons[i])) caption->SetText(texts[i]);
}

void UIPopup::SetButtonsCallbacks(std::vector<Callback> callbacks) {
    // Although callbacks are not part of the snapshot, this still records the authored texts if it
    // is the first call made on the popup.
    Snapshot();
    callbacks_ = std::move(callbacks);
}

void UIPopup::SetAutoHide(bool autoHide, float delaySeconds) {
    Snapshot();
    autoHideAfterShow = autoHide;
    autoHideAfterShowDelay = delaySeconds;
}

Button* UIPopup::GetButton(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < buttons.size()
               ? buttons[static_cast<std::size_t>(index)]
               : nullptr;
}
Image* UIPopup::GetImage(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < images.size()
               ? images[static_cast<std::size_t>(index)]
               : nullptr;
}
Text* UIPopup::GetLabel(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < labels.size()
               ? labels[static_cast<std::size_t>(index)]
               : nullptr;
}

void UIPopup::Show(bool instantAction) {
    Snapshot();
    // Restarts the automatic hide, so showing a popup that is already up gives it the full delay
    // again.
    visibleFor_ = 0;
    transition_.Show(sceneObject(), container, showAnimation, instantAction);
}

void UIPopup::Hide(bool instantAction) {
    transition_.Hide(sceneObject(), container, hideAnimation, instantAction);
}

bool UIPopup::IsVisible() const {
    return transition_.IsVisible(sceneObject());
}

void UIPopup::OnButton(int index) {
    // Drops presses that arrive once the popup is hiding, so a second click cannot run a callback
    // twice when the first one hid it.
    if (!IsVisible()) return;
    // Taken as a copy, because Hide may raise onHidden and the callback itself may refill or clear
    // callbacks_ while it runs.
    Callback callback = index >= 0 && static_cast<std::size_t>(index) < callbacks_.size()
                            ? callbacks_[static_cast<std::size_t>(index)]
                            : Callback{};
    // Hide before the callback runs: a callback that shows this popup again must win.
    if (hideOnAnyButton) Hide();
    if (callback) callback();
}

void UIPopup::OnEnabled() {
    transition_.Enabled(sceneObject(), container);
    // Ids are rebuilt on each enable, parallel to buttons; a null button stores 0 to keep the
    // positions aligned.
    listenerIds_.clear();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        int index = static_cast<int>(i);
        listenerIds_.push_back(
            buttons[i] ? buttons[i]->onClick().AddListener([this, index] { OnButton(index); }) : 0);
    }
}

void UIPopup::OnDisabled() {
    // The second bound covers buttons added to the list after OnEnabled, which have no id here.
    // Destroyed buttons are skipped, since they may go before the popup does.
    for (std::size_t i = 0; i < buttons.size() && i < listenerIds_.size(); ++i)
        if (buttons[i] && !buttons[i]->IsDestroyed()) buttons[i]->onClick().RemoveListener(listenerIds_[i]);
    listenerIds_.clear();
    transition_.Disabled();
}

void UIPopup::Update() {
    // An onHidden listener may have shown the popup again during Step; returning leaves that new
    // show alone for this frame.
    if (transition_.Step(Time::unscaledFrameTime()) == UIAnimator::Change::Hidden) return;
    // Time counts only in the Visible state, starting with the frame that completes the show. With
    // a delay of 3 and frames of 0.5 seconds, the sixth such frame hides the popup.
    if (transition_.state() == Visibility::Visible && autoHideAfterShow) {
        visibleFor_ += Time::unscaledFrameTime();
        if (visibleFor_ >= autoHideAfterShowDelay) {
            Hide();
            return;
        }
    }
    // IsVisible includes Showing, so the back key can also turn round a popup that is still coming
    // in.
    if (hideOnBackButton && IsVisible() && Input::backPressed()) Hide();
}

}  // namespace engine::ui

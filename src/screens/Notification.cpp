/*
 * Shows a message and closes it from either button or the back key, all through BackButton. A
 * caller's handler waits in NotificationClosedEvent until then. That event is static and so shared
 * by every Notification: the next one to close runs and drops whatever is waiting.
 */
#include "screens/Notification.h"

#include "engine/Archive.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Velloran {

void Notification::Serialize(engine::Archive& a) {
    a.Field("confirmButton", confirmButton);
    a.Field("quitButton", quitButton);
    a.Field("_message", _message);
}

void Notification::SetNotificationMessage(const std::string& message) {
    sceneObject().SetActive(true);
    if (_message) _message->SetText(message);
}

void Notification::SetNotificationMessage(const std::string& message, OnNotificationClosed closedEvent) {
    SetNotificationMessage(message);
    // No connection is kept here: the handler stays until BackButton clears the event.
    NotificationClosedEvent.SubscribeUntilCleared(std::move(closedEvent));
}

void Notification::BackButton() {
    // Hidden before the handlers run; hiding afterwards would shut a box that a handler has just
    // opened again.
    sceneObject().SetActive(false);
    if (!NotificationClosedEvent.HasSubscribers()) return;
    // The handlers of this close are dropped before they run, so one that opens the box again
    // with a new handler keeps it for the next close.
    engine::Event<> closing = NotificationClosedEvent;
    NotificationClosedEvent.Clear();
    closing.Raise();
}

void Notification::OnEnabled() {
    if (confirmButton) confirmButton->onClick().AddListener([this] { BackButton(); });
    if (quitButton) quitButton->onClick().AddListener([this] { BackButton(); });
}

void Notification::OnDisabled() {
    if (confirmButton && !confirmButton->IsDestroyed()) confirmButton->onClick().RemoveAllListeners();
    if (quitButton && !quitButton->IsDestroyed()) quitButton->onClick().RemoveAllListeners();
}

void Notification::Update() {
    if (engine::Input::backPressed()) BackButton();
}

}  // namespace Velloran

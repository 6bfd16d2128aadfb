#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace Velloran {

// A small modal message box: a text and two buttons that both close it, as does the back key.
// Whoever opens it may pass a handler that runs once, when the box next closes.
class Notification : public engine::Component {
public:
    using OnNotificationClosed = std::function<void()>;
    // Handlers run when the popup closes, in the order they were added, and are dropped then.
    static inline engine::Event<> NotificationClosedEvent;

    // Scene settings.
    engine::ui::Button* confirmButton = nullptr;
    engine::ui::Button* quitButton = nullptr;
    engine::ui::Text* _message = nullptr;

    void SetNotificationMessage(const std::string& message);
    void SetNotificationMessage(const std::string& message, OnNotificationClosed closedEvent);
    void BackButton();

    void Serialize(engine::Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Update() override;
};

}  // namespace Velloran

#pragma once
#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Velloran::Bastrow {

// The full-screen tap source; the element under it calls OnPointerClick on every click or tap.
class InputHandler : public engine::Component {
public:
    using FingerTapAction = std::function<void()>;
    static inline engine::Event<> OnTap;

    void OnPointerClick() { OnTap.Raise(); }
    void OnCreate() override;
    void OnDestroyed() override;

private:
    std::uint64_t listener_ = 0;
};

}  // namespace Velloran::Bastrow

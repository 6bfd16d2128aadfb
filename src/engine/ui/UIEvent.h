#pragma once
// A UI element's listener list (a button's onClick, an input field's onEndEdit). Listeners
// run in the order they were added, on a snapshot, so one may remove listeners while it runs.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener; an empty listener is ignored (id 0).
    std::uint64_t AddListener(Listener l) {
        if (!l) return 0;
        listeners_.emplace_back(++nextId_, std::move(l));
        return nextId_;
    }
    void RemoveListener(std::uint64_t id) {
        std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (const auto& e : snapshot) e.second(args...);
    }

private:
    std::vector<std::pair<std::uint64_t, Listener>> listeners_;
    std::uint64_t nextId_ = 0;
};

}  // namespace engine::ui

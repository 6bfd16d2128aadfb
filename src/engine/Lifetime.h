#pragma once
#include <memory>
#include <utility>

namespace engine {

// Callbacks handed elsewhere can outlive their owner (a service's call queue, a screen's button,
// a pending transfer). Guard wraps one so that it does nothing once the owner has ended its
// lifetime or has been destroyed.
class Lifetime {
public:
    template <class F>
    auto Guard(F f) const {
        return [life = std::weak_ptr<const char>(token_), f = std::move(f)](auto&&... args) {
            if (!life.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }
    // Guarded callbacks made so far stop running.
    void End() { token_.reset(); }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

}  // namespace engine

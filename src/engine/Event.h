#pragma once
// Class-wide multicast events. Raising walks a snapshot of the subscribers in
// subscription order, so handlers may unsubscribe themselves or raise again.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct Connection {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Connection Subscribe(Handler handler) {
        if (!handler) return {};
        auto next = std::make_shared<List>(handlers_ ? *handlers_ : List{});
        Connection c{++nextId_};
        next->emplace_back(c.id, std::move(handler));
        handlers_ = std::move(next);
        return c;
    }

    void Unsubscribe(Connection& c) {
        if (!c || !handlers_) return;
        auto next = std::make_shared<List>();
        next->reserve(handlers_->size());
        for (const auto& h : *handlers_)
            if (h.first != c.id) next->push_back(h);
        handlers_ = next->empty() ? nullptr : std::move(next);
        c.id = 0;
    }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = handlers_;
        if (!snapshot) return;
        for (const auto& h : *snapshot) h.second(args...);
    }

    bool HasSubscribers() const { return handlers_ && !handlers_->empty(); }
    std::size_t SubscriberCount() const { return handlers_ ? handlers_->size() : 0; }
    void Clear() { handlers_.reset(); }

private:
    using List = std::vector<std::pair<std::uint64_t, Handler>>;
    std::shared_ptr<const List> handlers_;
    std::uint64_t nextId_ = 0;
};

}  // namespace engine

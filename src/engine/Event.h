#pragma once
// Class-wide multicast events. Raising walks a snapshot of the subscribers in
// subscription order, so handlers may unsubscribe themselves or raise again.
//
// Subscribe hands back a Connection that takes the handler off when it goes, so a
// subscriber's lifetime is its connection's. A Connection may outlive its event.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// What a connection needs of its event, whatever the event's arguments.
class Subscribers {
public:
    virtual ~Subscribers() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

// One subscription. Move-only; disconnects when destroyed or assigned over.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::Subscribers> event, std::uint64_t id)
        : event_(std::move(event)), id_(id) {}
    Connection(Connection&& other) noexcept
        : event_(std::move(other.event_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            event_ = std::move(other.event_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    // Takes the handler off now; harmless when already off or when the event is gone.
    void Disconnect() {
        if (id_ == 0) return;
        if (auto event = event_.lock()) event->Remove(id_);
        event_.reset();
        id_ = 0;
    }
    explicit operator bool() const { return id_ != 0; }

private:
    template <class...>
    friend class Event;
    std::weak_ptr<detail::Subscribers> event_;
    std::uint64_t id_ = 0;
};

// Several subscriptions of one owner, taken off together.
class Connections {
public:
    Connections& operator+=(Connection c) {
        list_.push_back(std::move(c));
        return *this;
    }
    void Disconnect() { list_.clear(); }
    bool empty() const { return list_.empty(); }

private:
    std::vector<Connection> list_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy has the same handlers and connections of its own.
    Event(const Event& other) : state_(other.state_ ? std::make_shared<State>(*other.state_) : nullptr) {}
    Event& operator=(const Event& other) {
        if (this != &other) state_ = other.state_ ? std::make_shared<State>(*other.state_) : nullptr;
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // The handler runs until the returned connection goes or is disconnected.
    [[nodiscard]] Connection Subscribe(Handler handler) {
        const std::uint64_t id = Add(std::move(handler));
        if (id == 0) return {};
        return Connection(std::weak_ptr<detail::Subscribers>(state_), id);
    }

    // For a handler nobody owns: it stays until the event is emptied on purpose with Clear().
    void SubscribeUntilCleared(Handler handler) { Add(std::move(handler)); }

    // Disconnects c if it is a subscription to this event.
    void Unsubscribe(Connection& c) {
        if (!c || !state_) return;
        if (c.event_.lock().get() == state_.get()) c.Disconnect();
    }

    void Raise(Args... args) const {
        if (!state_) return;
        std::shared_ptr<const List> snapshot = state_->handlers;
        if (!snapshot) return;
        for (const auto& h : *snapshot) h.second(args...);
    }

    bool HasSubscribers() const { return state_ && state_->handlers && !state_->handlers->empty(); }
    std::size_t SubscriberCount() const { return HasSubscribers() ? state_->handlers->size() : 0; }
    // Drops every handler; connections made so far become harmless.
    void Clear() {
        if (state_) state_->handlers.reset();
    }

private:
    using List = std::vector<std::pair<std::uint64_t, Handler>>;

    struct State final : detail::Subscribers {
        std::shared_ptr<const List> handlers;
        std::uint64_t nextId = 0;

        void Remove(std::uint64_t id) override {
            if (!handlers) return;
            auto next = std::make_shared<List>();
            next->reserve(handlers->size());
            for (const auto& h : *handlers)
                if (h.first != id) next->push_back(h);
            handlers = next->empty() ? nullptr : std::move(next);
        }
    };

    std::uint64_t Add(Handler handler) {
        if (!handler) return 0;
        if (!state_) state_ = std::make_shared<State>();
        auto next = std::make_shared<List>(state_->handlers ? *state_->handlers : List{});
        const std::uint64_t id = ++state_->nextId;
        next->emplace_back(id, std::move(handler));
        state_->handlers = std::move(next);
        return id;
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine

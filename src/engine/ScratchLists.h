#pragma once
// Reusable lists for snapshots taken while walking objects (components to refresh, receivers
// of an event), so that steady frames allocate nothing. One list per nesting level: a handler
// called from a walk may start another walk.
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <class T>
class ScratchLists {
public:
    // The next level's list, empty; hand it back by letting the Lease go.
    class Lease {
    public:
        explicit Lease(ScratchLists& owner) : owner_(owner), list_(owner.Take()) {}
        ~Lease() { --owner_.depth_; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& list() { return list_; }

    private:
        ScratchLists& owner_;
        std::vector<T>& list_;
    };

private:
    std::vector<T>& Take() {
        // A deque keeps earlier levels in place. A new level starts with room for a typical walk,
        // so that the first larger object or event met in play does not grow it mid-frame.
        if (depth_ == lists_.size()) lists_.emplace_back().reserve(64);
        std::vector<T>& v = lists_[depth_++];
        v.clear();
        return v;
    }
    std::deque<std::vector<T>> lists_;
    std::size_t depth_ = 0;
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace devservices {

// Every request that reached the service on the wire, for tests that count what a client really sent.
// Keeps the newest kCapacity entries.
class RequestLog {
public:
    static constexpr std::size_t kCapacity = 10'000;

    struct Entry {
        std::int64_t seq = 0;
        std::string method;
        std::string path;  // without the query, which may carry codes and tokens
        int status = 0;    // what the reply said (or would have said, for a dropped one)
        std::int64_t connection = 0;
        std::string outcome;  // "answered", "dropped", "closed" (answered, then the connection closed) or
                              // "refused" (the head was not accepted)
    };

    void Add(Entry entry);
    // Entries oldest first, those whose method (when given) and path pattern (when given) match.
    std::vector<Entry> Entries(const std::string& method = "", const std::string& pattern = "") const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    std::int64_t nextSeq_ = 1;
};

}  // namespace devservices

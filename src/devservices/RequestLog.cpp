/*
 * Keeps a bounded, numbered history behind one mutex and hands out filtered copies, so a caller
 * walks its result without holding the lock.
 */
#include "devservices/RequestLog.h"

#include "devservices/FaultInjector.h"
#include "devservices/Text.h"

namespace devservices {

void RequestLog::Add(Entry entry) {
    std::lock_guard lock(mutex_);
    // Numbered under the lock, so seq order is also deque order.
    entry.seq = nextSeq_++;
    entries_.push_back(std::move(entry));
    if (entries_.size() > kCapacity) entries_.pop_front();
}

std::vector<RequestLog::Entry> RequestLog::Entries(const std::string& method,
                                                   const std::string& pattern) const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    for (const Entry& e : entries_) {
        if (!method.empty() && !Text::EqualsIgnoreCase(method, e.method)) continue;
        if (!pattern.empty() && !FaultInjector::Matches(pattern, e.path)) continue;
        out.push_back(e);
    }
    return out;
}

void RequestLog::Clear() {
    std::lock_guard lock(mutex_);
    // nextSeq_ runs on, so numbers are not reused after a clear.
    entries_.clear();
}

}  // namespace devservices

/*
 * Replaces the C allocation functions: those that hand out memory add one to a shared counter and
 * forward to glibc, so the figure is a number of calls, not of bytes or live blocks. A caller
 * reads Count() before the work and hands that value to Since() afterwards.
 */
#include "MallocCounter.h"

#include <atomic>
#include <cstddef>

#include "LibcAllocator.h"

#if defined(__SANITIZE_ADDRESS__)
#define BASTROW_COUNT_MALLOC 0
#else
#define BASTROW_COUNT_MALLOC 1
#endif

namespace {
// Constant-initialised, so it is ready for allocations made before static constructors run.
std::atomic<long> allocations{0};
}

namespace bench {

long MallocCounter::Count() {
    return allocations.load(std::memory_order_relaxed);
}

bool MallocCounter::Counting() {
    return BASTROW_COUNT_MALLOC != 0;
}

double MallocCounter::Since(long since) {
    return Counting() ? static_cast<double>(Count() - since) : -1.0;
}

}  // namespace bench

#if BASTROW_COUNT_MALLOC
extern "C" {
void* malloc(std::size_t n) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void free(void* p) noexcept {
    __libc_free(p);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    // Counts one call even when the block shrinks or stays in place.
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_memalign(alignment, n);
    // The error is the return value, and *out is left untouched.
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif

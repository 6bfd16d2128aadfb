// Preloaded into the game (LD_PRELOAD). A frame ends at each SDL_RenderPresent; its work is
// the time since the previous present less the time spent sleeping in between (the frame
// pacing); its CPU time is the main thread's CPU time over the same span, which a loaded
// machine does not inflate the way it does wall time. Allocations are counted at the malloc level on the main
// thread, so C libraries (SDL, its image and text libraries, libcurl) are counted as well as operator new. At
// exit it writes a summary to $BASTROW_FRAME_PROBE (stderr when unset) and, with $BASTROW_FRAME_PROBE_FRAMES,
// one line per frame: work in ms, allocations and CPU ms.
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/LibcAllocator.h"

namespace {

// Stands in front of the C allocator, SDL_RenderPresent and the two sleep calls, hands each call
// on to the real implementation and keeps figures on the side. The allocator wrappers add to
// frameAllocations and the sleep wrappers to sleptMs; each main-thread present turns those sums
// into a FrameRecord and zeroes them. Nothing is recorded before Start or after Finish begins. The
// records sit in static arrays, so storing a frame adds no allocation to its own count.
constexpr std::size_t kMaxFrames = 1 << 20;

struct FrameRecord {
    float workMs;
    unsigned allocations;
    float cpuMs;
};

FrameRecord frames[kMaxFrames];
std::size_t frameCount = 0;

pthread_t mainThread;
bool started = false;
double startMs = 0, firstPresentMs = -1, lastPresentMs = -1;
double sleptMs = 0, lastCpuMs = -1;
unsigned long frameAllocations = 0, totalAllocations = 0, otherThreadAllocations = 0;

double NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double ThreadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Runs inside the allocation calls, so it must not allocate. Until Start has run, mainThread is
// not set, hence the early return. The main thread's counters are plain because only that thread
// changes them; the other threads share one counter and need the atomic add.
inline void Count() {
    if (!started) return;
    if (pthread_equal(pthread_self(), mainThread)) {
        ++frameAllocations;
        ++totalAllocations;
    } else {
        __atomic_fetch_add(&otherThreadAllocations, 1, __ATOMIC_RELAXED);
    }
}

bool OnMain() {
    return started && pthread_equal(pthread_self(), mainThread);
}

// Expects ascending values and picks the nearest index, the 0.5 doing the rounding: n = 100 and p
// = 0.9 give 89.1 + 0.5, so index 89.
double Percentile(float* sorted, std::size_t n, double p) {
    if (n == 0) return 0;
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(n - 1) + 0.5);
    return sorted[std::min(i, n - 1)];
}

float scratch[kMaxFrames];

// With from = 60 and only 40 records, n is 0 instead of a wrapped unsigned difference, and the
// figures print as zero. scratch holds the work times first and is then refilled with CPU times,
// so the first line has to be printed before the refill.
void Summary(FILE* out, const char* label, std::size_t from) {
    std::size_t n = frameCount > from ? frameCount - from : 0;
    unsigned long allocs = 0, allocFrames = 0, maxAllocs = 0;
    for (std::size_t i = 0; i < n; ++i) {
        scratch[i] = frames[from + i].workMs;
        allocs += frames[from + i].allocations;
        if (frames[from + i].allocations) ++allocFrames;
        maxAllocs = std::max<unsigned long>(maxAllocs, frames[from + i].allocations);
    }
    std::sort(scratch, scratch + n);
    double mean = 0;
    for (std::size_t i = 0; i < n; ++i) mean += scratch[i];
    if (n) mean /= static_cast<double>(n);
    std::fprintf(out,
                 "%s: frames %zu  work ms p50 %.2f p90 %.2f p99 %.2f max %.2f mean %.2f  "
                 "allocations %lu (%.2f/frame, %lu frames with any, max %lu)",
                 label, n, Percentile(scratch, n, 0.5), Percentile(scratch, n, 0.9),
                 Percentile(scratch, n, 0.99), n ? scratch[n - 1] : 0.0, mean, allocs,
                 n ? static_cast<double>(allocs) / static_cast<double>(n) : 0.0, allocFrames, maxAllocs);
    for (std::size_t i = 0; i < n; ++i) scratch[i] = frames[from + i].cpuMs;
    std::sort(scratch, scratch + n);
    std::fprintf(out, "  cpu ms p50 %.2f p99 %.2f max %.2f\n", Percentile(scratch, n, 0.5),
                 Percentile(scratch, n, 0.99), n ? scratch[n - 1] : 0.0);
}

// In a preloaded library this runs before main, on the main thread. started is set last, once the
// thread id that Count and OnMain compare against is in place.
__attribute__((constructor)) void Start() {
    mainThread = pthread_self();
    startMs = NowMs();
    started = true;
}

// started goes false first, so that allocations made by fopen and fprintf do not change the totals
// being printed. If the file cannot be opened, no report is written.
__attribute__((destructor)) void Finish() {
    started = false;
    const char* path = std::getenv("BASTROW_FRAME_PROBE");
    FILE* out = path && *path ? std::fopen(path, "w") : stderr;
    if (!out) return;
    std::fprintf(out, "process ms %.1f  first present ms %.1f\n", NowMs() - startMs, firstPresentMs);
    Summary(out, "all frames", 0);
    Summary(out, "after 60 frames", 60);
    std::fprintf(out, "main-thread allocations %lu, other threads %lu\n", totalAllocations,
                 otherThreadAllocations);
    if (std::getenv("BASTROW_FRAME_PROBE_FRAMES"))
        for (std::size_t i = 0; i < frameCount; ++i)
            std::fprintf(out, "%zu %.3f %u %.3f\n", i, frames[i].workMs, frames[i].allocations,
                         frames[i].cpuMs);
    if (out != stderr) std::fclose(out);
}

using PresentFn = void (*)(void*);
using NanosleepFn = int (*)(const timespec*, timespec*);
using ClockNanosleepFn = int (*)(clockid_t, int, const timespec*, timespec*);

}  // namespace

extern "C" {

void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
// Reports failure through its return value and leaves *out untouched when memory runs out.
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    Count();
    void* p = __libc_memalign(alignment, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}

// RTLD_NEXT finds SDL's own function behind this one, looked up once. The clocks are read after
// the real call returns, so a present's cost belongs to the frame it ends.
void SDL_RenderPresent(void* renderer) {
    static PresentFn real = reinterpret_cast<PresentFn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    if (!OnMain()) return;
    double now = NowMs(), cpu = ThreadCpuMs();
    if (firstPresentMs < 0) firstPresentMs = now - startMs;
    // The first present has no predecessor and only sets the baseline, which keeps start-up out of
    // the records. Presents 16.7 ms apart with 10 ms slept give 6.7 ms of work. Once the array is
    // full, further frames are not stored.
    if (lastPresentMs >= 0 && frameCount < kMaxFrames)
        frames[frameCount++] = {static_cast<float>(now - lastPresentMs - sleptMs),
                                static_cast<unsigned>(frameAllocations), static_cast<float>(cpu - lastCpuMs)};
    lastPresentMs = now;
    lastCpuMs = cpu;
    sleptMs = 0;
    frameAllocations = 0;
}

// Adds the time that really passed, not the time asked for, since a signal can end a sleep early
// and the scheduler can end it late.
int nanosleep(const timespec* req, timespec* rem) {
    static NanosleepFn real = reinterpret_cast<NanosleepFn>(dlsym(RTLD_NEXT, "nanosleep"));
    double t = NowMs();
    int r = real(req, rem);
    if (OnMain()) sleptMs += NowMs() - t;
    return r;
}

// Measuring elapsed time also suits absolute deadlines, where req is a point in time and not a
// length.
int clock_nanosleep(clockid_t clock, int flags, const timespec* req, timespec* rem) {
    static ClockNanosleepFn real = reinterpret_cast<ClockNanosleepFn>(dlsym(RTLD_NEXT, "clock_nanosleep"));
    double t = NowMs();
    int r = real(clock, flags, req, rem);
    if (OnMain()) sleptMs += NowMs() - t;
    return r;
}

}  // extern "C"

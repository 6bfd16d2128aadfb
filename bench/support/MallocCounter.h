#pragma once
// Counts every heap allocation of the benchmark process at the malloc level: operator new
// and C libraries (SDL, libpng, FreeType, Box2D) alike. Linked into a benchmark, it replaces
// malloc and its relatives. Under AddressSanitizer, which owns the allocator, it counts
// nothing and Counting() is false.
namespace bench {

class MallocCounter {
public:
    static long Count();
    static bool Counting();
    // The allocations since `since` as a benchmark figure: -1 when nothing is counted.
    static double Since(long since);
};

}  // namespace bench

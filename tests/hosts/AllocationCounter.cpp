/*
 * Replaces glibc's malloc family for the whole process with wrappers that forward to the __libc_
 * entry points. While the calling thread's thread-local flag is set, each wrapper also bumps a
 * shared counter. startCountingThisThread and stopCountingThisThread set and clear that flag for
 * their own thread. allocations and frees read totals that are summed over all threads and never
 * reset, so a caller compares values read before and after.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's own entry points, which the replacements below forward to.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
// Initial-exec TLS in the executable: reading it never allocates.
thread_local bool counting = false;
// Process-wide totals. Relaxed increments keep each total exact but order nothing else around
// them.
std::atomic<long long> allocationCount { 0 };
std::atomic<long long> freeCount { 0 };

// A place for a debugger's breakpoint: every counted allocation passes here.
__attribute__ ((noinline)) void countedAllocation() noexcept
{
    allocationCount.fetch_add (1, std::memory_order_relaxed);
}

inline void countAllocation() noexcept
{
    if (counting)
        countedAllocation();
}
} // namespace

namespace allocationcounter
{
void startCountingThisThread() noexcept { counting = true; }
void stopCountingThisThread() noexcept { counting = false; }
long long allocations() noexcept { return allocationCount.load(); }
long long frees() noexcept { return freeCount.load(); }
} // namespace allocationcounter

extern "C"
{
    void* malloc (std::size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        // Each call counts as one allocation, including realloc (nullptr, n). No free is counted
        // for a block that realloc releases.
        countAllocation();
        return __libc_realloc (pointer, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        // Served by __libc_memalign, the same as memalign.
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        // Counted before the argument check, so a refused request still counts as an allocation.
        countAllocation();

        // The alignment must be a power of two and a multiple of sizeof (void*). On 64-bit, 16
        // passes. 24 fails: 24 % 8 is 0, but 24 & 23 is 16, so EINVAL.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        void* pointer = __libc_memalign (alignment, size);

        // On either error return, *result is left as it was.
        if (pointer == nullptr)
            return ENOMEM;

        *result = pointer;
        return 0;
    }

    void free (void* pointer)
    {
        // Null frees are not counted, since free (nullptr) releases nothing.
        if (counting && pointer != nullptr)
            freeCount.fetch_add (1, std::memory_order_relaxed);

        __libc_free (pointer);
    }
}

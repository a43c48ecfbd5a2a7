#pragma once

// Counts heap allocations and frees made by one thread while it is counting:
// the test hosts link AllocationCounter.cpp, which replaces malloc and its
// relatives in the whole process (the plug-in, loaded with dlopen, included),
// and switch counting on around the calls they make on their audio thread.

namespace allocationcounter
{
/** Counts this thread's allocations and frees from now on. */
void startCountingThisThread() noexcept;

/** Stops counting this thread's. */
void stopCountingThisThread() noexcept;

/** Allocations (malloc, calloc, realloc, the aligned ones, and so operator
    new) and frees counted so far, on all threads. */
long long allocations() noexcept;
long long frees() noexcept;
} // namespace allocationcounter

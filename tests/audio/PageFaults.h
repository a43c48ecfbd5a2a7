#pragma once

#if defined(__linux__)
    #include <sys/resource.h>

/** The page faults the calling thread has taken so far: each one is a wait
    for the kernel, which the audio thread must never take. */
inline long threadPageFaults()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}
#endif

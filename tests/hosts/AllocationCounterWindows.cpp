// The allocation counter of the hosts built for Windows, where malloc is the
// C run-time's and cannot be replaced as glibc's is: nothing is counted, and
// the counts read -1, so that no output passes for a count of none.

#include "AllocationCounter.h"

namespace allocationcounter
{
void startCountingThisThread() noexcept {}
void stopCountingThisThread() noexcept {}
long long allocations() noexcept { return -1; }
long long frees() noexcept { return -1; }
} // namespace allocationcounter

/*
 * Counts the CPUs in the affinity mask, falling back to those online, then to 1, when a call
 * fails.
 */
#include "platform/cpus.h"

#include <sched.h>
#include <unistd.h>

namespace kb::platform {

int usableCpuCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace kb::platform

// How many CPUs this process may run on.
#pragma once

namespace kb::platform {

// The CPUs of the process's affinity mask (sched_getaffinity); at least 1.
int usableCpuCount();

}  // namespace kb::platform

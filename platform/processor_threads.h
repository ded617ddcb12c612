// The processors this process may run on, and the idle-thread behaviour of the
// dense-kernel and OpenMP runtimes under the sparse solver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Processors in this process's affinity mask (taskset, a cgroup's cpuset); the
// machine's count when the mask cannot be read; at least 1.
int32_t usableProcessorCount();

// The settings the runtimes read once, when they load, that let their idle threads
// sleep instead of spinning between calls: the names of those not set yet, each with
// the value it gets. A value the user has set is kept.
struct ThreadRuntimeSetting {
    std::string name, value;
};
std::vector<ThreadRuntimeSetting> missingThreadRuntimeSettings();

// Sets the missing settings and starts this program again in the same process, so that
// the runtimes, loaded before main, read them. Returns when nothing was missing or the
// program cannot be started again (it then runs with spinning idle threads).
void settleThreadRuntimes(char** argv);

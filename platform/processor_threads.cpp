// Idle threads of OpenBLAS spin for 2^28 cycles (about a tenth of a second) after every
// call and a GNU OpenMP team spins too: on a busy machine they take a third to half of
// the processor time as system time and slow the solve they belong to. Both runtimes
// read their settings in their load-time constructors, which run before main, so a
// setting made later has no effect: the program starts itself again with them.
#include "platform/processor_threads.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace {

// 2^20 cycles: a third of a millisecond of spinning before an idle thread sleeps.
const ThreadRuntimeSetting sleepingIdleThreads[] = {
    {"OPENBLAS_THREAD_TIMEOUT", "20"},
    {"OMP_WAIT_POLICY", "passive"},
};
// Set on the second start, so that a failed setting never starts the program a third time.
const char* const settledMark = "QUADRIVEL_THREAD_RUNTIMES_SETTLED";

}  // namespace

int32_t usableProcessorCount() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
        int count = CPU_COUNT(&mask);
        if (count > 0) return count;
    }
    unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? (int32_t)machine : 1;
}

std::vector<ThreadRuntimeSetting> missingThreadRuntimeSettings() {
    std::vector<ThreadRuntimeSetting> missing;
    for (const ThreadRuntimeSetting& s : sleepingIdleThreads) {
        const char* value = getenv(s.name.c_str());
        if (!value || !*value) missing.push_back(s);
    }
    return missing;
}

void settleThreadRuntimes(char** argv) {
    if (getenv(settledMark)) return;
    std::vector<ThreadRuntimeSetting> missing = missingThreadRuntimeSettings();
    if (missing.empty() || !argv || !argv[0]) return;
    for (const ThreadRuntimeSetting& s : missing) setenv(s.name.c_str(), s.value.c_str(), 1);
    setenv(settledMark, "1", 1);
    execv("/proc/self/exe", argv);
    // Not started again: this run keeps the runtimes' defaults.
}

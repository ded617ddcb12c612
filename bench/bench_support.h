// Helpers of the benchmark programs: a wall clock, the peak memory of the process and
// runs in child processes, so that each run's peak memory is its own.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

inline double benchSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Processor seconds of this process, all its threads, user and system: on a loaded
// machine the wall clock alone says more about the load than about the code.
inline double benchCpuSeconds() {
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Peak resident memory of this process in megabytes.
inline double peakMegabytes() {
    FILE* status = fopen("/proc/self/status", "r");
    if (!status) return 0.0;
    char line[256];
    long kilobytes = 0;
    while (fgets(line, sizeof line, status))
        if (sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) break;
    fclose(status);
    return kilobytes / 1024.0;
}

// Runs run(n) in a child process; its exit status, 1 when it did not end normally.
inline int runInChild(int (*run)(int), int n) {
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        int result = run(n);
        fflush(stdout);
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

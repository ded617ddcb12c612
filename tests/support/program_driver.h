// The real program started as a process for the tests in tests/program: its own
// settings folder, environment, arguments and working folder, its exit, and the
// processor time it has used.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RunningProgram {
    long pid = -1;
    std::string home;
    std::string errorPath;   // what the program writes to its standard error

    // Starts the executable (the program unless another is named) with its own settings
    // folder, the environment additions and, when given, in the working folder.
    bool start(const std::vector<std::string>& arguments,
               const std::vector<std::pair<std::string, std::string>>& environment = {},
               const std::string& workingFolder = "", const std::string& executable = "");
    // The exit status; -1 when it is still running after the time given.
    int waitForExit(int milliseconds);
    bool isRunning();
    // Its standard error so far.
    std::string errors() const;
    ~RunningProgram();
};

// Processor time (user and system) the process has used so far, in seconds; -1 when unknown.
double processCpuSeconds(long pid);
// The process's name and state letter from /proc, for failure reports.
std::string processState(long pid);

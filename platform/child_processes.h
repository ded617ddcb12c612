// Starting outside programs: by path and an argument list, never through a shell, so
// blanks, quotes and semicolons in a path or an argument reach the program as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder of the running program's executable, without a trailing separator; empty
// when it cannot be read.
std::string programFolder();
// Starts the program detached from this one, in the working folder, and returns at once;
// false when it could not be started (not a whole path, missing, not executable).
bool startDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder);

// A started program that this one follows: asked whether it still runs, and ended on
// request. The process number is 0 while none was started.
struct ChildProcess {
    int processId = 0;
    bool ended = false;   // reaped: gone, with its exit status taken
    int exitStatus = 0;   // exit code, or 128 plus the signal that ended it
};
// Starts the program in the working folder, as startDetachedProgram refuses and passes
// arguments, but keeps it as this program's child so that its end can be seen.
bool startChildProcess(ChildProcess& child, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string& workingFolder);
// True while the child runs; takes its exit status once it is gone.
bool isChildProcessRunning(ChildProcess& child);
// Waits up to the given time for the child to end and returns as soon as it has; true
// when it is gone (its exit status taken).
bool waitForChildProcessEnd(ChildProcess& child, int32_t milliseconds);
// Ends the child at once and waits for it to be gone.
void stopChildProcess(ChildProcess& child);

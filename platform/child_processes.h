// Starting outside programs: by path and an argument list, never through a shell, so
// blanks, quotes and semicolons in a path or an argument reach the program as they are.
#pragma once

#include <string>
#include <vector>

// The folder of the running program's executable, without a trailing separator; empty
// when it cannot be read.
std::string programFolder();
// Starts the program detached from this one, in the working folder, and returns at once;
// false when it could not be started (not a whole path, missing, not executable).
bool startDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder);

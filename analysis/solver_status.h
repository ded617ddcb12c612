// The status code that solvers and drivers return; the solution state keeps it.
#pragma once

#include <cstdint>

enum SolverStatus : int16_t {
    statusSolved = 3,
    statusStopped = 4,             // also when the user declines the frontal solver
    statusIllConditioned = 5,
    statusRunRefused = 5,          // a run that ended before its first solve (its notice told why)
    statusDiskFull = 6,            // "Insufficient disk space!"
    statusMatrixFilesMissing = 7,  // "Matrix files not found or mismatching!"
    statusFrontalAccepted = 8,     // out of memory, the user accepted the frontal solver
    statusOutOfMemory = 9          // "Insufficient memory for system equations!"
};

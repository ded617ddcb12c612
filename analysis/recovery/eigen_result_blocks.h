// The eigen results of a modal run in the result area: the eigenvalues (item 14)
// and the mode shapes over every DOF position (item 15, zero at restrained DOFs).
#pragma once

#include <cstdint>
#include <cstdio>

extern int64_t eigenValueBlockOffset;
extern int64_t eigenVectorBlockOffset;
extern double modeShapeFrequency;   // sqrt of the eigenvalue read last by readModeShape

// Writes both blocks at the file's position for the first p modes; false on a failed write.
bool writeEigenResults(FILE* file, int32_t p);
// The eigenvalues (count out) of the stored run in the model file.
bool readEigenValues(const char* path, double* values, int32_t capacity, int32_t* count);
// Mode n over all DOF positions into out (systemVectorLength-long as stored); its
// frequency into modeShapeFrequency. False when it cannot be read.
bool readModeShape(const char* path, int32_t n, double* out, int32_t capacity, int32_t* count);

// Eigen result blocks. Both blocks are written in the precision of the results
// option; readers find them through the directory of the file's stored eigen step.
#include "analysis/recovery/eigen_result_blocks.h"

#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "platform/file_primitives.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"

#include <algorithm>
#include <cmath>

// Positions of the blocks last written by writeEigenResults. The readers do not use them but look
// the offsets up in the file.
int64_t eigenValueBlockOffset = 0;
int64_t eigenVectorBlockOffset = 0;
double modeShapeFrequency = 0.0;

// Writes the eigenvalues as one row of p values, then the mode shapes as p rows of d values. Both
// offsets go into the result directory in memory even when a write failed, so the return value
// decides whether they may be relied on.
bool writeEigenResults(FILE* file, int32_t p) {
    int32_t d = solveState.systemVectorLength;
    resultArea.resultValuesAsDoubles = resultPrecisionOption ? 1 : 0;
    eigenValueBlockOffset = fileStreamPosition(file);
    // One buffer serves both blocks, so it must hold the longer of a row of eigenvalues and a full
    // mode shape.
    reserveResultBuffer(std::max(d, p));
    ensureResultRangeCapacity(std::max(p, 1));
    // The range table is written before the values and again after them, because the ranges are
    // known only once all values have been through updateResultRange.
    bool sound = writeResultBlockHeader(file, 1, p, 1, 3) && writeResultRangeTable(file, 1, false);
    for (int32_t i = 0; i < p; ++i) {
        setResultValue(i, solveState.modeValues[i]);
        updateResultRange(0, solveState.modeValues[i]);
    }
    sound = sound && writeResultValues(file, p) && writeResultRangeTable(file, 1, true);
    resultArea.resultDirectory[resultEigenValues] = eigenValueBlockOffset;
    eigenVectorBlockOffset = fileStreamPosition(file);
    sound = sound && writeResultBlockHeader(file, p, d, 2000, 1) && writeResultRangeTable(file, p, false);
    for (int32_t i = 0; i < p && sound; ++i) {
        // The buffer still holds the previous mode, and the loop below sets only positions that
        // have an equation; clearing it gives all other DOFs zero.
        for (int32_t k = 0; k < d; ++k) setResultValue(k, 0.0);
        for (int32_t e = 0; e < solveState.equationCount; ++e) {
            setResultValue(solveState.equationToDofMap[e], solveState.modeVectors[i][e]);
            updateResultRange(i, solveState.modeVectors[i][e]);
        }
        sound = writeResultValues(file, d);
    }
    sound = sound && writeResultRangeTable(file, p, true);
    resultArea.resultDirectory[resultEigenVectors] = eigenVectorBlockOffset;
    return sound;
}

namespace {

// The offsets kept from the last run name that run's blocks only: in any other file
// (a model opened since, a copy kept aside) they would read something else.
bool locateEigenBlocks(FILE* file, int64_t* values, int64_t* vectors) {
    // The directory is taken from the first step in the dynamic step list; without a stored step
    // there is nothing to find.
    const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
    if (list.count < 1 || !list.offsets || list.offsets[0] <= 0) return false;
    int64_t kept[resultDirectoryCapacity];
    // readResultDirectory works on the shared directory, so its contents are set aside and put
    // back, whether or not the read succeeded.
    std::copy(resultArea.resultDirectory, resultArea.resultDirectory + resultDirectoryCapacity, kept);
    bool found = readResultDirectory(file, list.offsets[0]);
    *values = resultArea.resultDirectory[resultEigenValues];
    *vectors = resultArea.resultDirectory[resultEigenVectors];
    std::copy(kept, kept + resultDirectoryCapacity, resultArea.resultDirectory);
    return found && *values > 0 && *vectors > 0;
}

}  // namespace

bool readEigenValues(const char* path, double* values, int32_t capacity, int32_t* count) {
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    int32_t header[resultBlockHeaderWords];
    int64_t at = 0, vectors = 0;
    bool sound = locateEigenBlocks(file, &at, &vectors) && readResultBlockHeader(file, at, header) >= 0;
    int32_t p = header[1];
    sound = sound && p > 0 && readResultValues(file, p) == 0;
    if (sound) {
        *count = p;
        // count reports all stored eigenvalues, even when capacity lets fewer be copied; a caller
        // must not read past its own capacity.
        for (int32_t i = 0; i < p && i < capacity; ++i) values[i] = getResultValue(i);
    }
    fclose(file);
    return sound;
}

bool readModeShape(const char* path, int32_t n, double* out, int32_t capacity, int32_t* count) {
    double values[1000];
    int32_t p = 0;
    if (!readEigenValues(path, values, 1000, &p) || n < 0 || n >= p) return false;
    // A slightly negative eigenvalue, as rounding can give for a rigid-body mode, yields 0 instead
    // of NaN.
    modeShapeFrequency = std::sqrt(std::max(values[n], 0.0));
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    int32_t header[resultBlockHeaderWords];
    int64_t valuesAt = 0, vectorsAt = 0;
    int64_t at = locateEigenBlocks(file, &valuesAt, &vectorsAt) ? readResultBlockHeader(file, vectorsAt, header) : -1;
    int32_t d = header[1];
    int32_t size = resultArea.resultValuesAsDoubles ? 8 : 4;
    // Mode shapes lie one after another, d values each, so mode n starts n * d values into the
    // data: for n = 2, d = 300 and 4-byte values, 2400 bytes on.
    bool sound = at >= 0 && d > 0 && fseek(file, at + (long)n * d * size, SEEK_SET) == 0 && readResultValues(file, d) == 0;
    if (sound) {
        *count = d;
        for (int32_t k = 0; k < d && k < capacity; ++k) out[k] = getResultValue(k);
    }
    fclose(file);
    return sound;
}

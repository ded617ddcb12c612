// Eigen result blocks. Both blocks are written in the precision of the results
// option; readers find them by the offsets remembered while the program runs.
#include "analysis/eigen_result_blocks.h"

#include "analysis/post_solution.h"
#include "analysis/solution_storage.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"

#include <algorithm>
#include <cmath>

// Stores the eigenvalues and mode shapes of a run as two result blocks and reads them back. The
// writer notes the start of each block both in the result directory and in the two offsets here,
// and the readers prefer the directory. Reading a mode shape first reads the eigenvalues, which
// bound the mode number and set modeShapeFrequency, then seeks straight to the wanted vector.
int32_t eigenValueBlockOffset = 0;
int32_t eigenVectorBlockOffset = 0;
double modeShapeFrequency = 0.0;

bool writeEigenResults(FILE* file, int32_t p) {
    int32_t d = systemVectorLength;
    resultArea.resultValuesAsDoubles = resultPrecisionOption ? 1 : 0;
    eigenValueBlockOffset = (int32_t)ftell(file);
    // One buffer serves both blocks, so it must hold the longer of the p eigenvalues and a vector
    // of d values.
    reserveResultBuffer(std::max(d, p));
    ensureResultRangeCapacity(std::max(p, 1));
    // The ranges are complete only after the values have passed through updateResultRange, so the
    // table is written once ahead of the values and again after them.
    bool sound = writeResultBlockHeader(file, 1, p, 1, 3) && writeResultRangeTable(file, 1, false);
    for (int32_t i = 0; i < p; ++i) {
        setResultValue(i, modeValues[i]);
        updateResultRange(0, modeValues[i]);
    }
    sound = sound && writeResultValues(file, p) && writeResultRangeTable(file, 1, true);
    resultArea.resultDirectory[resultEigenValues] = eigenValueBlockOffset;
    eigenVectorBlockOffset = (int32_t)ftell(file);
    sound = sound && writeResultBlockHeader(file, p, d, 2000, 1) && writeResultRangeTable(file, p, false);
    for (int32_t i = 0; i < p && sound; ++i) {
        // Only degrees of freedom with an equation are filled below. Without the zeros the others
        // would show what the buffer held before, such as the previous mode.
        for (int32_t k = 0; k < d; ++k) setResultValue(k, 0.0);
        for (int32_t e = 0; e < equationCount; ++e) {
            setResultValue(equationToDofMap[e], modeVectors[i][e]);
            updateResultRange(i, modeVectors[i][e]);
        }
        sound = writeResultValues(file, d);
    }
    sound = sound && writeResultRangeTable(file, p, true);
    resultArea.resultDirectory[resultEigenVectors] = eigenVectorBlockOffset;
    return sound;
}

namespace {

// The blocks as the result directory of the model read names them, else as the run in
// this session wrote them: offsets kept from another model's run never reach this file.
int32_t valueBlockOffset() {
    int32_t stored = resultArea.resultDirectory[resultEigenValues];
    return stored > 0 ? stored : eigenValueBlockOffset;
}
int32_t vectorBlockOffset() {
    int32_t stored = resultArea.resultDirectory[resultEigenVectors];
    return stored > 0 ? stored : eigenVectorBlockOffset;
}

}  // namespace

bool readEigenValues(const char* path, double* values, int32_t capacity, int32_t* count) {
    int32_t offset = valueBlockOffset();
    if (offset <= 0) return false;
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    int32_t header[resultBlockHeaderWords];
    bool sound = readResultBlockHeader(file, offset, header) >= 0;
    // Word 1 of the header is the number of values in a record: p in this block, d in the vector
    // block.
    int32_t p = header[1];
    sound = sound && p > 0 && readResultValues(file, p) == 0;
    if (sound) {
        *count = p;
        // At most capacity values are copied, but count reports the full stored number, so callers
        // must compare the two.
        for (int32_t i = 0; i < p && i < capacity; ++i) values[i] = getResultValue(i);
    }
    fclose(file);
    return sound;
}

bool readModeShape(const char* path, int32_t n, double* out, int32_t capacity, int32_t* count) {
    double values[1000];
    int32_t p = 0;
    if (!readEigenValues(path, values, 1000, &p) || n < 0 || n >= p) return false;
    // The eigenvalue is the square of the circular frequency: 400 gives 20. Round-off can make the
    // value of a rigid-body mode slightly negative, hence the floor at zero.
    modeShapeFrequency = std::sqrt(std::max(values[n], 0.0));
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    int32_t header[resultBlockHeaderWords];
    int32_t at = vectorBlockOffset() > 0 ? readResultBlockHeader(file, vectorBlockOffset(), header) : -1;
    int32_t d = header[1];
    int32_t size = resultArea.resultValuesAsDoubles ? 8 : 4;
    // Vectors lie one after another without gaps, so mode n starts n * d * size bytes after the
    // first. Mode 2 with 300 values in single precision starts 2400 bytes in.
    bool sound = at >= 0 && d > 0 && fseek(file, at + (long)n * d * size, SEEK_SET) == 0 && readResultValues(file, d) == 0;
    if (sound) {
        *count = d;
        for (int32_t k = 0; k < d && k < capacity; ++k) out[k] = getResultValue(k);
    }
    fclose(file);
    return sound;
}

// The sparse direct solver kit over MUMPS (sequential, double precision). MUMPS takes
// coordinate entries, so the kit keeps the row index of every entry; the column indices
// and values are the caller's. Null pivots found by the factorization are reported as
// ill-conditioning rather than solved around. Dense kernels run on OpenBLAS threads.
#include "analysis/solvers/sparse_direct_kit.h"

#include "platform/memory_blocks.h"
#include "platform/processor_threads.h"

#include <dmumps_c.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
void openblas_set_num_threads(int threads);
int openblas_get_num_threads(void);
}

namespace {

// MUMPS: job codes, the communicator of its sequential library, matrix kinds.
constexpr MUMPS_INT jobInit = -1, jobEnd = -2, jobAnalyse = 1, jobFactorize = 2, jobSolve = 3;
constexpr MUMPS_INT useCommWorld = -987654;
constexpr MUMPS_INT unsymmetricMatrix = 0, generalSymmetricMatrix = 2;
// Orderings of ICNTL(7): given by the caller, approximate minimum degree, approximate
// minimum fill, SCOTCH nested dissection, PORD, quasi-dense minimum degree.
constexpr MUMPS_INT orderingGiven = 1, orderingAmd = 0, orderingAmf = 2, orderingScotch = 3, orderingPord = 4,
                    orderingQamd = 6, orderingAutomatic = 7;

MUMPS_INT orderingOf(int32_t choice) {
    switch (choice) {
    case kitOrderingMinimumDegree: return orderingAmd;
    case kitOrderingNestedDissection: return orderingScotch;
    case kitOrderingPord: return orderingPord;
    case kitOrderingMinimumFill: return orderingAmf;
    case kitOrderingQuasiDenseMinimumDegree: return orderingQamd;
    default: return orderingAutomatic;
    }
}
constexpr MUMPS_INT automaticScaling = 77;
// Extra workspace (percent) over the analysis estimate, doubled on each retry.
constexpr MUMPS_INT workspaceRelaxation = 30;
constexpr int workspaceRetries = 4;

struct KitState {
    DMUMPS_STRUC_C id;
    int32_t matrixType;
    int32_t equations;
    uint8_t initialised, analysed, factorized;
    MUMPS_INT* rowIndices;        // 1-based row of every entry
    MUMPS_INT* columnCopy;        // 1-based columns when the caller's are 0-based
    int64_t entryCount;
};

MUMPS_INT& icntl(KitState* s, int k) { return s->id.icntl[k - 1]; }
int infog(KitState* s, int k) { return s->id.infog[k - 1]; }

// INFOG values that count in millions when negative.
int64_t countOf(int value) { return value < 0 ? -(int64_t)value * 1000000 : value; }

int32_t kitErrorOf(int info) {
    switch (info) {
    case -5: case -7: case -8: case -9: case -11: case -12: case -13: case -14: case -15:
    case -17: case -19: case -20: case -78:
        return -2;
    case -6: case -10: case -40:
        return -4;
    case -2: case -3: case -4: case -16: case -22:
        return -1;
    case -50: case -51: case -52:
        return -3;
    default:
        return info < 0 ? -5 : 0;
    }
}

void defaultParameters(int32_t p[64]) {
    memset(p, 0, 64 * sizeof(int32_t));
    p[0] = 1;
    p[1] = 2;
    p[2] = getSparseKitMaxThreads();
    p[5] = 1;
    p[7] = 2;
    p[9] = 13;
    p[10] = 1;
    p[17] = -1;
    p[18] = -1;
}

void run(KitState* s, MUMPS_INT job) {
    s->id.job = job;
    dmumps_c(&s->id);
}

void endInstance(KitState* s) {
    if (s->initialised) run(s, jobEnd);
    s->initialised = s->analysed = s->factorized = 0;
    s->rowIndices = static_cast<MUMPS_INT*>(releaseBlock(s->rowIndices));
    s->columnCopy = static_cast<MUMPS_INT*>(releaseBlock(s->columnCopy));
}

void setMessages(KitState* s, int32_t level) {
    bool talk = level > 0;
    icntl(s, 1) = talk ? 6 : -1;
    icntl(s, 2) = talk ? 0 : -1;
    icntl(s, 3) = talk ? 6 : -1;
    icntl(s, 4) = talk ? 2 : 0;
}

void setControls(KitState* s, const int32_t p[64]) {
    icntl(s, 5) = 0;
    icntl(s, 6) = p[12] ? 7 : 0;
    icntl(s, 7) = orderingOf(p[1]);
    icntl(s, 8) = p[10] ? automaticScaling : 0;
    icntl(s, 9) = p[11] == 2 ? 2 : 1;
    icntl(s, 10) = p[7] > 0 ? p[7] : 0;
    icntl(s, 14) = workspaceRelaxation;
    icntl(s, 24) = 1;                       // null pivot rows are detected and counted
    icntl(s, 28) = 1;                       // sequential analysis
    s->id.cntl[2] = std::pow(10.0, -(double)(p[9] > 0 ? p[9] : 13));
}

// Points MUMPS at this call's arrays; false when a copy of the indices cannot be had.
bool bindMatrix(KitState* s, int32_t n, double* entries, const int32_t* rowPointers, const int32_t* columnIndices,
                bool zeroBased, bool buildRows) {
    int32_t base = zeroBased ? 0 : 1;
    int64_t count = (int64_t)rowPointers[n] - base;
    if (count < 0 || count > INT32_MAX) return false;
    if (buildRows || !s->rowIndices || count != s->entryCount) {
        s->rowIndices = static_cast<MUMPS_INT*>(releaseBlock(s->rowIndices));
        s->rowIndices = static_cast<MUMPS_INT*>(tryAllocateZeroedBlock((int32_t)count, sizeof(MUMPS_INT)));
        if (!s->rowIndices && count > 0) return false;
        for (int32_t r = 0; r < n; ++r)
            for (int64_t k = rowPointers[r] - base; k < rowPointers[r + 1] - base; ++k) s->rowIndices[k] = r + 1;
        s->entryCount = count;
    }
    if (zeroBased) {
        if (buildRows || !s->columnCopy) {
            s->columnCopy = static_cast<MUMPS_INT*>(releaseBlock(s->columnCopy));
            s->columnCopy = static_cast<MUMPS_INT*>(tryAllocateZeroedBlock((int32_t)count, sizeof(MUMPS_INT)));
            if (!s->columnCopy && count > 0) return false;
        }
        for (int64_t k = 0; k < count; ++k) s->columnCopy[k] = columnIndices[k] + 1;
        s->id.jcn = s->columnCopy;
    } else {
        // An analysis on 0-based indices left a copy that 1-based calls no longer need.
        s->columnCopy = static_cast<MUMPS_INT*>(releaseBlock(s->columnCopy));
        s->id.jcn = const_cast<MUMPS_INT*>(columnIndices);
    }
    s->id.n = n;
    s->id.nnz = count;
    s->id.irn = s->rowIndices;
    s->id.a = entries;
    return true;
}

void setThreads(const int32_t p[64]) {
    if (p[2] > 0) openblas_set_num_threads(p[2]);
}

}  // namespace

int32_t getSparseKitMaxThreads() {
    return sparseKitThreadsFor(openblas_get_num_threads(), usableProcessorCount(), isKitThreadCountSetByUser());
}

bool isKitThreadCountSetByUser() {
    for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"}) {
        const char* value = getenv(name);
        if (value && atoi(value) > 0) return true;
    }
    return false;
}

int32_t sparseKitThreadsFor(int32_t runtimeThreads, int32_t usableProcessors, bool setByUser) {
    int32_t threads = std::max(1, std::min(runtimeThreads, usableProcessors));
    return setByUser ? threads : std::min(threads, sparseKitBestThreads);
}

bool isSparseKitFactorized(void* handle[64]) {
    auto* s = static_cast<KitState*>(handle[0]);
    return s && s->factorized;
}

void callSparseDirectKit(void* handle[64], int32_t maxFactors, int32_t matrixNumber, int32_t matrixType,
                         int32_t phase, int32_t equations, double* entries, const int32_t* rowPointers,
                         const int32_t* columnIndices, int32_t* permutation, int32_t rightHandSides,
                         int32_t parameters[64], int32_t messageLevel, double* b, double* x, int32_t* error) {
    *error = 0;
    if (parameters[0] == 0) defaultParameters(parameters);
    auto* s = static_cast<KitState*>(handle[0]);
    if (phase == kitPhaseRelease) {
        if (s) {
            endInstance(s);
            freeBlock(s);
            handle[0] = nullptr;
        }
        return;
    }
    if (maxFactors != 1 || matrixNumber != 1 || equations < 1 ||
        (matrixType != kitRealUnsymmetric && matrixType != kitRealSymmetricIndefinite) ||
        (phase != kitPhaseAnalysis && phase != kitPhaseFactorization && phase != kitPhaseSolve)) {
        *error = -1;
        return;
    }
    bool zeroBased = parameters[34] != 0;
    if (phase == kitPhaseAnalysis) {
        if (s && (s->matrixType != matrixType || s->equations != equations)) endInstance(s);
        if (!s) {
            s = static_cast<KitState*>(tryAllocateZeroedBlock(1, sizeof(KitState)));
            if (!s) {
                *error = -2;
                return;
            }
            handle[0] = s;
        }
        if (!s->initialised) {
            s->id.par = 1;
            s->id.sym = matrixType == kitRealUnsymmetric ? unsymmetricMatrix : generalSymmetricMatrix;
            s->id.comm_fortran = useCommWorld;
            setMessages(s, 0);
            run(s, jobInit);
            if (s->id.infog[0] < 0) {
                *error = kitErrorOf(s->id.infog[0]);
                return;
            }
            s->initialised = 1;
            s->matrixType = matrixType;
            s->equations = equations;
        }
        s->analysed = s->factorized = 0;
        setMessages(s, messageLevel);
        setControls(s, parameters);
        if (!bindMatrix(s, equations, entries, rowPointers, columnIndices, zeroBased, true)) {
            *error = -2;
            return;
        }
        // A given ordering: the pivot position (1-based) of every equation.
        bool given = parameters[4] == 1 && permutation;
        if (given) {
            icntl(s, 7) = orderingGiven;
            s->id.perm_in = permutation;
        }
        run(s, jobAnalyse);
        s->id.perm_in = nullptr;
        *error = kitErrorOf(infog(s, 1));
        if (*error) return;
        s->analysed = 1;
        parameters[14] = (int32_t)(infog(s, 16) * 1000);
        parameters[17] = (int32_t)std::min<int64_t>(countOf(infog(s, 20)), INT32_MAX);
        return;
    }
    if (!s || !s->analysed) {
        *error = -1;
        return;
    }
    setMessages(s, messageLevel);
    setControls(s, parameters);
    setThreads(parameters);
    if (!bindMatrix(s, equations, entries, rowPointers, columnIndices, zeroBased, false)) {
        *error = -2;
        return;
    }
    if (phase == kitPhaseFactorization) {
        s->factorized = 0;
        run(s, jobFactorize);
        for (int retry = 0; retry < workspaceRetries && (infog(s, 1) == -8 || infog(s, 1) == -9); ++retry) {
            icntl(s, 14) *= 2;
            run(s, jobFactorize);
        }
        *error = kitErrorOf(infog(s, 1));
        if (!*error && infog(s, 28) > 0) *error = -4;
        if (*error) return;
        s->factorized = 1;
        parameters[13] = infog(s, 13);
        parameters[15] = (int32_t)(infog(s, 22) * 1000);
        parameters[17] = (int32_t)std::min<int64_t>(countOf(infog(s, 29)), INT32_MAX);
        parameters[18] = (int32_t)(s->id.rinfog[2] / 1.0e6);
        if (matrixType == kitRealSymmetricIndefinite) {
            parameters[22] = infog(s, 12);
            parameters[21] = equations - infog(s, 12);
        }
        return;
    }
    if (!s->factorized || rightHandSides < 1) {
        *error = -1;
        return;
    }
    double* solution = b;
    if (parameters[5] == 0) {
        memcpy(x, b, (size_t)equations * rightHandSides * sizeof(double));
        solution = x;
    }
    s->id.rhs = solution;
    s->id.nrhs = rightHandSides;
    s->id.lrhs = equations;
    run(s, jobSolve);
    *error = kitErrorOf(infog(s, 1));
    parameters[6] = infog(s, 15);
}

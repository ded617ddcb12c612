// The sparse direct solver kit over MUMPS (sequential, double precision) and, for positive
// definite matrices, CHOLMOD's supernodal Cholesky. MUMPS takes coordinate entries, so the
// kit keeps the row index of every entry; the column indices and values are the caller's.
// Null pivots found by the factorization are reported as ill-conditioning rather than
// solved around. Dense kernels run on OpenBLAS threads.
#include "analysis/solvers/sparse_direct_kit.h"

#include "platform/memory_blocks.h"
#include "platform/processor_threads.h"

#include <dmumps_c.h>
#include <omp.h>
#include <suitesparse/cholmod.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
void openblas_set_num_threads(int threads);
int openblas_get_num_threads(void);
}

namespace {

// MUMPS: job codes, the communicator of its sequential library, matrix kinds.
constexpr MUMPS_INT jobInit = -1, jobEnd = -2, jobAnalyse = 1, jobFactorize = 2, jobSolve = 3;
constexpr MUMPS_INT useCommWorld = -987654;
constexpr MUMPS_INT unsymmetricMatrix = 0, positiveDefiniteMatrix = 1, generalSymmetricMatrix = 2;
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
    // The Cholesky road of a positive definite matrix: the kit's upper triangle in rows is
    // CHOLMOD's lower triangle in columns. The pivot positions given at the analysis are
    // kept for the pivoting factorisation a failed Cholesky falls back to.
    uint8_t cholesky, commonStarted;
    cholmod_common common;
    cholmod_factor* factor;
    int32_t* zeroBasedPointers;   // copies when the caller's indices are 1-based
    int32_t* zeroBasedColumns;
    int32_t* givenPositions;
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

void endPivotingInstance(KitState* s) {
    if (s->initialised) run(s, jobEnd);
    s->initialised = 0;
    s->rowIndices = static_cast<MUMPS_INT*>(releaseBlock(s->rowIndices));
    s->columnCopy = static_cast<MUMPS_INT*>(releaseBlock(s->columnCopy));
}

void endCholesky(KitState* s) {
    if (s->factor) cholmod_free_factor(&s->factor, &s->common);
    if (s->commonStarted) cholmod_finish(&s->common);
    s->commonStarted = s->cholesky = 0;
    s->zeroBasedPointers = static_cast<int32_t*>(releaseBlock(s->zeroBasedPointers));
    s->zeroBasedColumns = static_cast<int32_t*>(releaseBlock(s->zeroBasedColumns));
}

void endInstance(KitState* s) {
    endPivotingInstance(s);
    endCholesky(s);
    s->givenPositions = static_cast<int32_t*>(releaseBlock(s->givenPositions));
    s->analysed = s->factorized = 0;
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

namespace {

// ---- the pivoting factorisation (MUMPS) ----

// Starts an instance of the given symmetry and analyses the bound matrix; the kit error.
int32_t analysePivoting(KitState* s, MUMPS_INT symmetry, int32_t equations, double* entries, const int32_t* rowPointers,
                        const int32_t* columnIndices, int32_t* permutation, int32_t* parameters, int32_t messageLevel) {
    if (s->initialised && s->id.sym != symmetry) endPivotingInstance(s);
    if (!s->initialised) {
        s->id.par = 1;
        s->id.sym = symmetry;
        s->id.comm_fortran = useCommWorld;
        setMessages(s, 0);
        run(s, jobInit);
        if (s->id.infog[0] < 0) return kitErrorOf(s->id.infog[0]);
        s->initialised = 1;
    }
    setMessages(s, messageLevel);
    setControls(s, parameters);
    if (!bindMatrix(s, equations, entries, rowPointers, columnIndices, parameters[34] != 0, true)) return -2;
    // A given ordering: the pivot position (1-based) of every equation.
    bool given = parameters[4] == 1 && permutation;
    if (given) {
        icntl(s, 7) = orderingGiven;
        s->id.perm_in = permutation;
    }
    run(s, jobAnalyse);
    s->id.perm_in = nullptr;
    int32_t error = kitErrorOf(infog(s, 1));
    if (error) return error;
    parameters[14] = (int32_t)(infog(s, 16) * 1000);
    parameters[17] = (int32_t)std::min<int64_t>(countOf(infog(s, 20)), INT32_MAX);
    return 0;
}

int32_t factorizePivoting(KitState* s, int32_t equations, int32_t* parameters) {
    run(s, jobFactorize);
    for (int retry = 0; retry < workspaceRetries && (infog(s, 1) == -8 || infog(s, 1) == -9); ++retry) {
        icntl(s, 14) *= 2;
        run(s, jobFactorize);
    }
    int32_t error = kitErrorOf(infog(s, 1));
    if (!error && infog(s, 28) > 0) error = -4;
    if (error) return error;
    parameters[13] = infog(s, 13);
    parameters[15] = (int32_t)(infog(s, 22) * 1000);
    parameters[17] = (int32_t)std::min<int64_t>(countOf(infog(s, 29)), INT32_MAX);
    parameters[18] = (int32_t)(s->id.rinfog[2] / 1.0e6);
    if (s->id.sym != unsymmetricMatrix) {
        parameters[22] = infog(s, 12);
        parameters[21] = equations - infog(s, 12);
    }
    return 0;
}

// ---- the Cholesky road (CHOLMOD) ----

void startCholesky(KitState* s, const int32_t* parameters) {
    if (!s->commonStarted) {
        cholmod_start(&s->common);
        s->commonStarted = 1;
    }
    cholmod_common* c = &s->common;
    c->print = 0;                       // failures reach the caller as kit errors
    c->error_handler = nullptr;
    c->supernodal = CHOLMOD_SUPERNODAL;
    c->quick_return_if_not_posdef = 1;  // an indefinite matrix goes to the pivoting road at once
    bool given = parameters[4] == 1 && s->givenPositions;
    c->nmethods = 1;
    c->method[0].ordering = given ? CHOLMOD_GIVEN : parameters[1] == kitOrderingMinimumDegree ? CHOLMOD_AMD : CHOLMOD_METIS;
    c->postorder = 1;
}

// CHOLMOD's supernodal factorisation and solve open OpenMP regions with a team of four
// compiled in, whatever the kit's thread count. A one-thread kit keeps them on the calling
// thread: with idle threads sleeping, every region would otherwise wake three of them once
// a supernode. A kit on more threads makes sure regions may open again.
class CholeskyTeam {
  public:
    explicit CholeskyTeam(const int32_t* parameters) : levels_(omp_get_max_active_levels()) {
        if (parameters[2] == 1)
            omp_set_max_active_levels(0);
        else if (levels_ == 0)
            omp_set_max_active_levels(1);
    }
    ~CholeskyTeam() { omp_set_max_active_levels(levels_); }
    CholeskyTeam(const CholeskyTeam&) = delete;
    CholeskyTeam& operator=(const CholeskyTeam&) = delete;

  private:
    int levels_;
};

// The kit's rows as CHOLMOD's columns, 0-based; false when a copy cannot be had.
bool bindCholeskyMatrix(KitState* s, cholmod_sparse* a, int32_t n, double* entries, const int32_t* rowPointers,
                        const int32_t* columnIndices, bool zeroBased) {
    int32_t base = zeroBased ? 0 : 1;
    int64_t count = (int64_t)rowPointers[n] - base;
    if (count < 0 || count > INT32_MAX) return false;
    *a = cholmod_sparse{};
    a->nrow = a->ncol = (size_t)n;
    a->nzmax = (size_t)count;
    a->stype = -1;
    a->itype = CHOLMOD_INT;
    a->xtype = entries ? CHOLMOD_REAL : CHOLMOD_PATTERN;
    a->dtype = CHOLMOD_DOUBLE;
    a->sorted = 1;
    a->packed = 1;
    a->x = entries;
    if (zeroBased) {
        a->p = const_cast<int32_t*>(rowPointers);
        a->i = const_cast<int32_t*>(columnIndices);
        return true;
    }
    if (!s->zeroBasedPointers) s->zeroBasedPointers = static_cast<int32_t*>(tryAllocateZeroedBlock(n + 1, sizeof(int32_t)));
    if (!s->zeroBasedColumns && count > 0)
        s->zeroBasedColumns = static_cast<int32_t*>(tryAllocateZeroedBlock((int32_t)count, sizeof(int32_t)));
    if (!s->zeroBasedPointers || (!s->zeroBasedColumns && count > 0)) return false;
    for (int32_t r = 0; r <= n; ++r) s->zeroBasedPointers[r] = rowPointers[r] - 1;
    for (int64_t k = 0; k < count; ++k) s->zeroBasedColumns[k] = columnIndices[k] - 1;
    a->p = s->zeroBasedPointers;
    a->i = s->zeroBasedColumns;
    return true;
}

// The symbolic factor; false sends the matrix to the pivoting road.
bool analyseCholesky(KitState* s, int32_t n, const int32_t* rowPointers, const int32_t* columnIndices,
                     int32_t* parameters) {
    startCholesky(s, parameters);
    cholmod_sparse a;
    if (!bindCholeskyMatrix(s, &a, n, nullptr, rowPointers, columnIndices, parameters[34] != 0)) return false;
    // CHOLMOD's permutation lists the equations in pivot order.
    std::vector<int32_t> order;
    if (s->common.method[0].ordering == CHOLMOD_GIVEN) {
        order.assign(n, -1);
        for (int32_t eq = 0; eq < n; ++eq) {
            int32_t position = s->givenPositions[eq] - 1;
            if (position < 0 || position >= n || order[position] >= 0) return false;
            order[position] = eq;
        }
    }
    s->factor = cholmod_analyze_p(&a, order.empty() ? nullptr : order.data(), nullptr, 0, &s->common);
    if (!s->factor || s->common.status < CHOLMOD_OK) return false;
    double entriesOfFactor = s->common.lnz;
    parameters[14] = (int32_t)std::min(entriesOfFactor * sizeof(double) / 1024.0, (double)INT32_MAX);
    parameters[17] = (int32_t)std::min(entriesOfFactor, (double)INT32_MAX);
    return true;
}

// The smallest pivot of the supernodal factor LL' (the square of L's diagonal).
double smallestCholeskyPivot(const cholmod_factor* f) {
    const auto* super = static_cast<const int32_t*>(f->super);
    const auto* pi = static_cast<const int32_t*>(f->pi);
    const auto* px = static_cast<const int32_t*>(f->px);
    const auto* x = static_cast<const double*>(f->x);
    double smallest = HUGE_VAL;
    for (size_t k = 0; k < f->nsuper; ++k) {
        int32_t columns = super[k + 1] - super[k], rows = pi[k + 1] - pi[k];
        for (int32_t j = 0; j < columns; ++j) {
            double diagonal = x[px[k] + j + (int64_t)j * rows];
            smallest = std::min(smallest, diagonal * diagonal);
        }
    }
    return smallest;
}

// A pivot the pivoting road would take as null (below 10^-p[9] of the largest entry)
// sends the matrix there too, so that a mechanism is still reported as ill-conditioned.
bool hasNullCholeskyPivot(const cholmod_factor* f, const double* entries, int64_t count, const int32_t* parameters) {
    double largest = 0.0;
    for (int64_t k = 0; k < count; ++k) largest = std::max(largest, std::fabs(entries[k]));
    return smallestCholeskyPivot(f) <= std::pow(10.0, -(double)(parameters[9] > 0 ? parameters[9] : 13)) * largest;
}

bool factorizeCholesky(KitState* s, int32_t n, double* entries, const int32_t* rowPointers,
                       const int32_t* columnIndices, int32_t* parameters) {
    cholmod_sparse a;
    if (!bindCholeskyMatrix(s, &a, n, entries, rowPointers, columnIndices, parameters[34] != 0)) return false;
    CholeskyTeam team(parameters);
    if (!cholmod_factorize(&a, s->factor, &s->common) || s->common.status != CHOLMOD_OK ||
        s->factor->minor < (size_t)n || !s->factor->is_super ||
        hasNullCholeskyPivot(s->factor, entries, (int64_t)a.nzmax, parameters))
        return false;
    parameters[13] = 0;
    parameters[15] = (int32_t)std::min(s->common.memory_usage / 1024.0, (double)INT32_MAX);
    parameters[17] = (int32_t)std::min(s->common.lnz, (double)INT32_MAX);
    parameters[18] = (int32_t)(s->common.fl / 1.0e6);
    parameters[21] = n;
    parameters[22] = 0;
    return true;
}

int32_t solveCholesky(KitState* s, int32_t n, int32_t rightHandSides, double* solution, const int32_t* parameters) {
    CholeskyTeam team(parameters);
    cholmod_dense b{};
    b.nrow = (size_t)n;
    b.ncol = (size_t)rightHandSides;
    b.nzmax = b.nrow * b.ncol;
    b.d = b.nrow;
    b.x = solution;
    b.xtype = CHOLMOD_REAL;
    b.dtype = CHOLMOD_DOUBLE;
    cholmod_dense* x = cholmod_solve(CHOLMOD_A, s->factor, &b, &s->common);
    if (!x) return s->common.status == CHOLMOD_OUT_OF_MEMORY ? -2 : -5;
    memcpy(solution, x->x, b.nzmax * sizeof(double));
    cholmod_free_dense(&x, &s->common);
    return 0;
}

// ---- phases ----

bool isPivotingPositiveDefinite(int32_t matrixType, const int32_t* parameters) {
    return matrixType == kitRealSymmetricPositiveDefinite && parameters[kitParameterPivotingPositiveDefinite] == 1;
}

// A positive definite matrix that stays with the pivoting factorisation (asked, or the
// Cholesky cannot hold it) is factorised in its positive definite mode.
MUMPS_INT symmetryOf(int32_t matrixType) {
    if (matrixType == kitRealUnsymmetric) return unsymmetricMatrix;
    return matrixType == kitRealSymmetricPositiveDefinite ? positiveDefiniteMatrix : generalSymmetricMatrix;
}

int32_t analyse(KitState* s, int32_t matrixType, int32_t equations, double* entries, const int32_t* rowPointers,
                const int32_t* columnIndices, int32_t* permutation, int32_t* parameters, int32_t messageLevel) {
    s->analysed = s->factorized = 0;
    s->givenPositions = static_cast<int32_t*>(releaseBlock(s->givenPositions));
    endCholesky(s);
    bool positiveDefinite = matrixType == kitRealSymmetricPositiveDefinite;
    if (positiveDefinite && parameters[4] == 1 && permutation) {
        s->givenPositions = static_cast<int32_t*>(tryAllocateZeroedBlock(equations, sizeof(int32_t)));
        if (!s->givenPositions) return -2;
        memcpy(s->givenPositions, permutation, (size_t)equations * sizeof(int32_t));
    }
    if (positiveDefinite && !isPivotingPositiveDefinite(matrixType, parameters)) {
        endPivotingInstance(s);
        s->cholesky = analyseCholesky(s, equations, rowPointers, columnIndices, parameters);
        if (s->cholesky) return 0;
        endCholesky(s);
    }
    return analysePivoting(s, symmetryOf(matrixType), equations, entries, rowPointers, columnIndices,
                           s->givenPositions ? s->givenPositions : permutation, parameters, messageLevel);
}

// A positive definite matrix that the Cholesky or the positive definite pivoting mode
// cannot factorise is analysed and factorised again as symmetric indefinite.
int32_t factorize(KitState* s, int32_t matrixType, int32_t equations, double* entries, const int32_t* rowPointers,
                  const int32_t* columnIndices, int32_t* parameters, int32_t messageLevel) {
    s->factorized = 0;
    bool positiveDefinite = matrixType == kitRealSymmetricPositiveDefinite;
    if (positiveDefinite) parameters[kitOutputCholeskyFactor] = 0;
    if (s->cholesky) {
        if (factorizeCholesky(s, equations, entries, rowPointers, columnIndices, parameters)) {
            parameters[kitOutputCholeskyFactor] = 1;
            return 0;
        }
        endCholesky(s);
    } else {
        if (!bindMatrix(s, equations, entries, rowPointers, columnIndices, parameters[34] != 0, false)) return -2;
        int32_t error = factorizePivoting(s, equations, parameters);
        bool pivotingWasPositiveDefinite = s->id.sym == positiveDefiniteMatrix;
        if (!pivotingWasPositiveDefinite) return error;
        if (!error && parameters[22] == 0) return 0;
    }
    int32_t error = analysePivoting(s, generalSymmetricMatrix, equations, entries, rowPointers, columnIndices,
                                    s->givenPositions, parameters, messageLevel);
    if (error) return error;
    setThreads(parameters);
    return factorizePivoting(s, equations, parameters);
}

}  // namespace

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
        (matrixType != kitRealUnsymmetric && matrixType != kitRealSymmetricIndefinite &&
         matrixType != kitRealSymmetricPositiveDefinite) ||
        (phase != kitPhaseAnalysis && phase != kitPhaseFactorization && phase != kitPhaseSolve)) {
        *error = -1;
        return;
    }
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
        s->matrixType = matrixType;
        s->equations = equations;
        *error = analyse(s, matrixType, equations, entries, rowPointers, columnIndices, permutation, parameters,
                         messageLevel);
        s->analysed = *error == 0;
        return;
    }
    if (!s || !s->analysed) {
        *error = -1;
        return;
    }
    setThreads(parameters);
    if (!s->cholesky) {
        setMessages(s, messageLevel);
        setControls(s, parameters);
    }
    if (phase == kitPhaseFactorization) {
        *error = factorize(s, matrixType, equations, entries, rowPointers, columnIndices, parameters, messageLevel);
        s->factorized = *error == 0;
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
    if (s->cholesky) {
        *error = solveCholesky(s, equations, rightHandSides, solution, parameters);
        parameters[6] = 0;
        return;
    }
    if (!bindMatrix(s, equations, entries, rowPointers, columnIndices, parameters[34] != 0, false)) {
        *error = -2;
        return;
    }
    s->id.rhs = solution;
    s->id.nrhs = rightHandSides;
    s->id.lrhs = equations;
    run(s, jobSolve);
    *error = kitErrorOf(infog(s, 1));
    parameters[6] = infog(s, 15);
}

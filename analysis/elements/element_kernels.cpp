// Congruence products, static condensation and the point-data protocol shared by
// the element routines beyond the continua.
#include "analysis/elements/element_kernels.h"

#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/library_element.h"
#include "geometry/dense_linear_algebra.h"

#include <cmath>
#include <cstring>
#include <vector>

// Adds B' D B products into the shared packed element matrix, condenses internal DOFs out of it,
// and decides whether point data are read from a record or computed afresh. A routine first
// obtains its point data, fills them if told to compute, accumulates its products, may condense,
// and then finishes the record. The packed matrix is shared state: products add to what it already
// holds, and condensation rewrites its leading part in place.
void addCongruenceProduct(const double* B, int16_t rows, int32_t columns, const double* D, double factor,
                          const int32_t* dof) {
    std::vector<double> DB((size_t)rows * columns);
    for (int16_t r = 0; r < rows; ++r)
        for (int32_t j = 0; j < columns; ++j) {
            double sum = 0.0;
            for (int16_t k = 0; k < rows; ++k) sum += D[r * 6 + k] * B[k * columns + j];
            DB[(size_t)r * columns + j] = sum;
        }
    for (int32_t i = 0; i < columns; ++i) {
        bool zero = true;
        for (int16_t r = 0; r < rows && zero; ++r) zero = B[r * columns + i] == 0.0;
        if (zero) continue;
        int32_t di = dof ? dof[i] : i;
        for (int32_t j = 0; j < columns; ++j) {
            int32_t dj = dof ? dof[j] : j;
            // Both loops run over all columns, so a pair is met in both orders and the one with
            // the larger row DOF is kept. With columns 0 and 1 at DOFs 5 and 2, entry (5, 2) is
            // added at i = 0, j = 1 and the mirrored visit is skipped.
            if (dj > di) continue;
            double sum = 0.0;
            for (int16_t r = 0; r < rows; ++r) sum += B[r * columns + i] * DB[(size_t)r * columns + j];
            packedElementMatrix[packedSymmetricIndex(di, dj)] += factor * sum;
        }
    }
}

namespace {
// Kept per thread; the pointer handed out below holds until the same thread condenses again.
thread_local std::vector<double> lastCondensation;
thread_local int32_t lastRetained = 0, lastInternal = 0;
}  // namespace

const double* getLastCondensation(int32_t* b, int32_t* c) {
    *b = lastRetained, *c = lastInternal;
    return lastCondensation.data();
}

bool condenseInternalDofs(int32_t b, int32_t c, double* a) {
    if (c <= 0) return true;
    // The work arrays on the stack have room for matrixStride15 internal DOFs and no more.
    if (c > matrixStride15) return false;
    double Kcc[matrixStride15 * matrixStride15] = {}, inverse[matrixStride15 * matrixStride15] = {};
    for (int32_t i = 0; i < c; ++i)
        for (int32_t j = 0; j < c; ++j) Kcc[i * matrixStride15 + j] = packedElementMatrix[packedSymmetricIndex(b + i, b + j)];
    if (!invertMatrix15(Kcc, inverse, c)) return false;
    // A = Krc Kcc^-1 is completed before the matrix is altered, so a failed inversion leaves it
    // untouched.
    std::vector<double> A((size_t)b * c, 0.0);
    for (int32_t i = 0; i < b; ++i)
        for (int32_t k = 0; k < c; ++k) {
            double sum = 0.0;
            for (int32_t m = 0; m < c; ++m)
                sum += packedElementMatrix[packedSymmetricIndex(i, b + m)] * inverse[m * matrixStride15 + k];
            A[(size_t)i * c + k] = sum;
        }
    for (int32_t i = 0; i < b; ++i)
        for (int32_t j = 0; j <= i; ++j) {
            double sum = 0.0;
            for (int32_t k = 0; k < c; ++k) sum += A[(size_t)i * c + k] * packedElementMatrix[packedSymmetricIndex(j, b + k)];
            // Krr - A Kcr, written in place: this touches rows below b, while the sums read rows
            // from b on. With Krr = 4, Krc = 2 and Kcc = 2, A is 1 and the result 2.
            packedElementMatrix[packedSymmetricIndex(i, j)] -= sum;
        }
    if (a) std::memcpy(a, A.data(), A.size() * sizeof(double));
    lastCondensation = A;
    lastRetained = b, lastInternal = c;
    return true;
}

bool obtainElementPointData(const LibraryElement* element, int32_t count, bool* compute) {
    *compute = true;
    if (count <= 0) return false;
    if (!recomputeElementData) {
        int32_t stored = 0;
        // A record that cannot be read, or that does not fit the element, is recomputed.
        if (readElementMatrixRecord(element, &stored) && stored == count) {
            *compute = false;
            return true;
        }
    }
    reserveElementRecordBuffer(count);
    return true;
}

void finishElementRecord(LibraryElement* element, int32_t pointValueCount, int32_t dofCount) {
    // The matrix part is a packed triangle: 24 DOFs give 300 values.
    if (recomputeElementData && storeElementRecords)
        writeElementMatrixRecord(element, pointValueCount, dofCount * (dofCount + 1) / 2);
}

double largestPackedEntry(int32_t n) {
    // fmax passes over NaN, so a NaN entry does not show in the result.
    double largest = 0.0;
    int32_t count = n * (n + 1) / 2;
    for (int32_t k = 0; k < count; ++k) largest = std::fmax(largest, std::fabs(packedElementMatrix[k]));
    return largest;
}

void buildWorkElement(const LibraryElement* parent, const int16_t* positions, int16_t count, const double centre[3],
                      WorkElement* work) {
    work->element = *parent;
    for (int16_t k = 0; k < count; ++k) {
        // Any position past the parent's nodes means the centre; that node gets no DOFs of the
        // parent, marked by firstDof = -1.
        if (positions[k] >= parent->nodeCount) {
            work->nodes[k] = LibraryNode{};
            for (int i = 0; i < 3; ++i) work->nodes[k].coordinates[i] = centre[i];
            work->nodes[k].firstDof = -1;
        } else {
            work->nodes[k] = parent->nodes[positions[k]];
        }
    }
    work->element.nodeCount = count;
    // The element points into its own WorkElement, so a plain copy of the struct would still refer
    // to the nodes of the source.
    work->element.nodes = work->nodes;
}

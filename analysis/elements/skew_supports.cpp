// Skew axes of supported nodes and the turning of element matrices into them.
#include "analysis/elements/skew_supports.h"

#include "analysis/elements/element_matrices.h"
#include "analysis/elements/library_element.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_set_records.h"
#include "geometry/element_normals.h"
#include "geometry/geometry_kinds.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/analysis_kind.h"
#include "model/project_queries.h"
#include "platform/memory_blocks.h"

#include <cmath>

// Builds a right-handed set of axes for a node from a curve tangent or a surface normal, and
// rotates packed element matrices into such axes. computeNodeSkewTriad gathers the geometry into a
// NodeSkewSource and hands it to computeNodeSkewAxes, which writes the axes as rows of the triad.
// applyNodeSkewAxesToElement works from triads already attached to the element's nodes, so those
// must be in place before it runs. It overwrites packedElementMatrix, so a second call on the same
// matrix would rotate it twice.
int16_t nodalConstraintMethod = constraintStaticCondensation;

namespace {

// The work matrices K, K T' and T of the largest element seen; they only grow.
thread_local double* skewWorkMatrices = nullptr;
thread_local int32_t skewWorkSize = 0;

// Growing discards the old contents, so pointers into the block must be taken after this call.
void ensureSkewWorkMatrices(int32_t size) {
    if (size <= skewWorkSize) return;
    freeBlock(skewWorkMatrices);
    skewWorkMatrices = allocateArray<double>(3 * size * size);
    skewWorkSize = size;
}

// Triad of a direction along a curve.
void triadAlongDirection(const double t[3], double triad[3][3]) {
    int16_t dim = getModelDimension();
    double length = 0.0;
    for (int i = 0; i < dim; ++i) length += t[i] * t[i];
    length = std::sqrt(length);
    double a[3] = {0.0, 0.0, 0.0};
    if (length > 0.0)
        for (int i = 0; i < dim; ++i) a[i] = t[i] / length;
    // In 2-D only x and y enter the length, and the second axis is the tangent turned 90 degrees
    // counter-clockwise: (3, 4) gives (0.6, 0.8) and (-0.8, 0.6).
    if (dim == 2) {
        const double rows[3][3] = {{a[0], a[1], 0.0}, {-a[1], a[0], 0.0}, {0.0, 0.0, 1.0}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) triad[i][j] = rows[i][j];
        return;
    }
    // h is the horizontal part of the unit tangent. The second axis stays horizontal and the third
    // completes the right-handed set: t = (3, 0, 4) gives h = 0.6 and rows (0.6, 0, 0.8), (0, 1,
    // 0), (-0.8, 0, 0.6).
    double h = std::sqrt(a[0] * a[0] + a[1] * a[1]);
    if (h > 1e-6) {
        const double rows[3][3] = {
            {a[0], a[1], a[2]}, {-a[1] / h, a[0] / h, 0.0}, {-a[0] * a[2] / h, -a[1] * a[2] / h, h}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) triad[i][j] = rows[i][j];
        return;
    }
    // A vertical tangent has no horizontal direction to divide by, so fixed axes are used; the
    // sign s in both of the first two rows keeps the set right-handed either way up.
    double s = a[2] > 0.0 ? 1.0 : -1.0;
    const double rows[3][3] = {{0.0, 0.0, s}, {0.0, s, 0.0}, {-1.0, 0.0, 0.0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) triad[i][j] = rows[i][j];
}

// Along a chain the tangent points backwards, from the following node to the preceding one.
void chainTangent(const NodeSkewSource* source, double t[3]) {
    // At a chain end the node stands in for the missing neighbour, which leaves a one-sided
    // difference.
    const double* previous = source->hasPrevious ? source->previous : source->node;
    const double* next = source->hasNext ? source->next : source->node;
    for (int i = 0; i < 3; ++i) t[i] = previous[i] - next[i];
}

}  // namespace

void placeNodeTriadInTransform(double* T, int32_t stride, const double triad[3][3], int32_t r, int16_t type,
                               int16_t n) {
    int16_t dim = getModelDimension();
    // Only the triad's entries are written, so T must already be an identity matrix; further DOFs,
    // such as a pore pressure, then pass through unchanged.
    for (int16_t i = 0; i < dim && i < n; ++i)
        for (int16_t j = 0; j < dim && j < n; ++j) T[(r + i) * stride + r + j] = triad[i][j];
    if (type != elementShell && type != elementFrame3d && type != elementAxisymmetricShell) return;
    // Rotations start at the node's fourth DOF. With n = 5 only the upper 2 x 2 part of the triad
    // is copied, and with n = 3 nothing is.
    for (int16_t i = 0; i < n - 3 && i < 3; ++i)
        for (int16_t j = 0; j < n - 3 && j < 3; ++j) T[(r + 3 + i) * stride + r + 3 + j] = triad[i][j];
}

void applyNodeSkewAxesToElement(const LibraryElement* element) {
    if (nodalConstraintMethod == constraintPenalty) return;
    bool skewed = false;
    for (int16_t k = 0; k < element->nodeCount && !skewed; ++k) skewed = element->nodes[k].skewTriad != nullptr;
    if (!skewed) return;
    const PropertySet* set = element->propertySet;
    // The blocks follow the element's DOFs per node, the pore pressure of a
    // consolidation run included, so that they match the packed matrix.
    int16_t n = element->dofPerNodeExtra;
    if (!set || element->dofPerNode == 0 || n == 0) return;
    int32_t N = (int32_t)element->nodeCount * n;
    ensureSkewWorkMatrices(N);
    double* K = skewWorkMatrices;
    // The matrices start skewWorkSize squared apart, while rows inside them are N apart. After a
    // 60-DOF element, one of 24 still finds M at offset 3600.
    double* M = K + skewWorkSize * skewWorkSize;
    double* T = M + skewWorkSize * skewWorkSize;
    int32_t entry = 0;
    // The packed matrix holds the lower triangle by rows, entry (p, q) at p(p + 1)/2 + q, so (2,
    // 1) is entry 4. Both halves are filled because the products below read full rows.
    for (int32_t p = 0; p < N; ++p)
        for (int32_t q = 0; q <= p; ++q) K[p * N + q] = K[q * N + p] = packedElementMatrix[entry++];
    // The block still holds the previous element's T, so the identity has to be written again for
    // every element.
    for (int32_t p = 0; p < N; ++p)
        for (int32_t q = 0; q < N; ++q) T[p * N + q] = p == q ? 1.0 : 0.0;
    for (int16_t k = 0; k < element->nodeCount; ++k)
        if (element->nodes[k].skewTriad) placeNodeTriadInTransform(T, N, element->nodes[k].skewTriad, k * n, set->elementType, n);
    for (int32_t p = 0; p < N; ++p)
        for (int32_t q = 0; q < N; ++q) {
            double sum = 0.0;
            // Row q of T serves as column q of T', so no transposed copy is needed.
            for (int32_t m = 0; m < N; ++m) sum += K[p * N + m] * T[q * N + m];
            M[p * N + q] = sum;
        }
    entry = 0;
    // T K T' stays symmetric, so the lower triangle is enough, written in the order it was read.
    for (int32_t p = 0; p < N; ++p)
        for (int32_t q = 0; q <= p; ++q) {
            double sum = 0.0;
            for (int32_t m = 0; m < N; ++m) sum += T[p * N + m] * M[m * N + q];
            packedElementMatrix[entry++] = sum;
        }
}

void computeNodeSkewAxes(const NodeSkewSource* source, double triad[3][3]) {
    if (source->link == 1) {
        double t[3];
        // A straight line runs from start to end, whereas chainTangent points against the chain
        // order.
        if (source->straightLine)
            for (int i = 0; i < 3; ++i) t[i] = source->lineEnd[i] - source->lineStart[i];
        else chainTangent(source, t);
        triadAlongDirection(t, triad);
        return;
    }
    if (source->link != 2) return;
    // The normal is used without scaling, so it must have unit length for the rows to be
    // orthonormal. For (0.6, 0, 0.8), h = 0.8 and X = (0.8, 0, -0.6), Y = (0, 1, 0).
    const double* m = source->surfaceNormal;
    double h = std::sqrt(m[1] * m[1] + m[2] * m[2]);
    if (h > 1e-6) {
        // Z is the normal, X the model X axis projected on the tangent plane.
        const double rows[3][3] = {
            {h, -m[0] * m[1] / h, -m[0] * m[2] / h}, {0.0, m[2] / h, -m[1] / h}, {m[0], m[1], m[2]}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) triad[i][j] = rows[i][j];
        return;
    }
    // With the normal along model X, that axis has no projection on the tangent plane, so X is
    // taken along model Z instead.
    double s = m[0] > 0.0 ? 1.0 : -1.0;
    const double rows[3][3] = {{0.0, 0.0, -s}, {0.0, 1.0, 0.0}, {s, 0.0, 0.0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) triad[i][j] = rows[i][j];
}

// For a curve the neighbours are used even when straightLine is set, so the caller must fill them
// in. Only a negative edgeOrientation reverses the tangent; 0 acts like +1.
void computeFluidNodeSkewAxes(const NodeSkewSource* source, double triad[3][3]) {
    if (source->link != 1) {
        computeNodeSkewAxes(source, triad);
        return;
    }
    double t[3];
    chainTangent(source, t);
    if (source->edgeOrientation < 0)
        for (double& c : t) c = -c;
    triadAlongDirection(t, triad);
}

namespace {

// The node's neighbours along the chain that starts at the segment.
void findChainNeighbours(const Curve* chain, const Node* node, NodeSkewSource* source) {
    const Node* previous = nullptr;
    for (const Curve* segment = chain; segment; segment = segment->next)
        for (int32_t i = 0; i < segment->nodeCount; ++i) {
            const Node* here = segment->nodes[i];
            if (here == previous) continue;
            // The first occurrence decides. On a closed chain that repeats its start node at the
            // end, that node gets a next neighbour but no previous one.
            if (here == node) {
                if (previous) {
                    source->hasPrevious = 1;
                    for (int k = 0; k < 3; ++k) source->previous[k] = previous->coordinates[k];
                }
                const Node* next = nullptr;
                // The search skips repeats of the node, then moves on to later segments: for A-B
                // followed by B-C, node B gets A and C.
                for (int32_t j = i + 1; j < segment->nodeCount && !next; ++j)
                    if (segment->nodes[j] != node) next = segment->nodes[j];
                for (const Curve* s = segment->next; s && !next; s = s->next)
                    for (int32_t j = 0; j < s->nodeCount && !next; ++j)
                        if (s->nodes[j] != node) next = s->nodes[j];
                if (next) {
                    source->hasNext = 1;
                    for (int k = 0; k < 3; ++k) source->next[k] = next->coordinates[k];
                }
                return;
            }
            previous = here;
        }
}

}  // namespace

bool computeNodeSkewTriad(const Node* node, int16_t mode, double triad[3][3]) {
    const BoundarySet* set = getNodeBoundarySet(node);
    if (!set || !set->localDirections || (mode != 0 && mode != nodalConstraintMethod)) return false;
    // Zeroing clears the neighbour flags, which findChainNeighbours only ever sets; a node not
    // found on the chain keeps both at 0.
    NodeSkewSource source = {};
    for (int k = 0; k < 3; ++k) source.node[k] = node->coordinates[k];
    // A curve takes precedence when the set also names a surface.
    if (set->tangentCurve) {
        const Curve* curve = set->tangentCurve;
        source.link = 1;
        source.straightLine =
            !curve->next && curve->kind == curveStraightLine && curve->endPoints[0] && curve->endPoints[1];
        if (source.straightLine)
            for (int k = 0; k < 3; ++k) {
                source.lineStart[k] = curve->endPoints[0]->coordinates[k];
                source.lineEnd[k] = curve->endPoints[1]->coordinates[k];
            }
        else findChainNeighbours(curve, node, &source);
    } else if (set->tangentSurface) {
        source.link = 2;
        computeNodeNormal(set->tangentSurface, nullptr, node, source.surfaceNormal);
    } else {
        return false;
    }
    computeNodeSkewAxes(&source, triad);
    return true;
}

void releaseSkewWorkMatrices() {
    skewWorkMatrices = static_cast<double*>(releaseBlock(skewWorkMatrices));
    // Without this reset the next ensureSkewWorkMatrices could return early and leave no usable
    // block. Both variables are thread-local, so the call affects only the calling thread.
    skewWorkSize = 0;
}

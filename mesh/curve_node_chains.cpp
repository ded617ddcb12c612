// Node chains along curves, their reversal, and the facet-triangle tables of the
// structured meshers.
#include "mesh/curve_node_chains.h"

#include "geometry/curve_tangents.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "geometry/division_settings.h"
#include "mesh/curve_division.h"
#include "mesh/mapped_grid_nodes.h"
#include "mesh/sweep_generators.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

// Points along an edge of n nodes, with ElementOrder intervals between neighbouring nodes: 5 nodes
// at order 3 give 4 x 3 + 1 = 13. At order 0 or below an edge has no chain points.
int32_t countEdgeNodes(int32_t n) { return ElementOrder <= 0 || n <= 0 ? 0 : (n - 1) * ElementOrder + 1; }
// The inverse of countEdgeNodes: 13 points at order 3 give 5 nodes. At order 0 or below the
// argument comes back unchanged.
int32_t countNodesFromChainPoints(int32_t p) { return ElementOrder <= 0 ? p : (p - 1) / ElementOrder + 1; }
// At order 3 the nodes sit on points 0, 3, 6 and so on. The test for 0 comes first because a
// remainder by zero is undefined.
bool isNodePosition(int32_t j) { return ElementOrder == 0 || j % ElementOrder == 0; }

int32_t countCurveChainLineElements(const Curve* curve) {
    int32_t n = 0;
    for (const Curve* s = curve; s; s = s->next) n += s->lineElementCount;
    return n;
}

CurveNodeChain* allocateCurveNodeChain(int32_t nodeCount) {
    CurveNodeChain* chain = allocateArray<CurveNodeChain>(1);
    chain->nodeCount = nodeCount;
    chain->pointCount = countEdgeNodes(nodeCount);
    chain->nodes = allocateArray<Node*>(nodeCount);
    chain->points = allocateArray<SeedPoint*>(chain->pointCount);
    return chain;
}

CurveNodeChain* createCurveNodeChainWithPoints(int32_t nodeCount) {
    CurveNodeChain* chain = allocateCurveNodeChain(nodeCount);
    for (int32_t i = 0; i < chain->pointCount; i++) chain->points[i] = createPointRecord();
    return chain;
}

// Appends without a bounds check, so both arrays must already have room. Where a segment starts at
// the node the chain ended on, that node is taken once: segments 1-2-3 and 3-4-5 give 1-2-3-4-5. A
// closed curve that begins the chain keeps its first node again at the end, since the comparison
// is with the end reached so far.
void appendCurveToChain(CurveNodeChain* chain, const Curve* curve) {
    if (ElementOrder > 0) {
        Node* reference = chain->pointCount > 0 ? chain->points[chain->pointCount - 1]->node : nullptr;
        for (const Curve* s = curve; s; s = s->next) {
            for (int32_t i = 0; i < s->seedPointCount; i++) {
                SeedPoint* p = s->seedPoints[i];
                if (p->node && p->node == reference) continue;
                chain->points[chain->pointCount++] = p;
            }
            if (s->seedPointCount > 0) reference = s->seedPoints[s->seedPointCount - 1]->node;
        }
    }
    Node* reference = chain->nodeCount > 0 ? chain->nodes[chain->nodeCount - 1] : nullptr;
    for (const Curve* s = curve; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; i++) {
            if (s->nodes[i] == reference) continue;
            chain->nodes[chain->nodeCount++] = s->nodes[i];
            reference = s->nodes[i];
        }
}

namespace {

double alongSum(const double* from, const double* to, const double* tangent) {
    double sum = 0;
    for (int k = 0; k < 3; k++) sum += (to[k] - from[k]) * tangent[k];
    return sum;
}

}  // namespace

// Joins the curves, in the order given, into one chain that points at their own nodes and seed
// points, then turns the end tangents to the direction of travel. No curve is reversed here, so
// they must already follow one another. The caller releases the chain with destroyCurveNodeChain.
CurveNodeChain* buildCurveNodeChain(Curve* const* curves, int32_t count) {
    // Room for every node the curves list: a closed chain repeats its first node, which
    // a count of distinct nodes leaves out.
    int32_t n = 1;
    int32_t seeds = 1;
    for (int32_t c = 0; c < count; c++) {
        for (const Curve* s = curves[c]; s; s = s->next) n += s->nodeCount, seeds += s->seedPointCount;
    }
    CurveNodeChain* chain = allocateCurveNodeChain(n);
    // Room for every seed point: a chain point of a curve whose node count is off stays inside.
    freeBlock(chain->points);
    chain->points = allocateArray<SeedPoint*>(seeds > chain->pointCount ? seeds : chain->pointCount);
    chain->nodeCount = chain->pointCount = 0;
    for (int32_t c = 0; c < count; c++) appendCurveToChain(chain, curves[c]);
    if (count > 0 && chain->nodeCount >= 2) computeCurveChainEndTangents(curves[0], chain);
    const double *a, *b, *y, *z;
    if (chain->pointCount >= 2) {
        a = chain->points[0]->coordinates, b = chain->points[1]->coordinates;
        y = chain->points[chain->pointCount - 2]->coordinates, z = chain->points[chain->pointCount - 1]->coordinates;
    } else if (chain->nodeCount >= 2) {
        a = chain->nodes[0]->coordinates, b = chain->nodes[1]->coordinates;
        y = chain->nodes[chain->nodeCount - 2]->coordinates, z = chain->nodes[chain->nodeCount - 1]->coordinates;
    } else {
        return chain;
    }
    // After the two flips both tangents agree with the first and last step along the chain, a rule
    // that reverseCurveNodeChain keeps.
    if (alongSum(a, b, chain->startTangent) < 0)
        for (double& t : chain->startTangent) t = -t;
    if (alongSum(y, z, chain->endTangent) < 0)
        for (double& t : chain->endTangent) t = -t;
    return chain;
}

void destroyCurveNodeChain(CurveNodeChain* chain) {
    if (!chain) return;
    // Only the pointer arrays and the chain record go. Nodes and point records stay, since curves
    // may share them; whoever drops a chain with point records of its own must free those first,
    // as buildRevolvedArcChain does.
    freeBlock(chain->nodes);
    freeBlock(chain->points);
    freeBlock(chain);
}

// Carries over coordinates and node alone; other fields of the target, such as its reference
// vector, keep their values.
void copyChainPoint(const SeedPoint* from, SeedPoint* to) {
    for (int k = 0; k < 3; k++) to->coordinates[k] = from->coordinates[k];
    to->node = from->node;
}

// Makes a segmented curve whose control points coincide with its seed points. With ElementOrder at
// 1 or more it takes the chain's point records by pointer, so they must outlive the chain; at
// lower orders it makes one record per node. Null when the chain yields fewer than two nodes.
Curve* createCurveFromChain(const CurveNodeChain* chain) {
    std::vector<SeedPoint*> points;
    std::vector<Node*> nodes;
    if (ElementOrder < 1) {
        // Without chain points the curve runs through the nodes themselves.
        for (int32_t i = 0; i < chain->nodeCount; i++) {
            SeedPoint* p = createPointRecord();
            p->node = chain->nodes[i];
            for (int k = 0; k < 3; k++) p->coordinates[k] = chain->nodes[i]->coordinates[k];
            points.push_back(p);
        }
    } else {
        points.assign(chain->points, chain->points + chain->pointCount);
    }
    for (SeedPoint* p : points)
        if (p->node && (nodes.empty() || nodes.back() != p->node)) nodes.push_back(p->node);
    if (nodes.size() < 2) {
        if (ElementOrder < 1)
            for (SeedPoint* p : points) freeBlock(p);
        return nullptr;
    }
    int32_t n = (int32_t)points.size();
    Curve* curve = createCurveRecord();
    curve->kind = curveSegmented;
    curve->controlPointCount = (int16_t)n;
    allocateCurveControlPoints(curve);
    curve->seedPointCount = (int16_t)n;
    curve->seedPoints = allocateArray<SeedPoint*>(n);
    std::vector<double> along((size_t)n, 0.0);
    for (int32_t i = 0; i < n; i++) {
        curve->seedPoints[i] = points[(size_t)i];
        for (int k = 0; k < 3; k++) curve->controlPoints[i][k] = points[(size_t)i]->coordinates[k];
        if (i > 0) along[(size_t)i] = along[(size_t)i - 1] + computeDistance(points[(size_t)i - 1]->coordinates, points[(size_t)i]->coordinates);
    }
    curve->nodeCount = (int16_t)nodes.size();
    curve->nodes = allocateArray<Node*>((int32_t)nodes.size());
    std::copy(nodes.begin(), nodes.end(), curve->nodes);
    curve->endPoints[0] = findOrAddPoint(curve->controlPoints[0]);
    curve->endPoints[1] = findOrAddPoint(curve->controlPoints[n - 1]);
    curve->weights[0] = curve->weights[1] = 1;
    if (isLineElementModel()) curve->standalone = 1;
    createCurveLineElements(curve);
    // The division weights read back from the spacing of the first and last node.
    double total = along.back(), second = 0, secondLast = 0;
    int32_t seen = 0;
    for (int32_t i = 0; i < n; i++) {
        if (!points[(size_t)i]->node) continue;
        // A chain of no length gives position 0 throughout, which leads to the ratio 1 below
        // instead of a division by zero.
        double t = total > 0 ? along[(size_t)i] / total : 0;
        if (seen == 1) second = t;
        if (seen == (int32_t)nodes.size() - 2) secondLast = t;
        seen++;
    }
    // The second weight is the last interval over the first. Nodes at lengths 0, 1, 3 and 7 give
    // second = 1/7 and secondLast = 3/7, so the ratio is (4/7) / (1/7) = 4. With two nodes the
    // values are 1 and 0, and the ratio is 1.
    setCurveChainDivision(curve, 1.0, second > 0 ? (1.0 - secondLast) / second : 1.0);
    return curve;
}

void reverseCurveNodeChain(CurveNodeChain* chain) {
    for (int32_t i = 0, j = chain->pointCount - 1; i < j; i++, j--) std::swap(chain->points[i], chain->points[j]);
    for (int32_t i = 0, j = chain->nodeCount - 1; i < j; i++, j--) std::swap(chain->nodes[i], chain->nodes[j]);
    for (int k = 0; k < 3; k++) {
        // Each end takes the other's tangent with its sign changed, so both still point along the
        // new direction of travel. The start is saved because the next line overwrites it.
        double start = chain->startTangent[k];
        chain->startTangent[k] = -chain->endTangent[k];
        chain->endTangent[k] = -start;
    }
}

namespace {

// A node at the place, merged with an existing one when the model identifies them.
Node* commitMergedNodeAt(const double* p) {
    for (int k = 0; k < 3; k++) scratchNode->coordinates[k] = p[k];
    return commitScratchNodeMerged();
}

// Skips null nodes, which points between nodes have, and drops a node beyond the capacity rather
// than writing past the array.
void appendChainNode(CurveNodeChain* chain, int32_t capacity, Node* node) {
    if (node && chain->nodeCount < capacity) chain->nodes[chain->nodeCount++] = node;
}

// A copy of chain's shape with a new point record in every slot and no nodes yet.
CurveNodeChain* startDerivedChain(const CurveNodeChain* chain) {
    // The number of points follows from the node count, not from the source's own point count, so
    // loops over both chains stop at the smaller.
    CurveNodeChain* copy = createCurveNodeChainWithPoints(chain->nodeCount);
    copy->nodeCount = 0;
    return copy;
}

// Takes the point to radius and angle about the sweep axis, adds the turn to its own angle and
// places it back with the same radius.
void revolvePoint(const double* p, double angle, double axialOffset, double* out) {
    double frame[3], r, theta;
    toFramePoint(p, frame);
    toAxisPolar(frame, &r, &theta);
    placeSweptPoint(axialOffset, theta + angle, frame, r, out);
}

}  // namespace

// Each point moves along its own reference vector, scaled by the extrusion height: with reference
// (0, 0, 1) and height 2.5, z grows by 2.5. Reference vectors and tangents are carried over
// unchanged.
CurveNodeChain* offsetChainAlongReference(const CurveNodeChain* chain) {
    CurveNodeChain* copy = startDerivedChain(chain);
    int32_t capacity = chain->nodeCount;
    GridNodeFinder finder;
    for (int32_t j = 0; j < copy->pointCount && j < chain->pointCount; j++) {
        const SeedPoint* from = chain->points[j];
        SeedPoint* to = copy->points[j];
        copyChainPoint(from, to);
        for (int k = 0; k < 3; k++) {
            to->reference[k] = from->reference[k];
            to->coordinates[k] += sweepSettings.extrusionHeight * from->reference[k];
        }
        // Replaces the node copied from the source in both cases; otherwise the moved point would
        // still refer to the node it came from.
        to->node = isNodePosition(j) ? finder.take(to->coordinates) : nullptr;
        appendChainNode(copy, capacity, to->node);
    }
    for (int k = 0; k < 3; k++) copy->startTangent[k] = chain->startTangent[k], copy->endTangent[k] = chain->endTangent[k];
    return copy;
}

// Rebuilds the chain from cap points, by position. capPoints holds three coordinates per record,
// in the order of capPointRecords. A match within the tolerance 1e-6 ends the search at once;
// otherwise the nearest eligible point is taken, however far it lies.
CurveNodeChain* matchChainToCapPoints(const CurveNodeChain* chain, const double* capPoints,
                                      SeedPoint* const* capPointRecords, int32_t count) {
    CurveNodeChain* copy = startDerivedChain(chain);
    int32_t capacity = chain->nodeCount;
    for (int32_t j = 0; j < copy->pointCount && j < chain->pointCount; j++) {
        const SeedPoint* from = chain->points[j];
        int32_t found = -1;
        double best = 1e29;
        for (int32_t i = 0; i < count; i++) {
            // A chain point with a node needs a cap point with a node, or the chain would lose
            // that node.
            if (from->node && !capPointRecords[i]->node) continue;
            const double* q = capPoints + 3 * i;
            if (isSamePoint(from->coordinates, q, 1e-6)) {
                found = i;
                break;
            }
            double d = computeDistance(from->coordinates, q);
            if (d < best) best = d, found = i;
        }
        if (found < 0) continue;
        *copy->points[j] = *capPointRecords[found];
        appendChainNode(copy, capacity, copy->points[j]->node);
    }
    return copy;
}

CurveNodeChain* revolveChain(const CurveNodeChain* chain, double angle, double axialOffset) {
    CurveNodeChain* copy = startDerivedChain(chain);
    int32_t capacity = chain->nodeCount;
    if (chain->pointCount == 0) {
        // Without chain points the nodes themselves are turned.
        for (int32_t i = 0; i < chain->nodeCount; i++) {
            double p[3];
            revolvePoint(chain->nodes[i]->coordinates, angle, axialOffset, p);
            appendChainNode(copy, capacity, commitMergedNodeAt(p));
        }
        return copy;
    }
    for (int32_t j = 0; j < copy->pointCount && j < chain->pointCount; j++) {
        SeedPoint* to = copy->points[j];
        copyChainPoint(chain->points[j], to);
        revolvePoint(chain->points[j]->coordinates, angle, axialOffset, to->coordinates);
        to->node = isNodePosition(j) ? commitMergedNodeAt(to->coordinates) : nullptr;
        appendChainNode(copy, capacity, to->node);
    }
    return copy;
}

// The arc one node sweeps to another existing node, in curveDivision.divisionCount steps. The
// sweep's angle and height tables must already be filled for this division. With 4 divisions at
// order 2 the chain has 9 points, with nodes at 0, 2, 4, 6 and 8. Null when the division is not
// positive or a table is too short.
CurveNodeChain* buildRevolvedArcChain(Node* from, Node* to) {
    if (curveDivision.divisionCount <= 0) {
        reportNotice("Zero number of division.");
        return nullptr;
    }
    int32_t n = curveDivision.divisionCount;
    CurveNodeChain* chain = createCurveNodeChainWithPoints(n + 1);
    int32_t angleCount = 0, heightCount = 0;
    const double* angles = sweepAngles(&angleCount);
    const double* heights = sweepHeights(&heightCount);
    // The tables run over every chain point, or over the nodes when there are none.
    int32_t positions = chain->pointCount > 0 ? chain->pointCount : n + 1;
    int32_t step = chain->pointCount > 0 && ElementOrder > 0 ? ElementOrder : 1;
    if (angleCount < positions || heightCount < positions) {
        // Tables of another division would place the arc's nodes wrongly.
        for (int32_t j = 0; j < chain->pointCount; j++) freeBlock(chain->points[j]);
        destroyCurveNodeChain(chain);
        return nullptr;
    }
    chain->nodeCount = 0;
    for (int32_t j = 0; j < positions; j++) {
        Node* node = nullptr;
        double p[3];
        // The ends reuse the given nodes and their exact coordinates, so the arc joins them
        // without rounding differences.
        if (j == 0 || j == positions - 1) {
            node = j == 0 ? from : to;
            for (int k = 0; k < 3; k++) p[k] = node->coordinates[k];
        } else {
            revolvePoint(from->coordinates, angles[j], heights[j], p);
            if (j % step == 0) node = commitMergedNodeAt(p);
        }
        if (chain->pointCount > 0) {
            SeedPoint* point = chain->points[j];
            for (int k = 0; k < 3; k++) point->coordinates[k] = p[k];
            point->node = node;
        }
        appendChainNode(chain, n + 1, node);
    }
    return chain;
}

namespace {

void setFacet(Element* e, int32_t t, SeedPoint* const* points, int32_t a, int32_t b, int32_t c) {
    e->triangles[3 * t] = points[a];
    e->triangles[3 * t + 1] = points[b];
    e->triangles[3 * t + 2] = points[c];
}

// An earlier table goes first, and the count is set before the new table is allocated, because
// that routine receives the element alone.
void allocateFacets(Element* e, int32_t count) {
    if (e->triangleCount) freeBlock(e->triangles);
    e->triangleCount = (int16_t)count;
    allocateFacetTriangleTable(e);
}

}  // namespace

// Splits a triangle of the point grid into n x n facets. corner, start and end are indices into
// points; R is the index step from row to row and C the step along a row, so both must be
// constant. With n = 2 and indices 0, 20, 22, R is 10 and C is 1: the facets are 0-10-11,
// 10-20-21, 10-21-11 and 11-21-22.
void buildGridTriangleFacets(Element* element, SeedPoint* const* points, int32_t corner, int32_t start,
                             int32_t end, int32_t n) {
    if (n <= 0) return;
    allocateFacets(element, n * n);
    int32_t R = (start - corner) / n, C = (end - start) / n, t = 0;
    auto at = [&](int32_t r, int32_t k) { return corner + r * R + k * C; };
    for (int32_t r = 0; r < n; r++)
        for (int32_t k = 0; k <= r; k++) {
            setFacet(element, t++, points, at(r, k), at(r + 1, k), at(r + 1, k + 1));
            if (k < r) setFacet(element, t++, points, at(r, k), at(r + 1, k + 1), at(r, k + 1));
        }
}

namespace {

struct LatticeSpot {
    int32_t row, column;
};

// Row and column of an index of a lattice numbered row by row, row r holding r + 1 points.
LatticeSpot spotOfIndex(int32_t i) {
    // Solves r (r + 1) / 2 = i for r; the loops then correct a root rounded to the wrong side.
    // Index 7 gives 3.27, so row 3, which starts at index 6, and column 1.
    int32_t r = (int32_t)((std::sqrt(8.0 * i + 1.0) - 1.0) / 2.0);
    while (r > 0 && r * (r + 1) / 2 > i) r--;
    while ((r + 1) * (r + 2) / 2 <= i) r++;
    return {r, i - r * (r + 1) / 2};
}

int32_t indexOfSpot(int32_t row, int32_t column) { return row * (row + 1) / 2 + column; }

// True when the base corners lie in one row n apart and the apex n rows away at the
// column where the base's side from it runs straight along the lattice.
bool isTriangleBase(LatticeSpot apex, LatticeSpot p, LatticeSpot q, int32_t n) {
    // With n = 2, the base (3, 1) to (3, 3) fits the apex (1, 1), and the base (2, 0) to (2, 2)
    // fits the apex (4, 2).
    if (p.row != q.row || std::abs(p.column - q.column) != n) return false;
    int32_t left = std::min(p.column, q.column);
    if (p.row == apex.row + n) return apex.column == left;          // rows lengthen toward the base
    if (p.row == apex.row - n) return apex.column == left + n;      // the base row lies before the apex
    return false;
}

}  // namespace

// For a lattice numbered row by row, where the triangle may point either way and any of its
// corners may be the apex. Each corner is tried in turn. A failure leaves the element's facets
// untouched, since they are replaced only after a base is found.
bool buildGridTriangleFacetsByBase(Element* element, SeedPoint* const* points, int32_t pointCount, int32_t a,
                                   int32_t b, int32_t c, int32_t n) {
    const int32_t corners[3] = {a, b, c};
    int32_t apexAt = -1;
    for (int32_t k = 0; n > 0 && k < 3 && apexAt < 0; k++) {
        int32_t p = corners[(k + 1) % 3], q = corners[(k + 2) % 3];
        if (corners[k] < 0 || p < 0 || q < 0 || corners[k] >= pointCount || p >= pointCount || q >= pointCount) break;
        if (isTriangleBase(spotOfIndex(corners[k]), spotOfIndex(p), spotOfIndex(q), n)) apexAt = k;
    }
    if (apexAt < 0) {
        // Facets built from corners that bound no lattice triangle would point outside it.
        reportNotice("No matching triangle base.");
        return false;
    }
    LatticeSpot apex = spotOfIndex(corners[apexAt]);
    LatticeSpot first = spotOfIndex(corners[(apexAt + 1) % 3]), second = spotOfIndex(corners[(apexAt + 2) % 3]);
    // Rows run from the apex to the base; along a row from the base corner that follows the
    // apex in the element's order, so the facets turn as the element does.
    int32_t rowStep = first.row > apex.row ? 1 : -1, columnStep = second.column > first.column ? 1 : -1;
    // Column change per row along the side from the apex to the first base corner: 0, 1 or -1. For
    // corners 12, 3, 5 and n = 2, the apex is (4, 2) and the first corner (2, 0), so the slope is
    // -1 and the rows are 12, then 7 8, then 3 4 5.
    int32_t sideSlope = (first.column - apex.column) / n;
    auto at = [&](int32_t r, int32_t k) {
        return indexOfSpot(apex.row + rowStep * r, apex.column + sideSlope * r + columnStep * k);
    };
    allocateFacets(element, n * n);
    int32_t t = 0;
    for (int32_t r = 0; r < n; r++)
        for (int32_t k = 0; k <= r; k++) {
            setFacet(element, t++, points, at(r, k), at(r + 1, k), at(r + 1, k + 1));
            if (k < r) setFacet(element, t++, points, at(r, k), at(r + 1, k + 1), at(r, k + 1));
        }
    return true;
}

// Splits each of the n x n cells in two, with the diagonal alternating like a chessboard. All
// facets turn in the sense corner, start, end. R and C must be constant index steps, as in
// buildGridTriangleFacets.
void buildGridQuadFacets(Element* element, SeedPoint* const* points, int32_t corner, int32_t start, int32_t end,
                         int32_t n) {
    if (n <= 0) return;
    allocateFacets(element, 2 * n * n);
    int32_t R = (start - corner) / n, C = (end - start) / n, t = 0;
    auto at = [&](int32_t i, int32_t j) { return corner + i * R + j * C; };
    for (int32_t i = 0; i < n; i++)
        for (int32_t j = 0; j < n; j++) {
            if ((i + j) % 2 == 0) {
                setFacet(element, t++, points, at(i, j + 1), at(i, j), at(i + 1, j));
                setFacet(element, t++, points, at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
            } else {
                setFacet(element, t++, points, at(i, j), at(i + 1, j), at(i + 1, j + 1));
                setFacet(element, t++, points, at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
        }
}

// Searches facets already built, so the elements need their tables and grid indices first. The
// first match wins; callers must handle a null result.
SeedPoint* findFacetPointByGridIndex(const int16_t indices[2], Element* const* elements, int32_t count) {
    for (int32_t e = 0; e < count; e++)
        for (int32_t k = 0; elements[e] && k < 3 * elements[e]->triangleCount; k++) {
            SeedPoint* p = elements[e]->triangles[k];
            if (p && p->gridIndices[0] == indices[0] && p->gridIndices[1] == indices[1]) return p;
        }
    // The caller fails its own run; the model stays as it was.
    reportNotice("Matching snd cannot be determined.");
    return nullptr;
}

namespace {

// The points of one generated element's grid; sides and nodes shared through the maps.
struct FacetPoints {
    std::map<const Node*, SeedPoint*> atNode;
    // Keyed by the two corner nodes in address order and the position counted from the first of
    // them.
    std::map<std::tuple<const Node*, const Node*, int32_t>, SeedPoint*> alongSide;
    const FacetSurface* surface = nullptr;
    // Chain points of the curves' sides, from the first node to the second.
    std::map<std::pair<const Node*, const Node*>, std::vector<const SeedPoint*>> curveSides;

    SeedPoint* make(const double* place, Node* node) {
        SeedPoint* p = createPointRecord();
        copyCoordinates(place, p->coordinates);
        p->node = node;
        // Points on nodes stay exactly at the node; moving them to the surface could separate
        // facet corners from element corners.
        if (!node && surface && surface->place) surface->place(p->coordinates, surface->context);
        return p;
    }
    SeedPoint* ofNode(Node* node) {
        SeedPoint*& p = atNode[node];
        if (!p) p = make(node->coordinates, node);
        return p;
    }
    // Point k of n from a to b on the side between the corners.
    SeedPoint* onSide(Node* a, Node* b, int32_t k, int32_t n, const double* place) {
        if (k == 0) return ofNode(a);
        if (k == n) return ofNode(b);
        using Key = std::tuple<const Node*, const Node*, int32_t>;
        // Neighbours may walk a common side in opposite directions: point 1 of 4 from a to b is
        // point 3 of 4 from b to a. Both give one key, so the facets share the point and no gap
        // opens.
        Key key = a < b ? Key(a, b, k) : Key(b, a, n - k);
        SeedPoint*& p = alongSide[key];
        if (p) return p;
        auto along = curveSides.find({a, b});
        // The curve's points serve only when their number matches this division; they are then
        // used as they are, without being moved to the surface.
        if (along != curveSides.end() && static_cast<int32_t>(along->second.size()) == n + 1) {
            p = createPointRecord();
            copyCoordinates(along->second[static_cast<size_t>(k)]->coordinates, p->coordinates);
        } else {
            p = make(place, nullptr);
        }
        return p;
    }
    // Each side of one or two segments of a curve with its chain points, both ways round.
    void takeCurveSides(Curve* const* curves, int32_t count) {
        for (int32_t c = 0; c < count; ++c) {
            CurveNodeChain* chain = buildCurveNodeChain(&curves[c], 1);
            // Node g lies at point ElementOrder x g only if the counts agree, so other chains are
            // left out, as are chains without points.
            if (chain->pointCount == countEdgeNodes(chain->nodeCount) && chain->pointCount > 0)
                for (int32_t g = 0; g < chain->nodeCount; ++g)
                    for (int32_t s = 1; s <= 2 && g + s < chain->nodeCount; ++s) {
                        std::vector<const SeedPoint*> points(chain->points + ElementOrder * g,
                                                             chain->points + ElementOrder * (g + s) + 1);
                        // One node ahead is a side of a linear element, two ahead a side of a
                        // quadratic one across its midside node. At order 3, g = 2 and s = 2 take
                        // points 6 to 12, the 7 that a side of 6 intervals needs. The pointers
                        // lead to the curves' own points, which outlive the chain.
                        curveSides[{chain->nodes[g], chain->nodes[g + s]}] = points;
                        std::reverse(points.begin(), points.end());
                        curveSides[{chain->nodes[g + s], chain->nodes[g]}] = points;
                    }
            destroyCurveNodeChain(chain);
        }
    }
};

void placeByShape(const Element* e, const double* weights, double* place) {
    place[0] = place[1] = place[2] = 0;
    for (int32_t k = 0; k < e->nodeCount; ++k)
        for (int c = 0; c < 3; ++c) place[c] += weights[k] * e->nodes[k]->coordinates[c];
}

void buildQuadFacetGrid(Element* e, int32_t n, FacetPoints& shared) {
    bool quadratic = e->nodeCount == 8;
    int step = quadratic ? 2 : 1;
    Node* corner[4] = {e->nodes[0], e->nodes[step], e->nodes[2 * step], e->nodes[3 * step]};
    std::vector<SeedPoint*> grid(static_cast<size_t>((n + 1) * (n + 1)));
    const double cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
    for (int32_t i = 0; i <= n; ++i)
        for (int32_t j = 0; j <= n; ++j) {
            double x = -1 + 2.0 * i / n, y = -1 + 2.0 * j / n, w[8] = {0};
            for (int c = 0; c < 4; ++c) {
                double a = 1 + x * cx[c], b = 1 + y * cy[c];
                // At the centre of an eight-node element each corner weight is -0.25 and each
                // midside weight 0.5, which sum to 1.
                if (quadratic) w[2 * c] = 0.25 * a * b * (x * cx[c] + y * cy[c] - 1);
                else w[c] = 0.25 * a * b;
            }
            if (quadratic) {
                w[1] = 0.5 * (1 - x * x) * (1 - y), w[3] = 0.5 * (1 + x) * (1 - y * y);
                w[5] = 0.5 * (1 - x * x) * (1 + y), w[7] = 0.5 * (1 - x) * (1 - y * y);
            }
            double place[3];
            placeByShape(e, w, place);
            SeedPoint* p;
            // Midside nodes are tested before the sides; onSide would otherwise put a point
            // without a node there. The halves are exact because buildFacetsOver gives quadratic
            // elements an even n.
            if (quadratic && (i == n / 2 && (j == 0 || j == n))) p = shared.ofNode(e->nodes[j == 0 ? 1 : 5]);
            else if (quadratic && (j == n / 2 && (i == 0 || i == n))) p = shared.ofNode(e->nodes[i == 0 ? 7 : 3]);
            else if (j == 0) p = shared.onSide(corner[0], corner[1], i, n, place);
            else if (j == n) p = shared.onSide(corner[3], corner[2], i, n, place);
            else if (i == 0) p = shared.onSide(corner[0], corner[3], j, n, place);
            else if (i == n) p = shared.onSide(corner[1], corner[2], j, n, place);
            else p = shared.make(place, nullptr);
            grid[static_cast<size_t>(j * (n + 1) + i)] = p;
        }
    // Rows of the grid run along the first side: corner 0, the first side's far end n, the far corner.
    buildGridQuadFacets(e, grid.data(), 0, n, n + n * (n + 1), n);
}

void buildTriangleFacetGrid(Element* e, int32_t n, FacetPoints& shared) {
    bool quadratic = e->nodeCount == 6;
    int step = quadratic ? 2 : 1;
    Node* corner[3] = {e->nodes[0], e->nodes[step], e->nodes[2 * step]};
    // Row j holds n + 1 - j points. With n = 2 the rows are 0 1 2, then 3 4, then 5.
    auto index = [n](int32_t i, int32_t j) { return j * (n + 1) - j * (j - 1) / 2 + i; };
    std::vector<SeedPoint*> lattice(static_cast<size_t>((n + 1) * (n + 2) / 2));
    for (int32_t j = 0; j <= n; ++j)
        for (int32_t i = 0; i + j <= n; ++i) {
            double l[3] = {1 - static_cast<double>(i + j) / n, static_cast<double>(i) / n, static_cast<double>(j) / n}, w[6] = {0};
            if (quadratic) {
                for (int c = 0; c < 3; ++c) w[2 * c] = l[c] * (2 * l[c] - 1);
                w[1] = 4 * l[0] * l[1], w[3] = 4 * l[1] * l[2], w[5] = 4 * l[2] * l[0];
            } else {
                for (int c = 0; c < 3; ++c) w[c] = l[c];
            }
            double place[3];
            placeByShape(e, w, place);
            SeedPoint* p;
            if (quadratic && j == 0 && 2 * i == n) p = shared.ofNode(e->nodes[1]);
            else if (quadratic && i + j == n && 2 * j == n) p = shared.ofNode(e->nodes[3]);
            else if (quadratic && i == 0 && 2 * j == n) p = shared.ofNode(e->nodes[5]);
            else if (j == 0) p = shared.onSide(corner[0], corner[1], i, n, place);
            else if (i + j == n) p = shared.onSide(corner[1], corner[2], j, n, place);
            else if (i == 0) p = shared.onSide(corner[0], corner[2], j, n, place);
            else p = shared.make(place, nullptr);
            lattice[static_cast<size_t>(index(i, j))] = p;
        }
    allocateFacets(e, n * n);
    int32_t t = 0;
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i + j < n; ++i) {
            setFacet(e, t++, lattice.data(), index(i, j), index(i + 1, j), index(i, j + 1));
            // The inverted facet between two upright ones, which the last place of a row lacks.
            // With n = 2 the four facets are 0-1-3, 1-4-3, 1-2-4 and 3-4-5.
            if (i + j < n - 1) setFacet(e, t++, lattice.data(), index(i + 1, j), index(i + 1, j + 1), index(i, j + 1));
        }
}

void buildFacetsOver(Element* const* elements, int32_t count, FacetPoints& shared) {
    // An order of 0 still gives one interval per side. At the upper bound of 63 an eight-node
    // element has n = 126 and 2 x 126 x 126 = 31752 facets, which still fits the 16-bit count.
    int32_t order = std::max<int32_t>(1, std::min<int32_t>(ElementOrder, largestElementOrder));
    for (int32_t e = 0; e < count; ++e) {
        Element* element = elements[e];
        // A side of a six- or eight-node element spans two node intervals, hence twice the order.
        // Elements with other node counts than the four handled below are left unchanged.
        int32_t n = element->nodeCount == 6 || element->nodeCount == 8 ? 2 * order : order;
        if (element->nodeCount == 4 || element->nodeCount == 8) buildQuadFacetGrid(element, n, shared);
        else if (element->nodeCount == 3 || element->nodeCount == 6) buildTriangleFacetGrid(element, n, shared);
    }
}

}  // namespace

void buildGeneratedElementFacets(Element* const* elements, int32_t count) {
    // The point maps live for one call, so elements share new points only with others of the same
    // call.
    FacetPoints shared;
    buildFacetsOver(elements, count, shared);
}

void buildGeneratedElementFacets(Element* const* elements, int32_t count, const FacetSurface& surface) {
    FacetPoints shared;
    shared.surface = &surface;
    // Comes before the building, because onSide looks up the curve sides as it makes each point.
    shared.takeCurveSides(surface.curves, surface.curveCount);
    buildFacetsOver(elements, count, shared);
}

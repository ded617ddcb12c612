// Tributary lengths and areas of boundary nodes.
#include "analysis/elements/tributary_measures.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <set>

// Spreads the edge lengths of curves, or the element areas of surface meshes, onto their nodes and
// keeps one sum per node. computeNodeTributaryMeasures first asks whether a boundary or motion set
// calls for measures, then sizes and clears the array, renumbers the nodes and walks curve chains
// in 2-D or surface meshes otherwise. The sums are reached through the node's index, so the
// renumbering has to come before the walk. nodeTributaryMeasureOf reads a value back after
// checking that index against the node table.
double* nodeTributaryMeasures = nullptr;
int32_t nodeTributaryMeasureCount = 0;

namespace {

bool qualifiesForTributaryBoundary(const BoundarySet* set) {
    return set && (set->inputMode == 1 || set->inputMode == 2) && set->springPerUnitArea;
}

// A dashpot set counts in a dynamic structural run alone, so the same model can qualify in one
// analysis and not in another.
bool qualifiesForTributaryMotion(const DynamicMotionSet* set) {
    return set && set->motionType == motionDashpot && set->valuesPerUnitArea && isDynamicStructural();
}

bool nodeQualifies(const Node* node) {
    return node && (qualifiesForTributaryBoundary(getNodeBoundarySet(node)) ||
                    qualifiesForTributaryMotion(node->dynamicMotionSet));
}

bool anySetQualifies() {
    for (int32_t i = 0; i < attributeSetTables.boundarySetCount; ++i)
        if (qualifiesForTributaryBoundary(attributeSetTables.boundarySetTable[i])) return true;
    for (int32_t i = 0; i < attributeSetTables.dynamicMotionSetCount; ++i)
        if (qualifiesForTributaryMotion(attributeSetTables.dynamicMotionSetTable[i])) return true;
    return false;
}

double distance(const Node* a, const Node* b) {
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) sum += (a->coordinates[k] - b->coordinates[k]) * (a->coordinates[k] - b->coordinates[k]);
    return std::sqrt(sum);
}

// A node whose index lies outside the array is passed over silently, so a null or unnumbered node
// cannot write past its end.
void add(Node* node, double value) {
    if (node && node->index >= 0 && node->index < nodeTributaryMeasureCount) nodeTributaryMeasures[node->index] += value;
}

// The chain qualifies as a whole: one qualifying node makes all its line elements contribute.
// Recording the segments first also stops at a repeated one, so the loops below cannot circle
// forever on links that do not return to first.
void addCurveChain(Curve* first, std::set<const Curve*>& walked) {
    for (Curve* c = first; c; c = c->next == first ? nullptr : c->next)
        if (!walked.insert(c).second) return;
    bool carries = false;
    // A closed chain comes back to its first segment.
    for (Curve* c = first; c && !carries; c = c->next == first ? nullptr : c->next)
        for (int16_t k = 0; k < c->nodeCount && !carries; ++k) carries = nodeQualifies(c->nodes[k]);
    if (!carries) return;
    for (Curve* c = first; c; c = c->next == first ? nullptr : c->next)
        for (int16_t e = 0; e < c->lineElementCount; ++e) {
            Element* line = c->lineElements[e];
            if (!line) continue;
            // Neighbouring entries of the node list are taken as edges. With nodes at 0, 1 and 3
            // the edges are 1 and 2, giving 0.5, 1.5 and 1, which sum to the length 3.
            for (int32_t k = 0; k + 1 < line->nodeCount; ++k) {
                double L = distance(line->nodes[k], line->nodes[k + 1]);
                add(line->nodes[k], 0.5 * L);
                add(line->nodes[k + 1], 0.5 * L);
            }
        }
}

double triangleArea(const double a[3], const double b[3], const double c[3]) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], v[k] = c[k] - a[k];
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// A unit square of four nodes has its mean point at (0.5, 0.5) and four triangles of area 0.25; a
// node takes half of two of them, 0.25, and the four shares sum to 1.
void addSurfaceMesh(SurfaceMesh* mesh) {
    bool carries = false;
    for (int32_t k = 0; k < mesh->nodeCount && !carries; ++k) carries = nodeQualifies(mesh->nodes[k]);
    if (!carries) return;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        Element* element = mesh->elements[e];
        int32_t n = element ? element->nodeCount : 0;
        if (n < 3) continue;
        double c[3] = {0.0, 0.0, 0.0};
        for (int32_t k = 0; k < n; ++k)
            for (int j = 0; j < 3; ++j) c[j] += element->nodes[k]->coordinates[j] / n;
        for (int32_t k = 0; k < n; ++k) {
            Node* a = element->nodes[k];
            Node* b = element->nodes[(k + 1) % n];
            double A = triangleArea(c, a->coordinates, b->coordinates);
            add(a, 0.5 * A);
            add(b, 0.5 * A);
        }
    }
}

}  // namespace

void computeNodeTributaryMeasures() {
    if (!anySetQualifies()) return;
    if (nodeTributaryMeasureCount != modelTables.nodeCount) {
        freeBlock(nodeTributaryMeasures);
        nodeTributaryMeasures = (double*)allocateZeroedBlock(modelTables.nodeCount > 0 ? modelTables.nodeCount : 1,
                                                             (int32_t)sizeof(double));
        nodeTributaryMeasureCount = modelTables.nodeCount;
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        nodeTributaryMeasures[i] = 0.0;
        modelTables.nodeTable[i]->index = i;
    }
    if (analysisSettings.analysisDimension == 2) {
        // Each chain once, from its first segment; a closed chain has none and is taken
        // from any of its segments.
        std::set<const Curve*> followers, walked;
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (Curve* next = modelTables.curveTable[c]->next) followers.insert(next);
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (!followers.count(modelTables.curveTable[c])) addCurveChain(modelTables.curveTable[c], walked);
        // In a closed chain every segment follows another, so the pass above skips it; walked
        // keeps the chains already taken from being added twice.
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (!walked.count(modelTables.curveTable[c])) addCurveChain(modelTables.curveTable[c], walked);
    } else {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) addSurfaceMesh(modelTables.surfaceMeshTable[s]);
    }
}

double nodeTributaryMeasureOf(const Node* node) {
    if (!node || !nodeTributaryMeasures) return 0.0;
    int32_t i = node->index;
    // The index holds only while the table still has this node at that place; otherwise the node
    // is searched for, and 0 is returned when it is not found.
    if (i < 0 || i >= nodeTributaryMeasureCount || i >= modelTables.nodeCount || modelTables.nodeTable[i] != node) {
        i = -1;
        for (int32_t k = 0; k < modelTables.nodeCount && k < nodeTributaryMeasureCount && i < 0; ++k)
            if (modelTables.nodeTable[k] == node) i = k;
        if (i < 0) return 0.0;
    }
    return nodeTributaryMeasures[i];
}

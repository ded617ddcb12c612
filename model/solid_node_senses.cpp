// Volume element node orders by the side of the first face the element lies on.
#include "model/solid_node_senses.h"

#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cmath>
#include <utility>

namespace {

struct SenseRule {
    int32_t nodeCount;
    int far[4], farCount;       // 1-based: their sum minus that of `near` is the direction
    int near[4], nearCount;
    int face[3];                // the nodes whose plane gives the normal
    int swaps[7][2], swapCount;
    bool fromCentroid;          // tetrahedra: the unit direction from the face's centroid to the apex
};

// The far side against the first face: tetrahedra by their apex, wedges and hexahedra by
// their top corners; the swaps reverse the first face and what lies over it.
const SenseRule rules[] = {
    {4, {4}, 1, {1, 2, 3}, 3, {1, 2, 3}, {{2, 3}}, 1, true},
    {10, {10}, 1, {1, 3, 5}, 3, {1, 3, 5}, {{2, 6}, {3, 5}, {8, 9}}, 3, true},
    {6, {4, 5, 6}, 3, {1, 2, 3}, 3, {1, 2, 3}, {{2, 3}, {5, 6}}, 2, false},
    {15, {10, 12, 14}, 3, {1, 3, 5}, 3, {1, 3, 5}, {{2, 6}, {3, 5}, {8, 9}, {11, 15}, {12, 14}}, 5, false},
    {8, {5, 6, 7, 8}, 4, {1, 2, 3, 4}, 4, {1, 2, 3}, {{2, 4}, {6, 8}}, 2, false},
    {20, {13, 15, 17, 19}, 4, {1, 3, 5, 7}, 4, {1, 3, 5},
     {{2, 8}, {3, 7}, {4, 6}, {10, 12}, {14, 20}, {15, 19}, {16, 18}}, 7, false},
};

const double* at(const Element* e, int oneBased) { return e->nodes[oneBased - 1]->coordinates; }

void unitDirection(const double* from, const double* to, double* out) {
    double length = 0;
    for (int k = 0; k < 3; ++k) out[k] = to[k] - from[k], length += out[k] * out[k];
    length = std::sqrt(length);
    for (int k = 0; k < 3; ++k) out[k] = length > 0 ? out[k] / length : 0.0;
}

// The unit normal of the plane through p, q, r: (q - p) x (r - q), both made unit first.
void planeNormal(const double* p, const double* q, const double* r, double* normal) {
    double a[3], b[3];
    unitDirection(p, q, a);
    unitDirection(q, r, b);
    double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double origin[3] = {0, 0, 0};
    unitDirection(origin, c, normal);
}

// Where the far corners lie against the first face's normal: negative on the wrong side.
double sideOfFirstFace(const Element* element, const SenseRule& rule, int16_t sense) {
    double direction[3] = {0, 0, 0}, normal[3];
    if (rule.fromCentroid) {
        double centre[3] = {0, 0, 0};
        for (int i = 0; i < rule.nearCount; ++i)
            for (int k = 0; k < 3; ++k) centre[k] += at(element, rule.near[i])[k] / rule.nearCount;
        unitDirection(centre, at(element, rule.far[0]), direction);
    } else {
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < rule.farCount; ++i) direction[k] += at(element, rule.far[i])[k];
            for (int i = 0; i < rule.nearCount; ++i) direction[k] -= at(element, rule.near[i])[k];
        }
    }
    planeNormal(at(element, rule.face[0]), at(element, rule.face[1]), at(element, rule.face[2]), normal);
    double side = direction[0] * normal[0] + direction[1] * normal[1] + direction[2] * normal[2];
    return sense == senseAgainstNormal ? -side : side;
}

void swapFirstFace(Element* element, const SenseRule& rule) {
    for (int s = 0; s < rule.swapCount; ++s)
        std::swap(element->nodes[rule.swaps[s][0] - 1], element->nodes[rule.swaps[s][1] - 1]);
}

}  // namespace

bool orientVolumeElement(Element* element, int16_t sense) {
    if (!element || !element->nodes) return false;
    for (const SenseRule& rule : rules) {
        if (rule.nodeCount != element->nodeCount) continue;
        for (int32_t k = 0; k < element->nodeCount; ++k)
            if (!element->nodes[k]) return false;
        if (!(sideOfFirstFace(element, rule, sense) < 0.0)) return false;
        swapFirstFace(element, rule);
        // A twisted first face can read as the wrong side both ways round; such an element
        // keeps its order, or every reading of the model would turn it again.
        if (sideOfFirstFace(element, rule, sense) < 0.0) {
            swapFirstFace(element, rule);
            return false;
        }
        return true;
    }
    return false;
}

int16_t committedSenseOf(int32_t nodeCount) {
    return nodeCount == 4 || nodeCount == 10 ? senseAgainstNormal : senseAlongNormal;
}

namespace {

// sense -1: each element its committed one.
int32_t orientElements(VolumeMesh* volume, int16_t sense) {
    if (!volume || !volume->elements) return 0;
    int32_t swapped = 0;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        Element* element = volume->elements[e];
        if (!element) continue;
        swapped += orientVolumeElement(element, sense < 0 ? committedSenseOf(element->nodeCount) : sense) ? 1 : 0;
    }
    // Only a swap changes what is stored.
    if (swapped) modelFileState.modelModifiedFlag = 1;
    return swapped;
}

}  // namespace

int32_t orientVolumeMeshElements(VolumeMesh* volume, int16_t sense) { return orientElements(volume, sense); }

int32_t orientVolumeMeshElementsDefault(VolumeMesh* volume) { return orientElements(volume, -1); }

int32_t orientAllVolumeMeshesCommitted() {
    int32_t swapped = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) swapped += orientElements(modelTables.volumeMeshTable[v], -1);
    return swapped;
}

int32_t orientAllVolumeMeshes(int16_t sense) {
    int32_t swapped = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) swapped += orientVolumeMeshElements(modelTables.volumeMeshTable[v], sense);
    return swapped;
}

int32_t orientAllVolumeMeshesAlongNormal() { return orientAllVolumeMeshes(senseAlongNormal); }
int32_t orientAllVolumeMeshesAgainstNormal() { return orientAllVolumeMeshes(senseAgainstNormal); }

// Curve chain walks and line element axes. The in-plane normal is found from the
// element whose edge lies along the chain: its orientation (counter-clockwise or
// not) tells which side the material is on, so the normal always points out of it.
#include "geometry/curve_chains.h"

#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cmath>

Node* getNextNodeOnCurveChain(const Curve* segment, int32_t index) {
    if (!segment) return nullptr;
    if (index + 1 < segment->nodeCount) return segment->nodes[index + 1];
    const Node* last = index >= 0 && index < segment->nodeCount ? segment->nodes[index] : nullptr;
    for (const Curve* next = segment->next; next; next = next->next) {
        if (next->nodeCount <= 0) continue;
        if (next->nodes[0] != last) return next->nodes[0];
        if (next->nodeCount > 1) return next->nodes[1];
    }
    return nullptr;
}

double computeCurveChainNodeLength(const Curve* chain) {
    double length = 0.0;
    const Node* previous = nullptr;
    for (const Curve* segment = chain; segment; segment = segment->next)
        for (int32_t i = 0; i < segment->nodeCount; ++i) {
            const Node* node = segment->nodes[i];
            if (previous && node != previous) length += computeDistance(previous->coordinates, node->coordinates);
            previous = node;
        }
    return length;
}

namespace {

// Twice the signed area of the element's outline in the x-y plane.
double signedOutlineArea(const Element* element) {
    double sum = 0.0;
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        const double* a = element->nodes[k]->coordinates;
        const double* b = element->nodes[(k + 1) % element->nodeCount]->coordinates;
        sum += a[0] * b[1] - b[0] * a[1];
    }
    return sum;
}

// An element of the surface mesh with a and b next to each other on its outline;
// sense +1 when a comes before b, -1 when after.
const Element* findEdgeElement(const SurfaceMesh* mesh, const Node* a, const Node* b, int16_t* sense) {
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const Element* element = mesh->elements[e];
        if (!element) continue;
        int32_t n = element->nodeCount;
        for (int32_t k = 0; k < n; ++k) {
            const Node* here = element->nodes[k];
            const Node* following = element->nodes[(k + 1) % n];
            if (here == a && following == b) *sense = 1;
            else if (here == b && following == a) *sense = -1;
            else continue;
            return element;
        }
    }
    return nullptr;
}

bool meshBoundedBy(const SurfaceMesh* mesh, const Curve* segment) {
    for (int16_t c = 0; c < mesh->curveCount; ++c)
        for (const Curve* chain = mesh->curves[c]; chain; chain = chain->next)
            if (chain == segment) return true;
    return false;
}

// Outward normal of the edge a-b of the first element found along it; false when none.
bool outwardNormalOfEdge(const Curve* segment, const Node* a, const Node* b, double out[3]) {
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
            if (!mesh || meshBoundedBy(mesh, segment) != (pass == 0)) continue;
            int16_t sense = 0;
            const Element* element = findEdgeElement(mesh, a, b, &sense);
            if (!element) continue;
            double d[3];
            computeUnitDirection(a->coordinates, b->coordinates, d);
            // Along the element's own order the material lies left of a counter-clockwise outline.
            double side = (signedOutlineArea(element) >= 0.0 ? 1.0 : -1.0) * sense;
            out[0] = side * d[1];
            out[1] = -side * d[0];
            out[2] = 0.0;
            return true;
        }
    return false;
}

}  // namespace

void computeLineElementAxis(const Curve* segment, const Node* previous, const Node* next, const Node* node,
                            int16_t axisKind, double out[3]) {
    if (!node) return;
    if (!previous) previous = node;
    if (!next) next = node;
    if (axisKind >= lineAxisX && axisKind <= lineAxisZ) {
        out[0] = out[1] = out[2] = 0.0;
        out[axisKind] = 1.0;
        return;
    }
    if (axisKind != lineAxisTangent && axisKind != lineAxisInPlaneNormal) return;
    double t[3];
    computeUnitDirection(previous->coordinates, next->coordinates, t);
    if (axisKind == lineAxisTangent) {
        out[0] = t[0], out[1] = t[1], out[2] = t[2];
        return;
    }
    if (next != node && outwardNormalOfEdge(segment, node, next, out)) return;
    if (previous != node && outwardNormalOfEdge(segment, previous, node, out)) return;
    out[0] = -t[1];
    out[1] = t[0];
    out[2] = 0.0;
}

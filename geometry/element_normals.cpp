// Surface element normals from the shape-function tangents and node normals averaged
// over consistently oriented elements.
#include "geometry/element_normals.h"

#include "analysis/elements/shape_functions.h"
#include "geometry/geometry_kernel.h"
#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

#include <cstddef>
#include <vector>

namespace {

// Bounds the elements averaged around one node. The search keeps the first 100 and gives its
// notice when another turns up.
constexpr int32_t elementsAroundNodeLimit = 100;
// Compared with squared lengths, so a cross product shorter than about 3.2e-8 counts as
// degenerate.
constexpr double degenerateSquaredLength = 1e-15;

// Natural coordinates of the nodes in the element library's order, then the centre.
const double triangle3Points[4][2] = {{1, 0}, {0, 1}, {0, 0}, {1.0 / 3, 1.0 / 3}};
// Corners and mid-side nodes alternate: row 1 at (0.5, 0.5) lies halfway between rows 0 and 2. The
// row number is the local node index, so the rows must keep the order of the element's node list.
const double triangle6Points[7][2] = {{1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}, {0, 0}, {0.5, 0}, {1.0 / 3, 1.0 / 3}};
const double quad4Points[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, 0}};
const double quad8Points[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, 0}};

typedef double (*ComponentFunction)(int16_t node, int16_t component, double s, double t);

// Selects the shape-function evaluator and point table by node count. The outputs are written only
// when the result is true, so callers must test it before using them.
bool familyOf(int32_t nodeCount, ComponentFunction* component, const double (**points)[2]) {
    switch (nodeCount) {
    case 3: *component = evaluateTriangle3ShapeComponent, *points = triangle3Points; return true;
    case 4: *component = evaluateQuad4ShapeComponent, *points = quad4Points; return true;
    case 6: *component = evaluateTriangle6ShapeComponent, *points = triangle6Points; return true;
    case 8: *component = evaluateQuad8ShapeComponent, *points = quad8Points; return true;
    default: return false;
    }
}

// Gives the first position holding the node, or -1, which must not be used as an index.
int32_t localIndexOf(const Element* element, const Node* node) {
    for (int32_t i = 0; i < element->nodeCount; ++i)
        if (element->nodes[i] == node) return i;
    return -1;
}

// Accepts the same counts as familyOf, so a collected element always has shape functions.
bool isSurfaceElement(const Element* element) {
    int32_t count = element->nodeCount;
    return count == 3 || count == 4 || count == 6 || count == 8;
}

// A small map from node to side mark, searched linearly, which is enough for the few neighbours
// around one node. A node is stored once; setting it again replaces its mark.
struct SideMarks {
    std::vector<const Node*> nodes;
    std::vector<int16_t> marks;
    int16_t get(const Node* node) const {
        for (size_t k = 0; k < nodes.size(); ++k)
            if (nodes[k] == node) return marks[k];
        // Zero stands for a node not yet marked, so it must not be used as a mark itself.
        return 0;
    }
    void set(const Node* node, int16_t mark) {
        for (size_t k = 0; k < nodes.size(); ++k)
            if (nodes[k] == node) {
                marks[k] = mark;
                return;
            }
        nodes.push_back(node);
        marks.push_back(mark);
    }
};

// Appends the elements that hold the node, from the given mesh or, when it is null, from every
// surface mesh in table order. That order matters, because the first element found fixes the sign
// of the averaged normal.
void collectElements(const SurfaceMesh* surface, const Node* node, std::vector<const Element*>& found) {
    bool warned = false;
    auto scan = [&](const SurfaceMesh* mesh) {
        for (int32_t i = 0; i < mesh->elementCount; ++i) {
            const Element* element = mesh->elements[i];
            if (!isSurfaceElement(element) || localIndexOf(element, node) < 0) continue;
            if ((int32_t)found.size() >= elementsAroundNodeLimit) {
                if (!warned) reportNotice("Too many elements connected to a node.");
                warned = true;
                // Leaves only the scan of this mesh; the warned flag then ends the loop over the
                // remaining meshes.
                return;
            }
            found.push_back(element);
        }
    };
    if (surface) {
        scan(surface);
        return;
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount && !warned; ++s) scan(modelTables.surfaceMeshTable[s]);
}

}  // namespace

namespace {

// Tangents along the two natural directions from the shape-function derivatives at the
// natural point, crossed; false, n unnormalised, below 1e-15.
bool shapeTangentNormal(const Element* element, double s, double t, bool current, double n[3]) {
    ComponentFunction component;
    const double(*points)[2];
    if (!familyOf(element->nodeCount, &component, &points)) return false;
    double tangentS[3] = {0, 0, 0}, tangentT[3] = {0, 0, 0};
    // With two coordinates the third tangent component stays zero, so the cross product points
    // along z.
    int32_t dimension = analysisSetup.CoordinateCount < 3 ? analysisSetup.CoordinateCount : 3;
    for (int16_t q = 0; q < element->nodeCount; ++q) {
        double ds = component(q, componentDs, s, t), dt = component(q, componentDt, s, t);
        const Node* node = element->nodes[q];
        const double* x = current ? node->screenCoordinates : node->coordinates;
        for (int32_t k = 0; k < dimension; ++k) {
            tangentS[k] += ds * x[k];
            tangentT[k] += dt * x[k];
        }
    }
    computeCrossProduct(tangentS, tangentT, n);
    double squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // The unscaled cross product stays in n here, and centreNormal relies on that.
    if (squared < degenerateSquaredLength) return false;
    double length = computeGuardedSquareRoot(squared);
    for (int k = 0; k < 3; ++k) n[k] /= length;
    return true;
}

bool normalAtRow(const Element* element, int32_t row, bool current, double n[3]) {
    ComponentFunction component;
    const double(*points)[2];
    // The extra row is the centre and exists only for model coordinates. A 4-node element accepts
    // rows 0 to 4 there, but 0 to 3 on current coordinates. A null element has no rows.
    int32_t rows = element ? element->nodeCount + (current ? 0 : 1) : 0;
    if (!element || !familyOf(element->nodeCount, &component, &points) || row < 0 || row >= rows) return false;
    return shapeTangentNormal(element, points[row][0], points[row][1], current, n);
}


// Works from the edge differences and gives a right-handed normal: points (0,0,0), (1,0,0),
// (0,1,0) give (0,0,1). Unlike computeTriangleNormalFromPoints, it returns zeros for a degenerate
// triangle.
void triangleNormalOf(const double* x1, const double* x2, const double* x3, double n[3]) {
    constexpr double shortSquared = 1e-5;
    double e1[3], e2[3], e3[3];
    for (int k = 0; k < 3; ++k) e1[k] = x1[k] - x2[k], e2[k] = x2[k] - x3[k], e3[k] = x3[k] - x1[k];
    auto squared = [](const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
    double kept[3], other[3];
    computeCrossProduct(e1, e2, kept);
    // The three edges sum to zero, so in exact arithmetic all three cross products are equal. For
    // a small or thin triangle they differ by rounding, and the longest is kept.
    if (squared(kept) < shortSquared) {
        computeCrossProduct(e2, e3, other);
        if (squared(other) > squared(kept)) copyCoordinates(other, kept);
    }
    if (squared(kept) < shortSquared) {
        computeCrossProduct(e3, e1, other);
        if (squared(other) > squared(kept)) copyCoordinates(other, kept);
    }
    // Holds the squared length until the root is taken below, so the threshold compares like with
    // like.
    double length = squared(kept);
    if (length < degenerateSquaredLength) {
        n[0] = n[1] = n[2] = 0.0;
        return;
    }
    length = computeGuardedSquareRoot(length);
    for (int k = 0; k < 3; ++k) n[k] = kept[k] / length;
}

}  // namespace

bool computeSurfaceElementNormalAtNode(const Element* element, int32_t row, double n[3]) {
    return normalAtRow(element, row, false, n);
}

bool computeSurfaceElementNormalAtNodeCurrent(const Element* element, int32_t row, double n[3]) {
    return normalAtRow(element, row, true, n);
}

// Both edges are scaled to unit length before the cross product, so the size of the triangle does
// not affect it. The three points must not lie on one line.
void computeTriangleNormalFromPoints(const double points[3][3], double n[3]) {
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    computeUnitDirection(points[0], points[1], a);
    computeUnitDirection(points[1], points[2], b);
    computeUnitCrossProduct(a, b, n);
    double length = computeGuardedSquareRoot(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) n[k] /= length;
}

void computeTriangleNormalCurrent(Node* const nodes[3], double n[3]) {
    double points[3][3];
    for (int i = 0; i < 3; ++i) copyCoordinates(nodes[i]->screenCoordinates, points[i]);
    computeTriangleNormalFromPoints(points, n);
}

// Reads only nodes 0 to 2, which are the corners of a 3-node element; on a 6-node element node 1
// is a mid-side node.
void computeTriangleNormal(const Element* element, double n[3], bool useModelCoordinates) {
    auto at = [&](int i) { return useModelCoordinates ? element->nodes[i]->coordinates : element->nodes[i]->screenCoordinates; };
    triangleNormalOf(at(0), at(1), at(2), n);
}

void computeTriangleNormalOfPoints(const double points[3][3], double n[3]) {
    triangleNormalOf(points[0], points[1], points[2], n);
}

void computeSurfaceElementNormal(const Element* element, double n[3]) {
    auto x = [&](int i) { return element->nodes[i]->coordinates; };
    switch (element->nodeCount) {
    case 3: computePlaneNormal(x(0), x(1), x(2), n); break;
    // Positions 0, 2 and 4 are the corners, with mid-side nodes between them.
    case 6: computePlaneNormal(x(0), x(2), x(4), n); break;
    case 4:
    case 8: {
        // The step is 1 for four nodes and 2 for eight, so the corners come from positions 0, 1,
        // 2, 3 or 0, 2, 4, 6.
        int step = element->nodeCount / 4;
        double corners[4][3];
        for (int i = 0; i < 4; ++i) copyCoordinates(x(i * step), corners[i]);
        computeQuadrilateralNormal(corners, n);
        break;
    }
    default: break;
    }
}

namespace {

void centreNormal(const Element* element, bool current, double n[3]) {
    constexpr double triangleCentre = 0.333333333;
    bool quadrilateral = element->nodeCount == 4 || element->nodeCount == 8;
    // Natural coordinates run from -1 to 1 on quadrilaterals, which puts the centre at (0, 0); on
    // triangles the centre is at one third in both.
    double c = quadrilateral ? 0.0 : triangleCentre;
    // A cross product under the threshold comes back unscaled, so it is divided by its length here
    // to still give a direction.
    if (!shapeTangentNormal(element, c, c, current, n)) {
        double length = computeGuardedSquareRoot(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int k = 0; k < 3; ++k) n[k] /= length;
    }
}

}  // namespace

void computeElementCentreNormal(const Element* element, double n[3]) { centreNormal(element, false, n); }
void computeElementCentreNormalCurrent(const Element* element, double n[3]) { centreNormal(element, true, n); }

void computeNodeNormalInMesh(const SurfaceMesh* surface, const Element* element, const Node* node, double n[3]) {
    computeNodeNormal(surface, element, node, n);
}

// Averaging needs the elements to agree on a side, yet their node orders may differ. One element
// is taken as the reference, a sign is passed from neighbour to neighbour around the node, and the
// signed unit normals are summed without weighting by area.
void computeNodeNormal(const SurfaceMesh* surface, const Element* element, const Node* node, double n[3]) {
    if (element) {
        computeSurfaceElementNormalAtNode(element, element->nodeCount, n);
        return;
    }
    std::vector<const Element*> elements;
    if (node) collectElements(surface, node, elements);
    // Set before any early return, so n holds a unit vector even when no element or no usable sum
    // is found.
    n[0] = 1.0, n[1] = n[2] = 0.0;
    if (elements.empty()) return;

    std::vector<int16_t> signs(elements.size(), 0);
    SideMarks marks;
    auto neighbours = [&](const Element* e, const Node** before, const Node** after) {
        // Adding count before subtracting 1 keeps the index from going negative when the node is
        // at position 0.
        int32_t count = e->nodeCount, i = localIndexOf(e, node);
        *before = e->nodes[(i + count - 1) % count];
        *after = e->nodes[(i + 1) % count];
    };
    const Node *before, *after;
    // The first element is the reference. Its neighbour before the node is marked -1 and the one
    // after it 1.
    signs[0] = 1;
    neighbours(elements[0], &before, &after);
    marks.set(before, -1);
    marks.set(after, 1);
    // Repeats until a pass assigns no sign, since an element may touch the marked ones only after
    // a later element in the list has been signed.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t e = 1; e < elements.size(); ++e) {
            if (signs[e]) continue;
            neighbours(elements[e], &before, &after);
            int16_t b = marks.get(before), a = marks.get(after);
            // Say the reference has P before the node and Q after it, so P is -1 and Q is 1. An
            // element with Q before and R after continues the same way round: sign 1, and R
            // becomes 1. One with P before and S after runs against it: sign -1, and S becomes -1.
            if (b == -1) {
                signs[e] = -1;
                if (!a) marks.set(after, -1);
            } else if (b == 1) {
                signs[e] = 1;
                if (!a) marks.set(after, 1);
            } else if (a == -1) {
                signs[e] = 1;
                marks.set(before, -1);
            } else if (a == 1) {
                signs[e] = -1;
                marks.set(before, 1);
            } else {
                continue;
            }
            changed = true;
        }
    }
    double sum[3] = {0, 0, 0};
    for (size_t e = 0; e < elements.size(); ++e) {
        // Elements that share no chain of neighbours with the first keep sign 0 and are left out,
        // as their side cannot be told.
        if (!signs[e]) continue;
        double normal[3];
        // The result can be ignored: a degenerate element leaves a cross product shorter than
        // about 3.2e-8, which hardly affects the sum.
        computeSurfaceElementNormalAtNode(elements[e], localIndexOf(elements[e], node), normal);
        for (int k = 0; k < 3; ++k) sum[k] += signs[e] * normal[k];
    }
    // Over three components whatever the model's coordinate count: the normal of a
    // plane model lies along z. A zero sum gives (1, 0, 0).
    double length = computeGuardedSquareRoot(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    if (length <= shortestDivisor) return;
    for (int k = 0; k < 3; ++k) n[k] = sum[k] / length;
}

bool findSurfaceElementNaturalPoint(const Element* element, const double point[3], double st[2]) {
    // The local array has room for eight nodes, so larger elements must be refused before the
    // copy.
    if (!element || element->nodeCount > 8) return false;
    double at[8][3];
    for (int32_t i = 0; i < element->nodeCount; ++i)
        for (int k = 0; k < 3; ++k) at[i][k] = element->nodes[i]->coordinates[k];
    return findPlaneNaturalCoordinates((int16_t)element->nodeCount, at, point, st);
}

bool placeSurfaceElementPoint(const Element* element, double s, double t, double out[3]) {
    double n[8];
    // The count is checked before the shape values are written, because n holds eight. The place
    // is then the sum of the node coordinates weighted by these values.
    if (!element || element->nodeCount > 8 || !planeShapeValues((int16_t)element->nodeCount, s, t, n)) return false;
    out[0] = out[1] = out[2] = 0;
    for (int32_t i = 0; i < element->nodeCount; ++i)
        for (int k = 0; k < 3; ++k) out[k] += n[i] * element->nodes[i]->coordinates[k];
    return true;
}

bool findSurfaceElementNodeNaturalPoint(const Element* element, int32_t node, double st[2]) {
    return element && planeNodeNaturalPosition((int16_t)element->nodeCount, (int16_t)node, st);
}

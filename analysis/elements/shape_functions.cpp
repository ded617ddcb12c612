// Shape functions by family: straight closed forms of the node functions and
// their exact derivatives. Every family writes all derivative entries of its
// nodes, zeros included, and nothing beyond them.
#include "analysis/elements/shape_functions.h"

#include "analysis/elements/library_element.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"

#include <algorithm>
#include <cmath>

// Evaluates node functions and their natural derivatives at one point and stores them node by node
// in a record: the value first, then the derivatives along s, t and u.
// evaluateShapeFunctionsByType picks the family from element type and node count. The plane
// families exist as single-component functions, which the record routines, the extruded solids and
// the inverse mapping share. bubbleOption is state shared by the plane record routines: at 1 they
// also fill the entry after the last node, so the record needs room for nodeCount + 1 entries. The
// solid, line and single-component routines do not read it.
int16_t bubbleOption = 0;

namespace {

// Natural positions of the quadrilateral families (8-node order; the 4-node
// quadrilateral takes the corners 0, 2, 4, 6).
const double quad8Positions[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
// Counterclockwise from (-1, -1). The 8-node hexahedron uses the same order for its lower and its
// upper face, so a change here renumbers that family too.
const double quad4Positions[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// Node positions of the 20-node hexahedron.
const double hexa20Positions[20][3] = {
    {-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {-1, 1, -1}, {-1, 0, -1},
    {-1, -1, 0},  {1, -1, 0},  {1, 1, 0},   {-1, 1, 0},
    {-1, -1, 1},  {0, -1, 1},  {1, -1, 1},  {1, 0, 1},  {1, 1, 1},  {0, 1, 1},  {-1, 1, 1},  {-1, 0, 1}};

// The 6-node triangle and 10-node tetrahedron write each node as a product of area
// coordinates: a corner Li(2Li - 1) (second index -1) or a mid-side 4 La Lb.
const int16_t triangle6Nodes[6][2] = {{0, -1}, {0, 1}, {1, -1}, {1, 2}, {2, -1}, {2, 0}};
// Nodes 0 to 5 repeat the 6-node triangle on L1 to L3, 6 to 8 are the middles of the edges to the
// fourth corner, and 9 is that corner itself.
const int16_t tetra10Nodes[10][2] = {{0, -1}, {0, 1}, {1, -1}, {1, 2}, {2, -1}, {2, 0}, {0, 3}, {1, 3}, {2, 3}, {3, -1}};

// Derivatives of the area coordinates of triangles (L1 = s, L2 = t, L3 = 1 - s - t)
// and tetrahedra (L4 = 1 - s - t - u) along s, t, u.
const double triangleAreaDerivative[3][3] = {{1, 0, 0}, {0, 1, 0}, {-1, -1, 0}};
// Each column sums to zero because the coordinates always add up to 1; the derivatives of the node
// functions therefore cancel for a constant field.
const double tetraAreaDerivative[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, -1, -1}};

// Area-coordinate families: the 6-node triangle (3 coordinates) and the 10-node
// tetrahedron (4 coordinates).
void evaluateAreaFamily(const int16_t (*nodes)[2], int16_t nodeCount, const double* area,
                        const double (*areaDerivative)[3], int16_t naturalCount, bool values, bool derivatives,
                        ShapeFunctionRecord* record) {
    // The table row decides the form of each node function, and the derivatives follow by the
    // chain rule from the constant derivatives of the area coordinates. Parts that are not asked
    // for keep what the record held.
    for (int16_t i = 0; i < nodeCount; ++i) {
        int16_t a = nodes[i][0], b = nodes[i][1];
        double* entry = record->entries[i];
        if (b < 0) {
            // At its own corner La = 1 and the value is 1 * (2 - 1) = 1; at the middle of an
            // adjoining edge La = 0.5 and the second factor is 0.
            if (values) entry[0] = area[a] * (2.0 * area[a] - 1.0);
            if (derivatives)
                for (int16_t k = 0; k < naturalCount; ++k) entry[1 + k] = (4.0 * area[a] - 1.0) * areaDerivative[a][k];
        } else {
            // The factor 4 makes the value 1 at the node, where both coordinates are 0.5.
            if (values) entry[0] = 4.0 * area[a] * area[b];
            if (derivatives)
                for (int16_t k = 0; k < naturalCount; ++k)
                    entry[1 + k] = 4.0 * (areaDerivative[a][k] * area[b] + area[a] * areaDerivative[b][k]);
        }
    }
}

// index is the place in the record, bubble the node number under which the 3- or 4-node component
// function knows its bubble. They differ for the quadratic families: a 6-node triangle stores the
// bubble in entry 6 but evaluates it as node 3 of the linear triangle.
void writeBubble(int16_t index, bool triangle, bool derivatives, double s, double t, ShapeFunctionRecord* record) {
    double* entry = record->entries[index];
    auto component = triangle ? evaluateTriangle3ShapeComponent : evaluateQuad4ShapeComponent;
    int16_t bubble = triangle ? 3 : 4;
    entry[0] = component(bubble, componentValue, s, t);
    if (!derivatives) return;
    entry[1] = component(bubble, componentDs, s, t);
    entry[2] = component(bubble, componentDt, s, t);
    entry[3] = 0.0;
}

// Just the exact value 1 suppresses derivatives. Shells get them in any case; their surface
// tangents are sums over these derivatives.
bool planeDerivativesWanted(int16_t elementType, int16_t valuesOnly) {
    return valuesOnly != 1 || elementType == elementShell;
}

// Common signature of the four plane component functions, which lets one loop serve each family.
// Node numbers outside a family's range give 0.
typedef double (*PlaneComponent)(int16_t node, int16_t component, double s, double t);

// Values come first, so that a values-only call can leave early; derivative entries then keep
// their earlier contents and must not be read. When derivatives are wanted the bubble is written a
// second time, now complete.
ShapeFunctionRecord* evaluatePlaneFamily(PlaneComponent component, int16_t nodeCount, bool triangle,
                                         int16_t elementType, int16_t valuesOnly, const double point[3],
                                         ShapeFunctionRecord* record) {
    double s = point[0], t = point[1];
    bool derivatives = planeDerivativesWanted(elementType, valuesOnly);
    for (int16_t i = 0; i < nodeCount; ++i) record->entries[i][0] = component(i, componentValue, s, t);
    if (bubbleOption == 1) writeBubble(nodeCount, triangle, false, s, t, record);
    if (!derivatives) return record;
    for (int16_t i = 0; i < nodeCount; ++i) {
        record->entries[i][1] = component(i, componentDs, s, t);
        record->entries[i][2] = component(i, componentDt, s, t);
        // A plane function does not change along u; the zero lets code that reads three
        // derivatives use the entry.
        record->entries[i][3] = 0.0;
    }
    if (bubbleOption == 1) writeBubble(nodeCount, triangle, true, s, t, record);
    return record;
}

// A plane family extruded along u: the plane function times (1 - u)/2, then (1 + u)/2.
ShapeFunctionRecord* extrudePlaneFamily(PlaneComponent component, int16_t planeCount, const double point[3],
                                        ShapeFunctionRecord* record) {
    // Layer 0 lies at u = -1 and layer 1 at u = +1, each in the order of the plane family. At u =
    // -1 the factor h is 1 for layer 0 and 0 for layer 1; at u = 0 both are 0.5. Derivatives are
    // written on each call, as there is no values-only switch.
    double s = point[0], t = point[1], u = point[2];
    for (int16_t layer = 0; layer < 2; ++layer) {
        double sign = layer == 0 ? -1.0 : 1.0;
        double h = (1.0 + sign * u) / 2.0;
        for (int16_t i = 0; i < planeCount; ++i) {
            double* entry = record->entries[layer * planeCount + i];
            double n = component(i, componentValue, s, t);
            entry[0] = n * h;
            entry[1] = component(i, componentDs, s, t) * h;
            entry[2] = component(i, componentDt, s, t) * h;
            entry[3] = n * sign / 2.0;
        }
    }
    return record;
}

// Unlike the plane families this has no exception by element type: 1 means values only.
bool solidDerivativesWanted(int16_t valuesOnly) { return valuesOnly != 1; }

}  // namespace

// Line families.

ShapeFunctionRecord* evaluateLine2ShapeFunctions(const double point[3], ShapeFunctionRecord* record) {
    // Writes the value and the s derivative of two entries; the t and u places keep their earlier
    // contents.
    double s = point[0];
    record->entries[0][0] = (1.0 - s) / 2.0;
    record->entries[1][0] = (1.0 + s) / 2.0;
    record->entries[0][1] = -0.5;
    record->entries[1][1] = 0.5;
    return record;
}

// The middle node is number 1, between the ends at s = -1 and s = +1. At s = 0.5 the values are
// -0.125, 0.75 and 0.375, which add up to 1. As in the 2-node line, just the s derivative is
// written.
ShapeFunctionRecord* evaluateLine3ShapeFunctions(const double point[3], ShapeFunctionRecord* record) {
    double s = point[0];
    record->entries[0][0] = s * (s - 1.0) / 2.0;
    record->entries[1][0] = 1.0 - s * s;
    record->entries[2][0] = s * (s + 1.0) / 2.0;
    record->entries[0][1] = s - 0.5;
    record->entries[1][1] = -2.0 * s;
    record->entries[2][1] = s + 0.5;
    return record;
}

// Single components of the plane families.

double evaluateTriangle3ShapeComponent(int16_t node, int16_t component, double s, double t) {
    if (node == 3) {   // the bubble 27 s t (1 - s - t)
        switch (component) {
        // The factor 27 scales the bubble to 1 at the centroid, where s, t and 1 - s - t are each
        // 1/3. It is 0 on all three edges, so it does not disturb the node values.
        case componentValue: return 27.0 * s * t * (1.0 - s - t);
        case componentDs: return 27.0 * t - 54.0 * s * t - 27.0 * t * t;
        case componentDt: return 27.0 * s - 54.0 * s * t - 27.0 * s * s;
        case componentDsDt: return 27.0 - 54.0 * s - 54.0 * t;
        case componentDs2: return -54.0 * t;
        case componentDt2: return -54.0 * s;
        default: return 0.0;
        }
    }
    if (node < 0 || node > 2) return 0.0;
    double area[3] = {s, t, 1.0 - s - t};
    switch (component) {
    case componentValue: return area[node];
    case componentDs: return triangleAreaDerivative[node][0];
    case componentDt: return triangleAreaDerivative[node][1];
    // The functions are linear, so the second derivatives are 0, like the result for an unknown
    // component.
    default: return 0.0;
    }
}

double evaluateQuad4ShapeComponent(int16_t node, int16_t component, double s, double t) {
    if (node == 4) {   // the bubble (1 - s^2)(1 - t^2)
        switch (component) {
        case componentValue: return (1.0 - s * s) * (1.0 - t * t);
        // The bubble is 1 at the centre and 0 on the four edges, where one of the factors
        // vanishes.
        case componentDs: return -2.0 * s * (1.0 - t * t);
        case componentDt: return -2.0 * t * (1.0 - s * s);
        case componentDsDt: return 4.0 * s * t;
        case componentDs2: return -2.0 * (1.0 - t * t);
        case componentDt2: return -2.0 * (1.0 - s * s);
        default: return 0.0;
        }
    }
    if (node < 0 || node > 3) return 0.0;
    double si = quad4Positions[node][0], ti = quad4Positions[node][1];
    switch (component) {
    case componentValue: return (1.0 + s * si) * (1.0 + t * ti) / 4.0;
    case componentDs: return si * (1.0 + t * ti) / 4.0;
    case componentDt: return ti * (1.0 + s * si) / 4.0;
    case componentDsDt: return si * ti / 4.0;
    // Bilinear functions have no pure second derivatives; just the mixed one above is non-zero.
    default: return 0.0;
    }
}

double evaluateTriangle6ShapeComponent(int16_t node, int16_t component, double s, double t) {
    // Node 6 is the bubble, the same function as for the 3-node triangle. It is handed on before
    // the range check, which would reject it.
    if (node == 6) return evaluateTriangle3ShapeComponent(3, component, s, t);
    // The component must be checked here because the switches below end in a default that returns
    // the second derivative along t; an unknown code would otherwise get that value.
    if (node < 0 || node > 5 || component < 0 || component > 5) return 0.0;
    double area[3] = {s, t, 1.0 - s - t};
    int16_t a = triangle6Nodes[node][0], b = triangle6Nodes[node][1];
    const double* da = triangleAreaDerivative[a];
    if (b < 0) {   // Li(2Li - 1): first derivatives (4Li - 1) dLi, second 4 dLi dLi
        switch (component) {
        case componentValue: return area[a] * (2.0 * area[a] - 1.0);
        case componentDs: return (4.0 * area[a] - 1.0) * da[0];
        case componentDt: return (4.0 * area[a] - 1.0) * da[1];
        case componentDsDt: return 4.0 * da[0] * da[1];
        case componentDs2: return 4.0 * da[0] * da[0];
        default: return 4.0 * da[1] * da[1];
        }
    }
    const double* db = triangleAreaDerivative[b];
    switch (component) {   // 4 La Lb
    case componentValue: return 4.0 * area[a] * area[b];
    case componentDs: return 4.0 * (da[0] * area[b] + area[a] * db[0]);
    case componentDt: return 4.0 * (da[1] * area[b] + area[a] * db[1]);
    case componentDsDt: return 4.0 * (da[0] * db[1] + da[1] * db[0]);
    // The product rule gives 4 * 2 * dLa * dLb, as the area coordinates have no second derivatives
    // themselves. For node 1, which is 4 s t, this is 0 and the mixed derivative above is 4.
    case componentDs2: return 8.0 * da[0] * db[0];
    default: return 8.0 * da[1] * db[1];
    }
}

double evaluateQuad8ShapeComponent(int16_t node, int16_t component, double s, double t) {
    // Node 8 is the bubble of the 4-node quadrilateral, used unchanged.
    if (node == 8) return evaluateQuad4ShapeComponent(4, component, s, t);
    if (node < 0 || node > 7) return 0.0;
    double si = quad8Positions[node][0], ti = quad8Positions[node][1];
    double xi = s * si, eta = t * ti;
    // The comparison with 0.0 is exact, since the positions are table constants of -1, 0 and 1. A
    // node with no zero coordinate is a corner. At its own corner xi = eta = 1 and the value is 2
    // * 2 * 1 / 4 = 1; at the element's centre it is -1/4.
    if (si != 0.0 && ti != 0.0) {   // corner (1 + xi)(1 + eta)(xi + eta - 1)/4
        switch (component) {
        case componentValue: return (1.0 + xi) * (1.0 + eta) * (xi + eta - 1.0) / 4.0;
        case componentDs: return si * (1.0 + eta) * (2.0 * xi + eta) / 4.0;
        case componentDt: return ti * (1.0 + xi) * (xi + 2.0 * eta) / 4.0;
        case componentDsDt: return si * ti * (2.0 * xi + 2.0 * eta + 1.0) / 4.0;
        // The factor si * si of the second derivative is 1 at a corner and is left out; the same
        // holds for ti below.
        case componentDs2: return (1.0 + eta) / 2.0;
        case componentDt2: return (1.0 + xi) / 2.0;
        default: return 0.0;
        }
    }
    // Middle of a side along s: quadratic in s and linear in t, so the second derivative along t
    // falls to the default 0. At the centre each of the four mid-side functions is 1/2, which with
    // the corners' -1/4 adds up to 1.
    if (si == 0.0) {   // (1 - s^2)(1 + eta)/2
        switch (component) {
        case componentValue: return (1.0 - s * s) * (1.0 + eta) / 2.0;
        case componentDs: return -s * (1.0 + eta);
        case componentDt: return ti * (1.0 - s * s) / 2.0;
        case componentDsDt: return -s * ti;
        case componentDs2: return -(1.0 + eta);
        default: return 0.0;
        }
    }
    // What remains are the nodes at t = 0 on the sides along t, with the roles of s and t
    // exchanged.
    switch (component) {   // (1 + xi)(1 - t^2)/2
    case componentValue: return (1.0 + xi) * (1.0 - t * t) / 2.0;
    case componentDs: return si * (1.0 - t * t) / 2.0;
    case componentDt: return -t * (1.0 + xi);
    case componentDsDt: return -si * t;
    case componentDt2: return -(1.0 + xi);
    default: return 0.0;
    }
}

// Plane families.

ShapeFunctionRecord* evaluateTriangle3ShapeFunctions(int16_t elementType, int16_t valuesOnly, const double point[3],
                                                     ShapeFunctionRecord* record) {
    // Three nodes occupy entries 0 to 2; an active bubble goes to entry 3.
    return evaluatePlaneFamily(evaluateTriangle3ShapeComponent, 3, true, elementType, valuesOnly, point, record);
}

ShapeFunctionRecord* evaluateQuad4ShapeFunctions(int16_t elementType, int16_t valuesOnly, const double point[3],
                                                 ShapeFunctionRecord* record) {
    return evaluatePlaneFamily(evaluateQuad4ShapeComponent, 4, false, elementType, valuesOnly, point, record);
}

ShapeFunctionRecord* evaluateTriangle6ShapeFunctions(int16_t elementType, int16_t valuesOnly, const double point[3],
                                                     ShapeFunctionRecord* record) {
    // The triangle flag selects the cubic bubble for entry 6, not the quadrilateral's.
    return evaluatePlaneFamily(evaluateTriangle6ShapeComponent, 6, true, elementType, valuesOnly, point, record);
}

ShapeFunctionRecord* evaluateQuad8ShapeFunctions(int16_t elementType, int16_t valuesOnly, const double point[3],
                                                 ShapeFunctionRecord* record) {
    // With eight nodes an active bubble goes to entry 8.
    return evaluatePlaneFamily(evaluateQuad8ShapeComponent, 8, false, elementType, valuesOnly, point, record);
}

// Solid families.

ShapeFunctionRecord* evaluateTetra4ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record) {
    double area[4] = {point[0], point[1], point[2], 1.0 - point[0] - point[1] - point[2]};
    for (int16_t i = 0; i < 4; ++i) record->entries[i][0] = area[i];
    if (!solidDerivativesWanted(valuesOnly)) return record;
    // The functions are the area coordinates themselves, so the derivatives are constants of the
    // table and do not depend on the point.
    for (int16_t i = 0; i < 4; ++i)
        for (int16_t k = 0; k < 3; ++k) record->entries[i][1 + k] = tetraAreaDerivative[i][k];
    return record;
}

ShapeFunctionRecord* evaluateWedge6ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record) {
    double area[3] = {point[0], point[1], 1.0 - point[0] - point[1]};
    double u = point[2];
    bool derivatives = solidDerivativesWanted(valuesOnly);
    // Nodes 0 to 2 lie at u = -1 and 3 to 5 at u = +1, each layer in the order of the 3-node
    // triangle. This is the linear triangle times a linear factor in u.
    for (int16_t layer = 0; layer < 2; ++layer) {
        double sign = layer == 0 ? -1.0 : 1.0;
        double h = (1.0 + sign * u) / 2.0;
        for (int16_t i = 0; i < 3; ++i) {
            double* entry = record->entries[layer * 3 + i];
            entry[0] = area[i] * h;
            if (!derivatives) continue;
            entry[1] = triangleAreaDerivative[i][0] * h;
            entry[2] = triangleAreaDerivative[i][1] * h;
            entry[3] = area[i] * sign / 2.0;
        }
    }
    return record;
}

ShapeFunctionRecord* evaluateHexa8ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record) {
    double s = point[0], t = point[1], u = point[2];
    bool derivatives = solidDerivativesWanted(valuesOnly);
    for (int16_t i = 0; i < 8; ++i) {
        // Both layers use the corner order of the 4-node quadrilateral: i % 4 picks the corner,
        // and i < 4 the lower face at u = -1.
        double si = quad4Positions[i % 4][0], ti = quad4Positions[i % 4][1], ui = i < 4 ? -1.0 : 1.0;
        double a = 1.0 + s * si, b = 1.0 + t * ti, c = 1.0 + u * ui;
        double* entry = record->entries[i];
        entry[0] = a * b * c / 8.0;
        if (!derivatives) continue;
        // Each derivative replaces the factor of its own axis by that axis's sign, which is the
        // derivative of 1 + s si, and keeps the other two.
        entry[1] = si * b * c / 8.0;
        entry[2] = ti * a * c / 8.0;
        entry[3] = ui * a * b / 8.0;
    }
    return record;
}

ShapeFunctionRecord* evaluateTetra10ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record) {
    double area[4] = {point[0], point[1], point[2], 1.0 - point[0] - point[1] - point[2]};
    bool derivatives = solidDerivativesWanted(valuesOnly);
    // The values are always written; just the derivatives depend on valuesOnly.
    evaluateAreaFamily(tetra10Nodes, 10, area, tetraAreaDerivative, 3, true, derivatives, record);
    return record;
}

ShapeFunctionRecord* evaluateWedge15ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record) {
    double area[3] = {point[0], point[1], 1.0 - point[0] - point[1]};
    double u = point[2];
    bool derivatives = solidDerivativesWanted(valuesOnly);
    // Faces at u = -1 (nodes 0-5) and u = +1 (nodes 9-14) in the 6-node triangle order.
    for (int16_t face = 0; face < 2; ++face) {
        double ui = face == 0 ? -1.0 : 1.0;
        double h = 1.0 + u * ui;
        for (int16_t i = 0; i < 6; ++i) {
            // Entries 6 to 8 are left out here, as they belong to the mid-height nodes written by
            // the last loop.
            double* entry = record->entries[face == 0 ? i : 9 + i];
            int16_t a = triangle6Nodes[i][0], b = triangle6Nodes[i][1];
            const double* da = triangleAreaDerivative[a];
            if (b < 0) {   // Li[(2Li - 1)(1 + u ui) - (1 - u^2)]/2
                double la = area[a];
                // At the node's own face h is 2 and 1 - u^2 is 0, which leaves Li(2Li - 1) of the
                // 6-node triangle. At mid-height on the same edge Li = 1, h = 1 and u = 0 give 1 -
                // 1 = 0, so the function vanishes at the node there.
                entry[0] = la * ((2.0 * la - 1.0) * h - (1.0 - u * u)) / 2.0;
                if (!derivatives) continue;
                // Derivative of the value by La, with u held fixed; the chain rule then needs just
                // the constant derivatives of La along s and t.
                double dl = ((4.0 * la - 1.0) * h - (1.0 - u * u)) / 2.0;
                entry[1] = dl * da[0];
                entry[2] = dl * da[1];
                entry[3] = la * ((2.0 * la - 1.0) * ui + 2.0 * u) / 2.0;
            } else {   // 2 La Lb (1 + u ui)
                const double* db = triangleAreaDerivative[b];
                entry[0] = 2.0 * area[a] * area[b] * h;
                if (!derivatives) continue;
                entry[1] = 2.0 * (da[0] * area[b] + area[a] * db[0]) * h;
                entry[2] = 2.0 * (da[1] * area[b] + area[a] * db[1]) * h;
                entry[3] = 2.0 * area[a] * area[b] * ui;
            }
        }
    }
    // Mid-height nodes 6-8 under the corners: Li(1 - u^2).
    for (int16_t i = 0; i < 3; ++i) {
        double* entry = record->entries[6 + i];
        // Full value 1 at u = 0 on the upright edge and 0 on both end faces, so these nodes do not
        // affect the faces' own functions.
        entry[0] = area[i] * (1.0 - u * u);
        if (!derivatives) continue;
        entry[1] = triangleAreaDerivative[i][0] * (1.0 - u * u);
        entry[2] = triangleAreaDerivative[i][1] * (1.0 - u * u);
        entry[3] = -2.0 * u * area[i];
    }
    return record;
}

ShapeFunctionRecord* evaluateHexa20ShapeFunctions(int16_t valuesOnly, const double point[3], ShapeFunctionRecord* record) {
    const double x[3] = {point[0], point[1], point[2]};
    bool derivatives = solidDerivativesWanted(valuesOnly);
    for (int16_t i = 0; i < 20; ++i) {
        const double* p = hexa20Positions[i];
        double* entry = record->entries[i];
        // A mid-edge node has exactly one zero coordinate in the table, which is the axis its edge
        // runs along; corners have none and get -1.
        int16_t zeroAxis = p[0] == 0.0 ? 0 : p[1] == 0.0 ? 1 : p[2] == 0.0 ? 2 : -1;
        if (zeroAxis < 0) {   // corner (1 + s si)(1 + t ti)(1 + u ui)(s si + t ti + u ui - 2)/8
            double f[3], sum = -2.0;
            for (int16_t k = 0; k < 3; ++k) {
                f[k] = 1.0 + x[k] * p[k];
                sum += x[k] * p[k];
            }
            // At its own corner the factors are 2, 2 and 2 and sum is 3 - 2 = 1, so the value is 8
            // / 8 = 1. At the centre it is -2 / 8, and the eight corners' -2 and the twelve
            // mid-edges' 3 add up to 1.
            entry[0] = f[0] * f[1] * f[2] * sum / 8.0;
            if (!derivatives) continue;
            for (int16_t k = 0; k < 3; ++k) {
                double others = f[(k + 1) % 3] * f[(k + 2) % 3];
                // Product rule: sum comes from differentiating the node's own factor and f[k] from
                // differentiating the sum, each with the sign p[k]. The modulo above picks the two
                // other axes.
                entry[1 + k] = p[k] * others * (sum + f[k]) / 8.0;
            }
        } else {   // mid-edge (1 - x^2)(1 + y yi)(1 + z zi)/4, x the axis where the node sits at 0
            // The other two axes in cyclic order; their order does not matter, since they enter
            // symmetrically.
            int16_t j = (zeroAxis + 1) % 3, k = (zeroAxis + 2) % 3;
            double g = 1.0 - x[zeroAxis] * x[zeroAxis];
            double fj = 1.0 + x[j] * p[j], fk = 1.0 + x[k] * p[k];
            entry[0] = g * fj * fk / 4.0;
            if (!derivatives) continue;
            entry[1 + zeroAxis] = -2.0 * x[zeroAxis] * fj * fk / 4.0;
            entry[1 + j] = g * p[j] * fk / 4.0;
            entry[1 + k] = g * fj * p[k] / 4.0;
        }
    }
    return record;
}

// Quadratic in the triangle but linear along u: nodes 0 to 5 at u = -1, 6 to 11 at u = +1, without
// mid-height nodes. The 15-node wedge is the family with those.
ShapeFunctionRecord* evaluateWedge12ShapeFunctions(const double point[3], ShapeFunctionRecord* record) {
    return extrudePlaneFamily(evaluateTriangle6ShapeComponent, 6, point, record);
}

// Eight nodes of the quadratic quadrilateral on each of two layers, linear between them;
// bubbleOption has no influence here.
ShapeFunctionRecord* evaluateHexa16ShapeFunctions(const double point[3], ShapeFunctionRecord* record) {
    return extrudePlaneFamily(evaluateQuad8ShapeComponent, 8, point, record);
}

// Dispatch.

ShapeFunctionRecord* evaluateShapeFunctionsByType(int16_t type, int16_t nodeCount, const double point[3],
                                                  int16_t valuesOnly, ShapeFunctionRecord* record) {
    // The type has to be tested before the node count, because the counts overlap: 4 nodes mean a
    // tetrahedron here, a two-node line for a curve interface and a quadrilateral for a plane
    // type.
    if (isVolumeElementType(type) || isFacedInterfaceType(type)) {
        switch (nodeCount) {
        case 4: return evaluateTetra4ShapeFunctions(valuesOnly, point, record);
        case 6: return evaluateWedge6ShapeFunctions(valuesOnly, point, record);
        case 8: return evaluateHexa8ShapeFunctions(valuesOnly, point, record);
        case 10: return evaluateTetra10ShapeFunctions(valuesOnly, point, record);
        case 12: return evaluateWedge12ShapeFunctions(point, record);
        case 15: return evaluateWedge15ShapeFunctions(valuesOnly, point, record);
        case 16: return evaluateHexa16ShapeFunctions(point, record);
        case 20: return evaluateHexa20ShapeFunctions(valuesOnly, point, record);
        // A count without a family returns null and leaves the record untouched; callers must test
        // the result before they read it.
        default: return nullptr;
        }
    }
    if (isCurveInterfaceType(type)) {
        // The node count covers both sides of the interface, but the functions are those of one
        // side: 4 nodes give the 2-node line and 6 the 3-node line. The entries of the second half
        // are not written.
        if (nodeCount == 4) return evaluateLine2ShapeFunctions(point, record);
        if (nodeCount == 6) return evaluateLine3ShapeFunctions(point, record);
        return nullptr;
    }
    // These types have no functions in this routine. The remaining types, shells among them, go on
    // to the plane families by node count.
    if (isLineElementType(type) || isBarrierType(type) || type < 0) return nullptr;
    switch (nodeCount) {
    case 3: return evaluateTriangle3ShapeFunctions(type, valuesOnly, point, record);
    case 4: return evaluateQuad4ShapeFunctions(type, valuesOnly, point, record);
    case 6: return evaluateTriangle6ShapeFunctions(type, valuesOnly, point, record);
    case 8: return evaluateQuad8ShapeFunctions(type, valuesOnly, point, record);
    default: return nullptr;
    }
}

void evaluateElementShapeFunctions(const LibraryElement* element, const double point[3], int16_t valuesOnly,
                                   ShapeFunctionRecord* record) {
    // The type comes from objectPropertySet. Without it the record stays unchanged, as it does
    // when the dispatch finds no family; the caller gets no sign of either.
    const PropertySet* set = element->objectPropertySet;
    if (!set) return;
    evaluateShapeFunctionsByType(set->elementType, element->nodeCount, point, valuesOnly, record);
}

ShapeFunctionRecord* evaluatePlaneShapeFunctionSet(int16_t nodeCount, const double point[3], int16_t valuesOnly,
                                                   ShapeFunctionRecord* record) {
    // Just the plane counts are let through. The plane stress type then stands for any plane
    // element: it leads to the plane families and, not being a shell, obeys valuesOnly.
    if (nodeCount != 3 && nodeCount != 4 && nodeCount != 6 && nodeCount != 8) return nullptr;
    return evaluateShapeFunctionsByType(elementPlaneStress, nodeCount, point, valuesOnly, record);
}

void evaluatePlaneShapeComponent(const LibraryElement* element, int16_t component, double s, double t,
                                 double* values) {
    // Writes one component for each node into values, which must hold nodeCount numbers. Second
    // derivatives can be had this way, which the records do not contain. Other node counts leave
    // values as they were, and the bubble is not included.
    PlaneComponent evaluate = nullptr;
    switch (element->nodeCount) {
    case 3: evaluate = evaluateTriangle3ShapeComponent; break;
    case 4: evaluate = evaluateQuad4ShapeComponent; break;
    case 6: evaluate = evaluateTriangle6ShapeComponent; break;
    case 8: evaluate = evaluateQuad8ShapeComponent; break;
    default: return;
    }
    for (int16_t i = 0; i < element->nodeCount; ++i) values[i] = evaluate(i, component, s, t);
}

namespace {

// Null for a count without a plane family; both callers test it before the first evaluation.
PlaneComponent planeComponentOf(int16_t nodeCount) {
    switch (nodeCount) {
    case 3: return evaluateTriangle3ShapeComponent;
    case 4: return evaluateQuad4ShapeComponent;
    case 6: return evaluateTriangle6ShapeComponent;
    case 8: return evaluateQuad8ShapeComponent;
    default: return nullptr;
    }
}

}  // namespace

// Gives the place where the node's own function is 1, from the same tables as the functions, so
// numbering cannot drift apart. On false natural is not written.
bool planeNodeNaturalPosition(int16_t nodeCount, int16_t node, double natural[2]) {
    // Triangles: L1 = s, L2 = t, L3 = 1 - s - t, so the corners are (1, 0), (0, 1), (0, 0).
    static const double triangleCorners[3][2] = {{1, 0}, {0, 1}, {0, 0}};
    if (node < 0 || node >= nodeCount) return false;
    switch (nodeCount) {
    case 3: natural[0] = triangleCorners[node][0], natural[1] = triangleCorners[node][1]; return true;
    case 4: natural[0] = quad4Positions[node][0], natural[1] = quad4Positions[node][1]; return true;
    case 8: natural[0] = quad8Positions[node][0], natural[1] = quad8Positions[node][1]; return true;
    case 6: {
        // A corner takes itself as the second end, so that the average below returns the corner.
        // Node 1 lies between corners 0 and 1, which gives (0.5, 0.5).
        const int16_t a = triangle6Nodes[node][0], b = triangle6Nodes[node][1] < 0 ? a : triangle6Nodes[node][1];
        natural[0] = (triangleCorners[a][0] + triangleCorners[b][0]) / 2;
        natural[1] = (triangleCorners[a][1] + triangleCorners[b][1]) / 2;
        return true;
    }
    default: return false;
    }
}

// Plain node values without a record; bubbleOption does not add an entry, so values needs room for
// exactly nodeCount numbers.
bool planeShapeValues(int16_t nodeCount, double s, double t, double* values) {
    PlaneComponent component = planeComponentOf(nodeCount);
    if (!component) return false;
    for (int16_t i = 0; i < nodeCount; ++i) values[i] = component(i, componentValue, s, t);
    return true;
}

bool findPlaneNaturalCoordinates(int16_t nodeCount, const double (*nodes)[3], const double point[3], double natural[2]) {
    PlaneComponent component = planeComponentOf(nodeCount);
    if (!component) return false;
    const bool triangle = nodeCount == 3 || nodeCount == 6;
    // The search starts at the centroid of the triangle or the centre of the quadrilateral, where
    // no corner is favoured.
    double s = triangle ? 1.0 / 3 : 0, t = s;
    // The largest coordinate difference from node 0 serves as the length scale for the degeneracy
    // test below. It is 0 when all nodes coincide, and no map exists then.
    double size = 0;
    for (int16_t i = 1; i < nodeCount; ++i)
        for (int k = 0; k < 3; ++k) size = std::max(size, std::fabs(nodes[i][k] - nodes[0][k]));
    if (size == 0) return false;
    // Gauss-Newton on |x(s, t) - p|^2: one step for the straight faces, a few for curved or
    // distorted ones.
    for (int iteration = 0; iteration < 50; ++iteration) {
        double x[3] = {0, 0, 0}, xs[3] = {0, 0, 0}, xt[3] = {0, 0, 0};
        for (int16_t i = 0; i < nodeCount; ++i) {
            const double n = component(i, componentValue, s, t), ns = component(i, componentDs, s, t),
                         nt = component(i, componentDt, s, t);
            for (int k = 0; k < 3; ++k) x[k] += n * nodes[i][k], xs[k] += ns * nodes[i][k], xt[k] += nt * nodes[i][k];
        }
        // a, b and c form the symmetric 2 x 2 normal matrix of the tangents, gs and gt the
        // residual projected on them. A point off the surface is handled too: the search settles
        // where the remaining distance is perpendicular to both tangents.
        double r[3], a = 0, b = 0, c = 0, gs = 0, gt = 0;
        for (int k = 0; k < 3; ++k) {
            r[k] = point[k] - x[k];
            a += xs[k] * xs[k], b += xs[k] * xt[k], c += xt[k] * xt[k];
            gs += xs[k] * r[k], gt += xt[k] * r[k];
        }
        const double det = a * c - b * b;
        // det is the squared area factor and grows with the fourth power of length, so the limit
        // is scaled alike and does not depend on the model's units. The negated comparison also
        // rejects a NaN.
        if (!(det > 1e-24 * size * size * size * size)) return false;
        // Solves the 2 x 2 system by Cramer's rule. For the square (0, 0) to (2, 2) and the point
        // (1.5, 1) the start is the centre (1, 1): a = c = 1, b = 0, gs = 0.5 and gt = 0, so ds =
        // 0.5 and dt = 0. The next pass finds a zero step and ends.
        const double ds = (c * gs - b * gt) / det, dt = (a * gt - b * gs) / det;
        s += ds, t += dt;
        if (!std::isfinite(s) || !std::isfinite(t)) return false;
        // The step is measured in natural units, so the limit is independent of the element's
        // size. The step is already added at this point. The result may lie outside the element;
        // callers that need an inside test must check s and t themselves.
        if (std::fabs(ds) + std::fabs(dt) < 1e-14) {
            natural[0] = s, natural[1] = t;
            return true;
        }
    }
    // No convergence within the iteration limit; natural is left unwritten, as in the other
    // failures.
    return false;
}

// Surface element frames: the normal from the tangents, the in-plane axes from the
// local axis set or from the projected global X axis, then the quarter turns.
#include "analysis/elements/surface_frames.h"

#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/project_setup.h"

#include <cmath>

namespace {

// Components below this are rounded to exactly 0 after normalising the axes.
constexpr double negligibleComponent = 1e-10;

double length3(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The result is built in a local array first, so out may be the same array as a or b.
void cross(const double a[3], const double b[3], double out[3]) {
    double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    out[0] = c[0], out[1] = c[1], out[2] = c[2];
}

// a x b, normalised when longer than 1e-6.
void unitCross(const double a[3], const double b[3], double out[3]) {
    // A product of length 1e-6 or less is left as it is, neither scaled nor cleared. Nearly
    // parallel inputs therefore give a tiny vector instead of an axis made of rounding noise.
    cross(a, b, out);
    double length = length3(out);
    if (length > 1e-6)
        for (int i = 0; i < 3; ++i) out[i] /= length;
}

// A zero vector stays zero instead of turning into NaN.
void normalise(double v[3]) {
    double length = length3(v);
    if (length > 1e-99)
        for (int i = 0; i < 3; ++i) v[i] /= length;
}

// Coincident points give the zero vector, which the cross products built on it carry on as zero.
void unitDirection(const double from[3], const double to[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = to[i] - from[i];
    double length = length3(out);
    for (int i = 0; i < 3; ++i) out[i] = length < 1e-29 ? 0.0 : out[i] / length;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void setColumns(double frame[3][3], const double e1[3], const double e2[3], const double n[3]) {
    for (int i = 0; i < 3; ++i) {
        frame[i][0] = e1[i];
        frame[i][1] = e2[i];
        frame[i][2] = n[i];
    }
}

// Sums the node coordinates with three columns of the record: column 0 gives the point, columns 1
// and 2 the two tangents. The record must hold an entry for each of the count nodes.
void tangentsFromRecord(const ShapeFunctionRecord* record, const LibraryNode* nodes, int16_t count,
                        double tangents[2][3], double point[3]) {
    for (int j = 0; j < 3; ++j) tangents[0][j] = tangents[1][j] = point[j] = 0.0;
    for (int16_t k = 0; k < count; ++k)
        for (int j = 0; j < 3; ++j) {
            tangents[0][j] += record->entries[k][1] * nodes[k].coordinates[j];
            tangents[1][j] += record->entries[k][2] * nodes[k].coordinates[j];
            point[j] += record->entries[k][0] * nodes[k].coordinates[j];
        }
}

// Makes the frame's axes orthonormal, the normal first.
void orthonormaliseFrameAxes(double frame[3][3]) {
    double e1[3], e2[3], n[3];
    // The inputs here are sums of several frames, so the columns may be neither unit vectors nor
    // perpendicular to each other.
    for (int i = 0; i < 3; ++i) e1[i] = frame[i][0], e2[i] = frame[i][1], n[i] = frame[i][2];
    normalise(n);
    // The longer in-plane axis is trusted as the reference. Where the summed frames disagree their
    // axes cancel: two opposed e1 add up to zero, while two equal e2 add up to length 2, so e1 is
    // then rebuilt from e2.
    if (length3(e1) <= length3(e2)) {
        unitCross(e2, n, e1);
        // Recomputing the reference axis removes its part along n but keeps its direction within
        // the surface. The order of the factors keeps e1, e2, n right-handed in both branches.
        unitCross(n, e1, e2);
    } else {
        unitCross(n, e1, e2);
        unitCross(e2, n, e1);
    }
    setColumns(frame, e1, e2, n);
}

}  // namespace

void computeRadialSurfaceAxes(const LocalAxisSet* set, const double p[3], double e1[3], double e2[3],
                              const double n[3]) {
    const double* b0 = set->axisB[0];
    const double* b1 = set->axisB[1];
    double a[3], foot[3], r[3];
    // The radial direction r runs from the foot of the perpendicular on the axis line b0-b1 to the
    // point p. A point lying on the axis gives r = 0, and with it no circumferential direction.
    unitDirection(b0, b1, a);
    double denominator = dot(b1, a) - dot(b0, a);
    // Position of the foot between b0 (0) and b1 (1). For b0 = (0, 0, 0), b1 = (0, 0, 2) and p =
    // (3, 0, 1) it is 0.5, so the foot is (0, 0, 1), r is (1, 0, 0) and r x a is (0, -1, 0). When
    // b0 and b1 coincide, b0 serves as the foot.
    double lambda = std::fabs(denominator) > 1e-29 ? (dot(p, a) - dot(b0, a)) / denominator : 0.0;
    for (int i = 0; i < 3; ++i) foot[i] = (1.0 - lambda) * b0[i] + lambda * b1[i];
    unitDirection(foot, p, r);
    // The selector decides which in-plane axis takes the circumferential direction r x a; the
    // other one is completed with the normal.
    if (set->axisSelector == 0) {
        unitCross(r, a, e1);
        unitCross(n, e1, e2);
    } else {
        unitCross(r, a, e2);
        unitCross(e2, n, e1);
    }
}

void buildSurfaceFrame(const LibraryElement* element, const double tangents[2][3], double frame[3][3],
                       const double point[3]) {
    double n[3], e1[3], e2[3];
    // The order of the tangents fixes the side the normal points to; swapping them would flip it
    // and, with it, the in-plane axes derived from it.
    cross(tangents[0], tangents[1], n);
    normalise(n);
    const LocalAxisSet* set = element->localAxisSet;
    if (set && set->complete) {
        if (set->kind == localAxisSurface && analysisSettings.analysisDimension == 3 &&
            set->arrangement == localAxisRadial) {
            computeRadialSurfaceAxes(set, point, e1, e2, n);
        } else {
            double a[3];
            // Here the set gives one fixed direction for the whole surface, so the point is not
            // used.
            unitDirection(set->axisB[0], set->axisB[1], a);
            if (set->axisSelector == 0) {
                for (int i = 0; i < 3; ++i) e1[i] = a[i];
                // The two products project the given direction onto the surface. With n = (0, 0,
                // 1) and a = (0.6, 0, 0.8), e2 becomes (0, 1, 0) and e1 then (1, 0, 0). Reversing
                // the order would use e2 before it is set.
                unitCross(n, e1, e2);
                unitCross(e2, n, e1);
            } else {
                for (int i = 0; i < 3; ++i) e2[i] = a[i];
                unitCross(e2, n, e1);
                unitCross(n, e1, e2);
            }
        }
        setColumns(frame, e1, e2, n);
        // Returning here means that the element's quarter turns act only on the default axes
        // below, not on axes taken from a complete local axis set.
        return;
    }
    // The first axis follows the global X axis projected onto the surface, or the
    // global Y direction crossed with the normal when the surface faces X.
    if (std::fabs(n[0]) >= 0.999) {
        // With n near the X axis the projection of X nearly vanishes, so e1 is Y x n and e2 is n x
        // e1. For n = (1, 0, 0) this gives e1 = (0, 0, -1) and e2 = (0, 1, 0).
        e1[0] = n[2], e1[1] = 0.0, e1[2] = -n[0];
        e2[0] = -n[0] * n[1], e2[1] = n[0] * n[0] + n[2] * n[2], e2[2] = -n[1] * n[2];
    } else {
        // X minus its part along n, using 1 - n[0]^2 = n[1]^2 + n[2]^2 for the unit normal, and e2
        // = n x X. For n = (0.6, 0, 0.8), e1 is (0.64, 0, -0.48) and becomes (0.8, 0, -0.6) once
        // normalised.
        e1[0] = n[1] * n[1] + n[2] * n[2], e1[1] = -n[0] * n[1], e1[2] = -n[0] * n[2];
        e2[0] = 0.0, e2[1] = n[2], e2[2] = -n[1];
    }
    normalise(e1);
    normalise(e2);
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(e1[i]) < negligibleComponent) e1[i] = 0.0;
        if (std::fabs(e2[i]) < negligibleComponent) e2[i] = 0.0;
    }
    // Each pass turns the axes by 90 degrees about n: a positive count maps (e1, e2) to (e2, -e1),
    // a negative one to (-e2, e1). Starting from X and Y, one positive turn gives Y and -X; four
    // turns restore the start. The normal does not change.
    for (int k = 0; k < std::abs((int)element->axisTurns); ++k) {
        double t1[3], t2[3];
        for (int i = 0; i < 3; ++i) {
            if (element->axisTurns > 0) t1[i] = e2[i], t2[i] = -e1[i];
            else t1[i] = -e2[i], t2[i] = e1[i];
        }
        for (int i = 0; i < 3; ++i) e1[i] = t1[i], e2[i] = t2[i];
    }
    setColumns(frame, e1, e2, n);
}

void computeSurfaceFrameFromRecord(const LibraryElement* element, const ShapeFunctionRecord* record,
                                   double frame[3][3]) {
    double tangents[2][3], point[3];
    tangentsFromRecord(record, element->nodes, element->nodeCount, tangents, point);
    buildSurfaceFrame(element, tangents, frame, point);
}

void computeSurfaceFrameAtNaturalPoint(const LibraryElement* element, const double natural[3], double frame[3][3]) {
    ShapeFunctionRecord record;
    // When the shape functions cannot be evaluated, the frame keeps whatever the caller had in it.
    if (!evaluateShapeFunctionsByType(elementShell, element->nodeCount, natural, 0, &record)) return;
    computeSurfaceFrameFromRecord(element, &record, frame);
}

void computeSurfaceFrameAtPoint(const LibraryElement* element, double frame[3][3], int16_t entry) {
    if (entry < 0) {
        int16_t n = element->nodeCount;
        double centre[3] = {0.0, 0.0, 0.0};
        // Elements with 4 or 8 nodes have their centre at (0, 0) in natural coordinates; the
        // triangles have it at one third in both directions.
        if (n != 4 && n != 8) centre[0] = centre[1] = 0.333333333;
        computeSurfaceFrameAtNaturalPoint(element, centre, frame);
        return;
    }
    // The entry is not checked against the table size here, so the caller must pass one below
    // integrationTableEntries.
    computeSurfaceFrameFromRecord(element, &integrationPointTable.shapeRecords[entry], frame);
}

void computeQuad8CentrePoint(const LibraryElement* element, double point[3]) {
    if (element->nodeCount != 8) return;
    // The corners sit at the even indices and the mid-side nodes at the odd ones. The weights add
    // up to 4 * -0.25 + 4 * 0.5 = 1. For a square of side 2 at the origin both x sums are 4, which
    // gives -1 + 2 = 1, the middle.
    for (int j = 0; j < 3; ++j) {
        double corners = 0.0, middles = 0.0;
        for (int16_t k = 0; k < 8; k += 2) corners += element->nodes[k].coordinates[j];
        for (int16_t k = 1; k < 8; k += 2) middles += element->nodes[k].coordinates[j];
        point[j] = -0.25 * corners + 0.5 * middles;
    }
}

void computeSurfaceFrameAtNode(const LibraryElement* element, int16_t node, double frame[3][3]) {
    const IntegrationPointTable& table = integrationPointTable;
    int16_t n = element->nodeCount;
    const PropertySet* set = element->propertySet;
    if (!(isThinPlateOrShellProperty(set) && (n == 6 || n == 8))) {
        // The records at the nodes follow those of the rule points, so with 9 rule points node 2
        // is entry 11.
        int16_t entry = table.rulePointCount + node;
        if (entry < 0 || entry >= integrationTableEntries) return;
        double tangents[2][3], point[3];
        tangentsFromRecord(&table.shapeRecords[entry], element->nodes, n, tangents, point);
        // The node's own coordinates are passed instead of the interpolated point; a radial axis
        // set measures from them.
        buildSurfaceFrame(element, tangents, frame, element->nodes[node].coordinates);
        return;
    }
    // Thin 6- and 8-node elements: the table holds the 3- or 4-node sub-element fill.
    static const int16_t six[4][4] = {{0, 1, 5, -1}, {1, 2, 3, -1}, {1, 3, 5, -1}, {3, 4, 5, -1}};
    // Index 8 is not a node of the element; it stands for the computed centre point, which all
    // four quadrilaterals share. In the table above, -1 only fills the unused fourth place.
    static const int16_t eight[4][4] = {{0, 1, 8, 7}, {1, 2, 3, 8}, {3, 4, 5, 8}, {5, 6, 7, 8}};
    const int16_t (*subElements)[4] = n == 6 ? six : eight;
    int16_t vertices = n == 6 ? 3 : 4;
    // The rule points are split evenly over the four sub-elements, and the records at a
    // sub-element's vertices follow its own share. With 12 rule points m is 3, so vertex 2 uses
    // entry 5.
    int16_t m = table.rulePointCount / 4;
    double centre[3] = {0.0, 0.0, 0.0};
    computeQuad8CentrePoint(element, centre);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) frame[i][j] = 0.0;
    // A node may belong to several sub-elements, and each contributes its own frame. In the 6-node
    // table, node 1 appears in three triangles and node 0 in one.
    for (int16_t sub = 0; sub < 4; ++sub)
        for (int16_t j = 0; j < vertices; ++j) {
            if (subElements[sub][j] != node) continue;
            const ShapeFunctionRecord& record = table.shapeRecords[m + j];
            double tangents[2][3] = {{0, 0, 0}, {0, 0, 0}};
            for (int16_t v = 0; v < vertices; ++v) {
                int16_t index = subElements[sub][v];
                const double* x = index == 8 ? centre : element->nodes[index].coordinates;
                for (int c = 0; c < 3; ++c) {
                    tangents[0][c] += record.entries[v][1] * x[c];
                    tangents[1][c] += record.entries[v][2] * x[c];
                }
            }
            double part[3][3];
            buildSurfaceFrame(element, tangents, part, element->nodes[node].coordinates);
            // The frames are summed without dividing by their number, because the final step
            // restores unit length anyway.
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) frame[a][b] += part[a][b];
        }
    orthonormaliseFrameAxes(frame);
}

void computeSurfaceAreaJacobian(int16_t nodeCount, const LibraryNode* nodes, int16_t entry, double* result) {
    // An entry outside the table leaves the result untouched, so the caller should set it
    // beforehand.
    if (entry < 0 || entry >= integrationTableEntries) return;
    double tangents[2][3], point[3], n[3];
    tangentsFromRecord(&integrationPointTable.shapeRecords[entry], nodes, nodeCount, tangents, point);
    cross(tangents[0], tangents[1], n);
    *result = length3(n);
}

// Element mass matrices. Consistent continuum and surface masses couple equal
// components only (N_a N_b on the diagonal of each node pair's block), so that a
// rigid translation carries exactly the element's mass in its own direction. Lumped
// masses split the element's mass equally over its nodes; line elements lump their
// translations only, since half the member's mass is no rotary inertia.
#include "analysis/elements/element_mass.h"

#include "analysis/drivers/dynamic_settings.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/point_jacobians.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "platform/memory_blocks.h"
#include "results/unit_system.h"

#include <cmath>
#include <initializer_list>

// Builds the mass matrix of one element into a single shared scratch buffer and returns its order,
// the element's local DOF count. The dispatcher picks a routine by element type; that routine
// zeroes the buffer, works out mass per integration point or per member, and adds it by node pair.
// Consistent results are a packed lower triangle, lumped ones a plain diagonal, so a reader must
// know which kind was asked for. The next call overwrites the buffer, and may move it.
double* elementMassScratch = nullptr;
int32_t elementMassScratchCapacity = 0;

namespace {

// Row-wise lower triangle, with the indices swapped when needed: (2, 1) and (1, 2) both give 2 * 3
// / 2 + 1 = 4.
inline int32_t packedAt(int32_t i, int32_t j) { return i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i; }

// Grows without keeping the old contents, which suits callers that zero the buffer next; a pointer
// taken earlier is dead after a growth.
void reserveScratch(int32_t count) {
    if (count <= elementMassScratchCapacity) return;
    freeBlock(elementMassScratch);
    elementMassScratch = allocateArray<double>(count);
    elementMassScratchCapacity = count;
}

// Zeroes and returns the local DOF count.
int16_t startOutput(const LibraryElement* element, int16_t massKind) {
    int16_t n = (int16_t)(element->nodeCount * element->dofPerNodeExtra);
    // Four nodes of 3 DOFs make n = 12: 78 packed entries when consistent, 12 diagonal ones when
    // lumped.
    int32_t count = massKind == consistentMass ? (int32_t)n * (n + 1) / 2 : n;
    reserveScratch(count > 0 ? count : 1);
    for (int32_t k = 0; k < count; ++k) elementMassScratch[k] = 0.0;
    return n;
}

// Adds m_ab to every component of the listed ones of the node pair (consistent),
// or to the node's components (lumped, a == b only).
void addNodePair(int16_t massKind, int16_t d, int16_t a, int16_t b, int16_t firstComponent, int16_t endComponent,
                 double value) {
    for (int16_t i = firstComponent; i < endComponent; ++i) {
        // Row and column share the component i, so no mass couples different directions.
        int32_t r = a * d + i, c = b * d + i;
        if (massKind == consistentMass) {
            if (r >= c) elementMassScratch[packedAt(r, c)] += value;
        } else if (a == b) {
            elementMassScratch[r] += value;
        }
    }
}

// N_a N_b w rho f over the points, or the equal split of the total.
void integrateShapeProducts(const LibraryElement* element, int16_t massKind, int16_t endComponent,
                            const double* pointFactors, int16_t points) {
    int16_t nodes = element->nodeCount, d = element->dofPerNodeExtra;
    double total = 0.0;
    for (int16_t p = 0; p < points; ++p) {
        // The total is gathered for both kinds, but only the lumped branch after the loop uses it.
        total += pointFactors[p];
        if (massKind != consistentMass) continue;
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        for (int16_t a = 0; a < nodes; ++a)
            for (int16_t b = 0; b <= a; ++b)
                addNodePair(1, d, a, b, 0, endComponent, record.entries[a][0] * record.entries[b][0] * pointFactors[p]);
    }
    if (massKind == consistentMass) return;
    // A mass of 16 on eight nodes puts 2 on each listed component of each node. The components are
    // not shares of one another: each direction carries the full mass.
    for (int16_t a = 0; a < nodes; ++a) addNodePair(0, d, a, a, 0, endComponent, total / nodes);
}

// Area measure of a surface element at the rule points of its plane family.
int16_t fillSurfaceRule(const LibraryElement* element, double* areas) {
    int16_t nodes = element->nodeCount;
    bool triangle = nodes == 3 || nodes == 6;
    // The point count is set before the table is filled and read back afterwards. Triangles of 3
    // or 6 nodes ask for 7 points, other surfaces for 9.
    integrationPointTable.rulePointCount = triangle ? 7 : 9;
    fillIntegrationPointShapeTable(nodes, elementPlaneStress, fillRulePoints);
    int16_t points = integrationPointTable.rulePointCount;
    for (int16_t p = 0; p < points; ++p) {
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
        // Tangents along the two parametric directions, taken in all three coordinates, so a
        // surface tilted in space gets its true area and not a projected one.
        double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
        for (int16_t a = 0; a < nodes; ++a)
            for (int16_t k = 0; k < 3; ++k) {
                t1[k] += record.entries[a][1] * element->nodes[a].coordinates[k];
                t2[k] += record.entries[a][2] * element->nodes[a].coordinates[k];
            }
        double n[3] = {t1[1] * t2[2] - t1[2] * t2[1], t1[2] * t2[0] - t1[0] * t2[2], t1[0] * t2[1] - t1[1] * t2[0]};
        // The length of the cross product is the area per unit of parametric area; the weight
        // makes it the point's share of the surface.
        areas[p] = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) * integrationPointTable.weights[p];
    }
    // The table no longer holds the element's own rule.
    clearConstitutiveCache();
    return points;
}

int16_t surfaceMass(LibraryElement* element, int16_t massKind, double thickness, int16_t endComponent) {
    int16_t n = startOutput(element, massKind);
    double factors[integrationRuleRoom];
    int16_t points = fillSurfaceRule(element, factors);
    double rho = elementMassDensity(element);
    // Turns each area share into a mass; together the factors add up to the element's mass.
    for (int16_t p = 0; p < points; ++p) factors[p] *= thickness * rho;
    integrateShapeProducts(element, massKind, endComponent, factors, points);
    return n;
}

}  // namespace

double elementMassDensity(const LibraryElement* element) { return propertyMassDensity(element->propertySet); }

double propertyMassDensity(const PropertySet* set) {
    return convertByUnitSystem(set->parameters.unitWeight[0]);
}

int16_t computeContinuumMassMatrix(LibraryElement* element, int16_t massKind, double thickness) {
    const PropertySet* set = element->propertySet;
    // Must come before the point count is read, since the loop works from the shared integration
    // point table and another element may have used it last.
    prepareElementConstitutiveData(element, 0, 1);
    int16_t n = startOutput(element, massKind);
    int16_t points = integrationPointTable.rulePointCount;
    // The factors array holds integrationRuleRoom values; an empty or larger rule leaves the
    // zeroed matrix as the result.
    if (points <= 0 || points > integrationRuleRoom) return n;
    bool axisymmetric = set->elementType == elementAxisymmetric;
    // Number of translations that carry mass: three for solids, two for the plane and axisymmetric
    // types.
    int16_t dimension = set->elementType == elementSolid ? 3 : 2;
    double rho = elementMassDensity(element), factors[integrationRuleRoom];
    for (int16_t p = 0; p < points; ++p) {
        double J[3][3], Jinv[3][3];
        double w = evaluateIntegrationPoint(element, p, J, Jinv) * integrationPointTable.weights[p] * thickness;
        if (axisymmetric) {
            // The stiffness integrates over the whole ring; so does the mass.
            double r = 0.0;
            const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
            for (int16_t a = 0; a < element->nodeCount; ++a) r += record.entries[a][0] * element->nodes[a].coordinates[0];
            // The radius is the first coordinate interpolated at the point; the factor 2 pi r
            // sweeps the point's area round the full ring.
            w *= twoPi * r;
        }
        factors[p] = w * rho;
    }
    integrateShapeProducts(element, massKind, dimension, factors, points);
    return n;
}

int16_t computePlateMassMatrix(LibraryElement* element, int16_t massKind, double thickness) {
    return surfaceMass(element, massKind, thickness, 1);   // the transverse displacement only
}

int16_t computeShellMassMatrix(LibraryElement* element, int16_t massKind, double thickness) {
    return surfaceMass(element, massKind, thickness, 3);   // the three translations
}

int16_t computeLineElementMassMatrix(LibraryElement* element, int16_t massKind) {
    const PropertySet* set = element->propertySet;
    int16_t n = startOutput(element, massKind);
    if (element->nodeCount < 2) return n;
    const double* x1 = element->nodes[0].coordinates;
    const double* x2 = element->nodes[element->nodeCount - 1].coordinates;
    double e[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
    double L = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    // Guards the divisions by L below; coincident ends give a zero matrix of the normal size.
    if (L <= 0.0) return n;
    double A = set->parameters.sectionArea[0];
    double m = L * A * elementMassDensity(element);
    int16_t d = element->dofPerNodeExtra;
    int16_t type = set->elementType;
    int16_t translations = type == elementTruss2d || type == elementFrame2d ? 2 : 3;
    // An element with fewer DOFs per node than translations would otherwise write into the entries
    // of the next node.
    if (translations > d) translations = d;
    if (massKind != consistentMass || isTrussType(type) || !isFrameType(type)) {
        // Lumped members, and trusses of either kind: translations only; the consistent
        // bar mass m/3, m/6 acts alike in every direction.
        for (int16_t a = 0; a < 2; ++a)
            for (int16_t b = 0; b <= a; ++b) {
                // The four consistent entries of one direction add up to m/3 + m/3 + 2 m/6 = m,
                // the two lumped ones to m/2 + m/2 = m.
                double value = massKind == consistentMass ? (a == b ? m / 3 : m / 6) : (a == b ? m / 2 : 0.0);
                addNodePair(massKind, d, a, b, 0, translations, value);
            }
        return n;
    }
    double c = e[0] / L, s = e[1] / L;
    if (type == elementFrame2d) {
        // Member DOFs a1, t1, r1, a2, t2, r2.
        double M[6][6] = {};
        // Writes both halves, because the transformation below reads M as a full matrix.
        auto put = [&](int i, int j, double v) { M[i][j] = M[j][i] = v; };
        put(0, 0, m / 3), put(3, 3, m / 3), put(0, 3, m / 6);
        // Transverse terms of the cubic beam: 13/35 + 13/35 + 2 * 9/70 = 1, so a sideways rigid
        // motion moves exactly m. The deflection-rotation terms change sign between the two ends.
        put(1, 1, 13 * m / 35), put(4, 4, 13 * m / 35);
        put(1, 2, 11 * m * L / 210), put(4, 5, -11 * m * L / 210);
        put(1, 4, 9 * m / 70), put(1, 5, -13 * m * L / 420), put(2, 4, 13 * m * L / 420);
        put(2, 2, m * L * L / 105), put(5, 5, m * L * L / 105), put(2, 5, -m * L * L / 140);
        // Turns global displacements into member ones, with the rotation unchanged; the global
        // matrix is T' M T.
        double T[6][6] = {};
        for (int k = 0; k < 2; ++k) {
            int o = 3 * k;
            T[o][o] = c, T[o][o + 1] = s;
            T[o + 1][o] = -s, T[o + 1][o + 1] = c;
            T[o + 2][o + 2] = 1.0;
        }
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j <= i; ++j) {
                double sum = 0.0;
                for (int k = 0; k < 6; ++k)
                    for (int l = 0; l < 6; ++l) sum += T[k][i] * M[k][l] * T[l][j];
                // Maps the three member DOFs per end to the element's own spacing: with d = 6, i =
                // 4 (second end, second component) goes to row 7.
                int32_t r = (i / 3) * d + i % 3, q = (j / 3) * d + j % 3;
                if (i % 3 < d && j % 3 < d) elementMassScratch[packedAt(r, q)] += sum;
            }
        return n;
    }
    // Space frame: DOFs u, v, w, rx, ry, rz at each end. The bending terms are alike
    // about both cross-section axes, so any pair of axes across the member gives the
    // same global matrix.
    double x[3] = {e[0] / L, e[1] / L, e[2] / L};
    double ref[3] = {0, 0, 1};
    // A member near the Z axis would be almost parallel to the default reference, and y would
    // shrink towards zero before it is normalised. For x = (0, 0, 1) the X reference gives y = (0,
    // -1, 0) and z = (1, 0, 0).
    if (std::fabs(x[2]) > 0.9) ref[0] = 1, ref[2] = 0;
    double y[3] = {ref[1] * x[2] - ref[2] * x[1], ref[2] * x[0] - ref[0] * x[2], ref[0] * x[1] - ref[1] * x[0]};
    double ly = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    for (double& v : y) v /= ly;
    // x cross y completes a right-handed triad, on which the signs of the bending terms below
    // rely.
    double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    double I1 = set->parameters.inertiaY[0], I2 = set->parameters.inertiaZ[0];
    double M[12][12] = {};
    auto put = [&](int i, int j, double v) { M[i][j] = M[j][i] = v; };
    put(0, 0, m / 3), put(6, 6, m / 3), put(0, 6, m / 6);
    for (int k : {1, 2, 7, 8}) put(k, k, 13 * m / 35);
    // Rotation about z goes with deflection along y as in the plane frame; rotation about y goes
    // with deflection along z with the opposite sign, hence the mirrored signs of each pair.
    put(1, 5, 11 * m * L / 210), put(2, 4, -11 * m * L / 210);
    put(7, 11, -11 * m * L / 210), put(8, 10, 11 * m * L / 210);
    put(1, 7, 9 * m / 70), put(2, 8, 9 * m / 70);
    put(1, 11, -13 * m * L / 420), put(2, 10, 13 * m * L / 420);
    put(4, 8, -13 * m * L / 420), put(5, 7, 13 * m * L / 420);
    // Rotary mass about the member's axis, from the polar inertia I1 + I2 over the area. With I1 =
    // 2, I2 = 4 and A = 3 the diagonal is 2m/3 and the coupling between the ends m/3. The test
    // avoids dividing by a zero area.
    double torsion = A > 0.0 ? (I1 + I2) * m / (3 * A) : 0.0;
    put(3, 3, torsion), put(9, 9, torsion), put(3, 9, torsion / 2);
    for (int k : {4, 5, 10, 11}) put(k, k, m * L * L / 105);
    put(4, 10, -m * L * L / 140), put(5, 11, -m * L * L / 140);
    double R[3][3] = {{x[0], x[1], x[2]}, {y[0], y[1], y[2]}, {z[0], z[1], z[2]}};
    auto T = [&](int i, int j) { return i / 3 == j / 3 ? R[i % 3][j % 3] : 0.0; };   // member = T global
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j <= i; ++j) {
            double sum = 0.0;
            // T is zero outside its 3 x 3 diagonal blocks, so the sums need just the blocks that
            // hold i and j: 9 products in place of 144.
            for (int k = 3 * (i / 3); k < 3 * (i / 3) + 3; ++k)
                for (int l = 3 * (j / 3); l < 3 * (j / 3) + 3; ++l) sum += T(k, i) * M[k][l] * T(l, j);
            int32_t r = (i / 6) * d + i % 6, q = (j / 6) * d + j % 6;
            // Components the element has no DOF for are left out, which also keeps the index
            // inside the node's own entries.
            if (i % 6 < d && j % 6 < d) elementMassScratch[packedAt(r, q)] += sum;
        }
    return n;
}

int16_t computeElementMassMatrix(LibraryElement* element, int16_t massKind) {
    const PropertySet* set = element->propertySet;
    if (!set) return 0;
    switch (set->elementType) {
    case elementPlaneStress: return computeContinuumMassMatrix(element, massKind, set->parameters.thickness[0]);
    case elementPlaneStrain: case elementAxisymmetric: case elementSolid:
        // Unit thickness: plane strain is taken per unit of depth, while solids and rings get
        // their full volume from the integration itself.
        return computeContinuumMassMatrix(element, massKind, 1.0);
    case elementPlate: return computePlateMassMatrix(element, massKind, set->parameters.thickness[0]);
    case elementShell: return computeShellMassMatrix(element, massKind, set->parameters.thickness[0]);
    case elementTruss2d: case elementTruss3d: case elementFrame2d: case elementFrame3d:
        return computeLineElementMassMatrix(element, massKind);
    case elementSurfaceInterface: case elementSlipBar: case elementEmbeddedBar: case elementEmbeddedFrame:
    case elementAnchor: case elementVolumeInterface: case elementLineInterface: case elementSurfaceInterface3d:
    case elementSpring: case elementSlipFrame: case elementJoint: case elementBeamInterface: case elementHertzSpring:
        // These types carry no mass here, but a zeroed matrix of their normal size is still
        // returned; 0 is kept for a missing property set or a type not listed.
        return startOutput(element, massKind);
    default: return 0;
    }
}

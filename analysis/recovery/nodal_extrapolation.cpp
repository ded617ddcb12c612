// Integration-point-to-node extrapolation tables. Most tables are the weighted
// least-squares projection of the point values onto a polynomial space of the
// element, evaluated at its nodes: N_S(nodes) (V'WV)^-1 V'W, computed from the rule
// points and weights the element library holds, so they follow its rules exactly.
#include "analysis/recovery/nodal_extrapolation.h"

#include "analysis/elements/angle_weights.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "attributes/records/property_set_records.h"
#include "geometry/dense_linear_algebra.h"
#include "model/element_type_codes.h"

#include <cmath>
#include <cstring>

// What the table holds depends on extrapolationFitTerms. At 0, row i holds the weights of the
// points for node i. Otherwise its top left block is the inverse normal matrix of a polynomial
// fit, and nodes are evaluated only in extrapolatePointValuesToNodes. Each thread has its own
// table, describing the element it built last.
thread_local double nodalExtrapolationTable[extrapolationNodeRows][extrapolationPointColumns];
// Number of terms of the fit, 3 for planar and 4 for solid elements, or 0 for direct node weights.
// Every function that fills the table has to set it, or the table would be read in the wrong
// sense.
thread_local int16_t extrapolationFitTerms = 0;
thread_local int16_t extrapolationPointCount = 0;
thread_local int16_t extrapolationNodeCount = 0;

namespace {

// Polynomial spaces of the projections.
enum Space { spaceP1, spaceP2, spaceQ1, spaceS8, spaceT1, spaceH20, spaceW6 };

// Holds one state per thread, not a stack: a second save before the restore replaces the first.
struct SavedState {
    int16_t method, pointCount, nodeCount, fitTerms;
    double table[extrapolationNodeRows][extrapolationPointColumns];
};
thread_local SavedState savedState;

// Must match the number of entries basis writes for the same space. The solid flag matters only to
// the linear space, which gains the third coordinate.
int16_t termCount(Space space, bool solid) {
    switch (space) {
    case spaceP1: return solid ? 4 : 3;
    case spaceP2: return 6;
    case spaceQ1: return 4;
    case spaceS8: return 8;
    case spaceT1: return 8;
    case spaceH20: return 20;
    case spaceW6: return 6;
    }
    return 0;
}

// Writes the monomials of the space at natural point x into b, which needs room for up to 20
// values. The order is free as long as points and nodes use the same one.
void basis(Space space, bool solid, const double* x, double* b) {
    double s = x[0], t = x[1], u = x[2];
    switch (space) {
    case spaceP1:
        b[0] = 1, b[1] = s, b[2] = t;
        if (solid) b[3] = u;
        break;
    case spaceP2: b[0] = 1, b[1] = s, b[2] = t, b[3] = s * s, b[4] = s * t, b[5] = t * t; break;
    case spaceQ1: b[0] = 1, b[1] = s, b[2] = t, b[3] = s * t; break;
    case spaceS8:
        b[0] = 1, b[1] = s, b[2] = t, b[3] = s * s, b[4] = s * t, b[5] = t * t, b[6] = s * s * t, b[7] = s * t * t;
        break;
    case spaceT1:
        b[0] = 1, b[1] = s, b[2] = t, b[3] = u, b[4] = s * t, b[5] = t * u, b[6] = u * s, b[7] = s * t * u;
        break;
    case spaceH20: {
        // The monomials of the 20-node serendipity brick: the full quadratics, then the cubic and
        // quartic products in which at most one variable is squared.
        const double v[20] = {1,         s,         t,         u,         s * s,     t * t,     u * u,
                              s * t,     t * u,     u * s,     s * s * t, s * s * u, t * t * s, t * t * u,
                              u * u * s, u * u * t, s * t * u, s * s * t * u, s * t * t * u, s * t * u * u};
        for (int k = 0; k < 20; ++k) b[k] = v[k];
        break;
    }
    case spaceW6: b[0] = 1, b[1] = s, b[2] = t, b[3] = u, b[4] = s * u, b[5] = t * u; break;
    }
}

void clearTable(int16_t nodes) {
    // Whole rows are cleared, including columns beyond the current rule, so nothing of an element
    // with more points survives.
    for (int16_t i = 0; i < nodes && i < extrapolationNodeRows; ++i)
        for (int j = 0; j < extrapolationPointColumns; ++j) nodalExtrapolationTable[i][j] = 0.0;
}

// Every node takes the plain mean of the points: one-point rules, and the fallback
// for point counts that have no table (never the previous element's table).
void fillMeanTable(int16_t nodes, int16_t points) {
    extrapolationFitTerms = 0;
    clearTable(nodes);
    // Without points the rows stay zero, and 1.0 / points is never formed.
    if (points <= 0) return;
    for (int16_t i = 0; i < nodes && i < extrapolationNodeRows; ++i)
        for (int16_t j = 0; j < points && j < extrapolationPointColumns; ++j) nodalExtrapolationTable[i][j] = 1.0 / points;
}

// The weighted least-squares projection onto the space, evaluated at the nodes.
// False when the points do not determine the space.
bool fillProjection(Space space, bool solid, int16_t nodes, const double (*nodePositions)[3], int16_t points) {
    // Forms V'WV from the rule's points and weights, inverts it, and multiplies out one table row
    // per node. Because every space contains the constant 1, each row sums to 1 and a uniform
    // field is reproduced at the nodes up to round-off.
    int16_t m = termCount(space, solid);
    const IntegrationPointTable& rule = integrationPointTable;
    double normal[matrixStride30 * matrixStride30] = {}, inverse[matrixStride30 * matrixStride30];
    double v[extrapolationPointColumns][20];
    for (int16_t j = 0; j < points; ++j) basis(space, solid, rule.naturalCoordinates[j], v[j]);
    for (int16_t a = 0; a < m; ++a)
        for (int16_t b = 0; b < m; ++b) {
            double sum = 0.0;
            for (int16_t j = 0; j < points; ++j) sum += v[j][a] * rule.weights[j] * v[j][b];
            normal[a * matrixStride30 + b] = sum;
        }
    // The inversion comes before any change to the table, so a failure leaves the shared state
    // alone and the caller can fall back to the mean.
    if (!invertMatrix30(normal, inverse, m)) return false;
    extrapolationFitTerms = 0;
    clearTable(nodes);
    for (int16_t i = 0; i < nodes; ++i) {
        double n[20], row[20];
        basis(space, solid, nodePositions[i], n);
        for (int16_t b = 0; b < m; ++b) {
            // row is the node's basis vector times the inverse; it is formed once per node and
            // reused for all points.
            row[b] = 0.0;
            for (int16_t a = 0; a < m; ++a) row[b] += n[a] * inverse[a * matrixStride30 + b];
        }
        for (int16_t j = 0; j < points; ++j) {
            double sum = 0.0;
            for (int16_t b = 0; b < m; ++b) sum += row[b] * v[j][b];
            // For a 3-node triangle with equally weighted points (1/6, 1/6), (2/3, 1/6) and (1/6,
            // 2/3), the node at (0, 0) gets the weights 5/3, -1/3 and -1/3. Negative weights are
            // normal here, as the nodes lie outside the points.
            nodalExtrapolationTable[i][j] = sum * rule.weights[j];
        }
    }
    return true;
}

// Method 9: the inverse of the unweighted normal matrix of p = (1, x1, x2[, x3]).
bool fillFit(int16_t terms, int16_t points) {
    const IntegrationPointTable& rule = integrationPointTable;
    double normal[matrixStride15 * matrixStride15] = {}, inverse[matrixStride15 * matrixStride15];
    for (int16_t j = 0; j < points; ++j) {
        double p[4] = {1.0, rule.naturalCoordinates[j][0], rule.naturalCoordinates[j][1], rule.naturalCoordinates[j][2]};
        // Every point counts alike; the rule's weights play no part in this fit.
        for (int16_t a = 0; a < terms; ++a)
            for (int16_t b = 0; b < terms; ++b) normal[a * matrixStride15 + b] += p[a] * p[b];
    }
    // Fails when the points do not span the space, for example four points in one plane with 4
    // terms. The table and the fit count are only written after success.
    if (!invertMatrix15(normal, inverse, terms)) return false;
    for (int16_t a = 0; a < terms; ++a)
        for (int16_t b = 0; b < terms; ++b) nodalExtrapolationTable[a][b] = inverse[a * matrixStride15 + b];
    extrapolationFitTerms = terms;
    return true;
}

// Exact mass matrix of the 6-node triangle's functions over the reference triangle,
// from the monomial integrals a! b! / (a + b + 2)!.
void quadraticTriangleMass(double mass[6][6]) {
    double positions[20][3];
    getFamilyNodePositions(elementPlaneStress, 6, positions);
    double vandermonde[matrixStride15 * matrixStride15] = {}, coefficients[matrixStride15 * matrixStride15];
    // Row i holds the monomials at node i, so the inverse turns nodal values into monomial
    // coefficients.
    for (int i = 0; i < 6; ++i) basis(spaceP2, false, positions[i], &vandermonde[i * matrixStride15]);
    invertMatrix15(vandermonde, coefficients, 6);   // column i: the monomial coefficients of N_i
    const int powers[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
    auto factorial = [](int n) {
        double f = 1.0;
        for (int k = 2; k <= n; ++k) f *= k;
        return f;
    };
    double integral[6][6];
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b) {
            // The powers of the two monomials add. For s times t they are 1 and 1, and the
            // integral is 1! * 1! / 4! = 1/24.
            int ps = powers[a][0] + powers[b][0], pt = powers[a][1] + powers[b][1];
            integral[a][b] = factorial(ps) * factorial(pt) / factorial(ps + pt + 2);
        }
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 6; ++k) {
            double sum = 0.0;
            for (int a = 0; a < 6; ++a)
                for (int b = 0; b < 6; ++b)
                    sum += coefficients[a * matrixStride15 + i] * integral[a][b] * coefficients[b * matrixStride15 + k];
            mass[i][k] = sum;
        }
}

// The 6-node triangle with 3 points: the consistent projection onto its own functions.
void fillConsistentQuadraticTriangle(int16_t points) {
    // Three points cannot determine the six quadratic terms, so the normal matrix of
    // fillProjection would be singular. The exact mass matrix takes its place, and the points
    // enter only through the right-hand side, the weighted shape values.
    double mass[6][6], packed[matrixStride15 * matrixStride15] = {}, inverse[matrixStride15 * matrixStride15];
    quadraticTriangleMass(mass);
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 6; ++k) packed[i * matrixStride15 + k] = mass[i][k];
    invertMatrix15(packed, inverse, 6);
    const IntegrationPointTable& rule = integrationPointTable;
    extrapolationFitTerms = 0;
    clearTable(6);
    for (int16_t j = 0; j < points; ++j) {
        ShapeFunctionRecord record;
        evaluateShapeFunctionsByType(elementPlaneStress, 6, rule.naturalCoordinates[j], 1, &record);
        for (int i = 0; i < 6; ++i) {
            double sum = 0.0;
            // Row i of the inverse mass matrix times the shape values at the point; with the
            // point's weight this is the share of point j in node i.
            for (int k = 0; k < 6; ++k) sum += inverse[i * matrixStride15 + k] * record.entries[k][0];
            nodalExtrapolationTable[i][j] = sum * rule.weights[j];
        }
    }
}

// The 11-point tetrahedron rule: lumped projection onto the linear functions.
void fillLumpedLinearTetrahedron(int16_t nodes, const double (*nodePositions)[3], int16_t points) {
    const IntegrationPointTable& rule = integrationPointTable;
    extrapolationFitTerms = 0;
    clearTable(nodes);
    for (int16_t i = 0; i < nodes; ++i) {
        // The node's own linear function: by the corner it is nearest in the 4-node family.
        double p[4] = {nodePositions[i][0], nodePositions[i][1], nodePositions[i][2],
                       1.0 - nodePositions[i][0] - nodePositions[i][1] - nodePositions[i][2]};
        double sum = 0.0, weights[extrapolationPointColumns];
        for (int16_t j = 0; j < points; ++j) {
            const double* x = rule.naturalCoordinates[j];
            double l[4] = {x[0], x[1], x[2], 1.0 - x[0] - x[1] - x[2]};
            double n = 0.0;
            for (int k = 0; k < 4; ++k) n += p[k] * l[k];
            weights[j] = rule.weights[j] * n;
            sum += weights[j];
        }
        // Dividing by the row's own sum replaces the solution of a coupled system and makes the
        // weights add up to 1. A zero sum leaves the row at zero.
        for (int16_t j = 0; j < points; ++j) nodalExtrapolationTable[i][j] = sum != 0.0 ? weights[j] / sum : 0.0;
    }
}

// Wedges with 2 points: linear in the third coordinate through the two points.
void fillWedgeTwoPoints(int16_t nodes, const double (*nodePositions)[3]) {
    const double* x = integrationPointTable.naturalCoordinates[0];
    const double* y = integrationPointTable.naturalCoordinates[1];
    extrapolationFitTerms = 0;
    clearTable(nodes);
    double span = x[2] - y[2];
    for (int16_t i = 0; i < nodes; ++i) {
        // Points at 0.5 and -0.5 give a node at 1 the ratio 1.5, thus the weights 1.5 and -0.5.
        // Points at the same height would divide by zero, so both count half.
        double r = span != 0.0 ? (nodePositions[i][2] - y[2]) / span : 0.5;
        nodalExtrapolationTable[i][0] = r;
        nodalExtrapolationTable[i][1] = 1.0 - r;
    }
}

// Wedges with 3 points: linear in the first two coordinates through the three points.
bool fillWedgeThreePoints(int16_t nodes, const double (*nodePositions)[3]) {
    // With the third coordinate dropped, nodes above each other get the same row: three points in
    // one plane carry no information through the thickness.
    double flat[20][3];
    for (int16_t i = 0; i < nodes; ++i) flat[i][0] = nodePositions[i][0], flat[i][1] = nodePositions[i][1], flat[i][2] = 0;
    return fillProjection(spaceP1, false, nodes, flat, 3);
}

// Thin 6- and 8-node plates and shells: four sub-elements, each node the plain mean
// of the points of the sub-elements that hold it.
void fillSubdivided(int16_t nodes, int16_t points) {
    // Nodes run round the edge, corners and midsides in turn, with node 8 as the centre of the
    // quadrilateral. The -1 closes the lists of three-node parts.
    static const int8_t triangles[4][4] = {{0, 1, 5, -1}, {1, 2, 3, -1}, {1, 3, 5, -1}, {3, 4, 5, -1}};
    static const int8_t quads[4][4] = {{0, 1, 8, 7}, {1, 2, 3, 8}, {3, 4, 5, 8}, {5, 6, 7, 8}};
    extrapolationFitTerms = 0;
    bool triangle = nodes == 6;
    // The 8-node case fills nine rows because its sub-elements meet at the centre, although the
    // element itself has no such node.
    int16_t rows = triangle ? 6 : 9;
    clearTable(rows);
    bool handled = triangle ? (points == 4 || points == 12) : (points == 4 || points == 16);
    if (!handled) return;
    const int8_t (*parts)[4] = triangle ? triangles : quads;
    // The points are taken to be ordered by sub-element: part p owns the points from p * perPart
    // onwards.
    int16_t perPart = points / 4;
    int16_t holders[9] = {};
    for (int part = 0; part < 4; ++part)
        for (int k = 0; k < 4 && parts[part][k] >= 0; ++k) {
            int16_t node = parts[part][k];
            ++holders[node];
            for (int16_t j = 0; j < perPart; ++j) nodalExtrapolationTable[node][part * perPart + j] += 1.0 / perPart;
        }
    for (int16_t i = 0; i < rows; ++i)
        if (holders[i] > 1)
            for (int16_t j = 0; j < points; ++j) nodalExtrapolationTable[i][j] /= holders[i];
}

// Methods 11 and 12: inverse squared distances in natural coordinates.
void fillInverseDistance(int16_t elementType, int16_t nodes, int16_t points) {
    // All weights are positive and sum to 1, so a nodal value never leaves the range of the point
    // values, unlike the projections, which extrapolate beyond it.
    double positions[20][3];
    int16_t familyType = isVolumeElementOrFluidType(elementType) ? elementSolid : elementPlaneStress;
    if (getFamilyNodePositions(familyType, nodes, positions) != nodes) {
        fillMeanTable(nodes, points);
        return;
    }
    extrapolationFitTerms = 0;
    clearTable(nodes);
    for (int16_t i = 0; i < nodes; ++i) {
        double sum = 0.0;
        bool coincident = false;
        for (int16_t j = 0; j < points; ++j) {
            const double* x = integrationPointTable.naturalCoordinates[j];
            double d2 = 0.0;
            for (int k = 0; k < 3; ++k) d2 += (x[k] - positions[i][k]) * (x[k] - positions[i][k]);
            // A node on a point takes that point's value alone rather than an infinite weight.
            if (d2 == 0.0) {
                // The whole row is rewritten, because points before j have already stored their
                // inverse distances in it.
                for (int16_t c = 0; c < points; ++c) nodalExtrapolationTable[i][c] = c == j ? 1.0 : 0.0;
                coincident = true;
                break;
            }
            nodalExtrapolationTable[i][j] = 1.0 / d2;
            sum += 1.0 / d2;
        }
        if (coincident) continue;
        // Squared distances of 1 and 4 give 1 and 0.25, which become 0.8 and 0.2.
        for (int16_t j = 0; j < points; ++j) nodalExtrapolationTable[i][j] /= sum;
    }
}

int16_t effectiveMethod() {
    int16_t m = recoveryMethod;
    // Anything outside 7 to 12 is treated as method 7, the default projection. Method 10 has no
    // branch of its own and takes the same path as 7.
    return m >= 7 && m <= 12 ? m : 7;
}

// By node count and point count of the planar families. False: no table.
bool fillPlanar(int16_t nodes, int16_t points, int16_t method, const double (*pos)[3]) {
    bool fit = method == 9;
    switch (nodes) {
    case 3:
        if (points == 3) return fit ? fillFit(3, 3) : fillProjection(spaceP1, false, 3, pos, 3);
        // Seven points on the 3-node triangle use the linear fit whatever the method.
        if (points == 7) return fillFit(3, 7);
        return false;
    case 4:
        if (points == 4 || points == 9) return fit ? fillFit(3, points) : fillProjection(spaceQ1, false, 4, pos, points);
        return false;
    case 6:
        if (fit && (points == 3 || points == 7)) return fillFit(3, points);
        // Method 8 lowers the 6-node triangle to a linear space. This test has to stand before the
        // quadratic cases below, which would otherwise take the same point counts.
        if (method == 8 && (points == 3 || points == 7)) return fillProjection(spaceP1, false, 6, pos, points);
        if (points == 3) {
            fillConsistentQuadraticTriangle(3);
            return true;
        }
        if (points == 7) return fillProjection(spaceP2, false, 6, pos, 7);
        return false;
    case 8:
        if (fit && (points == 4 || points == 9)) return fillFit(3, points);
        // Four points can determine only the four bilinear terms; the eight-term space needs the
        // 9-point rule.
        if (points == 4) return fillProjection(spaceQ1, false, 8, pos, 4);
        if (points == 9) return fillProjection(method == 8 ? spaceQ1 : spaceS8, false, 8, pos, 9);
        return false;
    default: return false;
    }
}

bool fillSolid(int16_t nodes, int16_t points, int16_t method, const double (*pos)[3]) {
    bool fit = method == 9;
    switch (nodes) {
    case 4: case 10:
        // Only the 4-node tetrahedron has a table for 11 points; the 10-node one reports false,
        // and the caller takes the mean.
        if (points == 11 && nodes == 4) {
            fillLumpedLinearTetrahedron(nodes, pos, 11);
            return true;
        }
        // The 5-point rules are fitted like every other rule: a table of stored values
        // that is not the inverse of their normal matrix would not fit a plane.
        if (points == 4 || points == 5) return fit ? fillFit(4, points) : fillProjection(spaceP1, true, nodes, pos, points);
        return false;
    case 6: case 15:
        if (points == 2) {
            fillWedgeTwoPoints(nodes, pos);
            return true;
        }
        if (points == 3) return fillWedgeThreePoints(nodes, pos);
        if (points == 6 || points == 9) return fit ? fillFit(4, points) : fillProjection(spaceW6, true, nodes, pos, points);
        return false;
    case 8:
        if (points == 8 || points == 27) return fit ? fillFit(4, points) : fillProjection(spaceT1, true, 8, pos, points);
        return false;
    case 20:
        if (fit && (points == 8 || points == 27)) return fillFit(4, points);
        // Eight points determine just the eight trilinear terms. The 20-term space needs 27
        // points, and method 8 stays trilinear even then.
        if (points == 8) return fillProjection(spaceT1, true, 20, pos, 8);
        if (points == 27) return fillProjection(method == 8 ? spaceT1 : spaceH20, true, 20, pos, 27);
        return false;
    default: return false;
    }
}

}  // namespace

void buildExtrapolationWeightsForSet(const PropertySet* set, int16_t nodes) {
    // Builds the table for the rule now in integrationPointTable, which must therefore already be
    // that of this set's element. The choice runs from the plain mean through inverse distance and
    // subdivided plates to the family tables, and back to the mean when none of them fits.
    if (!set) return;
    int16_t points = integrationPointTable.rulePointCount;
    extrapolationPointCount = points;
    extrapolationNodeCount = nodes;
    // The stored count is clipped along with the local one, since extrapolatePointValuesToNodes
    // loops over it and would otherwise read past the columns.
    if (points > extrapolationPointColumns) points = extrapolationPointCount = extrapolationPointColumns;
    int16_t method = effectiveMethod();
    int16_t type = set->elementType;
    if (isLineElementType(type)) return;
    if (points <= 1 || nodes > extrapolationNodeRows) {
        fillMeanTable(nodes > extrapolationNodeRows ? extrapolationNodeRows : nodes, points);
        return;
    }
    if (method == 11 || method == 12) {
        fillInverseDistance(type, nodes, points);
        return;
    }
    bool solid = isVolumeElementOrFluidType(type);
    bool faced = isFacedInterfaceType(type);
    bool plateOrShell = isPlateOrShellType(type);
    // An interface element has two faces with the same node pattern, so the table is built for one
    // face: 8 nodes are treated as a 4-node quadrilateral.
    int16_t familyNodes = faced ? nodes / 2 : nodes;
    // Node counts without a known face pattern get 0 family nodes, which skips the family tables
    // and ends in the mean.
    if (faced && nodes != 6 && nodes != 8 && nodes != 12 && nodes != 16) familyNodes = 0;
    double positions[20][3];
    bool filled = false;
    // Tested after methods 11 and 12, which therefore also apply to these plates and shells.
    if (plateOrShell && (nodes == 6 || nodes == 8) && isPlateShellOddMaterialVariant(set)) {
        fillSubdivided(nodes, points);
        return;
    }
    int16_t familyType = solid ? elementSolid : elementPlaneStress;
    if (familyNodes > 0 && getFamilyNodePositions(familyType, familyNodes, positions) == familyNodes)
        filled = solid ? fillSolid(familyNodes, points, method, positions) : fillPlanar(familyNodes, points, method, positions);
    if (!filled) {
        fillMeanTable(nodes, points);
        return;
    }
    // The second face repeats the rows of the first. Under method 9 the rows belong to the fit
    // matrix and not to nodes, so there is nothing to copy.
    if (faced && method != 9)
        for (int16_t i = 0; i < familyNodes; ++i)
            for (int16_t j = 0; j < points; ++j) nodalExtrapolationTable[familyNodes + i][j] = nodalExtrapolationTable[i][j];
}

void buildExtrapolationWeights(const LibraryElement* element) {
    if (!element) return;
    buildExtrapolationWeightsForSet(element->propertySet, element->nodeCount);
}

// Carries component c of the point values to the nodes with the table built last. v has
// pointValueStride entries per point, and out receives one value per node.
void extrapolatePointValuesToNodes(int16_t nodes, int16_t c, const double* v, double* out) {
    int16_t points = extrapolationPointCount;
    if (extrapolationFitTerms == 0) {
        for (int16_t i = 0; i < nodes; ++i) {
            double sum = 0.0;
            for (int16_t j = 0; j < points; ++j) sum += nodalExtrapolationTable[i][j] * v[pointValueStride * j + c];
            out[i] = sum;
        }
        return;
    }
    int16_t t = extrapolationFitTerms;
    // The right-hand side of the fit: the sum of the values, then the sums of value times
    // coordinate. The coordinates come from the current rule table, which must still be the one
    // the fit was built from.
    double b[4] = {0, 0, 0, 0};
    for (int16_t j = 0; j < points; ++j) {
        double value = v[pointValueStride * j + c];
        b[0] += value;
        for (int16_t k = 1; k < t; ++k) b[k] += value * integrationPointTable.naturalCoordinates[j][k - 1];
    }
    double a[4];
    for (int16_t r = 0; r < t; ++r) {
        a[r] = 0.0;
        // Inverse normal matrix times right-hand side gives the polynomial's coefficients. Values
        // following 1 + 2x at the points give (1, 2, 0), and a node at x = 1 then receives 3.
        for (int16_t k = 0; k < t; ++k) a[r] += nodalExtrapolationTable[r][k] * b[k];
    }
    double positions[20][3] = {};
    // The number of terms alone tells the family here: 4 terms belong to solids, 3 to planar
    // elements.
    getFamilyNodePositions(t == 4 ? elementSolid : elementPlaneStress, nodes, positions);
    for (int16_t i = 0; i < nodes; ++i) {
        double value = a[0];
        for (int16_t k = 1; k < t; ++k) value += a[k] * positions[i][k - 1];
        out[i] = value;
    }
}

// Lets a caller build another table in between and return to the former one. A restore must follow
// a save on the same thread. The rule table is not part of the state, so a restored fit needs the
// same integration points in place again.
void saveOrRestoreExtrapolationState(bool save) {
    if (save) {
        savedState.method = recoveryMethod;
        savedState.pointCount = extrapolationPointCount;
        savedState.nodeCount = extrapolationNodeCount;
        savedState.fitTerms = extrapolationFitTerms;
        std::memcpy(savedState.table, nodalExtrapolationTable, sizeof nodalExtrapolationTable);
        return;
    }
    // The recovery method is put back too, so a caller may switch it temporarily between save and
    // restore.
    recoveryMethod = savedState.method;
    extrapolationPointCount = savedState.pointCount;
    extrapolationNodeCount = savedState.nodeCount;
    extrapolationFitTerms = savedState.fitTerms;
    std::memcpy(nodalExtrapolationTable, savedState.table, sizeof nodalExtrapolationTable);
}

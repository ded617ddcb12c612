// Element triads from local axis sets and angles of orthotropy, the default line
// triad, and the 6 x 6 transformations of stresses, strains and constitutive
// matrices. A shear position s (3, 4, 5) couples the coordinates a(s) = (s+1) mod 3
// and b(s) = (s+2) mod 3: yz, zx, xy.
#include "analysis/elements/element_axes.h"

#include "analysis/elements/library_element.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_set_records.h"
#include "geometry/element_normals.h"
#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/project_queries.h"

#include <cmath>
#include <cstring>

namespace {

// Ratios of the moduli within these bounds count as isotropic.
constexpr double isotropyLow = 0.9999, isotropyHigh = 1.0001;
// Angles of orthotropy below this (degrees) leave the axes alone.
constexpr double negligibleAngle = 1e-6;
// Cosine beyond which a line element runs along the axis of a radial set.
constexpr double alongAxisCosine = 0.995;

int shearA(int s) { return (s + 1) % 3; }
int shearB(int s) { return (s + 2) % 3; }

void unit(const double* from, const double* to, double out[3]) {
    double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Coincident points give a zero vector rather than a division by almost nothing. No failure is
    // reported, and a cross product with that vector is zero too.
    for (int i = 0; i < 3; ++i) out[i] = length < shortestDivisor ? 0.0 : d[i] / length;
}

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// a x b, normalised unless it is shorter than the parallel threshold.
void crossUnit(const double a[3], const double b[3], double out[3]) {
    double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double length = std::sqrt(dot3(c, c));
    // For nearly parallel vectors the short product is passed on unscaled, so the result is not
    // always of unit length.
    for (int i = 0; i < 3; ++i) out[i] = length > parallelThreshold ? c[i] / length : c[i];
}

void setRows(double triad[3][3], const double x[3], const double y[3], const double z[3]) {
    // The local axes are the rows, so the triad times a global vector gives its local components.
    // The stress and strain transformations below rely on this layout.
    for (int i = 0; i < 3; ++i) triad[0][i] = x[i], triad[1][i] = y[i], triad[2][i] = z[i];
}

void centroid(const LibraryElement* element, double c[3]) {
    c[0] = c[1] = c[2] = 0.0;
    for (int16_t k = 0; k < element->nodeCount; ++k)
        for (int i = 0; i < 3; ++i) c[i] += element->nodes[k].coordinates[i];
    for (int i = 0; i < 3 && element->nodeCount > 0; ++i) c[i] /= element->nodeCount;
}

// Unit normal of the element's corner polygon (the mean of its corner cross products).
void cornerNormal(const LibraryElement* element, double n[3]) {
    // With 6 or 8 nodes, corners and midside nodes alternate, so the corners are every second
    // node: 0, 2, 4 and 6 of an eight-node element. With other counts each node is taken as a
    // corner.
    int16_t corners = element->nodeCount == 6 || element->nodeCount == 8 ? element->nodeCount / 2 : element->nodeCount;
    int16_t step = corners == element->nodeCount ? 1 : 2;
    double c[3];
    centroid(element, c);
    n[0] = n[1] = n[2] = 0.0;
    for (int16_t k = 0; k < corners; ++k) {
        const double* a = element->nodes[k * step].coordinates;
        const double* b = element->nodes[((k + 1) % corners) * step].coordinates;
        double u[3] = {a[0] - c[0], a[1] - c[1], a[2] - c[2]}, v[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
        // Each product is twice the area of a triangle fanned from the centroid, so larger
        // triangles weigh more. A counterclockwise unit square adds 4 * 0.5 = 2 along +Z;
        // reversing the node order flips the normal.
        n[0] += u[1] * v[2] - u[2] * v[1];
        n[1] += u[2] * v[0] - u[0] * v[2];
        n[2] += u[0] * v[1] - u[1] * v[0];
    }
    double length = std::sqrt(dot3(n, n));
    // A polygon without area keeps the zero vector.
    for (int i = 0; i < 3 && length > 0.0; ++i) n[i] /= length;
}

void lineSetAxes(const LibraryElement* element, const LocalAxisSet* s, double triad[3][3]) {
    const double* P = element->nodes[0].coordinates;
    const double* Q = element->nodes[element->nodeCount > 1 ? 1 : 0].coordinates;
    double X[3], Y[3], Z[3], a[3];
    // X runs from the first node to the second whatever the set's arrangement; the set only
    // decides how Y and Z turn about it.
    unit(P, Q, X);
    if (s->arrangement == localAxisRadial) {
        double W0[3], W[3];
        unit(s->axisB[0], s->axisB[1], W0);
        // W is the direction around the axis. Within about 5.7 degrees of the axis, W0 x X becomes
        // too short to give a reliable direction, so the radius from the axis start to the first
        // node replaces X in the product.
        if (std::fabs(dot3(X, W0)) < alongAxisCosine) {
            crossUnit(W0, X, W);
        } else {
            double r[3];
            unit(s->axisB[0], P, r);
            crossUnit(W0, r, W);
        }
        // The selector says whether X x W becomes Y or Z, and the last product completes a
        // right-handed triad. For an axis along Z and X = (1, 0, 0), W is (0, 1, 0) and X x W is
        // (0, 0, 1).
        if (s->axisSelector == 0) crossUnit(X, W, Y), crossUnit(X, Y, Z);
        else crossUnit(X, W, Z), crossUnit(Z, X, Y);
    } else if (s->arrangement == localAxisSpherical) {
        double c[3], V[3];
        centroid(element, c);
        unit(s->axisB[0], c, V);
        if (s->reversed)
            for (double& v : V) v = -v;
        // V points from the sphere's centre to the centroid, or inward when reversed. Z = X x (V x
        // X) is then the part of V square to the element.
        crossUnit(V, X, Y);
        crossUnit(X, Y, Z);
    } else {
        unit(s->axisB[0], s->axisB[1], a);
        // Selector 0 makes Z the part of the set's direction square to the element, any other
        // value makes Y that part. A direction parallel to the element leaves both products near
        // zero.
        if (s->axisSelector == 0) crossUnit(a, X, Y), crossUnit(X, Y, Z);
        else crossUnit(X, a, Z), crossUnit(Z, X, Y);
    }
    setRows(triad, X, Y, Z);
}

void areaVolumeSetAxes(const LibraryElement* element, const LocalAxisSet* s, double triad[3][3]) {
    bool plane = getModelDimension() == 2;
    double X[3], Y[3], Z[3], a[3], c[3];
    // Radial and spherical axes change from place to place; they are taken at the centroid and
    // hold for the whole element.
    centroid(element, c);
    if (s->arrangement == localAxisRectangular) {
        if (s->kind == localAxisVolume) {
            buildRectangularVolumeAxes(s, triad);
            return;
        }
        if (plane) {
            Z[0] = Z[1] = 0.0, Z[2] = 1.0;
            // Selector 0 reads X from axisA, any other value reads Y from axisB, and the missing
            // axis follows from Z. With axisA along (0, 1, 0), X is (0, 1, 0) and Y is (-1, 0, 0).
            if (s->axisSelector == 0) unit(s->axisA[0], s->axisA[1], X), crossUnit(Z, X, Y);
            else unit(s->axisB[0], s->axisB[1], Y), crossUnit(Y, Z, X);
        } else {
            cornerNormal(element, Z);
            unit(s->axisB[0], s->axisB[1], a);
            // Crossing twice with the normal lays the set's direction into the element's plane,
            // where it becomes X for selector 0 and Y otherwise.
            if (s->axisSelector == 0) crossUnit(Z, a, Y), crossUnit(Y, Z, X);
            else crossUnit(a, Z, X), crossUnit(Z, X, Y);
        }
    } else if (s->arrangement == localAxisRadial) {
        if (plane) {
            // The centre takes the centroid's third coordinate, which keeps Y in the plane. Y
            // points towards the centre: for a centre at the origin and a centroid at (2, 0), Y is
            // (-1, 0, 0) and X is (0, 1, 0).
            double m[3] = {s->axisB[0][0], s->axisB[0][1], c[2]};
            unit(c, m, Y);
            Z[0] = Z[1] = 0.0, Z[2] = 1.0;
            crossUnit(Y, Z, X);
        } else {
            const double* b0 = s->axisB[0];
            const double* b1 = s->axisB[1];
            double axis[3], foot[3], r[3];
            if (s->kind == localAxisSurface) {
                cornerNormal(element, Z);
                unit(b0, b1, axis);
                // The denominator is the length of the axis segment, so t is the centroid's
                // position along it as a fraction, and foot is the axis point nearest the
                // centroid. A segment without length puts foot at its start.
                double denominator = dot3(b1, axis) - dot3(b0, axis);
                double t = std::fabs(denominator) > shortestDivisor ? (dot3(c, axis) - dot3(b0, axis)) / denominator : 0.0;
                for (int i = 0; i < 3; ++i) foot[i] = (1.0 - t) * b0[i] + t * b1[i];
                unit(foot, c, r);
                // r x axis is the direction around the axis; the selector makes it X or Y, and the
                // corner normal supplies the other in-plane axis.
                if (s->axisSelector == 0) crossUnit(r, axis, X), crossUnit(Z, X, Y);
                else crossUnit(r, axis, Y), crossUnit(Y, Z, X);
            } else {
                double L = std::sqrt((b1[0] - b0[0]) * (b1[0] - b0[0]) + (b1[1] - b0[1]) * (b1[1] - b0[1]) +
                                     (b1[2] - b0[2]) * (b1[2] - b0[2]));
                unit(b0, b1, Z);
                double d[3] = {c[0] - b0[0], c[1] - b0[1], c[2] - b0[2]};
                // t is not clamped, so foot may lie beyond the segment's ends. For an axis from
                // (0, 0, 0) to (0, 0, 4) and a centroid at (3, 0, 2), t = 2 / 4 = 0.5, foot is (0,
                // 0, 2) and the radius is (1, 0, 0).
                double t = L > shortestDivisor ? dot3(d, Z) / L : 0.0;
                for (int i = 0; i < 3; ++i) foot[i] = (1.0 - t) * b0[i] + t * b1[i];
                if (s->axisSelector == 0) unit(foot, c, Y), crossUnit(Y, Z, X);
                else unit(foot, c, X), crossUnit(Z, X, Y);
            }
        }
    } else {
        unit(s->axisB[0], c, Z);
        if (s->reversed)
            for (double& v : Z) v = -v;
        // The frame builder fills the triad from Z alone; returning here keeps setRows from
        // overwriting it with the unset X and Y.
        buildFrameAlongZAxis(Z, triad);
        return;
    }
    setRows(triad, X, Y, Z);
}

bool isSolidShape(const LibraryElement* element, const PropertySet* set) {
    // The shape of a linked model element outranks the set's type, which is asked only when there
    // is no link.
    if (element->links) return isSolidShapeCode(element->links->shapeCode);
    return set && isVolumeElementType(set->elementType);
}

bool isPlateOrShellSet(const PropertySet* set) {
    return set && (set->elementType == elementPlate || set->elementType == elementShell);
}

// A plate's or shell's triad from its set's material X direction: X that direction laid
// into the element's plane, Z the plane's normal (a plate's is the model Z). False when
// the direction stands square to the plane.
bool materialDirectionTriad(const LibraryElement* element, const double direction[3], bool plate,
                            double triad[3][3]) {
    double Z[3] = {0.0, 0.0, 1.0};
    if (!plate && element->nodeCount >= 3) {
        // The first three nodes fix the plane of a shell, also when a fourth node lies outside it.
        const double *a = element->nodes[0].coordinates, *b = element->nodes[1].coordinates,
                     *c = element->nodes[2].coordinates;
        double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        double length = std::sqrt(dot3(n, n));
        if (length < shortestDivisor) return false;
        for (int i = 0; i < 3; ++i) Z[i] = n[i] / length;
    }
    double along = dot3(direction, Z);
    // Taking away the part along Z leaves the in-plane part: a direction (0.707, 0, 0.707) over Z
    // = (0, 0, 1) becomes (0.707, 0, 0), then (1, 0, 0) once normalised.
    double X[3] = {direction[0] - along * Z[0], direction[1] - along * Z[1], direction[2] - along * Z[2]};
    double length = std::sqrt(dot3(X, X));
    // The triad is written only at the end, so a false return leaves it untouched and
    // computeElementLocalAxes can go on to its next source.
    if (length < 1e-6) return false;
    for (double& v : X) v /= length;
    double Y[3] = {Z[1] * X[2] - Z[2] * X[1], Z[2] * X[0] - Z[0] * X[2], Z[0] * X[1] - Z[1] * X[0]};
    setRows(triad, X, Y, Z);
    return true;
}

}  // namespace

namespace {

// Three typed values as a unit direction; zero, the no-value marker and non-finite
// values leave it unset.
bool typedDirection(const double* v, double direction[3]) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) >= 1e29) return false;
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length < shortestDivisor) return false;
    for (int i = 0; i < 3; ++i) direction[i] = v[i] / length;
    return true;
}

}  // namespace

bool getMaterialXDirection(const PropertySet* set, double direction[3]) {
    return set && typedDirection(set->materialLocalAxes, direction);
}

bool getSolidMaterialAxes(const PropertySet* set, double triad[3][3]) {
    if (!set || set->elementType != elementSolid) return false;
    double X[3], A[3];
    // The first three values are the X direction, the next three a second direction; with either
    // unset the solid has no axes of its own here.
    if (!typedDirection(set->materialLocalAxes, X) || !typedDirection(set->materialLocalAxes + 3, A)) return false;
    double Z[3] = {X[1] * A[2] - X[2] * A[1], X[2] * A[0] - X[0] * A[2], X[0] * A[1] - X[1] * A[0]};
    double length = std::sqrt(dot3(Z, Z));
    // A second direction along the first spans no plane.
    if (length < 1e-6) return false;
    for (double& v : Z) v /= length;
    // The second direction need not be square to X, since Y = Z x X keeps only its perpendicular
    // part. X = (1, 0, 0) with a second direction (1, 1, 0) gives Y = (0, 1, 0).
    double Y[3] = {Z[1] * X[2] - Z[2] * X[1], Z[2] * X[0] - Z[0] * X[2], Z[0] * X[1] - Z[1] * X[0]};
    setRows(triad, X, Y, Z);
    return true;
}

void computeLineTriad(const double start[3], const double end[3], double triad[3][3]) {
    computeDefaultLineElementAxes(start, end, triad);
}

void computeElementLocalAxes(const LibraryElement* element, const PropertySet* set, double triad[3][3]) {
    // The first source that applies wins: a complete axis set, a plate's or shell's material
    // direction, a solid's material axes, the angles of orthotropy, then the defaults.
    // isMaterialAxisRotationNeeded tests its sources in the same order, so a change here belongs
    // there too.
    const LocalAxisSet* s = element->localAxisSet;
    if (s && s->complete && element->nodeCount > 0) {
        if (s->kind == localAxisLine) lineSetAxes(element, s, triad);
        else areaVolumeSetAxes(element, s, triad);
        return;
    }
    double direction[3];
    if (isPlateOrShellSet(set) && getMaterialXDirection(set, direction) &&
        materialDirectionTriad(element, direction, set->elementType == elementPlate, triad))
        return;
    if (getSolidMaterialAxes(set, triad)) return;
    if (set && !set->choiceFlag) {
        double z = set->parameters.orthotropyAngle[0] * piValue / 180.0;
        double y = set->parameters.orthotropyAngle2[0] * piValue / 180.0;
        // The rows are a turn by y about Y followed by a turn by z about the new Z. Angles of 30
        // and 0 degrees give X = (0.866, 0.5, 0) and Y = (-0.5, 0.866, 0); two zero angles give
        // the identity.
        const double rows[3][3] = {{std::cos(z) * std::cos(y), std::sin(z), -std::cos(z) * std::sin(y)},
                                   {-std::sin(z) * std::cos(y), std::cos(z), std::sin(z) * std::sin(y)},
                                   {std::sin(y), 0.0, std::cos(y)}};
        std::memcpy(triad, rows, sizeof rows);
        return;
    }
    // The element's own property set goes before the one passed in. The node count test also
    // guards the reads of nodes 0 and 1 below.
    if (isSolidShape(element, element->propertySet ? element->propertySet : set) || element->nodeCount < 2) {
        const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        std::memcpy(triad, identity, sizeof identity);
        return;
    }
    computeLineTriad(element->nodes[0].coordinates, element->nodes[1].coordinates, triad);
}

void buildStressTransformMatrix(const double R[3][3], double T[6][6]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) T[i][j] = R[i][j] * R[i][j];
        // This is R S R' written out for six components; the factor 2 is there because each shear
        // stress stands twice in the symmetric tensor. For a 45 degree turn about Z, a stress of
        // 100 along x gives 0.5 * 100 = 50 in the new x and -50 in the new xy.
        for (int s = 3; s < 6; ++s) T[i][s] = 2.0 * R[i][shearA(s)] * R[i][shearB(s)];
    }
    for (int s = 3; s < 6; ++s) {
        int a = shearA(s), b = shearB(s);
        for (int j = 0; j < 3; ++j) T[s][j] = R[a][j] * R[b][j];
        for (int t = 3; t < 6; ++t) T[s][t] = R[a][shearA(t)] * R[b][shearB(t)] + R[a][shearB(t)] * R[b][shearA(t)];
    }
}

void buildStrainTransformMatrix(const double R[3][3], double out[6][6]) {
    double T[6][6];
    buildStressTransformMatrix(R, T);
    // The factor 2 moves from the upper right block to the lower left one.
    for (int i = 0; i < 3; ++i)
        for (int s = 3; s < 6; ++s) {
            T[i][s] *= 0.5;
            T[s][i] *= 2.0;
        }
    // The result is the transpose of the strain transformation. For an orthonormal R that is the
    // inverse of the stress transformation, so it takes stresses from the triad's axes back; a
    // caller wanting strains into the triad must transpose it again.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) out[r][c] = T[c][r];
}

void rotateConstitutiveMatrix(const double T[6][6], const double D[6][6], double out[6][6]) {
    double M[6][6];
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 6; ++k) sum += D[i][k] * T[k][j];
            // M holds D T in full before out is written, so out may share storage with D, but not
            // with T.
            M[i][j] = sum;
        }
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 6; ++k) sum += T[k][i] * M[k][j];
            out[i][j] = sum;
        }
}

bool isMaterialIsotropic(const PropertySet* set, int16_t layer) {
    if (!set || set->choiceFlag) return true;
    // Layer 1 reads the second slot of each modulus; any other layer number reads the first.
    int16_t s = layer == 1 ? 1 : 0;
    const PropertyParameters& p = set->parameters;
    auto within = [](double ratio) { return ratio > isotropyLow && ratio < isotropyHigh; };
    double ex = p.modulusX[s];
    // A zero modulus would be the divisor of the ratios below, so it counts as isotropic.
    if (ex == 0.0) return true;
    int16_t type = set->elementType;
    // The range test depends on the type codes from plane stress to shell being consecutive. A
    // ratio of 1.00005 passes as isotropic, 1.001 does not.
    if (type >= elementPlaneStress && type <= elementShell) return within(p.modulusY[s] / ex);
    if (type == elementSolid) return within(p.modulusY[s] / ex) && within(p.modulusZ[s] / ex);
    return true;
}

bool isMaterialAxisRotationNeeded(const PropertySet* set, const LocalAxisSet* axes) {
    // A null set counts as isotropic and returns here, which is why the lines below can read set
    // without a test.
    if (isMaterialIsotropic(set, 0)) return false;
    double direction[3];
    if ((!axes || !axes->complete) && isPlateOrShellSet(set) && getMaterialXDirection(set, direction)) return true;
    double triad[3][3];
    if ((!axes || !axes->complete) && getSolidMaterialAxes(set, triad)) return true;
    if (!axes || !axes->complete)
        return std::fabs(set->parameters.orthotropyAngle[0]) >= negligibleAngle ||
               std::fabs(set->parameters.orthotropyAngle2[0]) >= negligibleAngle;
    if (axes->arrangement == localAxisRectangular) {
        // Coincident defining points give no direction to turn to. The second pair matters only in
        // 3-D; radial and spherical sets skip these tests.
        if (isSamePoint(axes->axisA[0], axes->axisA[1], CoincidenceTolerance)) return false;
        if (getModelDimension() == 3 && isSamePoint(axes->axisB[0], axes->axisB[1], CoincidenceTolerance)) return false;
    }
    return true;
}

int16_t getElementComponentPositions(int16_t type, int16_t positions[6]) {
    // Entry k is the place of the element's component k in the order x, y, z, yz, zx, xy. In plane
    // strain the third component, xy, goes to position 5 and the fourth, z, to position 2.
    static const int16_t plane[3] = {0, 1, 5}, planeWithZ[4] = {0, 1, 5, 2}, bendingShear[5] = {0, 1, 5, 3, 4},
                         solid[6] = {0, 1, 2, 5, 3, 4};
    const int16_t* order = nullptr;
    int16_t count = 0;
    switch (type) {
    case elementPlaneStress: order = plane, count = 3; break;
    case elementPlaneStrain: case elementAxisymmetric: order = planeWithZ, count = 4; break;
    case elementPlate: case elementShell: order = bendingShear, count = 5; break;
    case elementSolid: order = solid, count = 6; break;
    default: return 0;
    }
    for (int16_t k = 0; k < count; ++k) positions[k] = order[k];
    return count;
}

void rotateElementConstitutiveMatrix(const PropertySet* set, const double triad[3][3], double D[6][6]) {
    if (!set) return;
    int16_t type = set->elementType;
    int16_t positions[6];
    int16_t count = getElementComponentPositions(type, positions);
    if (count == 0) return;
    // Strains into the triad's axes are Te e; a matrix given in those axes becomes Te' D Te.
    double E[6][6], Te[6][6];
    buildStrainTransformMatrix(triad, E);
    // Transposing back gives the strain transformation itself, the T that rotateConstitutiveMatrix
    // expects.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) Te[r][c] = E[c][r];
    auto turn = [&](int16_t first, int16_t n, const int16_t* at) {
        // The block is spread over a zeroed 6 x 6 matrix, turned there and read back from the same
        // positions; terms that land on positions outside the list are dropped.
        double full[6][6] = {}, out[6][6];
        for (int16_t i = 0; i < n; ++i)
            for (int16_t j = 0; j < n; ++j) full[at[i]][at[j]] = D[first + i][first + j];
        rotateConstitutiveMatrix(Te, full, out);
        for (int16_t i = 0; i < n; ++i)
            for (int16_t j = 0; j < n; ++j) D[first + i][first + j] = out[at[i]][at[j]];
    };
    // A thin plate's three curvatures, or a thin shell's membrane and bending blocks,
    // each turn as an in-plane triple.
    if (isThinPlateOrShellProperty(set)) {
        // The first three positions are x, y and xy. A thin shell's second block starts at row 3
        // of D but uses the same positions; a single turn over the whole list would treat its rows
        // as transverse shears.
        turn(0, 3, positions);
        if (type == elementShell) turn(3, 3, positions);
        return;
    }
    turn(0, count, positions);
}

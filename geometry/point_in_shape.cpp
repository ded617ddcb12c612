// Point-in-shape tests and area and volume coordinates. The thresholds are part of the
// behaviour: each family member names its own.
#include "geometry/point_in_shape.h"

#include "geometry/dense_linear_algebra.h"
#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"

#include <cmath>

namespace {

// Compared with twice the triangle's area in squared length units, not scaled to its size: legs of
// 5e-4 give 2.5e-7, which classifyPointInTriangle takes as degenerate and the barycentric tests
// accept.
constexpr double degenerateDeterminant = 1e-15;
constexpr double classifyDeterminant = 1e-6;
// The double just below -0.0001 and its mirror: the boundary band of classifyPointInTriangle.
constexpr double boundaryBand = 9.999999999999999e-05;
constexpr double sixth = 0.16666666666667;

// False for a degenerate triangle, whose weights become the degenerate marker.
bool areaCoordinates(const double* a, const double* b, const double* c, const double* p, double* w,
                     double degenerate) {
    // Twice the signed area. Its sign follows the winding, and dividing by it gives both windings
    // the same weights. With a (0,0), b (4,0), c (0,4) and p (1,1) it is 16, and the weights are
    // 0.5, 0.25 and 0.25.
    double det = (a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]);
    if (std::fabs(det) <= degenerate) {
        w[0] = w[1] = w[2] = degenerateAreaCoordinate;
        return false;
    }
    w[0] = ((p[0] - c[0]) * (b[1] - c[1]) - (p[1] - c[1]) * (b[0] - c[0])) / det;
    w[1] = ((a[0] - c[0]) * (p[1] - c[1]) - (a[1] - c[1]) * (p[0] - c[0])) / det;
    w[2] = 1.0 - w[0] - w[1];
    return true;
}

// A NaN weight fails its comparison, so a point with undefined coordinates counts as outside.
bool noWeightBelow(const double* w, double floor) { return w[0] >= floor && w[1] >= floor && w[2] >= floor; }

// Asks that p lie on the same side of each directed edge. Only agreement counts, so either winding
// works; no weights are produced.
bool edgeSignTest(const double* a, const double* b, const double* c, const double* p, double onLine) {
    const double* v[3] = {a, b, c};
    int sign = 0;
    for (int k = 0; k < 3; ++k) {
        const double* s = v[k];
        const double* e = v[(k + 1) % 3];
        double dx = e[0] - s[0], dy = e[1] - s[1];
        double length = std::sqrt(dx * dx + dy * dy);
        if (length > 0.0) dx /= length, dy /= length;
        double wx = p[0] - s[0], wy = p[1] - s[1];
        double d = dx * wy - dy * wx;
        if (std::fabs(d) < onLine) {
            // This near the line the sign is rounding noise, so the position along the edge
            // decides. The slack of 1e-6 at the ends is the same for both members.
            double along = dx * wx + dy * wy;
            return along >= -1e-6 && along <= length + 1e-6;
        }
        int here = d > 0.0 ? 1 : -1;
        if (sign != 0 && here != sign) return false;
        sign = here;
    }
    return true;
}

// A diagonal shorter than this is null; a quadrilateral with one contains nothing.
bool hasNullDiagonal(const double* v0, const double* v1, const double* v2, const double* v3) {
    double d0 = std::hypot(v0[0] - v2[0], v0[1] - v2[1]);
    double d1 = std::hypot(v1[0] - v3[0], v1[1] - v3[1]);
    return d0 < parallelThreshold || d1 < parallelThreshold;
}

double edgeCross(const double* s, const double* e, double px, double py) {
    return (e[0] - s[0]) * (py - s[1]) - (e[1] - s[1]) * (px - s[0]);
}


// Plane coordinates of p against the frame rows x and y (no origin is subtracted).
void planeCoordinates(const double* x, const double* y, const double* p, double* out) {
    // Keeping the origin in shifts corners and point alike, and the shift cancels in the
    // differences that area coordinates are built from.
    out[0] = computeDotProduct(x, p);
    out[1] = computeDotProduct(y, p);
}

// Each weight is the volume left when p replaces one corner, divided by the whole. In the
// tetrahedron of the origin and the three unit points, p (1,1,1) gives 2, 1, 1 and 1.
int16_t locateInTetrahedron(const double corners[4][3], const double* p, double* weights, double high, double low,
                            double sumFactor) {
    double volume = computeTetrahedronVolume(corners);
    // Returns before any weight is written, so the weights may be read only after 1 or -1.
    if (volume < 1e-50) return 0;
    bool outside = false;
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
        double sub[4][3];
        for (int i = 0; i < 4; ++i) copyCoordinates(corners[i], sub[i]);
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) sub[k][j] = p[j];
        double part = computeTetrahedronVolume(sub);
        weights[k] = part / volume;
        sum += part;
        if (part > volume || weights[k] > high || weights[k] < low) outside = true;
    }
    // Volumes carry no sign, so an outside point can keep each weight under 1 and show only in the
    // sum: (0.5,0.5,0.5) in that tetrahedron gives four weights of 0.5, a sum of 2.
    if (sum > volume * sumFactor) outside = true;
    return outside ? -1 : 1;
}

}  // namespace

bool computeBarycentricCoordinates(const double* a, const double* b, const double* c, const double* p, double* w) {
    return areaCoordinates(a, b, c, p, w, degenerateDeterminant) && noWeightBelow(w, -1e-15);
}

// The floor is a share of the triangle's height, not a distance: where that height is 100, -1e-6
// admits a point 1e-4 outside the side.
bool computeBarycentricCoordinatesLoose(const double* a, const double* b, const double* c, const double* p,
                                        double* w) {
    return areaCoordinates(a, b, c, p, w, degenerateDeterminant) && noWeightBelow(w, -1e-6);
}

// A smallest weight of 0.00005 or -0.00005 gives -1, and one of -0.0002 gives 0. Boundary points
// are nonzero too, so a plain truth test accepts them along with the inside ones.
int16_t classifyPointInTriangle(const double* a, const double* b, const double* c, const double* p, double* w) {
    if (!areaCoordinates(a, b, c, p, w, classifyDeterminant)) return 0;
    if (!noWeightBelow(w, -boundaryBand)) return 0;
    return noWeightBelow(w, boundaryBand) ? 1 : -1;
}

bool isPointInTriangle2D(const double* a, const double* b, const double* c, const double* p) {
    return edgeSignTest(a, b, c, p, 1e-6);
}

bool isPointInTriangle2DFine(const double* a, const double* b, const double* c, const double* p) {
    return edgeSignTest(a, b, c, p, 1e-15);
}

bool isTriangleWellShaped(const double* a, const double* b, const double* c) {
    const double* v[3] = {a, b, c};
    double u[3][3];
    for (int k = 0; k < 3; ++k) {
        if (computeDistance(v[k], v[(k + 1) % 3]) < parallelThreshold) return false;
        u[k][0] = u[k][1] = u[k][2] = 0.0;
        computeUnitDirection(v[k], v[(k + 1) % 3], u[k]);
    }
    // Two sides are parallel when their cosine is near 1 or -1. As 1 - |cos| is about half the
    // squared angle, a threshold t rejects angles up to about sqrt(2t) radians.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(std::fabs(computeDotProduct(u[k], u[(k + 1) % 3])) - 1.0) <= parallelThreshold) return false;
    return true;
}

bool isPixelPointInQuadrilateral(const double corners[4][2], const int32_t pointer[2]) {
    if (hasNullDiagonal(corners[0], corners[1], corners[2], corners[3])) return false;
    double px = pointer[0], py = pointer[1];
    bool firstPositive = false;
    for (int k = 0; k < 4; ++k) {
        double c = edgeCross(corners[k], corners[(k + 1) % 4], px, py);
        if (c == 0.0) return true;
        if (k == 0) firstPositive = c > 0.0;
        else if ((c > 0.0) != firstPositive) return false;
    }
    return true;
}

bool interpolateQuadrilateralHeight(const double corners[4][3], const double* plan, double* height) {
    if (hasNullDiagonal(corners[0], corners[1], corners[2], corners[3])) return false;
    bool firstPositive = false;
    for (int k = 0; k < 4; ++k) {
        double c = edgeCross(corners[k], corners[(k + 1) % 4], plan[0], plan[1]);
        // On an edge's line the sign says nothing, so the loop stops and the area coordinates
        // below decide.
        if (c == 0.0) break;
        if (k == 0) firstPositive = c > 0.0;
        else if ((c > 0.0) != firstPositive) return false;
    }
    double w[3];
    const double* v[3] = {corners[0], corners[1], corners[2]};
    if (!computeBarycentricCoordinates(v[0], v[1], v[2], plan, w)) {
        // v is pointed at the second triangle because the height below pairs its corners with the
        // weights just computed.
        v[1] = corners[2], v[2] = corners[3];
        if (!computeBarycentricCoordinates(v[0], v[1], v[2], plan, w)) return false;
    }
    *height = w[0] * v[0][2] + w[1] * v[1][2] + w[2] * v[2][2];
    return true;
}

namespace {

// The corners and the point in the plane whose x axis runs a -> b and whose normal is
// x cross the direction c -> d.
void projectIntoShapePlane(const double* a, const double* b, const double* c, const double* d,
                           const double (*corners)[3], int count, const double* p, double (*v)[2], double* q) {
    double x[3] = {0, 0, 0}, across[3] = {0, 0, 0}, normal[3], y[3];
    computeUnitDirection(a, b, x);
    computeUnitDirection(c, d, across);
    computeUnitCrossProduct(x, across, normal);
    computeUnitCrossProduct(normal, x, y);
    for (int k = 0; k < count; ++k) planeCoordinates(x, y, corners[k], v[k]);
    // The distance from the plane is dropped, so p counts as over the shape however far above or
    // below it lies.
    planeCoordinates(x, y, p, q);
}

}  // namespace

bool isPointOverTriangle3D(const double corners[3][3], const double* p) {
    double v[3][2], q[2], w[3];
    projectIntoShapePlane(corners[0], corners[1], corners[0], corners[2], corners, 3, p, v, q);
    return computeBarycentricCoordinates(v[0], v[1], v[2], q, w);
}

bool isPointOverQuadrilateral3D(const double corners[4][3], const double* p) {
    double v[4][2], q[2], w[3];
    // The diagonals span the plane, which gives a warped quadrilateral a normal that depends on
    // all four corners.
    projectIntoShapePlane(corners[0], corners[2], corners[1], corners[3], corners, 4, p, v, q);
    return computeBarycentricCoordinates(v[0], v[1], v[2], q, w) ||
           computeBarycentricCoordinates(v[0], v[2], v[3], q, w);
}

double computeTetrahedronVolume(const double corners[4][3]) {
    double m[4 * matrixStride15];
    for (int i = 0; i < 4; ++i) {
        m[i * matrixStride15] = 1.0;
        for (int j = 0; j < 3; ++j) m[i * matrixStride15 + 1 + j] = corners[i][j];
    }
    return std::fabs(computeDeterminant(m, 4)) * sixth;
}

namespace {

// Volumes are absolute, so corner order within a row is free, but an inverted tetrahedron adds to
// the sum instead of cancelling.
double sumOfTetrahedra(const double (*corners)[3], const int (*tetrahedra)[4], int count) {
    double sum = 0.0;
    for (int t = 0; t < count; ++t) {
        double v[4][3];
        for (int k = 0; k < 4; ++k) copyCoordinates(corners[tetrahedra[t][k]], v[k]);
        sum += computeTetrahedronVolume(v);
    }
    return sum;
}

}  // namespace

double computeHexahedronVolume(const double corners[8][3]) {
    // Four tetrahedra cut off corners 3, 4, 6 and 1, and the last is the core between them. For a
    // unit cube that is 4/6 + 2/6 = 1.
    static const int tetrahedra[5][4] = {{0, 2, 3, 7}, {0, 5, 7, 4}, {2, 7, 5, 6}, {0, 1, 2, 5}, {0, 2, 7, 5}};
    return sumOfTetrahedra(corners, tetrahedra, 5);
}

double computeWedgeVolume(const double corners[6][3]) {
    static const int tetrahedra[3][4] = {{0, 1, 2, 4}, {0, 2, 4, 3}, {3, 2, 4, 5}};
    return sumOfTetrahedra(corners, tetrahedra, 3);
}

int16_t locatePointInTetrahedron(const double corners[4][3], const double* p, double* weights) {
    // A point beyond one face by a share e of the height raises the weight sum to 1 + 2e, so the
    // factor 1.0001 tolerates about 5e-5 and the loose member's 1.001 about 5e-4, as long as no
    // single weight passes 1.
    return locateInTetrahedron(corners, p, weights, 1.0000000000001, -1e-13, 1.0001);
}

int16_t locatePointInTetrahedronLoose(const double corners[4][3], const double* p, double* weights) {
    return locateInTetrahedron(corners, p, weights, 1.001, -0.001, 1.001);
}

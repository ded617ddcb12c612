// Frames, the shared working plane, plane projections, normals, corner angles and areas,
// all built on the vector routines and their fixed thresholds.
#include "geometry/frames_and_projections.h"

#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"

#include <cmath>
#include <cstring>

double PlaneFrame[3][3];

void setPlaneFrameFromPoints(const double* p, const double* q, const double* r) {
    double towardsR[3] = {0, 0, 0};
    computeUnitDirection(p, q, PlaneFrame[0]);
    computeUnitDirection(p, r, towardsR);
    computeUnitCrossProduct(PlaneFrame[0], towardsR, PlaneFrame[2]);
    computeUnitCrossProduct(PlaneFrame[2], PlaneFrame[0], PlaneFrame[1]);
}

void setPlaneFrameFromNormal(const double* p, const double* q, const double* normal) {
    for (int i = 0; i < 3; i++) PlaneFrame[2][i] = normal[i];
    computeUnitDirection(p, q, PlaneFrame[0]);
    computeUnitCrossProduct(PlaneFrame[2], PlaneFrame[0], PlaneFrame[1]);
}

void buildPlaneFrameFromPoints(const double* p, const double* q, const double* r, double frame[3][3]) {
    double towardsR[3] = {0, 0, 0};
    computeUnitDirectionLoose(p, q, frame[0]);
    computeUnitDirectionLoose(p, r, towardsR);
    computeUnitCrossProduct(frame[0], towardsR, frame[2]);
    computeUnitCrossProduct(frame[2], frame[0], frame[1]);
}

// Unit vector along the axis of u's smallest component; the first of equal ones wins.
static void smallestComponentAxis(const double* u, double* axis) {
    int16_t k = 0;
    double smallest = searchNone;
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) {
        if (std::fabs(u[i]) < smallest) {
            smallest = std::fabs(u[i]);
            k = (int16_t)i;
        }
    }
    axis[0] = axis[1] = axis[2] = 0;
    axis[k] = 1;
}

void buildFrameAlongXAxis(const double* u, double frame[3][3]) {
    double e[3];
    smallestComponentAxis(u, e);
    for (int i = 0; i < 3; i++) frame[0][i] = u[i];
    computeUnitCrossProduct(e, u, frame[1]);
    computeUnitCrossProduct(u, frame[1], frame[2]);
}

void buildFrameAlongYAxis(const double* u, double frame[3][3]) {
    double e[3];
    smallestComponentAxis(u, e);
    for (int i = 0; i < 3; i++) frame[1][i] = u[i];
    computeUnitCrossProduct(e, u, frame[2]);
    computeUnitCrossProduct(u, frame[2], frame[0]);
}

void buildFrameAlongZAxis(const double* u, double frame[3][3]) {
    double e[3];
    smallestComponentAxis(u, e);
    for (int i = 0; i < 3; i++) frame[2][i] = u[i];
    computeUnitCrossProduct(e, u, frame[0]);
    computeUnitCrossProduct(u, frame[0], frame[1]);
}

static void setRow(double* row, double x, double y, double z) {
    row[0] = x;
    row[1] = y;
    row[2] = z;
}

// Coincident points have no direction: the frame of zeros, never values that are not numbers.
static bool zeroFrameWhenDegenerate(double length, double record[3][3]) {
    if (length > 0) return false;
    for (int r = 0; r < 3; r++) setRow(record[r], 0, 0, 0);
    return true;
}

void buildDirectionRotation(const double* from, const double* to, double record[3][3]) {
    double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    double length = computeGuardedSquareRoot(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (zeroFrameWhenDegenerate(length, record)) return;
    double u[3] = {d[0] / length, d[1] / length, d[2] / length};
    double h = std::sqrt(u[0] * u[0] + u[1] * u[1]);
    if (h > 1e-6) {
        setRow(record[0], u[0], u[1], u[2]);
        setRow(record[1], -u[1] / h, u[0] / h, 0);
        setRow(record[2], -u[0] * u[2] / h, -u[1] * u[2] / h, h);
    } else {
        double s = u[2] > 0 ? 1 : -1;
        setRow(record[0], 0, 0, s);
        setRow(record[1], 0, s, 0);
        setRow(record[2], -1, 0, 0);
    }
}

void buildDirectionRotationFromVector(const double* v, double record[3][3]) {
    double length = computeGuardedSquareRoot(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (zeroFrameWhenDegenerate(length, record)) return;
    double u[3] = {v[0] / length, v[1] / length, v[2] / length};
    double h = std::sqrt(u[1] * u[1] + u[2] * u[2]);
    if (h > 1e-6) {
        setRow(record[0], h, -u[0] * u[1] / h, -u[0] * u[2] / h);
        setRow(record[1], 0, u[2] / h, -u[1] / h);
        setRow(record[2], u[0], u[1], u[2]);
    } else {
        double s = u[0] > 0 ? 1 : -1;
        setRow(record[0], 0, 0, 1);
        setRow(record[1], 0, -s, 0);
        setRow(record[2], s, 0, 0);
    }
}

void buildFrameFromTwoPoints(const double* from, const double* to, double frame[3][3], int16_t plane) {
    double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    double length = computeGuardedSquareRoot(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (zeroFrameWhenDegenerate(length, frame)) return;
    for (int i = 0; i < 3; i++) frame[0][i] = d[i] / length;
    double projected;
    switch (plane) {
    case 0:
        projected = computeGuardedSquareRoot(d[1] * d[1] + d[2] * d[2]);
        setRow(frame[1], 0, -d[2] / projected, d[1] / projected);
        break;
    case 1:
        projected = computeGuardedSquareRoot(d[0] * d[0] + d[2] * d[2]);
        setRow(frame[1], d[2] / projected, 0, -d[0] / projected);
        break;
    default:
        projected = computeGuardedSquareRoot(d[0] * d[0] + d[1] * d[1]);
        setRow(frame[1], -d[1] / projected, d[0] / projected, 0);
        break;
    }
    // A direction normal to the chosen plane leaves no perpendicular within it.
    if (!(projected > 0)) setRow(frame[1], 0, 0, 0);
    computeUnitCrossProduct(frame[0], frame[1], frame[2]);
}

bool buildAxisAlignedFrame(const double* u, double frame[3][3]) {
    for (int r = 0; r < 3; r++)
        for (int i = 0; i < analysisSetup.CoordinateCount; i++) frame[r][i] = 0;
    int found = -1;
    for (int i = 0; i < 3 && found < 0; i++) {
        if (std::fabs(std::fabs(u[i]) - 1) <= 0.01) found = i;
    }
    if (found < 0) return false;
    double s = u[found] > 0 ? 1 : -1;
    if (found == 0) {
        setRow(frame[0], 0, 0, s);
        setRow(frame[1], s, 0, 0);
        setRow(frame[2], 0, 1, 0);
    } else if (found == 1) {
        setRow(frame[0], 0, 1, 0);
        setRow(frame[1], 0, 0, s);
        setRow(frame[2], s, 0, 0);
    } else {
        setRow(frame[0], s, 0, 0);
        setRow(frame[1], 0, 1, 0);
        setRow(frame[2], 0, 0, s);
    }
    return true;
}

static double rowLength(const double* row) {
    double sum = 0;
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) sum += row[i] * row[i];
    return computeGuardedSquareRoot(sum);
}

void orthonormalizeFrame(double frame[3][3]) {
    double first = rowLength(frame[0]);
    double second = rowLength(frame[1]);
    double third = rowLength(frame[2]);
    for (int i = 0; i < 3; i++) frame[2][i] /= third;
    if (first > second) {
        computeUnitCrossProduct(frame[2], frame[0], frame[1]);
        computeUnitCrossProduct(frame[1], frame[2], frame[0]);
    } else {
        computeUnitCrossProduct(frame[1], frame[2], frame[0]);
        computeUnitCrossProduct(frame[2], frame[0], frame[1]);
    }
}

void projectPointToFrame2D(const double frame[3][3], const double* point, double* planeCoordinates) {
    planeCoordinates[0] = computeDotProduct(frame[0], point);
    planeCoordinates[1] = computeDotProduct(frame[1], point);
}

void computePlaneNormal(const double* p, const double* q, const double* r, double* normal) {
    double pq[3] = {0, 0, 0}, qr[3] = {0, 0, 0};
    computeUnitDirection(p, q, pq);
    computeUnitDirection(q, r, qr);
    computeUnitCrossProduct(pq, qr, normal);
}

double computeQuadrilateralNormal(const double points[4][3], double* normal) {
    double edges[4][3] = {};
    for (int i = 0; i < 4; i++) computeUnitDirection(points[i], points[(i + 1) % 4], edges[i]);
    normal[0] = normal[1] = normal[2] = 0;
    for (int i = 0; i < 4; i++) {
        double corner[3];
        computeUnitCrossProduct(edges[i], edges[(i + 1) % 4], corner);
        for (int k = 0; k < 3; k++) normal[k] += corner[k];
    }
    return normalizeVector(normal);
}

double computeAngleAtVertex(const double* p, const double* q, const double* r) {
    double pq[3] = {0, 0, 0}, pr[3] = {0, 0, 0};
    computeUnitDirection(p, q, pq);
    computeUnitDirection(p, r, pr);
    return computeGuardedArcCosine(computeDotProduct(pq, pr));
}

double computeAngleAtVertexLoose(const double* p, const double* q, const double* r) {
    double pq[3] = {0, 0, 0}, pr[3] = {0, 0, 0};
    computeUnitDirectionLoose(p, q, pq);
    computeUnitDirectionLoose(p, r, pr);
    return computeGuardedArcCosine(computeDotProduct(pq, pr));
}

int32_t computePolygonInteriorAngles(const double points[][3], double* angles, int32_t n) {
    if (n < 3 || n > maxPolygonCorners) return 0;
    double edges[maxPolygonCorners][3] = {};
    double cosines[maxPolygonCorners], normals[maxPolygonCorners][3];
    for (int32_t i = 0; i < n; i++) computeUnitDirection(points[i], points[(i + 1) % n], edges[i]);
    int32_t reference = 0;
    double smallest = searchNone;
    for (int32_t i = 0; i < n; i++) {
        int32_t r = (i + 1) % n;
        cosines[r] = -computeDotProduct(edges[i], edges[r]);
        computeUnitCrossProduct(edges[i], edges[r], normals[r]);
        if (std::fabs(cosines[r]) < smallest) {
            smallest = std::fabs(cosines[r]);
            reference = r;
        }
    }
    double sum = 0;
    for (int32_t r = 0; r < n; r++) {
        angles[r] = computeGuardedArcCosine(cosines[r]);
        double turn = normals[reference][0] * normals[r][0] + normals[reference][1] * normals[r][1] +
                      normals[reference][2] * normals[r][2];
        if (turn < 0) angles[r] = twoPi - angles[r];
        sum += angles[r];
    }
    // A reflex reference corner measures every corner from the wrong side.
    if (sum > n * piValue) {
        for (int32_t r = 0; r < n; r++) angles[r] = twoPi - angles[r];
    }
    return n;
}

int32_t computeNodePolygonAngles(Node* const* nodes, double* angles, int32_t n) {
    if (n < 3 || n > maxPolygonCorners) return 0;
    double points[maxPolygonCorners][3];
    for (int32_t i = 0; i < n; i++) std::memcpy(points[i], nodes[i]->coordinates, sizeof points[i]);
    return computePolygonInteriorAngles(points, angles, n);
}

double computeSignedTriangleArea2D(const double* a, const double* b, const double* c) {
    return 0.5 * (c[0] * a[1] + a[0] * b[1] + b[0] * c[1] - a[1] * b[0] - b[1] * c[0] - c[1] * a[0]);
}

double computeTriangleArea(const double* a, const double* b, const double* c) {
    setPlaneFrameFromPoints(a, b, c);
    double pa[2], pb[2], pc[2];
    projectPointToFrame2D(PlaneFrame, a, pa);
    projectPointToFrame2D(PlaneFrame, b, pb);
    projectPointToFrame2D(PlaneFrame, c, pc);
    return computeSignedTriangleArea2D(pa, pb, pc);
}

double computeElementArea(const Element* element) {
    auto at = [element](int i) { return element->nodes[i]->coordinates; };
    switch (element->nodeCount) {
    case 3:
        return computeSignedTriangleArea2D(at(0), at(1), at(2));
    case 6:
        return computeSignedTriangleArea2D(at(0), at(1), at(5)) + computeSignedTriangleArea2D(at(1), at(2), at(3)) +
               computeSignedTriangleArea2D(at(3), at(4), at(5)) + computeSignedTriangleArea2D(at(1), at(3), at(5));
    case 4:
    case 8: {
        int n = element->nodeCount;
        double centre[2] = {0, 0};
        for (int i = 0; i < n; i++) {
            centre[0] += at(i)[0] / n;
            centre[1] += at(i)[1] / n;
        }
        double area = 0;
        for (int i = 0; i < n; i++) area += computeSignedTriangleArea2D(at(i), at((i + 1) % n), centre);
        return area;
    }
    default:
        return 0;   // never passed
    }
}

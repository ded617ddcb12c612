// Whether a candidate tetrahedron of the front mesher cuts through the front, and how
// close it comes to the rest of it.
#include <algorithm>
#include <cmath>

#include "geometry/point_in_shape.h"
#include "geometry/vector_math.h"
#include "mesh/volume_front.h"
#include "model/model_records.h"

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
}
double distance(const double* a, const double* b) {
    double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(dot(d, d));
}

// Area coordinates of a plane point in the face's own triangle; false when it is flat.
bool faceAreaCoordinates(const VolumeFrontFace* face, const double p[2], double w[3]) {
    const double* a = face->local[0];
    const double* b = face->local[1];
    const double* c = face->local[2];
    double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    if (std::fabs(det) < 1e-300) return false;
    w[1] = ((p[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (p[1] - a[1])) / det;
    w[2] = ((b[0] - a[0]) * (p[1] - a[1]) - (p[0] - a[0]) * (b[1] - a[1])) / det;
    w[0] = 1 - w[1] - w[2];
    return true;
}

void project(const VolumeFrontFace* face, const double* p, double out[2]) {
    out[0] = dot(p, face->axisU);
    out[1] = dot(p, face->axisV);
}

}  // namespace

double normalizeClearance(double length, double d) { return std::min(1.0, d / (0.866 * length)); }

bool isPointInFaceTriangle(const VolumeFrontFace* face, const double plane[2]) {
    double w[3];
    if (!faceAreaCoordinates(face, plane, w)) return false;
    return w[0] >= -0.001 && w[1] >= -0.001 && w[2] >= -0.001;
}

bool testFaceAgainstFrontEdges(VolumeFrontFace* face, double* clearance, bool honourSkip) {
    *clearance = 1;
    // An edge counts when it crosses the face or has an end above it lower than 0.866 of
    // its longest side: either way it meets the box of the face and of the face lifted by
    // that height, grown a little for the tolerance of the inside test.
    double lo[3], hi[3], lift = 0.87 * face->longestEdge, slack = 0.01 * face->longestEdge + 1e-6;
    for (int i = 0; i < 3; ++i) {
        double up = lift * face->normal[i];
        lo[i] = face->boxMin[i] + std::min(0.0, up) - slack, hi[i] = face->boxMax[i] + std::max(0.0, up) + slack;
    }
    // The edges are tested as found, not sorted: the first failing one in the edge list's
    // order decides, as if they were taken in that order, and only the clearances of the
    // edges before it count.
    thread_local std::vector<VolumeFrontEdge*> near;
    thread_local std::vector<std::pair<const VolumeFrontEdge*, double>> cleared;
    collectFrontEdgesNear(lo, hi, near, false);
    cleared.clear();
    auto earlier = [](const VolumeFrontEdge* x, const VolumeFrontEdge* y) {
        return x->serial != y->serial ? x->serial < y->serial : x->gridItem < y->gridItem;
    };
    VolumeFrontEdge* failing = nullptr;
    bool failingCrosses = false;
    auto fail = [&](VolumeFrontEdge* edge, bool crosses) {
        if (!failing || earlier(edge, failing)) failing = edge, failingCrosses = crosses;
    };
    auto onFace = [face](const Node* n) { return n == face->nodes[0] || n == face->nodes[1] || n == face->nodes[2]; };
    for (VolumeFrontEdge* edge : near) {
        if (failing && earlier(failing, edge)) continue;
        if (onFace(edge->ends[0]) || onFace(edge->ends[1])) continue;
        if (honourSkip && frontEdgeSkipped(edge)) continue;
        const double* e0 = edge->ends[0]->coordinates;
        const double* e1 = edge->ends[1]->coordinates;
        double h0 = heightAboveFace(face, e0), h1 = heightAboveFace(face, e1);
        if (h0 < 0 && h1 < 0) continue;
        double p0[2], p1[2];
        project(face, e0, p0);
        project(face, e1, p1);
        bool outside = false;
        for (int i = 0; i < 2; ++i)
            outside = outside || (p0[i] < face->localMin[i] && p1[i] < face->localMin[i]) ||
                      (p0[i] > face->localMax[i] && p1[i] > face->localMax[i]);
        if (outside) continue;
        if (h0 > 0 && h1 > 0) {
            const double* nearer = h0 <= h1 ? p0 : p1;
            if (isPointInFaceTriangle(face, nearer)) {
                double k = normalizeClearance(face->longestEdge, std::min(h0, h1));
                if (k < 1e-4) fail(edge, false);
                else cleared.push_back({edge, k});
            }
            continue;
        }
        bool crosses = false;
        if (std::fabs(h1 - h0) > 1e-6) {
            double t = -h0 / (h1 - h0);
            double x[2] = {p0[0] + t * (p1[0] - p0[0]), p0[1] + t * (p1[1] - p0[1])};
            crosses = isPointInFaceTriangle(face, x);
        } else {
            // The edge lies in the face plane: does it cross a side of the triangle?
            double d[2] = {p1[0] - p0[0], p1[1] - p0[1]};
            double length = std::sqrt(d[0] * d[0] + d[1] * d[1]);
            if (length < 1e-300) continue;
            d[0] /= length, d[1] /= length;
            for (int s = 0; s < 3 && !crosses; ++s) {
                const double* a = face->local[s];
                const double* b = face->local[(s + 1) % 3];
                double sa = (a[0] - p0[0]) * d[1] - (a[1] - p0[1]) * d[0];
                double sb = (b[0] - p0[0]) * d[1] - (b[1] - p0[1]) * d[0];
                if ((sa > 0 && sb > 0) || (sa < 0 && sb < 0)) continue;
                double t = sa == sb ? 0 : sa / (sa - sb);
                double x[2] = {a[0] + t * (b[0] - a[0]) - p0[0], a[1] + t * (b[1] - a[1]) - p0[1]};
                double along = x[0] * d[0] + x[1] * d[1];
                crosses = along >= 0 && along <= length;
            }
        }
        if (crosses) fail(edge, true);
    }
    for (const auto& [edge, k] : cleared)
        if (!failing || earlier(edge, failing)) *clearance = std::min(*clearance, k);
    if (!failing) return true;
    if (failingCrosses) failing->mark = 1;
    return false;
}

bool measureSideFaceClearance(const VolumeFrontFace* face, Node* apex, double* clearance) {
    *clearance = 1;
    for (int i = 0; i < 3; ++i) {
        VolumeFrontFace& side = volumeFront.sideFaces[i];
        side = VolumeFrontFace{};
        side.nodes[0] = face->nodes[i], side.nodes[1] = face->nodes[(i + 1) % 3], side.nodes[2] = apex;
        double k = 0;
        // A failed side leaves no clearance to carry over: the candidate is out.
        if (!computeFrontFaceFrame(&side) || !testFaceAgainstFrontEdges(&side, &k, true) || k < 1e-4) {
            *clearance = 0;
            return false;
        }
        *clearance = std::min(*clearance, k);
    }
    Node* corners[4] = {face->nodes[0], face->nodes[1], face->nodes[2], apex};
    if (!checkNoNodeInsideTetra(corners)) {
        *clearance = 0;
        return false;
    }
    return true;
}

bool checkNoNodeInsideTetra(Node* const nodes[4]) {
    // The front nodes one edge away from a corner are the ones that can have come inside.
    auto corner = [nodes](const Node* n) { return n == nodes[0] || n == nodes[1] || n == nodes[2] || n == nodes[3]; };
    double corners[4][3];
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) corners[k][i] = nodes[k]->coordinates[i];
    thread_local std::vector<VolumeFrontEdge*> near;
    for (int k = 0; k < 4; ++k) {
        collectFrontEdgesAt(nodes[k], near, false);
        for (const VolumeFrontEdge* edge : near)
            for (int s = 0; s < 2; ++s) {
                const Node* other = edge->ends[1 - s];
                if (edge->ends[s] != nodes[k] || corner(other)) continue;
                double w[4];
                if (locatePointInTetrahedron(corners, other->coordinates, w) != -1) return false;
            }
    }
    return true;
}

bool measureSegmentDistance(const VolumeFrontEdge* s, const VolumeFrontEdge* t, double* d, int mode) {
    const double* a = s->ends[0]->coordinates;
    const double* b = s->ends[1]->coordinates;
    const double* u = s->direction;
    const double length = s->length;
    const double* t0 = t->ends[0]->coordinates;
    const double* t1 = t->ends[1]->coordinates;
    auto parallelRule = [&](double e, double g) {
        if (e < 0 && g < 0) {
            if (mode == 1) return true;
            *d = distance(a, e > g ? t0 : t1);
            return false;
        }
        if (e > length && g > length) {
            *d = distance(b, e < g ? t0 : t1);
            return false;
        }
        double foot[3];
        for (int i = 0; i < 3; ++i) foot[i] = a[i] + (e / length) * (b[i] - a[i]);
        *d = distance(t0, foot);
        return false;
    };
    double r0[3], r1[3];
    for (int i = 0; i < 3; ++i) r0[i] = t0[i] - a[i], r1[i] = t1[i] - a[i];
    if (1 - std::fabs(dot(u, t->direction)) < 0.001) return parallelRule(dot(r0, u), dot(r1, u));
    double z[3], y[3];
    cross(u, t->direction, z);
    double zl = std::sqrt(dot(z, z));
    for (double& c : z) c /= zl;
    cross(z, u, y);
    const double q0[3] = {dot(r0, u), dot(r0, y), dot(r0, z)};
    const double q1[3] = {dot(r1, u), dot(r1, y), dot(r1, z)};
    if (std::fabs(q1[1] - q0[1]) < 1e-5) return parallelRule(q0[0], q1[0]);
    double tt = -q0[1] / (q1[1] - q0[1]);
    auto fromEnd = [&](const double* q) {
        if (q[0] < 0) *d = -std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        else if (q[0] > length) *d = -std::sqrt((q[0] - length) * (q[0] - length) + q[1] * q[1] + q[2] * q[2]);
        else *d = -std::sqrt(q[1] * q[1] + q[2] * q[2]);
        return false;
    };
    if (tt >= 0 && tt <= 1) {
        double x = q0[0] + tt * (q1[0] - q0[0]);
        double zz = q0[2] + tt * (q1[2] - q0[2]);
        if (x >= 0 && x <= length) *d = std::fabs(zz);
        else if (x > length) *d = -std::sqrt((x - length) * (x - length) + zz * zz);
        else *d = -std::sqrt(x * x + zz * zz);
        return false;
    }
    if (tt > 1) return fromEnd(q1);
    if (mode == 0) return true;
    return fromEnd(q0);
}

bool measureNewEdgeClearance(Node* a, Node* b, double* clearance, bool honourSkip) {
    VolumeFrontEdge& trial = volumeFront.trialEdge;
    trial = VolumeFrontEdge{};
    trial.ends[0] = a, trial.ends[1] = b;
    computeFrontEdgeExtent(&trial);
    const double tol = 1e-4 * trial.length;
    *clearance = 1;
    thread_local std::vector<VolumeFrontEdge*> near;
    collectFrontEdgesNear(trial.boxMin, trial.boxMax, near, false);
    for (VolumeFrontEdge* t : near) {
        if (t->ends[0] == a || t->ends[0] == b || t->ends[1] == a || t->ends[1] == b) continue;
        if (honourSkip && frontEdgeSkipped(t)) continue;
        bool apart = false;
        for (int i = 0; i < 3; ++i) apart = apart || t->boxMax[i] < trial.boxMin[i] || t->boxMin[i] > trial.boxMax[i];
        if (apart) continue;
        double d = 0;
        if (measureSegmentDistance(&trial, t, &d, 1)) continue;
        if (d < 0) {
            double e = 0;
            if (measureSegmentDistance(t, &trial, &e, 0)) continue;
            if (!(e < 1e-6 && std::fabs(e) > std::fabs(d))) d = e;
        }
        double dist = std::fabs(d);
        if (dist < tol) return false;
        double k = normalizeClearance(std::max(trial.length, t->length), dist);
        if (k < 1e-4) return false;
        *clearance = std::min(*clearance, k);
    }
    return true;
}

namespace {

double planeAngle(const double* p, const double* q) {
    double lp = std::sqrt(p[0] * p[0] + p[1] * p[1]), lq = std::sqrt(q[0] * q[0] + q[1] * q[1]);
    if (lp < 1e-300 || lq < 1e-300) return 0;
    return computeGuardedArcCosine((p[0] * q[0] + p[1] * q[1]) / (lp * lq));
}

// Whether the direction from p towards q leaves p into the unmeshed side of the front.
bool isDirectionAdmissible(Node* p, Node* q) {
    const VolumeFrontEdge* best = nullptr;
    double bestAngle = 1e29, dir[3];
    for (int i = 0; i < 3; ++i) dir[i] = q->coordinates[i] - p->coordinates[i];
    double dl = std::sqrt(dot(dir, dir));
    thread_local std::vector<VolumeFrontEdge*> near;
    collectFrontEdgesAt(p, near, true);
    for (const VolumeFrontEdge* edge : near) {
        int s = edge->ends[0] == p ? 0 : edge->ends[1] == p ? 1 : -1;
        if (s < 0) continue;
        double to[3];
        for (int i = 0; i < 3; ++i) to[i] = edge->ends[1 - s]->coordinates[i] - p->coordinates[i];
        double tl = std::sqrt(dot(to, to));
        if (tl < 1e-300 || dl < 1e-300) continue;
        double angle = computeGuardedArcCosine(dot(to, dir) / (tl * dl));
        if (angle < bestAngle) bestAngle = angle, best = edge;
    }
    if (!best) return true;
    for (int s = 0; s < 2; ++s) {
        const VolumeFrontFace* g = best->faces[s];
        if (!g) continue;
        int at = g->nodes[0] == p ? 0 : g->nodes[1] == p ? 1 : g->nodes[2] == p ? 2 : -1;
        if (at < 0) continue;
        const Node* x = g->nodes[(at + 1) % 3];
        const Node* y = g->nodes[(at + 2) % 3];
        double pp[2], pq[2], px[2], py[2];
        project(g, p->coordinates, pp);
        project(g, q->coordinates, pq);
        project(g, x->coordinates, px);
        project(g, y->coordinates, py);
        double vq[2] = {pq[0] - pp[0], pq[1] - pp[1]}, vx[2] = {px[0] - pp[0], px[1] - pp[1]},
               vy[2] = {py[0] - pp[0], py[1] - pp[1]};
        double hq = heightAboveFace(g, q->coordinates);
        if (std::sqrt(vq[0] * vq[0] + vq[1] * vq[1]) < 1e-6) return hq >= 1e-5;
        if (std::fabs(planeAngle(vx, vy) - planeAngle(vq, vx) - planeAngle(vq, vy)) < 0.01) return hq >= 1e-5;
    }
    return best->frontAngle >= piValue;
}

}  // namespace

bool isNewEdgeAdmissible(Node* a, Node* b, const VolumeFrontFace*, bool checkFaces, bool honourSkip) {
    {
        thread_local std::vector<VolumeFrontEdge*> near;
        collectFrontEdgesAt(a, near, false);
        for (const VolumeFrontEdge* edge : near)
            if (frontEdgeJoins(a, b, edge)) return true;
    }
    if (!isDirectionAdmissible(a, b) || !isDirectionAdmissible(b, a)) return false;
    if (!checkFaces) return true;
    // A face the segment meets lies within the tolerance of the inside test of its box.
    double lo[3], hi[3], grow = 0.01 * volumeFront.faceReach + 1e-5;
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(a->coordinates[i], b->coordinates[i]) - grow;
        hi[i] = std::max(a->coordinates[i], b->coordinates[i]) + grow;
    }
    thread_local std::vector<VolumeFrontFace*> near;
    collectFrontFacesNear(lo, hi, near);
    for (VolumeFrontFace* g : near) {
        bool touches = false;
        for (const Node* n : g->nodes) touches = touches || n == a || n == b;
        if (touches || (honourSkip && frontFaceSkipped(g))) continue;
        double ha = heightAboveFace(g, a->coordinates), hb = heightAboveFace(g, b->coordinates);
        if ((ha > 0 && hb > 0) || (ha < 0 && hb < 0)) continue;
        double pa[2], pb[2];
        project(g, a->coordinates, pa);
        project(g, b->coordinates, pb);
        auto hits = [&](const double* x) {
            double w[3];
            if (!faceAreaCoordinates(g, x, w)) return false;
            for (double c : w)
                if (c < -0.001 || c > 1.001) return false;
            return true;
        };
        if (std::fabs(hb - ha) >= 1e-6) {
            double t = -ha / (hb - ha);
            double x[2] = {pa[0] + t * (pb[0] - pa[0]), pa[1] + t * (pb[1] - pa[1])};
            if (hits(x)) return false;
        } else {
            double m[2] = {(pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2};
            if (hits(pa) || hits(pb) || hits(m)) return false;
        }
    }
    return true;
}

void measurePointAboveFace(const VolumeFrontFace* g, const double p[3], double* clearance) {
    *clearance = 1;
    for (int i = 0; i < 3; ++i)
        if (p[i] < g->boxMin[i] - g->sizeKey || p[i] > g->boxMax[i] + g->sizeKey) return;
    double h = heightAboveFace(g, p);
    if (h > 0) *clearance = normalizeClearance(g->longestEdge, h);
}

void measurePointClearance(const VolumeFrontFace* face, const double p[3], double* clearance, bool honourSkip) {
    *clearance = 1;
    // Only a face whose box grown by its size holds the point counts.
    thread_local std::vector<VolumeFrontFace*> near;
    collectFrontFacesReaching(p, p, near);
    for (VolumeFrontFace* g : near) {
        if (g == face || (honourSkip && frontFaceSkipped(g))) continue;
        double k = 1;
        measurePointAboveFace(g, p, &k);
        *clearance = std::min(*clearance, k);
    }
}

namespace {

// Signed distance of p from the plane through o with unit normal n.
double planeDistance(const double* o, const double* n, const double* p) {
    double d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    return dot(d, n);
}

int signWithin(double x, double tolerance) { return x > tolerance ? 1 : x < -tolerance ? -1 : 0; }

// The orientation of b - a, c - a about the normal.
double turn(const double* a, const double* b, const double* c, const double* n) {
    double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]}, x[3];
    cross(u, v, x);
    return dot(x, n);
}

// Whether the closed segments pq and rs of one plane meet.
bool planeSegmentsMeet(const double* p, const double* q, const double* r, const double* s, const double* n, double tolerance) {
    int a = signWithin(turn(p, q, r, n), tolerance), b = signWithin(turn(p, q, s, n), tolerance);
    int c = signWithin(turn(r, s, p, n), tolerance), d = signWithin(turn(r, s, q, n), tolerance);
    if (a * b > 0 || c * d > 0) return false;
    if (a || b || c || d) return true;
    // Collinear: their spans along the line overlap.
    double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    double t0 = planeDistance(p, u, r), t1 = planeDistance(p, u, s), l = dot(u, u);
    return std::max(t0, t1) >= 0 && std::min(t0, t1) <= l;
}

bool strictlyInPlaneTriangle(const double* const t[3], const double* p, const double* n, double tolerance) {
    double o = turn(t[0], t[1], t[2], n) > 0 ? 1 : -1;
    for (int k = 0; k < 3; ++k)
        if (o * turn(t[k], t[(k + 1) % 3], p, n) <= tolerance) return false;
    return true;
}

// Whether the ray from the corner along w lies strictly inside the corner's wedge u, v.
bool insideWedge(const double* a, const double* u, const double* v, const double* w, const double* n, double tolerance) {
    double o = turn(a, u, v, n) > 0 ? 1 : -1;
    return o * turn(a, u, w, n) > tolerance && o * turn(a, w, v, n) > tolerance;
}

bool sameRay(const double* a, const double* u, const double* w, const double* n, double tolerance) {
    double x[3] = {u[0] - a[0], u[1] - a[1], u[2] - a[2]}, y[3] = {w[0] - a[0], w[1] - a[1], w[2] - a[2]};
    return std::fabs(turn(a, u, w, n)) <= tolerance && dot(x, y) > 0;
}

}  // namespace

bool frontTrianglesOverlap(Node* const s[3], Node* const t[3]) {
    int shared = 0, sAt[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (s[i] == t[j]) sAt[i] = j, ++shared;
    if (shared == 3) return false;
    const double* p[3] = {s[0]->coordinates, s[1]->coordinates, s[2]->coordinates};
    const double* q[3] = {t[0]->coordinates, t[1]->coordinates, t[2]->coordinates};
    double longest = 0;
    for (const double* const* tri : {p, q})
        for (int k = 0; k < 3; ++k) longest = std::max(longest, distance(tri[k], tri[(k + 1) % 3]));
    const double lengthTolerance = 1e-10 * longest, areaTolerance = lengthTolerance * longest;
    double np[3], nq[3];
    {
        double u[3], v[3];
        for (int i = 0; i < 3; ++i) u[i] = p[1][i] - p[0][i], v[i] = p[2][i] - p[0][i];
        cross(u, v, np);
        for (int i = 0; i < 3; ++i) u[i] = q[1][i] - q[0][i], v[i] = q[2][i] - q[0][i];
        cross(u, v, nq);
    }
    double lp = std::sqrt(dot(np, np)), lq = std::sqrt(dot(nq, nq));
    if (lp <= areaTolerance || lq <= areaTolerance) return false;
    for (int i = 0; i < 3; ++i) np[i] /= lp, nq[i] /= lq;
    // Heights of each triangle's corners above the other's plane; shared corners are on it.
    double hq[3], hp[3];
    int sq[3], sp[3];
    for (int k = 0; k < 3; ++k) {
        hq[k] = planeDistance(p[0], np, q[k]), hp[k] = planeDistance(q[0], nq, p[k]);
        sq[k] = signWithin(hq[k], lengthTolerance), sp[k] = signWithin(hp[k], lengthTolerance);
    }
    for (int i = 0; i < 3; ++i)
        if (sAt[i] >= 0) sp[i] = 0, hp[i] = 0, sq[sAt[i]] = 0, hq[sAt[i]] = 0;
    auto allOneSide = [](const int* sg) { return (sg[0] > 0 && sg[1] > 0 && sg[2] > 0) || (sg[0] < 0 && sg[1] < 0 && sg[2] < 0); };
    bool coplanar = (sq[0] == 0 && sq[1] == 0 && sq[2] == 0) || (sp[0] == 0 && sp[1] == 0 && sp[2] == 0);
    if (shared == 2) {
        // Only the common side, unless they lie in one plane on one side of it.
        int i = 0, j = 0;
        while (sAt[i] >= 0) ++i;
        while (j == sAt[0] || j == sAt[1] || j == sAt[2]) ++j;
        if (!coplanar) return false;
        int a = i == 0 ? 1 : 0, b = 3 - i - a;
        return turn(p[a], p[b], p[i], np) * turn(p[a], p[b], q[j], np) > 0;
    }
    if (shared == 1) {
        int i = sAt[0] >= 0 ? 0 : sAt[1] >= 0 ? 1 : 2, j = sAt[i];
        const double* a = p[i];
        const double* pb = p[(i + 1) % 3];
        const double* pc = p[(i + 2) % 3];
        const double* qd = q[(j + 1) % 3];
        const double* qe = q[(j + 2) % 3];
        if (coplanar) {
            if (sameRay(a, pb, qd, np, areaTolerance) || sameRay(a, pb, qe, np, areaTolerance) || sameRay(a, pc, qd, np, areaTolerance) ||
                sameRay(a, pc, qe, np, areaTolerance))
                return true;
            return insideWedge(a, pb, pc, qd, np, areaTolerance) || insideWedge(a, pb, pc, qe, np, areaTolerance) ||
                   insideWedge(a, qd, qe, pb, np, areaTolerance) || insideWedge(a, qd, qe, pc, np, areaTolerance);
        }
        // Each triangle meets the other's plane in a segment from the corner; they overlap
        // past the corner when those point the same way.
        auto cut = [](const double* d, const double* e, double hd, double he, int sd, int se, double* out) {
            if (sd == 0 && se == 0) return false;
            if (sd == 0) std::copy(d, d + 3, out);
            else if (se == 0) std::copy(e, e + 3, out);
            else if (sd * se < 0) {
                double f = hd / (hd - he);
                for (int k = 0; k < 3; ++k) out[k] = d[k] + f * (e[k] - d[k]);
            } else return false;
            return true;
        };
        double x[3], y[3];
        const int jd = (j + 1) % 3, je = (j + 2) % 3, ib = (i + 1) % 3, ic = (i + 2) % 3;
        bool cq = cut(qd, qe, hq[jd], hq[je], sq[jd], sq[je], x);
        bool cp = cut(pb, pc, hp[ib], hp[ic], sp[ib], sp[ic], y);
        if (!cq || !cp) return false;
        double u[3] = {x[0] - a[0], x[1] - a[1], x[2] - a[2]}, v[3] = {y[0] - a[0], y[1] - a[1], y[2] - a[2]};
        double lu = std::sqrt(dot(u, u)), lv = std::sqrt(dot(v, v));
        if (lu <= lengthTolerance || lv <= lengthTolerance) return false;
        return dot(u, v) > 0;
    }
    if (allOneSide(sq) || allOneSide(sp)) return false;
    if (coplanar) {
        for (int k = 0; k < 3; ++k)
            for (int m = 0; m < 3; ++m)
                if (planeSegmentsMeet(p[k], p[(k + 1) % 3], q[m], q[(m + 1) % 3], np, areaTolerance)) return true;
        return strictlyInPlaneTriangle(p, q[0], np, areaTolerance) || strictlyInPlaneTriangle(q, p[0], np, areaTolerance);
    }
    // Each triangle crosses the other's plane in a segment of the line both planes hold;
    // they meet when the segments overlap.
    double line[3];
    cross(np, nq, line);
    auto span = [&line](const double* const* tri, const double* h, const int* sg, double* lo, double* hi) {
        *lo = 1e300, *hi = -1e300;
        for (int k = 0; k < 3; ++k) {
            int m = (k + 1) % 3;
            if (sg[k] == 0) {
                double t = dot(tri[k], line);
                *lo = std::min(*lo, t), *hi = std::max(*hi, t);
            }
            if (sg[k] * sg[m] < 0) {
                double f = h[k] / (h[k] - h[m]), pt[3];
                for (int i = 0; i < 3; ++i) pt[i] = tri[k][i] + f * (tri[m][i] - tri[k][i]);
                double t = dot(pt, line);
                *lo = std::min(*lo, t), *hi = std::max(*hi, t);
            }
        }
    };
    double a0, a1, b0, b1;
    span(q, hq, sq, &a0, &a1);
    span(p, hp, sp, &b0, &b1);
    return std::max(a0, b0) <= std::min(a1, b1) + lengthTolerance * std::sqrt(dot(line, line));
}

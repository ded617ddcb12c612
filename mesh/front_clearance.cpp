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
    thread_local std::vector<VolumeFrontEdge*> near;
    collectFrontEdgesNear(lo, hi, near, true);
    auto onFace = [face](const Node* n) { return n == face->nodes[0] || n == face->nodes[1] || n == face->nodes[2]; };
    for (VolumeFrontEdge* edge : near) {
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
                if (k < 1e-4) return false;
                *clearance = std::min(*clearance, k);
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
        if (crosses) {
            edge->mark = 1;
            return false;
        }
    }
    return true;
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
    for (VolumeFrontFace* g : volumeFront.frontFaces) {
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
    for (VolumeFrontFace* g : volumeFront.frontFaces) {
        if (g == face || (honourSkip && frontFaceSkipped(g))) continue;
        double k = 1;
        measurePointAboveFace(g, p, &k);
        *clearance = std::min(*clearance, k);
    }
}

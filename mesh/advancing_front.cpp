// The advancing-front tetrahedral mesher: components of the front one after the other,
// sharp edges closed first, then one tetrahedron on the smallest face that admits one,
// its apex an existing node, the closing of an edge or a new point above the face.
#include "mesh/advancing_front.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "geometry/vector_math.h"
#include "mesh/volume_front.h"
#include "mesh/volume_meshing.h"
#include "mesh/volume_quality.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"
#include "platform/rubber_bands.h"
#include "platform/settings_folder.h"

namespace {

constexpr int scratchBlockBits = 10;

// What the mesher keeps per front node during a face step.
struct NodeScratch {
    double local[3];         // in the frame of the face being built on: u, v, height
    double saved[3];
    double shape, clearance;
    int32_t cls;
    uint32_t stamp;          // local and cls belong to the face step of this stamp
    int32_t startCycle;      // on the front when this cycle began
    uint8_t moved;
    std::vector<int32_t> elementsAt;   // the run's tetrahedra on the node, by position in order made
};

// The snapshot's faces by the place of their boxes seen along each axis, for the rays
// interpolateFaceSize casts: a cell lists, in snapshot order, every face whose box across
// the axis meets it.
struct SnapshotColumns {
    const FrontFaceSnapshot* data = nullptr;
    size_t count = 0;
    int64_t serial = -1;
    double cell = 1;
    std::unordered_map<uint64_t, std::vector<int32_t>> cells[3];
    std::vector<int32_t> wide[3];   // boxes over too many cells: asked always
};

struct MesherState {
    AdvancingFrontRun run;
    // By node table position: a hash lookup per node visit was a quarter of a run. Blocks
    // of fixed size keep the references callers hold while it grows.
    std::vector<std::unique_ptr<NodeScratch[]>> scratch;
    std::unordered_map<const Node*, NodeScratch> unlisted;   // the trial node and nodes outside the table
    std::vector<VolumeFrontFace*> asideFaces;
    std::vector<VolumeFrontEdge*> asideEdges;
    std::vector<Node*> asideNodes;
    std::vector<Node*> cycleStartNodes;
    std::vector<Node*> smoothedNodes;   // those the last smoothing marked
    double smoothedBox[2][3] = {};      // every place they have been in it
    Node trialNode{};
    uint32_t stepStamp = 0;
    SnapshotColumns columns;
    // Whether the faces and edges made since then are left to the next pass.
    int64_t activeFacesThrough = 0, activeEdgesThrough = 0;
};
MesherState& state() {
    static MesherState s;
    return s;
}
NodeScratch& sc(const Node* n) {
    MesherState& st = state();
    int32_t at = n->index;
    if (at < 0 || at >= modelTables.nodeCount || modelTables.nodeTable[at] != n) return st.unlisted[n];
    size_t block = (size_t)at >> scratchBlockBits;
    while (block >= st.scratch.size()) st.scratch.push_back(std::make_unique<NodeScratch[]>((size_t)1 << scratchBlockBits));
    return st.scratch[block][(size_t)at & (((size_t)1 << scratchBlockBits) - 1)];
}
// Whether the node was moved by the smoothing of the current face; nodes never seen were not.
bool scratchMoved(const Node* n) { return sc(n).moved != 0; }

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
}
void unitBetween(const double* from, const double* to, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = to[i] - from[i];
    double l = std::sqrt(dot(out, out));
    if (l > 1e-29)
        for (int i = 0; i < 3; ++i) out[i] /= l;
}

// The shape quality signed: positive with the last node on the normal side of the first three.
double signedTetraShape(Node* const n[4]) {
    const double* a = n[0]->coordinates;
    const double* b = n[1]->coordinates;
    const double* c = n[2]->coordinates;
    const double* d = n[3]->coordinates;
    double e[6][3];
    for (int i = 0; i < 3; ++i) {
        e[0][i] = b[i] - a[i], e[1][i] = c[i] - b[i], e[2][i] = a[i] - c[i];
        e[3][i] = d[i] - a[i], e[4][i] = d[i] - b[i], e[5][i] = d[i] - c[i];
    }
    double s = 0;
    for (const auto& v : e) s += dot(v, v);
    if (s <= 0) return 0;
    double x[3];
    cross(e[0], e[1], x);
    return 20.785 * dot(x, e[3]) / std::pow(s, 1.5);
}

// Below this shape a tetrahedron counts as flat.
constexpr double flatTetraShape = 1e-6;
// A face whose room ahead allows a new point at less than this share of its wanted
// height stands before a thin gap.
constexpr double thinGapShare = 0.3;

// A new tetrahedron on a front face (its first three nodes, seen from the unmeshed side):
// its apex ahead of the face (not flat), and none of its other faces meeting a
// front face but in the nodes and sides they share. A front bent back on itself by a hair
// passes every clearance measure, not this.
bool tetraClearsFront(Node* const tet[4]) {
    if (!(signedTetraShape(tet) >= flatTetraShape)) return false;
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], tet[k]->coordinates[i]), hi[i] = std::max(hi[i], tet[k]->coordinates[i]);
    double reach = 0;
    for (int i = 0; i < 3; ++i) reach = std::max(reach, hi[i] - lo[i]);
    for (int i = 0; i < 3; ++i) lo[i] -= 1e-9 * reach, hi[i] += 1e-9 * reach;
    Node* const sides[3][3] = {{tet[0], tet[1], tet[3]}, {tet[1], tet[2], tet[3]}, {tet[2], tet[0], tet[3]}};
    thread_local std::vector<VolumeFrontFace*> near;
    collectFrontFacesNear(lo, hi, near);
    for (const VolumeFrontFace* g : near) {
        bool apart = false;
        for (int i = 0; i < 3; ++i) apart = apart || g->boxMin[i] > hi[i] || g->boxMax[i] < lo[i];
        if (apart) continue;
        for (const auto& side : sides)
            if (frontTrianglesOverlap(side, g->nodes)) return false;
    }
    return true;
}

int32_t faceIndex(const VolumeFrontFace* face) {
    const auto& f = volumeFront.frontFaces;
    // The list is kept by size key and then listOrder: the first front shares one key,
    // and a walk along equal keys read thousands of faces a step.
    auto at = std::lower_bound(f.begin(), f.end(), face, [](const VolumeFrontFace* g, const VolumeFrontFace* h) {
        return g->sizeKey != h->sizeKey ? g->sizeKey < h->sizeKey : g->listOrder < h->listOrder;
    });
    if (at != f.end() && *at == face) return (int32_t)(at - f.begin());
    // Where the list is not in that order (not sorted since it was filled), the faces of
    // equal key, then the whole list.
    auto lo = std::lower_bound(f.begin(), f.end(), face->sizeKey, [](const VolumeFrontFace* g, double key) { return g->sizeKey < key; });
    for (auto it = lo; it != f.end() && (*it)->sizeKey == face->sizeKey; ++it)
        if (*it == face) return (int32_t)(it - f.begin());
    for (size_t i = f.size(); i-- > 0;)
        if (f[i] == face) return (int32_t)i;
    return -1;
}

void redrawFront() {
    if (visualizeProcess && state().run.drawFront) state().run.drawFront();
}

void noteVisualizationStart() {
    AdvancingFrontRun& run = state().run;
    if (!visualizeProcess || run.visualizeFromElement < 0) return;
    if ((int32_t)run.elements.size() >= run.visualizeFromElement) run.visualizationStarted = 1;
    if (run.visualizationStarted && run.waitForStepClick) {
        redrawFront();
        run.waitForStepClick();
    }
}

bool addTetrahedronElement(Node* const nodes[4], bool refuseFlat) {
    double volume = 0;
    // The front builds its tetrahedra with the apex on the normal side of the face: rated
    // in the committed order, which is the face reversed.
    Node* const rated[4] = {nodes[0], nodes[2], nodes[1], nodes[3]};
    double ratio = computeShapeRatioOfNodes(rated, 4, &volume);
    bool flat = ratio < 1e-5;
    if (refuseFlat && flat) {
        bool allInitial = true;
        for (int k = 0; k < 4; ++k) allInitial = allInitial && nodes[k]->onEnclosingSurface;
        if (allInitial) return false;
    }
    if (ratio >= 0) state().run.meshedVolume += volume;
    Element* e = createElementRecord(4, 3);
    for (int k = 0; k < 4; ++k) e->nodes[k] = nodes[k];
    for (int k = 0; k < 4; ++k) sc(nodes[k]).elementsAt.push_back((int32_t)state().run.elements.size());
    state().run.elements.push_back(e);
    noteVisualizationStart();
    return true;
}

void updateFrontProgress() {
    AdvancingFrontRun& run = state().run;
    if (!isProgressShown() || run.frontBoxVolume <= 0) return;
    int32_t v = (int32_t)((run.layerBase + run.layerSpan * run.meshedVolume / run.frontBoxVolume) * 100000);
    if (v >= run.progressShown) run.progressShown = v;
    reportProgressPosition(run.progressShown);
}

bool limitReached() { return (int32_t)state().run.elements.size() >= state().run.elementLimit; }

// Classes of the front nodes seen from a face: -100 its own, 1/-1 across its edges,
// 2/-2 along an edge from one of its nodes, 3 on the face ahead, 4 beside that face. Only
// nodes near the face are visited; those classed go to the list, in no order.
bool prepareFaceCandidates(VolumeFrontFace* face, double* ahead, std::vector<Node*>& classed) {
    const double reach = 2 * face->sizeKey;
    *ahead = 1e29;
    classed.clear();
    if (!(reach >= 1e-6 && reach <= 1e29)) {
        reportFrontFailure("Invalid front face data.");
        meshRunAborted = 1;
        return false;
    }
    MesherState& st = state();
    if (++st.stepStamp == 0) {
        for (auto& block : st.scratch)
            for (size_t i = 0; i < ((size_t)1 << scratchBlockBits); ++i) block[i].stamp = 0;
        for (auto& entry : st.unlisted) entry.second.stamp = 0;
        st.stepStamp = 1;
    }
    // A node's place in the face's frame and its class, fresh on the first visit of the step.
    auto seen = [face, &st](Node* n) -> NodeScratch& {
        NodeScratch& s = sc(n);
        if (s.stamp != st.stepStamp) {
            s.stamp = st.stepStamp;
            s.local[0] = dot(n->coordinates, face->axisU);
            s.local[1] = dot(n->coordinates, face->axisV);
            s.local[2] = heightAboveFace(face, n->coordinates);
            s.cls = 0;
        }
        return s;
    };
    auto setClass = [&](Node* n, int32_t cls) {
        seen(n).cls = cls;
        classed.push_back(n);
    };
    for (Node* n : face->nodes) setClass(n, -100);
    // The edges at the face's nodes, in the order of the edge list: the first that classes a
    // node decides.
    thread_local std::vector<VolumeFrontEdge*> edges, at;
    edges.clear();
    for (Node* n : face->nodes) {
        collectFrontEdgesAt(n, at, false);
        for (VolumeFrontEdge* e : at)
            if (e->ends[0] == n || e->ends[1] == n) edges.push_back(e);
    }
    std::sort(edges.begin(), edges.end(), [](const VolumeFrontEdge* a, const VolumeFrontEdge* b) { return a->serial < b->serial; });
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (VolumeFrontEdge* edge : edges) {
        if (edge->faces[0] == face || edge->faces[1] == face) {
            VolumeFrontFace* g = edge->faces[0] == face ? edge->faces[1] : edge->faces[0];
            if (!g) {
                reportNotice("Unbalanced face (B)");
                meshRunAborted = 1;
                return false;
            }
            for (Node* n : g->nodes)
                if (seen(n).cls == 0) {
                    setClass(n, edge->frontAngle < 2.6 ? 1 : -1);
                    break;
                }
            continue;
        }
        for (int s = 0; s < 2; ++s) {
            Node* p = edge->ends[s];
            Node* o = edge->ends[1 - s];
            if (seen(p).cls != -100 || seen(o).cls != 0) continue;
            if (seen(o).local[2] > 0) {
                double a[3], b[3];
                unitBetween(p->coordinates, o->coordinates, a);
                unitBetween(p->coordinates, face->centroid, b);
                double angle = computeGuardedArcCosine(dot(a, b));
                if (angle < 2.0) setClass(o, 2);
                else if (angle > 2.6) setClass(o, -2);
            } else setClass(o, -2);
        }
    }
    // The face ahead: the lowest hit of the normal through the centroid among faces with a
    // node above the face within reach. That node lies within the hit face's own longest
    // side of the normal between the centroid and the reach.
    const VolumeFrontFace* found = nullptr;
    double c[2] = {dot(face->centroid, face->axisU), dot(face->centroid, face->axisV)};
    {
        double lo[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            double top = face->centroid[i] + reach * face->normal[i];
            lo[i] = std::min(face->centroid[i], top), hi[i] = std::max(face->centroid[i], top);
        }
        thread_local std::vector<VolumeFrontFace*> near;
        collectFrontFacesReaching(lo, hi, near);
        std::vector<const VolumeFrontFace*> lowest;
        for (const VolumeFrontFace* g : near) {
            if (g == face) continue;
            bool close = false;
            for (Node* n : g->nodes) {
                const double height = seen(n).local[2];
                close = close || (height > 0 && height < reach);
            }
            if (!close) continue;
            const double* q[3] = {sc(g->nodes[0]).local, sc(g->nodes[1]).local, sc(g->nodes[2]).local};
            double det = (q[1][0] - q[0][0]) * (q[2][1] - q[0][1]) - (q[2][0] - q[0][0]) * (q[1][1] - q[0][1]);
            if (std::fabs(det) < 1e-300) continue;
            double w1 = ((c[0] - q[0][0]) * (q[2][1] - q[0][1]) - (q[2][0] - q[0][0]) * (c[1] - q[0][1])) / det;
            double w2 = ((q[1][0] - q[0][0]) * (c[1] - q[0][1]) - (c[0] - q[0][0]) * (q[1][1] - q[0][1])) / det;
            double w0 = 1 - w1 - w2;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            double h = w0 * q[0][2] + w1 * q[1][2] + w2 * q[2][2];
            if (h < *ahead) *ahead = h, lowest.clear();
            if (h == *ahead) lowest.push_back(g);
        }
        // Of equal hits the first in the face list.
        found = lowest.empty() ? nullptr : lowest[0];
        if (lowest.size() > 1) {
            int32_t first = faceIndex(found);
            for (const VolumeFrontFace* g : lowest)
                if (int32_t i = faceIndex(g); i < first) first = i, found = g;
        }
    }
    if (found) {
        for (Node* n : found->nodes)
            if (seen(n).cls == 0) setClass(n, 3);
        for (Node* m : found->nodes) {
            if (sc(m).cls != 3) continue;
            collectFrontEdgesAt(m, at, false);
            for (const VolumeFrontEdge* e : at) {
                if (e->ends[0] != m && e->ends[1] != m) continue;
                for (const VolumeFrontFace* g : e->faces)
                    if (g)
                        for (Node* n : g->nodes)
                            if (seen(n).cls == 0) setClass(n, 4);
            }
        }
    }
    FaceStepCulling& cull = volumeFront.faceCulling;
    for (int i = 0; i < 3; ++i) cull.lo[i] = 1e29, cull.hi[i] = -1e29;
    cull.behind.clear();
    for (Node* n : classed) {
        const NodeScratch& s = sc(n);
        if (s.cls < 0 && s.cls != -100) cull.behind.push_back(n);
        if (s.cls != -100 && s.cls <= 0) continue;
        for (int i = 0; i < 3; ++i) cull.lo[i] = std::min(cull.lo[i], s.local[i]), cull.hi[i] = std::max(cull.hi[i], s.local[i]);
    }
    cull.hi[2] = std::max(cull.hi[2], reach);
    cull.face = face;
    for (int k = 0; k < 3; ++k) cull.own[k] = face->nodes[k];
    std::copy(face->axisU, face->axisU + 3, cull.axisU);
    std::copy(face->axisV, face->axisV + 3, cull.axisV);
    std::copy(face->normal, face->normal + 3, cull.normal);
    cull.planeConstant = face->planeConstant;
    cull.stamp = nextFrontCullStamp();
    cull.pending = true;
    volumeFront.closingCulling.pending = false;
    return found != nullptr;
}

bool rateExistingNodeCandidate(VolumeFrontFace* face, Node* node, double* best) {
    NodeScratch& s = sc(node);
    s.clearance = -1;
    double shape = s.shape;
    if (shape < *best) return false;
    double c = 0;
    if (!measureSideFaceClearance(face, node, &c) || shape * c < *best) return false;
    for (Node* k : face->nodes) {
        double d = 0;
        if (!measureNewEdgeClearance(k, node, &d, true) || shape * d < *best) return false;
        c = std::min(c, d);
        if (!isNewEdgeAdmissible(k, node, face, true, true)) return false;
    }
    if (shape * c <= *best) return false;
    Node* tet[4] = {face->nodes[0], face->nodes[1], face->nodes[2], node};
    if (!tetraClearsFront(tet)) return false;
    *best = shape * c;
    sc(node).clearance = c;
    return true;
}

double rateCandidateShape(const VolumeFrontFace* face, Node* node) {
    Node* n[4] = {face->nodes[0], face->nodes[1], face->nodes[2], node};
    return computeTetraShapeQuality(n);
}

// A failed side face leaves the trial point inadmissible (clearance 0): the next, lower
// trial is still made.
bool rateNewPointCandidate(VolumeFrontFace* face, double h, double* best, double* clearance) {
    Node* p = &state().trialNode;
    for (int i = 0; i < 3; ++i) p->coordinates[i] = face->centroid[i] + h * face->normal[i];
    double shape = rateCandidateShape(face, p);
    if (shape < *best) {
        *clearance = -1;
        return false;
    }
    double c = 0;
    if (!measureSideFaceClearance(face, p, &c)) {
        *clearance = 0;
        return false;
    }
    *clearance = c;
    for (Node* k : face->nodes) {
        double d = 0;
        if (!measureNewEdgeClearance(k, p, &d, true) || shape * d < *best) return false;
        *clearance = std::min(*clearance, d);
        if (!isNewEdgeAdmissible(k, p, face, true, true)) return false;
    }
    double pc = 1;
    measurePointClearance(face, p->coordinates, &pc, true);
    *clearance = std::min(*clearance, pc);
    if (shape * *clearance <= *best) return false;
    Node* tet[4] = {face->nodes[0], face->nodes[1], face->nodes[2], p};
    if (!tetraClearsFront(tet)) {
        *clearance = 0;
        return false;
    }
    *best = shape * *clearance;
    return true;
}

// Where no face admits a tetrahedron by the measures of clearance, the front node near the
// face giving the best-shaped one that is sound by the exact tests alone.
Node* findLastResortApex(VolumeFrontFace* face) {
    const double reach = 3 * face->longestEdge + face->sizeKey;
    Node* chosen = nullptr;
    double bestShape = std::max(flatTetraShape, state().run.minimumCandidateRating);
    for (Node* n : volumeFront.frontNodes) {
        if (n == face->nodes[0] || n == face->nodes[1] || n == face->nodes[2]) continue;
        bool far = false;
        for (int i = 0; i < 3; ++i) far = far || std::fabs(n->coordinates[i] - face->centroid[i]) > reach;
        if (far) continue;
        Node* tet[4] = {face->nodes[0], face->nodes[1], face->nodes[2], n};
        double shape = signedTetraShape(tet);
        if (shape <= bestShape || !checkNoNodeInsideTetra(tet) || !tetraClearsFront(tet)) continue;
        bestShape = shape, chosen = n;
    }
    return chosen;
}

// The size key stays: the face list is ordered by it, and the frame alone would put the
// longest side in its place.
void reframeKeepingSizeKey(VolumeFrontFace* f) {
    const double key = f->sizeKey;
    computeFrontFaceFrame(f);
    f->sizeKey = key;
    noteFrontFaceSizeKey(f);
}

bool refreshMovedFrontGeometry() {
    MesherState& st = state();
    if (st.smoothedNodes.empty()) return true;
    // Where the nodes are, were and have been since the smoothing began: after a move put
    // back, the grids still list the faces and edges where the move took them.
    double* lo = st.smoothedBox[0];
    double* hi = st.smoothedBox[1];
    for (Node* n : st.smoothedNodes)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min({lo[i], n->coordinates[i], sc(n).saved[i]});
            hi[i] = std::max({hi[i], n->coordinates[i], sc(n).saved[i]});
        }
    // The grid lists a face under its box before and after the move.
    std::vector<VolumeFrontFace*> near;
    collectFrontFacesNear(lo, hi, near);
    std::vector<VolumeFrontFace*> moved;
    for (VolumeFrontFace* f : near) {
        bool any = false;
        for (Node* n : f->nodes) any = any || sc(n).moved;
        if (any) moved.push_back(f);
    }
    std::sort(moved.begin(), moved.end(), [](const VolumeFrontFace* a, const VolumeFrontFace* b) { return a->made < b->made; });
    for (VolumeFrontFace* f : moved) reframeKeepingSizeKey(f);
    // The edge grid too still has the edges where they were.
    double elo[3], ehi[3];
    for (int i = 0; i < 3; ++i) {
        double pad = 1e-6 * (hi[i] - lo[i]) + 1e-12 * std::fabs(hi[i]) + 1e-300;
        elo[i] = lo[i] - pad, ehi[i] = hi[i] + pad;
    }
    std::vector<VolumeFrontEdge*> edges, sides;
    collectFrontEdgesNear(elo, ehi, edges, false);
    // Edges whose ends stay but whose faces' third node moved lie outside that box.
    for (VolumeFrontFace* f : moved) {
        collectFrontEdgesBetweenFaceNodes(f, sides);
        edges.insert(edges.end(), sides.begin(), sides.end());
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::sort(edges.begin(), edges.end(), [](const VolumeFrontEdge* a, const VolumeFrontEdge* b) {
        return a->serial != b->serial ? a->serial < b->serial : a->gridItem < b->gridItem;
    });
    for (VolumeFrontEdge* e : edges) {
        bool movedEdge = sc(e->ends[0]).moved || sc(e->ends[1]).moved;
        for (int s = 0; s < 2 && !movedEdge; ++s)
            if (e->faces[s])
                for (Node* n : e->faces[s]->nodes) movedEdge = movedEdge || sc(n).moved;
        if (!movedEdge) continue;
        computeFrontEdgeExtent(e);
        updateFrontEdgeAngles(e);
        if (!findEdgeCrossNodes(e)) return false;
    }
    return true;
}

bool smoothNewFrontNodes(VolumeFrontFace* face) {
    MesherState& st = state();
    for (Node* n : st.smoothedNodes) sc(n).moved = 0;
    st.smoothedNodes.clear();
    // The face's nodes and the front round them, two rings of faces deep: spread over the
    // whole front, the smoothing moved thousands of nodes for one face.
    std::vector<Node*> marked(face->nodes, face->nodes + 3);
    for (Node* n : face->nodes) sc(n).moved = 1;
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i) lo[i] = face->boxMin[i] - 2 * face->sizeKey, hi[i] = face->boxMax[i] + 2 * face->sizeKey;
    std::vector<VolumeFrontFace*> near;
    collectFrontFacesNear(lo, hi, near);
    std::sort(near.begin(), near.end(), [](const VolumeFrontFace* a, const VolumeFrontFace* b) { return a->made < b->made; });
    for (int ring = 0; ring < 2; ++ring) {
        std::vector<Node*> added;
        for (const VolumeFrontFace* g : near) {
            bool any = false;
            for (Node* n : g->nodes) any = any || sc(n).moved == 1;
            if (!any) continue;
            for (Node* n : g->nodes)
                if (!sc(n).moved) sc(n).moved = 2, added.push_back(n);
        }
        for (Node* n : added) sc(n).moved = 1;
        marked.insert(marked.end(), added.begin(), added.end());
    }
    std::vector<Node*>& moving = st.smoothedNodes;
    for (Node* n : marked) {
        // Only nodes made in this cycle move.
        if (sc(n).startCycle == st.run.cycles) {
            sc(n).moved = 0;
            continue;
        }
        std::copy(n->coordinates, n->coordinates + 3, sc(n).saved);
        moving.push_back(n);
    }
    if (moving.empty()) return true;
    // The culling of the step stands for the nodes where they were: worked out now for the
    // edges and faces on the nodes that move, the others keep theirs.
    settleFrontFaceCullingAt(moving);
    for (int i = 0; i < 3; ++i) st.smoothedBox[0][i] = 1e300, st.smoothedBox[1][i] = -1e300;
    // The tetrahedra on the nodes that move, in the order made.
    std::vector<int32_t> touchedAt;
    for (Node* n : moving) touchedAt.insert(touchedAt.end(), sc(n).elementsAt.begin(), sc(n).elementsAt.end());
    std::sort(touchedAt.begin(), touchedAt.end());
    touchedAt.erase(std::unique(touchedAt.begin(), touchedAt.end()), touchedAt.end());
    std::vector<Element*> touched;
    for (int32_t i : touchedAt) touched.push_back(st.run.elements[(size_t)i]);
    for (int sweep = 0; sweep < 2; ++sweep)
        for (Element* e : touched) {
            double mean[3] = {};
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 3; ++i) mean[i] += e->nodes[k]->coordinates[i] / 4;
            for (int k = 0; k < 4; ++k) {
                if (!scratchMoved(e->nodes[k])) continue;
                for (int i = 0; i < 3; ++i) e->nodes[k]->coordinates[i] = (e->nodes[k]->coordinates[i] + mean[i]) / 2;
            }
        }
    // A move that turns a tetrahedron over, or leaves the front crossing itself, is not made.
    bool sound = true;
    for (const Element* e : touched) sound = sound && signedTetraShape(e->nodes) > flatTetraShape;
    if (!refreshMovedFrontGeometry()) return false;
    for (Node* n : moving)
        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], n->coordinates[i]), hi[i] = std::max(hi[i], n->coordinates[i]);
    collectFrontFacesNear(lo, hi, near);
    std::sort(near.begin(), near.end(), [](const VolumeFrontFace* a, const VolumeFrontFace* b) { return a->made < b->made; });
    std::vector<VolumeFrontFace*> others;
    for (size_t i = 0; sound && i < near.size(); ++i) {
        VolumeFrontFace* f = near[i];
        bool moved = false;
        for (Node* n : f->nodes) moved = moved || (sc(n).moved && !std::equal(n->coordinates, n->coordinates + 3, sc(n).saved));
        if (!moved) continue;
        collectFrontFacesNear(f->boxMin, f->boxMax, others);
        for (VolumeFrontFace* g : others) {
            bool apart = g == f;
            for (int k = 0; k < 3 && !apart; ++k) apart = g->boxMin[k] > f->boxMax[k] || g->boxMax[k] < f->boxMin[k];
            if (!apart && frontTrianglesOverlap(f->nodes, g->nodes)) {
                sound = false;
                break;
            }
        }
    }
    if (sound) return true;
    for (Node* n : moving) std::copy(sc(n).saved, sc(n).saved + 3, n->coordinates);
    return refreshMovedFrontGeometry();
}

bool restoreNewFrontNodes() {
    for (Node* n : state().smoothedNodes) std::copy(sc(n).saved, sc(n).saved + 3, n->coordinates);
    return refreshMovedFrontGeometry();
}

// The trials of a new point from the ideal height down; the height found (0 for none)
// and the number of lowered trials.
double searchNewPoint(VolumeFrontFace* face, double ideal, double* best, int* lowered) {
    double step = 0.1 * ideal, h = ideal;
    *lowered = 0;
    for (int trial = 0; trial < 10; ++trial) {
        double clearance = 0, b = *best;
        if (rateNewPointCandidate(face, h, &b, &clearance)) {
            *best = b;
            return h;
        }
        if (clearance < 0) break;
        h -= step;
        ++*lowered;
    }
    return 0;
}

void prepareEdgeClosingCulling(VolumeFrontEdge* edge) {
    Node* key[4] = {edge->ends[0], edge->ends[1], edge->crossNodes[0], edge->crossNodes[1]};
    for (Node* n : key)
        if (n) sc(n).cls = -100;
    double lo[3] = {1e29, 1e29, 1e29}, hi[3] = {-1e29, -1e29, -1e29};
    for (int s = 0; s < 2; ++s)
        for (Node* n : edge->faces[s]->nodes)
            for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], n->coordinates[i]), hi[i] = std::max(hi[i], n->coordinates[i]);
    // The flags are worked out for the edges and faces the tests come to, not for all.
    EdgeClosingCulling& c = volumeFront.closingCulling;
    for (int i = 0; i < 3; ++i) {
        double extent = hi[i] - lo[i];
        c.lo[i] = lo[i] - extent, c.hi[i] = hi[i] + extent;
    }
    for (int k = 0; k < 4; ++k) c.key[k] = key[k];
    c.own[0] = edge->faces[0], c.own[1] = edge->faces[1];
    c.stamp = nextFrontCullStamp();
    c.pending = true;
}

int positionIn(const VolumeFrontFace* f, const Node* n) {
    for (int k = 0; k < 3; ++k)
        if (f->nodes[k] == n) return k;
    return -1;
}

bool allowsClosingTetra(const VolumeFrontEdge* edge, const Node* c, const Node* d) {
    return !(c->onEnclosingSurface && d->onEnclosingSurface && edge->frontAngle > 3.041592653589793);
}

void logNode(const Node* n) { reportLog("%10.4f  %10.4f  %10.4f\n", n->coordinates[0], n->coordinates[1], n->coordinates[2]); }

// The edge's faces on the same ends, one face each, merged into this one.
bool joinLoneEdge(VolumeFrontEdge* edge) {
    auto& edges = volumeFront.frontEdges;
    std::vector<VolumeFrontEdge*> near;
    collectFrontEdgesAt(edge->ends[0], near, true);
    for (VolumeFrontEdge* other : near) {
        if (other == edge || countEdgeFaces(other) != 1 || !frontEdgeJoins(edge->ends[0], edge->ends[1], other)) continue;
        VolumeFrontFace* moved = other->faces[0];
        edge->faces[1] = moved;
        for (VolumeFrontEdge*& e : moved->edges)
            if (e == other) e = edge;
        edges.erase(std::find(edges.begin(), edges.end(), other));
        for (VolumeFrontEdge*& failed : volumeFront.failedEdges)
            if (failed == other) failed = nullptr;
        releaseFrontEdge(other);
        edge->state = 1;
        updateFrontEdgeAngles(edge);
        return findEdgeCrossNodes(edge);
    }
    return false;
}

// A pocket of the front this small is tried as a whole when no face admits a tetrahedron.
constexpr size_t pocketFaceLimit = 40;
// The worst shape a pocket filled from one inner point may have. A flat pocket refused
// here only grows under the last resort's new points.
constexpr double pocketShapeFloor = 0.005;
// The share of the lowest rating a pocket no other fill takes may still have: at the
// run's usual lowest rating, any tetrahedron not flat.
constexpr double lastPocketShareOfRating = 0.01;

// The faces of the front in groups joined across their sides: the closed pockets the
// unmeshed volume has split into.
std::vector<std::vector<VolumeFrontFace*>> frontPockets() {
    const auto& faces = volumeFront.frontFaces;
    std::unordered_map<const VolumeFrontFace*, size_t> at;
    for (size_t i = 0; i < faces.size(); ++i) at[faces[i]] = i;
    std::vector<size_t> parent(faces.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    auto root = [&parent](size_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const VolumeFrontEdge* e : volumeFront.frontEdges) {
        auto a = at.find(e->faces[0]), b = at.find(e->faces[1]);
        if (a != at.end() && b != at.end()) parent[root(a->second)] = root(b->second);
    }
    std::unordered_map<size_t, size_t> group;
    std::vector<std::vector<VolumeFrontFace*>> pockets;
    for (size_t i = 0; i < faces.size(); ++i) {
        auto found = group.emplace(root(i), pockets.size());
        if (found.second) pockets.emplace_back();
        pockets[found.first->second].push_back(faces[i]);
    }
    return pockets;
}

// The worst shape of the tetrahedra the pocket's faces make with the point.
double pocketStarShape(const std::vector<VolumeFrontFace*>& pocket, Node* point) {
    double worst = 1;
    for (const VolumeFrontFace* f : pocket) {
        Node* tet[4] = {f->nodes[0], f->nodes[1], f->nodes[2], point};
        worst = std::min(worst, signedTetraShape(tet));
    }
    return worst;
}

// The pattern search for the point that sees every face best, from where the point stands
// and within the box: the worst shape there.
double searchPocketPoint(const std::vector<VolumeFrontFace*>& pocket, Node* p, const double lo[3], const double hi[3], double edge) {
    double shape = pocketStarShape(pocket, p);
    // Steps along the axes alone stall on the ridges where two faces are worst alike: the
    // diagonals of the cube of directions too.
    double directions[26][3];
    int count = 0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (!x && !y && !z) continue;
                double l = std::sqrt((double)(x * x + y * y + z * z));
                directions[count][0] = x / l, directions[count][1] = y / l, directions[count][2] = z / l;
                ++count;
            }
    int moves = 0;
    for (double step = 0.25 * edge / (double)pocket.size(); step > 1e-6 * edge / (double)pocket.size() && moves < 2000;) {
        bool better = false;
        for (const auto& d : directions) {
            double kept[3];
            std::copy(p->coordinates, p->coordinates + 3, kept);
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                p->coordinates[i] += step * d[i];
                inside = inside && p->coordinates[i] >= lo[i] && p->coordinates[i] <= hi[i];
            }
            if (!inside) {
                std::copy(kept, kept + 3, p->coordinates);
                continue;
            }
            double trial = pocketStarShape(pocket, p);
            if (trial > shape) {
                shape = trial, better = true;
                ++moves;
                break;
            }
            std::copy(kept, kept + 3, p->coordinates);
        }
        if (!better) step /= 2;
    }
    return shape;
}

// The point deepest inside the pocket by the planes of its faces (the least height above
// them greatest), within the box: a pocket that some point sees whole but only from a sliver
// of room, where the pattern search from the centre stalls on a ridge of two faces alike
// worst. The vertices of that linear programme are met by four of its bounds at a time; a
// pocket is small enough to visit them all. False when no point stands above every face.
bool deepestPocketPoint(const std::vector<VolumeFrontFace*>& pocket, const double lo[3], const double hi[3], double out[3]) {
    // Rows a . (x, y, z, t) >= b.
    std::vector<std::array<double, 5>> rows;
    for (const VolumeFrontFace* f : pocket) {
        const double* a = f->nodes[0]->coordinates;
        const double* b = f->nodes[1]->coordinates;
        const double* c = f->nodes[2]->coordinates;
        double u[3], v[3], n[3];
        for (int i = 0; i < 3; ++i) u[i] = b[i] - a[i], v[i] = c[i] - b[i];
        cross(u, v, n);
        double l = std::sqrt(dot(n, n));
        if (!(l > 0)) return false;
        rows.push_back({n[0] / l, n[1] / l, n[2] / l, -1, dot(n, a) / l});
    }
    for (int i = 0; i < 3; ++i) {
        std::array<double, 5> low{}, high{};
        low[(size_t)i] = 1, low[4] = lo[i];
        high[(size_t)i] = -1, high[4] = -hi[i];
        rows.push_back(low), rows.push_back(high);
    }
    const size_t m = rows.size();
    double scale = 0;
    for (int i = 0; i < 3; ++i) scale = std::max(scale, hi[i] - lo[i]);
    double bestDepth = 0;
    bool found = false;
    for (size_t i0 = 0; i0 < m; ++i0)
        for (size_t i1 = i0 + 1; i1 < m; ++i1)
            for (size_t i2 = i1 + 1; i2 < m; ++i2)
                for (size_t i3 = i2 + 1; i3 < m; ++i3) {
                    double a[4][5];
                    const size_t pick[4] = {i0, i1, i2, i3};
                    for (int r = 0; r < 4; ++r)
                        for (int k = 0; k < 5; ++k) a[r][k] = rows[pick[r]][(size_t)k];
                    bool singular = false;
                    for (int k = 0; k < 4 && !singular; ++k) {
                        int pivot = k;
                        for (int r = k + 1; r < 4; ++r)
                            if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
                        if (std::fabs(a[pivot][k]) < 1e-12) singular = true;
                        else {
                            for (int c = 0; c < 5; ++c) std::swap(a[k][c], a[pivot][c]);
                            for (int r = 0; r < 4; ++r) {
                                if (r == k) continue;
                                double f = a[r][k] / a[k][k];
                                for (int c = k; c < 5; ++c) a[r][c] -= f * a[k][c];
                            }
                        }
                    }
                    if (singular) continue;
                    double x[4];
                    for (int k = 0; k < 4; ++k) x[k] = a[k][4] / a[k][k];
                    if (!(x[3] > bestDepth)) continue;
                    bool feasible = true;
                    for (size_t r = 0; r < m && feasible; ++r) {
                        const auto& row = rows[r];
                        feasible = row[0] * x[0] + row[1] * x[1] + row[2] * x[2] + row[3] * x[3] >= row[4] - 1e-12 * scale;
                    }
                    if (!feasible) continue;
                    bestDepth = x[3], found = true;
                    std::copy(x, x + 3, out);
                }
    return found;
}

// A pocket that no single face can start on, such as a prism whose three quadrilateral
// sides are split by diagonals turning one way round (no division into tetrahedra on its
// own corners exists), filled by joining every face to one new inner point: the point
// that sees every face best, found by a pattern search from the pocket's centre of volume
// (and from its deepest point where that does not reach the floor), when no tetrahedron it
// makes is worse than the floor.
bool fillPocketFromInnerPoint(const std::vector<VolumeFrontFace*>& pocket, double floor) {
    if (pocket.size() < 4 || pocket.size() > pocketFaceLimit) return false;
    double centre[3] = {}, volume = 0, edge = 0;
    const double* o = pocket[0]->nodes[0]->coordinates;
    for (const VolumeFrontFace* f : pocket) {
        const double* a = f->nodes[0]->coordinates;
        const double* b = f->nodes[1]->coordinates;
        const double* c = f->nodes[2]->coordinates;
        double u[3], v[3], w[3], x[3];
        for (int i = 0; i < 3; ++i) u[i] = a[i] - o[i], v[i] = b[i] - o[i], w[i] = c[i] - o[i];
        cross(v, w, x);
        double six = dot(u, x);
        volume += six;
        for (int i = 0; i < 3; ++i) centre[i] += six * (o[i] + a[i] + b[i] + c[i]) / 4;
        edge += f->longestEdge;
    }
    if (!(std::fabs(volume) > 0)) return false;
    for (double& c : centre) c /= volume;
    Node* p = &state().trialNode;
    std::copy(centre, centre + 3, p->coordinates);
    // Within the pocket's box, and a bounded number of moves: with no point seeing every
    // face the worst shape creeps up towards 0 as the point goes off.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const VolumeFrontFace* f : pocket)
        for (const Node* n : f->nodes)
            for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], n->coordinates[i]), hi[i] = std::max(hi[i], n->coordinates[i]);
    for (int i = 0; i < 3; ++i)
        if (!(centre[i] >= lo[i] && centre[i] <= hi[i])) return false;
    double shape = searchPocketPoint(pocket, p, lo, hi, edge);
    double deep[3];
    if (shape < floor && deepestPocketPoint(pocket, lo, hi, deep)) {
        double kept[3];
        std::copy(p->coordinates, p->coordinates + 3, kept);
        std::copy(deep, deep + 3, p->coordinates);
        double again = searchPocketPoint(pocket, p, lo, hi, edge);
        if (again > shape) shape = again;
        else std::copy(kept, kept + 3, p->coordinates);
    }
    // Like every other candidate, above the lowest rating the run accepts.
    if (shape < floor) return false;
    for (const VolumeFrontFace* f : pocket) {
        Node* tet[4] = {f->nodes[0], f->nodes[1], f->nodes[2], p};
        if (!tetraClearsFront(tet)) return false;
    }
    Node* apex = addFrontNode(p->coordinates);
    for (VolumeFrontFace* f : pocket) {
        Node* tet[4] = {f->nodes[0], f->nodes[1], f->nodes[2], apex};
        addTetrahedronElement(tet, false);
        if (!removeFrontFace(faceIndex(f))) return false;
    }
    compactFrontLists();
    return true;
}

}  // namespace

bool fillFrontPocket() {
    const auto pockets = frontPockets();
    // Like every other candidate, above the lowest rating the run accepts; where no pocket
    // allows that, a fill far below it: a pocket left over grows under the last resort's new
    // points into gaps ever thinner until the run gives up.
    const double lowest = state().run.minimumCandidateRating;
    const double floors[2] = {std::max(pocketShapeFloor, lowest), std::max(flatTetraShape, lastPocketShareOfRating * lowest)};
    for (double floor : floors)
        for (const auto& pocket : pockets)
            if (fillPocketFromInnerPoint(pocket, floor)) {
                volumeFront.currentFace = nullptr;
                updateFrontProgress();
                checkFrontConsistency(9);
                redrawFront();
                return true;
            }
    return false;
}

AdvancingFrontRun& frontRun() { return state().run; }

double computeTetraShapeQuality(Node* const nodes[4]) { return std::fabs(signedTetraShape(nodes)); }

namespace {

uint64_t columnKey(int64_t i, int64_t j) { return (uint64_t)(i & 0xffffffff) << 32 | (uint64_t)(j & 0xffffffff); }

SnapshotColumns& snapshotColumns() {
    SnapshotColumns& columns = state().columns;
    const auto& shot = volumeFront.frontSnapshot;
    if (columns.data == shot.data() && columns.count == shot.size() && volumeFront.snapshotSerial == columns.serial) return columns;
    columns.data = shot.data(), columns.count = shot.size(), columns.serial = volumeFront.snapshotSerial;
    double sum = 0;
    for (const FrontFaceSnapshot& f : shot)
        for (int i = 0; i < 3; ++i) sum += std::max(0.0, f.values[9 + i] - f.values[12 + i]);
    columns.cell = shot.empty() ? 1 : 2 * sum / (3.0 * (double)shot.size());
    if (!(std::isfinite(columns.cell) && columns.cell > 1e-12)) columns.cell = 1;
    for (int p = 0; p < 3; ++p) {
        columns.cells[p].clear(), columns.wide[p].clear();
        int q = (p + 1) % 3, r = (p + 2) % 3;
        for (size_t k = 0; k < shot.size(); ++k) {
            const double* v = shot[k].values;
            double lo[2] = {v[12 + q] / columns.cell, v[12 + r] / columns.cell}, hi[2] = {v[9 + q] / columns.cell, v[9 + r] / columns.cell};
            if (!(hi[0] >= lo[0] && hi[1] >= lo[1])) continue;
            if (!(std::fabs(lo[0]) < 1e9 && std::fabs(lo[1]) < 1e9 && std::fabs(hi[0]) < 1e9 && std::fabs(hi[1]) < 1e9) ||
                (hi[0] - lo[0]) * (hi[1] - lo[1]) > 256) {
                columns.wide[p].push_back((int32_t)k);
                continue;
            }
            for (int64_t i = (int64_t)std::floor(lo[0]); i <= (int64_t)std::floor(hi[0]); ++i)
                for (int64_t j = (int64_t)std::floor(lo[1]); j <= (int64_t)std::floor(hi[1]); ++j)
                    columns.cells[p][columnKey(i, j)].push_back((int32_t)k);
        }
    }
    return columns;
}

void setInterpolatedFaceSize(VolumeFrontFace* face) {
    const double* c = face->centroid;
    double below[3], above[3], belowSize[3] = {}, aboveSize[3] = {};
    for (int p = 0; p < 3; ++p) below[p] = -1e300, above[p] = 1e300;
    SnapshotColumns& columns = snapshotColumns();
    thread_local std::vector<int32_t> hits;
    for (int p = 0; p < 3; ++p) {
        // The faces whose box across the axis holds the centroid, in snapshot order: the
        // first of equal hits decides.
        hits.clear();
        int q0 = (p + 1) % 3, r0 = (p + 2) % 3;
        double x = c[q0] / columns.cell, y = c[r0] / columns.cell;
        if (std::fabs(x) < 1e9 && std::fabs(y) < 1e9) {
            auto found = columns.cells[p].find(columnKey((int64_t)std::floor(x), (int64_t)std::floor(y)));
            if (found != columns.cells[p].end()) hits = found->second;
        }
        if (!columns.wide[p].empty() || !(std::fabs(x) < 1e9 && std::fabs(y) < 1e9)) {
            if (!(std::fabs(x) < 1e9 && std::fabs(y) < 1e9)) {
                hits.clear();
                for (size_t k = 0; k < columns.count; ++k) hits.push_back((int32_t)k);
            } else {
                hits.insert(hits.end(), columns.wide[p].begin(), columns.wide[p].end());
                std::sort(hits.begin(), hits.end());
            }
        }
        for (int32_t k : hits) {
            const double* v = volumeFront.frontSnapshot[(size_t)k].values;
            int q = (p + 1) % 3, r = (p + 2) % 3;
            if (c[q] < v[12 + q] || c[q] > v[9 + q] || c[r] < v[12 + r] || c[r] > v[9 + r]) continue;
            const double a[2] = {v[q], v[r]}, b[2] = {v[3 + q], v[3 + r]}, d[2] = {v[6 + q], v[6 + r]};
            double det = (b[0] - a[0]) * (d[1] - a[1]) - (d[0] - a[0]) * (b[1] - a[1]);
            if (std::fabs(det) < 1e-300) continue;
            double w1 = ((c[q] - a[0]) * (d[1] - a[1]) - (d[0] - a[0]) * (c[r] - a[1])) / det;
            double w2 = ((b[0] - a[0]) * (c[r] - a[1]) - (c[q] - a[0]) * (b[1] - a[1])) / det;
            double w0 = 1 - w1 - w2;
            // A ray along a shared side must hit one of its two triangles.
            if (w0 < -1e-10 || w1 < -1e-10 || w2 < -1e-10) continue;
            double t = w0 * v[p] + w1 * v[3 + p] + w2 * v[6 + p];
            // A tolerance relative to the coordinate alone vanishes at 0, where a face in the
            // plane through the origin would then be no hit at all: the face size joins it.
            double slack = 1e-8 * (std::fabs(c[p]) + face->longestEdge);
            if (t < c[p] + slack && t > below[p]) below[p] = t, belowSize[p] = v[15];
            if (t > c[p] - slack && t < above[p]) above[p] = t, aboveSize[p] = v[15];
        }
    }
    double sum = 0, weights = 0;
    for (int p = 0; p < 3; ++p) {
        if (below[p] < -1e299 || above[p] > 1e299) {
            face->sizeKey = -1;
            return;
        }
        double d = c[p] - below[p];
        if (d < 1e-5) {
            face->sizeKey = belowSize[p];
            return;
        }
        sum += belowSize[p] / d, weights += 1 / d;
        d = above[p] - c[p];
        if (d < 1e-5) {
            face->sizeKey = aboveSize[p];
            return;
        }
        sum += aboveSize[p] / d, weights += 1 / d;
    }
    face->sizeKey = sum / weights;
    if (face->sizeKey < 0) {
        for (int p = 0; p < 3; ++p) reportLog("%f,  %f  %f\n", c[p] - below[p], belowSize[p], aboveSize[p]);
        reportLog("total density=%f, totalRate=%f\n", sum, weights);
    }
}

}  // namespace

void interpolateFaceSize(VolumeFrontFace* face) {
    setInterpolatedFaceSize(face);
    noteFrontFaceSizeKey(face);
}

bool isFaceInsideEdgeWedge(VolumeFrontFace* face, VolumeFrontEdge* edge) {
    VolumeFrontFace copy = *face;
    if (!facesShareReversedEdge(face, edge->faces[0])) std::swap(copy.nodes[0], copy.nodes[2]);
    if (!computeFrontFaceFrame(&copy)) return false;
    double b = measureFacePairAngle(edge, edge->faces[0], &copy);
    std::swap(copy.nodes[0], copy.nodes[2]);
    if (!computeFrontFaceFrame(&copy)) return false;
    double c = measureFacePairAngle(edge, edge->faces[1], &copy);
    return std::fabs(edge->frontAngle - b - c) < 0.01;
}

bool repairFrontEdge(VolumeFrontEdge* edge) {
    switch (countEdgeFaces(edge)) {
    case 0:
    case 2: return true;
    case 1:
        if (joinLoneEdge(edge)) return true;
        if (meshRunAborted) return false;
        visualizeProcess = 1;
        meshDiagnosticMode = 1;
        meshRunAborted = 1;
        volumeFront.failedEdges[0] = edge;
        reportLog("Missing edge face(2) max_velem=%d\n", (int)state().run.elements.size());
        reportFrontFailure("Missing edge face(2)");
        return false;
    case 3:
        meshRunAborted = 1;
        reportFrontFailure("Unbalanced edge face(2)");
        return false;
    default: break;
    }
    checkEdgeFaceSlots();
    VolumeFrontFace* f0 = edge->faces[0];
    VolumeFrontFace* x = facesShareReversedEdge(f0, edge->faces[2]) ? edge->faces[2] : edge->faces[3];
    VolumeFrontFace* y = x == edge->faces[2] ? edge->faces[3] : edge->faces[2];
    VolumeFrontFace* old1 = edge->faces[1];
    double kept = measureFacePairAngle(edge, f0, old1), other = measureFacePairAngle(edge, f0, x);
    VolumeFrontFace* pairA = kept >= other ? x : old1;
    VolumeFrontFace* restA = kept >= other ? old1 : x;
    edge->faces[1] = pairA;
    edge->faces[2] = edge->faces[3] = nullptr;
    edge->state = 1;
    updateFrontEdgeAngles(edge);
    if (!findEdgeCrossNodes(edge)) return false;
    VolumeFrontEdge* twin = createFrontEdge(edge->ends[0], edge->ends[1]);
    twin->faces[0] = restA, twin->faces[1] = y;
    twin->state = 1;
    for (VolumeFrontFace* f : {restA, y})
        for (VolumeFrontEdge*& e : f->edges)
            if (e == edge) e = twin;
    updateFrontEdgeAngles(twin);
    if (!findEdgeCrossNodes(twin)) return false;
    checkEdgeFaceSlots();
    return true;
}

bool attachFaceToEdge(VolumeFrontFace* face, Node* a, Node* b) {
    int side = 0;
    for (int k = 0; k < 3; ++k)
        if (face->nodes[k] == a && face->nodes[(k + 1) % 3] == b) side = k;
    std::vector<VolumeFrontEdge*> near;
    collectFrontEdgesAt(a, near, true);
    for (VolumeFrontEdge* edge : near) {
        if (!frontEdgeJoins(a, b, edge)) continue;
        switch (countEdgeFaces(edge)) {
        case 0:
            reportFrontFailure("Empty edge");
            meshRunAborted = 1;
            return false;
        case 1:
            if (!facesShareReversedEdge(face, edge->faces[0])) continue;
            edge->faces[1] = face;
            face->edges[side] = edge;
            edge->state = 1;
            updateFrontEdgeAngles(edge);
            return findEdgeCrossNodes(edge);
        case 2:
            if (isFaceInsideEdgeWedge(face, edge)) {
                edge->faces[2] = face;
                face->edges[side] = edge;
                edge->state = 2;
                noteUnevenFrontEdge(edge);
                return true;
            }
            if (meshRunAborted) return false;
            continue;
        case 3:
            if (isFaceInsideEdgeWedge(face, edge)) {
                edge->faces[3] = face;
                face->edges[side] = edge;
                noteUnevenFrontEdge(edge);
                if (!repairFrontEdge(edge)) {
                    if (meshRunAborted) reportLog("failed stage 2\n");
                    return false;
                }
                return true;
            }
            if (meshRunAborted) return false;
            continue;
        default: continue;
        }
    }
    VolumeFrontEdge* edge = createFrontEdge(a, b);
    edge->faces[0] = face;
    face->edges[side] = edge;
    noteUnevenFrontEdge(edge);
    return true;
}

bool addFrontFace(Node* const p[3], Node* opposite, bool apexExists) {
    auto& faces = volumeFront.frontFaces;
    if (apexExists) {
        // A face sharing a side with the new one hangs on an edge at one of its nodes.
        std::vector<VolumeFrontFace*> near;
        std::vector<VolumeFrontEdge*> edges;
        for (int k = 0; k < 3; ++k) {
            collectFrontEdgesAt(p[k], edges, false);
            for (const VolumeFrontEdge* e : edges)
                for (VolumeFrontFace* g : e->faces)
                    if (g && std::find(near.begin(), near.end(), g) == near.end()) near.push_back(g);
        }
        int32_t twin = -1;
        for (const VolumeFrontFace* g : near) {
            Node* const* q = g->nodes;
            bool reversed = false;
            for (int r = 0; r < 3; ++r)
                if (q[r] == p[2] && q[(r + 1) % 3] == p[1] && q[(r + 2) % 3] == p[0]) reversed = true;
            if (reversed) twin = std::max(twin, faceIndex(g));
        }
        if (twin >= 0) return removeFrontFace(twin);
        // Three faces around the new one meeting in one node close a tetrahedron at once.
        std::vector<size_t> marked;
        for (const VolumeFrontFace* g : near) {
            Node* const* q = g->nodes;
            bool neighbour = false;
            for (int s = 0; s < 3 && !neighbour; ++s)
                for (int r = 0; r < 3; ++r)
                    if (q[r] == p[(s + 1) % 3] && q[(r + 1) % 3] == p[s]) neighbour = true;
            int32_t at = neighbour ? faceIndex(g) : -1;
            if (at >= 0) marked.push_back((size_t)at);
        }
        std::sort(marked.begin(), marked.end());
        for (int k = 0; k < 3; ++k) p[k]->meshMark = 0;
        for (size_t i : marked)
            for (Node* n : faces[i]->nodes) n->meshMark = 0;
        for (size_t i : marked) {
            Node* const* q = faces[i]->nodes;
            for (int r = 0; r < 3; ++r)
                if (q[r] != p[0] && q[r] != p[1] && q[r] != p[2]) ++q[r]->meshMark;
        }
        if (marked.size() > 2) {
            Node* apex = nullptr;
            std::vector<size_t> closing;
            for (size_t i : marked)
                for (Node* n : faces[i]->nodes)
                    if (n->meshMark == 3) apex = n, closing.push_back(i);
            Node* tet[4] = {p[0], p[1], p[2], apex};
            // Only with the node ahead of the new face: behind it the three faces bound no space.
            if (apex && apex != opposite && closing.size() == 3 && signedTetraShape(tet) > flatTetraShape) {
                addTetrahedronElement(tet, false);
                for (size_t k = closing.size(); k-- > 0;)
                    if (!removeFrontFace((int32_t)closing[k])) return false;
                return true;
            }
        }
    }
    VolumeFrontFace* face = createFrontFace(p);
    interpolateFaceSize(face);
    if (face->sizeKey >= 1e-6 && face->sizeKey <= 1e29) {
        for (int k = 0; k < 3; ++k)
            if (!attachFaceToEdge(face, p[k], p[(k + 1) % 3])) return false;
        faces.pop_back();
        auto at = std::upper_bound(faces.begin(), faces.end(), face->sizeKey,
                                   [](double key, const VolumeFrontFace* f) { return key < f->sizeKey; });
        faces.insert(at, face);
        return true;
    }
    interpolateFaceSize(face);
    reportLog("face height = %f\n", face->sizeKey);
    for (int k = 0; k < 3; ++k) reportLog("%f %f %f\n", p[k]->coordinates[0], p[k]->coordinates[1], p[k]->coordinates[2]);
    reportFrontFailure("Invalid front face data generated.");
    meshRunAborted = 1;
    return false;
}

bool rateEdgeClosing(VolumeFrontEdge* edge, double* rating) {
    VolumeFrontFace* f0 = edge->faces[0];
    VolumeFrontFace* f1 = edge->faces[1];
    if (!f0 || !f1) return false;
    Node* c = edge->crossNodes[0];
    Node* d = edge->crossNodes[1];
    int p = positionIn(f0, c);
    if (p < 0 || !d) return false;
    VolumeFrontFace& s0 = volumeFront.sideFaces[0];
    VolumeFrontFace& s1 = volumeFront.sideFaces[1];
    VolumeFrontFace& r1 = volumeFront.sideFaces[2];
    s0 = VolumeFrontFace{}, s1 = VolumeFrontFace{}, r1 = VolumeFrontFace{};
    s0.nodes[0] = c, s0.nodes[1] = f0->nodes[(p + 1) % 3], s0.nodes[2] = d;
    s1.nodes[0] = f0->nodes[(p + 2) % 3], s1.nodes[1] = c, s1.nodes[2] = d;
    r1.nodes[0] = f1->nodes[2], r1.nodes[1] = f1->nodes[1], r1.nodes[2] = f1->nodes[0];
    if (!computeFrontFaceFrame(&s0) || !computeFrontFaceFrame(&s1) || !computeFrontFaceFrame(&r1)) return false;
    double c0 = 0, c1 = 0, c2 = 0;
    if (!testFaceAgainstFrontEdges(&s0, &c0, true) || !testFaceAgainstFrontEdges(&s1, &c1, true)) return false;
    Node* tet[4] = {f0->nodes[0], f0->nodes[1], f0->nodes[2], d};
    if (!checkNoNodeInsideTetra(tet)) return false;
    if (!measureNewEdgeClearance(c, d, &c2, false)) return false;
    if (!tetraClearsFront(tet)) return false;
    *rating = computeTetraShapeQuality(tet) * std::min({1.0, c0, c1, c2});
    return true;
}

bool closeFrontEdge(VolumeFrontEdge* edge) {
    VolumeFrontFace* f0 = edge->faces[0];
    VolumeFrontFace* f1 = edge->faces[1];
    if (!f0 || !f1) return true;
    Node* c = edge->crossNodes[0];
    Node* d = edge->crossNodes[1];
    int p = positionIn(f0, c), q = positionIn(f1, d);
    Node* f0n[3] = {f0->nodes[0], f0->nodes[1], f0->nodes[2]};
    Node* f1n[3] = {f1->nodes[0], f1->nodes[1], f1->nodes[2]};
    Node* tet[4] = {f0n[0], f0n[1], f0n[2], d};
    Node* firstNew[3];
    Node* secondNew[3];
    if (allowsClosingTetra(edge, c, d) && addTetrahedronElement(tet, true)) {
        if (!removeFrontFace(faceIndex(f0)) || !removeFrontFace(faceIndex(f1))) return false;
        Node* s0[3] = {c, f0n[(p + 1) % 3], d};
        Node* s1[3] = {f0n[(p + 2) % 3], c, d};
        std::copy(s0, s0 + 3, firstNew), std::copy(s1, s1 + 3, secondNew);
        addFrontFace(s0, f0n[(p + 2) % 3], true);
        if (!meshRunAborted) addFrontFace(s1, f0n[(p + 1) % 3], true);
        if (meshRunAborted) return false;
    } else {
        double mid[3];
        for (int i = 0; i < 3; ++i) mid[i] = (c->coordinates[i] + d->coordinates[i]) / 2;
        Node* m = addFrontNode(mid);
        Node* a[4] = {f0n[0], f0n[1], f0n[2], m};
        Node* b[4] = {f1n[0], f1n[1], f1n[2], m};
        addTetrahedronElement(a, false);
        addTetrahedronElement(b, false);
        if (!removeFrontFace(faceIndex(f0)) || !removeFrontFace(faceIndex(f1))) return false;
        Node* faces[4][3] = {{c, f0n[(p + 1) % 3], m}, {c, m, f0n[(p + 2) % 3]}, {d, f1n[(q + 1) % 3], m}, {d, m, f1n[(q + 2) % 3]}};
        std::copy(faces[0], faces[0] + 3, firstNew), std::copy(faces[1], faces[1] + 3, secondNew);
        for (auto& f : faces) {
            addFrontFace(f, nullptr, false);
            if (meshRunAborted) return false;
        }
    }
    // The edges left with one face or more than two, newest first; those the repairs make
    // are not visited.
    auto& uneven = volumeFront.unevenEdges;
    for (auto it = uneven.end(); it != uneven.begin();) {
        --it;
        VolumeFrontEdge* repaired = it->second;
        if (!repairFrontEdge(repaired)) {
            if (meshRunAborted) {
                reportLog("failed stage 1\n");
                for (Node* n : firstNew) logNode(n);
                for (Node* n : secondNew) logNode(n);
                reportLog("edge node\n");
                logNode(edge->ends[0]);
                logNode(edge->ends[1]);
            }
            return false;
        }
        if (countEdgeFaces(repaired) == 1 || countEdgeFaces(repaired) > 2) continue;
        repaired->unevenListed = 0;
        it = uneven.erase(it);
    }
    compactFrontLists();
    checkEdgeFaceSlots();
    return true;
}

bool closeSharpFrontEdges() {
    checkFrontConsistency(0);
    volumeFront.currentFace = nullptr;
    for (;;) {
        VolumeFrontEdge* sharpest = sharpestFrontEdge(state().activeEdgesThrough);
        if (!sharpest) return true;
        prepareEdgeClosingCulling(sharpest);
        double rating = 0;
        if (rateEdgeClosing(sharpest, &rating)) {
            if (!closeFrontEdge(sharpest)) return false;
            updateFrontProgress();
            redrawFront();
            if (limitReached()) return true;
        } else {
            sharpest->closeCandidate = 0;
            noteSharpFrontEdge(sharpest);
        }
        if (meshRunAborted) return false;
    }
}

bool buildTetraOnFace(int32_t index) {
    MesherState& st = state();
    checkFrontConsistency(1);
    VolumeFrontFace* face = volumeFront.frontFaces[(size_t)index];
    if (face->made > st.activeFacesThrough) return false;
    volumeFront.currentFace = face;
    double ahead = 1e29;
    thread_local std::vector<Node*> classed;
    bool found = prepareFaceCandidates(face, &ahead, classed);
    if (meshRunAborted) return false;
    std::vector<Node*> candidates;
    for (Node* n : classed)
        if (sc(n).cls >= 2) candidates.push_back(n);
    // In the order of the node list, which is that of the node table: equal shapes keep it.
    std::sort(candidates.begin(), candidates.end(), [](const Node* a, const Node* b) { return a->index < b->index; });
    for (Node* n : candidates) sc(n).shape = rateCandidateShape(face, n);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Node* a, const Node* b) { return sc(a).shape > sc(b).shape; });
    double best = st.run.minimumCandidateRating;
    Node* chosenNode = nullptr;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!rateExistingNodeCandidate(face, candidates[i], &best)) continue;
        chosenNode = candidates[i];
        double c = sc(chosenNode).clearance;
        if (c > 0.9 || (i + 1 < candidates.size() && c > sc(candidates[i + 1]).shape)) break;
    }
    VolumeFrontEdge* chosenEdge = nullptr;
    std::vector<VolumeFrontEdge*> sides;
    collectFrontEdgesBetweenFaceNodes(face, sides);
    for (VolumeFrontEdge* e : sides) {
        // Where nothing better is left, a pocket closes over any edge it is convex at.
        const double widest = st.run.lastResortPass ? 3.1 : 2.0;
        if (!(e->frontAngle < widest) || (e->faces[0] != face && e->faces[1] != face)) continue;
        double r = 0;
        if (rateEdgeClosing(e, &r) && r > best) {
            best = r;
            chosenEdge = e;
        } else {
            e->closeCandidate = 0;
            noteSharpFrontEdge(e);
        }
    }
    double ideal = 1.2 * face->sizeKey;
    if (found && 0.6 * ahead < ideal) ideal = 0.6 * ahead;
    int lowered = 0;
    double bestBefore = best;
    // A front face crossing the normal at or behind the centroid leaves no room ahead: the
    // trials would stand behind the face, and counted as lowered ones they set off the
    // smoothing, which moved nodes for nothing.
    const bool noRoom = !(ideal > 0);
    // A new point in a gap much thinner than the element size only makes a flatter
    // tetrahedron and a thinner gap, and the next steps halve it again down to nothing:
    // the gap is bridged by an existing node or an edge closing, and a point goes into it
    // only when the last resort finds no node either.
    const bool thinGap = noRoom || ideal < thinGapShare * 1.2 * face->sizeKey;
    double height = 0;
    if (!thinGap) height = searchNewPoint(face, ideal, &best, &lowered);
    if (!chosenNode && !chosenEdge && lowered >= 5) {
        const int firstLowered = lowered;
        const double firstHeight = height, firstBest = best;
        if (!smoothNewFrontNodes(face)) return false;
        double again = bestBefore;
        int loweredAgain = 0;
        double repeat = searchNewPoint(face, ideal, &again, &loweredAgain);
        if (loweredAgain >= firstLowered) {
            if (!restoreNewFrontNodes()) return false;
            height = firstHeight, best = firstBest;
        } else if (repeat > 0) height = repeat, best = again;
    }
    Node* apex = nullptr;
    bool existing = false;
    if (height <= 0 && chosenEdge) {
        if (!closeFrontEdge(chosenEdge)) return false;
    } else {
        if (height > 0) {
            double at[3];
            for (int i = 0; i < 3; ++i) at[i] = face->centroid[i] + height * face->normal[i];
            apex = addFrontNode(at);
        } else if (chosenNode) {
            apex = chosenNode;
            existing = true;
        } else if (st.run.lastResortPass && (apex = findLastResortApex(face))) {
            existing = true;
        } else if (thinGap && !noRoom && st.run.lastResortPass && (height = searchNewPoint(face, ideal, &best, &lowered)) > 0) {
            double at[3];
            for (int i = 0; i < 3; ++i) at[i] = face->centroid[i] + height * face->normal[i];
            apex = addFrontNode(at);
        } else {
            if (st.run.lastPassOfFront) {
                reportFrontFailure("Front node cannot not be determined.");
                meshRunAborted = 1;
            }
            return false;
        }
        Node* fn[3] = {face->nodes[0], face->nodes[1], face->nodes[2]};
        // The element first, so that a visualized run shows the face it stands on.
        Node* tet[4] = {fn[0], fn[1], fn[2], apex};
        addTetrahedronElement(tet, false);
        if (!removeFrontFace(faceIndex(face))) return false;
        for (int k = 0; k < 3; ++k) {
            Node* side[3] = {fn[k], fn[(k + 1) % 3], apex};
            if (!addFrontFace(side, fn[(k + 2) % 3], existing)) {
                if (!meshRunAborted && st.run.lastPassOfFront) {
                    reportFrontFailure("Failed to form a new face.");
                    meshRunAborted = 1;
                }
                return false;
            }
        }
        compactFrontLists();
    }
    if (limitReached()) return true;
    updateFrontProgress();
    checkFrontConsistency(9);
    checkForDuplicateTetra();
    volumeFront.currentFace = nullptr;
    redrawFront();
    return true;
}

bool splitOffFrontComponent() {
    auto& edges = volumeFront.frontEdges;
    for (size_t i = 0; i < edges.size(); ++i)
        if (edges[i]->state > 1 && !repairFrontEdge(edges[i])) {
            if (meshRunAborted) reportLog("failed stage 3\n");
            return false;
        }
    auto& faces = volumeFront.frontFaces;
    if (faces.empty() || edges.empty()) return true;
    std::unordered_set<const VolumeFrontFace*> marked;
    std::vector<const VolumeFrontFace*> stack;
    for (int s = 0; s < 2; ++s)
        if (edges[0]->faces[s] && marked.insert(edges[0]->faces[s]).second) stack.push_back(edges[0]->faces[s]);
    std::unordered_map<const VolumeFrontFace*, std::vector<VolumeFrontEdge*>> edgesOf;
    for (VolumeFrontEdge* e : edges)
        for (int s = 0; s < 2; ++s)
            if (e->faces[s]) edgesOf[e->faces[s]].push_back(e);
    while (!stack.empty()) {
        const VolumeFrontFace* f = stack.back();
        stack.pop_back();
        for (VolumeFrontEdge* e : edgesOf[f])
            for (int s = 0; s < 2; ++s)
                if (e->faces[s] && marked.insert(e->faces[s]).second) stack.push_back(e->faces[s]);
    }
    for (VolumeFrontFace* f : faces) f->componentMark = marked.count(f) > 0;
    if (marked.size() == faces.size()) return true;
    invalidateFrontEdgeGrid();
    MesherState& st = state();
    std::vector<VolumeFrontFace*> keptFaces;
    for (VolumeFrontFace* f : faces) (f->componentMark ? keptFaces : st.asideFaces).push_back(f);
    faces.swap(keptFaces);
    std::vector<VolumeFrontEdge*> keptEdges;
    for (VolumeFrontEdge* e : edges) (e->faces[0] && marked.count(e->faces[0]) ? keptEdges : st.asideEdges).push_back(e);
    edges.swap(keptEdges);
    std::unordered_set<const Node*> keptEnds, asideEnds;
    for (VolumeFrontEdge* e : edges) keptEnds.insert(e->ends[0]), keptEnds.insert(e->ends[1]);
    for (VolumeFrontEdge* e : st.asideEdges) asideEnds.insert(e->ends[0]), asideEnds.insert(e->ends[1]);
    std::vector<Node*> keptNodes;
    for (Node* n : volumeFront.frontNodes) {
        if (asideEnds.count(n)) st.asideNodes.push_back(n);
        if (keptEnds.count(n)) keptNodes.push_back(n);
    }
    volumeFront.frontNodes.swap(keptNodes);
    return true;
}

bool restoreSetAsideFront() {
    MesherState& st = state();
    if (st.asideFaces.empty()) return false;
    for (VolumeFrontFace* f : volumeFront.frontFaces) delete f;
    for (VolumeFrontEdge* e : volumeFront.frontEdges) delete e;
    invalidateFrontEdgeGrid();
    volumeFront.frontFaces.swap(st.asideFaces);
    volumeFront.frontEdges.swap(st.asideEdges);
    volumeFront.frontNodes.swap(st.asideNodes);
    st.asideFaces.clear(), st.asideEdges.clear(), st.asideNodes.clear();
    relistFrontEdges();
    return true;
}

std::string frontDumpPath() { return settingsFolderPath() + "/tempFile"; }

void dumpVolumeFront() {
    FILE* file = std::fopen(frontDumpPath().c_str(), "w");
    if (!file) return;
    std::fprintf(file, "nodal coordinates \n");
    for (size_t i = 0; i < volumeFront.frontNodes.size(); ++i) {
        Node* n = volumeFront.frontNodes[i];
        n->dumpIndex = (int32_t)i;
        std::fprintf(file, "%d, %f %f %f\n", (int)i, n->coordinates[0], n->coordinates[1], n->coordinates[2]);
    }
    std::fprintf(file, "front face node \n");
    for (size_t i = 0; i < volumeFront.frontFaces.size(); ++i) {
        const VolumeFrontFace* f = volumeFront.frontFaces[i];
        std::fprintf(file, "%d, %d %d %d\n", (int)i, f->nodes[0]->dumpIndex, f->nodes[1]->dumpIndex, f->nodes[2]->dumpIndex);
    }
    std::fprintf(file, "front edge node \n");
    for (size_t i = 0; i < volumeFront.frontEdges.size(); ++i) {
        const VolumeFrontEdge* e = volumeFront.frontEdges[i];
        std::fprintf(file, "%d, %d %d\n", (int)i, e->ends[0]->dumpIndex, e->ends[1]->dumpIndex);
    }
    std::fclose(file);
}

bool advanceVolumeFront(SurfaceMesh* const* surfaces, int32_t count) {
    MesherState& st = state();
    AdvancingFrontRun& run = st.run;
    run.elements.clear();
    run.visualizationStarted = 0;
    run.cycles = 0;
    run.meshedVolume = 0;
    st.scratch.clear();
    st.unlisted.clear();
    st.smoothedNodes.clear();
    st.asideFaces.clear(), st.asideEdges.clear(), st.asideNodes.clear();
    if (!buildInitialFront(surfaces, count)) {
        redrawFront();
        return false;
    }
    if (volumeFront.frontFaces.empty()) return true;
    size_t f0 = volumeFront.frontFaces.size();
    const double baseBefore = run.layerBase, spanBefore = run.layerSpan;
    run.minimumCandidateRating = 1e-4;
    bool result = false;
    for (;;) {
        if (!splitOffFrontComponent()) break;
        ++run.cycles;
        invalidateFrontEdgeGrid();
        st.cycleStartNodes = volumeFront.frontNodes;
        for (Node* n : st.cycleStartNodes) sc(n).startCycle = run.cycles;
        run.layerSpan = (double)volumeFront.frontFaces.size() * spanBefore / (double)f0;
        snapshotFrontFaces();
        bool edgesOk = true;
        for (VolumeFrontEdge* e : volumeFront.frontEdges) {
            updateFrontEdgeAngles(e);
            if (!findEdgeCrossNodes(e)) edgesOk = false;
        }
        relistFrontEdges();
        if (!edgesOk) break;
        sortFrontFacesBySize();
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (Node* n : volumeFront.frontNodes)
            for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], n->coordinates[i]), hi[i] = std::max(hi[i], n->coordinates[i]);
        run.frontBoxVolume = (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]);
        run.meshedVolume = 0;
        f0 = volumeFront.frontFaces.size();
        run.progressShown = 0;
        bool cycleOk = false;
        for (;;) {
            st.activeFacesThrough = volumeFront.faceSerials;
            st.activeEdgesThrough = volumeFront.edgeSerials;
            closeSharpFrontEdges();
            if (limitReached()) {
                meshDiagnosticMode = 1;
                meshRunAborted = 1;
                break;
            }
            if (meshRunAborted) {
                visualizeProcess = 1;
                meshDiagnosticMode = 1;
                break;
            }
            if (visualizeProcess && run.visualizeFromElement >= 0 && (int32_t)run.elements.size() >= run.visualizeFromElement)
                run.visualizationStarted = 1;
            if (volumeFront.frontFaces.empty()) {
                cycleOk = true;
                break;
            }
            run.lastPassOfFront = 0;
            bool built = false;
            // The last resort only where no face admits a tetrahedron by the usual measures.
            for (int pass = 0; pass < 2 && !built && !meshRunAborted; ++pass) {
                run.lastResortPass = (uint8_t)pass;
                // Faces the sharp-edge closing made since the pass began are tried too.
                if (pass == 1) {
                    st.activeFacesThrough = volumeFront.faceSerials;
                    if (fillFrontPocket()) {
                        built = true;
                        break;
                    }
                    if (meshRunAborted) break;
                }
                for (size_t i = 0; i < volumeFront.frontFaces.size(); ++i) {
                    if (pass == 1 && i + 1 == volumeFront.frontFaces.size()) run.lastPassOfFront = 1;
                    if (buildTetraOnFace((int32_t)i)) {
                        built = true;
                        break;
                    }
                    if (meshRunAborted) break;
                }
            }
            run.lastResortPass = 0;
            if (limitReached()) {
                meshDiagnosticMode = 1;
                meshRunAborted = 1;
                break;
            }
            if (meshRunAborted) break;
            if (volumeFront.frontFaces.empty()) {
                cycleOk = true;
                break;
            }
            if (volumeFront.frontFaces.size() <= 3) {
                reportFrontFailure("Front faces are not completely formed.");
                break;
            }
            if (!built) {
                reportFrontFailure("Front faces cannot progress.");
                break;
            }
        }
        st.cycleStartNodes.clear();
        if (!cycleOk || meshRunAborted) break;
        if (restoreSetAsideFront()) {
            run.layerBase += run.layerSpan;
            continue;
        }
        freeVolumeFront();
        // Every tetrahedron stands with its apex ahead of its face; one turned over is a
        // folded mesh, not to be turned right.
        result = true;
        for (Element* e : run.elements) result = result && signedTetraShape(e->nodes) > 0;
        if (!result) reportFrontFailure("Inverted elements were generated.");
        break;
    }
    if (meshRunAborted) {
        reportLog("front faces left=%d, tetrahedra made=%d\n", (int)volumeFront.frontFaces.size(), (int)run.elements.size());
        dumpVolumeFront();
        return false;
    }
    run.layerBase = baseBefore, run.layerSpan = spanBefore;
    return result;
}

namespace {

// Drops the edges no remaining face holds, after a peel.
void dropUnheldEdges() {
    for (VolumeFrontEdge* e : volumeFront.frontEdges) e->mark = 0;
    for (const VolumeFrontFace* f : volumeFront.frontFaces)
        for (int k = 0; k < 3; ++k)
            for (VolumeFrontEdge* e : volumeFront.frontEdges)
                if (frontEdgeJoins(f->nodes[k], f->nodes[(k + 1) % 3], e)) {
                    e->mark = 1;
                    break;
                }
    auto& edges = volumeFront.frontEdges;
    std::vector<VolumeFrontEdge*> kept;
    for (VolumeFrontEdge* e : edges) {
        if (e->mark) {
            kept.push_back(e);
            continue;
        }
        for (VolumeFrontEdge*& failed : volumeFront.failedEdges)
            if (failed == e) failed = nullptr;
        releaseFrontEdge(e);
    }
    edges.swap(kept);
}

int32_t takeMarkedFaces() {
    auto& faces = volumeFront.frontFaces;
    int32_t taken = 0;
    for (size_t i = faces.size(); i-- > 0;)
        if (faces[i]->mark) {
            if (volumeFront.currentFace == faces[i]) volumeFront.currentFace = nullptr;
            delete faces[i];
            faces.erase(faces.begin() + (std::ptrdiff_t)i);
            invalidateFrontEdgeGrid();
            ++taken;
        }
    if (taken) dropUnheldEdges();
    return taken;
}

}  // namespace

int32_t peelFrontFacesInRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int direction) {
    for (VolumeFrontFace* f : volumeFront.frontFaces) {
        int inside = 0;
        for (const Node* n : f->nodes) {
            int32_t x = (int32_t)n->screenCoordinates[0], y = (int32_t)n->screenCoordinates[1];
            inside += x >= left && x <= right && y >= top && y <= bottom;
        }
        f->mark = direction == 1 ? inside == 3 : inside > 0;
    }
    return takeMarkedFaces();
}

int32_t peelFrontFacesAt(int32_t x, int32_t y) {
    VolumeFrontFace* nearest = nullptr;
    double depth = -1e300;
    for (VolumeFrontFace* f : volumeFront.frontFaces) {
        f->mark = 0;
        const double* a = f->nodes[0]->screenCoordinates;
        const double* b = f->nodes[1]->screenCoordinates;
        const double* c = f->nodes[2]->screenCoordinates;
        double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
        if (std::fabs(det) < 1e-12) continue;
        double w1 = ((x - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (y - a[1])) / det;
        double w2 = ((b[0] - a[0]) * (y - a[1]) - (x - a[0]) * (b[1] - a[1])) / det;
        double w0 = 1 - w1 - w2;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        double d = w0 * a[2] + w1 * b[2] + w2 * c[2];
        if (d > depth) depth = d, nearest = f;
    }
    if (!nearest) return 0;
    nearest->mark = 1;
    return takeMarkedFaces();
}

bool takeViewPressForFront(int32_t x, int32_t y) {
    AdvancingFrontRun& run = state().run;
    if (run.waitingForClick) {
        run.clicked = true;
        return true;
    }
    if (!meshDiagnosticMode || !tetraMesherDisplayActive) return false;
    int32_t taken = trackRubberBandRectangle()
                        ? peelFrontFacesInRectangle(rubberBandWindow.rect.left, rubberBandWindow.rect.top, rubberBandWindow.rect.right,
                                                    rubberBandWindow.rect.bottom, rubberBandWindow.mode)
                        : peelFrontFacesAt(x, y);
    if (taken && run.drawFront) run.drawFront();
    return true;
}

// Continuous lines of the vector view in plane models: stream lines of the nodal vectors,
// started at the boundary segments the field flows in through, and trajectories of the
// principal directions from one bounding curve to another. Both trace across the
// triangles the views cut the elements into (an 8-node quadrilateral into eight around
// its serendipity centre); a map from each edge to its faces in list order stands in for
// scans of the whole face list. Near nearly isotropic points, where the principal
// directions are uncertain, a trajectory may exchange a node's two families: the choice
// that keeps its turning steadiest one face ahead.
#include "results/vector_lines.h"

#include "results/deformed_shape.h"
#include "results/vector_display.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace {

// Slots k and k + 3 hold the same quantity of the two families, which is what lets an exchange
// swap them in pairs. Stream lines fill slots 0 to 2 and leave the others zero.
constexpr int16_t valueSlots = 6;   // stream lines: x, y, magnitude; trajectories: dir1, p1, dir2, p2

// Edge i runs from corner i to corner (i + 1) % 3. Neighbouring elements meet through the node
// pointers in key; an element's centre has the element itself as key, so it joins that element's
// own triangles alone.
struct TraceFace {
    const Element* element;
    int8_t corner[3];            // the element's node index, 8 for the centre
    const void* key[3];          // the node, or the element for its centre
    double at[3][2];
    // Entries by the current line. A step refuses a face that already has two, which ends lines
    // that run in circles.
    int32_t visits;
};

struct VertexValues {
    double v[valueSlots];
};

// The two halves are mixed differently, so (a, b) and (b, a) hash apart: pairs must go through
// edgeKey before a lookup or an insertion.
struct EdgeHash {
    size_t operator()(const std::pair<const void*, const void*>& k) const {
        const size_t a = std::hash<const void*>()(k.first), b = std::hash<const void*>()(k.second);
        return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};

// Filled once by buildTraceMesh, then shared by the lines of one pass. Pointers into values stay
// valid while the map grows, as unordered_map does not move its elements; faces must not grow
// while a trace holds references into it.
struct TraceMesh {
    std::vector<TraceFace> faces;
    std::unordered_map<const void*, VertexValues> values;
    // Faces of each edge (keys in either order), in list order.
    std::unordered_map<std::pair<const void*, const void*>, std::vector<std::pair<int32_t, int8_t>>, EdgeHash> edges;
    // The faces around each vertex, in list order.
    std::unordered_map<const void*, std::vector<int32_t>> facesOfVertex;
    // The faces the current line entered, to clear their counts for the next line.
    std::vector<int32_t> visited;
    void clearVisits() {
        for (int32_t f : visited) faces[(size_t)f].visits = 0;
        visited.clear();
    }
    // The old count is tested, so a face enters the list on its first visit alone and clearVisits
    // resets it once.
    void visit(int32_t f) {
        if (faces[(size_t)f].visits++ == 0) visited.push_back(f);
    }
};

// Two faces on an edge may run along it in opposite senses; ordering the pointers gives both the
// same key.
std::pair<const void*, const void*> edgeKey(const void* a, const void* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// The index wraps, so callers may pass r + 1 with r = 2 and get corner 0. The record belongs to
// the vertex, not the face: a write through this pointer is seen by all faces around it.
double* valuesOf(TraceMesh& mesh, const TraceFace& f, int i) { return mesh.values[f.key[i % 3]].v; }

// The faces of the displayed surfaces; nodal values from take(node, out).
template <class Take>
void buildTraceMesh(TraceMesh& mesh, int16_t slots, Take take) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface || !isSurfaceMeshDisplayed(surface)) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            if (!element) continue;
            const int16_t n = element->nodeCount;
            // Elements with other node counts give no faces, so no line starts in them or crosses
            // them.
            if (n != 3 && n != 4 && n != 6 && n != 8) continue;
            // A node shared by several elements is taken again for each, overwriting its record;
            // take must therefore give the same result every time it is asked.
            for (int16_t k = 0; k < n; ++k) {
                VertexValues& v = mesh.values[element->nodes[k]];
                take(element->nodes[k], v.v);
            }
            double centre[3] = {};
            if (n == 8) {
                // The serendipity centre: -1/4 of each corner, 1/2 of each side node.
                interpolateCentreCoordinates(element, centre);
                // The centre belongs to no node, so take cannot supply it. It is derived from the
                // eight node records, which the loop above has to fill first.
                VertexValues c{};
                for (int16_t j = 0; j < slots; ++j) {
                    double around[8];
                    for (int k = 0; k < 8; ++k) around[k] = mesh.values[element->nodes[k]].v[j];
                    c.v[j] = serendipityCentreValue(around);
                }
                mesh.values[element] = c;
            }
            int8_t triangles[8][3];
            const int16_t count = getElementFaceTriangles(element, triangles);
            for (int16_t t = 0; t < count; ++t) {
                TraceFace f{};
                f.element = element;
                for (int i = 0; i < 3; ++i) {
                    const int8_t k = triangles[t][i];
                    f.corner[i] = k;
                    f.key[i] = k == 8 ? (const void*)element : (const void*)element->nodes[k];
                    for (int c = 0; c < 2; ++c) f.at[i][c] = k == 8 ? centre[c] : element->nodes[k]->coordinates[c];
                }
                // Read before the push_back below, the size is the position this face will get.
                const int32_t index = (int32_t)mesh.faces.size();
                for (int8_t i = 0; i < 3; ++i) {
                    // The edge is stored with the number of its first corner, which nextFace hands
                    // on as the entry corner and collectSeeds keeps as the seed's edge.
                    mesh.edges[edgeKey(f.key[i], f.key[(i + 1) % 3])].push_back({index, i});
                    mesh.facesOfVertex[f.key[i]].push_back(index);
                }
                mesh.faces.push_back(f);
            }
        }
    }
}

// A boundary segment from which a line may start. face is -1 when no displayed face has it as an
// edge. value measures the crossing: for stream lines the flow's component along the inward
// normal, for trajectories the cosine between line and segment. endsAt and reachedBy are seed
// indices, -1 for none, and serve trajectories alone.
struct Seed {
    const Node *nodeA, *nodeB;
    int32_t face;
    int8_t edge;
    double value, direction[2];
    int32_t endsAt, reachedBy;
};

// Every line element of the curves that bound the displayed surfaces, in curve-table
// order, with the face (the last in list order) that has it as an edge.
std::vector<Seed> collectSeeds(const TraceMesh& mesh) {
    // Marking by table position gives a curve that bounds two displayed surfaces its segments
    // once, and keeps table order whatever the order of the surfaces.
    std::vector<uint8_t> marked((size_t)modelTables.curveCount, 0);
    std::unordered_map<const Curve*, int32_t> position;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) position[modelTables.curveTable[c]] = c;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface || !isSurfaceMeshDisplayed(surface)) continue;
        for (int16_t c = 0; c < surface->curveCount; ++c)
            for (const Curve* segment = surface->curves[c]; segment; segment = segment->next) {
                auto at = position.find(segment);
                if (at != position.end()) marked[(size_t)at->second] = 1;
            }
    }
    std::vector<Seed> seeds;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        if (!marked[(size_t)c]) continue;
        const Curve* curve = modelTables.curveTable[c];
        for (int16_t i = 0; i < curve->lineElementCount; ++i) {
            const Element* line = curve->lineElements[i];
            if (!line || line->nodeCount < 2) continue;
            Seed seed{line->nodes[0], line->nodes[1], -1, 0, 0.0, {1.0, 0.0}, -1, -1};
            auto faces = mesh.edges.find(edgeKey(seed.nodeA, seed.nodeB));
            if (faces != mesh.edges.end() && !faces->second.empty()) {
                seed.face = faces->second.back().first;
                seed.edge = faces->second.back().second;
            }
            // Segments without a face are kept too, with face -1; both tracers skip them before
            // they read the face.
            seeds.push_back(seed);
        }
    }
    return seeds;
}

// A vector without length becomes (1, 0), so callers never divide by zero but also cannot tell
// that case from a real x direction. Touches the first two components only.
void unit2(double* v) {
    const double l = std::hypot(v[0], v[1]);
    if (l <= 1e-29) {
        v[0] = 1.0, v[1] = 0.0;
        return;
    }
    v[0] /= l, v[1] /= l;
}

// Where the line through p along d leaves the face: edge a, then a + 1 (never the third),
// by the corners' distances across the line; t puts the exit at t corner(r) + (1 - t)
// corner(r + 1). An edge crossed behind p gives its end corner, neither edge the corner
// nearest p, each with t 0.
int8_t findTriangleExitEdge(const double p[2], const TraceFace& f, const double d[2], int8_t a, double* t) {
    double u[2] = {d[0], d[1]};
    unit2(u);
    double across[3];
    // Signed distance of each corner from the line through p: opposite signs at the two ends of an
    // edge mean that the line crosses it.
    for (int k = 0; k < 3; ++k) across[k] = (f.at[k][0] - p[0]) * -u[1] + (f.at[k][1] - p[1]) * u[0];
    for (int k = 0; k < 2; ++k) {
        // Callers pass the edge after the one p lies on, so the two edges tried are those p can
        // leave by, and the entry edge is left out.
        const int8_t i = (int8_t)((a + k) % 3), j = (int8_t)((i + 1) % 3);
        if (!((across[i] <= 0 && across[j] >= 0) || (across[i] >= 0 && across[j] <= 0))) continue;
        // With distances -1 at corner i and 3 at corner j the gap is 4 and t = 3/4: the crossing
        // lies nearer to i, which gets the larger weight. A gap of zero means both ends lie on the
        // line, and the middle of the edge is taken.
        const double gap = across[j] - across[i];
        *t = gap != 0.0 ? across[j] / gap : 0.5;
        const double X[2] = {*t * f.at[i][0] + (1 - *t) * f.at[j][0], *t * f.at[i][1] + (1 - *t) * f.at[j][1]};
        // The crossing counts only when it lies ahead of p or at p itself.
        if (d[0] * (X[0] - p[0]) + d[1] * (X[1] - p[1]) >= 0) return i;
        *t = 0.0;
        // The t of 0 matters to the callers: it ends a stream line, and sends a trajectory to the
        // search around the corner in faceBeyondCorner.
        return j;
    }
    int8_t nearest = 0;
    for (int8_t k = 1; k < 3; ++k)
        if (std::hypot(f.at[k][0] - p[0], f.at[k][1] - p[1]) < std::hypot(f.at[nearest][0] - p[0], f.at[nearest][1] - p[1]))
            nearest = k;
    *t = 0.0;
    return nearest;
}

// t is the weight of corner r: 1 gives corner r, 0 the corner after it. The values along an edge
// are mixed with the same weights.
void pointOnEdge(const TraceFace& f, int8_t r, double t, double out[2]) {
    for (int c = 0; c < 2; ++c) out[c] = t * f.at[r][c] + (1 - t) * f.at[(r + 1) % 3][c];
}

// Marks a node without a usable vector; the stream tracer then takes the direction from the other
// end of the edge instead of mixing in zero.
bool isZeroVector(const double* v) { return std::fabs(v[0]) <= 1e-15 && std::fabs(v[1]) <= 1e-15; }

// The face across edge (A, B) of face `from`, the first in list order; the entry corner
// j and the entry parameter.
int32_t nextFace(const TraceMesh& mesh, int32_t from, const void* A, const void* B, double t, int8_t* j, double* entry) {
    // Gives -1 on an outer edge and leaves j and entry unset. The neighbour may run along the edge
    // the other way: an exit at t = 0.3 seen from A is an entry at 0.7 when its edge starts at B,
    // the same point in both faces.
    auto faces = mesh.edges.find(edgeKey(A, B));
    if (faces == mesh.edges.end()) return -1;
    for (const auto& [g, edge] : faces->second) {
        if (g == from) continue;
        const TraceFace& G = mesh.faces[(size_t)g];
        *j = edge;
        *entry = G.key[edge] == A ? t : 1 - t;
        return g;
    }
    return -1;
}

// The colour steps of a line: 20 per ramp from the full colour toward white.
struct LineRamp {
    // The record owns these pens and deletes them in its destructor, so none may still be selected
    // then; drawFlowLines selects the black pen as its last act for this reason. Pass it by
    // reference, since a copy would delete the pens twice.
    PenRef pens[40] = {};
    ~LineRamp() {
        for (PenRef& pen : pens)
            if (pen) deleteGdiObject((GdiRef)pen);
    }
};
void prepareLineColourRamp(LineRamp& ramp) {
    static const uint8_t plain[6][3] = {{0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {255, 0, 0}, {255, 255, 0}, {0, 160, 0}};
    const int16_t colour = vectorView().settings.lineColor;
    // Pens 0 to 19 are ramp 0 and 20 to 39 ramp 1. The two differ for component colours alone,
    // blue and then red; the other settings give both ramps the same base colour.
    for (int r = 0; r < 2; ++r) {
        const uint8_t* base = colour == vectorComponentColours ? (r == 0 ? plain[2] : plain[3])
                              : colour == vectorSignColours    ? plain[2]
                                                               : plain[std::clamp<int16_t>(colour, 0, 5)];
        for (int i = 0; i < 20; ++i) {
            // Step 0 is the full colour and step 19 goes 0.7 of the way to white: black ends at
            // grey 178, so the palest step of a dark colour still shows on a white ground.
            const double w = 0.7 * i / 19.0;
            ramp.pens[r * 20 + i] = createSolidPen(1, colorRefFromRgbWords((uint16_t)(base[0] + (255 - base[0]) * w),
                                                                        (uint16_t)(base[1] + (255 - base[1]) * w),
                                                                        (uint16_t)(base[2] + (255 - base[2]) * w)));
        }
    }
}

// Path points are x, y and a value. A piece takes its colour from the value at its far end, so the
// 0 stored with the starting point never shows.
void drawPath(const FlowLine& path, const LineRamp& ramp, double maximum, int32_t rampNumber, bool arrow) {
    if (path.size() < 2) return;
    int32_t w[2];
    const double first[3] = {path[0][0], path[0][1], 0.0};
    projectPointToWindow(first, w);
    moveToPoint(w[0], w[1]);
    for (size_t i = 1; i < path.size(); ++i) {
        const double at[3] = {path[i][0], path[i][1], 0.0};
        projectPointToWindow(at, w);
        // The value is capped at maximum to keep the index inside its ramp. Without a positive
        // maximum the ramp's first pen is used. rampNumber must be 0 or 1, as there are 40 pens.
        selectPen(ramp.pens[maximum > 0.0 ? vectorColourIndex(maximum, std::min(std::fabs(path[i][2]), maximum), rampNumber) : 20 * rampNumber]);
        lineToPoint(w[0], w[1]);
    }
    if (!arrow) return;
    // The arrow continues the last piece of the line. w still holds that piece's end in window
    // pixels, and its pen is still selected, so the arrow matches in place and colour.
    double u[3] = {path.back()[0] - path[path.size() - 2][0], path.back()[1] - path[path.size() - 2][1], 0.0};
    unit2(u);
    drawLineArrowAtPoint(u, 10.0, w);
}

// ---- Stream lines ---------------------------------------------------------------------

struct StreamTrace {
    TraceMesh& mesh;
    FlowLine path;

    // The entry direction corrected by the vector at the predicted exit.
    void corrected(const TraceFace& F, int8_t r1, double t1, const double d[2], double out[2]) {
        // Predictor and corrector: a first exit is found along the entry direction, the field is
        // read there, and the mean of both directions then leads to the real exit.
        const double* A = valuesOf(mesh, F, r1);
        const double* B = valuesOf(mesh, F, r1 + 1);
        out[0] = d[0], out[1] = d[1];
        if (isZeroVector(A) && isZeroVector(B)) return;
        // A corner without a vector drops out of the mix: with A zero the weight tau is 0 and B
        // alone counts, wherever the exit lies on the edge.
        const double tau = isZeroVector(A) ? 0.0 : isZeroVector(B) ? 1.0 : t1;
        double v[2] = {tau * A[0] + (1 - tau) * B[0], tau * A[1] + (1 - tau) * B[1]};
        unit2(v);
        // The mean of two unit vectors is shorter than 1 unless they agree. That does no harm to
        // findTriangleExitEdge, which normalises its own copy.
        out[0] = (d[0] + v[0]) / 2, out[1] = (d[1] + v[1]) / 2;
    }
    void appendExit(const TraceFace& F, int8_t r, double t) {
        double X[2];
        pointOnEdge(F, r, t, X);
        // The magnitudes are interpolated, not the vectors: halfway between (1, 0) and (-1, 0) the
        // value is 1, although the mixed vector would be zero.
        path.push_back({X[0], X[1], t * valuesOf(mesh, F, r)[2] + (1 - t) * valuesOf(mesh, F, r + 1)[2]});
    }
    bool start(const Seed& seed) {
        // The counts belong to the previous line; left standing, they would close faces to this
        // one. seed.face must not be -1 here.
        mesh.clearVisits();
        TraceFace& F = mesh.faces[(size_t)seed.face];
        mesh.visit(seed.face);
        const double p[2] = {(seed.nodeA->coordinates[0] + seed.nodeB->coordinates[0]) / 2,
                             (seed.nodeA->coordinates[1] + seed.nodeB->coordinates[1]) / 2};
        // The line starts on the seed's own edge, so the search for the exit begins with the edge
        // after it.
        const int8_t a = (int8_t)((seed.edge + 1) % 3);
        double t1, t2, dC[2];
        const int8_t r1 = findTriangleExitEdge(p, F, seed.direction, a, &t1);
        path.assign(1, {p[0], p[1], 0.0});
        corrected(F, r1, t1, seed.direction, dC);
        const int8_t r2 = findTriangleExitEdge(p, F, dC, a, &t2);
        appendExit(F, r2, t2);
        int32_t face = seed.face;
        int8_t r = r2;
        double t = t2, d[2] = {dC[0], dC[1]};
        // The line is accepted if it gets past its first face. What ends it later does not matter:
        // a stream line may stop inside the mesh and still be kept.
        bool first = true, accepted = false;
        // Each successful step adds a visit and a face takes at most two, so the bound lies beyond
        // what a line can reach.
        for (size_t guard = 0; guard <= 2 * mesh.faces.size() + 2; ++guard) {
            const bool went = step(&face, &r, &t, d);
            if (first) accepted = went;
            first = false;
            if (!went) break;
        }
        return accepted;
    }
    bool step(int32_t* face, int8_t* r, double* t, double d[2]) {
        // An exit at the corner after r has no single face across it, and the stream line ends
        // there.
        if (*t <= 1e-6) return false;
        const TraceFace& F = mesh.faces[(size_t)*face];
        int8_t j;
        double entry;
        const int32_t g = nextFace(mesh, *face, F.key[*r], F.key[(*r + 1) % 3], *t, &j, &entry);
        // Ends the line at the rim of the mesh, or at a face it has already entered twice.
        if (g < 0 || mesh.faces[(size_t)g].visits >= 2) return false;
        TraceFace& G = mesh.faces[(size_t)g];
        double p[2];
        // The same point as the exit from the previous face, now expressed by G's own corner
        // order.
        pointOnEdge(G, j, entry, p);
        const double* A = valuesOf(mesh, G, j);
        const double* B = valuesOf(mesh, G, j + 1);
        double dIn[2];
        // Without a vector at either end of the edge the line keeps its previous direction and so
        // crosses a dead zone straight on.
        if (isZeroVector(A) && isZeroVector(B)) {
            dIn[0] = d[0], dIn[1] = d[1];
        } else {
            const double tau = isZeroVector(A) ? 0.0 : isZeroVector(B) ? 1.0 : entry;
            dIn[0] = tau * A[0] + (1 - tau) * B[0], dIn[1] = tau * A[1] + (1 - tau) * B[1];
        }
        unit2(dIn);
        const int8_t a = (int8_t)((j + 1) % 3);
        double t1, t2, dC[2];
        const int8_t r1 = findTriangleExitEdge(p, G, dIn, a, &t1);
        mesh.visit(g);
        corrected(G, r1, t1, dIn, dC);
        unit2(dC);
        const int8_t r2 = findTriangleExitEdge(p, G, dC, a, &t2);
        appendExit(G, r2, t2);
        *face = g, *r = r2, *t = t2, d[0] = dC[0], d[1] = dC[1];
        return true;
    }
};

}  // namespace

// Expects the nodes in order around the element, corners at even and side nodes at odd places. The
// weights add up to 1: a constant 5 gives -5 + 10 = 5.
double serendipityCentreValue(const double v[8]) {
    double sum = 0.0;
    for (int k = 0; k < 8; ++k) sum += (k % 2 == 0 ? -0.25 : 0.5) * v[k];
    return sum;
}

std::vector<FlowLine> traceStreamLines(const std::vector<double>& nodeVectors) {
    TraceMesh mesh;
    buildTraceMesh(mesh, 3, [&](const Node* node, double* v) {
        // Three numbers per node index, of which the first two are used. A node beyond the end of
        // the array gets a zero vector, which the tracer treats as no direction.
        const size_t i = (size_t)node->index * 3;
        v[0] = i + 1 < nodeVectors.size() ? nodeVectors[i] : 0.0;
        v[1] = i + 1 < nodeVectors.size() ? nodeVectors[i + 1] : 0.0;
        v[2] = std::hypot(v[0], v[1]);
    });
    std::vector<Seed> seeds = collectSeeds(mesh);
    std::vector<FlowLine> lines;
    for (Seed& seed : seeds) {
        if (seed.face < 0) continue;
        const TraceFace& F = mesh.faces[(size_t)seed.face];
        const int8_t k = seed.edge;
        const double* s0 = valuesOf(mesh, F, k);
        const double* s1 = valuesOf(mesh, F, k + 1);
        // The sum serves as well as the mean because it is normalised next. Two vectors that
        // cancel leave the x direction.
        double s[2] = {s0[0] + s1[0], s0[1] + s1[1]};
        unit2(s);
        const double* C0 = F.at[k];
        const double* C1 = F.at[(k + 1) % 3];
        const double* C2 = F.at[(k + 2) % 3];
        // Normal of the seed edge; the test below turns it toward the third corner, so it points
        // into the face.
        double n[2] = {-(C0[1] - C1[1]), C0[0] - C1[0]};
        unit2(n);
        if (n[0] * (C2[0] - C1[0]) + n[1] * (C2[1] - C1[1]) < 0) n[0] = -n[0], n[1] = -n[1];
        seed.direction[0] = s[0], seed.direction[1] = s[1];
        seed.value = s[0] * n[0] + s[1] * n[1];
        // Drops segments the field runs nearly along, within about 6 degrees. Outflow passes this
        // test, but an outward direction crosses the other edges behind the start; the exit then
        // has t 0, the first step fails and start rejects the line.
        if (std::fabs(seed.value) < 0.1) continue;
        StreamTrace trace{mesh, {}};
        if (trace.start(seed)) lines.push_back(trace.path);
    }
    return lines;
}

// ---- Trajectories -------------------------------------------------------------------

namespace {

// Works like the stream tracer, except that a principal direction is an axis without a sense, so
// signs are turned to follow the line at every step. Turns and family exchanges are written into
// the shared vertex records and stay for the lines traced later, which makes the result depend on
// the order of the seeds.
struct TrajectoryTrace {
    TraceMesh& mesh;
    std::vector<Seed>& seeds;
    // The first seed segment in sorted order on each edge.
    const std::unordered_map<std::pair<const void*, const void*>, int32_t, EdgeHash>& seedOfEdgeKey;
    double principalValueRange;
    FlowLine path;
    // The turning of the last step: the cross product of its entry and corrected directions.
    double trajectoryTurn = 0.0;

    double* dir1(const TraceFace& f, int i) { return valuesOf(mesh, f, i); }
    // For unit vectors this is the sine of the angle from a to b; its sign tells to which side the
    // line turns.
    static double cross(const double a[2], const double b[2]) { return a[0] * b[1] - a[1] * b[0]; }
    // The principal values' difference against the whole range: below 0.01 the directions
    // are uncertain.
    double relativeDifference(const double* v) const {
        // Values 101 and 100 in a range of 200 give 0.005, which counts as uncertain. Without a
        // positive range the result is 0, so every vertex is then uncertain.
        return principalValueRange > 0 ? std::fabs(v[2] - v[5]) / principalValueRange : 0.0;
    }
    static void swapPrincipalFamilies(double* v) {
        // Direction and value move together, so the value appended to the path stays that of the
        // family followed.
        for (int k = 0; k < 3; ++k) std::swap(v[k], v[k + 3]);
    }
    // How much the turning would change one face ahead with the corner directions wA, wB
    // on the exit edge; 0 when the look-ahead leaves the mesh.
    double scoreFamilyChoice(int32_t g, const double p[2], const double d[2], const double wA[2], const double wB[2],
                             double t, int8_t a) {
        const TraceFace& G = mesh.faces[(size_t)g];
        double v[2] = {t * wA[0] + (1 - t) * wB[0], t * wA[1] + (1 - t) * wB[1]};
        unit2(v);
        // The axis is turned to the side of d before averaging; otherwise the mean could shrink to
        // nothing or point back.
        if (d[0] * v[0] + d[1] * v[1] < 0) v[0] = -v[0], v[1] = -v[1];
        const double d2[2] = {(d[0] + v[0]) / 2, (d[1] + v[1]) / 2};
        double t2, t3;
        const int8_t r2 = findTriangleExitEdge(p, G, d2, a, &t2);
        int8_t j;
        const int32_t h = nextFace(mesh, g, G.key[r2], G.key[(r2 + 1) % 3], t2, &j, &t3);
        // 0 is the best possible score. An exchange whose look-ahead leaves the mesh therefore
        // beats a present choice that scores above 0.
        if (h < 0) return 0.0;
        const TraceFace& H = mesh.faces[(size_t)h];
        double w[2][2];
        for (int X = 0; X < 2; ++X) {
            const double* values = valuesOf(mesh, H, j + X);
            // An uncertain vertex whose first direction lies nearly across the line, about 75
            // degrees or more, is read as having its families exchanged. Here that is a trial; the
            // record is not changed.
            const bool second = std::fabs(d2[0] * values[0] + d2[1] * values[1]) < 0.259 && relativeDifference(values) < 0.01;
            w[X][0] = values[second ? 3 : 0], w[X][1] = values[second ? 4 : 1];
        }
        // Both ends must point the same way before they are mixed: (1, 0) and (-1, 0) are one axis
        // but would cancel.
        if (w[0][0] * w[1][0] + w[0][1] * w[1][1] < 0) w[1][0] = -w[1][0], w[1][1] = -w[1][1];
        double q[2] = {t3 * w[0][0] + (1 - t3) * w[1][0], t3 * w[0][1] + (1 - t3) * w[1][1]};
        unit2(q);
        const double c = d[0] * q[0] + d[1] * q[1];
        double s = cross(d, q);
        // A direction that points back is read reversed, which flips the sign of the sine. Near a
        // right angle, with c between -0.1 and 0, it is reversed only if it would otherwise turn
        // against the line's present turning.
        if (c < -0.1 || (c < 0 && s * trajectoryTurn < 0)) s = -s;
        return std::fabs(trajectoryTurn - s);
    }
    // At the exit edge r of face g: exchanges the families of an uncertain corner where
    // the line would turn against its turning, when that steadies the turning ahead; then
    // turns both corners' first directions to agree with d.
    void chooseFamiliesAtExitEdge(int32_t g, const double p[2], const double d[2], int8_t r, double t, int8_t a) {
        const TraceFace& G = mesh.faces[(size_t)g];
        double* at[2] = {dir1(G, r), dir1(G, r + 1)};
        bool candidate[2];
        for (int X = 0; X < 2; ++X) {
            const double s = cross(d, at[X]);
            // All three must hold: close principal values, a jump in turning above 0.3, and a
            // change of side. A turning of 0.2 against a sine of -0.2 differs by 0.4 and qualifies
            // at an uncertain corner.
            candidate[X] = relativeDifference(at[X]) < 0.01 && std::fabs(trajectoryTurn - s) > 0.3 && trajectoryTurn * s < 0;
        }
        if (candidate[0] || candidate[1]) {
            const double* first[2] = {at[0], at[1]};
            const double* second[2] = {at[0] + 3, at[1] + 3};
            // The families as they stand set the score to beat; a tie keeps them.
            double best = scoreFamilyChoice(g, p, d, first[0], first[1], t, a);
            int choice = 0;
            const struct {
                bool taken;
                const double *wA, *wB;
                int choice;
            } options[] = {{candidate[0], second[0], first[1], 1},
                           {candidate[1], first[0], second[1], 2},
                           {candidate[0] && candidate[1], second[0], second[1], 3}};
            for (const auto& option : options) {
                if (!option.taken) continue;
                const double score = scoreFamilyChoice(g, p, d, option.wA, option.wB, t, a);
                if (score < best) best = score, choice = option.choice;
            }
            // Bit 1 stands for corner r and bit 2 for corner r + 1, so choice 3 exchanges both.
            if (choice & 1) swapPrincipalFamilies(at[0]);
            if (choice & 2) swapPrincipalFamilies(at[1]);
        }
        // Has to follow the exchange, which brings a direction with a sign of its own into the
        // first slots.
        orientTo(G, r, d);
        orientTo(G, r + 1, d);
    }
    // dir1 of the corner turned to agree with d.
    void orientTo(const TraceFace& f, int i, const double d[2]) {
        double* w = dir1(f, i);
        // The principal value stays as it is: reversing an axis does not change it.
        if (d[0] * w[0] + d[1] * w[1] < 0) w[0] = -w[0], w[1] = -w[1];
    }
    void edgeDirection(const TraceFace& f, int8_t r, double t, const double d[2], double v[2]) {
        // Relies on chooseFamiliesAtExitEdge having turned both corners toward d; with opposite
        // signs the mix would cancel.
        const double* A = dir1(f, r);
        const double* B = dir1(f, r + 1);
        v[0] = t * A[0] + (1 - t) * B[0], v[1] = t * A[1] + (1 - t) * B[1];
        unit2(v);
        if (d[0] * v[0] + d[1] * v[1] < 0) v[0] = -v[0], v[1] = -v[1];
    }
    void appendExit(const TraceFace& F, int8_t r, double t) {
        double X[2];
        pointOnEdge(F, r, t, X);
        path.push_back({X[0], X[1], t * dir1(F, r)[2] + (1 - t) * dir1(F, r + 1)[2]});
    }
    int32_t seedOfEdge(const void* a, const void* b) {
        // An edge inside the mesh that no boundary segment lies on gives -1, and the trajectory
        // goes on.
        auto found = seedOfEdgeKey.find(edgeKey(a, b));
        return found == seedOfEdgeKey.end() ? -1 : found->second;
    }
    // At corner B of the exit edge (A, B): the first face around B, other than F and the
    // faces on that edge, whose edge opposite B the line through B along B's own
    // direction crosses ahead; its entry corner j is B.
    int32_t faceBeyondCorner(int32_t from, const void* A, const void* B, const double d[2], int8_t* j) {
        auto around = mesh.facesOfVertex.find(B);
        if (around == mesh.facesOfVertex.end()) return -1;
        const double* w0 = mesh.values[B].v;
        // A copy, so the search leaves the vertex record as it is; step turns the record itself
        // once a face has been found.
        double w[2] = {w0[0], w0[1]};
        if (d[0] * w[0] + d[1] * w[1] < 0) w[0] = -w[0], w[1] = -w[1];
        for (int32_t g : around->second) {
            if (g == from) continue;
            const TraceFace& G = mesh.faces[(size_t)g];
            int8_t k = -1;
            bool onEdge = false;
            for (int8_t c = 0; c < 3; ++c) {
                if (G.key[c] == B) k = c;
                if (G.key[c] == A) onEdge = true;
            }
            if (k < 0 || onEdge) continue;
            const double* P = G.at[(k + 1) % 3];
            const double* Q = G.at[(k + 2) % 3];
            const double* at = G.at[k];
            // The same signed distances as in findTriangleExitEdge, measured from the line through
            // the corner itself.
            const double acrossP = (P[0] - at[0]) * -w[1] + (P[1] - at[1]) * w[0];
            const double acrossQ = (Q[0] - at[0]) * -w[1] + (Q[1] - at[1]) * w[0];
            if (!((acrossP <= 0 && acrossQ >= 0) || (acrossP >= 0 && acrossQ <= 0))) continue;
            const double gap = acrossQ - acrossP;
            const double tt = gap != 0.0 ? acrossQ / gap : 0.5;
            const double X[2] = {tt * P[0] + (1 - tt) * Q[0], tt * P[1] + (1 - tt) * Q[1]};
            // Ahead of the corner, not behind it.
            if (w[0] * (X[0] - at[0]) + w[1] * (X[1] - at[1]) <= 0) continue;
            *j = k;
            return g;
        }
        return -1;
    }
    // 1 drawn, 0 ended without a drawing, -1 goes on.
    int step(int32_t i, int32_t* face, int8_t* r, double* t, double d[2]) {
        const TraceFace& F = mesh.faces[(size_t)*face];
        int8_t j;
        double entry;
        // At a corner there is no face across the edge to follow, so the faces around that corner
        // are searched. A stream line would end here.
        const int32_t g = *t <= 1e-6 ? faceBeyondCorner(*face, F.key[*r], F.key[(*r + 1) % 3], d, &j)
                                      : nextFace(mesh, *face, F.key[*r], F.key[(*r + 1) % 3], *t, &j, &entry);
        // faceBeyondCorner does not set entry. Its j is the corner itself, so a weight of 1 puts
        // the entry point and the direction wholly on it.
        if (*t <= 1e-6) entry = 1.0;
        // A trajectory that leaves the mesh without reaching a seed segment, or would enter a face
        // a third time, is dropped whole.
        if (g < 0 || mesh.faces[(size_t)g].visits >= 2) return 0;
        TraceFace& G = mesh.faces[(size_t)g];
        double p[2];
        pointOnEdge(G, j, entry, p);
        // A corner pointing back, or against the turning while not clearly ahead, is reversed.
        for (int X = 0; X < 2; ++X) {
            double* w = dir1(G, j + X);
            const double c = d[0] * w[0] + d[1] * w[1];
            if (c < -0.1 || (trajectoryTurn * cross(d, w) < 0 && c < 0.5)) w[0] = -w[0], w[1] = -w[1];
        }
        double dIn[2] = {entry * dir1(G, j)[0] + (1 - entry) * dir1(G, j + 1)[0],
                         entry * dir1(G, j)[1] + (1 - entry) * dir1(G, j + 1)[1]};
        unit2(dIn);
        const int8_t a = (int8_t)((j + 1) % 3);
        double t1, t2, v[2];
        const int8_t r1 = findTriangleExitEdge(p, G, dIn, a, &t1);
        mesh.visit(g);
        // Families and signs must be settled at the predicted exit before edgeDirection reads
        // them. The corrected direction may then leave by the other edge.
        chooseFamiliesAtExitEdge(g, p, dIn, r1, t1, a);
        edgeDirection(G, r1, t1, dIn, v);
        double dC[2] = {(dIn[0] + v[0]) / 2, (dIn[1] + v[1]) / 2};
        unit2(dC);
        const int8_t r2 = findTriangleExitEdge(p, G, dC, a, &t2);
        appendExit(G, r2, t2);
        const int32_t m = seedOfEdge(G.key[r2], G.key[(r2 + 1) % 3]);
        if (m >= 0) {
            // A line that meets its own segment at 45 degrees or steeper may end on a segment
            // already reached; a flatter one may not. The second test avoids drawing a trajectory
            // twice: if seed 3 ended at seed 7, a line from 7 arriving at 3 finds endsAt equal to
            // 7 and is dropped.
            const bool drawn = (seeds[(size_t)i].value <= 0.707 || seeds[(size_t)m].reachedBy < 0) && seeds[(size_t)m].endsAt != i;
            if (!drawn) return 0;
            seeds[(size_t)i].endsAt = m;
            seeds[(size_t)m].reachedBy = i;
            return 1;
        }
        // Kept for the next step, which judges reversals and family exchanges by it.
        trajectoryTurn = cross(dIn, dC);
        *face = g, *r = r2, *t = t2, d[0] = dC[0], d[1] = dC[1];
        return -1;
    }
    bool start(int32_t i) {
        const Seed& seed = seeds[(size_t)i];
        mesh.clearVisits();
        TraceFace& F = mesh.faces[(size_t)seed.face];
        mesh.visit(seed.face);
        const double p[2] = {(seed.nodeA->coordinates[0] + seed.nodeB->coordinates[0]) / 2,
                             (seed.nodeA->coordinates[1] + seed.nodeB->coordinates[1]) / 2};
        const int8_t a = (int8_t)((seed.edge + 1) % 3);
        double d[2] = {seed.direction[0], seed.direction[1]}, t1, t2, v[2];
        const int8_t r1 = findTriangleExitEdge(p, F, d, a, &t1);
        path.assign(1, {p[0], p[1], 0.0});
        trajectoryTurn = 0.0;
        // With the turning at 0 no corner can qualify for an exchange, so on the first face this
        // call merely turns the corner directions toward d.
        chooseFamiliesAtExitEdge(seed.face, p, d, r1, t1, a);
        edgeDirection(F, r1, t1, d, v);
        double dC[2] = {(d[0] + v[0]) / 2, (d[1] + v[1]) / 2};
        unit2(dC);
        const int8_t r2 = findTriangleExitEdge(p, F, dC, a, &t2);
        // This first exit is not looked up among the seeds. If nothing lies beyond it, step finds
        // no face and the line is dropped.
        appendExit(F, r2, t2);
        int32_t face = seed.face;
        int8_t r = r2;
        double t = t2;
        for (size_t guard = 0; guard <= 2 * mesh.faces.size() + 2; ++guard) {
            const int result = step(i, &face, &r, &t, dC);
            // 1 keeps the path, 0 discards it; -1 goes on to the next face. The bound holds for
            // the same reason as in the stream tracer.
            if (result >= 0) return result == 1;
        }
        return false;
    }
};

}  // namespace

std::vector<FlowLine> tracePrincipalTrajectories(const std::vector<double>& nodeFamilies, int16_t family) {
    TraceMesh mesh;
    buildTraceMesh(mesh, valueSlots, [&](const Node* node, double* v) {
        // Six numbers per node index: x, y and value of the first family, then of the second. A
        // node beyond the end of the array gets zeros.
        const size_t i = (size_t)node->index * 6;
        for (int k = 0; k < 6; ++k) v[k] = i + 5 < nodeFamilies.size() ? nodeFamilies[i + k] : 0.0;
        // The tracer follows the first slots: the second family takes them.
        if (family == 1)
            for (int k = 0; k < 3; ++k) std::swap(v[k], v[k + 3]);
    });
    std::vector<Seed> seeds = collectSeeds(mesh);
    double range = -1e29, maxP1 = -1e29, minP2 = 1e29;
    // Over the families as given: the second family's pass has them exchanged.
    const int p1 = family == 1 ? 5 : 2, p2 = family == 1 ? 2 : 5;
    // The interpolated centres of 8-node elements count here along with the nodes.
    for (const auto& [key, v] : mesh.values) maxP1 = std::max(maxP1, v.v[p1]), minP2 = std::min(minP2, v.v[p2]);
    range = maxP1 - minP2;
    for (Seed& seed : seeds) {
        if (seed.face < 0) continue;
        const TraceFace& F = mesh.faces[(size_t)seed.face];
        const int8_t k = seed.edge;
        double* c0 = valuesOf(mesh, F, k);
        double* c1 = valuesOf(mesh, F, k + 1);
        // Copies, so that choosing and turning directions for the seeds leaves the vertex records
        // untouched before the first trace.
        double a1[2] = {c0[0], c0[1]}, b1[2] = {c1[0], c1[1]};
        const double ra = range > 0 ? std::fabs(c0[2] - c0[5]) / range : 0.0;
        const double rb = range > 0 ? std::fabs(c1[2] - c1[5]) / range : 0.0;
        // End directions more than 45 degrees apart suggest that the families are exchanged at one
        // end. The less certain end, if its values are close enough, uses its second direction;
        // with equal uncertainty the second end does.
        if (std::fabs(a1[0] * b1[0] + a1[1] * b1[1]) < 0.707) {
            if (ra < 0.01 && ra < rb) a1[0] = c0[3], a1[1] = c0[4];
            else if (rb < 0.01) b1[0] = c1[3], b1[1] = c1[4];
        }
        if (a1[0] * b1[0] + a1[1] * b1[1] < 0) b1[0] = -b1[0], b1[1] = -b1[1];
        double m[2] = {(a1[0] + b1[0]) / 2, (a1[1] + b1[1]) / 2};
        unit2(m);
        const double* C0 = F.at[k];
        const double* C1 = F.at[(k + 1) % 3];
        const double* C2 = F.at[(k + 2) % 3];
        double n[2] = {C1[1] - C0[1], -(C1[0] - C0[0])};
        if (n[0] * (C2[0] - C1[0]) + n[1] * (C2[1] - C1[1]) < 0) n[0] = -n[0], n[1] = -n[1];
        // An axis has no sense of its own, so it is pointed into the face; the line would
        // otherwise start outward and find no exit ahead.
        if (m[0] * n[0] + m[1] * n[1] < 0) m[0] = -m[0], m[1] = -m[1];
        double u[2] = {seed.nodeB->coordinates[0] - seed.nodeA->coordinates[0],
                       seed.nodeB->coordinates[1] - seed.nodeA->coordinates[1]};
        unit2(u);
        seed.direction[0] = m[0], seed.direction[1] = m[1];
        // 0 when the trajectory crosses the segment at a right angle, 1 when it runs along it.
        seed.value = std::fabs(u[0] * m[0] + u[1] * m[1]);
    }
    // By crossing measure, smallest first; equal measures keep their order.
    std::stable_sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.value < b.value; });
    std::unordered_map<std::pair<const void*, const void*>, int32_t, EdgeHash> seedOfEdgeKey;
    // Filled from the back, so that where two segments share an edge the earlier one overwrites
    // the later.
    for (int32_t m = (int32_t)seeds.size() - 1; m >= 0; --m) seedOfEdgeKey[edgeKey(seeds[(size_t)m].nodeA, seeds[(size_t)m].nodeB)] = m;
    std::vector<FlowLine> lines;
    for (int32_t i = 0; i < (int32_t)seeds.size(); ++i) {
        // Segments the trajectory runs nearly along, within about 18 degrees, start no line but
        // can still be the end of one.
        if (seeds[(size_t)i].face < 0 || std::fabs(seeds[(size_t)i].value) > 0.95) continue;
        TrajectoryTrace trace{mesh, seeds, seedOfEdgeKey, range, {}};
        if (trace.start(i)) lines.push_back(trace.path);
    }
    return lines;
}

void drawFlowLines(const std::vector<FlowLine>& lines, double maximum, int32_t rampNumber, bool arrows) {
    LineRamp ramp;
    prepareLineColourRamp(ramp);
    VectorSettingsRecord& s = vectorView().settings;
    const int16_t placement = s.arrowPlacement;
    // The end arrows share drawLineArrowAtPoint with the ordinary vectors, which reads the
    // placement from the settings. Starting at its anchor, an arrow extends the line instead of
    // lying over it; the user's choice is put back afterwards.
    s.arrowPlacement = arrowAtStartPoint;
    for (const FlowLine& line : lines) drawPath(line, ramp, maximum, rampNumber, arrows);
    s.arrowPlacement = placement;
    selectBlackPen();
}

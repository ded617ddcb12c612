// The surface remesher through its RemeshRequest, as the cut of surface meshes will hand
// it: a faceted half-cylinder filled anew (its new nodes on the old facets, its outline
// kept, one orientation against the old normals), a flat square left in its plane, the
// shape measures and boundary densities against their closed forms, and a request whose
// front finds no third node, which leaves the old mesh as it was.
#include <gtest/gtest.h>

#include "mesh/curve_division.h"
#include "mesh/facet_remesher.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr double pi = 3.141592653589793;

// A grid of nodes placed by the map over (u, v) in [0, 1]^2, split into triangles
// counter-clockwise in (u, v), as a surface mesh of the model; its outline as four curves.
struct GridSurface {
    SurfaceMesh* surface;
    std::vector<Node*> nodes;
    std::vector<Element*> elements;
    std::vector<Curve*> outline;
    int nu, nv;
    Node* at(int i, int j) const { return nodes[static_cast<size_t>(j * (nu + 1) + i)]; }
};

Curve* curveThrough(const std::vector<Node*>& nodes) {
    Curve* c = createCurveRecord();
    c->nodes = allocateArray<Node*>(static_cast<int32_t>(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) c->nodes[i] = nodes[i];
    c->nodeCount = static_cast<int16_t>(nodes.size());
    appendCurve(c);
    return c;
}

GridSurface makeGrid(int nu, int nv, void (*place)(double u, double v, double* p)) {
    GridSurface g{nullptr, {}, {}, {}, nu, nv};
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            double p[3];
            place(static_cast<double>(i) / nu, static_cast<double>(j) / nv, p);
            g.nodes.push_back(addNodeAt(p));
        }
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            Node* corners[2][3] = {{g.at(i, j), g.at(i + 1, j), g.at(i + 1, j + 1)}, {g.at(i, j), g.at(i + 1, j + 1), g.at(i, j + 1)}};
            for (auto& c : corners) {
                Element* e = createElementRecord(3, 2);
                for (int k = 0; k < 3; ++k) e->nodes[k] = c[k];
                g.elements.push_back(e);
            }
        }
    g.surface = createSurfaceMeshRecord();
    g.surface->elements = allocateArray<Element*>(static_cast<int32_t>(g.elements.size()));
    std::copy(g.elements.begin(), g.elements.end(), g.surface->elements);
    g.surface->elementCount = static_cast<int32_t>(g.elements.size());
    g.surface->nodes = allocateArray<Node*>(static_cast<int32_t>(g.nodes.size()));
    std::copy(g.nodes.begin(), g.nodes.end(), g.surface->nodes);
    g.surface->nodeCount = static_cast<int32_t>(g.nodes.size());
    // An edge record for every side, once.
    std::map<std::pair<const Node*, const Node*>, SurfaceEdge*> edges;
    for (Element* e : g.elements)
        for (int k = 0; k < 3; ++k) {
            Node* p = e->nodes[k];
            Node* q = e->nodes[(k + 1) % 3];
            SurfaceEdge*& edge = edges[p < q ? std::make_pair(p, q) : std::make_pair(q, p)];
            if (!edge) edge = createSurfaceEdgeRecord(p, q);
        }
    g.surface->edgeCount = static_cast<int32_t>(edges.size());
    g.surface->edges = allocateArray<SurfaceEdge*>(g.surface->edgeCount);
    int32_t listed = 0;
    for (const auto& [side, edge] : edges) g.surface->edges[listed++] = edge;
    appendSurfaceMesh(g.surface);
    std::vector<Node*> side;
    for (int i = 0; i <= nu; ++i) side.push_back(g.at(i, 0));
    g.outline.push_back(curveThrough(side));
    side.clear();
    for (int j = 0; j <= nv; ++j) side.push_back(g.at(nu, j));
    g.outline.push_back(curveThrough(side));
    side.clear();
    for (int i = nu; i >= 0; --i) side.push_back(g.at(i, nv));
    g.outline.push_back(curveThrough(side));
    side.clear();
    for (int j = nv; j >= 0; --j) side.push_back(g.at(0, j));
    g.outline.push_back(curveThrough(side));
    return g;
}

RemeshRequest requestOver(const GridSurface& g) {
    RemeshRequest r;
    r.regionElements = g.elements;
    for (Element* e : g.elements) r.patches.push_back(makeProjectionPatch(e->nodes[0]->coordinates, e->nodes[1]->coordinates, e->nodes[2]->coordinates, e));
    r.boundaryCurves = g.outline;
    return r;
}

// A half-cylinder of radius 2 and length 3 round the z axis, seen from outside.
void halfCylinder(double u, double v, double* p) {
    double a = pi * u;
    p[0] = 2 * std::cos(a), p[1] = 2 * std::sin(a), p[2] = 3 * v;
}
// A square of side 2 in the plane x + y + z = 1.
void tiltedSquare(double u, double v, double* p) {
    double e1[3] = {1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0}, e2[3] = {1 / std::sqrt(6.0), 1 / std::sqrt(6.0), -2 / std::sqrt(6.0)};
    for (int k = 0; k < 3; ++k) p[k] = 1.0 / 3 + 2 * u * e1[k] + 2 * v * e2[k];
}

double distanceToFacets(const double* p, const std::vector<ProjectionPatch>& patches) {
    double best = 1e300;
    for (const ProjectionPatch& f : patches) {
        double on[3];
        std::vector<ProjectionPatch> one{f};
        if (!projectPointOntoPatches(p, on, one)) continue;
        best = std::min(best, std::hypot(p[0] - on[0], p[1] - on[1], p[2] - on[2]));
    }
    return best;
}

std::pair<const Node*, const Node*> sideOf(const SurfaceEdge* edge) {
    const Node* p = edge->nodes[0];
    const Node* q = edge->nodes[1];
    return p < q ? std::make_pair(p, q) : std::make_pair(q, p);
}

class FacetRemesher : public EmptyModel {
protected:
    void TearDown() override {
        autoMeshElementOrder = 1;
        EmptyModel::TearDown();
    }
};

TEST_F(FacetRemesher, AHalfCylinderIsRemeshedOnItsFacetsWithinItsOutline) {
    for (int16_t order : {1, 2}) {
        autoMeshElementOrder = order;
        GridSurface g = makeGrid(8, 4, halfCylinder);
        RemeshRequest request = requestOver(g);
        std::set<Node*> outlineNodes;
        for (Curve* c : g.outline)
            for (int16_t k = 0; k < c->nodeCount; ++k) outlineNodes.insert(c->nodes[k]);
        std::map<Node*, std::array<double, 3>> placed;
        for (Node* n : outlineNodes) placed[n] = {n->coordinates[0], n->coordinates[1], n->coordinates[2]};
        std::map<std::pair<const Node*, const Node*>, const SurfaceEdge*> recordBefore;
        for (int32_t i = 0; i < g.surface->edgeCount; ++i) {
            const SurfaceEdge* edge = g.surface->edges[i];
            recordBefore[sideOf(edge)] = edge;
        }
        ReportRecorder recorder;
        bool done = remeshSurfaceRegion(g.surface, request);
        for (const auto& n : recorder.notices()) ADD_FAILURE() << n << " at step " << surfaceRemeshRun().steps;
        ASSERT_TRUE(done) << order;
        const SurfaceMesh* s = g.surface;
        // The new triangles cover the old facets: their corners lie on them, so the area
        // differs only by the chords across the facets' folds (22.5 degrees here).
        double oldArea = 0, newArea = 0;
        auto area = [](const double* a, const double* b, const double* c) {
            double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            return 0.5 * std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
        };
        for (const ProjectionPatch& f : request.patches) oldArea += area(f.vertices[0], f.vertices[1], f.vertices[2]);
        // No triangle larger than an edge of 1.4 times the outline's element side (0.75 a
        // segment, a quadratic side two) with its new node 1.25 times that in front.
        double largestSide = 1.4 * 0.75 * order;
        ASSERT_GE(s->elementCount, oldArea / (0.625 * largestSide * largestSide)) << order;
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* element = s->elements[e];
            newArea += area(element->nodes[0]->coordinates, element->nodes[order]->coordinates, element->nodes[2 * order]->coordinates);
        }
        EXPECT_NEAR(newArea, oldArea, 0.04 * oldArea) << order;
        std::set<const Element*> old(g.elements.begin(), g.elements.end());
        std::map<std::pair<const Node*, const Node*>, int> uses;
        std::set<const Node*> used;
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* element = s->elements[e];
            ASSERT_FALSE(old.count(element));
            ASSERT_EQ(element->nodeCount, order == 1 ? 3 : 6);
            int step = order;
            const double* a = element->nodes[0]->coordinates;
            const double* b = element->nodes[step]->coordinates;
            const double* c = element->nodes[2 * step]->coordinates;
            for (int k = 0; k < element->nodeCount; ++k) {
                ASSERT_NE(element->nodes[k], nullptr);
                used.insert(element->nodes[k]);
                // Every node on the old facets.
                EXPECT_LT(distanceToFacets(element->nodes[k]->coordinates, request.patches), 1e-12);
            }
            // Counter-clockwise seen from outside: the normal points away from the axis.
            double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            double centre[3] = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, 0};
            EXPECT_GT(n[0] * centre[0] + n[1] * centre[1], 0) << "a triangle turned against the old normals";
            for (int k = 0; k < 3; ++k) {
                const Node* p = element->nodes[k * step];
                const Node* q = element->nodes[((k + 1) % 3) * step];
                ++uses[p < q ? std::make_pair(p, q) : std::make_pair(q, p)];
            }
        }
        // The outline is kept: its nodes unmoved and in the mesh, each of its sides one element's.
        for (const auto& [n, p] : placed) {
            EXPECT_TRUE(used.count(n));
            for (int k = 0; k < 3; ++k) EXPECT_EQ(n->coordinates[k], p[static_cast<size_t>(k)]);
        }
        for (Curve* c : g.outline)
            for (int16_t k = order; k < c->nodeCount; k += order) {
                const Node* p = c->nodes[k - order];
                const Node* q = c->nodes[k];
                EXPECT_EQ((uses[p < q ? std::make_pair(p, q) : std::make_pair(q, p)]), 1);
            }
        // Every other side two elements': no gap and no overlap.
        std::set<std::pair<const Node*, const Node*>> outlineSides;
        for (Curve* c : g.outline)
            for (int16_t k = order; k < c->nodeCount; k += order) {
                const Node* p = c->nodes[k - order];
                const Node* q = c->nodes[k];
                outlineSides.insert(p < q ? std::make_pair(p, q) : std::make_pair(q, p));
            }
        for (const auto& [side, count] : uses)
            if (!outlineSides.count(side)) { EXPECT_EQ(count, 2) << order; }
        // Every node of the surface is an element's.
        for (int32_t i = 0; i < s->nodeCount; ++i) EXPECT_TRUE(used.count(s->nodes[i]));
        // The edge records are the elements' sides once each; the outline's keep their records.
        ASSERT_EQ(s->edgeCount, static_cast<int32_t>(uses.size())) << order;
        std::set<std::pair<const Node*, const Node*>> recorded;
        for (int32_t i = 0; i < s->edgeCount; ++i) {
            const SurfaceEdge* edge = s->edges[i];
            auto side = sideOf(edge);
            EXPECT_TRUE(uses.count(side) && recorded.insert(side).second) << "an edge record of no side, or a second one";
            // (A quadratic side spans two old ones.)
            if (order == 1 && outlineSides.count(side)) EXPECT_EQ(edge, recordBefore[side]);
        }
    }
}

TEST_F(FacetRemesher, AFlatSurfaceStaysInItsPlane) {
    GridSurface g = makeGrid(5, 5, tiltedSquare);
    RemeshRequest request = requestOver(g);
    request.isFlat = 1;
    ASSERT_TRUE(remeshSurfaceRegion(g.surface, request));
    for (int32_t i = 0; i < g.surface->nodeCount; ++i) {
        const double* p = g.surface->nodes[i]->coordinates;
        EXPECT_NEAR(p[0] + p[1] + p[2], 1, 1e-12);
    }
}

TEST(FacetRemesherMeasures, EquilateralTrianglesAndBoundaryDensitiesTakeTheirClosedForms) {
    double a[3] = {0, 0, 5}, b[3] = {2, 0, 5}, c[3] = {1, std::sqrt(3.0), 5}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    EXPECT_NEAR(computeTriangleQuality(a, b, c, up), std::sqrt(3.0) / 6, 1e-15);
    EXPECT_NEAR(computeTriangleQuality(a, b, c, down), -std::sqrt(3.0) / 6, 1e-15);
    // 0 to the ten digits of the 120-degree constant.
    EXPECT_NEAR(computeTriangleDistortion(a, b, c), 0, 1e-8);
    double flat[3] = {1, 0.1, 5};
    EXPECT_GT(computeTriangleDistortion(a, b, flat), 1);
    // Segments 1 and 3 at a boundary node: 2 for linear elements, 4 for quadratic.
    EXPECT_DOUBLE_EQ(boundaryNodeDensity(1, 3, 1), 2);
    EXPECT_DOUBLE_EQ(boundaryNodeDensity(1, 3, 2), 4);
}

// One old triangle so thin that no new node in front of its side lies on it, and no other
// front node: the run fails with the notice, and the model keeps its mesh and nodes.
TEST_F(FacetRemesher, NoCompatibleNodeFailsAndLeavesTheOldMesh) {
    double pa[3] = {0, 0, 0}, pb[3] = {1, 0, 0}, pc[3] = {0.5, 0.01, 0};
    Node* a = addNodeAt(pa);
    Node* b = addNodeAt(pb);
    Node* c = addNodeAt(pc);
    Element* e = createElementRecord(3, 2);
    e->nodes[0] = a, e->nodes[1] = b, e->nodes[2] = c;
    SurfaceMesh* surface = createSurfaceMeshRecord();
    surface->elements = allocateArray<Element*>(1);
    surface->elements[0] = e;
    surface->elementCount = 1;
    surface->nodes = allocateArray<Node*>(3);
    surface->nodes[0] = a, surface->nodes[1] = b, surface->nodes[2] = c;
    surface->nodeCount = 3;
    appendSurfaceMesh(surface);
    RemeshRequest request;
    request.regionElements = {e};
    request.patches = {makeProjectionPatch(pa, pb, pc, e)};
    request.boundaryCurves = {curveThrough({a, b})};
    int32_t nodes = modelTables.nodeCount;
    ReportRecorder recorder;
    EXPECT_FALSE(remeshSurfaceRegion(surface, request));
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "Compatible front node cannot be determined.");
    EXPECT_EQ(modelTables.nodeCount, nodes);
    ASSERT_EQ(surface->elementCount, 1);
    EXPECT_EQ(surface->elements[0], e);
    EXPECT_EQ(surface->nodeCount, 3);
    EXPECT_TRUE(surfaceRemeshRun().front.empty());
    EXPECT_TRUE(surfaceRemeshRun().triangles.empty());
    // A surface with nothing to replace is left alone and counts as done.
    EXPECT_TRUE(remeshSurfaceRegion(surface, RemeshRequest{}));
    EXPECT_EQ(surface->elements[0], e);
}

}  // namespace

namespace {

void unitSquare(double u, double v, double* p) { p[0] = u, p[1] = v, p[2] = 0; }

using SideUses = std::map<std::pair<const Node*, const Node*>, int>;
SideUses sideUses(const SurfaceMesh* s) {
    SideUses uses;
    for (int32_t e = 0; e < s->elementCount; ++e) {
        const Element* element = s->elements[e];
        int step = element->nodeCount == 6 ? 2 : 1;
        for (int k = 0; k < 3; ++k) {
            const Node* p = element->nodes[k * step];
            const Node* q = element->nodes[((k + 1) % 3) * step];
            ++uses[p < q ? std::make_pair(p, q) : std::make_pair(q, p)];
        }
    }
    return uses;
}
int usesOf(SideUses& uses, const Node* p, const Node* q) { return uses[p < q ? std::make_pair(p, q) : std::make_pair(q, p)]; }

// A unit square of 4 x 4 cells whose bottom side is given as a cut curve through nodes of
// its own at thirds, or a curve of the grid's nodes that runs along the outline before it
// turns in: each must get fronts on the right sides for the region to close.
TEST_F(FacetRemesher, TheRequestsCurvesSeedTheirFrontsOnTheRightSides) {
    enum class Bottom { outlineOnly, innerAlongTheOutlineThenUp, cutReplacingTheOutline, cutOfATwinOnAnotherSurface, cutOfATwinOnThisSurface };
    struct Case {
        Bottom bottom;
        bool done;
    } cases[] = {{Bottom::outlineOnly, true},
                 {Bottom::innerAlongTheOutlineThenUp, true},
                 {Bottom::cutReplacingTheOutline, true},
                 {Bottom::cutOfATwinOnAnotherSurface, true},
                 {Bottom::cutOfATwinOnThisSurface, false}};
    for (const Case& c : cases) {
        GridSurface g = makeGrid(4, 4, unitSquare);
        RemeshRequest request = requestOver(g);
        std::vector<Node*> cut;
        if (c.bottom == Bottom::outlineOnly) {
            // Wholly on the outline: it leaves the run.
            std::vector<Node*> n;
            for (int i = 0; i <= 4; ++i) n.push_back(g.at(i, 0));
            request.innerCurves.push_back(curveThrough(n));
        } else if (c.bottom == Bottom::innerAlongTheOutlineThenUp) {
            request.innerCurves.push_back(curveThrough({g.at(0, 0), g.at(1, 0), g.at(2, 0), g.at(2, 1), g.at(2, 2), g.at(2, 3), g.at(2, 4)}));
        } else {
            double p1[3] = {1.0 / 3, 0, 0}, p2[3] = {2.0 / 3, 0, 0};
            cut = {g.at(0, 0), addNodeAt(p1), addNodeAt(p2), g.at(4, 0)};
            Curve* curve = curveThrough(cut);
            request.innerCurves.push_back(curve);
            if (c.bottom != Bottom::cutReplacingTheOutline) {
                request.boundaryCurves.erase(request.boundaryCurves.begin());
                SurfaceMesh* other = createSurfaceMeshRecord();
                appendSurfaceMesh(other);
                curve->twinCurve = curveThrough({g.at(0, 0), g.at(4, 0)});
                curve->twinCurve->ownerSurfaceMesh = c.bottom == Bottom::cutOfATwinOnAnotherSurface ? other : g.surface;
                curve->ownerSurfaceMesh = g.surface;
            }
        }
        ReportRecorder recorder;
        int32_t oldCount = g.surface->elementCount;
        bool done = remeshSurfaceRegion(g.surface, request);
        ASSERT_EQ(done, c.done) << static_cast<int>(c.bottom);
        SideUses uses = sideUses(g.surface);
        if (!done) {
            // The old mesh stays.
            EXPECT_EQ(g.surface->elementCount, oldCount);
            EXPECT_EQ(g.surface->elements[0], g.elements[0]);
            continue;
        }
        EXPECT_TRUE(recorder.notices().empty());
        if (cut.empty()) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(usesOf(uses, g.at(i, 0), g.at(i + 1, 0)), 1) << static_cast<int>(c.bottom);
        } else {
            // The cut is the bottom: each of its sides one element's, the grid's bottom nodes gone.
            for (size_t i = 0; i + 1 < cut.size(); ++i) EXPECT_EQ(usesOf(uses, cut[i], cut[i + 1]), 1) << static_cast<int>(c.bottom);
            std::set<const Node*> used;
            for (const auto& [side, count] : uses) used.insert(side.first), used.insert(side.second);
            for (int i = 1; i < 4; ++i) EXPECT_FALSE(used.count(g.at(i, 0))) << static_cast<int>(c.bottom);
        }
        if (c.bottom == Bottom::innerAlongTheOutlineThenUp)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(usesOf(uses, g.at(2, j), g.at(2, j + 1)), 2) << "the part inside has fronts on both sides";
        // Every element counter-clockwise seen from +z.
        for (int32_t e = 0; e < g.surface->elementCount; ++e) {
            const Element* t = g.surface->elements[e];
            const double* a = t->nodes[0]->coordinates;
            const double* b = t->nodes[1]->coordinates;
            const double* d = t->nodes[2]->coordinates;
            EXPECT_GT((b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]), 0);
        }
    }
}

// The half-cylinder with the old mesh's fold at a quarter turn given as an edge curve: the
// front runs both ways along it, each way on the facet to its left.
TEST_F(FacetRemesher, AnEdgeCurveAlongAFoldIsMeshedOnBothSides) {
    for (int16_t order : {1, 2}) {
        autoMeshElementOrder = order;
        GridSurface g = makeGrid(8, 4, halfCylinder);
        RemeshRequest request = requestOver(g);
        std::vector<Node*> fold;
        for (int j = 0; j <= 4; ++j) fold.push_back(g.at(4, j));
        request.edgeCurves.push_back(curveThrough(fold));
        ReportRecorder recorder;
        ASSERT_TRUE(remeshSurfaceRegion(g.surface, request)) << order;
        SideUses uses = sideUses(g.surface);
        for (size_t j = order; j < fold.size(); j += order) EXPECT_EQ(usesOf(uses, fold[j - order], fold[j]), 2) << order;
        for (int32_t e = 0; e < g.surface->elementCount; ++e) {
            const Element* t = g.surface->elements[e];
            const double* a = t->nodes[0]->coordinates;
            const double* b = t->nodes[order]->coordinates;
            const double* c = t->nodes[2 * order]->coordinates;
            double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            double n[2] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2]};
            // Outward, and on one side of the fold only (x of its corners of one sign).
            EXPECT_GT(n[0] * (a[0] + b[0] + c[0]) + n[1] * (a[1] + b[1] + c[1]), 0) << order;
            EXPECT_FALSE(std::min({a[0], b[0], c[0]}) < -1e-12 && std::max({a[0], b[0], c[0]}) > 1e-12) << "a triangle spans the fold";
        }
    }
}

// Segments of 1/8 on three sides and 1/4 on the top: the facets' vertices take the curve
// nodes' densities where those lie and in between go from fine to coarse.
TEST_F(FacetRemesher, DensitiesSpreadOverTheFacetsBetweenTheCurvesOnes) {
    GridSurface g = makeGrid(8, 8, unitSquare);
    RemeshRequest request = requestOver(g);
    std::vector<Node*> top;
    for (int i = 8; i >= 0; i -= 2) top.push_back(g.at(i, 8));
    request.boundaryCurves[2] = curveThrough(top);
    ASSERT_TRUE(remeshSurfaceRegion(g.surface, request));
    auto densityAt = [](double x, double y) {
        for (const PatchVertex& v : surfaceRemeshRun().patchVertices)
            if (std::fabs(v.coordinates[0] - x) < 1e-12 && std::fabs(v.coordinates[1] - y) < 1e-12) return v.density;
        ADD_FAILURE() << "no vertex at " << x << ", " << y;
        return 0.0;
    };
    EXPECT_EQ(surfaceRemeshRun().patchVertices.size(), 81u);
    EXPECT_DOUBLE_EQ(densityAt(0.5, 0), 0.125);
    EXPECT_DOUBLE_EQ(densityAt(0.5, 1), 0.25);
    EXPECT_DOUBLE_EQ(densityAt(1, 1), (0.125 + 0.25) / 2);
    for (const PatchVertex& v : surfaceRemeshRun().patchVertices) {
        EXPECT_GE(v.density, 0.125 - 1e-12);
        EXPECT_LE(v.density, 0.25 + 1e-12);
    }
    EXPECT_GT(densityAt(0.5, 0.75), densityAt(0.5, 0.5));
    EXPECT_GT(densityAt(0.5, 0.5), densityAt(0.5, 0.25));
    // The top's nodes between its curve's nodes are no curve's: free, between the two.
    EXPECT_GT(densityAt(0.375, 1), 0.125);
}

}  // namespace

namespace {

// Two triangles on the long diagonal of a rhombus take the short one; a side of a curve, a
// square's (both diagonals alike) and a pair whose other diagonal lies outside stay.
TEST(FacetRemesherSwaps, APairTakesTheOtherDiagonalOnlyWhereItShapesTheWorseOneBetter) {
    struct Case {
        const char* name;
        double d[3];
        bool fixed;
        bool swapped;
    } cases[] = {{"rhombus", {2, -1, 0}, false, true},
                 {"rhombus, its long diagonal a curve's", {2, -1, 0}, true, false},
                 {"the other diagonal outside", {-2, -0.5, 0}, false, false}};
    for (const Case& c : cases) {
        RemeshNode a{{0, 0, 0}, 1, nullptr}, b{{4, 0, 0}, 1, nullptr}, top{{2, 1, 0}, 1, nullptr}, d{{c.d[0], c.d[1], c.d[2]}, 1, nullptr};
        std::vector<std::array<RemeshNode*, 3>> t{{&a, &b, &top}, {&b, &a, &d}};
        std::set<std::pair<const RemeshNode*, const RemeshNode*>> fixed;
        const RemeshNode* lo = std::min<const RemeshNode*>(&a, &b);
        const RemeshNode* hi = std::max<const RemeshNode*>(&a, &b);
        if (c.fixed) fixed.insert({lo, hi});
        EXPECT_EQ(swapRemeshDiagonals(t, fixed), c.swapped) << c.name;
        auto has = [&](const std::array<RemeshNode*, 3>& tri, const RemeshNode* p, const RemeshNode* q) {
            return std::count(tri.begin(), tri.end(), p) && std::count(tri.begin(), tri.end(), q);
        };
        EXPECT_EQ(has(t[0], &top, &d) && has(t[1], &top, &d), c.swapped) << c.name;
        EXPECT_EQ(has(t[0], &a, &b) || has(t[1], &a, &b), !c.swapped) << c.name;
        // Still counter-clockwise seen from +z.
        for (const auto& tri : t) {
            double up[3] = {0, 0, 1};
            EXPECT_GT(computeTriangleQuality(tri[0]->coordinates, tri[1]->coordinates, tri[2]->coordinates, up), 0) << c.name;
        }
    }
    RemeshNode a{{0, 0, 0}, 1, nullptr}, b{{1, 1, 0}, 1, nullptr}, c{{0, 1, 0}, 1, nullptr}, d{{1, 0, 0}, 1, nullptr};
    std::vector<std::array<RemeshNode*, 3>> square{{&a, &b, &c}, {&b, &a, &d}};
    EXPECT_FALSE(swapRemeshDiagonals(square, {})) << "a square's diagonals are alike";
}

}  // namespace

namespace {

// The half-cylinder remeshed at four facet intervals per segment: the new elements' facets
// lie on the old facets, except along the bottom curve, whose own points (on the true
// circle, off the chords) they take; points are shared at nodes and along sides, so the
// surface lists V + E (n - 1) + F (n - 1)(n - 2) / 2 of them, and every facet faces out.
TEST_F(FacetRemesher, TheNewElementsFacetsLieOnTheOldOnesAndOnTheCurvesOwnPoints) {
    int16_t elementOrder = ElementOrder;
    ElementOrder = 4;
    for (int16_t order : {1, 2}) {
        autoMeshElementOrder = order;
        GridSurface g = makeGrid(8, 4, halfCylinder);
        // The bottom curve's chain points at equal angles between its nodes, radius 2.
        Curve* bottom = g.outline[0];
        std::map<const SeedPoint*, int> chainPoint;
        bottom->seedPointCount = static_cast<int16_t>((bottom->nodeCount - 1) * ElementOrder + 1);
        bottom->seedPoints = allocateArray<SeedPoint*>(bottom->seedPointCount);
        for (int16_t i = 0; i < bottom->seedPointCount; ++i) {
            SeedPoint* p = createPointRecord();
            double a = pi * i / (bottom->seedPointCount - 1);
            p->coordinates[0] = 2 * std::cos(a), p->coordinates[1] = 2 * std::sin(a), p->coordinates[2] = 0;
            if (i % ElementOrder == 0) p->node = bottom->nodes[i / ElementOrder];
            bottom->seedPoints[i] = p;
        }
        RemeshRequest request = requestOver(g);
        ASSERT_TRUE(remeshSurfaceRegion(g.surface, request)) << order;
        const SurfaceMesh* s = g.surface;
        const int32_t n = ElementOrder * order;
        std::set<const Node*> corners;
        std::set<std::pair<const Node*, const Node*>> sides;
        std::map<const Node*, const SeedPoint*> atNode;
        std::set<const SeedPoint*> listed(s->facetPoints, s->facetPoints + s->facetPointCount);
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* element = s->elements[e];
            for (int k = 0; k < 3; ++k) {
                const Node* p = element->nodes[k * order];
                const Node* q = element->nodes[((k + 1) % 3) * order];
                corners.insert(p);
                sides.insert(p < q ? std::make_pair(p, q) : std::make_pair(q, p));
            }
            ASSERT_EQ(element->triangleCount, n * n) << order;
            for (int t = 0; t < element->triangleCount; ++t) {
                const SeedPoint* const* v = element->triangles + 3 * t;
                for (int k = 0; k < 3; ++k) {
                    ASSERT_TRUE(listed.count(v[k])) << "a facet point the surface does not list";
                    if (v[k]->node) {
                        const SeedPoint*& first = atNode[v[k]->node];
                        if (!first) first = v[k];
                        EXPECT_EQ(first, v[k]) << "two points at one node";
                        EXPECT_EQ(std::hypot(v[k]->coordinates[0] - v[k]->node->coordinates[0], v[k]->coordinates[1] - v[k]->node->coordinates[1],
                                             v[k]->coordinates[2] - v[k]->node->coordinates[2]),
                                  0);
                    }
                    const double* p = v[k]->coordinates;
                    if (std::fabs(p[2]) < 1e-12) {
                        // On the bottom: one of the curve's points, on the circle.
                        EXPECT_NEAR(std::hypot(p[0], p[1]), 2, 1e-12) << order;
                    } else {
                        EXPECT_LT(distanceToFacets(p, request.patches), 1e-12) << order;
                    }
                }
                const double* a = v[0]->coordinates;
                const double* b = v[1]->coordinates;
                const double* c = v[2]->coordinates;
                double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                double normal[2] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2]};
                EXPECT_GT(normal[0] * (a[0] + b[0] + c[0]) + normal[1] * (a[1] + b[1] + c[1]), 0) << "a facet turned inward";
            }
        }
        int32_t expected = static_cast<int32_t>(corners.size() + sides.size() * (n - 1)) + s->elementCount * (n - 1) * (n - 2) / 2;
        EXPECT_EQ(s->facetPointCount, expected) << order;
        // The old elements keep no facets.
        for (const Element* e : g.elements) EXPECT_EQ(e->triangleCount, 0);
        // Off the nodes, the bottom's points are all the curve's own: 4 per segment less the ends.
        int32_t onBottom = 0;
        for (int32_t i = 0; i < s->facetPointCount; ++i)
            if (std::fabs(s->facetPoints[i]->coordinates[2]) < 1e-12 && !s->facetPoints[i]->node) ++onBottom;
        EXPECT_EQ(onBottom, (bottom->nodeCount - 1) * (ElementOrder - 1)) << order;
    }
    ElementOrder = elementOrder;
}

}  // namespace

namespace {

// The last resort for the edge (0,0)-(1,0) of density 1: the best-shaped front node in
// front of it whose triangle crosses no front edge, its measure the shape times the ratio
// of its distance to the density; nodes behind the edge never, nor one that does not beat
// the measure already found.
TEST_F(FacetRemesher, TheFallbackTakesTheBestShapedFrontNodeWhoseTriangleKeepsClearOfTheFront) {
    struct Case {
        const char* name;
        bool crossing;        // a front edge across the best-shaped node's triangle
        bool onlyBehind;
        double measureBefore;
        int chosen;           // index into the nodes below, -1 none
        double measure;       // 0: not checked
    } cases[] = {
        // P1 = (0.5, 4): twice its area 4 over 1 + 16.25 + 16.25, 4 from the middle.
        {"the best shaped", false, false, 0, 0, 4.0 / 33.5 / 4},
        {"past a crossing front edge", true, false, 0, 3, 0},
        {"nothing beats the measure found", false, false, 0.1, -1, 0},
        {"only behind the edge", false, true, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SurfaceRemeshRun& run = surfaceRemeshRun();
        run.front.clear();
        RemeshNode a{{0, 0, 0}, 1, nullptr}, b{{1, 0, 0}, 1, nullptr};
        RemeshNode nodes[5] = {{{0.5, 4, 0}, 1, nullptr}, {{3, 1.5, 0}, 1, nullptr}, {{-3, 1, 0}, 1, nullptr}, {{3, 1.05, 0}, 1, nullptr}, {{0.5, -2, 0}, 1, nullptr}};
        auto edge = [](RemeshNode* p, RemeshNode* q) { return RemeshEdge{p, q, nullptr, {0, 0, 1}}; };
        if (c.onlyBehind) {
            run.front.push_back(edge(&nodes[4], &a));
        } else {
            run.front.push_back(edge(&nodes[1], &nodes[0]));
            // Across both new sides of P1 and of (3, 1.5); (3, 1.05) is its own end.
            if (c.crossing) run.front.push_back(edge(&nodes[2], &nodes[3]));
        }
        RemeshEdge e = edge(&a, &b);
        double measure = c.measureBefore;
        RemeshNode* chosen = chooseFallbackNode(e, 1, &measure);
        EXPECT_EQ(chosen, c.chosen < 0 ? nullptr : &nodes[c.chosen]) << c.name;
        if (c.chosen < 0) EXPECT_EQ(measure, c.measureBefore) << c.name;
        if (c.measure > 0) EXPECT_NEAR(measure, c.measure, 1e-12) << c.name;
        run.front.clear();
    }
}

}  // namespace

namespace {

// Two triangles across the diagonal of a unit square make one quadrilateral; a pair whose
// quadrilateral has a corner past 150 degrees, or whose side is a curve's, stays.
TEST(FacetRemesherQuadrilaterals, APairJoinsWhereItsCornersStayNearRightAngles) {
    struct Case {
        const char* name;
        double d[2];
        bool fixed;
        bool joined;
    } cases[] = {{"a square", {1, 0}, false, true},
                 {"a square across a curve's side", {1, 0}, true, false},
                 {"a corner of 161 degrees", {0.75, 0.6}, false, false}};
    for (const Case& c : cases) {
        RemeshNode a{{0, 0, 0}, 1, nullptr}, b{{1, 1, 0}, 1, nullptr}, top{{0, 1, 0}, 1, nullptr}, d{{c.d[0], c.d[1], 0}, 1, nullptr};
        std::vector<std::array<RemeshNode*, 3>> t{{&a, &b, &top}, {&b, &a, &d}, {&top, &b, &d}};
        t.pop_back();
        std::set<std::pair<const RemeshNode*, const RemeshNode*>> fixed;
        if (c.fixed) fixed.insert({std::min<const RemeshNode*>(&a, &b), std::max<const RemeshNode*>(&a, &b)});
        auto quads = combineRemeshTriangles(t, fixed);
        ASSERT_EQ(quads.size(), c.joined ? 1u : 0u) << c.name;
        EXPECT_EQ(t.size(), c.joined ? 0u : 2u) << c.name;
        if (!c.joined) continue;
        // Counter-clockwise seen from +z: the shoelace area is the square's.
        double area = 0;
        for (size_t k = 0; k < 4; ++k) {
            const double* p = quads[0][k]->coordinates;
            const double* q = quads[0][(k + 1) % 4]->coordinates;
            area += 0.5 * (p[0] * q[1] - q[0] * p[1]);
        }
        EXPECT_NEAR(area, 1, 1e-15) << c.name;
    }
}

// The unit square remeshed with quadrilaterals asked for, Quad 4 and Quad 8: two thirds
// of its triangles or more paired into quadrilaterals, together covering the square once, each element
// counter-clockwise, its outline sides one element's, the facets of each built.
TEST_F(FacetRemesher, QuadrilateralsAskedForPairTheTrianglesIntoQuadsThatCoverTheRegion) {
    int16_t shape = autoMeshElementShape, elementOrder = ElementOrder;
    autoMeshElementShape = autoShapeQuadrilaterals;
    ElementOrder = 2;
    for (int16_t order : {1, 2}) {
        autoMeshElementOrder = order;
        GridSurface g = makeGrid(6, 6, unitSquare);
        RemeshRequest request = requestOver(g);
        ASSERT_TRUE(remeshSurfaceRegion(g.surface, request)) << order;
        const SurfaceMesh* s = g.surface;
        int quads = 0, triangles = 0;
        double area = 0;
        std::map<std::pair<const Node*, const Node*>, int> uses;
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* element = s->elements[e];
            const int corners = element->nodeCount / order;
            ASSERT_TRUE(corners == 3 || corners == 4) << element->nodeCount;
            (corners == 4 ? quads : triangles)++;
            const int32_t n = ElementOrder * order;
            EXPECT_EQ(element->triangleCount, corners == 4 ? 2 * n * n : n * n);
            for (int k = 0; k < corners; ++k) {
                const double* p = element->nodes[k * order]->coordinates;
                const double* q = element->nodes[((k + 1) % corners) * order]->coordinates;
                const double* r = element->nodes[((k + 2) % corners) * order]->coordinates;
                area += 0.5 * (p[0] * q[1] - q[0] * p[1]);
                EXPECT_GT((q[0] - p[0]) * (r[1] - q[1]) - (q[1] - p[1]) * (r[0] - q[0]), 0) << "a corner turned the wrong way";
                if (order == 2) {
                    const double* m = element->nodes[k * order + 1]->coordinates;
                    EXPECT_NEAR(m[0], 0.5 * (p[0] + q[0]), 1e-12);
                    EXPECT_NEAR(m[1], 0.5 * (p[1] + q[1]), 1e-12);
                }
                const Node* a = element->nodes[k * order];
                const Node* b = element->nodes[((k + 1) % corners) * order];
                ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
            }
        }
        EXPECT_NEAR(area, 1, 1e-9) << order;
        // Two thirds of the triangles or more paired.
        EXPECT_GE(quads, triangles) << order;
        for (Curve* c : g.outline)
            for (int16_t k = order; k < c->nodeCount; k += order) {
                const Node* p = c->nodes[k - order];
                const Node* q = c->nodes[k];
                EXPECT_EQ((uses[p < q ? std::make_pair(p, q) : std::make_pair(q, p)]), 1) << order;
            }
        int outlineSides = 0;
        for (Curve* c : g.outline) outlineSides += (c->nodeCount - 1) / order;
        int shared = 0;
        for (const auto& [side, count] : uses) shared += count == 2;
        EXPECT_EQ(static_cast<int>(uses.size()), outlineSides + shared) << "a side of one element inside the square";
    }
    autoMeshElementShape = shape;
    ElementOrder = elementOrder;
}

}  // namespace

namespace {

// With quadratic elements a side spans two segments; a top curve of three segments would
// leave its last one without a front: refused with the notice, the old mesh kept.
TEST_F(FacetRemesher, AQuadraticRunRefusesACurveOfAnOddSegmentCount) {
    autoMeshElementOrder = 2;
    GridSurface g = makeGrid(4, 4, unitSquare);
    RemeshRequest request = requestOver(g);
    request.boundaryCurves[2] = curveThrough({g.at(4, 4), g.at(2, 4), g.at(1, 4), g.at(0, 4)});
    int32_t nodes = modelTables.nodeCount;
    ReportRecorder recorder;
    EXPECT_FALSE(remeshSurfaceRegion(g.surface, request));
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "In order to generate quadratic elements, each edge should be divided into even number of segments.");
    EXPECT_EQ(modelTables.nodeCount, nodes);
    ASSERT_EQ(g.surface->elementCount, static_cast<int32_t>(g.elements.size()));
    for (size_t e = 0; e < g.elements.size(); ++e) EXPECT_EQ(g.surface->elements[e], g.elements[e]);
}

}  // namespace

namespace {

// The clean-up after the pairing: a node inside the region that only two quadrilaterals
// share goes and the two become one (the unit square, its shoelace area 1); the same
// node on a curve, and a node of four quadrilaterals, stay.
TEST(FacetRemesherQuadrilaterals, ANodeOfTwoQuadrilateralsInsideTheRegionGoesWithOneOfThem) {
    struct Case {
        const char* name;
        bool middleKept;
        bool fourAround;
        size_t quads, nodes;
    } cases[] = {{"a doublet inside", false, false, 1, 4},
                 {"a doublet whose middle lies on a curve", true, false, 2, 5},
                 {"a node of four quadrilaterals", false, true, 4, 9}};
    for (const Case& c : cases) {
        SurfaceRemeshRun& run = surfaceRemeshRun();
        auto node = [&](double x, double y) {
            RemeshNode* n = new RemeshNode{{x, y, 0}, 1, nullptr};
            run.nodes.push_back(n);
            return n;
        };
        run.triangles.clear();
        run.quads.clear();
        std::vector<RemeshNode*> kept;
        if (!c.fourAround) {
            RemeshNode *a = node(0, 0), *b = node(1, 0), *d = node(1, 1), *e = node(0, 1), *v = node(0.6, 0.4);
            kept = {a, b, d, e};
            if (c.middleKept) kept.push_back(v);
            run.quads = {{a, b, d, v}, {a, v, d, e}};
        } else {
            RemeshNode* g[3][3];
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) g[j][i] = node(0.5 * i, 0.5 * j);
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (i != 1 || j != 1) kept.push_back(g[j][i]);
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) run.quads.push_back({g[j][i], g[j][i + 1], g[j + 1][i + 1], g[j + 1][i]});
        }
        adjustQuadBoundaryNodes(kept);
        EXPECT_EQ(run.quads.size(), c.quads) << c.name;
        EXPECT_TRUE(run.triangles.empty()) << c.name;
        EXPECT_EQ(run.nodes.size(), c.nodes) << c.name;
        double area = 0;
        for (const auto& q : run.quads)
            for (size_t k = 0; k < 4; ++k) {
                const double* p = q[k]->coordinates;
                const double* r = q[(k + 1) % 4]->coordinates;
                area += 0.5 * (p[0] * r[1] - r[0] * p[1]);
            }
        EXPECT_NEAR(area, 1, 1e-15) << c.name;
        for (RemeshNode* n : kept) EXPECT_NE(std::find(run.nodes.begin(), run.nodes.end(), n), run.nodes.end()) << c.name;
        for (RemeshNode* n : run.nodes) delete n;
        run.nodes.clear();
        run.quads.clear();
    }
    EXPECT_TRUE(regionMeshLists.nodeTable.empty());
    EXPECT_TRUE(regionMeshLists.elements.empty());
}

}  // namespace

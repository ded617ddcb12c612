// Smoothing of surface and volume meshes, reshaping onto spheres and cones, and quarter
// points around a crack tip, on small meshes whose answers are known in closed form.
#include <gtest/gtest.h>

#include "geometry/geometry_kinds.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_editing.h"
#include "model/analysis_kind.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

// Records owned by the test, outside the model tables: the smoothing and reshaping touch
// only the mesh they are given.
struct LooseMesh {
    std::deque<Node> nodes;
    std::deque<std::vector<Node*>> elementNodes;
    std::deque<Element> elements;
    std::vector<Node*> nodeList, outerList;
    std::vector<Element*> elementList;
    std::deque<Curve> curves;
    std::vector<std::vector<Node*>> curveNodes;
    std::vector<Curve*> curveList;
    SurfaceMesh surface{};
    SurfaceMesh outer{};
    SurfaceMesh* outerPointer = &outer;
    VolumeMesh volume{};

    Node* node(double x, double y, double z) {
        nodes.push_back(Node{});
        Node* n = &nodes.back();
        n->coordinates[0] = x, n->coordinates[1] = y, n->coordinates[2] = z;
        nodeList.push_back(n);
        return n;
    }
    void element(std::vector<Node*> of) {
        elementNodes.push_back(std::move(of));
        elements.push_back(Element{});
        Element* e = &elements.back();
        e->nodes = elementNodes.back().data();
        e->nodeCount = (int8_t)elementNodes.back().size();
        elementList.push_back(e);
    }
    // A flat grid of quadrilaterals, nu by nv cells of size h; its outline one boundary curve.
    void quadGrid(int nu, int nv, double h) {
        std::vector<Node*> g;
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) g.push_back(node(i * h, j * h, 0));
        auto at = [&](int i, int j) { return g[(size_t)(j * (nu + 1) + i)]; };
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) element({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        std::vector<Node*> outline;
        for (int i = 0; i <= nu; ++i) outline.push_back(at(i, 0));
        for (int j = 1; j <= nv; ++j) outline.push_back(at(nu, j));
        for (int i = nu - 1; i >= 0; --i) outline.push_back(at(i, nv));
        for (int j = nv - 1; j >= 1; --j) outline.push_back(at(0, j));
        curveNodes.push_back(outline);
        curves.push_back(Curve{});
        curves.back().nodes = curveNodes.back().data();
        curves.back().nodeCount = (int16_t)outline.size();
        curveList.push_back(&curves.back());
        surface.nodes = nodeList.data();
        surface.nodeCount = (int32_t)nodeList.size();
        surface.elements = elementList.data();
        surface.elementCount = (int32_t)elementList.size();
        surface.curves = curveList.data();
        surface.curveCount = 1;
    }
    // A cube of n x n x n hexahedra of size h; the outer nodes make its one bounding surface.
    void hexaGrid(int n, double h) {
        std::vector<Node*> g;
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    g.push_back(node(i * h, j * h, k * h));
                    if (i == 0 || j == 0 || k == 0 || i == n || j == n || k == n) outerList.push_back(g.back());
                }
        auto at = [&](int i, int j, int k) { return g[(size_t)((k * (n + 1) + j) * (n + 1) + i)]; };
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    element({at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k), at(i, j, k + 1),
                             at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)});
        outer.nodes = outerList.data();
        outer.nodeCount = (int32_t)outerList.size();
        volume.nodes = nodeList.data();
        volume.nodeCount = (int32_t)nodeList.size();
        volume.elements = elementList.data();
        volume.elementCount = (int32_t)elementList.size();
        volume.surfaces = &outerPointer;
        volume.surfaceCount = 1;
    }
    std::vector<std::array<double, 3>> positions() const {
        std::vector<std::array<double, 3>> p;
        for (const Node& n : nodes) p.push_back({n.coordinates[0], n.coordinates[1], n.coordinates[2]});
        return p;
    }
};

bool isOuter(const LooseMesh& m, const Node* n) {
    for (const Node* o : m.outerList)
        if (o == n) return true;
    return false;
}

TEST(SmoothingSweeps, GrowWithTheSquareRootOfTheNodeCountFromFive) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {{1, 5}, {10, 5}, {35, 5}, {36, 6}, {48, 6}, {49, 7},
                                                           {399, 19}, {400, 20}, {10000, 100}};
    for (auto [n, sweeps] : cases) EXPECT_EQ(smoothingSweepCount(n), sweeps) << n;
}

// Each node of a regular grid is already at the mean of the nodes around it.
TEST(Smoothing, ARegularGridIsAFixedPoint) {
    LooseMesh flat;
    flat.quadGrid(5, 4, 0.3);
    const auto before = flat.positions();
    smoothSurfaceMesh(&flat.surface);
    const auto after = flat.positions();
    for (size_t i = 0; i < before.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[i][(size_t)k], before[i][(size_t)k], 1e-14) << i;

    LooseMesh cube;
    cube.hexaGrid(3, 0.5);
    const auto cubeBefore = cube.positions();
    smoothVolumeMesh(&cube.volume);
    const auto cubeAfter = cube.positions();
    for (size_t i = 0; i < cubeBefore.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(cubeAfter[i][(size_t)k], cubeBefore[i][(size_t)k], 1e-14) << i;
}

// One free node with fixed neighbours (eight around the middle of a 2 x 2 patch, 26 in a
// 2 x 2 x 2 block) lands on their mean; the fixed ones keep every bit.
TEST(Smoothing, OneFreeNodeLandsOnTheMeanOfItsFixedNeighbours) {
    LooseMesh flat;
    flat.quadGrid(2, 2, 1.0);
    Node* middle = flat.nodeList[4];
    double mean[3] = {0, 0, 0};
    int shift = 0;
    for (Node* n : flat.nodeList) {
        if (n == middle) continue;
        n->coordinates[0] += 0.01 * (++shift);
        n->coordinates[1] -= 0.003 * shift * shift;
        for (int k = 0; k < 3; ++k) mean[k] += n->coordinates[k] / 8;
    }
    middle->coordinates[0] = 1.7, middle->coordinates[1] = 0.2;
    const auto before = flat.positions();
    smoothSurfaceMesh(&flat.surface);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(middle->coordinates[k], mean[k], 1e-14);
    const auto after = flat.positions();
    for (size_t i = 0; i < before.size(); ++i)
        if (flat.nodeList[i] != middle) EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << i;

    LooseMesh cube;
    cube.hexaGrid(2, 1.0);
    Node* centre = cube.nodeList[13];
    ASSERT_FALSE(isOuter(cube, centre));
    double cubeMean[3] = {0, 0, 0};
    shift = 0;
    for (Node* n : cube.outerList) {
        ++shift;
        n->coordinates[0] += 0.002 * shift;
        n->coordinates[2] -= 0.001 * (shift % 7);
        for (int k = 0; k < 3; ++k) cubeMean[k] += n->coordinates[k] / 26;
    }
    centre->coordinates[1] = 0.1;
    const auto cubeBefore = cube.positions();
    smoothVolumeMesh(&cube.volume);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre->coordinates[k], cubeMean[k], 1e-14);
    const auto cubeAfter = cube.positions();
    for (size_t i = 0; i < cubeBefore.size(); ++i)
        if (cube.nodeList[i] != centre) EXPECT_EQ(std::memcmp(&cubeAfter[i], &cubeBefore[i], sizeof cubeAfter[i]), 0);
}

// Along a row of free nodes the sweeps run in order, each using the positions moved before
// it; with too few sweeps the middle of a long strip has not settled, and a node that no
// element uses never moves.
TEST(Smoothing, AnUnusedNodeStaysAndLaterNodesSeeEarlierMoves) {
    LooseMesh strip;
    strip.quadGrid(2, 2, 1.0);
    Node* loose = strip.node(9, 9, 9);
    strip.surface.nodes = strip.nodeList.data();
    strip.surface.nodeCount = (int32_t)strip.nodeList.size();
    strip.nodeList[4]->coordinates[0] = 1.5;
    smoothSurfaceMesh(&strip.surface);
    EXPECT_EQ(loose->coordinates[0], 9.0);
    EXPECT_NEAR(strip.nodeList[4]->coordinates[0], 1.0, 1e-14);
}

struct Projection {
    int16_t kind;
    std::array<double, 3> origin, axis, node;
    double radius1, radius2, height;
    std::array<double, 3> expected;
};

// Each node goes along its radius (sphere) or across the axis (cone) to the primitive; the
// cone's radius runs on linearly past either end.
TEST(Reshaping, NodesGoOntoTheSphereOrTheConeAlongTheirRadius) {
    const double r2 = std::sqrt(0.5);
    const std::vector<Projection> cases = {
        {primitiveSphere, {1, 1, 1}, {0, 0, 1}, {4, 5, 1}, 2, 0, 0, {1 + 1.2, 1 + 1.6, 1}},
        {primitiveSphere, {0, 0, 0}, {0, 0, 1}, {0.1, 0, 0}, 3, 0, 0, {3, 0, 0}},
        // Radius 1 at the origin, 3 at height 2: 2 half way, 5 at twice the height, 0.5 below.
        {primitiveCylinder, {0, 0, 0}, {0, 0, 1}, {5, 0, 1}, 1, 3, 2, {2, 0, 1}},
        {primitiveCylinder, {0, 0, 0}, {0, 0, 1}, {0, 0.5, 4}, 1, 3, 2, {0, 5, 4}},
        {primitiveCylinder, {0, 0, 0}, {0, 0, 1}, {-0.3, 0.4, -0.5}, 1, 3, 2, {-0.3, 0.4, -0.5}},
        {primitiveCylinder, {1, 2, 3}, {0, 0, 1}, {1, 2 - 7, 3 + 1}, 1.5, 1.5, 4, {1, 2 - 1.5, 3 + 1}},
        // A cylinder along (1, 1, 0): a point 2 along the axis and 0.3 across it.
        {primitiveCylinder, {0, 0, 0}, {r2, r2, 0}, {2 * r2, 2 * r2, 0.3}, 2, 2, 5, {2 * r2, 2 * r2, 2}},
        // Other kinds leave the node.
        {primitiveTorus, {0, 0, 0}, {0, 0, 1}, {3, 3, 3}, 1, 1, 1, {3, 3, 3}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const Projection& p = cases[c];
        ModelPoint origin{};
        for (int k = 0; k < 3; ++k) origin.coordinates[k] = p.origin[(size_t)k];
        SurfacePrimitive primitive{};
        primitive.kind = p.kind;
        primitive.firstPoint = &origin;
        for (int k = 0; k < 3; ++k) primitive.axis[k] = p.axis[(size_t)k];
        primitive.radius1 = p.radius1, primitive.radius2 = p.radius2, primitive.height = p.height;
        Node n{};
        for (int k = 0; k < 3; ++k) n.coordinates[k] = p.node[(size_t)k];
        projectNodeOntoPrimitive(&n, &primitive);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(n.coordinates[k], p.expected[(size_t)k], 1e-12) << c << " " << k;
    }
}

// A flat grid pulled onto a sphere over it: every inner node on the sphere, the outline as
// it was; with no smoothing passes each inner node is its own projection.
TEST(Reshaping, TheInnerNodesOfAMeshEndOnTheSphereItsOutlineStays) {
    for (int32_t passes : {100, 3, 0}) {
        LooseMesh flat;
        flat.quadGrid(6, 6, 1.0 / 3);
        ModelPoint centre{};
        centre.coordinates[0] = centre.coordinates[1] = 1, centre.coordinates[2] = -0.5;
        SurfacePrimitive sphere{};
        sphere.kind = primitiveSphere;
        sphere.firstPoint = &centre;
        sphere.radius1 = 1.6;
        const auto before = flat.positions();
        meshEditingState().reshapingIterations = passes;
        stickSurfaceMeshToPrimitive(&flat.surface, &sphere);
        meshEditingState().reshapingIterations = 100;
        const auto after = flat.positions();
        for (size_t i = 0; i < before.size(); ++i) {
            const bool boundary = flat.nodeList[i]->meshMark == 0;
            const double* x = after[i].data();
            if (boundary) {
                EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << i;
                continue;
            }
            EXPECT_NEAR(std::hypot(x[0] - 1, x[1] - 1, x[2] + 0.5), 1.6, 1e-12) << passes << " " << i;
            if (passes == 0) {
                const double d = std::hypot(before[i][0] - 1, before[i][1] - 1, before[i][2] + 0.5);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(x[k], centre.coordinates[k] + (before[i][(size_t)k] - centre.coordinates[k]) * 1.6 / d,
                                1e-12);
            }
        }
        EXPECT_EQ(std::count_if(flat.nodeList.begin(), flat.nodeList.end(), [](Node* n) { return n->meshMark == 1; }), 25);
    }
}

// A volume bounded by the surface: after the pull its inner nodes are smoothed along the
// element edges (a regular block stays), its bounding nodes stay.
TEST(Reshaping, ABoundedVolumeIsSmoothedAlongItsEdges) {
    LooseMesh cube;
    cube.hexaGrid(3, 1.0);
    const auto regular = cube.positions();
    Node* inner = nullptr;
    for (Node* n : cube.nodeList)
        if (!isOuter(cube, n)) inner = inner ? inner : n;
    inner->coordinates[0] += 0.4;
    const auto before = cube.positions();
    smoothVolumeInteriorAlongEdges(&cube.volume);
    const auto after = cube.positions();
    for (size_t i = 0; i < before.size(); ++i) {
        if (isOuter(cube, cube.nodeList[i])) {
            EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0);
            continue;
        }
        // Ten passes of the edge mean bring the block most of the way back.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[i][(size_t)k], regular[i][(size_t)k], 0.05) << i;
    }
}

// ---- Crack tip ----------------------------------------------------------------------------

class CrackTip : public MappedModel {
protected:
    void SetUp() override {
        MappedModel::SetUp();
        analysisSettings.activeAnalysisKind = elementPlaneStress;
        ElementOrder = 2;
    }
    void TearDown() override {
        meshEditingState().crackTipMarksShown = 0;
        toolState[wordLastCommand] = 0;
        MappedModel::TearDown();
    }
    // The square [-1, 1]^2 in 2 x 2 8-node quadrilaterals; the tip is the middle node.
    Node* meshAroundTip(int8_t shape = shapeQuad8) {
        const int n = shape == shapeQuad8 ? 4 : 2;
        const std::vector<Curve*> sides = {divided(line({-1, -1}, {1, -1}), n), divided(line({1, -1}, {1, 1}), n),
                                           divided(line({1, 1}, {-1, 1}), n), divided(line({-1, 1}, {-1, -1}), n)};
        pick(sides);
        EXPECT_TRUE(generate(mapFourEdgeRegion, shape));
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (std::hypot(n->coordinates[0], n->coordinates[1]) < 1e-12) return n;
        }
        return nullptr;
    }
    static std::vector<std::array<double, 3>> allPositions() {
        std::vector<std::array<double, 3>> p;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const double* x = modelTables.nodeTable[i]->coordinates;
            p.push_back({x[0], x[1], x[2]});
        }
        return p;
    }
};

// Four 8-node quadrilaterals round the tip: the eight mid-side nodes on the sides leaving
// it move to a quarter of the side, shared ones once; along each such side the quadratic
// map then gives r = L(1 + xi)^2 / 4, the square-root map of the singular strain.
TEST_F(CrackTip, MidSideNodesOfTheSidesLeavingTheTipGoToTheQuarterPoint) {
    Node* tip = meshAroundTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(modelTables.surfaceMeshTable[0]->elementCount, 4);
    tip->selected = 1;
    const auto before = allPositions();
    ASSERT_TRUE(placeCrackTipQuarterPoints());
    EXPECT_EQ(toolState[wordLastCommand], commandCrackTip);
    EXPECT_EQ(meshEditingState().crackTipMarksShown, 1);
    int moved = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        const double* was = before[(size_t)i].data();
        const bool onSpoke = std::hypot(was[0], was[1]) > 0.4 && std::hypot(was[0], was[1]) < 0.6;
        if (n->crackTipRole == -1) {
            ++moved;
            EXPECT_TRUE(onSpoke) << i;
            // Half way to the far corner at distance L = 1 before, a quarter now.
            EXPECT_NEAR(n->coordinates[0], 0.5 * was[0], 1e-12);
            EXPECT_NEAR(n->coordinates[1], 0.5 * was[1], 1e-12);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(n->savedPosition[k], was[k]);
        } else {
            EXPECT_FALSE(onSpoke && n != tip) << i;
            for (int k = 0; k < 3; ++k) EXPECT_EQ(n->coordinates[k], was[k]) << i;
        }
    }
    EXPECT_EQ(moved, 4) << "four spokes, each shared by two elements";
    EXPECT_EQ(tip->crackTipRole, 1);

    // Along each spoke of length L: x(xi) = N_tip x_tip + N_mid x_mid + N_far x_far.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* mid = modelTables.nodeTable[i];
        if (mid->crackTipRole != -1) continue;
        const double far[2] = {4 * mid->coordinates[0], 4 * mid->coordinates[1]};
        const double length = std::hypot(far[0], far[1]);
        for (double xi : {-1.0, -0.6, -0.2, 0.0, 0.3, 0.7, 1.0}) {
            const double nTip = xi * (xi - 1) / 2, nFar = xi * (xi + 1) / 2, nMid = 1 - xi * xi;
            const double x = nTip * tip->coordinates[0] + nMid * mid->coordinates[0] + nFar * far[0];
            const double y = nTip * tip->coordinates[1] + nMid * mid->coordinates[1] + nFar * far[1];
            EXPECT_NEAR(std::hypot(x, y), length * (1 + xi) * (1 + xi) / 4, 1e-12) << xi;
        }
    }

    // Undo and Redo exchange the positions exactly.
    const auto quartered = allPositions();
    toggleCrackTipQuarterPoints();
    EXPECT_EQ(allPositions(), before);
    EXPECT_EQ(meshEditingState().crackTipMarksShown, 0);
    toggleCrackTipQuarterPoints();
    EXPECT_EQ(allPositions(), quartered);
}

TEST_F(CrackTip, RefusalsLeaveEveryNodeWhereItWas) {
    ReportRecorder notices;
    Node* tip = meshAroundTip();
    ASSERT_NE(tip, nullptr);
    const auto before = allPositions();
    struct Refusal {
        const char* why;
        std::function<void()> arrange;
        const char* notice;
    };
    const std::vector<Refusal> refusals = {
        {"nothing selected", [] {}, "No node for crack tip."},
        {"two nodes", [&] { tip->selected = modelTables.nodeTable[0]->selected = 1; },
         "Select only one node at the crack tip."},
        {"a corner of one element", [] { modelTables.nodeTable[0]->selected = 1; },
         "The crack tip should be surrounded by at least 3 elements"},
    };
    for (const Refusal& r : refusals) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->selected = 0;
        r.arrange();
        const size_t seen = notices.notices().size();
        EXPECT_FALSE(placeCrackTipQuarterPoints()) << r.why;
        ASSERT_EQ(notices.notices().size(), seen + 1) << r.why;
        EXPECT_EQ(notices.notices().back(), r.notice) << r.why;
        EXPECT_EQ(allPositions(), before) << r.why;
        EXPECT_NE(toolState[wordLastCommand], commandCrackTip);
    }
}

TEST_F(CrackTip, LinearElementsRoundTheTipAreRefused) {
    ReportRecorder notices;
    ElementOrder = 1;
    Node* tip = meshAroundTip(shapeQuad4);
    ASSERT_NE(tip, nullptr);
    tip->selected = 1;
    const auto before = allPositions();
    EXPECT_FALSE(placeCrackTipQuarterPoints());
    ASSERT_FALSE(notices.notices().empty());
    EXPECT_EQ(notices.notices().back(), "The order of some elements surrounding the crack tip is not quadratic.");
    EXPECT_EQ(allPositions(), before);
}

// Three 10-node tetrahedra round the front A-B, each with corners A, P, Q on its base and
// B at its apex: the mid nodes of the edges from A and B to the other corners go to the
// quarter point next to the front; the mid node of A-B, along the front, and those of the
// edges away from it stay.
TEST_F(CrackTip, InSolidsTheEdgesLeavingTheFrontGetQuarterPointsAndTheFrontKeepsItsMidNode) {
    analysisSettings.activeAnalysisKind = elementSolid;
    auto at = [](double x, double y, double z) {
        const double p[3] = {x, y, z};
        return addNodeAt(p);
    };
    Node* a = at(0, 0, 0);
    Node* b = at(0, 0, 1);
    Node* rim[3] = {at(1, 0, 0), at(-0.5, 0.8, 0), at(-0.5, -0.8, 0)};
    std::map<std::pair<Node*, Node*>, Node*> mids;
    auto mid = [&](Node* p, Node* q) {
        auto key = p < q ? std::make_pair(p, q) : std::make_pair(q, p);
        if (!mids.count(key))
            mids[key] = at((p->coordinates[0] + q->coordinates[0]) / 2, (p->coordinates[1] + q->coordinates[1]) / 2,
                           (p->coordinates[2] + q->coordinates[2]) / 2);
        return mids[key];
    };
    VolumeMesh* volume = createVolumeMeshRecord();
    volume->elementCount = 3;
    volume->elements = allocateArray<Element*>(3);
    for (int t = 0; t < 3; ++t) {
        Node* p = rim[t];
        Node* q = rim[(t + 1) % 3];
        Element* e = createElementRecord(10, 3);
        Node* local[10] = {a, mid(a, p), p, mid(p, q), q, mid(q, a), mid(a, b), mid(p, b), mid(q, b), b};
        for (int k = 0; k < 10; ++k) e->nodes[k] = local[k];
        volume->elements[t] = e;
    }
    volume->nodeCount = modelTables.nodeCount;
    volume->nodes = allocateArray<Node*>(volume->nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) volume->nodes[i] = modelTables.nodeTable[i];
    appendVolumeMesh(volume);
    const auto before = allPositions();
    a->selected = b->selected = 1;
    ASSERT_TRUE(placeCrackTipQuarterPoints());

    auto expectAt = [](const Node* n, const Node* front, const Node* far) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(n->coordinates[k], 0.75 * front->coordinates[k] + 0.25 * far->coordinates[k], 1e-12);
        EXPECT_EQ(n->crackTipRole, -1);
    };
    int32_t moved = 0;
    for (Node* p : rim) {
        expectAt(mid(a, p), a, p);
        expectAt(mid(b, p), b, p);
        moved += 2;
    }
    std::vector<const Node*> still = {mid(a, b)};
    for (int t = 0; t < 3; ++t) still.push_back(mid(rim[t], rim[(t + 1) % 3]));
    for (const Node* n : still) {
        const size_t i = (size_t)(std::find(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, n) -
                                  modelTables.nodeTable);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(n->coordinates[k], before[i][(size_t)k]);
        EXPECT_EQ(n->crackTipRole, 0);
    }
    int32_t quarter = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) quarter += modelTables.nodeTable[i]->crackTipRole == -1;
    EXPECT_EQ(quarter, moved);
    toggleCrackTipQuarterPoints();
    EXPECT_EQ(allPositions(), before);
}

// The element kinds the refinement commands accept, over one surface and one volume mesh.
TEST_F(CrackTip, RefinementChecksReadTheElementNodeCounts) {
    ReportRecorder notices;
    struct Case {
        std::vector<int> surface, volume;
        bool linear, quadratic;
        int16_t tetraKind;
        const char* notice;
    };
    const std::vector<Case> cases = {
        {{3, 3}, {4}, true, false, 4, nullptr},
        {{6}, {10, 10}, false, true, 10, nullptr},
        {{6}, {}, false, true, 10, nullptr},
        {{}, {}, true, true, 0, nullptr},
        {{3, 6}, {}, false, false, -1, "The number of nodes in surface elements is not consistent!"},
        {{4}, {}, true, false, -1, "There are non-triangular surface elements!"},
        {{}, {4, 10}, false, false, -1, "The number of nodes in volume elements is not consistent!"},
        {{}, {8}, true, false, -1, "There are non-tetraheldral volume elements!"},
        {{3}, {10}, false, false, -1, "The number of nodes in surface elements is not consistent!"},
    };
    // One surface and one volume mesh, given each case's elements in turn.
    SurfaceMesh* s = createSurfaceMeshRecord();
    appendSurfaceMesh(s);
    VolumeMesh* v = createVolumeMeshRecord();
    appendVolumeMesh(v);
    auto fill = [](Element**& list, int32_t& count, const std::vector<int>& sizes, int32_t dimension) {
        for (int32_t e = 0; e < count; ++e) destroyElementRecord(list[e]);
        freeBlock(list);
        count = (int32_t)sizes.size();
        list = count ? allocateArray<Element*>(count) : nullptr;
        for (int32_t e = 0; e < count; ++e) list[e] = createElementRecord(sizes[(size_t)e], dimension);
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const Case& k = cases[c];
        fill(s->elements, s->elementCount, k.surface, 2);
        fill(v->elements, v->elementCount, k.volume, 3);
        EXPECT_EQ(areAllElementsLinear(), k.linear) << c;
        EXPECT_EQ(areAllElementsQuadratic(), k.quadratic) << c;
        const size_t seen = notices.notices().size();
        EXPECT_EQ(checkTetraToHexaMesh(), k.tetraKind) << c;
        if (k.notice) {
            ASSERT_EQ(notices.notices().size(), seen + 1) << c;
            EXPECT_EQ(notices.notices().back(), k.notice) << c;
        } else {
            EXPECT_EQ(notices.notices().size(), seen) << c;
        }
    }
}

}  // namespace

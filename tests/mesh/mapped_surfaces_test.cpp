// The mapped surfaces: the Coons patch against its closed form from the boundary nodes,
// the closed-form counts of the structured grids, the two-edge loft and the refusals.
#include <gtest/gtest.h>

#include "attributes/records/embedded_bars.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_lifecycle.h"
#include "mesh/curve_node_chains.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_setup.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/support/report_recorder.h"

#include <array>
#include <string>
#include <vector>
#include <set>

namespace {

class MappedSurfaces : public MappedModel {};

const char* const quadraticNotice =
    "In order to generate quadratic elements, each edge should be divided into even number of segments.";

TEST_F(MappedSurfaces, CoonsInteriorNodesFollowTheBoundaryNodesAlone) {
    // Bottom graded 1:3, right and left straight, top an arc bulging upward.
    double centre[3] = {3, 0, 0}, top[3] = {6, 4, 0};
    Curve* bottom = divided(line({0, 0}, {6, 0}), 6, 1, 3);
    Curve* right = divided(line({6, 0}, {6, 4}), 4);
    Curve* arcTop = divided(arc(centre, top, 2 * std::atan2(3.0, 4.0)), 6);
    Curve* left = divided(line({0, 4}, {0, 0}), 4, 1, 2);
    pick({bottom, right, arcTop, left});
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    SurfaceMesh* s = lastSurface();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->nodeCount, 7 * 5);
    ASSERT_EQ(s->elementCount, 6 * 4);
    // Rows run along u: the first row, last row, first and last column are the four sides.
    int A = 7, B = 5;
    auto node = [&](int i, int j) { return s->nodes[j * A + i]->coordinates; };
    std::set<Node*> onCurves;
    for (Curve* c : {bottom, right, arcTop, left})
        for (int i = 0; i < c->nodeCount; ++i) onCurves.insert(c->nodes[i]);
    for (int i = 0; i < A; ++i) {
        EXPECT_TRUE(onCurves.count(s->nodes[i]));
        EXPECT_TRUE(onCurves.count(s->nodes[(B - 1) * A + i]));
    }
    for (int j = 0; j < B; ++j) {
        EXPECT_TRUE(onCurves.count(s->nodes[j * A]));
        EXPECT_TRUE(onCurves.count(s->nodes[j * A + A - 1]));
    }
    for (int J = 1; J < B - 1; ++J)
        for (int I = 1; I < A - 1; ++I) {
            double u = (double)I / (A - 1), v = (double)J / (B - 1);
            for (int k = 0; k < 3; ++k) {
                double expected = (1 - v) * node(I, 0)[k] + v * node(I, B - 1)[k] + (1 - u) * node(0, J)[k] +
                                  u * node(A - 1, J)[k] -
                                  ((1 - u) * (1 - v) * node(0, 0)[k] + u * (1 - v) * node(A - 1, 0)[k] +
                                   (1 - u) * v * node(0, B - 1)[k] + u * v * node(A - 1, B - 1)[k]);
                EXPECT_NEAR(node(I, J)[k], expected, 1e-12) << I << "," << J;
            }
        }
    // Every element runs in the one rotational sense of the picked loop (counter-clockwise).
    for (int e = 0; e < s->elementCount; ++e) {
        Node** n = s->elements[e]->nodes;
        double area = 0;
        for (int k = 0; k < 4; ++k) {
            const double *p = n[k]->coordinates, *q = n[(k + 1) % 4]->coordinates;
            area += p[0] * q[1] - q[0] * p[1];
        }
        EXPECT_GT(area, 0) << e;
    }
}

TEST_F(MappedSurfaces, FourEdgeRefusesOddTotalsAndOddQuadraticSides) {
    ReportRecorder reports;
    std::vector<Curve*> sides = {divided(line({0, 0}, {6, 0}), 6), divided(line({6, 0}, {6, 4}), 4),
                                 divided(line({6, 4}, {0, 4}), 6), divided(line({0, 4}, {0, 0}), 5)};
    pick(sides);
    EXPECT_FALSE(generate(mapFourEdgeRegion, shapeQuad4));
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_TRUE(reports.notices().empty());

    startFreshModel();
    pick({divided(line({0, 0}, {5, 0}), 5), divided(line({5, 0}, {5, 4}), 4), divided(line({5, 4}, {0, 4}), 5),
          divided(line({0, 4}, {0, 0}), 4)});
    EXPECT_FALSE(generate(mapFourEdgeRegion, shapeTriangle6));
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], quadraticNotice);
}

struct CountCase {
    const char* name;
    bool threeEdge;
    int16_t shape;
    std::vector<int> divisions;   // per side
    int nodes, elements, edges;   // -1: not checked
};

TEST_F(MappedSurfaces, StructuredGridsHaveTheirClosedFormCounts) {
    const CountCase cases[] = {
        {"3 x 3 Quad 4", false, shapeQuad4, {2, 2, 2, 2}, 9, 4, 12},
        {"Quad 8, A = 5, B = 3", false, shapeQuad8, {4, 2, 4, 2}, 13, 2, 14},
        {"3 x 3 Tria 3", false, shapeTriangle3, {2, 2, 2, 2}, 9, 8, 16},
        {"three-edge Tria 3", true, shapeTriangle3, {4, 4, 4}, 15, 16, 30},
        {"three-edge Tria 6", true, shapeTriangle6, {4, 4, 4}, 15, 4, 18},
        {"three-edge Quad 4 (trimmap)", true, shapeQuad4, {4, 4, 4}, 19, 12, -1},
        // Three 5 x 5 patches less their four block centres, sharing three lines of 5 and the centre.
        {"three-edge Quad 8 (trimmap)", true, shapeQuad8, {8, 8, 8}, 3 * 21 - 3 * 5 + 1, 12, -1},
    };
    for (const CountCase& c : cases) {
        startFreshModel();
        std::vector<Curve*> curves;
        if (c.threeEdge) {
            curves = {divided(line({0, 0}, {4, 0}), c.divisions[0]), divided(line({4, 0}, {2, 3}), c.divisions[1]),
                      divided(line({2, 3}, {0, 0}), c.divisions[2])};
        } else {
            curves = {divided(line({0, 0}, {4, 0}), c.divisions[0]), divided(line({4, 0}, {4, 2}), c.divisions[1]),
                      divided(line({4, 2}, {0, 2}), c.divisions[2]), divided(line({0, 2}, {0, 0}), c.divisions[3])};
        }
        pick(curves);
        ASSERT_TRUE(generate(c.threeEdge ? mapThreeEdgeRegion : mapFourEdgeRegion, c.shape)) << c.name;
        SurfaceMesh* s = lastSurface();
        EXPECT_EQ(s->nodeCount, c.nodes) << c.name;
        EXPECT_EQ(s->elementCount, c.elements) << c.name;
        if (c.edges >= 0) { EXPECT_EQ(s->edgeCount, c.edges) << c.name; }
        // Every element node is a node of the surface, and no element repeats a node.
        std::set<Node*> nodes(s->nodes, s->nodes + s->nodeCount);
        for (int e = 0; e < s->elementCount; ++e) {
            std::set<Node*> own;
            for (int k = 0; k < s->elements[e]->nodeCount; ++k) {
                EXPECT_TRUE(nodes.count(s->elements[e]->nodes[k])) << c.name;
                own.insert(s->elements[e]->nodes[k]);
            }
            EXPECT_EQ((int)own.size(), s->elements[e]->nodeCount) << c.name;
        }
    }
}

// Members on every interior edge of the mesh the region would get: by Euler's formula a
// plane mesh of V nodes and F elements has V + F - 1 edges, of which the boundary's are not members.
TEST_F(MappedSurfaces, LineElementModelsGetMembersOnTheInteriorCellSides) {
    struct MemberCase {
        const char* name;
        int sides;
        int16_t shape;
        int nu, nv;
        int members, nodesPerMember;
    } cases[] = {
        {"3 x 3 Quad 4: two interior grid lines of two segments", 4, shapeQuad4, 2, 2, 4, 2},
        {"3 x 3 Tria 3: the same and a diagonal in each cell", 4, shapeTriangle3, 2, 2, 8, 2},
        {"Quad 8, A = 5, B = 3: the middle column through its mid node", 4, shapeQuad8, 4, 2, 1, 3},
        {"three-edge Tria 3, 4 intervals: 3n(n - 1)/2", 3, shapeTriangle3, 4, 4, 18, 2},
        {"three-edge Tria 6, 4 intervals: the lattice of 2 through the mid nodes", 3, shapeTriangle6, 4, 4, 3, 3},
        {"trimmap Quad 4, 4 intervals: 19 nodes, 12 elements, 30 edges, 12 on the boundary", 3, shapeQuad4, 4, 4, 18, 2},
        {"trimmap Quad 8, 8 intervals: the same through the mid nodes", 3, shapeQuad8, 8, 8, 18, 3},
    };
    for (const MemberCase& c : cases) {
        startFreshModel();
        analysisSettings.structuralKind = elementFrame2d;
        resolveAnalysisKind();
        analysisSettings.modelClass = modelLineElements;
        // Boundary sides as a x + b y = d.
        std::vector<std::array<double, 3>> boundary;
        if (c.sides == 4) {
            pick(rectangle(4, 2, c.nu, c.nv));
            boundary = {{0, 1, 0}, {1, 0, 4}, {0, 1, 2}, {1, 0, 0}};
            generate(mapFourEdgeRegion, c.shape);
        } else {
            pick({divided(line({0, 0}, {4, 0}), c.nu), divided(line({4, 0}, {0, 4}), c.nu), divided(line({0, 4}, {0, 0}), c.nu)});
            boundary = {{0, 1, 0}, {1, 1, 4}, {1, 0, 0}};
            generate(mapThreeEdgeRegion, c.shape);
        }
        EXPECT_EQ(modelTables.surfaceMeshCount, 0) << c.name;
        ASSERT_EQ(modelTables.curveCount, c.sides + c.members) << c.name;
        std::set<std::pair<Node*, Node*>> ends;
        for (int32_t k = c.sides; k < modelTables.curveCount; ++k) {
            const Curve* member = modelTables.curveTable[k];
            ASSERT_EQ(member->nodeCount, c.nodesPerMember) << c.name;
            Node *a = member->nodes[0], *b = member->nodes[member->nodeCount - 1];
            EXPECT_NE(a, b) << c.name;
            EXPECT_TRUE(ends.insert({std::min(a, b), std::max(a, b)}).second) << c.name << ": a member twice";
            // Interior edges only: a member never runs along a side of the region.
            for (const auto& side : boundary) {
                auto on = [&](const Node* n) {
                    return std::fabs(side[0] * n->coordinates[0] + side[1] * n->coordinates[1] - side[2]) < 1e-9;
                };
                EXPECT_FALSE(on(a) && on(b)) << c.name;
            }
        }
    }
}

// An embedded frame drawn before the mesh: the generation gives it its hosts, one piece
// per element column it crosses, and the Undo of the generation takes them away again.
TEST_F(MappedSurfaces, AnEmbeddedMemberTakesTheElementsOfANewMeshAsItsHosts) {
    analysisSettings.structuralKind = elementPlaneStress;
    resolveAnalysisKind();
    Curve* bar = divided(line({0.5, 1}, {3.5, 1}), 1);
    ASSERT_GT(bar->lineElementCount, 0);
    bar->lineElements[0]->propertySet = createPropertySet(elementEmbeddedFrame, 1);
    buildAllEmbeddedBars();
    EXPECT_EQ(embeddedBarCount, 0);

    // Columns of 1 from x = 0 and rows of 2/3: the bar at y = 1 crosses four elements.
    pick(rectangle(4, 2, 4, 3));
    firstNewCurveIndex = modelTables.curveCount;
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    ASSERT_EQ(embeddedBarCount, 1);
    const EmbeddedBarRecord* record = embeddedBars[0];
    ASSERT_EQ(record->pieceCount, 4);
    std::set<Element*> mesh(lastSurface()->elements, lastSurface()->elements + lastSurface()->elementCount);
    for (int p = 0; p < record->pieceCount; ++p) EXPECT_TRUE(mesh.count(record->hosts[p])) << p;

    undoSurfaceGeneration();
    EXPECT_EQ(embeddedBarCount, 0);
}

TEST_F(MappedSurfaces, AFlatTriangleGivesTheBarycentricLattice) {
    pick({divided(line({0, 0}, {4, 0}), 4), divided(line({4, 0}, {0, 4}), 4), divided(line({0, 4}, {0, 0}), 4)});
    ASSERT_TRUE(generate(mapThreeEdgeRegion, shapeTriangle3));
    SurfaceMesh* s = lastSurface();
    // Every node lies on the lattice of quarter steps inside the triangle.
    for (int i = 0; i < s->nodeCount; ++i) {
        const double* p = s->nodes[i]->coordinates;
        EXPECT_NEAR(p[0], std::round(p[0]), 1e-12);
        EXPECT_NEAR(p[1], std::round(p[1]), 1e-12);
        EXPECT_LE(p[0] + p[1], 4 + 1e-12);
    }
}

TEST_F(MappedSurfaces, TwoEdgeLoftPairsTheEdgesAndAddsDividedSides) {
    curveDivision.divisionCount = 4;
    setDivisionWeights(1, 1);
    Curve* lower = divided(line({0, 0}, {10, 0}), 20);
    // The upper edge drawn the other way: the pairing still runs end to end.
    Curve* upper = divided(line({10, 1}, {0, 1}), 20);
    pick({lower, upper});
    meshWorkLists.elementShapeCode = shapeQuad8;
    ASSERT_TRUE(generateTwoEdgeSurface());
    SurfaceMesh* s = lastSurface();
    EXPECT_EQ(s->elementCount, 10 * 2);
    EXPECT_EQ(s->nodeCount, 21 * 5 - 10 * 2);
    EXPECT_EQ(s->curveCount, 4);
    EXPECT_EQ(modelTables.curveCount, 4);
    for (int e = 0; e < s->elementCount; ++e) {
        Node** n = s->elements[e]->nodes;
        double dx = n[4]->coordinates[0] - n[0]->coordinates[0], dy = n[4]->coordinates[1] - n[0]->coordinates[1];
        EXPECT_NEAR(std::fabs(dx), 1.0, 1e-12);
        EXPECT_NEAR(std::fabs(dy), 0.5, 1e-12);
    }
    // The side curves stand on the grid's nodes: no node is left out of the surface.
    std::set<Node*> nodes(s->nodes, s->nodes + s->nodeCount);
    for (int c = 2; c < 4; ++c) {
        Curve* side = modelTables.curveTable[c];
        ASSERT_EQ(side->nodeCount, 5);
        for (int i = 0; i < side->nodeCount; ++i) EXPECT_TRUE(nodes.count(side->nodes[i]));
    }
    EXPECT_EQ(modelTables.nodeCount, s->nodeCount);
}

// The two-edge shift removes the last surface for a second try: its side curves go, the
// picked edges stay, and no stage list keeps the removed surface or curves.
TEST_F(MappedSurfaces, RemovingTheLastTwoEdgeSurfaceKeepsThePickedEdgesAndLeavesNoStageEntry) {
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    curveDivision.divisionCount = 2;
    setDivisionWeights(1, 1);
    Curve* lower = divided(line({0, 0}, {4, 0}), 4);
    Curve* upper = divided(line({0, 1}, {4, 1}), 4);
    pick({lower, upper});
    meshWorkLists.elementShapeCode = shapeQuad4;
    firstNewSurfaceIndex = modelTables.surfaceMeshCount;
    firstNewCurveIndex = modelTables.curveCount;
    ASSERT_TRUE(generateTwoEdgeSurface());
    ASSERT_EQ(modelTables.curveCount, 4);
    Stage* stage = stageTables.stageTable[0];
    ASSERT_TRUE(stageHoldsSurfaceMesh(stage, lastSurface()));
    ASSERT_TRUE(stageHoldsCurve(stage, modelTables.curveTable[3]));

    removeLastSurfaceGeneration();
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(modelTables.curveTable[0], lower);
    EXPECT_EQ(modelTables.curveTable[1], upper);
    EXPECT_EQ(lower->nodeCount, 5);
    EXPECT_EQ(stage->surfaceMeshCount, 0);
    for (int32_t i = 0; i < stage->curveCount; ++i)
        EXPECT_TRUE(stage->curves[i] == lower || stage->curves[i] == upper) << i;
    analysisSettings.staged = 0;
}

TEST_F(MappedSurfaces, TwoEdgeRefusals) {
    ReportRecorder reports;
    curveDivision.divisionCount = 2;
    Curve* a = divided(line({0, 0}, {4, 0}), 4);
    Curve* b = divided(line({0, 1}, {4, 1}), 3);
    pick({a, b});
    meshWorkLists.elementShapeCode = shapeQuad4;
    EXPECT_FALSE(generateTwoEdgeSurface());
    Curve* c = divided(line({0, 2}, {4, 2}), 4);
    pick({a, b, c});
    EXPECT_FALSE(generateTwoEdgeSurface());
    ASSERT_EQ(reports.notices().size(), 2u);
    EXPECT_EQ(reports.notices()[0], "Incompatible edge formation.  The 2 edges do not have equal number of nodes!");
    EXPECT_EQ(reports.notices()[1], "Incompatible edge formation.  More than 2 edges are formed!");
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
}

TEST_F(MappedSurfaces, ChainsJoinCurvesAtTheirJointsAndReverseBackExactly) {
    Curve* a = divided(line({0, 0}, {3, 0}), 3);
    Curve* b = divided(line({3, 0}, {3, 2}), 2);
    Curve* both[2] = {a, b};
    CurveNodeChain* chain = buildCurveNodeChain(both, 2);
    ASSERT_EQ(chain->nodeCount, 4 + 3 - 1);
    EXPECT_EQ(chain->nodes[3], a->nodes[3]);
    EXPECT_EQ(chain->nodes[4], b->nodes[1]);
    EXPECT_EQ(chain->startTangent[0], 1);
    EXPECT_EQ(chain->endTangent[1], 1);
    std::vector<Node*> before(chain->nodes, chain->nodes + chain->nodeCount);
    reverseCurveNodeChain(chain);
    EXPECT_EQ(chain->nodes[0], before.back());
    EXPECT_EQ(chain->startTangent[1], -1);
    reverseCurveNodeChain(chain);
    for (int i = 0; i < chain->nodeCount; ++i) EXPECT_EQ(chain->nodes[i], before[(size_t)i]);
    EXPECT_EQ(chain->startTangent[0], 1);
    EXPECT_EQ(chain->endTangent[1], 1);
    destroyCurveNodeChain(chain);

    ElementOrder = 4;
    Curve* c = divided(line({0, 3}, {2, 3}), 2);
    Curve* one[1] = {c};
    chain = buildCurveNodeChain(one, 1);
    EXPECT_EQ(chain->nodeCount, 3);
    ASSERT_EQ(chain->pointCount, 9);
    EXPECT_EQ(countEdgeNodes(3), 9);
    for (int j : {0, 4, 8}) EXPECT_NE(chain->points[j]->node, nullptr) << j;
    for (int j : {1, 2, 3, 5, 6, 7}) EXPECT_EQ(chain->points[j]->node, nullptr) << j;
    destroyCurveNodeChain(chain);
    ElementOrder = 0;
    EXPECT_EQ(countEdgeNodes(3), 0);
}

TEST_F(MappedSurfaces, ElementFacetsCoverTheElementsWithTheirClosedFormCounts) {
    struct FacetCase {
        int16_t order, shape;
        int facets;
    } cases[] = {{4, shapeQuad4, 32}, {2, shapeTriangle6, 16}, {2, shapeTriangle3, 4}, {1, shapeQuad8, 8}};
    for (const FacetCase& c : cases) {
        startFreshModel();
        ElementOrder = c.order;
        pick({divided(line({0, 0}, {2, 0}), 2), divided(line({2, 0}, {2, 2}), 2), divided(line({2, 2}, {0, 2}), 2),
              divided(line({0, 2}, {0, 0}), 2)});
        meshPanelSettings.triangleArrangement = 3;
        ASSERT_TRUE(generate(mapFourEdgeRegion, c.shape));
        SurfaceMesh* s = lastSurface();
        ASSERT_GT(s->elementCount, 0);
        double area = 0;
        for (int e = 0; e < s->elementCount; ++e) {
            Element* element = s->elements[e];
            EXPECT_EQ(element->triangleCount, c.facets) << c.order << " " << (int)c.shape;
            for (int t = 0; t < element->triangleCount; ++t) {
                const double* p = element->triangles[3 * t]->coordinates;
                const double* q = element->triangles[3 * t + 1]->coordinates;
                const double* r = element->triangles[3 * t + 2]->coordinates;
                area += std::fabs((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1])) / 2;
            }
        }
        EXPECT_NEAR(area, 4.0, 1e-12) << c.order << " " << (int)c.shape;
    }
}

// The triangle (0,0), (4,0), (0,4) with sides of 4: the facets of every element are the
// triangles of the lattice of step 1/ElementOrder that fill it, turning as the element does.
TEST_F(MappedSurfaces, ThreeEdgeFacetsAreTheLatticeTrianglesOfTheirElements) {
    struct FacetCase {
        int16_t shape, order;
        int n, elements;
    } cases[] = {{shapeTriangle3, 1, 1, 16}, {shapeTriangle3, 2, 2, 16}, {shapeTriangle3, 3, 3, 16},
                 {shapeTriangle6, 2, 4, 4}};
    const double origin[3] = {0, 0, 0};
    for (const FacetCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.shape) + " order " + std::to_string(c.order));
        startFreshModel();
        ElementOrder = c.order;
        pick({divided(line({0, 0}, {4, 0}), 4), divided(line({4, 0}, {0, 4}), 4), divided(line({0, 4}, {0, 0}), 4)});
        ASSERT_TRUE(generate(mapThreeEdgeRegion, c.shape));
        SurfaceMesh* s = lastSurface();
        ASSERT_EQ(s->elementCount, c.elements);
        std::set<const SeedPoint*> points(s->facetPoints, s->facetPoints + s->facetPointCount);
        int step = c.shape == shapeTriangle3 ? 1 : 2;
        for (int e = 0; e < s->elementCount; ++e) {
            SCOPED_TRACE(e);
            Element* el = s->elements[e];
            mapped_test::expectLatticeFacets(el, el->nodes[0]->coordinates, el->nodes[step]->coordinates,
                                             el->nodes[2 * step]->coordinates, c.n, 1.0 / c.order, origin);
            for (int k = 0; k < 3 * el->triangleCount; ++k) EXPECT_TRUE(points.count(el->triangles[k])) << k;
        }
    }
}

// A lattice of five rows numbered row by row, point k of row r at (k, -r).
class TriangleLattice : public ::testing::Test {
protected:
    void SetUp() override {
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k <= r; ++k) {
                SeedPoint* p = createPointRecord();
                p->coordinates[0] = k;
                p->coordinates[1] = -r;
                p->gridIndices[0] = (int16_t)k;
                p->gridIndices[1] = (int16_t)r;
                points.push_back(p);
            }
        element = createElementRecord(3, 2);
    }
    void TearDown() override {
        destroyElementRecord(element);
        for (SeedPoint* p : points) freeBlock(p);
    }
    std::vector<SeedPoint*> points;
    Element* element = nullptr;
};

TEST_F(TriangleLattice, FacetsByBaseFindTheApexInAnyCornerOrderAndRefuseCornersOfNoLatticeTriangle) {
    struct Corners {
        int32_t a, b, c, n;
        bool lattice;
    } cases[] = {
        {1, 8, 6, 2, true},   {8, 6, 1, 2, true}, {6, 1, 8, 2, true}, {1, 6, 8, 2, true},   // rows lengthen from the apex
        {3, 5, 12, 2, true},  {12, 5, 3, 2, true},                                          // the base row before the apex
        {0, 10, 14, 4, true}, {4, 5, 8, 1, true},
        {1, 3, 5, 2, false},  // 3 and 5 lie 2 apart in a row but 1 is one row away
        {1, 2, 4, 2, false},  // 2 and 4 differ by 2 but lie in two rows
        {1, 6, 20, 2, false}, // beyond the lattice
    };
    const double origin[3] = {0, 0, 0};
    for (const Corners& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
        ReportRecorder reports;
        bool built = buildGridTriangleFacetsByBase(element, points.data(), (int32_t)points.size(), c.a, c.b, c.c, c.n);
        EXPECT_EQ(built, c.lattice);
        if (c.lattice) {
            EXPECT_TRUE(reports.notices().empty());
            mapped_test::expectLatticeFacets(element, points[(size_t)c.a]->coordinates, points[(size_t)c.b]->coordinates,
                                             points[(size_t)c.c]->coordinates, c.n, 1.0, origin);
        } else {
            EXPECT_EQ(element->triangleCount, 0);
            EXPECT_EQ(reports.notices(), std::vector<std::string>{"No matching triangle base."});
        }
        if (element->triangleCount) freeBlock(element->triangles);
        element->triangleCount = 0;
    }
}

TEST_F(TriangleLattice, AFacetPointIsFoundByItsGridIndicesOrTheSearchFailsWithItsNotice) {
    ASSERT_TRUE(buildGridTriangleFacetsByBase(element, points.data(), (int32_t)points.size(), 0, 10, 14, 4));
    Element* elements[] = {element};
    const int16_t inside[2] = {1, 3}, outside[2] = {3, 1};
    ReportRecorder reports;
    EXPECT_EQ(findFacetPointByGridIndex(inside, elements, 1), points[7]);
    EXPECT_TRUE(reports.notices().empty());
    EXPECT_EQ(findFacetPointByGridIndex(outside, elements, 1), nullptr);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Matching snd cannot be determined."});
}

}  // namespace

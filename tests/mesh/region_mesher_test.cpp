// The plane-region mesher on its own records: regions with holes, concave corners and
// curved edges in triangles, quadrilaterals and both; the mesh must close on the boundary
// exactly (Euler, shared sides, areas), and the refusals must leave nothing behind.
#include <gtest/gtest.h>

#include "tests/mesh/region_outlines.h"

#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "mesh/boundary_chains.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_improvement.h"
#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/region_subdivision.h"
#include "model/model_records.h"
#include "platform/modeless_dialogs.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

using namespace region_outlines;

struct Outline {
    std::vector<std::vector<RegionNode*>> loops;   // the outer loop first, then the holes
};

double signedCornerArea(const RegionElement* e, int k) {
    const double* a = e->nodes[(k + e->nodeCount - 1) % e->nodeCount]->coordinates;
    const double* o = e->nodes[k]->coordinates;
    const double* b = e->nodes[(k + 1) % e->nodeCount]->coordinates;
    return (o[0] - a[0]) * (b[1] - o[1]) - (o[1] - a[1]) * (b[0] - o[0]);
}

Outline square() { return {{addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {8, 8, 8, 8})}}; }
Outline lShape() { return {{addPolygon({{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}, {12, 4, 8, 8, 4, 12})}}; }
Outline plateWithTwoHoles() {
    Outline o{{addPolygon({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, {20, 12, 20, 12})}};
    o.loops.push_back(addCircle(3, 3, 1, 16));
    o.loops.push_back(addCircle(7, 3, 1.2, 20));
    return o;
}
// A circle of radius 2 over a slot 2 wide: two concave corners where they meet.
Outline keyhole() {
    double s = std::sqrt(3.0);
    RegionNode* a = at(-1, -3);
    RegionNode* b = at(1, -3);
    RegionNode* c = at(1, 3 - s);
    RegionNode* d = at(-1, 3 - s);
    std::vector<RegionNode*> loop;
    addLine(a, b, 4, &loop);
    addLine(b, c, 8, &loop);
    RegionCurve arc{};
    int n = 30;
    for (int k = 0; k <= n; ++k) {
        double angle = -pi / 3 + (5 * pi / 3) * k / n;
        arc.nodes.push_back(k == 0 ? c : k == n ? d : at(2 * std::cos(angle), 3 + 2 * std::sin(angle)));
    }
    loop.insert(loop.end(), arc.nodes.begin(), arc.nodes.end() - 1);
    regionCurves.push_back(arc);
    addLine(d, a, 8, &loop);
    return {{loop}};
}
// The ring between a square and a square inside it (the inner square is a region of its own).
Outline regionInRegion() {
    Outline o{{addPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {10, 10, 10, 10})}};
    o.loops.push_back(addPolygon({{3, 3}, {7, 3}, {7, 7}, {3, 7}}, {6, 6, 6, 6}));
    return o;
}

struct RegionCase {
    const char* name;
    Outline (*build)();
};
const RegionCase regionCases[] = {{"square", square},   {"L-shape", lShape},           {"plate with two holes", plateWithTwoHoles},
                                  {"keyhole", keyhole}, {"region in a region", regionInRegion}};
const int16_t shapes[] = {autoShapeTriangles, autoShapeQuadrilaterals, autoShapeMixed};

// The question about mixing triangles into quadrilaterals, answered here.
int quadOnlyQuestions = 0;
bool quadOnlyAnswer = true;
bool answerQuadOnlyQuestion() {
    ++quadOnlyQuestions;
    return quadOnlyAnswer;
}

// The chains a test builds itself, outside a mesher run that would free them: freed when
// the test ends.
class BuiltChains {
public:
    std::vector<BoundaryChain*> build(std::vector<RegionCurve>& curves) {
        std::vector<BoundaryChain*> chains = buildBoundaryChains(curves);
        made.insert(made.end(), chains.begin(), chains.end());
        return chains;
    }
    ~BuiltChains() {
        for (BoundaryChain* c : made) delete c;
    }

private:
    std::vector<BoundaryChain*> made;
};

class RegionMesher : public ::testing::Test {
protected:
    void SetUp() override {
        askToMixTrianglesIn = answerQuadOnlyQuestion;
        quadOnlyQuestions = 0;
        quadOnlyAnswer = true;
        finishRegionMeshRun();
        autoMeshElementShape = autoShapeTriangles;
        autoMeshElementOrder = 1;
        meshSmoothingLevel = 3;
        autoMeshErrorCode = 0;
    }
    void TearDown() override {
        finishRegionMeshRun();
        autoMeshElementShape = autoShapeTriangles;
        autoMeshElementOrder = 1;
        askToMixTrianglesIn = askQuadOnlyIncompatible;
    }

    // Checks a linear mesh against its outline; returns the element count.
    static size_t expectClosedMesh(const Outline& outline, const std::string& label) {
        std::set<RegionNode*> curveNodes;
        std::set<std::pair<RegionNode*, RegionNode*>> curveSides;
        auto side = [](RegionNode* a, RegionNode* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
        for (const RegionCurve& c : regionCurves) {
            curveNodes.insert(c.nodes.begin(), c.nodes.end());
            for (size_t i = 1; i < c.nodes.size(); ++i) curveSides.insert(side(c.nodes[i - 1], c.nodes[i]));
        }
        std::map<std::pair<RegionNode*, RegionNode*>, int> uses;
        std::set<RegionNode*> vertices;
        double area = 0;
        double sign = 0;
        for (const RegionElement* e : regionMeshLists.elements) {
            double twice = 0;
            for (int k = 0; k < e->nodeCount; ++k) {
                RegionNode* a = e->nodes[k];
                RegionNode* b = e->nodes[(k + 1) % e->nodeCount];
                ++uses[side(a, b)];
                vertices.insert(a);
                twice += a->coordinates[0] * b->coordinates[1] - b->coordinates[0] * a->coordinates[1];
                double corner = signedCornerArea(e, k);
                if (sign == 0) sign = corner > 0 ? 1 : -1;
                EXPECT_GT(sign * corner, 0) << label << ": inverted or folded element";
            }
            area += std::fabs(twice) / 2;
        }
        int holes = static_cast<int>(outline.loops.size()) - 1;
        for (auto& [s, count] : uses) {
            EXPECT_LE(count, 2) << label;
            if (count == 1) { EXPECT_TRUE(curveSides.count(s)) << label << ": a free side off the boundary"; }
        }
        std::set<RegionNode*> onFreeSides;
        for (auto& [s, count] : uses)
            if (count == 1) onFreeSides.insert(s.first), onFreeSides.insert(s.second);
        for (RegionNode* n : vertices)
            if (!curveNodes.count(n)) {
                bool interior = !onFreeSides.count(n);
                EXPECT_TRUE(interior) << label << ": a boundary node that is no curve node";
            }
        for (RegionNode* n : curveNodes) EXPECT_TRUE(vertices.count(n)) << label << ": a curve node left out";
        long euler = static_cast<long>(vertices.size()) - static_cast<long>(uses.size()) +
                     static_cast<long>(regionMeshLists.elements.size());
        EXPECT_EQ(euler, 1 - holes) << label;
        double expected = shoelace(outline.loops[0]);
        for (int h = 1; h <= holes; ++h) expected -= shoelace(outline.loops[h]);
        EXPECT_NEAR(area, expected, 1e-9 * expected) << label;
        return regionMeshLists.elements.size();
    }
};

TEST_F(RegionMesher, EveryRegionMeshesInEveryShapeWithoutGapsOrFolds) {
    for (const RegionCase& region : regionCases)
        for (int16_t shape : shapes) {
            finishRegionMeshRun();
            autoMeshElementShape = shape;
            ReportRecorder recorder;
            recorder.answerQuestions(true);
            Outline outline = region.build();
            std::string label = std::string(region.name) + " shape " + std::to_string(shape);
            ASSERT_TRUE(meshRegionBySubdivision()) << label;
            EXPECT_TRUE(recorder.notices().empty()) << label;
            size_t quads = 0, triangles = 0;
            for (const RegionElement* e : regionMeshLists.elements) (e->nodeCount == 4 ? quads : triangles)++;
            if (shape == autoShapeTriangles) { EXPECT_EQ(quads, 0u) << label; }
            if (shape == autoShapeQuadrilaterals) { EXPECT_EQ(triangles, 0u) << label; }
            if (shape == autoShapeMixed) { EXPECT_GT(quads, 0u) << label; }
            EXPECT_GT(expectClosedMesh(outline, label), 0u);
        }
}

// The 10 x 4 plate with two round holes at about 100,000 quadrilaterals: the subdivision
// leaves two quadrilaterals with three corners on the straight bottom edge (180 degrees at
// the middle one, a zero Jacobian there). No element may keep a corner at 175 degrees or
// more, or at 5 degrees or less, and the mesh still closes on the outline. The quads the
// subdivision makes from triangles keep their obtuse corners (15 % of them past 135
// degrees) unless the corners are moved after the smoothing: under 1 % may stay.
TEST_F(RegionMesher, TheHundredThousandQuadrilateralPlateHasNoDegenerateCorner) {
    autoMeshElementShape = autoShapeQuadrilaterals;
    const double h = std::sqrt((40 - 2 * pi) / 100000.0);
    auto even = [h](double length) { return std::max(2, 2 * static_cast<int>(std::lround(length / h / 2))); };
    Outline outline{{addPolygon({{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {even(10), even(4), even(10), even(4)})}};
    outline.loops.push_back(addCircle(3, 2, 1, even(2 * pi)));
    outline.loops.push_back(addCircle(7, 2, 1, even(2 * pi)));
    ASSERT_TRUE(meshRegionBySubdivision());
    EXPECT_GT(regionMeshLists.elements.size(), 100000u);
    int bad = 0;
    size_t obtuse = 0;
    for (const RegionElement* e : regionMeshLists.elements) {
        bool past135 = false;
        double sense = 0;
        for (int k = 0; k < e->nodeCount; ++k) sense += signedCornerArea(e, k);
        for (int k = 0; k < e->nodeCount; ++k) {
            const double* o = e->nodes[k]->coordinates;
            const double* before = e->nodes[(k + e->nodeCount - 1) % e->nodeCount]->coordinates;
            const double* after = e->nodes[(k + 1) % e->nodeCount]->coordinates;
            double u[2] = {after[0] - o[0], after[1] - o[1]}, v[2] = {before[0] - o[0], before[1] - o[1]};
            double angle = std::atan2((sense < 0 ? -1 : 1) * (u[0] * v[1] - u[1] * v[0]), u[0] * v[0] + u[1] * v[1]);
            if (angle < 0) angle += 2 * pi;
            past135 = past135 || angle > 135 * pi / 180;
            if (angle >= 175 * pi / 180 || angle <= 5 * pi / 180) {
                if (++bad <= 5) ADD_FAILURE() << "a corner of " << angle * 180 / pi << " degrees";
            }
        }
        obtuse += past135;
    }
    EXPECT_EQ(bad, 0);
    EXPECT_LT(obtuse, regionMeshLists.elements.size() / 100) << obtuse << " elements with a corner past 135 degrees";
    expectClosedMesh(outline, "plate at 100,000 quadrilaterals");
}

// A quadrilateral with three corners on a straight edge (A B C, 180 degrees at B) beside
// its neighbours in the square [0, 2]^2: the repair reshapes it with a neighbour into
// quadrilaterals, or alone cuts it into two triangles from B. Either way no corner stays
// at 175 degrees or more and the elements cover what they covered.
TEST_F(RegionMesher, AQuadrilateralWithAStraightCornerIsReshapedOrCut) {
    for (bool withNeighbours : {true, false}) {
        SCOPED_TRACE(withNeighbours ? "with neighbours" : "alone");
        finishRegionMeshRun();
        autoMeshElementShape = autoShapeQuadrilaterals;
        auto node = [](double x, double y) {
            double p[3] = {x, y, 0};
            return addRegionNode(p);
        };
        RegionNode* a = node(0, 0);
        RegionNode* b = node(1, 0);
        RegionNode* c = node(2, 0);
        RegionNode* e = node(2, 2);
        RegionNode* f = node(1, 2);
        RegionNode* g = node(0, 2);
        RegionNode* x = node(1, 1);
        std::vector<std::array<RegionNode*, 4>> quads{{a, b, c, x}};
        if (withNeighbours) quads.push_back({c, e, f, x}), quads.push_back({f, g, a, x});
        for (const auto& q : quads) {
            RegionElement* element = createRegionElement(4);
            for (int k = 0; k < 4; ++k) element->nodes[k] = q[k];
            appendRegionElement(element);
        }
        regionMeshLists.usedNodes = {x};
        regionMeshLists.boundaryNodes = {a, b, c, e, f, g};
        buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
        repairFlatCornerQuads();
        double area = 0;
        size_t triangles = 0;
        for (const RegionElement* element : regionMeshLists.elements) {
            triangles += element->nodeCount == 3;
            for (int k = 0; k < element->nodeCount; ++k) {
                EXPECT_GT(signedCornerArea(element, k), 1e-9) << "a straight or reflex corner";
                const double* p = element->nodes[k]->coordinates;
                const double* q = element->nodes[(k + 1) % element->nodeCount]->coordinates;
                area += 0.5 * (p[0] * q[1] - q[0] * p[1]);
            }
        }
        EXPECT_NEAR(area, withNeighbours ? 4.0 : 1.0, 1e-12);
        EXPECT_EQ(triangles, withNeighbours ? 0u : 2u);
        EXPECT_EQ(regionMeshLists.elements.size(), withNeighbours ? 4u : 2u);
    }
}

TEST_F(RegionMesher, QuadraticElementsTakeTheCurvesOwnMidSideNodes) {
    for (int16_t shape : {autoShapeTriangles, autoShapeQuadrilaterals}) {
        finishRegionMeshRun();
        autoMeshElementShape = shape;
        autoMeshElementOrder = 2;
        std::vector<RegionNode*> outer = addPolygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, {8, 8, 8, 8});
        std::vector<RegionNode*> hole = addCircle(4, 4, 1.5, 32);
        ASSERT_TRUE(meshRegionBySubdivision()) << shape;
        std::set<RegionNode*> holeNodes(hole.begin(), hole.end());
        double gaussArea = 0;
        for (const RegionElement* e : regionMeshLists.elements) {
            ASSERT_EQ(e->nodeCount, shape == autoShapeTriangles ? 6 : 8);
            int corners = e->nodeCount / 2;
            for (int k = 0; k < corners; ++k) {
                RegionNode* a = e->nodes[2 * k];
                RegionNode* m = e->nodes[2 * k + 1];
                RegionNode* b = e->nodes[(2 * k + 2) % e->nodeCount];
                if (holeNodes.count(a) && holeNodes.count(b) && holeNodes.count(m)) {
                    EXPECT_NEAR(std::hypot(m->coordinates[0] - 4, m->coordinates[1] - 4), 1.5, 1e-12);
                } else if (!holeNodes.count(m) || !holeNodes.count(a) || !holeNodes.count(b)) {
                    for (int c = 0; c < 2; ++c)
                        EXPECT_NEAR(m->coordinates[c], 0.5 * (a->coordinates[c] + b->coordinates[c]), 1e-12);
                }
            }
            // Area by Gauss points of the isoparametric map.
            auto jacobianArea = [&](auto shapeDerivatives, double weight, double xi, double eta) {
                double dx[2] = {0, 0}, dy[2] = {0, 0};
                double dN[8][2];
                shapeDerivatives(xi, eta, dN);
                for (int i = 0; i < e->nodeCount; ++i)
                    for (int d = 0; d < 2; ++d)
                        dx[d] += dN[i][d] * e->nodes[i]->coordinates[0], dy[d] += dN[i][d] * e->nodes[i]->coordinates[1];
                return weight * std::fabs(dx[0] * dy[1] - dx[1] * dy[0]);
            };
            if (e->nodeCount == 6) {
                // Node order: corner, mid, corner, mid, corner, mid; area coordinates L1 = 1 - r - s, L2 = r, L3 = s.
                auto derivatives = [](double r, double s, double dN[8][2]) {
                    double l1 = 1 - r - s;
                    double v[6][2] = {{-(4 * l1 - 1), -(4 * l1 - 1)}, {4 * (l1 - r), -4 * r}, {4 * r - 1, 0},
                                      {4 * s, 4 * r},                {0, 4 * s - 1},        {-4 * s, 4 * (l1 - s)}};
                    for (int i = 0; i < 6; ++i) dN[i][0] = v[i][0], dN[i][1] = v[i][1];
                };
                const double points[3][2] = {{1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}};
                for (auto& p : points) gaussArea += jacobianArea(derivatives, 1.0 / 6, p[0], p[1]);
            } else {
                const double cornerAt[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                auto derivatives = [&](double x, double y, double dN[8][2]) {
                    for (int k = 0; k < 4; ++k) {
                        double a = cornerAt[k][0], b = cornerAt[k][1];
                        dN[2 * k][0] = 0.25 * a * (1 + b * y) * (2 * a * x + b * y);
                        dN[2 * k][1] = 0.25 * b * (1 + a * x) * (a * x + 2 * b * y);
                        double ma = 0.5 * (a + cornerAt[(k + 1) % 4][0]), mb = 0.5 * (b + cornerAt[(k + 1) % 4][1]);
                        if (ma == 0) dN[2 * k + 1][0] = -x * (1 + mb * y), dN[2 * k + 1][1] = 0.5 * mb * (1 - x * x);
                        else dN[2 * k + 1][0] = 0.5 * ma * (1 - y * y), dN[2 * k + 1][1] = -y * (1 + ma * x);
                    }
                };
                const double g[3] = {-std::sqrt(0.6), 0, std::sqrt(0.6)}, w[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) gaussArea += jacobianArea(derivatives, w[i] * w[j], g[i], g[j]);
            }
        }
        // The hole polygon of its 16 corner nodes, and the parabolic bulge of each quadratic side.
        std::vector<RegionNode*> holeCorners;
        for (size_t i = 0; i < hole.size(); i += 2) holeCorners.push_back(hole[i]);
        double bulges = 0;
        for (size_t i = 0; i < holeCorners.size(); ++i) {
            const double* a = holeCorners[i]->coordinates;
            const double* b = holeCorners[(i + 1) % holeCorners.size()]->coordinates;
            double chord = std::hypot(b[0] - a[0], b[1] - a[1]);
            double offset = 1.5 - std::hypot(0.5 * (a[0] + b[0]) - 4, 0.5 * (a[1] + b[1]) - 4);
            bulges += 2.0 / 3 * chord * offset;
        }
        double expected = shoelace(outer) - shoelace(holeCorners) - bulges;
        EXPECT_NEAR(gaussArea, expected, 1e-9 * expected) << shape;
    }
}

TEST_F(RegionMesher, OddQuadraticDivisionGivesCodeOneUntilMadeCompatible) {
    autoMeshElementOrder = 2;
    addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {4, 4, 4, 3});
    EXPECT_FALSE(meshRegionBySubdivision());
    EXPECT_EQ(autoMeshErrorCode, 1);
    EXPECT_TRUE(regionMeshLists.elements.empty());
    ASSERT_TRUE(makeCompatibleDivision());
    EXPECT_EQ(countCurveDivisions(regionCurves[3]), 4);
    EXPECT_TRUE(meshRegionBySubdivision());
    EXPECT_FALSE(regionMeshLists.elements.empty());
}

TEST_F(RegionMesher, RefusedRegionsSayWhyAndLeaveTheBoundaryWhereItWas) {
    struct Refusal {
        const char* name;
        void (*build)();
        const char* notice;
    };
    const Refusal refusals[] = {
        {"a square divided in two",
         [] {
             RegionNode* c[6] = {at(0, 0), at(2, 0), at(4, 0), at(4, 2), at(2, 2), at(0, 2)};
             for (int i = 0; i < 6; ++i) addLine(c[i], c[(i + 1) % 6], 2, nullptr);
             addLine(c[1], c[4], 2, nullptr);
         },
         nullptr},
        {"a hole crossing the outline",
         [] {
             addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {4, 4, 4, 4});
             addPolygon({{3, 1}, {6, 1}, {6, 3}, {3, 3}}, {3, 2, 3, 2});
         },
         "Incompatible boundary for auto triangulation!"},
        {"a curve of one node",
         [] {
             addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {4, 4, 4, 4});
             RegionCurve point{};
             point.nodes.push_back(at(1, 1));
             regionCurves.push_back(point);
         },
         "Invalid curve boundary number!"},
    };
    for (const Refusal& refusal : refusals) {
        finishRegionMeshRun();
        ReportRecorder recorder;
        refusal.build();
        std::vector<std::vector<double>> before;
        for (const RegionCurve& c : regionCurves)
            for (RegionNode* n : c.nodes) before.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
        multipleRegionsFlag = 0;
        EXPECT_FALSE(meshRegionBySubdivision()) << refusal.name;
        if (refusal.notice) EXPECT_EQ(recorder.notices(), std::vector<std::string>{refusal.notice}) << refusal.name;
        else EXPECT_TRUE(multipleRegionsFlag) << refusal.name;
        EXPECT_TRUE(regionMeshLists.elements.empty()) << refusal.name;
        size_t i = 0;
        for (const RegionCurve& c : regionCurves)
            for (RegionNode* n : c.nodes) {
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(n->coordinates[k], before[i][k], 1e-12) << refusal.name;
                ++i;
            }
    }
}

TEST_F(RegionMesher, OddBoundaryForQuadrilateralsAsksAndMixesOnlyForTheRun) {
    autoMeshElementShape = autoShapeQuadrilaterals;
    quadOnlyAnswer = false;
    Outline o{{addPolygon({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {4, 3, 4, 4})}};
    EXPECT_FALSE(meshRegionBySubdivision());
    EXPECT_EQ(quadOnlyQuestions, 1);
    EXPECT_TRUE(regionMeshLists.elements.empty());
    quadOnlyAnswer = true;
    ASSERT_TRUE(meshRegionBySubdivision());
    EXPECT_EQ(quadOnlyQuestions, 2);
    size_t triangles = 0, quads = 0;
    for (const RegionElement* e : regionMeshLists.elements) (e->nodeCount == 3 ? triangles : quads)++;
    EXPECT_GT(quads, 0u);
    EXPECT_GT(triangles, 0u);
    expectClosedMesh(o, "odd quadrilateral boundary");
}

TEST_F(RegionMesher, EndsThatNearlyMeetAreOfferedForLinkingAndMeshingRestarts) {
    static int16_t dialogShown;
    static int16_t answer;
    MismatchQuestion kept = askAboutMismatchingEnds;
    // The ends are suspected first (dialog 605, answered Ignore), then no loop closes.
    askAboutMismatchingEnds = [](int16_t dialog, double*) {
        if (dialog == 605) return mismatchCancel;
        dialogShown = dialog;
        return answer;
    };
    for (int16_t choice : {mismatchCancel, mismatchGenerate}) {
        finishRegionMeshRun();
        dialogShown = 0, answer = choice;
        // A square of 10 whose last side stops 1e-4 short of the first corner.
        RegionNode* c[5] = {at(0, 0), at(10, 0), at(10, 10), at(0, 10), at(0, 1e-4)};
        for (int i = 0; i < 4; ++i) addLine(c[i], c[i + 1], 4, nullptr);
        bool meshed = meshRegionBySubdivision();
        EXPECT_EQ(dialogShown, 608);
        EXPECT_EQ(meshed, choice == mismatchGenerate);
    }
    askAboutMismatchingEnds = kept;
}

// Curves standing in the region: a slit from the middle of a side, a slit from a node
// inside a side's run, a forked crack, a free curve touching nothing, and a hole reached
// by a line from the outline. The walk runs along both sides of each, so the mesh keeps
// their nodes and sides, with elements on both sides of every one.
struct Slit {
    RegionNode* a;
    RegionNode* b;
};
struct SlitCase {
    const char* name;
    Outline (*build)(std::vector<Slit>* slits);
};

// The curve's sides as pairs of its consecutive nodes.
void addSlitSides(const RegionCurve& curve, std::vector<Slit>* slits) {
    for (size_t i = 1; i < curve.nodes.size(); ++i) slits->push_back({curve.nodes[i - 1], curve.nodes[i]});
}

// A 4 x 4 square whose bottom side is two curves meeting at (2, 0).
std::vector<RegionNode*> squareSplitAtBottom(RegionNode** middle) {
    RegionNode* c[5] = {at(0, 0), at(2, 0), at(4, 0), at(4, 4), at(0, 4)};
    std::vector<RegionNode*> loop;
    addLine(c[0], c[1], 4, &loop);
    addLine(c[1], c[2], 4, &loop);
    addLine(c[2], c[3], 8, &loop);
    addLine(c[3], c[4], 8, &loop);
    addLine(c[4], c[0], 8, &loop);
    *middle = c[1];
    return loop;
}

const SlitCase slitCases[] = {
    {"slit from a side's end",
     [](std::vector<Slit>* slits) {
         RegionNode* middle = nullptr;
         Outline o{{squareSplitAtBottom(&middle)}};
         addLine(middle, at(2, 2.5), 5, nullptr);
         addSlitSides(regionCurves.back(), slits);
         return o;
     }},
    {"slit from inside a side",
     [](std::vector<Slit>* slits) {
         Outline o{{addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {8, 8, 8, 8})}};
         // The left side runs down from (0, 4); its fifth node is (0, 2).
         RegionNode* from = regionCurves[3].nodes[4];
         addLine(from, at(2.5, 2), 5, nullptr);
         addSlitSides(regionCurves.back(), slits);
         return o;
     }},
    {"slit ending at a node of its own inside a side",
     [](std::vector<Slit>* slits) {
         Outline o{{addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {8, 8, 8, 8})}};
         // Drawn onto the left side: its own end node where the side has its node (0, 2).
         RegionNode* onSide = regionCurves[3].nodes[4];
         addLine(at(0, 2), at(2.5, 2), 5, nullptr);
         addSlitSides(regionCurves.back(), slits);
         slits->front().a = onSide;
         return o;
     }},
    {"forked crack",
     [](std::vector<Slit>* slits) {
         RegionNode* middle = nullptr;
         Outline o{{squareSplitAtBottom(&middle)}};
         RegionNode* fork = at(2, 1.5);
         addLine(middle, fork, 3, nullptr);
         addSlitSides(regionCurves.back(), slits);
         addLine(fork, at(1, 2.5), 3, nullptr);
         addSlitSides(regionCurves.back(), slits);
         addLine(fork, at(3, 2.5), 3, nullptr);
         addSlitSides(regionCurves.back(), slits);
         return o;
     }},
    {"free curve",
     [](std::vector<Slit>* slits) {
         Outline o{{addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {8, 8, 8, 8})}};
         addLine(at(1, 2.5), at(3, 1.5), 5, nullptr);
         addSlitSides(regionCurves.back(), slits);
         return o;
     }},
    {"hole reached by a line",
     [](std::vector<Slit>* slits) {
         Outline o{{addPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {10, 10, 10, 10})}};
         o.loops.push_back(addCircle(5, 5, 1.5, 24));
         // From the right side's node (10, 5) to the circle's first node (6.5, 5).
         addLine(regionCurves[1].nodes[5], o.loops[1].front(), 4, nullptr);
         addSlitSides(regionCurves.back(), slits);
         return o;
     }},
    {"crack from a hole's rim",
     [](std::vector<Slit>* slits) {
         Outline o{{addPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {10, 10, 10, 10})}};
         o.loops.push_back(addCircle(5, 5, 1.5, 24));
         addLine(o.loops[1].front(), at(8.5, 5), 4, nullptr);
         addSlitSides(regionCurves.back(), slits);
         return o;
     }},
};

TEST_F(RegionMesher, SlitsAndFreeCurvesAreMeshedAlongBothSides) {
    for (const SlitCase& slitCase : slitCases)
        for (int16_t shape : shapes) {
            finishRegionMeshRun();
            autoMeshElementShape = shape;
            ReportRecorder recorder;
            recorder.answerQuestions(true);
            std::vector<Slit> slits;
            Outline outline = slitCase.build(&slits);
            std::string label = std::string(slitCase.name) + " shape " + std::to_string(shape);
            ASSERT_TRUE(meshRegionBySubdivision()) << label;
            EXPECT_TRUE(recorder.notices().empty()) << label;
            expectClosedMesh(outline, label);
            // Each side of the curve is a side of two elements, one on either side of it.
            for (const Slit& slit : slits) {
                std::vector<double> across;
                for (const RegionElement* e : regionMeshLists.elements) {
                    bool has = false;
                    double centre[2] = {0, 0};
                    for (int k = 0; k < e->nodeCount; ++k) {
                        RegionNode* p = e->nodes[k];
                        RegionNode* q = e->nodes[(k + 1) % e->nodeCount];
                        has = has || (p == slit.a && q == slit.b) || (p == slit.b && q == slit.a);
                        centre[0] += p->coordinates[0] / e->nodeCount, centre[1] += p->coordinates[1] / e->nodeCount;
                    }
                    if (!has) continue;
                    const double* a = slit.a->coordinates;
                    const double* b = slit.b->coordinates;
                    across.push_back((b[0] - a[0]) * (centre[1] - a[1]) - (b[1] - a[1]) * (centre[0] - a[0]));
                }
                ASSERT_EQ(across.size(), 2u) << label;
                EXPECT_LT(across[0] * across[1], 0) << label << ": both elements on one side";
            }
        }
}

// Quadratic elements along a slit take the slit curve's own mid-side nodes on both sides.
// The slit stands where two bottom curves meet, or on a corner node inside one bottom
// curve with an end node of its own, which the run links to the side's node.
TEST_F(RegionMesher, QuadraticElementsAlongASlitTakeItsOwnMidSideNodes) {
    for (bool ownEnd : {false, true}) {
        for (int16_t shape : {autoShapeTriangles, autoShapeQuadrilaterals}) {
            finishRegionMeshRun();
            autoMeshElementShape = shape;
            autoMeshElementOrder = 2;
            RegionNode* middle = nullptr;
            if (ownEnd) {
                addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {8, 8, 8, 8});
                middle = regionCurves[0].nodes[4];
                addLine(at(2, 0), at(2, 2), 4, nullptr);
            } else {
                squareSplitAtBottom(&middle);
                addLine(middle, at(2, 2), 4, nullptr);
            }
            ASSERT_TRUE(meshRegionBySubdivision()) << shape;
            const std::vector<RegionNode*> slit = regionCurves.back().nodes;
            EXPECT_EQ(slit.front(), middle) << shape;
            int slitSides = 0;
            double area = 0;
            for (const RegionElement* e : regionMeshLists.elements) {
                ASSERT_EQ(e->nodeCount, shape == autoShapeTriangles ? 6 : 8);
                for (int k = 0; k < e->nodeCount; ++k) {
                    const double* a = e->nodes[k]->coordinates;
                    const double* b = e->nodes[(k + 1) % e->nodeCount]->coordinates;
                    area += 0.5 * (a[0] * b[1] - b[0] * a[1]);
                }
                for (int k = 0; k < e->nodeCount; k += 2) {
                    RegionNode* a = e->nodes[k];
                    RegionNode* m = e->nodes[k + 1];
                    RegionNode* b = e->nodes[(k + 2) % e->nodeCount];
                    for (size_t i = 0; i + 2 < slit.size(); i += 2)
                        if ((a == slit[i] && b == slit[i + 2]) || (b == slit[i] && a == slit[i + 2])) {
                            EXPECT_EQ(m, slit[i + 1]) << shape;
                            ++slitSides;
                        }
                }
            }
            EXPECT_EQ(slitSides, 4) << shape;   // two quadratic sides, each in an element on either side
            EXPECT_NEAR(area, 16, 1e-9 * 16) << shape;
        }
    }
}

// An outline picked clockwise, with a slit: the region still lies on the walk's left, so
// every element turns counter-clockwise and the slit is meshed on both sides.
TEST_F(RegionMesher, AClockwiseOutlineIsWalkedWithTheRegionOnItsLeft) {
    std::vector<RegionNode*> outer = addPolygon({{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {8, 8, 8, 8});
    addLine(outer[4], at(2, 2), 4, nullptr);   // from (0, 2) into the square
    ASSERT_TRUE(meshRegionBySubdivision());
    double area = 0;
    for (const RegionElement* e : regionMeshLists.elements) {
        double twice = 0;
        for (int k = 0; k < e->nodeCount; ++k) {
            const double* a = e->nodes[k]->coordinates;
            const double* b = e->nodes[(k + 1) % e->nodeCount]->coordinates;
            twice += a[0] * b[1] - b[0] * a[1];
        }
        EXPECT_GT(twice, 0);
        area += twice / 2;
    }
    EXPECT_NEAR(area, 16, 1e-9 * 16);
    std::set<RegionNode*> used;
    for (const RegionElement* e : regionMeshLists.elements) used.insert(e->nodes, e->nodes + e->nodeCount);
    for (RegionNode* n : regionCurves.back().nodes) EXPECT_TRUE(used.count(n));
}

// The walk of a square with a slit, in both modes, and the helpers that collect its nodes.
TEST_F(RegionMesher, WalksRunTheOutlineAloneOrBothSidesOfASlit) {
    RegionNode* middle = nullptr;
    std::vector<RegionNode*> loop = squareSplitAtBottom(&middle);
    addLine(middle, at(2, 2.5), 5, nullptr);
    const RegionCurve slit = regionCurves.back();
    for (const RegionCurve& c : regionCurves)
        for (RegionNode* n : c.nodes)
            if (std::find(regionMeshLists.nodeTable.begin(), regionMeshLists.nodeTable.end(), n) == regionMeshLists.nodeTable.end())
                regionMeshLists.nodeTable.push_back(n);
    BuiltChains built;
    std::vector<BoundaryChain*> chains = built.build(regionCurves);
    // The outline is one closed chain from the slit's foot round to it, counter-clockwise.
    ASSERT_EQ(chains.size(), 2u);
    BoundaryChain* outline = chains[0]->startNode == middle && chains[0]->endNode == middle ? chains[0] : chains[1];
    ASSERT_EQ(outline->endNode, middle);
    std::vector<ChainStep> around = traceLoopPath(chains, ChainStep{outline, true}, 0);
    std::vector<ChainStep> sides = traceLoopPath(chains, ChainStep{outline, true}, 1);
    EXPECT_EQ(around.size(), 1u);
    EXPECT_EQ(sides.size(), 3u);
    EXPECT_EQ(countWalkNodes(around), 32);
    ASSERT_EQ(countWalkNodes(sides), 32 + 2 * 5);
    RegionPolygon* polygon = createRegionPolygon(countWalkNodes(sides));
    int32_t index = 0;
    ASSERT_TRUE(collectWalkNodes(sides, polygon, &index));
    EXPECT_EQ(index, 42);
    std::map<RegionNode*, int> visits;
    for (RegionNode* n : polygon->nodes) ++visits[n];
    EXPECT_EQ(visits[slit.nodes.back()], 1);   // the tip
    for (size_t i = 1; i + 1 < slit.nodes.size(); ++i) EXPECT_EQ(visits[slit.nodes[i]], 2);
    EXPECT_EQ(visits[middle], 2);
    for (RegionNode* n : loop)
        if (n != middle) { EXPECT_EQ(visits[n], 1); }
    // Out along the slit and back the same way: the entries mirror about the tip.
    int32_t tip = 0;
    while (polygon->nodes[tip] != slit.nodes.back()) ++tip;
    for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(polygon->nodes[tip - k], polygon->nodes[(tip + k) % 42]) << k;
    EXPECT_EQ(polygon->nodes[tip - 5], middle);
    destroyRegionPolygon(polygon);
    RegionPolygon* tooSmall = createRegionPolygon(countWalkNodes(sides) - 1);
    index = 0;
    EXPECT_FALSE(collectWalkNodes(sides, tooSmall, &index));
    destroyRegionPolygon(tooSmall);
    BoundaryChain* slitChain = outline == chains[0] ? chains[1] : chains[0];
    markNodesOfChains({slitChain});
    int marked = 0;
    for (RegionNode* n : regionMeshLists.nodeTable) marked += n->junctionMark;
    EXPECT_EQ(marked, 6);
}

TEST_F(RegionMesher, AClosedChainIsWalkedNodeByNodeOnce) {
    std::vector<RegionNode*> ring = addCircle(0, 0, 1, 12);
    BuiltChains built;
    std::vector<BoundaryChain*> chains = built.build(regionCurves);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0]->startNode, chains[0]->endNode);
    std::vector<RegionNode*> seen;
    int16_t started = 0;
    for (RegionNode* n = chains[0]->startNode; n; n = nextChainNode(chains[0], n, &started)) seen.push_back(n);
    ASSERT_EQ(seen.size(), ring.size() + 1);   // back at the start node at the end
    for (size_t i = 0; i < ring.size(); ++i) EXPECT_EQ(seen[i], ring[i]);
}

// Chains in no loop make open paths: a line and its continuation past a branch point
// make one, the branch another; a square with a curve hanging off it gives its loop first.
TEST_F(RegionMesher, ChainsOutsideLoopsFormOpenPaths) {
    RegionNode* branch = at(1, 0);
    addLine(at(0, 0), branch, 2, nullptr);
    addLine(branch, at(2, 0), 2, nullptr);
    addLine(branch, at(1, 1), 2, nullptr);
    BuiltChains built;
    std::vector<BoundaryChain*> chains = built.build(regionCurves);
    ASSERT_EQ(chains.size(), 3u);
    std::vector<BoundaryChain*> paths = formOpenPaths(chains);
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_NE(paths[0]->nextChain, nullptr);
    EXPECT_EQ(paths[0]->endNode, paths[0]->nextChain->startNode);
    EXPECT_EQ(paths[0]->nextChain->nextChain, nullptr);
    EXPECT_EQ(paths[1]->nextChain, nullptr);

    finishRegionMeshRun();
    std::vector<RegionNode*> square = addPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {2, 2, 2, 2});
    addLine(square[4], at(3, 3), 2, nullptr);
    chains = built.build(regionCurves);
    std::vector<BoundaryChain*> both = formLoopsAndOpenPaths(chains);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(both[0]->inLoop);
    EXPECT_FALSE(both[1]->inLoop);
    EXPECT_EQ(both[1]->nextChain, nullptr);
    RegionPolygon* path = buildLoopPolygon(both[1]);
    EXPECT_EQ(path->kind, 1);
    EXPECT_EQ(path->nodeCount, 3);
    destroyRegionPolygon(path);
}

// Loops in a periodic primitive's parameter square (u, v in [0, 1]): a loop wraps around
// a direction when it crosses that seam an odd number of times, each step taken the
// short way round. The seam value is where the crossing step meets the seam, by the
// straight line from its two nodes; the middle node is the node nearest the middle of
// the loop's range in the other parameter.
struct WrapCase {
    const char* name;
    int16_t kind;
    std::vector<std::pair<double, double>> corners;
    int16_t wrapCount;
    double seamValue;    // NAN: not checked
    int middleCorner;    // -1: not checked
};
void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class LoopWrapping : public ::testing::TestWithParam<WrapCase> {
protected:
    void SetUp() override { finishRegionMeshRun(); }
    void TearDown() override {
        currentSurfacePrimitive = nullptr;
        finishRegionMeshRun();
    }
};

TEST_P(LoopWrapping, TheSeamCrossingsOfEachLoopGiveItsWrapSeamValueAndMiddleNode) {
    const WrapCase& c = GetParam();
    SurfacePrimitive primitive{};
    primitive.kind = c.kind;
    currentSurfacePrimitive = &primitive;
    std::vector<RegionNode*> ring = addPolygon(c.corners, std::vector<int>(c.corners.size(), 1));
    BuiltChains built;
    std::vector<BoundaryChain*> chains = built.build(regionCurves);
    std::vector<BoundaryChain*> loops = formLoopsAndOpenPaths(chains);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0]->wrapCount, c.wrapCount);
    if (!std::isnan(c.seamValue)) {
        EXPECT_NEAR(loops[0]->seamValue, c.seamValue, 1e-12);
    }
    if (c.middleCorner >= 0) {
        EXPECT_EQ(loops[0]->middleNode, ring[static_cast<size_t>(c.middleCorner)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RegionMesher, LoopWrapping,
    ::testing::Values(
        // Around the cylinder once: (0.85, 0.5) to (0.1, 0.2) runs on to (1.1, 0.2) and
        // meets u = 1 at 0.6 of the way, v = 0.5 - 0.6 * 0.3; v middle 0.35 is nearest 0.3.
        WrapCase{"CylinderLoopAroundU", primitiveCylinder, {{0.1, 0.2}, {0.35, 0.3}, {0.6, 0.45}, {0.85, 0.5}}, 1, 0.32, 1},
        WrapCase{"CylinderPatch", primitiveCylinder, {{0.2, 0.2}, {0.4, 0.25}, {0.3, 0.4}}, 0, 0.0, 1},
        // Across the seam and back: two crossings, no wrap.
        WrapCase{"CylinderLoopOverTheSeamAndBack", primitiveCylinder, {{0.9, 0.2}, {0.1, 0.3}, {0.9, 0.4}}, 0, NAN, -1},
        // Around the tube of a torus: (0.25, 0.9) to (0.2, 1.1) meets v = 1 halfway, u 0.225.
        WrapCase{"TorusLoopAroundV", primitiveTorus, {{0.2, 0.1}, {0.3, 0.5}, {0.25, 0.9}}, 2, 0.225, 1},
        // Both ways: last the u crossing, (0.9, 0.7) to (1.3, 0.95) at u = 1 a quarter on.
        WrapCase{"TorusLoopAroundBoth", primitiveTorus,
                 {{0.1, 0.1}, {0.5, 0.3}, {0.85, 0.45}, {0.9, 0.7}, {0.3, 0.95}}, 3, 0.7625, 2},
        // Other kinds are left alone.
        WrapCase{"SphereIsNotClassified", primitiveSphere, {{0.1, 0.2}, {0.35, 0.3}, {0.6, 0.45}, {0.85, 0.5}}, 0, 0.0, -1}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(MeshEdges, SharedSidesAreListedOnceAndMarked) {
    finishRegionMeshRun();
    RegionNode* n[6] = {at(0, 0), at(1, 0), at(2, 0), at(2, 1), at(1, 1), at(0, 1)};
    for (RegionNode* node : n) regionMeshLists.nodeTable.push_back(node);
    auto element = [](std::initializer_list<RegionNode*> nodes) {
        RegionElement* e = createRegionElement(static_cast<int32_t>(nodes.size()));
        int k = 0;
        for (RegionNode* node : nodes) e->nodes[k++] = node;
        return e;
    };
    RegionElement* triangles[2] = {element({n[0], n[1], n[4]}), element({n[0], n[4], n[5]})};
    buildMeshEdges(triangles, 0, 2);
    EXPECT_EQ(regionMeshLists.edges.size(), 5u);
    buildMeshEdges(triangles, 0, 2);
    EXPECT_EQ(regionMeshLists.edges.size(), 5u);
    regionMeshLists.edges.clear();
    RegionElement* quads[2] = {element({n[0], n[1], n[4], n[5]}), element({n[1], n[2], n[3], n[4]})};
    buildEdgesMarkingSharedSides(quads, 0, 2);
    ASSERT_EQ(regionMeshLists.edges.size(), 7u);
    int shared = 0;
    for (MeshEdge* e : regionMeshLists.edges) shared += e->mark;
    EXPECT_EQ(shared, 1);
    // Edges by place: the nodes' positions, either way round, within the coincidence tolerance.
    MeshEdge* bottom = createMeshEdge(n[0], n[1]);
    RegionNode* nearA = at(0, 0.5 * CoincidenceTolerance);
    RegionNode* farB = at(1, 2 * CoincidenceTolerance);
    EXPECT_TRUE(isEdgeAtNodePositions(n[1], nearA, bottom));
    EXPECT_TRUE(isEdgeAtNodePositions(nearA, n[1], bottom));
    EXPECT_FALSE(isEdgeAtNodePositions(nearA, farB, bottom));
    EXPECT_FALSE(isEdgeAtNodePositions(n[0], n[0], bottom));
    finishRegionMeshRun();
}

// A node that the triangles round it do not close round stands on a border of the mesh
// though no boundary node: the removal of badly connected nodes leaves it and its
// elements as they are. Taken out, the open fan of four (its sides to B and E held once)
// came back as an element of two nodes, and the fan of three as triangles across its
// mouth, the border moved in.
TEST(MeshImprovement, ANodeTheElementsDoNotCloseRoundIsLeftWithTheirArea) {
    struct Fan {
        const char* name;
        int triangles;
    };
    const Fan fans[] = {{"four about the node, open between B and E", 4}, {"three, open between B and D", 3}};
    const int16_t keptShape = autoMeshElementShape;
    autoMeshElementShape = autoShapeTriangles;
    for (const Fan& fan : fans) {
        SCOPED_TRACE(fan.name);
        finishRegionMeshRun();
        auto node = [](double x, double y) {
            const double p[3] = {x, y, 0};
            return addRegionNode(p);
        };
        RegionNode* n = node(0, 0);
        // Round the node every 60 degrees: B, A, C, D, E.
        RegionNode* B = node(1, 0);
        RegionNode* A = node(0.5, std::sqrt(0.75));
        RegionNode* C = node(-0.5, std::sqrt(0.75));
        RegionNode* D = node(-1, 0);
        RegionNode* E = node(-0.5, -std::sqrt(0.75));
        std::vector<std::array<RegionNode*, 3>> corners = {{A, B, n}, {A, n, C}, {C, n, D}, {E, D, n}};
        corners.resize(static_cast<size_t>(fan.triangles));
        for (const auto& c : corners) {
            RegionElement* e = createRegionElement(3);
            for (int k = 0; k < 3; ++k) e->nodes[k] = c[static_cast<size_t>(k)];
            appendRegionElement(e);
        }
        regionMeshLists.usedNodes = {n};
        regionMeshLists.boundaryNodes = {B, A, C, D, E};
        regionMeshLists.edges.clear();
        buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
        EXPECT_FALSE(removeIrregularInteriorNodes());
        double area = 0;
        int used = 0;
        for (const RegionElement* e : regionMeshLists.elements) {
            ASSERT_EQ(e->nodeCount, 3);
            const double* a = e->nodes[0]->coordinates;
            const double* b = e->nodes[1]->coordinates;
            const double* c = e->nodes[2]->coordinates;
            area += 0.5 * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
            for (int k = 0; k < 3; ++k) used += e->nodes[k] == n;
        }
        // Each triangle of the fan is equilateral with side 1.
        EXPECT_NEAR(area, fan.triangles * std::sqrt(3.0) / 4, 1e-12);
        EXPECT_EQ(used, fan.triangles);
    }
    autoMeshElementShape = keptShape;
    finishRegionMeshRun();
}

// Four unit squares round a free centre on a fixed rim: pushed to (1.4, 1.4), the centre
// makes a corner of 157.4 degrees (cos = -0.48 / 0.52), past the 44-degree limit, and the
// only place where every corner is right and every side even is (1, 1); at (1.3, 1.2) no
// corner is more than 36.5 degrees off square and the centre stays; held as a boundary
// node it stays wherever it is; and a quad already turned inside out (centre at (1.7, 1.7),
// beyond the upper square's diagonal) is not the smoothing's to mend.
TEST(MeshImprovement, TheWorstCornerOfPavedQuadsComesBackTowardsARightAngle) {
    struct Case {
        const char* name;
        double start[2];
        bool keepCentre;
        double end[2];
        double tolerance;   // on the end place
    } cases[] = {
        {"centre pushed past the limit", {1.4, 1.4}, false, {1, 1}, 0.01},
        {"centre within the limit", {1.3, 1.2}, false, {1.3, 1.2}, 0},
        {"centre held as a boundary node", {1.4, 1.4}, true, {1.4, 1.4}, 0},
        {"a reflex quad", {1.7, 1.7}, false, {1.7, 1.7}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        auto node = [](double x, double y) {
            const double p[3] = {x, y, 0};
            return addRegionNode(p);
        };
        RegionNode* g[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) g[i][j] = i == 1 && j == 1 ? node(c.start[0], c.start[1]) : node(i, j);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                RegionElement* e = createRegionElement(4);
                e->nodes[0] = g[i][j], e->nodes[1] = g[i + 1][j], e->nodes[2] = g[i + 1][j + 1], e->nodes[3] = g[i][j + 1];
                appendRegionElement(e);
            }
        RegionNode* centre = g[1][1];
        regionMeshLists.usedNodes = {centre};
        regionMeshLists.boundaryNodes = {g[0][0], g[1][0], g[2][0], g[2][1], g[2][2], g[1][2], g[0][2], g[0][1]};
        if (c.keepCentre) regionMeshLists.boundaryNodes.push_back(centre);
        const double limit = 44 * halfPi / 90;
        improveWorstQuadAngles(limit, 1.6);
        improveWorstQuadAngles(limit, 3.0);
        EXPECT_NEAR(centre->coordinates[0], c.end[0], c.tolerance);
        EXPECT_NEAR(centre->coordinates[1], c.end[1], c.tolerance);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                if (i == 1 && j == 1) continue;
                EXPECT_EQ(g[i][j]->coordinates[0], i);
                EXPECT_EQ(g[i][j]->coordinates[1], j);
            }
        if (c.tolerance == 0) continue;
        for (const RegionElement* e : regionMeshLists.elements)
            for (int k = 0; k < 4; ++k) {
                const double* o = e->nodes[k]->coordinates;
                const double* p = e->nodes[(k + 3) % 4]->coordinates;
                const double* q = e->nodes[(k + 1) % 4]->coordinates;
                EXPECT_NEAR(computeCornerAngle(o, p, q) * 90 / halfPi, 90, 1.5);
            }
    }
    finishRegionMeshRun();
}

// Bad corners on the fixed boundary, on small fixtures of nodes 0..n with the quads given
// counter-clockwise (the first quad is the one looked at):
// - a quad whose corner 0 stands between two boundary neighbours on a straight line is
//   found by the straight test; with one of its sides shared by a second quad it is not a
//   boundary corner; a corner of 20 degrees (cosine 0.94) is found by the sharp test;
// - the straight corner with a neighbour across its inner side e-h and none across g-e:
//   the quad takes the neighbour's node i and the neighbour takes l, so the 180-degree
//   corner is gone and the two quads still cover the same hexagon;
// - a lone straight corner whose far node is used by eleven elements: the patch is past
//   ten, the repair gives up with its notice and changes nothing; with ten it is left;
// - a 2 x 2 square with a node in the middle of each side, paved as a pinwheel of four
//   quads round (1, 1), each with a straight corner and neither neighbour free to give a
//   node: the patch of four is filled again as the square's four unit squares round a new
//   centre (node 9), the area still 4.
TEST(MeshImprovement, BadBoundaryCornersAreFoundAndTakeANeighboursNode) {
    using Quad = std::array<int, 4>;
    const double c20 = std::cos(20 * halfPi / 90), s20 = std::sin(20 * halfPi / 90);
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> points;
        std::vector<Quad> quads;
        std::vector<int> fixed;
        int corner;                     // found in the first quad
        int result;                     // of the repair
        std::vector<Quad> after;        // the quads after it, when it changed them
        const char* notice;
    };
    // A fan of quads round node 2 that touch it only there.
    auto fan = [](int count) {
        Case c{"", {{1, 0}, {2, 0}, {1.5, 1}, {0, 0}}, {{0, 1, 2, 3}}, {0, 1, 3}, 0, 0, {}, nullptr};
        for (int k = 0; k < count; ++k) {
            double a = 0.2 + 2.6 * k / count, b = a + 1.3 / count;
            int n = static_cast<int>(c.points.size());
            c.points.push_back({1.5 + std::cos(a), 1 + std::sin(a)});
            c.points.push_back({1.5 + 1.5 * std::cos(a + 0.5 * (b - a)), 1 + 1.5 * std::sin(a + 0.5 * (b - a))});
            c.points.push_back({1.5 + std::cos(b), 1 + std::sin(b)});
            c.quads.push_back({2, n, n + 1, n + 2});
        }
        return c;
    };
    Case eleven = fan(10), ten = fan(9);
    eleven.name = "patch of eleven", eleven.result = -1, eleven.notice = "Number of adjacent elements exceeds the limit.";
    ten.name = "patch of ten";
    const Case cases[] = {
        {"straight corner", {{1, 0}, {2, 0}, {1.5, 1}, {0, 0}}, {{0, 1, 2, 3}}, {0, 1, 3}, 0, 0, {}, nullptr},
        {"straight corner with a shared side",
         {{1, 0}, {2, 0}, {1.5, 1}, {0, 0}, {1, -1}, {2, -1}},
         {{0, 1, 2, 3}, {0, 4, 5, 1}},
         {0, 1, 3, 4, 5},
         -1, 0, {}, nullptr},
        {"20-degree corner", {{0, 0}, {2, 0}, {2.2, 0.5}, {2 * c20, 2 * s20}}, {{0, 1, 2, 3}}, {0, 1, 3}, 0, 0, {}, nullptr},
        {"straight corner beside a neighbour",
         {{1, 0}, {2, 0}, {1.5, 1}, {0, 0}, {0.5, 2}, {-1, 1}},
         {{0, 1, 2, 3}, {5, 3, 2, 4}},
         {0, 1, 3},
         0, 1, {{0, 1, 2, 4}, {5, 3, 0, 4}}, nullptr},
        eleven,
        ten,
        {"pinwheel re-meshed",
         {{1, 0}, {2, 0}, {1, 1}, {0, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},
         {{0, 1, 2, 3}, {2, 1, 4, 5}, {2, 5, 6, 7}, {3, 2, 7, 8}},
         {0, 1, 3, 4, 5, 6, 7, 8},
         0, 1, {{7, 8, 9, 6}, {8, 3, 0, 9}, {0, 1, 4, 9}, {4, 5, 6, 9}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        ReportRecorder recorder;
        std::vector<RegionNode*> nodes;
        for (const auto& p : c.points) {
            const double xyz[3] = {p[0], p[1], 0};
            nodes.push_back(addRegionNode(xyz));
        }
        for (const Quad& q : c.quads) {
            RegionElement* e = createRegionElement(4);
            for (int k = 0; k < 4; ++k) e->nodes[k] = nodes[static_cast<size_t>(q[static_cast<size_t>(k)])];
            appendRegionElement(e);
        }
        regionMeshLists.usedNodes.clear(), regionMeshLists.boundaryNodes.clear();
        for (size_t k = 0; k < nodes.size(); ++k) {
            bool fixed = std::find(c.fixed.begin(), c.fixed.end(), static_cast<int>(k)) != c.fixed.end();
            (fixed ? regionMeshLists.boundaryNodes : regionMeshLists.usedNodes).push_back(nodes[k]);
            nodes[k]->fixedMark = fixed;
        }
        EXPECT_EQ(findBadBoundaryCorner(regionMeshLists.elements[0]), c.corner);
        std::vector<Quad> before;
        auto quadsNow = [&]() {
            std::vector<Quad> quads;
            for (const RegionElement* e : regionMeshLists.elements) {
                Quad q;
                for (int k = 0; k < 4; ++k)
                    q[static_cast<size_t>(k)] = static_cast<int>(std::find(nodes.begin(), nodes.end(), e->nodes[k]) - nodes.begin());
                quads.push_back(q);
            }
            return quads;
        };
        before = quadsNow();
        auto area = [&]() {
            double twice = 0;
            for (const RegionElement* e : regionMeshLists.elements)
                for (int k = 0; k < 4; ++k) {
                    const double* a = e->nodes[k]->coordinates;
                    const double* b = e->nodes[(k + 1) % 4]->coordinates;
                    twice += a[0] * b[1] - b[0] * a[1];
                }
            return 0.5 * twice;
        };
        const double areaBefore = area();
        EXPECT_EQ(repairBadBoundaryCorners(), c.result);
        EXPECT_EQ(quadsNow(), c.after.empty() ? before : c.after);
        EXPECT_NEAR(area(), areaBefore, 1e-12);
        // The free nodes the run keeps are exactly those the quads use.
        std::vector<const RegionNode*> inQuads, used(regionMeshLists.usedNodes.begin(), regionMeshLists.usedNodes.end());
        for (const RegionElement* e : regionMeshLists.elements)
            for (int k = 0; k < 4; ++k)
                if (!e->nodes[k]->fixedMark) inQuads.push_back(e->nodes[k]);
        std::sort(inQuads.begin(), inQuads.end()), std::sort(used.begin(), used.end());
        inQuads.erase(std::unique(inQuads.begin(), inQuads.end()), inQuads.end());
        EXPECT_EQ(used, inQuads);
        // Only the pinwheel makes a node: the centre of its four mid-side nodes.
        for (size_t k = nodes.size(); k < regionMeshLists.nodeTable.size(); ++k) {
            EXPECT_DOUBLE_EQ(regionMeshLists.nodeTable[k]->coordinates[0], 1.0);
            EXPECT_DOUBLE_EQ(regionMeshLists.nodeTable[k]->coordinates[1], 1.0);
        }
        if (c.notice) EXPECT_EQ(recorder.notices(), std::vector<std::string>{c.notice});
        else EXPECT_TRUE(recorder.notices().empty());
        for (size_t k = 0; k < nodes.size(); ++k) {
            EXPECT_EQ(nodes[k]->coordinates[0], c.points[k][0]);
            EXPECT_EQ(nodes[k]->coordinates[1], c.points[k][1]);
        }
        if (c.result == 1)
            for (const RegionElement* e : regionMeshLists.elements) EXPECT_EQ(findBadBoundaryCorner(e), -1);
    }
    finishRegionMeshRun();
}

// The clean-up of paved quads, one small fixture a step (nodes 0..n, quads counter-clockwise):
// - two quads on the same four nodes: the later goes;
// - a quad hanging on two free nodes no other quad uses: it goes with them;
// - a 2 x 2 square split through its free centre (a doublet): the first quad takes the
//   second's far corner and becomes the square;
// - one free node amid four quads of fixed nodes, its side neighbours (1, 0), (2, 1.2),
//   (1.1, 2) and (0, 1): one iteration moves it to their mean (1.025, 1.05), the corners
//   (diagonal neighbours) not counted, and a hundred leave it there; where that mean would
//   leave one of its quads reflex, the node stays where it was;
// - a sliver turning back at node 1 (nodes 0 and 2 0.0206 apart, its longest side 1): it
//   goes, node 2 merged into node 0 at their midpoint in the quad beyond, or into node 2
//   where node 2 is fixed; nothing happens when both are fixed;
// - a quad with a reflex corner at (0.5, 0.5): left by the fold test, taken by the
//   inverted test through that corner (the free reflex node merged into the fixed corner).
TEST(MeshImprovement, PavedQuadsAreCleanedOfRedundantFoldedAndInvertedElements) {
    using Quad = std::array<int, 4>;
    struct Moved {
        int node;
        double x, y;
    };
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> points;
        std::vector<Quad> quads;
        std::vector<int> fixed;
        void (*step)();
        std::vector<Quad> after;
        std::vector<Moved> moved;
    };
    const std::vector<std::array<double, 2>> sliver = {{0, 0}, {1, 0}, {0.02, 0.005}, {-0.5, 0.5}, {0.5, 1}, {-0.5, 1.2}};
    const std::vector<std::array<double, 2>> reflex = {{0, 0}, {2, 0}, {0.5, 0.5}, {0, 2}};
    const std::vector<std::array<double, 2>> grid = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1.3, 0.8}, {2, 1.2}, {0, 2}, {1.1, 2}, {2, 2}};
    const std::vector<Quad> gridQuads = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
    // The grid's corner (2, 0) drawn in to (0.95, -0.5): the mean (1, 1) would leave the quad
    // of that corner reflex at (1, 0).
    std::vector<std::array<double, 2>> bent = grid;
    bent[2] = {0.95, -0.5}, bent[4] = {1.3, 1}, bent[5] = {2, 1}, bent[7] = {1, 2};
    const Case cases[] = {
        {"duplicate", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}, {1, 2, 3, 0}}, {0, 1, 2, 3}, removeRedundantElements, {{0, 1, 2, 3}}, {}},
        {"hanging quad",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}},
         {{0, 1, 2, 3}, {1, 4, 5, 2}},
         {0, 1, 2, 3},
         removeRedundantElements,
         {{0, 1, 2, 3}},
         {}},
        {"doublet",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}},
         {{0, 1, 2, 4}, {2, 3, 0, 4}},
         {0, 1, 2, 3},
         removeRedundantElements,
         {{0, 1, 2, 3}},
         {}},
        {"one smoothing iteration", grid, gridQuads, {0, 1, 2, 3, 5, 6, 7, 8}, [] { smoothQuadMesh(1); }, gridQuads, {{4, 1.025, 1.05}}},
        {"a hundred iterations", grid, gridQuads, {0, 1, 2, 3, 5, 6, 7, 8}, [] { smoothQuadMesh(100); }, gridQuads, {{4, 1.025, 1.05}}},
        {"smoothing that would make a quad reflex", bent, gridQuads, {0, 1, 2, 3, 5, 6, 7, 8}, [] { smoothQuadMesh(100); }, gridQuads,
         {{4, 1.3, 1}}},
        {"folded sliver", sliver, {{0, 1, 2, 3}, {2, 1, 4, 5}}, {1, 3, 4, 5}, removeFoldedElements, {{0, 1, 4, 5}}, {{0, 0.01, 0.0025}}},
        {"folded sliver, node 2 fixed", sliver, {{0, 1, 2, 3}, {2, 1, 4, 5}}, {1, 2, 3, 4, 5}, removeFoldedElements, {{2, 1, 4, 5}}, {{2, 0.02, 0.005}}},
        {"folded sliver, both fixed", sliver, {{0, 1, 2, 3}, {2, 1, 4, 5}}, {0, 1, 2, 3, 4, 5}, removeFoldedElements,
         {{0, 1, 2, 3}, {2, 1, 4, 5}}, {}},
        {"reflex corner, fold test", reflex, {{0, 1, 2, 3}}, {0, 1, 3}, removeFoldedElements, {{0, 1, 2, 3}}, {}},
        {"reflex corner, inverted test", reflex, {{0, 1, 2, 3}}, {0, 1, 3}, removeFoldedOrInvertedElements, {}, {}},
        {"convex quad, inverted test", {{0, 0}, {2, 0}, {2.2, 1.5}, {0, 2}}, {{0, 1, 2, 3}}, {0, 1, 3}, removeFoldedOrInvertedElements,
         {{0, 1, 2, 3}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        std::vector<RegionNode*> nodes;
        for (const auto& p : c.points) {
            const double xyz[3] = {p[0], p[1], 0};
            nodes.push_back(addRegionNode(xyz));
        }
        for (const Quad& q : c.quads) {
            RegionElement* e = createRegionElement(4);
            for (int k = 0; k < 4; ++k) e->nodes[k] = nodes[static_cast<size_t>(q[static_cast<size_t>(k)])];
            appendRegionElement(e);
        }
        regionMeshLists.usedNodes.clear(), regionMeshLists.boundaryNodes.clear();
        for (size_t k = 0; k < nodes.size(); ++k) {
            bool fixed = std::find(c.fixed.begin(), c.fixed.end(), static_cast<int>(k)) != c.fixed.end();
            (fixed ? regionMeshLists.boundaryNodes : regionMeshLists.usedNodes).push_back(nodes[k]);
        }
        c.step();
        std::vector<Quad> quads;
        std::set<const RegionNode*> inQuads;
        for (const RegionElement* e : regionMeshLists.elements) {
            Quad q;
            for (int k = 0; k < 4; ++k) {
                q[static_cast<size_t>(k)] = static_cast<int>(std::find(nodes.begin(), nodes.end(), e->nodes[k]) - nodes.begin());
                if (!e->nodes[k]->fixedMark) inQuads.insert(e->nodes[k]);
            }
            quads.push_back(q);
        }
        EXPECT_EQ(quads, c.after);
        for (const Moved& m : c.moved) {
            EXPECT_NEAR(nodes[static_cast<size_t>(m.node)]->coordinates[0], m.x, 1e-12);
            EXPECT_NEAR(nodes[static_cast<size_t>(m.node)]->coordinates[1], m.y, 1e-12);
        }
        // The boundary's nodes stay fixed, and the free nodes kept are those the quads use.
        for (int k : c.fixed) EXPECT_EQ(nodes[static_cast<size_t>(k)]->fixedMark, 1);
        EXPECT_EQ(std::set<const RegionNode*>(regionMeshLists.usedNodes.begin(), regionMeshLists.usedNodes.end()), inQuads);
    }
    finishRegionMeshRun();
}

// A straight boundary corner whose far node is used by eleven quads (their other nodes on
// the boundary): the clean-up gives up with the notice once, and the run with it.
TEST(MeshImprovement, TheCleanUpGivesUpOnACornerPatchPastTen) {
    finishRegionMeshRun();
    ReportRecorder recorder;
    auto node = [](double x, double y) {
        const double xyz[3] = {x, y, 0};
        RegionNode* n = addRegionNode(xyz);
        regionMeshLists.boundaryNodes.push_back(n);
        return n;
    };
    RegionNode* e = node(1.5, 1);
    RegionElement* corner = createRegionElement(4);
    corner->nodes[0] = node(1, 0), corner->nodes[1] = node(2, 0), corner->nodes[2] = e, corner->nodes[3] = node(0, 0);
    appendRegionElement(corner);
    regionMeshLists.boundaryNodes.erase(regionMeshLists.boundaryNodes.begin());
    regionMeshLists.usedNodes = {e};
    for (int k = 0; k < 10; ++k) {
        double a = 0.2 + 2.6 * k / 10, b = a + 0.13;
        RegionElement* q = createRegionElement(4);
        q->nodes[0] = e;
        q->nodes[1] = node(1.5 + std::cos(a), 1 + std::sin(a));
        q->nodes[2] = node(1.5 + 1.5 * std::cos(a + 0.065), 1 + 1.5 * std::sin(a + 0.065));
        q->nodes[3] = node(1.5 + std::cos(b), 1 + std::sin(b));
        appendRegionElement(q);
    }
    EXPECT_FALSE(cleanUpQuadMesh());
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Number of adjacent elements exceeds the limit."});
    finishRegionMeshRun();
}

// In a quadrilateral mesh an inner node of two elements (a doublet) goes and its two
// quadrilaterals become one; the same node kept as a boundary node stays, and a node of
// four elements leaves the mesh as it was.
TEST(MeshImprovement, TheValenceCleanUpRemovesAnInnerDoubletOnly) {
    struct Case {
        const char* name;
        bool grid;         // else the doublet: a 2 x 2 square split through its centre V
        bool keepCentre;   // V among the boundary nodes
        size_t elements, edges, used;
    } cases[] = {
        {"inner doublet", false, false, 1, 4, 0},
        {"doublet at a boundary node", false, true, 2, 6, 1},
        {"node of four quadrilaterals", true, false, 4, 12, 1},
    };
    const int16_t keptShape = autoMeshElementShape;
    autoMeshElementShape = autoShapeQuadrilaterals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        auto node = [](double x, double y) {
            const double p[3] = {x, y, 0};
            return addRegionNode(p);
        };
        auto quad = [](RegionNode* a, RegionNode* b, RegionNode* cc, RegionNode* d) {
            RegionElement* e = createRegionElement(4);
            e->nodes[0] = a, e->nodes[1] = b, e->nodes[2] = cc, e->nodes[3] = d;
            appendRegionElement(e);
        };
        RegionNode* centre = node(1, 1);
        std::vector<RegionNode*> rim;
        if (c.grid) {
            RegionNode* g[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) g[i][j] = i == 1 && j == 1 ? centre : node(i, j);
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) quad(g[i][j], g[i + 1][j], g[i + 1][j + 1], g[i][j + 1]);
            rim = {g[0][0], g[1][0], g[2][0], g[2][1], g[2][2], g[1][2], g[0][2], g[0][1]};
        } else {
            RegionNode* a = node(0, 0);
            RegionNode* b = node(2, 0);
            RegionNode* cc = node(2, 2);
            RegionNode* d = node(0, 2);
            quad(a, b, cc, centre), quad(a, centre, cc, d);
            rim = {a, b, cc, d};
        }
        regionMeshLists.usedNodes = {centre};
        regionMeshLists.boundaryNodes = rim;
        if (c.keepCentre) regionMeshLists.boundaryNodes.push_back(centre);
        regionMeshLists.edges.clear();
        buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
        cleanUpQuadValences(regionMeshLists.boundaryNodes.data(), static_cast<int32_t>(regionMeshLists.boundaryNodes.size()));
        EXPECT_EQ(regionMeshLists.elements.size(), c.elements);
        EXPECT_EQ(regionMeshLists.edges.size(), c.edges);
        EXPECT_EQ(regionMeshLists.usedNodes.size(), c.used);
        double area = 0;
        std::set<RegionNode*> corners;
        for (const RegionElement* e : regionMeshLists.elements) {
            ASSERT_EQ(e->nodeCount, 4);
            double twice = 0;
            for (int k = 0; k < 4; ++k) {
                const double* p = e->nodes[k]->coordinates;
                const double* q = e->nodes[(k + 1) % 4]->coordinates;
                twice += p[0] * q[1] - q[0] * p[1];
                corners.insert(e->nodes[k]);
            }
            EXPECT_GT(twice, 0) << "turning the same way";
            area += twice / 2;
        }
        EXPECT_NEAR(area, 4, 1e-12);
        EXPECT_EQ(corners.count(centre), c.used) << "the centre still a corner";
        EXPECT_NEAR(centre->coordinates[0], 1, 0);
        EXPECT_NEAR(centre->coordinates[1], 1, 0);
    }
    autoMeshElementShape = keptShape;
    finishRegionMeshRun();
}

// The other rules of the valence clean-up, each on a fixture where it alone can fire, with
// the quality (corner angles folded below pi/2, summed, over pi, times shortest over
// longest side) worked by hand:
// - three quadrilaterals round a node of a regular hexagon are rhombi of 4/3, and any
//   split of the hexagon gives two half hexagons of 2/3: the node stays, and the scan goes
//   on to a hexagon of 2 x 1 with its long sides bent out by 1/4 round (1, 1/2), whose
//   old mean is 0.97 and whose split between the bent corners gives two quadrilaterals
//   of 1.13 (the other splits 0.58);
// - two three-element nodes on a 2 x 1 rectangle's diagonals, joined by an edge: every
//   hexagon round one node has three nodes in line, but the hexagon round both splits
//   into the two unit squares (2);
// - a diamond whose left and right corners have three elements each (their own hexagons
//   split at 0.5 against 1.17) collapses, the two corners meeting at their midpoint;
//   with one of them kept nothing happens.
TEST(MeshImprovement, TheValenceCleanUpResplitsThreeElementNodesAndEdgesAndCollapsesADiamond) {
    using Quad = std::array<int, 4>;
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> points;
        std::vector<Quad> quads;
        std::vector<int> kept, used;
        std::vector<Quad> expected;
        size_t edges, usedAfter;
        int moved;                      // a node that moves, -1 none
        double movedTo[2];
    };
    const double h = std::sqrt(3.0) / 2;
    const std::vector<std::array<double, 2>> rectangleAndPair = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0.5, 0.5}, {1.5, 0.5}};
    const std::vector<std::array<double, 2>> diamond = {{0, 0}, {2, 0}, {4, 0}, {4, 1}, {4, 2}, {2, 2}, {0, 2}, {0, 1}, {1, 1}, {3, 1}};
    const std::vector<Quad> diamondQuads = {{8, 1, 9, 5}, {0, 1, 8, 7}, {7, 8, 5, 6}, {1, 2, 3, 9}, {9, 3, 4, 5}};
    const Case cases[] = {
        {"three-element nodes: a good one stays, a poor one is resplit",
         {{1, 0}, {0.5, h}, {-0.5, h}, {-1, 0}, {-0.5, -h}, {0.5, -h}, {0, 0},
          {10, 0}, {11, -0.25}, {12, 0}, {12, 1}, {11, 1.25}, {10, 1}, {11, 0.5}},
         {{6, 0, 1, 2}, {6, 2, 3, 4}, {6, 4, 5, 0}, {13, 7, 8, 9}, {13, 9, 10, 11}, {13, 11, 12, 7}},
         {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12},
         {6, 13},
         {{6, 0, 1, 2}, {6, 2, 3, 4}, {6, 4, 5, 0}, {8, 9, 10, 11}, {11, 12, 7, 8}},
         16, 1, -1, {0, 0}},
        {"edge of two three-element nodes",
         rectangleAndPair,
         {{4, 5, 0, 6}, {0, 1, 7, 6}, {6, 7, 3, 4}, {1, 2, 3, 7}},
         {0, 1, 2, 3, 4, 5},
         {6, 7},
         {{4, 5, 0, 1}, {1, 2, 3, 4}},
         7, 0, -1, {0, 0}},
        {"diamond of two opposite three-element corners",
         diamond, diamondQuads, {0, 1, 2, 3, 4, 5, 6, 7}, {8, 9},
         {{0, 1, 8, 7}, {7, 8, 5, 6}, {1, 2, 3, 8}, {8, 3, 4, 5}},
         12, 1, 8, {2, 1}},
        {"diamond with one corner kept", diamond, diamondQuads, {0, 1, 2, 3, 4, 5, 6, 7, 9}, {8, 9},
         diamondQuads, 14, 2, 8, {1, 1}},
    };
    // A quadrilateral by its node numbers, started at its smallest one.
    auto canonical = [](Quad q) {
        std::rotate(q.begin(), std::min_element(q.begin(), q.end()), q.end());
        return q;
    };
    auto signedArea = [](const RegionElement* e) {
        double twice = 0;
        for (int k = 0; k < 4; ++k) {
            const double* p = e->nodes[k]->coordinates;
            const double* q = e->nodes[(k + 1) % 4]->coordinates;
            twice += p[0] * q[1] - q[0] * p[1];
        }
        return twice / 2;
    };
    const int16_t keptShape = autoMeshElementShape;
    autoMeshElementShape = autoShapeQuadrilaterals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        std::vector<RegionNode*> nodes;
        std::map<RegionNode*, int> number;
        for (const auto& p : c.points) {
            const double xyz[3] = {p[0], p[1], 0};
            nodes.push_back(addRegionNode(xyz));
            number[nodes.back()] = static_cast<int>(nodes.size()) - 1;
        }
        double before = 0;
        for (const Quad& q : c.quads) {
            RegionElement* e = createRegionElement(4);
            for (int k = 0; k < 4; ++k) e->nodes[k] = nodes[static_cast<size_t>(q[static_cast<size_t>(k)])];
            appendRegionElement(e);
            before += signedArea(e);
        }
        regionMeshLists.usedNodes.clear();
        for (int u : c.used) regionMeshLists.usedNodes.push_back(nodes[static_cast<size_t>(u)]);
        std::vector<RegionNode*> kept;
        for (int k : c.kept) kept.push_back(nodes[static_cast<size_t>(k)]);
        regionMeshLists.edges.clear();
        buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
        cleanUpQuadValences(kept.data(), static_cast<int32_t>(kept.size()));

        std::vector<Quad> got, want;
        double after = 0;
        for (const RegionElement* e : regionMeshLists.elements) {
            ASSERT_EQ(e->nodeCount, 4);
            Quad q;
            for (int k = 0; k < 4; ++k) q[static_cast<size_t>(k)] = number.at(e->nodes[k]);
            got.push_back(canonical(q));
            EXPECT_GT(signedArea(e), 0) << "turning the same way";
            after += signedArea(e);
        }
        for (const Quad& q : c.expected) want.push_back(canonical(q));
        std::sort(got.begin(), got.end()), std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(regionMeshLists.edges.size(), c.edges);
        EXPECT_EQ(regionMeshLists.usedNodes.size(), c.usedAfter);
        EXPECT_NEAR(after, before, 1e-12);
        for (size_t k = 0; k < nodes.size(); ++k) {
            if (static_cast<int>(k) == c.moved) {
                EXPECT_NEAR(nodes[k]->coordinates[0], c.movedTo[0], 1e-12);
                EXPECT_NEAR(nodes[k]->coordinates[1], c.movedTo[1], 1e-12);
            } else if (std::find(c.kept.begin(), c.kept.end(), static_cast<int>(k)) != c.kept.end()) {
                EXPECT_EQ(nodes[k]->coordinates[0], c.points[k][0]) << "kept node " << k << " moved";
                EXPECT_EQ(nodes[k]->coordinates[1], c.points[k][1]) << "kept node " << k << " moved";
            }
        }
    }
    autoMeshElementShape = keptShape;
    finishRegionMeshRun();
}

// The topology repair's pairs of three-element nodes, all other nodes boundary nodes:
// - a 2 x 1 rectangle with mid-side nodes and the free pair (0.5, 0.5), (1.5, 0.5) on an
//   edge: found side by side, and the four quadrilaterals become the two unit squares;
//   the hexagon's mid-side corners (pi between fixed nodes) are unusable, so only the
//   split between them is valid;
// - a diamond of quadrilaterals whose left and right free corners have three elements
//   each, opposite in the middle one: they meet at their midpoint (2, 1) and it goes.
// The area (2 and 8) is kept, every quadrilateral turning left.
TEST(MeshImprovement, PairsOfThreeElementNodesAreRepairedUnderTheirOwnTests) {
    using Quad = std::array<int, 4>;
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> points;
        std::vector<Quad> quads;
        std::vector<int> free;
        int32_t adjacentAt, opposite;   // in the first quad
        std::vector<Quad> after;
        int moved;
        std::array<double, 2> movedTo;
    };
    const Case cases[] = {
        {"two side by side", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0.5, 0.5}, {1.5, 0.5}},
         {{0, 1, 7, 6}, {4, 5, 0, 6}, {6, 7, 3, 4}, {1, 2, 3, 7}}, {6, 7}, 2, 0, {{1, 2, 3, 4}, {1, 4, 5, 0}}, -1, {0, 0}},
        {"two opposite", {{0, 0}, {2, 0}, {4, 0}, {4, 1}, {4, 2}, {2, 2}, {0, 2}, {0, 1}, {1, 1}, {3, 1}},
         {{8, 1, 9, 5}, {0, 1, 8, 7}, {7, 8, 5, 6}, {1, 2, 3, 9}, {9, 3, 4, 5}}, {8, 9}, -1, 1,
         {{0, 1, 8, 7}, {7, 8, 5, 6}, {1, 2, 3, 8}, {8, 3, 4, 5}}, 8, {2, 1}},
    };
    auto canonical = [](Quad q) {
        std::rotate(q.begin(), std::min_element(q.begin(), q.end()), q.end());
        return q;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishRegionMeshRun();
        std::vector<RegionNode*> nodes;
        for (const auto& p : c.points) {
            const double xyz[3] = {p[0], p[1], 0};
            nodes.push_back(addRegionNode(xyz));
        }
        double before = 0;
        for (const Quad& q : c.quads) {
            RegionElement* e = createRegionElement(4);
            for (int k = 0; k < 4; ++k) e->nodes[k] = nodes[static_cast<size_t>(q[static_cast<size_t>(k)])];
            appendRegionElement(e);
            before += shoelace(std::vector<RegionNode*>(e->nodes, e->nodes + 4));
        }
        for (size_t k = 0; k < nodes.size(); ++k) {
            bool free = std::find(c.free.begin(), c.free.end(), static_cast<int>(k)) != c.free.end();
            (free ? regionMeshLists.usedNodes : regionMeshLists.boundaryNodes).push_back(nodes[k]);
            nodes[k]->fixedMark = !free;
        }
        regionMeshLists.edges.clear();
        buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
        countNodeValences();
        int32_t w = -1;
        EXPECT_EQ(findAdjacentValence3Pair(regionMeshLists.elements[0], &w), c.adjacentAt >= 0);
        EXPECT_EQ(w, c.adjacentAt);
        EXPECT_EQ(findOppositeValence3Pair(regionMeshLists.elements[0]), c.opposite);
        if (c.adjacentAt >= 0) {
            RegionNode* hexagon[6] = {nodes[0], nodes[1], nodes[2], nodes[3], nodes[4], nodes[5]};
            double angles[6];
            for (int k = 0; k < 6; ++k) angles[k] = k == 1 || k == 4 ? pi : pi / 2;
            EXPECT_FALSE(isUsableHexagonCorner(hexagon, angles, 1));
            EXPECT_TRUE(isUsableHexagonCorner(hexagon, angles, 2));
            for (int i = 0; i < 6; ++i) EXPECT_EQ(isHexagonSplitValid(hexagon, angles, i), i % 3 == 1) << "start " << i;
        }
        EXPECT_EQ(repairQuadTopology(), 1);
        std::vector<Quad> got, want;
        double after = 0;
        for (const RegionElement* e : regionMeshLists.elements) {
            ASSERT_EQ(e->nodeCount, 4);
            Quad q;
            for (int k = 0; k < 4; ++k)
                q[static_cast<size_t>(k)] = static_cast<int>(std::find(nodes.begin(), nodes.end(), e->nodes[k]) - nodes.begin());
            got.push_back(canonical(q));
            const double area = shoelace(std::vector<RegionNode*>(e->nodes, e->nodes + 4));
            EXPECT_GT(area, 0);
            after += area;
        }
        for (const Quad& q : c.after) want.push_back(canonical(q));
        std::sort(got.begin(), got.end()), std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_NEAR(after, before, 1e-12);
        if (c.moved >= 0) {
            EXPECT_NEAR(nodes[static_cast<size_t>(c.moved)]->coordinates[0], c.movedTo[0], 1e-12);
            EXPECT_NEAR(nodes[static_cast<size_t>(c.moved)]->coordinates[1], c.movedTo[1], 1e-12);
        }
    }
    finishRegionMeshRun();
}

TEST(RegionGeometry, AnglesFollowTheClockwiseAndTurningConventions) {
    const double p[3] = {1, 0, 0}, o[3] = {0, 0, 0};
    struct Case {
        double q[3];
        double clockwise;
    } cases[] = {{{0, 1, 0}, 3 * pi / 2}, {{0, -1, 0}, pi / 2}, {{-1, 0, 0}, pi}, {{2, 0, 0}, 2 * pi}};
    for (const Case& c : cases) EXPECT_NEAR(computeClockwiseAngle(p, o, c.q), c.clockwise, 1e-12);
    const double from[3] = {-1, 0, 0};
    struct Turn {
        double q[3];
        double turn;
    } turns[] = {{{0, 1, 0}, pi / 2}, {{0, -1, 0}, -pi / 2}, {{1, 0, 0}, 0}, {{-2, 0, 0}, -pi}};
    for (const Turn& t : turns) EXPECT_NEAR(computeSignedTurnAngle(from, o, t.q), t.turn, 1e-12);
}

TEST(RegionGeometry, InsideTestsCountAVertexOnTheRayOnce) {
    finishRegionMeshRun();
    RegionPolygon* squarePolygon = createRegionPolygon(5);
    double corners[5][2] = {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 5; ++i) squarePolygon->nodes[i] = at(corners[i][0], corners[i][1]);
    double inside[3] = {0.5, 0.5, 0}, above[3] = {0.5, 1.5, 0}, onSide[3] = {1, 0.5, 0};
    EXPECT_TRUE(isPointInsidePlanePolygon(inside, squarePolygon));
    EXPECT_TRUE(isPointInsideParameterLoop(inside, squarePolygon));
    EXPECT_FALSE(isPointInsidePlanePolygon(above, squarePolygon));
    EXPECT_FALSE(isPointInsideParameterLoop(above, squarePolygon));
    EXPECT_FALSE(isPointInsideParameterLoop(onSide, squarePolygon));
    destroyRegionPolygon(squarePolygon);
    finishRegionMeshRun();
}

TEST(RegionGeometry, ADuplicatedPolygonHasNewNodesAtTheSamePlaces) {
    finishRegionMeshRun();
    RegionPolygon* open = createRegionPolygon(3);
    open->kind = 1;
    for (int i = 0; i < 3; ++i) {
        open->nodes[i] = at(i, i * i);
        open->nodes[i]->targetSpacing = 0.5 + i;
    }
    size_t before = regionMeshLists.nodeTable.size();
    RegionPolygon* copy = duplicateRegionPolygon(open);
    EXPECT_EQ(regionMeshLists.nodeTable.size(), before + 3);
    EXPECT_EQ(copy->kind, 1);
    ASSERT_EQ(copy->nodeCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(copy->nodes[i], open->nodes[i]);
        EXPECT_EQ(copy->nodes[i]->sourceNode, open->nodes[i]);
        EXPECT_EQ(copy->nodes[i]->targetSpacing, 0.5 + i);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(copy->nodes[i]->coordinates[k], open->nodes[i]->coordinates[k]);
    }
    destroyRegionPolygon(copy);
    destroyRegionPolygon(open);
    finishRegionMeshRun();
}

TEST(RegionGeometry, CutNodesFollowTheSpacingOfTheirEnds) {
    finishRegionMeshRun();
    autoMeshElementShape = autoShapeTriangles;
    struct Case {
        double spacingA, spacingB, length;
        int divisions;
    } cases[] = {{1, 1, 3.4, 3}, {1, 4, 0.5, 1}};
    for (const Case& c : cases) {
        RegionNode* a = at(0, 0);
        RegionNode* b = at(c.length, 0);
        a->targetSpacing = c.spacingA, b->targetSpacing = c.spacingB;
        int32_t n = 0;
        std::vector<RegionNode*> nodes = makeGradedCutNodes(a, b, &n, -1, true);
        EXPECT_EQ(n, c.divisions);
        EXPECT_EQ(nodes.size(), static_cast<size_t>(c.divisions > 1 ? c.divisions - 1 : 0));
    }
    finishRegionMeshRun();
}

// A background element reproduces a linear size field exactly wherever the point lies in
// it, whatever its node count; outside it gives nothing.
TEST(BackgroundSizing, EveryElementKindReproducesALinearSizeField) {
    finishRegionMeshRun();
    auto field = [](double x, double y) { return 1 + 0.5 * x + 0.25 * y; };
    auto sized = [&](double x, double y) {
        RegionNode* n = at(x, y);
        n->targetSpacing = field(x, y);
        return n;
    };
    struct Kind {
        const char* name;
        std::vector<std::array<double, 2>> nodes;   // corners and mid-sides in element order
        std::vector<std::array<double, 2>> inside;
    } kinds[] = {
        {"tria3", {{0, 0}, {2, 0}, {0, 2}}, {{0.5, 0.5}, {1, 1}, {0, 0}, {0.1, 1.7}}},
        {"quad4", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0.5, 1.5}, {1.9, 0.1}, {1, 1}, {2, 2}}},
        {"tria6", {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 2}, {0, 1}}, {{0.2, 0.3}, {1.2, 0.7}, {0.6, 0.6}, {0.1, 1.5}}},
        {"quad8", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, {{0.3, 0.2}, {1, 1}, {1.8, 1.1}, {0.4, 1.9}}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        RegionElement element{};
        element.nodeCount = static_cast<int8_t>(kind.nodes.size());
        for (size_t k = 0; k < kind.nodes.size(); ++k) element.nodes[k] = sized(kind.nodes[k][0], kind.nodes[k][1]);
        for (const auto& p : kind.inside) {
            double point[2] = {p[0], p[1]}, spacing = -1;
            ASSERT_TRUE(interpolateBackgroundSpacing(point, &element, &spacing)) << p[0] << ", " << p[1];
            EXPECT_NEAR(spacing, field(p[0], p[1]), 1e-12) << p[0] << ", " << p[1];
        }
        double beyond[2] = {2.5, 1}, spacing = -1;
        EXPECT_FALSE(interpolateBackgroundSpacing(beyond, &element, &spacing));
        EXPECT_EQ(spacing, -1);
    }
    // One node of size 3 among nodes of size 1: the element is split into sub-triangles, a
    // quadrilateral by its 0-2 diagonal, a six-node triangle into four, an eight-node one into
    // eight round a centre of the serendipity weights (-1/4 at corners, 1/2 at mid-sides).
    struct Hat {
        const char* name;
        int kind, raised;
        double x, y, spacing;
    } hats[] = {
        {"quad4 on its 0-2 diagonal's side", 1, 1, 1.5, 0.4, 2.1},
        {"tria6 middle triangle", 2, 3, 0.6, 0.6, 1.4},
        {"tria6 corner triangle without it", 2, 3, 0.2, 0.3, 1},
        {"quad8 centre", 3, 0, 1, 1, 0.5},
        {"quad8 first triangle", 3, 0, 0.5, 0.25, 1.875},
    };
    for (const Hat& hat : hats) {
        SCOPED_TRACE(hat.name);
        const Kind& kind = kinds[hat.kind];
        RegionElement element{};
        element.nodeCount = static_cast<int8_t>(kind.nodes.size());
        for (size_t k = 0; k < kind.nodes.size(); ++k) {
            element.nodes[k] = at(kind.nodes[k][0], kind.nodes[k][1]);
            element.nodes[k]->targetSpacing = static_cast<int>(k) == hat.raised ? 3 : 1;
        }
        double point[2] = {hat.x, hat.y}, spacing = -1;
        ASSERT_TRUE(interpolateBackgroundSpacing(point, &element, &spacing));
        EXPECT_NEAR(spacing, hat.spacing, 1e-12);
    }
    // A sample on the side two elements share (each with nodes of its own) takes the first
    // element's size: along that side, ends of spacing 1 and a sample of 1 give three
    // divisions over 2 sqrt 2; the second's 3 would give two.
    RegionElement first{}, second{};
    first.nodeCount = second.nodeCount = 3;
    RegionNode* lower[3] = {at(0, 0), at(2, 0), at(0, 2)};
    RegionNode* upper[3] = {at(2, 0), at(2, 2), at(0, 2)};
    for (int k = 0; k < 3; ++k) lower[k]->targetSpacing = 1, upper[k]->targetSpacing = 3;
    std::copy(lower, lower + 3, first.nodes), std::copy(upper, upper + 3, second.nodes);
    for (bool firstFirst : {true, false}) {
        backgroundElements = firstFirst ? std::vector<RegionElement*>{&first, &second} : std::vector<RegionElement*>{&second, &first};
        RegionNode* a = at(2, 0);
        RegionNode* b = at(0, 2);
        a->targetSpacing = b->targetSpacing = 1;
        int32_t n = 0;
        makeCutNodesFromBackground(a, b, &n, false);
        EXPECT_EQ(n, firstFirst ? 3 : 2);
    }
    backgroundElements.clear();
    finishRegionMeshRun();
}

// Cut nodes taken from a background size field: where the field is even the nodes are
// evenly spaced at about its size; between ends of unequal spacing alone the divisions
// grow geometrically, by the ratio of the end spacings to the power 1/N (1 then 2 between
// 1 and 4 over 3; by 9^(1/3) between 1 and 9 over 9). A node's size is half the span of
// its two divisions.
TEST(BackgroundSizing, CutNodesFollowTheFieldBetweenTheirEnds) {
    finishRegionMeshRun();
    autoMeshElementShape = autoShapeTriangles;
    struct Case {
        const char* name;
        double spacingA, spacingB, length, field;   // field 0: none (the ends' sizes only)
        int divisions;
        std::vector<double> positions;              // of the nodes along the cut
    };
    const double g = std::cbrt(9.0);
    const Case cases[] = {
        {"even field", 1, 1, 3, 1, 3, {1, 2}},
        {"finer even field", 0.5, 0.5, 3, 0.5, 6, {0.5, 1, 1.5, 2, 2.5}},
        {"cut shorter than its ends' spacing", 4, 4, 1, 4, 1, {}},
        {"graded ends", 1, 4, 3, 0, 2, {1}},
        {"graded ends over three divisions", 1, 9, 9, 0, 3, {9 / (1 + g + g * g), 9 * (1 + g) / (1 + g + g * g)}},
        {"field coarser than the ends", 1, 1, 4, 2, 2, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegionElement lower{}, upper{};
        lower.nodeCount = upper.nodeCount = 3;
        RegionNode* corners[4] = {at(-1, -1), at(c.length + 1, -1), at(c.length + 1, 1), at(-1, 1)};
        for (RegionNode* n : corners) n->targetSpacing = c.field;
        lower.nodes[0] = corners[0], lower.nodes[1] = corners[1], lower.nodes[2] = corners[2];
        upper.nodes[0] = corners[0], upper.nodes[1] = corners[2], upper.nodes[2] = corners[3];
        if (c.field > 0) backgroundElements = {&lower, &upper};
        RegionNode* a = at(0, 0);
        RegionNode* b = at(c.length, 0);
        a->targetSpacing = c.spacingA, b->targetSpacing = c.spacingB;
        int32_t n = 0;
        EXPECT_TRUE(makeCutNodesFromBackground(a, b, &n, false).empty());
        EXPECT_EQ(n, c.divisions);
        backgroundRemeshFlag = 1;
        std::vector<RegionNode*> nodes = makeCutNodes(a, b, &n, -1, true);
        backgroundRemeshFlag = 0;
        EXPECT_EQ(n, c.divisions);
        ASSERT_EQ(nodes.size(), c.positions.size());
        for (size_t k = 0; k < nodes.size(); ++k) {
            EXPECT_NEAR(nodes[k]->coordinates[0], c.positions[k], 1e-12) << k;
            EXPECT_NEAR(nodes[k]->coordinates[1], 0, 1e-12) << k;
        }
        for (size_t k = 0; k < nodes.size(); ++k) {
            double before = k == 0 ? 0 : c.positions[k - 1], after = k + 1 == nodes.size() ? c.length : c.positions[k + 1];
            EXPECT_NEAR(nodes[k]->targetSpacing, (after - before) / 2, 1e-12) << k;
        }
        backgroundElements.clear();
    }
    finishRegionMeshRun();
}

// Samples that no background element holds take the size of the nearest background node:
// ends of 1 over 4 with samples of 2 give w = 0.707, 0.5, 0.5, 0.707 (T = 2.41), two
// divisions and one node in the middle; the far nodes' 0.5 would give seven. A cut beyond
// the division table is refused with its notice and left one side.
TEST(BackgroundSizing, SamplesOutsideTheMeshTakeTheNearestNodeAndTooManyDivisionsAreRefused) {
    finishRegionMeshRun();
    autoMeshElementShape = autoShapeTriangles;
    RegionElement far{};
    far.nodeCount = 3;
    far.nodes[0] = at(10, 10), far.nodes[1] = at(12, 10), far.nodes[2] = at(10, 12);
    far.nodes[0]->targetSpacing = 2, far.nodes[1]->targetSpacing = far.nodes[2]->targetSpacing = 0.5;
    backgroundElements = {&far};
    RegionNode* a = at(0, 0);
    RegionNode* b = at(4, 0);
    a->targetSpacing = b->targetSpacing = 1;
    int32_t n = 0;
    std::vector<RegionNode*> nodes = makeCutNodesFromBackground(a, b, &n, true);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_NEAR(nodes[0]->coordinates[0], 2, 1e-12);
    EXPECT_EQ(nodes[0]->workIndex, 0);

    // 5000 divisions of 1 along a background of 1.
    RegionElement even{};
    even.nodeCount = 3;
    even.nodes[0] = at(-1, -1), even.nodes[1] = at(6000, -1), even.nodes[2] = at(-1, 6000);
    for (RegionNode* corner : even.nodes) if (corner) corner->targetSpacing = 1;
    backgroundElements = {&even};
    RegionNode* c = at(0, 0);
    RegionNode* d = at(5000, 0);
    c->targetSpacing = d->targetSpacing = 1;
    ReportRecorder recorder;
    nodes = makeCutNodesFromBackground(c, d, &n, true);
    EXPECT_TRUE(nodes.empty());
    EXPECT_EQ(n, 1);
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "Max division limit exceeded.");
    backgroundElements.clear();
    finishRegionMeshRun();
}

TEST(RegionGeometry, QuadQualityIsTwoForASquareAndRefusesASliver) {
    finishRegionMeshRun();
    RegionNode* squareNodes[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    EXPECT_NEAR(computeQuadQuality(squareNodes), 2.0, 1e-12);
    RegionNode* sliver[4] = {at(0, 0), at(1, 0), at(1, 0.02), at(0.5, 0.01)};
    EXPECT_EQ(computeQuadQuality(sliver), -1);
    finishRegionMeshRun();
}

}  // namespace

// No two sides or corners alike: a mesher's choice between equal candidates may go either
// way once the nodes are turned and rounded.
void irregularPlateWithHole() {
    addPolygon({{0, 0}, {7.3, 0.4}, {8.1, 5.2}, {3.7, 6.9}, {-0.6, 4.1}}, {9, 7, 6, 8, 5});
    addCircle(3.9, 3.1, 1.1, 17, 0.3);
}

// A region on a tilted plane is meshed in its own plane: it gives the mesh of its flat
// twin turned with it, node for node, each element turning the same way about the plane's
// normal as the twin's about z. The twin is turned by the rotation that takes the axes
// onto the frame of the plane (its normal and the in-plane axes made from it).
TEST_F(RegionMesher, ARegionOnATiltedPlaneMeshesAsItsFlatTwinTurned) {
    const double tilt = 0.5;
    const double normal[3] = {std::sin(tilt / 4) * std::cos(tilt), -std::sin(tilt), std::cos(tilt / 4) * std::cos(tilt)};
    double frame[3][3];
    buildFrameAlongZAxis(normal, frame);
    auto turned = [&](const double* p, double* out) {
        for (int r = 0; r < 3; ++r) out[r] = frame[0][r] * p[0] + frame[1][r] * p[1] + frame[2][r] * p[2] + (r == 2 ? 5 : 0);
    };
    for (int16_t shape : shapes) {
        std::string label = "shape " + std::to_string(shape);
        std::vector<std::vector<std::array<double, 3>>> flat;
        for (bool tilted : {false, true}) {
            finishRegionMeshRun();
            autoMeshElementShape = shape;
            ReportRecorder recorder;
            recorder.answerQuestions(true);
            irregularPlateWithHole();
            if (tilted) {
                std::set<RegionNode*> seen;
                for (RegionCurve& c : regionCurves)
                    for (RegionNode* n : c.nodes)
                        if (seen.insert(n).second) {
                            double p[3];
                            turned(n->coordinates, p);
                            copyCoordinates(p, n->coordinates);
                        }
            }
            ASSERT_TRUE(meshRegionBySubdivision()) << label;
            if (!tilted) {
                for (const RegionElement* e : regionMeshLists.elements) {
                    flat.emplace_back();
                    for (int k = 0; k < e->nodeCount; ++k) {
                        std::array<double, 3> p;
                        turned(e->nodes[k]->coordinates, p.data());
                        flat.back().push_back(p);
                    }
                }
                continue;
            }
            ASSERT_EQ(regionMeshLists.elements.size(), flat.size()) << label;
            for (size_t e = 0; e < flat.size(); ++e) {
                const RegionElement* element = regionMeshLists.elements[e];
                ASSERT_EQ(static_cast<size_t>(element->nodeCount), flat[e].size()) << label;
                for (int k = 0; k < element->nodeCount; ++k)
                    for (int d = 0; d < 3; ++d)
                        ASSERT_NEAR(element->nodes[k]->coordinates[d], flat[e][k][d], 1e-9) << label << " element " << e;
            }
        }
    }
}

// The frame searched after a failed attempt faces the side the least-squares plane faces,
// whichever way the outline runs, so a retried region is not meshed mirrored either.
TEST_F(RegionMesher, TheSearchedFrameOfATiltedOutlineFacesTheSideOfItsPlane) {
    const double tilt = 0.5;
    const double normal[3] = {std::sin(tilt / 4) * std::cos(tilt), -std::sin(tilt), std::cos(tilt / 4) * std::cos(tilt)};
    double plane[3][3];
    buildFrameAlongZAxis(normal, plane);
    const std::vector<std::pair<double, double>> corners = {{0, 0}, {7.3, 0.4}, {8.1, 5.2}, {3.7, 6.9}, {-0.6, 4.1}};
    for (bool reversed : {false, true}) {
        finishRegionMeshRun();
        std::vector<RegionNode*> outline;
        for (auto [x, y] : corners) {
            double p[3];
            for (int r = 0; r < 3; ++r) p[r] = plane[0][r] * x + plane[1][r] * y + plane[2][r] * 2;
            outline.push_back(createRegionNode(p));
            outline.back()->junctionMark = 1;
        }
        if (reversed) std::reverse(outline.begin(), outline.end());
        double frame[3][3];
        searchRegionFrame(outline.data(), static_cast<int32_t>(outline.size()), frame);
        EXPECT_NEAR(computeDotProduct(frame[2], normal), 1, 1e-9) << reversed;
        double z[3];
        computeCrossProduct(frame[0], frame[1], z);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(z[k], frame[2][k], 1e-9) << reversed;   // right-handed
        EXPECT_TRUE(isOutlineSimpleInFrame(outline.data(), static_cast<int32_t>(outline.size()), frame)) << reversed;
    }
}

// The curve graph of a region build and its loop search: curves are chained through
// points where two curve ends meet, dangling chains are pruned, and the minimal loops
// are found by the tightest turn and kept by the ray test, which turns down the outside
// of a group of faces. Areas are the shoelace areas of the drawn figures.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "geometry/geometry_kinds.h"
#include "mesh/mesh_regions.h"
#include "mesh/region_curve_graph.h"
#include "mesh/region_nesting.h"
#include "mesh/volume_meshing.h"
#include "shell/fresh_model.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "shell/program_entry.h"
#include "tests/mesh/region_model_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The build's lists outlive it until the next build or the tool's exit: each test frees them.
class RegionCurveGraph : public RegionModel {
protected:
    void TearDown() override {
        freeMeshRegions();
        RegionModel::TearDown();
    }
};
using regionmodel::circle;
using regionmodel::line;

struct GraphCase {
    const char* name;
    void (*build)();
    size_t chains;                 // chains left after pruning and merging
    std::vector<double> areas;     // region areas, ascending
};

void threeLinesAtOnePoint() { line(0, 0, 1, 0, 1), line(0, 0, 0, 1, 1), line(0, 0, -1, -1, 1); }
void squareOfFourLines() { line(0, 0, 2, 0, 1), line(2, 0, 2, 2, 1), line(2, 2, 0, 2, 1), line(0, 2, 0, 0, 1); }
// A unit square, a closed ring of its own, touching the square's corner (2, 0).
void ringTouchingASquareCorner() {
    squareOfFourLines();
    line(2, 0, 3, 0, 1);
    line(3, 0, 3, -1, 1), line(3, -1, 2, -1, 1), line(2, -1, 2, 0, 1);
}
// Two rectangles 1 × 1 and 2 × 1 sharing the side x = 1; the bottom and top are split
// there, so the walk meets straight joints.
void twoAdjacentRectangles() {
    line(0, 0, 1, 0, 1), line(1, 0, 3, 0, 1), line(3, 0, 3, 1, 1), line(3, 1, 1, 1, 1), line(1, 1, 0, 1, 1),
        line(0, 1, 0, 0, 1), line(1, 0, 1, 1, 1);
}
void squareWithADiagonal() { squareOfFourLines(), line(0, 0, 2, 2, 1); }
// Four unit squares round a centre where four chains meet.
void gridOfFourSquares() {
    for (double y : {0.0, 1.0, 2.0}) line(0, y, 1, y, 1), line(1, y, 2, y, 1);
    for (double x : {0.0, 1.0, 2.0}) line(x, 0, x, 1, 1), line(x, 1, x, 2, 1);
}
// A free line inside a square, attached nowhere, and a slit from a side.
void squareWithFreeLineAndSlit() { squareOfFourLines(), line(0.5, 0.5, 1.5, 0.5, 1), line(1, 2, 1, 1.2, 1); }
void circleInASquare() { squareOfFourLines(), circle(1, 1, 0.5, 8); }

TEST_F(RegionCurveGraph, ChainsAndLoopsOfTypicalCurveFigures) {
    const GraphCase cases[] = {
        {"three lines at one point", threeLinesAtOnePoint, 0, {}},
        {"square of four lines", squareOfFourLines, 1, {4}},
        {"closed ring touching a square's corner", ringTouchingASquareCorner, 2, {1, 4}},
        {"two adjacent rectangles", twoAdjacentRectangles, 3, {1, 2}},
        {"square with a diagonal", squareWithADiagonal, 3, {2, 2}},
        {"grid of four squares", gridOfFourSquares, 8, {1, 1, 1, 1}},
        {"free line and slit in a square", squareWithFreeLineAndSlit, 1, {4}},
    };
    for (const GraphCase& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        c.build();
        buildMeshRegions(false);
        EXPECT_EQ(meshRegionChainList.size(), c.chains);
        std::vector<double> areas;
        for (const MeshRegion* r : meshRegionList) areas.push_back(r->area);
        std::sort(areas.begin(), areas.end());
        ASSERT_EQ(areas.size(), c.areas.size());
        for (size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], c.areas[i], 1e-12 * c.areas[i]);
        freeMeshRegions();
    }
}

TEST_F(RegionCurveGraph, ASquareOfFourLinesIsOneClosedChainAndItsSlitAndFreeLineAreInnerCurves) {
    squareWithFreeLineAndSlit();
    buildMeshRegions(false);
    ASSERT_EQ(meshRegionChainList.size(), 1u);
    EXPECT_EQ(meshRegionChainList[0]->curves.size(), 4u);
    EXPECT_EQ(meshRegionChainList[0]->startPoint, meshRegionChainList[0]->endPoint);
    ASSERT_EQ(meshRegionList.size(), 1u);
    EXPECT_EQ(meshRegionList[0]->innerCurves.size(), 2u);
}

TEST_F(RegionCurveGraph, JointsOfTwoAdjacentRectanglesTurnAboutTheirPlaneNormal) {
    twoAdjacentRectangles();
    buildMeshRegions(false);
    // Two branch points with three chain ends each: three joints at each.
    ASSERT_EQ(chainJointList.size(), 6u);
    int straight = 0;
    for (const ChainJoint* j : chainJointList) {
        if (isStraightJointAngle(j->turningAngle)) {
            ++straight;
            continue;
        }
        EXPECT_NEAR(j->turningAngle, 3.14159265358979323846 / 2, 1e-12);
        EXPECT_NEAR(std::fabs(j->turningNormal[2]), 1, 1e-12);
        EXPECT_EQ(j->used, 1);
    }
    EXPECT_EQ(straight, 2);
}

TEST_F(RegionCurveGraph, AHoleIsTheInnerRegionAndInnerChainOfItsSquare) {
    circleInASquare();
    buildMeshRegions(false);
    ASSERT_EQ(meshRegionList.size(), 2u);
    MeshRegion* square = meshRegionList[0]->area > meshRegionList[1]->area ? meshRegionList[0] : meshRegionList[1];
    MeshRegion* hole = square == meshRegionList[0] ? meshRegionList[1] : meshRegionList[0];
    EXPECT_EQ(square->innerRegions, std::vector<MeshRegion*>{hole});
    EXPECT_EQ(square->innerChains, hole->boundaryChains);
    EXPECT_TRUE(hole->innerRegions.empty());
}

TEST(RayCrossing, SegmentsAgainstThePositiveXAxis) {
    struct Case {
        double a[2], b[2];
        int32_t expected;
    } cases[] = {
        {{1, -1}, {1, 1}, 1},     // crosses ahead
        {{-1, -1}, {-1, 1}, 0},   // behind the origin
        {{1, 1}, {2, 2}, 0},      // above
        {{1, 0}, {2, 0}, -1},     // along the ray
        {{1, 0}, {1, 1}, -1},     // through a segment end
        {{-1, -1}, {1, 1}, -1},   // through the origin
        {{-1, 1}, {3, -1}, 1},    // ends on both sides, crossing at x = 1
        {{-3, 1}, {1, -1}, 0},    // crossing at x = -1
    };
    for (const Case& c : cases) EXPECT_EQ(testRayCrossing(c.a, c.b), c.expected) << c.a[0] << "," << c.a[1];
}

TEST_F(RegionCurveGraph, TheDiagnosticListingNamesChainsPartnersAndRegionsOnlyWhileDiagnosticsAreOn) {
    twoAdjacentRectangles();
    char path[] = "/tmp/region-diagnostics-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    FILE* saved = logFile;
    logFile = std::fopen(path, "w");
    meshDiagnosticMode = 0;
    buildMeshRegions(false);
    meshDiagnosticMode = 1;
    buildMeshRegions(false);
    meshDiagnosticMode = 0;
    std::fclose(logFile);
    logFile = saved;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    // Curves 1-7 as drawn; points 1 (0,0), 2 (1,0), 3 (3,0), 4 (3,1), 5 (1,1), 6 (0,1).
    // The chains run from branch point to branch point: 2-3-4 (curves 2, 3, 4), 5-2 by
    // the left rectangle (curves 5, 6, 1), and the shared side 2-5 (curve 7).
    EXPECT_EQ(text.str(),
              "curve join 1: 2  3  4  :dot  2  5\n"
              "curve join 2: 5  6  1  :dot  5  2\n"
              "curve join 3: 7  :dot  2  5\n"
              "curve join 1: 2 2:  left=2  3  : right=  2  3  \n"
              "curve join 2: 2 2:  left=1  3  : right=  1  3  \n"
              "curve join 3: 2 2:  left=1  2  : right=  1  2  \n"
              "curve join(vectL vectR): 1\n"
              "     1.000        1.000\n"
              "     0.000        0.000\n"
              "     0.000        0.000\n"
              "curve join(vectL vectR): 2\n"
              "    -1.000       -1.000\n"
              "     0.000        0.000\n"
              "     0.000        0.000\n"
              "curve join(vectL vectR): 3\n"
              "     0.000        0.000\n"
              "     1.000       -1.000\n"
              "     0.000        0.000\n"
              "Region bound 1: insideRegion 0, insideCurve 0 : 1  3  insideJoin \n"
              "Region bound 2: insideRegion 0, insideCurve 0 : 2  3  insideJoin \n");
}

void rectangle(double x0, double y0, double x1, double y1) {
    line(x0, y0, x1, y0, 1), line(x1, y0, x1, y1, 1), line(x1, y1, x0, y1, 1), line(x0, y1, x0, y0, 1);
}

MeshRegion* regionOfArea(double area) {
    for (MeshRegion* r : meshRegionList)
        if (std::fabs(r->area - area) < 1e-9 * area) return r;
    return nullptr;
}

TEST_F(RegionCurveGraph, ARegionInTwoNestedRegionsIsListedOnlyInTheInnerOne) {
    rectangle(0, 0, 10, 10), rectangle(2, 2, 8, 8), circle(5, 5, 1, 4);
    buildMeshRegions(false);
    ASSERT_EQ(meshRegionList.size(), 3u);
    std::vector<MeshRegion*> byArea = meshRegionList;
    std::sort(byArea.begin(), byArea.end(), [](const MeshRegion* a, const MeshRegion* b) { return a->area < b->area; });
    MeshRegion *ring = byArea[0], *middle = byArea[1], *big = byArea[2];
    EXPECT_NEAR(middle->area, 36, 1e-12);
    EXPECT_NEAR(big->area, 100, 1e-12);
    EXPECT_EQ(big->innerRegions, std::vector<MeshRegion*>{middle});
    EXPECT_EQ(middle->innerRegions, std::vector<MeshRegion*>{ring});
    EXPECT_TRUE(ring->innerRegions.empty());
    EXPECT_EQ(big->innerChains, middle->boundaryChains);
    EXPECT_EQ(middle->innerChains, ring->boundaryChains);
}

TEST_F(RegionCurveGraph, TheSharedSideOfTwoRectanglesInASquareIsNoHoleBoundaryOfTheSquare) {
    rectangle(0, 0, 10, 10);
    line(2, 2, 4, 2, 1), line(4, 2, 7, 2, 1), line(7, 2, 7, 4, 1), line(7, 4, 4, 4, 1), line(4, 4, 2, 4, 1),
        line(2, 4, 2, 2, 1), line(4, 2, 4, 4, 1);
    buildMeshRegions(false);
    ASSERT_EQ(meshRegionList.size(), 3u);
    MeshRegion *big = regionOfArea(100), *left = regionOfArea(4), *right = regionOfArea(6);
    ASSERT_TRUE(big && left && right);
    std::vector<MeshRegion*> inner = big->innerRegions;
    std::sort(inner.begin(), inner.end());
    std::vector<MeshRegion*> expected{left, right};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(inner, expected);
    ASSERT_EQ(big->innerChains.size(), 2u);
    for (const RegionChain* chain : big->innerChains) {
        EXPECT_EQ(chain->regionUses, 1);
        EXPECT_EQ(chain->curves.size(), 3u);   // the outer sides, not the shared one
    }
}

TEST(OutlineLocation, RaysThroughOutlinePointsCountOnceWhenPassingAndTwiceWhenTurningBack) {
    regionTolerance = 0.1;
    const OutlinePoints square{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const OutlinePoints diamond{{1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}};
    const OutlinePoints triangle{{0, 0, 0}, {4, 0, 0}, {2, 2, 0}};
    struct Case {
        const char* name;
        const OutlinePoints* outline;
        double q[3];
        int32_t expected;
    } cases[] = {
        {"inside", &square, {1, 1, 0}, 1},
        {"outside", &square, {3, 1, 0}, 0},
        {"off the plane", &square, {1, 1, 0.5}, 0},
        {"within the plane tolerance", &square, {1, 1, 0.05}, 1},
        {"every ray through a corner", &diamond, {1, 1, 0}, 1},
        {"the ray touching the apex from outside", &triangle, {1, 2, 0}, 0},
        {"under the apex", &triangle, {2, 1, 0}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(locatePointInOutline(*c.outline, c.q, true), c.expected) << c.name;
}

// On a screen outline whose depth is a plane, z = 0.3 x - 0.2 y + 5, the inverse-distance
// mean of the crossings' depths along a line is the plane's depth between them, so every
// inside point gets the plane's own depth; next to an edge, the edge's depth there.
TEST(OutlineLocation, AScreenPointInsideGetsTheDepthOfTheOutlinesPlane) {
    auto plane = [](double x, double y) { return 0.3 * x - 0.2 * y + 5; };
    auto onPlane = [&](std::initializer_list<std::array<double, 2>> corners) {
        OutlinePoints outline;
        for (const auto& c : corners) outline.push_back({c[0], c[1], plane(c[0], c[1])});
        return outline;
    };
    const OutlinePoints square = onPlane({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
    const OutlinePoints pentagon = onPlane({{10, 0}, {50, 5}, {60, 40}, {30, 70}, {0, 35}});
    const OutlinePoints notch = onPlane({{0, 0}, {60, 0}, {60, 60}, {30, 20}, {0, 60}});
    struct Case {
        const char* name;
        const OutlinePoints* outline;
        double x, y;
        int32_t expected;
    } cases[] = {
        {"square, off centre", &square, 7.5, 21.25, 1},
        {"pentagon", &pentagon, 33.3, 41.7, 1},
        {"concave, beside the notch", &notch, 10.5, 40.5, 1},
        {"concave, in the notch", &notch, 30.5, 40.5, 0},
        {"outside", &square, 45.5, 10.5, 0},
    };
    for (const Case& c : cases) {
        double q[3] = {c.x, c.y, 0}, depth = -1;
        EXPECT_EQ(locatePointInOutline(*c.outline, q, false, &depth), c.expected) << c.name;
        if (c.expected == 1) {
            EXPECT_NEAR(depth, plane(c.x, c.y), 1e-12) << c.name;
        }
        else EXPECT_EQ(depth, -1) << c.name;
    }
    // Within 1e-6 of the bottom edge the crossing there gives its own depth.
    double nearEdge[3] = {20, 1e-7, 0}, depth = -1;
    EXPECT_EQ(locatePointInOutline(square, nearEdge, false, &depth), 1);
    EXPECT_NEAR(depth, plane(20, 0), 1e-12);
}

TEST(RegionFrame, ATiltedOutlineGetsItsPlaneNormalAsTheThirdRow) {
    // A 4 x 2 rectangle turned 0.5 about the x axis.
    const double c = std::cos(0.5), s = std::sin(0.5);
    OutlinePoints outline{{0, 0, 0}, {4, 0, 0}, {4, 2 * c, 2 * s}, {0, 2 * c, 2 * s}};
    double frame[3][3];
    computeRegionFrame(outline, frame);
    EXPECT_NEAR(std::fabs(frame[2][0]), 0, 1e-12);
    EXPECT_NEAR(std::fabs(frame[2][1]), s, 1e-12);
    EXPECT_NEAR(std::fabs(frame[2][2]), c, 1e-12);
    OutlinePoints mapped = transformRegionOutline(outline, frame);
    for (const auto& p : mapped) EXPECT_NEAR(p[2], mapped[0][2], 1e-12);
}

// A polyline both of whose points are one: it has no direction to join others by.
TEST_F(RegionCurveGraph, APolylineOfNoExtentIsANullCurveAndBoundsNothing) {
    squareOfFourLines();
    const double at[3] = {5, 5, 0};
    Curve* null = createCurveRecord();
    null->kind = curvePolyline;
    null->endPoints[0] = null->endPoints[1] = findOrAddPoint(at);
    resizeCurveControlPoints(null, 2);
    for (int k = 0; k < 3; ++k) null->controlPoints[0][k] = null->controlPoints[1][k] = at[k];
    null->weights[0] = null->weights[1] = 1;
    appendCurve(null);
    ReportRecorder recorder;
    buildMeshRegions(false);
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Null curve exist!"});
    ASSERT_EQ(meshRegionList.size(), 1u);
    EXPECT_NEAR(meshRegionList[0]->area, 4, 1e-12);
}

}  // namespace

namespace {

// A 4 × 4 square of four lines on the plane z = slope·x.
double liftOf(double slope, double x) { return slope * x; }
Curve* liftedLine(double slope, double x0, double y0, double x1, double y1, double off = 0) {
    double a[3] = {x0, y0, liftOf(slope, x0) + off}, b[3] = {x1, y1, liftOf(slope, x1) + off};
    return regionmodel::lineBetween(a, b, 1);
}

}  // namespace

// The middle display point decides, not the ends: a line's midpoint, a circle's point
// half way round; a point off the region's plane by more than the tolerance is outside.
TEST_F(RegionCurveGraph, ACurveIsInsideARegionWhenItsMiddleDisplayPointIs) {
    for (double slope : {0.0, 0.5}) {
        const std::vector<std::pair<double, double>> corners{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        for (size_t i = 0; i < 4; ++i) {
            auto [x0, y0] = corners[i];
            auto [x1, y1] = corners[(i + 1) % 4];
            liftedLine(slope, x0, y0, x1, y1);
        }
        buildMeshRegions(false);
        ASSERT_EQ(meshRegionList.size(), 1u);
        const MeshRegion* square = meshRegionList[0];
        struct Case {
            const char* name;
            Curve* curve;
            bool inside;
        };
        const Case cases[] = {
            {"middle (2, 1)", liftedLine(slope, 1, 1, 3, 1), true},
            {"start inside, middle (5, 3) outside", liftedLine(slope, 3, 3, 7, 3), false},
            {"both ends outside, middle (2, 2) inside", liftedLine(slope, -2, -2, 6, 6), true},
            {"middle (2, 1) but 1 off the plane", liftedLine(slope, 1, 1, 3, 1, 1.0), false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(isCurveMidpointInsideRegion(square, c.curve), c.inside) << c.name << ", slope " << slope;
        if (slope == 0) {
            // Starting at (5.5, 2), outside; half way round at (3.5, 2), inside.
            EXPECT_TRUE(isCurveMidpointInsideRegion(square, circle(4.5, 2, 1, 8)));
            // Starting at (3, 2), inside; half way round at (-3, 2), outside.
            EXPECT_FALSE(isCurveMidpointInsideRegion(square, circle(0, 2, 3, 8)));
        }
        freeMeshRegions();
        clearModelTables();
    }
}

#include <gtest/gtest.h>

#include "analysis/elements/element_axes.h"
#include "analysis/elements/library_element.h"
#include "attributes/records/axis_definitions.h"
#include "attributes/records/local_axis_sets.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "model/model_records.h"
#include "geometry/geometry_kernel.h"
#include "model/element_type_codes.h"
#include "model/project_setup.h"
#include "platform/product_variants.h"
#include "tests/support/test_support.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class LocalAxisSets : public testing::Test {
protected:
    void SetUp() override {
        productVariant = variantStandard;
        setStructuralProjectDefaults();
        analysisSetup.CoordinateCount = 3;
        clearAllLocalAxisSets();
        resetLocalAxisTable();
    }
    void TearDown() override { clearAllLocalAxisSets(); }
};

TEST_F(LocalAxisSets, NewSetsTakeTheFirstFreeName) {
    LocalAxisSet* first = allocateLocalAxisSet();
    EXPECT_STREQ(first->name, "X1");
    LocalAxisSet* second = allocateLocalAxisSet();
    strcpy(second->name, "X3A");
    LocalAxisSet* third = allocateLocalAxisSet();
    EXPECT_STREQ(third->name, "X3B");   // X3 is taken: X3A begins with it
    strcpy(first->name, "X12");
    nameNewLocalAxisSet(second, 1);
    EXPECT_STREQ(second->name, "X1A");
    for (int k = 0; k < 27; ++k) {
        LocalAxisSet* set = allocateLocalAxisSet();
        snprintf(set->name, sizeof set->name, "X9%c", k == 0 ? '0' : 'A' + k - 1);
    }
    LocalAxisSet* extra = allocateLocalAxisSet();
    nameNewLocalAxisSet(extra, 9);
    EXPECT_STREQ(extra->name, "NoName");
}

TEST_F(LocalAxisSets, DefaultKindFollowsTheAnalysisKindAndNewSetsCopyTheCurrentOne) {
    analysisSettings.activeAnalysisKind = elementSolid;
    resetLocalAxisTable();
    EXPECT_EQ(allocateLocalAxisSet()->kind, localAxisVolume);
    analysisSettings.activeAnalysisKind = elementFrame2d;
    resetLocalAxisTable();
    EXPECT_EQ(defaultLocalAxisKind, localAxisLine);
    LocalAxisSet* current = allocateLocalAxisSet();
    current->arrangement = localAxisSpherical;
    attributeSetTables.currentLocalAxisSet = current;
    EXPECT_EQ(allocateLocalAxisSet()->arrangement, localAxisSpherical);
}

TEST_F(LocalAxisSets, RemovedSetsAreParkedAndComeBackInTheirOrder) {
    LocalAxisSet* sets[4];
    for (auto& set : sets) set = allocateLocalAxisSet();
    sets[0]->keepInTable = sets[2]->keepInTable = 1;
    sets[1]->reversed = 1;
    sets[1]->axisBDefined = 1;
    attributeSetTables.savedCurrentLocalAxisSet = sets[3];
    compactLocalAxisSets();
    ASSERT_EQ(attributeSetTables.localAxisSetCount, 2);
    EXPECT_EQ(attributeSetTables.localAxisSetTable[0], sets[0]);
    EXPECT_EQ(attributeSetTables.localAxisSetTable[1], sets[2]);
    EXPECT_EQ(attributeSetTables.localAxisSetTable[2], sets[1]);
    EXPECT_EQ(attributeSetTables.localAxisSetTable[3], sets[3]);
    EXPECT_TRUE(restoreLocalAxisSetOrder());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(attributeSetTables.localAxisSetTable[k], sets[k]);
    EXPECT_EQ(attributeSetTables.currentLocalAxisSet, sets[3]);
    // A new set after a deletion reuses the parked record with its axes.
    compactLocalAxisSets();
    LocalAxisSet* reused = allocateLocalAxisSet();
    EXPECT_EQ(reused, sets[1]);
    EXPECT_EQ(reused->reversed, 0);
    EXPECT_EQ(reused->axisBDefined, 1);
    EXPECT_STREQ(reused->name, "X3A");   // X3 is still live
}

TEST_F(LocalAxisSets, ImportedSetsMatchOnDefinitionNotOnNameOrFlags) {
    LocalAxisSet a{}, b{};
    a.kind = b.kind = localAxisSurface;
    a.axisB[1][0] = b.axisB[1][0] = 1.0;
    strcpy(a.name, "X1");
    strcpy(b.name, "X7");
    b.complete = 1;
    EXPECT_TRUE(areLocalAxisSetsEqual(&a, &b));
    b.axisB[1][0] += 1e-14;
    EXPECT_FALSE(areLocalAxisSetsEqual(&a, &b));
}

TEST_F(LocalAxisSets, TriadBuilders) {
    LocalAxisSet set{};
    set.axisA[1][0] = 2.0;
    set.axisB[1][0] = 1.0;
    set.axisB[1][1] = 1.0;
    double triad[3][3];
    buildRectangularVolumeAxes(&set, triad);
    const double expected[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(triad[i][j], expected[i][j], 1e-12);
    const double base[3] = {0, 0, 0}, top[3] = {0, 0, 4}, along[3] = {0, 3, 0};
    computeDefaultLineElementAxes(base, top, triad);
    EXPECT_NEAR(triad[1][1], 1.0, 1e-12);   // a vertical member: Y = (0, 1, 0)
    productVariant = variantPreAndPostProcessing;
    computeDefaultLineElementAxes(base, along, triad);
    EXPECT_NEAR(triad[2][2], 1.0, 1e-12);   // along Y: Z = (0, 0, 1)
    productVariant = variantStandard;
}

void expectLine(const double line[2][3], const double expected[2][3], double tolerance) {
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(line[p][i], expected[p][i], tolerance) << "point " << p << " " << i;
}

// Axis lines from a drawn or picked line and "As computed" (1e-12).
TEST_F(LocalAxisSets, AxisLinesFromALineAndAsComputed) {
    // A volume set with X (0,0,0)-(2,0,0): the line (3,3,0)-(0,1,0) meets it nearest at
    // (0,0,0) and (0,1,0), so it is turned round; Y starts at the origin, as long as X.
    LocalAxisSet set{};
    set.kind = localAxisVolume, set.arrangement = localAxisRectangular;
    const double x[2][3] = {{0, 0, 0}, {2, 0, 0}};
    defineLocalAxisFromLine(&set, 0, x, false, 3);
    EXPECT_EQ(set.axisADefined, 1);
    EXPECT_EQ(set.axisBDefined, 0);
    const double drawn[2][3] = {{3, 3, 0}, {0, 1, 0}};
    defineLocalAxisFromLine(&set, 1, drawn, false, 3);
    const double y[2][3] = {{0, 0, 0}, {0, 2, 0}};
    expectLine(set.axisB, y, 1e-12);
    EXPECT_TRUE(isLocalAxisDefinitionComplete(&set, false, 3));
    // The first axis reaching the line with its end is turned round first.
    LocalAxisSet turned{};
    turned.kind = localAxisVolume, turned.arrangement = localAxisRectangular;
    const double reversedX[2][3] = {{2, 0, 0}, {0, 0, 0}};
    defineLocalAxisFromLine(&turned, 0, reversedX, false, 3);
    defineLocalAxisFromLine(&turned, 1, drawn, false, 3);
    expectLine(turned.axisA, x, 1e-12);
    expectLine(turned.axisB, y, 1e-12);

    // Two-dimensional model: X from (1,1,0)-(3,1,0) brings Y at a quarter turn, both defined.
    LocalAxisSet plane{};
    plane.kind = localAxisSurface, plane.arrangement = localAxisRectangular;
    const double along[2][3] = {{1, 1, 0}, {3, 1, 0}};
    defineLocalAxisFromLine(&plane, 0, along, false, 2);
    const double up[2][3] = {{1, 1, 0}, {1, 3, 0}};
    expectLine(plane.axisB, up, 1e-12);
    EXPECT_EQ(plane.axisADefined + plane.axisBDefined, 2);
    EXPECT_TRUE(isLocalAxisDefinitionComplete(&plane, false, 2));

    // "As computed": X alone gives Y = unit((0,1,0) x X) * |X|; Y alone gives X.
    LocalAxisSet onlyX{};
    onlyX.arrangement = localAxisRectangular;
    std::memcpy(onlyX.axisA, x, sizeof x);
    onlyX.axisADefined = 1;
    ASSERT_TRUE(completeLocalAxesAsComputed(&onlyX));
    const double down[2][3] = {{0, 0, 0}, {0, 0, -2}};
    expectLine(onlyX.axisB, down, 1e-12);
    EXPECT_EQ(onlyX.axisBDefined, 1);
    LocalAxisSet onlyY{};
    onlyY.arrangement = localAxisRectangular;
    const double y5[2][3] = {{0, 0, 0}, {0, 5, 0}};
    std::memcpy(onlyY.axisB, y5, sizeof y5);
    onlyY.axisBDefined = 1;
    ASSERT_TRUE(completeLocalAxesAsComputed(&onlyY));
    const double x5[2][3] = {{0, 0, 0}, {5, 0, 0}};
    expectLine(onlyY.axisA, x5, 1e-12);
    LocalAxisSet none{};
    EXPECT_FALSE(completeLocalAxesAsComputed(&none));
}

// Reverse Direction: half a turn about Z for a complete rectangular set, the flag alone
// for a spherical one, both lines swapped otherwise.
TEST_F(LocalAxisSets, ReverseDirectionByArrangement) {
    LocalAxisSet set{};
    set.kind = localAxisVolume, set.arrangement = localAxisRectangular;
    const double x[2][3] = {{1, 0, 0}, {3, 0, 0}}, y[2][3] = {{1, 0, 0}, {1, 2, 0}};
    std::memcpy(set.axisA, x, sizeof x), std::memcpy(set.axisB, y, sizeof y);
    set.axisADefined = set.axisBDefined = 1;
    reverseLocalAxisSet(&set, false);
    const double x2[2][3] = {{3, 0, 0}, {1, 0, 0}}, y2[2][3] = {{3, 0, 0}, {3, -2, 0}};
    expectLine(set.axisA, x2, 1e-12);
    expectLine(set.axisB, y2, 1e-12);
    double before[3][3], after[3][3];
    LocalAxisSet original{};
    std::memcpy(original.axisA, x, sizeof x), std::memcpy(original.axisB, y, sizeof y);
    buildRectangularVolumeAxes(&original, before);
    buildRectangularVolumeAxes(&set, after);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(after[0][i], -before[0][i], 1e-12);
        EXPECT_NEAR(after[1][i], -before[1][i], 1e-12);
        EXPECT_NEAR(after[2][i], before[2][i], 1e-12);
    }
    LocalAxisSet sphere{};
    sphere.arrangement = localAxisSpherical;
    std::memcpy(sphere.axisB, y, sizeof y);
    sphere.axisBDefined = 1;
    reverseLocalAxisSet(&sphere, false);
    EXPECT_EQ(sphere.reversed, 1);
    expectLine(sphere.axisB, y, 0.0);
    LocalAxisSet radial{};
    radial.arrangement = localAxisRadial;
    std::memcpy(radial.axisB, y, sizeof y);
    reverseLocalAxisSet(&radial, false);
    const double flipped[2][3] = {{1, 2, 0}, {1, 0, 0}};
    expectLine(radial.axisB, flipped, 0.0);
}

// Points of the circle of radius 3 about (1, -2, 4) in the plane of the unit normal n.
std::vector<std::array<double, 3>> circlePoints(int32_t count, double sweep) {
    const double c[3] = {1, -2, 4}, r = 3.0;
    const double s = 1.0 / std::sqrt(2.0);
    const double e1[3] = {s, -s, 0}, e2[3] = {0.5, 0.5, s};   // n = e1 x e2
    std::vector<std::array<double, 3>> points;
    for (int32_t k = 0; k < count; ++k) {
        double t = 0.3 + sweep * k / (count - 1);
        points.push_back({c[0] + r * (std::cos(t) * e1[0] + std::sin(t) * e2[0]),
                          c[1] + r * (std::cos(t) * e1[1] + std::sin(t) * e2[1]),
                          c[2] + r * (std::cos(t) * e1[2] + std::sin(t) * e2[2])});
    }
    return points;
}

// The circle axis of point-list curves: a closed 12-point list (its last point the first
// again) and an open 7-point arc on a known circle give its centre, normal and radius;
// points on a line give no axis and leave the output alone; arcs use their own centre.
TEST_F(LocalAxisSets, TheCircleAxisOfPointListsAndArcs) {
    const double centre[3] = {1, -2, 4}, r = 3.0, s = 1.0 / std::sqrt(2.0);
    const double n[3] = {-0.5, -0.5, s};   // unit e1 x e2
    const struct {
        const char* what;
        int32_t count;
        double sweep;
    } cases[] = {{"closed 12", 12, 2 * 3.141592653589793}, {"open 7", 7, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto points = circlePoints(c.count, c.sweep);
        double axis[2][3];
        ASSERT_EQ(computeCircleAxisThroughPoints(reinterpret_cast<const double(*)[3]>(points.data()), c.count, axis),
                  circleAxisFound);
        double mid[3], d[3];
        for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (axis[0][i] + axis[1][i]), d[i] = axis[1][i] - axis[0][i];
        double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(mid[i], centre[i], 1e-9);
        EXPECT_NEAR(length, 2 * r, 1e-9);
        double along = (d[0] * n[0] + d[1] * n[1] + d[2] * n[2]) / length;
        EXPECT_NEAR(std::fabs(along), 1.0, 1e-9);
    }
    // The same through a curve record of the polyline kind.
    auto seven = circlePoints(7, 2.0);
    Curve polyline{};
    polyline.kind = curvePolyline;
    polyline.controlPointCount = 7;
    polyline.controlPoints = reinterpret_cast<double(*)[3]>(seven.data());
    double axis[2][3];
    EXPECT_EQ(computeCurveCircleAxis(&polyline, axis), circleAxisFound);

    // Three points on a line: a notice, and the output keeps what it held.
    double line[5][3] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}};
    double kept[2][3] = {{7, 7, 7}, {8, 8, 8}};
    const double untouched[2][3] = {{7, 7, 7}, {8, 8, 8}};
    EXPECT_EQ(computeCircleAxisThroughPoints(line, 5, kept), circleAxisCollinear);
    expectLine(kept, untouched, 0.0);
    EXPECT_NE(std::string(circleAxisNotice(circleAxisCollinear)).find("straight line"), std::string::npos);

    // An arc: centre (first definition point) -/+ radius times its unit normal.
    double arcPoints[1][3] = {{1, 2, 3}};
    Curve arc{};
    arc.kind = curveThreePointArc;
    arc.controlPointCount = 1;
    arc.controlPoints = arcPoints;
    arc.geometry[curvePlaneNormal][2] = 1.0;
    arc.geometryValues[curveFirstRadius] = 2.0;
    ASSERT_EQ(computeCurveCircleAxis(&arc, axis), circleAxisFound);
    const double arcAxis[2][3] = {{1, 2, 1}, {1, 2, 5}};
    expectLine(axis, arcAxis, 1e-12);
    Curve spline{};
    spline.kind = curveCubicSpline;
    EXPECT_EQ(computeCurveCircleAxis(&spline, axis), circleAxisNotCircular);
    EXPECT_STREQ(circleAxisNotice(circleAxisNotCircular),
                 "The circumferential direction can be defined only by a circle or a circular arc.");
}

// A polyline is straight while every later segment stays within the cosine 0.98 of its
// first: a 10 degree turn is, a 15 degree turn is not; other kinds are not straight.
TEST_F(LocalAxisSets, StraightChainsTurnLessThanTheLimit) {
    const struct {
        double degrees;
        bool straight;
    } cases[] = {{0.0, true}, {10.0, true}, {15.0, false}, {-15.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        double t = c.degrees * 3.141592653589793 / 180.0;
        double points[3][3] = {{0, 0, 0}, {1, 0, 0}, {1 + std::cos(t), std::sin(t), 0}};
        Curve polyline{};
        polyline.kind = curvePolyline;
        polyline.controlPointCount = 3;
        polyline.controlPoints = points;
        EXPECT_EQ(isStraightCurveChain(&polyline), c.straight);
    }
    Curve line{}, arc{};
    line.kind = curveStraightLine;
    arc.kind = curveClockwiseArc;
    EXPECT_TRUE(isStraightCurveChain(&line));
    line.next = &arc;
    EXPECT_FALSE(isStraightCurveChain(&line));
}

// A line element may not take a rectangular set whose second axis runs within |cos| 0.995
// of it: along X refused, 10 degrees off (cosine 0.985) accepted, either sense.
TEST_F(LocalAxisSets, SecondAxisAlongALineElementIsRefused) {
    LocalAxisSet set{};
    set.arrangement = localAxisRectangular;
    set.axisB[1][0] = 1.0;
    const double origin[3] = {0, 0, 0}, alongX[3] = {4, 0, 0}, back[3] = {-4, 0, 0};
    const double t = 10.0 * 3.141592653589793 / 180.0;
    const double tenOff[3] = {std::cos(t), std::sin(t), 0};
    EXPECT_FALSE(isAxisAcceptableForLine(&set, origin, alongX));
    EXPECT_FALSE(isAxisAcceptableForLine(&set, origin, back));
    EXPECT_TRUE(isAxisAcceptableForLine(&set, origin, tenOff));
}

}  // namespace

namespace {

// A spherical set about the centre c: a volume or surface element's z runs from c to its
// centroid (toward c when reversed), with x and y a right-handed unit pair square to it; a
// line element keeps x along itself, y = radial x x, z = x x y, so z is the radial
// direction where the element is tangent to the sphere.
TEST_F(LocalAxisSets, SphericalSetsTurnTheirAxesToTheRadius) {
    auto cross = [](const double* a, const double* b, double* out) {
        out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
    };
    LocalAxisSet sphere{};
    sphere.arrangement = localAxisSpherical;
    sphere.complete = 1;
    sphere.axisBDefined = 1;
    const double centre[3] = {1, 2, 3};
    std::memcpy(sphere.axisB[0], centre, sizeof centre);
    // A unit cube whose centroid lies at (4, 6, 3): 5 from the centre along (0.6, 0.8, 0).
    LibraryNode cube[8] = {};
    for (int k = 0; k < 8; ++k) {
        cube[k].coordinates[0] = 3.5 + ((k == 1 || k == 2 || k == 5 || k == 6) ? 1.0 : 0.0);
        cube[k].coordinates[1] = 5.5 + ((k == 2 || k == 3 || k == 6 || k == 7) ? 1.0 : 0.0);
        cube[k].coordinates[2] = 2.5 + (k >= 4 ? 1.0 : 0.0);
    }
    // A square of the plane z = 3 about the same centroid, for a surface set.
    LibraryNode square[4] = {};
    const double corners[4][2] = {{3.5, 5.5}, {4.5, 5.5}, {4.5, 6.5}, {3.5, 6.5}};
    for (int k = 0; k < 4; ++k) square[k].coordinates[0] = corners[k][0], square[k].coordinates[1] = corners[k][1], square[k].coordinates[2] = 3.0;
    const struct {
        const char* what;
        int16_t kind;
        LibraryNode* nodes;
        int16_t count;
        uint8_t reversed;
        double z[3];
    } cases[] = {{"volume", localAxisVolume, cube, 8, 0, {0.6, 0.8, 0.0}},
                 {"volume, toward the centre", localAxisVolume, cube, 8, 1, {-0.6, -0.8, 0.0}},
                 {"surface", localAxisSurface, square, 4, 0, {0.6, 0.8, 0.0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sphere.kind = c.kind;
        sphere.reversed = c.reversed;
        LibraryElement element{};
        element.nodeCount = c.count;
        element.nodes = c.nodes;
        element.localAxisSet = &sphere;
        double t[3][3];
        computeElementLocalAxes(&element, nullptr, t);
        double xy[3];
        cross(t[0], t[1], xy);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(t[2][i], c.z[i], 1e-12) << i;
            EXPECT_NEAR(xy[i], c.z[i], 1e-12) << "x x y = z, " << i;
        }
        for (int r = 0; r < 2; ++r)
            EXPECT_NEAR(t[r][0] * t[r][0] + t[r][1] * t[r][1] + t[r][2] * t[r][2], 1.0, 1e-12) << r;
    }

    // Line elements about the origin: (3, -1, 4)-(3, 1, 4) is tangent at (3, 0, 4), radius
    // (0.6, 0, 0.8): x (0, 1, 0), y (-0.8, 0, 0.6), z (0.6, 0, 0.8).
    sphere.kind = localAxisLine;
    sphere.reversed = 0;
    std::memset(sphere.axisB, 0, sizeof sphere.axisB);
    LibraryNode ends[2] = {};
    const double from[3] = {3, -1, 4}, to[3] = {3, 1, 4};
    std::memcpy(ends[0].coordinates, from, sizeof from);
    std::memcpy(ends[1].coordinates, to, sizeof to);
    LibraryElement line{};
    line.nodeCount = 2;
    line.nodes = ends;
    line.localAxisSet = &sphere;
    double t[3][3];
    computeElementLocalAxes(&line, nullptr, t);
    const double want[3][3] = {{0, 1, 0}, {-0.8, 0, 0.6}, {0.6, 0, 0.8}};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[r][i], want[r][i], 1e-12) << r << ", " << i;
}

}  // namespace

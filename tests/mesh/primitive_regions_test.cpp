// The inside test of regions on a primitive's parameter square: four axis rays, a vertex
// on a ray's line counted once where the boundary passes through and twice where it only
// touches, and the four points about the tested one. The regions of a ring round a
// cylinder, the band a click above it selects and the loops each part to mesh takes.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "mesh/auto_meshing.h"
#include "mesh/primitive_region_mesher.h"
#include "mesh/primitive_regions.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.141592653589793;

using Polygon = std::vector<std::array<double, 2>>;

TEST(PrimitiveRegions, FourRaysCountVerticesOnTheRayLineOnceOrTwice) {
    // A diamond listed from its right corner: the +u ray's line runs through the corner
    // that closes the list, the -u ray's through the left one.
    const Polygon diamond = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // The +u ray from (0, 0) touches the spike's tip (2, 0) from below, then crosses the
    // right side at u = 4.
    const Polygon spiked = {{-1, -1}, {1, -1}, {2, 0}, {3, -1}, {4, -1}, {4, 1}, {-1, 1}};
    struct Case {
        const char* name;
        const Polygon* polygon;
        std::array<double, 2> point;
        bool inside;
    } cases[] = {
        {"diamond centre", &diamond, {0, 0}, true},
        {"right of the diamond, level with its corners", &diamond, {2, 0}, false},
        {"left of the diamond", &diamond, {-1.5, 0}, false},
        {"below the spike's tip", &spiked, {0, 0}, true},
        {"beyond the spike's tip", &spiked, {2.5, 0}, true},
        {"right of the spiked polygon", &spiked, {5, 0}, false},
        {"above the spiked polygon", &spiked, {0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(testPointByFourRays(*c.polygon, c.point.data()), c.inside);
    }
}

// A point on the region's boundary is outside: two of the four points about it fall out.
TEST(PrimitiveRegions, APointOnTheBoundaryIsOutsideAndOneJustInsideIsIn) {
    PrimitiveRegion square{};
    square.parameters = {{0.2, 0.2}, {0.6, 0.2}, {0.6, 0.6}, {0.2, 0.6}};
    struct Case {
        std::array<double, 2> point;
        bool inside;
    } cases[] = {
        {{0.4, 0.4}, true},
        {{0.4, 0.2}, false},
        {{0.6, 0.4}, false},
        {{0.2015, 0.4}, true},
        {{0.2005, 0.4}, false},
        {{0.7, 0.4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point[0] << ", " << c.point[1]);
        EXPECT_EQ(isParameterPointInRegion(&square, c.point.data()), c.inside);
    }
}

// A cylinder of radius 1 up z from 0 to 4, its rims its edges, and a ring at z = 2 in
// two half circles. The ring runs once round the axis: a wrapping region whose boundary
// points lie on the ring and turn 2 pi about the axis; the rims come first as edge regions.
// A click at z = 3 lies in no loop and selects the band from the ring up to the top rim.
class RingOnACylinder : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        resetSurfacePrimitiveTable();
        keptDivisionOff = autoCurveDivisionOff, keptPreset = applyPresetSize, keptSize = averageElementSize;
        keptShape = autoMeshElementShape;
        primitiveSettings.cylinderRadius1 = primitiveSettings.cylinderRadius2 = 1;
        ensurePickCapacity(2);
        const double bottom[3] = {0, 0, 0}, top[3] = {0, 0, 4};
        DrawingTool.pickedPoints[0] = findOrAddPoint(bottom);
        DrawingTool.pickedPoints[1] = findOrAddPoint(top);
        DrawingTool.pickCount = 2;
        primitiveShapeKind = primitiveCylinder;
        createSurfacePrimitiveFromPicks();
        cylinder = modelTables.surfacePrimitiveTable[modelTables.surfacePrimitiveCount - 1];
        ring[0] = arc({1, 0, 2}, {0, 1, 2}, {-1, 0, 2});
        ring[1] = arc({-1, 0, 2}, {0, -1, 2}, {1, 0, 2});
    }
    void TearDown() override {
        freePrimitiveRegions();
        setCurrentSurfacePrimitive(nullptr);
        autoCurveDivisionOff = keptDivisionOff, applyPresetSize = keptPreset, averageElementSize = keptSize;
        autoMeshElementShape = keptShape;
        EmptyModel::TearDown();
    }
    static Curve* arc(std::array<double, 3> a, std::array<double, 3> through, std::array<double, 3> b) {
        Curve* curve = createCurveRecord();
        curve->kind = curveThreePointArc;
        ensurePickCapacity(3);
        DrawingTool.pickedPoints[0] = findOrAddPoint(a.data());
        DrawingTool.pickedPoints[1] = findOrAddPoint(through.data());
        DrawingTool.pickedPoints[2] = findOrAddPoint(b.data());
        evaluateCurveByKind(curve, 3);
        curve->standalone = 1;
        appendCurve(curve);
        return curve;
    }
    // The regions of the curves on the cylinder about a click at height z, front side.
    void clickAt(double z) {
        pickAt(z);
        setUpPrimitiveRegions(cylinder, curvesOnPrimitive(cylinder), true);
    }
    void pickAt(double z) {
        double uv[2];
        const double at[3] = {0, 1, z};
        SurfacePrimitive* kept = currentSurfacePrimitive;
        setCurrentSurfacePrimitive(cylinder);
        findSurfacePrimitiveParameters(cylinder, at, uv);
        setCurrentSurfacePrimitive(kept);
        pickedPrimitiveParameter[0] = uv[0], pickedPrimitiveParameter[1] = uv[1];
    }
    // Each loop of the list meshed alone: one mesh each, its nodes on the tube between
    // the heights of its band, unrolled 2 pi R h.
    void meshEachLoopAndMeasure(const std::vector<std::pair<double, double>>& bands) {
        autoCurveDivisionOff = 0, applyPresetSize = 1, averageElementSize = 0.5;
        autoMeshElementShape = autoShapeTriangles;
        ReportRecorder reports;
        const std::vector<PrimitiveMeshLoop> loops = primitiveMeshLoops;
        for (size_t k = 0; k < loops.size(); ++k) {
            SCOPED_TRACE(k);
            std::vector<Curve*> curves = loops[k].curves;
            const int32_t before = modelTables.surfaceMeshCount;
            ASSERT_TRUE(autoMeshPrimitiveCurves(cylinder, curves.data(), static_cast<int32_t>(curves.size()), loops[k].side));
            ASSERT_EQ(modelTables.surfaceMeshCount, before + 1);
            const SurfaceMesh* mesh = modelTables.surfaceMeshTable[before];
            ASSERT_GT(mesh->elementCount, 0);
            double unrolled = 0;
            SurfacePrimitive* kept = currentSurfacePrimitive;
            setCurrentSurfacePrimitive(cylinder);
            for (int32_t e = 0; e < mesh->elementCount; ++e) {
                const Element* element = mesh->elements[e];
                double first[2];
                findSurfacePrimitiveParameters(cylinder, element->nodes[0]->coordinates, first);
                std::vector<std::array<double, 2>> xy;
                for (int n = 0; n < element->nodeCount; ++n) {
                    const double* at = element->nodes[n]->coordinates;
                    EXPECT_NEAR(std::hypot(at[0], at[1]), 1, 1e-9);
                    EXPECT_GT(at[2], bands[k].first - 1e-9);
                    EXPECT_LT(at[2], bands[k].second + 1e-9);
                    double uv[2];
                    findSurfacePrimitiveParameters(cylinder, at, uv);
                    double u = uv[0] - first[0];
                    u -= std::round(u);
                    xy.push_back({2 * pi * u, at[2]});
                }
                double twice = 0;
                for (size_t n = 0; n < xy.size(); ++n) twice += xy[n][0] * xy[(n + 1) % xy.size()][1] - xy[(n + 1) % xy.size()][0] * xy[n][1];
                unrolled += std::fabs(twice) / 2;
            }
            setCurrentSurfacePrimitive(kept);
            EXPECT_NEAR(unrolled, 2 * pi * (bands[k].second - bands[k].first), 1e-9);
        }
        EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    }
    static std::set<const Curve*> setOf(const std::vector<Curve*>& curves) { return {curves.begin(), curves.end()}; }
    SurfacePrimitive* cylinder = nullptr;
    Curve* ring[2] = {};
    uint8_t keptDivisionOff = 0, keptPreset = 0;
    double keptSize = 0;
    int16_t keptShape = 1;
};

TEST_F(RingOnACylinder, TheRingWrapsAndAClickAboveItTakesTheBandUpToTheTopRim) {
    ASSERT_EQ(cylinder->boundaryCurveCount, 2);
    Curve* topRim = cylinder->boundaryCurves[1];
    ASSERT_NEAR(topRim->controlPoints[0][2], 4, 1e-12);
    clickAt(3);
    ASSERT_EQ(primitiveRegionList.size(), 3u);
    EXPECT_TRUE(primitiveRegionList[0]->edge);
    EXPECT_TRUE(primitiveRegionList[1]->edge);
    const PrimitiveRegion* ringRegion = primitiveRegionList[2];
    EXPECT_FALSE(ringRegion->edge);
    EXPECT_EQ(setOf(ringRegion->curves), (std::set<const Curve*>{ring[0], ring[1]}));
    EXPECT_TRUE(wrappingRegionFound);
    EXPECT_EQ(wrapDirection, 0);
    EXPECT_EQ(pickedPrimitiveRegion, nullptr) << "a click lies in no loop round the axis";
    // The ring's boundary points: on the ring, once round the axis.
    ASSERT_GE(ringRegion->points.size(), 3u);
    double turn = 0;
    for (size_t k = 0; k < ringRegion->points.size(); ++k) {
        const auto& p = ringRegion->points[k];
        const auto& q = ringRegion->points[(k + 1) % ringRegion->points.size()];
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1, 1e-9);
        EXPECT_NEAR(p[2], 2, 1e-12);
        double step = std::atan2(q[1], q[0]) - std::atan2(p[1], p[0]);
        step -= 2 * 3.141592653589793 * std::round(step / (2 * 3.141592653589793));
        turn += step;
    }
    EXPECT_NEAR(std::fabs(turn), 2 * 3.141592653589793, 1e-9);
    // The band: the ring below the click, the top rim above it.
    std::set<const Curve*> selected;
    for (const PrimitiveRegion* r : primitiveRegionList)
        if (r->selected) selected.insert(r->curves.begin(), r->curves.end());
    EXPECT_EQ(selected, (std::set<const Curve*>{ring[0], ring[1], topRim}));

}

// Each part to mesh about the click above the ring: "Inside" the band up to the top rim,
// "Outside" the band below the ring, "All" both bands; each band one loop of the two
// circles that bound it, meshed alone over 2 pi R h = 4 pi unrolled, its nodes between them.
struct BandPart {
    const char* name;
    int16_t code;
    std::vector<std::pair<double, double>> bands;   // z from, to, one loop each
};

void PrintTo(const BandPart& c, std::ostream* out) { *out << c.name; }

class RingParts : public RingOnACylinder, public ::testing::WithParamInterface<BandPart> {};

TEST_P(RingParts, EachBandIsOneLoopOfItsTwoCirclesAndMeshesToItsUnrolledArea) {
    const BandPart& c = GetParam();
    Curve* bottomRim = cylinder->boundaryCurves[0];
    Curve* topRim = cylinder->boundaryCurves[1];
    clickAt(3);
    collectPrimitiveMeshLoops(c.code);
    ASSERT_EQ(primitiveMeshLoops.size(), c.bands.size());
    auto circleAt = [&](double z) {
        return z == 0 ? std::set<const Curve*>{bottomRim} : z == 4 ? std::set<const Curve*>{topRim}
                                                                    : std::set<const Curve*>{ring[0], ring[1]};
    };
    for (size_t k = 0; k < c.bands.size(); ++k) {
        std::set<const Curve*> expected = circleAt(c.bands[k].first);
        for (const Curve* curve : circleAt(c.bands[k].second)) expected.insert(curve);
        EXPECT_EQ(primitiveMeshLoops[k].side, 1);
        EXPECT_EQ(setOf(primitiveMeshLoops[k].curves), expected) << k;
    }
    meshEachLoopAndMeasure(c.bands);
}

INSTANTIATE_TEST_SUITE_P(Parts, RingParts,
                         ::testing::Values(BandPart{"inside", 1, {{2, 4}}}, BandPart{"outside", 2, {{0, 2}}},
                                           BandPart{"all", 3, {{0, 2}, {2, 4}}}),
                         [](const ::testing::TestParamInfo<BandPart>& info) { return std::string(info.param.name); });

// Curve mode: the ring picked as the boundary, the primitive clicked at some height. Inside
// is the band the picked curves close on both sides, else the band about the click that
// the ring bounds; Outside the other band; All both. Each band meshes over 2 pi R h = 4 pi.
// The rims alone leave the list to the mesher's own reading of them.
struct CurvePart {
    const char* name;
    int16_t code;
    bool withTopRim;
    double clickZ;
    std::vector<std::pair<double, double>> bands;
};

void PrintTo(const CurvePart& c, std::ostream* out) { *out << c.name; }

class RingCurveParts : public RingOnACylinder, public ::testing::WithParamInterface<CurvePart> {};

TEST_P(RingCurveParts, ThePickedRingBoundsTheBandsEachPartMeshes) {
    const CurvePart& c = GetParam();
    Curve* topRim = cylinder->boundaryCurves[1];
    std::vector<Curve*> picked = {ring[0], ring[1]};
    if (c.withTopRim) picked.push_back(topRim);
    pickAt(c.clickZ);
    ASSERT_TRUE(collectPrimitiveMeshLoopsFromCurves(cylinder, picked, c.code));
    ASSERT_EQ(primitiveMeshLoops.size(), c.bands.size());
    for (const PrimitiveMeshLoop& loop : primitiveMeshLoops) {
        EXPECT_EQ(loop.side, 1);
        EXPECT_EQ(loop.curves.size(), 3u) << "a rim and the ring's two halves";
    }
    meshEachLoopAndMeasure(c.bands);
}

INSTANTIATE_TEST_SUITE_P(Parts, RingCurveParts,
                         ::testing::Values(CurvePart{"inside", 1, false, 3, {{2, 4}}},
                                           CurvePart{"inside_below", 1, false, 1, {{0, 2}}},
                                           CurvePart{"inside_closed_by_the_top_rim", 1, true, 1, {{2, 4}}},
                                           CurvePart{"outside", 2, false, 3, {{0, 2}}},
                                           CurvePart{"all", 3, false, 3, {{0, 2}, {2, 4}}}),
                         [](const ::testing::TestParamInfo<CurvePart>& info) { return std::string(info.param.name); });

TEST_F(RingOnACylinder, CurveModeWithOnlyTheRimsPickedLeavesTheLoopListEmpty) {
    pickAt(3);
    const std::vector<Curve*> rims = {cylinder->boundaryCurves[0], cylinder->boundaryCurves[1]};
    for (int16_t part : {1, 2, 3}) {
        EXPECT_FALSE(collectPrimitiveMeshLoopsFromCurves(cylinder, rims, part));
        EXPECT_TRUE(primitiveMeshLoops.empty());
        EXPECT_EQ(primitiveRegionList.size(), 3u) << "the regions are still set up";
    }
}

}  // namespace

// Automatic meshing of the model's regions: divided curves become a surface mesh of
// the picked region; a refusal leaves the model's tables as they were; the regions the
// curves enclose are found with their holes.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/auto_meshing.h"
#include "mesh/curve_division.h"
#include "mesh/mesh_regions.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/mesh/region_model_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>

namespace {

using AutoMeshing = RegionModel;

TEST_F(AutoMeshing, APlateWithAHoleBecomesOneSurfaceMeshBoundedByItsCurves) {
    std::vector<Curve*> curves = plateWithHole();
    buildMeshRegions(false);
    ASSERT_EQ(meshRegionList.size(), 2u);
    // Both probes lie in the plane z = 0. The second falls inside the hole, which is a region of
    // its own and must be found as one rather than as nothing.
    double inPlate[3] = {1, 1, 0}, inHole[3] = {5, 3, 0};
    MeshRegion* plate = findRegionAtModelPoint(inPlate);
    MeshRegion* hole = findRegionAtModelPoint(inHole);
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(hole, nullptr);
    EXPECT_NE(plate, hole);
    EXPECT_EQ(plate->innerRegions, std::vector<MeshRegion*>{hole});
    // The count takes in the hole's boundary along with the outer one, so the array handed to
    // autoMeshCurves below describes the plate with its hole left open.
    EXPECT_EQ(regionMeshCurves(plate).size(), 5u);

    int32_t nodesBefore = modelTables.nodeCount;
    std::vector<Curve*> boundary = regionMeshCurves(plate);
    ASSERT_TRUE(autoMeshCurves(boundary.data(), static_cast<int32_t>(boundary.size()), true));
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_EQ(surface->curveCount, 5);
    double area = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        Element* element = surface->elements[e];
        // The area formula below reads three corners, so an element of another size ends the test
        // here instead of being measured wrongly.
        ASSERT_EQ(element->nodeCount, 3);
        const double* a = element->nodes[0]->coordinates;
        const double* b = element->nodes[1]->coordinates;
        const double* c = element->nodes[2]->coordinates;
        // Half the length of the cross product of two edges, without its sign: elements of either
        // sense add up, so an overlap makes the sum too large and a gap too small.
        area += 0.5 * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
    }
    // The outer rectangle less the polygon of the hole's 24 nodes.
    double hole24 = 0.5 * 24 * std::sin(2 * piValue / 24);
    // With 24 nodes the hole's polygon has the area 12 sin 15° = 3.1058, not pi, so the elements
    // must add up to 56.8942.
    EXPECT_NEAR(area, 60 - hole24, 1e-9 * 60);
    EXPECT_GT(modelTables.nodeCount, nodesBefore);
    // The surface must list each node of the model, those on the curves included; a duplicate or
    // stray node would make the table longer than the mesh's own list.
    EXPECT_EQ(surface->nodeCount, modelTables.nodeCount);
    freeMeshRegions();
}

// The twelve edges of a 1 x 2 x 3 box bound its six faces, each in its own plane; a line
// across the top face is that face's inner curve, and no other's.
TEST_F(AutoMeshing, TheEdgesOfABoxBoundItsSixFacesEachInItsPlane) {
    const double size[3] = {1, 2, 3};
    // Bit k of the corner's number chooses between 0 and size[k] on axis k: corner 5 is binary 101
    // and lies at (1, 0, 3).
    auto corner = [&](int i, double* p) {
        for (int k = 0; k < 3; ++k) p[k] = (i >> k & 1) ? size[k] : 0;
    };
    // An edge runs from a corner whose bit k is clear to the one with that bit set, so it is made
    // once, from its lower end: 8 corners times 3 axes, halved, gives 12 edges. Corner 1 with k =
    // 1 gives the edge from (1, 0, 0) to (1, 2, 0).
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            if (!(i >> k & 1)) {
                double a[3], b[3];
                corner(i, a), corner(i | 1 << k, b);
                regionmodel::lineBetween(a, b, 2);
            }
    // Both ends stay clear of the edges of the top face, so the line cannot split it: there must
    // still be six regions, and four boundary curves for the top one.
    const double from[3] = {0.25, 0.5, 3}, to[3] = {0.75, 1.5, 3};
    Curve* across = regionmodel::lineBetween(from, to, 2);
    ASSERT_EQ(modelTables.curveCount, 13);
    buildMeshRegions(false);
    ASSERT_EQ(meshRegionList.size(), 6u);
    std::vector<double> areas;
    for (const MeshRegion* r : meshRegionList) {
        EXPECT_EQ(r->boundaryCurves.size(), 4u);
        EXPECT_TRUE(r->innerRegions.empty());
        areas.push_back(r->area);
    }
    // Sorting frees the check from the order in which the regions were found. The faces come in
    // pairs: 1 x 2, 1 x 3 and 2 x 3.
    std::sort(areas.begin(), areas.end());
    const double faces[6] = {2, 2, 3, 3, 6, 6};
    for (int f = 0; f < 6; ++f) EXPECT_NEAR(areas[f], faces[f], 1e-12);
    // The first two probes differ in z alone, so the plane has to decide between top and bottom;
    // (0.5, 1, 3) is also the midpoint of the line across. The third is the centre of the box, on
    // no face, and must find nothing.
    const double onTop[3] = {0.5, 1, 3}, onBottom[3] = {0.5, 1, 0}, inside[3] = {0.5, 1, 1.5};
    MeshRegion* top = findRegionAtModelPoint(onTop);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->innerCurves, std::vector<Curve*>{across});
    MeshRegion* bottom = findRegionAtModelPoint(onBottom);
    ASSERT_NE(bottom, nullptr);
    EXPECT_NE(bottom, top);
    EXPECT_TRUE(bottom->innerCurves.empty());
    EXPECT_EQ(findRegionAtModelPoint(inside), nullptr);
    freeMeshRegions();
}

TEST_F(AutoMeshing, RefusalsLeaveTheModelAsItWas) {
    std::vector<Curve*> curves = plateWithHole();
    const double centre[3] = {5, 3, 0};
    // A line of no length, turned into a point by its kind. It joins the model before the loop
    // takes its counts, so it does not show up as a change.
    Curve* point = appendStraightLine(centre, centre);
    point->kind = curvePoint;
    std::vector<Curve*> withPoint = curves;
    withPoint.push_back(point);
    struct Case {
        std::vector<Curve*> picked;
        const char* notice;
    } cases[] = {
        {{curves[0], curves[1], curves[2]}, "No closed boundary for auto triangulation!"},
        {{}, "Invalid curve boundary number!"},
        {withPoint, "Point cannot be included as mesh boundary."},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, so that the comparison below sees the notices of that
        // one call and would catch a second one.
        ReportRecorder recorder;
        int32_t nodes = modelTables.nodeCount, surfaces = modelTables.surfaceMeshCount;
        EXPECT_FALSE(autoMeshCurves(c.picked.data(), static_cast<int32_t>(c.picked.size()), false));
        EXPECT_EQ(recorder.notices(), std::vector<std::string>{c.notice});
        EXPECT_EQ(modelTables.nodeCount, nodes);
        EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
    }
}

TEST_F(AutoMeshing, AnOddQuadraticDivisionIsMadeCompatibleAndThenMeshes) {
    using regionmodel::line;
    // The last side has 3 divisions against 4 on the others, 15 in all. A quadratic element's side
    // spans two divisions, corner to mid-side node to corner, so an odd count cannot be paired
    // off.
    std::vector<Curve*> square{line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 3)};
    autoMeshElementShape = autoShapeQuadrilaterals;
    autoMeshElementOrder = 2;
    // Cleared first, so that the 1 read after the call was set by that call.
    autoMeshErrorCode = 0;
    EXPECT_FALSE(autoMeshCurves(square.data(), 4, true));
    EXPECT_EQ(autoMeshErrorCode, 1);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    // The curves are divided anew in place: the fourth goes from 4 nodes to 5, that is 4
    // divisions, and the same array can then be meshed.
    ASSERT_TRUE(makeCompatibleDivisionOfCurves(square.data(), 4));
    EXPECT_EQ(square[3]->nodeCount, 5);
    ASSERT_TRUE(autoMeshCurves(square.data(), 4, true));
    SurfaceMesh* surface = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    // Eight nodes are four corners and four mid-side nodes, so this also rules out triangles in
    // the result.
    for (int32_t e = 0; e < surface->elementCount; ++e) EXPECT_EQ(surface->elements[e]->nodeCount, 8);
    // Shape and order are globals that outlive the test; the first test counts on 3-node
    // triangles.
    autoMeshElementShape = autoShapeTriangles;
    autoMeshElementOrder = 1;
}

// The 10 x 4 plate with two round holes at about 100,000 quadrilaterals: straight edges
// long enough that the subdivision leaves quadrilaterals with three corners on one of
// them. No committed element has a corner at 175 degrees or more (a zero Jacobian at a
// straight corner) or at 5 degrees or less, under 1 % have one past 135 degrees (15 %
// while the subdivision's corners were left where the smoothing put them), and the
// elements still cover the plate.
TEST_F(AutoMeshing, TheHundredThousandQuadrilateralPlateHasNoDegenerateCorner) {
    using regionmodel::circle;
    using regionmodel::line;
    // The side of a square with a 100,000th of the plate's area, holes taken off: about 0.01836.
    const double h = std::sqrt((40 - 2 * piValue) / 100000.0);
    // Rounds to the nearest even number of divisions, at least 2, since a mesh of quadrilaterals
    // needs an even number of boundary edges. Length 10 gives 544, length 4 gives 218 and a hole's
    // circumference 342.
    auto even = [h](double length) { return std::max(2, 2 * static_cast<int>(std::lround(length / h / 2))); };
    const int holeDivisions = even(2 * piValue);
    std::vector<Curve*> curves{line(0, 0, 10, 0, even(10)), line(10, 0, 10, 4, even(4)), line(10, 4, 0, 4, even(10)),
                               line(0, 4, 0, 0, even(4)), circle(3, 2, 1, holeDivisions), circle(7, 2, 1, holeDivisions)};
    buildMeshRegions(false);
    double inPlate[3] = {0.5, 0.5, 0};
    MeshRegion* plate = findRegionAtModelPoint(inPlate);
    ASSERT_NE(plate, nullptr);
    std::vector<Curve*> boundary = regionMeshCurves(plate);
    ASSERT_EQ(boundary.size(), 6u);
    autoMeshElementShape = autoShapeQuadrilaterals;
    autoMeshElementOrder = 1;
    bool meshed = autoMeshCurves(boundary.data(), static_cast<int32_t>(boundary.size()), true);
    // Reset before the result is asserted, because a failed ASSERT leaves the test at once and the
    // setting would stay for the tests after it.
    autoMeshElementShape = autoShapeTriangles;
    ASSERT_TRUE(meshed);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    EXPECT_GT(surface->elementCount, 100000);
    const double largest = 175 * piValue / 180, smallest = 5 * piValue / 180;
    double area = 0;
    int32_t quads = 0, bad = 0, obtuse = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        int n = element->nodeCount;
        bool past135 = false;
        ASSERT_TRUE(n == 3 || n == 4) << e;
        quads += n == 4;
        // The shoelace sum over the sides. Its sign gives the element's sense, which the angles
        // need, so it must be complete before the second loop over the corners.
        double signedArea = 0;
        for (int k = 0; k < n; ++k) {
            const double* a = element->nodes[k]->coordinates;
            const double* b = element->nodes[(k + 1) % n]->coordinates;
            signedArea += 0.5 * (a[0] * b[1] - b[0] * a[1]);
        }
        area += std::fabs(signedArea);
        for (int k = 0; k < n; ++k) {
            const double* o = element->nodes[k]->coordinates;
            const double* before = element->nodes[(k + n - 1) % n]->coordinates;
            const double* after = element->nodes[(k + 1) % n]->coordinates;
            double u[2] = {after[0] - o[0], after[1] - o[1]}, v[2] = {before[0] - o[0], before[1] - o[1]};
            // The interior angle in the element's own sense: a reflex corner reads above 180.
            double angle = std::atan2((signedArea < 0 ? -1 : 1) * (u[0] * v[1] - u[1] * v[0]), u[0] * v[0] + u[1] * v[1]);
            // atan2 returns values from -pi to pi, so a reflex corner comes out negative: -90
            // degrees stands for 270, which then fails the limit of 175.
            if (angle < 0) angle += 2 * piValue;
            past135 = past135 || angle > 135 * piValue / 180;
            if (angle >= largest || angle <= smallest) {
                // Each bad corner is counted but the first five alone are printed, so a poor mesh
                // does not flood the log.
                if (++bad <= 5) ADD_FAILURE() << "element " << e << " corner " << k << ": " << angle * 180 / piValue;
            }
        }
        obtuse += past135;
    }
    EXPECT_EQ(bad, 0);
    EXPECT_LT(obtuse, surface->elementCount / 100) << obtuse << " elements with a corner past 135 degrees";
    // Leaves room for nine triangles at most.
    EXPECT_GT(quads, surface->elementCount - 10);
    // The plate less the two holes' polygons.
    double hole = 0.5 * holeDivisions * std::sin(2 * piValue / holeDivisions);
    EXPECT_NEAR(area, 40 - 2 * hole, 1e-9 * 40);
    freeMeshRegions();
}

}  // namespace

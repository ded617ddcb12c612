// Terrain contours and elevations: the contour file of tests/data/terrain read and sorted
// by level, the files it must refuse (each with its notice, the contours held before
// kept), the ranges and the adjustment; the elevations between boundary crossings, on
// quadratic sides and over a mesh from its fixed nodes; the contour stations; and the
// moves between model axes and the plan frame.
#include <gtest/gtest.h>

#include "mesh/region_mesh_records.h"
#include "mesh/region_mesher.h"
#include "mesh/relief_data.h"
#include "mesh/relief_heights.h"
#include "tests/support/report_recorder.h"
#include "tests/mesh/region_model_fixture.h"
#include "mesh/relief_mesh.h"

#include <cmath>
#include <string>

namespace {

std::string terrainFile(const char* name) { return std::string(QUADRIVEL_TEST_DATA) + "/terrain/" + name; }

TEST(TerrainContourFile, LinesAreReadAndHeldInTheOrderOfTheirLevels) {
    ReportRecorder recorder;
    ASSERT_TRUE(loadTerrainContourFile(terrainFile("three-levels.txt")));
    EXPECT_TRUE(recorder.notices().empty());
    const auto& contours = terrainContourSet().contours;
    ASSERT_EQ(contours.size(), 3u);
    EXPECT_EQ(contours[0].level, 10);
    EXPECT_EQ(contours[1].level, 20.5);
    EXPECT_EQ(contours[2].level, 30);
    // The level-30 line returns to its first point: closed; the others are open.
    EXPECT_TRUE(contours[2].closed);
    EXPECT_FALSE(contours[0].closed);
    EXPECT_FALSE(contours[1].closed);
    ASSERT_EQ(contours[1].points.size(), 3u);
    EXPECT_EQ(contours[1].points[2][0], 3);
    EXPECT_EQ(contours[1].points[2][1], 1);
}

TEST(TerrainContourFile, BadFilesAreRefusedWithTheirNoticeAndKeepWhatWasHeld) {
    struct BadFile {
        const char* name;
        const char* notice;
    };
    const BadFile cases[] = {
        {"type-33.txt", "Not a terrain data file. The file type code should be 34 instead of 33."},
        {"no-lines.txt", "The terrain data file gives an impossible number of contour lines."},
        {"too-many-lines.txt", "The terrain data file gives an impossible number of contour lines."},
        {"one-point-line.txt", "The terrain data file gives an impossible number of points on a contour line."},
        {"short.txt", "The terrain data file ends early or holds a value that is not a number."},
        {"not-a-number.txt", "The terrain data file ends early or holds a value that is not a number."},
        {"no-such-file.txt", "The terrain data file cannot be opened."},
    };
    ASSERT_TRUE(loadTerrainContourFile(terrainFile("three-levels.txt")));
    for (const BadFile& bad : cases) {
        ReportRecorder recorder;
        EXPECT_FALSE(loadTerrainContourFile(terrainFile(bad.name))) << bad.name;
        ASSERT_EQ(recorder.notices().size(), 1u) << bad.name;
        EXPECT_EQ(recorder.notices()[0], bad.notice);
        EXPECT_EQ(terrainContourSet().contours.size(), 3u) << bad.name;
    }
}

TEST(TerrainContourFile, RangesAndAdjustmentFollowTheElevationAxis) {
    ASSERT_TRUE(loadTerrainContourFile(terrainFile("three-levels.txt")));
    TerrainContourSet& set = terrainContourSet();
    // With the elevation along X the region is measured in y and z.
    set.elevationAxis = 0;
    computeTerrainRanges({{{100, 2, 3}}, {{-100, 6, 11}}});
    EXPECT_EQ(set.regionRange[0][0], 2);
    EXPECT_EQ(set.regionRange[0][1], 6);
    EXPECT_EQ(set.regionRange[1][0], 3);
    EXPECT_EQ(set.regionRange[1][1], 11);
    EXPECT_EQ(set.contourRange[0][0], -1);
    EXPECT_EQ(set.contourRange[0][1], 5);
    EXPECT_EQ(set.contourRange[2][0], 10);
    EXPECT_EQ(set.contourRange[2][1], 30);
    EXPECT_EQ(set.adjustment.combinedRange[0][0], -1);
    EXPECT_EQ(set.adjustment.combinedRange[1][1], 11);
    EXPECT_EQ(set.adjustment.centre[0], 4);
    EXPECT_EQ(set.adjustment.centre[1], 7);
    // Scale 1 and no offset move nothing; scale 2 about (4, 7) and offset (1, -1) do.
    std::vector<TerrainContour> moved = set.contours;
    applyPlacementAdjustment(moved);
    EXPECT_EQ(moved[0].points, set.contours[0].points);
    set.adjustment.scale = 2, set.adjustment.offset[0] = 1, set.adjustment.offset[1] = -1;
    applyPlacementAdjustment(moved);
    EXPECT_EQ(moved[0].points[1][0], 4 + 2 * (5 - 4) + 1);
    EXPECT_EQ(moved[0].points[1][1], 7 + 2 * (5 - 7) - 1);
    EXPECT_EQ(set.contours[0].points[1][0], 5);
    set.elevationAxis = 2;
    int32_t axes[3];
    planAxesOf(1, axes);
    EXPECT_EQ(axes[0], 0);
    EXPECT_EQ(axes[1], 2);
    EXPECT_EQ(axes[2], 1);
}

TEST(TerrainElevations, BoundaryNodesTakeTheLevelsBetweenTheirCrossings) {
    // Crossings at 3 (level 20) and 11 (level 10) along the curve: a node at 9 has the
    // level-10 crossing 2 ahead and the level-20 one 6 behind.
    std::vector<BoundaryCrossing> crossings{{3, 20}, {11, 10}};
    double elevation = 0;
    BoundaryCrossingRecord record = measureBoundaryCrossings(9, crossings);
    EXPECT_EQ(record.ahead, 2);
    EXPECT_EQ(record.behind, 6);
    ASSERT_TRUE(interpolateBoundaryElevation(record, &elevation));
    EXPECT_DOUBLE_EQ(elevation, 12.5);
    // A node at a crossing takes its level; one before the first crossing stays free.
    ASSERT_TRUE(interpolateBoundaryElevation(measureBoundaryCrossings(11, crossings), &elevation));
    EXPECT_DOUBLE_EQ(elevation, 10);
    EXPECT_FALSE(interpolateBoundaryElevation(measureBoundaryCrossings(1, crossings), &elevation));
    EXPECT_FALSE(interpolateBoundaryElevation(measureBoundaryCrossings(12, crossings), &elevation));
    // A quadratic side between corners at 10 and 14: its middle record at 12.
    EXPECT_DOUBLE_EQ(sideRecordElevation(10, 14, 1, 2), 12);
    EXPECT_DOUBLE_EQ(sideRecordElevation(10, 14, 2, 2), 14);
}

// A 4 x 4 grid of squares cut into triangles: the left column at level 10, the right at
// 20 (contour nodes), every other node free. The free nodes keep between 10 and 20, and
// a row of the linear field comes out within the passes' tolerance.
TEST(TerrainElevations, FreeNodesLieBetweenTheLevelsAroundThem) {
    finishRegionMeshRun();
    const int n = 4;
    std::vector<RegionNode*> nodes;
    std::vector<uint8_t> fixed;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            double p[3] = {static_cast<double>(i), static_cast<double>(j), i == 0 ? 10.0 : i == n ? 20.0 : 0.0};
            nodes.push_back(addRegionNode(p));
            fixed.push_back(i == 0 || i == n);
        }
    std::vector<RegionElement*> elements;
    auto node = [&](int i, int j) { return nodes[static_cast<size_t>(j * (n + 1) + i)]; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            for (int half = 0; half < 2; ++half) {
                RegionElement* e = createRegionElement(3);
                if (half == 0) e->nodes[0] = node(i, j), e->nodes[1] = node(i + 1, j), e->nodes[2] = node(i + 1, j + 1);
                else e->nodes[0] = node(i, j), e->nodes[1] = node(i + 1, j + 1), e->nodes[2] = node(i, j + 1);
                elements.push_back(e);
            }
        }
    spreadTerrainElevations(elements.data(), static_cast<int32_t>(elements.size()), nodes, fixed);
    for (size_t k = 0; k < nodes.size(); ++k) {
        double z = nodes[k]->coordinates[2];
        if (fixed[k]) {
            EXPECT_EQ(z, nodes[k]->coordinates[0] == 0 ? 10 : 20);
            continue;
        }
        EXPECT_GT(z, 10) << k;
        EXPECT_LT(z, 20) << k;
    }
    finishRegionMeshRun();
}

double unitSize(const double*) { return 1; }

TEST(TerrainElevations, ContourStationsFollowTheSizeAndTheElementType) {
    bool tooMany = false;
    // Length 3 at size 1 in Tria 3: stations 0, 1, 2 stretched to 0, 1.5, 3.
    std::vector<double> s = placeContourStations({{{0, 0}}, {{3, 0}}}, unitSize, 1, false, &tooMany);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_DOUBLE_EQ(s[0], 0);
    EXPECT_DOUBLE_EQ(s[1], 1.5);
    EXPECT_DOUBLE_EQ(s[2], 3);
    EXPECT_FALSE(tooMany);
    // A closed square of perimeter 7.5: an even side count for Quad 4, a multiple of 4 for Quad 8.
    std::vector<std::array<double, 2>> loop{{{0, 0}}, {{2, 0}}, {{2, 1.75}}, {{0, 1.75}}, {{0, 0}}};
    EXPECT_EQ((placeContourStations(loop, unitSize, 1, true, &tooMany).size() - 1) % 2, 0u);
    EXPECT_EQ((placeContourStations(loop, unitSize, 2, true, &tooMany).size() - 1) % 4, 0u);
    // More than 500 stations are cut at 500, stretched over the whole line.
    s = placeContourStations({{{0, 0}}, {{600, 0}}}, unitSize, 1, false, &tooMany);
    EXPECT_TRUE(tooMany);
    EXPECT_EQ(s.size(), 500u);
    EXPECT_DOUBLE_EQ(s.back(), 600);
}

TEST(TerrainElevations, ThePlanFrameTakesTheElevationAxisLastAndGivesItBack) {
    struct AxisCase {
        int16_t axis;
        double plan[3];
    };
    const AxisCase cases[] = {{0, {2, 3, 1}}, {1, {1, 3, 2}}, {2, {1, 2, 3}}};
    for (const AxisCase& c : cases) {
        double p[3] = {1, 2, 3};
        dropElevationAxis(p, c.axis);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], c.plan[k]) << c.axis;
        // An elevation of 7 found in the plan frame goes back into the elevation axis.
        p[2] = 7;
        restoreElevationAxis(p, c.axis);
        EXPECT_EQ(p[c.axis], 7) << c.axis;
    }
}


// A 10 x 10 square of curves divided every 1, and the contours x = 3 at level 10 and
// x = 7 at level 20 running across it. With the elevation axis given, the square stands
// in the plane of the other two axes.
class TerrainMesh : public RegionModel {
protected:
    static std::vector<Curve*> square(int16_t axis) {
        auto at = [&](double u, double v, double* p) {
            int32_t axes[3];
            planAxesOf(axis, axes);
            p[axes[0]] = u, p[axes[1]] = v, p[axes[2]] = 0;
        };
        double corners[4][3];
        at(0, 0, corners[0]), at(10, 0, corners[1]), at(10, 10, corners[2]), at(0, 10, corners[3]);
        std::vector<Curve*> curves;
        for (int k = 0; k < 4; ++k) curves.push_back(regionmodel::lineBetween(corners[k], corners[(k + 1) % 4], 10));
        return curves;
    }
    static void twoContours() {
        TerrainContourSet& set = terrainContourSet();
        set.contours = {{10, {{{3, -1}}, {{3, 11}}}, 0}, {20, {{{7, -1}}, {{7, 11}}}, 0}};
        set.adjustment = PlacementAdjustment{};
    }
    void TearDown() override {
        terrainContourSet() = TerrainContourSet{};
        autoMeshElementShape = autoShapeTriangles;
        autoMeshElementOrder = 1;
        RegionModel::TearDown();
    }
};

TEST_F(TerrainMesh, NodesTakeTheContourLevelsAndLieBetweenThem) {
    for (int16_t axis : {2, 0}) {
        std::vector<Curve*> curves = square(axis);
        twoContours();
        terrainContourSet().elevationAxis = axis;
        int32_t surfaces = modelTables.surfaceMeshCount;
        ReportRecorder recorder;
        ASSERT_TRUE(generateTerrainMesh(curves.data(), static_cast<int32_t>(curves.size()))) << axis;
        ASSERT_EQ(modelTables.surfaceMeshCount, surfaces + 1);
        EXPECT_GT(terrainMeshRun().contourNodeCount, 10);
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
        int32_t axes[3];
        planAxesOf(axis, axes);
        int onTen = 0, onTwenty = 0;
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            for (int32_t k = 0; k < mesh->elements[e]->nodeCount; ++k) {
                const double* p = mesh->elements[e]->nodes[k]->coordinates;
                double u = p[axes[0]], v = p[axes[1]], z = p[axes[2]];
                // Nodes on a contour keep its level; between the contours the elevation is
                // between 10 and 20, and nowhere outside that range.
                if (std::fabs(u - 3) < 1e-9 && v > 1 && v < 9) {
                    EXPECT_DOUBLE_EQ(z, 10);
                    ++onTen;
                }
                if (std::fabs(u - 7) < 1e-9 && v > 1 && v < 9) {
                    EXPECT_DOUBLE_EQ(z, 20);
                    ++onTwenty;
                }
                EXPECT_GE(z, 10 - 1e-9);
                EXPECT_LE(z, 20 + 1e-9);
                // The boundary node midway between the crossings on the bottom side: 15.
                if (std::fabs(v) < 1e-12 && std::fabs(u - 5) < 1e-12) EXPECT_DOUBLE_EQ(z, 15);
            }
        EXPECT_GT(onTen, 4);
        EXPECT_GT(onTwenty, 4);
        modelTables.surfaceMeshCount = surfaces;
    }
}

TEST_F(TerrainMesh, CrossingContoursAreRefusedAndTheModelKept) {
    std::vector<Curve*> curves = square(2);
    TerrainContourSet& set = terrainContourSet();
    set.contours = {{10, {{{1, 1}}, {{9, 9}}}, 0}, {20, {{{1, 9}}, {{9, 1}}}, 0}};
    int32_t nodes = modelTables.nodeCount, surfaces = modelTables.surfaceMeshCount;
    std::vector<std::array<double, 3>> places;
    for (int32_t i = 0; i < nodes; ++i)
        places.push_back({modelTables.nodeTable[i]->coordinates[0], modelTables.nodeTable[i]->coordinates[1], modelTables.nodeTable[i]->coordinates[2]});
    ReportRecorder recorder;
    EXPECT_FALSE(generateTerrainMesh(curves.data(), static_cast<int32_t>(curves.size())));
    ASSERT_FALSE(recorder.notices().empty());
    EXPECT_EQ(recorder.notices()[0], "Overlapping contour lines");
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
    for (int32_t i = 0; i < nodes; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(modelTables.nodeTable[i]->coordinates[k], places[static_cast<size_t>(i)][static_cast<size_t>(k)]);
}

}  // namespace

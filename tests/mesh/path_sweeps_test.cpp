// Translation along a path: a section moved along straight and L-shaped paths, with and
// without keeping its angle to the path (worked by hand from the path's chord frames),
// the path reversed or entered in its middle, a path away from the section refused, and
// surfaces swept along a path into volumes that fill the swept region.
#include <gtest/gtest.h>

#include "geometry/curve_lifecycle.h"
#include "geometry/geometry_kinds.h"
#include "mesh/curve_snapping.h"
#include "mesh/layered_volumes.h"
#include "mesh/path_sweeps.h"
#include "session/selection_state.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;

class PathSweeps : public MappedModel {
protected:
    void SetUp() override {
        MappedModel::SetUp();
        keepAngleToPath = 0;
        sweepPathPicked = 1;
        sweepPathCurve = nullptr;
    }
    void TearDown() override {
        keepAngleToPath = 0;
        sweepPathCurve = nullptr;
        MappedModel::TearDown();
    }
    // A polyline through the corners, in the plane z = 0.
    static Curve* polyline(const std::vector<Point>& corners, int divisions) {
        Curve* c = createCurveRecord();
        c->kind = curvePolyline;
        resizeCurveControlPoints(c, (int32_t)corners.size());
        for (size_t i = 0; i < corners.size(); ++i)
            for (int k = 0; k < 3; ++k) c->controlPoints[i][k] = corners[i][k];
        c->endPoints[0] = findOrAddPoint(corners.front().data());
        c->endPoints[1] = findOrAddPoint(corners.back().data());
        c->weights[0] = c->weights[1] = 1;
        appendCurve(c);
        return divided(c, divisions);
    }
    // Every wanted point is a node of the surface, and it has no others.
    static void expectNodes(const SurfaceMesh* s, const std::vector<Point>& want, const char* what) {
        ASSERT_NE(s, nullptr) << what;
        EXPECT_EQ(s->nodeCount, (int32_t)want.size()) << what;
        for (const Point& w : want) {
            bool found = false;
            for (int32_t n = 0; n < s->nodeCount && !found; ++n) {
                const double* p = s->nodes[n]->coordinates;
                found = std::fabs(p[0] - w[0]) < 1e-12 && std::fabs(p[1] - w[1]) < 1e-12 && std::fabs(p[2] - w[2]) < 1e-12;
            }
            EXPECT_TRUE(found) << what << ": (" << w[0] << ", " << w[1] << ", " << w[2] << ")";
        }
    }
    // A fresh model between the cases of a table.
    static void restart() {
        selectionState.pickedCurveCount = 0;
        selectionState.pickedSurfaceCount = 0;
        sweepPathCurve = nullptr;
        startFreshModel();
        CoincidenceTolerance = 0.001;
        ElementOrder = 1;
        setDivisionDefaults();
        initMeshPanelSettings();
    }
    static double shoelaceArea(const SurfaceMesh* s) {
        double area = 0;
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* el = s->elements[e];
            double a = 0;
            for (int32_t k = 0; k < el->nodeCount; ++k) {
                const double* p = el->nodes[k]->coordinates;
                const double* q = el->nodes[(k + 1) % el->nodeCount]->coordinates;
                a += p[0] * q[1] - q[0] * p[1];
            }
            area += std::fabs(a) / 2;
        }
        return area;
    }
};

// A section of length 0.5 along y from the path's start. Keeping the angle, each row is
// turned by the direction of the chord between its neighbouring path nodes: 0 on the
// first leg, 45 degrees at the corner, 90 on the second leg and at the end.
TEST_F(PathSweeps, TheSectionMovesAlongThePathOrTurnsWithItsChords) {
    const double h = 0.5, d = 0.5 / std::sqrt(2.0);
    struct Case {
        const char* name;
        bool lShape, keep;
        std::vector<Point> offsets;   // the section's far end from each path node
    };
    const std::vector<Point> moved(5, Point{0, h, 0});
    const Case cases[] = {
        {"straight, moved", false, false, moved},
        {"straight, kept angle", false, true, moved},
        {"L, moved", true, false, moved},
        {"L, kept angle", true, true, {{0, h, 0}, {0, h, 0}, {-d, d, 0}, {-h, 0, 0}, {-h, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Curve* section = divided(line({0, 0, 0}, {0, h, 0}), 1);
        Curve* path = c.lShape ? polyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 4) : divided(line({0, 0, 0}, {4, 0, 0}), 4);
        std::vector<Point> pathNodes;
        for (int i = 0; i < 5; ++i)
            pathNodes.push_back(c.lShape ? (i <= 2 ? Point{(double)i, 0, 0} : Point{2, (double)(i - 2), 0}) : Point{(double)i, 0, 0});
        pick({section});
        sweepPathCurve = path;
        keepAngleToPath = c.keep;
        meshWorkLists.elementShapeCode = shapeQuad4;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        ASSERT_TRUE(translateCurvesAlongPath());
        const SurfaceMesh* s = lastSurface();
        std::vector<Point> want = pathNodes;
        for (int i = 0; i < 5; ++i)
            want.push_back({pathNodes[i][0] + c.offsets[i][0], pathNodes[i][1] + c.offsets[i][1], 0});
        expectNodes(s, want, c.name);
        EXPECT_EQ(s->elementCount, 4);
        // The path and the section bound the surface; the far side and the end are new.
        EXPECT_EQ(s->curveCount, 4);
        EXPECT_EQ(s->curves[0], section);
        // The surface shares the path's and the section's nodes.
        for (int32_t i = 0; i < path->nodeCount; ++i) {
            bool shared = false;
            for (int32_t n = 0; n < s->nodeCount; ++n) shared = shared || s->nodes[n] == path->nodes[i];
            EXPECT_TRUE(shared) << i;
        }
        restart();
    }
}

// A path whose last node is the section's is swept from that end; a section touching the
// path in its middle is first carried to the path's start, then swept over all of it.
TEST_F(PathSweeps, ThePathIsTurnedAtItsEndAndEnteredInItsMiddle) {
    Curve* section = divided(line({0, 0, 0}, {0, 1, 0}), 2);
    divided(line({3, 0, 0}, {0, 0, 0}), 3);
    pick({section});
    sweepPathCurve = modelTables.curveTable[1];
    meshWorkLists.elementShapeCode = shapeQuad4;
    ASSERT_TRUE(translateCurvesAlongPath());
    std::vector<Point> want;
    for (double x : {0, 1, 2, 3})
        for (double y : {0.0, 0.5, 1.0}) want.push_back({x, y, 0});
    expectNodes(lastSurface(), want, "reversed");
    EXPECT_NEAR(shoelaceArea(lastSurface()), 3, 1e-12);
    restart();

    section = divided(line({0, -0.5, 0}, {0, 0.5, 0}), 2);
    Curve* path = divided(line({-1, 0, 0}, {2, 0, 0}), 3);
    pick({section});
    sweepPathCurve = path;
    ASSERT_TRUE(translateCurvesAlongPath());
    want.clear();
    for (double x : {-1, 0, 1, 2})
        for (double y : {-0.5, 0.0, 0.5}) want.push_back({x, y, 0});
    const SurfaceMesh* s = lastSurface();
    expectNodes(s, want, "middle");
    EXPECT_EQ(s->elementCount, 6);
    EXPECT_NEAR(shoelaceArea(s), 3, 1e-12);
    // The section, inside the surface, bounds nothing: the moved section, the end and both sides do.
    EXPECT_EQ(s->curveCount, 4);
    for (int16_t i = 0; i < s->curveCount; ++i) {
        EXPECT_NE(s->curves[i], section);
        EXPECT_NE(s->curves[i], path);
    }
}

// A path that shares no node with the section makes nothing; an undivided path divided
// for the try is left undivided again.
TEST_F(PathSweeps, APathAwayFromTheSectionIsRefused) {
    Curve* section = divided(line({0, 0, 0}, {0, 1, 0}), 2);
    Curve* path = line({1, 0, 0}, {3, 0, 0});
    pick({section});
    sweepPathCurve = path;
    sweepPathPicked = 0;
    curveDivision.divisionCount = 4;
    meshWorkLists.elementShapeCode = shapeQuad4;
    int32_t nodes = modelTables.nodeCount;
    ReportRecorder reports;
    EXPECT_FALSE(translateCurvesAlongPath());
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "Invalid sweeping path!");
    EXPECT_EQ(path->nodeCount, 0);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);

    // No path at all, or the last run's path deleted since.
    sweepPathCurve = nullptr;
    EXPECT_FALSE(translateCurvesAlongPath());
    EXPECT_EQ(reports.notices().back(), "Invalid sweeping path!");
    sweepPathCurve = path;
    destroyCurveInTable(path);
    EXPECT_FALSE(translateCurvesAlongPath());
    EXPECT_EQ(reports.notices().size(), 3u);
    EXPECT_EQ(reports.notices().back(), "Invalid sweeping path!");
    EXPECT_EQ(sweepPathCurve, nullptr);
}

// A 1 x 1 square swept 3 along z: hexahedra filling the 3-unit box with one Jacobian sign,
// the layers at the path's nodes.
TEST_F(PathSweeps, SurfacesSweptAlongAPathFillTheSweptRegion) {
    std::vector<Curve*> square = rectangle(1, 1, 2, 2);
    pick(square);
    meshWorkLists.elementShapeCode = shapeQuad4;
    ASSERT_TRUE(mapFourEdgeRegion(true));
    SurfaceMesh* seed = lastSurface();
    Curve* path = divided(line({0, 0, 0}, {0, 0, 3}), 3);
    selectionState.pickedSurfaceCount = 0;
    ensurePickedSurfaceListCapacity(1);
    selectionState.pickedSurfaceList[0] = seed;
    selectionState.pickedSurfaceCount = 1;
    sweepPathCurve = path;
    meshPanelSettings.volumeElementKind = 1;
    firstNewVolumeIndex = modelTables.volumeMeshCount;
    firstNewSurfaceIndex = modelTables.surfaceMeshCount;
    ASSERT_TRUE(translateSurfacesAlongPath());
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->elementCount, 2 * 2 * 3);
    EXPECT_EQ(v->nodeCount, 3 * 3 * 4);
    double total = 0;
    int positive = 0, negative = 0;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        const Element* el = v->elements[e];
        for (const auto& p : solid_measures::integrationPoints(el->nodeCount))
            (solid_measures::jacobianAt(el, p) > 0 ? positive : negative)++;
        total += solid_measures::volumeOf(el);
    }
    EXPECT_NEAR(total, 3, 1e-12);
    EXPECT_TRUE(positive == 0 || negative == 0);
    // The seed, the far square at z = 3 and four sides.
    EXPECT_EQ(v->surfaceCount, 6);
    for (int32_t n = 0; n < v->nodeCount; ++n) {
        const double* p = v->nodes[n]->coordinates;
        EXPECT_GT(p[0], -1e-12);
        EXPECT_LT(p[0], 1 + 1e-12);
        EXPECT_GT(p[2], -1e-12);
        EXPECT_LT(p[2], 3 + 1e-12);
    }
}

// A boundary curve whose node is not the surface's (a twin put in its place) takes the
// nearest surface node back in its node list, its line elements and its seed point, which
// moves onto it, when the twin lies within the absorption tolerance (0.001 per axis); a
// twin farther off stays. Either way the mesh itself is untouched, and a snapped side's
// line elements each run along an edge of a quad of the mesh.
TEST_F(PathSweeps, BoundaryCurvesEndOnTheSurfacesNodesWithinTheTolerance) {
    struct Case {
        double dx, dy;
        bool snapped;
    } cases[] = {{5e-4, -5e-4, true}, {-9e-4, 0, true}, {2e-3, 0, false}, {0, 0.3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx + c.dy);
        restart();
        std::vector<Curve*> square = rectangle(2, 2, 2, 2);
        pick(square);
        ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
        SurfaceMesh* mesh = lastSurface();
        Curve* side = square[0];
        Node* own = side->nodes[1];
        const double off[3] = {own->coordinates[0] + c.dx, own->coordinates[1] + c.dy, 0};
        Node* twin = addNodeAt(off);
        side->nodes[1] = twin;
        int32_t elements = 0, seeds = 0;
        for (int32_t e = 0; e < side->lineElementCount; ++e)
            for (int32_t k = 0; k < side->lineElements[e]->nodeCount; ++k)
                if (side->lineElements[e]->nodes[k] == own) side->lineElements[e]->nodes[k] = twin, ++elements;
        for (int32_t p = 0; p < side->seedPointCount; ++p)
            if (side->seedPoints[p]->node == own) {
                side->seedPoints[p]->node = twin;
                for (int k = 0; k < 3; ++k) side->seedPoints[p]->coordinates[k] = off[k];
                ++seeds;
            }
        ASSERT_EQ(elements, 2);
        ASSERT_EQ(seeds, 1);
        std::vector<Node*> meshNodes(mesh->nodes, mesh->nodes + mesh->nodeCount);
        EXPECT_EQ(snapCurveNodesToSurfaceMesh(-1), 0);
        EXPECT_EQ(snapCurveNodesToSurfaceMesh(modelTables.surfaceMeshCount), 0);
        EXPECT_EQ(side->nodes[1], twin);
        EXPECT_EQ(snapCurveNodesToSurfaceMesh(modelTables.surfaceMeshCount - 1), c.snapped ? 1 : 0);
        Node* want = c.snapped ? own : twin;
        EXPECT_EQ(side->nodes[1], want);
        for (int32_t e = 0; e < side->lineElementCount; ++e)
            for (int32_t k = 0; k < side->lineElements[e]->nodeCount; ++k)
                EXPECT_NE(side->lineElements[e]->nodes[k], c.snapped ? twin : own);
        for (int32_t p = 0; p < side->seedPointCount; ++p) {
            const SeedPoint* seed = side->seedPoints[p];
            EXPECT_NE(seed->node, c.snapped ? twin : own);
            if (seed->node == want)
                for (int k = 0; k < 3; ++k) EXPECT_EQ(seed->coordinates[k], want->coordinates[k]);
        }
        EXPECT_EQ(std::vector<Node*>(mesh->nodes, mesh->nodes + mesh->nodeCount), meshNodes);
        if (!c.snapped) continue;
        // Conforming: both ends of every line element of the side are the ends of one quad edge.
        for (int32_t e = 0; e < side->lineElementCount; ++e) {
            const Element* line = side->lineElements[e];
            bool alongAnEdge = false;
            for (int32_t q = 0; q < mesh->elementCount && !alongAnEdge; ++q) {
                const Element* quad = mesh->elements[q];
                for (int32_t k = 0; k < 4 && !alongAnEdge; ++k) {
                    const Node* a = quad->nodes[k];
                    const Node* b = quad->nodes[(k + 1) % 4];
                    alongAnEdge = (a == line->nodes[0] && b == line->nodes[1]) || (b == line->nodes[0] && a == line->nodes[1]);
                }
            }
            EXPECT_TRUE(alongAnEdge) << "line element " << e;
        }
    }
}

// A unit square standing in the plane x = 0 outside an L path keeps its angle to it: its
// node (0, y, z) ends at (2 - y, 2, z) square to the second leg, and every brick between
// the rows has one Jacobian sign.
TEST_F(PathSweeps, ASurfaceKeepingItsAngleTurnsRoundTheCornerOfThePath) {
    pick({divided(line({0, 0, 0}, {0, -1, 0}), 1), divided(line({0, -1, 0}, {0, -1, 1}), 1),
          divided(line({0, -1, 1}, {0, 0, 1}), 1), divided(line({0, 0, 1}, {0, 0, 0}), 1)});
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    SurfaceMesh* seed = lastSurface();
    Curve* path = polyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 4);
    selectionState.pickedSurfaceCount = 0;
    ensurePickedSurfaceListCapacity(1);
    selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = seed;
    sweepPathCurve = path;
    keepAngleToPath = 1;
    firstNewVolumeIndex = modelTables.volumeMeshCount;
    firstNewSurfaceIndex = modelTables.surfaceMeshCount;
    ASSERT_TRUE(translateSurfacesAlongPath());
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->elementCount, 4);
    EXPECT_EQ(v->nodeCount, 4 * 5);
    int atEnd = 0, positive = 0, negative = 0;
    for (int32_t n = 0; n < v->nodeCount; ++n) {
        const double* p = v->nodes[n]->coordinates;
        if (std::fabs(p[1] - 2) > 1e-12) continue;
        ++atEnd;
        EXPECT_TRUE(std::fabs(p[0] - 2) < 1e-12 || std::fabs(p[0] - 3) < 1e-12) << p[0];
        EXPECT_TRUE(std::fabs(p[2]) < 1e-12 || std::fabs(p[2] - 1) < 1e-12) << p[2];
    }
    EXPECT_EQ(atEnd, 4);
    for (int32_t e = 0; e < v->elementCount; ++e)
        for (const auto& q : solid_measures::integrationPoints(v->elements[e]->nodeCount))
            (solid_measures::jacobianAt(v->elements[e], q) > 0 ? positive : negative)++;
    EXPECT_TRUE(positive == 0 || negative == 0);
}

// A path through the seed's corner from below: the seed is carried to the path's start at
// z = -1 first, and the volume runs over the whole path, 3 high.
TEST_F(PathSweeps, ASeedTouchingThePathInsideIsCarriedToItsStartFirst) {
    pick(rectangle(1, 1, 1, 1));
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    SurfaceMesh* seed = lastSurface();
    sweepPathCurve = divided(line({0, 0, -1}, {0, 0, 2}), 3);
    selectionState.pickedSurfaceCount = 0;
    ensurePickedSurfaceListCapacity(1);
    selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = seed;
    ASSERT_TRUE(translateSurfacesAlongPath());
    const VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->elementCount, 3);
    EXPECT_EQ(v->nodeCount, 16);
    double total = 0, lowest = 1e29, highest = -1e29;
    for (int32_t e = 0; e < v->elementCount; ++e) total += solid_measures::volumeOf(v->elements[e]);
    for (int32_t n = 0; n < v->nodeCount; ++n) {
        lowest = std::min(lowest, v->nodes[n]->coordinates[2]);
        highest = std::max(highest, v->nodes[n]->coordinates[2]);
    }
    EXPECT_NEAR(total, 3, 1e-12);
    EXPECT_NEAR(lowest, -1, 1e-12);
    EXPECT_NEAR(highest, 2, 1e-12);
    // The seed itself is no face of the volume: the start cap below it is.
    for (int16_t f = 0; f < v->surfaceCount; ++f) EXPECT_NE(v->surfaces[f], seed);
}

// Quad 8 along a path: the path's divisions are the rows and must be even like the
// section's; 2 x 4 divisions give 2 elements on 13 nodes.
TEST_F(PathSweeps, QuadraticSurfacesNeedAnEvenlyDividedPath) {
    Curve* section = divided(line({0, 0, 0}, {0, 1, 0}), 2);
    Curve* odd = divided(line({0, 0, 0}, {3, 0, 0}), 3);
    pick({section});
    sweepPathCurve = odd;
    meshWorkLists.elementShapeCode = shapeQuad8;
    ReportRecorder reports;
    EXPECT_FALSE(translateCurvesAlongPath());
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Even number of division is required for the element shape."});
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    Curve* even = divided(line({0, 0, 0}, {0, 0, 4}), 4);
    pick({section});
    sweepPathCurve = even;
    ASSERT_TRUE(translateCurvesAlongPath());
    const SurfaceMesh* s = lastSurface();
    EXPECT_EQ(s->elementCount, 2);
    EXPECT_EQ(s->nodeCount, 13);
    for (int32_t e = 0; e < s->elementCount; ++e) EXPECT_EQ(s->elements[e]->nodeCount, 8);
}

}  // namespace

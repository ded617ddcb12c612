// The mapped volumes from picked edges: closed-form counts, one Jacobian sign at every
// integration point, element volumes summing to the region, interior faces shared by
// two elements, faces of one orientation, and the refused divisions.
#include <gtest/gtest.h>

#include "analysis/elements/shape_functions.h"
#include "model/model_file_commands.h"
#include "geometry/curve_lifecycle.h"
#include "mesh/curve_division.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "model/element_type_codes.h"
#include "session/selection_state.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/mesh/solid_measures.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

using namespace solid_measures;

class MappedVolumes : public MappedModel {
protected:
    std::vector<Curve*> tetra(int n) {
        std::vector<Point> c = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
        return edges(c, {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {1, 3}, {3, 2}}, n);
    }
    std::vector<Curve*> prism(int m, int levels) {
        std::vector<Point> c = {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {0, 0, 4}, {3, 0, 4}, {0, 2, 4}};
        std::vector<Curve*> tri = edges(c, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}, m);
        std::vector<Curve*> up = edges(c, {{3, 0}, {1, 4}, {2, 5}}, levels);
        tri.insert(tri.end(), up.begin(), up.end());
        return tri;
    }
};

struct VolumeCase {
    const char* name;
    int region;          // 0 box, 1 tetra, 2 prism
    int divisions, levels;
    int16_t shape;
    int nodes, elements;
    double volume;
};

TEST_F(MappedVolumes, VolumesHaveTheirCountsOneJacobianSignAndFillTheirRegion) {
    const VolumeCase cases[] = {
        {"box Hexa 8", 0, 2, 2, shapeHexa8, 27, 8, 6},
        {"box Tetr 4", 0, 2, 2, shapeTetra4, 27, 40, 6},
        {"box Hexa 20", 0, 2, 2, shapeHexa20, 20, 1, 6},
        {"box Tetr 10", 0, 4, 4, shapeTetra10, 125 - 8, 40, 6},
        {"tetra 2 Tetr 4", 1, 2, 2, shapeTetra4, 10, 8, 8.0 / 6},
        {"tetra 3 Tetr 4", 1, 3, 3, shapeTetra4, 20, 27, 8.0 / 6},
        {"tetra 2 Tetr 10", 1, 2, 2, shapeTetra10, 10, 1, 8.0 / 6},
        {"tetra 4 Tetr 10", 1, 4, 4, shapeTetra10, 35, 8, 8.0 / 6},
        // Four corner blocks: 4 corners, 6 edge middles, 4 face centres and the body centre.
        {"tetra 2 Hexa 8", 1, 2, 2, shapeHexa8, 15, 4, 8.0 / 6},
        // Two intervals a block edge: one more node on each of the 28 block edges, on each
        // of the 18 block faces and inside each block.
        {"tetra 4 Hexa 8", 1, 4, 4, shapeHexa8, 15 + 28 + 18 + 4, 32, 8.0 / 6},
        // The 28 block edges (12 edge halves, 12 face lines, 4 axes) add their middle node.
        {"tetra 4 Hexa 20", 1, 4, 4, shapeHexa20, 15 + 28, 4, 8.0 / 6},
        {"prism Pris 6", 2, 2, 3, shapeWedge6, 6 * 4, 4 * 3, 12},
        {"prism Tetr 4", 2, 2, 2, shapeTetra4, 6 * 3, 3 * 4 * 2, 12},
        {"prism 4 x 2 Tetr 4", 2, 4, 2, shapeTetra4, 15 * 3, 3 * 16 * 2, 12},
        {"prism 4 x 4 Tetr 10", 2, 4, 4, shapeTetra10, 15 * 5, 3 * 16 * 4 / 8, 12},
        // Odd levels keep the element corners only: N T - 3 (M + 1)(N - 1)(M - 1) / 16.
        {"prism Pris 15", 2, 2, 2, shapeWedge15, 6 * 3 - 3, 1, 12},
        {"prism 4 x 4 Pris 15", 2, 4, 4, shapeWedge15, 15 * 5 - 3 * 6 * 4 * 4 / 16, 16 * 4 / 8, 12},
        // Three blocks on the verticals: a level holds 3 corners, 3 edge middles and the centroid.
        {"prism Hexa 8", 2, 2, 2, shapeHexa8, 7 * 3, 3 * 2, 12},
        // Corner levels 3 x 8 - 9 + 1 nodes, middle levels 3 x 4 - 6 + 1.
        {"prism Hexa 20", 2, 4, 4, shapeHexa20, 3 * 16 + 2 * 7, 3 * 2, 12},
    };
    for (const VolumeCase& c : cases) {
        startFreshModel();
        pick(c.region == 0 ? box(c.divisions) : c.region == 1 ? tetra(c.divisions) : prism(c.divisions, c.levels));
        bool (*generator)() = c.region == 0 ? generateBoxVolume : c.region == 1 ? generateTetraVolume : generatePrismEdgeVolume;
        ASSERT_TRUE(run(generator, c.shape)) << c.name;
        VolumeMesh* v = lastVolume();
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->nodeCount, c.nodes) << c.name;
        ASSERT_EQ(v->elementCount, c.elements) << c.name;
        EXPECT_EQ(v->surfaceCount, c.region == 0 ? 6 : c.region == 1 ? 4 : 5) << c.name;
        for (int s = 0; s < v->surfaceCount; ++s) EXPECT_EQ(v->surfaces[s]->isStandalone, 0) << c.name;
        int sign = 0;
        double total = 0;
        std::map<std::vector<Node*>, int> faces;
        for (int e = 0; e < v->elementCount; ++e) {
            const Element* element = v->elements[e];
            for (const Point& p : integrationPoints(element->nodeCount)) {
                double det = jacobianAt(element, p);
                ASSERT_NE(det, 0) << c.name;
                if (sign == 0) sign = det > 0 ? 1 : -1;
                EXPECT_EQ(det > 0 ? 1 : -1, sign) << c.name << " element " << e;
            }
            total += volumeOf(element);
            for (const std::vector<int>& face : cornerFaces(element->nodeCount)) {
                std::vector<Node*> key;
                for (int k : face) key.push_back(element->nodes[k]);
                std::sort(key.begin(), key.end());
                faces[key]++;
            }
        }
        EXPECT_NEAR(total, c.volume, 1e-12) << c.name;
        // The volume lists exactly the nodes of its elements: none left in no element.
        std::set<Node*> used, listed(v->nodes, v->nodes + v->nodeCount);
        for (int e = 0; e < v->elementCount; ++e)
            used.insert(v->elements[e]->nodes, v->elements[e]->nodes + v->elements[e]->nodeCount);
        EXPECT_EQ(used, listed) << c.name;
        EXPECT_EQ(modelTables.nodeCount, v->nodeCount) << c.name << ": model nodes outside the volume";
        // Every face is shared by two elements or lies on one of the bounding surfaces.
        std::set<Node*> onSurfaces;
        for (int s = 0; s < v->surfaceCount; ++s)
            for (int i = 0; i < v->surfaces[s]->nodeCount; ++i) onSurfaces.insert(v->surfaces[s]->nodes[i]);
        for (const auto& [key, count] : faces) {
            bool boundary = std::all_of(key.begin(), key.end(), [&](Node* n) { return onSurfaces.count(n) > 0; });
            EXPECT_TRUE(count == 2 || (count == 1 && boundary)) << c.name << " count " << count;
        }
    }
}

TEST_F(MappedVolumes, SurfaceElementsOfAFaceShareOneOrientation) {
    pick(box(2));
    ASSERT_TRUE(run(generateBoxVolume, shapeHexa8));
    VolumeMesh* v = lastVolume();
    for (int s = 0; s < v->surfaceCount; ++s) {
        SurfaceMesh* face = v->surfaces[s];
        double reference[3] = {0, 0, 0};
        for (int e = 0; e < face->elementCount; ++e) {
            Node** n = face->elements[e]->nodes;
            double a[3], b[3], normal[3];
            for (int k = 0; k < 3; ++k) a[k] = n[1]->coordinates[k] - n[0]->coordinates[k], b[k] = n[3]->coordinates[k] - n[0]->coordinates[k];
            normal[0] = a[1] * b[2] - a[2] * b[1];
            normal[1] = a[2] * b[0] - a[0] * b[2];
            normal[2] = a[0] * b[1] - a[1] * b[0];
            if (e == 0) std::copy(normal, normal + 3, reference);
            EXPECT_GT(normal[0] * reference[0] + normal[1] * reference[1] + normal[2] * reference[2], 0) << s << " " << e;
        }
    }
}

TEST_F(MappedVolumes, DivisionsThatDoNotSuitTheShapeAreRefused) {
    struct Refusal {
        int region, divisions;
        int16_t shape;
    } cases[] = {{0, 3, shapeTetra4},   {0, 2, shapeTetra10}, {1, 3, shapeTetra10}, {1, 3, shapeHexa8},
                 {1, 2, shapeHexa20},  {2, 3, shapeTetra4},  {2, 3, shapeWedge15}, {2, 2, shapeTetra10},
                 {2, 2, shapeHexa20}};
    for (const Refusal& r : cases) {
        startFreshModel();
        pick(r.region == 0 ? box(r.divisions) : r.region == 1 ? tetra(r.divisions) : prism(r.divisions, 2));
        bool (*generator)() = r.region == 0 ? generateBoxVolume : r.region == 1 ? generateTetraVolume : generatePrismEdgeVolume;
        EXPECT_FALSE(run(generator, r.shape)) << r.region << " " << r.divisions;
        EXPECT_EQ(modelTables.volumeMeshCount, 0);
        EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    }
    // Eleven edges of a box form no box.
    startFreshModel();
    std::vector<Curve*> eleven = box(2);
    eleven.pop_back();
    pick(eleven);
    EXPECT_FALSE(run(generateBoxVolume, shapeHexa8));
}

TEST_F(MappedVolumes, PicksFormARegionOnlyWhenTheirEdgesJoinCornerToCorner) {
    struct Pick {
        const char* name;
        int region;
        int drop;   // the edge replaced by a wrong one, -1 none
        bool forms;
    } cases[] = {{"box", 0, -1, true}, {"box with a diagonal", 0, 3, false}, {"tetra", 1, -1, true},
                 {"tetra with a loose edge", 1, 2, false}, {"prism", 2, -1, true}, {"prism with a loose edge", 2, 8, false}};
    for (const Pick& c : cases) {
        startFreshModel();
        std::vector<Curve*> curves = c.region == 0 ? box(2) : c.region == 1 ? tetra(2) : prism(2, 2);
        if (c.drop >= 0) curves[(size_t)c.drop] = divided(line({0, 0, 0}, {1, 1, 1}), 2);
        pick(curves);
        bool (*forms)() = c.region == 0 ? boxEdgesFormRegion : c.region == 1 ? tetraEdgesFormRegion : prismEdgesFormRegion;
        EXPECT_EQ(forms(), c.forms) << c.name;
        EXPECT_EQ(modelTables.volumeMeshCount, 0) << c.name;
    }
}

// The picked edges bound the faces they lie on, so they stay with the volume: another
// surface's deletion does not take them, and they are neither deleted nor redivided
// under the volume.
TEST_F(MappedVolumes, TheEdgesOfAVolumeBoundItsFacesAndStayWithIt) {
    struct Region {
        const char* name;
        int region;
        bool (*generator)();
        int16_t shape;
        std::vector<int> curvesPerFace;
    } cases[] = {{"box", 0, generateBoxVolume, shapeHexa8, {4, 4, 4, 4, 4, 4}},
                 {"tetra", 1, generateTetraVolume, shapeTetra4, {3, 3, 3, 3}},
                 {"tetra hexahedra", 1, generateTetraVolume, shapeHexa8, {3, 3, 3, 3}},
                 {"prism", 2, generatePrismEdgeVolume, shapeWedge6, {4, 4, 4, 3, 3}}};
    for (const Region& r : cases) {
        SCOPED_TRACE(r.name);
        startFreshModel();
        std::vector<Curve*> curves = r.region == 0 ? box(2) : r.region == 1 ? tetra(2) : prism(2, 2);
        pick(curves);
        ASSERT_TRUE(run(r.generator, r.shape));
        VolumeMesh* v = lastVolume();
        int32_t faceCount = (int32_t)r.curvesPerFace.size();
        ASSERT_EQ(v->surfaceCount, faceCount);
        std::map<Curve*, int> faces;
        for (int f = 0; f < v->surfaceCount; ++f) {
            SurfaceMesh* face = v->surfaces[f];
            ASSERT_EQ(face->curveCount, r.curvesPerFace[(size_t)f]) << f;
            std::set<Node*> onFace(face->nodes, face->nodes + face->nodeCount);
            for (int c = 0; c < face->curveCount; ++c) {
                ++faces[face->curves[c]];
                for (int k = 0; k < face->curves[c]->nodeCount; ++k) EXPECT_TRUE(onFace.count(face->curves[c]->nodes[k]));
            }
        }
        // Each edge of a closed region bounds two faces.
        for (Curve* c : curves) EXPECT_EQ(faces[c], 2);

        ReportRecorder reports;
        Node* middle = curves[0]->nodes[1];
        curves[0]->selected = 1;
        curveDivision.divisionCount = 4;
        divideSelectedCurves();
        EXPECT_EQ(curves[0]->nodeCount, 3);
        EXPECT_EQ(curves[0]->nodes[1], middle);
        EXPECT_FALSE(deleteSelectedCurves());
        EXPECT_EQ(modelTables.curveCount, (int32_t)curves.size());
        EXPECT_EQ(reports.notices(),
                  (std::vector<std::string>{"Meshed curve(s) could not be redivided.", "Meshed curve(s) could not be deleted."}));
        curves[0]->selected = 0;

        // A surface elsewhere is deleted: its own boundary goes, the volume's edges stay.
        pick({divided(line({5, 0}, {7, 0}), 2), divided(line({7, 0}, {7, 2}), 2), divided(line({7, 2}, {5, 2}), 2),
              divided(line({5, 2}, {5, 0}), 2)});
        meshWorkLists.elementShapeCode = shapeQuad4;
        ASSERT_TRUE(mapFourEdgeRegion(true));
        selectionState.pickedCurveCount = 0;
        lastSurface()->selected = 1;
        ASSERT_TRUE(deleteSurfaceMeshesCommand());
        ASSERT_EQ(modelTables.curveCount, (int32_t)curves.size());
        for (size_t c = 0; c < curves.size(); ++c) EXPECT_EQ(modelTables.curveTable[c], curves[c]);

        // A loose curve is deleted too. The volume's deletion takes its faces and leaves the
        // edges; its Undo brings the faces back, and neither that surface nor the curve.
        line({9, 9}, {9, 10})->selected = 1;
        ASSERT_TRUE(deleteSelectedCurves());
        v->selected = 1;
        ASSERT_TRUE(deleteVolumeMeshesCommand());
        EXPECT_EQ(modelTables.surfaceMeshCount, 0);
        EXPECT_EQ(modelTables.curveCount, (int32_t)curves.size());
        undoVolumeDeletion();
        EXPECT_EQ(modelTables.volumeMeshCount, 1);
        EXPECT_EQ(modelTables.surfaceMeshCount, faceCount);
        EXPECT_EQ(modelTables.curveCount, (int32_t)curves.size());
    }
}

TEST_F(MappedVolumes, SaveAndReopenKeepEveryMeshAndTheFacesOfAVolume) {
    pick(box(2));
    ASSERT_TRUE(run(generateBoxVolume, shapeHexa8));
    pick({divided(line({5, 0}, {7, 0}), 2), divided(line({7, 0}, {7, 2}), 2), divided(line({7, 2}, {5, 2}), 2),
          divided(line({5, 2}, {5, 0}), 2)});
    meshWorkLists.elementShapeCode = shapeQuad4;
    ASSERT_TRUE(mapFourEdgeRegion(true));
    ASSERT_EQ(modelTables.surfaceMeshCount, 7);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    std::string file = testSettingsFolder() + "/mapped-box.mtr";
    ElementOrder = 3;
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    ElementOrder = 1;
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(ElementOrder, 3);
    ASSERT_EQ(modelTables.surfaceMeshCount, 7);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    VolumeMesh* v = modelTables.volumeMeshTable[0];
    EXPECT_EQ(v->elementCount, 8);
    EXPECT_EQ(v->nodeCount, 27);
    ASSERT_EQ(v->surfaceCount, 6);
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(v->surfaces[s], modelTables.surfaceMeshTable[s]) << s;
        EXPECT_EQ(v->surfaces[s]->elementCount, 4) << s;
        EXPECT_EQ(v->surfaces[s]->isStandalone, 0) << s;
        EXPECT_EQ(v->surfaces[s]->curveCount, 4) << s;
    }
    EXPECT_EQ(modelTables.surfaceMeshTable[6]->isStandalone, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[6]->elementCount, 4);
    EXPECT_EQ(modelTables.surfaceMeshTable[6]->edgeCount, 12);
    // The faces go with the reopened volume; the surface of its own stays.
    v->selected = 1;
    ASSERT_TRUE(deleteVolumeMeshesCommand());
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
}

}  // namespace

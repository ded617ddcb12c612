// The triangle front in the running program: Mesh > Auto Mesh (Surface) over the plate
// with a round hole, "Advancing front (paving)" and "Tria 3" or "Tria 6" clicked, the
// plate's region clicked and Generate pressed: triangles only, one orientation, over the
// plate's area, drawn along their sides.
#include <gtest/gtest.h>

#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/window_system.h"
#include "mesh/mesh_menus.h"
#include "mesh/region_mesh_records.h"
#include "mesh/tria_paver.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/region_tool_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <map>

namespace {

constexpr double pi = 3.141592653589793;
constexpr int16_t itemGenerate = 1, itemTria3 = 2, itemTria6 = 4, itemPaving = 13;

// The plate 10 x 6 less the 24-gon of radius 1 its hole is divided into.
const double plateArea = 60 - 12 * std::sin(2 * pi / 24);

bool changedNear(const Picture& before, const Picture& after, PixelPoint p) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (before.at(p.x + dx, p.y + dy) != after.at(p.x + dx, p.y + dy)) return true;
    return false;
}

class TriaPavingWindow : public RegionTool {
protected:
    void TearDown() override {
        autoMeshChoice().algorithm = autoMeshByPaving;
        autoMeshElementShape = autoShapeTriangles;
        autoMeshElementOrder = 1;
        RegionTool::TearDown();
    }
    // The region under the model point (x, y) meshed by the front.
    static void meshThePlate(int16_t shapeItem, double x = 2, double y = 1.5) {
        WindowRef panel = activeMeshPanel;
        ASSERT_TRUE(clickDialogItem(panel, itemPaving));
        ASSERT_TRUE(clickDialogItem(panel, shapeItem));
        PixelPoint plate = pixelOf(x, y);
        clickInView(plate.x, plate.y);
        AnsweredMessageBoxes boxes;
        int32_t cyclesBefore = triangleFrontRun().cycles = -1;
        ASSERT_TRUE(clickDialogItem(panel, itemGenerate));
        bool meshed = pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000);
        for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
        ASSERT_TRUE(meshed);
        // The front ran (the subdivision leaves its record alone).
        EXPECT_NE(triangleFrontRun().cycles, cyclesBefore);
    }
    // Triangles of the shape over the plate's area, one orientation, their sides drawn;
    // Undo takes the mesh away.
    void expectMeshedPlate(int16_t item) {
        {
            openRegionToolOnPlateWithHole();
            if (HasFatalFailure()) return;
            Picture before = windowPicture(currentViewWindow);
            meshThePlate(item);
            if (HasFatalFailure()) return;
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
            int32_t nodes = item == itemTria3 ? 3 : 6, step = item == itemTria3 ? 1 : 2;
            double area = 0;
            std::map<std::pair<const Node*, const Node*>, int> uses;
            for (int32_t e = 0; e < surface->elementCount; ++e) {
                const Element* element = surface->elements[e];
                ASSERT_EQ(element->nodeCount, nodes);
                const double* a = element->nodes[0]->coordinates;
                const double* b = element->nodes[step]->coordinates;
                const double* c = element->nodes[2 * step]->coordinates;
                double twice = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
                EXPECT_GT(twice, 0) << "element " << e;
                for (int k = 0; k < nodes; ++k) {
                    const double* p = element->nodes[k]->coordinates;
                    const double* q = element->nodes[(k + 1) % nodes]->coordinates;
                    area += (p[0] * q[1] - q[0] * p[1]) / 2;
                }
                for (int k = 0; k < 3; ++k) {
                    const Node* p = element->nodes[k * step];
                    const Node* q = element->nodes[((k + 1) % 3) * step];
                    ++uses[p < q ? std::make_pair(p, q) : std::make_pair(q, p)];
                }
            }
            // Tria 6 sides bend through their mid-side nodes only on the hole's arcs, which
            // are the curve's own points: the area is the plate's in both.
            EXPECT_NEAR(area, plateArea, 1e-9 * plateArea);
            redrawGraphicView(0, true, true);
            pumpFor(100);
            Picture after = capture(item == itemTria3 ? "tria-front-plate-tria3.png" : "tria-front-plate-tria6.png");
            int sides = 0, drawn = 0;
            for (const auto& [s, count] : uses) {
                if (count != 2) continue;
                PixelPoint pa = pixelOf(s.first->coordinates[0], s.first->coordinates[1]);
                PixelPoint pb = pixelOf(s.second->coordinates[0], s.second->coordinates[1]);
                if (std::hypot(pa.x - pb.x, pa.y - pb.y) < 8) continue;
                ++sides;
                drawn += changedNear(before, after, PixelPoint{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2});
            }
            EXPECT_GT(sides, 20);
            EXPECT_EQ(drawn, sides);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
            ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 0; }, 3000));
        }
    }
};

TEST_F(TriaPavingWindow, ThePlateIsMeshedInTria3DrawnAlongTheirSides) { expectMeshedPlate(itemTria3); }
TEST_F(TriaPavingWindow, ThePlateIsMeshedInTria6) { expectMeshedPlate(itemTria6); }

// A 6 x 6 plate round a hole of radius 1, every curve divided at about 0.1: the front
// growing out from the hole keeps that size in its rows, so the triangles number about
// the plate's area over that of the equilateral triangle of side 0.1.
TEST_F(TriaPavingWindow, APlateDividedAtOneSizeIsFilledWithTrianglesOfThatSize) {
    openRegionToolOn(
        [] {
            using namespace regionmodel;
            line(0, 0, 6, 0, 60), line(6, 0, 6, 6, 60), line(6, 6, 0, 6, 60), line(0, 6, 0, 0, 60);
            circle(3, 3, 1, 63);
        },
        2);
    if (HasFatalFailure()) return;
    meshThePlate(itemTria3, 1, 1);
    if (HasFatalFailure()) return;
    capture("tria-front-plate-one-size.png");
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    double area = 36 - 63 * std::sin(2 * pi / 63) / 2;
    EXPECT_NEAR(meshArea(surface), area, 1e-9 * area);
    double equilateral = area / (std::sqrt(3.0) / 4 * 0.1 * 0.1);
    EXPECT_NEAR(surface->elementCount / equilateral, 1, 0.04) << surface->elementCount << " triangles for " << equilateral;
}

}  // namespace

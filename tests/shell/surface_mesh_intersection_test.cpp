// Edit > Intersect on surface meshes: the panel's "Surface Mesh" kind, the line where two
// meshes cross made a polyline curve and the nodes of both meshes, each mesh cut along it
// and parted where the line runs right across it.
#include <gtest/gtest.h>

#include "geometry/curve_intersection.h"
#include "geometry/geometry_kinds.h"
#include "mesh/surface_mesh_intersection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/window_system.h"
#include "shell/frame_window.h"
#include "shell/tool_state.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// A grid of quadrilaterals over the parameter rectangle [u0, u1] x [v0, v1], mapped into
// space by the function, nu by nv of them.
SurfaceMesh* gridMesh(const std::function<Point(double, double)>& at, double u0, double u1, int nu, double v0, double v1,
                      int nv) {
    std::vector<Node*> grid;
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            const Point x = at(u0 + (u1 - u0) * i / nu, v0 + (v1 - v0) * j / nv);
            grid.push_back(addNodeAt(x.data()));
        }
    std::vector<Node*> nodes;
    std::vector<int8_t> sizes;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const int a = j * (nu + 1) + i;
            nodes.insert(nodes.end(), {grid[a], grid[a + 1], grid[a + nu + 2], grid[a + nu + 1]});
            sizes.push_back(4);
        }
    return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
}

// The area of a flat element, from the cross products of its fan.
double areaOf(const Element* e) {
    double sum[3] = {0, 0, 0};
    const double* o = e->nodes[0]->coordinates;
    for (int k = 1; k + 1 < e->nodeCount; ++k) {
        const double* a = e->nodes[k]->coordinates;
        const double* b = e->nodes[k + 1]->coordinates;
        const double u[3] = {a[0] - o[0], a[1] - o[1], a[2] - o[2]}, v[3] = {b[0] - o[0], b[1] - o[1], b[2] - o[2]};
        sum[0] += u[1] * v[2] - u[2] * v[1];
        sum[1] += u[2] * v[0] - u[0] * v[2];
        sum[2] += u[0] * v[1] - u[1] * v[0];
    }
    return 0.5 * std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
}

// The length of the element sides that only one element of the mesh has: its outline when
// the elements meet node to node.
double outlineLengthOf(const SurfaceMesh* s) {
    std::map<std::pair<const Node*, const Node*>, int> uses;
    for (int32_t e = 0; e < s->elementCount; ++e)
        for (int k = 0; k < s->elements[e]->nodeCount; ++k) {
            const Node* a = s->elements[e]->nodes[k];
            const Node* b = s->elements[e]->nodes[(k + 1) % s->elements[e]->nodeCount];
            ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    double length = 0;
    for (const auto& [side, n] : uses)
        if (n == 1)
            length += std::hypot(side.first->coordinates[0] - side.second->coordinates[0],
                                 side.first->coordinates[1] - side.second->coordinates[1],
                                 side.first->coordinates[2] - side.second->coordinates[2]);
    return length;
}

double areaOf(const SurfaceMesh* s) {
    double area = 0;
    for (int32_t e = 0; e < s->elementCount; ++e) area += areaOf(s->elements[e]);
    return area;
}

// The meshes of the table as they stand: per mesh its node and element counts, the
// coordinates of every element's nodes in order, and its area.
struct MeshPicture {
    int32_t nodes, elements;
    std::vector<double> corners;
    double area;
    bool operator==(const MeshPicture&) const = default;
};
std::vector<MeshPicture> pictureOfMeshes() {
    std::vector<MeshPicture> picture;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        MeshPicture p{s->nodeCount, s->elementCount, {}, areaOf(s)};
        for (int32_t e = 0; e < s->elementCount; ++e)
            for (int k = 0; k < s->elements[e]->nodeCount; ++k)
                p.corners.insert(p.corners.end(), s->elements[e]->nodes[k]->coordinates, s->elements[e]->nodes[k]->coordinates + 3);
        picture.push_back(std::move(p));
    }
    return picture;
}

// A: the square [0, 4] x [0, 4] of z = 0 in 4 x 4 cells. B: the plane x = 1.3 over y from
// -0.6 to 4.4 and z from -1.1 to 0.9, 4 x 2 cells; no node or edge of either lies on the
// other. They cross along x = 1.3, z = 0 for y from 0 to 4, right across A, which parts
// into 1.3 x 4 and 2.7 x 4, and into B, whose ends at y = -0.6 and 4.4 it does not reach.
struct CrossingPlanes {
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4);
    SurfaceMesh* b = gridMesh([](double u, double v) { return Point{1.3, u, v}; }, -0.6, 4.4, 4, -1.1, 0.9, 2);
};

bool onTheLine(const double* x, double tolerance) {
    return std::fabs(x[0] - 1.3) <= tolerance && std::fabs(x[2]) <= tolerance && x[1] >= -tolerance &&
           x[1] <= 4 + tolerance;
}

class SurfaceMeshIntersection : public GridPicksView {
protected:
    void TearDown() override {
        IntersectionSettings.objectKind = 1;
        GridPicksView::TearDown();
    }
};

// From the panel: "Surface Mesh" chosen by keys, its fields shown, both meshes selected,
// "Intersect" pressed.
TEST_F(SurfaceMeshIntersection, TwoCrossingPlanesAreCutAlongTheirLine) {
    CrossingPlanes planes;
    ASSERT_NE(planes.a, nullptr);
    ASSERT_NE(planes.b, nullptr);
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    std::set<const Node*> original(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    const int32_t curvesBefore = modelTables.curveCount, nodesBefore = modelTables.nodeCount;
    const std::vector<Element*> elementsBefore(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    const std::vector<MeshPicture> uncut = pictureOfMeshes();
    redrawGraphicView(0, true, true);
    pumpFor(50);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Intersect"));
    ASSERT_TRUE(pumpProgramUntil([] { return intersectionPanel != nullptr; }, 5000));
    ASSERT_TRUE(chooseComboEntryByKeys(intersectionPanel, 2, "Surface Mesh"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectSurfaceMesh; }, 5000));
    EXPECT_EQ(IntersectionSettings.objectKind, 2);
    for (int16_t item : {11, 12, 13, 14, 15, 16}) EXPECT_TRUE(isWindowVisible(getDialogItem(intersectionPanel, item))) << item;
    for (int16_t item : {5, 6, 8, 10}) EXPECT_FALSE(isWindowVisible(getDialogItem(intersectionPanel, item))) << item;
    char text[dialogTextCapacity] = {};
    getDialogItemText(intersectionPanel, 12, text);
    EXPECT_EQ(std::string(text), "0.8");
    getDialogItemText(intersectionPanel, 14, text);
    EXPECT_EQ(std::string(text), "45");
    EXPECT_FALSE(isCheckBoxChecked(intersectionPanel, 13));
    EXPECT_TRUE(isCheckBoxChecked(intersectionPanel, 16));

    // A is picked in the view, B (seen edge on) with it by Select All.
    const PixelPoint onA = pixelOfModelPoint(3.5, 2.5);
    clickInView(onA.x, onA.y);
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshTable[0]->selected == 1; }, 5000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    ASSERT_TRUE(pumpProgramUntil([] { return isWindowEnabled(getDialogItem(intersectionPanel, 1)); }, 5000));
    ASSERT_TRUE(clickDialogItem(intersectionPanel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 3; }, 20000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "intersect-two-surface-meshes");

    // The crossing: one polyline from (1.3, 0, 0) to (1.3, 4, 0), every point on the line.
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    const Curve* line = modelTables.curveTable[curvesBefore];
    EXPECT_EQ(line->kind, curveSegmented);
    const double* s = line->endPoints[0]->coordinates;
    const double* e = line->endPoints[1]->coordinates;
    EXPECT_NEAR(std::fmin(s[1], e[1]), 0, 1e-12);
    EXPECT_NEAR(std::fmax(s[1], e[1]), 4, 1e-12);
    for (int32_t k = 0; k < line->controlPointCount; ++k) EXPECT_TRUE(onTheLine(line->controlPoints[k], 1e-12)) << k;

    // The parts: A's two sides and B whole, the areas of each by hand; every new node on the
    // line. A's side is told from B's by its normal.
    std::vector<std::pair<double, double>> areasOfA;   // area, outline
    double areaOfB = 0, outlineOfB = 0;
    std::set<const Node*> lineNodesOfA, lineNodesOfB;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        bool inA = true;
        for (int32_t k = 0; k < part->nodeCount; ++k) inA = inA && std::fabs(part->nodes[k]->coordinates[2]) < 1e-12;
        if (inA) areasOfA.push_back({areaOf(part), outlineLengthOf(part)});
        else areaOfB += areaOf(part), outlineOfB += outlineLengthOf(part);
        for (int32_t k = 0; k < part->nodeCount; ++k) {
            const Node* n = part->nodes[k];
            if (original.count(n)) continue;
            EXPECT_TRUE(onTheLine(n->coordinates, 1e-12)) << n->coordinates[0] << " " << n->coordinates[1] << " " << n->coordinates[2];
            (inA ? lineNodesOfA : lineNodesOfB).insert(n);
        }
        for (int32_t k = 0; k < part->elementCount; ++k) EXPECT_GT(areaOf(part->elements[k]), 1e-6) << "no sliver";
    }
    ASSERT_EQ(areasOfA.size(), 2u);
    std::sort(areasOfA.begin(), areasOfA.end());
    EXPECT_NEAR(areasOfA[0].first, 1.3 * 4, 1e-9);
    EXPECT_NEAR(areasOfA[1].first, 2.7 * 4, 1e-9);
    EXPECT_NEAR(areaOfB, 5.0 * 2.0, 1e-9);
    // Node to node: no side is left hanging inside, so the outlines are the rectangles'.
    EXPECT_NEAR(areasOfA[0].second, 2 * (1.3 + 4), 1e-9);
    EXPECT_NEAR(areasOfA[1].second, 2 * (2.7 + 4), 1e-9);
    EXPECT_NEAR(outlineOfB, 2 * (5.0 + 2.0), 1e-9);
    // On A the line meets 5 of its edges and 4 of its diagonals, and 3 upright edges and 3
    // diagonals of B (y = 0.65, 1.9, 3.15 and 0.775, 2.025, 3.275).
    EXPECT_EQ(lineNodesOfA.size(), 15u);
    for (const Node* n : lineNodesOfB) EXPECT_TRUE(lineNodesOfA.count(n)) << "B shares the line's nodes with A";
    EXPECT_EQ(toolState[wordLastCommand], -210);

    // Edit > Undo gives both meshes back as they were, node for node; Redo cuts them again.
    const std::vector<MeshPicture> cut = pictureOfMeshes();
    const int32_t nodesCut = modelTables.nodeCount;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "intersect-two-surface-meshes-undone");
    EXPECT_TRUE(pictureOfMeshes() == uncut);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], planes.a);
    EXPECT_EQ(modelTables.surfaceMeshTable[1], planes.b);
    EXPECT_EQ(planes.a->nodeCount, 25);
    EXPECT_EQ(planes.a->elementCount, 16);
    EXPECT_EQ(planes.b->nodeCount, 15);
    EXPECT_EQ(planes.b->elementCount, 8);
    EXPECT_NEAR(areaOf(planes.a), 16, 1e-12);
    EXPECT_NEAR(areaOf(planes.b), 10, 1e-12);
    EXPECT_EQ(modelTables.curveCount, curvesBefore);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore);
    EXPECT_EQ(std::vector<Element*>(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount),
              elementsBefore);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 3; }, 5000));
    pumpFor(50);
    EXPECT_TRUE(pictureOfMeshes() == cut);
    EXPECT_EQ(modelTables.curveCount, curvesBefore + 1);
    EXPECT_EQ(modelTables.nodeCount, nodesCut);
    std::vector<double> areas;
    for (const MeshPicture& p : pictureOfMeshes()) areas.push_back(p.area);
    std::sort(areas.begin(), areas.end());
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_NEAR(areas[0], 1.3 * 4, 1e-9);
    EXPECT_NEAR(areas[1], 5.0 * 2.0, 1e-9);
    EXPECT_NEAR(areas[2], 2.7 * 4, 1e-9);
}

// Refusals: one mesh picked; two that do not meet. Nothing changes.
TEST_F(SurfaceMeshIntersection, TooFewOrApartMeshesAreRefusedWithTheirNotice) {
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 2, 2, 0, 2, 2);
    SurfaceMesh* b = gridMesh([](double u, double v) { return Point{u, v, 0.5}; }, 0, 2, 2, 0, 2, 2);
    struct Case {
        std::vector<SurfaceMesh*> selected;
        const char* notice;
    };
    for (const Case& k : {Case{{a}, "No intersecting surface meshes"},
                          Case{{a, b}, "The selected surface meshes do not intersect."}}) {
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) modelTables.surfaceMeshTable[m]->selected = 0;
        for (SurfaceMesh* s : k.selected) s->selected = 1;
        MessageBoxClick ok("OK");
        EXPECT_FALSE(intersectSelectedSurfaceMeshes());
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(ok.answered());
        EXPECT_EQ(ok.text(), k.notice);
        EXPECT_EQ(modelTables.surfaceMeshCount, 2);
        EXPECT_EQ(modelTables.curveCount, 0);
        EXPECT_EQ(a->elementCount, 4);
    }
}

}  // namespace

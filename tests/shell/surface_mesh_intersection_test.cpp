// Edit > Intersect on surface meshes: the panel's "Surface Mesh" kind, the line where two
// meshes cross made a polyline curve and the nodes of both meshes, each mesh cut along it
// and parted where the line runs right across it.
#include <gtest/gtest.h>

#include "geometry/curve_intersection.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/view_navigation.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_mesh_intersection.h"
#include "model/model_records.h"
#include "model/analysis_kind.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/progress_panel.h"
#include "platform/window_system.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "bench/icosphere.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/region_model_fixture.h"
#include "tests/support/dialog_layout_check.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <set>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// A grid of quadrilaterals over the parameter rectangle [u0, u1] x [v0, v1], mapped into
// space by the function, nu by nv of them.
// With curves, nodes at the curves' nodes are theirs and the mesh is bounded by them.
SurfaceMesh* gridMesh(const std::function<Point(double, double)>& at, double u0, double u1, int nu, double v0, double v1,
                      int nv, std::vector<Curve*> curves = {}) {
    std::vector<Node*> grid;
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            const Point x = at(u0 + (u1 - u0) * i / nu, v0 + (v1 - v0) * j / nv);
            grid.push_back(curves.empty() ? addNodeAt(x.data()) : addNodeMergedAt(x.data()));
        }
    std::vector<Node*> nodes;
    std::vector<int8_t> sizes;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const int a = j * (nu + 1) + i;
            nodes.insert(nodes.end(), {grid[a], grid[a + 1], grid[a + nu + 2], grid[a + nu + 1]});
            sizes.push_back(4);
        }
    return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, curves.data(),
                                     (int32_t)curves.size());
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

// The sides of the mesh's elements with the number of elements on each.
std::map<std::pair<const Node*, const Node*>, int> sideUsesOf(const SurfaceMesh* s) {
    std::map<std::pair<const Node*, const Node*>, int> uses;
    for (int32_t e = 0; e < s->elementCount; ++e)
        for (int k = 0; k < s->elements[e]->nodeCount; ++k) {
            const Node* a = s->elements[e]->nodes[k];
            const Node* b = s->elements[e]->nodes[(k + 1) % s->elements[e]->nodeCount];
            ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    return uses;
}

// The length of the element sides that only one element of the mesh has: its outline when
// the elements meet node to node.
double outlineLengthOf(const SurfaceMesh* s) {
    const std::map<std::pair<const Node*, const Node*>, int> uses = sideUsesOf(s);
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
    EXPECT_EQ(dialogLayoutFaults(intersectionPanel), "");
    saveScreenshot(intersectionPanel, "intersect-panel-surface-mesh");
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
            if (onTheLine(n->coordinates, 1e-12)) (inA ? lineNodesOfA : lineNodesOfB).insert(n);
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
    // The line's nodes, 0.8 apart (the band about it meshed anew), are both meshes': they
    // meet node to node.
    EXPECT_EQ(lineNodesOfA, std::set<const Node*>(line->nodes, line->nodes + line->nodeCount));
    EXPECT_EQ(lineNodesOfB, lineNodesOfA);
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

// Notes the title of the progress panel standing when the next message box shows, then
// has the box answered. Static: a poll may still come after the test that started it.
struct ProgressBehindNotice {
    bool seen = false;
    std::string title;
    int32_t pollsLeft = 0;
    std::optional<MessageBoxClick> answer;
    void start() {
        seen = false, title.clear(), answer.reset(), pollsLeft = 1000;
        scheduleSimulatedInput(5, poll, this);
    }
    static void poll(void* self) {
        auto* watch = static_cast<ProgressBehindNotice*>(self);
        char text[1024];
        if (getShownMessageBoxText(text, sizeof text)) {
            watch->seen = true;
            if (isProgressPanelOpen()) {
                char title[256] = {};
                getWindowTitle(progressPanel.window, title, sizeof title);
                watch->title = title;
            }
            watch->answer.emplace("OK");
            return;
        }
        if (--watch->pollsLeft > 0) scheduleSimulatedInput(5, poll, self);
    }
};
ProgressBehindNotice progressWatch;

// Refusals: one mesh picked; two that do not meet. Nothing changes. The progress panel of
// the intersection stands behind the notice of meshes that do not meet, and is gone after.
TEST_F(SurfaceMeshIntersection, TooFewOrApartMeshesAreRefusedWithTheirNotice) {
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 2, 2, 0, 2, 2);
    SurfaceMesh* b = gridMesh([](double u, double v) { return Point{u, v, 0.5}; }, 0, 2, 2, 0, 2, 2);
    struct Case {
        std::vector<SurfaceMesh*> selected;
        const char* notice;
        const char* progress;   // the panel's title behind the notice, empty for none
    };
    for (const Case& k : {Case{{a}, "No intersecting surface meshes", ""},
                          Case{{a, b}, "The selected surface meshes do not intersect.", "Processing mesh intersection..."}}) {
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) modelTables.surfaceMeshTable[m]->selected = 0;
        for (SurfaceMesh* s : k.selected) s->selected = 1;
        progressWatch.start();
        EXPECT_FALSE(intersectSelectedSurfaceMeshes());
        pumpProgramUntil([] { return false; }, 300);
        ASSERT_TRUE(progressWatch.seen);
        ASSERT_TRUE(progressWatch.answer.has_value());
        EXPECT_TRUE(progressWatch.answer->answered());
        EXPECT_EQ(progressWatch.answer->text(), k.notice);
        EXPECT_EQ(progressWatch.title, k.progress);
        EXPECT_FALSE(isProgressPanelOpen());
        progressWatch.answer.reset();
        EXPECT_EQ(modelTables.surfaceMeshCount, 2);
        EXPECT_EQ(modelTables.curveCount, 0);
        EXPECT_EQ(a->elementCount, 4);
    }
}

// The new curves' nodes and the split boundary curves, by hand: A is bounded by its four
// sides, or by one closed chain of them from (0, 0) round by (4, 0); each side is divided
// in 4, at A's nodes. The line meets the bottom and the top at (1.3, 0, 0) and (1.3, 4, 0).
// A mesh that ends on the other: B, the plane x = 1.3 over y from 0.5 to 3.5 and z from 0
// to 2 (4 x 2 cells), stands on A with its bottom side, its boundary curve, at z = 0. The
// line is that side; A takes its nodes and those where A's edges (y = 1, 2, 3) and
// diagonals (y = 1.3, 2.3, 3.3) meet it, and B's bottom curve is divided at them too,
// whole: neither mesh parts, nothing is added or lost.
TEST_F(SurfaceMeshIntersection, AMeshEndingOnTheOtherIsJoinedAlongItsEdge) {
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4);
    const double corners[4][3] = {{1.3, 0.5, 0}, {1.3, 3.5, 0}, {1.3, 3.5, 2}, {1.3, 0.5, 2}};
    std::vector<Curve*> sides;
    for (int i = 0; i < 4; ++i) sides.push_back(regionmodel::lineBetween(corners[i], corners[(i + 1) % 4], i % 2 ? 2 : 4));
    SurfaceMesh* b = gridMesh([](double u, double v) { return Point{1.3, u, v}; }, 0.5, 3.5, 4, 0, 2, 2, sides);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->curveCount, 4);
    const std::vector<Curve*> curvesBefore(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    for (SurfaceMesh* s : {a, b}) s->selected = 1;
    EXPECT_TRUE(intersectSelectedSurfaceMeshes());
    pumpFor(80);
    saveScreenshot(mainFrameWindow, "intersect-mesh-ending-on-a-plane");

    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    double total = 0;
    for (int32_t m = 0; m < 2; ++m) total += areaOf(modelTables.surfaceMeshTable[m]);
    EXPECT_NEAR(total, 16 + 6, 1e-9);
    const std::vector<double> ys = {0.5, 1, 1.25, 1.3, 2, 2.3, 2.75, 3, 3.3, 3.5};
    std::vector<const Curve*> made;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (std::find(curvesBefore.begin(), curvesBefore.end(), modelTables.curveTable[i]) == curvesBefore.end())
            made.push_back(modelTables.curveTable[i]);
    // The line and B's bottom side divided again at the same nodes.
    ASSERT_EQ(made.size(), 2u);
    for (const Curve* c : made) {
        ASSERT_EQ(c->nodeCount, (int16_t)ys.size());
        std::vector<double> at;
        for (int32_t i = 0; i < c->nodeCount; ++i) {
            EXPECT_NEAR(c->nodes[i]->coordinates[0], 1.3, 1e-12);
            EXPECT_NEAR(c->nodes[i]->coordinates[2], 0, 1e-12);
            at.push_back(c->nodes[i]->coordinates[1]);
        }
        if (at.front() > at.back()) std::reverse(at.begin(), at.end());
        for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(at[i], ys[i], 1e-12) << i;
        EXPECT_EQ(c->lineElementCount, c->nodeCount - 1);
    }
    std::set<const Node*> lineNodes(made[0]->nodes, made[0]->nodes + made[0]->nodeCount);
    EXPECT_EQ(std::set<const Node*>(made[1]->nodes, made[1]->nodes + made[1]->nodeCount), lineNodes);
    // Both meshes have every node of the line, so they meet node to node along it.
    for (int32_t m = 0; m < 2; ++m) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        const std::set<const Node*> of(s->nodes, s->nodes + s->nodeCount);
        for (const Node* n : lineNodes) EXPECT_TRUE(of.count(n)) << m;
    }
    // B keeps its three other sides and takes its divided bottom in the place of the old one.
    auto standsUp = [](const SurfaceMesh* s) {
        for (int32_t n = 0; n < s->nodeCount; ++n)
            if (s->nodes[n]->coordinates[2] != 0) return true;
        return false;
    };
    const SurfaceMesh* newB = standsUp(modelTables.surfaceMeshTable[0]) ? modelTables.surfaceMeshTable[0] : modelTables.surfaceMeshTable[1];
    std::set<const Curve*> bounds(newB->curves, newB->curves + newB->curveCount);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(bounds.count(sides[(size_t)i])) << i;
    EXPECT_FALSE(bounds.count(sides[0]));
    EXPECT_TRUE(bounds.count(made[0]) && bounds.count(made[1]));
    EXPECT_NEAR(outlineLengthOf(newB), 2 * (3.0 + 2.0), 1e-9);
}

using Nodes = std::vector<std::array<double, 2>>;   // x, y of z = 0
struct SplitCase {
    const char* name;
    bool oneChain;
    std::vector<Nodes> parts;   // the curves that replace the split ones
};
void PrintTo(const SplitCase& k, std::ostream* out) { *out << k.name; }

class SplitBoundary : public SurfaceMeshIntersection, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitBoundary, CurvesAreSplitWhereTheLineMeetsThemAndTheLineIsDivided) {
    const SplitCase& k = GetParam();
    // The line divided at the facets' shortest side, 1, times the density factor 0.8.
    const std::vector<double> lineNodes = {0, 0.8, 1.6, 2.4, 3.2, 4};
    {
        std::vector<Curve*> sides;
        if (k.oneChain) {
            Curve* s[4] = {regionmodel::line(0, 0, 4, 0, 1), regionmodel::line(4, 0, 4, 4, 1),
                           regionmodel::line(4, 4, 0, 4, 1), regionmodel::line(0, 4, 0, 0, 1)};
            for (Curve* c : s) clearCurveChainDivision(c);
            for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i] = nullptr;
            modelTables.curveCount = 0;
            for (int i = 0; i < 4; ++i) s[i]->next = i < 3 ? s[i + 1] : nullptr;
            appendCurve(s[0]);
            ASSERT_TRUE(divideCurveChain(s[0], 16, 1));
            sides = {s[0]};
        } else {
            sides = {regionmodel::line(0, 0, 4, 0, 4), regionmodel::line(4, 0, 4, 4, 4), regionmodel::line(0, 4, 4, 4, 4),
                     regionmodel::line(0, 0, 0, 4, 4)};
        }
        SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4, sides);
        SurfaceMesh* b = gridMesh([](double u, double v) { return Point{1.3, u, v}; }, -0.6, 4.4, 4, -1.1, 0.9, 2);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(a->curveCount, (int16_t)sides.size());
        const std::vector<Curve*> curvesBefore(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
        std::vector<std::vector<Node*>> sideNodes;
        for (const Curve* c : sides)
            for (const Curve* s = c; s; s = s->next) sideNodes.emplace_back(s->nodes, s->nodes + s->nodeCount);
        redrawGraphicView(0, true, true);
        pumpFor(50);

        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Intersect"));
        ASSERT_TRUE(pumpProgramUntil([] { return intersectionPanel != nullptr; }, 5000));
        ASSERT_TRUE(chooseComboEntryByKeys(intersectionPanel, 2, "Surface Mesh"));
        ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectSurfaceMesh; }, 5000));
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
        ASSERT_TRUE(pumpProgramUntil([] { return isWindowEnabled(getDialogItem(intersectionPanel, 1)); }, 5000));
        ASSERT_TRUE(clickDialogItem(intersectionPanel, 1));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 3; }, 20000));
        pumpFor(80);
        saveScreenshot(mainFrameWindow, k.oneChain ? "intersect-split-closed-boundary" : "intersect-split-boundary-sides");
        EXPECT_FALSE(isProgressPanelOpen());

        // The curves now in the table that were not before: the line and the parts.
        std::vector<const Curve*> made;
        for (int32_t i = 0; i < modelTables.curveCount; ++i)
            if (std::find(curvesBefore.begin(), curvesBefore.end(), modelTables.curveTable[i]) == curvesBefore.end())
                made.push_back(modelTables.curveTable[i]);
        const Curve* line = nullptr;
        std::vector<const Curve*> parts;
        for (const Curve* c : made)
            if (std::fabs(c->endPoints[0]->coordinates[0] - 1.3) < 1e-12 && std::fabs(c->endPoints[1]->coordinates[0] - 1.3) < 1e-12 &&
                c->nodeCount == (int16_t)lineNodes.size())
                line = c;
            else
                parts.push_back(c);
        ASSERT_NE(line, nullptr);
        // The line: a node at every crossing, in order, one line element between neighbours.
        std::vector<double> ys;
        for (int32_t i = 0; i < line->nodeCount; ++i) {
            const double* x = line->nodes[i]->coordinates;
            EXPECT_NEAR(x[0], 1.3, 1e-12);
            EXPECT_NEAR(x[2], 0, 1e-12);
            ys.push_back(x[1]);
        }
        if (ys.front() > ys.back()) std::reverse(ys.begin(), ys.end());
        for (size_t i = 0; i < lineNodes.size(); ++i) EXPECT_NEAR(ys[i], lineNodes[i], 1e-12) << i;
        ASSERT_EQ(line->lineElementCount, line->nodeCount - 1);
        for (int32_t i = 0; i < line->lineElementCount; ++i) {
            EXPECT_EQ(line->lineElements[i]->nodes[0], line->nodes[i]);
            EXPECT_EQ(line->lineElements[i]->nodes[1], line->nodes[i + 1]);
        }

        // The split curves: gone from the table, their parts through the nodes by hand, the
        // ends at the crossings exactly the line's end nodes.
        for (const Curve* c : curvesBefore) {
            const bool split = c->endPoints[0]->coordinates[1] == c->endPoints[1]->coordinates[1] || k.oneChain;
            const bool inTable =
                std::find(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount, c) !=
                modelTables.curveTable + modelTables.curveCount;
            EXPECT_EQ(inTable, !split);
        }
        ASSERT_EQ(parts.size(), k.parts.size());
        for (const Nodes& expected : k.parts) {
            const Curve* found = nullptr;
            for (const Curve* c : parts)
                if (c->nodeCount == (int16_t)expected.size() &&
                    std::hypot(c->nodes[0]->coordinates[0] - expected[0][0], c->nodes[0]->coordinates[1] - expected[0][1]) < 1e-12)
                    found = c;
            ASSERT_NE(found, nullptr) << expected[0][0] << " " << expected[0][1];
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_NEAR(found->nodes[i]->coordinates[0], expected[i][0], 1e-12) << i;
                EXPECT_NEAR(found->nodes[i]->coordinates[1], expected[i][1], 1e-12) << i;
                EXPECT_EQ(found->nodes[i]->coordinates[2], 0);
            }
            for (const Node* end : {found->nodes[0], found->nodes[found->nodeCount - 1]})
                if (std::fabs(end->coordinates[0] - 1.3) < 1e-12) {
                    EXPECT_TRUE(end == line->nodes[0] || end == line->nodes[line->nodeCount - 1]);
                }
            EXPECT_EQ(found->lineElementCount, found->nodeCount - 1);
            EXPECT_EQ(found->kind, curveSegmented);
        }

        // A's parts: each bounded by the curves on its side and the line, whose lengths add
        // up to its outline; the areas add up to the meshes' 16 + 10.
        double total = 0;
        std::vector<double> outlines;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
            total += areaOf(part);
            bool inA = true;
            for (int32_t n = 0; n < part->nodeCount; ++n) inA = inA && part->nodes[n]->coordinates[2] == 0;
            if (!inA) continue;
            double bounded = 0;
            bool hasLine = false;
            for (int16_t c = 0; c < part->curveCount; ++c) {
                hasLine = hasLine || part->curves[c] == line;
                for (const Curve* s = part->curves[c]; s; s = s->next) bounded += computeCurveSegmentLength(s);
            }
            EXPECT_TRUE(hasLine);
            EXPECT_NEAR(bounded, outlineLengthOf(part), 1e-9);
            outlines.push_back(bounded);
        }
        EXPECT_NEAR(total, 16 + 10, 1e-9);
        std::sort(outlines.begin(), outlines.end());
        ASSERT_EQ(outlines.size(), 2u);
        EXPECT_NEAR(outlines[0], 2 * (1.3 + 4), 1e-9);
        EXPECT_NEAR(outlines[1], 2 * (2.7 + 4), 1e-9);

        // Edit > Undo gives back the uncut curves, A bounded by them again.
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
        EXPECT_EQ(std::vector<Curve*>(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount), curvesBefore);
        EXPECT_EQ(std::vector<Curve*>(a->curves, a->curves + a->curveCount), sides);
        std::vector<std::vector<Node*>> sideNodesNow;
        for (const Curve* c : sides)
            for (const Curve* s = c; s; s = s->next) sideNodesNow.emplace_back(s->nodes, s->nodes + s->nodeCount);
        EXPECT_EQ(sideNodesNow, sideNodes);
        // The Redo state is freed as a new model frees it.
        forgetMeshSteps();
    }
}

INSTANTIATE_TEST_SUITE_P(SurfaceMeshIntersection, SplitBoundary,
                         ::testing::Values(
                             SplitCase{"four sides", false,
         {{{0, 0}, {1, 0}, {1.3, 0}}, {{1.3, 0}, {2, 0}, {3, 0}, {4, 0}}, {{0, 4}, {1, 4}, {1.3, 4}},
          {{1.3, 4}, {2, 4}, {3, 4}, {4, 4}}}},
        // The closing node (0, 0) is no split: two parts, 9.4 and 6.6 long.
                             SplitCase{"one closed chain", true,
         {{{1.3, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {1.3, 4}},
          {{1.3, 4}, {1, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 0}, {1.3, 0}}}}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.oneChain ? "OneClosedChain" : "FourSides"; });

// Edit > Intersect, "Surface Mesh", every mesh selected by Select All, "Intersect" pressed;
// true once the table holds the meshes expected. Any notice fails the test, unless it is
// the one expected, which must then come.
// With extendRegion, "Extend Remesh Region" is clicked on first.
bool intersectAllFromPanel(int32_t meshesAfter, const char* screenshot, const char* expectedNotice = nullptr,
                           bool extendRegion = false) {
    redrawGraphicView(0, true, true);
    pumpFor(50);
    if (!chooseMenuItemByClicks(mainFrameWindow, "Edit", "Intersect")) return false;
    if (!pumpProgramUntil([] { return intersectionPanel != nullptr; }, 5000)) return false;
    if (!chooseComboEntryByKeys(intersectionPanel, 2, "Surface Mesh")) return false;
    if (!pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectSurfaceMesh; }, 5000)) return false;
    if (!chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All")) return false;
    if (!pumpProgramUntil([] { return isWindowEnabled(getDialogItem(intersectionPanel, 1)); }, 5000)) return false;
    if (extendRegion) {
        const int16_t extendItem = 16;
        if (!clickDialogItem(intersectionPanel, extendItem)) return false;
        if (!pumpProgramUntil([] { return IntersectionSettings.extendRemeshRegion != 0; }, 5000)) return false;
    }
    // A notice instead of the cut is answered and fails the test.
    MessageBoxClick notice("OK");
    if (!clickDialogItem(intersectionPanel, 1)) return false;
    static int32_t awaited;
    static const MessageBoxClick* answer;
    awaited = meshesAfter;
    answer = expectedNotice ? &notice : nullptr;
    const bool done = pumpProgramUntil(
        [] { return modelTables.surfaceMeshCount == awaited && (!answer || answer->answered()); }, 20000);
    // The grid box off, so that the fit frames the meshes.
    gridPlanes.gridShown = 0;
    for (int k = 0; k < 3; ++k) gridPlanes.planeShown[k] = 0;
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(80);
    saveScreenshot(mainFrameWindow, screenshot);
    if (expectedNotice) {
        EXPECT_EQ(notice.text(), expectedNotice);
    }
    else EXPECT_FALSE(notice.answered()) << notice.text();
    return done;
}

// The curves of the table not in the list, each as its nodes' (x, y) from the lower end;
// all lie in z = 0.
std::vector<Nodes> nodeRunsOfCurvesNotIn(const std::vector<Curve*>& before) {
    std::vector<Nodes> runs;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (std::find(before.begin(), before.end(), c) != before.end()) continue;
        Nodes run;
        for (int32_t k = 0; k < c->nodeCount; ++k) {
            run.push_back({c->nodes[k]->coordinates[0], c->nodes[k]->coordinates[1]});
            EXPECT_NEAR(c->nodes[k]->coordinates[2], 0, 1e-12);
        }
        if (!run.empty() && run.back() < run.front()) std::reverse(run.begin(), run.end());
        runs.push_back(run);
    }
    return runs;
}

// Every expected run matched by one run found, node for node within 1e-12, none left over.
void expectSameRuns(std::vector<Nodes> found, const std::vector<Nodes>& expected) {
    EXPECT_EQ(found.size(), expected.size());
    for (const Nodes& run : expected) {
        auto same = [&](const Nodes& f) {
            if (f.size() != run.size()) return false;
            for (size_t i = 0; i < f.size(); ++i)
                if (std::fabs(f[i][0] - run[i][0]) > 1e-12 || std::fabs(f[i][1] - run[i][1]) > 1e-12) return false;
            return true;
        };
        auto at = std::find_if(found.begin(), found.end(), same);
        EXPECT_NE(at, found.end()) << "no curve from (" << run.front()[0] << ", " << run.front()[1] << ") to ("
                                   << run.back()[0] << ", " << run.back()[1] << ") of " << run.size() << " nodes";
        if (at != found.end()) found.erase(at);
    }
}

Nodes along(double fixed, bool fixedIsX, std::vector<double> values) {
    Nodes run;
    for (double v : values) run.push_back(fixedIsX ? std::array<double, 2>{fixed, v} : std::array<double, 2>{v, fixed});
    return run;
}

// The planarity test: a tilted plane is flat with the frame by hand; a node lifted off it by
// less than 0.001 of the largest extent leaves it flat, by more not; a bent mesh is not.
TEST_F(SurfaceMeshIntersection, PlanarityHoldsWithinAThousandthOfTheExtentWithTheFrameByHand) {
    // z = x / 2 over [0, 4] x [0, 4]: largest extent 4 along x, from (0, 0, 0) to (4, 0, 2).
    SurfaceMesh* tilted = gridMesh([](double u, double v) { return Point{u, v, 0.5 * u}; }, 0, 4, 4, 0, 4, 4);
    ASSERT_NE(tilted, nullptr);
    Node* middle = nullptr;
    for (int32_t i = 0; i < tilted->nodeCount; ++i)
        if (tilted->nodes[i]->coordinates[0] == 2 && tilted->nodes[i]->coordinates[1] == 2) middle = tilted->nodes[i];
    ASSERT_NE(middle, nullptr);
    // A lift dz moves the node dz * 2 / sqrt(5) off the plane.
    struct Case {
        double offPlane;   // in thousandths of the extent
        bool planar;
    };
    for (const Case& k : {Case{0, true}, Case{0.9, true}, Case{1.1, false}}) {
        middle->coordinates[2] = 1 + k.offPlane * 1e-3 * 4 * std::sqrt(5.0) / 2;
        const SurfaceMeshPlane plane = testSurfaceMeshPlanarity(tilted);
        EXPECT_EQ(plane.isPlanar, k.planar) << k.offPlane;
        if (!k.planar) continue;
        const double s[3] = {2 / std::sqrt(5.0), 0, 1 / std::sqrt(5.0)}, n[3] = {-1 / std::sqrt(5.0), 0, 2 / std::sqrt(5.0)};
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(plane.frame[0][c], s[c], 1e-12) << c;
            EXPECT_NEAR(plane.frame[2][c], n[c], 1e-12) << c;
            EXPECT_NEAR(plane.origin[c], tilted->nodes[0]->coordinates[c], 0);
        }
        // The second row spans the plane with the first: unit and square to the normal.
        double w2 = 0, wn = 0;
        for (int c = 0; c < 3; ++c) w2 += plane.frame[1][c] * plane.frame[1][c], wn += plane.frame[1][c] * n[c];
        EXPECT_NEAR(w2, 1, 1e-12);
        EXPECT_NEAR(wn, 0, 1e-12);
    }
    // A quarter cylinder of radius 2 is 0.59 off any plane through its ends: not flat.
    SurfaceMesh* bent = gridMesh([](double u, double v) { return Point{2 * std::cos(u), 2 * std::sin(u), v}; }, 0, M_PI / 2, 6, 0, 3, 3);
    ASSERT_NE(bent, nullptr);
    EXPECT_FALSE(testSurfaceMeshPlanarity(bent).isPlanar);
}

// Two flat meshes in one plane that overlap: A [0, 4] x [0, 4] in 4 x 4 cells and B
// [2.3, 6.3] x [1.4, 3.4] in 4 x 2 cells, each bounded by its four sides. Each mesh's sides
// over the other are traced over it: A's right side x = 4 from y = 1.4 to 3.4 over B, B's
// bottom, left side and top over A, each ending exactly where the other's boundary crosses
// it, at the nodes where the other's edges and diagonals cross it. A parts into the overlap
// and the rest, B into the overlap and the rest; the two overlaps are one patch, of which
// one stays, and the pieces meet node to node.
TEST_F(SurfaceMeshIntersection, MeshesInOnePlaneAreCutAlongTheOthersBoundaryOverThem) {
    std::vector<Curve*> sidesOfA = {regionmodel::line(0, 0, 4, 0, 4), regionmodel::line(4, 0, 4, 4, 4),
                                    regionmodel::line(0, 4, 4, 4, 4), regionmodel::line(0, 0, 0, 4, 4)};
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4, sidesOfA);
    std::vector<Curve*> sidesOfB = {regionmodel::line(2.3, 1.4, 6.3, 1.4, 4), regionmodel::line(6.3, 1.4, 6.3, 3.4, 2),
                                    regionmodel::line(2.3, 3.4, 6.3, 3.4, 4), regionmodel::line(2.3, 1.4, 2.3, 3.4, 2)};
    SurfaceMesh* b = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 2.3, 6.3, 4, 1.4, 3.4, 2, sidesOfB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->curveCount, 4);
    ASSERT_EQ(b->curveCount, 4);
    const std::vector<Curve*> curvesBefore(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    const std::vector<MeshPicture> uncut = pictureOfMeshes();
    ASSERT_TRUE(intersectAllFromPanel(3, "intersect-coplanar-meshes"));
    EXPECT_FALSE(isProgressPanelOpen());

    // The traced curves and the sides split where they meet, each twice: once traced over
    // the other mesh, once as the piece of the side it runs along.
    const Nodes rightOfA = along(4, true, {1.4, 2, 2.1, 2.4, 3, 3.1, 3.4});
    const Nodes bottomOfB = along(1.4, false, {2.3, 2.4, 3, 3.3, 3.4, 4});
    const Nodes topOfB = along(3.4, false, {2.3, 2.4, 3, 3.3, 3.4, 4});
    const Nodes leftOfB = along(2.3, true, {1.4, 2, 2.3, 2.4, 3, 3.3, 3.4});
    expectSameRuns(nodeRunsOfCurvesNotIn(curvesBefore),
                   {rightOfA, rightOfA, bottomOfB, bottomOfB, topOfB, topOfB, leftOfB, leftOfB,
                    along(4, true, {0, 1, 1.4}), along(4, true, {3.4, 4}), along(1.4, false, {4, 4.3, 5.3, 6.3}),
                    along(3.4, false, {4, 4.3, 5.3, 6.3})});
    // A's right side and B's bottom and top left the table for their pieces, B's left side
    // for its divided copy.
    for (Curve* c : {sidesOfA[1], sidesOfB[0], sidesOfB[2], sidesOfB[3]})
        EXPECT_EQ(std::find(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount, c),
                  modelTables.curveTable + modelTables.curveCount);

    // The parts by area: the overlap 1.7 x 2 once (the two copies have the same outline and
    // one goes), B's rest 2.3 x 2, A's rest 16 - 3.4: together the 20.6 the two cover. Nodes
    // by hand: A's rest 21 of A's and 17 on B's sides; B's rest 14 on its outline and 2 inside;
    // the overlap its 22 outline nodes and A's (3, 2), (3, 3) or B's (3.3, 2.4) inside.
    struct Part {
        double area, outline;
        int32_t nodes;
    };
    std::vector<Part> parts;
    std::map<std::pair<const Node*, const Node*>, int> sides;   // outline sides of all parts
    double total = 0;
    const SurfaceMesh* overlap = nullptr;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        parts.push_back({areaOf(part), outlineLengthOf(part), part->nodeCount});
        total += areaOf(part);
        if (std::fabs(areaOf(part) - 3.4) < 1e-9) overlap = part;
        for (int32_t n = 0; n < part->nodeCount; ++n) EXPECT_EQ(part->nodes[n]->coordinates[2], 0);
        std::map<std::pair<const Node*, const Node*>, int> uses;
        for (int32_t e = 0; e < part->elementCount; ++e)
            for (int k = 0; k < part->elements[e]->nodeCount; ++k) {
                const Node* p = part->elements[e]->nodes[k];
                const Node* q = part->elements[e]->nodes[(k + 1) % part->elements[e]->nodeCount];
                ++uses[p < q ? std::make_pair(p, q) : std::make_pair(q, p)];
            }
        for (const auto& [side, n] : uses)
            if (n == 1) ++sides[side];
    }
    EXPECT_NEAR(total, 16 + 8 - 3.4, 1e-9);
    std::sort(parts.begin(), parts.end(), [](const Part& p, const Part& q) { return p.area < q.area; });
    const std::vector<Part> expected = {{3.4, 7.4, 0}, {4.6, 8.6, 16}, {12.6, 19.4, 38}};
    ASSERT_EQ(parts.size(), expected.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_NEAR(parts[i].area, expected[i].area, 1e-9) << i;
        EXPECT_NEAR(parts[i].outline, expected[i].outline, 1e-9) << i;
        if (i > 0) { EXPECT_EQ(parts[i].nodes, expected[i].nodes) << i; }
    }
    EXPECT_TRUE(parts[0].nodes == 23 || parts[0].nodes == 24) << parts[0].nodes;
    // Node to node: every outline side of the overlap is a side of A's or B's rest too.
    ASSERT_NE(overlap, nullptr);
    for (int32_t e = 0; e < overlap->elementCount; ++e)
        for (int k = 0; k < overlap->elements[e]->nodeCount; ++k) {
            const Node* p = overlap->elements[e]->nodes[k];
            const Node* q = overlap->elements[e]->nodes[(k + 1) % overlap->elements[e]->nodeCount];
            const auto side = p < q ? std::make_pair(p, q) : std::make_pair(q, p);
            if (sides.count(side)) { EXPECT_EQ(sides[side], 2) << p->coordinates[0] << " " << p->coordinates[1]; }
        }

    // Edit > Undo gives both meshes and their sides back.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 2; }, 5000));
    EXPECT_TRUE(pictureOfMeshes() == uncut);
    EXPECT_EQ(std::vector<Curve*>(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount), curvesBefore);
    forgetMeshSteps();
}

// Two flat meshes of one grid in one plane that share their nodes where they overlap: A
// [0, 4] x [0, 4] in cells of 1 and B in cells of 1, each bounded by its four sides. No side
// of one is a side of the other, so no element stays out of the cut: the sides of each over
// the other are traced along element edges through the shared nodes, each mesh parts along
// the other's sides, and the two copies of the common patch are one patch, of which one
// stays. No node is added.
struct SharedGridPart {
    double from, to;   // its span in x
    double area, outline;
    int32_t nodes;
    bool patch;        // the common patch
};
struct SharedGridCase {
    const char* name;
    double x0, x1, y0, y1;   // B
    int32_t sharedNodes;
    std::vector<Nodes> curves;   // the new ones
    std::vector<SharedGridPart> parts;
};
void PrintTo(const SharedGridCase& k, std::ostream* out) { *out << k.name; }

class SharedGrid : public SurfaceMeshIntersection, public ::testing::WithParamInterface<SharedGridCase> {};

TEST_P(SharedGrid, MeshesOfOneGridSharingNodesAreCutAlongTheOthersBoundary) {
    const SharedGridCase& k = GetParam();
    std::vector<Curve*> sidesOfA = {regionmodel::line(0, 0, 4, 0, 4), regionmodel::line(4, 0, 4, 4, 4),
                                    regionmodel::line(0, 4, 4, 4, 4), regionmodel::line(0, 0, 0, 4, 4)};
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4, sidesOfA);
    const int nx = (int)(k.x1 - k.x0), ny = (int)(k.y1 - k.y0);
    std::vector<Curve*> sidesOfB = {regionmodel::line(k.x0, k.y0, k.x1, k.y0, nx), regionmodel::line(k.x1, k.y0, k.x1, k.y1, ny),
                                    regionmodel::line(k.x0, k.y1, k.x1, k.y1, nx), regionmodel::line(k.x0, k.y0, k.x0, k.y1, ny)};
    SurfaceMesh* b = gridMesh([](double u, double v) { return Point{u, v, 0}; }, k.x0, k.x1, nx, k.y0, k.y1, ny, sidesOfB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::set<const Node*> ofA(a->nodes, a->nodes + a->nodeCount);
    int32_t shared = 0;
    for (int32_t n = 0; n < b->nodeCount; ++n) shared += (int32_t)ofA.count(b->nodes[n]);
    ASSERT_EQ(shared, k.sharedNodes);
    const int32_t nodesBefore = modelTables.nodeCount;
    ASSERT_EQ(nodesBefore, 25 + (nx + 1) * (ny + 1) - shared);
    const std::vector<Curve*> curvesBefore(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    const std::vector<MeshPicture> uncut = pictureOfMeshes();
    ASSERT_TRUE(intersectAllFromPanel((int32_t)k.parts.size(), (std::string("intersect-shared-grid-") + k.name).c_str()));
    EXPECT_EQ(modelTables.nodeCount, nodesBefore);
    expectSameRuns(nodeRunsOfCurvesNotIn(curvesBefore), k.curves);

    ASSERT_EQ(modelTables.surfaceMeshCount, (int32_t)k.parts.size());
    std::map<std::pair<const Node*, const Node*>, int> sides;   // outline sides of all parts
    const SurfaceMesh* patch = nullptr;
    for (const SharedGridPart& part : k.parts) {
        const SurfaceMesh* found = nullptr;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
            double low = 1e29, high = -1e29;
            for (int32_t n = 0; n < s->nodeCount; ++n)
                low = std::fmin(low, s->nodes[n]->coordinates[0]), high = std::fmax(high, s->nodes[n]->coordinates[0]);
            if (low == part.from && high == part.to) found = s;
        }
        ASSERT_NE(found, nullptr) << part.from << " " << part.to;
        EXPECT_NEAR(areaOf(found), part.area, 1e-9) << part.from;
        EXPECT_NEAR(outlineLengthOf(found), part.outline, 1e-9) << part.from;
        EXPECT_EQ(found->nodeCount, part.nodes) << part.from;
        if (part.patch) patch = found;
        std::map<std::pair<const Node*, const Node*>, int> uses;
        for (int32_t e = 0; e < found->elementCount; ++e)
            for (int i = 0; i < found->elements[e]->nodeCount; ++i) {
                const Node* p = found->elements[e]->nodes[i];
                const Node* q = found->elements[e]->nodes[(i + 1) % found->elements[e]->nodeCount];
                ++uses[p < q ? std::make_pair(p, q) : std::make_pair(q, p)];
            }
        for (const auto& [side, n] : uses)
            if (n == 1) ++sides[side];
    }
    // Node to node: every outline side of the patch is a side of another part too.
    ASSERT_NE(patch, nullptr);
    for (int32_t e = 0; e < patch->elementCount; ++e)
        for (int i = 0; i < patch->elements[e]->nodeCount; ++i) {
            const Node* p = patch->elements[e]->nodes[i];
            const Node* q = patch->elements[e]->nodes[(i + 1) % patch->elements[e]->nodeCount];
            const auto side = p < q ? std::make_pair(p, q) : std::make_pair(q, p);
            if (sides.count(side)) { EXPECT_EQ(sides[side], 2) << p->coordinates[0] << " " << p->coordinates[1]; }
        }

    // Edit > Undo gives both meshes and their sides back (the cut may leave two meshes too).
    static const std::vector<MeshPicture>* awaited;
    awaited = &uncut;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    EXPECT_TRUE(pumpProgramUntil([] { return pictureOfMeshes() == *awaited; }, 5000));
    EXPECT_EQ(std::vector<Curve*>(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount), curvesBefore);
    EXPECT_EQ(modelTables.nodeCount, nodesBefore);
    forgetMeshSteps();
}

INSTANTIATE_TEST_SUITE_P(
    SurfaceMeshIntersection, SharedGrid,
    ::testing::Values(
        // B [2, 6] x [1, 3], nine nodes A's: A's right side is traced over B from (4, 1) to
        // (4, 3) and split there, B's bottom, left side and top over A, the bottom and top
        // split at x = 4; B's left side runs along its trace whole and stays. A's rest is
        // 16 - 4 with the notch in its outline, 14 + 6, on all of A's nodes but (3, 2) and
        // (4, 2); the patch and B's rest are 2 x 2 on 9 nodes each.
        SharedGridCase{"overlapping", 2, 6, 1, 3, 9,
                       {along(4, true, {1, 2, 3}), along(4, true, {1, 2, 3}), along(1, false, {2, 3, 4}),
                        along(1, false, {2, 3, 4}), along(3, false, {2, 3, 4}), along(3, false, {2, 3, 4}),
                        along(2, true, {1, 2, 3}), along(4, true, {0, 1}), along(4, true, {3, 4}),
                        along(1, false, {4, 5, 6}), along(3, false, {4, 5, 6})},
                       {{0, 4, 12, 20, 23, false}, {2, 4, 4, 8, 9, true}, {4, 6, 4, 8, 9, false}}},
        // B [1, 3] x [1, 3] inside A, all its nodes A's: its four sides are traced over A and
        // stay whole; A parts into the frame, 16 - 4 outlined by 16 + 8 on all of A's nodes
        // but (2, 2), and the patch, which B's copy is.
        SharedGridCase{"inside",
                       1, 3, 1, 3, 9,
                       {along(1, false, {1, 2, 3}), along(3, false, {1, 2, 3}), along(1, true, {1, 2, 3}),
                        along(3, true, {1, 2, 3})},
                       {{0, 4, 12, 24, 24, false}, {1, 3, 4, 8, 9, true}}}),
    [](const ::testing::TestParamInfo<SharedGridCase>& info) {
        return std::string(info.param.name) == "inside" ? "Inside" : "Overlapping";
    });

// An upright flat mesh standing on a grid line of a flat one, on its nodes: A [0, 4] x
// [0, 4] of z = 0 in cells of 1, B the plane x = 2 over y from 0 to 4 and z from 0 to 2 in
// cells of 1, each bounded by its four sides; B's bottom nodes are A's (2, 0) to (2, 4).
// B's bottom side is traced over A along its edges: A parts into two halves 2 x 4 along it,
// B stays whole, and no node is added.
TEST_F(SurfaceMeshIntersection, AnUprightMeshOnAGridLineOfAFlatOneOnItsNodesPartsIt) {
    std::vector<Curve*> sidesOfA = {regionmodel::line(0, 0, 4, 0, 4), regionmodel::line(4, 0, 4, 4, 4),
                                    regionmodel::line(0, 4, 4, 4, 4), regionmodel::line(0, 0, 0, 4, 4)};
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4, sidesOfA);
    const double corners[4][3] = {{2, 0, 0}, {2, 4, 0}, {2, 4, 2}, {2, 0, 2}};
    std::vector<Curve*> sidesOfB;
    for (int i = 0; i < 4; ++i) sidesOfB.push_back(regionmodel::lineBetween(corners[i], corners[(i + 1) % 4], i % 2 ? 2 : 4));
    SurfaceMesh* b = gridMesh([](double u, double v) { return Point{2, u, v}; }, 0, 4, 4, 0, 2, 2, sidesOfB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(modelTables.nodeCount, 25 + 15 - 5);
    const std::vector<Curve*> curvesBefore(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    const std::vector<MeshPicture> uncut = pictureOfMeshes();
    ASSERT_TRUE(intersectAllFromPanel(3, "intersect-upright-mesh-on-grid-nodes"));
    EXPECT_EQ(modelTables.nodeCount, 25 + 15 - 5);
    // The trace, and A's bottom and top split at x = 2.
    expectSameRuns(nodeRunsOfCurvesNotIn(curvesBefore),
                   {along(2, true, {0, 1, 2, 3, 4}), along(0, false, {0, 1, 2}), along(0, false, {2, 3, 4}),
                    along(4, false, {0, 1, 2}), along(4, false, {2, 3, 4})});
    std::vector<std::pair<double, double>> flat;   // area, outline
    double uprightArea = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        bool inA = true;
        for (int32_t n = 0; n < part->nodeCount; ++n) inA = inA && part->nodes[n]->coordinates[2] == 0;
        if (inA) flat.push_back({areaOf(part), outlineLengthOf(part)});
        else uprightArea += areaOf(part);
    }
    ASSERT_EQ(flat.size(), 2u);
    for (const auto& [area, outline] : flat) {
        EXPECT_NEAR(area, 8, 1e-9);
        EXPECT_NEAR(outline, 12, 1e-9);
    }
    EXPECT_NEAR(uprightArea, 8, 1e-9);
    static const std::vector<MeshPicture>* awaited;
    awaited = &uncut;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    EXPECT_TRUE(pumpProgramUntil([] { return pictureOfMeshes() == *awaited; }, 5000));
    EXPECT_EQ(std::vector<Curve*>(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount), curvesBefore);
    forgetMeshSteps();
}

// Three plates crossing at one point, cut at once from the panel: A the square [0, 4]^2 of
// z = 0, B the plane x = 1.3 over y in [-0.6, 4.4] and z in [-1.1, 0.9], C the plane y = 2.3
// over x in [-0.7, 4.3] and z in [-1.3, 1.1]. The lines of A with B and with C cross inside an
// element of A, and the line of B with C runs through that point: A parts into the four
// rectangles 1.3 x 2.3, 1.3 x 1.7, 2.7 x 2.3 and 2.7 x 1.7, B into 2.9 x 2 and 2.1 x 2 (C, which
// no line crosses from side to side, stays whole with its 12), and every part holds the one
// node at (1.3, 2.3, 0) where the lines meet.
TEST_F(SurfaceMeshIntersection, ThreePlatesCrossingAtOnePointArePartedThereAndShareItsNode) {
    ASSERT_NE(gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4), nullptr);
    ASSERT_NE(gridMesh([](double u, double v) { return Point{1.3, u, v}; }, -0.6, 4.4, 4, -1.1, 0.9, 2), nullptr);
    ASSERT_NE(gridMesh([](double u, double v) { return Point{u, 2.3, v}; }, -0.7, 4.3, 4, -1.3, 1.1, 2), nullptr);
    ASSERT_TRUE(intersectAllFromPanel(7, "intersect-three-plates-at-one-point"));
    std::vector<double> flat, upright;
    const Node* meeting = nullptr;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        bool inA = true, inB = true;
        const Node* here = nullptr;
        for (int32_t n = 0; n < part->nodeCount; ++n) {
            const double* x = part->nodes[n]->coordinates;
            inA = inA && std::fabs(x[2]) < 1e-12;
            inB = inB && std::fabs(x[0] - 1.3) < 1e-12;
            if (std::fabs(x[0] - 1.3) + std::fabs(x[1] - 2.3) + std::fabs(x[2]) < 1e-12) {
                EXPECT_EQ(here, nullptr) << "one node there";
                here = part->nodes[n];
            }
        }
        ASSERT_NE(here, nullptr) << m;
        if (!meeting) meeting = here;
        EXPECT_EQ(here, meeting) << m;
        if (inA) flat.push_back(areaOf(part));
        else if (inB) upright.push_back(areaOf(part));
        else EXPECT_NEAR(areaOf(part), 12, 1e-9);
        for (int32_t k = 0; k < part->elementCount; ++k) EXPECT_GT(areaOf(part->elements[k]), 1e-6) << "no sliver";
    }
    std::sort(flat.begin(), flat.end());
    std::sort(upright.begin(), upright.end());
    ASSERT_EQ(flat.size(), 4u);
    ASSERT_EQ(upright.size(), 2u);
    const double parts[4] = {1.3 * 1.7, 1.3 * 2.3, 2.7 * 1.7, 2.7 * 2.3};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(flat[(size_t)k], parts[k], 1e-9) << k;
    EXPECT_NEAR(upright[0], 2.1 * 2, 1e-9);
    EXPECT_NEAR(upright[1], 2.9 * 2, 1e-9);
    forgetMeshSteps();
}

// A mesh that meets the other along part of its side, with its own side curve on the
// other's nodes, is not cut there: B [4, 6] x [1, 3] beside A [0, 4] x [0, 4], B's left
// side on A's right side's nodes (4, 1), (4, 2), (4, 3). The elements along it stay out, and
// the rest of the two meshes lie apart.
TEST_F(SurfaceMeshIntersection, AMeshMeetingTheOtherAlongPartOfItsSideIsNotCutThere) {
    std::vector<Curve*> sidesOfA = {regionmodel::line(0, 0, 4, 0, 4), regionmodel::line(4, 0, 4, 4, 4),
                                    regionmodel::line(0, 4, 4, 4, 4), regionmodel::line(0, 0, 0, 4, 4)};
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4, sidesOfA);
    std::vector<Curve*> sidesOfB = {regionmodel::line(4, 1, 6, 1, 2), regionmodel::line(6, 1, 6, 3, 2),
                                    regionmodel::line(4, 3, 6, 3, 2), regionmodel::line(4, 1, 4, 3, 2)};
    SurfaceMesh* b = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 4, 6, 2, 1, 3, 2, sidesOfB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(modelTables.nodeCount, 25 + 9 - 3);
    const std::vector<Curve*> curvesBefore(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    const std::vector<MeshPicture> uncut = pictureOfMeshes();
    ASSERT_TRUE(intersectAllFromPanel(2, "intersect-meshes-meeting-along-a-side",
                                      "The selected surface meshes do not intersect."));
    EXPECT_TRUE(pictureOfMeshes() == uncut);
    EXPECT_EQ(std::vector<Curve*>(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount), curvesBefore);
}

// The crossing planes through Edit > Intersect: the band of crossed elements about the
// line is meshed anew, the line divided at the element size (the facets' shortest side, 1)
// times "Mesh Density Factor" (0.8): 4 / 0.8 = 5 equal parts. The parts' areas add up to
// the rectangles', each side inside a part is two elements', and both meshes meet node to
// node along the line.
TEST_F(SurfaceMeshIntersection, TheCutBandIsMeshedAnewAlongTheLineDividedAtTheElementSize) {
    CrossingPlanes planes;
    ASSERT_NE(planes.a, nullptr);
    ASSERT_NE(planes.b, nullptr);
    const int32_t curvesBefore = modelTables.curveCount;
    ASSERT_TRUE(intersectAllFromPanel(3, "intersect-band-meshed-anew"));

    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    const Curve* line = modelTables.curveTable[curvesBefore];
    ASSERT_EQ(line->nodeCount, 6);
    std::vector<double> ys;
    for (int32_t i = 0; i < line->nodeCount; ++i) {
        EXPECT_TRUE(onTheLine(line->nodes[i]->coordinates, 1e-9 * 4)) << i;
        ys.push_back(line->nodes[i]->coordinates[1]);
    }
    std::sort(ys.begin(), ys.end());
    for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], 0.8 * (double)i, 1e-9 * 4) << i;
    EXPECT_EQ(line->lineElementCount, 5);
    const std::set<const Node*> lineNodes(line->nodes, line->nodes + line->nodeCount);

    std::vector<double> areasOfA;
    double areaOfB = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        bool inA = true;
        for (int32_t k = 0; k < part->nodeCount; ++k) inA = inA && std::fabs(part->nodes[k]->coordinates[2]) < 1e-12;
        if (inA) areasOfA.push_back(areaOf(part));
        else areaOfB += areaOf(part);
        // Every node of the line is the part's, and no other node lies on the line.
        const std::set<const Node*> of(part->nodes, part->nodes + part->nodeCount);
        for (const Node* n : lineNodes) EXPECT_TRUE(of.count(n)) << m;
        for (const Node* n : of)
            if (!lineNodes.count(n)) EXPECT_FALSE(onTheLine(n->coordinates, 1e-9)) << m;
        // A side once used lies on the part's outline: a rectangle's side or the line.
        for (const auto& [side, n] : sideUsesOf(part)) {
            EXPECT_LE(n, 2) << m;
            if (n != 1) continue;
            const double* p = side.first->coordinates;
            const double* q = side.second->coordinates;
            const bool onLine = lineNodes.count(side.first) && lineNodes.count(side.second);
            bool onEdge = false;
            if (inA)
                for (int k = 0; k < 2; ++k)
                    for (double at : {0.0, 4.0}) onEdge = onEdge || (std::fabs(p[k] - at) < 1e-12 && std::fabs(q[k] - at) < 1e-12);
            else
                onEdge = (std::fabs(p[1] + 0.6) < 1e-12 && std::fabs(q[1] + 0.6) < 1e-12) ||
                         (std::fabs(p[1] - 4.4) < 1e-12 && std::fabs(q[1] - 4.4) < 1e-12) ||
                         (std::fabs(p[2] + 1.1) < 1e-12 && std::fabs(q[2] + 1.1) < 1e-12) ||
                         (std::fabs(p[2] - 0.9) < 1e-12 && std::fabs(q[2] - 0.9) < 1e-12);
            EXPECT_TRUE(onLine || onEdge) << m << ": " << p[0] << " " << p[1] << " " << p[2] << " - " << q[0] << " " << q[1] << " " << q[2];
        }
    }
    ASSERT_EQ(areasOfA.size(), 2u);
    std::sort(areasOfA.begin(), areasOfA.end());
    EXPECT_NEAR(areasOfA[0], 1.3 * 4, 1e-12 * 16);
    EXPECT_NEAR(areasOfA[1], 2.7 * 4, 1e-12 * 16);
    EXPECT_NEAR(areaOfB, 5.0 * 2.0, 1e-12 * 10);
}

// The band about the cut takes the elements with a corner nearer to a cut point than a
// fifth of the crossed element's side from it, half with "Extend Remesh Region". A's cut
// at x = 1.3 lies 0.3 from the nodes at x = 1 (sides of 1) and 0.7 from those at x = 2:
// the cells of x from 0 to 1 stay as they were, unless the region is extended, when all
// four are meshed anew; those of x from 2 to 4 stay either way. B's cells below the cut
// (z from -1.1 to -0.1) have corners 0.1 from it, sides of 1 and 1.25: all four go either
// way. The parts' areas stay 1.3 x 4 and 2.7 x 4.
struct BandCase {
    bool extend;
    int keptLeftCells;
    const char* screenshot;
};
class CutBandReach : public SurfaceMeshIntersection, public ::testing::WithParamInterface<BandCase> {
protected:
    void SetUp() override {
        SurfaceMeshIntersection::SetUp();
        extendBefore = IntersectionSettings.extendRemeshRegion;
    }
    void TearDown() override {
        IntersectionSettings.extendRemeshRegion = extendBefore;
        SurfaceMeshIntersection::TearDown();
    }
    uint8_t extendBefore = 0;
};

TEST_P(CutBandReach, ElementsWithACornerNearTheCutAreMeshedAnew) {
    const BandCase c = GetParam();
    IntersectionSettings.extendRemeshRegion = 0;
    CrossingPlanes planes;
    ASSERT_NE(planes.a, nullptr);
    ASSERT_NE(planes.b, nullptr);
    // A's cells by their corners, x from 0 to 1 and from 2 to 4.
    using Corners = std::set<const Node*>;
    std::vector<Corners> left, right;
    for (int32_t e = 0; e < planes.a->elementCount; ++e) {
        const Element* cell = planes.a->elements[e];
        double least = 1e9, most = -1e9;
        for (int k = 0; k < cell->nodeCount; ++k)
            least = std::fmin(least, cell->nodes[k]->coordinates[0]), most = std::fmax(most, cell->nodes[k]->coordinates[0]);
        if (most <= 1) left.push_back(Corners(cell->nodes, cell->nodes + cell->nodeCount));
        if (least >= 2) right.push_back(Corners(cell->nodes, cell->nodes + cell->nodeCount));
    }
    std::vector<Corners> belowInB;
    for (int32_t e = 0; e < planes.b->elementCount; ++e) {
        const Element* cell = planes.b->elements[e];
        double most = -1e9;
        for (int k = 0; k < cell->nodeCount; ++k) most = std::fmax(most, cell->nodes[k]->coordinates[2]);
        if (most < 0) belowInB.push_back(Corners(cell->nodes, cell->nodes + cell->nodeCount));
    }
    ASSERT_EQ(left.size(), 4u);
    ASSERT_EQ(right.size(), 8u);
    ASSERT_EQ(belowInB.size(), 4u);
    ASSERT_TRUE(intersectAllFromPanel(3, c.screenshot, nullptr, c.extend));

    std::set<Corners> cells;
    std::vector<double> areasOfA;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        bool inA = true;
        for (int32_t k = 0; k < part->nodeCount; ++k) inA = inA && std::fabs(part->nodes[k]->coordinates[2]) < 1e-12;
        if (inA) areasOfA.push_back(areaOf(part));
        for (int32_t e = 0; e < part->elementCount; ++e)
            cells.insert(Corners(part->elements[e]->nodes, part->elements[e]->nodes + part->elements[e]->nodeCount));
        for (const auto& [side, n] : sideUsesOf(part)) EXPECT_LE(n, 2) << m;
    }
    int keptLeft = 0, keptRight = 0, keptBelow = 0;
    for (const Corners& cell : left) keptLeft += (int)cells.count(cell);
    for (const Corners& cell : right) keptRight += (int)cells.count(cell);
    for (const Corners& cell : belowInB) keptBelow += (int)cells.count(cell);
    EXPECT_EQ(keptLeft, c.keptLeftCells);
    EXPECT_EQ(keptRight, 8);
    EXPECT_EQ(keptBelow, 0);
    ASSERT_EQ(areasOfA.size(), 2u);
    std::sort(areasOfA.begin(), areasOfA.end());
    EXPECT_NEAR(areasOfA[0], 1.3 * 4, 1e-12 * 16);
    EXPECT_NEAR(areasOfA[1], 2.7 * 4, 1e-12 * 16);
}
INSTANTIATE_TEST_SUITE_P(SurfaceMeshIntersection, CutBandReach,
                         ::testing::Values(BandCase{false, 4, "intersect-band-a-fifth"},
                                           BandCase{true, 0, "intersect-band-extended"}),
                         [](const ::testing::TestParamInfo<BandCase>& info) {
                             return info.param.extend ? "Extended" : "AFifthOfTheSide";
                         });

// A closed cut: a square tube (x, y from 0.7 to 3.3, z from -1 to 1, one mesh of eight
// upright quadrilaterals) through the flat A. A parts into the patch inside the loop,
// 2.6 x 2.6, and the ring about it, its band meshed anew; both have the loop as a
// boundary curve, the outline of each on the loop or A's sides.
// The square tube x, y from 0.7 to 3.3, z from -1 to 1, in eight upright quadrilaterals.
SurfaceMesh* squareTube() {
    const double ring[8][2] = {{0.7, 0.7}, {2, 0.7}, {3.3, 0.7}, {3.3, 2}, {3.3, 3.3}, {2, 3.3}, {0.7, 3.3}, {0.7, 2}};
    std::vector<Node*> low, high;
    for (const auto& p : ring) {
        const double b[3] = {p[0], p[1], -1}, t[3] = {p[0], p[1], 1};
        low.push_back(addNodeAt(b)), high.push_back(addNodeAt(t));
    }
    std::vector<Node*> nodes;
    std::vector<int8_t> sizes;
    for (size_t i = 0; i < 8; ++i) {
        nodes.insert(nodes.end(), {low[i], low[(i + 1) % 8], high[(i + 1) % 8], high[i]});
        sizes.push_back(4);
    }
    return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), 8, nullptr, nullptr, 0);
}

TEST_F(SurfaceMeshIntersection, AClosedCutPartsAFlatMeshIntoAnInnerPatchAndAnOuterRing) {
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4);
    SurfaceMesh* tube = squareTube();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(tube, nullptr);
    const int32_t curvesBefore = modelTables.curveCount;
    // A in two, the tube in its upper and lower halves.
    ASSERT_TRUE(intersectAllFromPanel(4, "intersect-closed-cut"));
    ASSERT_EQ(modelTables.curveCount, curvesBefore + 1);
    const Curve* loop = modelTables.curveTable[curvesBefore];
    EXPECT_EQ(loop->endPoints[0], loop->endPoints[1]);
    std::set<const Node*> loopNodes(loop->nodes, loop->nodes + loop->nodeCount);
    auto onLoop = [](const double* x) {
        const bool alongX = std::fabs(x[1] - 0.7) < 1e-9 || std::fabs(x[1] - 3.3) < 1e-9;
        const bool alongY = std::fabs(x[0] - 0.7) < 1e-9 || std::fabs(x[0] - 3.3) < 1e-9;
        return std::fabs(x[2]) < 1e-9 && x[0] > 0.7 - 1e-9 && x[0] < 3.3 + 1e-9 && x[1] > 0.7 - 1e-9 && x[1] < 3.3 + 1e-9 && (alongX || alongY);
    };
    for (const Node* n : loopNodes) EXPECT_TRUE(onLoop(n->coordinates));
    std::vector<double> areas;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        bool flat = true;
        for (int32_t k = 0; k < part->nodeCount; ++k) flat = flat && std::fabs(part->nodes[k]->coordinates[2]) < 1e-12;
        if (!flat) continue;
        areas.push_back(areaOf(part));
        EXPECT_TRUE(std::find(part->curves, part->curves + part->curveCount, loop) != part->curves + part->curveCount) << m;
        for (const auto& [side, n] : sideUsesOf(part)) {
            EXPECT_LE(n, 2) << m;
            if (n != 1) continue;
            const double* p = side.first->coordinates;
            const double* q = side.second->coordinates;
            bool onEdge = false;
            for (int k = 0; k < 2; ++k)
                for (double at : {0.0, 4.0}) onEdge = onEdge || (std::fabs(p[k] - at) < 1e-12 && std::fabs(q[k] - at) < 1e-12);
            EXPECT_TRUE(onEdge || (loopNodes.count(side.first) && loopNodes.count(side.second))) << m;
        }
    }
    ASSERT_EQ(areas.size(), 2u);
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 2.6 * 2.6, 1e-12 * 16);
    EXPECT_NEAR(areas[1], 16 - 2.6 * 2.6, 1e-12 * 16);
}

// The division of a cut curve by the sizes at its points: a constant size gives equal
// parts; a size growing linearly from 1 to 2 over a length L asks for L ln 2 elements,
// the k-th of n = 3 ending where L ln(1 + x / L) = k, x = L (2^(k/3) - 1); sizes of 0
// leave one part.
// The tolerance takes only the facets within 1e-5 of the other mesh's box. B, the upright
// plane x = 1.3, has besides its grid one triangle of sides 1/128 over A at the height h:
// at 0.5e-5 it is within reach and the tolerance is 0.001 / 128; at 2e-5 it is left out,
// never tested, and the least largest box side is A's cells', 1: the tolerance is 0.001.
TEST_F(SurfaceMeshIntersection, OnlyFacetsWithinTheBoxMarginSetTheTolerance) {
    struct Case {
        double h, tolerance;
    };
    for (const Case c : {Case{0.5e-5, 0.001 / 128}, Case{2e-5, 0.001}}) {
        SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4);
        std::vector<Node*> nodes;
        std::vector<int8_t> sizes;
        std::vector<Node*> grid;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 4; ++i) {
                const Point x{1.3, -0.6 + 1.25 * i, -1.1 + 1.0 * j};
                grid.push_back(addNodeAt(x.data()));
            }
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i) {
                const int k = j * 5 + i;
                nodes.insert(nodes.end(), {grid[k], grid[k + 1], grid[k + 6], grid[k + 5]});
                sizes.push_back(4);
            }
        const double side = 1.0 / 128;
        for (const Point x : {Point{1.5, 2, c.h}, Point{1.5 + side, 2, c.h}, Point{1.5, 2, c.h + side}})
            nodes.push_back(addNodeAt(x.data()));
        sizes.push_back(3);
        SurfaceMesh* b = makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(surfaceMeshCutTolerance(a, b), c.tolerance, 1e-12 * c.tolerance) << c.h;
        EXPECT_NEAR(surfaceMeshCutTolerance(b, a), c.tolerance, 1e-12 * c.tolerance) << c.h;
    }
}

// A folded mesh: z = |x - 2| / 2 over [0, 4] x [0, 4], 4 x 4 cells, the fold along the
// cells' sides at x = 2; B the upright plane y = 1.3 across it. Each wing slopes by 1/2,
// so a strip of A of width w in y has the area 4 w sqrt(1.25): the parts 1.3 x 4 sqrt(1.25)
// and 2.7 x 4 sqrt(1.25).
TEST_F(SurfaceMeshIntersection, AFoldedMeshIsCutAndItsBandMeshedAnewOnItsWings) {
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0.5 * std::fabs(u - 2)}; }, 0, 4, 4, 0, 4, 4);
    SurfaceMesh* b = gridMesh([](double u, double v) { return Point{u, 1.3, v}; }, -0.6, 4.4, 4, -1.1, 1.9, 3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(intersectAllFromPanel(3, "intersect-folded-mesh"));
    std::vector<double> areasOfA;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        bool inA = true;
        for (int32_t k = 0; k < part->nodeCount; ++k) {
            const double* x = part->nodes[k]->coordinates;
            inA = inA && std::fabs(x[2] - 0.5 * std::fabs(x[0] - 2)) < 1e-12;
        }
        if (inA) {
            areasOfA.push_back(areaOf(part));
            // Every part lies on one side of the cut.
            int below = 0, above = 0;
            for (int32_t k = 0; k < part->nodeCount; ++k) {
                below += part->nodes[k]->coordinates[1] < 1.3 - 1e-12;
                above += part->nodes[k]->coordinates[1] > 1.3 + 1e-12;
            }
            EXPECT_TRUE(below == 0 || above == 0) << m;
        }
        for (const auto& [side, n] : sideUsesOf(part)) EXPECT_LE(n, 2) << m;
    }
    // The line's nodes lie on both: y = 1.3 and the fold.
    const Curve* line = modelTables.curveTable[modelTables.curveCount - 1];
    ASSERT_GE(line->nodeCount, 2);
    for (int32_t i = 0; i < line->nodeCount; ++i) {
        const double* x = line->nodes[i]->coordinates;
        EXPECT_NEAR(x[1], 1.3, 1e-12) << i;
        EXPECT_NEAR(x[2], 0.5 * std::fabs(x[0] - 2), 1e-12) << i;
    }
    ASSERT_EQ(areasOfA.size(), 2u);
    std::sort(areasOfA.begin(), areasOfA.end());
    EXPECT_NEAR(areasOfA[0], 1.3 * 4 * std::sqrt(1.25), 1e-12 * 16);
    EXPECT_NEAR(areasOfA[1], 2.7 * 4 * std::sqrt(1.25), 1e-12 * 16);
}

// "Aware Sharp Bents over" clicked on (45 degrees): the tube's corners, bent by 90 degrees,
// stay sides of the elements meshed anew about the cut, so each half keeps the area
// 4 x 2.6 x 1 = 10.4 and every node lies on the tube's sides; the loop keeps its corners,
// so A's patch stays 2.6 x 2.6.
TEST_F(SurfaceMeshIntersection, SharpBendsOfACurvedMeshStayEdgesOfItsBand) {
    const uint8_t awareBefore = IntersectionSettings.sharpBendAware;
    IntersectionSettings.sharpBendAware = 0;
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4);
    SurfaceMesh* tube = squareTube();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(tube, nullptr);
    redrawGraphicView(0, true, true);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Intersect"));
    ASSERT_TRUE(pumpProgramUntil([] { return intersectionPanel != nullptr; }, 5000));
    ASSERT_TRUE(chooseComboEntryByKeys(intersectionPanel, 2, "Surface Mesh"));
    const int16_t sharpBendItem = 13;
    ASSERT_TRUE(clickDialogItem(intersectionPanel, sharpBendItem));
    ASSERT_TRUE(pumpProgramUntil([] { return IntersectionSettings.sharpBendAware != 0; }, 5000));
    pumpFor(30);
    saveScreenshot(intersectionPanel, "intersect-panel-sharp-bends");
    ASSERT_TRUE(intersectAllFromPanel(4, "intersect-sharp-bends-kept"));
    std::vector<double> tubeAreas, flatAreas;
    auto onTube = [](const double* x) {
        const double side = std::fmin(std::fmin(std::fabs(x[0] - 0.7), std::fabs(x[0] - 3.3)),
                                      std::fmin(std::fabs(x[1] - 0.7), std::fabs(x[1] - 3.3)));
        return side < 1e-12 && x[0] > 0.7 - 1e-12 && x[0] < 3.3 + 1e-12 && x[1] > 0.7 - 1e-12 && x[1] < 3.3 + 1e-12;
    };
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        bool flat = true;
        for (int32_t k = 0; k < part->nodeCount; ++k) flat = flat && std::fabs(part->nodes[k]->coordinates[2]) < 1e-12;
        if (flat) {
            flatAreas.push_back(areaOf(part));
            continue;
        }
        tubeAreas.push_back(areaOf(part));
        int below = 0, above = 0;
        for (int32_t k = 0; k < part->nodeCount; ++k) {
            EXPECT_TRUE(onTube(part->nodes[k]->coordinates)) << m << " " << k;
            below += part->nodes[k]->coordinates[2] < -1e-12;
            above += part->nodes[k]->coordinates[2] > 1e-12;
        }
        EXPECT_TRUE(below == 0 || above == 0) << m;
        for (const auto& [side, n] : sideUsesOf(part)) EXPECT_LE(n, 2) << m;
    }
    IntersectionSettings.sharpBendAware = awareBefore;
    ASSERT_EQ(tubeAreas.size(), 2u);
    for (double area : tubeAreas) EXPECT_NEAR(area, 10.4, 1e-12 * 20.8);
    ASSERT_EQ(flatAreas.size(), 2u);
    std::sort(flatAreas.begin(), flatAreas.end());
    EXPECT_NEAR(flatAreas[0], 2.6 * 2.6, 1e-12 * 16);
    EXPECT_NEAR(flatAreas[1], 16 - 2.6 * 2.6, 1e-12 * 16);
}

TEST(CutCurveDivision, PartsFollowTheSizesAlongTheCurve) {
    struct Case {
        std::vector<double> along, sizes, positions;
    };
    const double length = 3 / std::log(2.0);
    const Case cases[] = {
        {{0, 1.3, 4}, {0.8, 0.8, 0.8}, {0, 0.8, 1.6, 2.4, 3.2, 4}},
        {{0, length}, {1, 2}, {0, length * (std::pow(2.0, 1.0 / 3) - 1), length * (std::pow(2.0, 2.0 / 3) - 1), length}},
        {{0, 2}, {0, 0}, {0, 2}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = divideByLocalSizes(c.along, c.sizes);
        ASSERT_EQ(got.size(), c.positions.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.positions[i], 1e-12) << i;
    }
}

// A flat mesh crossed by a tilted one whose bottom side lies in its plane: B is the plane
// x = 1.6 + y / 4 + z / 2 over y from -0.5 to 4.5 (5 cells) and z from 0 to 2 (2 cells),
// bounded by its sides; A the square [0, 4] x [0, 4] of z = 0. B's bottom side is traced
// over A along x = 1.6 + y / 4 from (1.6, 0, 0) to (2.6, 4, 0), at B's nodes (y = 0.5, 1.5,
// 2.5, 3.5) and where A's edges (y = 1, 2, 3; x = 2 at y = 1.6) and diagonals (y = 0.8,
// 32/15, 52/15) cross it. A parts along it into 8.4 and 7.6; B stays whole.
TEST_F(SurfaceMeshIntersection, ATiltedMeshStandingOnAPlaneIsTracedAlongItsBottomSide) {
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4);
    auto onB = [](double u, double v) { return Point{1.6 + 0.25 * u + 0.5 * v, u, v}; };
    const Point corners[4] = {onB(-0.5, 0), onB(4.5, 0), onB(4.5, 2), onB(-0.5, 2)};
    std::vector<Curve*> sides;
    for (int i = 0; i < 4; ++i) sides.push_back(regionmodel::lineBetween(corners[i].data(), corners[(i + 1) % 4].data(), i % 2 ? 2 : 5));
    SurfaceMesh* b = gridMesh(onB, -0.5, 4.5, 5, 0, 2, 2, sides);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->curveCount, 4);
    const std::vector<Curve*> curvesBefore(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    ASSERT_TRUE(intersectAllFromPanel(3, "intersect-tilted-mesh-on-a-plane"));

    const std::vector<double> ys = {0, 0.5, 0.8, 1, 1.5, 1.6, 2, 32.0 / 15, 2.5, 3, 52.0 / 15, 3.5, 4};
    Nodes line;
    for (double y : ys) line.push_back({1.6 + 0.25 * y, y});
    // The trace and B's bottom side divided again at its nodes, split at A's sides.
    expectSameRuns(nodeRunsOfCurvesNotIn(curvesBefore), {line, line, {{1.475, -0.5}, {1.6, 0}}, {{2.6, 4}, {2.725, 4.5}}});
    std::vector<double> flat;
    double tiltedArea = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        bool inA = true;
        for (int32_t n = 0; n < part->nodeCount; ++n) inA = inA && part->nodes[n]->coordinates[2] == 0;
        if (inA) flat.push_back(areaOf(part));
        else tiltedArea += areaOf(part);
    }
    std::sort(flat.begin(), flat.end());
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_NEAR(flat[0], 7.6, 1e-9);
    EXPECT_NEAR(flat[1], 8.4, 1e-9);
    // |(1/4, 1, 0) x (1/2, 0, 1)| = sqrt(1.3125) over the 5 x 2 parameter rectangle.
    EXPECT_NEAR(tiltedArea, 10 * std::sqrt(1.3125), 1e-9);
    forgetMeshSteps();
}

// A curved mesh standing on a flat one: an octagonal tube of radius 1 round (2, 2), from
// z = 0 to 2, bounded by its eight bottom and eight top sides, on A [0, 4] x [0, 4]. Its
// bottom sides lie in A's plane and are traced over A (no facet crossing runs): A parts into
// the octagon, 8 * sin(pi / 4) / 2 = 2 sqrt(2), and the rest; every traced node lies on a
// side of the octagon, each trace from corner to corner; the tube stays whole.
TEST_F(SurfaceMeshIntersection, ACurvedMeshEndingOnAFlatOneIsTracedOverItAlongItsEdge) {
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4);
    const double turn = 0.1;   // keeps the octagon's corners off A's edges
    auto onTube = [&](double u, double v) { return Point{2 + std::cos(turn + u), 2 + std::sin(turn + u), v}; };
    std::vector<Curve*> sides;
    std::vector<std::pair<Point, Point>> bottom;
    for (int k = 0; k < 8; ++k) {
        for (double z : {0.0, 2.0}) {
            const Point p = onTube(k * M_PI / 4, z), q = onTube((k + 1) * M_PI / 4, z);
            sides.push_back(regionmodel::lineBetween(p.data(), q.data(), 1));
            if (z == 0) bottom.push_back({p, q});
        }
    }
    SurfaceMesh* tube = gridMesh(onTube, 0, 2 * M_PI, 8, 0, 2, 2, sides);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(tube, nullptr);
    ASSERT_EQ(tube->curveCount, 16);
    ASSERT_EQ(tube->nodeCount, 24);
    EXPECT_FALSE(testSurfaceMeshPlanarity(tube).isPlanar);
    const std::vector<Curve*> curvesBefore(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    ASSERT_TRUE(intersectAllFromPanel(3, "intersect-tube-on-a-plane"));

    // The new curves: a trace of each bottom side and the side divided again, every node on
    // its side and the ends its corners. Sides 2 and 6 (from 0.1 + pi/2 to 0.1 + 3pi/4 and
    // half a turn on) cross none of A's edges or diagonals: no new node, so they stay whole.
    std::vector<const Curve*> made;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (std::find(curvesBefore.begin(), curvesBefore.end(), modelTables.curveTable[i]) == curvesBefore.end())
            made.push_back(modelTables.curveTable[i]);
    EXPECT_EQ(made.size(), 14u);
    std::vector<int> perSide(8, 0);
    for (const Curve* c : made) {
        ASSERT_GE(c->nodeCount, 2);
        const double* first = c->nodes[0]->coordinates;
        const double* last = c->nodes[c->nodeCount - 1]->coordinates;
        int side = -1;
        for (int k = 0; k < 8; ++k) {
            const auto& [p, q] = bottom[(size_t)k];
            auto is = [](const double* x, const Point& y) { return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]) < 1e-12; };
            if ((is(first, p) && is(last, q)) || (is(first, q) && is(last, p))) side = k;
        }
        ASSERT_GE(side, 0) << first[0] << " " << first[1];
        ++perSide[(size_t)side];
        const auto& [p, q] = bottom[(size_t)side];
        for (int32_t i = 0; i < c->nodeCount; ++i) {
            const double* x = c->nodes[i]->coordinates;
            const double cross = (q[0] - p[0]) * (x[1] - p[1]) - (q[1] - p[1]) * (x[0] - p[0]);
            EXPECT_NEAR(cross / std::hypot(q[0] - p[0], q[1] - p[1]), 0, 1e-12);
            EXPECT_NEAR(x[2], 0, 1e-12);
        }
    }
    EXPECT_EQ(perSide, (std::vector<int>{2, 2, 1, 2, 2, 2, 1, 2}));

    std::vector<std::pair<double, double>> flat;   // area, outline
    double tubeArea = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
        bool inA = true;
        for (int32_t n = 0; n < part->nodeCount; ++n) inA = inA && part->nodes[n]->coordinates[2] == 0;
        if (inA) flat.push_back({areaOf(part), outlineLengthOf(part)});
        else tubeArea += areaOf(part);
    }
    std::sort(flat.begin(), flat.end());
    ASSERT_EQ(flat.size(), 2u);
    const double octagon = 2 * std::sqrt(2.0), perimeter = 16 * std::sin(M_PI / 8);
    EXPECT_NEAR(flat[0].first, octagon, 1e-9);
    EXPECT_NEAR(flat[0].second, perimeter, 1e-9);
    EXPECT_NEAR(flat[1].first, 16 - octagon, 1e-9);
    EXPECT_NEAR(flat[1].second, 16 + perimeter, 1e-9);
    EXPECT_NEAR(tubeArea, perimeter * 2, 1e-9);
    forgetMeshSteps();
}

}  // namespace

// Two sphere surfaces of 320 triangles, centres (0.5, 0.4, 0.3) apart, cut from the panel:
// each curved band is meshed anew (its front had never closed), and the two parts of each
// sphere close up again, every side once each way.
TEST_F(SurfaceMeshIntersection, CrossingSpheresAreCutAndTheirCurvedBandsMeshedAnew) {
    const std::array<Point, 2> centres = {Point{0, 0, 0}, Point{0.5, 0.4, 0.3}};
    for (const Point& c : centres) {
        const SphereFacets unit = unitIcosphere(2);
        std::vector<Node*> points, nodes;
        for (const auto& x : unit.points) {
            const Point at{x[0] + c[0], x[1] + c[1], x[2] + c[2]};
            points.push_back(addNodeAt(at.data()));
        }
        std::vector<int8_t> sizes;
        for (const auto& t : unit.triangles) {
            for (int k : t) nodes.push_back(points[(size_t)k]);
            sizes.push_back(3);
        }
        ASSERT_NE(makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0), nullptr);
    }
    ASSERT_TRUE(intersectAllFromPanel(4, "intersect-crossing-spheres"));
    for (const Point& c : centres) {
        std::map<std::pair<const Node*, const Node*>, int> sides;
        int parts = 0;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
            // A part is of the sphere most of its nodes lie on.
            int onThis = 0, onOther = 0;
            const Point& o = &c == &centres[0] ? centres[1] : centres[0];
            for (int32_t k = 0; k < part->nodeCount; ++k) {
                const double* x = part->nodes[k]->coordinates;
                onThis += std::fabs(std::hypot(x[0] - c[0], x[1] - c[1], x[2] - c[2]) - 1) < 1e-12;
                onOther += std::fabs(std::hypot(x[0] - o[0], x[1] - o[1], x[2] - o[2]) - 1) < 1e-12;
            }
            if (onThis <= onOther) continue;
            ++parts;
            for (int32_t e = 0; e < part->elementCount; ++e)
                for (int k = 0; k < 3; ++k) ++sides[{part->elements[e]->nodes[k], part->elements[e]->nodes[(k + 1) % 3]}];
        }
        EXPECT_EQ(parts, 2);
        int unpaired = 0;
        for (const auto& [side, uses] : sides) {
            const auto back = sides.find({side.second, side.first});
            unpaired += uses != 1 || back == sides.end() || back->second != 1;
        }
        EXPECT_EQ(unpaired, 0);
    }
}

// The same two spheres, with their spheres in the model as primitives or drawn without
// (the sphere then the one quadric through the mesh's nodes): the cut from the panel puts
// the nodes it makes onto them (those of the cut line onto both), so every node of each
// part lies on its sphere to 1e-9; each sphere's parts close up, every side once each
// way, and bound a polyhedron inscribed in the ball: at most 4 pi / 3, and at least the
// faceted ball less 0.2 %.
void cutCrossingSpheresFromThePanel(bool onPrimitives, const char* shot) {
    const std::array<Point, 2> centres = {Point{0, 0, 0}, Point{0.5, 0.4, 0.3}};
    std::array<std::set<const Node*>, 2> own;
    std::array<double, 2> faceted = {0, 0};
    auto volumeSeenFrom = [](const Element* t, const Point& c) {
        double p[3][3];
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) p[i][k] = t->nodes[i]->coordinates[k] - c[(size_t)k];
        return (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) / 6;
    };
    for (size_t s = 0; s < 2; ++s) {
        const Point& c = centres[s];
        const SphereFacets unit = unitIcosphere(2);
        std::vector<Node*> points, nodes;
        for (const auto& x : unit.points) {
            const Point at{x[0] + c[0], x[1] + c[1], x[2] + c[2]};
            points.push_back(addNodeAt(at.data()));
            own[s].insert(points.back());
        }
        std::vector<int8_t> sizes;
        for (const auto& t : unit.triangles) {
            for (int k : t) nodes.push_back(points[(size_t)k]);
            sizes.push_back(3);
        }
        SurfaceMesh* mesh = makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
        ASSERT_NE(mesh, nullptr);
        for (int32_t e = 0; e < mesh->elementCount; ++e) faceted[s] += volumeSeenFrom(mesh->elements[e], c);
        if (!onPrimitives) continue;
        SurfacePrimitive* sphere = createSurfacePrimitiveRecord();
        sphere->kind = primitiveSphere;
        sphere->firstPoint = createModelPointRecord();
        std::copy(c.begin(), c.end(), sphere->firstPoint->coordinates);
        sphere->axis[2] = 1;
        sphere->radius1 = 1;
        appendSurfacePrimitive(sphere);
    }
    ASSERT_TRUE(intersectAllFromPanel(4, shot));
    for (size_t s = 0; s < 2; ++s) {
        const Point& c = centres[s];
        std::map<std::pair<const Node*, const Node*>, int> sides;
        int parts = 0;
        double worst = 0, enclosed = 0;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* part = modelTables.surfaceMeshTable[m];
            // A part is of the sphere whose nodes it kept.
            bool ofThis = false;
            for (int32_t k = 0; k < part->nodeCount && !ofThis; ++k) ofThis = own[s].count(part->nodes[k]) != 0;
            if (!ofThis) continue;
            ++parts;
            for (int32_t k = 0; k < part->nodeCount; ++k) {
                const double* x = part->nodes[k]->coordinates;
                worst = std::fmax(worst, std::fabs(std::hypot(x[0] - c[0], x[1] - c[1], x[2] - c[2]) - 1));
            }
            for (int32_t e = 0; e < part->elementCount; ++e) {
                enclosed += volumeSeenFrom(part->elements[e], c);
                for (int k = 0; k < 3; ++k) ++sides[{part->elements[e]->nodes[k], part->elements[e]->nodes[(k + 1) % 3]}];
            }
        }
        EXPECT_EQ(parts, 2);
        EXPECT_LE(worst, 1e-9);
        int unpaired = 0;
        for (const auto& [side, uses] : sides) {
            const auto back = sides.find({side.second, side.first});
            unpaired += uses != 1 || back == sides.end() || back->second != 1;
        }
        EXPECT_EQ(unpaired, 0);
        EXPECT_LE(std::fabs(enclosed), 4 * M_PI / 3 + 1e-12);
        EXPECT_GE(std::fabs(enclosed), 0.998 * std::fabs(faceted[s]));
    }
}

TEST_F(SurfaceMeshIntersection, CrossingSpheresOnSpherePrimitivesKeepTheirNewNodesOnTheSpheres) {
    cutCrossingSpheresFromThePanel(true, "intersect-crossing-spheres-on-primitives");
}

TEST_F(SurfaceMeshIntersection, CrossingSpheresDrawnWithoutPrimitivesKeepTheirNewNodesOnTheSpheres) {
    cutCrossingSpheresFromThePanel(false, "intersect-crossing-spheres-without-primitives");
}

// A boundary curve of A that runs between its elements, along y = 2, parts nothing: the
// command drops it before the cut, so neither A's parts nor the curve table hold a curve
// along it, and A is cut into its two sides, outlines 2 (1.3 + 4) and 2 (2.7 + 4).
TEST_F(SurfaceMeshIntersection, ABoundaryCurveBetweenTwoElementsOfTheMeshIsDroppedBeforeTheCut) {
    std::vector<Curve*> sides = {regionmodel::line(0, 0, 4, 0, 4), regionmodel::line(4, 0, 4, 4, 4), regionmodel::line(0, 4, 4, 4, 4),
                                 regionmodel::line(0, 0, 0, 4, 4), regionmodel::line(0, 2, 4, 2, 4)};
    SurfaceMesh* a = gridMesh([](double u, double v) { return Point{u, v, 0}; }, 0, 4, 4, 0, 4, 4, sides);
    SurfaceMesh* b = gridMesh([](double u, double v) { return Point{1.3, u, v}; }, -0.6, 4.4, 4, -1.1, 0.9, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->curveCount, 5);
    auto alongTheMiddle = [](const Curve* c) {
        for (const Curve* s = c; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; ++i)
                if (std::fabs(s->nodes[i]->coordinates[1] - 2) > 1e-12) return false;
        return c->nodeCount > 0;
    };
    ASSERT_TRUE(intersectAllFromPanel(3, "intersect-drops-interior-boundary-curve"));
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_FALSE(alongTheMiddle(modelTables.curveTable[c])) << c;
    std::vector<double> outlines;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        for (int16_t c = 0; c < s->curveCount; ++c) EXPECT_FALSE(alongTheMiddle(s->curves[c])) << m;
        bool flat = true;
        for (int32_t n = 0; n < s->nodeCount; ++n) flat = flat && s->nodes[n]->coordinates[2] == 0;
        if (flat) outlines.push_back(outlineLengthOf(s));
    }
    std::sort(outlines.begin(), outlines.end());
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_NEAR(outlines[0], 2 * (1.3 + 4), 1e-9);
    EXPECT_NEAR(outlines[1], 2 * (2.7 + 4), 1e-9);
}

// In a staged model of one stage the stage lists what the cut leaves: the three meshes
// (A's two sides and B) and every curve, the new line among them, not the A that went.
TEST_F(SurfaceMeshIntersection, ASingleStageListsThePartsAndTheNewLineAfterTheCut) {
    CrossingPlanes planes;
    ASSERT_NE(planes.a, nullptr);
    ASSERT_NE(planes.b, nullptr);
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_EQ(stageTables.stageCount, 1);
    const int32_t curvesBefore = modelTables.curveCount;
    ASSERT_TRUE(intersectAllFromPanel(3, "intersect-in-a-single-stage"));
    const Stage* stage = stageTables.stageTable[0];
    EXPECT_EQ(std::vector<SurfaceMesh*>(stage->surfaceMeshes, stage->surfaceMeshes + stage->surfaceMeshCount),
              std::vector<SurfaceMesh*>(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount));
    EXPECT_EQ(modelTables.curveCount, curvesBefore + 1);
    EXPECT_EQ(std::vector<Curve*>(stage->curves, stage->curves + stage->curveCount),
              std::vector<Curve*>(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount));
    analysisSettings.staged = 0;
}

// A flat plate at z = 0.7 through a half cylinder of radius 1 standing on z = 0, the
// cylinder in the model as a primitive or drawn without (the quadric through the tube's
// nodes then): the nodes of the cut line go onto where the two meet, the circle
// x^2 + y^2 = 1 at z = 0.7 (the plane taken last, exactly); the cylinder's parts keep
// every node on it to 1e-9, and the plate's parts, every node in its plane, cover its
// 4 x 4 square: area 16 to 1e-12.
void cutATubeByAPlate(bool onPrimitive) {
    SurfaceMesh* plate = gridMesh([](double u, double v) { return Point{u, v, 0.7}; }, -2, 2, 4, -2, 2, 4);
    SurfaceMesh* tube = gridMesh([](double u, double v) { return Point{std::cos(u), std::sin(u), v}; }, 0, M_PI, 8, 0, 2, 4);
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(tube, nullptr);
    if (onPrimitive) {
    SurfacePrimitive* cylinder = createSurfacePrimitiveRecord();
    cylinder->kind = primitiveCylinder;
    cylinder->firstPoint = createModelPointRecord();
    cylinder->axis[2] = 1;
    cylinder->radius1 = cylinder->radius2 = 1;
    cylinder->height = 2;
    appendSurfacePrimitive(cylinder);
    }
    std::set<const Node*> had(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    const SurfaceMeshCut cut = cutSurfaceMeshGroups({plate, tube}, {}, false);
    ASSERT_EQ(cut.result, 1);
    double plateArea = 0, worstOnTube = 0, worstOffPlate = 0;
    std::set<const Node*> ofPlate, ofTube;
    for (const auto& [part, from] : cut.parts) {
        for (int32_t n = 0; n < part->nodeCount; ++n) {
            const double* x = part->nodes[n]->coordinates;
            (from == plate ? ofPlate : ofTube).insert(part->nodes[n]);
            if (from == tube) worstOnTube = std::fmax(worstOnTube, std::fabs(std::hypot(x[0], x[1]) - 1));
            else worstOffPlate = std::fmax(worstOffPlate, std::fabs(x[2] - 0.7));
        }
        if (from == plate) plateArea += areaOf(part);
    }
    int onLine = 0;
    for (const Node* n : ofPlate) {
        if (had.count(n) || !ofTube.count(n)) continue;
        ++onLine;
        EXPECT_LE(std::fabs(std::hypot(n->coordinates[0], n->coordinates[1]) - 1), 1e-9);
        EXPECT_EQ(n->coordinates[2], 0.7);
    }
    EXPECT_GT(onLine, 0);
    EXPECT_LE(worstOnTube, 1e-9);
    EXPECT_LE(worstOffPlate, 1e-12);
    EXPECT_NEAR(plateArea, 16, 1e-12);
    forgetMeshSteps();
}

TEST_F(SurfaceMeshIntersection, APlateThroughACylinderOnItsPrimitiveHasItsCutLineOnTheCircle) { cutATubeByAPlate(true); }

TEST_F(SurfaceMeshIntersection, APlateThroughACylinderDrawnWithoutAPrimitiveHasItsCutLineOnTheCircle) { cutATubeByAPlate(false); }

// Mesh > "Auto Mesh (Surface)" in the running program over plane regions with holes,
// concave corners and curved sides, in each element shape: a click picks the region and a
// double click meshes it, and the mesh must close on the region's curves exactly; no more
// than 1 % of the quadrilaterals, by either algorithm, keep a corner past 135 degrees. Then
// what the command refuses from picked curves in a 3-D model, the model left as it was.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "graphics/views/view_navigation.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_regions.h"
#include "mesh/region_mesh_records.h"
#include "model/analysis_settings_change.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "session/view_requests.h"
#include "tests/mesh/region_tool_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using regionmodel::circle;
using regionmodel::line;

// A region as drawn: its loops of curves head to tail, the outer one first, and a point
// inside it to click.
struct DrawnRegion {
    std::vector<std::vector<Curve*>> loops;
    double x, y;
};

Curve* arcThrough(const double a[3], const double through[3], const double b[3], int divisions) {
    Curve* arc = createCurveRecord();
    arc->kind = curveThreePointArc;
    ensurePickCapacity(3);
    DrawingTool.pickedPoints[0] = findOrAddPoint(a);
    DrawingTool.pickedPoints[1] = findOrAddPoint(through);
    DrawingTool.pickedPoints[2] = findOrAddPoint(b);
    evaluateCurveByKind(arc, 3);
    arc->standalone = 1;
    appendCurve(arc);
    divideCurveChain(arc, divisions, 1);
    return arc;
}

// Straight sides through the corners, the last back to the first.
std::vector<Curve*> polygon(const std::vector<std::pair<double, double>>& corners, const std::vector<int>& divisions) {
    std::vector<Curve*> loop;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& [x0, y0] = corners[i];
        const auto& [x1, y1] = corners[(i + 1) % corners.size()];
        loop.push_back(line(x0, y0, x1, y1, divisions[i]));
    }
    return loop;
}

// Each region with one division more on one curve, for an odd boundary, when odd is set.
DrawnRegion square(int odd) { return {{polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {8, 8, 8, 8 + odd})}, 1, 1}; }
DrawnRegion lShape(int odd) {
    return {{polygon({{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}, {12, 4, 8, 8, 4, 12 + odd})}, 1, 1};
}
DrawnRegion plateWithTwoHoles(int odd) {
    return {{polygon({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, {20, 12, 20, 12 + odd}), {circle(3, 3, 1, 16)}, {circle(7, 3, 1.2, 20)}},
            1,
            1};
}
// Finer, as engineers mesh it: the subdivision's quads then keep obtuse corners of the
// triangles they come from unless the corners are moved after the smoothing.
DrawnRegion finePlate(int odd) {
    return {{polygon({{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {172, 68, 172, 68 + odd}), {circle(3, 2, 1, 108)}, {circle(7, 2, 1, 108)}},
            0.5,
            0.5};
}
// A circle of radius 2 about (0, 3) over a slot 2 wide: two concave corners where they meet.
DrawnRegion keyhole(int odd) {
    const double s = std::sqrt(3.0);
    const double a[3] = {-1, -3, 0}, b[3] = {1, -3, 0}, c[3] = {1, 3 - s, 0}, top[3] = {0, 5, 0}, d[3] = {-1, 3 - s, 0};
    return {{{regionmodel::lineBetween(a, b, 4), regionmodel::lineBetween(b, c, 8), arcThrough(c, top, d, 30 + odd),
              regionmodel::lineBetween(d, a, 8)}},
            0,
            -2};
}
// The ring between a square and a square inside it, which is a region of its own.
DrawnRegion regionInARegion(int odd) {
    return {{polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {10, 10, 10, 10 + odd}), polygon({{3, 3}, {7, 3}, {7, 7}, {3, 7}}, {6, 6, 6, 6})},
            1.5,
            5};
}

// The boundary nodes of a loop in order round it.
std::vector<Node*> ringOf(const std::vector<Curve*>& loop) {
    std::vector<Node*> ring;
    for (const Curve* c : loop)
        for (int32_t i = 0; i < c->nodeCount; ++i)
            if (ring.empty() || ring.back() != c->nodes[i]) ring.push_back(c->nodes[i]);
    if (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    return ring;
}

double shoelace(const std::vector<Node*>& ring) {
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const double* p = ring[i]->coordinates;
        const double* q = ring[(i + 1) % ring.size()]->coordinates;
        twice += p[0] * q[1] - q[0] * p[1];
    }
    return std::fabs(twice) / 2;
}

using Side = std::pair<const Node*, const Node*>;
Side sideOf(const Node* a, const Node* b) { return a < b ? Side{a, b} : Side{b, a}; }

// No element inverted or with a corner turned in; every side on the region's curves in
// one element, every other side in two; the curves' nodes all used; V - E + F = 1 - holes;
// the area the curves' outer polygon less their holes'.
void expectClosedOnItsCurves(const SurfaceMesh* surface, const DrawnRegion& region) {
    std::set<Side> boundarySides;
    std::set<const Node*> curveNodes;
    double expected = 0;
    for (size_t l = 0; l < region.loops.size(); ++l) {
        std::vector<Node*> ring = ringOf(region.loops[l]);
        for (size_t i = 0; i < ring.size(); ++i) boundarySides.insert(sideOf(ring[i], ring[(i + 1) % ring.size()]));
        curveNodes.insert(ring.begin(), ring.end());
        expected += (l == 0 ? 1 : -1) * shoelace(ring);
    }
    std::map<Side, int> uses;
    std::set<const Node*> vertices;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        const int32_t n = element->nodeCount;
        for (int32_t k = 0; k < n; ++k) {
            const double* a = element->nodes[(k + n - 1) % n]->coordinates;
            const double* o = element->nodes[k]->coordinates;
            const double* b = element->nodes[(k + 1) % n]->coordinates;
            EXPECT_GT((o[0] - a[0]) * (b[1] - o[1]) - (o[1] - a[1]) * (b[0] - o[0]), 0)
                << "element " << e << " folded at corner " << k;
            ++uses[sideOf(element->nodes[k], element->nodes[(k + 1) % n])];
            vertices.insert(element->nodes[k]);
        }
    }
    for (const auto& [side, count] : uses) EXPECT_EQ(count, boundarySides.count(side) ? 1 : 2) << "a side in the wrong number of elements";
    for (const Side& side : boundarySides) EXPECT_EQ(uses.count(side), 1u) << "a side of the curves left out";
    for (const Node* n : curveNodes) EXPECT_TRUE(vertices.count(n)) << "a curve node left out";
    const long euler = static_cast<long>(vertices.size()) - static_cast<long>(uses.size()) + surface->elementCount;
    EXPECT_EQ(euler, 2 - static_cast<long>(region.loops.size()));
    EXPECT_NEAR(meshArea(surface), expected, 1e-9 * expected);
}

// The modal dialogs shown, with the text of the question box (401), each answered by the
// button given for it, else Cancel.
struct ShownDialog {
    uint16_t number;
    std::string text;
    bool operator==(const ShownDialog& o) const { return number == o.number && text == o.text; }
};
std::vector<ShownDialog> shownDialogs;
std::map<uint16_t, int16_t> dialogAnswers;

void answerDialog(WindowRef dialog, uint16_t number) {
    char text[dialogTextCapacity + 1] = "";
    if (number == 401) getDialogItemText(dialog, 4, text);
    shownDialogs.push_back({number, text});
    auto answer = dialogAnswers.find(number);
    pressDialogItem(dialog, answer == dialogAnswers.end() ? 2 : answer->second);
}

void PrintTo(const ShownDialog& d, std::ostream* out) { *out << d.number << " \"" << d.text << "\""; }

const char* const quadOnlyQuestion = "Incompatible for the \"Quad only\" option!\nUse\"Triangle and Quad\" option?";

// The region tool's fixture, the dialogs answered and recorded.
class AnsweredRegionTool : public RegionTool {
protected:
    void SetUp() override {
        RegionTool::SetUp();
        shownDialogs.clear();
        dialogAnswers.clear();
        setModalDialogObserver(answerDialog);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        RegionTool::TearDown();
    }
};

enum class Shape { tria3, quad4, mixed };

struct ShapeCase {
    const char* name;
    DrawnRegion (*draw)(int odd);
    Shape shape;
    size_t regions;   // the tool offers: each hole bounds one of its own
    bool bySubdivision = false;   // quadrilaterals by "Recursive subdivision", not by paving
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

// The quadrilaterals with a corner past 135 degrees, in each one's own turning sense.
int32_t quadsPast135Degrees(const SurfaceMesh* surface) {
    int32_t count = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* quad = surface->elements[e];
        if (quad->nodeCount != 4) continue;
        double sense = 0;
        for (int k = 0; k < 4; ++k) {
            const double* a = quad->nodes[k]->coordinates;
            const double* b = quad->nodes[(k + 1) % 4]->coordinates;
            sense += a[0] * b[1] - b[0] * a[1];
        }
        bool past = false;
        for (int k = 0; k < 4; ++k) {
            const double* o = quad->nodes[k]->coordinates;
            const double* before = quad->nodes[(k + 3) % 4]->coordinates;
            const double* after = quad->nodes[(k + 1) % 4]->coordinates;
            double u[2] = {after[0] - o[0], after[1] - o[1]}, v[2] = {before[0] - o[0], before[1] - o[1]};
            double angle = std::atan2((sense < 0 ? -1 : 1) * (u[0] * v[1] - u[1] * v[0]), u[0] * v[0] + u[1] * v[1]);
            if (angle < 0) angle += 2 * piValue;
            past = past || angle > 135 * piValue / 180;
        }
        count += past;
    }
    return count;
}

DrawnRegion drawn;
const ShapeCase* drawing = nullptr;

class RegionShapes : public AnsweredRegionTool, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RegionShapes, TheDoubleClickedRegionMeshesClosedOnItsCurves) {
    const ShapeCase& c = GetParam();
    drawing = &c;
    openRegionToolOn([] { drawn = drawing->draw(drawing->shape == Shape::mixed ? 1 : 0); },
                     c.regions);
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    const int16_t item = c.shape == Shape::tria3 ? 2 : 3;
    ASSERT_TRUE(clickDialogItem(panel, item));
    // Mixing triangles in is the subdivision's answer to an odd boundary; paving refuses it.
    if (c.shape == Shape::mixed || c.bySubdivision) ASSERT_TRUE(clickDialogItem(panel, 14));
    pumpFor(50);
    // An odd boundary for quadrilaterals asks first; O.K. mixes triangles in for this run.
    dialogAnswers[401] = 1;
    AnsweredMessageBoxes boxes;
    PixelPoint inside = pixelOf(drawn.x, drawn.y);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 10000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, (std::string("region-shapes-") + c.name).c_str());
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, std::vector<std::string>{});
    const std::vector<ShownDialog> asked = {{401, quadOnlyQuestion}};
    EXPECT_EQ(shownDialogs, c.shape == Shape::mixed ? asked : std::vector<ShownDialog>());
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    ASSERT_GT(surface->elementCount, 0);
    int32_t triangles = 0, quads = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) (surface->elements[e]->nodeCount == 3 ? triangles : quads)++;
    EXPECT_EQ(triangles + quads, surface->elementCount);
    if (c.shape == Shape::tria3) {
        EXPECT_EQ(quads, 0);
    }
    if (c.shape == Shape::quad4) {
        EXPECT_EQ(triangles, 0);
        EXPECT_LE(quadsPast135Degrees(surface), quads / 100);
    }
    if (c.shape == Shape::mixed) {
        EXPECT_GT(triangles, 0);
        EXPECT_GT(quads, 0);
        // The panel keeps "Quad 4": the mixing was for this run only.
        EXPECT_TRUE(isCheckBoxChecked(panel, 3));
        EXPECT_EQ(autoMeshElementShape, autoShapeQuadrilaterals);
    }
    expectClosedOnItsCurves(surface, drawn);
}

const ShapeCase shapeCases[] = {
    {"square_tria3", square, Shape::tria3, 1},
    {"square_quad4", square, Shape::quad4, 1},
    {"square_mixed", square, Shape::mixed, 1},
    {"l_shape_tria3", lShape, Shape::tria3, 1},
    {"l_shape_quad4", lShape, Shape::quad4, 1},
    {"l_shape_mixed", lShape, Shape::mixed, 1},
    {"plate_with_two_holes_tria3", plateWithTwoHoles, Shape::tria3, 3},
    {"plate_with_two_holes_quad4", plateWithTwoHoles, Shape::quad4, 3},
    {"plate_with_two_holes_mixed", plateWithTwoHoles, Shape::mixed, 3},
    {"fine_plate_quad4_by_subdivision", finePlate, Shape::quad4, 3, true},
    {"keyhole_tria3", keyhole, Shape::tria3, 1},
    {"keyhole_quad4", keyhole, Shape::quad4, 1},
    {"keyhole_mixed", keyhole, Shape::mixed, 1},
    {"region_in_a_region_tria3", regionInARegion, Shape::tria3, 2},
    {"region_in_a_region_quad4", regionInARegion, Shape::quad4, 2},
    {"region_in_a_region_mixed", regionInARegion, Shape::mixed, 2},
};

INSTANTIATE_TEST_SUITE_P(Regions, RegionShapes, ::testing::ValuesIn(shapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// An 8 x 8 plate of four sides of 8 divisions with a hole of radius 1.5 at (4, 4) of 32,
// in "Tria 6" and in "Quad 8": the mid-side nodes along the hole are the circle's own, on
// it, every other one at its side's midpoint; by Gauss points the elements cover the
// plate less the polygon of the hole's 16 corner nodes and less the parabolic segment
// (2/3 chord times the mid node's offset) of each of its quadratic sides.
struct QuadraticCase {
    const char* name;
    int16_t item;
    int32_t nodes;
};

void PrintTo(const QuadraticCase& c, std::ostream* out) { *out << c.name; }

class QuadraticRegions : public AnsweredRegionTool, public ::testing::WithParamInterface<QuadraticCase> {};

// The area of an element of straight or curved quadratic sides, by the Gauss points of its
// isoparametric map: three for the triangle, three by three for the quadrilateral.
double gaussArea(const Element* e) {
    double dN[8][2];
    auto jacobian = [&](double weight) {
        double dx[2] = {0, 0}, dy[2] = {0, 0};
        for (int i = 0; i < e->nodeCount; ++i)
            for (int d = 0; d < 2; ++d) dx[d] += dN[i][d] * e->nodes[i]->coordinates[0], dy[d] += dN[i][d] * e->nodes[i]->coordinates[1];
        return weight * std::fabs(dx[0] * dy[1] - dx[1] * dy[0]);
    };
    double area = 0;
    if (e->nodeCount == 6) {
        // Corner, mid, corner, mid, corner, mid; area coordinates L1 = 1 - r - s, L2 = r, L3 = s.
        const double points[3][2] = {{1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}};
        for (const auto& p : points) {
            const double r = p[0], t = p[1], l1 = 1 - r - t;
            const double v[6][2] = {{-(4 * l1 - 1), -(4 * l1 - 1)}, {4 * (l1 - r), -4 * r}, {4 * r - 1, 0},
                                    {4 * t, 4 * r},                 {0, 4 * t - 1},        {-4 * t, 4 * (l1 - t)}};
            for (int i = 0; i < 6; ++i) dN[i][0] = v[i][0], dN[i][1] = v[i][1];
            area += jacobian(1.0 / 6);
        }
        return area;
    }
    const double corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const double g[3] = {-std::sqrt(0.6), 0, std::sqrt(0.6)}, w[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = g[i], y = g[j];
            for (int k = 0; k < 4; ++k) {
                const double a = corner[k][0], b = corner[k][1];
                dN[2 * k][0] = 0.25 * a * (1 + b * y) * (2 * a * x + b * y);
                dN[2 * k][1] = 0.25 * b * (1 + a * x) * (a * x + 2 * b * y);
                const double ma = 0.5 * (a + corner[(k + 1) % 4][0]), mb = 0.5 * (b + corner[(k + 1) % 4][1]);
                if (ma == 0) dN[2 * k + 1][0] = -x * (1 + mb * y), dN[2 * k + 1][1] = 0.5 * mb * (1 - x * x);
                else dN[2 * k + 1][0] = 0.5 * ma * (1 - y * y), dN[2 * k + 1][1] = -y * (1 + ma * x);
            }
            area += jacobian(w[i] * w[j]);
        }
    return area;
}

TEST_P(QuadraticRegions, MidSideNodesOnTheHoleAreItsOwnAndTheAreaHasItsBulges) {
    const QuadraticCase& c = GetParam();
    static Curve* hole;
    openRegionToolOn([] { polygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, {8, 8, 8, 8}); hole = circle(4, 4, 1.5, 32); }, 2);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(clickDialogItem(activeMeshPanel, c.item));
    pumpFor(50);
    AnsweredMessageBoxes boxes;
    PixelPoint inside = pixelOf(1, 1);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 10000));
    pumpFor(100);
    saveScreenshot(mainFrameWindow, (std::string("region-shapes-quadratic-") + c.name).c_str());
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(shownDialogs, std::vector<ShownDialog>{});
    const std::vector<Node*> ring = ringOf({hole});
    ASSERT_EQ(ring.size(), 32u);
    const std::set<const Node*> onHole(ring.begin(), ring.end());
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    ASSERT_GT(surface->elementCount, 0);
    double area = 0;
    std::set<const Node*> holeMids;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        ASSERT_EQ(element->nodeCount, c.nodes);
        for (int32_t k = 0; k < c.nodes / 2; ++k) {
            const Node* a = element->nodes[2 * k];
            const Node* m = element->nodes[2 * k + 1];
            const Node* b = element->nodes[(2 * k + 2) % c.nodes];
            if (onHole.count(a) && onHole.count(b)) {
                EXPECT_TRUE(onHole.count(m)) << "a mid-side node on the hole not the circle's own";
                EXPECT_NEAR(std::hypot(m->coordinates[0] - 4, m->coordinates[1] - 4), 1.5, 1e-12);
                holeMids.insert(m);
            } else {
                for (int d = 0; d < 2; ++d) EXPECT_NEAR(m->coordinates[d], 0.5 * (a->coordinates[d] + b->coordinates[d]), 1e-12);
            }
        }
        area += gaussArea(element);
    }
    ASSERT_EQ(holeMids.size(), 16u);
    // The corners are the hole's nodes that are no mid-side node.
    std::vector<const Node*> corners;
    for (const Node* n : ring)
        if (!holeMids.count(n)) corners.push_back(n);
    ASSERT_EQ(corners.size(), 16u);
    double twice = 0, bulges = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const double* p = corners[i]->coordinates;
        const double* q = corners[(i + 1) % corners.size()]->coordinates;
        twice += p[0] * q[1] - q[0] * p[1];
        const double chord = std::hypot(q[0] - p[0], q[1] - p[1]);
        const double offset = 1.5 - std::hypot(0.5 * (p[0] + q[0]) - 4, 0.5 * (p[1] + q[1]) - 4);
        bulges += 2.0 / 3 * chord * offset;
    }
    const double expected = 64 - std::fabs(twice) / 2 - bulges;
    EXPECT_NEAR(area, expected, 1e-9 * expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, QuadraticRegions,
                         ::testing::Values(QuadraticCase{"tria6", 4, 6}, QuadraticCase{"quad8", 5, 8}),
                         [](const ::testing::TestParamInfo<QuadraticCase>& info) { return std::string(info.param.name); });

// In a 3-D model, the curves picked and Generate pressed: what is refused says so once, in
// its own words, and leaves the model's nodes, curves and meshes as they were and the
// panel's shape as chosen. A square parted by a line is two regions; a rectangle across a
// square's side is an inner outline outside the outer one; an odd boundary for "Quad 4"
// asks first; a curve of a single node bounds nothing. Each is followed by dialog 423's
// offer of a compatible division, cancelled.
struct RefusalCase {
    const char* name;
    void (*draw)();
    int16_t shapeItem;
    std::vector<std::string> texts;       // of the message boxes
    std::vector<ShownDialog> dialogs;     // each answered Cancel
    int16_t algorithmItem = 13;           // "Advancing front (paving)", 14 "Recursive subdivision"
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class AutoMeshRefusals : public AnsweredRegionTool, public ::testing::WithParamInterface<RefusalCase> {};

const std::vector<RecordedBox>* recordedBoxes = nullptr;

TEST_P(AutoMeshRefusals, GenerateRefusesAndLeavesTheModel) {
    const RefusalCase& c = GetParam();
    transformModelTo3dSolid();
    pumpFor(50);
    c.draw();
    zoomToFitCommand();
    redrawGraphicView(0, true, true);
    pumpFor(100);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
    pumpFor(100);
    WindowRef panel = activeMeshPanel;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(clickDialogItem(panel, c.shapeItem));
    ASSERT_TRUE(clickDialogItem(panel, c.algorithmItem));
    pumpFor(50);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    ASSERT_TRUE(isWindowEnabled(getDialogItem(panel, 1)));
    const std::vector<Node*> nodes(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    std::vector<std::array<double, 3>> places;
    for (const Node* n : nodes) places.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
    const int32_t curves = modelTables.curveCount;
    AnsweredMessageBoxes boxes;
    recordedBoxes = &boxes.boxes();
    ASSERT_TRUE(clickDialogItem(panel, 1));
    static const RefusalCase* waitedFor;
    waitedFor = &c;
    EXPECT_TRUE(pumpProgramUntil(
        [] { return recordedBoxes->size() >= waitedFor->texts.size() && shownDialogs.size() >= waitedFor->dialogs.size(); },
        10000));
    pumpFor(200);
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(shownDialogs, c.dialogs);
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(std::vector<Node*>(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount), nodes);
    for (size_t i = 0; i < nodes.size() && i < places.size(); ++i)
        EXPECT_EQ((std::array<double, 3>{nodes[i]->coordinates[0], nodes[i]->coordinates[1], nodes[i]->coordinates[2]}), places[i]);
    EXPECT_TRUE(isCheckBoxChecked(panel, c.shapeItem)) << "the panel's shape kept";
    saveScreenshot(mainFrameWindow, (std::string("auto-mesh-refused-") + c.name).c_str());
    recordedBoxes = nullptr;
}

const RefusalCase refusalCases[] = {
    {"two_regions",
     [] {
         polygon({{0, 0}, {2, 0}, {4, 0}, {4, 2}, {2, 2}, {0, 2}}, {2, 2, 2, 2, 2, 2});
         line(2, 0, 2, 2, 2);
     },
     2,
     {"Multiple regions cannot be meshed simultaneously."}, {{423, ""}}},
    {"crossing_outlines",
     [] { polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {4, 4, 4, 4}); polygon({{3, 1}, {6, 1}, {6, 3}, {3, 3}}, {3, 2, 3, 2}); }, 2,
     {"Incompatible boundary for auto triangulation!"}, {{423, ""}}},
    {"odd_quadrilateral_boundary_cancelled", [] { polygon({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {4, 3, 4, 4}); }, 3, {},
     {{401, quadOnlyQuestion}, {423, ""}}, 14},
    // Paving refuses an odd boundary without the question and offers the compatible division.
    {"odd_quadrilateral_boundary_paving", [] { polygon({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {4, 3, 4, 4}); }, 3, {}, {{423, ""}}},
    {"curve_of_one_node",
     [] {
         polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {4, 4, 4, 4});
         line(1, 1, 3, 1, 1)->nodeCount = 1;
     },
     2, {"Improper curve with only one node cannot be included as mesh boundary."}, {{423, ""}}},
};

INSTANTIATE_TEST_SUITE_P(Outlines, AutoMeshRefusals, ::testing::ValuesIn(refusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace

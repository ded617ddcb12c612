// Curves and elements drawn off screen in a plan view of one pixel per model unit:
// division marks, point curves, window rejection, grid-plane tolerance and the edge
// lists of elements.
#include <gtest/gtest.h>

#include "attributes/windows/section_editor_window.h"
#include "geometry/geometry_kinds.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/line_element_symbols.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "shell/screen_preferences.h"
#include "tests/model/model_fixture.h"
#include "tests/graphics/offscreen_canvas.h"
#include "tests/support/test_support.h"

#include <set>
#include <utility>

namespace {

const ColorRef white = rgbColor(255, 255, 255);

class CurveAndElementDrawing : public EmptyModel {
protected:
    static constexpr int size = 120;
    OffscreenImage image = {nullptr, nullptr, nullptr};

    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        EmptyModel::SetUp();
        ASSERT_TRUE(prepareOffscreenCanvas(&image, size));
        // Model (x, y) lands on pixel (x, size - y): one pixel a unit, y upward.
        ViewState.zoom = ViewState.mainScale = ViewState.baseScale = 1;
        ViewState.panOffset[0] = 0;
        ViewState.panOffset[1] = size;
        for (int i = 0; i < 3; ++i) {
            ViewState.viewOrigin[i] = 0;
            for (int j = 0; j < 3; ++j) ViewState.orientation[i][j] = i == j;
        }
        updateScaledViewMatrix();
        createPenTable();
        selectBlackPen();
        patBlt(image.dc, 0, 0, size, size, ropWhiteness);
    }
    void TearDown() override {
        deleteOffscreenImage(&image);
        gridPlanes = GridPlaneState{0, {0, 0, 0}};
        EmptyModel::TearDown();
    }
    bool drawn(int x, int y) { return getPixelColor(image.dc, x, y) != white; }
    // A straight curve through the nodes, with its control points at its ends.
    Curve* straight(const std::vector<Node*>& nodes) {
        Curve* curve = edgeCurve(nodes);
        curve->controlPointCount = 2;
        allocateCurveControlPoints(curve);
        for (int k = 0; k < 3; ++k) {
            curve->controlPoints[0][k] = nodes.front()->coordinates[k];
            curve->controlPoints[1][k] = nodes.back()->coordinates[k];
        }
        for (Node* n : nodes) projectPointToScreen(n->coordinates, n->screenCoordinates, 3);
        return curve;
    }
};

TEST_F(CurveAndElementDrawing, DivisionMarksGapTheInteriorNodesAndTheLastBeforeAFollowingSegment) {
    Curve* curve = straight({node(10, 60), node(40, 60), node(70, 60)});
    drawCurveGeometry(curve);
    drawCurveNodeMarks(curve, 1);
    EXPECT_TRUE(drawn(25, 60));
    EXPECT_FALSE(drawn(40, 60));      // the interior node: a gap
    EXPECT_FALSE(drawn(41, 60));
    EXPECT_TRUE(drawn(10, 60));       // the ends are not marked
    EXPECT_TRUE(drawn(69, 60));
    // With a following segment the last node is marked too.
    curve->next = straight({node(70, 60), node(100, 60)});
    drawCurveGeometry(curve);
    drawCurveNodeMarks(curve, 1);
    EXPECT_FALSE(drawn(69, 60));
    curve->next = nullptr;
}

TEST_F(CurveAndElementDrawing, APointCurveIsOneMarkerAndAnUnknownKindNothing) {
    Curve* curve = straight({node(50, 50), node(60, 50)});
    curve->kind = curvePoint;
    double at[3] = {50, 50, 0};
    curve->endPoints[0] = findOrAddPoint(at);
    drawCurveGeometry(curve);
    EXPECT_TRUE(drawn(49, 70));
    EXPECT_FALSE(drawn(50, 70));      // the hollow square's centre
    EXPECT_FALSE(drawn(55, 70));
    patBlt(image.dc, 0, 0, size, size, ropWhiteness);
    curve->kind = -1;
    drawCurveGeometry(curve);
    for (int x = 40; x < 70; ++x) EXPECT_FALSE(drawn(x, 70)) << x;
}

TEST_F(CurveAndElementDrawing, SegmentsBeyondOneWindowEdgeAreLeftOut) {
    const double leftA[2] = {-20, 10}, leftB[2] = {-5, 90}, across[2] = {50, 50};
    EXPECT_TRUE(isSegmentOutsideWindow(leftA, leftB));
    EXPECT_FALSE(isSegmentOutsideWindow(leftA, across));
    // While the section editor is open nothing is left out.
    sectionEditorDialog = reinterpret_cast<WindowRef>(1);
    EXPECT_FALSE(isSegmentOutsideWindow(leftA, leftB));
    sectionEditorDialog = nullptr;
}

TEST_F(CurveAndElementDrawing, APointWithinAMillionthOfAShownGridPlaneLiesOnIt) {
    const double near[3] = {1, 2, 5e-7}, far[3] = {1, 2, 2e-6}, other[3] = {4, 4, 0};
    EXPECT_FALSE(isPointOnGridPlane(near));   // no grid shown
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;             // the XY plane at z = 0
    EXPECT_TRUE(isPointOnGridPlane(near));
    EXPECT_FALSE(isPointOnGridPlane(far));
    EXPECT_TRUE(isSegmentOnGridPlane(near, other));
    EXPECT_FALSE(isSegmentOnGridPlane(far, other));
}

TEST_F(CurveAndElementDrawing, SolidEdgeListsHaveEachEdgeOnce) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 20; ++i) nodes.push_back(node(i, i % 3, i % 5));
    const struct {
        int count, edges;
    } rows[] = {{4, 6}, {6, 9}, {8, 12}, {10, 12}, {15, 18}, {20, 24}, {12, 0}, {16, 0}};
    for (const auto& r : rows) {
        Element* e = createElementRecord(r.count, 3);
        for (int i = 0; i < r.count; ++i) e->nodes[i] = nodes[i];
        NodePair edges[elementEdgeLimit];
        int16_t count = -1;
        getElementEdges(e, elementSolid, edges, &count);
        EXPECT_EQ(count, r.edges) << r.count;
        std::set<std::pair<Node*, Node*>> distinct;
        for (int i = 0; i < count; ++i)
            distinct.insert(std::minmax(edges[i].first, edges[i].second));
        EXPECT_EQ((int)distinct.size(), count) << r.count;
        freeElementRecord(e);
    }
}

TEST_F(CurveAndElementDrawing, ElementsDrawByTheTypeOfTheirSet) {
    Element* plane = loose(element({node(20, 20), node(60, 20), node(60, 60), node(20, 60)}, nullptr));
    for (int i = 0; i < 4; ++i) projectPointToScreen(plane->nodes[i]->coordinates, plane->nodes[i]->screenCoordinates, 3);
    drawElement(plane, elementOutline, false);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) ASSERT_FALSE(drawn(x, y));   // no set: nothing
    plane->propertySet = propertySet(elementPlaneStress);
    drawElement(plane, elementOutline, false);
    EXPECT_TRUE(drawn(40, 100));
    EXPECT_TRUE(drawn(20, 80));
    EXPECT_FALSE(drawn(40, 80));
    // Polyline types list consecutive pairs, polygons close, joints list none.
    NodePair edges[elementEdgeLimit];
    int16_t count;
    getElementEdges(plane, elementTruss2d, edges, &count);
    EXPECT_EQ(count, 3);
    getElementEdges(plane, elementPlaneStress, edges, &count);
    EXPECT_EQ(count, 4);
    getElementEdges(plane, elementJoint, edges, &count);
    EXPECT_EQ(count, 0);
    getElementEdges(plane, 100, edges, &count);
    EXPECT_EQ(count, 4);
}

// Each line element draws the symbol of its set's type: members a line with hollow end
// marks, surface interfaces, slip bars and cutoffs two lines a pixel either side, springs
// and embedded bars a plain line, volume interfaces nothing; a spring's curve its zigzag.
TEST_F(CurveAndElementDrawing, LineElementsDrawTheSymbolOfTheirSetsType) {
    Node* a = node(20, 60);
    Node* b = node(100, 60);
    for (Node* n : {a, b}) projectPointToScreen(n->coordinates, n->screenCoordinates, 3);
    Element* line = element({a, b}, nullptr, 1);
    enum Look { nothing, single, twin, member };
    const struct {
        int16_t type;
        Look look;
    } rows[] = {
        {elementTruss2d, member},       {elementFrame2d, member},    {elementSurfaceInterface, twin},
        {elementVolumeInterface, nothing}, {elementSlipBar, twin},  {elementSlipFrame, twin},
        {elementCutoff, twin},          {elementSpring, single},     {elementEmbeddedBar, single},
        {elementAnchor, nothing},       // an anchor draws from the curve it is attached to
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        patBlt(image.dc, 0, 0, size, size, ropWhiteness);
        line->propertySet = propertySet(r.type);
        selectForegroundPenAndFill();
        drawLineElementByProperty(line);
        bool onLine = drawn(60, 60), either = drawn(60, 59) && drawn(60, 61);
        EXPECT_EQ(onLine, r.look == single || r.look == member);
        EXPECT_EQ(either, r.look == twin);
        EXPECT_EQ(drawn(60, 58) || drawn(60, 62), false);
        // The end marks cover the square around each node, one pixel before the lines start.
        EXPECT_EQ(drawn(19, 59) && drawn(19, 61) && drawn(101, 60), r.look == member);
    }
    line->propertySet = nullptr;
    freeElementRecord(line);

    patBlt(image.dc, 0, 0, size, size, ropWhiteness);
    Curve* spring = straight({a, b});
    spring->lineElements[0]->propertySet = propertySet(elementSpring);
    drawCurveObject(spring, true);
    EXPECT_TRUE(drawn(60, 60));
    // Halfway, less 16 / length squared: corners a symbol size (8) either side of the line,
    // two pixels apart along it.
    EXPECT_TRUE(drawn(61, 68) || drawn(62, 68));
    EXPECT_TRUE(drawn(65, 52) || drawn(66, 52));
    EXPECT_FALSE(drawn(50, 68));
}

}  // namespace

namespace {

// The geotechnical edition reads a plane model's members back with their plane twins'
// sets: such a member's curve draws the member with its end marks, as the space one does.
TEST_F(CurveAndElementDrawing, AGeotechnicalPlaneModelsReadMembersDrawTheirEndMarks) {
    productVariant = variantGeotechnical;
    Node* a = node(20, 60);
    Node* b = node(100, 60);
    Curve* curve = straight({a, b});
    for (int16_t type : {elementFrame3d, elementFrame2d, elementTruss3d, elementTruss2d}) {
        SCOPED_TRACE(type);
        patBlt(image.dc, 0, 0, size, size, ropWhiteness);
        curve->lineElements[0]->propertySet = propertySet(type);
        selectForegroundPenAndFill();
        drawCurveObject(curve, true);
        EXPECT_TRUE(drawn(60, 60));
        EXPECT_TRUE(drawn(19, 59) && drawn(19, 61) && drawn(101, 59) && drawn(101, 61)) << "the end marks";
    }
    curve->lineElements[0]->propertySet = nullptr;
}

}  // namespace

// Selecting in the real view under the window system: the program opens the drawing
// fixture, a tool is chosen through the frame's command path, and the mouse clicks and
// drags in the view. What is selected, what the Edit menu counts and collects, and the
// highlight on the window are read back.
#include <gtest/gtest.h>

#include "graphics/rendering/gl_view.h"
#include "graphics/views/pick_candidates.h"
#include "graphics/views/picking.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int16_t editUndo = 201, editRedo = 202, editSelectAll = 219;

PixelPoint pixelOfPoint(const double* p) {
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

PixelPoint pixelOfNode(const Node* node) { return pixelOfPoint(node->coordinates); }

std::vector<int32_t> selectedNodes() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->selected) out.push_back(i);
    return out;
}

std::vector<int32_t> selectedCurves() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i]->selected) out.push_back(i);
    return out;
}

bool isHighlightBlue(ColorRef c) {
    uint16_t r, g, b;
    splitColorRef(c, &r, &g, &b);
    return b > 180 && r < 120 && g < 120;
}

class SelectionInView : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
    void SetUp() override {
        ViewFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openGlOn = 0;
        DisplayOptions.highlightLineOption = 1;
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    void TearDown() override {
        DisplayOptions.highlightLineOption = 1;
        ViewFixture::TearDown();
    }

    static void chooseTool(int16_t tool) {
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)tool, 0);
        pumpFor(30);
    }
    static void command(int16_t number) {
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)number, 0);
        pumpFor(30);
    }

    // A copy of a curve's line between two new nodes, appended after the others.
    static Curve* appendStraightCurve(double x0, double y0, double x1, double y1) {
        double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
        Curve* curve = createLineCurveBetween(addNodeAt(a), addNodeAt(b));
        appendCurve(curve);
        return curve;
    }

    // The node (3, 5) in the middle of the first curve.
    static Node* middleNode() { return modelTables.curveTable[0]->nodes[1]; }
    // The corner (4, 3) of the surface's first two elements.
    static Node* surfaceCorner() {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (n->coordinates[0] == 4 && n->coordinates[1] == 3) return n;
        }
        return nullptr;
    }
};

TEST_F(SelectionInView, AClickSelectsTheNodeWithinFivePixelsAndShiftClickDeselectsIt) {
    chooseTool(toolSelectNode);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectNode);
    Node* node = middleNode();
    PixelPoint p = pixelOfNode(node);
    Picture before = windowPicture(currentViewWindow);

    clickInView(p.x, p.y);
    ASSERT_EQ(selectedNodes(), std::vector<int32_t>{node->index});
    EXPECT_EQ(selectionState.selectedNumber, node->index + 1);
    EXPECT_EQ(selectionState.undoAvailable, 1);
    saveWindowImage(currentViewWindow, testArtifactPath("selection-node-highlight.png").c_str());
    // The 5 x 5 square in the highlight pen around the node's pixel.
    auto expectSquare = [&p](const Picture& lit, const char* when) {
        for (int32_t d = -2; d <= 2; ++d)
            for (PixelPoint q : {PixelPoint{p.x + d, p.y - 2}, PixelPoint{p.x + d, p.y + 2},
                                 PixelPoint{p.x - 2, p.y + d}, PixelPoint{p.x + 2, p.y + d}})
                EXPECT_TRUE(isHighlightBlue(lit.at(q.x, q.y))) << when << " " << q.x - p.x << "," << q.y - p.y;
        EXPECT_FALSE(isHighlightBlue(lit.at(p.x + 3, p.y - 3))) << when;
        EXPECT_FALSE(isHighlightBlue(lit.at(p.x - 3, p.y + 3))) << when;
    };
    expectSquare(windowPicture(currentViewWindow), "picked");
    // The view's picture holds no highlight: a repaint by the window system draws it again.
    invalidateWindow(currentViewWindow, true);
    pumpFor(80);
    saveWindowImage(currentViewWindow, testArtifactPath("selection-node-highlight-repainted.png").c_str());
    expectSquare(windowPicture(currentViewWindow), "repainted");

    // Shift-click takes it off and puts the picture back where the square was.
    clickInView(p.x, p.y, simulatedShift);
    EXPECT_TRUE(selectedNodes().empty());
    Picture after = windowPicture(currentViewWindow);
    for (int32_t dy = -3; dy <= 3; ++dy)
        for (int32_t dx = -3; dx <= 3; ++dx)
            EXPECT_EQ(after.at(p.x + dx, p.y + dy), before.at(p.x + dx, p.y + dy)) << dx << "," << dy;

    // Inside the elements at the surface's corner node: (4, 2) off is 4.47 pixels, still
    // the node; (3, 4) off is 5: nothing.
    Node* corner = surfaceCorner();
    ASSERT_NE(corner, nullptr);
    PixelPoint c = pixelOfNode(corner);
    clickInView(c.x + 4, c.y + 2);
    EXPECT_EQ(selectedNodes(), std::vector<int32_t>{corner->index});
    clickInView(c.x + 3, c.y + 4);
    EXPECT_TRUE(selectedNodes().empty());
}

TEST_F(SelectionInView, OfTwoCurvesEquallyNearTheLaterWinsAndIsDrawnInTheHighlight) {
    const Curve* first = modelTables.curveTable[0];
    double a[3] = {first->nodes[0]->coordinates[0], first->nodes[0]->coordinates[1], 0};
    double b[3] = {first->nodes[2]->coordinates[0], first->nodes[2]->coordinates[1], 0};
    appendStraightCurve(a[0], a[1], b[0], b[1]);
    int32_t later = modelTables.curveCount - 1;
    redrawGraphicView(0, true, true);
    chooseTool(toolSelectCurve);
    PixelPoint pa = pixelOfPoint(a), pb = pixelOfPoint(b);
    PixelPoint mid{(pa.x + pb.x) / 2 + 7, pa.y - 1};
    clickInView(mid.x, mid.y);
    EXPECT_EQ(selectedCurves(), std::vector<int32_t>{later});
    Picture lit = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("selection-curve-highlight.png").c_str());
    for (double t = 0.25; t < 0.8; t += 0.1) {
        int32_t x = (int32_t)(pa.x + t * (pb.x - pa.x));
        bool lit1 = isHighlightBlue(lit.at(x, pa.y)) || isHighlightBlue(lit.at(x, pa.y - 1)) ||
                    isHighlightBlue(lit.at(x, pa.y + 1));
        EXPECT_TRUE(lit1) << t;
    }
    // Six pixels off the line is beyond the tolerance: the click clears the selection.
    clickInView(mid.x, pa.y - 6);
    EXPECT_TRUE(selectedCurves().empty());
}

// Two curves along one line: a click picks the later; Down opens the list of both
// under the click, front first (equal depths keep the table order), with the picked
// one current, and moves the selection to the other; Down again wraps back, Up wraps
// forward; Select closes the list with the last current curve the only one selected.
// Down after a click on empty space opens nothing.
struct CandidateSteps {
    std::vector<std::string> labels;
    std::vector<std::vector<int32_t>> selections;   // after each step
    std::vector<int32_t> shownRows;
    bool opened = false;
};
CandidateSteps candidateSteps;

TEST_F(SelectionInView, DownAfterACurvePickListsTheCurvesUnderTheClickAndStepsTheSelection) {
    const Curve* first = modelTables.curveTable[0];
    double a[3] = {first->nodes[0]->coordinates[0], first->nodes[0]->coordinates[1], 0};
    double b[3] = {first->nodes[2]->coordinates[0], first->nodes[2]->coordinates[1], 0};
    appendStraightCurve(a[0], a[1], b[0], b[1]);
    int32_t later = modelTables.curveCount - 1;
    redrawGraphicView(0, true, true);
    chooseTool(toolSelectCurve);
    PixelPoint pa = pixelOfPoint(a), pb = pixelOfPoint(b);
    clickInView((pa.x + pb.x) / 2 + 7, pa.y - 1);
    ASSERT_EQ(selectedCurves(), std::vector<int32_t>{later});

    candidateSteps = CandidateSteps{};
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != candidateDialogTemplate) return;
        CandidateSteps& steps = candidateSteps;
        steps.opened = true;
        char text[256];
        for (int16_t row = 0; row < 20; ++row) {
            if (!isWindowVisible(getDialogItem(dialog, 2 + row))) continue;
            steps.shownRows.push_back(row);
            getDialogItemText(dialog, 2 + row, text);
            steps.labels.push_back(text);
        }
        for (uint16_t key : {vkDown, vkDown, vkUp}) {
            simulateKey(key);
            pumpFor(20);
            steps.selections.push_back(selectedCurves());
        }
        saveWindowImage(dialog, testArtifactPath("pick-candidates-dialog.png").c_str());
        clickDialogButton(getDialogItem(dialog, 1));
    });
    activateWindowForInput(mainFrameWindow);
    simulateKey(vkDown);
    pumpUntil([] { return candidateSteps.opened && !PickCandidates.dialogOpen; }, 5000);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(candidateSteps.opened);
    EXPECT_FALSE(PickCandidates.dialogOpen);
    EXPECT_EQ(candidateSteps.shownRows, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(candidateSteps.labels, (std::vector<std::string>{"C 1", "C " + std::to_string(later + 1)}));
    std::vector<std::vector<int32_t>> expected = {{0}, {later}, {0}};
    EXPECT_EQ(candidateSteps.selections, expected);
    EXPECT_EQ(selectedCurves(), std::vector<int32_t>{0});
    EXPECT_EQ(selectionState.selectedNumber, 1);

    // A click on empty space picks nothing, and Down then opens no list.
    clickInView(pa.x, pa.y - 40);
    ASSERT_TRUE(selectedCurves().empty());
    candidateSteps = CandidateSteps{};
    setModalDialogObserver([](WindowRef, uint16_t number) { candidateSteps.opened |= number == candidateDialogTemplate; });
    simulateKey(vkDown);
    pumpFor(50);
    setModalDialogObserver(nullptr);
    EXPECT_FALSE(candidateSteps.opened);
}

// A right click on the two curves along one line lists both, front first (equal depths
// keep the table order); choosing the second row makes it the only curve selected. A
// right click on empty space shows no list.
TEST_F(SelectionInView, ARightClickOnOverlappingCurvesListsThemAndTheChosenOneIsSelected) {
    const Curve* first = modelTables.curveTable[0];
    double a[3] = {first->nodes[0]->coordinates[0], first->nodes[0]->coordinates[1], 0};
    double b[3] = {first->nodes[2]->coordinates[0], first->nodes[2]->coordinates[1], 0};
    appendStraightCurve(a[0], a[1], b[0], b[1]);
    int32_t later = modelTables.curveCount - 1;
    redrawGraphicView(0, true, true);
    chooseTool(toolSelectCurve);
    PixelPoint pa = pixelOfPoint(a), pb = pixelOfPoint(b);
    PixelPoint on{(pa.x + pb.x) / 2 + 7, pa.y - 1};
    clickInView(pa.x, pa.y - 40);
    ASSERT_TRUE(selectedCurves().empty());

    dragInView({on}, simulatedRight);
    ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
    MenuRef menu = getShownPopupMenu();
    ASSERT_EQ(getMenuEntryCount(menu), 2);
    char text[64];
    getMenuEntryText(menu, 0, text, sizeof text);
    EXPECT_STREQ(text, "C 1");
    getMenuEntryText(menu, 1, text, sizeof text);
    EXPECT_EQ(std::string(text), "C " + std::to_string(later + 1));
    EXPECT_EQ(getMenuEntryCommand(menu, 1), pickPopupFirstCommand + 1);
    saveWindowImageWithMenus(mainFrameWindow, testArtifactPath("pick-candidates-popup.png").c_str());
    ASSERT_TRUE(clickMenuItem(menu, text));
    ASSERT_TRUE(pumpUntil([] { return !selectedCurves().empty(); }, 5000));
    EXPECT_EQ(selectedCurves(), std::vector<int32_t>{later});
    EXPECT_EQ(selectionState.selectedNumber, later + 1);

    dragInView({PixelPoint{pa.x, pa.y - 40}}, simulatedRight);
    pumpFor(50);
    EXPECT_EQ(getShownPopupMenu(), nullptr);
    EXPECT_EQ(selectedCurves(), std::vector<int32_t>{later});
}

// A new curve started on a node of the model puts a second node there. A right click
// on the pair lists both, the later in the table first at equal depth; the labels name
// the kinds of object holding them only when the kinds differ: on the first curve's
// middle node both lie on curves ("N %d"), on the surface's corner one lies on a curve
// and one in the surface ("(Line)", "(Surf)"). A node 3 pixels off, beside the pair, is
// farther than they and not listed. Choosing the second row makes it the only node selected.
TEST_F(SelectionInView, ARightClickOnCoincidentNodesListsThemByKindAndTheChosenOneIsSelected) {
    chooseTool(toolSelectNode);
    struct Case {
        Node* old;
        const char* newSuffix;
        const char* oldSuffix;
    };
    for (Case c : {Case{middleNode(), "", ""}, Case{surfaceCorner(), " (Line)", " (Surf)"}}) {
        ASSERT_NE(c.old, nullptr);
        double at[3] = {c.old->coordinates[0], c.old->coordinates[1], 0};
        Node* added = appendStraightCurve(at[0], at[1], at[0] - 0.5, at[1] + 3)->nodes[0];
        double there[3] = {at[0] + 1, at[1], 0}, s0[3], s1[3];
        projectPointToScreen(at, s0, 3);
        projectPointToScreen(there, s1, 3);
        PixelPoint p = pixelOfNode(c.old);
        double off[3] = {at[0] + (p.x + 3.5 - s0[0]) / (s1[0] - s0[0]), at[1], 0};
        Node* beside = addNodeAt(off);
        redrawGraphicView(0, true, true);
        ASSERT_EQ(pixelOfNode(beside).x, p.x + 3);

        dragInView({p}, simulatedRight);
        ASSERT_TRUE(pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000));
        MenuRef menu = getShownPopupMenu();
        ASSERT_EQ(getMenuEntryCount(menu), 2);
        char text[64];
        getMenuEntryText(menu, 0, text, sizeof text);
        EXPECT_EQ(std::string(text), "N " + std::to_string(added->index + 1) + c.newSuffix);
        getMenuEntryText(menu, 1, text, sizeof text);
        EXPECT_EQ(std::string(text), "N " + std::to_string(c.old->index + 1) + c.oldSuffix);
        saveWindowImageWithMenus(mainFrameWindow, testArtifactPath("pick-candidates-nodes.png").c_str());
        ASSERT_TRUE(clickMenuItem(menu, text));
        static int32_t chosen;
        chosen = c.old->index;
        pumpUntil([] { return selectedNodes() == std::vector<int32_t>{chosen}; }, 5000);
        EXPECT_EQ(selectedNodes(), std::vector<int32_t>{c.old->index});
        EXPECT_EQ(selectionState.selectedNumber, c.old->index + 1);
    }
}

TEST_F(SelectionInView, LeavingTheNodeOrCurveToolClearsItsSelectionAndTakesTheHighlightOff) {
    struct Case {
        int16_t tool, next;
    };
    for (Case c : {Case{toolSelectNode, toolSelectCurve}, Case{toolSelectCurve, toolSelectNode}}) {
        chooseTool(c.tool);
        ASSERT_EQ(toolState[wordCurrentTool], c.tool);
        Picture before = windowPicture(currentViewWindow);
        PixelPoint p = pixelOfNode(middleNode());
        clickInView(p.x, p.y);
        const bool picked = c.tool == toolSelectNode ? !selectedNodes().empty() : !selectedCurves().empty();
        ASSERT_TRUE(picked) << c.tool;
        Picture lit = windowPicture(currentViewWindow);
        bool shown = false;
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx) shown = shown || isHighlightBlue(lit.at(p.x + dx, p.y + dy));
        ASSERT_TRUE(shown) << c.tool;

        chooseTool(c.next);
        EXPECT_TRUE(selectedNodes().empty()) << c.tool;
        EXPECT_TRUE(selectedCurves().empty()) << c.tool;
        Picture after = windowPicture(currentViewWindow);
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx)
                EXPECT_EQ(after.at(p.x + dx, p.y + dy), before.at(p.x + dx, p.y + dy)) << c.tool << ": " << dx << "," << dy;
    }
}

TEST_F(SelectionInView, WindowsTakeWhatLiesInsideDownwardAndWhatCrossesUpward) {
    chooseTool(toolSelectCurve);
    const Curve* straight = modelTables.curveTable[0];   // (0, 5) to (6, 5)
    const Curve* truss = modelTables.curveTable[2];      // (0, 8) to (8, 8)
    PixelPoint s0 = pixelOfNode(straight->nodes[0]), s1 = pixelOfNode(straight->nodes[2]);
    PixelPoint t0 = pixelOfNode(truss->nodes[0]);
    // Down-right around the straight curve only.
    dragInView({{s0.x - 10, s0.y - 10}, {s1.x + 5, s1.y + 5}, {s1.x + 10, s1.y + 10}});
    EXPECT_EQ(selectedCurves(), std::vector<int32_t>{0});
    // The same rectangle from the far corner upward, reaching over both curves' left parts:
    // both cross it, neither lies inside.
    dragInView({{s0.x + 20, s0.y + 10}, {t0.x - 10, t0.y - 10}});
    EXPECT_EQ(selectedCurves(), (std::vector<int32_t>{0, 2}));
    // Dragged down-right over the same area, nothing lies wholly inside.
    dragInView({{t0.x - 10, t0.y - 10}, {s0.x + 20, s0.y + 10}});
    EXPECT_TRUE(selectedCurves().empty());
    // A drag of 5 x 5 pixels is a click: on the straight curve it picks it.
    PixelPoint m{(s0.x + s1.x) / 2, s0.y};
    dragInView({{m.x - 5, m.y - 4}, {m.x, m.y + 1}});
    EXPECT_EQ(selectedCurves(), std::vector<int32_t>{0});

    // Nodes by window: the three nodes of the truss line, nothing else.
    chooseTool(toolSelectNode);
    PixelPoint t2 = pixelOfNode(truss->nodes[2]);
    dragInView({{t0.x - 8, t0.y - 8}, {t2.x + 8, t2.y + 8}});
    std::vector<int32_t> expected;
    for (int16_t n = 0; n < truss->nodeCount; ++n) expected.push_back(truss->nodes[n]->index);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selectedNodes(), expected);
    EXPECT_EQ(countSelectedNodes(), 3);
}

TEST_F(SelectionInView, CommandsCollectCurvesInTheOrderTheyWereSelected) {
    AnsweredMessageBoxes boxes;
    // Nine curves: the fixture's three and six more to click on.
    for (int i = 0; i < 6; ++i) appendStraightCurve(1 + i, 6.2, 1.6 + i, 6.8);
    ASSERT_EQ(modelTables.curveCount, 9);
    redrawGraphicView(0, true, true);
    chooseTool(toolSelectCurve);
    auto clickCurve = [](int32_t index, uint32_t modifiers) {
        const Curve* c = modelTables.curveTable[index];
        double mid[3] = {(c->nodes[0]->coordinates[0] + c->nodes[c->nodeCount - 1]->coordinates[0]) / 2,
                         (c->nodes[0]->coordinates[1] + c->nodes[c->nodeCount - 1]->coordinates[1]) / 2, 0};
        PixelPoint p = pixelOfPoint(mid);
        clickInView(p.x, p.y, modifiers);
    };
    // C5, C2, C9 in the user's numbering.
    clickCurve(4, 0u);
    clickCurve(1, simulatedShift);
    clickCurve(8, simulatedShift);
    int32_t count = 0;
    EXPECT_TRUE(countSelectedCurves(&count));
    EXPECT_EQ(count, 3);
    collectSelectedCurves();
    ASSERT_EQ(selectionState.pickedCurveCount, 3);
    EXPECT_EQ(selectionState.pickedCurveList[0], modelTables.curveTable[4]);
    EXPECT_EQ(selectionState.pickedCurveList[1], modelTables.curveTable[1]);
    EXPECT_EQ(selectionState.pickedCurveList[2], modelTables.curveTable[8]);
    EXPECT_EQ(selectionState.pickedCurveSavedCount, 3);

    // Undo takes them off, Redo brings back exactly those three, Select All takes all nine.
    command(editUndo);
    EXPECT_TRUE(selectedCurves().empty());
    command(editRedo);
    EXPECT_EQ(selectedCurves(), (std::vector<int32_t>{1, 4, 8}));
    // A second Redo has no Undo to take back.
    clickCurve(0, 0u);
    command(editRedo);
    EXPECT_EQ(selectedCurves(), std::vector<int32_t>{0});
    command(editSelectAll);
    EXPECT_EQ(countSelectedObjectsOfTool(toolState[wordCurrentTool]), 9);
    collectSelectedCurves();
    for (int16_t i = 0; i < selectionState.pickedCurveCount; ++i)
        EXPECT_EQ(selectionState.pickedCurveList[i], modelTables.curveTable[i]);
}

// Edit > Select All sets the flags the Edit menu reads (curves all three, nodes Undo only);
// Undo takes everything off and Redo brings back exactly what Undo took.
TEST_F(SelectionInView, SelectAllUndoAndRedoSetTheFlagsOfTheEditMenu) {
    struct Case {
        int16_t tool;
        int32_t (*count)();
        uint8_t selectionNotEmpty, curvesSelected;
    } cases[] = {
        {toolSelectNode, [] { return countSelectedNodes(); }, 0, 0},
        {toolSelectCurve, [] { return (int32_t)selectedCurves().size(); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        chooseTool(c.tool);
        selectionState.undoAvailable = selectionState.selectionNotEmpty = selectionState.curvesSelected = 0;
        selectionState.redoStepCount = 0;
        command(editSelectAll);
        int32_t all = c.count();
        EXPECT_GT(all, 1);
        EXPECT_EQ(selectionState.undoAvailable, 1);
        EXPECT_EQ(selectionState.selectionNotEmpty, c.selectionNotEmpty);
        EXPECT_EQ(selectionState.curvesSelected, c.curvesSelected);
        EXPECT_EQ(selectionState.selectedNumber, 0) << "more than one is selected";
        command(editUndo);
        EXPECT_EQ(c.count(), 0);
        EXPECT_EQ(selectionState.redoStepCount, 1);
        command(editRedo);
        EXPECT_EQ(c.count(), all);
        EXPECT_EQ(selectionState.redoStepCount, 0);
    }
}

// In the OpenGL "Hidden Removed" picture the selected curves are part of the picture:
// Edit > Select All, Undo and Redo from the menu each draw the view anew, so the curve's
// highlight is in the picture exactly while the curve is selected.
TEST_F(SelectionInView, InOpenGlHiddenLinesUndoAndRedoDrawTheCurveHighlightInAndOutOfThePicture) {
    openGlOn = 1;
    ASSERT_TRUE(glContextReady);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_TRUE(isOpenGlRenderedMode());
    chooseTool(toolSelectCurve);
    const Curve* first = modelTables.curveTable[0];
    PixelPoint a = pixelOfNode(first->nodes[0]), m = pixelOfNode(first->nodes[1]);
    PixelPoint q{(a.x + m.x) / 2, (a.y + m.y) / 2};
    auto lit = [&](const Picture& p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (isHighlightBlue(p.at(q.x + dx, q.y + dy))) return true;
        return false;
    };
    auto shown = [&] { return lit(windowPicture(currentViewWindow)) && lit(Picture::of(ViewCanvas.dc)); };
    EXPECT_FALSE(shown());
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpFor(50);
    ASSERT_FALSE(selectedCurves().empty());
    saveWindowImage(currentViewWindow, testArtifactPath("opengl-hidden-curves-selected.png").c_str());
    EXPECT_TRUE(shown()) << "after Select All";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    pumpFor(50);
    ASSERT_TRUE(selectedCurves().empty());
    EXPECT_FALSE(lit(windowPicture(currentViewWindow))) << "after Undo";
    EXPECT_FALSE(lit(Picture::of(ViewCanvas.dc))) << "after Undo, in the picture";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    pumpFor(50);
    ASSERT_FALSE(selectedCurves().empty());
    EXPECT_TRUE(shown()) << "after Redo";
}

}  // namespace

// Postpro > Nodal Values > "Draw Nodal Reaction" as the user drives it: the window, the
// arrows at picked supports in the arrow colour, the forces stored by a run or recomputed
// after one that stored none, the reaction of a loaded support without its load, the tool
// bar's pick tools picking for the window, the graph
// along a fixed edge with its extremes labelled, a flat unlabelled graph of zero reactions,
// a plane frame's forces and moment symbol at its root, and a fixed-fixed beam's end
// reactions under a member load, in a frame model and among a plane model's members; a load
// combination run's marked cases; a graph along a shell wall's foot lying in the wall.
#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/load_combinations.h"
#include "attributes/windows/multi_load_view.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/drawing_targets.h"
#include "results/member_diagrams.h"
#include "results/result_menus.h"
#include "results/support_forces.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double E = 2.0e5, nu = 0.3, L = 4.0, h = 1.0, P = 10.0, W = 4.0;

std::array<int32_t, 2> pixelOf(const double* p) {
    int32_t w[2];
    projectPointToWindow(p, w);
    return {w[0], w[1]};
}
ColorRef arrowColour() { return stockPenColor(penPink1); }
NodalReactionDisplay& shown() { return nodalReactionDisplay(); }
bool windowOpen() { return nodalReactionDisplay().window != nullptr; }

std::vector<std::string> comboEntries(int16_t item) {
    WindowRef combo = getDialogItem(shown().window, item);
    std::vector<std::string> entries;
    for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
        char text[64];
        getControlString(combo, i, text, sizeof text);
        entries.push_back(text);
    }
    return entries;
}
void chooseComponentEntry(int32_t entry) {
    WindowRef combo = getDialogItem(shown().window, reactionComponentCombo);
    setControlSelection(combo, entry);
    sendMessage(shown().window, msgCommand, (uintptr_t)reactionComponentCombo | ((uintptr_t)notifySelectionChange << 16),
                (intptr_t)combo);
    pumpFor(30);
}

// A plane-stress strip L x h of 4 x 2 eight-node elements fixed along its left edge,
// loaded down by P at its top right corner and by W on the middle node of the fixed edge.
class FixedStrip : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        PropertySet* set = material(0, E, nu, 1.0);
        strip = quadraticMesh(set, 0.0, L, 0.0, h, 4, 2);
        BoundarySet* fixed = support(3);
        for (Node* n : strip.column(0)) n->boundarySet = fixed;
        rootEdge = edge(strip.column(0), 3);
        tipLoad = load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {strip.at(8, 4)});
        rootLoad = load(loadNodalForce, loadDirectionY, -W, loadObjectNodes, {strip.at(0, 2)});
    }
    QuadraticMesh strip;
    Curve* rootEdge = nullptr;
    LoadSet *tipLoad = nullptr, *rootLoad = nullptr;
};

class ReactionWindow : public InRunningFrame<FixedStrip> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<FixedStrip>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (windowOpen()) closeNodalReactionWindow(0);
        InRunningFrame<FixedStrip>::TearDown();
        openGlOn = 1;
    }
    void solveAgain() {
        resetSolutionState(0);
        modelFileState.modelModifiedFlag = 1;
        saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    void openByMenu() {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values", menuHandleById(menuNodalValues),
                                              "Draw Nodal Reaction"));
        ASSERT_TRUE(pumpProgramUntil(windowOpen, 3000));
    }
    // The forces the window draws at every node of the fixed edge.
    std::vector<std::array<double, 2>> rootForces() {
        std::vector<std::array<double, 2>> out;
        for (Node* n : strip.column(0)) {
            double f[6];
            EXPECT_TRUE(getNodalReactionForDisplay(n, f));
            out.push_back({f[0], f[1]});
        }
        return out;
    }
};

TEST_F(ReactionWindow, ArrowsAtPickedSupportsShowTheStoredOrRecomputedReactionsWithoutTheSupportsLoad) {
    solveAgain();
    ASSERT_NE(resultArea.resultDirectory[resultReactions], 0) << "the run stores the reactions";
    openByMenu();
    EXPECT_EQ(toolState[wordCurrentCommand], commandNodalReactionWindow);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    EXPECT_EQ(comboEntries(reactionComponentCombo), (std::vector<std::string>{"Draw Force Components", "Draw Fx", "Draw Fy"}));
    // Nodes offer no graph.
    EXPECT_FALSE(isWindowEnabled(getDialogItem(shown().window, reactionGraphRadio)));

    // The bottom support clicked in the view: its arrows end at its pixel.
    Node* corner = strip.at(0, 0);
    auto at = pixelOf(corner->coordinates);
    clickInView(at[0], at[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 1; }, 3000));
    Picture picture = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(picture.near(at[0], at[1], 1, arrowColour())) << at[0] << ", " << at[1];
    // Fx first, as at start; then every component.
    EXPECT_EQ(shown().component, 0);
    EXPECT_EQ(shown().labelCount, 1);
    chooseComponentEntry(0);
    EXPECT_EQ(shown().component, -1);
    EXPECT_EQ(shown().labelCount, 2);
    saveScreenshot(mainFrameWindow, "nodal-reaction-arrows");

    // The whole edge balances the loads: the supports carry P + W upward, the loaded middle
    // support its reaction without W (the elements there exert the reaction plus W).
    std::vector<std::array<double, 2>> stored = rootForces();
    double sumX = 0, sumY = 0;
    for (const auto& f : stored) sumX += f[0], sumY += f[1];
    EXPECT_NEAR(sumX, 0.0, 1e-9 * P);
    EXPECT_NEAR(sumY, P + W, 1e-9 * P);
    std::vector<double> ku = component(resultReactions, 0);
    const Node* middle = strip.at(0, 2);
    EXPECT_NEAR(stored[2][1], ku[(size_t)middle->firstDof + 1] + W, 1e-9 * P);
    closeNodalReactionWindow(0);
    EXPECT_FALSE(windowOpen());

    // A run that stores no reactions: the window recomputes the same forces.
    modelFileState.analysisOptionFlags[outputReaction] = 0;
    solveAgain();
    ASSERT_EQ(resultArea.resultDirectory[resultReactions], 0);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values", menuHandleById(menuNodalValues),
                                              "Draw Nodal Reaction"));
        pumpFor(100);
        EXPECT_FALSE(windowOpen());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_NE(boxes.boxes()[0].text.find("\"Reaction\" item should be checked"), std::string::npos);
    }
    // The option is on again for the next run; the results shown are still those without.
    modelFileState.analysisOptionFlags[outputReaction] = 1;
    openByMenu();
    std::vector<std::array<double, 2>> recomputed = rootForces();
    for (size_t k = 0; k < stored.size(); ++k)
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(recomputed[k][c], stored[k][c], 1e-9 * std::max(1.0, std::fabs(stored[k][c]))) << k << " " << c;
}

TEST_F(ReactionWindow, AGraphAlongTheFixedEdgeStandsAcrossItWithItsExtremesLabelled) {
    solveAgain();
    openByMenu();
    ASSERT_TRUE(clickDialogItem(shown().window, reactionCurveRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectCurve; }, 3000));
    chooseComponentEntry(1);   // "Draw Fx"
    EXPECT_TRUE(isWindowEnabled(getDialogItem(shown().window, reactionGraphRadio)));
    ASSERT_TRUE(clickDialogItem(shown().window, reactionGraphRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().graphMode != 0; }, 3000));
    const Picture before = Picture::of(ViewCanvas.dc);
    // The edge clicked between its first two nodes.
    double between[3] = {0.0, h / 8, 0.0};
    auto at = pixelOf(between);
    clickInView(at[0], at[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 5; }, 3000));
    ASSERT_TRUE(rootEdge->selected);
    saveScreenshot(mainFrameWindow, "nodal-reaction-graph");

    std::vector<std::array<double, 2>> forces = rootForces();
    double largest = -1e300, smallest = 1e300;
    for (const auto& f : forces) largest = std::max(largest, f[0]), smallest = std::min(smallest, f[0]);
    ASSERT_LT(smallest, 0.0);
    ASSERT_GT(largest, 0.0);
    EXPECT_DOUBLE_EQ(shown().maximum.value, largest);
    EXPECT_DOUBLE_EQ(shown().minimum.value, smallest);
    EXPECT_EQ(shown().labelCount, 2);
    // Across the vertical edge: the band's ends stand level with their nodes, on the side
    // the cross product of the view normal and the edge's upward run gives (-x for +).
    for (const ReactionGraphExtreme* e : {&shown().maximum, &shown().minimum}) {
        EXPECT_NEAR(e->graphPoint.y, e->nodePoint.y, 1);
        EXPECT_LT((e->graphPoint.x - e->nodePoint.x) * e->value, 0.0);
    }
    // The chosen value is drawn at its place: the biggest offset belongs to the biggest magnitude.
    const ReactionGraphExtreme& big = std::fabs(largest) > std::fabs(smallest) ? shown().maximum : shown().minimum;
    const ReactionGraphExtreme& other = &big == &shown().maximum ? shown().minimum : shown().maximum;
    EXPECT_GE(std::abs(big.graphPoint.x - big.nodePoint.x), std::abs(other.graphPoint.x - other.nodePoint.x));
    // Each extreme's value is written beyond its graph point, away from its node, and
    // across this vertical edge its top half the text's height (6 to 10 pixels) below the
    // point, less the ten pixels the text's origin lies under its top: just below the
    // band's end, not above it.
    const Picture after = Picture::of(ViewCanvas.dc);
    int written = 0;
    for (const ReactionGraphExtreme* e : {&shown().maximum, &shown().minimum}) {
        const int32_t away = e->graphPoint.x > e->nodePoint.x ? 1 : -1;
        // A text that would begin left of the view is not written.
        if (e->graphPoint.x + away * 80 < 0) continue;
        ++written;
        int32_t inside = 0, outside = 0;
        for (int32_t dy = -30; dy <= 30; ++dy)
            for (int32_t dx = 3; dx <= 80; ++dx) {
                const int32_t x = e->graphPoint.x + away * dx, y = e->graphPoint.y + dy;
                if (after.at(x, y) != before.at(x, y)) (dy >= -4 && dy <= 16 ? inside : outside) += 1;
            }
        EXPECT_GT(inside, 20) << e->value;
        EXPECT_EQ(outside, 0) << e->value;
    }
    EXPECT_GE(written, 1);

    // Back to all components: arrows again, the graph not offered, the preference kept.
    chooseComponentEntry(0);
    EXPECT_EQ(shown().graphMode, 0);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(shown().window, reactionGraphRadio)));
    chooseComponentEntry(2);
    EXPECT_EQ(shown().graphMode, 1);
}

// With the area-filled style the band between the edge and the graph is tinted (every
// channel lowered by 20) instead of outlined: half way out from the node of the largest
// magnitude the pixel is the outlined picture's, tinted.
// The tool bar's pick tools of nodes and curves leave the window open and pick for it; a
// tool of another kind ends it.
TEST_F(ReactionWindow, ThePickToolsOfTheToolBarPickForTheWindowAndAnotherToolEndsIt) {
    solveAgain();
    openByMenu();
    chooseComponentEntry(1);   // "Draw Fx"
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    EXPECT_TRUE(windowOpen());
    double between[3] = {0.0, h / 8, 0.0};
    auto at = pixelOf(between);
    clickInView(at[0], at[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 5; }, 3000));
    EXPECT_TRUE(rootEdge->selected);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    EXPECT_TRUE(windowOpen());
    auto corner = pixelOf(strip.at(0, 0)->coordinates);
    clickInView(corner[0], corner[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 1; }, 3000));
    saveScreenshot(mainFrameWindow, "nodal-reaction-toolbar-node");
    ASSERT_TRUE(chooseToolByClick(toolSelectSurface));
    ASSERT_TRUE(pumpProgramUntil([] { return !windowOpen(); }, 3000));
    EXPECT_NE(toolState[wordCurrentCommand], commandNodalReactionWindow);
}

// A surface's nodes are drawn only once the user confirms it: Cancel draws nothing, OK
// every node of the strip (9 x 5 grid points less the 8 element centres). A drawing with
// Shift held adds to the arrows drawn; one without starts afresh.
TEST_F(ReactionWindow, TheSurfaceAsksBeforeDrawingItsNodesAndShiftAddsToTheDrawing) {
    solveAgain();
    openByMenu();
    ASSERT_TRUE(clickDialogItem(shown().window, reactionSurfaceRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectSurfaceMesh; }, 3000));
    char hint[dialogTextCapacity] = "";
    ASSERT_TRUE(getDialogItemText(shown().window, reactionHintText, hint));
    EXPECT_STREQ(hint, "Select the surface(s)");
    const auto corner = pixelOf(strip.at(0, 0)->coordinates), top = pixelOf(strip.at(0, 4)->coordinates);
    const auto arrowNear = [](const std::array<int32_t, 2>& p) { return Picture::of(ViewCanvas.dc).near(p[0], p[1], 1, arrowColour()); };
    static Node* cornerNode;
    cornerNode = strip.at(0, 0);
    // The program's OK/Cancel question, answered as the test says.
    static std::vector<std::string> questions;
    static int16_t answer;
    questions.clear();
    answer = itemCancel;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 401) return;
        questions.push_back(dialogTextLines[0]);
        clickDialogButton(getDialogItem(dialog, answer));
    });
    const double inside[3] = {L / 8, h / 4, 0.0};
    auto at = pixelOf(inside);
    clickInView(at[0], at[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return questions.size() == 1; }, 3000));
    EXPECT_EQ(questions[0], "Do you really intend to display the nodal forces on all the nodes of the selected surface(s)?");
    EXPECT_EQ(shown().drawnNodeCount, 0);
    EXPECT_FALSE(arrowNear(corner));
    answer = itemOk;
    chooseComponentEntry(0);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 37; }, 3000));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(arrowNear(corner));
    EXPECT_TRUE(arrowNear(top));
    saveScreenshot(mainFrameWindow, "nodal-reaction-surface-confirmed");

    // One node's Fx arrow, then Fy chosen: with Shift held the Fx arrow stays, without it
    // the drawing starts afresh.
    ASSERT_TRUE(clickDialogItem(shown().window, reactionNodeRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectNode; }, 3000));
    chooseComponentEntry(1);   // "Draw Fx"
    clickInView(corner[0], corner[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 1 && cornerNode->selected; }, 3000));
    const auto arrowPixels = [&corner] {
        const Picture p = Picture::of(ViewCanvas.dc);
        std::vector<std::array<int32_t, 2>> out;
        for (int32_t y = corner[1] - 80; y <= corner[1] + 80; ++y)
            for (int32_t x = corner[0] - 80; x <= corner[0] + 80; ++x)
                if (std::abs(x - corner[0]) + std::abs(y - corner[1]) > 4 && p.at(x, y) == arrowColour()) out.push_back({x, y});
        return out;
    };
    const auto keptOf = [](const std::vector<std::array<int32_t, 2>>& pixels) {
        const Picture p = Picture::of(ViewCanvas.dc);
        size_t kept = 0;
        for (const auto& q : pixels) kept += p.at(q[0], q[1]) == arrowColour();
        return kept;
    };
    const std::vector<std::array<int32_t, 2>> fx = arrowPixels();
    ASSERT_GT(fx.size(), 10u);
    ASSERT_TRUE(simulateKeyPress(vkShift));
    ASSERT_TRUE(pumpProgramUntil([] { return isKeyDown(keyShift); }, 3000));
    chooseComponentEntry(2);   // "Draw Fy"
    ASSERT_TRUE(simulateKeyRelease(vkShift));
    ASSERT_TRUE(pumpProgramUntil([] { return !isKeyDown(keyShift); }, 3000));
    EXPECT_EQ(keptOf(fx), fx.size()) << "Shift adds to what is drawn";
    EXPECT_GT(arrowPixels().size(), fx.size());
    saveScreenshot(mainFrameWindow, "nodal-reaction-shift-adds");
    chooseComponentEntry(1);
    const std::vector<std::array<int32_t, 2>> fxAgain = arrowPixels();
    chooseComponentEntry(2);
    EXPECT_LT(keptOf(fxAgain), fxAgain.size() / 2) << "a drawing without Shift starts afresh";
    EXPECT_EQ(questions.size(), 2u) << "nodes are drawn without asking";
    setModalDialogObserver(nullptr);
}

// In a linear load-combination run the window shows the cases the Multi-Load View marks,
// each less its own factored loads: case A the tip load alone, case B twice the tip load and
// three times the load on the fixed edge. The fixed edge then carries P, 2P + 3W, and
// P + (2P + 3W) / 2 with A at 1 and B at 0.5 shown together; stored or recomputed alike.
TEST_F(ReactionWindow, ALoadCombinationRunShowsTheMarkedCasesEachLessItsOwnFactoredLoads) {
    clearLoadCombinations();
    LoadCombination* a = addLoadCombination();
    LoadCombination* b = addLoadCombination();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(attributeSetTables.loadSetTable[0], tipLoad);
    ASSERT_EQ(attributeSetTables.loadSetTable[1], rootLoad);
    a->loadSetUsed[0] = 1, a->loadSetFactors[0] = 1.0, a->loadSetUsed[1] = 0;
    b->loadSetUsed[0] = 1, b->loadSetFactors[0] = 2.0, b->loadSetUsed[1] = 1, b->loadSetFactors[1] = 3.0;
    attributeSetTables.loadCombinationsOn = 1;
    solveAgain();
    ASSERT_TRUE(isLinearLoadCombinationMode());
    ASSERT_NE(resultArea.resultDirectory[resultReactions], 0);
    auto edgeSum = [this] {
        double x = 0, y = 0;
        for (const auto& f : rootForces()) x += f[0], y += f[1];
        EXPECT_NEAR(x, 0.0, 1e-9 * P);
        return y;
    };
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-loading View"));
    ASSERT_TRUE(pumpProgramUntil([] { return multiLoadViewWindow != nullptr; }, 3000));
    ASSERT_EQ(a->shownInView, 1);
    ASSERT_EQ(b->shownInView, 0);
    openByMenu();
    EXPECT_NEAR(edgeSum(), P, 1e-9 * P) << "case A alone";
    a->shownInView = 0, b->shownInView = 1, b->viewFactor = 1.0;
    EXPECT_NEAR(edgeSum(), 2 * P + 3 * W, 1e-9 * P) << "case B alone";
    a->shownInView = 1, a->viewFactor = 1.0, b->viewFactor = 0.5;
    EXPECT_NEAR(edgeSum(), 2 * P + 1.5 * W, 1e-9 * P) << "A at 1 and B at 0.5";
    closeNodalReactionWindow(0);

    // A run that stores no reactions gives the same through the recomputed forces.
    modelFileState.analysisOptionFlags[outputReaction] = 0;
    solveAgain();
    ASSERT_EQ(resultArea.resultDirectory[resultReactions], 0);
    modelFileState.analysisOptionFlags[outputReaction] = 1;
    a->shownInView = 1, a->viewFactor = 1.0, b->shownInView = 1, b->viewFactor = 0.5;
    openByMenu();
    EXPECT_NEAR(edgeSum(), 2 * P + 1.5 * W, 1e-9 * P) << "recomputed, A at 1 and B at 0.5";
    saveScreenshot(mainFrameWindow, "nodal-reaction-load-combinations");
    closeNodalReactionWindow(0);
    if (multiLoadViewWindow) closeMultiLoadView(0);
    attributeSetTables.loadCombinationsOn = 0;
}

// The component entries follow the interface language.
TEST_F(ReactionWindow, TheComponentEntriesHaveTheirChineseTwins) {
    solveAgain();
    openByMenu();
    closeNodalReactionWindow(0);
    const int16_t language = interfaceLanguage;
    interfaceLanguage = 3;
    openByMenu();
    EXPECT_EQ(comboEntries(reactionComponentCombo), (std::vector<std::string>{"绘制全部力分量", "绘制 Fx", "绘制 Fy"}));
    saveScreenshot(shown().window, "nodal-reaction-chinese-entries");
    closeNodalReactionWindow(0);
    interfaceLanguage = language;
}

TEST_F(ReactionWindow, TheAreaFilledStyleTintsTheGraphsBand) {
    solveAgain();
    openByMenu();
    ASSERT_TRUE(clickDialogItem(shown().window, reactionCurveRadio));
    chooseComponentEntry(1);   // "Draw Fx"
    ASSERT_TRUE(clickDialogItem(shown().window, reactionGraphRadio));
    double between[3] = {0.0, h / 8, 0.0};
    auto at = pixelOf(between);
    clickInView(at[0], at[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 5; }, 3000));
    const Picture outlined = Picture::of(ViewCanvas.dc);
    const ReactionGraphExtreme big = std::fabs(shown().maximum.value) > std::fabs(shown().minimum.value)
                                         ? shown().maximum
                                         : shown().minimum;
    // The band runs from the node towards its neighbour on the edge, above or below it.
    const int32_t x = (big.nodePoint.x + big.graphPoint.x) / 2;
    ASSERT_GT(std::abs(big.graphPoint.x - big.nodePoint.x), 6);
    diagramDisplayOptions.areaFilled = 1;
    chooseComponentEntry(2);
    chooseComponentEntry(1);
    const Picture filled = Picture::of(ViewCanvas.dc);
    diagramDisplayOptions.areaFilled = 0;
    saveScreenshot(mainFrameWindow, "nodal-reaction-graph-filled");
    ASSERT_EQ(shown().drawnNodeCount, 5);
    const auto tinted = [&](int32_t y) {
        const ColorRef before = outlined.at(x, y), after = filled.at(x, y);
        const int lowered[3] = {20, 20, 20};
        for (int c = 0; c < 3; ++c)
            if ((int)((after >> (8 * c)) & 255) != std::max(0, (int)((before >> (8 * c)) & 255) - lowered[c])) return false;
        return true;
    };
    EXPECT_TRUE(tinted(big.nodePoint.y - 3) || tinted(big.nodePoint.y + 3)) << "at " << x << ", " << big.nodePoint.y;
}

TEST_F(ReactionWindow, ZeroReactionsDrawAFlatUnlabelledGraph) {
    tipLoad->values[0] = rootLoad->values[0] = 0.0;
    solveAgain();
    openByMenu();
    ASSERT_TRUE(clickDialogItem(shown().window, reactionCurveRadio));
    chooseComponentEntry(2);   // "Draw Fy"
    ASSERT_TRUE(clickDialogItem(shown().window, reactionGraphRadio));
    double between[3] = {0.0, h / 8, 0.0};
    auto at = pixelOf(between);
    clickInView(at[0], at[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 5; }, 3000));
    EXPECT_EQ(shown().graphMaximum, 0.0);
    EXPECT_EQ(shown().labelCount, 0);
    EXPECT_EQ(shown().minimum.value, 0.0);
    EXPECT_EQ(shown().maximum.value, 0.0);
}

// A plane-frame cantilever L long fixed at its root, pushed by H along it and loaded down
// by P at its tip, and loaded down by W at its root: the root reacts -H, P + W and P L.
class LoadedFrameRoot : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(getenv("INPLANE") ? elementPlaneStress : elementFrame2d);
        PropertySet* set = material(elementFrame2d, E, 0.3, 1.0);
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 0.1, set->parameters.inertiaZ[s] = 1e-3;
        for (int i = 0; i <= 4; ++i) nodes.push_back(node(i * L / 4, 0.0));
        Curve* member = edge(nodes);
        for (int16_t k = 0; k < member->lineElementCount; ++k) member->lineElements[k]->propertySet = set;
        nodes[0]->boundarySet = support(7);
        load(loadNodalForce, loadDirectionX, H, loadObjectNodes, {nodes[4]});
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {nodes[4]});
        load(loadNodalForce, loadDirectionY, -W, loadObjectNodes, {nodes[0]});
    }
    static constexpr double H = 3.0;
    std::vector<Node*> nodes;
};

class FrameReactionWindow : public InRunningFrame<LoadedFrameRoot> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<LoadedFrameRoot>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
    }
    void TearDown() override {
        if (windowOpen()) closeNodalReactionWindow(0);
        InRunningFrame<LoadedFrameRoot>::TearDown();
        openGlOn = 1;
    }
};

TEST_F(FrameReactionWindow, TheRootShowsItsForceArrowsAndMomentSymbolWithoutItsOwnLoad) {
    AnsweredMessageBoxes boxes(answerOk);
    // Line models are solved as their diagrams are asked for.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Deformed Shape"));
    ASSERT_TRUE(pumpProgramUntil([] { return analysisSetup.solutionState == statusSolved; }, 5000));
    acceptRunOptionsAsTheyOpen(false);
    // The command of Nodal Values > "Draw Nodal Reaction".
    drawNodalReactions();
    ASSERT_TRUE(pumpProgramUntil(windowOpen, 3000));
    EXPECT_EQ(comboEntries(reactionComponentCombo),
              (std::vector<std::string>{"Draw Force Components", "Draw Fx", "Draw Fy", "Draw Mz"}));

    double f[6];
    ASSERT_TRUE(getNodalReactionForDisplay(nodes[0], f));
    EXPECT_NEAR(f[0], -H, 1e-9 * H);
    EXPECT_NEAR(f[1], P + W, 1e-9 * P);
    EXPECT_NEAR(f[2], P * L, 1e-9 * P * L);

    ASSERT_TRUE(clickDialogItem(shown().window, reactionNodeRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectNode; }, 3000));
    auto at = pixelOf(nodes[0]->coordinates);
    clickInView(at[0], at[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 1; }, 3000));
    chooseComponentEntry(0);
    Picture all = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(all.near(at[0], at[1], 1, arrowColour()));
    EXPECT_EQ(shown().labelCount, 3);
    saveScreenshot(mainFrameWindow, "nodal-reaction-frame-root");

    // "Draw Mz": the moment symbol alone, its arc around the node.
    chooseComponentEntry(3);
    EXPECT_EQ(shown().component, 2);
    EXPECT_EQ(shown().labelCount, 1);
    Picture moment = Picture::of(ViewCanvas.dc);
    EXPECT_TRUE(moment.near(at[0], at[1], 1, arrowColour()));
    int32_t onArc = 0;
    for (int32_t dy = -80; dy <= 80; ++dy)
        for (int32_t dx = -80; dx <= 80; ++dx) {
            double r = std::sqrt((double)dx * dx + (double)dy * dy);
            if (r >= 5 && moment.at(at[0] + dx, at[1] + dy) == arrowColour()) ++onArc;
        }
    EXPECT_GT(onArc, 10);
    saveScreenshot(mainFrameWindow, "nodal-reaction-frame-moment");
}


// A plane-frame beam L long fixed at both ends under a uniform load w down along it, the
// members of a frame model or of a plane-stress one (where the run keeps no member rows
// of reactions): each end reacts w L / 2 upward and the moments w L^2 / 12,
// counter-clockwise at the left end.
// A shell wall standing in the x-z plane, 4 x 2 four-node elements L x h, held along its
// foot and pushed along x at its top corner: the foot's Fz reactions form the overturning
// couple, of both signs.
class FootHeldWall : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementShell);
        PropertySet* set = material(elementShell, E, nu, 0.1);
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 4; ++i) grid.push_back(node(L * i / 4, 0.0, h * j / 2));
        std::vector<Element*> elements;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i) elements.push_back(elementOf({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, set, 2));
        SurfaceMesh* wall = surfaceOf(elements);
        std::vector<Node*> foot;
        for (int i = 0; i <= 4; ++i) foot.push_back(at(i, 0));
        footEdge = edge(foot);
        wall->curveCount = 1;
        wall->curves = allocateArray<Curve*>(1);
        wall->curves[0] = footEdge;
        BoundarySet* held = support(63);
        for (Node* n : foot) n->boundarySet = held;
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {at(4, 2)});
    }
    Node* at(int i, int j) { return grid[(size_t)j * 5 + i]; }
    std::vector<Node*> grid;
    Curve* footEdge = nullptr;
};

class ShellWallReactions : public InRunningFrame<FootHeldWall> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<FootHeldWall>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
    }
    void TearDown() override {
        if (windowOpen()) closeNodalReactionWindow(0);
        InRunningFrame<FootHeldWall>::TearDown();
        openGlOn = 1;
    }
};

// In a 3-D model the graph lies in the surface the curve bounds: across the foot, along z,
// not along the wall's normal y (the plane models' fixed normal would give y here).
TEST_F(ShellWallReactions, TheGraphAlongTheFootStandsInTheWallsPlane) {
    solveFromTheSolveMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // Seen askew, so that z and y draw apart.
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Get Preset View", menuHandleById(menuPresetView), "(1,1,1)"));
    pumpFor(50);
    clickToolBarButton(toolZoomToFit);
    pumpFor(50);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values", menuHandleById(menuSolidShellNodalValues),
                                          "Draw Nodal Reaction"));
    ASSERT_TRUE(pumpProgramUntil(windowOpen, 3000));
    ASSERT_TRUE(clickDialogItem(shown().window, reactionCurveRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectCurve; }, 3000));
    chooseComponentEntry(3);   // "Draw Fz"
    ASSERT_EQ(shown().component, 2);
    ASSERT_TRUE(clickDialogItem(shown().window, reactionGraphRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().graphMode != 0; }, 3000));
    double between[3] = {L / 8, 0.0, 0.0};
    auto click = pixelOf(between);
    clickInView(click[0], click[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 5; }, 3000));
    ASSERT_TRUE(footEdge->selected);
    // The scale's thumb let go at its far end: eight times the reference size.
    WindowRef trackbar = getDialogItem(shown().window, reactionTrackbar);
    setTrackbarPosition(trackbar, 12000);
    postMessage(shown().window, msgHorizontalScroll, scrollEndTrack | ((uintptr_t)12000 << 16), (intptr_t)trackbar);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().scaleFactor > 7.9; }, 3000));
    saveScreenshot(mainFrameWindow, "nodal-reaction-graph-shell-wall");

    // The foot balances the push: Fz sums to nothing, its moment about the foot's start
    // to P h.
    double sumZ = 0, moment = 0;
    for (int i = 0; i <= 4; ++i) {
        double f[6];
        ASSERT_TRUE(getNodalReactionForDisplay(at(i, 0), f));
        sumZ += f[2], moment += f[2] * at(i, 0)->coordinates[0];
    }
    EXPECT_NEAR(sumZ, 0.0, 1e-9 * P);
    EXPECT_NEAR(moment, P * h, 1e-6 * P * h);
    ASSERT_LT(shown().minimum.value, 0.0);
    ASSERT_GT(shown().maximum.value, 0.0);
    // Each band end is off its node along the screen image of z, values of other signs on
    // the foot's other sides.
    const double base[3] = {0, 0, 0}, up[3] = {0, 0, 1}, across[3] = {0, 1, 0};
    auto o = pixelOf(base), z = pixelOf(up), y = pixelOf(across);
    const double zx = z[0] - o[0], zy = z[1] - o[1], yx = y[0] - o[0], yy = y[1] - o[1], zl = std::hypot(zx, zy);
    ASSERT_GT(zl, 5.0);
    ASSERT_GT(std::fabs(zx * yy - zy * yx), 5.0 * zl) << "the view sees z and y apart";
    double along[2];
    int k = 0;
    for (const ReactionGraphExtreme* e : {&shown().maximum, &shown().minimum}) {
        const double dx = e->graphPoint.x - e->nodePoint.x, dy = e->graphPoint.y - e->nodePoint.y;
        ASSERT_GT(std::hypot(dx, dy), 5.0) << e->value;
        EXPECT_NEAR((dx * zy - dy * zx) / zl, 0.0, 1.5) << e->value;
        along[k++] = (dx * zx + dy * zy) / zl;
    }
    EXPECT_LT(along[0] * along[1], 0.0);
    EXPECT_EQ(shown().labelCount, 2);
}

// One eight-node brick 1 x 1 x 1 standing on its base, pressed down by P over its top.
class PressedBrick : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementSolid);
        brick = brickWithFaces(material(elementSolid, E, nu), 1.0, 1.0, 1.0,
                               {brickBase, brickTop, brickFront, brickRight, brickBack, brickLeft});
        BoundarySet* held = support(7);
        std::vector<void*> top;
        for (int32_t k = 0; k < brick->nodeCount; ++k) {
            Node* n = brick->nodes[k];
            if (n->coordinates[2] == 0.0) n->boundarySet = held;
            else top.push_back(n);
        }
        load(loadNodalForce, loadDirectionZ, -P / 4, loadObjectNodes, top);
    }
    VolumeMesh* brick = nullptr;
};

class VolumeReactions : public InRunningFrame<PressedBrick> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<PressedBrick>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (windowOpen()) closeNodalReactionWindow(0);
        InRunningFrame<PressedBrick>::TearDown();
        openGlOn = 1;
    }
};

// No pick tool of the window picks volumes, so a selected volume is drawn only when the
// highlight is on volumes as the window redraws: it asks first; Cancel draws nothing, OK
// every node of the brick, whose base carries P.
TEST_F(VolumeReactions, ASelectedVolumeAsksBeforeDrawingItsNodes) {
    solveFromTheSolveMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    drawNodalReactions();
    ASSERT_TRUE(pumpProgramUntil(windowOpen, 3000));
    static std::vector<std::string> questions;
    static int16_t answer;
    questions.clear();
    answer = itemCancel;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 401) return;
        questions.push_back(dialogTextLines[0]);
        clickDialogButton(getDialogItem(dialog, answer));
    });
    brick->selected = 1;
    pickState.highlightKind = highlightVolumeMeshes;
    redrawNodalForceDisplay();
    ASSERT_TRUE(pumpProgramUntil([] { return questions.size() == 1; }, 3000));
    EXPECT_EQ(questions[0], "Do you really intend to display the nodal forces on all the nodes of the selected volume(s)?");
    EXPECT_EQ(shown().drawnNodeCount, 0);
    answer = itemOk;
    redrawNodalForceDisplay();
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 8; }, 3000));
    EXPECT_EQ(questions.size(), 2u);
    saveScreenshot(mainFrameWindow, "nodal-reaction-volume-confirmed");
    double sumZ = 0;
    for (int32_t k = 0; k < brick->nodeCount; ++k) {
        double f[6];
        ASSERT_TRUE(getNodalReactionForDisplay(brick->nodes[k], f));
        if (brick->nodes[k]->coordinates[2] == 0.0) sumZ += f[2];
        else EXPECT_NEAR(f[2], 0.0, 1e-9 * P) << "a loaded free node reacts nothing";
    }
    EXPECT_NEAR(sumZ, P, 1e-9 * P);
    brick->selected = 0;
    pickState.highlightKind = highlightNodes;
}

template <int16_t Kind>
class FixedFixedBeam : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(Kind);
        PropertySet* set = material(elementFrame2d, E, 0.3, 1.0);
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 0.1, set->parameters.inertiaZ[s] = 1e-3;
        for (int i = 0; i <= 4; ++i) nodes.push_back(node(i * L / 4, 0.0));
        Curve* member = edge(nodes);
        for (int16_t k = 0; k < member->lineElementCount; ++k) member->lineElements[k]->propertySet = set;
        BoundarySet* fixed = support(7);
        nodes[0]->boundarySet = nodes[4]->boundarySet = fixed;
        load(loadUniform, loadDirectionY, -w, loadObjectCurves, {member});
    }
    static constexpr double w = 3.0;
    std::vector<Node*> nodes;
};

template <int16_t Kind>
class FixedFixedBeamReactions : public InRunningFrame<FixedFixedBeam<Kind>> {
protected:
    using Base = InRunningFrame<FixedFixedBeam<Kind>>;
    void SetUp() override {
        openGlOn = 0;
        Base::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        this->openSavedModelInView();
    }
    void TearDown() override {
        if (windowOpen()) closeNodalReactionWindow(0);
        Base::TearDown();
        openGlOn = 1;
    }
    void solveAndOpenTheWindow();
    void expectEnds(double weight);
    void solveAndCheckTheEnds(const char* screenshot);
    // One linear combination case holding the member load at `factor`: the ends react in
    // proportion, the members' share taken off at the same factor.
    void solveCombinedAndCheckTheEnds(double factor) {
        clearLoadCombinations();
        LoadCombination* only = addLoadCombination();
        ASSERT_TRUE(only);
        only->loadSetUsed[0] = 1, only->loadSetFactors[0] = factor;
        attributeSetTables.loadCombinationsOn = 1;
        solveAndOpenTheWindow();
        if (!this->HasFatalFailure()) {
            EXPECT_TRUE(isLinearLoadCombinationMode());
            expectEnds(factor);
        }
        attributeSetTables.loadCombinationsOn = 0;
    }
};
class FrameModelBeam : public FixedFixedBeamReactions<elementFrame2d> {};
class PlaneModelBeam : public FixedFixedBeamReactions<elementPlaneStress> {};

// After a solve from the Solve menu the window shows w L / 2 and w L^2 / 12 at each end.
// The members' share at a node, the negatives of the fixed-end forces of its members of
// length a = L / 4: w a / 2 down and w a^2 / 12 clockwise at the left end, w a down and no
// moment inside; asking for it leaves the loads, the members' results and the diagrams'
// load pieces as they were.
template <int16_t Kind>
void FixedFixedBeamReactions<Kind>::solveAndOpenTheWindow() {
    AnsweredMessageBoxes boxes(answerOk);
    resetSolutionState(0);
    modelFileState.modelModifiedFlag = 1;
    this->saveModel();
    // A line model solves itself while "Auto Solve" is ticked; Solve is offered once it is not.
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "Solve", "Auto Solve", false));
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    drawNodalReactions();
    ASSERT_TRUE(pumpProgramUntil(windowOpen, 3000));
}

// Each end: (w L / 2) and (w L^2 / 12) times the load's weight.
template <int16_t Kind>
void FixedFixedBeamReactions<Kind>::expectEnds(double weight) {
    double left[6], right[6];
    ASSERT_TRUE(getNodalReactionForDisplay(this->nodes[0], left));
    ASSERT_TRUE(getNodalReactionForDisplay(this->nodes[4], right));
    const double w = weight * FixedFixedBeam<Kind>::w, R = w * L / 2, M = w * L * L / 12;
    EXPECT_NEAR(left[0], 0.0, 1e-9 * R);
    EXPECT_NEAR(left[1], R, 1e-9 * R);
    EXPECT_NEAR(left[2], M, 1e-9 * M);
    EXPECT_NEAR(right[0], 0.0, 1e-9 * R);
    EXPECT_NEAR(right[1], R, 1e-9 * R);
    EXPECT_NEAR(right[2], -M, 1e-9 * M);
}

template <int16_t Kind>
void FixedFixedBeamReactions<Kind>::solveAndCheckTheEnds(const char* screenshot) {
    std::vector<Node*>& nodes = this->nodes;
    const double w = FixedFixedBeam<Kind>::w;
    solveAndOpenTheWindow();
    if (this->HasFatalFailure()) return;
    auto expectEnds = [this] { this->expectEnds(1.0); };
    expectEnds();

    std::vector<std::array<double, 6>> slots;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* s = modelTables.nodeTable[i]->loadSlots;
        slots.push_back({s[0], s[1], s[2], s[3], s[4], s[5]});
    }
    std::vector<double> fixedEnd(lineElementResults.fixedEndForces,
                                 lineElementResults.fixedEndForces + 12 * lineElementResults.elementCount);
    int32_t pieces = memberLoadPieceCount;
    const double a = L / 4;
    double end[6], inside[6];
    collectMemberLoadsAtNode(nodes[0], end);
    collectMemberLoadsAtNode(nodes[2], inside);
    EXPECT_NEAR(end[0], 0.0, 1e-12);
    EXPECT_NEAR(end[1], -w * a / 2, 1e-12);
    EXPECT_NEAR(end[2], -w * a * a / 12, 1e-12);
    EXPECT_NEAR(inside[0], 0.0, 1e-12);
    EXPECT_NEAR(inside[1], -w * a, 1e-12);
    EXPECT_NEAR(inside[2], 0.0, 1e-12);

    EXPECT_EQ(memberLoadPieceCount, pieces);
    ASSERT_TRUE(lineElementResults.fixedEndForces);
    EXPECT_EQ(std::vector<double>(lineElementResults.fixedEndForces,
                                  lineElementResults.fixedEndForces + 12 * lineElementResults.elementCount),
              fixedEnd);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(modelTables.nodeTable[i]->loadSlots[k], slots[(size_t)i][k]) << i << " " << k;
    expectEnds();

    ASSERT_TRUE(clickDialogItem(shown().window, reactionNodeRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectNode; }, 3000));
    auto at = pixelOf(nodes[0]->coordinates);
    clickInView(at[0], at[1]);
    ASSERT_TRUE(pumpProgramUntil([] { return nodalReactionDisplay().drawnNodeCount == 1; }, 3000));
    saveScreenshot(mainFrameWindow, screenshot);
}

TEST_F(FrameModelBeam, EachEndReactsHalfTheLoadAndTheFixedEndMoment) { solveAndCheckTheEnds("nodal-reaction-fixed-beam-frame"); }
TEST_F(PlaneModelBeam, EachEndReactsHalfTheLoadAndTheFixedEndMoment) { solveAndCheckTheEnds("nodal-reaction-fixed-beam-plane"); }
TEST_F(FrameModelBeam, ACombinationCaseOfTheMemberLoadReactsAtItsFactor) { solveCombinedAndCheckTheEnds(2.5); }
TEST_F(PlaneModelBeam, ACombinationCaseOfTheMemberLoadReactsAtItsFactor) { solveCombinedAndCheckTheEnds(2.5); }

}  // namespace

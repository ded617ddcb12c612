// The "Local Axis" window of the running program on two-surfaces.mtr (a plane-stress strip
// of 4 by 2 unit elements): opening, captions, enabling and status texts, help dialogs,
// temporary lines, assignment, deletion with Undo, the overlay, and an orthotropic strip
// whose solved stretch follows the set's turned axes.
#include <gtest/gtest.h>

#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/property_window.h"
#include "attributes/windows/triad_panel.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/display_filters.h"
#include "model/element_type_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.141592653589793;

// What the modal dialogs opened during a step showed: template numbers, every item's text
// and whether the panel stood hidden meanwhile; each is closed with its first button.
struct SeenDialogs {
    std::vector<uint16_t> numbers;
    std::string texts;
    bool panelHidden = true;
};
SeenDialogs seen;

void recordAndClose(WindowRef dialog, uint16_t number) {
    seen.numbers.push_back(number);
    for (int16_t item = 1; item <= 40; ++item) {
        char text[dialogTextCapacity] = "";
        if (getDialogItemText(dialog, item, text)) seen.texts += std::string(text) + "|";
    }
    char headline[dialogTextCapacity] = "";
    if (getDialogItemText(dialog, itemHeadline, headline)) seen.texts += std::string(headline) + "|";
    if (localAxisPanel && isWindowVisible(localAxisPanel)) seen.panelHidden = false;
    if (WindowRef button = getDialogItem(dialog, 1)) clickDialogButton(button);
}

class LocalAxisPanel : public QuietSolvesInFrame {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        QuietSolvesInFrame::TearDown();
    }
    WindowRef open() {
        choose("Assign", "Local Coordinate Axis");
        return localAxisPanel;
    }
    static std::string text(int16_t item) {
        char buffer[dialogTextCapacity] = "";
        getDialogItemText(localAxisPanel, item, buffer);
        return buffer;
    }
    static bool enabled(int16_t item) { return isWindowEnabled(getDialogItem(localAxisPanel, item)); }
    static bool shown(int16_t item) { return isWindowVisible(getDialogItem(localAxisPanel, item)); }
    static bool radioOn(int16_t item) { return getButtonCheckState(getDialogItem(localAxisPanel, item)) == 1; }
    static LocalAxisSet* set() { return attributeSetTables.currentLocalAxisSet; }
    // Picks the curve at the model point with the curve tool the window chose.
    static void pickCurveAt(const Curve* curve, double x, double y) {
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
        pick(curve, x, y);
        pumpFor(100);
    }
    // A straight construction line without elements, drawn in the view.
    static Curve* constructionLine(double x0, double y0, double x1, double y1) {
        const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
        Curve* line = appendStraightLine(a, b);
        redrawModelView();
        pumpFor(100);
        return line;
    }
    // The two surfaces picked with the surface tool the window chose for a complete set.
    static void pickBothSurfaces() {
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
        clickUntilPicked(0.5, 0.5, 0, countPickedSurfaces, 1);
        clickUntilPicked(3.5, 0.5, simulatedShift, countPickedSurfaces, 2);
    }
    static int32_t countPickedSurfaces() {
        int32_t n = 0;
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) n += modelTables.surfaceMeshTable[i]->selected;
        return n;
    }
    static SurfaceMesh* surface(int32_t i) { return modelTables.surfaceMeshTable[i]; }
};

// A model without sets gets X1 of the analysis kind's default and the pick method; the
// kind box offers the volume kind to volume analyses only; "Spherical" needs three dimensions.
TEST_F(LocalAxisPanel, OpeningMakesTheFirstSetOfTheAnalysisKind) {
    const int16_t kind = analysisSettings.activeAnalysisKind, dimension = analysisSettings.analysisDimension;
    ASSERT_EQ(kind, elementPlaneStress);
    const struct {
        int16_t analysis, dimension, setKind;
        int32_t entries;
    } cases[] = {{elementPlaneStress, 2, localAxisSurface, 2},
                 {elementPlaneStrain, 2, localAxisSurface, 2},
                 {elementSolid, 3, localAxisVolume, 3},
                 {elementFrame2d, 2, localAxisLine, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.analysis);
        leaveCurrentCommand(commandNone);
        clearAllLocalAxisSets();
        analysisSettings.activeAnalysisKind = c.analysis;
        analysisSettings.analysisDimension = c.dimension;
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(toolState[wordCurrentCommand], commandLocalAxisWindow);
        ASSERT_EQ(attributeSetTables.localAxisSetCount, 1);
        EXPECT_STREQ(set()->name, "X1");
        EXPECT_EQ(set()->kind, c.setKind);
        EXPECT_EQ(getControlSelection(getDialogItem(localAxisPanel, axisKindList)), c.setKind - 1);
        EXPECT_EQ(set()->arrangement, localAxisRectangular);
        EXPECT_EQ(localAxisWindowState().definitionMethod, axisMethodPicked);
        EXPECT_TRUE(radioOn(axisMethodSelect));
        EXPECT_EQ(getControlStringCount(getDialogItem(localAxisPanel, axisKindList)), c.entries);
        EXPECT_EQ(enabled(axisSpherical), c.dimension == 3);
        char title[64] = "";
        getWindowTitle(localAxisPanel, title, (int32_t)sizeof title);
        EXPECT_STREQ(title, "Local Axis");
    }
    leaveCurrentCommand(commandNone);
    analysisSettings.activeAnalysisKind = kind;
    analysisSettings.analysisDimension = dimension;
    EXPECT_EQ(localAxisPanel, nullptr);
}

// The captions, enabling and status texts of a plane model through the arrangements, the
// help buttons over the hidden panel, and the temporary lines of the line tool.
TEST_F(LocalAxisPanel, CaptionsEnablingStatusHelpAndTemporaryLines) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    Curve* bottom = curveThrough(0, 0, 4, 0);
    Curve* left = curveThrough(0, 0, 0, 2);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(left, nullptr);

    struct Row {
        int16_t item;
        const char* text;
    };
    auto expectTexts = [](const std::vector<Row>& rows) {
        for (const Row& r : rows) EXPECT_EQ(text(r.item), r.text) << "item " << r.item;
    };
    // Rectangular, nothing picked: nothing to define from.
    expectTexts({{axisMethodInput, "Input the axis"}, {axisMethodSelect, "Select the axis"},
                 {axisMethodComputed, "As computed"}, {axisClear, "Clear Axis"}, {axisSetFirst, "Set X Axis"},
                 {axisSetSecond, "Set Y Axis"}, {axisStatusLine, "Definition of axis is incomplete."}});
    EXPECT_TRUE(radioOn(axisRectangular));
    for (int16_t item : std::vector<int16_t>{(int16_t)attributeAssign, (int16_t)axisSetFirst, axisSetSecond, axisClear, axisReverse, axisSpherical, axisShowX})
        EXPECT_FALSE(enabled(item)) << item;
    EXPECT_TRUE(shown(axisSetFirst));
    EXPECT_FALSE(shown(axisSelectorGroup));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);

    // A picked straight curve enables both buttons; "Set X Axis" completes the plane set.
    ASSERT_NO_FATAL_FAILURE(pickCurveAt(bottom, 1.5, 0.0));
    EXPECT_TRUE(enabled(axisSetFirst));
    EXPECT_TRUE(enabled(axisSetSecond));
    press(window, axisSetFirst);
    ASSERT_EQ(set()->axisADefined, 1);
    EXPECT_EQ(set()->complete, 1);
    EXPECT_EQ(set()->axisA[1][0], 4.0);
    EXPECT_EQ(set()->axisB[1][1], 4.0);
    EXPECT_EQ(bottom->selected, 0);
    expectTexts({{axisStatusLine, "Z axis is normal to XY plane."}});
    EXPECT_TRUE(enabled(attributeAssign));
    for (int16_t item : std::vector<int16_t>{axisSetFirst, axisSetSecond, axisRadial, axisMethodInput, axisShowZ}) EXPECT_FALSE(enabled(item)) << item;
    for (int16_t item : std::vector<int16_t>{axisRectangular, axisMethodSelect, axisClear, axisReverse, axisShowX, axisShowY})
        EXPECT_TRUE(enabled(item)) << item;
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);

    // "Clear Axis", then "Radial": the radial captions; the axis of radiation completes it.
    press(window, axisClear);
    EXPECT_EQ(set()->complete, 0);
    press(window, axisRadial);
    ASSERT_EQ(set()->arrangement, localAxisRadial);
    expectTexts({{axisMethodInput, "Input the axis of radiation"}, {axisMethodSelect, "Select the axis of radiation"},
                 {axisMethodComputed, "Select the circumferential curve"}, {axisSetSecond, "Set Axis of Radiation"},
                 {axisSelectorGroup, "Axis in Circumferential Direction"}, {axisSelectorFirst, "X Axis"}});
    EXPECT_FALSE(shown(axisSetFirst));
    EXPECT_TRUE(shown(axisSelectorGroup));
    EXPECT_TRUE(enabled(axisMethodComputed));
    ASSERT_NO_FATAL_FAILURE(pickCurveAt(left, 0.0, 1.5));
    EXPECT_TRUE(enabled(axisSetSecond));
    press(window, axisSetSecond);
    EXPECT_EQ(set()->axisBDefined, 1);
    expectTexts({{axisStatusLine, "The central axis defines the Z axis"}});
    capture("local-axis-radial.png");

    // Each "?" hides the panel while its dialog runs and shows it again.
    setModalDialogObserver(recordAndClose);
    seen = SeenDialogs{};
    for (int16_t button : {axisSettingHelp, axisArrangementHelp, axisMethodHelp}) press(window, button);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(seen.numbers, (std::vector<uint16_t>{196, 197, 198}));
    EXPECT_TRUE(seen.panelHidden);
    for (const char* headline : {"Setting and Assigning Local Axis", "Local Axis Arrangement Options",
                                 "Methods of Defining the Local Axis"})
        EXPECT_NE(seen.texts.find(headline), std::string::npos) << headline;
    EXPECT_TRUE(isWindowVisible(window));

    // Back to rectangular, by input: the line tool keeps the window and its line is temporary.
    // A complete set offers only its own arrangement: it is cleared first.
    EXPECT_FALSE(enabled(axisRectangular));
    press(window, axisClear);
    press(window, axisRectangular);
    ASSERT_EQ(set()->arrangement, localAxisRectangular);
    press(window, axisMethodInput);
    EXPECT_EQ(localAxisWindowState().definitionMethod, axisMethodDrawn);
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);
    const int32_t curves = modelTables.curveCount;
    ASSERT_EQ(localAxisWindowState().curveCountAtOpen, curves);
    // The line tool takes its points on the mesh nodes.
    clickAt(1.0, 1.0);
    pumpFor(100);
    clickAt(3.0, 2.0);
    static int32_t before;
    before = curves;
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveCount > before; }, 3000));
    EXPECT_EQ(localAxisPanel, window);
    EXPECT_EQ(toolState[wordCurrentCommand], commandLocalAxisWindow);
    EXPECT_TRUE(enabled(axisSetFirst));
    capture("local-axis-temporary-line.png");
    // "Set X Axis" takes the drawn line, from its first point to its second.
    press(window, axisSetFirst);
    ASSERT_EQ(set()->axisADefined, 1);
    const double drawn[2][3] = {{1, 1, 0}, {3, 2, 0}};
    for (int end = 0; end < 2; ++end)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(set()->axisA[end][k], drawn[end][k], 1e-12) << end << " " << k;
    // Another command closes the window and drops the temporary line; the axis stays.
    choose("Assign", "Element Property (Structure)");
    EXPECT_EQ(localAxisPanel, nullptr);
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(set()->axisADefined, 1);
}

// Three plane sets from the left edge; X1 on the left surface, X2 on the right; deleting
// X2 makes X3 current and frees the right surface; Undo brings X2 back in its place with
// its link. The overlay draws the current set's surface purple and the other's pink.
TEST_F(LocalAxisPanel, DeletingTheSecondOfThreeAndUndoingIt) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    Curve* left = curveThrough(0, 0, 0, 2);
    auto defineFromLeftEdge = [&] {
        pickCurveAt(left, 0.0, 1.5);
        press(window, axisSetFirst);
        ASSERT_EQ(set()->complete, 1);
    };
    auto assignTo = [&](double x) {
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
        clickUntilPicked(x, 0.5, 0, countPickedSurfaces, 1);
        press(window, attributeAssign);
    };
    ASSERT_NO_FATAL_FAILURE(defineFromLeftEdge());
    LocalAxisSet* first = set();
    ASSERT_NO_FATAL_FAILURE(assignTo(0.5));
    EXPECT_EQ(surface(0)->localAxisSet, first);
    EXPECT_EQ(surface(0)->elements[0]->localAxisSet, first);
    press(window, attributeNew);
    LocalAxisSet* second = set();
    ASSERT_NE(second, first);
    EXPECT_STREQ(second->name, "X2");
    ASSERT_NO_FATAL_FAILURE(defineFromLeftEdge());
    ASSERT_NO_FATAL_FAILURE(assignTo(3.5));
    EXPECT_EQ(surface(1)->localAxisSet, second);

    // The overlay: with "Show Current Set Only" off, the other set's surface turns pink.
    choose("Assign", "Show Current Set Only");
    EXPECT_EQ(DisplayFlags[flagCurrentSetOnlyShown], 0);
    redrawModelView();
    pumpFor(100);
    Picture p = capture("local-axis-current-and-other.png");
    PixelPoint rightEdge = pixelOf(4.0, 1.0), leftEdge = pixelOf(0.0, 1.0);
    EXPECT_TRUE(p.near(rightEdge.x, rightEdge.y, 1, attributePurple));
    EXPECT_TRUE(p.near(leftEdge.x, leftEdge.y, 1, stockPenColor(penPink1)));
    EXPECT_FALSE(p.near(leftEdge.x, leftEdge.y, 1, attributePurple));

    press(window, attributeNew);
    LocalAxisSet* third = set();
    ASSERT_EQ(attributeSetTables.localAxisSetCount, 3);
    selectLocalAxisSet(1);
    ASSERT_EQ(set(), second);
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(window, attributeDelete);
    }
    ASSERT_EQ(attributeSetTables.localAxisSetCount, 2);
    EXPECT_EQ(set(), third);
    EXPECT_EQ(surface(1)->localAxisSet, nullptr);
    EXPECT_EQ(surface(1)->elements[0]->localAxisSet, nullptr);
    EXPECT_EQ(surface(0)->localAxisSet, first);
    EXPECT_EQ(text(attributeName), "X3");

    choose("Edit", "Undo");
    ASSERT_EQ(attributeSetTables.localAxisSetCount, 3);
    EXPECT_EQ(attributeSetTables.localAxisSetTable[1], second);
    EXPECT_EQ(surface(1)->localAxisSet, second);
    EXPECT_EQ(surface(1)->elements[0]->localAxisSet, second);
    EXPECT_EQ(set(), second);
    EXPECT_EQ(text(attributeName), "X2");
}

// A line set in the plane model: its axis along the bottom curve's own elements is
// refused, a line 10 degrees off it is taken.
TEST_F(LocalAxisPanel, ACurveSetAlongItsCurveIsRefused) {
    const double t = 10.0 * pi / 180.0;
    Curve* tilted = constructionLine(0.5, 1.0, 0.5 + 3 * std::cos(t), 1.0 + 3 * std::sin(t));
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(chooseComboEntryByKeys(window, axisKindList, "Axis for Line/Curve"));
    pumpFor(100);
    ASSERT_EQ(set()->kind, localAxisLine);
    EXPECT_EQ(text(axisSetSecond), "Set Z Axis");
    EXPECT_FALSE(shown(axisSetFirst));
    Curve* bottom = curveThrough(0, 0, 4, 0);
    // From the line 10 degrees off the bottom curve: taken.
    ASSERT_NO_FATAL_FAILURE(pickCurveAt(tilted, 0.5 + 1.5 * std::cos(t), 1.0 + 1.5 * std::sin(t)));
    press(window, axisSetSecond);
    ASSERT_EQ(set()->complete, 1);
    EXPECT_NEAR(set()->axisB[1][1] - set()->axisB[0][1], 3 * std::sin(t), 1e-12);
    // The unmeshed line that gave the axis is hidden.
    redrawModelView();
    EXPECT_FALSE(isCurveDisplayed(tilted));
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    pick(bottom, 2.5, 0.0);
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(window, attributeAssign);
        EXPECT_TRUE(boxes.boxes().empty());
    }
    EXPECT_EQ(bottom->localAxisSet, set());
    for (int16_t e = 0; e < bottom->lineElementCount; ++e) EXPECT_EQ(bottom->lineElements[e]->localAxisSet, set()) << e;
    LocalAxisSet* taken = set();

    // A new set along the bottom curve itself: refused on it.
    press(window, attributeNew);
    ASSERT_NE(set(), taken);
    ASSERT_NO_FATAL_FAILURE(pickCurveAt(bottom, 1.5, 0.0));
    press(window, axisSetSecond);
    ASSERT_EQ(set()->complete, 1);
    pick(bottom, 2.5, 0.0);
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(window, attributeAssign);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Unacceptable local axis direction!");
    }
    EXPECT_EQ(bottom->localAxisSet, taken);
    EXPECT_EQ(bottom->lineElements[0]->localAxisSet, taken);
    selectLocalAxisSet(0);
    ASSERT_EQ(set(), taken);

    // Box 24 puts a red arrow on each line element of the set.
    press(window, axisShowX);
    EXPECT_EQ(localAxisWindowState().showElementAxis[0], 1);
    redrawModelView();
    pumpFor(100);
    Picture p = capture("local-axis-element-arrows.png");
    const ColorRef red = rgbColor(255, 0, 0);
    for (double x : {0.5, 1.5, 2.5, 3.5}) {
        PixelPoint at = pixelOf(x + 0.2, 0.0);
        EXPECT_TRUE(p.near(at.x, at.y, 1, red)) << x;
    }
}

// The orthotropic strip (E1 1000, E2 400, nu12 0.25, G12 150, angle 0) pulled by p along x
// on rollers stretches 4 p S over its length, S the compliance along x: 1/E1 without a
// set, 1/E2 with a set whose X runs along the left edge (90 degrees), and at 30 degrees
// cos^4/E1 + sin^4/E2 + (1/G12 - 2 nu12/E1) sin^2 cos^2. The first set goes onto the left
// surface by a double click, which asks first since the model is solved.
TEST_F(LocalAxisPanel, TheSolvedStretchFollowsTheSetsAxes) {
    const double p = 10.0, e1 = 1000.0, e2 = 400.0, nu12 = 0.25, g12 = 150.0;
    auto compliance = [&](double degrees) {
        double c = std::cos(degrees * pi / 180.0), s = std::sin(degrees * pi / 180.0);
        return c * c * c * c / e1 + s * s * s * s / e2 + (1.0 / g12 - 2.0 * nu12 / e1) * s * s * c * c;
    };
    choose("Assign", "Element Property (Structure)");
    WindowRef property = elementPropertyWindow;
    ASSERT_NE(property, nullptr);
    press(property, 14);
    for (const auto& [row, value] : std::vector<std::pair<int16_t, const char*>>{
             {31, "1000"}, {32, "400"}, {33, "0.25"}, {34, "150"}, {35, "0"}, {36, "1"}})
        typeInto(property, row, value);
    clickAt(0.5, 0.5);
    clickAt(3.5, 0.5, simulatedShift);
    press(property, attributeAssign);
    ASSERT_NE(surface(1)->elements[0]->propertySet, nullptr);
    ASSERT_EQ(surface(1)->elements[0]->propertySet->parameters.modulusY[0], e2);
    leaveCurrentCommand(commandNone);
    // Rollers on the left edge, the bottom-left node also held in y.
    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    restrainOnly(1);
    useTool(toolSelectCurve);
    clickAt(0.0, 0.5);
    press(boundaryConditionPanel, attributeAssign);
    press(boundaryConditionPanel, attributeNew);
    restrainOnly(2);
    useTool(toolSelectNode);
    ASSERT_TRUE(clickDialogItem(boundaryConditionPanel, 9));
    pumpFor(150);
    clickAt(0.0, 0.0);
    press(boundaryConditionPanel, attributeAssign);
    leaveCurrentCommand(commandNone);
    ASSERT_NO_FATAL_FAILURE(pullRightEdge(p, modelTables.curveCount));

    auto expectStretch = [&](const char* name, double degrees) {
        SCOPED_TRACE(name);
        leaveCurrentCommand(commandNone);
        std::vector<double> u = solveSavedModelFromMenu(name);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (double y : {0.0, 1.0, 2.0}) {
            Node* end = nodeAt(4, y);
            ASSERT_LT((size_t)end->firstDof, u.size());
            EXPECT_NEAR(u[end->firstDof], 4 * p * compliance(degrees), 1e-8 * 4 * p / e2) << y;
        }
    };
    ASSERT_NO_FATAL_FAILURE(expectStretch("local-axis-strip-none", 0.0));

    // X1 along the left edge: a quarter turn.
    Curve* left = curveThrough(0, 0, 0, 2);
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickCurveAt(left, 0.0, 1.5));
    press(window, axisSetFirst);
    ASSERT_EQ(set()->complete, 1);
    LocalAxisSet* quarter = set();
    setModalDialogObserver(recordAndClose);
    seen = SeenDialogs{};
    const uint8_t asking = confirmResultDiscardOnAttributes;
    confirmResultDiscardOnAttributes = 1;
    {
        AnsweredMessageBoxes boxes(answerYes);
        PixelPoint at = pixelOf(0.5, 0.5);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
        static SurfaceMesh* target;
        target = surface(0);
        ASSERT_TRUE(pumpUntil([] { return target->localAxisSet != nullptr; }, 3000));
    }
    setModalDialogObserver(nullptr);
    confirmResultDiscardOnAttributes = asking;
    EXPECT_NE(seen.texts.find("Assigning a local axis"), std::string::npos) << seen.texts;
    EXPECT_EQ(surface(0)->localAxisSet, quarter);
    EXPECT_EQ(surface(0)->selected, 0);
    clickUntilPicked(3.5, 0.5, 0, countPickedSurfaces, 1);
    press(window, attributeAssign);
    for (int32_t m = 0; m < 2; ++m)
        for (int32_t e = 0; e < surface(m)->elementCount; ++e) ASSERT_EQ(surface(m)->elements[e]->localAxisSet, quarter) << m;
    ASSERT_NO_FATAL_FAILURE(expectStretch("local-axis-strip-90", 90.0));

    // X2 along a construction line at 30 degrees, on both surfaces.
    Curve* line = constructionLine(1.0, 0.5, 1.0 + 1.5 * std::cos(pi / 6), 0.5 + 1.5 * std::sin(pi / 6));
    window = open();
    ASSERT_NE(window, nullptr);
    press(window, attributeNew);
    LocalAxisSet* thirty = set();
    ASSERT_NE(thirty, quarter);
    ASSERT_NO_FATAL_FAILURE(pickCurveAt(line, 1.0 + 0.75 * std::cos(pi / 6), 0.5 + 0.75 * std::sin(pi / 6)));
    press(window, axisSetFirst);
    ASSERT_EQ(thirty->complete, 1);
    {
        setModalDialogObserver(recordAndClose);
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_NO_FATAL_FAILURE(pickBothSurfaces());
        press(window, attributeAssign);
        setModalDialogObserver(nullptr);
    }
    for (int32_t m = 0; m < 2; ++m)
        for (int32_t e = 0; e < surface(m)->elementCount; ++e) ASSERT_EQ(surface(m)->elements[e]->localAxisSet, thirty) << m;
    capture("local-axis-strip-30.png");
    ASSERT_NO_FATAL_FAILURE(expectStretch("local-axis-strip-30", 30.0));
}

// A volume set (the analysis taken as a solid one for the window) with X along the bottom
// edge, (0,0,0)-(4,0,0), and Y "As computed", (0,0,0)-(0,0,-4): the overlay draws x in
// red, y in green and z = x cross y = (0,1,0) in blue from the start of X, as long as X.
// With the window open, a surface chosen from the surface tool's pick list (a right click)
// is given the current set after the results-discard question: "No" leaves the surface
// without a set and still picked, "Yes" gives the set to it and its elements.
TEST_F(LocalAxisPanel, ASurfaceChosenFromThePickListIsGivenTheSetAfterTheQuestion) {
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    LocalAxisSet* axes = set();
    ASSERT_NE(axes, nullptr);
    useTool(toolSelectSurfaceMesh);
    ASSERT_TRUE(isLocalAxisWindowActive());
    // Results stand as after a run from the menu, where the question is asked.
    const struct {
        int16_t button;
        bool assigned;
    } answers[] = {{2, false}, {1, true}};
    for (const auto& c : answers) {
        SCOPED_TRACE(c.button);
        const std::string texts = chooseFromPickListOverResults(pixelOf(0.5, 0.5), c.button);
        EXPECT_NE(texts.find("Action : Assigning a local axis|"), std::string::npos) << texts;
        EXPECT_EQ(surface(0)->localAxisSet, c.assigned ? axes : nullptr);
        EXPECT_EQ(surface(0)->elements[0]->localAxisSet, c.assigned ? axes : nullptr);
        EXPECT_EQ(surface(1)->localAxisSet, nullptr);
        if (!c.assigned) EXPECT_EQ(surface(0)->selected, 1);
    }
    saveWindowImage(mainFrameWindow, testArtifactPath("local-axis-from-pick-list.png").c_str());
}

TEST_F(LocalAxisPanel, AVolumeSetShowsItsThreeLabelledAxes) {
    const int16_t kind = analysisSettings.activeAnalysisKind, dimension = analysisSettings.analysisDimension;
    clearAllLocalAxisSets();
    analysisSettings.activeAnalysisKind = elementSolid;
    analysisSettings.analysisDimension = 3;
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(set()->kind, localAxisVolume);
    Curve* bottom = curveThrough(0, 0, 4, 0);
    ASSERT_NO_FATAL_FAILURE(pickCurveAt(bottom, 1.5, 0.0));
    press(window, axisSetFirst);
    ASSERT_EQ(set()->axisADefined, 1);
    ASSERT_EQ(set()->axisBDefined, 0);
    EXPECT_EQ(set()->complete, 0);
    EXPECT_TRUE(enabled(axisMethodComputed));
    press(window, axisMethodComputed);
    ASSERT_EQ(set()->axisBDefined, 1);
    EXPECT_EQ(set()->axisB[1][2], -4.0);
    EXPECT_EQ(set()->complete, 1);
    EXPECT_EQ(text(axisStatusLine), "Z axis is normal to XY plane.");
    redrawModelView();
    pumpFor(100);
    Picture p = capture("local-axis-volume-triad.png");
    const ColorRef red = rgbColor(255, 0, 0), blue = rgbColor(0, 0, 255);
    PixelPoint alongX = pixelOf(2.0, 0.0), alongZ = pixelOf(0.0, 3.0), pastZ = pixelOf(0.0, 4.6);
    EXPECT_TRUE(p.near(alongX.x, alongX.y, 1, red));
    EXPECT_TRUE(p.near(alongZ.x, alongZ.y, 1, blue));
    EXPECT_FALSE(p.near(pastZ.x, pastZ.y, 2, blue)) << "z is as long as x";
    leaveCurrentCommand(commandNone);
    analysisSettings.activeAnalysisKind = kind;
    analysisSettings.analysisDimension = dimension;
}

// A volume set with X along the bottom edge, (0,0,0)-(4,0,0), and Y picked on the left
// edge: y is made as long as x, (0,0,0)-(0,4,0); x red and y green, each with its letter in
// its colour just past its end; z = x cross y stands toward the viewer, its blue "z" beside
// the start.
TEST_F(LocalAxisPanel, AVolumeSetLabelsEachAxisInItsColour) {
    const int16_t kind = analysisSettings.activeAnalysisKind, dimension = analysisSettings.analysisDimension;
    clearAllLocalAxisSets();
    analysisSettings.activeAnalysisKind = elementSolid;
    analysisSettings.analysisDimension = 3;
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(set()->kind, localAxisVolume);
    Curve* bottom = curveThrough(0, 0, 4, 0);
    Curve* left = curveThrough(0, 0, 0, 2);
    ASSERT_NO_FATAL_FAILURE(pickCurveAt(bottom, 1.5, 0.0));
    press(window, axisSetFirst);
    ASSERT_EQ(set()->axisADefined, 1);
    ASSERT_NO_FATAL_FAILURE(pickCurveAt(left, 0.0, 1.5));
    ASSERT_TRUE(enabled(axisSetSecond));
    press(window, axisSetSecond);
    ASSERT_EQ(set()->axisBDefined, 1);
    EXPECT_EQ(set()->axisB[1][1], 4.0);
    EXPECT_EQ(set()->complete, 1);
    // Smaller, so that y's end and its letter lie inside the view.
    for (int turn = 0; turn < 6 && pixelOf(0.0, 4.0).y < 40; ++turn) {
        turnWheelInView(600, 700, -120);
        pumpFor(100);
    }
    ASSERT_GE(pixelOf(0.0, 4.0).y, 40);
    redrawModelView();
    pumpFor(100);
    Picture p = capture("local-axis-volume-letters.png");
    const ColorRef red = rgbColor(255, 0, 0), green = rgbColor(0, 160, 0), blue = rgbColor(0, 0, 255);
    // Pixels of the colour in the letter's box, right of and below the point.
    auto letterPixels = [&](PixelPoint at, ColorRef colour) {
        int32_t n = 0;
        for (int32_t y = at.y + 2; y <= at.y + 20; ++y)
            for (int32_t x = at.x + 3; x <= at.x + 16; ++x) n += p.at(x, y) == colour;
        return n;
    };
    const PixelPoint alongX = pixelOf(2.0, 0.0), alongY = pixelOf(0.0, 1.0), endX = pixelOf(4.0, 0.0),
                     endY = pixelOf(0.0, 4.0), start = pixelOf(0.0, 0.0);
    EXPECT_TRUE(p.near(alongX.x, alongX.y, 1, red));
    EXPECT_TRUE(p.near(alongY.x, alongY.y, 1, green));
    EXPECT_FALSE(p.near(alongY.x, alongY.y, 1, blue)) << "z does not lie in the plane of the picture";
    const struct {
        PixelPoint at;
        ColorRef colour;
        const char* letter;
    } letters[] = {{endX, red, "x"}, {endY, green, "y"}, {start, blue, "z"}};
    for (const auto& l : letters) EXPECT_GT(letterPixels(l.at, l.colour), 3) << l.letter;
    EXPECT_EQ(letterPixels(endX, green) + letterPixels(endY, red), 0) << "each letter in its own axis' colour";
    leaveCurrentCommand(commandNone);
    analysisSettings.activeAnalysisKind = kind;
    analysisSettings.analysisDimension = dimension;
}

// A spherical set in a solid model: "Spherical" gives the point captions; a picked node
// enables "Set Sphere Center", which completes the set about that node and marks it
// "Center"; with "Z Axis(Radial Dir.)" each element of the set shows its z from its
// centroid straight away from the centre: for the element about (1.5, 0.5) and the centre
// (0, 0), along (3, 1) / sqrt(10).
TEST_F(LocalAxisPanel, ASphericalSetTurnsEachElementsZAwayFromTheCentre) {
    const int16_t kind = analysisSettings.activeAnalysisKind, dimension = analysisSettings.analysisDimension;
    clearAllLocalAxisSets();
    analysisSettings.activeAnalysisKind = elementSolid;
    analysisSettings.analysisDimension = 3;
    WindowRef window = open();
    ASSERT_NE(window, nullptr);
    press(window, axisSpherical);
    ASSERT_EQ(set()->arrangement, localAxisSpherical);
    EXPECT_EQ(text(axisMethodSelect), "Select the point");
    EXPECT_EQ(text(axisSetSecond), "Set Sphere Center");
    EXPECT_EQ(text(axisClear), "Clear Point");
    EXPECT_EQ(text(axisShowZ), "Z Axis(Radial Dir.)");
    EXPECT_FALSE(enabled(axisSetSecond));
    useTool(toolSelectNode);
    clickAt(0.0, 0.0);
    ASSERT_TRUE(pumpUntil([] { return nodeAt(0.0, 0.0)->selected != 0; }, 3000));
    refreshLocalAxisPanel();
    EXPECT_TRUE(enabled(axisSetSecond));
    press(window, axisSetSecond);
    ASSERT_EQ(set()->axisBDefined, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set()->axisB[0][i], 0.0) << i;
    EXPECT_EQ(set()->complete, 1);
    EXPECT_EQ(text(axisStatusLine), "The radial axis defines the Z axis");
    EXPECT_FALSE(enabled(axisShowX));
    EXPECT_TRUE(enabled(axisShowZ));
    redrawModelView();
    pumpFor(100);
    Picture p = capture("local-axis-sphere-centre.png");
    const PixelPoint centre = pixelOf(0.0, 0.0);
    EXPECT_TRUE(p.near(centre.x, centre.y, 5, rgbColor(255, 0, 0))) << "the centre marker";

    SurfaceMesh* left = surface(0);
    left->localAxisSet = set();
    for (int32_t e = 0; e < left->elementCount; ++e) left->elements[e]->localAxisSet = set();
    press(window, axisShowZ);
    redrawModelView();
    pumpFor(100);
    p = capture("local-axis-sphere-radial-z.png");
    const ColorRef zColour = rgbColor(159, 159, 255);
    const double r = std::sqrt(10.0), along[2] = {3.0 / r, 1.0 / r}, across[2] = {-1.0 / r, 3.0 / r};
    // The arrow is 0.4 of the element's first side long: its middle lies 0.2 along.
    const PixelPoint middle = pixelOf(1.5 + 0.2 * along[0], 0.5 + 0.2 * along[1]);
    const PixelPoint aside = pixelOf(1.5 + 0.2 * across[0], 0.5 + 0.2 * across[1]);
    EXPECT_TRUE(p.near(middle.x, middle.y, 1, zColour));
    EXPECT_FALSE(p.near(aside.x, aside.y, 1, zColour));
    leaveCurrentCommand(commandNone);
    analysisSettings.activeAnalysisKind = kind;
    analysisSettings.analysisDimension = dimension;
}

}  // namespace

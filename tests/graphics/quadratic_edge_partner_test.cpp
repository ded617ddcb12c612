// The element tool on line elements: a line element along half of an 8-node element's
// edge brings the other half along, and in a line model a click on a curve without
// elements says how to make them.
#include <gtest/gtest.h>

#include "geometry/curve_chains.h"
#include "mesh/curve_division.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/tool_state.h"
#include "shell/coordinate_bar.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <vector>

namespace {

class LineElementPartner : public SolvedModel {};

// Two 8-node squares side by side along y = 0: their bottom edge, split into four
// line elements on one curve (0-1, 1-2 | 2-3, 3-4), pairs 0 with 1 and 2 with 3. A
// curve along the bottom of linear elements has no partners.
TEST_F(LineElementPartner, HalvesOfAQuadraticEdgePairUpAlongTheChain) {
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.25);
    QuadraticMesh mesh = quadraticMesh(set, 0.0, 2.0, 0.0, 1.0, 2, 1);
    Curve* bottom = edgeCurve(mesh.row(0));
    ASSERT_EQ(bottom->lineElementCount, 4);
    struct Case {
        int picked, partner;
    } cases[] = {{0, 1}, {1, 0}, {2, 3}, {3, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(findNextLineElement(bottom->lineElements[c.picked]), bottom->lineElements[c.partner]) << c.picked;

    Node* a = node(0, -1), *b = node(1, -1), *d = node(1, -2), *e = node(0, -2);
    surfaceOf({elementOf({a, b, d, e}, set, 2)});
    Curve* linear = edgeCurve({a, b});
    EXPECT_EQ(findNextLineElement(linear->lineElements[0]), nullptr);
}

// A frame model with an undivided line: the line-element tool's click on it tells the
// user to divide it.
class UndividedCurveClick : public InRunningFrame<FrameModel> {
protected:
    void SetUp() override {
        InRunningFrame<FrameModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useKind(elementFrame2d);
        double a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, c[3] = {4, 3, 0};
        appendStraightLine(a, b);
        Curve* member = appendStraightLine(b, c);
        createCurveLineElements(member);
        member->lineElements[0]->propertySet = section(2e5, 0.01, 1e-4);
        openSavedModelInView();
    }
};

TEST_F(UndividedCurveClick, AClickOnACurveWithoutElementsSaysToDivideIt) {
    if (HasFatalFailure()) return;
    ASSERT_EQ(analysisSettings.modelClass, modelLineElements);
    ASSERT_EQ(modelTables.curveTable[0]->lineElementCount, 0);
    ASSERT_TRUE(chooseToolByClick(toolSelectLineElement));
    static ReportRecorder* heard;
    ReportRecorder reports;
    heard = &reports;
    PixelPoint p = pixelOfModelPoint(2, 0);
    clickInView(p.x, p.y);
    ASSERT_TRUE(pumpUntil([] { return !heard->notices().empty(); }, 3000));
    EXPECT_EQ(reports.notices()[0], "No element on this curve.  Divide the curve to create elements.");
    saveScreenshot(mainFrameWindow, "undivided-curve-click");
    // On the member's element: it is picked and nothing is said.
    PixelPoint q = pixelOfModelPoint(4, 1.5);
    clickInView(q.x, q.y);
    static Element* member;
    member = modelTables.curveTable[1]->lineElements[0];
    ASSERT_TRUE(pumpUntil([] { return member->selected == 1; }, 3000));
    EXPECT_EQ(reports.notices().size(), 1u);
}

// Two divided members of a frame: the bar shows the running position of the one picked
// element (the first member's elements come first) and its own number, the element
// table's position + 1, or 0 when the table does not hold it; 0 and -1 for two or none.
class ElementNumbersInTheBar : public InRunningFrame<FrameModel> {
protected:
    void SetUp() override {
        InRunningFrame<FrameModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useKind(elementFrame2d);
        double a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, c[3] = {4, 3, 0};
        for (Curve* member : {appendStraightLine(a, b), appendStraightLine(b, c)}) {
            createCurveLineElements(member);
            for (int16_t e = 0; e < member->lineElementCount; ++e) member->lineElements[e]->propertySet = section(2e5, 0.01, 1e-4);
        }
        openSavedModelInView();
    }
    static int32_t tablePosition(const Element* e) {
        for (int32_t i = 0; i < modelTables.elementCount; ++i)
            if (modelTables.elementTable[i] == e) return i;
        return -1;
    }
};

TEST_F(ElementNumbersInTheBar, OnePickedElementShowsItsPositionAndNumberTwoOrNoneShowZeroAndMinusOne) {
    if (HasFatalFailure()) return;
    ASSERT_TRUE(chooseToolByClick(toolSelectLineElement));
    Curve* first = modelTables.curveTable[0];
    Curve* second = modelTables.curveTable[1];
    ASSERT_GT(first->lineElementCount, 0);
    ASSERT_GT(second->lineElementCount, 0);

    static Element* picked;
    picked = second->lineElements[0];
    const double along = 3.0 / second->lineElementCount / 2;   // the middle of the member's first element
    PixelPoint q = pixelOfModelPoint(4, along);
    clickInView(q.x, q.y);
    ASSERT_TRUE(pumpUntil([] { return picked->selected == 1; }, 3000));
    pumpFor(50);
    EXPECT_EQ(coordinateBar.coordinateSingleValue[0], first->lineElementCount + 1);
    EXPECT_EQ(coordinateBar.coordinateSingleValue[1], tablePosition(picked) + 1);
    saveScreenshot(mainFrameWindow, "element-number-in-bar");

    static Element* added;
    added = first->lineElements[0];
    PixelPoint p = pixelOfModelPoint(4.0 / first->lineElementCount / 2, 0);
    clickInView(p.x, p.y, simulatedShift);
    ASSERT_TRUE(pumpUntil([] { return added->selected == 1; }, 3000));
    pumpFor(50);
    EXPECT_EQ(picked->selected, 1);
    EXPECT_EQ(coordinateBar.coordinateSingleValue[0], 0);
    EXPECT_EQ(coordinateBar.coordinateSingleValue[1], -1);

    PixelPoint empty = pixelOfModelPoint(1, 2);
    clickInView(empty.x, empty.y);
    ASSERT_TRUE(pumpUntil([] { return picked->selected == 0 && added->selected == 0; }, 3000));
    pumpFor(50);
    EXPECT_EQ(coordinateBar.coordinateSingleValue[0], 0);
    EXPECT_EQ(coordinateBar.coordinateSingleValue[1], -1);
}

// In the running program: on the bottom edge of two 8-node squares, a click on the third
// line element picks it and the fourth, its partner; the bar shows 0 and -1 for the two.
class PartnerPickInFrame : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useKind(elementPlaneStress);
        QuadraticMesh mesh = quadraticMesh(material(elementPlaneStress, 1000.0, 0.25), 0.0, 2.0, 0.0, 1.0, 2, 1);
        edgeCurve(mesh.row(0));
        openSavedModelInView();
    }
};

TEST_F(PartnerPickInFrame, AClickedHalfOfAQuadraticEdgeBringsItsPartner) {
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* bottom = modelTables.curveTable[0];
    ASSERT_EQ(bottom->lineElementCount, 4);
    ASSERT_TRUE(chooseToolByClick(toolSelectLineElement));
    static Element* picked;
    picked = bottom->lineElements[2];
    PixelPoint p = pixelOfModelPoint(1.25, 0);
    clickInView(p.x, p.y);
    ASSERT_TRUE(pumpUntil([] { return picked->selected == 1; }, 3000));
    pumpFor(50);
    const uint8_t expected[4] = {0, 0, 1, 1};
    for (int e = 0; e < 4; ++e) EXPECT_EQ(bottom->lineElements[e]->selected, expected[e]) << e;
    EXPECT_EQ(coordinateBar.coordinateSingleValue[0], 0);
    EXPECT_EQ(coordinateBar.coordinateSingleValue[1], -1);
    saveScreenshot(mainFrameWindow, "quadratic-edge-partner-pick");
}

}  // namespace

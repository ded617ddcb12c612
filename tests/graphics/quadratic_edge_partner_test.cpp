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

}  // namespace

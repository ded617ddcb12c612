// The coordinate bar's number of the picked object: a click writes it, Select All shows 0
// for many, and the numbers the last click left come back when the program's window is
// active again after another window, though not after a menu of its own was used.
#include <gtest/gtest.h>

#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "session/tool_state.h"
#include "shell/coordinate_bar.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

namespace {

intptr_t otherWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    return defaultWindowProc(window, message, word, lng);
}

// Two divided members of a frame, (0,0)-(4,0) and (4,0)-(4,3).
class KeptBarNumbers : public InRunningFrame<FrameModel> {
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
    void TearDown() override {
        if (other) destroyWindow(other);
        InRunningFrame<FrameModel>::TearDown();
    }
    static double shown() { return coordinateBar.coordinateSingleValue[0]; }
    // Another top-level window of the program made active, then the frame again.
    void visitAnotherWindow() {
        if (!isWindowClassRegistered("KeptNumbersOtherWindow"))
            registerWindowClass(WindowClassSpec{"KeptNumbersOtherWindow", 0, otherWindowProc, stockBrushWhite, nullptr, nullptr});
        if (!other)
            other = createWindow("KeptNumbersOtherWindow", "Other", windowStyleOverlapped | windowStyleVisible, 20, 20, 200,
                                 100, nullptr, nullptr);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(activateWindowForInput(other));
        pumpFor(100);
        ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
        pumpFor(100);
    }
    WindowRef other = nullptr;
};

// The node tool: (4, 0) is node 2 of the table of three.
TEST_F(KeptBarNumbers, TheFrameActiveAgainShowsTheLastClickedNumberButAMenuClosingDoesNot) {
    if (HasFatalFailure()) return;
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    static Node* corner;
    corner = nullptr;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->coordinates[0] == 4 && modelTables.nodeTable[i]->coordinates[1] == 0)
            corner = modelTables.nodeTable[i];
    ASSERT_NE(corner, nullptr);
    int32_t number = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i] == corner) number = i + 1;
    PixelPoint p = pixelOfModelPoint(4, 0);
    clickInView(p.x, p.y);
    ASSERT_TRUE(pumpUntil([] { return corner->selected == 1; }, 3000));
    pumpFor(50);
    EXPECT_EQ(shown(), number) << "the click writes the node's number";

    // Select All from the Edit menu, where the window system takes the activation from
    // the frame to the open menu and gives it back as the menu closes.
    MenuRef edit = openMenuByClick(mainFrameWindow, "Edit");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(activateShownPopupForInput());
    pumpFor(50);
    ASSERT_TRUE(clickMenuItem(edit, "Select All"));
    ASSERT_TRUE(pumpUntil([] { return modelTables.nodeTable[0]->selected == 1; }, 3000));
    ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
    pumpFor(100);
    EXPECT_EQ(shown(), 0) << "Select All of many shows 0; the menu's closing brings back nothing";

    ASSERT_NO_FATAL_FAILURE(visitAnotherWindow());
    ASSERT_TRUE(pumpUntil([] { return shown() != 0; }, 3000));
    EXPECT_EQ(shown(), number);
    EXPECT_EQ(modelTables.nodeTable[0]->selected, 1) << "the selection stays as Select All left it";
    saveScreenshot(mainFrameWindow, "kept-number-in-bar");
}

// A tool changed after a click starts its bar afresh, and a return from another window
// shows what the new tool's bar showed, not the number the other tool's click left.
TEST_F(KeptBarNumbers, AnotherToolsBarComesBackAsThatToolLeftIt) {
    if (HasFatalFailure()) return;
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    PixelPoint p = pixelOfModelPoint(4, 0);
    clickInView(p.x, p.y);
    ASSERT_TRUE(pumpUntil([] { return shown() != 0; }, 3000));
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    pumpFor(50);
    EXPECT_EQ(coordinateBar.coordinateCaption, captionCurveNo);
    EXPECT_EQ(shown(), 0) << "the curve tool's bar starts at 0";
    ASSERT_NO_FATAL_FAILURE(visitAnotherWindow());
    pumpFor(100);
    EXPECT_EQ(coordinateBar.coordinateCaption, captionCurveNo);
    EXPECT_EQ(shown(), 0) << "not the node's number under Curve No";
}

}  // namespace

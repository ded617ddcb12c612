// The Edit menu of the running frame reaches the curve commands of the geometry kernel:
// "Check Line Compatibility" repairs the curves and says what it removed, Clear with the
// curve selection tool deletes the selected curves, and Undo and Redo take the deletion
// back and do it again.
#include <gtest/gtest.h>

#include "geometry/geometry_kinds.h"
#include "geometry/geometry_menus.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/tool_state.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int32_t undoCommand = 201, redoCommand = 202, clearCommand = 206;
constexpr int32_t checkLineCompatibilityPosition = 20;

class EditMenuCommands : public testing::Test {
protected:
    void SetUp() override {
        if (!ensureWindowSystem()) GTEST_SKIP() << "no display";
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        enableMenusForModel(true);
        startFreshModel();
        forgetEditSteps();
    }
    void TearDown() override {
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
    }
    static void pump() {
        for (int i = 0; i < 6; ++i) pumpOneMessage();
    }
};

TEST_F(EditMenuCommands, CheckLineCompatibilityMergesAMismatchingEndPoint) {
    AnsweredMessageBoxes boxes;
    ModelPoint* a = separatePoint(0, 0);
    ModelPoint* b = separatePoint(1, 0);
    ModelPoint* nearB = separatePoint(1 + 1e-9, 0);
    ModelPoint* c = separatePoint(1, 1);
    standaloneLine(a, b);
    Curve* second = standaloneLine(nearB, c);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), checkLineCompatibilityPosition - 1));
    pump();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "1 mismatching end point(s) were removed.");
    EXPECT_EQ(second->endPoints[0], b);
    EXPECT_EQ(modelTables.pointCount, 3);
    // A second check finds the curves clean and says so.
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), checkLineCompatibilityPosition - 1));
    pump();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "No mismatching end points, no invalid curves, and no overlapping curves");
}

TEST_F(EditMenuCommands, ClearUndoAndRedoOfSelectedCurves) {
    AnsweredMessageBoxes boxes;
    ModelPoint* a = separatePoint(0, 0);
    ModelPoint* b = separatePoint(1, 0);
    ModelPoint* c = separatePoint(2, 0);
    Curve* kept = standaloneLine(a, b);
    Curve* deleted = standaloneLine(b, c);
    selectTool(toolSelectCurve);
    deleted->selected = 1;
    sendMessage(mainFrameWindow, msgCommand, clearCommand, 0);
    pump();
    ASSERT_EQ(modelTables.curveCount, 1);
    EXPECT_EQ(modelTables.curveTable[0], kept);
    EXPECT_TRUE(isUndoAvailable());
    sendMessage(mainFrameWindow, msgCommand, undoCommand, 0);
    pump();
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(modelTables.curveTable[1], deleted);
    sendMessage(mainFrameWindow, msgCommand, redoCommand, 0);
    pump();
    EXPECT_EQ(modelTables.curveCount, 1);
    EXPECT_TRUE(boxes.boxes().empty());

    pumpFor(150);
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, 1));
    pumpFor(250);
    std::string path = testArtifactPath("frame-with-edit-menu.png");
    ASSERT_TRUE(saveWindowImageWithMenus(mainFrameWindow, path.c_str()));
    EXPECT_GT(readWholeFile(path).size(), 1000u);
    closeOpenMenus();
}

}  // namespace

// The Edit menu of the running frame reaches the curve commands of the geometry kernel:
// "Check Line Compatibility" repairs the curves and says what it removed, Clear with the
// curve selection tool deletes the selected curves, and Undo and Redo take the deletion
// back and do it again. While a drawing tool is current, Undo and Redo step back and
// forward through its picks and curves; with the surface selection tool Clear deletes the
// selected primitives and Undo brings them back. Undo takes back what the check merged,
// record for record, and Redo merges it again.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "geometry/geometry_menus.h"
#include "geometry/surface_primitives.h"
#include "model/model_change_record.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t undoCommand = 201, redoCommand = 202, clearCommand = 206;
constexpr int32_t checkLineCompatibilityPosition = 20;

class EditMenuCommands : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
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
    static void command(int32_t id) {
        sendMessage(mainFrameWindow, msgCommand, id, 0);
        pump();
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

// The point and curve tables field by field, with the records themselves: Undo must bring
// back the same records, not copies.
struct PointImage {
    const ModelPoint* record;
    double x, y, z;
    bool operator==(const PointImage&) const = default;
};
struct CurveImage {
    const Curve* record;
    const ModelPoint* ends[2];
    const Curve* next;
    bool operator==(const CurveImage&) const = default;
};
struct TablesImage {
    std::vector<PointImage> points;
    std::vector<CurveImage> curves;
    bool operator==(const TablesImage&) const = default;
};

TablesImage imageOfTables() {
    TablesImage t;
    for (int32_t i = 0; i < modelTables.pointCount; ++i) {
        const ModelPoint* p = modelTables.pointTable[i];
        t.points.push_back({p, p->coordinates[0], p->coordinates[1], p->coordinates[2]});
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            t.curves.push_back({s, {s->endPoints[0], s->endPoints[1]}, s->next});
    return t;
}

TEST_F(EditMenuCommands, UndoAndRedoOfCheckLineCompatibilityByMenuClicks) {
    AnsweredMessageBoxes boxes;
    ModelPoint* a = separatePoint(0, 0);
    ModelPoint* b = separatePoint(1, 0);
    ModelPoint* nearB = separatePoint(1 + 1e-9, 0);
    ModelPoint* c = separatePoint(1, 1);
    standaloneLine(a, b);
    Curve* second = standaloneLine(nearB, c);
    const TablesImage drawn = imageOfTables();

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Check Line Compatibility"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.pointCount == 3; }, 5000));
    EXPECT_EQ(second->endPoints[0], b);
    const TablesImage merged = imageOfTables();
    EXPECT_TRUE(canUndoModelChange());

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.pointCount == 4; }, 5000));
    EXPECT_TRUE(imageOfTables() == drawn);
    EXPECT_EQ(second->endPoints[0], nearB);
    EXPECT_FALSE(canUndoModelChange());
    EXPECT_TRUE(canRedoModelChange());
    pumpFor(150);
    std::string path = testArtifactPath("check-line-compatibility-undone.png");
    ASSERT_TRUE(saveWindowImageWithMenus(mainFrameWindow, path.c_str()));

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.pointCount == 3; }, 5000));
    EXPECT_TRUE(imageOfTables() == merged);
    EXPECT_TRUE(canUndoModelChange());

    // A check that finds nothing to mend records nothing: the merge is no longer undoable
    // either, since a new command came after it.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Check Line Compatibility"));
    static AnsweredMessageBoxes* answered;
    answered = &boxes;
    ASSERT_TRUE(pumpProgramUntil([] { return answered->boxes().size() == 2u; }, 5000));
    EXPECT_EQ(boxes.boxes()[1].text, "No mismatching end points, no invalid curves, and no overlapping curves");
    EXPECT_FALSE(canUndoModelChange());
    EXPECT_FALSE(canRedoModelChange());
    EXPECT_TRUE(imageOfTables() == merged);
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

TEST_F(EditMenuCommands, UndoAndRedoStepThroughADrawingToolAndPrimitives) {
    AnsweredMessageBoxes boxes;
    ModelPoint* a = separatePoint(0, 0);
    ModelPoint* b = separatePoint(2, 1);
    selectTool(toolStraightLine);
    startDrawingTool(curveStraightLine, 2);
    addDrawingPick(a);
    ASSERT_TRUE(addDrawingPick(b));
    ASSERT_EQ(modelTables.curveCount, 1);
    struct Step {
        int32_t id;
        int32_t curves;
        int16_t picks;
    } steps[] = {
        {undoCommand, 0, 1},   // the line reopens with its first point picked
        {undoCommand, 0, 0},   // that pick goes
        {redoCommand, 0, 1},   // the remembered point is picked again
        {redoCommand, 1, 0},   // and the line is completed again
    };
    for (const Step& s : steps) {
        command(s.id);
        EXPECT_EQ(modelTables.curveCount, s.curves);
        EXPECT_EQ(DrawingTool.pickCount, s.picks);
    }
    ASSERT_EQ(modelTables.curveCount, 1);
    EXPECT_EQ(modelTables.curveTable[0]->endPoints[0], a);
    EXPECT_EQ(modelTables.curveTable[0]->endPoints[1], b);

    // A sphere made from its centre pick is selected as it is made; Clear parks it.
    selectTool(toolSelectSurface);
    ensurePickCapacity(0);
    DrawingTool.pickedPoints[0] = separatePoint(5, 5);
    DrawingTool.pickCount = 1;
    primitiveShapeKind = primitiveSphere;
    createSurfacePrimitiveFromPicks();
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    SurfacePrimitive* sphere = modelTables.surfacePrimitiveTable[0];
    command(clearCommand);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 0);
    EXPECT_TRUE(isUndoAvailable());
    command(undoCommand);
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    EXPECT_EQ(modelTables.surfacePrimitiveTable[0], sphere);
    command(redoCommand);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, 0);
    EXPECT_EQ(modelTables.curveCount, 1);   // the line drawn before is untouched
    EXPECT_TRUE(boxes.boxes().empty());

    pumpFor(150);
    std::string path = testArtifactPath("frame-after-drawing-steps.png");
    ASSERT_TRUE(saveWindowImageWithMenus(mainFrameWindow, path.c_str()));
    EXPECT_GT(readWholeFile(path).size(), 1000u);
}

}  // namespace

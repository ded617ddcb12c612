// The selection marks and the lists collected from them, on model records made here:
// lists that outgrow their first room, curves that must be divided, the element
// selection saved and brought back, and the Undo marks kept apart from the solid pick's
// scratch marks.
#include <gtest/gtest.h>

#include "geometry/usage_marks.h"
#include "graphics/views/picking.h"
#include "graphics/views/selection.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/fresh_model.h"
#include "tests/graphics/model_builders.h"
#include "tests/support/test_support.h"

namespace {

// Works on the global model tables, which are refilled from a fresh model before and after each
// test. The tests can therefore index the tables from 0 and expect exact counts.
class SelectionLists : public testing::Test {
protected:
    void SetUp() override { startFreshModel(); }
    void TearDown() override {
        // The tool word is global and one test changes it, so it is set back to no tool here.
        toolState[wordCurrentTool] = toolNone;
        startFreshModel();
    }
    // A divided line and a bare curve of its kind, both selected.
    struct DividedAndBare {
        Curve *divided, *bare;
    };
    // The divided curve goes into the table first and the bare one second. The bare curve gets
    // only a kind here, with no nodes or line elements, which is what makes it undivided.
    static DividedAndBare selectDividedAndBareCurves() {
        double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
        Curve* divided = createLineCurveBetween(addNodeAt(a), addNodeAt(b));
        appendCurve(divided);
        Curve* bare = createCurveRecord();
        bare->kind = divided->kind;
        appendCurve(bare);
        divided->selected = bare->selected = 1;
        return {divided, bare};
    }
};

TEST_F(SelectionLists, VolumeAndPrimitiveListsGrowPastTheirFirstRoom) {
    for (int i = 0; i < 450; ++i) {
        VolumeMesh* volume = createVolumeMeshRecord();
        volume->selected = 1;
        appendVolumeMesh(volume);
    }
    for (int i = 0; i < 130; ++i) {
        SurfacePrimitive* primitive = createSurfacePrimitiveRecord();
        primitive->kind = 90;
        // Odd indices only, so 65 of the 130 are selected. The last, index 129, must land at list
        // position (129 - 1) / 2 = 64, which shows that unselected ones leave no gaps.
        primitive->selected = i % 2 ? 1 : 0;
        appendSurfacePrimitive(primitive);
    }
    collectSelectedVolumes();
    ASSERT_EQ(selectionState.pickedVolumeCount, 450);
    for (int32_t i = 0; i < 450; ++i) EXPECT_EQ(selectionState.pickedVolumeList[i], modelTables.volumeMeshTable[i]);
    collectSelectedPrimitives();
    EXPECT_EQ(selectionState.pickedPrimitiveCount, 65);
    EXPECT_EQ(selectionState.pickedPrimitiveList[64], modelTables.surfacePrimitiveTable[129]);
    int32_t count = 0;
    EXPECT_TRUE(countSelectedVolumes(&count));
    EXPECT_EQ(count, 450);
}

TEST_F(SelectionLists, UndividedCurvesStopTheCollectionOnlyWhenDivisionIsRequired) {
    auto [divided, bare] = selectDividedAndBareCurves();
    // The order numbers run against the table order: bare stands second in the table but has
    // number 1. A collection that followed the table would put divided first.
    divided->selectionOrder = 2;
    bare->selectionOrder = 1;
    EXPECT_TRUE(collectSelectedDividedCurves(false, true));
    ASSERT_EQ(selectionState.pickedCurveCount, 2);
    EXPECT_EQ(selectionState.pickedCurveList[0], bare);   // by order number
    EXPECT_EQ(selectionState.pickedCurveSavedCount, 2);
    // With the first argument true, the same two curves are refused because one is undivided. The
    // saved count must still read 2 afterwards.
    EXPECT_FALSE(collectSelectedDividedCurves(true, false));
    EXPECT_EQ(selectionState.pickedCurveSavedCount, 2);
    // Starts at -1 so that the 0 expected below proves the count is written even when the function
    // returns false.
    int32_t none = -1;
    clearCurveMarks();
    EXPECT_FALSE(countSelectedCurves(&none));
    EXPECT_EQ(none, 0);
}

TEST_F(SelectionLists, TheMeshPanelsRequireDividedCurvesOnlyWhenTheirOptionSaysSo) {
    selectDividedAndBareCurves();
    // Must exist before the calls, since it records the message boxes they raise: none while the
    // option is off, one when the collection is refused.
    AnsweredMessageBoxes boxes;
    selectionState.requireDividedCurves = 0;
    EXPECT_TRUE(collectSelectedCurvesForMeshPanel());
    EXPECT_EQ(selectionState.pickedCurveCount, 2);
    EXPECT_TRUE(boxes.boxes().empty());
    selectionState.requireDividedCurves = 1;
    EXPECT_FALSE(collectSelectedCurvesForMeshPanel());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("All the selected curves are not divided!"), std::string::npos);
    selectionState.requireDividedCurves = 0;
}

// Two bricks in one volume: the face between them lies inside it, the block's sides do not.
TEST_F(SelectionLists, ASurfaceBetweenTwoBricksIsInsideTheirVolumeItsSidesAreNot) {
    const double corner[3] = {0, 0, 0};
    VolumeMesh* volume = brickBlock(corner, 2, nullptr, nullptr);
    std::vector<Node*> middle;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->coordinates[0] == 1) middle.push_back(modelTables.nodeTable[i]);
    // The bricks share the nodes of their common face at x = 1. If each brick had its own, there
    // would be eight here instead of four.
    ASSERT_EQ(middle.size(), 4u);
    SurfaceMesh* between = surfaceOver({elementOver({middle[0], middle[1], middle[2], middle[3]}, nullptr, 2)});
    SurfaceMesh* side = volume->surfaces[4];
    // This check is given the volume and looks at position alone: between passes although the
    // volume does not list it yet.
    EXPECT_TRUE(isSurfaceInsideVolume(between, volume));
    EXPECT_FALSE(isSurfaceInsideVolume(side, volume));
    // Listed by no volume it is not interior to one; listed by its volume it is.
    EXPECT_FALSE(isSurfaceInteriorToItsVolume(between));
    EXPECT_FALSE(isSurfaceInteriorToItsVolume(side));
    // Room for one more entry is made before the slot at the old count is written. The returned
    // pointer replaces the old one, as the array may have moved.
    volume->surfaces = reallocateArray(volume->surfaces, volume->surfaceCount + 1);
    volume->surfaces[volume->surfaceCount++] = between;
    EXPECT_TRUE(isSurfaceInteriorToItsVolume(between));
}

TEST_F(SelectionLists, RedoBringsBackWhatUndoTookEvenAfterASolidPick) {
    double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Node* nodes[4];
    for (int i = 0; i < 4; ++i) nodes[i] = addNodeAt(corners[i]);
    Curve* curve = createLineCurveBetween(nodes[0], nodes[1]);
    appendCurve(curve);
    // Undo and Redo act on the kind of object the current tool selects, so the tool is set before
    // either is called.
    toolState[wordCurrentTool] = toolSelectNode;
    nodes[0]->selected = nodes[1]->selected = 1;
    EXPECT_TRUE(undoSelectionOfCurrentTool());
    EXPECT_EQ(countSelectedNodes(), 0);
    // The solid pick marks the nodes of the face it hit in a field of its own.
    for (Node* n : nodes) n->faceMark = 1;
    pickState.pickKind = modelVolume;
    pickEntityAtPoint(PixelPoint{-500, -500}, nullptr);
    EXPECT_TRUE(redoSelectionOfCurrentTool());
    EXPECT_EQ(nodes[0]->selected, 1);
    EXPECT_EQ(nodes[1]->selected, 1);
    // This node carried faceMark 1 but was never selected. Redo would select it, and the count
    // below would be 4, if it read that field.
    EXPECT_EQ(nodes[2]->selected, 0);
    EXPECT_EQ(countSelectedNodes(), 2);

    // The curve drawing marks every curve kept in a field of its own.
    Curve* other = createLineCurveBetween(nodes[2], nodes[3]);
    appendCurve(other);
    toolState[wordCurrentTool] = toolSelectCurve;
    // Just one of the two curves is selected before Undo. Marking both as kept must not make Redo
    // select the other one as well.
    curve->selected = 1;
    other->selected = 0;
    EXPECT_TRUE(undoSelectionOfCurrentTool());
    markAllCurvesKept();
    EXPECT_TRUE(redoSelectionOfCurrentTool());
    EXPECT_EQ(curve->selected, 1);
    EXPECT_EQ(other->selected, 0);
}

TEST_F(SelectionLists, ElementSelectionIsSavedAndBroughtBack) {
    double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    Curve* curve = createLineCurveBetween(addNodeAt(a), addNodeAt(b));
    appendCurve(curve);
    // A line curve made between two nodes comes with its line elements; the first one is used
    // below.
    ASSERT_GT(curve->lineElementCount, 0);
    Element* element = curve->lineElements[0];
    element->selected = 1;
    saveAndClearElementSelection();
    EXPECT_EQ(element->selected, 0);
    EXPECT_EQ(countSelectedElements(), 0);
    restorePreviousElementSelection();
    EXPECT_EQ(element->selected, 1);
    // The element is already selected here, so the 1 expected next shows that the call sets the
    // mark and does not toggle it.
    selectElementsWithNode(element->nodes[1]);
    EXPECT_EQ(element->selected, 1);
    // Clears the remembered selection along with the present one, as the two checks below show.
    clearAllSelectionFlags();
    EXPECT_EQ(element->selected, 0);
    EXPECT_EQ(element->previouslySelected, 0);
}

}  // namespace

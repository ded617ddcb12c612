// Property layers on the curves of the running program's plane model
// (tests/data/model-files/two-surfaces.mtr): a "Property Layer" set assigned to a picked
// edge, drawn as ticks 10 pixels to its upper side, turned below by the Assign menu's
// "Reverse Prop. Layer Direct.", kept by Condense Set and let go by the set's deletion.
#include <gtest/gtest.h>

#include "attributes/windows/assignment_panels.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_layers.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_values.h"
#include "attributes/windows/property_window.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/program_entry.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"

#include <filesystem>
#include <string>

namespace {

class PropertyLayers : public TwoSurfacesInFrame {
protected:
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
    }
    static Curve* bottomEdge() {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (curve->nodes[0] == nodeAt(0, 0) && curve->nodes[curve->nodeCount - 1] == nodeAt(4, 0)) return curve;
        }
        return nullptr;
    }
    // Purple pixels in the view's column at x between the rows from and to.
    static int32_t purpleBetween(const Picture& p, int32_t x, int32_t from, int32_t to) {
        int32_t n = 0;
        for (int32_t y = from; y <= to; ++y) n += p.at(x, y) == attributePurple;
        return n;
    }
    static int16_t reverseItemState() { return (int16_t)menuItemState(mainFrameWindow, "Assign", "Reverse Prop. Layer Direct."); }
};

TEST_F(PropertyLayers, ALayerOnAnEdgeIsDrawnOnItsSideAndTurnsFromTheAssignMenu) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* soil = currentPropertySet;
    clickAt(0.5, 0.5);
    press(window, attributeAssign);
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    chooseListEntry(window, 11, "Property Layer");
    PropertySet* layer = currentPropertySet;
    ASSERT_NE(layer, soil);
    ASSERT_EQ(layer->elementType, elementAnalysisType);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);

    Curve* bottom = bottomEdge();
    ASSERT_NE(bottom, nullptr);
    clickAt(1.5, 0.0);
    ASSERT_TRUE(bottom->selected);
    press(window, attributeAssign);
    EXPECT_EQ(bottom->propertySets[0], layer);
    EXPECT_EQ(bottom->propertySets[1], nullptr);
    EXPECT_EQ(bottom->propertyFlags[0], 0);
    for (int32_t e = 0; e < bottom->lineElementCount; ++e)
        EXPECT_NE(bottom->lineElements[e]->propertySet, layer) << "no element carries a layer";

    // Ticks from each node 10 pixels up, joined at their tips: the joining line crosses
    // the column between two nodes 10 pixels above the edge, nothing 10 pixels below.
    redrawModelView();
    pumpFor(100);
    PixelPoint mid = pixelOf(1.5, 0.0), node = pixelOf(1.0, 0.0);
    Picture up = capture("property-layer-up.png");
    EXPECT_GT(purpleBetween(up, mid.x, mid.y - 12, mid.y - 8), 0);
    EXPECT_EQ(purpleBetween(up, mid.x, mid.y + 6, mid.y + 14), 0);
    EXPECT_GT(purpleBetween(up, node.x, mid.y - 9, mid.y - 3), 0) << "the tick at the node";

    // The item turns the layers of selected curves while the curve tool is on.
    clickAt(1.5, 0.0);
    ASSERT_TRUE(bottom->selected);
    pumpFor(100);
    ASSERT_NE(openMenuByClick(mainFrameWindow, "Assign"), nullptr);
    EXPECT_EQ(reverseItemState() & 3, 0) << "enabled while a selected curve has a layer";
    closeMenusWithEscape();
    pumpFor(100);
    choose("Assign", "Reverse Prop. Layer Direct.");
    EXPECT_EQ(bottom->propertyFlags[0], 1);
    redrawModelView();
    pumpFor(100);
    Picture down = capture("property-layer-down.png");
    EXPECT_GT(purpleBetween(down, mid.x, mid.y + 8, mid.y + 12), 0);
    EXPECT_EQ(purpleBetween(down, mid.x, mid.y - 14, mid.y - 6), 0);

    // Condense keeps the layer no element carries; deleting it lets the edge go.
    press(window, 29);
    ASSERT_EQ(indexOfPropertySet(layer) >= 0, true) << "condensed away while an edge holds it";
    EXPECT_EQ(bottom->propertySets[0], layer);
    selectPropertySet(indexOfPropertySet(layer));
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(window, attributeDelete);
    }
    EXPECT_LT(indexOfPropertySet(layer), 0);
    EXPECT_GE(indexOfPropertySet(soil), 0);
    EXPECT_EQ(bottom->propertySets[0], nullptr);
    EXPECT_EQ(bottom->propertySets[1], nullptr);
}

// Two layers on one edge, the second on the side opposite the first, then both turned:
// a save and a reopening from the File menu give the edge its two sets back, in their
// slots and on their sides, and still no element of the edge carries either.
TEST_F(PropertyLayers, TwoLayersOnAnEdgeComeBackFromTheFileOnTheirSides) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    int32_t firstIndex = -1, secondIndex = -1;
    for (int32_t* index : {&firstIndex, &secondIndex}) {
        ASSERT_TRUE(clickDialogItem(window, attributeNew));
        pumpFor(150);
        chooseListEntry(window, 11, "Property Layer");
        ASSERT_EQ(currentPropertySet->elementType, elementAnalysisType);
        *index = indexOfPropertySet(currentPropertySet);
        clickAt(1.5, 0.0);
        press(window, attributeAssign);
    }
    Curve* bottom = bottomEdge();
    ASSERT_NE(bottom, nullptr);
    ASSERT_EQ(bottom->propertySets[0], attributeSetTables.propertySetTable[firstIndex]);
    ASSERT_EQ(bottom->propertySets[1], attributeSetTables.propertySetTable[secondIndex]);
    EXPECT_EQ(bottom->propertyFlags[0], 0);
    EXPECT_EQ(bottom->propertyFlags[1], 1);
    clickAt(1.5, 0.0);
    ASSERT_TRUE(bottom->selected);
    choose("Assign", "Reverse Prop. Layer Direct.");
    ASSERT_EQ(bottom->propertyFlags[0], 1);
    ASSERT_EQ(bottom->propertyFlags[1], 0);
    leaveCurrentCommand(commandNone);

    std::string folder = testArtifactPath("property-layers");
    std::filesystem::create_directories(folder);
    std::string file = folder + "/two-layers.mtr";
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    modelFileState.modelModifiedFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(currentModelName) == "two-layers.mtr"; }, 10000));
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    bottom = bottomEdge();
    ASSERT_NE(bottom, nullptr);
    ASSERT_GT(attributeSetTables.propertySetCount, secondIndex);
    PropertySet* first = attributeSetTables.propertySetTable[firstIndex];
    PropertySet* second = attributeSetTables.propertySetTable[secondIndex];
    EXPECT_EQ(first->elementType, elementAnalysisType);
    EXPECT_EQ(second->elementType, elementAnalysisType);
    EXPECT_EQ(bottom->propertySets[0], first);
    EXPECT_EQ(bottom->propertySets[1], second);
    EXPECT_EQ(bottom->propertyFlags[0], 1);
    EXPECT_EQ(bottom->propertyFlags[1], 0);
    EXPECT_TRUE(isPropertyLayerInUse(first));
    EXPECT_TRUE(isPropertyLayerInUse(second));
    for (int32_t e = 0; e < bottom->lineElementCount; ++e) {
        EXPECT_NE(bottom->lineElements[e]->propertySet, first);
        EXPECT_NE(bottom->lineElements[e]->propertySet, second);
    }
}

// The same model unstaged or with its four stages, and a new "Property Layer" set that
// no edge holds. Unstaged, a value typed into its first row goes into it without a word.
// In the staged model a layer set counts as held: the first key asks Modify/New/Cancel,
// and "New" makes one copy that takes the value; the next keys edit the copy without
// asking again, and the layer set keeps its value.
class LayerSetEditing : public PropertyLayers, public ::testing::WithParamInterface<bool> {
protected:
    const char* startedModel() const override { return GetParam() ? "two-surfaces-staged.mtr" : "two-surfaces.mtr"; }
    static int32_t asked;
    static void answerNew(WindowRef dialog, uint16_t number) {
        if (number == 391) ++asked;
        pumpFor(20);
        clickDialogButton(getDialogItem(dialog, 2));
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        PropertyLayers::TearDown();
    }
};
int32_t LayerSetEditing::asked = 0;

double firstRowValue(PropertySet* set) {
    double values[storedValueListLength] = {};
    extractPropertyValues(set, values, 0);
    return values[0];
}

TEST_P(LayerSetEditing, AStagedModelsLayerSetAsksOnceAndNewEditsOneCopy) {
    const bool staged = GetParam();
    ASSERT_EQ(analysisSettings.staged != 0, staged);
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    chooseListEntry(window, 11, "Property Layer");
    PropertySet* layer = currentPropertySet;
    ASSERT_EQ(layer->elementType, elementAnalysisType);
    ASSERT_GT(layer->itemCount, 0);
    const double before = firstRowValue(layer);
    const int16_t sets = attributeSetTables.propertySetCount;

    asked = 0;
    setModalDialogObserver(answerNew);
    typeIntoDialogItem(window, 31, "2");
    typeIntoDialogItem(window, 31, "25");
    setModalDialogObserver(nullptr);
    EXPECT_EQ(asked, staged ? 1 : 0);
    ASSERT_EQ(attributeSetTables.propertySetCount, sets + (staged ? 1 : 0));
    PropertySet* edited = currentPropertySet;
    EXPECT_EQ(edited == layer, !staged);
    EXPECT_EQ(edited->elementType, elementAnalysisType);
    EXPECT_EQ(firstRowValue(edited), 25.0);
    if (staged) { EXPECT_EQ(firstRowValue(layer), before); }
}

INSTANTIATE_TEST_SUITE_P(UnstagedAndStaged, LayerSetEditing, ::testing::Bool());

// Two other layers in place: the new one replaces the first, on the side opposite the
// second; assigned again it stays and its side goes back to 0.
TEST(PropertyLayerSlots, NewLayersTakeTheFreeSlotOrTheFirstOnTheOtherSide) {
    PropertySet a{}, b{}, c{};
    PropertySet* slots[2] = {nullptr, nullptr};
    uint8_t sides[2] = {0, 0};
    attachPropertyLayer(&a, slots, sides);
    EXPECT_EQ(slots[0], &a);
    EXPECT_EQ(sides[0], 0);
    attachPropertyLayer(&b, slots, sides);
    EXPECT_EQ(slots[1], &b);
    EXPECT_EQ(sides[1], 1) << "the other side of the first";
    attachPropertyLayer(&c, slots, sides);
    EXPECT_EQ(slots[0], &c);
    EXPECT_EQ(sides[0], 0) << "opposite the second";
    EXPECT_EQ(slots[1], &b);
    sides[0] = 1;
    attachPropertyLayer(&c, slots, sides);
    EXPECT_EQ(slots[0], &c);
    EXPECT_EQ(sides[0], 0);
}

}  // namespace

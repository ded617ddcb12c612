// The property and boundary-condition windows as the user reaches them: opened from the
// Assign menu of the running program on tests/data/model-files/two-surfaces.mtr (two
// plane-stress surface meshes sharing the edge x = 2, curves along the left, bottom
// and right edges), controls pressed and typed into, objects clicked in the view, and
// what the view shows read back pixel by pixel.
#include <gtest/gtest.h>

#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "attributes/windows/property_variation_dialog.h"
#include "attributes/windows/property_window_rows.h"
#include "attributes/records/element_types.h"
#include "attributes/records/embedded_bars.h"

#include "graphics/views/views.h"
#include "model/stage_table.h"
#include "platform/colour_dialog.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "platform/modeless_dialogs.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/memory_blocks.h"
#include "platform/keys_and_time.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/coordinate_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/frame_window.h"
#include "shell/preferences.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/dialog_layout_check.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const ColorRef purple = attributePurple;

// The next modal dialog is answered by pressing the button.
int16_t modalAnswer = 0;
std::vector<uint16_t> answeredTemplates;
void answerModal(WindowRef dialog, uint16_t number) {
    answeredTemplates.push_back(number);
    if (WindowRef button = getDialogItem(dialog, modalAnswer)) clickDialogButton(button);
}

class AttributeWindows : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure()) return;
        editPreferences.stagedInheritance = 0;
        answeredTemplates.clear();
        setModalDialogObserver(answerModal);
        redraw();
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        TwoSurfacesInFrame::TearDown();
    }

    static void redraw() {
        redrawModelView();
        pumpFor(100);
    }
    static SurfaceMesh* surface(int index) { return modelTables.surfaceMeshTable[index]; }
    static std::vector<PropertySet*> setsOf(const SurfaceMesh* s) {
        std::vector<PropertySet*> sets;
        for (int32_t e = 0; e < s->elementCount; ++e) sets.push_back(s->elements[e]->propertySet);
        return sets;
    }
    static PropertySet* propertySet(int index) { return attributeSetTables.propertySetTable[index]; }
    static std::string comboEntries(WindowRef dialog, int16_t item, std::vector<std::string>* all = nullptr) {
        WindowRef combo = getDialogItem(dialog, item);
        char text[256];
        if (all)
            for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
                getControlString(combo, i, text, sizeof text);
                all->push_back(text);
            }
        int32_t selected = getControlSelection(combo);
        if (selected < 0) return "";
        getControlString(combo, selected, text, sizeof text);
        return text;
    }
    // Purple or pink pixels across a horizontal line of the view at x, around row y.
    static int32_t rowsOfColour(const Picture& p, int32_t x, int32_t y, ColorRef colour) {
        int32_t n = 0;
        for (int32_t dy = -4; dy <= 4; ++dy) n += p.at(x, y + dy) == colour;
        return n;
    }
    static void undo() { choose("Edit", "Undo"); }
    // The swatch colour of each line of the set list; invalidColor for a line without one.
    static std::vector<ColorRef> setListSwatches() {
        std::vector<ColorRef> colours;
        WindowRef list = getDialogItem(elementPropertyWindow, 91);
        for (int32_t i = 0; i < getControlStringCount(list); ++i) {
            uint32_t c = 0;
            colours.push_back(getControlStringSwatch(list, i, &c) ? c : invalidColor);
        }
        return colours;
    }
};

TEST_F(AttributeWindows, PropertyWindowDefinesAssignsByClickAndPoursWithTheBucket) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    char title[64] = "";
    getWindowTitle(window, title, sizeof title);
    EXPECT_STREQ(title, "Property");
    EXPECT_EQ(getDialogTemplateNumber(window), 525);
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    PropertySet* p1 = currentPropertySet;
    EXPECT_STREQ(p1->name, "P1");
    EXPECT_EQ(p1->elementType, 0);
    EXPECT_EQ(comboEntries(window, 12), "Linear");
    std::vector<std::string> families;
    EXPECT_EQ(comboEntries(window, 11, &families), "Plane / Surface");
    EXPECT_EQ(families, (std::vector<std::string>{"Plane / Surface", "Truss", "Frame", "Line Interface",
                                                  "Surface Interface", "Joint Interface", "Beam Interface", "Slip Bar",
                                                  "Slip Frame", "Embedded Bar", "Anchor Rod", "Cutoff", "Spring",
                                                  "Property Layer"}));

    typeInto(window, 31, "210000");
    typeInto(window, 32, "0.3");
    EXPECT_DOUBLE_EQ(p1->parameters.modulusX[0], 210000.0);
    EXPECT_DOUBLE_EQ(p1->parameters.poissonXY[0], 0.3);
    // A value that is no finite number is refused; letters with a notice.
    {
        ReportRecorder reports;
        for (const char* notFinite : {"nan", "inf", "-inf", "1e400"}) {
            typeInto(window, 31, notFinite);
            EXPECT_DOUBLE_EQ(p1->parameters.modulusX[0], 210000.0) << notFinite;
        }
        EXPECT_GE(reports.notices().size(), 3u);
    }
    typeInto(window, 31, "210000");

    clickAt(0.5, 0.5);
    ASSERT_TRUE(clickDialogItem(window, attributeAssign));
    pumpFor(150);
    saveScreenshot(mainFrameWindow, "property-window-assigned");
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, p1));
    EXPECT_EQ(setsOf(surface(1)), std::vector<PropertySet*>(4, nullptr));

    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(100);
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    PropertySet* p2 = currentPropertySet;
    EXPECT_STREQ(p2->name, "P2");

    // The bucket pours P2 onto the clicked surface and its unassigned neighbour: with the
    // left one assigned, a click on the right one stops at the edge.
    ASSERT_TRUE(clickDialogItem(window, 106));
    pumpFor(50);
    EXPECT_EQ(bucketMode, 1);
    clickAt(3.5, 1.5);
    EXPECT_EQ(setsOf(surface(1)), std::vector<PropertySet*>(4, p2));
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, p1));
    // Cleared, the left surface is filled from the right one.
    undo();
    EXPECT_EQ(setsOf(surface(1)), std::vector<PropertySet*>(4, nullptr));
    clickAt(0.5, 0.5);
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, p2));
    EXPECT_EQ(setsOf(surface(1)), std::vector<PropertySet*>(4, p2));

    // Editing a set that elements carry asks; "New" puts the edit into a copy.
    ASSERT_TRUE(clickDialogItem(window, 106));
    pumpFor(150);
    modalAnswer = 2;
    typeInto(window, 31, "7");
    ASSERT_FALSE(answeredTemplates.empty());
    EXPECT_EQ(attributeSetTables.propertySetCount, 3);
    EXPECT_EQ(currentPropertySet, propertySet(2));
    EXPECT_DOUBLE_EQ(currentPropertySet->parameters.modulusX[0], 7.0);
    EXPECT_DOUBLE_EQ(p2->parameters.modulusX[0], 210000.0);
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, p2));

    // Another command closes the window; the Assign menu keeps its 16 items.
    choose("Assign", "Boundary Condition (Structure)");
    EXPECT_EQ(elementPropertyWindow, nullptr);
    EXPECT_NE(boundaryConditionPanel, nullptr);
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(getMenuEntryCount(menuHandleById(menuAssign)), 16);
}

// A double click with the window open gives a bare surface the current set, with bucket
// mode off; on a surface that carries a set it only makes that set current and turns
// bucket mode on. With results standing the question comes first: "Cancel" assigns nothing.
TEST_F(AttributeWindows, ADoubleClickAssignsOrPicksUpThePropertySet) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* p1 = currentPropertySet;
    typeInto(window, 31, "210000");
    typeInto(window, 32, "0.3");
    useTool(toolSelectSurfaceMesh);
    ASSERT_EQ(activeAttributeWindow, window);
    auto doubleClickAt = [](double x, double y) {
        PixelPoint at = pixelOf(x, y);
        doubleClickInView(at.x, at.y);
        pumpFor(200);
    };
    {
        const uint8_t asking = confirmResultDiscardOnAttributes, silent = solveState.silentSolveFlag;
        const auto state = analysisSetup.solutionState;
        confirmResultDiscardOnAttributes = 1;
        solveState.silentSolveFlag = 0;
        analysisSetup.solutionState = statusSolved;
        ModalDialogAnswer cancel(2);
        doubleClickAt(0.5, 0.5);
        EXPECT_FALSE(cancel.numbers().empty()) << "the results question";
        EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, nullptr));
        analysisSetup.solutionState = state;
        confirmResultDiscardOnAttributes = asking;
        solveState.silentSolveFlag = silent;
    }
    doubleClickAt(0.5, 0.5);
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, p1));
    EXPECT_EQ(setsOf(surface(1)), std::vector<PropertySet*>(4, nullptr));
    EXPECT_EQ(surface(0)->selected, 0);
    EXPECT_EQ(bucketMode, 0);

    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(100);
    PropertySet* p2 = currentPropertySet;
    ASSERT_NE(p2, p1);
    doubleClickAt(0.5, 0.5);
    EXPECT_EQ(currentPropertySet, p1);
    EXPECT_EQ(bucketMode, 1);
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, p1));
    EXPECT_EQ(surface(0)->selected, 0);
    saveScreenshot(mainFrameWindow, "property-window-double-click-picked-up");
    ASSERT_TRUE(clickDialogItem(window, 106));
    pumpFor(50);
    EXPECT_EQ(bucketMode, 0);
}

// The "f" button of the strength row of an elasto-plastic set (shown while
// "Geotechnical" is on) opens "Property Variation": the user picks a linear variation
// with the depth from the top surface, a minus sign and b = 0.25, and a new base
// value; O.K. keeps them in the set's strength record. Cancel keeps it as it was.
class VariationEditing : public AttributeWindows {
protected:
    static inline bool cancel = false;
    static void answer(WindowRef dialog, uint16_t number);
    void TearDown() override {
        analysisSettings.geotechnical = 0;
        analysisSettings.materialNonlinear = 0;
        AttributeWindows::TearDown();
    }
};
void VariationEditing::answer(WindowRef dialog, uint16_t number) {
    answeredTemplates.push_back(number);
    if (number != propertyVariationDialog) return;
    if (cancel) {
        clickDialogButton(getDialogItem(dialog, 7));
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    // Each form of the equation shows its own ends, none over another's.
    for (int16_t kind : {8, 7, 5, 6}) {
        press(dialog, kind);
        EXPECT_EQ(dialogLayoutFaults(dialog), "") << "form " << kind;
        if (kind == 7) saveScreenshot(dialog, "property-variation-quadratic");
    }
    press(dialog, 11);
    press(dialog, 25);
    typeInto(dialog, 17, "0.25");
    typeInto(dialog, 15, "12.5");
    saveScreenshot(dialog, "property-variation-dialog");
    press(dialog, itemOk);
}

TEST_F(VariationEditing, TheDepthVariationOfAStrengthIsEditedFromItsRowButton) {
    analysisSettings.geotechnical = 1;
    analysisSettings.materialNonlinear = 1;
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    // The material is chosen with the arrow keys in its list, down to the first
    // elasto-plastic model whose strength row carries a variation.
    auto strengthRow = [&]() {
        for (int16_t r = 0; r < set->itemCount; ++r)
            if (propertyRowVariation[r] == variationStrength) return r;
        return (int16_t)-1;
    };
    activateWindowForInput(window);
    focusDialogItem(window, 12);
    std::vector<std::string> seen;
    for (int k = 0; k < 8 && strengthRow() < 0; ++k) {
        simulateKey(vkDown);
        pumpFor(100);
        seen.push_back(comboEntries(window, 12));
    }
    int16_t row = strengthRow();
    ASSERT_GE(row, 0) << testing::PrintToString(seen);
    EXPECT_TRUE(set->materialModel == materialVonMises || set->materialModel == materialMohrCoulomb) << set->materialModel;
    ASSERT_TRUE(isWindowVisible(getDialogItem(window, (int16_t)(111 + row))));
    setModalDialogObserver(answer);
    cancel = false;
    press(window, (int16_t)(111 + row));
    ASSERT_EQ(answeredTemplates.back(), propertyVariationDialog);
    const ItemFunctionLink& link = set->itemFunctionLinks[variationStrength];
    EXPECT_EQ(link.words[0], 2);
    EXPECT_EQ(link.words[1], 0);
    EXPECT_EQ(link.words[2], 1);
    EXPECT_EQ(link.words[3], 1);
    EXPECT_DOUBLE_EQ(link.values[0], 0.25);
    EXPECT_EQ(set->linksInUse, 1);
    EXPECT_DOUBLE_EQ(set->parameters.yieldStress[0], 12.5);
    saveScreenshot(window, "property-window-after-variation");

    cancel = true;
    press(window, (int16_t)(111 + row));
    EXPECT_EQ(link.words[0], 2);
    EXPECT_DOUBLE_EQ(link.values[0], 0.25);
}

// A slip bar set brings a truss set for the members beside the bars: made with it (by the
// family list and by New), in step with its values, refused when assigned on its own, and
// dropped when the slip set becomes a truss itself.
// Return in the coordinate bar goes down and comes up again: the key reads up afterwards,
// so a row of the property window typed next in the session keeps its value.
TEST_F(AttributeWindows, APropertyRowTypedAfterReturnInTheCoordinateBarKeepsItsValue) {
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3"}));
    EXPECT_EQ(coordinateBar.coordinateSingleValue[0], 3);
    EXPECT_TRUE(pumpUntil([] { return !isEnterKeyDown(); }, 3000));
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    typeInto(window, 31, "210000");
    typeInto(window, 32, "0.3");
    EXPECT_DOUBLE_EQ(set->parameters.modulusX[0], 210000.0);
    EXPECT_DOUBLE_EQ(set->parameters.poissonXY[0], 0.3);
    saveScreenshot(window, "property-rows-after-return-in-the-bar");
}

// Letters typed into a property row are refused at once: a notice names the row, the
// stored value is shown again and stays, and a half-typed number ("-", "1e") waits quietly.
TEST_F(AttributeWindows, LettersTypedIntoAPropertyRowAreRefusedByItsName) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    typeInto(window, 31, "210000");
    ASSERT_DOUBLE_EQ(set->parameters.modulusX[0], 210000.0);
    char label[dialogTextCapacity] = "";
    ASSERT_TRUE(getDialogItemText(window, 71, label));
    ReportRecorder reports;
    typeInto(window, 31, "abc");
    ASSERT_FALSE(reports.notices().empty());
    EXPECT_EQ(reports.notices()[0], std::string(label) + ": \"abc\" is not a number. The value is kept.");
    for (const std::string& notice : reports.notices()) EXPECT_EQ(notice.rfind(label, 0), 0u) << notice;
    char shown[dialogTextCapacity] = "";
    ASSERT_TRUE(getDialogItemText(window, 31, shown));
    EXPECT_STREQ(shown, "210000");
    EXPECT_DOUBLE_EQ(set->parameters.modulusX[0], 210000.0);
    saveScreenshot(mainFrameWindow, "letters-refused-in-a-property-row");

    size_t before = reports.notices().size();
    typeInto(window, 31, "2e5");
    EXPECT_EQ(reports.notices().size(), before);   // "2e" waited for its exponent
    EXPECT_DOUBLE_EQ(set->parameters.modulusX[0], 200000.0);
}

TEST_F(AttributeWindows, SlipBarSetsCarryTheirAnnexedLineSet) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* slip = currentPropertySet;
    chooseListEntry(window, 11, "Slip Bar");
    EXPECT_EQ(slip->elementType, elementSlipBar);
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    PropertySet* truss = slip->annexedSet;
    ASSERT_NE(truss, nullptr);
    EXPECT_EQ(truss->annexedSet, slip);
    EXPECT_EQ(truss->elementType, elementTruss2d);
    EXPECT_EQ(truss->materialModel, 1);
    auto wet = [](PropertySet* set, int pair) { return reinterpret_cast<ParameterPair*>(&set->parameters)[pair][0]; };
    EXPECT_EQ(wet(truss, 14), 1.0);
    EXPECT_EQ(wet(truss, 0), wet(slip, 0));
    EXPECT_EQ(wet(truss, 16), wet(slip, 16));
    EXPECT_EQ(currentPropertySet, slip);

    // New with a slip set current makes another pair.
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    ASSERT_EQ(attributeSetTables.propertySetCount, 4);
    EXPECT_EQ(currentPropertySet->elementType, elementSlipBar);
    ASSERT_NE(currentPropertySet->annexedSet, nullptr);
    EXPECT_EQ(currentPropertySet->annexedSet->elementType, elementTruss2d);

    // The annexed set is not given to curves on its own.
    selectPropertySet(indexOfPropertySet(truss));
    selectTool(toolSelectCurve);
    pumpFor(50);
    clickAt(0.0, 0.5);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(clickDialogItem(window, attributeAssign));
        pumpFor(150);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "This property set is annexed to slip bar, and cannot be assigned independently!");
    }

    // The unassigned slip set turned into a truss lets its annexed set go.
    selectPropertySet(indexOfPropertySet(slip));
    chooseListEntry(window, 11, "Truss");
    EXPECT_EQ(slip->elementType, elementTruss2d);
    EXPECT_EQ(slip->annexedSet, nullptr);
    EXPECT_EQ(attributeSetTables.propertySetCount, 3);
    EXPECT_LT(indexOfPropertySet(truss), 0);
    leaveCurrentCommand(commandNone);
}

// The slip set goes with its annexed truss set and their links; the last pair stays.
TEST_F(AttributeWindows, DeletingASlipBarSetTakesItsAnnexedSetAlong) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    chooseListEntry(window, 11, "Slip Bar");
    PropertySet* slip = currentPropertySet;
    PropertySet* truss = slip->annexedSet;
    ASSERT_NE(truss, nullptr);
    const std::string question =
        "All the slip bars with the same property will be deleted.  This action cannot be undone.";

    // The only pair is asked about and kept, whatever the answer.
    for (int32_t answer : {answerNo, answerYes}) {
        AnsweredMessageBoxes boxes(answer);
        ASSERT_TRUE(clickDialogItem(window, attributeDelete));
        pumpFor(150);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, question);
        EXPECT_EQ(attributeSetTables.propertySetCount, 2);
        EXPECT_EQ(currentPropertySet, slip);
    }

    // A second pair, its line elements carried by the slip set as a stored model's are.
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    ASSERT_EQ(attributeSetTables.propertySetCount, 4);
    PropertySet* secondSlip = currentPropertySet;
    PropertySet* secondTruss = secondSlip->annexedSet;
    ASSERT_NE(secondTruss, nullptr);
    Curve* left = modelTables.curveTable[0];
    ASSERT_GT(left->lineElementCount, 0);
    for (int16_t e = 0; e < left->lineElementCount; ++e) left->lineElements[e]->propertySet = secondSlip;

    // No keeps everything.
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(clickDialogItem(window, attributeDelete));
        pumpFor(150);
        EXPECT_EQ(attributeSetTables.propertySetCount, 4);
        EXPECT_EQ(left->lineElements[0]->propertySet, secondSlip);
    }
    // Yes removes the pair and every link to it; there is no Undo of it.
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(clickDialogItem(window, attributeDelete));
        pumpFor(150);
    }
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    EXPECT_LT(indexOfPropertySet(secondSlip), 0);
    EXPECT_LT(indexOfPropertySet(secondTruss), 0);
    EXPECT_GE(indexOfPropertySet(slip), 0);
    EXPECT_GE(indexOfPropertySet(truss), 0);
    EXPECT_GE(indexOfPropertySet(currentPropertySet), 0);
    for (int16_t e = 0; e < left->lineElementCount; ++e) EXPECT_EQ(left->lineElements[e]->propertySet, nullptr);
    EXPECT_EQ(selectionState.undoAvailable, 0);
    leaveCurrentCommand(commandNone);
}

// Colour answers of the dialog and what it showed when it came up.
ColourDialogAnswer nextColourAnswer{false, 0};
ColorRef shownColour = 0;
std::vector<ColorRef> shownCustomColours;
void answerColourDialog(ColorRef shown, const ColorRef custom[customColourCount], ColourDialogAnswer* answer) {
    shownColour = shown;
    shownCustomColours.assign(custom, custom + customColourCount);
    *answer = nextColourAnswer;
}

TEST_F(AttributeWindows, PaletteGivesTheCurrentSetTheColourChosenInTheColourDialog) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    clickAt(0.5, 0.5);
    ASSERT_TRUE(clickDialogItem(window, attributeAssign));
    pumpFor(150);

    // Neither the palette button nor the swatch shows while sets are not drawn in colour.
    WindowRef swatch = getDialogItem(window, 9), palette = getDialogItem(window, 10);
    ASSERT_NE(swatch, nullptr);
    EXPECT_FALSE(isWindowVisible(swatch));
    EXPECT_FALSE(isWindowVisible(palette));
    ASSERT_TRUE(clickDialogItem(window, 8));
    pumpFor(150);
    EXPECT_TRUE(isWindowVisible(swatch));
    EXPECT_TRUE(isWindowVisible(palette));
    const ColorRef first = rgbColor(set->colour[0], set->colour[1], set->colour[2]);
    ASSERT_TRUE(pumpProgramUntil([] {
        Picture p = windowPicture(getDialogItem(elementPropertyWindow, 9));
        return p.width() > 4 && p.at(p.width() / 2, p.height() / 2) ==
                                    rgbColor(currentPropertySet->colour[0], currentPropertySet->colour[1],
                                             currentPropertySet->colour[2]);
    }, 3000));

    setColourDialogResponder(answerColourDialog);
    // Cancel leaves the colour; the dialog starts on the set's colour with the palette as
    // its custom colours (entries 0, 2 and 4 of the start-up palette).
    nextColourAnswer = ColourDialogAnswer{false, rgbColor(20, 140, 60)};
    ASSERT_TRUE(clickDialogItem(window, 10));
    pumpFor(150);
    EXPECT_EQ(rgbColor(set->colour[0], set->colour[1], set->colour[2]), first);
    EXPECT_EQ(shownColour, first);
    ASSERT_EQ(shownCustomColours.size(), 16u);
    EXPECT_EQ(shownCustomColours[0], rgbColor(63, 191, 255));
    EXPECT_EQ(shownCustomColours[2], rgbColor(255, 0, 255));
    EXPECT_EQ(shownCustomColours[4], rgbColor(0, 63, 255));

    // O.K. takes the colour: the set, its swatch and its elements in the view; the palette stays.
    nextColourAnswer = ColourDialogAnswer{true, rgbColor(20, 140, 60)};
    ASSERT_TRUE(clickDialogItem(window, 10));
    pumpFor(150);
    setColourDialogResponder(nullptr);
    EXPECT_EQ(rgbColor(set->colour[0], set->colour[1], set->colour[2]), rgbColor(20, 140, 60));
    EXPECT_EQ(propertySetPalette[0][0] & 0xFF, 63);
    EXPECT_EQ(propertySetPalette[0][1] & 0xFF, 191);
    EXPECT_TRUE(pumpProgramUntil([] {
        Picture p = windowPicture(getDialogItem(elementPropertyWindow, 9));
        return p.at(p.width() / 2, p.height() / 2) == rgbColor(20, 140, 60);
    }, 3000));
    redraw();
    PixelPoint bottom = pixelOf(0.5, 0.0);
    Picture p = capture("property-colour-chosen.png");
    EXPECT_GT(rowsOfColour(p, bottom.x, bottom.y, rgbColor(20, 140, 60)), 0);
    EXPECT_EQ(rowsOfColour(p, bottom.x, bottom.y, first), 0);

    // The set list shows each set's colour at the left of its line, while sets are drawn
    // in their colours; the line of the set that is not current is read.
    ASSERT_TRUE(clickDialogItem(window, 23));
    pumpFor(150);
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    std::vector<std::string> lines;
    comboEntries(window, 91, &lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"     1 : P1", "     2 : P2"}));
    const PropertySet* p2 = currentPropertySet;
    EXPECT_EQ(setListSwatches(),
              (std::vector<ColorRef>{rgbColor(20, 140, 60), rgbColor(p2->colour[0], p2->colour[1], p2->colour[2])}));
    saveScreenshot(window, "property-set-list-swatches");
    // The switch outlives the window: off again for the tests that follow.
    ASSERT_TRUE(clickDialogItem(window, 8));
    pumpFor(100);
    EXPECT_EQ(setListSwatches(), (std::vector<ColorRef>{invalidColor, invalidColor}));
    ASSERT_TRUE(clickDialogItem(window, 23));
    pumpFor(100);
    leaveCurrentCommand(commandNone);
}

// The set list beside the page: shown and hidden by its button, a line a set, the
// current set's line selected; a line chosen makes its set current.
TEST_F(AttributeWindows, TheSetListShowsEverySetAndMakesTheChosenOneCurrent) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(clickDialogItem(window, attributeNew));
    pumpFor(150);
    WindowRef list = getDialogItem(window, 91);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(isWindowVisible(list));
    PixelRect narrow;
    getWindowRect(window, &narrow);

    press(window, 23);
    EXPECT_TRUE(isWindowVisible(list));
    PixelRect wide;
    getWindowRect(window, &wide);
    EXPECT_GT(wide.right - wide.left, narrow.right - narrow.left);
    std::vector<std::string> lines;
    EXPECT_EQ(comboEntries(window, 91, &lines), " 2 : P2");
    EXPECT_EQ(lines, (std::vector<std::string>{" 1 : P1", " 2 : P2"}));

    chooseListEntry(window, 91, " 1 : P1");
    EXPECT_EQ(currentPropertySet, propertySet(0));
    // A new name shows in its line; with sets in their colours the lines move right.
    typeInto(window, attributeName, "Steel");
    lines.clear();
    EXPECT_EQ(comboEntries(window, 91, &lines), " 1 : Steel");
    press(window, 8);
    lines.clear();
    comboEntries(window, 91, &lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"     1 : Steel", "     2 : P2"}));
    press(window, 8);

    press(window, 23);
    EXPECT_FALSE(isWindowVisible(list));
    getWindowRect(window, &wide);
    EXPECT_EQ(wide.right - wide.left, narrow.right - narrow.left);
    leaveCurrentCommand(commandNone);
}

// With 20 sets in their colours, the list's swatches are drawn on at most 11 lines from
// the first one shown: after a scroll to the fifth set, on sets 5 to 15 only, each in its
// set's colour; a wheel turn over the list moves them with it.
TEST_F(AttributeWindows, SetListSwatchesFollowTheLinesShownAfterAScroll) {
    while (attributeSetTables.propertySetCount < 20) createPropertySet(elementPlaneStress, 1);
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(attributeSetTables.propertySetCount, 20);
    press(window, 23);
    press(window, 8);
    static WindowRef list = nullptr;
    list = getDialogItem(window, 91);
    ASSERT_NE(list, nullptr);
    auto swatchedLines = [] {
        std::vector<int> lines;
        std::vector<ColorRef> colours = setListSwatches();
        for (size_t i = 0; i < colours.size(); ++i)
            if (colours[i] != invalidColor) {
                const PropertySet* set = propertySet((int)i);
                EXPECT_EQ(colours[i], rgbColor(set->colour[0], set->colour[1], set->colour[2])) << i;
                lines.push_back((int)i);
            }
        return lines;
    };
    auto from = [](int first, int count) {
        std::vector<int> lines;
        for (int i = first; i < first + count; ++i) lines.push_back(i);
        return lines;
    };
    // The list opens scrolled to the current set, the last one.
    EXPECT_GT(getControlTopIndex(list), 4);
    EXPECT_EQ(swatchedLines(), from(getControlTopIndex(list), 11));

    setControlTopIndex(list, 4);
    ASSERT_TRUE(pumpProgramUntil([] { return setListSwatches()[4] != invalidColor; }, 3000));
    EXPECT_EQ(getControlTopIndex(list), 4);
    EXPECT_EQ(swatchedLines(), from(4, 11));
    saveScreenshot(window, "property-set-list-scrolled-swatches");
    // On the list's own pixels each swatch is 15 wide, at the left of its line.
    {
        int32_t width = 0;
        std::vector<uint32_t> colours = windowColours(list, "property-set-list-alone", &width);
        ASSERT_GT(width, 0);
        const PropertySet* set = propertySet(5);
        uint32_t wanted = rgbColor(set->colour[0], set->colour[1], set->colour[2]);
        int longest = 0, left = width;
        for (size_t row = 0; row < colours.size() / width; ++row)
            for (int x = 0, run = 0; x < width; ++x) {
                run = colours[row * width + x] == wanted ? run + 1 : 0;
                if (run == 1) left = std::min(left, x);
                longest = std::max(longest, run);
            }
        EXPECT_EQ(longest, 15);
        EXPECT_LT(left, width / 4);
    }

    // A wheel turn down over the list: the swatches move to the lines it shows then.
    PixelRect outer;
    getWindowRect(list, &outer);
    simulateWheel(list, (outer.right - outer.left) / 2, (outer.bottom - outer.top) / 2, -120);
    ASSERT_TRUE(pumpProgramUntil([] { return getControlTopIndex(list) > 4; }, 3000));
    int32_t top = getControlTopIndex(list);
    ASSERT_TRUE(pumpProgramUntil([] { return setListSwatches()[4] == invalidColor; }, 3000));
    EXPECT_EQ(swatchedLines(), from(top, std::min(11, 20 - top)));
    press(window, 8);
    EXPECT_TRUE(swatchedLines().empty());
    press(window, 23);
    leaveCurrentCommand(commandNone);
}

// "Rebuild Embedded Bars" is offered once a curve carries embedded bars, and builds them.
TEST_F(AttributeWindows, RebuildEmbeddedBarsIsOfferedForEmbeddedMembersAndBuildsThem) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Assign", "Rebuild Embedded Bars") & menuEntryGrayed);
    chooseListEntry(window, 11, "Embedded Bar");
    ASSERT_EQ(currentPropertySet->elementType, elementEmbeddedBar);
    selectTool(toolSelectCurve);
    pumpFor(50);
    clickAt(0.0, 0.5);
    press(window, attributeAssign);
    Curve* left = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->lineElements[0]->propertySet == currentPropertySet) left = modelTables.curveTable[c];
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(menuItemState(mainFrameWindow, "Assign", "Rebuild Embedded Bars") & menuEntryGrayed);

    discardAllEmbeddedBars();
    choose("Assign", "Rebuild Embedded Bars");
    EXPECT_EQ(embeddedBarsStale, 0);
    ASSERT_EQ(embeddedBarCount, left->lineElementCount);
    for (int32_t k = 0; k < embeddedBarCount; ++k) EXPECT_EQ(embeddedBars[k]->curve, left);
    leaveCurrentCommand(commandNone);
}

// In a shell model a bar drawn across the surface's squares, made an embedded bar in the
// property window and built by "Rebuild Embedded Bars", lies in the square it crosses
// from corner to corner: one piece each, its ends at the square's corners.
TEST_F(AttributeWindows, InAShellModelADiagonalEmbeddedBarLiesInTheSquaresItCrosses) {
    analysisSettings.structuralKind = elementShell;
    resolveAnalysisKind();
    relabelAttributeMenuItems();
    ASSERT_EQ(analysisSettings.analysisDimension, 3);
    Curve* diagonal = layCurve({nodeAt(0, 0), nodeAt(1, 1), nodeAt(2, 2)});
    redrawModelView();
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    chooseListEntry(window, 11, "Embedded Bar");
    ASSERT_EQ(currentPropertySet->elementType, elementEmbeddedBar);
    useTool(toolSelectCurve);
    pick(diagonal, 0.5, 0.5);
    press(window, attributeAssign);
    ASSERT_EQ(diagonal->lineElements[0]->propertySet, currentPropertySet);
    discardAllEmbeddedBars();
    choose("Assign", "Rebuild Embedded Bars");
    EXPECT_EQ(embeddedBarsStale, 0);
    ASSERT_EQ(embeddedBarCount, 2);
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        SCOPED_TRACE(k);
        const EmbeddedBarRecord* r = embeddedBars[k];
        EXPECT_EQ(r->curve, diagonal);
        ASSERT_EQ(r->pieceCount, 1);
        EXPECT_NEAR(r->boundaries[0], 0.0, 1e-12);
        EXPECT_NEAR(r->boundaries[1], std::sqrt(2.0), 1e-12);
        const Element* host = r->hosts[0];
        ASSERT_NE(host, nullptr);
        for (const Node* end : {r->barElement->nodes[0], r->barElement->nodes[1]}) {
            bool corner = false;
            for (int32_t n = 0; n < host->nodeCount; ++n) corner = corner || host->nodes[n] == end;
            EXPECT_TRUE(corner);
        }
    }
    saveScreenshot(mainFrameWindow, "shell-embedded-bar");
    leaveCurrentCommand(commandNone);
}

// Opening the window makes the selection tool of the current set's objects current.
TEST_F(AttributeWindows, OpeningOrAFamilyChangePicksTheSelectionToolOfTheSetType) {
    struct Case {
        const char* family;
        int16_t tool;
    } cases[] = {{"Truss", toolSelectCurve}, {"Plane / Surface", toolSelectSurfaceMesh}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        choose("Assign", "Element Property (Structure)");
        ASSERT_NE(elementPropertyWindow, nullptr);
        chooseListEntry(elementPropertyWindow, 11, c.family);
        EXPECT_EQ(toolState[wordCurrentTool], c.tool) << "after the family change";
        leaveCurrentCommand(commandNone);
        pumpFor(100);
        selectTool(toolSelectNode);
        choose("Assign", "Element Property (Structure)");
        ASSERT_NE(elementPropertyWindow, nullptr);
        EXPECT_EQ(toolState[wordCurrentTool], c.tool);
        leaveCurrentCommand(commandNone);
        pumpFor(100);
    }
}

TEST_F(AttributeWindows, RemovalDeletionCondenseAndCheckWithUndo) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(clickDialogItem(window, attributeNew));
        pumpFor(600);
    }
    ASSERT_EQ(attributeSetTables.propertySetCount, 5);
    std::vector<PropertySet*> sets;
    for (int k = 0; k < 5; ++k) sets.push_back(propertySet(k));

    // Deleting set 3 of 5 makes the former set 4 current; Undo brings set 3 back.
    selectPropertySet(2);
    ASSERT_TRUE(clickDialogItem(window, attributeDelete));
    pumpFor(100);
    ASSERT_EQ(attributeSetTables.propertySetCount, 4);
    EXPECT_EQ(currentPropertySet, sets[3]);
    undo();
    ASSERT_EQ(attributeSetTables.propertySetCount, 5);
    EXPECT_EQ(propertySet(2), sets[2]);
    // The last set of five: set 4 becomes current.
    selectPropertySet(4);
    ASSERT_TRUE(clickDialogItem(window, attributeDelete));
    pumpFor(100);
    EXPECT_EQ(currentPropertySet, sets[3]);
    undo();
    ASSERT_EQ(attributeSetTables.propertySetCount, 5);

    // Condense with sets 1 and 3 carried, 2 not, 4 current, last and free: 1, 3 and 4 stay.
    selectPropertySet(4);
    ASSERT_TRUE(clickDialogItem(window, attributeDelete));
    pumpFor(150);
    ASSERT_EQ(attributeSetTables.propertySetCount, 4);
    selectPropertySet(0);
    clickAt(0.5, 0.5);
    ASSERT_TRUE(clickDialogItem(window, attributeAssign));
    pumpFor(150);
    selectPropertySet(2);
    clickAt(3.5, 0.5);
    ASSERT_TRUE(clickDialogItem(window, attributeAssign));
    pumpFor(100);
    selectPropertySet(3);
    choose("Assign", "Condense Set");
    ASSERT_EQ(attributeSetTables.propertySetCount, 3);
    EXPECT_EQ(propertySet(0), sets[0]);
    EXPECT_EQ(propertySet(1), sets[2]);
    EXPECT_EQ(propertySet(2), sets[3]);
    EXPECT_EQ(currentPropertySet, sets[3]);

    // Check on a selection of both surfaces, which carry different sets.
    {
        AnsweredMessageBoxes boxes(answerOk);
        clickAt(0.5, 0.5);
        PixelPoint right = pixelOf(3.5, 0.5);
        clickInView(right.x, right.y, simulatedShift);
        choose("Assign", "Check");
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "Properties of the selected objects are not uniform!");
    }
    EXPECT_EQ(currentPropertySet, sets[3]);

    // Clear removes the properties of the selection; Undo puts them back.
    clickAt(0.5, 0.5);
    choose("Assign", "Clear");
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, nullptr));
    undo();
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, sets[0]));

    // The only set is never deleted.
    leaveCurrentCommand(commandNone);
}

// "Save" writes the current set into a property file; "Read" takes a file back, into a
// new set when the current one is assigned; a file of another kind is refused. The
// file buttons stand under the set list, shown by ">>".
TEST_F(AttributeWindows, SaveAndReadKeepASetInAPropertyFile) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, 20)));
    press(window, 23);
    ASSERT_TRUE(isWindowVisible(getDialogItem(window, 19)));
    ASSERT_TRUE(isWindowVisible(getDialogItem(window, 20)));
    typeInto(window, attributeName, "Steel plate A");
    typeInto(window, 31, "210000");
    typeInto(window, 32, "0.3");
    PropertySet* p1 = currentPropertySet;
    ASSERT_STREQ(p1->name, "Steel plate A");
    std::string folder = testSettingsFolder() + "/property-files";
    std::filesystem::create_directories(folder);
    std::string steel = folder + "/steel.txt";
    {
        FileDialogTyping typing(steel);
        press(window, 20);
        pumpProgramUntil([] { return false; }, 200);
        ASSERT_TRUE(typing.typed());
    }
    saveScreenshot(window, "property-window-saved");
    std::string written = readWholeFile(steel);
    ASSERT_EQ(written.substr(0, written.find('\n', written.find("0 1 ") + 1) + 1),
              "24\nSteel plate A\n0 1 " + std::to_string(p1->itemCount) + "\n");
    EXPECT_NE(written.find("\n210000\n0.29999999999999999\n"), std::string::npos);

    // The same set with another modulus and name, read while P1 is assigned: a new set
    // takes it after the question, P1 and its elements stay as they were.
    clickAt(0.5, 0.5);
    press(window, attributeAssign);
    ASSERT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, p1));
    std::string concrete = folder + "/concrete.txt";
    {
        std::string text = written;
        text.replace(text.find("Steel plate A"), 13, "Concrete C30/37");
        text.replace(text.find("\n210000\n"), 8, "\n30000\n");
        std::ofstream(concrete) << text;
    }
    modalAnswer = 1;
    answeredTemplates.clear();
    {
        FileDialogTyping typing(concrete);
        press(window, 19);
        pumpProgramUntil([] { return false; }, 200);
        ASSERT_TRUE(typing.typed());
    }
    EXPECT_FALSE(answeredTemplates.empty());
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    PropertySet* p2 = currentPropertySet;
    ASSERT_EQ(p2, propertySet(1));
    EXPECT_STREQ(p2->name, "Concrete C30/37");
    EXPECT_DOUBLE_EQ(p2->parameters.modulusX[0], 30000.0);
    EXPECT_DOUBLE_EQ(p2->parameters.poissonXY[0], 0.3);
    EXPECT_STREQ(p1->name, "Steel plate A");
    EXPECT_DOUBLE_EQ(p1->parameters.modulusX[0], 210000.0);
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, p1));
    char shown[dialogTextCapacity];
    ASSERT_TRUE(getDialogItemText(window, attributeName, shown));
    EXPECT_STREQ(shown, "Concrete C30/37");
    EXPECT_EQ(comboEntries(window, 91), " 2 : Concrete C30/37");
    ASSERT_TRUE(getDialogItemText(window, 31, shown));
    EXPECT_EQ(std::stod(shown), 30000.0);

    // A file of another kind is refused by its first value; the set stays.
    std::string other = folder + "/other.txt";
    std::ofstream(other) << "9\nScale\n0 1 2\n1\n2\n";
    {
        AnsweredMessageBoxes boxes(answerOk);
        FileDialogTyping typing(other);
        press(window, 19);
        pumpProgramUntil([] { return false; }, 200);
        ASSERT_TRUE(typing.typed());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Not a property data file. The file type code should be 24 instead of 9.");
    }
    EXPECT_EQ(attributeSetTables.propertySetCount, 2);
    EXPECT_STREQ(p2->name, "Concrete C30/37");
}

TEST_F(AttributeWindows, DeletingTheOnlySetKeepsIt) {
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    clickAt(0.5, 0.5);
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, attributeAssign));
    pumpFor(150);
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, attributeDelete));
    pumpFor(100);
    EXPECT_EQ(attributeSetTables.propertySetCount, 1);
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, nullptr));
}

TEST_F(AttributeWindows, AssignmentsAreDrawnPurpleAndPinkAlikeWithAndWithoutOpenGl) {
    for (uint8_t gl : {0, 1}) {
        SCOPED_TRACE(gl ? "OpenGL" : "window system");
        openGlOn = gl;
        choose("Assign", "Element Property (Structure)");
        WindowRef window = elementPropertyWindow;
        ASSERT_NE(window, nullptr);
        if (attributeSetTables.propertySetCount == 1) {
            clickAt(0.5, 0.5);
            ASSERT_TRUE(clickDialogItem(window, attributeAssign));
            pumpFor(150);
            ASSERT_TRUE(clickDialogItem(window, attributeNew));
            pumpFor(150);
            clickAt(3.5, 0.5);
            ASSERT_TRUE(clickDialogItem(window, attributeAssign));
            pumpFor(150);
        }
        redraw();
        // The bottom edges: the left one carries set 1 (pink, 1 pixel), the right one the current set 2.
        PixelPoint left = pixelOf(0.5, 0.0), right = pixelOf(3.5, 0.0);
        Picture p = capture(gl ? "property-overlay-opengl.png" : "property-overlay.png");
        ColorRef pink = stockPenColor(penPink1);
        EXPECT_EQ(rowsOfColour(p, right.x, right.y, purple), 2);
        EXPECT_EQ(rowsOfColour(p, left.x, left.y, pink), 1);

        // "Show current set only" drops the pink pass.
        ASSERT_TRUE(clickDialogItem(window, 24));
        pumpFor(100);
        p = Picture::of(ViewCanvas.dc);
        EXPECT_EQ(rowsOfColour(p, left.x, left.y, pink), 0);
        EXPECT_GT(rowsOfColour(p, right.x, right.y, purple), 0);
        ASSERT_TRUE(clickDialogItem(window, 24));
        pumpFor(100);

        // "Property color": every set in its colour; the first palette entry is (63, 191, 255).
        ASSERT_TRUE(clickDialogItem(window, 8));
        pumpFor(100);
        p = Picture::of(ViewCanvas.dc);
        EXPECT_GT(rowsOfColour(p, left.x, left.y, rgbColor(63, 191, 255)), 0);
        ASSERT_TRUE(clickDialogItem(window, 8));
        pumpFor(100);
        leaveCurrentCommand(commandNone);
        pumpFor(100);
    }
}

TEST_F(AttributeWindows, StagedAssignmentFillsLaterStagesByThePreference) {
    // Four stages; stage 2 current; slots (none, none, B, none) before A is assigned.
    analysisSettings.staged = 1;
    while (stageTables.stageCount < 4) ASSERT_TRUE(createStage());
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    PropertySet* a = currentPropertySet;
    PropertySet* b = createPropertySet(0, 1);
    Element* e = surface(0)->elements[0];
    struct Case {
        int16_t inheritance;
        std::vector<PropertySet*> expected;
    } cases[] = {{0, {nullptr, a, b, a}}, {1, {nullptr, a, a, a}}};
    for (const Case& c : cases) {
        editPreferences.stagedInheritance = c.inheritance;
        freeBlock(e->stagePropertySets);
        e->stagePropertySets = allocateArray<PropertySet*>(4);
        e->stagePropertySets[2] = b;
        stageTables.currentStage = stageTables.stageTable[1];
        stageTables.currentStageIndex = 1;
        currentPropertySet = a;
        clickAt(0.5, 0.5);
        ASSERT_TRUE(clickDialogItem(elementPropertyWindow, attributeAssign));
        pumpFor(100);
        EXPECT_EQ(std::vector<PropertySet*>(e->stagePropertySets, e->stagePropertySets + 4), c.expected);
        // Undo takes the stage slots back as well.
        undo();
        EXPECT_EQ(std::vector<PropertySet*>(e->stagePropertySets, e->stagePropertySets + 4),
                  (std::vector<PropertySet*>{nullptr, nullptr, b, nullptr}));
    }
    // Without a current stage every stage takes the set, whatever the preference.
    stageTables.currentStage = nullptr;
    stageTables.currentStageIndex = -1;
    clickAt(0.5, 0.5);
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, attributeAssign));
    pumpFor(100);
    EXPECT_EQ(std::vector<PropertySet*>(e->stagePropertySets, e->stagePropertySets + 4),
              (std::vector<PropertySet*>{a, a, a, a}));
    undo();
    stageTables.currentStage = stageTables.stageTable[1];
    stageTables.currentStageIndex = 1;
    // Clear in stage 2 empties that slot and the element's own link; the others stay.
    editPreferences.stagedInheritance = 0;
    clickAt(0.5, 0.5);
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, attributeAssign));
    pumpFor(100);
    ASSERT_EQ(e->propertySet, a);
    clickAt(0.5, 0.5);
    choose("Assign", "Clear");
    EXPECT_EQ(std::vector<PropertySet*>(e->stagePropertySets, e->stagePropertySets + 4),
              (std::vector<PropertySet*>{nullptr, nullptr, b, a}));
    EXPECT_EQ(e->propertySet, nullptr);
    undo();
    EXPECT_EQ(std::vector<PropertySet*>(e->stagePropertySets, e->stagePropertySets + 4),
              (std::vector<PropertySet*>{nullptr, a, b, a}));
    EXPECT_EQ(e->propertySet, a);
}

}  // namespace

namespace {
const SurfaceMesh* wantedSurface;
bool wantedSurfaceSelected() { return wantedSurface->selected != 0; }
}  // namespace

// A value typed into the property window and ended with Return, then a click in the view as
// a person makes it (through the window system, which moves the focus out of the window): the click picks
// the surface at once and Assign gives it the set.
TEST_F(AttributeWindows, AClickInTheViewRightAfterTypingAValuePicksAsAnyClickDoes) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_TRUE(typeIntoDialogItem(window, 31, "2.1E5"));
    simulateKey(vkReturn);
    pumpProgramFor(100);
    EXPECT_FALSE(isKeyDown(keyShift));
    EXPECT_FALSE(isKeyDown(keyControl));
    ASSERT_TRUE(pumpProgramUntil([] { return currentPropertySet->parameters.modulusX[0] == 2.1e5; }, 3000));
    wantedSurface = surface(0);
    PixelPoint p = pixelOf(0.5, 0.5);
    ASSERT_TRUE(simulateClick(currentViewWindow, p.x, p.y));
    EXPECT_TRUE(pumpProgramUntil(wantedSurfaceSelected, 3000));
    saveScreenshot(mainFrameWindow, "click-in-the-view-after-typing-a-value");
    press(window, attributeAssign);
    EXPECT_EQ(setsOf(surface(0)), std::vector<PropertySet*>(4, set));
    EXPECT_EQ(setsOf(surface(1)), std::vector<PropertySet*>(4, nullptr));
}

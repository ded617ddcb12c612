// The pore-pressure window of a structural consolidation model in the running program on
// two-surfaces.mtr: Assign > "Excess Pore Pressure" opens it on the third table, the
// values typed are kept for the next set, the sets go to the picked curves, the view marks
// their nodes at the trackbar's scale, and closing puts every table and link back.
#include <gtest/gtest.h>

#include "attributes/attribute_menus.h"
#include "attributes/attribute_windows.h"
#include "attributes/boundary_conditions.h"
#include "attributes/field_condition_window.h"
#include "attributes/field_conditions.h"
#include "attributes/field_symbols.h"
#include "graphics/stock_pens.h"
#include "graphics/views.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/window_system.h"
#include "shell/command_dispatch.h"
#include "shell/tool_state.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PorePressureWindow : public QuietSolvesInFrame {
protected:
    double keptPressures[4] = {};
    double keptScale = 1.0;
    void SetUp() override {
        QuietSolvesInFrame::SetUp();
        if (HasFatalFailure()) return;
        std::copy(rememberedPorePressures, rememberedPorePressures + 4, keptPressures);
        keptScale = porePressureSymbolScale;
        analysisSettings.geotechnical = 1;
        analysisSettings.geotechnicalMode = geotechnicalConsolidation;
        resolveAnalysisKind();
        relabelAttributeMenuItems();
    }
    void TearDown() override {
        std::copy(keptPressures, keptPressures + 4, rememberedPorePressures);
        porePressureSymbolScale = keptScale;
        QuietSolvesInFrame::TearDown();
    }
    static bool shown(int16_t item) { return isWindowVisible(getDialogItem(fieldWindow, item)); }
    static std::vector<std::string> kindList() {
        std::vector<std::string> names;
        WindowRef combo = getDialogItem(fieldWindow, fieldKindCombo);
        for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
            char text[256] = "";
            getControlString(combo, i, text, sizeof text);
            names.push_back(text);
        }
        return names;
    }
    static void closeWindowByEscape() {
        activateWindowForInput(fieldWindow);
        simulateKey(vkEscape);
        for (int waited = 0; waited < 3000 && fieldWindow; waited += 50) pumpFor(50);
    }
    // The first curve whose ends both have the coordinate (0 x, 1 y) at the value.
    static Curve* curveAlong(int axis, double value) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (curve->nodeCount > 1 && curve->nodes[0]->coordinates[axis] == value &&
                curve->nodes[curve->nodeCount - 1]->coordinates[axis] == value)
                return curve;
        }
        return nullptr;
    }
    static void assignToCurveAt(double x, double y) {
        selectTool(toolSelectCurve);
        pumpFor(50);
        clickAt(x, y);
        press(fieldWindow, attributeAssign);
    }
    // How far from the node the colour reaches along its row to the right, or along its
    // column downwards, up to 30 pixels.
    static int32_t reachRightOf(const Picture& p, PixelPoint node, ColorRef colour) {
        int32_t reach = 0;
        for (int32_t d = 1; d <= 30; ++d)
            if (p.at(node.x + d, node.y) == colour) reach = d;
        return reach;
    }
    static int32_t reachBelow(const Picture& p, PixelPoint node, ColorRef colour) {
        int32_t reach = 0;
        for (int32_t d = 1; d <= 30; ++d)
            if (p.at(node.x, node.y + d) == colour) reach = d;
        return reach;
    }
    // The trackbar moved as the user drags it: its position, then the scroll message.
    static void slide(int32_t position) {
        WindowRef bar = getDialogItem(fieldWindow, fieldScaleTrackbar);
        setTrackbarPosition(bar, position);
        postMessage(fieldWindow, msgHorizontalScroll, scrollEndTrack | ((uintptr_t)position << 16), (intptr_t)bar);
        pumpFor(150);
    }
};

// The window opens on the third table with its two kinds; a uniform set shows one value,
// a linear variation four. Each typed value is remembered for the next set. The sets go to
// the left curve and the left mesh's bottom curve; closing swaps the tables and links back, so the boundary
// table and the curves' first links are as before and the third links hold the sets.
TEST_F(PorePressureWindow, SetsAreTypedAssignedAndKeptInTheirOwnTable) {
    FieldConditionSet* boundary = appendFieldConditionSet(0, 1, 9.0);
    Curve* left = curveAlong(0, 0.0);
    Curve* bottom = curveAlong(1, 0.0);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(bottom, nullptr);
    left->fieldSetA = boundary;
    const int32_t boundaryCount = fieldConditionTables[0].count;

    choose("Assign", "Excess Pore Pressure");
    ASSERT_NE(fieldWindow, nullptr);
    ASSERT_TRUE(isPorePressureWindowMode());
    char title[64] = "";
    getWindowTitle(fieldWindow, title, sizeof title);
    EXPECT_STREQ(title, "Pore Pressure");
    EXPECT_EQ(kindList(), (std::vector<std::string>{"Uniform", "Linear Variation"}));
    EXPECT_EQ(left->fieldSetA, nullptr) << "the boundary link stands aside";
    ASSERT_EQ(fieldConditionTables[0].count, 1);
    FieldConditionSet* uniform = currentFieldSet;
    EXPECT_EQ(uniform->kind, porePressureUniformKind);
    const double atStart[4] = {1.0, 1.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(uniform->values[k], atStart[k]) << k;
    EXPECT_TRUE(shown(fieldFirstValue));
    for (int16_t item : {fieldSecondValue, fieldThirdValue, fieldFourthValue}) EXPECT_FALSE(shown(item)) << item;
    typeInto(fieldWindow, fieldFirstValue, "5");
    EXPECT_EQ(uniform->values[0], 5.0);
    assignToCurveAt(0.0, 1.0);
    EXPECT_EQ(left->fieldSetA, uniform);

    press(fieldWindow, attributeNew);
    FieldConditionSet* linear = currentFieldSet;
    ASSERT_NE(linear, uniform);
    EXPECT_EQ(linear->values[0], 5.0) << "the pressure typed last";
    chooseListEntry(fieldWindow, fieldKindCombo, "Linear Variation");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet && currentFieldSet->kind == porePressureLinearKind; }, 3000));
    for (int16_t item : {fieldFirstValue, fieldSecondValue, fieldThirdValue, fieldFourthValue}) EXPECT_TRUE(shown(item)) << item;
    typeInto(fieldWindow, fieldSecondValue, "10");
    typeInto(fieldWindow, fieldThirdValue, "2");
    typeInto(fieldWindow, fieldFourthValue, "3");
    press(fieldWindow, fieldIncrementalRadio);
    const double typed[4] = {5.0, 10.0, 2.0, 3.0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(linear->values[k], typed[k]) << k;
    EXPECT_EQ(linear->subKind, 1) << "Incremental value";
    assignToCurveAt(1.0, 0.0);
    EXPECT_EQ(bottom->fieldSetA, linear);
    saveScreenshot(fieldWindow, "pore-pressure-window");

    // A third set takes all four remembered values.
    press(fieldWindow, attributeNew);
    chooseListEntry(fieldWindow, fieldKindCombo, "Linear Variation");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet && currentFieldSet->kind == porePressureLinearKind; }, 3000));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(currentFieldSet->values[k], typed[k]) << k;
    press(fieldWindow, attributeDelete);

    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(fieldConditionTables[0].count, boundaryCount);
    EXPECT_EQ(fieldConditionTables[0].sets[0], boundary);
    ASSERT_EQ(fieldConditionTables[2].count, 2);
    EXPECT_EQ(fieldConditionTables[2].sets[0], uniform);
    EXPECT_EQ(fieldConditionTables[2].sets[1], linear);
    EXPECT_EQ(left->fieldSetA, boundary);
    EXPECT_EQ(left->fieldSetC, uniform);
    EXPECT_EQ(bottom->fieldSetA, nullptr);
    EXPECT_EQ(bottom->fieldSetC, linear);
}

// The open window marks the nodes of the current set's curve (the bottom one of the left
// mesh) purple and the other set's (the left side)
// pink, each with a square 3 pixels from the node at the trackbar's centre; each 1000 of
// the trackbar doubles or halves it, and reopening keeps the scale.
TEST_F(PorePressureWindow, TheTrackbarScalesTheMarksOfTheSetsNodes) {
    porePressureSymbolScale = 1.0;
    choose("Assign", "Excess Pore Pressure");
    ASSERT_NE(fieldWindow, nullptr);
    assignToCurveAt(0.0, 1.0);
    press(fieldWindow, attributeNew);
    assignToCurveAt(1.0, 0.0);
    ASSERT_EQ(fieldConditionTables[0].count, 2);
    EXPECT_EQ(getTrackbarPosition(getDialogItem(fieldWindow, fieldScaleTrackbar)), 6000);
    const ColorRef pink = stockPenColor(penPink1);
    const PixelPoint leftNode = pixelOf(0.0, 1.0), bottomNode = pixelOf(1.0, 0.0);
    redrawModelView();
    pumpFor(100);
    Picture p = capture("pore-pressure-marks.png");
    EXPECT_EQ(reachBelow(p, bottomNode, attributePurple), 3);
    EXPECT_EQ(reachRightOf(p, leftNode, pink), 3);
    EXPECT_FALSE(p.near(leftNode.x, leftNode.y, 1, attributePurple));

    struct Slide {
        int32_t position;
        double scale;
        int32_t reach;
    } slides[] = {{7000, 2.0, 6}, {8000, 4.0, 12}, {5000, 0.5, 2}};
    for (const Slide& s : slides) {
        SCOPED_TRACE(s.position);
        slide(s.position);
        EXPECT_DOUBLE_EQ(porePressureSymbolScale, s.scale);
        p = Picture::of(ViewCanvas.dc);
        EXPECT_EQ(reachBelow(p, bottomNode, attributePurple), s.reach);
    }
    slide(8000);
    capture("pore-pressure-marks-scaled.png");
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    leaveCurrentCommand(commandNone);
    redrawModelView();
    pumpFor(100);
    EXPECT_EQ(reachBelow(Picture::of(ViewCanvas.dc), bottomNode, attributePurple), 0) << "closed: no marks";
    choose("Assign", "Excess Pore Pressure");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(getTrackbarPosition(getDialogItem(fieldWindow, fieldScaleTrackbar)), 8000);
}

}  // namespace

// The strain relations of dynamic runs, edited in the relation editor that the property
// window's "Factor" opens on a nonlinear set of the running program's dynamic model
// (tests/data/model-files/two-surfaces.mtr made a dynamic run).
#include <gtest/gtest.h>

#include "attributes/assignment_panels.h"
#include "attributes/property_relation_editor.h"
#include "attributes/property_relations.h"
#include "attributes/property_set_records.h"
#include "model/analysis_kind.h"
#include "shell/command_dispatch.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/test_support.h"
#include "platform/input_simulation.h"
#include "tests/support/user_input.h"

#include <string>
#include <vector>

namespace {

std::string cell(WindowRef dialog, int32_t row, int32_t column) {
    char text[64] = {};
    getListViewCell(getDialogItem(dialog, relationPointList), row, column, text, sizeof text);
    return text;
}
std::string chosen(WindowRef dialog, int16_t item) {
    char text[128] = {};
    WindowRef box = getDialogItem(dialog, item);
    getControlString(box, getControlSelection(box), text, sizeof text);
    return text;
}
int32_t rows(WindowRef dialog) { return getListViewRowCount(getDialogItem(dialog, relationPointList)); }

struct Seen {
    std::string headline, item, material, sandFirst, sandSecond, itemAfterRefusal, dampingFourth, rockLast;
    int32_t sandRows = 0, rockRows = 0;
    std::vector<std::string> notices;
} seen;

void workInEditor(WindowRef dialog, uint16_t number) {
    if (number != propertyRelationDialog) return;
    pumpFor(50);
    char text[128] = {};
    getDialogItemText(dialog, itemHeadline, text);
    seen.headline = text;
    seen.item = chosen(dialog, relationItemBox);
    seen.material = chosen(dialog, relationMaterialBox);
    seen.sandRows = rows(dialog);
    seen.sandFirst = cell(dialog, 0, 1) + " " + cell(dialog, 0, 2);
    seen.sandSecond = cell(dialog, 1, 1) + " " + cell(dialog, 1, 2);
    // Up from "Shear Modulus" reaches "Elastic Modulus", which is refused; the box goes
    // back, so Down then reaches "Damping Coefficient".
    auto key = [dialog](uint16_t virtualKey) {
        activateWindowForInput(dialog);
        focusDialogItem(dialog, relationItemBox);
        pumpFor(30);
        simulateKey(virtualKey);
        pumpFor(150);
    };
    {
        AnsweredMessageBoxes boxes(answerOk);
        key(vkUp);
        for (int waited = 0; waited < 3000 && boxes.boxes().empty(); waited += 50) pumpFor(50);
        pumpFor(100);
        for (const RecordedBox& box : boxes.boxes()) seen.notices.push_back(box.text);
    }
    seen.itemAfterRefusal = chosen(dialog, relationItemBox);
    if (seen.itemAfterRefusal == "Shear Modulus") key(vkDown);
    for (int waited = 0; waited < 3000 && cell(dialog, 3, 2) != "0.0255"; waited += 50) pumpFor(50);
    seen.dampingFourth = cell(dialog, 3, 2);
    EXPECT_TRUE(chooseComboEntryByKeys(dialog, relationMaterialBox, "Rock"));
    for (int waited = 0; waited < 3000 && rows(dialog) != 15; waited += 50) pumpFor(50);
    seen.rockRows = rows(dialog);
    seen.rockLast = cell(dialog, 14, 1) + " " + cell(dialog, 14, 2);
    saveScreenshot(dialog, "relation-editor-reduction");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class ReductionFactors : public TwoSurfacesInFrame {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        leaveCurrentCommand(commandNone);
        TwoSurfacesInFrame::TearDown();
    }
};

// "Factor" of a dynamic run is offered for the nonlinear model only; the editor opens on
// the shear modulus with the Sand tables of a set never edited, refuses the modulus slot,
// and O.K. stores the three strain relations of the material chosen.
TEST_F(ReductionFactors, FactorEditsTheStrainRelationsOfANonlinearSetInADynamicRun) {
    analysisSettings.dynamic = 1;
    analysisSettings.materialNonlinear = 0;
    resolveAnalysisKind();
    ASSERT_TRUE(isDynamicStructural());
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    auto shownAndEnabled = [window](int16_t item) {
        WindowRef control = getDialogItem(window, item);
        return std::pair<bool, bool>{isWindowVisible(control), isWindowEnabled(control)};
    };
    EXPECT_EQ(shownAndEnabled(15), (std::pair<bool, bool>{true, false})) << "a linear set has no strain relations";
    chooseListEntry(window, 12, "Nonlinear");
    PropertySet* set = currentPropertySet;
    ASSERT_EQ(set->materialModel, 23);
    EXPECT_EQ(shownAndEnabled(15), (std::pair<bool, bool>{true, true}));
    char caption[64] = {};
    getDialogItemText(window, 15, caption);
    EXPECT_STREQ(caption, "Factor");

    seen = Seen();
    setModalDialogObserver(workInEditor);
    press(window, 15);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(seen.headline, "Dynamic Property Reduction Factor");
    EXPECT_EQ(seen.item, "Shear Modulus");
    EXPECT_EQ(seen.material, "Sand");
    EXPECT_EQ(seen.sandRows, 11);
    EXPECT_EQ(seen.sandFirst, "0.0001 1");
    EXPECT_EQ(seen.sandSecond, "0.0003162 0.913");
    EXPECT_EQ(seen.notices, (std::vector<std::string>{"Not applicable for nonlinear dynamic model."}));
    EXPECT_EQ(seen.itemAfterRefusal, "Shear Modulus");
    EXPECT_EQ(seen.dampingFourth, "0.0255");
    EXPECT_EQ(seen.rockRows, 15);
    EXPECT_EQ(seen.rockLast, "5 0.057");
    EXPECT_TRUE(isWindowVisible(window));

    EXPECT_EQ(set->relationKind, 5);
    EXPECT_EQ(set->relationCount, 3);
    EXPECT_EQ(set->drainageFlag, 0) << "strain relations need no switch";
    ASSERT_EQ(set->relationCurves[1].pointCount, 15);
    EXPECT_EQ(set->relationCurves[1].points[3][0], 0.001);
    EXPECT_EQ(set->relationCurves[1].points[3][1], 0.986);
    ASSERT_EQ(set->relationCurves[2].pointCount, 15);
    EXPECT_EQ(set->relationCurves[2].points[14][1], 0.057);
    EXPECT_EQ(set->relationCurves[0].points[3][1], 0.986) << "the modulus follows the shear factors";
    // The lookup the analyses use reads the stored table: halfway in x between 0.001 and
    // 0.002 lies halfway between 0.986 and 0.966.
    EXPECT_NEAR(lookupRelationFactor(set, 1, 0.0015), 0.976, 1e-12);
}

}  // namespace

// File > Project Setup... of the geotechnical edition runs its Project Setting: the
// analysis dimension, type and solver chosen in its combo boxes, the schemes and limits,
// and its "Change Units", which in the edition with both solvers offers the whole unit
// sets (dialog 1215) and elsewhere the single units (dialog 220).
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/property_set_records.h"
#include "exchange/geotechnical_project_setting.h"
#include "exchange/module_selection.h"
#include "exchange/sibling_solvers.h"
#include "geometry/geometry_editing.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/project_setup_dialog.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "results/result_menus.h"
#include "results/unit_system.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/program_entry.h"
#include "shell/units_setting_dialog.h"
#include "shell/view_windows.h"
#include "tests/graphics/model_builders.h"
#include "tests/support/stage_water_tables.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string itemText(WindowRef dialog, int16_t item) {
    char shown[128] = {};
    getDialogItemText(dialog, item, shown);
    return shown;
}

// The dialogs seen, in order, and what the steps found in them.
std::vector<uint16_t> seen;
void (*settingSteps)(WindowRef) = nullptr;
void (*unitsSteps)(WindowRef) = nullptr;
std::string labelBefore, labelAfter;

// The answer of the structural Project Setup run from the setting, unless steps are given.
int16_t structuralAnswer = itemCancel;
void (*structuralSteps)(WindowRef) = nullptr;
void (*moduleSteps)(WindowRef) = nullptr;
void (*helpSteps)(WindowRef) = nullptr;

void answer(WindowRef dialog, uint16_t number) {
    seen.push_back(number);
    if (number == dualProjectSetupTemplate && structuralSteps) structuralSteps(dialog);
    else if (number == dualProjectSetupTemplate) pressDialogItem(dialog, structuralAnswer);
    else if (number == moduleSelectionDialog && moduleSteps) moduleSteps(dialog);
    else if (number == projectSettingHelpDialog && helpSteps) helpSteps(dialog);
    else if (number == geotechnicalProjectSettingDialog && settingSteps) settingSteps(dialog);
    else if ((number == unitsOptionSettingTemplate || number == unitsSettingTemplate) && unitsSteps) unitsSteps(dialog);
    else pressDialogItem(dialog, itemCancel);
}

std::string frameTitle() {
    char title[256] = {};
    getWindowTitle(mainFrameWindow, title, sizeof title);
    return title;
}

// The structural Solve menu has "Auto Solve"; the geotechnical one has not.
bool structuralSolveMenuShown() {
    MenuRef solve = menuUnderBarEntry(mainFrameWindow, "Solve");
    return solve && findMenuItem(solve, "Auto Solve") >= 0;
}

// The pointer over the dialog a few pixels below the button, in the area that counts as
// on it though it lies outside the button.
void movePointerBelow(WindowRef dialog, int16_t button) {
    PixelRect client, r;
    getClientRectOnScreen(dialog, &client);
    getWindowRect(getDialogItem(dialog, button), &r);
    EXPECT_TRUE(simulateMouseMove(dialog, (r.left + r.right) / 2 - client.left, r.bottom - client.top + 12));
}

// A radio button takes a click on its mark or its text, not on the blank rest of its item.
bool pressRadioButton(WindowRef dialog, int16_t item) {
    WindowRef control = getDialogItem(dialog, item);
    PixelRect r;
    if (!control) return false;
    getClientRect(control, &r);
    const bool clicked = simulateClick(control, r.left + 6, (r.top + r.bottom) / 2);
    pumpProgramFor(40);
    return clicked;
}

class GeotechnicalProjectSettingFixture : public testing::Test {
protected:
    // The geotechnical edition, or with variant "0" the edition with both solvers running
    // the structural one.
    void startEdition(const char* brand, const char* variant = "3") {
        REQUIRE_WINDOW_SYSTEM();
        if (brand) setenv("QUADRIVEL_BRAND", brand, 1);
        setenv("QUADRIVEL_VARIANT", variant, 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        ASSERT_EQ(productVariant, atoi(variant));
        // The title card names the edition by the variant when it paints: it is done first.
        pumpProgramUntil([] { return !titleWindow || titleWindowState.painted; }, 5000);
        enableMenusForModel(true);
        seen.clear();
        setModalDialogObserver(answer);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        settingSteps = unitsSteps = structuralSteps = moduleSteps = helpSteps = nullptr;
        structuralAnswer = itemCancel;
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        unsetenv("QUADRIVEL_BRAND");
        setGeotechnicalProjectSettingDefaults();
        geotechnicalSettingActive = 0;
    }
    static void runNewModel() {
        seen.clear();
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "New..."));
        pumpProgramUntil([] { return seen.size() >= 2; }, 10000);
        pumpProgramFor(100);
    }
    static void runProjectSetup() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Project Setup..."));
        pumpProgramUntil([] { return !seen.empty() && seen.front() == geotechnicalProjectSettingDialog; }, 5000);
        pumpProgramFor(50);
    }
};

TEST_F(GeotechnicalProjectSettingFixture, OkTakesTheChosenDimensionSolverAndUnitSetAndCancelKeepsThem) {
    startEdition("3");
    ASSERT_EQ(editionBrand, structuralBrand);
    const GeotechnicalProjectSettingRecord before = GeotechnicalProjectSetting;
    EXPECT_EQ(before.solverType, 4);
    EXPECT_EQ(before.analysisType, consolidationType);

    // Cancel after choices leaves the setting and the model as they were.
    const int16_t kindBefore = analysisSettings.structuralKind;
    settingSteps = [](WindowRef dialog) {
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingSolverType, "Frontal"));
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, "3-dimensional"));
        EXPECT_TRUE(pressDialogItem(dialog, settingFirstOutOfBalance));
        EXPECT_TRUE(pressDialogItem(dialog, itemCancel));
    };
    runProjectSetup();
    EXPECT_EQ(GeotechnicalProjectSetting.solverType, 4);
    EXPECT_EQ(GeotechnicalProjectSetting.outOfBalanceScheme, 2);
    EXPECT_EQ(analysisSettings.structuralKind, kindBefore);

    // O.K.: 3-D, "GJ-BiCGStab", correcting load in the next increment, 80 iterations,
    // tolerance 0.005, and the unit set "N, mm, sec" from Change Units.
    seen.clear();
    settingSteps = [](WindowRef dialog) {
        // The combo boxes show the setting's defaults.
        EXPECT_EQ(getControlSelection(getDialogItem(dialog, settingSolverType)), 4);
        EXPECT_EQ(getControlSelection(getDialogItem(dialog, settingAnalysisType)), 1);
        EXPECT_TRUE(isCheckBoxChecked(dialog, settingFirstOutOfBalance + 2));
        EXPECT_TRUE(isCheckBoxChecked(dialog, settingFirstGeometryUpdate + 2));
        EXPECT_EQ(itemText(dialog, settingMaximumIterations), "50");
        labelBefore = itemText(dialog, settingUnitsLabel);
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, "3-dimensional"));
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingSolverType, "GJ-BiCGStab"));
        EXPECT_TRUE(pressDialogItem(dialog, settingFirstOutOfBalance + 1));
        replaceDialogFieldText(dialog, settingMaximumIterations, "80");
        replaceDialogFieldText(dialog, settingTolerance, "0.005");
        unitsSteps = [](WindowRef units) {
            saveScreenshot(units, "geotechnical-project-setting-unit-sets");
            EXPECT_TRUE(pressDialogItem(units, 9));   // "N, mm, sec"
            EXPECT_TRUE(pressDialogItem(units, itemOk));
        };
        EXPECT_TRUE(pressDialogItem(dialog, settingChangeUnits));
        labelAfter = itemText(dialog, settingUnitsLabel);
        saveScreenshot(dialog, "geotechnical-project-setting");
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    };
    runProjectSetup();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], unitsOptionSettingTemplate);
    EXPECT_EQ(geotechnicalSettingActive, 1);
    const GeotechnicalProjectSettingRecord& s = GeotechnicalProjectSetting;
    EXPECT_EQ(s.solverType, 7);
    EXPECT_EQ(s.outOfBalanceScheme, 1);
    EXPECT_EQ(s.geometryUpdateScheme, 2);
    EXPECT_EQ(s.maximumIterations, 80);
    EXPECT_EQ(s.tolerance, 0.005);
    EXPECT_EQ(analysisSettings.structuralKind, elementSolid);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementSolid);
    // The set's force, length and time: N, mm, sec.
    EXPECT_EQ(currentUnitSystem.unitsOn, 2);
    EXPECT_EQ(currentUnitSystem.forceUnit, 2);
    EXPECT_EQ(currentUnitSystem.lengthUnit, 2);
    EXPECT_EQ(currentUnitSystem.timeUnit, 0);
    EXPECT_NE(labelAfter, labelBefore);
    EXPECT_EQ(labelAfter, "Units: N, mm, sec");
}

// Changing the analysis type drops the property and field-condition sets made for the
// other type.
TEST_F(GeotechnicalProjectSettingFixture, AnotherAnalysisTypeDropsThePropertySets) {
    startEdition("3");
    ASSERT_NE(createPropertySet(elementPlaneStrain, 0), nullptr);
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    ASSERT_NE(appendFieldConditionSet(0, 1, 10.0), nullptr);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 1);
    // The same type again keeps them.
    settingSteps = [](WindowRef dialog) { EXPECT_TRUE(pressDialogItem(dialog, itemOk)); };
    runProjectSetup();
    EXPECT_EQ(attributeSetTables.propertySetCount, 1);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].count, 1);
    seen.clear();
    settingSteps = [](WindowRef dialog) {
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingAnalysisType, "Drained/Undrained"));
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    };
    runProjectSetup();
    EXPECT_EQ(GeotechnicalProjectSetting.analysisType, drainedUndrainedType);
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].count, 0);
}

// The stages' water tables and rainfall are given for one analysis: another analysis type
// or dimension empties every stage's copy; O.K. with the same setting keeps them.
TEST_F(GeotechnicalProjectSettingFixture, AnotherAnalysisTypeOrDimensionEmptiesTheStagesWaterTables) {
    startEdition("3");
    analysisSettings.staged = 1;
    struct Case {
        const char *what, *combo;
        int16_t item;
        bool emptied;
    };
    const Case cases[] = {{"the same setting", nullptr, 0, false},
                          {"another analysis type", "Drained/Undrained", settingAnalysisType, true},
                          {"another dimension", "3-dimensional", settingDimension, true}};
    static const Case* chosen = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chosen = &c;
        giveStagesWaterTablesAndRainfall(3);
        seen.clear();
        settingSteps = [](WindowRef dialog) {
            if (chosen->combo) EXPECT_TRUE(chooseComboEntryByKeys(dialog, chosen->item, chosen->combo));
            if (chosen->emptied) saveScreenshot(dialog, "geotechnical-setting-water-table-reset");
            EXPECT_TRUE(pressDialogItem(dialog, itemOk));
        };
        runProjectSetup();
        expectStagesWaterTablesAndRainfall(3, c.emptied);
    }
    dropStagesWaterTablesAndRainfall();
}

// The 3-dimensional setting turns the plane sets into solid ones (the plane elements lose
// them) and the plane cut-off into the 3-D one; back in plane strain the solid set is a
// plane one again. Sets of other types keep theirs; the in-situ table takes the
// dimension's row width.
TEST_F(GeotechnicalProjectSettingFixture, TheDimensionChosenTurnsThePropertySetsToItsTypes) {
    startEdition("3");
    analysisSettings.structuralKind = elementPlaneStrain;
    PropertySet* soil = createPropertySet(elementPlaneStrain, 0);
    PropertySet* cutoff = createPropertySet(elementCutoff, 0);
    PropertySet* truss = createPropertySet(elementTruss2d, 0);
    ASSERT_TRUE(soil && cutoff && truss);
    const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Node* n[4];
    for (int k = 0; k < 4; ++k) n[k] = addNodeAt(corners[k]);
    Element* quad = elementOver({n[0], n[1], n[2], n[3]}, soil, 2);
    surfaceOver({quad});
    struct Case {
        const char* dimension;
        int16_t soil, cutoff;
        int16_t rowWidth, valuesPerRow;   // of the in-situ stress table
    };
    const Case cases[] = {{"3-dimensional", elementSolid, elementCutoff3d, 11, 10},
                          {"Plane Strain", elementPlaneStrain, elementCutoff, 9, 8}};
    static const char* chosen = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dimension);
        chosen = c.dimension;
        seen.clear();
        settingSteps = [](WindowRef dialog) {
            EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, chosen));
            EXPECT_TRUE(pressDialogItem(dialog, itemOk));
        };
        runProjectSetup();
        EXPECT_EQ(soil->elementType, c.soil);
        EXPECT_EQ(cutoff->elementType, c.cutoff);
        EXPECT_EQ(truss->elementType, elementTruss2d);
        EXPECT_EQ(attributeSetTables.propertySetCount, 3);
        EXPECT_EQ(quad->propertySet, nullptr);
        EXPECT_EQ(inSituStress.inSituStressField.tableColumnCapacity, c.rowWidth);
        EXPECT_EQ(inSituStress.inSituStressField.valuesPerRow, c.valuesPerRow);
        EXPECT_EQ(inSituStress.inSituStressField.verticalDirection, 1);
    }
}

// "Switch to Trelvane" runs the structural Project Setup over the hidden setting: its
// Cancel comes back to the setting, its O.K. turns the program to the structural solver
// and ends the setting without applying it.
TEST_F(GeotechnicalProjectSettingFixture, SwitchToTrelvaneRunsTheStructuralSetupAndTurnsToItsSolver) {
    startEdition("3");
    const int16_t solverBefore = GeotechnicalProjectSetting.solverType;
    settingSteps = [](WindowRef dialog) {
        EXPECT_TRUE(isWindowVisible(getDialogItem(dialog, settingSwitchToStructural)));
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingSolverType, "Frontal"));
        structuralAnswer = itemCancel;
        EXPECT_TRUE(pressDialogItem(dialog, settingSwitchToStructural));
        EXPECT_TRUE(isWindowVisible(dialog));
        EXPECT_TRUE(isGeotechnicalVariant());
        structuralAnswer = itemOk;
        EXPECT_TRUE(pressDialogItem(dialog, settingSwitchToStructural));
    };
    runProjectSetup();
    pumpProgramUntil([] { return productVariant == variantStandard; }, 5000);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], dualProjectSetupTemplate);
    EXPECT_EQ(seen[2], dualProjectSetupTemplate);
    EXPECT_EQ(productVariant, variantStandard);
    char title[256] = {};
    getWindowTitle(mainFrameWindow, title, sizeof title);
    EXPECT_EQ(std::string(title).rfind("Trelvane :  ", 0), 0u) << title;
    // The setting was not taken: the solver chosen in it is dropped.
    EXPECT_EQ(GeotechnicalProjectSetting.solverType, solverBefore);
    EXPECT_EQ(geotechnicalSettingActive, 0);
}

// File > New... runs the setting for the new model: the dimension may change even while
// the old model holds a volume mesh (the Project Setting command keeps it then); Cancel
// keeps the old model, O.K. starts an empty one with the dimension and solver chosen.
TEST_F(GeotechnicalProjectSettingFixture, FileNewRunsTheSettingWithTheDimensionFreeAndStartsFromIt) {
    startEdition(nullptr);
    analysisSettings.structuralKind = elementSolid;
    const double corner[3] = {0, 0, 0};
    brickBlock(corner, 1, createPropertySet(elementSolid, 0), nullptr);
    modelFileState.modelModifiedFlag = 0;
    static bool dimensionEnabled;
    settingSteps = [](WindowRef dialog) {
        dimensionEnabled = isWindowEnabled(getDialogItem(dialog, settingDimension));
        EXPECT_TRUE(pressDialogItem(dialog, itemCancel));
    };
    runProjectSetup();
    EXPECT_FALSE(dimensionEnabled);

    auto runNew = [] {
        seen.clear();
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "New..."));
        pumpProgramUntil([] { return !seen.empty() && seen.front() == geotechnicalProjectSettingDialog; }, 5000);
        pumpProgramFor(100);
    };
    dimensionEnabled = false;
    runNew();
    EXPECT_TRUE(dimensionEnabled);
    EXPECT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(analysisSettings.structuralKind, elementSolid);

    settingSteps = [](WindowRef dialog) {
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, "Plane Strain"));
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingSolverType, "Frontal"));
        saveScreenshot(dialog, "geotechnical-project-setting-new-model");
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    };
    runNew();
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(analysisSettings.structuralKind, elementPlaneStrain);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    EXPECT_EQ(analysisSettings.analysisDimension, 2);
    EXPECT_EQ(GeotechnicalProjectSetting.solverType, 1);
    EXPECT_EQ(inSituStress.inSituStressField.tableColumnCapacity, 9);
    EXPECT_EQ(inSituStress.inSituStressField.valuesPerRow, 8);
}

// In the edition with both solvers File > New... asks for the module first. The pointer
// below a button shows its hover picture; the set-up of the module chosen follows, and
// the program turns to that module only when the set-up is accepted: Cancel leaves the
// old model and the solver running as they were. Escape chooses the structural module.
TEST_F(GeotechnicalProjectSettingFixture, FileNewAsksForTheModuleAndTurnsToItWhenItsSetupIsAccepted) {
    startEdition("3");
    ASSERT_NE(createPropertySet(elementPlaneStrain, 0), nullptr);
    modelFileState.modelModifiedFlag = 0;
    const std::string titleBefore = frameTitle();
    ASSERT_EQ(titleBefore.rfind("Talmuro :  ", 0), 0u) << titleBefore;

    static int16_t pictures[3][2];
    moduleSteps = [](WindowRef dialog) {
        pumpProgramUntil([] { return moduleButtonPicture(1) != 0; }, 5000);
        pictures[0][0] = moduleButtonPicture(1);
        pictures[0][1] = moduleButtonPicture(2);
        movePointerBelow(dialog, moduleStructuralButton);
        pumpProgramUntil([] { return moduleButtonPicture(2) == pictureStructuralModuleHover; }, 5000);
        pictures[1][0] = moduleButtonPicture(1);
        pictures[1][1] = moduleButtonPicture(2);
        saveScreenshot(dialog, "module-selection-hover");
        movePointerBelow(dialog, moduleGeotechnicalButton);
        pumpProgramUntil([] { return moduleButtonPicture(1) == pictureGeotechnicalModuleHover; }, 5000);
        pictures[2][0] = moduleButtonPicture(1);
        pictures[2][1] = moduleButtonPicture(2);
        EXPECT_TRUE(clickDialogItem(dialog, moduleStructuralButton));
    };
    structuralSteps = [](WindowRef dialog) {
        EXPECT_TRUE(isStandardVariant());
        EXPECT_TRUE(pressDialogItem(dialog, itemCancel));
    };
    runNewModel();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], moduleSelectionDialog);
    EXPECT_EQ(seen[1], dualProjectSetupTemplate);
    const int16_t expected[3][2] = {{pictureGeotechnicalModule, pictureStructuralModule},
                                    {pictureGeotechnicalModule, pictureStructuralModuleHover},
                                    {pictureGeotechnicalModuleHover, pictureStructuralModule}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(pictures[k][0], expected[k][0]) << k;
        EXPECT_EQ(pictures[k][1], expected[k][1]) << k;
    }
    // Cancelled: the old model under the geotechnical solver.
    EXPECT_TRUE(isGeotechnicalVariant());
    EXPECT_EQ(frameTitle(), titleBefore);
    EXPECT_FALSE(structuralSolveMenuShown());
    EXPECT_EQ(attributeSetTables.propertySetCount, 1);

    // Escape, then O.K.: an empty model under the structural solver, asked nothing.
    AnsweredMessageBoxes boxes(answerYes);
    moduleSteps = [](WindowRef dialog) { EXPECT_TRUE(simulateKeyIn(dialog, vkEscape)); };
    structuralSteps = [](WindowRef dialog) { EXPECT_TRUE(pressDialogItem(dialog, itemOk)); };
    runNewModel();
    pumpProgramUntil([] { return isStandardVariant(); }, 5000);
    EXPECT_EQ(seen[0], moduleSelectionDialog);
    EXPECT_TRUE(isStandardVariant());
    EXPECT_EQ(frameTitle().rfind("Trelvane :  ", 0), 0u) << frameTitle();
    EXPECT_TRUE(structuralSolveMenuShown());
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_TRUE(boxes.boxes().empty());

    // Button 1: the geotechnical setting of the new model, its dimension taken.
    moduleSteps = [](WindowRef dialog) { EXPECT_TRUE(clickDialogItem(dialog, moduleGeotechnicalButton)); };
    settingSteps = [](WindowRef dialog) {
        EXPECT_TRUE(isWindowEnabled(getDialogItem(dialog, settingDimension)));
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, "Axisymmetric"));
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    };
    runNewModel();
    pumpProgramUntil([] { return isGeotechnicalVariant(); }, 5000);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], geotechnicalProjectSettingDialog);
    EXPECT_TRUE(isGeotechnicalVariant());
    EXPECT_EQ(frameTitle().rfind("Talmuro :  ", 0), 0u) << frameTitle();
    EXPECT_FALSE(structuralSolveMenuShown());
    EXPECT_EQ(analysisSettings.structuralKind, elementAxisymmetric);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementAxisymmetric);
    EXPECT_TRUE(boxes.boxes().empty());
}

// A new model set up through "Switch to Talmuro": the setting runs for a new model (its
// dimension free) and the empty model starts under the geotechnical solver from it.
TEST_F(GeotechnicalProjectSettingFixture, FileNewThroughSwitchToTalmuroStartsTheModelUnderTheGeotechnicalSolver) {
    startEdition("3", "0");
    modelFileState.modelModifiedFlag = 0;
    AnsweredMessageBoxes boxes(answerNo);
    moduleSteps = [](WindowRef dialog) { EXPECT_TRUE(simulateKeyIn(dialog, vkEscape)); };
    structuralSteps = [](WindowRef dialog) { EXPECT_TRUE(pressDialogItem(dialog, setupSwitchEdition)); };
    static bool dimensionFree;
    dimensionFree = false;
    settingSteps = [](WindowRef dialog) {
        dimensionFree = GeotechnicalProjectSetting.dimensionMayChange == 1;
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, "3-dimensional"));
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    };
    runNewModel();
    pumpProgramUntil([] { return isGeotechnicalVariant(); }, 5000);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], moduleSelectionDialog);
    EXPECT_EQ(seen[1], dualProjectSetupTemplate);
    EXPECT_EQ(seen[2], geotechnicalProjectSettingDialog);
    EXPECT_TRUE(dimensionFree);
    EXPECT_TRUE(isGeotechnicalVariant());
    EXPECT_EQ(frameTitle().rfind("Talmuro :  ", 0), 0u) << frameTitle();
    EXPECT_EQ(analysisSettings.structuralKind, elementSolid);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementSolid);
    EXPECT_EQ(inSituStress.inSituStressField.tableColumnCapacity, 11);
    EXPECT_EQ(inSituStress.inSituStressField.valuesPerRow, 10);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
}

constexpr int16_t setupShell = 7;

// "Switch to Talmuro" in the structural Project Setup runs the geotechnical setting over
// it: Cancel comes back with the choices made in the setup; O.K. drops them and turns the
// program to the geotechnical solver with the dimension chosen in the setting, after the
// question about the model's sets (No keeps them).
TEST_F(GeotechnicalProjectSettingFixture, SwitchToTalmuroRunsTheSettingAndTurnsToItsSolver) {
    startEdition("3", "0");
    ASSERT_NE(createPropertySet(elementPlaneStress, 0), nullptr);
    AnsweredMessageBoxes boxes(answerNo);
    static int settingRuns;
    static bool backInSetup, choiceKept;
    settingRuns = 0;
    backInSetup = choiceKept = false;
    structuralSteps = [](WindowRef dialog) {
        EXPECT_TRUE(isWindowVisible(getDialogItem(dialog, setupSwitchEdition)));
        EXPECT_TRUE(pressDialogItem(dialog, setupShell));
        EXPECT_EQ(analysisSettings.structuralKind, elementShell);
        EXPECT_TRUE(pressDialogItem(dialog, setupStaged));
        EXPECT_EQ(analysisSettings.staged, 1);
        EXPECT_TRUE(pressDialogItem(dialog, setupSwitchEdition));
        backInSetup = isWindowVisible(dialog);
        choiceKept = analysisSettings.structuralKind == elementShell && analysisSettings.staged == 1;
        saveScreenshot(dialog, "project-setup-switch-to-talmuro");
        EXPECT_TRUE(pressDialogItem(dialog, setupSwitchEdition));
    };
    settingSteps = [](WindowRef dialog) {
        // The structural solver runs: there is nothing to switch back to.
        EXPECT_FALSE(isWindowVisible(getDialogItem(dialog, settingSwitchToStructural)));
        if (settingRuns++ == 0) {
            EXPECT_TRUE(pressDialogItem(dialog, itemCancel));
            return;
        }
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, "Axisymmetric"));
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Project Setup..."));
    pumpProgramUntil([] { return isGeotechnicalVariant(); }, 10000);
    pumpProgramFor(50);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], dualProjectSetupTemplate);
    EXPECT_EQ(seen[1], geotechnicalProjectSettingDialog);
    EXPECT_EQ(seen[2], geotechnicalProjectSettingDialog);
    EXPECT_TRUE(backInSetup);
    EXPECT_TRUE(choiceKept);
    ASSERT_TRUE(isGeotechnicalVariant());
    EXPECT_EQ(frameTitle().rfind("Talmuro :  ", 0), 0u) << frameTitle();
    EXPECT_FALSE(structuralSolveMenuShown());
    EXPECT_EQ(analysisSettings.structuralKind, elementAxisymmetric);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementAxisymmetric);
    EXPECT_EQ(analysisSettings.staged, 0);
    EXPECT_EQ(geotechnicalSettingActive, 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("property sets"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_EQ(attributeSetTables.propertySetCount, 1);
}

// Turning to the structural solver through "Switch to Trelvane" drops the geotechnical
// property and field-condition sets, asking nothing: the structural catalogue cannot
// read them. The title and the Solve menu become the structural module's.
TEST_F(GeotechnicalProjectSettingFixture, SwitchToTrelvaneClearsThePropertyAndFieldConditionSets) {
    startEdition("3");
    ASSERT_NE(createPropertySet(elementPlaneStrain, 0), nullptr);
    ASSERT_NE(appendFieldConditionSet(0, 1, 10.0), nullptr);
    AnsweredMessageBoxes boxes(answerNo);
    seen.clear();
    structuralAnswer = itemOk;
    settingSteps = [](WindowRef dialog) {
        saveScreenshot(dialog, "project-setting-before-switch");
        EXPECT_TRUE(pressDialogItem(dialog, settingSwitchToStructural));
    };
    runProjectSetup();
    pumpProgramUntil([] { return isStandardVariant(); }, 5000);
    ASSERT_TRUE(isStandardVariant());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].count, 0);
    EXPECT_EQ(frameTitle().rfind("Trelvane :  ", 0), 0u) << frameTitle();
    EXPECT_TRUE(structuralSolveMenuShown());
}

// Each "?" of the setting opens the help with its topic's picture over the setting, and
// its Close comes back to the setting.
TEST_F(GeotechnicalProjectSettingFixture, EachQuestionMarkShowsItsTopicsPictureUntilClose) {
    startEdition("3");
    static std::vector<int16_t> pictures;
    static std::vector<bool> drawn;
    pictures.clear();
    drawn.clear();
    helpSteps = [](WindowRef help) {
        pictures.push_back(GeotechnicalProjectSetting.helpPicture);
        drawn.push_back(getDialogItemBitmap(help, projectSettingHelpPictureItem) != nullptr);
        const std::string name = "project-setting-help-" + std::to_string(pictures.size());
        saveScreenshot(help, name.c_str());
        EXPECT_TRUE(pressDialogItem(help, itemOk));
    };
    static bool settingShownAfterEach;
    settingShownAfterEach = true;
    settingSteps = [](WindowRef dialog) {
        for (int16_t k = 0; k < 5; ++k) {
            EXPECT_TRUE(pressDialogItem(dialog, (int16_t)(settingFirstHelp + k)));
            static size_t wanted;
            wanted = (size_t)k + 1;
            pumpProgramUntil([] { return pictures.size() >= wanted; }, 5000);
            settingShownAfterEach = settingShownAfterEach && isWindowVisible(dialog);
        }
        EXPECT_TRUE(pressDialogItem(dialog, itemCancel));
    };
    runProjectSetup();
    ASSERT_EQ(seen.size(), 6u);
    for (size_t k = 1; k < seen.size(); ++k) EXPECT_EQ(seen[k], projectSettingHelpDialog);
    EXPECT_EQ(pictures, (std::vector<int16_t>{4101, 4102, 4103, 4104, 4105}));
    EXPECT_EQ(drawn, std::vector<bool>(5, true));
    EXPECT_TRUE(settingShownAfterEach);
}

// The program starts, and File > New... starts a model, with the setting's analysis:
// structural plane strain in 2-D, material nonlinearity and staged construction on, the
// other switches off, a sibling run that analyses and extracts; the new model keeps only
// the dimension chosen. O.K. of the Project Setting greys the result menu of the results
// it dropped at once and puts the Project command back to its defaults for the dimension;
// Cancel puts back every value changed.
TEST_F(GeotechnicalProjectSettingFixture, TheSettingResetsTheAnalysisAndItsOkSetsTheMenusAndTheProjection) {
    startEdition("3");
    auto expectSettingsAnalysis = [](int16_t kind, int16_t dimension) {
        const AnalysisSettings& a = analysisSettings;
        EXPECT_EQ(a.analysisFamily, analysisStructural);
        EXPECT_EQ(a.analysisDimension, dimension);
        EXPECT_EQ(a.structuralKind, kind);
        EXPECT_EQ(a.activeAnalysisKind, kind);
        EXPECT_EQ(a.fieldKind, kindNone);
        EXPECT_EQ(a.materialNonlinear, 1);
        EXPECT_EQ(a.staged, 1);
        for (int16_t off : {a.geometricNonlinear, a.heatNonlinear, a.dynamic, a.consolidationSettlement, a.transient,
                            a.coupled, a.destructive})
            EXPECT_EQ(off, 0);
        EXPECT_EQ(WorkFlowOption, 0);
    };
    {
        SCOPED_TRACE("start-up");
        expectSettingsAnalysis(elementPlaneStrain, 2);
    }
    analysisSettings.dynamic = analysisSettings.transient = 1;
    analysisSettings.staged = 0;
    WorkFlowOption = 2;
    modelFileState.modelModifiedFlag = 0;
    moduleSteps = [](WindowRef dialog) { EXPECT_TRUE(clickDialogItem(dialog, moduleGeotechnicalButton)); };
    settingSteps = [](WindowRef dialog) {
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, "3-dimensional"));
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    };
    runNewModel();
    ASSERT_EQ(seen, (std::vector<uint16_t>{moduleSelectionDialog, geotechnicalProjectSettingDialog}));
    {
        SCOPED_TRACE("File > New");
        expectSettingsAnalysis(elementSolid, 3);
        EXPECT_EQ(ProjectionSettings.sourceKind, 2);
    }

    // A solved plane-strain model whose Project command was set otherwise.
    seen.clear();
    settingSteps = [](WindowRef dialog) {
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, "Plane Strain"));
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    };
    runProjectSetup();
    ASSERT_EQ(analysisSettings.analysisDimension, 2);
    EXPECT_EQ(ProjectionSettings.sourceKind, 1);
    analysisSetup.solutionState = 2;
    updateResultMenus();
    ASSERT_TRUE(menuItemState(mainFrameWindow, "Postpro", "Contour...") >= 0);
    ASSERT_FALSE(menuItemState(mainFrameWindow, "Postpro", "Contour...") & menuEntryGrayed);
    ProjectionSettings = {1, 4, 0, 0, 0};

    // Cancel after every kind of change: all put back, results and menus untouched.
    const GeotechnicalProjectSettingRecord before = GeotechnicalProjectSetting;
    seen.clear();
    settingSteps = [](WindowRef dialog) {
        EXPECT_TRUE(pressRadioButton(dialog, settingFirstOutOfBalance));
        EXPECT_TRUE(pressRadioButton(dialog, settingFirstGeometryUpdate + 1));
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, "Axisymmetric"));
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingAnalysisType, "Drained/Undrained"));
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingSolverType, "MJ-PCG"));
        replaceDialogFieldText(dialog, settingMaximumIterations, "75");
        replaceDialogFieldText(dialog, settingTolerance, "0.002");
        // Taken as the fields and radios report them.
        EXPECT_TRUE(pumpProgramUntil(
            [] {
                const GeotechnicalProjectSettingRecord& s = GeotechnicalProjectSetting;
                return s.maximumIterations == 75 && s.tolerance == 0.002 && s.geometryUpdateScheme == 1 &&
                       s.outOfBalanceScheme == 0 && s.solverType == 2 && s.analysisType == drainedUndrainedType;
            },
            3000));
        EXPECT_TRUE(pressDialogItem(dialog, itemCancel));
    };
    runProjectSetup();
    const GeotechnicalProjectSettingRecord& s = GeotechnicalProjectSetting;
    EXPECT_EQ(s.analysisType, before.analysisType);
    EXPECT_EQ(s.solverType, before.solverType);
    EXPECT_EQ(s.outOfBalanceScheme, before.outOfBalanceScheme);
    EXPECT_EQ(s.geometryUpdateScheme, before.geometryUpdateScheme);
    EXPECT_EQ(s.maximumIterations, before.maximumIterations);
    EXPECT_EQ(s.tolerance, before.tolerance);
    EXPECT_EQ(analysisSettings.structuralKind, elementPlaneStrain);
    EXPECT_EQ(analysisSetup.solutionState, 2);
    EXPECT_EQ(ProjectionSettings.target, 4);

    // O.K. with another analysis type and dimension.
    seen.clear();
    settingSteps = [](WindowRef dialog) {
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingAnalysisType, "Drained/Undrained"));
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, settingDimension, "3-dimensional"));
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    };
    runProjectSetup();
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Postpro", "Contour...") & menuEntryGrayed);
    EXPECT_EQ(ProjectionSettings.sourceKind, 2);
    EXPECT_EQ(ProjectionSettings.target, 1);
    EXPECT_EQ(ProjectionSettings.deleteOriginal, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
}

// Without the second solver the units dialog keeps its single units.
TEST_F(GeotechnicalProjectSettingFixture, WithoutTheSecondSolverChangeUnitsOffersTheSingleUnits) {
    startEdition(nullptr);
    ASSERT_NE(editionBrand, structuralBrand);
    settingSteps = [](WindowRef dialog) {
        unitsSteps = [](WindowRef units) { EXPECT_TRUE(pressDialogItem(units, itemCancel)); };
        EXPECT_FALSE(isWindowVisible(getDialogItem(dialog, settingSwitchToStructural)));
        EXPECT_TRUE(pressDialogItem(dialog, settingChangeUnits));
        EXPECT_TRUE(pressDialogItem(dialog, itemCancel));
    };
    runProjectSetup();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], unitsSettingTemplate);
}

}  // namespace

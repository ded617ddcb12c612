// File > "Project Setup..." in the edition for outside solvers, as a user reaches it:
// dialog 132 opens on the chosen solver; the 3-D consolidation solver forces Lame's
// constants and "3D Solid" and greys them; Cancel puts back every setting; O.K. after a
// change of solver and unit system applies it (the water's unit weight and the
// atmospheric pressure of the new units) and O.K. without change leaves it all alone.
#include <gtest/gtest.h>

#include "exchange/outside_solver_setup.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "exchange/outside_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/frame_window.h"
#include "tests/support/running_frame.h"
#include "tests/support/stage_water_tables.h"

#include <array>
#include <functional>

namespace {

// Drives the setup dialog from inside its own modal loop. The fixture starts the program's frame
// and installs an observer; when the dialog opens, the observer hands it to the function the test
// has stored in the shared record, which presses items, notes their state and closes the dialog.
// Control states must be noted there, since the controls are gone afterwards, while the settings
// are compared once the menu command is over. The settings are globals, so tests put back or drop
// what the fixture does not reset. The last test opens no dialog and converts property sets
// directly.
struct NoModel : public ::testing::Test {
    void SetUp() override {}
    void TearDown() override {}
};

struct ItemState {
    bool checked, enabled, visible;
};

// An item the dialog lacks reads as unchecked, disabled and hidden. An expectation of false can
// thus also be met by a missing item, whereas an expectation of true proves that the item exists.
ItemState itemState(WindowRef dialog, int16_t item) {
    WindowRef control = getDialogItem(dialog, item);
    if (!control) return {false, false, false};
    return {isCheckBoxChecked(dialog, item), isWindowEnabled(control), isWindowVisible(control)};
}

struct Seen {
    bool opened = false;
    // Usually a lambda that refers to the test's local variables, so it must not be called once
    // that test has returned.
    std::function<void(WindowRef)> answer;
};
Seen seen;

void answerSetup(WindowRef dialog, uint16_t number) {
    // The observer is told of other modal dialogs as well; those are left alone.
    if (number != outsideSolverSetupTemplate) return;
    seen.opened = true;
    if (seen.answer) seen.answer(dialog);
}

// Copies the eight words by value. outsideSetupWord gives access to the live setting, so only a
// copy can show later what a click or Cancel has changed.
std::array<int16_t, 8> settingWords() {
    std::array<int16_t, 8> words{};
    for (int16_t w = 0; w < 8; ++w) words[(size_t)w] = outsideSetupWord(w);
    return words;
}

class OutsideSolverSetupWindow : public InRunningFrame<NoModel> {
protected:
    // The first test counts on how this edition starts: 3-D stress solver, staged analysis and SI
    // units.
    const char* edition() const override { return "6"; }
    void SetUp() override {
        InRunningFrame<NoModel>::SetUp();
        // Drops the function left by the test before, whose captured variables no longer exist,
        // and clears opened so that the wait for the dialog is a real one.
        seen = Seen{};
        setModalDialogObserver(answerSetup);
    }
    void TearDown() override {
        // The observer goes first, so a dialog that opens while the frame shuts down no longer
        // reaches the test's function. The solver kind is a global and would otherwise stay chosen
        // for later tests.
        setModalDialogObserver(nullptr);
        outsideSolverKind = outsideSolverNone;
        InRunningFrame<NoModel>::TearDown();
    }
    // A failed ASSERT in here returns from this helper only; the calling test runs on to its own
    // expectations.
    void projectSetupByMenu() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Project Setup..."));
        ASSERT_TRUE(pumpProgramUntil([] { return seen.opened; }, 15000));
        // The wait above ends as soon as the dialog is known to have opened. This extra time lets
        // the command finish after the button has been pressed.
        pumpProgramFor(100);
    }
};

TEST_F(OutsideSolverSetupWindow, TheSolidConsolidationSolverForcesLameAndSolidAndCancelPutsEveryFieldBack) {
    const std::array<int16_t, 8> before = settingWords();
    const AnalysisSettings settingsBefore = analysisSettings;
    // Declared outside the lambda because they are filled while the dialog is open and judged
    // after it has closed.
    ItemState solidStress{}, lame{}, lameLine{}, solid{}, plane{}, axisymmetric{}, modelTypes{}, space{}, units{};
    seen.answer = [&](WindowRef dialog) {
        // The solver buttons follow one another in the order of the kinds, which count from 1;
        // hence the minus one.
        solidStress = itemState(dialog, outsideSetupFirstSolver + outsideSolidStress - 1);
        saveScreenshot(dialog, "outside-setup-solid-stress");
        pressDialogItem(dialog, outsideSetupFirstSolver + outsideSolidConsolidation - 1);
        lame = itemState(dialog, outsideSetupLameConstants);
        lameLine = itemState(dialog, outsideSetupLameLine);
        solid = itemState(dialog, outsideSetupSolid);
        plane = itemState(dialog, outsideSetupPlaneStrain);
        axisymmetric = itemState(dialog, outsideSetupAxisymmetric);
        modelTypes = itemState(dialog, outsideSetupModelTypeGroup);
        space = itemState(dialog, outsideSetupSpaceGroup);
        saveScreenshot(dialog, "outside-setup-solid-consolidation");
        // Units and analysis type are changed as well, so that Cancel has more to put back than
        // the solver. The state read just below proves that the click on the units took effect.
        pressDialogItem(dialog, outsideSetupMks);
        pressDialogItem(dialog, outsideSetupConsolidation);
        units = itemState(dialog, outsideSetupMks);
        pressDialogItem(dialog, itemCancel);
    };
    projectSetupByMenu();
    EXPECT_TRUE(solidStress.checked) << "the edition starts readied for the 3-D stress solver";
    EXPECT_EQ(settingsBefore.structuralKind, elementSolid);
    EXPECT_EQ(settingsBefore.staged, 1);
    EXPECT_EQ(outsideSetupWord(editionWordUnitSystem), outsideUnitsSi);
    EXPECT_TRUE(lame.checked && !lame.enabled && lame.visible) << "Lame's constants forced and greyed";
    EXPECT_FALSE(lameLine.enabled);
    // "3D Solid" is the one model type left enabled, while the two 2-D choices are greyed. Lame's
    // constants differ: they are checked and greyed at once.
    EXPECT_TRUE(solid.checked && solid.enabled);
    EXPECT_FALSE(plane.enabled || axisymmetric.enabled || plane.checked);
    EXPECT_FALSE(modelTypes.visible) << "the stress solvers' group steps aside";
    EXPECT_TRUE(space.visible);
    EXPECT_TRUE(units.checked);
    // The clicks write straight into these words while the dialog is open, so equality here means
    // that Cancel restored them, not that nothing was written.
    EXPECT_EQ(settingWords(), before) << "Cancel puts back every setting the clicks changed";
    EXPECT_EQ(analysisSettings.analysisDimension, settingsBefore.analysisDimension);
    EXPECT_EQ(analysisSettings.structuralKind, settingsBefore.structuralKind);
    EXPECT_EQ(analysisSettings.staged, settingsBefore.staged);
}

TEST_F(OutsideSolverSetupWindow, OkAppliesTheNewSolverAndTheUnitsDefaultsOfWaterAndAir) {
    // The 2-D stress solver with Mohr-Coulomb, which the 3-D one does not offer.
    outsideSolverKind = outsidePlaneStress;
    outsideSetupWord(editionWordModelType) = outsideModelMohrCoulomb;
    OutsideSolverOptions& options = modelFileState.outsideSolverOptions.options;
    // Both values must differ from what the new units bring, or their replacement could not be
    // seen.
    options.waterUnitWeight = 9.81;
    options.atmosphericPressure = 100.0;
    ItemState mohrCoulombGreyed{}, modified{};
    seen.answer = [&](WindowRef dialog) {
        pressDialogItem(dialog, outsideSetupFirstSolver + outsideSolidStress - 1);
        // Read after the solver button is pressed: the change greys Mohr-Coulomb and moves the
        // choice to the modified model without a further click.
        mohrCoulombGreyed = itemState(dialog, outsideSetupMohrCoulomb);
        modified = itemState(dialog, outsideSetupModifiedMohrCoulomb);
        pressDialogItem(dialog, outsideSetupMks);
        saveScreenshot(dialog, "outside-setup-ok");
        pressDialogItem(dialog, itemOk);
    };
    projectSetupByMenu();
    EXPECT_EQ(outsideSolverKind, outsideSolidStress);
    EXPECT_EQ(outsideSetupWord(editionWordModelType), outsideModelModifiedMohrCoulomb);
    EXPECT_TRUE(modified.checked);
    EXPECT_FALSE(mohrCoulombGreyed.enabled);
    EXPECT_EQ(outsideSetupWord(editionWordUnitSystem), outsideUnitsMks);
    // In the MKS units the defaults are 1.0 and 10.333, and they replace the 9.81 and 100.0 set
    // above.
    EXPECT_EQ(options.waterUnitWeight, 1.0);
    EXPECT_EQ(options.atmosphericPressure, 10.333);
    EXPECT_EQ(analysisSettings.materialNonlinear, 1) << "a nonlinear model type";
    EXPECT_EQ(analysisSettings.analysisDimension, 3);
    EXPECT_EQ(analysisSettings.structuralKind, elementSolid);
}

TEST_F(OutsideSolverSetupWindow, OkWithoutAChangeLeavesTheOptionsAlone) {
    OutsideSolverOptions& options = modelFileState.outsideSolverOptions.options;
    options.waterUnitWeight = 9.81;
    seen.answer = [](WindowRef dialog) { pressDialogItem(dialog, itemOk); };
    // Called directly instead of through the menu, to see the return value. The call comes back
    // only when the dialog is closed, so the observer must have pressed O.K. by then.
    EXPECT_EQ(showOutsideSolverProjectSetup(mainFrameWindow), -1);
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(options.waterUnitWeight, 9.81);
}

// The stages' water tables and rainfall of one solver's set-up are not carried to another:
// O.K. after a change of solver empties every stage's copy; O.K. without one keeps them.
TEST_F(OutsideSolverSetupWindow, AnotherSolverEmptiesTheStagesWaterTablesAndRainfall) {
    // The stages' copies matter only in a staged analysis, so the test stops here if the edition
    // did not start with one.
    ASSERT_EQ(analysisSettings.staged, 1);
    giveStagesWaterTablesAndRainfall(3);
    seen.answer = [](WindowRef dialog) { pressDialogItem(dialog, itemOk); };
    projectSetupByMenu();
    // The flag tells whether the copies are expected to be empty: false after the unchanged O.K.,
    // true after the change of solver.
    expectStagesWaterTablesAndRainfall(3, false);
    // Without this reset, opened would still be true from the first round and the second wait
    // would end before the dialog is there.
    seen = Seen{};
    seen.answer = [](WindowRef dialog) {
        pressDialogItem(dialog, outsideSetupFirstSolver + outsideSolidConsolidation - 1);
        saveScreenshot(dialog, "outside-setup-water-table-reset");
        pressDialogItem(dialog, itemOk);
    };
    projectSetupByMenu();
    ASSERT_EQ(outsideSolverKind, outsideSolidConsolidation);
    // Still staged under the new solver, so the empty copies come from the reset and not from the
    // stages having been given up.
    ASSERT_EQ(analysisSettings.staged, 1);
    expectStagesWaterTablesAndRainfall(3, true);
    // The copies were given by this test and are taken away again for the next one.
    dropStagesWaterTablesAndRainfall();
}

TEST_F(OutsideSolverSetupWindow, EitherConsolidationSolverTakesDruckerPragerAndThe3dSeepageOneItsOwnGroups) {
    ItemState permeability{}, time{}, staged{}, unitGroup{};
    int16_t planeType = -1;
    seen.answer = [&](WindowRef dialog) {
        // The 2-D consolidation solver is chosen only in passing. Its model type has to be read at
        // once, before the next solver button changes the settings again.
        pressDialogItem(dialog, outsideSetupFirstSolver + outsidePlaneConsolidation - 1);
        planeType = outsideSetupWord(editionWordModelType);
        pressDialogItem(dialog, outsideSetupFirstSolver + outsideVolumeSeepage - 1);
        // The permeability units are buttons in a row and the setting is the offset from the
        // first, so the button at +2 must store 2.
        pressDialogItem(dialog, outsideSetupFirstPermeability + 2);
        pressDialogItem(dialog, outsideSetupTransient);
        permeability = itemState(dialog, outsideSetupFirstPermeability + 2);
        time = itemState(dialog, outsideSetupTransient);
        staged = itemState(dialog, outsideSetupStaged);
        unitGroup = itemState(dialog, outsideSetupUnitGroup);
        saveScreenshot(dialog, "outside-setup-seepage");
        pressDialogItem(dialog, itemOk);
    };
    projectSetupByMenu();
    EXPECT_EQ(planeType, outsideModelDruckerPrager);
    EXPECT_TRUE(permeability.visible && permeability.checked);
    EXPECT_TRUE(time.visible && time.checked);
    // The seepage solver swaps groups: its own permeability and time choices show, while the
    // staged choice and the stress units are hidden, not just greyed.
    EXPECT_FALSE(staged.visible);
    EXPECT_FALSE(unitGroup.visible);
    EXPECT_EQ(outsideSolverKind, outsideVolumeSeepage);
    EXPECT_EQ(outsideSetupWord(editionWordPermeabilityUnit), 2) << "m/day";
    EXPECT_EQ(analysisSettings.transient, 1);
    EXPECT_EQ(analysisSettings.fieldKind, elementVolumeSeepage);
    EXPECT_EQ(modelFileState.outsideSolverOptions.options.viewDimension, 2);
}

// Each set's element type follows the solver's dimension: a 2-D solver turns plates,
// shells and solids into its own kind and 3-D trusses, frames and volume interfaces into
// their 2-D types; a 3-D one the reverse; a seepage solver takes its own kind for all.
TEST_F(OutsideSolverSetupWindow, PropertySetsTakeTheElementTypesOfTheSolversDimension) {
    struct Case {
        int16_t solver, before, after;
    };
    // Some rows expect no change, the anchor under a 2-D solver and the surface interface under a
    // 3-D one. They guard against a conversion that sweeps up types that have no counterpart.
    const Case cases[] = {
        {outsidePlaneStress, elementPlate, elementPlaneStrain},
        {outsidePlaneStress, elementShell, elementPlaneStrain},
        {outsidePlaneStress, elementSolid, elementPlaneStrain},
        {outsidePlaneStress, elementTruss3d, elementTruss2d},
        {outsidePlaneStress, elementFrame3d, elementFrame2d},
        {outsidePlaneStress, elementVolumeInterface, elementSurfaceInterface3d},
        {outsidePlaneStress, elementAnchor, elementAnchor},
        {outsideSolidConsolidation, elementPlaneStrain, elementSolid},
        {outsideSolidConsolidation, elementAxisymmetric, elementSolid},
        {outsideSolidConsolidation, elementTruss2d, elementTruss3d},
        {outsideSolidConsolidation, elementFrame2d, elementFrame3d},
        {outsideSolidConsolidation, elementSurfaceInterface, elementSurfaceInterface},
        {outsideVolumeSeepage, elementSolid, elementVolumeSeepage},
        {outsideVolumeSeepage, elementFrame3d, elementVolumeSeepage},
    };
    for (const Case& c : cases) {
        clearAllPropertySets();
        outsideSolverKind = c.solver;
        // No dialog applies the solver here: its kind is assigned by hand, so the analysis kind
        // must be resolved by hand before the set is made and converted.
        resolveAnalysisKind();
        PropertySet* set = createPropertySet(c.before, 0);
        ASSERT_NE(set, nullptr);
        convertPropertyTypesForSolver();
        // Read through the pointer obtained before the conversion, which must therefore change the
        // set in place.
        EXPECT_EQ(set->elementType, c.after) << "solver " << c.solver << ", type " << c.before;
    }
    clearAllPropertySets();
}

}  // namespace

// Project Setup in the running frame, driven through its dialog by clicks: File > New and
// File > Project Setup, the combinations the dialog keeps while the user clicks, the
// refusals the model's meshes impose, Cancel, the units, and what a change clears.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/elements/shape_functions.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/loads.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_editing.h"
#include "model/analysis_kind.h"
#include "model/analysis_settings_change.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/destruction_settings_dialog.h"
#include "model/project_setup_dialog.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "results/result_menus.h"
#include "results/unit_system.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/units_setting_dialog.h"
#include "tests/support/stage_water_tables.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// The answers to the modal dialogs, one for each kind, because dialogs nest: a press in the
// Project Setup script may open the units or options dialog, whose own script runs before that
// press returns. The scripts are globals so that the plain function given to the observer can
// reach them.
std::function<void(WindowRef)> setupScript, unitsScript, destructiveScript, helpScript;
int setupDialogsShown = 0;

// Called with each modal dialog and its template number. A dialog without a script is left
// unanswered, but Project Setup is counted even then, so a test can tell how often it was shown.
void runScripts(WindowRef dialog, uint16_t number) {
    if (number == destructiveOptionsTemplate && destructiveScript) {
        destructiveScript(dialog);
    } else if ((number == destructiveCriterionHelpTemplate || number == destructiveMethodHelpTemplate) && helpScript) {
        helpScript(dialog);
    } else if (number == projectSetupTemplate) {
        setupDialogsShown++;
        if (setupScript) setupScript(dialog);
    } else if (number == unitsSettingTemplate && unitsScript) {
        unitsScript(dialog);
    }
}

// A failed press is reported without ending the script, so the script still gets to the O.K. or
// Cancel that closes the modal dialog.
void press(WindowRef dialog, int16_t item) { EXPECT_TRUE(pressDialogItem(dialog, item)) << "item " << item; }

// A negative state means that the item was not found. Both this function and the next answer false
// for it, so neither is simply the opposite of the other and a missing item fails either
// expectation.
bool isGreyed(int32_t state) { return state >= 0 && (state & menuEntryGrayed); }
bool isEnabledItem(int32_t state) { return state >= 0 && !(state & menuEntryGrayed); }

bool checked(WindowRef dialog, int16_t item) { return getButtonCheckState(getDialogItem(dialog, item)) == 1; }
bool enabled(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }
bool visible(WindowRef dialog, int16_t item) { return isWindowVisible(getDialogItem(dialog, item)); }

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity];
    getDialogItemText(dialog, item, text);
    return text;
}

// The settings the dialog edits, as one comparable text.
std::string settingsText() {
    // The text is taken before and after an action and compared as a whole. The active analysis
    // kind and the coupled pass are not in it, so a test that depends on them checks them
    // separately.
    const AnalysisSettings& s = analysisSettings;
    const UnitSystem& u = currentUnitSystem;
    char text[256];
    snprintf(text, sizeof text, "k%d f%d m%d g%d h%d c%d d%d s%d v%d t%d x%d cp%d geo%d/%d grav%d units%d,%d,%d,%d,%d",
             s.structuralKind, s.fieldKind, s.materialNonlinear, s.geometricNonlinear, s.heatNonlinear,
             s.consolidationSettlement, s.dynamic, s.staged, s.viscoPlastic, s.transient, s.destructive, s.coupled,
             s.geotechnical, s.geotechnicalMode, s.gravityDirection, u.unitsOn, u.forceUnit, u.lengthUnit, u.timeUnit,
             u.temperatureUnit);
    return text;
}

// Starts the program anew for each test and answers its dialogs through the observer. newModel and
// projectSetup set the script, choose the menu item and clear the script again; the dialog runs
// and closes inside that menu choice, so the settings can be checked as soon as they return.
class ProjectSetupWindow : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        // Has to come before startProgram, so that the environment already holds the variant while
        // the program starts.
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
        // A fixed unit system with the units off, on which the "Units: None" label and the first
        // press of the units switch in the tests rely.
        currentUnitSystem = UnitSystem{0, 1, 0, 0, 0};
        setupDialogsShown = 0;
        setupScript = unitsScript = nullptr;
        setModalDialogObserver(runScripts);
        pumpProgramFor(50);
    }
    void TearDown() override {
        // The observer goes before the program ends, so a dialog shown while closing runs no
        // script. The scripts may hold references to local variables of the test body, which no
        // longer exist at this point.
        setModalDialogObserver(nullptr);
        setupScript = unitsScript = destructiveScript = helpScript = nullptr;
        endStartedProgram();
    }
    // File > New answered by the script (O.K. pressed when the script leaves the dialog open).
    void newModel(std::function<void(WindowRef)> script) {
        // The script is captured by value, as it runs later from the observer. O.K. is pressed
        // only while the dialog is still visible: a script that ended with Cancel has closed it,
        // and another press would be reported as a failure.
        setupScript = [script](WindowRef d) {
            script(d);
            if (isWindowVisible(d)) press(d, itemOk);
        };
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "New..."));
        pumpProgramFor(100);
        setupScript = nullptr;
    }
    void projectSetup(std::function<void(WindowRef)> script) {
        // Unlike in newModel, the script has to close the dialog itself with O.K. or Cancel;
        // nothing is pressed after it.
        setupScript = script;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Project Setup..."));
        pumpProgramFor(100);
        setupScript = nullptr;
    }
    // A plane model with surface meshes, property sets and a load set, opened as the user does.
    void openStrip() {
        // The tests work on a copy in the settings folder, so nothing they do can change the
        // shared test data. An older copy from an earlier run is overwritten.
        std::string path = testSettingsFolder() + "/setup-strip.mtr";
        std::filesystem::copy_file(std::string(QUADRIVEL_TEST_DATA) + "/model-files/strip.mtr", path,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(openModelFile(path.c_str()));
        pumpProgramFor(50);
        // The tests rest on both: the surface meshes cause the refusal of line kinds, and the
        // property sets are what a change of kind clears.
        ASSERT_GT(modelTables.surfaceMeshCount, 0);
        ASSERT_GT(attributeSetTables.propertySetCount, 0);
        // Starting from zero, a flag of 1 seen later comes from the action under test and not from
        // the opening.
        modelFileState.modelModifiedFlag = 0;
    }
};

TEST_F(ProjectSetupWindow, NewModelTakesTheKindAndUnitsChosenInTheDialog) {
    // The label is copied out while the dialog exists, since its items cannot be read after O.K.
    std::string label;
    unitsScript = [](WindowRef d) {
        press(d, unitsNone);     // units on
        press(d, 19);            // ft: the force follows to kip, the scale to Fahrenheit
        EXPECT_TRUE(checked(d, 14));
        EXPECT_TRUE(checked(d, 25));
        // Standard gravity in feet: 9.80665 / 0.3048 = 32.174.
        EXPECT_EQ(itemText(d, unitsGravityLabel), "Gravitational accel. = 32.174");
        press(d, itemOk);
    };
    newModel([&label](WindowRef d) {
        // The structural kinds sit at item 3 + kind. Item 4 is therefore kind 1, plane strain;
        // item 8 is the 3-D solid and item 11 the 2-D frame. The tests below use these numbers
        // directly.
        EXPECT_TRUE(checked(d, 4));   // a new model starts as plane strain
        EXPECT_EQ(itemText(d, setupUnitsLabel), "Units: None");
        press(d, setupPlaneStress);
        // The units dialog opens, is answered by unitsScript and closes within this press, so the
        // label read next already shows the new units.
        press(d, setupChangeUnits);
        label = itemText(d, setupUnitsLabel);
        saveScreenshot(d, "project-setup-new-model");
    });
    EXPECT_EQ(setupDialogsShown, 1);
    EXPECT_EQ(label, "Units: kip, ft, sec, Fahrenheit");
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(analysisSettings.structuralKind, elementPlaneStress);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
    EXPECT_EQ(analysisSettings.analysisDimension, 2);
    EXPECT_EQ(currentUnitSystem.unitsOn, 1);
    // The stored codes 6, 3 and 1 belong to the kip, ft and Fahrenheit of the label above.
    EXPECT_EQ(currentUnitSystem.forceUnit, 6);
    EXPECT_EQ(currentUnitSystem.lengthUnit, 3);
    EXPECT_EQ(currentUnitSystem.temperatureUnit, 1);
    // Choosing a kind and units for a new model does not count as a modification.
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    saveScreenshot(mainFrameWindow, "project-setup-plane-stress-model");
}

TEST_F(ProjectSetupWindow, CancelRestoresEverySettingAndKeepsTheModel) {
    openStrip();
    // The window itself is compared later: a cancelled File > New must not close the view and open
    // another one for the same model.
    WindowRef view = currentViewWindow;
    int32_t nodes = modelTables.nodeCount;
    int16_t sets = attributeSetTables.propertySetCount;
    std::string before = settingsText();
    unitsScript = [](WindowRef d) {
        press(d, unitsNone);
        press(d, 18);   // mm
        press(d, itemOk);
    };
    // Several of these presses make the dialog change further settings by itself, as geotechnical
    // brings material nonlinearity and coupled volume seepage moves the structural kind. Cancel
    // has to take those back too, and also the units already accepted with O.K. in their own
    // dialog.
    auto changeEverything = [](WindowRef d) {
        press(d, 8);    // 3-D solid
        press(d, setupMaterialNonlinear);
        press(d, setupViscoPlastic);
        press(d, setupStaged);
        press(d, setupGeotechnical);
        press(d, setupModeSlopeStability);
        press(d, setupGravityZ);
        press(d, setupCoupled);
        press(d, setupVolumeSeepage);
        press(d, setupSeepageTransient);
        press(d, setupChangeUnits);
        EXPECT_NE(settingsText(), "");
        press(d, itemCancel);
    };
    projectSetup(changeEverything);
    EXPECT_EQ(settingsText(), before);
    // The script ends with Cancel, so newModel finds the dialog closed and presses no O.K.
    newModel([&](WindowRef d) {
        changeEverything(d);
    });
    EXPECT_EQ(setupDialogsShown, 2);
    EXPECT_EQ(settingsText(), before);
    EXPECT_EQ(currentViewWindow, view);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(attributeSetTables.propertySetCount, sets);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
}

TEST_F(ProjectSetupWindow, OkWithoutATouchOrWithAUnitsChangeAlone) {
    openStrip();
    int16_t sets = attributeSetTables.propertySetCount;
    int16_t loads = attributeSetTables.loadSetCount;
    // O.K. is told apart from a change here: accepting the dialog untouched must not mark the
    // model as modified.
    projectSetup([](WindowRef d) { press(d, itemOk); });
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);   // nothing changed: nothing applied

    unitsScript = [](WindowRef d) {
        press(d, unitsNone);
        press(d, itemOk);
    };
    projectSetup([](WindowRef d) {
        press(d, setupChangeUnits);
        press(d, itemOk);
    });
    EXPECT_EQ(currentUnitSystem.unitsOn, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);   // a change: the settings were applied
    // Units do not decide which sets a model may hold, so a units change alone goes through
    // without a question and keeps them.
    EXPECT_EQ(attributeSetTables.propertySetCount, sets);
    EXPECT_EQ(attributeSetTables.loadSetCount, loads);
}

TEST_F(ProjectSetupWindow, ALineKindIsRefusedWhileSurfaceMeshesExistButNotInANewModel) {
    openStrip();
    int16_t kind = analysisSettings.structuralKind;
    ASSERT_LE(kind, elementAxisymmetric);
    std::string notice;
    projectSetup([&notice](WindowRef d) {
        // Has to exist before the press, because the message box is modal and opens inside it;
        // afterwards there would be nobody to click it away.
        MessageBoxClick ok("OK");
        press(d, 11);   // 2-D frame
        // The condition is never true, so this simply runs the program for the full 300 ms.
        pumpProgramUntil([] { return false; }, 300);
        notice = ok.text();
        EXPECT_FALSE(checked(d, 11));
        // The refusal moves the mark back to the kind in force, at item 3 + kind, and not merely
        // off the refused item.
        EXPECT_TRUE(checked(d, 3 + analysisSettings.structuralKind));
        press(d, itemOk);
    });
    EXPECT_EQ(notice, "The surface and volume objects should be removed to modify the analysis subject.");
    EXPECT_EQ(analysisSettings.structuralKind, kind);
    EXPECT_GT(modelTables.surfaceMeshCount, 0);

    // The strip with its meshes is still open, yet the same press is accepted, since the new model
    // will not contain them.
    newModel([](WindowRef d) { press(d, 11); });
    EXPECT_EQ(analysisSettings.structuralKind, elementFrame2d);
    EXPECT_EQ(analysisSettings.modelClass, modelLineElements);
}

// The bubble items follow the analysis subject: plates and shells choose them, every
// other kind greys them; the check shows the functions chosen.
TEST_F(ProjectSetupWindow, TheBubbleItemsFollowTheKindChosenInTheDialog) {
    // The bubble option is a program global, so the test keeps its value and puts it back at the
    // end.
    const int16_t keptBubble = bubbleOption;
    bubbleOption = 0;
    MenuRef bubbles = nullptr;
    struct Expected {
        bool enabled, without, with;
    };
    // bubbles is captured by reference because the menu handle is looked up after this helper is
    // defined, once the first plate model exists.
    auto expectItems = [&bubbles](const char* step, Expected e) {
        SCOPED_TRACE(step);
        ASSERT_NE(bubbles, nullptr);
        for (int32_t index : {0, 1}) {
            const int32_t state = getMenuEntryState(bubbles, index);
            // An entry counts as enabled when it is neither greyed nor disabled.
            EXPECT_EQ((state & (menuEntryGrayed | menuEntryDisabled)) == 0, e.enabled) << "item " << index + 1;
        }
        // For a kind without bubble functions the ticks are not compared, as they have no meaning
        // on greyed items.
        if (!e.enabled) return;
        EXPECT_EQ((getMenuEntryState(bubbles, 0) & menuEntryChecked) != 0, e.without);
        EXPECT_EQ((getMenuEntryState(bubbles, 1) & menuEntryChecked) != 0, e.with);
    };
    const int16_t plateItem = 3 + elementPlate, shellItem = 3 + elementShell;
    newModel([plateItem](WindowRef d) { press(d, plateItem); });
    ASSERT_EQ(analysisSettings.activeAnalysisKind, elementPlate);
    bubbles = menuHandleById(menuBubble);
    expectItems("a new plate model", {true, true, false});

    // The command counts items from 1, whereas getMenuEntryState above counts from 0: item 2 here
    // is index 1 there.
    dispatchMenuCommand(menuBubble, 2, 0);   // "With Bubble"
    EXPECT_EQ(bubbleOption, 1);
    projectSetup([shellItem](WindowRef d) {
        press(d, shellItem);
        press(d, itemOk);
    });
    ASSERT_EQ(analysisSettings.activeAnalysisKind, elementShell);
    // The choice made for the plate carries over to the shell. Further down it also outlasts the
    // step through plane stress, where the items are greyed.
    expectItems("plate to shell", {true, false, true});

    projectSetup([](WindowRef d) {
        press(d, setupPlaneStress);
        press(d, itemOk);
    });
    expectItems("shell to plane stress", {false, false, false});

    projectSetup([plateItem](WindowRef d) {
        press(d, plateItem);
        press(d, itemOk);
    });
    expectItems("plane stress to plate", {true, false, true});
    bubbleOption = keptBubble;
}

TEST_F(ProjectSetupWindow, CouplingMovesTheOtherKindToTheSameGeometry) {
    newModel([](WindowRef d) {
        // Coupled to plane strain, 3-D seepage takes the structural kind to 3-D solid;
        // coupling off then drops the field kind, as the structural one was the user's.
        press(d, 4);
        press(d, setupCoupled);
        press(d, setupVolumeSeepage);
        // The dialog moved this mark itself: the last structural item pressed was 4, plane strain.
        EXPECT_TRUE(checked(d, 8));
        EXPECT_TRUE(checked(d, setupVolumeSeepage));
        EXPECT_FALSE(enabled(d, 11));   // line kinds cannot be coupled
        press(d, setupCoupled);
        // Switching coupling off does not undo the move, so the structural kind stays at 3-D solid
        // and does not return to plane strain.
        EXPECT_TRUE(checked(d, 8));
        EXPECT_FALSE(checked(d, setupVolumeSeepage));
        // Read while the dialog is still open: each click is written to the live settings at once,
        // and for this reason Cancel has to restore them.
        EXPECT_EQ(analysisSettings.fieldKind, kindNone);

        // Starting from seepage alone, coupling fills in the structural kind, and
        // switching coupling off drops it again.
        press(d, setupPlaneSeepage);
        // Without coupling a model has one kind, so choosing seepage drops the structural one.
        EXPECT_EQ(analysisSettings.structuralKind, kindNone);
        press(d, setupCoupled);
        EXPECT_TRUE(checked(d, 4));
        press(d, setupVolumeSeepage);
        EXPECT_TRUE(checked(d, 8));
        press(d, setupCoupled);
        // The opposite outcome of the first round. What counts is which kind the user started
        // from: there the structural kind stayed, here the field kind does.
        EXPECT_EQ(analysisSettings.structuralKind, kindNone);
        EXPECT_EQ(analysisSettings.fieldKind, elementVolumeSeepage);
        EXPECT_FALSE(checked(d, 8));
        EXPECT_TRUE(checked(d, setupVolumeSeepage));
    });
    // The same state checked once more after O.K., to show that accepting the dialog does not
    // bring the filled-in structural kind back.
    EXPECT_EQ(analysisSettings.structuralKind, kindNone);
    EXPECT_EQ(analysisSettings.fieldKind, elementVolumeSeepage);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementVolumeSeepage);
}

TEST_F(ProjectSetupWindow, SwitchesClearTheOnesTheyExclude) {
    newModel([](WindowRef d) {
        press(d, 4);
        press(d, setupDynamic);
        press(d, setupGeotechnical);
        EXPECT_TRUE(checked(d, setupMaterialNonlinear));   // geotechnical brings material nonlinear
        // Material nonlinearity arrives with geotechnical without disturbing dynamic, so the three
        // can stand together until geometric nonlinearity is pressed.
        EXPECT_TRUE(checked(d, setupDynamic));
        EXPECT_TRUE(checked(d, setupGeotechnical));
        // One press clears three switches: material nonlinearity, dynamic, and geotechnical, which
        // needs material nonlinearity.
        press(d, setupGeometricNonlinear);
        EXPECT_TRUE(checked(d, setupGeometricNonlinear));
        EXPECT_FALSE(checked(d, setupMaterialNonlinear));
        EXPECT_FALSE(checked(d, setupDynamic));
        EXPECT_FALSE(checked(d, setupGeotechnical));
        // A geotechnical mode other than normal clears dynamic and geometric nonlinearity.
        press(d, setupDynamic);
        press(d, setupGeotechnical);
        press(d, setupModeConsolidation);
        EXPECT_FALSE(checked(d, setupDynamic));
        EXPECT_FALSE(checked(d, setupGeometricNonlinear));
        EXPECT_EQ(analysisSettings.geotechnicalMode, geotechnicalConsolidation);
    });
    EXPECT_EQ(analysisSettings.geotechnical, 1);
    // Material nonlinearity was cleared earlier in the script and not pressed again; geotechnical
    // brought it back.
    EXPECT_EQ(analysisSettings.materialNonlinear, 1);
    EXPECT_EQ(analysisSettings.dynamic, 0);
}

TEST_F(ProjectSetupWindow, TheGravityGroupFollowsGeotechnicalAndTheKind) {
    newModel([](WindowRef d) {
        // Gravity matters to the dialog only with geotechnical on, so the whole group is hidden in
        // a new model.
        EXPECT_FALSE(visible(d, setupGravityGroup));
        EXPECT_FALSE(visible(d, setupGravityZ));
        press(d, 4);
        press(d, setupGeotechnical);
        EXPECT_TRUE(visible(d, setupGravityX));
        // In a plane kind the Z item is shown but cannot be chosen.
        EXPECT_FALSE(enabled(d, setupGravityZ));
        press(d, 8);   // 3-D solid: Z may be chosen
        press(d, setupGravityZ);
        EXPECT_TRUE(checked(d, setupGravityZ));
    });
    ASSERT_EQ(analysisSettings.gravityDirection, 2);
    // Back in plane strain a stored Z becomes Y when the dialog opens.
    analysisSettings.structuralKind = elementPlaneStrain;
    // The kind was written directly, past the dialog, so the settings derived from it have to be
    // brought in line by hand. Gravity still holds 2 at this point, the state the dialog has to
    // correct.
    resolveAnalysisKind();
    projectSetup([](WindowRef d) {
        // The gravity items follow one another as X, Y, Z for the directions 0, 1 and 2, so X + 1
        // is the Y item.
        EXPECT_TRUE(checked(d, setupGravityX + 1));
        EXPECT_FALSE(enabled(d, setupGravityZ));
        press(d, itemCancel);
    });
}

// The in-situ stresses act along the gravity chosen here: O.K. carries the choice over,
// Cancel leaves both as they were, and a plane kind brings both to Y.
TEST_F(ProjectSetupWindow, TheChosenGravityIsTheInSituVerticalDirection) {
    newModel([](WindowRef d) {
        press(d, 8);   // 3-D solid
        press(d, setupGeotechnical);
        press(d, setupGravityZ);
    });
    EXPECT_EQ(analysisSettings.gravityDirection, 2);
    EXPECT_EQ(inSituStress.inSituStressField.verticalDirection, 2);
    projectSetup([](WindowRef d) {
        EXPECT_TRUE(checked(d, setupGravityZ));
        // The press changes the live choice, so both values below would be 0 if Cancel failed to
        // restore them.
        press(d, setupGravityX);
        press(d, itemCancel);
    });
    EXPECT_EQ(analysisSettings.gravityDirection, 2);
    EXPECT_EQ(inSituStress.inSituStressField.verticalDirection, 2);
    projectSetup([](WindowRef d) {
        press(d, setupGravityX);
        saveScreenshot(d, "project-setup-gravity-x");
        press(d, itemOk);
    });
    EXPECT_EQ(analysisSettings.gravityDirection, 0);
    EXPECT_EQ(inSituStress.inSituStressField.verticalDirection, 0);
    projectSetup([](WindowRef d) {
        press(d, 4);   // plane strain: gravity along Y
        press(d, itemOk);
    });
    EXPECT_EQ(analysisSettings.structuralKind, elementPlaneStrain);
    // No gravity item was pressed this time: the plane kind alone took the direction from 0 to 1,
    // and the in-situ field followed it.
    EXPECT_EQ(analysisSettings.gravityDirection, 1);
    EXPECT_EQ(inSituStress.inSituStressField.verticalDirection, 1);
}

// What O.K. with a change clears, on a model opened from a file.
class ProjectSetupChanges : public ProjectSetupWindow {
protected:
    // Elements may lie in the model's own table or inside the surface meshes, so both are
    // searched, the table first. Returns null when there are none, which callers check before use.
    static Element* firstElement() {
        if (modelTables.elementCount > 0) return modelTables.elementTable[0];
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++)
            if (modelTables.surfaceMeshTable[i]->elementCount > 0) return modelTables.surfaceMeshTable[i]->elements[0];
        return nullptr;
    }
    // Expects a model without motion sets, as the count must be exactly one afterwards.
    void addMotionSet() {
        ASSERT_NE(appendDynamicMotionSet(), nullptr);
        ASSERT_EQ(attributeSetTables.dynamicMotionSetCount, 1);
    }
};

TEST_F(ProjectSetupChanges, DynamicOnClearsLoadSetsAndOffAlsoTheMotionSets) {
    openStrip();
    // Ensures that there is a load set to clear, whatever the file holds; with nothing to clear
    // the question would not name it.
    ASSERT_NE(appendLoadSet(), nullptr);
    addMotionSet();
    {
        // The inner block ends the life of this clicker, so that it cannot answer the second
        // question, which has a clicker of its own.
        MessageBoxClick yes("Yes");
        projectSetup([](WindowRef d) { press(d, setupDynamic); press(d, itemOk); });
        EXPECT_TRUE(yes.answered());
        // The motion set added above is not named, because turning dynamic on keeps it.
        EXPECT_EQ(yes.text(), "The new analysis settings clear the model's load sets. Go on?");
    }
    EXPECT_EQ(analysisSettings.dynamic, 1);
    EXPECT_EQ(attributeSetTables.loadSetCount, 0);
    EXPECT_EQ(attributeSetTables.dynamicMotionSetCount, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    // The first change removed all load sets, so one is added again for the second question to
    // name.
    ASSERT_NE(appendLoadSet(), nullptr);
    // State 2 makes the model count as solved; the change must bring it down to 1, none.
    analysisSetup.solutionState = 2;
    {
        MessageBoxClick yes("Yes");
        // The item is a switch: the same press that turned dynamic on now turns it off.
        projectSetup([](WindowRef d) { press(d, setupDynamic); press(d, itemOk); });
        EXPECT_EQ(yes.text(), "The new analysis settings clear the model's load sets and dynamic motion sets. Go on?");
    }
    EXPECT_EQ(analysisSettings.dynamic, 0);
    EXPECT_EQ(attributeSetTables.loadSetCount, 0);
    EXPECT_EQ(attributeSetTables.dynamicMotionSetCount, 0);
    EXPECT_EQ(analysisSetup.solutionState, 1);
}

TEST_F(ProjectSetupChanges, AnotherStructuralKindClearsPropertyAndLocalAxisSets) {
    openStrip();
    Element* element = firstElement();
    ASSERT_NE(element, nullptr);
    ASSERT_NE(allocateLocalAxisSet(), nullptr);
    // The link is what matters here: clearing the table alone would leave the element pointing to
    // a set that is gone. The element itself may be kept across the change, since the meshes stay.
    element->localAxisSet = attributeSetTables.localAxisSetTable[0];
    // Takes whichever of the two plane kinds is not in use, so the press is a real change of kind
    // for any starting kind.
    int16_t other = analysisSettings.structuralKind == elementPlaneStrain ? elementPlaneStress : elementPlaneStrain;
    MessageBoxClick yes("Yes");
    projectSetup([other](WindowRef d) { press(d, (int16_t)(3 + other)); press(d, itemOk); });
    EXPECT_EQ(yes.text(), "The new analysis settings clear the model's property sets and local axis sets. Go on?");
    EXPECT_EQ(analysisSettings.structuralKind, other);
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(attributeSetTables.localAxisSetCount, 0);
    EXPECT_EQ(element->localAxisSet, nullptr);
    // Both outcomes are allowed: no set at all, or the shared placeholder. Either way the link no
    // longer leads to a cleared set.
    EXPECT_TRUE(element->propertySet == nullptr || element->propertySet == placeholderPropertySet);
}

// O.K. with a change brings the result menu in line at once, before any menu is opened:
// the results the change dropped can no longer be asked for. The Project command goes
// back to its defaults for the dimension: curves of a plane model onto the XY grid plane.
TEST_F(ProjectSetupChanges, TheResultMenuOfResultsTheChangeDroppedIsGreyedAtOnce) {
    openStrip();
    analysisSetup.solutionState = 2;
    // The solution state was written directly, so the menu has to be updated by hand before it can
    // show the results as available.
    updateResultMenus();
    // Values unlike the defaults, so that the return to the defaults can be seen below.
    ProjectionSettings = {2, 4, 0, 0, 0};
    // Without this check, an item that had been grey from the start would pass the test.
    ASSERT_TRUE(isEnabledItem(menuItemState(mainFrameWindow, "Postpro", "Contour...")));
    {
        MessageBoxClick yes("Yes");
        projectSetup([](WindowRef d) { press(d, setupDynamic); press(d, itemOk); });
    }
    ASSERT_EQ(analysisSetup.solutionState, 1);
    EXPECT_TRUE(isGreyed(menuItemState(mainFrameWindow, "Postpro", "Contour...")));
    EXPECT_EQ(ProjectionSettings.sourceKind, 1);
    EXPECT_EQ(ProjectionSettings.target, 1);
    EXPECT_EQ(ProjectionSettings.deleteOriginal, 1);
}

// The state of the Switch Session item as the user sees it: greyed, ticked.
int32_t sessionItemState(const char* text) {
    // Gives -1 while no submenu is bound, which isGreyed and isEnabledItem both read as no item.
    MenuRef sessions = getBoundSubmenu(menuSwitchSession);
    return sessions ? getMenuEntryState(sessions, findMenuItem(sessions, text)) : -1;
}

// File > Switch Session > the item, by clicks; while the submenu is shown, a picture of
// it and the ticked item's text.
void chooseSession(const char* item, const char* screenshot, std::string* tickedBefore) {
    ASSERT_NE(openMenuByClick(mainFrameWindow, "File"), nullptr);
    ASSERT_TRUE(isEnabledItem(menuItemState(mainFrameWindow, "File", "Switch Session")));
    MenuRef sessions = getBoundSubmenu(menuSwitchSession);
    ASSERT_TRUE(clickMenuItem(menuUnderBarEntry(mainFrameWindow, "File"), "Switch Session"));
    // The submenu opens some time after the click, so the picture, the ticks and the next click
    // have to wait until it is on the screen.
    ASSERT_TRUE(waitForShownPopup(sessions));
    if (screenshot) saveScreenshot(mainFrameWindow, screenshot);
    tickedBefore->clear();
    // The texts of all ticked items are joined, so a result equal to one name also proves that the
    // other item has no tick.
    for (const char* text : {"Heat Conduction", "Structure"})
        if (sessionItemState(text) & menuEntryChecked) *tickedBefore += text;
    ASSERT_TRUE(clickMenuItem(sessions, item));
    pumpProgramFor(100);
}

// Coupling a plane-strain model to heat makes the heat session current: the structural
// sets wait in the other table, the elements' links to a second field go (after the
// question), and Switch Session brings the structural part back and forth.
TEST_F(ProjectSetupChanges, CouplingOnKeepsTheStructuralPartForItsSession) {
    openStrip();
    // Sets the kind from which the coupling starts, without going through the dialog, so no
    // question appears and the property sets stay.
    analysisSettings.structuralKind = elementPlaneStrain;
    resolveAnalysisKind();
    int16_t sets = attributeSetTables.propertySetCount;
    PropertySet* some = attributeSetTables.propertySetTable[0];
    Element* element = firstElement();
    ASSERT_NE(element, nullptr);
    PropertySet* own = element->propertySet;
    ASSERT_NE(own, nullptr);
    // Gives the coupling something to clear. The second-field link is about to be needed for the
    // element's own structural set, so the old one has to go, and that brings up the question.
    element->secondFieldPropertySet = some;
    {
        MessageBoxClick yes("Yes");
        projectSetup([](WindowRef d) {
            press(d, setupCoupled);
            press(d, setupPlaneHeat);
            press(d, itemOk);
        });
        EXPECT_EQ(yes.text(), "The new analysis settings clear the model's second-field property sets. Go on?");
    }
    EXPECT_EQ(analysisSettings.coupled, 1);
    EXPECT_EQ(analysisSettings.structuralKind, elementPlaneStrain);
    EXPECT_EQ(analysisSettings.fieldKind, elementPlaneHeat);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneHeat);
    // The sets were moved and not copied: the current table is empty, as no heat set exists yet,
    // and the other table holds the full former count.
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetCount, sets);
    EXPECT_EQ(element->propertySet, nullptr);
    // The same record as before, so the structural assignment waits in the second link until its
    // session is current again.
    EXPECT_EQ(element->secondFieldPropertySet, own);

    std::string ticked;
    chooseSession("Structure", "switch-session-heat-current", &ticked);
    EXPECT_EQ(ticked, "Heat Conduction");
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    // Switching exchanges the two tables and each element's two links, so the values are the
    // mirror image of those after the coupling.
    EXPECT_EQ(attributeSetTables.propertySetCount, sets);
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetCount, 0);
    EXPECT_EQ(element->propertySet, own);
    EXPECT_EQ(element->secondFieldPropertySet, nullptr);

    // The current session chosen again changes nothing and keeps its tick.
    chooseSession("Structure", nullptr, &ticked);
    EXPECT_EQ(ticked, "Structure");
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    EXPECT_EQ(element->propertySet, own);
    // Choosing an item must not simply flip its tick; the session stays marked.
    EXPECT_TRUE(sessionItemState("Structure") & menuEntryChecked);

    chooseSession("Heat Conduction", "switch-session-structure-current", &ticked);
    EXPECT_EQ(ticked, "Structure");
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneHeat);
    EXPECT_EQ(element->propertySet, nullptr);
    EXPECT_EQ(element->secondFieldPropertySet, own);
    closeMenusWithEscape();
}

// Dropping the heat part while its session is current leaves the structural part in place.
TEST_F(ProjectSetupChanges, CouplingOffFromTheHeatSessionKeepsTheStructuralSets) {
    openStrip();
    analysisSettings.structuralKind = elementPlaneStrain;
    resolveAnalysisKind();
    int16_t sets = attributeSetTables.propertySetCount;
    Element* element = firstElement();
    ASSERT_NE(element, nullptr);
    PropertySet* own = element->propertySet;
    // No element is given a second-field link in this test, so no clicker for a question is set up
    // here.
    projectSetup([](WindowRef d) {
        press(d, setupCoupled);
        press(d, setupPlaneHeat);
        press(d, itemOk);
    });
    // Makes sure that the heat session is the current one. From the structural session the sets
    // would already be in their own table and the test would show nothing.
    ASSERT_EQ(analysisSettings.coupledPass, fieldPass);
    projectSetup([](WindowRef d) {
        press(d, setupCoupled);
        press(d, itemOk);
    });
    EXPECT_EQ(analysisSettings.coupled, 0);
    EXPECT_EQ(analysisSettings.fieldKind, kindNone);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    EXPECT_EQ(attributeSetTables.propertySetCount, sets);
    // Comparing the record itself shows that the waiting structural set came back to the element's
    // first link.
    EXPECT_EQ(element->propertySet, own);
    EXPECT_EQ(element->secondFieldPropertySet, nullptr);
    ASSERT_NE(openMenuByClick(mainFrameWindow, "File"), nullptr);
    EXPECT_TRUE(isGreyed(menuItemState(mainFrameWindow, "File", "Switch Session")));
    closeMenusWithEscape();
}

// No to the question drops the change as Cancel does: the model keeps every set.
TEST_F(ProjectSetupChanges, NoToTheQuestionKeepsTheModelAndTheSettings) {
    openStrip();
    // Without a load set, turning dynamic on would have nothing to ask about and would go through
    // at once.
    ASSERT_NE(appendLoadSet(), nullptr);
    int16_t sets = attributeSetTables.propertySetCount;
    int16_t loads = attributeSetTables.loadSetCount;
    std::string before = settingsText();
    MessageBoxClick no("No");
    projectSetup([](WindowRef d) {
        press(d, setupDynamic);
        press(d, itemOk);
    });
    EXPECT_TRUE(no.answered());
    EXPECT_EQ(settingsText(), before);
    EXPECT_EQ(attributeSetTables.loadSetCount, loads);
    EXPECT_EQ(attributeSetTables.propertySetCount, sets);
    // Appending the load set above did not raise the flag, so zero here shows that the refused
    // change did not either.
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
}

// Field conditions cleared by a change leave no node or element linked to a freed set.
TEST_F(ProjectSetupChanges, ClearedFieldConditionsLeaveNoLinks) {
    openStrip();
    // Brings in a heat part first, so that the field condition set made below belongs to a kind
    // the model has.
    projectSetup([](WindowRef d) {
        press(d, setupCoupled);
        press(d, setupPlaneHeat);
        press(d, itemOk);
    });
    ASSERT_GT(modelTables.nodeCount, 0);
    Node* node = modelTables.nodeTable[0];
    node->fieldSetA = appendFieldConditionSet(0, heatTemperature, 100.0);
    Element* element = firstElement();
    ASSERT_NE(element, nullptr);
    // Node and element share one set, so both kinds of link have to be found and emptied when it
    // goes.
    element->fieldSetA = attributeSetTables.fieldConditionTables[0].sets[0];
    MessageBoxClick yes("Yes");
    // Coupling is already on from the first round; only the transient switch changes now, which is
    // enough to clear the field conditions.
    projectSetup([](WindowRef d) {
        press(d, setupHeatTransient);
        press(d, itemOk);
    });
    EXPECT_EQ(yes.text(), "The new analysis settings clear the model's field condition sets. Go on?");
    EXPECT_EQ(analysisSettings.transient, 1);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].count, 0);
    EXPECT_EQ(node->fieldSetA, nullptr);
    EXPECT_EQ(element->fieldSetA, nullptr);
}

TEST_F(ProjectSetupChanges, TurningAPlaneModelIntoA3dSolidWarnsOnlyWhenSetsGo) {
    newModel([](WindowRef d) { press(d, 4); });
    {
        // A clicker that is expected to find nothing: the new model holds no sets to lose, so no
        // warning may appear and the kind still changes.
        MessageBoxClick none("OK", 600);
        transformModelTo3dSolid();
        pumpProgramFor(100);
        EXPECT_FALSE(none.answered());
        EXPECT_EQ(analysisSettings.structuralKind, elementSolid);
    }

    // Replaces the model just turned into a solid with a plane one that does hold sets.
    openStrip();
    MessageBoxClick ok("OK");
    // The function takes no answer into account that the test could refuse: the box has an OK
    // button, and the model is a solid without sets afterwards.
    transformModelTo3dSolid();
    pumpProgramUntil([] { return false; }, 200);
    EXPECT_EQ(ok.text(), "Model is to be transformed to 3D solid.  All attribute assignments will be cleared!!");
    EXPECT_EQ(analysisSettings.structuralKind, elementSolid);
    EXPECT_EQ(analysisSettings.analysisDimension, 3);
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(attributeSetTables.loadSetCount, 0);
}

// "Method" beside "Destructive": Project Setup steps aside, the options enable what the
// method allows, Cancel puts back the method and the criterion but keeps a changed
// "Boundary reshaping", and O.K. keeps every choice.
TEST_F(ProjectSetupWindow, DestructiveMethodOptionsEnableByMethodAndCancelRestoresMethodAndCriterion) {
    ModelSummarySettings& m = modelFileState.modelSummarySettings;
    m.destructiveThirdOption = 0;
    // Filled in by the Project Setup script below and read in the options script, which runs while
    // that dialog is hidden. Both capture it by reference.
    WindowRef setup = nullptr;
    int optionDialogs = 0, helpDialogs = 0;
    auto expectEnabled = [](WindowRef d, std::initializer_list<int16_t> items, bool on) {
        for (int16_t item : items) EXPECT_EQ(enabled(d, item), on) << "item " << item;
    };
    // The items belonging to each method: elimination with or without reshaping, where the
    // temperature is taken, and the choices for regeneration.
    const std::initializer_list<int16_t> regeneration = {11, 12, 13, 14}, elimination = {9, 10},
                                         temperature = {15, 16, 17};
    destructiveScript = [&](WindowRef d) {
        ++optionDialogs;
        EXPECT_FALSE(isWindowVisible(setup)) << "Project Setup stays on the screen";
        EXPECT_EQ(itemText(d, itemHeadline), "Destructive Modeling Options");
        if (optionDialogs == 1) {
            // As opened: temperature, mesh elimination without reshaping, at the centroid.
            EXPECT_TRUE(checked(d, 3));
            EXPECT_TRUE(checked(d, 7));
            EXPECT_TRUE(checked(d, 9));
            EXPECT_TRUE(checked(d, 15));
            expectEnabled(d, elimination, true);
            expectEnabled(d, temperature, true);
            expectEnabled(d, regeneration, false);
            saveScreenshot(d, "destructive-options-elimination");
            // Items 6, 7 and 8 select reshaping, elimination and regeneration. Reshaping has no
            // further choices, so all three groups go grey.
            EXPECT_TRUE(pressDialogItem(d, 6));
            EXPECT_EQ(m.destructiveMode, destructionByReshaping);
            expectEnabled(d, regeneration, false);
            expectEnabled(d, elimination, false);
            expectEnabled(d, temperature, false);
            EXPECT_TRUE(pressDialogItem(d, 7));
            EXPECT_TRUE(pressDialogItem(d, 10));
            // The choice is stored at the press and not at O.K. Combined with boundary reshaping,
            // elimination keeps its own group but loses the temperature group, which was enabled
            // on opening.
            EXPECT_EQ(m.destructiveThirdOption, 1);
            expectEnabled(d, elimination, true);
            expectEnabled(d, temperature, false);
            EXPECT_TRUE(pressDialogItem(d, 8));
            EXPECT_TRUE(pressDialogItem(d, 13));
            expectEnabled(d, regeneration, true);
            expectEnabled(d, elimination, false);
            expectEnabled(d, temperature, false);
            // The criterion items are 3 to 5 for the values 1 to 3, so item 5 stores 3.
            EXPECT_TRUE(pressDialogItem(d, 5));
            EXPECT_EQ(m.destructiveCriterion, 3);
            // Set just before the two help buttons are pressed. Each press opens a help dialog on
            // top of the options, and the script closes it before the press returns.
            helpScript = [&](WindowRef help) {
                ++helpDialogs;
                EXPECT_TRUE(pressDialogItem(help, itemOk));
            };
            EXPECT_TRUE(pressDialogItem(d, 18));
            EXPECT_TRUE(pressDialogItem(d, 19));
            EXPECT_TRUE(pressDialogItem(d, itemCancel));
        } else {
            // Cancel kept "Boundary reshaping" and the regeneration choice only.
            EXPECT_TRUE(checked(d, 7));
            EXPECT_TRUE(checked(d, 10));
            EXPECT_TRUE(checked(d, 13));
            // The second round changes method, regeneration choice and criterion and accepts them,
            // so that O.K. can be told from the Cancel of the first round.
            EXPECT_TRUE(pressDialogItem(d, 8));
            EXPECT_TRUE(pressDialogItem(d, 12));
            EXPECT_TRUE(pressDialogItem(d, 4));
            EXPECT_TRUE(pressDialogItem(d, itemOk));
        }
    };
    projectSetup([&](WindowRef d) {
        setup = d;
        press(d, setupPlaneHeat);
        // A press would switch these off if they were already on, so each is pressed only when it
        // is not checked.
        if (!checked(d, setupHeatTransient)) press(d, setupHeatTransient);
        if (!checked(d, setupDestructive)) press(d, setupDestructive);
        ASSERT_TRUE(enabled(d, setupDestructiveMethod));
        EXPECT_TRUE(pressDialogItem(d, setupDestructiveMethod));
        EXPECT_TRUE(isWindowVisible(d)) << "Project Setup is back after the options";
        // Method and criterion are back at elimination and 1, although regeneration and 3 were in
        // force when Cancel was pressed. The two checks after them show the choices that Cancel
        // leaves.
        EXPECT_EQ(m.destructiveMode, destructionByElimination);
        EXPECT_EQ(m.destructiveCriterion, 1);
        EXPECT_EQ(m.destructiveThirdOption, 1);
        EXPECT_EQ(m.destructiveChoice, packRegenerationChoice(true, true));
        EXPECT_TRUE(pressDialogItem(d, setupDestructiveMethod));
        // Cancelling Project Setup does not undo the options accepted in their own dialog, as the
        // last checks show.
        press(d, itemCancel);
    });
    EXPECT_EQ(optionDialogs, 2);
    EXPECT_EQ(helpDialogs, 2);
    EXPECT_EQ(m.destructiveMode, destructionByRegeneration);
    EXPECT_EQ(m.destructiveCriterion, 2);
    EXPECT_EQ(m.destructiveChoice, packRegenerationChoice(false, false));
}

// Stages' water tables and rainfall given in one analysis set-up do not carry into another:
// O.K. with a change turns both off and empties a staged model's copies, which keep their
// count; without stages the one record stays for the user to apply again.
TEST_F(ProjectSetupChanges, AChangedSetupEmptiesTheStagesWaterTablesAndRainfall) {
    openStrip();
    for (bool staged : {true, false}) {
        SCOPED_TRACE(staged ? "staged" : "not staged");
        analysisSettings.staged = staged ? 1 : 0;
        // The first pass leaves this at 1, so without the reset the press in the second pass would
        // turn it off instead of on.
        analysisSettings.materialNonlinear = 0;
        const int32_t copies = staged ? 3 : 1;
        // A failed assertion inside a helper ends just the helper; the wrapper ends the test as
        // well, before the records are read.
        ASSERT_NO_FATAL_FAILURE(giveStagesWaterTablesAndRainfall(copies));
        const WaterTableData& d = waterTable.waterTableData;
        MessageBoxClick yes("Yes");
        projectSetup([](WindowRef dialog) {
            press(dialog, setupMaterialNonlinear);
            saveScreenshot(dialog, "project-setup-water-table-reset");
            press(dialog, itemOk);
        });
        ASSERT_EQ(analysisSettings.materialNonlinear, 1);
        EXPECT_EQ(waterTable.waterTableDefined, 0);
        EXPECT_EQ(d.rainfallOn, 0);
        EXPECT_EQ(liveWaterTable.flagA, 0);
        EXPECT_EQ(liveRainfall.defined, 0);
        // The counts are checked before the loop, so that it reads no copy beyond those the tables
        // hold. They stay at 3 or 1 even though the staged copies are emptied.
        ASSERT_EQ(d.waterTableCount, copies);
        ASSERT_EQ(d.rainfallCount, copies);
        for (int32_t i = 0; i < copies; i++) {
            // The two switches above go off in both passes; the records differ. Three staged
            // copies drop to 0, while the single record keeps its flag of 1 and its level of 10.0.
            EXPECT_EQ(d.waterTables[i].flagB, staged ? 0 : 1) << "stage " << i;
            EXPECT_EQ(d.waterTables[i].level, staged ? 0.0 : 10.0) << "stage " << i;
            EXPECT_EQ(d.rainfalls[i].defined, staged ? 0 : 1) << "stage " << i;
        }
        // Removes the three copies before the second pass gives the same model a single one.
        dropStagesWaterTablesAndRainfall();
    }
}

}  // namespace

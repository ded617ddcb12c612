// The field and coupled options dialogs: the entries they refuse, the settings they
// hand to the run, Cancel putting them back; and a transient heat run whose steps come
// from the dialog, chosen from the Solve menu of the running program.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/solvers/element_assembly.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/worker_tasks.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/options/solution_status_window.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/solve_menu_commands.h"
#include "analysis/recovery/stress_recovery.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_run_table.h"
#include "results/result_windows.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "tests/analysis/field_models.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class FieldOptions : public FieldModel {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        FieldModel::SetUp();
        saved = analysisSettings;
        setModalDialogObserver(answerDialog);
        coupledRun = 0;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        analysisSettings = saved;
        coupledRun = 0;
        fieldAnalysis = 0;
        FieldModel::TearDown();
    }
    AnalysisSettings saved;
};

TEST_F(FieldOptions, TransientSeepageRefusesOutOfRangeEntriesAndRunsTheLimitOfSteps) {
    useFieldKind(elementPlaneSeepage);
    analysisSettings.transient = 1;
    timeStepCount = 20;
    AnsweredMessageBoxes boxes(answerOk);
    uint16_t opened = 0;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        opened = number;
        EXPECT_EQ(textOf(dialog, itemHeadline), "Transient Seepage Analysis Options");
        EXPECT_EQ(textOf(dialog, fieldEndStep), "20");
        type(dialog, fieldEndStep, "1200");
        EXPECT_EQ(textOf(dialog, fieldEndStep), "1000");
        type(dialog, fieldIncrementFactor, "0");
        type(dialog, fieldIncrementFactor, "1.2");
        type(dialog, fieldSeepageIterations, "-1");
        EXPECT_EQ(textOf(dialog, fieldSeepageIterations), "30");
        type(dialog, fieldSeepageIterations, "20000");
        EXPECT_EQ(textOf(dialog, fieldSeepageIterations), "10000");
        type(dialog, fieldTolerance, "150");
        EXPECT_EQ(textOf(dialog, fieldTolerance), "0.1");
        type(dialog, fieldOpenHeadIncrement, "0");
        EXPECT_FALSE(isEnabled(dialog, fieldGravity));
        click(dialog, fieldVelocityHead);
        EXPECT_TRUE(isEnabled(dialog, fieldGravity));
        type(dialog, fieldGravity, "-9.8");
        click(dialog, fieldByPressure);
        click(dialog, fieldAxisZ);
        EXPECT_TRUE(isChecked(dialog, fieldAxisZ));
        EXPECT_FALSE(isChecked(dialog, fieldAxisY));
        click(dialog, fieldSaveEvery);
        type(dialog, fieldSaveInterval, "4");
        click(dialog, itemOk);
    };
    ASSERT_TRUE(showAnalysisOptionsDialog());
    EXPECT_EQ(opened, transientSeepageOptions);
    EXPECT_EQ(boxTexts(boxes), (std::vector<std::string>{
                                "The number of time steps should be less than or equal to 1000!",
                                "The time increment factor should be greater than 0!",
                                "The number of iterations should be greater than 0!",
                                "The number of iterations should be less than or equal to 10000!",
                                "The allowable convergence error should be between 0 and 100%!",
                                "The open head increment should be greater than 0!",
                                "The gravitational acceleration should be greater than 0!"}));
    EXPECT_EQ(timeStepCount, 1000);
    EXPECT_EQ(timeIncrementFactor, 1.2);
    EXPECT_EQ(seepageIterationLimit, 10000);
    EXPECT_EQ(convergenceTolerance, 0.1);
    EXPECT_EQ(openHeadIncrement, 1.0);
    EXPECT_EQ(considerVelocityHead, 1);
    EXPECT_EQ(openHeadCriterion, 1);
    EXPECT_EQ(verticalAxis, 2);
    EXPECT_EQ(outputStepInterval, 4);
}

TEST_F(FieldOptions, SteadySeepageStartsAtTheLowestNodeAndCancelPutsTheSettingsBack) {
    useFieldKind(elementPlaneSeepage);
    grid(fieldMaterial(elementPlaneSeepage, 1e-3), 2, 2, 0.0, 2.0, -3.5, 1.0);
    zeroHeadReferenceLevel = -1e29;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        EXPECT_EQ(number, seepageOptions);
        EXPECT_EQ(textOf(dialog, fieldReferenceLevel), "-3.5");
        type(dialog, fieldUnitWeight, "10");
        type(dialog, fieldSeepageIterations, "12");
        click(dialog, fieldAxisX);
        click(dialog, itemCancel);
    };
    EXPECT_FALSE(showAnalysisOptionsDialog());
    EXPECT_EQ(fluidUnitWeight, 9.81);
    EXPECT_EQ(seepageIterationLimit, 30);
    EXPECT_EQ(verticalAxis, 1);
    EXPECT_EQ(zeroHeadReferenceLevel, -1e29);
}

// With no node yet the reference level is unset: its field is empty, not the marker
// "-1e+29" that O.K. refuses as no value a field takes (which left the dialog open), and
// O.K. leaves the level unset.
TEST_F(FieldOptions, AnUnsetReferenceLevelShowsAnEmptyFieldThatOkTakes) {
    useFieldKind(elementPlaneSeepage);
    zeroHeadReferenceLevel = -1e29;
    AnsweredMessageBoxes boxes(answerOk);
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        EXPECT_EQ(number, seepageOptions);
        EXPECT_EQ(textOf(dialog, fieldReferenceLevel), "");
        click(dialog, itemOk);
    };
    Watchdog watchdog(60, "the seepage options' O.K. with an unset reference level");
    EXPECT_TRUE(showAnalysisOptionsDialog());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(zeroHeadReferenceLevel, -1e29);
}

// The C library under a locale with a decimal comma, made for the test in its own folder;
// the locale before is put back at the end.
class CommaLocale {
public:
    CommaLocale() {
        std::string pattern = (std::filesystem::temp_directory_path() / "comma-locale-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder = pattern;
        const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1 || !std::filesystem::exists(folder + "/de_DE.UTF-8")) return;
        setenv("LOCPATH", folder.c_str(), 1);
        inForce = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() {
        setlocale(LC_NUMERIC, kept.c_str());
        unsetenv("LOCPATH");
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    bool inForce = false;

private:
    std::string folder;
    std::string kept = setlocale(LC_NUMERIC, nullptr);
};

// With a decimal comma in the C library, as the toolkit hands it the user's locale, the
// options dialog still shows its steps with a point and O.K. takes them back unchanged:
// written by "%g" they showed "0,25", which no field reads and O.K. then refused.
TEST_F(FieldOptions, StepsShownUnderACommaLocaleReadBackUnchanged) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    initialTimeStep = 0.25;
    timeIncrementFactor = 1.5;
    CommaLocale comma;
    if (!comma.inForce) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    char plain[16] = "";
    std::snprintf(plain, sizeof plain, "%g", 0.25);
    ASSERT_STREQ(plain, "0,25") << "the comma is in force";
    AnsweredMessageBoxes boxes(answerOk);
    std::string step, factor;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        EXPECT_EQ(number, transientHeatOptions);
        step = textOf(dialog, fieldInitialStep);
        factor = textOf(dialog, fieldIncrementFactor);
        click(dialog, itemOk);
    };
    ASSERT_TRUE(showAnalysisOptionsDialog());
    EXPECT_EQ(step, "0.25");
    EXPECT_EQ(factor, "1.5");
    EXPECT_TRUE(boxTexts(boxes).empty());
    EXPECT_EQ(initialTimeStep, 0.25);
    EXPECT_EQ(timeIncrementFactor, 1.5);
}

TEST_F(FieldOptions, NonlinearTransientHeatTakesItsIterationsNotTheAxis) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    analysisSettings.heatNonlinear = 1;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        EXPECT_EQ(number, nonlinearTransientHeatOptions);
        type(dialog, fieldHeatIterations, "20");
        type(dialog, fieldHeatTolerance, "0.5");
        click(dialog, fieldSquareTime);
        click(dialog, itemOk);
    };
    ASSERT_TRUE(showAnalysisOptionsDialog());
    EXPECT_EQ(heatIterationLimit, 20);
    EXPECT_EQ(convergenceTolerance, 0.5);
    EXPECT_EQ(verticalAxis, 1);
    EXPECT_EQ(squareTimeOption, 1);
}

TEST_F(FieldOptions, ConsolidationDialogGreysTheStructuralIterationsOfALinearSkeleton) {
    useKind(elementPlaneStrain);
    analysisSettings.geotechnical = 1;
    analysisSettings.geotechnicalMode = geotechnicalConsolidation;
    unitWeightOfFluid = 9.8;
    timeStepCount = 20;
    AnsweredMessageBoxes boxes(answerOk);
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        EXPECT_EQ(number, seepageStressOptions);
        EXPECT_FALSE(isEnabled(dialog, coupledStructuralIterations));
        EXPECT_FALSE(isEnabled(dialog, coupledIncrements));
        EXPECT_FALSE(isEnabled(dialog, coupledAxisX));   // plane models: the axis is Y
        EXPECT_EQ(textOf(dialog, fieldIncrementFactor), "1.5");
        type(dialog, coupledUnitWeight, "-1");
        type(dialog, coupledUnitWeight, "10");
        type(dialog, fieldEndStep, "30");
        type(dialog, fieldInitialStep, "0.01");
        click(dialog, itemOk);
    };
    timeIncrementFactor = 0.0;
    ASSERT_TRUE(showAnalysisOptionsDialog());
    EXPECT_EQ(boxTexts(boxes), (std::vector<std::string>{"Invalid value of unit weight of fluid."}));
    EXPECT_EQ(unitWeightOfFluid, 10.0);
    EXPECT_EQ(timeStepCount, 30);
    EXPECT_EQ(initialTimeStep, 0.01);
    EXPECT_EQ(timeIncrementFactor, 1.5);
    analysisSettings.geotechnical = 0;
    analysisSettings.geotechnicalMode = geotechnicalNormal;
}

TEST_F(FieldOptions, HeatStressDialogTakesTheReferenceTemperatureAndKeepsTheSeepageItemsAway) {
    coupledRun = 1;
    analysisSettings.structuralKind = elementPlaneStress;
    analysisSettings.fieldKind = elementPlaneHeat;
    resolveAnalysisKind();
    referenceTemperature = 0.0;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        EXPECT_EQ(number, heatStressOptions);
        EXPECT_EQ(textOf(dialog, itemHeadline), "Heat-Stress Coupled Analysis Options");
        EXPECT_FALSE(isEnabled(dialog, coupledFieldIterations));   // a linear heat field does not iterate
        EXPECT_FALSE(isEnabled(dialog, fieldEndStep));              // a steady run has no steps
        EXPECT_EQ(getDialogItem(dialog, coupledUnitWeight), nullptr);
        type(dialog, coupledReference, "20");
        click(dialog, itemOk);
    };
    ASSERT_TRUE(showAnalysisOptionsDialog());
    EXPECT_EQ(referenceTemperature, 20.0);
    EXPECT_EQ(zeroHeadReferenceLevel, 0.0);
    referenceTemperature = 0.0;
}

// In the running program: Solve opens "Transient Heat Analysis Options"; the steps typed
// there (3 steps from 0.5 growing by 2) are the steps the run stores.
class FieldOptionsFromTheSolveMenu : public InRunningFrame<FieldModel> {
protected:
    void TearDown() override {
        dialogScript = nullptr;
        coupledRun = 0;
        analysisSettings.fieldKind = kindNone;
        analysisSettings.materialNonlinear = 0;
        referenceTemperature = 0.0;
        analysisSettings.geotechnical = 0;
        analysisSettings.geotechnicalMode = geotechnicalNormal;
        unitWeightOfFluid = 9.8;
        InRunningFrame<FieldModel>::TearDown();
    }
    // A coupled seepage-stress layer 4 x 1.5 of 8 x 3 bilinear cells on a fixed base, its
    // ends held at the two heads (permeability 1e-3).
    Grid seepageStressLayer(double h1, double h2) {
        analysisSettings.structuralKind = elementPlaneStrain;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.coupledPass = structuralPass;
        resolveAnalysisKind();
        verticalAxis = 1;
        PropertySet* soil = material(elementPlaneStrain, 1.0e4, 0.3);
        PropertySet* flow = createSecondFieldPropertySet(elementPlaneSeepage, 1);
        flow->choiceFlag = 1;
        flow->materialModel = 1;
        for (int v = 0; v < 2; ++v) {
            flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = 1e-3;
            flow->parameters.thickness[v] = 1.0;
        }
        Grid g = grid(soil, 8, 3, 0.0, 4.0, 0.0, 1.5);
        for (Element* e : g.elements) e->secondFieldPropertySet = flow;
        edgeWith(g.side(3), appendFieldConditionSet(0, seepageConfinedHead, h1));
        edgeWith(g.side(1), appendFieldConditionSet(0, seepageConfinedHead, h2));
        BoundarySet* fixed = support(3);
        for (Node* n : g.side(0)) n->boundarySet = fixed;
        unitWeightOfFluid = fluidUnitWeight = 9.8;
        return g;
    }
    // A steel strip 0.2 long (E 2e5, nu 0.3, alpha 1.2e-5) coupled with heat, at 20 at
    // first, its ends held at 60 and in place, its sides free to move along it only.
    void heatedStrip() {
        const double L = 0.2;
        analysisSettings.structuralKind = elementPlaneStress;
        analysisSettings.fieldKind = elementPlaneHeat;
        analysisSettings.coupledPass = structuralPass;
        analysisSettings.transient = 1;
        resolveAnalysisKind();
        PropertySet* steel = material(elementPlaneStress, 2.0e5, 0.3, 0.5);
        steel->parameters.thermalExpansion[0] = steel->parameters.thermalExpansion[1] = 1.2e-5;
        PropertySet* heat = createSecondFieldPropertySet(elementPlaneHeat, 1);
        heat->choiceFlag = 1;
        for (int v = 0; v < 2; ++v) {
            heat->parameters.conductivityX[v] = heat->parameters.conductivityY[v] = 1.0;
            heat->parameters.specificHeat[v] = heat->parameters.unitWeight[v] = 1.0;
        }
        Grid g = grid(steel, 10, 1, 0.0, L, 0.0, 0.02);
        for (Element* e : g.elements) e->secondFieldPropertySet = heat;
        FieldConditionSet* held = appendFieldConditionSet(0, heatTemperature, 60.0);
        edgeWith(g.side(3), held);
        edgeWith(g.side(1), held);
        g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 20.0);
        BoundarySet* ends = support(3);
        BoundarySet* sideways = support(2);
        for (Node* n : g.at)
            if (n) n->boundarySet = n->coordinates[0] < 1e-9 || n->coordinates[0] > L - 1e-9 ? ends : sideways;
    }
    // The stress along the strip once the rise of 40 has spread through it: -E alpha dT / (1 - nu).
    static double heatedStripStress() { return -2.0e5 * 1.2e-5 * 40.0 / (1.0 - 0.3); }
    // Each stored step's number, time and the values read from it.
    struct Kept {
        std::vector<int32_t> steps;
        std::vector<double> times;
        std::vector<std::vector<double>> values;
    };
    static Kept keptSteps(const std::function<std::vector<double>()>& values) {
        Kept kept;
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        for (int32_t k = 0; k < list.count; ++k) {
            EXPECT_TRUE(loadResultStep(transientStepList, k)) << k;
            kept.steps.push_back(list.stepNumbers[k]);
            kept.times.push_back(list.stepValues[k]);
            kept.values.push_back(values());
        }
        return kept;
    }
    static void expectTheSameSteps(const Kept& both, const Kept& whole, double tolerance) {
        ASSERT_EQ(both.steps, whole.steps);
        for (size_t k = 0; k < both.steps.size(); ++k) {
            EXPECT_NEAR(both.times[k], whole.times[k], 1e-12) << k;
            ASSERT_EQ(both.values[k].size(), whole.values[k].size());
            for (size_t i = 0; i < both.values[k].size(); ++i)
                EXPECT_NEAR(both.values[k][i], whole.values[k][i], tolerance) << "step " << k << " value " << i;
        }
    }
    // Coupled Solve over 4 steps with the settings typed, once whole and again in two
    // sessions, the first over steps 1 and 2, the second (after the model is opened again
    // when asked) from 3 chosen in "From"; the steps both keep, read as the result views
    // read them.
    void solveCoupledInTwoSessions(uint16_t options, const std::function<void(WindowRef)>& settings,
                                   const std::function<std::vector<double>()>& values, Kept* whole, Kept* both,
                                   bool reopen) {
        saveModel();
        const char *end = "4", *from = nullptr;
        bool multiple = false;
        std::vector<std::string> offered;
        auto answer = [&](WindowRef dialog, uint16_t number) {
            ASSERT_EQ(number, options);
            offered = comboEntries(dialog, fieldStartStep);
            settings(dialog);
            if (multiple) click(dialog, fieldMultipleSessions);
            if (from) {
                EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, from));
            }
            type(dialog, fieldEndStep, end);
            click(dialog, itemOk);
        };
        chooseSolveWith(answer, solveAutoSolve);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        *whole = keptSteps(values);
        end = "2", multiple = true;
        chooseSolveWith(answer, solveAutoSolve);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(keptSteps(values).steps, (std::vector<int32_t>{0, 1}));
        if (reopen) {
            ASSERT_TRUE(openModelFile(path().c_str()));
            enableMenusForModel(true);
        }
        end = "4", from = "3", multiple = false;
        chooseSolveWith(answer, solveAutoSolve);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(offered, (std::vector<std::string>{"1", "3"}));
        // Continued, the stored run's steps moved out of the model into a file of their own.
        EXPECT_EQ(stageTables.stageRunTable.entries[0].ownFile, 1);
        EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 3);
        *both = keptSteps(values);
    }
    static std::vector<std::string> comboEntries(WindowRef dialog, int16_t item) {
        std::vector<std::string> entries;
        WindowRef combo = getDialogItem(dialog, item);
        for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
            char text[32] = {};
            getControlString(combo, i, text, sizeof text);
            entries.push_back(text);
        }
        return entries;
    }
    // Saves the model, answers the options dialog with the script and chooses Solve (or
    // the entry given).
    // Boxes the run shows go to noticed when given; otherwise each is a failure.
    void solveWith(const std::function<void(WindowRef, uint16_t)>& script, int entry = solveSolve,
                   std::vector<std::string>* noticed = nullptr) {
        saveModel();
        chooseSolveWith(script, entry, noticed);
    }
    // The same on the model as it stands in its file, results and stored runs with it.
    // The boxes answered during the current chooseSolveWith, for a script that waits on one.
    static inline const AnsweredMessageBoxes* answeredBoxes = nullptr;
    void chooseSolveWith(const std::function<void(WindowRef, uint16_t)>& script, int entry = solveSolve,
                         std::vector<std::string>* noticed = nullptr) {
        dialogScript = script;
        setModalDialogObserver(answerDialog);
        AnsweredMessageBoxes boxes(answerOk);
        answeredBoxes = &boxes;
        // Pumped until the run is solved: the last run's state would end the wait at once.
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), entry - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        answeredBoxes = nullptr;
        if (noticed) *noticed = boxTexts(boxes);
        else
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
};

TEST_F(FieldOptionsFromTheSolveMenu, TransientHeatRunsTheStepsTypedInTheDialog) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    Grid g = grid(fieldMaterial(elementPlaneHeat, 1.5, 1.0), 4, 1, 0.0, 2.0, 0.0, 0.5);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 50.0));
    edgeWith(g.side(1), appendFieldConditionSet(0, heatTemperature, 10.0));
    uint16_t opened = 0;
    solveWith([&](WindowRef dialog, uint16_t number) {
        opened = number;
        type(dialog, fieldEndStep, "3");
        type(dialog, fieldInitialStep, "0.5");
        type(dialog, fieldIncrementFactor, "2");
        EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("transient-heat-options.png").c_str()));
        click(dialog, itemOk);
    });
    EXPECT_EQ(opened, transientHeatOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 3);
    // Step 0 is the initial state; steps 1 and 2 are 0.5 x 2 and 0.5 x 4 long.
    EXPECT_NEAR(list.stepValues[1], 1.0, 1e-12);
    EXPECT_NEAR(list.stepValues[2], 3.0, 1e-12);
    // The initial state is stored too: the catalogue written at the end of the run
    // leaves the first step's results whole.
    for (int32_t k : {0, 2}) {
        ASSERT_TRUE(selectTransientStep(k));
        for (Node* n : g.at) {
            if (!n) continue;
            EXPECT_NEAR(value(n), 50.0 - 20.0 * n->coordinates[0], 1e-9) << "step " << k;
        }
    }
    saveScreenshot(mainFrameWindow, "transient-heat-from-the-solve-menu");
}

// The time step and its increment factor, typed by keys, are run whole and shown again as
// typed when the dialog opens next: six digits showed "0.123457" and "1".
TEST_F(FieldOptionsFromTheSolveMenu, TypedTimeStepsAreRunWholeAndShownAgainAsTyped) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    Grid g = grid(fieldMaterial(elementPlaneHeat, 1.5, 1.0), 4, 1, 0.0, 2.0, 0.0, 0.5);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 50.0));
    edgeWith(g.side(1), appendFieldConditionSet(0, heatTemperature, 10.0));
    std::vector<std::string> noticed;
    solveWith(
        [&](WindowRef dialog, uint16_t number) {
            if (number != transientHeatOptions) return;
            EXPECT_TRUE(typeIntoDialogItem(dialog, fieldEndStep, "3"));
            EXPECT_TRUE(typeIntoDialogItem(dialog, fieldInitialStep, "0.123456789"));
            EXPECT_TRUE(typeIntoDialogItem(dialog, fieldIncrementFactor, "1.0000001"));
            saveScreenshot(dialog, "transient-heat-options-typed-steps");
            click(dialog, itemOk);
        },
        solveSolve, &noticed);
    EXPECT_TRUE(noticed.empty());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(initialTimeStep, 0.123456789);
    EXPECT_EQ(timeIncrementFactor, 1.0000001);
    // Steps k = 1, 2 end at the sums of dt f^k, as the heat run above shows.
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 3);
    const double dt = 0.123456789, f = 1.0000001;
    EXPECT_NEAR(list.stepValues[1], dt * f, 1e-15);
    EXPECT_NEAR(list.stepValues[2], dt * f + dt * f * f, 1e-15);

    std::string shownStep, shownFactor;
    chooseSolveWith(
        [&](WindowRef dialog, uint16_t number) {
            if (number != transientHeatOptions) return;
            shownStep = textOf(dialog, fieldInitialStep);
            shownFactor = textOf(dialog, fieldIncrementFactor);
            saveScreenshot(dialog, "transient-heat-options-shown-again");
            click(dialog, itemCancel);
        },
        solveSolve, &noticed);
    EXPECT_EQ(shownStep, "0.123456789");
    EXPECT_EQ(shownFactor, "1.0000001");
    EXPECT_EQ(timeIncrementFactor, 1.0000001);
}

// A long bar at 0 heated at its end to 1 (alpha = 1), stepped by 0.0005, every 20th step
// kept: once over 200 steps in one session, and again in two, the first over steps 1 to
// 100 with "Process in multiple sessions", the second, after the model is opened again,
// from 101 chosen in "From" to 200, appended to the stored run or saved to a new file.
// The two sessions' steps, read as the result views read
// them, are the whole run's at every step both keep, and follow Ts erfc(x / (2 sqrt(t))).
TEST_F(FieldOptionsFromTheSolveMenu, ASecondTransientHeatSessionGoesOnFromTheStoredEndAsOneWholeRun) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    Grid g = grid(fieldMaterial(elementPlaneHeat, 1.0, 1.0), 100, 1, 0.0, 2.0, 0.0, 0.02);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 1.0));
    g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
    saveModel();
    // The bottom row's nodes by their places in the node table, which outlive a reopening.
    std::vector<int32_t> row;
    for (int i = 0; i <= 200; i += 2)
        for (int32_t n = 0; n < modelTables.nodeCount; ++n)
            if (modelTables.nodeTable[n] == g.node(i, 0)) row.push_back(n);
    ASSERT_EQ(row.size(), 101u);

    struct Session {
        const char *end, *from;
        bool multiple;
        int16_t output;   // the output radio clicked, 0 none
        const char* refusedEnd = nullptr;   // typed and refused at O.K. first
    } session{"200", nullptr, false, 0};
    std::vector<std::string> offered;
    auto answer = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, transientHeatOptions);
        offered = comboEntries(dialog, fieldStartStep);
        type(dialog, fieldInitialStep, "0.0005");
        type(dialog, fieldIncrementFactor, "1");
        if (!getButtonCheckState(getDialogItem(dialog, fieldSaveEvery))) click(dialog, fieldSaveEvery);
        type(dialog, fieldSaveInterval, "20");
        if (session.multiple) click(dialog, fieldMultipleSessions);
        if (session.output) click(dialog, session.output);
        if (session.from) {
            EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, session.from));
            saveScreenshot(dialog, session.output == sequentialNewFile ? "transient-heat-second-session-new-file"
                                                                       : "transient-heat-second-session");
        }
        if (session.refusedEnd) {
            type(dialog, fieldEndStep, session.refusedEnd);
            click(dialog, itemOk);
            // The click's refusal comes when the loop gets to it, on a loaded display later.
            EXPECT_TRUE(pumpUntil([] { return answeredBoxes && !answeredBoxes->boxes().empty(); }, 5000));
            EXPECT_TRUE(isWindowVisible(dialog));
        }
        type(dialog, fieldEndStep, session.end);
        click(dialog, itemOk);
    };
    // The temperatures along the row of a stored step.
    auto temperatures = [&] {
        std::vector<double> values;
        for (int32_t n : row) values.push_back(value(modelTables.nodeTable[n]));
        return values;
    };

    chooseSolveWith(answer);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(offered, (std::vector<std::string>{"1"}));
    Kept whole = keptSteps(temperatures);
    ASSERT_EQ(whole.steps, (std::vector<int32_t>{0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 199}));

    for (int16_t output : {sequentialAppendOutput, sequentialNewFile}) {
        SCOPED_TRACE(output);
        session = {"100", nullptr, true, 0};
        chooseSolveWith(answer);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(keptSteps(temperatures).steps, (std::vector<int32_t>{0, 20, 40, 60, 80, 99}));
        EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 99);

        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 99);
        // An end before the chosen start is refused, and the dialog waits for another.
        session = {"200", "101", false, output, "50"};
        std::vector<std::string> notices;
        chooseSolveWith(answer, solveSolve, &notices);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(notices,
                  (std::vector<std::string>{"The ending stage number should be greater than or equal to the starting "
                                            "stage number!"}));
        EXPECT_EQ(offered, (std::vector<std::string>{"1", "101"}));
        Kept both = keptSteps(temperatures);
        ASSERT_EQ(both.steps, (std::vector<int32_t>{0, 20, 40, 60, 80, 99, 100, 120, 140, 160, 180, 199}));
        // Appended, the stored run goes on to step 200; as a new file, a second run follows it.
        const StageRunTable& t = stageTables.stageRunTable;
        if (output == sequentialAppendOutput) {
            EXPECT_EQ(t.stageRunCount, 1);
            EXPECT_EQ(t.entries[0].lastStage, 199);
        } else {
            EXPECT_EQ(t.stageRunCount, 2);
            EXPECT_EQ(t.entries[0].lastStage, 99);
            EXPECT_EQ(t.entries[1].firstStage, 100);
            EXPECT_EQ(t.entries[1].lastStage, 199);
            EXPECT_EQ(t.entries[1].ownFile, 1);
            char second[1400];
            makeStageResultFilePath(1, second, sizeof second);
            EXPECT_TRUE(std::filesystem::exists(second)) << second;
        }
        int common = 0;
        for (size_t i = 0; i < both.steps.size(); ++i) {
            double t = both.times[i];
            EXPECT_NEAR(t, both.steps[i] * 0.0005, 1e-12);
            for (size_t j = 0; j < whole.steps.size(); ++j) {
                if (whole.steps[j] != both.steps[i]) continue;
                ++common;
                EXPECT_NEAR(t, whole.times[j], 1e-12);
                for (size_t k = 0; k < row.size(); ++k)
                    EXPECT_NEAR(both.values[i][k], whole.values[j][k], 1e-10) << both.steps[i] << " node " << k;
            }
            for (double x : {0.02, 0.1, 0.2, 0.4}) {
                double T = both.values[i][(size_t)std::lround(x / 0.02)];
                EXPECT_NEAR(T, std::erfc(x / (2 * std::sqrt(t))), 0.02) << "x = " << x << " t = " << t;
            }
        }
        EXPECT_EQ(common, 11);
    }
    saveScreenshot(mainFrameWindow, "transient-heat-two-sessions");
}

// "Save to multiple files, 1 for" 100 steps: a transient heat run over 200 steps leaves
// two stored runs of 100 steps, each in its own file with its end record, whose kept
// steps equal one whole run's; reopened, "From" offers each part's end, and a session
// from the first part's end equals the whole run again.
TEST_F(FieldOptionsFromTheSolveMenu, ATransientHeatRunSavedToMultipleFilesSplitsIntoFilesOfItsSteps) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    Grid g = grid(fieldMaterial(elementPlaneHeat, 1.0, 1.0), 100, 1, 0.0, 2.0, 0.0, 0.02);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 1.0));
    g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
    saveModel();
    std::vector<int32_t> row;
    for (int i = 0; i <= 200; i += 2)
        for (int32_t n = 0; n < modelTables.nodeCount; ++n)
            if (modelTables.nodeTable[n] == g.node(i, 0)) row.push_back(n);
    ASSERT_EQ(row.size(), 101u);
    struct Session {
        const char* from;
        bool multiple;
        int16_t output;
        const char* perFile;
    } session{nullptr, false, 0, nullptr};
    std::vector<std::string> offered;
    auto answer = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, transientHeatOptions);
        offered = comboEntries(dialog, fieldStartStep);
        type(dialog, fieldInitialStep, "0.0005");
        type(dialog, fieldIncrementFactor, "1");
        if (!getButtonCheckState(getDialogItem(dialog, fieldSaveEvery))) click(dialog, fieldSaveEvery);
        type(dialog, fieldSaveInterval, "20");
        if (session.multiple) click(dialog, fieldMultipleSessions);
        if (session.output) click(dialog, session.output);
        if (session.perFile) type(dialog, sequentialStagesPerFile, session.perFile);
        if (session.from) {
            EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, session.from));
        }
        if (session.perFile) saveScreenshot(dialog, "transient-heat-multiple-files");
        type(dialog, fieldEndStep, "200");
        click(dialog, itemOk);
    };
    auto temperatures = [&] {
        std::vector<double> values;
        for (int32_t n : row) values.push_back(value(modelTables.nodeTable[n]));
        return values;
    };
    chooseSolveWith(answer);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    Kept whole = keptSteps(temperatures);
    ASSERT_EQ(whole.steps, (std::vector<int32_t>{0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 199}));

    session = {nullptr, true, sequentialMultipleFiles, "100"};
    chooseSolveWith(answer);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const StageRunTable& t = stageTables.stageRunTable;
    ASSERT_EQ(t.stageRunCount, 2);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(t.entries[n].ownFile, 1) << n;
        EXPECT_EQ(t.entries[n].firstStage, 100 * n) << n;
        EXPECT_EQ(t.entries[n].lastStage, 100 * n + 99) << n;
        char file[1400];
        makeStageResultFilePath(n, file, sizeof file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    expectTheSameSteps(keptSteps(temperatures), whole, 1e-12);

    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    ASSERT_EQ(t.stageRunCount, 2);
    session = {"101", false, sequentialNewFile, nullptr};
    chooseSolveWith(answer);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(offered, (std::vector<std::string>{"1", "101", "201"}));
    EXPECT_EQ(t.stageRunCount, 2);
    EXPECT_EQ(t.entries[1].firstStage, 100);
    EXPECT_EQ(t.entries[1].lastStage, 199);
    expectTheSameSteps(keptSteps(temperatures), whole, 1e-10);
}

// "Save to multiple files, 1 for 2 steps" over 195 steps makes 97 full files and a half one.
// The transient heat dialog counts full files and lets the run go; the coupled heat-stress
// dialog counts the half file too, 98, refuses O.K. with "Too many files for output data!"
// and takes 194 steps (97 files).
struct FileCountCase {
    const char* name;
    bool coupled;
    uint16_t options;
    std::vector<std::string> notices;
    int32_t steps;
};

void PrintTo(const FileCountCase& c, std::ostream* out) { *out << c.name; }

class ResultFileCount : public FieldOptionsFromTheSolveMenu, public ::testing::WithParamInterface<FileCountCase> {};

TEST_P(ResultFileCount, IsCheckedAgainstTheLimitAtOK) {
    const FileCountCase& c = GetParam();
    if (c.coupled) {
        heatedStrip();
    } else {
        useFieldKind(elementPlaneHeat);
        analysisSettings.transient = 1;
        Grid g = grid(fieldMaterial(elementPlaneHeat, 1.0, 1.0), 2, 1, 0.0, 1.0, 0.0, 0.5);
        edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 1.0));
    }
    uint16_t opened = 0;
    std::vector<std::string> noticed;
    solveWith(
        [&](WindowRef dialog, uint16_t number) {
            opened = number;
            click(dialog, sequentialMultipleFiles);
            type(dialog, sequentialStagesPerFile, "2");
            type(dialog, fieldInitialStep, "0.01");
            type(dialog, fieldIncrementFactor, "1");
            type(dialog, fieldEndStep, "195");
            click(dialog, itemOk);
            if (c.notices.empty()) return;
            pumpOneMessage();   // the refused O.K. and its notice
            saveScreenshot(dialog, "result-file-count-refused");
            type(dialog, fieldEndStep, "194");
            click(dialog, itemOk);
        },
        c.coupled ? solveAutoSolve : solveSolve, &noticed);
    EXPECT_EQ(opened, c.options);
    EXPECT_EQ(noticed, c.notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.sequentialProcessing.endStage, c.steps - 1);
    EXPECT_EQ(timeStepCount, c.steps);
    EXPECT_EQ(resultArea.resultStepCatalogue[transientStepList].count, c.steps);
}

INSTANTIATE_TEST_SUITE_P(FieldOptionsFromTheSolveMenu, ResultFileCount,
                         ::testing::Values(FileCountCase{"transientHeat", false, transientHeatOptions, {}, 195},
                                           FileCountCase{"heatStressCoupled", true, heatStressOptions,
                                                         {"Too many files for output data!"}, 194}),
                         [](const ::testing::TestParamInfo<FileCountCase>& info) { return info.param.name; });

// A steady fluid channel h x 10h of eight-node elements: Solve from the Solve menu, the
// velocity-pressure formulation chosen in "Fluid Analysis Option", solves it; in the middle
// the velocities read back follow the inlet's parabola.
TEST_F(FieldOptionsFromTheSolveMenu, ASteadyFluidChannelSolvesFromTheSolveMenu) {
    useKind(elementPlaneFluid);
    PropertySet* fluid = createPropertySet(elementPlaneFluid, 1);
    fluid->materialModel = 1;
    fluid->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) fluid->parameters.viscosity[s] = 1.0, fluid->parameters.unitWeight[s] = 0.0;
    Grid g = grid(fluid, 20, 2, 0.0, 10.0, 0.0, 1.0, 8);
    BoundarySet* wall = support(3);
    for (int side : {0, 2})
        for (Node* n : g.side(side)) n->boundarySet = wall;
    for (Node* n : g.side(3)) {
        double y = n->coordinates[1], values[2] = {4.0 * y * (1.0 - y), 0.0};
        if (y > 0.0 && y < 1.0) n->boundarySet = support(3, values);
    }
    uint16_t opened = 0;
    solveWith([&](WindowRef dialog, uint16_t number) {
        opened = number;
        click(dialog, fieldVelocityPressureFormulation);
        saveScreenshot(dialog, "steady-fluid-options");
        click(dialog, itemOk);
    });
    EXPECT_EQ(opened, fluidOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.fluidPressureDofMode, 1);
    for (int j = 0; j <= 4; ++j) {
        const Node* n = g.node(20, j);
        std::vector<double> u = nodeValues(resultNodalValues, n, 2);
        double y = n->coordinates[1];
        EXPECT_NEAR(u[0], 4.0 * y * (1.0 - y), 1e-3) << y;
        EXPECT_NEAR(u[1], 0.0, 1e-3) << y;
    }
}

// The start-up of Couette flow from the Solve menu: a strip 1 x 1 of 2 x 8 eight-node
// elements at rest, its lower wall held and its upper wall moving at 1 from the start,
// its ends free (mu = 1, rho = 1: nu = 1). The penalty formulation, 51 steps of 0.002 and
// one saved for every 25 are chosen in "Fluid Analysis Option"; the steps at times 0.05
// and 0.1 follow the series u = y - sum 2 (-1)^(n+1) / (n pi) sin(n pi y) exp(-n^2 pi^2 t)
// within 1 % (the backward steps' error is below 0.6 % here).
TEST_F(FieldOptionsFromTheSolveMenu, AFluidStartingFromRestStepsThroughTimeFromTheSolveMenu) {
    useKind(elementPlaneFluid);
    analysisSettings.transient = 1;
    gravitationalAcceleration = 9.81;
    PropertySet* fluid = createPropertySet(elementPlaneFluid, 1);
    fluid->materialModel = 1;
    fluid->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) fluid->parameters.viscosity[s] = 1.0, fluid->parameters.unitWeight[s] = 9.81;
    Grid g = grid(fluid, 2, 8, 0.0, 1.0, 0.0, 1.0, 8);
    BoundarySet* wall = support(3);
    for (Node* n : g.side(0)) n->boundarySet = wall;
    double moving[2] = {1.0, 0.0};
    BoundarySet* lid = support(3, moving);
    for (Node* n : g.side(2)) n->boundarySet = lid;
    uint16_t opened = 0;
    solveWith([&](WindowRef dialog, uint16_t number) {
        opened = number;
        click(dialog, fieldPenaltyFormulation);
        type(dialog, fieldInitialStep, "0.002");
        type(dialog, fieldIncrementFactor, "1");
        type(dialog, fieldEndStep, "51");
        if (!getButtonCheckState(getDialogItem(dialog, fieldSaveEvery))) click(dialog, fieldSaveEvery);
        type(dialog, fieldSaveInterval, "25");
        saveScreenshot(dialog, "transient-fluid-options");
        click(dialog, itemOk);
    });
    EXPECT_EQ(opened, fluidOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(timeStepCount, 51);
    const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(list.count, 3);
    auto series = [](double y, double t) {
        double u = y;
        for (int n = 1; n <= 400; ++n)
            u -= 2.0 * (n % 2 ? 1.0 : -1.0) / (n * M_PI) * std::sin(n * M_PI * y) * std::exp(-n * n * M_PI * M_PI * t);
        return u;
    };
    for (int32_t k = 1; k < list.count; ++k) {
        EXPECT_EQ(list.stepNumbers[k], 25 * k);
        EXPECT_NEAR(list.stepValues[k], 0.05 * k, 1e-12);
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, list.offsets[k]));
        fclose(file);
        for (int j = 0; j <= 16; ++j) {
            const Node* n = g.node(2, j);
            std::vector<double> u = nodeValues(resultNodalValues, n, 2);
            EXPECT_NEAR(u[0], series(n->coordinates[1], 0.05 * k), 0.01) << "t " << 0.05 * k << " y " << n->coordinates[1];
            EXPECT_NEAR(u[1], 0.0, 1e-4);
        }
    }
}

// A creeping flow in a closed square of eight-node elements, its lid at 1 and its corners
// at rest, solved from the Solve menu by the penalty formulation: the flow is mirror
// symmetric about the middle and nothing inside moves faster than the lid.
TEST_F(FieldOptionsFromTheSolveMenu, AnEnclosedPenaltyCavitySolvesFromTheSolveMenuSmoothly) {
    useKind(elementPlaneFluid);
    PropertySet* fluid = createPropertySet(elementPlaneFluid, 1);
    fluid->materialModel = 1;
    fluid->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) fluid->parameters.viscosity[s] = 1.0, fluid->parameters.unitWeight[s] = 0.0;
    const int n = 8;
    Grid g = grid(fluid, n, n, 0.0, 1.0, 0.0, 1.0, 8);
    BoundarySet* wall = support(3);
    for (int side : {0, 1, 3})
        for (Node* node : g.side(side)) node->boundarySet = wall;
    double lidValues[2] = {1.0, 0.0};
    BoundarySet* lid = support(3, lidValues);
    for (Node* node : g.side(2))
        if (node->coordinates[0] > 0.0 && node->coordinates[0] < 1.0) node->boundarySet = lid;
    solveWith([&](WindowRef dialog, uint16_t) {
        click(dialog, fieldPenaltyFormulation);
        saveScreenshot(dialog, "penalty-cavity-options");
        click(dialog, itemOk);
    });
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double worstMirror = 0.0, fastest = 0.0;
    for (int j = 0; j <= 2 * n; ++j)
        for (int i = 0; i <= 2 * n; ++i) {
            if (i % 2 == 1 && j % 2 == 1) continue;   // no element's node
            std::vector<double> a = nodeValues(resultNodalValues, g.node(i, j), 2);
            std::vector<double> b = nodeValues(resultNodalValues, g.node(2 * n - i, j), 2);
            worstMirror = std::max({worstMirror, std::fabs(a[0] - b[0]), std::fabs(a[1] + b[1])});
            fastest = std::max(fastest, std::hypot(a[0], a[1]));
        }
    // The penalty of 1e10 times the viscosity leaves round-off near 1e10 times the machine epsilon.
    EXPECT_LE(worstMirror, 1e-5);
    EXPECT_LE(fastest, 1.0 + 1e-5);
    // The return flow below the centre runs against the lid.
    EXPECT_LT(nodeValues(resultNodalValues, g.node(n, n), 2)[0], -0.1);
}

// A transient fluid-flow model: Solve from the Solve menu opens "Fluid Analysis Option"
// on the sparse solver alone, without renumbering. A formulation chosen and cancelled
// leaves the model as it was; chosen with O.K. it sets the pressure DOF of the nodes and
// stays with the model through its file. The run itself is refused: its four-node
// elements carry no velocity-pressure formulation.
TEST_F(FieldOptionsFromTheSolveMenu, TheFluidOptionsTakeTheSparseSolverAndKeepTheFormulationChosen) {
    useKind(elementPlaneFluid);
    analysisSettings.transient = 1;
    PropertySet* fluid = createPropertySet(elementPlaneFluid, 1);
    fluid->materialModel = 1;
    fluid->choiceFlag = 1;
    grid(fluid, 2, 2, 0.0, 1.0, 0.0, 1.0);
    analysisSetup.solverKind = solverSkyline;
    ASSERT_EQ(analysisSetup.fluidPressureDofMode, 0);
    ASSERT_EQ(analysisSetup.dofLayout.dofPerNode, 2);
    struct Seen {
        uint16_t number = 0;
        std::string headline;
        bool sparseOnly = false, renumbering = true, penalty = false, stepping = false;
    } seen;
    bool cancel = true;
    auto answer = [&](WindowRef dialog, uint16_t number) {
        seen.number = number;
        seen.headline = textOf(dialog, itemHeadline);
        seen.sparseOnly = getButtonCheckState(getDialogItem(dialog, optionSparse)) && !isEnabled(dialog, optionFrontal) &&
                          !isEnabled(dialog, optionSkyline);
        seen.renumbering = getDialogItem(dialog, optionOptimizeElements) || getDialogItem(dialog, optionOptimizeNodes);
        seen.penalty = getButtonCheckState(getDialogItem(dialog, fieldPenaltyFormulation)) &&
                       !getButtonCheckState(getDialogItem(dialog, fieldVelocityPressureFormulation));
        seen.stepping = isEnabled(dialog, fieldInitialStep) && isEnabled(dialog, fieldIncrementFactor);
        click(dialog, fieldVelocityPressureFormulation);
        if (cancel) {
            click(dialog, itemCancel);
            return;
        }
        type(dialog, fieldEndStep, "5");
        saveScreenshot(dialog, "fluid-options");
        click(dialog, itemOk);
    };
    std::vector<std::string> notices;
    solveWith(answer, solveSolve, &notices);
    EXPECT_EQ(seen.number, fluidOptions);
    EXPECT_EQ(seen.headline, "Fluid Analysis Option");
    EXPECT_TRUE(seen.sparseOnly);
    EXPECT_FALSE(seen.renumbering);
    EXPECT_TRUE(seen.penalty);
    EXPECT_TRUE(seen.stepping);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(analysisSetup.fluidPressureDofMode, 0);
    EXPECT_EQ(analysisSetup.dofLayout.dofPerNode, 2);
    EXPECT_EQ(analysisSetup.solverKind, solverSkyline);

    cancel = false;
    solveWith(answer, solveSolve, &notices);
    EXPECT_EQ(notices, (std::vector<std::string>{"The velocity-pressure formulation needs plane elements of six or eight nodes."}));
    EXPECT_EQ(analysisSetup.fluidPressureDofMode, 1);
    EXPECT_EQ(analysisSetup.dofLayout.dofPerNode, 3);
    EXPECT_EQ(analysisSetup.solverKind, solverSparse);
    EXPECT_EQ(timeStepCount, 5);
    saveModel();
    setFluidFormulation(0);
    ASSERT_TRUE(openModelFile(path().c_str()));
    EXPECT_EQ(analysisSetup.fluidPressureDofMode, 1);
    EXPECT_EQ(analysisSetup.dofLayout.dofPerNode, 3);
}

// The time steps and seepage settings typed in "Transient Seepage Analysis Options" are
// kept with the model: saved as a copy, closed and opened from the File menu, the dialog
// shows them again and the run takes the same steps (0.5 growing by 2: times 0.5, 1.5,
// 3.5 less the first, so the catalogue's steps end at 1 and 3).
TEST_F(FieldOptionsFromTheSolveMenu, TransientSettingsTypedInTheDialogAreKeptWithTheModel) {
    useFieldKind(elementPlaneSeepage);
    analysisSettings.transient = 1;
    verticalAxis = 1;
    Grid g = grid(fieldMaterial(elementPlaneSeepage, 1e-4, 1e-3), 4, 2, 0.0, 2.0, 0.0, 1.0);
    edgeWith(g.side(3), appendFieldConditionSet(0, seepageConfinedHead, 4.0));
    edgeWith(g.side(1), appendFieldConditionSet(0, seepageConfinedHead, 2.0));
    solveWith([&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, transientSeepageOptions);
        type(dialog, fieldEndStep, "3");
        type(dialog, fieldInitialStep, "0.5");
        type(dialog, fieldIncrementFactor, "2");
        type(dialog, fieldUnitWeight, "10");
        type(dialog, fieldSeepageIterations, "40");
        type(dialog, fieldTolerance, "0.05");
        click(dialog, itemOk);
    });
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    auto expectTheTypedSteps = [] {
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        ASSERT_EQ(list.count, 3);
        EXPECT_NEAR(list.stepValues[1], 1.0, 1e-12);
        EXPECT_NEAR(list.stepValues[2], 3.0, 1e-12);
    };
    expectTheTypedSteps();

    const std::string copy = folder + "/transient-copy.mtr";
    auto choose = [](const char* item, const std::string& file) {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", item));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
    };
    // The solved model, as the run left its file, opened in the window.
    modelFileState.modelModifiedFlag = 0;
    choose("Open...", path());
    ASSERT_NE(currentViewWindow, nullptr);
    modelFileState.modelModifiedFlag = 1;
    choose("Save As...", copy);
    ASSERT_TRUE(std::filesystem::exists(copy));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
    pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    ASSERT_EQ(currentViewWindow, nullptr);
    EXPECT_EQ(timeStepCount, 0);   // a new model's
    EXPECT_EQ(fluidUnitWeight, 1.0);
    choose("Open...", copy);
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(timeStepCount, 3);
    EXPECT_EQ(initialTimeStep, 0.5);
    EXPECT_EQ(timeIncrementFactor, 2.0);
    EXPECT_EQ(fluidUnitWeight, 10.0);
    EXPECT_EQ(seepageIterationLimit, 40);
    EXPECT_EQ(convergenceTolerance, 0.05);

    std::string shown[6];
    solveWith([&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, transientSeepageOptions);
        int k = 0;
        for (int16_t item : {fieldEndStep, fieldInitialStep, fieldIncrementFactor, fieldUnitWeight,
                             fieldSeepageIterations, fieldTolerance})
            shown[k++] = textOf(dialog, item);
        EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("transient-seepage-options-reopened.png").c_str()));
        click(dialog, itemOk);
    });
    EXPECT_EQ(shown[0], "3");
    EXPECT_EQ(std::stod(shown[1]), 0.5);
    EXPECT_EQ(std::stod(shown[2]), 2.0);
    EXPECT_EQ(std::stod(shown[3]), 10.0);
    EXPECT_EQ(shown[4], "40");
    EXPECT_EQ(std::stod(shown[5]), 0.05);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectTheTypedSteps();
    saveScreenshot(mainFrameWindow, "transient-settings-kept-with-the-model");
}

// A coarse rectangular dam of gravel (k = 2000, heads 6 and 1 over 10), run in time
// (2 steps typed in "Transient Seepage Analysis Options", the dialog that offers the
// option) from the Solve menu: its Darcy velocities run to hundreds of metres a second, so with "Consider
// velocity head" ticked in the dialog the velocity heads of the seepage face reach
// v^2 / 2g > 1e4 and the run notices "Invalid flux computed" (once for the run,
// not per node or pass) yet still solves; unticked, it runs without a notice.
TEST_F(FieldOptionsFromTheSolveMenu, VelocityHeadTickedInTheDialogReachesTheOpenHeadBoundary) {
    useFieldKind(elementPlaneSeepage);
    analysisSettings.transient = 1;
    verticalAxis = 1;
    Grid dam = grid(fieldMaterial(elementPlaneSeepage, 2000.0), 10, 9, 0.0, 10.0, 0.0, 7.2);
    edgeWith(dam.side(3), appendFieldConditionSet(0, seepageOpenHead, 6.0));
    edgeWith(dam.side(1), appendFieldConditionSet(0, seepageOpenHead, 1.0));
    seepageIterationLimit = 20;
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        considerVelocityHead = 0;
        analysisSetup.solutionState = 0;
        std::vector<std::string> noticed;
        bool tickedInDialog = false;
        solveWith(
            [&](WindowRef dialog, uint16_t number) {
                EXPECT_EQ(number, transientSeepageOptions);
                type(dialog, fieldEndStep, "2");
                type(dialog, fieldInitialStep, "1");
                if (ticked) click(dialog, fieldVelocityHead);
                EXPECT_EQ(isEnabled(dialog, fieldGravity), ticked);   // g is asked only with the option
                tickedInDialog = isChecked(dialog, fieldVelocityHead) && considerVelocityHead != 0;
                if (ticked) {
                    EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("velocity-head-options.png").c_str()));
                }
                click(dialog, itemOk);
            },
            solveSolve, &noticed);
        EXPECT_EQ(tickedInDialog, ticked);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        if (!ticked) {
            EXPECT_TRUE(noticed.empty());
            continue;
        }
        ASSERT_FALSE(noticed.empty());
        ASSERT_EQ(noticed.size(), 1u);   // once for the run, not per node or pass
        EXPECT_EQ(noticed[0], "Invalid flux computed");
    }
    considerVelocityHead = 0;
    saveScreenshot(mainFrameWindow, "velocity-head-dam-from-the-solve-menu");
}

// Terzaghi's column (cv = k E / gamma_w = 1, H = 1: Tv is the time) solved from the
// Solve menu with the steps typed in "Seepage-Stress Coupled Analysis Options": 21
// steps from 0.001 growing by the 1.5 the dialog offers. The top settles by
// U(Tv) q H / E, U = 1 - sum 2/M^2 exp(-M^2 Tv), M = (2m + 1) pi / 2.
TEST_F(FieldOptionsFromTheSolveMenu, ConsolidationRunsTheStepsTypedInTheDialog) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0;
    Grid g = consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
    timeIncrementFactor = 0.0;   // the dialog offers 1.5 to consolidation runs
    std::string headline, factor;
    solveWith([&](WindowRef dialog, uint16_t) {
        headline = textOf(dialog, itemHeadline);
        factor = textOf(dialog, fieldIncrementFactor);
        type(dialog, fieldEndStep, "21");
        type(dialog, fieldInitialStep, "0.001");
        EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("consolidation-options.png").c_str()));
        click(dialog, itemOk);
    });
    EXPECT_EQ(headline, "Seepage-Stress Coupled Analysis Options");
    EXPECT_EQ(factor, "1.5");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 21);
    EXPECT_NEAR(list.stepValues[2] - list.stepValues[1], 0.001 * 1.5 * 1.5, 1e-12);
    Node* top = g.node(0, 40);
    int checked = 0;
    for (int32_t s = 1; s < list.count; ++s) {
        double Tv = list.stepValues[s];
        if (Tv < 0.04 || Tv > 1.2) continue;
        ASSERT_TRUE(selectTransientStep(s));
        EXPECT_NEAR(-nodeValues(resultNodalValues, top, 3)[1] / (q / E), degreeOfConsolidation(Tv), 0.02) << "Tv = " << Tv;
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

// Terzaghi's column solved from the Solve menu with "Save to multiple files, 1 for" 5 steps
// chosen in "Seepage-Stress Coupled Analysis Options": the 21 steps end in 5 stored runs
// (0-4, 5-9, 10-14, 15-19, 20), each in its own file with its end record, whose
// settlements are one whole run's and follow U(Tv); reopened, "From" offers each part's
// end, and a session from the third part's end equals the whole run again.
TEST_F(FieldOptionsFromTheSolveMenu, AConsolidationRunSavedToMultipleFilesSplitsIntoFilesOfItsSteps) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0;
    Grid g = consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
    saveModel();
    Node* top = g.node(0, 40);
    int32_t topIndex = -1;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        if (modelTables.nodeTable[n] == top) topIndex = n;
    ASSERT_GE(topIndex, 0);
    struct Session {
        const char* from;
        bool multiple;
        int16_t output;
        const char* perFile;
    } session{nullptr, false, 0, nullptr};
    std::vector<std::string> offered;
    auto answer = [&](WindowRef dialog, uint16_t) {
        offered = comboEntries(dialog, fieldStartStep);
        type(dialog, fieldInitialStep, "0.001");
        type(dialog, fieldIncrementFactor, "1.5");
        if (session.multiple) click(dialog, fieldMultipleSessions);
        if (session.output) click(dialog, session.output);
        if (session.perFile) type(dialog, sequentialStagesPerFile, session.perFile);
        if (session.from) {
            EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, session.from));
        }
        if (session.perFile) saveScreenshot(dialog, "consolidation-multiple-files");
        type(dialog, fieldEndStep, "21");
        click(dialog, itemOk);
    };
    auto settlement = [&] { return std::vector<double>{-nodeValues(resultNodalValues, modelTables.nodeTable[topIndex], 3)[1]}; };
    chooseSolveWith(answer);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    Kept whole = keptSteps(settlement);
    ASSERT_EQ(whole.steps.size(), 21u);
    const double tolerance = 1e-10 * q / E;

    session = {nullptr, true, sequentialMultipleFiles, "5"};
    chooseSolveWith(answer);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const StageRunTable& t = stageTables.stageRunTable;
    ASSERT_EQ(t.stageRunCount, 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(t.entries[n].ownFile, 1) << n;
        EXPECT_EQ(t.entries[n].firstStage, 5 * n) << n;
        EXPECT_EQ(t.entries[n].lastStage, std::min(5 * n + 4, 20)) << n;
        char file[1400];
        makeStageResultFilePath(n, file, sizeof file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    Kept parts = keptSteps(settlement);
    expectTheSameSteps(parts, whole, tolerance);
    int checked = 0;
    for (size_t s = 1; s < parts.steps.size(); ++s) {
        double Tv = parts.times[s];
        if (Tv < 0.04 || Tv > 1.2) continue;
        EXPECT_NEAR(parts.values[s][0] / (q / E), degreeOfConsolidation(Tv), 0.02) << "Tv = " << Tv;
        ++checked;
    }
    EXPECT_GE(checked, 4);

    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    ASSERT_EQ(t.stageRunCount, 5);
    session = {"11", false, sequentialNewFile, nullptr};
    chooseSolveWith(answer);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(offered, (std::vector<std::string>{"1", "6", "11", "16", "21", "22"}));
    EXPECT_EQ(t.stageRunCount, 3);
    EXPECT_EQ(t.entries[2].firstStage, 10);
    EXPECT_EQ(t.entries[2].lastStage, 20);
    expectTheSameSteps(keptSteps(settlement), whole, tolerance);
    saveScreenshot(mainFrameWindow, "consolidation-column-in-parts");
}

// The column's soil made without pore pressures: the user ticks "Undrained" in its
// property window (the box that also asks for its permeabilities in consolidation) and
// solves. The run then numbers 126 equations (two displacements and a pore pressure at
// each of the 42 nodes) and the top settles by Terzaghi's U(Tv) q H / E.
TEST_F(FieldOptionsFromTheSolveMenu, TheUndrainedBoxOfThePropertyWindowGivesTheSoilItsPorePressures) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0;
    Grid g = consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
    PropertySet* soil = g.elements[0]->propertySet;
    soil->drainageFlag = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpProgramUntil([] { return elementPropertyWindow != nullptr; }, 5000);
    ASSERT_NE(elementPropertyWindow, nullptr);
    ASSERT_EQ(currentPropertySet, soil);
    EXPECT_EQ(textOf(elementPropertyWindow, 18), "Undrained");
    EXPECT_FALSE(isCheckBoxChecked(elementPropertyWindow, 18));
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, 18));
    pumpProgramUntil([] { return currentPropertySet && currentPropertySet->drainageFlag == 1; }, 5000);
    ASSERT_EQ(soil->drainageFlag, 1);
    EXPECT_TRUE(isCheckBoxChecked(elementPropertyWindow, 18));
    saveScreenshot(elementPropertyWindow, "consolidation-soil-undrained-box");
    solveWith([&](WindowRef dialog, uint16_t) {
        type(dialog, fieldEndStep, "21");
        type(dialog, fieldInitialStep, "0.001");
        type(dialog, fieldIncrementFactor, "1.5");
        click(dialog, itemOk);
    });
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(totalDofCount, 126);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    Node* top = g.node(0, 40);
    int checked = 0;
    for (int32_t s = 1; s < list.count; ++s) {
        double Tv = list.stepValues[s];
        if (Tv < 0.04 || Tv > 1.2) continue;
        ASSERT_TRUE(selectTransientStep(s));
        EXPECT_NEAR(-nodeValues(resultNodalValues, top, 3)[1] / (q / E), degreeOfConsolidation(Tv), 0.02) << "Tv = " << Tv;
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

// The column solved from the Solve menu, saved as a copy, closed and opened from the File
// menu and solved again: the reopened soil still carries its pore pressures, so the run
// numbers the same 126 equations (21 rows of two nodes, two displacements and a pore
// pressure each; 84 without the pressures) and gives the same settlements and pore
// pressures at every step, the top following Terzaghi's U(Tv) within 0.02.
TEST_F(FieldOptionsFromTheSolveMenu, AConsolidationColumnReopenedFromTheFileMenuSolvesAsBefore) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0;
    consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
    auto run = [&](bool typed) {
        chooseSolveWith([&](WindowRef dialog, uint16_t) {
            if (typed) {
                type(dialog, fieldEndStep, "21");
                type(dialog, fieldInitialStep, "0.001");
                type(dialog, fieldIncrementFactor, "1.5");
            }
            click(dialog, itemOk);
        });
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    };
    struct Steps {
        std::vector<double> times, settlements;
        std::vector<std::vector<double>> pressures;
    };
    // The top's settlement and the element pore pressures of every step.
    auto steps = [this] {
        Steps out;
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        const Node* top = nullptr;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->coordinates[1] > -1e-9) top = modelTables.nodeTable[i];
        for (int32_t s = 1; top && s < list.count; ++s) {
            EXPECT_TRUE(selectTransientStep(s));
            out.times.push_back(list.stepValues[s]);
            out.settlements.push_back(-nodeValues(resultNodalValues, top, 3)[1]);
            out.pressures.push_back(component(resultPorePressures, 1));
        }
        return out;
    };
    saveModel();
    run(true);
    EXPECT_EQ(totalDofCount, 126);
    const Steps before = steps();
    ASSERT_EQ(before.times.size(), 20u);

    auto choose = [](const char* item, const std::string& file) {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", item));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
    };
    const std::string copy = folder + "/column-copy.mtr";
    modelFileState.modelModifiedFlag = 0;
    choose("Open...", path());
    ASSERT_NE(currentViewWindow, nullptr);
    modelFileState.modelModifiedFlag = 1;
    choose("Save As...", copy);
    ASSERT_TRUE(std::filesystem::exists(copy));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
    pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    ASSERT_EQ(currentViewWindow, nullptr);
    choose("Open...", copy);
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_EQ(attributeSetTables.propertySetCount, 1);
    EXPECT_EQ(attributeSetTables.propertySetTable[0]->drainageFlag, 1);
    saveModel();
    run(false);
    EXPECT_EQ(totalDofCount, 126);
    const Steps after = steps();
    ASSERT_EQ(after.times, before.times);
    int checked = 0;
    for (size_t s = 0; s < before.times.size(); ++s) {
        SCOPED_TRACE(testing::Message() << "Tv = " << before.times[s]);
        EXPECT_NEAR(after.settlements[s], before.settlements[s], 1e-12);
        ASSERT_EQ(after.pressures[s].size(), before.pressures[s].size());
        ASSERT_FALSE(after.pressures[s].empty());
        for (size_t i = 0; i < before.pressures[s].size(); ++i)
            EXPECT_NEAR(after.pressures[s][i], before.pressures[s][i], 1e-9);
        double Tv = before.times[s];
        if (Tv < 0.04 || Tv > 1.2) continue;
        EXPECT_NEAR(after.settlements[s] / (q / E), degreeOfConsolidation(Tv), 0.02);
        ++checked;
    }
    EXPECT_GE(checked, 4);
    saveScreenshot(mainFrameWindow, "consolidation-column-reopened-and-solved");
}

// Terzaghi's column over 21 steps from 0.001 growing by 1.5, solved from the Solve menu
// once in one session, and again in two: the first over steps 1 to 10 with "Process in
// multiple sessions", the second, after the model is opened again, from 11 chosen in
// "From" to 21, appended to the stored run or saved to a new file. Every step's
// displacements and excess pore pressures are the whole run's, and the top settles by
// Terzaghi's U(Tv) q H / E.
TEST_F(FieldOptionsFromTheSolveMenu, ASecondConsolidationSessionGoesOnFromTheStoredEndAsOneWholeRun) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0;
    consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
    saveModel();
    int32_t top = -1;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->coordinates[1] > -1e-9) top = i;
    ASSERT_GE(top, 0);
    struct Session {
        const char *end, *from;
        bool multiple;
        int16_t output;
    } session{"21", nullptr, false, 0};
    std::vector<std::string> offered;
    auto answer = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, seepageStressOptions);
        offered = comboEntries(dialog, fieldStartStep);
        type(dialog, fieldInitialStep, "0.001");
        type(dialog, fieldIncrementFactor, "1.5");
        if (session.multiple) click(dialog, fieldMultipleSessions);
        if (session.output) click(dialog, session.output);
        if (session.from) {
            EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, session.from));
            saveScreenshot(dialog, "consolidation-second-session");
        }
        type(dialog, fieldEndStep, session.end);
        click(dialog, itemOk);
    };
    // The top's settlement first, then every displacement and excess pore pressure.
    auto values = [&] {
        std::vector<double> out{-nodeValues(resultNodalValues, modelTables.nodeTable[top], 3)[1]};
        for (double v : component(resultNodalValues, 0)) out.push_back(v);
        for (double p : component(resultPorePressures, 1)) out.push_back(p);
        return out;
    };
    chooseSolveWith(answer);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(offered, (std::vector<std::string>{"1"}));
    const Kept whole = keptSteps(values);
    ASSERT_EQ(whole.steps.size(), 21u);

    for (int16_t output : {sequentialAppendOutput, sequentialNewFile}) {
        SCOPED_TRACE(output);
        session = {"10", nullptr, true, 0};
        chooseSolveWith(answer);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(keptSteps(values).steps.size(), 10u);
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 9);
        session = {"21", "11", false, output};
        chooseSolveWith(answer);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(offered, (std::vector<std::string>{"1", "11"}));
        const StageRunTable& t = stageTables.stageRunTable;
        EXPECT_EQ(t.stageRunCount, output == sequentialAppendOutput ? 1 : 2);
        EXPECT_EQ(t.entries[t.stageRunCount - 1].lastStage, 20);
        const Kept both = keptSteps(values);
        expectTheSameSteps(both, whole, 1e-10 * q / E);
        int checked = 0;
        for (size_t s = 0; s < both.steps.size(); ++s) {
            double Tv = both.times[s];
            if (Tv < 0.04 || Tv > 1.2) continue;
            EXPECT_NEAR(both.values[s][0] / (q / E), degreeOfConsolidation(Tv), 0.02) << "Tv = " << Tv;
            ++checked;
        }
        EXPECT_GE(checked, 4);
    }
    saveScreenshot(mainFrameWindow, "consolidation-two-sessions");
}

// The column coupled with seepage under water ponded 0.5 deep, Coupled Solve over 4
// steps from 0.02 growing by 3, once whole and again in two sessions, the second, after
// the model is opened again, from 3: the steady seepage pass is solved again and the
// skeleton goes on consolidating from the stored end, every step the whole run's.
TEST_F(FieldOptionsFromTheSolveMenu, ASecondCoupledConsolidationSessionGoesOnFromTheStoredEndAsOneWholeRun) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0;
    Grid g = consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
    coupleWithSeepage(g, k);
    fluidUnitWeight = gammaW;
    verticalAxis = 1;
    edgeWith(g.side(2), appendFieldConditionSet(0, seepageConfinedHead, 0.5));
    auto values = [] {
        std::vector<double> out = component(resultNodalValues, 0);
        for (double p : component(resultPorePressures, 0)) out.push_back(p);
        return out;
    };
    Kept whole, both;
    solveCoupledInTwoSessions(seepageStressOptions, [](WindowRef dialog) {
        type(dialog, fieldInitialStep, "0.02");
        type(dialog, fieldIncrementFactor, "3");
    }, values, &whole, &both, true);
    ASSERT_EQ(both.steps, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_NEAR(both.times[3], 0.02 * (1 + 3 + 9 + 27), 1e-12);
    expectTheSameSteps(both, whole, 1e-10 * q);
    // Still draining: the last two steps differ.
    double change = 0.0;
    for (size_t i = 0; i < both.values[3].size(); ++i)
        change = std::max(change, std::fabs(both.values[3][i] - both.values[2][i]));
    EXPECT_GT(change, 1e-2 * q);
    saveScreenshot(mainFrameWindow, "coupled-consolidation-two-sessions");
}

// The coupled column with a von Mises skeleton (yield stress 5), Coupled Solve over 4 steps
// from 0.02 growing by 3, whole and in two sessions with the model opened again between
// them: the yielding skeleton goes on from the stored end, every displacement, pore
// pressure and stress the whole run's.
TEST_F(FieldOptionsFromTheSolveMenu, ASecondCoupledSessionOfAPlasticSkeletonGoesOnAsOneWholeRun) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0;
    Grid g = consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
    makeSkeletonVonMises(g, 5.0);
    coupleWithSeepage(g, k);
    fluidUnitWeight = gammaW;
    verticalAxis = 1;
    edgeWith(g.side(2), appendFieldConditionSet(0, seepageConfinedHead, 0.5));
    auto values = [] {
        std::vector<double> out = component(resultNodalValues, 0);
        for (double p : component(resultPorePressures, 0)) out.push_back(p);
        for (int c = 0; c < 4; ++c)
            for (double v : component(resultStresses, c)) out.push_back(v);
        return out;
    };
    Kept whole, both;
    solveCoupledInTwoSessions(seepageStressOptions, [](WindowRef dialog) {
        type(dialog, fieldInitialStep, "0.02");
        type(dialog, fieldIncrementFactor, "3");
        type(dialog, coupledStructuralIterations, "60");
        type(dialog, coupledTolerance, "0.001");
    }, values, &whole, &both, true);
    ASSERT_EQ(both.steps, (std::vector<int32_t>{0, 1, 2, 3}));
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    for (int32_t s = 0; s < list.count; ++s) EXPECT_EQ(list.stepFlags[s], 1) << "step " << s << ": yielded";
    expectTheSameSteps(both, whole, 1e-10 * q);
    saveScreenshot(mainFrameWindow, "coupled-plastic-consolidation-two-sessions");
}

// The same column with a von Mises skeleton of yield stress 5 (half the load; nu = 0), the
// Newton-Raphson settings typed in the dialog with the steps: every step is balanced with
// the skeleton yielding from the drained top down, and the drained end is the plastic
// oedometer's settlement H (3q - 2 sY) / E, twice the elastic qH/E.
TEST_F(FieldOptionsFromTheSolveMenu, ConsolidationOfAPlasticSkeletonSettlesToItsPlasticOedometerValue) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0, yield = 5.0;
    Grid g = consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
    makeSkeletonVonMises(g, yield);
    bool nonlinearItems = false;
    solveWith([&](WindowRef dialog, uint16_t) {
        nonlinearItems = isEnabled(dialog, coupledStructuralIterations) && isEnabled(dialog, coupledIterationStiffness);
        type(dialog, fieldEndStep, "21");
        type(dialog, fieldInitialStep, "0.001");
        type(dialog, fieldIncrementFactor, "1.5");
        type(dialog, coupledStructuralIterations, "60");
        type(dialog, coupledTolerance, "0.001");
        click(dialog, coupledIterationStiffness);
        EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("plastic-consolidation-options.png").c_str()));
        click(dialog, itemOk);
    });
    EXPECT_TRUE(nonlinearItems);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSettings.iterationsPerStep, 60);
    EXPECT_EQ(analysisSettings.stiffnessUpdate, 2);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 21);
    for (int32_t s = 0; s < list.count; ++s) EXPECT_EQ(list.stepFlags[s], 1) << "step " << s << ": yielded, balanced";
    ASSERT_TRUE(selectTransientStep(list.count - 1));
    const double drained = (3.0 * q - 2.0 * yield) / E;
    EXPECT_NEAR(-nodeValues(resultNodalValues, g.node(0, 40), 3)[1], drained, 0.005 * drained);
    saveScreenshot(mainFrameWindow, "plastic-consolidation-from-the-solve-menu");
}

// The von Mises column (yield stress 5, half the load) solved from the Solve menu over
// 21 steps once whole, and again in two sessions, steps 1 to 10 and, after the model is
// opened again, 11 to 21 appended or to a new file: the second session goes on from the
// stored skeleton, so every step's displacements, pore pressures and stresses of the
// yielding points are the whole run's, and the drained end is H (3q - 2 sY) / E.
TEST_F(FieldOptionsFromTheSolveMenu, ASecondSessionOfAPlasticConsolidationGoesOnAsOneWholeRun) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0, yield = 5.0;
    Grid g = consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
    makeSkeletonVonMises(g, yield);
    saveModel();
    // By number: the model is opened again between the sessions.
    const int32_t top = g.node(0, 40)->index;
    struct Session {
        const char *end, *from;
        bool multiple;
        int16_t output;
    } session{"21", nullptr, false, 0};
    std::vector<std::string> offered;
    auto answer = [&](WindowRef dialog, uint16_t) {
        offered = comboEntries(dialog, fieldStartStep);
        type(dialog, fieldInitialStep, "0.001");
        type(dialog, fieldIncrementFactor, "1.5");
        type(dialog, coupledStructuralIterations, "60");
        type(dialog, coupledTolerance, "0.001");
        if (session.multiple) click(dialog, fieldMultipleSessions);
        if (session.output) click(dialog, session.output);
        if (session.from) {
            EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, session.from));
        }
        type(dialog, fieldEndStep, session.end);
        click(dialog, itemOk);
    };
    std::vector<double> stresses;
    size_t displacementEnd = 0;
    auto values = [&] {
        std::vector<double> out{-nodeValues(resultNodalValues, modelTables.nodeTable[top], 3)[1]};
        for (double v : component(resultNodalValues, 0)) out.push_back(v);
        displacementEnd = out.size();
        for (double p : component(resultPorePressures, 1)) out.push_back(p);
        stresses.clear();
        for (int c = 0; c < 4; ++c)
            for (double v : component(resultStresses, c)) stresses.push_back(v);
        out.insert(out.end(), stresses.begin(), stresses.end());
        return out;
    };
    chooseSolveWith(answer);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const Kept whole = keptSteps(values);
    ASSERT_EQ(whole.steps.size(), 21u);
    ASSERT_FALSE(stresses.empty());
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    for (int32_t s = 0; s < list.count; ++s) ASSERT_EQ(list.stepFlags[s], 1) << "step " << s << ": yielded";

    for (int16_t output : {sequentialAppendOutput, sequentialNewFile}) {
        SCOPED_TRACE(output);
        session = {"10", nullptr, true, 0};
        std::vector<std::string> noticed;
        chooseSolveWith(answer, solveSolve, &noticed);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 9);
        session = {"21", "11", false, output};
        chooseSolveWith(answer, solveSolve, &noticed);
        EXPECT_EQ(noticed, std::vector<std::string>{});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(offered, (std::vector<std::string>{"1", "11"}));
        const Kept both = keptSteps(values);
        // Stresses are of the order of q, displacements of q H / E.
        expectTheSameSteps(both, whole, 1e-10 * q);
        for (size_t s = 0; s < both.steps.size(); ++s)
            for (size_t i = 0; i < displacementEnd && i < both.values[s].size(); ++i)
                ASSERT_NEAR(both.values[s][i], whole.values[s][i], 1e-10 * q / E) << "step " << s << " value " << i;
        for (int32_t s = 0; s < list.count; ++s) EXPECT_EQ(list.stepFlags[s], 1) << "step " << s;
        const double drained = (3.0 * q - 2.0 * yield) / E;
        EXPECT_NEAR(both.values.back()[0], drained, 0.005 * drained);
    }
    saveScreenshot(mainFrameWindow, "plastic-consolidation-two-sessions");
}

// Terzaghi's column as a coupled seepage-stress model in consolidation mode, Coupled
// Solve chosen from the Solve menu with 21 steps from 0.001 typed in the dialog: the
// seepage pass finds still water under water ponded 0.5 deep on the top (head 0.5), and
// the settlement follows the degree of consolidation while every stored total is
// gamma_w (0.5 + z) plus the excess.
TEST_F(FieldOptionsFromTheSolveMenu, CoupledSolveConsolidatesTheColumnWithTheStepsTypedInTheDialog) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0;
    Grid g = consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
    coupleWithSeepage(g, k);
    fluidUnitWeight = gammaW;
    verticalAxis = 1;
    const double pond = 0.5;
    edgeWith(g.side(2), appendFieldConditionSet(0, seepageConfinedHead, pond));
    uint16_t opened = 0;
    solveWith(
        [&](WindowRef dialog, uint16_t number) {
            opened = number;
            type(dialog, fieldEndStep, "21");
            type(dialog, fieldInitialStep, "0.001");
            type(dialog, fieldIncrementFactor, "1.5");
            EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("coupled-consolidation-options.png").c_str()));
            click(dialog, itemOk);
        },
        solveAutoSolve);
    EXPECT_EQ(opened, seepageStressOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 21);
    Node* top = g.node(0, 40);
    int checked = 0;
    for (int32_t s = 1; s < list.count; ++s) {
        double Tv = list.stepValues[s];
        if (Tv < 0.04 || Tv > 1.2) continue;
        ASSERT_TRUE(selectTransientStep(s));
        EXPECT_NEAR(-nodeValues(resultNodalValues, top, 3)[1] / (q / E), degreeOfConsolidation(Tv), 0.02) << "Tv = " << Tv;
        std::vector<double> total = component(resultPorePressures, 0), excess = component(resultPorePressures, 1);
        int32_t slot = 0;
        for (Element* e : g.elements)
            for (int j = 0; j < e->nodeCount; ++j, ++slot)
                EXPECT_NEAR(total[(size_t)slot], gammaW * (pond - e->nodes[j]->coordinates[1]) + excess[(size_t)slot],
                            1e-9);
        ++checked;
    }
    EXPECT_GE(checked, 4);
    saveScreenshot(mainFrameWindow, "coupled-consolidation-from-the-solve-menu");
}

// A coupled heat-stress strip, Coupled Solve chosen from the Solve menu, the steps and the
// reference temperature typed in "Heat-Stress Coupled Analysis Options": 4 steps from 0.01
// growing by 10 (times 0, 0.1, 1.1, 11.1). The strip starts at the reference, its ends are held
// 40 above it; held sideways everywhere and along its length at its ends, it carries
// sx = -E alpha mean(dT) / (1 - nu), the full rise once the heat has spread.
TEST_F(FieldOptionsFromTheSolveMenu, CoupledSolveRunsTheTransientHeatStressStepsTypedInTheDialog) {
    heatedStrip();
    uint16_t opened = 0;
    solveWith(
        [&](WindowRef dialog, uint16_t number) {
            opened = number;
            type(dialog, fieldEndStep, "4");
            type(dialog, fieldInitialStep, "0.01");
            type(dialog, fieldIncrementFactor, "10");
            type(dialog, coupledReference, "20");
            EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("heat-stress-transient-options.png").c_str()));
            click(dialog, itemOk);
        },
        solveAutoSolve);
    EXPECT_EQ(opened, heatStressOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(referenceTemperature, 20.0);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 4);
    EXPECT_NEAR(list.stepValues[1], 0.1, 1e-12);
    EXPECT_NEAR(list.stepValues[3], 11.1, 1e-12);
    const double full = heatedStripStress();
    // At time 0 the strip is still at the reference; at 11.1 the rise has spread through it.
    ASSERT_TRUE(selectTransientStep(0));
    for (double s : component(resultStresses, 0)) EXPECT_NEAR(s, 0.0, 1e-6 * -full);
    ASSERT_TRUE(selectTransientStep(3));
    for (double s : component(resultStresses, 0)) EXPECT_NEAR(s, full, 1e-4 * -full);
    // The run comes back to the pass it started in.
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
    saveScreenshot(mainFrameWindow, "heat-stress-transient-from-the-solve-menu");
}

// The heated strip stepped by 0.01 growing by 10 over 4 steps from Coupled Solve: once in
// one session, and again in two, the second, after the model is opened again, from 3
// chosen in "From". Both sessions' stresses are the whole run's at every step, the last
// the restrained strip's -E alpha dT / (1 - nu).
TEST_F(FieldOptionsFromTheSolveMenu, ASecondHeatStressSessionGoesOnFromTheStoredEndAsOneWholeRun) {
    heatedStrip();
    auto stresses = [] { return component(resultStresses, 0); };
    Kept whole, both;
    solveCoupledInTwoSessions(heatStressOptions, [](WindowRef dialog) {
        type(dialog, fieldInitialStep, "0.01");
        type(dialog, fieldIncrementFactor, "10");
        type(dialog, coupledReference, "20");
    }, stresses, &whole, &both, true);
    ASSERT_EQ(both.steps, (std::vector<int32_t>{0, 1, 2, 3}));
    const double full = heatedStripStress();
    expectTheSameSteps(both, whole, 1e-10 * -full);
    // Steps 1 and 2 are still spreading the rise; the last has it through the strip.
    EXPECT_GT(std::fabs(both.values[2][0] - both.values[1][0]), 1e-3 * -full);
    for (double s : both.values[3]) EXPECT_NEAR(s, full, 1e-4 * -full);
    saveScreenshot(mainFrameWindow, "heat-stress-two-sessions");
}

// The seepage-stress layer between heads 12 and 9 from initial heads of 9 (storage 1e-3),
// stepped by 0.5 growing by 2 over 4 steps, the second session continued without opening
// the model again: the displacements of both sessions are the whole run's at every step,
// and the times too (the initial state spends its step here).
TEST_F(FieldOptionsFromTheSolveMenu, ASecondSeepageStressSessionGoesOnFromTheStoredEndAsOneWholeRun) {
    Grid g = seepageStressLayer(12.0, 9.0);
    g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, 9.0);
    for (int v = 0; v < 2; ++v) g.elements[0]->secondFieldPropertySet->parameters.specificStorage[v] = 1e-3;
    analysisSettings.transient = 1;
    auto displacements = [] { return component(resultNodalValues, 0); };
    Kept whole, both;
    solveCoupledInTwoSessions(seepageStressOptions, [](WindowRef dialog) {
        type(dialog, coupledUnitWeight, "10");
        type(dialog, fieldInitialStep, "0.5");
        type(dialog, fieldIncrementFactor, "2");
    }, displacements, &whole, &both, false);
    ASSERT_EQ(both.steps, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_NEAR(both.times[3], 7.5, 1e-12);
    double largest = 0.0;
    for (double u : whole.values[3]) largest = std::max(largest, std::fabs(u));
    ASSERT_GT(largest, 0.0);
    expectTheSameSteps(both, whole, 1e-10 * largest);
    EXPECT_GT(std::fabs(both.values[3][5] - both.values[2][5]), 1e-4 * largest);
    saveScreenshot(mainFrameWindow, "seepage-stress-two-sessions");
}

// A von Mises steel bar (yield stress 60) held along its length at both ends, its ends
// held 40 above the reference typed in "Heat-Stress Coupled Analysis Options" with 8
// load increments: the steady rise asks E alpha dT = 96 of it, so it carries its yield
// stress, -60, everywhere.
TEST_F(FieldOptionsFromTheSolveMenu, CoupledSolveLeavesAHeldPlasticBarHeatedPastYieldAtItsYieldStress) {
    const double E = 2.0e5, nu = 0.3, alpha = 1.2e-5, rise = 40.0, L = 2.0, yield = 60.0;
    analysisSettings.structuralKind = elementPlaneStress;
    analysisSettings.fieldKind = elementPlaneHeat;
    analysisSettings.coupledPass = structuralPass;
    resolveAnalysisKind();
    PropertySet* steel = material(elementPlaneStress, E, nu, 0.5);
    steel->parameters.thermalExpansion[0] = steel->parameters.thermalExpansion[1] = alpha;
    PropertySet* heat = createSecondFieldPropertySet(elementPlaneHeat, 1);
    heat->choiceFlag = 1;
    for (int v = 0; v < 2; ++v) heat->parameters.conductivityX[v] = heat->parameters.conductivityY[v] = 1.0;
    Grid g = grid(steel, 4, 1, 0.0, L, 0.0, 0.5);
    for (Element* e : g.elements) e->secondFieldPropertySet = heat;
    FieldConditionSet* held = appendFieldConditionSet(0, heatTemperature, 20.0 + rise);
    edgeWith(g.side(3), held);
    edgeWith(g.side(1), held);
    BoundarySet* ends = support(1);
    for (Node* n : g.side(3)) n->boundarySet = ends;
    for (Node* n : g.side(1)) n->boundarySet = ends;
    g.node(0, 0)->boundarySet = support(3);
    makeSkeletonVonMises(g, yield);
    // Converged to the 1e-6 checked: the default 0.1 % leaves the yielded point that
    // much off its yield stress.
    analysisSettings.convergenceTolerance = 1e-5;
    uint16_t opened = 0;
    bool incrementsOffered = false;
    solveWith(
        [&](WindowRef dialog, uint16_t number) {
            opened = number;
            incrementsOffered = isEnabled(dialog, coupledIncrements);
            type(dialog, coupledReference, "20");
            type(dialog, coupledIncrements, "8");
            click(dialog, coupledIterationStiffness);
            EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("heat-stress-plastic-options.png").c_str()));
            click(dialog, itemOk);
        },
        solveAutoSolve);
    EXPECT_EQ(opened, heatStressOptions);
    EXPECT_TRUE(incrementsOffered);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSettings.loadIncrementCount, 8);
    EXPECT_EQ(incrementFailed, 0);
    EXPECT_GT(resultArea.resultStepCatalogue[nonlinearStepList].count, 0);
    std::vector<double> sx = component(resultStresses, 0);
    ASSERT_FALSE(sx.empty());
    for (double s : sx) EXPECT_NEAR(s, -yield, 1e-6 * yield);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
    saveScreenshot(mainFrameWindow, "heat-stress-plastic-from-the-solve-menu");
}

// A layer between two heads (h1 = 12 left, h2 = 9 right, 4 x 1.5) with both property sets,
// Coupled Solve chosen from the Solve menu, the unit weight of fluid typed in
// "Seepage-Stress Coupled Analysis Options": the seepage forces of the uniform gradient
// push the skeleton downstream by gamma_w (h1 - h2) / L times the volume, which the fixed
// base takes back (but for the loads on its own nodes).
TEST_F(FieldOptionsFromTheSolveMenu, CoupledSolveRunsTheSteadySeepageStressModelWithTheUnitWeightTyped) {
    const double L = 4.0, H = 1.5, h1 = 12.0, h2 = 9.0;
    Grid g = seepageStressLayer(h1, h2);
    uint16_t opened = 0;
    solveWith(
        [&](WindowRef dialog, uint16_t number) {
            opened = number;
            type(dialog, coupledUnitWeight, "10");
            EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("seepage-stress-steady-options.png").c_str()));
            click(dialog, itemOk);
        },
        solveAutoSolve);
    EXPECT_EQ(opened, seepageStressOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> reactions = component(resultReactions, 0);
    ASSERT_FALSE(reactions.empty());
    double sum[2] = {0.0, 0.0};
    for (const Node* n : g.side(0))
        for (int d = 0; d < 2; ++d) sum[d] += reactions[(size_t)n->firstDof + d];
    // Less what the bilinear cells' consistent loads (a quarter to each node) put on the
    // supported nodes themselves: half the bottom row's, a sixth of the push.
    const double push = 10.0 * (h1 - h2) / L * L * H;
    EXPECT_NEAR(sum[0], -push * (1.0 - 1.0 / 6.0), 1e-6 * push);   // stored in single precision
    EXPECT_NEAR(sum[1], 0.0, 1e-6 * push);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    saveScreenshot(mainFrameWindow, "seepage-stress-steady-from-the-solve-menu");
}

// The layer in still water up to y = 1 (both ends held at head 1), the soil of unit weight
// 20 and saturated unit weight 22 under its own weight, "Effective stress analysis" checked
// in the options dialog of Coupled Solve: the two wet rows weigh 22 - 10 = 12, the dry top row
// 20, and the base takes back all but half the bottom row's weight (bilinear cells).
TEST_F(FieldOptionsFromTheSolveMenu, CoupledSolveWithEffectiveStressWeighsTheWetRowsByTheirBuoyantWeight) {
    Grid g = seepageStressLayer(1.0, 1.0);
    PropertySet* soil = g.elements[0]->propertySet;
    soil->parameters.unitWeight[0] = 20.0;
    soil->parameters.unitWeight[1] = 22.0;
    soil->dryValuesPresent = 1;
    analysisSettings.gravityDirection = 1;
    load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {g.mesh});
    bool checked = false;
    solveWith(
        [&](WindowRef dialog, uint16_t) {
            type(dialog, coupledUnitWeight, "10");
            click(dialog, coupledEffectiveStress);
            checked = getButtonCheckState(getDialogItem(dialog, coupledEffectiveStress)) == 1;
            EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("seepage-stress-effective-options.png").c_str()));
            click(dialog, itemOk);
        },
        solveAutoSolve);
    EXPECT_TRUE(checked);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> reactions = component(resultReactions, 0);
    ASSERT_FALSE(reactions.empty());
    double sum[2] = {0.0, 0.0};
    for (const Node* n : g.side(0))
        for (int d = 0; d < 2; ++d) sum[d] += reactions[(size_t)n->firstDof + d];
    const double row = 4.0 * 1.5 / 3, expected = (12 + 12 + 20) * row - 12 * row / 2;
    EXPECT_NEAR(sum[1], expected, 1e-6 * expected);   // stored in single precision
    EXPECT_NEAR(sum[0], 0.0, 1e-6 * expected);
    analysisSettings.effectiveStressAnalysis = 0;
}

// The same layer, at h2 throughout at first, its upstream end raised to h1 at time 0,
// Transient on, with the steps typed in the dialog: 3 steps from 0.5 growing by 2 (times
// 0.5, 1.5, 3.5). The seepage forces of every stored step total gamma_w (h1 - h2) H
// (the gradient integrates to the difference of the end heads), less the base nodes' share.
TEST_F(FieldOptionsFromTheSolveMenu, CoupledSolveRunsTheTransientSeepageStressStepsTypedInTheDialog) {
    const double h1 = 12.0, h2 = 9.0, H = 1.5;
    Grid g = seepageStressLayer(h1, h2);
    g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, h2);
    for (int v = 0; v < 2; ++v) g.elements[0]->secondFieldPropertySet->parameters.specificStorage[v] = 1e-3;
    analysisSettings.transient = 1;
    uint16_t opened = 0;
    solveWith(
        [&](WindowRef dialog, uint16_t number) {
            opened = number;
            type(dialog, coupledUnitWeight, "10");
            type(dialog, fieldEndStep, "3");
            type(dialog, fieldInitialStep, "0.5");
            type(dialog, fieldIncrementFactor, "2");
            EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("seepage-stress-transient-options.png").c_str()));
            click(dialog, itemOk);
        },
        solveAutoSolve);
    EXPECT_EQ(opened, seepageStressOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 3);
    const double times[3] = {0.5, 1.5, 3.5}, push = 10.0 * (h1 - h2) * H;
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(list.stepValues[k], times[k], 1e-12);
        ASSERT_TRUE(selectTransientStep(k));
        std::vector<double> reactions = component(resultReactions, 0);
        ASSERT_FALSE(reactions.empty());
        double sum = 0.0;
        for (const Node* n : g.side(0)) sum += reactions[(size_t)n->firstDof];
        EXPECT_NEAR(sum, -push * (1.0 - 1.0 / 6.0), 1e-6 * push) << "t = " << times[k];
    }
    saveScreenshot(mainFrameWindow, "seepage-stress-transient-from-the-solve-menu");
}

// The layer's skeleton elasto-plastic (von Mises, twice as strong as the base shear
// gamma_w i H asks), with 5 load increments typed in "Seepage-Stress Coupled Analysis
// Options": the run takes the seepage forces in those increments, every one carried,
// and the skeleton, never yielding, ends where the elastic one does.
TEST_F(FieldOptionsFromTheSolveMenu, CoupledSolveTakesTheSeepageForcesOnAPlasticSkeletonInTheIncrementsTyped) {
    const double L = 4.0, H = 1.5, h1 = 12.0, h2 = 9.0, baseShear = 10.0 * (h1 - h2) / L * H;
    Grid g = seepageStressLayer(h1, h2);
    unitWeightOfFluid = fluidUnitWeight = 10.0;
    coupledRun = 1;
    saveModel();
    runSolveCommand();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double elastic = nodeValues(resultNodalValues, g.node(16, 6), 2)[0];
    ASSERT_GT(elastic, 0.0);
    coupledRun = 0;
    // The menu run below is awaited until it has solved.
    analysisSetup.solutionState = 1;

    makeSkeletonVonMises(g, 2.0 * std::sqrt(3.0) * baseShear);
    uint16_t opened = 0;
    solveWith(
        [&](WindowRef dialog, uint16_t number) {
            opened = number;
            EXPECT_TRUE(isEnabled(dialog, coupledIncrements));
            type(dialog, coupledUnitWeight, "10");
            type(dialog, coupledIncrements, "5");
            EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("seepage-stress-plastic-options.png").c_str()));
            click(dialog, itemOk);
        },
        solveAutoSolve);
    EXPECT_EQ(opened, seepageStressOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSettings.loadIncrementCount, 5);
    EXPECT_EQ(incrementFailed, 0);
    EXPECT_EQ(solverRunStatus.solutionProgressContext.storedIncrementCount, 5);
    EXPECT_NEAR(reachedLoadFactor, 1.0, 1e-12);
    EXPECT_NEAR(nodeValues(resultNodalValues, g.node(16, 6), 2)[0], elastic, 1e-3 * elastic);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    saveScreenshot(mainFrameWindow, "seepage-stress-plastic-from-the-solve-menu");
}


// The same layer in time (its upstream end raised to h1 at time 0) with the strong
// plastic skeleton, the steps and the increments typed in the dialog: every stored time
// step was taken in those increments and sits where the elastic run's step does.
TEST_F(FieldOptionsFromTheSolveMenu, CoupledSolveTakesTheSeepageForcesOnAPlasticSkeletonAtEveryStepTyped) {
    const double L = 4.0, H = 1.5, h1 = 12.0, h2 = 9.0, baseShear = 10.0 * (h1 - h2) / L * H;
    Grid g = seepageStressLayer(h1, h2);
    g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, h2);
    for (int v = 0; v < 2; ++v) g.elements[0]->secondFieldPropertySet->parameters.specificStorage[v] = 1e-3;
    analysisSettings.transient = 1;
    unitWeightOfFluid = fluidUnitWeight = 10.0;
    timeStepCount = 3;
    initialTimeStep = 0.5;
    timeIncrementFactor = 2.0;
    coupledRun = 1;
    saveModel();
    runSolveCommand();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> elastic;
    for (int32_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(selectTransientStep(k));
        elastic.push_back(nodeValues(resultNodalValues, g.node(16, 6), 2)[0]);
    }
    coupledRun = 0;
    analysisSetup.solutionState = 1;

    makeSkeletonVonMises(g, 50.0 * std::sqrt(3.0) * baseShear);
    solveWith(
        [&](WindowRef dialog, uint16_t) {
            type(dialog, fieldEndStep, "3");
            type(dialog, fieldInitialStep, "0.5");
            type(dialog, fieldIncrementFactor, "2");
            type(dialog, coupledIncrements, "4");
            EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("seepage-stress-plastic-transient-options.png").c_str()));
            click(dialog, itemOk);
        },
        solveAutoSolve);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSettings.loadIncrementCount, 4);
    EXPECT_EQ(incrementFailed, 0);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 3);
    const double times[3] = {0.5, 1.5, 3.5};
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(list.stepValues[k], times[k], 1e-12);
        ASSERT_TRUE(selectTransientStep(k));
        EXPECT_NEAR(nodeValues(resultNodalValues, g.node(16, 6), 2)[0], elastic[(size_t)k], 1e-3 * elastic[2])
            << "t = " << times[k];
    }
    saveScreenshot(mainFrameWindow, "seepage-stress-plastic-transient-from-the-solve-menu");
}

// Coupled and consolidation runs chosen from the Solve menu with the element matrices
// formed and the stresses recovered on worker threads store the bits of the one-thread
// run at every step, and meet their closed forms: the consolidating column and the
// column coupled with still water settle by Terzaghi's U(Tv) q H / E (cv = 1, H = 1, Tv
// is the time), and the layer between heads 12 and 9 hands the push gamma_w (h1 - h2) H
// of its seepage forces to its base (less the sixth on the base nodes themselves).
TEST_F(FieldOptionsFromTheSolveMenu, CoupledAndConsolidationRunsStoreTheSameBitsWithTheirElementWorkOnThreads) {
    const double E = 1000.0, k = 0.01, gammaW = 10.0, q = 10.0;
    auto terzaghi = [&](Grid& g) {
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        ASSERT_EQ(list.count, 21);
        int checked = 0;
        for (int32_t s = 1; s < list.count; ++s) {
            double Tv = list.stepValues[s];
            if (Tv < 0.04 || Tv > 1.2) continue;
            ASSERT_TRUE(selectTransientStep(s));
            EXPECT_NEAR(-nodeValues(resultNodalValues, g.node(0, 40), 3)[1] / (q / E), degreeOfConsolidation(Tv), 0.02) << "Tv = " << Tv;
            ++checked;
        }
        EXPECT_GE(checked, 4);
    };
    auto terzaghiSteps = [](WindowRef dialog) {
        type(dialog, fieldEndStep, "21");
        type(dialog, fieldInitialStep, "0.001");
        type(dialog, fieldIncrementFactor, "1.5");
    };
    struct Case {
        const char* name;
        std::function<Grid()> build;
        int entry;
        std::function<void(WindowRef)> settings;
        bool transient;
        std::function<void(Grid&)> closedForm;
    } cases[] = {
        {"consolidation", [&] { return consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q); }, solveSolve, terzaghiSteps,
         true, terzaghi},
        {"coupled-consolidation",
         [&] {
             Grid g = consolidationColumn(20, 0.1, 1.0, E, k, gammaW, q);
             coupleWithSeepage(g, k);
             fluidUnitWeight = gammaW;
             verticalAxis = 1;
             zeroHeadReferenceLevel = 0.0;
             edgeWith(g.side(2), appendFieldConditionSet(0, seepageConfinedHead, 0.0));
             return g;
         },
         solveAutoSolve, terzaghiSteps, true, terzaghi},
        {"seepage-stress", [&] { return seepageStressLayer(12.0, 9.0); }, solveAutoSolve,
         [](WindowRef dialog) { type(dialog, coupledUnitWeight, "10"); }, false,
         [](Grid& g) {
             std::vector<double> reactions = component(resultReactions, 0);
             ASSERT_FALSE(reactions.empty());
             double sum = 0.0;
             for (const Node* n : g.side(0)) sum += reactions[(size_t)n->firstDof];
             const double push = 10.0 * (12.0 - 9.0) * 1.5;
             EXPECT_NEAR(sum, -push * (1.0 - 1.0 / 6.0), 1e-6 * push);
         }},
    };
    // The transient steps keep pore pressures, the steady run its reactions.
    bool transient = false;
    auto values = [&] {
        std::vector<double> out = component(resultNodalValues, 0);
        for (double v : component(transient ? resultPorePressures : resultReactions, 0)) out.push_back(v);
        for (int c = 0; c < 3; ++c)
            for (double v : component(resultStresses, c)) out.push_back(v);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        // A new model: the last case's results are not its own.
        resetAllSolutionStates();
        coupledRun = 0;
        analysisSettings.fieldKind = kindNone;
        analysisSettings.geotechnical = 0;
        analysisSettings.geotechnicalMode = geotechnicalNormal;
        Grid g = c.build();
        transient = c.transient;
        Kept kept[2];
        for (int road = 0; road < 2; ++road) {
            SCOPED_TRACE(road == 0 ? "worker threads" : "one thread");
            elementWorkOnThreads = road == 0 ? elementWorkOnThreadsAtAnySize : 0;
            solveWith([&](WindowRef dialog, uint16_t) {
                c.settings(dialog);
                click(dialog, itemOk);
            }, c.entry);
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            EXPECT_EQ(elementMatricesFormedOnThreads, road == 0);
            EXPECT_EQ(stressesRecoveredOnThreads, road == 0);
            // A result the run left out would come up as a box.
            AnsweredMessageBoxes boxes(answerOk);
            if (c.transient) kept[road] = keptSteps(values);
            else kept[road].values.push_back(values());
            c.closedForm(g);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        elementWorkOnThreads = 1;
        ASSERT_EQ(kept[0].steps, kept[1].steps);
        ASSERT_EQ(kept[0].values.size(), kept[1].values.size());
        for (size_t s = 0; s < kept[0].values.size(); ++s) {
            EXPECT_FALSE(kept[0].values[s].empty()) << s;
            EXPECT_EQ(kept[0].values[s], kept[1].values[s]) << "step " << s;
        }
        saveScreenshot(mainFrameWindow, (std::string("element-work-on-threads-") + c.name).c_str());
    }
}

}  // namespace

// The analysis options dialogs as the user meets them: which template and headline
// each analysis gets, the sparse solver for large models, the reopening between the
// static and adaptive templates, the refusals of the nonlinear fields, the load step
// divisions, the output items and the checks before a run.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/drivers/model_snapshot.h"
#include "analysis/options/dynamic_analysis_options.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/load_combinations.h"
#include "model/analysis_kind.h"
#include "analysis/options/output_items_dialog.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/solve_menu_commands.h"
#include "analysis/options/static_analysis_options.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/options/step_table_dialogs.h"
#include "analysis/drivers/field_time_stepping.h"
#include "attributes/records/field_conditions.h"
#include "platform/input_simulation.h"
#include "platform/list_view_rows.h"
#include "analysis/solvers/solver_status.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/stage_table.h"
#include "shell/command_dispatch.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "platform/product_variants.h"
#include "platform/dialog_templates.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/dialog_layout_check.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include "attributes/windows/series_dialogs.h"
#include "platform/dialog_items.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Drives the options dialogs through scripted answers and then checks the settings, notices and
// model they leave behind. A test sets the global state, assigns dialogScript and opens a dialog
// through the same calls the menus use. The observer answerDialog runs that script with the dialog
// and its template number, and openedDialogs collects the numbers in order. Settings, solver setup
// and several run flags are globals shared by the tests, so the fixture puts them in a known state
// around each test. A script must close its dialog, or the opening call does not return.
class AnalysisOptions : public SolvedModel {
protected:
    // The copy of the settings is taken after the base has set up, so it holds the state the base
    // leaves. The solver kind and the run flags lie outside AnalysisSettings and the copy does not
    // cover them. They get their starting values here instead, so a test that leaves coupledRun or
    // fieldAnalysis at 1 does not affect the next one in this fixture.
    void SetUp() override {
        SolvedModel::SetUp();
        saved = analysisSettings;
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
        analysisSetup.solverKind = solverSkyline;
        scratchFileStamp = 0;
        coupledRun = 0;
        fieldAnalysis = 0;
    }
    // The observer and the script go first. Most scripts capture locals of the test body by
    // reference, and those locals are gone by now, so a dialog opened during the rest of the
    // teardown must not reach them. The settings are restored before the base runs its own
    // teardown.
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        analysisSettings = saved;
        SolvedModel::TearDown();
    }
    // The settings as they stood before the test, held by value. The table-driven tests also copy
    // them back at the start of a case, so that flags set by one case do not leak into the next.
    AnalysisSettings saved;
};

// A field analysis of the given kind on its own.
void heatField(AnalysisSettings& s, int16_t kind) {
    // Serves seepage as well as heat: the family is derived from the kind passed in. The flag
    // fieldAnalysis is a global outside the settings, so copying the settings back does not clear
    // it, and a caller that loops over cases has to reset it itself.
    fieldAnalysis = 1;
    s.analysisFamily = getAnalysisFamilyOfKind(kind);
    s.activeAnalysisKind = s.fieldKind = kind;
}
// The structural pass of a model coupled to a transient heat field.
void transientCoupling(AnalysisSettings& s) {
    // Sets up the structural side of the coupling, so the field kind is plane heat while the
    // active analysis kind stays as it was. The steady-field case reuses this and then clears
    // transient again, which takes it from the coupled structural template to the plain static
    // one.
    s.coupled = 1;
    s.coupledPass = structuralPass;
    s.fieldKind = elementPlaneHeat;
    s.transient = 1;
}

// Runs each setup through chooseAnalysisOptionsTemplate and feeds the expected number to
// getAnalysisOptionsHeadline. Several cases differ by one flag, which pins down the precedence.
// For example, a coupled run with a seepage field gives seepageStressOptions, and adding staged
// gives stagedSeepageStressOptions under the same headline.
TEST_F(AnalysisOptions, EachAnalysisGetsItsTemplateAndHeadline) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything. They
        // reach the settings through their parameter and the other run flags as globals.
        void (*set)(AnalysisSettings&);
        uint16_t number;
        const char* headline;
    } cases[] = {
        {"coupled run, seepage field", [](AnalysisSettings& s) { coupledRun = 1, s.fieldKind = elementPlaneSeepage; },
         seepageStressOptions, "Seepage-Stress Coupled Analysis Options"},
        {"coupled run, seepage field, staged",
         [](AnalysisSettings& s) { coupledRun = 1, s.fieldKind = elementPlaneSeepage, s.staged = 1; },
         stagedSeepageStressOptions, "Seepage-Stress Coupled Analysis Options"},
        {"coupled run, heat field", [](AnalysisSettings& s) { coupledRun = 1, s.fieldKind = elementPlaneHeat; },
         heatStressOptions, "Heat-Stress Coupled Analysis Options"},
        {"transient nonlinear heat",
         [](AnalysisSettings& s) { heatField(s, elementPlaneHeat), s.transient = 1, s.heatNonlinear = 1; },
         nonlinearTransientHeatOptions, "Nonlinear Transient Heat Analysis"},
        {"transient heat", [](AnalysisSettings& s) { heatField(s, elementPlaneHeat), s.transient = 1; },
         transientHeatOptions, "Transient Heat Analysis Options"},
        {"steady nonlinear heat", [](AnalysisSettings& s) { heatField(s, elementPlaneHeat), s.heatNonlinear = 1; },
         steadyNonlinearHeatOptions, "Analysis Options"},
        {"staged seepage", [](AnalysisSettings& s) { heatField(s, elementPlaneSeepage), s.staged = 1; },
         sequentialTransientOptions, "Sequential Transient Analysis Options"},
        {"transient seepage", [](AnalysisSettings& s) { heatField(s, elementPlaneSeepage), s.transient = 1; },
         transientSeepageOptions, "Transient Seepage Analysis Options"},
        {"steady seepage", [](AnalysisSettings& s) { heatField(s, elementPlaneSeepage); }, seepageOptions,
         "Seepage Analysis Options"},
        {"steady linear heat, adaptive",
         [](AnalysisSettings& s) { heatField(s, elementPlaneHeat), s.adaptiveAnalysis = 1; }, adaptiveOptions,
         "Analysis Options"},
        {"steady linear heat", [](AnalysisSettings& s) { heatField(s, elementPlaneHeat); }, staticOptions,
         "Analysis Options"},
        {"geotechnical consolidation",
         [](AnalysisSettings& s) { s.geotechnical = 1, s.geotechnicalMode = geotechnicalConsolidation; },
         seepageStressOptions, "Seepage-Stress Coupled Analysis Options"},
        {"geotechnical consolidation, staged",
         [](AnalysisSettings& s) { s.geotechnical = 1, s.geotechnicalMode = geotechnicalConsolidation, s.staged = 1; },
         stagedSeepageStressOptions, "Seepage-Stress Coupled Analysis Options"},
        {"buckling", [](AnalysisSettings&) { bucklingAnalysisActive = 1; }, bucklingOptions,
         "Buckling Analysis Options"},
        {"fluid", [](AnalysisSettings& s) { s.analysisFamily = analysisFluid; }, fluidOptions, "Fluid Analysis Option"},
        {"structural pass, transient field, elasto-plastic",
         [](AnalysisSettings& s) { transientCoupling(s), s.materialNonlinear = 1; }, coupledNonlinearOptions,
         "Coupled Nonlinear Analysis Options"},
        {"structural pass, transient field, linear", [](AnalysisSettings& s) { transientCoupling(s); },
         coupledStructuralOptions, "Coupled Structural Analysis Options"},
        {"structural pass, steady field, linear", [](AnalysisSettings& s) { transientCoupling(s), s.transient = 0; },
         staticOptions, "Analysis Options"},
        {"dynamic", [](AnalysisSettings& s) { s.dynamic = 1; }, dynamicOptions, "Dynamic Analysis Options"},
        {"nonlinear load combinations",
         [](AnalysisSettings& s) {
             // Two combinations are switched on together with material nonlinearity. These fields
             // belong to attributeSetTables and not to the settings, so the loop below clears them
             // before each case.
             s.materialNonlinear = 1, attributeSetTables.loadCombinationsOn = 1,
             attributeSetTables.loadCombinationCount = 2;
         },
         nonlinearCombinationOptions, "Nonlinear Load Combination Analysis Options"},
        {"staged nonlinear", [](AnalysisSettings& s) { s.materialNonlinear = 1, s.staged = 1; },
         sequentialNonlinearOptions, "Sequential Nonlinear Analysis Options"},
        {"geometric nonlinear, adaptive", [](AnalysisSettings& s) { s.geometricNonlinear = 1, s.adaptiveAnalysis = 1; },
         nonlinearAdaptiveOptions, "Nonlinear Analysis Options"},
        {"visco-plastic", [](AnalysisSettings& s) { s.materialNonlinear = 1, s.viscoPlastic = 1; }, viscoPlasticOptions,
         "Nonlinear (Visco-plastic) Analysis Options"},
        {"elasto-plastic", [](AnalysisSettings& s) { s.materialNonlinear = 1; }, elastoPlasticOptions,
         "Nonlinear (Elasto-plastic) Analysis Options"},
        {"staged linear", [](AnalysisSettings& s) { s.staged = 1; }, sequentialOptions, "Sequential Analysis Options"},
        {"adaptive", [](AnalysisSettings& s) { s.adaptiveAnalysis = 1; }, adaptiveOptions, "Analysis Options"},
        {"linear static", [](AnalysisSettings&) {}, staticOptions, "Analysis Options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A setter states only what differs from the saved settings. The flags outside the
        // settings are cleared one by one, because a value left over from an earlier case, such as
        // bucklingAnalysisActive, could win over the condition under test. The adaptive flag is
        // cleared too, so a case gets an adaptive template only by asking for it.
        analysisSettings = saved;
        analysisSettings.adaptiveAnalysis = 0;
        coupledRun = 0;
        fieldAnalysis = 0;
        attributeSetTables.loadCombinationsOn = 0;
        attributeSetTables.loadCombinationCount = 0;
        bucklingAnalysisActive = 0;
        c.set(analysisSettings);
        EXPECT_EQ(chooseAnalysisOptionsTemplate(), c.number);
        EXPECT_STREQ(getAnalysisOptionsHeadline(c.number), c.headline);
    }
    // The buckling family has its own place in the dispatch, ahead of the dynamic one.
    bucklingAnalysisActive = 1;
    analysisSettings = saved;
    // Buckling and dynamic are now both requested, and the family must be buckling. Clearing the
    // buckling flag alone then makes the same settings resolve to the dynamic family, which shows
    // that the order of the checks decides and not the settings.
    analysisSettings.dynamic = 1;
    EXPECT_EQ(chooseAnalysisOptionsFamily(), familyBuckling);
    bucklingAnalysisActive = 0;
    EXPECT_EQ(chooseAnalysisOptionsFamily(), familyDynamic);
    // The loop and the family check changed globals that the fixture's teardown does not touch, so
    // the load combination switch and count are put back to zero here.
    analysisSettings = saved;
    coupledRun = 0;
    fieldAnalysis = 0;
    attributeSetTables.loadCombinationsOn = 0;
    attributeSetTables.loadCombinationCount = 0;
    // Every template exists as data and opens with the shared controls, O.K. and Cancel.
    for (uint16_t number = seepageStressOptions; number <= fluidOptions; ++number) {
        SCOPED_TRACE(number);
        // The loop walks the template numbers as one unbroken range from seepageStressOptions to
        // fluidOptions. A gap in the numbering would fail the null check, and a template numbered
        // outside the range would not be looked at. The null check has to abort the test because
        // the template is dereferenced right after it.
        const DialogTemplate* t = findDialogTemplate(number);
        ASSERT_NE(t, nullptr);
        std::vector<int16_t> items;
        for (int32_t k = 0; k < t->itemCount; ++k) items.push_back(t->items[k].number);
        // Searches the item numbers collected from the current template. It holds the vector by
        // reference and is built anew for each template, so an answer refers to that template
        // alone.
        auto has = [&](int16_t item) { return std::find(items.begin(), items.end(), item) != items.end(); };
        for (int16_t shared : {1, 2, 6, 7, 8, 9999}) EXPECT_TRUE(has(shared)) << shared;
        // The fluid runs take the sparse solver, which renumbers nothing; they choose
        // their formulation instead.
        for (int16_t renumbering : {9, 10}) EXPECT_EQ(has(renumbering), number != fluidOptions) << renumbering;
        if (number == fluidOptions) {
            EXPECT_TRUE(has(55) && has(56));
        }
        EXPECT_STRNE(getAnalysisOptionsHeadline(number), "");
    }
    EXPECT_STREQ(getAnalysisOptionsHeadline(fluidOptions), "Fluid Analysis Option");
    EXPECT_STREQ(getAnalysisOptionsHeadline(seepageStressOptions), "Seepage-Stress Coupled Analysis Options");
}

// One eight-node plane-stress square fixed along its left side: 10 free equations.
class DynamicOptions : public AnalysisOptions {
protected:
    // The nodes run round the square from the lower left corner, with midside nodes between the
    // corners. Nodes 0, 6 and 7 lie on x = 0 and are held in both directions, which leaves 5 free
    // nodes with 2 displacements each, so 10 equations. That 10 is the upper limit for the mode
    // count in the tests below. The settings are stored in the model at the end, after all the
    // fields have their values.
    void SetUp() override {
        AnalysisOptions::SetUp();
        useKind(elementPlaneStress);
        analysisSettings.dynamic = 1;
        PropertySet* set = material(elementPlaneStress, 1e7, 0.0, 1.0, 2.0);
        std::vector<Node*> n = {node(0, 0), node(1, 0), node(2, 0), node(2, 1), node(2, 2), node(1, 2), node(0, 2), node(0, 1)};
        surfaceOf({elementOf(n, set, 2)});
        BoundarySet* fixed = support(3);
        for (int k : {0, 6, 7}) n[k]->boundarySet = fixed;
        corner = n[4];
        resetDynamicSettings();
        dynamicSettings.modeCount = 3;
        dynamicSettings.timeStep = 0.01;
        // The last step is counted from 0, so 99 means 100 steps. The dialog shows the count,
        // "100", and an entry of "250" is stored as 249.
        dynamicSettings.lastStep = 99;
        storeDynamicSettingsInModel();
    }
    // One test hangs a motion set from its own stack on the corner node. That object no longer
    // exists here, so the pointer is cleared before the base takes the model down. The integration
    // parameters and the sequential processing record are globals outside the saved settings and
    // are put back by hand.
    void TearDown() override {
        corner->dynamicMotionSet = nullptr;
        resetDynamicSettings();
        newmarkAlpha = 0.25, newmarkDelta = 0.5, wilsonTheta = 1.4;
        analysisSetup.sequentialProcessing = SequentialProcessing{};
        AnalysisOptions::TearDown();
    }
    static bool isShown(WindowRef dialog, int16_t item) { return isWindowVisible(getDialogItem(dialog, item)); }
    // Collects the notices in the order they appeared. Comparing the whole list checks the wording
    // and the order, and also that no accepted entry raised a notice of its own.
    static std::vector<std::string> texts(const AnsweredMessageBoxes& boxes) {
        std::vector<std::string> out;
        for (const RecordedBox& box : boxes.boxes()) out.push_back(box.text);
        return out;
    }
    // The upper right node at (2, 2), which has no support. A test can attach a motion to it, and
    // the teardown relies on it having been set in SetUp.
    Node* corner = nullptr;
};

// Walks through one dialog session, switching between modal analysis, superposition and direct
// integration. After each switch it checks which controls are visible, enabled or checked. Refused
// entries are mixed in, and the session ends with O.K., so the values checked afterwards are the
// last accepted ones.
TEST_F(DynamicOptions, TheMethodChoosesTheControlsAndOutOfRangeEntriesAreRefused) {
    REQUIRE_WINDOW_SYSTEM();
    AnsweredMessageBoxes boxes(answerOk);
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, dynamicOptions);
        EXPECT_EQ(textOf(dialog, itemHeadline), "Dynamic Analysis Options");
        EXPECT_FALSE(isEnabled(dialog, optionFrontal));
        EXPECT_TRUE(isChecked(dialog, dynamicDirect));
        EXPECT_FALSE(isShown(dialog, dynamicModes));
        EXPECT_EQ(textOf(dialog, dynamicEndStep), "100");
        EXPECT_EQ(textOf(dialog, dynamicTimeStep), "0.01");
        EXPECT_EQ(textOf(dialog, dynamicParameterHeadline), "Newmark Parameters");

        click(dialog, dynamicModal);
        EXPECT_FALSE(isShown(dialog, dynamicMultipleSessions));
        EXPECT_FALSE(isEnabled(dialog, dynamicCentralDifference));
        EXPECT_FALSE(isShown(dialog, dynamicTimeStep));
        EXPECT_FALSE(isShown(dialog, dynamicRayleigh));
        EXPECT_TRUE(isShown(dialog, dynamicModes));
        EXPECT_EQ(dialogLayoutFaults(dialog), "") << "modal analysis";
        // The two refusals behave differently. The field starts at 3. An entry of 120 is cut to
        // the limit of 10 free equations, while 0 is dropped and the previous value, by then 10,
        // is shown again.
        type(dialog, dynamicModes, "120");
        EXPECT_EQ(textOf(dialog, dynamicModes), "10");
        type(dialog, dynamicModes, "0");
        EXPECT_EQ(textOf(dialog, dynamicModes), "10");

        click(dialog, dynamicSuperposition);
        EXPECT_TRUE(isShown(dialog, dynamicTimeStep));
        click(dialog, dynamicModeRayleigh);
        EXPECT_TRUE(isShown(dialog, dynamicMode1Ratio));
        EXPECT_FALSE(isShown(dialog, dynamicStiffnessRatio));
        // The mode-equivalent pane takes the Rayleigh pane's place, never both at once.
        EXPECT_EQ(dialogLayoutFaults(dialog), "") << "mode-equivalent damping";
        saveScreenshot(dialog, "dynamic_options_mode_damping");
        // A damping ratio must lie between 0 and 1, so 1.5 is refused and the field returns to the
        // 0 it held.
        type(dialog, dynamicMode1Ratio, "1.5");
        EXPECT_EQ(textOf(dialog, dynamicMode1Ratio), "0");

        // Direct integration damps by Rayleigh's rule; the mode-based choices are greyed.
        click(dialog, dynamicDirect);
        EXPECT_FALSE(isEnabled(dialog, dynamicModeRayleigh));
        EXPECT_TRUE(isChecked(dialog, dynamicRayleigh));
        EXPECT_TRUE(isShown(dialog, dynamicStiffnessRatio));
        EXPECT_FALSE(isShown(dialog, dynamicMode1Ratio));
        EXPECT_EQ(dialogLayoutFaults(dialog), "") << "Rayleigh damping";
        // The Rayleigh factors have a wider range than the mode ratios. Here 20.5 is refused and
        // the field goes back to 0, while -10 and 20 are taken without a notice, so a negative
        // factor is valid.
        type(dialog, dynamicStiffnessRatio, "20.5");
        EXPECT_EQ(textOf(dialog, dynamicStiffnessRatio), "0");
        type(dialog, dynamicStiffnessRatio, "-10");
        type(dialog, dynamicMassRatio, "20");

        // The Wilson method takes one parameter, so the second field is hidden and the headline
        // changes. The first field is shared with the Newmark method, and the value typed after
        // this click goes to wilsonTheta.
        click(dialog, dynamicWilson);
        EXPECT_EQ(textOf(dialog, dynamicParameterHeadline), "Wilson Theta Parameter");
        EXPECT_FALSE(isShown(dialog, dynamicSecondParameter));
        type(dialog, dynamicFirstParameter, "1.37");
        click(dialog, dynamicConsistent);
        // A refused time step puts back the last accepted one, 0.01. The valid 0.002 that follows
        // is the value that reaches the model.
        type(dialog, dynamicTimeStep, "-1");
        EXPECT_EQ(textOf(dialog, dynamicTimeStep), "0.01");
        type(dialog, dynamicTimeStep, "0.002");
        type(dialog, dynamicEndStep, "250");
        click(dialog, dynamicSaveEvery);
        type(dialog, dynamicSaveInterval, "5");
        click(dialog, itemOk);
    };
    ASSERT_TRUE(showAnalysisOptionsDialog());
    // Five refusals in the order typed: 120 modes, 0 modes, the ratio 1.5, the factor 20.5 and the
    // step -1. Any additional notice, for instance for the factor -10, would make the lists
    // differ.
    EXPECT_EQ(texts(boxes), (std::vector<std::string>{"The number of dynamic modes should be less than or equal to free d.o.f.: 10!",
                                                      "The number of dynamic modes should be greater than 0!",
                                                      "The damping rate should be between 0 and 1!",
                                                      "The damping rate is out of range",
                                                      "The time step should be greater than 0!"}));
    // The run reads what O.K. stored in the model.
    resetDynamicSettings();
    loadDynamicSettingsFromModel();
    // The settings were reset and then loaded again, so the values below come from the model and
    // cannot be left over from the dialog.
    const DynamicAnalysisSettings& d = dynamicSettings;
    EXPECT_EQ(d.solutionMethod, solveByDirectIntegration);
    EXPECT_EQ(d.integrationMethod, integrateWilsonTheta);
    EXPECT_EQ(d.massKind, consistentMass);
    EXPECT_EQ(d.dampingOption, dampingRayleigh);
    EXPECT_EQ(d.stiffnessDamping, -10.0);
    EXPECT_EQ(d.massDamping, 20.0);
    EXPECT_EQ(d.timeStep, 0.002);
    EXPECT_EQ(d.lastStep, 249);
    EXPECT_EQ(d.saveEvery, 1);
    EXPECT_EQ(d.saveInterval, 5);
    // Direct integration was chosen at the end, but the mode count entered earlier in the session
    // is still stored. It is 10, the value that 120 was cut to.
    EXPECT_EQ(d.modeCount, 10);
    EXPECT_EQ(wilsonTheta, 1.37);
}

// The sessions and result files of the steps: one session appending to the model's
// results as the dialog opens; no steps in a file and more than 97 files for the 100
// steps are refused at O.K.; Cancel puts back what was set before; O.K. keeps the choice.
TEST_F(DynamicOptions, TheResultFilesOfTheStepsAreCheckedAtOK) {
    REQUIRE_WINDOW_SYSTEM();
    // These two values differ from what the dialog selects on opening: it checks the appending
    // output, not the new file set here, but does show the 4 steps per file. They also serve as
    // the state that Cancel has to bring back.
    analysisSetup.sequentialProcessing.outputMode = outputNewFile;
    analysisSetup.sequentialProcessing.stagesPerFile = 4;
    AnsweredMessageBoxes boxes(answerOk);
    // Presses O.K. when a refusal is expected and then handles one more message. The dialog
    // remains open, so the script can correct the entry and try again within the same session.
    auto refusedOk = [](WindowRef dialog) {
        click(dialog, itemOk);
        pumpOneMessage();
    };
    dialogScript = [&](WindowRef dialog, uint16_t) {
        EXPECT_TRUE(isChecked(dialog, dynamicSingleSession));
        EXPECT_TRUE(isChecked(dialog, dynamicAppendOutput));
        EXPECT_EQ(textOf(dialog, dynamicStepsPerFile), "4");
        // Typing into the steps-per-file field selects the multiple files output by itself, even
        // when the number typed is not acceptable. The number is judged later, at O.K.
        type(dialog, dynamicStepsPerFile, "0");
        EXPECT_TRUE(isChecked(dialog, dynamicMultipleFiles));
        refusedOk(dialog);
        // With 1 step per file the 100 steps would need 100 files, more than the 97 allowed. The
        // second session uses 2 steps per file, which makes 50 files and passes.
        type(dialog, dynamicStepsPerFile, "1");
        refusedOk(dialog);
        click(dialog, itemCancel);
    };
    EXPECT_FALSE(showAnalysisOptionsDialog());
    EXPECT_EQ(texts(boxes), (std::vector<std::string>{"The number of stages in a file should be greater than 0!",
                                                      "Too many files for output data!"}));
    // The first session changed the output mode and the number of steps per file before it was
    // cancelled. All three values must be those from before the dialog opened.
    EXPECT_EQ(analysisSetup.sequentialProcessing.outputMode, outputNewFile);
    EXPECT_EQ(analysisSetup.sequentialProcessing.stagesPerFile, 4);
    EXPECT_EQ(analysisSetup.sequentialProcessing.continuation, 0);

    dialogScript = [&](WindowRef dialog, uint16_t) {
        type(dialog, dynamicStepsPerFile, "2");
        click(dialog, dynamicMultipleSessions);
        EXPECT_FALSE(isChecked(dialog, dynamicSingleSession));
        EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("dynamic-options-files.png").c_str()));
        click(dialog, itemOk);
    };
    EXPECT_TRUE(showAnalysisOptionsDialog());
    // The box count is still the 2 from the cancelled session, so the second session was accepted
    // without a notice.
    EXPECT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(analysisSetup.sequentialProcessing.outputMode, outputMultipleFiles);
    EXPECT_EQ(analysisSetup.sequentialProcessing.stagesPerFile, 2);
    EXPECT_EQ(analysisSetup.sequentialProcessing.continuation, 1);
    // The end stage is the zero-based last step, so 100 steps give 99. It comes from the number of
    // steps and not from the number of files.
    EXPECT_EQ(analysisSetup.sequentialProcessing.endStage, 99);
}

// A motion set on a node rules out mode superposition. The dialog therefore opens with direct
// integration although superposition is stored, and a click on superposition is refused with the
// direct choice still checked.
TEST_F(DynamicOptions, ADashpotKeepsDirectIntegrationAndCancelLeavesTheModel) {
    REQUIRE_WINDOW_SYSTEM();
    // The motion set lives on the stack of this test, and the node holds a plain pointer to it.
    // The teardown of the fixture clears that pointer.
    DynamicMotionSet dashpot{};
    dashpot.motionType = motionDashpot;
    corner->dynamicMotionSet = &dashpot;
    dynamicSettings.solutionMethod = solveByModeSuperposition;
    storeDynamicSettingsInModel();
    AnsweredMessageBoxes boxes(answerOk);
    dialogScript = [&](WindowRef dialog, uint16_t) {
        EXPECT_TRUE(isChecked(dialog, dynamicDirect));
        click(dialog, dynamicSuperposition);
        EXPECT_TRUE(isChecked(dialog, dynamicDirect));
        EXPECT_FALSE(isChecked(dialog, dynamicSuperposition));
        type(dialog, dynamicTimeStep, "0.5");
        click(dialog, dynamicNewmark);
        // The Newmark parameter must be greater than 0, so this entry is refused and 0.25 comes
        // back. The 0.3 typed next is valid and is there to show that Cancel discards an accepted
        // value too.
        type(dialog, dynamicFirstParameter, "0");
        EXPECT_EQ(textOf(dialog, dynamicFirstParameter), "0.25");
        type(dialog, dynamicFirstParameter, "0.3");
        click(dialog, itemCancel);
    };
    EXPECT_FALSE(showAnalysisOptionsDialog());
    EXPECT_EQ(texts(boxes), (std::vector<std::string>{"Mode superposition cannot be applied to the case with dynamic motions!",
                                                      "The integration parameter should be greater than 0!"}));
    // Opening the dialog switched the choice to direct integration, yet after Cancel the stored
    // superposition is back. Neither the forced choice nor the typed values may survive.
    EXPECT_EQ(dynamicSettings.solutionMethod, solveByModeSuperposition);
    EXPECT_EQ(dynamicSettings.timeStep, 0.01);
    EXPECT_EQ(newmarkAlpha, 0.25);
}

TEST_F(DynamicOptions, ANonlinearRunStepsByImplicitIntegrationInIncrements) {
    REQUIRE_WINDOW_SYSTEM();
    analysisSettings.materialNonlinear = 1;
    analysisSettings.loadIncrementCount = 4;
    analysisSettings.iterationsPerStep = 15;
    // Central difference and modal analysis are both unavailable to a nonlinear run. They are
    // stored first to show that the dialog replaces them with direct integration by Newmark's
    // method, and that O.K. writes the replacement to the model.
    dynamicSettings.integrationMethod = integrateCentralDifference;
    dynamicSettings.solutionMethod = solveModalAnalysis;
    storeDynamicSettingsInModel();
    AnsweredMessageBoxes boxes(answerOk);
    dialogScript = [&](WindowRef dialog, uint16_t) {
        // In a nonlinear run the mode field is reused for the number of load increments, with a
        // different label. It therefore shows 4, the increment count, and not the 3 modes that are
        // stored.
        EXPECT_EQ(textOf(dialog, dynamicModesLabel), "Number of incremental steps");
        EXPECT_EQ(textOf(dialog, dynamicModes), "4");
        EXPECT_TRUE(isShown(dialog, dynamicModes));
        EXPECT_TRUE(isChecked(dialog, dynamicDirect));
        EXPECT_TRUE(isChecked(dialog, dynamicNewmark));
        for (int16_t item : {dynamicSuperposition, dynamicModal, dynamicCentralDifference})
            EXPECT_FALSE(isEnabled(dialog, item)) << item;
        EXPECT_TRUE(isEnabled(dialog, dynamicIterations));
        EXPECT_EQ(textOf(dialog, dynamicIterations), "15");
        type(dialog, dynamicModes, "600");
        type(dialog, dynamicIterations, "25");
        click(dialog, itemOk);
    };
    ASSERT_TRUE(showAnalysisOptionsDialog());
    EXPECT_EQ(analysisSettings.loadIncrementCount, 500);
    EXPECT_EQ(analysisSettings.iterationsPerStep, 25);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number of load increments should be less than or equal to 500!");
    resetDynamicSettings();
    loadDynamicSettingsFromModel();
    EXPECT_EQ(dynamicSettings.solutionMethod, solveByDirectIntegration);
    EXPECT_EQ(dynamicSettings.integrationMethod, integrateNewmark);
    // The 600 typed into the shared field went to the load increments, cut to 500. The mode count
    // must still be the 3 from the fixture, because the field did not stand for modes in this run.
    EXPECT_EQ(dynamicSettings.modeCount, 3);
}

// The ratios are typed row by row into the series table; a ratio above 1 keeps the table
// open with its notice, and "Save" writes the frequencies with one ratio each.
TEST_F(DynamicOptions, TheModalDampingTableKeepsItsRowsAtOK) {
    REQUIRE_WINDOW_SYSTEM();
    dynamicSettings.solutionMethod = solveByModeSuperposition;
    storeDynamicSettingsInModel();
    AnsweredMessageBoxes boxes(answerOk);
    // Static so that the lambda passed to pumpUntil can use it without capturing anything. It is
    // assigned anew on each run of the test.
    static std::string file;
    const std::string folder = testArtifactPath("modal-damping-series");
    std::filesystem::create_directories(folder);
    file = folder + "/damping.txt";
    // An older export would satisfy the wait for the file at once, so it is removed before the
    // dialog opens.
    std::filesystem::remove(file);
    // The same script serves both dialogs. The click on the edit button opens the table, so this
    // function is entered a second time while its first call is still inside that click. The first
    // call goes on to press O.K. after the table has closed.
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number == 540) {
            char save[dialogTextCapacity] = {};
            getDialogItemText(dialog, seriesExport, save);
            EXPECT_STREQ(save, "Save");
            type(dialog, seriesFirstField, "1.5");
            type(dialog, seriesFirstField + 1, "0.02");
            click(dialog, seriesAdd);
            type(dialog, seriesFirstField, "4");
            type(dialog, seriesFirstField + 1, "1.05");
            // The press is followed by a wait of up to 3000 ms in steps of 50 ms, which ends as
            // soon as the notice has been recorded. The ratio 1.05 is above 1, so the table stays
            // open and the entry can be corrected to 0.05.
            clickDialogButton(getDialogItem(dialog, itemOk));
            for (int waited = 0; waited < 3000 && boxes.boxes().empty(); waited += 50) pumpFor(50);
            EXPECT_EQ(texts(boxes), (std::vector<std::string>{"Invalid modal damping coefficient(s)."}));
            type(dialog, seriesFirstField + 1, "0.05");
            {
                // The typing helper has to exist before the click, since the click opens the file
                // dialog that it fills in. The wait inside the same block keeps the helper alive
                // until the file appears, for at most 5000 ms.
                FileDialogTyping typing(file);
                click(dialog, seriesExport);
                pumpUntil([] { return std::filesystem::exists(file); }, 5000);
            }
            saveScreenshot(dialog, "modal-damping-series");
            click(dialog, itemOk);
            return;
        }
        click(dialog, dynamicModalDamping);
        EXPECT_TRUE(isShown(dialog, dynamicEditModalDamping));
        click(dialog, dynamicEditModalDamping);
        click(dialog, itemOk);
    };
    ASSERT_TRUE(showAnalysisOptionsDialog());
    EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{dynamicOptions, 540}));
    resetDynamicSettings();
    loadDynamicSettingsFromModel();
    ASSERT_EQ(dynamicSettings.dampingOption, dampingModal);
    ASSERT_EQ(dynamicSettings.modalDampingRows, 2);
    const double* t = dynamicSettings.modalDampingTable;
    // Frequency and ratio alternate in one flat array, two numbers a row, so 2 rows occupy the
    // first 4 places.
    EXPECT_EQ(std::vector<double>(t, t + 4), (std::vector<double>{1.5, 0.02, 4.0, 0.05}));
    std::ifstream written(file);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // The numbers are written with 17 significant digits. The nearest double to 0.05 then reads
    // 0.050000000000000003, while 0.02 rounds back to its short form.
    EXPECT_EQ(text, "16\n1 2 1\n1.5 0.02 \n4 0.050000000000000003 \n");
}

// The sparse solver is picked from 2000 nodes on, and only while the model is unsolved. With 1999
// nodes, or with 2000 nodes and a solution present, the frontal solver set before the call stays.
TEST_F(AnalysisOptions, LargeModelsWithoutSolutionOpenWithTheSparseSolver) {
    struct Case {
        int32_t nodes;
        int16_t state;
        int32_t expected;
    } cases[] = {{2000, 1, solverSparse}, {1999, 1, solverFrontal}, {2000, statusSolved, solverFrontal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nodes << " nodes, state " << c.state);
        // Each case needs an exact node count, so the nodes of the previous case are cleared
        // first. Without this the second case would hold 3999 nodes instead of 1999.
        clearModelTables();
        for (int32_t n = 0; n < c.nodes; ++n) node(n, 0);
        analysisSetup.solutionState = c.state;
        analysisSetup.solverKind = solverFrontal;
        prepareAnalysisOptions();
        EXPECT_EQ(analysisSetup.solverKind, c.expected);
    }
    analysisSetup.solutionState = 1;
}

// One call of showAnalysisOptionsDialog covers three openings here. Switching adaptive on closes
// the static template and opens the adaptive one, and switching back opens the static one again.
// Cancel in the third opening has to undo changes made in the first two.
TEST_F(AnalysisOptions, AdaptiveReopensItsTemplateAndCancelRestoresTheFirstOpening) {
    REQUIRE_WINDOW_SYSTEM();
    analysisSettings.adaptiveAnalysis = 0;
    analysisSettings.adaptiveCycles = 3;
    int turn = 0;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        ++turn;
        if (turn == 1) {
            EXPECT_EQ(number, staticOptions);
            // The solver is changed in the first opening, two openings before the Cancel. If the
            // dialog took its restore point at each opening, the sparse choice would survive.
            click(dialog, optionSparse);
            click(dialog, optionAdaptive);
        } else if (turn == 2) {
            EXPECT_EQ(number, adaptiveOptions);
            EXPECT_EQ(textOf(dialog, itemHeadline), "Analysis Options");
            EXPECT_TRUE(isChecked(dialog, optionAdaptive));
            // The cycle count treats its two limits differently. An entry of 0 is dropped and the
            // 3 stays, while 12 is cut to 10. The accepted value is written to the settings while
            // the dialog is still open, so Cancel has something to undo.
            type(dialog, 26, "0");
            EXPECT_EQ(textOf(dialog, 26), std::to_string(analysisSettings.adaptiveCycles));
            type(dialog, 26, "12");
            EXPECT_EQ(analysisSettings.adaptiveCycles, 10);
            click(dialog, optionAnalysis);
        } else {
            EXPECT_EQ(number, staticOptions);
            click(dialog, itemCancel);
        }
    };
    AnsweredMessageBoxes boxes(answerOk);
    int16_t cycles = analysisSettings.adaptiveCycles;
    EXPECT_FALSE(showAnalysisOptionsDialog());
    EXPECT_EQ(turn, 3);
    EXPECT_EQ(analysisSetup.solverKind, solverSkyline);
    EXPECT_EQ(analysisSettings.adaptiveCycles, cycles);
    EXPECT_EQ(analysisSettings.adaptiveAnalysis, 0);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number of adaptive cycle should be greater than 0!");
    EXPECT_EQ(boxes.boxes()[1].text, "The number of iterative cycles should be less than or equal to 10!");
}

// Tests the limits of the numeric fields and the links between the factor controls in one session,
// then compares the stored settings. The increment count ends at 500, which also determines the
// equal load steps checked at the end.
TEST_F(AnalysisOptions, NonlinearFieldsRefuseOutOfRangeEntries) {
    REQUIRE_WINDOW_SYSTEM();
    analysisSettings.materialNonlinear = 1;
    analysisSettings.loadIncrementCount = 10;
    analysisSettings.iterationsPerStep = 20;
    analysisSettings.failureFactorAnalysis = 0;
    analysisSettings.safetyFactorAnalysis = 0;
    analysisSettings.maximumFactor = 1.25;
    AnsweredMessageBoxes boxes(answerOk);
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, elastoPlasticOptions);
        EXPECT_EQ(textOf(dialog, itemHeadline), "Nonlinear (Elasto-plastic) Analysis Options");
        EXPECT_EQ(getControlSelection(getDialogItem(dialog, 46)), 1);   // 1.25 shows "1.5"
        type(dialog, 17, "0");
        EXPECT_EQ(textOf(dialog, 17), "10");
        type(dialog, 17, "600");
        EXPECT_EQ(textOf(dialog, 17), "500");
        // An iteration count of 0 is valid and raises no notice, unlike an increment count of 0.
        // The 120 percent convergence error is refused and the field returns to 1, the tolerance
        // set just before the dialog opens.
        type(dialog, 18, "0");
        type(dialog, 19, "120");
        EXPECT_EQ(textOf(dialog, 19), "1");
        EXPECT_FALSE(isEnabled(dialog, 46));
        click(dialog, 38);                      // "Safety factor" checks "Failure factor"
        EXPECT_TRUE(isChecked(dialog, 50));
        EXPECT_TRUE(isEnabled(dialog, 46));
        setControlSelection(getDialogItem(dialog, 46), 7);
        // Setting the selection is followed by sending the command message that reports it to the
        // dialog. The item number is in the low 16 bits and the notification code in the bits
        // above them.
        sendMessage(dialog, msgCommand, (uintptr_t)46 | ((uintptr_t)notifySelectionChange << 16), 0);
        click(dialog, 22);
        click(dialog, itemOk);
    };
    analysisSettings.convergenceTolerance = 1.0;
    ASSERT_TRUE(showAnalysisOptionsDialog());
    const AnalysisSettings& s = analysisSettings;
    EXPECT_EQ(s.loadIncrementCount, 500);
    EXPECT_EQ(s.iterationsPerStep, 0);
    EXPECT_EQ(s.convergenceTolerance, 1.0);
    EXPECT_EQ(s.safetyFactorAnalysis, 1);
    EXPECT_EQ(s.failureFactorAnalysis, 1);
    EXPECT_EQ(s.maximumFactor, -1.0);
    EXPECT_EQ(s.stiffnessUpdate, 2);
    // Without divisions of their own, the 500 increments are equal and the factors accumulate: the
    // first is 1/500 and the last, at index 499, is 1.
    EXPECT_DOUBLE_EQ(loadStepFactors[499], 1.0);
    EXPECT_DOUBLE_EQ(loadStepFactors[0], 1.0 / 500);
    std::vector<std::string> texts;
    for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"The number of load increments should be greater than 0!",
                                               "The number of load increments should be less than or equal to 500!",
                                               "The allowable convergence error should be between 0 and 100%!"}));
    // Choice 7 and the stored value -1 belong together, so -1 marks a choice and is not a factor
    // to be applied. The value 6.0 maps to choice 6, just before it.
    EXPECT_EQ(showMaximumFactorChoice(-1.0), 7);
    EXPECT_EQ(showMaximumFactorChoice(6.0), 6);
}

// The two conditions are checked in order. With neither met, only the missing definition is
// reported. Once the stress is defined, the missing application is reported, and with both in
// place O.K. closes the dialog.
TEST_F(AnalysisOptions, CamClayNeedsItsInSituStressBeforeOK) {
    REQUIRE_WINDOW_SYSTEM();
    analysisSettings.materialNonlinear = 1;
    analysisSettings.camClayModel = 1;
    struct Case {
        uint8_t defined, applied;
        const char* notice;
    } cases[] = {{0, 0, "Insitu stress should be defined for CamClay model!"},
                 {1, 0, "Insitu stress should be applied for CamClay model!"},
                 {1, 1, nullptr}};
    for (const Case& c : cases) {
        analysisSettings.inSituStressDefined = c.defined;
        analysisSettings.inSituStressApplied = c.applied;
        AnsweredMessageBoxes boxes(answerOk);
        dialogScript = [&](WindowRef dialog, uint16_t) {
            click(dialog, itemOk);
            // A refused O.K. leaves the dialog open, so it needs this Cancel, and the call then
            // returns false. In the accepted case the dialog is already closed and must not be
            // clicked again.
            if (c.notice) click(dialog, itemCancel);   // still open after the notice
        };
        EXPECT_EQ(showAnalysisOptionsDialog(), c.notice == nullptr);
            ASSERT_EQ(boxes.boxes().size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        }
    }
    analysisSettings.camClayModel = 0;
}

// Opens the division table from the options dialog and judges its entries when the table's own
// O.K. is pressed. An accepted table replaces the increment count with the number of filled
// entries, so three values followed by blanks turn 5 increments into 3. A refused table leaves the
// count at 5 and the divisions unspecified.
TEST_F(AnalysisOptions, LoadStepDivisionsAreCheckedAtOK) {
    REQUIRE_WINDOW_SYSTEM();
    analysisSettings.materialNonlinear = 1;
    analysisSettings.loadIncrementCount = 5;
    struct Case {
        std::vector<std::pair<int, const char*>> fields;   // increment (0-based), text
        const char* notice;
        int16_t increments;
    } cases[] = {
        {{{0, "0.2"}, {1, "0.5"}, {2, "1.0"}, {3, ""}, {4, ""}}, nullptr, 3},
        {{{0, "0.2"}, {1, "0.5"}, {2, "0.4"}}, "Improperly ordered values!", 0},
        {{{0, "0.2"}, {1, ""}, {2, "0.6"}}, "Zero value in the middle of load steps!", 0},
        {{{3, "-0.1"}}, "Negative value not acceptable!", 0},
        // The second page of twenty reaches the twenty-first increment and on.
        {{}, nullptr, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice ? c.notice : "accepted");
        analysisSettings.loadIncrementCount = 5;
        analysisSettings.divisionsSpecified = 0;
        AnsweredMessageBoxes boxes(answerOk);
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (number == elastoPlasticOptions) {
                // This click opens the table, and the script runs again for it before the click
                // returns. The O.K. on the next line therefore belongs to the options dialog and
                // comes after the table has closed.
                click(dialog, 23);
                click(dialog, itemOk);
                return;
            }
            if (c.increments == 25) {
                for (int i = 0; i < 25; ++i) {
                    // A page has 20 fields, starting at item 3. Increment index 20 is the first
                    // one on the second page, so the page is turned first and the value goes into
                    // item 3 + 20 % 20 = 3 again.
                    if (i == 20) click(dialog, 31);
                    type(dialog, (int16_t)(3 + i % 20), std::to_string((i + 1) / 25.0).c_str());
                }
            }
            for (const auto& field : c.fields) type(dialog, (int16_t)(3 + field.first), field.second);
            click(dialog, itemOk);
            // Closes the table after the refusal. The options dialog is then accepted in any case,
            // which is why the call is expected to return true for refused tables as well.
            if (c.notice) click(dialog, itemCancel);
        };
        ASSERT_TRUE(showAnalysisOptionsDialog());
        if (c.notice) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
            EXPECT_EQ(analysisSettings.divisionsSpecified, 0);
            EXPECT_EQ(analysisSettings.loadIncrementCount, 5);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(analysisSettings.divisionsSpecified, 1);
            EXPECT_EQ(analysisSettings.loadIncrementCount, c.increments);
        }
    }
    // Left by the last case, where increment i + 1 was typed as (i + 1) / 25. Index 20 holds 21 /
    // 25 = 0.84, which the six decimals of to_string carry without loss.
    EXPECT_DOUBLE_EQ(loadStepFactors[20], 21 / 25.0);
}

// Checks for two analyses which output items can be chosen, then changes one that is enabled and
// cancels. The 30 option flags are copied before the dialog opens and must be the same afterwards.
TEST_F(AnalysisOptions, OutputItemsFollowTheAnalysisAndCancelRestores) {
    REQUIRE_WINDOW_SYSTEM();
    struct Case {
        const char* name;
        int16_t family;
        std::vector<int16_t> disabled, enabled;
    } cases[] = {
        {"heat", analysisHeat, {3, 4, 11, 16}, {17, 22}},
        {"linear static", analysisStructural, {12, 13, 15, 16, 17, 22}, {3, 4, 11, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analysisSettings.analysisFamily = c.family;
        analysisSettings.materialNonlinear = 0;
        std::vector<int16_t> before(modelFileState.analysisOptionFlags, modelFileState.analysisOptionFlags + 30);
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            EXPECT_EQ(number, outputItemsDialog);
            for (int16_t item : c.disabled) EXPECT_FALSE(isEnabled(dialog, item)) << item;
            for (int16_t item : c.enabled) EXPECT_TRUE(isEnabled(dialog, item)) << item;
            // The item has to be enabled in the analysis at hand, or the click would change
            // nothing and the restore would prove nothing. Item 22 is available for heat, item 4
            // for the structural case.
            click(dialog, c.family == analysisHeat ? 22 : 4);
            click(dialog, itemCancel);
        };
        showAnalysisOutputItemsDialog();
        EXPECT_EQ(std::vector<int16_t>(modelFileState.analysisOptionFlags, modelFileState.analysisOptionFlags + 30),
                  before);
    }
}

// Sends a series of incomplete models through the Solve command. A case either stops with one
// notice or reaches the options dialog, which the script cancels so that no solution is computed.
TEST_F(AnalysisOptions, ChecksBeforeARunStopItAndLeaveTheModel) {
    REQUIRE_WINDOW_SYSTEM();
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.3);
    // Makes a unit square whose left side is at x. The two squares start at 0 and 2, so there is a
    // gap between them and they share no nodes.
    auto quad = [&](double x, PropertySet* property) {
        return element({node(x, 0), node(x + 1, 0), node(x + 1, 1), node(x, 1)}, property);
    };
    Element* assigned = quad(0, set);
    Element* bare = quad(2, nullptr);
    surfaceOf({assigned, bare});
    FieldConditionSet* temperature = appendFieldConditionSet(0, heatTemperature, 10.0);
    // The options dialog opening is the run going ahead; the test cancels it.
    dialogScript = [](WindowRef dialog, uint16_t) { click(dialog, itemCancel); };
    struct Case {
        const char* name;
        // A std::function, because these setters capture the elements and property sets of the
        // test, which a plain function pointer could not do.
        std::function<void()> set;
        const char* text;   // null: no notice nor question
        int answer;
        bool runs;
    } cases[] = {
        {"no stage in a staged model", [] { analysisSettings.staged = 1; }, "No model step defined!", answerOk, false},
        {"nothing assigned", [&] { assigned->propertySet = nullptr; }, "Element properties are not assigned!", answerOk,
         false},
        {"one element bare", [] {}, "The highlighted elements are not assigned!", answerOk, false},
        {"no load set, structural, No", [&] { bare->propertySet = set; }, "Load conditions are not assigned!", answerNo,
         false},
        {"no load set, structural, Yes", [&] { bare->propertySet = set; }, "Load conditions are not assigned!",
         answerYes, true},
        {"no load set, heat",
         [&] {
             bare->propertySet = set;
             analysisSettings.activeAnalysisKind = elementPlaneHeat;
             assigned->nodes[0]->fieldSetA = temperature;
         },
         nullptr, answerOk, true},
        // Nothing prescribed, no flux, no source: the run would answer a uniform 0.
        {"heat with no condition",
         [&] {
             bare->propertySet = set;
             analysisSettings.activeAnalysisKind = elementPlaneHeat;
         },
         "No temperature, convection, flux or heat source is assigned: the heat conduction analysis would give a "
         "uniform 0.",
         answerOk, false},
    };
    // The heat cases change the active kind, so the original is kept here and put back before each
    // case and after the loop.
    const int16_t kind = analysisSettings.activeAnalysisKind;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with the second element bare. The first case adds a staged model
        // without stages on top of that and still gets only the stage notice, so the stages are
        // checked before the element properties.
        analysisSettings.staged = 0;
        analysisSettings.activeAnalysisKind = kind;
        assigned->propertySet = set;
        bare->propertySet = nullptr;
        assigned->nodes[0]->fieldSetA = nullptr;
        openedDialogs.clear();
        c.set();
        AnsweredMessageBoxes boxes(c.answer);
        analysisSetup.solutionState = 1;
        // A snapshot of the current model some command set aside: a solve that goes ahead
        // lets go of it, freeing the record and nothing of the model.
        ModelSnapshot* aside = createModelSnapshot();
        setAsideModel = aside;
        solveFromSolveMenu();
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        EXPECT_EQ(texts, c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        EXPECT_EQ(openedDialogs.empty(), !c.runs);
        EXPECT_EQ(setAsideModel, c.runs ? nullptr : aside);
        // Ownership depends on the outcome. A solve that goes ahead has already freed the snapshot
        // and cleared the pointer, so freeing it again would be a double free. When the solve was
        // stopped, the snapshot still belongs to the test.
        if (!c.runs) freeModelSnapshot(aside);
        setAsideModel = nullptr;
        // Holds for the cases that went ahead too, since their options dialog was cancelled:
        // opening the options must not change the solution state.
        EXPECT_EQ(analysisSetup.solutionState, 1);
    }
    analysisSettings.activeAnalysisKind = kind;
    EXPECT_TRUE(highlightedUnassignedElements.empty());
    // The bare element is the one highlighted.
    bare->propertySet = nullptr;
    AnsweredMessageBoxes boxes(answerOk);
    EXPECT_FALSE(checkModelBeforeSolve());
    EXPECT_EQ(highlightedUnassignedElements, std::vector<Element*>{bare});
    analysisSettings.staged = 0;
}

TEST_F(AnalysisOptions, IncompleteStageIsMadeCurrentAndNamed) {
    REQUIRE_WINDOW_SYSTEM();
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.3);
    Element* first = element({node(0, 0), node(1, 0), node(1, 1), node(0, 1)}, set);
    SurfaceMesh* surface = surfaceOf({first});
    analysisSettings.staged = 1;
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(createStage());
    // The element's own stage slots, one a stage; the stages' own mesh lists are put back after.
    PropertySet* perStage[3] = {set, set, nullptr};
    // The element has a property set in stages 1 and 2 and none in stage 3. Index 2 is thus the
    // first incomplete stage, and the notice calls it step 3 because steps are counted from 1 for
    // the user.
    for (int k = 0; k < 3; ++k) first->stagePropertySets[k] = perStage[k];
    SurfaceMesh** ownLists[3];
    for (int k = 0; k < 3; ++k) {
        Stage* stage = stageTables.stageTable[k];
        ownLists[k] = stage->surfaceMeshes;
        // The stage's list now points at the local variable surface, as a list of one mesh. This
        // address is valid only during the test, so the stage's own list has to be put back before
        // the test ends.
        stage->surfaceMeshes = &surface;
        stage->surfaceMeshCount = 1;
    }
    // Starts at the first stage, so that the index 2 found afterwards can only come from the
    // check.
    stageTables.currentStageIndex = 0;
    AnsweredMessageBoxes boxes(answerOk);
    EXPECT_FALSE(checkModelBeforeSolve());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The highlighted elements are not completely assigned in step 3!");
    EXPECT_EQ(stageTables.currentStageIndex, 2);
    EXPECT_EQ(highlightedUnassignedElements, std::vector<Element*>{first});
    for (int k = 0; k < 3; ++k)
        stageTables.stageTable[k]->surfaceMeshes = ownLists[k], stageTables.stageTable[k]->surfaceMeshCount = 0;
    analysisSettings.staged = 0;
}

// The per-stage step tables, opened from the staged templates: empty entries are filled
// from the constant settings and the stage above, a row clicked shows its values for
// editing, a count beyond its limit is refused at O.K. and 0 is accepted; Cancel of the
// options dialog puts the stages back.
TEST_F(AnalysisOptions, StageStepTablesEditEachStagesSteps) {
    // Each case opens the options dialog, enters the step table from it and leaves the options by
    // O.K. or Cancel. The columns differ: 3 for increments and iterations, 5 for the transient
    // steps, both counting the stage number as the first.
    REQUIRE_WINDOW_SYSTEM();
    struct Case {
        const char* name;
        void (*set)(AnalysisSettings&);
        uint16_t options, table;
        int16_t choice;
        int32_t columns;
        const char* limitNotice;
        int16_t endWith;
    } cases[] = {
        {"nonlinear stages, O.K.", [](AnalysisSettings& s) { s.materialNonlinear = 1; }, sequentialNonlinearOptions,
         stageIterationTableDialog, variableIterationItem, 3,
         "The number of load increments should be less than or equal to 500!", itemOk},
        {"nonlinear stages, Cancel", [](AnalysisSettings& s) { s.materialNonlinear = 1; }, sequentialNonlinearOptions,
         stageIterationTableDialog, variableIterationItem, 3,
         "The number of load increments should be less than or equal to 500!", itemCancel},
        {"transient seepage stages, O.K.",
         [](AnalysisSettings& s) {
             fieldAnalysis = 1;
             s.analysisFamily = analysisSeepage;
             s.activeAnalysisKind = s.fieldKind = elementPlaneSeepage;
             s.transient = 1;
         },
         sequentialTransientOptions, stageTimeStepTableDialog, variableTimeStepItem, 5,
         "The number of time steps should be less than or equal to 500!", itemOk},
    };
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(createStage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three stages are created once and shared by the cases, so the settings, the constant
        // step values and the stages' own values are all reset here. Otherwise the entries made in
        // one case would be shown as given in the next.
        analysisSettings = saved;
        analysisSettings.staged = 1;
        analysisSettings.loadIncrementCount = 8;
        analysisSettings.iterationsPerStep = 12;
        fieldAnalysis = 0;
        c.set(analysisSettings);
        timeStepCount = 30;
        outputStepInterval = 2;
        initialTimeStep = 0.5;
        timeIncrementFactor = 1.25;
        setVariableStepIteration(false);
        setVariableStepProcessing(false);
        for (int k = 0; k < 3; ++k) {
            Stage* stage = stageTables.stageTable[k];
            stage->nonlinearOptions[0] = stage->nonlinearOptions[1] = 0;
            stage->stepCount = stage->outputInterval = 0;
            stage->initialTimeStep = stage->timeStepFactor = 0.0;
        }
        // Only the second stage has values of its own. The first has no stage above it and must
        // show the constant settings, 8 and 12, while the third takes 20 and 5 from the second.
        // The transient columns follow the same rule.
        stageTables.stageTable[1]->nonlinearOptions[0] = 20, stageTables.stageTable[1]->nonlinearOptions[1] = 5;
        stageTables.stageTable[1]->stepCount = 40, stageTables.stageTable[1]->outputInterval = 4;
        stageTables.stageTable[1]->initialTimeStep = 2.0, stageTables.stageTable[1]->timeStepFactor = 1.5;
        openedDialogs.clear();
        AnsweredMessageBoxes boxes(answerOk);
        std::vector<std::vector<std::string>> shown;
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (number == c.options) {
                // The edit button is disabled as long as the steps are constant. Clicking the
                // variable choice opens the table directly, so the click with endWith runs after
                // the table has been closed.
                EXPECT_FALSE(isEnabled(dialog, c.choice == variableTimeStepItem ? editTimeStepItem : editIterationItem));
                click(dialog, c.choice);
                click(dialog, c.endWith);
                return;
            }
            ASSERT_EQ(number, c.table);
            WindowRef list = getDialogItem(dialog, stepTableList);
            for (int32_t row = 0; row < getListViewRowCount(list); ++row) {
                std::vector<std::string> cells;
                for (int32_t column = 0; column < c.columns; ++column) {
                    char text[48] = {};
                    getListViewCell(list, row, column, text, sizeof text);
                    cells.push_back(text);
                }
                shown.push_back(cells);
            }
            EXPECT_FALSE(isWindowVisible(getDialogItem(dialog, stepTableFirstCount)));
            for (int turn = 0; turn < 5; ++turn) pumpOneMessage();
            // The third stage's row, clicked as a person does.
            PixelRect r;
            ASSERT_TRUE(getListViewRowRect(list, 2, &r));
            // The click goes to the middle of the third row. The messages pumped before it let
            // pending work of the dialog finish, and the loop after it waits, for at most 10
            // messages, until the edit fields of the row appear.
            ASSERT_TRUE(simulateClick(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
            for (int turn = 0; turn < 10 && !isWindowVisible(getDialogItem(dialog, stepTableFirstCount)); ++turn)
                pumpOneMessage();
            EXPECT_EQ(textOf(dialog, stepTableRowLabel), "Stage 3");
            EXPECT_EQ(textOf(dialog, stepTableFirstCount), shown.at(2).at(1));
            // The 600 appears in the list cell at once although it is above the limit of 500. The
            // limit is tested at O.K., where the table is refused and stays open for the
            // correction.
            type(dialog, stepTableFirstCount, "600");
            char cell[16] = {};
            getListViewCell(list, 2, 1, cell, sizeof cell);
            EXPECT_STREQ(cell, "600");
            EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath(c.table == stageIterationTableDialog
                                                                     ? "stage-iteration-table.png"
                                                                     : "stage-time-step-table.png")
                                                    .c_str()));
            click(dialog, itemOk);   // refused: the table stays open
            for (int turn = 0; turn < 3; ++turn) pumpOneMessage();
            // A count of 0 passes, and it is stored as 0 and not filled in again from the stage
            // above.
            type(dialog, stepTableFirstCount, "0");
            type(dialog, stepTableSecondCount, "7");
            click(dialog, itemOk);
        };
        EXPECT_EQ(showAnalysisOptionsDialog(), c.endWith == itemOk);
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{c.options, c.table}));
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        EXPECT_EQ(texts, std::vector<std::string>{c.limitNotice});
        if (c.columns == 3) {
            EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"1", "8", "12"}, {"2", "20", "5"}, {"3", "20", "5"}}));
        } else {
            EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"1", "30", "2", "0.500000", "1.250000"},
                                                                    {"2", "40", "4", "2.000000", "1.500000"},
                                                                    {"3", "40", "4", "2.000000", "1.500000"}}));
        }
        const Stage* third = stageTables.stageTable[2];
        // The table itself was accepted in this case, and only the options dialog was cancelled.
        // That must still undo the variable choice, the edits to the third stage and the 8 filled
        // in for the first.
        if (c.endWith == itemCancel) {
            EXPECT_FALSE(isVariableStepIteration());
            EXPECT_EQ(third->nonlinearOptions[0], 0);
            EXPECT_EQ(stageTables.stageTable[0]->nonlinearOptions[0], 0);
        } else if (c.columns == 3) {
            EXPECT_TRUE(isVariableStepIteration());
            EXPECT_EQ(stageTables.stageTable[0]->nonlinearOptions[0], 8);
            EXPECT_EQ(third->nonlinearOptions[0], 0);
            EXPECT_EQ(third->nonlinearOptions[1], 7);
        } else {
            EXPECT_TRUE(isVariableStepProcessing());
            EXPECT_EQ(third->stepCount, 0);
            EXPECT_EQ(third->outputInterval, 7);
            // This value was not typed. It is the 2.0 filled in from the second stage, and O.K.
            // stores filled entries as if they had been entered.
            EXPECT_EQ(third->initialTimeStep, 2.0);
        }
    }
    setVariableStepIteration(false);
    setVariableStepProcessing(false);
    fieldAnalysis = 0;
}

// The menu function reports the position as handled in all these cases, including the plane model
// where the switch does not change. The effect has to be read from the notice or from the switch
// itself.
TEST_F(AnalysisOptions, SolveMenuItemsWithoutARun) {
    REQUIRE_WINDOW_SYSTEM();
    AnsweredMessageBoxes boxes(answerOk);
    EXPECT_TRUE(runSolveMenuPosition(solveRegisterProcess));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "This function is not available yet!");
    // "Auto Solve" toggles on a line model and does nothing on a plane model.
    struct Case {
        int16_t modelClass;
        uint8_t after;
    } cases[] = {{modelLineElements, 1}, {modelPlane, 0}};
    for (const Case& c : cases) {
        analysisSettings.modelClass = c.modelClass;
        solveState.autoSolveSwitch = 0;
        EXPECT_TRUE(runSolveMenuPosition(solveAutoSolve));
        EXPECT_EQ(solveState.autoSolveSwitch, c.after);
    }
    // The switch is 0 after the plane case. Two calls on a line model turn it on and off again, so
    // it ends at 0.
    analysisSettings.modelClass = modelLineElements;
    EXPECT_TRUE(runSolveMenuPosition(solveAutoSolve));
    EXPECT_TRUE(runSolveMenuPosition(solveAutoSolve));
    EXPECT_EQ(solveState.autoSolveSwitch, 0);

}

// A coupled model: its structural pass waits for the field's solution in the geotechnical
// menu; "Auto Solve" runs both passes with the coupled template and comes back to the
// pass the model was in, while "Solve" alone takes the pass's own template.
TEST_F(AnalysisOptions, CoupledModelsWaitForTheFieldAndAutoSolveRunsBothPasses) {
    REQUIRE_WINDOW_SYSTEM();
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.3);
    surfaceOf({element({node(0, 0), node(1, 0), node(1, 1), node(0, 1)}, set)});
    dialogScript = [](WindowRef dialog, uint16_t) { click(dialog, itemCancel); };
    analysisSettings.coupled = 1;
    analysisSettings.coupledPass = structuralPass;
    // The product variant is a global the fixture does not restore. It is changed for the menu
    // cases and put back before Auto Solve and Solve are tried.
    const auto variant = productVariant;
    productVariant = variantGeotechnical;
    struct Case {
        int16_t fieldKind, fieldState;
        const char* notice;   // null: the run goes on to its options
    } cases[] = {
        {elementPlaneHeat, 1, "The heat conduction analysis should be completed before executing structural analysis"},
        {elementPlaneSeepage, 1, "The seepage analysis should be completed before executing structural analysis"},
        {elementPlaneHeat, statusSolved, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice ? c.notice : "field solved");
        analysisSettings.fieldKind = c.fieldKind;
        // The state of the field's solution, kept apart from the solution state of the current
        // pass. With 1 the command stops with a notice that depends on the field kind, and with
        // statusSolved it opens the options.
        analysisSetup.coupledSolutionState = c.fieldState;
        openedDialogs.clear();
        AnsweredMessageBoxes boxes(answerOk);
        dispatchMenuCommand(menuGeotechnicalSolve, geotechnicalSolve, 0);
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        EXPECT_EQ(texts, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
        EXPECT_EQ(openedDialogs.size(), c.notice ? 0u : 1u);
    }
    productVariant = variant;
    // The field counts as unsolved again, and Auto Solve still opens its options without a notice,
    // since it is to run the field pass itself.
    analysisSetup.coupledSolutionState = 1;
    analysisSettings.fieldKind = elementPlaneHeat;
    openedDialogs.clear();
    EXPECT_TRUE(runSolveMenuPosition(solveAutoSolve));
    // The flag stays at 1 although the options were cancelled. The plain Solve below must clear
    // it, because with it set the coupled heat-stress template would be chosen again.
    EXPECT_EQ(coupledRun, 1);
    EXPECT_EQ(analysisSettings.coupledPass, structuralPass);
    EXPECT_EQ(openedDialogs, std::vector<uint16_t>{heatStressOptions});
    openedDialogs.clear();
    solveFromSolveMenu();
    EXPECT_EQ(coupledRun, 0);
    ASSERT_EQ(openedDialogs.size(), 1u);
    EXPECT_NE(openedDialogs[0], heatStressOptions);
    EXPECT_EQ(analysisSetup.solutionState, 1);
    analysisSettings.coupled = 0;
}

// The geotechnical Solve menu: "Solve" takes the same checks and the options dialog,
// with no load question; "Analysis Output Items..." opens its dialog.
TEST_F(AnalysisOptions, GeotechnicalSolveMenuChecksAndOpensTheOptions) {
    REQUIRE_WINDOW_SYSTEM();
    useKind(elementPlaneStress);
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.3);
    surfaceOf({element({node(0, 0), node(1, 0), node(1, 1), node(0, 1)}, set)});
    dialogScript = [](WindowRef dialog, uint16_t) { click(dialog, itemCancel); };
    const auto variant = productVariant;
    productVariant = variantGeotechnical;
    // The model has no loads. If the load question were asked, the answer No would stop the run
    // and the box would be recorded, so an empty list together with an opened dialog shows that it
    // was not asked.
    AnsweredMessageBoxes boxes(answerNo);
    dispatchMenuCommand(menuGeotechnicalSolve, geotechnicalSolve, 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(openedDialogs, std::vector<uint16_t>{staticOptions});
    dispatchMenuCommand(menuGeotechnicalSolve, geotechnicalOutputItems, 0);
    EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{staticOptions, outputItemsDialog}));
    productVariant = variant;
    EXPECT_EQ(analysisSetup.solutionState, 1);
}

// The time stepping of the visco-plastic options: chosen in the dialog, kept by the model
// file, and the integration weight it gives.
TEST_F(AnalysisOptions, ViscoPlasticTimeSteppingIsKeptByTheModelFile) {
    REQUIRE_WINDOW_SYSTEM();
    useKind(elementPlaneStrain);
    analysisSettings.materialNonlinear = 1;
    analysisSettings.viscoPlastic = 1;
    Node* corner[4] = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
    surfaceOf({elementOf({corner[0], corner[1], corner[2], corner[3]}, material(elementPlaneStrain, 1000, 0.25), 2)});
    corner[0]->boundarySet = support(3);
    corner[1]->boundarySet = support(2);
    initAnalysisOptionDefaults();
    EXPECT_EQ(analysisSettings.timeSteppingAlgorithm, 2);
    setTimeIntegrationWeight();
    EXPECT_EQ(timeIntegrationWeight, 1.0);   // a new model steps implicitly
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, viscoPlasticOptions);
        saveScreenshot(dialog, "visco_plastic_options");
        // The position in the list equals the algorithm code: 2 is the default seen above, and
        // choosing position 1 stores code 1.
        EXPECT_EQ(getControlSelection(getDialogItem(dialog, 51)), 2);
        setControlSelection(getDialogItem(dialog, 51), 1);
        sendMessage(dialog, msgCommand, (uintptr_t)51 | ((uintptr_t)notifySelectionChange << 16), 0);
        type(dialog, 52, "0.25");
        type(dialog, 53, "1.75");
        type(dialog, 54, "0.02");
        click(dialog, itemOk);
    };
    ASSERT_TRUE(showAnalysisOptionsDialog());
    EXPECT_EQ(analysisSettings.timeSteppingAlgorithm, 1);
    saveModel();
    // The defaults are put back before reading, which sets the algorithm to 2 again. The values
    // checked below can then only have come from the file.
    initAnalysisOptionDefaults();
    ASSERT_TRUE(readModelFile(path().c_str()));
    const AnalysisSettings& s = analysisSettings;
    EXPECT_EQ(s.timeSteppingAlgorithm, 1);
    EXPECT_EQ(s.initialTimeStepLength, 0.25);
    EXPECT_EQ(s.timeStepIncrementFactor, 1.75);
    EXPECT_EQ(s.timeStepStabilityFactor, 0.02);
    struct Case {
        int16_t algorithm;
        double weight;
    };
    // An unknown code keeps the weight the last known one gave.
    for (const Case& c : {Case{0, 0.0}, Case{1, 0.5}, Case{7, 0.5}, Case{2, 1.0}, Case{-1, 1.0}}) {
        analysisSettings.timeSteppingAlgorithm = c.algorithm;
        setTimeIntegrationWeight();
        EXPECT_EQ(timeIntegrationWeight, c.weight) << c.algorithm;
    }
}

// The run options chosen in the options dialog go with the model: saved in either byte
// order at their places in the analysis options and reopened into the dialog; a file
// saved without them leaves the defaults of the new model.
TEST_F(AnalysisOptions, RunOptionsAreKeptByTheModelFile) {
    REQUIRE_WINDOW_SYSTEM();
    useKind(elementPlaneStrain);
    analysisSettings.materialNonlinear = 1;
    Node* corner[4] = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
    surfaceOf({elementOf({corner[0], corner[1], corner[2], corner[3]}, material(elementPlaneStrain, 1000, 0.25), 2)});
    corner[0]->boundarySet = support(3);
    corner[1]->boundarySet = support(2);
    initAnalysisOptionDefaults();
    // Start values that differ from what the dialog is given below. A value that failed to travel
    // through the file would show up as one of these.
    analysisSettings.loadIncrementCount = 1;
    analysisSettings.iterationsPerStep = 10;
    analysisSettings.stiffnessUpdate = 3;
    analysisSettings.convergenceTolerance = 1.0;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, elastoPlasticOptions);
        type(dialog, 17, "20");
        type(dialog, 18, "0");
        type(dialog, 19, "0.5");
        click(dialog, 22);                       // stiffness renewed each iteration
        click(dialog, 38);                       // safety factor by strength reduction
        setControlSelection(getDialogItem(dialog, 46), 7);
        sendMessage(dialog, msgCommand, (uintptr_t)46 | ((uintptr_t)notifySelectionChange << 16), 0);
        click(dialog, optionFrontal);
        click(dialog, itemOk);
    };
    ASSERT_TRUE(showAnalysisOptionsDialog());
    const AnalysisSettings chosen = analysisSettings;
    ASSERT_EQ(chosen.loadIncrementCount, 20);
    ASSERT_EQ(chosen.iterationsPerStep, 0);
    ASSERT_EQ(analysisSetup.solverKind, solverFrontal);

    auto fileBytes = [&] {
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The defaults of a new model, then the file read over them.
    auto reopen = [&] {
        initAnalysisOptionDefaults();
        analysisSettings.loadIncrementCount = 1;
        analysisSettings.iterationsPerStep = 10;
        analysisSettings.stiffnessUpdate = 3;
        analysisSettings.convergenceTolerance = 1.0;
        analysisSetup.solverKind = solverSkyline;
        return readModelFile(path().c_str());
    };
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "this byte order");
        modelFileState.modelFileByteSwap = otherOrder;   // a save keeps the file's byte order
        modelFileState.modelModifiedFlag = 1;
        saveModel();
        // Read by hand: the options follow the 30 words of the integration schemes.
        const std::string bytes = fileBytes();
        // Cuts one value out of the file and, for the other byte order, reverses its bytes so that
        // it can be copied into a native variable. The width must be that of the single value, as
        // reversing a longer stretch would also swap neighbouring values.
        auto at = [&](size_t offset, size_t width) {
            std::string b = bytes.substr(offset, width);
            if (otherOrder) std::reverse(b.begin(), b.end());
            return b;
        };
        // The eight bytes at 120 + 8 * 10 = 200 hold the file position of the analysis options. It
        // is checked against the file size, so that a wrong position fails here and not in the
        // reads below.
        int64_t slot = 0;
        std::memcpy(&slot, at(120 + 8 * 10, 8).data(), 8);
        ASSERT_GT(slot, 0);
        ASSERT_LT((size_t)slot, bytes.size());
        // The first 30 two-byte words take 60 bytes, and the run options start after them. Word
        // 20, the increment count, is thus at slot + 60 + 40 = slot + 100.
        auto word = [&](int k) {
            int16_t w = 0;
            std::memcpy(&w, at((size_t)slot + 60 + 2 * k, 2).data(), 2);
            return w;
        };
        // The real values follow 50 two-byte words, which is 100 bytes. Value 1, the convergence
        // tolerance, is at slot + 60 + 100 + 8 = slot + 168.
        auto real = [&](int k) {
            double r = 0;
            std::memcpy(&r, at((size_t)slot + 60 + 100 + 8 * k, 8).data(), 8);
            return r;
        };
        EXPECT_EQ(word(0), solverFrontal);
        EXPECT_EQ(word(16), 1);
        EXPECT_EQ(word(20), 20);
        EXPECT_EQ(word(21), 0);
        // The factor method is stored inverted: method 0 is written as 1 and any other as 0.
        // Reading has to turn it round again, which the comparison with the chosen method below
        // confirms.
        EXPECT_EQ(word(25), chosen.factorMethod == 0 ? 1 : 0);
        EXPECT_EQ(word(27), 2);
        // This mark tells the reader that the run options are present. The last part of the test
        // clears it and expects the other stored values to be ignored.
        EXPECT_EQ(word(29), fieldSettingsStoredMark);
        EXPECT_EQ(real(1), 0.5);
        EXPECT_EQ(real(4), -1.0);

        ASSERT_TRUE(reopen());
        const AnalysisSettings& s = analysisSettings;
        EXPECT_EQ(analysisSetup.solverKind, solverFrontal);
        EXPECT_EQ(s.loadIncrementCount, 20);
        EXPECT_EQ(s.iterationsPerStep, 0);
        EXPECT_EQ(s.convergenceTolerance, 0.5);
        EXPECT_EQ(s.stiffnessUpdate, 2);
        EXPECT_EQ(s.safetyFactorAnalysis, 1);
        EXPECT_EQ(s.failureFactorAnalysis, 1);
        EXPECT_EQ(s.factorMethod, chosen.factorMethod);
        EXPECT_EQ(s.maximumFactor, -1.0);
        EXPECT_EQ(s.factorPrecision, chosen.factorPrecision);
        EXPECT_EQ(s.factorIterationLimit, chosen.factorIterationLimit);
    }
    // The dialog opens with what the file kept.
    dialogScript = [&](WindowRef dialog, uint16_t) {
        EXPECT_EQ(textOf(dialog, 17), "20");
        EXPECT_EQ(textOf(dialog, 18), "0");
        EXPECT_TRUE(isChecked(dialog, 38));
        EXPECT_TRUE(isChecked(dialog, optionFrontal));
        click(dialog, itemCancel);
    };
    // The dialog is cancelled, so the settings read from the file stay as they are for the save
    // that follows.
    showAnalysisOptionsDialog();

    // A file saved before the run options were kept: the mark is gone, the defaults stay.
    modelFileState.modelFileByteSwap = false;
    modelFileState.modelModifiedFlag = 1;
    saveModel();
    std::string bytes = fileBytes();
    int64_t slot = 0;
    // The file was just saved in this machine's byte order, so the position can be copied without
    // reversing it.
    std::memcpy(&slot, bytes.data() + 120 + 8 * 10, 8);
    // Clears word 29, the two bytes at slot + 60 + 58 = slot + 118, and nothing else. The file
    // still contains 20 increments and the frontal solver, so finding 1 and the skyline solver
    // afterwards shows that the mark alone decides.
    std::memset(&bytes[(size_t)slot + 60 + 2 * 29], 0, 2);
    {
        std::ofstream out(path(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    ASSERT_TRUE(reopen());
    EXPECT_EQ(analysisSetup.solverKind, solverSkyline);
    EXPECT_EQ(analysisSettings.loadIncrementCount, 1);
    EXPECT_EQ(analysisSettings.iterationsPerStep, 10);
    EXPECT_EQ(analysisSettings.convergenceTolerance, 1.0);
}

}  // namespace

// The user's road to the field analyses: in the running frame a heat model and a
// seepage model, built in the tables and saved, are solved by choosing Solve from the
// Solve menu; the stored temperatures and heads are the closed-form ones.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/property_relation_editor.h"
#include "attributes/records/element_types.h"
#include "attributes/records/local_axis_sets.h"
#include "model/model_file_layout.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/menus.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/analysis/field_models.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/test_support.h"
#include "analysis/drivers/open_head_boundary.h"
#include "analysis/options/analysis_options.h"
#include "model/model_file_commands.h"
#include "model/result_area_reader.h"
#include "model/work_lists.h"
#include "platform/settings_folder.h"
#include "results/result_steps.h"
#include "shell/preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <vector>

namespace {

class FieldSolveMenu : public InRunningFrame<FieldModel> {
protected:
    void chooseSolve() {
        saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    void chooseWithTypedPath(const char* item, const std::string& file) {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", item));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
    }
};

TEST_F(FieldSolveMenu, ChoosingSolveSolvesAHeatModel) {
    useFieldKind(elementPlaneHeat);
    Grid g = grid(fieldMaterial(elementPlaneHeat, 1.5), 4, 2, 0.0, 2.0, 0.0, 1.0);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 50.0));
    edgeWith(g.side(1), appendFieldConditionSet(0, heatTemperature, 10.0));
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (Node* n : g.at) {
        if (!n) continue;
        EXPECT_NEAR(value(n), 50.0 - 20.0 * n->coordinates[0], 1e-9);
    }
    EXPECT_NEAR(component(resultFluxes, 0)[0], 1.5 * 20.0, 1e-9);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("heat-solved-from-menu.png").c_str()));
}

// With nothing prescribed, no flux and no source, a heat solve gave a uniform 0 without
// a word: the check before the run says so and nothing is solved.
TEST_F(FieldSolveMenu, AHeatModelWithNoConditionIsToldAndNotSolved) {
    useFieldKind(elementPlaneHeat);
    grid(fieldMaterial(elementPlaneHeat, 1.5), 4, 2, 0.0, 2.0, 0.0, 1.0);
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    pumpProgramUntil([] { return false; }, 300);
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().text, "No temperature, convection, flux or heat source is assigned: the heat "
                                         "conduction analysis would give a uniform 0.");
    saveScreenshot(mainFrameWindow, "heat-model-with-no-condition");
}

TEST_F(FieldSolveMenu, ChoosingSolveSolvesATransientSeepageModel) {
    Grid g = transientSeepageStrip();
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 3);
    ASSERT_TRUE(selectTransientStep(2));
    for (Node* n : g.at) {
        if (!n) continue;
        EXPECT_NEAR(value(n), 4.0 - n->coordinates[0], 1e-9);
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("seepage-solved-from-menu.png").c_str()));
}

// A rectangular dam 10 long and 7.2 high (k 1e-3), heads 6 upstream and 1 downstream on
// open-head faces found "by pressure", with two passes a step: a transient run of two
// steps from the Solve menu ends with a box that names the first step left short, the
// log file says the same, and the model opened again shows every stored step marked as
// not converged.
TEST_F(FieldSolveMenu, ADamOutOfPassesSaysSoAndItsStepsStayMarked) {
    solverPreferences.noticeOfCompletion = 1;
    useFieldKind(elementPlaneSeepage);
    verticalAxis = 1;
    analysisSettings.transient = 1;
    timeStepCount = 2;
    initialTimeStep = 1.0;
    timeIncrementFactor = 1.0;
    Grid g = grid(fieldMaterial(elementPlaneSeepage, 1e-3), 40, 36, 0.0, 10.0, 0.0, 7.2);
    edgeWith(g.side(3), appendFieldConditionSet(0, seepageOpenHead, 6.0));
    edgeWith(g.side(1), appendFieldConditionSet(0, seepageOpenHead, 1.0));
    openHeadCriterion = 1;
    seepageIterationLimit = 2;
    convergenceTolerance = 1.0;
    openHeadIncrement = 0.5;
    saveModel();
    std::vector<std::string> texts;
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && boxes.boxes().empty(); ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
    }
    solverPreferences.noticeOfCompletion = 0;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const char* said = "Seepage step 1 did not converge in 2 passes";
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Processing completed, but not as asked.\n", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find(said), std::string::npos) << texts[0];
    std::string log = readWholeFile(settingsFilePath("LogFile.txt"));
    EXPECT_NE(log.find(said), std::string::npos) << log;
    EXPECT_NE(log.find("Seepage step 2 did not converge in 2 passes"), std::string::npos) << log;
    ASSERT_TRUE(openModelFile(path().c_str()));
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 2);
    for (int32_t k = 0; k < list.count; ++k) {
        EXPECT_TRUE(isStepMarkedNotConverged(list.stepFlags[k])) << k;
        ASSERT_TRUE(loadTransientStepResults(k));
        EXPECT_EQ(CurrentResultStep.notConverged, 1) << k;
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("seepage-dam-out-of-passes.png").c_str()));
}

// A closed block of a volume model (Z up), no head prescribed anywhere, wholly under a
// drawn water-table surface at z = 3: the transient run chosen from the Solve menu starts
// from the table's height as head at every node, and with nowhere to flow the heads stay
// there at every step.
TEST_F(FieldSolveMenu, AVolumeModelUnderAWaterTableSurfaceStartsFromItsHeight) {
    useFieldKind(elementVolumeSeepage);
    analysisSettings.transient = 1;
    const int16_t savedAxis = verticalAxis;
    verticalAxis = 2;
    zeroHeadReferenceLevel = 0.0;
    timeStepCount = 2;
    initialTimeStep = 1.0;
    timeIncrementFactor = 1.0;
    PropertySet* soil = fieldMaterial(elementVolumeSeepage, 1e-3, 1e-2);
    std::vector<Node*> at = brickColumn(soil, 2, 1.0);
    SurfaceMesh* table = surfaceOf(
        {elementOf({node(-1.0, -1.0, 3.0), node(3.0, -1.0, 3.0), node(3.0, 2.0, 3.0), node(-1.0, 2.0, 3.0)}, nullptr, 2)});
    table->fieldSetB = appendFieldConditionSet(1, seepageWaterTable, 0.0);
    chooseSolve();
    verticalAxis = savedAxis;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 2);
    for (int32_t step = 0; step < 2; ++step) {
        ASSERT_TRUE(selectTransientStep(step));
        for (Node* n : at) EXPECT_NEAR(value(n), 3.0, 1e-9) << "step " << step;
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("volume-water-table-solved.png").c_str()));
}

// Imported pore pressures that do not fit the mesh stop the Solve chosen from the menu
// with their notice; once they fit, the run solves and the imported vertical gradient i
// settles the confined column's top by gamma_w i H^2 / (2 E_oed) beyond the q H / E_oed
// of its surcharge.
TEST_F(FieldSolveMenu, ImportedPorePressuresOfTheWrongCountStopTheSolveUntilTheyFit) {
    const double gammaW = 10.0, i = 0.3, q = 5.0;
    Grid g = confinedColumn(gammaW);
    SolvedModel::load(loadUniform, loadDirectionY, -q, loadObjectCurves, {edge(g.side(2))});
    const int32_t elements = (int32_t)g.elements.size();
    waterTableRecord(waterTableImported, 5);
    saveModel();
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        pumpFor(100);
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Miss matching imported porepressure data")), 1);
    }
    EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
    freeWaterTableData();
    WaterTableDefinition& w = waterTableRecord(waterTableImported, elements * 8, elements);
    for (int32_t e = 0; e < elements; ++e) w.points[0][e] = 0.0, w.points[1][e] = i;
    modelFileState.modelModifiedFlag = 1;
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double oedometric = columnModulus * (1 - columnPoisson) / ((1 + columnPoisson) * (1 - 2 * columnPoisson));
    EXPECT_NEAR(nodeValues(resultNodalValues, g.node(2, 8), 2)[1], -(q + gammaW * i / 2) / oedometric, 1e-9);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("imported-pore-pressures-solved.png").c_str()));
}

// The field-condition and local axis sets travel with the file: opened, saved as a copy,
// closed and reopened from the File menu, the model still solves to the closed-form
// temperatures.
TEST_F(FieldSolveMenu, AHeatModelSavedAsAndReopenedSolvesWithItsConditions) {
    useFieldKind(elementPlaneHeat);
    Grid g = grid(fieldMaterial(elementPlaneHeat, 1.5), 4, 2, 0.0, 2.0, 0.0, 1.0);
    FieldConditionSet* hot = appendFieldConditionSet(0, heatTemperature, 50.0);
    FieldConditionSet* cold = appendFieldConditionSet(0, heatTemperature, 10.0);
    std::snprintf(hot->name, sizeof hot->name, "Hot side");
    std::snprintf(cold->name, sizeof cold->name, "Cold side");
    edgeWith(g.side(3), hot);
    edgeWith(g.side(1), cold);
    LocalAxisSet* axes = allocateLocalAxisSet();
    std::snprintf(axes->name, sizeof axes->name, "Along the strip");
    g.mesh->localAxisSet = axes;
    saveModel();
    chooseWithTypedPath("Open...", path());
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);
    const std::string copy = folder + "/heat-copy.mtr";
    modelFileState.modelModifiedFlag = 1;
    chooseWithTypedPath("Save As...", copy);
    ASSERT_TRUE(std::filesystem::exists(copy));
    {
        MessageBoxClick none("OK");
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
        EXPECT_FALSE(none.answered());
    }
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].count, 0);
    chooseWithTypedPath("Open...", copy);
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);
    EXPECT_STREQ(attributeSetTables.fieldConditionTables[0].sets[0]->name, "Hot side");
    EXPECT_STREQ(attributeSetTables.fieldConditionTables[0].sets[1]->name, "Cold side");
    ASSERT_EQ(attributeSetTables.localAxisSetCount, 1);
    EXPECT_STREQ(attributeSetTables.localAxisSetTable[0]->name, "Along the strip");
    enableMenusForModel(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(modelTables.nodeCount, 15);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        EXPECT_NEAR(value(n), 50.0 - 20.0 * n->coordinates[0], 1e-9);
    }
    saveScreenshot(mainFrameWindow, "heat-model-reopened-and-solved");
}

// A nonlinear heat model whose conductivity relation gives factor 1 at 0 and 3 at 100:
// k = k0 (1 + T / 50). In the property window the user chooses the "Nonlinear" material
// and checks "Nonlinearity", and solves: the temperatures are those of the Kirchhoff transform, T + T^2 / 100 linear in x.
TEST_F(FieldSolveMenu, ACheckedNonlinearityMakesTheConductivityFollowTheTemperature) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.heatNonlinear = 1;
    heatIterationLimit = 100;
    convergenceTolerance = 1e-6;
    PropertySet* set = fieldMaterial(elementPlaneHeat, 1.5);
    set->relationKind = 1;
    set->relationCount = 2;
    set->relationCurves[0].pointCount = 2;
    set->relationCurves[0].points[1][0] = 100.0;
    set->relationCurves[0].points[0][1] = 1.0, set->relationCurves[0].points[1][1] = 3.0;
    Grid g = grid(set, 8, 1, 0.0, 2.0, 0.0, 0.25);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, 90.0));
    edgeWith(g.side(1), appendFieldConditionSet(0, heatTemperature, 10.0));
    saveModel();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    ASSERT_NE(elementPropertyWindow, nullptr);
    ASSERT_TRUE(chooseComboEntryByKeys(elementPropertyWindow, 12, "Nonlinear"));
    pumpFor(150);
    EXPECT_EQ(set->materialModel, materialNonlinearConductivity);
    char label[dialogTextCapacity + 1];
    ASSERT_TRUE(getDialogItemText(elementPropertyWindow, 18, label));
    EXPECT_STREQ(label, "Nonlinearity");
    EXPECT_FALSE(isCheckBoxChecked(elementPropertyWindow, 18));
    ASSERT_TRUE(getDialogItemText(elementPropertyWindow, 108, label));
    EXPECT_STREQ(label, "Edit");
    // The relation editor opens on the set's own relation; O.K. keeps it.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == propertyRelationDialog) clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, 18));
    for (int waited = 0; waited < 5000 && set->drainageFlag != 1; waited += 50) pumpFor(50);
    pumpFor(150);
    acceptRunOptionsAsTheyOpen(true);
    EXPECT_TRUE(isCheckBoxChecked(elementPropertyWindow, 18));
    EXPECT_EQ(set->relationCurves[0].pointCount, 2);
    EXPECT_EQ(set->relationCurves[0].points[1][1], 3.0);
    EXPECT_EQ(set->drainageFlag, 1);
    saveScreenshot(elementPropertyWindow, "property-window-nonlinear-conductivity");
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (Node* n : g.at) {
        if (!n) continue;
        double theta = 171.0 - 160.0 * n->coordinates[0] / 2.0;
        EXPECT_NEAR(value(n), 50.0 * (std::sqrt(1.0 + theta / 25.0) - 1.0), 1e-4) << n->coordinates[0];
    }
    analysisSettings.heatNonlinear = 0;
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("nonlinear-heat-solved-from-menu.png").c_str()));
}

// Two free plane-stress blocks heated by 40, one below a water level at 1.5 and one above
// it. In the property window the user switches the page to "Dry" and types a dry
// modulus of 1e5 and a dry expansion coefficient of 3e-5 (the wet ones stay 2e5 and
// 1.2e-5), and solves: the block below the water expands by the wet coefficient, the dry
// one above by the typed one, both without stress (the dry block's stiffness, thermal
// loads and stresses all take its dry values).
TEST_F(FieldSolveMenu, DryValuesTypedOnTheDryPageHeatTheSoilAboveTheWater) {
    constexpr double wet = 1.2e-5, dry = 3.0e-5, rise = 40.0, modulus = 2.0e5, dryModulus = 1.0e5;
    useKind(elementPlaneStress);
    unitWeightOfFluid = 10.0;
    PropertySet* set = material(elementPlaneStress, modulus, 0.3, 0.5);
    set->parameters.thermalExpansion[0] = set->parameters.thermalExpansion[1] = wet;
    Grid below = grid(set, 2, 2, 0.0, 2.0, 0.0, 1.0), above = grid(set, 2, 2, 0.0, 2.0, 2.0, 3.0);
    for (const Grid* g : {&below, &above}) {
        load(loadThermal, loadNoDirection, rise, loadObjectSurfaces, {g->mesh});
        g->node(0, 0)->boundarySet = support(3);
        g->node(4, 0)->boundarySet = support(2);
    }
    waterTableRecord(waterTableByLevel).level = 1.5;
    saveModel();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Element Property (Structure)"));
    pumpFor(200);
    ASSERT_NE(elementPropertyWindow, nullptr);
    ASSERT_EQ(currentPropertySet, set);
    constexpr int16_t pageButton = 108, firstRowLabel = 71, firstRowEdit = 31;
    auto text = [](int16_t item) {
        char shown[dialogTextCapacity + 1] = {};
        getDialogItemText(elementPropertyWindow, item, shown);
        return std::string(shown);
    };
    auto editOfRow = [&text](const char* label) {
        int16_t row = 0;
        while (row < 20 && text((int16_t)(firstRowLabel + row)) != label) ++row;
        EXPECT_LT(row, 20) << label;
        return (int16_t)(firstRowEdit + row);
    };
    const int16_t expansionEdit = editOfRow("Thermal expansion coefficient"), modulusEdit = editOfRow("Modulus of elasticity");
    EXPECT_TRUE(isWindowVisible(getDialogItem(elementPropertyWindow, pageButton)));
    EXPECT_EQ(text(pageButton), "Wet");
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, pageButton));
    for (int waited = 0; waited < 3000 && text(pageButton) != "Dry"; waited += 50) pumpFor(50);
    EXPECT_EQ(text(pageButton), "Dry");
    // No Dry values yet: the page shows the Wet ones.
    EXPECT_EQ(text(expansionEdit), "1.2e-05");
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(replaceDialogFieldText(elementPropertyWindow, expansionEdit, "3e-05"));
        for (int waited = 0; waited < 3000 && set->parameters.thermalExpansion[1] != dry; waited += 50) pumpFor(50);
        ASSERT_TRUE(replaceDialogFieldText(elementPropertyWindow, modulusEdit, "100000"));
        for (int waited = 0; waited < 3000 && set->parameters.modulusX[1] != dryModulus; waited += 50) pumpFor(50);
    }
    EXPECT_EQ(set->dryValuesPresent, 1);
    EXPECT_EQ(set->parameters.thermalExpansion[1], dry);
    EXPECT_EQ(set->parameters.modulusX[1], dryModulus);
    EXPECT_EQ(set->parameters.thermalExpansion[0], wet);
    EXPECT_EQ(set->parameters.modulusX[0], modulus);
    saveScreenshot(elementPropertyWindow, "property-window-dry-page");
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, pageButton));
    for (int waited = 0; waited < 3000 && text(pageButton) != "Wet"; waited += 50) pumpFor(50);
    EXPECT_EQ(text(expansionEdit), "1.2e-05");
    EXPECT_EQ(text(modulusEdit), "200000");
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (auto [g, alpha, y0] : {std::tuple{&below, wet, 0.0}, std::tuple{&above, dry, 2.0}})
        for (Node* n : g->at) {
            if (!n) continue;
            std::vector<double> u = nodeValues(resultNodalValues, n, 2);
            EXPECT_NEAR(u[0], alpha * rise * n->coordinates[0], 1e-9 * alpha * rise) << alpha;
            EXPECT_NEAR(u[1], alpha * rise * (n->coordinates[1] - y0), 1e-9 * alpha * rise) << alpha;
        }
    for (int k = 0; k < 3; ++k)
        for (double sk : component(resultStresses, k)) EXPECT_NEAR(sk, 0.0, 1e-6 * modulus * dry * rise);
    freeWaterTableData();
}

}  // namespace

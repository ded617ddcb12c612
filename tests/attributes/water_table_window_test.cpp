// The Water Table window of a stress model in the running program on two-surfaces.mtr
// (4 x 2 unit cells): the pore pressures and gradients of a solved seepage model of the
// same mesh imported through it (the stored step chosen in the source dialog), a typed
// elevation giving the pore pressures of a column under its own weight, the water table
// drawn over the view (also from View > "Show Water Table", in the model and over its
// deformed shape), the stage copies Assign and Delete write, an unticked "Apply water
// table for solution" in a stage and in a model saved and opened again; and the phreatic
// surface display of the solved seepage model (Postpro > Seepage > "Phreatic Surface").
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/options/step_table_dialogs.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/windows/attribute_menus.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/soil_functions.h"
#include "attributes/windows/water_table_window.h"
#include "exchange/analysis_data_source.h"
#include "graphics/rendering/stock_pens.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_reshape.h"
#include "results/flow_discharge.h"
#include "results/flow_path.h"
#include "results/result_menus.h"
#include "results/result_reports.h"
#include "results/unit_system.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "attributes/records/imported_pore_pressures.h"
#include "model/stage_object_lists.h"
#include "model/stage_run_table.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/stage_window.h"
#include "platform/window_system.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/analysis_menus.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/view_menu.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/staged_steps.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a dialog item shows, as the user reads it.
std::string shownText(WindowRef d, int16_t item) {
    char shown[256] = "";
    getItemWindowText(getDialogItem(d, item), shown, sizeof shown);
    return std::string(shown);
}

constexpr double gammaW = 10.0;

class WaterTableWindow : public QuietSolvesInFrame {
protected:
    void TearDown() override {
        acceptRunOptionsAsTheyOpen(false);
        leaveCurrentCommand(commandNone);
        freeWaterTableData();
        clearWaterTableDefinition(liveWaterTable);
        TwoSurfacesInFrame::TearDown();
    }

    // A staged model of three stages, added by the Sequential Stage window's button.
    void addThreeStagesInTheStageWindow() {
        clearStageTable();
        analysisSettings.staged = 1;
        stageTables.currentStageIndex = -1;
        choose("Assign", "Sequential Stage");
        ASSERT_NE(stageWindow, nullptr);
        for (int k = 0; k < 2; ++k) press(stageWindow, 1);
        ASSERT_EQ(stageTables.stageCount, 3);
    }

    static void giveEveryElement(PropertySet* set) {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
            mesh->propertySets[0] = set;
            for (int32_t e = 0; e < mesh->elementCount; ++e) mesh->elements[e]->propertySet = set;
        }
    }
    // A plane-seepage model of the mesh between heads left (x = 0) and right (x = 4),
    // saved as <name> and solved from the Solve menu: steady, its file holds the heads
    // left - (left - right) x / 4; with steps, a transient run of that many stored steps
    // of 1 s from head 4 throughout. With unsolvedCopy the model is also saved there
    // before the run.
    static std::string solvedSeepageModel(const char* name, double left, double right, int16_t steps = 0,
                                          const std::string& unsolvedCopy = "") {
        clearAllPropertySets();
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.transient = steps > 0 ? 1 : 0;
        resolveAnalysisKind();
        relabelAttributeMenuItems();
        fluidUnitWeight = gammaW;
        zeroHeadReferenceLevel = 0.0;
        PropertySet* soil = createPropertySet(elementPlaneSeepage, 1);
        soil->materialModel = 1;
        soil->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& p = soil->parameters;
            p.conductivityX[s] = p.conductivityY[s] = p.conductivityZ[s] = 0.5;
            p.specificStorage[s] = 1.0;
            p.unitWeight[s] = 1.0;
            p.thickness[s] = 1.0;
        }
        giveEveryElement(soil);
        if (steps > 0) {
            initialTimeStep = 1.0;
            timeIncrementFactor = 1.0;
            timeStepCount = steps;
            outputStepInterval = 1;
        }
        FieldConditionSet* high = appendFieldConditionSet(0, seepageConfinedHead, left);
        FieldConditionSet* low = appendFieldConditionSet(0, seepageConfinedHead, right);
        Curve* leftSide = curveThrough(0, 0, 0, 2);
        Curve* rightSide = curveThrough(4, 0, 4, 2);
        EXPECT_NE(leftSide, nullptr);
        EXPECT_NE(rightSide, nullptr);
        for (Curve* segment = leftSide; segment; segment = segment->next) segment->fieldSetA = high;
        for (Curve* segment = rightSide; segment; segment = segment->next) segment->fieldSetA = low;
        FieldConditionSet* start = steps > 0 ? appendFieldConditionSet(1, seepageConfinedHead, 4.0) : nullptr;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) modelTables.surfaceMeshTable[m]->fieldSetB = start;
        if (!unsolvedCopy.empty()) {
            std::filesystem::create_directories(std::filesystem::path(unsolvedCopy).parent_path());
            EXPECT_TRUE(saveModelToPath(unsolvedCopy.c_str()));
        }
        solveSaved(name);
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) modelTables.surfaceMeshTable[m]->fieldSetB = nullptr;
        for (Curve* segment = leftSide; segment; segment = segment->next) segment->fieldSetA = nullptr;
        for (Curve* segment = rightSide; segment; segment = segment->next) segment->fieldSetA = nullptr;
        return testArtifactPath(name) + "/" + name + ".mtr";
    }
    // The mesh made a plane-strain stress model of the geotechnical kind, unsolved, every
    // element of unit weight gamma.
    static PropertySet* plainStrainSoil(double gamma) {
        resetSolutionState(1);
        clearAllPropertySets();
        analysisSettings.fieldKind = kindNone;
        analysisSettings.structuralKind = elementPlaneStrain;
        analysisSettings.geotechnical = 1;
        analysisSettings.gravityDirection = 1;
        resolveAnalysisKind();
        relabelAttributeMenuItems();
        unitWeightOfFluid = gammaW;
        PropertySet* soil = createPropertySet(elementPlaneStrain, 1);
        for (int s = 0; s < 2; ++s) {
            soil->parameters.modulusX[s] = 1000.0;
            soil->parameters.poissonXY[s] = 0.3;
            soil->parameters.unitWeight[s] = gamma;
            soil->parameters.thickness[s] = 1.0;
        }
        giveEveryElement(soil);
        return soil;
    }
    // The mesh as a laterally confined column on a fixed base, loaded by its own weight.
    static void confineColumnUnderItsWeight() {
        BoundarySet* roller = appendBoundarySet();
        BoundarySet* base = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) roller->dofFree[k] = k == 0 ? 0 : 1, base->dofFree[k] = k < 2 ? 0 : 1;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (n->coordinates[1] < 1e-9) n->boundarySet = base;
            else if (n->coordinates[0] < 1e-9 || n->coordinates[0] > 4 - 1e-9) n->boundarySet = roller;
        }
        LoadSet* weight = appendLoadSet();
        weight->loadKind = loadBodyForce;
        weight->direction = loadDirectionY;
        for (double& v : weight->values) v = 0.0;
        weight->values[0] = -1.0;
        weight->objectKind = loadObjectSurfaces;
        weight->dynamicState = loadStatic;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) appendLoadSetObject(weight, modelTables.surfaceMeshTable[s]);
    }
    // The solved dry column: no stored pore pressure anywhere, and at the 16 mid-height
    // slots (depth 1 below the top at y = 2) the total vertical stress -gammaSat d.
    static void expectDryColumn(double gammaSat) {
        std::vector<double> sigmaY = storedComponent(resultStresses, 1);
        std::vector<double> pressure = storedComponent(resultPorePressures, 0);
        ASSERT_GE(sigmaY.size(), (size_t)32);
        int checkedMidHeight = 0;
        for (int32_t e = 0, slot = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            if (element->nodeCount != 4) continue;
            for (int k = 0; k < 4; ++k, ++slot) {
                double p = slot < (int32_t)pressure.size() ? pressure[(size_t)slot] : 0.0;
                EXPECT_EQ(p, 0.0) << "slot " << slot;
                double depth = 2.0 - element->nodes[k]->coordinates[1];
                if (std::fabs(depth - 1.0) > 1e-9) continue;
                EXPECT_NEAR(sigmaY[(size_t)slot], -gammaSat * depth, 1e-4);
                ++checkedMidHeight;
            }
        }
        EXPECT_EQ(checkedMidHeight, 16);
    }
    static void openWindow() {
        choose("Assign", "Water Table");
        ASSERT_NE(waterTableWindow, nullptr);
        EXPECT_EQ(toolState[wordCurrentCommand], commandWaterTableWindow);
    }
    static std::string text(int16_t item) {
        char shown[dialogTextCapacity + 1] = {};
        getDialogItemText(waterTableWindow, item, shown);
        return shown;
    }
    // Saved as <name>/<name>.mtr among the artifacts (or in the folder given, which no
    // other run of the test shares) and solved from Solve > Solve, its options accepted;
    // any box of the run is a failure.
    static void solveSaved(const std::string& name, const std::string& in = "") {
        std::string folder = in.empty() ? testArtifactPath(name.c_str()) : in + "/" + name;
        std::filesystem::create_directories(folder);
        std::string file = name + ".mtr";
        snprintf(modelFileName, sizeof modelFileName, "%s", file.c_str());
        EXPECT_TRUE(saveModelToPath((folder + "/" + file).c_str()));
        modelFileState.modelModifiedFlag = 0;
        acceptRunOptionsAsTheyOpen(true);
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpFor(200);
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
    }
    static std::vector<double> storedComponent(int32_t group, int32_t c) {
        int32_t count = 0;
        std::vector<double> values;
        if (!loadResultComponent(group, c, 1, evaluateStoredComponent, &count)) return values;
        for (int32_t i = 0; i < count; ++i) values.push_back(getResultValue(i));
        return values;
    }
    // A copy of the file with one 32-bit word at byte offset at replaced.
    static bool copyWithWord(const std::string& from, const std::string& to, int32_t at, int32_t value) {
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        FILE* file = fopen(to.c_str(), "r+b");
        if (!file) return false;
        bool written = fseek(file, at, SEEK_SET) == 0 && fwrite(&value, 4, 1, file) == 1;
        return fclose(file) == 0 && written;
    }
    static bool enabled(int16_t item) { return isWindowEnabled(getDialogItem(waterTableWindow, item)); }
    static double slotPressure(const Element* e, int k) { return e->nodalPorePressures ? e->nodalPorePressures[k] : NAN; }
    // What the run hands the elements from the imported source of heads 4 - x/2: the pore
    // pressure gamma_w (4 - x/2 - y) at each of the 32 element-node slots.
    static void expectSourcePressuresInElements() {
        ASSERT_TRUE(transferPorePressuresToElements());
        int32_t slots = 0;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e) {
                const Element* element = modelTables.surfaceMeshTable[s]->elements[e];
                for (int k = 0; k < element->nodeCount; ++k, ++slots) {
                    const double* x = element->nodes[k]->coordinates;
                    EXPECT_NEAR(slotPressure(element, k), gammaW * (4.0 - x[0] / 2 - x[1]), 1e-6) << x[0] << ", " << x[1];
                }
            }
        EXPECT_EQ(slots, 32);
    }
    // Import through the window from the file; the boxes shown, in order.
    static std::vector<std::string> importFrom(const std::string& path) {
        FileDialogTyping typing(path);
        AnsweredMessageBoxes boxes(answerOk);
        press(waterTableWindow, waterTableAssign);
        pumpUntil([] { return liveWaterTable.realCount > 0; }, 3000);
        EXPECT_TRUE(typing.typed());
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
    // The window pixel of a model point in the unturned front view, worked out from the
    // view's scale, origin and pan: x to the right, y upward.
    static int32_t columnOf(double x) {
        return (int32_t)(ViewState.panOffset[0] + ViewState.windowOffset[0] + (x - ViewState.viewOrigin[0]) * ViewState.mainScale);
    }
    static int32_t rowOf(double y) {
        return (int32_t)(ViewState.panOffset[1] + ViewState.windowOffset[1] - (y - ViewState.viewOrigin[1]) * ViewState.mainScale);
    }
    static void expectFrontView() {
        ASSERT_FALSE(ViewState.perspectiveOn);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) ASSERT_NEAR(ViewState.orientation[i][j], i == j ? 1.0 : 0.0, 1e-12);
    }
    static ColorRef blue() { return stockPenColor(penBlue1); }
    // The heads a file of the mesh stores at each node (by node table position) in one
    // stored step of its transient run, read as the result views read them.
    static std::vector<double> storedHeadsOfStep(const std::string& file, int32_t step) {
        std::vector<double> heads;
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        if (step >= list.count) return heads;
        FILE* results = fopen(file.c_str(), "rb");
        if (!results) return heads;
        bool read = readResultDirectory(results, list.offsets[step]);
        fclose(results);
        int32_t count = 0;
        if (!read || !loadResultComponent(resultFieldValues, 0, 1, evaluateStoredComponent, &count)) return heads;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) heads.push_back(getResultValue(modelTables.nodeTable[i]->firstDof));
        return heads;
    }
    // A plane-seepage model of the mesh in two stages, both meshes in each: stage 1
    // between heads 2 (x = 0) and 1 (x = 4), stage 2 between heads 3 and 1. The soil
    // settles within a step (k / Ss = 1e6 over a length of 4, a step of 1 s); with time
    // steps stage 1 takes 2 of 1 s and stage 2 takes 3. The sides carrying the heads are
    // left in leftSide and rightSide.
    static void twoStageSeepageModel(bool transient, Curve*& leftSide, Curve*& rightSide) {
        clearAllPropertySets();
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.transient = transient ? 1 : 0;
        analysisSettings.staged = 1;
        resolveAnalysisKind();
        relabelAttributeMenuItems();
        fluidUnitWeight = gammaW;
        zeroHeadReferenceLevel = 0.0;
        PropertySet* soil = createPropertySet(elementPlaneSeepage, 1);
        soil->materialModel = 1;
        soil->choiceFlag = 1;
        for (int v = 0; v < 2; ++v) {
            PropertyParameters& p = soil->parameters;
            p.conductivityX[v] = p.conductivityY[v] = p.conductivityZ[v] = 1000.0;
            p.specificStorage[v] = 1e-3;
            p.unitWeight[v] = 1.0;
            p.thickness[v] = 1.0;
        }
        giveEveryElement(soil);
        while (stageTables.stageCount < 2) ASSERT_TRUE(createStage());
        const int16_t stepsOf[2] = {2, 3};
        for (int16_t k = 0; k < 2; ++k) {
            Stage* stage = stageTables.stageTable[k];
            ensureStageSurfaceMeshCapacity(stage, modelTables.surfaceMeshCount);
            for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) stage->surfaceMeshes[m] = modelTables.surfaceMeshTable[m];
            stage->surfaceMeshCount = modelTables.surfaceMeshCount;
            if (transient) setStageStepCount(stage, stepsOf[k]);
            stage->outputInterval = 1;
            stage->initialTimeStep = 1.0;
            stage->timeStepFactor = 1.0;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stage;
            applyStageActivation(0);
        }
        timeStepCount = 0;
        FieldConditionSet* low = appendFieldConditionSet(0, seepageConfinedHead, 1.0);
        FieldConditionSet* leftHeads[2] = {appendFieldConditionSet(0, seepageConfinedHead, 2.0),
                                           appendFieldConditionSet(0, seepageConfinedHead, 3.0)};
        leftSide = curveThrough(0, 0, 0, 2);
        rightSide = curveThrough(4, 0, 4, 2);
        ASSERT_NE(leftSide, nullptr);
        ASSERT_NE(rightSide, nullptr);
        for (Curve* side : {leftSide, rightSide})
            for (Curve* segment = side; segment; segment = segment->next) {
                segment->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageTables.stageCount);
                for (int16_t k = 0; k < 2; ++k) segment->stageFieldSetsA[k] = side == leftSide ? leftHeads[k] : low;
                segment->fieldSetA = segment->stageFieldSetsA[0];
            }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
    }
    // The element-node slots of the surface meshes with their nodes, in mesh order.
    static std::vector<const Node*> slotNodes() {
        std::vector<const Node*> nodes;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e) {
                const Element* element = modelTables.surfaceMeshTable[s]->elements[e];
                for (int k = 0; k < element->nodeCount; ++k) nodes.push_back(element->nodes[k]);
            }
        return nodes;
    }
};

// The heads of the seepage model are 4 - x / 2 throughout: imported through Assign >
// "Water Table", "Import seepage analysis data" and Import, each element node of the
// stress model takes gamma_w (h - y) and each element the gradient of total head
// (-1/2, 0). The seepage model saved before its run, a stress model's file and damaged
// copies of the source are refused first, each by its own notice, and assign nothing.
TEST_F(WaterTableWindow, SeepageResultsImportedThroughTheWindowGiveEachElementNodeItsPressure) {
    const std::string folder = testArtifactPath("water-table-seepage-source");
    const std::string unsolvedSeepage = folder + "/unsolved-seepage.mtr";
    const std::string source = solvedSeepageModel("water-table-seepage-source", 4.0, 2.0, 0, unsolvedSeepage);
    ASSERT_TRUE(std::filesystem::exists(source));
    // Damaged copies of the solved source: the result area's mark gone, its step lists cut
    // off behind its header, and the summary claiming a run of increments, or of time
    // steps, whose steps it never stored.
    const int64_t resultsAt = resultArea.resultAreaStart, summaryAt = modelFileState.modelSectionDirectory[slotModelHeader];
    ASSERT_GT(resultsAt, summaryAt);
    const std::string unmarked = folder + "/unmarked.mtr", cut = folder + "/catalogues-cut.mtr",
                      increments = folder + "/no-increments.mtr", timeSteps = folder + "/no-time-steps.mtr";
    ASSERT_TRUE(copyWithWord(source, unmarked, resultsAt + 4 * 29, 0));
    ASSERT_TRUE(copyWithWord(source, increments, summaryAt + 4 * 22, 1));
    ASSERT_TRUE(copyWithWord(source, timeSteps, summaryAt + 4 * 25, 1));
    std::filesystem::copy_file(source, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, (uintmax_t)resultsAt + 4 * resultHeaderWordCount + 2);
    plainStrainSoil(20.0);
    const std::string unsolved = testArtifactPath("water-table-seepage-source") + "/unsolved-stress.mtr";
    ASSERT_TRUE(saveModelToPath(unsolved.c_str()));

    ASSERT_NO_FATAL_FAILURE(openWindow());
    char title[256] = "";
    getWindowTitle(waterTableWindow, title, sizeof title);
    EXPECT_STREQ(title, "Water Table");
    EXPECT_EQ(text(waterTableAssign), "Assign");
    press(waterTableWindow, waterTableImportRadio);
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableImportRadio)), 1);
    EXPECT_EQ(text(waterTableAssign), "Import");
    EXPECT_TRUE(enabled(waterTableAssign));
    EXPECT_FALSE(enabled(waterTableDelete));
    EXPECT_FALSE(enabled(waterTableListingButton));

    for (const auto& [file, told] : {std::pair<std::string, const char*>{unsolvedSeepage, "Unsolved data file."},
                                     {unsolved, "No pore pressure data."},
                                     {unmarked, "Data cannot be imported."},
                                     {cut, "Failed to locate the analysis data."},
                                     {increments, "Failed to locate the nonlinear analysis data."},
                                     {timeSteps, "Failed to locate the nonlinear analysis data."}}) {
        EXPECT_EQ(importFrom(file), std::vector<std::string>{told});
        EXPECT_EQ(liveWaterTable.realCount, 0);
        EXPECT_FALSE(waterTable.waterTableDefined);
    }

    std::vector<std::string> boxes;

    boxes = importFrom(source);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(waterTable.waterTableDefined);
    ASSERT_NE(waterTable.waterTableData.waterTables, nullptr);
    const WaterTableDefinition& stored = waterTable.waterTableData.waterTables[0];
    EXPECT_EQ(stored.kind, waterTableImported);
    EXPECT_EQ(stored.flagA, 1) << "Apply water table for solution";
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableApplyBox)), 1);
    ASSERT_EQ(stored.realCount, countElementNodeEntries());
    ASSERT_EQ(stored.pointCount, 8);
    for (int32_t e = 0; e < stored.pointCount; ++e) {
        EXPECT_NEAR(stored.points[0][e], -0.5, 1e-6) << "element " << e;
        EXPECT_NEAR(stored.points[1][e], 0.0, 1e-6) << "element " << e;
    }
    // A refused import afterwards keeps the pore pressures and gradients held.
    {
        const std::vector<double> held(liveWaterTable.reals, liveWaterTable.reals + liveWaterTable.realCount);
        FileDialogTyping typing(unsolved);
        AnsweredMessageBoxes refused(answerOk);
        importSeepagePorePressures(liveWaterTable, true);
        ASSERT_EQ(refused.boxes().size(), 1u);
        EXPECT_EQ(refused.boxes()[0].text, "No pore pressure data.");
        ASSERT_EQ(liveWaterTable.realCount, (int32_t)held.size());
        EXPECT_EQ(std::vector<double>(liveWaterTable.reals, liveWaterTable.reals + liveWaterTable.realCount), held);
        EXPECT_EQ(liveWaterTable.pointCount, 8);
    }
    EXPECT_FALSE(enabled(waterTableAssign));
    EXPECT_TRUE(enabled(waterTableDelete));
    EXPECT_TRUE(enabled(waterTableListingButton));
    saveScreenshot(mainFrameWindow, "water-table-window-imported");

    // What the run hands the elements.
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(waterTableWindow, nullptr);
    expectSourcePressuresInElements();

    // Opened again it shows the record; Delete takes the water table off.
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableImportRadio)), 1);
    EXPECT_TRUE(enabled(waterTableDelete));
    press(waterTableWindow, waterTableDelete);
    EXPECT_FALSE(waterTable.waterTableDefined);
    EXPECT_EQ(waterTable.waterTableData.waterTables[0].realCount, 0);
    EXPECT_EQ(waterTable.waterTableData.waterTables[0].flagA, 0);
    EXPECT_TRUE(enabled(waterTableAssign));
}

// A source whose run kept no gradient block asks for the seepage run again; one whose
// gradient block cannot be read has "No gradient data.". Either way the pore pressures are
// imported and no gradients are.
TEST_F(WaterTableWindow, ASourceWithoutReadableGradientsSaysWhichAndKeepsItsPressures) {
    const std::string folder = testArtifactPath("water-table-gradient-notices");
    const std::string source = solvedSeepageModel("water-table-gradient-notices", 4.0, 2.0);
    const int32_t block = resultArea.resultDirectory[resultElementGradients];
    ASSERT_GT(block, 0);
    // The directory's word naming the block: the only place the file holds that offset.
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int32_t> naming;
    for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
        int32_t word;
        std::memcpy(&word, bytes.data() + at, 4);
        if (word == block) naming.push_back((int32_t)at);
    }
    ASSERT_EQ(naming.size(), 1u);
    const std::string noBlock = folder + "/no-gradient-block.mtr", unreadable = folder + "/gradient-header-cut.mtr";
    ASSERT_TRUE(copyWithWord(source, noBlock, naming[0], 0));
    ASSERT_TRUE(copyWithWord(source, unreadable, block, 0));
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    for (const auto& [file, told] : {std::pair<std::string, const char*>{noBlock, "Solve seepage model again to import seepage gradient data."},
                                     {unreadable, "No gradient data."}}) {
        press(waterTableWindow, waterTableImportRadio);
        EXPECT_EQ(importFrom(file), std::vector<std::string>{told}) << file;
        EXPECT_EQ(liveWaterTable.realCount, countElementNodeEntries()) << file;
        EXPECT_EQ(liveWaterTable.pointCount, 0) << file;
        press(waterTableWindow, waterTableDelete);
        EXPECT_EQ(liveWaterTable.realCount, 0);
    }
}

// The source's heads are 4 - x / 2: the import copies each element node's gamma_w (h - y)
// into the record, and "Text Of Imported Seepage Data" lists them element by element,
// then each element's gradient of total head (-1/2, 0). Taken again into the model with
// one element fewer, the same file no longer fits: the size notice, and the record keeps
// the pressures and gradients it held.
TEST_F(WaterTableWindow, TheImportedSeepageDataAreListedAndAMisfittingImportKeepsThem) {
    const std::string source = solvedSeepageModel("water-table-listing-source", 4.0, 2.0);
    ASSERT_TRUE(std::filesystem::exists(source));
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableImportRadio);
    std::vector<std::string> boxes = importFrom(source);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(liveWaterTable.realCount, 32);
    ASSERT_EQ(liveWaterTable.pointCount, 8);
    int32_t slot = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[m]->elementCount; ++e) {
            const Element* element = modelTables.surfaceMeshTable[m]->elements[e];
            for (int k = 0; k < element->nodeCount; ++k, ++slot) {
                const double* x = element->nodes[k]->coordinates;
                EXPECT_NEAR(liveWaterTable.reals[slot], gammaW * (4.0 - x[0] / 2 - x[1]), 1e-12) << "slot " << slot;
            }
        }
    ASSERT_TRUE(enabled(waterTableListingButton));

    static std::string listing;
    listing = testArtifactPath("water-table-listing-source") + "/PorePressure.txt";
    std::filesystem::remove(listing);
    {
        FileDialogTyping typing(listing);
        press(waterTableWindow, waterTableListingButton);
        pumpUntil([] { return std::filesystem::exists(listing); }, 3000);
        EXPECT_TRUE(typing.typed());
    }
    std::ifstream file(listing);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    const size_t elements = (size_t)modelTables.elementCount;
    ASSERT_EQ(elements, 8u);
    ASSERT_EQ(lines.size(), 4 + elements + 3 + 4 + elements);
    EXPECT_EQ(lines[0], "                   Imported Pore Pressure Data");
    EXPECT_EQ(lines[1], "                   ---------------------------");
    EXPECT_EQ(lines[3], "Element No.     *------ Nodes ----");
    const size_t gradientsAt = 4 + elements + 3;
    EXPECT_EQ(lines[gradientsAt], "                   Imported Seepage Gradient Data");
    EXPECT_EQ(lines[gradientsAt + 3], "Element No.     *------ Directional Gradients ----");
    for (size_t e = 0; e < elements; ++e) {
        const Element* element = modelTables.elementTable[e];
        std::istringstream pressures(lines[4 + e]), gradients(lines[gradientsAt + 4 + e]);
        int number = 0, again = 0;
        pressures >> number;
        gradients >> again;
        EXPECT_EQ(number, (int)e + 1);
        EXPECT_EQ(again, (int)e + 1);
        for (int k = 0; k < element->nodeCount; ++k) {
            const double* x = element->nodes[k]->coordinates;
            double value = NAN;
            pressures >> value;
            // Four significant figures are printed.
            EXPECT_NEAR(value, gammaW * (4.0 - x[0] / 2 - x[1]), 5e-4 * gammaW * 4.0) << "element " << e + 1;
        }
        double gx = NAN, gy = NAN;
        gradients >> gx >> gy;
        EXPECT_NEAR(gx, -0.5, 1e-6) << "element " << e + 1;
        EXPECT_NEAR(gy, 0.0, 1e-6) << "element " << e + 1;
    }

    // The model loses its last element: 28 element nodes against the file's 32.
    const std::vector<double> held(liveWaterTable.reals, liveWaterTable.reals + liveWaterTable.realCount);
    const std::vector<double> heldGradients(liveWaterTable.points[0], liveWaterTable.points[0] + 8);
    SurfaceMesh* last = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    --last->elementCount;
    ASSERT_EQ(countElementNodeEntries(), 28);
    {
        FileDialogTyping typing(source);
        AnsweredMessageBoxes refused(answerOk);
        importSeepagePorePressures(liveWaterTable, true);
        EXPECT_TRUE(typing.typed());
        ASSERT_EQ(refused.boxes().size(), 1u);
        EXPECT_EQ(refused.boxes()[0].text, "Size of the pore pressure data does not match with the current model.");
    }
    ++last->elementCount;
    ASSERT_EQ(liveWaterTable.realCount, 32);
    EXPECT_EQ(std::vector<double>(liveWaterTable.reals, liveWaterTable.reals + 32), held);
    ASSERT_EQ(liveWaterTable.pointCount, 8);
    EXPECT_EQ(std::vector<double>(liveWaterTable.points[0], liveWaterTable.points[0] + 8), heldGradients);
    saveScreenshot(mainFrameWindow, "water-table-window-listing");
}

// A source whose first section names a second family, as a coupled model's does, may keep
// its result area elsewhere: the marked block where it usually begins then gives its
// position in word 28. Copies of the solved seepage source (heads 4 - x / 2) with the
// result area appended behind the model and the block left in place spoilt (its skip
// word past the end of the file): followed, the pointer gives each element node
// gamma_w (h - y). A pointer to a block without the mark, or past the file, cannot be
// imported; a source naming no second family keeps its own block and fails on it.
TEST_F(WaterTableWindow, ACoupledSourcesResultAreaIsFoundWhereItsFirstBlockPoints) {
    const std::string folder = testArtifactPath("water-table-coupled-source");
    const std::string source = solvedSeepageModel("water-table-coupled-source", 4.0, 2.0);
    ASSERT_TRUE(std::filesystem::exists(source));
    const int64_t resultsAt = resultArea.resultAreaStart, summaryAt = modelFileState.modelSectionDirectory[slotModelHeader];
    ASSERT_GT(resultsAt, summaryAt);
    const int32_t size = (int32_t)std::filesystem::file_size(source);
    // The copy: the result area from its start to the end of the file appended, so that
    // every offset it keeps still points at the blocks where they lie.
    struct Change { int32_t at, value; };
    auto redirected = [&](const char* name, int32_t secondKind, std::vector<Change> changes) {
        const std::string to = folder + "/" + name;
        std::filesystem::copy_file(source, to, std::filesystem::copy_options::overwrite_existing);
        FILE* file = fopen(to.c_str(), "r+b");
        EXPECT_NE(file, nullptr);
        if (!file) return to;
        std::vector<char> area((size_t)(size - resultsAt));
        EXPECT_EQ(fseek(file, resultsAt, SEEK_SET), 0);
        EXPECT_EQ(fread(area.data(), 1, area.size(), file), area.size());
        EXPECT_EQ(fseek(file, 0, SEEK_END), 0);
        EXPECT_EQ(fwrite(area.data(), 1, area.size(), file), area.size());
        // The case's own changes come last.
        changes.insert(changes.begin(), {{summaryAt + 4 * 1, secondKind},
                                         {resultsAt + 4 * 28, size},
                                         {resultsAt + 4 * 6, INT32_MAX / 2}});
        for (const Change& c : changes) {
            EXPECT_EQ(fseek(file, c.at, SEEK_SET), 0);
            EXPECT_EQ(fwrite(&c.value, 4, 1, file), 1u);
        }
        EXPECT_EQ(fclose(file), 0);
        return to;
    };
    const std::string coupled = redirected("coupled.mtr", elementPlaneStrain, {});
    const std::string toUnmarked = redirected("to-unmarked.mtr", elementPlaneStrain, {{size + 4 * 29, 0}});
    const std::string pastTheEnd = redirected("past-the-end.mtr", elementPlaneStrain, {{resultsAt + 4 * 28, 3 * size}});
    const std::string uncoupled = redirected("uncoupled.mtr", kindNone, {});
    plainStrainSoil(20.0);

    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableImportRadio);
    for (const auto& [file, told] : {std::pair<std::string, const char*>{toUnmarked, "Data cannot be imported."},
                                     {pastTheEnd, "Data cannot be imported."},
                                     {uncoupled, "Failed to locate the analysis data."}}) {
        EXPECT_EQ(importFrom(file), std::vector<std::string>{told}) << file;
        EXPECT_FALSE(waterTable.waterTableDefined);
    }

    std::vector<std::string> boxes = importFrom(coupled);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(waterTable.waterTableDefined);
    // One total head per node of a plane seepage run.
    EXPECT_EQ(analysisDataSource.sourceComponentCount, 1);
    saveScreenshot(mainFrameWindow, "water-table-coupled-source");
    leaveCurrentCommand(commandNone);
    expectSourcePressuresInElements();
}

// A laterally confined column of saturated unit weight 20, the water table typed at its
// top (y = 2) and assigned: solved from the menu under its own weight, the stored pore
// pressure at depth d is gamma_w d and the effective vertical stress sigma + p (tension
// positive) is -(gamma_sat - gamma_w) d at the mid-height nodes, where the bilinear cells'
// smoothed stress is exact. With "Apply water table for solution" then unticked in the
// window and the column solved again, no node has a pore pressure and the vertical stress,
// total and effective alike, is -gamma_sat d.
TEST_F(WaterTableWindow, ATypedElevationGivesTheColumnItsPorePressuresAndEffectiveStress) {
    constexpr double gammaSat = 20.0, top = 2.0;
    plainStrainSoil(gammaSat);
    confineColumnUnderItsWeight();

    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableElevationRadio);
    EXPECT_TRUE(isWindowVisible(getDialogItem(waterTableWindow, waterTableElevationEdit)));
    EXPECT_FALSE(enabled(waterTableAssign)) << "nothing typed yet";
    // Text that is not a number is no elevation.
    typeInto(waterTableWindow, waterTableElevationEdit, "top");
    EXPECT_FALSE(enabled(waterTableAssign));
    typeInto(waterTableWindow, waterTableElevationEdit, "2");
    pumpFor(100);
    EXPECT_TRUE(enabled(waterTableAssign));
    press(waterTableWindow, waterTableAssign);
    ASSERT_TRUE(waterTable.waterTableDefined);
    const WaterTableDefinition& stored = waterTable.waterTableData.waterTables[0];
    EXPECT_EQ(stored.kind, waterTableByLevel);
    EXPECT_EQ(stored.level, top);
    EXPECT_EQ(stored.flagB, 1);
    EXPECT_TRUE(enabled(waterTableDelete));
    saveScreenshot(waterTableWindow, "water-table-window-elevation");
    leaveCurrentCommand(commandNone);

    solveSaved("water-table-column");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> sigmaY = storedComponent(resultStresses, 1);
    std::vector<double> pressure = storedComponent(resultPorePressures, 0);
    ASSERT_EQ(pressure.size(), (size_t)32);
    ASSERT_GE(sigmaY.size(), (size_t)32);
    int checkedMidHeight = 0;
    for (int32_t e = 0, slot = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (element->nodeCount != 4) continue;
        for (int k = 0; k < 4; ++k, ++slot) {
            double depth = top - element->nodes[k]->coordinates[1];
            EXPECT_NEAR(pressure[(size_t)slot], gammaW * depth, 1e-4) << "depth " << depth;
            if (std::fabs(depth - 1.0) > 1e-9) continue;
            EXPECT_NEAR(sigmaY[(size_t)slot] + pressure[(size_t)slot], -(gammaSat - gammaW) * depth, 1e-4);
            ++checkedMidHeight;
        }
    }
    EXPECT_EQ(checkedMidHeight, 16);   // each of 8 cells has two nodes at y = 1

    ASSERT_NO_FATAL_FAILURE(openWindow());
    WindowRef box = getDialogItem(waterTableWindow, waterTableApplyBox);
    EXPECT_EQ(getButtonCheckState(box), 1);
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(waterTableWindow, waterTableApplyBox);
        pumpFor(100);
    }
    EXPECT_EQ(getButtonCheckState(box), 0);
    EXPECT_EQ(waterTable.waterTableData.waterTables[0].flagA, 0);
    EXPECT_TRUE(waterTable.waterTableDefined) << "unticking keeps the water table";
    saveScreenshot(waterTableWindow, "water-table-window-not-applied");
    leaveCurrentCommand(commandNone);

    solveSaved("water-table-column-not-applied");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectDryColumn(gammaSat);
}

namespace {

// "Text Output Items" of the stress model: its pore pressure box is the structural one;
// ticked by a click (and again should the tick not show), then O.K.
std::string porePressureCaption;
void tickPorePressure(WindowRef dialog, uint16_t number) {
    if (number != 142) return;
    constexpr int16_t box = 25;
    char caption[64] = {};
    getItemWindowText(getDialogItem(dialog, box), caption, sizeof caption);
    porePressureCaption = caption;
    static WindowRef shown;
    shown = dialog;
    for (int attempt = 0; attempt < 4 && !isCheckBoxChecked(dialog, box); ++attempt) {
        clickDialogItem(dialog, box);
        if (pumpUntil([] { return isCheckBoxChecked(shown, box); }, 1500)) break;
        pumpFor(900);   // past the double-click time before the next click
    }
    EXPECT_TRUE(isCheckBoxChecked(dialog, box));
    clickDialogButton(getDialogItem(dialog, itemOk));
}

}  // namespace

// The column of the test above, its water table typed at the top: File > Save As Text with
// "Pore pressure" ticked lists the stored total pore pressure of every element node under
// its heading and pressure unit, each row as the stored values print, and each value the
// hydrostatic gamma_w d to the three decimals printed.
TEST_F(WaterTableWindow, TheReportListsTheColumnsHydrostaticPorePressures) {
    constexpr double top = 2.0;
    plainStrainSoil(20.0);
    confineColumnUnderItsWeight();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableElevationRadio);
    typeInto(waterTableWindow, waterTableElevationEdit, "2");
    ASSERT_TRUE(pumpUntil([] { return isWindowEnabled(getDialogItem(waterTableWindow, waterTableAssign)); }, 3000));
    press(waterTableWindow, waterTableAssign);
    ASSERT_TRUE(waterTable.waterTableDefined);
    leaveCurrentCommand(commandNone);
    solveSaved("water-table-column-report", testSettingsFolder());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);

    const UnitSystem keptUnits = currentUnitSystem;
    currentUnitSystem = {1, 1, 0, 0, 0};   // kN, m
    initResultUnits(false);
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    std::vector<std::string> shown;
    const std::string text =
        saveAsTextFromMenu(testSettingsFolder() + "/column-pore-pressure.txt", tickPorePressure, &shown);
    currentUnitSystem = keptUnits;
    initResultUnits(false);
    for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
    ASSERT_FALSE(text.empty());
    saveScreenshot(mainFrameWindow, "water-table-column-report");
    EXPECT_EQ(porePressureCaption, "Pore pressure");
    EXPECT_EQ(ReportOptions.reportStructuralPorePressure, 1);
    EXPECT_EQ(ReportOptions.reportFieldPorePressure, 0);

    const std::string heading = " PORE PRESSURE:\n\n Elem No.   Node No.    Pore Pressure\n" + std::string(28, ' ') +
                                "(kN/m2)     \n --------   --------    -------------\n\n";
    const size_t at = text.find(heading);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string table = text.substr(at + heading.size());

    std::vector<double> pressure = storedComponent(resultPorePressures, 0);
    ASSERT_EQ(pressure.size(), (size_t)32);
    std::string rows;
    char line[64];
    std::istringstream printed(table);
    int checked = 0;
    for (int32_t e = 0, slot = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (e % 10 == 0) rows += "\n";
        std::snprintf(line, sizeof line, " %6d    ", e + 1);
        rows += line;
        for (int k = 0; k < element->nodeCount; ++k, ++slot) {
            if (k > 0) rows += std::string(11, ' ');
            std::snprintf(line, sizeof line, " %6d  %14.3e\n", (int)element->nodes[k]->index + 1, pressure[(size_t)slot]);
            rows += line;
        }
        rows += "\n";
    }
    EXPECT_EQ(table.substr(0, rows.size()), rows);
    // Every printed value against the closed form.
    for (std::string row; std::getline(printed, row) && checked < 32;) {
        std::istringstream words(row);
        std::vector<double> numbers;
        for (double v; words >> v;) numbers.push_back(v);
        if (numbers.empty()) continue;
        const int node = (int)numbers[numbers.size() - 2];
        const double depth = top - modelTables.nodeTable[node - 1]->coordinates[1];
        EXPECT_NEAR(numbers.back(), gammaW * depth, 6e-4 * gammaW * depth + 1e-9) << row;
        ++checked;
    }
    EXPECT_EQ(checked, 32);
}

// Picked curves: 25 picked, Assign lists the first 20 with the one notice, a second Assign
// adds none. Drawn curves: a line laid along the top (y = 2) after the window opened is
// the water table of "Create new curves", and every element node takes gamma_w (2 - y).
TEST_F(WaterTableWindow, PickedAndDrawnCurvesMakeTheWaterTable) {
    plainStrainSoil(20.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j <= 2; ++j) layCurve({nodeAt(i, j), nodeAt(i + 1, j)});
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j < 2; ++j) layCurve({nodeAt(i, j), nodeAt(i, j + 1)});
    ASSERT_GE(modelTables.curveCount, 25);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableSelectRadio)), 1);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    // Picked with the curve tool the window chose.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = c < 25 ? 1 : 0;
    updateWaterTableButtons();
    EXPECT_TRUE(enabled(waterTableAssign));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        AnsweredMessageBoxes boxes(answerOk);
        press(waterTableWindow, waterTableAssign);
        ASSERT_EQ(boxes.boxes().size(), (size_t)1);
        EXPECT_EQ(boxes.boxes()[0].text, "Too many curves for water table definition.");
        ASSERT_EQ(waterTable.waterTableData.waterTables[0].curveCount, 20);
        for (int16_t k = 0; k < 20; ++k)
            EXPECT_EQ(waterTable.waterTableData.waterTables[0].curves[k], modelTables.curveTable[k]);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
    press(waterTableWindow, waterTableDelete);
    EXPECT_FALSE(waterTable.waterTableDefined);

    press(waterTableWindow, waterTableCreateRadio);
    ASSERT_NE(waterTableWindow, nullptr) << "the line tool keeps the window";
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableCreateRadio)), 1);
    EXPECT_FALSE(enabled(waterTableAssign)) << "no curve drawn yet";
    Curve* top = layCurve({nodeAt(0, 2), nodeAt(4, 2)});
    updateWaterTableButtons();
    EXPECT_TRUE(enabled(waterTableAssign));
    press(waterTableWindow, waterTableAssign);
    ASSERT_TRUE(waterTable.waterTableDefined);
    ASSERT_EQ(waterTable.waterTableData.waterTables[0].curveCount, 1);
    EXPECT_EQ(waterTable.waterTableData.waterTables[0].curves[0], top);
    EXPECT_FALSE(enabled(waterTableAssign)) << "no newer curve";
    leaveCurrentCommand(commandNone);
    ASSERT_TRUE(collectAnalysisElements());
    ASSERT_TRUE(transferPorePressuresToElements());
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e) {
            const Element* element = modelTables.surfaceMeshTable[s]->elements[e];
            for (int k = 0; k < element->nodeCount; ++k)
                EXPECT_NEAR(slotPressure(element, k), gammaW * (2.0 - element->nodes[k]->coordinates[1]), 1e-12);
        }
}

// In a model of three stages with stage 2 current, Assign writes stage 2's copy alone and
// Delete stages 2 and 3.
TEST_F(WaterTableWindow, AssignWritesTheCurrentStagesCopyAndDeleteTheStagesFromIt) {
    plainStrainSoil(20.0);
    analysisSettings.staged = 1;
    while (stageTables.stageCount < 3) ASSERT_TRUE(createStage());
    ASSERT_TRUE(sizeWaterTableData(3, 0));
    for (int32_t i = 0; i < 3; ++i)
        waterTable.waterTableData.waterTables[i].kind = waterTableByLevel,
        waterTable.waterTableData.waterTables[i].level = 9.0, waterTable.waterTableData.waterTables[i].flagB = 1;
    waterTable.waterTableDefined = 1;
    stageTables.currentStageIndex = 1;
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(text(waterTableElevationEdit), "9");
    typeInto(waterTableWindow, waterTableElevationEdit, "1.5");
    pumpFor(100);
    press(waterTableWindow, waterTableAssign);
    const double levels[3] = {waterTable.waterTableData.waterTables[0].level,
                              waterTable.waterTableData.waterTables[1].level,
                              waterTable.waterTableData.waterTables[2].level};
    EXPECT_EQ(levels[0], 9.0);
    EXPECT_EQ(levels[1], 1.5);
    EXPECT_EQ(levels[2], 9.0);
    press(waterTableWindow, waterTableDelete);
    EXPECT_EQ(waterTable.waterTableData.waterTables[0].flagB, 1);
    EXPECT_EQ(waterTable.waterTableData.waterTables[1].flagB, 0);
    EXPECT_EQ(waterTable.waterTableData.waterTables[2].flagB, 0);
    leaveCurrentCommand(commandNone);
    analysisSettings.staged = 0;
}

// A model of three stages, stage 2 current in the Sequential Stage window, each stage's
// copy at level 9: seepage results (heads 4 - x / 2) imported through the window fill
// stage 2's copy with gamma_w (4 - x / 2 - y) at every element node and leave the copies
// of stages 1 and 3, the stage records and the table of stored runs as they were; an
// unsolved source, refused, leaves all of them.
TEST_F(WaterTableWindow, AnImportInStageTwoOfThreeFillsThatStagesCopyAndNothingElse) {
    const std::string folder = testArtifactPath("water-table-stage-two");
    const std::string unsolvedSource = folder + "/unsolved-seepage.mtr";
    const std::string source = solvedSeepageModel("water-table-stage-two", 4.0, 2.0, 0, unsolvedSource);
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(addThreeStagesInTheStageWindow());
    {
        WindowRef selector = getDialogItem(stageWindow, 4);
        char name[96] = {};
        getControlString(selector, 1, name, sizeof name);
        chooseListEntry(stageWindow, 4, name);
        pumpUntil([] { return stageTables.currentStageIndex == 1; }, 3000);
        ASSERT_EQ(stageTables.currentStageIndex, 1);
    }
    ASSERT_TRUE(sizeWaterTableData(3, 0));
    for (int32_t i = 0; i < 3; ++i) {
        WaterTableDefinition& copy = waterTable.waterTableData.waterTables[i];
        copy.kind = waterTableByLevel, copy.level = 9.0, copy.flagA = copy.flagB = 1;
    }
    waterTable.waterTableDefined = 1;
    // A run table of the model's own that a read of the source's must not replace.
    StageRunTable& runs = stageTables.stageRunTable;
    runs.stageRunCount = 2;
    runs.entries[1] = StageRunEntry{1, 1, 2, 0, stageTables.stageTable[1]->serialNumber,
                                    stageTables.stageTable[2]->serialNumber, 4321};
    runs.fieldStageRunBackup[0].recordOffset = 1234;
    const StageRunTable runsBefore = runs;
    std::vector<std::string> stagesBefore;
    for (int32_t i = 0; i < 3; ++i) {
        const Stage* st = stageTables.stageTable[i];
        stagesBefore.push_back(std::string(st->name) + "/" + std::to_string(st->serialNumber) + "/" +
                               std::to_string(st->curveCount) + "/" + std::to_string(st->surfaceMeshCount));
    }
    auto expectUntouched = [&](std::initializer_list<int32_t> stages) {
        EXPECT_EQ(std::memcmp(&runs, &runsBefore, sizeof runs), 0) << "the table of stored runs changed";
        ASSERT_EQ(stageTables.stageCount, 3);
        EXPECT_EQ(stageTables.currentStageIndex, 1);
        for (int32_t i = 0; i < 3; ++i) {
            const Stage* st = stageTables.stageTable[i];
            EXPECT_EQ(std::string(st->name) + "/" + std::to_string(st->serialNumber) + "/" +
                          std::to_string(st->curveCount) + "/" + std::to_string(st->surfaceMeshCount),
                      stagesBefore[(size_t)i]);
        }
        for (int32_t i : stages) {
            const WaterTableDefinition& copy = waterTable.waterTableData.waterTables[i];
            EXPECT_EQ(copy.kind, waterTableByLevel) << "stage " << i + 1;
            EXPECT_EQ(copy.level, 9.0) << "stage " << i + 1;
            EXPECT_EQ(copy.realCount, 0) << "stage " << i + 1;
        }
    };

    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableImportRadio);
    EXPECT_EQ(importFrom(unsolvedSource), std::vector<std::string>{"Unsolved data file."});
    expectUntouched({0, 1, 2});

    std::vector<std::string> boxes = importFrom(source);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    expectUntouched({0, 2});
    const WaterTableDefinition& second = waterTable.waterTableData.waterTables[1];
    EXPECT_EQ(second.kind, waterTableImported);
    ASSERT_EQ(second.realCount, countElementNodeEntries());
    std::vector<const Node*> nodes = slotNodes();
    ASSERT_EQ(nodes.size(), (size_t)second.realCount);
    for (size_t k = 0; k < nodes.size(); ++k) {
        const double x = nodes[k]->coordinates[0], y = nodes[k]->coordinates[1];
        EXPECT_NEAR(second.reals[k], gammaW * (4.0 - x / 2 - y), 1e-6) << x << ", " << y;
    }
    saveScreenshot(mainFrameWindow, "water-table-stage-two-of-three");
    leaveCurrentCommand(commandNone);
    if (stageWindow) closeStageWindowUnlessKept(0);
    runs = StageRunTable{};
    resetStageTable();
    analysisSettings.staged = 0;
}

// Three stages at levels 9, 1.5 and 4: with the window open, stages chosen in the
// Sequential Stage window's list take it from stage to stage, the elevation shown following each stage's
// copy; an elevation assigned in stage 3 stays with stage 3.
TEST_F(WaterTableWindow, AStageSwitchWhileTheWindowIsOpenShowsTheNewStagesWaterTable) {
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(addThreeStagesInTheStageWindow());
    ASSERT_TRUE(sizeWaterTableData(3, 0));
    const double levels[3] = {9.0, 1.5, 4.0};
    for (int32_t i = 0; i < 3; ++i) {
        WaterTableDefinition& copy = waterTable.waterTableData.waterTables[i];
        copy.kind = waterTableByLevel, copy.level = levels[i], copy.flagA = copy.flagB = 1;
    }
    waterTable.waterTableDefined = 1;
    // The live record is the current stage's, as a read of the model leaves it.
    copyWaterTableDefinition(liveWaterTable, waterTable.waterTableData.waterTables[stageTables.currentStageIndex]);
    // The stage chosen from the Sequential Stage window's list, as the user picks it.
    auto chooseStage = [](int32_t index) {
        WindowRef selector = getDialogItem(stageWindow, 4);
        char name[96] = {};
        getControlString(selector, index, name, sizeof name);
        chooseListEntry(stageWindow, 4, name);
        static int32_t wanted;
        wanted = index;
        pumpUntil([] { return stageTables.currentStageIndex == wanted; }, 3000);
    };
    chooseStage(0);
    ASSERT_EQ(stageTables.currentStageIndex, 0);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(text(waterTableElevationEdit), "9");
    chooseStage(1);
    ASSERT_EQ(stageTables.currentStageIndex, 1);
    ASSERT_NE(waterTableWindow, nullptr) << "a stage chosen keeps the window";
    EXPECT_EQ(text(waterTableElevationEdit), "1.5");
    EXPECT_EQ(liveWaterTable.level, 1.5);
    chooseStage(2);
    EXPECT_EQ(text(waterTableElevationEdit), "4");
    typeInto(waterTableWindow, waterTableElevationEdit, "2.5");
    pumpFor(100);
    press(waterTableWindow, waterTableAssign);
    chooseStage(1);
    EXPECT_EQ(text(waterTableElevationEdit), "1.5");
    EXPECT_EQ(waterTable.waterTableData.waterTables[0].level, 9.0);
    EXPECT_EQ(waterTable.waterTableData.waterTables[1].level, 1.5);
    EXPECT_EQ(waterTable.waterTableData.waterTables[2].level, 2.5);
    saveScreenshot(mainFrameWindow, "water-table-stage-switch");
    leaveCurrentCommand(commandNone);
    if (stageWindow) closeStageWindowUnlessKept(0);
    resetStageTable();
    analysisSettings.staged = 0;
}

// The window edits a copy of the water table: a kind clicked and an elevation typed, then
// the window closed with Escape, leave the assigned elevation of 9 as it was (the click on
// "Select existing curves" used to clear it); Assign is what hands the edit on.
TEST_F(WaterTableWindow, EditsLeftUnassignedLeaveTheWaterTableAsItWas) {
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableElevationRadio);
    typeInto(waterTableWindow, waterTableElevationEdit, "9");
    pumpFor(100);
    press(waterTableWindow, waterTableAssign);
    ASSERT_EQ(liveWaterTable.level, 9.0);
    ASSERT_TRUE(waterTable.waterTableDefined);

    auto expectNine = [] {
        for (const WaterTableDefinition* r : {&liveWaterTable, &waterTable.waterTableData.waterTables[0]}) {
            EXPECT_EQ(r->kind, waterTableByLevel);
            EXPECT_EQ(r->flagB, 1);
            EXPECT_EQ(r->level, 9.0);
        }
    };
    press(waterTableWindow, waterTableSelectRadio);
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableSelectRadio)), 1);
    press(waterTableWindow, waterTableElevationRadio);
    typeInto(waterTableWindow, waterTableElevationEdit, "3");
    pumpFor(100);
    press(waterTableWindow, waterTableSelectRadio);
    saveScreenshot(waterTableWindow, "water-table-unassigned-edit");
    ASSERT_TRUE(simulateKeyIn(waterTableWindow, vkEscape));
    pumpUntil([] { return waterTableWindow == nullptr; }, 3000);
    ASSERT_EQ(waterTableWindow, nullptr);
    expectNine();

    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableElevationRadio)), 1);
    EXPECT_EQ(text(waterTableElevationEdit), "9");
    typeInto(waterTableWindow, waterTableElevationEdit, "3");
    pumpFor(100);
    expectNine();
    press(waterTableWindow, waterTableAssign);
    EXPECT_EQ(liveWaterTable.level, 3.0);
    EXPECT_EQ(waterTable.waterTableData.waterTables[0].level, 3.0);
    leaveCurrentCommand(commandNone);
}

// An elevation of 1.5 assigned in the window is drawn in the blue pen along the pixel row
// that the front view gives y = 1.5, across the model's x range widened by 5 per cent at
// both ends (-0.2 to 4.2), with the water-level mark at its right: the triangle's top 8 px
// above its tip and the shortest stroke 9 px below. Closed, the window takes its overlay
// along; View > Show Assignment > "Show Water Table" brings it back.
TEST_F(WaterTableWindow, AnAssignedElevationIsDrawnOnItsRowAcrossTheWidenedModel) {
    constexpr double level = 1.5;
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableElevationRadio);
    typeInto(waterTableWindow, waterTableElevationEdit, "1.5");
    pumpFor(100);
    press(waterTableWindow, waterTableAssign);
    ASSERT_TRUE(waterTable.waterTableDefined);
    ASSERT_NO_FATAL_FAILURE(expectFrontView());
    const int32_t row = rowOf(level);
    // The model drawn through OpenGL and without it carries the same overlay.
    for (uint8_t gl : {1, 0}) {
        SCOPED_TRACE(gl ? "OpenGL" : "window drawing");
        openGlOn = gl;
        redrawModelView();
        pumpFor(100);
        Picture p = capture(gl ? "water-table-elevation-drawn.png" : "water-table-elevation-drawn-without-opengl.png");
        int32_t blueOnRow = 0, columns = 0;
        for (int32_t x = columnOf(-0.19); x <= columnOf(4.19); ++x, ++columns) blueOnRow += p.at(x, row) == blue();
        EXPECT_EQ(blueOnRow, columns) << "row " << row;
        EXPECT_NE(p.at(columnOf(-0.3), row), blue()) << "the line ends 5 per cent beyond the model";
        EXPECT_NE(p.at(columnOf(2.0), row - 3), blue());
        EXPECT_NE(p.at(columnOf(2.0), rowOf(1.0)), blue());
        const int32_t tip = columnOf(4.0 + 0.03 * 4.0);
        EXPECT_TRUE(p.near(tip, row - 8, 1, blue())) << "the triangle above the tip";
        EXPECT_TRUE(p.near(tip, row + 9, 1, blue())) << "the shortest stroke below it";
    }
    openGlOn = 1;
    Picture p;

    leaveCurrentCommand(commandNone);
    pumpFor(100);
    redrawModelView();
    EXPECT_NE(capture("water-table-elevation-closed.png").at(columnOf(2.0), row), blue());
    ASSERT_FALSE(fieldBoundaryShown);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Show Assignment", getBoundSubmenu(menuShowAssignment),
                                          "Show Water Table"));
    ASSERT_TRUE(pumpUntil([] { return fieldBoundaryShown != 0; }, 3000));
    pumpFor(100);
    p = capture("water-table-elevation-shown.png");
    EXPECT_EQ(p.at(columnOf(2.0), row), blue());
    EXPECT_EQ(p.at(columnOf(-0.1), row), blue());
    handleShowAssignmentMenu(5);
}

// Closed, the window leaves an assigned elevation to View > Show Assignment > "Show Water
// Table": turned on, it is drawn over the view as it stands, and every redraw, through
// OpenGL and without it, draws it once more; the window opened again draws its own.
TEST_F(WaterTableWindow, AShownWaterTableIsDrawnWithTheModel) {
    constexpr double level = 1.5;
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableElevationRadio);
    typeInto(waterTableWindow, waterTableElevationEdit, "1.5");
    pumpFor(100);
    press(waterTableWindow, waterTableAssign);
    ASSERT_TRUE(waterTable.waterTableDefined);
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    ASSERT_NO_FATAL_FAILURE(expectFrontView());
    const int32_t row = rowOf(level), middle = columnOf(2.0);
    ASSERT_NE(capture("water-table-before-shown.png").at(middle, row), blue());
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Show Assignment", getBoundSubmenu(menuShowAssignment),
                                          "Show Water Table"));
    ASSERT_TRUE(pumpUntil([] { return fieldBoundaryShown != 0; }, 3000));
    pumpFor(100);
    EXPECT_EQ(capture("water-table-shown-over-the-view.png").at(middle, row), blue());
    for (uint8_t gl : {1, 0}) {
        SCOPED_TRACE(gl ? "OpenGL" : "window drawing");
        openGlOn = gl;
        redrawModelView();
        pumpFor(100);
        Picture p = capture(gl ? "water-table-shown-redrawn.png" : "water-table-shown-redrawn-without-opengl.png");
        EXPECT_EQ(p.at(middle, row), blue());
        EXPECT_EQ(p.at(columnOf(-0.1), row), blue());
        EXPECT_NE(p.at(middle, row - 3), blue());
    }
    openGlOn = 1;
    ASSERT_NO_FATAL_FAILURE(openWindow());
    pumpFor(100);
    EXPECT_EQ(capture("water-table-shown-window-open.png").at(middle, row), blue());
    leaveCurrentCommand(commandNone);
    handleShowAssignmentMenu(5);
}

// The deformed shape of the column solved under an elevation of 1.5, drawn by Postpro >
// Deformed Shape > Display without the attribute windows' overlay pass, carries the water
// table of View > "Show Water Table" on its row: the model pass draws it.
TEST_F(WaterTableWindow, AShownWaterTableIsDrawnOverTheDeformedShape) {
    constexpr double level = 1.5;
    plainStrainSoil(20.0);
    confineColumnUnderItsWeight();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableElevationRadio);
    typeInto(waterTableWindow, waterTableElevationEdit, "1.5");
    pumpFor(100);
    press(waterTableWindow, waterTableAssign);
    leaveCurrentCommand(commandNone);
    solveSaved("water-table-deformed-column");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    installAnalysisMenus();
    updateMenuStates();
    handleShowAssignmentMenu(5);
    ASSERT_TRUE(fieldBoundaryShown);
    ASSERT_NO_FATAL_FAILURE(expectFrontView());
    setModalDialogObserver([](WindowRef dialog, uint16_t) {
        if (WindowRef button = getDialogItem(dialog, itemOk)) clickDialogButton(button);
    });
    bool chosen = chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape",
                                            menuHandleById(menuDeformedShape), "Display");
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayDeformedShape; }, 5000));
    pumpFor(100);
    Picture p = capture("water-table-over-the-deformed-shape.png");
    for (double x : {0.5, 2.0, 3.5}) EXPECT_TRUE(p.near(columnOf(x), rowOf(level), 1, blue())) << "x = " << x;
    handleShowAssignmentMenu(5);
}

// A picked curve along the top (y = 2) made the water table: drawn in the blue pen with a
// tick of 20 px from its right end (x = 4) and the mark halfway along the tick.
TEST_F(WaterTableWindow, APickedCurveIsDrawnWithItsTickAndMark) {
    plainStrainSoil(20.0);
    Curve* top = layCurve({nodeAt(0, 2), nodeAt(4, 2)});
    ASSERT_NO_FATAL_FAILURE(openWindow());
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = modelTables.curveTable[c] == top;
    updateWaterTableButtons();
    press(waterTableWindow, waterTableAssign);
    ASSERT_EQ(liveWaterTable.curveCount, 1);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
    redrawModelView();
    pumpFor(100);
    ASSERT_NO_FATAL_FAILURE(expectFrontView());
    Picture p = capture("water-table-curve-drawn.png");
    const int32_t row = rowOf(2.0), end = columnOf(4.0);
    for (int32_t dx = 2; dx <= 18; ++dx) EXPECT_EQ(p.at(end + dx, row), blue()) << dx << " px right of the end";
    EXPECT_NE(p.at(end + 24, row), blue());
    EXPECT_TRUE(p.near(end + 10, row - 8, 1, blue()));
    EXPECT_TRUE(p.near(end + 10, row + 9, 1, blue()));
    EXPECT_FALSE(p.near(end + 10, row - 14, 2, blue()));
}

// Imported pore pressures of the steady seepage between heads 2 (x = 0) and 1 (x = 4):
// the pressure gamma_w (2 - x/4 - y) is 0 on the line y = 2 - x/4, which the window draws
// in the blue pen through every element it crosses; nothing is drawn below it.
TEST_F(WaterTableWindow, ImportedPorePressuresAreDrawnAsTheirZeroPressureLine) {
    const std::string source = solvedSeepageModel("water-table-phreatic-source", 2.0, 1.0);
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableImportRadio);
    std::vector<std::string> boxes = importFrom(source);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(liveWaterTable.realCount, 32);
    pumpFor(100);
    ASSERT_NO_FATAL_FAILURE(expectFrontView());
    Picture p = capture("water-table-imported-drawn.png");
    for (double x : {0.5, 1.25, 2.5, 3.75})
        EXPECT_TRUE(p.near(columnOf(x), rowOf(2.0 - x / 4), 1, blue())) << "x = " << x;
    for (double x : {0.5, 2.5, 3.5}) EXPECT_FALSE(p.near(columnOf(x), rowOf(0.75 - x / 8), 1, blue())) << "x = " << x;
}

// A transient seepage run of three stored steps: Import asks in "Source Stage of Importing
// Data" for the step, offering the last (3) with the stage field greyed. Step 0 and step 7
// are refused with their notices; step 2 taken, every element node gets gamma_w (h - y) of
// the heads stored in step 2, not those of step 3. Cancel imports nothing.
TEST_F(WaterTableWindow, TheStepChosenInTheSourceDialogIsImported) {
    const std::string source = solvedSeepageModel("water-table-transient-source", 2.0, 1.0, 3);
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 3);
    const int32_t lastStepAt = resultArea.resultStepCatalogue[transientStepList].offsets[2];
    const std::vector<double> second = storedHeadsOfStep(source, 1), last = storedHeadsOfStep(source, 2);
    ASSERT_EQ(second.size(), (size_t)modelTables.nodeCount);
    ASSERT_EQ(last.size(), (size_t)modelTables.nodeCount);
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableImportRadio);

    struct Seen {
        int openings = 0;
        std::string step, label;
        bool stageLive = true, stepLive = false;
        std::string afterLow, afterHigh;
        bool cancel = false;
    };
    static Seen seen;
    seen = Seen();
    setModalDialogObserver([](WindowRef d, uint16_t number) {
        if (number != 166) return;
        ++seen.openings;
        seen.step = shownText(d, analysisSourceStepEdit);
        seen.label = shownText(d, analysisSourceFileLabel);
        seen.stageLive = isWindowEnabled(getDialogItem(d, analysisSourceStageEdit));
        seen.stepLive = isWindowEnabled(getDialogItem(d, analysisSourceStepEdit));
        if (seen.cancel) {
            pressDialogItem(d, itemCancel);
            return;
        }
        typeIntoDialogItem(d, analysisSourceStepEdit, "0");
        seen.afterLow = shownText(d, analysisSourceStepEdit);
        typeIntoDialogItem(d, analysisSourceStepEdit, "7");
        seen.afterHigh = shownText(d, analysisSourceStepEdit);
        typeIntoDialogItem(d, analysisSourceStepEdit, "2");
        pressDialogItem(d, itemOk);
    });
    std::vector<std::string> boxes = importFrom(source);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(seen.openings, 1);
    EXPECT_EQ(seen.step, "3");
    EXPECT_EQ(seen.label, "of " + source);
    EXPECT_FALSE(seen.stageLive);
    EXPECT_TRUE(seen.stepLive);
    EXPECT_EQ(seen.afterLow, "1");
    EXPECT_EQ(seen.afterHigh, "3");
    EXPECT_EQ(boxes, (std::vector<std::string>{"The applying step No. should be greater than 0.",
                                               "The applying step No. exceeds the number of the last step, 3."}));
    ASSERT_EQ(liveWaterTable.realCount, countElementNodeEntries());
    std::vector<const Node*> nodes = slotNodes();
    ASSERT_EQ(nodes.size(), (size_t)liveWaterTable.realCount);
    double largestStepChange = 0.0;
    for (size_t k = 0; k < nodes.size(); ++k) {
        const Node* n = nodes[k];
        double h = second[(size_t)n->index], y = n->coordinates[1];
        EXPECT_NEAR(liveWaterTable.reals[k], gammaW * (h - y), 1e-6) << n->coordinates[0] << ", " << y;
        largestStepChange = std::max(largestStepChange, gammaW * std::fabs(last[(size_t)n->index] - h));
    }
    EXPECT_GT(largestStepChange, 1.0) << "steps 2 and 3 must differ for the choice to show";

    press(waterTableWindow, waterTableDelete);
    ASSERT_EQ(liveWaterTable.realCount, 0);
    seen = Seen();
    seen.cancel = true;
    setModalDialogObserver([](WindowRef d, uint16_t number) {
        if (number != 166) return;
        ++seen.openings;
        pressDialogItem(d, itemCancel);
    });
    {
        FileDialogTyping typing(source);
        AnsweredMessageBoxes none(answerOk);
        press(waterTableWindow, waterTableAssign);
        pumpUntil([] { return seen.openings > 0; }, 3000);
        pumpFor(100);
        EXPECT_TRUE(none.boxes().empty());
    }
    setModalDialogObserver(nullptr);
    EXPECT_EQ(seen.openings, 1);
    EXPECT_EQ(liveWaterTable.realCount, 0);
    EXPECT_FALSE(waterTable.waterTableDefined);

    // A copy cut short where the last step's results begin: the step offered and taken
    // cannot be found.
    const std::string cut = testArtifactPath("water-table-transient-source") + "/cut-short.mtr";
    std::filesystem::copy_file(source, cut, std::filesystem::copy_options::overwrite_existing);
    ASSERT_GT(lastStepAt, 0);
    std::filesystem::resize_file(cut, (uintmax_t)lastStepAt);
    seen = Seen();
    setModalDialogObserver([](WindowRef d, uint16_t number) {
        if (number != 166) return;
        ++seen.openings;
        pressDialogItem(d, itemOk);
    });
    EXPECT_EQ(importFrom(cut), std::vector<std::string>{"Failed to locate the analysis data."});
    setModalDialogObserver(nullptr);
    EXPECT_EQ(seen.openings, 1);
    EXPECT_EQ(liveWaterTable.realCount, 0);
    EXPECT_FALSE(waterTable.waterTableDefined);
}

// A staged seepage source of the mesh, both meshes in each stage, solved from the menu with
// each stage's own time steps: stage 1 between heads 2 and 1 in 2 steps, stage 2 between
// heads 3 and 1 in 3 steps. The soil settles within a step (k / Ss = 1e6 over a length of
// 4, a step of 1 s), so from its second step a stage holds the linear heads of its ends.
// Stage 2 runs in a second session into a result file of its own beside the model file.
// The dialog opens on stage 1 and its 2 steps; stage 2 typed, it offers that stage's 3 and,
// step 2 taken, every element node gets gamma_w (h2 - y) with h2 = 3 - x / 2. With that
// file gone the step cannot be found.
TEST_F(WaterTableWindow, AStagedSourceGivesTheChosenStagesHeads) {
    Curve *leftSide = nullptr, *rightSide = nullptr;
    ASSERT_NO_FATAL_FAILURE(twoStageSeepageModel(true, leftSide, rightSide));

    const std::string name = "water-table-staged-source";
    const std::string folder = testArtifactPath(name.c_str());
    std::filesystem::create_directories(folder);
    const std::string source = folder + "/" + name + ".mtr";
    snprintf(modelFileName, sizeof modelFileName, "%s.mtr", name.c_str());
    ASSERT_TRUE(saveModelToPath(source.c_str()));
    modelFileState.modelModifiedFlag = 0;
    // Two sessions, each stage with its own steps (their table confirmed): stage 1, then
    // stage 2 from "From" into a result file of its own beside the model file.
    static bool secondSession;
    for (bool second : {false, true}) {
        secondSession = second;
        setModalDialogObserver([](WindowRef d, uint16_t number) {
            if (number == sequentialTransientOptions) {
                clickDialogButton(getDialogItem(d, variableTimeStepItem));
                if (!secondSession) {
                    setItemWindowText(getDialogItem(d, fieldEndStep), "1");
                } else {
                    EXPECT_TRUE(chooseComboEntryByKeys(d, fieldStartStep, "2"));
                    clickDialogButton(getDialogItem(d, sequentialMultipleFiles));
                    pumpOneMessage();
                    setItemWindowText(getDialogItem(d, sequentialStagesPerFile), "1");
                }
            }
            if (number == sequentialTransientOptions || number == stageTimeStepTableDialog)
                clickDialogButton(getDialogItem(d, itemOk));
        });
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpFor(200);
        for (int turn = 0; turn < 40 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        setModalDialogObserver(nullptr);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    ASSERT_EQ(stageTables.stageRunTable.entries[1].firstStage, 1);
    ASSERT_EQ(stageTables.stageRunTable.entries[1].ownFile, 1);
    std::vector<std::string> beside;
    for (const char* format : {".f%d", ".s%d"})
        if (std::filesystem::exists(stageResultFileBeside(source.c_str(), format, 1)))
            beside.push_back(stageResultFileBeside(source.c_str(), format, 1));
    ASSERT_EQ(beside.size(), 1u) << "stage 2's own result file";
    ASSERT_EQ(flatStagedSteps().count, 5);
    for (Curve* side : {leftSide, rightSide})
        for (Curve* segment = side; segment; segment = segment->next) segment->fieldSetA = nullptr;

    // The stress model of the mesh, unstaged.
    analysisSettings.staged = 0;
    analysisSettings.transient = 0;
    stageTables.currentStage = nullptr;
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableImportRadio);
    struct Seen {
        int openings = 0;
        std::string stage, step, stepOfStage2;
        bool stageLive = false, stepLive = false, stepLiveInStage2 = false;
    };
    static Seen seen;
    seen = Seen();
    auto stageTwoStepTwo = [](WindowRef d, uint16_t number) {
        if (number != 166) return;
        ++seen.openings;
        seen.stage = shownText(d, analysisSourceStageEdit);
        seen.step = shownText(d, analysisSourceStepEdit);
        seen.stageLive = isWindowEnabled(getDialogItem(d, analysisSourceStageEdit));
        seen.stepLive = isWindowEnabled(getDialogItem(d, analysisSourceStepEdit));
        typeIntoDialogItem(d, analysisSourceStageEdit, "2");
        seen.stepOfStage2 = shownText(d, analysisSourceStepEdit);
        seen.stepLiveInStage2 = isWindowEnabled(getDialogItem(d, analysisSourceStepEdit));
        typeIntoDialogItem(d, analysisSourceStepEdit, "2");
        pressDialogItem(d, itemOk);
    };
    auto expectStageTwoHeads = [] {
        ASSERT_EQ(liveWaterTable.realCount, countElementNodeEntries());
        std::vector<const Node*> nodes = slotNodes();
        ASSERT_EQ(nodes.size(), (size_t)liveWaterTable.realCount);
        for (size_t k = 0; k < nodes.size(); ++k) {
            const double x = nodes[k]->coordinates[0], y = nodes[k]->coordinates[1];
            EXPECT_NEAR(liveWaterTable.reals[k], gammaW * (3.0 - x / 2 - y), 1e-6) << x << ", " << y;
        }
    };
    setModalDialogObserver(stageTwoStepTwo);
    std::vector<std::string> boxes = importFrom(source);
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(seen.openings, 1);
    EXPECT_EQ(seen.stage, "1");
    EXPECT_EQ(seen.step, "2");
    EXPECT_TRUE(seen.stageLive);
    EXPECT_TRUE(seen.stepLive);
    EXPECT_EQ(seen.stepOfStage2, "3");
    EXPECT_TRUE(seen.stepLiveInStage2);
    EXPECT_EQ(analysisDataSource.importStageIndex, 1);
    EXPECT_EQ(analysisDataSource.sourceStepIndex, 1);
    expectStageTwoHeads();
    saveScreenshot(mainFrameWindow, "water-table-staged-source");

    // The stage's file under the other form of its name beside the source serves alike.
    press(waterTableWindow, waterTableDelete);
    ASSERT_EQ(liveWaterTable.realCount, 0);
    const bool firstForm = beside[0] == stageResultFileBeside(source.c_str(), ".f%d", 1);
    const std::string renamed = stageResultFileBeside(source.c_str(), firstForm ? ".s%d" : ".f%d", 1);
    std::filesystem::rename(beside[0], renamed);
    beside = {renamed};
    seen = Seen();
    setModalDialogObserver(stageTwoStepTwo);
    boxes = importFrom(source);
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(seen.openings, 1);
    expectStageTwoHeads();

    // Without the stage's own file beside the source its steps cannot be found.
    press(waterTableWindow, waterTableDelete);
    ASSERT_EQ(liveWaterTable.realCount, 0);
    for (const std::string& file : beside) std::filesystem::remove(file);
    seen = Seen();
    setModalDialogObserver([](WindowRef d, uint16_t number) {
        if (number != 166) return;
        ++seen.openings;
        typeIntoDialogItem(d, analysisSourceStageEdit, "2");
        pressDialogItem(d, itemOk);
    });
    EXPECT_EQ(importFrom(source), std::vector<std::string>{"Failed to locate the analysis data."});
    setModalDialogObserver(nullptr);
    EXPECT_EQ(seen.openings, 1);
    EXPECT_EQ(liveWaterTable.realCount, 0);
}

// A staged steady seepage source (stage 1 between heads 2 and 1, stage 2 between 3 and 1)
// solved from the menu, its result area then written again without the stages' own step
// lists, as a staged run that keeps none writes it. The dialog offers stage 1 with the
// step field greyed at 1; each stage typed gives every element node gamma_w (h - y) of
// that stage's heads, h = 2 - x / 4 and h = 3 - x / 2.
TEST_F(WaterTableWindow, AStagedSourceWithoutStepListsOfItsStagesGivesEachStagesEnd) {
    Curve *leftSide = nullptr, *rightSide = nullptr;
    ASSERT_NO_FATAL_FAILURE(twoStageSeepageModel(false, leftSide, rightSide));
    const std::string name = "water-table-staged-steady-source";
    solveSaved(name);
    const std::string source = testArtifactPath(name.c_str()) + "/" + name + ".mtr";
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, 2);
    ASSERT_NE(resultArea.stepResultHeader[19] & 0xFF, 0) << "the run keeps its stages' step lists";
    {
        FILE* file = fopen(source.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        const int32_t kept = resultArea.stepResultHeader[19];
        resultArea.stepResultHeader[19] = 0;
        EXPECT_TRUE(writeResultArea(file));
        resultArea.stepResultHeader[19] = kept;
        fclose(file);
    }
    for (Curve* side : {leftSide, rightSide})
        for (Curve* segment = side; segment; segment = segment->next) segment->fieldSetA = nullptr;
    analysisSettings.staged = 0;
    stageTables.currentStage = nullptr;
    plainStrainSoil(20.0);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableImportRadio);

    struct Seen {
        int openings = 0;
        std::string stage, step;
        bool stageLive = false, stepLive = true;
    };
    static Seen seen;
    static const char* typedStage;
    struct Case {
        const char* stage;
        double left, right;
    } cases[] = {{"1", 2.0, 1.0}, {"2", 3.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        seen = Seen();
        typedStage = c.stage;
        setModalDialogObserver([](WindowRef d, uint16_t number) {
            if (number != 166) return;
            ++seen.openings;
            seen.stage = shownText(d, analysisSourceStageEdit);
            seen.step = shownText(d, analysisSourceStepEdit);
            seen.stageLive = isWindowEnabled(getDialogItem(d, analysisSourceStageEdit));
            seen.stepLive = isWindowEnabled(getDialogItem(d, analysisSourceStepEdit));
            typeIntoDialogItem(d, analysisSourceStageEdit, typedStage);
            pressDialogItem(d, itemOk);
        });
        std::vector<std::string> boxes = importFrom(source);
        setModalDialogObserver(nullptr);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(seen.openings, 1);
        EXPECT_EQ(seen.stage, "1");
        EXPECT_EQ(seen.step, "1");
        EXPECT_TRUE(seen.stageLive);
        EXPECT_FALSE(seen.stepLive);
        EXPECT_FALSE(analysisDataSource.stagesKeepSteps);
        ASSERT_EQ(liveWaterTable.realCount, countElementNodeEntries());
        std::vector<const Node*> nodes = slotNodes();
        ASSERT_EQ(nodes.size(), (size_t)liveWaterTable.realCount);
        for (size_t k = 0; k < nodes.size(); ++k) {
            const double x = nodes[k]->coordinates[0], y = nodes[k]->coordinates[1];
            const double h = c.left - (c.left - c.right) * x / 4;
            EXPECT_NEAR(liveWaterTable.reals[k], gammaW * (h - y), 1e-6) << x << ", " << y;
        }
        press(waterTableWindow, waterTableDelete);
        ASSERT_EQ(liveWaterTable.realCount, 0);
    }
}

// Two stages with the water at y = 2 assigned in each, "Apply water table for solution"
// unticked in the window in stage 2: a run of stage 1 gives every element node gamma_w
// (2 - y), a run of stage 2 none, as a dry soil.
TEST_F(WaterTableWindow, AStageWithTheWaterTableUntickedRunsDry) {
    plainStrainSoil(20.0);
    analysisSettings.staged = 1;
    while (stageTables.stageCount < 2) ASSERT_TRUE(createStage());
    for (int32_t stage = 0; stage < 2; ++stage) {
        stageTables.currentStageIndex = (int16_t)stage;
        ASSERT_NO_FATAL_FAILURE(openWindow());
        press(waterTableWindow, waterTableElevationRadio);
        typeInto(waterTableWindow, waterTableElevationEdit, "2");
        pumpFor(100);
        press(waterTableWindow, waterTableAssign);
        if (stage == 1) {
            AnsweredMessageBoxes boxes(answerOk);
            press(waterTableWindow, waterTableApplyBox);
            pumpFor(100);
            EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableApplyBox)), 0);
        }
        leaveCurrentCommand(commandNone);
    }
    ASSERT_EQ(waterTable.waterTableData.waterTableCount, 2);
    EXPECT_EQ(waterTable.waterTableData.waterTables[0].flagA, 1);
    EXPECT_EQ(waterTable.waterTableData.waterTables[1].flagA, 0);
    struct Case {
        int16_t stage;
        bool wet;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        stageTables.currentStageIndex = c.stage;
        EXPECT_EQ(waterTableApplied(), c.wet);
        releaseElementPorePressures();
        collectAnalysisElements();
        ASSERT_TRUE(transferPorePressuresToElements());
        int32_t slots = 0;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e) {
                const Element* element = modelTables.surfaceMeshTable[s]->elements[e];
                for (int k = 0; k < element->nodeCount; ++k, ++slots) {
                    double p = element->nodalPorePressures ? element->nodalPorePressures[k] : 0.0;
                    EXPECT_NEAR(p, c.wet ? gammaW * (2.0 - element->nodes[k]->coordinates[1]) : 0.0, 1e-12);
                }
            }
        EXPECT_EQ(slots, 32);
    }
    releaseElementPorePressures();
    stageTables.currentStageIndex = 0;
    analysisSettings.staged = 0;
}

// The column with the water at its top and "Apply water table for solution" unticked,
// saved and opened again from File > Open: the window shows the box unticked over the
// kept elevation, and Solve > Solve gives the dry column, sigma_y = -gamma_sat d and no
// pore pressure.
TEST_F(WaterTableWindow, AnUntickedWaterTableStaysUntickedWhenSavedAndReopened) {
    constexpr double gammaSat = 20.0;
    plainStrainSoil(gammaSat);
    confineColumnUnderItsWeight();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    press(waterTableWindow, waterTableElevationRadio);
    typeInto(waterTableWindow, waterTableElevationEdit, "2");
    pumpFor(100);
    press(waterTableWindow, waterTableAssign);
    {
        AnsweredMessageBoxes boxes(answerOk);
        press(waterTableWindow, waterTableApplyBox);
        pumpFor(100);
    }
    ASSERT_EQ(liveWaterTable.flagA, 0);
    leaveCurrentCommand(commandNone);

    const std::string folder = testArtifactPath("water-table-unticked-reopened");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/unticked.mtr";
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    modelFileState.modelModifiedFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(openModelFileFromMenu(path, "unticked.mtr"));
    }
    pumpFor(100);
    ASSERT_TRUE(waterTable.waterTableDefined);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableElevationRadio)), 1);
    EXPECT_EQ(text(waterTableElevationEdit), "2");
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableApplyBox)), 0);
    leaveCurrentCommand(commandNone);

    solveSaved("water-table-unticked-reopened-solved");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectDryColumn(gammaSat);
}

}  // namespace

namespace {

// What the test answers in "Phreatic Surface Display": a rendering (item 3 "Curve", 4
// "Area fill"), a colour (11 "Gray", 12 "Blue"), "Outline" for the model, and when a
// listing path is given, that path typed into the file field and "Text" pressed.
struct PhreaticAnswer {
    int16_t renderingItem, colorItem;
    std::string listing;
};
PhreaticAnswer phreaticAnswer;

void answerPhreaticDialog(WindowRef dialog, uint16_t number) {
    if (number != 656) return;
    for (int16_t item : {phreaticAnswer.renderingItem, phreaticAnswer.colorItem, (int16_t)8})
        clickDialogButton(getDialogItem(dialog, item));
    if (!phreaticAnswer.listing.empty()) {
        typeIntoDialogItem(dialog, 14, phreaticAnswer.listing.c_str());
        clickDialogButton(getDialogItem(dialog, 13));
    }
    saveScreenshot(dialog, "phreatic-surface-dialog");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class PhreaticSurfaceDisplay : public WaterTableWindow {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        WaterTableWindow::TearDown();
    }
    // The solved block in the front view with the result menus of a seepage project, as
    // its set-up installs them, and no curve picked.
    static void showSolvedBlock(const char* name, double left, double right, int16_t steps = 0) {
        solvedSeepageModel(name, left, right, steps);
        installAnalysisMenus();
        updateMenuStates();
        ASSERT_NO_FATAL_FAILURE(expectFrontView());
        for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
    }
    static void showFromMenu(const PhreaticAnswer& answer) {
        phreaticAnswer = answer;
        setModalDialogObserver(answerPhreaticDialog);
        EXPECT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Seepage", menuHandleById(menuSeepageResult),
                                              "Phreatic Surface"));
        setModalDialogObserver(nullptr);
        pumpFor(100);
    }
};

}  // namespace

// The steady seepage between heads 2 (x = 0) and 1 (x = 4) over the 4 x 2 mesh has the
// pore pressure gamma_w (2 - x/4 - y): Postpro > Seepage > "Phreatic Surface" with "Area
// fill" fills the saturated region below the line y = 2 - x/4 in blue and leaves the
// part above it white; with "Curve" in "Gray" only the line itself is drawn, in silver.
// The points are worked out by hand from the view's scale, 0.1 or more off every
// element edge and diagonal. "Text" writes the line's crossings with the element edges:
// x = 0, 1, 2, 3, 4 with h = 2 - x/4.
TEST_F(PhreaticSurfaceDisplay, TheSaturatedPartIsFilledBelowTheZeroPressureLine) {
    solvedSeepageModel("phreatic-surface-source", 2.0, 1.0);
    // The result menus of a seepage project, as its set-up installs them.
    installAnalysisMenus();
    updateMenuStates();
    ASSERT_NO_FATAL_FAILURE(expectFrontView());
    const std::string listing = testArtifactPath("phreatic-curve.txt");
    std::filesystem::remove(listing);
    struct Point {
        double x, y;
    };
    const Point below[] = {{0.3, 0.6}, {1.3, 1.4}, {2.6, 0.3}, {3.7, 0.6}};
    const Point above[] = {{0.6, 1.95}, {2.3, 1.7}, {3.4, 1.6}, {3.7, 1.3}};
    struct Case {
        const char* name;
        int16_t renderingItem, colorItem;
        ColorRef fill, line;
        bool filled;
    } cases[] = {
        {"phreatic-area-fill.png", 4, 12, stockBrushColor(brushPureBlue), stockPenColor(penBlue1), true},
        {"phreatic-curve-gray.png", 3, 11, stockBrushColor(brushSilver), stockPenColor(penSilver1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        redrawModelView();
        pumpFor(50);
        showFromMenu({c.renderingItem, c.colorItem, c.filled ? listing : std::string()});
        EXPECT_EQ(DisplayMode, displayPhreaticSurface);
        Picture p = capture(c.name);
        auto drawn = [&](const Point& at) {
            ColorRef shown = p.at(columnOf(at.x), rowOf(at.y));
            return shown == c.fill || shown == c.line;
        };
        for (const Point& at : below) EXPECT_EQ(drawn(at), c.filled) << at.x << ", " << at.y;
        for (const Point& at : above) EXPECT_FALSE(drawn(at)) << at.x << ", " << at.y;
        for (double x : {0.5, 1.4, 2.5, 3.6}) {
            bool near = p.near(columnOf(x), rowOf(2.0 - x / 4), 1, c.line) || p.near(columnOf(x), rowOf(2.0 - x / 4), 1, c.fill);
            EXPECT_TRUE(near) << "on the line at x = " << x;
        }
    }

    FILE* file = fopen(listing.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char line[128];
    std::vector<std::string> head;
    for (int i = 0; i < 5 && fgets(line, sizeof line, file); ++i) head.push_back(line);
    EXPECT_EQ(head, (std::vector<std::string>{"    ****  Phreatic Curve ****\n", "\n", "        x              h\n",
                                              "  ------------   ------------\n", "\n"}));
    std::vector<std::pair<double, double>> points;
    double x = 0, h = 0;
    while (fgets(line, sizeof line, file))
        if (sscanf(line, "%lf %lf", &x, &h) == 2) points.emplace_back(x, h);
    fclose(file);
    ASSERT_EQ(points.size(), (size_t)5);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].first, (double)i, 1e-4);
        EXPECT_NEAR(points[i].second, 2.0 - points[i].first / 4, 1e-4);
    }
}

// The same solved block with an "Initial Water Table" laid along y = 1 over 0 <= x <= 2:
// "Area fill" leaves out every element with a node above it (the upper row up to x = 3,
// whose elements share the nodes at x = 2), and fills the rest as before. A boundary set
// of the same kind code (an open flux) on that curve is no water table: nothing is left out.
TEST_F(PhreaticSurfaceDisplay, ElementsReachingAboveTheInitialWaterTableAreLeftOut) {
    ASSERT_NO_FATAL_FAILURE(showSolvedBlock("phreatic-initial-table", 2.0, 1.0));
    Curve* table = layCurve({nodeAt(0, 1), nodeAt(1, 1), nodeAt(2, 1)});
    struct Point {
        double x, y;
    };
    const Point outside[] = {{1.3, 1.4}, {2.4, 1.2}, {0.5, 1.3}};
    const Point inside[] = {{0.3, 0.6}, {2.6, 0.3}, {3.7, 0.6}, {3.2, 1.1}};
    struct Case {
        const char* name;
        int16_t table;
        bool leftOut;
    } cases[] = {{"phreatic-initial-water-table.png", 1, true}, {"phreatic-open-flux-curve.png", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->fieldSetB = table->fieldSetA = nullptr;
        (c.table == 1 ? table->fieldSetB : table->fieldSetA) = appendFieldConditionSet(c.table, seepageWaterTable, 0.0);
        redrawModelView();
        pumpFor(50);
        showFromMenu({4, 12, std::string()});
        EXPECT_EQ(DisplayMode, displayPhreaticSurface);
        Picture p = capture(c.name);
        auto filled = [&](const Point& at) {
            ColorRef shown = p.at(columnOf(at.x), rowOf(at.y));
            return shown == stockBrushColor(brushPureBlue) || shown == stockPenColor(penBlue1);
        };
        for (const Point& at : outside) EXPECT_EQ(filled(at), !c.leftOut) << at.x << ", " << at.y;
        for (const Point& at : inside) EXPECT_TRUE(filled(at)) << at.x << ", " << at.y;
    }
    table->fieldSetA = table->fieldSetB = nullptr;
}

namespace {

// Two points typed into the coordinate bar with the panel's line tool: a new section.
// Each point waits on the tool taking it, not on a pause: a loaded display delivers late.
void typeDischargeLine(double x0, double y0, double x1, double y1) {
    char text[4][32];
    std::snprintf(text[0], sizeof text[0], "%g", x0);
    std::snprintf(text[1], sizeof text[1], "%g", y0);
    std::snprintf(text[2], sizeof text[2], "%g", x1);
    std::snprintf(text[3], sizeof text[3], "%g", y1);
    static size_t before;
    static int32_t curvesBefore;
    before = dischargeSections.size();
    curvesBefore = modelTables.curveCount;
    EXPECT_TRUE(typeIntoCoordinateBarFields({text[0], text[1]}));
    pumpFor(50);
    EXPECT_TRUE(typeIntoCoordinateBarFields({text[2], text[3]}));
    pumpUntil([] { return dischargeSections.size() > before && modelTables.curveCount > curvesBefore; }, 5000);
    pumpFor(50);
}

class FlowDischargePanel : public PhreaticSurfaceDisplay {
protected:
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        PhreaticSurfaceDisplay::TearDown();
    }
    static std::string discharge() { return shownText(dischargePanel, 8); }
    // Postpro > Seepage > item over the view drawn afresh.
    static bool chooseSeepageResult(const char* item) {
        redrawModelView();
        pumpFor(50);
        const bool chosen = chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Seepage",
                                                      menuHandleById(menuSeepageResult), item);
        // On a loaded display the command can come a while after the click.
        pumpUntil([] { return dischargePanel != nullptr || flowPathPanel != nullptr; }, 5000);
        pumpFor(50);
        return chosen;
    }
};

}  // namespace

// Steady confined flow between heads 2 (x = 0) and 1 (x = 4) through the block 2 high, of
// conductivity 0.5 and unit thickness: v = k (h1 - h2) / L = 0.125 along x and the
// discharge through any section across the block Q = v A = 0.25. Postpro > Seepage >
// "Discharge" takes the selected left side (a meshed curve) as its first section; a line
// typed from (2.5, -0.5) to (2.5, 2.5) with the panel's line tool runs 0.5 past the block
// at both ends: dry there, wet across it with Q, its points turned so that the flow
// crosses from right to left. Leaving the tool takes the drawn line away.
TEST_F(FlowDischargePanel, TheDischargeAcrossTheBlockIsTheConductivityTimesTheGradientTimesTheArea) {
    const double k = 0.5, h1 = 2.0, h2 = 1.0, L = 4.0, A = 2.0 * 1.0, expected = k * (h1 - h2) / L * A;
    ASSERT_NO_FATAL_FAILURE(showSolvedBlock("flow-discharge-source", h1, h2));
    Curve* leftSide = curveThrough(0, 0, 0, 2);
    ASSERT_NE(leftSide, nullptr);
    leftSide->selected = 1;
    const int32_t curves = modelTables.curveCount;
    ASSERT_TRUE(chooseSeepageResult("Discharge"));
    ASSERT_NE(dischargePanel, nullptr);
    char title[64] = "";
    getWindowTitle(dischargePanel, title, sizeof title);
    EXPECT_STREQ(title, "Flow Discharge");
    EXPECT_EQ(DisplayMode, displayFlowDischarge);
    ASSERT_EQ(dischargeSections.size(), (size_t)1);
    ASSERT_EQ(dischargeSections[0].segments.size(), (size_t)1);
    EXPECT_TRUE(dischargeSections[0].segments[0].wet);
    EXPECT_NEAR(dischargeSections[0].total(), expected, 1e-9);
    EXPECT_EQ(discharge(), "Discharge=0.25");
    // Choosing the item again only raises the panel.
    WindowRef panel = dischargePanel;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Seepage", menuHandleById(menuSeepageResult),
                                          "Discharge"));
    pumpFor(50);
    EXPECT_EQ(dischargePanel, panel);
    EXPECT_EQ(dischargeSections.size(), (size_t)1);

    // "Input curve" is the panel's start mode: the line tool.
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);
    ASSERT_NO_FATAL_FAILURE(typeDischargeLine(2.5, -0.5, 2.5, 2.5));
    ASSERT_EQ(modelTables.curveCount, curves + 1);
    ASSERT_EQ(dischargeSections.size(), (size_t)2);
    const DischargeSection& line = dischargeSections[1];
    ASSERT_EQ(line.segments.size(), (size_t)3);
    struct Expected {
        bool wet;
        double q, y0, y1;
    } rows[] = {{false, 0.0, -0.5, 0.0}, {true, expected, 2.0, 0.0}, {false, 0.0, 2.0, 2.5}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DischargeSegment& s = line.segments[i];
        EXPECT_EQ(s.wet, rows[i].wet);
        EXPECT_NEAR(s.discharge, rows[i].q, 1e-9);
        EXPECT_NEAR(s.startPoint[0], 2.5, 1e-12);
        EXPECT_NEAR(s.endPoint[0], 2.5, 1e-12);
        EXPECT_NEAR(s.startPoint[1], rows[i].y0, 1e-9);
        EXPECT_NEAR(s.endPoint[1], rows[i].y1, 1e-9);
    }
    EXPECT_EQ(discharge(), "Discharge=0.25");
    Picture p = capture("flow-discharge-sections.png");
    saveScreenshot(dischargePanel, "flow-discharge-panel");
    const ColorRef red = stockPenColor(penRed1), black = stockPenColor(penBlack1);
    EXPECT_TRUE(p.near(columnOf(2.5), rowOf(1.3), 1, red));
    EXPECT_TRUE(p.near(columnOf(2.5), rowOf(-0.25), 1, black));
    EXPECT_TRUE(p.near(columnOf(0.0), rowOf(0.3), 1, red));

    // Leaving the tool drops its sections and the line drawn for it.
    leaveCurrentCommand(commandNone);
    pumpFor(50);
    EXPECT_EQ(dischargePanel, nullptr);
    EXPECT_TRUE(dischargeSections.empty());
    EXPECT_EQ(modelTables.curveCount, curves);
    EXPECT_EQ(curveDrawnHook, nullptr);
}

// A meshed curve between the two meshes (x = 2) is an edge of an element on each side; its
// discharge is still v A = 0.25, each edge counted once. A cut-off wall carries no flow:
// with the left mesh's elements made cut-offs after the run, the left side (whose edges
// only they hold) gives one dry segment of 0, and x = 2 the right mesh's 0.25.
TEST_F(FlowDischargePanel, EachEdgeOfAMeshedCurveCountsOnceAndCutOffWallsNotAtAll) {
    const double k = 0.5, h1 = 2.0, h2 = 1.0, L = 4.0, A = 2.0 * 1.0, expected = k * (h1 - h2) / L * A;
    ASSERT_NO_FATAL_FAILURE(showSolvedBlock("flow-discharge-shared-side", h1, h2));
    Curve* shared = curveThrough(2, 0, 2, 2);
    if (!shared) shared = layBoundaryCurvesWithSharedSide();
    Curve* leftSide = curveThrough(0, 0, 0, 2);
    ASSERT_NE(leftSide, nullptr);
    SurfaceMesh* left = nullptr;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e)
            for (int16_t n = 0; n < 4; ++n)
                if (modelTables.surfaceMeshTable[s]->elements[e]->nodes[n]->coordinates[0] < 1e-9)
                    left = modelTables.surfaceMeshTable[s];
    ASSERT_NE(left, nullptr);
    PropertySet* wall = createPropertySet(elementCutoff, 1);
    struct Case {
        const char* name;
        Curve* curve;
        bool cutOff, wet;
        double q;
    } cases[] = {
        {"the shared side", shared, false, true, expected},
        {"the left side beside cut-offs", leftSide, true, false, 0.0},
        {"the shared side beside cut-offs", shared, true, true, expected},
    };
    std::vector<PropertySet*> kept;
    for (int32_t e = 0; e < left->elementCount; ++e) kept.push_back(left->elements[e]->propertySet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t e = 0; e < left->elementCount; ++e) left->elements[e]->propertySet = c.cutOff ? wall : kept[(size_t)e];
        for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->selected = 0;
        c.curve->selected = 1;
        ASSERT_TRUE(chooseSeepageResult("Discharge"));
        ASSERT_EQ(dischargeSections.size(), (size_t)1);
        const DischargeSection& section = dischargeSections[0];
        ASSERT_EQ(section.segments.size(), (size_t)1);
        EXPECT_EQ(section.segments[0].wet, c.wet);
        EXPECT_NEAR(section.total(), c.q, 1e-9);
        saveScreenshot(mainFrameWindow, c.cutOff ? "flow-discharge-cut-off" : "flow-discharge-shared-side");
        leaveCurrentCommand(commandNone);
        pumpFor(50);
    }
    for (int32_t e = 0; e < left->elementCount; ++e) left->elements[e]->propertySet = kept[(size_t)e];
}

// In the same block the velocity is 0.125 along x everywhere: Postpro > Seepage > "Flow
// Path" and a click in the block trace the straight line through the clicked point along
// x, between the inflow end x = 0 and the outflow end x = 4 through the point, and the
// panel reads that velocity.
TEST_F(FlowDischargePanel, AFlowPathFromAPointRunsAlongTheGradientToTheOutflowEnd) {
    const double k = 0.5, h1 = 2.0, h2 = 1.0, L = 4.0, v = k * (h1 - h2) / L;
    ASSERT_NO_FATAL_FAILURE(showSolvedBlock("flow-path-source", h1, h2));
    ASSERT_TRUE(chooseSeepageResult("Flow Path"));
    ASSERT_NE(flowPathPanel, nullptr);
    EXPECT_EQ(DisplayMode, displayFlowPath);
    EXPECT_EQ(shownText(flowPathPanel, 5), "Vx = ?");
    clickInView(columnOf(1.3), rowOf(0.7));
    pumpFor(100);
    ASSERT_EQ(flowPaths.size(), (size_t)1);
    const FlowPath& path = flowPaths[0];
    ASSERT_GE(path.size(), (size_t)3);
    const double y = path[0][1];
    EXPECT_NEAR(y, 0.7, 0.02);
    // From one end through the point to the other, whichever way it was traced first.
    const bool fromInflow = path.front()[0] < path.back()[0];
    EXPECT_NEAR(std::min(path.front()[0], path.back()[0]), 0.0, 1e-9);
    EXPECT_NEAR(std::max(path.front()[0], path.back()[0]), L, 1e-9);
    bool throughPoint = false;
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_NEAR(path[i][1], y, 1e-9) << i;
        if (i > 0) { EXPECT_GE((path[i][0] - path[i - 1][0]) * (fromInflow ? 1 : -1), 0.0) << i; }
        throughPoint = throughPoint || std::fabs(path[i][0] - 1.3) < 0.02;
    }
    EXPECT_TRUE(throughPoint);
    double shown = 0;
    EXPECT_EQ(sscanf(shownText(flowPathPanel, 5).c_str(), "Vx = %lf", &shown), 1);
    EXPECT_NEAR(shown, v, 1e-9);
    EXPECT_EQ(sscanf(shownText(flowPathPanel, 6).c_str(), "Vy = %lf", &shown), 1);
    EXPECT_NEAR(shown, 0.0, 1e-9);
    EXPECT_EQ(sscanf(shownText(flowPathPanel, 7).c_str(), "V  = %lf", &shown), 1);
    EXPECT_NEAR(shown, v, 1e-9);
    Picture p = capture("flow-path-traced.png");
    saveScreenshot(flowPathPanel, "flow-path-panel");
    const ColorRef blue = stockPenColor(penBlue1);
    for (double x : {0.4, 2.2, 3.6}) EXPECT_TRUE(p.near(columnOf(x), rowOf(y), 1, blue)) << x;
    leaveCurrentCommand(commandNone);
    pumpFor(50);
    EXPECT_EQ(flowPathPanel, nullptr);
    EXPECT_TRUE(flowPaths.empty());
}

namespace {

struct ExpectedSegment {
    bool wet;
    double q, y0, y1;
};

void expectSegments(const DischargeSection& section, double x, const std::vector<ExpectedSegment>& rows) {
    ASSERT_EQ(section.segments.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const DischargeSegment& s = section.segments[i];
        EXPECT_EQ(s.wet, rows[i].wet);
        EXPECT_NEAR(s.discharge, rows[i].q, 1e-9);
        EXPECT_NEAR(s.startPoint[0], x, 1e-12);
        EXPECT_NEAR(s.endPoint[0], x, 1e-12);
        EXPECT_NEAR(s.startPoint[1], rows[i].y0, 1e-9);
        EXPECT_NEAR(s.endPoint[1], rows[i].y1, 1e-9);
    }
}

}  // namespace

// In the same block (v = k (h1 - h2) / L = 0.125 along x) a line drawn upward that ends
// inside an element carries v times the length of the block it crosses: the piece of the
// element holding its end runs to that end, with the velocity found there. The flow
// crosses each line from its right to its left, so the wet stretch is stored from top to
// bottom.
TEST_F(FlowDischargePanel, ALineEndingInsideTheBlockCarriesTheFlowOfThePartItCrosses) {
    const double k = 0.5, h1 = 2.0, h2 = 1.0, L = 4.0, v = k * (h1 - h2) / L;
    ASSERT_NO_FATAL_FAILURE(showSolvedBlock("flow-discharge-inside", h1, h2));
    ASSERT_TRUE(chooseSeepageResult("Discharge"));
    ASSERT_NE(dischargePanel, nullptr);
    ASSERT_TRUE(dischargeSections.empty());
    struct Case {
        double x, y0, y1;
        std::vector<ExpectedSegment> segments;
    } cases[] = {
        // Ends in the upper row: wet from the bottom of the block up to its end.
        {1.5, -0.5, 1.5, {{false, 0.0, -0.5, 0.0}, {true, v * 1.5, 1.5, 0.0}}},
        // Starts in the lower row and leaves through the top.
        {2.5, 0.5, 2.5, {{true, v * 1.5, 2.0, 0.5}, {false, 0.0, 2.0, 2.5}}},
        // Both ends inside, in two elements.
        {3.5, 0.25, 1.75, {{true, v * 1.5, 1.75, 0.25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const size_t before = dischargeSections.size();
        typeDischargeLine(c.x, c.y0, c.x, c.y1);
        ASSERT_EQ(dischargeSections.size(), before + 1);
        ASSERT_NO_FATAL_FAILURE(expectSegments(dischargeSections.back(), c.x, c.segments));
        char shown[64];
        std::snprintf(shown, sizeof shown, "Discharge=%g", v * 1.5);
        EXPECT_EQ(discharge(), shown);
    }
    Picture p = capture("flow-discharge-line-ends-inside.png");
    const ColorRef red = stockPenColor(penRed1);
    EXPECT_TRUE(p.near(columnOf(1.5), rowOf(1.3), 1, red));
    EXPECT_TRUE(p.near(columnOf(2.5), rowOf(0.7), 1, red));
    EXPECT_TRUE(p.near(columnOf(3.5), rowOf(1.6), 1, red));

    // "Modify curve": the last line picked with Reshape and its top end moved to (3.5, 2.5)
    // by typed coordinates; its own section follows, now leaving through the top.
    const size_t sections = dischargeSections.size();
    Curve* last = dischargeSections.back().curve;
    clickDialogButton(getDialogItem(dischargePanel, 5));
    pumpFor(50);
    ASSERT_NE(dischargePanel, nullptr);
    ASSERT_EQ(toolState[wordCurrentTool], toolReshapeCurve);
    clickInView(columnOf(3.5), rowOf(1.0));
    pumpFor(50);
    ASSERT_EQ(curveReshape.target, last);
    clickInView(columnOf(3.5), rowOf(1.75));
    pumpFor(50);
    ASSERT_TRUE(typeIntoCoordinateBarFields({"3.5", "2.5"}));
    pumpFor(100);
    ASSERT_EQ(dischargeSections.size(), sections);
    EXPECT_EQ(dischargeSections.back().curve, last);
    ASSERT_NO_FATAL_FAILURE(
        expectSegments(dischargeSections.back(), 3.5, {{true, v * 1.75, 2.0, 0.25}, {false, 0.0, 2.0, 2.5}}));
    char shown[64];
    std::snprintf(shown, sizeof shown, "Discharge=%g", v * 1.75);
    EXPECT_EQ(discharge(), shown);
    capture("flow-discharge-line-reshaped.png");
}

// The pore pressure of the block is gamma_w (2 - x/4 - y), negative above y = 2 - x/4:
// the top nodes x = 1, 2, 3 of a soil without unsaturated behaviour (its conductivity
// function present and off) are dry and carry no flow, so across the upper element of
// the line x = 2.5 the normal velocity falls linearly from v at y = 1 to 0 at y = 2 and
// the section passes v (1 + 1/2). With the function on, or without one, no node is dry and
// the section passes v times the height 2.
TEST_F(FlowDischargePanel, DryNodesOfASoilWithoutUnsaturatedBehaviourCarryNoFlow) {
    const double k = 0.5, h1 = 2.0, h2 = 1.0, L = 4.0, v = k * (h1 - h2) / L;
    ASSERT_NO_FATAL_FAILURE(showSolvedBlock("flow-discharge-dry", h1, h2));
    PropertySet* soil = getPropertySetOfObject(modelTables.elementTable[0]);
    ASSERT_NE(soil, nullptr);
    ASSERT_NE(soil->conductivityFunction, nullptr);
    struct Case {
        const char* name;
        int inUse;  // -1: no function record
        double q;
        bool topDry;
    } cases[] = {
        {"flow-discharge-unsaturated-soil.png", 1, v * 2.0, false},
        {"flow-discharge-dry-nodes.png", 0, v * 1.5, true},
        {"flow-discharge-no-soil-function.png", -1, v * 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inUse >= 0) {
            if (!soil->conductivityFunction) soil->conductivityFunction = allocateArray<SoilFunctionRecord>(1);
            soil->conductivityFunction->inUse = (uint8_t)c.inUse;
        } else if (soil->conductivityFunction) {
            freeBlock(soil->conductivityFunction);
            soil->conductivityFunction = nullptr;
        }
        for (int32_t n = 0; n < modelTables.curveCount; ++n) modelTables.curveTable[n]->selected = 0;
        redrawModelView();
        pumpFor(50);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Seepage", menuHandleById(menuSeepageResult),
                                              "Discharge"));
        pumpFor(100);
        ASSERT_NE(dischargePanel, nullptr);
        ASSERT_EQ(dryMark.size(), (size_t)modelTables.nodeCount);
        for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
            const Node* node = modelTables.nodeTable[n];
            const double x = node->coordinates[0], y = node->coordinates[1], head = 2.0 - x / 4 - y;
            if (std::fabs(head) < 1e-6) continue;  // on the zero line: left to rounding
            EXPECT_EQ(dryMark[(size_t)n], c.topDry && head < 0.0 ? 1 : 0) << x << ", " << y;
        }
        typeDischargeLine(2.5, -0.5, 2.5, 2.5);
        ASSERT_EQ(dischargeSections.size(), (size_t)1);
        ASSERT_NO_FATAL_FAILURE(
            expectSegments(dischargeSections[0], 2.5, {{false, 0.0, -0.5, 0.0}, {true, c.q, 2.0, 0.0}, {false, 0.0, 2.0, 2.5}}));
        Picture p = capture(c.name);
        EXPECT_TRUE(p.near(columnOf(2.5), rowOf(1.5), 1, stockPenColor(penRed1)));
        leaveCurrentCommand(commandNone);
        pumpFor(50);
        ASSERT_EQ(dischargePanel, nullptr);
    }
    if (soil->conductivityFunction) freeBlock(soil->conductivityFunction);
    soil->conductivityFunction = nullptr;
}

// The panel's radio follows the tool chosen on the tool bar: the curve selection is
// "Select curve", Reshape "Modify curve", the line "Input curve"; the panel stays open.
// In "Select curve" a click on the right side of the block makes it a section, which
// passes v times the height 2.
TEST_F(FlowDischargePanel, ToolsChosenOnTheToolBarMoveThePanelsRadio) {
    const double k = 0.5, h1 = 2.0, h2 = 1.0, L = 4.0, v = k * (h1 - h2) / L;
    ASSERT_NO_FATAL_FAILURE(showSolvedBlock("flow-discharge-tools", h1, h2));
    ASSERT_TRUE(chooseSeepageResult("Discharge"));
    ASSERT_NE(dischargePanel, nullptr);
    const WindowRef panel = dischargePanel;
    auto checkedRadio = [&] {
        for (int16_t item = 3; item <= 5; ++item)
            if (getButtonCheckState(getDialogItem(panel, item)) == 1) return item;
        return (int16_t)0;
    };
    EXPECT_EQ(checkedRadio(), 4);
    struct Step {
        int16_t tool, radio, mode;
    } steps[] = {{toolSelectCurve, 3, 0}, {toolReshapeCurve, 5, 2}, {toolStraightLine, 4, 1}, {toolSelectCurve, 3, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tool);
        clickToolBarButton(s.tool);
        pumpFor(50);
        ASSERT_EQ(dischargePanel, panel);
        EXPECT_EQ(toolState[wordCurrentTool], s.tool);
        EXPECT_EQ(checkedRadio(), s.radio);
        EXPECT_EQ(dischargeMode, s.mode);
    }
    clickInView(columnOf(4.0), rowOf(0.5));
    pumpFor(100);
    ASSERT_EQ(dischargeSections.size(), (size_t)1);
    EXPECT_EQ(dischargeSections[0].curve, curveThrough(4, 0, 4, 2));
    EXPECT_NEAR(dischargeSections[0].total(), v * 2.0, 1e-9);
    saveScreenshot(dischargePanel, "flow-discharge-radio-follows-tool");
    capture("flow-discharge-picked-side.png");
}

// A transient run of 40 steps of 1 from head 4 everywhere towards the steady flow between
// heads 2 and 1 (k = 0.5, storage 1, so the slowest mode decays by 1/(1 + 0.31) a step):
// Postpro > Seepage > "Discharge" opens the Multi-step View with the panel right-aligned
// 2 pixels under it. The left side chosen as the section, the step picked in the browser
// gives that step's discharge: at step 40 the steady k (h1 - h2) / L A = 0.25; at step 1
// the block still drains out of its left side, far more and the other way; back at step
// 40 the steady value again.
TEST_F(FlowDischargePanel, TheStepChosenInTheBrowserGivesThatStepsDischarge) {
    const double k = 0.5, h1 = 2.0, h2 = 1.0, L = 4.0, A = 2.0 * 1.0, steady = k * (h1 - h2) / L * A;
    const int16_t steps = 40;
    ASSERT_NO_FATAL_FAILURE(showSolvedBlock("flow-discharge-transient", h1, h2, steps));
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, steps);
    Curve* leftSide = curveThrough(0, 0, 0, 2);
    ASSERT_NE(leftSide, nullptr);
    leftSide->selected = 1;
    ASSERT_TRUE(chooseSeepageResult("Discharge"));
    ASSERT_NE(dischargePanel, nullptr);
    ASSERT_NE(multiStepViewWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], -318) << "the tool stays the current command";
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);
    PixelRect browser, panel;
    getWindowRect(multiStepViewWindow, &browser);
    getWindowRect(dischargePanel, &panel);
    EXPECT_EQ(panel.right, browser.right);
    EXPECT_EQ(panel.top, browser.bottom + 2);
    ASSERT_EQ(dischargeSections.size(), (size_t)1);

    struct Row {
        const char* entry;
        int32_t record;
    } rows[] = {{"40", 39}, {"1", 0}, {"40", 39}};
    std::vector<double> shown;
    std::vector<double> startY;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, row.entry));
        pumpFor(200);
        ASSERT_EQ(CurrentResultStep.transientStep, row.record);
        ASSERT_EQ(DisplayMode, displayFlowDischarge);
        ASSERT_EQ(dischargeSections.size(), (size_t)1);
        ASSERT_EQ(dischargeSections[0].segments.size(), (size_t)1);
        const DischargeSegment& s = dischargeSections[0].segments[0];
        EXPECT_TRUE(s.wet);
        shown.push_back(dischargeSections[0].total());
        startY.push_back(s.startPoint[1]);
        char expected[64];
        std::snprintf(expected, sizeof expected, "Discharge=%g", shown.back());
        EXPECT_EQ(discharge(), expected);
    }
    EXPECT_NEAR(shown[0], steady, 1e-3 * steady);
    EXPECT_NEAR(shown[2], shown[0], 1e-12);
    EXPECT_GT(shown[1], 2.0 * steady) << "the first step drains the block";
    EXPECT_NE(startY[1], startY[0]) << "the flow at step 1 leaves the block: the ends swap";
    EXPECT_EQ(startY[2], startY[0]);
    Picture p = capture("flow-discharge-transient-last-step.png");
    saveScreenshot(multiStepViewWindow, "flow-discharge-transient-browser");
    EXPECT_TRUE(p.near(columnOf(0.0), rowOf(0.3), 1, stockPenColor(penRed1)));

    // Leaving the tool closes the browser it opened.
    leaveCurrentCommand(commandNone);
    pumpFor(50);
    EXPECT_EQ(dischargePanel, nullptr);
    EXPECT_EQ(multiStepViewWindow, nullptr);
}

// The same transient run: Postpro > Seepage > "Flow Path" opens the Multi-step View too,
// the panel under it. A press at (1.3, 0.7) reads the velocity of the step chosen there:
// the steady k (h1 - h2) / L = 0.125 along +x at step 40; at step 1 the water still runs
// out towards the left side (head 2 there, 4 inside), Vx negative.
TEST_F(FlowDischargePanel, TheFlowPathVelocityIsThatOfTheStepChosenInTheBrowser) {
    const double k = 0.5, h1 = 2.0, h2 = 1.0, L = 4.0, v = k * (h1 - h2) / L;
    ASSERT_NO_FATAL_FAILURE(showSolvedBlock("flow-path-transient", h1, h2, 40));
    ASSERT_TRUE(chooseSeepageResult("Flow Path"));
    ASSERT_NE(flowPathPanel, nullptr);
    ASSERT_NE(multiStepViewWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], -319);
    PixelRect browser, panel;
    getWindowRect(multiStepViewWindow, &browser);
    getWindowRect(flowPathPanel, &panel);
    EXPECT_EQ(panel.right, browser.right);
    EXPECT_EQ(panel.top, browser.bottom + 2);
    auto shownVelocity = [](int16_t item, const char* format) {
        double value = std::nan("");
        EXPECT_EQ(sscanf(shownText(flowPathPanel, item).c_str(), format, &value), 1);
        return value;
    };
    std::vector<double> vx;
    for (const char* entry : {"40", "1"}) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, entry));
        pumpFor(200);
        ASSERT_EQ(CurrentResultStep.transientStep, std::atoi(entry) - 1);
        ASSERT_EQ(DisplayMode, displayFlowPath);
        clickInView(columnOf(1.3), rowOf(0.7));
        pumpFor(100);
        vx.push_back(shownVelocity(5, "Vx = %lf"));
        EXPECT_NEAR(shownVelocity(6, "Vy = %lf"), 0.0, 1e-9) << "the heads vary along x only";
    }
    EXPECT_NEAR(vx[0], v, 1e-3 * v);
    EXPECT_LT(vx[1], 0.0);
    saveScreenshot(mainFrameWindow, "flow-path-transient-first-step");
    leaveCurrentCommand(commandNone);
    pumpFor(50);
    EXPECT_EQ(flowPathPanel, nullptr);
    EXPECT_EQ(multiStepViewWindow, nullptr);
}

// The same transient run: "Phreatic Surface" with "Area fill" in blue opens the Multi-step
// View, and each step chosen there fills that step's saturated part. At step 40 the steady
// line y = 2 - x/4 leaves (2.3, 1.7) above it, dry and white; at step 1 the block is still
// near its starting head 4, so the same point is wet and filled. (1.3, 0.4) is wet in both.
TEST_F(FlowDischargePanel, ThePhreaticFillFollowsTheStepChosenInTheBrowser) {
    ASSERT_NO_FATAL_FAILURE(showSolvedBlock("phreatic-transient", 2.0, 1.0, 40));
    redrawModelView();
    pumpFor(50);
    showFromMenu({4, 12, std::string()});
    ASSERT_NE(multiStepViewWindow, nullptr);
    const ColorRef fill = stockBrushColor(brushPureBlue), line = stockPenColor(penBlue1);
    struct Row {
        const char* entry;
        bool upperPointWet;
    } rows[] = {{"40", false}, {"1", true}, {"40", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, row.entry));
        pumpFor(200);
        ASSERT_EQ(CurrentResultStep.transientStep, std::atoi(row.entry) - 1);
        EXPECT_EQ(DisplayMode, displayPhreaticSurface);
        Picture p = capture(std::string("phreatic-transient-step-") + row.entry + ".png");
        auto wet = [&](double x, double y) {
            ColorRef shown = p.at(columnOf(x), rowOf(y));
            return shown == fill || shown == line;
        };
        EXPECT_EQ(wet(2.3, 1.7), row.upperPointWet);
        EXPECT_TRUE(wet(1.3, 0.4));
    }
    closeStepBrowser(0);
}

// The Water Table window of a stress model in the running program on two-surfaces.mtr
// (4 x 2 unit cells): the pore pressures and gradients of a solved seepage model of the
// same mesh imported through it, a typed elevation giving the pore pressures of a column
// under its own weight, and the stage copies Assign and Delete write.
#include <gtest/gtest.h>

#include "analysis/analysis_control.h"
#include "analysis/analysis_element_list.h"
#include "analysis/field_time_stepping.h"
#include "analysis/pore_pressures.h"
#include "analysis/seepage_slope.h"
#include "attributes/attribute_menus.h"
#include "attributes/boundary_conditions.h"
#include "attributes/boundary_sets.h"
#include "attributes/field_conditions.h"
#include "attributes/property_set_records.h"
#include "attributes/water_table_window.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/stage_table.h"
#include "platform/window_system.h"
#include "shell/command_dispatch.h"
#include "shell/tool_state.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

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

    static void giveEveryElement(PropertySet* set) {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
            mesh->propertySets[0] = set;
            for (int32_t e = 0; e < mesh->elementCount; ++e) mesh->elements[e]->propertySet = set;
        }
    }
    // A steady plane-seepage model of the mesh between heads 4 (x = 0) and 2 (x = 4),
    // saved and solved from the Solve menu: its file holds the heads 4 - x / 2.
    static std::string solvedTwoHeadSeepageModel() {
        clearAllPropertySets();
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.transient = 0;
        resolveAnalysisKind();
        relabelAttributeMenuItems();
        fluidUnitWeight = gammaW;
        zeroHeadReferenceLevel = 0.0;
        PropertySet* soil = createPropertySet(elementPlaneSeepage, 1);
        soil->materialModel = 1;
        soil->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& p = soil->parameters;
            p.conductivityX[s] = p.conductivityY[s] = p.conductivityZ[s] = 1e-3;
            p.unitWeight[s] = 1.0;
            p.thickness[s] = 1.0;
        }
        giveEveryElement(soil);
        FieldConditionSet* high = appendFieldConditionSet(0, seepageConfinedHead, 4.0);
        FieldConditionSet* low = appendFieldConditionSet(0, seepageConfinedHead, 2.0);
        Curve* left = curveThrough(0, 0, 0, 2);
        Curve* right = curveThrough(4, 0, 4, 2);
        EXPECT_NE(left, nullptr);
        EXPECT_NE(right, nullptr);
        for (Curve* segment = left; segment; segment = segment->next) segment->fieldSetA = high;
        for (Curve* segment = right; segment; segment = segment->next) segment->fieldSetA = low;
        solveSaved("water-table-seepage-source");
        for (Curve* segment = left; segment; segment = segment->next) segment->fieldSetA = nullptr;
        for (Curve* segment = right; segment; segment = segment->next) segment->fieldSetA = nullptr;
        return testArtifactPath("water-table-seepage-source") + "/water-table-seepage-source.mtr";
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
    // Saved as <name>/<name>.mtr among the artifacts and solved from Solve > Solve, its
    // options accepted; any box of the run is a failure.
    static void solveSaved(const std::string& name) {
        std::string folder = testArtifactPath(name.c_str());
        std::filesystem::create_directories(folder);
        std::string file = name + ".mtr";
        snprintf(modelFileName, sizeof modelFileName, "%s", file.c_str());
        EXPECT_TRUE(saveModelToPath((folder + "/" + file).c_str()));
        modelModifiedFlag = 0;
        acceptRunOptionsAsTheyOpen(true);
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpFor(200);
        for (int turn = 0; turn < 40 && solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        EXPECT_EQ(solutionState, statusSolved);
    }
    static std::vector<double> storedComponent(int32_t group, int32_t c) {
        int32_t count = 0;
        std::vector<double> values;
        if (!loadResultComponent(group, c, 1, evaluateStoredComponent, &count)) return values;
        for (int32_t i = 0; i < count; ++i) values.push_back(getResultValue(i));
        return values;
    }
    static bool enabled(int16_t item) { return isWindowEnabled(getDialogItem(waterTableWindow, item)); }
    static double slotPressure(const Element* e, int k) { return e->nodalPorePressures ? e->nodalPorePressures[k] : NAN; }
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
};

// The heads of the seepage model are 4 - x / 2 throughout: imported through Assign >
// "Water Table", "Import seepage analysis data" and Import, each element node of the
// stress model takes gamma_w (h - y) and each element the gradient of total head
// (-1/2, 0). A file without results is refused first and assigns nothing.
TEST_F(WaterTableWindow, SeepageResultsImportedThroughTheWindowGiveEachElementNodeItsPressure) {
    const std::string source = solvedTwoHeadSeepageModel();
    ASSERT_TRUE(std::filesystem::exists(source));
    plainStrainSoil(20.0);
    const std::string unsolved = testArtifactPath("water-table-seepage-source") + "/unsolved-stress.mtr";
    ASSERT_TRUE(saveModelToPath(unsolved.c_str()));

    ASSERT_NO_FATAL_FAILURE(openWindow());
    char title[256] = "";
    getWindowTitle(waterTableWindow, title, sizeof title);
    EXPECT_STREQ(title, "Water Table");
    EXPECT_EQ(text(waterTableAssign), "Assign");
    press(waterTableWindow, waterTableImportRadio);
    EXPECT_EQ(liveWaterTable.kind, waterTableImported);
    EXPECT_EQ(text(waterTableAssign), "Import");
    EXPECT_TRUE(enabled(waterTableAssign));
    EXPECT_FALSE(enabled(waterTableDelete));
    EXPECT_FALSE(enabled(waterTableListingButton));

    std::vector<std::string> boxes = importFrom(unsolved);
    EXPECT_EQ(boxes, std::vector<std::string>{"No pore pressure data."});
    EXPECT_EQ(liveWaterTable.realCount, 0);
    EXPECT_FALSE(waterTableDefined);

    boxes = importFrom(source);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(waterTableDefined);
    ASSERT_NE(waterTableData.waterTables, nullptr);
    const WaterTableDefinition& stored = waterTableData.waterTables[0];
    EXPECT_EQ(stored.kind, waterTableImported);
    EXPECT_EQ(stored.flagA, 1) << "Apply water table for solution";
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableApplyBox)), 1);
    ASSERT_EQ(stored.realCount, countElementNodeEntries());
    ASSERT_EQ(stored.pointCount, 8);
    for (int32_t e = 0; e < stored.pointCount; ++e) {
        EXPECT_NEAR(stored.points[0][e], -0.5, 1e-6) << "element " << e;
        EXPECT_NEAR(stored.points[1][e], 0.0, 1e-6) << "element " << e;
    }
    EXPECT_FALSE(enabled(waterTableAssign));
    EXPECT_TRUE(enabled(waterTableDelete));
    EXPECT_TRUE(enabled(waterTableListingButton));
    saveScreenshot(mainFrameWindow, "water-table-window-imported");

    // What the run hands the elements.
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(waterTableWindow, nullptr);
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

    // Opened again it shows the record; Delete takes the water table off.
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(getButtonCheckState(getDialogItem(waterTableWindow, waterTableImportRadio)), 1);
    EXPECT_TRUE(enabled(waterTableDelete));
    press(waterTableWindow, waterTableDelete);
    EXPECT_FALSE(waterTableDefined);
    EXPECT_EQ(waterTableData.waterTables[0].realCount, 0);
    EXPECT_EQ(waterTableData.waterTables[0].flagA, 0);
    EXPECT_TRUE(enabled(waterTableAssign));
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
    ASSERT_TRUE(waterTableDefined);
    const WaterTableDefinition& stored = waterTableData.waterTables[0];
    EXPECT_EQ(stored.kind, waterTableByLevel);
    EXPECT_EQ(stored.level, top);
    EXPECT_EQ(stored.flagB, 1);
    EXPECT_TRUE(enabled(waterTableDelete));
    saveScreenshot(waterTableWindow, "water-table-window-elevation");
    leaveCurrentCommand(commandNone);

    solveSaved("water-table-column");
    ASSERT_EQ(solutionState, statusSolved);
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
    EXPECT_EQ(waterTableData.waterTables[0].flagA, 0);
    EXPECT_TRUE(waterTableDefined) << "unticking keeps the water table";
    saveScreenshot(waterTableWindow, "water-table-window-not-applied");
    leaveCurrentCommand(commandNone);

    solveSaved("water-table-column-not-applied");
    ASSERT_EQ(solutionState, statusSolved);
    sigmaY = storedComponent(resultStresses, 1);
    pressure = storedComponent(resultPorePressures, 0);
    ASSERT_GE(sigmaY.size(), (size_t)32);
    checkedMidHeight = 0;
    for (int32_t e = 0, slot = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (element->nodeCount != 4) continue;
        for (int k = 0; k < 4; ++k, ++slot) {
            double p = slot < (int32_t)pressure.size() ? pressure[(size_t)slot] : 0.0;
            EXPECT_EQ(p, 0.0) << "slot " << slot;
            double depth = top - element->nodes[k]->coordinates[1];
            if (std::fabs(depth - 1.0) > 1e-9) continue;
            EXPECT_NEAR(sigmaY[(size_t)slot], -gammaSat * depth, 1e-4);
            ++checkedMidHeight;
        }
    }
    EXPECT_EQ(checkedMidHeight, 16);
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
        ASSERT_EQ(waterTableData.waterTables[0].curveCount, 20);
        for (int16_t k = 0; k < 20; ++k) EXPECT_EQ(waterTableData.waterTables[0].curves[k], modelTables.curveTable[k]);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
    press(waterTableWindow, waterTableDelete);
    EXPECT_FALSE(waterTableDefined);

    press(waterTableWindow, waterTableCreateRadio);
    ASSERT_NE(waterTableWindow, nullptr) << "the line tool keeps the window";
    EXPECT_EQ(liveWaterTable.kind, waterTableByNewCurves);
    EXPECT_FALSE(enabled(waterTableAssign)) << "no curve drawn yet";
    Curve* top = layCurve({nodeAt(0, 2), nodeAt(4, 2)});
    updateWaterTableButtons();
    EXPECT_TRUE(enabled(waterTableAssign));
    press(waterTableWindow, waterTableAssign);
    ASSERT_TRUE(waterTableDefined);
    ASSERT_EQ(waterTableData.waterTables[0].curveCount, 1);
    EXPECT_EQ(waterTableData.waterTables[0].curves[0], top);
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
    while (stageCount < 3) ASSERT_TRUE(createStage());
    ASSERT_TRUE(sizeWaterTableData(3, 0));
    for (int32_t i = 0; i < 3; ++i) waterTableData.waterTables[i].kind = waterTableByLevel, waterTableData.waterTables[i].level = 9.0, waterTableData.waterTables[i].flagB = 1;
    waterTableDefined = 1;
    currentStageIndex = 1;
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(text(waterTableElevationEdit), "9");
    typeInto(waterTableWindow, waterTableElevationEdit, "1.5");
    pumpFor(100);
    press(waterTableWindow, waterTableAssign);
    const double levels[3] = {waterTableData.waterTables[0].level, waterTableData.waterTables[1].level,
                              waterTableData.waterTables[2].level};
    EXPECT_EQ(levels[0], 9.0);
    EXPECT_EQ(levels[1], 1.5);
    EXPECT_EQ(levels[2], 9.0);
    press(waterTableWindow, waterTableDelete);
    EXPECT_EQ(waterTableData.waterTables[0].flagB, 1);
    EXPECT_EQ(waterTableData.waterTables[1].flagB, 0);
    EXPECT_EQ(waterTableData.waterTables[2].flagB, 0);
    leaveCurrentCommand(commandNone);
    analysisSettings.staged = 0;
}

}  // namespace

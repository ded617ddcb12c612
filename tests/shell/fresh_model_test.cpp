// A fresh model: every unit of model-owned state as a new model has it, whether the
// test asks for it or the user closes a model from the File menu.
#include "model/element_type_codes.h"
#include "model/result_groups.h"
#include "shell/menu_ids.h"
#include "tests/model/model_file_fixture.h"

#include "analysis/coupled_drivers.h"
#include "analysis/field_time_stepping.h"
#include "analysis/pore_pressures.h"
#include "attributes/integration_scheme.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "results/flow_discharge.h"
#include "results/flow_path.h"
#include "results/phreatic_surface.h"
#include "shell/frame_window.h"
#include "shell/fresh_model.h"
#include "shell/main_loop.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <string>

namespace {

class FreshModel : public ModelFileTest {
protected:
    void TearDown() override {
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        ModelFileTest::TearDown();
    }
};

// Every unit as a new model has it.
void expectNewModel() {
    const ModelTables& t = modelTables;
    EXPECT_EQ(t.nodeCount + t.pointCount + t.curveCount + t.surfaceMeshCount + t.volumeMeshCount, 0);
    EXPECT_EQ(t.surfacePrimitiveCount, 0);
    EXPECT_EQ(t.elementCount, 0);
    EXPECT_EQ(t.elementTable, nullptr);
    const AttributeSetTables& a = attributeSetTables;
    EXPECT_EQ(a.propertySetCount + a.secondFieldPropertySetCount + a.boundarySetCount, 0);
    EXPECT_EQ(loadSetCount, 0);
    EXPECT_EQ(loadCombinationCount, 0);

    const ModelFileState& f = modelFileState;
    EXPECT_EQ(f.modelFileVersion, currentModelFileVersion);
    EXPECT_EQ(f.nodeRecordVersion, nodeRecordWords);
    EXPECT_EQ(f.modelDirectorySize, sectionDirectoryCapacity);
    for (int32_t slot = 0; slot < sectionDirectoryCapacity; ++slot) EXPECT_EQ(f.modelSectionDirectory[slot], 0);
    EXPECT_EQ(f.modelReleaseStamp, -1);
    EXPECT_EQ(f.modelTitle[0], 0);
    EXPECT_EQ(f.modelCreationTime, 0);
    EXPECT_EQ(f.gravityAcceleration, 9.81);
    EXPECT_EQ(f.unitCodes[0], 0);
    EXPECT_FALSE(f.modelFileByteSwap);
    EXPECT_TRUE(f.realsStoredAsDoubles);
    EXPECT_EQ(f.modelSummarySettings.destructiveMode, 2);
    EXPECT_EQ(f.storedAnalysisSettings.optionWords[26], 5);
    EXPECT_EQ(f.storedAnalysisSettings.dynamicTable, nullptr);
    EXPECT_EQ(f.analysisOptionFlags[outputDisplacement], 1);

    const ResultArea& r = resultArea;
    EXPECT_EQ(r.resultAreaStart, 0);
    EXPECT_EQ(r.resultDirectorySize, 0);
    EXPECT_EQ(r.resultDirectory[resultStresses], 0);
    EXPECT_EQ(r.savedResultDirectory[1], 0);
    EXPECT_EQ(r.resultBlocksStart, 0);
    EXPECT_EQ(r.resultValuesAsDoubles, 1);
    for (const ResultStepList& list : r.resultStepCatalogue) {
        EXPECT_EQ(list.count, 0);
        EXPECT_EQ(list.offsets, nullptr);
    }

    EXPECT_EQ(analysisSettings.structuralKind, elementPlaneStrain);
    EXPECT_EQ(analysisSettings.staged, 0);
    EXPECT_EQ(integrationScheme.hexa8, 8);
    EXPECT_EQ(solutionState, 1);
    EXPECT_EQ(coupledSolutionState, 1);
    EXPECT_EQ(CoordinateCount, 3);
    EXPECT_EQ(maxNodeDofCount, 0);
    EXPECT_EQ(fluidPressureDofMode, 0);
    EXPECT_EQ(anchorsPresent, 0);
    EXPECT_EQ(loadCombinationsOn, 0);
    EXPECT_EQ(inSituStressDefined, 0);
}

TEST_F(FreshModel, EveryUnitStartsAsANewModel) {
    buildModelFillingEveryUnit();
    // The field settings a model file keeps, the reference temperature among them.
    timeStepCount = 5;
    fluidUnitWeight = 10.0;
    seepageIterationLimit = 40;
    referenceTemperature = 20.0;
    startFreshModel();
    expectNewModel();
    EXPECT_EQ(timeStepCount, 0);
    // The seepage options of a new model, as the seepage reset gives them.
    EXPECT_EQ(fluidUnitWeight, 1.0);
    EXPECT_EQ(seepageIterationLimit, 10);
    EXPECT_EQ(referenceTemperature, 0.0);
    // The fresh tables take a model again.
    EXPECT_NE(node(0, 0), nullptr);
    EXPECT_EQ(modelTables.nodeCount, 1);
}

// The user opens a model from the command line, fills more of it, and closes it
// from the File menu: what follows is a new model, nothing of the closed one.
TEST_F(FreshModel, ClosingFromTheFileMenuLeavesANewModel) {
    REQUIRE_WINDOW_SYSTEM();
    buildModel();
    std::string file = path("dam.mtr");
    ASSERT_TRUE(writeTo(file));
    startFreshModel();
    setenv("QUADRIVEL_VARIANT", "0", 1);
    AnsweredMessageBoxes boxes;
    ASSERT_EQ(startProgram(nullptr, ("\"" + file + "\"").c_str(), showNormal), 0);
    EXPECT_EQ(modelTables.nodeCount, 13);
    EXPECT_STREQ(modelFileState.modelTitle, "Dam section, left bank");
    resizeResultStepList(&resultArea.resultStepCatalogue[0], 2);
    resultArea.resultDirectorySize = 3;
    solutionState = 3;
    loadCombinationsOn = 1;
    enableMenusForModel(true);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuFile), 20));   // File, "Close"
    pumpFor(100);
    EXPECT_TRUE(boxes.boxes().empty());
    expectNewModel();
    std::string picture = testArtifactPath("frame-after-closing-a-model.png");
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, picture.c_str()));
}

// File > "Close" leaves the phreatic display, the flow-path and discharge tools, the
// imported pore pressures and the seepage options at a new model's start values.
TEST_F(FreshModel, ClosingFromTheFileMenuResetsTheSeepageResultsAndOptions) {
    REQUIRE_WINDOW_SYSTEM();
    buildModel();
    struct Options {
        double reference, weight, openHead;
        int16_t iterations, criterion, axis;
        uint8_t steady, velocityHead;
    };
    auto live = [] {
        return Options{zeroHeadReferenceLevel, fluidUnitWeight, openHeadIncrement, seepageIterationLimit,
                       openHeadCriterion,      verticalAxis,    initializeBySteadyState, considerVelocityHead};
    };
    auto expectOptions = [](const Options& got, const Options& want) {
        EXPECT_EQ(got.reference, want.reference);
        EXPECT_EQ(got.weight, want.weight);
        EXPECT_EQ(got.openHead, want.openHead);
        EXPECT_EQ(got.iterations, want.iterations);
        EXPECT_EQ(got.criterion, want.criterion);
        EXPECT_EQ(got.axis, want.axis);
        EXPECT_EQ(got.steady, want.steady);
        EXPECT_EQ(got.velocityHead, want.velocityHead);
    };
    std::string file = path("seepage-options.mtr");
    ASSERT_TRUE(writeTo(file));
    startFreshModel();
    setenv("QUADRIVEL_VARIANT", "0", 1);
    AnsweredMessageBoxes boxes;
    ASSERT_EQ(startProgram(nullptr, ("\"" + file + "\"").c_str(), showNormal), 0);
    ASSERT_EQ(modelTables.nodeCount, 13);
    zeroHeadReferenceLevel = 2.5;
    fluidUnitWeight = 9.81;
    openHeadIncrement = 0.7;
    seepageIterationLimit = 33;
    openHeadCriterion = 1;
    verticalAxis = 0;
    initializeBySteadyState = 0;
    considerVelocityHead = 1;
    phreaticRendering = phreaticCurve;
    phreaticColor = phreaticGray;
    phreaticModelRendering = phreaticWireframe;
    const double pressures[2] = {1.0, 2.0};
    setImportedPorePressures(pressures, 2);
    initialPorePressuresImported = 1;
    flowPaths.push_back({{0.0, 0.0, 0.0}});
    currentFlowPath.push_back({1.0, 1.0, 0.0});
    leaveTrace = lastOnly = true;
    dischargeSections.resize(2);
    dischargeMode = 2;
    enableMenusForModel(true);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuFile), 20));   // File, "Close"
    pumpFor(100);
    EXPECT_TRUE(boxes.boxes().empty());

    EXPECT_EQ(phreaticRendering, phreaticAreaFill);
    EXPECT_EQ(phreaticColor, phreaticBlue);
    EXPECT_EQ(phreaticModelRendering, phreaticOutline);
    EXPECT_EQ(importedPorePressures, nullptr);
    EXPECT_EQ(importedPorePressureCount, 0);
    EXPECT_EQ(initialPorePressuresImported, 0);
    EXPECT_TRUE(flowPaths.empty());
    EXPECT_TRUE(currentFlowPath.empty());
    EXPECT_FALSE(leaveTrace);
    EXPECT_FALSE(lastOnly);
    EXPECT_TRUE(dischargeSections.empty());
    EXPECT_EQ(dischargeMode, 1);
    // The reference level unset, unit weight 1, 10 iterations, open head increment 0.1,
    // "By elevation", Y vertical, initialised by a steady solution, no velocity head.
    expectOptions(live(), Options{-1e29, 1.0, 0.1, 10, 0, 1, 1, 0});
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("frame-after-closing-a-seepage-model.png").c_str()));
}

}  // namespace

// A fresh model: every unit of model-owned state as a new model has it, whether the
// test asks for it or the user closes a model from the File menu.
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_groups.h"
#include "shell/menu_ids.h"
#include "tests/model/model_file_fixture.h"

#include "analysis/drivers/coupled_drivers.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/sparse_solver.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/local_axis_sets.h"
#include "graphics/views/working_planes.h"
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

// Fills the global model state by hand, resets it, and compares it field by field with the values
// of a new model. The reset is reached in two ways: a direct call of startFreshModel, or File >
// Close in a running program that has opened a saved model. holdSolveInMemory dirties the solve
// state, and expectNewModel, which ends in expectNoSolveHeld, reads everything back; the first two
// tests share these helpers, while the seepage test compares its own set of options. Because the
// state is global, the fixture shuts down a started program and removes the variant from the
// environment after each test.
class FreshModel : public ModelFileTest {
protected:
    // The frame window tells whether the test started the program; a test that only calls
    // startFreshModel has nothing to shut down. The environment belongs to the whole process, so a
    // variant left set would reach the tests that run later.
    void TearDown() override {
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        ModelFileTest::TearDown();
    }
};

// A solve kept in memory as an auto-solved line model keeps it: every block of the
// solve state held, with the switches that disarm its freers on.
void holdSolveInMemory() {
    SolveState& s = solveState;
    // Sizes and switches go in first because the three allocators that follow take no arguments.
    // The numbers agree with each other: the 3 by 2 given to allocateDofTables makes the 6 of
    // systemVectorLength.
    s.systemVectorLength = 6;
    s.multiLoadCaseCount = 2;
    s.reactionOutput = s.convergedStatesKept = 1;
    allocateLoadAndSolutionVectors();
    allocateReactionVectors();
    allocateConvergedVectors();
    allocateDofTables(3, 2);
    s.equationCount = 4;
    // A failed ASSERT returns from this helper only, not from the calling test, and it compiles
    // only while the helper returns void.
    ASSERT_TRUE(_Allocate_free_dof());
    ASSERT_TRUE(Allocate_gsm(10));
    ASSERT_TRUE(allocateMassMatrix(4));
    allocateModeVectors(2);
    allocateNodeLastElementFlags(8);
    // Set last, so that all four are on when the reset runs: it has to release the blocks in spite
    // of them.
    s.silentSolveFlag = s.savedSilentSolveFlag = s.autoSolveSwitch = s.reuseDecomposedMatrix = 1;
}

// The solve state as at start-up: no block held (the leak checker of the sanitized run
// sees any left behind), no size, no switch.
void expectNoSolveHeld() {
    const SolveState& s = solveState;
    EXPECT_EQ(s.loadVector, nullptr);
    EXPECT_EQ(s.displacementVector, nullptr);
    EXPECT_EQ(s.loadCaseVectors, nullptr);
    EXPECT_EQ(s.reactionVector, nullptr);
    EXPECT_EQ(s.loadCaseReactionVectors, nullptr);
    EXPECT_EQ(s.convergedSolutionVector, nullptr);
    EXPECT_EQ(s.dofTable[0], nullptr);
    EXPECT_EQ(s.equationToDofMap, nullptr);
    EXPECT_EQ(s.skylineColumnPointers, nullptr);
    EXPECT_EQ(s.matrixEntries, nullptr);
    EXPECT_EQ(s.massMatrixEntries, nullptr);
    EXPECT_EQ(s.modeVectors, nullptr);
    EXPECT_EQ(s.nodeLastElementFlags, nullptr);
    // Adding the counts tests them in one line, so a failure shows the total and not which count
    // remained. Left as holdSolveInMemory assigns them, 4 equations, length 6 and 2 load cases
    // would already give 12.
    EXPECT_EQ(s.equationCount + s.systemVectorLength + s.multiLoadCaseCount + s.modeVectorCount, 0);
    EXPECT_EQ(s.matrixEntryCount + s.massMatrixEntryCount, 0);
    EXPECT_EQ(s.silentSolveFlag + s.savedSilentSolveFlag + s.autoSolveSwitch + s.reuseDecomposedMatrix, 0);
    // This flag lives outside solveState, so clearing that structure would not reach it.
    EXPECT_EQ(sparseMapBuilt, 0);
}

// Every unit as a new model has it.
void expectNewModel() {
    const ModelTables& t = modelTables;
    EXPECT_EQ(t.nodeCount + t.pointCount + t.curveCount + t.surfaceMeshCount + t.volumeMeshCount, 0);
    EXPECT_EQ(t.surfacePrimitiveCount, 0);
    EXPECT_EQ(t.elementCount, 0);
    // Emptying is not enough here: the table itself has to be gone, not just its count at zero.
    EXPECT_EQ(t.elementTable, nullptr);
    const AttributeSetTables& a = attributeSetTables;
    EXPECT_EQ(a.propertySetCount + a.secondFieldPropertySetCount + a.boundarySetCount, 0);
    EXPECT_EQ(attributeSetTables.loadSetCount, 0);
    EXPECT_EQ(attributeSetTables.currentLoadSet, nullptr);
    EXPECT_EQ(attributeSetTables.loadCombinationCount, 0);
    // No current combination is -1, because 0 would be the index of a first entry.
    EXPECT_EQ(attributeSetTables.currentLoadCombinationIndex, -1);
    EXPECT_EQ(a.localAxisSetCount + a.connectivitySetCount + a.dynamicMotionSetCount, 0);
    for (const FieldConditionTable& table : a.fieldConditionTables) EXPECT_EQ(table.count, 0);

    const StageTables& s = stageTables;
    EXPECT_EQ(s.stageCount, 0);
    EXPECT_EQ(s.stageTable[0], nullptr);
    EXPECT_EQ(s.currentStage, nullptr);
    EXPECT_EQ(s.nextStageSerial, 0);
    // A new model counts one stage run although it has no stage, so zeroing the stage tables would
    // fail here. The first test sets 3 beforehand to make sure that the 1 is written by the reset.
    EXPECT_EQ(s.stageRunTable.stageRunCount, 1);
    EXPECT_EQ(workingPlanes.workingPlaneCount, 0);
    EXPECT_EQ(workingPlanes.WorkingPlaneTable[0], nullptr);
    EXPECT_EQ(workingPlanes.currentWorkingPlane, nullptr);
    EXPECT_EQ(waterTable.waterTableDefined, 0);
    EXPECT_EQ(waterTable.waterTableData.waterTableCount, 0);
    EXPECT_EQ(inSituStress.inSituStressesImported, 0);

    const ModelFileState& f = modelFileState;
    EXPECT_EQ(f.modelFileVersion, currentModelFileVersion);
    EXPECT_EQ(f.nodeRecordVersion, nodeRecordWords);
    // The directory size is the full capacity even in an empty model; it does not count the slots
    // in use, which are all 0.
    EXPECT_EQ(f.modelDirectorySize, sectionDirectoryCapacity);
    for (int32_t slot = 0; slot < sectionDirectoryCapacity; ++slot) EXPECT_EQ(f.modelSectionDirectory[slot], 0);
    EXPECT_EQ(f.modelReleaseStamp, -1);
    EXPECT_EQ(f.modelTitle[0], 0);
    EXPECT_EQ(f.modelCreationTime, 0);
    // An exact comparison of doubles holds because the value is expected to be stored from the
    // same literal, not computed.
    EXPECT_EQ(f.gravityAcceleration, 9.81);
    EXPECT_FALSE(f.modelFileByteSwap);
    EXPECT_TRUE(f.realsStoredAsDoubles);
    // This and several checks below expect values other than zero, so a reset that merely cleared
    // the memory would not pass.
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
    // Both the count and the pointer are checked in every list; the closing test gives list 0 two
    // entries first, so its offsets must be dropped as well.
    for (const ResultStepList& list : r.resultStepCatalogue) {
        EXPECT_EQ(list.count, 0);
        EXPECT_EQ(list.offsets, nullptr);
    }

    EXPECT_EQ(analysisSettings.structuralKind, elementPlaneStrain);
    EXPECT_EQ(analysisSettings.staged, 0);
    EXPECT_EQ(integrationScheme.hexa8, 8);
    // The resting value of both solution states is 1, not 0. The closing test sets solutionState
    // to 3 before the reset.
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(analysisSetup.coupledSolutionState, 1);
    EXPECT_EQ(analysisSetup.CoordinateCount, 3);
    EXPECT_EQ(analysisSetup.maxNodeDofCount, 0);
    EXPECT_EQ(analysisSetup.fluidPressureDofMode, 0);
    EXPECT_EQ(analysisSetup.anchorsPresent, 0);
    EXPECT_EQ(attributeSetTables.loadCombinationsOn, 0);
    EXPECT_EQ(inSituStress.inSituStressDefined, 0);
    expectNoSolveHeld();
}

TEST_F(FreshModel, EveryUnitStartsAsANewModel) {
    buildModelFillingEveryUnit();
    // A stage, a working plane, a water table and sets of the other attribute tables too.
    stageTables.stageTable[0] = allocateStage();
    // The current stage is a second pointer to the block in the table, not a block of its own: the
    // reset must clear both but release the stage once. The working plane below is set up the same
    // way.
    stageTables.currentStage = stageTables.stageTable[0];
    stageTables.stageCount = stageTables.nextStageSerial = 1;
    stageTables.currentStageIndex = 0;
    stageTables.stageRunTable.stageRunCount = 3;
    // The table takes over this zeroed block; the test does not free it, so releasing it falls to
    // the reset.
    workingPlanes.WorkingPlaneTable[0] = static_cast<WorkingPlane*>(std::calloc(1, sizeof(WorkingPlane)));
    workingPlanes.currentWorkingPlane = workingPlanes.WorkingPlaneTable[0];
    workingPlanes.workingPlaneCount = 1;
    ASSERT_TRUE(sizeWaterTableData(1, 1));
    waterTable.waterTableDefined = 1;
    allocateLocalAxisSet();
    appendConnectivitySet();
    appendDynamicMotionSet();
    appendFieldConditionSet(0, heatTemperature, 20.0);
    // The field settings a model file keeps, the reference temperature among them.
    timeStepCount = 5;
    // Each value set here differs from the one expected after the reset (10 against 1, 40 against
    // 10, 20 against 0), so a variable the reset skips shows up.
    fluidUnitWeight = 10.0;
    seepageIterationLimit = 40;
    referenceTemperature = 20.0;
    holdSolveInMemory();
    startFreshModel();
    expectNewModel();
    // Checked here and not in expectNewModel, so the test that closes from the menu does not cover
    // it.
    EXPECT_EQ(stageTables.currentStageIndex, -1);
    EXPECT_EQ(timeStepCount, 0);
    // The seepage options of a new model, as the seepage reset gives them.
    EXPECT_EQ(fluidUnitWeight, 1.0);
    EXPECT_EQ(seepageIterationLimit, 10);
    EXPECT_EQ(referenceTemperature, 0.0);
    // The fresh tables take a model again.
    EXPECT_NE(node(0, 0), nullptr);
    // expectNewModel has just seen a count of 0, so this 1 comes from the node(0, 0) call above;
    // the two lines must keep their order.
    EXPECT_EQ(modelTables.nodeCount, 1);
}

// The user opens a model from the command line, fills more of it, and closes it
// from the File menu: what follows is a new model, nothing of the closed one.
TEST_F(FreshModel, ClosingFromTheFileMenuLeavesANewModel) {
    REQUIRE_WINDOW_SYSTEM();
    buildModel();
    std::string file = path("dam.mtr");
    ASSERT_TRUE(writeTo(file));
    // Empties the model after it is written, so that the 13 nodes and the title found after
    // start-up can only come from the file.
    startFreshModel();
    // Has to be in the environment before startProgram runs.
    setenv("QUADRIVEL_VARIANT", "0", 1);
    // Created before start-up, so the empty list checked at the end covers both opening the file
    // and closing the model.
    AnsweredMessageBoxes boxes;
    ASSERT_EQ(startProgram(nullptr, ("\"" + file + "\"").c_str(), showNormal), 0);
    EXPECT_EQ(modelTables.nodeCount, 13);
    EXPECT_STREQ(modelFileState.modelTitle, "Dam section, left bank");
    // State added on top of the opened file, with values that differ from a new model's, so the
    // reset has something to undo in each unit.
    resizeResultStepList(&resultArea.resultStepCatalogue[0], 2);
    resultArea.resultDirectorySize = 3;
    analysisSetup.solutionState = 3;
    attributeSetTables.loadCombinationsOn = 1;
    holdSolveInMemory();
    enableMenusForModel(true);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuFile), 20));   // File, "Close"
    // Lets the program handle its pending messages before the state is read.
    pumpFor(100);
    EXPECT_TRUE(boxes.boxes().empty());
    expectNewModel();
    std::string picture = testArtifactPath("frame-after-closing-a-model.png");
    // Only the saving is asserted; what the picture shows is not compared with anything.
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, picture.c_str()));
}

// File > "Close" leaves the phreatic display, the flow-path and discharge tools, the
// imported pore pressures and the seepage options at a new model's start values.
TEST_F(FreshModel, ClosingFromTheFileMenuResetsTheSeepageResultsAndOptions) {
    REQUIRE_WINDOW_SYSTEM();
    buildModel();
    // The order of the members matters: live and the expected values at the end fill this
    // structure by position.
    struct Options {
        double reference, weight, openHead;
        int16_t iterations, criterion, axis;
        uint8_t steady, velocityHead;
    };
    // Reads the globals at the moment of the call, so it must be called after the close has been
    // handled.
    auto live = [] {
        return Options{zeroHeadReferenceLevel, fluidUnitWeight, openHeadIncrement, seepageIterationLimit,
                       openHeadCriterion,      verticalAxis,    initializeBySteadyState, considerVelocityHead};
    };
    // Comparing member by member makes a failure name the option that differs.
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
    // Stops the test if the file did not open; otherwise the checks below would say nothing about
    // closing a loaded model.
    ASSERT_EQ(modelTables.nodeCount, 13);
    // From here to dischargeMode, everything is moved away from its start value, including the
    // options whose start value is not zero: verticalAxis and initializeBySteadyState go from 1 to
    // 0.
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
    // The flag is separate from the array and its count, and the test sets it itself; all three
    // are checked after the close.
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
    // The discharge mode goes back to 1, not to 0, although the sections are emptied.
    EXPECT_EQ(dischargeMode, 1);
    // The reference level unset, unit weight 1, 10 iterations, open head increment 0.1,
    // "By elevation", Y vertical, initialised by a steady solution, no velocity head.
    expectOptions(live(), Options{-1e29, 1.0, 0.1, 10, 0, 1, 1, 0});
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("frame-after-closing-a-seepage-model.png").c_str()));
}

}  // namespace

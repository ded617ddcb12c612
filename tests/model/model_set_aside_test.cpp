// Setting the open model aside while another file is read: the reader starts from empty
// units, and a read that fails brings every unit of the open model back as it was.
#include "model/element_type_codes.h"
#include "tests/model/model_file_fixture.h"

#include "exchange/geotechnical_project_setting.h"
#include "exchange/sibling_options_dialog.h"
#include "exchange/sibling_solvers.h"
#include "graphics/views/working_planes.h"
#include "model/model_file_layout.h"
#include "model/model_set_aside.h"
#include "model/unsaturated_flow_records.h"

#include <cstdlib>
#include <cstring>

namespace {

// Adds a stage, a working plane and a water table to what the file fixture can build. The open
// model and the imitated half read both use the helper, under different names, so a restored
// record can be told from one the read left behind.
class ModelSetAside : public ModelFileTest {
protected:
    // A stage, a working plane and a water table in the units that hold them.
    static void addStagePlaneAndWaterTable(const char* name) {
        // The record goes straight into the table without createStage, so the helper has to keep
        // the unit consistent by itself: pointer, index, count and next serial must all agree.
        Stage* stage = allocateStage();
        std::snprintf(stage->name, sizeof stage->name, "%s", name);
        StageTables& s = stageTables;
        s.stageTable[s.stageCount] = stage;
        s.currentStage = stage;
        // The index takes the old count and the count then goes up. For the first stage that gives
        // index 0, count 1 and, on the next line, next serial 1.
        s.currentStageIndex = s.stageCount++;
        s.nextStageSerial = s.stageCount;
        // An empty stage unit has a run count of 1, so 2 is a value that shows whether the unit
        // was really emptied and later restored.
        s.stageRunTable.stageRunCount = 2;
        auto* plane = static_cast<WorkingPlane*>(std::calloc(1, sizeof(WorkingPlane)));
        std::snprintf(plane->name, sizeof plane->name, "%s", name);
        WorkingPlanes& p = workingPlanes;
        p.WorkingPlaneTable[p.workingPlaneCount++] = plane;
        p.currentWorkingPlane = plane;
        // A failed ASSERT only leaves this helper, not the test that called it. That is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(sizeWaterTableData(1, 1));
        waterTable.waterTableDefined = 1;
    }
};

// Runs in three steps: record the open model, set it aside and check that every unit looks new,
// then imitate a read that stops half way and check that the restore undoes all of it.
TEST_F(ModelSetAside, AFailedReadBringsBackEveryUnit) {
    buildModelFillingEveryUnit();
    ASSERT_NO_FATAL_FAILURE(addStagePlaneAndWaterTable("Open"));
    // The dump compares contents, while the copies below keep addresses and counts. Both are
    // needed: equal contents could come from rebuilt records, and only equal addresses show that
    // the very same tables came back.
    const std::string open = dumpModel();
    const ModelTables tables = modelTables;
    const AttributeSetTables sets = attributeSetTables;
    const ModelFileState file = modelFileState;
    const ResultArea results = resultArea;
    const AnalysisSettings settings = analysisSettings;
    const StageTables stages = stageTables;
    const WorkingPlanes planes = workingPlanes;
    const WaterTable water = waterTable;

    setAsideOpenModel();
    // The reader starts from empty units at their start capacities, with the settings kept.
    EXPECT_EQ(modelTables.nodeCount, 0);
    // Empty does not look the same everywhere: the element table is null, while the node table is
    // allocated at its start capacity.
    EXPECT_EQ(modelTables.elementTable, nullptr);
    EXPECT_EQ(modelTables.nodeCapacity, nodeTableStart);
    // A new address shows that the open model's table was put away and not cleared in place, which
    // would have lost its contents.
    EXPECT_NE(modelTables.nodeTable, tables.nodeTable);
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(attributeSetTables.propertySetCapacity, propertySetTableStart);
    EXPECT_EQ(attributeSetTables.boundarySetTable, nullptr);
    EXPECT_EQ(modelFileState.modelTitle[0], 0);
    // Some fields start from something other than zero. The release stamp, the current stage index
    // and the current load combination index are -1, and the stage run count is 1.
    EXPECT_EQ(modelFileState.modelReleaseStamp, -1);
    EXPECT_EQ(modelFileState.modelSectionDirectory[slotNodes], 0);
    EXPECT_EQ(resultArea.resultDirectorySize, 0);
    EXPECT_EQ(resultArea.savedResultDirectory[1], 0);
    EXPECT_EQ(resultArea.resultBlocksStart, 0);
    EXPECT_EQ(resultArea.resultStepCatalogue[0].count, 0);
    // The reader may write to these kept settings. The half read below changes the kind to
    // elementAxisymmetric, and the restore has to undo that too.
    EXPECT_EQ(analysisSettings.structuralKind, elementSolid);
    EXPECT_EQ(attributeSetTables.loadSetCount, 0);
    EXPECT_EQ(attributeSetTables.loadSetTable, nullptr);
    EXPECT_EQ(attributeSetTables.loadCombinationCount, 0);
    EXPECT_EQ(attributeSetTables.currentLoadCombinationIndex, -1);
    EXPECT_EQ(attributeSetTables.loadCombinationsOn, 0);
    EXPECT_EQ(stageTables.stageCount, 0);
    EXPECT_EQ(stageTables.stageTable[0], nullptr);
    EXPECT_EQ(stageTables.currentStage, nullptr);
    EXPECT_EQ(stageTables.currentStageIndex, -1);
    EXPECT_EQ(stageTables.stageRunTable.stageRunCount, 1);
    EXPECT_EQ(workingPlanes.workingPlaneCount, 0);
    EXPECT_EQ(workingPlanes.currentWorkingPlane, nullptr);
    EXPECT_EQ(waterTable.waterTableDefined, 0);
    EXPECT_EQ(waterTable.waterTableData.waterTables, nullptr);
    EXPECT_EQ(inSituStress.inSituStressDefined, 0);
    EXPECT_EQ(inSituStress.inSituStressesImported, 0);
    // The reader keeps the session's solver and coordinates, not the model's counts.
    EXPECT_EQ(analysisSetup.CoordinateCount, 2);
    EXPECT_EQ(analysisSetup.maxNodeDofCount, 0);
    EXPECT_EQ(analysisSetup.anchorsPresent, 0);

    // A read that got half way: records, sets, header and results of its own.
    node(1, 2, 3);
    propertySet(elementPlaneStrain);
    appendBoundarySet();
    std::snprintf(modelFileState.modelTitle, sizeof modelFileState.modelTitle, "Half read");
    resultArea.resultDirectory[0] = 77;
    resizeResultStepList(&resultArea.resultStepCatalogue[1], 3);
    analysisSettings.structuralKind = elementAxisymmetric;
    attributeSetTables.loadCombinationsOn = 0;
    appendLoadSet();
    ASSERT_NO_FATAL_FAILURE(addStagePlaneAndWaterTable("Half read"));
    restoreSetAsideModel();

    // The broad check comes first; the single comparisons after it name the unit that failed and
    // cover addresses, which equal contents alone would not prove.
    EXPECT_EQ(dumpModel(), open);
    EXPECT_EQ(modelTables.nodeTable, tables.nodeTable);
    EXPECT_EQ(modelTables.nodeCount, tables.nodeCount);
    EXPECT_EQ(modelTables.curveTable, tables.curveTable);
    EXPECT_EQ(modelTables.surfaceMeshCount, tables.surfaceMeshCount);
    EXPECT_EQ(modelTables.volumeMeshTable, tables.volumeMeshTable);
    EXPECT_EQ(modelTables.surfacePrimitiveCount, tables.surfacePrimitiveCount);
    EXPECT_EQ(modelTables.elementTable, tables.elementTable);
    EXPECT_EQ(modelTables.elementCount, tables.elementCount);
    EXPECT_EQ(attributeSetTables.propertySetTable, sets.propertySetTable);
    EXPECT_EQ(attributeSetTables.propertySetCount, sets.propertySetCount);
    EXPECT_EQ(attributeSetTables.boundarySetTable, sets.boundarySetTable);
    EXPECT_EQ(attributeSetTables.boundarySetCount, sets.boundarySetCount);
    EXPECT_EQ(attributeSetTables.loadSetTable, sets.loadSetTable);
    EXPECT_EQ(attributeSetTables.loadSetCount, sets.loadSetCount);
    EXPECT_EQ(attributeSetTables.currentLoadSet, sets.currentLoadSet);
    EXPECT_EQ(attributeSetTables.loadCombinations[0], sets.loadCombinations[0]);
    EXPECT_EQ(attributeSetTables.loadCombinationCount, sets.loadCombinationCount);
    EXPECT_EQ(attributeSetTables.currentLoadCombinationIndex, sets.currentLoadCombinationIndex);
    // The half read put its own stage in this same slot. The old address together with the name
    // "Open" shows that it was displaced and not merely relabelled.
    EXPECT_EQ(stageTables.stageTable[0], stages.stageTable[0]);
    EXPECT_STREQ(stageTables.stageTable[0]->name, "Open");
    EXPECT_EQ(stageTables.stageCount, 1);
    EXPECT_EQ(stageTables.currentStage, stages.currentStage);
    EXPECT_EQ(stageTables.currentStageIndex, 0);
    EXPECT_EQ(stageTables.nextStageSerial, 1);
    EXPECT_EQ(stageTables.stageRunTable.stageRunCount, 2);
    EXPECT_EQ(workingPlanes.WorkingPlaneTable[0], planes.WorkingPlaneTable[0]);
    EXPECT_STREQ(workingPlanes.WorkingPlaneTable[0]->name, "Open");
    EXPECT_EQ(workingPlanes.workingPlaneCount, 1);
    EXPECT_EQ(workingPlanes.currentWorkingPlane, planes.currentWorkingPlane);
    EXPECT_EQ(waterTable.waterTableDefined, 1);
    EXPECT_EQ(waterTable.waterTableData.waterTables, water.waterTableData.waterTables);
    EXPECT_EQ(waterTable.waterTableData.waterTableCount, 1);
    EXPECT_STREQ(modelFileState.modelTitle, file.modelTitle);
    EXPECT_EQ(modelFileState.modelReleaseStamp, 512);
    EXPECT_TRUE(modelFileState.modelFileByteSwap);
    EXPECT_EQ(0, std::memcmp(modelFileState.modelSectionDirectory, file.modelSectionDirectory,
                             sizeof file.modelSectionDirectory));
    EXPECT_EQ(modelFileState.storedAnalysisSettings.dynamicTable, file.storedAnalysisSettings.dynamicTable);
    // The directory is an array inside the result area, so its bytes have to be brought back, and
    // the check compares bytes instead of an address.
    EXPECT_EQ(0, std::memcmp(resultArea.resultDirectory, results.resultDirectory, sizeof results.resultDirectory));
    EXPECT_EQ(resultArea.resultDirectorySize, 3);
    EXPECT_EQ(resultArea.savedResultDirectory[1], 4500);
    EXPECT_EQ(resultArea.resultBlocksStart, 4200);
    EXPECT_EQ(resultArea.resultValuesAsDoubles, 0);
    EXPECT_EQ(resultArea.resultStepCatalogue[0].offsets, results.resultStepCatalogue[0].offsets);
    EXPECT_EQ(resultArea.resultStepCatalogue[0].offsets[1], 4800);
    // This list was empty in the open model and the half read gave it 3 steps. Zero shows that
    // additions are removed as well as changed values put back.
    EXPECT_EQ(resultArea.resultStepCatalogue[1].count, 0);
    EXPECT_EQ(analysisSettings.structuralKind, settings.structuralKind);
    EXPECT_EQ(analysisSettings.dynamic, settings.dynamic);
    EXPECT_EQ(analysisSetup.solutionState, 3);
    EXPECT_EQ(analysisSetup.coupledSolutionState, 2);
    EXPECT_EQ(analysisSetup.maxNodeDofCount, 6);
    EXPECT_EQ(analysisSetup.fluidPressureDofMode, 1);
    EXPECT_EQ(attributeSetTables.loadCombinationsOn, 1);
    EXPECT_EQ(inSituStress.inSituStressDefined, 1);
    EXPECT_EQ(analysisSetup.anchorsPresent, 1);
    EXPECT_EQ(analysisSetup.CoordinateCount, 2);
}

// The opposite outcome: a file is written from one model, another model with every unit filled is
// opened, and the read must leave exactly what was written, with nothing mixed in from the model
// it replaced.
TEST_F(ModelSetAside, AReadThatSucceedsReplacesEveryUnit) {
    buildModel();
    std::string file = path("dam.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string written = dumpModel();
    // Starting afresh before building the second model keeps records of the written one from
    // lingering and making the final dump match by accident.
    startFreshModel();
    buildModelFillingEveryUnit();
    std::snprintf(modelFileState.modelTitle, sizeof modelFileState.modelTitle, "Other model");
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(dumpModel(), written);
    // Nothing of the model open before the read is left behind in the result area.
    EXPECT_EQ(resultArea.savedResultDirectory[1], 0);
    EXPECT_EQ(resultArea.resultBlocksStart, 0);
    EXPECT_EQ(resultArea.resultStepCatalogue[0].count, 0);
}

// The outside runs' options are the model's too: what a read put there before it failed
// goes, the open model's come back, the work flow and project setting of its record with them.
TEST_F(ModelSetAside, AFailedReadBringsBackTheOutsideRunsOptions) {
    buildModel();
    // The function returns a reference to the one shared record, so sibling follows the live
    // options through the set-aside and the restore, and the checks need no second call.
    SiblingRunOptions& sibling = siblingRunOptions();
    sibling = SiblingRunOptions{};
    sibling.deletePrnFiles = 0;
    sibling.auxiliaryDirectoryName = "aux-open";
    sibling.itemCount = 2;
    sibling.itemSelection = {0, 1};
    // The flow option and the setting record outlive the test, so their former values are kept
    // here and put back at the end.
    const int16_t keptFlow = WorkFlowOption;
    const GeotechnicalProjectSettingRecord keptSetting = GeotechnicalProjectSetting;
    WorkFlowOption = siblingAnalysisOnly;
    GeotechnicalProjectSetting.maximumIterations = 77;
    // 0.125 is a binary fraction and is stored exactly, which lets the check after the restore use
    // plain equality.
    GeotechnicalProjectSetting.tolerance = 0.125;
    unsaturatedRunOptions().outputTimes = {0.0, 0.5, 2.0};
    unsaturatedRunOptions().outputTimeCount = 3;
    unsaturatedRunOptions().solver = 2;
    initialPressureProfile().on = 1;
    initialPressureProfile().pressureHeadTable = {{0.0, -1.0}, {2.0, -3.0}};

    setAsideOpenModel();
    // What a half read leaves: a new model's options and the other file's record.
    sibling = SiblingRunOptions{};
    WorkFlowOption = siblingExtractionOnly;
    GeotechnicalProjectSetting.maximumIterations = 5;
    GeotechnicalProjectSetting.tolerance = 9.0;
    unsaturatedRunOptions() = UnsaturatedRunOptions{};
    initialPressureProfile() = InitialPressureProfile{};
    restoreSetAsideModel();

    EXPECT_EQ(sibling.deletePrnFiles, 0);
    EXPECT_EQ(sibling.auxiliaryDirectoryName, "aux-open");
    EXPECT_EQ(sibling.itemCount, 2);
    // The extra parentheses around the vector keep the preprocessor from taking the comma between
    // its elements as one between macro arguments.
    EXPECT_EQ(sibling.itemSelection, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(WorkFlowOption, siblingAnalysisOnly);
    EXPECT_EQ(GeotechnicalProjectSetting.maximumIterations, 77);
    EXPECT_EQ(GeotechnicalProjectSetting.tolerance, 0.125);
    EXPECT_EQ(unsaturatedRunOptions().outputTimes, (std::vector<double>{0.0, 0.5, 2.0}));
    EXPECT_EQ(unsaturatedRunOptions().solver, 2);
    EXPECT_EQ(initialPressureProfile().on, 1);
    // This has to be an ASSERT, because the next check indexes row 1 and may only run when two
    // rows exist.
    ASSERT_EQ(initialPressureProfile().pressureHeadTable.size(), 2u);
    EXPECT_EQ(initialPressureProfile().pressureHeadTable[1][1], -3.0);
    sibling = SiblingRunOptions{};
    WorkFlowOption = keptFlow;
    GeotechnicalProjectSetting = keptSetting;
    unsaturatedRunOptions() = UnsaturatedRunOptions{};
    initialPressureProfile() = InitialPressureProfile{};
}

// The modified mark belongs to the open document: a read's set-aside, its failure and a
// reset of the file state leave it, so closing a changed model still knows it was changed.
TEST_F(ModelSetAside, TheModifiedMarkStaysWithTheOpenDocument) {
    buildModelFillingEveryUnit();
    // Both values are needed: 1 would reveal a step that clears the mark, and 0 one that sets it.
    for (int16_t mark : {1, 0}) {
        SCOPED_TRACE(mark);
        modelFileState.modelModifiedFlag = mark;
        setAsideOpenModel();
        // The mark lives in the same struct as the title and the section directory, which the
        // set-aside empties. A set-aside that cleared the struct as a whole would break this.
        EXPECT_EQ(modelFileState.modelModifiedFlag, mark);
        restoreSetAsideModel();
        EXPECT_EQ(modelFileState.modelModifiedFlag, mark);
    }
    modelFileState.modelModifiedFlag = 1;
    // The reset is called on its own here, outside any set-aside, because it too has to leave this
    // one field out.
    resetModelFileState();
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    modelFileState.modelModifiedFlag = 0;
}

}  // namespace

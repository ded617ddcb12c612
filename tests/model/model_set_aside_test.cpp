// Setting the open model aside while another file is read: the reader starts from empty
// units, and a read that fails brings every unit of the open model back as it was.
#include "model/element_type_codes.h"
#include "tests/model/model_file_fixture.h"

#include "model/model_set_aside.h"

#include <cstring>

namespace {

class ModelSetAside : public ModelFileTest {};

TEST_F(ModelSetAside, AFailedReadBringsBackEveryUnit) {
    buildModelFillingEveryUnit();
    const std::string open = dumpModel();
    const ModelTables tables = modelTables;
    const AttributeSetTables sets = attributeSetTables;
    const ModelFileState file = modelFileState;
    const ResultArea results = resultArea;
    const AnalysisSettings settings = analysisSettings;

    setAsideOpenModel();
    // The reader starts from empty units at their start capacities, with the settings kept.
    EXPECT_EQ(modelTables.nodeCount, 0);
    EXPECT_EQ(modelTables.elementTable, nullptr);
    EXPECT_EQ(modelTables.nodeCapacity, nodeTableStart);
    EXPECT_NE(modelTables.nodeTable, tables.nodeTable);
    EXPECT_EQ(attributeSetTables.propertySetCount, 0);
    EXPECT_EQ(attributeSetTables.propertySetCapacity, propertySetTableStart);
    EXPECT_EQ(attributeSetTables.boundarySetTable, nullptr);
    EXPECT_EQ(modelFileState.modelTitle[0], 0);
    EXPECT_EQ(modelFileState.modelReleaseStamp, -1);
    EXPECT_EQ(modelFileState.modelSectionDirectory[slotNodes], 0);
    EXPECT_EQ(resultArea.resultDirectorySize, 0);
    EXPECT_EQ(resultArea.savedResultDirectory[1], 0);
    EXPECT_EQ(resultArea.resultBlocksStart, 0);
    EXPECT_EQ(resultArea.resultStepCatalogue[0].count, 0);
    EXPECT_EQ(analysisSettings.structuralKind, elementSolid);

    // A read that got half way: records, sets, header and results of its own.
    node(1, 2, 3);
    propertySet(elementPlaneStrain);
    appendBoundarySet();
    std::snprintf(modelFileState.modelTitle, sizeof modelFileState.modelTitle, "Half read");
    resultArea.resultDirectory[0] = 77;
    resizeResultStepList(&resultArea.resultStepCatalogue[1], 3);
    analysisSettings.structuralKind = elementAxisymmetric;
    loadCombinationsOn = 0;
    restoreSetAsideModel();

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
    EXPECT_STREQ(modelFileState.modelTitle, file.modelTitle);
    EXPECT_EQ(modelFileState.modelReleaseStamp, 512);
    EXPECT_TRUE(modelFileState.modelFileByteSwap);
    EXPECT_EQ(0, std::memcmp(modelFileState.modelSectionDirectory, file.modelSectionDirectory,
                             sizeof file.modelSectionDirectory));
    EXPECT_EQ(modelFileState.storedAnalysisSettings.dynamicTable, file.storedAnalysisSettings.dynamicTable);
    EXPECT_EQ(0, std::memcmp(resultArea.resultDirectory, results.resultDirectory, sizeof results.resultDirectory));
    EXPECT_EQ(resultArea.resultDirectorySize, 3);
    EXPECT_EQ(resultArea.savedResultDirectory[1], 4500);
    EXPECT_EQ(resultArea.resultBlocksStart, 4200);
    EXPECT_EQ(resultArea.resultValuesAsDoubles, 0);
    EXPECT_EQ(resultArea.resultStepCatalogue[0].offsets, results.resultStepCatalogue[0].offsets);
    EXPECT_EQ(resultArea.resultStepCatalogue[0].offsets[1], 4800);
    EXPECT_EQ(resultArea.resultStepCatalogue[1].count, 0);
    EXPECT_EQ(analysisSettings.structuralKind, settings.structuralKind);
    EXPECT_EQ(analysisSettings.dynamic, settings.dynamic);
    EXPECT_EQ(solutionState, 3);
    EXPECT_EQ(coupledSolutionState, 2);
    EXPECT_EQ(maxNodeDofCount, 6);
    EXPECT_EQ(fluidPressureDofMode, 1);
    EXPECT_EQ(loadCombinationsOn, 1);
    EXPECT_EQ(inSituStressDefined, 1);
    EXPECT_EQ(anchorsPresent, 1);
}

TEST_F(ModelSetAside, AReadThatSucceedsReplacesEveryUnit) {
    buildModel();
    std::string file = path("dam.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string written = dumpModel();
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

}  // namespace

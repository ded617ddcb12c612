// The model snapshot: a capture and restore that leave the tables as they were, a second
// model built in fresh tables beside the first, switched to and back, and freed whole
// (the sanitized run's leak checker sees every record of it go).
#include <gtest/gtest.h>

#include "analysis/drivers/model_snapshot.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "tests/analysis/solved_model_fixture.h"

#include <cstring>

namespace {

class ModelSnapshots : public SolvedModel {
protected:
    // A plate of 2 x 2 eight-node elements, held at its left side and loaded at its right,
    // with a surface load set and a dynamic motion set beside.
    QuadraticMesh buildPlate(double x0, double width) {
        useKind(elementPlaneStress);
        if (!plateSet) plateSet = material(elementPlaneStress, 1000.0, 0.25);
        QuadraticMesh m = quadraticMesh(plateSet, x0, x0 + width, 0.0, 1.0, 2, 2);
        if (!held) held = support(3);
        for (Node* n : m.column(0)) n->boundarySet = held;
        std::vector<void*> right;
        for (Node* n : m.column(4)) right.push_back(n);
        load(loadNodalForce, loadDirectionX, 1.0, loadObjectNodes, right);
        appendDynamicMotionSet();
        collectAnalysisElements();
        return m;
    }
    PropertySet* plateSet = nullptr;
    BoundarySet* held = nullptr;
};

void expectSameTables(const ModelSnapshot& a, const ModelSnapshot& b) {
    EXPECT_EQ(a.tables.nodeTable, b.tables.nodeTable);
    EXPECT_EQ(a.tables.nodeCount, b.tables.nodeCount);
    EXPECT_EQ(a.tables.nodeCapacity, b.tables.nodeCapacity);
    EXPECT_EQ(a.tables.curveTable, b.tables.curveTable);
    EXPECT_EQ(a.tables.curveCount, b.tables.curveCount);
    EXPECT_EQ(a.tables.surfaceMeshTable, b.tables.surfaceMeshTable);
    EXPECT_EQ(a.tables.surfaceMeshCount, b.tables.surfaceMeshCount);
    EXPECT_EQ(a.tables.pointTable, b.tables.pointTable);
    EXPECT_EQ(a.tables.volumeMeshTable, b.tables.volumeMeshTable);
    EXPECT_EQ(a.tables.surfacePrimitiveTable, b.tables.surfacePrimitiveTable);
    EXPECT_EQ(a.propertySets, b.propertySets);
    EXPECT_EQ(a.propertySetCount, b.propertySetCount);
    EXPECT_EQ(a.boundarySets, b.boundarySets);
    EXPECT_EQ(a.boundarySetCount, b.boundarySetCount);
    EXPECT_EQ(a.loadSets, b.loadSets);
    EXPECT_EQ(a.loadSetCount, b.loadSetCount);
    EXPECT_EQ(a.loadSetCapacity, b.loadSetCapacity);
    EXPECT_EQ(a.currentLoadSet, b.currentLoadSet);
    EXPECT_EQ(a.motionSets, b.motionSets);
    EXPECT_EQ(a.motionSetCount, b.motionSetCount);
    EXPECT_EQ(a.connectivitySets, b.connectivitySets);
    EXPECT_EQ(a.localAxisSets, b.localAxisSets);
    EXPECT_EQ(a.propertyLayers, b.propertyLayers);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.fieldSets[k].sets, b.fieldSets[k].sets);
}

TEST_F(ModelSnapshots, CaptureAndRestoreWithoutChangeLeaveEveryTableAndRebuildTheElementList) {
    buildPlate(0.0, 2.0);
    ModelSnapshot before{};
    captureModelSnapshot(&before);
    ModelSnapshot* s = createModelSnapshot();
    // The list goes and node DOF counts are wrong: the restore makes both again.
    setElementTable(nullptr, 0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->dofCount = 0;
    restoreModelSnapshot(s);
    ModelSnapshot after{};
    captureModelSnapshot(&after);
    expectSameTables(before, after);
    EXPECT_EQ(modelTables.elementCount, 4);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->dofCount, 2) << i;
    freeModelSnapshot(s);
    freeBlock(before.elements);
    freeBlock(after.elements);
}

TEST_F(ModelSnapshots, SecondModelInFreshTablesIsSwitchedToAndBackAndFreedWhole) {
    QuadraticMesh first = buildPlate(0.0, 2.0);
    ModelSnapshot* original = createModelSnapshot();
    int16_t properties = attributeSetTables.propertySetCount, boundaries = attributeSetTables.boundarySetCount;

    allocateFreshModelTables();
    EXPECT_EQ(modelTables.nodeCount, 0);
    EXPECT_EQ(modelTables.elementCount, 0);
    EXPECT_EQ(attributeSetTables.loadSetCount, 0);
    EXPECT_EQ(attributeSetTables.dynamicMotionSetCount, 0);
    EXPECT_NE(modelTables.nodeTable, original->tables.nodeTable);
    // The property and boundary sets are shared by both models.
    EXPECT_EQ(attributeSetTables.propertySetCount, properties);
    QuadraticMesh second = buildPlate(5.0, 3.0);
    EXPECT_EQ(attributeSetTables.boundarySetCount, boundaries);
    Curve* side = edge(second.column(4));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(modelTables.nodeCount, 21);
    ModelSnapshot* other = createModelSnapshot();

    applyModelSnapshot(original);
    EXPECT_EQ(modelTables.nodeTable, original->tables.nodeTable);
    EXPECT_EQ(modelTables.nodeCount, 21);
    EXPECT_EQ(modelTables.elementCount, 4);
    EXPECT_EQ(modelTables.elementTable[0], first.elements[0]);
    EXPECT_EQ(attributeSetTables.loadSetTable, original->loadSets);
    EXPECT_EQ(attributeSetTables.loadSetCount, 1);
    EXPECT_EQ(attributeSetTables.currentLoadSet, original->currentLoadSet);
    EXPECT_DOUBLE_EQ(modelTables.nodeTable[20]->coordinates[0], 2.0);

    // The second model goes; the first stays current, untouched.
    ModelSnapshot current{};
    captureModelSnapshot(&current);
    releaseSnapshotModel(other);
    ModelSnapshot after{};
    captureModelSnapshot(&after);
    expectSameTables(current, after);
    EXPECT_EQ(modelTables.elementCount, 4);
    EXPECT_EQ(modelTables.elementTable[3], first.elements[3]);
    EXPECT_EQ(attributeSetTables.propertySetCount, properties);
    freeBlock(current.elements);
    freeBlock(after.elements);
    freeModelSnapshot(other);
    freeModelSnapshot(original);
}

TEST_F(ModelSnapshots, TheFirstModelCanGoWhileTheSecondStaysCurrent) {
    buildPlate(0.0, 2.0);
    ModelSnapshot* original = createModelSnapshot();
    allocateFreshModelTables();
    QuadraticMesh second = buildPlate(5.0, 3.0);
    releaseSnapshotModel(original);
    freeModelSnapshot(original);
    EXPECT_EQ(modelTables.nodeCount, 21);
    EXPECT_EQ(modelTables.elementTable[0], second.elements[0]);
    EXPECT_EQ(attributeSetTables.loadSetCount, 1);
    EXPECT_DOUBLE_EQ(modelTables.nodeTable[0]->coordinates[0], 5.0);
}

TEST_F(ModelSnapshots, ClearingTheSetAsideModelFreesASecondModelAndAlwaysTheRecord) {
    // A snapshot of the current model: only the record goes.
    buildPlate(0.0, 2.0);
    setAsideModel = createModelSnapshot();
    clearSetAsideModel();
    EXPECT_EQ(setAsideModel, nullptr);
    EXPECT_EQ(modelTables.nodeCount, 21);
    EXPECT_EQ(modelTables.elementCount, 4);
    // A first model left aside while a second one is current: it goes whole.
    setAsideModel = createModelSnapshot();
    allocateFreshModelTables();
    buildPlate(5.0, 3.0);
    clearSetAsideModel();
    EXPECT_EQ(setAsideModel, nullptr);
    EXPECT_EQ(modelTables.nodeCount, 21);
    EXPECT_DOUBLE_EQ(modelTables.nodeTable[0]->coordinates[0], 5.0);
    clearSetAsideModel();   // nothing set aside: nothing happens
}

}  // namespace

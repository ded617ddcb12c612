// The image of a model set aside during a read: the model tables, the attribute set
// tables, the model file state and the result area as whole units, beside the analysis
// settings and the few model switches the reader sets. The reader builds its model
// into empty units; only a complete read replaces the open model.
#include "model/model_set_aside.h"

#include "analysis/analysis_control.h"
#include "analysis/buckling_analysis_options.h"
#include "analysis/seepage_slope.h"
#include "analysis/sequential_analysis_options.h"
#include "analysis/solve_command.h"
#include "attributes/boundary_conditions.h"
#include "attributes/connectivity_sets.h"
#include "attributes/dynamic_motion_sets.h"
#include "attributes/field_conditions.h"
#include "attributes/in_situ_stress.h"
#include "attributes/load_combinations.h"
#include "attributes/loads.h"
#include "attributes/local_axis_sets.h"
#include "attributes/property_layer_table.h"
#include "attributes/property_set_records.h"
#include "geometry/geometry_kernel.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_run_table.h"
#include "graphics/working_planes.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"

#include <cstring>
#include <utility>

namespace {

struct ModelImage {
    ModelTables tables;
    AttributeSetTables attributeSets;
    ModelFileState file;
    ResultArea results;
    AnalysisSettings analysisSettings;
    int32_t solverKind;
    SequentialProcessing sequentialProcessing;
    StageRunTable stageRunTable;
    int16_t bucklingTrialModes;
    DofLayout dofLayout;
    int16_t maxNodeDofCount, fluidPressureDofMode, CoordinateCount;
    int16_t solutionState, coupledSolutionState;
    uint8_t loadCombinationsOn, inSituStressDefined, anchorsPresent;
    LoadSet** loadSetTable;
    int16_t loadSetCount;
    int32_t loadSetCapacity;
    LoadSet* currentLoadSet;
    LoadCombination* loadCombinations[maxLoadCombinations];
    int16_t loadCombinationCount, currentLoadCombinationIndex;
    LocalAxisSet** localAxisSetTable;
    int16_t localAxisSetCount, localAxisSetCapacity;
    LocalAxisSet *currentLocalAxisSet, *savedCurrentLocalAxisSet;
    Stage* stageTable[stageSlotCount];
    int16_t stageCount, nextStageSerial, currentStageIndex;
    Stage* currentStage;
    InSituStressField inSituStressField;
    ImportedInSituStresses importedInSituStresses;
    int16_t inSituStressesImported;
    WorkingPlane* workingPlanes[workingPlaneCapacity];
    int16_t workingPlaneCount;
    WorkingPlane* currentWorkingPlane;
    uint8_t waterTableDefined;
    WaterTableData waterTableData;
    FieldConditionTable fieldConditionTables[3];
    ConnectivitySet** connectivitySetTable;
    int16_t connectivitySetCount;
    int32_t connectivitySetCapacity;
    DynamicMotionSet** dynamicMotionSetTable;
    int16_t dynamicMotionSetCount;
    int32_t dynamicMotionSetCapacity;
};

ModelImage image;
bool imageHeld = false;

// Swaps every part of the image with the program's state.
void exchangeWithImage() {
    ModelImage& m = image;
    std::swap(m.tables, modelTables);
    std::swap(m.attributeSets, attributeSetTables);
    std::swap(m.file, modelFileState);
    std::swap(m.results, resultArea);
    std::swap(m.analysisSettings, analysisSettings);
    std::swap(m.solverKind, solverKind);
    std::swap(m.sequentialProcessing, sequentialProcessing);
    std::swap(m.stageRunTable, stageRunTable);
    std::swap(m.bucklingTrialModes, bucklingTrialModes);
    std::swap(m.dofLayout, dofLayout);
    std::swap(m.maxNodeDofCount, maxNodeDofCount);
    std::swap(m.fluidPressureDofMode, fluidPressureDofMode);
    std::swap(m.CoordinateCount, CoordinateCount);
    std::swap(m.solutionState, solutionState);
    std::swap(m.coupledSolutionState, coupledSolutionState);
    std::swap(m.loadCombinationsOn, loadCombinationsOn);
    std::swap(m.inSituStressDefined, inSituStressDefined);
    std::swap(m.anchorsPresent, anchorsPresent);
    std::swap(m.loadSetTable, loadSetTable);
    std::swap(m.loadSetCount, loadSetCount);
    std::swap(m.loadSetCapacity, loadSetCapacity);
    std::swap(m.currentLoadSet, currentLoadSet);
    std::swap(m.loadCombinations, loadCombinations);
    std::swap(m.loadCombinationCount, loadCombinationCount);
    std::swap(m.currentLoadCombinationIndex, currentLoadCombinationIndex);
    std::swap(m.localAxisSetTable, localAxisSetTable);
    std::swap(m.localAxisSetCount, localAxisSetCount);
    std::swap(m.localAxisSetCapacity, localAxisSetCapacity);
    std::swap(m.currentLocalAxisSet, currentLocalAxisSet);
    std::swap(m.savedCurrentLocalAxisSet, savedCurrentLocalAxisSet);
    std::swap(m.stageTable, stageTable);
    std::swap(m.stageCount, stageCount);
    std::swap(m.nextStageSerial, nextStageSerial);
    std::swap(m.currentStageIndex, currentStageIndex);
    std::swap(m.currentStage, currentStage);
    std::swap(m.inSituStressField, inSituStressField);
    std::swap(m.importedInSituStresses, importedInSituStresses);
    std::swap(m.inSituStressesImported, inSituStressesImported);
    std::swap(m.workingPlanes, WorkingPlaneTable);
    std::swap(m.workingPlaneCount, workingPlaneCount);
    std::swap(m.currentWorkingPlane, currentWorkingPlane);
    std::swap(m.waterTableDefined, waterTableDefined);
    std::swap(m.waterTableData, waterTableData);
    std::swap(m.fieldConditionTables, fieldConditionTables);
    std::swap(m.connectivitySetTable, connectivitySetTable);
    std::swap(m.connectivitySetCount, connectivitySetCount);
    std::swap(m.connectivitySetCapacity, connectivitySetCapacity);
    std::swap(m.dynamicMotionSetTable, dynamicMotionSetTable);
    std::swap(m.dynamicMotionSetCount, dynamicMotionSetCount);
    std::swap(m.dynamicMotionSetCapacity, dynamicMotionSetCapacity);
}

// Frees the stage records of the model being read (the objects free their own slots).
void freeStagesBeingRead() {
    for (Stage*& stage : stageTable) {
        freeStage(stage);
        stage = nullptr;
    }
    stageCount = 0;
    currentStage = nullptr;
}

// Frees the load sets, combinations and local axis sets with their tables.
void freeAttributeSetLists() {
    clearLoadSets();
    loadSetTable = static_cast<LoadSet**>(releaseBlock(loadSetTable));
    loadSetCapacity = 0;
    clearLoadCombinations();
    clearAllLocalAxisSets();
    localAxisSetTable = static_cast<LocalAxisSet**>(releaseBlock(localAxisSetTable));
    localAxisSetCapacity = 0;
}

// Frees the table arrays (not the records) and leaves both table units empty.
void freeTableArrays() {
    ModelTables& t = modelTables;
    releaseBlock(t.nodeTable);
    releaseBlock(t.pointTable);
    releaseBlock(t.curveTable);
    releaseBlock(t.surfaceMeshTable);
    releaseBlock(t.volumeMeshTable);
    releaseBlock(t.surfacePrimitiveTable);
    releaseBlock(t.elementTable);
    t = ModelTables{};
    AttributeSetTables& a = attributeSetTables;
    releaseBlock(a.propertySetTable);
    releaseBlock(a.secondFieldPropertySetTable);
    releaseBlock(a.boundarySetTable);
    releaseBlock(a.propertyLayerTable);
    a = AttributeSetTables{};
}

}  // namespace

void setAsideOpenModel() {
    if (imageHeld) releaseSetAsideModel();
    image = ModelImage{};
    image.currentLoadCombinationIndex = -1;
    image.currentStageIndex = -1;
    exchangeWithImage();
    imageHeld = true;
    // The reader starts from the state of a new model, apart from its settings.
    analysisSettings = image.analysisSettings;
    // Only the stage and in-situ sections hold the gravity direction: a model saved
    // without either opens with a new model's Y, not with the direction of the model before.
    analysisSettings.gravityDirection = 1;
    solverKind = image.solverKind;
    sequentialProcessing = image.sequentialProcessing;
    bucklingTrialModes = image.bucklingTrialModes;
    dofLayout = image.dofLayout;
    CoordinateCount = image.CoordinateCount;
    resetModelFileState();
    resetInSituStressField();
    resetInSituStageFields(modelFileState.gravityAcceleration, 1.0);
    resetStageTable();
    resetModelTables();
    growPropertySetTable();
    growSecondFieldPropertySetTable();
}

void discardModelBeingRead() {
    ModelTables& t = modelTables;
    // Until the elements settle the read list owns every element; after that the meshes
    // and curves that took them do. Each element is freed once, through its owner.
    bool listOwnsElements = readElementList != nullptr;
    discardReadElements();
    for (int32_t c = 0; c < t.curveCount; c++) {
        for (Curve* s = t.curveTable[c]; s && listOwnsElements; s = s->next) s->lineElementCount = 0;
        destroyCurveRecord(t.curveTable[c]);
        t.curveTable[c] = nullptr;
    }
    for (int32_t i = 0; i < t.surfaceMeshCount; i++) {
        if (!t.surfaceMeshTable[i]) continue;
        if (listOwnsElements) t.surfaceMeshTable[i]->elementCount = 0;
        destroySurfaceMeshRecord(t.surfaceMeshTable[i]);
        t.surfaceMeshTable[i] = nullptr;
    }
    for (int32_t i = 0; i < t.volumeMeshCount; i++) {
        if (!t.volumeMeshTable[i]) continue;
        if (listOwnsElements) t.volumeMeshTable[i]->elementCount = 0;
        destroyVolumeMeshRecord(t.volumeMeshTable[i]);
        t.volumeMeshTable[i] = nullptr;
    }
    for (int32_t i = 0; i < t.surfacePrimitiveCount; i++) {
        destroySurfacePrimitiveRecord(t.surfacePrimitiveTable[i]);
        t.surfacePrimitiveTable[i] = nullptr;
    }
    for (int32_t i = 0; i < t.nodeCount; i++) {
        Node* node = t.nodeTable[i];
        freeBlock(node->stageBoundarySets);
        freeBlock(node->stageFieldSetsA);
        freeBlock(node->stageFieldSetsC);
        freeBlock(node->nodalLoads);
        freeBlock(node);
        t.nodeTable[i] = nullptr;
    }
    for (int32_t i = 0; i < t.pointCount; i++) {
        freeBlock(t.pointTable[i]);
        t.pointTable[i] = nullptr;
    }
    const AttributeSetTables& a = attributeSetTables;
    for (int32_t i = 0; i < a.propertySetCount; i++) freePropertySet(a.propertySetTable[i]);
    for (int32_t i = 0; i < a.secondFieldPropertySetCount; i++) freePropertySet(a.secondFieldPropertySetTable[i]);
    for (int32_t i = 0; i < a.boundarySetCount; i++) freeBlock(a.boundarySetTable[i]);
    clearPropertyLayers();
    freeAttributeSetLists();
    clearFieldConditionTables();
    freeConnectivitySetTable();
    freeDynamicMotionSetTable();
    freeStagesBeingRead();
    freeWaterTableData();
    clearImportedInSituStresses();
    freeStoredAnalysisTables();
    resetResultArea();
    freeTableArrays();
    freeWorkingPlanes();
}

void restoreSetAsideModel() {
    if (!imageHeld) return;
    discardModelBeingRead();
    exchangeWithImage();
    imageHeld = false;
    rebuildPlaneMenu();
}

void releaseSetAsideModel() {
    if (!imageHeld) return;
    exchangeWithImage();
    // The old model with everything that hangs on it goes the way a closed model goes.
    clearModelTables();
    freeWaterTableData();
    releasePropertySets();
    releaseBoundarySets();
    freeAttributeSetLists();
    clearFieldConditionTables();
    freeConnectivitySetTable();
    freeDynamicMotionSetTable();
    freeStoredAnalysisTables();
    resetResultArea();
    freeTableArrays();
    freeWorkingPlanes();
    exchangeWithImage();
    imageHeld = false;
}

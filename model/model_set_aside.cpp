// The image of a model set aside during a read: every unit of model-owned state whole
// (the model tables, the attribute set tables, the model file state, the result area, the
// stage tables, the analysis settings and set-up, the in-situ stress, the water table and
// the working planes). The reader builds its model into empty units; only a complete read
// replaces the open model.
#include "model/model_set_aside.h"

#include "analysis/drivers/seepage_slope.h"
#include "analysis/elements/traveling_loads.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/property_layer_table.h"
#include "attributes/records/property_set_records.h"
#include "exchange/sibling_options_dialog.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/embedded_bar_section.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_run_table.h"
#include "model/unsaturated_flow_records.h"
#include "graphics/views/working_planes.h"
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
    StageTables stages;
    AnalysisSettings analysisSettings;
    AnalysisSetup analysisSetup;
    InSituStress inSituStress;
    WaterTable waterTable;
    WorkingPlanes workingPlanes;
    EmbeddedBarImage embeddedBars;
    TravelingLoadPattern travelingPattern;
    TravelingPath travelingPath;
    int16_t unitCodes[6];
    // The outside runs' options: the sibling programs' whole, with the record that also
    // carries their work flow and project setting, and the unsaturated-flow solver's.
    SiblingRunOptions siblingOptions;
    std::vector<uint8_t> siblingRecord;
    UnsaturatedRunOptions unsaturatedOptions;
    InitialPressureProfile pressureProfile;
    RainfallDefinition liveRainfall;
};

ModelImage image;
bool imageHeld = false;

// The open model while a model part is read beside it.
struct PartRead {
    ModelImage openModel;
    bool held = false;
};
PartRead partRead;

// Swaps every unit of the image with the program's state.
void exchangeWithImage(ModelImage& m = image) {
    std::swap(m.tables, modelTables);
    std::swap(m.attributeSets, attributeSetTables);
    std::swap(m.file, modelFileState);
    std::swap(m.file.modelModifiedFlag, modelFileState.modelModifiedFlag);   // the open document's mark stays
    std::swap(m.results, resultArea);
    std::swap(m.stages, stageTables);
    std::swap(m.analysisSettings, analysisSettings);
    std::swap(m.analysisSetup, analysisSetup);
    std::swap(m.inSituStress, inSituStress);
    std::swap(m.waterTable, waterTable);
    std::swap(m.workingPlanes, workingPlanes);
    exchangeEmbeddedBarsWithImage(m.embeddedBars);
    std::swap(m.travelingPattern, travelingLoad.pattern);
    std::swap(m.travelingPath, travelingLoad.path);
    std::vector<uint8_t> openRecord = siblingRunOptionsRecord();
    std::swap(m.siblingOptions, siblingRunOptions());
    if (!m.siblingRecord.empty()) readSiblingRunOptionsRecord(m.siblingRecord);
    m.siblingRecord = std::move(openRecord);
    std::swap(m.unsaturatedOptions, unsaturatedRunOptions());
    std::swap(m.pressureProfile, initialPressureProfile());
    std::swap(m.liveRainfall, liveRainfall);
    // The units go with the model: a refused file or a part read beside it leaves the
    // open model in its own.
    int16_t open[6];
    composeUnitCodes(open);
    applyUnitCodes(m.unitCodes);
    std::memcpy(m.unitCodes, open, sizeof open);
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
    exchangeWithImage();
    imageHeld = true;
    // The reader starts from the state of a new model, apart from its settings.
    analysisSettings = image.analysisSettings;
    // Only the stage and in-situ sections hold the gravity direction: a model saved
    // without either opens with a new model's Y, not with the direction of the model before.
    analysisSettings.gravityDirection = 1;
    const AnalysisSetup& kept = image.analysisSetup;
    analysisSetup.solverKind = kept.solverKind;
    analysisSetup.sequentialProcessing = kept.sequentialProcessing;
    analysisSetup.bucklingTrialModes = kept.bucklingTrialModes;
    analysisSetup.dofLayout = kept.dofLayout;
    analysisSetup.CoordinateCount = kept.CoordinateCount;
    resetModelFileState();
    resetInSituStressField();
    resetInSituStageFields(modelFileState.gravityAcceleration, 1.0);
    resetStageTables();
    resetModelTables();
    setNewModelTravelingLoad();
    growPropertySetTable();
    growSecondFieldPropertySetTable();
}

void discardModelBeingRead() {
    ModelTables& t = modelTables;
    // Until the elements settle the read list owns every element; after that the meshes
    // and curves that took them do. Each element is freed once, through its owner.
    bool listOwnsElements = readElementList != nullptr;
    // The records name elements and curves: they go first.
    discardEmbeddedBarRecords();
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
    resetAttributeSetLists();
    resetStageTables();
    freeWaterTableData();
    clearRainfallDefinition(liveRainfall);
    clearImportedInSituStresses();
    freeStoredAnalysisTables();
    resetResultArea();
    freeTableArrays();
    freeWorkingPlanes();
}

void holdOpenModelForPart() {
    if (partRead.held) returnOpenModelDiscardingPart();
    partRead.openModel = ModelImage{};
    exchangeWithImage(partRead.openModel);
    partRead.held = true;
    // The part is read with the open model's settings, as any read starts.
    analysisSettings = partRead.openModel.analysisSettings;
    analysisSetup = partRead.openModel.analysisSetup;
}

void returnOpenModelWithPart(ModelTables* partTables, AttributeSetTables* partSets) {
    if (!partRead.held) return;
    *partTables = modelTables;
    *partSets = attributeSetTables;
    modelTables = ModelTables{};
    attributeSetTables = AttributeSetTables{};
    // Of the part only its tables are kept: its stages, results and the rest go.
    discardEmbeddedBarRecords();
    resetStageTables();
    freeWaterTableData();
    clearImportedInSituStresses();
    freeStoredAnalysisTables();
    resetResultArea();
    freeWorkingPlanes();
    exchangeWithImage(partRead.openModel);
    partRead.held = false;
    rebuildPlaneMenu();
}

void returnOpenModelDiscardingPart() {
    if (!partRead.held) return;
    discardModelBeingRead();
    clearRainfallDefinition(liveRainfall);
    exchangeWithImage(partRead.openModel);
    partRead.held = false;
    rebuildPlaneMenu();
}

void restoreSetAsideModel() {
    if (!imageHeld) return;
    discardModelBeingRead();
    clearRainfallDefinition(liveRainfall);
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
    clearRainfallDefinition(liveRainfall);
    releasePropertySets();
    releaseBoundarySets();
    resetAttributeSetLists();
    freeStoredAnalysisTables();
    resetResultArea();
    freeTableArrays();
    freeWorkingPlanes();
    exchangeWithImage();
    imageHeld = false;
}

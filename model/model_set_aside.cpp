// The image of a model set aside during a read: the record tables, the attribute
// tables the reader fills, the analysis settings and the model file state. The reader
// builds its model into empty tables; only a complete read replaces the open model.
#include "model/model_set_aside.h"

#include "analysis/analysis_control.h"
#include "attributes/boundary_conditions.h"
#include "attributes/property_set_records.h"
#include "geometry/geometry_kernel.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"

#include <cstring>
#include <utility>

namespace {

struct ModelImage {
    Node** nodeTable;
    int32_t nodeCount, nodeCapacity;
    ModelPoint** pointTable;
    int32_t pointCount, pointCapacity;
    Curve** curveTable;
    int32_t curveCount, curveCapacity;
    SurfaceMesh** surfaceMeshTable;
    int32_t surfaceMeshCount, surfaceMeshCapacity;
    VolumeMesh** volumeMeshTable;
    int32_t volumeMeshCount, volumeMeshCapacity;
    SurfacePrimitive** surfacePrimitiveTable;
    int16_t surfacePrimitiveCount;
    int32_t surfacePrimitiveCapacity;
    Element** elementTable;
    int32_t elementCount;
    PropertySet** propertySetTable;
    int16_t propertySetCount;
    int32_t propertySetCapacity;
    PropertySet** secondFieldPropertySetTable;
    int16_t secondFieldPropertySetCount;
    int32_t secondFieldPropertySetCapacity;
    BoundarySet** boundarySetTable;
    int16_t boundarySetCount;
    int32_t boundarySetCapacity;
    AnalysisSettings analysisSettings;
    DofLayout dofLayout;
    int16_t maxNodeDofCount, fluidPressureDofMode, CoordinateCount;
    int16_t solutionState, coupledSolutionState;
    uint8_t loadCombinationsOn, inSituStressDefined, anchorsPresent;
    bool modelFileByteSwap, realsStoredAsDoubles;
    uint8_t resultValuesAsDoubles;
    int16_t modelFileVersion, nodeRecordVersion, elementRecordVersion, curveRecordVersion;
    int16_t surfaceMeshRecordVersion, volumeMeshRecordVersion;
    int32_t modelSectionDirectory[sectionDirectoryCapacity];
    int16_t modelDirectorySize, sectionEndSlot, adaptiveCycleIndex;
    int32_t modelReleaseStamp;
    uint8_t preservedHeaderFlag;
    int64_t modelCreationTime, modelSaveTime;
    char modelTitle[modelTitleLength + 1];
    double gravityAcceleration;
    int16_t unitCodes[5];
    ModelSummarySettings modelSummarySettings;
    StoredAnalysisSettings storedAnalysisSettings;
    int16_t analysisOptionFlags[30];
    int32_t resultAreaStart;
    int32_t stepResultHeader[resultHeaderWordCount];
    int32_t resultDirectory[resultDirectoryCapacity];
    int16_t resultDirectorySize, resultBlockHeaderWordCount;
    int32_t resultStepDataOffset, firstStepDataOffset, storedResultNodeCount;
    double resultTailReals[30];
    int32_t resultTailWords[30];
    ResultStepList resultStepCatalogue[resultStepListCount];
};

ModelImage image;
bool imageHeld = false;

template <typename T>
void exchange(T& a, T& b) {
    std::swap(a, b);
}
template <typename T, size_t N>
void exchange(T (&a)[N], T (&b)[N]) {
    for (size_t i = 0; i < N; i++) std::swap(a[i], b[i]);
}

// Swaps every part of the image with the program's state.
void exchangeWithImage() {
    ModelImage& m = image;
    exchange(m.nodeTable, ::nodeTable);
    exchange(m.nodeCount, ::nodeCount);
    exchange(m.nodeCapacity, ::nodeCapacity);
    exchange(m.pointTable, ::pointTable);
    exchange(m.pointCount, ::pointCount);
    exchange(m.pointCapacity, ::pointCapacity);
    exchange(m.curveTable, ::curveTable);
    exchange(m.curveCount, ::curveCount);
    exchange(m.curveCapacity, ::curveCapacity);
    exchange(m.surfaceMeshTable, ::surfaceMeshTable);
    exchange(m.surfaceMeshCount, ::surfaceMeshCount);
    exchange(m.surfaceMeshCapacity, ::surfaceMeshCapacity);
    exchange(m.volumeMeshTable, ::volumeMeshTable);
    exchange(m.volumeMeshCount, ::volumeMeshCount);
    exchange(m.volumeMeshCapacity, ::volumeMeshCapacity);
    exchange(m.surfacePrimitiveTable, ::surfacePrimitiveTable);
    exchange(m.surfacePrimitiveCount, ::surfacePrimitiveCount);
    exchange(m.surfacePrimitiveCapacity, ::surfacePrimitiveCapacity);
    exchange(m.elementTable, ::elementTable);
    exchange(m.elementCount, ::elementCount);
    exchange(m.propertySetTable, ::propertySetTable);
    exchange(m.propertySetCount, ::propertySetCount);
    exchange(m.propertySetCapacity, ::propertySetCapacity);
    exchange(m.secondFieldPropertySetTable, ::secondFieldPropertySetTable);
    exchange(m.secondFieldPropertySetCount, ::secondFieldPropertySetCount);
    exchange(m.secondFieldPropertySetCapacity, ::secondFieldPropertySetCapacity);
    exchange(m.boundarySetTable, ::boundarySetTable);
    exchange(m.boundarySetCount, ::boundarySetCount);
    exchange(m.boundarySetCapacity, ::boundarySetCapacity);
    exchange(m.analysisSettings, ::analysisSettings);
    exchange(m.dofLayout, ::dofLayout);
    exchange(m.maxNodeDofCount, ::maxNodeDofCount);
    exchange(m.fluidPressureDofMode, ::fluidPressureDofMode);
    exchange(m.CoordinateCount, ::CoordinateCount);
    exchange(m.solutionState, ::solutionState);
    exchange(m.coupledSolutionState, ::coupledSolutionState);
    exchange(m.loadCombinationsOn, ::loadCombinationsOn);
    exchange(m.inSituStressDefined, ::inSituStressDefined);
    exchange(m.anchorsPresent, ::anchorsPresent);
    exchange(m.modelFileByteSwap, ::modelFileByteSwap);
    exchange(m.realsStoredAsDoubles, ::realsStoredAsDoubles);
    exchange(m.resultValuesAsDoubles, ::resultValuesAsDoubles);
    exchange(m.modelFileVersion, ::modelFileVersion);
    exchange(m.nodeRecordVersion, ::nodeRecordVersion);
    exchange(m.elementRecordVersion, ::elementRecordVersion);
    exchange(m.curveRecordVersion, ::curveRecordVersion);
    exchange(m.surfaceMeshRecordVersion, ::surfaceMeshRecordVersion);
    exchange(m.volumeMeshRecordVersion, ::volumeMeshRecordVersion);
    exchange(m.modelSectionDirectory, ::modelSectionDirectory);
    exchange(m.modelDirectorySize, ::modelDirectorySize);
    exchange(m.sectionEndSlot, ::sectionEndSlot);
    exchange(m.adaptiveCycleIndex, ::adaptiveCycleIndex);
    exchange(m.modelReleaseStamp, ::modelReleaseStamp);
    exchange(m.preservedHeaderFlag, ::preservedHeaderFlag);
    exchange(m.modelCreationTime, ::modelCreationTime);
    exchange(m.modelSaveTime, ::modelSaveTime);
    exchange(m.modelTitle, ::modelTitle);
    exchange(m.gravityAcceleration, ::gravityAcceleration);
    exchange(m.unitCodes, ::unitCodes);
    exchange(m.modelSummarySettings, ::modelSummarySettings);
    exchange(m.storedAnalysisSettings, ::storedAnalysisSettings);
    exchange(m.analysisOptionFlags, ::analysisOptionFlags);
    exchange(m.resultAreaStart, ::resultAreaStart);
    exchange(m.stepResultHeader, ::stepResultHeader);
    exchange(m.resultDirectory, ::resultDirectory);
    exchange(m.resultDirectorySize, ::resultDirectorySize);
    exchange(m.resultBlockHeaderWordCount, ::resultBlockHeaderWordCount);
    exchange(m.resultStepDataOffset, ::resultStepDataOffset);
    exchange(m.firstStepDataOffset, ::firstStepDataOffset);
    exchange(m.storedResultNodeCount, ::storedResultNodeCount);
    exchange(m.resultTailReals, ::resultTailReals);
    exchange(m.resultTailWords, ::resultTailWords);
    exchange(m.resultStepCatalogue, ::resultStepCatalogue);
}

void freeTableArrays() {
    nodeTable = static_cast<Node**>(releaseBlock(nodeTable));
    pointTable = static_cast<ModelPoint**>(releaseBlock(pointTable));
    curveTable = static_cast<Curve**>(releaseBlock(curveTable));
    surfaceMeshTable = static_cast<SurfaceMesh**>(releaseBlock(surfaceMeshTable));
    volumeMeshTable = static_cast<VolumeMesh**>(releaseBlock(volumeMeshTable));
    surfacePrimitiveTable = static_cast<SurfacePrimitive**>(releaseBlock(surfacePrimitiveTable));
    elementTable = static_cast<Element**>(releaseBlock(elementTable));
    propertySetTable = static_cast<PropertySet**>(releaseBlock(propertySetTable));
    secondFieldPropertySetTable = static_cast<PropertySet**>(releaseBlock(secondFieldPropertySetTable));
    boundarySetTable = static_cast<BoundarySet**>(releaseBlock(boundarySetTable));
    nodeCount = pointCount = curveCount = surfaceMeshCount = volumeMeshCount = elementCount = 0;
    nodeCapacity = pointCapacity = curveCapacity = surfaceMeshCapacity = volumeMeshCapacity = 0;
    surfacePrimitiveCount = 0;
    surfacePrimitiveCapacity = 0;
    propertySetCount = secondFieldPropertySetCount = boundarySetCount = 0;
    propertySetCapacity = secondFieldPropertySetCapacity = boundarySetCapacity = 0;
}

void freeStepLists() {
    for (ResultStepList& list : resultStepCatalogue) resizeResultStepList(&list, 0);
}

// Empty tables at their start capacities, as the reader expects them.
void openEmptyTables() {
    nodeCapacity = nodeTableStart;
    pointCapacity = pointTableStart;
    curveCapacity = curveTableStart;
    surfaceMeshCapacity = surfaceMeshTableStart;
    volumeMeshCapacity = volumeMeshTableStart;
    surfacePrimitiveCapacity = surfacePrimitiveTableStart;
    nodeTable = allocateArray<Node*>(nodeCapacity);
    pointTable = allocateArray<ModelPoint*>(pointCapacity);
    curveTable = allocateArray<Curve*>(curveCapacity);
    surfaceMeshTable = allocateArray<SurfaceMesh*>(surfaceMeshCapacity);
    volumeMeshTable = allocateArray<VolumeMesh*>(volumeMeshCapacity);
    surfacePrimitiveTable = allocateArray<SurfacePrimitive*>(surfacePrimitiveCapacity);
    propertySetCapacity = secondFieldPropertySetCapacity = propertySetTableStart;
    propertySetTable = allocateArray<PropertySet*>(propertySetCapacity);
    secondFieldPropertySetTable = allocateArray<PropertySet*>(secondFieldPropertySetCapacity);
}

}  // namespace

void setAsideOpenModel() {
    if (imageHeld) releaseSetAsideModel();
    image = ModelImage{};
    exchangeWithImage();
    imageHeld = true;
    // The reader starts from the state of a new model, apart from its settings.
    analysisSettings = image.analysisSettings;
    dofLayout = image.dofLayout;
    CoordinateCount = image.CoordinateCount;
    resetModelFileState();
    openEmptyTables();
}

void discardModelBeingRead() {
    discardReadElements();
    for (int32_t c = 0; c < curveCount; c++) {
        for (Curve* s = curveTable[c]; s; s = s->next) s->lineElementCount = 0;
        destroyCurveRecord(curveTable[c]);
        curveTable[c] = nullptr;
    }
    for (int32_t i = 0; i < surfaceMeshCount; i++) {
        if (!surfaceMeshTable[i]) continue;
        surfaceMeshTable[i]->elementCount = 0;
        destroySurfaceMeshRecord(surfaceMeshTable[i]);
        surfaceMeshTable[i] = nullptr;
    }
    for (int32_t i = 0; i < volumeMeshCount; i++) {
        if (!volumeMeshTable[i]) continue;
        volumeMeshTable[i]->elementCount = 0;
        destroyVolumeMeshRecord(volumeMeshTable[i]);
        volumeMeshTable[i] = nullptr;
    }
    for (int32_t i = 0; i < surfacePrimitiveCount; i++) {
        destroySurfacePrimitiveRecord(surfacePrimitiveTable[i]);
        surfacePrimitiveTable[i] = nullptr;
    }
    for (int32_t i = 0; i < nodeCount; i++) {
        Node* node = nodeTable[i];
        freeBlock(node->stageBoundarySets);
        freeBlock(node->stageFieldSetsA);
        freeBlock(node->stageFieldSetsC);
        freeBlock(node->nodalLoads);
        freeBlock(node);
        nodeTable[i] = nullptr;
    }
    for (int32_t i = 0; i < pointCount; i++) {
        freeBlock(pointTable[i]);
        pointTable[i] = nullptr;
    }
    for (int32_t i = 0; i < propertySetCount; i++) freeBlock(propertySetTable[i]);
    for (int32_t i = 0; i < secondFieldPropertySetCount; i++) freeBlock(secondFieldPropertySetTable[i]);
    for (int32_t i = 0; i < boundarySetCount; i++) freeBlock(boundarySetTable[i]);
    freeStoredAnalysisTables();
    freeStepLists();
    freeTableArrays();
}

void restoreSetAsideModel() {
    if (!imageHeld) return;
    discardModelBeingRead();
    exchangeWithImage();
    imageHeld = false;
}

void releaseSetAsideModel() {
    if (!imageHeld) return;
    exchangeWithImage();
    // The old model with everything that hangs on it goes the way a closed model goes.
    clearModelTables();
    releasePropertySets();
    releaseBoundarySets();
    freeStoredAnalysisTables();
    freeStepLists();
    freeTableArrays();
    exchangeWithImage();
    imageHeld = false;
}

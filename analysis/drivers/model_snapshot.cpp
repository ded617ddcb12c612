// The model snapshot. It copies the element list rather than keeping its head: the list
// is reallocated whenever it is rebuilt, and a kept head would then name freed memory.
#include "analysis/drivers/model_snapshot.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/destroyed_elements.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "model/analysis_kind.h"
#include "platform/memory_blocks.h"

#include <algorithm>

ModelSnapshot* setAsideModel = nullptr;

ModelSnapshot* createModelSnapshot() {
    auto* snapshot = static_cast<ModelSnapshot*>(allocateZeroedBlock(1, (int32_t)sizeof(ModelSnapshot)));
    if (snapshot) captureModelSnapshot(snapshot);
    return snapshot;
}

void captureModelSnapshot(ModelSnapshot* s) {
    freeBlock(s->elements);
    s->tables = modelTables;
    s->tables.elementTable = nullptr;
    s->elementCount = modelTables.elementCount;
    s->elements = allocateArray<Element*>(s->elementCount > 0 ? s->elementCount : 1);
    if (modelTables.elementTable)
        std::copy(modelTables.elementTable, modelTables.elementTable + s->elementCount, s->elements);
    s->elementNodeCount = analysisElementNodeCount;
    s->propertySetCount = attributeSetTables.propertySetCount;
    s->boundarySetCount = attributeSetTables.boundarySetCount;
    s->loadSetCount = attributeSetTables.loadSetCount;
}

void restoreModelSnapshot(const ModelSnapshot* s) {
    Element** list = modelTables.elementTable;
    int32_t count = modelTables.elementCount;
    modelTables = s->tables;
    modelTables.elementTable = list;
    modelTables.elementCount = count;
    attributeSetTables.propertySetCount = s->propertySetCount;
    attributeSetTables.boundarySetCount = s->boundarySetCount;
    attributeSetTables.loadSetCount = s->loadSetCount;
    if (analysisSettings.staged) {
        setElementTable(s->elements, s->elementCount);
        analysisElementNodeCount = s->elementNodeCount;
    } else {
        setElementTable(nullptr, 0);
        collectAnalysisElements();
    }
    assignNodeDofCountsAllStages();
}

void activateSnapshotMesh(const ModelSnapshot* s) {
    setStageExclusion(false);
    if (modelTables.elementCount != s->elementCount ||
        !std::equal(s->elements, s->elements + s->elementCount, modelTables.elementTable))
        setElementTable(s->elements, s->elementCount);
    analysisElementNodeCount = s->elementNodeCount;
    assignNodeDofCountsAllStages();
}

void freeModelSnapshot(ModelSnapshot* s) {
    if (!s) return;
    freeBlock(s->elements);
    freeBlock(s);
}

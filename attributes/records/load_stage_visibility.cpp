// The staged visibility of load symbols: per stage, which objects are active (the
// stage's curve, surface-mesh and volume-mesh lists, and the elements and nodes they
// bring), and the stage state of each load assignment recomputed at every redraw.
#include "attributes/records/load_stage_visibility.h"

#include "attributes/windows/load_display_selection.h"
#include "attributes/records/loads.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/product_variants.h"

#include <unordered_set>

namespace {

bool stagedWithCurrentStage() {
    return analysisSettings.staged && stageTables.stageCount > 0 && stageTables.currentStage &&
           stageTables.currentStageIndex >= 0 && stageTables.currentStageIndex < stageTables.stageCount;
}

bool hasPropertyIn(const Element* element, int16_t k) {
    return element->stagePropertySets[k] || (k == stageTables.currentStageIndex && element->propertySet);
}

// An element with a property in some stage is built in those stages only; one without
// any is active with the object that holds it.
bool isElementActiveIn(const Element* element, int16_t j) {
    if (!element->stagePropertySets || hasPropertyIn(element, j)) return true;
    for (int16_t k = 0; k < stageTables.stageCount; ++k)
        if (hasPropertyIn(element, k)) return false;
    return true;
}

// The elements that the objects listed in stage j bring into it, and their nodes: a
// node is active with an element that uses it, not with a curve through it.
struct StageMembers {
    std::unordered_set<const void*> elements, nodes;
    void addElement(const Element* element, int16_t j) {
        if (!element || !isElementActiveIn(element, j)) return;
        elements.insert(element);
        for (int32_t k = 0; k < element->nodeCount; ++k) nodes.insert(element->nodes[k]);
    }
    // The line elements of a continuum's edge carry no property: they bring nothing, or a
    // curve bounding a surface of the stage would bring the nodes of its other surfaces.
    void addMember(const Element* element, int16_t j) {
        if (!element) return;
        bool member = element->stagePropertySets ? hasPropertyIn(element, j) : element->propertySet != nullptr;
        if (member) addElement(element, j);
    }
    void collect(const Stage* stage, int16_t j) {
        for (int32_t c = 0; c < stage->curveCount; ++c)
            for (const Curve* segment = stage->curves[c]; segment; segment = segment->next)
                for (int32_t e = 0; e < segment->lineElementCount; ++e) addMember(segment->lineElements[e], j);
        for (int32_t s = 0; s < stage->surfaceMeshCount; ++s) {
            const SurfaceMesh* mesh = stage->surfaceMeshes[s];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) addElement(mesh->elements[e], j);
        }
        for (int32_t v = 0; v < stage->volumeMeshCount; ++v) {
            const VolumeMesh* mesh = stage->volumeMeshes[v];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) addElement(mesh->elements[e], j);
        }
    }
};

bool needsMembers() {
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        int16_t kind = attributeSetTables.loadSetTable[s]->objectKind;
        if (kind == loadObjectNodes || kind == loadObjectLineElements || kind == loadObjectSurfaceElements ||
            kind == loadObjectVolumeElements)
            return true;
    }
    return false;
}

bool isActiveIn(const Stage* stage, const StageMembers& members, int16_t objectKind, const void* object) {
    switch (objectKind) {
    case loadObjectCurves: return stageHoldsCurve(stage, static_cast<const Curve*>(object));
    case loadObjectSurfaces: return stageHoldsSurfaceMesh(stage, static_cast<const SurfaceMesh*>(object));
    case loadObjectVolumes: return stageHoldsVolumeMesh(stage, static_cast<const VolumeMesh*>(object));
    case loadObjectNodes: return members.nodes.count(object) > 0;
    case loadObjectLineElements: case loadObjectSurfaceElements: case loadObjectVolumeElements:
        return members.elements.count(object) > 0;
    default: return false;
    }
}

}  // namespace

bool isLoadSetShown(const LoadSet* set) {
    if (!set) return false;
    if (isGreenhouseVariant()) return isLoadClassShown(set);
    if (!stagedWithCurrentStage()) return true;
    return set->stageIndex <= stageTables.currentStageIndex;
}

void computeLoadAssignmentStageStates() {
    if (!stagedWithCurrentStage()) return;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        for (int32_t i = 0; set->objectStageStates && i < set->objectCount; ++i) set->objectStageStates[i] = 0;
    }
    bool members = needsMembers();
    for (int16_t j = 0; j <= stageTables.currentStageIndex; ++j) {
        const Stage* stage = stageTables.stageTable[j];
        if (!stage) continue;
        StageMembers active;
        if (members) active.collect(stage, j);
        int16_t state = j == stageTables.currentStageIndex ? 1 : -1;
        for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
            LoadSet* set = attributeSetTables.loadSetTable[s];
            if (set->stageIndex > j || !set->objectStageStates) continue;
            for (int32_t i = 0; i < set->objectCount; ++i)
                if (set->objectStageStates[i] == 0 && isActiveIn(stage, active, set->objectKind, set->objects[i]))
                    set->objectStageStates[i] = state;
        }
    }
}

bool isLoadAssignmentShownInStage(const LoadSet* set, int32_t i) {
    if (!stagedWithCurrentStage()) return true;
    return set->objectStageStates && i >= 0 && i < set->objectCount && set->objectStageStates[i] > 0;
}

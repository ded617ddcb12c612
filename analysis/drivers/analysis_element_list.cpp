// The analysis element list and the solve-time defaults of nodes and elements. The
// list is the model's element table: the elements of the volume meshes, surface
// meshes and curve chains whose property set bears stiffness.
// LEAST: a stage's own list holds its elements only; its node list and node total are
// not built yet.
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/options/analysis_options.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/solve_command.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

#include <algorithm>

#include <vector>

int32_t analysisElementNodeCount = 0;

namespace {

// Single shared instances: nodes point at them during a solve, and isDefaultBoundarySet tells them
// from the model's own sets by address. They are therefore never to be copied into a node or freed
// through one.
BoundarySet freeDefault, orphanDefault, embeddedDefault;

// A null set, the placeholder and element types excluded from the analysis all count as bearing
// nothing.
bool isStiffnessBearing(const PropertySet* set) {
    return set && set != placeholderPropertySet && !isExcludedFromAnalysisType(set->elementType);
}

// Every element of the meshes and curve chains, in volume, surface, curve order.
template <typename Visit>
void forEachMeshElement(Visit visit) {
    // The visitor gets the dimension as its second argument: 3 for volume, 2 for surface and 1 for
    // curve elements. Null meshes and null element slots are skipped, so visitors may dereference
    // what they receive.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e)
            if (mesh->elements[e]) visit(mesh->elements[e], 3);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e)
            if (mesh->elements[e]) visit(mesh->elements[e], 2);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t e = 0; e < segment->lineElementCount; ++e)
                if (segment->lineElements && segment->lineElements[e]) visit(segment->lineElements[e], 1);
}

// Fills the shared sets on the first attach only; later calls return at once.
void initialiseDefaults() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int32_t k = 0; k < boundaryDofLimit; ++k) {
        freeDefault.dofFree[k] = 1;
        orphanDefault.dofFree[k] = 0;
        embeddedDefault.dofFree[k] = 0;
    }
}

bool isDefaultBoundarySet(const BoundarySet* set) {
    return set == &freeDefault || set == &orphanDefault || set == &embeddedDefault;
}

}  // namespace

BoundarySet* const freeNodeBoundarySet = &freeDefault;
BoundarySet* const orphanNodeBoundarySet = &orphanDefault;
BoundarySet* const embeddedNodeBoundarySet = &embeddedDefault;

// Refreshes the node sum but returns the number of elements. Two triangles of 3 nodes and a
// quadrilateral of 4 leave 10 in analysisElementNodeCount and return 3.
int32_t countAnalysisElementNodes() {
    analysisElementNodeCount = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        analysisElementNodeCount += modelTables.elementTable[e]->nodeCount;
    return modelTables.elementCount;
}

bool collectAnalysisElements() {
    // Marks left by an earlier collection would make the second pass skip elements that belong in
    // the list, so they are cleared before anything is marked.
    forEachMeshElement([](Element* element, int) { element->collectionMark = 0; });
    // Staged models keep one list over every stage: a set of any stage counts.
    bool staged = analysisSettings.staged != 0;
    auto setOf = [staged](const Element* element) {
        return staged ? getPropertySetOfObject(element) : getPropertySetInCurrentStage(element);
    };
    std::vector<Element*> list;
    bool changed = false;
    // First pass: listed elements with a bearing set keep their relative order. One without is
    // dropped here, yet a surface or volume element that has some set returns in the second pass,
    // behind the kept ones. A table of A (excluded type, surface) and B (bearing) becomes B, A and
    // counts as changed.
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (isStiffnessBearing(setOf(element))) {
            element->collectionMark = 1;
            list.push_back(element);
        } else {
            changed = true;
        }
    }
    forEachMeshElement([&](Element* element, int dimension) {
        // Already taken over by the first pass; without this test it would be listed twice.
        if (element->collectionMark) return;
        const PropertySet* set = setOf(element);
        // Curve elements need a bearing set, while surface and volume elements need only a set of
        // some kind.
        if (!set || (dimension == 1 && !isStiffnessBearing(set))) return;
        // Mesh elements with any set are listed; the solvers skip the barriers and placeholders.
        element->collectionMark = 1;
        list.push_back(element);
        changed = true;
    });
    // The table is replaced even when nothing qualified, so an empty model ends with an empty
    // table and the result false.
    setElementTable(list.data(), (int32_t)list.size());
    if (modelTables.elementCount == 0) return false;
    countAnalysisElementNodes();
    return changed;
}

// Makes the requested stage current for a moment, reads the sets that its activation puts on the
// elements, then returns to the stage that was current. An index outside the stage table changes
// nothing.
void collectStageAnalysisElements(int16_t stageIndex) {
    if (stageIndex < 0 || stageIndex >= stageTables.stageCount) return;
    Stage* stage = stageTables.stageTable[stageIndex];
    int16_t kept = stageTables.currentStageIndex;
    // Has to run while currentStageIndex still names the stage whose sets are live; the index
    // moves only afterwards. A negative index means no stage is current, and the step is skipped.
    if (kept >= 0) applyStageActivationToElements(0);
    stageTables.currentStageIndex = stageIndex;
    applyStageActivationToElements(1);
    std::vector<Element*> list;
    forEachMeshElement([&list](Element* element, int) {
        if (element->propertySet) list.push_back(element);
    });
    // The stage owns this array of pointers, so the former one is released before its replacement
    // is stored. The elements themselves stay with their meshes.
    freeBlock(stage->analysisElements);
    stage->analysisElementCount = (int32_t)list.size();
    stage->analysisElements = allocateArray<Element*>(stage->analysisElementCount);
    std::copy(list.begin(), list.end(), stage->analysisElements);
    stageTables.currentStageIndex = kept;
    if (kept >= 0) applyStageActivationToElements(1);
}

// Stricter than collecting: surface and volume elements with an excluded or placeholder set go
// too. The table is rewritten only if something was dropped, but the node sum is recounted either
// way.
void trimElementListToAnalysisElements() {
    std::vector<Element*> list;
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (isStiffnessBearing(getPropertySetOfObject(modelTables.elementTable[e])))
            list.push_back(modelTables.elementTable[e]);
    if ((int32_t)list.size() != modelTables.elementCount) setElementTable(list.data(), (int32_t)list.size());
    countAnalysisElementNodes();
}

// Sorts the nodes by use: 0 for none, -1 for embedded curve members only, 1 for a listed element.
// The first two kinds get a restrained default; a used node gets the free default only if it has
// no boundary set of its own.
void attachSolveDefaultsToNodes() {
    initialiseDefaults();
    std::vector<int8_t> use(modelTables.nodeCount, 0);
    // The use array is addressed through node->index, so the indices must match the table
    // positions before the loops below.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    forEachMeshElement([&](Element* element, int dimension) {
        if (dimension != 1 || !isEmbeddedProperty(element, 1)) return;
        for (int32_t k = 0; k < element->nodeCount; ++k) use[element->nodes[k]->index] = -1;
    });
    // Runs after the embedded pass so that 1 overwrites -1: a node shared by an embedded bar and a
    // listed surface element stays free to move.
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        for (int32_t k = 0; k < modelTables.elementTable[e]->nodeCount; ++k)
            use[modelTables.elementTable[e]->nodes[k]->index] = 1;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (use[i] == 0) node->boundarySet = orphanNodeBoundarySet;
        else if (use[i] == -1) node->boundarySet = embeddedNodeBoundarySet;
        else if (!getNodeBoundarySet(node)) node->boundarySet = freeNodeBoundarySet;
    }
    // Only elements with neither a set of their own nor stage sets take the placeholder, which
    // keeps detachSolveDefaultsFromNodes from touching real assignments.
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (!modelTables.elementTable[e]->propertySet && !modelTables.elementTable[e]->stagePropertySets)
            modelTables.elementTable[e]->propertySet = placeholderPropertySet;
}

// Undoes attachSolveDefaultsToNodes. It walks the current element table, so an element that has
// left the table since the attach would keep its placeholder; detach before the list is rebuilt.
void detachSolveDefaultsFromNodes() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (isDefaultBoundarySet(modelTables.nodeTable[i]->boundarySet))
            modelTables.nodeTable[i]->boundarySet = nullptr;
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (modelTables.elementTable[e]->propertySet == placeholderPropertySet)
            modelTables.elementTable[e]->propertySet = nullptr;
}

void detectShellsInSolidModel() {
    // Cleared first, so the early return for other kinds leaves 0 and not the answer of a former
    // model.
    shellsInSolidModel = 0;
    // While the field pass of a coupled model is current its structural sets, those of
    // every stage too, sit in the second places.
    const AnalysisSettings& a = analysisSettings;
    bool fieldCurrent = a.coupled && a.coupledPass == fieldPass;
    // During the field pass activeAnalysisKind describes the field run, so the kind to test comes
    // from structuralKind.
    if ((fieldCurrent ? a.structuralKind : a.activeAnalysisKind) != elementSolid) return;
    auto isShell = [](const PropertySet* set) { return set && set->elementType == elementShell; };
    auto hasShellSet = [&](const Element* element) {
        if (!fieldCurrent) return isShell(getPropertySetOfObject(element));
        if (isShell(element->secondFieldPropertySet)) return true;
        // The stage array may be absent; when present it is read for stageCount entries, and one
        // shell set in a single stage is enough.
        for (int16_t k = 0; element->stageSecondFieldPropertySets && k < stageTables.stageCount; ++k)
            if (isShell(element->stageSecondFieldPropertySets[k])) return true;
        return false;
    };
    // Searches surface meshes only and stops at the first hit, the inner break leaving the mesh
    // and the loop condition ending the search.
    for (int32_t s = 0; s < modelTables.surfaceMeshCount && !shellsInSolidModel; ++s) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e)
            if (mesh->elements[e] && hasShellSet(mesh->elements[e])) {
                shellsInSolidModel = 1;
                break;
            }
    }
}

static bool hasPlaneHeatSet() {
    for (int16_t s = 0; s < attributeSetTables.propertySetCount; ++s) {
        const PropertySet* set = attributeSetTables.propertySetTable[s];
        if (set && set->elementType == elementPlaneHeat) return true;
    }
    return false;
}

// Checks that tables are filled, not that their contents fit together. Structural kinds need
// boundary sets as well as property sets; heat and seepage kinds do without supports. A plane
// stress model with no surface mesh still passes if it has nodes and curves, whereas an
// axisymmetric one does not. Kinds not listed give false.
bool hasModelForAnalysisKind() {
    bool meshes = modelTables.surfaceMeshCount > 0, volumes = modelTables.volumeMeshCount > 0,
         curves = modelTables.curveCount > 0, nodes = modelTables.nodeCount > 0;
    bool sets = attributeSetTables.propertySetCount > 0, supports = attributeSetTables.boundarySetCount > 0;
    switch (analysisSettings.activeAnalysisKind) {
    case elementPlaneStress: case elementPlaneStrain: case elementPlate: case elementShell:
        return supports && sets && (meshes || (nodes && curves));
    case elementAxisymmetric: return meshes && supports && sets;
    case elementSolid: return (meshes || volumes || curves) && supports && sets;
    case elementTruss2d: case elementTruss3d: case elementFrame2d: case elementFrame3d: case elementAxisymmetricShell:
        return nodes && curves && supports && sets;
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementPlaneSeepage: case elementAxisymmetricSeepage:
        return meshes && sets;
    // Shells of plane heat sets conduct in a 3-D heat model without any volume.
    case elementVolumeHeat: return (volumes || (meshes && hasPlaneHeatSet())) && sets;
    case elementVolumeSeepage: return volumes && sets;
    case elementLineHeat: return curves && sets;
    default: return false;
    }
}

bool areLoadConditionsSatisfied() {
    // A negative kind is not taken for a field kind, so it still needs a load set.
    int16_t kind = analysisSettings.activeAnalysisKind;
    // Heat, seepage and fluid kinds need no loads.
    return (kind >= 0 && !isStructuralKindCode(kind)) || attributeSetTables.loadSetCount > 0;
}

// Item numbers outside 0 to 29 read as off, which protects the flag array from a bad index.
bool isOutputItemOn(int16_t item) { return item >= 0 && item < 30 && modelFileState.analysisOptionFlags[item] != 0; }

// Touches only the switches that depend on the run: reactions, velocity, acceleration and the two
// plastic items. The others keep their values, so it can be called again after the kind or the
// material option changes.
void setOutputItemDefaultsForKind() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    // Every structural run stores its reactions: a report that asked for them of a solid
    // found none and told only of an invalid pointer.
    modelFileState.analysisOptionFlags[outputReaction] = isStructuralKindCode((ElementTypeCode)kind) ? 1 : 0;
    modelFileState.analysisOptionFlags[outputVelocity] = modelFileState.analysisOptionFlags[outputAcceleration] =
        isDynamicStructural() ? 1 : 0;
    int16_t plastic = analysisSettings.materialNonlinear ? 1 : 0;
    modelFileState.analysisOptionFlags[outputYieldFactor] =
        modelFileState.analysisOptionFlags[outputEffectivePlasticStrain] = plastic;
}

// Switches items 1 to 8 on and item 11 off, then leaves 0, 9, 10, 12 and 13 to
// setOutputItemDefaultsForKind, so that all 14 named items have a defined state. The analysis kind
// must be set beforehand, as those five depend on it.
void resetAnalysisOptions() {
    for (int16_t item = outputDisplacement; item <= outputEquivalentStress; ++item)
        modelFileState.analysisOptionFlags[item] = 1;
    modelFileState.analysisOptionFlags[outputStrainEnergyDensity] = 0;
    setOutputItemDefaultsForKind();
    resetRunOptions();
}

void resetAnalysisElementList() { resetAnalysisOptions(); }
void initSolveSettings() {
    resetAnalysisOptions();
    initAnalysisOptionDefaults();
}

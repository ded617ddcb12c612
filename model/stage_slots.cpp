// Per-stage attribute slots of nodes, curve segments, surface and volume meshes and
// their elements. One walk visits every (live attribute, slot array) pair of a family,
// and each operation is applied to the pairs in turn.
#include "model/stage_slots.h"

#include "analysis/drivers/seepage_slope.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

#include <utility>

namespace {

// Keeps object attributes separate per construction stage by moving set pointers between an
// object's live field and its array of stage slots. A public call packs its request into an
// Operation, applyToFamily walks the objects of one family, and applyToPair carries the operation
// out on each pair; water tables and rainfalls follow the same scheme with whole definitions. All
// of it reads the shared stageTables, which must already hold the values an operation expects:
// growing needs the raised stage count, rotating the count before it is lowered, storing and
// loading the right current index.
enum Family { boundaryFamily, propertyFamily, secondPropertyFamily, firstFieldFamily, thirdFieldFamily };

enum OperationKind { storeOperation, loadOperation, growOperation, moveOperation, rotateOperation, freeOperation };

struct Operation {
    OperationKind kind;
    // Only moving uses both; rotating reads from alone, and the other kinds ignore the two.
    int16_t from, to;
    bool alwaysHasSlots;   // element property slots exist for every element
};

// Every case moves pointers and neither copies nor frees a set. A pair without a slot array is
// skipped when storing and loading, so its live attribute stays in force across stage switches.
template <typename T>
void applyToPair(const Operation& op, T*& live, T**& slots) {
    switch (op.kind) {
    case storeOperation:
        if (slots) slots[stageTables.currentStageIndex] = live;
        break;
    case loadOperation:
        if (slots) live = slots[stageTables.currentStageIndex];
        break;
    case growOperation:
        if (slots) {
            slots = reallocateArray(slots, stageTables.stageCount);
            // The last entry is emptied explicitly because it can be the leftover of a deleted
            // stage: deletion lowers stageCount without shortening the array.
            slots[stageTables.stageCount - 1] = nullptr;
        } else if (live || op.alwaysHasSlots) {
            // Reached only with a live attribute or a family that demands slots; an object with
            // neither goes on without an array.
            slots = allocateArray<T*>(stageTables.stageCount);
        }
        break;
    case moveOperation:
        if (slots) {
            // With from 3 and to 1, entries a b c d become a d b c. The loop runs downwards so
            // that each entry is read before it is overwritten.
            T* taken = slots[op.from];
            for (int32_t i = op.from; i > op.to; i--) slots[i] = slots[i - 1];
            slots[op.to] = taken;
        }
        break;
    case rotateOperation:
        if (slots) {
            // With from 1 and four stages, entries a b c d become a c d b, which puts the deleted
            // stage's entry at the position where its record is parked.
            T* taken = slots[op.from];
            for (int32_t i = op.from; i < stageTables.stageCount - 1; i++) slots[i] = slots[i + 1];
            slots[stageTables.stageCount - 1] = taken;
        }
        break;
    case freeOperation:
        // Only the array of pointers goes; the sets it points to are not released here.
        slots = static_cast<T**>(releaseBlock(slots));
        break;
    }
}

template <typename Visit>
void forEachMeshElement(Visit visit) {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t i = 0; i < volume->elementCount; i++) visit(volume->elements[i]);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; s++) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t i = 0; i < surface->elementCount; i++) visit(surface->elements[i]);
    }
    for (int32_t c = 0; c < modelTables.curveCount; c++) {
        // A curveTable entry is the head of a linked chain, so the segments behind it are reached
        // only through next.
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t i = 0; i < segment->lineElementCount; i++) visit(segment->lineElements[i]);
    }
}

// The carriers differ by family: boundary sets sit on nodes, curve segments and surface meshes,
// the property sets on elements alone, the first field sets on all of these and volume meshes, the
// third field sets on the same objects but not on elements. A new carrier has to be added here, or
// its slots would miss every grow, move and free.
void applyToFamily(Family family, const Operation& op) {
    const ModelTables& t = modelTables;
    switch (family) {
    case boundaryFamily:
        for (int32_t i = 0; i < t.nodeCount; i++)
            applyToPair(op, t.nodeTable[i]->boundarySet, t.nodeTable[i]->stageBoundarySets);
        for (int32_t c = 0; c < t.curveCount; c++)
            for (Curve* s = t.curveTable[c]; s; s = s->next) applyToPair(op, s->boundarySet, s->stageBoundarySets);
        for (int32_t i = 0; i < t.surfaceMeshCount; i++)
            applyToPair(op, t.surfaceMeshTable[i]->boundarySet, t.surfaceMeshTable[i]->stageBoundarySets);
        break;
    case propertyFamily:
        forEachMeshElement([&op](Element* e) { applyToPair(op, e->propertySet, e->stagePropertySets); });
        break;
    case secondPropertyFamily:
        forEachMeshElement(
            [&op](Element* e) { applyToPair(op, e->secondFieldPropertySet, e->stageSecondFieldPropertySets); });
        break;
    case firstFieldFamily:
        for (int32_t i = 0; i < t.nodeCount; i++)
            applyToPair(op, t.nodeTable[i]->fieldSetA, t.nodeTable[i]->stageFieldSetsA);
        for (int32_t c = 0; c < t.curveCount; c++) {
            for (Curve* s = t.curveTable[c]; s; s = s->next) {
                applyToPair(op, s->fieldSetA, s->stageFieldSetsA);
                for (int32_t i = 0; i < s->lineElementCount; i++)
                    applyToPair(op, s->lineElements[i]->fieldSetA, s->lineElements[i]->stageFieldSetsA);
            }
        }
        for (int32_t m = 0; m < t.surfaceMeshCount; m++) {
            SurfaceMesh* surface = t.surfaceMeshTable[m];
            applyToPair(op, surface->fieldSetA, surface->stageFieldSetsA);
            for (int32_t i = 0; i < surface->elementCount; i++)
                applyToPair(op, surface->elements[i]->fieldSetA, surface->elements[i]->stageFieldSetsA);
        }
        for (int32_t m = 0; m < t.volumeMeshCount; m++) {
            VolumeMesh* volume = t.volumeMeshTable[m];
            applyToPair(op, volume->fieldSetA, volume->stageFieldSetsA);
            for (int32_t i = 0; i < volume->elementCount; i++)
                applyToPair(op, volume->elements[i]->fieldSetA, volume->elements[i]->stageFieldSetsA);
        }
        break;
    case thirdFieldFamily:
        for (int32_t i = 0; i < t.nodeCount; i++)
            applyToPair(op, t.nodeTable[i]->fieldSetC, t.nodeTable[i]->stageFieldSetsC);
        for (int32_t c = 0; c < t.curveCount; c++)
            for (Curve* s = t.curveTable[c]; s; s = s->next) applyToPair(op, s->fieldSetC, s->stageFieldSetsC);
        for (int32_t i = 0; i < t.surfaceMeshCount; i++)
            applyToPair(op, t.surfaceMeshTable[i]->fieldSetC, t.surfaceMeshTable[i]->stageFieldSetsC);
        for (int32_t i = 0; i < t.volumeMeshCount; i++)
            applyToPair(op, t.volumeMeshTable[i]->fieldSetC, t.volumeMeshTable[i]->stageFieldSetsC);
        break;
    }
}

// The water-table and rainfall families: one whole definition per stage, copied to and
// from the live definition.
template <typename T>
void applyToDefinitions(const Operation& op, T*& array, int32_t& count, T& live, void (*copy)(T&, const T&),
                        void (*clear)(T&)) {
    switch (op.kind) {
    case storeOperation:
        // Growing is skipped while the water table or rainfall is off, so count may lag behind
        // stageCount; the index is therefore checked against the array's own count.
        if (array && stageTables.currentStageIndex < count) copy(array[stageTables.currentStageIndex], live);
        break;
    case loadOperation:
        if (array && stageTables.currentStageIndex < count) copy(live, array[stageTables.currentStageIndex]);
        break;
    case growOperation:
        // Catches up by as many entries as are missing: with count 1 and three stages, entries 1
        // and 2 start as empty definitions. If a deletion left count one ahead, the next creation
        // finds it equal to stageCount and changes nothing.
        if (count < stageTables.stageCount) {
            array = reallocateArray(array, stageTables.stageCount);
            for (int32_t i = count; i < stageTables.stageCount; i++) array[i] = T{};
            count = stageTables.stageCount;
        }
        break;
    case moveOperation:
        if (array && op.from < count) {
            // Plain assignment carries the whole entry along instead of calling copy. The entries
            // are only permuted, so each definition still ends up in exactly one place.
            T taken = array[op.from];
            for (int32_t i = op.from; i > op.to; i--) array[i] = array[i - 1];
            array[op.to] = taken;
        }
        break;
    case rotateOperation:
        // The target position stageCount - 1 must exist in the array; a shorter one is left
        // unrotated.
        if (array && stageTables.stageCount <= count) {
            T taken = array[op.from];
            for (int32_t i = op.from; i < stageTables.stageCount - 1; i++) array[i] = array[i + 1];
            array[stageTables.stageCount - 1] = taken;
        }
        break;
    case freeOperation:
        // Unlike the pointer slots, these entries are whole definitions, so each is cleared before
        // the block that holds it is released.
        for (int32_t i = 0; i < count; i++) clear(array[i]);
        array = static_cast<T*>(releaseBlock(array));
        count = 0;
        break;
    }
}

void applyToWaterTables(const Operation& op) {
    // This also guards freeing, so the per-stage definitions must be freed while both switches are
    // still set.
    if (!analysisSettings.staged || !waterTable.waterTableDefined) return;
    applyToDefinitions(op, waterTable.waterTableData.waterTables, waterTable.waterTableData.waterTableCount,
                       liveWaterTable, copyWaterTableDefinition, clearWaterTableDefinition);
}

void applyToRainfalls(const Operation& op) {
    if (!analysisSettings.staged || !waterTable.waterTableData.rainfallOn) return;
    applyToDefinitions(op, waterTable.waterTableData.rainfalls, waterTable.waterTableData.rainfallCount, liveRainfall,
                       copyRainfallDefinition, clearRainfallDefinition);
}

bool elementFamiliesActive() {
    return analysisSettings.staged && stageTables.currentStageIndex >= 0 && stageTables.stageCount > 0;
}

// Every family in the fixed order, the second-field properties only in coupled models.
void applyToAllFamilies(Operation op) {
    applyToFamily(boundaryFamily, op);
    // The operation is a private copy, so the flag can be raised for the element properties and
    // lowered again unseen by the caller. While it is up, growing creates slots even for an
    // element whose live property set is null.
    op.alwaysHasSlots = true;
    applyToFamily(propertyFamily, op);
    if (analysisSettings.coupled) applyToFamily(secondPropertyFamily, op);
    op.alwaysHasSlots = false;
    applyToFamily(firstFieldFamily, op);
    applyToFamily(thirdFieldFamily, op);
    applyToWaterTables(op);
    applyToRainfalls(op);
}

// Compares pointers, so the curve has to be passed as the chain head that the list holds, not as a
// later segment.
bool curveInStage(const Stage* stage, const Curve* curve) {
    for (int32_t i = 0; i < stage->curveCount; i++)
        if (stage->curves[i] == curve) return true;
    return false;
}

}  // namespace

// Any mode other than 0 loads. The index is checked at both ends because it is used unchecked to
// address the slot arrays further down.
void applyStageActivation(int16_t mode) {
    if (!analysisSettings.staged || stageTables.currentStageIndex < 0 ||
        stageTables.currentStageIndex >= stageTables.stageCount)
        return;
    Operation op = {mode == 0 ? storeOperation : loadOperation, 0, 0, false};
    applyToFamily(boundaryFamily, op);
    if (elementFamiliesActive()) {
        applyToFamily(propertyFamily, op);
        if (analysisSettings.coupled) applyToFamily(secondPropertyFamily, op);
    }
    applyToFamily(firstFieldFamily, op);
    applyToFamily(thirdFieldFamily, op);
    applyToWaterTables(op);
    applyToRainfalls(op);
}

// Narrower than applyStageActivation: the second-field properties and all other families stay
// untouched.
void applyStageActivationToElements(int16_t mode) {
    if (!elementFamiliesActive() || stageTables.currentStageIndex >= stageTables.stageCount) return;
    applyToFamily(propertyFamily, Operation{mode == 0 ? storeOperation : loadOperation, 0, 0, true});
}

// Call it after stageCount has been raised and before moving: the new entry always arises at the
// end, and moveStageSlots then brings it to its place.
void growStageSlots() {
    if (stageTables.stageCount <= 0) return;
    applyToAllFamilies(Operation{growOperation, 0, 0, false});
}

void moveStageSlots(int16_t from, int16_t to) {
    if (from <= to) return;
    applyToAllFamilies(Operation{moveOperation, from, to, false});
}

// Must run while stageCount still includes the stage at index, since the end position is derived
// from it.
void rotateStageSlots(int16_t index) {
    applyToAllFamilies(Operation{rotateOperation, index, 0, false});
}

void freeStageSlots() {
    Operation op = {freeOperation, 0, 0, false};
    applyToFamily(boundaryFamily, op);
    applyToFamily(propertyFamily, op);
    // Freed whether or not the model is coupled, unlike the other operations, which touch these
    // slots only in coupled models.
    applyToFamily(secondPropertyFamily, op);
    applyToFamily(firstFieldFamily, op);
    applyToFamily(thirdFieldFamily, op);
    // In a model without stages the definitions are the model's only ones.
    applyToWaterTables(op);
    applyToRainfalls(op);
}

// An element without arrays gets one of stageCount entries at once. An existing array is resized
// to stageCount and loses its last entry, so it should be called once per added stage.
void growOneElementPropertySlots(Element* element) {
    if (!analysisSettings.staged || stageTables.stageCount <= 0) return;
    Operation op = {growOperation, 0, 0, true};
    applyToPair(op, element->propertySet, element->stagePropertySets);
    if (analysisSettings.coupled) applyToPair(op, element->secondFieldPropertySet, element->stageSecondFieldPropertySets);
}

// Empties the entries but keeps the arrays and the sets. An array that is present must hold at
// least stageCount entries; a missing one ends its loop at once.
void clearElementPropertySlots(Element* element) {
    for (int32_t i = 0; element->stagePropertySets && i < stageTables.stageCount; i++)
        element->stagePropertySets[i] = nullptr;
    for (int32_t i = 0; element->stageSecondFieldPropertySets && i < stageTables.stageCount; i++)
        element->stageSecondFieldPropertySets[i] = nullptr;
}

void clearLineElementPropertiesOutsideStage() {
    for (int16_t stage = 0; stage < stageTables.stageCount; stage++) {
        for (int32_t c = 0; c < modelTables.curveCount; c++) {
            // The head of the chain decides for all its segments. With two stages and a curve
            // listed only in stage 1, slot 0 of its line elements is emptied and slot 1 kept; the
            // live sets do not change until a stage is loaded.
            if (curveInStage(stageTables.stageTable[stage], modelTables.curveTable[c])) continue;
            for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
                for (int32_t i = 0; i < segment->lineElementCount; i++) {
                    Element* e = segment->lineElements[i];
                    if (e->stagePropertySets) e->stagePropertySets[stage] = nullptr;
                    if (e->stageSecondFieldPropertySets) e->stageSecondFieldPropertySets[stage] = nullptr;
                }
            }
        }
    }
}

void allocateElementPropertySlots() {
    if (stageTables.stageCount <= 0) return;
    forEachMeshElement([](Element* e) {
        // The old array is dropped with its entries, while the sets they pointed to are not freed.
        freeBlock(e->stageSecondFieldPropertySets);
        e->stageSecondFieldPropertySets = allocateArray<PropertySet*>(stageTables.stageCount);
    });
}

// Only the slot arrays change hands; the live sets stay as they are until the next load. A second
// call restores the first arrangement.
void swapElementPropertyFields() {
    if (stageTables.stageCount <= 0) return;
    forEachMeshElement([](Element* e) { std::swap(e->stagePropertySets, e->stageSecondFieldPropertySets); });
}

void makeStageCurrent(int16_t index) {
    // Storing comes before the index changes, because the slot is picked by currentStageIndex.
    // Without a current stage the live attributes belong to no slot and are not stored.
    if (stageTables.currentStage) applyStageActivation(0);
    stageTables.currentStageIndex = index;
    stageTables.currentStage = index >= 0 ? stageTables.stageTable[index] : nullptr;
    // For index -1 nothing is loaded, so the live attributes keep the values of the stage just
    // left.
    if (stageTables.currentStage) applyStageActivation(1);
}

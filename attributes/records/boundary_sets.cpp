// Structural boundary-condition sets: table upkeep, names, condensing and restoring,
// the links of model objects and the queries of the solvers. A set is freed only after
// every link to it (own, per-stage and undo) has been removed.
#include "attributes/records/boundary_sets.h"

#include "attributes/records/parked_records.h"
#include "attributes/records/set_names.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_change_record.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

#include <cmath>

// Keeps the boundary sets of the model in one pointer table and the links that model objects hold
// to them. Live sets fill the table up to the count, and removed ones stay parked behind it until
// an append, a reservation or a new condensing frees them. Condensing numbers and parks the sets
// not marked to keep, and restoreBoundarySetTableOrder brings them back; object links are saved
// and restored separately. Objects refer to sets by address through an own link, per-stage entries
// and an undo link, so a set's links must go before its record is freed or reused. Queries choose
// between the own link and the stage entries from the staged switch and the current stage.
BoundarySet* currentBoundarySet = nullptr;
BoundarySet* savedCurrentBoundarySet = nullptr;

namespace {

// Values at or below this magnitude are not given: they do not decide the input mode.
constexpr double givenValueMagnitude = 1e-6;
// Values differing by no more than this are equal.
constexpr double sameValue = 1e-15;

bool stagedModel() { return analysisSettings.staged && stageTables.stageCount > 0; }

bool stageArrayHolds(BoundarySet* const* stages, const BoundarySet* set) {
    for (int32_t i = 0; stages && i < stageTables.stageCount; ++i)
        if (stages[i] == set) return true;
    return false;
}

// In a staged model with no current stage the first filled stage entry answers and the own link is
// ignored: entries {null, B2, B3} give B2. With a current stage, or for an object without a stage
// array, the own link answers.
BoundarySet* setOfObject(BoundarySet* own, BoundarySet* const* stages) {
    if (analysisSettings.staged && stageTables.stageCount > 0 && !stageTables.currentStage && stages) {
        for (int32_t i = 0; i < stageTables.stageCount; ++i)
            if (stages[i]) return stages[i];
        return nullptr;
    }
    return own;
}

bool objectCarries(const BoundarySet* own, BoundarySet* const* stages, const BoundarySet* set) {
    // The own link counts in every mode. A null set matches here when the object has no own set.
    if (own == set) return true;
    if (!stagedModel() || !stages) return false;
    // With a current stage only that stage's entry counts; without one, a match in any stage is
    // enough. The index is checked against the stage count before it is used.
    if (stageTables.currentStage)
        return stageTables.currentStageIndex >= 0 && stageTables.currentStageIndex < stageTables.stageCount &&
               stages[stageTables.currentStageIndex] == set;
    return stageArrayHolds(stages, set);
}

// The pointer is taken by reference so that the holder loses its array as well. With a stage count
// of zero nothing is examined and the array is released at once.
void releaseEmptyStageArray(BoundarySet**& stages) {
    if (!stages) return;
    for (int32_t i = 0; i < stageTables.stageCount; ++i)
        if (stages[i]) return;
    stages = static_cast<BoundarySet**>(releaseBlock(stages));
}

// Every link of the model to the set goes, per-stage entries and undo slots included,
// whatever the staged switch says: a set about to be freed or reused must not be
// reachable from any stage.
void forgetLinksTo(BoundarySet* set) {
    forEachBoundaryHolder([set](BoundarySet*& own, BoundarySet**& stages, BoundarySet*& undo) {
        if (own == set) own = nullptr;
        if (undo == set) undo = nullptr;
        if (!stages) return;
        for (int32_t i = 0; i < stageTables.stageCount; ++i)
            if (stages[i] == set) stages[i] = nullptr;
        releaseEmptyStageArray(stages);
    });
    // The two globals are links as well and would otherwise keep the address of a freed or reused
    // record.
    if (currentBoundarySet == set) currentBoundarySet = nullptr;
    if (savedCurrentBoundarySet == set) savedCurrentBoundarySet = nullptr;
}

// The set's own name is withheld, so renaming a set does not clash with itself.
const char* otherBoundarySetName(int32_t index, const void* self) {
    const BoundarySet* other = attributeSetTables.boundarySetTable[index];
    return other && other != self ? other->name : nullptr;
}

}  // namespace

// The number of leading degrees of freedom that copyBoundaryConditions restrains in a set made
// without a source. Fluids gain one when the pressure mode is 1, and an unlisted kind gives 0,
// which leaves all of them free.
int16_t getNaturalDofCount() {
    switch (analysisSettings.activeAnalysisKind) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementTruss2d: return 2;
    case elementPlate: case elementSolid: case elementTruss3d: case elementFrame2d: case elementAxisymmetricShell:
        return 3;
    case elementShell: return thinShellDofSetting;
    case elementFrame3d: return 6;
    case elementPlaneFluid: return analysisSetup.fluidPressureDofMode == 1 ? 3 : 2;
    case elementVolumeFluid: return analysisSetup.fluidPressureDofMode == 1 ? 4 : 3;
    default: return 0;
    }
}

void growBoundarySetTable() {
    // One slot beyond the live sets must stay available as the empty end mark, so a table of
    // capacity 10 grows when the count reaches 9, not 10.
    if (attributeSetTables.boundarySetTable &&
        attributeSetTables.boundarySetCount < attributeSetTables.boundarySetCapacity - 1)
        return;
    int32_t oldCapacity = attributeSetTables.boundarySetTable ? attributeSetTables.boundarySetCapacity : 0;
    int32_t capacity = oldCapacity + boundarySetTableStep;
    while (attributeSetTables.boundarySetCount >= capacity - 1) capacity += boundarySetTableStep;
    attributeSetTables.boundarySetTable = reallocateArray(attributeSetTables.boundarySetTable, capacity);
    // The scans for parked sets stop at the first null slot, so the added slots must be emptied
    // before use.
    for (int32_t i = oldCapacity; i < capacity; ++i) attributeSetTables.boundarySetTable[i] = nullptr;
    attributeSetTables.boundarySetCapacity = capacity;
}

void reserveBoundarySetRoom(int32_t extra) {
    if (extra <= 0) return;
    // Parked sets are given up here, so a deletion cannot be undone from the table after a
    // reservation.
    freeParkedBoundarySets();
    AttributeSetTables& a = attributeSetTables;
    // The extra one is the empty end slot: 4 live sets and 3 more need 8 slots. The table gets
    // exactly that size, without rounding to the growth step, and the count does not change.
    int32_t need = a.boundarySetCount + extra + 1;
    if (a.boundarySetTable && need <= a.boundarySetCapacity) return;
    int32_t oldCapacity = a.boundarySetTable ? a.boundarySetCapacity : 0;
    a.boundarySetTable = reallocateArray(a.boundarySetTable, need);
    for (int32_t i = oldCapacity; i < need; ++i) a.boundarySetTable[i] = nullptr;
    a.boundarySetCapacity = need;
}

BoundarySet* appendBoundarySet() {
    growBoundarySetTable();
    BoundarySet*& slot = attributeSetTables.boundarySetTable[attributeSetTables.boundarySetCount];
    if (!slot) slot = allocateArray<BoundarySet>(1);
    else forgetLinksTo(slot);   // the parked set cannot come back any more
    // The record may be a reused one, so fields that copyBoundaryConditions does not write are
    // reset first. If the reused set was the current one, forgetLinksTo has just cleared
    // currentBoundarySet and the copy falls back to the defaults.
    BoundarySet* set = slot;
    set->tangentSurface = nullptr;
    set->tangentCurve = nullptr;
    set->unassignedFlag = 1;
    // The copy without a source leaves this field alone, so it needs its zero beforehand.
    set->localDirections = 0;
    for (uint8_t& flag : set->deformationDofFlag) flag = 0;
    copyBoundaryConditions(currentBoundarySet, set);
    // The count is still the old one, so the first set asks for number 1 and the name is compared
    // only with the sets before it.
    nameBoundarySet(set, attributeSetTables.boundarySetCount + 1);
    ++attributeSetTables.boundarySetCount;
    // This must follow the increment, since with the old count the new set itself would be freed
    // as parked. Sets parked behind the reused slot go too.
    freeParkedBoundarySets();
    return set;
}

// The new set starts as a copy of the current set's conditions and then takes its place as
// current.
BoundarySet* addNewBoundarySet() {
    currentBoundarySet = appendBoundarySet();
    return currentBoundarySet;
}

// Only the conditions are copied; name, number, tangent links and use flags stay with the
// destination. Without a source the destination gets the defaults, and copying a set onto itself
// does nothing.
void copyBoundaryConditions(const BoundarySet* source, BoundarySet* destination) {
    if (!destination || source == destination) return;
    if (source) {
        destination->inputMode = source->inputMode;
        destination->directionalSpring = source->directionalSpring;
        destination->springPerUnitArea = source->springPerUnitArea;
        destination->localDirections = source->localDirections;
        destination->porePressureCondition = source->porePressureCondition;
        destination->porePressureKind = source->porePressureKind;
        for (int32_t k = 0; k < boundaryDofLimit; ++k) {
            destination->dofFree[k] = source->dofFree[k];
            destination->dofValue[k] = source->dofValue[k];
        }
        return;
    }
    destination->inputMode = 0;
    destination->directionalSpring = 0;
    destination->springPerUnitArea = 0;
    destination->porePressureCondition = 0;
    destination->porePressureKind = 0;
    int16_t natural = getNaturalDofCount();
    for (int32_t k = 0; k < boundaryDofLimit; ++k) {
        // Zero means restrained. With a natural count of 3, degrees 0 to 2 are held at zero and
        // the higher ones are free.
        destination->dofFree[k] = k < natural ? 0 : 1;
        destination->dofValue[k] = 0.0;
    }
}

void nameBoundarySet(BoundarySet* set, int32_t number) {
    if (!set) return;
    chooseUniqueSetName(set->name, sizeof set->name, "B", number, attributeSetTables.boundarySetCount,
                        otherBoundarySetName, set);
}

// Only the live part is searched, so a parked set gives -1; other methods use this to test whether
// a set is live.
int16_t indexOfBoundarySet(const BoundarySet* set) {
    if (!set) return -1;
    for (int16_t i = 0; i < attributeSetTables.boundarySetCount; ++i)
        if (attributeSetTables.boundarySetTable[i] == set) return i;
    return -1;
}

// The caller sets keepFlag on the live sets beforehand. Each set's position is stored in number
// before parking, because restoreBoundarySetTableOrder rebuilds the order from it. Of three sets
// with the middle one unkept, the count becomes 2 and the middle one is parked with number 1.
void condenseBoundarySetTable() {
    freeParkedBoundarySets();
    for (int16_t i = 0; i < attributeSetTables.boundarySetCount; ++i)
        attributeSetTables.boundarySetTable[i]->number = i;
    attributeSetTables.boundarySetCount =
        (int16_t)parkUnkeptRecords(attributeSetTables.boundarySetTable, attributeSetTables.boundarySetCount,
                                   [](BoundarySet* set, int32_t) { return set->keepFlag != 0; });
}

// Returns true when the live count changed. Only the table and the current set come back; object
// links need restoreBoundaryLinks. The unassigned flag is worked out from the links as they stand
// during this call.
bool restoreBoundarySetTableOrder() {
    int16_t oldCount = attributeSetTables.boundarySetCount;
    attributeSetTables.boundarySetCount = (int16_t)restoreNumberedOrder(
        attributeSetTables.boundarySetTable, attributeSetTables.boundarySetCapacity, &BoundarySet::number);
    if (indexOfBoundarySet(savedCurrentBoundarySet) >= 0) {
        currentBoundarySet = savedCurrentBoundarySet;
        updateUnassignedFlag();
    }
    return attributeSetTables.boundarySetCount != oldCount;
}

// Each set goes through freeBoundarySet, which clears undo links too, so restoreBoundaryLinks
// cannot later bring back a freed address. The capacity test ends the scan when parked sets fill
// the table to its last slot.
void freeParkedBoundarySets() {
    for (int32_t i = attributeSetTables.boundarySetCount;
         attributeSetTables.boundarySetTable && i < attributeSetTables.boundarySetCapacity &&
         attributeSetTables.boundarySetTable[i];
         ++i) {
        freeBoundarySet(attributeSetTables.boundarySetTable[i]);
        attributeSetTables.boundarySetTable[i] = nullptr;
    }
}

// The table slot is not touched here; the caller must empty it or the table keeps a freed address.
void freeBoundarySet(BoundarySet* set) {
    if (!set) return;
    forgetLinksTo(set);
    freeBlock(set);
}

// The links go as forgetLinksTo takes them, each write recorded; a stage array left empty
// is kept by the change rather than freed. The entry leaves the live part and the slot
// behind it is cleared: no parked run is left there (the caller freed it) for Undo to
// write back once it is gone.
static void takeOutBoundarySetRecorded(int32_t index) {
    AttributeSetTables& a = attributeSetTables;
    BoundarySet* set = a.boundarySetTable[index];
    forEachBoundaryHolder([set](BoundarySet*& own, BoundarySet**& stages, BoundarySet*& undo) {
        setRecorded(own, own == set ? nullptr : own);
        setRecorded(undo, undo == set ? nullptr : undo);
        if (!stageArrayHolds(stages, set)) return;
        // The whole array is recorded before its first entry changes, so that Undo gets the old
        // entries back. Objects whose stages do not hold the set have already returned and record
        // nothing.
        recordBytesBefore(stages, sizeof(BoundarySet*) * (size_t)stageTables.stageCount);
        bool empty = true;
        for (int32_t i = 0; i < stageTables.stageCount; ++i) {
            if (stages[i] == set) stages[i] = nullptr;
            empty = empty && !stages[i];
        }
        if (empty) replaceArrayRecorded(reinterpret_cast<void**>(&stages), nullptr);
    });
    if (currentBoundarySet == set) setRecorded(currentBoundarySet, static_cast<BoundarySet*>(nullptr));
    if (savedCurrentBoundarySet == set) setRecorded(savedCurrentBoundarySet, static_cast<BoundarySet*>(nullptr));
    const int32_t end = a.boundarySetCount;
    // The recorded range covers every slot the shift writes. With 5 live sets and index 2, slots 2
    // to 4 are recorded, 3 and 4 move down, slot 4 becomes null and the count is 4.
    recordBytesBefore(a.boundarySetTable + index, sizeof(BoundarySet*) * (size_t)(end - index));
    recordBytesBefore(&a.boundarySetCount, sizeof a.boundarySetCount);
    for (int32_t k = index; k + 1 < end; ++k) a.boundarySetTable[k] = a.boundarySetTable[k + 1];
    a.boundarySetTable[end - 1] = nullptr;
    --a.boundarySetCount;
    // The record is handed over instead of freed, because the recorded table and links still
    // contain its address.
    keepRemovedBoundarySet(set);
}

// Nothing happens outside a recorded change. The search comes first so that parked sets are given
// up only when some set really follows the curve.
void takeOutBoundarySetsFollowingRecorded(const Curve* curve) {
    if (!isRecordingModelChange() || !curve) return;
    bool follows = false;
    for (int32_t b = 0; b < attributeSetTables.boundarySetCount && !follows; ++b)
        follows = attributeSetTables.boundarySetTable[b]->tangentCurve == curve;
    if (!follows) return;
    // Parked sets were deleted before the change began; they go as an append would free them.
    freeParkedBoundarySets();
    // The loop runs from the end because each removal moves the later sets down one slot; running
    // forwards would skip the set that moved into the gap.
    for (int32_t b = attributeSetTables.boundarySetCount - 1; b >= 0; --b)
        if (attributeSetTables.boundarySetTable[b]->tangentCurve == curve) takeOutBoundarySetRecorded(b);
}

// Only the pointers are cleared and no record is freed; slots that hold parked sets need
// freeParkedBoundarySets instead.
void resetBoundarySetTableSlots() {
    for (int32_t i = attributeSetTables.boundarySetCount;
         attributeSetTables.boundarySetTable && i < attributeSetTables.boundarySetCapacity; ++i)
        attributeSetTables.boundarySetTable[i] = nullptr;
}

// Records are freed first and the links wiped in a single pass, which avoids a walk over the model
// for each set. The pass only overwrites links and does not read the freed sets.
void clearAllBoundaryAssignments() {
    releaseBoundarySets();
    forEachBoundaryHolder([](BoundarySet*& own, BoundarySet**& stages, BoundarySet*& undo) {
        own = undo = nullptr;
        stages = static_cast<BoundarySet**>(releaseBlock(stages));
    });
}

void purgeUnusedBoundarySets() {
    // A single remaining set is kept even when nothing uses it.
    if (attributeSetTables.boundarySetCount <= 1) return;
    for (int16_t i = 0; i < attributeSetTables.boundarySetCount; ++i)
        attributeSetTables.boundarySetTable[i]->keepFlag = 0;
    bool staged = analysisSettings.staged != 0;
    // Undo links do not count as use, and stage entries count only while the staged switch is on.
    forEachBoundaryHolder([staged](BoundarySet*& own, BoundarySet**& stages, BoundarySet*&) {
        if (own) own->keepFlag = 1;
        for (int32_t i = 0; staged && stages && i < stageTables.stageCount; ++i)
            if (stages[i]) stages[i]->keepFlag = 1;
    });
    // Saved before condensing, so that restoreBoundarySetTableOrder can make this set current
    // again.
    savedCurrentBoundarySet = currentBoundarySet;
    int16_t oldPosition = indexOfBoundarySet(currentBoundarySet);
    // A current set in the last position, where an append puts a new one, is kept even if nothing
    // carries it yet.
    if (oldPosition == attributeSetTables.boundarySetCount - 1) currentBoundarySet->keepFlag = 1;
    condenseBoundarySetTable();
    if (indexOfBoundarySet(currentBoundarySet) >= 0 || attributeSetTables.boundarySetCount == 0) return;
    // When the current set was parked, the one now at its old position replaces it, or the last
    // one if the table became too short: old position 3 with 2 sets left gives index 1.
    if (oldPosition < 0) currentBoundarySet = attributeSetTables.boundarySetTable[0];
    else if (oldPosition >= attributeSetTables.boundarySetCount)
        currentBoundarySet = attributeSetTables.boundarySetTable[attributeSetTables.boundarySetCount - 1];
    else currentBoundarySet = attributeSetTables.boundarySetTable[oldPosition];
}

// Live and parked sets are freed alike, while the table and its capacity remain. Object links are
// not touched, so the caller must wipe them, as clearAllBoundaryAssignments does.
void releaseBoundarySets() {
    AttributeSetTables& a = attributeSetTables;
    for (int32_t i = 0; a.boundarySetTable && i < a.boundarySetCapacity && a.boundarySetTable[i]; ++i) {
        freeBlock(a.boundarySetTable[i]);
        a.boundarySetTable[i] = nullptr;
    }
    a.boundarySetCount = 0;
    currentBoundarySet = savedCurrentBoundarySet = nullptr;
}

// There is one level of undo, and it covers the own link only, not the stage entries. A second
// call overwrites what the first one saved.
void saveBoundaryLinks() {
    forEachBoundaryHolder([](BoundarySet*& own, BoundarySet**&, BoundarySet*& undo) { undo = own; });
}

// Objects saved without a set lose the one they have now.
void restoreBoundaryLinks() {
    forEachBoundaryHolder([](BoundarySet*& own, BoundarySet**&, BoundarySet*& undo) { own = undo; });
}

// An own link counts regardless of staging, stage entries only with the staged switch on, and undo
// links not at all.
bool isBoundarySetInUse(const BoundarySet* set) {
    if (!set) return false;
    bool staged = analysisSettings.staged != 0;
    bool used = false;
    forEachBoundaryHolder([&](BoundarySet*& own, BoundarySet**& stages, BoundarySet*&) {
        if (own == set || (staged && stageArrayHolds(stages, set))) used = true;
    });
    return used;
}

void updateUnassignedFlag() {
    if (currentBoundarySet) currentBoundarySet->unassignedFlag = isBoundarySetInUse(currentBoundarySet) ? 0 : 1;
}

// Gives -1 when no value is given, 0 when values stand only on restrained degrees, 1 when only on
// free ones and 2 for a mixture. Values {0.01, 0, 500} with free flags {0, 0, 1} give 2: the first
// sets the mode to 0, the zero is skipped and the third differs.
int16_t classifyInputMode(const BoundarySet* set) {
    if (!set) return -1;
    int16_t mode = -1;
    int32_t count = analysisSetup.maxNodeDofCount < boundaryDofLimit ? analysisSetup.maxNodeDofCount : boundaryDofLimit;
    for (int32_t k = 0; k < count; ++k) {
        if (!(std::fabs(set->dofValue[k]) > givenValueMagnitude)) continue;
        int16_t kind = set->dofFree[k] ? 1 : 0;
        if (mode < 0) mode = kind;
        else if (mode != kind) return 2;
    }
    return mode;
}

// Compares conditions, not identity: name, number, tangent links and inputMode are left out. The
// negated comparison makes a value that is not a number count as different.
bool areBoundarySetsEqual(const BoundarySet* a, const BoundarySet* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    for (int32_t k = 0; k < boundaryDofLimit; ++k) {
        if (a->dofFree[k] != b->dofFree[k]) return false;
        if (!(std::fabs(a->dofValue[k] - b->dofValue[k]) <= sameValue)) return false;
    }
    return a->localDirections == b->localDirections && a->storedFlag == b->storedFlag &&
           a->directionalSpring == b->directionalSpring && a->springPerUnitArea == b->springPerUnitArea &&
           a->porePressureCondition == b->porePressureCondition && a->porePressureKind == b->porePressureKind;
}

BoundarySet* getNodeBoundarySet(const Node* node) {
    return node ? setOfObject(node->boundarySet, node->stageBoundarySets) : nullptr;
}

BoundarySet* getCurveBoundarySet(const Curve* segment) {
    return segment ? setOfObject(segment->boundarySet, segment->stageBoundarySets) : nullptr;
}

BoundarySet* getSurfaceBoundarySet(const SurfaceMesh* surface) {
    return surface ? setOfObject(surface->boundarySet, surface->stageBoundarySets) : nullptr;
}

bool nodeCarriesBoundarySet(const Node* node, const BoundarySet* set) {
    return node && objectCarries(node->boundarySet, node->stageBoundarySets, set);
}

bool curveCarriesBoundarySet(const Curve* segment, const BoundarySet* set) {
    return segment && objectCarries(segment->boundarySet, segment->stageBoundarySets, set);
}

bool nodeHasRestrainedDof(const Node* node) {
    const BoundarySet* set = getNodeBoundarySet(node);
    if (!set) return false;
    int32_t count = getNodeDofCount(node);
    // The flags hold boundaryDofLimit entries, so a node with more degrees of freedom must not
    // read past them.
    if (count > boundaryDofLimit) count = boundaryDofLimit;
    for (int32_t k = 0; k < count; ++k)
        if (!set->dofFree[k]) return true;
    return false;
}

// For use after stage entries have been cleared; an array with an entry left stays as it is.
void releaseEmptyNodeStageSets(Node* node) {
    if (node) releaseEmptyStageArray(node->stageBoundarySets);
}

void releaseEmptyCurveStageSets(Curve* segment) {
    if (segment) releaseEmptyStageArray(segment->stageBoundarySets);
}

void releaseEmptySurfaceStageSets(SurfaceMesh* surface) {
    if (surface) releaseEmptyStageArray(surface->stageBoundarySets);
}

// The construction-stage table. Live stages fill slots 0 .. stageCount-1 in construction
// order; a deleted stage is parked in the slot right behind them until the next
// creation, deletion or clear frees it, so that a deletion can be undone.
#include "model/stage_table.h"

#include "attributes/records/boundary_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/loads.h"
#include "exchange/sibling_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_slots.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cstdio>
#include <cstring>

// Creates, deletes, restores and clears construction stages, keeping the stage records and the
// per-stage attribute slots of all objects in the same order. Each change of the table is paired
// with a call into the slot functions, and the live attributes are stored or loaded around it so
// that they match the current stage. The current stage is held twice, as a pointer and as an
// index, and both have to change together. Parked stages lie directly behind the live ones without
// a gap, which is how freeing and restoring find them.
StageTables stageTables;
int16_t stageViewMode = 14;
// While this is 0, stampLoadSetStage gives load sets stage 0 whichever stage is current.
uint8_t stageWindowPresent = 0;
uint8_t stageWindowExpanded = 1;
Stage* allocateStage() {
    return allocateArray<Stage>(1);
}

// A stage owns its lists but not the curves and meshes they name, so those survive. Null is
// accepted, which lets resetStageTables run over empty slots.
void freeStage(Stage* stage) {
    if (!stage) return;
    freeBlock(stage->incrementRatios);
    freeBlock(stage->analysisNodes);
    freeBlock(stage->analysisElements);
    freeBlock(stage->curves);
    freeBlock(stage->surfaceMeshes);
    freeBlock(stage->volumeMeshes);
    freeBlock(stage);
}

template <typename T>
static T** copyList(T* const* source, int32_t count) {
    // The new list is separate, since each stage frees its own, but it names the same objects.
    T** list = allocateArray<T*>(count);
    if (count > 0) std::memcpy(list, source, count * sizeof(T*));
    return list;
}

static bool firstOutputChoiceOn() {
    return siblingSolverSettings[1] != 0;
}

// Expects a fresh stage: list pointers are overwritten without being freed. With a source the new
// stage inherits its content; without one it takes every curve and mesh of the model and default
// settings. Name, serial number and the stress and displacement flags are left to createStage.
void initialiseStageFrom(const Stage* source, Stage* stage) {
    bool geotechnical = isGeotechnicalVariant();
    if (source) {
        stage->curves = copyList(source->curves, source->curveCount);
        stage->curveCount = stage->curveCapacity = source->curveCount;
        stage->surfaceMeshes = copyList(source->surfaceMeshes, source->surfaceMeshCount);
        stage->surfaceMeshCount = stage->surfaceMeshCapacity = source->surfaceMeshCount;
        stage->volumeMeshes = copyList(source->volumeMeshes, source->volumeMeshCount);
        stage->volumeMeshCount = stage->volumeMeshCapacity = source->volumeMeshCount;
        stage->applyByStage = source->applyByStage;
        stage->relaxationRowCount = source->relaxationRowCount;
        // Only the rows in use are copied; relaxationRowCount, set just before, tells how many are
        // valid.
        std::memcpy(stage->relaxationRows, source->relaxationRows,
                    source->relaxationRowCount * sizeof source->relaxationRows[0]);
        if (geotechnical) {
            stage->timeIncrement = source->timeIncrement;
            stage->nonuniformIncrements = source->nonuniformIncrements;
            stage->outputChoicesGiven = source->outputChoicesGiven;
            stage->stepCount = source->stepCount;
            if (source->stepCount > 0 && source->incrementRatios) {
                // The ratios get an array of their own, because freeStage releases them with each
                // stage.
                stage->incrementRatios = allocateArray<double>(source->stepCount);
                std::memcpy(stage->incrementRatios, source->incrementRatios, source->stepCount * sizeof(double));
            }
            stage->gravityFactorOn = source->gravityFactorOn;
            std::memcpy(stage->outputChoices, source->outputChoices, sizeof stage->outputChoices);
            // The choice is not inherited when the solver setting behind it has been switched off
            // since.
            if (!firstOutputChoiceOn()) stage->outputChoices[0] = 0;
            stage->gravityFactor = source->gravityFactor;
        }
        return;
    }
    stage->curves = copyList(modelTables.curveTable, modelTables.curveCount);
    stage->curveCount = stage->curveCapacity = modelTables.curveCount;
    stage->surfaceMeshes = copyList(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount);
    stage->surfaceMeshCount = stage->surfaceMeshCapacity = modelTables.surfaceMeshCount;
    stage->volumeMeshes = copyList(modelTables.volumeMeshTable, modelTables.volumeMeshCount);
    stage->volumeMeshCount = stage->volumeMeshCapacity = modelTables.volumeMeshCount;
    stage->applyByStage = 1;
    if (analysisSettings.activeAnalysisKind == elementSolid) {
        stage->relaxationRowCount = 1;
        stage->relaxationRows[0][0] = 0;
        stage->relaxationRows[0][1] = 1.0;
        stage->relaxationRows[0][2] = 1.0;
    } else {
        stage->relaxationRowCount = 3;
        for (int i = 0; i < 3; i++) {
            stage->relaxationRows[i][0] = 10.0 * i;
            // The rows stand at 0, 10 and 20. Their second column gives 0.4 + 0.3 + 0.3 = 1.0 and
            // the third 1.0 + 0 + 0 = 1.0, the same totals as the single row of the solid case.
            stage->relaxationRows[i][1] = i == 0 ? 0.4 : 0.3;
            stage->relaxationRows[i][2] = i == 0 ? 1.0 : 0;
        }
    }
    if (geotechnical) {
        stage->timeIncrement = 10000;
        stage->nonuniformIncrements = 0;
        stage->outputChoicesGiven = 0;
        stage->stepCount = 10;
        stage->incrementRatios = allocateArray<double>(10);
        // Ten equal shares of 0.1 add up to 1; the array length must match stepCount.
        for (int i = 0; i < 10; i++) stage->incrementRatios[i] = 1.0 / 10;
        stage->gravityFactorOn = 0;
        std::memset(stage->outputChoices, 0, sizeof stage->outputChoices);
        stage->outputChoices[0] = firstOutputChoiceOn() ? 1 : 0;
        stage->gravityFactor = 1.0;
    }
}

// Starts at stageCount and stops at the first empty slot. With stageCount set to 0 beforehand it
// frees the whole table, as clearStageTable uses it.
void freeParkedStages() {
    for (int32_t i = stageTables.stageCount; i < stageSlotCount && stageTables.stageTable[i]; i++) {
        freeStage(stageTables.stageTable[i]);
        stageTables.stageTable[i] = nullptr;
    }
}

static void redrawAfterStageChange() {
    requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay, false, false);
}

bool createStage() {
    // Inserting shifts the last live stage into the slot where a deleted one may be parked, so
    // that one is freed first; its deletion can then no longer be undone.
    freeParkedStages();
    if (stageTables.stageCount >= stageSlotCount) {
        showNoticeFormat("No more than %d stages can be defined.", stageSlotCount);
        return false;
    }
    Stage* stage = allocateStage();
    stage->createdFlag = 1;
    stage->serialNumber = stageTables.nextStageSerial++;
    // A stage made while another is current continues from it; one made without a current stage
    // clears the displacements and assumes the in-situ stress if that is defined.
    if (stageTables.currentStage) {
        stage->assumedInSituStress = 0;
        stage->clearDisplacements = 0;
    } else {
        stage->assumedInSituStress = inSituStress.inSituStressDefined ? 1 : 0;
        stage->clearDisplacements = 1;
    }
    stage->stepwiseRelaxation = analysisSettings.analysisDimension == 2 ? 1 : 0;
    stage->clearStressIfPropertyChanged = 0;
    initialiseStageFrom(stageTables.currentStage, stage);

    // The new stage goes right behind the current one. With three stages and the first current, it
    // takes index 1 and the old stages 1 and 2 move to 2 and 3.
    int16_t index = stageTables.currentStage ? (int16_t)(stageTables.currentStageIndex + 1) : 0;
    for (int32_t i = stageTables.stageCount; i > index; i--) stageTables.stageTable[i] = stageTables.stageTable[i - 1];
    stageTables.stageTable[index] = stage;
    stageTables.stageCount++;
    stageTables.currentStage = stage;
    stageTables.currentStageIndex = index;
    // The number is the index in the geotechnical variant and one more otherwise, so index 1 gives
    // Sq1 or Sq2.
    assignUniqueStageName(stage, isGeotechnicalVariant() ? index : index + 1);

    // The slots repeat the insertion made in the table: grow at the end, then move that entry to
    // index. Both rely on the count raised above.
    growStageSlots();
    moveStageSlots((int16_t)(stageTables.stageCount - 1), index);
    // The live attributes were not changed, so storing them gives the new stage the attributes
    // that were in force when it was created.
    applyStageActivation(0);
    return true;
}

// Leaves currentStage and currentStageIndex alone; the caller has to set them afterwards.
void removeStageAt(int16_t index) {
    if (stageTables.stageCount == 0 || index < 0 || index >= stageTables.stageCount) return;
    // An older parked stage would sit directly behind the new one and come back with it on a
    // restore, so at most one is kept.
    freeParkedStages();
    // Records the order before the removal, which restoreStageOrder later sorts by.
    for (int16_t i = 0; i < stageTables.stageCount; i++) stageTables.stageTable[i]->tablePosition = i;
    rotateStageSlots(index);
    Stage* removed = stageTables.stageTable[index];
    for (int32_t i = index; i < stageTables.stageCount - 1; i++)
        stageTables.stageTable[i] = stageTables.stageTable[i + 1];
    stageTables.stageCount--;
    stageTables.stageTable[stageTables.stageCount] = removed;
}

void deleteCurrentStage() {
    if (stageTables.stageCount < 2 || !stageTables.currentStage) return;
    // The slots must hold the latest live attributes before they are rotated away, or a restored
    // stage would come back with old ones.
    applyStageActivation(0);
    int16_t oldIndex = stageTables.currentStageIndex;
    removeStageAt(oldIndex);
    // The stage that moved up takes over, or the new last one if the end was deleted. Of four
    // stages, deleting index 1 keeps index 1 current, deleting index 3 makes index 2 current.
    stageTables.currentStage =
        stageTables.stageTable[oldIndex < stageTables.stageCount ? oldIndex : stageTables.stageCount - 1];
    stageTables.currentStageIndex = (int16_t)findStageIndex(stageTables.currentStage);
    applyStageActivation(1);
    toolState[wordLastAction] = stageDeletedAction;
    modelFileState.modelModifiedFlag = 1;
    redrawAfterStageChange();
}

// Undoes a deletion by counting the parked stage as live again and sorting by tablePosition.
// Deleting B from A B C D leaves A C D with B behind; position 1 is then found at index 3 and
// moved back to 1.
void restoreStageOrder() {
    int16_t oldCount = stageTables.stageCount;
    int16_t restored = 0;
    while (restored < stageSlotCount && stageTables.stageTable[restored]) restored++;
    stageTables.stageCount = restored;
    for (int16_t j = 0; j < stageTables.stageCount; j++) {
        int16_t found = -1;
        for (int16_t i = j; i < stageTables.stageCount; i++) {
            if (stageTables.stageTable[i]->tablePosition == j) {
                found = i;
                break;
            }
        }
        // A position no stage carries leaves the order as it stands.
        if (found <= j) continue;
        Stage* moved = stageTables.stageTable[found];
        for (int16_t i = found; i > j; i--) stageTables.stageTable[i] = stageTables.stageTable[i - 1];
        stageTables.stageTable[j] = moved;
        // The slots make the same move as the record. Their arrays were not shortened by the
        // deletion, so the entry at found still holds the deleted stage's attributes.
        moveStageSlots(found, j);
    }
    // An equal count means no stage was parked, so the current stage stays.
    if (stageTables.stageCount == oldCount) return;
    // Store the live attributes under the current stage's new index, then make the
    // last stage current.
    if (stageTables.currentStage) {
        stageTables.currentStageIndex = findStageIndex(stageTables.currentStage);
        applyStageActivation(0);
    }
    stageTables.currentStageIndex = (int16_t)(stageTables.stageCount - 1);
    stageTables.currentStage = stageTables.stageTable[stageTables.currentStageIndex];
    applyStageActivation(1);
    redrawAfterStageChange();
}

void clearStageTable() {
    // The count has to be 0 before freeParkedStages runs, since that makes all stages count as
    // parked.
    stageTables.nextStageSerial = 0;
    stageTables.stageCount = 0;
    freeParkedStages();
    freeStageSlots();
    stageTables.currentStage = nullptr;
}

void resetStageModule() {
    stageWindowPresent = 0;
    // The slots are only emptied, so a stage parked there has to be freed beforehand.
    for (int32_t i = stageTables.stageCount; i < stageSlotCount; i++) stageTables.stageTable[i] = nullptr;
    stageViewMode = 14;
    stageTables.currentStageIndex = 0;
    stageTables.currentStage = nullptr;
    stageWindowExpanded = 1;
    // The model's gravity and the unit conversion do not exist yet, so G takes the
    // unconverted factor.
    resetInSituStageFields(0, 1.0);
}

void resetStages() {
    resetStageModule();
}

void resetStageTables() {
    // Covers the whole table and so frees live and parked stages alike, before the assignment
    // below wipes the pointers.
    for (Stage*& stage : stageTables.stageTable) freeStage(stage);
    stageTables = StageTables{};
    resetStageTable();
}

// Sets the index only; the currentStage pointer and the live attributes are not touched.
void selectFirstStageAfterLoad() {
    if (analysisSettings.staged && stageTables.stageCount > 0) stageTables.currentStageIndex = 0;
}

// A parked stage lies beyond stageCount and gives -1, as null does.
int16_t findStageIndex(const Stage* stage) {
    if (!stage) return -1;
    for (int16_t i = 0; i < stageTables.stageCount; i++) {
        if (stageTables.stageTable[i] == stage) return i;
    }
    return -1;
}

void stampLoadSetStage(LoadSet* set) {
    if (!analysisSettings.staged) return;
    set->stageIndex = stageWindowPresent && stageTables.currentStage ? stageTables.currentStageIndex : 0;
}

// Tries the plain name, then the letters A to Z. A name that merely begins with the candidate
// counts as taken: with Sq10 in the table, number 1 gives Sq1A. After 27 taken candidates the
// stage is called NoName, which is not checked for uniqueness.
void assignUniqueStageName(Stage* stage, int32_t number) {
    for (int letter = 0; letter <= 26; letter++) {
        char candidate[stageNameLength];
        if (letter == 0)
            snprintf(candidate, sizeof candidate, "Sq%d", (int)number);
        else
            snprintf(candidate, sizeof candidate, "Sq%d%c", (int)number, 'A' + letter - 1);
        size_t length = strlen(candidate);
        bool taken = false;
        for (int32_t i = 0; i < stageTables.stageCount && !taken; i++) {
            if (stageTables.stageTable[i] && stageTables.stageTable[i] != stage &&
                strncmp(stageTables.stageTable[i]->name, candidate, length) == 0)
                taken = true;
        }
        if (!taken) {
            snprintf(stage->name, sizeof stage->name, "%s", candidate);
            return;
        }
    }
    snprintf(stage->name, sizeof stage->name, "NoName");
}

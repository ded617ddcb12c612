// The construction-stage table: the Stage record, the 300 slots with the live stages
// first and a parked (deleted, undoable) stage right behind them, the current stage,
// and the operations that create, delete, restore, clear and find stages.
#pragma once

#include <cstdint>

#include "model/stage_run_table.h"

struct Node;
struct Element;
struct Curve;
struct SurfaceMesh;
struct VolumeMesh;
struct LoadSet;

constexpr int32_t stageSlotCount = 300;
constexpr int32_t stageNameLength = 64;
constexpr int32_t relaxationRowLimit = 20;

struct Stage {
    char name[stageNameLength];
    int32_t analysisNodeCount;
    int32_t analysisElementCount;
    int32_t curveCount;                 // live lengths of the object lists
    int32_t surfaceMeshCount;
    int32_t volumeMeshCount;
    int32_t analysisElementNodeTotal;
    int32_t curveCapacity;
    int32_t surfaceMeshCapacity;
    int32_t volumeMeshCapacity;
    int32_t savedCurveCount;            // counts before the last list change
    int32_t savedSurfaceMeshCount;
    int32_t savedVolumeMeshCount;
    double startTime;                   // days
    double initialTimeStep;
    double timeStepFactor;
    int16_t tablePosition;              // written into every live stage just before a deletion
    int16_t relaxationRowCount;         // 0 to 20
    int16_t serialNumber;
    int16_t stepCount;                  // time steps; load increments in the geotechnical variant
    int16_t outputInterval;
    uint8_t createdFlag;
    uint8_t clearDisplacements;
    uint8_t assumedInSituStress;
    uint8_t stepwiseRelaxation;
    uint8_t clearStressIfPropertyChanged;
    uint8_t applyByStage;
    uint8_t outputChoices[5];
    uint8_t nonuniformIncrements;
    uint8_t outputChoicesGiven;
    uint8_t gravityFactorOn;
    int16_t nonlinearOptions[2];        // the stage's nonlinear increment settings
    double* incrementRatios;            // stepCount entries, geotechnical variant
    double timeIncrement;
    double gravityFactor;
    Node** analysisNodes;
    Element** analysisElements;
    Curve** curves;                     // live part first, parked entries behind it
    SurfaceMesh** surfaceMeshes;
    VolumeMesh** volumeMeshes;
    double relaxationRows[relaxationRowLimit][3];
};

// The stages of the model with the table of its stored runs: one unit, set aside, reset
// and restored with the model.
struct StageTables {
    Stage* stageTable[stageSlotCount];
    int16_t stageCount;
    int16_t nextStageSerial;
    Stage* currentStage;                // null when no stage is current
    int16_t currentStageIndex = -1;     // -1 none yet; kept while currentStage is null
    StageRunTable stageRunTable;
};
extern StageTables stageTables;
extern int16_t stageViewMode;           // 14: all objects
extern uint8_t stageWindowPresent;
extern uint8_t stageWindowExpanded;

Stage* allocateStage();
void initialiseStageFrom(const Stage* source, Stage* stage);
// Creates a stage right after the current one and makes it current; false, with a
// notice, when all 300 slots are taken.
bool createStage();
void deleteCurrentStage();
void removeStageAt(int16_t index);
void restoreStageOrder();
void freeParkedStages();
void clearStageTable();
void resetStageModule();
void selectFirstStageAfterLoad();
int16_t findStageIndex(const Stage* stage);
void stampLoadSetStage(LoadSet* set);
// "Sq<number>" with no letter or A to Z, unique as a prefix among the other stages;
// "NoName" when all 27 are taken.
void assignUniqueStageName(Stage* stage, int32_t number);
// Frees a stage record with the arrays it owns.
void freeStage(Stage* stage);
// Start-of-model reset kept under the start-up sequence's name.
void resetStages();
// The stage tables of a new model: every stage record freed, none current, and the run
// table as resetStageTable leaves it.
void resetStageTables();

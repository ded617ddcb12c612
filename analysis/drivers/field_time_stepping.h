// Settings and run state of the time-stepped field runs (heat, seepage, consolidation):
// the step sizes, the boundary series against time, and each node's field history.
#pragma once

#include <cstdint>

struct Node;

// Time settings of the transient analysis options.
extern int16_t timeStepCount;          // steps of the analysis; 0 refuses a transient run
extern double initialTimeStep;         // "Initial time step size"
extern double timeIncrementFactor;     // "Time Increment Factor"
extern uint8_t squareTimeOption;       // "Square time option": steps end at squared root times
extern int16_t outputStepInterval;     // "Save one for every" (1: every step is an output step)
extern uint8_t consistentCapacity;     // consistent capacity matrix, else lumped

// Seepage options ("Seepage Analysis Options", "Transient Seepage Analysis Options").
extern double zeroHeadReferenceLevel;  // "Reference level of zero head"
extern double fluidUnitWeight;         // "Unit weight of fluid"
extern int16_t seepageIterationLimit;  // "Number of iterations within a step", 0 to 10000
extern double convergenceTolerance;    // "Error tolerance for convergence", percent
extern double openHeadIncrement;       // "Open head increment"
extern int16_t openHeadCriterion;      // 0 "By elevation", 1 "By pressure"
extern int16_t verticalAxis;           // 0 X, 1 Y, 2 Z
extern uint8_t initializeBySteadyState;
extern uint8_t considerVelocityHead;
extern double gravitationalAcceleration;
extern int16_t heatIterationLimit;     // iterations of a nonlinear heat step

struct StoredAnalysisSettings;
// The settings above (and the reference temperature of heat-stress coupling) as the model
// file keeps them: into the stored copy a save writes, and back from the blocks a read
// takes (from the live settings at beginFieldSettingsRead, a stored value out of its range
// leaving its setting as it was), reaching the live settings at applyReadFieldSettings
// once the whole file is read.
void storeFieldSettings(StoredAnalysisSettings* stored);
void beginFieldSettingsRead();
void applyReadFieldSettings();
void takeStoredFieldOptionWords(const int16_t* optionWords, const double* optionReals);
void takeStoredHeatBlock(const int16_t* words, const double* reals);
void takeStoredSeepageBlock(const int16_t* words, const double* reals);
void takeStoredTransientBlock(const int16_t* words);
// The seepage block's value table: the pore pressures imported as the initial state
// (initialPorePressuresImported with importedPorePressures), stored by storeFieldSettings.
void takeStoredSeepageTable(const double* values, int32_t count);

// Run state.
extern double elapsedTime;
extern uint8_t timeStepInProgress;

// The history of a node's field value through a run.
struct NodeFieldHistory {
    double settlementTotal;
    double iterate;            // previous nonlinear heat iteration
    double current;            // latest solve; -1e29 unset
    double previous;           // end of the previous time step
};
constexpr double unsetFieldValue = -1e29;
bool isUnsetFieldValue(double value);

// Size of step k from the initial step dt0.
double computeTimeStepIncrement(double dt0, int32_t k);
// The time reached before step f.
double timeReachedBefore(int32_t f);
// The same in a heat or seepage run whose step 0 is solved as an initial state that spends
// no time unless it says so: a later session starts from the time its stored run ended at.
double fieldTimeReachedBefore(int32_t f, bool initialStateSpendsTime);
// Step k writes its results.
bool isOutputStep(int32_t k);
// The series of the boundary sets at time t; the first point again.
void applyFieldConditionSeries(double t);
void resetFieldConditionSeries();

void allocateNodeHistoryRecords();
void freeNodeHistoryRecords();
NodeFieldHistory* getNodeFieldHistory(const Node* node);   // null outside a run
void clearCurrentNodeHeads();
void resetNodeHeadHistory();
void clearNodeSettlementTotals();
// Every node with DOFs takes its solved (or prescribed) value as its current value.
void storeNodeFieldValues();
void advanceNodeFieldHistory();
// Initial field values are given: initial-condition sets or imported pore pressures.
bool hasInitialFieldConditions();
// The seepage options a new model starts with: the reference level unset, unit weight 1,
// 10 iterations, open head increment 0.1 by elevation, Y vertical, a steady start and no
// velocity head; the distributor edition takes 50 iterations and Z vertical in volumes.
void resetSeepageOptionDefaults();
// Start-up values of the settings above, the seepage options by resetSeepageOptionDefaults.
void resetTimeSteppingDefaults();

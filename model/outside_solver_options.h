// The analysis options of the outside solvers, their per-stage controls and the two
// time-step tables of the seepage solver, kept with the model in a section of their own.
#pragma once

#include <cstdint>

// Kinds of analysis that the outside solvers run.
constexpr int16_t outsideSolverNone = 0, outsidePlaneStress = 1, outsideSolidStress = 2,
    outsidePlaneConsolidation = 3, outsideSolidConsolidation = 4, outsidePlaneSeepage = 5, outsideVolumeSeepage = 6;

// Stage entries the solvers' options know; the time-step tables' rows.
constexpr int32_t outsideStageControlCount = 50;
constexpr int32_t solutionTimeStepLimit = 50, outputTimeStepLimit = 100;
// Divisions a time-step row takes.
constexpr int32_t leastTimeStepDivisions = 1, mostTimeStepDivisions = 4999;

// Solution stage of a run.
constexpr int16_t outsideSolveStage = 0, outsideReanalysisStage = 1, outsideDataCheckStage = 2;
// Unit systems of the outside-solver settings.
constexpr int16_t outsideUnitsMks = 0, outsideUnitsSi = 1;

struct OutsideSolverOptions {
    int16_t solutionStage = outsideSolveStage;
    int16_t skipInputGeneration = 0;
    int16_t deleteOutputFiles = 0;
    int16_t createOutputFolder = 1;
    char outputFolderName[256] = "";
    int16_t listOutputFlag = 0;
    int16_t automaticConstraintOff = 0;
    double stiffnessCutoff = 0.0001;
    double creepingLengthCutoff = 0.0;
    double atmosphericPressure = 101.36673;
    double waterUnitWeight = 9.8;
    double initialWaterLevel = 0.0;
    int16_t newMaterialDataForReanalysis = 0;
    int16_t lYieldingCriterion = 0;
    int16_t totalStressOff = 0;
    int16_t outputSwitchesOff[4] = {0, 0, 0, 0};
    int16_t reanalysisFileCount = 10;
    int16_t outputFileCount = 20;
    int16_t optimizeNodeNumbers = 1;
    int16_t safetyFactorFormula = 0;
    int16_t nonlinearSolution = 1;
    int16_t maxIterations = 10;
    double errorTolerance = 0.01;
    int16_t iterationsOverrideTolerance = 0;
    int16_t outputDimensions = 0;
    // 1 plane view (2-D solvers), 2 spatial view: kept in this section.
    int16_t viewDimension = 2;
};

struct StageControlOptions {
    int16_t listFlag = 1;
    double timeIncrement = 100.0;
    int16_t timeDivision = 1;
    int16_t clearDisplacement = 0;
    int16_t loadSteps = 1;
    double relaxationRate = 0.0;
    int16_t listOption = 0;
    int16_t stageCountD = 10;
    double stageFactorA = 0.0, stageFactorB = 0.0, stageFactorC = 1.0;
    int16_t consolidationStageValue = 0;
};

struct TimeStepTableRow {
    double endTime = 10.0;
    int16_t divisions = 10;
};

template <int32_t Limit>
struct TimeStepTable {
    static constexpr int32_t limit = Limit;
    TimeStepTableRow rows[Limit];
    int32_t rowCount = 1;
    int32_t selectedRow = -1;
};

// The whole set, as one value: the options dialog keeps a copy and puts it back on Cancel.
struct OutsideSolverOptionSet {
    OutsideSolverOptions options;
    StageControlOptions stages[outsideStageControlCount];
    TimeStepTable<solutionTimeStepLimit> solutionSteps;
    TimeStepTable<outputTimeStepLimit> outputSteps;
};

constexpr bool isOutsideStressOrConsolidationKind(int16_t solverKind) {
    return solverKind >= outsidePlaneStress && solverKind <= outsideSolidConsolidation;
}
constexpr bool isOutsideSeepageKind(int16_t solverKind) {
    return solverKind == outsidePlaneSeepage || solverKind == outsideVolumeSeepage;
}

// The defaults of a solver kind; the water's unit weight and the atmospheric pressure by
// the unit system. Kinds other than 1 to 6 leave the set as it is.
void resetOutsideSolverOptionSet(OutsideSolverOptionSet& set, int16_t solverKind, int16_t unitSystem);
// The unit weight of water and the atmospheric pressure of a unit system.
double defaultWaterUnitWeight(int16_t unitSystem);
double defaultAtmosphericPressure(int16_t unitSystem);

// Whether a save writes the section: kinds 1 to 6 only.
bool outsideSolverOptionsStored(int16_t solverKind);
// The section of modelFileState.outsideSolverOptions through the model file's typed
// writers and readers. The reader refuses counts and table rows the set cannot hold.
bool writeOutsideSolverOptionsSection(int16_t solverKind);
bool readOutsideSolverOptionsSection(int16_t solverKind);

// The outside solvers' options section. The stress and consolidation kinds write four
// counts (values, reals, values and reals per stage entry) ahead of their fields, so that
// a reader takes what a file holds; the seepage kinds write each time-step table with its
// own row count.
#include "model/outside_solver_options.h"

#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"

#include <cmath>

namespace {

// The stress and consolidation layout as written: the time increment is a real of its own.
constexpr int16_t optionShortCount = 15, optionRealCount = 4, stageShortCount = 7, stageRealCount = 5;
// Files whose stage entries hold the time increment as their first 16-bit value.
constexpr int16_t integerIncrementStageShorts = 8;
// Most values a count may announce; more is a damaged section.
constexpr int16_t mostSectionCount = 64;
// The seepage reader accepts exactly these two counts and nothing longer. The last two of the
// eight values are the row counts of the time-step tables that follow.
constexpr int16_t seepageShortCount = 8, seepageRealCount = 1;

// Refuses NaN, infinities and finite magnitudes from 1e29 upwards: 9.9e28 passes, 1e29 does not.
bool finite(double v) { return std::isfinite(v) && std::fabs(v) < 1e29; }

// The order of the values is the file format. readStressOptions takes the same positions back, so
// a field added or moved here must change there too, together with its count.
bool writeStressOptions() {
    const OutsideSolverOptionSet& set = modelFileState.outsideSolverOptions;
    const OutsideSolverOptions& o = set.options;
    const int16_t counts[4] = {optionShortCount, optionRealCount, stageShortCount, stageRealCount};
    const int16_t words[optionShortCount] = {o.nonlinearSolution, o.optimizeNodeNumbers, o.reanalysisFileCount,
                                             o.outputFileCount, o.newMaterialDataForReanalysis, o.lYieldingCriterion,
                                             o.totalStressOff, o.outputSwitchesOff[0], o.outputSwitchesOff[1],
                                             o.outputSwitchesOff[2], o.outputSwitchesOff[3], o.listOutputFlag,
                                             o.safetyFactorFormula, o.automaticConstraintOff, o.viewDimension};
    const double reals[optionRealCount] = {o.waterUnitWeight, o.atmosphericPressure, o.creepingLengthCutoff,
                                           o.stiffnessCutoff};
    bool sound = writeShorts(counts, 4) && writeShorts(words, optionShortCount) && writeDoubles(reals, optionRealCount);
    // All 50 entries are written whether used or not, and no entry count is stored, so a different
    // outsideStageControlCount would no longer match existing files. The first failed write ends
    // the loop.
    for (int32_t s = 0; sound && s < outsideStageControlCount; ++s) {
        const StageControlOptions& c = set.stages[s];
        const int16_t stageWords[stageShortCount] = {c.timeDivision, c.clearDisplacement, c.listFlag, c.stageCountD,
                                                     c.loadSteps, c.consolidationStageValue, c.listOption};
        const double stageReals[stageRealCount] = {c.stageFactorB, c.stageFactorA, c.stageFactorC, c.relaxationRate,
                                                   c.timeIncrement};
        sound = writeShorts(stageWords, stageShortCount) && writeDoubles(stageReals, stageRealCount);
    }
    return sound;
}

// Decodes into a copy of the current set and stores it only after the last entry has been read, so
// a damaged section leaves the model's options as they were. The copy also preserves members the
// section does not hold, such as outputFolderName and the seepage tables.
bool readStressOptions() {
    int16_t counts[4];
    if (!readShorts(counts, 4)) return false;
    // The upper bound keeps the later reads inside words and reals, which have 64 places each, so
    // it must be checked before a count is used.
    for (int16_t c : counts)
        if (c < 0 || c > mostSectionCount) return false;
    // A section may announce more than the 15 values and 4 reals known here; the surplus is read
    // to keep the file position right and then ignored. Fewer would leave fields without a value.
    if (counts[0] < optionShortCount || counts[1] < optionRealCount || counts[2] < 5 || counts[3] < 3) return false;
    // Exactly 7 values with 5 reals mean that the increment is the fifth real. Any other accepted
    // pair has 3 or 4 reals and carries the increment as a whole number in its first value.
    const bool realIncrement = counts[2] == stageShortCount && counts[3] == stageRealCount;
    if (!realIncrement && counts[3] > 4) return false;
    int16_t words[mostSectionCount];
    double reals[mostSectionCount];
    if (!readShorts(words, counts[0]) || !readReals(reals, counts[1])) return false;
    for (int16_t r = 0; r < counts[1]; ++r)
        if (!finite(reals[r])) return false;
    OutsideSolverOptionSet set = modelFileState.outsideSolverOptions;
    OutsideSolverOptions& o = set.options;
    int16_t* const fields[optionShortCount] = {&o.nonlinearSolution, &o.optimizeNodeNumbers, &o.reanalysisFileCount,
                                               &o.outputFileCount, &o.newMaterialDataForReanalysis,
                                               &o.lYieldingCriterion, &o.totalStressOff, &o.outputSwitchesOff[0],
                                               &o.outputSwitchesOff[1], &o.outputSwitchesOff[2],
                                               &o.outputSwitchesOff[3], &o.listOutputFlag, &o.safetyFactorFormula,
                                               &o.automaticConstraintOff, &o.viewDimension};
    for (int16_t k = 0; k < optionShortCount; ++k) *fields[k] = words[k];
    o.waterUnitWeight = reals[0];
    o.atmosphericPressure = reals[1];
    o.creepingLengthCutoff = reals[2];
    o.stiffnessCutoff = reals[3];
    for (int32_t s = 0; s < outsideStageControlCount; ++s) {
        StageControlOptions& c = set.stages[s];
        if (!readShorts(words, counts[2]) || !readReals(reals, counts[3])) return false;
        for (int16_t r = 0; r < counts[3]; ++r)
            if (!finite(reals[r])) return false;
        // In the integer form w steps past the increment, so the same indexes then serve both
        // forms. With words 100, 1, 0, 1, 10 the increment becomes 100.0, w[0] is the division
        // count 1 and w[3] is 10.
        const int16_t* w = words;
        if (realIncrement) c.timeIncrement = reals[4];
        else c.timeIncrement = *w++;
        c.timeDivision = w[0];
        c.clearDisplacement = w[1];
        c.listFlag = w[2];
        c.stageCountD = w[3];
        if (realIncrement || counts[2] > 5) {
            c.loadSteps = w[4];
            c.consolidationStageValue = w[5];
            c.listOption = w[6];
        }
        c.stageFactorB = reals[0];
        c.stageFactorA = reals[1];
        c.stageFactorC = reals[2];
        if (counts[3] > 3) c.relaxationRate = reals[3];
    }
    modelFileState.outsideSolverOptions = set;
    return true;
}

// Writes all end times first and then all divisions, not row by row, and readTable expects that
// order. rowCount must not exceed Limit, the size of both buffers. The caller has already stored
// the row count among its values.
template <int32_t Limit>
bool writeTable(const TimeStepTable<Limit>& table) {
    double times[Limit];
    int16_t divisions[Limit];
    for (int32_t r = 0; r < table.rowCount; ++r) {
        times[r] = table.rows[r].endTime;
        divisions[r] = table.rows[r].divisions;
    }
    return writeDoubles(times, table.rowCount) && writeShorts(divisions, table.rowCount);
}

template <int32_t Limit>
bool readTable(TimeStepTable<Limit>& table, int16_t rowCount) {
    // A table has at least one row, and the upper bound protects both buffers and table.rows: 50
    // rows pass for the solution steps, 51 do not, while the output steps go up to 100.
    if (rowCount < 1 || rowCount > Limit) return false;
    double times[Limit];
    int16_t divisions[Limit];
    if (!readReals(times, rowCount) || !readShorts(divisions, rowCount)) return false;
    for (int16_t r = 0; r < rowCount; ++r) {
        if (!finite(times[r]) || divisions[r] < 0 || divisions[r] > mostTimeStepDivisions) return false;
        table.rows[r] = TimeStepTableRow{times[r], divisions[r]};
    }
    table.rowCount = rowCount;
    table.selectedRow = -1;
    return true;
}

bool writeSeepageOptions() {
    const OutsideSolverOptionSet& set = modelFileState.outsideSolverOptions;
    const OutsideSolverOptions& o = set.options;
    const int16_t counts[2] = {seepageShortCount, seepageRealCount};
    const int16_t words[seepageShortCount] = {o.nonlinearSolution, o.solutionStage, o.maxIterations,
                                              o.iterationsOverrideTolerance, o.outputDimensions, o.listOutputFlag,
                                              (int16_t)set.solutionSteps.rowCount, (int16_t)set.outputSteps.rowCount};
    return writeShorts(counts, 2) && writeShorts(words, seepageShortCount) && writeDoubles(&o.errorTolerance, 1) &&
           writeTable(set.solutionSteps) && writeTable(set.outputSteps);
}

bool readSeepageOptions() {
    int16_t counts[2];
    if (!readShorts(counts, 2) || counts[0] != seepageShortCount || counts[1] != seepageRealCount) return false;
    int16_t words[seepageShortCount];
    double tolerance = 0.0;
    if (!readShorts(words, seepageShortCount) || !readReals(&tolerance, 1) || !finite(tolerance)) return false;
    OutsideSolverOptionSet set = modelFileState.outsideSolverOptions;
    OutsideSolverOptions& o = set.options;
    o.nonlinearSolution = words[0];
    o.solutionStage = words[1];
    o.maxIterations = words[2];
    o.iterationsOverrideTolerance = words[3];
    o.outputDimensions = words[4];
    o.listOutputFlag = words[5];
    o.errorTolerance = tolerance;
    // Rows go into the local set as they are checked, so a refusal halfway through a table does
    // not reach the model.
    if (!readTable(set.solutionSteps, words[6]) || !readTable(set.outputSteps, words[7])) return false;
    modelFileState.outsideSolverOptions = set;
    return true;
}

}  // namespace

// Any code other than outsideUnitsMks, not only outsideUnitsSi, gets 9.8 here and 101.36673 for
// the pressure below.
double defaultWaterUnitWeight(int16_t unitSystem) { return unitSystem == outsideUnitsMks ? 1.0 : 9.8; }
double defaultAtmosphericPressure(int16_t unitSystem) { return unitSystem == outsideUnitsMks ? 10.333 : 101.36673; }

void resetOutsideSolverOptionSet(OutsideSolverOptionSet& set, int16_t solverKind, int16_t unitSystem) {
    if (isOutsideStressOrConsolidationKind(solverKind)) {
        // The value only the consolidation deck uses is not the reset's.
        int16_t kept[outsideStageControlCount];
        for (int32_t s = 0; s < outsideStageControlCount; ++s) kept[s] = set.stages[s].consolidationStageValue;
        // viewDimension is carried over, while the other options return to their initializers or
        // the unit-dependent defaults, including those only the seepage kinds write, such as
        // errorTolerance. The time-step tables stay untouched.
        OutsideSolverOptions fresh;
        fresh.viewDimension = set.options.viewDimension;
        fresh.atmosphericPressure = defaultAtmosphericPressure(unitSystem);
        fresh.waterUnitWeight = defaultWaterUnitWeight(unitSystem);
        set.options = fresh;
        for (int32_t s = 0; s < outsideStageControlCount; ++s) {
            set.stages[s] = StageControlOptions{};
            set.stages[s].consolidationStageValue = kept[s];
        }
    } else if (isOutsideSeepageKind(solverKind)) {
        // Only the listed fields change, so the other options in the shared structure survive.
        // nonlinearSolution serves both groups and goes to 0 here, against 1 for the stress kinds.
        // Both tables shrink to one row ending at 10.0 with 10 divisions.
        OutsideSolverOptions& o = set.options;
        o.nonlinearSolution = 0;
        o.maxIterations = 10;
        o.errorTolerance = 0.01;
        o.iterationsOverrideTolerance = 0;
        o.outputDimensions = 0;
        o.listOutputFlag = 0;
        set.solutionSteps = TimeStepTable<solutionTimeStepLimit>{};
        set.outputSteps = TimeStepTable<outputTimeStepLimit>{};
    }
}

bool outsideSolverOptionsStored(int16_t solverKind) {
    return isOutsideStressOrConsolidationKind(solverKind) || isOutsideSeepageKind(solverKind);
}

bool writeOutsideSolverOptionsSection(int16_t solverKind) {
    if (isOutsideStressOrConsolidationKind(solverKind)) return writeStressOptions();
    if (isOutsideSeepageKind(solverKind)) return writeSeepageOptions();
    // A kind without a section counts as success and writes nothing, in step with
    // outsideSolverOptionsStored and the reader.
    return true;
}

bool readOutsideSolverOptionsSection(int16_t solverKind) {
    if (isOutsideStressOrConsolidationKind(solverKind)) return readStressOptions();
    if (isOutsideSeepageKind(solverKind)) return readSeepageOptions();
    return true;
}

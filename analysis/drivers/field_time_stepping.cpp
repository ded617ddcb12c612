// Step sizes, boundary series and node histories of the time-stepped field runs.
#include "analysis/drivers/field_time_stepping.h"

#include "analysis/recovery/pore_pressures.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/options/field_analysis_options.h"
#include "attributes/records/field_conditions.h"
#include "geometry/vector_math.h"
#include "model/model_file_layout.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <cmath>
#include <vector>

int16_t timeStepCount = 0;
double initialTimeStep = 0.0;
double timeIncrementFactor = 0.0;
uint8_t squareTimeOption = 0;
int16_t outputStepInterval = 1;
uint8_t consistentCapacity = 0;

double zeroHeadReferenceLevel = 0.0;
double fluidUnitWeight = 9.81;
int16_t seepageIterationLimit = 30;
double convergenceTolerance = 0.1;
double openHeadIncrement = 1.0;
int16_t openHeadCriterion = 0;
int16_t verticalAxis = 1;
uint8_t initializeBySteadyState = 0;
uint8_t considerVelocityHead = 0;
double gravitationalAcceleration = 9.81;
int16_t heatIterationLimit = 10;

double elapsedTime = 0.0;
uint8_t timeStepInProgress = 0;

namespace {

NodeFieldHistory* histories = nullptr;
int32_t historyCount = 0;

// Series times closer than this count as one.
constexpr double seriesTimeTolerance = 1e-6;

void setSeriesValues(FieldConditionSet* set, const double* values) {
    set->values[0] = values[0];
    set->values[1] = values[1];
}

template <typename Visit>
void forEachHistory(Visit visit) {
    for (int32_t i = 0; i < historyCount; ++i) visit(histories[i]);
}

bool holdsInitialSet(const FieldConditionSet* set) {
    const FieldConditionTable& t = attributeSetTables.fieldConditionTables[1];
    for (int32_t k = 0; set && k < t.count; ++k)
        if (t.sets[k] == set) return !isEmptyFieldConditionSet(set);
    return false;
}

}  // namespace

bool isUnsetFieldValue(double value) { return value <= -9e28; }

double computeTimeStepIncrement(double dt0, int32_t k) {
    double d = dt0 * std::pow(timeIncrementFactor, k);
    if (!squareTimeOption) return d;
    return (2.0 * k + 1.0) * d * d;
}

double timeReachedBefore(int32_t f) {
    double t = 0.0;
    for (int32_t k = 0; k < f; ++k) t += computeTimeStepIncrement(initialTimeStep, k);
    return t;
}

double fieldTimeReachedBefore(int32_t f, bool initialStateSpendsTime) {
    double t = timeReachedBefore(f);
    return f > 0 && !initialStateSpendsTime ? t - computeTimeStepIncrement(initialTimeStep, 0) : t;
}

bool isOutputStep(int32_t k) {
    int32_t every = outputStepInterval > 0 ? outputStepInterval : 1;
    return k % every == 0 || k == timeStepCount - 1;
}

void applyFieldConditionSeries(double t) {
    const FieldConditionTable& table = attributeSetTables.fieldConditionTables[0];
    for (int32_t s = 0; s < table.count; ++s) {
        FieldConditionSet* set = table.sets[s];
        FieldConditionSeries* series = set->series;
        if (!series || series->pointCount <= 0) continue;
        int16_t n = series->pointCount, j = 0;
        while (j < n && series->times[j] <= t) ++j;
        if (j == 0) {
            double zero[2] = {0.0, 0.0};
            setSeriesValues(set, series->times[0] - t >= seriesTimeTolerance ? zero : series->values[0]);
        } else if (j == n) {
            setSeriesValues(set, series->values[n - 1]);
        } else {
            double span = series->times[j] - series->times[j - 1];
            double w = span >= seriesTimeTolerance ? (t - series->times[j - 1]) / span : 0.5;
            for (int c = 0; c < 2; ++c)
                set->values[c] = (1.0 - w) * series->values[j - 1][c] + w * series->values[j][c];
        }
        series->position = j;
    }
}

void resetFieldConditionSeries() {
    const FieldConditionTable& table = attributeSetTables.fieldConditionTables[0];
    for (int32_t s = 0; s < table.count; ++s) {
        FieldConditionSet* set = table.sets[s];
        if (!set->series || set->series->pointCount <= 0) continue;
        setSeriesValues(set, set->series->values[0]);
        set->series->position = 0;
    }
}

void allocateNodeHistoryRecords() {
    freeNodeHistoryRecords();
    historyCount = modelTables.nodeCount;
    if (historyCount <= 0) return;
    histories = allocateArray<NodeFieldHistory>(historyCount);
    for (int32_t i = 0; i < historyCount; ++i) {
        modelTables.nodeTable[i]->index = i;
        histories[i].current = unsetFieldValue;
    }
}

void freeNodeHistoryRecords() {
    freeBlock(histories);
    histories = nullptr;
    historyCount = 0;
}

NodeFieldHistory* getNodeFieldHistory(const Node* node) {
    if (!histories || !node || node->index < 0 || node->index >= historyCount) return nullptr;
    return &histories[node->index];
}

void clearCurrentNodeHeads() {
    forEachHistory([](NodeFieldHistory& h) { h.current = unsetFieldValue; });
}

void resetNodeHeadHistory() {
    forEachHistory([](NodeFieldHistory& h) {
        h.current = unsetFieldValue;
        h.previous = 0.0;
    });
}

void clearNodeSettlementTotals() {
    if (!analysisSettings.consolidationSettlement) return;
    forEachHistory([](NodeFieldHistory& h) { h.settlementTotal = 0.0; });
}

void storeNodeFieldValues() {
    if (!solveState.loadVector || !solveState.nodeFirstDofPositions) return;
    for (int32_t i = 0; i < modelTables.nodeCount && i < historyCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (node->dofCount > 0) histories[i].current = solveState.loadVector[solveState.nodeFirstDofPositions[i]];
    }
}

void advanceNodeFieldHistory() {
    forEachHistory([](NodeFieldHistory& h) { h.previous = isUnsetFieldValue(h.current) ? 0.0 : h.current; });
}

bool hasInitialFieldConditions() {
    if (initialPorePressuresImported && importedPorePressureCount > 0) return true;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (holdsInitialSet(modelTables.nodeTable[i]->fieldSetB)) return true;
    auto elementHolds = [](const Element* element) { return element && holdsInitialSet(element->fieldSetB); };
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
            if (holdsInitialSet(segment->fieldSetB)) return true;
            for (int32_t e = 0; segment->lineElements && e < segment->lineElementCount; ++e)
                if (elementHolds(segment->lineElements[e])) return true;
        }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        if (holdsInitialSet(mesh->fieldSetB)) return true;
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            if (elementHolds(mesh->elements[e])) return true;
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        if (holdsInitialSet(mesh->fieldSetB)) return true;
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            if (elementHolds(mesh->elements[e])) return true;
    }
    return false;
}

void resetSeepageOptionDefaults() {
    const bool distributor = isDistributorVariant();
    zeroHeadReferenceLevel = unsetFieldValue;   // the run takes the lowest node's level
    fluidUnitWeight = 1.0;
    seepageIterationLimit = distributor ? 50 : 10;
    openHeadIncrement = 0.1;
    openHeadCriterion = 0;
    verticalAxis = distributor && analysisSettings.analysisDimension == 3 ? 2 : 1;
    initializeBySteadyState = 1;
    considerVelocityHead = 0;
}

void resetTimeSteppingDefaults() {
    timeStepCount = 0;
    initialTimeStep = 0.0;
    timeIncrementFactor = 0.0;
    squareTimeOption = 0;
    outputStepInterval = 1;
    consistentCapacity = 0;
    convergenceTolerance = 0.1;
    resetSeepageOptionDefaults();
    gravitationalAcceleration = 9.81;
    heatIterationLimit = 10;
    // Kept with the model like the rest: a new model does not take the last one's.
    referenceTemperature = 0.0;
}

// ---- As the model file keeps them ---------------------------------------------------
// Analysis options: word 31 the square-time option, reals 2 and 3 the open head increment
// and the gravitational acceleration. Heat block: word 0 the iterations of a nonlinear
// step, reals 0 to 2 the initial step, the increment factor and the reference
// temperature. Seepage block: words 0 to 4 the iterations, the open-head criterion, the
// vertical axis and the two switches; reals 0 to 4 the reference level, the unit weight,
// the initial step, the tolerance and the increment factor. Transient block: word 0 the
// saving switch, 1 the output interval, 2 the number of steps, 3 the capacity matrix.

namespace {

// The settings a read takes: they reach the live settings only when the whole file was
// read, so a refused file leaves the open model's.
struct FieldSettings {
    int16_t steps, interval, seepageIterations, criterion, axis, heatIterations;
    uint8_t squareTime, capacity, initializeSteady, velocityHead;
    double initialStep, factor, referenceLevel, unitWeight, tolerance, openHead, gravity, temperature;
};
FieldSettings pending;
// The imported initial pore pressures the file's seepage block keeps in its value table.
std::vector<double> pendingPorePressures;

FieldSettings liveFieldSettings() {
    return {timeStepCount, outputStepInterval, seepageIterationLimit, openHeadCriterion, verticalAxis,
            heatIterationLimit, squareTimeOption, consistentCapacity, initializeBySteadyState, considerVelocityHead,
            initialTimeStep, timeIncrementFactor, zeroHeadReferenceLevel, fluidUnitWeight, convergenceTolerance,
            openHeadIncrement, gravitationalAcceleration, referenceTemperature};
}

void takeWord(int16_t& setting, int16_t value, int16_t low, int16_t high) {
    if (value >= low && value <= high) setting = value;
}

void takeSwitch(uint8_t& setting, int16_t value) {
    if (value == 0 || value == 1) setting = (uint8_t)value;
}

// Steps and factors never set are stored as 0 and stay unset.
void takeStep(double& setting, double value) {
    if (isFiniteWithin(value, 1e-15, 1e15)) setting = value;
}

}  // namespace

void storeFieldSettings(StoredAnalysisSettings* stored) {
    StoredAnalysisSettings& s = *stored;
    const FieldSettings f = liveFieldSettings();
    s.optionWords[31] = f.squareTime;
    s.optionReals[2] = f.openHead;
    s.optionReals[3] = f.gravity;
    s.heatWords[0] = f.heatIterations;
    s.heatReals[0] = f.initialStep;
    s.heatReals[1] = f.factor;
    s.heatReals[2] = f.temperature;
    const int16_t seepage[5] = {f.seepageIterations, f.criterion, f.axis, f.initializeSteady, f.velocityHead};
    for (int k = 0; k < 5; k++) s.seepageWords[k] = seepage[k];
    const double seepageReals[5] = {f.referenceLevel, f.unitWeight, f.initialStep, f.tolerance, f.factor};
    for (int k = 0; k < 5; k++) s.seepageReals[k] = seepageReals[k];
    s.transientWords[0] = f.interval > 1 ? 1 : 0;
    s.transientWords[1] = std::max<int16_t>(f.interval, 1);
    s.transientWords[2] = f.steps;
    s.transientWords[3] = f.capacity;
    // The pore pressures imported as the initial state go with the model.
    bool imported = initialPorePressuresImported && importedPorePressures && importedPorePressureCount > 0;
    s.seepageTable = static_cast<double*>(releaseBlock(s.seepageTable));
    s.seepageTableCount = 0;
    s.seepageWords[6] = imported ? 1 : 0;
    if (imported) {
        s.seepageTable = allocateArray<double>(importedPorePressureCount);
        std::copy(importedPorePressures, importedPorePressures + importedPorePressureCount, s.seepageTable);
        s.seepageTableCount = importedPorePressureCount;
    }
}

void beginFieldSettingsRead() {
    pending = liveFieldSettings();
    // A file without the table holds no imported state, whatever the open model held.
    pendingPorePressures.clear();
}

void takeStoredSeepageTable(const double* values, int32_t count) {
    pendingPorePressures.assign(values, values + (count > 0 ? count : 0));
}

void takeStoredFieldOptionWords(const int16_t* w, const double* r) {
    takeSwitch(pending.squareTime, w[31]);
    if (isFiniteWithin(r[2], 0, 1e15)) pending.openHead = r[2];
    if (isFiniteWithin(r[3], 1e-15, 1e15)) pending.gravity = r[3];
}

void takeStoredHeatBlock(const int16_t* w, const double* r) {
    takeWord(pending.heatIterations, w[0], 1, 10000);
    takeStep(pending.initialStep, r[0]);
    takeStep(pending.factor, r[1]);
    if (isFiniteWithin(r[2], -1e15, 1e15)) pending.temperature = r[2];
}

void takeStoredSeepageBlock(const int16_t* w, const double* r) {
    takeWord(pending.seepageIterations, w[0], 0, 10000);
    takeWord(pending.criterion, w[1], 0, 1);
    takeWord(pending.axis, w[2], 0, 2);
    takeSwitch(pending.initializeSteady, w[3]);
    takeSwitch(pending.velocityHead, w[4]);
    // An unset reference level is a large negative number, kept as it is.
    if (std::isfinite(r[0])) pending.referenceLevel = r[0];
    if (isFiniteWithin(r[1], 1e-15, 1e15)) pending.unitWeight = r[1];
    takeStep(pending.initialStep, r[2]);
    if (isFiniteWithin(r[3], 1e-15, 100)) pending.tolerance = r[3];
    takeStep(pending.factor, r[4]);
}

void takeStoredTransientBlock(const int16_t* w) {
    takeWord(pending.interval, w[1], 1, maxFieldTimeSteps);
    takeWord(pending.steps, w[2], 1, maxFieldTimeSteps);
    takeSwitch(pending.capacity, w[3]);
}

void applyReadFieldSettings() {
    const FieldSettings& f = pending;
    timeStepCount = f.steps;
    outputStepInterval = f.interval;
    seepageIterationLimit = f.seepageIterations;
    openHeadCriterion = f.criterion;
    verticalAxis = f.axis;
    heatIterationLimit = f.heatIterations;
    squareTimeOption = f.squareTime;
    consistentCapacity = f.capacity;
    initializeBySteadyState = f.initializeSteady;
    considerVelocityHead = f.velocityHead;
    initialTimeStep = f.initialStep;
    timeIncrementFactor = f.factor;
    zeroHeadReferenceLevel = f.referenceLevel;
    fluidUnitWeight = f.unitWeight;
    convergenceTolerance = f.tolerance;
    openHeadIncrement = f.openHead;
    gravitationalAcceleration = f.gravity;
    referenceTemperature = f.temperature;
    setImportedPorePressures(pendingPorePressures.data(), (int32_t)pendingPorePressures.size());
    initialPorePressuresImported = pendingPorePressures.empty() ? 0 : 1;
    pendingPorePressures.clear();
}

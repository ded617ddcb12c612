// Dynamic run options and integration constants. The stored words of the model
// hold, in order: 0 solution method, 1 integration method, 2 mass kind, 3 damping
// option, 4 mode count, 5 step count, 6 modal damping rows, 7 the save-every switch,
// 8 its interval; the reals: 0 the time step, then the two coefficients of the
// damping option (Rayleigh: stiffness, mass; mode-equivalent: the two mode ratios).
#include "analysis/drivers/dynamic_settings.h"

#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solution_storage.h"
#include "model/model_file_layout.h"
#include "platform/memory_blocks.h"

#include <algorithm>

// The settings own modalDampingTable: reset and load free it before they replace the pointer, and
// the model keeps a separate copy of its own.
DynamicAnalysisSettings dynamicSettings = {};
IntegrationConstants integrationConstants = {};

void resetDynamicSettings() {
    // The table goes first, because the assignment below overwrites the pointer to it.
    freeBlock(dynamicSettings.modalDampingTable);
    dynamicSettings = DynamicAnalysisSettings{};
    dynamicSettings.integrationMethod = integrateNewmark;
    dynamicSettings.timeStep = 0.01;
    dynamicSettings.modeCount = 1;
    // The last step is 0-based and inclusive, so 9 means ten steps.
    dynamicSettings.lastStep = 9;
    dynamicSettings.saveInterval = 2;
}

void loadDynamicSettingsFromModel() {
    const StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    DynamicAnalysisSettings& d = dynamicSettings;
    d.solutionMethod = s.dynamicWords[0];
    d.integrationMethod = s.dynamicWords[1];
    d.massKind = s.dynamicWords[2] ? consistentMass : lumpedMass;
    d.dampingOption = d.keptDampingOption = s.dynamicWords[3];
    d.modeCount = s.dynamicWords[4];
    int16_t steps = s.dynamicWords[5];
    // A stored count becomes the index of the last step: 10 gives 9, while 0 or a negative count
    // is raised to 1 and gives 0, so a run has at least one step.
    d.lastStep = (int16_t)(std::max<int16_t>(steps, 1) - 1);
    // A run in several sessions starts where the options dialog put it.
    const SequentialProcessing& q = analysisSetup.sequentialProcessing;
    // Needs lastStep from the line above. With lastStep 9 a continued run may start at 1 to 9; a
    // start stage of 10 falls back to 0.
    d.firstStep = q.continuation && q.startStage > 0 && q.startStage <= d.lastStep ? q.startStage : 0;
    d.saveEvery = s.dynamicWords[7] ? 1 : 0;
    d.saveInterval = s.dynamicWords[8];
    d.timeStep = s.dynamicReals[0];
    // Both damping options share the same two stored reals, so the option decides which fields
    // receive them; the fields of the other option keep their earlier values.
    if (d.dampingOption == dampingRayleigh) d.stiffnessDamping = s.dynamicReals[1], d.massDamping = s.dynamicReals[2];
    if (d.dampingOption == dampingModeRayleigh)
        d.modeDampingRatios[0] = s.dynamicReals[1], d.modeDampingRatios[1] = s.dynamicReals[2];
    // The old table and its row count are dropped whatever the option is, so a change away from
    // modal damping leaves no rows behind.
    freeBlock(d.modalDampingTable);
    d.modalDampingTable = nullptr;
    d.modalDampingRows = 0;
    if (d.dampingOption == dampingModal && s.dynamicTableCount > 0 && s.dynamicTable) {
        d.modalDampingRows = s.dynamicTableCount;
        // Each row is a pair, so 5 rows take 10 doubles. The pairs are copied because settings and
        // model each free their own table.
        d.modalDampingTable = allocateArray<double>(2 * s.dynamicTableCount);
        std::copy(s.dynamicTable, s.dynamicTable + 2 * s.dynamicTableCount, d.modalDampingTable);
    }
}

void storeDynamicSettingsInModel() {
    StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    const DynamicAnalysisSettings& d = dynamicSettings;
    s.dynamicWords[0] = d.solutionMethod;
    s.dynamicWords[1] = d.integrationMethod;
    s.dynamicWords[2] = d.massKind;
    s.dynamicWords[3] = d.dampingOption;
    s.dynamicWords[4] = d.modeCount;
    s.dynamicWords[5] = (int16_t)(d.lastStep + 1);
    // Loading takes the row count from dynamicTableCount, not from this word.
    s.dynamicWords[6] = d.dampingOption == dampingModal ? (int16_t)d.modalDampingRows : 0;
    s.dynamicWords[7] = d.saveEvery;
    // An interval below 1 is stored as 1.
    s.dynamicWords[8] = d.saveInterval < 1 ? 1 : d.saveInterval;
    s.dynamicReals[0] = d.timeStep;
    // Cleared first, so that an option without coefficients does not leave those of an earlier one
    // in the shared reals.
    s.dynamicReals[1] = s.dynamicReals[2] = 0.0;
    if (d.dampingOption == dampingRayleigh) s.dynamicReals[1] = d.stiffnessDamping, s.dynamicReals[2] = d.massDamping;
    if (d.dampingOption == dampingModeRayleigh)
        s.dynamicReals[1] = d.modeDampingRatios[0], s.dynamicReals[2] = d.modeDampingRatios[1];
    freeBlock(s.dynamicTable);
    s.dynamicTable = nullptr;
    s.dynamicTableCount = 0;
    if (d.dampingOption == dampingModal && d.modalDampingRows > 0) {
        s.dynamicTableCount = d.modalDampingRows;
        s.dynamicTable = allocateArray<double>(2 * d.modalDampingRows);
        std::copy(d.modalDampingTable, d.modalDampingTable + 2 * d.modalDampingRows, s.dynamicTable);
    }
}

void computeCentralDifferenceConstants(double dt) {
    double* a = integrationConstants.a;
    a[0] = 1.0 / (dt * dt);
    a[1] = 0.5 / dt;
    a[2] = 2.0 * a[0];
    a[3] = 1.0 / a[2];
}

// Sets a[0] to a[7]. With dt 0.01, alpha 0.25 and delta 0.5 they are 40000, 200, 400, 1, 1, 0,
// 0.005 and 0.005. Neither dt nor alpha may be zero.
void computeNewmarkConstants(double dt, double alpha, double delta) {
    double* a = integrationConstants.a;
    a[0] = 1.0 / (alpha * dt * dt);
    a[1] = delta / (alpha * dt);
    a[2] = 1.0 / (alpha * dt);
    a[3] = 0.5 / alpha - 1.0;
    a[4] = delta / alpha - 1.0;
    a[5] = 0.5 * dt * (delta / alpha - 2.0);
    a[6] = (1.0 - delta) * dt;
    a[7] = delta * dt;
}

// Later entries build on a[0], a[1] and a[2], so the order matters. With dt 0.01 and theta 1.5,
// a[1] is 200, a[2] 400, a[5] about -266.7 and a[6] -1.
void computeWilsonThetaConstants(double dt, double theta) {
    double* a = integrationConstants.a;
    a[0] = 6.0 / (theta * theta * dt * dt);
    a[1] = 3.0 / (theta * dt);
    a[2] = 2.0 * a[1];
    a[3] = theta * dt / 2.0;
    a[4] = a[0] / theta;
    a[5] = -a[2] / theta;
    a[6] = 1.0 - 3.0 / theta;
    a[7] = dt / 2.0;
    a[8] = dt * dt / 6.0;
}

// Must run again after the time step or the method changes, since the constants are not derived on
// use. A method outside the three cases leaves the array as it was.
void computeIntegrationConstants() {
    double dt = dynamicSettings.timeStep;
    switch (dynamicSettings.integrationMethod) {
    case integrateCentralDifference: computeCentralDifferenceConstants(dt); break;
    case integrateNewmark: computeNewmarkConstants(dt, newmarkAlpha, newmarkDelta); break;
    case integrateWilsonTheta: computeWilsonThetaConstants(dt, wilsonTheta); break;
    default: break;
    }
}

double computeDynamicStepIncrement(double dt, int32_t) { return dt; }

// Up to 8 modes the size is twice p, beyond that p + 8, and never more than n: 3 modes give 6, 20
// give 28, and 3 modes of 4 equations give 4.
int32_t subspaceSizeFor(int32_t p, int32_t n) {
    int32_t q = std::min(2 * p, p + 8);
    return std::min(q, n);
}

// The steady heat-stress coupled run. The heat pass solves the temperatures with the
// field property sets; the structural pass loads every element by its nodes' rise over
// the reference temperature. A heat pass that fails ends the run with its own status:
// a structural pass on temperatures that were never solved would report results of
// nothing. A coupled model's two sessions are switched here too.
// LEAST: steady heat coupling with linear structural steps only; the transient and
// seepage couplings, and nonlinear structural steps, are not built; the heat pass's
// own results are not stored with the structural ones, so a session switch reads no
// results of the session it enters.
#include "analysis/coupled_drivers.h"

#include "analysis/analysis_control.h"
#include "analysis/analysis_element_list.h"
#include "analysis/field_pass.h"
#include "analysis/field_time_stepping.h"
#include "analysis/heat_driver.h"
#include "analysis/linear_static_driver.h"
#include "analysis/solve_command.h"
#include "analysis/solver_status.h"
#include "attributes/coupled_property_tables.h"
#include "attributes/nodal_loads.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <utility>
#include <vector>

double referenceTemperature = 0.0;

// The main property table always holds the sets of the current pass, so the pass, not
// the run's field flag, tells whether the tables must be exchanged.
void switchAnalysisPass(bool field) {
    int16_t pass = field ? fieldPass : structuralPass;
    if (analysisSettings.coupledPass == pass) return;
    analysisSettings.coupledPass = pass;
    resolveAnalysisKind();
    swapCoupledPropertyTables();
    collectAnalysisElements();
    assignNodeDofCounts();
}

bool switchSession(int16_t session) {
    const AnalysisSettings& s = analysisSettings;
    if (!s.coupled || session == s.coupledPass) return false;
    if (session == fieldPass ? s.fieldKind == kindNone : s.structuralKind == kindNone) return false;
    switchAnalysisPass(session == fieldPass);
    std::swap(solutionState, coupledSolutionState);
    computeMaxDofCounts();
    return true;
}

void runCoupledSteadyAnalysis() {
    uint8_t savedOutput = resultOutputEnabled;
    switchAnalysisPass(true);
    fieldAnalysis = 1;
    // The structural results are the run's results.
    resultOutputEnabled = 0;
    beginFieldRun();
    allocateNodeHistoryRecords();
    int16_t status = solveSteadyHeat();
    std::vector<double> temperatures(modelTables.nodeCount, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const NodeFieldHistory* h = getNodeFieldHistory(modelTables.nodeTable[i]);
        temperatures[i] = h && !isUnsetFieldValue(h->current) ? h->current : referenceTemperature;
    }
    freeNodeHistoryRecords();
    endFieldRun();
    fieldAnalysis = 0;
    resultOutputEnabled = savedOutput;
    coupledSolutionState = status;
    // The run ends in the structural pass, whose results it stores.
    switchAnalysisPass(false);
    if (status == statusSolved) {
        coupledNodeTemperatures = temperatures.data();
        coupledTemperatureCount = (int32_t)temperatures.size();
        coupledReferenceTemperature = referenceTemperature;
        runLinearStaticAnalysis();
        coupledNodeTemperatures = nullptr;
        coupledTemperatureCount = 0;
        status = solutionState;
    }
    solutionState = status;
}

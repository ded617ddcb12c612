// Interfaces to the outside consolidation and stress solvers. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "exchange/outside_solvers.h"

#include "analysis/options/reference_temperature_dialog.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/solve_menu_commands.h"
#include "attributes/records/property_value_checks.h"
#include "model/analysis_kind.h"

int16_t outsideSolverGravityDirection = 2;
int16_t outsideSolverKind = 0;
int16_t outsideSolverModelType = 0;
uint8_t outsideSolverAxisymmetric = 0;

void setOutsideSolverProjectDefaults() {
    outsideSolverGravityDirection = 2;
}
void resetOutsideSolverSettings() {}
void closeOutsideSolverMonitor() {}

void solveWithOutsideSolver() {
    if (!checkModelBeforeSolve()) return;
    coupledRun = 0;
    if (!chooseRunOptions()) return;
    if (!validateAllPropertySets()) return;
    // The stress pass of a heat-stress coupled model measures thermal strain from this temperature.
    bool heatStressPass = analysisSettings.coupled && analysisSettings.coupledPass == structuralPass &&
                          !isSeepageFieldKind();
    if (heatStressPass && !showReferenceTemperatureDialog()) return;
    // LEAST: no outside solver process is started yet; the program's own solve runs the model.
    runSolveCommand();
}

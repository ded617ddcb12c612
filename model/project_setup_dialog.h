// The Project Setup dialog: the analysis subject (structural kind, heat or seepage kind,
// or both coupled) and the switches of the analysis settings, with the combinations the
// dialog allows while the user clicks and the refusals the model's meshes impose.
#pragma once

#include <cstdint>

#include "model/analysis_kind.h"
#include "platform/window_system.h"
#include "results/unit_system.h"

// Templates: the structural editions, the dual edition and the flow variant.
constexpr uint16_t projectSetupTemplate = 160, dualProjectSetupTemplate = 176, flowProjectSetupTemplate = 245;

// Controls of the structural templates.
enum ProjectSetupControl : int16_t {
    setupPlaneStress = 3, setupLastStructural = 12, setupPlaneHeat = 13, setupVolumeHeat = 15,
    setupPlaneSeepage = 16, setupVolumeSeepage = 18,
    setupMaterialNonlinear = 19, setupGeometricNonlinear = 20, setupDynamic = 21, setupStaged = 22,
    setupGeotechnical = 23, setupModeNormal = 24, setupModeDrainedUndrained = 25, setupModeConsolidation = 26,
    setupModeSlopeStability = 27, setupHeatTransient = 28, setupHeatNonlinear = 29, setupSeepageTransient = 30,
    setupConsolidationSettlement = 31, setupCoupled = 32, setupUnitsLabel = 33, setupChangeUnits = 34,
    setupSwitchEdition = 38, setupDestructive = 55, setupDestructiveMethod = 56, setupGravityGroup = 57,
    setupGravityX = 58, setupGravityZ = 60, setupElastoPlastic = 64, setupViscoPlastic = 65
};
// Controls of the flow variant's template.
enum FlowSetupControl : int16_t {
    flowFluid = 3, flowHeat = 4, flowCoupled = 5, flowTwoD = 6, flowThreeD = 7, flowSteady = 8, flowTransient = 9
};

// What the dialog keeps while it is open and until the caller has applied or restored.
struct ProjectSetupState {
    AnalysisSettings before;          // the settings as the dialog opened
    UnitSystem unitsBefore;
    uint8_t autoSolveBefore;          // solution kept in memory as the dialog opened
    int16_t lastStructuralKind;       // -1: the structural kind was filled in by coupling
    int16_t lastFieldKind;
    uint8_t newModelMode;             // a new model: no refusals, nothing cleared
    uint8_t unitsChanged;
    uint8_t temperatureUnitHidden;
};
extern ProjectSetupState projectSetup;

// Runs the dialog: 0 cancelled (or the dialog could not be made), -1 O.K. without a
// change, 1 O.K. with a change (the model has then been adjusted to it), and
// setupSwitchedToGeotechnical when the user accepted the geotechnical setting through
// "Switch to Talmuro" (the caller then turns the program to that solver).
constexpr int32_t setupSwitchedToGeotechnical = 2;
int32_t showProjectSetupDialog(bool newModel);
void initProjectSetupDialog(WindowRef dialog);
// 1 for O.K., -1 for Cancel, setupSwitchedToGeotechnical after "Switch to Talmuro"
// accepted, 0 otherwise.
int32_t handleProjectSetupCommand(WindowRef dialog, int16_t id);
void initFlowProjectSetupDialog(WindowRef dialog);
int32_t handleFlowProjectSetupCommand(WindowRef dialog, int16_t id);
void updateGeotechnicalModeControls(WindowRef dialog);
// The units dialog over the hidden setup dialog; when it was confirmed the label item
// shows the new units.
void changeUnits(WindowRef dialog, int32_t labelItem, bool withPrefix);
// "Units: None", or the three base units and the temperature scale joined by ", ".
void setUnitsLabel(WindowRef dialog, int32_t item, bool withPrefix);
// The label's text alone.
void composeUnitsLabel(bool withPrefix, char* text, int32_t capacity);

// The field family of the analysis options (transient heat 817 and 819, seepage 829
// and 830, fluid flow 836) and the coupled family (seepage-stress and consolidation 815, heat-stress
// 816): time steps, output saving, the seepage settings and the coupled passes'
// iterations. A refused entry is a notice and puts the kept value back.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum FieldOptionItem : int16_t {
    fieldSingleSession = 3, fieldMultipleSessions = 4, fieldEndStep = 5, fieldIncrementFactor = 11,
    fieldStartStep = 16, fieldInitialStep = 17,
    // the axis radios of the seepage templates; the nonlinear heat template's iterations
    fieldAxisX = 18, fieldAxisY = 19, fieldAxisZ = 20, fieldHeatIterations = 18, fieldHeatTolerance = 19,
    fieldSaveEvery = 22, fieldSaveInterval = 23, fieldReferenceLevel = 24, fieldUnitWeight = 25,
    fieldSeepageIterations = 26, fieldTolerance = 27, fieldOpenHeadIncrement = 28, fieldByElevation = 29,
    fieldByPressure = 30, fieldInitializeSteady = 31, fieldVelocityHead = 32, fieldGravity = 33,
    fieldGravityLabel = 34, fieldSquareTime = 37, fieldSquareTimeHelp = 38,
    // the staged seepage template's g label (34 is its number of time steps there)
    stagedGravityLabel = 386,
    // the fluid template's method of formulation
    fieldPenaltyFormulation = 55, fieldVelocityPressureFormulation = 56
};
enum CoupledOptionItem : int16_t {
    coupledTolerance = 19, coupledFieldIterations = 24, coupledIncrements = 31, coupledStructuralIterations = 32,
    coupledConstantStiffness = 33, coupledStepStiffness = 34, coupledIterationStiffness = 35, coupledReference = 36,
    coupledUnitWeight = 37, coupledOpenHeadIncrement = 38, coupledEffectiveStress = 39,
    coupledInitializeSteady = 40, coupledVelocityHead = 41, coupledGravityLabel = 42, coupledGravity = 43,
    coupledByElevation = 44, coupledByPressure = 45, coupledAxisX = 46, coupledAxisY = 47, coupledAxisZ = 48,
    coupledFailureFactor = 55, coupledSquareTime = 56, coupledSquareTimeHelp = 57, coupledFieldIterationsLabel = 380, coupledReferenceLabel = 381,
    // the staged template 832's transient seepage control
    coupledCouplingInterval = 25, coupledCouplingIntervalHelp = 26, coupledVariableSteps = 27,
    coupledConstantSteps = 28, coupledEditSteps = 29, coupledStepCount = 30, coupledStepCountLabel = 49,
    coupledInitialStepLabel = 50, coupledIncrementFactorLabel = 52, coupledCouplingIntervalLabel = 53
};

// Largest number of time steps a field or coupled run takes from the dialog.
constexpr int16_t maxFieldTimeSteps = 1000;

// An unset reference level of zero head (below -1e28, as a new model starts) becomes the
// lowest node along the vertical axis: as the options dialog opens, or for a run without it.
void defaultReferenceLevel();
void initFieldOptionsDialog(WindowRef dialog);
// The typed time increment factor taken when above zero, else refused with its notice and
// the kept value shown again.
void editTimeIncrementFactor(WindowRef dialog, int16_t item);
int32_t handleFieldOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
// The staged heat and seepage runs: in the staged seepage template its sessions, result
// files, seepage settings and time steps, the O.K. checks of the session's range; the
// staged heat templates take the same sessions, files and checks with their own steps.
void initStagedFieldOptionsDialog(WindowRef dialog);
int32_t handleStagedFieldOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
void initCoupledOptionsDialog(WindowRef dialog);
int32_t handleCoupledOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);

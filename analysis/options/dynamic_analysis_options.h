// The dynamic family of the analysis options (template 822): the solution method,
// time integration with its parameters, mass matrix, damping, modes and steps. The
// settings are taken from the model as the dialog opens and go back into it at O.K.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum DynamicOptionItem : int16_t {
    dynamicEndStep = 5, dynamicStartStep = 16, dynamicTimeStep = 17, dynamicModesLabel = 20, dynamicModes = 21,
    dynamicSaveEvery = 22, dynamicSaveInterval = 23, dynamicDirect = 24, dynamicSuperposition = 25,
    dynamicModal = 26, dynamicCentralDifference = 27, dynamicNewmark = 28, dynamicWilson = 29, dynamicLumped = 30,
    dynamicConsistent = 31, dynamicRayleigh = 32, dynamicStiffnessRatio = 34, dynamicMassRatio = 36,
    dynamicModeRayleigh = 37, dynamicMode1Ratio = 39, dynamicMode2Ratio = 41, dynamicModalDamping = 42,
    dynamicEditModalDamping = 43, dynamicParameterHeadline = 44, dynamicFirstParameterLabel = 45,
    dynamicFirstParameter = 46, dynamicSecondParameterLabel = 47, dynamicSecondParameter = 48,
    dynamicIterationsLabel = 52, dynamicIterations = 53, dynamicSingleSession = 3, dynamicMultipleSessions = 4,
    dynamicAppendOutput = 12, dynamicNewFile = 13, dynamicMultipleFiles = 14, dynamicStepsPerFile = 15,
    // group boxes
    dynamicStagesGroup = 330, dynamicSolutionGroup, dynamicIntegrationGroup, dynamicDampingGroup, dynamicMassGroup,
    dynamicOutputGroup, dynamicSessionsGroup
};

void initDynamicOptionsDialog(WindowRef dialog);
int32_t handleDynamicOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
// Checks the box of the damping choice and shows the fields that belong to it.
void showDampingControls(WindowRef dialog);
// Mode-based methods take back the kept damping choice; direct integration keeps a
// mode-based choice aside and damps by Rayleigh's rule instead.
void keepModeDampingChoice(WindowRef dialog);
// The "Modal Damping Ratio" table: rows of frequency and damping ratio.
bool editModalDampingRatios();

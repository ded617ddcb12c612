// The project setup of the edition for outside solvers: dialog 132 chooses the solver the
// model is readied for and, by solver, the material behaviour, the analysis space, the
// material model, consolidation, the form of the elastic constants, the unit system, the
// permeability unit and the time dependence. The choices live in the model file's
// product-variant words; the analysis settings are derived from them.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t outsideSolverSetupTemplate = 132;

// Items of dialog 132. A solver radio is its solver kind + 2.
enum : int16_t {
    outsideSetupFirstSolver = 3, outsideSetupLastSolver = 10,
    outsideSetupModelTypeGroup = 11, outsideSetupLinearElastic = 12, outsideSetupDuncanChang = 13,
    outsideSetupModifiedMohrCoulomb = 14, outsideSetupDruckerPrager = 15, outsideSetupMohrCoulomb = 16,
    outsideSetupViscoElastic = 17, outsideSetupNoTension = 18,
    outsideSetupSpaceGroup = 19, outsideSetupPlaneStrain = 20, outsideSetupAxisymmetric = 21, outsideSetupSolid = 22,
    outsideSetupMaterialGroup = 23, outsideSetupViscoplastic = 24, outsideSetupElastoPlastic = 25,
    outsideSetupConsolidation = 26, outsideSetupConsolidationLine = 126,
    outsideSetupLameConstants = 29, outsideSetupLameLine = 129,
    outsideSetupStaged = 30,
    outsideSetupUnitGroup = 31, outsideSetupMks = 32, outsideSetupSi = 33,
    outsideSetupPermeabilityGroup = 34, outsideSetupFirstPermeability = 35, outsideSetupLastPermeability = 40,
    outsideSetupTimeGroup = 41, outsideSetupSteady = 42, outsideSetupTransient = 43
};

// Model types of the settings, as the stress solvers number them.
constexpr int16_t outsideModelLinearElastic = 0, outsideModelPlaneLinearElastic = 1, outsideModelDuncanChang = 2,
    outsideModelDruckerPrager = 3, outsideModelModifiedMohrCoulomb = 4, outsideModelMohrCoulomb = 5,
    outsideModelViscoElastic = 6, outsideModelNoTension = 7;

// The settings as named fields over the product-variant words of the model file.
int16_t& outsideSetupWord(int16_t word);

// File > "Project Setup..." of the edition: 1 settings applied, -1 O.K. with nothing
// changed, 0 Cancel (the settings as they were put back).
int32_t showOutsideSolverProjectSetup(WindowRef owner);
// The dialog's parts, also reached by the tests of the dialog.
void initOutsideSolverSetupDialog(WindowRef dialog);
void layoutOutsideSolverSetupDialog(WindowRef dialog);
// 1 O.K., -1 Cancel, 0 go on.
int32_t handleOutsideSolverSetupCommand(WindowRef dialog, int16_t item);
// Cancel: every setting and the analysis switches the dialog changed, as it opened.
void restoreOutsideSolverSetup();
// The settings of a fresh start: the 3-D stress solver, linear elastic, SI, staged.
void setOutsideSolverDefaults();
// Each property set's element type brought to the dimension of the chosen solver.
void convertPropertyTypesForSolver();
// The view of the solver's dimension: a 3-D solver looks along Y with Z up, a 2-D one
// faces the XY plane.
void resetViewForSolverDimension();

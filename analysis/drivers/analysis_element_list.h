// The analysis element list (the elements that carry a stiffness-bearing property),
// the built-in defaults that nodes and elements carry during a solve, and the
// analysis option defaults of a new model.
#pragma once

#include <cstdint>

struct BoundarySet;

// The built-in boundary sets of a solve: every DOF free; every DOF restrained (nodes
// no analysis element uses; nodes only embedded members use).
extern BoundarySet* const freeNodeBoundarySet;
extern BoundarySet* const orphanNodeBoundarySet;
extern BoundarySet* const embeddedNodeBoundarySet;

// Sum of the node counts of the listed elements.
extern int32_t analysisElementNodeCount;

// Rebuilds the list from the meshes: listed elements that keep a stiffness-bearing
// set stay first, then new ones from volume meshes, surface meshes and curve chains.
// True when the list changed; false also when it is empty.
bool collectAnalysisElements();
// The element list of the stage at the index: the mesh and curve elements whose property
// slot of that stage holds a set, in volume, surface, curve order. The live sets are
// kept.
void collectStageAnalysisElements(int16_t stageIndex);
// Shrinks the list back to the elements that carry a stiffness-bearing set.
void trimElementListToAnalysisElements();
int32_t countAnalysisElementNodes();
void attachSolveDefaultsToNodes();
void detachSolveDefaultsFromNodes();
bool hasModelForAnalysisKind();
bool areLoadConditionsSatisfied();

// Output item switches (analysisOptionFlags) by their dialog order.
enum OutputItem : int16_t {
    outputReaction = 0, outputDisplacement, outputNormalStress, outputNormalStrain, outputPrincipalStress,
    outputPrincipalStrain, outputPrincipalStressDirection, outputPrincipalStrainDirection, outputEquivalentStress,
    outputEffectivePlasticStrain, outputYieldFactor, outputStrainEnergyDensity, outputVelocity, outputAcceleration
};
// The items of heat and seepage runs, at the same places of their dialog.
enum FieldOutputItem : int16_t {
    outputFieldGradient = 2, outputFieldGradientNorm, outputFieldFlux, outputFieldFluxNorm, outputFieldFluxDirection
};
bool isOutputItemOn(int16_t item);

// The analysis options of a new model: output items, solver and run switches.
void resetAnalysisOptions();
// "Reaction" for line-element kinds, "Velocity" and "Acceleration" for dynamic runs,
// the plastic items for material nonlinearity.
void setOutputItemDefaultsForKind();

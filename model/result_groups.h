// Result groups: the position of a result block in the result directory of a step.
// With them, the codes of a block header that say how its values are laid out, and the
// evaluation codes by which a result item is read back. All are stored in model files
// or in the stored result item lists: never renumber them.
#pragma once

#include <cstdint>

constexpr int16_t resultReactions = 0;
constexpr int16_t resultNodalValues = 1;                 // displacements and rotations; fluid velocities
constexpr int16_t resultStresses = 2;                    // also plate moments, shell and member forces
constexpr int16_t resultStrains = 3;
constexpr int16_t resultPrincipalStresses = 4;           // fluid kinds: the fluid pressure
constexpr int16_t resultPrincipalStrains = 5;
constexpr int16_t resultPrincipalStressDirections = 6;
constexpr int16_t resultPrincipalStrainDirections = 7;
constexpr int16_t resultEquivalentStress = 8;
constexpr int16_t resultYieldFactor = 9;
constexpr int16_t resultEffectivePlasticStrain = 10;
constexpr int16_t resultEnergyError = 11;
constexpr int16_t resultVelocities = 12;
constexpr int16_t resultAccelerations = 13;
constexpr int16_t resultEigenValues = 14, resultEigenVectors = 15;   // the eigen results of a dynamic run
constexpr int16_t resultModeRecords = 16;
constexpr int16_t resultSkinStresses = 17;               // top and bottom of plates and shells
constexpr int16_t resultSkinStrains = 18;
constexpr int16_t resultSlipBars = 19;
constexpr int16_t resultLineElements = 20;              // nodal reactions and member end forces
constexpr int16_t resultAxisymmetricShells = 21;
constexpr int16_t resultPorePressures = 22;              // total and excess pore pressure
constexpr int16_t resultPreconsolidationPressure = 23;
constexpr int16_t resultVoidRatio = 24;
constexpr int16_t resultMemberRecords = 25;
constexpr int16_t resultTotalNormalStresses = 26;
constexpr int16_t resultTotalPrincipalStresses = 27;
constexpr int16_t resultBaseMotion = 31;
constexpr int16_t resultPlasticStrainRate = 32;
constexpr int16_t resultDisplacementRate = 33;           // displacement change per unit load factor
constexpr int16_t resultAnchors = 35;
constexpr int16_t resultHingeSteps = 36;                // material-nonlinear static runs
constexpr int16_t resultClampStatus = 37;               // of the beam interfaces, likewise
constexpr int16_t resultPointStresses = 38;              // stresses at the integration points
constexpr int16_t resultShellTransverseShear = 39;
constexpr int16_t resultFieldValues = 51;                // temperature or hydraulic head
constexpr int16_t resultGradients = 52;
constexpr int16_t resultGradientNorm = 53;
constexpr int16_t resultFluxes = 54;                     // heat flux or seepage velocity
constexpr int16_t resultFluxNorm = 55;
constexpr int16_t resultOldElementValues = 56;           // files of version 24 and older: one value per element
// Field runs write their unit flux directions under the number that files of version 24
// and older gave to element values.
constexpr int16_t resultFluxDirections = 56;
constexpr int16_t resultSeepagePorePressures = 77;
constexpr int16_t resultMeshPorePressures = 79;          // element nodes of the surface or volume meshes
constexpr int16_t resultElementGradients = 80;          // element-average gradients of field runs
constexpr int16_t resultSettlement = 81;
// Steps imported from the geotechnical sibling programs: the three component positions of
// the plane stress tensor (xx, yy, xy), then the displacement component's and the member
// records' positions, then the DOF count per node of the reaction block; -1 for none.
// Blocks written before the last three came hold three values. The directory's last but
// one slot.
constexpr int16_t resultTensorSlots = 98;
constexpr int32_t stepSlotDisplacements = 3, stepSlotMemberRecords = 4, stepSlotReactionDofs = 5, stepSlotCount = 6;
// Their nodal reactions, when the step has them: six values a node, of which the first
// (the DOF count the step's slot block gives) are set.
constexpr int16_t resultGeotechnicalReactions = 97;
constexpr int32_t geotechnicalReactionRoom = 6;

// Where a block's values lie (the fourth header word).
constexpr int32_t resultAtNodes = 1, resultAtElements = 2, resultAtElementNodes = 3;
// In the third header word, in place of the values per item: one value per node degree of
// freedom, packed node by node.
constexpr int32_t resultByNodeDofs = 2000;

// Evaluation codes of a result item; 0 to 4 pick that value among a node's values.
constexpr int32_t evaluateMagnitude = 6000;              // norm of the node's translational values
constexpr int32_t evaluateNodeValueByIndex = 6100;       // read as evaluateNodeValue
constexpr int32_t evaluateNodeValue = 6200;              // the node's single value
constexpr int32_t evaluateStoredComponent = 7000;
// Principal axes imported from another program: read as stored, drawn as directions
// whatever group number their block has.
constexpr int32_t evaluateImportedDirections = 7100;
// Items appended from outside data: a scalar group read as stored, nodal or element vectors.
constexpr int32_t evaluateAppendedScalar = 8000;
constexpr int32_t evaluateNodeVectors = 8100, evaluateElementVectors = 8200;

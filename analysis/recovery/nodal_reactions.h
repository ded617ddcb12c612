// The two steps after a solve: nodal reactions (element stiffness times element
// displacements, plus support spring forces) and the entry into result recovery.
#pragma once

#include <cstdint>
#include <vector>

// Adds the nodal forces of the solution (in loadVector) to reactionVector; nothing
// unless reactionOutput is on. Extra DOFs (pore pressure) receive none.
void computeNodalReactions();
// Adds sign times one element's stiffness times the solution (loadVector) at its DOFs to
// target; stiffness is the caller's work array.
void addElementNodalForces(double* target, int32_t e, double sign, std::vector<double>& stiffness);
// The support's spring forces of the solution at a node of the solve (one per DOF
// component); false when the node has none.
bool computeNodeSupportSpringForces(int32_t node, double* forces);

// Recovery routines of the element families.
struct RecoveryRoutines {
    void (*recoverStressesAndSmooth)();
    void (*recoverFieldGradients)();
    void (*recoverFluidPressure)();
};
extern RecoveryRoutines recoveryRoutines;
// Nodal averaging work arrays, alive only during the recovery: per node one double per
// property set, and per node one double per distinct element type code.
extern double* nodalPropertyWeights;
extern int32_t nodalPropertyWeightSetCount;   // property sets per node in nodalPropertyWeights
extern double* nodalElementTypeWeights;
extern int16_t distinctElementTypeCodes[64];
extern int32_t distinctElementTypeCount;
// Starts the recovery that suits the analysis type for the property sets' element type codes.
void recoverResultsAfterSolution(int16_t analysisType, const int16_t* propertyTypeCodes, int32_t propertySetCount);

// Nodal reactions and the hand-over to stress, gradient or pressure recovery.
#include "analysis/recovery/nodal_reactions.h"

#include "analysis/elements/element_preparation.h"
#include "analysis/solvers/element_assembly.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solution_storage.h"
#include "model/element_type_codes.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <vector>

// Turns the solved displacements into nodal forces, then drives the recovery of derived results.
// Reactions are built element by element as stiffness times displacement, scattered to the nodes'
// DOF positions, with support spring forces added on top. Recovery first lists the distinct
// element type codes and allocates two zeroed nodal weight arrays, then calls the one routine that
// suits the analysis type. Those globals are the shared state through which the averaging code
// finds its denominators, so they hold data only while that routine runs.
RecoveryRoutines recoveryRoutines = {};
double* nodalPropertyWeights = nullptr;
int32_t nodalPropertyWeightSetCount = 0;
double* nodalElementTypeWeights = nullptr;
int16_t distinctElementTypeCodes[64];
int32_t distinctElementTypeCount = 0;

namespace {

// Spring forces of a node's support: the spring value times the displacement of each free component.
bool supportSpringForces(int32_t node, double* forces) {
    const NodeSupport* support = getNodeSupport(node);
    if (!support) return false;
    bool any = false;
    int32_t first = getNodeFirstDofPosition(node);
    // A distributed spring is given per unit of measure, so 200 at a node with tributary measure
    // 0.5 acts as 100.
    double scale = support->distributedSpring ? getNodeTributaryMeasure(node) : 1.0;
    for (int16_t c = 0; c < getNodeDofCount(node); ++c) {
        forces[c] = 0.0;
        // Skipped components keep the 0.0 just written, so the caller can add the whole array
        // without testing each one.
        if (!isDofPrescribedNonzero(node, c)) continue;
        forces[c] = std::fabs(support->values[c]) * scale * solveState.loadVector[first + c];
        any = true;
    }
    return any;
}

}  // namespace

// A function set in the equation model takes precedence over the support lookup above; either way,
// forces may be used only when the result is true.
bool computeNodeSupportSpringForces(int32_t node, double* forces) {
    return equationModel.computeNodeSupportForces ? equationModel.computeNodeSupportForces(node, forces)
                                                  : supportSpringForces(node, forces);
}

namespace {

void addPackedElementNodalForces(double* target, int32_t e, double sign, const double* stiffness) {
    int32_t nodes = getElementNodeCount(e);
    int16_t perNode = getElementDofPerNode(e), perNodeExtra = getElementDofPerNodeExtra(e);
    const int32_t* list = equationModel.elementNodes + equationModel.elementNodeStart[e];
    for (int32_t j = 0; j < nodes; ++j) {
        int32_t rowFirst = getNodeFirstDofPosition(list[j]);
        // Rows and columns are strided by perNodeExtra but looped only up to perNode, which passes
        // over the extra DOFs. With 2 and 3, node j = 1 uses local rows 3 and 4 and skips row 5.
        for (int16_t a = 0; a < perNode; ++a) {
            double sum = 0.0;
            for (int32_t k = 0; k < nodes; ++k) {
                int32_t columnFirst = getNodeFirstDofPosition(list[k]);
                for (int16_t b = 0; b < perNode; ++b)
                    sum += stiffness[packedSymmetricIndex(j * perNodeExtra + a, k * perNodeExtra + b)] *
                           solveState.loadVector[columnFirst + b];
            }
            target[rowFirst + a] += sign * sum;
        }
    }
}

}  // namespace

void addElementNodalForces(double* target, int32_t e, double sign, std::vector<double>& stiffness) {
    int32_t local = getElementLocalDofCount(e);
    if (local <= 0) return;
    // Packed symmetric storage: 6 local DOFs need 21 entries. The assign also clears what the
    // previous element left, while the vector's capacity is reused between calls.
    stiffness.assign((size_t)local * (local + 1) / 2, 0.0);
    equationModel.computeElementStiffness(e, 0, stiffness.data());
    addPackedElementNodalForces(target, e, sign, stiffness.data());
}

void computeNodalReactions() {
    // Forces are added to what reactionVector already holds; nothing here zeroes it.
    if (!solveState.reactionOutput || !solveState.reactionVector || !solveState.loadVector) return;
    clearConstitutiveCache();
    std::vector<double> stiffness;
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        // The assembly's own matrix where the run kept it: the same bits, not formed again.
        const int32_t local = getElementLocalDofCount(e);
        // An element without local DOFs also takes the else branch, where addElementNodalForces
        // returns at once.
        if (const double* kept = local > 0 ? findAssembledElementMatrix(e, local * (local + 1) / 2) : nullptr)
            addPackedElementNodalForces(solveState.reactionVector, e, 1.0, kept);
        else addElementNodalForces(solveState.reactionVector, e, 1.0, stiffness);
    }
    double forces[maxNodeDofComponents];
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        // On false the buffer may still hold the previous node's forces, so it must not be added.
        if (!computeNodeSupportSpringForces(node, forces)) continue;
        int32_t first = getNodeFirstDofPosition(node);
        for (int16_t c = 0; c < getNodeDofCount(node); ++c) solveState.reactionVector[first + c] += forces[c];
    }
}

void recoverResultsAfterSolution(int16_t analysisType, const int16_t* propertyTypeCodes, int32_t propertySetCount) {
    distinctElementTypeCount = 0;
    for (int32_t p = 0; p < propertySetCount; ++p) {
        bool seen = false;
        for (int32_t k = 0; k < distinctElementTypeCount && !seen; ++k)
            seen = distinctElementTypeCodes[k] == propertyTypeCodes[p];
        // The position of a code in this list is its column in nodalElementTypeWeights, so the
        // list must be complete before that array is sized.
        if (!seen && distinctElementTypeCount < 64) distinctElementTypeCodes[distinctElementTypeCount++] = propertyTypeCodes[p];
    }
    int32_t nodes = equationModel.nodeCount;
    // Zeroed because contributions arrive by +=. The layout is node by node: with 3 sets, node 5
    // and set 1 share entry 5 * 3 + 1 = 16.
    nodalPropertyWeights = static_cast<double*>(allocateZeroedBlock(nodes * propertySetCount, sizeof(double)));
    nodalPropertyWeightSetCount = propertySetCount;
    nodalElementTypeWeights = static_cast<double*>(allocateZeroedBlock(nodes * distinctElementTypeCount, sizeof(double)));
    const RecoveryRoutines& r = recoveryRoutines;
    // At most one routine runs, and a null entry or an unmatched type runs none; the arrays are
    // released in either case.
    if (isContinuumType(analysisType) || isPlateOrShellType(analysisType)) {
        if (r.recoverStressesAndSmooth) r.recoverStressesAndSmooth();
    } else if (isHeatType(analysisType) || isSeepageContinuumType(analysisType)) {
        if (r.recoverFieldGradients) r.recoverFieldGradients();
    } else if (isFluidType(analysisType)) {
        if (r.recoverFluidPressure) r.recoverFluidPressure();
    }
    nodalPropertyWeights = static_cast<double*>(releaseBlock(nodalPropertyWeights));
    nodalElementTypeWeights = static_cast<double*>(releaseBlock(nodalElementTypeWeights));
    // With the count at 0, addNodalAveragingWeights turns away every set index.
    nodalPropertyWeightSetCount = 0;
}

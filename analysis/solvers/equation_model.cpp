// The plain-array view of the model that the solvers number, assemble and solve,
// with the node and element questions they ask of it.
#include "analysis/solvers/equation_model.h"

#include "analysis/elements/destroyed_elements.h"
#include "analysis/solvers/solution_storage.h"
#include "platform/invariants.h"
#include "platform/memory_blocks.h"

#include <cmath>

EquationModel equationModel = {};

int16_t getNodeDofCount(int32_t node) { return equationModel.nodeDofCounts[node]; }

int16_t getNodeDofWord(int32_t node) {
    return equationModel.nodeDofWords ? equationModel.nodeDofWords[node] : equationModel.nodeDofCounts[node];
}

int32_t getElementNodeCount(int32_t element) {
    return equationModel.elementNodeStart[element + 1] - equationModel.elementNodeStart[element];
}

int16_t getElementDofPerNode(int32_t element) { return equationModel.elementDofPerNode[element]; }

int16_t getElementDofPerNodeExtra(int32_t element) {
    return equationModel.elementDofPerNodeExtra ? equationModel.elementDofPerNodeExtra[element]
                                                : equationModel.elementDofPerNode[element];
}

int16_t getElementDofComponent(int32_t element, int32_t nodePosition, int16_t dof) {
    if (dof < getElementDofPerNode(element)) return dof;
    int32_t node = equationModel.elementNodes[equationModel.elementNodeStart[element] + nodePosition];
    return (int16_t)(getNodeDofWord(node) - 1);
}

const NodeSupport* getNodeSupport(int32_t node) {
    return equationModel.nodeSupports ? equationModel.nodeSupports[node] : nullptr;
}

double getNodeTributaryMeasure(int32_t node) {
    return equationModel.nodeTributaryMeasures ? equationModel.nodeTributaryMeasures[node] : 1.0;
}

bool isElementAssembled(int32_t element) {
    if (isElementDestroyed(element)) return false;
    return !(equationModel.elementSkipped && equationModel.elementSkipped[element]);
}

bool isNodeDofActive(int32_t node, int16_t component) {
    if (component < getNodeDofCount(node)) {
        const NodeSupport* support = getNodeSupport(node);
        return !support || support->freeFlags[component];
    }
    return !(equationModel.nodeThirdFieldSet && equationModel.nodeThirdFieldSet[node]);
}

bool isNodeDofUnusedInStage(int32_t node, int16_t component) {
    return equationModel.nodeLiveDofs && node >= 0 && node < equationModel.nodeCount &&
           component < getNodeDofCount(node) && component >= equationModel.nodeLiveDofs[node];
}

bool hasNonzeroPrescribedDisplacement(int32_t node, int16_t component) {
    const NodeSupport* support = getNodeSupport(node);
    return support && !support->valueNotImposed[component] && std::fabs(support->values[component]) > 1e-35;
}

bool isDofPrescribedNonzero(int32_t node, int16_t component) {
    const NodeSupport* support = getNodeSupport(node);
    return support && support->freeFlags[component] && std::fabs(support->values[component]) >= 1e-6;
}

bool isSkewedSupport(int32_t node) {
    const NodeSupport* support = getNodeSupport(node);
    return support && support->skewAxes;
}

void assignNodeDofPositions() {
    static int32_t positionsHeld = -1;
    int32_t count = equationModel.nodeCount;
    if (count != positionsHeld || !solveState.nodeFirstDofPositions) {
        freeBlock(solveState.nodeFirstDofPositions);
        solveState.nodeFirstDofPositions = static_cast<int32_t*>(allocateZeroedBlock(count + 1, sizeof(int32_t)));
        positionsHeld = count;
    }
    int32_t position = 0;
    for (int32_t node = 0; node < count; ++node) {
        solveState.nodeFirstDofPositions[node] = position;
        position += getNodeDofWord(node);
    }
    solveState.nodeFirstDofPositions[count] = position;
    solveState.systemVectorLength = position;
}

int32_t getNodeFirstDofPosition(int32_t node) { return solveState.nodeFirstDofPositions[node]; }

int32_t getElementLocalDofCount(int32_t element) {
    return getElementNodeCount(element) * getElementDofPerNodeExtra(element);
}

void gatherElementDofs(int32_t element, int32_t* equations, int32_t* positions) {
    int32_t nodes = getElementNodeCount(element);
    int16_t perNode = getElementDofPerNodeExtra(element);
    const int32_t* list = equationModel.elementNodes + equationModel.elementNodeStart[element];
    for (int32_t q = 0; q < nodes; ++q) {
        int32_t node = list[q];
        for (int16_t a = 0; a < perNode; ++a) {
            int16_t component = getElementDofComponent(element, q, a);
            int32_t local = q * perNode + a;
            equations[local] = component < solveState.dofTableComponentCount ? solveState.dofTable[component][node] : -1;
            positions[local] = solveState.nodeFirstDofPositions[node] + component;
        }
    }
}

bool gatherAssembledElementDofs(int32_t element, std::vector<int32_t>* equations, std::vector<int32_t>* positions) {
    if (!isElementAssembled(element)) return false;
    int32_t local = getElementLocalDofCount(element);
    equations->resize(local);
    positions->resize(local);
    gatherElementDofs(element, equations->data(), positions->data());
    // Equation offsets: numbered below equationCount, or -1 restrained and -2 imposed.
    for (int32_t a = 0; a < local; ++a) QV_CHECK((*equations)[a] >= -2 && (*equations)[a] < solveState.equationCount);
    return true;
}

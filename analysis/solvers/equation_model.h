// What the equation solvers read of the model, as plain arrays: nodes with their
// DOF counts and supports, elements with their nodes and DOFs per node, and the
// element stiffness on demand. The solve entry fills it from the model tables.
#pragma once

#include <cstdint>
#include <vector>

// A node's boundary set as the solvers read it.
struct NodeSupport {
    uint8_t freeFlags[7];        // per component: 1 free (value is a spring), 0 restrained (value imposed)
    uint8_t valueNotImposed[7];  // second per-direction flag: the restrained value imposes nothing
    double values[7];
    uint8_t skewAxes;            // support axes in effect for the solvers: modelled by a penalty
    double axes[3][3];           // row i: local axis i in global terms
    uint8_t distributedSpring;   // spring values per unit length or area of the node's tributary measure
};

// Fills the packed upper triangle (packedSymmetricIndex) of the element's stiffness
// over its local DOFs: node position times DOFs per node (with the extra DOF) plus DOF.
typedef void (*ElementStiffnessProc)(int32_t element, uint8_t withPrescribed, double* packedStiffness);
// Block (spatial dimension squared, row stride 3) of an active spring curve; false when inactive.
typedef bool (*CurveSpringStiffnessProc)(int32_t curve, double block[9]);
// 7 x 7 support stiffness (row stride 7) of a skewed support, the penalty standing for restrained directions.
typedef void (*ElasticSupportStiffnessProc)(int32_t node, double penalty, double block[49]);
// Support force vector of a node (one value per DOF component); false when the node has none.
typedef bool (*NodeSupportForcesProc)(int32_t node, double* forces);

struct EquationModel {
    int32_t nodeCount;
    const int16_t* nodeDofCounts;          // components that supports act on
    const int16_t* nodeDofWords;           // all components, extra ones last; null: the DOF counts
    const NodeSupport* const* nodeSupports;// null entry: no boundary set; null array: none at all
    const uint8_t* nodeOrphaned;           // destruction work flags; null: none
    const int16_t* nodeLiveDofs;           // DOFs per node a stage's elements use; null: all
    const uint8_t* nodeThirdFieldSet;      // node carries a set of the third field-condition table; null: none
    const double* nodeTributaryMeasures;   // tributary length or area; null: 1

    int32_t elementCount;
    const int32_t* elementNodeStart;       // elementCount + 1 offsets into elementNodes
    const int32_t* elementNodes;
    const int16_t* elementDofPerNode;      // DOFs per node without the extra DOF
    const int16_t* elementDofPerNodeExtra; // with it; null: the same
    const uint8_t* elementDestroyed;       // destruction work flags; null: none
    const uint8_t* elementSkipped;         // barrier or unassigned property; null: none
    ElementStiffnessProc computeElementStiffness;
    // computeElementStiffness may run on worker threads in this run; null: never.
    bool (*elementStiffnessOnThreads)();
    const double* elementStiffnessDamping; // stiffness-proportional damping per element; null: none

    int32_t springCurveCount;              // curves whose spring flag is set
    const int32_t* springCurveFirstNodes;
    CurveSpringStiffnessProc buildCurveSpringStiffness;
    ElasticSupportStiffnessProc computeElasticSupportStiffness;  // null: from the support's axes
    NodeSupportForcesProc computeNodeSupportForces;              // null: springs of the support

    int16_t spatialDimension;              // 2 or 3
    int16_t analysisFamily;                // 0 structural, 2 heat, 3 seepage, 4 fluid flow
    uint8_t flowVariant;                   // fluid and heat edition
    uint8_t geotechnicalConsolidation;     // pivots count by magnitude
    uint8_t lineElementModel;              // the global matrix stays in memory after a solve
    uint8_t narrowProfileOrder;            // the skyline may number the nodes in its own order
};

extern EquationModel equationModel;

int16_t getNodeDofCount(int32_t node);
int16_t getNodeDofWord(int32_t node);
int32_t getElementNodeCount(int32_t element);
int16_t getElementDofPerNode(int32_t element);
int16_t getElementDofPerNodeExtra(int32_t element);
// Node DOF component of element DOF j at a node: j below the DOFs per node, else the node's last component.
int16_t getElementDofComponent(int32_t element, int32_t nodePosition, int16_t dof);
const NodeSupport* getNodeSupport(int32_t node);
double getNodeTributaryMeasure(int32_t node);
// Element loops of assembly skip destroyed, barrier and unassigned elements.
bool isElementAssembled(int32_t element);

// Component below the DOF count: no support, or the support leaves it free. Higher
// components: the node carries no third field-condition set.
bool isNodeDofActive(int32_t node, int16_t component);
// A component of the node that no element of the stage being solved uses (a staged run's
// removed shells leaving their nodes to bricks): numbered as held.
bool isNodeDofUnusedInStage(int32_t node, int16_t component);
// Restrained component whose imposed value exceeds 1e-35 in magnitude.
bool hasNonzeroPrescribedDisplacement(int32_t node, int16_t component);
// Free component with a spring value of at least 1e-6 in magnitude.
bool isDofPrescribedNonzero(int32_t node, int16_t component);
bool isSkewedSupport(int32_t node);

// Gives every node its first DOF position (nodeFirstDofPositions) and sets systemVectorLength.
void assignNodeDofPositions();
int32_t getNodeFirstDofPosition(int32_t node);
// Local DOF count of the element (nodes times DOFs per node with the extra DOF).
int32_t getElementLocalDofCount(int32_t element);
// Per local DOF of the element: its DOF table value (equation, -1 or -2) and its DOF position.
void gatherElementDofs(int32_t element, int32_t* equations, int32_t* positions);
// The same into lists sized to the element's local DOF count; false, leaving them
// alone, for an element the assembly skips.
bool gatherAssembledElementDofs(int32_t element, std::vector<int32_t>* equations, std::vector<int32_t>* positions);

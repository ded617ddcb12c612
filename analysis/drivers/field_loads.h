// Load vectors of heat and seepage solves: prescribed temperatures, the convection
// sides, fluxes, sources and the transient capacity term; and the prescribed-value
// marks that both fields give their nodes.
#pragma once

#include <cstdint>
#include <vector>

struct BoundarySet;
struct Element;
struct FieldConditionSet;
struct LibraryElement;
struct Node;

// One prescribed value per node (by node index); read while the solve view is built for
// every node that carries prescribedValueNodeBoundarySet.
extern double* prescribedValueVector;
extern int32_t prescribedValueCount;
extern BoundarySet* const prescribedValueNodeBoundarySet;
void allocatePrescribedValues();
void freePrescribedValues();
// Every node of an analysis element takes the free mark (others the orphan mark).
void markAllFieldNodesFree();
void prescribeNodeFieldValue(Node* node, double value);
bool isNodeValuePrescribed(const Node* node);
double getPrescribedNodeValue(const Node* node);

// A side of an element exposed to convection: its nodes along the side, as positions
// in the element's node list. alongEdge: a line on a shell's edge in a 3-D model, whose
// other sides are faces.
struct ConvectionSide {
    const Element* element;
    int16_t positions[9];
    int16_t count;
    double h;
    double ambient;
    bool alongEdge;
};
extern ConvectionSide* convectionSides;
extern int32_t convectionSideCount;

// Heat: prescribed temperatures, the convection sides, then the flux vector.
void applyPrescribedFieldValues();
void collectConvectionSides();
void freeConvectionSides();
void buildHeatFluxVector();
// Seepage: sources, fluxes and the storage term into the load vector.
void buildSeepageFluxVector();
// The equivalent nodal heat or flow of the field-condition sets as defined, by node table
// place: sources and fluxes over lines and areas, without convection, rain or the
// transient term. The axisymmetric forms take every flux round the axis.
std::vector<double> computeEquivalentNodalHeatLoads();
std::vector<double> computeEquivalentNodalHeatLoadsAxisymmetric();
std::vector<double> computeEquivalentNodalFlowLoads();
std::vector<double> computeEquivalentNodalFlowLoadsAxisymmetric();
// The convection of the element's sides, added to its packed matrix.
void addElementConvectionSides(const LibraryElement* element);
// An open flux or open source acts at the node in the direction its pressure head allows.
bool isOpenFluxConditionActive(const Node* node, const FieldConditionSet* set);
// Current total head plus the reference level minus the elevation.
double computeNodePressureHead(const Node* node);

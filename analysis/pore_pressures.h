// Pore pressures from solved heads, imported pore pressures, and the seepage forces
// that a gradient exerts on the soil skeleton.
#pragma once

#include <cstdint>

struct Element;
struct Node;

// Pore pressures imported as the initial state: one per element node, in mesh order.
extern uint8_t initialPorePressuresImported;
extern double* importedPorePressures;
extern int32_t importedPorePressureCount;
void setImportedPorePressures(const double* values, int32_t count);

// (head - elevation + reference level) times the fluid unit weight.
double computePorePressureFromHead(const Node* node, double head);
// Calls visit for every element of the surface meshes (2-D) or volume meshes (3-D), in
// mesh order.
void visitMeshElements(void (*visit)(Element*, void*), void* context);
// Element-node slots of the surface meshes (2-D) or volume meshes (3-D).
int32_t countElementNodeEntries();
// Checks the imported values against the mesh and copies them into the elements' nodal
// pore pressures; false, with the program's notice, when they are missing or of the
// wrong count ("Miss matching imported porepressure data").
bool distributeImportedPorePressures();
// While on, the structural load vector takes the seepage forces of the elements' nodal
// pore pressures (the structural pass of a coupled seepage run).
extern uint8_t coupledSeepageForcesOn;
// Every element's nodal pore pressures from its nodes' solved seepage pore pressures.
void takeSeepagePorePressuresIntoElements();
void releaseElementPorePressures();
// The seepage forces of every element's mean gradient of total head.
void addCoupledSeepageForces();
// Subtracts from the nodes' force slots the integral of gamma_w N g over the element
// (g the gradient of total head): the seepage force of a uniform gradient.
void addElementSeepageForces(Element* element, const double* gradient);
// Effective-stress runs with pore pressures: every wet point of a continuum element
// (pore pressure above 1e-6) changes from dry to wet over the run's dry start, which lightens
// it by gamma_w + unit weight - saturated unit weight per volume: added to the force slots of
// its nodes along the gravity axis. Each structural solve takes its loads whole, so the
// changes since the start are the points wet now.
void addSaturationChangeLoads();

// Pore pressures from solved heads, imported pore pressures, and the seepage forces
// that a gradient exerts on the soil skeleton.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct WaterTableDefinition;

// Pore pressures imported as the initial state: one per element node, in mesh order.
extern uint8_t initialPorePressuresImported;
extern double* importedPorePressures;
extern int32_t importedPorePressureCount;
void setImportedPorePressures(const double* values, int32_t count);

// The prescribed pore pressure of a node from its water-level set (third table): its one
// value, or linear between two elevations along the vertical axis, never of the other sign
// than the larger end value; in the sign of the degree of freedom (the pressure negated).
double getNodePorePressureFromWaterLevel(const Node* node);
double reversePorePressureSign(double value);
// (head - elevation + reference level) times the fluid unit weight.
double computePorePressureFromHead(const Node* node, double head);
// Calls visit for every element of the surface meshes (2-D) or volume meshes (3-D), in
// mesh order.
void visitMeshElements(void (*visit)(Element*, void*), void* context);
// Element-node slots of the surface meshes (2-D) or volume meshes (3-D).
int32_t countElementNodeEntries();
// Checks the imported values against the mesh and copies them into the elements' nodal
// pore pressures (zeros for barrier and unassigned elements, which keep their slots);
// false, with the program's notice, when they are missing or of the wrong count ("Miss
// matching imported porepressure data").
bool distributeImportedPorePressures();
// While on, the structural load vector takes the seepage forces of the elements' nodal
// pore pressures (the structural pass of a coupled seepage run).
extern uint8_t coupledSeepageForcesOn;
// Every element's nodal pore pressures from its nodes' solved seepage pore pressures.
void takeSeepagePorePressuresIntoElements();
void releaseElementPorePressures();
// The seepage forces of every element's mean gradient of total head; for an element with
// reference pressures, less the forces of those.
void addCoupledSeepageForces();
// A staged coupled run's stage solves the change of its coupled loads: the elements'
// pressures now become the reference of the stages after (elements outside the stage lose
// theirs, so that they take their whole loads when they come back).
void keepCoupledReferencePressures();
void setCoupledReferencePressures(const Element* element, const double* pressures);
void clearCoupledReferencePressures();
// The whole coupled loads of the element's pressures (seepage force, and in effective-stress
// runs the lightening of its wet points) into its nodes' slots: what it carried when a
// stage removes it.
void addElementCoupledLoads(Element* element);
// Subtracts from the nodes' force slots the integral of unitWeight N g over the element
// (g the gradient of total head): the seepage force of a uniform gradient.
void addElementSeepageForces(Element* element, const double* gradient, double unitWeight);

// The water-table record of the current stage (the model's one when not staged); null
// while water tables are off or no record is kept.
const WaterTableDefinition* currentStageWaterTableRecord();
// Height of the record's water table above the point (the model's water level where the
// record draws none); negative above the water.
double evaluateWaterTableAtPoint(const WaterTableDefinition* record, const double point[3]);
// The pore pressure at a point of an element, for the strength checks after a run: the
// current stage's water table as a pressure, none above the water or without a table.
// Returns the set's value set to take, 0: only a coupled seepage pass wets the second.
int16_t getPorePressureAtPoint(const Element* element, const double point[3], double* pressure);
// Gives every element its nodal pore pressures before a structural load vector: the
// record's imported values, its water table, or in consolidation the depth below the
// top of the model, each as a pressure. False, with the program's notice, when the
// imported values are missing or of the wrong count.
bool transferPorePressuresToElements();
// The seepage forces of the record's per-element gradients of total head, scaled by
// factor, on the elements that carry pore pressures (mesh order, one gradient per element).
void addImportedPorePressureForces(const WaterTableDefinition* record, double factor);
// Effective-stress runs with pore pressures: every wet point of a continuum element
// (pore pressure above 1e-6) changes from dry to wet over the run's dry start, which lightens
// it by gamma_w + unit weight - saturated unit weight per volume: added to the force slots of
// its nodes along the gravity axis. Each structural solve takes its loads whole, so the
// changes since the start are the points wet now (less those wet in an element's reference).
void addSaturationChangeLoads();

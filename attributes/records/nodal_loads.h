// Conversion of the assigned loads into nodal quantities: six load slots per node
// (forces, then moments), the nodal temperature sums of thermal loads, and the
// moves of the node slots into a global vector.
#pragma once

#include <cstdint>

struct LoadSet;
struct LoadCombination;
struct Node;

// Multiplies every value a distributor adds: 1, or the set's factor in a combination.
extern double currentLoadFactor;
// Shape code and node count of the element whose shapes fill the integration table
// of the distributors; -1 and -1 at the start of every conversion.
struct LoadShapeTableKey {
    int16_t shapeCode;
    int32_t nodeCount;
};
extern LoadShapeTableKey shapeTableKey;
extern bool nodalMassPresent;

// Every node: index renumbered, load flag and slots cleared.
void clearNodalLoads();
void clearNodeLoadSlots();
// Walks the load sets in table order: distributes each over its objects, averages
// nodal temperatures; activeOnly: only the sets whose inLoadPass mark is set.
void computeNodalLoads(uint8_t activeOnly);
// The same without body-force and temperature load sets.
void computeNodalLoadsWithoutBodyForce(uint8_t activeOnly);
// The sets the combination uses, each with its factor.
void computeCombinationNodalLoads(const LoadCombination* combination);
void distributeLoadSet(LoadSet* set);
// The set's load on the object is a member load: on line elements, or on a curve whose
// line elements are members rather than a continuum's edge. The member routines do not
// exist yet, so such loads enter nothing and a run must refuse them.
bool isMemberLoadObject(const LoadSet* set, const void* object);
bool isLoadObjectActiveInStage(int16_t objectKind, const void* object);
// Thermal loads on anything but curves and line elements give nodal temperatures.
bool isNodalTemperatureLoad(const LoadSet* set);
void accumulateNodalTemperatures(LoadSet* set);
// Adds magnitude x currentLoadFactor x direction to the node's slots by the load kind.
void addLoadToNode(const LoadSet* set, Node* node, double magnitude, const double direction[3]);
bool isProjectedLoad(const LoadSet* set);
// In a dynamic model: whether some node carries a nodal mass, and every node's mass
// weight marked as not yet counted in this conversion.
void resetNodalMassMarks();
// Adds the node's slots for dofCount DOFs at firstEquation, turned into the node's
// skew axes when its support acts in local directions.
void addNodeLoadsToVector(const Node* node, double* vector, int32_t firstEquation, int16_t dofCount);
// Adds slot 0 (a vertical force) along the gravity direction.
void addNodeVerticalLoadToVector(const Node* node, double* vector, int32_t firstEquation);

// The temperatures of the heat pass of a coupled run, per node, and the reference they
// rise over: computeNodalLoads adds them to the nodal temperatures. Null outside it.
extern const double* coupledNodeTemperatures;
extern int32_t coupledTemperatureCount;
extern double coupledReferenceTemperature;
// Adds them; false outside a coupled structural pass.
bool addCoupledNodeTemperatures();

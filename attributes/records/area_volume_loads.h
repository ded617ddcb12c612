// Loads on nodes, on surface meshes and surface elements, and on volume meshes and
// volume elements: nodal forces go straight to their node, area loads and body forces
// are integrated over each element with its shape functions.
#pragma once

#include <cstdint>

struct LoadSet;
struct Node;
struct Element;
struct SurfaceMesh;
struct VolumeMesh;
struct PropertySet;
struct WaterLevel;

void applyNodalLoad(LoadSet* set, Node* node);
void distributeSurfaceLoad(LoadSet* set, SurfaceMesh* mesh);
void distributeElementAreaLoad(LoadSet* set, Element* element);
void distributeVolumeLoad(LoadSet* set, VolumeMesh* mesh);
void distributeElementVolumeLoad(LoadSet* set, Element* element);
// The weight of nodal masses under a body force in a dynamic model: a node's own
// (body force assigned to the node), or those of an element's nodes not yet counted
// in this conversion (each mass weighs once however many loaded elements share it).
void applyNodalMassBodyForce(LoadSet* set, Node* node);
void applyElementMassBodyForce(LoadSet* set, Element* element);
// Unit weight at an integration point: the set's unit weight, or the saturated one (its
// second value set) below the water level; 1 without a set.
double computeUnitWeightAtPoint(const Element* element, int16_t point, const PropertySet* set);
// Elevation of the water level above the point along the gravity axis: positive below
// the water; 0 without a water level, -1e29 outside every level surface.
double computeWaterLevelHeight(const double point[3]);
// The same for a level of the caller's (a stage's water table).
double computeLevelHeight(const WaterLevel& level, const double point[3]);

// Springs made by assigning a spring property set: at each chosen node a far node at
// the set's length along the spring direction and a two-node curve from the node to
// it, whose line element carries the set. The curve keeps the direction as its first
// axis vector and the length or area the spring stands for as its last geometry value.
#pragma once

#include <cstdint>

struct Curve;
struct Element;
struct PropertySet;

// Springs at the selected nodes, at every node of the selected curves, at every node
// of the selected surface meshes; an existing spring that fits is given the current
// set instead. Each returns true when it made or reassigned a spring.
bool createSpringsAtSelectedNodes();
bool createSpringsAlongSelectedCurves();
bool createSpringsOnSelectedSurfaces();
// A new block of the first line elements of every spring curve (null when none); the
// caller frees it with freeBlock.
Element** collectSpringElements(int32_t* count);
// Moves the far nodes of the current set's springs after its direction or length changed.
void reorientSpringsOfCurrentSet();
// Removes the springs that carry the set: their curves, and their far nodes and end
// points where nothing else uses them. Returns how many went.
int32_t deleteSpringsOfSet(const PropertySet* set);
// The length or area a spring curve stands for (0 for a spring at a single node).
double getSpringTributaryMeasure(const Curve* curve);

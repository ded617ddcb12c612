// Distributed loads on curves that are edges of plane, axisymmetric, plate, shell or
// solid meshes: lumped into the mesh nodes along the chain by tributary arc length.
#pragma once

struct LoadSet;
struct Curve;

// Adds the lumped forces of the load set on the chain through addLoadToNode.
void distributeEdgeLoadAlongCurve(LoadSet* set, Curve* chain);

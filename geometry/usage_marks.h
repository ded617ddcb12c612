// Usage marks of curves and nodes: which curves bound a surface mesh or are paired,
// and how many displayed objects use each node.
#pragma once

#include <cstdint>

// Sets the in-use mark of every curve segment that bounds a surface mesh or has a
// partner (and of the partner); clears the others.
void markCurvesInUse();
// Every node's use count: the nodes of displayed surface meshes and, withCurves,
// the nodes of displayed curve segments.
void countNodeUsage(bool withCurves);
// Clears every geometric point's in-use mark, then sets it on the end points of every
// curve segment and on the defining points of every surface primitive.
void markUsedModelPoints();

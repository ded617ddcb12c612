// Whether a surface mesh lies in one plane, and that plane's frame.
#pragma once

struct SurfaceMesh;

// True when every node of the mesh lies within 0.001 of its largest extent from the plane
// through its extreme nodes and the node farthest from their line; frame then holds the
// rows s (along the extent), w (towards that farthest node) and the plane's normal n.
bool testSurfaceMeshPlanarity(const SurfaceMesh* mesh, double frame[3][3]);

// A destructive heat run that meshes again what is left after each step that burns: the
// curves the burnt elements touch go, the destruction isotherm becomes a closed polyline
// curve that takes their field conditions, and the region the kept curves and the new
// ones bound is meshed again in three-node triangles. The temperatures are interpolated
// from the old mesh, each new element takes the property set of the old one under it, and
// the mesh of the run's start comes back at its end.
#pragma once

#include <cstdint>
#include <cstdio>

struct Node;

// A run's start: the tables of the start kept, no element destroyed.
void beginRegenerationRun();
// After a step whose criterion destroyed elements: the new mesh, from the isotherm of the
// node values (indexed by node->index). False, with the mesh unchanged, when the isotherm
// has no closed polyline or the mesher made nothing.
bool regenerateBurntMesh(const double* nodeValues);
// Under "Partial remeshing" only the burnt elements and those that touch them are meshed
// again: the untouched elements keep their nodes, which later reshaping turns leave fixed.
// Whether a reshaping turn leaves the node where it is: every node of the start until a
// step regenerates; after overall remeshing none, after partial the untouched elements'.
bool keepsNodeInReshaping(const Node* node);
// The start's tables back and every record the run made freed.
void endRegenerationRun();
// Whether the tables shown are not those of the start (a run's or a stored step's mesh).
bool showsRegeneratedMesh();

// The step's mesh: 5 counts (nodes, points, elements, curves, surfaces), then the
// positions, the element node lists, the curves and the surface lists, in the file's byte
// order; directory entry 45 of the step records where.
bool writeRegeneratedMeshBlock(FILE* file);
// A stored step shown on its mesh, installed in the tables in place of the one shown.
// False, the tables unchanged, when the step holds no block or a count or an index in it
// is not sound.
bool readRegeneratedMeshBlock(const char* path);
// The stored steps closed: the start's mesh again.
void restoreRegenerationStart();
// A new model: the kept start belongs to the old one.
void forgetRegenerationStart();

// The model as the solvers and the element library read it during a solve: the
// equation model over the node table and the analysis element list, and one element
// view per listed element that keeps its record positions in the ".mtx" file from
// the assembly to the recovery.
#pragma once

#include <cstdint>

struct LibraryElement;

// Fills equationModel, the node DOF positions and the element views from the tables.
// Needs the node DOF counts (assignNodeDofCounts) of the current element list.
void buildSolveModelView();
void releaseSolveModelView();
// The view of element e of the element table; null outside the view.
LibraryElement* getSolveElementView(int32_t element);
int32_t getSolveElementViewCount();
// The run's element matrices may be formed on worker threads (its kinds of element and
// analysis keep their work per thread); the assembly also checks its stored records.
bool elementsFormedOnThreads();
// Copies the node table's coordinates into the element views again (runs that move
// the nodes between assemblies).
void refreshSolveViewCoordinates();
// Moves the element's own copies of its node coordinates by sign times offsets (three a
// node, in the element's node order).
void offsetSolveViewElementCoordinates(int32_t element, const double* offsets, double sign);

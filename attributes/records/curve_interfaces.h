// Interfaces and cut-offs along the curves of plane models. The mesh is split along the
// picked curve chain: a partner curve on duplicated nodes is made, one side of the mesh
// moves onto the duplicates, and the partner's line elements become four-node elements
// (their own two nodes, then the paired element's second and first) joining the sides.
// Deleting the set joins the duplicates back to the nodes they came from.
#pragma once

#include <cstdint>

struct Curve;
struct PropertySet;
struct SurfaceMesh;

// The current set (an interface or cut-off set) to the selected curves; false, with the
// notice, when the selection is refused or nothing was made.
bool createCurveInterfaces();

// The current line-interface set between the selected truss or frame members and the
// continuum: both sides where two displayed meshes meet at the member, the displayed one
// otherwise; picked interface curves take the set again. False, with the notice, when
// refused or nothing was made.
bool createLineInterfaces();

// After the chain's line elements were made again (as two-node elements): when the chain
// has a partner and its first line element is a line or surface interface, every line
// element takes its four nodes again, its own two, then the partner element's second and first.
void rebuildCurveInterfaceElements(Curve* chain);

// Splits the mesh along the chain and returns its new partner, or null when the chain
// has no mesh on both of its sides.
Curve* splitMeshAlongCurve(Curve* chain);

// The curves of the set's interface elements go, their nodes taken back by the curves
// they were split from, and the meshes use the source nodes again.
void deleteCurveInterfacesOfSet(const PropertySet* set);

// Every interface whose source or partner curve bounds one of the surfaces is taken out
// as deleting its set would; true when one was. A mesh about to be deleted leaves no
// interface elements on the nodes it takes away.
bool releaseInterfaceElementsOnCurves(SurfaceMesh* const* surfaces, int32_t count);

// "Clip Object": the selected volume meshes that the clipping plane crosses are each
// replaced by the part above the plane and the part below it. Crossed elements become
// linear tetrahedra and wedges, crossed boundary surfaces are split along the same
// diagonals, and a new surface on the plane closes both parts.
// Quadratic shapes are split over their nodes and the midpoints of their faces and body,
// so their pieces are linear too. Every piece names the element it was cut from.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct VolumeMesh;

// True when a volume mesh is selected; else "There are no volume objects to slice." is
// shown and false returned.
bool hasSelectedVolumeToSlice();
// Cuts every selected volume the plane crosses; volumes wholly on one side are
// deselected and left as they are. Redraws the view.
void sliceVolumesByClipPlane();
// The tetrahedra of the slicing split of a solid element: 1 of a tetrahedron, 3 of a
// wedge, 5 of a hexahedron whose inner tetrahedron joins the corners of parity +1 (so
// neighbouring hexahedra split a shared face along one diagonal), 8 of a 10-node
// tetrahedron, 24 of a 15-node wedge and 40 of a 20-node hexahedron over their nodes and
// the centres of their faces (and body); 0 for other shapes. The parities are those of the
// last slicing; the centres are made and shared during a slicing only.
int16_t splitElementForSlicing(const Element* element, Node* tetrahedra[40][4]);
// Gives the hexahedron corners of every volume mesh alternating parities +1 and -1,
// each connected group of hexahedra seeded at its first one's node 0 with +1.
void assignHexahedronNodeParity();
int8_t hexahedronNodeParity(const Node* node);
// When volumes are picked, each surface a picked volume shares with an unpicked one is
// copied (new face records on the same nodes, its node and edge lists, colour word) into
// the surface table, and the copy takes its place in the picked volumes.
void separateSharedSurfacesOfPickedVolumes();

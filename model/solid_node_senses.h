// One node order for every volume element: the first face's normal (through its first
// three corners) fixes a side, and the rest of the element must lie on the chosen side of
// it; an element on the wrong side has its first face reversed, with the nodes that go
// with it.
#pragma once

#include <cstdint>

struct Element;
struct VolumeMesh;

// 1: the far side lies where the first face's normal points; 0: against it.
constexpr int16_t senseAlongNormal = 1, senseAgainstNormal = 0;
// The sense an element of that node count gets when its mesh is committed and when a model
// is read: the order in which its shape functions give a positive Jacobian (tetrahedra
// with the apex against the first face's normal, wedges and hexahedra with the top on its
// side), so that a mesh of several shapes has one sign too.
int16_t committedSenseOf(int32_t nodeCount);

// True when the element's nodes were swapped; node counts 4, 6, 8, 10, 15 and 20 are
// oriented, any other is left alone.
bool orientVolumeElement(Element* element, int16_t sense);
// Every element of the mesh; the number swapped. Marks the model modified when one was.
int32_t orientVolumeMeshElements(VolumeMesh* volume, int16_t sense);
// Every element in its committed sense.
int32_t orientVolumeMeshElementsDefault(VolumeMesh* volume);
// Every volume mesh of the model in table order.
int32_t orientAllVolumeMeshes(int16_t sense);
int32_t orientAllVolumeMeshesCommitted();
int32_t orientAllVolumeMeshesAlongNormal();
int32_t orientAllVolumeMeshesAgainstNormal();

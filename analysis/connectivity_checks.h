// Mesh connectivity checks of the Solve menu, run on the analysis element list.
#pragma once

#include <cstdint>
#include <vector>

struct Element;

// How many nodes an element must share with another for both to count as one piece,
// by the active analysis kind and the element's node count.
int16_t getSharedNodeThreshold(const Element* element);

// The group (from 1) of every element of the list, in list order: elements of one mesh
// or curve chain start together and a group grows over shared nodes. Groups are
// numbered in the order of their first element.
std::vector<int32_t> groupConnectedElements();

// Tells how many element groups lie apart from the first and highlights every element
// outside the largest group.
void checkElementConnectivity();

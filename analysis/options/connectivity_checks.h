// Mesh connectivity checks of the Solve menu, run on the analysis element list.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct Node;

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

// Nodes that no analysis element uses; nodes of curve segments that carry elements
// without stiffness (embedded members, springs) are not counted.
std::vector<Node*> findIncompatibleNodes();
// Tells how many there are and asks whether to show them or delete what holds them.
void checkIncompatibleNodes();
// Dialog "Node Connectivity" with the message: true for "Show" (and when it is closed).
bool askShowOrDeleteNodes(const char* message);
void drawIncompatibleNodes();
// Solid, volume heat and volume seepage elements whose shape ratio is below 1e-5: told,
// listed in "Invalid.txt" of the current folder and highlighted.
std::vector<Element*> findBadSolidElements();
void checkElementQuality();

// Volume meshes of incompatible nodes only, surface meshes and curves with any: gone
// for good, with every link to them.
void deleteObjectsWithIncompatibleNodes();

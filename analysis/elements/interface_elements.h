// Interface elements: thin layers between two faces of a mesh, the first half of the
// nodes on one face and the second half on the other, node for node. Line interfaces
// (codes 16 and 25, two dimensions) and solid interfaces (codes 23 and 26, three
// dimensions) give their strain-displacement matrix, frame and stiffness here; the
// normal and shear stiffness come from the constitutive routines.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct LibraryElement;

// Return the element's DOF count, or 0 when no matrix was formed.
int16_t computeLineInterfaceStiffness(LibraryElement* element);
int16_t computeSolidInterfaceStiffness(LibraryElement* element);
// The first element of the table (other than the interface) holding nodes 0 and 1, and
// the first holding nodes n/2 and n/2 + 1; true when both are found.
bool findLineInterfaceNeighbours(const Element* interface, Element* const* table, int32_t count, Element** a,
                                 Element** b);
// The elements holding all nodes of face 1 and of face 2; frame rows: along the first
// edge, across it in the face, and the rest; true when both are found.
bool findInterfaceNeighbours(const Element* interface, Element* pair[2], double frame[3][3]);
// Area of face 1 of a 3-D interface (6, 8, 12 or 16 nodes).
double computeInterfaceFaceArea(const LibraryElement* element);

// Opening of "No tension slip" interfaces in dynamic runs. An interface is open while the
// normal stress of its closed stiffness under the displacement (DOF positions) exceeds its
// "Maximum tensile strength"; an open one keeps a two-thousandth of its stiffness.
bool isNoTensionSlipInterface(const LibraryElement* element);
// Over the elements of the solve model view.
bool hasNoTensionSlipInterfaces();
// The normal stress of view element e (solve element index) of its closed stiffness.
double computeInterfaceNormalStress(LibraryElement* element, const double* displacement, int32_t solveElement);
bool hasInterfaceOpeningChanged(LibraryElement* element, const double* displacement, int32_t solveElement);
// Flips every interface whose state changed; true when some did. releaseForces (DOF
// positions, zeroed first; may be null) gets 0.9995 K u of each interface that opened.
bool updateInterfaceOpenings(const double* displacement, double* releaseForces);

// Interfaces in material-nonlinear static runs. Each keeps the stress of its point and
// takes, in every iteration, the elastic stress change of its displacement since the
// increment began, held to its material from the stress it had then: "No tension slip"
// scales the whole change back to the tensile strength where the normal stress would
// pass it, and under compression holds the resultant shear to the friction coefficient times the
// compression plus the cohesion; "No compression slip" the same with the roles of the
// signs exchanged; "Elastic gap" keeps a ten-thousandth of the change while its normal
// strain stays above -1. Its nodal forces, B' times the stress over the layer, go to
// internal (by DOF position, as the run holds its vectors).
void resetInterfaceRunStates();
void commitInterfaceRunStates();
void saveInterfaceRunStates(std::vector<double>* copy);
void restoreInterfaceRunStates(const std::vector<double>& copy);
void recoverInterfacePointForces(int32_t element, LibraryElement* view, const double* total,
                                 const double* incrementStart, double* internal);
// The point stress an interface reached in the run (normal first); false when it has none.
bool getInterfaceRunStress(int32_t element, double stress[3], bool* open);

// Shell elements of three-dimensional models: the thick shell (a degenerated solid
// with closed-form thickness integration) of any plane node count, and the thin
// shells of 3, 4, 6 and 8 nodes (membrane plus the discrete Kirchhoff or Hermite
// bending of the plates, in the frame of each point). Both form the stiffness with
// two right-hand rotations per node about the node's in-plane axes, then turn it
// into the six global DOFs per node with a drilling stiffness on the normal rotation.
#pragma once

#include <cstdint>

struct LibraryElement;

// Each returns the element's DOF count, or 0 when no matrix was formed.
int16_t computeShellElementMatrices(LibraryElement* element, int16_t mode);
int16_t computeThickShellStiffness(LibraryElement* element, int16_t mode);
int16_t computeThinTriangularShellStiffness(LibraryElement* element, int16_t mode);
int16_t computeThinQuadShellStiffness(LibraryElement* element, int16_t mode);
int16_t computeThinSixNodeShellStiffness(LibraryElement* element, int16_t mode);
int16_t computeThinEightNodeShellStiffness(LibraryElement* element, int16_t mode);

// Turns the packed stiffness of n nodes of five local DOFs (u, v, w and the rotations
// about the node's e1 and e2) into six global DOFs per node; the drilling stiffness
// is 1e-5 of the largest entry. nodeFrames[a] has the node's axes in its columns.
// Returns the new DOF count.
int16_t expandShellRotationDofs(int16_t nodes, const double (*nodeFrames)[3][3]);

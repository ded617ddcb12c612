// Nodal forces of an element from a field of nodal stresses, f = sum over the points
// of B' sigma times the point's volume factor with sigma interpolated from the nodes
// (heat and seepage: nodal flows from nodal gradients), and the rotation of stress and
// strain vectors into other axes.
#pragma once

#include <cstdint>

struct LibraryElement;

// Rows of ten values per node (an 8-node thin plate or shell has a ninth row for its
// centre). The forces are in the element's DOFs per node; rotations of shells in the
// global axes, turned as the element's stiffness turns them.
bool computeContinuumNodalForcesFromStresses(LibraryElement* element, const double (*values)[10], double (*forces)[10]);
bool computePlateNodalForcesFromStresses(LibraryElement* element, const double (*values)[10], double (*forces)[10]);
// The same from the stresses at the element's integration points, ten values a point in
// the order of its rule; false when the rule has another count of points.
bool computePlateNodalForcesFromPointStresses(LibraryElement* element, const double* points, int16_t pointCount,
                                              double (*forces)[10]);
bool computeContinuumNodalForcesFromPointStresses(LibraryElement* element, const double* points, int16_t pointCount,
                                                  double (*forces)[10]);
bool computeShellNodalForcesFromStresses(LibraryElement* element, const double (*values)[10], double (*forces)[10]);
bool computeShellNodalForcesFromPointStresses(LibraryElement* element, const double* points, int16_t pointCount,
                                              double (*forces)[10]);
bool computeFieldNodalFlowsFromGradients(LibraryElement* element, const double (*values)[10], double* flows);

// The vector (2-D: xx, yy, xy; 3-D: xx, yy, zz, xy, yz, zx) in the axes of the rows of R;
// strains carry engineering shears. normalOnly: result[0] is the normal component along
// R's first row.
void rotateStressStrainVector(const double* vector, const double R[3][3], double* result, bool isStress,
                              bool normalOnly, int16_t dimension);

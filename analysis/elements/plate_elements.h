// Plate elements in the model's x-y plane: the thick (shear-deformable) plate of any
// plane node count and the thin plates of 3, 4, 6 and 8 nodes (discrete Kirchhoff
// triangle, Hermite quadrilateral, and four of them). Every plate node carries the
// deflection w and the right-hand rotations thetaX = w,y and thetaY = -w,x, and
// every formulation measures the curvatures (-w,xx, -w,yy, -2 w,xy).
#pragma once

#include <cstdint>

struct LibraryElement;

// Each returns the element's DOF count, or 0 when no matrix was formed.
int16_t computePlateElementMatrices(LibraryElement* element, int16_t mode);
int16_t computeThickPlateStiffness(LibraryElement* element, int16_t mode);
int16_t computeThinTriangularPlateStiffness(LibraryElement* element, int16_t mode);
int16_t computeThinQuadPlateStiffness(LibraryElement* element, int16_t mode);
int16_t computeThinSixNodePlateStiffness(LibraryElement* element, int16_t mode);
int16_t computeThinEightNodePlateStiffness(LibraryElement* element, int16_t mode);

// Curvature rows (-w,xx, -w,yy, -2 w,xy) of the discrete Kirchhoff triangle with
// corners xy at the area coordinates (xi, eta) of its second and third corner; DOFs
// (w, thetaX, thetaY) corner by corner. Returns twice the signed area.
double computeDktCurvatureMatrix(const double xy[3][2], double xi, double eta, double B[3][9]);

// The same rows of the Hermite quadrilateral with corners xy at (s, t); false when its
// map is degenerate there.
bool computeHermiteCurvatureMatrix(const double xy[4][2], double s, double t, double B[3][12]);

// Sub-element node tables of the composite thin elements; index 8 is the added centre node.
extern const int16_t sixNodeSubTriangles[4][3];
extern const int16_t eightNodeSubQuadrilaterals[4][4];

// Element local axes and the 6 x 6 turning of stresses, strains and constitutive
// matrices into other axes. Triads are row-major 3 x 3, rows the unit X, Y and Z
// axes in model coordinates. The 6 x 6 matrices order their components x, y, z,
// yz, zx, xy; the elements order theirs otherwise, so the callers go through the
// element orders below.
#pragma once

#include <cstdint>

struct LibraryElement;
struct LocalAxisSet;
struct PropertySet;

// The element's triad from its local axis set, else (plates and shells) from its
// property set's material X direction, else from the set's angles of orthotropy, else
// the identity (solids) or the triad of its first edge.
void computeElementLocalAxes(const LibraryElement* element, const PropertySet* set, double triad[3][3]);
// The set's material X direction (its first three material local coordinates) as a unit
// vector; false when they are unset (zero, no value) or not finite.
bool getMaterialXDirection(const PropertySet* set, double direction[3]);
// A solid set's material axes (rows X, Y, Z in model axes) from its typed X direction
// (Xx, Xy, Xz) and a direction in their X-Y plane (XAx, XAy, XAz); false unless both are
// set and span a plane.
bool getSolidMaterialAxes(const PropertySet* set, double triad[3][3]);
// The one default triad of a straight line: X along it, Y horizontal; a vertical line
// gets X = (0, 0, s), Y = (0, s, 0), Z = (-1, 0, 0), s the sign of its rise.
void computeLineTriad(const double start[3], const double end[3], double triad[3][3]);
// Stress transformation T (stresses into the triad's axes are T sigma) and the transpose
// of the engineering-strain transformation.
void buildStressTransformMatrix(const double triad[3][3], double T[6][6]);
void buildStrainTransformMatrix(const double triad[3][3], double T[6][6]);
// out = T' D T; out must be neither T nor D.
void rotateConstitutiveMatrix(const double T[6][6], const double D[6][6], double out[6][6]);
bool isMaterialIsotropic(const PropertySet* set, int16_t layer);
bool isMaterialAxisRotationNeeded(const PropertySet* set, const LocalAxisSet* axes);

// Where an element type's stress components sit in the x, y, z, yz, zx, xy order;
// returns their count (0: the type has no such components).
int16_t getElementComponentPositions(int16_t elementType, int16_t positions[6]);
// D (rows of 6, in the element's own component order) of a material given in the
// triad's axes, turned into model axes: the element's components are placed in the
// transformation order, turned and taken back. A thin plate's curvatures and a thin
// shell's membrane and bending blocks turn as in-plane triples.
void rotateElementConstitutiveMatrix(const PropertySet* set, const double triad[3][3], double D[6][6]);

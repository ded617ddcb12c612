// Jacobians of the map from natural to model coordinates at integration points:
// J (row i: derivatives of the model coordinates along natural coordinate i), its
// inverse and the absolute value of its determinant, by element type.
#pragma once

#include <cstdint>

#include "analysis/elements/shape_functions.h"

struct LibraryElement;

// A plane heat element of a 3-D model lies on a surface in space: its Jacobian's rows are
// the two tangents and the unit normal, |det J| the area factor, and the inverse's first
// two columns turn the natural derivatives into the gradient along the surface.
bool isSurfaceHeatElement(const LibraryElement* element);
// |det J| by the element's set of the current stage; 0 (nothing written) without a
// set or for types without a Jacobian. Plane types fill the upper-left 2 x 2 block.
double computePointJacobian(const LibraryElement* element, const ShapeFunctionRecord* record, double J[3][3],
                            double Jinv[3][3]);
// The signed determinant for the continuum types (2 x 2 or 3 x 3 block); 0 for others.
double computeSignedJacobianDeterminant(const LibraryElement* element, const ShapeFunctionRecord* record);
// Shell: rows 0 and 1 the mid-surface tangents, row 2 the normal times half the thickness.
double computeShellPointJacobian(const LibraryElement* element, const ShapeFunctionRecord* record,
                                 const double frame[3][3], double J[3][3], double Jinv[3][3]);
// At a table entry.
double evaluateIntegrationPoint(const LibraryElement* element, int16_t entry, double J[3][3], double Jinv[3][3]);
double evaluateShellIntegrationPoint(const LibraryElement* element, int16_t entry, const double frame[3][3],
                                     double J[3][3], double Jinv[3][3]);
// At any natural point: evaluates the shape functions into the caller's record.
double evaluatePointJacobianAtNaturalPoint(const LibraryElement* element, const double natural[3],
                                           ShapeFunctionRecord* record, double Jinv[3][3]);
// |det J| at a table entry for element volumes and areas.
double computeEntryJacobianDeterminant(const LibraryElement* element, int16_t entry);

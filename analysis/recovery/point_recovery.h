// Strains and stresses at the integration points of an element after a solve: the
// point's strain-displacement rows from the element's record, the total and thermal
// strains from the nodal solution, and the elastic stress of a strain.
#pragma once

#include <cstdint>

struct LibraryElement;
struct PropertySet;

constexpr int16_t pointStrainRows = 6;
constexpr int16_t pointStrainColumns = 60;
// The longest point vector (the shell's eight components): the least room a caller's
// strain, second and thermal vectors must have.
constexpr int16_t pointVectorRoom = 8;

// Rows of the current point, by the element's stress components over its
// displacement DOFs; its rule weight, |det J| and radius (axisymmetric).
extern thread_local double pointStrainMatrix[pointStrainRows][pointStrainColumns];
// Shells: the bending rows (thick: five by the two rotations of each node; thin: three
// by its five local DOFs) and the thick shell's transverse-shear rows (five a node).
// Plates and the shells' membrane rows use pointStrainMatrix.
constexpr int16_t pointCurvatureRows = 5, pointCurvatureColumns = 40, pointShearRows = 2;
extern thread_local double pointCurvatureMatrix[pointCurvatureRows][pointCurvatureColumns];
extern thread_local double pointShearMatrix[pointShearRows][pointStrainColumns];
extern thread_local double pointWeight;
extern thread_local double pointJacobianDeterminant;
extern thread_local double pointRadius;

// Fills the work arrays for the point; the element's record is read at its first
// point (recomputed from the geometry when no record can be read). Points must be
// visited in increasing order. Nothing without a set in the current stage.
void loadPointRecoveryMatrices(LibraryElement* element, int16_t point);
// The same from the element's current node coordinates, never from its record.
void computePointMatricesFromGeometry(LibraryElement* element, int16_t point);
// Total strain (engineering shears) and thermal strain of the point. Plane strain
// carries a fourth slot: total 0, thermal the free expansion out of the plane.
// secondStrain and condensedValues are kept for the element kinds that use them.
void recoverPointStressAndStrain(LibraryElement* element, int16_t point, double* strain, double* secondStrain,
                                 double* thermalStrain, const double* condensedValues);
// The element's condensed DOF values and their count: the centre node's displacements of
// a thin 8-node plate or shell (formed again from the element's matrices); 0 for others.
// A null condensedValues makes the recovery take the centre's serendipity value.
int16_t computeCondensedDofValues(LibraryElement* element, double* values);
// Stress of a mechanical strain with the element's elastic matrix of the value set (0 wet,
// 1 dry). Plane strain works over four components: the out-of-plane stress comes out fourth.
// Plates store moments per width (and the thick plate's shear forces); shells their
// membrane and transverse shear stresses and moments per width.
void computeElasticPointStress(LibraryElement* element, int16_t valueSet, const double* strain, double* stress);
// Plates and shells whose point stresses are recovered: the thin ones of 3 and 4 nodes,
// the composite thin ones of 6 and 8 (point by point in their four sub-elements) and the
// thick ones without the bubble function.
bool isRecoveredSurfaceElement(const PropertySet* set, int16_t nodeCount);
// Components the point vectors of the element's set carry: the stress count, one
// more for plane strain.
int16_t getPointVectorComponentCount(const LibraryElement* element);

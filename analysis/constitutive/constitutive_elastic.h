// Elastic constitutive matrices of property sets by element type, and the tangent
// matrix of an integration point on its elastic paths. Stress and strain
// components run x, y, xy (plane), x, y, xy, z or hoop (plane strain and
// axisymmetric), x, y, z, xy, yz, zx (solids).
#pragma once

#include <cstdint>

struct PropertySet;
struct LibraryElement;

// The element's 6 x 6 elastic (or conductivity) matrix; only the leading block its
// type uses is defined, the rest is 0.
extern thread_local double elementElasticMatrix[6][6];
// The set and value set the matrix was last built for; null when none.
extern thread_local const PropertySet* elasticMatrixPropertySet;
extern thread_local int16_t elasticMatrixStateIndex;
// The tangent matrix of the current integration point (the element routines'
// point constitutive matrix).
extern thread_local double pointTangentMatrix[6][6];

// Fills elementElasticMatrix for the set and value set (0 or 1); a set of a type
// without a matrix leaves it as it was.
void buildElasticMatrix(const LibraryElement* element, const PropertySet* set, int16_t stateIndex);

// The elastic matrices of one property set, by value set (0 the first or wet values,
// 1 the second or dry ones); only the leading block its type uses is defined.
struct SetElasticMatrices {
    double valueSet[2][6][6];
};
// Builds both value sets' matrices of the set; false, leaving them alone, when the set's
// type has no elastic matrix (or there is no set).
bool buildSetElasticMatrices(const PropertySet* set, SetElasticMatrices* matrices);
// The element's elastic matrix (row by row, 6 x 6) for the value set its pore pressures
// choose; null when its set has none.
const double* getElementElasticMatrix(const LibraryElement* element);
// The same for a value set given by the caller.
const double* getElementElasticMatrix(const LibraryElement* element, int16_t stateIndex);
// The same in the model axes, which strains and stresses of the recovery use: a plane or
// solid element whose material axes are turned gets the turned copy kept in buffer.
const double* getElementElasticMatrixInModelAxes(const LibraryElement* element, int16_t stateIndex,
                                                 double buffer[6][6]);
// The isotropic matrix of the set's continuum type from the given modulus and ratio.
void buildIsotropicElasticMatrix(const PropertySet* set, double modulus, double poisson);
// The same into D; false (D untouched) for a set that is no continuum.
bool buildIsotropicMatrixOfType(const PropertySet* set, double modulus, double poisson, double D[6][6]);
// pointTangentMatrix for integration point p: the leading block of the elastic
// matrix, or for the continua of a material-nonlinear run the tangent of the point's
// state (the nonlinear-elastic tangents are not built here).
void computePointTangentMatrix(const LibraryElement* element, int16_t p);
// The element routines' entry: the constitutive matrix of point p into pointTangentMatrix.
void updatePointConstitutiveMatrix(const LibraryElement* element, int16_t p);

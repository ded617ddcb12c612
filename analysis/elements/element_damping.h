// Damping data of a dynamic run: whether any damping is present, and the element
// stiffness-damping coefficient and constitutive factors of strain-dependent materials.
#pragma once

#include <cstdint>

struct Element;
struct PropertySet;

extern uint8_t dampingPresent;

// Material models whose damping follows the strain (23, 24, 26).
bool isStrainDependentMaterial(const PropertySet* set);
bool hasStrainDependentMaterials(const PropertySet* const* elementSets, int32_t elementCount);
// Damping is present unless the option is 0, no dashpot is assigned and no element's
// set has damping coefficients or a strain-dependent material.
void updateDampingPresence(int16_t dampingOption, bool anyDashpot, const PropertySet* const* elementSets,
                           int32_t elementCount);
// The stiffness damping coefficient, scaled for strain-dependent materials by the damping curve at
// the average point strain (solids: the largest shear component of each point, others: the third).
double computeElementStiffnessDampingCoefficient(const PropertySet* set, const double* pointStrains,
                                                 int16_t pointCount, int16_t componentCount,
                                                 double (*dampingCurve)(const PropertySet*, double));
// The set's damping curve at the strain: the kind-2 property curve.
double strainDampingCurve(const PropertySet* set, double strain);
// Square roots of the modulus curve at the point's shear strains, one per stress
// component (solids: components 3-5, other types: component 2), 1 elsewhere and for
// other materials; strains null reads a point at rest. Entry (i, j) of the point's
// constitutive matrix takes factor i times factor j, so that a shear modulus takes the
// curve value itself.
void computeStrainModulusFactors(const PropertySet* set, const double* pointStrains, double factors[6]);
// The same applied to a 6 x 6 constitutive matrix of the point in a dynamic structural run.
void applyStrainModulusFactors(const PropertySet* set, const double* pointStrains, double matrix[6][6]);

// Point strains of strain-dependent elements during a dynamic run, six per point, kept
// by the model element; the curves read them at the next forming of the matrices.
void clearDynamicPointStrains();
void storeDynamicPointStrains(const Element* element, int16_t pointCount, const double* strains);
// The point's six strains, or null while none are kept (a point at rest).
const double* getDynamicPointStrains(const Element* element, int16_t point);
// All points of the element (pointCount set), or null while none are kept.
const double* getDynamicElementStrains(const Element* element, int16_t* pointCount);

// The nonlinear-elastic soil laws: the hyperbolic tangent modulus of the Duncan-Chang
// model, E = K pa (s3 / pa)^n (1 - Rf q / qf)^2, and of the hyperelastic model,
// E = E0 (1 - Rf q / qf)^2, with the confining stress s3, the deviator q and the Mohr-
// Coulomb strength qf = (2 c cos phi + 2 s3 sin phi) / (1 - sin phi). Stresses tension
// positive; s3 and q are compressive measures.
#pragma once

#include <cstdint>

struct PropertySet;

// The Duncan-Chang (13) and hyperelastic (14) material codes.
bool isNonlinearElasticModel(int16_t materialModel);

// The confining stress (the least compressive principal stress, as a pressure) and the
// deviator (the spread of the principal stresses) of a stress of n components.
struct NonlinearElasticMeasures {
    double confining, deviator;
};
NonlinearElasticMeasures measureNonlinearElasticStress(const PropertySet* set, int16_t n, const double* stress);

// The tangent modulus of the set's law at the stress; initial: the first iteration of a
// run's first increment, which takes the law's initial modulus at that stress.
double computeDuncanChangTangentModulus(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                        bool initial);
double computeHyperelasticTangentModulus(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                         bool initial);

// The n x n tangent matrices (row stride 6): the isotropic matrix of the tangent modulus
// and the column's Poisson's ratio.
void computeDuncanChangeTangentMatrix(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                      bool initial, double* tangent);
void computeHyperelasticTangentMatrix(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                      bool initial, double* tangent);
// Either law's matrix by the set's code; false for other codes.
bool computeNonlinearElasticTangent(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                    bool initial, double* tangent);

// The stress change of a strain change from the stress: the tangent taken at the middle
// of the step (the tangent at its start gives the first estimate of that middle).
void computeNonlinearElasticStressChange(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                         const double* strain, double* change);

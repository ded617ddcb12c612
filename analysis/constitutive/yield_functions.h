// Yield functions of the elasto-plastic continua: the equivalent stress of a stress
// state, the strength it is compared with (reduced during a strength-reduction search)
// and the flow vector (associated flow, in the form a = C1 a1 + C2 a2 + C3 a3).
// Stress vectors run x, y, xy (plane stress), x, y, xy, z (plane strain and
// axisymmetric, z the hoop or out-of-plane stress), x, y, z, xy, yz, zx (solids);
// tension is positive. Strengths and friction angles carry the depth factors of the
// element named by setYieldElement (depth_variation.h).
#pragma once

#include <cstdint>

struct PropertySet;

// The strength-reduction search divides every strength by strengthReductionFactor
// (solve_command.h) while this is set, unless the search is by load multiplication.
extern uint8_t strengthReductionActive;

double applyStrengthReduction(double value);
// Radians in and out: atan(tan(angle) / F) while the reduction acts.
double reduceFrictionAngle(double angle);

// What evaluateYieldFunction works out of a stress vector. The deviator runs x, y, z,
// then the shears; theta is the Lode angle in radians (-30 to 30 degrees).
struct YieldEvaluation {
    double deviator[6];
    double j2;
    double equivalent;
    double theta;
};

// Fills the evaluation; returns the mean stress (Cam-clay: the compressive mean
// stress p'). Models without an equivalent stress leave it at 0.
double evaluateYieldFunction(const PropertySet* set, int16_t column, const double* stress, YieldEvaluation* out);
// The strength the equivalent stress is compared with; never below 1e-15, 1e29 for
// materials that do not yield.
double getYieldStrengthTerm(const PropertySet* set, int16_t column);
// The Hoek-Brown equivalent stress: the rock strength that puts the point on the envelope.
double computeHoekBrownStrength(const PropertySet* set, int16_t column, const double* stress);
// The flow vector of the evaluated point into gradient (the stress vector's count and
// order); stress is needed by the Hoek-Brown models only.
void computeYieldGradient(const PropertySet* set, int16_t column, const double* stress, const YieldEvaluation& yield,
                          double* gradient);
// D a into Da for the n-component elastic matrix D (row stride 6); returns
// 1 / (H + a' D a) with H the hardening parameter of the column.
double computeElasticFlowFactor(const PropertySet* set, int16_t column, const double* D, int16_t n,
                                const double* gradient, double* Da);
// "Maximum tensile strength" after strength reduction; 1e29 for models without a cut-off.
double getTensionCutoffStrength(const PropertySet* set, int16_t column);
// The rock constants mb, s and a of the generalised Hoek-Brown criterion.
struct HoekBrownConstants {
    double mb, s, a;
};
HoekBrownConstants computeHoekBrownConstants(double gsi, double mi, double disturbance);
HoekBrownConstants hoekBrownConstants(const PropertySet* set, int16_t column);
// Components of the point vectors of a set: the stress count, one more for plane strain.
int16_t getPointComponentCount(const PropertySet* set);

// The first yield-factor component of a material-nonlinear run: von Mises and Tresca
// exp(|F / strength|) / e up to 1, Mohr-Coulomb the shear over the strength of the
// principal stresses up to 2, Drucker-Prager exp(F / strength) / e up to 1; F itself
// for the other models.
double computeYieldFactor(const PropertySet* set, int16_t column, const double* stress, double plasticStrain);

// Tangent moduli, matrices and stress steps of the Duncan-Chang and hyperelastic laws.
#include "analysis/constitutive/nonlinear_elastic_points.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/recovery/principal_values.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"

#include <algorithm>
#include <cmath>

namespace {

// The strength factor 1 - Rf q / qf is kept above this before it is squared: a point at
// or beyond failure keeps a trace of stiffness instead of regaining it.
constexpr double smallestStrengthFactor = 1e-20;
// A point without confinement takes the modulus of this share of the atmospheric pressure.
constexpr double smallestConfiningShare = 0.01;
// Guards the division by qf: a point with neither cohesion nor confinement has qf = 0 and goes
// straight to the smallest factor.
constexpr double smallestStrength = 1e-15;

// Any column other than 1 reads the first value set, so the parameter index is always 0 or 1.
int16_t columnOf(int16_t column) { return column == 1 ? 1 : 0; }

// (1 - Rf q / qf) squared, or 1 in the initial iteration.
double strengthFactor(const PropertySet* set, int16_t c, const NonlinearElasticMeasures& s, double limit, bool initial) {
    if (initial) return 1.0;
    const PropertyParameters& p = set->parameters;
    double phi = p.frictionAngle[c] * piValue / 180.0;
    // Mohr-Coulomb deviator at failure. Cohesion 10, friction angle 30 degrees and confinement 100
    // give (17.3 + 100) / 0.5, about 234.6; a deviator of 100 with failure factor 0.9 then leaves
    // 1 - 90 / 234.6 = 0.616, squared 0.38.
    double qf = (2 * p.yieldStress[c] * std::cos(phi) + 2 * s.confining * std::sin(phi)) / (1 - std::sin(phi));
    // A limit of 0 means no cap. The Duncan-Chang law passes 0, the hyperelastic law its
    // compressive strength.
    if (limit > 0.0) qf = std::min(qf, limit);
    double f = qf > smallestStrength ? 1 - s.deviator * p.failureFactor[c] / qf : smallestStrengthFactor;
    f = std::max(f, smallestStrengthFactor);
    return f * f;
}

void isotropicTangent(const PropertySet* set, int16_t c, int16_t n, double modulus, double* tangent) {
    double D[6][6];
    // A set without an isotropic matrix leaves tangent as the caller had it.
    if (!buildIsotropicMatrixOfType(set, modulus, set->parameters.poissonXY[c], D)) return;
    for (int16_t i = 0; i < n && i < 6; ++i)
        for (int16_t j = 0; j < n && j < 6; ++j) tangent[i * 6 + j] = D[i][j];
}

}  // namespace

bool isNonlinearElasticModel(int16_t m) { return m == materialDuncanChang || m == materialHyperelastic; }

// Tension is positive, so the confining pressure is the negated greatest principal stress, cut to
// 0 when that is tensile. In-plane values of -100 and -300 with a hoop stress of -150 give
// confinement 100 and deviator 200.
NonlinearElasticMeasures measureNonlinearElasticStress(const PropertySet* set, int16_t n, const double* stress) {
    double values[6] = {};
    computePrincipalValues(set, stress, values, principalOfStress);
    double high, low;
    if (set->elementType == elementSolid) {
        // Relies on the solid's principal values running from greatest to least; the plane branch
        // compares its pair itself.
        high = values[0], low = values[2];
    } else {
        high = std::max(values[0], values[1]), low = std::min(values[0], values[1]);
        // The hoop or out-of-plane stress is a principal stress too.
        if (n > 3) high = std::max(high, stress[3]), low = std::min(low, stress[3]);
    }
    return NonlinearElasticMeasures{std::max(-high, 0.0), high - low};
}

double computeDuncanChangTangentModulus(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                        bool initial) {
    int16_t c = columnOf(column);
    const PropertyParameters& p = set->parameters;
    NonlinearElasticMeasures s = measureNonlinearElasticStress(set, n, stress);
    double pa = p.atmosphericPressure[c];
    if (pa <= 0.0) return 0.0;
    // The floor raises the confinement for the stiffness alone, while the strength factor still
    // uses the measured one. It also keeps the base of the power above 0.
    double confining = std::max(s.confining, smallestConfiningShare * pa);
    // K = 500, exponent 0.5, pa = 100 and confinement 25 give 500 * 100 * 0.5 = 25000.
    double Ei = p.duncanChangK[c] * pa * std::pow(confining / pa, p.duncanChangN[c]);
    return Ei * strengthFactor(set, c, s, 0.0, initial);
}

double computeHyperelasticTangentModulus(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                         bool initial) {
    int16_t c = columnOf(column);
    NonlinearElasticMeasures s = measureNonlinearElasticStress(set, n, stress);
    // The starting modulus does not depend on confinement here; stress acts through the strength
    // factor alone.
    return set->parameters.modulusX[c] * strengthFactor(set, c, s, set->parameters.compressiveStrength[c], initial);
}

void computeDuncanChangeTangentMatrix(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                      bool initial, double* tangent) {
    isotropicTangent(set, columnOf(column), n, computeDuncanChangTangentModulus(set, column, n, stress, initial), tangent);
}

void computeHyperelasticTangentMatrix(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                      bool initial, double* tangent) {
    isotropicTangent(set, columnOf(column), n, computeHyperelasticTangentModulus(set, column, n, stress, initial),
                     tangent);
}

bool computeNonlinearElasticTangent(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                    bool initial, double* tangent) {
    if (!set || !isContinuumType(set->elementType)) return false;
    if (set->materialModel == materialDuncanChang)
        computeDuncanChangeTangentMatrix(set, column, n, stress, initial, tangent);
    else if (set->materialModel == materialHyperelastic)
        computeHyperelasticTangentMatrix(set, column, n, stress, initial, tangent);
    else return false;
    return true;
}

// Midpoint step: a trial change from the tangent at the starting stress leads to the stress
// halfway, and the tangent there gives the final change. The arrays for change, stress and strain
// must be separate, because change is written while the other two are still needed.
void computeNonlinearElasticStressChange(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                         const double* strain, double* change) {
    double T[36] = {}, middle[6] = {};
    auto apply = [&](const double* at) {
        // Clearing T makes the change 0 when the set has no nonlinear-elastic tangent, and removes
        // the first pass's values before the second.
        std::fill(T, T + 36, 0.0);
        computeNonlinearElasticTangent(set, column, n, at, false, T);
        for (int16_t i = 0; i < n; ++i) {
            change[i] = 0.0;
            for (int16_t j = 0; j < n; ++j) change[i] += T[i * 6 + j] * strain[j];
        }
    };
    apply(stress);
    for (int16_t i = 0; i < n && i < 6; ++i) middle[i] = stress[i] + 0.5 * change[i];
    apply(middle);
}

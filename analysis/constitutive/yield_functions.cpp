// Equivalent stresses, strengths and flow vectors of the yield criteria.
#include "analysis/constitutive/yield_functions.h"

#include "analysis/constitutive/depth_variation.h"
#include "analysis/recovery/principal_values.h"
#include "analysis/drivers/solve_command.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"

#include <algorithm>
#include <cmath>

// Switch for the two reduction functions below. They act only while it is nonzero, the factor
// method is not 1 and the factor is positive; otherwise strengths and angles pass through
// unchanged.
uint8_t strengthReductionActive = 0;

namespace {

constexpr double root3 = 1.73205080757;
constexpr double degree = 0.017453292;
// Stands for a strength that is not reached, returned for models without a strength term or a
// tension cut-off.
constexpr double noStrength = 1e29;
constexpr double smallestStrength = 1e-15;
// Floor for J2 in the flow vector, which divides by J2 and its root; a purely hydrostatic stress
// would otherwise divide by zero.
constexpr double smallestJ2 = 1e-15;
// Lode angles beyond this (degrees) take the corner form of the flow vector.
constexpr double cornerAngle = 29.0;

// Property arrays are read at index 0 or 1 only; any column other than 1 falls back to 0.
int16_t columnOf(int16_t column) { return column == 1 ? 1 : 0; }

bool isSolid(const PropertySet* set) { return set->elementType == elementSolid; }

// Result in radians. The depth factor scales the angle itself in degrees, and only then does the
// strength reduction act on its tangent.
double frictionAngle(const PropertySet* set, int16_t column) {
    return reduceFrictionAngle(set->parameters.frictionAngle[columnOf(column)] * frictionDepthFactor(set) * degree);
}

// s3 and s1 of the point with compression positive: minus the largest and minus the
// smallest principal stress. The out-of-plane stress, zero in plane stress, held by the
// restraint in plane strain and the hoop stress in axisymmetry, is a principal stress
// that ranks with the in-plane ones, as it does in the Lode angle and the flow vector.
void compressivePrincipals(const PropertySet* set, const double* stress, double* s3, double* s1) {
    double values[6] = {};
    computePrincipalValues(set, stress, values, principalOfStress);
    double largest = values[0], smallest = values[isSolid(set) ? 2 : 1];
    double outOfPlane = 0.0;
    bool ranked = set->elementType == elementPlaneStress || set->elementType == elementPlaneStrain ||
                  set->elementType == elementAxisymmetric;
    if (set->elementType == elementAxisymmetric || set->elementType == elementPlaneStrain) outOfPlane = stress[3];
    // In plane strain, in-plane values 5 and -20 with -30 out of plane give s3 = -5 and s1 = 30.
    // In plane stress the zero takes part, so -10 and -20 give s3 = 0 and s1 = 20.
    if (ranked) largest = std::max(largest, outOfPlane), smallest = std::min(smallest, outOfPlane);
    *s3 = -largest;
    *s1 = -smallest;
}

}  // namespace

// With gsi = 100 and d = 0 the exponentials become 1 and the last bracket cancels: mb = mi, s = 1,
// a = 0.5, the intact rock. For d from 0 to 1 both divisors stay positive.
HoekBrownConstants computeHoekBrownConstants(double gsi, double mi, double d) {
    return {mi * std::exp((gsi - 100.0) / (28.0 - 14.0 * d)), std::exp((gsi - 100.0) / (9.0 - 3.0 * d)),
            0.5 + (std::exp(-gsi / 15.0) - std::exp(-20.0 / 3.0)) / 6.0};
}

HoekBrownConstants hoekBrownConstants(const PropertySet* set, int16_t column) {
    const PropertyParameters& p = set->parameters;
    int16_t c = columnOf(column);
    return computeHoekBrownConstants(p.geologicalStrengthIndex[c], p.intactRockConstant[c], p.rockDisturbance[c]);
}

// Plane strain carries its out-of-plane stress in slot 3, one more than the stress count gives. A
// null set gets the plain count.
int16_t getPointComponentCount(const PropertySet* set) {
    int16_t c = getStressComponentCount(set);
    return set && set->elementType == elementPlaneStrain ? (int16_t)(c + 1) : c;
}

double applyStrengthReduction(double value) {
    if (!strengthReductionActive || analysisSettings.factorMethod == 1 || strengthReductionFactor <= 0.0) return value;
    return value / strengthReductionFactor;
}

// Dividing the tangent, not the angle, scales the friction part of the strength by the same factor
// as the cohesion. At a factor of 1.5, 30 degrees (tangent 0.577) becomes about 21.05 (tangent
// 0.385).
double reduceFrictionAngle(double angle) {
    if (!strengthReductionActive || analysisSettings.factorMethod == 1 || strengthReductionFactor <= 0.0) return angle;
    return std::atan(std::tan(angle) / strengthReductionFactor);
}

// Fills out with the stress measure that getYieldStrengthTerm is scaled to match, so the two
// change together. Stresses are tension positive. Returns the mean stress, except for the Cam clay
// models, which return it compression positive.
double evaluateYieldFunction(const PropertySet* set, int16_t column, const double* stress, YieldEvaluation* out) {
    for (double& d : out->deviator) d = 0.0;
    out->j2 = out->equivalent = out->theta = 0.0;
    double p = computeMeanStress(set, stress);
    // The fields were zeroed above, so a set without a mean stress leaves a stress-free
    // evaluation.
    if (p == invariantSentinel) return 0.0;
    computeDeviatoricStress(set, p, stress, out->deviator);
    double j2 = computeSecondDeviatoricInvariant(set, out->deviator);
    out->j2 = j2;
    double s = std::sqrt(j2);
    MaterialModelCode m = set->materialModel;
    switch (m) {
    case materialLinearElastic: case materialVonMises: case materialNonlinearElastic: case materialTaperedElastic:
    case materialNonlinearTapered:
        // A uniaxial stress of 100 has J2 = 3333.3, and sqrt(3 J2) gives back 100.
        out->equivalent = root3 * s;
        break;
    case materialMohrCoulomb: {
        double phi = frictionAngle(set, column);
        out->theta = computeLodeAngle(set, out->deviator, j2);
        // Compared with cohesion * cos(phi). At phi = 0 this is s * cos(theta), half the Tresca
        // value, because Mohr-Coulomb stores a cohesion where Tresca stores a uniaxial strength.
        out->equivalent = p * std::sin(phi) + s * (std::cos(out->theta) - std::sin(out->theta) * std::sin(phi) / root3);
        break;
    }
    case materialTresca:
        out->theta = computeLodeAngle(set, out->deviator, j2);
        out->equivalent = 2.0 * std::cos(out->theta) * s;
        break;
    case materialDruckerPrager: {
        double phi = frictionAngle(set, column);
        // The solid and plane cones differ in their constants; the strength term and the flow
        // vector make the same distinction and must stay in step with this one.
        if (isSolid(set)) out->equivalent = 6.0 * p * std::sin(phi) / ((3.0 - std::sin(phi)) * root3) + s;
        else out->equivalent = s + 3.0 * p * std::tan(phi) / std::sqrt(9.0 + 12.0 * std::tan(phi) * std::tan(phi));
        break;
    }
    // The extended model fails on the same generalised envelope.
    case materialHoekBrown: case materialHoekBrownExtended:
        // The uniaxial strength whose envelope passes through the point, to be held against the
        // rock's own. Theta stays 0 here; computeYieldGradient computes it itself.
        out->equivalent = computeHoekBrownStrength(set, column, stress);
        break;
    case materialCamClay: case materialModifiedCamClay: {
        // The equivalent is the size of the yield surface through the point, in terms of pressure.
        // With pc = 100, M = 1 and q = 100 the modified model gives 100 + 100 = 200, the original
        // one 100 * e = 271.8; at q = 0 both give pc.
        double q = s * root3, pc = -p, M = set->parameters.criticalStateFriction[columnOf(column)];
        // A mean stress of zero or tension has no size of the yield surface: the
        // point stands at the apex.
        if (pc <= 0.0 || M <= 0.0) out->equivalent = 0.0;
        else if (m == materialCamClay) out->equivalent = pc * std::exp(q / (M * pc));
        else out->equivalent = q * q / (pc * M * M) + pc;
        return pc;
    }
    default: break;
    }
    return p;
}

// Models not listed, among them linear elastic and Cam clay, keep the unreachable strength.
// Hardening is not included.
double getYieldStrengthTerm(const PropertySet* set, int16_t column) {
    const PropertyParameters& p = set->parameters;
    int16_t c = columnOf(column);
    double strength = strengthDepthFactor(set);
    double value = noStrength;
    switch (set->materialModel) {
    case materialVonMises: case materialTresca: case materialNonlinearElastic: case materialNonlinearTapered:
        value = applyStrengthReduction(p.yieldStress[c] * strength);
        break;
    case materialMohrCoulomb: case materialDuncanChang: case materialHyperelastic:
        // Cohesion and friction angle are each reduced before they are combined, so the reduction
        // must not be applied again to the product.
        value = applyStrengthReduction(p.yieldStress[c] * strength) * std::cos(frictionAngle(set, column));
        break;
    case materialDruckerPrager: {
        double cohesion = applyStrengthReduction(p.yieldStress[c] * strength), phi = frictionAngle(set, column);
        // At phi = 0 the solid cone gives 2 / sqrt(3) = 1.155 times the cohesion and the plane one
        // the cohesion itself.
        if (isSolid(set)) value = 6.0 * cohesion * std::cos(phi) / ((3.0 - std::sin(phi)) * root3);
        else value = 3.0 * cohesion / std::sqrt(9.0 + 12.0 * std::tan(phi) * std::tan(phi));
        break;
    }
    case materialHoekBrown: case materialHoekBrownExtended:
        // Only the uniaxial strength is reduced; the envelope constants stay as computed.
        value = applyStrengthReduction(p.rockCompressiveStrength[c] * strength);
        break;
    default: break;
    }
    // Keeps a zero or negative strength positive for callers that divide by it.
    return value < smallestStrength ? smallestStrength : value;
}

// Solves the envelope for the strength instead of the stress. At s3 = 0 the equation is linear and
// the first Newton step lands on s1 / s^a, which is s1 itself for intact rock with s = 1.
double computeHoekBrownStrength(const PropertySet* set, int16_t column, const double* stress) {
    double s3, s1;
    compressivePrincipals(set, stress, &s3, &s1);
    HoekBrownConstants k = hoekBrownConstants(set, column);
    double sc = set->parameters.rockCompressiveStrength[columnOf(column)];
    // Negative while the trial strength c is too small and the point lies outside its envelope.
    auto misfit = [&](double c) { return s3 - s1 + c * std::pow(k.mb * s3 / c + k.s, k.a); };
    // A tension past the envelope's apex lies outside it: the strength that reaches it
    // lies above -mb s3 / s, where the envelope's apex is at s3, and is bracketed there.
    if (s3 < 0.0 && k.s > 0.0 && k.mb * s3 / sc + k.s <= 0.0) {
        // At lo the base of the power is exactly 0 and the misfit s3 - s1 is not positive. For mb
        // = 2, s3 = -1, s = 0.5 this is 4, and the search starts between 4 and 8. Above lo the
        // base is positive and the misfit grows with c, so there is one crossing.
        double lo = -k.mb * s3 / k.s, hi = 2.0 * lo;
        for (int i = 0; i < 200 && misfit(hi) < 0.0; ++i) hi *= 2.0;
        // Halves until the relative width reaches 1e-15; the count bounds the loop where rounding
        // stops the interval from shrinking further.
        for (int i = 0; i < 200 && hi - lo > 1e-15 * hi; ++i) {
            double mid = 0.5 * (lo + hi);
            (misfit(mid) < 0.0 ? lo : hi) = mid;
        }
        return hi;
    }
    // Newton on sc: s1 = s3 + sc (mb s3 / sc + s)^a.
    for (int i = 0; i < 10; ++i) {
        double r = k.mb * s3 / sc, e = r + k.s;
        // A power of a negative base with a fractional exponent is not a number, so the iteration
        // stops with the last strength.
        if (e <= 0.0) break;
        double f = s3 - s1 + sc * std::pow(e, k.a);
        // Derivative of sc * e^a over sc, where e itself depends on sc through r; this is why (1 -
        // a) appears on r.
        double df = ((1.0 - k.a) * r + k.s) * std::pow(e, k.a - 1.0);
        if (df == 0.0) break;
        sc -= f / df;
        if (sc <= 0.0) break;
    }
    return sc;
}

// Sums the derivatives of the first stress invariant (a1), sqrt(J2) (a2) and J3 (a3), weighted by
// the model's c1, c2, c3. The evaluation y must come from the same stress and set. Models without
// a branch below keep the von Mises weights 0, sqrt(3), 0.
void computeYieldGradient(const PropertySet* set, int16_t column, const double* stress, const YieldEvaluation& y,
                          double* a) {
    double j2 = y.j2 < smallestJ2 ? smallestJ2 : y.j2;
    double s = std::sqrt(j2);
    const double* d = y.deviator;
    int16_t n = getPointComponentCount(set);
    double a1[6] = {}, a2[6] = {}, a3[6] = {};
    if (isSolid(set)) {
        // J2 holds half the square of each normal deviator but the whole square of each shear, so
        // shear terms are twice as large and match engineering shear strains. Pure shear of 10
        // gives s = 10 and a shear term of 1.
        for (int i = 0; i < 3; ++i) a1[i] = 1.0, a2[i] = d[i] / (2.0 * s), a2[3 + i] = d[3 + i] / s;
        double txy = d[3], tyz = d[4], tzx = d[5];
        // The J2 / 3 added to each normal term makes the three sum to zero, leaving volume change
        // to a1 alone.
        a3[0] = d[1] * d[2] - tyz * tyz + j2 / 3.0;
        a3[1] = d[0] * d[2] - tzx * tzx + j2 / 3.0;
        a3[2] = d[0] * d[1] - txy * txy + j2 / 3.0;
        a3[3] = 2.0 * (tyz * tzx - d[2] * txy);
        a3[4] = 2.0 * (tzx * txy - d[0] * tyz);
        a3[5] = 2.0 * (txy * tyz - d[1] * tzx);
    } else {
        // Vector order x, y, xy, out of plane; the deviator's is x, y, z, xy.
        double dx = d[0], dy = d[1], dz = d[2], txy = d[3];
        a1[0] = a1[1] = a1[3] = 1.0;
        a2[0] = dx / (2.0 * s), a2[1] = dy / (2.0 * s), a2[2] = txy / s, a2[3] = dz / (2.0 * s);
        a3[0] = dy * dz + j2 / 3.0;
        a3[1] = dx * dz + j2 / 3.0;
        a3[2] = -2.0 * dz * txy;
        a3[3] = dx * dy - txy * txy + j2 / 3.0;
    }
    double theta = y.theta, c1 = 0.0, c2 = root3, c3 = 0.0;
    double angle = theta * 57.29577951308;
    MaterialModelCode m = set->materialModel;
    double phi = 0.0;
    bool mohrCoulombForm = false;
    if (m == materialMohrCoulomb) {
        phi = frictionAngle(set, column);
        mohrCoulombForm = true;
    } else if (isHoekBrownModel(m)) {
        // The instantaneous friction angle of the envelope at the point's stresses: the
        // Mohr-Coulomb line of the envelope's slope k = ds1/ds3 there, sin(phi) =
        // (k - 1) / (k + 1), so the flow vector is the envelope's own normal.
        double s3, s1;
        compressivePrincipals(set, stress, &s3, &s1);
        HoekBrownConstants k = hoekBrownConstants(set, column);
        double sc = set->parameters.rockCompressiveStrength[columnOf(column)];
        double base = sc > 0.0 ? k.mb * s3 / sc + k.s : 0.0;
        // Slope of s1 over s3 on the envelope. A slope of 3 gives sin(phi) = 2 / 4, or 30 degrees.
        // At or past the apex, where the base is not positive, phi becomes 90 degrees.
        double slope = base > 0.0 ? k.a * k.mb * std::pow(base, k.a - 1.0) + 1.0 : 0.0;
        phi = base > 0.0 && std::isfinite(slope) ? std::asin((slope - 1.0) / (slope + 1.0)) : 1.5707963267948966;
        YieldEvaluation local = y;
        local.theta = computeLodeAngle(set, y.deviator, y.j2);
        theta = local.theta;
        angle = theta * 57.29577951308;
        mohrCoulombForm = true;
    }
    if (mohrCoulombForm) {
        c1 = std::sin(phi) / 3.0;
        // The smooth form divides by cos(3 theta), which vanishes at 30 degrees and is already
        // 0.052 at 29.
        if (std::fabs(angle) < cornerAngle) {
            double t3 = std::tan(3.0 * theta), t1 = std::tan(theta);
            c2 = std::cos(theta) * (1.0 + t1 * t3 + (t3 - t1) * c1 * root3);
            c3 = (root3 * std::sin(theta) + 3.0 * c1 * std::cos(theta)) / (2.0 * j2 * std::cos(3.0 * theta));
        } else {
            double g = theta > 0.0 ? -1.0 : 1.0;
            // The yield function's derivative over s with theta held at plus or minus 30 degrees.
            // For phi = 30 degrees and positive theta, c1 = 0.1667 and c2 = 0.866 * 0.8333 =
            // 0.722.
            c2 = 0.866025403785 * (1.0 + g * c1);
            c3 = 0.0;
        }
    } else if (m == materialTresca) {
        if (std::fabs(angle) <= cornerAngle) {
            c2 = 2.0 * (std::sin(theta) * std::tan(3.0 * theta) + std::cos(theta));
            c3 = root3 * std::sin(theta) / (j2 * std::cos(3.0 * theta));
        } else {
            // 2 cos(30 degrees) = sqrt(3), so at a corner Tresca flows like von Mises.
            c2 = root3;
        }
    } else if (m == materialDruckerPrager) {
        phi = frictionAngle(set, column);
        // One third of the mean stress factor in evaluateYieldFunction, since a1 differentiates
        // the sum of the normal stresses and not their mean.
        c1 = isSolid(set) ? 2.0 * std::sin(phi) / ((3.0 - std::sin(phi)) * root3)
                          : std::tan(phi) / std::sqrt(9.0 + 12.0 * std::tan(phi) * std::tan(phi));
        c2 = 1.0;
    }
    // Plane stress stops after three components; the out-of-plane terms prepared above are then
    // not written.
    for (int16_t i = 0; i < n && i < 6; ++i) a[i] = c1 * a1[i] + c2 * a2[i] + c3 * a3[i];
}

// Returns 1 / (H + a.D.a), the factor that turns a.D.dstrain into the plastic multiplier, and
// leaves D.a in Da for the caller. With H = 100 and a.D.a = 300 it is 1 / 400. A zero denominator
// gives 0, hence no plastic flow.
double computeElasticFlowFactor(const PropertySet* set, int16_t column, const double* D, int16_t n,
                                const double* a, double* Da) {
    double aDa = 0.0;
    for (int16_t i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int16_t j = 0; j < n; ++j) sum += D[i * 6 + j] * a[j];
        Da[i] = sum;
        aDa += a[i] * sum;
    }
    double denominator = set->parameters.hardening[columnOf(column)] + aDa;
    return denominator != 0.0 ? 1.0 / denominator : 0.0;
}

double getTensionCutoffStrength(const PropertySet* set, int16_t column) {
    switch (set->materialModel) {
    case materialVonMises: case materialMohrCoulomb: case materialTresca: case materialDruckerPrager:
    case materialNonlinearElastic: case materialNonlinearTapered:
        return applyStrengthReduction(set->parameters.tensileStrength[columnOf(column)]);
    default: return noStrength;
    }
}

// A utilisation measure whose scale depends on the model, so values of different models do not
// compare directly.
double computeYieldFactor(const PropertySet* set, int16_t column, const double* stress, double plasticStrain) {
    constexpr double e = 2.7182818;
    YieldEvaluation y;
    evaluateYieldFunction(set, column, stress, &y);
    const PropertyParameters& p = set->parameters;
    int16_t c = columnOf(column);
    double hardening = plasticStrain * p.hardening[c];
    switch (set->materialModel) {
    case materialLinearElastic: return 0.0;
    case materialVonMises: case materialTresca: {
        double r = y.equivalent / (p.yieldStress[c] + hardening);
        // Grows exponentially with the stress ratio: 0.368 at no stress, 0.607 at half the
        // strength and 1 at the strength, where it is capped.
        return std::min(1.0, std::exp(std::fabs(r)) / e);
    }
    case materialMohrCoulomb: {
        double values[6] = {};
        computePrincipalValues(set, stress, values, principalOfStress);
        // Tension positive here, so s1 is the largest value, unlike the result of
        // compressivePrincipals.
        double s1 = values[0], s3 = values[isSolid(set) ? 2 : 1];
        double phi = p.frictionAngle[c] * degree;
        double d = p.yieldStress[c] * std::cos(phi) - 0.5 * (s1 + s3) * std::sin(phi);
        // Radius of the stress circle over the radius allowed at its centre. Cohesion 10, phi = 0
        // and principals 0 and -10 give 5 / 10 = 0.5. Where no radius is left, near or past the
        // apex, it returns the cap of 2.
        return d <= 1e-6 ? 2.0 : std::min(2.0, 0.5 * (s1 - s3) / d);
    }
    case materialDruckerPrager: {
        double phi = p.frictionAngle[c] * degree, cohesion = p.yieldStress[c];
        double q = isSolid(set) ? 6.0 * cohesion * std::cos(phi) / (root3 * (3.0 - std::sin(phi)))
                                : 3.0 * cohesion / std::sqrt(9.0 + 12.0 * std::tan(phi) * std::tan(phi));
        // The equivalent keeps its sign, so strong mean compression takes the factor below 0.368.
        return std::min(1.0, std::exp(y.equivalent / (hardening + q)) / e);
    }
    // The remaining models return a stress, not a ratio, and without a cap.
    default: return y.equivalent;
    }
}

// The critical-state point model: its tangent, its state after an increment and the
// state it starts from.
#include "analysis/constitutive/cam_clay_points.h"

#include "analysis/constitutive/plastic_points.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "platform/reporting.h"

#include <cmath>
#include <utility>

namespace {

// Stress is reduced to the invariants p and q, and surfaceSize turns these into the size of the
// yield surface through the point, which is compared with the stored preconsolidation pressure. A
// point begins with startCamClayPointState, gets its stiffness from the tangent routines and is
// moved on by updateCamClayPointState. The sign of preconsolidation carries a mark between them:
// the magnitude is the pressure, and a negative sign says that the tangent found the point
// yielding. Readers of the pressure therefore take its absolute value.
constexpr double smallestPressure = 1e-15;
constexpr double apexDeviator = 1e-5;
uint8_t zeroPressureNoticeShown = 0;

// Any column other than 1 reads the first value set.
int16_t columnOf(int16_t column) { return column == 1 ? 1 : 0; }

bool isNormal(const int16_t* slots, int16_t count, int16_t i) {
    for (int16_t k = 0; k < count; ++k)
        if (slots[k] == i) return true;
    return false;
}

struct Invariants {
    double p, q;           // compressive mean effective stress and deviator stress
    double deviator[6];    // stress order; the shears as they stand
};

// The sum is divided by 3 even when only two normal slots exist, because the missing normal stress
// is zero. The minus sign makes p positive in compression.
Invariants invariantsOf(int16_t elementType, int16_t n, const double* stress) {
    Invariants v{};
    int16_t slots[3];
    int16_t count = normalStressSlots(elementType, n, slots);
    double sum = 0.0;
    for (int16_t k = 0; k < count; ++k) sum += stress[slots[k]];
    v.p = -sum / 3.0;
    double j2 = 0.0;
    for (int16_t i = 0; i < n; ++i) {
        if (isNormal(slots, count, i)) {
            v.deviator[i] = stress[i] + v.p;
            j2 += 0.5 * v.deviator[i] * v.deviator[i];
        } else {
            v.deviator[i] = stress[i];
            j2 += stress[i] * stress[i];
        }
    }
    // Plane stress: the zero out-of-plane stress still has its deviator.
    if (count == 2) j2 += 0.5 * v.p * v.p;
    v.q = std::sqrt(3.0 * j2);
    return v;
}

// The size of the yield surface through the stress.
double surfaceSize(int16_t model, double M, double p, double q) {
    // Without compressive pressure there is no surface, and 0 keeps the divisions by p and M away.
    // For M = 1, p = 100, q = 50 the modified model gives 25 + 100 = 125 and Cam-clay 100 exp(0.5)
    // = 164.9.
    if (p <= 0.0 || M <= 0.0) return 0.0;
    return model == materialCamClay ? p * std::exp(q / (M * p)) : q * q / (p * M * M) + p;
}

}  // namespace

double computeCamClayBulkModulus(double kappa, double p, double e) { return (1.0 + e) * p / kappa; }

void computeCamClayTangentMatrix(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                                 bool undrained, CamClayPointState* point, double* D) {
    const PropertyParameters& par = set->parameters;
    int16_t c = columnOf(column);
    double M = par.criticalStateFriction[c], lambda = par.normalCompressionSlope[c], kappa = par.swellingSlope[c];
    double nu = par.poissonXY[c];
    // A void ratio that is not positive counts as not set, and the property set's initial value
    // stands in.
    double e = point->voidRatio > 0.0 ? point->voidRatio : par.voidRatio[c];
    double pc = std::fabs(point->preconsolidation);
    Invariants v = invariantsOf(set->elementType, n, stress);
    double p = v.p;
    if (p <= smallestPressure) {
        if (!zeroPressureNoticeShown) {
            reportNotice("Zero mean stress of camclay detected!");
            zeroPressureNoticeShown = 1;
        }
        // A small compressive pressure keeps the stiffness finite and positive.
        p = pc > 0.0 ? 1e-6 * pc : 1e-6;
    }
    // G follows from K at constant Poisson's ratio, so both grow with the pressure: for nu = 0.25,
    // G = 1.5 K * 0.5 / 1.25 = 0.6 K.
    double K = computeCamClayBulkModulus(kappa, p, e), G = 1.5 * K * (1.0 - 2.0 * nu) / (1.0 + nu);
    int16_t slots[3];
    int16_t count = normalStressSlots(set->elementType, n, slots);
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) D[i * 6 + j] = 0.0;
    for (int16_t a = 0; a < count; ++a)
        for (int16_t b = 0; b < count; ++b)
            D[slots[a] * 6 + slots[b]] = a == b ? K + 4.0 * G / 3.0 : K - 2.0 * G / 3.0;
    for (int16_t i = 0; i < n; ++i)
        if (!isNormal(slots, count, i)) D[i * 6 + i] = G;

    double p0 = surfaceSize(set->materialModel, M, v.p, v.q);
    // The test uses the true pressure v.p, not the small substitute, so a point without
    // compression stays elastic. lambda must exceed kappa, or theta below would be infinite or
    // negative.
    if (v.p > smallestPressure && pc > 0.0 && 0.999 * pc <= p0 && lambda > kappa) {
        point->preconsolidation = -pc;
        double theta = (1.0 + e) / (lambda - kappa);
        // f(p', q, pc): dfdp and dfdq, and the hardening modulus -df/dpc dpc/dlambda.
        double dfdp, dfdq, H;
        // Cam-clay uses f = q + M p ln(p / pc), the modified model f = q^2 / M^2 + p^2 - p pc. H
        // takes the sign of dfdp: with pc = 100 in the modified model, p = 80 gives dfdp = 60 and
        // hardening, p = 50 gives 0 at the critical state, and p = 40 gives -20 and softening.
        if (set->materialModel == materialCamClay) {
            dfdp = M * (std::log(v.p / pc) + 1.0);
            dfdq = 1.0;
            H = M * v.p * theta * dfdp;
        } else {
            dfdp = 2.0 * v.p - pc;
            dfdq = 2.0 * v.q / (M * M);
            H = v.p * pc * theta * dfdp;
        }
        double a[6] = {};
        for (int16_t i = 0; i < n; ++i) {
            // Near q = 0 the direction of the deviator is undefined, so its share is dropped.
            // Shears get 3 instead of 1.5 because their square enters j2 whole, that of a normal
            // deviator by half. Stress is tension positive, hence the -dfdp / 3 of the normal
            // terms.
            double dq = v.q < apexDeviator ? 0.0
                        : isNormal(slots, count, i) ? 1.5 * v.deviator[i] / v.q
                                                    : 3.0 * v.deviator[i] / v.q;
            a[i] = dfdq * dq + (isNormal(slots, count, i) ? -dfdp / 3.0 : 0.0);
        }
        double Da[6] = {}, aDa = 0.0;
        for (int16_t i = 0; i < n; ++i) {
            for (int16_t j = 0; j < n; ++j) Da[i] += D[i * 6 + j] * a[j];
            aDa += a[i] * Da[i];
        }
        // The same gradient serves as yield normal and flow direction, so the plastic correction
        // keeps D symmetric. A vanishing denominator leaves the elastic matrix.
        double d = H + aDa;
        if (std::fabs(d) > smallestPressure)
            for (int16_t i = 0; i < n; ++i)
                for (int16_t j = 0; j < n; ++j) D[i * 6 + j] -= Da[i] * Da[j] / d;
    }
    // The water term comes after the plastic correction, so yielding of the skeleton does not
    // reduce it.
    if (undrained) {
        double water = K * par.waterBulkModulus[c];
        for (int16_t a = 0; a < count; ++a)
            for (int16_t b = 0; b < count; ++b) D[slots[a] * 6 + slots[b]] += water;
    }
}

void updateCamClayPointState(const PropertySet* set, int16_t column, int16_t n, double volumetricStrain,
                             const double* stress, CamClayPointState* point) {
    const PropertyParameters& par = set->parameters;
    int16_t c = columnOf(column);
    double M = par.criticalStateFriction[c], lambda = par.normalCompressionSlope[c], kappa = par.swellingSlope[c];
    double r0 = std::fabs(point->preconsolidation);
    double e0 = point->voidRatio > 0.0 ? point->voidRatio : par.voidRatio[c];
    // Void ratio from the volume change alone, for example 1.0 + 2.0 * (-0.01) = 0.98. It is only
    // reported, in values[8]; the stored ratio comes from the stress further down.
    double fromStrain = e0 + (1.0 + e0) * volumetricStrain;
    Invariants v = invariantsOf(set->elementType, n, stress);
    double p = v.p, q = v.q;
    bool camClay = set->materialModel == materialCamClay;
    double p0 = surfaceSize(set->materialModel, M, p, q);
    // The critical-state pressure is where q = M p meets the surface: there surfaceSize gives e p
    // for Cam-clay and 2 p for the modified model.
    double pcs = camClay ? r0 / 2.7182818 : 0.5 * r0;
    double r = r0;
    int16_t code;
    auto follow = [&] {
        if (r0 > 1e-6) pcs *= p0 / r0;
        r = p0;
    };
    // A surface larger than the stored one means yielding, and it becomes the new size. Modified
    // model with M = 1, r0 = 100, pcs = 50: p = 90, q = 40 gives p0 = 107.8, code 3, and pcs grows
    // to 53.9.
    if (p0 > r0) {
        if (p >= pcs) {
            code = q <= 1.001 * M * p ? 3 : 7;
            if (code == camClayYieldingBelowLine && r0 > 1e-6) pcs *= p0 / r0;
        } else {
            code = 8;
            if (r0 > 1e-6) pcs *= p0 / r0;
        }
        r = p0;
    } else if (p > pcs) {
        code = 0;
    } else if (q <= 0.999 * M * p) {
        code = 1;
    } else if (point->preconsolidation >= 0.0) {
        code = 2;
    } else {
        code = 4;
        follow();
    }
    double eta = p > 0.0 ? q / p : 0.0;
    if (eta < 0.95 * M) eta = 0.0;
    // A mark of 0 means set and 255 not set. It needs q / p within 5% of M and a negative
    // preconsolidation, so it has to be worked out before the new positive size is stored below.
    point->criticalMark = M > 0.0 && std::fabs((eta - M) / M) < 0.05 && point->preconsolidation < 0.0 ? 0 : 255;
    double e = point->voidRatio;
    if (p > 0.0) {
        // Swelling line through the critical-state point at pcs; at p = pcs it gives the
        // critical-state void ratio less lambda ln(pcs).
        e = pcs > 0.0 ? par.criticalStateVoidRatio[c] - kappa * std::log(p) - (lambda - kappa) * std::log(pcs) : 0.0;
        point->nonPositiveMark = 255;
    } else {
        point->nonPositiveMark = 0;
    }
    double* out = point->values;
    out[0] = p;
    out[1] = q;
    out[2] = p + point->porePressure;
    out[3] = r;
    out[4] = p != 0.0 ? q / p : 0.0;
    out[5] = p != 0.0 && M > 0.0 ? q / (M * p) : 0.0;
    out[6] = r0 > 0.0 ? p0 / r0 : 0.0;
    out[7] = e;
    out[8] = fromStrain;
    out[9] = computeDeviatoricPlaneAngle(set->elementType, stress);
    point->stateCode = code;
    point->voidRatio = e;
    point->preconsolidation = r;
    if (r > 1000.0 || r < -1000.0) reportLog("a1, %10.4f\n", r);
}

// A start stress without compression gives a surface of size 0, and the tangent then stays elastic
// because it asks for pc > 0.
void startCamClayPointState(const PropertySet* set, int16_t column, int16_t n, const double* stress,
                            CamClayPointState* point) {
    const PropertyParameters& par = set->parameters;
    int16_t c = columnOf(column);
    Invariants v = invariantsOf(set->elementType, n, stress);
    *point = CamClayPointState{};
    point->voidRatio = par.voidRatio[c];
    point->preconsolidation = surfaceSize(set->materialModel, par.criticalStateFriction[c], v.p, v.q);
    point->criticalMark = point->nonPositiveMark = 255;
    point->values[0] = v.p;
    point->values[1] = v.q;
    point->values[3] = point->preconsolidation;
    point->values[7] = point->values[8] = point->voidRatio;
}

// Solids hold the third normal stress at index 2 and the in-plane shear at 3; other types hold
// them the other way round, so their stress array needs at least four entries.
double computeDeviatoricPlaneAngle(int16_t elementType, const double* stress) {
    double sx = stress[0], sy = stress[1];
    double sz = elementType == elementSolid ? stress[2] : stress[3];
    double txy = elementType == elementSolid ? stress[3] : stress[2];
    double centre = 0.5 * (sx + sy), R = std::sqrt(0.25 * (sx - sy) * (sx - sy) + txy * txy);
    double angle = std::fabs(txy) < 1e-6 && std::fabs(sy - centre) < 1e-6 ? 1.5707963268 : std::atan(txy / (sy - centre));
    double direction = 0.5 * angle;
    double a = centre + R, b = centre - R;
    if (std::fabs(direction) >= 0.7853981634) std::swap(a, b);
    double x = (sz - a) / 1.414213562, y = (2.0 * b - a - sz) / 2.449489743;
    if (std::fabs(x) < 1e-6 && std::fabs(y) < 1e-6) return 1e29;
    double result = std::atan(y / x);
    if (result < 0.0) result += 6.283185308;
    return result * 57.29577951308;
}

void computeCamClayIncrementTangent(const PropertySet* set, int16_t column, int16_t n, const double* startStress,
                                    bool undrained, const CamClayPointState& state, double* tangent) {
    // The tangent may turn the sign of preconsolidation; on a copy that mark is dropped with it.
    CamClayPointState copy = state;
    computeCamClayTangentMatrix(set, column, n, startStress, undrained, &copy, tangent);
}

double computeVolumetricStrain(const PropertySet* set, int16_t n, const double* strain) {
    int16_t slots[3];
    int16_t count = normalStressSlots(set->elementType, n, slots);
    double sum = 0.0;
    for (int16_t k = 0; k < count; ++k) sum += strain[slots[k]];
    return sum;
}

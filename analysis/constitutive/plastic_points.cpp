// Point updates, tangents and corrections of the elasto-plastic runs.
#include "analysis/constitutive/plastic_points.h"

#include "analysis/recovery/principal_values.h"
#include "analysis/constitutive/yield_functions.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "platform/reporting.h"

#include <cmath>
#include <cstring>

int16_t maxPlasticSubsteps = 20;

namespace {

constexpr double smallestChange = 1e-15;
constexpr double smallestEquivalent = 1e-6;
constexpr double smallestStrength = 1e-15;
constexpr double smallestTangentRatio = 1e-4;
constexpr double noTensionScale = 1e-5;
constexpr double smallestNorm = 1e-35;
// Relative size, in norm, below which a force is roundoff of the carried forces.
constexpr double roundoffShare = 1e-10;

int16_t columnOf(int16_t column) { return column == 1 ? 1 : 0; }

bool isSolid(const PropertySet* set) { return set->elementType == elementSolid; }

double equivalentOf(const PropertySet* set, int16_t column, const double* stress) {
    YieldEvaluation y;
    evaluateYieldFunction(set, column, stress, &y);
    return y.equivalent;
}


bool isElastoplasticModel(int16_t m) {
    switch (m) {
    case materialVonMises: case materialMohrCoulomb: case materialTresca: case materialDruckerPrager:
    case materialHoekBrown: case materialHoekBrownExtended: case materialNonlinearElastic:
    case materialNonlinearTapered:
        return true;
    default: return false;
    }
}

}  // namespace

int16_t normalStressSlots(int16_t elementType, int16_t n, int16_t* slots) {
    if (elementType == elementSolid) {
        slots[0] = 0, slots[1] = 1, slots[2] = 2;
        return 3;
    }
    slots[0] = 0, slots[1] = 1;
    if (n > 3) {
        slots[2] = 3;
        return 3;
    }
    return 2;
}

bool isPlasticLoading(double b, double c, double a) { return (a >= 0.0 || b >= 0.0) && (a < 0.0 || c >= 0.0); }

PlasticUpdate updatePlasticPoint(const PropertySet* set, int16_t column, const double* D, int16_t n, const double* ds,
                                 bool firstIteration, PlasticPointState* point) {
    PlasticUpdate result{false, 0};
    double s0[6];
    std::memcpy(s0, point->stress, sizeof s0);
    int16_t m = set->materialModel;
    if (!isElastoplasticModel(m)) {
        for (int16_t i = 0; i < n; ++i) point->stress[i] += ds[i];
        if (m == materialCompressionOnly || m == materialTensionOnly) applyStressCutoffAtPoint(set, column, point->stress);
        if (m == materialLinearElastic || m == materialTaperedElastic) point->plasticStrain = 0.0;
        point->equivalent = equivalentOf(set, column, point->stress);
        point->yielded = 0;
        for (int16_t i = 0; i < n; ++i) point->accumulated[i] += point->stress[i] - s0[i];
        return result;
    }
    double H = set->parameters.hardening[columnOf(column)];
    double k0 = getYieldStrengthTerm(set, column);
    double y = point->plasticStrain * H + k0;
    double trial[6] = {};
    for (int16_t i = 0; i < n; ++i) trial[i] = s0[i] + ds[i];
    applyStressCutoffAtPoint(set, column, trial);
    double Ft = equivalentOf(set, column, trial), F0 = point->equivalent;
    double a = F0 - y, b = Ft - y, c = Ft - F0;
    double* u = point->stress;
    if (!isPlasticLoading(b, c, a)) {
        for (int16_t i = 0; i < n; ++i) u[i] = s0[i] + ds[i];
        point->equivalent = Ft;
        point->yielded = 0;
        if (firstIteration) point->yieldedFirst = 0;
    } else {
        if (firstIteration) point->yieldedFirst = 1;
        double r, f;
        if (a < 0.0) {
            r = b;
            f = std::fabs(c) < smallestChange ? 1.0 : b / c;
        } else {
            r = c;
            f = 1.0;
        }
        int32_t steps = k0 > smallestStrength ? (int32_t)(r * 20.0 / k0 + 1.0) : maxPlasticSubsteps;
        result.substeps = steps;
        if (steps > maxPlasticSubsteps) {
            point->failed = 1;
            result.failed = true;
            return result;
        }
        point->yielded = 1;
        double g[6] = {};
        for (int16_t i = 0; i < n; ++i) {
            u[i] = s0[i] + (1.0 - f) * ds[i];
            g[i] = f * ds[i] / steps;
        }
        for (int32_t k = 0; k < steps; ++k) {
            YieldEvaluation yield;
            evaluateYieldFunction(set, column, u, &yield);
            double flow[6] = {}, Da[6] = {};
            computeYieldGradient(set, column, u, yield, flow);
            double A = computeElasticFlowFactor(set, column, D, n, flow, Da);
            std::memcpy(point->flow, flow, sizeof flow);
            double dl = 0.0, au = 0.0;
            for (int16_t i = 0; i < n; ++i) dl += flow[i] * g[i], au += flow[i] * u[i];
            dl *= A;
            if (dl < 0.0) dl = 0.0;
            for (int16_t i = 0; i < n; ++i) u[i] += g[i] - dl * Da[i];
            point->plasticStrain +=
                std::fabs(yield.equivalent) < smallestEquivalent ? dl : dl * au / yield.equivalent;
        }
        double F = equivalentOf(set, column, u);
        y = point->plasticStrain * H + k0;
        // Hoek-Brown's sub-steps at the envelope's corners and past its tension apex may
        // drift inside; its trial stood outside, so the point goes back onto the envelope
        // from either side.
        bool ontoSurface = F > y || isHoekBrownModel((MaterialModelCode)m);
        double z = std::fabs(F) <= smallestEquivalent || !ontoSurface ? 1.0 : y / F;
        for (int16_t i = 0; i < n; ++i) {
            u[i] *= z;
            point->correction[i] = ds[i] - (u[i] - s0[i]);
        }
        point->equivalent = z * F;
    }
    if (applyStressCutoffAtPoint(set, column, u)) point->equivalent = equivalentOf(set, column, u);
    for (int16_t i = 0; i < n; ++i) point->accumulated[i] += u[i] - s0[i];
    return result;
}

void computePointElastoplasticMatrix(const PropertySet* set, int16_t column, const double* D, int16_t n,
                                     const PlasticPointState& point, double* tangent) {
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) tangent[i * 6 + j] = D[i * 6 + j];
    if (!point.yielded || !isElastoplasticModel(set->materialModel)) return;
    YieldEvaluation yield;
    evaluateYieldFunction(set, column, point.stress, &yield);
    double a[6] = {}, Da[6] = {};
    computeYieldGradient(set, column, point.stress, yield, a);
    double f = computeElasticFlowFactor(set, column, D, n, a, Da);
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) tangent[i * 6 + j] -= f * Da[i] * Da[j];
    // A perfectly plastic point loses all stiffness in one direction; a small share of
    // the elastic diagonal keeps the global matrix positive.
    for (int16_t i = 0; i < n; ++i) {
        double elastic = D[i * 6 + i];
        if (elastic > 0.0 && tangent[i * 6 + i] < smallestTangentRatio * elastic)
            tangent[i * 6 + i] = smallestTangentRatio * elastic;
    }
}

void computeNoTensionStiffnessMask(const PropertySet* set, int16_t n, const double* stress, uint8_t* mask) {
    for (int16_t i = 0; i < n; ++i) mask[i] = 1;
    int16_t m = set->materialModel;
    if (m != materialCompressionOnly && m != materialTensionOnly) return;
    double sign = m == materialCompressionOnly ? -1.0 : 1.0;
    int16_t slots[3];
    int16_t count = normalStressSlots(set->elementType, n, slots);
    if (set->elementType == elementPlaneStress || set->elementType == elementPlaneStrain) count = 2;
    for (int16_t k = 0; k < count; ++k)
        if (sign * stress[slots[k]] < 0.0) mask[slots[k]] = 0;
}

bool applyStressCutoffAtPoint(const PropertySet* set, int16_t column, double* stress) {
    int16_t m = set->materialModel;
    int16_t n = getPointComponentCount(set);
    int16_t slots[3];
    int16_t normals = normalStressSlots(set->elementType, n, slots);
    double values[6] = {};
    if (m == materialCompressionOnly || m == materialTensionOnly) {
        computePrincipalValues(set, stress, values, principalOfStress);
        double largest = values[0], smallest = values[isSolid(set) ? 2 : 1];
        double shift = m == materialCompressionOnly ? largest : smallest;
        bool applies = m == materialCompressionOnly ? largest > 0.0 : smallest < 0.0;
        if (!applies) return false;
        for (int16_t k = 0; k < normals; ++k) stress[slots[k]] -= shift;
        return true;
    }
    double T = getTensionCutoffStrength(set, column);
    if (T >= 1e29) return false;
    computePrincipalValues(set, stress, values, principalOfStress);
    double s1 = values[0], s3 = values[isSolid(set) ? 2 : 1];
    if (s1 <= T || s1 - s3 <= 0.0) return false;
    double r = (T - s3) / (s1 - s3);
    if (isSolid(set)) {
        for (int16_t k = 0; k < 3; ++k) stress[k] = (stress[k] - s3) * r + s3;
        for (int16_t k = 3; k < 6; ++k) stress[k] *= r;
        return false;
    }
    stress[0] = (stress[0] - s3) * r + s3;
    stress[1] = (stress[1] - s3) * r + s3;
    stress[2] *= r;
    // The out-of-plane stress of plane strain follows the in-plane ones it was cut with.
    if (set->elementType == elementPlaneStrain)
        stress[3] = set->parameters.poissonXY[0] * (stress[0] + stress[1]);
    return false;
}

bool isStiffnessReformNeeded(int16_t method, int16_t increment, int16_t iteration) {
    switch (method) {
    case stiffnessConstant: return increment == 0 && iteration == 0;
    case stiffnessEachIncrement: return iteration == 0;
    default: return true;
    }
}

int16_t checkIterationConvergence(ConvergenceState* s, int16_t iteration, int16_t iterationLimit, double tolerance,
                                  double appliedNorm, double residualNorm, double externalNorm, bool dynamic) {
    if (iteration == 0) {
        s->referenceNorm = appliedNorm;
        // A load below the roundoff of the forces the structure already carries (a later
        // stage's coupled loads from an unchanged field) is no load: measured against it,
        // the roundoff of the carried balance would read as failure.
        double roundoff = roundoffShare * roundoffShare * std::fabs(externalNorm);
        if (std::fabs(appliedNorm) < smallestNorm || std::fabs(appliedNorm) < roundoff) {
            // No applied load: only a balanced state converges at once; an
            // out-of-balance force of its own (prescribed motion) is measured against itself.
            if (residualNorm < smallestNorm || residualNorm < roundoff) {
                reportConvergence("Converged %10.4e\n", appliedNorm);
                return 1;
            }
            s->referenceNorm = residualNorm;
        }
    }
    if (std::fabs(externalNorm) < smallestNorm && residualNorm < smallestNorm) {
        reportConvergence("Converged B %10.4e\n", s->referenceNorm);
        return 1;
    }
    s->error = std::sqrt(residualNorm) / std::sqrt(s->referenceNorm) * 100.0;
    if (iteration == 0) {
        s->nonDecreasingCount = 0;
        s->errorRose = 0;
        s->previousError = s->error;
    } else if (!dynamic) {
        if (s->error > 100.0) return -1;
        if (s->error >= s->previousError) {
            ++s->nonDecreasingCount;
            s->errorRose = 1;
            if (s->nonDecreasingCount > iteration / 2 + 3 || s->nonDecreasingCount >= iterationLimit - 1) return -1;
        }
        reportConvergence("Iteration = %d,   error=%f\n", iteration, s->error);
        s->previousError = s->error;
    }
    if (s->error < tolerance) return 1;
    reportConvergence("%10.4f\n", s->error);
    return 0;
}

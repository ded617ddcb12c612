/*
 * Finds where a material's yield surface lies and turns it into plot data: meridian curves,
 * envelope ranges, stress levels and facet tables. Most of it rests on one route, in which a point
 * is set at a mean stress and a radius along a deviatoric direction, the analysis's own yield
 * function is evaluated there, and the radius is bracketed and bisected to the zero. Cam-clay loci
 * and the Hoek-Brown envelope use closed formulas or their own iterations instead. The facet
 * builders lay vertices out in a fixed order, which the sizing of the phi plane later reads back
 * by index. Strength reduction passes through shared variables that are set for one evaluation and
 * then put back.
 */
#include "results/yield_loci.h"

#include "analysis/constitutive/yield_functions.h"
#include "analysis/drivers/solve_command.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"

#include <algorithm>
#include <cmath>

// Position 6000 is scale 1 and every 2000 positions double it: 8000 gives 2 and 4000 gives 0.5.
double trackbarPositionToImageScale(int32_t position) { return std::pow(2.0, (position - 6000) / 2000.0); }

int32_t imageScaleToTrackbarPosition(double scale) {
    // Written as a negated test so that a NaN scale is caught together with zero and negative
    // ones, before the logarithm. For valid scales the cast drops the fraction, so a round trip
    // can end one position lower.
    if (!(scale > 0.0)) return 0;
    return (int32_t)(6000.0 + 2000.0 * std::log2(scale));
}

// Each direction has unit length and components that add up to zero, so moving along it changes
// the deviator and leaves the mean stress alone. For compression (1, 1, -2) the squares add up to
// 6, hence the division by root 6. Stress is negative in compression, which makes the third
// principal the compressed one.
void meridianDirection(Meridian meridian, double d[3]) {
    const double r6 = std::sqrt(6.0), r2 = std::sqrt(2.0);
    switch (meridian) {
    case Meridian::compression: d[0] = 1 / r6, d[1] = 1 / r6, d[2] = -2 / r6; break;
    case Meridian::extension: d[0] = 2 / r6, d[1] = -1 / r6, d[2] = -1 / r6; break;
    case Meridian::shear: d[0] = 1 / r2, d[1] = 0, d[2] = -1 / r2; break;
    }
}

namespace {

bool hasYieldFunction(int16_t code) {
    switch (code) {
    case materialVonMises: case materialTresca: case materialMohrCoulomb: case materialDruckerPrager:
    case materialHoekBrown: case materialHoekBrownExtended: case materialCamClay: case materialModifiedCamClay:
        return true;
    default: return false;
    }
}

// The strength reduction of the search, in force for one evaluation.
struct ReductionScope {
    uint8_t active;
    double factor;
    // Saves both shared values before changing them. A reduction of 1 or less switches the
    // reduction off for this evaluation even if it was active outside, so results depend on the
    // argument alone.
    ReductionScope(double reduction) : active(strengthReductionActive), factor(strengthReductionFactor) {
        if (reduction > 1.0) strengthReductionActive = 1, strengthReductionFactor = reduction;
        else strengthReductionActive = 0;
    }
    ~ReductionScope() { strengthReductionActive = active, strengthReductionFactor = factor; }
};

}  // namespace

// The distance from the centre to the straight side joining a compression and an extension corner
// 60 degrees apart. By the cosine rule the side is sqrt(Z^2 + E^2 - Z E), and the triangle's area
// gives the height Z E sin 60 over that side. With both radii 100 the result is 86.6; two zero
// radii give 0.
double inscribedDeviator(double compression, double extension) {
    const double Z = compression, E = extension, d = Z * Z + E * E - Z * E;
    return d > 0.0 ? 0.866025 * Z * E / std::sqrt(d) : 0.0;
}

double yieldFunctionOfPrincipals(const PropertySet* set, const double principal[3], double p0, double reduction) {
    // A copy, because the element type may be changed below and the caller's set must keep its
    // own.
    PropertySet layout = *set;
    double stress[6] = {0, 0, 0, 0, 0, 0};
    if (set->elementType == elementSolid) {
        stress[0] = principal[0], stress[1] = principal[1], stress[2] = principal[2];
    } else {
        // The third principal stands out of plane, where the analysis ranks it with the
        // in-plane ones. Plane stress takes the axisymmetric layout, whose out-of-plane
        // stress is a component of the vector as its own zero stress is not.
        if (layout.elementType == elementPlaneStress) layout.elementType = elementAxisymmetric;
        stress[0] = principal[0], stress[1] = principal[1], stress[3] = principal[2];
    }
    // Has to stay alive until the return: the yield function and the strength term must both see
    // the same reduction.
    ReductionScope scope(reduction);
    YieldEvaluation evaluation;
    evaluateYieldFunction(&layout, 0, stress, &evaluation);
    // Cam-clay has no strength term here; the size of its surface is the p0 handed in. Negative
    // results mean inside the surface, for all models.
    if (isCamClayModel((MaterialModelCode)set->materialModel)) return evaluation.equivalent - p0;
    return evaluation.equivalent - getYieldStrengthTerm(&layout, 0);
}

// Returns the distance from the hydrostatic axis at mean stress p to the surface along d, which
// must be a unit deviatoric direction for the result to be a length. The value is 0 when the axis
// point itself is on or outside the surface, and -1 when there is no yield function or no crossing
// is found. Callers must tell these two apart.
double solveSurfaceRadius(const PropertySet* set, double p, const double d[3], double p0, double reduction) {
    if (!set || !hasYieldFunction(set->materialModel)) return -1.0;
    auto f = [&](double r) {
        const double s[3] = {p + r * d[0], p + r * d[1], p + r * d[2]};
        return yieldFunctionOfPrincipals(set, s, p0, reduction);
    };
    if (f(0.0) >= 0.0) return 0.0;
    // Only a starting size for the search, so it need not be exact. Zero, NaN or a huge value
    // would keep the doubling from working and is replaced by 1.
    double scale = std::fabs(p) + std::fabs(p0) + getYieldStrengthTerm(set, 0);
    if (!(scale > 0.0) || scale > 1e28) scale = 1.0;
    double lo = 0.0, hi = scale * 1e-3;
    int grow = 0;
    // Doubles outward until a point is no longer inside, with lo trailing as the last inside
    // point. With a scale of 1000 and the surface at 300, hi goes 1, 2, 4 up to 512 and the
    // bracket becomes 256 to 512. A surface still not met after 200 doublings counts as open in
    // this direction.
    while (f(hi) < 0.0) {
        lo = hi, hi *= 2.0;
        if (++grow > 200) return -1.0;
    }
    for (int i = 0; i < 200 && hi - lo > 1e-15 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (f(mid) < 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// The deviator is q = sqrt(3 J2), hence the factor sqrt(1.5) on the radius: r = 100 gives q =
// 122.5. A failed search stays -1 and is not scaled.
double solveLocusDeviator(const PropertySet* set, Meridian meridian, double p, double p0, double reduction) {
    double d[3];
    meridianDirection(meridian, d);
    const double r = solveSurfaceRadius(set, p, d, p0, reduction);
    // A unit deviatoric direction of length r has J2 = r^2 / 2.
    return r < 0.0 ? -1.0 : std::sqrt(1.5) * r;
}

// A set that is not Cam-clay leaves the lines zeroed, and with M = 0 the deviator comes out as 0.
double evaluateCamClayLocus(const PropertySet* set, double p, double p0) {
    CamClayLines lines{};
    camClayLinesOf(set, &lines);
    return camClayLocusDeviator(lines, p, p0);
}

bool computeEnvelopeRanges(const PropertySet* set, double pLast, int sign, double reduction, EnvelopeRanges* out) {
    *out = EnvelopeRanges{0, 0, 0, 0, 0, 0, false};
    if (!set) return false;
    const int16_t code = set->materialModel;
    // These two surfaces do not close along the axis, so there is no apex to look for, and one
    // radius serves both compression and extension.
    if (code == materialVonMises || code == materialTresca) {
        out->X = pLast;
        out->Z = solveLocusDeviator(set, Meridian::compression, pLast, 0, reduction);
        out->E = out->Z;
        out->I = solveLocusDeviator(set, Meridian::shear, pLast, 0, reduction);
        out->f = sign * pLast > 0 ? 0.0 : 1.0;
        // A vanishing X is replaced by a nonzero length, here and in the frictional case.
        if (std::fabs(out->X) < 1e-29) out->X = out->Z > 0 ? out->Z : 1.0;
        return out->Z > 0;
    }
    if (code == materialMohrCoulomb || code == materialDruckerPrager || isHoekBrownModel((MaterialModelCode)code)) {
        // The apex: the tension-side mean stress where the compression meridian closes.
        double lo = 0.0, hi = 1.0;
        // A failed search (-1) counts as closed just like a zero radius.
        auto open = [&](double p) { return solveLocusDeviator(set, Meridian::compression, p, 0, reduction) > 0; };
        // The search needs an open surface at zero mean stress. A material whose surface already
        // closes there has no bracket to start from and gives false.
        if (!open(0.0)) return false;
        int grow = 0;
        // Keeps lo open and hi closed: for an apex at 300 the doubling stops with 256 and 512. The
        // bisection below narrows the bracket under the same rule.
        while (open(hi)) {
            lo = hi, hi *= 2.0;
            if (++grow > 100) return false;
        }
        for (int i = 0; i < 200 && hi - lo > 1e-14 * hi; ++i) {
            const double mid = 0.5 * (lo + hi);
            (open(mid) ? lo : hi) = mid;
        }
        out->apex = 0.5 * (lo + hi);
        out->frictional = true;
        out->X = std::fabs(out->apex - pLast);
        if (out->X < 1e-29) out->X = out->apex > 0 ? out->apex : 1.0;
        // Always measured toward compression from the apex. With the apex at 50 and pLast = -200,
        // X is 250 and the end is -200 again; with pLast = 80, beyond the apex, X is 30 and the
        // end is mirrored to 20.
        const double end = out->apex - out->X;
        out->Z = solveLocusDeviator(set, Meridian::compression, end, 0, reduction);
        out->E = solveLocusDeviator(set, Meridian::extension, end, 0, reduction);
        out->I = inscribedDeviator(out->Z, out->E);
        // The apex's share of X, counted from one end or the other by the sign: apex 50 and X 250
        // give 0.8 or 0.2. An apex larger than X would leave the interval 0 to 1, so the next line
        // clamps it.
        out->f = sign > 0 ? 1.0 - out->apex / out->X : out->apex / out->X;
        out->f = std::fmin(1.0, std::fmax(0.0, out->f));
        return out->Z > 0;
    }
    return false;
}

// The level is the stress's distance from the axis over the surface's distance in the same
// direction at the same mean stress: 60 against 80 gives 0.75. A purely hydrostatic stress has no
// direction to search along and returns 0 before the division.
double computeStressLevel(const PropertySet* set, const double s[3], double p0, double reduction) {
    const double p = (s[0] + s[1] + s[2]) / 3.0;
    const double d[3] = {s[0] - p, s[1] - p, s[2] - p};
    const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (r < 1e-300) return 0.0;
    const double u[3] = {d[0] / r, d[1] / r, d[2] / r};
    const double surface = solveSurfaceRadius(set, p, u, p0, reduction);
    if (surface < 0.0) return 0.0;
    // Past a frictional surface's apex no surface stands at that mean stress: the level
    // is the surface's own, 1.
    return surface > 0.0 ? r / surface : 1.0;
}

// The deviatoric measure is sqrt(J2), smaller by a factor root 3 than the q of solveLocusDeviator.
// For (0, 0, -300) the mean is -100 and the measure 173.2, where q is 300.
void surfaceProbeMeasures(const double s[3], double* mean, double* deviatoric) {
    const double m = (s[0] + s[1] + s[2]) / 3.0;
    *mean = m;
    *deviatoric = std::sqrt(0.5 * ((s[0] - m) * (s[0] - m) + (s[1] - m) * (s[1] - m) + (s[2] - m) * (s[2] - m)));
}

// Scales the whole stress vector toward zero, so the mean stress shrinks along with the deviator.
// A stress inside or on the surface is left as it is and reported as true. False leaves it
// unchanged too. Cam-clay is turned away because its yield value has to be compared with a p0 that
// this function does not receive.
bool returnStressToYieldSurface(const PropertySet* set, double* stress, double reduction) {
    if (!set || !hasYieldFunction(set->materialModel) || isCamClayModel((MaterialModelCode)set->materialModel)) return false;
    const int16_t n = getPointComponentCount(set);
    if (n <= 0 || n > 6) return false;
    auto f = [&](double scale) {
        double scaled[6] = {0, 0, 0, 0, 0, 0};
        for (int16_t k = 0; k < n; ++k) scaled[k] = scale * stress[k];
        ReductionScope scope(reduction);
        YieldEvaluation evaluation;
        evaluateYieldFunction(set, 0, scaled, &evaluation);
        return evaluation.equivalent - getYieldStrengthTerm(set, 0);
    };
    if (f(1.0) <= 0.0) return true;
    // With the unstressed point not strictly inside there is no crossing to bracket between the
    // factors 0 and 1.
    if (f(0.0) >= 0.0) return false;
    double lo = 0.0, hi = 1.0;
    // Neighbouring doubles just below 1 are about 1.1e-16 apart, so the width may never pass the
    // tolerance there; the count of 200 is what then ends the loop.
    for (int i = 0; i < 200 && hi - lo > 1e-16; ++i) {
        const double mid = 0.5 * (lo + hi);
        (f(mid) < 0.0 ? lo : hi) = mid;
    }
    for (int16_t k = 0; k < n; ++k) stress[k] *= 0.5 * (lo + hi);
    return true;
}

void failurePlotFrameToPrincipal(const double v[3], double out[3]) {
    // The frame is stored row by row: row i combines the three plot coordinates into principal
    // stress i.
    const double* F = failurePlotFrame;
    for (int i = 0; i < 3; ++i) out[i] = F[3 * i] * v[0] + F[3 * i + 1] * v[1] + F[3 * i + 2] * v[2];
}

namespace {

constexpr double sqrt3 = 1.7320508075688772;

// Vertices, axis heights and tip marks are parallel arrays, so vertices have to be added through
// add, which extends all three and returns the index that facets and edges refer to.
struct FacetTableBuilder {
    FailureFacetTable* table;
    // A vertex at plot height z, radius r at angle a about the axis, lit from the axis point at z.
    int32_t add(double r, double a, double z, bool tip = false) {
        const double v[3] = {r * std::cos(a), r * std::sin(a), z};
        std::array<double, 3> principal;
        failurePlotFrameToPrincipal(v, principal.data());
        table->vertices.push_back(principal);
        table->axisHeight.push_back(z);
        table->tip.push_back(tip ? 1 : 0);
        return (int32_t)table->vertices.size() - 1;
    }
    void facet(int32_t a, int32_t b, int32_t c) { table->facets.push_back({a, b, c}); }
    void edge(int32_t a, int32_t b) { table->edges.push_back({a, b}); }
};

// The distance from the axis at plot height z along the plot-frame angle a to the
// analysis's surface.
double surfaceRadiusAt(const PropertySet* set, double z, double a, double p0, double reduction) {
    const double across[3] = {std::cos(a), std::sin(a), 0.0};
    double d[3];
    failurePlotFrameToPrincipal(across, d);
    // A point at height z on the hydrostatic axis has three equal principal stresses of z / sqrt
    // 3, which is therefore its mean stress.
    return solveSurfaceRadius(set, z / sqrt3, d, p0, reduction);
}

// A prism of n sides (angles offset + i 2 pi / n) between z1 and z2, each ring solved.
bool buildPrism(FacetTableBuilder& b, const PropertySet* set, int32_t n, double offset, double z1, double z2,
                double reduction) {
    // The lower ring takes vertices 0 to n - 1 and the upper ring n to 2n - 1. The facet and edge
    // indices below count on this, so the table must be empty on entry. A failed radius leaves a
    // partial table, which the caller clears.
    for (double z : {z1, z2})
        for (int32_t i = 0; i < n; ++i) {
            const double a = offset + 2.0 * M_PI * i / n, r = surfaceRadiusAt(set, z, a, 0, reduction);
            if (r < 0.0) return false;
            b.add(r, a, z);
        }
    // Two triangles for each side, with the last side wrapping round to the first corner: for n =
    // 6 and i = 5 they are (5, 11, 0) and (0, 11, 6).
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = (i + 1) % n;
        b.facet(i, i + n, j), b.facet(j, i + n, j + n);
    }
    for (int32_t i = 0; i < n; ++i) b.edge((i + 1) % n, i);
    // Marks where the upper ring's edges begin in the edge list. A surface that ends in an apex
    // sets it to the list's size, since it has no upper edges.
    b.table->upperEdgeFrom = (int32_t)b.table->edges.size();
    for (int32_t i = 0; i < n; ++i) b.edge(i + n, (i + 1) % n + n);
    return true;
}

// A pyramid or cone of n sides from the ring at zL to the apex at za.
bool buildPyramid(FacetTableBuilder& b, const PropertySet* set, int32_t n, double offset, double zL, double za,
                  double reduction) {
    for (int32_t i = 0; i < n; ++i) {
        const double a = offset + 2.0 * M_PI * i / n, r = surfaceRadiusAt(set, zL, a, 0, reduction);
        if (r < 0.0) return false;
        b.add(r, a, zL);
    }
    // The apex follows the ring, so its index is n; computePhiPlaneHalfSize looks for it there.
    const int32_t apex = b.add(0.0, 0.0, za, true);
    for (int32_t i = 0; i < n; ++i) b.facet(i, apex, (i + 1) % n), b.edge((i + 1) % n, i);
    b.table->upperEdgeFrom = (int32_t)b.table->edges.size();
    return true;
}

}  // namespace

bool buildFailureFacetTable(const PropertySet* set, double zLow, double zHigh, double apexMean, double reduction,
                            double p0, FailureFacetTable* table) {
    *table = FailureFacetTable{};
    if (!set) return false;
    FacetTableBuilder b{table};
    bool built = false;
    // Hexagon corners stand at 30 degrees and every 60 after that, so that they fall on the real
    // corners of the surface; the round surfaces start at angle 0.
    const double hexOffset = M_PI / 6.0;
    switch (set->materialModel) {
    case materialVonMises:
    case materialTresca: {
        // Each end at least L from the origin, keeping its sign.
        const double R = surfaceRadiusAt(set, 0.0, hexOffset, 0, reduction);
        if (R <= 0.0) break;
        // For R = 100 this is 155.6: a zLow of -50 is moved out to -155.6, while -400 stays.
        const double L = R * 1.4142135623730951 * 1.1;
        const double z1 = zLow <= 0.0 ? -std::max(L, -zLow) : std::max(L, zLow);
        const double z2 = zHigh >= 0.0 ? std::max(L, zHigh) : -std::max(L, -zHigh);
        const bool mises = set->materialModel == materialVonMises;
        table->smooth = mises;
        built = buildPrism(b, set, mises ? 20 : 6, mises ? 0.0 : hexOffset, z1, z2, reduction);
        break;
    }
    case materialMohrCoulomb:
    case materialDruckerPrager: {
        const bool mohr = set->materialModel == materialMohrCoulomb;
        table->smooth = !mohr;
        const double za = sqrt3 * apexMean;
        // The base has to lie on the compression side of the apex. The negated test also stops on
        // NaN, and leaving the switch here returns false with an empty table.
        if (!(zLow < za)) break;
        built = buildPyramid(b, set, mohr ? 6 : 20, mohr ? hexOffset : 0.0, zLow, za, reduction);
        break;
    }
    // The extended model fails on the same generalised envelope.
    case materialHoekBrown:
    case materialHoekBrownExtended: {
        // Ring positions from the apex (0) to the far end (1), crowded near the apex, where the
        // envelope bends most. With za = 100 and zLow = -1000 the far end is at -600 and the first
        // ring at 100 - 700 * 0.005 = 96.5.
        static const double fractions[14] = {0.0, 0.005, 0.015, 0.03, 0.07, 0.13, 0.2, 0.3, 0.4, 0.5, 0.61, 0.73, 0.86, 1.0};
        const double za = sqrt3 * apexMean;
        if (!(zLow < za)) break;
        const int32_t apex = b.add(0.0, 0.0, za, true);
        built = true;
        for (int32_t k = 0; k < 13 && built; ++k) {
            const double z = za + (0.6 * zLow - za) * fractions[k + 1];
            for (int32_t j = 0; j < 6; ++j) {
                const double a = hexOffset + j * M_PI / 3.0, r = surfaceRadiusAt(set, z, a, 0, reduction);
                // The ring is still completed with a zero radius; the loop condition then ends the
                // building and the table is emptied.
                if (r < 0.0) built = false;
                b.add(std::max(r, 0.0), a, z);
            }
        }
        if (!built) break;
        // Vertex 0 is the apex and ring k (from 0) holds vertices 1 + 6k to 6 + 6k, 79 in all. The
        // index j wraps, so j + 1 = 6 is corner 0 again.
        auto corner = [](int32_t ring, int32_t j) { return 1 + 6 * ring + j % 6; };
        // The sextant list runs parallel to the facets: -1 for the fan at the apex, the side
        // number for the others. Every facet added here needs its entry.
        for (int32_t j = 0; j < 6; ++j) b.facet(apex, corner(0, j), corner(0, j + 1)), table->facetSextant.push_back(-1);
        for (int32_t k = 1; k < 13; ++k)
            for (int32_t j = 0; j < 6; ++j) {
                b.facet(corner(k - 1, j), corner(k - 1, j + 1), corner(k, j));
                b.facet(corner(k - 1, j + 1), corner(k, j + 1), corner(k, j));
                table->facetSextant.push_back((int8_t)j), table->facetSextant.push_back((int8_t)j);
            }
        for (int32_t j = 0; j < 6; ++j) b.edge(corner(12, j), corner(12, j + 1));
        table->upperEdgeFrom = (int32_t)table->edges.size();
        break;
    }
    case materialCamClay:
    case materialModifiedCamClay: {
        static const double original[15] = {0.0, 0.03, 0.06, 0.09, 0.13, 0.18, 0.24, 0.31, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
        static const double modified[15] = {0.0, 0.005, 0.02, 0.05, 0.13, 0.25, 0.4, 0.6, 0.75, 0.87, 0.95, 0.98, 0.995, 1.0, 1.0};
        // Without a positive p0 the surface has no extent, and the result is false with an empty
        // table.
        if (!(p0 > 0.0)) break;
        const double* t = set->materialModel == materialModifiedCamClay ? modified : original;
        table->smooth = true;
        const int32_t first = b.add(0.0, 0.0, 0.0, true);
        // Only stations 1 to 13 become rings; both ends are single tip vertices, as a ring of zero
        // radius there would give facets without area.
        for (int32_t m = 1; m < 14; ++m) {
            // The radius is sqrt(2/3) q, and the height is negative because p counts compression
            // as positive. For the modified model with M = 1 and p0 = 300, p = 150 gives q = 150,
            // a radius of 122.5 and a height of -259.8.
            const double p = p0 * t[m], r = 0.81649658092772603 * evaluateCamClayLocus(set, p, p0);
            for (int32_t i = 0; i < 16; ++i) b.add(r, 2.0 * M_PI * i / 16, -sqrt3 * p);
        }
        const int32_t last = b.add(0.0, 0.0, -sqrt3 * p0, true);
        // Stations count from 1 and i wraps at 16: at(2, 16) is vertex 17, the first of the second
        // ring.
        auto at = [&](int32_t station, int32_t i) { return first + 1 + 16 * (station - 1) + i % 16; };
        for (int32_t i = 0; i < 16; ++i) b.facet(first, at(1, i), at(1, i + 1));
        for (int32_t m = 2; m < 14; ++m)
            for (int32_t i = 0; i < 16; ++i) {
                b.facet(at(m - 1, i), at(m, i), at(m - 1, i + 1));
                b.facet(at(m - 1, i + 1), at(m, i), at(m, i + 1));
            }
        for (int32_t i = 0; i < 16; ++i) b.facet(at(13, i), last, at(13, i + 1));
        built = true;
        break;
    }
    default: break;
    }
    if (!built) *table = FailureFacetTable{};
    return built;
}

void buildCriticalStateConeFacets(double M, double p0, FailureFacetTable* table) {
    *table = FailureFacetTable{};
    table->smooth = true;
    FacetTableBuilder b{table};
    // The ring at plot height p0 (the mean stress p0 / sqrt 3), where q = M p lies sqrt(2/3) q from the axis.
    const double z = -p0, rho = 0.47140452079103168 * M * p0;
    for (int32_t i = 0; i < 20; ++i) b.add(rho, 2.0 * M_PI * i / 20, z);
    const int32_t apex = b.add(0.0, 0.0, 0.0, true);
    // The apex lights from the ring's centre as its sides do.
    table->axisHeight[(size_t)apex] = z;
    for (int32_t i = 0; i < 20; ++i) b.facet(i, apex, (i + 1) % 20), b.edge((i + 1) % 20, i);
    table->upperEdgeFrom = (int32_t)table->edges.size();
}

namespace {

// A vertex's distance from the hydrostatic axis.
double radiusFromAxis(const std::array<double, 3>& v) {
    const double m = (v[0] + v[1] + v[2]) / 3.0;
    return std::sqrt((v[0] - m) * (v[0] - m) + (v[1] - m) * (v[1] - m) + (v[2] - m) * (v[2] - m));
}

// The larger radius of the six corners from vertex first: the compression corner.
double hexagonRadius(const FailureFacetTable& t, size_t first) {
    double r = 0;
    for (size_t j = first; j < first + 6 && j < t.vertices.size(); ++j) r = std::max(r, radiusFromAxis(t.vertices[j]));
    return r;
}

}  // namespace

// Sizes the plane from the facet table, relying on the vertex order of buildFailureFacetTable. For
// the pyramid, cone and Hoek-Brown tables an unexpected vertex count, such as that of an empty
// table, gives 0.
double computePhiPlaneHalfSize(const FailureFacetTable& t, int16_t materialModel, double planeHeight, double p0) {
    const size_t n = t.vertices.size();
    switch (materialModel) {
    case materialVonMises:
    case materialTresca: return n ? 2.5 * radiusFromAxis(t.vertices[0]) : 0.0;
    case materialMohrCoulomb:
    case materialDruckerPrager: {
        const bool mohr = materialModel == materialMohrCoulomb;
        const size_t apex = mohr ? 6 : 20;
        if (n != apex + 1) return 0.0;
        const double za = t.axisHeight[apex], zL = t.axisHeight[0];
        double base = 0;
        for (size_t i = 0; i < apex; ++i) base = std::max(base, radiusFromAxis(t.vertices[i]));
        // The surface narrows linearly toward the apex, so its size at the plane is a share of the
        // base. With za = 50, zL = -350 and the plane at -150 the share is 0.5, and a base radius
        // of 200 gives 150. The lower limit keeps the plane from shrinking to a point near the
        // apex, the upper one holds it beyond the base.
        const double lambda = std::clamp((planeHeight - za) / (zL - za), mohr ? 0.5 : 0.3, 1.0);
        return 1.5 * base * lambda;
    }
    case materialHoekBrown:
    case materialHoekBrownExtended: {
        if (n != 79) return 0.0;
        // Ring k's corners are vertices 1 + 6 k to 6 + 6 k.
        auto height = [&](int32_t k) { return t.axisHeight[(size_t)(1 + 6 * k)]; };
        // Ring 4 supplies the size whenever the plane lies outside rings 4 to 12; between two of
        // those rings the radius is interpolated below. Rings of equal height are skipped, as the
        // interpolation would divide by zero.
        double h = 2.5 * hexagonRadius(t, 1 + 6 * 4);
        for (int32_t k = 5; k <= 12; ++k) {
            const double a = height(k - 1), b = height(k);
            if (planeHeight < std::min(a, b) || planeHeight > std::max(a, b) || a == b) continue;
            const double ra = hexagonRadius(t, (size_t)(1 + 6 * (k - 1))), rb = hexagonRadius(t, (size_t)(1 + 6 * k));
            h = 2.5 * (ra + (rb - ra) * (planeHeight - a) / (b - a));
        }
        return h;
    }
    case materialCamClay:
    case materialModifiedCamClay: return 0.81649658092772603 * p0;
    default: return 0.0;
    }
}

// A square around the axis in the plane where the three principal stresses add up to sum. The
// directions e1 and e2 are perpendicular unit deviators, so no corner changes that sum. The length
// h runs from the centre to a corner: h = 100 makes a side of 141.4.
void buildPhiPlaneCorners(double sum, double h, double corners[4][3]) {
    const double r6 = std::sqrt(6.0), r2 = std::sqrt(2.0), p = sum / 3.0;
    const double e1[3] = {2 / r6, -1 / r6, -1 / r6}, e2[3] = {0, 1 / r2, -1 / r2};
    for (int i = 0; i < 4; ++i) {
        const double a = M_PI / 4 + i * M_PI / 2, c = std::cos(a), s = std::sin(a);
        for (int k = 0; k < 3; ++k) corners[i][k] = p + h * (c * e1[k] + s * e2[k]);
    }
}

bool solveHoekBrownMeanStress(double sci, double gsi, double s, double mb, double p, bool extension, double* root) {
    // The exponent a comes from gsi: at 100 the two exponentials cancel and a = 0.5, n = 2. The
    // unknown x is sqrt(J2), and t tells how fast the minor principal stress falls with it, twice
    // as fast in extension as in compression. Compression is positive from here on, hence pc = -p.
    const double a = 0.5 + (std::exp(-gsi / 15.0) - std::exp(-20.0 / 3.0)) / 6.0, n = 1.0 / a;
    const double pc = -p, k = mb / sci, t = (extension ? -1.1547005383792517 : -0.5773502691896258) * k;
    const double w = -std::pow(1.7320508075688772 / sci, n);
    auto residual = [&](double x) { return x < 1e-10 ? k * pc + s : t * x + w * std::pow(x, n) + k * pc + s; };
    *root = 0.0;
    // Beyond the apex the surface has closed: no deviator is left.
    if (k * pc + s <= 0.0) return true;
    double x = 0.1;
    for (int i = 0; i < 100; ++i) {
        // Newton's step. Close to zero the power term is dropped along with its slope, which would
        // otherwise divide by x.
        double f, df;
        if (x < 1e-10) f = k * pc + s, df = t;
        else f = t * x + w * std::pow(x, n) + k * pc + s, df = n * w * std::pow(x, n) / x + t;
        // A flat or non-finite slope gives no usable step; the last x is still handed out, with
        // false.
        if (df == 0.0 || !std::isfinite(df)) break;
        double next = x - f / df;
        // The root is positive: a step past zero halves the way there.
        if (next <= 0.0) next = 0.5 * x;
        const bool settled = std::fabs(next - x) <= 1e-15 * std::fmax(1.0, std::fabs(next));
        x = next;
        if (settled) {
            *root = x;
            // Small steps alone do not prove a root, so the equation itself is checked too,
            // relative to its value at x = 0.
            return std::fabs(residual(x)) <= 1e-10 * std::fmax(1.0, k * pc + s);
        }
    }
    *root = x;
    return false;
}

namespace {

// Tries eleven minor stresses evenly spaced from low to high. For each, the envelope's slope d
// gives the normal stress at which its Mohr circle touches the shear envelope, and the sample
// closest to sigmaN wins. Samples where the strength term is not positive are skipped; if that
// leaves none, the shear is 0 and the index 0.
double scanHoekBrownEnvelope(double a, double mb, double sci, double s, double sigmaN, double low, double high,
                             int* bestIndex, double* bestMinor) {
    double best = 1e29, shear = 0.0;
    *bestIndex = 0, *bestMinor = low;
    for (int i = 0; i <= 10; ++i) {
        const double minor = low + i * (high - low) / 10.0;
        const double o = mb * minor / sci + s;
        if (o <= 0.0) continue;
        const double difference = sci * std::pow(o, a), d = 1.0 + a * mb * std::pow(o, a - 1.0);
        const double normal = minor + difference / (d + 1.0);
        const double miss = (sigmaN - normal) * (sigmaN - normal);
        if (miss < best) best = miss, *bestIndex = i, *bestMinor = minor, shear = (sigmaN - minor) * std::sqrt(d);
    }
    return shear;
}

}  // namespace

double computeHoekBrownEnvelopeShear(double a, double mb, double sci, double s, double sigmaN, double low, double high,
                                     double* bestMinor) {
    double shear = 0.0;
    int index = 0;
    // Enough narrowing steps for the envelope to double precision; the interval may first move up.
    for (int scan = 0; scan < 40; ++scan) {
        shear = scanHoekBrownEnvelope(a, mb, sci, s, sigmaN, low, high, &index, bestMinor);
        const double width = high - low;
        if (width <= 1e-15 * std::fmax(1.0, std::fabs(low))) break;
        // The best sample at the upper end means the match may lie higher, so the interval moves
        // up by its own width without narrowing: 0 to 10 becomes 10 to 20.
        if (index == 10) {
            low += width, high += width;
        } else {
            // Narrows to the neighbours of the best sample: in 0 to 10, index 4 leaves 3 to 5, and
            // index 0 leaves 0 to 1. In the next line low is assigned first, because high is
            // counted from the new low.
            const double step = width / 10.0, from = low + (index - 1) * step;
            low = index == 0 ? low : from, high = low + (index == 0 ? 1 : 2) * step;
        }
    }
    return shear;
}

// A null set or another model leaves out untouched. Otherwise the lines are filled in even when
// the result is false because the slopes or M are out of order.
bool camClayLinesOf(const PropertySet* set, CamClayLines* out) {
    if (!set || !isCamClayModel((MaterialModelCode)set->materialModel)) return false;
    const PropertyParameters& par = set->parameters;
    CamClayLines& l = *out;
    l.lambda = par.normalCompressionSlope[0], l.kappa = par.swellingSlope[0], l.M = par.criticalStateFriction[0];
    l.Gamma = 1.0 + par.criticalStateVoidRatio[0];
    l.modified = set->materialModel == materialModifiedCamClay;
    // Places the normal consolidation line so that the yield locus meets the critical state at p0
    // / 2 in the modified model and at p0 / e (Euler's number) in the original one. With slopes
    // 0.2 and 0.05 and Gamma = 2, N is 2.104 or 2.15.
    l.N = l.Gamma + (l.lambda - l.kappa) * (l.modified ? std::log(2.0) : 1.0);
    return l.lambda > 0.0 && l.lambda > l.kappa && l.M > 0.0;
}

double normalConsolidationMeanStress(const CamClayLines& l, double e) { return std::exp((l.N - 1.0 - e) / l.lambda); }

double criticalStateMeanStress(const CamClayLines& l, double e) { return std::exp((l.Gamma - 1.0 - e) / l.lambda); }

// Takes p and p0 positive in compression and gives 0 outside the locus, which also keeps the root
// and the logarithm within their domains. With M = 1 and p0 = 200, p = 100 gives 100 in the
// modified model and 69.3 in the original.
double camClayLocusDeviator(const CamClayLines& l, double p, double p0) {
    if (p < 1e-6 || p >= p0) return 0.0;
    return l.modified ? l.M * std::sqrt(p * (p0 - p)) : l.M * p * std::log(p0 / p);
}

double stateBoundaryDeviator(const CamClayLines& l, double p, double e) {
    if (p < 1e-6) return 0.0;
    // Follows the swelling line through (p, e) to its meeting with the normal consolidation line,
    // which gives the p0 of the locus at this void ratio. It needs lambda greater than kappa. A p0
    // not above p lies outside the boundary and gives 0.
    const double p0 = std::exp((l.N - 1.0 - e - l.kappa * std::log(p)) / (l.lambda - l.kappa));
    return camClayLocusDeviator(l, p, p0);
}

// The deviator at the critical state, reached at p0 / 2 in the modified model and at p0 / e in the
// original: with M = 1 and p0 = 200 it is 100 or 73.6.
double computeCamClayCriticalDeviator(const CamClayLines& l, double p0) {
    return l.modified ? 0.5 * l.M * p0 : l.M * p0 / std::exp(1.0);
}

// The inverse of camClayLocusDeviator: finds the p0 whose locus passes through (p, q), then the
// void ratio on that locus's swelling line. In the modified model with M = 1, p = 100 and q = 100
// give p0 = 200. A p that is not positive leaves both outputs untouched.
bool camClayStateOfStress(const CamClayLines& l, double p, double q, double* p0, double* e) {
    if (!(p > 0.0)) return false;
    *p0 = l.modified ? p + q * q / (p * l.M * l.M) : p * std::exp(q / (l.M * p));
    *e = l.N - 1.0 - l.lambda * std::log(*p0) + l.kappa * std::log(*p0 / p);
    return true;
}

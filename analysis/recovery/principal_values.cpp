// Invariants, principal values and directions of point stresses and strains. The
// 3-D values come from the closed-form roots of the characteristic cubic; their
// directions from cross products of rows of the shifted tensor.
#include "analysis/recovery/principal_values.h"

#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// 3 sqrt(3), of the Lode angle's sine.
constexpr double threeRootThree = 5.19615242271;
// The cubic's three roots are cosines a third of a turn apart; these shifts give the second and
// third.
constexpr double twoThirdsPi = 2.0943951023931953;
constexpr double fourThirdsPi = 4.1887902047863905;
// At a J2 below this computeLodeAngle returns 0 instead of dividing by a vanishing power of it.
constexpr double smallestJ2 = 1e-15;
// A direction whose squared length stays below this is taken as not found.
constexpr double shortestDirection = 1e-10;
// Compared with the Mohr circle's radius in the input's own units, so strains with a radius of
// 1e-10 or less get zero cosines too.
constexpr double smallestRadius = 1e-10;

// A null set gives -1 instead of being dereferenced.
int16_t typeOf(const PropertySet* set) { return set ? set->elementType : -1; }

// An engineering shear strain is twice the tensor component: 0.002 enters the formulas as 0.001.
double shearFactor(int16_t stressFlag) { return stressFlag == principalOfStress ? 1.0 : 0.5; }

// Maximum shear from the extreme values: half their difference for stresses, all of it for strains.
double maximumShear(double largest, double smallest, int16_t stressFlag) {
    // Extremes 70 and -30 give 50 as stresses; 0.003 and -0.001 give 0.004 as strains, an
    // engineering shear.
    return stressFlag == principalOfStress ? 0.5 * (largest - smallest) : largest - smallest;
}

// out is written while a and b are still being read, so it must not overlap either of them.
void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}


// Scales v to unit length; false when it has none to scale.
bool normaliseDirection(double v[3]) {
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The negated comparison also turns away a NaN length; v then stays as it was.
    if (!(length > 0.0)) return false;
    for (int k = 0; k < 3; ++k) v[k] /= length;
    return true;
}

// The fixed row pair of (S - λI) is parallel for some simple roots (a uniaxial σx) and
// every pair vanishes for a repeated one. A direction the pair missed is the longest cross
// of any pair; one that is still no principal direction, or runs along one kept before,
// is left to the completion: equal values leave their directions free, and any
// right-handed frame through the ones found is principal. Three equal values have no
// distinct direction: zero cosines, as the plane states give.
void completePrincipalFrame(const double s[3][3], const double lambda[3], double d[3][4]) {
    // The largest component sets the tolerances that carry units, so stresses in the millions and
    // strains near 1e-6 are judged alike. On entry d holds the raw crosses of
    // computePrincipalStresses; its fourth column is not touched here.
    double scale = 0.0;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) scale = std::max(scale, std::fabs(s[a][b]));
    bool found[3];
    for (int i = 0; i < 3; ++i) {
        // A cross of rows that nearly vanish points nowhere in particular.
        const double raw = std::sqrt(d[i][0] * d[i][0] + d[i][1] * d[i][1] + d[i][2] * d[i][2]);
        // A cross of two rows grows with the square of the stress, hence scale squared. For a zero
        // tensor the test reads 0 > 0, nothing is found, and the cosines end at zero.
        found[i] = raw > 1e-10 * scale * scale && normaliseDirection(d[i]);
        if (scale > 0.0) {
            // The largest component of S d - λ d, which is near zero for a principal direction of
            // unit length. It stays 0 for a direction not found.
            double residual = 0.0;
            for (int a = 0; found[i] && a < 3; ++a) {
                double r = -lambda[i] * d[i][a];
                for (int b = 0; b < 3; ++b) r += s[a][b] * d[i][b];
                residual = std::max(residual, std::fabs(r));
            }
            // Most directions are principal at once: the pairs' crosses only for the others.
            if (!found[i] || residual > 1e-9 * scale) {
                // Rows divided by scale have no unit, so the bound of 1e-20 on the squared length
                // means a cross of length 1e-10 for any input.
                double m[3][3], best = 0.0, longest[3] = {0, 0, 0};
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) m[a][b] = (s[a][b] - (a == b ? lambda[i] : 0.0)) / scale;
                for (int a = 0; a < 3; ++a) {
                    double c[3];
                    cross(m[a], m[(a + 1) % 3], c);
                    const double l = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
                    if (l > best) best = l, longest[0] = c[0], longest[1] = c[1], longest[2] = c[2];
                }
                if (best > 1e-20) {
                    for (int k = 0; k < 3; ++k) d[i][k] = longest[k];
                    found[i] = normaliseDirection(d[i]);
                } else if (residual > 1e-9 * scale) {
                    found[i] = false;
                }
            }
        }
        // Two equal roots can yield the same direction twice. The later one is dropped, so that
        // the completion puts a perpendicular one in its place.
        for (int j = 0; j < i && found[i]; ++j)
            if (found[j] && std::fabs(d[i][0] * d[j][0] + d[i][1] * d[j][1] + d[i][2] * d[j][2]) > 1e-9) found[i] = false;
    }
    const int count = (int)found[0] + (int)found[1] + (int)found[2];
    if (count == 0) {
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) d[i][k] = 0.0;
    } else if (count == 1) {
        // Taking j and m in cyclic order after i makes the frame right-handed. Crossing with the
        // axis of the smallest component avoids a near-zero product. If row 1 is (1, 0, 0), the y
        // axis is taken: row 2 becomes (0, 0, 1) and row 0 becomes (0, -1, 0).
        const int i = found[0] ? 0 : found[1] ? 1 : 2, j = (i + 1) % 3, m = (i + 2) % 3;
        const double axis[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        int least = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(d[i][k]) < std::fabs(d[i][least])) least = k;
        cross(d[i], axis[least], d[j]);
        normaliseDirection(d[j]);
        cross(d[i], d[j], d[m]);
    } else if (count == 2) {
        // The cyclic order of the two factors keeps i, j, m right-handed here as well.
        const int m = !found[0] ? 0 : !found[1] ? 1 : 2;
        cross(d[(m + 1) % 3], d[(m + 2) % 3], d[m]);
        normaliseDirection(d[m]);
    }
}

}  // namespace

// Index 2 is the shear in the plane layouts, so the out-of-plane normal is read from index 3.
// Plane stress, plates and shells have none, yet the sum is still divided by three: 30 and 60 give
// 30.
double computeMeanStress(const PropertySet* set, const double* s) {
    switch (typeOf(set)) {
    case elementPlaneStrain: case elementAxisymmetric: return (s[0] + s[1] + s[3]) / 3.0;
    case elementSolid: return (s[0] + s[1] + s[2]) / 3.0;
    case elementPlaneStress: case elementPlate: case elementShell: return (s[0] + s[1]) / 3.0;
    default: return invariantSentinel;
    }
}

// The plane layouts are reordered so that d[2] is the out-of-plane normal and d[3] the shear, as
// the invariants below expect. Plane stress (30, 60, 5) with p = 30 gives (0, 30, -30, 5). Only
// solids fill d[4] and d[5].
void computeDeviatoricStress(const PropertySet* set, double p, const double* s, double* d) {
    switch (typeOf(set)) {
    case elementPlaneStrain: case elementAxisymmetric:
        d[0] = s[0] - p, d[1] = s[1] - p, d[2] = s[3] - p, d[3] = s[2];
        break;
    case elementSolid:
        d[0] = s[0] - p, d[1] = s[1] - p, d[2] = s[2] - p;
        d[3] = s[3], d[4] = s[4], d[5] = s[5];
        break;
    case elementPlaneStress: case elementPlate: case elementShell:
        d[0] = s[0] - p, d[1] = s[1] - p, d[2] = -p, d[3] = s[2];
        break;
    default: break;
    }
}

double computeSecondDeviatoricInvariant(const PropertySet* set, const double* d) {
    // For the deviator (0, 30, -30, 5) this is 0.5 * 1800 + 25 = 925.
    double j2 = 0.5 * (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + d[3] * d[3];
    if (typeOf(set) == 5) j2 += d[4] * d[4] + d[5] * d[5];
    return j2;
}

double computeThirdDeviatoricInvariant(const PropertySet* set, const double* d, double j2) {
    switch (typeOf(set)) {
    // Since the deviatoric normals add up to zero, d[2]² - j2 equals d[0] d[1] - d[3]², the
    // in-plane determinant. With (0, 30, -30, 5) and j2 = 925 the result is (900 - 925) * -30 =
    // 750.
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: return (d[2] * d[2] - j2) * d[2];
    case elementSolid:
        return d[0] * d[1] * d[2] + 2.0 * d[3] * d[4] * d[5] - d[0] * d[4] * d[4] - d[1] * d[5] * d[5] -
               d[2] * d[3] * d[3];
    default: return invariantSentinel;
    }
}

double computeLodeAngle(const PropertySet* set, const double* d, double j2) {
    if (j2 < smallestJ2) return 0.0;
    double j3 = computeThirdDeviatoricInvariant(set, d, j2);
    // The sine of three times the angle. Uniaxial tension of 3 in a solid has the deviator (2, -1,
    // -1), J2 = 3 and J3 = 2, which gives -1 and so an angle of -30 degrees.
    double f = -threeRootThree * j3 / (2.0 * j2 * std::sqrt(j2));
    // Rounding can carry the sine slightly past 1, where asin would return NaN.
    if (f > 1.0) f = 1.0;
    if (f < -1.0) f = -1.0;
    return std::asin(f) / 3.0;
}

double computeEquivalentStrain(const PropertySet* set, const double* strain, int16_t count) {
    double e[6] = {0, 0, 0, 0, 0, 0};
    // Components beyond count stay zero. The change of sign does not alter the result, because
    // only squares of differences and shears enter it.
    for (int16_t k = 0; k < count && k < 6; ++k) e[k] = -strain[k];
    double d[3], g[3] = {0, 0, 0};
    switch (typeOf(set)) {
    case elementPlaneStress: case elementAxisymmetric:
        d[0] = e[0] - e[1], d[1] = e[1] - e[3], d[2] = e[3] - e[0], g[0] = e[2];
        break;
    case elementPlaneStrain:
        // The out-of-plane strain is zero here, so the differences with it reduce to single
        // components and e[3] is not read.
        d[0] = e[0] - e[1], d[1] = e[1], d[2] = -e[0], g[0] = e[2];
        break;
    case elementSolid:
        d[0] = e[0] - e[1], d[1] = e[1] - e[2], d[2] = e[2] - e[0];
        g[0] = e[3], g[1] = e[4], g[2] = e[5];
        break;
    default: return 0.0;
    }
    double normal = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double shear = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    // The shears are engineering strains, hence 0.75. A solid strained by (0.002, -0.001, -0.001)
    // has normal = 18e-6, a root of 0.003 and the result 0.002, its axial strain.
    return std::sqrt(0.5 * normal + 0.75 * shear) / 1.5;
}

void computePlanePrincipalValues(const double* v, double* values, double rows[2][3], bool directionsWanted,
                                 int16_t stressFlag) {
    double sx = v[0], sy = v[1], t = v[2] * shearFactor(stressFlag);
    // Centre and half difference of Mohr's circle. For (50, -10, 40) as stresses c = 20, h = 30
    // and r = 50, so the values are 70 and -30.
    double c = (sx + sy) * 0.5, h = (sx - sy) * 0.5;
    double r = computeGuardedSquareRoot(h * h + t * t);
    values[0] = c + r;
    values[1] = c - r;
    if (!directionsWanted) return;
    double cosine = 0.0, sine = 0.0;
    if (std::fabs(r) > smallestRadius) {
        // The arc cosine yields the doubled angle without its sign; the shear's sign decides which
        // way the axis turns. In the example above cos = 0.6, about 53.1 degrees, so the first
        // direction lies 26.6 degrees from x.
        double twice = computeGuardedArcCosine(h / r);
        if (t < 0.0) twice = -twice;
        cosine = std::cos(twice * 0.5);
        sine = std::sin(twice * 0.5);
    }
    rows[0][0] = cosine, rows[0][1] = sine, rows[0][2] = values[0];
    rows[1][0] = -sine, rows[1][1] = cosine, rows[1][2] = values[1];
}

void computePrincipalStresses(const double* v, double* values, double rows[3][4], bool directionsWanted,
                              int16_t stressFlag) {
    double f = shearFactor(stressFlag);
    double sx = v[0], sy = v[1], sz = v[2], txy = v[3] * f, tyz = v[4] * f, tzx = v[5] * f;
    double i1 = sx + sy + sz;
    double i2 = sx * sy + sy * sz + sz * sx - txy * txy - tyz * tyz - tzx * tzx;
    double i3 = sx * sy * sz + 2.0 * txy * tyz * tzx - sx * tyz * tyz - sy * tzx * tzx - sz * txy * txy;
    // With λ = i1 / 3 + x the characteristic cubic becomes x³ - q x + r = 0, which the cosine form
    // below solves. A uniaxial stress of 3 gives q = 3, r = -2, t = w = 1 and alpha = 0, hence the
    // roots 3, 0 and 0.
    double q = i1 * i1 / 3.0 - i2;
    double r = i1 * i2 / 3.0 - i3 - 2.0 * i1 * i1 * i1 / 27.0;
    double t = computeGuardedSquareRoot(q * q * q / 27.0);
    double w = computeGuardedSquareRoot(q / 3.0);
    // Equal roots leave t at 0: any angle gives the one value.
    double alpha = t > 0.0 ? computeGuardedArcCosine(-r / t * 0.5) : 0.0;
    double lambda[3] = {i1 / 3.0 + 2.0 * w * std::cos(alpha / 3.0),
                        i1 / 3.0 + 2.0 * w * std::cos(alpha / 3.0 + twoThirdsPi),
                        i1 / 3.0 + 2.0 * w * std::cos(alpha / 3.0 + fourThirdsPi)};
    double d[3][4] = {};
    if (directionsWanted) {
        const double s[3][3] = {{sx, txy, tzx}, {txy, sy, tyz}, {tzx, tyz, sz}};
        // Each root is tied to one row pair, so a vanishing cross moves the roots on by one place
        // and starts again. The third pass does not rotate: it must fill all three rows of d for
        // the roots as they then stand.
        for (int pass = 0; pass < 3; ++pass) {
            bool rotate = false;
            for (int i = 0; i < 3 && !rotate; ++i) {
                double m[3][3];
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) m[a][b] = s[a][b] - (a == b ? lambda[i] : 0.0);
                // A principal direction is perpendicular to every row of S - λI, so the cross of
                // two independent rows points along it.
                cross(m[(i + 1) % 3], m[(i + 2) % 3], d[i]);
                if (i != 1)
                    for (int k = 0; k < 3; ++k) d[i][k] = -d[i][k];
                double length = d[i][0] * d[i][0] + d[i][1] * d[i][1] + d[i][2] * d[i][2];
                rotate = length < shortestDirection && pass < 2;
            }
            if (!rotate) break;
            double first = lambda[0];
            lambda[0] = lambda[1], lambda[1] = lambda[2], lambda[2] = first;
        }
        // Must come before the sort, while d[i] still belongs to lambda[i]; column 3 then carries
        // the value along when rows are swapped.
        completePrincipalFrame(s, lambda, d);
        for (int i = 0; i < 3; ++i) d[i][3] = lambda[i];
    }
    // These three exchanges in this order sort any three values descending.
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& p : pairs)
        if (lambda[p[0]] < lambda[p[1]]) {
            std::swap(lambda[p[0]], lambda[p[1]]);
            if (directionsWanted)
                for (int k = 0; k < 4; ++k) std::swap(d[p[0]][k], d[p[1]][k]);
        }
    for (int i = 0; i < 3; ++i) values[i] = lambda[i];
    if (!directionsWanted) return;
    double c[3];
    // Swapping rows can turn the frame left-handed. Reversing the third axis restores it, and a
    // reversed axis is still principal.
    cross(d[0], d[1], c);
    if (c[0] * d[2][0] + c[1] * d[2][1] + c[2] * d[2][2] < 0.0)
        for (int k = 0; k < 3; ++k) d[2][k] = -d[2][k];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k) rows[i][k] = d[i][k];
}

void computePrincipalValues(const PropertySet* set, const double* v, double* values, int16_t stressFlag) {
    double rows2[2][3];
    switch (typeOf(set)) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementPlate:
        computePlanePrincipalValues(v, values, rows2, false, stressFlag);
        values[2] = maximumShear(values[0], values[1], stressFlag);
        break;
    case elementShell: {
        computePlanePrincipalValues(v, values, rows2, false, stressFlag);
        values[2] = 0.0;
        // The bending part starts at index 5, after three membrane components and two transverse
        // shears, and writes values[3] and values[4].
        computePlanePrincipalValues(v + 5, values + 3, rows2, false, stressFlag);
        values[5] = maximumShear(values[0], values[1], stressFlag);
        break;
    }
    case elementSolid: {
        double rows3[3][4];
        computePrincipalStresses(v, values, rows3, false, stressFlag);
        // The values come back in descending order, so the first and third are the extremes.
        values[3] = maximumShear(values[0], values[2], stressFlag);
        break;
    }
    default: break;
    }
}

void computePrincipalDirections(const PropertySet* set, const double* v, double rows[6][4], const double (*axes)[3],
                                int16_t stressFlag) {
    double values[3];
    switch (typeOf(set)) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementPlate: {
        double r[2][3];
        computePlanePrincipalValues(v, values, r, true, stressFlag);
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 3; ++k) rows[i][k] = r[i][k];
        break;
    }
    case elementShell: {
        for (int part = 0; part < 2; ++part) {
            double r[2][3];
            computePlanePrincipalValues(v + 5 * part, values, r, true, stressFlag);
            for (int i = 0; i < 2; ++i) {
                // Membrane rows go to 0 and 1, bending rows to 3 and 4; rows 2 and 5 are left
                // unwritten. Without axes the cosines stay in the element's own plane with a zero
                // third component.
                double* row = rows[3 * part + i];
                for (int s = 0; s < 3; ++s)
                    row[s] = axes ? axes[s][0] * r[i][0] + axes[s][1] * r[i][1] : (s < 2 ? r[i][s] : 0.0);
                row[3] = r[i][2];
            }
        }
        break;
    }
    case elementSolid: {
        double r[3][4];
        computePrincipalStresses(v, values, r, true, stressFlag);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k) rows[i][k] = r[i][k];
        break;
    }
    default: break;
    }
}

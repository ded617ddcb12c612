// Point updates, tangents and corrections of the elasto-plastic runs.
#include "analysis/constitutive/plastic_points.h"

#include "analysis/recovery/principal_values.h"
#include "analysis/constitutive/yield_functions.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "platform/reporting.h"

#include <algorithm>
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

// Hoek-Brown's envelope over principal stresses t (tension positive): a face (i, j)
// is t_i - t_j = sc (s - mb t_i / sc)^a, with t_i the largest and t_j the smallest.
struct RockEnvelope {
    double sc, mb, s, a;
    double base(double t) const { return s - mb * t / sc; }
    double apex() const { return s * sc / mb; }
};

// The closest-point return of the trial principal stresses onto `count` faces at once
// (one face, an edge of two, where two principal stresses meet), by Newton's method
// on the stresses and the faces' multipliers in the elastic compliance C. The first
// `free` stresses move; a third held at zero (plane stress) takes part in the faces
// only. False when it leaves the envelope's domain, does not converge, a multiplier is
// negative or a face is not the one of the returned stresses' order.
bool returnOntoRockFaces(const RockEnvelope& h, const double C[3][3], int16_t free, const double* trial,
                         const int16_t (*faces)[2], int16_t count, double* t, double* lambda) {
    for (int16_t i = 0; i < 3; ++i) t[i] = trial[i];
    // Start below the apex, where the faces are defined.
    for (int16_t k = 0; k < count; ++k) {
        int16_t i = faces[k][0];
        if (i < free && h.base(t[i]) <= 0.0) t[i] = 0.5 * h.apex() - 0.1 * std::fabs(h.apex());
        lambda[k] = 0.0;
    }
    const int16_t size = free + count;
    for (int32_t iteration = 0; iteration < 60; ++iteration) {
        double J[5][5] = {}, r[5] = {};
        for (int16_t i = 0; i < free; ++i)
            for (int16_t j = 0; j < free; ++j) {
                J[i][j] = C[i][j];
                r[i] += C[i][j] * (t[j] - trial[j]);
            }
        double largest = 0.0;
        for (int16_t k = 0; k < count; ++k) {
            int16_t i = faces[k][0], j = faces[k][1];
            double b = h.base(t[i]);
            if (b <= 0.0) return false;
            double gi = 1.0 + h.a * h.mb * std::pow(b, h.a - 1.0);
            double hi = h.a * (1.0 - h.a) * h.mb * h.mb / h.sc * std::pow(b, h.a - 2.0);
            double f = t[i] - t[j] - h.sc * std::pow(b, h.a);
            largest = std::max(largest, std::fabs(f));
            r[free + k] = f;
            if (i < free) {
                r[i] += lambda[k] * gi;
                J[i][i] += lambda[k] * hi;
                J[i][free + k] = J[free + k][i] = gi;
            }
            if (j < free) {
                r[j] -= lambda[k];
                J[j][free + k] = J[free + k][j] = -1.0;
            }
        }
        double scale = h.sc;
        for (int16_t i = 0; i < 3; ++i) scale = std::max(scale, std::fabs(trial[i]));
        double moved = 0.0;
        for (int16_t i = 0; i < free; ++i) moved = std::max(moved, std::fabs(r[i]) * C[i][i]);
        if (largest < 1e-13 * scale && moved < 1e-13 * scale) {
            for (int16_t k = 0; k < count; ++k)
                if (lambda[k] < 0.0) return false;
            for (int16_t k = 0; k < count; ++k)
                for (int16_t m = 0; m < 3; ++m)
                    if (t[m] > t[faces[k][0]] + 1e-10 * scale || t[m] < t[faces[k][1]] - 1e-10 * scale) return false;
            return true;
        }
        // Gauss elimination with partial pivoting: the system is indefinite.
        double x[5];
        for (int16_t i = 0; i < size; ++i) x[i] = -r[i];
        for (int16_t c = 0; c < size; ++c) {
            int16_t p = c;
            for (int16_t i = c + 1; i < size; ++i)
                if (std::fabs(J[i][c]) > std::fabs(J[p][c])) p = i;
            if (std::fabs(J[p][c]) < 1e-300) return false;
            if (p != c) {
                for (int16_t j = 0; j < size; ++j) std::swap(J[c][j], J[p][j]);
                std::swap(x[c], x[p]);
            }
            for (int16_t i = c + 1; i < size; ++i) {
                double q = J[i][c] / J[c][c];
                for (int16_t j = c; j < size; ++j) J[i][j] -= q * J[c][j];
                x[i] -= q * x[c];
            }
        }
        for (int16_t i = size - 1; i >= 0; --i) {
            for (int16_t j = i + 1; j < size; ++j) x[i] -= J[i][j] * x[j];
            x[i] /= J[i][i];
        }
        // A step that would cross the apex is halved until it does not.
        double step = 1.0;
        for (int16_t cut = 0; cut < 40; ++cut, step *= 0.5) {
            bool inside = true;
            for (int16_t k = 0; k < count && inside; ++k) {
                int16_t i = faces[k][0];
                if (i < free) inside = h.base(t[i] + step * x[i]) > 0.0;
            }
            if (inside) break;
        }
        for (int16_t i = 0; i < free; ++i) t[i] += step * x[i];
        for (int16_t k = 0; k < count; ++k) lambda[k] += step * x[free + k];
    }
    return false;
}

// The eigenvalues and unit eigenvectors (columns of V) of a symmetric 3 x 3 matrix, by
// Jacobi rotations: to the roundoff of the matrix, which the return's 1e-6 needs.
void decomposeSymmetric(double A[3][3], double* values, double V[3][3]) {
    for (int16_t i = 0; i < 3; ++i)
        for (int16_t j = 0; j < 3; ++j) V[i][j] = i == j ? 1.0 : 0.0;
    for (int32_t sweep = 0; sweep < 50; ++sweep) {
        double off = std::fabs(A[0][1]) + std::fabs(A[0][2]) + std::fabs(A[1][2]);
        double size = std::fabs(A[0][0]) + std::fabs(A[1][1]) + std::fabs(A[2][2]);
        if (off <= 1e-17 * size || off == 0.0) break;
        for (int16_t p = 0; p < 2; ++p)
            for (int16_t q = p + 1; q < 3; ++q) {
                if (A[p][q] == 0.0) continue;
                double theta = 0.5 * (A[q][q] - A[p][p]) / A[p][q];
                double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int16_t k = 0; k < 3; ++k) {
                    double akp = A[k][p], akq = A[k][q];
                    A[k][p] = c * akp - s * akq, A[k][q] = s * akp + c * akq;
                }
                for (int16_t k = 0; k < 3; ++k) {
                    double apk = A[p][k], aqk = A[q][k];
                    A[p][k] = c * apk - s * aqk, A[q][k] = s * apk + c * aqk;
                }
                for (int16_t k = 0; k < 3; ++k) {
                    double vkp = V[k][p], vkq = V[k][q];
                    V[k][p] = c * vkp - s * vkq, V[k][q] = s * vkp + c * vkq;
                }
            }
    }
    for (int16_t i = 0; i < 3; ++i) values[i] = A[i][i];
}

// The tangent of a plane point's return (n x n, row stride 6) in its model axes. In the
// principal axes, the normal block is the return's algorithmic modulus (nothing at the
// apex) and the in-plane shear the elastic G scaled by how much the return narrowed the
// principal difference; `angle` turns the principal axes to the model's.
void computeRockReturnTangent(const RockEnvelope& h, const double C[3][3], int16_t free, const double* p,
                              const double* t, const int16_t (*faces)[2], int16_t count, const double* lambda,
                              double G, double angle, int16_t n, double* tangent) {
    double M[3][3] = {};
    if (faces) {
        // H = (C + sum lambda d2f)^-1, then H - H A (A' H A)^-1 A' H.
        double K[3][3] = {}, A[3][2] = {};
        for (int16_t i = 0; i < free; ++i)
            for (int16_t j = 0; j < free; ++j) K[i][j] = C[i][j];
        for (int16_t k = 0; k < count; ++k) {
            int16_t i = faces[k][0], j = faces[k][1];
            double b = h.base(t[i]);
            if (i < free) {
                K[i][i] += lambda[k] * h.a * (1.0 - h.a) * h.mb * h.mb / h.sc * std::pow(b, h.a - 2.0);
                A[i][k] = 1.0 + h.a * h.mb * std::pow(b, h.a - 1.0);
            }
            if (j < free) A[j][k] = -1.0;
        }
        double H[3][3] = {};
        if (free == 2) {
            double det = K[0][0] * K[1][1] - K[0][1] * K[1][0];
            H[0][0] = K[1][1] / det, H[1][1] = K[0][0] / det, H[0][1] = -K[0][1] / det, H[1][0] = -K[1][0] / det;
        } else {
            double det = K[0][0] * (K[1][1] * K[2][2] - K[1][2] * K[2][1]) -
                         K[0][1] * (K[1][0] * K[2][2] - K[1][2] * K[2][0]) +
                         K[0][2] * (K[1][0] * K[2][1] - K[1][1] * K[2][0]);
            for (int16_t i = 0; i < 3; ++i)
                for (int16_t j = 0; j < 3; ++j) {
                    int16_t i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
                    H[i][j] = (K[i1][j1] * K[i2][j2] - K[i1][j2] * K[i2][j1]) / det;
                }
        }
        double HA[3][2] = {}, S[2][2] = {};
        for (int16_t i = 0; i < free; ++i)
            for (int16_t k = 0; k < count; ++k)
                for (int16_t j = 0; j < free; ++j) HA[i][k] += H[i][j] * A[j][k];
        for (int16_t k = 0; k < count; ++k)
            for (int16_t l = 0; l < count; ++l)
                for (int16_t i = 0; i < free; ++i) S[k][l] += A[i][k] * HA[i][l];
        double Si[2][2] = {};
        if (count == 1) {
            Si[0][0] = 1.0 / S[0][0];
        } else {
            double det = S[0][0] * S[1][1] - S[0][1] * S[1][0];
            Si[0][0] = S[1][1] / det, Si[1][1] = S[0][0] / det, Si[0][1] = -S[0][1] / det, Si[1][0] = -S[1][0] / det;
        }
        for (int16_t i = 0; i < free; ++i)
            for (int16_t j = 0; j < free; ++j) {
                double cut = 0.0;
                for (int16_t k = 0; k < count; ++k)
                    for (int16_t l = 0; l < count; ++l) cut += HA[i][k] * Si[k][l] * HA[j][l];
                M[i][j] = H[i][j] - cut;
            }
    }
    double scale = std::max(std::fabs(p[0]), std::fabs(p[1])) + h.sc;
    double shear = std::fabs(p[0] - p[1]) > 1e-12 * scale ? G * (t[0] - t[1]) / (p[0] - p[1]) : G;
    // The frame's tangent in the order a, b, ab, out of plane, and the strains' turn.
    const int16_t slots[3] = {0, 1, 3};
    double F[4][4] = {}, R[4][4] = {};
    for (int16_t i = 0; i < free; ++i)
        for (int16_t j = 0; j < free; ++j) F[slots[i]][slots[j]] = M[i][j];
    F[2][2] = shear;
    double c = std::cos(angle), s = std::sin(angle);
    R[0][0] = c * c, R[0][1] = s * s, R[0][2] = c * s;
    R[1][0] = s * s, R[1][1] = c * c, R[1][2] = -c * s;
    R[2][0] = -2.0 * c * s, R[2][1] = 2.0 * c * s, R[2][2] = c * c - s * s;
    R[3][3] = 1.0;
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int16_t k = 0; k < n; ++k)
                for (int16_t l = 0; l < n; ++l) sum += R[k][i] * F[k][l] * R[l][j];
            tangent[i * 6 + j] = sum;
        }
}

// The point layouts whose closed-form returns are built: plane stress (x, y, xy),
// plane strain and axisymmetry (x, y, xy, out of plane or hoop) and solids (x, y, z,
// xy, yz, zx), with D of isotropic elasticity in them.
bool isIsotropicElasticity(int16_t type, const double* D, int16_t n) {
    bool planeStress = type == elementPlaneStress, solid = type == elementSolid;
    if (!(planeStress && n == 3) && !((type == elementPlaneStrain || type == elementAxisymmetric) && n == 4) &&
        !(solid && n == 6))
        return false;
    const int16_t normals[3] = {0, 1, solid ? (int16_t)2 : (int16_t)3};
    const int16_t count = planeStress ? 2 : 3;
    double d0 = D[0], d1 = D[1], tol = 1e-12 * std::fabs(d0);
    if (!(d0 > std::fabs(d1))) return false;
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) {
            bool ni = std::find(normals, normals + count, i) != normals + count;
            bool nj = std::find(normals, normals + count, j) != normals + count;
            double expected = ni && nj ? (i == j ? d0 : d1) : (i == j && !ni ? 0.5 * (d0 - d1) : 0.0);
            if (std::fabs(D[i * 6 + j] - expected) > tol) return false;
        }
    return true;
}

// The closest-point return of von Mises with linear hardening H (at least 0) from the
// trial stress t, strength y at the start: exact for any trial, so an increment that
// crosses the surface or turns its flow lands where the stress path of its strain
// ends, which the sub-steps along the trial's straight line do not. Writes the stress
// and the gain of the effective plastic strain; false where it does not apply.
bool returnVonMisesPoint(const PropertySet* set, const double* D, int16_t n, const double* t, double H, double y,
                         double* u, double* gained) {
    int16_t type = set->elementType;
    if (set->materialModel != materialVonMises || !(H >= 0.0) || !isIsotropicElasticity(type, D, n)) return false;
    double G = 0.5 * (D[0] - D[1]);
    if (type == elementPlaneStress) {
        // The plane-stress return: the sum of the normal stresses and the rest shrink
        // at their own rates in the multiplier g, which the yield condition fixes.
        double beta = (D[0] + D[1]) / 3.0;
        double sum = t[0] + t[1], difference = t[1] - t[0];
        double a1 = sum * sum / 6.0, a2 = 0.5 * difference * difference + 2.0 * t[2] * t[2];
        auto excess = [&](double g, double* slope) {
            double A = 1.0 / (1.0 + beta * g), B = 1.0 / (1.0 + 2.0 * G * g);
            double X = a1 * A * A + a2 * B * B, dX = -2.0 * beta * a1 * A * A * A - 4.0 * G * a2 * B * B * B;
            double q = std::sqrt(1.5 * X), dq = q > 0.0 ? 0.75 * dX / q : 0.0;
            *slope = dq - H * (2.0 / 3.0) * (q + g * dq);
            return q - y - H * (2.0 / 3.0) * g * q;
        };
        double slope = 0.0, lo = 0.0, hi = 1.0 / (2.0 * G);
        if (!(excess(0.0, &slope) > 0.0)) return false;
        for (int16_t k = 0; k < 200 && excess(hi, &slope) > 0.0; ++k) hi *= 2.0;
        double g = 0.0;
        for (int16_t k = 0; k < 100; ++k) {
            double f = excess(g, &slope);
            if (f > 0.0) lo = g;
            else hi = g;
            double next = slope < 0.0 ? g - f / slope : 0.5 * (lo + hi);
            if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
            if (std::fabs(next - g) <= 1e-15 * next || hi - lo <= 1e-15 * hi) {
                g = next;
                break;
            }
            g = next;
        }
        double A = 1.0 / (1.0 + beta * g), B = 1.0 / (1.0 + 2.0 * G * g);
        double s = A * sum, d = B * difference;
        u[0] = 0.5 * (s - d);
        u[1] = 0.5 * (s + d);
        u[2] = B * t[2];
        double q = std::sqrt(1.5 * (a1 * A * A + a2 * B * B));
        *gained = (2.0 / 3.0) * g * q;
        return true;
    }
    // Plane strain, axisymmetry and solids: the deviator shrinks by one factor.
    const bool solid = type == elementSolid;
    const int16_t normals[3] = {0, 1, solid ? (int16_t)2 : (int16_t)3};
    double mean = (t[normals[0]] + t[normals[1]] + t[normals[2]]) / 3.0;
    double j2 = 0.0;
    for (int16_t i = 0; i < n; ++i) {
        bool normal = std::find(normals, normals + 3, i) != normals + 3;
        double s = normal ? t[i] - mean : t[i];
        j2 += normal ? 0.5 * s * s : s * s;
    }
    double q = std::sqrt(3.0 * j2);
    if (!(q > y)) return false;
    double gain = (q - y) / (3.0 * G + H), factor = 1.0 - 3.0 * G * gain / q;
    for (int16_t i = 0; i < n; ++i) {
        bool normal = std::find(normals, normals + 3, i) != normals + 3;
        u[i] = normal ? mean + factor * (t[i] - mean) : factor * t[i];
    }
    *gained = gain;
    return true;
}

// The return of a Hoek-Brown or Tresca point of isotropic elasticity in its principal
// stresses: onto one face, else onto the edge of two, else (Hoek-Brown with all three
// principal stresses free) onto the apex. Tresca's faces are Hoek-Brown's with mb = 0
// and a = 1: t_i - t_j = sy. Its updates from one start are smooth in the strain on
// each face and edge, which the sub-steps are not at the envelope's corners. False
// (nothing changed) when it does not apply; the point then takes the sub-steps. With
// `tangent`, a plane point's tangent of its return (n x n, row stride 6) as well.
bool returnInPrincipalStresses(const PropertySet* set, int16_t column, const double* D, int16_t n, const double* ds,
                               bool firstIteration, PlasticPointState* point, double* tangent) {
    int16_t type = set->elementType;
    bool planeStress = type == elementPlaneStress, solid = type == elementSolid;
    bool tresca = set->materialModel == materialTresca;
    if ((!isHoekBrownModel((MaterialModelCode)set->materialModel) && !tresca) ||
        set->parameters.hardening[columnOf(column)] != 0.0)
        return false;
    if (!(planeStress && n == 3) && !((type == elementPlaneStrain || type == elementAxisymmetric) && n == 4) &&
        !(solid && n == 6))
        return false;
    // Isotropic elasticity only: its principal axes are those of the stress.
    const int16_t normals[3] = {0, 1, solid ? (int16_t)2 : (int16_t)3};
    const int16_t count = planeStress ? 2 : 3;
    if (!isIsotropicElasticity(type, D, n)) return false;
    RockEnvelope h{getYieldStrengthTerm(set, column), 0.0, 1.0, 1.0};
    if (!tresca) {
        HoekBrownConstants k = hoekBrownConstants(set, column);
        h.mb = k.mb, h.s = k.s, h.a = k.a;
        if (!(h.mb > 0.0 && h.s > 0.0 && h.a > 0.0 && h.a < 1.0)) return false;
    }
    if (!(h.sc > 0.0)) return false;
    double s0[6], trial[6] = {};
    std::memcpy(s0, point->stress, sizeof s0);
    for (int16_t i = 0; i < n; ++i) trial[i] = s0[i] + ds[i];
    auto strengthOf = [&](const double* stress) {
        return tresca ? equivalentOf(set, column, stress) : computeHoekBrownStrength(set, column, stress);
    };
    if (tresca) {
        // A trial the tension cut-off would move is left to the sub-steps, which cut it first.
        double cut[6];
        std::memcpy(cut, trial, sizeof cut);
        applyStressCutoffAtPoint(set, column, cut);
        for (int16_t i = 0; i < n; ++i)
            if (cut[i] != trial[i]) return false;
    }
    double equivalent = strengthOf(trial);
    if (equivalent <= h.sc) {
        if (tangent)
            for (int16_t i = 0; i < n; ++i)
                for (int16_t j = 0; j < n; ++j) tangent[i * 6 + j] = D[i * 6 + j];
        for (int16_t i = 0; i < n; ++i) point->stress[i] = trial[i];
        point->equivalent = equivalent;
        point->yielded = 0;
        if (firstIteration) point->yieldedFirst = 0;
        for (int16_t i = 0; i < n; ++i) point->accumulated[i] += point->stress[i] - s0[i];
        return true;
    }
    // In-plane principal stresses and their direction, the third the out-of-plane one;
    // a solid's three and their directions.
    double c = 0.5 * (trial[0] + trial[1]), e = 0.5 * (trial[0] - trial[1]);
    double radius = std::hypot(e, trial[2]), twice = std::atan2(trial[2], e);
    double p[3] = {c + radius, c - radius, planeStress ? 0.0 : trial[3]};
    double V[3][3] = {};
    if (solid) {
        double A[3][3] = {{trial[0], trial[3], trial[5]}, {trial[3], trial[1], trial[4]}, {trial[5], trial[4], trial[2]}};
        decomposeSymmetric(A, p, V);
    }
    int16_t free = count;
    double C[3][3] = {};
    {
        // The compliance of the normal block of D.
        double A[3][3];
        for (int16_t i = 0; i < free; ++i)
            for (int16_t j = 0; j < free; ++j) A[i][j] = D[normals[i] * 6 + normals[j]];
        if (free == 2) {
            double det = A[0][0] * A[1][1] - A[0][1] * A[1][0];
            if (det <= 0.0) return false;
            C[0][0] = A[1][1] / det, C[1][1] = A[0][0] / det, C[0][1] = C[1][0] = -A[0][1] / det;
        } else {
            double det = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                         A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                         A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
            if (det <= 0.0) return false;
            for (int16_t i = 0; i < 3; ++i)
                for (int16_t j = 0; j < 3; ++j) {
                    int16_t i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
                    C[i][j] = (A[i1][j1] * A[i2][j2] - A[i1][j2] * A[i2][j1]) / det;
                }
        }
    }
    int16_t order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int16_t x, int16_t y) { return p[x] > p[y]; });
    int16_t hi = order[0], mid = order[1], lo = order[2];
    const int16_t face[1][2] = {{hi, lo}};
    const int16_t tensionEdge[2][2] = {{hi, lo}, {mid, lo}};
    const int16_t compressionEdge[2][2] = {{hi, lo}, {hi, mid}};
    double t[3], lambda[2] = {};
    const int16_t (*active)[2] = nullptr;
    int16_t activeCount = 0;
    if (returnOntoRockFaces(h, C, free, p, face, 1, t, lambda)) active = face, activeCount = 1;
    else if (returnOntoRockFaces(h, C, free, p, tensionEdge, 2, t, lambda)) active = tensionEdge, activeCount = 2;
    else if (returnOntoRockFaces(h, C, free, p, compressionEdge, 2, t, lambda)) active = compressionEdge, activeCount = 2;
    else if (free == 3 && !tresca) t[0] = t[1] = t[2] = h.apex();
    else return false;
    if (tangent) {
        // A solid's turn of its principal axes is left to the caller's differences.
        if (solid) return false;
        computeRockReturnTangent(h, C, free, p, t, active, activeCount, lambda, D[14], 0.5 * twice, n, tangent);
    }
    double* u = point->stress;
    if (solid) {
        const int16_t rows[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};
        for (int16_t m = 0; m < 6; ++m) {
            u[m] = 0.0;
            for (int16_t k = 0; k < 3; ++k) u[m] += t[k] * V[rows[m][0]][k] * V[rows[m][1]][k];
        }
    } else {
        double centre = 0.5 * (t[0] + t[1]), half = 0.5 * (t[0] - t[1]);
        u[0] = centre + half * std::cos(twice);
        u[1] = centre - half * std::cos(twice);
        u[2] = half * std::sin(twice);
        if (!planeStress) u[3] = t[2];
    }
    if (firstIteration) point->yieldedFirst = 1;
    point->yielded = 1;
    // The plastic work of the return over the strength, as the sub-steps count it.
    double work = 0.0;
    for (int16_t i = 0; i < free; ++i)
        for (int16_t j = 0; j < free; ++j) work += t[i] * C[i][j] * (p[j] - t[j]);
    point->plasticStrain += std::fabs(work) / h.sc;
    for (int16_t i = 0; i < 6; ++i) point->flow[i] = 0.0;
    for (int16_t i = 0; i < n; ++i) point->correction[i] = ds[i] - (u[i] - s0[i]);
    point->equivalent = strengthOf(u);
    if (tresca && applyStressCutoffAtPoint(set, column, u)) point->equivalent = strengthOf(u);
    for (int16_t i = 0; i < n; ++i) point->accumulated[i] += u[i] - s0[i];
    return true;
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
    if (returnInPrincipalStresses(set, column, D, n, ds, firstIteration, point, nullptr)) return result;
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
        // A Hoek-Brown trial past the envelope's tension apex needs a strength many times
        // its own to reach it: its sub-steps are counted against that strength.
        double measure = isHoekBrownModel((MaterialModelCode)m) ? std::max(k0, Ft) : k0;
        int32_t steps = k0 > smallestStrength ? (int32_t)(r * 20.0 / measure + 1.0) : maxPlasticSubsteps;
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
        double gained = 0.0, closed[6] = {}, uncut[6] = {};
        for (int16_t i = 0; i < n; ++i) uncut[i] = s0[i] + ds[i];
        // The closed-form return takes the trial as it stands: not where a cut-off moved it.
        bool cut = false;
        for (int16_t i = 0; i < n; ++i) cut = cut || uncut[i] != trial[i];
        if (!cut && returnVonMisesPoint(set, D, n, trial, H, y, closed, &gained)) {
            steps = 0;
            for (int16_t i = 0; i < n; ++i) u[i] = closed[i];
            point->plasticStrain += gained;
            YieldEvaluation yield;
            evaluateYieldFunction(set, column, u, &yield);
            computeYieldGradient(set, column, u, yield, point->flow);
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

bool computePrincipalReturnTangent(const PropertySet* set, int16_t column, const double* D, int16_t n,
                                   const double* ds, const PlasticPointState& start, double* tangent) {
    PlasticPointState probe = start;
    return returnInPrincipalStresses(set, column, D, n, ds, false, &probe, tangent);
}

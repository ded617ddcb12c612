// Bicubic Hermite functions, their natural derivatives and the chain from Cartesian
// nodal slopes. A node's natural DOFs are w, (dw/ds)/hs, (dw/dt)/ht and
// (d2w/dsdt)/(hs ht), so that the slope functions carry the half lengths.
#include "analysis/elements/plate_hermite_functions.h"

#include "geometry/dense_linear_algebra.h"

#include <cmath>
#include <cstring>

namespace {

// Natural positions of the corners.
constexpr double cornerS[4] = {-1, 1, 1, -1}, cornerT[4] = {-1, -1, 1, 1};

// The four one-dimensional functions (value at -1, slope at -1, value at +1, slope at
// +1) and their first and second derivatives at r, half length h.
void hermite1d(double r, double h, double f[3][4]) {
    double r2 = r * r, r3 = r2 * r;
    f[0][0] = (r3 - 3 * r + 2) / 4, f[0][1] = h * (r3 - r2 - r + 1) / 4;
    f[0][2] = (-r3 + 3 * r + 2) / 4, f[0][3] = h * (r3 + r2 - r - 1) / 4;
    f[1][0] = (3 * r2 - 3) / 4, f[1][1] = h * (3 * r2 - 2 * r - 1) / 4;
    f[1][2] = (3 - 3 * r2) / 4, f[1][3] = h * (3 * r2 + 2 * r - 1) / 4;
    f[2][0] = 1.5 * r, f[2][1] = h * (1.5 * r - 0.5);
    f[2][2] = -1.5 * r, f[2][3] = h * (1.5 * r + 0.5);
}

// The factors of node k's four functions: (value index, slope index) in s and in t.
void nodeFactors(int16_t k, int16_t* valueS, int16_t* slopeS, int16_t* valueT, int16_t* slopeT) {
    bool plusS = cornerS[k] > 0, plusT = cornerT[k] > 0;
    *valueS = plusS ? 2 : 0, *slopeS = plusS ? 3 : 1;
    *valueT = plusT ? 2 : 0, *slopeT = plusT ? 3 : 1;
}

// The 16 functions' natural derivatives: component rows (value, s, t, st, ss, tt).
void nodeFunctionComponents(const double corners[4][2], double s, double t, double out[6][16]) {
    double hs, ht, fs[3][4], ft[3][4];
    computeHermiteHalfLengths(corners, &hs, &ht);
    hermite1d(s, hs, fs);
    hermite1d(t, ht, ft);
    // (order of the s factor, order of the t factor) of each component.
    const int16_t orders[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}};
    for (int16_t k = 0; k < 4; ++k) {
        int16_t vs, ss, vt, st;
        nodeFactors(k, &vs, &ss, &vt, &st);
        const int16_t pick[4][2] = {{vs, vt}, {ss, vt}, {vs, st}, {ss, st}};
        for (int16_t c = 0; c < 6; ++c)
            for (int16_t f = 0; f < 4; ++f)
                out[c][4 * k + f] = fs[orders[c][0]][pick[f][0]] * ft[orders[c][1]][pick[f][1]];
    }
}

// Derivatives of the bilinear map at (s, t): x_s, y_s, x_t, y_t, x_st, y_st.
void bilinearDerivatives(const double corners[4][2], double s, double t, double d[6]) {
    for (int i = 0; i < 6; ++i) d[i] = 0.0;
    for (int16_t k = 0; k < 4; ++k) {
        double a = cornerS[k], b = cornerT[k];
        double ns = a * (1 + b * t) / 4, nt = b * (1 + a * s) / 4, nst = a * b / 4;
        for (int i = 0; i < 2; ++i) {
            d[i] += ns * corners[k][i];
            d[2 + i] += nt * corners[k][i];
            d[4 + i] += nst * corners[k][i];
        }
    }
}

// Rows of the natural DOFs (s-slope, t-slope, twist) of a corner in terms of its
// Cartesian DOFs (w,x, w,y, w,xy).
void cornerChain(const double corners[4][2], int16_t k, double C[3][3]) {
    double hs, ht, d[6];
    computeHermiteHalfLengths(corners, &hs, &ht);
    bilinearDerivatives(corners, cornerS[k], cornerT[k], d);
    C[0][0] = d[0] / hs, C[0][1] = d[1] / hs, C[0][2] = 0.0;
    C[1][0] = d[2] / ht, C[1][1] = d[3] / ht, C[1][2] = 0.0;
    C[2][0] = d[4] / (hs * ht), C[2][1] = d[5] / (hs * ht), C[2][2] = (d[0] * d[3] + d[1] * d[2]) / (hs * ht);
}

double length2(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

void computeHermiteHalfLengths(const double c[4][2], double* hs, double* ht) {
    *hs = length2(c[1][0] - c[0][0] + c[2][0] - c[3][0], c[1][1] - c[0][1] + c[2][1] - c[3][1]) / 4;
    *ht = length2(c[3][0] - c[0][0] + c[2][0] - c[1][0], c[3][1] - c[0][1] + c[2][1] - c[1][1]) / 4;
}

void evaluateHermitePlateFunctions(const double corners[4][2], int16_t component, double s, double t,
                                   double values[16]) {
    if (component < 0 || component > 5) return;
    double all[6][16];
    nodeFunctionComponents(corners, s, t, all);
    std::memcpy(values, all[component], sizeof all[component]);
}

namespace {

// Rows of the components first to first + count - 1 of the deflection interpolated from
// Cartesian nodal DOFs (row stride 32).
void cartesianInterpolationRows(const double corners[4][2], double s, double t, int16_t dofPerNode, int16_t first,
                                int16_t count, double rows[][32]) {
    double all[6][16];
    nodeFunctionComponents(corners, s, t, all);
    int16_t c = dofPerNode == 4 ? 4 : 3;
    for (int16_t r = 0; r < count; ++r)
        for (int16_t j = 0; j < 32; ++j) rows[r][j] = 0.0;
    double hs, ht;
    computeHermiteHalfLengths(corners, &hs, &ht);
    // Neighbours of each corner along s and along t.
    const int16_t alongS[4] = {1, 0, 3, 2}, alongT[4] = {3, 2, 1, 0};
    for (int16_t k = 0; k < 4; ++k) {
        double C[3][3];
        cornerChain(corners, k, C);
        for (int16_t r = 0; r < count; ++r) {
            const double* f = &all[first + r][4 * k];
            rows[r][c * k] = f[0];
            // Cartesian DOF j takes the natural slope columns through the chain.
            for (int16_t j = 0; j < 2; ++j) rows[r][c * k + 1 + j] += f[1] * C[0][j] + f[2] * C[1][j];
            if (c == 4) {
                for (int16_t j = 0; j < 3; ++j) rows[r][c * k + 1 + j] += f[3] * C[2][j];
                continue;
            }
            // Without a twist DOF the twist is the difference of the natural slopes of the
            // corner's neighbours, d(w,s)/dt and d(w,t)/ds averaged: exact for a quadratic
            // deflection on a parallelogram, so that constant curvatures are kept.
            int16_t ks = alongS[k], kt = alongT[k];
            double ds = cornerS[ks] - cornerS[k], dt = cornerT[kt] - cornerT[k];
            double share = f[3] / (hs * ht) * 0.5;
            double d[6];
            auto add = [&](int16_t node, const double g[2], double factor) {
                for (int16_t j = 0; j < 2; ++j) rows[r][c * node + 1 + j] += share * factor * g[j];
            };
            bilinearDerivatives(corners, cornerS[kt], cornerT[kt], d);
            add(kt, d, 1.0 / dt);
            bilinearDerivatives(corners, cornerS[k], cornerT[k], d);
            add(k, d, -1.0 / dt);
            add(k, d + 2, -1.0 / ds);
            bilinearDerivatives(corners, cornerS[ks], cornerT[ks], d);
            add(ks, d + 2, 1.0 / ds);
        }
    }
}

}  // namespace

void computeHermitePlateStrainTerms(const double corners[4][2], double s, double t, int16_t dofPerNode,
                                    double rows[5][32]) {
    cartesianInterpolationRows(corners, s, t, dofPerNode, 1, 5, rows);
}

void computeHermitePlateDeflectionTerms(const double corners[4][2], double s, double t, int16_t dofPerNode,
                                        double row[32]) {
    double rows[1][32];
    cartesianInterpolationRows(corners, s, t, dofPerNode, 0, 1, rows);
    for (int16_t j = 0; j < 32; ++j) row[j] = rows[0][j];
}

bool computeCurvatureChainMatrix(const double corners[4][2], double s, double t, double T[5][5],
                                 double inverse[5][5]) {
    double d[6];
    bilinearDerivatives(corners, s, t, d);
    double xs = d[0], ys = d[1], xt = d[2], yt = d[3], xst = d[4], yst = d[5];
    // The bilinear map has no pure second derivatives.
    const double rows[5][5] = {{xs, ys, 0, 0, 0},
                               {xt, yt, 0, 0, 0},
                               {xst, yst, xs * yt + ys * xt, xs * xt, ys * yt},
                               {0, 0, 2 * xs * ys, xs * xs, ys * ys},
                               {0, 0, 2 * xt * yt, xt * xt, yt * yt}};
    double a[matrixStride15 * 5] = {}, b[matrixStride15 * 5] = {};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) T[i][j] = a[i * matrixStride15 + j] = rows[i][j];
    bool sound = invertMatrix15(a, b, 5);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) inverse[i][j] = b[i * matrixStride15 + j];
    return sound;
}

void convertHermiteNodalSlopes(const double corners[4][2], int16_t corner, const double slopes[2], double natural[3]) {
    double C[3][3];
    cornerChain(corners, corner, C);
    for (int r = 0; r < 3; ++r) natural[r] = C[r][0] * slopes[0] + C[r][1] * slopes[1];
}

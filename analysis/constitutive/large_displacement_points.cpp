/*
 * Computes the nodal forces and Cauchy stress of one integration point from the element's
 * displacements. F starts as the identity and gathers the displacement gradients; strain, S and P
 * then follow from it in turn, each step needing the one before. Both outputs are overwritten, so
 * weighting and summing over points are left to the caller.
 */
#include "analysis/constitutive/large_displacement_points.h"

#include "model/element_type_codes.h"

namespace {

// Tensor index pairs of the stress-order components.
struct Component {
    int16_t i, j;
};
constexpr Component planeOrder[4] = {{0, 0}, {1, 1}, {0, 1}, {2, 2}};
constexpr Component solidOrder[6] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};

double determinant3(const double F[3][3]) {
    return F[0][0] * (F[1][1] * F[2][2] - F[1][2] * F[2][1]) - F[0][1] * (F[1][0] * F[2][2] - F[1][2] * F[2][0]) +
           F[0][2] * (F[1][0] * F[2][1] - F[1][1] * F[2][0]);
}

}  // namespace

void computeLargeDisplacementPointForces(const LargeDisplacementPoint& point, const double* u, double* forces,
                                         double* cauchy) {
    const bool solid = point.elementType == elementSolid;
    const bool axisymmetric = point.elementType == elementAxisymmetric;
    const int16_t dim = solid ? 3 : 2;
    const Component* order = solid ? solidOrder : planeOrder;
    const double* B = point.B;
    auto b = [&](int r, int c) { return B[(int32_t)r * point.columnStride + c]; };
    // Reads the shape-function derivatives from the normal-strain rows of B: in the plane, node 1
    // along y is row 1, column 3.
    auto derivative = [&](int16_t a, int16_t K) { return solid ? b(K, 3 * a + K) : b(K, 2 * a + K); };

    double F[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int16_t a = 0; a < point.nodeCount; ++a) {
        for (int16_t i = 0; i < dim; ++i)
            for (int16_t K = 0; K < dim; ++K) F[i][K] += u[a * dim + i] * derivative(a, K);
        // The hoop row holds N / r, so F[2][2] becomes 1 + u / r.
        if (axisymmetric) F[2][2] += u[a * 2] * b(3, 2 * a);
    }
    // Green strain, engineering shears, in the stress order.
    double strain[6] = {};
    for (int16_t r = 0; r < point.n; ++r) {
        Component c = order[r];
        double c2 = 0.0;
        for (int16_t k = 0; k < 3; ++k) c2 += F[k][c.i] * F[k][c.j];
        // A stretch of 1.1 gives c2 = 1.21 and a strain of 0.105. Shears are not halved, because D
        // multiplies engineering shears.
        strain[r] = c.i == c.j ? 0.5 * (c2 - 1.0) : c2;
        if (point.freeStrain) strain[r] -= point.freeStrain[r];
    }
    double S[3][3] = {};
    for (int16_t r = 0; r < point.n; ++r) {
        double s = 0.0;
        for (int16_t k = 0; k < point.n; ++k) s += point.D[r * 6 + k] * strain[k];
        Component c = order[r];
        // Components beyond n stay 0: with n = 3, no out-of-plane stress enters P.
        S[c.i][c.j] = S[c.j][c.i] = s;
    }
    // First Piola-Kirchhoff stress F S.
    double P[3][3] = {};
    for (int16_t i = 0; i < 3; ++i)
        for (int16_t K = 0; K < 3; ++K)
            for (int16_t L = 0; L < 3; ++L) P[i][K] += F[i][L] * S[L][K];
    for (int16_t a = 0; a < point.nodeCount; ++a) {
        for (int16_t i = 0; i < dim; ++i) {
            double f = 0.0;
            for (int16_t K = 0; K < dim; ++K) f += P[i][K] * derivative(a, K);
            forces[a * dim + i] = f;
        }
        // The hoop stress also does work on the radial displacement. This has to follow the loop
        // above, which assigns the entry instead of adding to it.
        if (axisymmetric) forces[a * 2] += P[2][2] * b(3, 2 * a);
    }
    // Cauchy stress F S F' / det F.
    double J = determinant3(F);
    if (J == 0.0) J = 1.0;
    for (int16_t r = 0; r < point.n; ++r) {
        Component c = order[r];
        double s = 0.0;
        for (int16_t L = 0; L < 3; ++L) s += P[c.i][L] * F[c.j][L];
        cauchy[r] = s / J;
    }
}

// Axisymmetric shell stiffness over the line rule, integrated round the full ring.
// Record (ten doubles): the internal DOF's row of the 7 x 7 local stiffness, then L,
// s and c of the meridian.
#include "analysis/elements/axisymmetric_shell.h"

#include "analysis/elements/element_kernels.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/skew_supports.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"

#include <cmath>

namespace {

constexpr int32_t recordValues = 10;
// An internal diagonal this small against the element's largest entry has no
// stiffness to condense (a cylinder integrated with one point): the DOF is dropped.
constexpr double negligibleInternalStiffness = 1e-12;

}  // namespace

// The meridional displacement is linear in xi plus the internal bubble 1 - xi^2, and the normal
// displacement is the cubic Hermite form. Hoop strain is the radial displacement c u + s w over r.
// At xi = -1 only columns 0 and 1 of the hoop row remain, as C and S, which gives x0 / r. The
// caller keeps r and L above zero, since both are divided by.
void computeAxisymmetricShellStrainRows(double xi, double r, double L, double c, double s, double Bm[2][7],
                                        double Bb[2][7]) {
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 7; ++j) Bm[i][j] = Bb[i][j] = 0.0;
    double C = c / r, S = s / r, x2 = xi * xi, x3 = x2 * xi;
    // The bubble's slope is -2 xi, and d(xi)/ds = 2 / L turns it into -4 xi / L, which vanishes at
    // mid-length.
    Bm[0][0] = -1.0 / L, Bm[0][3] = 1.0 / L, Bm[0][6] = -4.0 * xi / L;
    Bm[1][0] = 0.5 * (1 - xi) * C;
    Bm[1][1] = 0.25 * (2 - 3 * xi + x3) * S;
    Bm[1][2] = 0.125 * (1 - xi - x2 + x3) * L * S;
    Bm[1][3] = 0.5 * (1 + xi) * C;
    Bm[1][4] = 0.25 * (2 + 3 * xi - x3) * S;
    Bm[1][5] = -0.125 * (1 + xi - x2 - x3) * L * S;
    Bm[1][6] = (1 - x2) * C;
    // Curvature is the second derivative of the normal displacement along the meridian. Columns 0,
    // 3 and 6 stay zero because meridional displacements do not bend the shell.
    Bb[0][1] = 6 * xi / (L * L), Bb[0][2] = (3 * xi - 1) / L;
    Bb[0][4] = -6 * xi / (L * L), Bb[0][5] = (3 * xi + 1) / L;
    Bb[1][1] = 1.5 * (x2 - 1) * C / L, Bb[1][2] = 0.25 * (3 * x2 - 2 * xi - 1) * C;
    Bb[1][4] = 1.5 * (1 - x2) * C / L, Bb[1][5] = 0.25 * (3 * x2 + 2 * xi - 1) * C;
}

// Builds the 7 x 7 stiffness in meridian axes, saves the internal DOF's row before that DOF
// disappears, reduces to 6 x 6 and only then turns the result to global axes.
int16_t computeAxisymmetricShellStiffness(LibraryElement* element, int16_t) {
    const PropertySet* set = element->propertySet;
    if (!set || element->nodeCount != 2 || element->dofPerNode != 3) return 0;
    const double* a = element->nodes[0].coordinates;
    const double* b = element->nodes[1].coordinates;
    double dr = b[0] - a[0], dz = b[1] - a[1], L = std::sqrt(dr * dr + dz * dz);
    int16_t P = integrationPointTable.rulePointCount;
    if (L <= 0.0 || P <= 0) return 0;
    // s carries the minus sign of dz so that u = c x - s y runs along the meridian. For a meridian
    // going straight up, dr = 0 and dz = L give c = 0, s = -1 and u = y.
    double c = dr / L, s = -dz / L;
    double E = set->parameters.modulusX[0], nu = set->parameters.poissonXY[0], t = set->parameters.thickness[0];
    double K[7][7] = {};
    for (int16_t g = 0; g < P; ++g) {
        double xi = integrationPointTable.naturalCoordinates[g][0];
        double r = 0.5 * (1 - xi) * a[0] + 0.5 * (1 + xi) * b[0];
        // A meridian that reaches the axis has no hoop strain there to integrate.
        if (r <= 0.0) {
            reportDegenerateElement();
            return 0;
        }
        double Bm[2][7], Bb[2][7];
        computeAxisymmetricShellStrainRows(xi, r, L, c, s, Bm, Bb);
        // The ring at radius r has circumference 2 pi r, and half the length L / 2 maps xi to the
        // meridian, so the product is pi r L times the weight. With weights summing to 2, r = 2
        // and L = 3 the total is 12 pi, the cylinder's 2 pi * 2 * 3.
        double dA = r * integrationPointTable.weights[g] * L * piValue;
        // Db is derived from Dm, which already holds dA, so both carry the area of the point and
        // must not be multiplied by it again.
        double Dm = E * t / (1 - nu * nu) * dA, Db = Dm * t * t / 12;
        const double Dmem[2][2] = {{Dm, nu * Dm}, {nu * Dm, Dm}}, Dben[2][2] = {{Db, nu * Db}, {nu * Db, Db}};
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j)
                for (int p = 0; p < 2; ++p)
                    for (int q = 0; q < 2; ++q) K[i][j] += Bm[p][i] * Dmem[p][q] * Bm[q][j] + Bb[p][i] * Dben[p][q] * Bb[q][j];
    }
    reserveElementRecordBuffer(recordValues);
    for (int j = 0; j < 7; ++j) elementRecordBuffer[j] = K[6][j];
    elementRecordBuffer[7] = L, elementRecordBuffer[8] = s, elementRecordBuffer[9] = c;
    // The internal DOF is condensed, or dropped for a set of relative rigidity (isotropic flag).
    double largest = 0.0;
    // Only the six external diagonals set the scale, so the internal one is judged against the
    // rest of the element and not against itself.
    for (int i = 0; i < 6; ++i) largest = std::fmax(largest, std::fabs(K[i][i]));
    bool condense = !set->choiceFlag && std::fabs(K[6][6]) > negligibleInternalStiffness * largest;
    double K6[6][6];
    // Without condensation the 6 x 6 block is taken as it stands, which amounts to holding the
    // internal DOF at zero.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) K6[i][j] = K[i][j] - (condense ? K[i][6] * K[6][j] / K[6][6] : 0.0);
    // Local (u, w) to global (x, y): u = c x - s y, w = s x + c y; rotations unchanged.
    double T[6][6] = {};
    for (int p = 0; p < 2; ++p) {
        T[3 * p][3 * p] = c, T[3 * p][3 * p + 1] = -s;
        T[3 * p + 1][3 * p] = s, T[3 * p + 1][3 * p + 1] = c;
        T[3 * p + 2][3 * p + 2] = 1.0;
    }
    zeroPackedElementMatrix(6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j <= i; ++j) {
            // T' K6 T, formed for the lower triangle alone as the packed storage keeps one half of
            // the symmetric matrix.
            double sum = 0.0;
            for (int k = 0; k < 6; ++k)
                for (int m = 0; m < 6; ++m) sum += T[k][i] * K6[k][m] * T[m][j];
            packedElementMatrix[packedSymmetricIndex(i, j)] = sum;
        }
    applyNodeSkewAxesToElement(element);
    finishElementRecord(element, recordValues, 6);
    return 6;
}

// Repeats the stiffness in local axes to recover the internal DOF, then evaluates strains at the
// two ends and multiplies them by the elastic constants per unit length, without any area factor.
bool computeAxisymmetricShellResults(const Element* element, const double displacements[6], double results[8]) {
    const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
    if (!set || element->nodeCount < 2) return false;
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    double dr = b[0] - a[0], dz = b[1] - a[1], L = std::sqrt(dr * dr + dz * dz);
    if (L <= 0.0) return false;
    double c = dr / L, s = -dz / L;
    double E = set->parameters.modulusX[0], nu = set->parameters.poissonXY[0], t = set->parameters.thickness[0];
    double Dm = E * t / (1 - nu * nu), Db = Dm * t * t / 12;
    double local[7];
    for (int p = 0; p < 2; ++p) {
        const double* u = displacements + 3 * p;
        // The same rotation as T in the stiffness. The two must agree, or the recovered strains
        // would belong to other displacements than the ones solved for.
        local[3 * p] = c * u[0] - s * u[1];
        local[3 * p + 1] = s * u[0] + c * u[1];
        local[3 * p + 2] = u[2];
    }
    // The internal DOF from its row of the stiffness, over three Gauss points.
    constexpr double xs[3] = {-0.7745966692414834, 0.0, 0.7745966692414834}, ws[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    double K[7][7] = {};
    for (int g = 0; g < 3; ++g) {
        // With node 0 on the axis and node 1 at radius 2 the points lie at r = 0.225, 1 and 1.775,
        // so a shell that touches the axis at one end still keeps all three.
        double r = 0.5 * (1 - xs[g]) * a[0] + 0.5 * (1 + xs[g]) * b[0];
        if (r <= 0.0) continue;
        double Bm[2][7], Bb[2][7];
        computeAxisymmetricShellStrainRows(xs[g], r, L, c, s, Bm, Bb);
        double dA = r * ws[g] * L * piValue;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j)
                K[i][j] += dA * (Dm * (Bm[0][i] * (Bm[0][j] + nu * Bm[1][j]) + Bm[1][i] * (Bm[1][j] + nu * Bm[0][j])) +
                                 Db * (Bb[0][i] * (Bb[0][j] + nu * Bb[1][j]) + Bb[1][i] * (Bb[1][j] + nu * Bb[0][j])));
    }
    double largest = 0.0;
    for (int i = 0; i < 6; ++i) largest = std::fmax(largest, std::fabs(K[i][i]));
    // Zero is what a dropped internal DOF stands at, and the test below is the one used in the
    // stiffness.
    local[6] = 0.0;
    if (!set->choiceFlag && std::fabs(K[6][6]) > negligibleInternalStiffness * largest) {
        double sum = 0.0;
        for (int j = 0; j < 6; ++j) sum += K[6][j] * local[j];
        // No load acts on the internal DOF, so its row reads sum + K66 * local[6] = 0.
        local[6] = -sum / K[6][6];
    }
    for (int end = 0; end < 2; ++end) {
        double xi = end ? 1.0 : -1.0, r = element->nodes[end]->coordinates[0];
        bool onAxis = r <= 0.0;
        double Bm[2][7], Bb[2][7], strain[2] = {0, 0}, curvature[2] = {0, 0};
        // On the axis a radius of 1 keeps the hoop rows finite. Their values do not matter,
        // because the hoop components are overwritten below before use.
        computeAxisymmetricShellStrainRows(xi, onAxis ? 1.0 : r, L, c, s, Bm, Bb);
        for (int j = 0; j < 7; ++j)
            for (int k = 0; k < 2; ++k) strain[k] += Bm[k][j] * local[j], curvature[k] += Bb[k][j] * local[j];
        // On the axis the hoop strain and curvature equal the meridional ones.
        if (onAxis) strain[1] = strain[0], curvature[1] = curvature[0];
        // On the axis, equal strains make both forces equal: a strain of 0.001 with nu = 0.3 gives
        // 0.0013 Dm in each direction.
        results[end] = Dm * (strain[0] + nu * strain[1]);
        results[2 + end] = Dm * (strain[1] + nu * strain[0]);
        results[4 + end] = Db * (curvature[0] + nu * curvature[1]);
        results[6 + end] = Db * (curvature[1] + nu * curvature[0]);
    }
    return true;
}

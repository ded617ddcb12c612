// Elastic supports: D diagonal in the support axes, turned by the node's DOF transformation.
#include "analysis/elements/elastic_supports.h"

#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_queries.h"
#include "model/project_setup.h"

#include <cmath>

namespace {

// A spring whose magnitude is below this is no spring.
constexpr double smallestSpring = 1e-6;

// A positive constant acts while the displacement along its axis is zero or
// positive, a negative one while it is zero or negative.
bool springActsAt(double k, double u) { return !((k > 0.0 && u < 0.0) || (k < 0.0 && u > 0.0)); }

// Local values: translations (and in 3-D the rotations) through the support axes;
// in 2-D the third component is copied.
void toSupportAxes(const NodeSupport* support, const double* global, double* local, bool rotations) {
    int16_t dim = getModelDimension();
    for (int16_t i = 0; i < dim; ++i) {
        // Row i of supportAxes holds support axis i in global components, so each local value is
        // the dot product of that row with the displacement.
        local[i] = 0.0;
        for (int16_t j = 0; j < dim; ++j) local[i] += support->supportAxes[i][j] * global[j];
    }
    if (!rotations) return;
    if (dim == 2) {
        // The in-plane turn is about the model Z, so it leaves the third component as it is.
        local[2] = global[2];
        return;
    }
    for (int16_t i = 0; i < 3; ++i) {
        local[3 + i] = 0.0;
        for (int16_t j = 0; j < 3; ++j) local[3 + i] += support->supportAxes[i][j] * global[3 + j];
    }
}

// K (+)= R' D R for diagonal D.
void turnDiagonal(const NodeSupport* support, const double* D, double K[7][7], bool add) {
    int16_t n = support->dofCount;
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) {
            double sum = 0.0;
            // Column i of the transformation times D times column j. With axes turned by 45
            // degrees and D = {100, 0}, each term of the 2 x 2 block is 0.7071 * 100 * 0.7071 =
            // 50, so a spring along one support axis couples the global DOFs.
            for (int16_t k = 0; k < n; ++k) sum += support->transform[k][i] * D[k] * support->transform[k][j];
            K[i][j] = add ? K[i][j] + sum : sum;
        }
}

bool inEffect(const NodeSupport* support) {
    return support && support->localDirectionsInEffect && support->dofCount > 0 && support->dofCount <= 7;
}

}  // namespace

void computeElasticSupportStiffness(const NodeSupport* support, double penalty, double K[7][7]) {
    if (!inEffect(support)) return;
    int16_t n = support->dofCount;
    double D[7] = {};
    // Directional springs are judged only in a material nonlinear static run that has
    // displacements to judge by; otherwise each restrained DOF keeps its full spring, whatever its
    // sign.
    bool judged = isMaterialNonlinearStatic() && support->directionalSpring && support->currentDisplacements;
    double local[7] = {};
    // Rotations are left out because only components below the model dimension are tested against
    // the sign rule.
    if (judged) toSupportAxes(support, support->currentDisplacements, local, false);
    int16_t dim = getModelDimension();
    for (int16_t i = 0; i < n; ++i) {
        double k = support->values[i];
        if (!support->restrained[i]) D[i] = penalty;
        else if (judged && i < dim && !springActsAt(k, local[i])) D[i] = 0.0;
        else D[i] = std::fabs(k);
    }
    turnDiagonal(support, D, K, true);
}

void computeSupportSpringMatrix(const NodeSupport* support, const double* displacement, double K[7][7]) {
    // K is left untouched on this return, not zeroed, so a caller that reads it regardless must
    // clear it first.
    if (!inEffect(support)) return;
    int16_t n = support->dofCount;
    double D[7] = {};
    bool judged = isMaterialNonlinearStatic() && support->directionalSpring && displacement;
    double local[7] = {};
    if (judged) toSupportAxes(support, displacement, local, true);
    int16_t dim = getModelDimension();
    for (int16_t i = 0; i < n; ++i) {
        double k = support->values[i];
        // No penalty here, unlike in the stiffness above: K times the displacements would
        // otherwise mix penalty forces into the recovered spring forces.
        if (!support->restrained[i]) D[i] = 0.0;
        else if (judged && i < dim && !springActsAt(k, local[i])) D[i] = 0.0;
        else D[i] = std::fabs(k);
    }
    turnDiagonal(support, D, K, false);
}

bool isDofSpringActiveAt(const NodeSupport* support, double displacement, int16_t dof) {
    if (!support || dof < 0 || dof >= 7 || !support->restrained[dof]) return false;
    double k = support->values[dof];
    if (std::fabs(k) < smallestSpring) return false;
    // The displacement is compared as passed, with no turn into the support axes, so it has to be
    // measured along the DOF's own direction.
    if (isMaterialNonlinearStatic() && support->directionalSpring && !springActsAt(k, displacement)) return false;
    return true;
}

bool isDofSpringActive(const NodeSupport* support, int16_t dof) {
    // Without displacements, or with a DOF out of range, zero is passed on; at zero a directional
    // spring of either sign acts.
    double u = support && support->currentDisplacements && dof >= 0 && dof < 7 ? support->currentDisplacements[dof] : 0.0;
    return isDofSpringActiveAt(support, u, dof);
}

void expandSupportAxesToDofs(const double axes[3][3], double transform[7][7]) {
    // All 49 terms are cleared first, since the blocks below fill only part of the matrix. A kind
    // in neither branch keeps the zero matrix.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) transform[i][j] = 0.0;
    int16_t kind = analysisSettings.activeAnalysisKind;
    auto copyBlock = [&](int first, int size) {
        for (int i = 0; i < size; ++i)
            for (int j = 0; j < size; ++j) transform[first + i][first + j] = axes[i][j];
    };
    if (isPlaneContinuumType(kind) || kind == elementTruss2d || kind == elementFrame2d) {
        copyBlock(0, 2);
        transform[2][2] = 1.0;
    } else if (kind == elementShell || kind == elementSolid || kind == elementFrame3d) {
        copyBlock(0, 3);
        // Rotations turn with the same axes as translations, so the 3 x 3 block repeats at DOFs 3
        // to 5; the seventh row and column stay zero.
        copyBlock(3, 3);
    }
}

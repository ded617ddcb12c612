// The integration-point side of the elasto-plastic runs: the state a point carries
// through the increments, its stress update with the plastic return by explicit
// sub-steps, its tangent matrix, the tension cut-off and no-tension corrections, and
// the convergence test of an equilibrium iteration.
#pragma once

#include <cstdint>

struct PropertySet;

// Largest number of sub-steps a point may take in one update.
extern int16_t maxPlasticSubsteps;

struct PlasticPointState {
    double stress[6];
    double accumulated[6];   // sum of the point's stress changes since the run started
    double correction[6];    // elastic trial change less the change taken, last plastic update
    double equivalent;       // yield function value at the stress
    double plasticStrain;    // effective plastic strain, the hardening variable
    double flow[6];          // flow vector of the last plastic sub-step
    uint8_t yieldedFirst;    // plastic in iteration 0 of the current increment
    uint8_t yielded;         // plastic in its latest update
    uint8_t failed;          // needed more sub-steps than allowed; kept until the run restarts
};

// An elastic point becomes plastic when its trial stress reaches the strength; a point
// at or beyond it stays plastic while its equivalent stress does not fall. a: old excess
// over the strength, b: trial excess, c: trial less old equivalent stress.
bool isPlasticLoading(double b, double c, double a);

// Slots of the normal components in a point's stress vector: x, y (and z of solids,
// the out-of-plane or hoop slot of plane strain and axisymmetric vectors); returns their count.
int16_t normalStressSlots(int16_t elementType, int16_t n, int16_t* slots);

// The outcome of one point update.
struct PlasticUpdate {
    bool failed;             // more sub-steps were needed than allowed: the point failed now
    int32_t substeps;        // sub-steps taken, or needed when it failed
};
// Stress change ds (elastic, of the strain change) applied to the point of the given
// material with its n-component elastic matrix D (row stride 6). Elastic materials take
// it whole; the elasto-plastic ones return to the yield surface in sub-steps.
PlasticUpdate updatePlasticPoint(const PropertySet* set, int16_t column, const double* D, int16_t n,
                                 const double* ds, bool firstIteration, PlasticPointState* point);

// The tangent (n x n, row stride 6) of the Hoek-Brown or Tresca return in principal
// stresses of a plane point from `start` under the elastic stress change ds; false where
// that return does not apply (hardening, anisotropy, solids).
bool computePrincipalReturnTangent(const PropertySet* set, int16_t column, const double* D, int16_t n,
                                   const double* ds, const PlasticPointState& start, double* tangent);

// The point's tangent (n x n, row stride 6): the elastic matrix, less the plastic part
// when it yielded in its latest update. Diagonal terms keep at least 1e-4 of their
// elastic value.
void computePointElastoplasticMatrix(const PropertySet* set, int16_t column, const double* D, int16_t n,
                                     const PlasticPointState& point, double* tangent);
// Compression-only and tension-only materials: 1 keeps a component's stiffness, 0 drops it.
void computeNoTensionStiffnessMask(const PropertySet* set, int16_t n, const double* stress, uint8_t* mask);
// Tension cut-off of the plastic models, and the corrections of compression-only and
// tension-only materials; true when one of the latter two was applied.
bool applyStressCutoffAtPoint(const PropertySet* set, int16_t column, double* stress);

// Stiffness update methods of the options dialog.
constexpr int16_t stiffnessConstant = 1, stiffnessEachIteration = 2, stiffnessEachIncrement = 3;
bool isStiffnessReformNeeded(int16_t method, int16_t increment, int16_t iteration);

// The convergence state of the iterations of one increment.
struct ConvergenceState {
    double referenceNorm;    // squared norm of the applied load, fixed in iteration 0
    double error;            // percent
    double previousError;
    int16_t nonDecreasingCount;
    uint8_t errorRose;
};
// 1 converged, 0 not yet, -1 diverged. appliedNorm: squared norm of the applied load at
// factor 1; residualNorm and externalNorm: squared norms of external less internal
// force and of the external force. An applied load below 1e-10 of the external force
// in norm counts as none. Writes its lines to the convergence log.
int16_t checkIterationConvergence(ConvergenceState* state, int16_t iteration, int16_t iterationLimit,
                                  double tolerance, double appliedNorm, double residualNorm, double externalNorm,
                                  bool dynamic);

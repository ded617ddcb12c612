// Material-nonlinear static runs. The node arrays live over the DOF positions of the
// solve: the applied load at factor 1, the external load reached, the internal force of
// the latest iteration, the out-of-balance force and the total displacement. Every
// continuum integration point carries its stress state; slip bars, anchors and
// interfaces (in static runs) keep to their own laws from the state an increment began
// with; the other elements answer with their elastic stiffness times their displacement.
// The free thermal strain of a load increment's share of the temperatures is taken from
// the points' strain in the increment's first iteration.
// LEAST: prescribed displacements other than zero, elastic node supports and skew supports are not part
// of these runs; in a staged run's stages plates, shells, trusses and frames stay
// elastic, and no strength-reduction search runs; the in-situ stresses are the gravity
// ones only (in a staged run at its first stage), and geometric-nonlinear runs take
// continua, slip bars and their bars only.
#include "analysis/drivers/nonlinear_static_driver.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/options/analysis_options.h"
#include "analysis/elements/bar_anchor_elements.h"
#include "analysis/elements/joint_elements.h"
#include "analysis/recovery/slip_bar_forces.h"
#include "analysis/recovery/member_hinge_forces.h"
#include "analysis/elements/line_elements.h"
#include "analysis/constitutive/cam_clay_points.h"
#include "analysis/recovery/stress_recovery.h"
#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/constitutive/depth_variation.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_axes.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/drivers/in_situ_field.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/interface_elements.h"
#include "analysis/constitutive/large_displacement_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/member_subdivision.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/constitutive/nonlinear_elastic_points.h"
#include "analysis/constitutive/plastic_points.h"
#include "analysis/recovery/point_recovery.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/elements/spring_elements.h"
#include "analysis/drivers/staged_construction.h"
#include "analysis/drivers/time_log.h"
#include "analysis/constitutive/viscoplastic_points.h"
#include "analysis/constitutive/yield_functions.h"
#include "attributes/records/element_pore_pressures.h"
#include "attributes/records/element_types.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/thermal_loads.h"
#include "geometry/dense_linear_algebra.h"
#include "geometry/vector_math.h"
#include "attributes/records/property_set_records.h"
#include "model/result_area_reader.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

double loadFactorIncrement = 0.0;
double reachedLoadFactor = 0.0;
uint8_t incrementFailed = 0;
uint8_t nonlinearResultsAsCallersStep = 0;
uint8_t fullLoadCarried = 0;
uint8_t capacityNoticeShown = 0;
uint8_t tangentStiffnessAssembly = 0;
uint8_t strengthLimitNoticeShown = 0;
int16_t initialPlasticIncrement = 0, lastConvergedIncrement = -1;
int32_t totalIterations = 0, maxIterationsUsed = 0;
int32_t stiffnessDecompositionCount = 0;
double searchedSafetyFactor = 0.0;
uint8_t safetyFactorAboveLimit = 0;

namespace {

constexpr double twoPi = 6.283185308;
constexpr int16_t bisectionTrialLimit = 20;
constexpr double strengthFactorLimit = 128.0;
// Convergence results.
constexpr int16_t converged = 1, notConverged = 0, diverged = -1;

// What the visco-plastic method keeps beside a point's state.
struct ViscoplasticPoint {
    double rate[6];          // visco-plastic strain rate at the point's stress
    double totalStrain[6];   // for the stability limit of the pseudo-time step
    double working[36];      // the working matrix of the current pseudo-time step
    uint8_t hasWorking;
};

struct ConvergedCopy {
    std::vector<double> total, external, residual, viscoplasticLoad, heatedExternal;
    std::vector<PlasticPointState> points;
    std::vector<ViscoplasticPoint> viscoplasticPoints;
    std::vector<double> members;          // embedded members' states
    std::vector<double> slipBars;         // bond stresses and forces of the slip elements
    std::vector<double> interfaces;       // the interfaces' point stresses
    std::vector<double> memberForces;     // trusses' and frames' end forces and hinge marks
    std::vector<CamClayPointState> camClay;
    std::vector<double> nodeTurns, nodeTurnSlots;
};

struct NonlinearRun {
    bool live = false;
    std::vector<double> applied, external, internal, residual, total, incrementStart, runStart;
    // A geometric-nonlinear stage: the displacement the stages before left, from which the
    // stage goes on (empty otherwise).
    std::vector<double> stageStart;
    std::vector<PlasticPointState> points;
    // The points where the current trial of an increment began; critical-state points
    // take their tangent from that state for the whole increment.
    std::vector<PlasticPointState> trialPoints;
    // The points of a static increment: every iteration updates them from where the
    // increment began with its whole strain so far (6 a point). Taken from the last
    // iteration's state instead, a correction that points inward unloads a yielded point
    // elastically, and as the out-of-plane stress of plane strain enters no balance, no
    // later iteration brings it back onto its surface. Critical-state points, and the
    // geometric, visco-plastic, dynamic and consolidation steps, update from the latest
    // iteration.
    std::vector<PlasticPointState> stepPoints;
    std::vector<double> stepStrain;
    bool fromStepStart = false;
    // The pass that gives the points their thermal strain before a heated increment's
    // first solve, and the points it found heated.
    bool thermalPass = false;
    int32_t heatedPoints = 0;
    // The tangent of a yielded point's update from the step start, by differences of its
    // step strain (36 a point, row stride 6), which Newton's iteration follows where the
    // flow vector turns at a corner; hasStepTangent marks the points that have one.
    std::vector<double> stepTangents;
    std::vector<uint8_t> hasStepTangent;
    // A tangent that does not bring the increment to balance gives way to the elastic
    // stiffness, from the same start; the first pass keeps its failures to itself.
    bool elasticStiffness = false, quietPass = false;
    // The share of the free thermal strain the current load increment adds, which the
    // points take in the increment's first iteration as the thermal load enters with it;
    // and the share reached, the load factor.
    double thermalShare = 0.0, thermalFactor = 0.0;
    // Critical-state points: their state, changed when an increment ends, and the
    // volume change of the increment's latest iteration.
    std::vector<CamClayPointState> camClay;
    std::vector<double> camClayVolumetric;
    std::vector<int32_t> firstPoint;      // per element; element count + 1 entries
    ConvergedCopy saved, start;
    ConvergenceState convergence{};
    bool decomposed = false;
    int64_t runWritePosition = 0;
    // Geometric-nonlinear run: the stiffness is assembled on the displaced geometry and
    // the continua answer with their total-Lagrangian forces.
    bool geometric = false;
    double firstError = 0.0;
    // Heated continua of a geometric run take their free expansion at their points: the
    // thermal share of the applied load at factor 1 (on the displaced geometry), and the
    // share of it the external load reached, which the points' forces then balance.
    bool heatedContinua = false;
    std::vector<double> heatedLoads, heatedExternal;
    std::vector<int16_t> movedCoordinates;   // per node: coordinates that follow the displacement
    // Per node of a geometric run, its turn as a rotation matrix (9, row by row), composed
    // with each change of its rotation slots, and the slots' values it was composed up to
    // (3). Spins summed as one vector hold only while they share an axis.
    std::vector<double> nodeTurns, nodeTurnSlots;
    std::vector<uint8_t> turningNodes;       // per node: of a shell the run follows by its corners
    std::vector<double> coordinateBackup;    // 3 per node while the nodes are displaced
    // Visco-plastic method: the points creep over pseudo-time steps of length dt.
    bool viscoplastic = false;
    double dt = 0.0, totalTime = 0.0, theta = 1.0;
    std::vector<ViscoplasticPoint> viscoplasticPoints;
    std::vector<double> viscoplasticLoad;    // the creep of the latest step as nodal forces
    ViscoplasticConvergence viscoplasticConvergence{};
    // Time steps of a dynamic run: their interfaces open and close by their own stiffness.
    bool interfacesByOpening = false;
    // Material-nonlinear static runs: trusses and frames keep to their limits and form
    // plastic hinges (elsewhere they stay elastic).
    bool memberLimits = false;
    // The converged increments before the first one that left a point yielded, in the
    // storing pass; -1 while none has yielded.
    int16_t elasticIncrements = -1;
};
NonlinearRun run;
bool anyPointYielded();

const AnalysisSettings& settings() { return analysisSettings; }

// Visits every active structural DOF position.
template <typename Visit>
void forEachActivePosition(Visit visit) {
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        if (isNodeOrphanedByDestruction(node)) continue;
        int32_t first = solveState.nodeFirstDofPositions[node];
        int16_t word = getNodeDofWord(node);
        for (int16_t c = 0; c < word; ++c)
            if (isNodeDofActive(node, c)) visit(first + c);
    }
}

bool isRunContinuum(const PropertySet* set) { return set && isContinuumType(set->elementType); }

// The value set of a point's material: its element's, as the element's stiffness and
// recovered stresses take it (the second, dry, set only where the property set keeps
// one and the soil lies above the water). A consolidation point's saturation picked the
// second set for wet soil, whose values a set without dry ones does not even store.
int16_t pointValueSet(const LibraryElement* view) {
    const PropertySet* set = view->propertySet;
    double average;
    return set && set->dryValuesPresent ? computeElementAveragePorePressure(view, &average) : 0;
}

// Point counts of the elements' rules, as the stiffness and the recovery visit them.
void allocatePointStates() {
    int32_t count = modelTables.elementCount;
    run.firstPoint.assign(count + 1, 0);
    clearConstitutiveCache();
    for (int32_t e = 0; e < count; ++e) {
        LibraryElement* view = getSolveElementView(e);
        int16_t points = 0;
        if (view && isRunContinuum(view->propertySet) && !isElementDestroyed(e)) {
            prepareElementConstitutiveData(view, 1, 1);
            points = integrationPointTable.rulePointCount;
        }
        run.firstPoint[e + 1] = run.firstPoint[e] + points;
    }
    run.points.assign(run.firstPoint[count], PlasticPointState{});
    run.viscoplasticPoints.assign(run.viscoplastic ? run.firstPoint[count] : 0, ViscoplasticPoint{});
    run.camClay.assign(run.firstPoint[count], CamClayPointState{});
    run.camClayVolumetric.assign(run.firstPoint[count], 0.0);
}

bool isCamClaySet(const PropertySet* set) { return set && isCamClayModel(set->materialModel); }

// The tangent of a critical-state point over the increment under way.
void computeCamClayPointTangent(const PropertySet* set, int16_t column, int16_t n, int32_t at, double* tangent) {
    const PlasticPointState& start = at < (int32_t)run.trialPoints.size() ? run.trialPoints[at] : run.points[at];
    computeCamClayIncrementTangent(set, column, n, start.stress, isGeotechnicalDrainedUndrained(), run.camClay[at],
                                   tangent);
}

}  // namespace

namespace {

// The stresses before the first increment: the vertical one the weight of the ground
// above the point, the horizontal ones K0 times it. The critical-state points start
// normally consolidated at them.
// A stage standing for the field (always) takes it over what the stages before left:
// the methods that add to or keep the stresses find them in place.
void applyInSituStresses(bool always) {
    if (!always && !settings().inSituStressApplied) return;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !isRunContinuum(view->propertySet) || isElementDestroyed(e)) continue;
        const PropertySet* set = view->propertySet;
        setYieldElement(view->links, set);
        prepareElementConstitutiveData(view, 1, 1);
        int16_t n = getPointComponentCount(set);
        for (int16_t p = 0; p < run.firstPoint[e + 1] - run.firstPoint[e]; ++p) {
            int32_t at = run.firstPoint[e] + p;
            PlasticPointState& point = run.points[at];
            if (!always) std::memset(point.stress, 0, sizeof point.stress);
            InSituCamClayValues table{};
            int16_t column = computeInSituPointStress(view, p, point.stress, &table);
            if (isCamClaySet(set)) {
                CamClayPointState& state = run.camClay[at];
                startCamClayPointState(set, column, n, point.stress, &state);
                // A stress table's state values stand over the set's void ratio and the
                // normally consolidated surface through the stress.
                if (table.hasVoidRatio) state.voidRatio = state.values[7] = state.values[8] = table.voidRatio;
                if (table.hasPreconsolidation) state.preconsolidation = state.values[3] = table.preconsolidation;
            } else {
                YieldEvaluation yield;
                evaluateYieldFunction(set, column, point.stress, &yield);
                point.equivalent = yield.equivalent;
            }
        }
    }
    setYieldElement(nullptr, nullptr);
}

// The critical-state points take the hardening and void ratio of the increment that ended.
void updateCamClayPoints() {
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !isCamClaySet(view->propertySet) || isElementDestroyed(e)) continue;
        const PropertySet* set = view->propertySet;
        prepareElementConstitutiveData(view, 1, 1);
        int16_t n = getPointComponentCount(set);
        for (int16_t p = 0; p < run.firstPoint[e + 1] - run.firstPoint[e]; ++p) {
            int32_t at = run.firstPoint[e] + p;
            int16_t column = pointValueSet(view);
            updateCamClayPointState(set, column, n, run.camClayVolumetric[at], run.points[at].stress, &run.camClay[at]);
        }
    }
}

void saveStates(ConvergedCopy* copy) {
    copy->total = run.total;
    copy->external = run.external;
    copy->heatedExternal = run.heatedExternal;
    copy->residual = run.residual;
    copy->points = run.points;
    copy->viscoplasticLoad = run.viscoplasticLoad;
    copy->viscoplasticPoints = run.viscoplasticPoints;
    copy->camClay = run.camClay;
    copy->nodeTurns = run.nodeTurns;
    copy->nodeTurnSlots = run.nodeTurnSlots;
    saveEmbeddedMemberStates(&copy->members);
    saveSlipBarStates(&copy->slipBars);
    saveInterfaceRunStates(&copy->interfaces);
    if (run.memberLimits) saveMemberForceStates(&copy->memberForces);
}

void restoreStates(const ConvergedCopy& copy) {
    run.total = copy.total;
    run.external = copy.external;
    run.heatedExternal = copy.heatedExternal;
    run.residual = copy.residual;
    run.points = copy.points;
    run.viscoplasticLoad = copy.viscoplasticLoad;
    run.viscoplasticPoints = copy.viscoplasticPoints;
    run.camClay = copy.camClay;
    run.nodeTurns = copy.nodeTurns;
    run.nodeTurnSlots = copy.nodeTurnSlots;
    restoreEmbeddedMemberStates(copy.members);
    restoreSlipBarStates(copy.slipBars);
    restoreInterfaceRunStates(copy.interfaces);
    if (run.memberLimits) restoreMemberForceStates(copy.memberForces);
}

// The volume of the current point. A plane-strain slice is as thick as the stiffness
// takes it (its first thickness), or its forces would not balance its loads.
double currentPointVolume(const PropertySet* set, int16_t column) {
    double w = pointJacobianDeterminant * pointWeight;
    if (set->elementType == elementPlaneStress) w *= set->parameters.thickness[column == 1 ? 1 : 0];
    if (set->elementType == elementPlaneStrain) w *= set->parameters.thickness[0];
    if (set->elementType == elementAxisymmetric) w *= twoPi * pointRadius;
    return w;
}

// B' stress of the current point (pointStrainMatrix) times its volume, into the nodes.
void scatterPointForce(const LibraryElement* view, int16_t column, const double* stress, std::vector<double>* into) {
    const PropertySet* set = view->propertySet;
    int16_t n = getPointComponentCount(set);
    int16_t dimension = set->elementType == elementSolid ? 3 : 2;
    double w = currentPointVolume(set, column);
    int16_t rows = set->elementType == elementPlaneStrain ? 3 : n;
    for (int16_t a = 0; a < view->nodeCount; ++a) {
        const Node* node = view->links->nodes[a];
        if (node->dofCount <= 0) continue;
        int32_t first = solveState.nodeFirstDofPositions[node->index];
        for (int16_t c = 0; c < dimension; ++c) {
            int32_t k = a * dimension + c;
            if (k >= pointStrainColumns) continue;
            double f = 0.0;
            for (int16_t i = 0; i < rows; ++i) f += stress[i] * pointStrainMatrix[i][k];
            (*into)[first + c] += f * w;
        }
    }
}

// An anchor carries the force its material leaves it, along its axis, each end's share
// going to the end's nodes by their weights: the force of its stretch since the increment
// began and the increment's share of its prescribed force (less the prescribed force
// reached, which the load vector holds) or, carried, the force it began the increment
// with. False for other elements.
bool addAnchorForces(int32_t e, LibraryElement* view, bool carried) {
    int32_t local = getElementLocalDofCount(e);
    int16_t d = view->dofPerNode;
    AnchorEnds ends;
    if (view->propertySet->elementType != elementAnchor || local != view->nodeCount * d || d > 3 ||
        !describeAnchorEnds(view, &ends))
        return false;
    std::vector<int32_t> equations(local), positions(local);
    gatherElementDofs(e, equations.data(), positions.data());
    std::vector<double> u(local, 0.0);
    for (int32_t a = 0; a < local && !carried; ++a)
        if (positions[a] >= 0) u[a] = run.total[positions[a]] - run.incrementStart[positions[a]];
    double first[3] = {0, 0, 0}, second[3] = {0, 0, 0}, axis[3];
    reduceAnchorEndDisplacements(view, u.data(), first, second);
    double F = recoverAnchorForce(view, first, second, axis, carried ? 0.0 : loadFactorIncrement);
    // The load vector holds the prescribed force reached as nodal loads at the ends: the
    // nodes balance them with what the anchor carries beyond it.
    if (!carried) F -= loadFactor * prescribedAxialForceOf(view->links);
    for (int16_t end = 0; end < 2; ++end)
        for (int16_t n = 0; n < ends.nodeCount[end]; ++n) {
            double share = (end == 0 ? -F : F) * ends.weights[end][n];
            for (int16_t i = 0; i < d; ++i) {
                int32_t at = positions[(ends.firstNode[end] + n) * d + i];
                if (at >= 0) run.internal[at] += share * axis[i];
            }
        }
    return true;
}

// Elements other than the continua: their elastic stiffness times their displacement.
void addElasticElementForces(int32_t e, LibraryElement* view) {
    int16_t n = computeElementMatricesWithoutRecord(view);
    int32_t local = getElementLocalDofCount(e);
    if (n <= 0 || n != local) return;
    // An anchor's stiffness follows its stress.
    if (addAnchorForces(e, view, false)) return;
    std::vector<int32_t> equations(local), positions(local);
    gatherElementDofs(e, equations.data(), positions.data());
    for (int32_t a = 0; a < local; ++a) {
        if (positions[a] < 0) continue;
        double sum = 0.0;
        for (int32_t b = 0; b < local; ++b)
            if (positions[b] >= 0)
                sum += packedElementMatrix[packedSymmetricIndex(a, b)] *
                       (run.total[positions[b]] - run.runStart[positions[b]]);
        run.internal[positions[a]] += sum;
    }
}

// A soft tangent may carry a point far beyond its surface in one iteration: the return
// takes the change in as many equal pieces as the sub-step limit asks, up to 64, before
// the point is given up as failed.
PlasticUpdate updatePlasticPointInPieces(const PropertySet* set, int16_t column, const double* D, int16_t n,
                                         const double* ds, bool firstIteration, PlasticPointState* point) {
    const PlasticPointState start = *point;
    for (int16_t pieces = 1;; pieces *= 2) {
        double part[6] = {};
        for (int16_t i = 0; i < n; ++i) part[i] = ds[i] / pieces;
        PlasticUpdate update{false, 0};
        for (int16_t k = 0; k < pieces && !update.failed; ++k)
            update = updatePlasticPoint(set, column, D, n, part, firstIteration, point);
        if (!update.failed || pieces >= 64) return update;
        *point = start;
    }
}

// Slip bars keep to their bond law, interfaces to their material and other non-continua
// stay elastic; true when the element was one of them.
bool recoverNonContinuumForces(int32_t e, LibraryElement* view, const PropertySet* set) {
    if (isSlipType((ElementTypeCode)set->elementType)) {
        recoverSlipBarForces(e, view, run.total.data(), run.incrementStart.data(), run.internal.data());
        return true;
    }
    if (isContinuumInterfaceType((ElementTypeCode)set->elementType) && !run.interfacesByOpening) {
        recoverInterfacePointForces(e, view, run.total.data(), run.incrementStart.data(), run.internal.data());
        return true;
    }
    if (run.memberLimits && isTrussOrFrameType((ElementTypeCode)set->elementType) &&
        recoverBarAndFrameForces(e, view, run.total.data(), run.incrementStart.data(), run.internal.data(),
                                 currentStepIndex))
        return true;
    if (run.memberLimits &&
        recoverInterfaceElementForces(e, view, run.total.data(), run.incrementStart.data(), run.internal.data(),
                                      currentStepIndex))
        return true;
    if (!isRunContinuum(set)) {
        addElasticElementForces(e, view);
        return true;
    }
    return false;
}

// Before the steps one elastic solution of the whole load gives the clamps their first
// status words; a model without clamps skips it.
void initializeClampStatus() {
    bool any = false;
    for (int32_t e = 0; e < modelTables.elementCount && !any; ++e) {
        LibraryElement* view = getSolveElementView(e);
        any = view && !isElementDestroyed(e) && isClampElement(view);
    }
    if (!any) return;
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    forEachActivePosition([&](int32_t k) { solveState.loadVector[k] = run.applied[k]; });
    tangentStiffnessAssembly = 0;
    solveState.reuseDecomposedMatrix = 0;
    solveState.saveDecomposedMatrix = 1;
    int16_t status = runEquationSolver(0);
    run.decomposed = false;
    if (status != statusSolved) return;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (view && !isElementDestroyed(e)) computeClampEndForces(e, view, solveState.loadVector, 0);
    }
}

// Cholesky on the n x n matrix (row stride 6).
bool isPositiveDefinite(const double* T, int16_t n) {
    double L[6][6] = {};
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j <= i; ++j) {
            double sum = T[i * 6 + j];
            for (int16_t k = 0; k < j; ++k) sum -= L[i][k] * L[j][k];
            if (i == j) {
                if (!(sum > 1e-12 * std::fabs(T[i * 6 + i]))) return false;
                L[i][i] = std::sqrt(sum);
            } else {
                L[i][j] = sum / L[j][j];
            }
        }
    return true;
}

// The points' state where the step began, from which every iteration updates them.
void beginStepPointUpdate() {
    run.stepPoints = run.points;
    run.stepStrain.assign(run.points.size() * 6, 0.0);
    run.stepTangents.assign(run.points.size() * 36, 0.0);
    run.hasStepTangent.assign(run.points.size(), 0);
}

// The point updates of an iteration (the solution of the iteration stands in the load
// vector) and the internal forces of the updated stresses. False when a point failed.
bool recoverElementForces(bool firstIteration) {
    std::fill(run.internal.begin(), run.internal.end(), 0.0);
    bool ok = true;
    bool fromStart = run.fromStepStart && run.stepPoints.size() == run.points.size();
    clearConstitutiveCache();
    bool opened = openElementMatrixFile();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet || isElementDestroyed(e)) continue;
        const PropertySet* set = view->propertySet;
        setYieldElement(view->links, set);
        if (recoverNonContinuumForces(e, view, set)) continue;
        prepareElementConstitutiveData(view, 1, 1);
        int16_t points = (int16_t)(run.firstPoint[e + 1] - run.firstPoint[e]);
        int16_t n = getPointComponentCount(set);
        for (int16_t p = 0; p < points; ++p) {
            int32_t at = run.firstPoint[e] + p;
            PlasticPointState& point = run.points[at];
            double strain[pointStrainRows + 1] = {}, second[pointStrainRows + 1] = {}, thermal[pointStrainRows + 1] = {};
            recoverPointStressAndStrain(view, p, strain, second, thermal, nullptr);
            bool heated = false;
            if (firstIteration && run.thermalShare != 0.0)
                for (int16_t i = 0; i < n; ++i) {
                    strain[i] -= run.thermalShare * thermal[i];
                    heated = heated || thermal[i] != 0.0;
                }
            int16_t column = pointValueSet(view);
            // The thermal pass leaves the points it does not heat as they stand.
            bool unchanged = run.thermalPass && !heated;
            if (run.thermalPass && heated) ++run.heatedPoints;
            if (isCamClaySet(set)) {
                // The stress follows the tangent of the increment's start; the hardening
                // comes when the increment ends.
                double T[36];
                computeCamClayPointTangent(set, column, n, at, T);
                for (int16_t i = 0; i < n && !unchanged; ++i) {
                    double ds = 0.0;
                    for (int16_t j = 0; j < n; ++j) ds += T[i * 6 + j] * strain[j];
                    point.stress[i] += ds;
                    point.accumulated[i] += ds;
                }
                if (!unchanged) run.camClayVolumetric[at] = computeVolumetricStrain(set, n, strain);
                scatterPointForce(view, column, point.accumulated, &run.internal);
                continue;
            }
            double turned[6][6];
            const double* D = getElementElasticMatrixInModelAxes(view, column, turned);
            if (!D) continue;
            double* stepStrain = strain;
            if (fromStart) {
                stepStrain = &run.stepStrain[(size_t)at * 6];
                for (int16_t i = 0; i < n; ++i) stepStrain[i] += strain[i];
            }
            if (unchanged) {
                ok = ok && !point.failed;
            } else if (!point.failed) {
                if (fromStart) {
                    uint8_t yieldedFirst = point.yieldedFirst;
                    point = run.stepPoints[at];
                    point.yieldedFirst = yieldedFirst;
                }
                const PlasticPointState begin = point;
                double ratio = view->stageRatios ? view->stageRatios[p] : -1.0;
                auto stressChangeOf = [&](const double* e, double* ds) {
                    for (int16_t i = 0; i < 6; ++i) ds[i] = 0.0;
                    if (isNonlinearElasticModel(set->materialModel)) {
                        computeNonlinearElasticStressChange(set, column, n, begin.stress, e, ds);
                    } else {
                        for (int16_t i = 0; i < n; ++i)
                            for (int16_t j = 0; j < n; ++j) ds[i] += D[i * 6 + j] * e[j];
                    }
                    // Ground a stage lifts answers with its unloading modulus, as its stiffness does.
                    if (ratio > 0.0) {
                        double unloading = set->parameters.unloadingFactor[0] == 0.0 ? 1.0 : set->parameters.unloadingFactor[0];
                        for (int16_t i = 0; i < n; ++i) ds[i] *= (unloading - 1.0) * ratio + 1.0;
                    }
                };
                double ds[6];
                stressChangeOf(stepStrain, ds);
                PlasticUpdate update = updatePlasticPointInPieces(set, column, D, n, ds, firstIteration, &point);
                if (fromStart && run.hasStepTangent.size() == run.points.size()) {
                    run.hasStepTangent[at] = 0;
                    bool own = D == getElementElasticMatrix(view, column) && !isNonlinearElasticModel(set->materialModel);
                    if (!update.failed && point.yielded && own) {
                        double* T = &run.stepTangents[(size_t)at * 36];
                        double scale = 0.0;
                        for (int16_t i = 0; i < n; ++i) scale = std::max(scale, std::fabs(stepStrain[i]));
                        double h = 1e-7 * std::max(scale, 1e-6);
                        // The Hoek-Brown and Tresca returns in principal stresses have tangents of their own.
                        bool good = true, analytic = computePrincipalReturnTangent(set, column, D, n, ds, begin, T);
                        for (int16_t j = 0; j < n && good && !analytic; ++j) {
                            double e[6];
                            for (int16_t i = 0; i < 6; ++i) e[i] = stepStrain[i];
                            e[j] += h;
                            double dsj[6];
                            stressChangeOf(e, dsj);
                            PlasticPointState probe = begin;
                            good = !updatePlasticPointInPieces(set, column, D, n, dsj, false, &probe).failed;
                            for (int16_t i = 0; i < n; ++i) T[i * 6 + j] = (probe.stress[i] - point.stress[i]) / h;
                        }
                        for (int16_t i = 0; i < n; ++i)
                            for (int16_t j = 0; j < i; ++j) T[i * 6 + j] = T[j * 6 + i] = 0.5 * (T[i * 6 + j] + T[j * 6 + i]);
                        // A perfectly plastic point's tangent is singular along its flow: a
                        // millionth of the elastic matrix keeps it positive.
                        for (int16_t i = 0; i < n; ++i)
                            for (int16_t j = 0; j < n; ++j) T[i * 6 + j] += 1e-6 * D[i * 6 + j];
                        run.hasStepTangent[at] = good && isPositiveDefinite(T, n) ? 1 : 0;
                    }
                }
                if (update.failed) {
                    ok = false;
                    if (!capacityNoticeShown && !run.quietPass) {
                        reportConvergence("nStep=%d\n", update.substeps);
                        reportNotice("This stage of plastic failure may result in inaccurate analysis results!");
                        capacityNoticeShown = 1;
                    }
                }
            } else {
                ok = false;
            }
            // A failed point keeps carrying the stress it holds. The thermal load reached
            // stands among the external forces: the free expansion's own stress D e0
            // balances it, so that the points' stresses balance the other loads.
            double carried[6];
            for (int16_t i = 0; i < 6; ++i) carried[i] = point.accumulated[i];
            if (run.thermalFactor != 0.0)
                for (int16_t i = 0; i < n; ++i)
                    for (int16_t j = 0; j < n; ++j) carried[i] += run.thermalFactor * D[i * 6 + j] * thermal[j];
            scatterPointForce(view, column, carried, &run.internal);
        }
    }
    if (opened) closeElementMatrixFile();
    recoverEmbeddedMemberForces(loadFactor);
    addEmbeddedMemberNodalForces(run.total.data(), run.internal.data());
    addSpringNodalForces(run.total.data(), run.runStart.data(), run.internal.data());
    return ok;
}

// The nodes of continua move by their translations; coordinate j follows slot j.
void markMovedCoordinates() {
    run.movedCoordinates.assign(modelTables.nodeCount, 0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet || isElementDestroyed(e)) continue;
        int16_t type = view->propertySet->elementType;
        // Trusses, frames and shells move by their translations too: their stiffness turns
        // with their chords and corners.
        bool member = isTrussType((ElementTypeCode)type) || type == elementFrame2d || type == elementFrame3d ||
                      type == elementShell;
        if (!isRunContinuum(view->propertySet) && !member) continue;
        int16_t dimension =
            type == elementSolid || type == elementTruss3d || type == elementFrame3d || type == elementShell ? 3 : 2;
        for (int16_t a = 0; a < view->nodeCount; ++a) {
            int16_t& moved = run.movedCoordinates[view->links->nodes[a]->index];
            moved = std::max(moved, dimension);
        }
    }
}

// Puts the nodes at their initial coordinates plus the total displacement (displace
// set), or back at the kept initial coordinates.
void displaceNodes(bool displace) {
    int32_t count = modelTables.nodeCount;
    if (displace) {
        run.coordinateBackup.assign((size_t)count * 3, 0.0);
        for (int32_t i = 0; i < count; ++i) {
            Node* node = modelTables.nodeTable[i];
            for (int16_t j = 0; j < 3; ++j) run.coordinateBackup[(size_t)i * 3 + j] = node->coordinates[j];
            if (node->dofCount <= 0 || isNodeOrphanedByDestruction(i)) continue;
            int32_t first = solveState.nodeFirstDofPositions[i];
            for (int16_t j = 0; j < run.movedCoordinates[i] && j < getNodeDofWord(i); ++j)
                node->coordinates[j] += run.total[first + j];
        }
    } else {
        for (int32_t i = 0; i < count && (size_t)i * 3 < run.coordinateBackup.size(); ++i)
            for (int16_t j = 0; j < 3; ++j)
                modelTables.nodeTable[i]->coordinates[j] = run.coordinateBackup[(size_t)i * 3 + j];
        run.coordinateBackup.clear();
    }
    refreshSolveViewCoordinates();
    clearConstitutiveCache();
}

// The loads converted anew on the displaced geometry: the applied load at factor 1.
void convertLoadsOnDisplacedGeometry() {
    displaceNodes(true);
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    buildLoadVector(loadModeStatic, 0.0);
    run.applied.assign(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength);
    run.heatedContinua = false;
    for (int32_t i = 0; i < modelTables.nodeCount && !run.heatedContinua; ++i)
        run.heatedContinua = modelTables.nodeTable[i]->fieldValueSum != 0.0;
    run.heatedLoads.assign(run.applied.size(), 0.0);
    if (run.heatedContinua) {
        // The continua's thermal loads alone, from the temperatures just converted; the
        // whole conversion again then leaves the nodes' load slots as the results read them.
        clearNodeLoadSlots();
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            Element* element = modelTables.elementTable[e];
            if (isRunContinuum(getPropertySetInCurrentStage(element))) computeElementThermalLoads(element);
        }
        assembleNodalLoadVector();
        run.heatedLoads.assign(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength);
        buildLoadVector(loadModeStatic, 0.0);
    }
    displaceNodes(false);
}

// The lengthening of a chord from L0 to L, sumOfSquares being L^2 - L0^2 summed from the
// end displacements: L - L0 taken directly loses the stretch of a stiff member in the
// roundoff of its length, which no iteration can then balance below that roundoff.
double chordStretch(double sumOfSquares, double L0, double L) { return sumOfSquares / (L0 + L); }

// A truss bar in a geometric-nonlinear run: its axial force from the stretch of the
// chord between its displaced ends, acting along that chord, so that a bar turned as a
// whole carries nothing. Its axial stiffness EA/L comes from its own element matrix.
bool addLargeDisplacementTrussForces(int32_t e, LibraryElement* view) {
    if (!isTrussType((ElementTypeCode)view->propertySet->elementType) || view->nodeCount != 2) return false;
    int16_t n = computeElementMatricesWithoutRecord(view);
    int32_t local = getElementLocalDofCount(e);
    int32_t d = local / 2;
    if (n <= 0 || n != local || d < 2 || d > 3) return false;
    std::vector<int32_t> equations(local), positions(local);
    gatherElementDofs(e, equations.data(), positions.data());
    // Moved from the initial geometry, as the continua take it, or from the shape the
    // bar joined a later stage in.
    const double* joined = geometricJoinShape(view->links);
    auto moved = [&](int32_t a) {
        return (positions[a] >= 0 ? run.total[positions[a]] : 0.0) - (joined ? joined[(a / d) * 3 + a % d] : 0.0);
    };
    double chord[3] = {}, now[3] = {}, initial = 0.0, current = 0.0, squares = 0.0;
    for (int32_t c = 0; c < d; ++c) {
        chord[c] = view->links->nodes[1]->coordinates[c] - view->links->nodes[0]->coordinates[c] +
                   (joined ? joined[3 + c] - joined[c] : 0.0);
        double relative = moved(d + c) - moved(c);
        now[c] = chord[c] + relative;
        initial += chord[c] * chord[c];
        current += now[c] * now[c];
        squares += (2 * chord[c] + relative) * relative;
    }
    initial = std::sqrt(initial), current = std::sqrt(current);
    if (initial <= 0.0 || current <= 0.0) return false;
    double k = 0.0;
    for (int32_t i = 0; i < d; ++i)
        for (int32_t j = 0; j < d; ++j) k += chord[i] * chord[j] * packedElementMatrix[packedSymmetricIndex(i, j)];
    double force = k / (initial * initial) * chordStretch(squares, initial, current);
    for (int32_t c = 0; c < d; ++c) {
        double f = force * now[c] / current;
        if (positions[c] >= 0) run.internal[positions[c]] -= f;
        if (positions[d + c] >= 0) run.internal[positions[d + c]] += f;
    }
    // The axial force along the chord as the bar's end forces; a bar's axes turn by their
    // first row alone.
    double ends[12] = {-force, 0, 0, 0, 0, 0, force, 0, 0, 0, 0, 0}, axes[3][3] = {};
    for (int32_t c = 0; c < d; ++c) axes[0][c] = now[c] / current;
    keepChordEndForces(view->links, ends, axes, loadFactor);
    return true;
}

// The end forces of a plane frame member that moved as a rigid body and then bent
// (corotational): the rigid turn alpha is that of the chord, each end turns theta - alpha
// against it, and the member's own stiffness gives the axial force and end moments.
bool addLargeDisplacementFrameForces(int32_t e, LibraryElement* view) {
    const PropertySet* set = view->propertySet;
    if (set->elementType != elementFrame2d || view->nodeCount != 2) return false;
    int32_t local = getElementLocalDofCount(e);
    if (local != 6) return false;
    std::vector<int32_t> equations(local), positions(local);
    gatherElementDofs(e, equations.data(), positions.data());
    auto u = [&](int32_t a) { return positions[a] >= 0 ? run.total[positions[a]] - run.runStart[positions[a]] : 0.0; };
    const double* a = view->links->nodes[0]->coordinates;
    const double* b = view->links->nodes[1]->coordinates;
    double dx = u(3) - u(0), dy = u(4) - u(1);
    double x0 = b[0] - a[0], y0 = b[1] - a[1], x = x0 + dx, y = y0 + dy;
    double L0 = std::hypot(x0, y0), L = std::hypot(x, y);
    if (L0 <= 0.0 || L <= 0.0) return false;
    double stretch = chordStretch((2 * x0 + dx) * dx + (2 * y0 + dy) * dy, L0, L);
    double turn = std::atan2(x0 * y - y0 * x, x0 * x + y0 * y);
    auto own = [&](double theta) { return std::remainder(theta - turn, 2 * piValue); };
    double t1 = own(u(2)), t2 = own(u(5));
    const PropertyParameters& p = set->parameters;
    double EA = p.modulusX[0] * p.sectionArea[0], EI = p.modulusX[0] * p.inertiaZ[0];
    double N = EA * stretch / L0, M1 = EI / L0 * (4 * t1 + 2 * t2), M2 = EI / L0 * (2 * t1 + 4 * t2);
    // A released end carries no moment: the other end's turn alone bends the member.
    uint8_t releaseStart = 0, releaseEnd = 0;
    getMemberEndReleases(view->links, &releaseStart, &releaseEnd);
    if (releaseStart || releaseEnd) {
        M1 = releaseStart ? 0.0 : releaseEnd ? 3 * EI / L0 * t1 : M1;
        M2 = releaseEnd ? 0.0 : 3 * EI / L0 * t2;
    }
    double c = x / L, s = y / L;
    const double B[3][6] = {{-c, -s, 0, c, s, 0}, {-s / L, c / L, 1, s / L, -c / L, 0}, {-s / L, c / L, 0, s / L, -c / L, 1}};
    for (int32_t k = 0; k < 6; ++k)
        if (positions[k] >= 0) run.internal[positions[k]] += B[0][k] * N + B[1][k] * M1 + B[2][k] * M2;
    // In the chord's axes: the shear balances the end moments over the displaced length.
    double V = (M1 + M2) / L;
    double ends[12] = {-N, V, M1, 0, 0, 0, N, -V, M2, 0, 0, 0};
    const double axes[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    keepChordEndForces(view->links, ends, axes, loadFactor);
    return true;
}

// The rotation matrix of a rotation vector (its axis and its angle as length).
void rotationOfVector(const double v[3], double R[3][3]) {
    double t2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2], t = std::sqrt(t2);
    double a = t > 1e-8 ? std::sin(t) / t : 1.0 - t2 / 6.0;
    double b = t > 1e-4 ? (1.0 - std::cos(t)) / t2 : 0.5 - t2 / 24.0;
    const double K[3][3] = {{0, -v[2], v[1]}, {v[2], 0, -v[0]}, {-v[1], v[0], 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double kk = 0.0;
            for (int m = 0; m < 3; ++m) kk += K[i][m] * K[m][j];
            R[i][j] = (i == j ? 1.0 : 0.0) + a * K[i][j] + b * kk;
        }
}

// The rotation vector of a rotation matrix (angle below pi).
void vectorOfRotation(const double R[3][3], double v[3]) {
    double w[3] = {0.5 * (R[2][1] - R[1][2]), 0.5 * (R[0][2] - R[2][0]), 0.5 * (R[1][0] - R[0][1])};
    double s = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    double c = 0.5 * (R[0][0] + R[1][1] + R[2][2] - 1.0);
    double f = s > 1e-12 ? std::atan2(s, c) / s : 1.0;
    for (int i = 0; i < 3; ++i) v[i] = f * w[i];
}

// The rotation vector of a turn nearest to `near` (any angle): its axis and angle, the
// axis taken from the symmetric part where the turn is close to a half one, the angle
// shifted by whole turns towards `near`.
void unwrappedVectorOfRotation(const double R[3][3], const double near[3], double v[3]) {
    double w[3] = {0.5 * (R[2][1] - R[1][2]), 0.5 * (R[0][2] - R[2][0]), 0.5 * (R[1][0] - R[0][1])};
    double s = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    double c = 0.5 * (R[0][0] + R[1][1] + R[2][2] - 1.0);
    double angle = std::atan2(s, c), n[3];
    if (c > -0.5 || s > 0.5) {
        for (int i = 0; i < 3; ++i) n[i] = s > 0.0 ? w[i] / s : 0.0;
    } else {
        // R + R^T = 2 cos(angle) I + 2 (1 - cos(angle)) n n^T: the largest diagonal gives n.
        int k = 0;
        for (int i = 1; i < 3; ++i)
            if (R[i][i] > R[k][k]) k = i;
        double nn = std::sqrt(std::max(0.0, (R[k][k] - c) / (1.0 - c)));
        n[k] = nn;
        for (int i = 0; i < 3; ++i)
            if (i != k) n[i] = 0.5 * (R[i][k] + R[k][i]) / ((1.0 - c) * nn);
        // The axis's sense from the antisymmetric part, sin(angle) n.
        if (w[0] * n[0] + w[1] * n[1] + w[2] * n[2] < 0.0)
            for (double& x : n) x = -x;
    }
    double length = std::sqrt(near[0] * near[0] + near[1] * near[1] + near[2] * near[2]);
    if (angle < 1e-3 && length > M_PI) {
        // Close to whole turns the vector loses the axis of what is left (its roundoff would
        // come back 2 pi times larger): the whole turns stay on the axis they were made
        // about, what is left added to them.
        double whole = 2.0 * M_PI * std::round(length / (2.0 * M_PI)) / length;
        for (int i = 0; i < 3; ++i) v[i] = whole * near[i] + w[i];
        return;
    }
    double along = n[0] * near[0] + n[1] * near[1] + n[2] * near[2];
    angle += 2.0 * M_PI * std::round((along - angle) / (2.0 * M_PI));
    for (int i = 0; i < 3; ++i) v[i] = angle * n[i];
}

// Every shell node's turn composed with the change of its rotation slots since the last
// call: the change, a spin about the model axes as the iteration solves it, turns after
// the turn the node had; the slots then hold that turn's rotation vector, its angle kept
// on from the slots' own (a strip rolled full round reads 2 pi). Called once an
// iteration, before the forces are recovered.
void composeNodeTurns() {
    int32_t count = modelTables.nodeCount;
    if (run.nodeTurns.size() != (size_t)count * 9 || run.nodeTurnSlots.size() != (size_t)count * 3) {
        run.nodeTurns.assign((size_t)count * 9, 0.0);
        for (int32_t i = 0; i < count; ++i) run.nodeTurns[9 * i] = run.nodeTurns[9 * i + 4] = run.nodeTurns[9 * i + 8] = 1.0;
        run.nodeTurnSlots.assign((size_t)count * 3, 0.0);
    }
    if (run.turningNodes.size() != (size_t)count) {
        run.turningNodes.assign(count, 0);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            LibraryElement* view = getSolveElementView(e);
            if (!view || isElementDestroyed(e) || !::followsShellCorners(view->propertySet, view->nodeCount)) continue;
            for (int16_t a = 0; a < view->nodeCount; ++a) run.turningNodes[view->links->nodes[a]->index] = 1;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!run.turningNodes[i] || isNodeOrphanedByDestruction(i) || getNodeDofWord(i) < 6) continue;
        int32_t first = solveState.nodeFirstDofPositions[i];
        if (first < 0 || first + 6 > (int32_t)run.total.size()) continue;
        double* slots = &run.nodeTurnSlots[3 * (size_t)i];
        double change[3], now[3];
        bool changed = false;
        for (int c = 0; c < 3; ++c) {
            now[c] = run.total[first + 3 + c];
            change[c] = now[c] - slots[c];
            changed = changed || change[c] != 0.0;
        }
        if (!changed) continue;
        double step[3][3], turned[3][3];
        rotationOfVector(change, step);
        double* T = &run.nodeTurns[9 * (size_t)i];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) turned[r][c] = step[r][0] * T[c] + step[r][1] * T[3 + c] + step[r][2] * T[6 + c];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) T[3 * r + c] = turned[r][c];
        unwrappedVectorOfRotation(turned, now, slots);
        // Only active slots move; a held one stays at 0 whatever roundoff says.
        for (int c = 0; c < 3; ++c)
            if (isNodeDofActive(i, (int16_t)(3 + c))) run.total[first + 3 + c] = slots[c];
            else slots[c] = run.total[first + 3 + c];
    }
}

// A node's turn as composed so far; a run that has composed none takes its rotation
// slots as one spin.
void nodeTurnOf(int32_t node, const double slots[3], double Q[3][3]) {
    if ((size_t)node * 9 + 9 > run.nodeTurns.size()) {
        rotationOfVector(slots, Q);
        return;
    }
    const double* T = &run.nodeTurns[9 * (size_t)node];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) Q[r][c] = T[3 * r + c];
}

// The end forces of a space frame member (corotational): the chord and the mean rotation
// of its end nodes give the member's own axes; each end's rotation
// against them, and the stretch of the chord, bend, twist and stretch the member by its
// own stiffness. The nodes' rotations are total rotation vectors: the iteration balances
// the forces of the configuration they describe, whatever path the updates took.
bool addLargeDisplacementSpaceFrameForces(int32_t e, LibraryElement* view) {
    const PropertySet* set = view->propertySet;
    if (set->elementType != elementFrame3d || view->nodeCount != 2) return false;
    int32_t local = getElementLocalDofCount(e);
    if (local != 12) return false;
    std::vector<int32_t> equations(local), positions(local);
    gatherElementDofs(e, equations.data(), positions.data());
    auto u = [&](int32_t a) { return positions[a] >= 0 ? run.total[positions[a]] - run.runStart[positions[a]] : 0.0; };
    const double* a = view->links->nodes[0]->coordinates;
    const double* b = view->links->nodes[1]->coordinates;
    double initial[3][3];
    computeLineTriad(a, b, initial);
    double chord[3], L0 = 0.0, L = 0.0, squares = 0.0;
    for (int c = 0; c < 3; ++c) {
        double c0 = b[c] - a[c], relative = u(6 + c) - u(c);
        chord[c] = c0 + relative;
        L0 += c0 * c0, L += chord[c] * chord[c];
        squares += (2 * c0 + relative) * relative;
    }
    L0 = std::sqrt(L0), L = std::sqrt(L);
    if (L0 <= 0.0 || L <= 0.0) return false;
    // Each end's section axes turned by its rotation; the mean rotation of the two ends,
    // followed by the shortest turn of its axis onto the chord, gives the member's axes,
    // so that bending alone twists nothing.
    double R[2][3][3], turned[2][3][3];
    for (int q = 0; q < 2; ++q) {
        double v[3] = {u(6 * q + 3), u(6 * q + 4), u(6 * q + 5)};
        rotationOfVector(v, R[q]);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                turned[q][k][i] = R[q][i][0] * initial[k][0] + R[q][i][1] * initial[k][1] + R[q][i][2] * initial[k][2];
    }
    double relative[3][3], half[3], halfTurn[3][3], mean[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            relative[i][j] = R[0][0][i] * R[1][0][j] + R[0][1][i] * R[1][1][j] + R[0][2][i] * R[1][2][j];
    vectorOfRotation(relative, half);
    for (double& h : half) h *= 0.5;
    rotationOfVector(half, halfTurn);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            mean[i][j] = R[0][i][0] * halfTurn[0][j] + R[0][i][1] * halfTurn[1][j] + R[0][i][2] * halfTurn[2][j];
    double e1[3] = {chord[0] / L, chord[1] / L, chord[2] / L}, meanAxes[3][3];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            meanAxes[k][i] = mean[i][0] * initial[k][0] + mean[i][1] * initial[k][1] + mean[i][2] * initial[k][2];
    double w[3], cosine = computeDotProduct3(meanAxes[0], e1);
    computeCrossProduct(meanAxes[0], e1, w);
    if (cosine <= -1.0 + 1e-12) return false;
    const double W[3][3] = {{0, -w[2], w[1]}, {w[2], 0, -w[0]}, {-w[1], w[0], 0}};
    double axes[3][3];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) {
            double v = meanAxes[k][i];
            for (int m = 0; m < 3; ++m) {
                double ww = 0.0;
                for (int n = 0; n < 3; ++n) ww += W[i][n] * W[n][m];
                v += (W[i][m] + ww / (1.0 + cosine)) * meanAxes[k][m];
            }
            axes[k][i] = v;
        }
    double d[12] = {};
    d[6] = chordStretch(squares, L0, L);
    for (int q = 0; q < 2; ++q) {
        double Q[3][3];   // the end's section axes in the member's own axes
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) Q[i][k] = computeDotProduct3(axes[i], turned[q][k]);
        vectorOfRotation(Q, d + 6 * q + 3);
    }
    MemberSection section;
    int16_t type = 0;
    if (!getMemberSection(view->links, &section, &type)) return false;
    uint8_t releaseStart = 0, releaseEnd = 0;
    getMemberEndReleases(view->links, &releaseStart, &releaseEnd);
    double K[144], f[12] = {};
    computePrismaticBeamStiffness(elementFrame3d, section, L0, releaseStart, releaseEnd, K);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) f[i] += K[i * 12 + j] * d[j];
    // The shears balance the end moments over the displaced length.
    f[1] = (f[5] + f[11]) / L, f[7] = -f[1];
    f[2] = -(f[4] + f[10]) / L, f[8] = -f[2];
    for (int k = 0; k < 12; ++k) {
        if (positions[k] < 0) continue;
        int block = k / 3, c = k % 3;
        double g = 0.0;
        for (int i = 0; i < 3; ++i) g += axes[i][c] * f[block * 3 + i];
        run.internal[positions[k]] += g;
    }
    keepChordEndForces(view->links, f, axes, loadFactor);
    return true;
}

// A 4-node shell element's own axes: the normal across its diagonals, the first axis
// along its first side.
bool shellElementAxes(const double (*x)[3], double axes[3][3]) {
    double side[3], p[3], q[3];
    for (int i = 0; i < 3; ++i) {
        side[i] = x[1][i] - x[0][i];
        p[i] = x[2][i] - x[0][i];
        q[i] = x[3][i] - x[1][i];
    }
    computeCrossProduct(p, q, axes[2]);
    double n = std::sqrt(computeDotProduct3(axes[2], axes[2]));
    if (n <= 0.0) return false;
    for (double& v : axes[2]) v /= n;
    double along = computeDotProduct3(side, axes[2]);
    for (int i = 0; i < 3; ++i) axes[0][i] = side[i] - along * axes[2][i];
    n = std::sqrt(computeDotProduct3(axes[0], axes[0]));
    if (n <= 0.0) return false;
    for (double& v : axes[0]) v /= n;
    computeCrossProduct(axes[2], axes[0], axes[1]);
    return true;
}

// A shell element in a geometric-nonlinear run (corotational): its own axes follow its
// displaced corners, which takes the rigid turn R of the element as a whole out of the
// nodes' moves and turns; what is left, d (6 a node, over the initial shape in the model
// axes), strains the element. False for the shells the run does not follow so.
bool shellDeformationalMoves(int32_t e, const LibraryElement* view, double* d, double R[3][3]) {
    const PropertySet* set = view->propertySet;
    int16_t nodes = view->nodeCount;
    if (!::followsShellCorners(set, nodes)) return false;
    int32_t local = getElementLocalDofCount(e);
    if (local != 6 * nodes) return false;
    int32_t equations[24], positions[24];
    gatherElementDofs(e, equations, positions);
    auto u = [&](int32_t a) { return positions[a] >= 0 ? run.total[positions[a]] - run.runStart[positions[a]] : 0.0; };
    // Both shapes about their centroids, the moves added to the initial offsets: taken
    // from the coordinates themselves a stiff element's stretch would drown in their roundoff.
    double X[4][3], x[4][3];
    for (int i = 0; i < 3; ++i) {
        double c0 = 0.0, moved = 0.0;
        for (int16_t a = 0; a < nodes; ++a) c0 += view->links->nodes[a]->coordinates[i], moved += u(6 * a + i);
        c0 /= nodes, moved /= nodes;
        for (int16_t a = 0; a < nodes; ++a) {
            X[a][i] = view->links->nodes[a]->coordinates[i] - c0;
            x[a][i] = X[a][i] + (u(6 * a + i) - moved);
        }
    }
    double initial[3][3], current[3][3];
    if (!shellElementAxes(X, initial) || !shellElementAxes(x, current)) return false;
    // R = current^T initial: the initial axes onto the current ones.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            R[i][j] = current[0][i] * initial[0][j] + current[1][i] * initial[1][j] + current[2][i] * initial[2][j];
    for (int16_t a = 0; a < nodes; ++a) {
        // The move left once R is undone.
        for (int i = 0; i < 3; ++i) {
            double back = 0.0;
            for (int k = 0; k < 3; ++k) back += R[k][i] * x[a][k];
            d[6 * a + i] = back - X[a][i];
        }
        // The node's turn left once R is undone: R^T Q.
        double v[3] = {u(6 * a + 3), u(6 * a + 4), u(6 * a + 5)}, Q[3][3], left[3][3];
        nodeTurnOf(view->links->nodes[a]->index, v, Q);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) left[i][j] = R[0][i] * Q[0][j] + R[1][i] * Q[1][j] + R[2][i] * Q[2][j];
        vectorOfRotation(left, &d[6 * a + 3]);
    }
    return true;
}

// The shell's forces: its deformational moves strained through its stiffness over the
// initial shape, the forces turned back with R. An element turned as a whole carries
// nothing.
bool addLargeDisplacementShellForces(int32_t e, LibraryElement* view) {
    double d[24] = {}, R[3][3];
    if (!shellDeformationalMoves(e, view, d, R)) return false;
    int32_t local = getElementLocalDofCount(e);
    int16_t n = computeElementMatricesWithoutRecord(view);
    if (n != local) return false;
    int32_t equations[24], positions[24];
    gatherElementDofs(e, equations, positions);
    double f[24] = {};
    for (int32_t a = 0; a < local; ++a)
        for (int32_t b = 0; b < local; ++b) f[a] += packedElementMatrix[packedSymmetricIndex(a, b)] * d[b];
    for (int32_t k = 0; k < local; ++k) {
        if (positions[k] < 0) continue;
        int32_t block = k / 3, i = k % 3;
        run.internal[positions[k]] += R[i][0] * f[block * 3] + R[i][1] * f[block * 3 + 1] + R[i][2] * f[block * 3 + 2];
    }
    return true;
}

// A continuum's total-Lagrangian nodal forces (nodes x dimension) at the run's total
// displacement, over the shape it joined the run in; the points take their Cauchy stress
// when `update`, which also adds the forces into the run's internal forces.
bool largeDisplacementContinuumForces(int32_t e, LibraryElement* view, std::vector<double>* out, bool update) {
    const PropertySet* set = view->propertySet;
    prepareElementConstitutiveData(view, 1, 1);
    int16_t points = (int16_t)(run.firstPoint[e + 1] - run.firstPoint[e]);
    int16_t n = getPointComponentCount(set);
    int16_t dimension = set->elementType == elementSolid ? 3 : 2;
    int16_t nodes = view->nodeCount;
    if (nodes * dimension > pointStrainColumns) return false;
    out->assign((size_t)nodes * dimension, 0.0);
    double u[pointStrainColumns] = {}, forces[pointStrainColumns];
    std::vector<int32_t> first(nodes, -1);
    // An element that joined a later stage strains from the shape it joined in.
    const double* joined = geometricJoinShape(view->links);
    for (int16_t a = 0; a < nodes; ++a) {
        const Node* node = view->links->nodes[a];
        if (node->dofCount <= 0) continue;
        first[a] = solveState.nodeFirstDofPositions[node->index];
        for (int16_t c = 0; c < dimension; ++c)
            u[a * dimension + c] = run.total[first[a] + c] - (joined ? joined[a * 3 + c] : 0.0);
    }
    if (joined) offsetSolveViewElementCoordinates(e, joined, 1.0);
    for (int16_t p = 0; p < points; ++p) {
        PlasticPointState& point = run.points[run.firstPoint[e] + p];
        // The free thermal expansion at the load factor reached, as the Green strain of
        // its stretch, so that a free body expands by exactly that stretch.
        double free[pointStrainRows + 1] = {};
        bool heated = false;
        if (run.heatedContinua) {
            double strain[pointStrainRows + 1] = {}, second[pointStrainRows + 1] = {}, thermal[pointStrainRows + 1] = {};
            recoverPointStressAndStrain(view, p, strain, second, thermal, nullptr);
            for (int16_t r = 0; r < n && r <= pointStrainRows; ++r) {
                double e0 = loadFactor * thermal[r];
                free[r] = e0 + 0.5 * e0 * e0;
                heated = heated || e0 != 0.0;
            }
        }
        computePointMatricesFromGeometry(view, p);
        int16_t column = pointValueSet(view);
        const double* D = getElementElasticMatrix(view, column);
        if (!D) continue;
        LargeDisplacementPoint at{set->elementType, nodes, &pointStrainMatrix[0][0], pointStrainColumns, D, n,
                                  heated ? free : nullptr};
        double stress[6] = {};
        computeLargeDisplacementPointForces(at, u, forces, update ? point.stress : stress);
        if (update) std::memcpy(point.accumulated, point.stress, sizeof point.stress);
        double w = currentPointVolume(set, column);
        for (int16_t a = 0; a < nodes; ++a)
            if (first[a] >= 0)
                for (int16_t c = 0; c < dimension; ++c) {
                    (*out)[(size_t)a * dimension + c] += forces[a * dimension + c] * w;
                    if (update) run.internal[first[a] + c] += forces[a * dimension + c] * w;
                }
    }
    if (joined) offsetSolveViewElementCoordinates(e, joined, -1.0);
    return true;
}

// The internal forces of a geometric-nonlinear iteration, the continua by their
// total-Lagrangian points over the initial geometry; the point states keep the
// Cauchy stress for the results. Slip bars keep to their bond law along their bars.
bool recoverLargeDisplacementForces() {
    std::fill(run.internal.begin(), run.internal.end(), 0.0);
    composeNodeTurns();
    clearConstitutiveCache();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet || isElementDestroyed(e)) continue;
        const PropertySet* set = view->propertySet;
        setYieldElement(view->links, set);
        if (isSlipType((ElementTypeCode)set->elementType)) {
            recoverSlipBarForces(e, view, run.total.data(), run.incrementStart.data(), run.internal.data());
            continue;
        }
        if (!isRunContinuum(set)) {
            if (!addLargeDisplacementTrussForces(e, view) && !addLargeDisplacementFrameForces(e, view) &&
                !addLargeDisplacementSpaceFrameForces(e, view) && !addLargeDisplacementShellForces(e, view))
                addElasticElementForces(e, view);
            continue;
        }
        std::vector<double> forces;
        largeDisplacementContinuumForces(e, view, &forces, true);
    }
    recoverLargeDisplacementEmbeddedForces(loadFactor, run.total.data(), run.internal.data());
    // The thermal load reached stands among the external forces: the free expansion the
    // points take off their strain leaves it to be balanced here.
    if (run.heatedContinua && run.heatedExternal.size() == run.internal.size())
        for (size_t k = 0; k < run.internal.size(); ++k) run.internal[k] += run.heatedExternal[k];
    addSpringNodalForces(run.total.data(), run.runStart.data(), run.internal.data());
    return true;
}

double strengthThreshold(const PropertySet* set, int16_t column, const PlasticPointState& point) {
    int16_t k = column == 1 ? 1 : 0;
    return getYieldStrengthTerm(set, column) + point.plasticStrain * set->parameters.hardening[k];
}

// One pseudo-time step of the visco-plastic method at every point: the stress change of
// the iteration's strain less the creep of the step, through the working matrix; the
// internal forces; the new strain rates. Returns the largest stable next step (at most
// the growth factor times this one) and the step's equivalent creep in *sum. The free
// thermal strain is taken as in the plastic return: the increment's share in its first
// step, and the share reached balanced among the internal forces.
double advanceViscoplasticPoints(bool firstIteration, double* sum) {
    const AnalysisSettings& s = settings();
    std::fill(run.internal.begin(), run.internal.end(), 0.0);
    double next = s.timeStepIncrementFactor * run.dt;
    *sum = 0.0;
    clearConstitutiveCache();
    bool opened = openElementMatrixFile();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet || isElementDestroyed(e)) continue;
        const PropertySet* set = view->propertySet;
        setYieldElement(view->links, set);
        // A bond does not creep: it keeps to its bond law at every pseudo-time step.
        if (recoverNonContinuumForces(e, view, set)) continue;
        prepareElementConstitutiveData(view, 1, 1);
        int16_t points = (int16_t)(run.firstPoint[e + 1] - run.firstPoint[e]);
        int16_t n = getPointComponentCount(set);
        for (int16_t p = 0; p < points; ++p) {
            int32_t at = run.firstPoint[e] + p;
            PlasticPointState& point = run.points[at];
            ViscoplasticPoint& creep = run.viscoplasticPoints[at];
            double strain[pointStrainRows + 1] = {}, second[pointStrainRows + 1] = {}, thermal[pointStrainRows + 1] = {};
            recoverPointStressAndStrain(view, p, strain, second, thermal, nullptr);
            if (firstIteration && run.thermalShare != 0.0)
                for (int16_t i = 0; i < n; ++i) strain[i] -= run.thermalShare * thermal[i];
            int16_t column = pointValueSet(view);
            const double* D = getElementElasticMatrix(view, column);
            if (!D) continue;
            const double* W = creep.hasWorking ? creep.working : D;
            double x[6] = {}, ds[6] = {};
            for (int16_t i = 0; i < n; ++i) x[i] = strain[i] - run.dt * creep.rate[i];
            for (int16_t i = 0; i < n; ++i)
                for (int16_t j = 0; j < n; ++j) ds[i] += W[i * 6 + j] * x[j];
            // The creep taken: the strain change less its elastic part, D^-1 ds.
            double a[matrixStride15 * 6] = {}, inverse[matrixStride15 * 6] = {};
            for (int16_t i = 0; i < n; ++i)
                for (int16_t j = 0; j < n; ++j) a[i * matrixStride15 + j] = D[i * 6 + j];
            double creepStrain[6] = {};
            if (invertMatrix15(a, inverse, n))
                for (int16_t i = 0; i < n; ++i) {
                    creepStrain[i] = strain[i];
                    for (int16_t j = 0; j < n; ++j) creepStrain[i] -= inverse[i * matrixStride15 + j] * ds[j];
                }
            point.plasticStrain += computeEquivalentStrainNorm(set->elementType, creepStrain, n);
            for (int16_t i = 0; i < n; ++i) {
                point.stress[i] += ds[i];
                point.accumulated[i] += ds[i];
                creep.totalStrain[i] += strain[i];
            }
            double carried[6];
            for (int16_t i = 0; i < 6; ++i) carried[i] = point.stress[i];
            if (run.thermalFactor != 0.0)
                for (int16_t i = 0; i < n; ++i)
                    for (int16_t j = 0; j < n; ++j) carried[i] += run.thermalFactor * D[i * 6 + j] * thermal[j];
            scatterPointForce(view, column, carried, &run.internal);
            YieldEvaluation yield;
            evaluateYieldFunction(set, column, point.stress, &yield);
            double flow[6] = {};
            computeYieldGradient(set, column, point.stress, yield, flow);
            bool flows = computeViscoplasticStrainRate(set->parameters.fluidity, set->parameters.viscoplasticPower,
                                                       yield.equivalent, strengthThreshold(set, column, point), yield.j2,
                                                       flow, n, creep.rate);
            point.equivalent = yield.equivalent;
            point.yielded = flows ? 1 : 0;
            if (flows && !point.yieldedFirst) point.yieldedFirst = 1;
            double rateNorm = computeEquivalentStrainNorm(set->elementType, creep.rate, n);
            *sum += run.dt * rateNorm;
            if (flows && rateNorm > 0.0) {
                double limit = s.timeStepStabilityFactor *
                               computeEquivalentStrainNorm(set->elementType, creep.totalStrain, n) / rateNorm;
                if (limit > 0.0) next = std::min(next, limit);
            }
        }
    }
    if (opened) closeElementMatrixFile();
    addSpringNodalForces(run.total.data(), run.runStart.data(), run.internal.data());
    return next;
}

// The working matrices of the next pseudo-time step and its creep as nodal forces.
// Once the creep of an increment has died out its steps are elastic: softened near
// their surfaces by a step that grows with every iteration, the matrices would take the
// strain of the iterations into neither stress nor creep, and the loads would never be
// balanced.
void prepareViscoplasticStep(bool incrementStart) {
    std::fill(run.viscoplasticLoad.begin(), run.viscoplasticLoad.end(), 0.0);
    bool creeping = incrementStart;
    for (const ViscoplasticPoint& creep : run.viscoplasticPoints)
        for (int16_t i = 0; i < 6 && !creeping; ++i) creeping = creep.rate[i] != 0.0;
    double theta = creeping ? run.theta : 0.0;
    clearConstitutiveCache();
    bool opened = openElementMatrixFile();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !isRunContinuum(view->propertySet) || isElementDestroyed(e)) continue;
        const PropertySet* set = view->propertySet;
        setYieldElement(view->links, set);
        prepareElementConstitutiveData(view, 1, 1);
        int16_t points = (int16_t)(run.firstPoint[e + 1] - run.firstPoint[e]);
        int16_t n = getPointComponentCount(set);
        for (int16_t p = 0; p < points; ++p) {
            int32_t at = run.firstPoint[e] + p;
            PlasticPointState& point = run.points[at];
            ViscoplasticPoint& creep = run.viscoplasticPoints[at];
            loadPointRecoveryMatrices(view, p);
            int16_t column = pointValueSet(view);
            const double* D = getElementElasticMatrix(view, column);
            if (!D) continue;
            YieldEvaluation yield;
            evaluateYieldFunction(set, column, point.stress, &yield);
            computeViscoplasticConstitutiveMatrix(set->elementType, D, n, yield.deviator, yield.j2, yield.equivalent,
                                                  strengthThreshold(set, column, point), set->parameters.fluidity,
                                                  set->parameters.viscoplasticPower, theta, run.dt, creep.working);
            creep.hasWorking = 1;
            double load[6] = {};
            for (int16_t i = 0; i < n; ++i)
                for (int16_t j = 0; j < n; ++j) load[i] += creep.working[i * 6 + j] * creep.rate[j] * run.dt;
            scatterPointForce(view, column, load, &run.viscoplasticLoad);
        }
    }
    if (opened) closeElementMatrixFile();
}

void writeConvergenceLine(bool succeeded, int16_t result, double factor) {
    const char* word = result == converged ? "Converged.      "
                       : result == notConverged ? "Not Converged.  "
                       : result == diverged ? "Failed.         " : "";
    reportConvergence("%s%sFactor = %12.6f\n", succeeded ? "Iteration Succeed. " : "Iteration Failed.  ", word, factor);
}

bool isFactorSearchRequested() {
    return !run.geometric && (settings().safetyFactorAnalysis || settings().failureFactorAnalysis);
}
bool isFailureSearchTriggered() { return isFactorSearchRequested() && incrementFailed; }
bool isFailureBisectionFinished(int16_t trial) {
    return trial >= bisectionTrialLimit || loadFactorIncrement < settings().factorPrecision;
}

void getLoadStepFactorIncrement(int16_t i, double* increment, double* total) {
    *total = loadStepFactors[i];
    *increment = i == 0 ? loadStepFactors[0] : loadStepFactors[i] - loadStepFactors[i - 1];
}

void showCapacityNotice() {
    if (settings().safetyFactorAnalysis || capacityNoticeShown || run.quietPass) return;
    reportNotice("The applied load exceeds the resisting capacity!");
    capacityNoticeShown = 1;
}

void showFactorStatus(const char* phase, double factor) {
    char text[96];
    if (factor <= 1.0) std::snprintf(text, sizeof text, "%s  Load Factor = %5.3f", phase, factor);
    else std::snprintf(text, sizeof text, "%s  Safety Factor = %5.3f", phase, factor);
    reportProgressText(text, currentStepIndex, currentIterationIndex);
}

int16_t iterateEquilibrium(int16_t increment, int16_t limit, double appliedNorm, bool* ok, int16_t* result);

double outOfBalanceNorm() {
    double sum = 0.0;
    forEachActivePosition([&](int32_t k) {
        double r = run.external[k] - run.internal[k];
        sum += r * r;
    });
    return sum;
}

// A tangent softened by yielding may carry the points of an iteration far past their
// surfaces, beyond the apex of a cone, from where no later iteration finds its way back:
// a correction that leaves more out of balance than it found is halved, up to four
// times. The correction stands in the load vector. False when a point failed.
bool shortenOvershootingCorrection(double before) {
    std::vector<double> correction(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength);
    double scale = 1.0;
    for (int16_t k = 0; k < 4 && outOfBalanceNorm() > before; ++k) {
        scale *= 0.5;
        std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
        forEachActivePosition([&](int32_t i) {
            solveState.loadVector[i] = -scale * correction[i];
            run.total[i] += solveState.loadVector[i];
        });
        if (!recoverElementForces(false)) return false;
    }
    return true;
}

// One trial of an increment: its loads and the equilibrium iteration. ok: it converged.
int16_t iterateIncrement(int16_t increment, bool* ok, int16_t* result) {
    const AnalysisSettings& s = settings();
    int16_t limit = s.iterationsPerStep > 0 ? s.iterationsPerStep : 1;
    std::vector<double>& rhs = run.residual;
    forEachActivePosition([&](int32_t k) {
        double v = loadFactorIncrement * run.applied[k];
        run.external[k] += v;
        rhs[k] += v;
    });
    if (run.geometric && run.heatedExternal.size() == run.heatedLoads.size())
        forEachActivePosition([&](int32_t k) { run.heatedExternal[k] += loadFactorIncrement * run.heatedLoads[k]; });
    double appliedNorm = 0.0;
    forEachActivePosition([&](int32_t k) { appliedNorm += run.applied[k] * run.applied[k]; });
    if (run.viscoplastic) {
        run.dt = s.initialTimeStepLength;
        prepareViscoplasticStep(true);
    }
    run.trialPoints = run.points;
    if (run.memberLimits) beginMemberForceIncrement(loadFactorIncrement);
    // The tangent first; when it fails the increment runs again on the elastic stiffness.
    bool tangentFirst = !run.viscoplastic && !run.geometric && s.stiffnessUpdate != stiffnessConstant;
    ConvergedCopy start;
    if (tangentFirst) saveStates(&start);
    uint8_t failedBefore = incrementFailed;
    run.elasticStiffness = false;
    run.quietPass = tangentFirst;
    bool thermal = !run.geometric;
    run.thermalShare = thermal ? loadFactorIncrement : 0.0;
    run.thermalFactor = thermal ? loadFactor : 0.0;
    int16_t status = iterateEquilibrium(increment, limit, appliedNorm, ok, result);
    if (tangentFirst && status == statusSolved && !*ok) {
        restoreStates(start);
        incrementFailed = failedBefore;
        run.decomposed = false;
        run.elasticStiffness = true;
        run.quietPass = false;
        status = iterateEquilibrium(increment, limit, appliedNorm, ok, result);
        if (status == statusSolved && !*ok) showCapacityNotice();
    }
    run.elasticStiffness = run.quietPass = false;
    run.thermalShare = run.thermalFactor = 0.0;
    return status;
}

// The equilibrium iteration of one increment from its start. ok: it converged.
int16_t iterateEquilibrium(int16_t increment, int16_t limit, double appliedNorm, bool* ok, int16_t* result) {
    const AnalysisSettings& s = settings();
    std::vector<double>& rhs = run.residual;
    int16_t status = statusSolved;
    *ok = true;
    *result = notConverged;
    bool leftEarly = false;
    double thermalShare = run.thermalShare;
    run.fromStepStart = !run.viscoplastic && !run.geometric;
    if (run.fromStepStart) beginStepPointUpdate();
    if (run.fromStepStart && thermalShare != 0.0) {
        // The increment's thermal strain goes through the points' update at the
        // displacement the increment starts from: its elastic load D e0 solved against a
        // tangent softened by yielding would carry the points far past their surfaces.
        std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
        run.thermalPass = true;
        run.heatedPoints = 0;
        recoverElementForces(true);
        run.thermalPass = false;
        if (run.heatedPoints > 0) {
            run.thermalShare = 0.0;
            forEachActivePosition([&](int32_t k) { rhs[k] = run.external[k] - run.internal[k]; });
        }
    }
    for (int16_t n = 0; n < limit; ++n) {
        currentIterationIndex = n;
        if (n > 0 && initialPlasticIncrement == 0) initialPlasticIncrement = increment;
        bool reform = isStiffnessReformNeeded(s.stiffnessUpdate, increment, n) || !run.decomposed;
        tangentStiffnessAssembly = reform && !run.elasticStiffness ? 1 : 0;
        solveState.reuseDecomposedMatrix = reform ? 0 : 1;
        solveState.saveDecomposedMatrix = 1;
        // A geometric run assembles its stiffness on the displaced geometry.
        bool displaced = run.geometric && reform;
        if (displaced) displaceNodes(true);
        std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
        double before = 0.0;
        forEachActivePosition([&](int32_t k) {
            solveState.loadVector[k] = rhs[k];
            before += rhs[k] * rhs[k];
        });
        if (run.viscoplastic) forEachActivePosition([&](int32_t k) { solveState.loadVector[k] += run.viscoplasticLoad[k]; });
        status = runEquationSolver(0);
        if (displaced) displaceNodes(false);
        if (status == statusIllConditioned && reform && anyPointYielded()) {
            // The tangent of the yielded points has lost its last stiffness: a mechanism
            // has formed, which is the failure of the increment, not of the solver.
            status = statusSolved;
            run.decomposed = false;
            *result = diverged;
            showCapacityNotice();
            incrementFailed = 1;
            *ok = false;
            leftEarly = true;
            break;
        }
        if (status != statusSolved) {
            *ok = false;
            leftEarly = true;
            break;
        }
        if (reform) {
            ++stiffnessDecompositionCount;
            run.decomposed = true;
        }
        forEachActivePosition([&](int32_t k) { run.total[k] += solveState.loadVector[k]; });
        double creep = 0.0, nextStep = 0.0;
        if (run.viscoplastic) nextStep = advanceViscoplasticPoints(n == 0, &creep);
        else *ok = run.geometric ? recoverLargeDisplacementForces() : recoverElementForces(n == 0);
        if (*ok && run.quietPass && run.fromStepStart) *ok = shortenOvershootingCorrection(before);
        double residualNorm = 0.0, externalNorm = 0.0;
        forEachActivePosition([&](int32_t k) {
            double r = run.external[k] - run.internal[k];
            residualNorm += r * r;
            externalNorm += run.external[k] * run.external[k];
        });
        if (!*ok) {
            incrementFailed = 1;
            *result = diverged;
        } else if (run.viscoplastic) {
            run.totalTime += run.dt;
            *result = checkViscoplasticConvergence(&run.viscoplasticConvergence, n, limit, s.convergenceTolerance,
                                                   creep, run.totalTime, false);
            // The creep has died out; the stresses must also balance the loads.
            double balance = appliedNorm > 0.0 ? std::sqrt(residualNorm / appliedNorm) * 100.0 : 0.0;
            if (*result == converged && balance >= s.convergenceTolerance) *result = notConverged;
            run.dt = nextStep;
            prepareViscoplasticStep(false);
        } else if (run.geometric) {
            // The linear prediction of a large rotation stretches the members: the first
            // error of an increment may lie far above the load, so the run judges
            // divergence against that first error.
            *result = checkIterationConvergence(&run.convergence, n, limit, s.convergenceTolerance, appliedNorm,
                                                residualNorm, externalNorm, true);
            if (n == 0) run.firstError = run.convergence.error;
            if (!std::isfinite(run.convergence.error) ||
                (n > 0 && run.convergence.error > 10.0 * std::max(run.firstError, 100.0)))
                *result = diverged;
        } else {
            *result = checkIterationConvergence(&run.convergence, n, limit, s.convergenceTolerance, appliedNorm,
                                                residualNorm, externalNorm, false);
        }
        if (*result == diverged) {
            showCapacityNotice();
            incrementFailed = 1;
            *ok = false;
        }
        forEachActivePosition([&](int32_t k) { rhs[k] = run.external[k] - run.internal[k]; });
        if (*result == converged || !*ok) {
            leftEarly = true;
            break;
        }
        if (isStopRequested()) {
            status = statusStopped;
            *ok = false;
            leftEarly = true;
            break;
        }
    }
    if (!leftEarly) {
        showCapacityNotice();
        incrementFailed = 1;
        *ok = false;
    }
    run.thermalShare = thermalShare;
    run.fromStepStart = false;
    return status;
}

// One increment, with the bisection of a failing one while a failure search asks for it.
int16_t solveLoadIncrement(bool bisection, int16_t increment) {
    if (bisection) saveStates(&run.saved);
    int16_t trial = 0;
    double f0 = loadFactor - loadFactorIncrement;
    bool ok = false;
    int16_t result = notConverged, status = statusSolved;
    for (;;) {
        status = iterateIncrement(increment, &ok, &result);
        writeConvergenceLine(ok, result, loadFactor);
        if (status != statusSolved || !bisection || !isFailureSearchTriggered()) break;
        if (ok) {
            f0 = loadFactor;
            saveStates(&run.saved);
        } else {
            loadFactor = f0;
            restoreStates(run.saved);
        }
        showFactorStatus("Getting the failure load factor", loadFactor);
        if (isFailureBisectionFinished(trial)) break;
        loadFactorIncrement *= 0.5;
        loadFactor = f0 + loadFactorIncrement;
        ++trial;
    }
    writeConvergenceLine(ok, result, loadFactor);
    return status;
}

int16_t incrementResultCode() { return incrementFailed ? 2 : plasticYieldingPresent ? 1 : 0; }

bool anyPointYielded() {
    for (const PlasticPointState& p : run.points)
        if (p.plasticStrain > 0.0 || p.yielded) return true;
    const LineElementResults& r = lineElementResults;
    for (int32_t n = 0; run.memberLimits && r.nodeHingeStep && n < r.nodeCount; ++n)
        if (r.nodeHingeStep[n] > 0) return true;
    return false;
}

// The displacement change into the load vector, the results written, the step catalogued.
void storeIncrement(int32_t* stored) {
    const std::vector<double>& base = settings().keepIntermediateResults ? run.incrementStart : run.runStart;
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    forEachActivePosition([&](int32_t k) { solveState.loadVector[k] = run.total[k] - base[k]; });
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    plasticYieldingPresent = anyPointYielded() ? 1 : 0;
    int16_t code = incrementResultCode();
    publishSlipBarBondStresses();
    // The step is written for the model as built.
    copySubdividedResultsBack();
    finishSolutionStep(statusSolved);
    switchToSubdividedModel();
    // The caller enters the block as its own step; a later increment writes over it.
    if (nonlinearResultsAsCallersStep) return;
    ResultStepList* list = &resultArea.resultStepCatalogue[nonlinearStepList];
    int32_t at = *stored;
    if (at >= list->count) resizeResultStepList(list, at + 1);
    recordResultStep(list, at, resultWritePosition, currentStepIndex, loadFactor, loadFactorIncrement, loadFactor, code);
    list->position = at + 1;
    resultWritePosition = resultStepEndPosition;
    *stored = at + 1;
}

void endIncrement(int16_t i) {
    updateCamClayPoints();
    run.incrementStart = run.total;
    reachedLoadFactor = loadFactor;
    tangentStiffnessAssembly = 1;
    lastConvergedIncrement = i;
    commitEmbeddedMemberForces();
    commitSlipBarBondStresses();
    commitAnchorRunStates();
    commitInterfaceRunStates();
}

// The increments of one run (or one trial of a search) from the saved start.
int16_t runLoadIncrements(bool bisection, bool store, int32_t* stored) {
    const AnalysisSettings& s = settings();
    restoreStates(run.start);
    run.incrementStart = run.total;
    tangentStiffnessAssembly = 0;
    if (store) *stored = 0;
    if (store) run.elasticIncrements = -1;
    initialPlasticIncrement = 0;
    incrementFailed = 0;
    lastConvergedIncrement = -1;
    totalIterations = maxIterationsUsed = 0;
    reportProgressRange((int32_t)s.iterationsPerStep * s.loadIncrementCount);
    int16_t status = statusSolved;
    for (int16_t i = 0; i < s.loadIncrementCount; ++i) {
        currentStepIndex = i;
        getLoadStepFactorIncrement(i, &loadFactorIncrement, &loadFactor);
        if (run.geometric) convertLoadsOnDisplacedGeometry();
        status = solveLoadIncrement(bisection, i);
        maxIterationsUsed = std::max<int32_t>(maxIterationsUsed, currentIterationIndex);
        totalIterations += currentIterationIndex;
        if (isFactorSearchRequested() && (s.safetyFactorAnalysis || capacityNoticeShown))
            showFactorStatus("Increment under the given load condition.",
                             strengthReductionActive ? strengthReductionFactor : loadFactor);
        if (status != statusSolved) break;
        if (store && run.elasticIncrements < 0 && anyPointYielded()) run.elasticIncrements = i;
        if (store && (s.keepIntermediateResults || i == s.loadIncrementCount - 1 ||
                      incrementFailed || (bisection && isFailureSearchTriggered())))
            storeIncrement(stored);
        if (!incrementFailed) endIncrement(i);
        else run.incrementStart = run.total;
        if (isFailureSearchTriggered()) break;
    }
    run.runStart = run.total;
    return status;
}

int16_t continueIncrementsToFailure(bool bisection) {
    int16_t status = statusSolved;
    // The increments run count as steps; a run still standing at the limit ends there,
    // its factor the last one carried.
    const int32_t first = currentStepIndex + 1;
    const int32_t limit = settings().loadStepLimit > 0 ? settings().loadStepLimit : first + 10000;
    int32_t steps = first;
    for (; steps < limit; ++steps) {
        loadFactor += loadFactorIncrement;
        status = solveLoadIncrement(bisection, currentStepIndex);
        totalIterations += currentIterationIndex;
        if (isFactorSearchRequested()) showFactorStatus("Getting the failure load factor", loadFactor);
        if (status != statusSolved) {
            incrementFailed = 1;
            break;
        }
        if (!incrementFailed) endIncrement(currentStepIndex);
        if (isFailureSearchTriggered()) break;
    }
    if (steps >= limit && status == statusSolved && !incrementFailed)
        reportLog("The load step limit %d was reached standing at the load factor %g.\n", (int)limit, reachedLoadFactor);
    return status;
}

void showTrialStatus(int32_t trial) {
    char text[80];
    std::snprintf(text, sizeof text, "Searching for the safety factor.  Trial No.= %d", trial);
    showFactorStatus(text, strengthReductionFactor);
}

// The strength-reduction search; the final trial stores its results when store is set.
int32_t searchSafetyFactorByStrengthReduction(bool store) {
    const AnalysisSettings& s = settings();
    strengthReductionActive = 1;
    capacityNoticeShown = 1;
    double savedPrecision = analysisSettings.factorPrecision;
    int32_t k = 0, stored = 0;
    double upper, lower;
    safetyFactorAboveLimit = 0;
    if (fullLoadCarried && s.maximumFactor > 0.0) {
        strengthReductionFactor = upper = s.maximumFactor;
        lower = 1.0;
    } else if (fullLoadCarried) {
        strengthReductionFactor = 2.0;
        for (;;) {
            showTrialStatus(k + 1);
            runLoadIncrements(false, false, &stored);
            if (incrementFailed) break;
            if (strengthReductionFactor >= strengthFactorLimit) {
                // Still standing at the limit: the search ends here.
                safetyFactorAboveLimit = 1;
                break;
            }
            strengthReductionFactor *= 2.0;
            analysisSettings.factorPrecision *= 2.0;
            if (strengthReductionFactor > strengthFactorLimit) {
                strengthReductionFactor = strengthFactorLimit;
                if (!strengthLimitNoticeShown) {
                    reportNoticeFormat("The strength factor is limited to %f.", strengthFactorLimit);
                    strengthLimitNoticeShown = 1;
                }
            }
            ++k;
        }
        // The failing factor is known to fail: the bisection starts between it and the
        // last one that stood.
        upper = strengthReductionFactor;
        lower = std::max(1.0, strengthReductionFactor * 0.5);
        if (safetyFactorAboveLimit) lower = upper;
        else strengthReductionFactor = 0.5 * (lower + upper);
    } else {
        strengthReductionFactor = 0.5;
        upper = 1.0;
        lower = 0.0;
    }
    if (safetyFactorAboveLimit) {
        reportNoticeFormat("The model still stands with its strengths divided by %g: factor > %g.",
                           strengthFactorLimit, strengthFactorLimit);
    } else {
        int16_t trials = s.factorIterationLimit;
        for (int16_t j = 0; j < trials; ++j) {
            showTrialStatus(k + j + 1);
            runLoadIncrements(false, false, &stored);
            if (incrementFailed) upper = strengthReductionFactor;
            else lower = strengthReductionFactor;
            double width = upper - lower;
            strengthReductionFactor = (lower + upper) * 0.5;
            if (width < analysisSettings.factorPrecision || j == trials - 1) break;
        }
    }
    // The final trial: at the limit, or at the middle of the last bracket.
    reportProgressText("Searching for the safety factor.  Final trial", currentStepIndex, currentIterationIndex);
    runLoadIncrements(true, store, &stored);
    searchedSafetyFactor = strengthReductionFactor;
    analysisSettings.factorPrecision = savedPrecision;
    return stored;
}

void fillNodeArrays() {
    int32_t n = solveState.systemVectorLength;
    run.applied.assign(solveState.loadVector, solveState.loadVector + n);
    run.external.assign(n, 0.0);
    run.internal.assign(n, 0.0);
    run.residual.assign(n, 0.0);
    run.total.assign(n, 0.0);
    run.incrementStart.assign(n, 0.0);
    run.runStart.assign(n, 0.0);
    run.viscoplasticLoad.assign(n, 0.0);
    run.heatedExternal.assign(n, 0.0);
    run.heatedLoads.assign(n, 0.0);
    run.nodeTurns.clear();
    run.nodeTurnSlots.clear();
    resetSlipBarRunStates();
    resetInterfaceRunStates();
}

void releaseRun() {
    run = NonlinearRun{};
}

}  // namespace

bool computeNonlinearPointTangent(const LibraryElement* element, int16_t point, int16_t n, double* tangent) {
    if (!run.live || !element->links) return false;
    int32_t e = element->links->index;
    if (e < 0 || e + 1 >= (int32_t)run.firstPoint.size()) return false;
    if (point >= run.firstPoint[e + 1] - run.firstPoint[e]) return false;
    const PlasticPointState& state = run.points[run.firstPoint[e] + point];
    // The visco-plastic method iterates on the elastic stiffness; its working matrix
    // serves the stress steps.
    if (run.viscoplastic) return false;
    int16_t column = pointValueSet(element);
    // A nonlinear-elastic law has no elastic matrix of its own: its tangent serves every
    // assembly, the run's first from the law's initial modulus.
    if (element->propertySet && isNonlinearElasticModel(element->propertySet->materialModel)) {
        bool initial = currentStepIndex == 0 && currentIterationIndex == 0;
        return computeNonlinearElasticTangent(element->propertySet, column, n, state.stress, initial, tangent);
    }
    if (!tangentStiffnessAssembly) return false;
    if (isCamClaySet(element->propertySet)) {
        computeCamClayPointTangent(element->propertySet, column, n, run.firstPoint[e] + point, tangent);
        return true;
    }
    // A yielded point the stage's trial unloads answers elastically through the stage.
    if (getIntegrationPointStageFlag(element->links, point)) return false;
    const double* D = getElementElasticMatrix(element, column);
    if (!D || !element->propertySet) return false;
    int32_t at = run.firstPoint[e] + point;
    if (run.fromStepStart && (size_t)at < run.hasStepTangent.size() && run.hasStepTangent[at] && state.yielded) {
        const double* T = &run.stepTangents[(size_t)at * 36];
        for (int16_t i = 0; i < n; ++i)
            for (int16_t j = 0; j < n; ++j) tangent[i * 6 + j] = T[i * 6 + j];
        return true;
    }
    setYieldElement(element->links, element->propertySet);
    computePointElastoplasticMatrix(element->propertySet, column, D, n, state, tangent);
    return true;
}

bool isTangentStiffnessAssembly() { return run.live && (tangentStiffnessAssembly || run.elasticStiffness); }

bool getNonlinearNodeDisplacement(int32_t node, double u[3]) {
    u[0] = u[1] = u[2] = 0.0;
    if (!run.live || node < 0 || node >= modelTables.nodeCount || !solveState.nodeFirstDofPositions) return false;
    if (modelTables.nodeTable[node]->dofCount <= 0) return true;
    int32_t first = solveState.nodeFirstDofPositions[node];
    for (int16_t j = 0; j < 3 && j < getNodeDofWord(node) && first + j < (int32_t)run.total.size(); ++j)
        u[j] = run.total[first + j] - run.runStart[first + j];
    return true;
}

bool largeDisplacementNodalForces(const Element* element, double forces[20][10]) {
    if (!run.live || !run.geometric || !element) return false;
    int32_t e = element->index;
    LibraryElement* view = getSolveElementView(e);
    if (!view || view->links != element || !view->propertySet || !isRunContinuum(view->propertySet) ||
        e + 1 >= (int32_t)run.firstPoint.size() || view->nodeCount > 20)
        return false;
    clearConstitutiveCache();
    std::vector<double> out;
    if (!largeDisplacementContinuumForces(e, view, &out, false)) return false;
    int16_t dimension = view->propertySet->elementType == elementSolid ? 3 : 2;
    for (int16_t a = 0; a < view->nodeCount; ++a)
        for (int16_t c = 0; c < dimension; ++c) forces[a][c] = out[(size_t)a * dimension + c];
    return true;
}

bool getLargeDisplacementPointStress(const LibraryElement* element, int16_t point, double* stress) {
    if (!run.live || !run.geometric || !tangentStiffnessAssembly || !element->links) return false;
    int32_t e = element->links->index;
    if (e < 0 || e + 1 >= (int32_t)run.firstPoint.size()) return false;
    if (point >= run.firstPoint[e + 1] - run.firstPoint[e]) return false;
    std::memcpy(stress, run.points[run.firstPoint[e] + point].stress, sizeof run.points[0].stress);
    return true;
}

bool getNonlinearPointStress(int32_t e, int16_t point, double* stress, double* yieldFactor, double* plasticStrain) {
    if (!run.live || e < 0 || e + 1 >= (int32_t)run.firstPoint.size()) return false;
    if (point >= run.firstPoint[e + 1] - run.firstPoint[e]) return false;
    const PlasticPointState& state = run.points[run.firstPoint[e] + point];
    std::memcpy(stress, state.stress, sizeof state.stress);
    if (plasticStrain) *plasticStrain = state.plasticStrain;
    LibraryElement* view = getSolveElementView(e);
    const PropertySet* set = view ? view->propertySet : nullptr;
    if (view) setYieldElement(view->links, set);
    int16_t column = view ? pointValueSet(view) : 0;
    *yieldFactor = set ? computeYieldFactor(set, column, state.stress, state.plasticStrain) : 0.0;
    return true;
}

bool getNonlinearPointCamClayState(int32_t e, int16_t point, double* voidRatio, double* minusPreconsolidation) {
    if (!run.live || e < 0 || e + 1 >= (int32_t)run.firstPoint.size()) return false;
    if (point >= run.firstPoint[e + 1] - run.firstPoint[e]) return false;
    const LibraryElement* view = getSolveElementView(e);
    const int32_t at = run.firstPoint[e] + point;
    if (!view || !isCamClaySet(view->propertySet) || (size_t)at >= run.camClay.size()) return false;
    // The increment is written before its points take their new state: the state the
    // stress reached is worked out on a copy.
    const PropertySet* set = view->propertySet;
    CamClayPointState state = run.camClay[(size_t)at];
    updateCamClayPointState(set, pointValueSet(view), getPointComponentCount(set), run.camClayVolumetric[(size_t)at],
                            run.points[(size_t)at].stress, &state);
    *voidRatio = state.voidRatio;
    *minusPreconsolidation = -std::fabs(state.preconsolidation);
    return true;
}

double largestPointPlasticStrain() {
    double largest = 0.0;
    if (!run.live) return largest;
    for (const PlasticPointState& state : run.points) largest = std::max(largest, state.plasticStrain);
    return largest;
}

bool hasNonlinearElementYielded(int32_t e) {
    if (!run.live || e < 0 || e + 1 >= (int32_t)run.firstPoint.size()) return false;
    for (int32_t p = run.firstPoint[e]; p < run.firstPoint[e + 1]; ++p)
        if (run.points[p].failed || std::fabs(run.points[p].plasticStrain) > 1e-35) return true;
    return false;
}

// ---- the point states of a nonlinear dynamic run ----

namespace {
// The states where the time step began; the displacement the points stand at then.
ConvergedCopy stepStart;
}  // namespace

void beginNonlinearPointStates() {
    capacityNoticeShown = 0;
    strengthReductionActive = 0;
    strengthReductionFactor = 1.0;
    incrementFailed = 0;
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    fillNodeArrays();
    run.viscoplastic = false;
    run.geometric = false;
    allocatePointStates();
    forgetModelBoundary();
    setYieldElement(nullptr, nullptr);
    run.live = true;
    run.interfacesByOpening = true;
    applyInSituStresses(false);
    saveStates(&run.start);
    run.incrementStart = run.total;
}

bool followDisplacementChange(bool firstIteration, double* internal) {
    forEachActivePosition([&](int32_t k) { run.total[k] += solveState.loadVector[k]; });
    bool ok = recoverElementForces(firstIteration);
    std::copy(run.internal.begin(), run.internal.end(), internal);
    return ok;
}

bool followWholeDisplacementChange(bool firstIteration, double* internal) {
    for (size_t k = 0; k < run.total.size() && k < (size_t)solveState.systemVectorLength; ++k) run.total[k] += solveState.loadVector[k];
    bool ok = recoverElementForces(firstIteration);
    std::copy(run.internal.begin(), run.internal.end(), internal);
    return ok;
}

void keepPointStatesOfStep() { saveStates(&stepStart); }
void restorePointStatesOfStep() { restoreStates(stepStart); }

void commitPointStatesOfStep() {
    updateCamClayPoints();
    commitEmbeddedMemberForces();
    commitSlipBarBondStresses();
    commitAnchorRunStates();
    run.incrementStart = run.total;
}

bool hasAnyPointYielded() { return run.live && anyPointYielded(); }

namespace {

void putVector(std::vector<double>* out, const std::vector<double>& v) {
    out->push_back((double)v.size());
    out->insert(out->end(), v.begin(), v.end());
}

// False when the values end before the vector does; want < 0 takes any length.
bool takeVector(const std::vector<double>& in, size_t* at, std::vector<double>* v, long want) {
    if (*at >= in.size()) return false;
    double n = in[(*at)++];
    if (n < 0 || n > (double)(in.size() - *at) || (want >= 0 && n != (double)want)) return false;
    v->assign(in.begin() + (long)*at, in.begin() + (long)(*at + (size_t)n));
    *at += (size_t)n;
    return true;
}

constexpr size_t plasticPointWords = 6 * 4 + 2 + 3, camClayPointWords = 10 + 3 + 3;

// One point's plastic state as the words of a kept record, and back.
void appendPlasticPointWords(std::vector<double>* words, const PlasticPointState& p) {
    words->insert(words->end(), p.stress, p.stress + 6);
    words->insert(words->end(), p.accumulated, p.accumulated + 6);
    words->insert(words->end(), p.correction, p.correction + 6);
    words->insert(words->end(), p.flow, p.flow + 6);
    words->insert(words->end(), {p.equivalent, p.plasticStrain, (double)p.yieldedFirst, (double)p.yielded,
                                 (double)p.failed});
}

void readPlasticPointWords(const double* w, PlasticPointState& p) {
    std::copy(w, w + 6, p.stress);
    std::copy(w + 6, w + 12, p.accumulated);
    std::copy(w + 12, w + 18, p.correction);
    std::copy(w + 18, w + 24, p.flow);
    p.equivalent = w[24], p.plasticStrain = w[25];
    p.yieldedFirst = (uint8_t)w[26], p.yielded = (uint8_t)w[27], p.failed = (uint8_t)w[28];
}

}  // namespace

void saveNonlinearRunState(std::vector<double>* values) {
    ConvergedCopy now;
    saveStates(&now);
    values->clear();
    putVector(values, now.total);
    std::vector<double> words;
    for (const PlasticPointState& p : now.points) appendPlasticPointWords(&words, p);
    putVector(values, words);
    words.clear();
    for (const CamClayPointState& c : now.camClay) {
        words.insert(words.end(), c.values, c.values + 10);
        words.insert(words.end(), {c.voidRatio, c.porePressure, c.preconsolidation, (double)c.stateCode,
                                   (double)c.criticalMark, (double)c.nonPositiveMark});
    }
    putVector(values, words);
    putVector(values, now.members);
    putVector(values, now.slipBars);
    putVector(values, now.interfaces);
}

bool restoreNonlinearRunState(const std::vector<double>& values) {
    if (!run.live) return false;
    ConvergedCopy now;
    saveStates(&now);
    size_t at = 0;
    std::vector<double> points, camClay;
    // The record must be of this model's numbering and points, or its states sit elsewhere.
    if (!takeVector(values, &at, &now.total, (long)now.total.size()) ||
        !takeVector(values, &at, &points, (long)(now.points.size() * plasticPointWords)) ||
        !takeVector(values, &at, &camClay, (long)(now.camClay.size() * camClayPointWords)) ||
        !takeVector(values, &at, &now.members, -1) || !takeVector(values, &at, &now.slipBars, -1) ||
        !takeVector(values, &at, &now.interfaces, -1) || at != values.size())
        return false;
    for (size_t k = 0; k < now.points.size(); ++k) {
        readPlasticPointWords(points.data() + k * plasticPointWords, now.points[k]);
    }
    for (size_t k = 0; k < now.camClay.size(); ++k) {
        const double* w = camClay.data() + k * camClayPointWords;
        CamClayPointState& c = now.camClay[k];
        std::copy(w, w + 10, c.values);
        c.voidRatio = w[10], c.porePressure = w[11], c.preconsolidation = w[12];
        c.stateCode = (int16_t)w[13], c.criticalMark = (uint8_t)w[14], c.nonPositiveMark = (uint8_t)w[15];
    }
    restoreStates(now);
    run.incrementStart = run.total;
    return true;
}

void endNonlinearPointStates() {
    stepStart = ConvergedCopy{};
    run.live = false;
    releaseRun();
    tangentStiffnessAssembly = 0;
    setYieldElement(nullptr, nullptr);
    forgetModelBoundary();
}

// ---- the stages of a staged run ----

namespace {

std::unordered_map<const Element*, std::vector<PlasticPointState>> stagedPointStates;

// The internal forces of the stresses the points and the anchors carry, as the iteration
// scatters them.
void scatterCarriedPointForces() {
    std::fill(run.internal.begin(), run.internal.end(), 0.0);
    clearConstitutiveCache();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet || isElementDestroyed(e)) continue;
        // An anchor carries the force the stages before left it.
        if (!isRunContinuum(view->propertySet)) {
            addAnchorForces(e, view, true);
            continue;
        }
        setYieldElement(view->links, view->propertySet);
        prepareElementConstitutiveData(view, 1, 1);
        int16_t column = pointValueSet(view);
        for (int16_t p = 0; p < run.firstPoint[e + 1] - run.firstPoint[e]; ++p) {
            computePointMatricesFromGeometry(view, p);
            scatterPointForce(view, column, run.points[run.firstPoint[e] + p].accumulated, &run.internal);
        }
    }
    setYieldElement(nullptr, nullptr);
}

}  // namespace

int16_t runStagedNonlinearIncrements(bool firstStage, int16_t* done, int16_t* resultCode, const double* carried) {
    const AnalysisSettings& s = settings();
    *done = 0;
    fillNodeArrays();
    bool geometric = carried != nullptr;
    run.viscoplastic = false;
    run.geometric = geometric;
    allocatePointStates();
    if (geometric) markMovedCoordinates();
    forgetModelBoundary();
    setYieldElement(nullptr, nullptr);
    run.live = true;
    // A stage standing for the in-situ field is not solved: its points take that field.
    bool inSitu = isAssumedInSituStage();
    if (firstStage && !inSitu && !geometric) applyInSituStresses(false);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        auto kept = stagedPointStates.find(modelTables.elementTable[e]);
        int32_t points = run.firstPoint[e + 1] - run.firstPoint[e];
        if (kept != stagedPointStates.end() && (int32_t)kept->second.size() == points)
            std::copy(kept->second.begin(), kept->second.end(), run.points.begin() + run.firstPoint[e]);
    }
    if (inSitu) applyInSituStresses(true);
    // What the stages before applied stands balanced; the stage adds its own loads. A
    // geometric stage's continua answer from the initial geometry to the shape reached.
    if (geometric) {
        run.total.assign(carried, carried + solveState.systemVectorLength);
        run.stageStart = run.total;
        // The stage's own held forces come in with its load factor, from 0.
        loadFactor = 0.0;
        startLargeDisplacementEmbeddedStage(run.total.data());
        recoverLargeDisplacementForces();
    } else {
        scatterCarriedPointForces();
    }
    run.external = run.internal;
    saveStates(&run.start);
    run.incrementStart = run.total;
    tangentStiffnessAssembly = 0;
    initialPlasticIncrement = 0;
    incrementFailed = 0;
    lastConvergedIncrement = -1;
    totalIterations = maxIterationsUsed = 0;
    reachedLoadFactor = 0.0;
    reportProgressRange((int32_t)s.iterationsPerStep * s.loadIncrementCount);
    bool bisection = s.factorMethod == 1 && isFactorSearchRequested();
    int16_t status = statusSolved;
    if (inSitu) {
        *done = 1;
        loadFactor = 1.0;
    }
    for (int16_t i = 0; i < s.loadIncrementCount && !inSitu; ++i) {
        currentStepIndex = i;
        getLoadStepFactorIncrement(i, &loadFactorIncrement, &loadFactor);
        status = solveLoadIncrement(bisection, i);
        if (isFactorSearchRequested() && capacityNoticeShown)
            showFactorStatus("Increment under the given load condition.", loadFactor);
        if (status != statusSolved) break;
        *done = (int16_t)(i + 1);
        // A stage that cannot carry its loads ends the run here.
        if (incrementFailed) break;
        endIncrement(i);
        maxIterationsUsed = std::max<int32_t>(maxIterationsUsed, currentIterationIndex);
        totalIterations += currentIterationIndex;
    }
    // A solved stage standing for the field ("as computed") rescales its horizontal stresses.
    if (!inSitu && status == statusSolved && !incrementFailed && isInSituFieldStage()) applyInSituStresses(true);
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    if (!inSitu)
        forEachActivePosition([&](int32_t k) { solveState.loadVector[k] = run.total[k] - (geometric ? run.stageStart[k] : 0.0); });
    plasticYieldingPresent = anyPointYielded() ? 1 : 0;
    *resultCode = incrementResultCode();
    SolutionProgressContext& context = solverRunStatus.solutionProgressContext;
    context.materialNonlinearStatic = geometric ? 0 : 1;
    context.incremental = 1;
    context.loadIncrementCount = s.loadIncrementCount;
    context.storedIncrementCount = incrementFailed ? (int16_t)(lastConvergedIncrement + 1) : s.loadIncrementCount;
    context.initialPlastificationStep = initialPlasticIncrement;
    context.plasticFailureStep = lastConvergedIncrement;
    context.loadFactor = incrementFailed ? reachedLoadFactor : loadFactor;
    return status;
}

void collectStagedReactionChange(double* reactions) {
    if (!run.live || !reactions) return;
    std::fill(reactions, reactions + solveState.systemVectorLength, 0.0);
    // A held DOF's external force stayed at the internal force the stage began with.
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        if (isNodeOrphanedByDestruction(node)) continue;
        int32_t first = solveState.nodeFirstDofPositions[node];
        for (int16_t c = 0; c < getNodeDofWord(node); ++c) {
            int32_t k = first + c;
            if (!isNodeDofActive(node, c) && k < (int32_t)run.internal.size())
                reactions[k] = run.internal[k] - run.external[k] - loadFactor * run.applied[k];
        }
    }
}

void endStagedNonlinearStage(bool keep) {
    if (keep && run.live)
        for (int32_t e = 0; e < modelTables.elementCount && e + 1 < (int32_t)run.firstPoint.size(); ++e)
            if (run.firstPoint[e + 1] > run.firstPoint[e])
                stagedPointStates[modelTables.elementTable[e]].assign(run.points.begin() + run.firstPoint[e],
                                                                      run.points.begin() + run.firstPoint[e + 1]);
    run.live = false;
    releaseRun();
    tangentStiffnessAssembly = 0;
    setYieldElement(nullptr, nullptr);
    forgetModelBoundary();
}

bool hasStagedPointStates() { return !stagedPointStates.empty(); }

bool computeStagedUnloadingFlags(int32_t e, std::vector<uint8_t>* flags) {
    flags->clear();
    LibraryElement* view = getSolveElementView(e);
    if (!view || !isRunContinuum(view->propertySet) || isElementDestroyed(e)) return false;
    auto kept = stagedPointStates.find(modelTables.elementTable[e]);
    if (kept == stagedPointStates.end()) return false;
    const PropertySet* set = view->propertySet;
    setYieldElement(view->links, set);
    prepareElementConstitutiveData(view, 1, 1);
    int16_t points = integrationPointTable.rulePointCount;
    if (points <= 0 || (int32_t)kept->second.size() != points) {
        setYieldElement(nullptr, nullptr);
        return false;
    }
    int16_t n = getPointComponentCount(set);
    int16_t column = pointValueSet(view);
    double turned[6][6];
    const double* D = getElementElasticMatrixInModelAxes(view, column, turned);
    flags->assign((size_t)points, 0);
    for (int16_t p = 0; p < points && D; ++p) {
        const PlasticPointState& point = kept->second[(size_t)p];
        double strain[pointStrainRows + 1] = {}, second[pointStrainRows + 1] = {}, thermal[pointStrainRows + 1] = {};
        recoverPointStressAndStrain(view, p, strain, second, thermal, nullptr);
        double trial[6] = {};
        for (int16_t i = 0; i < n && i < 6; ++i) {
            trial[i] = point.stress[i];
            for (int16_t j = 0; j < n && j < 6; ++j) trial[i] += D[i * 6 + j] * (strain[j] - thermal[j]);
        }
        YieldEvaluation yield;
        evaluateYieldFunction(set, column, trial, &yield);
        double e0 = strengthThreshold(set, column, point), Y = point.equivalent;
        // A point returned onto its strength stands there only to rounding.
        bool atStrength = Y - e0 >= -1e-9 * std::fabs(e0);
        (*flags)[(size_t)p] = atStrength && yield.equivalent - Y < 0.0 ? 1 : 0;
    }
    setYieldElement(nullptr, nullptr);
    return true;
}

void forgetStagedPointStates(const Element* element) { stagedPointStates.erase(element); }
void clearStagedPointStates() { stagedPointStates.clear(); }

namespace {
constexpr size_t stagedPointWords = plasticPointWords;
}  // namespace

void appendStagedPointStates(std::vector<double>* values) {
    if (stagedPointStates.empty()) return;
    values->push_back((double)modelTables.elementCount);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        auto kept = stagedPointStates.find(modelTables.elementTable[e]);
        if (kept == stagedPointStates.end()) {
            values->push_back(0.0);
            continue;
        }
        values->push_back((double)kept->second.size());
        for (const PlasticPointState& p : kept->second) appendPlasticPointWords(values, p);
    }
}

bool takeStagedPointStates(const std::vector<double>& values, size_t* at) {
    stagedPointStates.clear();
    if (*at >= values.size() || values[*at] != (double)modelTables.elementCount) return false;
    ++*at;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        if (*at >= values.size()) return false;
        double n = values[(*at)++];
        if (n < 0 || n > 1000 || (size_t)n * stagedPointWords > values.size() - *at) return false;
        if (n == 0) continue;
        std::vector<PlasticPointState>& points = stagedPointStates[modelTables.elementTable[e]];
        points.assign((size_t)n, PlasticPointState{});
        for (PlasticPointState& p : points) {
            readPlasticPointWords(values.data() + *at, p);
            *at += stagedPointWords;
        }
    }
    return true;
}

static void runNonlinearStaticIncrements(bool geometric) {
    const AnalysisSettings& s = settings();
    if (s.loadIncrementCount < 1) return;
    // Hinges form at nodes only: loaded frame members are split for the run.
    if (!geometric) subdivideLoadedMembers(true);
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis, savedSave = solveState.saveDecomposedMatrix;
    keepMatrixForReanalysis = 1;
    capacityNoticeShown = 0;
    strengthReductionActive = 0;
    strengthReductionFactor = 1.0;
    searchedSafetyFactor = 0.0;
    safetyFactorAboveLimit = 0;
    stiffnessDecompositionCount = 0;
    uint32_t t0 = getTicks();
    solverRunStatus.analysisTickStamps[0] = (int32_t)t0;
    attachSolveDefaultsToNodes();
    assignNodeDofCounts();
    buildSolveModelView();
    solveState.reactionOutput = 0;
    solveState.multiLoadCaseCount = 0;
    allocateLoadAndSolutionVectors();
    buildLoadVector(loadModeStatic, 0.0);
    fillNodeArrays();
    run.viscoplastic = !geometric && s.viscoPlastic;
    run.theta = getViscoplasticTheta(s.timeSteppingAlgorithm);
    run.totalTime = 0.0;
    allocatePointStates();
    run.geometric = geometric;
    run.memberLimits = !geometric && !run.viscoplastic;
    // A geometric run's members keep the forces of their displaced chords.
    lineElementResults.runForcesStand = run.memberLimits || (geometric && lineElementResults.chordAxes) ? 1 : 0;
    if (geometric) markMovedCoordinates();
    forgetModelBoundary();
    setYieldElement(nullptr, nullptr);
    run.live = true;
    if (!geometric) applyInSituStresses(false);
    if (run.memberLimits) initializeClampStatus();
    saveStates(&run.start);
    run.runWritePosition = resultWritePosition;
    if (isFactorSearchRequested() && s.safetyFactorAnalysis)
        showFactorStatus("Increment under the given load condition.", 1.0);
    reachedLoadFactor = 0.0;
    totalIterations = 0;
    uint32_t t1 = getTicks();
    solverRunStatus.analysisTickStamps[1] = (int32_t)t1;
    int32_t stored = 0;
    bool bisection = s.factorMethod == 1 && isFactorSearchRequested();
    int16_t status = runLoadIncrements(bisection, true, &stored);
    // The proportional limit: the last increment that stayed elastic (0 when none yields
    // or the first already does), kept with the results for the step graph.
    resultArea.stepResultHeader[proportionalLimitHeaderWord] =
        geometric || run.elasticIncrements < 0 ? 0 : run.elasticIncrements;
    uint32_t t2 = getTicks();
    reportLog("Total Number of Iteration= %d\nMax Number of Iteration= %d\n", totalIterations, maxIterationsUsed);
    totalIterations = 0;
    if (!geometric && status == statusSolved &&
        ((s.safetyFactorAnalysis && !incrementFailed) || (s.failureFactorAnalysis && incrementFailed))) {
        fullLoadCarried = incrementFailed ? 0 : 1;
        if (s.factorMethod == 1) {
            if (fullLoadCarried) {
                status = continueIncrementsToFailure(true);
                // The collapse factor replaces the results of the increments.
                resultWritePosition = run.runWritePosition;
                stored = 0;
                storeIncrement(&stored);
            }
        } else {
            resultWritePosition = run.runWritePosition;
            stored = searchSafetyFactorByStrengthReduction(true);
        }
    } else if (!geometric && status == statusSolved && s.failureFactorAnalysis && !s.safetyFactorAnalysis) {
        // The failure factor is searched only from a failing increment; a run that
        // carried its load stops at 1.0 and must not pass for a found collapse factor.
        const char* text = "The full load was carried: no failure factor search above it ran. "
                           "\"Safety factor\" searches further.";
        reportLog("%s\n", text);
        reportProgressText(text, currentStepIndex, currentIterationIndex);
        noteRunShortfall("%s", text);
    }
    // No plastic failure explains an unconverged geometric increment: the end box must
    // not call the run a success.
    if (geometric && status == statusSolved && incrementFailed) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Load increment %d did not converge within %d iterations: the results from it on are not in "
                      "balance.",
                      lastConvergedIncrement + 2, (int)s.iterationsPerStep);
        reportLog("%s\n", text);
        noteRunShortfall("%s", text);
    }
    uint32_t t3 = getTicks();
    reportLog("Number of Iteration for Failure Factor= %d\n", totalIterations);
    if (!solveState.silentSolveFlag) writeTimeLog(t0, t1, t2, t3);
    if (stored > 0) {
        ResultStepList* list = &resultArea.resultStepCatalogue[nonlinearStepList];
        resizeResultStepList(list, stored);
        list->position = stored;
        nextOutputIndex = (int16_t)(stored - 1);
        CurrentResultStep.loadIncrement = (int16_t)(stored - 1);
    }
    SolutionProgressContext& context = solverRunStatus.solutionProgressContext;
    context.materialNonlinearStatic = geometric ? 0 : 1;
    context.incremental = 1;
    context.loadIncrementCount = s.loadIncrementCount;
    context.storedIncrementCount = incrementFailed ? (int16_t)(lastConvergedIncrement + 1) : s.loadIncrementCount;
    context.initialPlastificationStep = initialPlasticIncrement;
    context.plasticFailureStep = lastConvergedIncrement;
    context.loadFactor = loadFactor;
    run.live = false;
    run.memberLimits = false;
    lineElementResults.runForcesStand = 0;
    releaseRun();
    freeLoadAndSolutionVectors();
    freeNodeDofTables();
    detachSolveDefaultsFromNodes();
    subdivideLoadedMembers(false);
    if (status != statusSolved) finishSolutionStep(status);
    else analysisSetup.solutionState = statusSolved;
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    solveState.saveDecomposedMatrix = savedSave;
    tangentStiffnessAssembly = 0;
    strengthReductionActive = 0;
    setYieldElement(nullptr, nullptr);
    forgetModelBoundary();
}

void runMaterialNonlinearStaticAnalysis() { runNonlinearStaticIncrements(false); }

void runGeometricNonlinearAnalysis() { runNonlinearStaticIncrements(true); }

bool getLargeDisplacementShellMoves(const LibraryElement* element, double* moves) {
    if (!run.live || !run.geometric || !element || !element->links) return false;
    int32_t e = element->links->index;
    if (e < 0 || e >= modelTables.elementCount || (size_t)solveState.systemVectorLength > run.total.size()) return false;
    if (getSolveElementView(e) != element) return false;
    double R[3][3];
    return shellDeformationalMoves(e, element, moves, R);
}

bool followsShellCorners(const PropertySet* set, int16_t nodes) {
    return set && set->elementType == elementShell && nodes == 4 && isThinPlateOrShellProperty(set);
}

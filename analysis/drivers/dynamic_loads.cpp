// Dynamic loads and motions. A harmonic set scales its magnitudes by sin(w (t - t0))
// between its start and end times and keeps its last values outside; a transient set
// interpolates its table (zero before the first time, the last row after the last)
// and scales its magnitudes; positions (a point load's ratio, a part load's ends)
// are never scaled. Velocity and acceleration motions start from rest. Motions that
// move supports hold them for the whole of a direct integration.
#include "analysis/drivers/dynamic_loads.h"

#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/time_integration.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/load_condition_queries.h"
#include "attributes/records/loads.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Both buffers are flat, with set s at indexes s * 4 to s * 4 + 3, so set 2 occupies 8 to 11. They
// are matched to the load sets by index alone, so the order of the load set table must not change
// between a save and its restore.
std::vector<double> baseMagnitudes;   // four per load set
std::vector<double> staticMagnitudes;

bool hasObjects(const LoadSet* set) { return set && set->objectCount > 0; }

// How many of a load's four values are magnitudes; the rest are positions.
int loadMagnitudeCount(int16_t kind) {
    // The magnitudes come first in a load's values, so callers scale the indexes below this count
    // and copy the others. A kind that is not listed scales its first value alone; a bilinear load
    // has no positions left.
    switch (kind) {
    case loadLinear: case loadLinearPart: case loadThermal: case loadHydrostaticX: case loadHydrostaticY:
    case loadHydrostaticZ:
        return 2;
    case loadParabolic: return 3;
    case loadBilinear: return 4;
    default: return 1;
    }
}

}  // namespace

// Copies the four values of each set, positions included, because applyLoadTimeFunctions
// overwrites all four. A later call replaces the earlier copy.
void keepLoadSetMagnitudes() {
    baseMagnitudes.assign((size_t)attributeSetTables.loadSetCount * 4, 0.0);
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
        for (int k = 0; k < 4; ++k) baseMagnitudes[(size_t)s * 4 + k] = attributeSetTables.loadSetTable[s]->values[k];
}

// The size check makes this a no-op when nothing was kept and leaves sets beyond the kept ones
// alone. The buffer stays filled, so the same values can be restored again.
void restoreLoadSetMagnitudes() {
    for (int16_t s = 0; s < attributeSetTables.loadSetCount && (size_t)s * 4 < baseMagnitudes.size(); ++s)
        for (int k = 0; k < 4; ++k) attributeSetTables.loadSetTable[s]->values[k] = baseMagnitudes[(size_t)s * 4 + k];
}

// Results are computed from the harmonic amplitudes or the step table, not from the set's current
// values, so repeated calls do not compound and times may come in any order. Static sets, and
// transient sets without a filled table, keep the values they have.
void applyLoadTimeFunctions(double t) {
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        int m = loadMagnitudeCount(set->loadKind);
        if (set->dynamicState == loadHarmonic) {
            // It acts only from its start to its end: nothing before or after.
            const bool acting = t >= set->harmonicStart && t <= set->harmonicEnd;
            // The phase runs from the delay, not from the start time: with delay 0.25, frequency
            // 6.283 and t = 0.5 the factor is sin(1.571), about 1.
            double f = acting ? std::sin((t - set->harmonicDelay) * set->harmonicFrequency) : 0.0;
            for (int k = 0; k < 4; ++k) set->values[k] = k < m ? f * set->harmonicAmplitudes[k] : set->harmonicAmplitudes[k];
        } else if (set->dynamicState == loadTransient && set->stepTable && set->stepTable->stepCount > 0) {
            const LoadStepTable* table = set->stepTable;
            int16_t rows = table->stepCount;
            double v[4];
            if (t < table->times[0]) {
                for (double& x : v) x = 0.0;
            } else {
                // Finds the first row whose time is not below t. Where two rows share a time to
                // describe a jump, t equal to that time takes the earlier row, and any later t
                // works from the second one.
                int16_t j = 0;
                while (j < rows && table->times[j] < t) ++j;
                if (j == 0) {
                    for (int k = 0; k < 4; ++k) v[k] = table->rows[0][k];
                } else if (j == rows) {
                    for (int k = 0; k < 4; ++k) v[k] = table->rows[rows - 1][k];
                } else {
                    // Linear interpolation between the rows around t: times 0 and 2 with values 10
                    // and 30 give l = 0.25 and a value of 15 at t = 0.5.
                    double dt = table->times[j] - table->times[j - 1];
                    double l = dt < 1e-99 ? 1.0 : (t - table->times[j - 1]) / dt;
                    const double *before = table->rows[j - 1], *after = table->rows[j];
                    // Next to a zero row the load's positions are those of the row that
                    // carries it: only its magnitudes ramp.
                    bool fromZero = areLoadValuesZero(set->loadKind, before), toZero = areLoadValuesZero(set->loadKind, after);
                    // If both rows are zero the positions come from the later row. Without this
                    // case a load at ratio 0.5 that grows from a zero row would travel along its
                    // element from 0 to 0.5 while it ramps.
                    for (int k = 0; k < 4; ++k) {
                        if (k < m || (!fromZero && !toZero)) v[k] = (1 - l) * before[k] + l * after[k];
                        else v[k] = fromZero ? after[k] : before[k];
                    }
                }
            }
            // A scale of zero counts as not set and means 1, so it cannot be used to switch a set
            // off.
            double scale = set->timeSeriesScale != 0.0 ? set->timeSeriesScale : 1.0;
            for (int k = 0; k < 4; ++k) set->values[k] = k < m ? v[k] * scale : v[k];
        }
    }
}

// Zeroes the static sets so that loads built until restoreStaticLoads hold the time-dependent part
// alone. The two calls must alternate: a second call before the restore would save the zeros over
// the real values.
void setStaticLoadsAside() {
    staticMagnitudes.assign((size_t)attributeSetTables.loadSetCount * 4, 0.0);
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        if (set->dynamicState != loadStatic) continue;
        for (int k = 0; k < 4; ++k) {
            staticMagnitudes[(size_t)s * 4 + k] = set->values[k];
            set->values[k] = 0.0;
        }
    }
}

void restoreStaticLoads() {
    for (int16_t s = 0; s < attributeSetTables.loadSetCount && (size_t)s * 4 < staticMagnitudes.size(); ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        if (set->dynamicState != loadStatic) continue;
        for (int k = 0; k < 4; ++k) set->values[k] = staticMagnitudes[(size_t)s * 4 + k];
    }
    // Emptying the buffer turns a second restore into a no-op, so it cannot bring old values back
    // over later changes.
    staticMagnitudes.clear();
}

// A static set that no object uses does not count, since it loads nothing.
bool hasStaticLoadSets() {
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
        if (attributeSetTables.loadSetTable[s]->dynamicState == loadStatic &&
            hasObjects(attributeSetTables.loadSetTable[s]))
            return true;
    return false;
}

// Tells whether the static sets are solved apart from the stepping: with mode superposition
// always, with direct integration only for linear material and a method other than central
// differences. Without a static set in use the answer is false whatever the method.
bool areStaticLoadsAsideDuringSteps() {
    const DynamicAnalysisSettings& s = dynamicSettings;
    if (!hasStaticLoadSets()) return false;
    if (s.solutionMethod == solveByModeSuperposition) return true;
    return s.solutionMethod == solveByDirectIntegration && !analysisSettings.materialNonlinear &&
           s.integrationMethod != integrateCentralDifference;
}

// The copy belongs to the caller and is separate from the buffers of this file, so it can be taken
// while those are in use. Pair it with restoreLoadSetValues, or the sets stay at the values of
// time t.
void applyLoadSetsOfStepTime(double t, std::vector<double>* saved) {
    const int16_t n = attributeSetTables.loadSetCount;
    saved->assign((size_t)n * 4, 0.0);
    for (int16_t s = 0; s < n; ++s)
        for (int k = 0; k < 4; ++k) (*saved)[(size_t)s * 4 + k] = attributeSetTables.loadSetTable[s]->values[k];
    // The static sets keep their values: a run that sets them aside while it steps adds
    // their preload, displacements and fixed-end forces, to every stored step.
    applyLoadTimeFunctions(t);
}

void restoreLoadSetValues(const std::vector<double>& saved) {
    for (int16_t s = 0; s < attributeSetTables.loadSetCount && (size_t)s * 4 + 3 < saved.size(); ++s)
        for (int k = 0; k < 4; ++k) attributeSetTables.loadSetTable[s]->values[k] = saved[(size_t)s * 4 + k];
}

// Any motion set on a node is enough here, whatever its type or state, while a load set must be
// non-static and in use.
bool hasDynamicLoadsOrMotions() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->dynamicMotionSet) return true;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
        if (attributeSetTables.loadSetTable[s]->dynamicState != loadStatic &&
            hasObjects(attributeSetTables.loadSetTable[s]))
            return true;
    return false;
}

bool hasTimeDependentMotions() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const DynamicMotionSet* set = modelTables.nodeTable[i]->dynamicMotionSet;
        // The comparison relies on displacement, velocity and acceleration coming first among the
        // motion types. An initial state sets the start of a run and does not vary with time, so
        // it is left out.
        if (set && set->motionType <= motionAcceleration && set->motionState != motionInitial) return true;
    }
    return false;
}

bool hasPrescribedMotionOrDashpot() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const DynamicMotionSet* set = modelTables.nodeTable[i]->dynamicMotionSet;
        if (set && set->motionType != motionNodalMass && set->motionType != motionDirectionalMass) return true;
    }
    return false;
}

// Returns the displacement at t for displacement, velocity and acceleration motions alike,
// integrating where needed. The velocity and acceleration outputs may be null and are written only
// where the motion supplies them; otherwise they keep the caller's values, which
// applyPrescribedMotions uses to pass in fallback rates.
double evaluateMotionValue(const DynamicMotionSet* set, int16_t d, double t, double* velocity, double* acceleration) {
    if (!set || d < 0 || d >= motionDirectionCount) return 0.0;
    if (set->motionState == motionHarmonic) {
        double A = set->values[d], w = set->harmonicFrequency, t0 = set->harmonicPhase;
        double s = std::sin(w * (t - t0)), c = std::cos(w * (t - t0));
        switch (set->motionType) {
        case motionDisplacement:
            if (velocity) *velocity = A * w * c;
            if (acceleration) *acceleration = -A * w * w * s;
            return A * s;
        // Integrated from the start time t1, where the motion starts from rest.
        case motionVelocity:
            if (velocity) *velocity = A * s;
            if (acceleration) *acceleration = A * w * c;
            // The integral of A sin(w (t - t0)) from t1 to t, which is zero at t = t1.
            return (A / w) * (std::cos(w * (set->harmonicStart - t0)) - c);
        case motionAcceleration: {
            double t1 = set->harmonicStart;
            double c1 = std::cos(w * (t1 - t0));
            if (velocity) *velocity = (A / w) * (c1 - c);
            if (acceleration) *acceleration = A * s;
            // Starting from rest at t1 gives the velocity a constant part (A / w) c1, and its
            // integral is the last term, which grows linearly with time. At t = t1 both terms
            // vanish.
            return -(A / (w * w)) * (s - std::sin(w * (t1 - t0))) + (A / w) * c1 * (t - t1);
        }
        default: return 0.0;
        }
    }
    // Also protects the read of the first time below from an empty table.
    if (set->motionState != motionTable || set->stepCount <= 0) return 0.0;
    const double* T = set->times;
    auto V = [&](int32_t row) { return set->rows[(size_t)row * motionDirectionCount + d]; };
    int32_t rows = set->stepCount;
    // At the first time a displacement motion already has its first row, while the integrated
    // types are still at rest. The displacement case leaves both rates to the caller.
    if (t == T[0]) {
        if (set->motionType == motionDisplacement) return V(0);
        if (velocity) *velocity = 0.0;
        if (acceleration) *acceleration = set->motionType == motionAcceleration ? V(0) : 0.0;
        return 0.0;
    }
    // j counts the rows at or before t: 0 means before the table, and rows means at or past its
    // end. Unlike the load tables, a time shared by two rows selects the later one.
    int32_t j = 0;
    while (j < rows && T[j] <= t) ++j;
    if (set->motionType == motionDisplacement) {
        if (j >= 1 && j < rows) {
            double h = T[j] - T[j - 1];
            if (std::fabs(h) < 1e-99) return V(j - 1);
            double l = (t - T[j - 1]) / h;
            return (1 - l) * V(j - 1) + l * V(j);
        }
        return j >= rows ? V(rows - 1) : 0.0;
    }
    if (j == 0) {
        if (velocity) *velocity = 0.0;
        return 0.0;
    }
    if (set->motionType == motionVelocity) {
        // Sums trapezoids over the whole intervals, then adds the part interval up to t. With
        // times 0, 1, 2 and velocities 0, 2, 2, t = 1.5 gives 1 + 1 = 2.
        double disp = 0.0, vel = V(0);
        for (int32_t i = 1; i < j; ++i) {
            disp += 0.5 * (V(i - 1) + V(i)) * (T[i] - T[i - 1]);
            vel = V(i);
        }
        if (j < rows && T[j] - T[j - 1] > 1e-15) {
            double l = (t - T[j - 1]) / (T[j] - T[j - 1]);
            vel = (1 - l) * V(j - 1) + l * V(j);
            disp += (t - T[j - 1]) * 0.5 * (V(j - 1) + vel);
        }
        if (velocity) *velocity = vel;
        return disp;
    }
    if (set->motionType == motionAcceleration) {
        double disp = 0.0, vel = 0.0, acc = V(0);
        // Each interval at its mean acceleration m: d += v h + m h^2 / 2, then v += m h.
        auto step = [&](double a0, double a1, double h) {
            double m = 0.5 * (a0 + a1);
            disp += vel * h + 0.5 * m * h * h;
            vel += m * h;
            acc = m;
        };
        for (int32_t i = 1; i < j; ++i) step(V(i - 1), V(i), T[i] - T[i - 1]);
        if (j < rows && T[j] - T[j - 1] > 1e-15) {
            double l = (t - T[j - 1]) / (T[j] - T[j - 1]);
            step(V(j - 1), (1 - l) * V(j - 1) + l * V(j), t - T[j - 1]);
        }
        if (velocity) *velocity = vel;
        if (acceleration) *acceleration = acc;
        return disp;
    }
    return 0.0;
}

// ---- prescribed motions during the steps ----

namespace {

// A substitute support table for the equation model, in which moving nodes point to changed copies
// of their supports. The entries of pointers refer into overrides, so overrides must not grow or
// move while the table is active; overrides and nodes run in parallel.
struct MotionSupports {
    const NodeSupport* const* original = nullptr;
    std::vector<const NodeSupport*> pointers;
    std::vector<NodeSupport> overrides;
    std::vector<int32_t> nodes;   // the node of each override
    bool active = false;
};
MotionSupports motionSupports;

// Returns the set only if it drives the node through time, harmonically or by table; initial
// states, masses and other types give null. The set is not const because restrainPrescribedMotions
// writes its direction flags.
DynamicMotionSet* prescribedMotionOf(int32_t node) {
    if (node < 0 || node >= modelTables.nodeCount) return nullptr;
    DynamicMotionSet* set = modelTables.nodeTable[node]->dynamicMotionSet;
    if (!set || set->motionType < motionDisplacement || set->motionType > motionAcceleration) return nullptr;
    return set->motionState == motionHarmonic || set->motionState == motionTable ? set : nullptr;
}

// A direction whose values are all zero is not prescribed, so the node stays as free there as its
// own support leaves it.
bool directionMoves(const DynamicMotionSet* set, int16_t d) {
    if (set->motionState == motionHarmonic) return set->values[d] != 0.0;
    for (int32_t r = 0; r < set->stepCount; ++r)
        if (set->rows[(size_t)r * motionDirectionCount + d] != 0.0) return true;
    return false;
}

// Keeps the direction loops within the model's dimension, the node's own degrees of freedom and
// the width of a motion row.
int16_t motionDirectionLimit(int32_t node) {
    return (int16_t)std::min<int32_t>(std::min<int32_t>(equationModel.spatialDimension, getNodeDofCount(node)),
                                      motionDirectionCount);
}

}  // namespace

// Returns the first node whose motion really moves and whose support axes are skewed, or -1 if
// there is none.
int32_t findMovingSkewedSupportNode() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const DynamicMotionSet* set = prescribedMotionOf(i);
        if (!set) continue;
        bool moves = false;
        for (int16_t d = 0; d < motionDirectionCount && !moves; ++d) moves = directionMoves(set, d);
        double triad[3][3];
        if (moves && computeNodeSkewTriad(modelTables.nodeTable[i], constraintPenalty, triad)) return i;
    }
    return -1;
}

// Must run before the equations are numbered, so that the moving directions are numbered as
// restrained. Returns false, with the model's support table left in place, when nothing moves.
bool restrainPrescribedMotions() {
    // Puts the model's own table back first; otherwise a repeated call would take the substitute
    // as the original.
    releasePrescribedMotions();
    MotionSupports& m = motionSupports;
    int32_t n = equationModel.nodeCount;
    for (int32_t i = 0; i < n; ++i) {
        DynamicMotionSet* set = prescribedMotionOf(i);
        if (!set) continue;
        const NodeSupport* own = getNodeSupport(i);
        // Runs with such a node are refused before they start.
        if (own && own->skewAxes) continue;
        // Starts from the node's own support so its other directions keep their restraints; a node
        // without one starts free in every direction.
        NodeSupport support{};
        if (own) support = *own;
        else std::fill(std::begin(support.freeFlags), std::end(support.freeFlags), 1);
        bool moving = false;
        for (int16_t d = 0; d < motionDirectionCount; ++d) set->directionOn[d] = 0;
        for (int16_t d = 0; d < motionDirectionLimit(i); ++d) {
            if (!directionMoves(set, d)) continue;
            set->directionOn[d] = 1;
            support.freeFlags[d] = 0;
            support.valueNotImposed[d] = 0;
            // A placeholder until applyPrescribedMotions writes the displacement of each step
            // time.
            support.values[d] = 0.0;
            moving = true;
        }
        if (!moving) continue;
        m.overrides.push_back(support);
        m.nodes.push_back(i);
    }
    if (m.overrides.empty()) return false;
    // The addresses of the overrides are taken only now that the vector has stopped growing, since
    // an earlier push_back could have moved them. Without an original table the other nodes simply
    // stay null.
    m.original = equationModel.nodeSupports;
    m.pointers.assign(n, nullptr);
    for (int32_t i = 0; i < n && m.original; ++i) m.pointers[i] = m.original[i];
    for (size_t k = 0; k < m.overrides.size(); ++k) m.pointers[m.nodes[k]] = &m.overrides[k];
    equationModel.nodeSupports = m.pointers.data();
    m.active = true;
    return true;
}

// Works on the numbered table, so it comes after the numbering. Only entries that are already
// negative are changed to -2; an entry with an equation number is left alone.
void markPrescribedMotionEquations() {
    if (!motionSupports.active) return;
    for (int32_t node : motionSupports.nodes) {
        const DynamicMotionSet* set = modelTables.nodeTable[node]->dynamicMotionSet;
        for (int16_t d = 0; d < motionDirectionLimit(node) && d < solveState.dofTableComponentCount; ++d)
            if (set->directionOn[d] && solveState.dofTable[d] && solveState.dofTable[d][node] < 0) solveState.dofTable[d][node] = -2;
    }
}

// Writes the motion at time t into the support overrides and whichever solution and response
// vectors exist. Returns false when no motion is active or the positions are not built yet.
bool applyPrescribedMotions(double t) {
    MotionSupports& m = motionSupports;
    if (!m.active || !solveState.nodeFirstDofPositions) return false;
    double h = dynamicSettings.timeStep > 0.0 ? dynamicSettings.timeStep : 1e-3;
    for (size_t k = 0; k < m.nodes.size(); ++k) {
        int32_t node = m.nodes[k];
        const DynamicMotionSet* set = modelTables.nodeTable[node]->dynamicMotionSet;
        int32_t first = solveState.nodeFirstDofPositions[node];
        for (int16_t d = 0; d < motionDirectionLimit(node); ++d) {
            if (!set->directionOn[d]) continue;
            // Where the motion gives no rate of its own, the rates of its displacement.
            double before = evaluateMotionValue(set, d, t - h, nullptr, nullptr);
            double after = evaluateMotionValue(set, d, t + h, nullptr, nullptr);
            double x = evaluateMotionValue(set, d, t, nullptr, nullptr);
            // Central differences over one time step: displacements 0.8, 1.0 and 1.2 at a step of
            // 0.1 give velocity 0.4 / 0.2 = 2 and acceleration 0. The next call replaces them with
            // the motion's own rates where it has them, so the order matters.
            double velocity = (after - before) / (2 * h), acceleration = (after - 2 * x + before) / (h * h);
            x = evaluateMotionValue(set, d, t, &velocity, &acceleration);
            m.overrides[k].values[d] = x;
            int32_t p = first + d;
            if (solveState.displacementVector) solveState.displacementVector[p] = x;
            if (responseDisplacement) responseDisplacement[p] = x;
            if (responseVelocity) responseVelocity[p] = velocity;
            if (responseAcceleration) responseAcceleration[p] = acceleration;
        }
    }
    return true;
}

void releasePrescribedMotions() {
    MotionSupports& m = motionSupports;
    // The model's pointer is reset only if it still refers to this table, so a table installed
    // since then is kept. This has to happen before the assignment below frees the storage it
    // points to.
    if (m.active && equationModel.nodeSupports == m.pointers.data()) equationModel.nodeSupports = m.original;
    m = MotionSupports{};
}

// The direction flags are kept in the motion set and outlast a run, so they count only while the
// substitute supports are active.
bool hasDofPrescribedMotion(int32_t node, int16_t direction) {
    const DynamicMotionSet* set = motionSupports.active ? prescribedMotionOf(node) : nullptr;
    return set && direction >= 0 && direction < motionDirectionCount && set->directionOn[direction];
}

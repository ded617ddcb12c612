// Dynamic loads and motions. A harmonic set scales its amplitudes by sin(w (t - t0))
// between its start and end times and keeps its last values outside; a transient set
// interpolates its table (zero before the first time, the last row after the last)
// and scales it. Velocity and acceleration motions start from rest.
#include "analysis/dynamic_loads.h"

#include "attributes/dynamic_motion_sets.h"
#include "attributes/loads.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cmath>
#include <vector>

namespace {

// Puts the load sets and node motions of a time-stepping run at a given time by overwriting the
// values of each load set in place. Two buffers, with four doubles per set at index s * 4 + k,
// hold what was overwritten: one saves every set before the time functions act, the other keeps
// the static sets while they are zeroed. Each buffer must be filled before its restore, with the
// order of the load sets unchanged in between. The yes/no queries scan sets and nodes, and
// evaluateMotionValue computes a motion from the time alone, with no state kept between calls.
std::vector<double> baseMagnitudes;   // four per load set
std::vector<double> staticMagnitudes;

bool hasObjects(const LoadSet* set) { return set && set->objectCount > 0; }

}  // namespace

// Must run before applyLoadTimeFunctions, which overwrites the same values. A second call replaces
// the saved copy with whatever the sets hold then.
void keepLoadSetMagnitudes() {
    baseMagnitudes.assign((size_t)loadSetCount * 4, 0.0);
    for (int16_t s = 0; s < loadSetCount; ++s)
        for (int k = 0; k < 4; ++k) baseMagnitudes[(size_t)s * 4 + k] = loadSetTable[s]->values[k];
}

void restoreLoadSetMagnitudes() {
    // The size test ends the loop at the last saved set, so a restore without a save changes
    // nothing. The buffer is kept, and the restore can be repeated.
    for (int16_t s = 0; s < loadSetCount && (size_t)s * 4 < baseMagnitudes.size(); ++s)
        for (int k = 0; k < 4; ++k) loadSetTable[s]->values[k] = baseMagnitudes[(size_t)s * 4 + k];
}

void applyLoadTimeFunctions(double t) {
    for (int16_t s = 0; s < loadSetCount; ++s) {
        LoadSet* set = loadSetTable[s];
        if (set->dynamicState == loadHarmonic) {
            // Skipping leaves the set as it is: before the start that means the values it held
            // before the run touched it, not zero.
            if (t < set->harmonicStart || t > set->harmonicEnd) continue;
            // The argument is in radians. With frequency 2, delay 0.5 and t = 1 the factor is
            // sin(1) = 0.841, so an amplitude of 10 gives 8.41.
            double f = std::sin((t - set->harmonicDelay) * set->harmonicFrequency);
            for (int k = 0; k < 4; ++k) set->values[k] = f * set->harmonicAmplitudes[k];
        } else if (set->dynamicState == loadTransient && set->stepTable && set->stepTable->stepCount > 0) {
            const LoadStepTable* table = set->stepTable;
            int16_t rows = table->stepCount;
            double v[4];
            if (t < table->times[0]) {
                for (double& x : v) x = 0.0;
            } else {
                // j becomes the first row whose time is not below t. With times 0, 1, 3 and t = 2,
                // j is 2 and l = (2 - 1) / 2 = 0.5. Where two rows share a time, t equal to it
                // takes the earlier row and any later t starts from the second, which makes a
                // jump.
                int16_t j = 0;
                while (j < rows && table->times[j] < t) ++j;
                if (j == 0) {
                    for (int k = 0; k < 4; ++k) v[k] = table->rows[0][k];
                } else if (j == rows) {
                    for (int k = 0; k < 4; ++k) v[k] = table->rows[rows - 1][k];
                } else {
                    double dt = table->times[j] - table->times[j - 1];
                    double l = dt < 1e-99 ? 1.0 : (t - table->times[j - 1]) / dt;
                    for (int k = 0; k < 4; ++k) v[k] = (1 - l) * table->rows[j - 1][k] + l * table->rows[j][k];
                }
            }
            // A scale of zero counts as not set and becomes 1, so it does not switch the load off.
            // The product starts from the table row, not from the previous values, so repeated
            // calls do not accumulate.
            double scale = set->timeSeriesScale != 0.0 ? set->timeSeriesScale : 1.0;
            for (int k = 0; k < 4; ++k) set->values[k] = v[k] * scale;
        }
    }
}

// Pairs with restoreStaticLoads: a second call before the restore would save the zeros written by
// the first.
void setStaticLoadsAside() {
    staticMagnitudes.assign((size_t)loadSetCount * 4, 0.0);
    for (int16_t s = 0; s < loadSetCount; ++s) {
        LoadSet* set = loadSetTable[s];
        if (set->dynamicState != loadStatic) continue;
        for (int k = 0; k < 4; ++k) {
            staticMagnitudes[(size_t)s * 4 + k] = set->values[k];
            set->values[k] = 0.0;
        }
    }
}

void restoreStaticLoads() {
    for (int16_t s = 0; s < loadSetCount && (size_t)s * 4 < staticMagnitudes.size(); ++s) {
        LoadSet* set = loadSetTable[s];
        // Entries of sets that are not static hold zero in the buffer, so copying them back would
        // wipe the values of the time functions.
        if (set->dynamicState != loadStatic) continue;
        for (int k = 0; k < 4; ++k) set->values[k] = staticMagnitudes[(size_t)s * 4 + k];
    }
    // With the buffer empty, a second restore ends at once instead of writing old magnitudes
    // again.
    staticMagnitudes.clear();
}

bool hasStaticLoadSets() {
    for (int16_t s = 0; s < loadSetCount; ++s)
        if (loadSetTable[s]->dynamicState == loadStatic && hasObjects(loadSetTable[s])) return true;
    return false;
}

// A motion set of whatever kind on a node is enough here, while a load set must also be applied to
// at least one object.
bool hasDynamicLoadsOrMotions() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->dynamicMotionSet) return true;
    for (int16_t s = 0; s < loadSetCount; ++s)
        if (loadSetTable[s]->dynamicState != loadStatic && hasObjects(loadSetTable[s])) return true;
    return false;
}

bool hasTimeDependentMotions() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const DynamicMotionSet* set = modelTables.nodeTable[i]->dynamicMotionSet;
        // The test with <= depends on the order of the kind constants: a kind inserted before
        // motionAcceleration would count as a time-dependent motion.
        if (set && set->kind <= motionAcceleration && set->timeFunction != motionInitial) return true;
    }
    return false;
}

bool hasPrescribedMotionOrDashpot() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const DynamicMotionSet* set = modelTables.nodeTable[i]->dynamicMotionSet;
        if (set && set->kind != motionNodalMass && set->kind != motionDirectionalMass) return true;
    }
    return false;
}

// Returns the displacement in direction d. Velocity and acceleration may be null and are written
// only in branches that determine them, so callers should initialise both: the early returns and
// the tabulated displacement leave them untouched.
double evaluateMotionValue(const DynamicMotionSet* set, int16_t d, double t, double* velocity, double* acceleration) {
    if (!set || d < 0 || d >= motionDirectionCount) return 0.0;
    if (set->timeFunction == motionHarmonic) {
        double A = set->values[d], w = set->harmonicFrequency, t0 = set->harmonicPhase;
        double s = std::sin(w * (t - t0)), c = std::cos(w * (t - t0));
        switch (set->kind) {
        case motionDisplacement:
            if (velocity) *velocity = A * w * c;
            if (acceleration) *acceleration = -A * w * w * s;
            return A * s;
        // Integrated from the start time t1, where the motion starts from rest.
        case motionVelocity:
            if (velocity) *velocity = A * s;
            if (acceleration) *acceleration = A * w * c;
            // Integral of A sin(w (t - t0)) from t1 to t. With A = 2, w = 1 and t0 = t1 = 0, the
            // displacement at t = pi is 2 * (1 + 1) = 4.
            return (A / w) * (std::cos(w * (set->harmonicStart - t0)) - c);
        case motionAcceleration: {
            double t1 = set->harmonicStart;
            double c1 = std::cos(w * (t1 - t0));
            if (velocity) *velocity = (A / w) * (c1 - c);
            if (acceleration) *acceleration = A * s;
            // The last term comes from the integration constant of the velocity and grows linearly
            // with t. Together the terms make both displacement and velocity zero at t = t1.
            return -(A / (w * w)) * (s - std::sin(w * (t1 - t0))) + (A / w) * c1 * (t - t1);
        }
        default: return 0.0;
        }
    }
    if (set->timeFunction != motionTable || set->rowCount <= 0) return 0.0;
    const double* T = set->times;
    auto V = [&](int32_t row) { return set->rows[(size_t)row * motionDirectionCount + d]; };
    int32_t rows = set->rowCount;
    if (t == T[0]) {
        if (set->kind == motionDisplacement) return V(0);
        if (velocity) *velocity = 0.0;
        if (acceleration) *acceleration = set->kind == motionAcceleration ? V(0) : 0.0;
        return 0.0;
    }
    // Here j is the first row later than t, so a time equal to a row's belongs to the interval
    // that starts there, unlike in the load tables. With times 0, 1, 3 and t = 1, j is 2 and l is
    // 0.
    int32_t j = 0;
    while (j < rows && T[j] <= t) ++j;
    if (set->kind == motionDisplacement) {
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
    if (set->kind == motionVelocity) {
        // Trapezoids over the complete intervals, then over the part up to t. Times 0, 2, 4 with
        // velocities 0, 4, 4 give at t = 3 a displacement of 4 + 4 = 8.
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
    if (set->kind == motionAcceleration) {
        double disp = 0.0, vel = 0.0, acc = V(0);
        // Each interval at its mean acceleration m: d += v h + m h^2 / 2, then v += m h.
        auto step = [&](double a0, double a1, double h) {
            double m = 0.5 * (a0 + a1);
            disp += vel * h + 0.5 * m * h * h;
            vel += m * h;
            // The acceleration reported is the mean of the last step, the one that produced the
            // velocity change. Times 0, 2 with values 2, 6 give at t = 1 the end value 4, so the
            // mean and the velocity are both 3.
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

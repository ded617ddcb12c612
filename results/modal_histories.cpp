// Modal histories: the per-mode records of every stored step of the browse range read
// into the tables of the Dynamic Response window, the turning points and envelope of each
// mode's amplitude, and the histories and ranges the dynamic-mode view draws and scales by.
#include "results/modal_histories.h"

#include "geometry/interpolation_bases.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "results/dynamic_response.h"
#include "results/mode_shape_control.h"
#include "results/multi_step_graph.h"
#include "results/result_steps.h"

#include <algorithm>
#include <cmath>

namespace {

// Reads every mode's stored acceleration, velocity and displacement over the browse range and
// turns them into ranges, amplitude envelopes, histories and a shape factor. Reading the tables
// fills the signed ranges first and then reduces each displacement history to its turning points;
// the spline between these is added when a mode's amplitude is first asked for. All routines share
// the tables in DynamicResponseState and the globals currentMode and modeOmega. Reading a history
// goes through the one loaded result step, so the shown step is loaded again after a pass over the
// others.
ModalResponseTables& tables() { return DynamicResponseState.modal; }

double stepTime(int32_t record) {
    const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
    // A missing list or a record outside it gives time 0, for which the sine history is 0 as well.
    return list.stepValues && record >= 0 && record < list.count ? list.stepValues[record] : 0.0;
}

// The loaded step's records: three values a mode; 0 when the step has none.
int32_t loadModeRecords(int32_t record) {
    int32_t count = 0;
    // This replaces the loaded step. The values read with getResultValue afterwards belong to this
    // record until another one is loaded.
    if (!loadDynamicStepResults(record) ||
        !loadResultComponent(resultModeRecords, 0, 1, evaluateStoredComponent, &count))
        return 0;
    return count / 3;
}

bool isValidMode(int32_t mode) { return mode >= 0 && mode < tables().modeCount; }

}  // namespace

// Works in place: the difference at row i reads only rows i and i + 1, while the marking touches
// rows before i. A turn is a change of sign between two successive differences. For 0, 1, 3, 1,
// -2, 0 the turns are rows 2 and 4, and the result is 3, -1, 3, -1, 2, 2. Without a turn, both
// ends get the magnitude of the first row.
void markAmplitudeTurningPoints(double* a, int32_t n) {
    if (n < 1) return;
    double previousDiff = 0.0;
    int32_t p = 0;
    bool peakSeen = false;
    for (int32_t i = 1; i <= n - 2; ++i) {
        double diff = a[i + 1] - a[i];
        if ((previousDiff > 0 && diff < 0) || (previousDiff < 0 && diff > 0)) {
            if (!peakSeen) {
                peakSeen = true;
                // The first turn's magnitude is copied to row 0 to give the envelope a knot at the
                // start. The turn itself keeps its sign until the next turn, or the end of the
                // loop, makes it a magnitude.
                a[0] = std::fabs(a[i]);
            } else {
                a[p] = std::fabs(a[p]);
            }
            for (int32_t k = (peakSeen && p == 0 ? 1 : p + 1); k < i; ++k) a[k] = -1.0;
            p = i;
        }
        previousDiff = diff;
    }
    a[p] = std::fabs(a[p]);
    for (int32_t k = p + 1; k <= n - 2; ++k) a[k] = -1.0;
    if (n > 1) a[n - 1] = a[p];
}

void interpolateAmplitudeEnvelope(double* a, int32_t n, double peak) {
    std::vector<double> x, y;
    // Only positive entries become knots, which leaves out the -1 marks and also a turning point
    // of height zero.
    for (int32_t i = 0; i < n; ++i)
        if (a[i] > 0) x.push_back(i), y.push_back(a[i]);
    int32_t knots = (int32_t)x.size();
    // One knot or none defines no curve, and the array stays as it was, with any -1 marks.
    if (knots < 2) return;
    std::vector<double> steps((size_t)knots - 1), second((size_t)knots);
    for (int32_t k = 0; k + 1 < knots; ++k) steps[(size_t)k] = x[(size_t)k + 1] - x[(size_t)k];
    computeSplineSecondDerivatives(y.data(), steps.data(), knots - 1, true, 0.0, true, 0.0, second.data());
    for (int32_t k = 0; k + 1 < knots; ++k) {
        double h = steps[(size_t)k];
        // Only the rows strictly between two knots are written; the knots keep their exact values.
        // With knots 3 at row 0 and 1 at row 4 alone, the second derivatives are zero and the rows
        // between become 2.5, 2 and 1.5.
        for (int32_t l = (int32_t)x[(size_t)k] + 1; l < (int32_t)x[(size_t)k + 1]; ++l) {
            double B = (l - x[(size_t)k]) / h, A = 1 - B;
            double v = A * y[(size_t)k] + B * y[(size_t)k + 1] +
                       h * h * ((A * A * A - A) * second[(size_t)k] + (B * B * B - B) * second[(size_t)k + 1]) / 6;
            // The spline can swing above its knots, and the cap keeps the envelope within the
            // mode's peak. There is no lower bound.
            a[l] = std::min(v, peak);
        }
    }
}

bool readModalAmplitudeTables() {
    ModalResponseTables& t = tables();
    t = ModalResponseTables{};
    const StepBrowseRangeRecord& b = StepBrowseRange;
    int32_t rows = b.rangeCount;
    for (int32_t j = 0; j < rows; ++j) {
        int32_t modes = loadModeRecords(b.first + j);
        // Every step must hold the same number of modes as the first, since the tables are sized
        // from it. A differing or empty step discards everything read so far.
        if (modes < 1 || (j > 0 && modes != t.modeCount)) {
            t = ModalResponseTables{};
            return false;
        }
        if (j == 0) {
            t.modeCount = modes;
            t.amplitudes.assign((size_t)modes, std::vector<double>((size_t)rows + 1, 0.0));
            // The starting values lie far outside the data, so that the first step's value
            // replaces both.
            t.maxima.assign((size_t)modes, {-1e29, -1e29, -1e29});
            t.minima.assign((size_t)modes, {1e29, 1e29, 1e29});
        }
        for (int32_t m = 0; m < modes; ++m) {
            // Mode m has its values at 3m, 3m + 1 and 3m + 2 in the order acceleration, velocity,
            // displacement; for mode 2 the displacement is value 8.
            t.amplitudes[(size_t)m][(size_t)j] = getResultValue(3 * m + 2);
            for (int q = 0; q < 3; ++q) {
                double v = getResultValue(3 * m + q);
                t.maxima[(size_t)m][(size_t)q] = std::max(t.maxima[(size_t)m][(size_t)q], v);
                t.minima[(size_t)m][(size_t)q] = std::min(t.minima[(size_t)m][(size_t)q], v);
            }
        }
    }
    // The loop left the last step of the range loaded, so the shown one is brought back.
    loadDynamicStepResults(CurrentResultStep.dynamicStep);
    t.overallMaxima = {-1e29, -1e29, -1e29};
    t.overallMinima = {1e29, 1e29, 1e29};
    t.overallPeak = -1e29;
    t.peak.assign((size_t)t.modeCount, 0.0);
    t.envelopeBuilt.assign((size_t)t.modeCount, 0);
    for (int32_t m = 0; m < t.modeCount; ++m) {
        for (int q = 0; q < 3; ++q) {
            t.overallMaxima[(size_t)q] = std::max(t.overallMaxima[(size_t)q], t.maxima[(size_t)m][(size_t)q]);
            t.overallMinima[(size_t)q] = std::min(t.overallMinima[(size_t)q], t.minima[(size_t)m][(size_t)q]);
        }
        double* a = t.amplitudes[(size_t)m].data();
        // Has to follow the reading loop, which took the signed ranges, because the raw
        // displacements are overwritten here. The peak below starts at 0, so the -1 marks never
        // count.
        markAmplitudeTurningPoints(a, rows);
        for (int32_t i = 0; i < rows; ++i) t.peak[(size_t)m] = std::max(t.peak[(size_t)m], a[i]);
        t.overallPeak = std::max(t.overallPeak, t.peak[(size_t)m]);
    }
    modeCount = (int16_t)std::min<int32_t>(t.modeCount, 1000);
    return t.modeCount > 0;
}

void freeModalResponseTables() { tables() = ModalResponseTables{}; }

void buildModalAmplitudeEnvelope(int16_t mode) {
    ModalResponseTables& t = tables();
    // The flag keeps the spline to one run per mode. The row count comes from the browse range,
    // which must still be the one the tables were read for.
    if (!isValidMode(mode) || t.envelopeBuilt[(size_t)mode]) return;
    t.envelopeBuilt[(size_t)mode] = 1;
    interpolateAmplitudeEnvelope(t.amplitudes[(size_t)mode].data(), StepBrowseRange.rangeCount, t.peak[(size_t)mode]);
}

std::vector<double> modalHistory(int16_t item) {
    const StepBrowseRangeRecord& b = StepBrowseRange;
    std::vector<double> rows((size_t)std::max(b.rangeCount, 0), 0.0);
    if (item == modalItemPeriodicCycle) {
        // The sine needs only the step times and modeOmega, so it comes before the mode check and
        // loads no results.
        for (int32_t j = 0; j < b.rangeCount; ++j) rows[(size_t)j] = std::sin(stepTime(b.first + j) * modeOmega);
        return rows;
    }
    if (!isValidMode(currentMode)) return rows;
    if (item == modalItemAmplitude) {
        buildModalAmplitudeEnvelope(currentMode);
        const std::vector<double>& a = tables().amplitudes[(size_t)currentMode];
        // The amplitude row has one entry more than the range, so only as many as the history has
        // rows are copied.
        std::copy(a.begin(), a.begin() + (ptrdiff_t)rows.size(), rows.begin());
        return rows;
    }
    // Stored per mode as acceleration, velocity, displacement.
    int32_t within = item == modalItemVelocity ? 1 : item == modalItemAcceleration ? 0 : 2;
    for (int32_t j = 0; j < b.rangeCount; ++j)
        if (loadModeRecords(b.first + j) > currentMode) rows[(size_t)j] = getResultValue(3 * currentMode + within);
    loadDynamicStepResults(CurrentResultStep.dynamicStep);
    return rows;
}

void readModalHistory(int16_t item) {
    std::vector<double> rows = modalHistory(item);
    for (size_t j = 0; j < rows.size(); ++j) setHistoryValue((int32_t)j, 0, rows[j]);
}

void getModalResponseRange(double* minimum, double* maximum) {
    const ModalResponseTables& t = tables();
    int16_t item = DynamicResponseState.modeItem;
    // The mode's own entries are indexed only after the mode number is checked; an invalid mode
    // falls back to the overall range.
    bool own = DynamicResponseState.relativeScale && isValidMode(currentMode);
    if (item == modalItemPeriodicCycle) {
        *minimum = -1.0, *maximum = 1.0;
    } else if (item == modalItemAmplitude) {
        *minimum = 0.0;
        *maximum = own ? t.peak[(size_t)currentMode] : t.overallPeak;
    } else {
        int q = item == modalItemVelocity ? 1 : item == modalItemAcceleration ? 0 : 2;
        *minimum = own ? t.minima[(size_t)currentMode][(size_t)q] : t.overallMinima[(size_t)q];
        *maximum = own ? t.maxima[(size_t)currentMode][(size_t)q] : t.overallMaxima[(size_t)q];
    }
}

void getModeShapeScaleRange(double* minimum, double* maximum) {
    const ModalResponseTables& t = tables();
    switch (DynamicResponseState.modeItem) {
    case modalItemPeriodicCycle: *minimum = -1.0, *maximum = 1.0; break;
    case modalItemAmplitude: *minimum = 0.0, *maximum = t.overallPeak; break;
    // Velocity and acceleration also take the displacement range, because modalShapeFactor scales
    // the shape by the displacement for these items.
    default: *minimum = t.overallMinima[2], *maximum = t.overallMaxima[2]; break;
    }
}

double modalShapeFactor() {
    const ModalResponseTables& t = tables();
    int16_t item = DynamicResponseState.modeItem;
    int32_t step = CurrentResultStep.dynamicStep, row = step - StepBrowseRange.first;
    double value = 0.0;
    if (item <= modalItemAcceleration) {
        // The shape follows the mode's displacement for the three response items.
        if (isValidMode(currentMode) && loadModeRecords(step) > currentMode) value = getResultValue(3 * currentMode + 2);
    } else {
        // The whole history is built to take one row from it. A shown step outside the browse
        // range gives the factor 0.
        std::vector<double> rows = modalHistory(item);
        if (row >= 0 && (size_t)row < rows.size()) value = rows[(size_t)row];
    }
    double r = 1.0;
    if (DynamicResponseState.relativeScale && item != modalItemPeriodicCycle && isValidMode(currentMode) &&
        t.peak[(size_t)currentMode] > 0)
        r = t.overallPeak / t.peak[(size_t)currentMode];
    return value * r;
}

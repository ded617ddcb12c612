// The performance sweep: the house built and solved point by point over the table's
// rafter counts and sections, each point's index the reciprocal of its largest member
// stress ratio, and the tables' section of the model file.
#include "greenhouse/performance_analysis.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/elements/line_elements.h"
#include "analysis/options/analysis_options.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/property_set_records.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/performance_table.h"
#include "greenhouse/region_table.h"
#include "model/analysis_kind.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/interface_language.h"
#include "platform/progress_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// Which methods the sweep runs, and their copy while the options dialog is open;
// whether the row's model is prepared (its elements collected once for its points).
struct PerformanceMethodState {
    uint8_t switches[performanceMethodCount] = {1, 0, 0};
    uint8_t kept[performanceMethodCount] = {1, 0, 0};
    uint8_t rowPrepared = 0;
    uint8_t rowSystem = 0;      // the row's linear system is numbered and its matrix stored
};
PerformanceMethodState methodState;
uint8_t* const methodSwitches = methodState.switches;

// The pipe's outer radius in the frame unit: the set keeps the diameter in its section unit.
double outerRadiusOf(const PropertySet* set) {
    const double k = metresPerLengthUnit(set->sectionLengthUnit) / metresPerLengthUnit(houseSetup.lengthUnit);
    return set->sectionValues[0] / 2 * k;
}

}  // namespace

namespace {

// The model's solve as the switches stand, quiet, the decomposition afresh; false when
// there is nothing to solve or the solve failed.
bool solvePointQuietly() {
    solveState.reuseDecomposedMatrix = 0;
    if (!methodState.rowPrepared) collectAnalysisElements();
    if (modelTables.elementCount == 0) return false;
    const uint8_t silent = solveState.silentSolveFlag;
    solveState.silentSolveFlag = 1;
    analysisSetup.solutionState = 1;
    runSolveCommand();
    solveState.silentSolveFlag = silent;
    return analysisSetup.solutionState == statusSolved;
}

}  // namespace

double solveAllowableStressPoint() {
    if (methodState.rowSystem) {
        const uint8_t silent = solveState.silentSolveFlag;
        solveState.silentSolveFlag = 1;
        const int16_t status = solveRepeatedLinearSystem();
        solveState.silentSolveFlag = silent;
        if (status != statusSolved) return std::numeric_limits<double>::quiet_NaN();
    } else if (!solvePointQuietly()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return performanceIndexOfRatio(findMaxMemberStressRatio());
}

bool prepareSweepRow(bool linear) {
    releaseSweepRow();
    collectAnalysisElements();
    methodState.rowPrepared = 1;
    if (linear) methodState.rowSystem = beginRepeatedLinearSolves() ? 1 : 0;
    // Without a system of its own the row's whole solves keep the scratch files open.
    if (!methodState.rowSystem) holdSolverScratchFiles(true);
    return !linear || methodState.rowSystem;
}

void releaseSweepRow() {
    if (methodState.rowSystem) endRepeatedLinearSolves();
    else if (methodState.rowPrepared) holdSolverScratchFiles(false);
    methodState.rowPrepared = methodState.rowSystem = 0;
}

double solveUltimateStrengthPoint() {
    AnalysisSettings& s = analysisSettings;
    const AnalysisSettings kept = s;
    std::vector<double> keptSteps(loadStepFactors, loadStepFactors + 500);
    // The load in twenty equal increments, then raised step by step past the full load
    // until an increment fails: the last factor carried is the point's collapse factor.
    s.materialNonlinear = 1;
    s.safetyFactorAnalysis = 1;
    s.failureFactorAnalysis = 1;
    s.factorMethod = 1;
    s.maximumFactor = -1.0;
    if (!(s.factorPrecision > 0)) s.factorPrecision = 0.001;
    s.loadIncrementCount = ultimateStrengthIncrements;
    s.loadStepLimit = ultimateStrengthStepLimit;
    setUniformLoadSteps(ultimateStrengthIncrements);
    reachedLoadFactor = 0.0;
    const bool solved = solvePointQuietly();
    const double factor = reachedLoadFactor;
    s = kept;
    std::copy(keptSteps.begin(), keptSteps.end(), loadStepFactors);
    if (!solved || !(factor > 0) || !std::isfinite(factor)) return std::numeric_limits<double>::quiet_NaN();
    return factor;
}

namespace {

struct KeptHouse {
    int16_t rafterCount;
    double rafterInterval, inputRafterInterval;
    std::vector<double> rafterIntervals;
    std::vector<uint8_t> editedRafterGaps;
    SectionSpec rafterSection, purlinSection;
};

KeptHouse keepHouse() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    return {d.rafterCount,     d.rafterInterval,   d.inputRafterInterval, d.rafterIntervals,
            d.editedRafterGaps, d.rafterSection, d.purlinSection};
}

void putHouseBack(const KeptHouse& k) {
    GreenhouseDefinition& d = greenhouseDefinition;
    d.rafterCount = k.rafterCount, d.rafterInterval = k.rafterInterval, d.inputRafterInterval = k.inputRafterInterval;
    d.rafterIntervals = k.rafterIntervals;
    d.editedRafterGaps = k.editedRafterGaps;
    d.rafterSection = k.rafterSection, d.purlinSection = k.purlinSection;
}

void setPipe(SectionSpec& section, double size, double wall) {
    section.dimensions[0] = section.dimensions[1] = size;
    section.dimensions[2] = wall;
}

// A row's points share its generated house: its elements are collected once, the
// solver's scratch files stay open from one point's solve to the next, and for the linear
// methods its equations are numbered and its matrix stored once; only the sections change.
void prepareSweepModel(int16_t method) {
    prepareSweepRow(method != ultimateStrengthMethod);
}

void releaseSweepModel() { releaseSweepRow(); }

const char* methodLabel(int16_t method) {
    const bool korean = greenhouseKoreanTexts != 0;
    switch (method) {
    case allowableStressMethod:
        return korean ? "허용응력 설계 성능 해석: " : "Performance analysis for allowable stress design: ";
    case ultimateStrengthMethod:
        return korean ? "극한강도 설계 성능 해석: " : "Performance analysis for ultimate strength design: ";
    default: return korean ? "LRFD 성능 해석: " : "Performance analysis for LRFD: ";
    }
}

// The point's own run has no window: the status window is taken out of the slot while it
// solves, so that only the sweep writes its lines and moves its bar, and put back after.
double solveWithStatusWindowAside(double (*solvePoint)()) {
    const ProgressPanel kept = progressPanel;
    const int32_t keptTotal = progressTotal;
    progressPanel.window = nullptr, progressPanel.bar = nullptr;
    const double index = solvePoint();
    progressPanel = kept;
    progressTotal = keptTotal;
    return index;
}

// One method's table over the axes; the sections and counts are left at the last point.
// False when the status window's Stop ended it.
bool sweepMethod(int16_t method, double (*solvePoint)(), std::vector<std::vector<double>>* into) {
    const PerformanceCurveTable& t = performanceCurveTable();
    GreenhouseDefinition& d = greenhouseDefinition;
    const double none = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::vector<double>>& values = *into;
    values.assign((size_t)t.rafterCountAxisLength, std::vector<double>((size_t)t.sectionAxisLength, none));
    const char* label = methodLabel(method);
    if (method == allowableStressMethod)
        showSolutionProgress(greenhouseKoreanTexts ? "허용응력 해석" : "Allowable Stress Analysis", -1, -1);
    const int32_t total = (int32_t)t.rafterCountAxisLength * t.sectionAxisLength;
    setProgressRange(total);
    setProgressPosition(0);
    if (method == ultimateStrengthMethod) showSweepProgress(label, -1, -1);
    const int32_t step = sweepProgressStep(t.rafterCountAxisLength, t.sectionAxisLength);
    int32_t point = 0;
    for (int16_t j = 0; j < t.rafterCountAxisLength; ++j) {
        const int16_t count = t.rafterCountAxis[j];
        // One rafter spans no length: the row has no point.
        if (count < 2) {
            point += t.sectionAxisLength;
            continue;
        }
        d.rafterCount = count;
        d.rafterInterval = d.inputRafterInterval = t.tableHouseLength / (count - 1);
        fillRafterIntervals(d);
        regenerateGreenhouseModel(4);
        prepareSweepModel(method);
        for (int16_t k = 0; k < t.sectionAxisLength; ++k, ++point) {
            if (pollSolutionPauseStop()) {
                releaseSweepModel();
                return false;
            }
            setPipe(d.rafterSection, t.rafterSectionSizes[k], t.rafterSectionWalls[k]);
            setPipe(d.purlinSection, t.purlinSectionSizes[k], t.purlinSectionWalls[k]);
            copyDefinitionSectionsToMemberKindSets();
            // A point without an index of its own is no value, drawn as a gap.
            const double index = solveWithStatusWindowAside(solvePoint);
            values[(size_t)j][(size_t)k] = index > 0 && std::isfinite(index) ? index : none;
            showSweepProgress(label, j, k);
            if (point % step == 0) setProgressPosition(point);
        }
        releaseSweepModel();
    }
    setProgressPosition(total);
    return true;
}

}  // namespace

uint8_t* performanceMethodSwitches() { return methodSwitches; }

void keepMethodSwitches(bool save) {
    if (save) std::copy(methodState.switches, methodState.switches + performanceMethodCount, methodState.kept);
    else std::copy(methodState.kept, methodState.kept + performanceMethodCount, methodState.switches);
}

double computeMemberStressRatio(const Element* element, double axialForce, double momentY, double momentZ) {
    const PropertySet* set = element ? element->propertySet : nullptr;
    if (!set) return 0.0;
    const PropertyParameters& p = set->parameters;
    const double c = outerRadiusOf(set), allowable = p.compressiveStrength[0];
    if (p.sectionArea[0] <= 0 || p.inertiaY[0] <= 0 || p.inertiaZ[0] <= 0 || allowable <= 0) return 0.0;
    return (std::fabs(axialForce / p.sectionArea[0]) + std::fabs(momentY * c / p.inertiaY[0]) +
            std::fabs(momentZ * c / p.inertiaZ[0])) /
           allowable;
}

double findMaxMemberStressRatio() {
    double largest = 0.0;
    if (!lineElementResults.memberEndForces) return largest;
    for (int32_t e = 0; e < lineElementCount; ++e) {
        const Element* member = numberedLineElements[e];
        const double* f = memberEndForcesOf(e);
        for (int end = 0; end < 2; ++end) {
            const double* at = f + 6 * end;
            largest = std::max(largest, computeMemberStressRatio(member, at[0], at[4], at[5]));
        }
    }
    return largest;
}

double performanceIndexOfRatio(double ratio) {
    if (!(ratio > 0) || !std::isfinite(ratio)) return std::numeric_limits<double>::quiet_NaN();
    return 1.0 / ratio;
}

int32_t sweepProgressStep(int32_t rows, int32_t columns) { return std::max(rows * columns / 20, 1); }

void showSweepProgress(const char* label, int32_t row, int32_t column) {
    char line[256];
    if (row < 0) std::snprintf(line, sizeof line, "%s%s", label, greenhouseKoreanTexts ? " 진행 중" : " in progress");
    else std::snprintf(line, sizeof line, "%s M=%d, N=%d", label, (int)row + 1, (int)column + 1);
    showSolutionProgress(line, -1, -1);
}

bool runPerformanceSweeps(double (*solvePoint)()) {
    PerformanceCurveTable& t = performanceCurveTable();
    if (t.rafterCountAxisLength <= 0 || t.sectionAxisLength <= 0) return false;
    const KeptHouse kept = keepHouse();
    t.tableHouseLength = (kept.rafterCount - 1) * kept.rafterInterval;
    const uint8_t keptNonlinear = analysisSettings.materialNonlinear;
    const int32_t keptSolver = analysisSetup.solverKind;
    std::vector<std::vector<double>> keptTables[performanceMethodCount];
    std::copy(t.methodValues, t.methodValues + performanceMethodCount, keptTables);
    for (auto& table : t.methodValues) table.clear();
    // The two linear methods share the in-memory solve and differ only in their tables;
    // the limit state design takes the collapse factor of the elasto-plastic run.
    bool stopped = false;
    for (int16_t m : {allowableStressMethod, ultimateStrengthMethod, loadResistanceFactorMethod}) {
        if (!methodSwitches[m] || stopped) continue;
        const bool ultimate = m == ultimateStrengthMethod;
        analysisSettings.materialNonlinear = ultimate ? 1 : 0;
        analysisSetup.solverKind = solverSkyline;
        double (*point)() = solvePoint ? solvePoint : ultimate ? solveUltimateStrengthPoint : solveAllowableStressPoint;
        stopped = !sweepMethod(m, point, &t.methodValues[m]);
        putHouseBack(kept);
    }
    if (stopped) std::copy(keptTables, keptTables + performanceMethodCount, t.methodValues);
    analysisSettings.materialNonlinear = keptNonlinear;
    analysisSetup.solverKind = keptSolver;
    putHouseBack(kept);
    regenerateGreenhouseModel(4);
    // The sets carried the last point's sections; the house's own go back into them.
    copyDefinitionSectionsToMemberKindSets();
    collectAnalysisElements();
    t.performanceValues = t.methodValues[allowableStressMethod];
    return !stopped;
}

bool greenhousePerformanceStored() {
    const PerformanceCurveTable& t = performanceCurveTable();
    for (const auto& table : t.methodValues)
        if (!table.empty()) return true;
    return false;
}

namespace {

constexpr int16_t performanceSectionVersion = 1;

}  // namespace

// Words: the version and the mask of stored methods; the axes block's length and bytes;
// then every stored table, row by row.
bool writeGreenhousePerformanceSection() {
    const PerformanceCurveTable& t = performanceCurveTable();
    int16_t mask = 0;
    for (int16_t m = 0; m < performanceMethodCount; ++m)
        if (!t.methodValues[m].empty()) mask = (int16_t)(mask | 1 << m);
    const std::vector<uint8_t> axes = encodePerformanceCurveTable();
    const int16_t words[2] = {performanceSectionVersion, mask};
    const int32_t length = (int32_t)axes.size();
    bool sound = writeShorts(words, 2) && writeLongs(&length, 1) && writeBytes(axes.data(), length);
    for (int16_t m = 0; m < performanceMethodCount && sound; ++m)
        for (const std::vector<double>& row : t.methodValues[m]) {
            std::vector<double> cells((size_t)t.sectionAxisLength, std::numeric_limits<double>::quiet_NaN());
            std::copy_n(row.begin(), std::min(row.size(), cells.size()), cells.begin());
            sound = sound && writeDoubles(cells.data(), (int32_t)cells.size());
        }
    return sound;
}

bool readGreenhousePerformanceSection() {
    int16_t words[2];
    int32_t length = 0;
    if (!readShorts(words, 2) || words[0] != performanceSectionVersion || words[1] < 0 || words[1] > 7) return false;
    // The axes block is at most 16 words and 200 counts and 5 x 200 reals and two more.
    constexpr int32_t axesLimit = 20 + 2 * performanceAxisCapacity + 8 * (5 * performanceAxisCapacity + 2);
    if (!readLongs(&length, 1) || length < 0 || length > axesLimit) return false;
    std::vector<uint8_t> axes((size_t)length);
    if (!readRawBytes(axes.data(), length) || !decodePerformanceCurveTable(axes.data(), axes.size())) return false;
    PerformanceCurveTable& t = performanceCurveTable();
    for (int16_t m = 0; m < performanceMethodCount; ++m) {
        t.methodValues[m].clear();
        if (!(words[1] & 1 << m)) continue;
        std::vector<std::vector<double>> table((size_t)t.rafterCountAxisLength,
                                               std::vector<double>((size_t)t.sectionAxisLength));
        for (auto& row : table)
            if (!row.empty() && !readReals(row.data(), (int32_t)row.size())) return false;
        t.methodValues[m] = std::move(table);
    }
    t.performanceValues = t.methodValues[allowableStressMethod];
    performanceResultsPresent = 1;
    return true;
}

bool greenhousePerformanceSectionDue() { return performanceResultsPresent && greenhousePerformanceStored(); }

void forgetGreenhousePerformance() {
    PerformanceCurveTable& t = performanceCurveTable();
    for (auto& table : t.methodValues) table.clear();
    t.performanceValues.clear();
    performanceResultsPresent = 0;
}

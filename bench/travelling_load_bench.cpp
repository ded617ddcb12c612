// Benchmark of the traveling-load run: a girder of 50 frame members over five equal
// spans, its path the whole girder at 100 segments per member, a train of five axles
// and a partial uniform load. Seconds of each phase (positions; solve and member
// results of every position; the same with the moment envelopes merged), peak memory,
// and the anchor: inside a run that solves every position as a case of its own, the
// solver called once more on all those cases (assembly, factor and one substitution
// per position).
//   travelling_load_bench [members [segments [values file [every]]]]
// The values file gets every envelope value at every step point, one a line, for
// comparing two builds; "every" solves each position as a case of its own throughout,
// as the run did before it summed the stations' influences.
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/traveling_load_run.h"
#include "analysis/elements/element_library.h"
#include "analysis/elements/traveling_loads.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_set_records.h"
#include "bench/bench_support.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/settings_folder.h"
#include "results/member_value_curves.h"
#include "results/traveling_envelopes.h"
#include "shell/fresh_model.h"
#include "shell/preferences.h"
#include "shell/program_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

BoundarySet* support(int mask) {
    BoundarySet* set = appendBoundarySet();
    for (int k = 0; k < boundaryDofLimit; ++k) set->dofFree[k] = (mask >> k) & 1 ? 0 : 1, set->dofValue[k] = 0.0;
    return set;
}

// Members of 1 m along x, a support every tenth node (a pin at the first).
void buildGirder(int members) {
    startFreshModel();
    analysisSettings.structuralKind = elementFrame2d;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    initElementStiffnessDispatch();
    setDefaultSolverPreferences();
    solverPreferences.progressMessages = 0;
    solverPreferences.noticeOfCompletion = 0;
    modelFileState.analysisOptionFlags[outputReaction] = 1;
    PropertySet* set = createPropertySet(elementFrame2d, 1);
    set->materialModel = 1;
    set->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) {
        set->parameters.modulusX[s] = 2.0e8;
        set->parameters.poissonXY[s] = 0.3;
        set->parameters.sectionArea[s] = 0.05;
        set->parameters.inertiaZ[s] = 0.01;
        set->parameters.thickness[s] = 1.0;
        set->parameters.unloadingFactor[s] = 1.0;
    }
    std::vector<Node*> nodes;
    for (int k = 0; k <= members; ++k) {
        double at[3] = {(double)k, 0.0, 0.0};
        nodes.push_back(addNodeAt(at));
    }
    Curve* curve = createCurveRecord();
    curve->kind = 1;
    curve->nodeCount = (int16_t)nodes.size();
    curve->nodes = allocateArray<Node*>(curve->nodeCount);
    for (size_t i = 0; i < nodes.size(); ++i) curve->nodes[i] = nodes[i];
    curve->lineElementCount = (int16_t)members;
    curve->lineElements = allocateArray<Element*>(members);
    for (int s = 0; s < members; ++s) {
        Element* e = createElementRecord(2, 1);
        e->nodes[0] = nodes[(size_t)s], e->nodes[1] = nodes[(size_t)s + 1];
        e->propertySet = set;
        curve->lineElements[s] = e;
    }
    appendCurve(curve);
    BoundarySet *pin = support(3), *roller = support(2);
    for (int k = 0; k <= members; k += 10) nodes[(size_t)k]->boundarySet = k == 0 ? pin : roller;
    nodes.back()->boundarySet = roller;
    initTravelingLoads();
    initTravelingPositions();
    for (int s = 0; s < members; ++s) appendTravelingPathElement(curve->lineElements[s], 1);
    TravelingLoadPattern& p = travelingLoad.pattern;
    const double at[5] = {0.0, 1.2, 2.7, 4.1, 5.5}, force[5] = {-50, -100, -100, -80, -80};
    p.pointLoadCount = 5;
    for (int i = 0; i < 5; ++i) p.position[i] = at[i], p.magnitude[i] = force[i];
    p.uniformLoadOn = 1, p.uniformIntensity = -10.0, p.uniformStart = 7.0, p.uniformLength = 6.0;
    p.applyTravelingLoad = 1;
}

// Linear between the points about the ratio, the later point's at a jump: unlike the
// diagrams' reading, no mean of close points, so that two builds compare to rounding.
double valueAt(const MemberValueCurve& curve, double r) {
    size_t i = 0;
    while (i + 1 < curve.size() && curve[i + 1].ratio <= r) ++i;
    if (i + 1 >= curve.size() || curve[i + 1].ratio <= curve[i].ratio) return curve[i].value;
    const MemberValuePoint &a = curve[i], &b = curve[i + 1];
    return a.value + (r - a.ratio) / (b.ratio - a.ratio) * (b.value - a.value);
}

}  // namespace

int main(int argc, char** argv) {
    const int members = argc > 1 ? std::atoi(argv[1]) : 50;
    const int segments = argc > 2 ? std::atoi(argv[2]) : 100;
    if (members < 2 || segments < 1 || segments > travelingSegmentLimit) {
        std::printf("usage: travelling_load_bench [members >= 2 [segments 1..1000]]\n");
        return 1;
    }
    // The solver's scratch files go to a folder of the bench's own.
    if (!getenv("QUADRIVEL_HOME")) setenv("QUADRIVEL_HOME", "/tmp/travelling-load-bench", 1);
    if (!createSettingsFolder()) {
        std::printf("no settings folder\n");
        return 1;
    }
    installProgramHooks();
    buildGirder(members);
    travelingLoadRun.positions.segmentsPerElement = (int16_t)segments;

    double start = benchSeconds();
    prepareTravelingLoadPositions();
    const double positions = benchSeconds() - start;
    const int32_t cases = (int32_t)travelingLoadRun.positions.value.size();

    const bool every = argc > 4 && std::string(argv[4]) == "every";
    travelingLoadRun.solveEveryPosition = every ? 1 : 0;
    const double solve = timed([] { solveTravelingLoadCases(nullptr); });
    bool solved = analysisSetup.solutionState == statusSolved;
    if (!solved) std::printf("solution state %d\n", analysisSetup.solutionState);
    const double whole = timed([] { buildMemberEnvelopes(2); });
    solved = solved && travelingEnvelopes.envelopesValid;
    double extreme = 0.0;
    int32_t at = findExtremePosition(true, &extreme);

    // The anchor: inside a run, while its case vectors stand, one more solver call on
    // all of them. Their solutions are spoilt for the rest of that run, which is not kept.
    double anchor = 1e30;
    travelingLoadRun.solveEveryPosition = 1;
    for (int i = 0; i < 3; ++i)
        solveTravelingLoadCases([&](int32_t c) {
            if (c != 0) return;
            double t0 = benchSeconds();
            runPositiveDefiniteSolve(1);
            double t = benchSeconds() - t0;
            if (t < anchor) anchor = t;
        });
    travelingLoadRun.solveEveryPosition = every ? 1 : 0;
    std::printf("girder: %d members, %d nodes, %d segments per member, %d load positions%s%s\n", members,
                modelTables.nodeCount, segments, cases, solved ? "" : " (NOT SOLVED)",
                every ? ", every position solved" : "");
    std::printf("positions:                       %.4f s\n", positions);
    std::printf("solve and member results:        %.3f s\n", solve);
    std::printf("whole run with moment envelopes: %.3f s\n", whole);
    std::printf("anchor (one solver call on all %d cases): %.3f s\n", cases, anchor);
    std::printf("whole run / anchor: %.1f (target 2)\n", anchor > 0 ? whole / anchor : 0.0);
    std::printf("largest moment %.3f at position %d\n", extreme, at);
    // What the envelopes hold, for comparing two builds: their sums at every step point.
    double upperSum = 0.0, lowerSum = 0.0;
    for (size_t e = 0; e < travelingEnvelopes.maxEnvelope.size(); ++e)
        for (int k = 0; k <= segments; ++k) {
            upperSum += interpolateValueCurve(travelingEnvelopes.maxEnvelope[e], (double)k / segments);
            lowerSum += interpolateValueCurve(travelingEnvelopes.minEnvelope[e], (double)k / segments);
        }
    std::printf("envelope sums at the step points: %.9f %.9f\n", upperSum, lowerSum);
    if (argc > 3) {
        if (FILE* out = std::fopen(argv[3], "w")) {
            for (size_t e = 0; e < travelingEnvelopes.maxEnvelope.size(); ++e)
                for (int k = 0; k <= segments; ++k)
                    std::fprintf(out, "%.17g %.17g\n", valueAt(travelingEnvelopes.maxEnvelope[e], (double)k / segments),
                                 valueAt(travelingEnvelopes.minEnvelope[e], (double)k / segments));
            std::fclose(out);
        }
    }
    std::printf("peak memory: %.1f MB\n", peakMegabytes());
    return solved ? 0 : 1;
}

// Unit-load runs for influence lines: the unit load of each station alone on its
// member, every station one load case of the quick solve.
#include "analysis/drivers/unit_load_cases.h"

#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/nodal_loads.h"
#include "model/model_records.h"
#include "model/analysis_kind.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cstddef>

UnitLoadRun unitLoadRun{};

void applyUnitLoadCase(int32_t c) {
    UnitLoadRun& run = unitLoadRun;
    clearNodalLoads();
    if (c < 0 || c >= (int32_t)run.stations.size()) return;
    const UnitLoadStation& station = run.stations[(size_t)c];
    double axes[3][3], L;
    if (!station.member || !computeLineElementGeometry(station.member, axes, &L)) return;
    // A clockwise couple turns about minus local z, a downward force points against local y.
    int row = run.component == unitLoadTangential ? 0 : run.component == unitLoadMoment ? 2 : 1;
    double sign = run.component == unitLoadTangential ? 1.0 : -1.0;
    double direction[3] = {sign * axes[row][0], sign * axes[row][1], sign * axes[row][2]};
    run.unitLoadSet.loadKind = run.component == unitLoadMoment ? loadPointMoment : loadPointForce;
    double factor = currentLoadFactor;
    currentLoadFactor = 1.0;
    computePointLoadFixedEndForces(&run.unitLoadSet, station.member, 1.0, station.ratio, direction);
    currentLoadFactor = factor;
}

namespace {

// What the influence lines read of the case just computed.
void keepObservedValues(int32_t c) {
    UnitLoadRun& run = unitLoadRun;
    const Element* member = run.observedMember;
    if (member && isNumberedLineElement(member) && lineElementResults.memberEndForces) {
        const double* ends = memberEndForcesOf(member->lineElementNumber);
        std::copy(ends, ends + 12, run.memberEnds.begin() + (size_t)c * 12);
        for (int q = 0; q < 2; ++q) {
            int32_t n = member->nodes[q]->numberedNodeIndex;
            if (n < 0 || !lineElementResults.nodalDisplacements) continue;
            const double* d = nodalDisplacementsOf(n);
            std::copy(d, d + 6, run.memberDisplacements.begin() + (size_t)c * 12 + q * 6);
        }
    }
    const Node* node = run.observedNode;
    if (node && node->numberedNodeIndex >= 0 && lineElementResults.nodalReactions) {
        const double* r = nodalReactionsOf(node->numberedNodeIndex);
        std::copy(r, r + 6, run.nodeReactions.begin() + (size_t)c * 6);
    }
}

}  // namespace

void keepUnitLoadCaseValues(int32_t c) {
    computeLineElementResults();
    keepObservedValues(c);
}

bool solveUnitLoadCases() {
    UnitLoadRun& run = unitLoadRun;
    size_t cases = run.stations.size();
    run.solvedCaseCount = 0;
    run.memberEnds.assign(cases * 12, 0.0);
    run.memberDisplacements.assign(cases * 12, 0.0);
    run.nodeReactions.assign(cases * 6, 0.0);
    if (cases == 0) return false;
    // Only the unit load acts: the model's own sets and combinations stay out of the run.
    AttributeSetTables& t = attributeSetTables;
    int16_t sets = t.loadSetCount, combinations = t.loadCombinationCount;
    uint8_t combinationsOn = t.loadCombinationsOn;
    t.loadSetCount = t.loadCombinationCount = 0;
    t.loadCombinationsOn = 0;
    run.influenceLineMode = 1;
    // The command that asked for the run (the influence-line panel) stays.
    uint8_t keep = solveState.keepRunningCommand;
    solveState.keepRunningCommand = 1;
    solveLineElementModel();
    solveState.keepRunningCommand = keep;
    run.influenceLineMode = 0;
    t.loadSetCount = sets, t.loadCombinationCount = combinations;
    t.loadCombinationsOn = combinationsOn;
    clearNodalLoads();
    bool solved = analysisSetup.solutionState == statusSolved && run.solvedCaseCount == (int32_t)cases;
    if (!solved) run.solvedCaseCount = 0;
    return solved;
}

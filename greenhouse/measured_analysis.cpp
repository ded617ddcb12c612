// The measured-displacement analysis of a monitored house.
#include "greenhouse/measured_analysis.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/attribute_set_tables.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_solve.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

// Nodes are linked straight to records inside this one object (pointRecords and temporaryRecords),
// so it must keep its address for as long as a link is redirected.
MeasuredAnalysis state;

// Each point's number in the record, by monitoring position.
constexpr int16_t recordPointNumbers[monitoringPointLimit] = {10, 11, 12, 4, 5, 6, 13, 14, 15, 1, 2, 3, 7, 8, 9};

// An index outside the lists gives null. firstNodeOf, lastNodeOf and addChain accept null, so
// selectMonitoringNodes needs no checks of its own.
Curve* frameMember(int16_t list, int16_t frame) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || list >= f.memberListCount || frame < 0 || frame >= f.frameMemberCounts[list]) return nullptr;
    return f.frameMembers[list][frame];
}

Curve* longitudinalMember(int16_t list, int16_t k) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || list >= f.memberListCount || k < 0 || k >= f.longitudinalMemberCounts[list]) return nullptr;
    return f.longitudinalMembers[list][k];
}

Node* firstNodeOf(const Curve* c) { return c && c->nodeCount > 0 ? c->nodes[0] : nullptr; }
// Follows the next links first, so for a member made of several chained curves the result is the
// end of the whole member, not of its first segment.
Node* lastNodeOf(const Curve* c) {
    while (c && c->next) c = c->next;
    return c && c->nodeCount > 0 ? c->nodes[c->nodeCount - 1] : nullptr;
}

void addChain(std::vector<Curve*>& into, Curve* c) {
    for (; c; c = c->next)
        if (std::find(into.begin(), into.end(), c) == into.end()) into.push_back(c);
}

// The set hangs on the line elements, not on the curve. selectMonitoringNodes keeps the first
// element's set alone, so restoring through here assumes that a curve's elements share one set.
void setPropertySetOfCurve(Curve* c, PropertySet* set) {
    for (int16_t k = 0; k < c->lineElementCount; ++k) c->lineElements[k]->propertySet = set;
}

// A record prescribing the three translations (zero unless given), the rotations free.
void prescribeTranslations(BoundarySet& record, const double* values) {
    record = BoundarySet{};
    std::snprintf(record.name, sizeof record.name, "Measured");
    for (int32_t j = 0; j < boundaryDofLimit; ++j) {
        record.dofFree[j] = j < 3 ? 0 : 1;
        record.dofValue[j] = j < 3 && values ? values[j] : 0.0;
    }
}

// Runs one solve on borrowed settings: the two flags and the solver kind are saved here and put
// back before the return, whether the solve succeeds or not.
bool solveQuietly() {
    const uint8_t silent = solveState.silentSolveFlag, keepVectors = solveState.autoSolveSwitch;
    const int32_t solver = analysisSetup.solverKind;
    solveState.silentSolveFlag = 1;
    // The solution vectors stay after the solve: the second solve starts from the first's shape.
    solveState.autoSolveSwitch = 1;
    // Property sets or prescribed nodes change between the solves, so a matrix decomposed earlier
    // would not fit the model.
    solveState.reuseDecomposedMatrix = 0;
    analysisSetup.solverKind = solverSkyline;
    analysisSetup.solutionState = 1;
    collectAnalysisElements();
    runSolveCommand();
    solveState.autoSolveSwitch = keepVectors;
    solveState.silentSolveFlag = silent;
    analysisSetup.solverKind = solver;
    return analysisSetup.solutionState == statusSolved;
}

void releaseTemporaryRecords() {
    // The links go back before the records are cleared, because the nodes still point into
    // temporaryRecords. With nothing held the call does nothing.
    for (auto& [node, kept] : state.temporaryLinks) node->boundarySet = kept;
    state.temporaryLinks.clear();
    state.temporaryRecords.clear();
}

}  // namespace

MeasuredAnalysis& measuredAnalysis() { return state; }

bool solvedNodeTranslations(const Node* node, double out[3]) {
    // Zeroed before the checks, so a caller that ignores a false result reads zeros, as
    // solveMeasuredDisplacements does.
    out[0] = out[1] = out[2] = 0.0;
    const int32_t i = node ? node->index : -1;
    // The table entry must be this very node: an index left from another numbering would read some
    // other node's values.
    if (i < 0 || i >= modelTables.nodeCount || modelTables.nodeTable[i] != node || !solveState.loadVector ||
        !solveState.nodeFirstDofPositions)
        return false;
    const int32_t first = solveState.nodeFirstDofPositions[i];
    // The next node's first position closes this one's range, so the position table needs an entry
    // past the last node. With 12 here and 18 next, the node has six freedoms and positions 12, 13
    // and 14 are read.
    if (first < 0 || solveState.nodeFirstDofPositions[i + 1] - first < 3 || first + 3 > solveState.systemVectorLength)
        return false;
    for (int j = 0; j < 3; ++j) out[j] = solveState.loadVector[first + j];
    return true;
}

std::vector<int16_t> monitoredRafters(int16_t auxRafter, int16_t monitoredCount, int16_t rafterCount) {
    // Chosen rafter 2 of 9 gives 2, 4 and 6, and with five monitored also 0 and 8. This order
    // decides which readings belong to which rafter.
    std::vector<int16_t> r{auxRafter, (int16_t)(rafterCount / 2), (int16_t)(rafterCount - auxRafter - 1)};
    if (monitoredCount > 3) r.push_back(0), r.push_back((int16_t)(rafterCount - 1));
    return r;
}

// Collects the nodes and curves of the choice and points the nodes at records that hold them at
// zero. The remaining curves are only listed here; solveMeasuredDisplacements puts the flexible
// set on them for its first solve and takes it off again.
void selectMonitoringNodes(int16_t auxRafter, int16_t monitoredCount) {
    MeasuredAnalysis& s = state;
    // What an earlier choice redirected comes back first.
    for (auto& [node, kept] : s.keptLinks) node->boundarySet = kept;
    for (auto& [curve, kept] : s.keptCurveSets) setPropertySetOfCurve(curve, kept);
    s.keptLinks.clear(), s.keptCurveSets.clear(), s.monitoredCurves.clear();
    s.pointCount = 0;
    const GreenhouseFrameLists& f = greenhouseFrames;
    const int16_t walls[] = {leftWallList, leftRoofList, f.rightRoofList, f.rightWallList};
    for (int16_t rafter : monitoredRafters(auxRafter, monitoredCount, f.frameCount)) {
        Curve *left = frameMember(leftRoofList, rafter), *right = frameMember(f.rightRoofList, rafter);
        // Three nodes a rafter, so five rafters fill the 15 places. A missing node is stored as
        // null to keep its place, since the position also selects the record number, the used flag
        // and the row of readings.
        for (Node* n : {firstNodeOf(left), lastNodeOf(left), firstNodeOf(right)}) {
            if (s.pointCount < monitoringPointLimit) s.nodes[s.pointCount++] = n;
        }
        for (int16_t list : walls) addChain(s.monitoredCurves, frameMember(list, rafter));
    }
    // Three lengthwise members keep their stiffness too: the first and last of the left roof and
    // the first of the right. An empty left roof list gives index -1, for which longitudinalMember
    // returns null.
    addChain(s.monitoredCurves, longitudinalMember(leftRoofList, 0));
    addChain(s.monitoredCurves, longitudinalMember(leftRoofList, (int16_t)(f.longitudinalMemberCounts[leftRoofList] - 1)));
    addChain(s.monitoredCurves, longitudinalMember(f.rightRoofList, 0));
    for (int16_t i = 0; i < s.pointCount; ++i) {
        Node* n = s.nodes[i];
        if (!n) continue;
        s.keptLinks.emplace_back(n, n->boundarySet);
        // loadMeasuredValues later rewrites this same record in place, so the link made below
        // serves one set of readings after another.
        prescribeTranslations(s.pointRecords[i], nullptr);
        n->boundarySet = &s.pointRecords[i];
    }
    const std::unordered_set<const Curve*> monitored(s.monitoredCurves.begin(), s.monitoredCurves.end());
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve->lineElementCount > 0 && !monitored.count(curve))
            s.keptCurveSets.emplace_back(curve, curve->lineElements[0]->propertySet);
    }
    // The other members nearly without stiffness: a millionth of the rafter's.
    const PropertySet* rafter = memberKindSets[rafterSetEntry];
    if (rafter) {
        // A full copy of the rafter's set, so the members that take it act as very weak rafters in
        // the first solve, whatever their own sections are.
        s.flexibleSet = *rafter;
        std::snprintf(s.flexibleSet.name, sizeof s.flexibleSet.name, "Flexible");
        PropertyParameters& p = s.flexibleSet.parameters;
        // Only the first value of each array is scaled. It stays above zero so that nodes joined
        // to these members alone still have some stiffness.
        for (double* v : {p.modulusX, p.modulusY, p.modulusZ}) v[0] *= 1e-6;
        p.sectionArea[0] *= 1e-6, p.torsionalConstant[0] *= 1e-6, p.inertiaY[0] *= 1e-6, p.inertiaZ[0] *= 1e-6;
    }
}

// The checks come before any redirection, so on false the links, the load set count and the run
// kind are unchanged. After true, undoMeasuredAnalysis has to follow to give them back.
bool prepareMeasuredAnalysis(int16_t auxRafter, int16_t monitoredCount) {
    MeasuredAnalysis& s = state;
    s.firstRecord = 1;
    s.lastSolveFailed = 0;
    if (!greenhouseFramesInModel() || !memberKindSets[rafterSetEntry] || !greenhouseElementsAssigned()) return false;
    collectAnalysisElements();
    // The solve carries no loads, only the prescribed displacements.
    s.keptLoadSetCount = attributeSetTables.loadSetCount;
    attributeSetTables.loadSetCount = 0;
    greenhouseRunKind = greenhouseRunPlain;
    std::fill(s.pointUsed, s.pointUsed + monitoringPointLimit, 1);
    selectMonitoringNodes(auxRafter, monitoredCount);
    s.prepared = 1;
    return true;
}

void drawMonitoringPointLabels() {
    const MeasuredAnalysis& s = state;
    beginViewDrawing(&ViewCanvas, false);
    FontRef font = createFontObject("arial bold", 18, 700, false);
    FontRef kept = font ? selectFont(font) : nullptr;
    for (int16_t i = 0; i < s.pointCount; ++i) {
        const Node* n = s.nodes[i];
        if (!n) continue;
        const PixelPoint at{(int32_t)n->screenCoordinates[0], (int32_t)n->screenCoordinates[1]};
        drawPointMarker(at, markerFilledSquare);
        char label[8];
        // The position is turned into the record's number: position 0 is labelled 10 and position
        // 9 is labelled 1.
        std::snprintf(label, sizeof label, "%d", recordPointNumbers[i]);
        drawTextAt(at.x + 5, at.y - 5, label);
    }
    if (font) {
        // The earlier font goes back first, because a GDI font must not be deleted while it is
        // selected.
        selectFont(kept);
        deleteGdiObject(font);
    }
    endViewDrawing(&ViewCanvas);
}

void loadMeasuredValues(const float values[][3]) {
    MeasuredAnalysis& s = state;
    for (int16_t i = 0; i < s.pointCount; ++i) {
        double u[3] = {0, 0, 0};
        if (s.pointUsed[i])
            for (int j = 0; j < 3; ++j) u[j] = values[i][j] * 0.001;
        prescribeTranslations(s.pointRecords[i], u);
    }
}

// Without a preparation it returns false and shows no notice. It can run once for each set of
// readings, since the sets and temporary links it swaps are put back before the return.
bool solveMeasuredDisplacements() {
    MeasuredAnalysis& s = state;
    if (!s.prepared) return false;
    releaseTemporaryRecords();
    // First: the monitored members with their own stiffness take the readings' shape.
    for (auto& [curve, kept] : s.keptCurveSets) setPropertySetOfCurve(curve, &s.flexibleSet);
    bool solved = solveQuietly();
    // The first solve's shape, taken before the second solve's vectors replace it.
    std::vector<Node*> held;
    std::vector<std::array<double, 3>> shape;
    if (solved) {
        std::unordered_set<const Node*> own;
        for (const auto& [node, kept] : s.keptLinks) own.insert(node);
        for (const Curve* c : s.monitoredCurves)
            for (int16_t k = 0; k < c->nodeCount; ++k) {
                Node* n = c->nodes[k];
                // Passes over monitoring nodes, nodes with a boundary set of their own and nodes
                // already taken from another curve. The first two keep their own conditions in the
                // second solve.
                if (own.count(n) || n->boundarySet || std::find(held.begin(), held.end(), n) != held.end()) continue;
                std::array<double, 3> u{};
                solvedNodeTranslations(n, u.data());
                held.push_back(n), shape.push_back(u);
            }
    }
    // Done after a failed solve too, so that no curve is left on the flexible set.
    for (auto& [curve, kept] : s.keptCurveSets) setPropertySetOfCurve(curve, kept);
    if (solved) {
        // Then the whole frame, the monitored members' nodes held where the first solve put
        // them: the monitoring nodes keep their readings, supports their own sets.
        s.temporaryRecords.resize(held.size());
        // The vector has its final size before the first address is taken; growing it inside this
        // loop could move records that nodes already point to.
        for (size_t h = 0; h < held.size(); ++h) {
            Node* n = held[h];
            prescribeTranslations(s.temporaryRecords[h], shape[h].data());
            s.temporaryLinks.emplace_back(n, n->boundarySet);
            n->boundarySet = &s.temporaryRecords[h];
        }
        solved = solveQuietly();
        releaseTemporaryRecords();
    }
    s.lastSolveFailed = solved ? 0 : 1;
    if (!solved) showNotice("The measured displacements could not be analysed.");
    return solved;
}

void undoMeasuredAnalysis() {
    MeasuredAnalysis& s = state;
    // A repeated call stops here and so cannot write an outdated load set count over the current
    // one.
    if (!s.prepared) return;
    releaseTemporaryRecords();
    for (auto& [curve, kept] : s.keptCurveSets) setPropertySetOfCurve(curve, kept);
    // Every monitoring node gets its own link back, none as well: a node left on a point
    // record would name a record of this analysis after it ended.
    for (auto& [node, kept] : s.keptLinks) node->boundarySet = kept;
    s.keptLinks.clear(), s.keptCurveSets.clear(), s.monitoredCurves.clear();
    s.pointCount = 0;
    attributeSetTables.loadSetCount = s.keptLoadSetCount;
    freeLoadAndSolutionVectors();
    greenhouseRunKind = greenhouseRunDone;
    s.prepared = 0;
}

// Solve of the unsaturated-flow edition: the model described for the input file, the
// solver followed with the Solution Status window, and its results stored as the model's.
#include "exchange/unsaturated_input.h"
#include "exchange/unsaturated_results.h"
#include "exchange/unsaturated_run.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_value_checks.h"
#include "attributes/records/soil_functions.h"
#include "exchange/outside_solvers.h"
#include "exchange/unsaturated_project_setup.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "model/unsaturated_flow_records.h"
#include "platform/repeating_timers.h"
#include "platform/reporting.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Maps each record's address to its 0-based table position. describeModel fills the maps in
// stages, and a lookup works only after its stage.
struct Indices {
    std::map<const Node*, int32_t> nodes;
    std::map<const FieldConditionSet*, int32_t> sets;
    std::map<const PropertySet*, int32_t> properties;
};

// No set, or one that is not in the table, gives -1.
int32_t setIndex(const Indices& at, const FieldConditionSet* set) {
    auto found = at.sets.find(set);
    return found == at.sets.end() ? -1 : found->second;
}

// Empty entries are skipped, so the list can be shorter than count. A node missing from the map
// makes at() throw, so all nodes must be indexed before the first call.
std::vector<int32_t> nodeList(const Indices& at, Node* const* nodes, int32_t count) {
    std::vector<int32_t> list;
    for (int32_t k = 0; k < count; ++k)
        if (nodes && nodes[k]) list.push_back(at.nodes.at(nodes[k]));
    return list;
}

// The rainfall the run takes: its curves (plane) or surface meshes (3-D) by their table
// positions, its direction and its intensity curve.
void describeRainfall(UnsaturatedModel& m) {
    const RainfallDefinition& rain = liveRainfall;
    // With rainfall off or undefined, m.rainfall keeps its default, empty state.
    if (!waterTable.waterTableData.rainfallOn || !rain.defined) return;
    UnsaturatedRainfall& r = m.rainfall;
    if (m.threeD()) {
        // Records are matched by address. The carriers follow the order of the rainfall's own
        // list, and a mesh that is no longer in the table is dropped.
        for (int16_t k = 0; k < rain.surfaceCount && k < rainfallListLimit; ++k)
            for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
                if (modelTables.surfaceMeshTable[s] == rain.surfaces[k]) r.carriers.push_back(s);
    } else {
        for (int16_t k = 0; k < rain.curveCount && k < rainfallListLimit; ++k)
            for (int32_t c = 0; c < modelTables.curveCount; ++c)
                if (modelTables.curveTable[c] == rain.curves[k]) r.carriers.push_back(c);
    }
    // The direction is kept in entries 2 to 4 of the values.
    for (int k = 0; k < 3; ++k) r.direction[k] = rain.values[2 + k];
    // The pairs may be absent. Each one gives a time and an intensity, so the two lists stay
    // equally long.
    for (int32_t k = 0; rain.pairs && k < rain.pairCount; ++k) {
        r.times.push_back(rain.pairs[k][0]);
        r.intensities.push_back(rain.pairs[k][1]);
    }
}

// History nodes of mode 1: the nodes of the selected objects of the kind the view
// highlights (curves with every segment of their chains, surface or volume meshes,
// nodes), 1-based in node order.
std::vector<int32_t> selectedHistoryNodes(const Indices& at) {
    // Nodes are first marked and then listed, which removes duplicates and sorts them. Curves with
    // the 0-based nodes 4, 2 and 2, 7 give 3, 5, 8.
    std::vector<int32_t> history;
    if (unsaturatedRunOptions().historyNodeMode != historyNodesSelected) return history;
    std::vector<uint8_t> marked((size_t)modelTables.nodeCount, 0);
    // Unlike nodeList, this passes over a node that is not in the map instead of throwing.
    auto mark = [&](Node* const* nodes, int32_t count) {
        for (int32_t k = 0; nodes && k < count; ++k) {
            auto found = nodes[k] ? at.nodes.find(nodes[k]) : at.nodes.end();
            if (found != at.nodes.end()) marked[(size_t)found->second] = 1;
        }
    };
    const ModelTables& t = modelTables;
    switch (pickState.highlightKind) {
    case highlightCurves:
        for (int32_t c = 0; c < t.curveCount; ++c) {
            if (!t.curveTable[c]->selected) continue;
            // A closed chain leads back to its first segment. The check at the end of the loop
            // stops there; without it the walk would not end.
            for (const Curve* segment = t.curveTable[c]; segment; segment = segment->next) {
                mark(segment->nodes, segment->nodeCount);
                if (segment->next == t.curveTable[c]) break;
            }
        }
        break;
    case highlightSurfaceMeshes:
        for (int32_t s = 0; s < t.surfaceMeshCount; ++s)
            if (t.surfaceMeshTable[s]->selected) mark(t.surfaceMeshTable[s]->nodes, t.surfaceMeshTable[s]->nodeCount);
        break;
    case highlightVolumeMeshes:
        for (int32_t v = 0; v < t.volumeMeshCount; ++v)
            if (t.volumeMeshTable[v]->selected) mark(t.volumeMeshTable[v]->nodes, t.volumeMeshTable[v]->nodeCount);
        break;
    case highlightNodes:
        for (int32_t n = 0; n < t.nodeCount; ++n)
            if (t.nodeTable[n]->selected) marked[(size_t)n] = 1;
        break;
    default: break;
    }
    // The only place where positions become 1-based; the other indices in the model stay 0-based.
    for (size_t n = 0; n < marked.size(); ++n)
        if (marked[n]) history.push_back((int32_t)n + 1);
    return history;
}

// Copies the model tables into a plain description without pointers. It is called once to write
// the input and again to read the results, and the tables must not change in between, because
// results are matched by position alone. Nodes, sets and properties are indexed before the parts
// that refer to them.
UnsaturatedModel describeModel(Indices& at) {
    collectAnalysisElements();
    UnsaturatedModel m;
    m.fieldKind = analysisSettings.fieldKind;
    m.transient = analysisSettings.transient != 0;
    m.horizontalPlaneFlow = unsaturatedProjectSetup().horizontalPlaneFlow != 0;
    // The same axis rule as in showUnsaturatedProjectSetup: z for 3-D flow, otherwise y.
    m.verticalAxis = m.threeD() ? 2 : 1;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        const Node* node = modelTables.nodeTable[n];
        at.nodes[node] = n;
        m.nodes.push_back({node->coordinates[0], node->coordinates[1], node->coordinates[2]});
    }
    const FieldConditionTable& table = attributeSetTables.fieldConditionTables[0];
    for (int32_t s = 0; s < table.count; ++s) {
        const FieldConditionSet* set = table.sets[s];
        at.sets[set] = s;
        UnsaturatedBoundarySet b;
        b.kind = set->kind;
        // Only the first value of a set is taken, and likewise the first component of each point
        // in its time series. Without a series the two lists stay empty.
        b.value = set->values[0];
        if (set->series)
            for (int16_t k = 0; k < set->series->pointCount; ++k) {
                b.times.push_back(set->series->times[k]);
                b.values.push_back(set->series->values[k][0]);
            }
        m.sets.push_back(b);
    }
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) m.nodeSets.push_back(setIndex(at, modelTables.nodeTable[n]->fieldSetA));
    // Maps every segment of a chain to the position of the curve that heads it, so a mesh bounded
    // by a segment in the middle of a chain still finds its curve. Both maps must be complete
    // before the surface and volume carriers are built.
    std::map<const Curve*, int32_t> chainOf;
    std::map<const SurfaceMesh*, int32_t> surfaceAt;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
            chainOf.emplace(segment, c);
            if (segment->next == modelTables.curveTable[c]) break;
        }
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) surfaceAt[modelTables.surfaceMeshTable[s]] = s;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        UnsaturatedCarrier carrier;
        carrier.set = setIndex(at, modelTables.curveTable[c]->fieldSetA);
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
            // A curve gives one node list per segment, while a mesh puts all its nodes into a
            // single list.
            carrier.segments.push_back(nodeList(at, segment->nodes, segment->nodeCount));
            for (int16_t e = 0; e < segment->lineElementCount; ++e)
                if (segment->lineElements && segment->lineElements[e])
                    carrier.elements.push_back(nodeList(at, segment->lineElements[e]->nodes, segment->lineElements[e]->nodeCount));
            if (segment->next == modelTables.curveTable[c]) break;
        }
        m.curves.push_back(carrier);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        UnsaturatedCarrier carrier;
        carrier.set = setIndex(at, mesh->fieldSetA);
        carrier.segments = {nodeList(at, mesh->nodes, mesh->nodeCount)};
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            if (mesh->elements[e]) carrier.elements.push_back(nodeList(at, mesh->elements[e]->nodes, mesh->elements[e]->nodeCount));
        // Bounds are curve positions here and surface positions for volumes, so their meaning
        // depends on the carrier. A boundary that is not found is left out.
        for (int16_t k = 0; k < mesh->curveCount; ++k) {
            auto found = mesh->curves ? chainOf.find(mesh->curves[k]) : chainOf.end();
            if (found != chainOf.end()) carrier.bounds.push_back(found->second);
        }
        m.surfaces.push_back(carrier);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        UnsaturatedCarrier carrier;
        carrier.set = setIndex(at, mesh->fieldSetA);
        // Volumes carry nodes and bounding surfaces only; their list of elements stays empty.
        carrier.segments = {nodeList(at, mesh->nodes, mesh->nodeCount)};
        for (int16_t k = 0; k < mesh->surfaceCount; ++k) {
            auto found = mesh->surfaces ? surfaceAt.find(mesh->surfaces[k]) : surfaceAt.end();
            if (found != surfaceAt.end()) carrier.bounds.push_back(found->second);
        }
        m.volumes.push_back(carrier);
    }
    for (int16_t p = 0; p < attributeSetTables.propertySetCount; ++p) {
        const PropertySet* set = attributeSetTables.propertySetTable[p];
        // Must be filled before the element loop at the end, which looks up its property positions
        // here.
        at.properties[set] = p;
        UnsaturatedProperty property;
        property.cutoff = isCutoffPropertySet(set);
        const PropertyParameters& v = set->parameters;
        // Permeability, water contents and storage each come from the first entry of their
        // parameter.
        property.permeability[0] = v.conductivityX[0];
        property.permeability[1] = v.conductivityY[0];
        property.permeability[2] = v.conductivityZ[0];
        property.residualWaterContent = v.residualWaterContent[0];
        property.saturatedWaterContent = v.saturatedWaterContent[0];
        property.specificStorage = v.specificStorage[0];
        if (const SoilFunctionRecord* f = set->conductivityFunction) {
            // The table is used only when the function is in use and not given by an equation. The
            // parameters and the points are copied in both cases. Without a conductivity function,
            // tableInput keeps its default.
            property.tableInput = f->inUse && !f->byEquation;
            property.conductivityParameters[0] = f->a;
            property.conductivityParameters[1] = f->n;
            // The copy stops at soilFunctionPointLimit even if the record counts more points.
            for (int16_t k = 0; k < f->pointCount && k < soilFunctionPointLimit; ++k)
                property.conductivityFunction.push_back({f->points[k][0], f->points[k][1]});
        }
        if (const SoilFunctionRecord* f = set->waterContentFunction)
            for (int16_t k = 0; k < f->pointCount && k < soilFunctionPointLimit; ++k)
                property.waterContentFunction.push_back({f->points[k][0], f->points[k][1]});
        m.properties.push_back(property);
    }
    // The water table: a level, or its curves (plane) or surface meshes (3-D).
    if (const WaterTableDefinition* record = waterTableApplied() ? currentStageWaterTableRecord() : nullptr) {
        UnsaturatedWaterTable& w = m.waterTable;
        w.on = true;
        // A water table given by level needs no objects, so the list stays empty and only the
        // level counts.
        w.horizontal = record->kind == waterTableByLevel;
        w.level = record->level;
        if (!w.horizontal && m.threeD()) {
            for (int16_t k = 0; k < record->surfaceCount && k < waterTableListLimit; ++k) {
                UnsaturatedCarrier object;
                object.segments = {nodeList(at, record->surfaces[k]->nodes, record->surfaces[k]->nodeCount)};
                for (int32_t e = 0; e < record->surfaces[k]->elementCount; ++e)
                    object.elements.push_back(nodeList(at, record->surfaces[k]->elements[e]->nodes, record->surfaces[k]->elements[e]->nodeCount));
                w.objects.push_back(object);
            }
        } else if (!w.horizontal) {
            for (int16_t k = 0; k < record->curveCount && k < waterTableListLimit; ++k) {
                UnsaturatedCarrier object;
                // The same guard against closed chains as for the curves above.
                for (const Curve* segment = record->curves[k]; segment; segment = segment->next) {
                    object.segments.push_back(nodeList(at, segment->nodes, segment->nodeCount));
                    if (segment->next == record->curves[k]) break;
                }
                w.objects.push_back(object);
            }
        }
    }
    describeRainfall(m);
    m.historyNodes = selectedHistoryNodes(at);
    // The solver's stage field counts the stage table of a model run unstaged.
    m.stageField = !analysisSettings.staged && stageTables.stageCount > 0 ? stageTables.stageCount : 1;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        // The property set is asked for in the current stage, so the description holds for that
        // stage only.
        const PropertySet* set = getPropertySetInCurrentStage(element);
        UnsaturatedElement u;
        // An element without a set gets type 0 and property position -1. It keeps its place in the
        // list, so that positions still match the element table.
        u.elementType = set ? set->elementType : 0;
        u.nodes = nodeList(at, element->nodes, element->nodeCount);
        auto found = at.properties.find(set);
        u.propertySet = found == at.properties.end() ? -1 : found->second;
        m.elements.push_back(u);
    }
    return m;
}

// Travels as the untyped context to writeUnsaturatedStep. The steps and the model are borrowed, so
// both must live until storeOutsideSolvedSteps has returned.
struct StoredSteps {
    const std::vector<UnsaturatedResultStep>* steps;
    const UnsaturatedModel* model;
    std::vector<std::vector<int32_t>> elementNodes;
    std::vector<uint8_t> written;
    std::vector<double> values;
};

double valueAt(int32_t, int32_t index, bool* widens, void* context) {
    *widens = true;
    return static_cast<const std::vector<double>*>(context)->at((size_t)index);
}
// The context must be a vector of doubles; at() throws on an index outside it. Direction
// components lie between -1 and 1 and are passed on with widens false.
double unitValueAt(int32_t, int32_t index, bool* widens, void* context) {
    *widens = false;
    return static_cast<const std::vector<double>*>(context)->at((size_t)index);
}

// Stores one step: node values, pore pressures, then fluxes, norms and directions. The first block
// that cannot be written ends the step with false, and the blocks before it have been written by
// then.
bool writeUnsaturatedStep(int32_t step, void* context) {
    StoredSteps& s = *static_cast<StoredSteps*>(context);
    const UnsaturatedResultStep& r = (*s.steps)[(size_t)step];
    const UnsaturatedModel& m = *s.model;
    const size_t nodes = m.nodes.size();
    // The plane flag may still be set from an earlier choice while the flow is axisymmetric or
    // 3-D, so it counts only with plane seepage.
    const bool horizontal = m.fieldKind == elementPlaneSeepage && m.horizontalPlaneFlow;
    // Head, nodal flux, water content, component after component.
    std::vector<double> nodeValues(3 * nodes);
    // Values are grouped by component. With 4 nodes, node 1 has its head at 1, its flux at 5 and
    // its water content at 9.
    for (size_t n = 0; n < nodes; ++n) {
        // The unit weight is passed as 1, so the first value is taken as a head already: 3 at
        // height 5 gives 8.
        nodeValues[n] = hydraulicHeadOf(r.nodeValues[n][0], m.nodes[n][(size_t)m.verticalAxis], horizontal, 1.0);
        nodeValues[nodes + n] = r.nodeValues[n][1];
        nodeValues[2 * nodes + n] = r.nodeValues[n][2];
    }
    if (!writeComponentMajorBlock(resultFieldValues, 3, (int32_t)nodes, resultAtNodes, nodeValues)) return false;
    const ElementNodeVelocities v =
        averageElementNodeVelocities(s.elementNodes, s.written, r.velocities, nodes, m.dimension());
    const int32_t entries = (int32_t)v.norm.size();
    // Pressures repeat the first node value, without the height, for each node of each element.
    // The loop runs in the same order as averageElementNodeVelocities, so the count equals
    // entries.
    std::vector<double> pressures;
    for (const std::vector<int32_t>& element : s.elementNodes)
        for (int32_t n : element) pressures.push_back(r.nodeValues[(size_t)n][0]);
    if (!writeComponentMajorBlock(resultSeepagePorePressures, 1, entries, resultAtElementNodes, pressures)) return false;
    const int16_t dimension = m.dimension();
    std::vector<double> components((size_t)dimension * entries), directions((size_t)dimension * entries);
    // The two arrays are laid out differently: components by component, directions by entry. With
    // dimension 2 and 10 entries, component 1 of entry 3 is at 13 in the first and at 7 in the
    // second.
    for (int32_t k = 0; k < entries; ++k)
        for (int16_t c = 0; c < dimension; ++c) {
            components[(size_t)c * entries + k] = v.velocity[(size_t)k][(size_t)c];
            directions[(size_t)k * dimension + c] = v.direction[(size_t)k][(size_t)c];
        }
    return writeComponentMajorBlock(resultFluxes, dimension, entries, resultAtElementNodes, components) &&
           writeComponentMajorBlock(resultFluxNorm, 1, entries, resultAtElementNodes, v.norm) &&
           writeResultGroupBlock(resultFluxDirections, 1, entries, dimension, resultAtElementNodes, true, true, unitValueAt,
                                 &directions);
}

// A timer other than 0 marks the run as active. inTick guards against a tick within a tick.
struct ProgramUnsaturatedRun {
    UnsaturatedRun run;
    int32_t timer = 0;
    bool inTick = false;
};
ProgramUnsaturatedRun& programRun() {
    static ProgramUnsaturatedRun state;
    return state;
}

// The steady clock does not jump when the system time is changed, so intervals between polls stay
// true.
int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Setting the timer to 0 makes a second call do nothing and lets the next solve begin.
void endTimer() {
    ProgramUnsaturatedRun& state = programRun();
    if (state.timer) stopRepeatingTimer(state.timer);
    state.timer = 0;
}

// The run is over: its work files are cleared at once and the poll ends.
void finishRun(UnsaturatedRun& run) {
    // The flag is dropped before the files are touched, so neither a second call nor a later poll
    // clears them again.
    if (run.monitor.cleanUpPending) {
        run.monitor.cleanUpPending = false;
        cleanUpSeepageWorkFiles(run);
    }
    endTimer();
}

void followUnsaturatedRun() {
    ProgramUnsaturatedRun& state = programRun();
    // A tick that arrives while another is still at work, for example during the import, returns
    // at once. Otherwise two polls could act on the same run state.
    if (state.inTick) return;
    state.inTick = true;
    // The button is taken on every tick, also on those where the poll does not look at it.
    const SiblingTick tick = pollUnsaturatedSeepageProgress(state.run, steadyMilliseconds(), takeSolutionStatusButton());
    switch (tick.what) {
    case siblingTickStatus:
    case siblingTickRecovering:
        if (!tick.line.empty()) reportProgressText(tick.line.c_str());
        // A negative position leaves the bar where it is.
        if (tick.barPosition >= 0) reportProgressPosition(tick.barPosition);
        break;
    case siblingTickSolved:
        // The order matters: the window closes, the files are cleared and the timer stops before
        // the results are announced, so the run is no longer active by then.
        closeSolutionStatusWindow();
        finishRun(state.run);
        announceOutsideSolverResults();
        break;
    case siblingTickFailed:
    case siblingTickAborted:
        closeSolutionStatusWindow();
        finishRun(state.run);
        break;
    case siblingTickFilesCleared: endTimer(); break;
    default: break;
    }
    // Reached from every case, because the cases leave by break. A return added inside the switch
    // would block all later ticks.
    state.inTick = false;
}

}  // namespace

// The whole text is formatted in memory first, so a model that cannot be formatted leaves an
// existing input file untouched. Binary mode keeps the line ends as formatted.
bool writeUnsaturatedSeepageInput(const std::string& folder) {
    Indices at;
    const UnsaturatedModel model = describeModel(at);
    std::string text;
    if (!formatUnsaturatedInput(model, unsaturatedRunOptions(), initialPressureProfile(), text)) return false;
    std::ofstream out(fs::path(folder) / unsaturatedInputFileName, std::ios::binary);
    out << text;
    return (bool)out;
}

// Describes the model anew, reads the complete result file and stores the steps only when all of
// them have parsed, so a damaged file stores nothing.
bool recoverUnsaturatedSeepageResults(const std::string& folder) {
    Indices at;
    const UnsaturatedModel model = describeModel(at);
    const UnsaturatedRunOptions& o = unsaturatedRunOptions();
    // A steady run has exactly one step. A transient run has one per output time, and a negative
    // count is taken as 0.
    const int32_t stepCount = model.transient ? std::max(0, o.outputTimeCount) : 1;
    StoredSteps stored{nullptr, &model, {}, {}, {}};
    for (const UnsaturatedElement& e : model.elements) {
        stored.elementNodes.push_back(e.nodes);
        // Elements without properties and cutoff elements have no entry in the result file. The
        // parser consumes entries by these flags, so one wrong flag would shift everything after
        // it.
        stored.written.push_back(e.propertySet >= 0 && !model.properties[(size_t)e.propertySet].cutoff);
    }
    std::ifstream in(fs::path(folder) / unsaturatedResultFileName, std::ios::binary);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    std::vector<UnsaturatedResultStep> steps;
    // No steps counts as a failure. The parser alone would accept it, since with a count of 0 it
    // reads nothing and returns true.
    if (stepCount == 0 || !parseUnsaturatedResults(all.str(), model.nodes.size(), stored.written, model.dimension(), stepCount, steps))
        return false;
    stored.steps = &steps;
    // A steady solution has no output times, so null is passed in their place.
    return storeOutsideSolvedSteps(stepCount, model.transient ? o.outputTimes.data() : nullptr, writeUnsaturatedStep, &stored);
}

// The timer runs only after the solver has been started, so a run that just writes its input never
// counts as active.
bool isUnsaturatedRunActive() { return programRun().timer != 0; }

// Ends the run without a notice or an import: the solver is stopped first, then the polling.
void closeUnsaturatedRun() {
    ProgramUnsaturatedRun& state = programRun();
    stopChildProcess(state.run.solver);
    state.run.monitor.runState = siblingRunFinished;
    endTimer();
}

// Checks and saves the model, sets up a new run and starts it. It returns while the solver is
// still working; followUnsaturatedRun does the rest from the timer. Each early return comes before
// the run is replaced, so a refused solve leaves the earlier run state alone.
void solveWithUnsaturatedSeepageSolver() {
    ProgramUnsaturatedRun& state = programRun();
    if (isUnsaturatedRunActive()) {
        reportNotice("An outside solver is still running.");
        return;
    }
    // The edition's own options come first; Cancel leaves the model as it was.
    if (!solveState.silentSolveFlag && !showUnsaturatedAnalysisOptions()) return;
    if (!validateAllPropertySets()) return;
    collectAnalysisElements();
    if (modelTables.elementCount == 0) {
        reportNotice("No element properties are assigned!");
        return;
    }
    // The run starts from the model as the file holds it.
    if (modelFileState.modelModifiedFlag && !saveOrSaveAsModel()) return;
    if (!saveModelBeforeAnalysis()) return;
    UnsaturatedRun& run = state.run;
    // Replaces the state of the previous run, including its process and follower. This relies on
    // the check above that no run is active.
    run = UnsaturatedRun{};
    run.workingFolder = outsideSolverFolder();
    // A model without a file path has no folder of its own, so the working folder is used instead.
    run.modelFolder = modelFilePath[0] ? fs::path(modelFilePath).parent_path().string() : run.workingFolder;
    const UnsaturatedRunOptions& options = unsaturatedRunOptions();
    run.deleteAuxiliaryFiles = options.deleteAuxiliaryFiles != 0;
    run.createAuxiliaryDirectory = options.createAuxiliaryDirectory != 0;
    run.auxiliaryDirectoryName = options.auxiliaryDirectoryName;
    run.inputDataOnly = options.inputDataOnly != 0;
    // Both steps capture nothing and take the folder from the run they are given, so they stay
    // valid however the run is stored.
    run.writeInput = [](UnsaturatedRun& r) { return writeUnsaturatedSeepageInput(r.workingFolder); };
    run.importResults = [](UnsaturatedRun& r) { return recoverUnsaturatedSeepageResults(r.workingFolder); };
    // Writing the input alone shows no progress, so no status window is opened, and none is closed
    // at the end.
    if (!run.inputDataOnly) {
        openSolutionStatusWindow();
        reportProgressRange(unsaturatedProgressTotal);
    }
    const int16_t begun = startUnsaturatedSeepageSolver(run, steadyMilliseconds());
    if (begun == unsaturatedSolverStarted) {
        // From here on the run counts as active. The window stays open and is closed by the tick
        // that ends the run.
        state.timer = startRepeatingTimer(siblingPollMilliseconds, followUnsaturatedRun);
        return;
    }
    // A run that wrote its input and then failed leaves no work files either.
    finishRun(run);
    if (!run.inputDataOnly) closeSolutionStatusWindow();
}

// The Multi-step View's graph: the history rows of the picked nodes over the browse
// range, the graph with its rounded scale, the pick of a plotted point and the listing.
// Every drawing collects the values again, reading each stored step of the range and
// leaving the current step loaded again.
#include "results/multi_step_graph.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/burnt_boundary.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_kernel.h"
#include "graphics/rendering/render_switches.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/notices.h"
#include "results/contours_animation.h"
#include "results/deformed_shape.h"
#include "results/nodal_value_window.h"
#include "analysis/elements/line_elements.h"
#include "results/member_diagrams.h"
#include "results/member_section_results.h"
#include "results/result_items.h"
#include "results/result_steps.h"
#include "results/result_views.h"
#include "results/section_mesh.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

// Set by collectHistoryRecords from the marked nodes and null when none is marked. It points into
// the model's own node table, so nothing here frees it; freeHistoryTables merely clears it.
Node* pickedNode = nullptr;
// Written only when a graph was really drawn. A refused drawing leaves the earlier rectangle
// standing, and pickGraphPoint keeps testing against that one.
PixelRect multiStepPlotRect = {0, 0, 0, 0};
char historyFileName[256] = "multiStep.txt";

namespace {

// A row is a position of the browse range and a column is a record, that is a node or an element.
// values, secondValues and points must keep the same shape, because one row and record pair is
// used to index all three.
std::vector<std::vector<double>> values;       // per row, per record
// The other skin's values of plates and shells, for items that hold both skins.
std::vector<std::vector<double>> secondValues;
// Turned on by the first row that finds a second skin and off again at the next allocation. While
// it is off, secondValues holds zeros that must not enter the scale.
bool secondValuesHeld = false;
std::vector<std::vector<PixelPoint>> points;
std::vector<double> rowFactors;                // load factor of each row's step
// Node table indices, one per column in a node history. In an element history the list shrinks to
// the picked node and the columns follow recordElements instead.
std::vector<int32_t> recordNodes;
// Element histories: the line elements at the picked node, element table indices.
std::vector<int32_t> recordElements;
// Remembers for the listing which title fits the stored values: the contour item's name or
// "Displacement".
bool collectedContour = true;

// Starting bound for the search of the largest and smallest value, so that the first value read
// replaces it.
constexpr double noValue = 1e29;

bool isNonlinearStatic() {
    return !analysisSettings.staged && (isMaterialNonlinearStatic() || isGeometricNonlinear());
}

// 0 load factor, 1 time, 2 load combination, 3 step number.
constexpr int16_t axisLoadFactor = 0, axisTime = 1, axisLoadCombination = 2, axisStepNumber = 3;
int16_t axisKind() {
    // The order of the tests decides: a nonlinear static run with more than one stored step gets
    // the load factor axis even when it is also a load combination run. The time answer makes
    // drawMultiStepGraph refuse the graph.
    const ResultStepList* list = stepListOfKind(currentStepBrowseKind());
    if (isNonlinearStatic() && list && list->position > 1) return 0;
    if (isNonlinearStatic() && !isNonlinearLoadCombination() && !isGeotechnicalConsolidation() &&
        !analysisSettings.keepIntermediateResults)
        return 1;
    if (isNonlinearLoadCombination()) return 2;
    return 3;
}

// The loaded item's value at a node: its own entry, or the mean of the entries of the
// elements (or element corners) that use it.
struct LoadedValueLookup {
    // Results at nodes are numbered over the nodes that have degrees of freedom, not over the
    // whole table. With dofCount 3, 0, 3 the first node gets slot 0, the second none and the third
    // slot 1.
    std::unordered_map<const Node*, int32_t> nodeSlot;
    void build() {
        nodeSlot.clear();
        for (int32_t i = 0, k = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->dofCount > 0) nodeSlot[modelTables.nodeTable[i]] = k++;
    }
    // offset: where the second skin's entries start, 0 for the first.
    double at(const Node* node, int32_t count, int32_t offset = 0) const {
        // A node without a slot, or with a slot past the end of the loaded values, reads as 0 and
        // not as an error.
        if (currentResultLocation == resultAtNodes) {
            auto slot = nodeSlot.find(node);
            return slot == nodeSlot.end() || slot->second >= count ? 0.0 : getResultValue(slot->second);
        }
        double sum = 0.0, users = 0.0;
        // running counts the corners of all earlier elements, which is where this element's own
        // corners begin. After a 4-node element, corner 1 of the next one is entry 4 + 1 = 5. It
        // has to grow for every element, whether or not the element uses the node.
        for (int32_t i = 0, running = 0; i < modelTables.elementCount; ++i) {
            const Element* e = modelTables.elementTable[i];
            for (int32_t k = 0; k < e->nodeCount; ++k) {
                if (e->nodes[k] != node) continue;
                int32_t entry = (currentResultLocation == resultAtElementNodes ? running + k : i) + offset;
                // Entries past the loaded count add neither to the sum nor to the users, so the
                // mean covers just the values that exist.
                if (entry < count) sum += getResultValue(entry), users += 1.0;
            }
            running += e->nodeCount;
        }
        // users is a whole count kept as a double, so 0.9 parts "at least one" from "none" and
        // keeps the division away from zero.
        return users > 0.9 ? sum / users : 0.0;
    }
};

// The end force of the shown member component at the picked node's end of each record
// element, as the loaded step stored it.
bool storeElementRow(std::vector<double>& rowValues) {
    // Without a diagram kind, or with a component outside the six stored per end, the row falls
    // back to component 0.
    int16_t kind = findLatestDiagramKind();
    int16_t component = kind < 0 ? 0 : describeDiagramKind(currentFrameResultMenuId(), kind).component;
    if (component < 0 || component > 5) component = 0;
    loadMemberForcesForStep();   // the loaded step's member results
    for (size_t r = 0; r < recordElements.size(); ++r) {
        const Element* e = modelTables.elementTable[recordElements[r]];
        int32_t number = e->lineElementNumber;
        // A member without stored results is skipped and keeps the 0 that storeRow filled in
        // beforehand.
        if (number < 0 || number >= lineElementResults.elementCount || !lineElementResults.memberEndForces) continue;
        // Testing one end is enough, because collectHistoryRecords accepts only members that have
        // the picked node at end 0 or end 1.
        int end = e->nodes[0] == pickedNode ? 0 : 1;
        // Each member stores six values per end, one end after the other. Component 5 at the
        // second end is entry 6 * 1 + 5 = 11.
        rowValues[r] = memberEndForcesOf(number)[6 * end + component];
    }
    return true;
}

// The first truss or frame member, in table order, with the node at one of its two ends.
const Element* findLineElementAtNode(const Node* node) {
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (isNumberedLineElement(e) && e->nodeCount >= 2 && (e->nodes[0] == node || e->nodes[1] == node)) return e;
    }
    return nullptr;
}

// A step of a run that burns elements away: the elements gone at it, and the nodes that
// only such elements use.
bool isRemovedAtLoadedStep(const Element* e) { return isEliminatingHeatRun() && e->destroyed; }

bool isOrphanedAtLoadedStep(const Node* node) {
    if (!isEliminatingHeatRun()) return false;
    // Tells a node whose elements are all destroyed from one that no element uses at all. A single
    // surviving element ends the search with false, and a node without elements is not orphaned
    // either.
    bool used = false;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        for (int32_t k = 0; k < e->nodeCount; ++k)
            if (e->nodes[k] == node) {
                if (!e->destroyed) return false;
                used = true;
            }
    }
    return used;
}

}   // namespace

// Reads the first line element at the node and does not average over the other members that meet
// there. The forces come from whatever step was loaded last, so loadMemberForcesForStep has to run
// before this for the wanted step.
double memberEndValueAtNode(const Node* node, int16_t component) {
    const Element* e = node ? findLineElementAtNode(node) : nullptr;
    if (!e || !e->propertySet || !lineElementResults.memberEndForces || isOrphanedAtLoadedStep(node)) return 0.0;
    int32_t number = e->lineElementNumber;
    if (number < 0 || number >= lineElementResults.elementCount) return 0.0;
    // Moves to the six values of the end that sits at the node: the first six for end 0, the next
    // six for end 1.
    const double* end = memberEndForcesOf(number) + (e->nodes[0] == node ? 0 : 6);
    switch (component) {
    case componentAxialForce: return end[0];
    case componentShearY: return end[1];
    case componentShearZ: case componentBendingMoment: return end[2];
    case componentTorsionMoment: return end[3];
    case componentMomentY: return end[4];
    case componentMomentZ: return end[5];
    case componentAxialStress: {
        // Axial stress is the axial force over the first section area. An area of 0 gives 0
        // instead of a division by zero.
        double area = e->propertySet->parameters.sectionArea[0];
        return area != 0.0 ? end[0] / area : 0.0;
    }
    default: return 0.0;
    }
}

namespace {

// The loaded step's end values of the chosen member component at the record nodes.
bool storeSectionEndRow(std::vector<double>& rowValues) {
    // Must come before the loop, since memberEndValueAtNode reads the member forces in memory and
    // would otherwise return those of another step.
    loadMemberForcesForStep();
    for (size_t r = 0; r < recordNodes.size(); ++r)
        rowValues[r] = memberEndValueAtNode(modelTables.nodeTable[recordNodes[r]], currentMemberComponent);
    return true;
}

// Removed elements and their lone nodes have nothing at the step: 0.
void zeroRemovedRecords(std::vector<double>& rowValues) {
    if (!isEliminatingHeatRun()) return;
    for (size_t r = 0; r < rowValues.size(); ++r) {
        // The columns stand for elements when recordElements is filled and for nodes otherwise, so
        // the same column number is looked up in a different list.
        bool removed = !recordElements.empty()
                           ? r < recordElements.size() && isRemovedAtLoadedStep(modelTables.elementTable[recordElements[r]])
                           : r < recordNodes.size() && isOrphanedAtLoadedStep(modelTables.nodeTable[recordNodes[r]]);
        if (removed) rowValues[r] = 0.0;
    }
}

// The first source that applies fills the row: element end forces, then section ends, then the
// contour item, then displacements. An element history therefore ignores the contour flag. On
// false the row keeps its zeros.
bool storeRowValues(size_t row, bool contour, int16_t component, bool sectionEnds) {
    std::vector<double>& rowValues = values[row];
    if (!recordElements.empty()) return storeElementRow(rowValues);
    if (sectionEnds) return storeSectionEndRow(rowValues);
    if (contour) {
        int32_t count = 0;
        // The item is computed anew for the loaded step, and the lookup afterwards reads these
        // values. An item that cannot be computed gives the step no values.
        if (!computeContourItemValues(&count, false)) return false;
        LoadedValueLookup lookup;
        lookup.build();
        for (size_t r = 0; r < recordNodes.size(); ++r)
            rowValues[r] = lookup.at(modelTables.nodeTable[recordNodes[r]], count);
        // Plates and shells: the second skin stands after the first, element node by element node.
        int32_t slots = 0;
        // slots is the number of element corners, the length of one skin. Two 4-node plates give
        // 8, so with 16 or more values the second skin is read from entry 8 on.
        for (int32_t i = 0; i < modelTables.elementCount; ++i) slots += modelTables.elementTable[i]->nodeCount;
        if (contourValuesHaveTwoSkins && currentResultLocation == resultAtElementNodes && slots > 0 && count >= 2 * slots) {
            secondValuesHeld = true;
            for (size_t r = 0; r < recordNodes.size(); ++r)
                secondValues[row][r] = lookup.at(modelTables.nodeTable[recordNodes[r]], count, slots);
        }
        return true;
    }
    // getNodeDisplacement below depends on the loaded step's displacements having been taken over
    // first.
    if (!takeLoadedStepDisplacements()) return false;
    for (size_t r = 0; r < recordNodes.size(); ++r) {
        double u[3];
        getNodeDisplacement(recordNodes[r], u);
        // Components 0 to 2 pick one translation; any other number, such as the 6000 passed by
        // callers, asks for the norm.
        if (component >= 0 && component < 3) {
            rowValues[r] = u[component];
        } else {
            // The norm runs over the model's own coordinates, at most three. In a plane model the
            // displacements 3 and 4 give 5, and u[2] is left out.
            double sum = 0.0;
            for (int k = 0; k < analysisSetup.CoordinateCount && k < 3; ++k) sum += u[k] * u[k];
            rowValues[r] = std::sqrt(sum);
        }
    }
    return true;
}

bool storeRow(size_t row, bool contour, int16_t component, bool sectionEnds) {
    // Both rows are reset before anything is read, so a step whose values cannot be computed shows
    // zeros and not numbers from elsewhere. The load factor comes from the step loaded at this
    // moment and is kept even if the values fail.
    values[row].assign((size_t)historyRecordCount, 0.0);
    secondValues[row].assign((size_t)historyRecordCount, 0.0);
    rowFactors[row] = CurrentResultStep.loadFactor;
    bool stored = storeRowValues(row, contour, component, sectionEnds);
    if (stored) zeroRemovedRecords(values[row]), zeroRemovedRecords(secondValues[row]);
    return stored;
}

// Loads every stored record of the range with its kind's loader into its row, then the
// current step again.
bool collectHistory(bool contour, int16_t component, bool sectionEnds = false) {
    // Returns true when at least one step gave values. Rows of steps that are not stored or do not
    // load stay zero, so a row number always equals the position in the browse range.
    int16_t kind = currentStepBrowseKind();
    const ResultStepList* list = stepListOfKind(kind);
    if (!list) return false;
    // Checked before anything is allocated or loaded, so a refusal leaves the tables and the
    // loaded step as they were.
    if (kind == browseDynamicSteps && refuseFetchedHistoryNodes()) return false;
    setStepBrowseRange(kind);
    const StepBrowseRangeRecord& b = StepBrowseRange;
    // Also rebuilds the record lists from the present marks, so the column count is settled before
    // the first row is stored. The rows are indexed without a check later on, hence they must
    // cover every position of the range.
    allocateHistoryTables(b.positionCount + 1);
    collectedContour = contour;
    secondValuesHeld = false;
    bool any = false;
    // For stages s counts stages and the step count of the list does not bound it; for the other
    // kinds s is the step itself and must stay below list->count.
    for (int32_t s = b.first; s < b.end && (kind == browseStageSteps || s < list->count); ++s) {
        if (kind == browseStageSteps) {
            const ResultStepList* steps = stageStepsOf(s);
            // The steps of a stage fill consecutive rows from the stage's first position. If a
            // stage starts at position 3, its step k = 1 goes to row 4. row advances even for a
            // step without stored results, which keeps later steps in their places.
            int32_t row = b.stageFirstPosition[s - b.first];
            for (int32_t k = 0; steps && k < steps->position; ++k, ++row)
                if (steps->offsets[k] >= 0 && loadStageStepResults((int16_t)s, (int16_t)k))
                    any = storeRow((size_t)row, contour, component, sectionEnds) || any;
            continue;
        }
        if (list->offsets[s] < 0 || !loadBrowseRecord(kind, s)) continue;
        // storeRow stands to the left of || on purpose: the other way round, one success would
        // short-circuit the test and no later row would be stored.
        any = storeRow((size_t)(s - b.first), contour, component, sectionEnds) || any;
    }
    // Has to come before the recomputation below, which works on the loaded step and would
    // otherwise leave the displays with values of the last step read.
    reloadCurrentBrowseRecord();
    // The shown step keeps its own values for the displays.
    if (sectionEnds) {
        loadMemberForcesForStep();
    } else if (contour) {
        int32_t count = 0;
        computeContourItemValues(&count, false);
    } else {
        takeLoadedStepDisplacements();
    }
    return any;
}

// ---- Drawing ------------------------------------------------------------------------

struct GraphFrame {
    // The plot rectangle in pixels, with y growing downwards, so top is smaller than bottom.
    int32_t left, top, right, bottom;
    double perDivision;       // pixels per value division
    double zero;              // the zero line, pixels
    HistoryValueScale scale;
    // vertical runs the steps from bottom to top and the values across. reversed flips the
    // direction of the value axis alone and never that of the steps.
    bool vertical, reversed;
};

void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    moveToPoint(x0, y0);
    lineToPoint(x1, y1);
}

void writeText(int32_t x, int32_t y, const char* text) { drawTextAt(x, y, text); }

// The step axis of each position in 0..1; entry i + 1 belongs to position i.
std::vector<double> stepAxis(int16_t kind, int32_t positions) {
    // Entry 0 is the origin before the first step, which is why the array is one longer than the
    // number of positions.
    std::vector<double> x((size_t)positions + 1, 0.0);
    // Coordinates are shares of the last factor: 0.5, 1.5 and 2 give 0.25, 0.75 and 1. A factor
    // above the last one lands beyond 1. When the last factor is practically zero, the division is
    // avoided and the even spacing at the end is used.
    if (kind == axisLoadFactor && positions > 0 && std::fabs(rowFactors[(size_t)positions - 1]) > 1e-30) {
        float last = (float)rowFactors[(size_t)positions - 1];
        for (int32_t i = 0; i < positions; ++i) x[(size_t)i + 1] = rowFactors[(size_t)i] / last;
        return x;
    }
    if (kind == axisTime) {
        const ResultStepList* list = stepListOfKind(currentStepBrowseKind());
        double last = list && list->stepValues && positions > 0 ? list->stepValues[StepBrowseRange.first + positions - 1] : 0;
        // Mode 2 spaces the steps by the square root of time: times 1, 4 and 16 land at 0.25, 0.5
        // and 1.
        bool roots = MultiStepOptions.timeAxisMode == 2;
        float scale = (float)(roots ? std::sqrt(std::fabs(last)) : last);
        if (list && list->stepValues && std::fabs(scale) > 1e-30) {
            for (int32_t i = 0; i < positions; ++i) {
                double t = list->stepValues[StepBrowseRange.first + i];
                x[(size_t)i + 1] = (roots ? std::sqrt(std::fabs(t)) : t) / scale;
            }
            return x;
        }
    }
    // Even spacing, also the fallback of the two cases above. Four positions give 0, 0.25, 0.5,
    // 0.75 and 1; the divisor 1 covers a range without positions.
    for (int32_t i = 0; i <= positions; ++i) x[(size_t)i] = (float)i / (float)(positions > 0 ? positions : 1);
    return x;
}

void drawStepLabels(const GraphFrame& g, int16_t kind, const std::vector<double>& axis, int32_t positions) {
    // last starts far to the left so that the label at 0 passes the distance test below.
    int32_t stride = historyStepLabelStride(positions), last = -1000;
    int32_t extent = g.vertical ? g.bottom - g.top : g.right - g.left;
    for (int32_t t = 0; t <= positions; ++t) {
        // The final position gets its label even if it is no multiple of the stride.
        if (t % stride != 0 && t != positions) continue;
        // Combinations count from 1, so the origin stands for none and stays without a label.
        if (t == 0 && kind == axisLoadCombination) continue;
        int32_t at = (int32_t)std::lround(axis[(size_t)t] * extent);
        // A label needs 20 pixels to its neighbour and to the end of the axis. The second test
        // keeps room for the final label, which is drawn in any case.
        if (t != positions && (at - last < 20 || extent - at < 20)) continue;
        last = at;
        char text[32];
        int32_t shift = 5;
        if (MultiStepOptions.useStepNumberAxis || kind >= 2) {
            std::snprintf(text, sizeof text, g.vertical ? "%4d" : "%d", (int)t);
        } else if (kind == axisLoadFactor) {
            // Label t belongs to position t, whose factor is in row t - 1; the origin has no row
            // and is written as 0.
            std::snprintf(text, sizeof text, "%5.3g", t == 0 ? 0.0 : rowFactors[(size_t)t - 1]);
            shift = 15;
        } else {
            const ResultStepList* list = stepListOfKind(currentStepBrowseKind());
            double time = t > 0 && list && list->stepValues ? list->stepValues[StepBrowseRange.first + t - 1] : 0.0;
            std::snprintf(text, sizeof text, "%6d", (int)time);
            shift = time < 10 ? 0 : time < 100 ? 3 : time < 1000 ? 6 : time < 10000 ? 9 : 12;
        }
        if (g.vertical) writeText(g.left - 35, g.bottom - at - 6, text);
        else writeText(g.left + at - shift, g.bottom + 10, text);
    }
}

void drawAxisTitle(const GraphFrame& g, int16_t kind) {
    if (!g.vertical) {
        const char* title = kind == axisLoadCombination ? "Load Combination"
                            : MultiStepOptions.useStepNumberAxis || kind == axisStepNumber ? "Step Number"
                            : kind == axisLoadFactor ? "Load Factor" : "Time";
        // Moves the title about half its width to the left of the middle; the time title goes 50
        // pixels further.
        int32_t x = (int32_t)((g.left + g.right) * 0.5 - 20) -
                    (kind == axisTime && !MultiStepOptions.useStepNumberAxis ? 50 : 0);
        writeText(x, g.bottom + 20, title);
        return;
    }
    // Along an upright step axis the title is written letter by letter down the left margin, as
    // two words with their own start heights. "STEP" starts at 100 with spacing 10, so its P
    // stands at 130, and "NUMBER" follows from 155.
    struct Upright {
        const char *first, *second;
        int32_t start, spacing, secondStart;
    };
    Upright u = MultiStepOptions.useStepNumberAxis || kind == axisStepNumber ? Upright{"STEP", "NUMBER", 100, 10, 155}
                : kind == axisTime            ? Upright{"TIME", "", 120, 20, 0}
                : kind == axisLoadCombination ? Upright{"LOAD", "COMBINATION", 80, 10, 130}
                                              : Upright{"LOAD", "FACTOR", 100, 10, 155};
    for (int32_t i = 0; u.first[i]; ++i) drawCharAt(10, u.start + i * u.spacing, u.first[i]);
    for (int32_t i = 0; u.second[i]; ++i) drawCharAt(10, u.secondStart + i * u.spacing, u.second[i]);
}

// The point of a value at a step coordinate (0..1 along the step axis).
PixelPoint plotPoint(const GraphFrame& g, double along, double value) {
    // Counts the value in divisions and turns them into pixels: with a step of 0.5 and 40 pixels
    // per division, 1.25 is 2.5 divisions or 100 pixels from the zero line. Negative values give a
    // negative offset.
    double offset = value / g.scale.step * g.perDivision;
    if (!g.vertical) {
        int32_t x = g.left + (int32_t)std::lround(along * (g.right - g.left));
        // Screen y grows downwards, so a positive value is subtracted from the zero line unless
        // the scale is reversed.
        return {x, (int32_t)std::lround(g.reversed ? g.zero + offset : g.zero - offset)};
    }
    int32_t y = g.bottom - (int32_t)std::lround(along * (g.bottom - g.top));
    return {(int32_t)std::lround(g.reversed ? g.zero - offset : g.zero + offset), y};
}

// The increment where a material-nonlinear run stopped being elastic, from the result
// header; 0 when the run stored none.
int32_t proportionalLimitIncrement() { return resultArea.stepResultHeader[proportionalLimitHeaderWord]; }

// True when the proportional-limit line was drawn.
bool drawGrid(const GraphFrame& g, int16_t kind, const std::vector<double>& axis, int32_t positions, PenRef grey,
              PenRef black) {
    int32_t total = g.scale.positive + g.scale.negative;
    // With horizontal steps the lines are counted from the side of the largest value, so zero
    // comes after the positive divisions. With vertical steps they are counted from the smallest
    // value, so it comes after the negative ones. Reversing swaps the edge that the count starts
    // from, not the number.
    int32_t zeroDivision = g.scale.positive;
    // The first and last line are left out because the outline drawn at the end covers them; a
    // zero line on the edge becomes black that way too.
    for (int32_t d = 1; d < total; ++d) {
        bool atZero = d == (g.vertical ? g.scale.negative : zeroDivision);
        selectPen(atZero ? black : grey);
        double at = d * g.perDivision;
        if (!g.vertical) {
            int32_t y = (int32_t)std::lround(g.reversed ? g.bottom - at : g.top + at);
            drawLine(g.left, y, g.right, y);
        } else {
            int32_t x = (int32_t)std::lround(g.reversed ? g.right - at : g.left + at);
            drawLine(x, g.top, x, g.bottom);
        }
    }
    selectPen(grey);
    int32_t stride = historyStepLabelStride(positions), extent = g.vertical ? g.bottom - g.top : g.right - g.left;
    // Starts at the axis origin, so a step line that would fall on the frame or directly beside
    // the previous line is dropped.
    int32_t last = 0;
    for (int32_t t = 1; t < positions; ++t) {
        if (t % stride != 0) continue;
        int32_t at = (int32_t)std::lround(axis[(size_t)t] * extent);
        if (at - last <= 1 || extent - at <= 1) continue;
        last = at;
        if (!g.vertical) drawLine(g.left + at, g.top, g.left + at, g.bottom);
        else drawLine(g.left, g.bottom - at, g.right, g.bottom - at);
    }
    // The increment counts from 1 and so indexes the axis directly. The line is drawn only on a
    // load factor axis and only before the last position; the caller relies on true meaning limit
    // > 0 when it reads the factor.
    int32_t limit = proportionalLimitIncrement();
    bool limitDrawn = kind == axisLoadFactor && limit > 0 && limit < positions;
    if (limitDrawn) {
        PenRef blue = createSolidPen(1, rgbColor(0, 0, 255));
        selectPen(blue);
        int32_t at = (int32_t)std::lround(axis[(size_t)limit] * extent);
        if (!g.vertical) drawLine(g.left + at, g.top, g.left + at, g.bottom);
        else drawLine(g.left, g.bottom - at, g.right, g.bottom - at);
        // The black pen goes back in first, because a GDI pen must not be deleted while it is
        // selected.
        selectPen(black);
        deleteGdiObject(blue);
    }
    // Drawn last so that the black frame covers the ends of the grey and blue lines.
    selectPen(black);
    drawRectangleOutline(g.left, g.top, g.right, g.bottom);
    return limitDrawn;
}

void drawValueLabels(const GraphFrame& g) {
    int32_t total = g.scale.positive + g.scale.negative;
    // Labels run upwards from the smallest value: 3 negative divisions of 5 start at -15.
    double start = -(double)g.scale.negative * g.scale.step;
    for (int32_t d = 0; d <= total; ++d) {
        char text[32];
        double v = start + d * g.scale.step;
        // A value within a billionth of a division of zero is rounding noise and is written as a
        // plain 0.
        if (std::fabs(v) < 1e-9 * g.scale.step) v = 0.0;
        if (!g.vertical) {
            std::snprintf(text, sizeof text, "%8.3g", v);
            // The smallest value stands at the bottom, or at the top when reversed, matching the
            // direction used in plotPoint.
            int32_t y = (int32_t)std::lround(g.reversed ? g.top + d * g.perDivision : g.bottom - d * g.perDivision);
            writeText(g.left - 55, y - 6 + 3, text);
        } else {
            std::snprintf(text, sizeof text, "%.3g", v);
            int32_t x = (int32_t)std::lround(g.reversed ? g.right - d * g.perDivision : g.left + d * g.perDivision);
            // Centres the text roughly under its line by moving it 3 pixels left per character:
            // four characters move it 12 pixels.
            writeText(x - 3 * (int32_t)std::strlen(text), g.bottom + 10, text);
        }
    }
}

void drawRefusal(const char* first, const char* second, int32_t secondY) {
    writeText(10, 22, first);
    if (second) writeText(10, secondY, second);
}

}  // namespace

// ---- Tables ---------------------------------------------------------------------------

int32_t historyRecordCount = 0;

void allocateHistoryTables(int32_t positions) {
    // Keeps at least one row, even for an empty range.
    if (positions < 1) positions = 1;
    values.assign((size_t)positions, {});
    secondValues.assign((size_t)positions, {});
    secondValuesHeld = false;
    points.assign((size_t)positions, {});
    rowFactors.assign((size_t)positions, 0.0);
    // Has to be the last step: it gives columns to the rows that exist at this moment, and the
    // assignments above have just emptied them.
    collectHistoryRecords();
}

// Decides whether the columns are the members at the picked node instead of the marked nodes.
// collectHistoryRecords turns the answer into a filled or empty recordElements, which the storing
// and listing code then goes by.
bool isElementHistory() {
    return dynamicDisplayMode == 4 && isMemberDiagramSelected() &&
           diagramDisplayOrder.latestCategory != diagramDisplacement;
}

void collectHistoryRecords() {
    // Rebuilds the record lists from the node marks and fits the columns of all tables to them.
    // Numbers already stored stay in their column whatever record it now stands for, so the values
    // must be collected again after the marks change.
    recordNodes.clear();
    recordElements.clear();
    pickedNode = nullptr;
    bool elements = isElementHistory();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->selected) {
            recordNodes.push_back(i);
            // Element histories follow the first marked node, node histories the last.
            if (!elements || !pickedNode) pickedNode = modelTables.nodeTable[i];
        }
    if (elements && pickedNode) {
        for (int32_t i = 0; i < modelTables.elementCount; ++i) {
            const Element* e = modelTables.elementTable[i];
            if (isNumberedLineElement(e) && e->nodeCount >= 2 && (e->nodes[0] == pickedNode || e->nodes[1] == pickedNode))
                recordElements.push_back(i);
        }
        // Keeps just the picked node, which historyRecordNode then reports for record 0.
        recordNodes.assign(1, pickedNode->index);
    }
    // A picked node without a line element gives an element history of 0 records, and the graph
    // then asks for a node as if none were marked.
    historyRecordCount = (int32_t)(elements ? recordElements.size() : recordNodes.size());
    for (size_t r = 0; r < values.size(); ++r) {
        values[r].resize((size_t)historyRecordCount, 0.0);
        secondValues[r].resize((size_t)historyRecordCount, 0.0);
        points[r].resize((size_t)historyRecordCount, PixelPoint{0, 0});
    }
}

void forceHistoryRecordCount(int32_t count) {
    // Changes the column count alone; recordNodes and recordElements keep their length, and the
    // next collectHistoryRecords sets the count from the marks again. A negative count becomes 0,
    // and added columns start at zero.
    historyRecordCount = std::max(count, 0);
    for (size_t r = 0; r < values.size(); ++r) {
        values[r].resize((size_t)historyRecordCount, 0.0);
        secondValues[r].resize((size_t)historyRecordCount, 0.0);
        points[r].resize((size_t)historyRecordCount, PixelPoint{0, 0});
    }
}

bool refuseFetchedHistoryNodes() {
    // Goes through the node list as it stands, so collectHistoryRecords must have run since the
    // marks last changed. One split vertex is enough to refuse the whole history.
    for (int32_t node : recordNodes)
        if (isSplitVertex(modelTables.nodeTable[node])) {
            showNotice("Dynamic motion cannot be displayed for fetched models");
            return true;
        }
    return false;
}

void freeHistoryTables() {
    // Leaves multiStepPlotRect alone. A pick after this finds no points, because the record count
    // is 0.
    values.clear();
    secondValues.clear();
    secondValuesHeld = false;
    points.clear();
    rowFactors.clear();
    recordNodes.clear();
    recordElements.clear();
    historyRecordCount = 0;
    pickedNode = nullptr;
}

double historyValue(int32_t row, int32_t record) {
    // A place outside the table reads as 0, which cannot be told from a stored zero; a caller that
    // needs the difference has to check the range itself.
    if (row < 0 || (size_t)row >= values.size() || record < 0 || (size_t)record >= values[(size_t)row].size()) return 0.0;
    return values[(size_t)row][(size_t)record];
}

double historySecondValue(int32_t row, int32_t record) {
    // Gives 0 when no second skin is held. The search for the scale therefore asks
    // secondValuesHeld first, or that 0 would be taken for a value.
    if (!secondValuesHeld || row < 0 || (size_t)row >= secondValues.size() || record < 0 ||
        (size_t)record >= secondValues[(size_t)row].size())
        return 0.0;
    return secondValues[(size_t)row][(size_t)record];
}

void setHistoryValue(int32_t row, int32_t record, double value) {
    // Writes outside the table are dropped silently, and the second skin's value is not touched.
    if (row >= 0 && (size_t)row < values.size() && record >= 0 && (size_t)record < values[(size_t)row].size())
        values[(size_t)row][(size_t)record] = value;
}

void setHistoryPoint(int32_t row, int32_t record, PixelPoint point) {
    if (row >= 0 && (size_t)row < points.size() && record >= 0 && (size_t)record < points[(size_t)row].size())
        points[(size_t)row][(size_t)record] = point;
}

PixelPoint historyPoint(int32_t row, int32_t record) {
    // The same {0, 0} is returned for a place outside the table and for a point that has not been
    // drawn yet.
    if (row < 0 || (size_t)row >= points.size() || record < 0 || (size_t)record >= points[(size_t)row].size())
        return PixelPoint{0, 0};
    return points[(size_t)row][(size_t)record];
}

int32_t historyRecordNode(int32_t record) {
    // In an element history all columns share one node, and only record 0 reports it; the others
    // give -1.
    if (!recordElements.empty()) return record == 0 && !recordNodes.empty() ? recordNodes[0] : -1;
    return record >= 0 && (size_t)record < recordNodes.size() ? recordNodes[(size_t)record] : -1;
}

int32_t historyRecordElement(int32_t record) {
    // Gives -1 for each record of a node history, since recordElements is empty then.
    return record >= 0 && (size_t)record < recordElements.size() ? recordElements[(size_t)record] : -1;
}

namespace {

// The members marked now; under the curve tool they are marked through their curves.
std::vector<Element*> saveElementMarks() {
    const bool byCurve = toolState[wordCurrentTool] == toolSelectCurve;
    std::vector<Element*> marked;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* chain = modelTables.curveTable[c];
        // A curve may be a chain of segments, each with its own members. Under the curve tool the
        // mark of the first one counts for the whole chain.
        for (const Curve* segment = chain; segment; segment = segment->next)
            for (int16_t e = 0; segment->lineElements && e < segment->lineElementCount; ++e)
                if (Element* member = segment->lineElements[e]; member && (byCurve ? chain->selected : member->selected))
                    marked.push_back(member);
    }
    return marked;
}

}  // namespace

void startHistoryNodePicking() {
    // With the node tool already active nothing is selected again, so the present node marks
    // survive.
    if (toolState[wordCurrentTool] == toolSelectNode) return;
    // The node tool starts with every mark cleared; the members being read stay marked.
    std::vector<Element*> kept;
    // The marks have to be read before selectTool, which clears them.
    if (isElementHistory() && diagramDisplayOptions.diagramInfoOption) kept = saveElementMarks();
    selectTool(toolSelectNode);
    for (Element* member : kept) member->selected = 1;
}

// The component plays no part in a contour history, so 0 is only a filler.
bool collectContourHistory() { return collectHistory(true, 0); }
bool collectDisplacementHistory(int16_t component) { return collectHistory(false, component); }

bool collectSectionComponentHistory() {
    switch (currentMemberComponent) {
    case componentDisplacementX: case componentDisplacementY: case componentDisplacementZ:
        // Turns the component into 0, 1 or 2, which needs the three displacement constants to stay
        // consecutive and in this order.
        return collectDisplacementHistory((int16_t)(currentMemberComponent - componentDisplacementX));
    case componentDisplacementNorm: return collectDisplacementHistory(6000);
    default:
        // Shear and bending stresses vary over the section: a node has no one value of them.
        if (currentMemberComponent < 0 || (currentMemberComponent >= componentShearStressXY &&
                                           currentMemberComponent <= componentSpaceCombinedStress))
            return false;
        // With section ends asked for, storeRowValues takes the member forces before it looks at
        // the contour flag. Passing true still matters, as it gives the listing the item's name
        // for its title.
        return collectHistory(true, 0, true);
    }
}

// ---- Scale ------------------------------------------------------------------------------

bool computeHistoryValueScale(double maximum, double minimum, HistoryValueScale* scale, const char** refusal) {
    // Works on magnitudes: the larger side sets the division and the smaller one follows. For 37
    // and -12, big is 37, small is 12 and sign is 1, so the positive side leads.
    double big = std::fabs(maximum), small = std::fabs(minimum);
    int sign = big > small ? 1 : -1;
    if (small > big) std::swap(big, small);
    *refusal = nullptr;
    // Besides giving the message, these limits protect the loops below: 0 multiplied by 10 never
    // reaches 1, and an infinite value never falls to 10.
    if (big < 1e-35) *refusal = "Zero values for this node.";
    else if (big > 1e35) *refusal = "Invalid multi-step data for this node.";
    if (*refusal) return false;
    // Splits the larger value into a power of ten and a leading number m from 1 to 10: 37 becomes
    // unit 10 and m = 3.7.
    double unit = 1.0, m = big;
    while (m > 10) unit *= 10, m /= 10;
    while (m < 1) unit /= 10, m *= 10;
    double s = small / unit;
    // Picks divisions of 0.25, 0.5 or 1 by the size of m, with just enough of them to hold it. 3.7
    // takes 8 of 0.5 and reaches 4; 1.6 takes 7 of 0.25 and reaches 1.75. The small margin of
    // 0.0001 stops rounding noise on an exact value from adding a division.
    int32_t k = (int32_t)m, n;
    double f;
    if (k == 1) {
        n = m < 1.0001 ? 4 : m < 1.25 ? 5 : m < 1.5 ? 6 : m < 1.75 ? 7 : 8;
        f = 0.25;
    } else if (k >= 2 && k <= 4) {
        n = m < k + 0.0001 ? 2 * k : m < k + 0.5 ? 2 * k + 1 : 2 * k + 2;
        f = 0.5;
    } else {
        n = m < k + 0.0001 ? k : k + 1;
        f = 1.0;
    }
    // The smaller side gets no divisions when both values have one sign or when it is under a
    // thousandth of the larger. For 37 and -12, s = 1.2 gives (int)(1.2 / 0.5 + 1) = 3, so the
    // scale runs from -15 to 40 in steps of 5.
    int32_t other = m * 0.001 > s || maximum * minimum > 0 ? 0 : (int32_t)(s / f + 1);
    // An exact fit would get one division too many: for 20 and -20 the sum gives 5 where the
    // leading side has 4.
    if (other > n) other = n;
    scale->step = unit * f;
    scale->positive = sign > 0 ? n : other;
    scale->negative = sign > 0 ? other : n;
    return true;
}

int32_t historyStepLabelStride(int32_t positions) {
    // Holds the labels to a readable number. 45 positions give a stride of 5; 120 are first cut to
    // 12 with stride 10, then doubled to a label every 20 steps.
    int32_t c = positions, stride = 1;
    while (c > 50) c /= 10, stride *= 10;
    if (c > 30) stride *= 5;
    else if (c > 20) stride *= 4;
    else if (c > 10) stride *= 2;
    return stride;
}

// ---- The graph ----------------------------------------------------------------------------

bool drawMultiStepGraph(OffscreenImage* image, WindowRef area) {
    if (!area) return false;
    PixelRect content;
    getClientRect(area, &content);
    if (content.bottom - content.top < 1) return false;
    if (!isImageAllocated(image) && !createOffscreenImage(image, area, 0, 0, content.right - 1, content.bottom - 1))
        return false;
    // The drawing target is global, so the previous one is kept and put back at the end. From here
    // on each branch must run through to the cleanup without returning early.
    DcRef previous;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(image, nullptr, &content, true);
    FontRef large = createFontObject("arial", 18, 400, false), small = createFontObject("arial", 13, 400, false);
    PenRef grey = createSolidPen(1, rgbColor(192, 192, 192)), black = createSolidPen(1, rgbColor(0, 0, 0)),
           red = createSolidPen(1, rgbColor(255, 0, 0));
    FontRef keptFont = selectFont(large);
    PenRef keptPen = selectPen(black);
    setTextColor(rgbColor(0, 0, 0));
    setTransparentBackground(true);

    bool drawn = false;
    // A reference to the shared range, which collectHistory sets again; the number of positions is
    // therefore read only after the values are collected.
    const StepBrowseRangeRecord& b = StepBrowseRange;
    int16_t kind = axisKind();
    // Needed before the tests below, which look at the record count, and before collection, which
    // checks these nodes for split vertices.
    collectHistoryRecords();
    const char* refusal = nullptr;
    if (b.positionCount < 2) {
        drawRefusal("Not applicable for single step data.", nullptr, 35);
    } else if (kind == axisTime) {
        drawRefusal("Solver option of \"Keep intermediate results\" should be on", "to view multi-step value.", 35);
    } else if (!MultiStepOptions.consistentScale) {
        drawRefusal("Consistent scale option should be on", "to view multi-step value.", 35);
    } else if (historyRecordCount < 1) {
        drawRefusal("Select a node (nodes) to view multi-step value.", nullptr, 35);
    } else {
        // The first display that matches supplies the values: element histories, the Nodal Value
        // window, contour displays, the deformed shape, then member diagrams. If none matches,
        // collected stays false and the refusal is shown.
        bool collected = false;
        // The Nodal Value window showing displacements graphs them, its chosen translation
        // or else the norm.
        if (!recordElements.empty())
            collected = collectContourHistory();   // the rows take the elements' end forces
        else if (nodalValueWindow && nodalValueMode == 1)
            collected = collectDisplacementHistory(nodalValueComponent >= 0 && nodalValueComponent < 3 ? nodalValueComponent
                                                                                                      : 6000);
        else if (DisplayMode == displayContours || DisplayMode == displayIsoSurfaces || DisplayMode == displaySurfacePlot)
            collected = memberSectionMode ? collectSectionComponentHistory() : collectContourHistory();
        else if (modelDeformed)
            collected = collectDisplacementHistory(6000);
        else if (isMemberDiagramSelected())
            collected = collectSectionComponentHistory();
        if (!collected) {
            drawRefusal("The nodal value of the displayed item", "cannot be arranged in sequence.", 36);
        } else {
            int32_t positions = b.positionCount;
            // One scale serves all records and steps, so that the curves can be compared with each
            // other.
            double hi = -noValue, lo = noValue;
            for (int32_t i = 0; i < positions; ++i)
                for (int32_t r = 0; r < historyRecordCount; ++r) {
                    hi = std::max(hi, historyValue(i, r));
                    lo = std::min(lo, historyValue(i, r));
                    // The scale holds both skins of plates and shells.
                    if (secondValuesHeld) {
                        hi = std::max(hi, historySecondValue(i, r));
                        lo = std::min(lo, historySecondValue(i, r));
                    }
                }
            GraphFrame g{};
            g.vertical = MultiStepOptions.verticalScale != 0;
            g.reversed = MultiStepOptions.reversedScale != 0;
            if (!computeHistoryValueScale(hi, lo, &g.scale, &refusal)) {
                drawRefusal(refusal, nullptr, 35);
            } else {
                int32_t total = g.scale.positive + g.scale.negative;
                // Margins for the labels: 60 pixels left and 20 right make 80, 30 above and 25
                // below make 55.
                int32_t width = content.right - content.left - 80, height = content.bottom - content.top - 55;
                g.left = 60;
                g.top = 30;
                std::vector<double> axis = stepAxis(kind, positions);
                if (!g.vertical) {
                    // total cannot be zero here, as a successful scale has at least 4 divisions on
                    // its leading side.
                    g.perDivision = (double)height / total;
                    g.bottom = g.top + (int32_t)std::lround(total * g.perDivision);
                    g.right = g.left + (int32_t)std::lround(axis[(size_t)positions] * width);
                    g.zero = g.reversed ? g.bottom - g.scale.positive * g.perDivision
                                        : g.top + g.scale.positive * g.perDivision;
                } else {
                    g.perDivision = (double)width / total;
                    g.bottom = g.top + (int32_t)std::lround(axis[(size_t)positions] * height);
                    g.right = g.left + (int32_t)std::lround(total * g.perDivision);
                    g.zero = g.reversed ? g.left + g.scale.positive * g.perDivision
                                        : g.right - g.scale.positive * g.perDivision;
                }
                selectFont(small);
                bool limitDrawn = drawGrid(g, kind, axis, positions, grey, black);
                drawValueLabels(g);
                drawStepLabels(g, kind, axis, positions);
                drawAxisTitle(g, kind);
                selectPen(red);
                for (int32_t r = 0; r < historyRecordCount; ++r) {
                    // Each curve starts at the origin, step 0 with value 0, and not at its first
                    // stored step.
                    PixelPoint start = plotPoint(g, 0.0, 0.0);
                    moveToPoint(start.x, start.y);
                    for (int32_t i = 0; i < positions; ++i) {
                        PixelPoint p = plotPoint(g, axis[(size_t)i + 1], historyValue(i, r));
                        lineToPoint(p.x, p.y);
                        // The pixel position is kept so that pickGraphPoint can find the step and
                        // record under the cursor, and for the mark drawn below.
                        points[(size_t)i][(size_t)r] = p;
                    }
                }
                int32_t markedRecord = MultiStepOptions.graphMarkedRecord;
                if (markedRecord >= 0 && markedRecord < historyRecordCount) {
                    // A marked step of 0 or less means the last position. After a click that hits
                    // no point, which sets step -1 and record 0, the last value of the first
                    // record is marked.
                    int32_t row = MultiStepOptions.graphMarkedStep <= 0 ? positions - 1
                                                                         : MultiStepOptions.graphMarkedStep - b.first;
                    if (row >= 0 && row < positions) {
                        PixelPoint p = points[(size_t)row][(size_t)markedRecord];
                        BrushRef blue = createSolidBrush(rgbColor(0, 0, 255));
                        BrushRef keptBrush = currentFillBrush;
                        // The fill brush is a shared global, so the blue one is put in for this
                        // mark alone and the former one is back before the blue brush is deleted.
                        currentFillBrush = blue;
                        PixelRect mark;
                        setPixelRect(&mark, p.x - 2, p.y - 2, p.x + 3, p.y + 3);
                        fillRectWithCurrentBrush(mark);
                        currentFillBrush = keptBrush;
                        deleteGdiObject(blue);
                        char text[64];
                        std::snprintf(text, sizeof text, "value = %8.3g", historyValue(row, markedRecord));
                        writeText(g.left + 20, g.top - 15, text);
                        if (isNonlinearStatic()) {
                            std::snprintf(text, sizeof text, "(load factor = %5.3g)", rowFactors[(size_t)row]);
                            writeText(g.left + 170, g.top - 15, text);
                        }
                    }
                }
                if (limitDrawn) {
                    char text[64];
                    // Increments count from 1 and rows from 0, so limit 5 reads rowFactors[4].
                    std::snprintf(text, sizeof text, "(proportional limit = %5.3g)",
                                  rowFactors[(size_t)proportionalLimitIncrement() - 1]);
                    setTextColor(rgbColor(0, 0, 255));
                    writeText(g.left + 170, g.top - 2, text);
                    setTextColor(rgbColor(0, 0, 0));
                }
                setPixelRect(&multiStepPlotRect, g.left, g.top, g.right, g.bottom);
                drawn = true;
            }
        }
    }
    // The former font and pen are selected again before the deletions, so that no object is
    // deleted while still in use by the drawing context.
    selectFont(keptFont);
    selectPen(keptPen);
    deleteGdiObject(large);
    deleteGdiObject(small);
    deleteGdiObject(grey);
    deleteGdiObject(black);
    deleteGdiObject(red);
    copyDcToWindow(image->dc, area);
    setCurrentDrawingDc(previous);
    return drawn;
}

int32_t pickGraphPoint(int32_t x, int32_t y) {
    const StepBrowseRangeRecord& b = StepBrowseRange;
    // A click more than 3 pixels outside the last drawn plot returns -1 and keeps the present
    // mark; a click inside that hits nothing resets it.
    if (x < multiStepPlotRect.left - 3 || x > multiStepPlotRect.right + 3 || y < multiStepPlotRect.top - 3 ||
        y > multiStepPlotRect.bottom + 3)
        return -1;
    MultiStepOptions.graphMarkedStep = -1;
    MultiStepOptions.graphMarkedRecord = 0;
    // Searches three times with a shrinking distance, and a later hit replaces an earlier one. The
    // first pass accepts up to 2 pixels and the last only the exact pixel, so a closer point wins
    // over one found earlier in the table.
    for (int32_t tolerance : {3, 2, 1}) {
        bool hit = false;
        for (int32_t r = 0; r < historyRecordCount && !hit; ++r)
            for (int32_t i = 0; i < b.positionCount && (size_t)i < points.size() && !hit; ++i) {
                PixelPoint p = points[(size_t)i][(size_t)r];
                if (std::abs(p.x - x) < tolerance && std::abs(p.y - y) < tolerance) {
                    MultiStepOptions.graphMarkedStep = b.first + i;
                    MultiStepOptions.graphMarkedRecord = r;
                    hit = true;
                }
            }
    }
    return MultiStepOptions.graphMarkedStep;
}

// ---- The listing --------------------------------------------------------------------------

bool writeMultiStepListing() {
    // Writes the values left by the last collection and does not collect by itself, so the graph
    // has to be drawn, or a history collected, beforehand.
    if (historyRecordCount < 1) return false;
    // Opening with "w" empties an existing file of that name, so each listing replaces the one
    // before.
    FILE* file = std::fopen(historyFileName, "w");
    if (!file) {
        showNotice("File creation error!");
        return false;
    }
    const StepBrowseRangeRecord& b = StepBrowseRange;
    bool stages = currentStepBrowseKind() == browseStageSteps;
    bool elements = !recordElements.empty();
    const char* title = collectedContour ? contourItemName : "Displacement";
    if (elements) {
        int16_t kind = findLatestDiagramKind();
        title = kind < 0 ? "" : describeDiagramKind(currentFrameResultMenuId(), kind).title;
    }
    std::fprintf(file, "    ****    %s", title);
    int32_t positions = b.positionCount;
    // The stage (1-based) and the step within it of each position.
    auto stageOf = [&](int32_t i, int32_t* step) {
        // Keeps the last stage that starts at or before the position, which needs the first
        // positions in rising order. With stages starting at 0 and 3, position 4 is step 4 - 3 + 1
        // = 2 of stage 2.
        int32_t stage = 0;
        for (int32_t s = 0; s < b.rangeCount; ++s)
            if (b.stageFirstPosition[s] <= i) stage = s;
        *step = i - b.stageFirstPosition[stage] + 1;
        return stage + 1;
    };
    if (elements)
        std::fprintf(file, "(Node %d, Element %d)    ***\n", pickedNode ? (int)(pickedNode->index + 1) : 0,
                     (int)(recordElements[0] + 1));
    // A single record gets a plain two- or three-column table; several records share the block
    // layout below. Both list just the first skin's values.
    if (historyRecordCount == 1) {
        if (!elements) std::fprintf(file, "(Node %d)    ***\n", pickedNode ? (int)(recordNodes[0] + 1) : 0);
        std::fputs(stages ? "    stage         step        value\n  ----------   ----------   ----------\n\n"
                          : "     step         value\n  ----------   ----------\n\n",
                   file);
        for (int32_t i = 0; i < positions; ++i) {
            int32_t step = 0;
            if (stages) {
                int32_t stage = stageOf(i, &step);
                std::fprintf(file, "%10d   %10d   %10.4g\n", (int)stage, (int)step, historyValue(i, 0));
            } else {
                std::fprintf(file, "%10d   %10.4g\n", (int)(i + 1), historyValue(i, 0));
            }
        }
    } else {
        if (!elements) std::fputs("\n\n", file);
        // Puts at most ten records side by side and repeats all steps for each block: 23 records
        // make blocks of 10, 10 and 3.
        for (int32_t first = 0; first < historyRecordCount; first += 10) {
            int32_t last = std::min(first + 10, historyRecordCount);
            std::fputs(stages ? "\n\n    stage         step    " : "\n\n     step      ", file);
            for (int32_t r = first; r < last; ++r)
                std::fprintf(file, elements ? "  Elem %-6d" : "  Node %-6d",
                             (int)((elements ? recordElements[(size_t)r] : recordNodes[(size_t)r]) + 1));
            std::fputs(stages ? "\n  ----------   ----------" : "\n  ----------", file);
            for (int32_t r = first; r < last; ++r) std::fputs("   ----------", file);
            std::fputs("\n\n", file);
            for (int32_t i = 0; i < positions; ++i) {
                int32_t step = 0;
                if (stages) {
                    int32_t stage = stageOf(i, &step);
                    std::fprintf(file, "%10d   %10d", (int)stage, (int)step);
                } else {
                    std::fprintf(file, "%10d", (int)(i + 1));
                }
                for (int32_t r = first; r < last; ++r) std::fprintf(file, "   %10.4g", historyValue(i, r));
                std::fputs("\n", file);
            }
        }
    }
    // The error flag must be read before fclose, after which the stream may no longer be used.
    // Closing writes out what is still buffered and can fail on its own, so its result counts too.
    bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0) written = false;
    if (!written) showNotice("File creation error!");
    return written;
}

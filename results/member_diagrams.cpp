// Member diagrams of trusses, plane and space frames: the shown kinds, values along
// members from the member end forces and the member loads, the members on their elastic
// lines, automatic scales and the pass that draws the diagrams, reactions, the bond
// stresses of slip bars and value labels into the view.
// LEAST: the probe's click picks and dragging diagrams apart with the mouse are still to come; diagrams
// are separated only by the "Separate Diagram" stack. Embedded members are drawn whole,
// without the active-host filter of staged models.
#include "results/member_diagrams.h"
#include "results/traveling_envelope_view.h"

#include "platform/modeless_dialogs.h"
#include "results/deformed_shape.h"
#include "results/diagram_probe.h"
#include "results/frame_section_panel.h"
#include "results/influence_lines.h"
#include "results/member_diagram_sides.h"
#include "results/member_section_results.h"
#include "results/pointer_disc.h"
#include "results/result_items.h"
#include "results/span_probe.h"
#include "results/value_label_tools.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/dynamic_loads.h"
#include "analysis/drivers/traveling_load_run.h"
#include "analysis/elements/element_axes.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "analysis/recovery/slip_bar_forces.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_display_points.h"
#include "graphics/rendering/gl_diagram_fill.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/picking.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/frame_diagram_windows.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_purge.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "model/project_setup.h"
#include "model/stage_table.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/print_job_state.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"
#include "platform/program_hooks.h"
#include "results/contours_animation.h"
#include "results/diagram_menus.h"
#include "results/chord_outline.h"
#include "results/diagram_tint.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/unit_system.h"
#include "session/selection_state.h"
#include "session/view_requests.h"
#include "session/tool_state.h"
#include "shell/analysis_menus.h"
#include "shell/menu_states.h"
#include "shell/view_menu.h"

#include <algorithm>
#include <map>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int16_t frameWorkMode = 1;
uint8_t memberProbeShownA = 0;
uint8_t memberProbeShownB = 0;
uint8_t memberProbeShownC = 0;
WindowRef frameSectionPanel = nullptr;
// Every kind hidden until a diagram is chosen.
DiagramDisplayOrder diagramDisplayOrder = [] {
    DiagramDisplayOrder hidden{};
    for (int16_t k = 0; k < diagramKindCount; ++k) hidden.order[k] = hidden.previousOrder[k] = -1;
    hidden.latestCategory = -1;
    for (int c = 0; c < 3; ++c) hidden.drawnBox[0][c] = 1e300, hidden.drawnBox[1][c] = -1e300;
    hidden.draggedKinds[0] = hidden.draggedKinds[1] = hidden.placedKinds[0] = hidden.placedKinds[1] = -1;
    hidden.labelTools.underPointer = -1;
    for (int m = 0; m < 3; ++m) hidden.labelTools.highlighted[m] = -1;
    hidden.labelTools.frame = PixelRect{-1000, -1000, -1000, -1000};
    return hidden;
}();
DiagramSideSign diagramSideSign = {1, -1, -1};
DiagramDisplayOptions diagramDisplayOptions = {0, 1, 0, 1, 0, 1, 1, 0, 0, {1, 1, 1, 1, {20, 20, 30, 10, 6, 16}}};

void applyForceSquareSize(int16_t size) {
    static const ForceSquareDimensions sizes[3] = {
        {15, 15, 23, 7, 4, 12}, {20, 20, 30, 10, 6, 16}, {25, 25, 37, 12, 7, 20}};
    if (size < 0 || size > 2) size = 1;
    diagramDisplayOptions.extra.forceSquareSize = size;
    diagramDisplayOptions.extra.square = sizes[size];
}
DiagramExtremesRecord DiagramExtremes = {-1e29, 1e29, 0.0, -1, -1, -1, -1};
char extremeCaptionText[64] = "";
char extremeCaptionLines[5][96] = {"", "", "", "", ""};
DiagramValueLabel* diagramValueLabels = nullptr;
int32_t diagramValueLabelCount = 0;
uint8_t diagramLabelsFresh = 1;
uint8_t reactionDisplayForced = 0;
DiagramValueSearchBounds diagramValueSearchBounds = {0.0, 0.0, 0.0, 0.0};

namespace {

// The largest ordinate takes this share of the largest edge of the members' box.
constexpr double automaticOrdinateShare = 0.15;
// The largest displacement of a deformed shape takes this share of the model's size.
constexpr double deformationShare = 0.1;
void growBox(double box[2][3], const double p[3]);
// Samples along a member on screen, pixels.
constexpr double samplePixels = 4.0;
constexpr int32_t maxSamples = 4096;
constexpr int32_t reactionArrowPixels = 40;
// Above this many members the automatic scales look at the end values only.
constexpr int32_t fullScaleSearchMemberLimit = 199;

int32_t labelCapacity = 0;

// The factor of each case's member loads in the shown combination; empty in single runs.
std::vector<double> shownCaseWeights;

double pieceWeight(const MemberLoadPiece& p) {
    if (p.loadCase < 0) return 1.0;
    return (size_t)p.loadCase < shownCaseWeights.size() ? shownCaseWeights[p.loadCase] : 0.0;
}

int16_t memberTypeOf(const Element* member) {
    MemberSection section;
    int16_t type = -1;
    return getMemberSection(member, &section, &type) ? type : (int16_t)-1;
}
std::vector<int32_t> endPixels;   // per member, per kind: end 0 x, y, end 1 x, y
std::vector<int32_t> shellEndPixels;   // likewise per shell element
std::vector<int32_t> bondEndPixels;    // likewise per slip element, by its place among them
std::vector<int32_t> embeddedEndPixels;   // likewise per embedded member record

constexpr double gaussPoints[3] = {0.1127016653792583, 0.5, 0.8872983346207417};
constexpr double gaussWeights[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};

double quadratic(const double q[3], double t) {
    return q[0] * 2 * (t - 0.5) * (t - 1) + q[1] * 4 * t * (1 - t) + q[2] * 2 * t * (t - 0.5);
}

// Integrals over the loaded part left of x of q and of q (x - s), for one component.
void integratePiece(const MemberLoadPiece& p, double weight, int c, double x, double* force, double* moment) {
    double end = std::min(x, p.x1), W = p.x1 - p.x0;
    if (end <= p.x0 || W <= 0.0 || weight == 0.0) return;
    for (int k = 0; k < 3; ++k) {
        double s = p.x0 + gaussPoints[k] * (end - p.x0);
        double w = weight * gaussWeights[k] * (end - p.x0) * quadratic(p.q[c], (s - p.x0) / W);
        *force += w;
        *moment += w * (x - s);
    }
}

double viewScale() { return ViewState.mainScale > 0.0 ? ViewState.mainScale : 1.0; }

// The curve that holds each line element: the labels of one member share its stations.
std::vector<const Curve*> memberCurveOf;
const Curve* previousLabelMember = nullptr;

void findMemberCurves() {
    memberCurveOf.assign((size_t)lineElementCount, nullptr);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t k = 0; k < s->lineElementCount; ++k) {
                const Element* element = s->lineElements[k];
                if (element && element->lineElementNumber >= 0 && element->lineElementNumber < lineElementCount)
                    memberCurveOf[(size_t)element->lineElementNumber] = modelTables.curveTable[c];
            }
}

// With "Show the diagrams on the selected members only" a member is drawn when it, or
// a segment of its curve, is selected.
bool isMemberShown(int32_t e) {
    if (!isSelectedMembersOnlyActive()) return true;
    const Element* element = e >= 0 && e < lineElementCount ? numberedLineElements[e] : nullptr;
    if (!element) return false;
    if (element->selected) return true;
    const Curve* head = (size_t)e < memberCurveOf.size() ? memberCurveOf[(size_t)e] : nullptr;
    for (const Curve* s = head; s; s = s->next)
        if (s->selected) return true;
    return false;
}
// The automatic scales count the shown members only when asked to.
bool countsForScale(int32_t e) {
    return !(isSelectedMembersOnlyActive() && diagramDisplayOptions.scaleFromSelectedMembers) || isMemberShown(e);
}

// Room for one more label, the list grown by a thousand before fewer than a hundred
// entries stay free; the entry at the end, kept as it was when fresh labels are off.
DiagramValueLabel& nextLabelEntry() {
    if (diagramValueLabelCount + 100 > labelCapacity) {
        int32_t before = labelCapacity;
        labelCapacity += 1000;
        diagramValueLabels = reallocateArray<DiagramValueLabel>(diagramValueLabels, labelCapacity);
        for (int32_t k = before; k < labelCapacity; ++k) diagramValueLabels[k] = DiagramValueLabel{};
    }
    return diagramValueLabels[diagramValueLabelCount];
}

void fillLabel(DiagramValueLabel& entry, int32_t e, double position, const double ordinate[3], double value,
               double scale, int16_t category, int16_t slot, int16_t colourCode) {
    for (int i = 0; i < 3; ++i) entry.ordinate[i] = ordinate[i];
    entry.position = position, entry.value = value, entry.scale = scale, entry.element = e;
    entry.slot = slot, entry.category = category, entry.colourCode = colourCode, entry.withUnit = 0;
    // A label rebuilt while the user's edits stand keeps its shown byte and its offset.
    if (diagramLabelsFresh) entry.shown = 1, entry.dragOffset[0] = entry.dragOffset[1] = 0;
}

// Offers a label at a diagram tip (e a line element with the ordinate in model units
// before scaling, or -1 with the window point in the ordinate and the side as the
// position). One label stays at a station two elements of a member share; with the
// min/max option only a member's turning points stay; of two on one element within half
// a pixel of each other, both along the element and in ordinate, the one of larger
// magnitude stays. Labels chosen at their diagram's turning points already (envelopes)
// are not thinned again by the min/max option.
void addLabel(int32_t e, double position, const double ordinate[3], double value, double scale, int16_t category,
              int16_t slot, int16_t colourCode = 0, bool turnsChosen = false) {
    if (diagramValueLabelCount == 0) previousLabelMember = nullptr;
    const Curve* member = e >= 0 && (size_t)e < memberCurveOf.size() ? memberCurveOf[(size_t)e] : nullptr;
    bool sameMember = diagramValueLabelCount > 0 && member && member == previousLabelMember;
    if (sameMember) {
        const DiagramValueLabel& last = diagramValueLabels[diagramValueLabelCount - 1];
        // The end of one element is the start of the next; one element's two ends stand apart.
        const bool oneElement = last.element == e;
        auto station = [oneElement](double t) { return !oneElement && std::fabs(t - 1.0) < 1e-6 ? 0.0 : t; };
        double range = DiagramExtremes.maxValue - DiagramExtremes.minValue;
        double d = range < 1e-6 ? value - last.value : (value - last.value) / range;
        if (std::fabs(station(position) - station(last.position)) < 1e-6 && std::fabs(d) < 0.002) return;
        // A diagram that keeps its value from one end of an element to the other needs one
        // label; an end 0 after an end 1 is the next diagram starting over, and stays.
        if (oneElement && last.position < 1e-6 && std::fabs(position - 1.0) < 1e-6 && std::fabs(d) < 0.002) return;
        if (diagramDisplayOptions.minMaxValuesOnly && !turnsChosen && diagramValueLabelCount >= 2) {
            double d1 = last.value - diagramValueLabels[diagramValueLabelCount - 2].value, d2 = value - last.value;
            if (std::fabs(d2) < 1e-6 || d1 * d2 >= 0.0) --diagramValueLabelCount;
        }
    }
    if (diagramValueLabelCount > 0) {
        DiagramValueLabel& last = diagramValueLabels[diagramValueLabelCount - 1];
        double t = 1.0 / (viewScale() * 2.0 * std::fabs(scale));
        // Equal ordinates at the two ends of an element stand apart: both are labels.
        bool samePlace = last.element != e || e < 0 || e >= lineElementCount;
        if (!samePlace) {
            const Element* element = numberedLineElements[e];
            double length = 0.0;
            for (int i = 0; i < 3; ++i) {
                double step = element->nodes[1]->coordinates[i] - element->nodes[0]->coordinates[i];
                length += step * step;
            }
            samePlace = std::fabs(last.position - position) * std::sqrt(length) <= 0.5 / viewScale();
        }
        if (last.element == e && last.category == category && samePlace && std::fabs(last.ordinate[0] - ordinate[0]) <= t &&
            std::fabs(last.ordinate[1] - ordinate[1]) <= t && std::fabs(last.ordinate[2] - ordinate[2]) <= t) {
            if (std::fabs(value) < std::fabs(last.value)) return;
            trackDiagramExtremesAtStation(e, position, value);
            fillLabel(last, e, position, ordinate, value, scale, category, slot, colourCode);
            previousLabelMember = member;
            return;
        }
    }
    trackDiagramExtremesAtStation(e, position, value);
    fillLabel(nextLabelEntry(), e, position, ordinate, value, scale, category, slot, colourCode);
    ++diagramValueLabelCount;
    previousLabelMember = member;
}

// A label at a window point, its text on the given side.
void addWindowLabel(const int32_t tip[2], int16_t side, double value, double scale, int16_t category) {
    double at[3] = {(double)tip[0], (double)tip[1], 0.0};
    addLabel(-1, (double)side, at, value, scale, category, -1);
}

}  // namespace

void addDiagramValueLabel(const int32_t tip[2], int16_t side, double value, double scale, int16_t category) {
    addWindowLabel(tip, side, value, scale, category);
}

namespace {

// The side of a label's text: above or below a member that runs across the window,
// right or left of one that runs down it, towards where the diagram points.
int16_t labelSide(const int32_t base0[2], const int32_t base1[2], const int32_t base[2], const int32_t tip[2]) {
    int32_t mx = base1[0] - base0[0], my = base1[1] - base0[1];
    int32_t vx = tip[0] - base[0], vy = tip[1] - base[1];
    if (std::abs(mx) > std::abs(my)) return vy < 0 ? 0 : 1;
    return vx > 0 ? 2 : 3;
}

// The kind's slot for its labels: the kind when it is drawn apart from the members.
int16_t labelSlotOf(int16_t kind, const double shift[3]) {
    return shift[0] != 0.0 || shift[1] != 0.0 || shift[2] != 0.0 ? kind : (int16_t)-1;
}

const ResultUnit* labelUnitOf(int16_t category) {
    switch (category) {
    case diagramAxialValue: case diagramForce: case diagramReaction: return findResultItemUnit("Axial Force");
    case diagramMoment: return findResultItemUnit("Bending Moment");
    case diagramDisplacement: return findResultItemUnit("Displacement");
    default: return nullptr;
    }
}

// With the units switched on, every reaction carries its unit, and of each run of one
// category the label furthest right.
void markLabelUnits(bool axialValuesOnly) {
    if (!isLineElementModel() || isGreenhouseVariant() || diagramValueLabelCount == 0) return;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) diagramValueLabels[k].withUnit = 0;
    if (!currentUnitSystem.unitsOn) return;
    bool skipZeros = diagramDisplayOrder.latestCategory != diagramAxialValue;
    int16_t runCategory = -100;
    int32_t best = -1, bestX = -10000;
    for (int32_t k = 0; k <= diagramValueLabelCount; ++k) {
        DiagramValueLabel* label = k < diagramValueLabelCount ? &diagramValueLabels[k] : nullptr;
        if (label && (!label->shown || (axialValuesOnly && label->category != diagramAxialValue) ||
                      (skipZeros && std::fabs(label->value) < 1e-6)))
            continue;
        if (!label || label->category != runCategory) {
            if (best >= 0) diagramValueLabels[best].withUnit = 1;
            if (!label) break;
            runCategory = label->category, best = -1, bestX = -10000;
        }
        int16_t side;
        int32_t anchor[2];
        computeDiagramLabelAnchor(k, &side, anchor);
        if (label->category == diagramReaction) label->withUnit = 1;
        else if (anchor[0] > bestX) best = k, bestX = anchor[0];
    }
}

// The window point of the label drawn last: a label on the same pixel is not written again.
int32_t lastLabelAnchor[2] = {-10000, -10000};

// The node a label stands at: its member's first or second node, none inside the member.
const Node* labelNode(const DiagramValueLabel& label) {
    if (label.element < 0 || label.element >= lineElementCount) return nullptr;
    if (label.position < 0.0001) return numberedLineElements[label.element]->nodes[0];
    if (label.position > 0.999) return numberedLineElements[label.element]->nodes[1];
    return nullptr;
}

// The greenhouse frame diagram window is small: of two members' labels at one node whose
// values lie within half of the larger, only the larger is written (one of them on a tie).
void hideSharedNodeLabels() {
    for (int32_t i = 0; i < diagramValueLabelCount; ++i) {
        DiagramValueLabel& a = diagramValueLabels[i];
        const Node* node = a.shown ? labelNode(a) : nullptr;
        if (!node) continue;
        for (int32_t j = 0; j < diagramValueLabelCount; ++j) {
            DiagramValueLabel& b = diagramValueLabels[j];
            if (j == i || !b.shown || labelNode(b) != node) continue;
            double most = std::max(std::fabs(a.value), std::fabs(b.value));
            if (most < 1e-15 || std::fabs(a.value - b.value) / most > 0.5) continue;
            (std::fabs(a.value) > std::fabs(b.value) || std::fabs(a.value) == std::fabs(b.value) ? b : a).shown = 0;
            break;
        }
    }
}

// The axial force values are numbers only: they are written even with the diagram
// values switched off. On the screen a label the value search finds is written in red;
// the printer takes the labels shown at the last screen drawing, in their own colours.
void drawValueLabels(bool axialValuesOnly) {
    if (isGreenhouseVariant() && frameDiagram.window) hideSharedNodeLabels();
    markLabelUnits(axialValuesOnly);
    lastLabelAnchor[0] = lastLabelAnchor[1] = -10000;
    setTransparentBackground(true);
    bool printing = isPrinting();
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
        const DiagramValueLabel& label = diagramValueLabels[k];
        if (!(printing ? label.shownLastTime : label.shown) || (axialValuesOnly && label.category != diagramAxialValue))
            continue;
        int16_t colour = !printing && matchesDiagramValueSearch(label.value) ? (int16_t)2 : label.colourCode;
        drawDiagramValueLabel(k, colour, label.withUnit != 0);
    }
    if (!printing)
        for (int32_t k = 0; k < diagramValueLabelCount; ++k) diagramValueLabels[k].shownLastTime = diagramValueLabels[k].shown;
    lastLabelAnchor[0] = lastLabelAnchor[1] = -10000;
}

bool memberAxes(int32_t e, double axes[3][3], double* L) {
    return e >= 0 && e < lineElementCount && computeLineElementGeometry(numberedLineElements[e], axes, L);
}

double largestMemberEdge() {
    double box[2][3] = {{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
    for (int32_t e = 0; e < lineElementCount; ++e)
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 3; ++i) {
                double v = numberedLineElements[e]->nodes[k]->coordinates[i];
                box[0][i] = std::min(box[0][i], v), box[1][i] = std::max(box[1][i], v);
            }
    double edge = 0.0;
    for (int i = 0; i < 3 && lineElementCount > 0; ++i) edge = std::max(edge, box[1][i] - box[0][i]);
    return edge;
}

int16_t shownKindsInOrder(int16_t* kinds) {
    int16_t n = 0;
    for (int16_t k = 0; k < diagramKindCount; ++k)
        if (diagramDisplayOrder.order[k] >= 0) kinds[n++] = k;
    std::sort(kinds, kinds + n, [](int16_t a, int16_t b) {
        return diagramDisplayOrder.order[a] < diagramDisplayOrder.order[b];
    });
    return n;
}

const double* solvedReactionsOf(int32_t numbered, const Node*) { return nodalReactionsOf(numbered); }

// Reactions at the supported nodes: an arrow per restrained force, an arc per restrained
// moment, each with its value; DOFs from dofLimit on have none, nor a node without values.
void drawReactionDiagramOfNodes(const double* (*reactionsOf)(int32_t numbered, const Node* node) = solvedReactionsOf,
                                int16_t dofLimit = 6) {
    int16_t dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    bool frame = isFrameType((ElementTypeCode)analysisSettings.activeAnalysisKind) ||
                 (isGeotechnicalVariant() && lineElementCount > 0);
    int16_t forces = dimension, moments = frame ? (dimension == 3 ? 3 : 1) : 0;
    const int16_t drawn = forces + moments < dofLimit ? (int16_t)(forces + moments) : dofLimit;
    selectForegroundPen();
    for (int32_t i = 0; i < numberedNodeCount; ++i) {
        const Node* node = numberedNodes[i];
        // Staged runs of the geotechnical edition support a node as its stage does.
        const BoundarySet* b = !node ? nullptr : isGeotechnicalVariant() ? getNodeBoundarySet(node) : node->boundarySet;
        if (!b) continue;
        const double* r = reactionsOf(i, node);
        if (!r) continue;
        int32_t at[2];
        projectPointToWindow(node->coordinates, at);
        for (int16_t k = 0; k < drawn; ++k) {
            // Only a restrained DOF has a reaction: a spring on a free one gives none.
            if (b->dofFree[k]) continue;
            double R = r[k];
            trackDiagramExtremes(-1, R);
            int32_t tail[2] = {at[0], at[1]};
            if (k < forces) {
                // The arrow points along the reaction and ends at the node.
                int32_t dx = k == 0 ? (R >= 0 ? -reactionArrowPixels : reactionArrowPixels) : 0;
                int32_t dy = k == 1 ? (R >= 0 ? reactionArrowPixels : -reactionArrowPixels) : 0;
                if (k == 2) dx = dy = (R >= 0 ? reactionArrowPixels : -reactionArrowPixels) / 2;
                tail[0] = at[0] + dx, tail[1] = at[1] + dy;
                moveToPoint(tail[0], tail[1]);
                lineToPoint(at[0], at[1]);
                double len = std::sqrt(double(dx * dx + dy * dy));
                double ux = -dx / len, uy = -dy / len;
                for (int side : {-1, 1}) {
                    moveToPoint(at[0], at[1]);
                    lineToPoint((int32_t)(at[0] - 8 * ux + side * 4 * uy), (int32_t)(at[1] - 8 * uy - side * 4 * ux));
                }
            } else {
                constexpr int32_t radius = 12;
                moveToPoint(at[0] + radius, at[1]);
                for (int step = 1; step <= 12; ++step) {
                    double a = step * 1.5 * M_PI / 12;
                    lineToPoint(at[0] + (int32_t)(radius * std::cos(a)), at[1] - (int32_t)(radius * std::sin(a)));
                }
                tail[0] = at[0] + radius, tail[1] = at[1] - radius;
            }
            int32_t dx = tail[0] - at[0], dy = tail[1] - at[1];
            int16_t side = std::abs(dy) < std::abs(dx) ? (dy < 0 ? 0 : 1) : (dx < 1 ? 3 : 2);
            // Every reaction keeps its label: they are not thinned as the diagram values are.
            double window[3] = {(double)tail[0], (double)tail[1], 0.0};
            fillLabel(nextLabelEntry(), -1, (double)side, window, R, 0.0, diagramReaction, -1, 0);
            ++diagramValueLabelCount;
        }
    }
}

GeotechnicalReactions geotechnicalReactionsUnit;

const double* geotechnicalReactionsOf(int32_t, const Node* node) {
    const GeotechnicalReactions& r = geotechnicalReactionsUnit;
    const int32_t at = node ? node->index : -1;
    if (at < 0 || (size_t)(at + 1) * geotechnicalReactionRoom > r.values.size()) return nullptr;
    return &r.values[(size_t)at * geotechnicalReactionRoom];
}

// The edition's reactions: the step's reaction block alone, no spring forces added.
void drawGeotechnicalReactions() {
    if (!readGeotechnicalReactions()) return;
    drawReactionDiagramOfNodes(geotechnicalReactionsOf, (int16_t)geotechnicalReactionsUnit.dofCount);
}


// The anchors' forces of the step: the run's, else the step's block, read again when the
// step shown changes; each anchor of the element table takes its place in turn.
bool haveAnchorForces() {
    int32_t anchors = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) anchors += isAnchorElement(modelTables.elementTable[e]);
    int64_t stored = resultAnchors < resultArea.resultDirectorySize ? resultArea.resultDirectory[resultAnchors] : 0;
    if (anchors > 0 && isSolutionAvailable() && stored > 0 && stored != anchorForcesOffset && !readAnchorForces())
        anchorForcesOffset = stored;
    if (anchors > 0 && anchorForceCount != anchors) readAnchorForces();
    return anchors > 0 && anchorForceCount == anchors;
}

// An anchor's true end: its curve's first or last node (the element may list a host's
// nodes in place of an end's own).
const Node* anchorEnd(const Element* anchor, int end) {
    const Curve* curve = anchor->anchorAttachment ? anchor->anchorAttachment->curve : nullptr;
    if (curve && curve->nodeCount >= 2) return curve->nodes[end == 0 ? 0 : curve->nodeCount - 1];
    return anchor->nodes[end == 0 ? 0 : anchor->nodeCount - 1];
}

// Calls visit(element, force) for every anchor with its axial force (tension positive).
template <class Visit>
void forEachAnchor(Visit visit) {
    int32_t k = 0;
    for (int32_t e = 0; e < modelTables.elementCount && k < anchorForceCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isAnchorElement(element)) continue;
        double force = anchorForces[k++];
        if (element->nodeCount >= 2) visit(element, force);
    }
}

// Inside an OpenGL frame a diagram goes into the frame, whose read-back would cover lines
// drawn through the window layer: the points (model places, their shares along the axis
// from start to end and their values) are drawn over that axis.
void drawDiagramPointsGl(const double (*points)[3], const double* shares, const double* values, int32_t count,
                         const double start[3], const double end[3], int16_t kind) {
    CurvePointBufferRecord& b = CurvePointBuffer;
    b.pointCount = count;
    growCurvePointBuffer();
    for (int32_t i = 0; i < count; ++i) {
        std::copy(points[i], points[i] + 3, b.points[i]);
        b.parameters[i] = shares[i];
        b.values[i] = values[i];
    }
    glDiagramFill.fillOn = diagramDisplayOptions.areaFilled ? 1 : 0;
    glDiagramFill.includesFirstPoint = glDiagramFill.includesLastPoint = 1;
    glDiagramFill.diagramKind = kind;
    drawMemberDiagramGl(start, end);
}

// A diagram between the member axis from a to b and the tips of its two end ordinates
// (model places too, for OpenGL frames) and their values: outlined and filled in the
// style of the diagrams.
static void drawStraightDiagramBand(const int32_t axis[2][2], const int32_t tip[2][2], const double a[3],
                                    const double b[3], const double tips[2][3], const double ends[2], int16_t kind) {
    if (isGlFrameOpen()) {
        const double points[4][3] = {{a[0], a[1], a[2]},
                                     {tips[0][0], tips[0][1], tips[0][2]},
                                     {tips[1][0], tips[1][1], tips[1][2]},
                                     {b[0], b[1], b[2]}};
        const double shares[4] = {0.0, 0.0, 1.0, 1.0}, values[4] = {ends[0], ends[0], ends[1], ends[1]};
        drawDiagramPointsGl(points, shares, values, 4, a, b, kind);
        return;
    }
    moveToPoint(axis[0][0], axis[0][1]);
    lineToPoint(tip[0][0], tip[0][1]);
    lineToPoint(tip[1][0], tip[1][1]);
    lineToPoint(axis[1][0], axis[1][1]);
    TintPoint axisPoints[2] = {{axis[0][0], axis[0][1]}, {axis[1][0], axis[1][1]}};
    TintPoint diagramPoints[2] = {{tip[0][0], tip[0][1]}, {tip[1][0], tip[1][1]}};
    fillMemberDiagramArea(axisPoints, diagramPoints, 2);
}

// Each anchor's axial force as a band of constant height beside it, labelled at both ends.
void drawAnchorForceDiagrams(double scale, const double shift[3]) {
    forEachAnchor([&](const Element* anchor, double force) {
        double a[3], b[3], R[3][3];
        for (int i = 0; i < 3; ++i)
            a[i] = anchorEnd(anchor, 0)->coordinates[i] + shift[i], b[i] = anchorEnd(anchor, 1)->coordinates[i] + shift[i];
        if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) return;
        computeLineTriad(a, b, R);
        double side = anchor->diagramReversed ? -1.0 : 1.0;
        int32_t axis[2][2], tip[2][2];
        double tips[2][3];
        for (int end = 0; end < 2; ++end) {
            const double* at = end ? b : a;
            for (int i = 0; i < 3; ++i) tips[end][i] = at[i] + R[1][i] * force * scale * side;
            projectPointToWindow(at, axis[end]);
            projectPointToWindow(tips[end], tip[end]);
        }
        const double both[2] = {force, force};
        drawStraightDiagramBand(axis, tip, a, b, tips, both, 0);
        for (int end = 0; end < 2; ++end)
            addWindowLabel(tip[end], labelSide(axis[0], axis[1], axis[end], tip[end]), force, scale, diagramForce);
    });
}

// The bond stresses of the shown step: the run's, else the step's block, read again
// when the step shown changes.
bool haveBondStresses() {
    int32_t n = countSlipBarElements();
    if (n == 0 || !isMaterialNonlinearStatic()) return false;
    int64_t stored = resultSlipBars < resultArea.resultDirectorySize ? resultArea.resultDirectory[resultSlipBars] : 0;
    if (isSolutionAvailable() && stored > 0 && stored != elementScalarResultsOffset && !readElementScalarResults())
        elementScalarResultsOffset = stored;
    return elementScalarResultCount == n && elementScalarResults;
}

// Calls visit(element, place, bond stress) for every slip element shown.
template <class Visit>
void forEachSlipBar(Visit visit) {
    int32_t k = 0;
    for (int32_t e = 0; e < modelTables.elementCount && k < elementScalarResultCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isSlipBarElement(element)) continue;
        int32_t place = k;
        double value = elementScalarResults[k++];
        if (element->nodeCount < 2 || (isSelectedMembersOnlyActive() && !element->selected)) continue;
        visit(element, place, value);
    }
}

// 0.15 of the largest edge of the box of the slip elements and the members over the
// largest bond stress; -1 when none.
double computeBondStressScale() {
    if (!haveBondStresses()) return -1.0;
    double largest = 0.0;
    forEachSlipBar([&](const Element*, int32_t, double value) { largest = std::max(largest, std::fabs(value)); });
    double edge = largestMemberBoxEdge();
    return largest >= 1e-29 && edge > 0.0 ? automaticOrdinateShare * edge / largest : -1.0;
}

// Each slip element's bond stress as a band of constant height beside its bar, across
// the bar's local y on the side of the bond-stress diagrams, labelled at both ends.
void drawBondStressDiagrams(int16_t kind, const double shift[3]) {
    double scale = updateAutomaticBondStressScale();
    if (scale <= 0.0) return;
    scale *= diagramScaleFactor(diagramBondStress) * diagramSideSign.bondStress;
    forEachSlipBar([&](const Element* bar, int32_t place, double value) {
        double a[3], b[3], R[3][3];
        for (int i = 0; i < 3; ++i)
            a[i] = bar->nodes[0]->coordinates[i] + shift[i], b[i] = bar->nodes[1]->coordinates[i] + shift[i];
        if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) return;
        computeLineTriad(a, b, R);
        double side = bar->diagramReversed ? -1.0 : 1.0;
        int32_t axis[2][2], tip[2][2];
        double tips[2][3];
        for (int end = 0; end < 2; ++end) {
            const double* at = end ? b : a;
            for (int i = 0; i < 3; ++i) tips[end][i] = at[i] - R[1][i] * value * scale * side;
            projectPointToWindow(at, axis[end]);
            projectPointToWindow(tips[end], tip[end]);
        }
        const double both[2] = {value, value};
        drawStraightDiagramBand(axis, tip, a, b, tips, both, kind);
        for (int end = 0; end < 2; ++end) {
            size_t at = ((size_t)place * diagramKindCount + (size_t)kind) * 4 + (size_t)end * 2;
            if (at + 1 < bondEndPixels.size()) bondEndPixels[at] = tip[end][0], bondEndPixels[at + 1] = tip[end][1];
            addWindowLabel(tip[end], labelSide(axis[0], axis[1], axis[end], tip[end]), value, scale, diagramBondStress);
        }
    });
}

// The "Separate Diagram" cycle of a continuum model hides the embedded members' force
// diagrams, then the other members' (their moments stay).
bool embeddedDiagramsSuppressed() { return !isLineElementModel() && diagramSuppression == suppressFrameMembers; }
bool frameMemberDiagramsSuppressed() { return !isLineElementModel() && diagramSuppression == suppressNone; }

// The records whose forces the arrays hold, and the step's block they came from.
const void* embeddedForcesRecords = nullptr;
int64_t embeddedForcesOffset = 0;

// The embedded members' forces of the step: the run's, else the step's block, read again
// when the step or the records change.
bool haveEmbeddedMemberForces() {
    if (!isSolutionAvailable()) return false;
    if (embeddedBarsStale) buildAllEmbeddedBars();
    if (embeddedBarCount == 0) return false;
    int64_t stored = resultArea.resultDirectory[resultMemberRecords];
    if (stored > 0 && (stored != embeddedForcesOffset || embeddedBars != embeddedForcesRecords)) {
        embeddedForcesOffset = stored, embeddedForcesRecords = embeddedBars;
        readEmbeddedBarResults();
    }
    return true;
}

// Calls visit(record index, record) for every bar or frame embedded in the current stage.
template <class Visit>
void forEachEmbeddedMember(Visit visit) {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        const PropertySet* set = r && r->barElement ? getPropertySetInCurrentStage(r->barElement) : nullptr;
        if (!set || !isEmbeddedType((ElementTypeCode)set->elementType) || r->pieceCount <= 0) continue;
        if (isSelectedMembersOnlyActive() && !r->barElement->selected) continue;
        visit(k, r);
    }
}

// A member's force component at its boundaries and where they lie: the axial force (its
// first result array) of bars and frames, the other components of frames alone.
bool embeddedMemberStations(const EmbeddedBarRecord* r, int16_t component, double axes[3][3], std::vector<double>* values) {
    double L;
    if (!r->resultArrays[0] || r->barElement->nodeCount < 2 || !computeLineElementGeometry(r->barElement, axes, &L))
        return false;
    values->assign((size_t)r->pieceCount + 1, 0.0);
    if (component == 0) {
        std::copy(r->resultArrays[0], r->resultArrays[0] + r->pieceCount + 1, values->begin());
        return true;
    }
    const PropertySet* set = getPropertySetInCurrentStage(r->barElement);
    if (!set || set->elementType != elementEmbeddedFrame || !r->componentForces || component >= embeddedFrameComponents)
        return false;
    for (int32_t j = 0; j <= r->pieceCount; ++j) (*values)[j] = r->componentForces[(size_t)j * embeddedFrameComponents + component];
    return true;
}

// The largest value of the components of the embedded members and their box.
void measureEmbeddedMembers(const int16_t* components, int16_t count, double* largest) {
    forEachEmbeddedMember([&](int32_t, const EmbeddedBarRecord* r) {
        double axes[3][3];
        std::vector<double> values;
        for (int16_t c = 0; c < count; ++c) {
            if (!embeddedMemberStations(r, components[c], axes, &values)) continue;
            for (double v : values) *largest = std::max(*largest, std::fabs(v));
        }
    });
}

// Each embedded member's force component along it, from a base point at its first
// boundary through the value at every boundary to a base point at its last, across the
// member's local y (the space frames' z-plane components across local z); a label at
// every value point.
void drawEmbeddedMemberDiagrams(int16_t kind, int16_t component, int16_t category, int sideAxis, double scale,
                                const double shift[3]) {
    forEachEmbeddedMember([&](int32_t k, const EmbeddedBarRecord* r) {
        double axes[3][3];
        std::vector<double> values;
        if (!embeddedMemberStations(r, component, axes, &values)) return;
        const Element* bar = r->barElement;
        double side = bar->diagramReversed ? -1.0 : 1.0;
        std::vector<TintPoint> axisPoints, diagramPoints;
        const bool gl = isGlFrameOpen();
        std::vector<std::array<double, 3>> glPoints;
        std::vector<double> glShares, glValues;
        const double run = r->boundaries[r->pieceCount] - r->boundaries[0];
        auto shareOf = [&](int16_t j) { return run > 0.0 ? (r->boundaries[j] - r->boundaries[0]) / run : 0.0; };
        auto place = [&](int16_t j, double value, double p[3]) {
            for (int i = 0; i < 3; ++i)
                p[i] = bar->nodes[0]->coordinates[i] + shift[i] + axes[0][i] * r->boundaries[j] +
                       axes[sideAxis][i] * value * scale * side;
        };
        auto project = [&](int16_t j, double value, int32_t out[2]) {
            double p[3];
            place(j, value, p);
            projectPointToWindow(p, out);
        };
        int32_t base[2], tip[2], first[2], last[2];
        project(0, 0.0, first);
        project(r->pieceCount, 0.0, last);
        if (!gl) moveToPoint(first[0], first[1]);
        for (int16_t j = 0; j <= r->pieceCount; ++j) {
            project(j, 0.0, base);
            project(j, values[j], tip);
            if (gl) {
                double p[3];
                place(j, values[j], p);
                glPoints.push_back({p[0], p[1], p[2]}), glShares.push_back(shareOf(j)), glValues.push_back(values[j]);
            } else {
                lineToPoint(tip[0], tip[1]);
            }
            axisPoints.push_back(TintPoint{base[0], base[1]});
            diagramPoints.push_back(TintPoint{tip[0], tip[1]});
            if (j == 0 || j == r->pieceCount) {
                size_t at = ((size_t)k * diagramKindCount + (size_t)kind) * 4 + (j == 0 ? 0 : 2);
                if (at + 1 < embeddedEndPixels.size()) embeddedEndPixels[at] = tip[0], embeddedEndPixels[at + 1] = tip[1];
            }
            addWindowLabel(tip, labelSide(first, last, base, tip), values[j], scale, category);
        }
        if (gl) {
            // The axis ends close the outline as the window layer's lines do.
            double start[3], end[3];
            place(0, 0.0, start);
            place(r->pieceCount, 0.0, end);
            glPoints.insert(glPoints.begin(), {start[0], start[1], start[2]});
            glShares.insert(glShares.begin(), 0.0), glValues.insert(glValues.begin(), values.front());
            glPoints.push_back({end[0], end[1], end[2]}), glShares.push_back(1.0), glValues.push_back(values.back());
            drawDiagramPointsGl(reinterpret_cast<const double(*)[3]>(glPoints.data()), glShares.data(), glValues.data(),
                                (int32_t)glPoints.size(), start, end, kind);
            return;
        }
        lineToPoint(base[0], base[1]);
        fillMemberDiagramArea(axisPoints.data(), diagramPoints.data(), (int32_t)axisPoints.size());
    });
}

// ---- the elastic line of a member ----

// Global displacement d and rotation r of a numbered node from the solved DOFs.
void nodeMotion(int32_t n, int16_t type, double d[3], double r[3]) {
    d[0] = d[1] = d[2] = r[0] = r[1] = r[2] = 0.0;
    if (n < 0 || n >= lineElementResults.nodeCount || !lineElementResults.nodalDisplacements) return;
    const double* u = nodalDisplacementsOf(n);
    switch (type) {
    case elementTruss2d: d[0] = u[0], d[1] = u[1]; break;
    case elementTruss3d: d[0] = u[0], d[1] = u[1], d[2] = u[2]; break;
    case elementFrame2d: d[0] = u[0], d[1] = u[1], r[2] = u[2]; break;
    default:
        for (int c = 0; c < 3; ++c) d[c] = u[c], r[c] = u[c + 3];
        break;
    }
}

// Coefficients a0..a3 of the cubic through the end values u and slopes t of one
// bending plane; a released end has no curvature.
void cubicThroughEnds(double ui, double uj, double ti, double tj, uint8_t releaseStart, uint8_t releaseEnd, double L,
                      double a[4]) {
    double chord = (uj - ui) / L;
    a[0] = ui;
    if (releaseStart && releaseEnd) {
        a[1] = chord, a[2] = a[3] = 0.0;
    } else if (releaseStart) {
        a[1] = (3 * chord - tj) / 2, a[2] = 0.0, a[3] = (tj - chord) / (2 * L * L);
    } else if (releaseEnd) {
        a[1] = ti, a[2] = 3 * (chord - ti) / (2 * L), a[3] = (ti - chord) / (2 * L * L);
    } else {
        a[1] = ti, a[2] = 3 * (uj - ui) / (L * L) - (2 * ti + tj) / L, a[3] = 2 * (ui - uj) / (L * L * L) + (ti + tj) / (L * L);
    }
}

// Deflection at x and the end slopes of a simply supported member of stiffness EI
// under a unit transverse force at a (influence functions).
struct Influence {
    double at, slope0, slopeL;
};
Influence forceInfluence(double x, double a, double L, double EI) {
    double b = L - a, s = L - x, Q = 6 * L * EI;
    double v = x <= a ? b * x * (L * L - b * b - x * x) / Q : a * s * (L * L - a * a - s * s) / Q;
    return Influence{v, b * (L * L - b * b) / Q, -a * (L * L - a * a) / Q};
}
// The same under a unit couple at a turning from the member axis towards the deflection.
Influence coupleInfluence(double x, double a, double L, double EI) {
    double b = L - a, s = L - x, Q = 6 * L * EI;
    double v = x <= a ? -x * (L * L - 3 * b * b - x * x) / Q : s * (L * L - 3 * a * a - s * s) / Q;
    return Influence{v, -(L * L - 3 * b * b) / Q, -(L * L - 3 * a * a) / Q};
}

// The deflection at x of a member with zero end values in bending plane k (0: along
// local y, 1: along local z) under its loads, with the member's end conditions.
double loadDeflection(int32_t e, int k, double x, double L, double EI, uint8_t releaseStart, uint8_t releaseEnd) {
    if (EI <= 0.0) return 0.0;
    int c = k + 1;
    Influence sum{0.0, 0.0, 0.0};
    auto add = [&](const Influence& f, double w) { sum.at += w * f.at, sum.slope0 += w * f.slope0, sum.slopeL += w * f.slopeL; };
    for (int32_t i = 0; i < memberLoadPieceCount; ++i) {
        const MemberLoadPiece& p = memberLoadPieces[i];
        if (p.member != e) continue;
        double weight = pieceWeight(p);
        if (weight == 0.0) continue;
        if (p.shape == memberLoadPoint) {
            add(forceInfluence(x, p.x0, L, EI), weight * p.q[c][0]);
        } else if (p.shape == memberLoadMoment) {
            // A couple about local y turns the member away from local z.
            add(coupleInfluence(x, p.x0, L, EI), weight * (k == 0 ? p.q[2][0] : -p.q[1][0]));
        } else if (p.x1 > p.x0) {
            // Piecewise cubic influence times a quadratic load: three Gauss points per side of x.
            double W = p.x1 - p.x0, cuts[3] = {p.x0, std::clamp(x, p.x0, p.x1), p.x1};
            for (int side = 0; side < 2; ++side) {
                double from = cuts[side], to = cuts[side + 1];
                if (to <= from) continue;
                for (int g = 0; g < 3; ++g) {
                    double a = from + gaussPoints[g] * (to - from);
                    add(forceInfluence(x, a, L, EI),
                        weight * gaussWeights[g] * (to - from) * quadratic(p.q[c], (a - p.x0) / W));
                }
            }
        }
    }
    // Clamped ends take back the slopes of the simply supported line.
    double fix[4];
    uint8_t s = releaseStart, f = releaseEnd;
    if (s && f) return sum.at;
    cubicThroughEnds(0.0, 0.0, -sum.slope0, -sum.slopeL, s, f, L, fix);
    return sum.at + ((fix[3] * x + fix[2]) * x + fix[1]) * x;
}

// Signed length of a displacement: negative when it points to the right of the member.
double signedLength(const double axis[3], const double v[3]) {
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return axis[0] * v[1] - axis[1] * v[0] < 0.0 ? -length : length;
}

double largestModelEdge() { return largestMemberEdge(); }

// The members on their elastic lines, displaced by the deformed-shape scale, with the
// signed end displacements as values.
void drawDeflectedMembers(int16_t kind, std::vector<double>& xs, double step, const double shift[3]) {
    double scale = deformedShapeScale();
    if (scale <= 0.0) return;
    DiagramExtremes.maxValue = -1e29, DiagramExtremes.minValue = 1e29;
    bool apart = shift[0] != 0.0 || shift[1] != 0.0 || shift[2] != 0.0;
    for (int32_t e = 0; e < lineElementCount; ++e) {
        double axes[3][3], L;
        if (!isMemberShown(e) || !memberAxes(e, axes, &L)) continue;
        double a[3], b[3];
        for (int i = 0; i < 3; ++i)
            a[i] = numberedLineElements[e]->nodes[0]->coordinates[i] + shift[i],
            b[i] = numberedLineElements[e]->nodes[1]->coordinates[i] + shift[i];
        int32_t n = sampleMemberPositions(e, step, xs.data(), (int32_t)xs.size());
        size_t at = ((size_t)e * diagramKindCount + kind) * 4;
        int32_t base0[2], base1[2];
        projectPointToWindow(a, base0);
        projectPointToWindow(b, base1);
        // Pulled apart, the deflected members stand over their undeformed axes.
        if (apart) {
            selectForegroundPen();
            moveToPoint(base0[0], base0[1]);
            lineToPoint(base1[0], base1[1]);
        }
        selectBluePen();
        // Inside an OpenGL frame the line goes into the frame, whose read-back would cover it.
        const bool gl = isGlFrameOpen();
        if (gl) CurvePointBuffer.pointCount = 0;
        for (int32_t k = 0; k < n; ++k) {
            double v[3], value, p[3];
            if (!computeMemberDeflection(e, xs[k], v, &value)) break;
            for (int i = 0; i < 3; ++i) p[i] = a[i] + axes[0][i] * xs[k] + v[i] * scale;
            growBox(diagramDisplayOrder.drawnBox, p);
            int32_t w[2];
            projectPointToWindow(p, w);
            recordDiagramProbeStation(kind, diagramDisplacement, e, L > 0.0 ? xs[k] / L : 0.0, value, w);
            if (gl) {
                CurvePointBufferRecord& b = CurvePointBuffer;
                if (b.pointCount + 2 >= b.capacity) growCurvePointBuffer();
                std::copy(p, p + 3, b.points[b.pointCount]);
                b.parameters[b.pointCount] = L > 0.0 ? xs[k] / L : 0.0;
                b.values[b.pointCount] = value;
                ++b.pointCount;
            } else if (k == 0) {
                moveToPoint(w[0], w[1]);
            } else {
                lineToPoint(w[0], w[1]);
            }
            if (k == 0 || k == n - 1) {
                int end = k == 0 ? 0 : 1;
                endPixels[at + end * 2] = w[0], endPixels[at + end * 2 + 1] = w[1];
                addLabel(e, (double)end, v, value, scale, diagramDisplacement, labelSlotOf(kind, shift));
            }
        }
        if (gl && CurvePointBuffer.pointCount > 0) {
            // A deflection's fill is never split at a change of sign: its values are lengths.
            glDiagramFill.fillOn = diagramDisplayOptions.areaFilled ? 1 : 0;
            glDiagramFill.includesFirstPoint = glDiagramFill.includesLastPoint = 1;
            glDiagramFill.diagramKind = diagramKindFilledWhole;
            // As in the window layer, the member at rest is drawn only under a shape pulled apart.
            glDiagramFill.axisLeftOut = apart ? 0 : 1;
            drawMemberDiagramGl(a, b);
        }
    }
}

// The window pixels by which a model offset moves a point.
void offsetInPixels(const double offset[3], int32_t out[2]) {
    double from[3] = {ViewState.viewOrigin[0], ViewState.viewOrigin[1], ViewState.viewOrigin[2]}, to[3];
    for (int i = 0; i < 3; ++i) to[i] = from[i] + offset[i];
    int32_t a[2], b[2];
    projectPointToWindow(from, a);
    projectPointToWindow(to, b);
    out[0] = b[0] - a[0], out[1] = b[1] - a[1];
}

// Pulled-apart diagrams: in the line style each stands over the members' axes moved with
// it; each carries its caption left of the members' top left corner, moved with it.
void drawSeparatedDiagramAxesAndCaptions(int16_t menu, const int16_t* kinds, int16_t shown) {
    int32_t corner[2] = {INT32_MAX, INT32_MAX};
    for (int32_t e = 0; e < lineElementCount; ++e)
        for (int k = 0; k < 2; ++k) {
            int32_t w[2];
            projectPointToWindow(numberedLineElements[e]->nodes[k]->coordinates, w);
            corner[0] = std::min(corner[0], w[0]), corner[1] = std::min(corner[1], w[1]);
        }
    selectForegroundPen();
    setTransparentBackground(true);
    for (int16_t s = 0; s < shown; ++s) {
        int16_t kind = kinds[s];
        if (!isDiagramDisplaced(kind)) continue;
        DiagramDescription d = describeDiagramKind(menu, kind);
        const double* offset = diagramDisplayOrder.offsets[kind];
        if (!diagramDisplayOptions.areaFilled && d.category != diagramDisplacement)
            for (int32_t e = 0; e < lineElementCount; ++e) {
                if (!isMemberShown(e)) continue;
                int32_t w[2][2];
                for (int k = 0; k < 2; ++k) {
                    double p[3];
                    for (int i = 0; i < 3; ++i) p[i] = numberedLineElements[e]->nodes[k]->coordinates[i] + offset[i];
                    projectPointToWindow(p, w[k]);
                }
                moveToPoint(w[0][0], w[0][1]);
                lineToPoint(w[1][0], w[1][1]);
            }
        const char* caption = d.category == diagramForce ? (d.component == 0 ? "[A.F.D.]" : "[S.F.D.]")
                              : d.category == diagramMoment       ? "[B.M.D.]"
                              : d.category == diagramDisplacement ? "[Deflection]"
                                                                  : nullptr;
        if (!caption || corner[0] == INT32_MAX) continue;
        int32_t moved[2];
        offsetInPixels(offset, moved);
        drawTextAt(corner[0] + moved[0] - 80, corner[1] + moved[1], caption);
    }
}

}  // namespace

int ordinateAxisOf(int16_t menu, int16_t component) {
    // Space frames draw the z-plane shear and moment along local z.
    return menu == 615 && (component == 2 || component == 4) ? 2 : 1;
}

int16_t currentFrameResultMenuId() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (kind == elementAxisymmetricShell || (kind == elementAxisymmetric && countAxisymmetricShellElements() > 0))
        return 619;
    switch (analysisSettings.activeAnalysisKind) {
    case elementTruss2d: case elementTruss3d: return 613;
    case elementFrame2d: return 614;
    case elementFrame3d: return 615;
    default: break;
    }
    // A continuum model with members: the diagram menu its solution installed.
    return currentDiagramMenuId >= 613 && currentDiagramMenuId <= 618 ? currentDiagramMenuId : (int16_t)0;
}

int16_t findDiagramKindOfCategory(int16_t menu, int16_t category) {
    for (int16_t k = 0; k < diagramKindCount; ++k)
        if (describeDiagramKind(menu, k).category == category) return k;
    return -1;
}

DiagramDescription describeDiagramKind(int16_t menu, int16_t kind) {
    static const DiagramDescription truss[] = {{"Axial Force Diagram", diagramForce, 0},
                                               {"Axial Force Value", diagramAxialValue, -1},
                                               {"Reaction Diagram", diagramReaction, -1},
                                               {"Displacement Diagram", diagramDisplacement, -1}};
    static const DiagramDescription plane[] = {{"Axial Force Diagram", diagramForce, 0},
                                               {"Shear Force Diagram", diagramForce, 1},
                                               {"Bending Moment Diagram", diagramMoment, 2},
                                               {"Reaction Diagram", diagramReaction, -1},
                                               {"Displacement Diagram", diagramDisplacement, -1}};
    static const DiagramDescription space[] = {{"Axial Force Diagram", diagramForce, 0},
                                               {"Shear Force Sy Diagram", diagramForce, 1},
                                               {"Shear Force Sz Diagram", diagramForce, 2},
                                               {"Torsion Moment Diagram", diagramMoment, 3},
                                               {"Bending Moment My Diagram", diagramMoment, 4},
                                               {"Bending Moment Mz Diagram", diagramMoment, 5},
                                               {"Reaction Diagram", diagramReaction, -1},
                                               {"Displacement Diagram", diagramDisplacement, -1}};
    static const DiagramDescription bondStress = {"Bond Stress Diagram", diagramBondStress, -1};
    static const DiagramDescription shell[] = {{"Meridional Force Diagram", diagramShellForce, 0},
                                               {"Circumferential Force Diagram", diagramShellForce, 1},
                                               {"Meridional Moment Diagram", diagramShellMoment, 0},
                                               {"Circumferential Moment Diagram", diagramShellMoment, 1},
                                               {"Displacement Diagram", diagramDisplacement, -1}};
    if (kind < 0) return DiagramDescription{nullptr, diagramNone, -1};
    // The bonded menus put the bond stress before the displacement, the plain list's last.
    auto bonded = [&](const DiagramDescription* plain, int16_t displacement) {
        return kind < displacement ? plain[kind] : kind == displacement ? bondStress : plain[displacement];
    };
    switch (menu) {
    case 613: if (kind < 4) return truss[kind]; break;
    case 614: if (kind < 5) return plane[kind]; break;
    case 615: if (kind < 8) return space[kind]; break;
    case 616: if (kind < 5) return bonded(truss, 3); break;
    case 617: if (kind < 6) return bonded(plane, 4); break;
    case 618: if (kind < 9) return bonded(space, 7); break;
    case 619: if (kind < 5) return shell[kind]; break;
    default: break;
    }
    return DiagramDescription{nullptr, diagramNone, -1};
}

namespace {

ImportedMemberSections importedSectionsUnit;

// The share along the member of each section: the ends and the points of the five-point
// Gauss-Legendre rule, (1 -+ x) / 2.
constexpr double sectionShares[memberSectionRows] = {
    0.0, (1 - 0.906179845938664) / 2, (1 - 0.538469310105683) / 2, 0.5, (1 + 0.538469310105683) / 2,
    (1 + 0.906179845938664) / 2, 1.0};

}  // namespace

ImportedMemberSections& importedMemberSections() { return importedSectionsUnit; }

GeotechnicalReactions& geotechnicalReactions() { return geotechnicalReactionsUnit; }

bool hasGeotechnicalReactionEntry() {
    return isGeotechnicalVariant() && isSolutionAvailable() && resultArea.resultDirectorySize > resultGeotechnicalReactions &&
           resultArea.resultDirectory[resultGeotechnicalReactions] > 0;
}

bool readGeotechnicalReactions() {
    GeotechnicalReactions& r = geotechnicalReactionsUnit;
    r.values.clear(), r.dofCount = 0;
    if (!hasGeotechnicalReactionEntry()) return false;
    int32_t slots[stepSlotCount];
    const int32_t dofs = loadStepImportSlots(slots) > stepSlotReactionDofs ? slots[stepSlotReactionDofs] : -1;
    int32_t count = 0;
    // A block of another size than six a node is not the step's reactions.
    if (dofs < 1 || dofs > geotechnicalReactionRoom ||
        !loadResultComponent(resultGeotechnicalReactions, 0, 1, evaluateStoredComponent, &count) ||
        count != modelTables.nodeCount * geotechnicalReactionRoom)
        return false;
    r.values.assign((size_t)count, 0.0);
    // Each node's DOF count of values; the rest of its six stay 0.
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        for (int32_t k = 0; k < dofs; ++k)
            r.values[(size_t)(n * geotechnicalReactionRoom + k)] = getResultValue(n * geotechnicalReactionRoom + k);
    r.dofCount = dofs;
    return true;
}

bool loadImportedMemberSections() {
    ImportedMemberSections& r = importedSectionsUnit;
    const int16_t group = findImportedMemberRecordGroup();
    if (group < 0 || !isSolutionAvailable() || resultArea.resultDirectory[group] <= 0) {
        r = ImportedMemberSections{};
        return false;
    }
    const ResultFileStamp file = stampShownResultFile();
    if (r.blockOffset == resultArea.resultDirectory[group] && r.file == file && !r.present.empty()) return true;
    int32_t count = 0;
    if (!loadResultComponent(group, 0, 1, evaluateStoredComponent, &count)) {
        r = ImportedMemberSections{};
        return false;
    }
    numberLineElementsAndNodes();
    constexpr int32_t size = memberSectionRows * memberSectionColumns;
    r.values.assign((size_t)lineElementCount * size, 0.0);
    r.present.assign((size_t)lineElementCount, 0);
    // The block holds the members in element table order, as the import numbered them.
    int32_t line = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* element = modelTables.elementTable[i];
        if (!isImportedMemberPropertySet(getPropertySetInCurrentStage(element))) continue;
        const int32_t e = element->lineElementNumber;
        if ((int64_t)(line + 1) * size <= count && e >= 0 && e < lineElementCount) {
            for (int32_t k = 0; k < size; ++k) r.values[(size_t)e * size + k] = getResultValue(line * size + k);
            r.present[(size_t)e] = 1;
        }
        ++line;
    }
    r.blockOffset = resultArea.resultDirectory[group];
    r.file = file;
    return true;
}

bool importedMemberSectionValue(int32_t e, int16_t component, double t, double* value) {
    const ImportedMemberSections& r = importedSectionsUnit;
    if (e < 0 || (size_t)e >= r.present.size() || !r.present[(size_t)e]) return false;
    // The edition's members are space frames in both dimensions; a plane model shows the
    // plane frame's menu, so its components are numbered as a plane frame's.
    const bool space = analysisSettings.analysisDimension == 3;
    // The column and sign of each component: forces as stored (the axial force turned to
    // tension positive), moments turned to the diagrams' sense.
    int16_t column = -1;
    double sign = 1.0;
    switch (component) {
    case 0: column = 4, sign = -1.0; break;
    case 1: column = 3; break;
    case 2: column = space ? 7 : 5, sign = space ? 1.0 : -1.0; break;
    case 4: if (space) column = 8, sign = -1.0; break;
    case 5: if (space) column = 5, sign = -1.0; break;
    default: break;   // no torsion in these results
    }
    *value = 0.0;
    if (column < 0) return true;
    const double* rows = &r.values[(size_t)e * memberSectionRows * memberSectionColumns];
    t = std::clamp(t, 0.0, 1.0);
    int32_t s = 0;
    while (s < memberSectionRows - 2 && t > sectionShares[s + 1]) ++s;
    const double a = sectionShares[s], b = sectionShares[s + 1], w = b > a ? (t - a) / (b - a) : 0.0;
    const double va = rows[s * memberSectionColumns + column], vb = rows[(s + 1) * memberSectionColumns + column];
    *value = sign * (va + w * (vb - va));
    return true;
}

bool isImportedAxialForceConstant(int32_t e) {
    const ImportedMemberSections& r = importedSectionsUnit;
    if (e < 0 || (size_t)e >= r.present.size() || !r.present[(size_t)e]) return false;
    const double* rows = &r.values[(size_t)e * memberSectionRows * memberSectionColumns];
    double least = 1e300, most = -1e300;
    for (int32_t s = 0; s < memberSectionRows; ++s) {
        least = std::min(least, rows[s * memberSectionColumns + 4]);
        most = std::max(most, rows[s * memberSectionColumns + 4]);
    }
    const double spread = most - least, largest = std::max(std::fabs(least), std::fabs(most));
    return spread < 1e-6 || spread < 0.01 * largest;
}

double computeMemberDiagramValue(int32_t e, int16_t component, double x, bool right) {
    if (!importedSectionsUnit.present.empty()) {
        double axes[3][3], L, value;
        if (memberAxes(e, axes, &L) && importedMemberSectionValue(e, component, L > 0 ? x / L : 0.0, &value)) return value;
    }
    if (e < 0 || e >= lineElementResults.elementCount) return 0.0;
    const double* ends = memberEndForcesOf(e);
    // Loads left of x: forces, their moments about x (y and z planes) and the couples.
    double force[3] = {0, 0, 0}, moment[3] = {0, 0, 0}, couple[3] = {0, 0, 0};
    for (int32_t k = 0; k < memberLoadPieceCount; ++k) {
        const MemberLoadPiece& p = memberLoadPieces[k];
        if (p.member != e) continue;
        double weight = pieceWeight(p);
        if (p.shape == memberLoadDistributed) {
            for (int c = 0; c < 3; ++c) integratePiece(p, weight, c, x, &force[c], &moment[c]);
            continue;
        }
        bool left = right ? p.x0 <= x : p.x0 < x;
        if (!left) continue;
        if (p.shape == memberLoadPoint) {
            for (int c = 0; c < 3; ++c) force[c] += weight * p.q[c][0], moment[c] += weight * p.q[c][0] * (x - p.x0);
        } else {
            for (int c = 0; c < 3; ++c) couple[c] += weight * p.q[c][0];
        }
    }
    bool space = numberedLineElements && e < lineElementCount &&
                 memberTypeOf(numberedLineElements[e]) == elementFrame3d;
    if (!space) {
        switch (component) {
        case 0: return -(ends[0] + force[0]);
        case 1: return ends[1] + force[1];
        case 2: return -ends[2] + ends[1] * x + moment[1] - couple[2];
        default: return 0.0;
        }
    }
    // Space frames: the internal forces on the face towards the second node.
    switch (component) {
    case 0: return -(ends[0] + force[0]);
    case 1: return ends[1] + force[1];
    case 2: return ends[2] + force[2];
    case 3: return -(ends[3] + couple[0]);
    case 4: return -ends[4] - ends[2] * x - moment[2] - couple[1];
    case 5: return -ends[5] + ends[1] * x + moment[1] - couple[2];
    default: return 0.0;
    }
}

double memberLoadPieceWeight(const MemberLoadPiece& piece) { return pieceWeight(piece); }

bool isSpaceFrameLineElement(int32_t e) {
    return numberedLineElements && e >= 0 && e < lineElementCount && memberTypeOf(numberedLineElements[e]) == elementFrame3d;
}

double computeDiagramSampleStep() { return ViewState.mainScale > 0.0 ? samplePixels / ViewState.mainScale : 0.0; }

int32_t sampleMemberPositions(int32_t e, double step, double* positions, int32_t capacity) {
    double axes[3][3], L;
    if (!memberAxes(e, axes, &L) || capacity < 2) return 0;
    // Imported sections are the diagram: straight between them, nothing else to sample.
    if ((size_t)e < importedSectionsUnit.present.size() && importedSectionsUnit.present[(size_t)e]) {
        int32_t count = 0;
        for (double t : sectionShares)
            if (count < capacity) positions[count++] = L * t;
        return count;
    }
    std::vector<double> xs;
    int32_t n = step > 0.0 ? (int32_t)std::min<double>(std::ceil(L / step), maxSamples) : 1;
    for (int32_t k = 0; k <= n; ++k) xs.push_back(L * k / n);
    for (int32_t k = 0; k < memberLoadPieceCount; ++k)
        if (memberLoadPieces[k].member == e) xs.push_back(memberLoadPieces[k].x0), xs.push_back(memberLoadPieces[k].x1);
    // Zero-shear points, where the moment turns.
    std::vector<double> base(xs);
    std::sort(base.begin(), base.end());
    // Each position's shear once: its two sides differ only where a concentrated load
    // stands exactly there.
    auto concentratedAt = [&](double x) {
        for (int32_t k = 0; k < memberLoadPieceCount; ++k)
            if (memberLoadPieces[k].member == e && memberLoadPieces[k].shape != memberLoadDistributed &&
                memberLoadPieces[k].x0 == x)
                return true;
        return false;
    };
    std::vector<double> rightSide(base.size()), leftSide(base.size());
    for (size_t k = 0; k < base.size(); ++k) {
        rightSide[k] = computeMemberDiagramValue(e, 1, base[k], true);
        leftSide[k] = concentratedAt(base[k]) ? computeMemberDiagramValue(e, 1, base[k], false) : rightSide[k];
    }
    for (size_t k = 1; k < base.size(); ++k) {
        double a = base[k - 1], b = base[k];
        double va = rightSide[k - 1], vb = leftSide[k];
        if (b - a <= 1e-12 * L || va * vb >= 0.0) continue;
        for (int i = 0; i < 100 && b - a > 1e-14 * L; ++i) {
            double m = 0.5 * (a + b), vm = computeMemberDiagramValue(e, 1, m, true);
            if ((vm < 0) == (va < 0)) a = m, va = vm;
            else b = m;
        }
        xs.push_back(0.5 * (a + b));
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [&](double a, double b) { return std::fabs(a - b) <= 1e-12 * L; }),
             xs.end());
    int32_t count = 0;
    for (double x : xs)
        if (x >= 0.0 && x <= L && count < capacity) positions[count++] = x;
    return count;
}

double computeAutomaticDiagramScale(int16_t category) {
    if (category == diagramBondStress) return computeBondStressScale();
    // One scale serves every kind of the category: axial force and shears side by side
    // stand in proportion.
    int16_t menu = currentFrameResultMenuId(), components[diagramKindCount];
    int16_t count = 0;
    for (int16_t k = 0; k < diagramKindCount; ++k) {
        DiagramDescription d = describeDiagramKind(menu, k);
        if (d.category == category && d.component >= 0) components[count++] = d.component;
    }
    double largest = 0.0;
    double step = computeDiagramSampleStep();
    std::vector<double> xs(maxSamples + 64);
    for (int32_t e = 0; e < lineElementCount && count > 0; ++e) {
        if (!countsForScale(e)) continue;
        double axes[3][3], L;
        int32_t n = 0;
        if (hasFewLineMembers()) n = sampleMemberPositions(e, step, xs.data(), (int32_t)xs.size());
        else if (memberAxes(e, axes, &L)) xs[0] = 0.0, xs[1] = L, n = 2;
        for (int16_t c = 0; c < count; ++c)
            for (int32_t k = 0; k < n; ++k)
                for (bool right : {false, true})
                    largest = std::max(largest, std::fabs(computeMemberDiagramValue(e, components[c], xs[k], right)));
    }
    // Anchors stand with the axial force diagrams, embedded members with those of their
    // components: their values count; the size is that of every non-continuum element.
    bool axial = false;
    for (int16_t c = 0; c < count; ++c) axial = axial || (category == diagramForce && components[c] == 0);
    if ((category == diagramForce || category == diagramMoment) && count > 0 && !isLineElementModel() &&
        haveEmbeddedMemberForces()) {
        double embedded = 0.0;
        measureEmbeddedMembers(components, count, &embedded);
        largest = std::max(largest, embedded);
    }
    if (axial && haveAnchorForces())
        forEachAnchor([&](const Element*, double force) { largest = std::max(largest, std::fabs(force)); });
    double edge = largestMemberBoxEdge();
    return largest >= 1e-29 && edge > 0.0 ? automaticOrdinateShare * edge / largest : -1.0;
}

double computeAutomaticDiagramScaleOverSteps(int16_t category) {
    int16_t kind = currentStepBrowseKind();
    const ResultStepList* steps = stepListOfKind(kind);
    loadMemberForcesForStep();
    if (!MultiStepOptions.consistentScale || !steps || !steps->offsets || kind == browseAdaptiveCycles)
        return computeAutomaticDiagramScale(category);
    // Every step is read in turn; the shown one, its stage and its labels come back after.
    int32_t labels = diagramValueLabelCount, keptStep = currentResultStep;
    int64_t keptDirectory[resultDirectoryCapacity];
    std::memcpy(keptDirectory, resultArea.resultDirectory, sizeof keptDirectory);
    CurrentResultStepRecord keptRecord = CurrentResultStep;
    bool stages = kind == browseStages || kind == browseStageSteps;
    double smallest = 1e29;
    auto take = [&] {
        loadMemberForcesForStep();
        double scale = computeAutomaticDiagramScale(category);
        if (scale > 0.0) smallest = std::min(smallest, scale);
    };
    setStepBrowseRange(kind);
    for (int32_t s = StepBrowseRange.first; s < StepBrowseRange.end && (kind == browseStageSteps || s < steps->count); ++s) {
        if (kind == browseStageSteps) {
            const ResultStepList* inner = stageStepsOf(s);
            for (int32_t k = 0; inner && inner->offsets && k < inner->count; ++k)
                if (inner->offsets[k] > 0 && loadStageStepResults((int16_t)s, (int16_t)k)) take();
        } else if (kind == browseStages) {
            if (loadStageStepResults((int16_t)s, -1)) take();
        } else if (steps->offsets[s] > 0 && loadResultStepOf(*steps, s)) {
            take();
        }
    }
    if (stages && keptRecord.stage >= 0)
        loadStageStepResults(keptRecord.stage, kind == browseStageSteps ? keptRecord.stageStep : (int16_t)-1);
    std::memcpy(resultArea.resultDirectory, keptDirectory, sizeof keptDirectory);
    currentResultStep = keptStep;
    CurrentResultStep = keptRecord;
    loadMemberForcesForStep();
    diagramValueLabelCount = labels;
    // No step with anything to scale: none found, as for one step.
    return smallest < 1e29 ? smallest : -1.0;
}

namespace {

// A found scale stays until a diagram item asks for a new one, so that zooming or a
// re-solve after a change keeps the diagrams comparable; staged and dynamic runs give
// each step its own unless one scale serves all their steps.
double updateAutomaticScale(double& scale, uint8_t& stale, int16_t category) {
    if ((isStagedAnalysis() || isDynamicStructural()) && !MultiStepOptions.consistentScale) stale = 1;
    if (stale || scale <= 0.0) {
        scale = computeAutomaticDiagramScaleOverSteps(category);
        stale = 0;
    }
    return scale;
}

}  // namespace

double updateAutomaticForceScale() {
    DisplayScaleFactorsRecord& f = DisplayScaleFactors;
    return updateAutomaticScale(f.automaticForceScale, f.recomputeForceScale, diagramForce);
}

double updateAutomaticMomentScale() {
    DisplayScaleFactorsRecord& f = DisplayScaleFactors;
    return updateAutomaticScale(f.automaticMomentScale, f.recomputeMomentScale, diagramMoment);
}

double updateAutomaticBondStressScale() {
    // Bond stresses are shown for static runs alone: a found scale stays across their increments.
    DisplayScaleFactorsRecord& f = DisplayScaleFactors;
    if (f.recomputeBondStressScale || f.automaticBondStressScale <= 0.0) {
        f.automaticBondStressScale = computeAutomaticDiagramScaleOverSteps(diagramBondStress);
        f.recomputeBondStressScale = 0;
    }
    return f.automaticBondStressScale;
}


namespace {

// A dynamic step's end forces were found with the load sets as they stood at its time:
// the member loads the diagrams add between the ends are taken the same way.
void convertMemberLoadsOfShownTime() {
    if (!analysisSettings.dynamic || currentStepBrowseKind() != browseDynamicSteps) return;
    const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
    const int32_t record = CurrentResultStep.dynamicStep;
    if (!list.stepValues || record < 0 || record >= list.count) return;
    std::vector<double> saved;
    applyLoadSetsOfStepTime(list.stepValues[record], &saved);
    convertMemberLoadsAgain();
    restoreLoadSetValues(saved);
}

// The member loads read again are the model's own; a dynamic run's train is put back
// where it stood at the shown step's time.
void placeTravelingLoadOfShownStep() {
    if (!isTravelingLoadInDynamicRun() || currentStepBrowseKind() != browseDynamicSteps) return;
    const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
    const int32_t record = CurrentResultStep.dynamicStep;
    if (!list.stepValues || record < 0 || record >= list.count) return;
    travelingLoadRun.ownPieceCount = memberLoadPieceCount;
    placeTravelingLoadPiecesAtTime(list.stepValues[record]);
}

}  // namespace

void loadMemberForcesForStep() {
    if (loadImportedMemberSections()) return;
    LineElementResults& r = lineElementResults;
    // A shown step whose block the arrays do not hold is read once; a block that does not
    // fit leaves the arrays as they were.
    int32_t stored = storedLineElementBlockOffset();
    if (isSolutionAvailable() && stored > 0 && stored != lineElementResultsOffset) {
        if (!readLineElementResults()) lineElementResultsOffset = stored;
        else convertMemberLoadsOfShownTime(), placeTravelingLoadOfShownStep();
    }
    shownCaseWeights.clear();
    if (!r.allocated || r.caseCount <= 0 || !isLinearLoadCombinationMode()) return;
    shownCaseWeights.assign((size_t)r.caseCount, 0.0);
    fillShownLoadCaseWeights(shownCaseWeights.data(), r.caseCount);
    auto combine = [&](double* to, double* const* cases, int32_t length) {
        if (!to || !cases) return;
        std::fill(to, to + length, 0.0);
        for (int16_t c = 0; c < r.caseCount; ++c)
            if (shownCaseWeights[c] != 0.0 && cases[c])
                for (int32_t i = 0; i < length; ++i) to[i] += shownCaseWeights[c] * cases[c][i];
    };
    combine(r.memberEndForces, r.caseMemberEndForces, 12 * r.elementCount);
    combine(r.nodalReactions, r.caseNodalReactions, 6 * r.nodeCount);
    combine(r.nodalDisplacements, r.caseNodalDisplacements, 6 * r.nodeCount);
}

bool computeMemberDeflection(int32_t e, double x, double vector[3], double* value) {
    MemberSection section;
    int16_t type;
    if (e < 0 || e >= lineElementCount || !getMemberSection(numberedLineElements[e], &section, &type)) return false;
    const Element* member = numberedLineElements[e];
    double d[2][3], rho[2][3];
    for (int end = 0; end < 2; ++end) nodeMotion(member->nodes[end]->numberedNodeIndex, type, d[end], rho[end]);
    return computeMemberElasticLine(e, d, rho, true, x, vector, value);
}

bool memberEndRotations(int32_t e, double rho[2][3]) {
    MemberSection section;
    int16_t type;
    if (e < 0 || e >= lineElementCount || !getMemberSection(numberedLineElements[e], &section, &type)) return false;
    double d[3];
    for (int end = 0; end < 2; ++end) nodeMotion(numberedLineElements[e]->nodes[end]->numberedNodeIndex, type, d, rho[end]);
    return true;
}

bool computeMemberElasticLine(int32_t e, const double d[2][3], const double rho[2][3], bool withLoads, double x,
                              double vector[3], double* value) {
    double R[3][3], L;
    MemberSection section;
    int16_t type;
    if (!memberAxes(e, R, &L) || !getMemberSection(numberedLineElements[e], &section, &type)) return false;
    const Element* member = numberedLineElements[e];
    double local[2][3];
    for (int end = 0; end < 2; ++end)
        for (int r = 0; r < 3; ++r) local[end][r] = R[r][0] * d[end][0] + R[r][1] * d[end][1] + R[r][2] * d[end][2];
    uint8_t releaseStart, releaseEnd;
    getMemberEndReleases(member, &releaseStart, &releaseEnd);
    bool straight = isTrussType((ElementTypeCode)type) || diagramDisplayOptions.ignoreLocalVariation;
    double t = L > 0.0 ? x / L : 0.0, v[2] = {0.0, 0.0};
    for (int k = 0; k < (type == elementFrame3d ? 2 : (type == elementTruss3d ? 2 : 1)); ++k) {
        double ui = local[0][k + 1], uj = local[1][k + 1];
        if (straight) {
            v[k] = ui + (uj - ui) * t;
            continue;
        }
        // Slopes: about local z for the y plane; minus about local y for the z plane.
        auto slope = [&](const double r[3]) {
            return k == 0 ? R[2][0] * r[0] + R[2][1] * r[1] + R[2][2] * r[2] : -(R[1][0] * r[0] + R[1][1] * r[1] + R[1][2] * r[2]);
        };
        double a[4], EI = section.E * (k == 0 ? section.Iz : section.Iy);
        cubicThroughEnds(ui, uj, slope(rho[0]), slope(rho[1]), releaseStart, releaseEnd, L, a);
        v[k] = ((a[3] * x + a[2]) * x + a[1]) * x + a[0];
        if (withLoads) v[k] += loadDeflection(e, k, x, L, EI, releaseStart, releaseEnd);
    }
    double w = local[0][0] + (local[1][0] - local[0][0]) * t;
    for (int i = 0; i < 3; ++i) vector[i] = w * R[0][i] + v[0] * R[1][i] + v[1] * R[2][i];
    if (value) *value = signedLength(R[0], vector);
    return true;
}

double computeMemberDeformationScale() {
    double largest = 0.0, step = computeDiagramSampleStep();
    std::vector<double> xs(maxSamples + 64);
    for (int32_t e = 0; e < lineElementCount; ++e) {
        if (!countsForScale(e)) continue;
        int32_t n = sampleMemberPositions(e, step, xs.data(), (int32_t)xs.size());
        for (int32_t k = 0; k < n; ++k) {
            double v[3];
            if (computeMemberDeflection(e, xs[k], v, nullptr))
                largest = std::max(largest, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        }
    }
    double edge = largestModelEdge();
    return largest >= 1e-29 && edge > 0.0 ? deformationShare * edge / largest : -1.0;
}

double deformedShapeScale() {
    DisplayScaleFactorsRecord& f = DisplayScaleFactors;
    if (f.recomputeDeformationScale || f.automaticDeformationScale <= 0.0) {
        f.automaticDeformationScale = computeMemberDeformationScale();
        if (f.automaticDeformationScale > 0.0) f.recomputeDeformationScale = 0;
    }
    return f.automaticDeformationScale > 0.0 ? f.automaticDeformationScale * diagramScaleFactor(diagramDisplacement) : -1.0;
}

int32_t lastDiagramEndPixel(int32_t e, int16_t kind, int end, int axis) {
    size_t at = ((size_t)e * diagramKindCount + kind) * 4 + end * 2 + axis;
    return at < endPixels.size() ? endPixels[at] : -1;
}

bool anyDiagramShown() { return findLatestDiagramKind() >= 0; }

bool hasFewLineMembers() { return lineElementCount <= fullScaleSearchMemberLimit; }

namespace {

void composeLabelText(int32_t index, bool withUnit, char* text, size_t capacity) {
    if (capacity == 0) return;
    text[0] = 0;
    if (index < 0 || index >= diagramValueLabelCount) return;
    const DiagramValueLabel& label = diagramValueLabels[index];
    bool negated = label.element >= 0 && label.element < lineElementCount &&
                   numberedLineElements[label.element]->diagramSignReversed;
    char number[32];
    formatContourNumber(negated ? -label.value : label.value, number);
    std::snprintf(text, capacity, "%s", number);
    const ResultUnit* unit = withUnit ? labelUnitOf(label.category) : nullptr;
    if (!unit) return;
    char unitText[64] = "";
    getUnitText(*unit, unitText, sizeof unitText);
    if (unitText[0]) std::snprintf(text, capacity, "%s %s", number, unitText);
}

}  // namespace

void clearDiagramValueLabels() {
    diagramValueLabelCount = 0;
    diagramLabelsFresh = 1;
}

void drawDiagramValueLabels() { drawValueLabels(false); }

void composeDiagramLabelText(int32_t index, char* text, size_t capacity) {
    bool withUnit = index >= 0 && index < diagramValueLabelCount && diagramValueLabels[index].withUnit;
    composeLabelText(index, withUnit, text, capacity);
}

void computeDiagramLabelAnchor(int32_t index, int16_t* side, int32_t point[2]) {
    DiagramValueLabel& label = diagramValueLabels[index];
    const int16_t* drag = label.dragOffset;
    if (label.element < 0 || label.element >= lineElementCount || !numberedLineElements) {
        point[0] = (int32_t)(label.ordinate[0] + drag[0]), point[1] = (int32_t)(label.ordinate[1] + drag[1]);
        *side = (int16_t)label.position;
        return;
    }
    const Element* member = numberedLineElements[label.element];
    double t = label.position, base[3], tip[3];
    bool apart = diagramDisplayOrder.separateDiagramsMode == 1 && label.slot >= 0 && label.slot < diagramKindCount;
    for (int i = 0; i < 3; ++i) {
        base[i] = member->nodes[0]->coordinates[i] * (1 - t) + member->nodes[1]->coordinates[i] * t;
        if (apart) base[i] += diagramDisplayOrder.offsets[label.slot][i];
        tip[i] = base[i] + label.scale * label.ordinate[i];
    }
    int32_t at[2];
    projectPointToWindow(base, at);
    projectPointToWindow(tip, point);
    if (drag[0] != 0 || drag[1] != 0) {
        point[0] += drag[0], point[1] += drag[1];
        *side = label.side;
        return;
    }
    int32_t n0[2], n1[2];
    projectPointToWindow(member->nodes[0]->coordinates, n0);
    projectPointToWindow(member->nodes[1]->coordinates, n1);
    label.side = *side = labelSide(n0, n1, at, point);
}

void drawDiagramValueLabelOnView(int32_t index, int16_t colourCode) {
    if (index < 0 || index >= diagramValueLabelCount || !currentViewWindow) return;
    lastLabelAnchor[0] = lastLabelAnchor[1] = -1000;
    beginWindowDrawing(currentViewWindow, 0);
    drawDiagramValueLabel(index, colourCode, diagramValueLabels[index].withUnit != 0);
    endWindowDrawing();
}

void drawDiagramValueLabel(int32_t index, int16_t colourCode, bool withUnit) {
    if (index < 0 || index >= diagramValueLabelCount) return;
    const DiagramValueLabel& label = diagramValueLabels[index];
    if (label.category != diagramAxialValue && std::fabs(label.value) < 1e-15) return;
    int16_t side;
    int32_t at[2];
    computeDiagramLabelAnchor(index, &side, at);
    if (at[0] == lastLabelAnchor[0] && at[1] == lastLabelAnchor[1]) return;
    lastLabelAnchor[0] = at[0], lastLabelAnchor[1] = at[1];
    char text[96];
    composeLabelText(index, withUnit, text, sizeof text);
    const int32_t w = 7;   // character width of the label font
    int32_t n = (int32_t)std::strlen(text), x = at[0], y = at[1];
    // Printed labels stand off their tips in the printer's scale.
    const double f = isPrinting() ? printScale : 1.0;
    auto scaled = [f](double pixels) { return (int32_t)(pixels * f); };
    // The text's origin is its top: the shifts below and right are a line lower.
    if (label.category == diagramAxialValue) {
        x -= scaled(w * n / 3.0);
    } else {
        switch (side) {
        case 0: x -= scaled(w * n / 3.0), y -= scaled(2); break;
        case 1: x -= scaled(w * n / 3.0), y += scaled(6) + 10; break;
        case 2: x += scaled(3), y += scaled(2) + 5; break;
        default: x -= scaled(w * n), y += scaled(2) + 5; break;
        }
    }
    switch (colourCode) {
    case 0: selectBlackPenBrushAndText(); break;
    case 1: selectBluePenBrushAndText(); break;
    case 2: selectRedPenBrushAndText(); break;
    case 3: selectSilverPenBrushAndText(); break;
    default: break;
    }
    drawTextAt(x, y, text);
    selectBlackPenBrushAndText();
}

void redrawSymbolsWithReactions(bool loadsOnly) {
    if (!reactionDisplayForced) return;
    // What a switch or an open assignment window shows already is not drawn twice.
    bool window = activeAttributeWindow != nullptr;
    bool loadsShown = viewSwitches[viewSwitchLoads] || (window && activeAttributeWindow == loadConditionPanel);
    bool supportsShown =
        viewSwitches[viewSwitchBoundaryConditions] || (window && activeAttributeWindow == boundaryConditionPanel);
    bool loads = loadsOnly || !loadsShown, supports = !loadsOnly && !supportsShown;
    if (loads || supports) drawAttributeWindowOverlays(supports, loads);
}

bool matchesDiagramValueSearch(double value) {
    constexpr double tolerance = 1e-5;
    const DiagramExtremesRecord& x = DiagramExtremes;
    const DiagramValueSearchBounds& b = diagramValueSearchBounds;
    switch (toolState[wordValueSearchMode]) {
    case 1: return std::fabs(value - x.maxValue) <= tolerance;
    case 2: return std::fabs(value - x.minValue) <= tolerance;
    case 3: return std::fabs(value - x.extremeValue) <= tolerance;
    case 4: return value >= b.lower - tolerance;
    case 5: return value <= b.upper + tolerance;
    case 6: return value >= b.rangeStart - tolerance && value <= b.rangeEnd + tolerance;
    default: return false;
    }
}

namespace {

// 0.15 of the largest edge of the shells' box over the largest value of the category's
// two pairs (7 the meridional and hoop forces, 8 the moments); -1 when none.
double computeShellResultScale(int16_t category) {
    double box[2][2] = {{1e300, 1e300}, {-1e300, -1e300}}, largest = 0.0;
    int32_t k = 0, first = category == diagramShellMoment ? 4 : 0;
    for (int32_t e = 0; e < modelTables.elementCount && k < axisymmetricShellResultCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isAxisymmetricShellElement(element)) continue;
        const double* values = axisymmetricShellResults + 8 * k++;
        for (int i = first; i < first + 4; ++i) largest = std::max(largest, std::fabs(values[i]));
        for (int n = 0; n < 2; ++n)
            for (int i = 0; i < 2; ++i) {
                double v = element->nodes[n]->coordinates[i];
                box[0][i] = std::min(box[0][i], v), box[1][i] = std::max(box[1][i], v);
            }
    }
    double edge = k > 0 ? std::max(box[1][0] - box[0][0], box[1][1] - box[0][1]) : 0.0;
    return largest >= 1e-29 && edge > 0.0 ? automaticOrdinateShare * edge / largest : -1.0;
}

// The shells' results of the step: the run's in memory, else the step's block.
bool haveShellResults() {
    int32_t n = countAxisymmetricShellElements();
    if (n > 0 && axisymmetricShellResultCount != n) readAxisymmetricShellResults();
    return n > 0 && axisymmetricShellResultCount == n;
}

// Each shell element's diagram runs straight from its start value to its end value,
// normal to its meridian; labels at both.
void drawShellResultDiagrams(int16_t kind, const DiagramDescription& d, const double shift[3]) {
    DisplayScaleFactorsRecord& f = DisplayScaleFactors;
    bool moment = d.category == diagramShellMoment;
    double& automatic = moment ? f.automaticMomentScale : f.automaticForceScale;
    uint8_t& stale = moment ? f.recomputeMomentScale : f.recomputeForceScale;
    if (stale || automatic <= 0.0) {
        automatic = computeShellResultScale(d.category);
        if (automatic > 0.0) stale = 0;
    }
    if (automatic <= 0.0 || d.component < 0) return;
    double scale = automatic * diagramScaleFactor(d.category) * diagramSideSign.force;
    int pair = (moment ? 4 : 0) + 2 * d.component;
    DiagramExtremes.maxValue = -1e29, DiagramExtremes.minValue = 1e29;
    const int16_t pass = 1;
    clearDiagramTintOverlay(pass);
    if (moment) selectRedPen();
    else selectForegroundPen();
    int32_t k = 0;
    for (int32_t e = 0; e < modelTables.elementCount && k < axisymmetricShellResultCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isAxisymmetricShellElement(element)) continue;
        const double* values = axisymmetricShellResults + 8 * k++;
        double a[3], b[3];
        for (int i = 0; i < 3; ++i)
            a[i] = element->nodes[0]->coordinates[i] + shift[i], b[i] = element->nodes[1]->coordinates[i] + shift[i];
        double dr = b[0] - a[0], dz = b[1] - a[1], L = std::sqrt(dr * dr + dz * dz);
        if (L <= 0.0) continue;
        double reversed = element->diagramReversed ? -1.0 : 1.0, normal[2] = {-dz / L * reversed, dr / L * reversed};
        int32_t axis[2][2], tip[2][2];
        double tips[2][3];
        for (int end = 0; end < 2; ++end) {
            const double* at = end ? b : a;
            const double v = values[pair + end];
            tips[end][0] = at[0] + normal[0] * v * scale, tips[end][1] = at[1] + normal[1] * v * scale, tips[end][2] = at[2];
            projectPointToWindow(at, axis[end]);
            projectPointToWindow(tips[end], tip[end]);
        }
        drawStraightDiagramBand(axis, tip, a, b, tips, values + pair, kind);
        for (int end = 0; end < 2; ++end) {
            size_t at = ((size_t)k - 1) * diagramKindCount * 4 + (size_t)kind * 4 + end * 2;
            if (at + 1 < shellEndPixels.size()) shellEndPixels[at] = tip[end][0], shellEndPixels[at + 1] = tip[end][1];
            addWindowLabel(tip[end], labelSide(axis[0], axis[1], axis[end], tip[end]), values[pair + end], scale,
                           d.category);
        }
    }
    applyDiagramTintOverlay(pass);
}

// The shells' meridian displaced, straight between its moved nodes, at 0.1 of the
// shells' size for the largest displacement; the signed end displacements as values.
void drawShellDeflection(int16_t kind, const double shift[3]) {
    DisplayScaleFactorsRecord& f = DisplayScaleFactors;
    if (f.recomputeDeformationScale || f.automaticDeformationScale <= 0.0) {
        double largest = 0.0, box[2][2] = {{1e300, 1e300}, {-1e300, -1e300}};
        int32_t k = 0;
        for (int32_t e = 0; e < modelTables.elementCount && k < axisymmetricShellResultCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            if (!isAxisymmetricShellElement(element)) continue;
            const double* u = axisymmetricShellDisplacements + 6 * k++;
            for (int n = 0; n < 2; ++n) {
                largest = std::max(largest, std::hypot(u[3 * n], u[3 * n + 1]));
                for (int i = 0; i < 2; ++i) {
                    double v = element->nodes[n]->coordinates[i];
                    box[0][i] = std::min(box[0][i], v), box[1][i] = std::max(box[1][i], v);
                }
            }
        }
        double edge = k > 0 ? std::max(box[1][0] - box[0][0], box[1][1] - box[0][1]) : 0.0;
        f.automaticDeformationScale = largest >= 1e-29 && edge > 0.0 ? deformationShare * edge / largest : -1.0;
        if (f.automaticDeformationScale > 0.0) f.recomputeDeformationScale = 0;
    }
    if (f.automaticDeformationScale <= 0.0) return;
    double scale = f.automaticDeformationScale * diagramScaleFactor(diagramDisplacement);
    bool apart = shift[0] != 0.0 || shift[1] != 0.0 || shift[2] != 0.0;
    DiagramExtremes.maxValue = -1e29, DiagramExtremes.minValue = 1e29;
    int32_t k = 0;
    for (int32_t e = 0; e < modelTables.elementCount && k < axisymmetricShellResultCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isAxisymmetricShellElement(element)) continue;
        const double* u = axisymmetricShellDisplacements + 6 * k++;
        double base[2][3], moved[2][3], axis[3] = {0, 0, 0};
        int32_t baseAt[2][2], tip[2][2];
        for (int n = 0; n < 2; ++n) {
            for (int i = 0; i < 3; ++i) base[n][i] = element->nodes[n]->coordinates[i] + shift[i];
            moved[n][0] = base[n][0] + u[3 * n] * scale, moved[n][1] = base[n][1] + u[3 * n + 1] * scale;
            moved[n][2] = base[n][2];
            projectPointToWindow(base[n], baseAt[n]);
            projectPointToWindow(moved[n], tip[n]);
        }
        double L = std::hypot(base[1][0] - base[0][0], base[1][1] - base[0][1]);
        if (L > 0.0) axis[0] = (base[1][0] - base[0][0]) / L, axis[1] = (base[1][1] - base[0][1]) / L;
        if (apart) {
            selectForegroundPen();
            moveToPoint(baseAt[0][0], baseAt[0][1]);
            lineToPoint(baseAt[1][0], baseAt[1][1]);
        }
        selectBluePen();
        moveToPoint(tip[0][0], tip[0][1]);
        lineToPoint(tip[1][0], tip[1][1]);
        for (int n = 0; n < 2; ++n) {
            size_t at = ((size_t)k - 1) * diagramKindCount * 4 + (size_t)kind * 4 + n * 2;
            if (at + 1 < shellEndPixels.size()) shellEndPixels[at] = tip[n][0], shellEndPixels[at + 1] = tip[n][1];
            double v[3] = {u[3 * n], u[3 * n + 1], 0.0};
            addWindowLabel(tip[n], labelSide(baseAt[0], baseAt[1], baseAt[n], tip[n]), signedLength(axis, v), scale,
                           diagramDisplacement);
        }
    }
}

// Shell models show their force, moment and displacement diagrams; the pass otherwise
// as the members'.
void drawShellDiagramPass() {
    shellEndPixels.assign((size_t)std::max<int32_t>(countAxisymmetricShellElements(), 0) * diagramKindCount * 4, -1);
    if (!isSolutionAvailable() || !haveShellResults()) return;
    memberCurveOf.clear();
    int16_t kinds[diagramKindCount], shown = shownKindsInOrder(kinds);
    bool separated = diagramDisplayOrder.separateDiagramsMode == 1;
    const int16_t pass = 1;
    beginDiagramTintOverlay(pass);
    for (int16_t s = 0; s < shown; ++s) {
        DiagramDescription d = describeDiagramKind(619, kinds[s]);
        double shift[3] = {0.0, 0.0, 0.0};
        if (separated && isDiagramDisplaced(kinds[s]))
            for (int i = 0; i < 3; ++i) shift[i] = diagramDisplayOrder.offsets[kinds[s]][i];
        if (d.category == diagramDisplacement) drawShellDeflection(kinds[s], shift);
        else if (d.category == diagramShellForce || d.category == diagramShellMoment)
            drawShellResultDiagrams(kinds[s], d, shift);
    }
    endDiagramTintOverlay(pass);
    drawValueLabels(!diagramDisplayOptions.showDiagramValues);
    selectForegroundPen();
}

}  // namespace

BitmapRef drawMemberDiagramPage() {
    WindowRef view = programMainView();
    if (!view || frameWorkMode != 3 || !isMemberDiagramActive()) return nullptr;
    // The page has the view's size: the printer's scale stays that of the screen. The
    // labels are offered again with the user's edits kept.
    double scale = printScale;
    printScale = 1.0;
    uint8_t fresh = diagramLabelsFresh;
    diagramLabelsFresh = 0;
    BitmapRef bitmap = drawViewPage(view, drawModelScene);
    printScale = scale;
    diagramLabelsFresh = fresh;
    return bitmap;
}

bool loadEmbeddedMemberForces() { return haveEmbeddedMemberForces(); }

int32_t lastEmbeddedDiagramEndPixel(int32_t record, int16_t kind, int end, int axis) {
    size_t at = ((size_t)record * diagramKindCount + kind) * 4 + end * 2 + axis;
    return at < embeddedEndPixels.size() ? embeddedEndPixels[at] : -1;
}

int32_t lastBondDiagramEndPixel(int32_t place, int16_t kind, int end, int axis) {
    size_t at = ((size_t)place * diagramKindCount + kind) * 4 + end * 2 + axis;
    return at < bondEndPixels.size() ? bondEndPixels[at] : -1;
}

int32_t lastShellDiagramEndPixel(int32_t shell, int16_t kind, int end, int axis) {
    size_t at = ((size_t)shell * diagramKindCount + kind) * 4 + end * 2 + axis;
    return at < shellEndPixels.size() ? shellEndPixels[at] : -1;
}

namespace {
void startDiagramBox(int16_t kind);
void growDiagramBox(int16_t kind, const double p[3]);
}  // namespace

namespace {
struct GlOutlinePoint {
    double point[3];
    double parameter, value;
};
}  // namespace

void drawMemberDiagramPass() {
    noteMemberDiagramDrawn();
    for (int c = 0; c < 3; ++c) diagramDisplayOrder.drawnBox[0][c] = 1e300, diagramDisplayOrder.drawnBox[1][c] = -1e300;
    diagramValueLabelCount = 0;
    reactionDisplayForced = 0;
    beginDiagramProbePass();
    ++diagramDisplayOrder.labelTools.passes;
    endPixels.assign((size_t)lineElementCount * diagramKindCount * 4, -1);
    bondEndPixels.assign((size_t)countSlipBarElements() * diagramKindCount * 4, -1);
    embeddedEndPixels.assign((size_t)std::max<int32_t>(embeddedBarCount, 0) * diagramKindCount * 4, -1);
    if (currentFrameResultMenuId() == 619) {
        drawShellDiagramPass();
        return;
    }
    if (!isSolutionAvailable()) return;
    // The geotechnical edition's members have imported sections instead of end forces.
    const bool imported = loadImportedMemberSections();
    bool members = (imported || lineElementResults.allocated) && lineElementCount > 0;
    // Its reactions are a block of their own, drawn with or without member records.
    const bool ownReactions = hasGeotechnicalReactionEntry() && lineElementCount > 0;
    if (members && !imported) {
        loadMemberForcesForStep();
        members = lineElementResults.allocated != 0;
    }
    bool anchors = haveAnchorForces(), bonds = haveBondStresses();
    bool embedded = !isLineElementModel() && haveEmbeddedMemberForces();
    // The records of a model just opened are built by the line above.
    embeddedEndPixels.assign((size_t)std::max<int32_t>(embeddedBarCount, 0) * diagramKindCount * 4, -1);
    if (!members && !anchors && !bonds && !embedded && !ownReactions) return;
    int16_t menu = currentFrameResultMenuId(), kinds[diagramKindCount];
    int16_t shown = shownKindsInOrder(kinds);
    double step = computeDiagramSampleStep();
    std::vector<double> xs(maxSamples + 64);
    std::vector<TintPoint> axisPoints, diagramPoints;
    std::vector<double> stationRatios;
    struct LabelCandidate {
        double x, value;
        int32_t tip[2];
    };
    std::vector<LabelCandidate> candidates;
    findMemberCurves();
    DiagramExtremesRecord listed = DiagramExtremes;
    DiagramDescription listedKind{nullptr, diagramNone, -1};
    // Separated diagrams stand at their offsets; with every shown kind apart the
    // reactions are drawn in place beside them.
    bool separated = diagramDisplayOrder.separateDiagramsMode == 1, reactionsForced = separated && shown > 0;
    for (int16_t s = 0; s < shown; ++s) reactionsForced = reactionsForced && isDiagramDisplaced(kinds[s]);
    reactionDisplayForced = reactionsForced && members;
    const int16_t pass = 1;
    // Inside an OpenGL frame the diagrams go into the frame, whose read-back would cover
    // lines drawn through the window layer.
    const bool gl = isGlFrameOpen();
    std::vector<GlOutlinePoint> glOutline;
    auto drawGlOutline = [&](const double ends[2][3], int16_t kind) {
        CurvePointBuffer.pointCount = (int32_t)glOutline.size();
        growCurvePointBuffer();
        for (size_t i = 0; i < glOutline.size(); ++i) {
            std::copy(glOutline[i].point, glOutline[i].point + 3, CurvePointBuffer.points[i]);
            CurvePointBuffer.parameters[i] = glOutline[i].parameter;
            CurvePointBuffer.values[i] = glOutline[i].value;
        }
        glDiagramFill.fillOn = diagramDisplayOptions.areaFilled ? 1 : 0;
        glDiagramFill.includesFirstPoint = glDiagramFill.includesLastPoint = 1;
        glDiagramFill.diagramKind = kind;
        drawMemberDiagramGl(ends[0], ends[1]);
    };
    // The members' sides are settled once, before the first force or moment diagram.
    MemberDrawingSides sides;
    bool sidesSettled = false;
    beginDiagramTintOverlay(pass);
    for (int16_t s = 0; s < shown; ++s) {
        DiagramDescription d = describeDiagramKind(menu, kinds[s]);
        double shift[3] = {0.0, 0.0, 0.0};
        if (separated && isDiagramDisplaced(kinds[s]))
            for (int i = 0; i < 3; ++i) shift[i] = diagramDisplayOrder.offsets[kinds[s]][i];
        if (!members && d.category != diagramForce && d.category != diagramBondStress &&
            !(ownReactions && d.category == diagramReaction))
            continue;
        if (d.category == diagramBondStress) {
            if (!bonds) continue;
            DiagramExtremes.maxValue = -1e29, DiagramExtremes.minValue = 1e29;
            DiagramExtremes.maxElement = DiagramExtremes.minElement = DiagramExtremes.maxNode = DiagramExtremes.minNode = -1;
            clearDiagramTintOverlay(pass);
            selectForegroundPen();
            drawBondStressDiagrams(kinds[s], shift);
            applyDiagramTintOverlay(pass);
            listed = DiagramExtremes;
            listedKind = d;
            continue;
        }
        if (d.category == diagramReaction) {
            if (isGeotechnicalVariant()) drawGeotechnicalReactions();
            else drawReactionDiagramOfNodes();
            continue;
        }
        if (d.category == diagramDisplacement) {
            drawDeflectedMembers(kinds[s], xs, step, shift);
            continue;
        }
        if (d.category == diagramAxialValue) {
            // Each member's axial force at its middle; an imported one only where it is one
            // value along the member.
            for (int32_t e = 0; e < lineElementCount; ++e) {
                double axes[3][3], L;
                if (!isMemberShown(e) || !memberAxes(e, axes, &L)) continue;
                if (imported && !isImportedAxialForceConstant(e)) continue;
                const double none[3] = {0.0, 0.0, 0.0};
                // Tension in blue, compression in red.
                const double value = computeMemberDiagramValue(e, 0, L / 2);
                addLabel(e, 0.5, none, value, 1.0, diagramAxialValue, -1, value >= 0.0 ? (int16_t)1 : (int16_t)2);
            }
            continue;
        }
        if ((d.category != diagramForce && d.category != diagramMoment) || d.component < 0) continue;
        if (!sidesSettled) settleMemberDrawingSides(&sides), sidesSettled = true;
        // A traveling load's run draws each member's envelopes over all load positions.
        if (members && isTravelingEnvelopeDrawn()) {
            bool ready = prepareTravelingEnvelopes(d.component);
            // The envelopes' scale: the largest value over all positions takes the share of
            // the model that the automatic scale gives a diagram's largest.
            double largest = 0.0;
            for (int32_t e = 0; e < lineElementCount && ready; ++e)
                for (bool upper : {true, false})
                    for (int32_t k = 0; k < travelingEnvelopePointCount(e, upper); ++k) {
                        double ratio, value;
                        int32_t tag;
                        travelingEnvelopePoint(e, upper, k, &ratio, &value, &tag);
                        if (std::fabs(value) < 1e28) largest = std::max(largest, std::fabs(value));
                    }
            double edge = largestMemberBoxEdge();
            if (!ready || largest < 1e-29 || edge <= 0.0) continue;
            double scale = automaticOrdinateShare * edge / largest * diagramScaleFactor(d.category) *
                           (d.category == diagramMoment ? diagramSideSign.moment : diagramSideSign.force);
            DiagramExtremes.maxValue = -1e29, DiagramExtremes.minValue = 1e29;
            startDiagramBox(kinds[s]);
            clearDiagramTintOverlay(pass);
            const int32_t firstLabel = diagramValueLabelCount;
            // Where each member's diagrams stand: the ordinate of a value, a point at a ratio.
            struct Frame {
                double axes[3][3], L, reversed, valueSign;
                const double* side;
                bool drawn;
            };
            std::vector<Frame> frames((size_t)std::max<int32_t>(lineElementCount, 0));
            for (int32_t e = 0; e < lineElementCount && ready; ++e) {
                Frame& f = frames[(size_t)e];
                f.drawn = isMemberShown(e) && memberAxes(e, f.axes, &f.L);
                if (!f.drawn) continue;
                f.side = f.axes[ordinateAxisOf(menu, d.component)];
                const bool flipped = (size_t)e < sides.flipped.size() && sides.flipped[(size_t)e];
                f.reversed = (numberedLineElements[e]->diagramReversed ? -1.0 : 1.0) * (flipped ? -1.0 : 1.0);
                f.valueSign = flipped && d.category == diagramMoment ? -1.0 : 1.0;
            }
            auto pointAt = [&](int32_t e, double ratio, double value, double p[3]) {
                const Frame& f = frames[(size_t)e];
                const double v = f.valueSign * value;
                for (int i = 0; i < 3; ++i)
                    p[i] = numberedLineElements[e]->nodes[0]->coordinates[i] + shift[i] + f.axes[0][i] * ratio * f.L +
                           f.side[i] * v * scale * f.reversed;
            };
            // One position's diagram of every member, from the axis and back to it.
            auto drawPositionDiagram = [&](int32_t position, bool probed) {
                for (int32_t e = 0; e < lineElementCount && ready; ++e) {
                    const int32_t n = frames[(size_t)e].drawn ? travelingPositionPointCount(position, e) : 0;
                    if (n == 0) continue;
                    double p[3], ratio = 0.0, value = 0.0;
                    int32_t w[2];
                    pointAt(e, 0.0, 0.0, p);
                    projectPointToWindow(p, w);
                    moveToPoint(w[0], w[1]);
                    for (int32_t k = 0; k < n; ++k) {
                        travelingPositionPoint(position, e, k, &ratio, &value);
                        pointAt(e, ratio, value, p);
                        projectPointToWindow(p, w);
                        lineToPoint(w[0], w[1]);
                        if (probed) recordDiagramProbeStation(kinds[s], d.category, e, ratio, frames[(size_t)e].valueSign * value, w);
                    }
                    pointAt(e, 1.0, 0.0, p);
                    projectPointToWindow(p, w);
                    lineToPoint(w[0], w[1]);
                }
            };
            // Trace mode: the diagrams of the positions passed, under the envelopes.
            int32_t traceFirst = 0, traceLast = -1;
            if (travelingTraceRange(&traceFirst, &traceLast)) {
                selectLightGreyPen();
                for (int32_t position = traceFirst; position <= traceLast; ++position) drawPositionDiagram(position, false);
            }
            // Of the points at one place the envelope is the most extreme: the other side of
            // a jump a position had there lies inside it.
            struct Place {
                double ratio, value;
                int32_t tag;
            };
            std::vector<std::vector<Place>> placesOf[2];
            for (int u = 0; u < 2; ++u) {
                const bool upper = u == 0;
                placesOf[u].resize(frames.size());
                for (int32_t e = 0; e < lineElementCount && ready && isTravelingEnvelopeShown(upper); ++e) {
                    if (!frames[(size_t)e].drawn) continue;
                    std::vector<Place>& out = placesOf[u][(size_t)e];
                    for (int32_t k = 0; k < travelingEnvelopePointCount(e, upper); ++k) {
                        Place q;
                        travelingEnvelopePoint(e, upper, k, &q.ratio, &q.value, &q.tag);
                        if (!out.empty() && std::fabs(out.back().ratio - q.ratio) <= 1e-9) {
                            if (upper ? q.value > out.back().value : q.value < out.back().value) out.back() = q;
                            continue;
                        }
                        out.push_back(q);
                    }
                }
            }
            // The end labels each joint may take, per envelope: the members meeting there
            // and the envelope's course leaving it along each.
            std::map<const Node*, int16_t> jointLabels[2];
            for (int u = 0; u < 2; ++u) {
                std::map<const Node*, std::vector<EnvelopeJointEnd>> meeting;
                for (int32_t e = 0; e < lineElementCount && ready; ++e) {
                    const std::vector<Place>& q = placesOf[u][(size_t)e];
                    if (q.size() < 2) continue;
                    const Frame& f = frames[(size_t)e];
                    const Curve* curve = (size_t)e < memberCurveOf.size() ? memberCurveOf[(size_t)e] : nullptr;
                    const size_t n = q.size();
                    const double startSlope = (q[1].value - q[0].value) / std::max((q[1].ratio - q[0].ratio) * f.L, 1e-300);
                    const double endSlope = (q[n - 2].value - q[n - 1].value) / std::max((q[n - 1].ratio - q[n - 2].ratio) * f.L, 1e-300);
                    EnvelopeJointEnd a{{f.axes[0][0], f.axes[0][1], f.axes[0][2]}, startSlope, q[0].value, curve};
                    EnvelopeJointEnd b{{f.axes[0][0], f.axes[0][1], f.axes[0][2]}, endSlope, q[n - 1].value, curve};
                    meeting[numberedLineElements[e]->nodes[0]].push_back(a);
                    meeting[numberedLineElements[e]->nodes[1]].push_back(b);
                }
                for (const auto& [node, ends] : meeting) jointLabels[u][node] = envelopeJointLabelCount(ends);
            }
            // One envelope over all members, then the other: each envelope's labels are a
            // run of their own, not joined to the other's at a shared station.
            for (int u = 0; u < 2; ++u) {
                const bool upper = u == 0;
                previousLabelMember = nullptr;
                // The maximum in thin blue, the minimum in pink, whatever the component.
                if (upper) selectThinBluePen();
                else selectPinkPenAndBrush();
                for (int32_t e = 0; e < lineElementCount && ready; ++e) {
                    const Frame& f = frames[(size_t)e];
                    if (!f.drawn) continue;
                    const std::vector<Place>& q = placesOf[u][(size_t)e];
                    const int32_t count = (int32_t)q.size();
                    for (int32_t k = 0; k < count; ++k) {
                        double p[3];
                        pointAt(e, q[(size_t)k].ratio, q[(size_t)k].value, p);
                        growDiagramBox(kinds[s], p);
                        growBox(diagramDisplayOrder.drawnBox, p);
                        int32_t w[2];
                        projectPointToWindow(p, w);
                        if (k == 0) moveToPoint(w[0], w[1]);
                        else lineToPoint(w[0], w[1]);
                        recordDiagramProbeStation(kinds[s], d.category, e, q[(size_t)k].ratio, f.valueSign * q[(size_t)k].value, w);
                    }
                    if (count == 0) continue;
                    // Labels where the envelope turns and at the ends the joints leave them.
                    auto offer = [&](int32_t k) {
                        const double v = f.valueSign * q[(size_t)k].value;
                        double ordinate[3] = {f.side[0] * v * f.reversed, f.side[1] * v * f.reversed, f.side[2] * v * f.reversed};
                        // The label's colour code is the position that gave the value.
                        addLabel(e, q[(size_t)k].ratio, ordinate, v, scale, d.category, labelSlotOf(kinds[s], shift),
                                 (int16_t)std::min<int32_t>(q[(size_t)k].tag, INT16_MAX), true);
                    };
                    auto offerEnd = [&](int32_t k, const Node* node) {
                        int16_t& left = jointLabels[u][node];
                        if (left <= 0) return;
                        --left;
                        offer(k);
                    };
                    // The turns are looked for over the step points only: between two of them
                    // the envelope dips where one position's diagram gives way to the next's.
                    std::vector<double> values;
                    std::vector<int32_t> stepPoint;
                    const double segments = std::max<int32_t>(1, travelingSegmentsPerElement());
                    for (int32_t k = 0; k < count; ++k) {
                        const double grid = q[(size_t)k].ratio * segments;
                        if (std::fabs(grid - std::round(grid)) > 1e-6) continue;
                        values.push_back(q[(size_t)k].value);
                        stepPoint.push_back(k);
                    }
                    offerEnd(0, numberedLineElements[e]->nodes[0]);
                    for (int32_t k : envelopeTurningPoints(values, largest)) offer(stepPoint[(size_t)k]);
                    if (count > 1) offerEnd(count - 1, numberedLineElements[e]->nodes[1]);
                }
            }
            thinTravelingEnvelopeLabels(firstLabel);
            // The current position's diagram over the envelopes.
            if (int32_t position = travelingShownPositionDiagram(); position >= 0) {
                selectGreyPen();
                drawPositionDiagram(position, true);
            }
            // The clicked label's tip marked, its value written when the label is hidden.
            if (int32_t clicked = travelingClickedLabel(); clicked >= firstLabel) {
                int16_t labelSide = 0;
                int32_t tip[2];
                computeDiagramLabelAnchor(clicked, &labelSide, tip);
                selectBlackPen();
                drawPointMarker(PixelPoint{tip[0], tip[1]}, markerTinyCircle);
                if (!diagramValueLabels[clicked].shown) {
                    char text[32];
                    formatContourNumber(diagramValueLabels[clicked].value, text, sizeof text);
                    drawTextAt(tip[0] + 4, tip[1], text);
                }
            }
            // The envelopes' largest and smallest values are written whatever was hidden.
            int32_t most = -1, least = -1;
            for (int32_t i = firstLabel; i < diagramValueLabelCount; ++i) {
                if (most < 0 || diagramValueLabels[i].value > diagramValueLabels[most].value) most = i;
                if (least < 0 || diagramValueLabels[i].value < diagramValueLabels[least].value) least = i;
            }
            if (most >= 0) diagramValueLabels[most].shown = diagramValueLabels[least].shown = 1;
            applyDiagramTintOverlay(pass);
            listed = DiagramExtremes;
            listedKind = d;
            continue;
        }
        double scale = d.category == diagramMoment ? updateAutomaticMomentScale() : updateAutomaticForceScale();
        if (scale <= 0.0) continue;
        scale *= diagramScaleFactor(d.category) *
                 (d.category == diagramMoment ? diagramSideSign.moment : diagramSideSign.force);
        DiagramExtremes.maxValue = -1e29, DiagramExtremes.minValue = 1e29;
        startDiagramBox(kinds[s]);
        clearDiagramTintOverlay(pass);
        if (d.category == diagramMoment) selectRedPen();
        else selectForegroundPen();
        bool frameMembers = d.category == diagramMoment || !frameMemberDiagramsSuppressed();
        // In staged runs the axial force of a curve whose end nodes carry per-stage links is
        // one diagram along the curve's chord; its members are not drawn again.
        std::vector<Curve*> chains;
        if (frameMembers && members && d.component == 0 && d.category == diagramForce && analysisSettings.staged)
            for (int32_t c = 0; c < modelTables.curveCount; ++c)
                if (computeCurveDiagram(kinds[s], modelTables.curveTable[c], false)) chains.push_back(modelTables.curveTable[c]);
        auto onChain = [&](int32_t e) {
            const Curve* head = (size_t)e < memberCurveOf.size() ? memberCurveOf[(size_t)e] : nullptr;
            return head && std::find(chains.begin(), chains.end(), head) != chains.end();
        };
        if (frameMembers && anchors && d.category == diagramForce && d.component == 0) drawAnchorForceDiagrams(scale, shift);
        if (embedded && !embeddedDiagramsSuppressed())
            drawEmbeddedMemberDiagrams(kinds[s], d.component, d.category, ordinateAxisOf(menu, d.component), scale, shift);
        // The probe's picked range in a tint of its own: within the filled area, or alone
        // over the lines once they are drawn.
        const bool rangeShown = isProbeRangeShown(kinds[s]) && !gl;
        struct RangeArea {
            std::vector<TintPoint> axis, diagram;
            std::vector<double> ratios;
            double lo, hi;
        };
        std::vector<RangeArea> rangeAreas;
        for (int32_t e = 0; e < lineElementCount && members && frameMembers; ++e) {
            double axes[3][3], L;
            if (!isMemberShown(e) || onChain(e) || !memberAxes(e, axes, &L)) continue;
            stationRatios.clear();
            double a[3];
            for (int i = 0; i < 3; ++i) a[i] = numberedLineElements[e]->nodes[0]->coordinates[i] + shift[i];
            int32_t n = sampleMemberPositions(e, step, xs.data(), (int32_t)xs.size());
            const double* side = axes[ordinateAxisOf(menu, d.component)];
            // A member turned to the side of its curve draws there; a moment, whose ordinate
            // already stands on the tension side, keeps its place and shows the opposite sign.
            const bool flipped = (size_t)e < sides.flipped.size() && sides.flipped[(size_t)e];
            const double reversed = (numberedLineElements[e]->diagramReversed ? -1.0 : 1.0) * (flipped ? -1.0 : 1.0);
            const double valueSign = flipped && d.category == diagramMoment ? -1.0 : 1.0;
            double last[3] = {0.0, 0.0, 0.0};
            auto pixel = [&](double x, double value, int32_t out[2]) {
                double p[3];
                for (int i = 0; i < 3; ++i) p[i] = a[i] + axes[0][i] * x + side[i] * value * scale * reversed;
                growDiagramBox(kinds[s], p);
                growBox(diagramDisplayOrder.drawnBox, p);
                projectPointToWindow(p, out);
                std::copy(p, p + 3, last);
            };
            int32_t base0[2], base1[2], w[2], axisPixel[2];
            double axisEnds[2][3];
            pixel(L, 0.0, base1);
            std::copy(last, last + 3, axisEnds[1]);
            pixel(0.0, 0.0, base0);
            std::copy(last, last + 3, axisEnds[0]);
            moveToPoint(base0[0], base0[1]);
            axisPoints.clear(), diagramPoints.clear();
            glOutline.clear();
            // Labels at the ends, at the turning points of the diagram and on both sides of
            // concentrated loads, offered in order along the member.
            candidates.clear();
            auto offer = [&](double x, double v, const int32_t tip[2]) {
                candidates.push_back(LabelCandidate{x, v, {tip[0], tip[1]}});
            };
            auto atConcentratedLoad = [&](double x) {
                for (int32_t p = 0; p < memberLoadPieceCount; ++p) {
                    const MemberLoadPiece& piece = memberLoadPieces[p];
                    if (piece.member == e && piece.shape != memberLoadDistributed && std::fabs(piece.x0 - x) <= 1e-12 * L &&
                        pieceWeight(piece) != 0.0)
                        return true;
                }
                return false;
            };
            int32_t samples = 0, pendingTip[2] = {0, 0};
            double before = 0.0, pendingX = 0.0, pendingV = 0.0;
            size_t at = ((size_t)e * diagramKindCount + kinds[s]) * 4;
            for (int32_t k = 0; k < n; ++k)
                for (bool right : {false, true}) {
                    if ((k == 0 && !right) || (k == n - 1 && right)) continue;
                    double v = valueSign * computeMemberDiagramValue(e, d.component, xs[k], right);
                    pixel(xs[k], v, w);
                    recordDiagramProbeStation(kinds[s], d.category, e, L > 0 ? xs[k] / L : 0.0, v, w);
                    if (gl) glOutline.push_back(GlOutlinePoint{{last[0], last[1], last[2]}, L > 0 ? xs[k] / L : 0.0, v});
                    else lineToPoint(w[0], w[1]);
                    pixel(xs[k], 0.0, axisPixel);
                    axisPoints.push_back(TintPoint{axisPixel[0], axisPixel[1]});
                    diagramPoints.push_back(TintPoint{w[0], w[1]});
                    stationRatios.push_back(L > 0 ? xs[k] / L : 0.0);
                    // The two sides of a sample without a jump are one point of the curve.
                    if (samples >= 1 && right && xs[k] == pendingX && v == pendingV) continue;
                    if (k > 0 && k < n - 1 && atConcentratedLoad(xs[k])) offer(xs[k], v, w);
                    if (samples >= 2 && (pendingV - before) * (v - pendingV) < 0.0) offer(pendingX, pendingV, pendingTip);
                    if (k == 0) endPixels[at] = w[0], endPixels[at + 1] = w[1], offer(xs[k], v, w);
                    if (k == n - 1) endPixels[at + 2] = w[0], endPixels[at + 3] = w[1], offer(xs[k], v, w);
                    before = samples >= 1 ? pendingV : v;
                    pendingV = v, pendingX = xs[k], pendingTip[0] = w[0], pendingTip[1] = w[1];
                    ++samples;
                }
            if (gl) drawGlOutline(axisEnds, kinds[s]);
            else lineToPoint(base1[0], base1[1]);
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const LabelCandidate& p, const LabelCandidate& q) { return p.x < q.x; });
            for (const LabelCandidate& c : candidates) {
                double ordinate[3] = {side[0] * c.value * reversed, side[1] * c.value * reversed,
                                      side[2] * c.value * reversed};
                addLabel(e, L > 0 ? c.x / L : 0.0, ordinate, c.value, scale, d.category, labelSlotOf(kinds[s], shift));
            }
            double lo = 0.0, hi = 0.0;
            if (rangeShown && probeRangeOfElement(e, &lo, &hi)) {
                if (isDiagramTintOverlayActive())
                    fillMemberDiagramAreaInRange(axisPoints.data(), diagramPoints.data(), stationRatios.data(),
                                                 (int32_t)axisPoints.size(), lo, hi, true);
                else
                    rangeAreas.push_back(RangeArea{axisPoints, diagramPoints, stationRatios, lo, hi});
            } else {
                fillMemberDiagramArea(axisPoints.data(), diagramPoints.data(), (int32_t)axisPoints.size());
            }
        }
        applyDiagramTintOverlay(pass);
        if (!rangeAreas.empty()) {
            beginDiagramTintOverlay(probeTintPass);
            for (const RangeArea& r : rangeAreas)
                fillMemberDiagramAreaInRange(r.axis.data(), r.diagram.data(), r.ratios.data(), (int32_t)r.axis.size(), r.lo,
                                             r.hi, false);
            applyDiagramTintOverlay(probeTintPass);
            endDiagramTintOverlay(probeTintPass);
        }
        // Each chain clears and applies its own tint, after the members' is applied.
        for (Curve* chain : chains) computeCurveDiagram(kinds[s], chain, true);
        listed = DiagramExtremes;
        listedKind = d;
    }
    endDiagramTintOverlay(pass);
    if (members && showPlasticHinges) drawPlasticHingeMarks();
    if (separated) drawSeparatedDiagramAxesAndCaptions(menu, kinds, shown);
    if (reactionsForced && members) {
        if (isGeotechnicalVariant()) drawGeotechnicalReactions();
        else drawReactionDiagramOfNodes();
    }
    drawDiagramProbeAnnotations();
    drawProbeConnectorLines();
    drawZeroCrossingConnectors();
    // Labels are written once, after every diagram.
    drawValueLabels(!diagramDisplayOptions.showDiagramValues);
    // The extremes of the last force or moment diagram drawn head the view.
    if (listedKind.title) {
        DiagramExtremes = listed;
        std::snprintf(extremeCaptionText, sizeof extremeCaptionText, "%s", listedKind.title);
        drawExtremeValueCaptions(labelUnitOf(listedKind.category));
    }
    selectForegroundPen();
}

namespace {

void startDiagramBox(int16_t kind) {
    if (kind < 0 || kind >= diagramKindCount) return;
    diagramDisplayOrder.drag.measured[kind] = 1;
    for (int c = 0; c < 3; ++c) diagramDisplayOrder.drag.boxes[kind][0][c] = 1e29, diagramDisplayOrder.drag.boxes[kind][1][c] = -1e29;
}

void growDiagramBox(int16_t kind, const double p[3]) {
    if (kind < 0 || kind >= diagramKindCount) return;
    for (int c = 0; c < 3; ++c) {
        diagramDisplayOrder.drag.boxes[kind][0][c] = std::min(diagramDisplayOrder.drag.boxes[kind][0][c], p[c]);
        diagramDisplayOrder.drag.boxes[kind][1][c] = std::max(diagramDisplayOrder.drag.boxes[kind][1][c], p[c]);
    }
}

void growBox(double box[2][3], const double p[3]) {
    for (int c = 0; c < 3; ++c) box[0][c] = std::min(box[0][c], p[c]), box[1][c] = std::max(box[1][c], p[c]);
}

bool hasDiagramBox(int16_t kind) {
    return diagramDisplayOrder.drag.measured[kind] && diagramDisplayOrder.drag.boxes[kind][0][0] <= diagramDisplayOrder.drag.boxes[kind][1][0];
}

bool overlapOnAxis(const double a[2][3], const double b[2][3], int c) { return a[0][c] <= b[1][c] && b[0][c] <= a[1][c]; }

bool isShownKind(int16_t k) { return diagramDisplayOrder.order[k] >= 0; }

}  // namespace

void snapDiagramOffsets(int16_t kind) {
    double members[2][3];
    for (int c = 0; c < 3; ++c) members[0][c] = 1e29, members[1][c] = -1e29;
    for (int32_t e = 0; e < lineElementCount && numberedLineElements; ++e)
        for (int k = 0; k < 2; ++k) growBox(members, numberedLineElements[e]->nodes[k]->coordinates);
    double widen = 20.0 / viewScale();
    for (int c = 0; c < 3; ++c) members[0][c] -= widen, members[1][c] += widen;
    int dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    bool moved = false;
    for (int16_t k = 0; k < diagramKindCount; ++k) {
        if ((kind >= 0 && k != kind) || !isShownKind(k) || !hasDiagramBox(k)) continue;
        double* offset = diagramDisplayOrder.offsets[k];
        for (int c = 0; c < dimension; ++c) {
            double best = 1e29, target = 0.0;
            bool found = false;
            if (overlapOnAxis(diagramDisplayOrder.drag.boxes[k], members, c) && std::fabs(offset[c]) < best)
                best = std::fabs(offset[c]), target = 0.0, found = true;
            for (int16_t q = 0; q < diagramKindCount; ++q) {
                if (q == k || !isShownKind(q) || !hasDiagramBox(q)) continue;
                if (!overlapOnAxis(diagramDisplayOrder.drag.boxes[k], diagramDisplayOrder.drag.boxes[q], c)) continue;
                double d = std::fabs(offset[c] - diagramDisplayOrder.offsets[q][c]);
                if (d < best) best = d, target = diagramDisplayOrder.offsets[q][c], found = true;
            }
            if (found) offset[c] = target, moved = true;
        }
    }
    if (moved) redrawGraphicView(-1, false, false);
}

bool beginDiagramDrag(int32_t x, int32_t y) {
    DiagramDragState& g = diagramDisplayOrder.drag;
    if (!isLineElementModel() || lineElementCount <= 0) return false;
    // The kind whose drawn box, widened by 10 pixels, holds the pointer; the smallest wins.
    int16_t picked = -1;
    double smallest = 1e300;
    for (int16_t k = 0; k < diagramKindCount; ++k) {
        if (!isShownKind(k) || !hasDiagramBox(k)) continue;
        int32_t lo[2], hi[2];
        double a[3] = {g.boxes[k][0][0], g.boxes[k][0][1], 0.0}, b[3] = {g.boxes[k][1][0], g.boxes[k][1][1], 0.0};
        projectPointToWindow(a, lo);
        projectPointToWindow(b, hi);
        int32_t left = std::min(lo[0], hi[0]) - 10, right = std::max(lo[0], hi[0]) + 10;
        int32_t top = std::min(lo[1], hi[1]) - 10, bottom = std::max(lo[1], hi[1]) + 10;
        if (x < left || x > right || y < top || y > bottom) continue;
        double area = (double)(right - left) * (bottom - top);
        if (area < smallest) smallest = area, picked = k;
    }
    if (picked < 0) return false;
    // Window pixels to model x and y, from the projection of the unit axes; unrounded, so
    // that a long pull keeps the diagram under the pointer.
    double o[3] = {0, 0, 0}, ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
    double po[3], px[3], py[3];
    projectPointToScreen(o, po, 3);
    projectPointToScreen(ux, px, 3);
    projectPointToScreen(uy, py, 3);
    double j00 = px[0] - po[0], j10 = px[1] - po[1], j01 = py[0] - po[0], j11 = py[1] - po[1];
    double det = j00 * j11 - j01 * j10;
    if (std::fabs(det) < 1e-12) return false;
    g.pixelToModel[0][0] = j11 / det, g.pixelToModel[0][1] = -j01 / det;
    g.pixelToModel[1][0] = -j10 / det, g.pixelToModel[1][1] = j00 / det;
    std::memcpy(g.savedOffsets, diagramDisplayOrder.offsets, sizeof g.savedOffsets);
    g.savedMode = diagramDisplayOrder.separateDiagramsMode;
    g.kind = picked;
    g.press[0] = x, g.press[1] = y;
    for (int c = 0; c < 3; ++c) g.base[c] = diagramDisplayOrder.offsets[picked][c];
    g.dragging = 1;
    diagramDisplayOrder.separateDiagramsMode = 1;
    return true;
}

void moveDiagramDrag(int32_t x, int32_t y) {
    DiagramDragState& g = diagramDisplayOrder.drag;
    if (!g.dragging) return;
    double dx = x - g.press[0], dy = y - g.press[1];
    double* offset = diagramDisplayOrder.offsets[g.kind];
    offset[0] = g.base[0] + g.pixelToModel[0][0] * dx + g.pixelToModel[0][1] * dy;
    offset[1] = g.base[1] + g.pixelToModel[1][0] * dx + g.pixelToModel[1][1] * dy;
    redrawGraphicView(-1, false, false);
}

void endDiagramDrag(int32_t x, int32_t y) {
    DiagramDragState& g = diagramDisplayOrder.drag;
    if (!g.dragging) return;
    g.dragging = 0;
    if (x == g.press[0] && y == g.press[1]) {
        // A click: nothing was pulled.
        std::memcpy(diagramDisplayOrder.offsets, g.savedOffsets, sizeof g.savedOffsets);
        diagramDisplayOrder.separateDiagramsMode = g.savedMode;
        redrawGraphicView(-1, false, false);
        return;
    }
    g.dragging = 1;
    moveDiagramDrag(x, y);
    g.dragging = 0;
    if (diagramDisplayOrder.draggedKinds[0] == -1) diagramDisplayOrder.draggedKinds[0] = g.kind;
    if (diagramDisplayOptions.extra.autoAlignSeparatedDiagrams) snapDiagramOffsets(g.kind);
    redrawGraphicView(-1, false, false);
}

void drawPlasticHingeMarks() {
    const LineElementResults& r = lineElementResults;
    if (!isMaterialNonlinearStatic() || !r.allocated || !r.nodeHingeStep || !r.failedAttemptHingeStep) return;
    selectRedPen();
    // A step shows the hinges formed by its increment; an attempt given up shows its own.
    int32_t increments = resultArea.resultStepCatalogue[nonlinearStepList].count;
    for (int32_t n = 0; n < r.nodeCount && n < numberedNodeCount; ++n) {
        int16_t h = r.nodeHingeStep[n];
        if (h != 0 && (increments < 2 || CurrentResultStep.loadIncrement >= h - 1))
            drawMarkerAtModelPoint(numberedNodes[n]->coordinates, markerLargeSquare);
        else if (h == 0 && r.failedAttemptHingeStep[n] != 0)
            drawMarkerAtModelPoint(numberedNodes[n]->coordinates, markerLargeCross);
    }
    selectForegroundPen();
}

int16_t findLatestDiagramKind() {
    int16_t latest = -1;
    for (int16_t k = 0; k < diagramKindCount; ++k)
        if (diagramDisplayOrder.order[k] >= 0 && (latest < 0 || diagramDisplayOrder.order[k] > diagramDisplayOrder.order[latest]))
            latest = k;
    return latest;
}

void trackDiagramExtremes(int32_t element, double value) {
    DiagramExtremesRecord& x = DiagramExtremes;
    if (value > x.maxValue) x.maxValue = value, x.maxElement = element, x.maxNode = -1;
    if (value < x.minValue) x.minValue = value, x.minElement = element, x.minNode = -1;
    x.extremeValue = std::fabs(x.minValue) < std::fabs(x.maxValue) ? x.maxValue : x.minValue;
}

void trackDiagramExtremesAtStation(int32_t element, double position, double value) {
    DiagramExtremesRecord& x = DiagramExtremes;
    bool newMax = value > x.maxValue, newMin = value < x.minValue;
    trackDiagramExtremes(element, value);
    if (!(newMax || newMin) || element < 0 || element >= lineElementCount) return;
    const Element* e = numberedLineElements[element];
    const Node* end = position < 1e-9 ? e->nodes[0] : position > 1.0 - 1e-9 ? e->nodes[1] : nullptr;
    int32_t node = -1;
    for (int32_t i = 0; end && i < modelTables.nodeCount && node < 0; ++i)
        if (modelTables.nodeTable[i] == end) node = i;
    if (newMax) x.maxNode = node;
    if (newMin) x.minNode = node;
}

void drawExtremeValueCaptions(const ResultUnit* unit) {
    const ContourScaleFrameRecord& f = ContourScaleFrame;
    const DiagramExtremesRecord& x = DiagramExtremes;
    // Laid out in label cells of the size class, as the contour captions are.
    updateLabelCharSize();
    const int32_t w = labelCharWidth, h = labelCharHeight;
    FontRef before = selectScaledLabelFont();
    int32_t left = f.captionX;
    char prefix[32] = "";
    if (analysisSettings.staged)
        std::snprintf(prefix, sizeof prefix, "<Step %d>", (int)stageTables.currentStageIndex + 1);
    std::snprintf(extremeCaptionLines[0], sizeof extremeCaptionLines[0], "%s%s", prefix, extremeCaptionText);
    // Values never found (the sentinels) read 0.
    char value[32];
    formatContourNumber(x.maxValue <= -1e29 ? 0.0 : x.maxValue, value, sizeof value);
    std::snprintf(extremeCaptionLines[1], sizeof extremeCaptionLines[1], "Max. Value=%s", value);
    formatContourNumber(x.minValue >= 1e29 ? 0.0 : x.minValue, value, sizeof value);
    std::snprintf(extremeCaptionLines[2], sizeof extremeCaptionLines[2], "Min. Value=%s", value);
    size_t longest = 0;
    for (int k = 0; k < 3; ++k) {
        drawTextOutlined(left, f.captionY + k * h, extremeCaptionLines[k], setInverseForegroundTextColor,
                         setForegroundTextColor);
        longest = std::max(longest, std::strlen(extremeCaptionLines[k]));
    }
    // Where each extreme is: its node, else its element (1-based numbers in table order).
    for (int k = 1; k < 3; ++k) {
        int32_t node = k == 1 ? x.maxNode : x.minNode, element = k == 1 ? x.maxElement : x.minElement;
        char* where = extremeCaptionLines[k + 2];
        where[0] = 0;
        if (node >= 0) std::snprintf(where, sizeof extremeCaptionLines[0], "  (Node %d)", (int)node + 1);
        else if (element >= 0) std::snprintf(where, sizeof extremeCaptionLines[0], "  (Element %d)", (int)element + 1);
        if (where[0])
            drawTextOutlined(left + 16 * w, f.captionY + k * h, where, setInverseForegroundTextColor,
                             setForegroundTextColor);
        longest = std::max(longest, (size_t)16 + std::strlen(where));
    }
    if (before) selectFont(before);
    if (unit) drawMemberDiagramUnitLabel(left, f.captionY + 2 * h, *unit);
    resultCaptionBox = {(int16_t)(left + w * (int32_t)longest), (int16_t)(f.captionY + 30), 1, 1};
}

bool isUndeformedModelHidden() {
    if (diagramDisplayOrder.latestCategory != diagramDisplacement || showUndeformedShape) return false;
    int16_t menu = currentFrameResultMenuId();
    for (int16_t k = 0; k < diagramKindCount; ++k)
        if (diagramDisplayOrder.order[k] >= 0 && describeDiagramKind(menu, k).category != diagramDisplacement) return false;
    return true;
}

bool areMemberCurvesLeftOut() {
    return areMembersOnElasticLines() || (frameWorkMode == 3 && isUndeformedModelHidden());
}

void refreshDiagramView() { redrawGraphicView(-1, false, true); }

void reverseDiagramSide() {
    switch (diagramDisplayOrder.latestCategory) {
    case diagramAxialValue: case diagramForce: case diagramShellForce: case diagramShellMoment:
        diagramSideSign.force = (int16_t)-diagramSideSign.force; break;
    case diagramMoment: diagramSideSign.moment = (int16_t)-diagramSideSign.moment; break;
    case diagramBondStress: diagramSideSign.bondStress = (int16_t)-diagramSideSign.bondStress; break;
    default: break;
    }
    refreshDiagramView();
}

namespace {

// Flips a mark on the picked members: the selected elements under an element
// selection tool, every element of the selected curves and their chains under a
// curve selection tool; any other tool picks no member.
void toggleMemberMarks(uint8_t Element::*mark) {
    int16_t tool = toolState[wordCurrentTool];
    bool elements = isElementSelectionTool(tool), curves = isCurveSelectionTool(tool);
    if (elements || curves)
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            bool whole = false;
            // A selected curve takes the sub-curves chained after it.
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next) {
                whole = whole || (curves && s->selected);
                for (int32_t k = 0; k < s->lineElementCount; ++k) {
                    Element* element = s->lineElements[k];
                    if (element && (whole || (elements && element->selected))) element->*mark = element->*mark ? 0 : 1;
                }
            }
        }
    refreshDiagramView();
}

void clearMemberMarks(uint8_t Element::*mark) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t k = 0; k < s->lineElementCount; ++k)
                if (s->lineElements[k]) s->lineElements[k]->*mark = 0;
}

}  // namespace

bool isSelectedMembersOnlyActive() { return diagramDisplayOptions.selectedMembersOnly != 0 && !diagramDisplayOrder.noMemberSelected; }

void updateNoMemberSelectedFlag() {
    diagramDisplayOrder.noMemberSelected = 0;
    if (!isGreenhouseVariant()) return;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            if (s->selected) return;
    diagramDisplayOrder.noMemberSelected = 1;
}

void toggleElementDirectionMarks() { toggleMemberMarks(&Element::diagramReversed); }
void toggleValueSignMarks() { toggleMemberMarks(&Element::diagramSignReversed); }
void clearElementDirectionMarks() { clearMemberMarks(&Element::diagramReversed); }
void clearValueSignMarks() { clearMemberMarks(&Element::diagramSignReversed); }

void initMemberDiagramDefaults() {
    for (int16_t k = 0; k < diagramKindCount; ++k) diagramDisplayOrder.order[k] = diagramDisplayOrder.previousOrder[k] = -1;
    diagramDisplayOrder.latestCategory = -1;
    resetDiagramOptions();
    setLoadUnderlayPainter(drawProbeLoadArea);
}

void resetDiagramOptions() {
    // The imported sections belong to the model that was open.
    importedSectionsUnit = ImportedMemberSections{};
    diagramSideSign = DiagramSideSign{1, -1, -1};
    showUndeformedShape = 1;
    diagramDisplayOrder.separateDiagramsMode = 0;
    collectDiagrams();
}

void collectDiagrams() {
    DiagramDisplayOrder& d = diagramDisplayOrder;
    for (int16_t k = 0; k < diagramKindCount; ++k) d.offsets[k][0] = d.offsets[k][1] = d.offsets[k][2] = 0.0;
    d.draggedKinds[0] = d.draggedKinds[1] = d.placedKinds[0] = d.placedKinds[1] = -1;
}

bool isDiagramDisplaced(int16_t kind) {
    if (kind < 0 || kind >= diagramKindCount) return false;
    int dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    for (int i = 0; i < dimension; ++i)
        if (std::fabs(diagramDisplayOrder.offsets[kind][i]) > 1e-15) return true;
    return false;
}

void prepareSeparatedDiagrams() {
    // One of each: axial force, shear, moment, displacement; a later kind of a class
    // takes its place.
    int16_t menu = currentFrameResultMenuId(), found[4] = {-1, -1, -1, -1};
    for (int16_t k = 0; k < diagramKindCount; ++k) {
        if (diagramDisplayOrder.order[k] < 0) continue;
        DiagramDescription d = describeDiagramKind(menu, k);
        if (d.category == diagramForce) found[d.component == 0 ? 0 : 1] = k;
        else if (d.category == diagramMoment) found[2] = k;
        else if (d.category == diagramDisplacement) found[3] = k;
    }
    PixelRect client{0, 0, 0, 0};
    if (WindowRef view = programMainView()) getClientRect(view, &client);
    double height = client.bottom - client.top, step = height / (viewScale() * 5.0) * 0.9;
    DiagramDisplayOrder& d = diagramDisplayOrder;
    int16_t placed = 0;
    for (int16_t kind : found) {
        if (kind < 0) continue;
        d.offsets[kind][1] = -step * (placed + 1);
        d.placedKinds[0] = d.placedKinds[1], d.placedKinds[1] = kind;
        ++placed;
    }
}

void toggleSeparateDiagrams() {
    int16_t& mode = diagramDisplayOrder.separateDiagramsMode;
    if (mode == 0) prepareSeparatedDiagrams(), mode = 1;
    else mode = mode == 1 ? 2 : 1;
}

void resetMemberDiagrams() {
    selectionState.continuationSwitch = 0;
    clearShownDiagrams();
    diagramDisplayOrder.separateDiagramsMode = 0;
    collectDiagrams();
    refreshDiagramView();
}

bool modelHasBeamOrTrussMembers() {
    if (isLineElementModel()) return true;
    return modelHasMemberElements() && lineMemberType != elementAxisymmetricShell;
}

bool isMemberDiagramSelected() { return modelHasMemberElements() && diagramDisplayOrder.latestCategory >= 0; }

bool isMemberDiagramActive() {
    if (!isSolutionAvailable()) return false;
    if (!anyDiagramShown()) {
        diagramDisplayOrder.latestCategory = -1;
        return false;
    }
    if (modelHasMemberElements()) return true;
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (isAnchorElement(modelTables.elementTable[e])) return true;
    return false;
}
void initMemberRendering() {}
void resetInfluenceLines() { initInfluenceLineSettings(); }
void clearShownDiagrams() {
    for (int16_t k = 0; k < diagramKindCount; ++k) {
        diagramDisplayOrder.previousOrder[k] = diagramDisplayOrder.order[k];
        diagramDisplayOrder.order[k] = -1;
    }
    diagramDisplayOrder.latestCategory = -1;
    diagramValueLabelCount = 0;
    diagramLabelsFresh = 1;
    resetDiagramProbe();
}
void resetInfluenceLinePanel() {}
void resetFrameSectionDisplay() {
    memberSectionMode = 0;
    memberComponentChoice = 1;
    sectionContourHintShown = 0;
    // The element the panel showed is gone with the model.
    if (frameSectionPanel && isWindow(frameSectionPanel)) closeWindowQuietly(frameSectionPanel);
    frameSectionPanel = nullptr;
    frameSectionElement = nullptr;
    frameSectionQuarterTurns = 0;
    frameSectionFlipX = frameSectionFlipY = 0;
    discardFrameSectionImage();
    memberSectionProbe = {nullptr, 0.0, 0.0};
}
void resetMemberDiagramDisplay() {
    resetMemberProbe();
    resetDiagramProbe();
    resetMemberDiagramProbe();
}
namespace {
// A probe point follows the pointer; the view is drawn again when it moved to a member.
void trackValueProbe(bool second, uint8_t* shown) {
    PixelPoint at = cursorPointInView();
    const MemberDiagramProbe& probe = memberDiagramProbe();
    if (*shown && at.x == probe.lastPointer.x && at.y == probe.lastPointer.y) return;
    if (!probeMemberDiagramAt(at, second)) return;
    noteValueProbePointer(at);
    *shown = 1;
    redrawGraphicView(-1, false, false);
}
void endValueProbe(uint8_t* shown) {
    *shown = 0;
    if (!memberDiagramProbe().active) return;
    resetMemberDiagramProbe();
    redrawGraphicView(-1, false, false);
}
}  // namespace
// The label tools' hover halves share the keys of the probe.
void trackMemberProbeShiftCtrl() {
    hoverLabelChoosing(cursorPointInView());
    trackValueProbe(true, &memberProbeShownA);
}
void trackMemberProbeCtrl() {
    hoverLabelHiding(cursorPointInView());
    trackValueProbe(false, &memberProbeShownB);
}
// The Alt probe reads one point like Ctrl; letting Alt go leaves its values on the screen.
void trackMemberProbeAlt() {
    hoverLabelMoving(cursorPointInView());
    trackValueProbe(false, &memberProbeShownC);
}
void endMemberProbeA() { endValueProbe(&memberProbeShownA); }
void endMemberProbeB() { endValueProbe(&memberProbeShownB); }
void trackFrameSectionPanel() {}

bool modelHasMemberElements() {
    if (isLineElementModel()) return true;
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t e = 0; e < s->lineElementCount; e++)
                if (isImportedMemberPropertySet(getPropertySetOfObject(s->lineElements[e])) ||
                    isEmbeddedPropertySet(getPropertySetOfObject(s->lineElements[e])))
                    return true;
    return false;
}


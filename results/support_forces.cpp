// The nodal reaction window (template 313) and its drawings over the main view's image:
// each drawing starts again from the snapshot taken at opening (Shift adds to the last).
#include "results/support_forces.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/windows/load_window.h"
#include "geometry/curve_chains.h"
#include "geometry/element_normals.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "attributes/records/attribute_set_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "results/contours_animation.h"
#include "results/diagram_scale.h"
#include "results/result_items.h"
#include "results/diagram_tint.h"
#include "results/member_diagrams.h"
#include "results/multi_step_view.h"
#include "results/nodal_reaction_computation.h"
#include "results/result_windows.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The single state record of the window. The functions here reach it through the reference named
// display, and other code through nodalReactionDisplay(). Closing the window clears just the
// handle, so the component, scale and graph preference carry over to the next opening until
// resetNodalReactionDisplay replaces the record.
NodalReactionDisplay displayRecord;

#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

constexpr uint16_t nodalReactionDialog = 313;
constexpr const char* reactionNotStored =
    "To obtain the nodal reaction, \"Reaction\" item should be checked in \"Analysis Output Items...\" option before solving!";

const DialogItemTemplate nodalReactionItems[] = {
    {reactionComponentCombo, itemComboBox, "", 4, 4, 132, 90, 0},
    {20, itemStaticText, "Reaction scale", 4, 20, 132, 10, itemStyleCentred},
    {reactionTrackbar, itemTrackbar, "", 4, 31, 100, 14, 0},
    {reactionScaleCombo, itemComboBox, "", 4, 48, 50, 90, 0},
    {21, itemGroupBox, "Selection Object", 4, 64, 132, 24, 0},
    {reactionNodeRadio, itemRadioButton, "Node", 8, 74, 36, 10, itemStyleGroup},
    {reactionCurveRadio, itemRadioButton, "Curve", 46, 74, 38, 10, 0},
    {reactionSurfaceRadio, itemRadioButton, "Surface", 86, 74, 46, 10, 0},
    {22, itemGroupBox, "Representation of the reaction forces", 4, 90, 132, 24, 0},
    {reactionArrowsRadio, itemRadioButton, "By arrows", 8, 100, 60, 10, itemStyleGroup},
    {reactionGraphRadio, itemRadioButton, "By graph", 70, 100, 60, 10, 0},
    {reactionHintText, itemStaticText, "Click the node(s)", 4, 118, 132, 10, 0},
    {23, itemStaticText, "to show reaction forces", 4, 128, 132, 10, 0},
};

// Declared ahead of its definition because the template below stores its address.
intptr_t nodalReactionProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate nodalReactionTemplate[] = {
    {nodalReactionDialog, "Nodal Reacion", 140, 142, nodalReactionItems, COUNT(nodalReactionItems), nodalReactionProc}};
DialogTemplateTable nodalReactionTemplates(nodalReactionTemplate, 1);

NodalReactionDisplay& display = displayRecord;

bool reactionOutputOn() { return modelFileState.analysisOptionFlags[outputReaction] != 0; }

// The combo entries after "Draw Force Components" by analysis kind, each with its
// Chinese twin for that interface language.
struct ComponentEntry {
    const char* english;
    const char* chinese;
    // Kept in display.entryCodes beside the combo. The drawing goes by the entry's position in the
    // list, not by this code.
    int16_t code;
};
constexpr ComponentEntry entryFx{"Draw Fx", "绘制 Fx", 0}, entryFy{"Draw Fy", "绘制 Fy", 1},
    entryFz{"Draw Fz", "绘制 Fz", 2}, entryMx{"Draw Mx", "绘制 Mx", 3}, entryMy{"Draw My", "绘制 My", 4},
    entryMz{"Draw Mz", "绘制 Mz", 5};
struct ComponentEntries {
    ComponentEntry entries[6];
    int16_t count;
};
// The order of entries must follow the node's DOF order, since the chosen position becomes the
// index into the six forces. For kind 8, "Draw Mz" is the third entry after "Draw Force
// Components", so it selects forces[2], the rotation that follows the two translations. Unused
// places stay null and are kept out of the combo by count.
ComponentEntries entriesOfKind(int16_t kind) {
    switch (kind) {
    case 3: return {{entryFz, entryMx, entryMy}, 3};
    case 4: case 9: return {{entryFx, entryFy, entryFz, entryMx, entryMy, entryMz}, 6};
    case 5: case 7: return {{entryFx, entryFy, entryFz}, 3};
    case 8: case 22: return {{entryFx, entryFy, entryMz}, 3};
    default: return {{entryFx, entryFy}, 2};
    }
}

// Translational DOFs of the node's forces: the plate has its one force across, as z.
int16_t translationCount() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (kind == elementPlate) return 1;
    const DofLayout& d = analysisSetup.dofLayout;
    int16_t t = (int16_t)(d.translationEnd - d.firstTranslation);
    return t > 0 ? t : analysisSettings.analysisDimension;
}

// Where the forces come from in one drawing.
struct ForceSource {
    bool stored = false;
    int32_t count = 0;
    // Loads the nodal reactions of the current step as the active result component, after which
    // getResultValue(i) reads them for i below count. False means the caller has to obtain the
    // forces another way.
    bool prepare() {
        // The four selection globals are copied here and written back after the load, so reading
        // reactions leaves the user's choice of result as it was, whether the load succeeds or
        // not.
        int32_t item = currentResultItem, component = currentResultComponent, selector = currentResultSelector,
                location = currentResultLocation;
        const int16_t group = loadCurrentResultStep() ? nodalReactionGroup() : (int16_t)-1;
        // The order of the tests matters: a group of -1, from a step that did not load, must be
        // ruled out before it indexes the result directory.
        stored = group >= 0 && resultArea.resultDirectory[group] != 0 &&
                 loadResultComponent(group, 0, 1, evaluateStoredComponent, &count);
        currentResultItem = item, currentResultComponent = component, currentResultSelector = selector,
        currentResultLocation = location;
        return stored;
    }
};

// The row of six reactions that a static line-element model keeps for the node, or null to send
// the caller on to the stored or recomputed reactions. The numbered index is checked at both ends
// because a negative one, or one beyond the results' node count, has no row.
const double* memberReactionRow(const Node* node) {
    const LineElementResults& r = lineElementResults;
    if (!isLineElementModel() || isDynamicStructural() || !r.allocated || !r.nodalReactions) return nullptr;
    if (node->numberedNodeIndex < 0 || node->numberedNodeIndex >= r.nodeCount) return nullptr;
    return nodalReactionsOf(node->numberedNodeIndex);
}

PixelPoint screenPointOf(const Node* node) {
    return PixelPoint{(int32_t)node->screenCoordinates[0], (int32_t)node->screenCoordinates[1]};
}

// The label of an arrow at its tip, on the side away from the arrow.
void addValueLabel(PixelPoint base, PixelPoint tip, double value) {
    int32_t dx = tip.x - base.x, dy = tip.y - base.y;
    int16_t placement = std::abs(dx) > std::abs(dy) ? (dy < 0 ? 0 : 1) : (dx > 0 ? 2 : 3);
    const int32_t at[2] = {tip.x, tip.y};
    addDiagramValueLabel(at, placement, value, 1.0, diagramReaction);
}

// Labels are gathered while the arrows are drawn and written here in one pass, so the text lies
// over the arrows. The count must be read after the gathering is complete.
void drawValueLabels() {
    selectHighlightPenAndBrush();
    drawDiagramValueLabels();
    display.labelCount = diagramValueLabelCount;
}

// Draws one symbol per DOF, or just the chosen one; a negative chosen means all of them. The loop
// stops at six because forces holds no more, even when the node has more DOFs.
void drawNodeReactionArrows(const Node* node, const double forces[6], int16_t chosen) {
    int16_t translations = translationCount();
    bool plate = analysisSettings.activeAnalysisKind == elementPlate;
    int16_t n = node->dofCount < 6 ? node->dofCount : (int16_t)6;
    for (int16_t c = 0; c < n; ++c) {
        if (chosen >= 0 && c != chosen) continue;
        PixelPoint point = screenPointOf(node), tip = point;
        // A throwaway load set dresses the reaction up as a static nodal load, so that the load
        // window's symbol routines can draw it.
        LoadSet scratch{};
        scratch.dynamicState = loadStatic;
        scratch.values[0] = forces[c];
        if (c < translations) {
            scratch.loadKind = loadNodalForce;
            scratch.direction = plate ? (int16_t)2 : c;
            double direction[3] = {0, 0, 0};
            direction[scratch.direction] = 1.0;
            selectPinkPen();
            drawPointLoadSymbol(&scratch, forces[c], direction, point, &tip);
        } else {
            scratch.loadKind = loadNodalMoment;
            // Turns the DOF number into a rotation axis. On a plate DOF 0 is the force, so DOF 1
            // gives axis 0 and DOF 2 gives axis 1. With two translations the rotation is about z,
            // axis 2. With three translations DOF 4 gives axis 1, which is y.
            int16_t axis = plate ? (int16_t)(c - 1) : translations == 2 ? (int16_t)2 : (int16_t)(c - translations);
            scratch.direction = axis;
            PixelPoint end = point;
            selectPinkPen();
            drawMomentLoadSymbol(&scratch, forces[c], axis, &point, &end);
            tip = end;
            // The moment routine receives point by address and may move it, so the node's own
            // position is taken again before the label is placed.
            point = screenPointOf(node);
        }
        addValueLabel(point, tip, forces[c]);
    }
}

// The nodes a drawing covers, by the selection kind, each once.
bool collectNodesToDraw(std::vector<const Node*>* nodes) {
    // Nodes shared by neighbouring curves, chain segments or meshes are dropped on their second
    // appearance; otherwise their arrows and labels would be drawn twice. The search is linear, so
    // the cost grows with the square of the number of nodes.
    auto add = [nodes](const Node* n) {
        if (!n) return;
        for (const Node* m : *nodes)
            if (m == n) return;
        nodes->push_back(n);
    };
    switch (pickState.highlightKind) {
    case highlightCurves:
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            if (!curve->selected) continue;
            // A selected curve stands for its whole chain, so the nodes of the segments linked
            // behind it are taken too.
            for (const Curve* s = curve; s; s = s->next)
                for (int16_t k = 0; k < s->nodeCount; ++k) add(s->nodes[k]);
        }
        return true;
    case highlightSurfaceMeshes: case highlightVolumeMeshes: {
        bool surfaces = pickState.highlightKind == highlightSurfaceMeshes;
        bool any = false;
        int32_t count = surfaces ? modelTables.surfaceMeshCount : modelTables.volumeMeshCount;
        for (int32_t m = 0; m < count; ++m)
            any |= surfaces ? modelTables.surfaceMeshTable[m]->selected != 0 : modelTables.volumeMeshTable[m]->selected != 0;
        // With no mesh selected there is nothing to confirm, so the question is skipped.
        if (!any) return true;
        if (!askOkCancel(surfaces ? "Do you really intend to display the nodal forces on all the nodes of the selected surface(s)?"
                                  : "Do you really intend to display the nodal forces on all the nodes of the selected volume(s)?"))
            return false;
        for (int32_t m = 0; m < count; ++m) {
            if (surfaces) {
                const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
                if (s->selected)
                    for (int32_t k = 0; k < s->nodeCount; ++k) add(s->nodes[k]);
            } else {
                const VolumeMesh* v = modelTables.volumeMeshTable[m];
                if (v->selected)
                    for (int32_t k = 0; k < v->nodeCount; ++k) add(v->nodes[k]);
            }
        }
        return true;
    }
    case highlightNodes:
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->selected) add(modelTables.nodeTable[i]);
        return true;
    default: return true;
    }
}

void drawNodalReactionArrows(int16_t chosen) {
    std::vector<const Node*> nodes;
    // Comes before the counters and labels are reset, so a declined question leaves those of the
    // previous drawing in place.
    if (!collectNodesToDraw(&nodes)) return;
    display.drawnNodeCount = 0;
    clearDiagramValueLabels();
    for (const Node* node : nodes) {
        double forces[6];
        // A node whose reaction cannot be found gets no arrow and is left out of the count, rather
        // than being shown as zero.
        if (!getNodalReactionForDisplay(node, forces)) continue;
        drawNodeReactionArrows(node, forces, chosen);
        ++display.drawnNodeCount;
    }
    drawValueLabels();
}

// Graphs along curves.

void computeCurveSurfaceNormal(const Curve* curve, double normal[3]) {
    normal[0] = normal[1] = 0.0, normal[2] = 1.0;
    if (translationCount() == 2 || curve->nodeCount <= 0) return;
    const Node* first = curve->nodes[0];
    double sum[3] = {0, 0, 0};
    int32_t count = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        bool bounds = false;
        for (int16_t k = 0; k < s->curveCount && !bounds; ++k) bounds = s->curves[k] == curve;
        if (!bounds) continue;
        for (int32_t e = 0; e < s->elementCount; ++e)
            for (int32_t k = 0; k < s->elements[e]->nodeCount; ++k) {
                double n[3];
                // Elements that do not touch the first node, or whose normal cannot be computed,
                // contribute nothing to the mean.
                if (s->elements[e]->nodes[k] != first || !computeSurfaceElementNormalAtNode(s->elements[e], k, n)) continue;
                for (int i = 0; i < 3; ++i) sum[i] += n[i];
                ++count;
            }
    }
    double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    // Normals (1,0,0) and (0,1,0) add up to (1,1,0) and give (0.707,0.707,0). When no element
    // contributes, or opposite normals cancel out, the z default set at the start remains and a
    // division by zero is avoided.
    if (count > 0 && length > 0)
        for (int i = 0; i < 3; ++i) normal[i] = sum[i] / length;
}

// Gives a zero vector when a node is missing or both coincide. computeReactionGraphDirection
// relies on this at the ends of an open curve, where the sum of two directions then reduces to the
// one that exists.
void unitBetween(const Node* a, const Node* b, double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    if (!a || !b || a == b) return;
    double length = 0.0;
    for (int i = 0; i < 3; ++i) out[i] = b->coordinates[i] - a->coordinates[i], length += out[i] * out[i];
    length = std::sqrt(length);
    if (length <= 0.0) return;
    for (int i = 0; i < 3; ++i) out[i] /= length;
}

// The scale of the graphs: 20 pixels for the reference magnitude, times the factors.
double graphScale(const LoadSet* scratch) {
    if (display.graphMaximum < 1e-15) return 0.0;
    return 20.0 / display.graphMaximum * getArrowGroupFactor(scratch) * display.scaleFactor *
           DisplayScaleFactors.nodalForceStepFactor;
}

// The offset is turned into view axes and its depth dropped, so a direction pointing partly at the
// viewer appears shortened. The y term is subtracted because screen y grows downwards.
PixelPoint graphPointOf(const Node* node, double value, const double direction[3], double s) {
    double view[3] = {0, 0, 0};
    rotateToView(direction, view, 2);
    return PixelPoint{(int32_t)(node->screenCoordinates[0] + s * value * view[0]),
                      (int32_t)(node->screenCoordinates[1] - s * value * view[1])};
}

// The comparisons are strict, so among equal values the first node along the drawing keeps the
// label.
void trackExtreme(double value, PixelPoint nodePoint, PixelPoint graphPoint) {
    if (value < display.minimum.value) display.minimum = {value, nodePoint, graphPoint};
    if (value > display.maximum.value) display.maximum = {value, nodePoint, graphPoint};
}

void drawGraphLabel(const ReactionGraphExtreme& e) {
    char text[32];
    formatContourNumber(e.value, text, sizeof text);
    double dx = e.graphPoint.x - e.nodePoint.x, dy = e.graphPoint.y - e.nodePoint.y;
    // With the graph point on the node itself there is no direction to push the label in, and the
    // division below would be by zero.
    if (std::fmax(std::fabs(dx), std::fabs(dy)) == 0.0) return;
    double length = std::sqrt(dx * dx + dy * dy), ux = dx / length, uy = dy / length;
    int32_t width = 0, height = 0;
    measureTextExtent(text, &width, &height);
    double w = width / 2.0, h = height / 2.0;
    // Shifts the text along the graph's direction so that it stays clear of the line. For a label
    // 40 pixels wide, pointing right (ux = 1) starts the text at the graph point, and pointing
    // left (ux = -1) starts it 40 pixels before. Vertically the shift runs from nothing when
    // pointing up to the full text height when pointing down.
    drawTextAt((int32_t)(e.graphPoint.x + w * (ux - 1)), (int32_t)(e.graphPoint.y + h * (uy + 1)), text);
    ++display.labelCount;
}

// The stored reactions' largest magnitude, or for recomputed ones the kept maximum (the
// largest load value when none was kept).
void setGraphReference(const ForceSource& source) {
    if (source.stored) {
        display.graphMaximum = 0.0;
        for (int32_t i = 0; i < source.count; ++i) display.graphMaximum = std::fmax(display.graphMaximum, std::fabs(getResultValue(i)));
        return;
    }
    if (const LineElementResults& r = lineElementResults; isLineElementModel() && r.allocated && r.nodalReactions) {
        display.graphMaximum = 0.0;
        for (int32_t i = 0; i < 6 * r.nodeCount; ++i) display.graphMaximum = std::fmax(display.graphMaximum, std::fabs(r.nodalReactions[i]));
        return;
    }
    // Anything below 1e-15 counts as no maximum kept. If every load value is zero too, the
    // reference stays that small and graphScale returns 0.
    if (display.graphMaximum >= 1e-15) return;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
        display.graphMaximum = std::fmax(display.graphMaximum, std::fabs(attributeSetTables.loadSetTable[s]->values[0]));
}

// A node without an obtainable reaction counts as zero here, so the graph runs back to the curve
// at that node instead of breaking off.
double componentAt(const Node* node, int16_t component) {
    double forces[6];
    if (!getNodalReactionForDisplay(node, forces)) return 0.0;
    return component >= 0 && component < 6 ? forces[component] : 0.0;
}

void drawNodalReactionGraph(int16_t component) {
    // A graph needs a curve to run along and a single component; -1, meaning all components, has
    // no graph.
    if (pickState.highlightKind != highlightCurves || component < 0) return;
    ForceSource source;
    // Must precede setGraphReference, which reads the component that prepare has just loaded.
    source.prepare();
    setGraphReference(source);
    LoadSet scratch{};
    scratch.loadKind = loadNodalForce;
    scratch.dynamicState = loadStatic;
    const double s = graphScale(&scratch);
    selectThinBluePen();
    // The area-filled style tints each band instead of outlining it.
    beginDiagramTintOverlay(1);
    display.minimum = display.maximum = ReactionGraphExtreme{};
    display.drawnNodeCount = 0;
    display.labelCount = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (!curve->selected || curve->nodeCount <= 0) continue;
        double normal[3];
        computeCurveSurfaceNormal(curve, normal);
        const Node* current = curve->nodes[0];
        const Node* last = getCurveChainLastNode(curve);
        // On a closed chain the first and last nodes are the same, so the node before the last one
        // serves as predecessor and the starting direction takes both neighbouring segments into
        // account. On an open chain there is no predecessor.
        const Node* previous = last == current ? getCurveChainPenultimateNode(curve) : nullptr;
        double direction[3];
        computeReactionGraphDirection(previous, current, getCurveChainSecondNode(curve), normal, direction);
        double value = componentAt(current, component);
        PixelPoint currentPoint = screenPointOf(current), currentGraph = graphPointOf(current, value, direction, s);
        ++display.drawnNodeCount;
        bool first = true;
        for (const Curve* segment = curve; segment; segment = segment->next)
            for (int16_t k = 0; k < segment->nodeCount; ++k) {
                const Node* node = segment->nodes[k];
                // Skips the starting node and the end node that adjoining segments share. A node
                // that falls within 0.1 of the last drawn one on the screen is skipped as well,
                // since the band between them would have no visible width.
                if (node == current || isSamePoint(node->screenCoordinates, current->screenCoordinates, 0.1)) continue;
                const Node* following = getNextNodeOnCurveChain(segment, k);
                computeReactionGraphDirection(current, node, following, normal, direction);
                double v = componentAt(node, component);
                PixelPoint point = screenPointOf(node), graph = graphPointOf(node, v, direction, s);
                if (isDiagramTintOverlayActive()) {
                    // The overlay is cleared, filled and applied for each band separately, so a
                    // band already laid down is not tinted a second time with the next one.
                    clearDiagramTintOverlay(1);
                    fillDiagramTintBand({currentPoint.x, currentPoint.y}, {currentGraph.x, currentGraph.y},
                                        {graph.x, graph.y}, {point.x, point.y});
                    applyDiagramTintOverlay(1);
                } else {
                    moveToPoint(currentPoint.x, currentPoint.y);
                    lineToPoint(currentGraph.x, currentGraph.y);
                    moveToPoint(point.x, point.y);
                    lineToPoint(graph.x, graph.y);
                    moveToPoint(currentGraph.x, currentGraph.y);
                    lineToPoint(graph.x, graph.y);
                }
                // The starting node enters the extremes together with the first band, so a curve
                // that draws no band at all leaves them untouched.
                if (first) trackExtreme(value, currentPoint, currentGraph);
                first = false;
                trackExtreme(v, point, graph);
                // The node just drawn becomes the left side of the next band, and also the
                // predecessor from which the next direction is computed.
                current = node, value = v, currentPoint = point, currentGraph = graph;
                ++display.drawnNodeCount;
            }
    }
    endDiagramTintOverlay(1);
    selectHighlightPenAndBrush();
    setTransparentBackground(true);
    if (std::fabs(display.minimum.value) > 1e-15) drawGraphLabel(display.minimum);
    if (display.maximum.value > 1e-15) drawGraphLabel(display.maximum);
}

// The window's controls.

void setHint(const char* text) { setDialogItemText(display.window, reactionHintText, text); }

// graphPreferred keeps the user's choice while graphMode holds what can be drawn now. With "By
// graph" chosen, switching from Curve to Node falls back to arrows, and returning to Curve brings
// the graph back without another click.
void updateRepresentationButtons() {
    if (!display.window) return;
    bool graphOffered = display.component >= 0 && pickState.highlightKind == highlightCurves;
    if (!graphOffered) {
        display.graphMode = 0;
        disableDialogItem(display.window, reactionGraphRadio);
    } else {
        display.graphMode = display.graphPreferred;
        enableDialogItem(display.window, reactionGraphRadio);
    }
    checkRadioButton(display.window, reactionArrowsRadio, reactionGraphRadio,
                     display.graphMode ? reactionGraphRadio : reactionArrowsRadio);
}

void fillComponentCombo() {
    WindowRef combo = getDialogItem(display.window, reactionComponentCombo);
    clearControlStrings(combo);
    addControlString(combo, chooseLocalizedText("Draw Force Components", nullptr, "绘制全部力分量", nullptr));
    // Entry 0 stands for all components and has the code -1. In the same way the chosen component
    // is the entry number less one.
    display.entryCodes[0] = -1;
    display.entryCount = 1;
    if (isSolutionAvailable()) {
        ComponentEntries entries = entriesOfKind(analysisSettings.activeAnalysisKind);
        for (int16_t k = 0; k < entries.count; ++k) {
            const ComponentEntry& e = entries.entries[k];
            addControlString(combo, chooseLocalizedText(e.english, nullptr, e.chinese, nullptr));
            display.entryCodes[display.entryCount++] = e.code;
        }
    }
    // A component kept from another kind of analysis may lie past the end of the new list. With
    // four entries the highest component is 2, so a kept 5 becomes 2; with the first entry alone
    // it becomes -1, all components.
    if (display.component > display.entryCount - 2) display.component = (int16_t)(display.entryCount - 2);
    setControlSelection(combo, display.component + 1);
}

// The hints and tools are indexed by the distance from the Node button, so the three radio
// identifiers must stay consecutive and in this order. The representation buttons are updated last
// because they depend on the kind of object that is highlighted.
void chooseSelectionKind(int16_t radio) {
    static const char* const hints[3] = {"Select the node(s)", "Select the curve(s)", "Select the surface(s)"};
    static const int16_t tools[3] = {toolSelectNode, toolSelectCurve, toolSelectSurfaceMesh};
    int16_t k = (int16_t)(radio - reactionNodeRadio);
    checkRadioButton(display.window, reactionNodeRadio, reactionSurfaceRadio, radio);
    setHint(hints[k]);
    selectTool(tools[k]);
    updateRepresentationButtons();
}

void selectNodalForceComponent(int16_t notification) {
    if (notification != notifySelectionChange) return;
    int32_t entry = getControlSelection(getDialogItem(display.window, reactionComponentCombo));
    // A combo without a selection returns a negative entry, which must not be turned into a
    // component.
    if (entry < 0 || entry >= display.entryCount) return;
    display.component = (int16_t)(entry - 1);
    updateRepresentationButtons();
    redrawNodalForceDisplay();
}

intptr_t nodalReactionProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // display.window is set when createPlacedDialog returns, so messages that arrive while the
    // dialog is still being built do not match it and are ignored.
    if (messageSuppressionFlag || window != display.window) return 0;
    switch (message) {
    // The window has one trackbar, so a horizontal scroll can be passed on as its command without
    // asking which control sent it.
    case msgHorizontalScroll: handleNodalReactionCommand(reactionTrackbar, 0); return 1;
    case msgCommand: {
        int16_t control = (int16_t)(word & 0xffff);
        if (control == itemCancel && lng == 0) {
            closeNodalReactionWindow(0);
            return 1;
        }
        handleNodalReactionCommand(control, (int16_t)((word >> 16) & 0xffff));
        return 1;
    }
    case msgClose: closeNodalReactionWindow(0); return 1;
    default: return 0;
    }
}

}  // namespace

NodalReactionDisplay& nodalReactionDisplay() { return displayRecord; }

// The window is closed first because replacing the record discards its handle.
void resetNodalReactionDisplay() {
    if (display.window) closeWindowQuietly(display.window);
    display = NodalReactionDisplay{};
}

// Sums the loads set directly on the node, by DOF. With a combination each load set is weighted by
// its factor there; without one each counts in full. In a staged analysis, sets belonging to
// stages after the current one are left out.
void collectAppliedNodalLoads(const Node* node, double loads[6], const LoadCombination* combination) {
    for (int k = 0; k < 6; ++k) loads[k] = 0.0;
    int16_t translations = translationCount();
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        const LoadSet* set = attributeSetTables.loadSetTable[s];
        if (!set || set->objectKind != loadObjectNodes) continue;
        if (set->loadKind != loadNodalForce && set->loadKind != loadNodalMoment) continue;
        if (analysisSettings.staged && stageTables.stageCount > 0 && set->stageIndex > stageTables.currentStageIndex)
            continue;
        double factor = combination ? combinationLoadSetFactor(combination, s) : 1.0;
        int16_t d = set->direction;
        if (d < 0 || d > 2 || factor == 0.0) continue;
        int16_t component = d;
        // The reverse of the axis mapping in drawNodeReactionArrows. With three translations a
        // moment about y (d = 1) goes to slot 4, on a plate a moment about x (d = 0) goes to slot
        // 1, and with two translations every moment goes to slot 2. A plate's force goes to slot 0
        // whatever its direction.
        if (set->loadKind == loadNodalMoment) component = translations == 2 ? (int16_t)2 : (int16_t)(d + translations);
        else if (analysisSettings.activeAnalysisKind == elementPlate) component = 0;
        if (component >= node->dofCount || component >= 6) continue;
        // A node listed more than once in the set receives the load once for each listing.
        for (int32_t k = 0; k < set->objectCount; ++k)
            if (set->objects[k] == node) loads[component] += factor * set->values[0];
    }
}

// Finds the part of the member loads that reaches this node by running the ordinary load
// distribution over the whole model and reading one node's slots. Everything it overwrites is
// shared with the analysis and the diagrams, so nothing may return between the saving and the
// restoring.
void collectMemberLoadsAtNode(const Node* node, double loads[6], const LoadCombination* combination) {
    for (int k = 0; k < 6; ++k) loads[k] = 0.0;
    if (lineElementCount <= 0) return;
    // The conversion writes every node's load slots, the members' fixed-end forces and the
    // diagrams' load pieces: each is kept and put back.
    std::vector<std::array<double, 6>> slots((size_t)modelTables.nodeCount);
    std::vector<uint8_t> flags((size_t)modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        std::copy(n->loadSlots, n->loadSlots + 6, slots[(size_t)i].begin());
        flags[(size_t)i] = n->queryFlag;
    }
    int32_t pieces = memberLoadPieceCount;
    // Holds the global load factor for the restore at the end. The factor declared inside the loop
    // is a different variable, the weight of one load set.
    double factor = currentLoadFactor;
    SetAsideLineResults kept = setAsideLineElementResults();
    // The slots start from zero so that what they hold after the loop comes from the member loads
    // alone.
    clearNodeLoadSlots();
    currentLoadFactor = 1.0;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        const LoadSet* set = attributeSetTables.loadSetTable[s];
        if (!set || set->objectCount <= 0) continue;
        if (analysisSettings.staged && stageTables.stageCount > 0 && set->stageIndex > stageTables.currentStageIndex)
            continue;
        std::vector<void*> members;
        // A set may mix members with other objects; keeping just the members prevents the rest
        // from being distributed into the slots as well.
        for (int32_t k = 0; k < set->objectCount; ++k)
            if (set->objects[k] && isMemberLoadObject(set, set->objects[k])) members.push_back(set->objects[k]);
        double factor = combination ? combinationLoadSetFactor(combination, s) : 1.0;
        if (members.empty() || factor == 0.0) continue;
        // The set over its members alone, its staged marks untouched.
        LoadSet only = *set;
        // The copy borrows the vector's storage, so members must live until distributeLoadSet
        // returns. The per-object arrays are set to null because they are laid out for the full
        // object list and would no longer match the shortened one.
        only.objects = members.data();
        only.objectCount = (int32_t)members.size();
        only.objectAppliedFlags = nullptr;
        only.objectStageStates = nullptr;
        only.objectNumbers = nullptr;
        currentLoadFactor = factor;
        distributeLoadSet(&only);
    }
    int16_t n = node->dofCount < 6 ? node->dofCount : (int16_t)6;
    // Must be read before the loop below puts the old slots back.
    for (int16_t d = 0; d < n; ++d) loads[d] = node->loadSlots[d];
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* other = modelTables.nodeTable[i];
        std::copy(slots[(size_t)i].begin(), slots[(size_t)i].end(), other->loadSlots);
        other->queryFlag = flags[(size_t)i];
    }
    putBackLineElementResults(kept);
    memberLoadPieceCount = pieces;
    currentLoadFactor = factor;
}

namespace {

// The reaction of the step whose results are loaded, the loads of the shown case taken off
// (a combination's weighted loads, or every load at 1).
bool loadedStepReaction(const Node* node, const LoadCombination* combination, double forces[6]) {
    for (int k = 0; k < 6; ++k) forces[k] = 0.0;
    int16_t n = node->dofCount < 6 ? node->dofCount : (int16_t)6;
    ForceSource source;
    if (source.prepare()) {
        for (int16_t d = 0; d < n; ++d) {
            // Each node's stored values start at a position found from its table index, which
            // openNodalReactionWindow assigns. DOFs beyond the node's stored count, or positions
            // past the loaded values, read as zero.
            int32_t at = d < storedReactionCount(node) ? storedReactionStart(node, node->index) + d : -1;
            forces[d] = at >= 0 && at < source.count ? getResultValue(at) : 0.0;
        }
    } else if (!computeNodeReactionFromElements(node, forces) && !analysisSettings.materialNonlinear) {
        return false;
    }
    // What the elements exert at a loaded node holds its load, the members' loads
    // included: the reaction is the rest.
    double loads[6], members[6];
    collectAppliedNodalLoads(node, loads, combination);
    collectMemberLoadsAtNode(node, members, combination);
    // If the elements exert 12, the load on the node is 5 and the members bring 3, the support
    // carries 12 - (5 + 3) = 4. At an unsupported node in balance the result is about zero.
    for (int16_t d = 0; d < n; ++d) forces[d] -= loads[d] + members[d];
    return true;
}

}  // namespace

// Tries the member rows first, then the loaded step, or in linear combination mode a weighted sum
// of the cases. Both the arrows and the graph take their values from here. False means the forces
// are not to be used.
bool getNodalReactionForDisplay(const Node* node, double forces[6]) {
    for (int k = 0; k < 6; ++k) forces[k] = 0.0;
    int16_t n = node->dofCount < 6 ? node->dofCount : (int16_t)6;
    if (const double* row = memberReactionRow(node)) {
        // The members' rows have the applied loads taken off already.
        for (int16_t d = 0; d < n; ++d) forces[d] = row[d];
        return true;
    }
    if (!isLinearLoadCombinationMode()) return loadedStepReaction(node, nullptr, forces);
    // Each shown case is read and relieved of its own loads, then weighted as the views weigh it.
    const ResultStepList& cases = resultArea.resultStepCatalogue[combinationStepList];
    // The smaller of the two counts, because each case needs both a stored step and the
    // combination whose loads are taken off it.
    int16_t count = (int16_t)std::min<int32_t>(cases.count, attributeSetTables.loadCombinationCount);
    std::vector<double> weights((size_t)std::max<int16_t>(count, 0));
    fillShownLoadCaseWeights(weights.data(), count);
    int32_t kept = currentResultStep;
    bool sound = true;
    for (int16_t c = 0; c < count && sound; ++c) {
        // Cases with no weight are not even loaded, which saves the reading and keeps a missing
        // step from failing a sum it has no part in.
        if (weights[(size_t)c] == 0.0) continue;
        double one[6];
        sound = loadResultStep(combinationStepList, c) &&
                loadedStepReaction(node, attributeSetTables.loadCombinations[c], one);
        // With weights 1.2 and 1.5 and reactions 10 and 4, the sum is 12 + 6 = 18. A case that
        // fails adds nothing and ends the loop.
        for (int16_t d = 0; sound && d < n; ++d) forces[d] += weights[(size_t)c] * one[d];
    }
    // Put back after a failure too, so the step the user is viewing remains the selected one.
    currentResultStep = kept;
    return sound;
}

// Adds the unit directions of the two adjoining segments and turns the sum a quarter turn about
// the normal. With normal z, a straight run along x gives (0,1,0), to the left of travel; a corner
// from x to y gives (-0.707,0.707,0), midway between its sides. The result is zero where the curve
// doubles back on itself or runs along the normal.
void computeReactionGraphDirection(const Node* previous, const Node* node, const Node* next, const double normal[3],
                                   double direction[3]) {
    double a[3], b[3], t[3];
    unitBetween(previous, node, a);
    unitBetween(node, next, b);
    for (int i = 0; i < 3; ++i) t[i] = a[i] + b[i];
    double c[3] = {normal[1] * t[2] - normal[2] * t[1], normal[2] * t[0] - normal[0] * t[2], normal[0] * t[1] - normal[1] * t[0]};
    double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    for (int i = 0; i < 3; ++i) direction[i] = length > 0 ? c[i] / length : 0.0;
}

void openNodalReactionWindow() {
    // The refusals come before the running command is left, so a notice does not interrupt what
    // the user was doing.
    if (!reactionOutputOn()) {
        showNotice(reactionNotStored);
        return;
    }
    if (modelTables.nodeCount <= 0) {
        showNotice("There are no nodes to select.");
        return;
    }
    if (toolState[wordCurrentCommand] != commandNodalReactionWindow) {
        leaveCurrentCommand(commandNodalReactionWindow);
        setRunningCommand(commandNodalReactionWindow);
    }
    if (display.window) {
        raiseWindow(display.window);
        return;
    }
    // Taken before the first reaction is drawn, since every later redraw starts again from this
    // image.
    snapshotMainViewImage(false);
    openStepBrowserForAnalysis();
    // Set again after the step browser has opened, so that the running command is this window's
    // whatever the browser did to it.
    setRunningCommand(commandNodalReactionWindow);
    display.toolBefore = toolState[wordCurrentTool];
    display.window = createPlacedDialog(nodalReactionDialog, "Nodal Reacion", &anchorParentTopRight, nodalReactionProc);
    if (!display.window) {
        finishCommandExit();
        return;
    }
    if (WindowRef browser = multiStepViewWindow ? multiStepViewWindow : multiStepViewWindowB) {
        PixelRect own;
        getWindowRect(display.window, &own);
        placeDialogRightOfFrame(browser, own.bottom);
    }
    WindowRef trackbar = getDialogItem(display.window, reactionTrackbar);
    setTrackbarRange(trackbar, 0, 12000);
    setTrackbarPosition(trackbar, trackbarPositionOfFactor(display.scaleFactor));
    fillScaleStepCombo(display.window, reactionScaleCombo);
    // A factor that is not in the table shows the first entry, while the factor itself stays as it
    // is.
    int16_t step = 0;
    for (int16_t k = 0; k < scaleStepCount; ++k)
        if (scaleStepTable[k] == DisplayScaleFactors.nodalForceStepFactor) step = k;
    setControlSelection(getDialogItem(display.window, reactionScaleCombo), step);
    int16_t kind = pickState.highlightKind;
    chooseSelectionKind(kind == highlightCurves ? reactionCurveRadio
                        : kind == highlightSurfaceMeshes ? reactionSurfaceRadio : reactionNodeRadio);
    // storedReactionStart is given this index, so the nodes must be numbered before the redraw at
    // the end.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    // Comes before the buttons are updated, because it may lower the component to -1, for which no
    // graph is offered.
    fillComponentCombo();
    updateRepresentationButtons();
    redrawNodalForceDisplay();
}

void closeNodalReactionWindow(int16_t newCode) {
    // The window's own radio buttons select these tools, so a change to one of them must not close
    // the window that asked for it.
    if (newCode == commandNodalReactionWindow || newCode == toolSelectNode || newCode == toolSelectCurve ||
        newCode == toolSelectSurfaceMesh)
        return;
    if (display.window && (newCode == dynamicStepViewCommand || newCode == multiStepViewCommand)) return;
    // Read before the window is closed, so that the command is ended below just when it was still
    // this window's.
    bool current = toolState[wordCurrentCommand] == commandNodalReactionWindow;
    if (!display.window && !current) return;
    closeWindowQuietly(display.window);
    display.window = nullptr;
    presentMainViewImage();
    if (current) finishCommandExit();
    setLastCommand(commandNodalReactionWindow);
}

void handleNodalReactionCommand(int16_t control, int16_t notification) {
    if (!display.window) return;
    switch (control) {
    case reactionTrackbar:
        display.scaleFactor = trackbarScaleFactor(getTrackbarPosition(getDialogItem(display.window, reactionTrackbar)));
        redrawNodalForceDisplay();
        break;
    case reactionScaleCombo: {
        if (notification != notifySelectionChange) break;
        int32_t k = getControlSelection(getDialogItem(display.window, reactionScaleCombo));
        if (k < 0 || k >= scaleStepCount) break;
        // This factor lives outside the window's record, so resetNodalReactionDisplay does not
        // touch it. graphScale multiplies it with the trackbar's factor.
        DisplayScaleFactors.nodalForceStepFactor = scaleStepTable[k];
        redrawNodalForceDisplay();
        break;
    }
    case reactionComponentCombo: selectNodalForceComponent(notification); break;
    case reactionNodeRadio: case reactionCurveRadio: case reactionSurfaceRadio: chooseSelectionKind(control); break;
    case reactionArrowsRadio: case reactionGraphRadio:
        // Both are set, so the choice holds at once and also returns after a spell in which no
        // graph could be offered.
        display.graphPreferred = display.graphMode = control == reactionGraphRadio;
        checkRadioButton(display.window, reactionArrowsRadio, reactionGraphRadio, control);
        redrawNodalForceDisplay();
        break;
    default: break;
    }
}

void redrawNodalForceDisplay() {
    if (!display.window || !currentViewWindow) return;
    if (!reactionOutputOn()) {
        showNotice(reactionNotStored);
        return;
    }
    // Starting from the snapshot removes the previous drawing. With Shift held this is skipped,
    // and the new symbols are added to those already in the image.
    if (!isKeyDown(keyShift)) drawMainViewFromSnapshot();
    // Arrows and graphs are placed by the nodes' screen coordinates, so these must match the
    // current view before either is drawn.
    projectAllNodesToScreen();
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    if (display.graphMode) drawNodalReactionGraph(display.component);
    else drawNodalReactionArrows(display.component);
    selectForegroundPen();
    // The drawing is built up off screen and copied to the window in one step, once it is
    // complete.
    copyDcToMainViewWindow(ViewCanvas.dc);
    ++display.drawingCount;
}

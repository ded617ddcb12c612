// Object numbers of the selection tools. The numbers are drawn over the view's
// picture: a full redraw takes them away unless a highlight draws them again.
#include "shell/object_numbers.h"

#include "graphics/views/object_info_windows.h"

#include "analysis/drivers/analysis_element_list.h"
#include "geometry/curve_chain_points.h"
#include "geometry/primitive_maps.h"
#include "geometry/relative_lines.h"
#include "greenhouse/coincident_nodes.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection_by_number.h"
#include "graphics/views/view_projection.h"
#include "mesh/mesh_regions.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/menu_primitives.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/menu_table.h"
#include "teaching/element_matrix_views.h"
#include "teaching/system_equations_views.h"

#include <cmath>
#include <cstdio>

// A reference into DisplayFlags, so writing through this name changes the shared display flag
// itself; there is no second copy to keep in step.
uint8_t& numbersShown = DisplayFlags[flagNumbersShown];
// When set, element tools count elements along the curves, surface meshes or volume meshes instead
// of using positions in the element table. elementToolNodeNumbers takes precedence over it.
uint8_t sequentialElementNumbers = 0;
uint8_t elementToolNodeNumbers = 0;
// Direction of the last previous or next step, -1 or 1. The step functions compare it with their
// own direction to see whether the user has just turned round while holding Shift.
int16_t lastStepDirection = 1;
uint8_t memberStepMode = 0;
// While nonzero, the four step functions return at once and leave the selection and the current
// number alone.
uint8_t fileDialogOpen = 0;

namespace {

constexpr int16_t viewMenuId = 404, numbersItem = 12;

// Label kinds of drawObjectNumberLabel.
constexpr int16_t labelCurve = 1, labelSurfaceMesh = 2, labelVolumeMesh = 3, labelElement = 4, labelNode = 5,
                  labelPrimitive = 7;

void setNumbersItemText(const char* english, const char* chinese) {
    setMenuItemTextLocalized(menuHandleById(viewMenuId), numbersItem, english, nullptr, chinese, nullptr);
}

// Averages the node coordinates, so corners (0,0), (2,0), (2,2) and (0,2) in one plane give (1,1).
// The point is zeroed before the count is tested: an empty list yields the origin and never
// divides by zero.
void meanOfNodes(Node* const* nodes, int32_t count, double point[3]) {
    point[0] = point[1] = point[2] = 0;
    if (count <= 0) return;
    for (int32_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) point[k] += nodes[i]->coordinates[k];
    for (int k = 0; k < 3; ++k) point[k] /= count;
}

bool isTeachingWindowOpen() { return systemEquationsView || elementStiffnessView; }

// Scope guard for one batch of labels: the constructor opens drawing on the current view window
// and sets colour and font, the destructor closes it on every way out. It has to be a named local
// that lives as long as the labels are drawn; an unnamed temporary would close the drawing before
// the first label.
struct NumberDrawing {
    NumberDrawing(uint8_t red, uint8_t green, uint8_t blue) {
        beginWindowDrawing(currentViewWindow, 0);
        setTextColor(rgbColor(red, green, blue));
        selectLabelFont();
    }
    ~NumberDrawing() { endWindowDrawing(); }
};

// A node that is not shown loses its label only while flagShutInvisibleNodes is set; with the flag
// clear, every node passes.
bool nodeLabelled(const Node* node) { return !DisplayFlags[flagShutInvisibleNodes] || node->shown; }

}  // namespace

// Pixels by which a label is moved left so that longer numbers stay roughly centred on their
// point. 150 counts as three digits and gives 9; five digits is the cap, so the result never
// exceeds 15.
int32_t numberLabelShift(int32_t number) {
    int32_t digits = number < 9 ? 1 : number < 99 ? 2 : number < 999 ? 3 : number < 9999 ? 4 : 5;
    return 3 * digits;
}

void drawNumberAtPoint(int32_t number, const double point[3]) {
    int32_t window[2];
    projectPointToWindow(point, window);
    // Sixteen characters hold any 32-bit number: at most ten digits, a sign and the terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", number);
    drawTextAt(window[0] - numberLabelShift(number), window[1] + 10, text);
}

// Differs from drawNumberAtPoint only in the vertical offset, 3 pixels instead of 10, so the text
// sits closer to the projected point.
void drawNumberNearPoint(int32_t number, const double point[3]) {
    int32_t window[2];
    projectPointToWindow(point, window);
    char text[16];
    snprintf(text, sizeof text, "%d", number);
    drawTextAt(window[0] - numberLabelShift(number), window[1] + 3, text);
}

// Picks a point for the label according to the kind of primitive. False means that the first point
// is missing or the kind is not handled; the output is then left unset and must not be used.
bool getSurfacePrimitiveLabelPoint(const SurfacePrimitive* primitive, double point[3]) {
    const double* origin = primitive->firstPoint ? primitive->firstPoint->coordinates : nullptr;
    if (!origin) return false;
    switch (primitive->kind) {
    case 81:
    case 85:
    case 86:
    case 87:
    case 90: {
        // The two further vectors and the axis form the rows of the local frame. The mapping is
        // then evaluated at parameters 0.5 and 0.5, the middle of the parameter range 0 to 1.
        const double frame[3][3] = {{primitive->furtherVectors[0][0], primitive->furtherVectors[0][1],
                                     primitive->furtherVectors[0][2]},
                                    {primitive->furtherVectors[1][0], primitive->furtherVectors[1][1],
                                     primitive->furtherVectors[1][2]},
                                    {primitive->axis[0], primitive->axis[1], primitive->axis[2]}};
        mapSurfacePrimitivePoint(primitive, 0.5, 0.5, origin, frame, point);
        return true;
    }
    // These kinds are labelled at their first point itself.
    case 82:
    case 84:
        for (int k = 0; k < 3; ++k) point[k] = origin[k];
        return true;
    // Half the height along the axis from the first point: with origin z = 1, height 4 and axis
    // (0,0,1) the label lands at z = 3.
    case 83:
        for (int k = 0; k < 3; ++k) point[k] = origin[k] + 0.5 * primitive->height * primitive->axis[k];
        return true;
    default: return false;
    }
}

// Finds the label point for the object, then draws its number. The kind decides which type the
// untyped pointer is cast to, so a kind that doesn't match the object reads the wrong structure.
// Unknown kinds, and objects without a usable point, draw nothing.
void drawObjectNumberLabel(int16_t kind, int32_t index, const void* object) {
    double point[3];
    switch (kind) {
    case labelCurve: {
        // Halfway along the chain; a chain with no such point takes the middle of its ends.
        const Curve* curve = (const Curve*)object;
        if (computeCurveChainMidpoint(curve, point)) break;
        const Curve* last = curve;
        while (last->next) last = last->next;
        // The fallback needs the start of the first segment and the end of the last. For a chain
        // of one segment both come from the same curve; if either is missing the curve stays
        // unnumbered.
        if (!curve->endPoints[0] || !last->endPoints[1]) return;
        for (int k = 0; k < 3; ++k)
            point[k] = 0.5 * (curve->endPoints[0]->coordinates[k] + last->endPoints[1]->coordinates[k]);
        break;
    }
    case labelSurfaceMesh: {
        const SurfaceMesh* s = (const SurfaceMesh*)object;
        meanOfNodes(s->nodes, s->nodeCount, point);
        break;
    }
    case labelVolumeMesh: {
        const VolumeMesh* v = (const VolumeMesh*)object;
        meanOfNodes(v->nodes, v->nodeCount, point);
        break;
    }
    case labelElement:
    case 11:
    case 12:
    case 13: {
        const Element* e = (const Element*)object;
        meanOfNodes(e->nodes, e->nodeCount, point);
        break;
    }
    case labelNode:
        for (int k = 0; k < 3; ++k) point[k] = ((const Node*)object)->coordinates[k];
        break;
    case labelPrimitive:
        if (!getSurfacePrimitiveLabelPoint((const SurfacePrimitive*)object, point)) return;
        break;
    default: return;
    }
    // Callers pass zero-based positions and users see numbers from one: table position 0 is drawn
    // as 1.
    drawNumberAtPoint(index + 1, point);
}

// Numbers the selected nodes, or, when none is selected, the nodes of displayed curves and surface
// meshes. While a teaching window is open every node is treated as selected, which is done by
// borrowing the selected flag for the length of this call.
void drawNodeNumbers() {
    NumberDrawing drawing(0, 0, 255);
    bool teaching = isTeachingWindowOpen();
    int32_t count = modelTables.nodeCount;
    if (teaching)
        for (int32_t i = 0; i < count; ++i) {
            Node* n = modelTables.nodeTable[i];
            // Saves the real selection in selectionMark before overwriting it. Whatever
            // selectionMark held is lost, and there must be no return between here and the
            // restoring loop, or the whole model would stay selected.
            n->selectionMark = n->selected;
            n->selected = 1;
        }
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (!n->selected) continue;
        // Set before the visibility test, so a selection made up only of hidden nodes still counts
        // as a selection and does not trigger the fallback below.
        any = true;
        if (nodeLabelled(n)) drawObjectNumberLabel(labelNode, i, n);
    }
    if (!any) {
        // Marks are cleared first, then set through curves and meshes, and drawn in one pass over
        // the node table. A node shared by several objects is therefore numbered once, and with
        // its table position.
        for (int32_t i = 0; i < count; ++i) modelTables.nodeTable[i]->editMark = 0;
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* seg = modelTables.curveTable[c]; seg; seg = seg->next) {
                // Visibility is judged on the head of the chain, so a hidden curve is left at its
                // first segment and none of its nodes are marked.
                if (!isCurveDisplayed(modelTables.curveTable[c])) break;
                for (int16_t k = 0; k < seg->nodeCount; ++k) seg->nodes[k]->editMark = 1;
            }
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
            if (!isSurfaceMeshDisplayed(mesh)) continue;
            for (int32_t k = 0; k < mesh->nodeCount; ++k) mesh->nodes[k]->editMark = 1;
        }
        for (int32_t i = 0; i < count; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (n->editMark && nodeLabelled(n)) drawObjectNumberLabel(labelNode, i, n);
        }
    }
    if (teaching)
        for (int32_t i = 0; i < count; ++i) {
            Node* n = modelTables.nodeTable[i];
            // Puts the user's selection back and leaves selectionMark cleared.
            n->selected = n->selectionMark;
            n->selectionMark = 0;
        }
}

// The numbers are positions in the element table, also when only part is selected: if the element
// at index 7 is the sole selected one, just the number 8 appears. With nothing selected, all
// elements are numbered without any display filter.
void drawElementNumbers() {
    NumberDrawing drawing(255, 0, 0);
    collectAnalysisElements();
    bool any = false;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (modelTables.elementTable[i]->selected) {
            any = true;
            drawObjectNumberLabel(labelElement, i, modelTables.elementTable[i]);
        }
    if (!any)
        for (int32_t i = 0; i < modelTables.elementCount; ++i)
            drawObjectNumberLabel(labelElement, i, modelTables.elementTable[i]);
}

void drawCurveNumbers() {
    NumberDrawing drawing(255, 0, 0);
    bool any = false;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i]->selected) {
            any = true;
            drawObjectNumberLabel(labelCurve, i, modelTables.curveTable[i]);
        }
    // The display flag is consulted only in this fallback; a selected curve is numbered whatever
    // its flag says.
    if (!any)
        for (int32_t i = 0; i < modelTables.curveCount; ++i)
            if (modelTables.curveTable[i]->displayFlags[5]) drawObjectNumberLabel(labelCurve, i, modelTables.curveTable[i]);
}

void drawSurfacePrimitiveNumbers() {
    NumberDrawing drawing(255, 0, 0);
    bool any = false;
    for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i)
        if (modelTables.surfacePrimitiveTable[i]->selected) {
            any = true;
            drawObjectNumberLabel(labelPrimitive, i, modelTables.surfacePrimitiveTable[i]);
        }
    if (!any)
        for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i)
            drawObjectNumberLabel(labelPrimitive, i, modelTables.surfacePrimitiveTable[i]);
}

void drawSurfaceMeshNumbers() {
    NumberDrawing drawing(255, 0, 0);
    bool any = false;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        if (modelTables.surfaceMeshTable[i]->selected) {
            any = true;
            drawObjectNumberLabel(labelSurfaceMesh, i, modelTables.surfaceMeshTable[i]);
        }
    // The surface display filter applies only when nothing is selected; a selected mesh gets its
    // number even if the filter would reject it.
    if (!any)
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            if (passesSurfaceDisplayFilter(modelTables.surfaceMeshTable[i]))
                drawObjectNumberLabel(labelSurfaceMesh, i, modelTables.surfaceMeshTable[i]);
}

void drawVolumeMeshNumbers() {
    NumberDrawing drawing(255, 0, 0);
    bool any = false;
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
        if (modelTables.volumeMeshTable[i]->selected) {
            any = true;
            drawObjectNumberLabel(labelVolumeMesh, i, modelTables.volumeMeshTable[i]);
        }
    if (!any)
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
            if (passesVolumeDisplayFilter(modelTables.volumeMeshTable[i]))
                drawObjectNumberLabel(labelVolumeMesh, i, modelTables.volumeMeshTable[i]);
}

// Counts through all segments of all curves without restarting: a first curve with 3 line elements
// takes 1 to 3 and a second with 2 takes 4 and 5. Selection and display state play no part, and
// the numbers need not agree with the element table.
void drawCurveElementSequenceNumbers() {
    NumberDrawing drawing(255, 0, 0);
    int32_t number = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* seg = modelTables.curveTable[c]; seg; seg = seg->next)
            for (int16_t k = 0; k < seg->lineElementCount; ++k)
                drawObjectNumberLabel(labelElement, number++, seg->lineElements[k]);
}

void drawSurfaceElementSequenceNumbers() {
    NumberDrawing drawing(255, 0, 0);
    int32_t number = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t k = 0; k < mesh->elementCount; ++k) drawObjectNumberLabel(labelElement, number++, mesh->elements[k]);
    }
}

void drawVolumeElementSequenceNumbers() {
    NumberDrawing drawing(255, 0, 0);
    int32_t number = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t k = 0; k < mesh->elementCount; ++k) drawObjectNumberLabel(labelElement, number++, mesh->elements[k]);
    }
}

// Chooses the numbers by the current tool. True tells showNumbers to mark the numbers as shown;
// the region boundary tool returns it although nothing is drawn. With no selection tool active,
// report decides between a notice with false and a silent true.
bool drawSelectionToolNumbers(bool report) {
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode: drawNodeNumbers(); return true;
    case toolSelectCurve: drawCurveNumbers(); return true;
    case toolSelectSurface: drawSurfacePrimitiveNumbers(); return true;
    case toolSelectRegionBoundary: return true;
    case toolSelectSurfaceMesh: drawSurfaceMeshNumbers(); return true;
    case toolSelectVolumeMesh: drawVolumeMeshNumbers(); return true;
    case toolSelectLineElement:
        // Node numbers win over sequence numbers, and table numbers are drawn only when both
        // switches are off. The other two element tools follow the same order.
        if (elementToolNodeNumbers) drawNodeNumbers();
        else if (sequentialElementNumbers) drawCurveElementSequenceNumbers();
        else drawElementNumbers();
        return true;
    case toolSelectSurfaceElement:
        if (elementToolNodeNumbers) drawNodeNumbers();
        else if (sequentialElementNumbers) drawSurfaceElementSequenceNumbers();
        else drawElementNumbers();
        return true;
    case toolSelectVolumeElement:
        if (elementToolNodeNumbers) drawNodeNumbers();
        else if (sequentialElementNumbers) drawVolumeElementSequenceNumbers();
        else drawElementNumbers();
        return true;
    default:
        if (!report) return true;
        showNotice("Press one of the selection tools first!");
        return false;
    }
}

// The flag and the menu text change only after the drawing was accepted, so a refused request
// leaves the menu offering to show numbers.
static void showNumbers() {
    if (drawSelectionToolNumbers(true)) {
        numbersShown = 1;
        setNumbersItemText("Hide Number", "隐藏编号");
    }
}

void toggleNumberDisplay() {
    if (isGreenhouseVariant()) return;
    // Ctrl is sampled on each call, also on one that hides the numbers, so a plain toggle drops an
    // earlier sequential setting.
    sequentialElementNumbers = isKeyDown(keyControl) ? 1 : 0;
    if (numbersShown) {
        hideNumberDisplay();
        return;
    }
    showNumbers();
}

// The element tools' own menu puts up element or node numbers; they stay like the
// View menu's numbers, so the paint after the menu closes keeps them.
void showElementToolNumbers(bool nodes) {
    sequentialElementNumbers = 0;
    elementToolNodeNumbers = nodes ? 1 : 0;
    if (numbersShown) {
        // The other kind's numbers come off with the redraw.
        redrawGraphicView(-1, true, false);
        return;
    }
    showNumbers();
}

void toggleSequentialNumberDisplay() {
    sequentialElementNumbers = 1;
    if (numbersShown) {
        hideNumberDisplay();
        return;
    }
    showNumbers();
}

void hideNumberDisplay() {
    if (isGreenhouseVariant() || !numbersShown) return;
    // Both switches are cleared before the redraw, so anything the redraw calls already finds the
    // numbers off. sequentialElementNumbers is left as it was.
    numbersShown = 0;
    elementToolNodeNumbers = 0;
    setNumbersItemText("Show Number", "显示编号");
    redrawGraphicView(-1, true, false);
}

// Gives the step functions the highest number for the current tool, which is where they wrap
// round. Element tools add up the elements held by their curves or meshes rather than using the
// element table's count. Other tools get 1.
int32_t countSelectionToolObjects() {
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode: return modelTables.nodeCount;
    case toolSelectCurve:
    case toolBaseCurvePick: return modelTables.curveCount;
    case toolSelectSurface: return modelTables.surfacePrimitiveCount;
    case toolSelectSurfaceMesh: return modelTables.surfaceMeshCount;
    case toolSelectVolumeMesh: return modelTables.volumeMeshCount;
    case toolSelectRegionBoundary: return static_cast<int32_t>(meshRegionList.size());
    case toolSelectLineElement: {
        int32_t n = 0;
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* seg = modelTables.curveTable[c]; seg; seg = seg->next) n += seg->lineElementCount;
        return n;
    }
    case toolSelectSurfaceElement: {
        int32_t n = 0;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) n += modelTables.surfaceMeshTable[s]->elementCount;
        return n;
    }
    case toolSelectVolumeElement: {
        int32_t n = 0;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) n += modelTables.volumeMeshTable[v]->elementCount;
        return n;
    }
    default: return 1;
    }
}

void selectObjectByNumber(int32_t n) {
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode: selectNodeByNumber(n); break;
    case toolSelectCurve: selectCurveByNumber(n); break;
    case toolBaseCurvePick:
        selectCurveByNumber(n);
        // The check has to follow the selection, since it is the newly selected curve that is to
        // be examined.
        checkBaseCurveSelection();
        break;
    case toolSelectSurface: selectSurfacePrimitiveByNumber(n); break;
    case toolSelectSurfaceMesh: selectSurfaceMeshByNumber(n); break;
    case toolSelectVolumeMesh: selectVolumeMeshByNumber(n); break;
    case toolSelectRegionBoundary: selectRegionByNumber(n); break;
    case toolSelectLineElement:
    case toolSelectSurfaceElement:
    case toolSelectVolumeElement: selectElementByNumber(n); break;
    default: break;
    }
    // Reached for every tool, including those for which the switch selected nothing.
    keepSelectedNumbers();
    // An open information window shows the object named.
    followPickInInfoWindow(toolState[wordCurrentTool], false);
}

// Common end of all number steps. The current number and the first kept number are written after
// selectObjectByNumber, which itself calls keepSelectedNumbers, so n is what remains in that slot;
// the coordinate bar is refreshed last to show it.
static void selectAndShow(int32_t n) {
    selectObjectByNumber(n);
    currentObjectNumber[0] = n;
    selectionState.keptNumbers[0] = n;
    refreshCoordinateValues();
}

void stepToPreviousNumber() {
    if (fileDialogOpen) return;
    int32_t total = countSelectionToolObjects();
    int32_t current = (int32_t)currentObjectNumber[0];
    // With Shift held, the first step after a change of direction stays on the current number.
    // After stepping forward to 6, Shift and previous gives 6 again, and the next one gives 5. The
    // test must come before lastStepDirection is updated, or the turn would go unnoticed.
    int32_t n = isKeyDown(keyShift) && lastStepDirection == 1 ? current : (int32_t)(currentObjectNumber[0] - 1.0);
    lastStepDirection = -1;
    // Stepping back from 1 gives 0, which wraps to the last number.
    if (n < 1) n = total;
    selectAndShow(n);
}

void stepToNextNumber() {
    if (fileDialogOpen) return;
    int32_t total = countSelectionToolObjects();
    int32_t current = (int32_t)currentObjectNumber[0];
    // Mirror image of the previous step: Shift repeats the current number when the last step went
    // backwards.
    int32_t n = isKeyDown(keyShift) && lastStepDirection == -1 ? current : (int32_t)(currentObjectNumber[0] + 1.0);
    lastStepDirection = 1;
    // With 12 objects, stepping on from 12 gives 13, which wraps to 1.
    if (n > total) n = 1;
    selectAndShow(n);
}

void stepToFirstNumber() {
    if (fileDialogOpen) return;
    selectAndShow(1);
}

void stepToLastNumber() {
    if (fileDialogOpen) return;
    selectAndShow(countSelectionToolObjects());
}

// LEAST: the frame diagram window that steps through members is not built; its
// steps are the number steps.
void stepToPreviousMember() { stepToPreviousNumber(); }
void stepToNextMember() { stepToNextNumber(); }

// One state shared by all callers, created on the first call and kept until the program ends; the
// reference stays valid throughout.
NumberingMenuState& numberingMenu() {
    static NumberingMenuState state;
    return state;
}

// The tool just selected draws its own kind of numbers, the node tool's or the elements'.
void startNumberingTool(int16_t) {
    // Set even when there is no view window to draw in, so the numbers count as shown from here
    // on.
    numbersShown = 1;
    elementToolNodeNumbers = 0;
    if (!currentViewWindow) return;
    // The picture goes up first and the labels on top of it; in the reverse order it would cover
    // them.
    presentMainViewImage();
    drawSelectionToolNumbers(false);
}

void handleNumberingMenu(int16_t item) {
    NumberingMenuState& state = numberingMenu();
    switch (item) {
    case 1:
        // Remembered before selectTool replaces the current tool, so that item 3 can return to it.
        state.toolBeforeNumbers = toolState[wordCurrentTool];
        selectTool(toolSelectNode);
        startNumberingTool(0);
        break;
    case 2:
        // With Ctrl the line elements are numbered along the curves, one after another.
        sequentialElementNumbers = isKeyDown(keyControl) ? 1 : 0;
        state.toolBeforeNumbers = toolState[wordCurrentTool];
        selectTool(toolSelectLineElement);
        startNumberingTool(1);
        break;
    case 3:
        numbersShown = 0;
        sequentialElementNumbers = 0;
        redrawGraphicView(0, true, false);
        // A negative value means there is no tool to return to, and the current one stays.
        if (state.toolBeforeNumbers >= 0) selectTool(state.toolBeforeNumbers);
        break;
    case 5: mergeCoincidentNodes(); break;
    default: break;
    }
}

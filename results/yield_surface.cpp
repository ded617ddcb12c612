/*
 * Plots the stress at a picked model point against its material's yield surface, in a modeless
 * window with four plot kinds, and marks the same stress on the main view. One view record carries
 * the options, the step, the picked point's derived stresses, the fit and the drag; opening the
 * window loads the steps' histories, and a pick or a change of step or sign passes through
 * refreshPickedStress before anything is drawn. redrawYieldSurfaceWindow paints the chosen plot
 * into an offscreen panel and copies it to the canvas. The three-dimensional plots go through a
 * shared depth buffer and leave it behind with their projection, and hovering reads both to find
 * what lies under the pointer. Stresses are held in the shown sign, while principal stresses and
 * yield calculations are tension positive, so sign factors appear at each crossing.
 */
#include "results/yield_surface.h"
#include "results/mohr_circle.h"

#include "analysis/constitutive/yield_functions.h"
#include "analysis/drivers/solve_command.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/attribute_windows.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/orientation_cube.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/tool_bar_controls.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/stress_point_pick.h"
#include "graphics/views/plot_probe_tip.h"
#include "results/yield_depth_buffer.h"
#include "results/yield_histories.h"
#include "results/yield_loci.h"
#include "results/yield_stress_cube.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The record outlives the window: closing clears the drag, the probe and the tool bar, while
// display choices such as ball size and plot kind are still there at the next opening.
// initYieldSurfaceViewState resets the whole of it.
YieldSurfaceView view;

constexpr uint16_t yieldTemplate = 686, multiStepHelpDialog = 186;
constexpr const char* yieldTitle = "Yield Surface Representation";
constexpr const char* clickText = "Click a point on the model.";

// Row i says where the axis of principal stress i points in the plot, as x, y and depth. The third
// column is 0.57735 throughout, so depth is the hydrostatic axis and this frame looks straight
// along it. The same table converts between principal stresses and plot-frame coordinates.
const double plotFrame[9] = {0.707107, -0.408248, 0.57735, 0.0, 0.816497, 0.57735, -0.707107, -0.408248, 0.57735};
// The rows are the mean stress, void ratio and deviator stress axes of the state boundary plot.
// The last row is nearly (0, 0.92, 0.39), so the deviator axis stands almost upright on screen.
const double boundarySurfacePresetRotation[9] = {-0.941495, 0.130644, -0.310676, -0.337027, -0.367084,
                                                 0.866984,  -0.000778, 0.920968, 0.389638};
// The list entry chosen in the window indexes this array directly, so its order and length must
// match the texts that openYieldSurfaceWindow puts in the ball size list. The cube sizes below
// follow the same rule.
const int16_t ballSizes[] = {2, 3, 4, 6, 8, 10, 12, 14, 16};
const int16_t cubeSizes[] = {6, 10, 15, 20, 25, 30};

// The items with number -1 are plain captions and frames; the named numbers are the ones that
// getDialogItem and handleYieldSurfaceCommand work with.
const DialogItemTemplate yieldItems[] = {
    {2, itemStaticText, "Image scale", 4, 6, 42, 10, 0},
    {yieldScaleTrackbar, itemTrackbar, "", 46, 3, 96, 15, 0},
    {yieldStepCombo, itemComboBox, "", 148, 4, 84, 100, 0},
    {yieldStepField, itemEdit, "", 236, 4, 34, 12, 0},
    {yieldStepCountText, itemStaticText, "of 1 steps", 274, 6, 72, 10, 0},
    {-1, itemStaticText, "Stress ball display size", 4, 24, 82, 10, 0},
    {yieldBallSizeCombo, itemComboBox, "", 88, 22, 30, 100, 0},
    {-1, itemStaticText, "pixels", 120, 24, 24, 10, 0},
    {-1, itemStaticText, "Stress cube display size", 150, 24, 84, 10, 0},
    {yieldCubeSizeCombo, itemComboBox, "", 236, 22, 30, 100, 0},
    {-1, itemStaticText, "pixels", 268, 24, 24, 10, 0},
    {-1, itemStaticText, "Display Method", 4, 40, 54, 10, 0},
    {yieldDisplayMethodCombo, itemComboBox, "", 60, 38, 104, 100, 0},
    {yieldDataProbeCheck, itemCheckBox, "Data probe", 172, 40, 60, 10, 0},
    {yieldMultiStepHelpButton, itemPushButton, "?", 330, 38, 14, 12, 0},
    {-1, itemGroupBox, "Display Options", 2, 52, 172, 36, 0},
    {yieldTransparencyCheck, itemCheckBox, "Transparency rendering", 6, 62, 92, 10, 0},
    {yieldCompressionCheck, itemCheckBox, "Compression(+)", 100, 62, 72, 10, 0},
    {yieldMultiStepCheck, itemCheckBox, "Multi-step images", 6, 74, 92, 10, 0},
    {yieldPlaneClippingCheck, itemCheckBox, "Plane clipping", 100, 74, 72, 10, 0},
    {-1, itemGroupBox, "Display Items", 176, 52, 172, 48, 0},
    {yieldFailureEnvelopeCheck, itemCheckBox, "Failure envelope", 180, 62, 80, 10, 0},
    {yieldCriticalStateCheck, itemCheckBox, "Critical state surface", 262, 62, 84, 10, 0},
    {yieldPhiPlaneCheck, itemCheckBox, "Phi plane", 180, 74, 44, 10, 0},
    {yieldPhiPlaneField, itemEdit, "", 224, 73, 34, 12, 0},
    {yieldStressPathCheck, itemCheckBox, "Stress path", 262, 74, 84, 10, 0},
    {yieldPrincipalAxisCheck, itemCheckBox, "Principal axis", 180, 86, 80, 10, 0},
    {yieldHydrostaticAxisCheck, itemCheckBox, "Hydrostatic axis", 262, 86, 84, 10, 0},
    {yieldDragHint, itemStaticText, "Drag the image to rotate.", 4, 90, 92, 10, 0},
    {yieldPlotCanvas, itemCanvas, "", 0, 102, 350, 223, 0},
};
// What "Multi-step images" shows and when it is offered, behind the "?" button.
const DialogItemTemplate multiStepHelpItems[] = {
    {2, itemStaticText,
     "\"Multi-step images\" draws the stress of every step of the run as a row of balls in principal "
     "stress space, beside the failure surface, and the points of every step in the envelope plot.\n\n"
     "It is offered only for material-nonlinear runs that keep the results of their intermediate steps "
     "and for staged runs.",
     5, 5, 270, 255, 0},
    {itemOk, itemDefaultButton, "O.K.", 120, 265, 46, 14, 0},
};
const DialogTemplate yieldTemplates[] = {
    {yieldTemplate, yieldTitle, 350, 325, yieldItems, (int32_t)(sizeof yieldItems / sizeof yieldItems[0]), nullptr},
    {multiStepHelpDialog, "Multi-step images", 280, 285, multiStepHelpItems,
     (int32_t)(sizeof multiStepHelpItems / sizeof multiStepHelpItems[0]), nullptr},
};
// The count is written out by hand and has to grow with yieldTemplates.
DialogTemplateTable yieldTemplateTable(yieldTemplates, 2);

// O.K. and cancel both end the modal dialog. Other messages return 0 as not handled, and so does
// everything that arrives while code is setting controls under messageSuppressionFlag.
intptr_t multiStepHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) return 1;
    if (message == msgCommand && (lowWordSigned((intptr_t)word) == itemOk || lowWordSigned((intptr_t)word) == itemCancel)) {
        endDialog(dialog, 1);
        return 1;
    }
    return 0;
}

// The panel keeps the last picture, so a repaint can copy it again without drawing the plot. It is
// replaced when the canvas changes size and released when the window closes.
OffscreenImage panelImage = {nullptr, nullptr, nullptr};
// Its cells stay filled after a plot is finished: probeIndexAtPoint and surfacePointAtPixel read
// them while the pointer hovers.
DepthBuffer depthBuffer;
// The plot's pointer tip, over the canvas.
PlotProbeTip probeTip = {};

// Setting a box from code could come back as a command, and handleYieldSurfaceCommand would then
// toggle the option a second time. The flag makes it return at once. It is a plain switch and not
// a count, so call this outside other suppressed stretches.
void setCheck(int16_t item, bool on) {
    messageSuppressionFlag = 1;
    setCheckBox(yieldSurfaceWindow, item, on);
    messageSuppressionFlag = 0;
}

// A box that does not apply to the present plot is shown disabled and unticked, but the option in
// the view record is left alone. The tick therefore comes back when the user returns to a plot
// where it applies.
void enableCheck(int16_t item, bool enabled, bool checked) {
    if (enabled) enableDialogItem(yieldSurfaceWindow, item);
    else disableDialogItem(yieldSurfaceWindow, item);
    setCheck(item, enabled && checked);
}

// Returns false when the window is closed, the canvas is missing or it has no area, so callers can
// go on to build an image of that size without further checks.
bool canvasArea(PixelRect* area) {
    WindowRef canvas = yieldSurfaceWindow ? getDialogItem(yieldSurfaceWindow, yieldPlotCanvas) : nullptr;
    if (!canvas) return false;
    getClientRect(canvas, area);
    return area->right > 0 && area->bottom > 0;
}

void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    moveToPoint(x0, y0);
    lineToPoint(x1, y1);
}

// The context pointer lets one plain function serve drawInColour, which passes the caller's lambda
// as context. As with any GDI pen, the old one is selected back before the new one is deleted.
void withPen(ColorRef colour, void (*draw)(const void*), const void* context) {
    PenRef pen = createSolidPen(1, colour);
    PenRef old = selectPen(pen);
    draw(context);
    selectPen(old);
    deleteGdiObject(pen);
}

template <typename Draw>
void drawInColour(ColorRef colour, Draw draw) {
    // The inner lambda captures nothing, so it converts to the function pointer withPen wants. The
    // address of draw stays good because withPen calls it before returning.
    withPen(colour, [](const void* c) { (*(const Draw*)c)(); }, &draw);
}

// A filled ball of the stress ball size; the fills draw with the current fill brush and
// edge pen.
void drawStressBall(int32_t x, int32_t y, ColorRef colour) {
    // The size is used as a radius: a ball size of 4 fills the box from x - 4 to x + 4.
    const int32_t b = view.stressBallSize;
    PenRef pen = createSolidPen(1, colour);
    BrushRef brush = createSolidBrush(colour);
    // The fill brush and edge pen are globals shared with other drawing code. They are put back
    // before the temporary objects are deleted, so neither global is left pointing at a deleted
    // object.
    BrushRef keptFill = currentFillBrush;
    PenRef keptEdge = currentEdgePen;
    currentFillBrush = brush, currentEdgePen = pen;
    fillEllipse(x - b, y - b, x + b, y + b);
    currentFillBrush = keptFill, currentEdgePen = keptEdge;
    deleteGdiObject(brush);
    deleteGdiObject(pen);
}

// The red values of the shown point, centred at x on the row y.
void drawPointValues(int32_t x, int32_t y, double a, double b) {
    char text[80];
    std::snprintf(text, sizeof text, "(%.4g,%.4g)", a, b);
    // The text is measured with the font selected at the moment, so the caller has to choose the
    // font first. Half the measured width is taken off x to centre it.
    int32_t tw = 0, th = 0;
    measureTextExtent(text, &tw, &th);
    setTextColor(rgbColor(255, 0, 0));
    drawTextAt(x - tw / 2, y, text);
    setTextColorBlack();
}

// The step's number as the user reads it: 1 upwards from the browse range's first.
void showStepNumber() {
    // stepIndex counts from 0 within the browse range: with firstStep 5 and stepIndex 2 the box
    // reads 3. The flag keeps the new text from being taken as a step typed by the user.
    if (!yieldSurfaceWindow) return;
    messageSuppressionFlag = 1;
    setDialogItemInt(yieldSurfaceWindow, yieldStepField, view.stepIndex + 1);
    char text[40];
    std::snprintf(text, sizeof text, "of %d steps", (int)view.stepCount);
    setDialogItemText(yieldSurfaceWindow, yieldStepCountText, text);
    messageSuppressionFlag = 0;
}

void loadShownStep() {
    loadPickStepStresses(view.componentCount);
    refreshPickedStress();
}

// The shown step's results, point and picture, however the step was chosen.
void showStepPicture() {
    // firstStep + stepIndex turns the window's index into the run's own step number: firstStep 3
    // and index 4 load step 7. The results come first, since the directions, the point's stress,
    // the plot and the marker are then brought to that same step.
    showResultStep(view.firstStep + view.stepIndex, true);
    // The shown step is the loaded one; stepped to by the arrows too, so that no other
    // step's directions are left.
    loadPrincipalDirections(view.firstStep + view.stepIndex, true);
    loadShownStep();
    redrawYieldSurfaceWindow();
    drawPickedStressMarker();
}

// The step box: a whole number; out-of-range numbers are corrected with their notice.
void takeTypedStep() {
    int32_t typed;
    // Text that does not read as a whole number changes nothing and gives no notice.
    if (!getDialogItemInt(yieldSurfaceWindow, yieldStepField, &typed)) return;
    // Typing 12 in a run of 10 steps gives index 9: the notice appears, the box is rewritten as 10
    // and the last step is shown. Typing 0 goes to the first step in the same way.
    const int32_t index = std::clamp(typed - 1, 0, view.stepCount - 1);
    if (typed < 1) {
        showNotice(isStagedModel() ? "Stage No. should be greater than 0!" : "Time step should be greater than 0!");
    } else if (typed > view.stepCount) {
        char text[96];
        std::snprintf(text, sizeof text, isStagedModel() ? "Stage No. should not be greater than %d!"
                                                         : "Time step should not be greater than %d!",
                      (int)view.stepCount);
        showNotice(text);
    }
    const bool moved = index != view.stepIndex;
    view.stepIndex = index;
    // A corrected number is replaced by the step it was corrected to.
    if (index != typed - 1) showStepNumber();
    // The notice and the corrected number still appear when the step stays the same, but the
    // results are not loaded again.
    if (!moved) return;
    if (WindowRef combo = getDialogItem(yieldSurfaceWindow, yieldStepCombo)) setControlSelection(combo, index);
    // The picture follows as it does for a step chosen from the list.
    showStepPicture();
}

void drawEnvelopeCurves(const PixelRect& area);

// The Cam-clay plots are offered only when some element's material is Cam-clay.
bool modelUsesCamClay() {
    // Empty table entries and elements without a property set are skipped. The set is the one in
    // force in the current stage, so in a staged model the answer can depend on the stage shown.
    // The search ends at the first Cam-clay material.
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (const Element* element = modelTables.elementTable[e])
            if (const PropertySet* set = getPropertySetInCurrentStage(element))
                if (isCamClayModel((MaterialModelCode)set->materialModel)) return true;
    return false;
}

}  // namespace

YieldSurfaceView& yieldSurfaceView() { return view; }

void toggleDataProbe() {
    view.dataProbe = view.dataProbe ? 0 : 1;
    if (view.dataProbe) updateToolTipForWindow(nullptr, -1);
}

// Value initialisation zeroes the record, and the lines below set what must not start at zero.
// -1000 lies outside the trackbar's range of 0 to 12000, so the first position read counts as a
// move, and -1 stands for no probe and no fitted material. The preset view comes last because it
// is chosen by the plot kind.
void initYieldSurfaceViewState() {
    view = YieldSurfaceView{};
    view.imageScale = 1.0;
    view.stressBallSize = 4;
    view.stressCubeSize = 15;
    view.dragMode = 1;
    view.showFailureEnvelope = view.showCriticalStateSurface = 1;
    view.showStressPath = view.showPrincipalAxes = view.showHydrostaticAxis = 1;
    view.presetViewActive = 1;
    view.lastTrackbarPosition = -1000;
    view.probeIndex = -1;
    view.stepCount = 1;
    view.componentCount = 3;
    view.fitMaterial = -1;
    for (double& scale : view.kindImageScale) scale = 1.0;
    applyPresetYieldSurfaceView();
}

// Gives the mean stress and the von Mises equivalent stress, sqrt(3 J2). A single normal stress of
// 90 gives p = 30, J2 = 2700 and a deviator of 90. Changing the sign of all components flips p and
// leaves the deviator as it is.
double computeMeanAndDeviator(const double* s, int32_t n, double* deviator) {
    // The layout depends on n: three components are x, y, xy; four are x, y, xy, z; six are x, y,
    // z, xy, yz, zx. For six, the slot first read as xy is really z, so the line for n == 6
    // assigns both again.
    double x = s[0], y = s[1], z = 0, xy = s[2], yz = 0, zx = 0;
    if (n == 4) z = s[3];
    if (n == 6) z = s[2], xy = s[3], yz = s[4], zx = s[5];
    const double p = (x + y + z) / 3.0;
    const double j2 = 0.5 * ((x - p) * (x - p) + (y - p) * (y - p) + (z - p) * (z - p)) + xy * xy + yz * yz + zx * zx;
    *deviator = std::sqrt(3.0 * j2);
    return p;
}

// step counts from 0 within the browse range. The best source wins: the integration point's own
// history, then nodal stresses interpolated to the point, and last computePickedPointStress, which
// takes no step number. The result is in the shown sign. The array needs room for six components,
// because the sign change runs over six even when the analysis uses three.
void pickedStressOfStep(int32_t step, double s[6]) {
    const YieldSurfaceHistories& h = yieldSurfaceHistories();
    const bool atPoint = (size_t)step < h.pointStressHistory.size() &&
                         pickedIntegrationPointStress(h.pointStressHistory[(size_t)step], view.componentCount, s);
    if (!atPoint && hasYieldSurfaceStep(step))
        interpolatePickedPointStress(h.nodalStressHistory[(size_t)step], view.componentCount, s);
    else if (!atPoint)
        computePickedPointStress(s);
    if (pickedStressPoint().compressionPositive)
        for (int c = 0; c < 6; ++c) s[c] = -s[c];
}

// The history holds two values per node, the preconsolidation pressure and the void ratio, and
// both are interpolated like stresses. A stored pressure of -200 comes out as 200. Both outputs
// are written before the final test, so use them only when the result is true.
bool pickedCamClayStateOfStep(int32_t step, double* preconsolidation, double* voidRatio) {
    if (!hasYieldSurfaceCamClayStep(step)) return false;
    double state[6];
    interpolatePickedPointStress(yieldSurfaceHistories().camClayHistory[(size_t)step], 2, state);
    // The stored pressure is compression negative.
    *preconsolidation = -state[0], *voidRatio = state[1];
    return *preconsolidation > 0.0;
}

// The steps drawn besides the shown one: every other step while "Multi-step images" is on.
static bool drawsOtherSteps() {
    // The last step's history stands in for the whole run here, so a run whose histories were not
    // loaded to the end draws just the shown step.
    return view.multiStepImages && view.stepCount > 1 && hasYieldSurfaceStep(view.stepCount - 1);
}

// A step's Cam-clay state at the picked point with its compression-positive mean stress and
// its deviator stress: the state the run wrote with its results; results without it, the
// state of a point on its own locus.
static bool camClayPointOfStep(int32_t step, const CamClayLines& lines, double* p, double* q, double* p0, double* e) {
    // p is made compression positive whatever sign is shown: a mean of -80 with tension positive
    // and a mean of 80 under "Compression(+)" both give p = 80. The deviator has no sign to
    // change.
    double s[6];
    pickedStressOfStep(step, s);
    *p = (pickedStressPoint().compressionPositive ? 1.0 : -1.0) * computeMeanAndDeviator(s, view.componentCount, q);
    // The second call is reached when the stored state is absent or its pressure is not positive.
    // It derives the state from p and q, on the premise that the point lies on its own yield
    // locus.
    return pickedCamClayStateOfStep(step, p0, e) || camClayStateOfStress(lines, *p, *q, p0, e);
}

// Recomputes everything derived from the picked point's stress. It has to run after each change of
// point, step or sign and before a redraw, because the plots and the main view's marker read these
// fields and not the histories.
void refreshPickedStress() {
    double* s = view.pointStress;
    pickedStressOfStep(view.stepIndex, s);
    view.pointMean = computeMeanAndDeviator(s, view.componentCount, &view.pointDeviator);
    CamClayLines lines;
    view.pointCamClay = camClayLinesOf(pickedStressPoint().propertySet, &lines);
    // When the point has no Cam-clay state the void-ratio range keeps its former numbers. The two
    // plots that use the range test pointCamClay first and show a text in its place.
    if (!view.pointCamClay) return;
    double p = 0, q = 0;
    view.pointCamClay = camClayPointOfStep(view.stepIndex, lines, &p, &q, &view.pointPreconsolidation, &view.pointVoidRatio);
    if (!view.pointCamClay) return;
    // From the normal consolidation line at twice p0 up to where it stands at a quarter of it,
    // so that the lines and the point fill the plot; over every step of the run, so that the
    // plots hold every step's point and stay put as the steps are gone through.
    auto widen = [&](double p0, double e, bool first) {
        // The line's void ratio at mean stress p is N - 1 - lambda ln p. With N = 2.5, lambda =
        // 0.2 and p0 = 100 the range runs from 0.44 at p = 200 up to 0.86 at p = 25. A point with
        // a higher void ratio than that raises the upper end.
        const double low = lines.N - 1.0 - lines.lambda * std::log(2.0 * p0);
        const double high = std::max(e, lines.N - 1.0 - lines.lambda * std::log(0.25 * p0));
        view.voidRatioMin = first ? low : std::min(view.voidRatioMin, low);
        view.voidRatioMax = first ? high : std::max(view.voidRatioMax, high);
    };
    // The shown step starts the range afresh and the others can just widen it, so the result does
    // not depend on which step is shown. The loop ends at the first step without a history.
    widen(view.pointPreconsolidation, view.pointVoidRatio, true);
    for (int32_t step = 0; step < view.stepCount && hasYieldSurfaceStep(step); ++step) {
        double p0 = 0, e = 0;
        if (step != view.stepIndex && camClayPointOfStep(step, lines, &p, &q, &p0, &e)) widen(p0, e, false);
    }
}

// Both conditions are needed: the window can still be open while another command has become the
// current one.
bool isYieldSurfaceCommand() { return yieldSurfaceWindow && toolState[wordCurrentCommand] == commandYieldSurfaceWindow; }

namespace {

// The drag mode's button pressed, the other released, and its hint.
void showDragMode() {
    // dragMode 1 turns the plot and 0 pans it. The tool bar may not have been created, so the hint
    // text is set independently of it.
    if (view.toolBar) {
        setToolBarButtonState(view.toolBar, yieldRotateButton, true, view.dragMode != 0, false);
        setToolBarButtonState(view.toolBar, yieldPanButton, true, view.dragMode == 0, false);
    }
    if (yieldSurfaceWindow)
        setDialogItemText(yieldSurfaceWindow, yieldDragHint, view.dragMode ? "Drag the image to rotate." : "Drag the image to pan.");
}

// The tool bar right of the drag hint, just above the plot.
void createYieldSurfaceToolbar() {
    static const ToolBarButtonSpec buttons[] = {{yieldRotateButton, 1, "R"},
                                                {yieldPanButton, 1, "P"},
                                                {yieldPresetViewButton, 0, "V"},
                                                {yieldAxisViewButton, 0, "12"}};
    // The rectangles come in screen coordinates, and subtracting the dialog's corner makes them
    // relative to it. A hint ending at 300 in a dialog starting at 200 puts the bar at x = 104;
    // its height is taken off the canvas top so that it sits directly on the plot.
    PixelRect dialog, hint, canvas;
    getClientRectOnScreen(yieldSurfaceWindow, &dialog);
    getClientRectOnScreen(getDialogItem(yieldSurfaceWindow, yieldDragHint), &hint);
    getClientRectOnScreen(getDialogItem(yieldSurfaceWindow, yieldPlotCanvas), &canvas);
    view.toolBar = createToolBarWindow(yieldSurfaceWindow, hint.right - dialog.left + 4, canvas.top - dialog.top - toolButtonHeight,
                                       4 * toolButtonWidth, toolButtonHeight, toolBarLine);
    if (!view.toolBar) return;
    addToolBarButtons(view.toolBar, buttons, 4);
    for (const ToolBarButtonSpec& b : buttons) setToolBarButtonState(view.toolBar, b.command, true, false, false);
    showWindow(view.toolBar, showNormal);
}

// The preset or the axis view; asked again, the view is flipped.
void chooseYieldSurfaceView(bool preset) {
    // Pressing the same button repeatedly alternates between a view and its back: the first press
    // applies it, the second flips it and the third flips it back.
    const bool again = preset ? view.presetViewActive != 0 : view.axisViewActive != 0;
    if (again) flipYieldSurfaceView();
    else if (preset) applyPresetYieldSurfaceView();
    else applyAxisYieldSurfaceView();
    // The two marks are set after the view has changed, because flipYieldSurfaceView and
    // applyPresetYieldSurfaceView write them too. Set earlier, a flipped preset would count as the
    // axis view and the next press would apply the preset instead of flipping.
    view.presetViewActive = preset ? 1 : 0;
    view.axisViewActive = preset ? 0 : 1;
    if (view.toolBar) setToolBarButtonState(view.toolBar, preset ? yieldPresetViewButton : yieldAxisViewButton, true, false, false);
    redrawYieldSurfaceWindow();
}

}  // namespace

// Refuses unsuitable models before anything is changed, so a refused request leaves the current
// command running. After that it resets what belongs to one run, finds the steps, builds the
// dialog, takes over the pick tool and finally loads the results.
void openYieldSurfaceWindow() {
    const int16_t kind = analysisSettings.activeAnalysisKind;
    if (kind == elementPlaneStrain && modelFileState.modelFileVersion <= 200) {
        showNotice("Old version file. Solve again to get the yield surface.");
        return;
    }
    if (kind != elementPlaneStress && kind != elementPlaneStrain && kind != elementAxisymmetric && kind != elementSolid) {
        showNotice("This function is available for plane strain, plane stress, axisymmetric or 3-D solid case only.");
        return;
    }
    if (isYieldSurfaceCommand()) {
        raiseWindow(yieldSurfaceWindow);
        return;
    }
    leaveCurrentCommand(commandYieldSurfaceWindow);
    // Strength reduction counts just for safety or failure factor runs with this factor method.
    // The plots then pass strengthReductionFactor on to the yield functions, provided that it is
    // above 1.
    view.strengthReduced = (analysisSettings.safetyFactorAnalysis || analysisSettings.failureFactorAnalysis) &&
                           analysisSettings.factorMethod == 0;
    forgetPickedStressPoint();
    // A new run is fitted afresh, every plot kind's view too.
    view.fitValid = 0, view.fitMaterial = -1;
    // kindViewKept is not cleared, so the rotation chosen for a plot kind survives a reopening
    // while its fit and zoom start again.
    for (int k = 0; k < 4; ++k) view.kindFitValid[k] = 0, view.kindImageScale[k] = 1.0;
    // Solids carry six components. Material-nonlinear plane strain and axisymmetric runs carry
    // four, with the stress across the plane last; the remaining cases carry three, and the plots
    // then take that stress as zero.
    view.componentCount = kind == elementSolid ? 6 : (isMaterialNonlinearStatic() && kind != elementPlaneStress ? 4 : 3);
    view.firstStep = 0, view.stepCount = 1, view.stepIndex = 0;
    // The end of the browse range is exclusive: first 2 and end 7 give five steps, with index 4
    // for the last. An empty range leaves the single step set above.
    if (isStagedModel() || isMaterialNonlinearStatic() || isGeometricNonlinear() || isNonlinearLoadCombination()) {
        prepareStepBrowsing();
        if (StepBrowseRange.end > StepBrowseRange.first) {
            view.firstStep = StepBrowseRange.first;
            view.stepCount = StepBrowseRange.end - StepBrowseRange.first;
            // The window opens on the last step, except that a nonlinear load combination starts
            // at its first and a staged model keeps the stage already on view if it lies in the
            // range.
            view.stepIndex = isNonlinearLoadCombination() ? 0 : view.stepCount - 1;
            const int32_t shown = StepBrowseRange.position - view.firstStep;
            if (isStagedModel() && shown >= 0 && shown < view.stepCount) view.stepIndex = shown;
        }
    }
    yieldSurfaceWindow = createPlacedModelessDialog(yieldTemplate, yieldTitle, &anchorToolPanel);
    if (!yieldSurfaceWindow) return;
    WindowRef trackbar = getDialogItem(yieldSurfaceWindow, yieldScaleTrackbar);
    setTrackbarRange(trackbar, 0, 12000);
    setImageScaleTrackbar(view.imageScale);
    auto fill = [](int16_t item, const char* const* texts, int count, int selected) {
        WindowRef combo = getDialogItem(yieldSurfaceWindow, item);
        clearControlStrings(combo);
        for (int k = 0; k < count; ++k) addControlString(combo, texts[k]);
        setControlSelection(combo, selected);
    };
    static const char* const balls[] = {"2", "3", "4", "6", "8", "10", "12", "14", "16"};
    static const char* const cubes[] = {"6", "10", "15", "20", "25", "30"};
    static const char* const methods[] = {"Yield Surface", "Envelope Curve", "State Boundary Surface",
                                          "Stress-Void Ratio Curve"};
    // Entry 2 is 4 pixels in the ball list and 15 in the cube list, the same as the start-up
    // defaults. It is what the lists show if the stored size is not among the choices.
    int ball = 2, cube = 2;
    for (int k = 0; k < 9; ++k)
        if (ballSizes[k] == view.stressBallSize) ball = k;
    for (int k = 0; k < 6; ++k)
        if (cubeSizes[k] == view.stressCubeSize) cube = k;
    fill(yieldBallSizeCombo, balls, 9, ball);
    fill(yieldCubeSizeCombo, cubes, 6, cube);
    // The texts stand in the order of the plot kind numbers, since the chosen entry is handed to
    // setPlotKind as the kind. A Cam-clay plot remembered from an earlier model falls back to the
    // yield surface when the list has two entries.
    const int methodCount = modelUsesCamClay() ? 4 : 2;
    if (view.plotKind >= methodCount) view.plotKind = plotYieldSurface;
    fill(yieldDisplayMethodCombo, methods, methodCount, view.plotKind);
    setCheck(yieldFailureEnvelopeCheck, view.showFailureEnvelope != 0);
    setCheck(yieldDataProbeCheck, view.dataProbe != 0);
    setCheck(yieldStressPathCheck, view.showStressPath != 0);
    setCheck(yieldCompressionCheck, pickedStressPoint().compressionPositive != 0);
    syncYieldSurfaceDisplayItems();
    // With two or more steps the multi-step images are switched on at each opening. With one step
    // there is nothing to browse, so the step controls are hidden and the option is turned off.
    if (view.stepCount >= 2) {
        enableDialogItem(yieldSurfaceWindow, yieldMultiStepCheck);
        fillStepCombo(getDialogItem(yieldSurfaceWindow, yieldStepCombo));
        view.multiStepImages = 1;
    } else {
        for (int16_t item : {yieldStepCombo, yieldStepField, yieldStepCountText}) hideDialogItem(yieldSurfaceWindow, item);
        disableDialogItem(yieldSurfaceWindow, yieldMultiStepCheck);
        view.multiStepImages = 0;
    }
    setCheck(yieldMultiStepCheck, view.multiStepImages != 0);
    createYieldSurfaceToolbar();
    showDragMode();
    showStepNumber();
    // Must be read before selectTool replaces the current tool; closeYieldSurfaceWindow goes back
    // to it.
    view.savedTool = toolState[wordCurrentTool];
    // The command first: the pick tool stays only while it runs.
    setRunningCommand(commandYieldSurfaceWindow);
    if (view.dataProbe) updateToolTipForWindow(nullptr, -1);
    selectTool(toolMarkContour);
    // The results are loaded again only when the browse position differs from the step the window
    // opens on.
    if (view.stepCount > 1 && StepBrowseRange.position != view.firstStep + view.stepIndex)
        showResultStep(view.firstStep + view.stepIndex, true);
    // The histories come before loadShownStep, because refreshing the picked stress looks in them
    // first.
    loadYieldSurfaceHistories(view.firstStep, view.stepCount, view.componentCount, modelUsesCamClay());
    pickedStressPoint().integrationPointResults = yieldSurfaceHistories().pointStressHistory.empty() ? 0 : 1;
    loadPrincipalDirections(view.firstStep + view.stepIndex, true);
    loadShownStep();
    // The snapshot is the main view without a marker. Drawing the marker starts by putting this
    // picture back, which is how the previous marker is erased.
    snapshotMainViewImage(false);
    redrawYieldSurfaceWindow();
}

void closeYieldSurfaceWindow(int16_t code) {
    // Its own pick tool starting again is no leave.
    if (code == toolMarkContour && yieldSurfaceWindow) return;
    // The command is ended even when there is no window left to close.
    finishCommandExit();
    if (!yieldSurfaceWindow) return;
    hideYieldSurfaceProbeTip();
    view.plotDrag = yieldDragNone, view.plotDragStarted = 0;
    // The global is cleared before the window is destroyed. Whatever runs during the closing then
    // finds no window: the command handler, the redraw and the drag all return at once.
    WindowRef window = yieldSurfaceWindow;
    yieldSurfaceWindow = nullptr;
    view.toolBar = nullptr;   // goes with its window
    // The view's picture without the stress marker.
    if (pickedStressPoint().element && currentViewWindow) drawMainViewFromSnapshot();
    // This follows the restoring of the main view, whose condition still needs the picked element.
    // The loaded stresses and histories are released next, as they belong to this opening of the
    // window.
    forgetPickedStressPoint();
    pickedStressPoint().integrationPointResults = 0;
    clearPickStepStresses();
    freeYieldSurfaceHistories();
    closeWindowQuietly(window);
    if (isImageAllocated(&panelImage)) deleteOffscreenImage(&panelImage);
    // The former tool returns only if the pick tool is still current, so a tool the user has just
    // chosen is left in place. A geometry tool is replaced by curve selection.
    if (toolState[wordCurrentTool] == toolMarkContour && view.savedTool != toolMarkContour)
        selectTool(isGeometryTool(view.savedTool) ? toolSelectCurve : view.savedTool);
}

// Moves the thumb and nothing else: view.imageScale is the caller's to set. The flag keeps the
// move from being handled as a drag by the user.
void setImageScaleTrackbar(double scale) {
    if (!yieldSurfaceWindow) return;
    messageSuppressionFlag = 1;
    setTrackbarPosition(getDialogItem(yieldSurfaceWindow, yieldScaleTrackbar), imageScaleToTrackbarPosition(scale));
    messageSuppressionFlag = 0;
}

void trackImageScaleTrackbar() {
    // Trackbar messages count only while a mouse button is down. The scale is refreshed first, but
    // a repeat of the last position does not redraw the plot.
    if (!yieldSurfaceWindow || !isMouseButtonDown()) return;
    const int32_t position = getTrackbarPosition(getDialogItem(yieldSurfaceWindow, yieldScaleTrackbar));
    view.imageScale = trackbarPositionToImageScale(position);
    if (position == view.lastTrackbarPosition) return;
    view.lastTrackbarPosition = position;
    redrawYieldSurfaceWindow();
}

void selectYieldSurfaceStep(int32_t entry) {
    // An entry of -1, as a list without a selection reports, is refused together with indices past
    // the end.
    if (entry < 0 || entry >= view.stepCount || !yieldSurfaceWindow) return;
    view.stepIndex = entry;
    showStepNumber();
    showStepPicture();
}

void stepYieldSurfaceStep(int16_t back) {
    // A nonzero argument goes back one step. At either end the request is dropped and does not
    // wrap round.
    const int32_t to = back ? view.stepIndex - 1 : view.stepIndex + 1;
    if (to < 0 || to >= view.stepCount) return;
    if (WindowRef combo = yieldSurfaceWindow ? getDialogItem(yieldSurfaceWindow, yieldStepCombo) : nullptr)
        setControlSelection(combo, to);
    selectYieldSurfaceStep(to);
}

// Brings the option boxes in line with the plot kind and the picked material; call it after either
// has changed. Before the first pick there is no property set, so the critical state box stays
// disabled.
void syncYieldSurfaceDisplayItems() {
    if (!yieldSurfaceWindow) return;
    const bool surface = view.plotKind == plotYieldSurface;
    const PropertySet* set = pickedStressPoint().propertySet;
    const bool camClay = set && isCamClayModel((MaterialModelCode)set->materialModel);
    enableCheck(yieldPrincipalAxisCheck, surface, view.showPrincipalAxes != 0);
    enableCheck(yieldHydrostaticAxisCheck, surface, view.showHydrostaticAxis != 0);
    enableCheck(yieldPhiPlaneCheck, surface, view.showPhiPlane != 0);
    enableCheck(yieldPlaneClippingCheck, surface, view.planeClipping != 0);
    enableCheck(yieldCriticalStateCheck, surface && camClay, view.showCriticalStateSurface != 0);
    if (surface && view.showPhiPlane) enableDialogItem(yieldSurfaceWindow, yieldPhiPlaneField);
    else disableDialogItem(yieldSurfaceWindow, yieldPhiPlaneField);
    if (surface) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", view.phiPlaneValue);
        // The field is rewritten from the stored value, and the flag stops its handler from
        // reading the text back and redrawing the plot.
        messageSuppressionFlag = 1;
        setDialogItemText(yieldSurfaceWindow, yieldPhiPlaneField, text);
        messageSuppressionFlag = 0;
    }
    enableCheck(yieldTransparencyCheck, view.plotKind == plotYieldSurface || view.plotKind == plotStateBoundarySurface, view.transparencyRendering != 0);
}

// Each plot kind has its own rotation, fit, zoom and origin. The present ones are stored under the
// kind being left, and those of the new kind are then loaded, so going to the envelope and back
// finds the surface as it was turned and zoomed. The caller redraws.
void setPlotKind(int16_t kind) {
    if (kind < 0 || kind > 3 || kind == view.plotKind) return;
    const int16_t left = view.plotKind;
    std::copy(view.viewRotation, view.viewRotation + 9, view.kindRotation[left]);
    view.kindViewKept[left] = 1;
    view.kindFitValid[left] = view.fitValid, view.kindFitScale[left] = view.fitScale;
    view.kindImageScale[left] = view.imageScale;
    view.kindPlotOrigin[left][0] = view.plotOrigin[0], view.kindPlotOrigin[left][1] = view.plotOrigin[1];
    view.plotKind = kind;
    // A kind not visited yet has no stored rotation and takes its preset. plotKind has to be
    // assigned before this line, because the preset is chosen by it.
    if (view.kindViewKept[kind]) std::copy(view.kindRotation[kind], view.kindRotation[kind] + 9, view.viewRotation);
    else applyPresetYieldSurfaceView();
    // A kind that has never been drawn brings fitValid = 0, which makes its first drawing compute
    // a fit.
    view.fitValid = view.kindFitValid[kind], view.fitScale = view.kindFitScale[kind];
    view.imageScale = view.kindImageScale[kind];
    view.plotOrigin[0] = view.kindPlotOrigin[kind][0], view.plotOrigin[1] = view.kindPlotOrigin[kind][1];
    setImageScaleTrackbar(view.imageScale);
    syncYieldSurfaceDisplayItems();
}

void applyPresetYieldSurfaceView() {
    // The two plane plots do not use the rotation, so for them there is no preset and the matrix
    // stays as it is.
    const double* preset = view.plotKind == plotYieldSurface ? plotFrame : view.plotKind == plotStateBoundarySurface ? boundarySurfacePresetRotation : nullptr;
    if (preset) {
        for (int r = 0; r < 3; ++r) {
            const double* row = preset + 3 * r;
            // The tables have six decimals, so their rows are not exactly of unit length.
            // surfacePointAtPixel inverts the rotation by transposing it, which needs unit rows.
            const double length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
            for (int c = 0; c < 3; ++c) view.viewRotation[3 * r + c] = row[c] / length;
        }
    }
    view.presetViewActive = 1;
    view.axisViewActive = 0;
}

void applyAxisYieldSurfaceView() {
    // k % 4 == 0 picks the diagonal, entries 0, 4 and 8. In the yield surface plot this factor
    // times the projection's own sign is -1 under either setting, so principal stress 1 runs right
    // in compression and principal stress 2 runs up, whichever sign is shown.
    const double d = pickedStressPoint().compressionPositive ? 1.0 : -1.0;
    for (int k = 0; k < 9; ++k) view.viewRotation[k] = k % 4 == 0 ? d : 0.0;
}

// Negating the x and depth columns turns the view half round the screen's vertical axis: left and
// right change places, front becomes back and heights stay. Doing it twice gives the first view
// again.
void flipYieldSurfaceView() {
    for (int r = 0; r < 3; ++r) view.viewRotation[3 * r] *= -1, view.viewRotation[3 * r + 2] *= -1;
    view.axisViewActive = 1;
}

// Takes both the dialog's own controls and the tool bar's buttons. Commands that arise while code
// sets a control are dropped here. The lambda covers options whose effect is just a redraw: it
// flips the flag, shows it in the box and draws.
void handleYieldSurfaceCommand(int16_t control, int16_t notification) {
    if (messageSuppressionFlag || !yieldSurfaceWindow) return;
    auto toggle = [&](uint8_t& flag) {
        flag = flag ? 0 : 1;
        setCheck(control, flag != 0);
        redrawYieldSurfaceWindow();
    };
    switch (control) {
    case yieldScaleTrackbar: trackImageScaleTrackbar(); break;
    case yieldStepCombo:
        if (notification == notifySelectionChange)
            selectYieldSurfaceStep(getControlSelection(getDialogItem(yieldSurfaceWindow, yieldStepCombo)));
        break;
    case yieldStepField: takeTypedStep(); break;
    // Control 5 steps back and control 6 forward.
    case 5: case 6: stepYieldSurfaceStep(control == 5 ? 1 : 0); break;
    case yieldBallSizeCombo: case yieldCubeSizeCombo: case yieldDisplayMethodCombo: {
        // A list also reports opening, closing and focus; only a changed selection counts. The
        // redraw then reads the new size or plot kind from the view record.
        if (notification != notifySelectionChange) break;
        const int32_t entry = getControlSelection(getDialogItem(yieldSurfaceWindow, control));
        if (entry < 0) break;
        if (control == yieldBallSizeCombo && entry < 9) view.stressBallSize = ballSizes[entry];
        else if (control == yieldCubeSizeCombo && entry < 6) view.stressCubeSize = cubeSizes[entry];
        else if (control == yieldDisplayMethodCombo && entry != view.plotKind) setPlotKind((int16_t)entry);
        redrawYieldSurfaceWindow();
        // The main view's marker takes the new size at once.
        if (control == yieldCubeSizeCombo) drawPickedStressMarker();
        break;
    }
    case yieldRotateButton:
    case yieldPanButton:
        view.dragMode = control == yieldRotateButton ? 1 : 0;
        showDragMode();
        break;
    case yieldPresetViewButton:
    case yieldAxisViewButton: chooseYieldSurfaceView(control == yieldPresetViewButton); break;
    case yieldMultiStepHelpButton:
        runModalDialog(multiStepHelpDialog, yieldSurfaceWindow, multiStepHelpProc);
        // The modal dialog runs its own message loop, so this window may be gone by the time it
        // returns. The redraw and the marker would then have nothing to work on.
        if (!yieldSurfaceWindow) break;
        redrawYieldSurfaceWindow();
        drawPickedStressMarker();
        break;
    case yieldDataProbeCheck:
        // Switching the probe changes how the pointer is treated and not the picture, so there is
        // no redraw.
        toggleDataProbe();
        setCheck(control, view.dataProbe != 0);
        break;
    case yieldFailureEnvelopeCheck: toggle(view.showFailureEnvelope); break;
    case yieldCriticalStateCheck: toggle(view.showCriticalStateSurface); break;
    case yieldMultiStepCheck: toggle(view.multiStepImages); break;
    case yieldStressPathCheck: toggle(view.showStressPath); break;
    case yieldPrincipalAxisCheck: toggle(view.showPrincipalAxes); break;
    case yieldHydrostaticAxisCheck: toggle(view.showHydrostaticAxis); break;
    case yieldPlaneClippingCheck: toggle(view.planeClipping); break;
    case yieldTransparencyCheck:
        // Set before the redraw the toggle makes.
        view.transparencyRendering = view.transparencyRendering ? 0 : 1;
        setCheck(control, view.transparencyRendering != 0);
        redrawYieldSurfaceWindow();
        break;
    case yieldPhiPlaneCheck:
        toggle(view.showPhiPlane);
        if (view.showPhiPlane) enableDialogItem(yieldSurfaceWindow, yieldPhiPlaneField);
        else disableDialogItem(yieldSurfaceWindow, yieldPhiPlaneField);
        break;
    case yieldPhiPlaneField: {
        double typed;
        // A number beyond 1e29 or one that is not a number fails the comparison and the former
        // plane is kept. The plot is redrawn either way.
        if (getDialogItemReal(yieldSurfaceWindow, yieldPhiPlaneField, &typed) && std::fabs(typed) <= 1e29)
            view.phiPlaneValue = typed;
        redrawYieldSurfaceWindow();
        break;
    }
    case yieldCompressionCheck:
        // The order matters: the picked stress is stored in the shown sign, so it has to be
        // computed again after the switch and before drawing. Otherwise a stored 50 would be
        // plotted as -50.
        toggleCompressionPositive();
        setCheck(control, pickedStressPoint().compressionPositive != 0);
        refreshPickedStress();
        redrawYieldSurfaceWindow();
        drawPickedStressMarker();
        break;
    default: break;
    }
}

bool pickYieldSurfacePoint(int32_t x, int32_t y) {
    if (!yieldSurfaceWindow) return false;
    // Kept to tell afterwards whether the pick moved to another material. Within one material,
    // fitHolds decides whether the present fit can stay.
    const PropertySet* before = pickedStressPoint().propertySet;
    if (!pickStressPointAtPixel(x, y, view.componentCount, nullptr)) return false;
    // Another material's surface is fitted afresh.
    if (pickedStressPoint().propertySet != before) view.fitValid = 0;
    // The shown sign lives with the picked point, so the box is set from it again after a pick.
    // The boxes are brought in line before the redraw because the critical state option depends on
    // the new material.
    setCheck(yieldCompressionCheck, pickedStressPoint().compressionPositive != 0);
    syncYieldSurfaceDisplayItems();
    refreshPickedStress();
    redrawYieldSurfaceWindow();
    drawPickedStressMarker();
    return true;
}

// Draws the whole plot again from the view record and shows it. Without a window, a canvas area or
// an image it returns and leaves the old picture.
void redrawYieldSurfaceWindow() {
    PixelRect area;
    if (!canvasArea(&area)) return;
    WindowRef canvas = getDialogItem(yieldSurfaceWindow, yieldPlotCanvas);
    if (isImageAllocated(&panelImage)) {
        PixelRect had;
        getBitmapRect(&had, panelImage.bitmap);
        if (had.right - had.left != area.right || had.bottom - had.top != area.bottom) deleteOffscreenImage(&panelImage);
    }
    if (!isImageAllocated(&panelImage) && !createOffscreenImage(&panelImage, canvas, 0, 0, area.right - 1, area.bottom - 1))
        return;
    // The tip describes a spot of the old picture, so it goes before the new one is drawn.
    hideYieldSurfaceProbeTip();
    // The redraw can be asked for while other code is drawing. The current device context is
    // remembered and put back so that the caller goes on where it was.
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&panelImage, nullptr, &area, true);
    setTextColorBlack();
    if (!pickedStressPoint().element) {
        selectFontBySizeCode(12);
        drawTextAt(10, 20, clickText);
    } else if (view.plotKind == plotEnvelopeCurve) {
        drawEnvelopeCurves(area);
    } else if (view.plotKind == plotYieldSurface) {
        drawYieldSurfacePlot(area);
    } else if (view.plotKind == plotStressVoidRatio) {
        drawStressVoidRatioCurve(area);
    } else {
        drawStateBoundarySurface(area);
    }
    setCurrentDrawingDc(previous);
    presentYieldSurfaceWindow();
}

void presentYieldSurfaceWindow() {
    if (!yieldSurfaceWindow || !isImageAllocated(&panelImage)) return;
    // Copies the finished panel and draws nothing anew, so it also serves a plain repaint. The tip
    // is painted afterwards because the copy covers it.
    if (WindowRef canvas = getDialogItem(yieldSurfaceWindow, yieldPlotCanvas)) copyDcToWindow(panelImage.dc, canvas);
    repaintPlotProbeTip(&probeTip);
}

namespace {

// One Cam-clay locus from the plot origin (axisX, axisY), p compression positive along
// -sign, with the current pen.
void drawCamClayYieldLocus(const PropertySet* set, int32_t axisX, int32_t axisY, double p0, double scale, int sign) {
    // The points crowd together where the locus is steep: near the origin for the first table, and
    // near the preconsolidation pressure as well for the second, whose ellipse drops vertically
    // there. Both tables have 30 entries, matching the loop below.
    static const double camClayFractions[] = {0.0,  0.005, 0.01, 0.02, 0.03, 0.04, 0.06, 0.08, 0.1,  0.12,
                                              0.15, 0.18,  0.21, 0.24, 0.28, 0.32, 0.36, 0.4,  0.45, 0.5,
                                              0.55, 0.6,   0.65, 0.7,  0.75, 0.8,  0.85, 0.9,  0.95, 1.0};
    static const double modifiedFractions[] = {0.0,  0.005, 0.02, 0.03, 0.04, 0.06, 0.09, 0.12, 0.16, 0.19,
                                               0.24, 0.29,  0.34, 0.4,  0.46, 0.54, 0.6,  0.66, 0.71, 0.76,
                                               0.81, 0.84,  0.88, 0.91, 0.94, 0.96, 0.97, 0.98, 0.995, 1.0};
    const double* t = set->materialModel == materialModifiedCamClay ? modifiedFractions : camClayFractions;
    moveToPoint(axisX, axisY);
    for (int i = 0; i < 30; ++i) {
        const double p = p0 * t[i], q = evaluateCamClayLocus(set, p, p0);
        // With tension positive on the axis, sign is 1 and compression runs to the left; under
        // "Compression(+)" sign is -1 and it runs to the right.
        lineToPoint(axisX - sign * (int32_t)(p * scale), axisY - (int32_t)(q * scale));
    }
}

}  // namespace

void drawStressVoidRatioCurve(const PixelRect& area) {
    const PropertySet* set = pickedStressPoint().propertySet;
    CamClayLines lines;
    if (!set) return;
    selectFontBySizeCode(12);
    if (!camClayLinesOf(set, &lines) || !view.pointCamClay) {
        drawTextAt(10, 20, "Stress-void ratio curve is applicable only for CamClay models.");
        return;
    }
    // The left margin of 55 and the right one of 70 leave room for captions; the axis lies 40
    // pixels above the bottom of the plot, above the row of values.
    const int32_t left = 55, right = area.right - area.left - 70, top = 10, bottom = area.bottom - area.top - 10;
    const int32_t axisY = bottom - 40;
    const double xExtent = right - left, yExtent = axisY - 10;
    const int s = pickedStressPoint().compressionPositive ? -1 : 1;
    // Compression runs away from the origin, so the origin is at the right edge when tension is
    // positive and at the left edge otherwise.
    const int32_t originX = s > 0 ? right : left;
    const double eMin = view.voidRatioMin, eSpan = view.voidRatioMax - view.voidRatioMin;
    // The least void ratio was placed on the consolidation line at twice the largest
    // preconsolidation pressure, so this is the greatest mean stress to fit into the width: p0 =
    // 100 gives 200.
    const double pMax = normalConsolidationMeanStress(lines, eMin);
    const double t = xExtent / pMax * view.imageScale;
    // Stress units per unit of void ratio, so that t serves both axes. With 400 pixels for a
    // stress of 200, t is 2; 190 pixels for a span of 0.4 give 225.6, and the span then covers 180
    // pixels, 95 percent of the height. The zoom cancels in the product with t, so zooming
    // stretches the stress axis alone. A vanishing span gives 0 and avoids the division.
    view.voidRatioScale = eSpan > 1e-6 ? yExtent / eSpan / t * 0.95 : 0.0;
    view.axisX = originX, view.axisY = axisY, view.plotScale = t;
    selectFontBySizeCode(10);
    selectBlackPen();
    line(left, axisY, right, axisY);
    // The caption goes to the end of the axis away from the origin.
    if (originX - left < right - originX) drawTextAt(right - 30, axisY + 18, "(Mean Stress)");
    else drawTextAt(0, axisY + 18, "(Mean Stress)");
    line(originX, top + 15, originX, bottom);
    drawTextAt(std::max(0, originX - 50), top, "(Void Ratio)");
    // Expects p compression positive; s turns it to the side where compression is drawn. A void
    // ratio of eMin falls on the axis.
    auto at = [&](double p, double e) {
        return PixelPoint{(int32_t)(originX - p * t * s), (int32_t)(axisY - (e - eMin) * view.voidRatioScale * t)};
    };
    // Walks up the void-ratio range in 30 equal steps and draws the stress of the given line at
    // each. The caption hangs on one of those points, so it moves with the zoom: labelAt 10 is a
    // third of the way up.
    auto polyline = [&](double (*meanStress)(const CamClayLines&, double), int labelAt, const char* label, int32_t dx,
                        int32_t dy) {
        PixelPoint labelPoint{0, 0};
        drawInColour(rgbColor(0, 0, 0), [&] {
            for (int j = 0; j <= 30; ++j) {
                const double e = eMin + j * eSpan / 30.0;
                const PixelPoint pt = at(meanStress(lines, e), e);
                if (j == 0) moveToPoint(pt.x, pt.y);
                else lineToPoint(pt.x, pt.y);
                if (j == labelAt) labelPoint = pt;
            }
        });
        drawTextAt(std::max(0, labelPoint.x + dx), labelPoint.y + dy, label);
    };
    if (view.showFailureEnvelope)
        polyline(normalConsolidationMeanStress, 10, "(Normal Consolidation Line)", s > 0 ? -160 : 0, -8);
    if (view.showCriticalStateSurface) polyline(criticalStateMeanStress, 3, "(Critical State Line)", s > 0 ? 30 : -150, 0);
    // The other steps in blue, then the shown step's point.
    if (drawsOtherSteps())
        for (int32_t step = 0; step < view.stepCount; ++step) {
            double p = 0, q = 0, p0 = 0, e = 0;
            // The shown step is left out because it gets the red ball below, drawn later so that
            // it lies on top.
            if (step == view.stepIndex || !camClayPointOfStep(step, lines, &p, &q, &p0, &e)) continue;
            const PixelPoint other = at(p, e);
            drawStressBall(other.x, other.y, rgbColor(0, 0, 255));
        }
    // The stored mean is in the shown sign, and -s makes it compression positive as the mapping
    // expects.
    const PixelPoint point = at(view.pointPreconsolidation > 0 ? -s * view.pointMean : 0.0, view.pointVoidRatio);
    drawStressBall(point.x, point.y, rgbColor(255, 0, 0));
    drawPointValues((left + right) / 2, bottom - 10, view.pointMean, view.pointVoidRatio);
}

namespace {

void drawEnvelopeCurves(const PixelRect& area) {
    const PropertySet* set = pickedStressPoint().propertySet;
    if (!set) return;
    // The axis row lies 50 pixels above the bottom, which leaves room for its caption and for the
    // point's values in the last 10.
    const int32_t H = area.bottom - area.top;
    const int32_t xL = 55, xR = area.right - area.left - 70, y0 = H - 50, yB = H - 10;
    const double w = xR - xL, h = y0 - 10;
    const int s = pickedStressPoint().compressionPositive ? -1 : 1;
    const double reduction = view.strengthReduced && strengthReductionFactor > 1.0 ? strengthReductionFactor : 1.0;
    // The point's mean stress carries the shown sign; the loci are solved tension positive.
    const double pShown = view.pointMean, qPoint = view.pointDeviator, pTension = s * pShown;
    // The ranges are the last step's, so that every step of the run is drawn to one scale.
    double pLast = pShown, qLast = qPoint;
    // Without a history for the last step the shown step's own stress sets the scale.
    if (hasYieldSurfaceStep(view.stepCount - 1)) {
        double last[6];
        pickedStressOfStep(view.stepCount - 1, last);
        pLast = computeMeanAndDeviator(last, view.componentCount, &qLast);
    }
    EnvelopeRanges r;
    // The ranges are worked out tension positive, so the shown mean is multiplied by s first. When
    // no ranges can be found the plot still draws the axes and the points.
    const bool located = computeEnvelopeRanges(set, s * pLast, s, reduction, &r);
    CamClayLines lines;
    const bool camClay = view.pointCamClay && camClayLinesOf(set, &lines);
    // The black locus and the scale are the last step's, so that every step's locus fits.
    double p0 = view.pointPreconsolidation;
    if (camClay && hasYieldSurfaceStep(view.stepCount - 1)) {
        double p = 0, q = 0, p0Last = 0, e = 0;
        if (camClayPointOfStep(view.stepCount - 1, lines, &p, &q, &p0Last, &e)) p0 = p0Last;
    }
    // X and Z are the stress lengths to fit along and above the axis, and f says where the
    // deviator axis stands as a fraction of the width. Without a locus they come from the point
    // itself, with 1 in place of zero so that the divisions below hold.
    double X = located ? r.X : (std::fabs(pLast) > 1e-29 ? std::fabs(pLast) : 1.0);
    double Z = located ? r.Z : (qLast > 1e-29 ? qLast : 1.0);
    double f = located ? r.f : (pLast > 0 ? 0.0 : 1.0);
    // A Cam-clay locus starts at the origin and ends at p0, so it needs the full width to one side
    // of the deviator axis.
    if (camClay) X = p0, Z = computeCamClayCriticalDeviator(lines, p0), f = s > 0 ? 1.0 : 0.0;
    const int32_t xA = (int32_t)(xL + f * w);
    // One scale serves both axes, so slopes appear true. A width of 400 for X = 100 allows 4
    // pixels per unit and a height of 200 for Z = 80 allows 2.5; the smaller times 0.8 gives 2.
    const double scale = 0.8 * std::min(std::fabs(w / X), h / Z) * view.imageScale;
    view.axisX = xA, view.axisY = y0, view.plotScale = scale;
    selectFontBySizeCode(10);
    selectBlackPen();
    line(xL, y0, xR, y0);
    const bool axisLeft = xA - xL < xR - xA;
    if (axisLeft) drawTextAt(xR - 30, y0 + 18, "(Mean Stress)");
    else drawTextAt(xL - 30 < 0 ? 0 : xL - 30, y0 + 18, "(Mean Stress)");
    line(xA, 37, xA, yB);
    drawTextAt(std::max(0, xA - 50), 12, "(Deviator Stress)");
    if (camClay) {
        // The Cam-clay loci and critical state line run compression positive.
        if (view.showFailureEnvelope) {
            // Grey: every earlier step's locus while all steps are drawn, else the shown
            // step's when it is not the last.
            std::vector<double> earlier;
            if (drawsOtherSteps()) {
                // Stops before the last step, whose locus is the black one drawn afterwards over
                // the grey ones.
                for (int32_t step = 0; step + 1 < view.stepCount; ++step) {
                    double p = 0, q = 0, p0Step = 0, e = 0;
                    if (camClayPointOfStep(step, lines, &p, &q, &p0Step, &e)) earlier.push_back(p0Step);
                }
            } else if (view.stepIndex != view.stepCount - 1) {
                earlier.push_back(view.pointPreconsolidation);
            }
            drawInColour(rgbColor(127, 127, 127), [&] {
                for (double p0Step : earlier) drawCamClayYieldLocus(set, xA, y0, p0Step, scale, s);
            });
            drawInColour(rgbColor(0, 0, 0), [&] { drawCamClayYieldLocus(set, xA, y0, p0, scale, s); });
            const double pLabel = 0.7 * p0;
            const int32_t x = (int32_t)(xA - s * pLabel * scale), y = (int32_t)(y0 - camClayLocusDeviator(lines, pLabel, p0) * scale);
            if (s < 1) drawTextAt(x, y - 10, "(Yield Locus)");
            else drawTextAt(x - 65, y - 15, "(Yield Locus)");
        }
        if (view.showCriticalStateSurface && p0 * lines.M * scale > 0.0) {
            // Stretches the line so that its far end stands 20 pixels below the top at whatever
            // zoom. With p0 = 100, M = 1.2, a scale of 1 and the axis at 260, k is 2 and the line
            // ends 200 pixels from the origin.
            const double k = (y0 - 20) / (p0 * lines.M * scale);
            const int32_t xe = (int32_t)(xA - s * p0 * scale * k), ye = (int32_t)(y0 - p0 * lines.M * scale * k);
            drawInColour(rgbColor(0, 0, 0), [&] { line(xA, y0, xe, ye); });
            drawTextAt(xe - 30, ye - 5, "(Critical State Line)");
        }
    }
    if (view.showFailureEnvelope && located) {
        const int16_t code = set->materialModel;
        auto row = [&](double q) { return (int32_t)(y0 - q * scale); };
        // Strength that does not depend on the mean stress gives level lines across the plot. For
        // Tresca the deviator at failure varies round the hexagon, so a second level is drawn in
        // grey.
        if (!r.frictional) {
            if (code == materialTresca) drawInColour(rgbColor(128, 128, 128), [&] { line(xL, row(r.I), xR, row(r.I)); });
            drawInColour(rgbColor(0, 0, 0), [&] { line(xL, row(r.Z), xR, row(r.Z)); });
            drawTextAt(axisLeft ? xR - 40 : xL - 40, row(r.Z) - 15, "(Yield Locus)");
        } else {
            // From the apex toward compression, X stress units long.
            const int32_t xa = (int32_t)(xA + s * r.apex * scale), xe = (int32_t)(xa - s * r.X * scale);
            const double end = r.apex - r.X;
            // The Drucker-Prager cone is circular and straight, so one line from the apex stands
            // for every meridian.
            if (code == materialDruckerPrager) {
                drawInColour(rgbColor(0, 0, 0), [&] { line(xa, y0, xe, row(r.Z)); });
            } else {
                // Polylines along each meridian, solved point by point.
                static const double fractions[] = {0.0, 0.005, 0.015, 0.03, 0.07, 0.13, 0.2,
                                                   0.3, 0.4,   0.5,   0.61, 0.73, 0.86, 1.0};
                // Starts at the apex, where the deviator is zero, and goes X stress units toward
                // compression. The fractions are denser near the apex, where a rounded locus
                // bends. A negative deviator is drawn as zero, which keeps the curve above the
                // axis.
                auto meridian = [&](Meridian m, ColorRef colour) {
                    drawInColour(colour, [&] {
                        moveToPoint(xa, y0);
                        for (double t : fractions) {
                            const double p = r.apex - t * r.X;
                            const double q = solveLocusDeviator(set, m, p, 0, reduction);
                            lineToPoint((int32_t)(xA + s * p * scale), row(std::max(q, 0.0)));
                        }
                    });
                };
                meridian(Meridian::extension, rgbColor(128, 128, 128));
                meridian(Meridian::compression, rgbColor(0, 0, 0));
                // The inscribed circle's cone.
                drawInColour(rgbColor(0, 0, 255), [&] {
                    moveToPoint(xa, y0);
                    for (double t : fractions) {
                        const double p = r.apex - t * r.X;
                        // Needs both meridians at the same mean stress, so each point of this
                        // curve takes two solutions.
                        const double q = inscribedDeviator(solveLocusDeviator(set, Meridian::compression, p, 0, reduction),
                                                           solveLocusDeviator(set, Meridian::extension, p, 0, reduction));
                        lineToPoint((int32_t)(xA + s * p * scale), row(std::max(q, 0.0)));
                    }
                });
                // The meridian through the point, when it lies above the shear meridian.
                const double distance = std::fabs(r.apex - pTension);
                // Similar triangles: the line from the apex through the point is carried on to the
                // end of the drawn range. With the apex at 10, X = 100 and the point at p = -40, q
                // = 30, the distance is 50 and R is 60. A point at the apex has no such line and
                // gives 0.
                const double R = distance > 1e-29 ? r.X / distance * qPoint : 0.0;
                if (R >= r.I) drawInColour(rgbColor(255, 0, 0), [&] { line(xa, y0, xe, row(R)); });
            }
            (void)end;
            drawTextAt(xe - 60, row(r.Z) - 5, "(Yield Locus)");
        }
    }
    // The other steps in blue, then the shown step's point.
    if (drawsOtherSteps())
        for (int32_t step = 0; step < view.stepCount; ++step) {
            if (step == view.stepIndex) continue;
            double stress[6], q = 0;
            pickedStressOfStep(step, stress);
            // This mean is already in the shown sign, as the axis is, so it is added without the
            // factor s that the loci need.
            const double p = computeMeanAndDeviator(stress, view.componentCount, &q);
            drawStressBall((int32_t)(xA + p * scale), (int32_t)(y0 - q * scale), rgbColor(0, 0, 255));
        }
    drawStressBall((int32_t)(xA + pShown * scale), (int32_t)(y0 - qPoint * scale), rgbColor(255, 0, 0));
    drawPointValues((xL + xR) / 2, yB, pShown, qPoint);
}

}  // namespace

// Takes a stress in the shown sign and returns principal stresses tension positive. With three or
// four components, x = 100, y = 20 and xy = 30 give 110 and 10, and the stress across the plane
// follows as the third value without being sorted in. Under "Compression(+)" the same numbers come
// out as -110 and -10, so the first of the pair is then the more compressive.
void computeShownPrincipalStresses(const double* s, int32_t componentCount, bool compressionPositive, double out[3]) {
    const double sign = compressionPositive ? -1.0 : 1.0;
    if (componentCount == 6) {
        double values[3];
        computeSolidPrincipalStresses(s, values);
        for (int k = 0; k < 3; ++k) out[k] = sign * values[k];
        return;
    }
    const double x = s[0], y = s[1], xy = s[2], z = componentCount == 4 ? s[3] : 0.0;
    const double c = 0.5 * (x + y), r = std::sqrt(0.25 * (x - y) * (x - y) + xy * xy);
    out[0] = sign * (c + r), out[1] = sign * (c - r), out[2] = sign * z;
}

namespace {

void principalsOfShownStress(const double* s, double out[3]) {
    computeShownPrincipalStresses(s, view.componentCount, pickedStressPoint().compressionPositive, out);
}

void pointPrincipals(double out[3]) { principalsOfShownStress(view.pointStress, out); }


// Principal stresses onto the panel: the rows of the view rotation give the screen axes
// (x right, y up) and the depth; "Compression(+)" plots the negated stresses.
struct Projection {
    // scale is in pixels per stress unit, and originX and originY are where zero stress falls
    // while centre is zero. The rotation is not stored here but read from the view record at each
    // call, so a kept projection follows the view as soon as that is turned.
    double scale, centre[2], originX, originY;
    double sign;
    // Row i of the rotation is the screen direction of coordinate i, so the sums run down the
    // columns. With the unit matrix (10, 20, 30) gives x 10, y 20 and depth 30.
    void toScreen(const double v[3], double out[3]) const {
        const double* R = view.viewRotation;
        for (int k = 0; k < 3; ++k) out[k] = sign * (v[0] * R[k] + v[1] * R[3 + k] + v[2] * R[6 + k]);
    }
    PixelPoint pixel(const double v[3]) const {
        double w[3];
        toScreen(v, w);
        return PixelPoint{(int32_t)(originX + (w[0] - centre[0]) * scale), (int32_t)(originY - (w[1] - centre[1]) * scale)};
    }
    // The window point with its depth (larger nearer), in pixels.
    SurfaceVertex vertex(const double v[3]) const {
        // The depth is scaled like x and y, so distances toward the viewer compare directly with
        // distances across the window.
        double w[3];
        toScreen(v, w);
        return SurfaceVertex{originX + (w[0] - centre[0]) * scale, originY - (w[1] - centre[1]) * scale, w[2] * scale, 0.0};
    }
};

// The projection of the three-dimensional plot last drawn, for the probe tips.
Projection lastProjection{};
// Set once a three-dimensional plot has been drawn, and not cleared when another kind is chosen.
// surfacePointAtPixel and probeIndexAtPoint therefore test the plot kind as well.
bool lastProjectionValid = false;

// The failure surface as last solved, with what it was solved from: a redraw that only
// turns the view, or switches a layer, does not solve it again.
struct KeptFailureSurface {
    // A copy of the whole property set and not its address, so an edit made in place is noticed
    // too.
    std::vector<unsigned char> setBytes;
    double inputs[8] = {};
    uint8_t reductionActive = 0;
    double reductionFactor = 0;
    bool held = false;
    bool located = false, surface = false;
    EnvelopeRanges ranges{};
    FailureFacetTable table{};
    // The plot heights the surface was built over, and its table built for sizing the phi
    // plane while the surface itself is not drawn.
    double zLow = 0, zHigh = 0, apexMean = 0;
    // Tells that the sizing table has been built for the present key, even if the build gave no
    // vertices, so that it is not tried again at each redraw.
    bool sizingHeld = false;
    FailureFacetTable sizing{};
};
KeptFailureSurface keptSurface;

// The surface reaches over the data range too: pLow to pHigh, mean stresses in the shown sign.
const KeptFailureSurface& failureSurfaceFor(const PropertySet* set, double pPoint, int sign, double reduction, bool camClay,
                                            double p0, double pLow, double pHigh) {
    // Returns the surface solved last if nothing it depends on has changed. The key is the
    // property set's bytes, the eight inputs and the two global reduction settings; whatever else
    // comes to influence the surface has to join it, or an outdated surface will be drawn.
    KeptFailureSurface& kept = keptSurface;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(set);
    const double inputs[8] = {pPoint, (double)sign, reduction, camClay ? 1.0 : 0.0, p0, (double)view.showFailureEnvelope,
                              pLow, pHigh};
    // The comparison is byte by byte, so it may solve again without need, when unused bytes or a
    // zero's sign differ, but it does not take two different materials for the same.
    const bool same = kept.held && kept.setBytes.size() == sizeof(PropertySet) &&
                      std::memcmp(kept.setBytes.data(), bytes, sizeof(PropertySet)) == 0 &&
                      std::memcmp(kept.inputs, inputs, sizeof inputs) == 0 &&
                      kept.reductionActive == strengthReductionActive && kept.reductionFactor == strengthReductionFactor;
    if (same) return kept;
    kept.setBytes.assign(bytes, bytes + sizeof(PropertySet));
    std::memcpy(kept.inputs, inputs, sizeof inputs);
    kept.reductionActive = strengthReductionActive, kept.reductionFactor = strengthReductionFactor;
    kept.held = true, kept.sizingHeld = false;
    EnvelopeRanges& r = kept.ranges;
    kept.located = computeEnvelopeRanges(set, pPoint, sign, reduction, &r);
    double pFrom, pTo;
    if (kept.located && r.frictional) {
        // These stresses are tension positive, so compression lies below the apex. An apex of 20
        // and X = 100 give a surface down to -105; data reaching -150 extend it to there.
        pFrom = r.apex, pTo = r.apex - 1.25 * r.X;
        pTo = pTo < pFrom ? std::min(pTo, pLow) : std::max(pTo, pHigh);
    } else {
        // Without an apex the surface is a prism with no end, so a piece round the point is taken.
        // A point at -50 with Z = 80 gives 30 to -130, widened if the data reach further.
        const double half = std::max(std::fabs(pPoint), kept.located ? r.Z : 1.0);
        pFrom = std::max(pPoint + half, pHigh), pTo = std::min(pPoint - half, pLow);
    }
    // A Cam-clay surface closes between the origin and its preconsolidation pressure.
    if (camClay) pFrom = -1e-9 * p0, pTo = -p0;
    // Starting from an empty table matters when the surface is hidden or cannot be built:
    // phiPlaneHalfSizeFor recognises that case by the missing vertices.
    kept.table = FailureFacetTable{};
    const double root3 = 1.7320508075688772;
    // The height along the hydrostatic axis is the sum of the principal stresses over root 3,
    // which is root 3 times their mean: a mean of -100 lies at -173.2.
    kept.zLow = root3 * std::min(pFrom, pTo), kept.zHigh = root3 * std::max(pFrom, pTo), kept.apexMean = r.apex;
    kept.surface = view.showFailureEnvelope && (kept.located || camClay) &&
                   buildFailureFacetTable(set, kept.zLow, kept.zHigh, r.apex, reduction, p0, &kept.table);
    return kept;
}

// The phi plane's half size at its plot height, from the surface drawn or, while it is
// hidden, the same surface built for the purpose.
double phiPlaneHalfSizeFor(const PropertySet* set, double planeHeight, double reduction, bool camClay, double p0) {
    // Call it after failureSurfaceFor for the same material, whose heights, apex and located mark
    // it reuses. A hidden surface is built once into the sizing table and used for later redraws,
    // until the key changes.
    KeptFailureSurface& kept = keptSurface;
    const FailureFacetTable* table = &kept.table;
    if (kept.table.vertices.empty() && (kept.located || camClay)) {
        if (!kept.sizingHeld)
            buildFailureFacetTable(set, kept.zLow, kept.zHigh, kept.apexMean, reduction, p0, &kept.sizing);
        kept.sizingHeld = true;
        table = &kept.sizing;
    }
    return computePhiPlaneHalfSize(*table, set->materialModel, planeHeight, p0);
}

using Quad = std::array<std::array<double, 3>, 4>;

// The quads [from, to) as pairs of triangles of a surface kind in the depth buffer, each lit
// by the light table on its normal and as transparent as it faces away from the viewer.
// Per quad corner: the lit shade and the facing, for a surface lit vertex by vertex.
using QuadLight = std::array<std::array<double, 2>, 4>;

// Draws four-cornered patches as two triangles each. The normal is the cross product of the
// diagonals in view coordinates, which still works when two neighbouring corners coincide, as in
// the phi plane's triangles.
void rasteriseQuads(const std::vector<Quad>& quads, size_t from, size_t to, const Projection& projection, int16_t kind,
                    bool positiveSign, const std::vector<QuadLight>* cornerLight = nullptr) {
    std::vector<SurfaceVertex> vertices;
    std::vector<SurfaceFacet> facets;
    vertices.reserve(4 * (to - from));
    facets.reserve(2 * (to - from));
    const double maximum = computeMaximumLightIntensity(32, LightSourceTable);
    for (size_t q = from; q < to; ++q) {
        const Quad& quad = quads[q];
        double w[4][3];
        const int32_t first = (int32_t)vertices.size();
        for (int k = 0; k < 4; ++k) {
            projection.toScreen(quad[(size_t)k].data(), w[k]);
            SurfaceVertex v = projection.vertex(quad[(size_t)k].data());
            // The clipping plane is across the hydrostatic axis through the origin.
            const double* q = quad[(size_t)k].data();
            // The height along the hydrostatic axis, where (100, 100, 100) gives 173.2, is carried
            // for clipping. Other surface kinds carry 0, which lies on the plane.
            v.fourth = kind == surfaceFailure ? (q[0] + q[1] + q[2]) * 0.57735026918962576 : 0.0;
            vertices.push_back(v);
        }
        const double a[3] = {w[2][0] - w[0][0], w[2][1] - w[0][1], w[2][2] - w[0][2]};
        const double b[3] = {w[3][0] - w[1][0], w[3][1] - w[1][1], w[3][2] - w[1][2]};
        double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A patch without area has no normal and gets no triangles. Its four vertices stay in the
        // list, so the indices of the patches after it remain right.
        if (length <= 0) continue;
        // The side toward the viewer is the lit one.
        const double toward = n[2] < 0 ? -1.0 : 1.0;
        for (double& c : n) c *= toward / length;
        // The shade is relative to the brightest the lights can give and is held between 0.001 and
        // 1. When the lights give practically nothing, the facing toward the viewer is used as the
        // shade.
        const double shade = maximum > 1e-12 ? std::clamp(computeLightIntensityAtPoint(n, LightSourceTable) / maximum, 0.001, 1.0)
                                             : std::max(n[2], 0.001);
        const int32_t triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : triangles) {
            SurfaceFacet f{};
            f.vertexCount = 3;
            for (int k = 0; k < 3; ++k) f.vertices[k] = first + t[k], f.a[k] = shade, f.b[k] = n[2];
            if (cornerLight)
                for (int k = 0; k < 3; ++k) {
                    // The light list starts with the patch at from, not with the first in quads,
                    // hence q - from.
                    const auto& corner = (*cornerLight)[q - from][(size_t)t[k]];
                    f.a[k] = corner[0], f.b[k] = corner[1];
                }
            facets.push_back(f);
        }
    }
    queueSurfaceFacets(depthBuffer, facets, vertices, kind, positiveSign, view.planeClipping != 0);
}

// The lit shade and the facing of a window-space normal, turned toward the viewer.
void lightOfNormal(double n[3], double maximum, double* shade, double* facing) {
    // Normalises n in place, so the caller's vector is changed. A vector without length becomes
    // zero and does not divide by zero.
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double toward = n[2] < 0 ? -1.0 : 1.0;
    for (int k = 0; k < 3; ++k) n[k] = length > 0 ? n[k] * toward / length : 0.0;
    *shade = maximum > 1e-12 ? std::clamp(computeLightIntensityAtPoint(n, LightSourceTable) / maximum, 0.001, 1.0)
                             : std::max(n[2], 0.001);
    *facing = n[2];
}

// A facet table into the depth buffer: a flat table lit facet by facet, a smooth one
// vertex by vertex from its axis points; tips stay out of the blend.
void rasteriseFacetTable(const FailureFacetTable& table, const Projection& projection, int16_t kind, bool positiveSign) {
    // Three kinds of light are handled: one value per facet for a flat table, a radial normal per
    // vertex for a smooth one, and normals averaged within a sextant for a surface with ridges.
    // Vertices are put through the projection once and shared by the facets, which keep the
    // table's own indices.
    const double maximum = computeMaximumLightIntensity(32, LightSourceTable);
    const size_t count = table.vertices.size();
    std::vector<SurfaceVertex> vertices(count);
    std::vector<std::array<double, 3>> screen(count);
    // The -1 stays in place for the tips of a smooth table and marks them as having no light of
    // their own.
    std::vector<std::array<double, 2>> light(count, {-1.0, -1.0});
    for (size_t i = 0; i < count; ++i) {
        const double* q = table.vertices[i].data();
        projection.toScreen(q, screen[i].data());
        vertices[i] = projection.vertex(q);
        // The clipping plane is across the hydrostatic axis through the origin.
        vertices[i].fourth = kind == surfaceFailure ? (q[0] + q[1] + q[2]) * 0.57735026918962576 : 0.0;
        if (!table.smooth || table.tip[i]) continue;
        // The normal is taken as the direction from the axis to the vertex, measured after both
        // are turned into the view. axisHeight is a height along the hydrostatic axis, and over
        // root 3 it gives the three equal stresses of that point: 173.2 becomes 100 each.
        const double h = table.axisHeight[i] * 0.57735026918962576, axis[3] = {h, h, h};
        double w[3];
        projection.toScreen(axis, w);
        double n[3] = {screen[i][0] - w[0], screen[i][1] - w[1], screen[i][2] - w[2]};
        lightOfNormal(n, maximum, &light[i][0], &light[i][1]);
    }
    auto facetNormal = [&](const std::array<int32_t, 3>& t, double n[3]) {
        const double* w0 = screen[(size_t)t[0]].data();
        const double* w1 = screen[(size_t)t[1]].data();
        const double* w2 = screen[(size_t)t[2]].data();
        const double a[3] = {w1[0] - w0[0], w1[1] - w0[1], w1[2] - w0[2]};
        const double b[3] = {w2[0] - w0[0], w2[1] - w0[1], w2[2] - w0[2]};
        n[0] = a[1] * b[2] - a[2] * b[1], n[1] = a[2] * b[0] - a[0] * b[2], n[2] = a[0] * b[1] - a[1] * b[0];
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0)
            for (int k = 0; k < 3; ++k) n[k] /= length;
        return length > 0;
    };
    // A sextant horn: per vertex and sextant the sum of the unit normals of that sextant's
    // facets round it; the apex facets lit along the hydrostatic axis.
    const bool sextants = table.facetSextant.size() == table.facets.size() && !table.facets.empty();
    // Eighteen numbers are six sextants of three components; sextant 2 uses entries 6 to 8. A
    // vertex on a ridge keeps a separate normal for each side, so the ridge stays sharp while the
    // faces between ridges look rounded.
    std::vector<std::array<double, 18>> sextantNormal(sextants ? count : 0);
    double axisShade = 0, axisFacing = 0;
    if (sextants) {
        for (auto& sum : sextantNormal) sum.fill(0.0);
        for (size_t i = 0; i < table.facets.size(); ++i) {
            const int8_t j = table.facetSextant[i];
            double n[3];
            // Facets with a negative sextant belong to the apex and take the axis light below;
            // facets without area have no normal to add.
            if (j < 0 || !facetNormal(table.facets[i], n)) continue;
            for (int32_t v : table.facets[i])
                for (int k = 0; k < 3; ++k) sextantNormal[(size_t)v][(size_t)(3 * j + k)] += n[k];
        }
        const double h = 0.57735026918962576, axis[3] = {h, h, h};
        double w[3];
        projection.toScreen(axis, w);
        lightOfNormal(w, maximum, &axisShade, &axisFacing);
    }
    std::vector<SurfaceFacet> facets;
    facets.reserve(table.facets.size());
    for (size_t i = 0; i < table.facets.size(); ++i) {
        const auto& t = table.facets[i];
        SurfaceFacet f{};
        f.vertexCount = 3;
        double shade = 0, facing = 0;
        if (!table.smooth && !sextants) {
            double n[3];
            // In a flat table a facet without area is left out, as it has nothing to be lit by.
            if (!facetNormal(t, n)) continue;
            lightOfNormal(n, maximum, &shade, &facing);
        }
        for (int k = 0; k < 3; ++k) {
            const size_t v = (size_t)t[(size_t)k];
            f.vertices[k] = t[(size_t)k];
            if (sextants) {
                const int8_t j = table.facetSextant[i];
                if (j < 0) {
                    f.a[k] = axisShade, f.b[k] = axisFacing;
                } else {
                    // A copy is taken because lightOfNormal normalises its argument, and the sum
                    // is needed again by the other facets round this vertex.
                    double n[3] = {sextantNormal[v][(size_t)(3 * j)], sextantNormal[v][(size_t)(3 * j + 1)],
                                   sextantNormal[v][(size_t)(3 * j + 2)]};
                    lightOfNormal(n, maximum, &f.a[k], &f.b[k]);
                }
            } else {
                f.a[k] = table.smooth ? light[v][0] : shade;
                f.b[k] = table.smooth ? light[v][1] : facing;
            }
        }
        facets.push_back(f);
    }
    queueSurfaceFacets(depthBuffer, facets, vertices, kind, positiveSign, view.planeClipping != 0);
}

// Plot-frame coordinates (across, across, along the hydrostatic axis) and principal
// stresses, both ways.
void plotFrameToPrincipal(const double v[3], double out[3]) {
    // The frame's axes are perpendicular and of unit length, so the reverse conversion is the same
    // table transposed. (0, 0, 173.2) here becomes (100, 100, 100), and principalToPlotFrame takes
    // it back.
    for (int i = 0; i < 3; ++i) out[i] = plotFrame[3 * i] * v[0] + plotFrame[3 * i + 1] * v[1] + plotFrame[3 * i + 2] * v[2];
}

void principalToPlotFrame(const double v[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = plotFrame[i] * v[0] + plotFrame[3 + i] * v[1] + plotFrame[6 + i] * v[2];
}

void drawSegment(const Projection& projection, const double a[3], const double b[3], double shadeCode) {
    const SurfaceVertex u = projection.vertex(a), v = projection.vertex(b);
    const double from[3] = {u.x, u.y, u.depth}, to[3] = {v.x, v.y, v.depth};
    drawSegmentIntoDepthBuffer(depthBuffer, from, to, shadeCode);
}

// The step number goes into the buffer with the ball, so that a hover can tell which step it has
// hit. The last argument marks the shown step.
void drawBall(const Projection& projection, const double point[3], int32_t step) {
    const SurfaceVertex c = projection.vertex(point);
    const double centre[3] = {c.x, c.y, c.depth};
    drawStressBallIntoDepthBuffer(depthBuffer, centre, view.stressBallSize, step, step == view.stepIndex);
}

// One axis as drawn: its ends in the window (the labelled end last, cut back to the plot
// area), the label value there, and where its glyph goes.
struct AxisLine {
    SurfaceVertex from, to;
    double label;
    bool negative;
    int32_t glyphLeft, glyphTop;
};
struct PrincipalAxes {
    AxisLine line[4];    // σ1, σ2, σ3, hydrostatic
    double depthFar, depthNear;
};

// The axis from a to b, its b end cut back to the plot area; the fraction kept.
double layOutAxisLine(const Projection& projection, const double a[3], const double b[3], const PixelRect& box,
                      AxisLine* line) {
    // The cut is found in window x and y, and the depth is shortened by the same fraction so that
    // the line keeps its direction in space. An axis from x = 100 to 500 in an area ending at 300
    // keeps half its length. A negative fraction becomes 0 and leaves a point.
    const double areaMin[2] = {(double)box.left, (double)box.top}, areaMax[2] = {(double)box.right, (double)box.bottom};
    line->from = projection.vertex(a), line->to = projection.vertex(b);
    const double u[2] = {line->from.x, line->from.y}, v[2] = {line->to.x, line->to.y};
    const double fraction = std::max(0.0, axisCutFraction(u, v, areaMin, areaMax));
    line->to.x = u[0] + fraction * (v[0] - u[0]), line->to.y = u[1] + fraction * (v[1] - u[1]);
    line->to.depth = line->from.depth + fraction * (line->to.depth - line->from.depth);
    return fraction;
}

// The glyph's corner 5 pixels left of and above the label point: coordinate k at value
// 10 pixels beyond the label, away from the origin.
void placeAxisGlyph(const Projection& projection, int32_t k, double label, AxisLine* line) {
    // Ten pixels divided by the scale are a stress distance, so the glyph keeps its gap at any
    // zoom. The offset is made along the axis before projecting and looks shorter on an axis
    // pointing at the viewer.
    double at[3] = {0, 0, 0};
    at[k] = label + (label < 0 ? -10.0 : 10.0) / projection.scale;
    const SurfaceVertex p = projection.vertex(at);
    line->glyphLeft = (int32_t)std::floor(p.x + 0.5) - 5, line->glyphTop = (int32_t)std::floor(p.y + 0.5) - 5;
}

void takeAxisDepths(PrincipalAxes& axes, const AxisLine& line) {
    for (const SurfaceVertex* e : {&line.from, &line.to})
        axes.depthFar = std::min(axes.depthFar, e->depth), axes.depthNear = std::max(axes.depthNear, e->depth);
}

PrincipalAxes layOutPrincipalAxes(const Projection& projection, double rangeMin, double rangeMax, const PixelRect& box) {
    // Lays out the three stress axes over the same range, and the hydrostatic axis as the line
    // where all three coordinates are equal.
    PrincipalAxes axes{};
    // The labelled end is the one of larger magnitude.
    const bool minLabelled = std::fabs(rangeMin) > std::fabs(rangeMax);
    // A range of -300 to 50 starts at 50 and ends at -300, so the caption sits on the side where
    // most of the stresses lie.
    const double start = minLabelled ? rangeMax : rangeMin, end = minLabelled ? rangeMin : rangeMax;
    axes.depthFar = 1e300, axes.depthNear = -1e300;
    for (int k = 0; k < 4; ++k) {
        double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c)
            if (k == 3 || c == k) a[c] = start, b[c] = end;
        AxisLine& line = axes.line[k];
        const double fraction = layOutAxisLine(projection, a, b, box, &line);
        // The value at the end after cutting: with half the line kept, 50 to -300 ends at -125.
        // The projection's sign turns it into the shown one, so under "Compression(+)" that end
        // gets no minus mark.
        line.label = start + fraction * (end - start);
        line.negative = projection.sign * line.label < 0;
        takeAxisDepths(axes, line);
        // For the fourth line k % 3 repeats the first coordinate; its glyph position goes unused,
        // since drawAxesIntoDepthBuffer draws no glyph for the hydrostatic axis.
        placeAxisGlyph(projection, k % 3, line.label, &line);
    }
    return axes;
}

// Mean stress, void ratio and deviator stress from the origin to 25 pixels past the plot
// box's far corner.
PrincipalAxes layOutBoundaryAxes(const Projection& projection, const double corner[3], const PixelRect& box) {
    PrincipalAxes axes{};
    axes.depthFar = 1e300, axes.depthNear = -1e300;
    for (int k = 0; k < 3; ++k) {
        const double a[3] = {0, 0, 0};
        double b[3] = {0, 0, 0};
        // The 25 pixels are converted to plot units with the scale, so the overhang looks the same
        // at any zoom. These coordinates start at zero, so the negative marks stay unset.
        b[k] = corner[k] + 25.0 / projection.scale;
        AxisLine& line = axes.line[k];
        line.label = layOutAxisLine(projection, a, b, box, &line) * b[k];
        takeAxisDepths(axes, line);
        placeAxisGlyph(projection, k, line.label, &line);
    }
    return axes;
}

// count is the index after the last axis and not a number of axes: 0 and 3 draw the stress axes, 3
// and 4 the hydrostatic one, 0 and 4 all four, and 3 and 3 none.
void drawAxesIntoDepthBuffer(const PrincipalAxes& axes, int32_t first, int32_t count, AxisGlyphTest glyphs) {
    for (int32_t k = first; k < count; ++k) {
        const AxisLine& a = axes.line[k];
        const double from[3] = {a.from.x, a.from.y, a.from.depth}, to[3] = {a.to.x, a.to.y, a.to.depth};
        // The code is 10, 20, 30 or 40 by axis, and the glyph's is the negative of one more, such
        // as -11 for the first. The depth range lets the line change with distance from the
        // viewer.
        drawDepthCuedSegment(depthBuffer, from, to, 10.0 * (k + 1), axes.depthFar, axes.depthNear);
        if (k == 3) continue;
        // The glyph beside the labelled end; a label at the plotted negative end gets its minus mark.
        const double code = -(1.0 + 10.0 * (k + 1));
        drawAxisGlyphIntoDepthBuffer(depthBuffer, glyphs, k, a.glyphLeft, a.glyphTop, a.to.depth, code);
        if (a.negative)
            drawAxisGlyphIntoDepthBuffer(depthBuffer, negativeAxisGlyphPixel, 0, a.glyphLeft + 16, a.glyphTop, a.to.depth,
                                         code);
    }
}

// The point's three coordinates in red, centred low in the plot.
void drawPlotCoordinateText(const PixelRect& area, double a, double b, double c) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.4g,%.4g,%.4g)", a, b, c);
    setTextColor(rgbColor(255, 0, 0));
    drawTextAt((area.right - area.left - 100) / 2, area.bottom - area.top - 10, text);
    setTextColorBlack();
}

// The fit held is still the one for the scope, step, picked element, material and canvas.
bool fitHolds(int16_t material, int32_t element, bool overModel, bool overSteps, const PixelRect& area) {
    // A different scope, material or canvas size always calls for a new fit. Opening the window
    // and a pick that changes the property set clear fitValid for the same purpose.
    if (!view.fitValid || overModel != (view.fitOverModel != 0) || overSteps != (view.fitOverSteps != 0) ||
        material != view.fitMaterial || area.right != view.fitWidth || area.bottom != view.fitHeight)
        return false;
    const bool sameStep = view.stepIndex == view.fitStep, sameElement = element == view.fitElement;
    // What may change without a new fit depends on what the range covered. A fit over the whole
    // model at one step survives a pick in another element, one over all steps of an element
    // survives a change of step, and the narrowest survives neither.
    return (overModel && overSteps) || (overModel && sameStep) || (overSteps && sameElement) || (sameStep && sameElement);
}

// The range scope of the fit; while every step is drawn it covers every step.
void fitScope(bool* overModel, bool* overSteps) {
    *overModel = pickedStressPoint().rangeOverModel != 0;
    *overSteps = pickedStressPoint().rangeOverSteps != 0 || (view.multiStepImages && view.stepCount > 1);
}

// -1 stands for no picked element, so it can be compared like any other index.
int32_t pickedElementIndex() {
    const Element* element = pickedStressPoint().element;
    return element ? element->index : -1;
}

void takeFit(const YieldPlotFit& fit, int16_t material, int32_t element, bool overModel, bool overSteps,
             const PixelRect& area) {
    // Stores the fit together with the conditions it was made for, which fitHolds compares at the
    // next drawing. The element, scope and material must be the ones the range was computed with.
    view.fitScale = fit.fitScale, view.plotOrigin[0] = fit.origin[0], view.plotOrigin[1] = fit.origin[1];
    // A new fit starts unzoomed; the trackbar shows it.
    view.imageScale = 1.0;
    setImageScaleTrackbar(1.0);
    view.fitOverModel = overModel, view.fitOverSteps = overSteps, view.fitMaterial = material;
    view.fitStep = view.stepIndex, view.fitElement = element;
    view.fitWidth = area.right, view.fitHeight = area.bottom;
    view.fitValid = 1;
}

Projection fittedProjection(double sign) {
    // The zoom multiplies the fitted scale while the origin stays, so the plot grows about the
    // point of zero stress and a pan is kept.
    return Projection{view.fitScale * view.imageScale, {0, 0}, view.plotOrigin[0], view.plotOrigin[1], sign};
}

}  // namespace

PixelRect yieldPlotArea(const PixelRect& canvas) {
    // A canvas of 700 by 440 gives 55, 10, 630, 430. The fit centres the plot in this area and a
    // drag takes its sphere's size from it, though drawing itself may reach outside.
    return PixelRect{55, 10, canvas.right - canvas.left - 70, canvas.bottom - canvas.top - 10};
}

double getPlotFitFactor(int16_t plotKind, int16_t materialModel) {
    // A larger factor makes the first scale of the fit smaller, since it divides there.
    if (plotKind != plotYieldSurface) return 1.0;
    return materialModel == materialMohrCoulomb || materialModel == materialDruckerPrager ? 1.2 : 0.8;
}

// Fits in two passes: first the data box gives a scale and origin, then the points really drawn
// are measured at that scale and both are corrected. sign and R must be the ones the projection
// will use.
YieldPlotFit fitThreeDimensionalPlot(const double R[9], double sign, const double boxLow[3], const double boxHigh[3],
                                     double factor, const std::vector<std::array<double, 3>>& drawn, const PixelRect& area) {
    auto screen = [&](const double* v, double out[3]) {
        // The same mapping as Projection::toScreen, with y turned to run down as window rows do.
        for (int k = 0; k < 3; ++k) out[k] = sign * (v[0] * R[k] + v[1] * R[3 + k] + v[2] * R[6 + k]);
        out[1] = -out[1];
    };
    const double wx = area.right - area.left, wy = area.bottom - area.top, size = std::min(wx, wy);
    const double middle[2] = {(double)((area.left + area.right) / 2), (double)((area.top + area.bottom) / 2)};
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int i = 0; i < 8; ++i) {
        double corner[3], w[3];
        // The three bits of i choose low or high for each coordinate: i = 5 is high, low, high.
        for (int c = 0; c < 3; ++c) corner[c] = (i >> c) & 1 ? boxHigh[c] : boxLow[c];
        screen(corner, w);
        for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], w[k]), hi[k] = std::max(hi[k], w[k]);
    }
    const double ext = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    // With a size of 400, a factor of 0.8 and a box 200 across, the scale is 400 / 160 = 2.5. A
    // box without extent takes 1.
    YieldPlotFit fit{ext > 1e-29 ? size / (factor * ext) : 1.0, {0, 0}};
    for (int k = 0; k < 2; ++k) fit.origin[k] = std::trunc(middle[k] - 0.5 * (lo[k] + hi[k]) * fit.fitScale);
    // The measuring pass: where the drawn points reach at the first scale, depth included.
    for (int k = 0; k < 3; ++k) lo[k] = 1e300, hi[k] = -1e300;
    for (const auto& v : drawn) {
        double w[3];
        screen(v.data(), w);
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], w[k] * fit.fitScale), hi[k] = std::max(hi[k], w[k] * fit.fitScale);
    }
    // Depth counts like width and height, so a surface that is long toward the viewer still fits
    // after it is turned sideways.
    const double measured = drawn.empty() ? 0.0 : std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    if (measured <= 1e-29) return fit;
    // The drawn points end up filling 80 percent of the shorter side: 640 pixels measured in a
    // size of 400 give k = 0.5 and turn 2.5 into 1.25. The first scale cancels in this product, so
    // the box decides the result only when the drawn points have no extent.
    const double k = 0.8 * size / measured;
    fit.fitScale *= k;
    // lo and hi are in pixels at the first scale, so they take the factor k as well.
    for (int c = 0; c < 2; ++c) fit.origin[c] = std::trunc(middle[c] - 0.5 * (lo[c] + hi[c]) * k);
    return fit;
}

// Builds the picture in a fixed order: range and surface, fit, facets with their outlines, axes,
// balls, then the composed image and the texts on top of it. The fit has to come before the first
// projection, and the surface before the fit, because the fit measures its vertices.
void drawYieldSurfacePlot(const PixelRect& area) {
    const PropertySet* set = pickedStressPoint().propertySet;
    if (!set) return;
    const double reduction = view.strengthReduced && strengthReductionFactor > 1.0 ? strengthReductionFactor : 1.0;
    double point[3];
    pointPrincipals(point);
    const double pPoint = (point[0] + point[1] + point[2]) / 3.0;
    // The surface from the apex (or beyond the point) toward compression, past the point.
    const int sign = pickedStressPoint().compressionPositive ? -1 : 1;
    const bool camClay = isCamClayModel((MaterialModelCode)set->materialModel) && view.pointCamClay;
    const double p0 = camClay ? view.pointPreconsolidation : 0.0;
    const int32_t element = pickedElementIndex();
    bool overModel = true, overSteps = true;
    fitScope(&overModel, &overSteps);
    const bool holds = fitHolds(set->materialModel, element, overModel, overSteps, area);
    // While the fit holds, the former range is kept as well. The surface is then asked for with
    // the same data limits, and turning the view does not solve it again.
    if (!holds)
        computeYieldPlotRange(yieldSurfaceHistories(), camClay, overModel, overSteps, view.stepIndex, element, view.plotRange);
    // The data box in the plot's coordinates: the hydrostatic range in the shown sign (a
    // Cam-clay surface closes toward negative mean stress from its preconsolidation pressure).
    const double boxLow = camClay ? -view.plotRange[1] : std::min(sign * view.plotRange[0], sign * view.plotRange[1]);
    const double boxHigh = camClay ? 0.0 : std::max(sign * view.plotRange[0], sign * view.plotRange[1]);
    // The range is measured along the hydrostatic axis; dividing by root 3 gives the mean stresses
    // that failureSurfaceFor expects.
    const KeptFailureSurface& kept = failureSurfaceFor(set, pPoint, sign, reduction, camClay, p0, boxLow / std::sqrt(3.0),
                                                       boxHigh / std::sqrt(3.0));
    const EnvelopeRanges& r = kept.ranges;
    const bool located = kept.located;
    const FailureFacetTable& table = kept.table;
    const bool surface = kept.surface;
    // Collects what has to stay inside the picture: the surface, the shown point, the other steps,
    // the origin and a Cam-clay surface's closed end. The axes take their length from the same
    // list.
    std::vector<std::array<double, 3>> extent(table.vertices.begin(), table.vertices.end());
    extent.push_back({point[0], point[1], point[2]});
    // Every step's point, when they are all drawn, stays in the picture.
    std::vector<std::pair<int32_t, std::array<double, 3>>> otherPoints;
    if (drawsOtherSteps())
        for (int32_t step = 0; step < view.stepCount; ++step) {
            // The shown step is already in the list and is drawn last by itself.
            if (step == view.stepIndex) continue;
            double stress[6];
            std::array<double, 3> principal;
            pickedStressOfStep(step, stress);
            principalsOfShownStress(stress, principal.data());
            otherPoints.push_back({step, principal});
            extent.push_back(principal);
        }
    extent.push_back({0, 0, 0});
    if (camClay) extent.push_back({-p0, -p0, -p0});
    const double shownSign = pickedStressPoint().compressionPositive ? -1.0 : 1.0;
    if (!holds) {
        const double low[3] = {boxLow, boxLow, boxLow}, high[3] = {boxHigh, boxHigh, boxHigh};
        takeFit(fitThreeDimensionalPlot(view.viewRotation, shownSign, low, high,
                                        getPlotFitFactor(plotYieldSurface, set->materialModel), extent, yieldPlotArea(area)),
                set->materialModel, element, overModel, overSteps, area);
    }
    const Projection projection = fittedProjection(shownSign);
    view.plotScale = projection.scale;
    view.axisX = (int32_t)projection.originX, view.axisY = (int32_t)projection.originY;
    lastProjection = projection, lastProjectionValid = true;
    const bool cone = camClay && view.showCriticalStateSurface;
    // The layer count must cover the highest surface kind in use, so the phi plane asks for the
    // most. The same number goes to composeDepthBuffer further down.
    const int32_t layers = view.showPhiPlane ? 6 : cone ? 5 : 3;
    manageDepthBuffer(depthBuffer, 1, area.right - area.left, area.bottom - area.top, layers);
    beginSurfacePasses(depthBuffer);
    const bool clipping = view.planeClipping != 0;
    auto hydrostatic = [](const double* v) { return (v[0] + v[1] + v[2]) * 0.57735026918962576; };
    if (surface) {
        rasteriseFacetTable(table, projection, surfaceFailure, sign > 0);
        // The outlines; with clipping, only what is left of them below the plane.
        auto outline = [&](const double* a, const double* b) {
            const double ha = hydrostatic(a), hb = hydrostatic(b);
            if (!clipping || (ha <= 0 && hb <= 0)) {
                drawSegment(projection, a, b, -1.0);
            } else if (ha <= 0 || hb <= 0) {
                // The crossing is found from the two heights: -30 and 10 give t = 0.75, a quarter
                // of the way back from b. What is kept is the part from the end below the plane to
                // the crossing.
                const double t = ha / (ha - hb);
                const double cut[3] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
                drawSegment(projection, ha <= 0 ? a : b, cut, -1.0);
            }
        };
        // With clipping on, the edges from upperEdgeFrom onward are left out altogether and are
        // not tested one by one.
        const size_t edges = clipping ? (size_t)table.upperEdgeFrom : table.edges.size();
        for (size_t e = 0; e < edges; ++e)
            outline(table.vertices[(size_t)table.edges[e][0]].data(), table.vertices[(size_t)table.edges[e][1]].data());
        // The cut line of the clipping plane over every facet.
        if (clipping)
            for (const auto& t : table.facets) {
                double P[3][3], cut[2][3];
                // In plot-frame coordinates the clipping plane is simply the third coordinate
                // equal to 0, so the facet is converted, cut there and the cut converted back.
                for (int k = 0; k < 3; ++k) principalToPlotFrame(table.vertices[(size_t)t[(size_t)k]].data(), P[k]);
                if (!intersectTriangleWithPlane(P, 0.0, cut)) continue;
                double a[3], b[3];
                plotFrameToPrincipal(cut[0], a);
                plotFrameToPrincipal(cut[1], b);
                drawSegment(projection, a, b, -1.0);
            }
    }
    // The critical-state cone of a Cam-clay point out to its preconsolidation pressure.
    if (cone) {
        CamClayLines lines;
        if (camClayLinesOf(set, &lines)) {
            FailureFacetTable coneTable;
            buildCriticalStateConeFacets(lines.M, view.pointPreconsolidation, &coneTable);
            rasteriseFacetTable(coneTable, projection, surfaceCriticalState, sign > 0);
        }
    }
    // The phi plane across the hydrostatic axis, where the principal stresses sum to the
    // typed value, of a size beyond the surface's there.
    if (view.showPhiPlane) {
        // The typed value is the sum of the three principal stresses: 300 puts the plane's centre
        // at 100 on each axis, which is 173.2 along the hydrostatic axis.
        const double pPlane = view.phiPlaneValue / 3.0;
        double h = phiPlaneHalfSizeFor(set, 0.57735026918962576 * view.phiPlaneValue, reduction, camClay,
                                       view.pointPreconsolidation);
        // A material without a surface: a plane of the data's size.
        if (!(h > 0.0)) h = 2.5 * (located ? std::sqrt(2.0 / 3.0) * r.Z : 1.0);
        double corners[4][3];
        buildPhiPlaneCorners(view.phiPlaneValue, h, corners);
        const double centre[3] = {pPlane, pPlane, pPlane};
        std::vector<Quad> quads;
        // The plane is drawn as four triangles meeting at its centre, each written as a quad with
        // the centre given twice.
        for (int i = 0; i < 4; ++i) {
            const double* a = corners[i];
            const double* b = corners[(i + 1) % 4];
            quads.push_back({std::array<double, 3>{a[0], a[1], a[2]}, std::array<double, 3>{b[0], b[1], b[2]},
                             std::array<double, 3>{centre[0], centre[1], centre[2]},
                             std::array<double, 3>{centre[0], centre[1], centre[2]}});
        }
        // The plane takes one fixed shade, whichever way the view turns.
        double normal[3] = {0.57735026918962576, 0.57735026918962576, 0.57735026918962576}, shade, facing;
        // The normal is the hydrostatic axis in stress space and is not turned into the view,
        // which is why the shade does not change with the rotation.
        lightOfNormal(normal, computeMaximumLightIntensity(32, LightSourceTable), &shade, &facing);
        std::vector<QuadLight> light(quads.size());
        for (auto& corners : light)
            for (auto& corner : corners) corner = {shade, facing};
        rasteriseQuads(quads, 0, quads.size(), projection, surfacePhiPlane, sign > 0, &light);
    }
    // Facets are queued between beginSurfacePasses and this call. The axes and balls go in
    // afterwards and are tested against the finished surfaces.
    endSurfacePasses(depthBuffer);
    // The principal axes and the hydrostatic axis over the range of everything plotted.
    double rangeMin = 0, rangeMax = 0;
    // Both limits start at 0, so the axes pass through the origin even when the stresses lie to
    // one side of it.
    for (const auto& v : extent)
        for (double c : v) rangeMin = std::min(rangeMin, c), rangeMax = std::max(rangeMax, c);
    const PixelRect box{20, 20, area.right - area.left - 20, area.bottom - area.top - 20};
    const PrincipalAxes axes = layOutPrincipalAxes(projection, rangeMin, rangeMax, box);
    // Unticking one option moves just one of the two limits: with the stress axes off the range
    // starts at 3, and with the hydrostatic axis off it ends at 3.
    drawAxesIntoDepthBuffer(axes, view.showPrincipalAxes ? 0 : 3, view.showHydrostaticAxis ? 4 : 3,
                            principalAxisGlyphPixel);
    // The other steps' balls, then the shown step's.
    if (view.showStressPath) {
        for (const auto& [step, principal] : otherPoints) drawBall(projection, principal.data(), step);
        drawBall(projection, point, view.stepIndex);
    }
    composeDepthBuffer(depthBuffer, layers, view.transparencyRendering != 0);
    selectFontBySizeCode(10);
    setTextColorBlack();
    char text[96];
    std::snprintf(text, sizeof text, "f = %.4g", computeStressLevel(set, point, p0, reduction));
    drawTextAt(10, 20, text);
    const double shown = pickedStressPoint().compressionPositive ? -1.0 : 1.0;
    // Adding 0.0 turns a negative zero, which -1 times 0 gives, into a plain zero, so the text
    // does not read "-0".
    drawPlotCoordinateText(area, shown * point[0] + 0.0, shown * point[1] + 0.0, shown * point[2] + 0.0);
}


// Draws the Cam-clay limit as a surface over mean stress and void ratio, with the critical states
// as an upright wall through it. Both are grids of 17 rows in void ratio, built here at each
// drawing, and then take the same way through fit, depth buffer and composing as the yield
// surface.
void drawStateBoundarySurface(const PixelRect& area) {
    const PropertySet* set = pickedStressPoint().propertySet;
    CamClayLines lines;
    if (!set) return;
    if (!camClayLinesOf(set, &lines) || !view.pointCamClay) {
        selectFontBySizeCode(12);
        drawTextAt(10, 20, "Stable state boundary surface is applicable only for CamClay models.");
        return;
    }
    // Plot space: p compression positive, the void ratio scaled onto the mean-stress range,
    // q; the void-ratio axis rises with e.
    const double eMin = view.voidRatioMin, eSpan = view.voidRatioMax - view.voidRatioMin;
    // The mean stress on the consolidation line at the least void ratio is the widest row of the
    // surface, so it marks the far corner.
    const double pX = normalConsolidationMeanStress(lines, eMin);
    const int32_t element = pickedElementIndex();
    bool overModel = true, overSteps = true;
    fitScope(&overModel, &overSteps);
    const bool holds = fitHolds(set->materialModel, element, overModel, overSteps, area);
    if (!holds) {
        // The void-ratio span drawn as long as the preconsolidation range; results without the
        // state take the normal consolidation line's mean stress at the least void ratio.
        computeYieldPlotRange(yieldSurfaceHistories(), true, overModel, overSteps, view.stepIndex, element, view.plotRange);
        // Makes the void-ratio axis as long as the stress axis: an upper stress of 200 over a span
        // of 0.4 gives 500 units per void ratio. This is fixed with the fit, so the proportions do
        // not shift while the view is turned.
        const double upper = view.plotRange[1] > 0 ? view.plotRange[1] : pX;
        view.voidRatioScale = eSpan > 1e-6 ? upper / eSpan : 0.0;
    }
    auto y = [&](double e) { return (e - eMin) * view.voidRatioScale; };
    std::vector<std::array<double, 3>> surface, wall;
    // Row i has one void ratio and runs from p = 0 to the consolidation line, so point j of row i
    // is surface[17 * i + j]. The wall gets two points per row, its foot at 2 * i and its top at 2
    // * i + 1, where the deviator is M times p.
    for (int i = 0; i <= 16; ++i) {
        const double e = eMin + i * eSpan / 16, pRow = normalConsolidationMeanStress(lines, e);
        for (int j = 0; j <= 16; ++j) {
            const double p = j * pRow / 16;
            surface.push_back({p, y(e), stateBoundaryDeviator(lines, p, e)});
        }
        const double pCs = criticalStateMeanStress(lines, e);
        wall.push_back({pCs, y(e), 0.0});
        wall.push_back({pCs, y(e), lines.M * pCs});
    }
    const double pPoint = (pickedStressPoint().compressionPositive ? 1.0 : -1.0) * view.pointMean;
    const std::array<double, 3> point = {pPoint, y(view.pointVoidRatio), view.pointDeviator};
    // Every other step's point at its own stress and void ratio, while all steps are drawn.
    std::vector<std::pair<int32_t, std::array<double, 3>>> otherPoints;
    if (view.showStressPath && drawsOtherSteps())
        for (int32_t step = 0; step < view.stepCount; ++step) {
            double p = 0, q = 0, p0 = 0, e = 0;
            if (step != view.stepIndex && camClayPointOfStep(step, lines, &p, &q, &p0, &e))
                otherPoints.push_back({step, {p, y(e), q}});
        }
    // The fit measures everything the plot builds: the surface, the critical-state wall
    // and the points; its box runs from the origin to the surface's far corner.
    const double corner[3] = {pX, eSpan * view.voidRatioScale, stateBoundaryDeviator(lines, 0.5 * pX, eMin)};
    // The range option and the multi-step images both widen the fit, so the points of other steps
    // are measured along with the surface.
    if (!holds) {
        std::vector<std::array<double, 3>> extent = surface;
        extent.insert(extent.end(), wall.begin(), wall.end());
        extent.push_back(point);
        for (const auto& other : otherPoints) extent.push_back(other.second);
        const double origin[3] = {0, 0, 0};
        takeFit(fitThreeDimensionalPlot(view.viewRotation, 1.0, origin, corner, getPlotFitFactor(plotStateBoundarySurface, 0),
                                        extent, yieldPlotArea(area)),
                set->materialModel, element, overModel, overSteps, area);
    }
    // The sign is 1 because the coordinates are already compression positive, under either setting
    // of "Compression(+)".
    const Projection projection = fittedProjection(1.0);
    view.plotScale = projection.scale;
    view.axisX = (int32_t)projection.originX, view.axisY = (int32_t)projection.originY;
    lastProjection = projection, lastProjectionValid = true;
    std::vector<Quad> quads;
    // The surface is lit vertex by vertex: each vertex's normal is the mean of its
    // triangles' normals in the window, turned toward the viewer.
    std::vector<QuadLight> light;
    if (view.showFailureEnvelope) {
        std::vector<std::array<double, 3>> screen(surface.size()), normals;
        // The normals are averaged in view coordinates, where the lights are defined, so they have
        // to be worked out again after each turn.
        for (size_t i = 0; i < surface.size(); ++i) projection.toScreen(surface[i].data(), screen[i].data());
        averageGridVertexNormals(screen, 17, 17, &normals);
        const double maximum = computeMaximumLightIntensity(32, LightSourceTable);
        auto lit = [&](size_t v) {
            double n[3] = {normals[v][0], normals[v][1], normals[v][2]};
            const double shade = maximum > 1e-12 ? std::clamp(computeLightIntensityAtPoint(n, LightSourceTable) / maximum, 0.001, 1.0)
                                                 : std::max(n[2], 0.001);
            return std::array<double, 2>{shade, n[2]};
        };
        for (int i = 1; i <= 16; ++i)
            for (int j = 0; j < 16; ++j) {
                // a and b are the same column in neighbouring rows: i = 1 and j = 0 give 0 and 17.
                // The corners and their lights are pushed in the same order round the patch,
                // because rasteriseQuads pairs them by position.
                const size_t a = (size_t)(i - 1) * 17 + j, b = (size_t)i * 17 + j;
                quads.push_back({surface[a], surface[a + 1], surface[b + 1], surface[b]});
                light.push_back({lit(a), lit(a + 1), lit(b + 1), lit(b)});
            }
    }
    // The wall's patches follow the surface's in one list, and this index separates them. It is 0
    // when the surface is hidden, and the first call below then gets an empty range.
    const size_t greyFrom = quads.size();
    if (view.showCriticalStateSurface)
        for (size_t i = 1; i <= 16; ++i) quads.push_back({wall[2 * i - 2], wall[2 * i - 1], wall[2 * i + 1], wall[2 * i]});
    const int32_t layers = view.showCriticalStateSurface ? 5 : 3;
    manageDepthBuffer(depthBuffer, 1, area.right - area.left, area.bottom - area.top, layers);
    beginSurfacePasses(depthBuffer);
    rasteriseQuads(quads, 0, greyFrom, projection, surfaceFailure, true, &light);
    // The wall passes no light list and is lit patch by patch from its own normals.
    rasteriseQuads(quads, greyFrom, quads.size(), projection, surfaceCriticalState, true);
    endSurfacePasses(depthBuffer);
    // Outlines: the surface's first and last rows and its p = 0 and normal consolidation
    // sides; the wall's ends and its foot and top.
    auto edge = [&](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        drawSegment(projection, a.data(), b.data(), -1.0);
    };
    // 16 * 17 is the start of the last row. Column 0 is the side at zero mean stress and column 16
    // the one on the consolidation line.
    if (view.showFailureEnvelope)
        for (size_t i = 0; i < 16; ++i) {
            edge(surface[i], surface[i + 1]);
            edge(surface[16 * 17 + i], surface[16 * 17 + i + 1]);
            edge(surface[i * 17], surface[(i + 1) * 17]);
            edge(surface[i * 17 + 16], surface[(i + 1) * 17 + 16]);
        }
    if (view.showCriticalStateSurface) {
        edge(wall[0], wall[1]);
        // Points 32 and 33 are the foot and top of the wall's last row.
        edge(wall[32], wall[33]);
        for (size_t i = 1; i <= 16; ++i) edge(wall[2 * i - 2], wall[2 * i]), edge(wall[2 * i - 1], wall[2 * i + 1]);
    }
    if (view.showPrincipalAxes) {
        const PixelRect box{20, 20, area.right - area.left - 20, area.bottom - area.top - 20};
        drawAxesIntoDepthBuffer(layOutBoundaryAxes(projection, corner, box), 0, 3, boundaryAxisGlyphPixel);
    }
    if (view.showStressPath) {
        for (const auto& [step, other] : otherPoints) drawBall(projection, other.data(), step);
        drawBall(projection, point.data(), view.stepIndex);
    }
    composeDepthBuffer(depthBuffer, layers, view.transparencyRendering != 0);
    selectFontBySizeCode(10);
    drawPlotCoordinateText(area, pPoint, view.pointVoidRatio, view.pointDeviator);
}

// t holds x, y and xy, tension positive. The angle from atan2 belongs to the larger principal
// stress: x = y with a positive shear gives 45 degrees. Window rows run down, so the vertical
// parts are negated and the first direction becomes (0.707, -0.707), up to the right. The angle is
// returned in radians, measured anticlockwise.
double planePrincipalScreenDirections(const double* t, double first[2], double second[2]) {
    const double angle = 0.5 * std::atan2(2.0 * t[2], t[0] - t[1]);
    first[0] = std::cos(angle), first[1] = -std::sin(angle);
    second[0] = -std::sin(angle), second[1] = -std::cos(angle);
    return angle;
}

namespace {

// An arrow of the square's side: outward for tension, inward for compression.
void drawSideArrow(double cx, double cy, const double e[2], double half, double value, ColorRef colour, bool label) {
    constexpr double length = 15.0;
    const double bx = cx + half * e[0], by = cy + half * e[1];
    const double ox = bx + length * e[0], oy = by + length * e[1];
    const bool tension = value >= 0.0;
    // The head at the outer end for tension, at the side for compression.
    const double hx = tension ? ox : bx, hy = tension ? oy : by, dir = tension ? 1.0 : -1.0;
    drawInColour(colour, [&] {
        line((int32_t)std::lround(bx), (int32_t)std::lround(by), (int32_t)std::lround(ox), (int32_t)std::lround(oy));
        // The two strokes of the head are 5 pixels long and lie half a radian, about 29 degrees,
        // to either side of the line back along the arrow.
        for (double turn : {0.5, -0.5}) {
            const double c = std::cos(turn), s = std::sin(turn);
            const double wx = -dir * (e[0] * c - e[1] * s), wy = -dir * (e[0] * s + e[1] * c);
            line((int32_t)std::lround(hx), (int32_t)std::lround(hy), (int32_t)std::lround(hx + 5 * wx),
                 (int32_t)std::lround(hy + 5 * wy));
        }
    });
    if (!label) return;
    char text[40];
    std::snprintf(text, sizeof text, "%.4g", value);
    setTextColor(colour);
    drawTextAt((int32_t)(ox + 4 * e[0]), (int32_t)(oy + 4 * e[1] + 5), text);
    setTextColorBlack();
}

// A solid's point: the cube turned to its principal directions, from the tension-positive
// stress; the values written in the sign of "Compression(+)".
void drawPickedStressCube(double sign) {
    // The picked stress is stored in the shown sign, and multiplying by the same sign again makes
    // it tension positive: a shown 50 under "Compression(+)" becomes -50.
    double tension[6];
    for (int k = 0; k < 6; ++k) tension[k] = sign * view.pointStress[k];
    setPrincipalStressCube(tension, sign);
    PrincipalStressCube& cube = principalStressCube();
    // The point, its pixel and the size complete the record; setPrincipalStressCube does not touch
    // them, so they must be set before the cube is drawn.
    for (int k = 0; k < 3; ++k) cube.modelPoint[k] = pickedStressPoint().modelPoint[k];
    cube.screenPoint[0] = pickedStressPoint().screenPoint[0], cube.screenPoint[1] = pickedStressPoint().screenPoint[1];
    cube.size = view.stressCubeSize > 0 ? view.stressCubeSize : 15;
    // Putting the bare picture back removes the cube drawn before, which would otherwise show
    // through when the step or size changes.
    drawMainViewFromSnapshot();
    drawPrincipalStressCube();
}

}  // namespace

void drawPickedStressMarker() {
    // Needs an open window, a picked point and a view to draw in. It relies on refreshPickedStress
    // having run for the present step and sign.
    if (!yieldSurfaceWindow || !pickedStressPoint().element || !currentViewWindow) return;
    const double sign = pickedStressPoint().compressionPositive ? -1.0 : 1.0;
    if (view.componentCount == 6) {
        drawPickedStressCube(sign);
        return;
    }
    const double t[3] = {sign * view.pointStress[0], sign * view.pointStress[1], sign * view.pointStress[2]};
    double u[2], v[2];
    planePrincipalScreenDirections(t, u, v);
    // The same circle formulas as for the plot: the centre is the mean of x and y and the radius
    // half the difference of the principal stresses.
    const double c = 0.5 * (t[0] + t[1]), r = std::sqrt(0.25 * (t[0] - t[1]) * (t[0] - t[1]) + t[2] * t[2]);
    const double major = c + r, minor = c - r;
    drawMainViewFromSnapshot();
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    const double cx = pickedStressPoint().screenPoint[0], cy = pickedStressPoint().screenPoint[1];
    const double half = view.stressCubeSize * 0.5;
    PixelPoint corners[5];
    // The corners go round the square, so joining each to the next draws its sides; the fifth
    // repeats the first and closes it.
    const double signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (int k = 0; k < 4; ++k)
        corners[k] = PixelPoint{(int32_t)std::lround(cx + half * (signs[k][0] * u[0] + signs[k][1] * v[0])),
                                (int32_t)std::lround(cy + half * (signs[k][0] * u[1] + signs[k][1] * v[1]))};
    corners[4] = corners[0];
    drawInColour(rgbColor(0, 0, 0), [&] {
        for (int k = 0; k < 4; ++k) line(corners[k].x, corners[k].y, corners[k + 1].x, corners[k + 1].y);
    });
    selectFontBySizeCode(9);
    const ColorRef red = rgbColor(255, 0, 0), green = rgbColor(0, 128, 0);
    // Each principal stress pulls or pushes on two opposite sides and so gets two arrows, but its
    // value is written once, at the first of them.
    for (double side : {1.0, -1.0}) {
        const double a[2] = {side * u[0], side * u[1]}, b[2] = {side * v[0], side * v[1]};
        drawSideArrow(cx, cy, a, half, sign * major, red, side > 0);
        drawSideArrow(cx, cy, b, half, sign * minor, green, side > 0);
    }
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void drawPickedStressMarkerOverlay() {
    if (mohrCircleWindow && pickedStressPoint().element) drawStressElementOverlay(true);
    if (!yieldSurfaceWindow || !pickedStressPoint().element) return;
    // The snapshot has to be taken before the marker is drawn. Taken afterwards it would contain
    // the marker, and later drawings could not remove it.
    snapshotMainViewImage(false);
    drawPickedStressMarker();
}

namespace {

// "%10.4g" of a value as the tips write it.
void tipRow(char* out, size_t size, const char* left, double a, const char* right, double b, bool withRight) {
    // Without a right column the fourth and fifth arguments are ignored, and callers pass an empty
    // text and 0.
    if (withRight) std::snprintf(out, size, "%s%10.4g   %s%10.4g", left, a, right, b);
    else std::snprintf(out, size, "%s%10.4g", left, a);
}

void showStressPointProbe(WindowRef canvas, PixelPoint anchor, const PixelRect& area, int32_t stepNumber) {
    const PropertySet* set = pickedStressPoint().propertySet;
    if (!set) return;
    const double reduction = view.strengthReduced && strengthReductionFactor > 1.0 ? strengthReductionFactor : 1.0;
    // The ball of any step tips that step's stresses.
    double stress[6], principal[3];
    // The tip counts steps from 1, as the window does, while the histories count from 0.
    pickedStressOfStep(stepNumber - 1, stress);
    principalsOfShownStress(stress, principal);
    const double f = computeStressLevel(set, principal, view.pointCamClay ? view.pointPreconsolidation : 0.0, reduction);
    const double shown = pickedStressPoint().compressionPositive ? -1.0 : 1.0;
    const double* s = stress;
    // The principal stresses are tension positive for the stress level above and are turned to the
    // shown sign for the text, so they agree with the components beside them.
    const double s1 = shown * principal[0], s2 = shown * principal[1], s3 = shown * principal[2];
    char title[probeTipTextLength], text[6][probeTipTextLength];
    std::snprintf(title, sizeof title, "Step No.=%d", (int)stepNumber);
    int32_t rows = 0;
    if (view.componentCount == 6) {
        // A solid's (x, y, z, xy, yz, zx), its three principal stresses beside the normal ones.
        tipRow(text[0], sizeof text[0], "sx =", s[0], "s1 =", s1, true);
        tipRow(text[1], sizeof text[1], "sy =", s[1], "s2 =", s2, true);
        tipRow(text[2], sizeof text[2], "sz =", s[2], "s3 =", s3, true);
        tipRow(text[3], sizeof text[3], "sxy=", s[3], "", 0, false);
        tipRow(text[4], sizeof text[4], "syz=", s[4], "", 0, false);
        tipRow(text[5], sizeof text[5], "szx=", s[5], "f  =", f, true);
        rows = 6;
    } else if (view.componentCount == 4) {
        tipRow(text[0], sizeof text[0], "sx =", s[0], "s1 =", s1, true);
        tipRow(text[1], sizeof text[1], "sy =", s[1], "s2 =", s2, true);
        // With four components the stress across the plane is stored last, so sz is s[3] and the
        // shear is s[2].
        tipRow(text[2], sizeof text[2], "sz =", s[3], "", 0, false);
        tipRow(text[3], sizeof text[3], "sxy=", s[2], "f  =", f, true);
        rows = 4;
    } else {
        tipRow(text[0], sizeof text[0], "sx =", s[0], "s1 =", s1, true);
        tipRow(text[1], sizeof text[1], "sy =", s[1], "s2 =", s2, true);
        tipRow(text[2], sizeof text[2], "sxy=", s[2], "f  =", f, true);
        rows = 3;
    }
    // Rows past the count are not filled; rows tells the tip how many of the six to read.
    const char* lines[6] = {text[0], text[1], text[2], text[3], text[4], text[5]};
    showPlotProbeTip(&probeTip, canvas, anchor, tipRightBelow, area, title, lines, rows);
    view.probeStressLevel = f;
}

void showSurfaceProbe(WindowRef canvas, PixelPoint anchor, const PixelRect& area, int32_t index) {
    int32_t x, y;
    // Either call may find nothing, for instance on a spot without a surface layer, and then no
    // tip appears.
    if (!probeIndexSurfacePixel(index, &x, &y) || !surfacePointAtPixel(x, y, view.probePrincipal)) return;
    double mean, deviatoric;
    surfaceProbeMeasures(view.probePrincipal, &mean, &deviatoric);
    char text[3][probeTipTextLength];
    tipRow(text[0], sizeof text[0], "s1 =", view.probePrincipal[0], "sm =", mean, true);
    tipRow(text[1], sizeof text[1], "s2 =", view.probePrincipal[1], "sd =", deviatoric, true);
    tipRow(text[2], sizeof text[2], "s3 =", view.probePrincipal[2], "", 0, false);
    const char* lines[3] = {text[0], text[1], text[2]};
    showPlotProbeTip(&probeTip, canvas, anchor, tipRightBelow, area, nullptr, lines, 3);
}

}  // namespace

bool surfacePointAtPixel(int32_t x, int32_t y, double principal[3]) {
    // The buffer and projection must belong to a yield surface plot. Pixels are checked against
    // the buffer's size before a cell is read.
    if (!lastProjectionValid || view.plotKind != plotYieldSurface || x < 0 || y < 0 || x >= depthBuffer.width ||
        y >= depthBuffer.height)
        return false;
    const DepthCell cell = depthCellAt(depthBuffer, x, y);
    // The nearest surface layer there, back into principal stresses.
    double depth = -1e300;
    // A larger depth is nearer to the viewer, so the greatest among the occupied layers 1 to 4 is
    // the surface the user sees.
    for (int k = 1; k <= 4; ++k)
        if (cell.occupancy[k] && cell.depth[k] > depth) depth = cell.depth[k];
    if (depth <= -1e300) return false;
    const Projection& pr = lastProjection;
    // Reverses Projection::vertex: x, y and depth go back from pixels to stress units, with y
    // turned again to run upward.
    const double w[3] = {(x - pr.originX) / pr.scale + pr.centre[0], -(y - pr.originY) / pr.scale + pr.centre[1],
                         depth / pr.scale};
    const double* R = view.viewRotation;
    const double shown = pickedStressPoint().compressionPositive ? -1.0 : 1.0;
    // The rotation's transpose is its inverse, so the sums run along the rows here and not down
    // the columns. The projection's sign undoes its own factor, and the shown sign puts the result
    // in the form the tip prints.
    for (int i = 0; i < 3; ++i)
        principal[i] = shown * pr.sign * (R[3 * i] * w[0] + R[3 * i + 1] * w[1] + R[3 * i + 2] * w[2]);
    return true;
}

const FailureFacetTable& drawnFailureFacets() { return keptSurface.table; }

// The point must be in the coordinates of the plot last drawn: tension-positive principal stresses
// for the yield surface, or p, scaled void ratio and q for the state boundary.
bool plotPointPixel(const double point[3], double* x, double* y) {
    if (!lastProjectionValid) return false;
    const SurfaceVertex v = lastProjection.vertex(point);
    *x = v.x, *y = v.y;
    return true;
}

int32_t probeIndexAtPoint(int32_t x, int32_t y) {
    if (!yieldSurfaceWindow || !pickedStressPoint().element || !lastProjectionValid) return -1;
    if (view.plotKind != plotYieldSurface && view.plotKind != plotStateBoundarySurface) return -1;
    // One number stands for both kinds of hit: below probeSurfaceBase it is a ball's step number,
    // from there on it encodes a pixel of the surface, and a negative one means nothing was hit.
    const int32_t index = probeIndexAtPixel(depthBuffer, x, y);
    // The state boundary surface's plot space is not principal stress: its facets tip nothing.
    if (index >= probeSurfaceBase && view.plotKind != plotYieldSurface) return -1;
    return index;
}

void trackYieldSurfaceHover(int32_t x, int32_t y) {
    PixelRect area;
    // No tip while a button is down: a drag of the plot or of the trackbar.
    const bool held = view.plotDrag != yieldDragNone || isMouseButtonDown();
    // area is filled only when the earlier conditions let canvasArea run. It is used below just
    // for an index of 0 or more, which implies that it was.
    const int32_t index = view.dataProbe && !held && canvasArea(&area) ? probeIndexAtPoint(x, y) : -1;
    // The pointer is still on the same thing and its tip is up, so it is left alone and does not
    // flicker.
    if (index == view.probeIndex && probeTip.window) return;
    hideYieldSurfaceProbeTip();
    if (index < 0) return;
    WindowRef canvas = getDialogItem(yieldSurfaceWindow, yieldPlotCanvas);
    const PixelPoint anchor{x - 5, y};
    if (index < probeSurfaceBase) showStressPointProbe(canvas, anchor, area, index);
    else showSurfaceProbe(canvas, anchor, area, index);
    // If no tip could be shown the index stays -1, and the next move of the pointer tries again.
    view.probeIndex = probeTip.window ? index : -1;
}

void hideYieldSurfaceProbeTip() {
    hidePlotProbeTip(&probeTip);
    view.probeIndex = -1;
}

const PlotProbeTip& yieldSurfaceProbeTip() { return probeTip; }

namespace {

bool isThreeDimensionalPlot() { return view.plotKind == plotYieldSurface || view.plotKind == plotStateBoundarySurface; }

}  // namespace

uint8_t pressYieldSurfacePlot(int32_t x, int32_t y, uint8_t button) {
    view.plotDrag = yieldDragNone;
    WindowRef canvas = yieldSurfaceWindow ? getDialogItem(yieldSurfaceWindow, yieldPlotCanvas) : nullptr;
    // Needs a valid fit, because a fit made during the drag would overwrite the origin and zoom
    // that the drag works from.
    if (!canvas || !isThreeDimensionalPlot() || !view.fitValid) return view.plotDrag;
    PixelRect area;
    getClientRect(canvas, &area);
    if (x < area.left || y < area.top || x >= area.right || y >= area.bottom) return view.plotDrag;
    // The middle button always turns. In rotate mode the right button pans and the left one turns;
    // in pan mode these two change places.
    const bool rotate = button == mouseKeyMiddle || (view.dragMode ? button != mouseKeyRight : button == mouseKeyRight);
    view.plotDrag = rotate ? yieldDragRotate : yieldDragPan;
    hideYieldSurfaceProbeTip();
    view.plotDragStarted = 0;
    // The origin and rotation at the press are kept, and the whole drag is computed from them.
    view.dragStartOrigin[0] = view.plotOrigin[0], view.dragStartOrigin[1] = view.plotOrigin[1];
    std::copy(view.viewRotation, view.viewRotation + 9, view.dragStartRotation);
    if (rotate) showRevolvesCursor();
    else showHandCursor();
    // This first call does not move anything: it sets the drag's starting point, provided the
    // pointer is where a drag can begin.
    dragYieldSurfacePlot(x, y);
    return view.plotDrag;
}

void dragYieldSurfacePlot(int32_t x, int32_t y) {
    if (view.plotDrag == yieldDragNone || !yieldSurfaceWindow) return;
    if (view.plotDrag == yieldDragRotate) showRevolvesCursor();
    else showHandCursor();
    PixelRect canvas;
    getClientRect(getDialogItem(yieldSurfaceWindow, yieldPlotCanvas), &canvas);
    const PixelRect area = yieldPlotArea(canvas);
    const int32_t hx = (area.right - area.left) / 2, hy = (area.bottom - area.top) / 2;
    // The sphere reaches the corners of the plot area: half sizes of 300 and 200 give a radius of
    // 360. It is centred on the plot's origin, so the surface turns about zero stress wherever it
    // has been panned to.
    const int16_t radius = (int16_t)std::sqrt((double)hx * hx + (double)hy * hy);
    const PixelPoint centre{(int32_t)view.dragStartOrigin[0], (int32_t)view.dragStartOrigin[1]};
    const PixelPoint p{x, y};
    if (!view.plotDragStarted) {
        // A pan starts anywhere on the canvas; a turn once the pointer is in the sphere's square.
        if (view.plotDrag == yieldDragRotate && !isWithinSquareOfCentre(p, centre, radius)) return;
        // For a turn pressed outside the square this point is reached later, when the pointer
        // comes in, and the drag then counts from that place.
        view.plotDragStarted = 1;
        view.dragStart[0] = view.dragLast[0] = x, view.dragStart[1] = view.dragLast[1] = y;
        return;
    }
    if (x == view.dragLast[0] && y == view.dragLast[1]) return;
    if (view.plotDrag == yieldDragPan) {
        // The distance is taken from the start and not from the last move, so skipped moves and
        // rounding do not add up.
        view.plotOrigin[0] = view.dragStartOrigin[0] + (x - view.dragStart[0]);
        view.plotOrigin[1] = view.dragStartOrigin[1] + (y - view.dragStart[1]);
    } else {
        // Beyond the sphere the pointer neither turns the view nor counts as its last place.
        if (distanceFromCentre(p, centre) > radius) return;
        double turn[3][3];
        // The turn, too, always leads from the starting place to the present one and is applied to
        // the starting rotation. Bringing the pointer back to the start restores the view.
        computeArcballRotation(view.dragStart[0], view.dragStart[1], x, y, centre.x, centre.y, radius, turn);
        double turned[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                // The turn is multiplied on the right, since row i holds the screen direction of
                // axis i. The plot therefore turns about the screen's axes and not about its own.
                for (int m = 0; m < 3; ++m) sum += view.dragStartRotation[3 * r + m] * turn[m][c];
                turned[3 * r + c] = sum;
            }
        std::copy(turned, turned + 9, view.viewRotation);
        // A view turned by hand is neither the preset nor the axis view, so the next press of
        // either button applies that view and does not flip this one.
        view.presetViewActive = view.axisViewActive = 0;
    }
    view.dragLast[0] = x, view.dragLast[1] = y;
    redrawYieldSurfaceWindow();
}

void releaseYieldSurfacePlot(int32_t x, int32_t y) {
    if (view.plotDrag == yieldDragNone) return;
    // The last position is applied first, because dragYieldSurfacePlot does nothing once the drag
    // mark is cleared.
    dragYieldSurfacePlot(x, y);
    view.plotDrag = yieldDragNone;
    view.plotDragStarted = 0;
    showArrowCursor();
}

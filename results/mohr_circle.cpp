/*
 * Draws the Mohr circle of the stress at a picked model point, with the matching stress element in
 * the model view, and lets the user turn the plane from either picture. Nearly everything reads
 * and writes the single mohrState. Opening the window loads the node stresses of the steps; a pick
 * or step change goes through refreshMohrPoint, which recomputes the point's stress, principal
 * angle and plane angle, and then through drawMohrDiagram. That paints an offscreen image, copies
 * it to the canvas and asks for a view redraw, whose overlay pass draws the element. A change that
 * moves the origin or flips the sign has to clear layoutValid before the next drawing, or the old
 * scale and origin stay in use.
 */
#include "results/mohr_circle.h"

#include "analysis/constitutive/depth_variation.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/constitutive/yield_functions.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/recovery/principal_values.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/attribute_windows.h"
#include "geometry/point_in_shape.h"
#include "geometry/point_location.h"
#include "geometry/screen_picking.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "platform/memory_blocks.h"
#include "results/contours_animation.h"
#include "results/result_menus.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/plot_probe_tip.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/stage_window.h"
#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/print_job_state.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/yield_stress_cube.h"
#include "results/yield_surface.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>


namespace {

// The one state of the window. It outlives the window, so the options chosen last time are found
// again at the next opening, and resetMohrOptions replaces it as a whole. Other code reaches it
// through mohrCircleState().
MohrCircleState mohrState;

// The template table and createPlacedModelessDialog both use this number, so the two agree by this
// constant alone.
constexpr uint16_t mohrTemplate = 685;
constexpr const char* mohrTitle = "Mohr Circle Diagram";
constexpr const char* clickText = "Click a point on the model.";
constexpr double pi = 3.14159265358979323846;
// Exact: hover values and the diagram agree to rounding.
constexpr double toDegrees = 180.0 / pi, toRadians = pi / 180.0;

// Items numbered -1 are plain labels that nothing looks up. The radio buttons 7 to 12 are tied to
// the plane choices 0 to 5 by subtracting 7. The Greek captions are UTF-8 bytes, and a literal is
// split before a following digit, as in "\xcf\x83" "1", because a hex escape would otherwise
// swallow the digit.
const DialogItemTemplate mohrItems[] = {
    {-1, itemStaticText, "Angle to X axis", 6, 8, 56, 10, 0},
    {mohrAngleField, itemEdit, "", 62, 6, 40, 12, 0},
    {-1, itemStaticText, "deg", 104, 8, 16, 10, 0},
    {7, itemRadioButton, "\xcf\x83n", 6, 24, 22, 14, itemStyleGroup},
    {8, itemRadioButton, "\xcf\x83x", 30, 24, 22, 14, 0},
    {9, itemRadioButton, "\xcf\x83y", 54, 24, 22, 14, 0},
    {10, itemRadioButton, "\xcf\x83" "1", 78, 24, 22, 14, 0},
    {11, itemRadioButton, "\xcf\x83" "2", 102, 24, 22, 14, 0},
    {12, itemRadioButton, "\xcf\x84mx", 126, 24, 26, 14, 0},
    {mohrEnvelopeCheck, itemCheckBox, "Failure envelope", 170, 6, 90, 10, 0},
    {mohrComplementaryCheck, itemCheckBox, "Complementary stress", 170, 18, 100, 10, 0},
    {mohrCompressionCheck, itemCheckBox, "Compression(+)", 170, 30, 90, 10, 0},
    {mohrContourCheck, itemCheckBox, "Update contour by rotation", 272, 6, 110, 10, 0},
    {mohrDataProbeCheck, itemCheckBox, "Data probe", 272, 18, 110, 10, 0},
    {mohrNormalToPlaneCheck, itemCheckBox, "Stress normal to plane", 272, 30, 110, 10, 0},
    {-1, itemStaticText, "Image scale factor", 6, 46, 70, 10, 0},
    {mohrScaleTrackbar, itemTrackbar, "", 78, 44, 100, 14, 0},
    {-1, itemStaticText, "Angle", 190, 46, 30, 10, 0},
    {mohrAngleTrackbar, itemTrackbar, "", 222, 44, 100, 14, 0},
    {mohrStepCombo, itemComboBox, "", 6, 60, 120, 100, 0},
    {mohrStepField, itemEdit, "", 130, 60, 28, 12, 0},
    {mohrStepSpin, itemSpinControl, "", 158, 60, 10, 12, itemStyleSpinBuddy},
    {mohrStepCountText, itemStaticText, "of 1 steps", 172, 62, 70, 10, 0},
    {-1, itemStaticText, "Stress cube display size", 244, 62, 84, 10, 0},
    {mohrCubeSizeCombo, itemComboBox, "", 330, 60, 28, 100, 0},
    {-1, itemStaticText, "pixels", 360, 62, 24, 10, 0},
    {-1, itemStaticText, "Captions", 6, 78, 32, 10, 0},
    {mohrComponentCaptionsCheck, itemCheckBox, "\xcf\x83x,\xcf\x83y,\xcf\x84xy", 40, 76, 58, 12, 0},
    {mohrPrincipalCaptionsCheck, itemCheckBox, "\xcf\x83" "1,\xcf\x83" "2,\xcf\x83" "3", 100, 76, 54, 12, 0},
    {mohrAngleCaptionsCheck, itemCheckBox, "\xce\xb8,\xce\xb8" "1", 156, 76, 40, 12, 0},
    {mohrPointCoordinatesCheck, itemCheckBox, "(\xcf\x83n,\xcf\x84)", 198, 76, 50, 12, 0},
    {mohrAxisDirectionsCheck, itemCheckBox, "x,y axis", 250, 76, 56, 12, 0},
    {mohrMultiStepCheck, itemCheckBox, "Multi-step images", 6, 90, 76, 12, 0},
    {mohrMultiStepHelpButton, itemPushButton, "?", 84, 89, 14, 13, 0},
    {mohrDiagramCanvas, itemCanvas, "", 0, 104, 385, 244, 0},
};
const DialogItemTemplate multiStepHelpItems[] = {
    {2, itemStaticText,
     "\"Multi-step images\" draws the incremental stress variation at the point as a series of Mohr "
     "circles, one for every step: the shown step's circle filled, the others' outlines over it.",
     8, 8, 224, 30, 0},
    {-1, itemStaticText,
     "It is available for material-nonlinear analyses that keep their intermediate steps and for "
     "sequentially staged analyses.",
     8, 42, 224, 22, 0},
    {itemOk, itemDefaultButton, "O.K.", 97, 70, 46, 14, 0},
};
// The help comes to the top and ends with its "O.K."; the window's own writes pass it by.
intptr_t multiStepHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        return 1;
    }
    // The low 16 bits of the command word hold the number of the control, the high ones its
    // notification, so the mask comes before the comparison.
    if (message == msgCommand && (int16_t)(word & 0xffff) == itemOk) endDialog(dialog, itemOk);
    return message == msgCommand ? 1 : 0;
}

const DialogTemplate mohrTemplates[] = {
    {mohrTemplate, mohrTitle, 385, 348, mohrItems, (int32_t)(sizeof mohrItems / sizeof mohrItems[0]), nullptr},
    {mohrMultiStepHelpDialog, "Multi-step images", 240, 90, multiStepHelpItems,
     (int32_t)(sizeof multiStepHelpItems / sizeof multiStepHelpItems[0]), multiStepHelpProc},
};
// The 2 is the number of entries in mohrTemplates and has to grow with that array.
DialogTemplateTable mohrTemplateTable(mohrTemplates, 2);

// The diagram's picture. drawMohrDiagram creates it in the size of the canvas and makes it anew
// when that size changes, presentMohrDiagram copies it to the screen, and closing the window
// deletes it.
OffscreenImage diagramImage = {nullptr, nullptr, nullptr};
// The half-sizes of the stress element the cube size combo offers, in pixels.
const int16_t cubeSizes[] = {6, 10, 15, 20, 25, 30};
// Entry k here names the size in entry k of cubeSizes. The combo's selection is used directly as
// the index into both, so their order and their length of six go together.
const char* const cubeSizeTexts[] = {"6", "10", "15", "20", "25", "30"};
// The one tip of the diagram, used for circle points as well as formulas. It borrows the bitmaps
// in mohrState.tipPictures and does not own them.
PlotProbeTip hoverTip = {};
// The palette colours of the marked points' tips and of the formulas' tips.
constexpr int16_t pointTipColour = 36, formulaTipColour = 33;

// Six components are set for a solid and three or four for the plane kinds, so the count alone
// tells the two ways of drawing apart.
bool isThreeDimensional() { return mohrState.componentCount == 6; }

// Pixels per unit of stress. The layout fits diagramScale to the plot box and the trackbar
// supplies imageScale, so a zoom needs no new layout: a fitted 1.8 at an image scale of 2 gives
// 3.6 pixels per unit.
double scaleOfDiagram() { return mohrState.diagramScale * mohrState.imageScale; }

// The extremes of the loaded step's node stresses taken into the diagram's scale.
void widenExtremesByLoadedStep() {
    for (const auto& element : pickStepNodeStresses())
        for (const auto& stress : element) {
            // The greatest and least principal stress and the greatest shear of this node, all
            // tension positive. The sign chosen by the user is applied later, in the layout, so
            // the stored extremes hold for both settings.
            double hi, lo, shear;
            if (isThreeDimensional()) {
                double p[3];
                computeSolidPrincipalStresses(stress.data(), p);
                // Relies on the solid's principal stresses coming in falling order, p[0] largest
                // and p[2] smallest; the greatest shear is half their difference.
                hi = p[0], lo = p[2], shear = (p[0] - p[2]) * 0.5;
            } else {
                double centre;
                // For a node with σx 100, σy 20 and τxy 30 the centre is 60 and the radius 50, so
                // hi becomes 110, lo 10 and shear 50.
                computePlaneStressCircle(stress.data(), &centre, &hi, &lo, &shear);
            }
            // The extremes can only widen here, so taking the same step in twice changes nothing.
            mohrState.allMaxPrincipal = std::max(mohrState.allMaxPrincipal, hi);
            mohrState.allMinPrincipal = std::min(mohrState.allMinPrincipal, lo);
            mohrState.allMaxShear = std::max(mohrState.allMaxShear, shear);
        }
}

// The diagram is scaled over every step, so that a step change keeps circles comparable;
// the shown step's stresses stay loaded.
// A run that kept its integration-point stresses has them read beside the node stresses:
// a picked point then shows its own.
void loadStepStresses() {
    // Inverted starting values, so that the first stress read replaces them. If no step can be
    // loaded they stay as they are, the spans in computeMohrDiagramLayout come out negative, and
    // the scale falls back to 1.
    mohrState.allMaxPrincipal = -1e29, mohrState.allMinPrincipal = 1e29, mohrState.allMaxShear = -1e29;
    mohrState.stepNodeStresses.clear();
    mohrState.stepPointStresses.clear();
    // Whether integration-point stresses can be read is settled once for the whole run.
    // selectMohrStep later goes by the flag stored here and does not ask again.
    const bool points = prepareIntegrationPointStresses();
    pickedStressPoint().integrationPointResults = points ? 1 : 0;
    // With several steps every one is shown, loaded and copied in turn, since the picked-step
    // storage holds one step at a time.
    if (mohrState.stepCount > 1) {
        for (int32_t k = 0; k < mohrState.stepCount; ++k) {
            showResultStep(mohrState.firstStep + k, false);
            const bool loaded = loadPickStepStresses(mohrState.componentCount);
            if (loaded) widenExtremesByLoadedStep();
            // A step that fails to load still gets an empty entry, so that position k in the list
            // stays step k. drawOtherStepCircles skips the empty ones.
            mohrState.stepNodeStresses.push_back(loaded ? pickStepNodeStresses() : StepNodeStresses{});
            // Added for every step, with or without point stresses, to keep this list as long as
            // the node stress list.
            mohrState.stepPointStresses.emplace_back();
            if (points) loadIntegrationPointStresses(mohrState.componentCount, mohrState.stepPointStresses.back());
        }
        // The loop has left the last step showing; the chosen one is put back before its stresses
        // are loaded below.
        showResultStep(mohrState.firstStep + mohrState.stepIndex, true);
    }
    // For a run of one step this is the only load. For several steps it brings the shown step back
    // into the picked-step storage, and widening by it again has no effect.
    if (loadPickStepStresses(mohrState.componentCount)) widenExtremesByLoadedStep();
    if (points) loadPickStepPointStresses(mohrState.componentCount);
}

// The step's number as the user reads it, 1 upwards, and the count of steps.
void showStepNumber() {
    if (!mohrCircleWindow) return;
    // While the flag is set handleMohrCommand and handleMohrTrackbar return at once, so the
    // program's own writes to the controls are not taken as the user's input. It has to be cleared
    // on every way out.
    messageSuppressionFlag = 1;
    // The user counts steps from 1, stepIndex from 0.
    setDialogItemInt(mohrCircleWindow, mohrStepField, mohrState.stepIndex + 1);
    char text[40];
    std::snprintf(text, sizeof text, "of %d steps", (int)mohrState.stepCount);
    setDialogItemText(mohrCircleWindow, mohrStepCountText, text);
    if (WindowRef combo = getDialogItem(mohrCircleWindow, mohrStepCombo)) setControlSelection(combo, mohrState.stepIndex);
    messageSuppressionFlag = 0;
}

// The step field: a whole number; one outside the steps is taken as the first or the last
// with its notice, and the field corrected.
void takeTypedStep() {
    int32_t typed;
    // Text that does not read as a whole number is left alone, without a notice.
    if (!getDialogItemInt(mohrCircleWindow, mohrStepField, &typed)) return;
    // From the user's count to the index. With 12 steps, typing 12 gives index 11; typing 15
    // brings the notice and also gives 11; typing 0 gives index 0.
    int32_t index = typed - 1;
    const bool staged = isStagedModel();
    if (typed < 1) {
        showNotice(staged ? "Stage No. should be greater than 0!" : "Time step should be greater than 0!");
        index = 0;
    } else if (typed > mohrState.stepCount) {
        char text[112];
        std::snprintf(text, sizeof text,
                      staged ? "The stage should not exceed the total number of stages(%d)!"
                             : "Time step should not exceed the total number of time steps(%d)!",
                      (int)mohrState.stepCount);
        showNotice(text);
        index = mohrState.stepCount - 1;
    }
    // The step is already shown: the field is only rewritten, which puts the corrected number in
    // place of, say, the 15, and nothing is loaded again.
    if (index == mohrState.stepIndex) {
        showStepNumber();
        return;
    }
    selectMohrStep(index);
}

void computePointStress(double* out) {
    // Needs room for six components whatever the kind of model. The sign is turned after the
    // interpolation, so mohrState.pointStress carries the user's convention: a tension of 100
    // becomes -100 under "Compression(+)". The code that draws arrows multiplies by its own sign
    // to get back to the material's sense.
    computePickedPointStress(out);
    if (pickedStressPoint().compressionPositive)
        for (int c = 0; c < 6; ++c) out[c] = -out[c];
}

void setPlaneChoice(int16_t choice) {
    // Stores the choice without touching planeAngle; applyPlaneChoiceAngle turns a choice into an
    // angle. Without a window the choice is just remembered for the next opening.
    mohrState.planeChoice = choice;
    if (!mohrCircleWindow) return;
    // Button b stands for choice b - 7, and checking one clears the other five.
    for (int16_t b = 7; b <= 12; ++b) setCheckBox(mohrCircleWindow, b, b - 7 == choice);
}

// The angle trackbar at the wrapped angle, written without coming back as a move.
void setAngleTrackbarFromAngle(double degrees) {
    WindowRef trackbar = mohrCircleWindow ? getDialogItem(mohrCircleWindow, mohrAngleTrackbar) : nullptr;
    if (!trackbar) return;
    messageSuppressionFlag = 1;
    // The angle is wrapped first because the conversion does not clamp. An angle of 120 becomes
    // -60 and lands at position 2000, where 120 itself would give 14000, past the range's end of
    // 12000.
    setTrackbarPosition(trackbar, trackbarPositionFromAngle(wrapAngleDegrees(degrees)));
    messageSuppressionFlag = 0;
}

void showAngleInField() {
    if (!mohrCircleWindow) return;
    messageSuppressionFlag = 1;
    // The field shows the wrapped angle to two decimals, while planeAngle keeps its full value,
    // which can lie beyond 90 after the element has been turned in the view.
    setDialogItemRealDecimals(mohrCircleWindow, mohrAngleField, wrapAngleDegrees(mohrState.planeAngle), 2);
    messageSuppressionFlag = 0;
}

void showPlaneAngle() {
    showAngleInField();
    setAngleTrackbarFromAngle(mohrState.planeAngle);
}

// False while the window is closed or the canvas has no size. Without a canvas the caller's
// rectangle is left untouched, which computeMohrDiagramLayout relies on for its default size.
bool canvasArea(PixelRect* area) {
    WindowRef canvas = mohrCircleWindow ? getDialogItem(mohrCircleWindow, mohrDiagramCanvas) : nullptr;
    if (!canvas) return false;
    getClientRect(canvas, area);
    return area->right > 0 && area->bottom > 0;
}

// Draws with a pen and brush made for it, then lets them go.
template <typename Draw>
void withPenAndBrush(ColorRef pen, const ColorRef* brush, Draw draw) {
    // A null brush means outline work: the current fill brush is then neither replaced nor
    // restored. The pen is set in both places that drawing code reads, the device context and
    // currentEdgePen.
    PenRef p = createSolidPen(1, pen);
    PenRef oldPen = selectPen(p);
    BrushRef b = brush ? createSolidBrush(*brush) : nullptr;
    // The fills draw with the current fill brush and edge pen.
    BrushRef keptFill = currentFillBrush;
    PenRef keptEdge = currentEdgePen;
    if (b) currentFillBrush = b;
    currentEdgePen = p;
    BrushRef oldBrush = b ? selectBrush(b) : nullptr;
    draw();
    // The globals and the old objects go back before the new ones are deleted, because a pen or
    // brush still selected into a device context must not be deleted.
    currentFillBrush = keptFill;
    currentEdgePen = keptEdge;
    if (b) {
        selectBrush(oldBrush);
        deleteGdiObject(b);
    }
    selectPen(oldPen);
    deleteGdiObject(p);
}

void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    moveToPoint(x0, y0);
    lineToPoint(x1, y1);
}

// The straight envelopes with their band on the failure side.
void drawEnvelope(double reduction, bool second) {
    double intercept, slope;
    // Material models without a straight envelope draw nothing here. The reduction divides the
    // strength: 1 draws the plain envelope and strengthReductionFactor the reduced one, in its own
    // colours.
    if (!mohrEnvelopeLine(pickedStressPoint().propertySet, reduction, &intercept, &slope)) return;
    const ColorRef band = second ? rgbColor(255, 223, 255) : rgbColor(255, 255, 191);
    const ColorRef pen = second ? rgbColor(191, 0, 191) : rgbColor(159, 159, 0);
    const double s = scaleOfDiagram();
    int32_t a[2], b[2];
    // A level line cannot be solved for σ at a given τ, which would divide by the slope. It is run
    // from side to side of the plot box instead, with the band 30 pixels above it.
    if (std::fabs(slope) < 1e-12) {
        mohrPixelOf(0, intercept, a, a + 1);
        a[0] = mohrState.plotLeft, b[0] = mohrState.plotRight, b[1] = a[1];
        PixelPoint bandPoints[4] = {{a[0], a[1]}, {b[0], b[1]}, {b[0], b[1] - 30}, {a[0], a[1] - 30}};
        withPenAndBrush(band, &band, [&] { fillPolygon(bandPoints, 4); });
    } else {
        // From the bottom edge to the top edge of the plot box.
        auto sigmaAt = [&](int32_t y) { return ((mohrState.originY - y) / s - intercept) / slope; };
        // The inverse of mohrPixelOf: a pixel row gives τ, and σ follows as (τ - intercept) /
        // slope. With an intercept of 20 and a slope of -0.5 the line meets τ = 0 at σ = 40.
        mohrPixelOf(sigmaAt(mohrState.plotBottom), (mohrState.originY - mohrState.plotBottom) / s, a, a + 1);
        mohrPixelOf(sigmaAt(mohrState.plotTop), (mohrState.originY - mohrState.plotTop) / s, b, b + 1);
        // The failure side is the tension side. Tension positive, the slope is negative and
        // tension lies to the right, so the band goes 30 pixels right; compression positive, both
        // are reversed.
        const int32_t shift = slope > 0 ? -30 : 30;
        PixelPoint bandPoints[4] = {{a[0], a[1]}, {b[0], b[1]}, {b[0] + shift, b[1]}, {a[0] + shift, a[1]}};
        withPenAndBrush(band, &band, [&] { fillPolygon(bandPoints, 4); });
    }
    withPenAndBrush(pen, nullptr, [&] { line(a[0], a[1], b[0], b[1]); });
}

void drawHoekBrownEnvelope() {
    // The property set is taken to be there: drawMohrDiagram calls this only for a picked point
    // that has one.
    const PropertySet* set = pickedStressPoint().propertySet;
    if (!isHoekBrownModel(set->materialModel)) return;
    const HoekBrownConstants k = hoekBrownConstants(set, 0);
    const double sci = set->parameters.rockCompressiveStrength[0] * strengthDepthFactor(set);
    // Without a strength or an mb there is no envelope, and the next steps divide by both.
    if (sci <= 0.0 || k.mb <= 0.0) return;
    const double E = pickedStressPoint().compressionPositive ? 1.0 : -1.0;
    // The minor stress at which the criterion's base mb·σ3/sci + s reaches zero, in other words
    // the tip of the envelope. With s = 1, sci = 100 and mb = 10 it is -10.
    const double tensile = -k.s * sci / k.mb;
    const double s = scaleOfDiagram();
    // Pixels from the origin to the edge of the plot box on the compression side, which is the
    // right one when compression is positive and the left one otherwise.
    const double edge = E > 0 ? mohrState.plotRight - mohrState.originX : mohrState.originX - mohrState.plotLeft;
    // The range of minor stress to trace, from the tip to that edge. With 300 pixels at 3 pixels
    // per unit and a tip at -10 it is 100 + 10 = 110.
    const double span = edge / s - tensile;
    // The sample points crowd near 0, at the tip, where the curve bends most, and thin out towards
    // the far end. The first and last must stay 0 and 1 for the curve to cover the whole span.
    static const double fractions[] = {0,     0.0005, 0.0015, 0.003, 0.007, 0.013, 0.02, 0.03, 0.04, 0.05, 0.061, 0.073,
                                       0.086, 0.1,    0.15,   0.2,   0.3,   0.4,   0.5,  0.61, 0.73, 0.86, 1};
    std::vector<PixelPoint> points;
    for (double f : fractions) {
        double sigma, tau;
        hoekBrownEnvelopePoint(k, sci, tensile + span * f, &sigma, &tau);
        int32_t x, y;
        // hoekBrownEnvelopePoint works with compression positive; E turns its σ to the sign the
        // diagram uses.
        mohrPixelOf(E * sigma, tau, &x, &y);
        points.push_back(PixelPoint{x, y});
    }
    const ColorRef band = rgbColor(255, 255, 191);
    // The band is filled piece by piece, one quadrilateral for each chord, shifted 30 pixels to
    // the tension side. The curve itself follows afterwards, so that the fills do not cover it.
    for (size_t i = 1; i < points.size(); ++i) {
        const int32_t shift = (int32_t)(-E * 30);
        PixelPoint quad[4] = {points[i - 1], points[i], {points[i].x + shift, points[i].y},
                              {points[i - 1].x + shift, points[i - 1].y}};
        withPenAndBrush(band, &band, [&] { fillPolygon(quad, 4); });
    }
    withPenAndBrush(rgbColor(159, 159, 0), nullptr, [&] {
        for (size_t i = 1; i < points.size(); ++i) line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    });
}

void drawCircle(double low, double high, const ColorRef* fill, ColorRef outline = rgbColor(0, 0, 0)) {
    // Takes two principal stresses, the smaller first, and puts the centre on the σ axis. The box
    // runs from (low, r) to (high, -r): for 10 and 110 that is (10, 50) to (110, -50), grown by
    // one pixel on every side. A null fill draws the outline alone.
    const double r = (high - low) * 0.5;
    int32_t left, right, top, bottom;
    mohrPixelOf(low, r, &left, &top);
    mohrPixelOf(high, -r, &right, &bottom);
    withPenAndBrush(outline, fill, [&] {
        if (fill) fillEllipse(left - 1, top - 1, right + 1, bottom + 1);
        else frameEllipse(left - 1, top - 1, right + 1, bottom + 1);
    });
}

// Declared early because drawPrincipalDirections uses it ahead of its definition, which stands
// beside the stress element's drawing.
void arrowHead(double tipX, double tipY, double dx, double dy, double size, bool bothBarbs);

void drawMarker(int32_t x, int32_t y) { drawRectangleOutline(x - 2, y - 2, x + 2, y + 2); }

// The circles of the steps not shown, as outlines over the shown step's: plane states with
// their out-of-plane circles in green, solids their three circles.
void drawOtherStepCircles() {
    // With a single step there is nothing to compare against. The shown step is left out below as
    // well, since drawMohrDiagram has already drawn it filled.
    if (!mohrState.showMultiStepImages || mohrState.stepCount < 2) return;
    const PropertySet* set = pickedStressPoint().propertySet;
    for (int32_t k = 0; k < mohrState.stepCount && k < (int32_t)mohrState.stepNodeStresses.size(); ++k) {
        if (k == mohrState.stepIndex || mohrState.stepNodeStresses[(size_t)k].empty()) continue;
        double st[6];
        const bool atPoint = (size_t)k < mohrState.stepPointStresses.size() &&
                             pickedIntegrationPointStress(mohrState.stepPointStresses[(size_t)k], mohrState.componentCount, st);
        // The step's own integration-point stress goes first; without one, the node stresses of
        // that step are interpolated at the picked point.
        if (!atPoint) interpolatePickedPointStress(mohrState.stepNodeStresses[(size_t)k], mohrState.componentCount, st);
        // The stored steps are tension positive, so they take the same change of sign that
        // computePointStress gives the shown one. Without it the outlines would lie on the other
        // side of the τ axis.
        if (pickedStressPoint().compressionPositive)
            for (double& c : st) c = -c;
        if (isThreeDimensional()) {
            double p[3];
            computeSolidPrincipalStresses(st, p);
            drawCircle(p[2], p[0], nullptr);
            drawCircle(p[2], p[1], nullptr);
            drawCircle(p[1], p[0], nullptr);
            continue;
        }
        double centre, major, minor, radius;
        computePlaneStressCircle(st, &centre, &major, &minor, &radius);
        if (mohrState.showNormalToPlane && set) {
            // Worked out anew from this step's stress. mohrState.normalToPlaneStress belongs to
            // the shown step and is not overwritten here.
            const double sz = computeOutOfPlaneStress(st, analysisSettings.activeAnalysisKind, mohrState.componentCount,
                                                      set->parameters.poissonXY[0]);
            // One circle between the out-of-plane stress and each in-plane principal stress. The
            // min and max put the smaller value first, as drawCircle expects, wherever the
            // out-of-plane stress lies.
            drawCircle(std::min(sz, minor), std::max(sz, minor), nullptr, rgbColor(0, 160, 0));
            drawCircle(std::min(sz, major), std::max(sz, major), nullptr, rgbColor(0, 160, 0));
        }
        drawCircle(minor, major, nullptr);
    }
}

// The diagram's caption pictures, drawn as their text in their colour.
struct MohrImage {
    int16_t image;
    const char* text;
    uint8_t red, green, blue;
};
// The number is the key by which the drawing code asks for a caption. Two entries may share a text
// and differ in colour, as 741 and 742 do.
const MohrImage mohrImages[] = {
    {761, "\xcf\x83n", 0, 0, 0},       {762, "\xcf\x84", 0, 0, 0},          {743, "\xcf\x83x", 0, 0, 0},
    {744, "\xcf\x83y", 0, 0, 0},       {732, "\xcf\x83z", 0, 0, 0},         {745, "\xcf\x84xy", 0, 0, 0},
    {793, "\xcf\x84yz", 0, 0, 0},      {794, "\xcf\x84zx", 0, 0, 0},        {741, "\xce\xb8=", 0, 0, 0},
    {735, "\xce\xb8" "1=", 0, 0, 0},   {742, "\xce\xb8=", 0, 0, 255},       {736, "\xcf\x86=", 255, 0, 0},
    {746, "\xcf\x83" "1", 255, 0, 0},  {747, "\xcf\x83" "2", 0, 160, 0},    {748, "\xcf\x83" "3", 0, 0, 255},
    {733, "x-axis (\xce\xb8=0\xc2\xb0)", 0, 128, 0}, {734, "y-axis (\xce\xb8=90\xc2\xb0)", 0, 128, 0},
    {839, "\xcf\x83" "1-direction", 0, 0, 255}, {840, "\xcf\x83" "2-direction", 0, 0, 255},
    {795, "2\xce\xb8", 0, 0, 0},       {796, "2\xce\xb8" "1", 0, 0, 0},     {518, "\xc2\xb0", 0, 0, 0},
};

// Gives null for a number that is not in the table. drawMohrImage then draws nothing, but
// drawPlaneCaptions reads the text of 741 directly, so that entry has to stay.
const MohrImage* findMohrImage(int16_t image) {
    for (const MohrImage& m : mohrImages)
        if (m.image == image) return &m;
    return nullptr;
}

// The hover tip's pictures, in the order of tipPictures: the names of its three values and
// the degree sign after the angle, black on white (the tip draws them combined by AND).
constexpr int16_t tipPictureImages[4] = {797, 798, 799, 518};
constexpr int32_t tipPictureWidth = 26, tipPictureHeight = 18, degreePictureSide = 7;

// The picture's kind is a template argument because the drawer is passed as a plain function
// taking a width and a height, with no room for another value.
template <int K>
void drawTipPicture(int32_t width, int32_t height) {
    // The ground must be white: combined by AND, white leaves the tip's own colour showing and
    // black draws over it.
    patBlt(currentDrawingDc.dc, 0, 0, width, height, ropWhiteness);
    setTransparentBackground(true);
    // The degree sign is drawn as a small circle and is complete at that; the three names go on to
    // get their equals sign.
    if (K == 3) {
        frameEllipse(1, 1, 6, 6);
        return;
    }
    static const char* const names[3] = {"\xcf\x83", "\xcf\x84", "\xce\xb8"};
    int32_t w = 0, h = 0;
    measureTextExtent(names[K], &w, &h);
    drawTextAt(1, 12, names[K]);
    int32_t x = 1 + w;
    if (K == 0) {
        // The normal's subscript, lowered.
        drawTextAt(x, 15, "n");
        measureTextExtent("n", &w, &h);
        x += w;
    }
    drawTextAt(x + 3, 12, "=");
}

void loadMohrTipPictures() {
    static void (*const drawers[4])(int32_t, int32_t) = {drawTipPicture<0>, drawTipPicture<1>, drawTipPicture<2>,
                                                         drawTipPicture<3>};
    // Pictures already there are kept, so a second call makes nothing new. The degree sign has its
    // own smaller size.
    for (int k = 0; k < 4; ++k)
        if (!mohrState.tipPictures[k])
            mohrState.tipPictures[k] = k == 3 ? drawSketchBitmap(degreePictureSide, degreePictureSide, drawers[k])
                                              : drawSketchBitmap(tipPictureWidth, tipPictureHeight, drawers[k]);
}

void freeMohrTipPictures() {
    // The tip's borrowed pointers are cleared before the bitmaps are deleted, so that it cannot
    // draw from a deleted one.
    for (int k = 0; k < probeTipLineLimit; ++k) hoverTip.linePictures[k] = hoverTip.lineEndPictures[k] = nullptr;
    for (BitmapRef& picture : mohrState.tipPictures) {
        if (picture) deleteGdiObject(picture);
        picture = nullptr;
    }
}

int32_t textWidth(const char* text) {
    int32_t w = 0, h = 0;
    measureTextExtent(text, &w, &h);
    return w;
}

// The picture centred on (x, y), or with its left (right) edge at x when side is 1 (-1).
void drawMohrImage(int16_t image, int32_t x, int32_t y, int side = 0) {
    const MohrImage* m = findMohrImage(image);
    if (!m) return;
    int32_t w = 0, h = 0;
    measureTextExtent(m->text, &w, &h);
    const int32_t left = side > 0 ? x : side < 0 ? x - w : x - w / 2;
    // The colour returns to black at the end, because the plain text drawn after a caption sets no
    // colour of its own in several places.
    setTextColor(rgbColor(m->red, m->green, m->blue));
    setTransparentBackground(true);
    drawTextAt(left, y - h / 2 + 10, m->text);
    setTextColor(rgbColor(0, 0, 0));
}

void registerFormulaLabel(int32_t left, int32_t right, int32_t top, int32_t bottom, int16_t image) {
    // Labels beyond the twentieth are dropped, as the table has no more room. drawMohrDiagram
    // empties the table before each drawing, so the boxes match the numbers on the picture just
    // made.
    if (mohrState.formulaLabelCount >= 20) return;
    MohrCircleState::FormulaLabel& label = mohrState.formulaLabels[mohrState.formulaLabelCount++];
    label.left = (int16_t)left, label.right = (int16_t)right, label.top = (int16_t)top, label.bottom = (int16_t)bottom;
    label.image = image;
}

// Of the plane point's two numbers: the normal part's formula then the shear part's, by the plane choice.
void registerPlanePointFormulaLabels(double normal, double shear, int32_t x, int32_t y, bool complementary) {
    // Indexed by plane choice, then own or complementary plane, then normal or shear part. For
    // choice 1, the x plane, the own point gets 824 and 827, "σn = σx" and "τ = τxy", and its
    // complementary point 825 and 828.
    static const int16_t images[6][2][2] = {{{830, 832}, {831, 833}}, {{824, 827}, {825, 828}}, {{825, 828}, {824, 827}},
                                            {{836, 829}, {837, 829}}, {{837, 829}, {836, 829}}, {{826, 834}, {826, 835}}};
    const int16_t choice = mohrState.planeChoice >= 0 && mohrState.planeChoice <= 5 ? mohrState.planeChoice : 0;
    const int16_t* pair = images[choice][complementary ? 1 : 0];
    char part[32];
    // Prints the first half just as drawPlanePointCoordinates does, so its width tells where the
    // second number starts. A change of format in one place has to be made in the other.
    std::snprintf(part, sizeof part, "(%.4g,", normal);
    const int32_t first = textWidth(part);
    registerFormulaLabel(x, x + first, y - 5, y + 3, pair[0]);
    std::snprintf(part, sizeof part, "%.4g)", shear);
    registerFormulaLabel(x + first, x + first + textWidth(part), y - 3, y + 4, pair[1]);
}

void registerPrincipalAngleFormulaLabel(double principalAngle, int32_t x, int32_t y) {
    char part[32];
    std::snprintf(part, sizeof part, "(%.4g,", principalAngle);
    registerFormulaLabel(x, x + textWidth(part), y - 5, y + 3, 838);
}

// The point's "(σn,τ)" on the side of the segment's end away from its start.
void drawPlanePointCoordinates(const int32_t segment[4], double normal, double shear, double theta, double principalAngle,
                               bool complementary) {
    if (!mohrState.showPointCoordinates) return;
    // The second principal plane lies 90 degrees from the first, taken on the side that stays
    // within -90 to 90: 20 gives -70 and -20 gives 70.
    const double other = principalAngle <= 0 ? principalAngle + 90 : principalAngle - 90;
    // On a principal plane the shear is zero by definition, and this keeps a rounding residue such
    // as 3e-15 from being printed. The test also serves the complementary point, since a plane at
    // right angles to a principal plane is one too.
    if (std::fabs(theta - principalAngle) < 0.01 || std::fabs(theta - other) < 0.01) shear = 0;
    char text[64];
    std::snprintf(text, sizeof text, "(%.4g,%.4g)", normal, shear);
    const int32_t w = textWidth(text);
    const int32_t x1 = segment[0], y1 = segment[1], x2 = segment[2], y2 = segment[3];
    int32_t x, y;
    // The text goes outward from the circle: right of a point that lies right of the centre,
    // otherwise ending 3 pixels left of it, and a little higher or lower as the point lies above
    // or below the axis.
    if (x1 < x2) x = x2 + 3, y = y2 < y1 ? y2 - 3 : y2 + 6;
    else x = x2 - w - 3, y = y2 < y1 ? y2 - 3 : y2 + 6;
    setTransparentBackground(true);
    setTextColor(complementary ? rgbColor(255, 63, 63) : rgbColor(0, 0, 0));
    drawTextAt(x, y, text);
    setTextColor(rgbColor(0, 0, 0));
    registerPlanePointFormulaLabels(normal, shear, x, y, complementary);
}

// A dark green line of the given length from a point of the circle away from its centre; its end.
void directionLine(int32_t fromX, int32_t fromY, double dx, double dy, double length, int32_t end[2]) {
    // Only the direction of (dx, dy) counts, in screen terms with y down. A zero vector gives a
    // line to the right, so no division by zero arises.
    const double l = std::hypot(dx, dy);
    const double ux = l > 0 ? dx / l : 1, uy = l > 0 ? dy / l : 0;
    end[0] = (int32_t)(fromX + length * ux), end[1] = (int32_t)(fromY + length * uy);
    withPenAndBrush(rgbColor(0, 128, 0), nullptr, [&] { line(fromX, fromY, end[0], end[1]); });
}

// The captions of the plane points: the axis directions, the plane's angle and the principal angle.
void drawPlaneCaptions(const double* st, double centre, double radius, double normal) {
    const double s = scaleOfDiagram();
    // (I, J) leads from the circle's centre to the x face's point, so dividing by the radius gives
    // a unit direction. For σx 100, σy 20, τxy 30 it is (40, 30) / 50, drawn as (0.8, -0.6) since
    // screen y runs down. A vanishing radius is replaced by 1 to keep the division finite.
    const double R = radius < 1e-6 ? 1 : radius, I = (st[0] - st[1]) * 0.5, J = st[2];
    int32_t xPoint[2], yPoint[2], end[2];
    mohrPixelOf(st[0], st[2], xPoint, xPoint + 1);
    mohrPixelOf(st[1], -st[2], yPoint, yPoint + 1);
    if (mohrState.showAxisDirections) {
        const bool right = st[0] - st[1] >= 0;
        // The y face lies 90 degrees round in the model and so 180 degrees round on the circle:
        // its line takes the opposite direction, and its caption the opposite side.
        directionLine(xPoint[0], xPoint[1], I / R, -J / R, 50, end);
        drawMohrImage(733, end[0] + (right ? 15 : -15), end[1], right ? 1 : -1);
        directionLine(yPoint[0], yPoint[1], -I / R, J / R, 50, end);
        drawMohrImage(734, end[0] + (right ? -15 : 15), end[1], right ? -1 : 1);
    }
    if (!mohrState.showAngleCaptions) return;
    const double theta = mohrState.planeAngle;
    char text[32];
    // The plane's own angle is captioned for a freely chosen angle only; up to 1 degree nothing is
    // drawn and up to 5 degrees just the line, without its number.
    if (mohrState.planeChoice == 0 && std::fabs(theta) > 1) {
        double n, t;
        computePlaneStresses(st, theta, &n, &t);
        int32_t p[2], c[2];
        mohrPixelOf(n, t, p, p + 1);
        mohrPixelOf(centre, 0, c, c + 1);
        directionLine(p[0], p[1], p[0] - c[0], p[1] - c[1], 40, end);
        if (std::fabs(theta) > 5) {
            const bool right = normal - centre >= 0;
            std::snprintf(text, sizeof text, "%-g", theta);
            const MohrImage* m = findMohrImage(741);
            const int32_t w = textWidth(m->text);
            const int32_t imageX = right ? end[0] + 15 + w / 2 : end[0] - 15 - w / 2;
            drawMohrImage(741, imageX, end[1]);
            const int32_t textX = imageX + 10;
            drawTextAt(textX, end[1] + 4, text);
            drawMohrImage(518, textX + textWidth(text) + 1, end[1] - 4, 1);
        }
    }
    // The principal angle is captioned only where the shear stands more than 10 pixels high. Its
    // number is also registered, so that hovering over it shows the formula.
    if (std::fabs(st[2]) * s > 10) {
        int32_t major[2];
        mohrPixelOf(centre + radius, 0, major, major + 1);
        const int32_t x = major[0] + 40, y = mohrState.originY - 8;
        drawMohrImage(735, x, y);
        std::snprintf(text, sizeof text, "%-.4g", mohrState.principalAngle);
        drawTextAt(x + 10, y + 4, text);
        drawMohrImage(518, x + 10 + textWidth(text) + 1, y - 4, 1);
        registerPrincipalAngleFormulaLabel(mohrState.principalAngle, x + 10, y + 4);
    }
}

// The component and principal captions of a plane state's circle, for the shown step.
// An arc of the radius around the centre from one angle to the other (radians, y up).
void pixelArc(double cx, double cy, double radius, double from, double to) {
    // The arc is drawn as chords of about 3 pixels, and never fewer than four. A quarter turn at
    // radius 15 is 23.6 pixels long and gets 7 chords.
    const int32_t steps = std::max(4, (int32_t)(std::fabs(to - from) * radius / 3));
    double x0 = cx + radius * std::cos(from), y0 = cy - radius * std::sin(from);
    for (int32_t k = 1; k <= steps; ++k) {
        const double a = from + (to - from) * k / steps;
        const double x1 = cx + radius * std::cos(a), y1 = cy - radius * std::sin(a);
        line((int32_t)std::lround(x0), (int32_t)std::lround(y0), (int32_t)std::lround(x1), (int32_t)std::lround(y1));
        x0 = x1, y0 = y1;
    }
}

// The turn on the circle from the major principal point to the chosen plane's: 2θ (or
// 2θ1 for the principal and axis planes), only for one step and a circle worth it.
void drawDoubleAngleArc(double centre, double radius) {
    // On a circle of 20 pixels or less the arc of radius 15 would fill or leave it, and with
    // several steps it is left out altogether.
    if (mohrState.stepCount > 1 || radius * scaleOfDiagram() <= 20) return;
    // Measured from the major principal point, a plane at θ sits at 2(θ - θ1) on the circle, so
    // the x face, θ = 0, sits at -2θ1. The arc runs from there to the chosen plane. With θ1 =
    // -18.43 and a plane at 30 it goes from 36.87 to 96.87 degrees, a turn of 60, twice the
    // plane's angle.
    const double from = -2 * mohrState.principalAngle * toRadians;
    const double to = 2 * (mohrState.planeAngle - mohrState.principalAngle) * toRadians;
    // An arc of less than 0.3 radians, a plane angle of about 8.6 degrees, is left out together
    // with its caption.
    if (std::fabs(to - from) <= 0.3) return;
    int32_t cx, cy;
    mohrPixelOf(centre, 0, &cx, &cy);
    selectBlackPen();
    pixelArc(cx, cy, 15, from, to);
    const double middle = (from + to) / 2;
    const int16_t image = mohrState.planeChoice == 0 || mohrState.planeChoice == 5 ? 795 : 796;
    drawMohrImage(image, (int32_t)(cx + 25 * std::cos(middle)), (int32_t)(cy - 25 * std::sin(middle)));
}

// The hovered point's angle on the circle: 2θ of its plane from the major principal point,
// in white over the circle's grey.
void drawHoverAngleArc(double radius, int32_t cx, int32_t cy) {
    // Hover numbers from 10 up stand for formula labels, which have no point on the circle, and -1
    // means that nothing is hovered.
    if (isThreeDimensional() || mohrState.stepCount > 1 || mohrState.hoverItem < 0 || mohrState.hoverItem > 9) return;
    const double r = std::max(radius, 1e-6) * scaleOfDiagram();
    if (r < 41) return;
    // The same measure as in drawDoubleAngleArc: a is the hovered plane's place on the circle, b
    // that of the x face. The radius line is drawn at a even where the arc is too short to show.
    const double a = 2 * (mohrState.hoverAngle - mohrState.principalAngle) * toRadians;
    const double b = -2 * mohrState.principalAngle * toRadians;
    withPenAndBrush(rgbColor(255, 255, 255), nullptr, [&] {
        if (std::fabs(b - a) > 0.3) pixelArc(cx, cy, 25, a, b);
        line(cx, cy, (int32_t)(cx + r * std::cos(a)), (int32_t)(cy - r * std::sin(a)));
    });
    // The middle of the arc is brought back within half a turn of zero, because the two tests
    // below read its size as left or right of the centre and its sign as above or below.
    double middle = (a + b) / 2;
    if (middle > pi) middle -= 2 * pi;
    else if (middle < -pi) middle += 2 * pi;
    char text[32];
    std::snprintf(text, sizeof text, "%-.4g\xc2\xb0", 2 * mohrState.hoverAngle);
    int32_t x = (int32_t)(cx + 30 * std::cos(middle)), y = (int32_t)(cy - 30 * std::sin(middle));
    if (std::fabs(middle) > pi / 2) x -= textWidth(text) - 1;
    if (middle < 0) y += 5;
    setTextColor(rgbColor(255, 255, 255));
    setTransparentBackground(true);
    drawTextAt(x, y, text);
    setTextColor(rgbColor(0, 0, 0));
}

}  // namespace

void drawPrincipalDirections(const int32_t points[5][2]) {
    // Points 0 to 1 and 2 to 3 are the two construction lines, and point 4 is the minor principal
    // point on the circle. An angle seen from a point of the circle is half of the one seen from
    // its centre, so the lines from point 4 stand at θ1 itself and not at 2θ1.
    const int32_t *p0 = points[0], *p1 = points[1], *p2 = points[2], *p3 = points[3], *p4 = points[4];
    withPenAndBrush(rgbColor(255, 255, 255), nullptr, [&] {
        line(p0[0], p0[1], p1[0], p1[1]);
        line(p2[0], p2[1], p3[0], p3[1]);
    });
    double a[2] = {(double)(p1[0] - p4[0]), (double)(p1[1] - p4[1])}, b[2] = {(double)(p3[0] - p4[0]), (double)(p3[1] - p4[1])};
    double la = std::hypot(a[0], a[1]), lb = std::hypot(b[0], b[1]);
    for (auto [v, l] : {std::pair<double*, double>{a, la}, {b, lb}}) {
        // A line with no length has no direction; it is given the one straight down.
        if (l < 1e-6) v[0] = 0, v[1] = 1;
        else v[0] /= l, v[1] /= l;
    }
    // The shorter direction is drawn at least half as long as the other. Lengths of 20 and 100
    // become 50 and 100, then 70 and 120 with the 20 added to both.
    if (la < lb) la = std::max(la, lb / 2);
    else lb = std::max(lb, la / 2);
    la += 20, lb += 20;
    auto end = [&](const double* v, double l, int32_t out[2]) {
        out[0] = (int32_t)(p4[0] + v[0] * l), out[1] = (int32_t)(p4[1] + v[1] * l);
    };
    int32_t e1[2], e2[2];
    end(a, la, e1), end(b, lb, e2);
    withPenAndBrush(rgbColor(0, 0, 255), nullptr, [&] {
        line(p4[0], p4[1], e1[0], e1[1]);
        arrowHead(e1[0], e1[1], a[0], a[1], 7, true);
        line(p4[0], p4[1], e2[0], e2[1]);
        arrowHead(e2[0], e2[1], b[0], b[1], 7, true);
    });
    const double theta1 = mohrState.principalAngle * toRadians;
    // The angle needs room and a turn worth showing: one line longer than 60 pixels and more than
    // 0.1 radians.
    if ((la > 60 || lb > 60) && std::fabs(theta1) > 0.1) {
        withPenAndBrush(rgbColor(255, 255, 255), nullptr, [&] { pixelArc(p4[0], p4[1], 25, 0, theta1); });
        double half = theta1 / 2;
        if (half > pi) half -= 2 * pi;
        else if (half < -pi) half += 2 * pi;
        char text[32];
        std::snprintf(text, sizeof text, "%-.4g\xc2\xb0", mohrState.principalAngle);
        int32_t x = (int32_t)(p4[0] + 30 * std::cos(half)), y = (int32_t)(p4[1] - 30 * std::sin(half));
        if (std::fabs(half) > pi / 2) x -= textWidth(text) - 1;
        if (half < 0) y += 12;
        setTextColor(rgbColor(255, 255, 255));
        setTransparentBackground(true);
        drawTextAt(x, y, text);
        setTextColor(rgbColor(0, 0, 0));
    }
    la += 10, lb += 10;
    end(a, la, e1), end(b, lb, e2);
    // When σy is less than σx the y face's point lies on the left, the two directions change
    // sides, and the captions have to change with them.
    const bool mirrored = p2[0] < p0[0];
    drawMohrImage(839, mirrored ? e1[0] + 30 : e1[0] - 40, e1[1]);
    drawMohrImage(840, mirrored ? e2[0] - 40 : e2[0] + 30, e2[1]);
    selectBlackPen();
}

namespace {

void drawCircleCaptions2d(const double* st, double major, double minor) {
    int32_t left, right, sx, sy, y;
    mohrPixelOf(minor, 0, &left, &y);
    mohrPixelOf(major, 0, &right, &y);
    // On a circle of 20 pixels or less the captions would cover each other.
    if (right - left <= 20) return;
    const int32_t oy = mohrState.originY;
    mohrPixelOf(st[0], 0, &sx, &y);
    mohrPixelOf(st[1], 0, &sy, &y);
    if (mohrState.showComponentCaptions) {
        // The caption goes on the side of the axis away from the face's point: a positive shear
        // puts the x face's point above, so its caption stands below. The y face's point is
        // opposite, and so is its caption.
        drawMohrImage(743, sx, oy + (st[2] > 0 ? 7 : -6));
        drawMohrImage(744, sy, oy + (st[2] >= 0 ? -6 : 7));
        drawMohrImage(745, sx + (st[0] - st[1] > 0 ? 10 : -10), (int32_t)(oy - st[2] * scaleOfDiagram() / 2));
        if (mohrState.showNormalToPlane) {
            int32_t sz;
            // Reads the value that drawMohrDiagram has just stored for the same stress, so the
            // out-of-plane circles must be handled before the captions.
            mohrPixelOf(mohrState.normalToPlaneStress, 0, &sz, &y);
            drawMohrImage(732, sz, oy + 7);
        }
    }
    if (mohrState.showPrincipalCaptions) {
        drawMohrImage(746, right + 1 + 8, oy + 7);
        drawMohrImage(747, left - 1 - 8, oy + 7);
    }
}

void drawPlanePoint(double sigma, double tau, double centre, ColorRef colour, bool complementary) {
    int32_t c[2], p[2], foot[2];
    mohrPixelOf(centre, 0, c, c + 1);
    mohrPixelOf(sigma, tau, p, p + 1);
    mohrPixelOf(sigma, 0, foot, foot + 1);
    const int32_t segment[4] = {c[0], c[1], p[0], p[1]};
    // The text follows the line from the centre to the point, to know which way is outward. The
    // upright from the axis to the point then shows the shear.
    drawPlanePointCoordinates(segment, sigma, tau, mohrState.planeAngle, mohrState.principalAngle, complementary);
    withPenAndBrush(colour, nullptr, [&] {
        line(c[0], c[1], p[0], p[1]);
        line(foot[0], foot[1], p[0], p[1]);
        drawMarker(p[0], p[1]);
    });
}

}  // namespace

double wrapAngleDegrees(double degrees) {
    // A plane turned by 180 degrees is the same plane, so one half turn brings the angle back: 120
    // becomes -60. One turn is enough for angles up to 270 either way; -90 and 90 stay as they
    // are.
    if (degrees > 90) return degrees - 180;
    if (degrees < -90) return degrees + 180;
    return degrees;
}

int32_t angleFromTrackbarPosition(int32_t position) {
    // Positions 0 to 12000 stand for -90 to 90 degrees with 6000 at zero. The result is a whole
    // degree, halves going away from zero: 8000 gives 30, and 6100, which is 1.5, gives 2.
    const double a = (position - 6000) / 2000.0 * 30.0;
    return (int32_t)(a > 0 ? a + 0.5 : a - 0.5);
}

// The inverse of angleFromTrackbarPosition, cut to a whole position: 45 gives 9000. There is no
// clamp, so the caller passes a wrapped angle.
int32_t trackbarPositionFromAngle(double degrees) { return (int32_t)(degrees / 90.0 * 6000.0 + 6000.0); }

// The scale doubles every 2000 positions, so equal moves feel equally large: 0 gives one eighth,
// 6000 gives 1, 8000 gives 2 and 12000 gives 8.
double scaleFromTrackbarPosition(int32_t position) { return std::pow(2.0, (position - 6000) / 2000.0); }
int32_t trackbarPositionFromScale(double scale) {
    // Clamped to the trackbar's range, so a scale of 16, which would be position 14000, is shown
    // at the end, 12000.
    return std::clamp<int32_t>((int32_t)std::lround(2000.0 * std::log2(scale) + 6000.0), 0, 12000);
}

void handleMohrTrackbar(WindowRef trackbar) {
    if (messageSuppressionFlag || !mohrCircleWindow || !trackbar) return;
    const int32_t position = getTrackbarPosition(trackbar);
    if (trackbar == getDialogItem(mohrCircleWindow, mohrScaleTrackbar)) {
        mohrState.imageScale = scaleFromTrackbarPosition(position);
        // A trackbar can report the same position more than once; the diagram is redrawn only for
        // a new one.
        if (position == mohrState.lastScalePosition) return;
        mohrState.lastScalePosition = position;
        drawMohrDiagram(false);
    } else if (trackbar == getDialogItem(mohrCircleWindow, mohrAngleTrackbar)) {
        mohrState.planeAngle = angleFromTrackbarPosition(position);
        // The field follows the trackbar but the trackbar is not written back, so the thumb is not
        // moved to a rounded angle under the pointer.
        showAngleInField();
        if (position == mohrState.lastAnglePosition) return;
        // The choice must be free before refreshMohrPoint runs. With one of the choices 1 to 5
        // still set, applyPlaneChoiceAngle there would put back that plane's angle and undo the
        // move.
        setPlaneChoice(0);
        mohrState.lastAnglePosition = position;
        contourPlaneStress(1);
        refreshMohrPoint();
        // A point not yet picked still shows the angle chosen.
        if (!pickedStressPoint().element) drawMohrDiagram(false);
    }
}

void computePlaneStressCircle(const double* stress, double* centre, double* major, double* minor, double* radius) {
    *centre = (stress[0] + stress[1]) * 0.5;
    // The centre is the mean of the two normal stresses and the radius the hypotenuse of half
    // their difference and the shear. For 100, 20 and 30 that is a centre of 60, legs of 40 and 30
    // and a radius of 50, so the principal stresses are 110 and 10. Component 2 is the shear.
    const double d = (stress[0] - stress[1]) * 0.5;
    *radius = std::sqrt(d * d + stress[2] * stress[2]);
    *major = *centre + *radius;
    *minor = *centre - *radius;
}

double computePrincipalAngleDegrees(const double* stress) {
    double centre, major, minor, radius;
    computePlaneStressCircle(stress, &centre, &major, &minor, &radius);
    // With equal normal stresses and no shear every direction is principal. Zero is returned,
    // which also avoids dividing by the radius.
    if (radius <= 1e-10) return 0.0;
    // Rounding can take the quotient just past 1, where the arc cosine is undefined, hence the
    // clamp. For 100, 20 and 30 the cosine is 0.8, the double angle 36.87 degrees and θ1 18.43
    // before its sign.
    double theta = 0.5 * std::acos(std::clamp((stress[0] - stress[1]) * 0.5 / radius, -1.0, 1.0));
    // In computePlaneStresses a positive shear enters the normal stress as -2τ·s·c, so the largest
    // normal stress is found at a negative angle. The example thus ends at -18.43, and the result
    // stays within -90 to 90.
    if (stress[2] > 0) theta = -theta;
    return theta * toDegrees;
}

void applyPlaneChoiceAngle(int16_t choice, double principalAngle, double* planeAngle) {
    // Choices 1 to 5 are the x plane, the y plane, the two principal planes and the plane of
    // greatest shear. Choice 0 falls to the default and leaves the angle as the user set it.
    switch (choice) {
    case 1: *planeAngle = 0; break;
    case 2: *planeAngle = 90; break;
    case 3: *planeAngle = principalAngle; break;
    // The plane at right angles to the principal one, on the side that keeps it within 90 degrees:
    // -18.43 gives 71.57 and 20 gives -70.
    case 4: *planeAngle = principalAngle > 0 ? principalAngle - 90 : principalAngle + 90; break;
    // The greatest shear lies 45 degrees from the principal plane. Past 90 the angle is taken half
    // a turn back, so a principal angle of 60 gives -75.
    case 5: *planeAngle = principalAngle + 45 > 90 ? principalAngle + 45 - 180 : principalAngle + 45; break;
    default: break;
    }
}

void computePlaneStresses(const double* stress, double degrees, double* normal, double* shear) {
    // At 0 degrees this gives σx and τxy, at 90 degrees σy and -τxy, so the points of two planes
    // at right angles lie opposite each other on the circle. The hover search and the contours use
    // the same sign of the angle and have to change with it.
    const double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
    *normal = stress[0] * c * c + stress[1] * s * s - 2 * stress[2] * s * c;
    *shear = (stress[0] - stress[1]) * s * c + (c * c - s * s) * stress[2];
}

double computeOutOfPlaneStress(const double* stress, int16_t kind, int32_t componentCount, double poisson) {
    // An axisymmetric run has its hoop stress as the fourth component. Plane strain uses a stored
    // fourth component if there is one and otherwise ν(σx + σy), for example 0.3 · (100 + 20) =
    // 36. For the other kinds the out-of-plane stress is zero.
    if (kind == elementAxisymmetric) return componentCount >= 4 ? stress[3] : 0.0;
    if (kind != elementPlaneStrain) return 0.0;
    return componentCount >= 4 ? stress[3] : poisson * (stress[0] + stress[1]);
}

void computeSolidPrincipalStresses(const double* stress, double out[3]) {
    // The call also fills direction rows, which are not needed here; just the first three values
    // are handed on.
    double values[4] = {}, rows[3][4];
    computePrincipalStresses(stress, values, rows, false, principalOfStress);
    for (int k = 0; k < 3; ++k) out[k] = values[k];
}

void hoekBrownEnvelopePoint(const HoekBrownConstants& k, double sci, double minor, double* sigma, double* tau) {
    // The envelope point of the circle through the minor principal stress (compression
    // positive), from the slope of the criterion there.
    const double base = std::max(k.mb * minor / sci + k.s, 0.0);
    // The criterion itself: the major stress that goes with this minor one at failure, with base
    // already kept from going negative.
    const double major = minor + sci * std::pow(base, k.a);
    // At the tip of the envelope and beyond it the circle has no size. The point is put on the
    // axis, since a zero base would also be raised to a negative power below.
    if (base <= 0.0) {
        *sigma = minor, *tau = 0.0;
        return;
    }
    // The slope is the rate of the major stress against the minor one, and the point is where the
    // envelope touches their circle. With mb 10, s 1, a 0.5, sci 100 and a minor stress of 0, the
    // major stress is 100 and the slope 6, giving σ = 14.29 and τ = 34.99, which lies on the
    // circle of radius 50 about 50.
    const double slope = 1.0 + k.a * k.mb * std::pow(base, k.a - 1.0);
    *sigma = (major + minor) * 0.5 - (major - minor) * 0.5 * (slope - 1.0) / (slope + 1.0);
    *tau = (major - minor) * std::sqrt(slope) / (slope + 1.0);
}

int32_t solidSubTetrahedra(int16_t nodeCount, const int16_t (**tetrahedra)[4]) {
    // The tables list node positions within the element, counted from 0. Solids of 4, 6, 8 and 10
    // nodes are cut into 1, 3, 5 and 8 tetrahedra; for another count the result is 0 with a null
    // table, so the caller's loop does not run.
    static const int16_t four[1][4] = {{0, 1, 2, 3}};
    static const int16_t six[3][4] = {{0, 1, 2, 4}, {0, 2, 3, 4}, {2, 3, 4, 5}};
    static const int16_t eight[5][4] = {{0, 2, 5, 1}, {0, 5, 2, 7}, {0, 5, 7, 4}, {2, 5, 6, 7}, {0, 2, 3, 7}};
    static const int16_t ten[8][4] = {{0, 1, 5, 6}, {1, 2, 3, 7}, {3, 4, 5, 8}, {1, 3, 5, 6},
                                      {3, 5, 6, 8}, {1, 3, 6, 7}, {3, 7, 8, 6}, {6, 7, 8, 9}};
    switch (nodeCount) {
    case 4: *tetrahedra = four; return 1;
    case 6: *tetrahedra = six; return 3;
    case 8: *tetrahedra = eight; return 5;
    case 10: *tetrahedra = ten; return 8;
    default: *tetrahedra = nullptr; return 0;
    }
}

bool findSubTetrahedronAtPoint(const Element* element, const double* point, int16_t nodes[4], double weights[4]) {
    const int16_t(*tetrahedra)[4] = nullptr;
    // A null element is treated like an unknown node count: no tetrahedra, and the answer is
    // false.
    const int32_t count = element ? solidSubTetrahedra(element->nodeCount, &tetrahedra) : 0;
    for (int32_t t = 0; t < count; ++t) {
        double corners[4][3];
        for (int k = 0; k < 4; ++k)
            for (int m = 0; m < 3; ++m) corners[k][m] = element->nodes[tetrahedra[t][k]]->coordinates[m];
        // The first tetrahedron that holds the point is taken, so a point on a shared face goes to
        // the earlier one. The weights belong to the corners in the order of nodes, and both are
        // meant for use only when the result is true.
        if (locatePointInTetrahedron(corners, point, weights) == 1) {
            for (int k = 0; k < 4; ++k) nodes[k] = tetrahedra[t][k];
            return true;
        }
    }
    return false;
}

FontRef selectMohrLabelFont() {
    struct LabelFont {
        int16_t code;
        int32_t points;
        FontRef (*select)();
    };
    static const LabelFont fonts[] = {{mohrLabelFont13, 13, selectFontArial13},
                                      {mohrLabelFont14, 14, selectFontArial14},
                                      {mohrLabelFont16, 16, selectFontArial16},
                                      {mohrLabelFont18, 18, selectFontArial18}};
    // Remains null when labelFontCode matches no entry; the font is then left as it is, and the
    // caller gets null instead of a font to put back.
    FontRef before = nullptr;
    int32_t points = 0;
    for (const LabelFont& f : fonts)
        if (f.code == mohrState.labelFontCode) before = f.select(), points = f.points;
    updateLabelCharSize();
    // On a printed page the screen font would come out tiny, so the same point size is selected
    // again, multiplied by the printer's scale.
    if (points > 0 && isPrinting()) selectPrinterFont(printerFontKind, points * printScale);
    return before;
}

void resetMohrOptions() {
    // Everything goes back to zero first, and the lines below set just the options whose start
    // value is not zero.
    mohrState = MohrCircleState{};
    mohrState.cubeSize = 15;
    mohrState.labelFontCode = mohrLabelFont13;
    mohrState.planeChoice = 1;
    mohrState.showComplementary = 1;
    mohrState.imageScale = 1.0;
    mohrState.showComponentCaptions = 1, mohrState.showPointCoordinates = 1, mohrState.showAxisDirections = 1;
    resetPickedStressPoint();
    // -1 stands for nothing hovered. Zero has a meaning of its own, a point of the circle between
    // the marked ones.
    mohrState.hoverItem = -1;
}

// The window may be open while another command runs, so both the window and the current command
// are tested before a press in the view is taken.
bool isMohrCircleCommand() { return mohrCircleWindow && toolState[wordCurrentCommand] == commandMohrCircleWindow; }

void openMohrCircleWindow() {
    const int16_t kind = analysisSettings.activeAnalysisKind;
    // The stress components and the drawing below are laid out for these four kinds; with another
    // kind nothing is opened and the running command goes on.
    if (kind != elementPlaneStress && kind != elementPlaneStrain && kind != elementAxisymmetric && kind != elementSolid) {
        showNotice("This function is available for plane strain, plane stress, axisymmetric or 3-D solid case only.");
        return;
    }
    // Asked for a second time, the running window comes to the front with its point and step
    // unchanged.
    if (isMohrCircleCommand()) {
        raiseWindow(mohrCircleWindow);
        return;
    }
    leaveCurrentCommand(commandMohrCircleWindow);
    forgetPickedStressPoint();
    mohrState.layoutValid = 0;
    // The case of a single result, which stays in force when the run has no steps to browse.
    mohrState.firstStep = 0, mohrState.stepIndex = 0, mohrState.stepCount = 1;
    if (isStagedModel() || isMaterialNonlinearStatic() || isGeometricNonlinear() || isNonlinearLoadCombination()) {
        prepareStepBrowsing();
        if (StepBrowseRange.end > StepBrowseRange.first) {
            // The range's end is one past its last step. With first 2, end 7 and position 4 there
            // are 5 steps, and the position is index 2.
            mohrState.firstStep = StepBrowseRange.first;
            mohrState.stepCount = StepBrowseRange.end - StepBrowseRange.first;
            // The last step is shown first, except for a load combination, which starts at its
            // first. A staged model opens at the stage already being browsed if that lies in the
            // range.
            mohrState.stepIndex = isNonlinearLoadCombination() ? 0 : mohrState.stepCount - 1;
            const int32_t shown = StepBrowseRange.position - mohrState.firstStep;
            if (isStagedModel() && shown >= 0 && shown < mohrState.stepCount) mohrState.stepIndex = shown;
        }
    }
    // Each element is told its place in the table, which is also its place in the per-element
    // stress lists.
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (Element* element = modelTables.elementTable[e]) element->index = e;
    // An axisymmetric run stores its hoop stress after the in-plane ones.
    const bool outOfPlaneKept = kind == elementAxisymmetric || (kind == elementPlaneStrain && isMaterialNonlinearStatic());
    // Six components for a solid, four where the out-of-plane stress is stored and three
    // otherwise. This must be settled before loadStepStresses, which reads that many for every
    // step.
    mohrState.componentCount = kind == elementSolid ? 6 : outOfPlaneKept ? 4 : 3;
    loadStepStresses();
    // The window steps through the results itself: the stage window and the step browser give way.
    if (stageWindow) closeStageWindowUnlessKept(0);
    if (multiStepViewWindow) closeStepBrowser(0);
    mohrCircleWindow = createPlacedModelessDialog(mohrTemplate, mohrTitle, &anchorToolPanel);
    // If the dialog cannot be created the function ends here, before the command is set running
    // and the tool changed.
    if (!mohrCircleWindow) return;
    loadMohrTipPictures();
    // Turn, zoom and pan start afresh at each opening, while most of the check boxes keep their
    // last setting.
    mohrState.planeAngle = 0, mohrState.imageScale = 1;
    mohrState.diagramOffset[0] = mohrState.diagramOffset[1] = 0;
    if (kind == elementSolid) mohrState.showComplementary = 0;
    if (!isMaterialNonlinearStatic()) {
        // The envelope is offered for material-nonlinear runs only. The option is cleared too,
        // since a greyed box that was on would go on drawing it.
        mohrState.showFailureEnvelope = 0;
        disableDialogItem(mohrCircleWindow, mohrEnvelopeCheck);
    }
    messageSuppressionFlag = 1;
    setCheckBox(mohrCircleWindow, mohrEnvelopeCheck, mohrState.showFailureEnvelope != 0);
    setCheckBox(mohrCircleWindow, mohrComplementaryCheck, mohrState.showComplementary != 0);
    setCheckBox(mohrCircleWindow, mohrNormalToPlaneCheck, mohrState.showNormalToPlane != 0);
    if (kind == elementSolid) disableDialogItem(mohrCircleWindow, mohrNormalToPlaneCheck);
    setCheckBox(mohrCircleWindow, mohrMultiStepCheck, mohrState.showMultiStepImages != 0);
    if (mohrState.stepCount < 2) disableDialogItem(mohrCircleWindow, mohrMultiStepCheck);
    setCheckBox(mohrCircleWindow, mohrCompressionCheck, pickedStressPoint().compressionPositive != 0);
    if (kind == elementSolid) {
        mohrState.updateContourByRotation = 0;
        disableDialogItem(mohrCircleWindow, mohrContourCheck);
    }
    setCheckBox(mohrCircleWindow, mohrContourCheck, mohrState.updateContourByRotation != 0);
    if (kind == elementSolid) {
        // A solid's circles show their principal stresses; the plane captions do not apply.
        mohrState.showComponentCaptions = 0, mohrState.showPrincipalCaptions = 1;
        // For a solid the boxes for angles, point coordinates and axis directions are shown off
        // and greyed. The component captions are switched off as well but can still be turned on.
        for (int16_t item : {mohrComponentCaptionsCheck, mohrAngleCaptionsCheck, mohrPointCoordinatesCheck, mohrAxisDirectionsCheck})
            setCheckBox(mohrCircleWindow, item, false);
        for (int16_t item : {mohrAngleCaptionsCheck, mohrPointCoordinatesCheck, mohrAxisDirectionsCheck})
            disableDialogItem(mohrCircleWindow, item);
    } else {
        setCheckBox(mohrCircleWindow, mohrComponentCaptionsCheck, mohrState.showComponentCaptions != 0);
        setCheckBox(mohrCircleWindow, mohrAngleCaptionsCheck, mohrState.showAngleCaptions != 0);
        setCheckBox(mohrCircleWindow, mohrPointCoordinatesCheck, mohrState.showPointCoordinates != 0);
        setCheckBox(mohrCircleWindow, mohrAxisDirectionsCheck, mohrState.showAxisDirections != 0);
    }
    setCheckBox(mohrCircleWindow, mohrPrincipalCaptionsCheck, mohrState.showPrincipalCaptions != 0);
    setCheckBox(mohrCircleWindow, mohrDataProbeCheck, yieldSurfaceView().dataProbe != 0);
    messageSuppressionFlag = 0;
    for (int16_t item : {mohrScaleTrackbar, mohrAngleTrackbar}) {
        WindowRef trackbar = getDialogItem(mohrCircleWindow, item);
        setTrackbarRange(trackbar, 0, 12000);
        // The angle trackbar starts at 6000, which is the zero angle set above.
        setTrackbarPosition(trackbar, item == mohrScaleTrackbar ? trackbarPositionFromScale(mohrState.imageScale) : 6000);
    }
    // A position outside 0 to 12000, so the first move of either trackbar cannot be mistaken for a
    // repeat.
    mohrState.lastScalePosition = mohrState.lastAnglePosition = -1000;
    if (WindowRef combo = getDialogItem(mohrCircleWindow, mohrCubeSizeCombo)) {
        clearControlStrings(combo);
        // Entry 2, 15 pixels, is selected if the stored size is not among those offered.
        int16_t entry = 2;
        for (int16_t k = 0; k < 6; ++k) {
            addControlString(combo, cubeSizeTexts[k]);
            if (cubeSizes[k] == mohrState.cubeSize) entry = k;
        }
        messageSuppressionFlag = 1;
        setControlSelection(combo, entry);
        messageSuppressionFlag = 0;
    }
    if (mohrState.stepCount >= 2) {
        fillStepCombo(getDialogItem(mohrCircleWindow, mohrStepCombo));
        setSpinRange(getDialogItem(mohrCircleWindow, mohrStepSpin), -10000, 10000);
        showStepNumber();
    } else {
        for (int16_t item : {mohrStepCombo, mohrStepField, mohrStepSpin, mohrStepCountText})
            hideDialogItem(mohrCircleWindow, item);
    }
    setPlaneChoice(mohrState.planeChoice);
    showPlaneAngle();
    // Kept for closeMohrCircleWindow, which gives the user this tool back.
    mohrState.savedTool = toolState[wordCurrentTool];
    mohrState.hoverItem = -1;
    // The command first: the probe tool stays only while it runs, and its start is no leave.
    setRunningCommand(commandMohrCircleWindow);
    selectTool(toolMarkContour);
    // The point was forgotten above, so this first picture is the request to click one.
    drawMohrDiagram(false);
}

void closeMohrCircleWindow(int16_t code) {
    // Its own probe tool starting again is no leave.
    if (code == toolMarkContour && mohrCircleWindow) return;
    finishCommandExit();
    hidePlotProbeTip(&hoverTip);
    if (!mohrCircleWindow) return;
    WindowRef window = mohrCircleWindow;
    // Cleared before the teardown. The handlers and drawing functions test this pointer, so a
    // message that arrives while the window is being destroyed finds nothing to act on.
    mohrCircleWindow = nullptr;
    // Remembered before the flag is cleared, as it decides whether the model view must be redrawn
    // to remove the element.
    const bool elementShown = mohrState.stressElementShown != 0;
    mohrState.stressElementShown = 0;
    forgetPickedStressPoint();
    pickedStressPoint().integrationPointResults = 0;
    // The stresses of all the steps can be large, and they are of no use once the window is gone;
    // the next opening loads them again.
    clearPickStepStresses();
    mohrState.stepNodeStresses.clear();
    mohrState.stepPointStresses.clear();
    closeWindowQuietly(window);
    // The model view without the stress element.
    if (elementShown && currentViewWindow) requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
    if (isImageAllocated(&diagramImage)) deleteOffscreenImage(&diagramImage);
    freeMohrTipPictures();
    // A result tool gives way without asking to drop the results it showed.
    if (toolState[wordCurrentTool] == toolMarkContour && mohrState.savedTool != toolMarkContour)
        selectTool(isGeometryTool(mohrState.savedTool) ? toolSelectCurve : mohrState.savedTool);
}

void selectMohrStep(int32_t index) {
    if (index < 0 || index >= mohrState.stepCount || !mohrCircleWindow) return;
    mohrState.stepIndex = index;
    showStepNumber();
    showResultStep(mohrState.firstStep + index, true);
    // The numbering is written again after the step change, before the stress lists are read by
    // it.
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (Element* element = modelTables.elementTable[e]) element->index = e;
    // The extremes are not widened here: they already cover every step, which is what keeps the
    // scale the same from one step to the next.
    loadPickStepStresses(mohrState.componentCount);
    // Point stresses are loaded only for a run found to have them when the window opened, so the
    // picked point goes on showing the same kind of value.
    if (pickedStressPoint().integrationPointResults) loadPickStepPointStresses(mohrState.componentCount);
    refreshMohrPoint();
}

void showMultiStepImagesHelp() {
    if (!mohrCircleWindow) return;
    // The window is out of the way while the help runs. It may have been closed by the time the
    // help ends, hence the second test before it is shown again.
    showWindow(mohrCircleWindow, showHide);
    runModalDialog(mohrMultiStepHelpDialog, currentViewWindow, nullptr);
    if (mohrCircleWindow) showWindow(mohrCircleWindow, showNormal);
}

void stepMohrStep(int16_t direction) {
    // A direction of 1 goes back one step and any other value goes forward. At either end nothing
    // happens; the steps do not run round.
    const int32_t to = direction == 1 ? mohrState.stepIndex - 1 : mohrState.stepIndex + 1;
    if (to < 0 || to >= mohrState.stepCount) return;
    selectMohrStep(to);
}

void handleMohrCommand(int16_t item, int16_t notification) {
    if (messageSuppressionFlag || !mohrCircleWindow) return;
    if (item == mohrCubeSizeCombo) {
        // Other notifications of the combo, such as its opening, give -1 and are ignored, just
        // like a combo with no selection.
        const int32_t entry = notification == notifySelectionChange
                                  ? getControlSelection(getDialogItem(mohrCircleWindow, mohrCubeSizeCombo))
                                  : -1;
        if (entry < 0 || entry > 5) return;
        mohrState.cubeSize = cubeSizes[entry];
        drawMohrDiagram(false);
    } else if (item == mohrStepCombo) {
        if (notification == notifySelectionChange)
            selectMohrStep(getControlSelection(getDialogItem(mohrCircleWindow, mohrStepCombo)));
    } else if (item == mohrStepField) {
        takeTypedStep();
    } else if (item == mohrAngleField) {
        double typed;
        // Text that is no number, or one beyond 1e29, leaves the plane as it was while the user is
        // still typing.
        if (!getDialogItemReal(mohrCircleWindow, mohrAngleField, &typed) || std::fabs(typed) > 1e29) return;
        setPlaneChoice(0);
        mohrState.planeAngle = typed;
        // The trackbar alone follows. Writing the field as well would reformat the text under the
        // user's hands.
        setAngleTrackbarFromAngle(mohrState.planeAngle);
        drawMohrDiagram(false);
    } else if (item >= 7 && item <= 12) {
        setPlaneChoice((int16_t)(item - 7));
        // The choice is turned into its angle at once, using the principal angle of the point last
        // computed.
        applyPlaneChoiceAngle(mohrState.planeChoice, mohrState.principalAngle, &mohrState.planeAngle);
        showPlaneAngle();
        // Buttons 8 to 12 have a stress component of their own, numbered 1 to 5, to colour the
        // model by; button 7, the free angle, has none.
        if (item >= 8) contourStressComponent((int16_t)(item - 7));
        drawMohrDiagram(false);
    } else if (item == mohrContourCheck) {
        // The option in mohrState is what counts, and the box is set from it, not read.
        mohrState.updateContourByRotation = mohrState.updateContourByRotation ? 0 : 1;
        messageSuppressionFlag = 1;
        setCheckBox(mohrCircleWindow, mohrContourCheck, mohrState.updateContourByRotation != 0);
        messageSuppressionFlag = 0;
        if (mohrState.updateContourByRotation) contourPlaneStress(1);
    } else if (item == mohrDataProbeCheck) {
        // The plot windows' one switch: off, the shown tip goes with it.
        toggleDataProbe();
        if (!yieldSurfaceView().dataProbe) hideMohrHoverTip();
        messageSuppressionFlag = 1;
        setCheckBox(mohrCircleWindow, mohrDataProbeCheck, yieldSurfaceView().dataProbe != 0);
        messageSuppressionFlag = 0;
    } else if (item == mohrEnvelopeCheck || item == mohrComplementaryCheck ||
               (item >= mohrComponentCaptionsCheck && item <= mohrAxisDirectionsCheck)) {
        // Listed in the order of the item numbers from mohrComponentCaptionsCheck to
        // mohrAxisDirectionsCheck, because the item's distance from the first is the index. A new
        // caption box has to be added in both places.
        uint8_t* const captions[5] = {&mohrState.showComponentCaptions, &mohrState.showPrincipalCaptions, &mohrState.showAngleCaptions,
                                      &mohrState.showPointCoordinates, &mohrState.showAxisDirections};
        uint8_t& option = item == mohrEnvelopeCheck       ? mohrState.showFailureEnvelope
                          : item == mohrComplementaryCheck ? mohrState.showComplementary
                                                           : *captions[item - mohrComponentCaptionsCheck];
        option = option ? 0 : 1;
        messageSuppressionFlag = 1;
        setCheckBox(mohrCircleWindow, item, option != 0);
        messageSuppressionFlag = 0;
        drawMohrDiagram(false);
    } else if (item == mohrMultiStepCheck) {
        mohrState.showMultiStepImages = mohrState.showMultiStepImages ? 0 : 1;
        messageSuppressionFlag = 1;
        setCheckBox(mohrCircleWindow, mohrMultiStepCheck, mohrState.showMultiStepImages != 0);
        // The angle captions go with the images.
        if (!mohrState.showMultiStepImages) {
            mohrState.showAngleCaptions = 0;
            setCheckBox(mohrCircleWindow, mohrAngleCaptionsCheck, false);
        }
        messageSuppressionFlag = 0;
        refreshMohrPoint();
    } else if (item == mohrMultiStepHelpButton) {
        showMultiStepImagesHelp();
    } else if (item == mohrNormalToPlaneCheck) {
        mohrState.showNormalToPlane = mohrState.showNormalToPlane ? 0 : 1;
        messageSuppressionFlag = 1;
        setCheckBox(mohrCircleWindow, mohrNormalToPlaneCheck, mohrState.showNormalToPlane != 0);
        messageSuppressionFlag = 0;
        refreshMohrPoint();
    } else if (item == mohrCompressionCheck) {
        toggleCompressionPositive();
        messageSuppressionFlag = 1;
        setCheckBox(mohrCircleWindow, mohrCompressionCheck, pickedStressPoint().compressionPositive != 0);
        messageSuppressionFlag = 0;
        // The origin moves from one side of the plot box to the other with the sign, so the layout
        // must be dropped before refreshMohrPoint asks for it.
        mohrState.layoutValid = 0;
        refreshMohrPoint();
    }
}

bool pickMohrPoint(int32_t x, int32_t y) {
    if (!mohrCircleWindow) return false;
    bool changedSign = false;
    // A click that finds no point leaves the earlier point, its circle and its element as they
    // were.
    if (!pickStressPointAtPixel(x, y, mohrState.componentCount, &changedSign)) return false;
    // A point of the other sign turns the diagram round: its scale is laid out again.
    if (changedSign) mohrState.layoutValid = 0;
    messageSuppressionFlag = 1;
    // The pick itself may have changed the sign, so the box is set to match it.
    setCheckBox(mohrCircleWindow, mohrCompressionCheck, pickedStressPoint().compressionPositive != 0);
    messageSuppressionFlag = 0;
    refreshMohrPoint();
    return true;
}

bool isPointerOnElementCorner(int32_t x, int32_t y) {
    // Only an element that is on screen and of plane form can be grabbed; a solid's cube has no
    // plane to turn.
    if (!mohrState.stressElementShown || isThreeDimensional()) return false;
    double corner[4][2];
    computeRotatedSquareCorners(mohrState.planeAngle, corner);
    for (const auto& c : corner) {
        const int32_t cx = (int32_t)(pickedStressPoint().screenPoint[0] + mohrState.cubeSize * c[0]);
        const int32_t cy = (int32_t)(pickedStressPoint().screenPoint[1] + mohrState.cubeSize * c[1]);
        // A squared distance of up to 3 takes in the corner's pixel and its eight neighbours, the
        // diagonal ones giving 2; two pixels away gives 4 and misses.
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 3) return true;
    }
    return false;
}

int16_t findStressArrowAtPointer(int32_t x, int32_t y) {
    if (!mohrState.stressElementShown || isThreeDimensional()) return 0;
    const int32_t pointer[2] = {x, y};
    for (int16_t k = 0; k < 8; ++k) {
        // Without shear the shear arrows are not drawn, and their segments still hold an earlier
        // drawing, so they are not searched.
        if (k >= 4 && !mohrState.shearArrowsShown) break;
        const int32_t* s = k < 4 ? mohrState.normalArrowSegments[k] : mohrState.shearArrowSegments[k - 4];
        const int32_t a[2] = {s[0], s[1]}, b[2] = {s[2], s[3]};
        const int32_t d = measurePixelDistanceToSegment(pointer, a, b, 2);
        // The answer is 1 to 4 for the normal arrows, 5 to 8 for the shear arrows and 0 for none.
        // contourPlaneStress takes the same numbers and reads the even ones as the complementary
        // plane.
        if (d >= 0 && d <= 2) return (int16_t)(k + 1);
    }
    return 0;
}

void rotatePlaneByDrag(PixelPoint start, PixelPoint current) {
    // A start far off the screen marks the beginning of a turn: the angle is noted and nothing is
    // drawn. pressMohrInView passes -1000 for this.
    if (start.x <= -900) {
        mohrState.dragStartAngle = mohrState.planeAngle;
        return;
    }
    const double px = pickedStressPoint().screenPoint[0], py = pickedStressPoint().screenPoint[1];
    double u[2] = {start.x - px, start.y - py}, v[2] = {current.x - px, current.y - py};
    const double lu = std::hypot(u[0], u[1]), lv = std::hypot(v[0], v[1]);
    // With the pointer exactly on the picked point there is no direction to compare, and the
    // division below would fail.
    if (lu <= 0.0 || lv <= 0.0) return;
    u[0] /= lu, u[1] /= lu, v[0] /= lv, v[1] /= lv;
    // Screen y runs down: a turn that looks anticlockwise has a negative cross product.
    double alpha = computeGuardedArcCosine(u[0] * v[0] + u[1] * v[1]);
    if (u[0] * v[1] - u[1] * v[0] > 0) alpha = -alpha;
    // Reckoned from the angle at the press and not from the last move, so rounding does not add
    // up. Dragging from the right of the point to straight above it adds 90 degrees.
    mohrState.planeAngle = mohrState.dragStartAngle + alpha * toDegrees;
    setPlaneChoice(0);
    showPlaneAngle();
    drawMohrDiagram(false);
}

int16_t pressMohrInView(int32_t x, int32_t y) {
    MohrCircleState& s = mohrState;
    if (!isMohrCircleCommand()) return mohrDragNone;
    const int16_t arrow = findStressArrowAtPointer(x, y);
    if (!isThreeDimensional() && (isPointerOnElementCorner(x, y) || arrow > 0)) {
        s.elementDragging = 1;
        // A corner wins over an arrow that passes near it. The stored 0 then keeps dragMohrInView
        // from recolouring the contour.
        s.dragArrow = isPointerOnElementCorner(x, y) ? 0 : arrow;
        s.dragStart[0] = x, s.dragStart[1] = y;
        rotatePlaneByDrag(PixelPoint{-1000, -1000}, PixelPoint{x, y});
        showFingerCursor();
        return mohrDragElement;
    }
    // The press after a turn of the element picks nothing.
    if (s.dragJustEnded) {
        s.dragJustEnded = 0;
        return mohrDragNone;
    }
    pickMohrPoint(x, y);
    // Returned whether or not a point was found, so that dragging on from an empty spot can still
    // pick one.
    return mohrDragPoint;
}

void dragMohrInView(int32_t x, int32_t y) {
    if (!mohrState.elementDragging) {
        pickMohrPoint(x, y);
        return;
    }
    rotatePlaneByDrag(PixelPoint{mohrState.dragStart[0], mohrState.dragStart[1]}, PixelPoint{x, y});
    // A grabbed arrow's stress follows the turn in the contour.
    if (mohrState.dragArrow > 0) contourPlaneStress(mohrState.dragArrow);
}

void releaseMohrInView() {
    if (!mohrState.elementDragging) return;
    mohrState.elementDragging = 0;
    // pressMohrInView uses this up on the next press that does not grab the element, which
    // therefore leaves the picked point alone.
    mohrState.dragJustEnded = 1;
}

bool isPlaneAngleAxial() {
    // Compared with a small allowance, as the angle may come from a calculation. Both 90 and -90
    // count, being the same plane.
    const double a = std::fabs(mohrState.planeAngle);
    return a < 0.0001 || std::fabs(a - 90.0) < 0.0001;
}

int16_t getMohrDragHandle() {
    const int16_t choice = mohrState.planeChoice;
    const bool axial = isPlaneAngleAxial();
    // 1 means that the hovered point is the chosen plane's own, 2 that it is the one opposite, and
    // 0 that it cannot be dragged. For the x and y planes points 7 and 8 fall on points 1 and 2,
    // and with equal distances the search keeps the earlier one, so both pairs are answered here.
    switch (mohrState.hoverItem) {
    case 1: return choice == 1 ? 1 : choice == 2 ? 2 : choice == 0 && axial ? 1 : 0;
    case 2: return choice == 1 ? 2 : choice == 2 ? 1 : choice == 0 && axial ? 2 : 0;
    case 3: return choice == 3 ? 1 : choice == 4 ? 2 : 0;
    case 4: return choice == 3 ? 2 : choice == 4 ? 1 : 0;
    case 5: return choice == 5 ? 1 : 0;
    case 6: return choice == 5 ? 2 : 0;
    case 7: return choice == 0 ? 1 : axial && choice == 1 ? 1 : axial && choice == 2 ? 2 : 0;
    case 8: return choice == 0 ? 2 : axial && choice == 1 ? 1 : axial && choice == 2 ? 2 : 0;
    default: return 0;
    }
}

bool setPlaneAngleFromPointer(int32_t x, int32_t y, int16_t handle) {
    const double s = scaleOfDiagram();
    const double* st = mohrState.pointStress;
    const double centre = (st[0] + st[1]) * 0.5;
    // The pointer as seen from the circle's centre, in pixels with y turned upward.
    const double dx = x - mohrState.originX - centre * s, dy = mohrState.originY - y;
    const double r = std::hypot(dx, dy);
    // Within a pixel of the centre the direction means nothing, and the plane keeps its angle.
    if (r < 1.0) return false;
    double d = std::acos(std::clamp(dx / r, -1.0, 1.0));
    if (dy < 0) d = -d;
    // The angle on the circle counts from the major principal point, so twice the principal angle
    // is added to count it from the x face. With θ1 = -18.43 and the pointer straight above the
    // centre, 90 - 36.87 = 53.13, and half of it cut to whole degrees is 26.
    d += 2.0 * mohrState.principalAngle * toRadians;
    // The opposite point is half a circle away; with this the plane follows the point held and
    // does not jump.
    if (handle == 2) d += pi;
    if (d > pi) d -= 2.0 * pi;
    if (d < -pi) d += 2.0 * pi;
    // Half the angle on the circle, to a whole degree.
    mohrState.planeAngle = std::trunc(d * 0.5 * toDegrees);
    return true;
}

int16_t pressMohrWindow(int32_t x, int32_t y) {
    MohrCircleState& s = mohrState;
    PixelRect area;
    s.windowDrag = mohrWindowDragNone;
    if (!mohrCircleWindow || !canvasArea(&area) || x < 0 || y < 0 || x >= area.right || y >= area.bottom)
        return s.windowDrag;
    // The point under the press, whether or not its tip is shown.
    int32_t anchor[2];
    // The search leaves hoverItem at 0 when it misses, which would read as a point on the circle,
    // so a miss is stored as -1.
    if (!findMohrHoverItem(x, y, anchor)) s.hoverItem = -1;
    // Must come before hideMohrHoverTip, which resets the hoverItem that the handle is read from.
    s.dragHandle = getMohrDragHandle();
    hideMohrHoverTip();
    s.dragAngleChanged = 0;
    if (s.dragHandle != 0) {
        // The point is held: the finger until the release.
        s.windowDrag = mohrWindowDragPlane;
        showFingerCursor();
        return s.windowDrag;
    }
    s.windowDrag = mohrWindowDragPan;
    s.panStart[0] = x, s.panStart[1] = y;
    // The offset at the press is kept, so each move can be reckoned from it.
    s.panStartOffset[0] = s.diagramOffset[0], s.panStartOffset[1] = s.diagramOffset[1];
    return s.windowDrag;
}

void dragMohrWindow(int32_t x, int32_t y) {
    MohrCircleState& s = mohrState;
    if (s.windowDrag == mohrWindowDragPlane) {
        const double before = s.planeAngle;
        // Only a real change of angle is noted. A press and release on the spot leaves the plane
        // choice as it was.
        if (setPlaneAngleFromPointer(x, y, s.dragHandle) && s.planeAngle != before) s.dragAngleChanged = 1;
        s.layoutValid = 0;
        computeMohrDiagramLayout();
        contourPlaneStress(1);
        // drawMohrDiagram is called directly, not refreshMohrPoint: the plane choice stands until
        // the release, and a refresh would put its fixed angle back during the drag.
        drawMohrDiagram(false);
        showPlaneAngle();
    } else if (s.windowDrag == mohrWindowDragPan) {
        // Start offset plus the whole way moved: from an offset of 10, a move from x = 100 to x =
        // 130 gives 40.
        s.diagramOffset[0] = s.panStartOffset[0] + (x - s.panStart[0]);
        s.diagramOffset[1] = s.panStartOffset[1] + (y - s.panStart[1]);
        // The origin includes the offset, so a new layout is needed before the picture can move.
        s.layoutValid = 0;
        computeMohrDiagramLayout();
        drawMohrDiagram(false);
    }
}

void releaseMohrWindow() {
    MohrCircleState& s = mohrState;
    // A plane moved by its point is a plane of its own angle now.
    if (s.windowDrag == mohrWindowDragPlane && s.dragAngleChanged) setPlaneChoice(0);
    if (s.windowDrag == mohrWindowDragPlane) showArrowCursor();
    s.windowDrag = mohrWindowDragNone;
    s.dragHandle = 0;
}

namespace {

// The contour of the model view coloured by a quantity of each element's nodal stress of
// the shown step (tension positive), under the caption given; plane models in the
// contour display only.
template <typename Quantity>
void contourNodeStressQuantity(const char* caption, Quantity quantity) {
    // Nothing is recoloured for a solid, in another display, or without a view window.
    if (isThreeDimensional() || DisplayMode != displayContours || !currentViewWindow) return;
    const auto& stresses = pickStepNodeStresses();
    if ((int32_t)stresses.size() != modelTables.elementCount) return;
    int32_t count = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        // Each element needs one stress per node. The check runs over the whole model before
        // contourValues is touched, so a mismatch leaves the present contour intact.
        if (!element || stresses[(size_t)e].size() != (size_t)element->nodeCount) return;
        count += element->nodeCount;
    }
    // One value for every node of every element, element after element. At least one place is
    // asked for, even when the model has no nodes to show.
    contourValues = reallocateArray(contourValues, count > 0 ? count : 1);
    double hi = -1e29, lo = 1e29;
    int32_t at = 0;
    for (const auto& element : stresses)
        for (const auto& stress : element) {
            const double v = quantity(stress);
            contourValues[at++] = v;
            hi = std::max(hi, v), lo = std::min(lo, v);
        }
    contourValueCount = count;
    contourValueLocation = resultAtElementNodes;
    if (count == 0) return;
    ContourLevels.valueMax = hi, ContourLevels.valueMin = lo;
    computeContourLevels(hi, lo, ContourLevels.levels, ContourSettings.bandCount);
    std::snprintf(contourItemName, sizeof contourItemName, "%s", caption);
    std::snprintf(contourCaptionText, sizeof contourCaptionText, "%s", caption);
    renderContourView(true);
    // The element is drawn on the new contour picture before it is presented; otherwise the
    // recolouring would wipe it off the view.
    drawStressElementOverlay(true);
    presentMainViewImage();
}

}  // namespace

void contourStressComponent(int16_t kind) {
    static const char* const captions[] = {"Normal Stress X", "Normal Stress Y", "Princ Stress 1", "Princ Stress 2",
                                           "Max Shear Stress"};
    // The kinds 1 to 5 are the window's radio buttons 8 to 12, and the captions are in the same
    // order.
    if (kind < 1 || kind > 5) return;
    contourNodeStressQuantity(captions[kind - 1], [kind](const std::array<double, 6>& s) {
        // Centre and radius of the node's own circle; for 100, 20 and 30 they are 60 and 50, so
        // kinds 3, 4 and 5 give 110, 10 and 50.
        const double c = (s[0] + s[1]) * 0.5, r = std::sqrt((s[0] - s[1]) * (s[0] - s[1]) * 0.25 + s[2] * s[2]);
        switch (kind) {
        case 1: return s[0];
        case 2: return s[1];
        case 3: return c + r;
        case 4: return c - r;
        default: return r;
        }
    });
}

void contourPlaneStress(int16_t arrow) {
    if (!mohrState.updateContourByRotation || arrow < 1 || arrow > 8) return;
    static const char* const captions[] = {"Normal Stress", "Complementary Normal Stress", "Shear Stress",
                                           "Complementary Shear Stress"};
    // Odd arrows belong to the chosen plane and even ones to the plane at right angles; up to 4
    // they are normal arrows, above that shear arrows. Arrow 6 is even and above 4, so it gives
    // "Complementary Shear Stress".
    const bool complementary = arrow % 2 == 0, normal = arrow <= 4;
    const double phi = (mohrState.planeAngle + (complementary ? 90.0 : 0.0)) * M_PI / 180.0;
    // Sine and cosine are taken once for the whole model. The formulas are those of
    // computePlaneStresses, applied to the node stresses in their tension-positive form.
    const double c = std::cos(phi), s = std::sin(phi);
    contourNodeStressQuantity(captions[(normal ? 0 : 2) + (complementary ? 1 : 0)], [=](const std::array<double, 6>& t) {
        return normal ? t[0] * c * c + t[1] * s * s - 2 * t[2] * s * c : (t[0] - t[1]) * s * c + (c * c - s * s) * t[2];
    });
}

void refreshMohrPoint() {
    if (!pickedStressPoint().element) return;
    computeMohrDiagramLayout();
    // The order matters: the principal angle comes from the new stress, and the plane's angle
    // comes from the principal angle. A chosen principal plane thus follows the point or the step,
    // while a free angle is kept.
    computePointStress(mohrState.pointStress);
    if (!isThreeDimensional()) {
        mohrState.principalAngle = computePrincipalAngleDegrees(mohrState.pointStress);
        applyPlaneChoiceAngle(mohrState.planeChoice, mohrState.principalAngle, &mohrState.planeAngle);
        showPlaneAngle();
    }
    drawMohrDiagram(false);
}

void computeMohrDiagramLayout() {
    // The fit is kept until someone clears the flag; a change of sign, a pan or a dragged plane
    // does so. The zoom is not part of it.
    if (mohrState.layoutValid) return;
    // Used when there is no canvas to measure.
    PixelRect area{0, 0, 400, 300};
    canvasArea(&area);
    mohrState.plotLeft = 55;
    mohrState.plotRight = (int16_t)(area.right - area.left - 70);
    mohrState.plotTop = 10;
    mohrState.plotBottom = (int16_t)(area.bottom - area.top - 10);
    double hi = mohrState.allMaxPrincipal, lo = mohrState.allMinPrincipal;
    const double t = mohrState.allMaxShear;
    if (pickedStressPoint().compressionPositive) {
        const double oldLo = lo;
        // Turning the sign swaps the ends as well: 10 to 110 becomes -110 to -10. The greatest
        // shear has no sign to turn.
        lo = -hi, hi = -oldLo;
    }
    const double width = mohrState.plotRight - mohrState.plotLeft, height = mohrState.plotBottom - mohrState.plotTop;
    // Zero is taken into the range, so that the τ axis has its place in the plot even when all the
    // stresses lie on one side.
    const double loShown = std::min(lo, 0.0), hiShown = std::max(hi, 0.0);
    const double spanX = pickedStressPoint().compressionPositive ? hiShown - lo : hi - loShown;
    // A zero stress state has no extent: the diagram keeps a finite scale.
    const double sx = spanX > 1e-29 ? width / spanX * 0.9 : 1.0;
    // The height must hold the greatest shear both above and below the axis, with a tenth to
    // spare.
    const double sy = t > 1e-29 ? height / (2 * t) * 0.9 : 1.0;
    // One scale serves both directions, the smaller of the two, so the circle stays round and fits
    // both ways. A box of 300 by 200 with stresses from 10 to 110 and a shear of 50 gives 2.45 and
    // 1.8, and 1.8 is used.
    mohrState.diagramScale = sx < sy ? sx : sy;
    if (pickedStressPoint().compressionPositive)
        mohrState.originX = (int16_t)(mohrState.plotRight + (-hiShown) * mohrState.diagramScale / 0.9 + mohrState.diagramOffset[0]);
    else
        mohrState.originX = (int16_t)(mohrState.plotLeft + (-loShown) * mohrState.diagramScale / 0.9 + mohrState.diagramOffset[0]);
    mohrState.originY = (int16_t)((mohrState.plotBottom + mohrState.plotTop) / 2 + mohrState.diagramOffset[1]);
    mohrState.layoutValid = 1;
}

void mohrPixelOf(double sigma, double tau, int32_t* x, int32_t* y) {
    // τ is taken off the origin's row because screen y runs down. With the origin at (100, 120)
    // and 2 pixels per unit, σ 30 and τ 10 fall on (160, 100); fractions are cut off.
    const double s = scaleOfDiagram();
    *x = (int32_t)(mohrState.originX + sigma * s);
    *y = (int32_t)(mohrState.originY - tau * s);
}

bool mohrEnvelopeLine(const PropertySet* set, double reduction, double* intercept, double* slope) {
    if (!set) return false;
    // The strength at the set's depth, divided by the reduction, so a factor above 1 lowers the
    // envelope. The reduction must not be zero.
    const double strength = set->parameters.yieldStress[0] * strengthDepthFactor(set) / reduction;
    const double E = pickedStressPoint().compressionPositive ? 1.0 : -1.0;
    switch (set->materialModel) {
    // The shear strength is the yield stress over the square root of 3 for von Mises and half of
    // it for Tresca: 240 gives 138.6 and 120. Neither depends on the normal stress, so the slope
    // is zero.
    case materialVonMises: *intercept = strength * 0.57735, *slope = 0; return true;
    case materialTresca: *intercept = strength * 0.5, *slope = 0; return true;
    case materialMohrCoulomb: case materialDruckerPrager: {
        // The tangent of the friction angle is reduced, not the angle: 30 degrees with a reduction
        // of 1.5 gives 0.577 / 1.5 = 0.385. E makes the line rise towards compression, whichever
        // side that is on.
        const double phi = set->parameters.frictionAngle[0] * frictionDepthFactor(set) * M_PI / 180.0;
        *intercept = strength;
        *slope = E * std::tan(phi) / reduction;
        return true;
    }
    default: return false;
    }
}

// Null while the window is closed or before the first drawing, so a caller has to test it.
DcRef mohrDiagramImageDc() { return mohrCircleWindow && isImageAllocated(&diagramImage) ? diagramImage.dc : nullptr; }

void drawMohrDiagram(bool hover) {
    PixelRect area;
    if (!canvasArea(&area)) return;
    WindowRef canvas = getDialogItem(mohrCircleWindow, mohrDiagramCanvas);
    if (isImageAllocated(&diagramImage)) {
        PixelRect had;
        getBitmapRect(&had, diagramImage.bitmap);
        // A canvas of another size needs a new image, which the next lines create.
        if (had.right - had.left != area.right || had.bottom - had.top != area.bottom) deleteOffscreenImage(&diagramImage);
    }
    if (!isImageAllocated(&diagramImage) && !createOffscreenImage(&diagramImage, canvas, 0, 0, area.right - 1, area.bottom - 1))
        return;
    // A full redraw takes the tip away. A hover redraw leaves it, since trackMohrHover places it
    // again straight afterwards.
    if (!hover) hidePlotProbeTip(&hoverTip);
    DcRef previous = nullptr;
    // The drawing functions all work on a current device context; the one in force is noted here
    // and put back when the diagram is finished.
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&diagramImage, nullptr, &area, true);
    if (!pickedStressPoint().element) {
        setTextColorBlack();
        selectFontBySizeCode(12);
        drawTextAt(10, 20, clickText);
    } else if (pickedStressPoint().propertySet) {
        computeMohrDiagramLayout();
        const double* st = mohrState.pointStress;
        if (mohrState.showFailureEnvelope) {
            drawEnvelope(1.0, false);
            drawHoekBrownEnvelope();
            // The second envelope is drawn for a safety or failure factor analysis whose factor
            // really changes the strength; at 1 it would cover the first.
            if ((analysisSettings.safetyFactorAnalysis || analysisSettings.failureFactorAnalysis) &&
                strengthReductionFactor > 0 && strengthReductionFactor != 1.0)
                drawEnvelope(strengthReductionFactor, true);
        }
        const ColorRef grey = rgbColor(223, 223, 223), white = rgbColor(255, 255, 255);
        selectFontBySizeCode(9);
        if (isThreeDimensional()) {
            double p[3];
            computeSolidPrincipalStresses(st, p);
            // The large circle is filled grey and the two inside it white on top, so grey remains
            // just between them. Another order would hide the small circles.
            drawCircle(p[2], p[0], &grey);
            drawCircle(p[2], p[1], &white);
            drawCircle(p[1], p[0], &white);
            drawOtherStepCircles();
            if (mohrState.showPrincipalCaptions) {
                const int16_t images[3] = {746, 747, 748};
                const int32_t shift[3] = {1, 1, -1};
                for (int k = 0; k < 3; ++k) {
                    int32_t x, y;
                    mohrPixelOf(p[k], 0, &x, &y);
                    drawMohrImage(images[k], x + shift[k], mohrState.originY + 10);
                }
            }
        } else {
            double centre, major, minor, radius;
            computePlaneStressCircle(st, &centre, &major, &minor, &radius);
            drawCircle(minor, major, &grey);
            if (mohrState.showNormalToPlane) {
                const PropertySet* set = pickedStressPoint().propertySet;
                const double sz = computeOutOfPlaneStress(st, analysisSettings.activeAnalysisKind, mohrState.componentCount,
                                                          set->parameters.poissonXY[0]);
                // Kept for drawCircleCaptions2d, which places the out-of-plane caption by it.
                mohrState.normalToPlaneStress = sz;
                // White inside the in-plane circle, green where the out-of-plane stress lies beyond it.
                const ColorRef outline = minor < sz && sz < major ? white : rgbColor(0, 160, 0);
                drawCircle(std::min(sz, minor), std::max(sz, minor), nullptr, outline);
                drawCircle(std::min(sz, major), std::max(sz, major), nullptr, outline);
                // The in-plane outline is drawn once more, since the two out-of-plane circles
                // touch it and would leave their colour on it.
                drawCircle(minor, major, nullptr);
            }
            drawOtherStepCircles();
            drawCircleCaptions2d(st, major, minor);
            drawDoubleAngleArc(centre, radius);
        }
        // The axes.
        selectBlackPen();
        // Both axes are stretched to reach the origin, which a pan can move out of the plot box,
        // so that they still cross there.
        const int32_t axisRight = std::max<int32_t>(mohrState.plotRight + 40, mohrState.originX);
        const int32_t axisTop = std::min<int32_t>(mohrState.plotTop, mohrState.originY);
        line(std::min<int32_t>(mohrState.plotLeft - 40, mohrState.originX), mohrState.originY, axisRight, mohrState.originY);
        line(mohrState.originX, axisTop, mohrState.originX, std::max<int32_t>(mohrState.plotBottom, mohrState.originY));
        drawMohrImage(761, axisRight + 15, mohrState.originY);
        drawMohrImage(762, mohrState.originX, axisTop);
        // Emptied before the captions below register their boxes, which keeps findFormulaLabelAt
        // from answering for places in the previous picture.
        mohrState.formulaLabelCount = 0;
        if (!isThreeDimensional()) {
            double centre, major, minor, radius, normal, shear;
            computePlaneStressCircle(st, &centre, &major, &minor, &radius);
            computePlaneStresses(st, mohrState.planeAngle, &normal, &shear);
            drawPlaneCaptions(st, centre, radius, normal);
            // At a plane angle near zero the chosen plane is the x face, and its grey construction
            // lines would just lie under the blue ones.
            const bool turned = std::fabs(mohrState.planeAngle) > 0.1;
            int32_t c[2], xPoint[2], yPoint[2], foot[2];
            mohrPixelOf(centre, 0, c, c + 1);
            mohrPixelOf(st[0], st[2], xPoint, xPoint + 1);
            mohrPixelOf(st[1], -st[2], yPoint, yPoint + 1);
            const ColorRef construction = rgbColor(160, 160, 160);
            if (turned)
                withPenAndBrush(construction, nullptr, [&] {
                    mohrPixelOf(st[0], 0, foot, foot + 1);
                    line(c[0], c[1], xPoint[0], xPoint[1]);
                    line(foot[0], foot[1], xPoint[0], xPoint[1]);
                });
            drawPlanePoint(normal, shear, centre, rgbColor(0, 0, 255), false);
            if (mohrState.showComplementary) {
                // The plane at right angles; its point falls opposite the first on the circle.
                computePlaneStresses(st, mohrState.planeAngle + 90, &normal, &shear);
                drawPlanePoint(normal, shear, centre, rgbColor(255, 0, 0), true);
                if (std::fabs(mohrState.planeAngle) > 1)
                    withPenAndBrush(construction, nullptr, [&] {
                        mohrPixelOf(st[1], 0, foot, foot + 1);
                        line(c[0], c[1], yPoint[0], yPoint[1]);
                        line(foot[0], foot[1], yPoint[0], yPoint[1]);
                    });
            }
            if (mohrState.planeChoice == 3 || mohrState.planeChoice == 4) {
                // Through the minor principal point, the x face's and the y face's points
                // mirrored on the axis give the principal directions.
                int32_t points[5][2];
                mohrPixelOf(st[0], 0, points[0], points[0] + 1);
                mohrPixelOf(st[0], -st[2], points[1], points[1] + 1);
                mohrPixelOf(st[1], 0, points[2], points[2] + 1);
                mohrPixelOf(st[1], st[2], points[3], points[3] + 1);
                mohrPixelOf(minor, 0, points[4], points[4] + 1);
                drawPrincipalDirections(points);
            }
            selectMohrLabelFont();
            mohrState.hoverArcShown = 0;
            if (hover) {
                drawHoverAngleArc(radius, c[0] - 1, mohrState.originY);
                mohrState.hoverArcShown = 1;
            }
        } else if (mohrState.showComponentCaptions) {
            // Each pair of a solid's axes: the normal stress up to its shear, across to the τ axis.
            const int16_t order[3][3] = {{0, 1, 3}, {1, 2, 4}, {2, 0, 5}};
            // In each row of the order above come two normal stresses and the shear between them,
            // and the captions in these lists follow the same rows.
            const int16_t normals[3] = {743, 744, 732}, shears[3] = {745, 793, 794};
            for (int k = 0; k < 3; ++k) {
                const double a = st[order[k][0]], b = st[order[k][1]], t = st[order[k][2]];
                int32_t foot[2], top[2];
                withPenAndBrush(rgbColor(160, 160, 160), nullptr, [&] {
                    mohrPixelOf(a, 0, foot, foot + 1);
                    mohrPixelOf(a, t, top, top + 1);
                    line(foot[0], foot[1], top[0], top[1]);
                    line(top[0], top[1], mohrState.originX, top[1]);
                    if (mohrState.showComplementary) {
                        int32_t f2[2], t2[2];
                        mohrPixelOf(b, 0, f2, f2 + 1);
                        // The shear on the second face of the pair is drawn with the opposite
                        // sign, as in the plane case, where the y face stands at -τxy.
                        mohrPixelOf(b, -t, t2, t2 + 1);
                        line(f2[0], f2[1], t2[0], t2[1]);
                        line(t2[0], t2[1], mohrState.originX, t2[1]);
                    }
                });
                drawMohrImage(normals[k], foot[0], mohrState.originY);
                drawMohrImage(shears[k], mohrState.originX, top[1]);
            }
        }
    }
    setCurrentDrawingDc(previous);
    presentMohrDiagram();
    // The view follows: the wedge of a hovered circle point, else the element.
    const bool wedge = hover && pickedStressPoint().element && !isThreeDimensional() && mohrState.hoverItem >= 0 &&
                       mohrState.hoverItem < 10;
    // The view is asked to redraw when a wedge is to appear, when one has to go, or when the
    // diagram changed in earnest. A hover over something without a wedge leaves the view alone.
    if (wedge || mohrState.wedgeShown || !hover) {
        mohrState.wedgeShown = wedge ? 1 : 0;
        drawStressElementOverlay(false);
    }
}

void computeRotatedSquareCorners(double degrees, double out[4][2]) {
    // The corners are in units of the half size, screen y down. At 0 degrees they are (1, -1),
    // (-1, -1), (-1, 1) and (1, 1), from the upper right by way of the left. Faces are numbered by
    // this order, face 0 being the right one, so a changed order would move every arrow.
    const double c = std::cos(degrees * toRadians), s = std::sin(degrees * toRadians);
    const double corners[4][2] = {{c - s, -(c + s)}, {-(c + s), s - c}, {s - c, c + s}, {c + s, c - s}};
    for (int k = 0; k < 4; ++k) out[k][0] = corners[k][0], out[k][1] = corners[k][1];
}

namespace {

// On a printed page the element is drawn at the printer's scale, its pixels the page's.
double overlayScale() { return isPrinting() ? printScale : 1.0; }
// A size that was never set counts as 15.
double elementHalfSize() { return (mohrState.cubeSize > 0 ? mohrState.cubeSize : 15) * overlayScale(); }

// A head of two barbs (or one) of the given size at the tip, pointing along (dx, dy).
void arrowHead(double tipX, double tipY, double dx, double dy, double size, bool bothBarbs) {
    const double l = std::hypot(dx, dy);
    if (l <= 0.0) return;
    const double ux = dx / l, uy = dy / l;
    for (int side : {1, -1}) {
        if (side < 0 && !bothBarbs) break;
        // 0.866 and 0.5 are the cosine and sine of 30 degrees: each barb runs back from the tip at
        // 30 degrees to the shaft. Shear arrows ask for one barb alone.
        const double bx = tipX - size * (ux * 0.866 - side * uy * 0.5), by = tipY - size * (uy * 0.866 + side * ux * 0.5);
        line((int32_t)tipX, (int32_t)tipY, (int32_t)bx, (int32_t)by);
    }
}

}  // namespace

void drawStressValueCaption(const int32_t segment[4], double value, bool withAngle) {
    char text[32];
    std::snprintf(text, sizeof text, "%-.4g", value);
    // Beyond the arrow's end, on the side it points to.
    const double f = overlayScale();
    auto px = [f](double v) { return (int32_t)std::lround(v * f); };
    const int32_t dx = segment[2] - segment[0], dy = segment[3] - segment[1];
    // To the left of the arrow the text must end before it, and its width is reckoned at 7 pixels
    // a character: "-12.5" starts 7 · 5 + 3 = 38 pixels to the left.
    const int32_t x = segment[2] + (dx >= 0 ? px(3) : -px(7.0 * std::strlen(text) + 3));
    const int32_t y = segment[3] + (dy >= 0 ? px(12) : -px(2));
    drawTextAt(x, y - px(10), text);
    if (!withAngle || !mohrState.showAngleCaptions) return;
    // Under the value (face 0's, blue): "θ=" and the plane's angle.
    setTextColor(rgbColor(0, 0, 255));
    drawTextAt(x, y + px(2), "\xce\xb8=");
    std::snprintf(text, sizeof text, "%-.4g\xc2\xb0", mohrState.planeAngle);
    drawTextAt(x + px(16), y, text);
}

void drawPrincipalStressCubeOverlay() {
    if (!mohrCircleWindow || !pickedStressPoint().element || !currentViewWindow) return;
    // The shown stress carries the sign of "Compression(+)"; the directions and the arrows'
    // sense come from the tension-positive state.
    const double sign = pickedStressPoint().compressionPositive ? -1.0 : 1.0;
    double tension[6];
    // Multiplying by the same sign again undoes the turn made by computePointStress, so a shown
    // -100 gives back the tension of 100.
    for (int k = 0; k < 6; ++k) tension[k] = sign * mohrState.pointStress[k];
    setPrincipalStressCube(tension, sign);
    PrincipalStressCube& cube = principalStressCube();
    for (int k = 0; k < 3; ++k) cube.modelPoint[k] = pickedStressPoint().modelPoint[k];
    cube.screenPoint[0] = pickedStressPoint().screenPoint[0], cube.screenPoint[1] = pickedStressPoint().screenPoint[1];
    cube.size = (int16_t)std::lround(elementHalfSize());
    drawPrincipalStressCube();
    mohrState.stressElementShown = 1;
}

namespace {
void drawStressElementOnPage();
void drawStressElementAtPickedPoint();
}  // namespace

void drawStressElementOverlay(bool inOverlayPass) {
    // Two ways in. A caller with a changed element asks for a redraw, and the view's own overlay
    // pass comes back here with true to do the drawing. Drawing at once would put the new element
    // over the old one.
    if (!inOverlayPass) {
        // The view drawn again: its overlay pass puts the element on the fresh picture.
        if (mohrState.stressElementShown || (mohrCircleWindow && pickedStressPoint().element))
            requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
        return;
    }
    if (!mohrCircleWindow || !pickedStressPoint().element || !currentViewWindow) {
        // A printed page must not change what the pointer finds on screen, so the flag is left
        // alone while printing.
        if (!isPrinting()) mohrState.stressElementShown = 0;
        return;
    }
    if (isPrinting()) {
        drawStressElementOnPage();
        return;
    }
    // Cleared first; the drawing sets it again once the element is really there, so the pointer is
    // not offered one that was not drawn.
    mohrState.stressElementShown = 0;
    drawStressElementAtPickedPoint();
}

namespace {

// What the pointer's handling reads of the element drawn on screen.
struct ElementOnScreen {
    int32_t screenPoint[2];
    uint8_t stressElementShown, shearArrowsShown;
    double wedgeCorners[4][2];
    int16_t wedgeCutFace, wedgeBareFace;
    int32_t normalArrowSegments[4][4], shearArrowSegments[4][4];
};

// The page's view is the screen's at the printer's scale: the picked point is projected
// there and the element drawn about it; the screen's element stays what the pointer reads.
void drawStressElementOnPage() {
    PickedStressPoint& picked = pickedStressPoint();
    // Everything drawStressElementAtPickedPoint writes and the pointer's handling reads has to be
    // saved here and put back below. A new segment or flag must be added to the struct and to both
    // halves, or a printout would shift the grab areas on screen.
    ElementOnScreen kept;
    std::memcpy(kept.screenPoint, picked.screenPoint, sizeof kept.screenPoint);
    kept.stressElementShown = mohrState.stressElementShown, kept.shearArrowsShown = mohrState.shearArrowsShown;
    std::memcpy(kept.wedgeCorners, mohrState.wedgeCorners, sizeof kept.wedgeCorners);
    kept.wedgeCutFace = mohrState.wedgeCutFace, kept.wedgeBareFace = mohrState.wedgeBareFace;
    std::memcpy(kept.normalArrowSegments, mohrState.normalArrowSegments, sizeof kept.normalArrowSegments);
    std::memcpy(kept.shearArrowSegments, mohrState.shearArrowSegments, sizeof kept.shearArrowSegments);
    double at[3];
    projectPointToScreen(picked.modelPoint, at, 3);
    // The model point stays the same; only its place is worked out for the page, and the screen's
    // place is restored after the drawing.
    picked.screenPoint[0] = (int32_t)std::lround(at[0]), picked.screenPoint[1] = (int32_t)std::lround(at[1]);
    drawStressElementAtPickedPoint();
    std::memcpy(picked.screenPoint, kept.screenPoint, sizeof kept.screenPoint);
    mohrState.stressElementShown = kept.stressElementShown, mohrState.shearArrowsShown = kept.shearArrowsShown;
    std::memcpy(mohrState.wedgeCorners, kept.wedgeCorners, sizeof kept.wedgeCorners);
    mohrState.wedgeCutFace = kept.wedgeCutFace, mohrState.wedgeBareFace = kept.wedgeBareFace;
    std::memcpy(mohrState.normalArrowSegments, kept.normalArrowSegments, sizeof kept.normalArrowSegments);
    std::memcpy(mohrState.shearArrowSegments, kept.shearArrowSegments, sizeof kept.shearArrowSegments);
}

void drawStressElementAtPickedPoint() {
    if (isThreeDimensional()) {
        drawPrincipalStressCubeOverlay();
        return;
    }
    // While a circle point is hovered the wedge cut along that plane takes the element's place.
    if (mohrState.wedgeShown) {
        drawStressWedge();
        return;
    }
    const double theta = mohrState.planeAngle;
    double normal, shear, complementary, unused;
    computePlaneStresses(mohrState.pointStress, theta, &normal, &shear);
    // Of the plane at right angles just the normal stress is needed here; its shear has the same
    // size as the first with the opposite sign.
    computePlaneStresses(mohrState.pointStress, theta + 90, &complementary, &unused);
    // The shown values carry the sign of "Compression(+)"; the arrows keep the material's sense.
    const double sense = pickedStressPoint().compressionPositive ? -1.0 : 1.0;
    const double size = elementHalfSize();
    const double cx = pickedStressPoint().screenPoint[0], cy = pickedStressPoint().screenPoint[1];
    double corner[4][2];
    computeRotatedSquareCorners(theta, corner);
    auto at = [&](int k, int m) { return (m == 0 ? cx : cy) + size * corner[k][m]; };
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    // The shading comes first, since it darkens what is on the picture and would dim lines already
    // drawn.
    shadeStressElement(corner, 4);
    selectFontBySizeCode(9);
    setTransparentBackground(true);
    withPenAndBrush(rgbColor(0, 0, 0), nullptr, [&] {
        // (k + 3) % 4 is the corner before k, going round from 0 to 3.
        for (int k = 0; k < 4; ++k) line((int32_t)at(k, 0), (int32_t)at(k, 1), (int32_t)at((k + 3) % 4, 0), (int32_t)at((k + 3) % 4, 1));
    });
    // Face k between corners k and k - 1; its outward normal the mean of their directions.
    for (int k = 0; k < 4; ++k) {
        const int j = (k + 3) % 4;
        // The mean of two neighbouring corners points straight out of the face with length 1: (1,
        // -1) and (1, 1) give (1, 0).
        const double nx = 0.5 * (corner[k][0] + corner[j][0]), ny = 0.5 * (corner[k][1] + corner[j][1]);
        const double mx = 0.5 * (at(k, 0) + at(j, 0)), my = 0.5 * (at(k, 1) + at(j, 1));
        const bool even = k % 2 == 0;
        const double value = even ? normal : complementary;
        int32_t* segment = mohrState.normalArrowSegments[k];
        // The segment is stored whether or not it is drawn; findStressArrowAtPointer works from
        // these numbers.
        segment[0] = (int32_t)mx, segment[1] = (int32_t)my;
        segment[2] = (int32_t)(mx + 2 * size * nx), segment[3] = (int32_t)(my + 2 * size * ny);
        if (!even && !mohrState.showComplementary) continue;
        withPenAndBrush(even ? rgbColor(0, 0, 255) : rgbColor(255, 0, 0), nullptr, [&] {
            line(segment[0], segment[1], segment[2], segment[3]);
            // Tension in the material pulls outward, with the head at the far end. Otherwise the
            // head sits on the face and points inward. The sense keeps this true when the shown
            // values have changed sign.
            if (value * sense > 0) arrowHead(segment[2], segment[3], nx, ny, 7 * overlayScale(), true);
            else arrowHead(mx, my, -nx, -ny, 7 * overlayScale(), true);
            setTextColor(even ? rgbColor(0, 0, 255) : rgbColor(255, 0, 0));
            // Opposite faces carry the same stress, so faces 0 and 1 alone are labelled, and face
            // 0 has the angle under its value.
            if (k < 2) drawStressValueCaption(segment, value, k == 0);
        });
    }
    // No shear on a principal plane.
    const double t1 = mohrState.principalAngle, other = t1 <= 0 ? t1 + 90 : t1 - 90;
    // On either principal plane there is no shear, within a hundredth of a degree. The arrows are
    // left out, and the flag tells the pointer search to pass over their old segments.
    const bool sheared = std::fabs(theta - t1) >= 0.01 && std::fabs(theta - other) >= 0.01;
    mohrState.shearArrowsShown = sheared ? 1 : 0;
    for (int k = 0; k < 4 && sheared; ++k) {
        const int j = (k + 3) % 4;
        const double nx = 0.5 * (corner[k][0] + corner[j][0]), ny = 0.5 * (corner[k][1] + corner[j][1]);
        const double off = size / 3.0;
        int32_t* segment = mohrState.shearArrowSegments[k];
        // The arrow runs along the whole face, a third of the half size outside it.
        segment[0] = (int32_t)(at(k, 0) + off * nx), segment[1] = (int32_t)(at(k, 1) + off * ny);
        segment[2] = (int32_t)(at(j, 0) + off * nx), segment[3] = (int32_t)(at(j, 1) + off * ny);
        // The head at the end toward the normal of face 3 - k, or at the other end for a negative shear.
        const int q = 3 - k, qj = (q + 3) % 4;
        const double wx = 0.5 * (corner[q][0] + corner[qj][0]), wy = 0.5 * (corner[q][1] + corner[qj][1]);
        // Tells which end of the arrow lies towards that neighbouring face. With a positive shear
        // the arrows of faces 0 and 3 point at the corner they share, and so do those of faces 1
        // and 2, as balance requires; a negative shear turns all four round.
        const bool endFirst = (segment[0] - segment[2]) * wx + (segment[1] - segment[3]) * wy > 0;
        const bool flip = shear * sense < 0;
        const int32_t* tip = (endFirst != flip) ? segment : segment + 2;
        const int32_t* tail = (endFirst != flip) ? segment + 2 : segment;
        withPenAndBrush(rgbColor(0, 128, 0), nullptr, [&] {
            line(segment[0], segment[1], segment[2], segment[3]);
            arrowHead(tip[0], tip[1], tip[0] - tail[0], tip[1] - tail[1], 7 * overlayScale(), false);
            setTextColor(rgbColor(0, 128, 0));
            if (k == 1) drawStressValueCaption(segment, shear, false);
        });
    }
    withPenAndBrush(rgbColor(0, 0, 255), nullptr, [&] { drawPointMarker(PixelPoint{(int32_t)cx, (int32_t)cy}, 2); });
    setTextColor(rgbColor(0, 0, 0));
    copyDcToMainViewWindow(ViewCanvas.dc);
    mohrState.stressElementShown = 1;
}

}  // namespace

void shadeStressElement(const double (*corners)[2], int32_t count) {
    // The shading reads the view's pixels back, which a printed page does not offer; the limit of
    // 8 is the size of the point array below.
    if (isPrinting() || count < 3 || count > 8 || !isImageAllocated(&ViewCanvas)) return;
    const double size = mohrState.cubeSize > 0 ? mohrState.cubeSize : 15;
    // Half the side of the square worked on. A turned corner reaches 1.414 times the size from the
    // middle, and 1.5 times covers that: a size of 15 gives 25.5, so a side of 51 pixels.
    const double half = 1.5 * (size + 2);
    const int32_t side = (int32_t)(2 * half);
    // The polygon on a small white image marks the pixels to darken.
    OffscreenImage mask = {nullptr, nullptr, nullptr};
    if (!createOffscreenImage(&mask, nullptr, 0, 0, side - 1, side - 1)) return;
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    PixelRect area{0, 0, side, side};
    beginOffscreenDrawing(&mask, nullptr, &area, true);
    PixelPoint points[8];
    for (int32_t k = 0; k < count; ++k)
        points[k] = {(int32_t)(corners[k][0] * size + half), (int32_t)(corners[k][1] * size + half)};
    // The shade of grey is of no account; a pixel of the mask counts as marked as soon as it is
    // not white.
    const ColorRef grey = rgbColor(128, 128, 128);
    withPenAndBrush(grey, &grey, [&] { fillPolygon(points, count); });
    std::vector<uint8_t> marked((size_t)side * side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) marked[(size_t)y * side + x] = (getPixelColor(mask.dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
    // The mask has to be out of use before it is deleted, so the earlier device context is put
    // back first.
    setCurrentDrawingDc(previous);
    deleteOffscreenImage(&mask);
    // Back on the view's picture, which the caller goes on drawing into.
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    const int32_t left = pickedStressPoint().screenPoint[0] - (int32_t)half, top = pickedStressPoint().screenPoint[1] - (int32_t)half;
    std::vector<uint32_t> row((size_t)side);
    for (int32_t y = 0; y < side; ++y) {
        uint8_t* drawn = &marked[(size_t)y * side];
        for (int32_t x = 0; x < side; ++x) {
            const ColorRef c = drawn[x] ? getPixelColor(ViewCanvas.dc, left + x, top + y) : 0;
            // A pixel outside the view's picture has no colour to darken; its mark is taken away
            // so that it is not written either.
            if (c == invalidColor) drawn[x] = 0;
            // Each channel falls to four fifths, 200 becoming 160, so the model still shows
            // through the element.
            const uint32_t r = (uint32_t)((c & 0xFF) * 0.8), g = (uint32_t)(((c >> 8) & 0xFF) * 0.8),
                           b = (uint32_t)(((c >> 16) & 0xFF) * 0.8);
            // A ColorRef has red in its lowest byte, while the row wants red in the highest of its
            // three, so the channels change places.
            row[(size_t)x] = (r << 16) | (g << 8) | b;
        }
        setPixelRowRgb(left, top + y, side, row.data(), drawn);
    }
}

namespace {

// The small letters of the plane normal icon, a row of bits each, the leftmost the highest bit.
const uint16_t letterX[7] = {0x101, 0x082, 0x044, 0x038, 0x044, 0x082, 0x101};              // 9 by 7
const uint16_t letterN[10] = {0x13F0, 0x1FF8, 0x1C1C, 0x180C, 0x180C,
                              0x180C, 0x180C, 0x180C, 0x180C, 0x180C};                       // 13 by 10
void drawGlyph(const uint16_t* rows, int32_t width, int32_t height, int32_t x, int32_t y, ColorRef colour) {
    // The leftmost column is tested at bit width - 1 and the last one at bit 0, so the width
    // passed must be that of the letter's rows.
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c)
            if (rows[r] >> (width - 1 - c) & 1) setPixelClipped(x + c, y + r, colour);
}

// In white at the point: the x axis, the hovered plane's normal beyond the element and the angle between them.
void drawPlaneNormalIcon(int32_t px, int32_t py) {
    const double a = mohrState.hoverAngle * toRadians, size = elementHalfSize();
    const ColorRef white = rgbColor(255, 255, 255);
    // Minus for the y part, as angles count anticlockwise and screen y runs down.
    const double nx = std::cos(a), ny = -std::sin(a), f = overlayScale();
    const int32_t reach = (int32_t)std::lround(80 * f);
    withPenAndBrush(white, nullptr, [&] {
        line(px, py, px + reach, py);
        const int32_t tipX = (int32_t)(px + reach * nx), tipY = (int32_t)(py + reach * ny);
        // The normal starts three half sizes from the point, clear of the element and its arrows,
        // and ends at the same reach as the x axis.
        line((int32_t)(px + 3 * size * nx), (int32_t)(py + 3 * size * ny), tipX, tipY);
        arrowHead(tipX, tipY, nx, ny, 7 * f, true);
        if (std::fabs(a) > 0.1) pixelArc(px, py, (int32_t)std::lround(20 * f), 0, a);
    });
    drawGlyph(letterX, 9, 7, px + reach + 3, py - 3 - 7, white);
    drawGlyph(letterN, 13, 10, (int32_t)(px + reach * nx) + 3, (int32_t)(py + reach * ny) - 8 - 10, white);
    char text[32];
    std::snprintf(text, sizeof text, "%-.4g\xc2\xb0", mohrState.hoverAngle);
    setTextColor(white);
    drawTextAt((int32_t)(px + 25 * f * std::cos(a / 2)), (int32_t)(py - 25 * f * std::sin(a / 2)) + 3, text);
}

}  // namespace

void drawStressWedge() {
    if (!pickedStressPoint().element || !currentViewWindow) return;
    const double th = mohrState.hoverAngle, t = std::tan(th * toRadians);
    const double sense = pickedStressPoint().compressionPositive ? -1.0 : 1.0;
    const double size = elementHalfSize();
    const double* st = mohrState.pointStress;
    const double cx = pickedStressPoint().screenPoint[0], cy = pickedStressPoint().screenPoint[1];
    // Screen y down: face k between corners k and k - 1, outward normals +x, down, -x, up.
    double corner[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    double normal[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    int cut, bare;
    // The cut runs through the point and replaces the face whose direction is nearest to the
    // plane's normal. At 30 degrees corners 0 and 3 move to x = 0.577 and -0.577, a line at right
    // angles to (0.866, -0.5). The bare face, here the upper one, is the one shortened, and it
    // gets no arrows.
    if (th > -45 && th < 45) {
        corner[0][0] = t, corner[3][0] = -t;
        cut = 0, bare = th > 0 ? 3 : 1;
    } else if (th >= 45) {
        // Steeper planes use 1 / t, because the tangent grows without bound towards 90 degrees.
        corner[2][1] = -1 / t, corner[3][1] = 1 / t;
        cut = 3, bare = 0;
    } else {
        corner[0][1] = 1 / t, corner[1][1] = -1 / t;
        cut = 1, bare = 0;
    }
    // The cut face's normal is that of the hovered plane and no longer that of the square's side.
    normal[cut][0] = std::cos(th * toRadians), normal[cut][1] = -std::sin(th * toRadians);
    for (int k = 0; k < 4; ++k) mohrState.wedgeCorners[k][0] = corner[k][0], mohrState.wedgeCorners[k][1] = corner[k][1];
    mohrState.wedgeCutFace = (int16_t)cut, mohrState.wedgeBareFace = (int16_t)bare;
    auto at = [&](int k, int m) { return (m == 0 ? cx : cy) + size * corner[k][m]; };
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    shadeStressElement(corner, 4);
    setTransparentBackground(true);
    selectFontBySizeCode(9);
    drawPlaneNormalIcon((int32_t)cx, (int32_t)cy);
    withPenAndBrush(rgbColor(0, 0, 0), nullptr, [&] {
        for (int k = 0; k < 4; ++k) line((int32_t)at(k, 0), (int32_t)at(k, 1), (int32_t)at((k + 3) % 4, 0), (int32_t)at((k + 3) % 4, 1));
    });
    const int m = th > 0 ? 1 : 2, q = th > 0 ? 3 : 0;
    // The faces that meet in corner m are m and m + 1. The even one is an x face and the odd one a
    // y face, and these two carry the values of σx and σy.
    const int xFace = m % 2 == 0 ? m : m + 1, yFace = m % 2 == 0 ? m + 1 : m;
    const double t1 = mohrState.principalAngle, other = t1 <= 0 ? t1 + 90 : t1 - 90;
    const bool sheared = std::fabs(th - t1) >= 0.01 && std::fabs(th - other) >= 0.01;
    mohrState.shearArrowsShown = sheared ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
        if (k == bare) continue;
        const int j = (k + 3) % 4;
        const bool even = k % 2 == 0;
        const double nx = normal[k][0], ny = normal[k][1];
        const double mx = 0.5 * (at(k, 0) + at(j, 0)), my = 0.5 * (at(k, 1) + at(j, 1));
        // The cut face shows the plane's own normal stress, the others that of their axis.
        const double value = k == cut ? mohrState.hoverNormal : even ? st[0] : st[1];
        int32_t* segment = mohrState.normalArrowSegments[k];
        segment[0] = (int32_t)mx, segment[1] = (int32_t)my;
        segment[2] = (int32_t)(mx + 2 * size * nx), segment[3] = (int32_t)(my + 2 * size * ny);
        if (even || mohrState.showComplementary) {
            const ColorRef colour = even ? rgbColor(0, 0, 255) : rgbColor(255, 0, 0);
            withPenAndBrush(colour, nullptr, [&] {
                line(segment[0], segment[1], segment[2], segment[3]);
                if (value * sense > 0) arrowHead(segment[2], segment[3], nx, ny, 7 * overlayScale(), true);
                else arrowHead(mx, my, -nx, -ny, 7 * overlayScale(), true);
                setTextColor(colour);
                if (k == cut || k == xFace || k == yFace) drawStressValueCaption(segment, value, false);
            });
        }
        if (!sheared) continue;
        const double off = size / 3.0;
        int32_t* shearSegment = mohrState.shearArrowSegments[k];
        shearSegment[0] = (int32_t)(at(k, 0) + off * nx), shearSegment[1] = (int32_t)(at(k, 1) + off * ny);
        shearSegment[2] = (int32_t)(at(j, 0) + off * nx), shearSegment[3] = (int32_t)(at(j, 1) + off * ny);
        bool headFirst;
        if (k == cut) {
            // On the cut face the head follows the hovered plane's shear, a zero counting as
            // positive.
            headFirst = !(mohrState.hoverShear * sense < 0);
        } else {
            const double* w = normal[3 - k];
            const bool firstToward = (shearSegment[0] - shearSegment[2]) * w[0] + (shearSegment[1] - shearSegment[3]) * w[1] > 0;
            // The other faces follow τxy: with a positive shear the head is at the end away from
            // the normal of face 3 - k, otherwise at the end towards it.
            headFirst = firstToward != (st[2] * sense > 0);
        }
        const int32_t* tip = headFirst ? shearSegment : shearSegment + 2;
        const int32_t* tail = headFirst ? shearSegment + 2 : shearSegment;
        withPenAndBrush(rgbColor(0, 128, 0), nullptr, [&] {
            line(shearSegment[0], shearSegment[1], shearSegment[2], shearSegment[3]);
            arrowHead(tip[0], tip[1], tip[0] - tail[0], tip[1] - tail[1], 7 * overlayScale(), false);
        });
    }
    // τxy right of corner m's end, the plane's shear left of corner q's.
    char text[32];
    setTextColor(rgbColor(0, 128, 0));
    std::snprintf(text, sizeof text, "%-.4g", st[2]);
    const double f = overlayScale(), gap = size + 3 * f;
    drawTextAt((int32_t)(cx + gap * corner[m][0]) - textWidth(text),
               (int32_t)(cy + gap * corner[m][1] + (m == 1 ? 5 : -2) * f), text);
    std::snprintf(text, sizeof text, "%-.4g", mohrState.hoverShear);
    drawTextAt((int32_t)(cx + gap * corner[q][0]), (int32_t)(cy + gap * corner[q][1] + (q == 0 ? 5 : -2) * f), text);
    withPenAndBrush(rgbColor(0, 0, 255), nullptr, [&] { drawPointMarker(PixelPoint{(int32_t)cx, (int32_t)cy}, 2); });
    setTextColor(rgbColor(0, 0, 0));
    copyDcToMainViewWindow(ViewCanvas.dc);
    mohrState.stressElementShown = 1;
}

void presentMohrDiagram() {
    if (!mohrCircleWindow || !isImageAllocated(&diagramImage)) return;
    if (WindowRef canvas = getDialogItem(mohrCircleWindow, mohrDiagramCanvas)) copyDcToWindow(diagramImage.dc, canvas);
    // Copying the image overwrites the place where the tip stands, so the tip is painted again on
    // top.
    repaintPlotProbeTip(&hoverTip);
}

int16_t findFormulaLabelAt(int32_t x, int32_t y) {
    // Box edges count as inside, and where two boxes meet the one registered first is taken. -1
    // means that no number lies under the pointer.
    for (int16_t k = 0; k < mohrState.formulaLabelCount && k < 20; ++k) {
        const MohrCircleState::FormulaLabel& label = mohrState.formulaLabels[k];
        if (label.left <= x && x <= label.right && label.top <= y && y <= label.bottom) return k;
    }
    return -1;
}

const char* mohrFormulaText(int16_t image) {
    // The numbers are those given to registerFormulaLabel. An unknown one gives an empty text and
    // not null, so that trackMohrHover can build its string from it.
    switch (image) {
    case 824: return "\xcf\x83n = \xcf\x83x";
    case 825: return "\xcf\x83n = \xcf\x83y";
    case 826: return "\xcf\x83n = \xc2\xbd(\xcf\x83x + \xcf\x83y)";
    case 827: return "\xcf\x84 = \xcf\x84xy";
    case 828: return "\xcf\x84\xe2\x80\xb2 = \xcf\x84yx";
    case 829: return "\xcf\x84 = 0";
    case 830: return "\xcf\x83n = \xc2\xbd(\xcf\x83x+\xcf\x83y) + \xc2\xbd(\xcf\x83x\xe2\x88\x92\xcf\x83y)cos2\xce\xb8 \xe2\x88\x92 \xcf\x84xy sin2\xce\xb8";
    case 831: return "\xcf\x83n\xe2\x80\xb2 = \xc2\xbd(\xcf\x83x+\xcf\x83y) \xe2\x88\x92 \xc2\xbd(\xcf\x83x\xe2\x88\x92\xcf\x83y)cos2\xce\xb8 + \xcf\x84xy sin2\xce\xb8";
    case 832: return "\xcf\x84 = \xc2\xbd(\xcf\x83x\xe2\x88\x92\xcf\x83y)sin2\xce\xb8 + \xcf\x84xy cos2\xce\xb8";
    case 833: return "\xcf\x84\xe2\x80\xb2 = \xe2\x88\x92\xc2\xbd(\xcf\x83x\xe2\x88\x92\xcf\x83y)sin2\xce\xb8 \xe2\x88\x92 \xcf\x84xy cos2\xce\xb8";
    case 834: return "\xcf\x84max = \xe2\x88\x9a(\xc2\xbc(\xcf\x83x\xe2\x88\x92\xcf\x83y)\xc2\xb2 + \xcf\x84xy\xc2\xb2)";
    case 835: return "\xcf\x84min = \xe2\x88\x92\xe2\x88\x9a(\xc2\xbc(\xcf\x83x\xe2\x88\x92\xcf\x83y)\xc2\xb2 + \xcf\x84xy\xc2\xb2)";
    case 836: return "\xcf\x83" "1 = \xc2\xbd(\xcf\x83x+\xcf\x83y) + \xe2\x88\x9a(\xc2\xbc(\xcf\x83x\xe2\x88\x92\xcf\x83y)\xc2\xb2 + \xcf\x84xy\xc2\xb2)";
    case 837: return "\xcf\x83" "2 = \xc2\xbd(\xcf\x83x+\xcf\x83y) \xe2\x88\x92 \xe2\x88\x9a(\xc2\xbc(\xcf\x83x\xe2\x88\x92\xcf\x83y)\xc2\xb2 + \xcf\x84xy\xc2\xb2)";
    case 838: return "\xce\xb8" "1 = \xc2\xbd tan\xe2\x81\xbb\xc2\xb9(\xe2\x88\x92" "2\xcf\x84xy / (\xcf\x83x\xe2\x88\x92\xcf\x83y))";
    default: return "";
    }
}

bool findMohrHoverItem(int32_t x, int32_t y, int32_t anchor[2]) {
    if (!pickedStressPoint().element || isThreeDimensional()) return false;
    const double* st = mohrState.pointStress;
    double centre, major, minor, radius;
    computePlaneStressCircle(st, &centre, &major, &minor, &radius);
    const double theta1 = mohrState.principalAngle, theta = mohrState.planeAngle;
    double sn, tn;
    computePlaneStresses(st, theta, &sn, &tn);
    struct Marked {
        double sigma, tau, angle;
    };
    // The place in this list plus one becomes hoverItem, which the titles in trackMohrHover and
    // the cases in getMohrDragHandle go by. The last entry is the opposite point of the circle:
    // with a centre of 60, σ 90 and τ 40 it is (30, -40).
    const Marked marked[8] = {{st[0], st[2], 0},
                              {st[1], -st[2], 90.0},
                              {major, 0, theta1},
                              {minor, 0, theta1 + 90.0},
                              {centre, radius, theta1 + 45.0},
                              {centre, -radius, theta1 - 45.0},
                              {sn, tn, theta},
                              {2 * centre - sn, -tn, theta + 90.0}};
    // Zero stands for a point between the marked ones, but it also remains when nothing is found;
    // a caller that gets false has to set -1 itself.
    mohrState.hoverItem = 0;
    const double s = scaleOfDiagram();
    int best = -1;
    // A marked point must be nearer than 3 pixels. As only a smaller distance replaces an earlier
    // find, of two points in the same place the first in the list wins.
    double bestDistance = 3.0;
    // The complementary point comes last, so it can be left out while it is not shown.
    for (int i = 0; i < (mohrState.showComplementary ? 8 : 7); ++i) {
        const int32_t px = (int32_t)(mohrState.originX + marked[i].sigma * s - 1);
        const int32_t py = (int32_t)(mohrState.originY - marked[i].tau * s);
        const double d = std::hypot((double)(px - x), (double)(py - y));
        if (d < bestDistance) best = i, bestDistance = d, anchor[0] = px, anchor[1] = py;
    }
    if (best >= 0) {
        mohrState.hoverItem = (int16_t)(best + 1);
        mohrState.hoverNormal = marked[best].sigma;
        mohrState.hoverShear = marked[best].tau;
        mohrState.hoverAngle = marked[best].angle;
        return true;
    }
    double rpx = radius * s;
    if (rpx < 1e-6) rpx = 1;
    const double dx = x - mohrState.originX - centre * s, dy = mohrState.originY - y;
    const double r = std::hypot(dx, dy);
    // Away from the marked points the pointer still counts as on the circle within 2 pixels of its
    // line.
    if (std::fabs(r - rpx) > 2 || r <= 0) return false;
    mohrState.hoverCircleAngle = std::acos(std::clamp(dx / r, -1.0, 1.0));
    if (dy < 0) mohrState.hoverCircleAngle = -mohrState.hoverCircleAngle;
    // Half the angle on the circle plus the principal angle gives the plane. Straight above the
    // centre, with θ1 = -18.43, it is 45 - 18.43 = 26.57.
    double angle = mohrState.hoverCircleAngle * 0.5 * toDegrees + theta1;
    if (angle < -90) angle += 180;
    else if (angle > 90) angle -= 180;
    mohrState.hoverAngle = angle;
    const double d = (st[0] - st[1]) * 0.5, twice = 2 * angle * toRadians;
    // computePlaneStresses written with the double angle. For 100, 20, 30 and 26.57 degrees the
    // cosine is 0.6 and the sine 0.8, giving a normal stress of 60 and a shear of 50, the top of
    // the circle.
    mohrState.hoverNormal = centre + d * std::cos(twice) - st[2] * std::sin(twice);
    mohrState.hoverShear = d * std::sin(twice) + st[2] * std::cos(twice);
    anchor[0] = (int16_t)(mohrState.originX + std::cos(mohrState.hoverCircleAngle) * rpx + centre * s);
    anchor[1] = (int16_t)(mohrState.originY - std::sin(mohrState.hoverCircleAngle) * rpx);
    return true;
}

void trackMohrHover(int32_t x, int32_t y) {
    if (!mohrCircleWindow) return;
    int32_t anchor[2];
    PixelRect area;
    // The plot windows share the yield-surface window's "Data probe" switch for their tips.
    if (yieldSurfaceView().dataProbe && canvasArea(&area)) {
        // A number of the diagram named by its formula: the formula as the tip.
        const int16_t label = findFormulaLabelAt(x, y);
        if (label >= 0) {
            // An arc or a wedge left from a circle point goes before the formula is shown.
            if (mohrState.hoverArcShown || mohrState.wedgeShown) drawMohrDiagram(false);
            // Numbers from 10 up keep a label apart from the points 0 to 8, so neither the arc nor
            // the wedge is drawn for it.
            mohrState.hoverItem = (int16_t)(label + 10);
            const MohrCircleState::FormulaLabel& box = mohrState.formulaLabels[label];
            // A long formula is broken at a space into the tip's lines.
            const std::string formula = mohrFormulaText(box.image);
            std::string parts[2] = {formula, ""};
            const size_t limit = probeTipTextLength - 1;
            if (formula.size() > limit) {
                // Broken at the last space that still lets the first part fit, and the space
                // itself is dropped.
                const size_t cut = formula.rfind(' ', limit);
                parts[0] = formula.substr(0, cut), parts[1] = formula.substr(cut + 1);
            }
            const char* lines[2] = {parts[0].c_str(), parts[1].c_str()};
            // Below the pointer while it rests on the label's upper half, else above it, 5
            // pixels right of it; the pointer points at the box.
            const bool below = y < (box.top + box.bottom) / 2;
            hoverTip.fillColour = formulaTipColour;
            for (int k = 0; k < probeTipLineLimit; ++k) hoverTip.linePictures[k] = hoverTip.lineEndPictures[k] = nullptr;
            showPlotProbeTip(&hoverTip, getDialogItem(mohrCircleWindow, mohrDiagramCanvas), PixelPoint{x - 7, y},
                             below ? tipRightBelow : tipRightAbove, area, nullptr, lines, parts[1].empty() ? 1 : 2);
            if (below) showYieldSurfPointUpCursor();
            else showYieldSurfPointDownCursor();
            return;
        }
    }
    // With the probe off, no canvas, or the pointer away from the circle, whatever was shown
    // before is taken down.
    if (!yieldSurfaceView().dataProbe || !canvasArea(&area) || !findMohrHoverItem(x, y, anchor)) {
        hideMohrHoverTip();
        return;
    }
    static const char* const titles[9] = {nullptr,
                                          "Plane normal to X",
                                          "Plane normal to Y",
                                          "Max. principal stress plane",
                                          "Min. principal stress plane",
                                          "Max. shear stress plane",
                                          "Min. shear stress plane",
                                          "Given inclination plane",
                                          "Complementary stress plane"};
    // The values alone: their names and the degree sign are the tip's pictures.
    char text[3][48];
    std::snprintf(text[0], sizeof text[0], "%-.4g", mohrState.hoverNormal);
    std::snprintf(text[1], sizeof text[1], "%-.4g", mohrState.hoverShear);
    // The chosen plane and its complement show their angle with up to six digits, the computed
    // angles with four.
    if (mohrState.hoverItem == 7 || mohrState.hoverItem == 8)
        std::snprintf(text[2], sizeof text[2], "%-g", mohrState.hoverAngle);
    else
        std::snprintf(text[2], sizeof text[2], "%-.4g", mohrState.hoverAngle);
    for (int k = 0; k < probeTipLineLimit; ++k)
        hoverTip.linePictures[k] = k < 3 ? mohrState.tipPictures[k] : nullptr, hoverTip.lineEndPictures[k] = nullptr;
    // The degree sign follows the third line, the angle; the other two lines end in nothing, as
    // the loop has just cleared them.
    hoverTip.lineEndPictures[2] = mohrState.tipPictures[3];
    const char* lines[3] = {text[0], text[1], text[2]};
    // The diagram again with the point's angle arc, the tip over it.
    drawMohrDiagram(true);
    WindowRef canvas = getDialogItem(mohrCircleWindow, mohrDiagramCanvas);
    // A point of the circle between the marked ones is tipped in light yellow.
    hoverTip.fillColour = mohrState.hoverItem == 0 ? 0 : pointTipColour;
    // The title comes from the hovered point's number; a point between the marked ones has none.
    showPlotProbeTip(&hoverTip, canvas, PixelPoint{anchor[0], anchor[1]}, probeTipPlacementOfAngle(mohrState.hoverCircleAngle),
                     area, titles[mohrState.hoverItem], lines, 3);
}

void hideMohrHoverTip() {
    // The pointer took the tip's shape; it goes with the tip.
    if (hoverTip.window) showArrowCursor();
    hidePlotProbeTip(&hoverTip);
    // Nothing is hovered any more. The diagram is redrawn below only if an arc or a wedge has to
    // be removed, so moving the pointer over empty ground costs no drawing.
    mohrState.hoverItem = -1;
    if ((mohrState.hoverArcShown || mohrState.wedgeShown) && mohrCircleWindow) drawMohrDiagram(false);
}

const PlotProbeTip& mohrHoverTip() { return hoverTip; }

BitmapRef mohrTipPicture(int16_t image) {
    // Null for a number that is none of the four, and for all of them once the window has been
    // closed and the pictures freed.
    for (int k = 0; k < 4; ++k)
        if (tipPictureImages[k] == image) return mohrState.tipPictures[k];
    return nullptr;
}

MohrCircleState& mohrCircleState() { return mohrState; }

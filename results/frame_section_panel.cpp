// The "Frame Section" panel (dialog 681).
#include "results/frame_section_panel.h"

#include "graphics/rendering/contour_rendering.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "model/model_records.h"
#include "model/stage_window.h"
#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/tool_bar_controls.h"
#include "platform/window_system.h"
#include "results/contour_dialogs.h"
#include "results/contours_animation.h"
#include "results/member_diagrams.h"
#include "results/member_section_results.h"
#include "results/member_shading.h"
#include "results/result_windows.h"
#include "session/running_command.h"
#include "shell/dialog_procedures.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Colours one member's cross-section pixel by pixel into an offscreen image, then answers pointer
// readings from the same pixel-to-section mapping. drawFrameSectionPanel sets up the mapping,
// scale and centre first; painting, pressing and hovering then all go through sectionPointOfPixel,
// insideOutline and sectionValueAt, so a reading agrees with the colour under the pointer. Marks
// and tips are painted on the canvas window alone, and copying the image to it again wipes them
// off. Tool bar commands change only the orientation and then draw everything anew.
const Element* frameSectionElement = nullptr;
double frameSectionPosition = 0.0;
double frameSectionScale = 0.0;
double frameSectionCentre[2] = {0.0, 0.0}, frameSectionReference[2] = {0.0, 0.0};
// The limits start crossed over, so that the first value drawn replaces both.
double frameSectionMax = -1e29, frameSectionMin = 1e29;
int16_t frameSectionQuarterTurns = 0;
uint8_t frameSectionFlipX = 0, frameSectionFlipY = 0;
double lastReinforcementRatio = 1.0;
char frameSectionProbeText[32] = "";
char frameSectionTipTexts[4][64] = {"", "", "", ""};
int16_t frameSectionTipState = -1;
PixelRect frameSectionTipRect = {-1000, -1000, -1000, -1000};

namespace {

constexpr uint16_t frameSectionTemplate = 681;
constexpr int16_t maxText = 5, minText = 6;
constexpr double unbarredShade = 0.8, barShade = 0.4;
// Kept between drawings and repaints; it is replaced only when the canvas has changed size.
OffscreenImage frameSectionImage = {nullptr, nullptr, nullptr};
WindowRef toolbar = nullptr;

const DialogItemTemplate frameSectionItems[] = {
    {maxText, itemStaticText, "", 4, 3, 86, 9, 0},
    {minText, itemStaticText, "", 4, 13, 86, 9, 0},
    {frameSectionCanvas, itemCanvas, "", 0, 25, 130, 125, 0},
};
const DialogTemplate frameSectionTemplates[] = {
    {frameSectionTemplate, "Frame Section", 130, 150, frameSectionItems,
     (int32_t)(sizeof frameSectionItems / sizeof frameSectionItems[0]), nullptr},
};
DialogTemplateTable frameSectionTemplateTable(frameSectionTemplates, 1);

// The entry with command 0 stands between the two pairs of buttons and has no state to set.
const ToolBarButtonSpec frameSectionButtons[] = {{frameSectionMirrorLeftRight, 0, "<|>"},
                                                 {frameSectionMirrorUpDown, 0, "=^="},
                                                 {0, 0, nullptr},
                                                 {frameSectionTurnLeft, 0, "<@"},
                                                 {frameSectionTurnRight, 0, "@>"}};

// The mapping of the last drawing between section points and the drawing's pixels.
struct SectionMapping {
    // Cleared at the start of each drawing and set once the scale, centre and middle belong
    // together, so a drawing that ends early leaves nothing to read.
    bool valid = false;
    SectionOutline outline;
    double middle[2] = {0, 0};   // middle of the drawing, pixels
    double taper[2] = {1, 1};    // width and height factors at the position
    const PropertySet* set = nullptr;   // of the element in the current stage
    bool freeform = false;       // the set's own loops, about their centroid, turned
    int16_t orientation = 0;
};
SectionMapping mapping;

// The signs of three cross products tell on which side of each edge p lies. Mixed signs mean
// outside; a zero is neither, so points on an edge count as inside, and either winding works. For
// (0,0), (4,0), (0,4) the point (1,1) gives 4, 8, 4 and is inside, while (5,1) gives -8 for the
// second edge and is outside.
bool insideTriangle(const double p[2], const double* a, const double* b, const double* c) {
    auto side = [&](const double* s, const double* t) {
        return (t[0] - s[0]) * (p[1] - s[1]) - (t[1] - s[1]) * (p[0] - s[0]);
    };
    const double d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// Triangles number the outer points first and the inner ones after them: with pointCount 4, index
// 6 is inner[2]. A negative index means the centre.
const double* outlinePoint(const SectionOutline& o, int16_t index) {
    static const double centre[2] = {0.0, 0.0};   // of the fans of round shapes
    if (index < 0) return centre;
    return index < o.pointCount ? o.outer[index] : o.inner[index - o.pointCount];
}

// A freeform section point (about the centroid, turned) back in the loops' frame.
void freeformLoopPoint(const double p[2], double loop[2]) {
    loop[0] = p[0], loop[1] = p[1];
    const int16_t o = mapping.orientation;
    // Orientations 3 and 4 undo each other, the others undo themselves. The turn was made about
    // the centroid, so it has to be undone before the centroid is added back.
    orientSectionPoint(o == 3 ? 4 : o == 4 ? 3 : o, loop);
    loop[0] += mapping.set->freeformSectionValues[0], loop[1] += mapping.set->freeformSectionValues[1];
}

// Freeform sections are tested against their own loops, because no triangles are built for them;
// other shapes are inside as soon as one triangle holds the point.
bool insideOutline(const SectionOutline& outline, const double p[2]) {
    if (mapping.freeform) {
        double loop[2];
        freeformLoopPoint(p, loop);
        return isPointInFreeformSection(mapping.set, loop);
    }
    for (int16_t t = 0; t < outline.triangleCount; ++t) {
        const int16_t* c = outline.triangles[t];
        if (insideTriangle(p, outlinePoint(outline, c[0]), outlinePoint(outline, c[1]), outlinePoint(outline, c[2])))
            return true;
    }
    return false;
}

void turnOffset(double o[2], int16_t turns) {
    const double u = o[0], v = o[1];
    // The double remainder brings negative counts into 0-3 as well: -1 becomes 3. With y pointing
    // down, case 1 takes (1,0) to (0,1), a clockwise quarter turn on the screen.
    switch (((turns % 4) + 4) % 4) {
    case 1: o[0] = -v, o[1] = u; break;
    case 2: o[0] = -u, o[1] = -v; break;
    case 3: o[0] = v, o[1] = -u; break;
    default: break;
    }
}

// The section point that the pixel's centre shows.
void sectionPointOfPixel(double x, double y, double point[2]) {
    double o[2] = {x - mapping.middle[0], y - mapping.middle[1]};
    // The orientation is undone while the offset is still in pixels, since the taper factors
    // belong to the section's own axes and not to the screen's.
    unorientPanelOffset(o);
    point[0] = frameSectionCentre[0] + o[0] / (frameSectionScale * mapping.taper[0]);
    // Screen y runs down and section y up, hence the minus. With middle (100,100), scale 2, centre
    // (0,0), no taper and no turn, the position (120,90) gives the section point (10,5).
    point[1] = frameSectionCentre[1] - o[1] / (frameSectionScale * mapping.taper[1]);
}

// The value the drawing shows at an outline point p: the section there is the start's
// grown by the taper; a bar shows the section's value times its stress ratio.
double sectionValueAt(const double p[2], int16_t* bar) {
    // The outline is untapered, so the point is stretched to the real size at this position before
    // it is evaluated.
    const double at[3] = {p[0] * mapping.taper[0], p[1] * mapping.taper[1], frameSectionPosition};
    const double value = evaluateMemberSectionValue(frameSectionElement, at);
    // A freeform section's bars stand in the loops' frame, turned as the section is.
    double barPoint[2] = {p[0], p[1]};
    if (mapping.freeform) {
        freeformLoopPoint(p, barPoint);
        orientSectionPoint(mapping.orientation, barPoint);
    }
    *bar = findReinforcementAt(mapping.set, barPoint, frameSectionReference);
    return value;
}

// The index must come from a successful bar search; callers test for bar >= 0 first.
double barRatio(int16_t bar) { return static_cast<const ReinforcementBar*>(mapping.set->sectionParts)[bar].stressRatio; }

// Paints directly on the canvas window and leaves the image untouched. The current drawing DC and
// bounds are put back afterwards, so a caller's own drawing target is not disturbed.
void drawCanvasOverlay(void (*draw)(void*), void* data) {
    WindowRef canvas = frameSectionPanel ? getDialogItem(frameSectionPanel, frameSectionCanvas) : nullptr;
    if (!canvas) return;
    const PixelRect bounds = drawingBounds;
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    if (acquireWindowDc(canvas)) {
        draw(data);
        releaseWindowDc();
    }
    setCurrentDrawingDc(previous);
    drawingBounds = bounds;
}

struct ProbeMark {
    PixelPoint at;
    const char* text;
};

void drawProbeMark(void* data) {
    const ProbeMark& mark = *(const ProbeMark*)data;
    // A white cross of nine pixels each way, centred on the pixel read.
    for (int32_t d = -4; d <= 4; ++d) {
        setPixelRgb(mark.at.x + d, mark.at.y, 255, 255, 255);
        setPixelRgb(mark.at.x, mark.at.y + d, 255, 255, 255);
    }
    FontRef font = createFontObject("arial", 13, 400, false);
    FontRef old = selectFont(font);
    setTextColor(rgbColor(0, 0, 0));
    setTransparentBackground(true);
    drawTextAt(mark.at.x - 10, mark.at.y + 14, mark.text);
    // The old font goes back first, because a GDI object must not be deleted while it is selected
    // into a DC.
    selectFont(old);
    deleteGdiObject(font);
}

// The range tests lean on the numeric order of the component codes: whatever lies from the bending
// moment to moment Z is a moment, and whatever reaches componentDisplacementX without an earlier
// match is a displacement. The remaining codes get the sign for normal stress.
const char* componentSymbol(int16_t code) {
    if (code == componentAxialForce) return "F";
    if (code == componentShearY || code == componentShearZ) return "S";
    if (code >= componentBendingMoment && code <= componentMomentZ) return "M";
    if (code == componentShearStressXY || code == componentShearStressXZ) return "\u03c4";
    if (code >= componentDisplacementX) return "\u0394";
    return "\u03c3";
}

void drawValueTip(void*) {
    const PixelRect& r = frameSectionTipRect;
    FontRef font = createFontObject("arial", 14, 400, false);
    FontRef old = selectFont(font);
    BrushRef brush = createSolidBrush(rgbColor(255, 255, 225));
    BrushRef oldBrush = selectBrush(brush);
    // The background goes down before the texts, which are drawn transparently over it.
    fillRectWithCurrentBrush(r);
    selectBrush(oldBrush);
    deleteGdiObject(brush);
    setTextColor(rgbColor(0, 0, 0));
    setTransparentBackground(true);
    for (int k = 0; k < 3; ++k) drawTextAt(r.left + 5, r.top + 10 * (k + 1), frameSectionTipTexts[k]);
    drawTextAt(r.left + 5, r.top + 40, componentSymbol(currentMemberComponent));
    drawTextAt(r.left + 14, r.top + 40, frameSectionTipTexts[3]);
    PenRef pen = createSolidPen(1, rgbColor(128, 128, 128));
    PenRef oldPen = selectPen(pen);
    drawRectangleOutline(r.left, r.top, r.right - 1, r.bottom - 1);
    selectPen(oldPen);
    deleteGdiObject(pen);
    selectFont(old);
    deleteGdiObject(font);
}

// Resets the record of the tip only. A tip already on the screen disappears when the image is
// presented again.
void clearValueTip() {
    for (char* text : frameSectionTipTexts) text[0] = 0;
    frameSectionTipRect = {-1000, -1000, -1000, -1000};
    frameSectionTipState = -1;
}

WindowRef canvasOfPanel() { return frameSectionPanel ? getDialogItem(frameSectionPanel, frameSectionCanvas) : nullptr; }

// A point of the panel's client area in the canvas' client coordinates.
PixelPoint panelPointOnCanvas(WindowRef canvas, PixelPoint point) {
    PixelRect panel, drawing;
    getClientRectOnScreen(frameSectionPanel, &panel);
    getClientRectOnScreen(canvas, &drawing);
    // Goes through screen coordinates: with the panel's client area at (100,200) and the canvas at
    // (105,240), the panel point (20,60) is (15,20) on the canvas.
    return PixelPoint{point.x + panel.left - drawing.left, point.y + panel.top - drawing.top};
}

// Shows the button pressed for as long as the mouse button is held.
void pressToolbarButtonWhileHeld(int16_t id) {
    // Without a tool bar the command still takes effect, just with no button to show. Otherwise
    // this returns only after the mouse button is released, so the drawing changes on release.
    if (!toolbar) return;
    setToolBarButtonState(toolbar, id, true, true, false);
    while (isPointerButtonDown()) pollPointerInWindow(toolbar);
    setToolBarButtonState(toolbar, id, true, false, false);
}

void createFrameSectionToolbar() {
    // The handle may outlive its window, so it is kept only while it still names one.
    if (toolbar && isWindow(toolbar)) return;
    PixelRect client;
    getClientRect(frameSectionPanel, &client);
    // Room for two buttons side by side and for two rows with the separator between them.
    const int32_t width = 2 * toolButtonWidth + 2, height = 2 * toolButtonHeight + toolSeparatorSize + 2;
    toolbar = createToolBarWindow(frameSectionPanel, client.right - width, 0, width, height, toolBarRows);
    if (!toolbar) return;
    addToolBarButtons(toolbar, frameSectionButtons, (int32_t)(sizeof frameSectionButtons / sizeof frameSectionButtons[0]));
    for (const ToolBarButtonSpec& button : frameSectionButtons)
        if (button.command) setToolBarButtonState(toolbar, button.command, true, false, false);
    showWindow(toolbar, showNormal);
}

// The step-browsing window open now, null when none.
WindowRef openStepWindow() {
    // The first window still open in this order wins; stale handles are passed over.
    for (WindowRef window : {multiStepViewWindow, multiStepViewWindowB, stageWindow})
        if (window && isWindow(window)) return window;
    return nullptr;
}

}  // namespace

void orientPanelOffset(double o[2]) {
    // The turn comes before the mirrors, so a mirror acts along the screen's axes however far the
    // section is turned.
    turnOffset(o, frameSectionQuarterTurns);
    if (frameSectionFlipX) o[0] = -o[0];
    if (frameSectionFlipY) o[1] = -o[1];
}

void unorientPanelOffset(double o[2]) {
    // Exact reverse of orientPanelOffset: mirrors first, then the turns missing to a full circle.
    // With one turn and flip X, (3,1) goes to (1,3), and here back by way of (-1,3) to (3,1).
    if (frameSectionFlipX) o[0] = -o[0];
    if (frameSectionFlipY) o[1] = -o[1];
    turnOffset(o, (int16_t)(4 - frameSectionQuarterTurns));
}

// The stored handle is not cleared when the panel goes, so it is given out only while a panel
// exists.
WindowRef frameSectionToolbar() { return frameSectionPanel ? toolbar : nullptr; }

int handleFrameSectionCommand(int16_t id) {
    switch (id) {
    case frameSectionMirrorLeftRight: pressToolbarButtonWhileHeld(id), frameSectionFlipX = !frameSectionFlipX; break;
    case frameSectionMirrorUpDown: pressToolbarButtonWhileHeld(id), frameSectionFlipY = !frameSectionFlipY; break;
    case frameSectionTurnLeft:
        pressToolbarButtonWhileHeld(id);
        // Turning wraps from 0 to 3 here and from 3 to 0 below, which keeps the count within 0-3.
        frameSectionQuarterTurns = (int16_t)(frameSectionQuarterTurns > 0 ? frameSectionQuarterTurns - 1 : 3);
        break;
    case frameSectionTurnRight:
        pressToolbarButtonWhileHeld(id);
        frameSectionQuarterTurns = (int16_t)(frameSectionQuarterTurns < 3 ? frameSectionQuarterTurns + 1 : 0);
        break;
    default: return 0;
    }
    drawFrameSectionPanel();
    return 1;
}

void openFrameSectionPanel(const Element* element, double position) {
    // Only a new panel becomes the running command and gets placed; an open one keeps its position
    // and merely changes to the other element.
    if (!frameSectionPanel) {
        leaveCurrentCommand(frameSectionCommand);
        setRunningCommand(frameSectionCommand);
        // A handle left from an earlier panel is dropped, so that the new panel gets a tool bar of
        // its own.
        toolbar = nullptr;
        if (WindowRef steps = openStepWindow()) {
            // Right-aligned with the step window, 2 pixels below it; later panels go below.
            PixelRect above;
            getWindowRect(steps, &above);
            PixelPoint corner = {above.right, above.bottom};
            frameSectionPanel = createPlacedModelessDialog(frameSectionTemplate, "Frame Section", &corner);
            if (frameSectionPanel) {
                PixelRect own;
                getWindowRect(frameSectionPanel, &own);
                // The panel's width is known only after its creation, hence the second placement.
                // A step window ending at (900,400) and a panel 260 wide give (640,402).
                const int32_t x = above.right - (own.right - own.left), y = above.bottom + 2;
                moveWindowTo(frameSectionPanel, (int16_t)x, (int16_t)y, 0);
                anchorRightOfViewAtPoint = PixelPoint{x, y};
            }
        } else {
            frameSectionPanel = createPlacedModelessDialog(frameSectionTemplate, "Frame Section", &anchorToolPanel);
        }
        if (!frameSectionPanel) {
            // With no panel there is nothing to run, so the command entered above is given up; the
            // element and position shown before stay as they were.
            setRunningCommand(commandNone);
            return;
        }
        createFrameSectionToolbar();
    }
    raiseWindow(frameSectionPanel);
    frameSectionElement = element;
    frameSectionPosition = position;
    drawFrameSectionPanel();
}

void drawFrameSectionPanel() {
    if (!frameSectionPanel || !frameSectionElement) return;
    mapping.valid = false;
    clearValueTip();
    SectionOutline& outline = mapping.outline;
    mapping.set = getPropertySetInCurrentStage(frameSectionElement);
    if (!mapping.set) return;
    mapping.freeform = hasFreeformSection(mapping.set);
    // Direction codes above 5 are drawn unturned.
    mapping.orientation = mapping.set->directionCode <= 5 ? (int16_t)mapping.set->directionCode : 0;
    // Reset on each drawing because freeform sections skip the computation below and need (0,0),
    // not the shift of the section shown before.
    frameSectionReference[0] = frameSectionReference[1] = 0.0;
    if (!mapping.freeform) {
        if (buildSectionOutline(mapping.set, &outline) == 0) return;
        computeSectionReferenceOffset(mapping.set, frameSectionReference);
    }
    // The outline is the section of factor 1: the factors themselves grow it to the position.
    computeTaperFactors(frameSectionElement, mapping.set, frameSectionPosition, &mapping.taper[0], &mapping.taper[1]);
    // The box starts inside out, so the first point sets all four limits.
    double low[2] = {1e30, 1e30}, high[2] = {-1e30, -1e30};
    auto widen = [&](const double p[2]) {
        for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
    };
    if (mapping.freeform) {
        const double* centroid = mapping.set->freeformSectionValues;
        for (int16_t k = 0; k < mapping.set->outlineCount; ++k) {
            const double* ring = freeformLoopPoints(mapping.set, k);
            for (int16_t j = 0; j < mapping.set->outlineSizes[k]; ++j) {
                // The same shift and turn that freeformLoopPoint undoes; the two must stay in
                // step, or the box would not fit the pixels tested against the loops.
                double p[2] = {ring[2 * j] - centroid[0], ring[2 * j + 1] - centroid[1]};
                orientSectionPoint(mapping.orientation, p);
                widen(p);
            }
        }
    } else {
        for (int16_t k = 0; k < outline.pointCount; ++k) widen(outline.outer[k]);
    }
    WindowRef canvas = canvasOfPanel();
    if (!canvas) return;
    PixelRect area;
    getClientRect(canvas, &area);
    // The image must match the canvas pixel for pixel, since readings use canvas coordinates;
    // after a change of size it is thrown away and made again.
    if (isImageAllocated(&frameSectionImage)) {
        PixelRect had;
        getBitmapRect(&had, frameSectionImage.bitmap);
        if (had.right - had.left != area.right || had.bottom - had.top != area.bottom) deleteOffscreenImage(&frameSectionImage);
    }
    if (!isImageAllocated(&frameSectionImage) &&
        !createOffscreenImage(&frameSectionImage, canvas, 0, 0, area.right - 1, area.bottom - 1))
        return;
    const int32_t width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    // The smaller side of the canvas is set against the larger tapered side of the section, so the
    // drawing fits in all four quarter turns without a new scale.
    const double side = std::min(width, height),
                 larger = std::max((high[0] - low[0]) * mapping.taper[0], (high[1] - low[1]) * mapping.taper[1]);
    // Stops a division by zero for a section without extent, and also a box that no point has
    // widened, whose size is negative.
    if (larger <= 0) return;
    // A tenth of the smaller side stays free as margin. A canvas of 260 by 250 and a section of
    // 300 by 500 give 250 / 500 * 0.9 = 0.45 pixels per length, so the section is 225 pixels high.
    frameSectionScale = side / larger * 0.9;
    frameSectionCentre[0] = (low[0] + high[0]) / 2, frameSectionCentre[1] = (low[1] + high[1]) / 2;
    mapping.middle[0] = (area.left + area.right) / 2.0, mapping.middle[1] = (area.top + area.bottom) / 2.0;
    mapping.valid = true;
    frameSectionMax = -1e29, frameSectionMin = 1e29;
    double barMax = -1e29, barMin = 1e29;
    bool anyBar = false;
    const int16_t bands = ContourSettings.bandCount;
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&frameSectionImage, nullptr, &area, true);
    // Each pixel of the drawing takes the value at the section point under its centre; the
    // section is drawn as a plane picture, its band colour dimmed by the shade.
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) {
            double p[2];
            sectionPointOfPixel(x + 0.5, y + 0.5, p);
            // Pixels off the section keep the image's background and take no part in the extremes.
            if (!insideOutline(outline, p)) continue;
            int16_t bar = -1;
            const double value = sectionValueAt(p, &bar);
            // Under a bar this is still the section's own value: the main extremes and the colour
            // ignore the stress ratio. A value of 10 in a bar of ratio 7 is coloured as 10 and
            // enters the bar extremes as 70.
            frameSectionMax = std::max(frameSectionMax, value);
            frameSectionMin = std::min(frameSectionMin, value);
            double shade = unbarredShade;
            if (bar >= 0) {
                // A bar is drawn darker; its own values are listed apart.
                shade = barShade, anyBar = true;
                const double barValue = value * barRatio(bar);
                barMax = std::max(barMax, barValue), barMin = std::min(barMin, barValue);
            }
            uint8_t rgb[3];
            contourBandColour(contourBandOfValue(value, ContourLevels.levels, bands), bands, rgb);
            // The shade scales all three channels alike, so the band's hue stays recognisable: 255
            // becomes 204 beside the bars and 102 in them.
            setPixelRgb(x, y, (uint8_t)(rgb[0] * shade), (uint8_t)(rgb[1] * shade), (uint8_t)(rgb[2] * shade));
        }
    setCurrentDrawingDc(previous);
    presentFrameSectionPanel();
    auto showExtreme = [&](int16_t item, const char* name, double value, double barValue) {
        char number[32], barNumber[40] = "", text[80];
        formatContourNumber(value, number, sizeof number);
        // The bars' extreme is added in parentheses only when at least one pixel fell in a bar;
        // otherwise its limits still hold their starting values.
        if (anyBar) {
            char inner[32];
            formatContourNumber(barValue, inner, sizeof inner);
            std::snprintf(barNumber, sizeof barNumber, "(%s)", inner);
        }
        std::snprintf(text, sizeof text, "%s%s%s", name, number, barNumber);
        setDialogItemText(frameSectionPanel, item, text);
    };
    showExtreme(maxText, "Max=", frameSectionMax, barMax);
    showExtreme(minText, "Min=", frameSectionMin, barMin);
}

double valueAtFrameSectionPixel(PixelPoint point, bool* inBar) {
    // Reset before any return, so that a reading off the section or outside the bars never keeps
    // the ratio of an earlier bar.
    lastReinforcementRatio = 1.0;
    if (inBar) *inBar = false;
    if (!frameSectionPanel || !frameSectionElement || !mapping.valid) return frameSectionNoValue;
    double p[2];
    // The half pixel matches the drawing loop, so the point read is the one that was coloured.
    sectionPointOfPixel(point.x + 0.5, point.y + 0.5, p);
    if (!insideOutline(mapping.outline, p)) return frameSectionNoValue;
    int16_t bar = -1;
    double value = sectionValueAt(p, &bar);
    if (bar >= 0) {
        lastReinforcementRatio = barRatio(bar);
        // Inside a bar the result is the bar's value, not the one the colour stands for; inBar
        // lets the caller tell them apart.
        value *= lastReinforcementRatio;
        if (inBar) *inBar = true;
    }
    return value;
}

void probeFrameSectionPanel(PixelPoint point) {
    WindowRef canvas = canvasOfPanel();
    if (!canvas || !mapping.valid) return;
    PixelRect area;
    getClientRect(canvas, &area);
    PixelPoint p = panelPointOnCanvas(canvas, point);
    if (p.x < area.left || p.x >= area.right || p.y < area.top || p.y >= area.bottom) return;
    // A place the pointer cannot have on the canvas, so the first point is always read.
    PixelPoint last = {-1000, -1000};
    // The first pass uses the point of the press and runs even if the button is already up again;
    // later passes poll. Control stays here until the button is released.
    for (bool first = true; first || isPointerButtonDown(); first = false) {
        if (!first) p = pollPointerInWindow(canvas);
        // A resting pointer is not read again, which spares the evaluation and the flicker of
        // repainting.
        if (p.x == last.x && p.y == last.y) continue;
        bool inBar = false;
        const double value = valueAtFrameSectionPixel(p, &inBar);
        clearValueTip();
        // Copying the image wipes off the previous mark, so one mark at most is visible. The last
        // one stays after the release until the next copy.
        presentFrameSectionPanel();
        frameSectionProbeText[0] = 0;
        // The limit lies well under frameSectionNoValue, so there is no need for an exact
        // comparison. Values in bars are written in parentheses, like the bars' extremes in the
        // texts above.
        if (value < 1e28) {
            std::snprintf(frameSectionProbeText, sizeof frameSectionProbeText, inBar ? "(%-.5g)" : "%-.5g", value);
            ProbeMark mark = {p, frameSectionProbeText};
            drawCanvasOverlay(drawProbeMark, &mark);
        }
        last = p;
    }
}

void hoverFrameSectionPanel(PixelPoint point) {
    WindowRef canvas = canvasOfPanel();
    // While a button is held the probe owns the drawing, and a tip would paint over its mark.
    if (!canvas || isPointerButtonDown()) return;
    // Noted before the tip is cleared, so that the image is copied again only when there is a tip
    // to remove.
    const bool hadTip = frameSectionTipRect.left > -901;
    const PixelPoint p = panelPointOnCanvas(canvas, point);
    PixelRect area;
    getClientRect(canvas, &area);
    const bool onDrawing = p.x >= area.left && p.x < area.right && p.y >= area.top && p.y < area.bottom;
    const double value = onDrawing ? valueAtFrameSectionPixel(p, nullptr) : frameSectionNoValue;
    if (value >= 9.9e28) {
        clearValueTip();
        if (hadTip) presentFrameSectionPanel();
        return;
    }
    // The point and the value of the evaluation just made; in a bar the section's value,
    // the bar's being n times it.
    std::snprintf(frameSectionTipTexts[0], sizeof frameSectionTipTexts[0], "x =%-10.3f", sectionReadings.lastSectionPoint[0]);
    std::snprintf(frameSectionTipTexts[1], sizeof frameSectionTipTexts[1], "y =%-10.3f", -sectionReadings.lastSectionPoint[1]);
    std::snprintf(frameSectionTipTexts[2], sizeof frameSectionTipTexts[2], "n =%-g", lastReinforcementRatio);
    std::snprintf(frameSectionTipTexts[3], sizeof frameSectionTipTexts[3], "=%-10.3g", sectionReadings.lastSectionValue);
    FontRef font = createFontObject("arial", 14, 400, false);
    const PixelRect bounds = drawingBounds;
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    int32_t widest = 0;
    // Text can be measured only with the font selected into a DC. If none is to be had, the width
    // stays 0 and the tip shrinks to its margins.
    if (acquireWindowDc(canvas)) {
        FontRef old = selectFont(font);
        for (int k = 0; k < 4; ++k) {
            char text[80];
            std::snprintf(text, sizeof text, k == 3 ? "s %.63s" : "%.63s", frameSectionTipTexts[k]);
            int32_t w = 0, h = 0;
            measureTextExtent(text, &w, &h);
            widest = std::max(widest, w);
        }
        selectFont(old);
        releaseWindowDc();
    }
    setCurrentDrawingDc(previous);
    drawingBounds = bounds;
    deleteGdiObject(font);
    // Five pixels of margin on either side of the widest line.
    const int32_t width = 10 + widest;
    PixelRect& r = frameSectionTipRect;
    // The tip is 44 pixels high and stands 10 below the pointer if that fits. On a canvas 250
    // high, y = 190 gives 200 to 244, while y = 200 would end at 254 and so goes above, 146 to
    // 190.
    if (p.y + 54 < area.bottom) r.top = p.y + 10, r.bottom = p.y + 54;
    else r.bottom = p.y - 10, r.top = r.bottom - 44;
    // Near the right edge the tip is pushed against it instead of starting 5 pixels beside the
    // pointer. It may then cross the pointer's column, but stays 10 pixels above or below it.
    if (p.x + width + 15 > area.right) r.right = area.right, r.left = r.right - width;
    else r.left = p.x + 5, r.right = r.left + width;
    // The pointer's arrow points from the tip's side towards the pointed place.
    const bool below = r.top > p.y, left = (r.left + r.right) / 2 - 5 < p.x;
    frameSectionTipState = (int16_t)((below ? 0 : 2) + (left ? 1 : 0));
    if (below) left ? showYieldSurfLeftCursor() : showYieldSurfRightCursor();
    else left ? showYieldSurfLeftDownCursor() : showYieldSurfRightDownCursor();
    // The image is copied first to remove the former tip, then the new one is painted on top.
    presentFrameSectionPanel();
    drawCanvasOverlay(drawValueTip, nullptr);
}

void presentFrameSectionPanel() {
    // Before the first finished drawing, or after the image was discarded, there is nothing to
    // copy and the canvas is left alone.
    if (!frameSectionPanel || !isImageAllocated(&frameSectionImage)) return;
    if (WindowRef canvas = getDialogItem(frameSectionPanel, frameSectionCanvas))
        copyDcToWindow(frameSectionImage.dc, canvas);
}

void discardFrameSectionImage() {
    // The test allows repeated calls; the next drawing allocates a new image.
    if (isImageAllocated(&frameSectionImage)) deleteOffscreenImage(&frameSectionImage);
}

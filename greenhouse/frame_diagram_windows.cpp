// The greenhouse frame-diagram window: the members and their diagrams drawn in a view of
// its own, the main view's state swapped out around each pass.
#include "greenhouse/frame_diagram_windows.h"

#include "analysis/elements/line_elements.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/curve_selection.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_window.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "platform/tool_bar_controls.h"
#include "platform/tool_tips.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/member_diagrams.h"
#include "results/yield_surface.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

WindowRef performanceCurveWindow = nullptr;
// The slider positions start outside the range 0 to 12000, so the first position reported counts
// as a change and redraws. A probe member of -1 means that no tip is shown.
FrameDiagramState frameDiagram = [] {
    FrameDiagramState s{};
    s.modelTrackPos = s.diagramTrackPos = -1000;
    s.modelScale = 1.0;
    s.rotateMode = 1;
    s.probeMember = -1;
    return s;
}();

namespace {

constexpr DialogItemTemplate frameDiagramItems[] = {
    {20, itemStaticText, "Model Scale", 4, 2, 84, 9, itemStyleCentred},
    {fdModelScaleTrack, itemTrackbar, "", 4, 12, 84, 14, 0},
    {21, itemStaticText, "Diagram Scale", 92, 2, 84, 9, itemStyleCentred},
    {fdDiagramScaleTrack, itemTrackbar, "", 92, 12, 84, 14, 0},
    {fdMouseHint, itemStaticText, " ", 4, 44, 172, 9, 0},
    {22, itemGroupBox, "Diagram Display Style", 178, 0, 100, 34, 0},
    {fdLineDrawing, itemRadioButton, "Line drawing diagram", 182, 10, 94, 10, itemStyleGroup},
    {fdAreaFilled, itemRadioButton, "Area filled diagram", 182, 21, 94, 10, 0},
    {23, itemGroupBox, "Display Options", 282, 0, 104, 46, 0},
    {fdSelectedOnly, itemCheckBox, "Selected members only", 286, 10, 98, 10, 0},
    {fdExtendSelection, itemCheckBox, "Extend selection", 286, 21, 98, 10, 0},
    {fdDataProbe, itemCheckBox, "Data probe", 286, 32, 98, 10, 0},
    {fdUnselectedGroup, itemGroupBox, "Display of Unselected Members", 390, 0, 109, 46, 0},
    {fdSolidLines, itemRadioButton, "Solid lines", 394, 10, 100, 10, itemStyleGroup},
    {fdDimmedLines, itemRadioButton, "Dimmed lines", 394, 21, 100, 10, 0},
    {fdHide, itemRadioButton, "Hide", 394, 32, 100, 10, 0},
};
const DialogTemplate frameDiagramTemplates[] = {
    {frameDiagramDialog, "Frame Diagram", 500, 400, frameDiagramItems,
     (int32_t)(sizeof frameDiagramItems / sizeof frameDiagramItems[0]), nullptr}};
DialogTemplateTable frameDiagramTemplateTable(frameDiagramTemplates, 1);

struct KoreanText {
    int16_t item;
    const char* text;
};
// Captions replaced after the dialog is created, when the Korean texts are on. The mouse hint is
// not listed because setControls writes it according to the drag mode.
const KoreanText koreanTexts[] = {
    {20, "모델 축척"}, {21, "다이어그램 축척"}, {22, "다이어그램 표시 형식"}, {fdLineDrawing, "선 다이어그램"},
    {fdAreaFilled, "면 채움 다이어그램"}, {23, "표시 선택"}, {fdSelectedOnly, "선택 부재만"},
    {fdExtendSelection, "연결 부재로 선택 확장"}, {fdUnselectedGroup, "선택 안 된 부재 표시"},
    {fdSolidLines, "실선"}, {fdDimmedLines, "흐린 선"}, {fdHide, "숨김"},
};
const char* rotateHint() { return greenhouseKoreanTexts ? "마우스를 끌어 회전" : "Drag mouse to rotate the image"; }
const char* panHint() { return greenhouseKoreanTexts ? "마우스를 끌어 이동" : "Drag mouse to pan the image"; }

// The tool bars' pictures (19 x 14): a turning arrow, a cross of arrows, an eye, an
// upright frame, and the two member steps.
void drawLines(const int32_t (*lines)[4], size_t count) {
    for (size_t i = 0; i < count; ++i) {
        moveToPoint(lines[i][0], lines[i][1]);
        lineToPoint(lines[i][2], lines[i][3]);
    }
}
void sketchRotate(int32_t, int32_t) {
    frameEllipse(3, 1, 16, 13);
    const int32_t head[][4] = {{13, 1, 16, 1}, {16, 1, 16, 4}};
    drawLines(head, 2);
}
void sketchPan(int32_t, int32_t) {
    const int32_t lines[][4] = {{9, 1, 9, 13}, {3, 7, 15, 7}, {7, 3, 9, 1}, {11, 3, 9, 1}, {7, 11, 9, 13}, {11, 11, 9, 13},
                                {5, 5, 3, 7}, {5, 9, 3, 7}, {13, 5, 15, 7}, {13, 9, 15, 7}};
    drawLines(lines, sizeof lines / sizeof lines[0]);
}
void sketchMainView(int32_t, int32_t) {
    frameEllipse(2, 3, 17, 12);
    frameEllipse(7, 5, 12, 10);
}
void sketchReset(int32_t, int32_t) {
    const int32_t lines[][4] = {{3, 13, 3, 2}, {3, 13, 15, 13}, {3, 2, 1, 5}, {3, 2, 5, 5}, {15, 13, 12, 11}, {15, 13, 12, 15}};
    drawLines(lines, sizeof lines / sizeof lines[0]);
}
void sketchPrevious(int32_t, int32_t) {
    const int32_t lines[][4] = {{13, 2, 5, 7}, {5, 7, 13, 12}, {13, 12, 13, 2}};
    drawLines(lines, 3);
}
void sketchNext(int32_t, int32_t) {
    const int32_t lines[][4] = {{5, 2, 13, 7}, {13, 7, 5, 12}, {5, 12, 5, 2}};
    drawLines(lines, 3);
}

// The texts are literals, so the pointer handed to the tool tip request stays valid after the
// call. An unknown command gives null.
const char* toolButtonTip(int16_t command) {
    const bool korean = greenhouseKoreanTexts != 0;
    switch (command) {
    case fdRotateButton: return korean ? "회전" : "Rotate the image";
    case fdPanButton: return korean ? "이동" : "Pan the image";
    case fdMainViewButton: return korean ? "주 화면의 방향" : "Take the main view's orientation";
    case fdResetButton: return korean ? "방향 초기화" : "Reset the orientation";
    case fdPreviousButton: return korean ? "이전 부재" : "Previous member";
    case fdNextButton: return korean ? "다음 부재" : "Next member";
    default: return nullptr;
    }
}

// The bar holding a tool button: the second for the member steps.
WindowRef toolBarOf(int16_t id) { return frameDiagram.toolBars[id > fdResetButton ? 1 : 0]; }

void createFrameToolBars() {
    FrameDiagramState& f = frameDiagram;
    static const ToolBarButtonSpec viewButtons[] = {{fdRotateButton, 1, "R", sketchRotate},
                                                    {fdPanButton, 1, "P", sketchPan},
                                                    {fdMainViewButton, 0, "V", sketchMainView},
                                                    {fdResetButton, 0, "I", sketchReset}};
    static const ToolBarButtonSpec stepButtons[] = {{fdPreviousButton, 0, "<", sketchPrevious}, {fdNextButton, 0, ">", sketchNext}};
    const int32_t x = dialogUnitsToPixelsX(4), y = dialogUnitsToPixelsY(28);
    f.toolBars[0] = createToolBarWindow(f.window, x, y, 4 * toolButtonWidth, toolButtonHeight, toolBarLine);
    // The second bar starts after the four buttons of the first and a gap of two separators.
    f.toolBars[1] = createToolBarWindow(f.window, x + 4 * toolButtonWidth + 2 * toolSeparatorSize, y, 2 * toolButtonWidth,
                                        toolButtonHeight, toolBarLine);
    if (f.toolBars[0]) addToolBarButtons(f.toolBars[0], viewButtons, 4);
    if (f.toolBars[1]) addToolBarButtons(f.toolBars[1], stepButtons, 2);
    for (WindowRef bar : f.toolBars)
        if (bar) showWindow(bar, showNormal);
}

}  // namespace

// Does nothing for ids outside the tool buttons or while the bar does not exist, so setControls
// can run before or without the bars.
void setFrameToolbarButtonDown(int16_t id, bool down) {
    if (id < fdRotateButton || id > fdNextButton) return;
    if (WindowRef bar = toolBarOf(id)) setToolBarButtonState(bar, id, true, down, false);
}

// Mode 2 makes the button available and mode 1 unavailable; other modes are ignored. Either way
// the button is passed on as not pressed.
void setFrameToolbarButtonEnabled(int16_t id, int16_t mode) {
    if (id < fdRotateButton || id > fdNextButton || (mode != 1 && mode != 2)) return;
    if (WindowRef bar = toolBarOf(id)) setToolBarButtonState(bar, id, mode == 2, false, mode == 1);
}

namespace {

void setIdentity(double m[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

bool isLineMember(const Element* e) { return e && e->nodeCount == 2; }

// The nodes of the members, each once.
void markFrameMemberNodes() {
    FrameDiagramState& f = frameDiagram;
    f.markedNodes.clear();
    std::unordered_set<const Node*> seen;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!isLineMember(element)) continue;
        for (int k = 0; k < 2; ++k)
            if (seen.insert(element->nodes[k]).second) f.markedNodes.push_back(element->nodes[k]);
    }
}

// The scale at which the members and the diagram the main view last drew fill the
// window's picture about the model centre: the main view's own scale is for a larger
// picture, and the frame ran out of this one.
double fittedFrameDiagramScale(const double low[3], const double high[3]) {
    const FrameDiagramState& f = frameDiagram;
    double half[2] = {0, 0};
    const auto reach = [&](const double lo[3], const double hi[3]) {
        for (int k = 0; k < 2; ++k)
            half[k] = std::fmax(half[k], std::fmax(std::fabs(hi[k] - f.modelCentre[k]), std::fabs(lo[k] - f.modelCentre[k])));
    };
    if (!f.markedNodes.empty()) reach(low, high);
    const double(&drawn)[2][3] = diagramDisplayOrder.drawnBox;
    // A box whose low corner lies above its high corner holds nothing drawn and is left out.
    if (drawn[0][0] <= drawn[1][0] && drawn[0][1] <= drawn[1][1]) reach(drawn[0], drawn[1]);
    const double w = f.contentRect.right - f.contentRect.left, h = f.contentRect.bottom - f.contentRect.top;
    double scale = 0;
    for (int k = 0; k < 2; ++k) {
        const double side = k == 0 ? w : h;
        // A direction with practically no extent sets no limit, which also avoids dividing by zero
        // for a frame lying on one line. If neither direction limits the scale, the main view's
        // scale is used.
        if (half[k] > 1e-12 * (1 + std::fabs(f.modelCentre[k])) && side > 0) {
            const double s = fitMargin * side / (2 * half[k]);
            scale = scale > 0 ? std::fmin(scale, s) : s;
        }
    }
    return scale > 0 && std::isfinite(scale) ? scale : ViewState.mainScale;
}

// The first element of the first curve that has elements.
Element* firstChainElement() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (const Curve* curve = modelTables.curveTable[c]; curve->lineElementCount > 0) return curve->lineElements[0];
    return nullptr;
}

bool elementsHighlighted() {
    return pickState.highlightKind == highlightElements || pickState.highlightKind == highlightLineElements;
}

// Whether any element of the chain is selected; with select, every element becomes so.
bool chainHasSelectedElement(const Curve* head) {
    for (const Curve* s = head; s; s = s->next)
        for (int32_t e = 0; e < s->lineElementCount; ++e)
            if (s->lineElements[e]->selected) return true;
    return false;
}
void selectChainElements(const Curve* head) {
    for (const Curve* s = head; s; s = s->next)
        for (int32_t e = 0; e < s->lineElementCount; ++e) s->lineElements[e]->selected = 1;
}

// Sets the view and options for a newly opened window. The order matters: the nodes give the
// centre, and the centre and content rectangle give the base scale. It runs before
// createFrameDiagramWindow saves the display options, so the area-filled choice taken over here is
// still the user's.
void initFrameDiagramView() {
    FrameDiagramState& f = frameDiagram;
    markFrameMemberNodes();
    // The box starts inside out so that the first node sets both corners. Without nodes it stays
    // that way, and the scale skips it because markedNodes is empty.
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
    for (const Node* n : f.markedNodes)
        for (int k = 0; k < 3; ++k) low[k] = std::fmin(low[k], n->coordinates[k]), high[k] = std::fmax(high[k], n->coordinates[k]);
    for (int k = 0; k < 3; ++k) f.modelCentre[k] = f.markedNodes.empty() ? 0.0 : 0.5 * (low[k] + high[k]);
    const PixelRect& r = f.contentRect;
    f.screenCentre[0] = (r.left + r.right) / 2, f.screenCentre[1] = (r.bottom - r.top) / 2;
    f.baseScale = fittedFrameDiagramScale(low, high);
    f.unselectedStyle = 1;
    if (isGreenhouseVariant()) {
        f.selectedMembersOnly = 1, f.areaFilled = 1, f.extendSelection = 1, f.unselectedStyle = 2;
        // The first member, picked while the handle is cleared so that nothing draws yet.
        WindowRef kept = f.window;
        f.window = nullptr;
        if (pickState.highlightKind == highlightCurves) {
            if (f.stepObjectNumber) f.stepObjectNumber(0);
        } else if (Element* first = firstChainElement()) {
            first->selected = 1;
        }
        f.window = kept;
    } else {
        f.selectedMembersOnly = 0, f.extendSelection = 0, f.areaFilled = diagramDisplayOptions.areaFilled;
    }
    f.rotateMode = 1;
    f.modelScale = 1.0;
    setIdentity(f.orientation);
}

// Brings the dialog in line with the state. Setting a control can send a command back to the
// window; with the suppression flag up the procedure ignores it, so the state is not toggled a
// second time. The earlier flag is put back rather than cleared, so a caller that had already
// raised it keeps it raised.
void setControls() {
    FrameDiagramState& f = frameDiagram;
    WindowRef w = f.window;
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    checkRadioButton(w, fdLineDrawing, fdAreaFilled, f.areaFilled ? fdAreaFilled : fdLineDrawing);
    setCheckBox(w, fdSelectedOnly, f.selectedMembersOnly != 0);
    setCheckBox(w, fdExtendSelection, f.extendSelection != 0);
    setCheckBox(w, fdDataProbe, yieldSurfaceView().dataProbe != 0);
    // How unselected members look matters only when the selected ones are singled out, so the
    // group and the member step buttons follow that switch.
    for (int16_t item : {fdUnselectedGroup, fdSolidLines, fdDimmedLines, fdHide})
        f.selectedMembersOnly ? enableDialogItem(w, item) : disableDialogItem(w, item);
    for (int16_t button : {fdPreviousButton, fdNextButton}) setFrameToolbarButtonEnabled(button, f.selectedMembersOnly ? 2 : 1);
    const int16_t style = f.unselectedStyle == 1 ? fdSolidLines : f.unselectedStyle == 2 ? fdDimmedLines : fdHide;
    checkRadioButton(w, fdSolidLines, fdHide, style);
    setFrameToolbarButtonDown(fdRotateButton, f.rotateMode != 0);
    setFrameToolbarButtonDown(fdPanButton, f.rotateMode == 0);
    for (int16_t button : {fdMainViewButton, fdResetButton}) setFrameToolbarButtonDown(button, false);
    setDialogItemText(w, fdMouseHint, f.rotateMode ? rotateHint() : panHint());
    messageSuppressionFlag = kept;
}

// The main view's state in and out around a pass: nothing of this window's view stays.
struct SwappedView {
    ViewStateRecord view = ViewState;
    PixelRect bounds = drawingBounds;
    uint8_t areaFilled = diagramDisplayOptions.areaFilled;
    SwappedView() {
        FrameDiagramState& f = frameDiagram;
        f.drawingPass = 1;
        diagramDisplayOptions.areaFilled = f.areaFilled;
        getWindowContentRect(&f.contentRect, f.window);
        std::memcpy(ViewState.orientation, f.orientation, sizeof f.orientation);
        for (int k = 0; k < 3; ++k) ViewState.viewOrigin[k] = f.modelCentre[k];
        ViewState.panOffset[0] = f.screenCentre[0], ViewState.panOffset[1] = f.screenCentre[1];
        // With no window offset and bounds starting at 0, projected points are positions within
        // the image, not within the client area. Callers holding client coordinates have to
        // subtract the content rectangle's corner.
        ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
        // The slider's factor multiplies the fitted scale, so a factor of 2 doubles the picture of
        // the whole frame and 1 shows it as fitted.
        ViewState.mainScale = f.baseScale * f.modelScale;
        updateScaledViewMatrix();
        drawingBounds = PixelRect{0, 0, f.contentRect.right - f.contentRect.left, f.contentRect.bottom - f.contentRect.top};
    }
    ~SwappedView() {
        frameDiagram.drawingPass = 0;
        diagramDisplayOptions.areaFilled = areaFilled;
        ViewState = view;
        drawingBounds = bounds;
        // The scaled matrix is derived from ViewState, so it is computed again after the state is
        // back; otherwise the main view would go on projecting with this window's matrix.
        updateScaledViewMatrix();
    }
};

void drawFrameDiagramMembers() {
    const FrameDiagramState& f = frameDiagram;
    // Picked curves stand for their elements.
    if (f.selectedMembersOnly && pickState.highlightKind == highlightCurves)
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int32_t e = 0; e < s->lineElementCount; ++e) s->lineElements[e]->selected = modelTables.curveTable[c]->selected;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!isLineMember(element)) continue;
        int8_t pen = -1;
        // An unselected member is black for style 1, light grey for style 2 and left out for style
        // 0. The other members get a line only when the diagrams are not area filled. A pen of -1
        // means no line from this function.
        if (f.selectedMembersOnly && !element->selected)
            pen = f.unselectedStyle == 1 ? penBlack1 : f.unselectedStyle == 2 ? penLightGrey1 : -1;
        else if (!f.areaFilled)
            pen = penBlack1;
        if (pen < 0) continue;
        selectPen(PenTable.pens[pen]);
        int32_t a[2], b[2];
        projectPointToWindow(element->nodes[0]->coordinates, a);
        projectPointToWindow(element->nodes[1]->coordinates, b);
        moveToPoint(a[0], a[1]);
        lineToPoint(b[0], b[1]);
    }
    selectPen(PenTable.pens[penBlack1]);
}

// Starts a picture in the offscreen image with the window's present size; endPass copies the
// finished image to the window in one go, so half-drawn states do not show. endPass also works
// alone, which is how a paint message restores the picture without drawing it again.
void beginPass() {
    FrameDiagramState& f = frameDiagram;
    getWindowContentRect(&f.contentRect, f.window);
    beginOffscreenDrawing(&f.image, nullptr, &f.contentRect, true);
}
void endPass() {
    FrameDiagramState& f = frameDiagram;
    const PixelRect& r = f.contentRect;
    copyDcToWindowRect(f.image.dc, f.window, r.left, r.top, r.right, r.bottom);
}

// The diagram options are shared with the main view, so its selected-only switch is replaced for
// the pass and put back after. The inner block ends the view swap before the image is copied.
void drawModelPass() {
    const uint8_t selectedOnly = diagramDisplayOptions.selectedMembersOnly;
    diagramDisplayOptions.selectedMembersOnly = frameDiagram.selectedMembersOnly;
    beginPass();
    {
        SwappedView swapped;
        drawFrameDiagramMembers();
        drawMemberDiagramPass();
    }
    endPass();
    diagramDisplayOptions.selectedMembersOnly = selectedOnly;
}

// The undeformed members go first so that the deformed drawing lies over them. The nodes
// themselves are moved for the second part, so the closing call with false must follow: without it
// the model would stay displaced, and the next pass would keep the displaced coordinates as the
// original ones.
void drawDeformedPass() {
    beginPass();
    {
        SwappedView swapped;
        if (DeformedShapeSettings.undeformedRendering != 100) drawFrameDiagramMembers();
        applyFrameDiagramDeformation(true);
        drawMemberDiagramPass();
    }
    endPass();
    applyFrameDiagramDeformation(false);
}

// A drag: rotate about the arcball round the view centre, or pan.
void beginDrag(int32_t x, int32_t y, int16_t kind) {
    FrameDiagramState& f = frameDiagram;
    hideFrameDiagramProbeTip();
    getWindowContentRect(&f.contentRect, f.window);
    const PixelRect& r = f.contentRect;
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) return;
    f.dragKind = kind;
    f.dragStart = PixelPoint{(int16_t)x, (int16_t)y};
    std::memcpy(f.dragOrientation, f.orientation, sizeof f.orientation);
    f.dragCentre[0] = f.screenCentre[0], f.dragCentre[1] = f.screenCentre[1];
}

void moveDrag(int32_t x, int32_t y) {
    FrameDiagramState& f = frameDiagram;
    if (f.dragKind == frameDragPan) {
        // With the centre at 250 and the press at x = 100, a pointer at 130 puts the centre at
        // 280.
        f.screenCentre[0] = f.dragCentre[0] + (x - f.dragStart.x);
        f.screenCentre[1] = f.dragCentre[1] + (y - f.dragStart.y);
        redrawFrameDiagramWindow();
        return;
    }
    if (f.dragKind != frameDragRotate) return;
    const PixelRect& r = f.contentRect;
    const int32_t hw = (r.right - r.left) / 2, hh = (r.bottom - r.top) / 2;
    // The sphere reaches the corners of the content rectangle: for 400 by 300 the half sides 200
    // and 150 give a radius of 250.
    const int16_t radius = (int16_t)std::sqrt((double)hw * hw + (double)hh * hh);
    const int32_t cx = (int32_t)f.screenCentre[0], cy = (int32_t)f.screenCentre[1] + 110;
    // Beyond the sphere nothing turns until the pointer comes back.
    if (distanceFromCentre(PixelPoint{(int16_t)x, (int16_t)y}, PixelPoint{(int16_t)cx, (int16_t)cy}) > radius) return;
    double m[3][3];
    computeArcballRotation(f.dragStart.x, f.dragStart.y, x, y, cx, cy, radius, m);
    double turned[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            turned[i][j] = 0;
            // The rows of the orientation are the model axes as seen on the screen, so the arcball
            // matrix is multiplied on the right and turns the picture about the screen's axes,
            // whatever the orientation was at the press.
            for (int k = 0; k < 3; ++k) turned[i][j] += f.dragOrientation[i][k] * m[k][j];
        }
    std::memcpy(f.orientation, turned, sizeof turned);
    redrawFrameDiagramWindow();
}

// The factor is stored even when the slider has not moved, but the redraw is left out then, so
// repeated scroll messages for one position cost no new picture. The model slider changes this
// window's scale, while the other changes the active diagram's fine scale.
void applyScaleTrackbar(int16_t control) {
    FrameDiagramState& f = frameDiagram;
    WindowRef track = getDialogItem(f.window, control);
    if (!track) return;
    const int32_t p = getTrackbarPosition(track);
    const double factor = trackbarFactor(p);
    int16_t& last = control == fdModelScaleTrack ? f.modelTrackPos : f.diagramTrackPos;
    if (control == fdModelScaleTrack) f.modelScale = factor;
    else setActiveFineScale(factor);
    if (p == last) return;
    last = (int16_t)p;
    redrawFrameDiagramWindow();
}

intptr_t frameDiagramProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    FrameDiagramState& f = frameDiagram;
    // Covers a window destroyed by something other than closeFrameDiagramWindow. That function
    // clears the handle before it closes the window, so its own destroy message fails this test
    // and does not enter it again.
    if (message == msgDestroy && window == f.window) {
        closeFrameDiagramWindow();
        return 0;
    }
    // Messages also arrive while the dialog is still being created, before its handle is stored.
    // They are passed over, apart from the answer to the initialisation message.
    if (!f.window || window != f.window) return message == msgInitDialog ? 1 : 0;
    switch (message) {
    case msgPaint:
        // Painting copies the finished image and does not draw the members again. The probe tip is
        // not part of that image, so it is painted afterwards.
        if (isImageAllocated(&f.image)) endPass();
        repaintPlotProbeTip(&f.probeTip);
        return 0;
    case msgClose: closeFrameDiagramWindow(); return 1;
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (!header || header->code != notifyToolTipText) return 0;
        ((ToolTipRequest*)lng)->text = toolButtonTip((int16_t)header->item);
        return 1;
    }
    case msgCommand:
        if (!messageSuppressionFlag) handleFrameDiagramCommand((int16_t)(word & 0xffff));
        return 1;
    case msgHorizontalScroll: {
        if (messageSuppressionFlag) return 1;
        const WindowRef track = (WindowRef)lng;
        if (track == getDialogItem(window, fdModelScaleTrack)) applyScaleTrackbar(fdModelScaleTrack);
        else if (track == getDialogItem(window, fdDiagramScaleTrack)) applyScaleTrackbar(fdDiagramScaleTrack);
        return 1;
    }
    case msgLeftButtonDown: beginDrag(lowWordSigned(lng), highWordSigned(lng), f.rotateMode ? frameDragRotate : frameDragPan); return 0;
    // The right button does whichever of rotating and panning the left one does not do at the
    // moment.
    case msgRightButtonDown: beginDrag(lowWordSigned(lng), highWordSigned(lng), f.rotateMode ? frameDragPan : frameDragRotate); return 0;
    case msgMouseMove:
        // A move without a button held ends the drag. This catches a release that happened outside
        // the window and never reached it.
        if (f.dragKind != frameDragNone && (word & (mouseKeyLeft | mouseKeyRight | mouseKeyMiddle))) {
            moveDrag(lowWordSigned(lng), highWordSigned(lng));
        } else {
            f.dragKind = frameDragNone;
            trackFrameDiagramHover(lowWordSigned(lng), highWordSigned(lng));
        }
        return 0;
    case msgLeftButtonUp: case msgRightButtonUp: f.dragKind = frameDragNone; return 0;
    default: return 0;
    }
}

}  // namespace

// Each 2000 steps double the scale: 6000 gives 1, 8000 gives 2, and the ends 0 and 12000 give 1/8
// and 8.
double trackbarFactor(int32_t position) { return std::pow(2.0, (position - 6000) / 2000.0); }
// The inverse of trackbarFactor, cut to a whole step: a factor of 4 lies 4000 steps above the
// middle, near 10000. A factor of zero or less has no logarithm and goes to the low end.
int32_t trackbarPositionOf(double factor) {
    return factor > 0 ? (int32_t)(6000 + 6000 * std::log(factor) / std::log(8.0)) : 0;
}

// A second call just raises the open window. Otherwise the order counts: the content rectangle
// comes before the view setup, the controls and image before the first redraw, and the options are
// saved before they are overridden. If the dialog cannot be created the function returns with the
// handle null, and the other functions then treat the window as closed.
void createFrameDiagramWindow() {
    FrameDiagramState& f = frameDiagram;
    if (f.window) {
        raiseWindow(f.window);
        return;
    }
    leaveCurrentCommand(commandFrameDiagramWindow);
    // The step browser follows the window's diagrams as the step changes (left on at close).
    MultiStepOptions.instantUpdate = 1;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->index = e;
    // The stage window and the step browser give way to this one.
    if (stageWindow) closeStageWindowUnlessKept(0);
    if (multiStepViewWindow && activeAttributeWindow == multiStepViewWindow) closeStepBrowser(0);
    const bool korean = isGreenhouseVariant() && greenhouseKoreanTexts;
    f.window = createPlacedDialog(frameDiagramDialog, korean ? "프레임 다이어그램" : "Frame Diagram", &anchorRightOfView,
                                  frameDiagramProc);
    if (!f.window) return;
    WindowRef w = f.window;
    getWindowContentRect(&f.contentRect, w);
    initFrameDiagramView();
    for (int16_t track : {fdDiagramScaleTrack, fdModelScaleTrack}) setTrackbarRange(getDialogItem(w, track), 0, 12000);
    double fine = 1.0;
    if (!getActiveFineScale(&fine)) fine = 1.0;
    setTrackbarPosition(getDialogItem(w, fdDiagramScaleTrack), trackbarPositionOf(fine));
    setTrackbarPosition(getDialogItem(w, fdModelScaleTrack), trackbarPositionOf(f.modelScale));
    createFrameToolBars();
    if (korean)
        for (const KoreanText& t : koreanTexts) setDialogItemText(w, t.item, t.text);
    setControls();
    // redrawFrameDiagramWindow returns at once without this image, so it has to exist before the
    // redraw at the end and before the selection follower is set.
    createOffscreenImage(&f.image, w, f.contentRect.left, f.contentRect.top, f.contentRect.right - 1,
                         f.contentRect.bottom - 1);
    // The switches the window overrides while open, put back when it closes.
    f.savedOptions = diagramDisplayOptions;
    f.savedToolTips = toolTipsEnabled;
    diagramDisplayOptions.extra.showValueAtCursor = 0;
    diagramDisplayOptions.extra.showForceSquare = 0;
    diagramDisplayOptions.showDiagramValues = 1;
    diagramDisplayOptions.minMaxValuesOnly = 1;
    toolTipsEnabled = 0;
    // Read before the curve tool is selected, so that closing the window brings back the tool the
    // user had.
    f.savedTool = toolState[wordCurrentTool];
    setRunningCommand(commandFrameDiagramWindow);
    selectTool(toolSelectCurve);
    // A member picked in the main view shows here at once.
    pickState.selectionFollower = redrawFrameDiagramWindow;
    redrawFrameDiagramWindow();
}

// Undoes what opening overrode, and can be called when nothing is open. The tip goes first, while
// its window still exists. The handle is cleared before closing, so messages sent during the close
// find no open window.
void closeFrameDiagramWindow() {
    FrameDiagramState& f = frameDiagram;
    if (!f.window) return;
    WindowRef w = f.window;
    hideFrameDiagramProbeTip();
    // The follower is cleared only if it is still this window's, so one set by someone else in the
    // meantime stays.
    if (pickState.selectionFollower == redrawFrameDiagramWindow) pickState.selectionFollower = nullptr;
    f.window = nullptr;
    if (toolState[wordCurrentCommand] == commandFrameDiagramWindow) setRunningCommand(commandNone);
    deleteOffscreenImage(&f.image);
    closeWindowQuietly(w);
    // The bars went with their window.
    f.toolBars[0] = f.toolBars[1] = nullptr;
    // The whole options record is put back, so a display option changed elsewhere while the window
    // was open returns to its earlier value too.
    diagramDisplayOptions = f.savedOptions;
    toolTipsEnabled = f.savedToolTips;
    selectTool(f.savedTool);
    f.dragKind = frameDragNone;
}

void handleFrameDiagramCommand(int16_t control) {
    FrameDiagramState& f = frameDiagram;
    if (!f.window) return;
    // While the pointer works in the main view (picking the members this window shows), a
    // command the window gets from there, by a key or a focus change, is not the user's.
    if (currentViewWindow && getQueuePointer(nullptr) == currentViewWindow) return;
    switch (control) {
    case fdRotateButton: case fdPanButton:
        // Changing the drag mode alters the buttons and the hint but not the picture, so this case
        // returns without the redraw at the end.
        f.rotateMode = control == fdRotateButton;
        setControls();
        return;
    case fdPreviousButton: case fdNextButton:
        stepFrameDiagramMember(control == fdPreviousButton ? -1 : 1);
        break;
    case fdDataProbe:
        // The plot windows' one switch: off, the shown tip goes with it.
        toggleDataProbe();
        if (!yieldSurfaceView().dataProbe) hideFrameDiagramProbeTip();
        setControls();
        return;
    case fdMainViewButton: copyMainViewOrientationToFrameDiagram(); break;
    case fdResetButton: resetFrameDiagramOrientation(); break;
    case fdLineDrawing: case fdAreaFilled: f.areaFilled = control == fdAreaFilled; break;
    case fdSelectedOnly: f.selectedMembersOnly = !f.selectedMembersOnly; break;
    case fdExtendSelection: f.extendSelection = !f.extendSelection; break;
    case fdSolidLines: f.unselectedStyle = 1; break;
    case fdDimmedLines: f.unselectedStyle = 2; break;
    case fdHide: f.unselectedStyle = 0; break;
    default: return;
    }
    setControls();
    redrawFrameDiagramWindow();
}

// Does nothing until both the window and its image exist, which makes it harmless as the selection
// follower at any time. The selection is completed before drawing because the pass decides from it
// which members to show.
void redrawFrameDiagramWindow() {
    if (!frameDiagram.window || !isImageAllocated(&frameDiagram.image)) return;
    // The new picture covers the tip whole: nothing under it to put back.
    frameDiagram.probeTip.window = nullptr;
    frameDiagram.probeMember = -1;
    keepFrameDiagramSelection();
    if (DisplayMode == displayDeformedShape) drawDeformedPass();
    else drawModelPass();
}

// With true it keeps the coordinates of the member nodes and moves them by their displacements;
// with false it puts them back by position in the same list. The calls have to come in pairs in
// this order. If nothing was kept, the size test makes the call with false do nothing.
void applyFrameDiagramDeformation(bool on) {
    FrameDiagramState& f = frameDiagram;
    if (!on) {
        for (size_t i = 0; i < f.markedNodes.size() && 3 * i + 2 < f.keptCoordinates.size(); ++i)
            for (int k = 0; k < 3; ++k) f.markedNodes[i]->coordinates[k] = f.keptCoordinates[3 * i + (size_t)k];
        return;
    }
    markFrameMemberNodes();
    const double d = getDistortionFactor();
    f.keptCoordinates.assign(3 * f.markedNodes.size(), 0.0);
    std::unordered_map<const Node*, int32_t> positions;
    // The displacement is asked for by the node's place in the table, and the map saves a search
    // through that table for each member node.
    for (int32_t j = 0; j < modelTables.nodeCount; ++j) positions[modelTables.nodeTable[j]] = j;
    for (size_t i = 0; i < f.markedNodes.size(); ++i) {
        Node* n = f.markedNodes[i];
        double u[3] = {0, 0, 0};
        if (const auto at = positions.find(n); at != positions.end()) getNodeDisplacement(at->second, u);
        for (int k = 0; k < 3; ++k) {
            f.keptCoordinates[3 * i + (size_t)k] = n->coordinates[k];
            // With a displacement of 0.02, a rigid-body part of 0.005 and a factor of 10, the node
            // moves by 0.15 when that part is excluded and by 0.2 when it is not.
            const double move = DeformedShapeSettings.excludeRigidBody ? u[k] - rigidBodyDisplacement[k] : u[k];
            n->coordinates[k] += d * move;
        }
    }
}

void resetFrameDiagramOrientation() { setIdentity(frameDiagram.orientation); }

void copyMainViewOrientationToFrameDiagram() {
    std::memcpy(frameDiagram.orientation, ViewState.orientation, sizeof frameDiagram.orientation);
}

namespace {

struct MemberUnderPointer {
    Element* element = nullptr;
    double fraction = 0;   // along it from its first node, 0..1
    PixelPoint at{};       // the nearest point of its line, in client pixels
};

// The drawn member nearest an image point, within 5 pixels, in the window's own view.
MemberUnderPointer findFrameMemberAt(int32_t x, int32_t y) {
    FrameDiagramState& f = frameDiagram;
    MemberUnderPointer best;
    double nearest = 5.0;
    SwappedView swapped;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        // Members without a line element number are passed over because the tip reports and looks
        // up its value by that number. Members hidden by the display style cannot be hit either.
        if (!isLineMember(element) || !isNumberedLineElement(element)) continue;
        if (f.selectedMembersOnly && !element->selected && f.unselectedStyle == 0) continue;
        int32_t a[2], b[2];
        projectPointToWindow(element->nodes[0]->coordinates, a);
        projectPointToWindow(element->nodes[1]->coordinates, b);
        const double dx = b[0] - a[0], dy = b[1] - a[1], span2 = dx * dx + dy * dy;
        // The pointer is projected onto the member's line and held between its ends. For a member
        // from (0, 0) to (100, 0) and a pointer at (30, 4) the fraction is 0.3 and the distance 4,
        // a hit. A member seen end on is a single point and takes its middle.
        double t = span2 < 1e-12 ? 0.5 : ((x - a[0]) * dx + (y - a[1]) * dy) / span2;
        t = std::fmin(1.0, std::fmax(0.0, t));
        const double px = a[0] + t * dx, py = a[1] + t * dy, d = std::hypot(x - px, y - py);
        // An equal distance replaces the earlier find, so of members drawn over one another the
        // later in the table is reported.
        if (d > nearest) continue;
        nearest = d;
        best.element = element;
        best.fraction = t;
        best.at = PixelPoint{(int32_t)std::lround(px), (int32_t)std::lround(py)};
    }
    return best;
}

}  // namespace

// Shows or hides the tip as the pointer moves without a drag. The pointer goes into image
// coordinates for the search, and the point found comes back into client coordinates for the tip.
void trackFrameDiagramHover(int32_t x, int32_t y) {
    FrameDiagramState& f = frameDiagram;
    if (!f.window || !isImageAllocated(&f.image)) return;
    getWindowContentRect(&f.contentRect, f.window);
    const PixelRect& r = f.contentRect;
    const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    // The plot windows share the yield-surface window's "Data probe" switch for their tips.
    MemberUnderPointer m;
    if (yieldSurfaceView().dataProbe && inside) m = findFrameMemberAt(x - r.left, y - r.top);
    if (!m.element) {
        hideFrameDiagramProbeTip();
        return;
    }
    double axes[3][3], length = 0;
    // If the geometry cannot be computed the length is 0, and the position along the member then
    // reads 0.
    if (!computeLineElementGeometry(m.element, axes, &length)) length = 0;
    const double along = m.fraction * length;
    const int16_t kind = isMemberDiagramActive() ? findLatestDiagramKind() : -1;
    const DiagramDescription d = describeDiagramKind(currentFrameResultMenuId(), kind);
    // A value is given only for force and moment diagrams with a component. Otherwise the third
    // text is never filled, and the count of 2 passed below keeps it from being read.
    const bool valued = kind >= 0 && d.component >= 0 && (d.category == diagramForce || d.category == diagramMoment);
    char text[3][probeTipTextLength];
    std::snprintf(text[0], sizeof text[0], "Member %d", m.element->lineElementNumber + 1);
    std::snprintf(text[1], sizeof text[1], "x = %-.6g", along);
    if (valued)
        std::snprintf(text[2], sizeof text[2], "Value = %-.6g",
                      computeMemberDiagramValue(m.element->lineElementNumber, d.component, along));
    const char* lines[3] = {text[0], text[1], text[2]};
    const PixelPoint anchor{m.at.x + r.left, m.at.y + r.top};
    showPlotProbeTip(&f.probeTip, f.window, anchor, tipRightBelow, r, valued ? d.title : nullptr, lines, valued ? 3 : 2);
    f.probeMember = f.probeTip.window ? m.element->lineElementNumber : -1;
}

void hideFrameDiagramProbeTip() {
    hidePlotProbeTip(&frameDiagram.probeTip);
    frameDiagram.probeMember = -1;
}

// Widens the selection to whole members, and picks a first one when nothing is selected. It
// changes the model's own selection flags, which the main view uses too, so its effect is not
// confined to this window.
void keepFrameDiagramSelection() {
    if (!frameDiagram.extendSelection) return;
    // Over the load window's sets a member is a straight run of curves, as elsewhere.
    const bool sameProperty = isGreenhouseVariant() && !loadConditionPanel;
    if (elementsHighlighted()) {
        bool any = false;
        for (int32_t c = 0; c < modelTables.curveCount && !any; ++c) any = chainHasSelectedElement(modelTables.curveTable[c]);
        if (!any)
            if (Element* first = firstChainElement()) first->selected = 1;
        // With elements highlighted the selection makes a round trip: a selected element marks the
        // head of its chain, the extension works on curves, and the marked curves then select
        // their elements. One picked element thus selects its whole chain and the continuations.
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (chainHasSelectedElement(modelTables.curveTable[c])) modelTables.curveTable[c]->selected = 1;
        extendCurveSelectionToContinuations(sameProperty);
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (modelTables.curveTable[c]->selected) selectChainElements(modelTables.curveTable[c]);
        return;
    }
    if (pickState.highlightKind != highlightCurves || modelTables.curveCount == 0) return;
    bool any = false;
    for (int32_t c = 0; c < modelTables.curveCount && !any; ++c) any = modelTables.curveTable[c]->selected != 0;
    if (!any) modelTables.curveTable[0]->selected = 1;
    extendCurveSelectionToContinuations(sameProperty);
}

// Without extended selection the step is left to the stepObjectNumber callback, if one is set.
// Otherwise the old selection is dropped, one curve or element is picked, and
// keepFrameDiagramSelection widens it to a member again.
void stepFrameDiagramMember(int16_t direction) {
    FrameDiagramState& f = frameDiagram;
    if (!f.extendSelection) {
        if (f.stepObjectNumber) f.stepObjectNumber(direction);
        return;
    }
    // The curves taking part: all of them, or with elements highlighted those with elements.
    const bool elements = elementsHighlighted();
    std::vector<Curve*> curves;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (!elements || modelTables.curveTable[c]->lineElementCount > 0) curves.push_back(modelTables.curveTable[c]);
    const size_t n = curves.size();
    if (n == 0) return;
    const auto selected = [&](size_t i) {
        return elements ? chainHasSelectedElement(curves[i]) : curves[i]->selected != 0;
    };
    // Previous: the first unselected curve whose cyclic successor is selected; next: the
    // successor of the first selected curve whose own successor is unselected.
    size_t pick = 0;
    bool found = false;
    // Steps start at the edge of the selected run, so a member made of several curves is passed in
    // one step. Of five curves with 1 and 2 selected, previous picks 0 and next picks 3; with only
    // 4 selected, next wraps round to 0.
    for (size_t i = 0; i < n && !found; ++i) {
        const size_t after = (i + 1) % n;
        if (direction < 0 && !selected(i) && selected(after)) pick = i, found = true;
        if (direction > 0 && selected(i) && !selected(after)) pick = after, found = true;
    }
    // No edge exists when none or all of the curves are selected, and the first curve is taken
    // then.
    if (!found) pick = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
    if (elements) {
        for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->selected = 0;
        // One element is enough here, since the call below spreads the selection over its chain.
        // The index 0 is valid because only curves with elements were collected in this mode.
        curves[pick]->lineElements[0]->selected = 1;
    } else {
        curves[pick]->selected = 1;
    }
    keepFrameDiagramSelection();
    redrawSelectionHighlight();
}

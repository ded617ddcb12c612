// Pointer state, hover feedback and the poll of drag loops. Drags poll through the
// main loop's pump, so messages keep flowing (and the idle step keeps running)
// while a button is held; the pointer follows the mouse messages as they are taken.
// The selection tools pick the object under the pointer as it moves: the finger
// cursor over it, and the aids of the View menu highlight it, number it and tip it.
// The drawing tools read the pointer's model coordinates out into the coordinate bar and
// mark the point a click would pick.
// LEAST: the tips of the yield-surface, frame diagram, eigen-mode and
// performance windows, the shape-function view's drags and the greenhouse bars' hover are
// not built: over them the cursor is their own.
#include "shell/pointer_polling.h"

#include "greenhouse/model_direction.h"

#include <initializer_list>

#include "results/contour_probe.h"
#include "results/diagram_probe.h"
#include "results/curve_plot.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/frame_diagram_windows.h"
#include "greenhouse/geometry_edit_tool.h"
#include "greenhouse/greenhouse_views.h"
#include "greenhouse/picked_member_panels.h"
#include "greenhouse/span_settings_strip.h"
#include "results/member_diagrams.h"
#include "platform/dialog_templates.h"
#include "results/mohr_circle.h"
#include "results/result_windows.h"
#include "results/surface_plot.h"
#include "results/traveling_diagram_panel.h"
#include "results/traveling_envelopes.h"
#include "results/yield_surface.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "teaching/element_matrix_views.h"
#include "teaching/shape_function_view.h"
#include "teaching/system_equations.h"
#include "teaching/system_equations_views.h"
#include "teaching/teaching_drawing.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/load_window.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_drawing_tools.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/aerial_view.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/views/views.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_model.h"
#include "graphics/views/picking.h"
#include "graphics/views/primitive_picking.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_item_tips.h"
#include "platform/keys_and_time.h"
#include "platform/window_wrappers.h"
#include "platform/modeless_dialogs.h"
#include "shell/coordinate_bar.h"
#include "shell/main_loop.h"
#include "shell/tool_bars.h"
#include "shell/view_menu.h"

PointerState pointerState = {{0, 0}, nullptr, 0};
uint8_t pollingActive = 0;
uint8_t hoverActive = 0;
PixelPoint lastHoverPoint = {0, 0};
uint8_t hoverTipShown = 0;
PixelRect hoverContentRect = {0, 0, 0, 0};
void (*pointerTurnObserver)(const char* turn) = nullptr;

namespace {

bool inside(const PixelRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

PixelPoint toClient(WindowRef window, PixelPoint screen) {
    PixelRect r{0, 0, 0, 0};
    if (window) getClientRectOnScreen(window, &r);
    return PixelPoint{screen.x - r.left, screen.y - r.top};
}

bool showsTipMark(int16_t tool) {
    return (tool >= toolStraightLine && tool <= toolSelectVolumeElement) || tool == toolBaseCurvePick ||
           tool == toolPlanePointPick;
}

// The tools whose objects the hover picks.
bool picksOnHover(int16_t tool) {
    return tool == toolSelectNode || isCurveSelectionTool(tool) || tool == toolSelectSurface || tool == toolSelectSurfaceMesh ||
           tool == toolSelectVolumeMesh || isElementSelectionTool(tool);
}

// The tools whose coordinate bar reads out the pointer's model coordinates.
bool readsOutCoordinates(int16_t tool) {
    return (tool >= toolStraightLine && tool <= toolTorus) || tool == toolPlanePointPick;
}

// The bar shows the drawing tools' cursor coordinates, or in relative mode their offset
// from the last stored point: the values that, typed, would pick the point under the
// pointer. Typed values are left alone.
void readOutCursorCoordinates(PixelPoint client) {
    if (isTypingCoordinates() || coordinateBar.coordinateCaption != captionCoordinates) {
        showSnapPointHover(client.x, client.y);
        return;
    }
    DrawingToolState& tool = DrawingTool;
    if (!snapCursorToPoint(client.x, client.y)) return;
    if (coordinateBar.coordinateModeRelative)
        for (int k = 0; k < 3; ++k) tool.storedDifference[k] = tool.cursorCoordinates[k] - tool.storedCursor[k];
    writeCoordinateValues();
}

int32_t hoveredNumber = 0;       // from 1; 0 none
int16_t lastHoverCode = 0;       // the pick of the last move, kept while the pointer rests

// The object of the tool under the point: its index from 0 (-1 none), an element's
// property set index and a named object's name.
struct HoverPick {
    void* object = nullptr;
    int32_t index = -1;
    int32_t propertyIndex = -1;
    const char* name = nullptr;
};

HoverPick pickForTool(int16_t tool, PixelPoint p) {
    HoverPick pick;
    if (tool == toolSelectNode) {
        Node* node = pickNodeAtPoint(p);
        if (node) pick = HoverPick{node, node->index, -1, nullptr};
    } else if (isCurveSelectionTool(tool)) {
        Curve* curve = pickCurveAtPoint(p);
        if (curve) pick = HoverPick{curve, curve->index, -1, curve->name};
    } else if (tool == toolSelectSurface) {
        if (SurfacePrimitive* primitive = pickPrimitiveAtPoint(p))
            for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i)
                if (modelTables.surfacePrimitiveTable[i] == primitive) pick = HoverPick{primitive, i, -1, nullptr};
    } else if (tool == toolSelectSurfaceMesh) {
        int32_t s = -1, e = -1;
        if (findSurfaceElementAtPoint(p, &s, &e) && s >= 0 && s < modelTables.surfaceMeshCount) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            pick = HoverPick{surface, s, -1, surface->name};
        }
    } else if (tool == toolSelectVolumeMesh) {
        int32_t v = -1;
        VolumeMesh* volume = pickVolumeAtPoint(p, &v);
        if (volume) pick = HoverPick{volume, v, -1, volume->name};
    } else if (isElementSelectionTool(tool)) {
        int32_t number = 0;
        Element* element = pickEntityAtPoint(p, &number);
        if (element && number > 0) {
            const PropertySet* set = getPropertySetInCurrentStage(element);
            pick = HoverPick{element, number - 1, set ? indexOfPropertySet(set) : -1, nullptr};
        }
    }
    return pick;
}

// The highlight of the tool's kind follows the object (null takes it off).
void highlightForTool(int16_t tool, void* object) {
    if (tool == toolSelectNode) updateNodeHoverHighlight((Node*)object);
    else if (isCurveSelectionTool(tool)) updateCurveHoverHighlight((Curve*)object);
    else if (tool == toolSelectSurface) updatePointHoverHighlight((SurfacePrimitive*)object);
    else if (tool == toolSelectSurfaceMesh) updateSurfaceHoverHighlight((SurfaceMesh*)object);
    else if (tool == toolSelectVolumeMesh) updateVolumeHoverHighlight((VolumeMesh*)object);
    else if (isElementSelectionTool(tool)) updateElementHoverHighlight((Element*)object);
}

// Off the view or over nothing: the highlight and tip go, and the bar's field shows
// its own value again.
void endHover() {
    updateBoundaryPreview(0, nullptr);
    clearHoverHighlights();
    if (hoveredNumber) {
        hoveredNumber = 0;
        writeCoordinateValues();
    }
}

}  // namespace

int16_t hoverPickInView(PixelPoint screenPoint, bool quiet) {
    (void)quiet;
    int16_t tool = toolState[wordCurrentTool];
    if (!currentViewWindow) return 0;
    PixelPoint p = toClient(currentViewWindow, screenPoint);
    if (readsOutCoordinates(tool)) {
        readOutCursorCoordinates(p);
        return 0;
    }
    if (tool == toolMarkContour) {
        trackCurvePlotHover(p.x, p.y);
        // The bar keeps the last value read while the pointer is off the bands.
        double value;
        double point[3];
        if (contourValueAtPixel(p.x, p.y, &value) || surfacePlotPointAtPixel(p.x, p.y, &value, point)) {
            contourLevelValue = value;
            writeCoordinateValues();
        }
        trackContourLineHover(p);
        return 0;
    }
    if (!picksOnHover(tool)) return 0;
    HoverPick pick = pickForTool(tool, p);
    if (!pick.object) {
        endHover();
        if (systemEquationsView) hoverRestingObject(tool, nullptr, nullptr);
        return 0;
    }
    // The preview may present the view's image again, so it comes before the highlight.
    updateBoundaryPreview(tool, pick.object);
    highlightForTool(tool, markObjectUnderCursor ? pick.object : nullptr);
    // A member of two nodes gets the marker that follows the pointer along it.
    const Element* member = tool == toolSelectLineElement && pickState.highlightKind == highlightLineElements
                                ? static_cast<const Element*>(pick.object)
                                : nullptr;
    trackMemberHoverMarker(p.x, p.y, member && member->nodeCount == 2 ? member : nullptr);
    // The load symbol on the object, while the view shows the loads.
    const bool loadsShown = viewSwitches[viewSwitchLoads] != 0 || activeAttributeWindow == loadConditionPanel;
    LoadSet* loaded = markObjectUnderCursor && loadsShown ? findShownLoadSetOn(pick.object) : nullptr;
    // The load window's current set previewed on an object of its kind before it is assigned.
    if (!loaded && markObjectUnderCursor && loadConditionPanel && activeAttributeWindow == loadConditionPanel) {
        int16_t kind = tool == toolSelectNode             ? (int16_t)loadObjectNodes
                       : isCurveSelectionTool(tool)      ? (int16_t)loadObjectCurves
                       : tool == toolSelectSurfaceMesh   ? (int16_t)loadObjectSurfaces
                       : tool == toolSelectVolumeMesh    ? (int16_t)loadObjectVolumes
                                                         : (int16_t)-1;
        loaded = loadSetToPreviewOn(kind);
    }
    updateLoadSymbolHoverHighlight(LoadSymbolRef{loaded, loaded ? pick.object : nullptr});
    // The system equations light the object's cells, or those of the load on it.
    if (systemEquationsView) hoverRestingObject(tool, pick.object, loaded ? loaded : findShownLoadSetOn(pick.object));
    if (markObjectUnderCursor) {
        hoveredNumber = pick.index + 1;
        showIntegerInField1(hoveredNumber);
    }
    if (showObjectTip) showCursorInfoTip(p.x, p.y, pick.index, pick.propertyIndex, pick.name);
    else showCursorInfoTip(-1000, -1000, -1, 0, nullptr);
    return 1;
}

int32_t currentToolHoverNumber() { return hoveredNumber; }

void setCursorForViewContent(int32_t x, int32_t y) {
    int16_t tool = toolState[wordCurrentTool];
    if (!inside(hoverContentRect, x, y)) showArrowCursor();
    else if ((tool >= toolStraightLine && tool <= toolTorus) || tool == toolPlanePointPick) showCrossCursor();
    else if (tool == toolSectionEditor) showHandCursor();
    else showArrowCursor();
}

bool isAttributeToolWindowCurrent() {
    const WindowRef panel = activePanel;
    return panel && (panel == elementPropertyWindow || panel == localAxisPanel || panel == loadConditionPanel ||
                     panel == fieldWindow || panel == fieldConditionPanel || panel == boundaryConditionPanel);
}

bool isAttributeWindow(WindowRef window) {
    return window && (window == elementPropertyWindow || window == localAxisPanel || window == loadConditionPanel ||
                      window == fieldWindow || window == fieldConditionPanel || window == boundaryConditionPanel ||
                      window == dynamicMotionPanel);
}

// The window under the screen point, as seen from the top: a tool window floating over
// the view hides the view there. Without a shown window there (no window system), the
// window of the last mouse message taken.
static WindowRef windowUnderPoint(PixelPoint screenPoint) {
    WindowRef under = nullptr;
    windowFromScreenPoint(screenPoint, &under);
    if (!under) {
        PixelPoint client;
        under = getQueuePointer(&client);
    }
    return under;
}

// The window itself or one of its own windows (its controls, its panes).
static bool isWithin(WindowRef under, WindowRef window) {
    if (!window) return false;
    for (int depth = 0; under && depth < 6; ++depth, under = getParentWindow(under))
        if (under == window) return true;
    return false;
}

static WindowRef attributeWindowAround(WindowRef under) {
    for (int depth = 0; under && depth < 4; ++depth, under = getParentWindow(under))
        if (isAttributeWindow(under)) return under;
    return nullptr;
}

// The result windows that pan their picture with the right button held.
static bool pansWithRightButton(WindowRef under) {
    for (WindowRef window : {recoveryView, dynamicResponseWindow, multiStepViewWindow, frameSectionPanel,
                             mohrCircleWindow, clipSectionDiagramWindow})
        if (isWithin(under, window)) return true;
    return false;
}

// The windows whose own hover reads the pointer (a probe, a tip, a turn, the greenhouse bars).
static bool keepsItsOwnCursor(WindowRef under) {
    for (WindowRef window : {yieldSurfaceWindow, mohrCircleWindow, frameDiagram.window,
                             frameSectionPanel, shapeFunctionView, elementEigenView, performanceCurveWindow,
                             sunshineAnalysisWindow})
        if (isWithin(under, window)) return true;
    return false;
}

// The pointer over the view's content: the cursor of the armed mode or the tool, and the
// hover of the tool's objects. True when the pass leaves a tip mark.
static bool hoverInViewContent(PixelPoint screenPoint, PixelPoint p) {
    int16_t tool = toolState[wordCurrentTool];
    const bool moved = p.x != lastHoverPoint.x || p.y != lastHoverPoint.y;
    // A bucket armed by an assignment window fills what it hovers, and only for that window.
    if (bucketMode) {
        showPanelBucketCursor();
        if (moved && isAttributeToolWindowCurrent() && picksOnHover(tool))
            lastHoverCode = hoverPickInView(screenPoint, false);
        return false;
    }
    // With the traveling load's diagrams open, an envelope's value label previews its position.
    if (travelingDiagramPanel.window && (moved ? hoverEnvelopeValueLabel(p) : travelingEnvelopes.hoveredLabel >= 0)) {
        showYieldSurfRightCursor();
        return false;
    }
    if (setTravelingDiagramCursor(p)) return false;
    // Over a member diagram its position and value are written beside the pointer.
    if (handleDiagramHover(p)) return false;
    setCursorForViewContent(p.x, p.y);
    if (moved && systemEquationsView) hideToolTipMarks();
    if (tool == toolMarkContour && isMohrCircleCommand()) {
        // The stress element's corners and arrows turn the plane: the finger over them and
        // while one is held; elsewhere the contour's hover cursor.
        if (mohrCircleState().elementDragging || isPointerOnElementCorner(p.x, p.y) || findStressArrowAtPointer(p.x, p.y) > 0)
            showFingerCursor();
        else
            showContourHoverCursor();
    } else if (tool == toolMarkContour || tool == toolTrackball || tool == toolZoomDial) showFingerCursor();
    else if (tool == toolMoveGridPlane) showPullHandCursor();
    else if (tool == toolResizeGridPlane) showFourArrowCursor();
    if ((readsOutCoordinates(tool) || tool == toolMarkContour) && moved) hoverPickInView(screenPoint, false);
    if (tool == toolGreenhouseNeutral && moved) hoverDirectionCircle(p);
    if (isGreenhouseMemberPickTool(tool) && moved)
        showGreenhouseToolTip(showObjectTip ? p : PixelPoint{-1000, -1000}, pickCurveAtPoint(p));
    // The edited member's dimension labels take the finger.
    if (tool == toolGreenhouseGeometry && !isMemberDragActive() && editedMemberLabelAt(p.x, p.y) >= 0) showFingerCursor();
    if (picksOnHover(tool)) {
        if (moved) lastHoverCode = hoverPickInView(screenPoint, false);
        if (lastHoverCode > 0) showFingerCursor();
    }
    return showsTipMark(tool);
}

// The screen point of the last pass: the windows' own turns run only when the pointer moved.
static PixelPoint lastPassPoint = {-10000, -10000};

void trackPointerHover(PixelPoint screenPoint) {
    if (overrideCursor) return;
    if (hoverActive) return;
    // A drag of the shape function view keeps its cursor wherever the pointer goes.
    if (shapeFunctionView) {
        if (int16_t drag = shapeViewDragCode()) {
            showTeachingDragCursor(drag);
            return;
        }
    }
    hoverActive = 1;
    bool tipMark = false;
    const bool movedOnScreen = screenPoint.x != lastPassPoint.x || screenPoint.y != lastPassPoint.y;
    lastPassPoint = screenPoint;
    // Only the view's own content hovers its objects. Any window over it (an attribute
    // window, a tool panel, a result window) hides what lies beneath: no tip mark is
    // set, so the view's marks go below.
    WindowRef under = windowUnderPoint(screenPoint);
    // Off the bars both by the display and by the window of the last mouse message: a bar
    // hears no move once the pointer has left it.
    PixelPoint messagedAt;
    const WindowRef messaged = getQueuePointer(&messagedAt);
    auto onBars = [](WindowRef w) { return isWithin(w, definitionBar) || isWithin(w, multiSpanBar); };
    if (!onBars(under) && !onBars(messaged)) leaveDefinitionBars();
    if (currentViewWindow && (!under || under == currentViewWindow)) {
        if (mohrCircleWindow) hideMohrHoverTip();
        if (yieldSurfaceWindow) hideYieldSurfaceProbeTip();
        PixelPoint p = toClient(currentViewWindow, screenPoint);
        getClientRect(currentViewWindow, &hoverContentRect);
        if (inside(hoverContentRect, p.x, p.y)) {
            tipMark = hoverInViewContent(screenPoint, p);
            lastHoverPoint = p;
        } else {
            showArrowCursor();
        }
    } else if (isWithin(under, mohrCircleWindow)) {
        // The diagram's points and circle tip what they stand for; off the diagram the tip goes.
        WindowRef canvas = getDialogItem(mohrCircleWindow, mohrDiagramCanvas);
        PixelRect area = {0, 0, 0, 0};
        if (canvas) getClientRect(canvas, &area);
        const PixelPoint p = canvas ? toClient(canvas, screenPoint) : PixelPoint{-1, -1};
        if (!inside(area, p.x, p.y)) hideMohrHoverTip();
        else if (movedOnScreen) trackMohrHover(p.x, p.y);
    } else if (isWithin(under, yieldSurfaceWindow)) {
        // The three-dimensional plots tip the ball or the surface point under the pointer.
        WindowRef canvas = getDialogItem(yieldSurfaceWindow, yieldPlotCanvas);
        PixelRect area = {0, 0, 0, 0};
        if (canvas) getClientRect(canvas, &area);
        const PixelPoint p = canvas ? toClient(canvas, screenPoint) : PixelPoint{-1, -1};
        if (!inside(area, p.x, p.y)) hideYieldSurfaceProbeTip();
        else if (movedOnScreen) trackYieldSurfaceHover(p.x, p.y);
    } else if (WindowRef attributeWindow = attributeWindowAround(under)) {
        updateToolTipForWindow(attributeWindow, -1);
        showArrowCursor();
    } else if (pansWithRightButton(under)) {
        if (isKeyDown(keyRightButton)) showHandCursor();
    } else if (isWithin(under, aerialWindow)) {
        showFingerCursor();
    } else if (isWithin(under, elementStiffnessView)) {
        // The view explains the cell under the pointer; its cursor is its own.
        if (movedOnScreen) {
            if (pointerTurnObserver) pointerTurnObserver("trackElementStiffnessView");
            trackElementStiffnessView(0);
        }
    } else if (under && under == systemEquationsView) {
        // The cell tip points its cursor toward its box.
        if (systemEquations.cellTip.rect.left <= -1000) showArrowCursor();
    } else if (isWithin(under, definitionBar)) {
        // The bars annotate the item under the pointer, over its controls too.
        hoverDefinitionBar(screenPoint);
    } else if (isWithin(under, multiSpanBar)) {
        hoverMultiSpanBar(screenPoint);
    } else if (keepsItsOwnCursor(under)) {
        // Their own hover chose the cursor and the tip.
    } else if (under && getParentWindow(under) == toolBarWindow && showObjectTip) {
        currentToolHoverNumber();
    } else {
        showArrowCursor();
    }
    if (tipMark) {
        hoverTipShown = 1;
    } else if (hoverTipShown) {
        hoverTipShown = 0;
        lastHoverCode = 0;
        endHover();
    }
    hoverActive = 0;
}

bool pollPointerAndIdle() {
    if (pollingActive) return false;
    pollingActive = 1;
    int32_t before = getQueuedMessageCount();
    pumpModalOnce();
    PixelPoint p;
    WindowRef window = getQueuePointer(&p);
    if (window) {
        pointerState.pointerWindow = window;
        PixelRect r;
        getClientRectOnScreen(window, &r);
        trackPointerHover(PixelPoint{r.left + p.x, r.top + p.y});
    }
    pollingActive = 0;
    return before > 0;
}

PixelPoint pollPointerInView() {
    pollPointerAndIdle();
    PixelPoint p;
    if (currentViewWindow && getQueuePointer(&p) == currentViewWindow) pointerState.position = p;
    return pointerState.position;
}

PixelPoint getPointerInWindow(WindowRef window) {
    pollPointerAndIdle();
    return lastPointerInWindow(window);
}

PixelPoint lastPointerInWindow(WindowRef window) {
    PixelPoint p;
    WindowRef from = getQueuePointer(&p);
    if (!from || !window || from == window) return p;
    PixelRect a, b;
    getClientRectOnScreen(from, &a);
    getClientRectOnScreen(window, &b);
    return PixelPoint{p.x + a.left - b.left, p.y + a.top - b.top};
}

PixelPoint pollPointerInWindow(WindowRef window) { return getPointerInWindow(window); }

PixelPoint getPointerInViewWindow() {
    PixelPoint p;
    if (currentViewWindow && getQueuePointer(&p) == currentViewWindow) return p;
    return PixelPoint{-10000, -10000};
}

bool isPointerButtonDown() { return isMouseButtonDownInQueueState(); }

// The procedures of the program's dialogs: the shared tool-window procedure of
// every modeless panel with its routing of commands, trackbars, spin controls
// and presses, and the modal procedure patterns through which each dialog
// forwards to the subsystem that owns it.
#include "shell/dialog_procedures.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/font_cache.h"
#include "platform/cursors.h"
#include "platform/modeless_dialogs.h"
#include "platform/tool_bar_controls.h"
#include "geometry/curve_display_points.h"
#include "graphics/views/camera_view.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/view_requests.h"
#include "graphics/views/working_planes.h"
#include "results/curve_plot.h"
#include "results/clip_section_diagram.h"
#include "results/mohr_circle.h"
#include "results/yield_surface.h"
#include "results/frame_section_panel.h"
#include "results/member_diagrams.h"
#include "results/result_windows.h"
#include "session/tool_state.h"
#include "shell/command_dispatch.h"
#include "shell/frame_window.h"
#include "shell/object_list_window.h"
#include "shell/pane_repaint.h"
#include "shell/pointer_polling.h"
#include "shell/preferences.h"
#include "shell/slip_circle_window.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Two window procedures receive the messages here, and each passes them on to the code that owns
// the window. Modeless panels use toolWindowProc, which compares the window with the known panel
// handles and sends trackbars and spin controls through small route tables. Modal dialogs use
// patternedDialogProc, whose behaviour comes from the flags and callbacks of a spec.
// runPatternedDialog puts that spec on a stack before the dialog starts, msgInitDialog binds it to
// its window, and later messages find it by that window. Both procedures do nothing while
// messageSuppressionFlag is set.
PixelPoint anchorToolPanel = {0, 0};
// The place in this array picks the handler: trackbar k goes to handler k of the active panel's
// route. The dispatch compares the first three places with the three handlers of a route.
WindowRef panelTrackbars[6] = {};
// The edit field of the contour level list while a label is being edited, otherwise null.
// command() compares the sender with it, so it must be cleared when the edit ends.
WindowRef labelEditControl = nullptr;
namespace {
// A route holds the address of the panel's handle, not the handle itself, so it stays right when
// the panel is closed and made again.
TrackbarRoute panelTrackbarRoutes[] = {
    {&cameraViewWindow, {onCameraPanTrackbar, onCameraZoomTrackbar, onCameraTiltTrackbar}, false}};
SpinRoute panelSpinRoutes[] = {{&constructPlaneSpin, onConstructPlaneSpin}};

// A mouse message's point in a window, in the pixels of its canvas item.
PixelPoint canvasPoint(WindowRef window, int16_t canvasItem, intptr_t lng) {
    // Message points count from the window's client corner, so they go through screen pixels to
    // the canvas corner. With the client at (100, 200), the canvas at (110, 230) and a message at
    // (15, 40), the result is (5, 10). The words are read as signed, so a drag beyond the left or
    // top edge gives negative values. A window without that item gives (-1, -1).
    PixelRect dialog, canvas;
    getClientRectOnScreen(window, &dialog);
    WindowRef item = getDialogItem(window, canvasItem);
    if (!item) return PixelPoint{-1, -1};
    getClientRectOnScreen(item, &canvas);
    return PixelPoint{dialog.left + lowWordSigned(lng) - canvas.left, dialog.top + highWordSigned(lng) - canvas.top};
}

PixelPoint mohrCanvasPoint(WindowRef window, intptr_t lng) { return canvasPoint(window, mohrDiagramCanvas, lng); }

// Both conditions count: the drag state is kept apart from the window, so the window test keeps a
// message of another panel from moving or ending the drag.
bool isYieldPlotDragged(WindowRef window) {
    return window && window == yieldSurfaceWindow && yieldSurfaceView().plotDrag != yieldDragNone;
}
}  // namespace
// The dispatch loops read the tables through these pointers and counts. Whoever points one at
// another table must set its count as well, or the loop runs past the end or stops early.
TrackbarRoute* trackbarRoutes = panelTrackbarRoutes;
int32_t trackbarRouteCount = (int32_t)(sizeof panelTrackbarRoutes / sizeof panelTrackbarRoutes[0]);
SpinRoute* spinRoutes = panelSpinRoutes;
int32_t spinRouteCount = (int32_t)(sizeof panelSpinRoutes / sizeof panelSpinRoutes[0]);

// Goes from the special trackbars to the general routes. The first two cases accept every scroll
// code; the route table is reached by thumb tracking alone, so key presses and clicks in the
// channel do not call a routed handler.
void dispatchTrackbarScroll(WindowRef trackbar, uint16_t code) {
    // The preview's zoom follows every move of its trackbar, keys and clicks too.
    if (trackbar && objectListWindow && trackbar == objectListPreview.zoomTrackbar) {
        onObjectListZoomTrackbar();
        return;
    }
    if (isSafetyFactorTrackbar(trackbar)) {
        onFactorTrackbarScroll();
        return;
    }
    if (code != scrollThumbTrack || !trackbar) return;
    for (int32_t i = 0; i < trackbarRouteCount; ++i) {
        const TrackbarRoute& route = trackbarRoutes[i];
        // Skips routes of other panels. The test for a null activePanel is needed because a closed
        // panel's handle and activePanel could both be null and would then compare equal.
        if (!route.panel || *route.panel != activePanel || !activePanel) continue;
        // Normally the trackbar must be the one at the same place as the handler. With anyTrackbar
        // set the comparison is dropped, so the first handler that is not null runs for whichever
        // trackbar moved.
        for (int k = 0; k < 3; ++k)
            if (route.handlers[k] && (route.anyTrackbar || trackbar == panelTrackbars[k])) {
                route.handlers[k](activePanel);
                break;
            }
        // The search ends at the first route of the active panel, even when none of its handlers
        // fitted, so a second route for the same panel would not be reached.
        break;
    }
}

// Finds the control by its current handle and calls its handler with 1 for up and 0 for down. A
// control without a route is ignored.
void dispatchSpinDelta(WindowRef control, bool up) {
    for (int32_t i = 0; i < spinRouteCount; ++i)
        if (spinRoutes[i].control && *spinRoutes[i].control == control) {
            spinRoutes[i].handler(up ? 1 : 0);
            return;
        }
}

void dispatchPanelMouseDown(WindowRef window, int32_t x, int32_t y, bool rightButton) {
    if (window && window == objectListWindow) onObjectListPreviewMouseDown(PixelPoint{x, y}, rightButton);
    else if (window && window == frameSectionPanel) probeFrameSectionPanel(PixelPoint{x, y});
}

// The extra null test keeps a point over no item from matching an item that does not exist, where
// both handles would be null.
bool isPointOnDialogItem(WindowRef window, int32_t x, int32_t y, int16_t item) {
    WindowRef under = findDialogItemAt(window, x, y);
    return under && under == getDialogItem(window, item);
}

// Returns 1 for a message it has dealt with and 0 otherwise, with paint answered by 0 although it
// is drawn here. Many of the window tests begin with a check for null, because the handle of a
// closed panel may be null too.
intptr_t toolWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgPaint:
        if (window == frameSectionPanel) presentFrameSectionPanel();
        else if (window && window == sectionDiagramWindow) presentClipSectionDiagram();
        else if (window && window == mohrCircleWindow) presentMohrDiagram();
        else if (window && window == curvePlotState().window) presentCurvePlot();
        else if (window && window == yieldSurfaceWindow) presentYieldSurfaceWindow();
        return 0;
    case msgSize:
        repaintWindowByRole(window);
        return 1;
    case msgClose:
        closeWindowByRole(window);
        // Runs after the close, so that the tool buttons are worked out from the state without
        // this window.
        updateToolButtonStates();
        return 1;
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (!header) return 0;
        if (header->code == notifyToolTipText) {
            auto* request = (ToolTipRequest*)lng;
            // The yield-surface window's own bar tips its own buttons.
            const bool ownBar = window && window == yieldSurfaceWindow;
            request->text = isToolBarWindow(header->from) && !ownBar ? mainToolTipText(header->item)
                                                                     : toolWindowToolTipText(window, header->item);
            return 1;
        }
        if (header->code == notifyUpDownDelta) {
            auto* step = (UpDownNotify*)lng;
            // This spin is handled before the route table, since its field is written by the step
            // code and not by the control.
            if (window && window == mohrCircleWindow && header->item == mohrStepSpin) {
                stepMohrStep(step->delta > 0 ? 0 : 1);
                return 1;   // the field shows the step's number, not the control's position
            }
            dispatchSpinDelta(header->from, step->delta > 0);
            return 0;
        }
        return 0;
    }
    case msgCommand:
        // Any open notice is closed before the command runs, so a notice that the command itself
        // raises is left standing.
        closePassingNotice();
        dispatchToolWindowCommand(window, lowWordSigned((intptr_t)word), highWordSigned((intptr_t)word));
        return 1;
    case msgHorizontalScroll:
    case msgVerticalScroll:
        // These three windows get every scroll code. The rest go through dispatchTrackbarScroll,
        // which filters by code, and for that reason the code from the low word is passed along.
        if (window && window == sectionDiagramWindow) applySectionDiagramTrackbar((WindowRef)lng);
        else if (window && window == yieldSurfaceWindow) trackImageScaleTrackbar();
        else if (window && window == mohrCircleWindow) handleMohrTrackbar((WindowRef)lng);
        else dispatchTrackbarScroll((WindowRef)lng, lowWord(word));
        return 1;
    case msgMiddleButtonUp:
    case msgLeftButtonUp:
        // A drag of the yield plot is asked about first, so releasing any of the three buttons
        // ends it; the right button has the same test in its own case.
        if (isYieldPlotDragged(window)) {
            const PixelPoint p = canvasPoint(window, yieldPlotCanvas, lng);
            releaseYieldSurfacePlot(p.x, p.y);
            return 1;
        }
        // Past the yield plot the middle button has no meaning, and leaving here keeps its release
        // from ending a Mohr drag or reaching the section diagram.
        if (message == msgMiddleButtonUp) return 0;
        if (window && window == mohrCircleWindow && mohrCircleState().windowDrag != mohrWindowDragNone) {
            releaseMohrWindow();
            return 1;
        }
        if (!window || window != sectionDiagramWindow) return 0;
        handleSectionDiagramMouse(message, lowWordSigned(lng), highWordSigned(lng), word);
        return 1;
    case msgRightButtonUp:
        if (isYieldPlotDragged(window)) {
            const PixelPoint p = canvasPoint(window, yieldPlotCanvas, lng);
            releaseYieldSurfacePlot(p.x, p.y);
            return 1;
        }
        if (window && window == sectionDiagramWindow)
            handleSectionDiagramMouse(message, lowWordSigned(lng), highWordSigned(lng), word);
        return 1;
    case msgMouseMove: {
        // A running drag takes the move and returns, so the hover code below does not change the
        // pointer or show a tip in the middle of it.
        if (isYieldPlotDragged(window)) {
            const PixelPoint p = canvasPoint(window, yieldPlotCanvas, lng);
            dragYieldSurfacePlot(p.x, p.y);
            return 1;
        }
        if (window && window == mohrCircleWindow && mohrCircleState().windowDrag != mohrWindowDragNone) {
            const PixelPoint p = mohrCanvasPoint(window, lng);
            dragMohrWindow(p.x, p.y);
            return 1;
        }
        if (window && window == sectionDiagramWindow)
            handleSectionDiagramMouse(message, lowWordSigned(lng), highWordSigned(lng), word);
        if (window == frameSectionPanel) {
            hoverFrameSectionPanel(PixelPoint{lowWordSigned(lng), highWordSigned(lng)});
            // A value tip keeps the arrow its placement chose.
            if (frameSectionTipState >= 0) return 1;
        }
        // The hover code is given a screen point, so the client corner is added. Moves over the
        // section diagram reach this too, after the diagram has had its turn.
        PixelRect r;
        getClientRectOnScreen(window, &r);
        trackPointerHover(PixelPoint{r.left + lowWordSigned(lng), r.top + highWordSigned(lng)});
        return 1;
    }
    case msgMiddleButtonDown:
        if (window && window == yieldSurfaceWindow) {
            const PixelPoint p = canvasPoint(window, yieldPlotCanvas, lng);
            pressYieldSurfacePlot(p.x, p.y, mouseKeyMiddle);
        }
        return 1;
    case msgLeftButtonDown:
    case msgRightButtonDown:
        if (window && window == yieldSurfaceWindow) {
            const PixelPoint p = canvasPoint(window, yieldPlotCanvas, lng);
            pressYieldSurfacePlot(p.x, p.y, message == msgRightButtonDown ? mouseKeyRight : mouseKeyLeft);
        }
        if (window && window == sectionDiagramWindow)
            handleSectionDiagramMouse(message, lowWordSigned(lng), highWordSigned(lng), word);
        if (window && window == curvePlotState().window && message == msgLeftButtonDown)
            pressCurvePlotWindow(lowWordSigned(lng), highWordSigned(lng));
        if (window && window == mohrCircleWindow && message == msgLeftButtonDown) {
            const PixelPoint p = mohrCanvasPoint(window, lng);
            pressMohrWindow(p.x, p.y);
        }
        // Every left or right press comes here, also after one of the windows above has used it.
        // Panels that the function does not know simply ignore it.
        dispatchPanelMouseDown(window, (uint16_t)lowWord((uintptr_t)lng), (uint16_t)highWord((uintptr_t)lng),
                               message == msgRightButtonDown);
        closePassingNotice();
        return 1;
    default:
        return 0;
    }
}

// Gives the box, in screen pixels, around all selected curves as far as it lies inside the current
// view. When there is no view, no selected curve or no overlap, it returns false and leaves *rect
// as it was.
bool selectedCurvesOnScreen(PixelRect* rect) {
    if (!currentViewWindow) return false;
    PixelRect view;
    getClientRectOnScreen(currentViewWindow, &view);
    bool any = false;
    PixelRect r{0, 0, 0, 0};
    // Widens the box by one projected point. Right and bottom are exclusive, hence the + 1: with
    // the view at 100 and a projected x of 20.7, the pixel is 120 and the box runs from 120 to
    // 121.
    auto take = [&](const double* p) {
        double screen[3];
        projectPointToScreen(p, screen, 2);
        // Floor is used because a cast alone rounds toward zero: -0.3 must land in pixel -1, left
        // of the view, and not in pixel 0.
        int32_t x = view.left + (int32_t)std::floor(screen[0]), y = view.top + (int32_t)std::floor(screen[1]);
        if (!any) r = PixelRect{x, y, x + 1, y + 1};
        r = PixelRect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
        any = true;
    };
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (!curve || !curve->selected) continue;
        // The selected flag of the first segment decides for the whole chain; the flags of the
        // following segments are not looked at.
        for (const Curve* segment = curve; segment; segment = segment->next) {
            // The point buffer is shared, so it is emptied before each segment and read at once,
            // before the next segment fills it again.
            CurvePointBuffer.pointCount = 0;
            tessellateCurve(segment);
            for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) take(CurvePointBuffer.points[i]);
            // The end points are added as well, so a segment that yields no display points still
            // counts towards the box.
            for (const ModelPoint* end : segment->endPoints)
                if (end) take(end->coordinates);
        }
    }
    if (!any) return false;
    // Only the part inside the view can be covered there.
    r = PixelRect{std::max(r.left, view.left), std::max(r.top, view.top), std::min(r.right, view.right),
                  std::min(r.bottom, view.bottom)};
    // After clipping, a box wholly outside the view has its edges crossed or equal. With a view
    // from 100 to 500 and curves from 600 to 700, left is 600 and right is 500.
    if (r.left >= r.right || r.top >= r.bottom) return false;
    *rect = r;
    return true;
}

// anchorToolPanel is a marker recognised by its address, and its coordinates are not read here.
// Any other anchor is used as the caller gave it. The result is null when the dialog could not be
// made.
WindowRef createPlacedModelessDialog(uint16_t templateNumber, const char* title, PixelPoint* anchor) {
    // Tool panels stand at the view's top right or right of the view, as the Screen preference says.
    if (anchor == &anchorToolPanel)
        anchor = screenPreferences.modelessDialogPosition == 1 ? &anchorParentTopRight : &anchorRightOfViewAtPoint;
    WindowRef panel = createPlacedDialog(templateNumber, title, anchor, toolWindowProc);
    // A panel placed partly off the screen would hide its top lines under the frame's bars
    // or out of reach: it is kept wholly on the screen's available area.
    if (panel) {
        PixelRect own, area;
        getWindowRect(panel, &own);
        getDisplayWorkArea(&area);
        int32_t x = own.left, y = own.top;
        // Keeps the right edge inside first and the left edge last. On an area from 0 to 1920 a
        // panel 400 wide at 1700 moves to 1520. A panel wider than the area ends at the area's
        // left edge, so its beginning stays in reach; the same holds for its top.
        x = std::max(area.left, std::min(x, area.right - (own.right - own.left)));
        y = std::max(area.top, std::min(y, area.bottom - (own.bottom - own.top)));
        if (x != own.left || y != own.top) moveWindowTo(panel, (int16_t)x, (int16_t)y, 0);
    }
    return panel;
}

// Ties a spin control to the given edit item, with values from 1 to 1000 and a start at 1. The
// control takes item number 6, so a dialog that uses this must keep that number for it. Null means
// that none was attached, and then no range is set.
WindowRef attachSpinControl(WindowRef dialog, int16_t editItem) {
    constexpr int16_t spinItem = 6;
    constexpr int32_t spinWidth = 18;
    WindowRef spin = attachSpinToItem(dialog, spinItem, getDialogItem(dialog, editItem), spinWidth);
    if (!spin) return nullptr;
    setSpinRange(spin, 1, 1000);
    setSpinPosition(spin, 1);
    return spin;
}

// ---------------------------------------------------------------------------
// Modal procedure patterns

namespace {

// The spec of the dialog being run; nested modal dialogs keep a stack.
struct RunningDialog {
    // Borrowed, not owned: the caller's spec must live until the modal run returns. The window
    // beside it stays null until msgInitDialog arrives.
    ModalProcedureSpec* spec;
    WindowRef window;
};
RunningDialog runningDialogs[16];
int32_t runningCount = 0;

// Looks from the innermost dialog outwards. An entry that has no window yet accepts any, because a
// dialog can receive messages before msgInitDialog has bound it.
ModalProcedureSpec* specOf(WindowRef window) {
    for (int32_t i = runningCount - 1; i >= 0; --i)
        if (runningDialogs[i].window == window || !runningDialogs[i].window) return runningDialogs[i].spec;
    return nullptr;
}

// Gives the window to the newest entry still without one, which is the dialog just being started;
// the outer dialogs already have theirs.
void bindWindow(WindowRef window) {
    for (int32_t i = runningCount - 1; i >= 0; --i)
        if (!runningDialogs[i].window) {
            runningDialogs[i].window = window;
            return;
        }
}

bool has(const ModalProcedureSpec* spec, uint32_t flag) { return (spec->pattern & flag) != 0; }

constexpr int16_t sectionCanvasItem = 19;      // the freeform editor's drawing canvas
constexpr int16_t contourLevelListItem = 25;   // the contour levels' list window
constexpr int32_t notifyListViewBeginEdit = -105;

// Every ending goes through here and the order counts: child windows go first, then the dialog
// ends, the handler hears of it, the stored handles are cleared and afterEnd comes last. An
// afterEnd that opens another dialog thus finds the old one already cleaned up.
void endWith(WindowRef window, ModalProcedureSpec* spec, intptr_t result) {
    // The handles are set to null as the windows are destroyed, so the same spec can run again
    // without meeting a dead window.
    if (has(spec, patternContourLevels))
        for (WindowRef* child : spec->childWindows)
            if (child && *child) {
                destroyWindow(*child);
                *child = nullptr;
            }
    endDialog(window, result);
    // In the one-handler pattern a single function does everything: -1 as the control means start,
    // -2 means end, and other values are real controls.
    if (has(spec, patternOneHandler) && spec->handler) spec->handler(window, -2, 0);
    if (has(spec, patternStoresHandle) && spec->dialogHandle && has(spec, patternClearsHandle))
        *spec->dialogHandle = nullptr;
    if (has(spec, patternAnimation) && spec->secondHandle) *spec->secondHandle = nullptr;
    if (spec->afterEnd) spec->afterEnd(result);
}

void applyHeadline(WindowRef window, const ModalProcedureSpec* spec) {
    if (!has(spec, patternNoHeadline) && getDialogItem(window, itemHeadline)) setItemHeadlineFont(window, itemHeadline);
}

// Prepares the dialog by its pattern. The handle is stored before the initialisers run, so they
// can use it; the append pattern is the exception and returns early.
intptr_t initialise(WindowRef window, ModalProcedureSpec* spec) {
    spec->painted = 0;
    // The value dialogs have no initialiser; the append dialog is raised and filled
    // before its handle is stored.
    if (has(spec, patternValue)) {
        applyHeadline(window, spec);
        return 1;
    }
    if (has(spec, patternAppend)) {
        raiseWindow(window);
        if (spec->initialisers[0]) spec->initialisers[0](window);
        applyHeadline(window, spec);
        if (spec->dialogHandle) *spec->dialogHandle = window;
        return 1;
    }
    bool guarded = has(spec, patternGuarded) || has(spec, patternSectionEditor) || has(spec, patternAnimation);
    // Filling a field can send commands back to the dialog. While this flag is 1, command()
    // answers them without calling the handler, so half-filled fields are not read as the user's
    // input.
    spec->initialising = guarded ? 1 : 0;
    if (has(spec, patternStoresHandle) && spec->dialogHandle) *spec->dialogHandle = window;
    if (has(spec, patternAnimation)) {
        if (spec->dialogHandle) *spec->dialogHandle = window;
        if (spec->secondHandle) *spec->secondHandle = window;
    }
    if (has(spec, patternRaised)) raiseWindow(window);
    if (has(spec, patternOneHandler)) {
        if (spec->handler) spec->handler(window, -1, 0);
        applyHeadline(window, spec);
    } else if (has(spec, patternPointerHover)) {
        // The pictures are drawn over the dialog once its headline stands.
        if (spec->initialisers[0]) spec->initialisers[0](window);
        applyHeadline(window, spec);
        if (spec->initialisers[1]) spec->initialisers[1](window);
    } else {
        for (auto init : spec->initialisers)
            if (init) init(window);
        applyHeadline(window, spec);
    }
    // Forces the waiting paint now, while commands are still held back by the flag.
    if (has(spec, patternSectionEditor) || has(spec, patternAnimation)) updateWindow(window);
    spec->initialising = 0;
    // The forced paint may have set this to 1. Clearing it again lets the next ordinary paint draw
    // the picture once more.
    spec->painted = 0;
    return 1;
}

// The handler's result steers the dialog: 0 keeps it open, 1 ends it with the value found, and any
// other result ends it with 0. A caller therefore cannot tell a chosen value of 0 from a cancel.
intptr_t valueCommand(WindowRef window, ModalProcedureSpec* spec, uintptr_t word) {
    if (!spec->valueHandler) return 0;
    int32_t value = 0;
    int16_t result = spec->valueHandler(window, word, spec->valueCount ? *spec->valueCount : 0, &value);
    if (result == 0) return 0;
    endWith(window, spec, result == 1 ? value : 0);
    return 1;
}

// Calls the handler and ends the dialog when it gives something other than 0. The answer for a
// dialog that stays open depends on the pattern flags.
intptr_t command(WindowRef window, ModalProcedureSpec* spec, uintptr_t word, intptr_t lng) {
    if (has(spec, patternValue)) return valueCommand(window, spec, word);
    // Commands sent by the list's own edit field are left unanswered, so the handler does not take
    // them for a control of the dialog.
    if ((has(spec, patternLabelEdit) || has(spec, patternContourLevels)) && labelEditControl &&
        (WindowRef)lng == labelEditControl)
        return 0;
    bool answersTrue = has(spec, patternGuarded) || has(spec, patternEveryCommandTrue) ||
                       has(spec, patternSectionEditor) || has(spec, patternAnimation) || has(spec, patternAppend);
    if (spec->initialising) return 1;
    int16_t control = lowWordSigned((intptr_t)word);
    int16_t result = spec->handler ? spec->handler(window, control, highWordSigned((intptr_t)word)) : 0;
    // The handler has run by now, but its result is not used in this pattern: the OK item alone
    // closes the dialog.
    if (has(spec, patternInformation)) {
        if (control == itemOk) endWith(window, spec, 0);
        return 1;
    }
    if (result != 0) {
        // With patternOkOnEnd every ending is reported as 1, so a handler result of 5 reaches the
        // caller as 1; without the flag it arrives as 5.
        intptr_t end = has(spec, patternOkOnEnd) ? 1 : result;
        endWith(window, spec, end);
        return 1;
    }
    // Tested before answersTrue, so it wins when a spec carries flags for both.
    if (has(spec, patternCommandFalseUnlessEnded)) return 0;
    return answersTrue ? 1 : 0;
}

// The section dialog's list (item 5) picks a row outside the freeform editor; the
// editor's buttons ask for their tips.
intptr_t sectionNotify(ModalProcedureSpec* spec, const NotifyHeader* header) {
    // Mode 2 is the freeform editor. A spec without a mode pointer counts as outside it.
    bool editor = spec->sectionMode && *spec->sectionMode == 2;
    if (!editor && header->item == 5) {
        if (header->code == notifyListViewClick && spec->onSectionRow)
            spec->onSectionRow(getListViewCurrentRow(header->from), 1);
        return 1;
    }
    if (header->code == notifyToolTipText) {
        if (spec->sectionToolTip) ((ToolTipRequest*)header)->text = spec->sectionToolTip(header);
        return 1;
    }
    return 0;
}

// In the freeform editor the pointer over the drawing canvas (item 19) works the
// current tool; elsewhere in the dialog it is the arrow.
intptr_t sectionPointer(WindowRef window, const ModalProcedureSpec* spec, intptr_t lng) {
    if (!spec->sectionMode || *spec->sectionMode != 2) return 0;
    int16_t x = lowWordSigned(lng), y = highWordSigned(lng);
    dialogPlacementPoint.x = x;
    dialogPlacementPoint.y = y;
    PixelRect client, canvas;
    getClientRectOnScreen(window, &client);
    getDialogItemScreenRect(window, sectionCanvasItem, &canvas);
    // The canvas rectangle is in screen pixels, so the client point is moved there before the
    // comparison. All four edges count as inside.
    int32_t sx = client.left + x, sy = client.top + y;
    bool onCanvas = getDialogItem(window, sectionCanvasItem) && sx >= canvas.left && sx <= canvas.right &&
                    sy >= canvas.top && sy <= canvas.bottom;
    if (onCanvas) pressCurrentTool();
    else showArrowCursor();
    return 0;
}

}  // namespace

// Checks a typed cell and stores it in the flat, row-by-row table. With three columns starting at
// 1, row 2 and column 3 give c = 2 and place 2 * 3 + 2 = 8. False means that nothing was stored
// and the old value stands; this covers a missing table and empty text too.
bool storeListViewCell(const ListViewCellTable* table, int32_t row, int32_t column, const char* text) {
    if (!table || row < 0 || row >= table->rowCount || !text || !*text) return false;
    if (column < table->firstColumn || column >= table->firstColumn + table->columnCount) return false;
    int32_t c = column - table->firstColumn;
    // The whole text one number: "4abc" is none, as in every field.
    if (table->integerColumns && table->integerColumns[c]) {
        int32_t v;
        // Both limits are exclusive: a lower limit of 0 and an upper limit of 10 admit 1 to 9.
        if (!parseIntField(text, &v) || v <= table->integerLower || v >= table->integerUpper) return false;
        table->values[row * table->columnCount + c] = (double)v;
        return true;
    }
    double v;
    if (!parseRealField(text, &v)) return false;   // within the fields' bounds, as every field
    table->values[row * table->columnCount + c] = v;
    return true;
}

// Finds the spec of the window and lets its flags decide which messages matter. A window without a
// running spec, or a message its pattern does not use, gets 0.
intptr_t patternedDialogProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return 0;
    ModalProcedureSpec* spec = specOf(window);
    if (!spec) return 0;
    switch (message) {
    case msgInitDialog:
        // Binding comes first, so that a dialog opened from within an initialiser gets an entry of
        // its own and does not find this one unbound.
        bindWindow(window);
        return initialise(window, spec);
    case msgCommand: return command(window, spec, word, lng);
    case msgPaint:
        // The animation preview is drawn at every paint; the others paint once.
        if (has(spec, patternAnimation)) {
            if (spec->paint) spec->paint(window);
            return 1;
        }
        // The section dialog's canvas (its preview) is put back whenever it is exposed.
        if (has(spec, patternSectionEditor) && lng != 0) {
            if (spec->paint) spec->paint(window);
            return 1;
        }
        // Patterns that do not paint leave here, and so does a second paint after the first one.
        // initialise() resets the mark for each new run.
        if (!(has(spec, patternPaintsOnce) || has(spec, patternSectionEditor)) || spec->painted) return 0;
        if (spec->paint) spec->paint(window);
        spec->painted = 1;
        return 1;
    case msgHorizontalScroll:
    case msgVerticalScroll:
        if (!has(spec, patternAnimation)) return 0;
        // The callback follows the dragged thumb alone, but the other scroll codes are still
        // answered with 1.
        if (lowWord(word) == scrollThumbTrack && spec->onTrackbar) spec->onTrackbar(window);
        return 1;
    case msgMouseMove:
        if (has(spec, patternPointerHover)) {
            if (spec->pointerMoved) spec->pointerMoved(window, lowWordSigned(lng), highWordSigned(lng));
            return 1;
        }
        return has(spec, patternSectionEditor) ? sectionPointer(window, spec, lng) : 0;
    case msgLeftButtonDown:
    case msgRightButtonDown:
        return has(spec, patternSectionEditor) ? sectionPointer(window, spec, lng) : 0;
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (!header) return 0;
        if (has(spec, patternSectionEditor)) return sectionNotify(spec, header);
        if (has(spec, patternContourLevels) && header->item == contourLevelListItem) {
            // The level list is a window of its own: its edit is remembered while it runs.
            if (header->code == notifyListViewBeginEdit) {
                labelEditControl = header->from;
                return 1;
            }
            if (header->code == notifyListViewEndEdit) {
                auto* edit = (ListViewEditNotify*)lng;
                // The text is stored under the table's first column whichever column was edited,
                // while the list shows it in the edited one. A refused text is not written to the
                // list.
                if (storeListViewCell(spec->cells, edit->row, spec->cells ? spec->cells->firstColumn : 0, edit->text))
                    setListViewCell(header->from, edit->row, edit->column, edit->text);
                // Cleared for accepted and refused text alike; otherwise command() would go on
                // ignoring that handle.
                labelEditControl = nullptr;
            }
            return 1;
        }
        if (!has(spec, patternListView) || header->item != spec->listItem) return 0;
        if (header->code == notifyListViewClick) {
            // The row is kept in the spec as well as passed on, so other callbacks can read the
            // choice later.
            spec->currentRow = getListViewCurrentRow(header->from);
            if (spec->onListClick) spec->onListClick(window, spec->currentRow);
            return 1;
        }
        if (header->code == notifyListViewEndEdit) {
            auto* edit = (ListViewEditNotify*)lng;
            if (storeListViewCell(spec->cells, edit->row, edit->column, edit->text) && edit->row >= 0)
                setListViewCell(header->from, edit->row, edit->column, edit->text);
            labelEditControl = nullptr;
            return 1;
        }
        return 1;
    }
    default: return 0;
    }
}

// Runs a dialog to its end and returns its result. Up to 16 may be nested; a further one is not
// started and gives -1, so callers should not use -1 as a result of their own.
intptr_t runPatternedDialog(ModalProcedureSpec* spec, uint16_t templateNumber, WindowRef owner) {
    if (runningCount >= 16) return -1;
    // The entry must be on the stack before the run starts, because the first messages arrive
    // during the call below and look for their spec.
    runningDialogs[runningCount++] = RunningDialog{spec, nullptr};
    intptr_t result = runModalDialog(templateNumber, owner, patternedDialogProc);
    // The modal call has returned, so any dialog nested in this one has ended too and the top
    // entry is the one pushed above.
    --runningCount;
    return result;
}

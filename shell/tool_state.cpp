// Tool switching: the routines behind the tool entry points of session/tool_state.h.
// The tools themselves belong to the subsystems that own them; the start, press and
// exit routines are reached from here.
// LEAST: of the tools, the curve drawing tools (1 to 5), the selection tools (10 to
// 18, 91), the greenhouse column-line and section tools (81, 82) and the zoom dial's
// rubber-band zoom act, and the greenhouse neutral tool (80) presses nothing; the
// surface, reshape, contour, mesh, section-plane, grid-plane, trackball and joint tools
// become current and show their coordinate bar, and a press in the view says plainly
// that the tool is not available yet.
#include "shell/mesh_transform_tools.h"
#include "shell/tool_state.h"

#include "greenhouse/model_direction.h"
#include "greenhouse/picked_member_panels.h"
#include "greenhouse/sun_dome.h"
#include "greenhouse/sunshine_analysis.h"
#include "greenhouse/sunshine_panel.h"
#include "greenhouse/sunshine_probe.h"
#include "platform/cursors.h"
#include "session/view_requests.h"
#include "shell/main_loop.h"
#include "graphics/rendering/gl_solids.h"
#include "greenhouse/greenhouse_views.h"

#include "results/curve_plot.h"
#include "results/mohr_circle.h"
#include "results/yield_surface.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/analysis_menus.h"
#include "shell/slip_circle_window.h"
#include "shell/menu_states.h"

#include "analysis/options/results_discard.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/windows/triad_panel.h"
#include "geometry/curve_drawing_tools.h"
#include "geometry/curve_intersection.h"
#include "geometry/curve_reshape.h"
#include "geometry/primitive_tools.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_box.h"
#include "graphics/views/view_navigation.h"
#include "mesh/marked_edge_chains.h"
#include "mesh/mesh_regions.h"
#include "results/clipping_plane.h"
#include "results/cross_planes.h"
#include "results/dynamic_response.h"
#include "results/parallel_planes.h"
#include "results/flow_discharge.h"
#include "results/flow_path.h"
#include "results/contour_probe.h"
#include "results/multi_step_view.h"
#include "results/nodal_value_window.h"
#include "results/support_forces.h"
#include "results/result_menus.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "platform/keys_and_time.h"
#include "shell/object_list_window.h"
#include "shell/pointer_polling.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const toolNames[] = {
    "", "Straight Line", "Circle", "Ellipse", "Curve", "Rectangle", "Surface", "Sphere", "Cylinder", "Torus",
    "Select node", "Select curve", "Select surface", "Select region boundary", "Select surface mesh",
    "Select volume mesh", "Select line element", "Select surface element", "Select volume element",
    "Reshape curve", "Reshape surface", "Mark contour", "Move mesh", "Rotate mesh", "Resize mesh",
    "Parallel planes", "Orthogonal planes", "Clipping plane", "Move grid plane", "Resize grid plane"};

void reportToolNotAvailable(int16_t tool) {
    const char* name = tool > 0 && tool < (int16_t)(sizeof toolNames / sizeof toolNames[0]) ? toolNames[tool]
                       : tool == toolTrackball                                                ? "Virtual trackball"
                                                                                              : "This tool";
    reportCommandNotAvailable(name);
}

// The grid tools show the grid, also while it is not available to the grid commands.
void startGridTool() {
    if (!gridPlanes.gridShown) {
        gridPlanes.gridShown = 1;
        redrawGraphicView(0, false, true);
    }
}

// A drag of a grid tool from the face under the press: each stretch longer than the drag
// step moves the origin or the range, and the bar shows the origin as it goes. No face
// under the press: the release is awaited and nothing changes.
void pressGridTool(int16_t tool) {
    const bool shift = isKeyDown(keyShift);
    PixelPoint last = getPointerInViewWindow();
    int16_t face = findGridFaceUnderCursor(last.x, last.y);
    if (face < 0) {
        while (isPointerButtonDown()) pollPointerInView();
        return;
    }
    const int32_t step = gridDragStepPixels();
    bool moved = false;
    while (isPointerButtonDown()) {
        PixelPoint at = pollPointerInView();
        if (at.x != last.x || at.y != last.y) moved = true;
        if (std::abs(at.x - last.x) <= step && std::abs(at.y - last.y) <= step) continue;
        bool changed = tool == toolResizeGridPlane ? resizeGridRange(last, at, face)
                       : shift                     ? shiftGridRange(last, at, face)
                                                   : stepGridOriginAlongNormal(last, at, face);
        if (!changed) continue;
        redrawGraphicView(0, false, true);
        refreshCoordinateValues();
        last = at;
    }
    if (moved) redrawGraphicView(0, true, true);
}

void startTool(int16_t code) {
    if (code == toolMoveGridPlane || code == toolResizeGridPlane) {
        startGridTool();
        return;
    }
    if (code >= toolSelectLineElement && code <= toolSelectVolumeElement)
        elementSelectKind = (int16_t)(code - toolSelectLineElement + 1);
    if (code == toolSelectRegionBoundary) startRegionTool();
    else if (code == toolClippingPlane) startClipPlaneTool();
    else if (code == toolOrthogonalPlanes) startCrossPlaneTool();
    else if (code == toolParallelPlanes) startParallelPlaneTool();
    else if (code == toolTrackball) cubeLockMode == 1 ? startEdgeRotateMode() : startFaceTurnMode();
    else if (code == toolReshapeSurface) startPrimitiveReshapeTool();
    else if (code == toolReshapeCurve) startCurveReshapeTool();
    else if (isMeshTransformTool(code)) startMeshTransformTool(code);
    else if (isGreenhouseEditTool(code)) startGreenhouseEditTool(code);
    else if (startPrimitiveTool(code)) {
    } else if (!startCurveDrawingTool(code)) startSelectionTool(code);
}

bool mayStartShellTool(int16_t code) {
    if (!isGeometryTool(code)) return true;
    if (safetyFactorWindow || safetyFactorWindowState().restoringTool) return true;
    // The discharge panel draws and reshapes section lines of its own, gone with it.
    if (dischargePanel && isDischargeModeTool(code)) return true;
    return confirmDiscardResults(1, "Editing the model geometry", 1);
}

// Tool 21 is the contour probe unless a command lends it to a curve plot, the object
// probe, the seepage probe or the flow path.
bool contourProbeOwnsTool() {
    int16_t command = toolState[wordCurrentCommand];
    return command != pierceLineCommand && command != dataInfoCommand && command != flowPathCommand &&
           command != commandFlowPathWindow;
}

// The object probe presses as the contour probe does; the Mohr circle and yield surface
// probes have their own presses.
bool pressProbesContour() {
    int16_t command = toolState[wordCurrentCommand];
    return command == dataInfoCommand ||
           (contourProbeOwnsTool() && command != commandMohrCircleWindow && command != commandYieldSurfaceWindow);
}

void leaveShellTool() {
    int16_t tool = toolState[wordCurrentTool];
    if (tool == toolSelectRegionBoundary) {
        leaveRegionTool();
    } else if (tool == toolClippingPlane) {
        toolState[wordCurrentTool] = toolNone;
        exitClipPlaneTool();
    } else if (tool == toolOrthogonalPlanes) {
        toolState[wordCurrentTool] = toolNone;
        exitCrossPlaneTool();
    } else if (tool == toolParallelPlanes) {
        toolState[wordCurrentTool] = toolNone;
        exitParallelPlaneTool();
    } else if (tool == toolTrackball) {
        toolState[wordCurrentTool] = toolNone;
        if (cubeLockMode == 1) leaveEdgeRotateMode();
        else leaveFaceTurnMode();
    } else if (tool == toolReshapeSurface) {
        toolState[wordCurrentTool] = toolNone;
        leavePrimitiveReshapeTool();
    } else if (tool == toolReshapeCurve) {
        toolState[wordCurrentTool] = toolNone;
        leaveCurveReshapeTool();
    } else if (isMeshTransformTool(tool)) {
        leaveMeshTransformTool(tool);
    } else if (isGreenhouseEditTool(tool)) {
        leaveGreenhouseEditTool(tool);
    } else if (leavePrimitiveTool(tool) || leaveCurveDrawingTool(tool)) {
    } else if (!(tool == toolMarkContour && isRunningCommand(flowPathCommand))) {
        if (tool == toolMarkContour && contourProbeOwnsTool()) leaveMarkContourTool();
        leaveSelectionTool(tool);
    }
    // The typed point belongs to the tool that is left.
    closeCoordinateInputBox();
    toolState[wordCurrentTool] = toolNone;
}

bool selectShellTool(int16_t code) {
    if (toolState[wordCurrentTool] == toolBaseCurvePick && relativeLinePanelOpen)
        toolState[wordCurrentTool] = toolStraightLine;
    if (code == toolState[wordCurrentTool]) return false;
    if (!mayStartShellTool(code)) return false;
    leaveCurrentCommand(code);
    leaveShellTool();
    toolState[wordCurrentTool] = code;
    pickedObjectKind = 0;
    if (objectListWindow) closeObjectListWindow(code);
    startTool(code);
    rebuildElementOrientationMenu();
    showToolInCoordinateBar(toolState[wordCurrentTool]);
    // The new tool's bar is what a return to the view brings back until its first pick.
    keepShownNumbers();
    if (code != toolBaseCurvePick) updateToolButtonStates();
    closeTransientResultPanels();
    // The Intersect panel follows a switch to the pick tool of another of its kinds.
    if (intersectionPanel && (code == toolSelectCurve || code == toolSelectSurface || code == toolSelectSurfaceMesh ||
                              code == toolSelectVolumeMesh))
        showIntersectionObjectKind();
    return true;
}

namespace {

// The pointer's angle on the direction circle turns the house while the button is held;
// a double click on the circle opens "Model Direction".
bool dragDirectionCircle(PixelPoint start) {
    double a0 = 0, a1 = 0;
    if (!hitDirectionCircle(start, &a0)) return false;
    if (takeDoubleClickFlag()) {
        openModelDirectionDialog();
        return true;
    }
    directionCircle.dragStartDirection = modelDirection;
    PixelPoint last = start;
    bool moved = false;
    double angle = a0;
    while (isPointerButtonDown()) {
        const PixelPoint p = pollPointerInView();
        showFingerCursor();
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        if (!hitDirectionCircle(p, &angle)) continue;
        a1 = angle;
        applyDirectionDrag(a0, a1);
        refreshSunshineAnalysis();
        moved = true;
    }
    // The release's place is the drag's last: a move and the release may come in one poll.
    PixelPoint end = pointerState.position;
    if (getQueuePointer(&end) != currentViewWindow) end = pointerState.position;
    if ((end.x != start.x || end.y != start.y) && hitDirectionCircle(end, &angle)) a1 = angle, moved = true;
    if (moved) {
        applyDirectionDrag(a0, a1);
        refreshSunshineAnalysis();
    }
    return true;
}

void dragSunDome(PixelPoint start) {
    auto step = [](PixelPoint p) {
        if (!dragSunDomeTo(p.x, p.y)) return;
        redrawGraphicView(0, false, false);
    };
    step(start);
    PixelPoint last = start;
    while (isPointerButtonDown()) {
        const PixelPoint p = pollPointerInView();
        showFingerCursor();
        // A poll that took the release leaves the sun where the press put it.
        if (!isPointerButtonDown() || (p.x == last.x && p.y == last.y)) continue;
        last = p;
        step(p);
    }
}

void pressGreenhouseNeutralTool() {
    // The press's own place, not the last hover's, nor a move queued behind the press.
    const PixelPoint p = getPointerInViewWindow();
    if (dragDirectionCircle(p)) return;
    if (sunshineAnalysisWindow) return;
    if (!lightSourcePanel && glSolids.sunDomeShown) dragSunDome(p);
    // With the sun's window open, the press probes the house's envelope.
    else if (lightSourcePanel) trackSunshineProbeDrag(p);
}

}  // namespace

void pressShellTool() {
    int16_t tool = toolState[wordCurrentTool];
    showToolInCoordinateBar(tool);
    if (tool == toolGreenhouseGeometry || tool == toolGreenhouseSections || tool == toolGreenhouseJoints) {
        pressGreenhouseEditTool();
        return;
    }
    // The neutral tool edits nothing: it turns the house on its direction circle, moves
    // the sun over the dome, and the sunshine point, when its window is open, is picked
    // by the view after the tool's press.
    if (tool == toolGreenhouseNeutral) {
        pressGreenhouseNeutralTool();
        return;
    }
    if (tool == toolSelectRegionBoundary) {
        clickRegionTool();
        return;
    }
    // Before the selection tools' press, which takes the double-click flag.
    if (tool == toolTrackball) {
        pressRotateTool();
        return;
    }
    if (tool == toolReshapeSurface) {
        pressPrimitiveReshapeTool();
        return;
    }
    if (isMeshTransformTool(tool)) {
        pressMeshTransformTool(tool);
        return;
    }
    // While the Safety Factor window is open the tool drags its slip surfaces.
    if (tool == toolReshapeCurve && pressSafetyFactorSurface()) return;
    if (tool == toolReshapeCurve) {
        pressCurveReshapeTool();
        // A picked handle makes Clear and a landed move Undo available.
        updateEditMenuState();
        return;
    }
    if (pressPrimitiveTool(tool) || pressCurveDrawingTool(tool)) {
        refreshCoordinateValues();
        refreshLocalAxisPanel();
        return;
    }
    if (tool == toolMarkContour && isFlowPathCommand()) {
        trackFlowPathMouse();
        return;
    }
    if (tool == toolMarkContour && isYieldSurfaceCommand()) {
        pickYieldSurfacePoint(pointerState.position.x, pointerState.position.y);
        return;
    }
    if (tool == toolMarkContour && isCurvePlotRunning()) {
        pressCurvePlotInView(pointerState.position.x, pointerState.position.y, takeDoubleClickFlag());
        return;
    }
    if (tool == toolMarkContour && isMohrCircleCommand()) {
        PixelPoint last = pointerState.position;
        if (pressMohrInView(last.x, last.y) == mohrDragNone) return;
        while (isPointerButtonDown()) {
            const PixelPoint p = pollPointerInView();
            if (p.x == last.x && p.y == last.y) continue;
            last = p;
            dragMohrInView(p.x, p.y);
        }
        releaseMohrInView();
        return;
    }
    // Before the selection tools, which take the double click for themselves.
    if (tool == toolMarkContour && pressProbesContour()) {
        pressMarkContourTool();
        return;
    }
    // The clipping plane's double click regroups its plane: before the selection tools too.
    if (tool == toolClippingPlane) {
        trackClipPlaneMouse();
        return;
    }
    // The cross planes' double click squares a plane: before them as well.
    if (tool == toolOrthogonalPlanes) {
        trackCrossPlaneMouse();
        return;
    }
    // The parallel planes' double click turns them: before the selection tools as well.
    if (tool == toolParallelPlanes) {
        trackParallelPlaneMouse();
        return;
    }
    if (pressSelectionTool(tool)) {
        refreshLocalAxisPanel();
        if (tool == toolSelectNode) {
            refreshMultiStepGraph();
            redrawDynamicResponseGraph();
            takeNodalValuePick();
        }
        redrawNodalForceDisplay();
        return;
    }
    if (tool == toolMoveGridPlane || tool == toolResizeGridPlane) {
        pressGridTool(tool);
        return;
    }
    if (tool == toolZoomDial) {
        zoomToRubberBandWindow();
        return;
    }
    // The Edge to Curve panel picks element edges with no tool current.
    if (tool == toolNone && isRunningCommand(commandEdgeToCurve)) {
        pickElementEdges(pointerState.position, isKeyDown(keyShift));
        return;
    }
    if (tool != toolNone) reportToolNotAvailable(tool);
    // With no tool the press moves the 3-D cursor over the grid.
    else if (gridPlanes.gridShown) {
        bool shown = threeDCursorShown;
        dragInputPointWithSnap();
        if (!shown) updateToolButtonStates();
    }
}

}  // namespace

void registerShellToolRoutines() {
    registerToolRoutines(ToolRoutines{
        .selectTool = selectShellTool,
        .leaveCurrentTool = leaveShellTool,
        .pressCurrentTool = pressShellTool,
        .mayStartTool = mayStartShellTool,
    });
}

// Dispatch of repaint, press and close to the owner of a window.
#include "shell/pane_repaint.h"

#include "attributes/windows/boundary_window.h"
#include "geometry/curve_reshape.h"
#include "geometry/primitive_reshape.h"
#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/crack_tip_marks.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/camera_view.h"
#include "graphics/views/data_info_window.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/views/pick_candidates.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "graphics/views/working_planes.h"
#include "greenhouse/greenhouse_views.h"
#include "greenhouse/model_direction.h"
#include "greenhouse/sun_dome.h"
#include "platform/keys_and_time.h"
#include "platform/product_variants.h"
#include "graphics/rendering/gl_solids.h"
#include "greenhouse/sunshine_probe.h"
#include "results/curve_plot.h"
#include "platform/rubber_bands.h"
#include "results/diagram_probe.h"
#include "results/value_label_tools.h"
#include "results/pointer_disc.h"
#include "mesh/mesh_editing.h"
#include "mesh/advancing_front.h"
#include "mesh/mesh_regions.h"
#include "platform/drawing_targets.h"
#include "graphics/rendering/element_marks.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_input.h"
#include "shell/document_commands.h"
#include "shell/object_list_window.h"
#include "shell/tool_button_states.h"
#include "platform/modeless_dialogs.h"
#include "results/animation_player.h"
#include "teaching/adaptive_process.h"
#include "results/member_diagrams.h"
#include "results/clip_section_diagram.h"
#include "results/clipping_plane.h"
#include "results/contour_probe.h"
#include "results/cross_planes.h"
#include "results/parallel_planes.h"
#include "results/section_cut_in_view.h"
#include "results/traveling_diagram_panel.h"
#include "results/result_windows.h"
#include "shell/pointer_polling.h"
#include "shell/view_images.h"

namespace {

// A press while a drag of the view runs is not taken: the drag polls through the pump.
bool viewDragRunning = false;

// Follows the pointer from the press until the button is up, calling move with the offset
// from the press point at each change (and the release).
void followRightDrag(PixelPoint start, void (*move)(int32_t dx, int32_t dy)) {
    PixelPoint last = start;
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        move(p.x - start.x, p.y - start.y);
        last = p;
    }
    // The release may come with the last move.
    PixelPoint p = pointerState.position;
    if (p.x != last.x || p.y != last.y) move(p.x - start.x, p.y - start.y);
}

ContourScaleFrameRecord dragBase;

// A right press on the contour scale drags the scale, one on the captions the captions;
// either takes the press, moved or not.
bool dragLegendInView() {
    PixelPoint start = pointerState.position;
    getQueuePointer(&start);
    dragBase = ContourScaleFrame;
    if (isOnContourScale(start.x, start.y)) {
        followRightDrag(start, [](int32_t dx, int32_t dy) {
            moveContourScale((int16_t)(dragBase.barLeft + dx), (int16_t)(dragBase.scaleTop + dy));
        });
        return true;
    }
    if (isOnResultCaptions(start.x, start.y)) {
        followRightDrag(start, [](int32_t dx, int32_t dy) {
            setCaptionPosition((int16_t)(dragBase.captionX + dx), (int16_t)(dragBase.captionY + dy));
        });
        return true;
    }
    return false;
}

void pressInView(uint32_t message) {
    if (message == msgRightButtonDown) {
        if (dragLegendInView()) return;
        // A right press that ends where it began opens the tool's Input box, or in the
        // curve tool the list of the curves under it.
        // On a supported node in symbol mode it turns the node's symbol instead.
        if (!dragPanInView() && !showSymbolDirectionMenu() && !showPickPopupMenu()) openToolInputOnRightClick();
        return;
    }
    // The middle button turns the view with a trackball over the model.
    if (message == msgMiddleButtonDown) {
        rotateViewInMainWindow();
        return;
    }
    if (message != msgLeftButtonDown) return;
    if (takePressForViewCapture()) return;
    // The volume mesher's front takes the press: the step click of a visualized run, or
    // peeling a front kept for inspection.
    if (takeViewPressForFront(pointerState.position.x, pointerState.position.y)) return;
    // While the Camera View is in front a click places the camera.
    if (isGreenhouseVariant() ? placeCameraOnGreenhouseFloor() : placeCameraOnPress()) return;
    // With the traveling load's diagrams open, a press on a load of the train drags the
    // train along its path; one on an envelope's value label picks its position.
    if (beginTravelingTrainDrag(pointerState.position)) {
        PixelPoint last = pointerState.position;
        while (isPointerButtonDown()) {
            PixelPoint p = pollPointerInView();
            if (p.x == last.x && p.y == last.y) continue;
            dragTravelingTrain(p);
            last = p;
        }
        endTravelingTrainDrag(pointerState.position);
        return;
    }
    if (handleTravelingDiagramClick(pointerState.position)) return;
    // A click on a shown member diagram picks a point of it for the probe; with Shift,
    // on another diagram, it pairs the two.
    if (!isKeyDown(keyControl) && !isKeyDown(keyAlt) && handleDiagramPick(pointerState.position, isKeyDown(keyShift)))
        return;
    // A window the tool's press drags out may pair two separated diagrams.
    rubberBandWindow.mode = windowModeNone;
    pressCurrentTool();
    if (rubberBandWindow.mode != windowModeNone) pairDiagramsInWindow(rubberBandWindow.rect, rubberBandWindow.mode);
    // With the sunshine analysis open a click on the floor picks its point.
    if (sunshineAnalysisWindow && (!cameraViewWindow || cameraOn)) pickSunshineFloorPoint();
}

}  // namespace

void repaintWindowByRole(WindowRef window) {
    if (window && window == animationPlayerWindow()) {
        repaintAnimationPlayer();
        return;
    }
    if (window && window == viewImageWindow()) {
        repaintViewImageWindow();
        return;
    }
    if (window && window == adaptiveProcessWindow) {
        redrawAdaptiveProcessWindow();
        return;
    }
    // The view shows its canvas and the selection over it; the other windows keep
    // their picture in their back buffer.
    if (window && window == currentViewWindow && OutputTarget == outputToCanvas) {
        HoverState hover = takeHoverState();
        presentMainViewImage();
        redrawDiagramProbeTip();
        redrawLabelToolMarks();
        redrawSelectionHighlight();
        drawInfoWindowMarks();
        redrawOrientationOverlay();
        if (isRunningCommand(commandEdgeToCurve)) drawMarkedElementEdges();
        if (isCrackTipLastStep()) drawCrackTipMarks();
        if (isRunningCommand(commandMeshReshaping)) drawMeshReshapingSelection();
        if (isRunningCommand(commandMeshDeformation)) drawDeformationConditions();
        if (toolState[wordCurrentTool] == toolSelectRegionBoundary) drawSelectedRegions(false);
        if (toolState[wordCurrentTool] == toolMarkContour) drawProbeOverlays();
        if (frameSectionPanel) drawFrameSectionCutInView();
        if (toolState[wordCurrentTool] == toolClippingPlane) redrawClipPlaneDragOutline();
        if (sectionDiagramWindow) drawClipSectionDiagramOnView();
        if (toolState[wordCurrentTool] == toolOrthogonalPlanes) redrawCrossPlaneDragOutline();
        if (toolState[wordCurrentTool] == toolParallelPlanes) redrawParallelPlaneDragOutline();
        if (toolState[wordCurrentTool] == toolReshapeSurface || primitiveReshape.panelDriven) repaintReshapeTarget();
        if (toolState[wordCurrentTool] == toolReshapeCurve) repaintCurveReshapeTarget();
        drawCameraMarkerOverView();
        drawSunshineProbeMarker();
        if (isGreenhouseVariant()) drawLightDirectionLabel();
        if (directionCircle.shown && toolState[wordCurrentTool] == toolGreenhouseNeutral) drawDirectionCircle();
        if (isGreenhouseVariant() && glSolids.sunDomeShown) drawSunPositionLabel();
        redrawHoverState(hover);
        redrawMemberProbe();
    }
}

void pressInWindowByRole(WindowRef window, uint32_t message) {
    if (!window || window != currentViewWindow || viewDragRunning) return;
    viewDragRunning = true;
    pressInView(message);
    viewDragRunning = false;
}

void closeWindowByRole(WindowRef window) {
    if (window == currentViewWindow) {
        if (confirmCloseModel()) closeAllForQuit();
        return;
    }
    if (window == animationPlayerWindow()) closeAnimationPlayer();
    else if (window && window == viewImageWindow()) closeImageWindow();
    else if (window && window == adaptiveProcessWindow) closeAdaptiveProcessWindow();
    else if (window == objectListWindow) closeObjectListWindow(0);
    else if (window == dataInfoWindow || window == constructPlanePanel || window == cameraViewWindow)
        leaveCurrentCommand(commandNone);
    else if (window == coordinateInputBox) closeCoordinateInputBox();
    else if (window == frameSectionPanel || (window && (window == sectionDiagramWindow || window == curvePlotState().window)))
        leaveCurrentCommand(commandNone);
    else {
        closeWindowQuietly(window);
        if (window == activePanel) activePanel = nullptr;
    }
    updateToolButtonStates();
}

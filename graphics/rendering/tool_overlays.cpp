// The overlay pass of the tools, attribute windows and member diagrams.
// LEAST: the drawing tools' rubber bands, the view box, the section planes and the
// result probes are not built: their windows never open, so their overlays draw
// nothing. The selection highlight is the views' own.
#include "graphics/rendering/mesh_check_drawing.h"
#include "graphics/rendering/tool_overlays.h"

#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/water_table_overlay.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "geometry/relative_lines.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/line_element_symbols.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/rainfall_overlay.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_box.h"
#include "graphics/views/views.h"
#include "mesh/defining_line.h"
#include "model/project_setup.h"
#include "platform/product_variants.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/clipping_plane.h"
#include "results/curve_plot.h"
#include "results/flow_discharge.h"
#include "results/flow_path.h"
#include "results/member_diagrams.h"
#include "results/parallel_planes.h"
#include "results/section_cut_in_view.h"
#include "results/traveling_load_panel.h"
#include "results/yield_surface.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/view_menu.h"

int32_t cursorTipSerial = 100000;
uint8_t curveOverlayHidden = 0;

int32_t nextCursorTipSerial() {
    if (++cursorTipSerial > 200000) cursorTipSerial = 100000;
    return cursorTipSerial;
}

namespace {
void drawGreenhouseLoadIndicators() {
    const GreenhouseViewHooks* hooks = greenhouseViewHooks();
    if (!isGreenhouseVariant() || !hooks || !hooks->loadIndicators || !currentViewWindow) return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    hooks->loadIndicators();
    selectForegroundPenAndBrush();
    copyDcToMainViewWindow(ViewCanvas.dc);
}
}  // namespace

void drawActiveToolOverlays() {
    drawAttributeWindowOverlays(viewSwitches[viewSwitchBoundaryConditions] != 0, viewSwitches[viewSwitchLoads] != 0,
                                viewSwitches[viewSwitchFieldBoundary] != 0);
    drawRainfallWindowOverlay();
    drawTravelingLoadOverlay();
    drawGreenhouseLoadIndicators();
    redrawSymbolsWithReactions(false);
    if (DisplayMode != displayWireframe && !DisplayFlags[flagFastRedraw] && !DisplayFlags[flagFrameMembersShaded])
        drawMemberDiagramOverlay();
    // The curve and node highlights leave themselves out (curvesLeftOutOfPicture).
    const bool curvesOut = curveOverlayHidden != 0;
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode: case toolSelectCurve: case toolSelectSurfaceMesh: case toolSelectVolumeMesh:
    case toolSelectLineElement: case toolSelectSurfaceElement: case toolSelectVolumeElement: case toolBaseCurvePick:
    case toolGreenhouseNeutral: case toolGreenhouseSections: case toolGreenhouseJoints:
    // The greenhouse geometry tool redraws its highlight once: twice would take an inverted one off again.
    case toolGreenhouseGeometry:
        redrawSelectionHighlight();
        break;
    case toolStraightLine:
        if (!curvesOut) drawBaseCurveHighlight();
        break;
    case toolTrackball: drawRotateToolViewBox(); break;
    default:
        break;
    }
    if (showNodesOnCurves && !curvesOut) drawCurveNodeMarkersToBuffer();
    drawExtrusionSources();
    drawUnclosedSurfaceGaps();
    drawFloatingCubeIntoView();
    if (dischargePanel) drawDischargeOverlay();
    if (flowPathPanel) drawFlowPathOverlay();
    if (frameSectionPanel) drawFrameSectionCutInView();
    drawPickedStressMarkerOverlay();
    drawCurvePlotOverlay();
    // Over the window, after everything the overlays copied there.
    if (toolState[wordCurrentTool] == toolClippingPlane) redrawClipPlaneOverlay();
    if (toolState[wordCurrentTool] == toolParallelPlanes) redrawParallelPlaneOverlay();
    drawTravelingPreviewOverlay();
}

void drawToolOverlaysClearOfMemberDiagrams() {
    const uint8_t kept = curveOverlayHidden;
    if (findLatestDiagramKind() >= 0) curveOverlayHidden = 1;
    drawActiveToolOverlays();
    curveOverlayHidden = kept;
}

void drawContourViewOverlays() {
    // A repaint from the snapshot or the kept frame leaves the nodes where the last view put them.
    projectAllNodesToScreen();
    const uint8_t kept = curveOverlayHidden;
    if (findLatestDiagramKind() < 0) curveOverlayHidden = 1;
    drawActiveToolOverlays();
    curveOverlayHidden = kept;
}

bool curvesLeftOutOfPicture() {
    if (curveOverlayHidden) return true;
    const bool rendered = DisplayMode == displayShaded || DisplayMode == displayTranslucent ||
                          DisplayMode == displayShadedWithLines || DisplayMode == displaySurfacePlot;
    return rendered && findLatestDiagramKind() >= 0;
}

void drawExtrusionSources() {
    double ends[2][3];
    if (!currentViewWindow || !definingLineOverlay(ends)) return;
    int32_t a[2], b[2];
    projectPointToWindow(ends[0], a);
    projectPointToWindow(ends[1], b);
    // Into the view's image, so that the window's repaint keeps it.
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    selectBluePen();
    setCopyPenMode();
    moveToPoint(a[0], a[1]);
    lineToPoint(b[0], b[1]);
    selectForegroundPenAndBrush();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void drawBaseCurveHighlight() {
    Curve* base = currentBaseCurve();
    if (!base || DrawingTool.toolKind != curveStraightLine || !currentViewWindow) return;
    // Into the view's image, so that the window's repaint keeps it.
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    selectPinkPen();
    setCopyPenMode();
    drawCurveObject(base, false);
    selectForegroundPenAndBrush();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

// The surface plot is painted from its own faces, with no model pass to carry the
// diagrams: they go over it, into the view's image so that the window's repaint keeps them.
// A plane model's plot paints the plane alone: its members come with their diagrams.
void drawMemberDiagramOverlay() {
    if (DisplayMode != displaySurfacePlot || frameWorkMode != 3 || !isMemberDiagramActive() || !currentViewWindow)
        return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    drawMemberDiagramPass();
    if (!isLineElementModel()) drawAllMemberLineElements();
    selectForegroundPenAndBrush();
    copyDcToMainViewWindow(ViewCanvas.dc);
}
// Member diagrams are drawn over the model while the frame shows its results.
void drawMemberDiagramsInScene() {
    if (isInfluenceLineShown()) drawInfluenceLinePass();
    else if (frameWorkMode == 3 && isMemberDiagramActive()) drawMemberDiagramPass();
}
// The water table of View > "Show Water Table" goes into the scene itself, so that a
// picture drawn without the overlay pass (a print, the deformed shape) carries it; the
// other attribute symbols come with the overlay pass. An OpenGL frame's read-back covers
// what the window layer draws inside it: the overlay pass draws the water table then.
void drawShownAttributeOverlays() {
    if (!isGlFrameOpen()) redrawWaterTableWindow(1);
}
void drawGeometryLinkLines() {}

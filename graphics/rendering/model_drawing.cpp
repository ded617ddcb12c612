// The redraw entry point and the drawing pass of the graphic window.
// LEAST: of the renderers it chooses, the model drawing (window system and OpenGL),
// the OpenGL shaded and translucent images and the depth-cued wireframe are built.
// Hidden lines, outlines, broken mesh, stereo pairs, the software shaded image and
// every result display arrive with their subsystems; until then their rows draw the
// plain model, and the Render menu says so when they are chosen.
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/volume_front_drawing.h"
#include "mesh/volume_front.h"

#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/clipped_views.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_grid.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/views/model_layers.h"
#include "graphics/rendering/model_line_redraws.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stereo_pairs.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_scrolling.h"
#include "graphics/views/view_slots.h"
#include "graphics/views/views.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/print_job_state.h"
#include "platform/product_variants.h"
#include "results/contours_animation.h"
#include "results/deformed_shape.h"
#include "results/flow_discharge.h"
#include "results/flow_path.h"
#include "results/member_diagrams.h"
#include "results/phreatic_surface.h"
#include "results/sections_isosurfaces.h"
#include "results/surface_plot.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <GL/gl.h>

void (*redrawRouteObserver)(const char* renderer) = nullptr;
void (*redrawWrapper)(int16_t kind, bool updateScrollRange, bool rebuild) = nullptr;

namespace {

constexpr int32_t snapshotNodeLimit = 9999;

struct ModelDrawingUnit {
    const GreenhouseViewHooks* greenhouse = nullptr;
};
ModelDrawingUnit& modelDrawingUnit() {
    static ModelDrawingUnit unit;
    return unit;
}

void route(const char* renderer) {
    if (redrawRouteObserver) redrawRouteObserver(renderer);
}

// OpenGL pictures go to the view image; printing and the empty target draw by the window system.
bool glDrawing() {
    return isOpenGlDrawing() &&
           (OutputTarget == outputToWindow || OutputTarget == outputToCanvas || OutputTarget == outputToBitmap);
}

void clearDrawnMarks() { DisplayFlags[flagContourDrawn] = 0; }

// The greenhouse's line pictures (the wireframe and hidden-line modes) without OpenGL
// are its own: true when it drew.
bool greenhouseModelView(int16_t kind) {
    if (kind == 0 && renderStyle != styleWireframe && renderStyle != styleHiddenRemoved && renderStyle != styleHiddenWithBack)
        return false;
    if (kind != 0 && DisplayMode != displayWireframe && DisplayMode != displayHiddenLines && DisplayMode != displayHiddenWithBack)
        return false;
    return drawGreenhouseLinePicture(1);
}

// The hidden-line pictures: window-system and OpenGL forms.
void hiddenLines(bool rebuild) {
    if (displayedObjectScope == 2 || displayedObjectScope == 3) {
        route("renderClippingPlaneView");
        DisplayMode = displayHiddenLines;
        renderSectionScopeView(rebuild);
        return;
    }
    if (drawGreenhouseFramePictureGl(0)) return;
    if (!glDrawing() || layerFilterOn) {
        route("redrawModelHiddenLine");
        redrawModelHiddenLine(rebuild);
    } else {
        route("renderModelWithOpenGl(1)");
        renderModelWithOpenGl(1, rebuild);
    }
}

void hiddenLinesWithBack(bool rebuild) {
    if (displayedObjectScope == 2 || displayedObjectScope == 3) {
        route("renderClippingPlaneView");
        DisplayMode = displayHiddenWithBack;
        renderSectionScopeView(rebuild);
        return;
    }
    if (drawGreenhouseFramePictureGl(1)) return;
    if (!glDrawing() || layerFilterOn) {
        route("redrawModelHiddenLineDimmed");
        redrawModelHiddenLineDimmed(rebuild);
    } else {
        route("renderModelWithOpenGl(0)");
        renderModelWithOpenGl(0, rebuild);
    }
}

void shaded(bool rebuild) {
    route(rebuild ? "renderShadedView" : "rerenderShadedView");
    rebuild ? renderShadedView() : rerenderShadedView();
}
void shadedWithLines(bool rebuild) {
    route(rebuild ? "renderShadedViewWithLineOverlay" : "rerenderShadedViewWithLineOverlay");
    rebuild ? renderShadedViewWithLineOverlay() : rerenderShadedViewWithLineOverlay();
}

// The translucent image is drawn with the contouring algorithm 0 and the word put back.
void translucent(void (*draw)(bool), bool rebuild) {
    DisplayFlags[flagSavedContourAlgorithm] = (uint8_t)toolState[wordPreviewOption];
    toolState[wordPreviewOption] = 0;
    draw(rebuild);
    toolState[wordPreviewOption] = DisplayFlags[flagSavedContourAlgorithm];
}

void outline(bool rebuild) {
    DisplayMode = displayOutline;
    if (displayedObjectScope == 2 || displayedObjectScope == 3) {
        route("renderClippingPlaneView");
        renderSectionScopeView(rebuild);
        return;
    }
    route(glDrawing() ? "renderModelWithOpenGl(4)" : "redrawModelFacePass");
    if (glDrawing()) renderModelWithOpenGl(4, rebuild);
    else redrawModelFacePass(rebuild);
}

void brokenMesh() {
    route("redrawBrokenMeshView");
    redrawBrokenMeshView();
}

// The picture stretched from the snapshot to the new zoom and pan. The snapshot holds the
// picture alone: the nodes, and the faces' centre points of the contour, iso-surface and
// surface-plot pictures, take the new view, and the tools' overlays go over it afresh as
// the mode's full drawing puts them.
void snapshot() {
    route("redrawResultViewFromSnapshot");
    drawMainViewFromSnapshot();
    projectAllNodesToScreen();
    if ((DisplayMode == displayContours || DisplayMode == displayIsoSurfaces || DisplayMode == displaySurfacePlot) &&
        renderFaceList.faces)
        refreshCentreNodes(renderFaceList.faces, renderFaceList.faceCount);
    if (DisplayMode == displayContours) {
        drawContourViewOverlays();
        return;
    }
    const bool rendered = DisplayMode == displayShaded || DisplayMode == displayTranslucent ||
                          DisplayMode == displayShadedWithLines || DisplayMode == displaySurfacePlot;
    if (rendered) drawToolOverlaysClearOfMemberDiagrams();
    else drawActiveToolOverlays();
    redrawSurfacePickMarks();
}

void currentMode(bool rebuild);

void openGlView() {
    route("renderViewWithOpenGl");
    updateNoMemberSelectedFlag();
    renderViewWithOpenGl();
}

void byRenderStyle(bool rebuild) {
    switch (renderStyle) {
    case styleHiddenRemoved:
        if (!isDisplayOptionOn(0)) break;
        DisplayMode = displayHiddenLines;
        hiddenLines(rebuild);
        return;
    case styleShaded:
        if (!isDisplayOptionOn(1)) break;
        shaded(rebuild);
        return;
    case styleTranslucent:
        if (!isDisplayOptionOn(2)) break;
        translucent([](bool) { shaded(true); }, rebuild);
        return;
    case styleOutline:
        if (!isDisplayOptionOn(0)) break;
        outline(rebuild);
        return;
    case styleBrokenMesh:
        if (!isDisplayOptionOn(0)) break;
        brokenMesh();
        return;
    case styleShadedWithLines:
        if (!isDisplayOptionOn(1)) break;
        shadedWithLines(rebuild);
        return;
    case styleHiddenWithBack:
        if (!isDisplayOptionOn(0)) break;
        DisplayMode = displayHiddenWithBack;
        hiddenLinesWithBack(rebuild);
        return;
    default:
        break;
    }
    redrawPlainModel();
}

// The contour from its prepared values at the new view (OpenGL: from its last frame's faces).
void contours(bool rebuild) {
    route("drawContourView");
    drawContourView(rebuild);
}

// The plot's lifted faces follow the view: drawn again from the prepared values.
void surfacePlot() {
    route("drawSurfacePlotView");
    drawSurfacePlotView();
}

// The iso-surfaces built last, drawn again at the new view.
void isoSurfaces() {
    route("redrawIsoSurfaceView");
    redrawIsoSurfaceView(true);
}

void afterViewChange() {
    if (DisplayMode == displayContours && glDrawing() && isDisplayOptionOn(3)) return contours(false);
    switch (DisplayMode) {
    case displaySurfacePlot: return surfacePlot();
    case displayVectors:
        // Arrows keep their pixel lengths at every zoom: drawn again, not stretched, while
        // their results are at hand.
        if (drawVectorView()) return route("drawVectorView");
        [[fallthrough]];
    case displayShaded: case displayTranslucent: case 5: case displayHiddenLines: case displayIsoSurfaces:
    case displayOutline: case displayBrokenMesh:
    case displayShadedWithLines: case displayHiddenWithBack: case displayContours:
        // Only the pictures OpenGL draws are drawn again through it; the others (a contour
        // whose image is not kept, iso-surfaces, vectors, the broken mesh) are software
        // pictures, and both engines stretch the image taken before the change.
        if (glDrawing() && isOpenGlRenderedMode() && DisplayMode != displayContours) {
            openGlView();
        } else if (!isViewSnapshotHeld()) {
            // Nothing to stretch: a snapshot taken of the picture now would hold its legend
            // and the tools' drawing, drawn over it again. Drawn in full, it takes its own.
            currentMode(false);
        } else {
            snapshot();
        }
        return;
    default:
        if (modelTables.nodeCount > snapshotNodeLimit && isViewSnapshotHeld()) snapshot();
        else redrawPlainModel();
        return;
    }
}

void asEntered(bool rebuild) {
    switch (DisplayMode) {
    case displayShaded:
        if (isDisplayOptionOn(1)) return shaded(rebuild);
        break;
    case displayTranslucent:
        if (isDisplayOptionOn(2)) return translucent(shaded, rebuild);
        break;
    case displayHiddenLines: case displayBrokenMesh:
        if (isDisplayOptionOn(0)) return hiddenLines(rebuild);
        break;
    case displayOutline:
        if (isDisplayOptionOn(0)) return outline(true);
        break;
    case displayShadedWithLines:
        if (isDisplayOptionOn(1)) return shadedWithLines(rebuild);
        break;
    case displayHiddenWithBack:
        if (isDisplayOptionOn(0)) return hiddenLinesWithBack(rebuild);
        break;
    default:
        break;
    }
    redrawPlainModel();
}

void currentMode(bool rebuild) {
    switch (DisplayMode) {
    case displayShaded:
        if (isDisplayOptionOn(1)) return shaded(rebuild);
        break;
    case displayTranslucent:
        if (isDisplayOptionOn(2)) return translucent([](bool) { shaded(true); }, rebuild);
        break;
    case displayHiddenLines: case displayHiddenWithBack:
        // The greenhouse's menu sets the display mode itself, not the render style.
        if (isDisplayOptionOn(0))
            return (isGreenhouseVariant() ? DisplayMode == displayHiddenLines : renderStyle == styleHiddenRemoved)
                       ? hiddenLines(rebuild)
                       : hiddenLinesWithBack(rebuild);
        break;
    case displayOutline:
        if (isDisplayOptionOn(0)) return outline(rebuild);
        break;
    case displayBrokenMesh:
        if (isDisplayOptionOn(0)) return brokenMesh();
        break;
    case displayShadedWithLines:
        if (isDisplayOptionOn(1)) return shadedWithLines(rebuild);
        break;
    case displayContours:
        // A view change (a pan, a zoom) keeps the contour instead of the bare model.
        if (isDisplayOptionOn(3)) return contours(rebuild);
        break;
    case displaySurfacePlot: return surfacePlot();
    case displayIsoSurfaces: return isoSurfaces();
    case displayVectors:
        if (drawVectorView()) return route("drawVectorView");
        break;
    default:
        break;
    }
    redrawPlainModel();
}

}  // namespace

int16_t redrawGraphicView(int16_t kind, bool updateScrollRange, bool rebuild) {
    if (!currentViewWindow) return 0;
    static bool wrapped = false;
    if (redrawWrapper && !wrapped) {
        wrapped = true;
        redrawWrapper(kind, updateScrollRange, rebuild);
        wrapped = false;
        return 0;
    }
    if (volumeMeshPreviewOn) {
        redrawVolumeMeshPreview();
        return 0;
    }
    // The volume mesher's front stands for the model while it is shown.
    if (tetraMesherDisplayActive) {
        drawTetraMesherFront();
        return 0;
    }
    if (!deformedShapeOpened) deformedShapeShown = 0;
    clearDrawnMarks();
    if (updateScrollRange && !isSectionEditorViewActive()) resetProjectedBounds();
    if (!greenhouseModelView(kind)) {
        switch (kind) {
        case 0: byRenderStyle(rebuild); break;
        case 2: case 3: afterViewChange(); break;
        case 10: asEntered(rebuild); break;
        default: currentMode(rebuild); break;
        }
    }
    // The bars show where the window lies within what was just drawn.
    if (updateScrollRange) updateViewScrollBars(currentViewWindow);
    return 0;
}

const GreenhouseViewHooks* installGreenhouseViewHooks(const GreenhouseViewHooks* hooks) {
    const GreenhouseViewHooks* before = modelDrawingUnit().greenhouse;
    modelDrawingUnit().greenhouse = hooks;
    return before;
}

const GreenhouseViewHooks* greenhouseViewHooks() { return modelDrawingUnit().greenhouse; }

bool drawGreenhouseLinePicture(uint8_t depthFlag) {
    const GreenhouseViewHooks* hooks = modelDrawingUnit().greenhouse;
    if (!hooks || !hooks->modelView || !isGreenhouseVariant() || glDrawing() || stereoOn) return false;
    route("redrawGreenhouseModelView");
    hooks->modelView(depthFlag);
    return true;
}

bool drawGreenhouseFramePictureGl(uint8_t twoPass, uint8_t displaceFlag) {
    const GreenhouseViewHooks* hooks = modelDrawingUnit().greenhouse;
    if (!hooks || !hooks->openGlFrame || !isGreenhouseVariant() || !glDrawing() || stereoOn || layerFilterOn) return false;
    route(twoPass ? "renderGreenhouseFrameWithOpenGl(1)" : "renderGreenhouseFrameWithOpenGl(0)");
    hooks->openGlFrame(displaceFlag, twoPass);
    return true;
}

void redrawPlainModel() {
    if (!depthCuedOn) {
        route("redrawModelView");
        redrawModelView();
    } else if (isLineElementModel()) {
        route("redrawDepthCuedLineModel");
        redrawDepthCuedLineModel();
    } else {
        route("redrawDepthCuedModel");
        redrawDepthCuedModel();
    }
}

void redrawModelView() {
    if (!currentViewWindow) return;
    if (volumeMeshPreviewOn) {
        redrawVolumeMeshPreview();
        return;
    }
    if (renderStyle == styleParticles) return;
    if (!isPrinting()) discardViewSnapshot();
    DisplayMode = displayWireframe;
    if (stereoOn) drawModelViewStereo();
    else if (glDrawing()) drawModelViewWithOpenGl();
    else drawModelViewGdi();
}

void drawModelViewGdi() {
    selectForegroundPen();
    selectDefaultColorMap();
    beginViewDrawing(&ViewCanvas, true);
    drawModelScene();
    endViewDrawing(&ViewCanvas);
    drawActiveToolOverlays();
    redrawSurfacePickMarks();
}

// The scene drawn twice, from the view and from the view turned by the stereo angle, and
// composed into one picture. OpenGL frames are drawn once.
void drawModelViewStereo() {
    if (glDrawing()) {
        drawModelViewWithOpenGl();
        return;
    }
    double saved[9];
    saveViewMatrix(saved);
    selectForegroundPen();
    selectDefaultColorMap();
    beginViewDrawing(&ViewCanvas, true);
    drawModelScene();
    endViewDrawing(&ViewCanvas);
    captureFirstStereoImage();
    computeStereoSecondView();
    beginViewDrawing(&ViewCanvas, true);
    drawModelScene();
    endViewDrawing(&ViewCanvas);
    captureSecondStereoImage();
    composeStereoPair();
    restoreViewMatrix(saved);
    projectAllNodesToScreen();
    drawActiveToolOverlays();
    redrawSurfacePickMarks();
}

namespace {

void drawSceneObjects(bool model, void (*pen)()) {
    if (model) {
        pen();
        drawCurveObjects();
        pen();
        drawAllSurfacePrimitives();
        drawSurfacesByAssignedPropertySet();
    }
    drawMemberDiagramsInScene();
    drawShownAttributeOverlays();
}

}  // namespace

bool isModellingWorkMode() { return frameWorkMode == 1; }

BitmapRef drawViewPage(WindowRef view, void (*draw)(), double scale) {
    PixelRect client{0, 0, 0, 0};
    if (!view) return nullptr;
    getClientRect(view, &client);
    // The camera's projection has no zoom to scale: it is drawn at the view's size.
    if (!(scale > 0) || cameraOn) scale = 1.0;
    int32_t width = (int32_t)((client.right - client.left) * scale),
            height = (int32_t)((client.bottom - client.top) * scale);
    DcRef screen = width > 0 && height > 0 ? getWindowDc(view) : nullptr;
    if (!screen) return nullptr;
    DcRef page = createCompatibleDc(screen);
    releaseDc(screen);
    BitmapRef bitmap = page ? createCompatibleBitmap(page, width, height) : nullptr;
    if (!bitmap) {
        if (page) deleteDc(page);
        return nullptr;
    }
    BitmapRef previousBitmap = selectBitmap(page, bitmap);
    DcRef previous = currentDrawingDc.dc;
    PixelRect bounds = drawingBounds;
    int16_t target = OutputTarget;
    // Every window position grows by the scale: the page holds what the view shows.
    const ViewStateRecord view0 = ViewState;
    const double print0 = printScale;
    if (scale != 1.0) {
        ViewState.mainScale *= scale;
        for (int k = 0; k < 2; ++k) {
            ViewState.panOffset[k] *= scale;
            ViewState.windowOffset[k] = (int16_t)(ViewState.windowOffset[k] * scale);
            ViewState.windowCentre[k] = (int16_t)(ViewState.windowCentre[k] * scale);
        }
        // What lies outside this rectangle is not drawn: it is the page's now.
        PixelRect& r = ViewState.windowRect;
        r = PixelRect{(int32_t)(r.left * scale), (int32_t)(r.top * scale), (int32_t)(r.right * scale),
                      (int32_t)(r.bottom * scale)};
        updateScaledViewMatrix();
        printScale = scale;
    }
    currentDrawingDc.dc = page;
    drawingBounds = PixelRect{0, 0, width, height};
    eraseRectToWhite(0, 0, width - 1, height - 1);
    OutputTarget = outputToPrinter;
    draw();
    OutputTarget = target;
    if (scale != 1.0) {
        ViewState = view0;
        updateScaledViewMatrix();
        printScale = print0;
        projectVisibleNodesToScreen();
    }
    drawingBounds = bounds;
    currentDrawingDc.dc = previous;
    selectBitmap(page, previousBitmap);
    deleteDc(page);
    return bitmap;
}

void drawModelScene() {
    projectVisibleNodesToScreen();
    if (frameWorkMode == 1 || frameWorkMode == 3) {
        drawViewLogo(backgroundTitleShown);
        // Inside an OpenGL frame the grid is the frame's, blended in depth with the model.
        if (isGlFrameOpen()) drawGridBoxGl();
        else drawDrawingGrid();
        bool model = !areMemberCurvesLeftOut();
        if (!layerFilterOn) {
            drawSceneObjects(model, selectForegroundPen);
            return;
        }
        // The dimmed layers first, so that the active layers come out on top of them.
        if (!layerState.hideDimmed) {
            layerState.layerPassMode = -1;
            drawSceneObjects(model, selectDimmedForegroundPen);
        }
        layerState.layerPassMode = 1;
        drawSceneObjects(model, selectForegroundPen);
        layerState.layerPassMode = 2;
    } else if (frameWorkMode == 10) {
        selectForegroundPen();
        drawCurveObjects();
        drawMemberDiagramsInScene();
        drawShownAttributeOverlays();
    }
}

// The volume-meshing preview belongs to the volume mesher, which is not built.
void redrawVolumeMeshPreview() {}

void redrawAfterViewChange(int16_t kind, bool keepCentre) {
    clearDrawnMarks();
    updateScaledViewMatrix();
    if (keepCentre) keepModelCentreFixedOnScreen();
    setPixelOrthoProjection();
    redrawGraphicView(kind, true, false);
    repaintTeachingView();
}

// Zoomed in, the picture taken before is stretched over the view; zoomed out, the shrunk
// picture shows nothing of what lay beyond its edges (a frame zoomed in between its members
// went blank), so the model pictures are drawn again, as Zoom Out does. A contour, an
// iso-surface or a picture whose image is not kept stretches as before.
void redrawAfterWheelZoom(bool out) {
    bool again = false;
    switch (DisplayMode) {
    case displayShaded: case displayShadedWithLines: again = isDisplayOptionOn(1); break;
    case displayTranslucent: again = isDisplayOptionOn(2); break;
    case displayHiddenLines: case displayHiddenWithBack: case displayOutline: case displayBrokenMesh:
        again = isDisplayOptionOn(0);
        break;
    default: break;
    }
    redrawAfterViewChange(out && again ? -1 : 2, false);
}

// A contour takes the values of the new step or load cases, the iso-surfaces are cut
// again from them, a deformed shape takes the new step's displacements; the other
// result displays redraw the current picture.
void refreshResultDisplay() {
    const int16_t seepage = DisplayMode == displayFlowDischarge || DisplayMode == displayFlowPath ||
                                    DisplayMode == displayPhreaticSurface
                                ? DisplayMode
                                : 0;
    // The seepage tools take the new step's values before the picture is drawn again.
    if (seepage == displayFlowDischarge) computeFlowDischarge();
    else if (seepage == displayFlowPath) loadFlowPathVelocities();
    if (!refreshContourView() && !refreshSurfacePlotView() && !refreshDeformedShapeView() && !refreshIsoSurfaceView() &&
        !refreshVectorView())
        redrawGraphicView(-1, false, false);
    if (!seepage) return;
    // The plain model went under the seepage picture, which stays the display.
    DisplayMode = seepage;
    if (seepage == displayPhreaticSurface) showPhreaticSurface();
}
void refreshDeformedResultDisplay() { redrawGraphicView(-1, false, true); }
void refreshLoadCaseDisplay() {
    if (!refreshContourView() && !refreshSurfacePlotView() && !refreshDeformedShapeView() && !refreshIsoSurfaceView())
        redrawGraphicView(-1, false, true);
}

void redrawAfterAttributeChange(bool) {
    if (DisplayMode == displayShaded && isLineElementModel() && frameWorkMode == 1)
        redrawGraphicView(0, true, true);
    else
        redrawModelView();
}

// The attribute overlays have no switches of their own yet: nothing was drawn to take away.
void redrawWithoutAttributeOverlays() {}
void redrawIfAttributeOverlayShown() {}

void beginViewDrawing(OffscreenImage* image, bool clear) {
    if (!currentViewWindow) return;
    if (clear && image == &ViewCanvas) highlightKindInViewImage = 0;
    switch (OutputTarget) {
    case outputToWindow: beginWindowDrawing(currentViewWindow, clear ? 1 : 0); break;
    case outputToCanvas: case outputToBitmap: beginOffscreenDrawing(image, nullptr, nullptr, clear); break;
    default: break;
    }
}

void endViewDrawing(OffscreenImage* image) {
    if (!currentViewWindow) return;
    if (OutputTarget == outputToWindow) endWindowDrawing();
    else if (OutputTarget == outputToCanvas && image) copyDcToMainViewWindow(image->dc);
}

void endViewDrawingKeepBuffer() {
    if (!currentViewWindow) return;
    if (OutputTarget == outputToWindow) endWindowDrawing();
    else if (OutputTarget == outputToCanvas && !isPrinting() && !openGlViewFlag) refreshHoverAfterRedraw();
}

void doNothingViewHook() {}
void doNothingDrawHook(int32_t) {}

void createStockPensAndBrushes() { createPenTable(); }
void deleteStockPensAndBrushes() { deletePenTable(); }
void resetMeshedCurveDisplay() {}
void resetColourMap() { resetColorMapState(); }
void resetNodeSymbols() {}
void resetViewPalette() {}

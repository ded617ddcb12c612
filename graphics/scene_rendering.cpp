// The shaded views of the model: the full render, the re-render from the kept faces,
// each with or without a line overlay, into the view image, in software or OpenGL.
// LEAST: stereo pairs and the captured line overlay are not built, and the "Polygon"
// and "Z-Buffer" algorithms paint through the quad tree.
#include "graphics/scene_rendering.h"

#include "graphics/colour_maps.h"
#include "graphics/colour_tables.h"
#include "graphics/curve_drawing.h"
#include "graphics/element_drawing.h"
#include "graphics/face_rasteriser.h"
#include "graphics/face_shading.h"
#include "graphics/gl_model_redraw.h"
#include "graphics/gl_view.h"
#include "graphics/model_drawing.h"
#include "graphics/render_faces.h"
#include "graphics/render_switches.h"
#include "graphics/stock_pens.h"
#include "graphics/tool_overlays.h"
#include "graphics/view_projection.h"
#include "graphics/views.h"
#include "model/project_setup.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "shell/main_view_image.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

namespace {

// The previous-tool word after a full render.
constexpr int16_t afterFullRender = -144;

void renderInto(int16_t mode, bool full) {
    if (currentViewWindow) getWindowContentRect(&ViewState.windowRect, currentViewWindow);
    DisplayMode = mode;
    selectModelColorMap();
    full ? renderShadedScene(&ViewCanvas) : rerenderShadedScene(&ViewCanvas);
    if (full && DisplayFlags[flagSnapshotAfterRender] && OutputTarget != outputToPrinter) snapshotMainViewImage(true);
    drawActiveToolOverlays();
    redrawSurfacePickMarks();
    if (full) {
        toolState[wordLastCommand] = afterFullRender;
        deleteColorIndexPens();
    }
}

void curvesAndPrimitivesPass(OffscreenImage* canvas) {
    beginViewDrawing(canvas, false);
    selectForegroundPen();
    drawCurveObjects();
    selectForegroundPen();
    drawAllSurfacePrimitives();
    endViewDrawing(canvas);
}

// Lights the kept faces and paints them by the chosen algorithm.
void paintFaces(OffscreenImage* canvas, RenderFace** faces, int32_t count) {
    if (toolState[wordPreviewOption] == 1) shellSortFacesByDepth(faces, count);
    transformRenderNormalsToView();
    computeVertexLightIntensities(renderFaceList.auxiliaryVertices, renderFaceList.auxiliaryVertexCount);
    rasterizeView(canvas, faces, count, 0);
}

}  // namespace

void initRenderFaceList() { releaseRenderFaceList(); }

void renderShadedView() { renderInto(displayShaded, true); }
void renderShadedViewWithLineOverlay() { renderInto(displayShadedWithLines, true); }
void rerenderShadedView() { renderInto(DisplayMode == displayTranslucent ? displayTranslucent : displayShaded, false); }
void rerenderShadedViewWithLineOverlay() { renderInto(displayShadedWithLines, false); }

void renderShadedScene(OffscreenImage* canvas) {
    if (isLineElementModel()) DisplayFlags[flagFrameMembersShaded] = 1;
    if (isOpenGlDrawing()) renderSceneWithOpenGl(canvas, 1);
    else buildAndRenderShadedScene(canvas);
}

void rerenderShadedScene(OffscreenImage* canvas) {
    if (isOpenGlDrawing()) {
        renderSceneWithOpenGl(canvas, 0);
        return;
    }
    if (!sectionFaceList.faces) {
        buildAndRenderShadedScene(canvas);
        return;
    }
    renderFaceList = sectionFaceList;
    projectAllNodesToScreen();
    refreshCentreNodes(renderFaceList.faces, renderFaceList.faceCount);
    computeFaceScreenBounds(renderFaceList.faces, renderFaceList.faceCount);
    transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
    int32_t count = 0;
    RenderFace** visible = collectRenderableFaces(renderFaceList.faces, renderFaceList.faceCount, &count);
    paintFaces(canvas, visible, count);
    freeBlock(visible);
    clearFaceListGlobals();
}

void buildAndRenderShadedScene(OffscreenImage* canvas) {
    markExteriorVolumeSurfaces();
    projectAllNodesToScreen();
    // The kept list of the last render goes before the new build replaces the current one.
    if (sectionFaceList.faces && sectionFaceList.faces != renderFaceList.faces) {
        RenderFaceListRecord current = renderFaceList;
        renderFaceList = sectionFaceList;
        releaseFaceList(&renderFaceList);
        renderFaceList = current;
    }
    sectionFaceList = RenderFaceListRecord{};
    RenderFace** faces = buildRenderFaceList(0);
    int32_t count = renderFaceList.faceCount;
    assignSurfaceShadingCodes(transparentRenderOn ? 32761 : 32760, 1);
    transformFaceNormalsToView(faces, count);
    int32_t visibleCount = 0;
    RenderFace** visible = collectRenderableFaces(faces, count, &visibleCount);
    paintFaces(canvas, visible, visibleCount);
    if (!isLineElementModel()) curvesAndPrimitivesPass(canvas);
    freeBlock(visible);
    sectionFaceList = renderFaceList;
    clearFaceListGlobals();
}

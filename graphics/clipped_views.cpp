// The clipping-plane view. The software path rasterises the kept faces and the cut faces
// in one pass, the rasteriser dropping what lies on the removed side; OpenGL clips the
// faces by its clip plane and draws the cut by the chosen section display.
#include "graphics/clipped_views.h"

#include "graphics/colour_maps.h"
#include "graphics/face_rasteriser.h"
#include "graphics/face_shading.h"
#include "graphics/gl_frame.h"
#include "graphics/gl_shaded_faces.h"
#include "graphics/gl_view.h"
#include "graphics/model_drawing.h"
#include "graphics/render_faces.h"
#include "graphics/render_switches.h"
#include "graphics/section_caps.h"
#include "graphics/tool_overlays.h"
#include "graphics/view_projection.h"
#include "graphics/views.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"
#include "results/clipping_plane.h"
#include "shell/main_view_image.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

#include <GL/gl.h>

namespace {

void renderInSoftware(OffscreenImage* canvas) {
    releaseSectionFaceList();
    markExteriorVolumeSurfaces();
    projectAllNodesToScreen();
    RenderFace** faces = buildRenderFaceList(1);
    int32_t count = renderFaceList.faceCount;
    assignSurfaceShadingCodes(32760, 1);
    computeFaceScreenBounds(faces, count);
    transformFaceNormalsToView(faces, count);
    int32_t kept = 0;
    RenderFace** visible = collectRenderableFaces(faces, count, &kept);
    int32_t cutCount = 0;
    RenderFace** cut = buildClipCutFaces(&cutCount);
    // The centres of eight-node sides are vertices of their faces too.
    for (int32_t i = 0; i < renderFaceList.centreNodeCount; ++i)
        if (Node* centre = renderFaceList.centreNodes[i]) centre->workValue = clipPlaneDistance(centre->coordinates);
    transformFaceNormalsToView(cut, cutCount);
    auto** all = allocateArray<RenderFace*>(kept + cutCount + 1);
    for (int32_t f = 0; f < kept; ++f) all[f] = visible[f];
    for (int32_t f = 0; f < cutCount; ++f) all[kept + f] = cut[f];
    // Faces without smoothed corners are lit by their own normal.
    computeShadingNormals(all, kept + cutCount);
    computeFaceShadingIntensities(all, kept + cutCount);
    transformRenderNormalsToView();
    computeVertexLightIntensities(renderFaceList.auxiliaryVertices, renderFaceList.auxiliaryVertexCount);
    faceClipKind = 1;
    clipLimits[0] = 0.0;
    rasterizeView(canvas, all, kept + cutCount, 1);
    faceClipKind = 0;
    freeBlock(all);
    freeBlock(visible);
    releaseClipCutFaces();
    sectionFaceList = renderFaceList;
    clearFaceListGlobals();
}

void renderInOpenGl(OffscreenImage* canvas) {
    beginViewDrawing(canvas, true);
    beginGlFrame(1, 1);
    setGlClipPlanesEnabled(1);
    drawShadedFacesGl(canvas, 1);
    setGlClipPlanesEnabled(0);
    drawClippingPlaneSection();
    glDisable(GL_LIGHTING);
    endGlFrame(nullptr, glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
}

}  // namespace

void renderClippingPlaneView(bool) {
    if (currentViewWindow) getWindowContentRect(&ViewState.windowRect, currentViewWindow);
    // The side away from the viewer is kept: the normal's depth component in the view.
    double view[3];
    rotateToView(ClippingPlane.normal, view, 3);
    toolState[wordClipSide] = view[2] > 0.0 ? 1 : -1;
    selectModelColorMap();
    if (DisplayMode == displayShaded) {
        if (isOpenGlDrawing()) renderInOpenGl(&ViewCanvas);
        else renderInSoftware(&ViewCanvas);
    } else {
        beginViewDrawing(&ViewCanvas, true);
        endViewDrawing(&ViewCanvas);
    }
    drawActiveToolOverlays();
    redrawSurfacePickMarks();
}

// OpenGL redraws of the model: the wireframe view and the shaded scene (the hidden-line
// kinds are in gl_hidden_lines.cpp).
// LEAST: the primitives are drawn in one pass, also while the clipping plane is in force.
#include "graphics/rendering/gl_model_redraw.h"

#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_grid.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/gl_shaded_faces.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/model_line_redraws.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shade_objects.h"
#include "graphics/rendering/shaded_floor_ratio.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/views/view_box.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "greenhouse/sunshine_panel.h"
#include "greenhouse/sunshine_probe.h"
#include "greenhouse/sun_dome.h"
#include "model/project_setup.h"
#include "platform/drawing_targets.h"
#include "platform/product_variants.h"
#include "session/tool_state.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

void drawModelViewWithOpenGl() {
    beginViewDrawing(&ViewCanvas, true);
    beginGlFrame(1, !overlayPassActive);
    // Lines and markers take their pen's colour unlit.
    glDisable(GL_LIGHTING);
    selectForegroundPen();
    applyPenColorToGl();
    drawModelScene();
    drawViewBoxInGl();
    glDisable(GL_LIGHTING);
    endGlFrame(nullptr, glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
    drawActiveToolOverlays();
    redrawSurfacePickMarks();
}

namespace {

// The scene in one OpenGL frame. A replay calls the greenhouse's ground, shadow and cover
// lists as the last full drawing left them; swap ends the frame by a buffer swap instead
// of copying it into the image.
void drawSceneFrame(OffscreenImage* canvas, uint8_t force, bool replayLists, bool swap) {
    beginViewDrawing(canvas, true);
    drawViewLogo(backgroundTitleShown);
    beginGlFrame(1, !overlayPassActive);
    if (isGreenhouseVariant()) applyGreenhouseClipPlane();
    drawShadedFacesGl(canvas, force);
    if (isGreenhouseVariant()) {
        // The shadows first, under the ground's colour; then what stands on the ground.
        drawGreenhouseGround(!replayLists);
        drawFrameMemberSolids();
        // The dome whatever "Shadow" says; the arrows, and the label of the sun's place, only
        // over the ground's shadows.
        drawSunDomeGl();
        drawLightDirectionArrow();
        drawSunDirectionArrow();
        updateShadeObjectsFlag();
        if (hasShadeObjects) drawShadeObjectsLit();
        // The translucent covers last, over what they let show through.
        if (coverSurfacesShown) {
            if (!replayLists) buildCoverList();
            glCallList(coverDisplayList);
        }
        markCameraViewSunShadows();
        glDisable(GL_CLIP_PLANE1);
    }
    if (!isLineElementModel()) drawSurfacePrimitivesGl(canvas);
    // The grid box of the modelling views, unlit and in depth with the shaded model.
    if (isModellingWorkMode() && !cameraOn) {
        glDisable(GL_LIGHTING);
        drawGridBoxGl();
    }
    drawViewBoxInGl();
    glDisable(GL_LIGHTING);
    endGlFrame(nullptr, swap ? glFrameSwap : glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
    // The sun panel's shadow readout for the sun the scene was drawn under.
    if (isGreenhouseVariant() && !replayLists && lightSourcePanel && shadowSectionShown) computeShadedFloorRatio(1, 1);
    redrawSelectionHighlight();
    if (isGreenhouseVariant()) drawSunshineProbeMarker(), drawLightDirectionLabel();
    if (isGreenhouseVariant() && glSolids.sunDomeShown) drawSunPositionLabel();
}

}  // namespace

void renderSceneWithOpenGl(OffscreenImage* canvas, uint8_t force) {
    drawSceneFrame(canvas, force, false, toolState[wordRenderKind] == 0 && DisplayFlags[flagFastRedraw]);
}

void redrawGreenhouseSceneWithOpenGl() { drawSceneFrame(&ViewCanvas, 1, false, false); }

void refreshGreenhouseSceneWithOpenGl(uint8_t copyToImage) {
    drawSceneFrame(&ViewCanvas, 0, isGreenhouseVariant(), !copyToImage);
}

void drawSurfacePrimitivesGl(OffscreenImage*) {
    glDisable(GL_LIGHTING);
    selectForegroundPen();
    drawAllSurfacePrimitives();
}

void redrawSceneWithOpenGl() { renderSceneWithOpenGl(&ViewCanvas, 0); }

void playConstructionSequence() {
    glSolids.constructionFramesDrawn = 0;
    if (!isGreenhouseVariant() || !openGlOn) return;
    updateShadeObjectsFlag();
    const int32_t steps = std::min<int32_t>(numberConstructionSteps(), INT16_MAX);
    glSolids.constructionPlaying = 1;
    for (glSolids.constructionStep = 0; glSolids.constructionStep < steps; ++glSolids.constructionStep) {
        renderSceneWithOpenGl(&ViewCanvas, 1);
        ++glSolids.constructionFramesDrawn;
        if (glSolids.constructionFrameObserver) glSolids.constructionFrameObserver(glSolids.constructionStep);
    }
    glSolids.constructionPlaying = 0;
}

void animateGroundSection() {
    glSolids.groundAnimationFrames = 0;
    double corners[4][3];
    if (!isGreenhouseVariant() || !openGlOn || !computeGreenhouseFloorCorners(corners)) return;
    constexpr int32_t frames = 25;
    computeGroundMarkQuads();
    glSolids.groundAnimationRunning = 1;
    for (int32_t i = 1; i <= frames; ++i) {
        glSolids.groundAnimationShare = (double)i / frames;
        renderSceneWithOpenGl(&ViewCanvas, 1);
        ++glSolids.groundAnimationFrames;
    }
    glSolids.groundAnimationRunning = 0;
}

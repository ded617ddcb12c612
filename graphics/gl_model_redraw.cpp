// OpenGL redraws of the model: the wireframe view and the shaded scene (the hidden-line
// kinds are in gl_hidden_lines.cpp).
// LEAST: the primitives are drawn in one pass, also while the clipping plane is in force.
#include "graphics/gl_model_redraw.h"

#include "graphics/element_drawing.h"
#include "graphics/gl_frame.h"
#include "graphics/gl_grid.h"
#include "graphics/gl_pen_colours.h"
#include "graphics/gl_shaded_faces.h"
#include "graphics/greenhouse_covers.h"
#include "graphics/greenhouse_scene.h"
#include "graphics/model_drawing.h"
#include "graphics/model_line_redraws.h"
#include "graphics/render_switches.h"
#include "graphics/shade_objects.h"
#include "graphics/shaded_floor_ratio.h"
#include "graphics/stock_pens.h"
#include "graphics/tool_overlays.h"
#include "graphics/view_box.h"
#include "graphics/view_projection.h"
#include "graphics/views.h"
#include "greenhouse/sunshine_panel.h"
#include "greenhouse/sunshine_probe.h"
#include "model/project_setup.h"
#include "platform/drawing_targets.h"
#include "platform/product_variants.h"
#include "shell/tool_state.h"

#include <GL/gl.h>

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

void renderSceneWithOpenGl(OffscreenImage* canvas, uint8_t force) {
    beginViewDrawing(canvas, true);
    drawViewLogo(backgroundTitleShown);
    beginGlFrame(1, !overlayPassActive);
    drawShadedFacesGl(canvas, force);
    if (isGreenhouseVariant()) {
        // The shadows first, under the ground's colour; then what stands on the ground.
        drawGreenhouseGround();
        drawFrameMemberSolids();
        updateShadeObjectsFlag();
        if (hasShadeObjects) drawShadeObjectsLit();
        // The translucent covers last, over what they let show through.
        if (coverSurfacesShown) {
            buildCoverList();
            glCallList(coverDisplayList);
        }
    }
    if (!isLineElementModel()) drawSurfacePrimitivesGl(canvas);
    // The grid box of the modelling views, unlit and in depth with the shaded model.
    if (isModellingWorkMode() && !cameraOn) {
        glDisable(GL_LIGHTING);
        drawGridBoxGl();
    }
    drawViewBoxInGl();
    glDisable(GL_LIGHTING);
    bool swap = toolState[wordRenderKind] == 0 && DisplayFlags[flagFastRedraw];
    endGlFrame(nullptr, swap ? glFrameSwap : glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
    // The sun panel's shadow readout for the sun the scene was drawn under.
    if (isGreenhouseVariant() && lightSourcePanel && shadowSectionShown) computeShadedFloorRatio(1, 1);
    redrawSelectionHighlight();
    if (isGreenhouseVariant()) drawSunshineProbeMarker();
}

void drawSurfacePrimitivesGl(OffscreenImage*) {
    glDisable(GL_LIGHTING);
    selectForegroundPen();
    drawAllSurfacePrimitives();
}

void redrawSceneWithOpenGl() { renderSceneWithOpenGl(&ViewCanvas, 0); }

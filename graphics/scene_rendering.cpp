// The shaded views of the model.
// LEAST: the software renderer is not built: the shaded and translucent images are
// drawn through OpenGL, and without OpenGL the plain model is drawn instead (the Render
// menu says so). Stereo pairs and captured line overlays come with the software renderer.
#include "graphics/scene_rendering.h"

#include "graphics/colour_maps.h"
#include "graphics/colour_tables.h"
#include "graphics/gl_model_redraw.h"
#include "graphics/gl_view.h"
#include "graphics/model_drawing.h"
#include "graphics/render_faces.h"
#include "graphics/render_switches.h"
#include "graphics/tool_overlays.h"
#include "graphics/view_projection.h"
#include "graphics/views.h"
#include "model/project_setup.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "shell/main_view_image.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

namespace {

// The previous-tool word after a full render.
constexpr int16_t afterFullRender = -144;

void renderInto(int16_t mode, bool full) {
    if (!isOpenGlDrawing()) {
        redrawModelView();
        return;
    }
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

}  // namespace

void initRenderFaceList() { releaseRenderFaceList(); }

void renderShadedView() { renderInto(displayShaded, true); }
void renderShadedViewWithLineOverlay() { renderInto(displayShadedWithLines, true); }
void rerenderShadedView() { renderInto(DisplayMode == displayTranslucent ? displayTranslucent : displayShaded, false); }
void rerenderShadedViewWithLineOverlay() { renderInto(displayShadedWithLines, false); }

void renderShadedScene(OffscreenImage* canvas) {
    if (isLineElementModel()) DisplayFlags[flagFrameMembersShaded] = 1;
    renderSceneWithOpenGl(canvas, 1);
}

void rerenderShadedScene(OffscreenImage* canvas) { renderSceneWithOpenGl(canvas, 0); }

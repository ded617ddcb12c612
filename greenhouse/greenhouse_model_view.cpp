/*
 * Draws the house either as hidden lines or as a shaded picture and registers both ways, with a
 * few helpers, in one table of hooks. The hidden-line redraw builds the cover surfaces, tests the
 * member lines against a face list made from the surface meshes, then lays diagrams, symbols and
 * tool overlays on top. The shaded way hands over to OpenGL when that is active, and otherwise
 * prepares or discards the covers before the scene is rendered. Both work on the shared model
 * tables and display flags, so the order of the calls matters.
 */
#include "greenhouse/greenhouse_model_view.h"

#include "geometry/usage_marks.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/model_line_redraws.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/clamp_symbols.h"
#include "greenhouse/greenhouse_frame_view.h"
#include "greenhouse/house_cover_surfaces.h"
#include "greenhouse/load_indicators.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/cursors.h"
#include "platform/drawing_targets.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <vector>

namespace {

constexpr int16_t clampTool = 83;

// Gathers the line elements of all curves, following each curve's chain of segments, and draws
// them in one call. A curve of three segments with 4 valid elements each adds 12 edges.
void drawCurveMembers(RenderFace** faces, int32_t count, int16_t lineMode) {
    std::vector<EdgeToDraw> edges;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t e = 0; e < segment->lineElementCount; ++e) {
                Element* element = segment->lineElements[e];
                if (!element || element->nodeCount < 2) continue;
                // Only the first two nodes give the edge; further nodes of an element are ignored.
                edges.push_back(EdgeToDraw{{element->nodes[0], element->nodes[1]}, 0});
            }
    drawEdgesHiddenLine(faces, edges, count, lineMode);
}

// Fits the two-output function below to a hook that returns a single code; the second code is
// dropped.
int16_t floorFaceColour(const RenderFace* face) {
    int16_t code = 0, second = 0;
    getFloorFaceShadingCode(face, &code, &second);
    return code;
}

}  // namespace

void projectFloorSurfaceNodes() {
    // The first coverSurfaceCount entries are skipped, so this relies on the table's order: with 6
    // covers among 8 surfaces, only entries 6 and 7 are projected.
    for (int32_t s = houseCoverSurfaces().coverSurfaceCount; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t n = 0; n < surface->nodeCount; ++n)
            projectPointToScreen(surface->nodes[n]->coordinates, surface->nodes[n]->screenCoordinates, 3);
    }
}

// Both outputs are always written. A null face, a house without a floor or a face of another
// surface gives 0.
void getFloorFaceShadingCode(const RenderFace* face, int16_t* outCode, int16_t* outSecondCode) {
    const SurfaceMesh* floor = houseFloorSurface();
    *outCode = floor && face && face->surface == floor ? floorShadingCode : 0;
    *outSecondCode = 0;
}

void drawGreenhouseMembersHiddenLine(uint8_t depthFlag, int16_t lineMode) {
    // The list in use waits in a spare slot while the covers' list is current.
    const int32_t parked = manageFaceListSlots(-1, 3);
    const int16_t slot = lineMode == hiddenKindClipped ? 4 : 2;
    manageFaceListSlots(slot, 2);
    // Every surface and element is marked before the list is built, overwriting earlier marks,
    // which are not put back here.
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        surface->renderFlag = 1;
        for (int32_t e = 0; e < surface->elementCount; ++e)
            surface->elements[e]->renderMark = surface->elements[e]->exteriorMark = 1;
    }
    buildRenderFaceList(1);
    manageFaceListSlots(slot, 1);
    projectAllNodesToScreen();
    projectFloorSurfaceNodes();
    computeFaceScreenBounds(renderFaceList.faces, renderFaceList.faceCount);
    transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
    if (!depthFlag) negateDepths(renderFaceList.faces, renderFaceList.faceCount);
    RenderFace** faces = renderFaceList.faces;
    int32_t count = renderFaceList.faceCount;
    RenderFace** visible = nullptr;
    // The full list is used only for fold mode with keepBackFaces and depthFlag both off.
    // Otherwise count becomes that of the collected array, which is freed below.
    if (keepBackFaces || lineMode != hiddenKindFold || depthFlag) {
        visible = collectRenderableFaces(faces, count, &count);
        faces = visible;
    }
    markSilhouetteEdges(faces, count);
    drawCurveMembers(faces, count, lineMode);
    freeBlock(visible);
    countNodeUsage(false);
    // Undoes the earlier negation, so it takes the full list again: count may by now cover only
    // the collected faces.
    if (!depthFlag) negateDepths(renderFaceList.faces, renderFaceList.faceCount);
    clearFaceListGlobals();
    // The parked list returns only after the globals are cleared; the other order would clear the
    // list just brought back.
    manageFaceListSlots((int16_t)parked, 2);
    clearNodeLinks();
}

void redrawGreenhouseModelView(uint8_t depthFlag) {
    buildHouseCoverSurfaces(0);
    showWaitCursor();
    selectForegroundPen();
    beginViewDrawing(&ViewCanvas, !overlayPassActive);
    drawViewLogo(backgroundTitleShown);
    selectForegroundPen();
    drawGreenhouseMembersHiddenLine(depthFlag, hiddenKindPlain);
    // The members' diagrams stand over the picture, as in the edition's plain scene.
    drawMemberDiagramsInScene();
    drawAllSurfacePrimitives();
    if (toolState[wordCurrentTool] == clampTool) drawClampCurves();
    else drawShownAttributeOverlays();
    endViewDrawing(&ViewCanvas);
    // The snapshot follows the end of drawing and precedes the tool overlays, and is not taken for
    // printer output.
    if (DisplayFlags[flagSnapshotAfterRender] && OutputTarget != outputToPrinter) snapshotMainViewImage(true);
    showArrowCursor();
    drawActiveToolOverlays();
    DisplayMode = displayHiddenLines;
}

void renderGreenhouseModelShaded(OffscreenImage* canvas) {
    DisplayFlags[flagFrameMembersShaded] = 1;
    if (isOpenGlDrawing()) {
        renderSceneWithOpenGl(canvas, 1);
        return;
    }
    if (coverSurfacesShown) {
        translucentOn = 1;
        buildHouseCoverSurfaces(1);
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            surface->renderFlag = 1;
            for (int32_t e = 0; e < surface->elementCount; ++e)
                surface->elements[e]->renderMark = surface->elements[e]->exteriorMark = 1;
        }
    } else {
        // The hidden-line redraw builds covers without asking whether they are shown, so they are
        // dropped here.
        discardHouseCoverSurfaces();
    }
    buildAndRenderShadedScene(canvas);
}

void installGreenhouseModelView() {
    // Static, because the table is passed by address and must outlive this call. The entries are
    // matched by position, so their order must follow the struct's fields.
    static const GreenhouseViewHooks hooks = {redrawGreenhouseModelView, renderGreenhouseModelShaded, drawLoadIndicators,
                                              floorFaceColour, renderGreenhouseFrameWithOpenGl};
    installGreenhouseViewHooks(&hooks);
}

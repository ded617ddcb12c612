// The shaded views of the model: the full render, the re-render from the kept faces,
// each with or without a line overlay, into the view image, in software or OpenGL.
#include "graphics/rendering/scene_rendering.h"

#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/clipped_views.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/member_section_faces.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "platform/product_variants.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/shading_options.h"
#include "graphics/rendering/thick_shell_surfaces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stereo_pairs.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "graphics/rendering/zbuffer_rendering.h"
#include "model/analysis_kind.h"
#include "model/project_setup.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "results/member_shading.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>

uint8_t* lineOverlayPixels = nullptr;

namespace {

// Size of the overlay block, 0 when there is none; isLineOverlayPixelSet checks its reads against
// it.
int32_t lineOverlayBytes = 0;

// The kept copy: four bytes a pixel, blue first.
struct KeptShadedView {
    uint8_t* pixels = nullptr;
    int32_t bytes = 0, rowBytes = 0;
    // Set apart from the pixels and kept when they are released, so the switch and the picture can
    // be changed in either order.
    uint8_t thinSectionDrawing = 0;
};
KeptShadedView keptShadedView;

void renderOnce(bool full) { full ? renderShadedScene(&ViewCanvas) : rerenderShadedScene(&ViewCanvas); }

// The pair: the current view, then the view turned by the stereo angle, composed.
void renderStereoPair(bool full) {
    double saved[9];
    // The second view overwrites the matrix, so the user's own view is saved here and put back
    // after the pair is composed.
    saveViewMatrix(saved);
    selectModelColorMap();
    renderOnce(full);
    // Both renders go into ViewCanvas, so the first image must be captured before the second is
    // drawn over it.
    captureFirstStereoImage();
    computeStereoSecondView();
    projectAllNodesToScreen();
    renderOnce(full);
    captureSecondStereoImage();
    composeStereoPair();
    restoreViewMatrix(saved);
    // The nodes still hold the screen positions of the turned view; without this projection,
    // whatever is drawn next from them would be shifted against the restored view.
    projectAllNodesToScreen();
}

void renderInto(int16_t mode, bool full) {
    if (currentViewWindow) getWindowContentRect(&ViewState.windowRect, currentViewWindow);
    // Only the plain shaded mode is switched to translucent. The mode with lines stays 16 even
    // when translucency is on, though buildAndRenderShadedScene still passes the translucent
    // shading code.
    if (mode == displayShaded && translucentOn) mode = displayTranslucent;
    DisplayMode = mode;
    // Scopes 2 and 3 (clipping plane, cross planes) are drawn by the section view alone: this
    // branch returns before the stereo pair, the snapshot, the tool overlays and the pick marks.
    if ((displayedObjectScope == 2 || displayedObjectScope == 3) &&
        (mode == displayShaded || mode == displayTranslucent || mode == displayShadedWithLines)) {
        renderSectionScopeView(full);
        if (full) setLastCommand(afterFullRender);
        return;
    }
    if (stereoOn) {
        renderStereoPair(full);
    } else {
        selectModelColorMap();
        renderOnce(full);
    }
    // The snapshot precedes the tool overlays and pick marks, so it holds the bare model picture
    // without them. A re-render takes no snapshot, and neither does a full render sent to the
    // printer.
    if (full && DisplayFlags[flagSnapshotAfterRender] && OutputTarget != outputToPrinter) snapshotMainViewImage(true);
    drawToolOverlaysClearOfMemberDiagrams();
    redrawSurfacePickMarks();
    if (full) {
        setLastCommand(afterFullRender);
        deleteColorIndexPens();
    }
}

// Runs after the faces are painted, so curves and surface primitives lie on top of the shaded
// picture. The foreground pen is selected again before the primitives because drawing the curves
// may leave another one selected.
void curvesAndPrimitivesPass(OffscreenImage* canvas) {
    beginViewDrawing(canvas, false);
    selectForegroundPen();
    drawCurveObjects();
    selectForegroundPen();
    drawAllSurfacePrimitives();
    endViewDrawing(canvas);
}

constexpr int16_t algorithmQuadTree = 0, algorithmPolygon = 1;

// Lights the kept faces and paints them by the chosen algorithm ("Quad tree", "Polygon",
// "Z-Buffer"); the fast redraw always takes the polygons.
void paintFaces(OffscreenImage* canvas, RenderFace** faces, int32_t count, bool fast) {
    // Any stored value other than 0 and 1 ends in the z-buffer branch below.
    int16_t algorithm = fast ? algorithmPolygon : toolState[wordPreviewOption];
    // Polygons are filled whole, one over another, so the order decides which face stays visible.
    // The other two algorithms receive the faces unsorted.
    if (algorithm == algorithmPolygon) shellSortFacesByDepth(faces, count);
    transformRenderNormalsToView();
    computeVertexLightIntensities(renderFaceList.auxiliaryVertices, renderFaceList.auxiliaryVertexCount);
    // The quad tree leaves here with only the view normals and vertex intensities prepared; the
    // face normals and face intensities below are computed just for the polygons and the z-buffer.
    if (algorithm == algorithmQuadTree) {
        rasterizeView(canvas, faces, count, 0);
        return;
    }
    // Faces without smoothed vertices are shaded by their own normal.
    computeShadingNormals(faces, count);
    computeFaceShadingIntensities(faces, count);
    if (algorithm == algorithmPolygon) {
        computeFaceVertexShadeLevels(faces, count);
        // A face without smoothed vertices takes its own level at every corner.
        for (int32_t f = 0; f < count; ++f)
            for (int j = 0; j < 3; ++j)
                if (!faces[f]->auxiliaryVertices[j]) faces[f]->vertexLevels[j] = computePixelShadeLevel(faces[f]);
        drawFacesAsBandPolygons(canvas, faces, count, paintShadedModel);
    } else {
        renderFacesWithZBuffer(canvas, faces, count, paintShadedModel);
    }
}

}  // namespace

void captureLineOverlay(int16_t kind) {
    // Returning here leaves an earlier overlay as it is; the software renders release theirs once
    // the faces are painted.
    if (isOpenGlDrawing() || kind == 0) return;
    toolState[wordRenderKind] = kind;
    int16_t savedTarget = OutputTarget;
    // The overlay is read back from the bitmap of ViewCanvas, so the lines must be drawn there
    // even while the caller's target is another one. The caller's target comes back at the end.
    OutputTarget = outputToBitmap;
    beginViewDrawing(&ViewCanvas, true);
    selectForegroundPen();
    // Kinds 5 to 8 draw the fold variant of the hidden lines and 1 to 4 the plain one: kind 3 is
    // plain, kind 6 is fold. For a kind outside 1 to 8 no faces are prepared, but the image is
    // still captured.
    if (kind >= 1 && kind <= 8) prepareRenderFacesForMode(true, kind >= 5 ? hiddenKindFold : hiddenKindPlain, true);
    endViewDrawing(&ViewCanvas);
    takeViewImageAsLineOverlay(kind);
    OutputTarget = savedTarget;
}

// Turns whatever ViewCanvas shows now into the overlay and returns the overlay kind that was set
// before. The caller passes that value to endLineOverlay, which frees the pixels and puts the kind
// back.
int16_t takeViewImageAsLineOverlay(int16_t kind) {
    int16_t kept = toolState[wordRenderKind];
    toolState[wordRenderKind] = kind;
    releaseLineOverlay();
    lineOverlayPixels = captureViewPixels(&ViewCanvas);
    // A failed capture gives a null pointer and a size of 0, so later pixel tests answer false.
    lineOverlayBytes = lineOverlayPixels ? capturedRowBytes * getBitmapHeight(ViewCanvas.bitmap) : 0;
    return kept;
}

void endLineOverlay(int16_t keptKind) {
    releaseLineOverlay();
    toolState[wordRenderKind] = keptKind;
}

void releaseLineOverlay() {
    lineOverlayPixels = (uint8_t*)releaseBlock(lineOverlayPixels);
    lineOverlayBytes = 0;
}

// A pixel counts as line when it differs from the background colour; outside the captured image
// the answer is false.
bool isLineOverlayPixelSet(int32_t x, int32_t y) {
    if (!lineOverlayPixels || x < 0 || y < 0) return false;
    int32_t offset = pixelOffsetInCapture(x, y);
    if (offset < 0 || offset + 3 > lineOverlayBytes) return false;
    const uint8_t* p = lineOverlayPixels + offset;
    // The capture stores blue first, so the bytes are turned round before the comparison.
    const uint8_t rgb[3] = {p[2], p[1], p[0]};
    return !isBackgroundColor(rgb);
}

void keepShadedViewPixels() {
    releaseKeptShadedView();
    keptShadedView.pixels = captureViewPixels(&ViewCanvas);
    // After a failed capture both sizes stay 0 from the release above, and the lookups find no
    // picture.
    if (!keptShadedView.pixels) return;
    keptShadedView.rowBytes = capturedRowBytes;
    keptShadedView.bytes = capturedRowBytes * getBitmapHeight(ViewCanvas.bitmap);
}

void setThinSectionDrawing(bool on) { keptShadedView.thinSectionDrawing = on ? 1 : 0; }

void releaseKeptShadedView() {
    keptShadedView.pixels = (uint8_t*)releaseBlock(keptShadedView.pixels);
    keptShadedView.bytes = keptShadedView.rowBytes = 0;
}

int32_t capturedPixelOffset(int32_t x, int32_t y) {
    const KeptShadedView& k = keptShadedView;
    // The whole four-byte pixel must fit in its row: with rowBytes 400, x = 99 passes because 4 *
    // 100 = 400, while x = 100 would run into the next row and gives -1.
    if (!k.pixels || x < 0 || y < 0 || 4 * (x + 1) > k.rowBytes) return -1;
    const int32_t offset = 4 * x + y * k.rowBytes;
    return offset + 3 <= k.bytes ? offset : -1;
}

namespace {

// A pass drawn finer than the window reads the kept pixel its sub-pixel falls in.
int32_t keptPixelOffsetOfPass(int32_t x, int32_t y) {
    // Tested before the division, because -1 / 3 rounds to 0 and would wrongly hit the first
    // column or row.
    if (x < 0 || y < 0) return -1;
    // With a magnification of 3, sub-pixel (7, 5) reads kept pixel (2, 1). A magnification below 1
    // is taken as 1, which also prevents a division by zero.
    const int32_t m = std::max<int32_t>(1, antiAliasMagnification);
    return capturedPixelOffset(x / m, y / m);
}

}  // namespace

// True when the kept picture is darker here than the colour about to be drawn, so the caller
// should leave the kept pixel. It is false when the thin-section switch is off, no picture is kept
// or the pixel lies outside it.
bool keepDarkerPixel(int32_t x, int32_t y, uint32_t colour) {
    if (!keptShadedView.thinSectionDrawing || !keptShadedView.pixels) return false;
    const int32_t offset = keptPixelOffsetOfPass(x, y);
    if (offset < 0) return false;
    const uint8_t* p = keptShadedView.pixels + offset;
    // Brightness is the plain sum of the three channels: kept 90 + 90 + 90 = 270 against drawn 100
    // + 120 + 140 = 360 keeps the old pixel. On equal sums the drawn colour wins.
    const int32_t kept = p[0] + p[1] + p[2];
    const int32_t drawn = (int32_t)(colour & 255) + (int32_t)(colour >> 8 & 255) + (int32_t)(colour >> 16 & 255);
    return kept < drawn;
}

void paintKeptPixel(int32_t x, int32_t y) {
    const int32_t offset = keptPixelOffsetOfPass(x, y);
    // Outside the kept picture the pixel on the canvas is left untouched.
    if (offset < 0) return;
    const uint8_t* p = keptShadedView.pixels + offset;
    setPixelRgb(x, y, p[2], p[1], p[0]);
}

// Does for a finished image what keepDarkerPixel does for single pixels: it copies the view out,
// puts the darker kept pixels into the copy and writes the copy back.
void keepDarkerPixelsOfView(OffscreenImage* canvas) {
    if (!keptShadedView.thinSectionDrawing || !keptShadedView.pixels || !canvas || !canvas->bitmap) return;
    uint8_t* view = captureViewPixels(canvas);
    if (!view) return;
    const int32_t width = getBitmapWidth(canvas->bitmap), height = getBitmapHeight(canvas->bitmap);
    const int32_t rowBytes = capturedRowBytes;
    bool changed = false;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width && 4 * (x + 1) <= rowBytes; ++x) {
            uint8_t* p = view + 4 * x + y * rowBytes;
            const uint8_t rgb[3] = {p[2], p[1], p[0]};
            // What the fills left untouched keeps the background.
            if (isBackgroundColor(rgb) || !keepDarkerPixel(x, y, rgbColor(rgb[0], rgb[1], rgb[2]))) continue;
            const uint8_t* kept = keptShadedView.pixels + capturedPixelOffset(x, y);
            p[0] = kept[0], p[1] = kept[1], p[2] = kept[2];
            changed = true;
        }
    // The bitmap is rewritten only when at least one pixel was replaced; the copy is freed either
    // way.
    if (changed) writeBitmapPixels(canvas->bitmap, view, rowBytes * height);
    freeBlock(view);
}

bool isBlackLineOverlayOnPlanarModel() {
    int16_t kind = toolState[wordRenderKind];
    return (kind == overlayMeshBlack || kind == overlayOutlineBlack) && analysisSettings.modelClass == modelPlane;
}

// Only the overlay of the Shaded Image Options (word 7) is looked at: the contour views
// keep their own overlay kind in the contour settings.
void paintLineOverlayPixels(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    if (!lineOverlayPixels || !isBlackLineOverlayOnPlanarModel()) return;
    // The right and bottom limits are exclusive: left 10 and right 12 cover columns 10 and 11.
    // Background pixels of the overlay are skipped, so the faces stay visible between the lines.
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            if (isLineOverlayPixelSet(x, y)) setPixelRgb(x, y, 0, 0, 0);
}

void initRenderFaceList() { releaseRenderFaceList(); }

void renderShadedView() { renderInto(displayShaded, true); }
void renderShadedViewWithLineOverlay() { renderInto(displayShadedWithLines, true); }
// A translucent picture is re-rendered as translucent even if translucentOn has been cleared
// since; a plain shaded one turns translucent when the switch is now on.
void rerenderShadedView() { renderInto(DisplayMode == displayTranslucent ? displayTranslucent : displayShaded, false); }
void rerenderShadedViewWithLineOverlay() { renderInto(displayShadedWithLines, false); }

void renderShadedScene(OffscreenImage* canvas) {
    const GreenhouseViewHooks* greenhouse = greenhouseViewHooks();
    // The greenhouse hook replaces the whole render, so neither the member flag nor the choice
    // between OpenGL and software is reached.
    if (isGreenhouseVariant() && greenhouse && greenhouse->shadedModel) return greenhouse->shadedModel(canvas);
    if (isLineElementModel()) DisplayFlags[flagFrameMembersShaded] = 1;
    if (isOpenGlDrawing()) renderSceneWithOpenGl(canvas, 1);
    else buildAndRenderShadedScene(canvas);
}

void rerenderShadedScene(OffscreenImage* canvas) {
    if (isOpenGlDrawing()) {
        // The same OpenGL routine serves both paths; the last argument is 1 for the full render
        // and 0 for this one.
        renderSceneWithOpenGl(canvas, 0);
        return;
    }
    // The members' solids hold their own vertices, projected when they are built.
    // The cut views keep bare faces of their own.
    if (!sectionFaceList.faces || sectionFaceListBuilder == sectionFacesOfCutViews || memberShadingFaceCount() > 0) {
        // Falls back to the full build when no faces are kept, when they belong to the cut views
        // or when member solids exist, since the kept list cannot serve the new view in those
        // cases.
        buildAndRenderShadedScene(canvas);
        return;
    }
    bool fast = DisplayFlags[flagFastRedraw] != 0;
    // The capture must come before the kept list is loaded into renderFaceList, because the
    // overlay's pass works with a face list of its own. The fast redraw does without the overlay.
    if (!fast) captureLineOverlay(toolState[wordRenderKind]);
    renderFaceList = sectionFaceList;
    // The kept faces still carry the previous view. Nodes are projected first, since the centre
    // nodes and the screen bounds that follow are derived from them.
    projectAllNodesToScreen();
    projectThickShellNodes();
    refreshCentreNodes(renderFaceList.faces, renderFaceList.faceCount);
    computeFaceScreenBounds(renderFaceList.faces, renderFaceList.faceCount);
    transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
    int32_t count = 0;
    RenderFace** visible = collectRenderableFaces(renderFaceList.faces, renderFaceList.faceCount, &count);
    paintFaces(canvas, visible, count, fast);
    freeBlock(visible);
    // sectionFaceList still points to these faces for the next re-render, so the globals are only
    // cleared here, not released.
    clearFaceListGlobals();
    releaseLineOverlay();
}

// Paints the model into a separate image and leaves the window's state as it was. Faces, section
// list, builder, target, overlay kind, drawing context, bounds and colour map are all saved first
// and put back at the end; any further global changed in between must join them.
void renderShadedSceneApart(OffscreenImage* image) {
    if (!isImageAllocated(image)) return;
    const RenderFaceListRecord keptFaces = renderFaceList, keptSection = sectionFaceList;
    const int16_t keptBuilder = sectionFaceListBuilder;
    const int16_t keptTarget = OutputTarget, keptOverlay = toolState[wordRenderKind];
    DcRef keptDc = nullptr;
    getCurrentDrawingDc(&keptDc);
    const PixelRect keptBounds = drawingBounds;
    ColourMapCopy keptMap;
    keepColourMap(keptMap);
    // The map is chosen as for a window; the faces are painted into the image alone.
    OutputTarget = outputToCanvas;
    selectModelColorMap();
    OutputTarget = outputToBitmap;
    // Kind 0 means no overlay, so the separate image gets plain faces.
    toolState[wordRenderKind] = 0;
    // Emptied by assignment, not released: the saved records still own the arrays, and the build
    // below must start without them.
    renderFaceList = sectionFaceList = RenderFaceListRecord{};
    sectionFaceListBuilder = 0;
    markExteriorVolumeSurfaces();
    projectAllNodesToScreen();
    // Only the base face list is built; member solids and thick shell faces, which the full render
    // adds, are not included here.
    buildRenderFaceList(0);
    assignSurfaceShadingCodes(translucentOn ? 32761 : 32760, 1);
    transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
    int32_t visibleCount = 0;
    RenderFace** visible = collectRenderableFaces(renderFaceList.faces, renderFaceList.faceCount, &visibleCount);
    paintFaces(image, visible, visibleCount, false);
    freeBlock(visible);
    // Frees the temporary faces, and it must happen before the next line, which would otherwise
    // lose their pointer and leave the window's own list to be freed instead.
    releaseFaceList(&renderFaceList);
    renderFaceList = keptFaces;
    sectionFaceList = keptSection;
    sectionFaceListBuilder = keptBuilder;
    toolState[wordRenderKind] = keptOverlay;
    OutputTarget = keptTarget;
    putColourMapBack(keptMap);
    setCurrentDrawingDc(keptDc);
    drawingBounds = keptBounds;
}

void buildAndRenderShadedScene(OffscreenImage* canvas) {
    // Before the model's faces are built: the overlay's pass keeps its own face list.
    captureLineOverlay(toolState[wordRenderKind]);
    markExteriorVolumeSurfaces();
    projectAllNodesToScreen();
    // Frees the faces kept from the previous render before a new list is built; the new one takes
    // their place at the end.
    releaseSectionFaceList();
    buildRenderFaceList(0);
    // The quad tree and the z-buffer paint freeform members' end faces pixel by pixel; the
    // polygons fill whole faces and keep the faces' triangles.
    const bool pixelEndFaces = toolState[wordPreviewOption] != algorithmPolygon;
    // Solids are built for line element models, and in other models when embedded bars are set to
    // shading (4).
    if (isLineElementModel() || embeddedBarRendering == 4) buildMemberShadingSolids(pixelEndFaces);
    appendThickShellFaces();
    // Read only after the thick shell faces have been appended, so that pointer and count describe
    // the complete list.
    RenderFace** faces = renderFaceList.faces;
    int32_t count = renderFaceList.faceCount;
    assignSurfaceShadingCodes(translucentOn ? 32761 : 32760, 1);
    transformFaceNormalsToView(faces, count);
    int32_t visibleCount = 0;
    RenderFace** visible = collectRenderableFaces(faces, count, &visibleCount);
    // The pass is switched on just around the painting, so later drawing does not treat end faces
    // pixel by pixel.
    setMemberSectionFacesPass(pixelEndFaces);
    paintFaces(canvas, visible, visibleCount, false);
    setMemberSectionFacesPass(false);
    releaseLineOverlay();
    if (!isLineElementModel()) curvesAndPrimitivesPass(canvas);
    // Only the array of pointers to the visible faces is freed; the faces themselves live on in
    // the kept list.
    freeBlock(visible);
    // Hands the faces over to sectionFaceList, from which rerenderShadedScene can paint a changed
    // view without building them again. The globals are cleared afterwards so that the list has a
    // single holder.
    sectionFaceList = renderFaceList;
    clearFaceListGlobals();
}

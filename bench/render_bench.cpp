// The rendered views of a block of 100,000 bricks (50 x 50 x 40) turned (30, 45, 60) in a
// 1024 x 768 view: the exterior faces, the seconds of the face-list build and of a frame
// in each path (quad tree, polygon, z-buffer, OpenGL), shaded and contoured, and a bare
// OpenGL draw of the same triangles as the anchor. OpenGL is Mesa's, whatever the display.
// "overlay" times only the quad tree with and without the outline overlay and the hidden-line
// pictures that the overlays capture, each with the digest of its picture.
// "result nx ny nz" times only the OpenGL result frames (the full frame, the fast frame of a
// view change, the fast frame tinting against a water-level mask) on a block of that size,
// beside the bare triangles, in wall and in processor seconds.
// "glcontour repeats" times only the full OpenGL contour-view frame, that many times.
// "clipcut" times, on a 50 x 50 x 50 block, the contour view cut by the clipping plane at
// x = 0.3 of the block in each boundary style, software quad tree, beside the uncut contour
// frame of the same model in the same run as the anchor; the plane held, a frame draws the
// kept cut again, and the last line moves the plane before each frame to time a fresh cut.
#include "bench/bench_support.h"
#include "bench/brick_block.h"
#include "geometry/geometry_kernel.h"
#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/clipped_views.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/gl_contour_bands.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/stereo_pairs.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/rendering/zbuffer_rendering.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/result_groups.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/window_system.h"
#include "results/clipping_plane.h"
#include "results/cross_planes.h"
#include "results/contours_animation.h"
#include "session/tool_state.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <GL/gl.h>

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/result_overlay_masks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

int nx = 50, ny = 50, nz = 40;
constexpr int width = 1024, height = 768;

void setView() {
    const double angles[3] = {30, 45, 60};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    ViewState.zoom = 1.0;
    // The block's diagonal in 740 pixels.
    ViewState.baseScale = ViewState.mainScale = 740.0 / std::sqrt((double)(nx * nx + ny * ny + nz * nz));
    ViewState.viewOrigin[0] = nx / 2.0, ViewState.viewOrigin[1] = ny / 2.0, ViewState.viewOrigin[2] = nz / 2.0;
    ViewState.panOffset[0] = width / 2.0, ViewState.panOffset[1] = height / 2.0;
    ViewState.windowRect = PixelRect{0, 0, width, height};
    drawingBounds = PixelRect{0, 0, width - 1, height - 1};
    updateScaledViewMatrix();
}


// Without a view window the drawing passes do not clear the image: the clipped frames, which
// leave part of the earlier picture uncovered, start from a white one.
void clearCanvas() {
    PixelRect r{0, 0, width - 1, height - 1};
    beginOffscreenDrawing(&ViewCanvas, nullptr, &r, true);
}

// Pixels of the view image not in the white background: the picture is really there.
int32_t paintedPixels() {
    int32_t n = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) n += getPixelColor(ViewCanvas.dc, x, y) != rgbColor(255, 255, 255);
    return n;
}

// A digest of the whole view image: a faster path must leave it as it was.
uint64_t pictureDigest() {
    uint64_t digest = 1469598103934665603ull;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) digest = (digest ^ (uint64_t)getPixelColor(ViewCanvas.dc, x, y)) * 1099511628211ull;
    return digest;
}

// The kept faces with a colour position running along x, as a contour would give them.
void contourLevels(RenderFace** faces, int32_t count) {
    for (int32_t f = 0; f < count; ++f)
        for (int j = 0; j < 3; ++j) faces[f]->vertexLevels[j] = faces[f]->vertices[j]->coordinates[0] * 10.0 / nx;
}

// The contour view as the contour command draws it: nodal values u = x over the bricks,
// the bricks as the element table a read model holds, 10 bands.
void setUpContourView(std::vector<double>& nodal) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        modelTables.nodeTable[i]->dofCount = 3;
        nodal.push_back(modelTables.nodeTable[i]->coordinates[0]);
    }
    // The bricks as the element table a read model holds.
    VolumeMesh* block = modelTables.volumeMeshTable[0];
    setElementTable(block->elements, block->elementCount);
    for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->contourFlag = 1;
    contourValues = nodal.data();
    contourValueCount = (int32_t)nodal.size();
    contourValueLocation = resultAtNodes;
    ContourSettings.bandCount = 10;
    ContourSettings.withShading = 0;
    computeContourLevels(nx, 0, ContourLevels.levels, 10);
}

// "cross" as the argument times only the OpenGL cross-plane frames, each mode `repeats` times,
// or only the mode named after it ("shaded", "translucent", "hidden").
void timeOpenGlCrossPlanes(int repeats, const std::string& only = "") {
    for (int16_t mode : {displayShaded, displayTranslucent, displayHiddenLines}) {
        const char* name = mode == displayShaded ? "shaded" : mode == displayTranslucent ? "translucent" : "hidden";
        if (!only.empty() && only != name) continue;
        DisplayMode = mode;
        for (int r = 0; r < repeats; ++r) {
            double frame = timed([] {
                clearCanvas();
                renderCrossPlanesView(true);
            });
            std::printf("OpenGL cross planes, %s: %.3f s a frame, %d pixels, digest %016llx\n",
                        mode == displayShaded ? "shaded" : mode == displayTranslucent ? "translucent" : "hidden lines",
                        frame, paintedPixels(), (unsigned long long)pictureDigest());
        }
    }
}

// Processor seconds of this process, to the nanosecond.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

// The processor seconds of the last call of timed(), the best of its three: with Mesa's
// rasteriser on the calling thread (LP_NUM_THREADS=0) they are the frame's own work,
// which a loaded machine changes far less than the wall seconds.
double lastProcessorSeconds = 0.0;

// Seconds spent inside a timed run that are not the frame's own (the bench's clears).
double untimedWall = 0.0, untimedProcessor = 0.0;

// The view image cleared as a view window's drawing would clear it: a GL frame writes only
// the pixels still in the background, so without this its picture keeps the last one's.
// Left out of the frame's time.
void clearCanvasUntimed() {
    double start = benchSeconds(), processorStart = processSeconds();
    clearCanvas();
    untimedWall += benchSeconds() - start;
    untimedProcessor += processSeconds() - processorStart;
}

template <class F>
double timedWithProcessor(F run) {
    double best = 1e30;
    lastProcessorSeconds = 1e30;
    for (int i = 0; i < 3; ++i) {
        untimedWall = untimedProcessor = 0.0;
        double start = benchSeconds(), processorStart = processSeconds();
        run();
        best = std::min(best, benchSeconds() - start - untimedWall);
        lastProcessorSeconds = std::min(lastProcessorSeconds, processSeconds() - processorStart - untimedProcessor);
    }
    return best;
}

// The bare exterior triangles, flat and unlit, read back as the frames are: the anchor.
double bareTrianglesFrame(RenderFace** all, int32_t count) {
    return timedWithProcessor([&] {
        clearCanvasUntimed();
        beginGlFrame(1, 1);
        glBegin(GL_TRIANGLES);
        for (int32_t f = 0; f < count; ++f)
            for (const Node* v : all[f]->vertices) glVertex3dv(v->coordinates);
        glEnd();
        endGlFrame(nullptr, glFrameCopy);
    });
}

int fastFrames, maskPaints;

// The OpenGL result frames of the contoured block: the full frame, the fast frame a view
// change takes (the view turned a little before each), and both with the water level at
// x = nx / 2 dimmed, the fast frame drawing its mask again from the kept faces.
// A fifth argument to "result": that many more masked view changes after the timed ones,
// for a profiler to look at.
int extraMaskedViewChanges = 0;

void timeOpenGlResultFrames() {
    std::vector<double> nodal;
    setUpContourView(nodal);
    DisplayMode = displayContours;
    redrawRouteObserver = [](const char* renderer) {
        fastFrames += std::string(renderer) == "rerenderResultViewWithOpenGl";
        maskPaints += std::string(renderer) == "paintZoneMaskImageGl";
    };
    auto turned = [] {
        ViewState.viewAngles[2] += 1.0;
        makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
        updateScaledViewMatrix();
    };
    // The water level's key per element node, in the order of the element table: the zone
    // (at most 0) is the half x < nx / 2.
    std::vector<double> key;
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        for (int32_t k = 0; k < modelTables.elementTable[e]->nodeCount; ++k)
            key.push_back(modelTables.elementTable[e]->nodes[k]->coordinates[0] - nx / 2.0);
    ContourSettings.waterDimPercent = 40;
    for (int masked = 0; masked < 2; ++masked) {
        auto fullFrame = [&] {
            // As the contour view draws its masks and bands: one pass over the model.
            ContourDrawingPass pass;
            if (masked) {
                clearCanvasUntimed();
                paintAndCaptureZoneMask(key.data(), (int32_t)key.size(), false, 0, &waterLevelMask);
            }
            clearCanvasUntimed();
            renderContourView(true);
        };
        double full = timedWithProcessor(fullFrame);
        double fullProcessor = lastProcessorSeconds;
        int32_t fullPixels = paintedPixels();
        unsigned long long fullDigest = pictureDigest();
        fastFrames = maskPaints = 0;
        double fast = timedWithProcessor([&] {
            turned();
            clearCanvasUntimed();
            renderContourView(false);
        });
        std::printf("OpenGL result frames%s in processor seconds: full %.4f s, fast %.4f s\n",
                    masked ? " with the water-level mask" : "", fullProcessor, lastProcessorSeconds);
        std::printf("OpenGL result frames%s: full %.3f s, fast %.3f s a frame (%d fast, %d masks painted from values), "
                    "%d and %d pixels, digests %016llx and %016llx\n",
                    masked ? " with the water-level mask" : "", full, fast, fastFrames, maskPaints, fullPixels,
                    paintedPixels(), fullDigest, (unsigned long long)pictureDigest());
    }
    for (int i = 0; i < extraMaskedViewChanges; ++i) {
        turned();
        clearCanvas();
        renderContourView(false);
    }
    releaseZoneMask(&waterLevelMask);
    redrawRouteObserver = nullptr;
    RenderFace** all = buildRenderFaceList(1);
    std::printf("OpenGL bare triangles: %d, %.3f s a frame\n", renderFaceList.faceCount,
                bareTrianglesFrame(all, renderFaceList.faceCount));
    std::printf("OpenGL bare triangles in processor seconds: %.4f s a frame\n", lastProcessorSeconds);
    contourValues = nullptr;
    contourValueCount = 0;
}

// The full OpenGL contour-view frame alone, each of `repeats` frames timed.
void timeOpenGlContourView(int repeats) {
    std::vector<double> nodal;
    setUpContourView(nodal);
    DisplayMode = displayContours;
    for (int r = 0; r < repeats; ++r) {
        clearCanvas();
        double start = benchSeconds();
        renderContourView(true);
        const double seconds = benchSeconds() - start;
        std::printf("OpenGL contour view, full frame: %.3f s, %d pixels, digest %016llx\n", seconds, paintedPixels(),
                    (unsigned long long)pictureDigest());
    }
    contourValues = nullptr;
    contourValueCount = 0;
}

}  // namespace

// The outline overlay of the shading options over the quad tree, and the hidden-line
// pictures (the mesh and the outline) that the overlays capture before the faces are painted.
void timeOutlineOverlay() {
    toolState[wordPreviewOption] = 0;
    toolState[wordRenderKind] = 0;
    double plain = timed([] { renderShadedScene(&ViewCanvas); });
    std::printf("quad tree without overlay: %.3f s a frame, digest %016llx\n", plain,
                (unsigned long long)pictureDigest());
    toolState[wordRenderKind] = 5;
    double overlaid = timed([] { renderShadedScene(&ViewCanvas); });
    toolState[wordRenderKind] = 0;
    std::printf("quad tree with the outline overlay: %.3f s a frame, %d pixels, digest %016llx\n", overlaid,
                paintedPixels(), (unsigned long long)pictureDigest());
    const char* kinds[2] = {"mesh", "outline"};
    for (int16_t kind : {hiddenKindPlain, hiddenKindFold}) {
        double lines = timed([kind] {
            clearCanvas();
            beginViewDrawing(&ViewCanvas, false);
            selectForegroundPen();
            prepareRenderFacesForMode(true, kind, true);
            endViewDrawing(&ViewCanvas);
        });
        std::printf("hidden-line %s picture: %.3f s, %d pixels, digest %016llx\n", kinds[kind], lines,
                    paintedPixels(), (unsigned long long)pictureDigest());
    }
}

// The clipping-plane cut of the contour in each boundary style, and the uncut frame.
void timeClippedContourStyles() {
    std::vector<double> nodal;
    setUpContourView(nodal);
    DisplayMode = displayContours;
    toolState[wordPreviewOption] = 0;
    ContourSettings.contourObject = 0;
    clearCanvas();
    const double uncut = timed([] { renderContourView(true); });
    std::printf("uncut contour frame (anchor): %.3f s, %d pixels, digest %016llx\n", uncut, paintedPixels(),
                (unsigned long long)pictureDigest());
    ContourSettings.contourObject = 2;
    setClipPlaneNormalToAxis(0, 0.3 * nx);
    const struct {
        int16_t kind;
        const char* name;
    } styles[] = {{clipBoundaryContour, "contour"}, {clipBoundaryShading, "shading"},
                  {clipBoundaryTransparency, "transparency"}, {clipBoundaryMesh, "mesh (hidden line)"},
                  {clipBoundaryOutline, "outline"}, {clipBoundaryNone, "none"}};
    for (const auto& style : styles) {
        clipBoundaryKind = style.kind;
        clearCanvas();
        const double frame = timed([] { renderContourView(true); });
        std::printf("cut by x = %.1f, boundary %s: %.3f s, %.2f x the anchor, %d pixels, digest %016llx\n", 0.3 * nx,
                    style.name, frame, frame / uncut, paintedPixels(), (unsigned long long)pictureDigest());
    }
    // The frames above draw the kept cut again; here the plane moves before every frame,
    // so each one cuts afresh.
    clipBoundaryKind = clipBoundaryContour;
    int32_t moves = 0;
    const double moved = timed([&moves] {
        setClipPlaneNormalToAxis(0, 0.3 * nx + (moves++ % 2 ? 0.0 : 0.5));
        clearCanvas();
        renderContourView(true);
    });
    std::printf("cut moved before each frame, boundary contour: %.3f s, %.2f x the anchor, %d pixels, digest %016llx\n",
                moved, moved / uncut, paintedPixels(), (unsigned long long)pictureDigest());
    ContourSettings.contourObject = 0;
    clipBoundaryKind = clipBoundaryContour;
    contourValues = nullptr;
    contourValueCount = 0;
}

int main(int argc, char** argv) {
    bool crossOnly = argc > 1 && std::string(argv[1]) == "cross";
    bool clipCutOnly = argc > 1 && std::string(argv[1]) == "clipcut";
    if (clipCutOnly) nx = ny = nz = 50;
    bool resultOnly = argc > 1 && std::string(argv[1]) == "result";
    bool overlayOnly = argc > 1 && std::string(argv[1]) == "overlay";
    bool glContourOnly = argc > 1 && std::string(argv[1]) == "glcontour";
    if (resultOnly && argc > 4) nx = std::atoi(argv[2]), ny = std::atoi(argv[3]), nz = std::atoi(argv[4]);
    if (resultOnly && argc > 5) extraMaskedViewChanges = std::max(0, std::atoi(argv[5]));
    if (nx < 1 || ny < 1 || nz < 1) {
        std::printf("result nx ny nz: each at least 1\n");
        return 1;
    }
    installProgramHooks();
    if (!initWindowSystem()) {
        std::printf("no window system: run under xvfb-run\n");
        return 1;
    }
    // The pens the frame window makes at start: without them the line passes draw in
    // whatever pen the last fill left selected.
    createStockPensAndBrushes();
    startFreshModel();
    analysisSettings.modelClass = modelVolume;
    analysisSetup.CoordinateCount = 3;
    DisplayFlags[flagSkipInvisibleSurfaces] = 1;
    double start = benchSeconds();
    buildBrickBlock(nx, ny, nz);
    std::printf("model: %d bricks, %d nodes, built in %.2f s\n", nx * ny * nz, modelTables.nodeCount,
                benchSeconds() - start);
    OutputTarget = outputToWindow;
    openGlOn = 0;
    if (!createOffscreenImage(&ViewCanvas, nullptr, 0, 0, width - 1, height - 1)) return 1;
    setView();

    if (resultOnly) {
        if (!openViewGlContext(width, height)) return 1;
        openGlOn = 1;
        timeOpenGlResultFrames();
        std::printf("peak memory %.0f MB\n", peakMegabytes());
        closeViewGlContext();
        return 0;
    }
    if (glContourOnly) {
        if (!openViewGlContext(width, height)) return 1;
        openGlOn = 1;
        timeOpenGlContourView(argc > 2 ? std::max(1, std::atoi(argv[2])) : 3);
        closeViewGlContext();
        return 0;
    }
    if (crossOnly) {
        resetCrossPlanePlaces();
        if (!openViewGlContext(width, height)) return 1;
        openGlOn = 1;
        timeOpenGlCrossPlanes(argc > 2 ? std::atoi(argv[2]) : 1, argc > 3 ? argv[3] : "");
        closeViewGlContext();
        return 0;
    }
    if (overlayOnly) {
        timeOutlineOverlay();
        return 0;
    }
    if (clipCutOnly) {
        timeClippedContourStyles();
        std::printf("peak memory %.0f MB\n", peakMegabytes());
        return 0;
    }
    const char* names[3] = {"quad tree", "polygon", "z-buffer"};
    std::printf("%-10s %10s %14s %14s %10s\n", "path", "faces", "full render s", "re-render s", "pixels");
    for (int16_t algorithm = 0; algorithm < 3; ++algorithm) {
        toolState[wordPreviewOption] = algorithm;
        double full = timed([] { renderShadedScene(&ViewCanvas); });
        double again = timed([] { rerenderShadedScene(&ViewCanvas); });
        std::printf("%-10s %10d %14.3f %14.3f %10d\n", names[algorithm], sectionFaceList.faceCount, full, again,
                    paintedPixels());
    }
    timeOutlineOverlay();
    translucentOn = 1;
    double translucent = timed([] { renderShadedScene(&ViewCanvas); });
    translucentOn = 0;
    std::printf("translucent quad tree: %.3f s a frame, %d pixels\n", translucent, paintedPixels());
    // The block cut by the plane x = nx / 2 + 0.5: the far half with the filled cut, by the quad tree.
    setClipPlaneNormalToAxis(0, nx / 2.0 + 0.5);
    for (int16_t mode : {displayShaded, displayTranslucent}) {
        DisplayMode = mode;
        double clipped = timed([] {
            clearCanvas();
            renderClippingPlaneView(true);
        });
        std::printf("clipped at x = %.1f, %s: %.3f s a frame, %d pixels\n", nx / 2.0 + 0.5,
                    mode == displayShaded ? "shaded" : "translucent", clipped, paintedPixels());
    }
    // The near octant cut away by the three cross planes through the middle.
    resetCrossPlanePlaces();
    for (int16_t mode : {displayShaded, displayTranslucent}) {
        DisplayMode = mode;
        double cut = timed([] {
            clearCanvas();
            renderCrossPlanesView(true);
        });
        std::printf("cross planes, %s: %.3f s a frame, %d pixels\n", mode == displayShaded ? "shaded" : "translucent",
                    cut, paintedPixels());
    }
    DisplayMode = displayShaded;
    translucentOn = 0;
    // Contoured: the kept faces banded by the polygon and z-buffer passes.
    renderFaceList = sectionFaceList;
    int32_t visible = 0;
    projectAllNodesToScreen();
    computeFaceScreenBounds(renderFaceList.faces, renderFaceList.faceCount);
    transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
    RenderFace** faces = collectRenderableFaces(renderFaceList.faces, renderFaceList.faceCount, &visible);
    contourLevels(faces, visible);
    resultBandCount = 10;
    shellSortFacesByDepth(faces, visible);
    double polygon = timed([&] { drawFacesAsBandPolygons(&ViewCanvas, faces, visible, paintResultBands); });
    double zbuffer = timed([&] { renderFacesWithZBuffer(&ViewCanvas, faces, visible, paintResultBands); });
    std::printf("contoured: %d visible faces, polygon %.3f s, z-buffer %.3f s a frame, %d pixels\n", visible, polygon,
                zbuffer, paintedPixels());
    // Lit bands: each face's intensity holds its shade level.
    computeShadingNormals(faces, visible);
    computeFaceShadingIntensities(faces, visible);
    for (int32_t f = 0; f < visible; ++f) faces[f]->intensity = computeLitShadeLevel(faces[f]->shadingNormal);
    // The lit polygon pass: the grey shading image, the plain bands, and one pass over the pixels.
    double litPolygon = timed([&] {
        drawFacesAsBandPolygons(&ViewCanvas, faces, visible, paintShadingGrey);
        freeBlock(firstImagePixels);
        firstImagePixels = captureViewPixels(&ViewCanvas);
        drawFacesAsBandPolygons(&ViewCanvas, faces, visible, paintResultBands);
        modulateImageByShading();
    });
    double litZbuffer = timed([&] { renderFacesWithZBuffer(&ViewCanvas, faces, visible, paintLitResultBands); });
    std::printf("contoured with shading: polygon %.3f s, z-buffer %.3f s a frame, %d pixels\n", litPolygon, litZbuffer,
                paintedPixels());
    freeBlock(faces);
    clearFaceListGlobals();
    // The contour view itself, as the contour command draws it: nodal values u = x over the
    // bricks, banded on the outer faces in each software path.
    std::vector<double> nodal;
    setUpContourView(nodal);
    DisplayMode = displayContours;
    std::printf("contour view: %d elements in the table, %d contoured\n", modelTables.elementCount,
                (int32_t)std::count_if(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount,
                                       [](const Element* e) { return e->contourFlag == 1; }));
    for (int16_t algorithm = 0; algorithm < 3; ++algorithm) {
        toolState[wordPreviewOption] = algorithm;
        clearCanvas();
        double frame = timed([] { renderContourView(true); });
        std::printf("contour view, %s: %.3f s a frame, %d pixels\n", names[algorithm], frame, paintedPixels());
    }
    toolState[wordPreviewOption] = 0;
    DisplayMode = displayShaded;

    if (!openViewGlContext(width, height)) {
        std::printf("no OpenGL context\n");
        return 0;
    }
    openGlOn = 1;
    double glFull = timed([] { renderShadedScene(&ViewCanvas); });
    double glFrame = timed([] { rerenderShadedScene(&ViewCanvas); });
    std::printf("OpenGL shaded: first frame %.3f s, frame %.3f s, %d pixels\n", glFull, glFrame, paintedPixels());
    DisplayMode = displayContours;
    double glContour = timed([] { renderContourView(true); });
    double glContourAgain = timed([] { renderContourView(false); });
    std::printf("OpenGL contour view: full frame %.3f s, kept faces %.3f s, %d pixels\n", glContour, glContourAgain,
                paintedPixels());
    contourValues = nullptr;
    contourValueCount = 0;
    DisplayMode = displayShaded;
    for (int16_t mode = 0; mode < 3; ++mode) {
        clipDisplayMode = mode;
        double frame = timed([] {
            clearCanvas();
            renderClippingPlaneView(true);
        });
        std::printf("OpenGL clipped, section display %d: %.3f s a frame, %d pixels\n", mode, frame, paintedPixels());
    }
    clipDisplayMode = 0;
    for (int16_t mode : {displayTranslucent, displayHiddenWithBack}) {
        DisplayMode = mode;
        double frame = timed([] {
            clearCanvas();
            renderClippingPlaneView(true);
        });
        std::printf("OpenGL clipped, %s: %.3f s a frame, %d pixels\n",
                    mode == displayTranslucent ? "translucent" : "hidden lines with back", frame, paintedPixels());
    }
    timeOpenGlCrossPlanes(1);
    DisplayMode = displayShaded;
    translucentOn = 0;
    // The anchor: the exterior triangles drawn bare, flat and unlit, read back the same way.
    RenderFace** all = buildRenderFaceList(1);
    int32_t count = renderFaceList.faceCount;
    // Faces with results: the shaded passes before left the model colour's code, drawn in the pen.
    assignSurfaceShadingCodes(32763, 1);
    // Contoured in OpenGL: the same triangles banded, then lit, then with every edge lined.
    contourLevels(all, count);
    for (int32_t f = 0; f < count; ++f) {
        all[f]->intensity = 40.0;
        for (uint8_t& edge : all[f]->silhouette) edge = 1;
    }
    for (int variant = 0; variant < 3; ++variant) {
        static int kind;
        kind = variant;
        double frame = timed([&] {
            beginGlFrame(1, 1);
            drawRenderFacesGl(all, count, kind >= 1, 0, kind == 2 ? 1 : 0);
            endGlFrame(nullptr, glFrameCopy);
        });
        std::printf("OpenGL contoured%s: %.3f s a frame\n",
                    variant == 0 ? "" : variant == 1 ? " with shading" : " with shading and edges", frame);
    }
    double bare = bareTrianglesFrame(all, count);
    std::printf("OpenGL bare triangles: %d, %.3f s a frame\n", count, bare);
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    closeViewGlContext();
    return 0;
}

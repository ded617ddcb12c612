// Hidden lines in OpenGL by the stencil buffer: each face is outlined into the stencil,
// filled with white only inside its outline (the depth test of the fill hides what lies
// behind), and outlined again in the visible colour. The model redraw of the hidden-line
// display modes runs these passes over the render face list.
// LEAST: the face list is rebuilt for every redraw instead of being kept in slot 2.
#include "graphics/rendering/gl_hidden_lines.h"

#include "graphics/views/view_box.h"

#include "geometry/curve_display_points.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_grid.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/model_line_redraws.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "graphics/rendering/volume_front_drawing.h"
#include "mesh/volume_front.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"
#include "results/member_diagrams.h"
#include "graphics/rendering/hidden_lines.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

constexpr float veilAlpha = 0.7f;   // the white of "Hidden Removed With Back" over the back edges

// The order of an edge's ends, so that both faces of a shared edge rasterise it alike.
int32_t sequenceOf(const Node* node) { return node->index + 1; }

void edgeLine(const Node* a, const Node* b) {
    if (sequenceOf(a) > sequenceOf(b) || sequenceOf(a) == sequenceOf(b)) std::swap(a, b);
    glBegin(GL_LINES);
    glVertex3dv(a->coordinates);
    glVertex3dv(b->coordinates);
    glEnd();
}

bool isWideEdge(const Node* a, const Node* b) {
    return stencilBitCount == 0 || isSegmentOnGridPlane(a->coordinates, b->coordinates);
}

}  // namespace

void drawVisibleFaceEdgesWideGl(const RenderFace* edges) {
    const RenderFace& face = *edges;
    // One draw for the face's lines when no width changes between them.
    bool anyWide = false, anyEdge = false;
    for (int k = 0; k < 3 && !anyWide; ++k) {
        anyEdge = anyEdge || face.silhouette[k];
        anyWide = face.silhouette[k] && isWideEdge(face.vertices[k], face.vertices[(k + 1) % 3]);
    }
    if (!anyEdge) return;
    if (!anyWide) {
        glLineWidth((float)currentPenWidth);
        glBegin(GL_LINES);
        for (int k = 0; k < 3; ++k) {
            if (!face.silhouette[k]) continue;
            const Node* a = face.vertices[k];
            const Node* b = face.vertices[(k + 1) % 3];
            if (sequenceOf(a) >= sequenceOf(b)) std::swap(a, b);
            glVertex3dv(a->coordinates);
            glVertex3dv(b->coordinates);
        }
        glEnd();
        return;
    }
    for (int k = 0; k < 3; ++k) {
        if (!face.silhouette[k]) continue;
        const Node* a = face.vertices[k];
        const Node* b = face.vertices[(k + 1) % 3];
        bool wide = isWideEdge(a, b);
        glLineWidth(wide ? 2.0f : (float)currentPenWidth);
        edgeLine(a, b);
        if (wide) glLineWidth((float)currentPenWidth);
    }
}

void fillFaceTriangleGl(const RenderFace* triangle) {
    const RenderFace& face = *triangle;
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) glVertex3dv(face.vertices[k]->coordinates);
    glEnd();
}

namespace {

// The stencil sequence: outline into the stencil only, fill where the stencil is clear,
// outline again in colour (which turns the outline's stencil back to zero).
template <typename Outline, typename Fill, typename Visible>
void stencilSequence(Outline outline, Fill fill, Visible visible) {
    glStencilFunc(GL_ALWAYS, 0, 255);
    glStencilMask(255);
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    outline();
    glEnable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 0, 255);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    fill();
    glStencilFunc(GL_ALWAYS, 0, 255);
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    visible();
    glLineWidth(1.0f);
}

// White, or the veil over what lies behind.
void setWhiteFill(uint8_t blended) {
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, veilAlpha);
    } else {
        glColor4f(1, 1, 1, 1);
    }
}

void whiteFill(const RenderFace& face, uint8_t blended) {
    setWhiteFill(blended);
    fillFaceTriangleGl(&face);
    if (blended) glDisable(GL_BLEND);
}

void beginStencil() {
    glEnable(GL_STENCIL_TEST);
    glStencilMask((GLuint)stencilFullMask);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void endStencil() {
    glStencilFunc(GL_ALWAYS, 0, 255);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_STENCIL_TEST);
}

bool isFaceShown(const RenderFace& face) { return !face.surface || passesSurfaceDisplayFilter(face.surface); }

// ---- Faces that touch no common pixel, drawn together ---------------------------
// Each face's stencil sequence changes only the pixels under its lines and its fill, so
// faces whose window boxes are apart give the same picture when their sequences run as
// one: all outlines, all fills, all lines. A face may move ahead of faces it is apart from.

constexpr int32_t tileSize = 4;

struct WindowBox {
    int32_t x0, y0, x1, y1;                 // tiles, inclusive
};

// The window boxes by the matrices in force, in tiles; a face with a corner behind the
// eye covers everything.
std::vector<WindowBox> windowTileBoxes(const std::vector<const RenderFace*>& faces, int32_t* tilesWide,
                                       int32_t* tilesHigh) {
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    *tilesWide = std::max(1, viewport[2] / tileSize + 1);
    *tilesHigh = std::max(1, viewport[3] / tileSize + 1);
    double combined[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += projection[4 * k + r] * modelview[4 * c + k];
            combined[4 * c + r] = sum;
        }
    WindowBox everything{0, 0, *tilesWide - 1, *tilesHigh - 1};
    // Room for the width of the lines and the rasteriser's rounding.
    const double boxMargin = 2.0 + std::max(2.0, (double)currentPenWidth);
    std::vector<WindowBox> boxes;
    boxes.reserve(faces.size());
    for (const RenderFace* face : faces) {
        double lowX = 1e300, lowY = 1e300, highX = -1e300, highY = -1e300;
        bool behind = false;
        for (const Node* v : face->vertices) {
            const double* p = v->coordinates;
            double clip[4];
            for (int r = 0; r < 4; ++r)
                clip[r] = combined[r] * p[0] + combined[4 + r] * p[1] + combined[8 + r] * p[2] + combined[12 + r];
            if (!(clip[3] > 1e-12)) {
                behind = true;
                break;
            }
            double x = viewport[0] + (clip[0] / clip[3] + 1) * 0.5 * viewport[2];
            double y = viewport[1] + (clip[1] / clip[3] + 1) * 0.5 * viewport[3];
            lowX = std::min(lowX, x), highX = std::max(highX, x);
            lowY = std::min(lowY, y), highY = std::max(highY, y);
        }
        if (behind || !(highX - lowX < 1e7) || !(highY - lowY < 1e7)) {
            boxes.push_back(everything);
            continue;
        }
        auto tile = [](double at, int32_t count) {
            return (int32_t)std::clamp(std::floor(at / tileSize), 0.0, (double)(count - 1));
        };
        boxes.push_back(WindowBox{tile(lowX - viewport[0] - boxMargin, *tilesWide), tile(lowY - viewport[1] - boxMargin, *tilesHigh),
                                  tile(highX - viewport[0] + boxMargin, *tilesWide), tile(highY - viewport[1] + boxMargin, *tilesHigh)});
    }
    return boxes;
}

// Whether all of a face's lines take the pen's width, so that one draw can hold them.
bool hasOnlyPenWidthEdges(const RenderFace& face) {
    for (int k = 0; k < 3; ++k)
        if (face.silhouette[k] && isWideEdge(face.vertices[k], face.vertices[(k + 1) % 3])) return false;
    return true;
}

void batchLines(const std::vector<const RenderFace*>& batch) {
    glLineWidth((float)currentPenWidth);
    glBegin(GL_LINES);
    for (const RenderFace* face : batch)
        for (int k = 0; k < 3; ++k) {
            if (!face->silhouette[k]) continue;
            const Node* a = face->vertices[k];
            const Node* b = face->vertices[(k + 1) % 3];
            if (sequenceOf(a) >= sequenceOf(b)) std::swap(a, b);
            glVertex3dv(a->coordinates);
            glVertex3dv(b->coordinates);
        }
    glEnd();
}

void drawStencilOutlinedBatchGl(const std::vector<const RenderFace*>& batch, uint8_t blended) {
    if (batch.size() == 1 || !hasOnlyPenWidthEdges(*batch[0])) {
        for (const RenderFace* face : batch) drawStencilOutlinedFaceGl(face, blended);
        return;
    }
    stencilSequence(
        [&batch] {
            applyFaceColorToGl(batch[0], 1);
            batchLines(batch);
        },
        [&batch, blended] {
            setWhiteFill(blended);
            glBegin(GL_TRIANGLES);
            for (const RenderFace* face : batch)
                for (int k = 0; k < 3; ++k) glVertex3dv(face->vertices[k]->coordinates);
            glEnd();
            if (blended) glDisable(GL_BLEND);
        },
        [&batch] {
            applyFaceColorToGl(batch[0], 1);
            batchLines(batch);
        });
}

// The stencil sequences of the faces, in order, with faces apart in the window drawn in
// batches. A face's batch comes after the batch of every earlier face sharing a tile with
// it, so faces of one batch share none and each overlapping pair keeps its order. A face
// with wide lines has a batch of its own. The faces' colour must not depend on the face.
void drawStencilOutlinedFacesBatched(const std::vector<const RenderFace*>& faces, uint8_t blended) {
    int32_t tilesWide = 1, tilesHigh = 1;
    std::vector<WindowBox> boxes = windowTileBoxes(faces, &tilesWide, &tilesHigh);
    std::vector<int32_t> tileBatch((size_t)tilesWide * tilesHigh, -1), batchOf(faces.size());
    int32_t lowest = 0, highest = -1;
    for (size_t i = 0; i < faces.size(); ++i) {
        const WindowBox& box = boxes[i];
        int32_t batch = lowest;
        if (!hasOnlyPenWidthEdges(*faces[i])) {
            batch = std::max(lowest, highest + 1);
            lowest = batch + 1;
        } else {
            for (int32_t y = box.y0; y <= box.y1; ++y)
                for (int32_t x = box.x0; x <= box.x1; ++x) batch = std::max(batch, tileBatch[(size_t)y * tilesWide + x] + 1);
            for (int32_t y = box.y0; y <= box.y1; ++y)
                for (int32_t x = box.x0; x <= box.x1; ++x) tileBatch[(size_t)y * tilesWide + x] = batch;
        }
        batchOf[i] = batch;
        highest = std::max(highest, batch);
    }
    // The faces by batch, each batch's faces in their order.
    std::vector<int32_t> start((size_t)highest + 2, 0);
    for (int32_t b : batchOf) ++start[(size_t)b + 1];
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    std::vector<const RenderFace*> ordered(faces.size());
    std::vector<int32_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < faces.size(); ++i) ordered[(size_t)next[(size_t)batchOf[i]]++] = faces[i];
    std::vector<const RenderFace*> batch;
    for (int32_t b = 0; b <= highest; ++b) {
        batch.assign(ordered.begin() + start[(size_t)b], ordered.begin() + start[(size_t)b + 1]);
        if (!batch.empty()) drawStencilOutlinedBatchGl(batch, blended);
    }
}

void numberNodes() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
}

// The curves of the model over the hidden-line picture: those that bound no mesh.
void drawFreeCurvesGl() {
    applyPenColorToGl();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (isFreeCurveForHiddenLines(curve)) drawCurveObject(curve, true);
    }
}

}  // namespace

void drawVisibleFaceEdgesGl(const RenderFace* face) {
    applyPenColorToGl();
    for (int k = 0; k < 3; ++k)
        if (face->silhouette[k]) edgeLine(face->vertices[k], face->vertices[(k + 1) % 3]);
}

void drawStencilOutlinedFaceGl(const RenderFace* face, uint8_t blended) {
    stencilSequence(
        [face] {
            applyFaceColorToGl(face, 1);
            drawVisibleFaceEdgesWideGl(face);
        },
        [face, blended] { whiteFill(*face, blended); },
        [face] {
            applyFaceColorToGl(face, 1);
            drawVisibleFaceEdgesWideGl(face);
        });
}

void drawStencilOutlinedFacePenGl(const RenderFace* face, uint8_t blended) {
    stencilSequence([face] { drawVisibleFaceEdgesWideGl(face); }, [face, blended] { whiteFill(*face, blended); },
                    [face] {
                        applyPenColorToGl();
                        drawVisibleFaceEdgesWideGl(face);
                    });
}

void drawHiddenLineFacesGl(int16_t kind) {
    transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
    numberNodes();
    if (kind == hiddenLineOutline) markEdgeTableSilhouettes(renderFaceList.faces, renderFaceList.faceCount);
    else markSilhouetteEdges(renderFaceList.faces, renderFaceList.faceCount);
    GlClipPlanesInForce clip = readGlClipPlanesInForce();
    beginStencil();
    // With one colour for every face, the stencil sequences go in batches.
    bool oneColour = !(faceColorMode == 1 && colorByPropertySet);
    if (oneColour && (kind == hiddenLineWithBack || kind == hiddenLineRemoved || kind == hiddenLineOutline ||
                      kind == hiddenLineVeiled)) {
        std::vector<const RenderFace*> shown;
        for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
            const RenderFace* face = renderFaceList.faces[f];
            if (isFaceShown(*face) && !isFaceClippedAwayGl(clip, face)) shown.push_back(face);
        }
        if (kind == hiddenLineWithBack)
            for (const RenderFace* face : shown) drawVisibleFaceEdgesGl(face);
        drawStencilOutlinedFacesBatched(shown, kind == hiddenLineWithBack || kind == hiddenLineVeiled ? 1 : 0);
        endStencil();
        return;
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
            const RenderFace* face = renderFaceList.faces[f];
            if (!isFaceShown(*face) || isFaceClippedAwayGl(clip, face)) continue;
            switch (kind) {
            case hiddenLineWithBack:
                if (pass == 0) drawVisibleFaceEdgesGl(face);
                else drawStencilOutlinedFaceGl(face, 1);
                break;
            case hiddenLineRemoved: case hiddenLineOutline:
                if (pass == 0) drawStencilOutlinedFaceGl(face, 0);
                break;
            case hiddenLineEdgesOnly:
                if (pass == 0) drawVisibleFaceEdgesGl(face);
                break;
            case hiddenLineVeiled:
                if (pass == 0) drawStencilOutlinedFaceGl(face, 1);
                break;
            default: break;
            }
        }
    endStencil();
}

namespace {

void drawCoverPanelEdges(const Node* const p[4]) {
    glLineWidth(stencilBitCount == 0 ? 2.0f : 1.0f);
    glBegin(GL_LINES);
    auto edge = [](const Node* a, const Node* b) {
        glVertex3dv(a->coordinates);
        glVertex3dv(b->coordinates);
    };
    edge(p[0], p[3]);
    edge(p[1], p[2]);
    if (p[0]->coverEdgeMark && p[1]->coverEdgeMark) edge(p[0], p[1]);
    if (p[3]->coverEdgeMark && p[2]->coverEdgeMark) edge(p[3], p[2]);
    glEnd();
}

}  // namespace

void drawCoverPanel(const Node* p0, const Node* p1, const Node* p2, const Node* p3, int16_t mode) {
    const Node* const p[4] = {p0, p1, p2, p3};
    if (mode == coverPanelEdges) {
        drawCoverPanelEdges(p);
        return;
    }
    stencilSequence([&p] { drawCoverPanelEdges(p); },
                    [&p, mode] {
                        setWhiteFill(mode == coverPanelTranslucent);
                        glBegin(GL_QUADS);
                        for (const Node* n : p) glVertex3dv(n->coordinates);
                        glEnd();
                        if (mode == coverPanelTranslucent) glDisable(GL_BLEND);
                    },
                    [&p] {
                        applyPenColorToGl();
                        drawCoverPanelEdges(p);
                    });
    if (stencilBitCount == 0) glLineWidth(2.0f);
}

void setCoverPanelStencil(int16_t mode) {
    if (mode == coverPanelEdges) endStencil();
    else beginStencil();
}

void outlineFacesOfSurfaceGl(const SurfaceMesh* surface) {
    beginStencil();
    for (int32_t f = 0; f < renderFaceList.faceCount; ++f)
        if (renderFaceList.faces[f]->surface == surface) drawStencilOutlinedFaceGl(renderFaceList.faces[f], 0);
    endStencil();
}

namespace {

// "Unsupported shape of element." is shown once a run.
bool unsupportedShapeReported = false;

int16_t faceCountOfElement(const Element* element) {
    switch (element->nodeCount) {
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    case 8: return 8;
    default: return 0;
    }
}

}  // namespace

void outlineSurfaceMeshGl(SurfaceMesh* surface) {
    if (!surface) return;
    int32_t faceCount = 0, centreCount = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        int16_t n = faceCountOfElement(surface->elements[e]);
        if (n == 0 && !unsupportedShapeReported) {
            unsupportedShapeReported = true;
            showNotice("Unsupported shape of element.");
        }
        faceCount += n;
        if (surface->elements[e]->nodeCount == 8) ++centreCount;
    }
    if (faceCount == 0) return;
    std::vector<RenderFace> faces((std::size_t)faceCount, RenderFace{});
    std::vector<Node*> centres;
    int32_t next = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        Element* element = surface->elements[e];
        if (faceCountOfElement(element) == 0) continue;
        Node* centre = nullptr;
        if (element->nodeCount == 8) {
            centre = createNodeRecord();
            centre->index = (int32_t)centres.size() - 1;
            interpolateCentreCoordinates(element, centre->coordinates);
            interpolateCentreScreenPosition(element, centre->screenCoordinates);
            centres.push_back(centre);
        }
        int16_t made = 0;
        triangulateElementFaces(surface, element, &faces[(std::size_t)next], &made, true, centre);
        next += made;
    }
    std::vector<RenderFace*> list;
    for (RenderFace& face : faces) list.push_back(&face);
    markSilhouetteEdges(list.data(), (int32_t)list.size());
    beginStencil();
    for (RenderFace* face : list) drawStencilOutlinedFacePenGl(face, 0);
    endStencil();
    for (Node* centre : centres) freeNodeRecord(centre);
}

void drawModelHiddenLineGl(int16_t kind, uint8_t rebuildFaces) {
    if (rebuildFaces || renderFaceList.faceCount == 0 || hasViewCentreMoved()) {
        markExteriorVolumeSurfaces();
        buildRenderFaceList(1);
        if (kind == hiddenLineOutline) buildFaceEdgeTable();
    }
    if (colorByPropertySet) {
        faceColorMode = 1;
        assignPropertyColorsToElements();
    }
    drawHiddenLineFacesGl(kind);
    if (showCurvesInHiddenLine) drawFreeCurvesGl();
}

void drawModelLinesWithOpenGl(int16_t kind, uint8_t clear) {
    int16_t keptEdgeMode = glEdgeMode;
    glEdgeMode = glEdgeHighlight;   // the face edges keep the pen
    glDisable(GL_LIGHTING);
    applyPenColorToGl();
    drawModelHiddenLineGl(kind, clear);
    glEdgeMode = keptEdgeMode;
}

void renderModelWithOpenGl(int16_t kind, uint8_t rebuildFaces) {
    // The mesher's live front stands for the model; no OpenGL frame is opened for it.
    if (tetraMesherDisplayActive) {
        drawTetraMesherFront();
        return;
    }
    beginViewDrawing(&ViewCanvas, true);
    beginGlFrame(1, !overlayPassActive);
    drawViewLogo(backgroundTitleShown);
    glDisable(GL_LIGHTING);
    selectForegroundPen();
    drawModelHiddenLineGl(kind, rebuildFaces);
    drawSurfacePrimitivesGl(&ViewCanvas);
    // The selection is part of the picture, hidden where the faces cover it.
    drawSelectionHighlightIntoGlFrame();
    drawViewBoxInGl();
    glDisable(GL_LIGHTING);
    // The grid box of the modelling views, in depth with the model; not in the camera's picture.
    if (frameWorkMode == 1 && !cameraOn) drawGridBoxGl();
    endGlFrame(nullptr, glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
    // The overlays go over the finished picture.
    drawActiveToolOverlays();
    redrawSurfacePickMarks();
}

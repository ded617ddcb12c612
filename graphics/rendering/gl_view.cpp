// The OpenGL context, viewport and projection of the graphic view. The modelview is
// the program's scaled view matrix (vertical column turned back) translated by the
// pan, so that with the parallel projection OpenGL window coordinates equal the
// program's screen coordinates counted from the bottom.
// LEAST: the projection change animation morphs nodes and model points; the greenhouse
// floor and backdrop points wait for the greenhouse views.
#include "graphics/rendering/gl_view.h"

#include "geometry/geometry_kernel.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/gl_context.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

GlViewMatrices glView = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                         {0, 0, 0, 0},
                         0,
                         0};
PerspectiveParameters perspective = {54, 0, 1, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, 0};
GlViewCache glViewCache = {};
uint8_t projectionMorphRunning = 0;

namespace {

// What a frame's centring of the coordinates keeps: exact copies of every coordinate it
// shifted, and the depth span of the table's nodes it worked out on the way, which the
// frame's projections at its start and end take instead of reading every node again
// (the restore puts back the very coordinates the span was worked from).
struct CentringRecord {
    std::vector<std::pair<double*, std::array<double, 3>>> copies;
    bool depthsHeld = false;
    double lowest = 0, highest = 0;
    // The view and table the span holds for.
    double column[3] = {0, 0, 0}, origin[3] = {0, 0, 0};
    Node* const* table = nullptr;
    int32_t count = 0;
    int16_t coordinateCount = 0;
};
CentringRecord centring;

bool centredDepthsHold() {
    const CentringRecord& c = centring;
    if (!c.depthsHeld || c.table != modelTables.nodeTable || c.count != modelTables.nodeCount ||
        c.coordinateCount != analysisSetup.CoordinateCount)
        return false;
    for (int k = 0; k < 3; ++k)
        if (c.column[k] != ViewState.scaledView[k][2] || c.origin[k] != ViewState.viewOrigin[k]) return false;
    return true;
}

// How many node records ahead the loops over all nodes ask for.
constexpr int32_t nodesAhead = 8;

bool contextCurrent() { return glAvailable && glContextReady && makeViewGlContextCurrent(); }

void shiftByCentre(double* point) {
    centring.copies.push_back({point, {point[0], point[1], point[2]}});
    for (int k = 0; k < 3; ++k) point[k] -= ViewState.viewOrigin[k];
}

void shiftCurveChain(Curve* curve) {
    for (Curve* segment = curve; segment; segment = segment->next)
        for (int16_t i = 0; i < segment->controlPointCount && segment->controlPoints; ++i)
            shiftByCentre(segment->controlPoints[i]);
}

void extendViewExtents(const double point[3], double reach = 0) {
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        double q = 0;
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j)
            q += (point[j] - (coordinatesCentred ? 0.0 : ViewState.viewOrigin[j])) * ViewState.scaledView[j][i];
        if (i < 2) q += ViewState.panOffset[i];
        perspective.viewMin[i] = std::min(perspective.viewMin[i], q - reach);
        perspective.viewMax[i] = std::max(perspective.viewMax[i], q + reach);
    }
}

// The depth of a model point about the view centre, in pixels toward the viewer.
double viewDepthOf(const double point[3]) {
    double depth = 0;
    for (int j = 0; j < analysisSetup.CoordinateCount; ++j)
        depth += (point[j] - (coordinatesCentred ? 0.0 : ViewState.viewOrigin[j])) * ViewState.scaledView[j][2];
    return depth;
}

// How far a primitive's surface reaches from its defining points.
double primitiveReach(const SurfacePrimitive* primitive) {
    return std::fabs(primitive->radius1) + std::fabs(primitive->radius2) + std::fabs(primitive->height);
}

}  // namespace

void computeParallelDepthRange(double* nearDepth, double* farDepth) {
    double lowest = 1e300, highest = -1e300;
    auto take = [&](const double* point, double reach) {
        double depth = viewDepthOf(point);
        lowest = std::min(lowest, depth - reach);
        highest = std::max(highest, depth + reach);
    };
    if (centredDepthsHold()) {
        lowest = centring.lowest;
        highest = centring.highest;
        // Once the coordinates are back, only the frame's closing projection takes it.
        if (!coordinatesCentred) centring.depthsHeld = false;
    } else {
        // Each record is asked for ahead of its turn: the loop otherwise waits on memory
        // node by node.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            if (i + nodesAhead < modelTables.nodeCount)
                __builtin_prefetch(modelTables.nodeTable[i + nodesAhead]->coordinates);
            take(modelTables.nodeTable[i]->coordinates, 0);
        }
    }
    takeParallelDepthsBesideNodes(&lowest, &highest);
    // Never thinner than the slab the overlays and markers were laid out in.
    double margin = highest >= lowest ? 16 + 0.05 * (highest - lowest) : 0;
    *nearDepth = std::max(2000.0, highest + margin);
    *farDepth = std::min(-3000.0, lowest - margin);
}

void takeParallelDepthsBesideNodes(double* lowestSoFar, double* highestSoFar) {
    double lowest = *lowestSoFar, highest = *highestSoFar;
    auto take = [&](const double* point, double reach) {
        double depth = viewDepthOf(point);
        lowest = std::min(lowest, depth - reach);
        highest = std::max(highest, depth + reach);
    };
    for (int32_t i = 0; i < modelTables.pointCount; ++i) take(modelTables.pointTable[i]->coordinates, 0);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t p = 0; p < segment->controlPointCount && segment->controlPoints; ++p)
                take(segment->controlPoints[p], 0);
    for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) {
        const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[i];
        double reach = primitiveReach(primitive) * ViewState.mainScale;
        if (primitive->firstPoint) take(primitive->firstPoint->coordinates, reach);
        if (primitive->secondPoint) take(primitive->secondPoint->coordinates, reach);
        for (int16_t p = 0; p < primitive->controlPointCount && primitive->controlPoints; ++p)
            take(primitive->controlPoints[p], 0);
    }
    // The grid box is drawn with the model; its corners are absolute coordinates.
    for (int corner = 0; corner < 8; ++corner) {
        double p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = gridBox[(corner >> k) & 1][k] - (coordinatesCentred ? ViewState.viewOrigin[k] : 0.0);
        take(p, 0);
    }
    *lowestSoFar = lowest;
    *highestSoFar = highest;
}

void forgetCentredNodeDepths() { centring.depthsHeld = false; }

bool openViewGlContext(int32_t width, int32_t height) {
    if (!glAvailable) return false;
    if (!createViewGlContext(width, height)) return false;
    glContextReady = 1;
    initGlRenderState();
    setGlViewport(width, height);
    return true;
}

void resizeViewGl(int32_t width, int32_t height) {
    if (!glContextReady || !resizeViewGlFramebuffer(width, height)) return;
    setGlViewport(width, height);
}

void closeViewGlContext() {
    if (!glAvailable) return;
    deleteViewGlContext();
    glContextReady = 0;
    openGlViewFlag = 0;
}

bool isOpenGlDrawing() { return openGlOn && glContextReady && isViewGlContextMade(); }

void setGlViewport(int32_t width, int32_t height) {
    if (!glAvailable) return;
    glView.viewportWidth = std::max(1, width);
    glView.viewportHeight = std::max(1, height);
    glView.viewport[0] = glView.viewport[1] = 0;
    glView.viewport[2] = glView.viewportWidth;
    glView.viewport[3] = glView.viewportHeight;
    perspective.aspect = (double)glView.viewportWidth / glView.viewportHeight;
    if (contextCurrent()) glViewport(0, 0, glView.viewportWidth, glView.viewportHeight);
}

void resetGlMatrices() {
    if (!glAvailable) return;
    for (int i = 0; i < 16; ++i) glView.modelview[i] = i % 5 == 0 ? 1.0 : 0.0;
    perspective.cameraAngle = 54;
    coordinatesCentred = 0;
    if (!contextCurrent()) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void setPixelOrthoProjection() {
    if (!contextCurrent()) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, glView.viewportWidth, 0, glView.viewportHeight, -1000, 1000);
}

void buildGlModelviewMatrix() {
    double* m = glView.modelview;
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        m[4 * i] = ViewState.scaledView[i][0];
        m[4 * i + 1] = -ViewState.scaledView[i][1];
        m[4 * i + 2] = ViewState.scaledView[i][2];
    }
    if (ViewState.perspectiveOn || cameraOn) {
        m[12] = ViewState.panOffset[0] - glView.viewportWidth / 2.0;
        m[13] = glView.viewportHeight / 2.0 - ViewState.panOffset[1];
        m[14] = perspective.depthShift;
    } else {
        m[12] = ViewState.panOffset[0];
        m[13] = glView.viewportHeight - ViewState.panOffset[1];
    }
}

void computePerspectiveParameters() {
    auto takeViewport = [] {
        for (int k = 0; k < 3; ++k) perspective.viewMin[k] = 0;
        perspective.viewMax[0] = glView.viewportWidth;
        perspective.viewMax[1] = glView.viewportHeight;
        perspective.viewMax[2] = glView.viewportWidth;
    };
    if (modelTables.curveCount == 0) {
        takeViewport();
    } else {
        for (int k = 0; k < 3; ++k) {
            perspective.viewMin[k] = 1e29;
            perspective.viewMax[k] = -1e29;
        }
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            for (int32_t n = 0; n < surface->nodeCount; ++n) extendViewExtents(surface->nodes[n]->coordinates);
        }
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
                for (int16_t n = 0; n < segment->nodeCount; ++n) extendViewExtents(segment->nodes[n]->coordinates);
                for (int16_t p = 0; p < segment->controlPointCount && segment->controlPoints; ++p)
                    extendViewExtents(segment->controlPoints[p]);
            }
        for (int32_t p = 0; p < modelTables.pointCount; ++p) extendViewExtents(modelTables.pointTable[p]->coordinates);
        // Primitives are drawn from their own points, which the tables above need not hold.
        for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) {
            const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[i];
            const double reach = primitiveReach(primitive) * ViewState.mainScale;
            if (primitive->firstPoint) extendViewExtents(primitive->firstPoint->coordinates, reach);
            if (primitive->secondPoint) extendViewExtents(primitive->secondPoint->coordinates, reach);
            for (int16_t p = 0; p < primitive->controlPointCount && primitive->controlPoints; ++p)
                extendViewExtents(primitive->controlPoints[p]);
        }
        // Curves without nodes or points leave nothing to measure: fall back on the viewport.
        if (perspective.viewMin[0] > perspective.viewMax[0]) takeViewport();
    }
    // A model flat in the vertical would put the eye on the near plane: keep one pixel.
    perspective.halfHeight = std::max((perspective.viewMax[1] - perspective.viewMin[1]) / 2, 1.0);
    double t = std::tan(perspective.cameraAngle * M_PI / 360);
    double depth = perspective.viewMax[2] - perspective.viewMin[2];
    if (cameraOn) {
        perspective.eyeDistance = perspective.halfHeight / t / 2;
        perspective.depthShift = -perspective.eyeDistance;
    } else {
        perspective.eyeDistance = perspective.halfHeight / t;
        perspective.depthShift = -perspective.viewMax[2] - perspective.eyeDistance;
    }
    // A model flat along the line of sight would put the far plane on the near one, where
    // the projection divides by zero and nothing is drawn: keep the model's height deep.
    perspective.farDistance = std::max(1.5 * depth, perspective.halfHeight) + perspective.eyeDistance;
    // The whole angle the viewport spans at the near plane, so that the nearest model point
    // lands on the pixel of the parallel picture (half of it would double the picture).
    perspective.fovY = 2 * std::atan((glView.viewportHeight / 2.0) / perspective.eyeDistance) * 180 / M_PI;
}

void loadGlProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (ViewState.perspectiveOn || cameraOn)
        gluPerspective(perspective.fovY, perspective.aspect, perspective.eyeDistance, perspective.farDistance);
    else
    {
        // The slab reaches every depth of the model about the view centre, wherever that
        // centre lies: a flat model far from it would otherwise fall outside.
        double nearDepth, farDepth;
        computeParallelDepthRange(&nearDepth, &farDepth);
        glOrtho(0, glView.viewportWidth, 0, glView.viewportHeight, -nearDepth, -farDepth);
    }
    glGetDoublev(GL_PROJECTION_MATRIX, glView.projection);
    glMatrixMode(GL_MODELVIEW);
}

void loadGlViewMatrices() {
    if (!contextCurrent()) return;
    if (ViewState.perspectiveOn || cameraOn) computePerspectiveParameters();
    buildGlModelviewMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
    loadGlProjection();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) glView.viewport[i] = viewport[i];
}

double* projectPointToWindowGl(const double point[3], double out[3]) {
    double p[3];
    for (int k = 0; k < 3; ++k) p[k] = point[k] - (coordinatesCentred ? 0.0 : ViewState.viewOrigin[k]);
    GLint viewport[4] = {glView.viewport[0], glView.viewport[1], glView.viewport[2], glView.viewport[3]};
    gluProject(p[0], p[1], p[2], glView.modelview, glView.projection, viewport, &out[0], &out[1], &out[2]);
    out[1] = glView.viewportHeight - out[1];
    return out;
}

bool unprojectWindowPointGl(const double window[3], double out[3]) {
    GLint viewport[4] = {glView.viewport[0], glView.viewport[1], glView.viewport[2], glView.viewport[3]};
    if (!gluUnProject(window[0], glView.viewportHeight - window[1], window[2], glView.modelview, glView.projection, viewport,
                      &out[0], &out[1], &out[2]))
        return false;
    for (int k = 0; k < 3; ++k) out[k] += coordinatesCentred ? 0.0 : ViewState.viewOrigin[k];
    return true;
}

void setCentredCoordinates(uint8_t on) {
    if (on == coordinatesCentred) return;
    coordinatesCentred = on;
    if (!on) {
        // Back to the stored values exactly, whatever the subtraction rounded.
        std::vector<std::pair<double*, std::array<double, 3>>>& copies = centring.copies;
        for (size_t i = 0; i < copies.size(); ++i) {
            if (i + nodesAhead < copies.size()) __builtin_prefetch(copies[i + nodesAhead].first, 1);
            auto& [point, copy] = copies[i];
            for (int k = 0; k < 3; ++k) point[k] = copy[k];
        }
        copies.clear();
        // The frame may have built the face list anew, freeing the centre nodes it held when
        // the frame began: the list's centre nodes now are made again from their elements.
        for (int32_t i = 0; i < renderFaceList.centreNodeCount; ++i) {
            Node* centre = renderFaceList.centreNodes[i];
            if (centre->queryFlag == -1 && centre->spareLink)
                interpolateCentreCoordinates((const Element*)centre->spareLink, centre->coordinates);
            else
                for (int k = 0; k < 3; ++k) centre->coordinates[k] += ViewState.viewOrigin[k];
        }
        return;
    }
    centring.copies.clear();
    centring.copies.reserve((size_t)modelTables.nodeCount);
    // The nodes' depths about the centre, as viewDepthOf works them from the shifted values.
    double lowest = 1e300, highest = -1e300;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (i + nodesAhead < modelTables.nodeCount) __builtin_prefetch(modelTables.nodeTable[i + nodesAhead]->coordinates, 1);
        double* point = modelTables.nodeTable[i]->coordinates;
        shiftByCentre(point);
        double depth = 0;
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) depth += point[j] * ViewState.scaledView[j][2];
        lowest = std::min(lowest, depth);
        highest = std::max(highest, depth);
    }
    CentringRecord& c = centring;
    c.depthsHeld = true;
    c.lowest = lowest, c.highest = highest;
    for (int k = 0; k < 3; ++k) c.column[k] = ViewState.scaledView[k][2], c.origin[k] = ViewState.viewOrigin[k];
    c.table = modelTables.nodeTable;
    c.count = modelTables.nodeCount;
    c.coordinateCount = analysisSetup.CoordinateCount;
    // Centre nodes are no stored values and may be freed inside the frame: no copies of them.
    for (int32_t i = 0; i < renderFaceList.centreNodeCount; ++i)
        for (int k = 0; k < 3; ++k) renderFaceList.centreNodes[i]->coordinates[k] -= ViewState.viewOrigin[k];
    for (int32_t i = 0; i < modelTables.pointCount; ++i) shiftByCentre(modelTables.pointTable[i]->coordinates);
    for (int32_t i = 0; i < modelTables.curveCount; ++i) shiftCurveChain(modelTables.curveTable[i]);
    for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[i];
        for (int16_t p = 0; p < primitive->controlPointCount && primitive->controlPoints; ++p)
            shiftByCentre(primitive->controlPoints[p]);
    }
}

uint8_t refreshGlViewCache() {
    std::copy(glView.modelview, glView.modelview + 16, glViewCache.modelview);
    std::copy(glView.projection, glView.projection + 16, glViewCache.projection);
    glViewCache.width = glView.viewportWidth;
    glViewCache.height = glView.viewportHeight;
    return 0;
}

namespace {

constexpr int projectionMorphFrames = 20;

// The screen positions of the morphed points under the current projection.
void projectMorphPoints(const std::vector<double*>& points, std::vector<std::array<double, 3>>& out) {
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) projectPointToScreen(points[i], out[i].data(), 3);
}

void setPerspectiveAndReload(uint8_t on) {
    ViewState.perspectiveOn = on;
    loadGlViewMatrices();
}

}  // namespace

void animateProjectionChange() {
    uint8_t target = ViewState.perspectiveOn;
    // The view centre stays put: every point is unprojected about it, so moving it as
    // well would shift the picture twice.
    std::vector<double*> points;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) points.push_back(modelTables.nodeTable[i]->coordinates);
    for (int32_t i = 0; i < modelTables.pointCount; ++i) points.push_back(modelTables.pointTable[i]->coordinates);
    std::vector<std::array<double, 3>> saved(points.size());
    for (size_t i = 0; i < points.size(); ++i) std::copy(points[i], points[i] + 3, saved[i].begin());
    std::array<double, 3> centre = {ViewState.viewOrigin[0], ViewState.viewOrigin[1], ViewState.viewOrigin[2]};

    std::vector<std::array<double, 3>> parallel, perspectiveShot;
    setPerspectiveAndReload(0);
    projectMorphPoints(points, parallel);
    setPerspectiveAndReload(1);
    projectMorphPoints(points, perspectiveShot);
    setPerspectiveAndReload(0);

    projectionMorphRunning = 1;
    for (int k = 0; k < projectionMorphFrames; ++k) {
        double t = (double)k / projectionMorphFrames;
        if (!target) t = 1 - t;
        for (size_t i = 0; i < points.size(); ++i) {
            // The two depths are in different units (pixels against the depth buffer's
            // range), so the parallel depth is kept; only the picture's x and y morph.
            double screen[3] = {t * perspectiveShot[i][0] + (1 - t) * parallel[i][0],
                                t * perspectiveShot[i][1] + (1 - t) * parallel[i][1], parallel[i][2]};
            double back[3];
            unprojectScreenPoint(screen, back);
            // back is absolute while the coordinates are centred, else relative to the centre.
            for (int a = 0; a < 3; ++a) points[i][a] = back[a] + (coordinatesCentred ? -centre[a] : centre[a]);
        }
        redrawGraphicView(-1, true, true);
    }
    projectionMorphRunning = 0;

    setPerspectiveAndReload(target);
    for (size_t i = 0; i < points.size(); ++i) std::copy(saved[i].begin(), saved[i].end(), points[i]);
    for (int a = 0; a < 3; ++a) ViewState.viewOrigin[a] = centre[a];
    redrawGraphicView(-1, false, false);
}

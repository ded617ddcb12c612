// Cuts of volume elements by a plane at a level of the nodes' distances: crossing points,
// tetrahedron slices, the closed cut polygon of an element, and the pictures made of them.
// LEAST: caps are plain, and their polygons come only from tetrahedra, six-node wedges and
// eight-node bricks (the slices come from every solid shape).
#include "graphics/rendering/section_caps.h"

#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/gl_contour_bands.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/gl_shaded_faces.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/drawing_primitives.h"
#include "platform/memory_blocks.h"
#include "results/clipping_plane.h"
#include "results/contours_animation.h"
#include "results/cross_planes.h"
#include "results/section_mesh.h"
#include "session/tool_state.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

uint8_t cutShownVolumesOnly = 0;

CurrentStageOnly::CurrentStageOnly(bool active) : keptCutRule(cutShownVolumesOnly) {
    if (!active || !analysisSettings.staged || !stageTables.currentStage) return;
    cutShownVolumesOnly = 1;
    std::set<SurfaceMesh*> held, left;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        bool inStage = stageHoldsVolumeMesh(stageTables.currentStage, volume);
        if (!inStage) {
            takeOff(&volume->shown);
            for (int32_t e = 0; e < volume->elementCount; ++e)
                if (volume->elements[e]) takeOff(&volume->elements[e]->contourFlag);
        }
        for (int16_t s = 0; s < volume->surfaceCount; ++s) (inStage ? held : left).insert(volume->surfaces[s]);
    }
    for (SurfaceMesh* surface : left)
        if (surface && !held.count(surface)) takeOff(&surface->shown);
}

CurrentStageOnly::~CurrentStageOnly() {
    for (auto& [mark, was] : taken) *mark = was;
    cutShownVolumesOnly = keptCutRule;
}

void CurrentStageOnly::takeOff(uint8_t* mark) {
    if (!*mark) return;
    taken.emplace_back(mark, *mark);
    *mark = 0;
}

namespace {

// Room for a cut polygon and the two corners each of two half-plane clips may add.
constexpr int polygonStride = sectionPolygonRoom;

// The cut faces of the last software view, one block per cutting plane, and the list of all.
struct CutFaceBlock {
    RenderFace* records;
    RenderFace** faces;
    Node* nodes;
    int32_t count;
};
CutFaceBlock cutFaceBlocks[3] = {};
RenderFace** allCutFaces = nullptr;

SectionPoint pointOfNode(const Node* n) {
    SectionPoint p{};
    for (int j = 0; j < 3; ++j) p.coordinates[j] = n->coordinates[j];
    p.distance = n->workValue;
    return p;
}

bool anyVolumeShown() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (modelTables.volumeMeshTable[v]->shown) return true;
    return false;
}

// Calls the action for every volume mesh a cut takes, or for every element of them.
template <typename VolumeAction>
void forEachTakenVolume(VolumeAction action) {
    bool shownOnly = cutShownVolumesOnly || anyVolumeShown();
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume->kindCode == interfaceVolumeCode || (shownOnly && !volume->shown)) continue;
        action(volume);
    }
}

template <typename Action>
void forEachTakenElement(Action action) {
    forEachTakenVolume([&](VolumeMesh* volume) {
        for (int32_t e = 0; e < volume->elementCount; ++e) action(volume->elements[e]);
    });
}

// The plane's point in the coordinates the nodes hold now (centred inside OpenGL frames).
void planePointInUse(double p[3]) {
    for (int j = 0; j < 3; ++j) p[j] = ClippingPlane.point[j] - (coordinatesCentred ? ViewState.viewOrigin[j] : 0.0);
}

// The plane's normal turned toward the viewer.
void normalTowardViewer(double n[3]) {
    double view[3];
    rotateToView(ClippingPlane.normal, view, 3);
    double sign = view[2] < 0 ? -1.0 : 1.0;
    for (int j = 0; j < 3; ++j) n[j] = sign * ClippingPlane.normal[j];
}

}  // namespace

void interpolateEdgeAtLevel(const SectionPoint& p, const SectionPoint& q, SectionPoint* r, double x) {
    double delta = q.distance - p.distance;
    double t = std::fabs(delta) >= 1e-6 ? (x - p.distance) / delta : 0.5;
    for (int j = 0; j < 3; ++j) r->coordinates[j] = (1 - t) * p.coordinates[j] + t * q.coordinates[j];
    r->value = (1 - t) * p.value + t * q.value;
    r->distance = x;
}

int16_t sliceTetrahedronAtLevel(const SectionPoint tetrahedron[4], double level, SectionPoint out[2][3]) {
    double distances[4];
    for (int k = 0; k < 4; ++k) distances[k] = tetrahedron[k].distance;
    int8_t edges[2][3][2];
    int16_t count = tetrahedronCutEdges(distances, level, edges);
    for (int16_t t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k)
            interpolateEdgeAtLevel(tetrahedron[edges[t][k][0]], tetrahedron[edges[t][k][1]], &out[t][k], level);
    return count;
}

bool isNonDegenerateTriangle(const SectionPoint t[3]) {
    return !isSamePoint(t[0].coordinates, t[1].coordinates, 1e-6) &&
           !isSamePoint(t[1].coordinates, t[2].coordinates, 1e-6) &&
           !isSamePoint(t[0].coordinates, t[2].coordinates, 1e-6);
}

bool isElementCutAtLevel(const Element* element, double level) {
    int above = 0;
    for (int i = 0; i < element->nodeCount; ++i) above += element->nodes[i]->workValue > level ? 1 : 0;
    return above != 0 && above != element->nodeCount;
}

int16_t buildElementCutPolygon(const Element* element, double level, SectionPoint polygon[sectionCutLimit],
                               const double* nodeValues) {
    Node* triangles[12][3];
    int16_t triangleCount = getElementFaceTriangles(element, triangles);
    // Crossing points by their edge (the node above first), and one segment per crossed face.
    const Node* edgeAbove[sectionCutLimit];
    const Node* edgeBelow[sectionCutLimit];
    SectionPoint crossings[sectionCutLimit];
    int16_t crossingCount = 0;
    int16_t segments[sectionCutLimit][2];
    int16_t segmentCount = 0;
    auto crossing = [&](const Node* a, const Node* b) -> int16_t {
        for (int16_t i = 0; i < crossingCount; ++i)
            if (edgeAbove[i] == a && edgeBelow[i] == b) return i;
        if (crossingCount == sectionCutLimit) return -1;
        edgeAbove[crossingCount] = a;
        edgeBelow[crossingCount] = b;
        SectionPoint pa = pointOfNode(a), pb = pointOfNode(b);
        if (nodeValues) {
            const Node* const* begin = element->nodes;
            const Node* const* end = begin + element->nodeCount;
            pa.value = nodeValues[std::find(begin, end, a) - begin];
            pb.value = nodeValues[std::find(begin, end, b) - begin];
        }
        interpolateEdgeAtLevel(pa, pb, &crossings[crossingCount], level);
        return crossingCount++;
    };
    for (int16_t f = 0; f < triangleCount; ++f) {
        const Node* above[3];
        const Node* below[3];
        int na = 0, nb = 0;
        for (const Node* n : triangles[f]) (n->workValue > level ? above[na++] : below[nb++]) = n;
        int16_t s0, s1;
        if (na == 1) s0 = crossing(above[0], below[0]), s1 = crossing(above[0], below[1]);
        else if (na == 2) s0 = crossing(above[0], below[0]), s1 = crossing(above[1], below[0]);
        else continue;
        if (s0 < 0 || s1 < 0 || segmentCount == sectionCutLimit) return 0;
        segments[segmentCount][0] = s0;
        segments[segmentCount][1] = s1;
        ++segmentCount;
    }
    if (segmentCount < 3) return 0;
    // Chain the segments from segment 0; a pass that adds nothing ends an open chain.
    bool taken[sectionCutLimit] = {true};
    int16_t order[sectionCutLimit] = {segments[0][0], segments[0][1]};
    int16_t count = 2, end = segments[0][1];
    while (count < segmentCount) {
        bool grew = false;
        for (int16_t s = 1; s < segmentCount && count < segmentCount; ++s) {
            if (taken[s] || (segments[s][0] != end && segments[s][1] != end)) continue;
            end = segments[s][0] == end ? segments[s][1] : segments[s][0];
            order[count++] = end;
            taken[s] = true;
            grew = true;
        }
        if (!grew) return 0;
    }
    // One segment is left, and it must lead from the end back to the first point.
    bool closes = false;
    for (int16_t s = 1; s < segmentCount; ++s)
        closes = closes || (!taken[s] && ((segments[s][0] == end && segments[s][1] == order[0]) ||
                                          (segments[s][1] == end && segments[s][0] == order[0])));
    if (!closes) return 0;
    for (int16_t i = 0; i < count; ++i) polygon[i] = crossings[order[i]];
    return count;
}

// Room for a cut polygon and the two corners each of two half-plane clips may add.
int16_t clipPolygonToHalfSpace(SectionPoint* polygon, int16_t count, int16_t k, double value, double side) {
    SectionPoint out[polygonStride];
    int16_t kept = 0;
    for (int16_t i = 0; i < count && kept + 2 <= polygonStride; ++i) {
        const SectionPoint& a = polygon[i];
        const SectionPoint& b = polygon[(i + 1) % count];
        double da = side * (a.coordinates[k] - value), db = side * (b.coordinates[k] - value);
        if (da >= 0) out[kept++] = a;
        if ((da >= 0) != (db >= 0)) {
            double t = da / (da - db);
            SectionPoint& r = out[kept++];
            for (int j = 0; j < 3; ++j) r.coordinates[j] = a.coordinates[j] + t * (b.coordinates[j] - a.coordinates[j]);
            r.coordinates[k] = value;
            r.value = a.value + t * (b.value - a.value);
            r.distance = a.distance + t * (b.distance - a.distance);
        }
    }
    for (int16_t i = 0; i < kept; ++i) polygon[i] = out[i];
    return kept < 3 ? 0 : kept;
}

int16_t clipPolygonByCrossPlane(SectionPoint* polygon, int16_t count, int16_t k, double side) {
    if (isCrossPlaneUntilted(k)) return clipPolygonToHalfSpace(polygon, count, k, CrossPlanes.crossPlanePositions[k], side);
    SectionPoint out[polygonStride];
    int16_t kept = 0;
    for (int16_t i = 0; i < count && kept + 2 <= polygonStride; ++i) {
        const SectionPoint& a = polygon[i];
        const SectionPoint& b = polygon[(i + 1) % count];
        double da = side * crossPlaneDistance(k, a.coordinates), db = side * crossPlaneDistance(k, b.coordinates);
        if (da >= 0) out[kept++] = a;
        if ((da >= 0) != (db >= 0)) {
            double t = da / (da - db);
            SectionPoint& r = out[kept++];
            for (int j = 0; j < 3; ++j) r.coordinates[j] = a.coordinates[j] + t * (b.coordinates[j] - a.coordinates[j]);
            r.value = a.value + t * (b.value - a.value);
            r.distance = a.distance + t * (b.distance - a.distance);
        }
    }
    for (int16_t i = 0; i < kept; ++i) polygon[i] = out[i];
    return kept < 3 ? 0 : kept;
}

void measureNodeDistancesFromClipPlane() {
    double p[3];
    planePointInUse(p);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        n->workValue = 0;
        for (int j = 0; j < 3; ++j) n->workValue += ClippingPlane.normal[j] * (n->coordinates[j] - p[j]);
    }
}

void releaseClipCutFaces() {
    for (CutFaceBlock& block : cutFaceBlocks) {
        block.records = static_cast<RenderFace*>(releaseBlock(block.records));
        block.faces = static_cast<RenderFace**>(releaseBlock(block.faces));
        block.nodes = static_cast<Node*>(releaseBlock(block.nodes));
        block.count = 0;
    }
    allCutFaces = static_cast<RenderFace**>(releaseBlock(allCutFaces));
}

namespace {

// The cut faces of the clipping plane as it stands into the block. A cross plane (`axis`
// 0 to 2) puts its points exactly on it and keeps only what the other shown planes lay
// open: where each of their coordinates lies on the viewer's side. The rest of its cut
// lies inside the model.
void buildCutFacesInto(CutFaceBlock& block, int16_t axis) {
    measureNodeDistancesFromClipPlane();
    // First the polygons, then one block of vertices and faces for all of them.
    int32_t polygonCount = 0, pointCount = 0;
    forEachTakenElement([&](Element* e) {
        if (isElementCutAtLevel(e, 0.0)) ++polygonCount;
    });
    auto* polygons = allocateArray<SectionPoint>(polygonCount * polygonStride + 1);
    auto* sizes = allocateArray<int16_t>(polygonCount + 1);
    int32_t made = 0;
    forEachTakenElement([&](Element* e) {
        if (made == polygonCount || !isElementCutAtLevel(e, 0.0)) return;
        SectionPoint* polygon = polygons + made * polygonStride;
        int16_t n = buildElementCutPolygon(e, 0.0, polygon);
        for (int16_t j = 0; axis >= 0 && j < 3 && n > 0; ++j)
            if (j != axis && isCrossPlaneShown(j))
                n = clipPolygonByCrossPlane(polygon, n, j, crossPlaneViewerSide(j));
        sizes[made] = n;
        pointCount += sizes[made++];
    });
    Node* cutFaceNodes = block.nodes = allocateArray<Node>(pointCount + 1);
    RenderFace* cutFaceRecords = block.records = allocateArray<RenderFace>(pointCount + 1);
    RenderFace** cutFaces = block.faces = allocateArray<RenderFace*>(pointCount + 1);
    double normal[3];
    normalTowardViewer(normal);
    int32_t nodeAt = 0, faceCount = 0;
    for (int32_t p = 0; p < made; ++p) {
        Node* first = cutFaceNodes + nodeAt;
        for (int16_t i = 0; i < sizes[p]; ++i) {
            Node* n = cutFaceNodes + nodeAt++;
            for (int j = 0; j < 3; ++j) n->coordinates[j] = polygons[p * polygonStride + i].coordinates[j];
            // An untilted plane's points lie exactly at its coordinate.
            if (axis >= 0 && isCrossPlaneUntilted(axis)) n->coordinates[axis] = ClippingPlane.point[axis];
            n->workValue = 0;
            projectPointToScreen(n->coordinates, n->screenCoordinates, 3);
        }
        for (int16_t i = 1; i + 1 < sizes[p]; ++i) {
            RenderFace* face = cutFaceRecords + faceCount;
            face->vertices[0] = first;
            face->vertices[1] = first + i;
            face->vertices[2] = first + i + 1;
            double u[3], v[3], w[3];
            for (int j = 0; j < 3; ++j) {
                u[j] = first[i].coordinates[j] - first[0].coordinates[j];
                v[j] = first[i + 1].coordinates[j] - first[0].coordinates[j];
            }
            computeCrossProduct(u, v, w);
            if (std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) < 1e-12) continue;
            for (int j = 0; j < 3; ++j) face->normal[j] = normal[j];
            face->splitCode = 30000;
            face->cullable = 0;
            cutFaces[faceCount++] = face;
        }
    }
    freeBlock(polygons);
    freeBlock(sizes);
    computeFaceScreenBounds(cutFaces, faceCount);
    block.count = faceCount;
}

}  // namespace

RenderFace** buildClipCutFaces(int32_t* count) {
    releaseClipCutFaces();
    buildCutFacesInto(cutFaceBlocks[0], -1);
    *count = cutFaceBlocks[0].count;
    return cutFaceBlocks[0].faces;
}

RenderFace** buildCrossPlaneCutFaces(int32_t* count) {
    releaseClipCutFaces();
    ClippingPlaneRecord kept = ClippingPlane;
    int32_t total = 0;
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        for (int j = 0; j < 3; ++j) {
            ClippingPlane.normal[j] = CrossPlanes.crossPlaneNormals[k][j];
            ClippingPlane.point[j] = isCrossPlaneUntilted(k) && j != k ? 0.0 : CrossPlanes.crossPlanePositions[j];
        }
        buildCutFacesInto(cutFaceBlocks[k], k);
        total += cutFaceBlocks[k].count;
    }
    ClippingPlane = kept;
    allCutFaces = allocateArray<RenderFace*>(total + 1);
    int32_t at = 0;
    for (const CutFaceBlock& block : cutFaceBlocks)
        for (int32_t f = 0; f < block.count; ++f) allCutFaces[at++] = block.faces[f];
    *count = total;
    return allCutFaces;
}

void setGlClipPlanesEnabled(int16_t on) {
    if (!on) {
        glDisable(GL_CLIP_PLANE0);
        return;
    }
    // Side +1 takes away the side the normal points to: the near side when it faces the viewer.
    double side = toolState[wordClipSide] < 0 ? -1.0 : 1.0, p[3];
    planePointInUse(p);
    // Three points of the plane in use: the corners when they lie on it (the cross planes
    // borrow the plane without them), else points along its frame.
    double corners[4][3], frame[3][3];
    computeClipPlaneCorners(corners);
    bool onPlane = true;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) corners[i][j] -= coordinatesCentred ? ViewState.viewOrigin[j] : 0.0;
        double d = 0;
        for (int j = 0; j < 3; ++j) d += ClippingPlane.normal[j] * (corners[i][j] - p[j]);
        onPlane = onPlane && std::fabs(d) <= 1e-9 * (1.0 + std::fabs(corners[i][0]) + std::fabs(corners[i][1]) + std::fabs(corners[i][2]));
    }
    if (!onPlane) {
        buildFrameAlongZAxis(ClippingPlane.normal, frame);
        const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) corners[i][j] = p[j] + signs[i][0] * frame[0][j] + signs[i][1] * frame[1][j];
    }
    double u[3], v[3], n[3], view[3];
    for (int j = 0; j < 3; ++j) u[j] = corners[1][j] - corners[0][j], v[j] = corners[2][j] - corners[1][j];
    computeCrossProduct(u, v, n);
    rotateToView(n, view, 3);
    // The removed side lies along side x normal.
    double normalView[3];
    rotateToView(ClippingPlane.normal, normalView, 3);
    const bool removedFacesViewer = side * normalView[2] > 0.0;
    double equation[4];
    computeClipPlaneEquation(corners, view[2], removedFacesViewer, equation);
    GLdouble values[4] = {equation[0], equation[1], equation[2], equation[3]};
    glClipPlane(GL_CLIP_PLANE0, values);
    glEnable(GL_CLIP_PLANE0);
}

namespace {

// A cleared stencil that counts the polygons drawn over each pixel (those the test
// passes), and the face fill colour.
void beginCountingStencilPass(GLenum test) {
    glEnable(GL_STENCIL_TEST);
    glStencilMask((GLuint)stencilFullMask);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(test, 0, (GLuint)stencilFullMask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    selectFaceFillColor();
    currentPenColor = fillColorIndex;
    applyPenColorToGl();
}

}  // namespace

void drawCutPolygonWithStencil(const SectionPoint* polygon, int16_t count) {
    double normal[3];
    normalTowardViewer(normal);
    glBegin(GL_POLYGON);
    for (int16_t i = 0; i < count; ++i) {
        glNormal3dv(normal);
        glVertex3dv(polygon[i].coordinates);
    }
    glEnd();
}

namespace {

// The side's normal turned toward the viewer, so that both sides of a cut face are lit alike.
void drawCutTriangle(Node* const triangle[3]) {
    double u[3], v[3], w[3];
    for (int j = 0; j < 3; ++j) {
        u[j] = triangle[1]->coordinates[j] - triangle[0]->coordinates[j];
        v[j] = triangle[2]->coordinates[j] - triangle[0]->coordinates[j];
    }
    computeCrossProduct(u, v, w);
    normalizeVector3(w);
    double view[3];
    rotateToView(w, view, 3);
    if (view[2] < 0)
        for (double& c : w) c = -c;
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < 3; ++j) {
        glNormal3dv(w);
        glVertex3dv(triangle[j]->coordinates);
    }
    glEnd();
}

}  // namespace

void drawCutFaceWithStencil(Node* const triangle[3]) { drawCutTriangle(triangle); }

void drawCutFaceUnlitWithStencil(Node* const triangle[3]) {
    glDisable(GL_LIGHTING);
    drawCutTriangle(triangle);
}

void drawElementCutPolygon(const Element* element, double level) {
    SectionPoint polygon[sectionCutLimit];
    int16_t n = buildElementCutPolygon(element, level, polygon);
    if (n >= 3) drawCutPolygonWithStencil(polygon, n);
}

void drawCutElementFaces(const Element* element) {
    Node* triangles[12][3];
    int16_t n = getElementFaceTriangles(element, triangles);
    for (int16_t f = 0; f < n; ++f) {
        if (clipDisplayMode == 2) drawCutFaceWithStencil(triangles[f]);
        else drawCutFaceUnlitWithStencil(triangles[f]);
    }
}

void drawStencilCaps() {
    measureNodeDistancesFromClipPlane();
    flatBandTolerance = 0;
    // Each pixel of the cut is written once: the stencil keeps the first polygon that covers it.
    beginCountingStencilPass(GL_EQUAL);
    forEachTakenElement([&](Element* e) {
        if (isElementCutAtLevel(e, 0.0)) drawElementCutPolygon(e, 0.0);
    });
    glDisable(GL_STENCIL_TEST);
}

namespace {

// Of the last clipped-volume drawing: each taken element's clip state and, by node table
// position, each node's use by the elements not wholly kept and whether a surface of a
// taken volume holds it.
std::unordered_map<const Element*, int16_t> elementClipStates;
std::vector<int16_t> nodeClipUses;
std::vector<uint8_t> nodeSurfaceMarks;

template <typename T>
T atIndex(const std::vector<T>& table, int32_t index, T none) {
    return index >= 0 && (size_t)index < table.size() ? table[(size_t)index] : none;
}

// The elements' clip states against the plane (distances in workValue): with k the count
// of nodes strictly on the kept side, 1 when none is (the element lies on the removed side
// or its face on the plane), -1 when all are, 0 for the cut ones.
void classifyClippedElements() {
    elementClipStates.clear();
    nodeClipUses.assign((size_t)modelTables.nodeCount, 0);
    nodeSurfaceMarks.assign((size_t)modelTables.nodeCount, 0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    double view[3];
    rotateToView(ClippingPlane.normal, view, 3);
    const bool towardDepth = view[2] >= 0.0;
    forEachTakenVolume([&](VolumeMesh* volume) {
        for (int16_t s = 0; s < volume->surfaceCount; ++s) {
            const SurfaceMesh* surface = volume->surfaces[s];
            for (int32_t m = 0; surface && m < surface->nodeCount; ++m)
                if (const Node* n = surface->nodes[m]; n && n->index >= 0 && n->index < modelTables.nodeCount)
                    nodeSurfaceMarks[(size_t)n->index] = 1;
        }
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            Element* element = volume->elements[e];
            int32_t k = 0;
            for (int32_t m = 0; m < element->nodeCount; ++m) {
                double d = element->nodes[m]->workValue;
                k += (towardDepth ? d < 0.0 : d > 0.0) ? 1 : 0;
            }
            int16_t state = k == 0 ? 1 : k == element->nodeCount ? -1 : 0;
            elementClipStates[element] = state;
            if (state == -1) continue;
            for (int32_t m = 0; m < element->nodeCount; ++m) {
                int32_t at = element->nodes[m]->index;
                if (at >= 0 && at < modelTables.nodeCount) ++nodeClipUses[(size_t)at];
            }
        }
    });
}

}  // namespace

int16_t clippedElementState(const Element* element) {
    auto found = elementClipStates.find(element);
    return found == elementClipStates.end() ? (int16_t)1 : found->second;
}

int16_t clippedNodeUseCount(const Node* node) { return node ? atIndex(nodeClipUses, node->index, (int16_t)0) : (int16_t)0; }

bool isClippedNodeOnSurface(const Node* node) {
    return node && atIndex(nodeSurfaceMarks, node->index, (uint8_t)0) != 0;
}

void drawClippedVolume() {
    measureNodeDistancesFromClipPlane();
    flatBandTolerance = 0;
    classifyClippedElements();
    if (clipDisplayMode == 2) {
        setUpGlLights();
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
    beginCountingStencilPass(GL_ALWAYS);
    forEachTakenElement([&](Element* e) {
        if (clippedElementState(e) == 0) drawCutElementFaces(e);
    });
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_LIGHTING);
}

void drawClippingPlaneSection() {
    switch (clipDisplayMode) {
    case 0: drawStencilCaps(); break;
    case 1: case 2:
        setGlClipPlanesEnabled(1);
        drawClippedVolume();
        setGlClipPlanesEnabled(0);
        break;
    default: break;
    }
}

// ---- Slices ------------------------------------------------------------------------

namespace {

// The scratch slice triangle: its corners' normals are the plane's, turned to the viewer.
struct SliceTriangle {
    Node corners[3];
    RenderFace face;
};

SliceTriangle& sliceTriangle() {
    static SliceTriangle triangle;
    return triangle;
}

// The band line style of the slices being drawn.
int16_t sliceBandLineStyle = 0;
double sliceShadeLevel = -1.0;

bool isSliceTriangleSound(const RenderFace* triangle) {
    SectionPoint corners[3];
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) corners[j].coordinates[k] = triangle->vertices[j]->coordinates[k];
    return isNonDegenerateTriangle(corners);
}

}  // namespace

void emitSliceTriangleColoured(RenderFace* triangle) {
    if (!isSliceTriangleSound(triangle)) return;
    int16_t n = ContourSettings.bandCount;
    for (int j = 0; j < 3; ++j)
        triangle->vertexLevels[j] = valueToColorPosition(triangle->vertexValues[j], ContourLevels.levels, n);
    triangle->intensity = sliceShadeLevel;
    drawContourBandedTriangle(triangle, sliceBandLineStyle, 0, sliceShadeLevel >= 0.0);
}

void emitSliceTrianglePlain(RenderFace* triangle) {
    if (isSliceTriangleSound(triangle)) drawPenColouredTriangle(triangle);
}

void drawSectionPlaneSlices(const double* nodeValues, int16_t bandLineStyle, double shadeLevel) {
    sliceBandLineStyle = bandLineStyle;
    sliceShadeLevel = shadeLevel;
    measureNodeDistancesFromClipPlane();
    flatBandTolerance = 0;
    SliceTriangle& scratch = sliceTriangle();
    scratch.face = RenderFace{};
    double normal[3];
    normalTowardViewer(normal);
    for (int j = 0; j < 3; ++j) {
        scratch.face.vertices[j] = &scratch.corners[j];
        scratch.face.normal[j] = normal[j];
    }
    // The section mesh of the cut elements at distance 0, built over copies of the nodes'
    // coordinates as they stand (centred in OpenGL frames); the screen is given back after.
    beginSectionMesh();
    std::vector<std::array<double, 3>> screen((size_t)modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (!n) continue;
        for (int j = 0; j < 3; ++j) screen[(size_t)i][j] = n->screenCoordinates[j], n->screenCoordinates[j] = n->coordinates[j];
        setSectionNodeValues(n, n->workValue, nodeValues ? nodeValues[n->index] : 0.0);
    }
    sectionMeshTables.firstVertexMark = 0;
    forEachTakenElement([&](Element* e) {
        if (!isElementCutAtLevel(e, 0.0)) return;
        int16_t count = splitElementIntoSectionTetrahedra(e);
        for (int16_t t = 0; t < count; ++t) cutTetrahedronAtLevel(nullptr, TetraWorkList.tetrahedra[t], 0.0);
    });
    for (int32_t f = 0; f < sectionMeshTables.faceCount; ++f) {
        const RenderFace* face = static_cast<const RenderFace*>(sectionMeshTables.faces[f]);
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) scratch.corners[j].coordinates[k] = face->vertices[j]->screenCoordinates[k];
            scratch.face.vertexValues[j] = sectionNodeData(face->vertices[j]).resultValue;
        }
        if (nodeValues && face->element->contourFlag == 1) emitSliceTriangleColoured(&scratch.face);
        else emitSliceTrianglePlain(&scratch.face);
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (Node* n = modelTables.nodeTable[i])
            for (int j = 0; j < 3; ++j) n->screenCoordinates[j] = screen[(size_t)i][j];
}

// ---- The cross planes ----------------------------------------------------------------

void takeCrossPlaneAsClippingPlane(int16_t k) {
    for (int j = 0; j < 3; ++j) {
        ClippingPlane.normal[j] = CrossPlanes.crossPlaneNormals[k][j];
        ClippingPlane.point[j] = CrossPlanes.crossPlanePositions[j];
    }
    toolState[wordClipSide] = crossPlaneViewerSide(k);
}

void enableCrossClipPlane(int index, int16_t k, bool nearSide) {
    double side = crossPlaneViewerSide(k) * (nearSide ? -1.0 : 1.0);
    GLdouble equation[4] = {0, 0, 0, 0};
    for (int j = 0; j < 3; ++j) {
        double n = CrossPlanes.crossPlaneNormals[k][j];
        equation[j] = -side * n;
        equation[3] += side * n * (CrossPlanes.crossPlanePositions[j] - (coordinatesCentred ? ViewState.viewOrigin[j] : 0.0));
    }
    glClipPlane((GLenum)(GL_CLIP_PLANE0 + index), equation);
    glEnable((GLenum)(GL_CLIP_PLANE0 + index));
}

namespace {

// The clipping plane and its side, put back when the cross planes are done with them.
struct KeptClippingPlane {
    ClippingPlaneRecord plane = ClippingPlane;
    int16_t side = toolState[wordClipSide];
    ~KeptClippingPlane() {
        ClippingPlane = plane;
        toolState[wordClipSide] = side;
    }
};

}  // namespace

void drawCrossPlaneSections(const double* nodeValues, int16_t bandLineStyle, const double* shadeLevels,
                            bool openPartsOnly) {
    KeptClippingPlane kept;
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        takeCrossPlaneAsClippingPlane(k);
        int planes = 0;
        for (int16_t j = 0; j < 3 && openPartsOnly; ++j)
            if (j != k && isCrossPlaneShown(j)) enableCrossClipPlane(planes++, j, true);
        drawSectionPlaneSlices(nodeValues, bandLineStyle, shadeLevels ? shadeLevels[k] : -1.0);
        for (int i = 0; i < planes; ++i) glDisable((GLenum)(GL_CLIP_PLANE0 + i));
    }
}

// Each plane's cap only where the other planes lay it open: the rest lies inside the
// model, and would show through translucent faces.
void drawCrossPlaneCaps() {
    KeptClippingPlane kept;
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        takeCrossPlaneAsClippingPlane(k);
        // The cut elements' faces of display modes 1 and 2 keep the far side of the plane
        // by clip plane 0, untrimmed: where a sight line through one plane's cut passes
        // beyond another plane, the faces it meets are the ones a trim would take away, and
        // the model hides the rest. Behind translucent faces they would show through, so
        // the translucent picture keeps the trimmed caps.
        bool elementFaces = (clipDisplayMode == 1 || clipDisplayMode == 2) && !translucentOn;
        int planes = elementFaces ? 1 : 0;
        for (int16_t j = 0; j < 3; ++j)
            if (j != k && isCrossPlaneShown(j) && !elementFaces) enableCrossClipPlane(planes++, j, true);
        // Over a translucent model's slices the cap lies in their plane: it is drawn a hair
        // nearer, or the two would fight in the depth buffer.
        if (translucentOn) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -2.0f);
        }
        if (elementFaces) drawClippingPlaneSection();
        else drawStencilCaps();
        glDisable(GL_POLYGON_OFFSET_FILL);
        for (int i = 0; i < planes; ++i) glDisable((GLenum)(GL_CLIP_PLANE0 + i));
    }
}

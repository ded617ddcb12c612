// The clipping-plane view. The software path rasterises the kept faces and the cut faces
// in one pass, the rasteriser dropping what lies on the removed side; OpenGL clips the
// faces by its clip plane and draws the cut by the chosen section display.
// The hidden-line picture cuts the outside faces at the plane and tests the kept edges
// against them and the cut; the cut lies nearer the viewer than anything kept, so the
// element sections on it are always drawn whole.
#include "graphics/rendering/clipped_views.h"

#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_hidden_lines.h"
#include "graphics/rendering/gl_shaded_faces.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/section_caps.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_box.h"
#include "graphics/views/views.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"
#include "results/clipping_plane.h"
#include "results/cross_planes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// The outside faces turned toward the viewer and the cut faces, every node's distance
// from the plane in its workValue.
struct KeptAndCutFaces {
    RenderFace** visible;
    int32_t visibleCount;
    RenderFace** cut;
    int32_t cutCount;
};

// What the kept faces were built from: the volume and surface meshes with their marks and
// sizes, and the nodes' places. A stage change, a hiding or a moved node may redraw without
// a rebuild, and the faces must then be built again.
std::vector<uint64_t> faceSourceSignature() {
    std::vector<uint64_t> signature;
    auto mix = [](uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ULL; };
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        signature.push_back((uint64_t)(uintptr_t)volume);
        signature.push_back((uint64_t)volume->elementCount << 16 | (uint64_t)volume->shown << 8 | volume->visible);
    }
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[i];
        signature.push_back((uint64_t)(uintptr_t)surface);
        signature.push_back((uint64_t)surface->elementCount << 40 | (uint64_t)surface->shown << 32 |
                            (uint64_t)surface->visible << 24 | (uint64_t)surface->excluded << 16 |
                            (uint64_t)surface->followsParent << 8 | surface->inVolume);
    }
    uint64_t places = 14695981039346656037ULL;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (double c : modelTables.nodeTable[i]->coordinates) {
            uint64_t bits;
            std::memcpy(&bits, &c, sizeof bits);
            places = mix(places, bits);
        }
    signature.push_back(places);
    signature.push_back((uint64_t)modelTables.nodeCount);
    return signature;
}

std::vector<uint64_t> keptFacesSource;

// The kept faces of the last build when `mayKeep` and the model is as it was then.
bool takeKeptFaces(bool mayKeep) {
    if (!mayKeep || !sectionFaceList.faces || sectionFaceListBuilder != sectionFacesOfCutViews) return false;
    if (faceSourceSignature() != keptFacesSource) return false;
    renderFaceList = sectionFaceList;
    sectionFaceList = RenderFaceListRecord{};
    sectionFaceListBuilder = 0;
    return true;
}

// The model's faces are built again unless `mayKeep` finds the last build's still true;
// the cut faces are made at every drawing.
KeptAndCutFaces buildKeptAndCutFaces(bool crossPlanes = false, bool mayKeep = false) {
    if (!takeKeptFaces(mayKeep)) {
        releaseSectionFaceList();
        markExteriorVolumeSurfaces();
        projectAllNodesToScreen();
        buildRenderFaceList(1);
        keptFacesSource = faceSourceSignature();
    } else {
        projectAllNodesToScreen();
    }
    RenderFace** faces = renderFaceList.faces;
    int32_t count = renderFaceList.faceCount;
    refreshCentreNodes(faces, count);
    computeFaceScreenBounds(faces, count);
    transformFaceNormalsToView(faces, count);
    KeptAndCutFaces set{};
    set.visible = collectRenderableFaces(faces, count, &set.visibleCount);
    set.cut = crossPlanes ? buildCrossPlaneCutFaces(&set.cutCount) : buildClipCutFaces(&set.cutCount);
    // The centres of eight-node sides are vertices of their faces too.
    for (int32_t i = 0; i < renderFaceList.centreNodeCount; ++i)
        if (Node* centre = renderFaceList.centreNodes[i]) centre->workValue = clipPlaneDistance(centre->coordinates);
    return set;
}

// The faces stay as the section face list until the next build.
void releaseKeptAndCutFaces(KeptAndCutFaces& set) {
    freeBlock(set.visible);
    releaseClipCutFaces();
    sectionFaceList = renderFaceList;
    sectionFaceListBuilder = sectionFacesOfCutViews;
    clearFaceListGlobals();
}

// Shaded or, with `translucentOn`, translucent: the cut faces have no surface, so each is
// painted alone and stays opaque.
void renderInSoftware(OffscreenImage* canvas, bool crossPlanes, bool rebuild) {
    KeptAndCutFaces set = buildKeptAndCutFaces(crossPlanes, !rebuild);
    assignSurfaceShadingCodes(translucentOn ? shadingTranslucent : shadingModelColour, 1);
    int32_t kept = set.visibleCount, cutCount = set.cutCount;
    transformFaceNormalsToView(set.cut, cutCount);
    auto** all = allocateArray<RenderFace*>(kept + cutCount + 1);
    for (int32_t f = 0; f < kept; ++f) all[f] = set.visible[f];
    for (int32_t f = 0; f < cutCount; ++f) all[kept + f] = set.cut[f];
    // Faces without smoothed corners are lit by their own normal.
    computeShadingNormals(all, kept + cutCount);
    computeFaceShadingIntensities(all, kept + cutCount);
    transformRenderNormalsToView();
    computeVertexLightIntensities(renderFaceList.auxiliaryVertices, renderFaceList.auxiliaryVertexCount);
    if (crossPlanes) {
        // A hidden plane takes nothing away: every point lies beyond its limit.
        faceClipKind = 2;
        for (int16_t k = 0; k < 3; ++k) {
            crossPlaneSides[k] = crossPlaneViewerSide(k);
            double level = 0;
            for (int j = 0; j < 3; ++j) {
                crossPlaneCutNormals[k][j] = CrossPlanes.crossPlaneNormals[k][j];
                level += crossPlaneCutNormals[k][j] * CrossPlanes.crossPlanePositions[j];
            }
            clipLimits[k] = isCrossPlaneShown(k) ? level : crossPlaneSides[k] * -1e29;
        }
    } else {
        faceClipKind = 1;
        clipLimits[0] = 0.0;
    }
    rasterizeView(canvas, all, kept + cutCount, 1);
    faceClipKind = 0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) crossPlaneCutNormals[k][j] = j == k ? 1.0 : 0.0;
    freeBlock(all);
    releaseKeptAndCutFaces(set);
}

// The OpenGL cut views draw the current face list as it stands; it is built again when
// the caller asks, when another build or drawing kind has replaced it since, or when the
// model it was built from has changed.
struct GlCutFaces {
    RenderFace** faces;
    uint32_t build;
    std::vector<uint64_t> drawing;
    std::vector<uint64_t> source;
};
GlCutFaces glCutFaces{nullptr, 0, {}, {}};

std::vector<uint64_t> glCutDrawingKind() {
    return {(uint64_t)DisplayMode, translucentOn, (uint64_t)(uint16_t)toolState[wordRenderKind], colorByPropertySet};
}

bool mustBuildGlCutFaces(bool rebuild) {
    return rebuild || !renderFaceList.faces || renderFaceList.faceCount == 0 || renderFaceList.faces != glCutFaces.faces ||
           renderFaceListBuildCount != glCutFaces.build || glCutDrawingKind() != glCutFaces.drawing ||
           faceSourceSignature() != glCutFaces.source;
}

void recordGlCutFaces() {
    glCutFaces.faces = renderFaceList.faces;
    glCutFaces.build = renderFaceListBuildCount;
    glCutFaces.drawing = glCutDrawingKind();
    glCutFaces.source = faceSourceSignature();
}

// The model drawn with the clip plane on, then the cut closed by the section display.
void renderCutModelInOpenGl(OffscreenImage* canvas, void (*drawModel)(OffscreenImage*, bool), bool rebuild) {
    beginViewDrawing(canvas, true);
    beginGlFrame(1, 1);
    // The greenhouse's covers and members are cut with the model.
    const bool greenhouse = isGreenhouseVariant();
    if (greenhouse && coverSurfacesShown) buildCoverList();
    setGlClipPlanesEnabled(1);
    drawModel(canvas, mustBuildGlCutFaces(rebuild));
    if (greenhouse) drawGreenhouseMeshListsGl();
    recordGlCutFaces();
    setGlClipPlanesEnabled(0);
    drawClippingPlaneSection();
    glDisable(GL_LIGHTING);
    drawViewBoxInGl();
    glDisable(GL_LIGHTING);
    endGlFrame(nullptr, glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
}

// A mode the cut views do not draw: the cleared frame and, in OpenGL, the box.
void drawFrameOnly() {
    beginViewDrawing(&ViewCanvas, true);
    if (!isOpenGlDrawing()) {
        endViewDrawing(&ViewCanvas);
        return;
    }
    beginGlFrame(1, 1);
    glDisable(GL_LIGHTING);
    drawViewBoxInGl();
    endGlFrame(nullptr, glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
}

// The model drawn once per shown plane, each pass keeping the far side of its plane and the
// near side of the planes drawn before it, so that no part is drawn twice (a translucent
// face would be blended twice); then the open part of each plane's section: its cap, or
// the faces of the elements it cuts. A translucent model shows its planes' slices first.
void renderCrossCutInOpenGl(OffscreenImage* canvas, void (*drawModel)(OffscreenImage*, bool), bool rebuild) {
    beginViewDrawing(canvas, true);
    beginGlFrame(1, 1);
    ClippingPlaneRecord kept = ClippingPlane;
    int16_t keptSide = toolState[wordClipSide];
    // Behind translucent faces the planes' whole sections show.
    if (translucentOn) drawCrossPlaneSections();
    bool first = mustBuildGlCutFaces(rebuild), drew = false;
    // The greenhouse's covers are cut by each plane with the model.
    const bool greenhouse = isGreenhouseVariant();
    if (greenhouse && coverSurfacesShown) buildCoverList();
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        int planes = 0;
        enableCrossClipPlane(planes++, k, false);
        for (int16_t j = 0; j < k; ++j)
            if (isCrossPlaneShown(j)) enableCrossClipPlane(planes++, j, true);
        drawModel(canvas, first);
        if (greenhouse) drawGreenhouseMeshListsGl();
        first = false;
        drew = true;
        for (int i = 0; i < planes; ++i) glDisable((GLenum)(GL_CLIP_PLANE0 + i));
    }
    if (drew) recordGlCutFaces();
    drawCrossPlaneCaps();
    ClippingPlane = kept;
    toolState[wordClipSide] = keptSide;
    glDisable(GL_LIGHTING);
    drawViewBoxInGl();
    glDisable(GL_LIGHTING);
    endGlFrame(nullptr, glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
}

void drawShadedModelPassGl(OffscreenImage* canvas, bool rebuild) { drawShadedFacesGl(canvas, rebuild ? 1 : 0); }

// Hidden lines, with back lines or the outline by the stencil, unlit.
void drawHiddenLineModelPassGl(OffscreenImage*, bool rebuild) {
    selectForegroundPen();
    glDisable(GL_LIGHTING);
    int16_t kind = DisplayMode == displayOutline         ? hiddenLineOutline
                   : DisplayMode == displayHiddenWithBack ? hiddenLineWithBack
                                                          : hiddenLineRemoved;
    drawModelHiddenLineGl(kind, rebuild ? 1 : 0);
}

// ---- Hidden lines of the cut model -----------------------------------------------

bool isOnKeptSide(const Node* n) { return !(n->workValue * toolState[wordClipSide] > 0.0); }

// The kept parts of the outside faces and the points where their sides cross the plane,
// one node per crossed side so that neighbouring pieces share it.
struct ClippedFaces {
    std::deque<Node> crossings;
    std::map<std::pair<const Node*, const Node*>, Node*> crossingOf;
    std::deque<RenderFace> pieces;
    std::vector<RenderFace*> faces;
    std::vector<EdgeToDraw> edges;
    std::set<std::pair<const Node*, const Node*>> edgeSeen;

    Node* crossing(Node* a, Node* b) {
        auto key = a < b ? std::make_pair((const Node*)a, (const Node*)b) : std::make_pair((const Node*)b, (const Node*)a);
        auto found = crossingOf.find(key);
        if (found != crossingOf.end()) return found->second;
        Node& n = crossings.emplace_back();
        double t = a->workValue / (a->workValue - b->workValue);
        for (int k = 0; k < 3; ++k) n.coordinates[k] = a->coordinates[k] + t * (b->coordinates[k] - a->coordinates[k]);
        n.workValue = 0;
        projectPointToScreen(n.coordinates, n.screenCoordinates, 3);
        crossingOf[key] = &n;
        return &n;
    }

    void addEdge(Node* a, Node* b) {
        auto key = a < b ? std::make_pair((const Node*)a, (const Node*)b) : std::make_pair((const Node*)b, (const Node*)a);
        if (edgeSeen.insert(key).second) edges.push_back(EdgeToDraw{{a, b}, 0});
    }

    // The cross planes: each kept piece lies on the far side of plane k and the near side
    // of the shown planes before it, so that the pieces do not overlap.
    bool crossPlanes = false;

    // Whether the point lies in piece k.
    static bool inPiece(const double* p, int16_t k) {
        auto side = [&](int16_t j) { return crossPlaneViewerSide(j) * crossPlaneDistance(j, p); };
        if (side(k) > 0) return false;
        for (int16_t j = 0; j < k; ++j)
            if (isCrossPlaneShown(j) && side(j) < 0) return false;
        return true;
    }

    // Points of the pieces by their place, the faces' own corners among them: an edge and
    // the faces it bounds must share their nodes, or the faces would hide their own edges.
    std::map<std::array<long long, 3>, Node*> nodeAt;
    static std::array<long long, 3> placeOf(const double* p) {
        return {std::llround(p[0] * 1e8), std::llround(p[1] * 1e8), std::llround(p[2] * 1e8)};
    }

    Node* madeNode(const double* p) {
        auto found = nodeAt.find(placeOf(p));
        if (found != nodeAt.end()) return found->second;
        Node& n = crossings.emplace_back();
        nodeAt[placeOf(p)] = &n;
        for (int k = 0; k < 3; ++k) n.coordinates[k] = p[k];
        projectPointToScreen(n.coordinates, n.screenCoordinates, 3);
        return &n;
    }

    // The segment's parameter range inside piece k, or false when it has none.
    static bool segmentInPiece(const Node* a, const Node* b, int16_t k, double* t0, double* t1) {
        *t0 = 0, *t1 = 1;
        auto clip = [&](int16_t j, double keepSign) {
            double s = crossPlaneViewerSide(j) * keepSign;
            double da = s * crossPlaneDistance(j, a->coordinates), db = s * crossPlaneDistance(j, b->coordinates);
            if (da < 0 && db < 0) return false;
            if (da < 0) *t0 = std::max(*t0, da / (da - db));
            else if (db < 0) *t1 = std::min(*t1, da / (da - db));
            return *t0 < *t1;
        };
        if (!clip(k, -1.0)) return false;
        for (int16_t j = 0; j < k; ++j)
            if (isCrossPlaneShown(j) && !clip(j, 1.0)) return false;
        return true;
    }

    void addCrossPlanePieces(RenderFace* face) {
        for (Node* v : face->vertices) nodeAt.emplace(placeOf(v->coordinates), v);
        for (int j = 0; j < 3; ++j) {
            if (!face->silhouette[j]) continue;
            Node* a = face->vertices[j];
            Node* b = face->vertices[(j + 1) % 3];
            for (int16_t k = 0; k < 3; ++k) {
                double t0, t1;
                if (!isCrossPlaneShown(k) || !segmentInPiece(a, b, k, &t0, &t1)) continue;
                if (t0 == 0 && t1 == 1) {
                    addEdge(a, b);
                    continue;
                }
                double p0[3], p1[3];
                for (int m = 0; m < 3; ++m) {
                    p0[m] = a->coordinates[m] + t0 * (b->coordinates[m] - a->coordinates[m]);
                    p1[m] = a->coordinates[m] + t1 * (b->coordinates[m] - a->coordinates[m]);
                }
                addEdge(t0 == 0 ? a : madeNode(p0), t1 == 1 ? b : madeNode(p1));
            }
        }
        for (int16_t k = 0; k < 3; ++k) {
            if (!isCrossPlaneShown(k)) continue;
            bool whole = true;
            for (Node* v : face->vertices) whole = whole && inPiece(v->coordinates, k);
            if (whole) {
                faces.push_back(face);
                return;
            }
            SectionPoint piece[sectionPolygonRoom];
            for (int j = 0; j < 3; ++j) {
                for (int m = 0; m < 3; ++m) piece[j].coordinates[m] = face->vertices[j]->coordinates[m];
                piece[j].value = piece[j].distance = 0;
            }
            int16_t count = clipPolygonByCrossPlane(piece, 3, k, -crossPlaneViewerSide(k));
            for (int16_t j = 0; j < k && count > 0; ++j)
                if (isCrossPlaneShown(j))
                    count = clipPolygonByCrossPlane(piece, count, j, crossPlaneViewerSide(j));
            if (count < 3) continue;
            std::vector<Node*> corners;
            for (int16_t i = 0; i < count; ++i) corners.push_back(madeNode(piece[i].coordinates));
            for (int16_t i = 1; i + 1 < count; ++i) {
                RenderFace& part = pieces.emplace_back(*face);
                part.vertices[0] = corners[0];
                part.vertices[1] = corners[(size_t)i];
                part.vertices[2] = corners[(size_t)i + 1];
                faces.push_back(&part);
            }
        }
    }

    void add(RenderFace* face) {
        if (crossPlanes) {
            addCrossPlanePieces(face);
            return;
        }
        bool kept[3];
        int keptCount = 0;
        for (int j = 0; j < 3; ++j) keptCount += (kept[j] = isOnKeptSide(face->vertices[j])) ? 1 : 0;
        if (keptCount == 0) return;
        for (int j = 0; j < 3; ++j) {
            if (!face->silhouette[j]) continue;
            Node* a = face->vertices[j];
            Node* b = face->vertices[(j + 1) % 3];
            bool keepA = kept[j], keepB = kept[(j + 1) % 3];
            if (keepA && keepB) addEdge(a, b);
            else if (keepA) addEdge(a, crossing(a, b));
            else if (keepB) addEdge(crossing(a, b), b);
        }
        if (keptCount == 3) {
            faces.push_back(face);
            return;
        }
        // The kept polygon of the triangle, its corners in order, fanned into pieces.
        Node* polygon[4];
        int n = 0;
        for (int j = 0; j < 3; ++j) {
            Node* a = face->vertices[j];
            Node* b = face->vertices[(j + 1) % 3];
            if (kept[j]) polygon[n++] = a;
            if (kept[j] != kept[(j + 1) % 3]) polygon[n++] = crossing(a, b);
        }
        for (int i = 1; i + 1 < n; ++i) {
            RenderFace& piece = pieces.emplace_back(*face);
            piece.vertices[0] = polygon[0];
            piece.vertices[1] = polygon[i];
            piece.vertices[2] = polygon[i + 1];
            faces.push_back(&piece);
        }
    }
};

// The outline of every element's section, or with `outerOnly` of the whole cut: the
// sides no two sections share. The cut faces are fans, one per section polygon.
void drawCutPolygonOutlines(RenderFace** cut, int32_t count, bool outerOnly) {
    std::vector<std::pair<const Node*, const Node*>> sides;
    // Cuts of different planes meet at a fold, which is drawn: sides count within one plane.
    std::vector<int> planeOf;
    for (int32_t f = 0; f < count; ++f) {
        const RenderFace* face = cut[f];
        int plane = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(face->normal[k]) > std::fabs(face->normal[plane])) plane = k;
        if (f == 0 || cut[f - 1]->vertices[0] != face->vertices[0]) sides.push_back({face->vertices[0], face->vertices[1]});
        sides.push_back({face->vertices[1], face->vertices[2]});
        if (f + 1 == count || cut[f + 1]->vertices[0] != face->vertices[0])
            sides.push_back({face->vertices[2], face->vertices[0]});
        planeOf.resize(sides.size(), plane);
    }
    // Neighbouring sections meet at the same points, computed from the same edge.
    using Point = std::array<long long, 3>;
    auto pointOf = [](const Node* n) {
        Point p;
        for (int k = 0; k < 3; ++k) p[(size_t)k] = std::llround(n->coordinates[k] * 1e6);
        return p;
    };
    auto keyOf = [&](size_t i) {
        Point a = pointOf(sides[i].first), b = pointOf(sides[i].second);
        return std::make_pair(planeOf[i], a < b ? std::make_pair(a, b) : std::make_pair(b, a));
    };
    std::map<std::pair<int, std::pair<Point, Point>>, int32_t> uses;
    if (outerOnly)
        for (size_t i = 0; i < sides.size(); ++i) ++uses[keyOf(i)];
    for (size_t i = 0; i < sides.size(); ++i) {
        const auto& side = sides[i];
        if (outerOnly && uses[keyOf(i)] > 1) continue;
        moveToPoint((int32_t)std::trunc(side.first->screenCoordinates[0]), (int32_t)std::trunc(side.first->screenCoordinates[1]));
        lineToPoint((int32_t)std::trunc(side.second->screenCoordinates[0]), (int32_t)std::trunc(side.second->screenCoordinates[1]));
    }
}

// The kept edges seen from behind in the dimmed pen, drawn by the hidden-line kind: with
// the depths turned over, the kept faces turned away from the viewer hide them; the cut,
// nearer the viewer than anything kept, hides whatever lies under it, as its cap does in
// OpenGL.
void drawBackEdgesDimmed(RenderFace** cut, int32_t cutCount, bool crossPlanes, int16_t kind) {
    std::vector<RenderFace*> away;
    for (int32_t f = 0; f < renderFaceList.faceCount; ++f)
        if (renderFaceList.faces[f]->viewNormal[2] < 0) away.push_back(renderFaceList.faces[f]);
    markSilhouetteEdges(away.data(), (int32_t)away.size());
    ClippedFaces back;
    back.crossPlanes = crossPlanes;
    for (RenderFace* face : away) back.add(face);
    std::set<Node*> turned;
    for (const RenderFace* face : back.faces)
        for (Node* v : face->vertices) turned.insert(v);
    for (const EdgeToDraw& edge : back.edges) turned.insert(edge.ends, edge.ends + 2);
    for (Node* v : turned) v->screenCoordinates[2] = -v->screenCoordinates[2];
    // Over everything, and a little wider than drawn, so that edges ending on its border
    // are hidden up to it (their ends would otherwise sit on the hider's corners).
    std::map<Node*, std::array<double, 3>> cutPlace;
    std::map<Node*, std::vector<Node*>> fans;
    for (int32_t f = 0; f < cutCount; ++f)
        for (Node* v : cut[f]->vertices) {
            if (cutPlace.emplace(v, std::array<double, 3>{}).second) fans[cut[f]->vertices[0]].push_back(v);
        }
    constexpr double overEverything = 1e12, widening = 1.5;
    for (auto& [first, corners] : fans) {
        double centre[2] = {0, 0};
        for (Node* v : corners)
            for (int k = 0; k < 2; ++k) centre[k] += v->screenCoordinates[k] / (double)corners.size();
        for (Node* v : corners) {
            for (int k = 0; k < 3; ++k) cutPlace[v][(size_t)k] = v->screenCoordinates[k];
            double dx = v->screenCoordinates[0] - centre[0], dy = v->screenCoordinates[1] - centre[1];
            double length = std::hypot(dx, dy);
            if (length > 1e-9) {
                v->screenCoordinates[0] += widening * dx / length;
                v->screenCoordinates[1] += widening * dy / length;
            }
            v->screenCoordinates[2] = overEverything;
        }
    }
    for (int32_t f = 0; f < cutCount; ++f) back.faces.push_back(cut[f]);
    computeFaceScreenBounds(back.faces.data(), (int32_t)back.faces.size());
    selectDimmedForegroundPen();
    for (const EdgeToDraw& edge : back.edges)
        if (!isNodePairOutsideWindow(edge.ends[0], edge.ends[1]))
            drawEdgeHiddenLine(back.faces.data(), edge, (int32_t)back.faces.size(), kind);
    for (Node* v : turned) v->screenCoordinates[2] = -v->screenCoordinates[2];
    for (auto& [v, place] : cutPlace)
        for (int k = 0; k < 3; ++k) v->screenCoordinates[k] = place[(size_t)k];
    computeFaceScreenBounds(back.faces.data(), (int32_t)back.faces.size());
}

// Kind 0 draws every element edge and the element sections on the cut; the fold kind
// ("Outline") only the outline of the kept part and of the cut. The cut is filled in the
// colour table's first band before the lines seen from the front, as OpenGL caps it.
// With `withBack`, and in the face pass of the outline, the edges hidden from the viewer
// are drawn first, dimmed. Without `rebuild` the model's faces of the last build serve
// again while the model is as it was.
void drawHiddenLinesInSoftware(OffscreenImage* canvas, int16_t kind, bool withBack, bool rebuild,
                               bool crossPlanes = false) {
    KeptAndCutFaces set = buildKeptAndCutFaces(crossPlanes, !rebuild);
    beginViewDrawing(canvas, true);
    if (withBack || kind == hiddenKindFold) drawBackEdgesDimmed(set.cut, set.cutCount, crossPlanes, kind);
    drawKeptFacesAsBandPolygons(set.cut, set.cutCount);
    markSilhouetteEdges(set.visible, set.visibleCount);
    ClippedFaces clipped;
    clipped.crossPlanes = crossPlanes;
    bool outlineOnly = kind == hiddenKindFold;
    for (int32_t f = 0; f < set.visibleCount; ++f) clipped.add(set.visible[f]);
    // The cut as a hider only, a hair behind the plane: edges ending on it stay in front.
    std::set<Node*> cutNodes;
    for (int32_t f = 0; f < set.cutCount; ++f)
        for (Node* v : set.cut[f]->vertices) cutNodes.insert(v);
    for (Node* v : cutNodes) v->screenCoordinates[2] -= 0.01;
    for (int32_t f = 0; f < set.cutCount; ++f) clipped.faces.push_back(set.cut[f]);
    RenderFace** hiders = clipped.faces.data();
    int32_t hiderCount = (int32_t)clipped.faces.size();
    computeFaceScreenBounds(hiders, hiderCount);
    selectForegroundPen();
    for (const EdgeToDraw& edge : clipped.edges)
        if (!isNodePairOutsideWindow(edge.ends[0], edge.ends[1])) drawEdgeHiddenLine(hiders, edge, hiderCount, kind);
    drawCutPolygonOutlines(set.cut, set.cutCount, outlineOnly);
    endViewDrawing(canvas);
    releaseKeptAndCutFaces(set);
}

}  // namespace

bool isClippingPlaneViewMode(int16_t mode) {
    return mode == displayShaded || mode == displayTranslucent || mode == displayHiddenLines ||
           mode == displayWireframe || mode == displayOutline || mode == displayHiddenWithBack;
}

namespace {

void drawClippingPlanePicture(bool rebuild) {
    if (DisplayMode == displayShaded || DisplayMode == displayTranslucent) {
        translucentOn = DisplayMode == displayTranslucent ? 1 : 0;
        if (isOpenGlDrawing()) renderCutModelInOpenGl(&ViewCanvas, drawShadedModelPassGl, rebuild);
        else renderInSoftware(&ViewCanvas, false, rebuild);
    } else if (isClippingPlaneViewMode(DisplayMode)) {
        translucentOn = 0;
        if (isOpenGlDrawing()) renderCutModelInOpenGl(&ViewCanvas, drawHiddenLineModelPassGl, rebuild);
        else
            drawHiddenLinesInSoftware(&ViewCanvas, DisplayMode == displayOutline ? hiddenKindFold : hiddenKindPlain,
                                      DisplayMode == displayHiddenWithBack, rebuild);
    } else {
        drawFrameOnly();
    }
}

void drawCrossPlanesPicture(bool rebuild) {
    if (DisplayMode == displayShaded || DisplayMode == displayTranslucent) {
        translucentOn = DisplayMode == displayTranslucent ? 1 : 0;
        if (isOpenGlDrawing()) renderCrossCutInOpenGl(&ViewCanvas, drawShadedModelPassGl, rebuild);
        else renderInSoftware(&ViewCanvas, true, rebuild);
    } else if (isCrossPlanesViewMode(DisplayMode)) {
        translucentOn = 0;
        if (isOpenGlDrawing()) renderCrossCutInOpenGl(&ViewCanvas, drawHiddenLineModelPassGl, rebuild);
        else
            drawHiddenLinesInSoftware(&ViewCanvas, DisplayMode == displayOutline ? hiddenKindFold : hiddenKindPlain,
                                      DisplayMode == displayHiddenWithBack, rebuild, true);
    } else {
        drawFrameOnly();
    }
}

// The view changes that repaint from the snapshot (a wheel zoom, a pan) must find the
// cut, not the picture drawn before it; taken before the tools' overlays.
void snapshotCutPicture() {
    if (DisplayFlags[flagSnapshotAfterRender] && OutputTarget != outputToPrinter) snapshotMainViewImage(true);
}

}  // namespace

void renderClippingPlaneView(bool rebuild) {
    if (currentViewWindow) getWindowContentRect(&ViewState.windowRect, currentViewWindow);
    // The side away from the viewer is kept: the normal's depth component in the view.
    double view[3];
    rotateToView(ClippingPlane.normal, view, 3);
    toolState[wordClipSide] = view[2] > 0.0 ? 1 : -1;
    selectModelColorMap();
    {
        CurrentStageOnly stageOnly;
        drawClippingPlanePicture(rebuild);
    }
    snapshotCutPicture();
    drawActiveToolOverlays();
    redrawSurfacePickMarks();
}

bool isCrossPlanesViewMode(int16_t mode) { return isClippingPlaneViewMode(mode); }

void renderCrossPlanesView(bool rebuild) {
    if (currentViewWindow) getWindowContentRect(&ViewState.windowRect, currentViewWindow);
    selectModelColorMap();
    {
        CurrentStageOnly stageOnly;
        drawCrossPlanesPicture(rebuild);
    }
    snapshotCutPicture();
    drawActiveToolOverlays();
    redrawSurfacePickMarks();
}

void renderSectionScopeView(bool rebuild) {
    if (displayedObjectScope == 3) renderCrossPlanesView(rebuild);
    else renderClippingPlaneView(rebuild);
}

bool isSectionScopeViewMode(int16_t mode) {
    if (displayedObjectScope != 2 && displayedObjectScope != 3) return false;
    if (mode == displayShadedWithLines) return true;
    return displayedObjectScope == 2 ? isClippingPlaneViewMode(mode) : isCrossPlanesViewMode(mode);
}

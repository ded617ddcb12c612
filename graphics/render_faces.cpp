// The render face list of the shaded views and its edge flags.
// LEAST: the faces come from the displayed surface meshes only; exterior faces of
// volumes, thick shells, member solids, result values, depth order and face-list slots
// arrive with the software renderer.
#include "graphics/render_faces.h"

#include "attributes/property_set_records.h"
#include "geometry/vector_math.h"
#include "graphics/display_filters.h"
#include "graphics/gl_pen_colours.h"
#include "graphics/render_switches.h"
#include "graphics/stock_pens.h"
#include "graphics/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/memory_blocks.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

// Turns the marked surface meshes into a triangle list and decides which triangle edges the
// overlay draws. The state lives in renderFaceList, which owns the faces, the centre nodes and the
// edge list, while the other corner nodes belong to the model. markExteriorVolumeSurfaces sets the
// flags that buildRenderFaceList reads, and the build ends with the normals.
// transformFaceNormalsToView has to run before markSilhouetteEdges or markOutlineEdges, because
// both judge a face by the z of its view normal. applyFaceColorToGl leaves its pen colour in
// currentPenColor, and drawFaceOverlayGl derives its lighter and darker lines from it.
RenderFaceListRecord renderFaceList = {};
int16_t faceColorMode = 0;

namespace {

constexpr int32_t faceListStep = 1000;

// Growing may move the whole array, so no pointer into faces may be kept while faces are still
// being appended. The build links neighbours only after the last append for this reason.
void appendFace(const RenderFace& face) {
    if (renderFaceList.count >= renderFaceList.capacity) {
        renderFaceList.capacity += faceListStep;
        renderFaceList.faces = (RenderFace*)reallocateBlock(renderFaceList.faces, renderFaceList.capacity,
                                                            sizeof(RenderFace));
    }
    renderFaceList.faces[renderFaceList.count++] = face;
}

// The table stores pointers, so its growth moves the table but not the nodes, and corner pointers
// to earlier centres stay valid.
Node* appendCentreNode(const Element* element) {
    if (renderFaceList.centreNodeCount >= renderFaceList.centreNodeCapacity) {
        renderFaceList.centreNodeCapacity += faceListStep;
        renderFaceList.centreNodes = (Node**)reallocateBlock(renderFaceList.centreNodes,
                                                             renderFaceList.centreNodeCapacity, sizeof(Node*));
    }
    Node* centre = createNodeRecord();
    // The serendipity centre: minus a quarter of the corners plus half the mid-sides.
    for (int k = 0; k < 3; ++k) {
        // The weights add up to 1 (four times -0.25 plus four times 0.5). For a square of side 2
        // the corner x values 0, 2, 2, 0 give -1 and the mid-side values 1, 2, 1, 0 give 2, so the
        // centre lies at x = 1.
        double sum = 0;
        for (int i = 0; i < 8; ++i) sum += (i % 2 == 0 ? -0.25 : 0.5) * element->nodes[i]->coordinates[k];
        centre->coordinates[k] = sum;
    }
    renderFaceList.centreNodes[renderFaceList.centreNodeCount++] = centre;
    return centre;
}

// The neighbours are taken around the quadrilateral; adding 3 instead of subtracting 1 keeps the
// index from going negative at corner 0.
double cornerAngle(const Element* element, int corner) {
    const double* p = element->nodes[corner]->coordinates;
    const double* a = element->nodes[(corner + 3) % 4]->coordinates;
    const double* b = element->nodes[(corner + 1) % 4]->coordinates;
    double u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
    computeUnitDirection(p, a, u);
    computeUnitDirection(p, b, v);
    return computeGuardedArcCosine(computeDotProduct3(u, v));
}

// The corner order fixes the sign: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping two
// corners reverses it. Facing tests depend on this, so the triangle tables must keep the element's
// turning direction.
void triangleNormal(const RenderFace& face, double n[3]) {
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = face.corners[1]->coordinates[k] - face.corners[0]->coordinates[k];
        b[k] = face.corners[2]->coordinates[k] - face.corners[0]->coordinates[k];
    }
    n[0] = a[1] * b[2] - a[2] * b[1];
    n[1] = a[2] * b[0] - a[0] * b[2];
    n[2] = a[0] * b[1] - a[1] * b[0];
    normalizeVector3(n);
}

// A face seen exactly edge-on (z = 0) counts as turned toward the viewer.
bool facesViewer(const RenderFace* face) { return face && face->viewNormal[2] >= 0; }

// Scales above 1 brighten, with each channel cut off at 1: 0.9 times 1.3 becomes 1. A code without
// a GL colour leaves the current GL colour in force.
void setGlColourFromCode(int16_t code, double scale) {
    float rgb[3];
    if (!penCodeToGlColour(code, rgb)) return;
    glColor3f(std::min(1.0f, (float)(rgb[0] * scale)), std::min(1.0f, (float)(rgb[1] * scale)),
              std::min(1.0f, (float)(rgb[2] * scale)));
}

}  // namespace

int16_t getElementFaceTriangles(const Element* element, int8_t triangles[8][3]) {
    // Nodes run around the outline with corners at even and mid-sides at odd indices. Six nodes
    // give three corner triangles and the middle one 1, 3, 5. With eight, corners 0 and 4 are cut
    // off and the rest meets at centre 8. Every triple turns the same way as the outline.
    static const int8_t six[4][3] = {{0, 1, 5}, {1, 2, 3}, {1, 3, 5}, {3, 4, 5}};
    static const int8_t eight[8][3] = {{0, 1, 7}, {1, 8, 7}, {6, 7, 8}, {5, 6, 8},
                                       {1, 2, 8}, {2, 3, 8}, {3, 5, 8}, {3, 4, 5}};
    switch (element->nodeCount) {
    case 3:
        triangles[0][0] = 0, triangles[0][1] = 1, triangles[0][2] = 2;
        return 1;
    case 4: {
        int a = 0;
        double largest = cornerAngle(element, 0);
        for (int corner = 1; corner < 4; ++corner) {
            double angle = cornerAngle(element, corner);
            // The strict comparison keeps the lowest corner when angles are equal, so a square
            // splits into 0, 1, 2 and 0, 2, 3. If corner 3 is the widest, the triangles are 3, 0,
            // 1 and 3, 1, 2.
            if (angle > largest) {
                largest = angle;
                a = corner;
            }
        }
        const int8_t first[3] = {(int8_t)a, (int8_t)((a + 1) % 4), (int8_t)((a + 2) % 4)};
        const int8_t second[3] = {(int8_t)a, (int8_t)((a + 2) % 4), (int8_t)((a + 3) % 4)};
        std::copy(first, first + 3, triangles[0]);
        std::copy(second, second + 3, triangles[1]);
        return 2;
    }
    case 6:
        for (int t = 0; t < 4; ++t) std::copy(six[t], six[t] + 3, triangles[t]);
        return 4;
    case 8:
        for (int t = 0; t < 8; ++t) std::copy(eight[t], eight[t] + 3, triangles[t]);
        return 8;
    default:
        return 0;
    }
}

// Only the flags change here; an existing face list keeps its old faces until buildRenderFaceList
// runs again.
void markExteriorVolumeSurfaces() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        surface->renderFlag = isSurfaceMeshDisplayed(surface) ? 1 : 0;
    }
}

// The centre nodes go before the table that holds their pointers. Resetting the record also zeroes
// counts and capacities, so the next append allocates afresh. Face, edge and centre pointers taken
// earlier are dead after this call.
void releaseRenderFaceList() {
    freeBlock(renderFaceList.faces);
    for (int32_t i = 0; i < renderFaceList.centreNodeCount; ++i) freeNodeRecord(renderFaceList.centreNodes[i]);
    freeBlock(renderFaceList.centreNodes);
    freeBlock(renderFaceList.edges);
    renderFaceList = RenderFaceListRecord{};
}

void clearFaceListGlobals() { releaseRenderFaceList(); }

// Works in three passes: append all triangles, link neighbours, compute normals. View normals and
// edge flags are still zero on return, and the edge list is empty until buildFaceEdgeList runs.
int32_t buildRenderFaceList(uint8_t) {
    releaseRenderFaceList();
    // Ranges are kept as indices because the face array can move while it grows.
    std::vector<std::pair<int32_t, int32_t>> elementRanges;   // first face and end of each element
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface->renderFlag) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            Element* element = surface->elements[e];
            int8_t triangles[8][3];
            int16_t count = getElementFaceTriangles(element, triangles);
            if (!count) continue;
            // One centre serves all triangles of the element. The neighbour search compares node
            // pointers, so separate centres would leave the inner edges unmatched.
            Node* centre = element->nodeCount == 8 ? appendCentreNode(element) : nullptr;
            int32_t first = renderFaceList.count;
            for (int16_t t = 0; t < count; ++t) {
                RenderFace face = {};
                for (int k = 0; k < 3; ++k)
                    face.corners[k] = triangles[t][k] == 8 ? centre : element->nodes[triangles[t][k]];
                face.element = element;
                face.surface = surface;
                appendFace(face);
            }
            elementRanges.push_back({first, renderFaceList.count});
            element->exteriorMark = 1;
        }
    }
    // Neighbours across the shared edges inside each element; the element's own edges have none.
    for (auto [first, end] : elementRanges)
        for (int32_t i = first; i < end; ++i)
            for (int32_t j = first; j < end; ++j) {
                if (i == j) continue;
                RenderFace& a = renderFaceList.faces[i];
                const RenderFace& b = renderFaceList.faces[j];
                // Triangles that turn the same way run along a shared edge in opposite directions,
                // so start is compared with end. For 0, 1, 2 and 0, 2, 3, edge 2 of the first (2
                // to 0) matches edge 0 of the second (0 to 2).
                for (int k = 0; k < 3; ++k)
                    for (int m = 0; m < 3; ++m)
                        if (a.corners[k] == b.corners[(m + 1) % 3] && a.corners[(k + 1) % 3] == b.corners[m])
                            a.neighbours[k] = &renderFaceList.faces[j];
            }
    computeFaceAndVertexNormals();
    return renderFaceList.count;
}

void computeFaceAndVertexNormals() {
    // Corner normals: the face normals of the smoothing group around the node, each
    // turned to agree with the face being smoothed.
    std::map<std::pair<const Node*, int16_t>, std::vector<const RenderFace*>> around;
    // All face normals must exist before any corner is smoothed, hence the separate passes. The
    // key includes the smoothing group, so a node shared by two groups gets a separate normal in
    // each and the crease stays sharp.
    for (int32_t f = 0; f < renderFaceList.count; ++f) {
        RenderFace& face = renderFaceList.faces[f];
        triangleNormal(face, face.normal);
        int16_t group = face.element ? face.element->smoothingGroup : 0;
        for (Node* corner : face.corners) around[{corner, group}].push_back(&face);
    }
    for (int32_t f = 0; f < renderFaceList.count; ++f) {
        RenderFace& face = renderFaceList.faces[f];
        int16_t group = face.element ? face.element->smoothingGroup : 0;
        for (int k = 0; k < 3; ++k) {
            double sum[3] = {0, 0, 0};
            for (const RenderFace* other : around[{face.corners[k], group}]) {
                // Without the sign, neighbours with opposite corner order would cancel: (0,0,1)
                // and (0,0,-1) would sum to zero. Each triangle counts equally, whatever its area.
                double sign = computeDotProduct3(other->normal, face.normal) < 0 ? -1 : 1;
                for (int c = 0; c < 3; ++c) sum[c] += sign * other->normal[c];
            }
            normalizeVector3(sum);
            std::copy(sum, sum + 3, face.cornerNormals[k]);
        }
    }
}

// The edges point into the face array, so the list has to be built again after the faces are.
void buildFaceEdgeList() {
    freeBlock(renderFaceList.edges);
    renderFaceList.edges = nullptr;
    renderFaceList.edgeCount = 0;
    std::map<std::pair<const Node*, const Node*>, int32_t> index;
    std::vector<FaceEdge> edges;
    for (int32_t f = 0; f < renderFaceList.count; ++f) {
        RenderFace* face = &renderFaceList.faces[f];
        for (int8_t k = 0; k < 3; ++k) {
            Node* a = face->corners[k];
            Node* b = face->corners[(k + 1) % 3];
            // Ordering the two node pointers gives both directions of an edge the same key. The
            // map stores positions, since the edge vector moves as it grows; a third face on an
            // edge is not recorded.
            auto key = a < b ? std::make_pair((const Node*)a, (const Node*)b) : std::make_pair((const Node*)b, (const Node*)a);
            auto found = index.find(key);
            if (found == index.end()) {
                index[key] = (int32_t)edges.size();
                edges.push_back(FaceEdge{{a, b}, {face, nullptr}, {k, -1}});
            } else if (!edges[found->second].faces[1]) {
                edges[found->second].faces[1] = face;
                edges[found->second].sides[1] = k;
            }
        }
    }
    if (edges.empty()) return;
    renderFaceList.edges = allocateArray<FaceEdge>(edges.size());
    std::copy(edges.begin(), edges.end(), renderFaceList.edges);
    renderFaceList.edgeCount = (int32_t)edges.size();
}

void assignSurfaceShadingCodes(int16_t code, uint8_t) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        surface->shadingCode = code;
        for (int32_t e = 0; e < surface->elementCount; ++e) surface->elements[e]->shadingCode = code;
    }
}

// Elements of surfaces take their own set's colour; volumes do not lend theirs yet.
void assignPropertyColorsToElements() {}

void transformFaceNormalsToView() {
    for (int32_t f = 0; f < renderFaceList.count; ++f) {
        RenderFace& face = renderFaceList.faces[f];
        for (int k = 0; k < 3; ++k) {
            double sum = 0;
            // Column k of the orientation is view axis k, so each component is the normal's dot
            // product with that axis. Run this again whenever the orientation changes.
            for (int j = 0; j < 3; ++j) sum += face.normal[j] * ViewState.orientation[j][k];
            face.viewNormal[k] = sum;
        }
    }
}

// Neighbours exist only inside an element, so its outer sides are always flagged. The diagonal of
// a flat quadrilateral stays off, as both halves face the same way.
void markSilhouetteEdges() {
    for (int32_t f = 0; f < renderFaceList.count; ++f) {
        RenderFace& face = renderFaceList.faces[f];
        for (int k = 0; k < 3; ++k) {
            const RenderFace* other = face.neighbours[k];
            face.edgeVisible[k] = !other || facesViewer(&face) != facesViewer(other);
        }
    }
}

void markOutlineEdges() {
    // The edge list is built on first use. The flags are cleared next because the loop over edges
    // writes only the sides recorded there, and earlier silhouette flags would otherwise remain.
    if (!renderFaceList.edges) buildFaceEdgeList();
    for (int32_t f = 0; f < renderFaceList.count; ++f)
        for (uint8_t& flag : renderFaceList.faces[f].edgeVisible) flag = 0;
    for (int32_t e = 0; e < renderFaceList.edgeCount; ++e) {
        FaceEdge& edge = renderFaceList.edges[e];
        RenderFace* a = edge.faces[0];
        RenderFace* b = edge.faces[1];
        // The test for a missing second face comes first and protects the two that read b. Both
        // faces receive the same flag, so a drawn shared edge is drawn from each side.
        bool outline = !b || a->surface != b->surface || facesViewer(a) != facesViewer(b);
        a->edgeVisible[edge.sides[0]] = outline;
        if (b) b->edgeVisible[edge.sides[1]] = outline;
    }
}

// The fill colour is the fallback for a null face, a face without an element, or any other colour
// mode. A property set found for the element replaces it with the base code plus the set's number.
void applyFaceColorToGl(const RenderFace* face, uint8_t edges) {
    glLineWidth(1);
    currentPenColor = fillColorIndex;
    if (faceColorMode == 1 && colorByPropertySet && face && face->element) {
        if (edges) selectForegroundPen();
        const PropertySet* set = getPropertySetInCurrentStage(face->element);
        if (set) currentPenColor = (int16_t)(penCodePropertySetBase + set->number);
    }
    applyPenColorToGl();
}

void drawFaceOverlayGl(const RenderFace* face, int16_t overlayKind) {
    if (overlayKind < 1 || overlayKind > 8) return;
    // Kinds 1 to 4 and 5 to 8 share the same four colours: kind 7 gives 6 % 4 = 2, the lightened
    // pen colour.
    switch ((overlayKind - 1) % 4) {
    case 0: setGlColourFromCode(penCodeBlack, 1.0); break;
    case 1: setGlColourFromCode(penCodeWhite, 1.0); break;
    case 2: setGlColourFromCode(currentPenColor, 1.3); break;
    default: setGlColourFromCode(currentPenColor, 0.55); break;
    }
    // With lighting on, OpenGL would shade the lines instead of using the plain colour. Lighting
    // is switched on again at the end whatever its state was before the call.
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    for (int k = 0; k < 3; ++k) {
        if (!face->edgeVisible[k]) continue;
        glVertex3dv(face->corners[k]->coordinates);
        glVertex3dv(face->corners[(k + 1) % 3]->coordinates);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

// The render face list: its build from the surface meshes, the outward turn of each
// surface, the auxiliary vertex records, the face-list slots and the shading codes.
#include "graphics/rendering/render_faces.h"

#include "attributes/records/property_layer_table.h"
#include "attributes/records/property_set_records.h"
#include "geometry/element_normals.h"
#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/thick_shell_surfaces.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <GL/gl.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The current list. Auxiliary vertices are reserved and appended on this record only, whichever
// other list exists.
RenderFaceListRecord renderFaceList = {};
SurfacePlotFaceList surfacePlotFaceList = {nullptr, 0};
// May hold the same face block as renderFaceList, so its release compares the pointers first.
RenderFaceListRecord sectionFaceList = {};
RenderFaceListRecord selectedSurfaceFaceList = {};
int16_t sectionFaceListBuilder = 0;
// Goes up on every call of buildRenderFaceList, also when the model has no surfaces and nothing is
// built.
uint32_t renderFaceListBuildCount = 0;
int16_t faceColorMode = 0;
int16_t glEdgeMode = glEdgeNormal;
uint8_t keepBackFaces = 0;
// When set, the sample element of a surface is found by peeling rings; otherwise its first element
// is taken.
uint8_t nodesDeformed = 0;
int16_t resultTarget = 5;
uint8_t hideDestroyedElements = 0;
// Silences the notice only; the best partial match is used either way.
uint8_t noMatchingVolumeSuppressed = 0;

namespace {

// Serves both as the growth step of the auxiliary vertex array and as the spare room kept beyond
// the requested count.
constexpr int32_t auxiliaryStep = 1000;
// Stays set once the notice is out, unlike noMatchingVolumeNoticed, which each build of the render
// face list resets.
bool unsupportedShapeNoticed = false;
bool innermostNoticed = false;
bool noMatchingVolumeNoticed = false;
// Shallow copies of list records. Slots 0 to 5 are filled by number; 6 to 9 also serve the
// automatic push of operation 3.
RenderFaceListRecord slots[10] = {};

// These counts size the face block before it is filled, so they must agree with what
// selectElementTriangulation returns for the same node count. Zero means the shape is not drawn.
int16_t trianglesOfNodeCount(int32_t nodeCount) {
    switch (nodeCount) {
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    case 8: return 8;
    default: return 0;
    }
}

bool takesPart(const Element* element) { return element->renderMark && element->exteriorMark; }

// The angle between the directions to the previous and the next corner. The cast to float drops
// tiny differences, so that angles equal but for rounding compare as equal and the choice of
// diagonal does not flip on noise.
double cornerAngle(const Element* element, int corner) {
    const double* p = element->nodes[corner]->coordinates;
    const double* a = element->nodes[(corner + 3) % 4]->coordinates;
    const double* b = element->nodes[(corner + 1) % 4]->coordinates;
    double u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
    computeUnitDirection(p, a, u);
    computeUnitDirection(p, b, v);
    return (float)computeGuardedArcCosine(computeDotProduct3(u, v));
}

// Writes only the first CoordinateCount components and nothing at all for other node counts, so
// the caller's remaining values stand.
void centreOf(const Element* element, bool screen, double out[3]) {
    if (element->nodeCount != 8) return;
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
        double sum = 0;
        for (int i = 0; i < 8; ++i) {
            const Node* n = element->nodes[i];
            // The eight-node shape functions at the centre: even indices are corners at -0.25, odd
            // ones mid-sides at 0.5, together 1. On a square from 0 to 2 the corner x values sum
            // to 4 and the mid-side ones to 4, giving -1 + 2 = 1.
            sum += (i % 2 == 0 ? -0.25 : 0.5) * (screen ? n->screenCoordinates[k] : n->coordinates[k]);
        }
        out[k] = sum;
    }
}

AuxiliaryVertex* appendAuxiliaryVertex() {
    // Reserving may move the pointer array but not the records, which are allocated one by one, so
    // faces can keep pointers to them while the list grows.
    reserveAuxiliaryVertexList(renderFaceList.auxiliaryVertexCount + 1);
    auto* record = allocateArray<AuxiliaryVertex>(1);
    renderFaceList.auxiliaryVertices[renderFaceList.auxiliaryVertexCount++] = record;
    return record;
}

// Links the inner edges of one element's triangles both ways.
void linkInnerEdges(RenderFace* first, int32_t nodeCount) {
    // A row reads triangle, its edge, other triangle, its edge, where edge k runs from vertex k to
    // vertex k + 1. For four nodes, edge 2 of triangle 0 and edge 0 of triangle 1 are the
    // diagonal. The numbers depend on the triangle order and vertex order in
    // selectElementTriangulation; change both together.
    static const int8_t four[][4] = {{0, 2, 1, 0}};
    static const int8_t six[][4] = {{0, 1, 2, 2}, {1, 2, 2, 0}, {2, 1, 3, 2}};
    static const int8_t eight[][4] = {{0, 1, 1, 2}, {1, 1, 2, 1}, {2, 2, 3, 1}, {4, 1, 5, 2},
                                      {5, 1, 6, 2}, {6, 0, 7, 2}, {1, 0, 4, 2}, {3, 2, 6, 1}};
    // A three-node element has no inner edge and keeps a count of 0.
    const int8_t(*links)[4] = nullptr;
    int count = 0;
    if (nodeCount == 4) links = four, count = 1;
    if (nodeCount == 6) links = six, count = 3;
    if (nodeCount == 8) links = eight, count = 8;
    for (int i = 0; i < count; ++i) {
        RenderFace* a = first + links[i][0];
        RenderFace* b = first + links[i][2];
        a->neighbours[links[i][1]] = b;
        b->neighbours[links[i][3]] = a;
    }
}

}  // namespace

// Returns at the first vertex whose layer differs from that of the first one, so layers 1, 2, 3
// give the code for 1 and 2 and the third is not looked at. The centre node is left out of the
// comparison; a null centre excludes nothing.
int32_t faceLayerCode(const Node* const vertices[3], const Node* centre) {
    const Node* first = nullptr;
    for (int j = 0; j < 3; ++j) {
        const Node* v = vertices[j];
        if (v == centre) continue;
        if (!first) first = v;
        else if (v->layerNumber != first->layerNumber) return layerBoundaryFaceCode(first->layerNumber, v->layerNumber);
    }
    return first ? first->layerNumber : 0;
}

// Fills consecutive records from first on, so the caller must have room there for all the
// element's triangles. The surface may be null, and its owningVolume must be set beforehand
// because inVolume is taken from it here.
void triangulateElementFaces(SurfaceMesh* surface, Element* element, RenderFace* first, int16_t* count,
                             bool linkNeighbours, Node* centre) {
    int8_t table[8][3];
    *count = selectElementTriangulation(element, table);
    // Only the three thick shell codes are passed on to the faces; any other split code becomes 0.
    int16_t split = surface && (surface->splitCode == thickShellFront || surface->splitCode == thickShellBack ||
                                surface->splitCode == thickShellWall)
                        ? surface->splitCode
                        : 0;
    for (int16_t t = 0; t < *count; ++t) {
        RenderFace* face = first + t;
        face->element = element;
        face->surface = surface;
        face->inVolume = surface && surface->owningVolume ? 1 : 0;
        face->cullable = 0;
        face->splitCode = split;
        face->layerCode = 0;
        for (int j = 0; j < 3; ++j) {
            face->neighbours[j] = nullptr;
            // Index 8 in the table stands for the centre, which occurs only for eight-node
            // elements; those need a non-null centre node.
            face->vertices[j] = table[t][j] == 8 ? centre : element->nodes[table[t][j]];
        }
    }
    // This must follow the loop, which clears the neighbours. In the OpenGL view the links are
    // made even if the caller did not ask for them.
    if (openGlViewFlag || linkNeighbours) linkInnerEdges(first, element->nodeCount);
}

namespace {

// centreNodeCount works as a cursor into nodes created beforehand, which is why the builders reset
// it to 0 before filling. Elements below eight nodes take none.
Node* takeCentreNode(Element* element, RenderFaceListRecord& list = renderFaceList) {
    if (element->nodeCount < 8) return nullptr;
    Node* centre = list.centreNodes[list.centreNodeCount++];
    interpolateCentreScreenPosition(element, centre->screenCoordinates);
    interpolateCentreCoordinates(element, centre->coordinates);
    // This flag together with the link to the element is how refreshCentreNodes recognises a
    // centre node later.
    centre->queryFlag = -1;
    centre->spareLink = element;
    return centre;
}

void freeAuxiliaryVertices(RenderFaceListRecord* list) {
    // The records go first, since the array is the only place here that still knows their
    // addresses.
    for (int32_t i = 0; i < list->auxiliaryVertexCount; ++i) freeBlock(list->auxiliaryVertices[i]);
    list->auxiliaryVertices = (AuxiliaryVertex**)releaseBlock(list->auxiliaryVertices);
    list->auxiliaryVertexCount = list->auxiliaryVertexCapacity = 0;
}

// Leaves the auxiliary vertices and the split surfaces alone, which lets a bare build keep the
// vertex records of the list before it.
void freeFacesAndCentres(RenderFaceListRecord* list) {
    freeBlock(list->records);
    freeBlock(list->faces);
    for (int32_t i = 0; i < list->centreNodeCount; ++i) freeNodeRecord(list->centreNodes[i]);
    freeBlock(list->centreNodes);
    list->records = nullptr;
    list->faces = nullptr;
    list->faceCount = 0;
    list->centreNodes = nullptr;
    list->centreNodeCount = 0;
}

// Null faces match no slot; otherwise a list without faces would seem to be held by every empty
// slot.
bool isSlotHolding(const RenderFaceListRecord& slot, RenderFace** faces) { return faces && slot.faces == faces; }

}  // namespace

int16_t selectElementTriangulation(const Element* element, int8_t triangles[8][3]) {
    // Three corner triangles and the middle one on the mid-side nodes 1, 3 and 5.
    static const int8_t six[4][3] = {{0, 1, 5}, {1, 2, 3}, {1, 3, 5}, {3, 4, 5}};
    // The triangles at corners 0 and 4 are cut off without the centre; the other six meet at it.
    static const int8_t eight[8][3] = {{0, 1, 7}, {1, 8, 7}, {6, 7, 8}, {5, 6, 8},
                                       {1, 2, 8}, {2, 3, 8}, {3, 5, 8}, {3, 4, 5}};
    switch (element->nodeCount) {
    case 3:
        triangles[0][0] = 0, triangles[0][1] = 1, triangles[0][2] = 2;
        return 1;
    case 4: {
        // The quadrilateral is split from its widest corner. Angles of 80, 100, 70 and 110 degrees
        // give a = 3 and the triangles (3, 0, 1) and (3, 1, 2). On a tie the lower corner stays,
        // so a rectangle is split from corner 0.
        int a = 0;
        double largest = 0.0;
        for (int corner = 0; corner < 4; ++corner) {
            double angle = cornerAngle(element, corner);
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

int16_t getElementFaceTriangles(const Element* element, int8_t triangles[8][3]) {
    return selectElementTriangulation(element, triangles);
}

void interpolateCentreCoordinates(const Element* element, double out[3]) { centreOf(element, false, out); }
void interpolateCentreScreenPosition(const Element* element, double out[3]) { centreOf(element, true, out); }

// For use after the element nodes have moved: centre positions are derived and do not follow by
// themselves. A centre shared by several faces is recomputed for each, with the same result.
void refreshCentreNodes(RenderFace** faces, int32_t count) {
    for (int32_t f = 0; f < count; ++f)
        for (Node* v : faces[f]->vertices)
            if (v->queryFlag == -1 && v->spareLink) {
                const auto* element = (const Element*)v->spareLink;
                interpolateCentreScreenPosition(element, v->screenCoordinates);
                interpolateCentreCoordinates(element, v->coordinates);
            }
}

Element* selectInnermostSurfaceElement(SurfaceMesh* surface) {
    if (surface->elementCount == 0) return nullptr;
    if (!nodesDeformed) return surface->elements[0];
    // Peel from the boundary inward: the last ring left is farthest from the curves.
    std::unordered_set<const Node*> marked;
    for (int16_t c = 0; c < surface->curveCount; ++c)
        for (Curve* segment = surface->curves[c]; segment; segment = segment->next)
            for (int16_t n = 0; n < segment->nodeCount; ++n) marked.insert(segment->nodes[n]);
    // On a 5 by 5 grid of quadrilaterals the first sweep peels the 16 border elements and the
    // second the 8 around the middle. In the third the middle one touches marked nodes and nothing
    // is untouched, so the loop ends with it still remaining.
    std::vector<uint8_t> remaining((size_t)surface->elementCount, 1);
    auto touches = [&](const Element* e) {
        for (int k = 0; k < e->nodeCount; ++k)
            if (marked.count(e->nodes[k])) return true;
        return false;
    };
    for (;;) {
        bool untouched = false;
        std::vector<int32_t> peeled;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            if (!remaining[e]) continue;
            if (touches(surface->elements[e])) peeled.push_back(e);
            else untouched = true;
        }
        // If nothing is untouched, the present ring is the last and must stay. If nothing was
        // peeled, no new nodes would be marked and the loop would never end, as with a surface
        // without curve nodes.
        if (!untouched || peeled.empty()) break;
        // Nodes are marked only after the whole sweep; marking during it would let one sweep run
        // on through neighbouring elements and lose the rings.
        for (int32_t e : peeled) {
            remaining[e] = 0;
            Element* element = surface->elements[e];
            for (int k = 0; k < element->nodeCount; ++k) marked.insert(element->nodes[k]);
        }
    }
    for (int32_t e = 0; e < surface->elementCount; ++e)
        if (remaining[e]) return surface->elements[e];
    if (!innermostNoticed) {
        innermostNoticed = true;
        reportNotice("Surface inside could not be determined.");
    }
    return surface->elements[0];
}

// Compares the normal of one sample element with the line between the centres of that element and
// the volume element behind it. Only the sign matters to the build, where a negative value turns
// the surface's faces. Without an owner, a sample or a volume element the result is 1.0, which
// leaves them as they are.
double computeSurfaceOutwardness(SurfaceMesh* surface) {
    VolumeMesh* volume = surface->owningVolume;
    if (!volume) return 1.0;
    Element* sample = selectInnermostSurfaceElement(surface);
    if (!sample) return 1.0;
    std::unordered_set<const Node*> marked(sample->nodes, sample->nodes + sample->nodeCount);
    Element* match = nullptr;
    int best = -1;
    Element* most = nullptr;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        Element* v = volume->elements[e];
        int count = 0;
        for (int k = 0; k < v->nodeCount; ++k) count += marked.count(v->nodes[k]) ? 1 : 0;
        // The volume element that has all nodes of the sample is the one it bounds, so the search
        // can stop.
        if (count >= sample->nodeCount) {
            match = v;
            break;
        }
        // Starting from -1 makes any element a candidate, even one sharing no node; on equal
        // counts the later one wins. Thus match stays null below only for a volume without
        // elements.
        if (count >= best) best = count, most = v;
    }
    if (!match) {
        if (!noMatchingVolumeNoticed && !noMatchingVolumeSuppressed) {
            noMatchingVolumeNoticed = true;
            reportNotice("No matching volume for surface rendering.");
        }
        match = most;
    }
    if (!match) return 1.0;
    double n[3] = {0, 0, 0}, ce[3] = {0, 0, 0}, cv[3] = {0, 0, 0}, d[3] = {0, 0, 0};
    computeSurfaceElementNormal(sample, n);
    // Plain means of the node coordinates. Components beyond CoordinateCount stay 0 in both
    // centres and do not affect the direction.
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
        for (int i = 0; i < sample->nodeCount; ++i) ce[k] += sample->nodes[i]->coordinates[k];
        for (int i = 0; i < match->nodeCount; ++i) cv[k] += match->nodes[i]->coordinates[k];
        ce[k] /= sample->nodeCount;
        cv[k] /= match->nodeCount;
    }
    computeUnitDirection(cv, ce, d);
    return computeDotProduct3(n, d);
}

AuxiliaryVertex* appendRenderAuxiliaryVertex() { return appendAuxiliaryVertex(); }

// A negative count frees the records and the array, zero makes sure of a first block, and a
// positive count makes room for that many with a spare step.
void reserveAuxiliaryVertexList(int32_t n) {
    RenderFaceListRecord& list = renderFaceList;
    if (n < 0) {
        freeAuxiliaryVertices(&list);
        return;
    }
    if (n == 0) {
        if (list.auxiliaryVertexCapacity < auxiliaryStep) {
            list.auxiliaryVertices = reallocateArray(list.auxiliaryVertices, auxiliaryStep);
            list.auxiliaryVertexCapacity = auxiliaryStep;
        }
        return;
    }
    // With a capacity of 1000 a request for 1 already grows the array to 2000; that lasts up to a
    // request for 999, and 1000 takes it to 3000.
    if (n + auxiliaryStep < list.auxiliaryVertexCapacity) return;
    int32_t capacity = std::max(list.auxiliaryVertexCapacity, auxiliaryStep);
    while (n + auxiliaryStep >= capacity) capacity += auxiliaryStep;
    list.auxiliaryVertices = reallocateArray(list.auxiliaryVertices, capacity);
    list.auxiliaryVertexCapacity = capacity;
}

void freeRenderFacesAndCentres() { freeFacesAndCentres(&renderFaceList); }

// Frees everything the record points to without checking for other holders. Records are copied
// shallowly, so no other list or slot may go on using the same blocks afterwards.
void releaseFaceList(RenderFaceListRecord* list) {
    freeFacesAndCentres(list);
    freeAuxiliaryVertices(list);
    freeBlock(list->splitSurfaces);
    *list = RenderFaceListRecord{};
}

void releaseSectionFaceList() {
    // When both lists hold the same faces, those belong to the current list, and only the
    // section's record is cleared.
    if (sectionFaceList.faces && sectionFaceList.faces != renderFaceList.faces) {
        // The section list stands in as the current one while it is released; the saved record is
        // then put back.
        RenderFaceListRecord current = renderFaceList;
        renderFaceList = sectionFaceList;
        releaseFaceList(&renderFaceList);
        renderFaceList = current;
    }
    sectionFaceList = RenderFaceListRecord{};
    sectionFaceListBuilder = 0;
}

void releaseRenderFaceList() {
    // Every distinct face block and vertex list once: lists share their vertex records
    // when a bare build kept the current ones.
    std::vector<RenderFaceListRecord*> lists = {&renderFaceList, &sectionFaceList, &selectedSurfaceFaceList};
    for (auto& slot : slots) lists.push_back(&slot);
    // Addresses already freed. If a slot is a copy of renderFaceList, inserting its face pointer
    // fails the second time and only the slot's record is cleared, not the block freed twice.
    std::unordered_set<const void*> freed;
    for (RenderFaceListRecord* list : lists) {
        if (list->faces && freed.insert(list->faces).second) freeFacesAndCentres(list);
        if (list->auxiliaryVertices && freed.insert(list->auxiliaryVertices).second) freeAuxiliaryVertices(list);
        if (list->splitSurfaces && freed.insert(list->splitSurfaces).second) freeBlock(list->splitSurfaces);
        *list = RenderFaceListRecord{};
    }
    sectionFaceListBuilder = 0;
    forgetFaceEdgeTable();
}

// Frees nothing. The blocks must be held elsewhere, as in a slot, or nothing can release them any
// more.
void clearFaceListGlobals() { renderFaceList = RenderFaceListRecord{}; }

// Works in two passes, counting and then filling, and both must skip the same elements or the
// blocks are overrun. A bare build leaves the faces without auxiliary vertices. The result is null
// when there is nothing to draw.
RenderFace** buildRenderFaceList(uint8_t bareFaces) {
    ++renderFaceListBuildCount;
    noMatchingVolumeNoticed = false;
    // Pointers to faces or centre nodes of the previous list are invalid from here on.
    freeRenderFacesAndCentres();
    forgetFaceEdgeTable();
    if (modelTables.surfaceMeshCount == 0) return nullptr;
    int32_t faceCount = 0, centreCount = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        // Cleared for hidden surfaces too, as owners are set again below only from displayed
        // volumes and an old link would otherwise remain.
        surface->owningVolume = nullptr;
        if (!surface->renderFlag) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            if (!takesPart(element)) continue;
            int16_t n = trianglesOfNodeCount(element->nodeCount);
            if (n == 0 && !unsupportedShapeNoticed) {
                unsupportedShapeNoticed = true;
                reportNotice("Unsupported shape of element.");
            }
            // A four-node element adds 2 faces; an eight-node one adds 8 and one centre.
            faceCount += n;
            centreCount += element->nodeCount == 8 ? 1 : 0;
        }
    }
    RenderFaceListRecord& list = renderFaceList;
    list.faceCount = faceCount;
    if (faceCount > 0) {
        list.records = allocateArray<RenderFace>(faceCount);
        list.faces = allocateArray<RenderFace*>(faceCount);
        // The records lie in one block in filling order. Linking the triangles of an element steps
        // from its first record and relies on that.
        for (int32_t f = 0; f < faceCount; ++f) list.faces[f] = &list.records[f];
    }
    if (centreCount > 0) list.centreNodes = allocateArray<Node*>(centreCount);
    for (int32_t i = 0; i < centreCount; ++i) {
        list.centreNodes[i] = createNodeRecord();
        list.centreNodes[i]->index = i;
    }
    std::vector<AuxiliaryVertex*> centreRecords;
    if (!bareFaces) {
        freeAuxiliaryVertices(&list);
        reserveAuxiliaryVertexList(0);
        // Centre records are appended before all others, in step with the centre nodes, so one
        // index serves both arrays.
        for (int32_t i = 0; i < centreCount; ++i) centreRecords.push_back(appendAuxiliaryVertex());
    }
    list.centreNodeCount = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!isVolumeMeshDisplayed(volume) || volume->kindCode == interfaceVolumeCode) continue;
        for (int16_t s = 0; s < volume->surfaceCount; ++s) {
            // A surface listed by two displayed volumes ends up with the later one in the table,
            // both as owner and for its style word.
            volume->surfaces[s]->owningVolume = volume;
            volume->surfaces[s]->styleWord = volume->colourWord;
        }
    }
    int32_t next = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface->renderFlag) continue;
        // Needs the owners set above. One sign decides for the whole surface, so its elements are
        // expected to run the same way round.
        double inside = computeSurfaceOutwardness(surface);
        // The map is new for each surface, so a node on the border of two surfaces gets a record
        // in each. Their vertex normals are kept apart until the merge at the end.
        std::unordered_map<const Node*, AuxiliaryVertex*> records;
        int32_t surfaceFirst = next;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            Element* element = surface->elements[e];
            if (!takesPart(element) || trianglesOfNodeCount(element->nodeCount) == 0) continue;
            // Read before takeCentreNode moves the cursor on. For elements without a centre the
            // value is not used, since no vertex equals a null centre.
            int32_t centreIndex = list.centreNodeCount;
            Node* centre = takeCentreNode(element);
            int16_t made = 0;
            // The diagonals inside an element are linked, so that only element borders outline.
            triangulateElementFaces(surface, element, list.faces[next], &made, true, centre);
            for (int16_t t = 0; t < made; ++t) {
                RenderFace* face = list.faces[next + t];
                if (inside < 0) {
                    // Reverses the winding. Edge 0 keeps its two ends, while edges 1 and 2 trade
                    // places, so their neighbours must be swapped along with the vertices. The
                    // auxiliary vertices are assigned afterwards and follow the new order.
                    std::swap(face->vertices[0], face->vertices[1]);
                    std::swap(face->neighbours[1], face->neighbours[2]);
                }
                face->surfaceNumber = s;
                face->layerCode = faceLayerCode(face->vertices, centre);
                if (bareFaces) continue;
                for (int j = 0; j < 3; ++j) {
                    Node* v = face->vertices[j];
                    if (v == centre) {
                        face->auxiliaryVertices[j] = centreRecords[centreIndex];
                        continue;
                    }
                    AuxiliaryVertex*& record = records[v];
                    // The first face to meet a node on this surface creates the record; later ones
                    // share it.
                    if (!record) record = appendAuxiliaryVertex();
                    face->auxiliaryVertices[j] = record;
                }
            }
            next += made;
        }
        (void)surfaceFirst;
    }
    computeFaceScreenBounds(list.faces, list.faceCount);
    computeFaceAndVertexNormals(list.faces, list.faceCount, !bareFaces, 1);
    // Comes last, because it works on the vertex normals computed just before.
    if (!bareFaces) mergeVertexNormalsAcrossSurfaces(list.faces, list.faceCount);
    return list.faces;
}

// Takes the selected surfaces whole, without regard to render flags or element marks. The faces
// are not turned outward and get neither normals nor auxiliary vertices here.
RenderFace** buildSelectedSurfaceFaceList(int32_t* count) {
    // The list owns its centre nodes: the current list's faces still point at theirs.
    RenderFaceListRecord& list = selectedSurfaceFaceList;
    releaseFaceList(&list);
    int32_t faceCount = 0, centreCount = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface->selected) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            faceCount += trianglesOfNodeCount(surface->elements[e]->nodeCount);
            centreCount += surface->elements[e]->nodeCount == 8 ? 1 : 0;
        }
    }
    *count = faceCount;
    // The count has been set to 0 by now, so a null result comes with a valid count.
    if (faceCount == 0) return nullptr;
    list.faceCount = faceCount;
    list.records = allocateArray<RenderFace>(faceCount);
    list.faces = allocateArray<RenderFace*>(faceCount);
    for (int32_t f = 0; f < faceCount; ++f) list.faces[f] = &list.records[f];
    list.centreNodes = centreCount ? allocateArray<Node*>(centreCount) : nullptr;
    for (int32_t i = 0; i < centreCount; ++i) list.centreNodes[i] = createNodeRecord();
    list.centreNodeCount = 0;
    int32_t next = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface->selected) continue;
        // Makes the faces count as not in a volume. The link stays cut after this call, until
        // buildRenderFaceList sets the owners again.
        surface->owningVolume = nullptr;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            Element* element = surface->elements[e];
            if (trianglesOfNodeCount(element->nodeCount) == 0) continue;
            int16_t made = 0;
            triangulateElementFaces(surface, element, list.faces[next], &made, false, takeCentreNode(element, list));
            next += made;
        }
    }
    computeFaceScreenBounds(list.faces, faceCount);
    return list.faces;
}

void releaseSelectedSurfaceFaceList() { releaseFaceList(&selectedSurfaceFaceList); }

// Operation 0 empties a slot, 1 stores the current list, 2 brings it back, 3 pushes it to a slot
// found here, 4 asks whether the slot holds it and 5 empties all slots. Only 3 and 4 can return a
// slot number; everything else gives -1. Records are copied, never the blocks, and emptying frees
// nothing.
int32_t manageFaceListSlots(int16_t slot, int16_t operation) {
    // Operations 3 and 5 ignore the slot argument, so a value out of range is accepted there.
    if (slot < 0 && operation != 3 && operation != 5) return -1;
    if (slot > 9 && operation != 3 && operation != 5) return -1;
    switch (operation) {
    case 0: slots[slot] = RenderFaceListRecord{}; return -1;
    case 1: slots[slot] = renderFaceList; return -1;
    case 2:
        renderFaceList = slots[slot];
        // Bringing back a list from slots 6 to 9 frees the slot for the next push; slots 0 to 5
        // keep their copy.
        if (slot > 5) slots[slot] = RenderFaceListRecord{};
        return -1;
    case 3: {
        // A list of vertex data alone (a section's, whose faces live elsewhere) is pushed
        // too: whoever clears the globals next would drop it.
        if (!renderFaceList.faces && !renderFaceList.auxiliaryVertices) return -1;
        // A face block already held in some slot is updated there, so that repeated pushes do not
        // use up the automatic slots.
        for (int16_t s = 0; s < 10; ++s)
            if (isSlotHolding(slots[s], renderFaceList.faces)) {
                slots[s] = renderFaceList;   // counts and capacity travel with the list
                return s;
            }
        for (int16_t s = 6; s < 10; ++s)
            if (!slots[s].faces && !slots[s].auxiliaryVertices) {
                slots[s] = renderFaceList;
                return s;
            }
        // Every automatic slot is taken: the list of slot 9 is freed rather than lost.
        reportNotice("The rendering depth exceeds the maximum level.");
        releaseFaceList(&slots[9]);
        slots[9] = renderFaceList;
        return 9;
    }
    case 4: return renderFaceList.faces && isSlotHolding(slots[slot], renderFaceList.faces) ? slot : -1;
    case 5:
        for (auto& s : slots) s = RenderFaceListRecord{};
        return -1;
    default: return -1;
    }
}

// The slot is not checked and must be 0 to 9.
const RenderFaceListRecord& faceListSlot(int16_t slot) { return slots[slot]; }

// Joins the pointers only: both input arrays stay with their owners and the faces are shared.
// Counts of 3 and 2 leave 5 in firstCount; negative counts are taken as 0.
RenderFace** concatenateFaceLists(RenderFace** first, RenderFace** second, int32_t* firstCount, int32_t secondCount) {
    const int32_t a = std::max(*firstCount, 0), b = std::max(secondCount, 0);
    auto** joined = allocateArray<RenderFace*>(std::max(a + b, 1));
    if (a > 0) std::copy(first, first + a, joined);
    if (b > 0) std::copy(second, second + b, joined + a);
    *firstCount = a + b;
    return joined;
}

RenderFace** joinFaceListsReleasingFirst(RenderFace** first, RenderFace** second, int32_t* firstCount,
                                         int32_t secondCount) {
    // Must be read before the join, which overwrites firstCount. With counts 0 and 4 it would read
    // 4 afterwards, and an array that was passed as empty would be freed.
    const bool held = *firstCount != 0;
    RenderFace** joined = concatenateFaceLists(first, second, firstCount, secondCount);
    // Frees the pointer array; the faces it pointed to live on in the joined list.
    if (held && first) freeBlock(first);
    return joined;
}

void setSurfaceShadingCodeAndStyle(SurfaceMesh* surface, int16_t style, int16_t code) {
    surface->shadingCode = code;
    for (int32_t e = 0; e < surface->elementCount; ++e) surface->elements[e]->shadingCode = code;
    // With bit 0x8000 set, the style argument means that the surface keeps its style word.
    if (!(style & 0x8000)) surface->styleWord = style;
}

void assignSurfaceShadingCodes(int16_t code, uint8_t allSurfaces) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!allSurfaces && !surface->selected) {
            // Surfaces outside the selection fall back to code 32760 and keep their style.
            setSurfaceShadingCodeAndStyle(surface, (int16_t)0x8000, 32760);
            continue;
        }
        switch (code) {
        // Code 0 is not stored on the surface as such: it becomes 32760 with the style word reset
        // to 0.
        case 0: setSurfaceShadingCodeAndStyle(surface, 0, 32760); break;
        case 32760:
            setSurfaceShadingCodeAndStyle(surface, (int16_t)0x8000, 32760);
            // This code reads on from the kept style word, so one outside 0 to 32000 is replaced
            // by 0.
            if (surface->styleWord < 0 || surface->styleWord > 32000) surface->styleWord = 0;
            break;
        case 32759: case 32761: case 32762: case 32763: case 32764: case 32765: case 32766: case -32767:
            setSurfaceShadingCodeAndStyle(surface, (int16_t)0x8000, code);
            break;
        default: break;
        }
        // Has to follow the switch, whose setter writes all elements of the surface. Selected
        // elements take the code as given, even one the switch passed over.
        if (!allSurfaces)
            for (int32_t e = 0; e < surface->elementCount; ++e)
                if (surface->elements[e]->selected) surface->elements[e]->shadingCode = code;
    }
}

void assignElementColourIndices() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            Element* element = surface->elements[e];
            const PropertySet* set = getPropertySetInCurrentStage(element);
            // Shifted by one so that 0 remains for elements without a property set; set number 4
            // gives index 5.
            element->colourIndex = set ? (int16_t)(set->number + 1) : 0;
        }
    }
}

void assignPropertyColorsToElements() { assignElementColourIndices(); }

void applyFaceColorToGl(const RenderFace* face, uint8_t edges) {
    glLineWidth(1);
    // The selection's edges keep the highlight pen the highlight selected.
    if (edges && glEdgeMode == glEdgeHighlight) {
        applyPenColorToGl();
        return;
    }
    // The choices run from weakest to strongest: the fill colour, then the property set's pen,
    // then the layer region's colour, which is sent last and so wins.
    currentPenColor = fillColorIndex;
    if (faceColorMode == 1 && colorByPropertySet && face && face->element) {
        if (edges) selectForegroundPen();
        const PropertySet* set = getPropertySetInCurrentStage(face->element);
        if (set) currentPenColor = (int16_t)(penCodePropertySetBase + set->number);
    }
    applyPenColorToGl();
    // A face of a layer region takes the region's colour, as in the software picture.
    int16_t region = edges ? (int16_t)0 : faceLayerColour(face);
    if (region > 0 && openGlViewFlag) {
        // Regions beyond the table wrap round: with 10 colours, region 12 takes entry 2 and region
        // 10 entry 0.
        if (objectColorCount > 0) region = (int16_t)(region % objectColorCount);
        const uint8_t* c = ColorTable[region];
        glColor4f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, translucentOn ? 0.6f : 1.0f);
    }
}

namespace {

void setGlColourFromCode(int16_t code, double scale) {
    float rgb[3];
    // A code without a colour leaves the present GL colour in force.
    if (!penCodeToGlColour(code, rgb)) return;
    // Scales above 1 can overshoot: 0.9 times 1.3 is 1.17 and is held at 1.
    glColor3f(std::min(1.0f, (float)(rgb[0] * scale)), std::min(1.0f, (float)(rgb[1] * scale)),
              std::min(1.0f, (float)(rgb[2] * scale)));
}

}  // namespace

void drawFaceOverlayGl(const RenderFace* face, int16_t overlayKind) {
    if (overlayKind < 1 || overlayKind > 8) return;
    // Kinds 5 to 8 repeat the colours of 1 to 4: black, white, a lighter and a darker tone of the
    // current pen.
    switch ((overlayKind - 1) % 4) {
    case 0: setGlColourFromCode(penCodeBlack, 1.0); break;
    case 1: setGlColourFromCode(penCodeWhite, 1.0); break;
    case 2: setGlColourFromCode(currentPenColor, 1.3); break;
    default: setGlColourFromCode(currentPenColor, 0.55); break;
    }
    // With lighting on, the lines would be shaded instead of showing the colour just set. It is
    // switched on at the end regardless of its state before the call.
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    for (int k = 0; k < 3; ++k) {
        // silhouette[k] belongs to the edge from vertex k to the next, the same numbering as the
        // neighbours; flag 2 draws from vertex 2 back to vertex 0.
        if (!face->silhouette[k]) continue;
        glVertex3dv(face->vertices[k]->coordinates);
        glVertex3dv(face->vertices[(k + 1) % 3]->coordinates);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

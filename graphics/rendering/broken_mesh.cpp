// The broken mesh: each displayed element copied with nodes of its own, moved apart from
// or shrunk within its neighbours, and drawn with hidden lines removed or shaded.
#include "graphics/rendering/broken_mesh.h"

#include "geometry/geometry_kernel.h"
#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/program_hooks.h"
#include "results/result_windows.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The settings in force, which the dialog edits directly while it is open. The defaults are ratio
// 1.2, shaded rendering and part 1, where no element is hidden or dimmed.
BrokenMeshSettingsRecord BrokenMeshSettings = {1.2, 1, 1};
// Owns the node copies, face elements, edges and triangles of the last build. Only freeBrokenMesh
// releases them, and the pointers that buildBrokenMesh returned die with them.
BrokenMeshRecord BrokenMesh = {};

namespace {

// The five element buttons must stay consecutive and in this order: displayedPart is the button's
// number less 5, so 6 (show all) is part 1 and 10 (dim boundary) is part 5. The radio ranges
// passed to checkRadioButton rely on it too.
enum : int16_t {
    itemRatio = 3, itemHiddenLine = 4, itemShading = 5, itemShowAll = 6, itemHideInner = 7, itemHideBoundary = 8,
    itemDimInner = 9, itemDimBoundary = 10
};

const DialogItemTemplate brokenMeshItems[] = {
    {11, itemStaticText, "Expansion ratio", 8, 10, 60, 10, 0},
    {itemRatio, itemEdit, "", 72, 8, 50, 12, 0},
    {12, itemGroupBox, "Rendering", 6, 26, 130, 40, 0},
    {itemHiddenLine, itemRadioButton, "Hidden line removed", 12, 36, 120, 10, itemStyleGroup},
    {itemShading, itemRadioButton, "Shading", 12, 50, 120, 10, 0},
    {13, itemGroupBox, "Elements", 142, 4, 130, 76, 0},
    {itemShowAll, itemRadioButton, "Show all elements", 148, 14, 120, 10, itemStyleGroup},
    {itemHideInner, itemRadioButton, "Hide inner elements", 148, 26, 120, 10, 0},
    {itemHideBoundary, itemRadioButton, "Hide boundary elements", 148, 38, 120, 10, 0},
    {itemDimInner, itemRadioButton, "Dim inner elements", 148, 50, 120, 10, 0},
    {itemDimBoundary, itemRadioButton, "Dim boundary elements", 148, 62, 120, 10, 0},
    {itemOk, itemDefaultButton, "OK", 160, 88, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 218, 88, 50, 14, 0},
};
const DialogTemplate brokenMeshTemplates[] = {
    {brokenMeshDialog, "Broken Mesh Setting", 280, 108, brokenMeshItems,
     (int32_t)(sizeof brokenMeshItems / sizeof brokenMeshItems[0]), nullptr},
};
DialogTemplateTable brokenMeshTemplateTable(brokenMeshTemplates, 1);

// Snapshot taken when the dialog opens, which a cancelled dialog puts back. Its first value comes
// from BrokenMeshSettings, so it must stay defined below it.
BrokenMeshSettingsRecord savedSettings = BrokenMeshSettings;

// Returns 1 for a message it handled and 0 otherwise. A nonzero result of the command handler (1
// for OK, -1 for Cancel) closes the dialog and becomes the result of runModalDialog; 0 keeps it
// open.
intptr_t brokenMeshProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: initBrokenMeshDialog(dialog); return 1;
    case msgCommand: {
        int16_t result = handleBrokenMeshDialog(dialog, (int16_t)lowWord(word));
        if (result != 0) endDialog(dialog, result);
        return 1;
    }
    default: return 0;
    }
}

// Node positions of each face, by solid node count. The first face of the 15-node wedge
// is its bottom triangle, corners and mid-side nodes in turn.
struct FaceRows {
    int32_t nodeCount;
    std::vector<std::vector<int8_t>> rows;
};
// Each row walks round the rim of one face, so neighbouring entries, and the last with the first,
// are ends of one side; addSides depends on that. In the quadratic solids corners and mid-side
// nodes alternate, corners at even places: row {0, 6, 9, 7, 2, 1} has corners 0, 9, 2 and mid-side
// nodes 6, 7, 1.
const FaceRows solidFaces[] = {
    {4, {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}}},
    {10, {{0, 1, 2, 3, 4, 5}, {0, 6, 9, 7, 2, 1}, {2, 7, 9, 8, 4, 3}, {0, 5, 4, 8, 9, 6}}},
    {6, {{0, 1, 2}, {3, 5, 4}, {0, 3, 4, 1}, {1, 4, 5, 2}, {0, 2, 5, 3}}},
    {15, {{0, 1, 2, 3, 4, 5}, {9, 14, 13, 12, 11, 10}, {0, 6, 9, 10, 11, 7, 2, 1}, {2, 7, 11, 12, 13, 8, 4, 3},
          {0, 5, 4, 8, 13, 14, 9, 6}}},
    {8, {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {0, 3, 7, 4}}},
    {20, {{0, 8, 12, 13, 14, 9, 2, 1}, {2, 9, 14, 15, 16, 10, 4, 3}, {12, 19, 18, 17, 16, 15, 14, 13},
          {0, 1, 2, 3, 4, 5, 6, 7}, {0, 7, 6, 11, 18, 19, 12, 8}, {4, 10, 16, 17, 18, 11, 6, 5}}},
};

// Gives null for a node count outside the table, and buildBrokenMesh then leaves that solid out.
const FaceRows* facesOfSolid(int32_t nodeCount) {
    for (const FaceRows& f : solidFaces)
        if (f.nodeCount == nodeCount) return &f;
    return nullptr;
}

// A count of 4 is also that of a solid in the table above, so this test has meaning only for
// elements taken from a surface mesh.
bool isSurfaceShape(int32_t nodeCount) { return nodeCount == 3 || nodeCount == 4 || nodeCount == 6 || nodeCount == 8; }

// Growing lists used during a build. Their contents move to the plain arrays of BrokenMesh at the
// end, which from then on own the nodes and elements.
struct Building {
    std::vector<Node*> nodes;
    std::vector<Element*> elements;
    std::vector<BrokenMeshEdge> edges;
    std::vector<std::pair<Element*, Node*>> faceElements;   // with the centre of an 8-node face
};

// The link back to the source node is what later steps work from: displaceBrokenElementNodes reads
// the undisplaced position through it, and copyResultsToBrokenMesh finds the node's result value
// by it.
Node* copyOfNode(Building& b, Node* source) {
    Node* copy = createNodeRecord();
    for (int i = 0; i < 3; ++i) copy->coordinates[i] = source->coordinates[i];
    copy->spareLink = source;
    b.nodes.push_back(copy);
    return copy;
}

// Makes one drawable face whose spareLink names the element it came from, the whole solid for a
// face of a solid. The faces of one solid share its node copies.
Element* faceElementOf(Building& b, Element* source, Node** nodes, int32_t count) {
    Element* face = createElementRecord(count, 2);
    for (int32_t k = 0; k < count; ++k) face->nodes[k] = nodes[k];
    face->spareLink = source;
    b.elements.push_back(face);
    Node* centre = nullptr;
    // An eight-node face gets a centre node for its triangles. It starts without a position, which
    // buildBrokenMesh interpolates once the face is complete, and without a source link. It is
    // listed with the node copies so that it is freed with them.
    if (count == 8) {
        centre = createNodeRecord();
        b.nodes.push_back(centre);
    }
    face->spareLinks[0] = centre;
    b.faceElements.push_back({face, centre});
    return face;
}

// Adds the sides of a face, leaving out those the element already has in either direction, since
// two faces of a solid meet along each side. A four-node solid offers 4 x 3 = 12 sides and keeps
// 6. The search starts at the element's first edge because no other element uses its node copies.
// On a quadratic face each half side, corner to mid-side node, is an edge of its own.
void addSides(Building& b, const Element* face, uint8_t boundary, size_t firstOfElement) {
    for (int32_t k = 0; k < face->nodeCount; ++k) {
        Node* p = face->nodes[k];
        Node* q = face->nodes[(k + 1) % face->nodeCount];
        bool seen = false;
        for (size_t e = firstOfElement; e < b.edges.size() && !seen; ++e)
            seen = (b.edges[e].ends[0] == p && b.edges[e].ends[1] == q) ||
                   (b.edges[e].ends[0] == q && b.edges[e].ends[1] == p);
        if (!seen) b.edges.push_back(BrokenMeshEdge{{p, q}, boundary});
    }
}

}  // namespace

bool showBrokenMeshDialog() {
    intptr_t result = runModalDialog(brokenMeshDialog, currentViewWindow ? currentViewWindow : programFrameWindow(),
                                     brokenMeshProc);
    // Only OK keeps the edits, which are already in BrokenMeshSettings by now; any other result
    // puts the snapshot back.
    if (result == 1) return true;
    restoreBrokenMeshSettings();
    return false;
}

void initBrokenMeshDialog(WindowRef dialog) {
    setDialogItemReal(dialog, itemRatio, BrokenMeshSettings.expansionRatio);
    if (BrokenMeshSettings.shadedRendering) {
        checkRadioButton(dialog, itemHiddenLine, itemShading, itemShading);
        disableDialogItem(dialog, itemDimInner);
        disableDialogItem(dialog, itemDimBoundary);
    } else {
        checkRadioButton(dialog, itemHiddenLine, itemShading, itemHiddenLine);
    }
    // Part 1 checks button 6, part 5 button 10.
    checkRadioButton(dialog, itemShowAll, itemDimBoundary, (int16_t)(5 + BrokenMeshSettings.displayedPart));
    savedSettings = BrokenMeshSettings;
}

// Each change goes straight into BrokenMeshSettings rather than waiting for OK, so Cancel has to
// be undone by restoreBrokenMeshSettings.
int16_t handleBrokenMeshDialog(WindowRef dialog, int16_t control) {
    switch (control) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case itemRatio: {
        double value;
        // Text that does not read as a number leaves the last good ratio in place.
        if (getDialogItemReal(dialog, itemRatio, &value)) BrokenMeshSettings.expansionRatio = value;
        return 0;
    }
    case itemHiddenLine:
        BrokenMeshSettings.shadedRendering = 0;
        checkRadioButton(dialog, itemHiddenLine, itemShading, itemHiddenLine);
        enableDialogItem(dialog, itemDimInner);
        enableDialogItem(dialog, itemDimBoundary);
        return 0;
    case itemShading:
        BrokenMeshSettings.shadedRendering = 1;
        checkRadioButton(dialog, itemHiddenLine, itemShading, itemShading);
        // Dimming has no meaning in a shaded picture: it becomes hiding.
        if (BrokenMeshSettings.displayedPart == 4) BrokenMeshSettings.displayedPart = 2;
        if (BrokenMeshSettings.displayedPart == 5) BrokenMeshSettings.displayedPart = 3;
        // The part may just have changed from 4 to 2 or from 5 to 3, so the checked button is
        // moved to match before the dimming buttons are disabled.
        checkRadioButton(dialog, itemShowAll, itemDimBoundary, (int16_t)(5 + BrokenMeshSettings.displayedPart));
        disableDialogItem(dialog, itemDimInner);
        disableDialogItem(dialog, itemDimBoundary);
        return 0;
    default:
        // The range test keeps the labels and group boxes, numbered 11 to 13, from being taken for
        // a part.
        if (control >= itemShowAll && control <= itemDimBoundary) {
            BrokenMeshSettings.displayedPart = (int16_t)(control - 5);
            checkRadioButton(dialog, itemShowAll, itemDimBoundary, control);
        }
        return 0;
    }
}

void restoreBrokenMeshSettings() { BrokenMeshSettings = savedSettings; }

// The snapshot is reset too, so a later restore cannot bring back the former settings. The built
// mesh is dropped because it was made with them.
void resetBrokenMeshSettings() {
    BrokenMeshSettings = {1.2, 1, 1};
    savedSettings = BrokenMeshSettings;
    freeBrokenMesh();
}

// Places the copies of one element's nodes. Exploding shifts the element as a whole, its size
// unchanged: at ratio 1.2 an element whose centre lies 10 from the view origin moves out by 0.2 x
// 10 = 2. Otherwise it shrinks about its own centre: at ratio 0.8 a node 5 from the centre ends 4
// from it. Each copy must have its spareLink set.
void displaceBrokenElementNodes(const Element* source, Node** copies, int32_t count, bool exploding) {
    // In a model with two coordinates the third keeps the value copied from the source.
    const int n = analysisSetup.CoordinateCount == 2 ? 2 : 3;
    double c[3] = {0, 0, 0};
    // The centre is the plain mean of the source nodes, mid-side nodes included.
    for (int32_t k = 0; k < source->nodeCount; ++k)
        for (int i = 0; i < n; ++i) c[i] += source->nodes[k]->coordinates[i] / source->nodeCount;
    const double ratio = BrokenMeshSettings.expansionRatio;
    for (int32_t k = 0; k < count; ++k) {
        // Starting from the source position, not the copy's own, means that a repeated call does
        // not add one displacement to another.
        const Node* from = (const Node*)copies[k]->spareLink;
        for (int i = 0; i < n; ++i) {
            double p = from->coordinates[i];
            copies[k]->coordinates[i] = exploding ? p + (ratio - 1.0) * (c[i] - ViewState.viewOrigin[i])
                                                  : c[i] + ratio * (p - c[i]);
        }
    }
}

void freeBrokenMesh() {
    for (int32_t k = 0; k < BrokenMesh.faceElementCount; ++k) freeElementRecord(BrokenMesh.faceElements[k]);
    // The copies own no blocks and belong to no table: freed as they are, so that freeing them
    // leaves the model's Undo record and load sets alone.
    for (int32_t k = 0; k < BrokenMesh.nodeCopyCount; ++k) freeBlock(BrokenMesh.nodeCopies[k]);
    delete[] BrokenMesh.faceElements;
    delete[] BrokenMesh.nodeCopies;
    delete[] BrokenMesh.edges;
    delete[] BrokenMesh.faceRecords;
    delete[] BrokenMesh.faces;
    // Clearing the record zeroes the counts and pointers, so freeing again, as each build does
    // first, finds nothing to release.
    BrokenMesh = {};
}

// Rebuilds the whole mesh from the displayed volumes and surfaces and returns its triangle list,
// which BrokenMesh keeps and the caller must not free. The list lasts until the next build, reset
// or free.
RenderFace** buildBrokenMesh() {
    freeBrokenMesh();
    // Takes the nodes of all surface meshes, displayed or not. One such node is enough to make a
    // solid element a boundary element, so a brick that touches the surface at a single corner
    // counts as boundary.
    std::unordered_set<const Node*> onSurfaceMesh;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->elementCount; ++e)
            for (int32_t k = 0; k < surface->elements[e]->nodeCount; ++k) onSurfaceMesh.insert(surface->elements[e]->nodes[k]);
    }
    const bool exploding = BrokenMeshSettings.expansionRatio >= 1.0;
    // The explosion is measured from the view origin, so it has to be brought up to date before
    // the first element is displaced.
    if (exploding) updateViewOriginFromExtents();

    Building b;
    std::unordered_set<const SurfaceMesh*> inDisplayedVolume;
    const int16_t part = BrokenMeshSettings.displayedPart;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!isVolumeMeshDisplayed(volume)) continue;
        // These surfaces are skipped in the surface pass below, as the volume's own elements stand
        // for them. They are noted before elements are filtered, so hiding boundary elements does
        // not bring the surface back in their place.
        for (int16_t s = 0; s < volume->surfaceCount; ++s) inDisplayedVolume.insert(volume->surfaces[s]);
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            Element* element = volume->elements[e];
            const FaceRows* rows = facesOfSolid(element->nodeCount);
            if (!rows) continue;
            bool boundary = false;
            for (int32_t k = 0; k < element->nodeCount && !boundary; ++k) boundary = onSurfaceMesh.count(element->nodes[k]) > 0;
            // Parts 2 and 3 drop elements here; parts 4 and 5 keep them all and only change the
            // pen when the edges are drawn.
            if ((part == 2 && !boundary) || (part == 3 && boundary)) continue;
            // One copy for each node of this element: a node where eight bricks meet is copied
            // eight times, which lets the bricks separate.
            std::vector<Node*> copies;
            for (int32_t k = 0; k < element->nodeCount; ++k) copies.push_back(copyOfNode(b, element->nodes[k]));
            // The copies are moved once, so faces that share a node keep the element closed.
            displaceBrokenElementNodes(element, copies.data(), (int32_t)copies.size(), exploding);
            // Marks where this element's edges begin, so that its later faces are compared with
            // its earlier ones.
            const size_t firstEdge = b.edges.size();
            for (const std::vector<int8_t>& row : rows->rows) {
                std::vector<Node*> nodes;
                for (int8_t position : row) nodes.push_back(copies[position]);
                Element* face = faceElementOf(b, element, nodes.data(), (int32_t)nodes.size());
                addSides(b, face, boundary ? 1 : 0, firstEdge);
            }
        }
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!isSurfaceMeshDisplayed(surface) || inDisplayedVolume.count(surface)) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            Element* element = surface->elements[e];
            if (!isSurfaceShape(element->nodeCount)) continue;
            std::vector<Node*> copies;
            for (int32_t k = 0; k < element->nodeCount; ++k) copies.push_back(copyOfNode(b, element->nodes[k]));
            displaceBrokenElementNodes(element, copies.data(), (int32_t)copies.size(), exploding);
            Element* face = faceElementOf(b, element, copies.data(), (int32_t)copies.size());
            // Surface elements carry the boundary mark, so dimming the boundary dims them as well.
            // Starting at the end of the list compares the face with its own sides only.
            addSides(b, face, 1, b.edges.size());
        }
    }

    BrokenMesh.nodeCopyCount = (int32_t)b.nodes.size();
    // The extra place, here and in the arrays below, keeps the allocation non-empty when nothing
    // is displayed.
    BrokenMesh.nodeCopies = new Node*[b.nodes.size() + 1];
    std::copy(b.nodes.begin(), b.nodes.end(), BrokenMesh.nodeCopies);
    BrokenMesh.faceElementCount = (int32_t)b.elements.size();
    BrokenMesh.faceElements = new Element*[b.elements.size() + 1];
    std::copy(b.elements.begin(), b.elements.end(), BrokenMesh.faceElements);
    BrokenMesh.edgeCount = (int32_t)b.edges.size();
    BrokenMesh.edges = new BrokenMeshEdge[b.edges.size() + 1];
    std::copy(b.edges.begin(), b.edges.end(), BrokenMesh.edges);

    // Eight triangles at most per face element.
    BrokenMesh.faceRecords = new RenderFace[b.faceElements.size() * 8 + 1]();
    int32_t count = 0;
    for (auto& [face, centre] : b.faceElements) {
        // Done only now because the centre is interpolated from the face's nodes, which must
        // already be displaced.
        if (centre) interpolateCentreCoordinates(face, centre->coordinates);
        int16_t made = 0;
        triangulateElementFaces(nullptr, face, BrokenMesh.faceRecords + count, &made, true, centre);
        // Triangles are packed without gaps: if the first face yields 8 and the next 2, the third
        // starts at record 10.
        count += made;
    }
    BrokenMesh.faceCount = count;
    BrokenMesh.faces = new RenderFace*[count + 1];
    // Later passes sort and read this list of pointers, so reordering it leaves the records where
    // they are.
    for (int32_t f = 0; f < count; ++f) BrokenMesh.faces[f] = BrokenMesh.faceRecords + f;
    computeFaceAndVertexNormals(BrokenMesh.faces, count, 0, 1);
    return BrokenMesh.faces;
}

namespace {

// Builds, projects and prepares the triangles, then draws them in one of three ways: contours
// whenever that display mode is on, whatever the rendering setting, else shaded polygons or hidden
// lines. Building afresh each time lets changed settings, displayed parts and results show up.
void drawBrokenMeshFaces() {
    RenderFace** faces = buildBrokenMesh();
    projectBrokenMeshNodesToScreen();
    const int32_t count = BrokenMesh.faceCount;
    computeFaceScreenBounds(faces, count);
    transformFaceNormalsToView(faces, count);
    markSilhouetteEdges(faces, count);
    if (DisplayMode == displayContours) {
        // Each detached element banded by its own element's values (32763: result faces, never clipped).
        for (int32_t f = 0; f < BrokenMesh.faceElementCount; ++f) BrokenMesh.faceElements[f]->shadingCode = 32763;
        // Has to follow the build, which creates fresh nodes and elements without results, and
        // precede the contour pass that shows them.
        copyResultsToBrokenMesh();
        renderContourFaces(faces, count);
        drawContourScaleOverlay(1);
        return;
    }
    selectModelColorMap();
    if (BrokenMeshSettings.shadedRendering) {
        // Painted far to near, each face lit by its own normal.
        shellSortFacesByDepth(faces, count);
        computeShadingNormals(faces, count);
        computeFaceShadingIntensities(faces, count);
        // With one level at all three corners the triangle crosses no band line, so
        // drawFaceBandPolygons stops after its first fill: a level of 6.4 at each corner gives one
        // fill in band 6.
        for (int32_t f = 0; f < count; ++f)
            for (int j = 0; j < 3; ++j) faces[f]->vertexLevels[j] = computePixelShadeLevel(faces[f]);
        // Paints in list order, so the depth sort above decides what covers what. It opens and
        // closes the drawing pass itself, which is why beginViewDrawing is called below for the
        // line picture only.
        drawFacesAsBandPolygons(&ViewCanvas, faces, count, paintShadedModel);
        return;
    }
    beginViewDrawing(&ViewCanvas, true);
    const int16_t part = BrokenMeshSettings.displayedPart;
    // Part 4 dims inner elements and part 5 boundary ones; with parts 1 to 3 nothing is dimmed.
    auto dimmed = [part](bool onBoundary) { return (part == 4 && !onBoundary) || (part == 5 && onBoundary); };
    // Node copies belong to one element each, so a face's corner tells its element's side.
    std::unordered_map<const Node*, bool> copyOnBoundary;
    for (int32_t e = 0; e < BrokenMesh.edgeCount; ++e) {
        const BrokenMeshEdge& edge = BrokenMesh.edges[e];
        // A node is written once for each edge it ends, always with the same mark, since all edges
        // of an element carry the element's own.
        copyOnBoundary[edge.ends[0]] = copyOnBoundary[edge.ends[1]] = edge.onBoundary;
        if (dimmed(edge.onBoundary)) selectSilverPen();
        else selectForegroundPen();
        drawEdgeHiddenLine(faces, EdgeToDraw{{edge.ends[0], edge.ends[1]}, 0}, count, hiddenKindPlain);
    }
    // The centre node of an eight-node face ends no edge and is missing from the map, so the
    // corners are tried in turn until a known one decides. A face with no known corner counts as
    // not dimmed.
    auto faceDimmed = [&](const RenderFace* face) {
        for (const Node* corner : face->vertices) {
            auto found = copyOnBoundary.find(corner);
            if (found != copyOnBoundary.end()) return dimmed(found->second);
        }
        return false;
    };
    // Where a curved face turns away no side of its element runs: its outline is the fold,
    // drawn in its element's pen.
    selectSilverPen();
    drawInnerOutlineEdges(faces, count, hiddenKindPlain, faceDimmed);
    selectForegroundPen();
    // The opposite test to the pass before, so each face falls in exactly one of the two passes
    // and takes one pen.
    drawInnerOutlineEdges(faces, count, hiddenKindPlain, [&](const RenderFace* face) { return !faceDimmed(face); });
    endViewDrawing(&ViewCanvas);
}

}  // namespace

// Fetches the values of each face's source element and hands them to the face's nodes. The values
// lie end to end, one run per face: for two faces of an eight-node brick the runs start at 0 and 8
// and the total is 16, the brick being read once for each face.
void copyResultsToBrokenMesh() {
    std::vector<const Element*> sources;
    std::vector<size_t> firstValue;
    size_t total = 0;
    for (int32_t f = 0; f < BrokenMesh.faceElementCount; ++f) {
        const Element* source = (const Element*)BrokenMesh.faceElements[f]->spareLink;
        sources.push_back(source);
        firstValue.push_back(total);
        total += (size_t)source->nodeCount;
    }
    // The extra place keeps the buffer non-empty when there are no faces.
    std::vector<double> values(total + 1);
    readElementContourValues(sources.data(), (int32_t)sources.size(), values.data());
    for (int32_t f = 0; f < BrokenMesh.faceElementCount; ++f) {
        Element* face = BrokenMesh.faceElements[f];
        const Element* source = sources[(size_t)f];
        for (int32_t k = 0; k < face->nodeCount; ++k) {
            Node* copy = face->nodes[k];
            Node* const* begin = source->nodes;
            // A face lists its nodes in another order than its solid, so the place is looked up
            // through the source node. The first node of brick face {4, 7, 6, 5} is found at 4 and
            // takes the fifth value of the run.
            Node* const* at = std::find(begin, begin + source->nodeCount, (Node*)copy->spareLink);
            // A node not found in the source element gets 0.
            double v = at != begin + source->nodeCount ? values[firstValue[(size_t)f] + (size_t)(at - begin)] : 0.0;
            face->nodeValues[k] = v;
            // Faces of one solid share this copy and store the same value in it, as they read the
            // same node of the same element. Separate copies let neighbouring elements keep
            // different values at a shared model node.
            copy->workValue = v;
        }
        // The centre of an eight-node face takes the value its shape functions give there.
        if (Node* centre = (Node*)face->spareLinks[0]) {
            // Even places are corners and odd ones mid-side nodes. Corners weigh -1/4 and mid-side
            // nodes 1/2, which add up to 1: a value of 8 at all eight nodes gives -0.25 x 32 + 0.5
            // x 32 = 8. Only eight-node faces have a centre, so the loop stays within the face's
            // values.
            double corners = 0, mids = 0;
            for (int32_t k = 0; k < 8; ++k) (k % 2 == 0 ? corners : mids) += face->nodeValues[k];
            centre->workValue = -0.25 * corners + 0.5 * mids;
        }
    }
}

// Draws the broken mesh with two shared switches turned off for the time of the drawing. Without a
// current view it returns before touching them.
void drawBrokenMeshView() {
    if (!currentViewWindow) return;
    // No shadow and no overlay of the shaded image on the detached elements.
    const uint8_t keptShadow = shadowShown;
    const int16_t keptOverlay = toolState[wordRenderKind];
    shadowShown = 0;
    toolState[wordRenderKind] = 0;
    showWaitCursor();
    drawBrokenMeshFaces();
    showArrowCursor();
    shadowShown = keptShadow;
    // Both switches are shared with other drawing, so they must be put back on any path that
    // leaves after they were cleared.
    toolState[wordRenderKind] = keptOverlay;
}

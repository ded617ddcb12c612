// Elements and surfaces in the views: edges of surface meshes, element outlines,
// centroid marks and fills, and the edge lists of elements by node count.
// LEAST: the surface primitives other than the OpenGL torus, the property-set colouring of surfaces while the
// property window assigns sets, the picked geometric points and the secondary view of
// the teaching windows arrive with their subsystems.
#include "graphics/rendering/element_drawing.h"

#include "attributes/records/property_set_records.h"
#include "geometry/geometry_kinds.h"
#include "geometry/usage_marks.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/gl_torus_primitive.h"
#include "graphics/rendering/primitive_drawing.h"
#include "graphics/rendering/line_element_symbols.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/sections_isosurfaces.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/view_menu.h"

#include <vector>

namespace {

// Draws elements by their type, lists their edges as node pairs, and runs the passes that put
// surfaces, curves and primitives into an image. drawElement looks up the property set of the
// current stage and picks a centroid mark, a symbol, a fill or an outline; getElementEdges makes a
// similar choice but returns the pairs instead of drawing them. Fills, centroid marks and node
// markers read the screenCoordinates stored in the nodes, so a projection must have run first,
// through projectVisibleNodesToScreen or the reproject flag. Solid edges come from one table keyed
// by node count.
struct EdgeRow {
    int8_t nodes;
    int8_t count;
    int8_t pairs[24][2];   // 1-based local node numbers
};
// The rows for 10, 15 and 20 nodes split each edge at its midside node, so a 20-node brick has 12
// * 2 = 24 pairs. That is the longest row and equals elementEdgeLimit, the size a caller's edge
// array needs; a longer row would need both limits raised.
const EdgeRow solidEdgeRows[] = {
    {4, 6, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}},
    {6, 9, {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}, {1, 4}, {2, 5}, {3, 6}}},
    {8, 12, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}}},
    {10, 12, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {1, 7}, {7, 10}, {3, 8}, {8, 10}, {5, 9}, {9, 10}}},
    {15, 18, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {10, 11}, {11, 12}, {12, 13}, {13, 14}, {14, 15},
              {15, 10}, {1, 7}, {7, 10}, {3, 8}, {8, 12}, {5, 9}, {9, 14}}},
    {20, 24, {{1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},   {8, 1},
              {13, 14}, {14, 15}, {15, 16}, {16, 17}, {17, 18}, {18, 19}, {19, 20}, {20, 13},
              {1, 9},   {9, 13},  {3, 10},  {10, 15}, {5, 11},  {11, 17}, {7, 12},  {12, 19}}},
};

bool isSolidType(int16_t type) { return isVolumeElementType(type); }

// Types drawn as line-element symbols by drawElement.
bool isLineSymbolType(int16_t type) {
    // The range tests depend on the numeric order of the type codes, so a code added between two
    // bounds becomes a line symbol without any change here.
    return (type >= elementTruss2d && type <= elementFrame3d) || (type >= elementSurfaceInterface && type <= elementAnchor) ||
           type == elementAxisymmetricShell || type == elementCutoff || type == elementSpring ||
           type == elementSlipFrame || type == elementHertzSpring;
}
// Interfaces drawn by their own displays.
bool isUndrawnInterfaceType(int16_t type) {
    return type == elementVolumeInterface || type == elementLineInterface || type == elementSurfaceInterface3d ||
           type == elementJoint || type == elementBeamInterface;
}

void projectElementNodes(Element* element) {
    for (int i = 0; i < element->nodeCount; ++i)
        projectPointToScreen(element->nodes[i]->coordinates, element->nodes[i]->screenCoordinates, 2);
}

// The cast cuts the fraction off, so 12.9 becomes pixel 12.
PixelPoint screenOf(const Node* node) {
    return PixelPoint{(int32_t)node->screenCoordinates[0], (int32_t)node->screenCoordinates[1]};
}

// The order of the tests decides: solids are caught first, so a solid asked for as filled still
// gets its edges. The fill is left to planar types, and elementCutoff3d keeps its outline even
// then.
void drawOutlineByType(Element* element, int16_t type, bool reproject, bool filled) {
    if (isSolidType(type)) drawSolidElementEdges(element, reproject);
    else if (isLineSymbolType(type)) drawLineElementByProperty(element);
    else if (isUndrawnInterfaceType(type)) return;
    else if (filled && type != elementCutoff3d) {
        if (reproject) projectElementNodes(element);
        fillPlanarElement(element);
    } else drawPlanarElementOutline(element);
}

}  // namespace

void projectVisibleNodesToScreen() {
    // The counts must be fresh before the loop, because useCount decides which nodes are projected
    // and which ones updateDepthCueRange(true) takes into the range.
    countNodeUsage(true);
    bool nodeTool = toolState[wordCurrentTool] == toolSelectNode;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        // With the node tool active, a selected node is projected even if no displayed object uses
        // it. Such a node still stays out of the depth range.
        if (node->useCount != 0 || (nodeTool && node->selected))
            projectPointToScreen(node->coordinates, node->screenCoordinates, 3);
    }
    // This comes last because it reads the depths the loop has just stored. Unused nodes are left
    // out, as their depth may date from an earlier view.
    updateDepthCueRange(true);
}

void drawSurfacesByAssignedPropertySet() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        // No property set is read here: the displayed meshes are drawn with the pen the caller has
        // selected.
        if (isSurfaceMeshDisplayed(surface)) drawSurfaceMeshEdges(surface);
    }
}

void drawElement(Element* element, int16_t mode, bool reproject) {
    const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
    // A missing element, or one without a property set in the current stage, draws nothing.
    if (!set) return;
    int16_t type = set->elementType;
    if (mode == elementCentroid) {
        // Solids are projected here even when the caller did not ask for it.
        if (reproject || isSolidType(type)) projectElementNodes(element);
        int32_t sx = 0, sy = 0;
        for (int i = 0; i < element->nodeCount; ++i) {
            // The sum is cut to a whole number after each node. For x values 10.6, 20.6 and 31.0
            // it runs 10, 30, 61, and the mark goes to 61 / 3 = 20.
            sx = (int32_t)(sx + element->nodes[i]->screenCoordinates[0]);
            sy = (int32_t)(sy + element->nodes[i]->screenCoordinates[1]);
        }
        if (element->nodeCount > 0) drawPointMarker(PixelPoint{sx / element->nodeCount, sy / element->nodeCount}, markerCross);
        return;
    }
    drawOutlineByType(element, type, reproject, mode == elementFilled);
}

void drawPlanarElementOutline(Element* element) {
    int n = element->nodeCount;
    if (n < 2) return;
    // The closing line from the last node to the first is drawn before the others. For an element
    // of two nodes it covers the same stretch as the single line of the loop.
    drawNodeToNodeLine(element->nodes[n - 1], element->nodes[0]);
    for (int i = 0; i + 1 < n; ++i) drawNodeToNodeLine(element->nodes[i], element->nodes[i + 1]);
}

void fillPlanarElement(Element* element) {
    std::vector<PixelPoint> points;
    for (int i = 0; i < element->nodeCount; ++i) points.push_back(screenOf(element->nodes[i]));
    fillPolygon(points.data(), (int32_t)points.size());
}

void drawSolidElementEdges(Element* element, bool reproject) {
    if (reproject) projectElementNodes(element);
    NodePair edges[elementEdgeLimit];
    int16_t count = 0;
    // A node count without a table row leaves count at 0, and nothing is drawn.
    getSolidElementEdges(element, edges, &count);
    for (int16_t i = 0; i < count; ++i) drawNodeToNodeLine(edges[i].first, edges[i].second);
}

void getElementEdges(const Element* element, int16_t typeCode, NodePair* edges, int16_t* count) {
    *count = 0;
    // The special code is replaced by the real type before the tests below. Without a property set
    // the list stays empty, since count was cleared first.
    if (typeCode == elementTypeInCurrentStage) {
        const PropertySet* set = getPropertySetInCurrentStage(element);
        if (!set) return;
        typeCode = set->elementType;
    }
    // The tests run from top to bottom and the first match wins. A type that matches none of them
    // is treated as a closed polygon.
    if (isSolidType(typeCode) || typeCode == elementCutoff3d) getSolidElementEdges(element, edges, count);
    else if (typeCode == elementAnchor) getAnchorEdge(element, edges, count);
    else if (typeCode == elementJoint || typeCode == elementBeamInterface) return;
    else if ((typeCode >= elementTruss2d && typeCode <= elementFrame3d) ||
             (typeCode >= elementSurfaceInterface && typeCode <= elementEmbeddedFrame) ||
             typeCode == elementAxisymmetricShell || typeCode == elementVolumeInterface ||
             (typeCode >= elementLineInterface && typeCode <= elementSpring) ||
             (typeCode >= elementSeepageInterface && typeCode <= elementSlipFrame) || typeCode == elementHertzSpring)
        getPolylineEdges(element, edges, count);
    else getPolygonEdges(element, edges, count);
}

void getSolidElementEdges(const Element* element, NodePair* edges, int16_t* count) {
    *count = 0;
    for (const EdgeRow& row : solidEdgeRows) {
        if (row.nodes != element->nodeCount) continue;
        // The table counts nodes from 1 and the element from 0, hence the - 1 on both ends.
        for (int i = 0; i < row.count; ++i)
            edges[i] = NodePair{element->nodes[row.pairs[i][0] - 1], element->nodes[row.pairs[i][1] - 1]};
        *count = row.count;
        return;
    }
}

void getPolygonEdges(const Element* element, NodePair* edges, int16_t* count) {
    int n = std::min<int>(element->nodeCount, elementEdgeLimit);
    // The remainder closes the ring: three nodes give the pairs 0-1, 1-2 and 2-0.
    for (int i = 0; i < n; ++i) edges[i] = NodePair{element->nodes[i], element->nodes[(i + 1) % n]};
    *count = (int16_t)n;
}

void getPolylineEdges(const Element* element, NodePair* edges, int16_t* count) {
    // An open chain of n nodes has n - 1 edges. An element without nodes gives -1 here, which
    // skips the loop and is stored as 0.
    int n = std::min<int>(element->nodeCount - 1, elementEdgeLimit);
    for (int i = 0; i < n; ++i) edges[i] = NodePair{element->nodes[i], element->nodes[i + 1]};
    *count = (int16_t)std::max(n, 0);
}

void getAnchorEdge(const Element* element, NodePair* edges, int16_t* count) {
    *count = 0;
    const AnchorAttachment* attachment = element->anchorAttachment;
    // An anchor takes its edge from the first two nodes of the attached curve, not from its own
    // nodes, so without such a curve it has no edge.
    if (!attachment || !attachment->curve || attachment->curve->nodeCount < 2) return;
    edges[0] = NodePair{attachment->curve->nodes[0], attachment->curve->nodes[1]};
    *count = 1;
}

void redrawSurfacesPass(OffscreenImage* image) {
    beginViewDrawing(image, !deformedRedrawReady);
    // The nodes are projected before the surfaces are drawn, so this pass can run first;
    // drawCurvesAndPrimitivesPass makes no such call itself.
    projectVisibleNodesToScreen();
    selectForegroundPen();
    drawSurfacesByAssignedPropertySet();
    endViewDrawing(image);
}

void drawCurvesAndPrimitivesPass(OffscreenImage* image) {
    beginViewDrawing(image, false);
    selectForegroundPenAndFill();
    drawCurveObjects();
    drawAllSurfacePrimitives();
    endViewDrawing(image);
}

void drawCurveNodeMarkersToBuffer() {
    if (!currentViewWindow) return;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!isCurveDisplayed(curve)) continue;
        // The whole chain is searched before a marker is drawn, because one truss or frame element
        // in any segment leaves the entire curve unmarked.
        bool members = false;
        for (Curve* s = curve; s && !members; s = s->next)
            for (int16_t i = 0; i < s->lineElementCount && !members; ++i) {
                const PropertySet* set = s->lineElements[i]->propertySet;
                members = set && isTrussOrFrameType(set->elementType);
            }
        if (members) continue;
        for (Curve* s = curve; s; s = s->next)
            for (int16_t i = 0; i < s->nodeCount; ++i) drawPointMarker(screenOf(s->nodes[i]), markerHollowSquare);
    }
    // The markers went into the off-screen canvas, and this copy brings them to the window.
    copyDcToMainViewWindow(ViewCanvas.dc);
}

// Geometric points carry no selection mark until the point picking of the views exists.
void drawPickedPointHighlights() {}

// A torus in a perspective OpenGL picture is its outlined mesh; otherwise each kind draws
// its lines, then every primitive its boundary curves.
void drawSurfacePrimitive(const SurfacePrimitive* primitive) {
    if (!passesPrimitiveDisplayFilter(primitive) || !primitive->shownFlags[1]) return;
    // polylinePass is shared with the passes that measure extents or pointer distance. Without
    // this reset, a value left by one of them would have the lines measured instead of drawn.
    polylinePass = passDraw;
    if (primitive->kind == primitiveTorus && isGlFrameOpen() && ViewState.perspectiveOn)
        drawOutlinedTorusPrimitiveGl(primitive);
    else drawSurfacePrimitiveLines(primitive);
    drawSurfacePrimitiveBoundaryCurves(primitive);
    if (showControlPoints) showPrimitiveControlPointMarks(primitive);
}

void drawAllSurfacePrimitives() {
    applyPenColorToGl();
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p)
        drawSurfacePrimitive(modelTables.surfacePrimitiveTable[p]);
}

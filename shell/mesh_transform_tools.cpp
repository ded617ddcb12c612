/*
 * Moves, turns or scales the selected curves, surface meshes or volume meshes as one set of nodes.
 * The start cuts the selection loose from its neighbours, saves the coordinates of its nodes and
 * boxes them. A drag of a box edge then changes the coordinate bar's values while just the outline
 * or the turned box follows the pointer, and the nodes are recomputed once the button is up; typed
 * values reach the same node routines. These work from the saved coordinates, so repeated changes
 * do not pile up. The started bytes guard the press, apply and leave routines, which return at
 * once for a tool that has not been started.
 */
#include "shell/mesh_transform_tools.h"

#include "analysis/options/results_discard.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/object_hiding.h"
#include "graphics/views/selection.h"
#include "graphics/views/view_box.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "mesh/surface_meshing.h"
#include "platform/keys_and_time.h"
#include "platform/notices.h"
#include "platform/window_system.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

// One state serves the three tools and lives across separate events: the start fills it, and later
// presses and typed values read it.
MeshTransformTools meshTransformTools;
MeshTransformTools& tools() { return meshTransformTools; }

int16_t modelClassOfTools() { return analysisSettings.modelClass; }

// Returns a reference, so the start can write through it. Whatever is neither move nor rotate
// lands on the resize byte, so callers have to pass one of the three tools.
uint8_t& startedByte(int16_t tool) {
    return tool == toolMoveMesh ? tools().moveStarted : tool == toolRotateMesh ? tools().rotateStarted : tools().resizeStarted;
}

// The count bounds the coordinates that are written back. In a model with two coordinates the
// third keeps its value, even when an offset or factor for it is set.
int16_t coordinateCountOfModel() { return std::clamp<int16_t>(analysisSetup.CoordinateCount, 2, 3); }

template <typename Visit>
void forEachCurveSegment(Curve* curve, Visit visit) {
    // The link is read after the visit, so a visitor must not unlink or free the segment it is
    // given.
    for (Curve* s = curve; s; s = s->next) visit(s);
}

// Every node pointer of one object, lists of its elements and edges included; the
// visitor may replace the pointer.
template <typename Visit>
void forEachNodeSlotOfSurface(SurfaceMesh* m, Visit visit) {
    // A node is visited once for each slot that holds it, not once in all: one listed by the mesh
    // and used by four elements comes at least five times. Visitors therefore have to bear
    // repeats, and a replacement must give the same result in each slot, or the elements and edges
    // would part from the mesh's node list.
    for (int32_t i = 0; i < m->nodeCount; ++i) visit(m->nodes[i]);
    for (int32_t e = 0; e < m->elementCount; ++e)
        for (int8_t k = 0; k < m->elements[e]->nodeCount; ++k) visit(m->elements[e]->nodes[k]);
    for (int32_t e = 0; e < m->edgeCount; ++e)
        if (m->edges[e])
            for (Node*& n : m->edges[e]->nodes) visit(n);
}

template <typename Visit>
void forEachNodeSlotOfVolume(VolumeMesh* v, Visit visit) {
    for (int32_t i = 0; i < v->nodeCount; ++i) visit(v->nodes[i]);
    for (int32_t e = 0; e < v->elementCount; ++e)
        for (int8_t k = 0; k < v->elements[e]->nodeCount; ++k) visit(v->elements[e]->nodes[k]);
    // The faces are walked with the volume, so a face listed by two volumes is visited for both.
    for (int16_t s = 0; s < v->surfaceCount; ++s)
        if (v->surfaces[s]) forEachNodeSlotOfSurface(v->surfaces[s], visit);
}

template <typename Visit>
void forEachNodeSlotOfCurve(Curve* c, Visit visit) {
    // The table entry is the first segment of a chain; its followers are reached here and need no
    // selected mark of their own.
    forEachCurveSegment(c, [&](Curve* s) {
        for (int16_t i = 0; i < s->nodeCount; ++i) visit(s->nodes[i]);
        for (int16_t e = 0; e < s->lineElementCount; ++e)
            if (s->lineElements[e])
                for (int8_t k = 0; k < s->lineElements[e]->nodeCount; ++k) visit(s->lineElements[e]->nodes[k]);
    });
}

// The node slots of the selected (or, with `selected` false, the unselected) objects of
// the model class.
template <typename Visit>
void forEachNodeSlotOfClass(bool selected, Visit visit) {
    switch (modelClassOfTools()) {
    case modelLineElements:
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if ((modelTables.curveTable[c]->selected != 0) == selected) forEachNodeSlotOfCurve(modelTables.curveTable[c], visit);
        break;
    case modelVolume:
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            if ((modelTables.volumeMeshTable[v]->selected != 0) == selected)
                forEachNodeSlotOfVolume(modelTables.volumeMeshTable[v], visit);
        break;
    default:
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if ((modelTables.surfaceMeshTable[s]->selected != 0) == selected)
                forEachNodeSlotOfSurface(modelTables.surfaceMeshTable[s], visit);
        break;
    }
}

// The surface or volume selection the pick tool saved when it was left comes back; true
// when an object of the class is selected.
bool collectTransformSelection() {
    switch (modelClassOfTools()) {
    case modelLineElements:
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (modelTables.curveTable[c]->selected) return true;
        return false;
    case modelVolume:
        // The saved selection must be back before the marks are read, or a selection made with the
        // pick tool would count as empty.
        restorePreviousVolumeSelection();
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            if (modelTables.volumeMeshTable[v]->selected) return true;
        return false;
    default:
        restorePreviousSurfaceSelection();
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (modelTables.surfaceMeshTable[s]->selected) return true;
        return false;
    }
}

// Splits the classes as collectTransformSelection does, so a failed start leaves the user with the
// tool that can select what was lacking.
int16_t pickToolOfModelClass() {
    switch (modelClassOfTools()) {
    case modelLineElements: return toolSelectCurve;
    case modelVolume: return toolSelectVolumeMesh;
    default: return toolSelectSurfaceMesh;
    }
}

// The box round the moving nodes at their present coordinates.
void buildBoxRoundMovingNodes() {
    // The limits start inside out, so the first node sets both of them on each axis.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (Node* n : tools().movingNodes)
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], n->coordinates[k]), hi[k] = std::max(hi[k], n->coordinates[k]);
    // With no moving nodes the limits would stay at 1e300 and -1e300; a box of zero size at the
    // origin is used instead.
    if (tools().movingNodes.empty())
        for (int k = 0; k < 3; ++k) lo[k] = hi[k] = 0.0;
    for (int k = 0; k < 3; ++k) {
        ViewBox.selectionExtents[0][k] = lo[k];
        ViewBox.selectionExtents[1][k] = hi[k];
    }
    // The corners come from the finished box, and the edges are classified from the projected
    // corners, so the three calls keep this order. The centre is read from the same box and
    // becomes the fixed point of rotateMovingNodes and scaleMovingNodes.
    buildViewBox(1);
    projectViewBoxCorners();
    classifyViewBoxEdges();
    for (int k = 0; k < 3; ++k) tools().centre[k] = ViewBox.boxCentre[k];
}

// Neutral values, for showing the box at rest through the same outline routines that the drags
// use.
const int32_t noShift[2] = {0, 0};
const double unitFactors[3] = {1.0, 1.0, 1.0};

void redrawMovedModel() {
    modelFileState.modelModifiedFlag = 1;
    redrawGraphicView(10, true, true);
}

// The view's matrix with the meshes' turn before it, so that the box of the start is
// projected (about its own centre) as the turned meshes stand; `kept` takes the view's own.
void turnViewWithMeshes(double kept[9]) {
    // Whoever calls this must hand the kept matrix to restoreViewMatrix afterwards, or the whole
    // view would stay turned with the meshes.
    saveViewMatrix(kept);
    // The product gets a copy of the view's matrix, so its input stays fixed even if the call
    // writes ViewState.scaledView.
    double view[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) view[i][j] = ViewState.scaledView[i][j];
    setScaledViewFromProduct(view, tools().rotation);
    projectViewBoxCorners();
    classifyViewBoxEdges();
}

// The turned view lasts just for the drawing of the edges; the view's own matrix is back before
// anything else is drawn.
void showTurnedBox() {
    double kept[9];
    turnViewWithMeshes(kept);
    drawVisibleViewBoxEdges(1);
    restoreViewMatrix(kept);
}

void showBoxOfTool(int16_t tool) {
    if (tool == toolMoveMesh) drawViewBoxOutlineOffset(1, noShift);
    else if (tool == toolResizeMesh) drawScaledViewBoxOutline(1, unitFactors);
    else showTurnedBox();
}

// The drag's geometry: the press point, the edge's on-screen vector and its axis; false
// when no box edge lies under the press or it is shorter than a pixel on the screen.
struct EdgeDrag {
    PixelPoint press;
    ViewBoxEdge* edge;
    double ex, ey, length2;
};

// On false the fields may be unset, so the caller must drop the drag. The length test also
// protects the division in followDrag: an edge seen end-on has a length of zero. An edge running
// 300 pixels across and 400 down gives length2 = 250000.
bool beginEdgeDrag(EdgeDrag* drag) {
    getQueuePointer(&drag->press);
    drag->edge = pickViewBoxEdgeAt(drag->press);
    if (!drag->edge) return false;
    drag->ex = drag->edge->b->screen[0] - drag->edge->a->screen[0];
    drag->ey = drag->edge->b->screen[1] - drag->edge->a->screen[1];
    drag->length2 = drag->ex * drag->ex + drag->ey * drag->ey;
    return drag->length2 >= 1.0;
}

// Runs the step for every new pointer position while a button is down.
template <typename Step>
void followDrag(const EdgeDrag& drag, Step step) {
    PixelPoint last = drag.press;
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        // A pointer at rest is skipped, so a click without movement never runs the step. The
        // callers see this from their drawn flag and leave the nodes alone.
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        // The pointer's travel since the press, projected on the edge, as a fraction of the edge's
        // length. On a level edge 200 pixels long, 50 pixels along it give 0.25 and 50 pixels
        // square to it give 0. The value is not clamped: travel against the edge is negative, and
        // travel beyond its length exceeds 1.
        const double s = (drag.ex * (p.x - drag.press.x) + drag.ey * (p.y - drag.press.y)) / drag.length2;
        step(s);
    }
}

void dragMoveTool() {
    EdgeDrag drag;
    if (!beginEdgeDrag(&drag)) return;
    const int16_t axis = drag.edge->group;
    // The width keeps its sign from end a to end b, the direction in which the fraction is
    // positive, so the offset follows the pointer whichever way the edge runs.
    const double width = drag.edge->b->point[axis] - drag.edge->a->point[axis];
    // Each step sets the offset from this base instead of adding to the last one. With a base of
    // 3, a width of 8 and a fraction of 0.25, the offset becomes 5.
    const double base = meshOffset[axis];
    // The screen shift of a model length along the axis.
    double origin[3] = {0, 0, 0}, along[3] = {0, 0, 0}, o[3] = {0, 0, 0}, a[3] = {0, 0, 0};
    along[axis] = 1.0;
    // The origin is projected as well, because the shift per unit length is the difference of the
    // two points; the projection of the unit point alone would include the place of the origin on
    // the screen.
    projectPointToScreen(origin, o, 3);
    projectPointToScreen(along, a, 3);
    bool drawn = false;
    int32_t shown[2] = {0, 0};
    followDrag(drag, [&](double s) {
        const double t = s * width;
        meshOffset[axis] = base + t;
        // The previous outline is drawn once more before the new one, so shown must hold exactly
        // the shift last used.
        if (drawn) drawViewBoxOutlineOffset(0, shown);
        // The shift comes from this drag's travel alone, without the base, because the box was
        // rebuilt after the last move and already stands there.
        shown[0] = (int32_t)std::trunc(t * (a[0] - o[0]));
        shown[1] = (int32_t)std::trunc(t * (a[1] - o[1]));
        drawViewBoxOutlineOffset(0, shown);
        drawn = true;
        refreshCoordinateValues();
    });
    if (!drawn) return;
    // The nodes have stayed in place during the drag; they move here, from the offset that the
    // last step left.
    applyTypedMeshTransform(toolMoveMesh);
}

// The box edge turned about its model axis; the turn joins the turn so far.
void dragRotateTool() {
    int16_t axis = 0;
    double angle = 0.0;
    // The edges are taken where the turned box is shown.
    double kept[9];
    turnViewWithMeshes(kept);
    const bool turnedByDrag = dragViewBoxEdgeTurn(&axis, &angle);
    // The view is restored before the result is tested, so a drag without a turn leaves it
    // unchanged too.
    restoreViewMatrix(kept);
    if (!turnedByDrag) return;
    double r[3][3], turned[3][3];
    makeAxisRotationMatrix(angle, axis, r);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            turned[i][j] = 0.0;
            // The new turn stands on the left. rotateMovingNodes multiplies row vectors, so the
            // new turn acts first on the saved coordinates and the turn so far follows. The axis
            // is thus one of the box as it stood at the start, carried round with the meshes.
            for (int k = 0; k < 3; ++k) turned[i][j] += r[i][k] * tools().rotation[k][j];
        }
    // The angles are taken out of the joined matrix for the coordinate bar. The nodes turn by the
    // matrix itself, so this path does not go through applyTypedMeshTransform, which would build
    // the matrix anew from the angles.
    extractViewAngles(turned, meshRotationAngles);
    // The joined matrix has to be stored before showTurnedBox, which reads it from the tools'
    // state.
    std::copy(&turned[0][0], &turned[0][0] + 9, &tools().rotation[0][0]);
    rotateMovingNodes(tools().rotation);
    redrawMovedModel();
    showTurnedBox();
    refreshCoordinateValues();
}

void dragResizeTool() {
    EdgeDrag drag;
    if (!beginEdgeDrag(&drag)) return;
    const int16_t axis = drag.edge->group;
    auto squared = [&](const ViewBoxCorner* c) {
        const double dx = drag.press.x - c->screen[0], dy = drag.press.y - c->screen[1];
        return dx * dx + dy * dy;
    };
    // Dragging the nearer end away from the box enlarges it.
    const double sign = squared(drag.edge->a) >= squared(drag.edge->b) ? 1.0 : -1.0;
    // Shift is read once at the press, so pressing or releasing it later in the drag does not
    // change which axes are scaled.
    const bool uniform = isKeyDown(keyShift);
    double base[3], step[3] = {1.0, 1.0, 1.0};
    for (int k = 0; k < 3; ++k) base[k] = meshScaleFactors[k];
    bool drawn = false;
    followDrag(drag, [&](double s) {
        // At this point step still holds the factors of the last outline, so they must not be
        // recomputed before this call.
        if (drawn) drawScaledViewBoxOutline(0, step);
        // Near end b the sign is +1 and travel towards b enlarges; near end a both signs turn, and
        // travel towards a enlarges. A quarter of the edge's length outward gives 1.25 in either
        // case, and a base factor of 2 then becomes 2.5. Without Shift the other two axes keep the
        // factor 1.
        for (int k = 0; k < 3; ++k) step[k] = uniform || k == axis ? sign * s + 1.0 : 1.0;
        for (int k = 0; k < 3; ++k) meshScaleFactors[k] = base[k] * step[k];
        // The outline takes this drag's factors, not the totals in the bar, because the box
        // already has the size of the last scale.
        drawScaledViewBoxOutline(0, step);
        drawn = true;
        refreshCoordinateValues();
    });
    if (!drawn) return;
    applyTypedMeshTransform(toolResizeMesh);
}

}  // namespace

int32_t movingNodeCount() { return (int32_t)tools().movingNodes.size(); }

bool isMeshTransformTool(int16_t tool) { return tool == toolMoveMesh || tool == toolRotateMesh || tool == toolResizeMesh; }

int32_t detachSharedVolumeSurfaces(bool followInStages) {
    // Curves and surface meshes have no face lists to share, so for them the nodes alone are cut
    // loose.
    if (modelClassOfTools() != modelVolume) return 0;
    // -1 a surface of a selected volume, 1 one an unselected volume lists as well.
    std::unordered_map<SurfaceMesh*, int16_t> mark;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        // A face shared by selected volumes alone keeps this mark and stays shared, as those
        // volumes move together.
        if (volume->selected)
            for (int16_t k = 0; k < volume->surfaceCount; ++k) mark[volume->surfaces[k]] = -1;
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume->selected) continue;
        for (int16_t k = 0; k < volume->surfaceCount; ++k) {
            auto it = mark.find(volume->surfaces[k]);
            // Just the faces already marked are raised to 1; a face that no selected volume lists
            // never enters the map.
            if (it != mark.end()) it->second = 1;
        }
    }
    int32_t copies = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume->selected) continue;
        for (int16_t k = 0; k < volume->surfaceCount; ++k) {
            SurfaceMesh* old = volume->surfaces[k];
            auto it = mark.find(old);
            // For a selected volume with six faces, one of them shared with an unselected
            // neighbour, five keep -1 and are passed over, and one copy is made.
            if (it == mark.end() || it->second != 1) continue;
            // The selected volume takes a copy of the face; the other keeps the old one.
            SurfaceMesh* copy = createSurfaceMesh(0, old->elementCount, old->nodeCount, old->edgeCount, 0);
            // The copy starts on the old nodes but gets element and edge records of its own. Its
            // node slots can then be replaced by detachSelectedMeshes without touching the face
            // the neighbour keeps.
            for (int32_t i = 0; i < old->nodeCount; ++i) copy->nodes[i] = old->nodes[i];
            for (int32_t e = 0; e < old->elementCount; ++e) {
                const Element* from = old->elements[e];
                Element* to = createElementRecord(from->nodeCount, 2);
                for (int8_t n = 0; n < from->nodeCount; ++n) to->nodes[n] = from->nodes[n];
                copy->elements[e] = to;
            }
            for (int32_t e = 0; e < old->edgeCount; ++e)
                copy->edges[e] = old->edges[e] ? createSurfaceEdgeRecord(old->edges[e]->nodes[0], old->edges[e]->nodes[1]) : nullptr;
            initSurfaceMeshFlags(copy, 0);
            copy->inVolume = old->inVolume;
            // The copy bounds this one volume. The old face loses one user, and its count is kept
            // from going below zero.
            copy->volumeUseCount = 1;
            if (old->volumeUseCount > 0) --old->volumeUseCount;
            appendSurfaceMesh(copy);
            volume->surfaces[k] = copy;
            // The move changes which faces the stages hold; the turn and the scale leave them.
            if (followInStages) replaceStageVolumeFace(old, copy);
            ++copies;
        }
    }
    return copies;
}

int32_t detachSelectedMeshes() {
    // -1 a node of a selected object, 1 one an unselected object uses as well.
    std::unordered_map<Node*, int32_t> mark;
    // The selected objects are marked first; the second walk can then tell a shared node by its
    // presence in the map.
    forEachNodeSlotOfClass(true, [&](Node*& n) { mark[n] = -1; });
    forEachNodeSlotOfClass(false, [&](Node*& n) {
        auto it = mark.find(n);
        if (it != mark.end()) it->second = 1;
    });
    std::unordered_map<Node*, Node*> copyOf;
    // The end is fixed before the loop, because addNodeAt can lengthen the table and the copies
    // need no look.
    const int32_t tableEnd = modelTables.nodeCount;
    for (int32_t i = 0; i < tableEnd; ++i) {
        Node* shared = modelTables.nodeTable[i];
        auto it = mark.find(shared);
        if (it == mark.end() || it->second != 1) continue;
        Node* copy = addNodeAt(shared->coordinates);
        copy->workLink = shared->workLink;
        copy->workLink2 = shared->workLink2;
        copy->extraValue = shared->extraValue;
        copyOf[shared] = copy;
    }
    forEachNodeSlotOfClass(true, [&](Node*& n) {
        // A slot reached twice is not replaced twice: on the second visit it holds the copy, which
        // is no key of the map.
        auto it = copyOf.find(n);
        if (it != copyOf.end()) n = it->second;
    });
    // The moving nodes, in table order, and their coordinates as they stand.
    std::unordered_set<Node*> moving;
    forEachNodeSlotOfClass(true, [&](Node*& n) { moving.insert(n); });
    // The set is gathered after the replacement, so it holds the copies and not the nodes left to
    // the others.
    tools().movingNodes.clear();
    tools().savedCoordinates.clear();
    // This loop runs to the present end of the table and so reaches the copies too. The set lets
    // each node in once, and node i of the list owns the saved values 3i to 3i + 2.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (!moving.count(n)) continue;
        tools().movingNodes.push_back(n);
        for (int k = 0; k < 3; ++k) tools().savedCoordinates.push_back(n->coordinates[k]);
    }
    return (int32_t)copyOf.size();
}

void rebuildStageObjectLists() {
    if (!analysisSettings.staged) return;
    for (int32_t i = 0; i < stageTables.stageCount; ++i) {
        Stage* stage = stageTables.stageTable[i];
        if (!stage) continue;
        // Faces come before curves, because the curves are chosen by the faces the stage holds
        // once the first two calls are done.
        includeSurfaceMeshesOfStageVolumes(stage);
        dropOrphanSurfaceMeshesFromStage(stage);
        includeCurvesOfStageSurfaceMeshes(stage);
        dropOrphanCurvesFromStage(stage);
    }
}

// The offset is the whole move since the start: a saved 10 with offset 2 gives 12, and a later
// offset of 3 gives 13, not 15.
void translateMovingNodes() {
    const int16_t count = coordinateCountOfModel();
    for (size_t i = 0; i < tools().movingNodes.size(); ++i)
        for (int16_t k = 0; k < count; ++k)
            tools().movingNodes[i]->coordinates[k] = tools().savedCoordinates[3 * i + k] + meshOffset[k];
}

// Takes each saved point relative to the centre as a row vector times the matrix. With centre (1,
// 1, 0), point (3, 1, 0) and rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), the result is (1, 3, 0). The
// three saved coordinates enter the sum even where just two are written.
void rotateMovingNodes(const double matrix[3][3]) {
    const double* c = tools().centre;
    const int16_t count = coordinateCountOfModel();
    for (size_t n = 0; n < tools().movingNodes.size(); ++n) {
        const double* p = &tools().savedCoordinates[3 * n];
        for (int16_t j = 0; j < count; ++j) {
            double x = c[j];
            for (int i = 0; i < 3; ++i) x += (p[i] - c[i]) * matrix[i][j];
            tools().movingNodes[n]->coordinates[j] = x;
        }
    }
}

// A factor of 1 gives back the saved place, apart from rounding. A saved 6 with centre 4 and
// factor 1.5 goes to 7, and the centre itself stays where it is.
void scaleMovingNodes() {
    const double* c = tools().centre;
    const int16_t count = coordinateCountOfModel();
    for (size_t n = 0; n < tools().movingNodes.size(); ++n)
        for (int16_t k = 0; k < count; ++k)
            tools().movingNodes[n]->coordinates[k] =
                (tools().savedCoordinates[3 * n + k] - c[k]) * meshScaleFactors[k] + c[k];
}

bool startMeshTransformTool(int16_t tool) {
    if (!collectTransformSelection()) {
        // The byte is cleared before the other tool is selected, so a press, a typed value or a
        // leave for this tool does nothing.
        startedByte(tool) = 0;
        showNotice("No objects are selected!");
        selectTool(pickToolOfModelClass());
        return false;
    }
    // Moved meshes carry results that no longer hold.
    if (!confirmDiscardResults(1, "Editing the model geometry", 0)) {
        startedByte(tool) = 0;
        selectTool(pickToolOfModelClass());
        return false;
    }
    startedByte(tool) = 1;
    // The bar's values return to neutral before the bar shows them. They must match the
    // coordinates about to be saved, or the first change would apply an earlier run's values
    // again.
    if (tool == toolMoveMesh) std::fill(meshOffset, meshOffset + 3, 0.0);
    if (tool == toolRotateMesh) {
        std::fill(meshRotationAngles, meshRotationAngles + 3, 0.0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) tools().rotation[i][j] = i == j ? 1.0 : 0.0;
    }
    if (tool == toolResizeMesh) std::fill(meshScaleFactors, meshScaleFactors + 3, 1.0);
    showToolInCoordinateBar(tool);
    if (detachSharedVolumeSurfaces(tool == toolMoveMesh) + detachSelectedMeshes() > 0) modelFileState.modelModifiedFlag = 1;
    // The move hands the stages the copied faces and their curves; the turn and the scale leave them.
    if (tool == toolMoveMesh) rebuildStageObjectLists();
    // The box needs the list of moving nodes, so it follows the detaching.
    buildBoxRoundMovingNodes();
    showBoxOfTool(tool);
    return true;
}

void pressMeshTransformTool(int16_t tool) {
    if (!startedByte(tool)) return;
    if (tool == toolMoveMesh) dragMoveTool();
    else if (tool == toolRotateMesh) dragRotateTool();
    else dragResizeTool();
}

void applyTypedMeshTransform(int16_t tool) {
    if (!startedByte(tool)) return;
    if (tool == toolMoveMesh) {
        translateMovingNodes();
    } else if (tool == toolRotateMesh) {
        // The typed angles replace the turn so far.
        // Exact radians: the turned coordinates are stored with the model.
        constexpr double degree = 3.14159265358979323846 / 180.0;
        const double radians[3] = {meshRotationAngles[0] * degree, meshRotationAngles[1] * degree,
                                   meshRotationAngles[2] * degree};
        // The matrix is stored in the tools' state, so the turned box and the next drag start from
        // the typed turn.
        makeRotationFromRadians(radians, tools().rotation);
        rotateMovingNodes(tools().rotation);
    } else {
        scaleMovingNodes();
    }
    // The picture is redrawn before the box is shown, so the outline lies on top of the new
    // picture; dragRotateTool keeps the same order.
    redrawMovedModel();
    // The turn keeps the box of the start, shown turned; the move and the scale box the nodes anew.
    if (tool != toolRotateMesh) buildBoxRoundMovingNodes();
    showBoxOfTool(tool);
    refreshCoordinateValues();
}

void leaveMeshTransformTool(int16_t tool) {
    if (!startedByte(tool)) return;
    // The lists hold pointers to nodes of the model's table, so clearing them frees no node, and
    // the changed coordinates stay in the model.
    tools().movingNodes.clear();
    tools().savedCoordinates.clear();
    closeCoordinateInputBox();
    resetCoordinateBar();
    presentMainViewImage();
    syncSurfaceVisibilityWithVolumes();
    toolState[wordCurrentTool] = toolNone;
}


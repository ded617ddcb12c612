// The handles of the surface primitive under the Reshape tool. The target stays in its
// table slot, so meshes and lists that name it keep naming it; what it was when picked is
// kept aside for the resize rule and for Caps Lock, which appends it again on letting go.
// End points are never moved in place: a moved end takes the model point at its new place
// (added when none is there), so a point the primitive shares with a curve stays put.
#include "geometry/primitive_reshape.h"

#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_drawing_tools.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_tools.h"
#include "geometry/screen_picking.h"
#include "geometry/surface_primitives.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/views/picking.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "graphics/views/working_planes.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "session/selection_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Edits a surface primitive by dragging or typing the position of one of its handles. A begin
// function sets the target and copies its geometry to kept, pickReshapeHandle chooses an end or
// control point, and a drag or typed point writes handlePosition. applyReshapeBehaviour then turns
// that position into a single handle change, a move or a resize, lets the edges follow, and
// showReshapeTarget draws the result. The steps share primitiveReshape and kept, so they need a
// begun reshape, and finishPrimitiveReshape clears both.
PrimitiveReshapeState primitiveReshape = {nullptr, -1, -1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, 0, 0, 0, 0};

namespace {

// The target as it was picked.
struct KeptPrimitive {
    bool held = false;
    int16_t kind = 0, pointsInU = 0, pointsInV = 0;
    uint8_t degreeU = 0, degreeV = 0;
    // Both ends were the same model point; appendKeptPrimitive restores that sharing.
    bool onePoint = false;
    double first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
    std::vector<double> control;   // three per control point
    double axis[3] = {0, 0, 0};
    double radius1 = 0, radius2 = 0, height = 0;
};
KeptPrimitive kept;
// The picked handle is marked where the last step snapped.
bool handleMarked = false;

constexpr double pointMoved = 0.0;   // end points compare exactly: any change re-seats them

PrimitiveReshapeState& state() { return primitiveReshape; }

// Returns the coordinates inside the model point itself, or null for an empty end. Read through
// it, but place an end with seatEnd, since other geometry may use the same point.
double* endCoordinates(SurfacePrimitive* p, int16_t end) {
    ModelPoint* point = end == 0 ? p->firstPoint : p->secondPoint;
    return point ? point->coordinates : nullptr;
}

// The end takes the model point at the place; a sphere by its centre keeps one point for both.
void seatEnd(SurfacePrimitive* p, int16_t end, const double* at) {
    ModelPoint*& slot = end == 0 ? p->firstPoint : p->secondPoint;
    if (!slot || isSamePoint(slot->coordinates, at, pointMoved)) return;
    // Sharing has to be read before either slot changes. The former point stays in the model until
    // finishPrimitiveReshape purges the unused ones.
    const bool shared = p->firstPoint == p->secondPoint;
    ModelPoint* point = findOrAddPoint(at);
    if (shared) p->firstPoint = p->secondPoint = point;
    else slot = point;
}

int16_t lastControl(const SurfacePrimitive* p) { return (int16_t)(p->controlPointCount - 1); }

// The edges of a patch, plane or cylinder follow it; their end points are re-seated the
// same way as the primitive's own, as an edge corner may be a point of other curves.
void followEdges(SurfacePrimitive* p) {
    if (p->boundaryCurveCount <= 0 || !p->boundaryCurves) return;
    std::vector<ModelPoint*> originals;
    std::vector<ModelPoint> stand;
    originals.reserve(p->boundaryCurveCount * 2);
    for (int32_t b = 0; b < p->boundaryCurveCount; ++b)
        if (Curve* c = p->boundaryCurves[b])
            for (ModelPoint* end : c->endPoints)
                if (end && std::find(originals.begin(), originals.end(), end) == originals.end()) originals.push_back(end);
    stand.reserve(originals.size());
    // Addresses inside stand are handed to the curves below, so it must be complete by then and
    // must not grow afterwards. Two edges that meet in a corner get the same copy, because
    // originals holds a point once.
    for (ModelPoint* o : originals) stand.push_back(*o);
    auto standIn = [&](ModelPoint* o) { return &stand[std::find(originals.begin(), originals.end(), o) - originals.begin()]; };
    for (int32_t b = 0; b < p->boundaryCurveCount; ++b)
        if (Curve* c = p->boundaryCurves[b])
            for (ModelPoint*& end : c->endPoints)
                if (end) end = standIn(end);
    refreshPrimitiveBoundaryCurves(p);
    for (int32_t b = 0; b < p->boundaryCurveCount; ++b)
        if (Curve* c = p->boundaryCurves[b])
            for (ModelPoint*& end : c->endPoints) {
                if (!end) continue;
                // The subtraction gives the copy's index and holds only while the refresh leaves
                // the endPoints pointers as they are.
                const size_t i = (size_t)(end - stand.data());
                // An unmoved corner gets its original point back, a moved one the model point at
                // the new place. No edge may keep a copy, because stand ends with this function.
                end = isSamePoint(originals[i]->coordinates, end->coordinates, pointMoved) ? originals[i]
                                                                                           : findOrAddPoint(end->coordinates);
            }
}

void keepTarget(const SurfacePrimitive* p) {
    // Starting from an empty record also drops the control points of an earlier target.
    kept = KeptPrimitive{};
    kept.held = true;
    kept.kind = p->kind;
    kept.pointsInU = p->pointsInU;
    kept.pointsInV = p->pointsInV;
    kept.degreeU = p->degreeU;
    kept.degreeV = p->degreeV;
    kept.onePoint = p->firstPoint == p->secondPoint;
    if (p->firstPoint) copyCoordinates(p->firstPoint->coordinates, kept.first);
    if (p->secondPoint) copyCoordinates(p->secondPoint->coordinates, kept.second);
    for (int32_t i = 0; i < p->controlPointCount && p->controlPoints; ++i)
        kept.control.insert(kept.control.end(), p->controlPoints[i], p->controlPoints[i] + 3);
    copyCoordinates(p->axis, kept.axis);
    kept.radius1 = p->radius1;
    kept.radius2 = p->radius2;
    kept.height = p->height;
}

// The index must lie inside the kept net, and the pointer holds until kept.control changes.
const double* keptControl(int32_t i) { return &kept.control[(size_t)i * 3]; }

// The primitive as picked, appended again as a primitive of its own with its own edges.
void appendKeptPrimitive() {
    purgeDiscardedSurfacePrimitives();
    // Room is requested after the purge, from the count as it then stands, and before the record
    // is stored at the end of the table.
    ensureSurfacePrimitiveTableCapacity(modelTables.surfacePrimitiveCount);
    SurfacePrimitive* p = createSurfacePrimitiveRecord();
    p->kind = kept.kind;
    p->pointsInU = kept.pointsInU;
    p->pointsInV = kept.pointsInV;
    p->degreeU = kept.degreeU;
    p->degreeV = kept.degreeV;
    p->deselectionMark = 1;
    for (uint8_t& flag : p->shownFlags) flag = 1;
    // If the old end point is still in the model it is taken again, otherwise one is added at the
    // kept place.
    p->firstPoint = findOrAddPoint(kept.first);
    p->secondPoint = kept.onePoint ? p->firstPoint : findOrAddPoint(kept.second);
    const int32_t count = (int32_t)(kept.control.size() / 3);
    if (count > 0) {
        p->controlPoints = static_cast<double(*)[3]>(allocateZeroedBlock(count, 3 * sizeof(double)));
        for (int32_t i = 0; i < count; ++i) copyCoordinates(keptControl(i), p->controlPoints[i]);
    }
    p->controlPointCount = (int16_t)count;
    copyCoordinates(kept.axis, p->axis);
    p->radius1 = kept.radius1;
    p->radius2 = kept.radius2;
    p->height = kept.height;
    // The edges are built from the fields above, so those must be filled in first; the record
    // enters the table once it is complete.
    buildPrimitiveBoundaryCurves(p);
    modelTables.surfacePrimitiveTable[modelTables.surfacePrimitiveCount++] = p;
}

}  // namespace

void showKeepSourceNote() {
    if (!currentViewWindow) return;
    PixelRect view;
    getClientRect(currentViewWindow, &view);
    // The box is 210 by 40 pixels, which leaves 20 free at the right and bottom borders of the
    // view.
    const int32_t left = view.right - 230, top = view.bottom - 60;
    // Opens a drawing pair of its own, so callers draw the note after closing theirs.
    beginWindowDrawing(currentViewWindow, 0);
    selectLightYellowBrush();
    fillRectWithCurrentBrush(PixelRect{left, top, left + 210, top + 40});
    selectBlackPenOnly();
    drawRectangleOutline(left, top, left + 210, top + 40);
    selectFontArialBold16();
    setTextColorBlack();
    drawTextAt(left + 10, top + 15, "Caps Lock key is pressed.  ");
    drawTextAt(left + 10, top + 30, "Oiginal curve will be retained.");
    selectFontArial14();
    endWindowDrawing();
}

namespace {

// Tells the snapping which points belong to the primitive being edited. Were they offered, the
// handle would stick to the place it is leaving.
bool isOwnPoint(const SurfacePrimitive* p, const ModelPoint* point) {
    if (point == p->firstPoint || point == p->secondPoint) return true;
    for (int32_t b = 0; b < p->boundaryCurveCount && p->boundaryCurves; ++b)
        if (const Curve* c = p->boundaryCurves[b])
            if (c->endPoints[0] == point || c->endPoints[1] == point) return true;
    return false;
}

bool isOwnCurve(const SurfacePrimitive* p, const Curve* curve) {
    for (int32_t b = 0; b < p->boundaryCurveCount && p->boundaryCurves; ++b)
        if (p->boundaryCurves[b] == curve) return true;
    return false;
}

// The current point of the read-out and the previous input point become the handle's.
void takeHandleAsInputPoint() {
    copyCoordinates(state().handlePosition, DrawingTool.cursorCoordinates);
    storeCursorCoordinates();
    refreshCoordinateValues();
}

}  // namespace

// Finds the scale about centre, and the shift left over, that carry p exactly onto handle. With
// centre 0, p = (2, 1, 0) and handle = (3, 1, 0), x decides: the factor is 1.5 and the offset (0,
// -0.5, 0), and mapResizedPoint takes p to (3, 1, 0). The return value is true on both paths, so
// the outcome is in the factor.
bool computeResizeFactor(const double p[3], const double centre[3], double handle[3], double offset[3],
                         double* factor) {
    const double* c = centre;
    double* h = handle;
    int best = -1;
    double largest = 1e-5;
    for (int a = 0; a < 3; ++a) {
        // The product is large where p is well away from the centre and the handle has really
        // moved. That keeps a near-zero divisor out of the factor; products up to 1e-5 do not
        // count.
        const double m = std::fabs((p[a] - c[a]) * (p[a] - h[a]));
        if (m > largest) largest = m, best = a;
    }
    // No axis can supply a factor. A handle still at p gives 1; otherwise the factor is 0 and the
    // handle goes back to p, and resizeReshapeTarget refuses a 0 and leaves the target alone.
    if (best < 0) {
        *factor = isSamePoint(p, h, GeometryTolerance.absolute) ? 1.0 : 0.0;
        if (*factor == 0.0) copyCoordinates(p, h);
        offset[0] = offset[1] = offset[2] = 0.0;
        return true;
    }
    *factor = (h[best] - c[best]) / (p[best] - c[best]);
    for (int k = 0; k < 3; ++k) offset[k] = (h[k] - c[k]) - (p[k] - c[k]) * *factor;
    return true;
}

// The centre itself lands on centre + offset, so it stays put when the offset is zero. Components
// are handled one by one, so from and to may be the same array.
void mapResizedPoint(const double from[3], double to[3], const double centre[3], const double offset[3],
                     double factor) {
    for (int k = 0; k < 3; ++k) to[k] = (from[k] - centre[k]) * factor + centre[k] + offset[k];
}

void beginPrimitiveReshape(SurfacePrimitive* primitive) {
    PrimitiveReshapeState& s = state();
    s.target = primitive;
    s.endIndex = s.controlIndex = -1;
    s.modified = s.keepSource = s.moved = s.panelDriven = 0;
    // The copy must come before computeResizeCentre, which reads kept and not the target. The
    // primitive must not be null.
    keepTarget(primitive);
    s.behaviour = chooseReshapeBehaviour();
    if (s.behaviour == 3) computeResizeCentre();
    showReshapeTarget(false);
}

// Takes the last primitive in the table as the target, or none when the table is empty.
// panelDriven then stops finishPrimitiveReshape from appending a copy of it.
void beginPrimitivePanelReshape() {
    PrimitiveReshapeState& s = state();
    const int16_t count = modelTables.surfacePrimitiveCount;
    s.target = count > 0 ? modelTables.surfacePrimitiveTable[count - 1] : nullptr;
    s.endIndex = s.controlIndex = -1;
    s.modified = s.keepSource = s.moved = 0;
    s.panelDriven = s.target ? 1 : 0;
    if (!s.target) return;
    // Held only as what a resize maps from.
    keepTarget(s.target);
    // Sets the standing mode too, so a later chooseReshapeBehaviour without Shift or Alt also
    // returns 1.
    primitiveReshapeMode = 1;
    s.behaviour = 1;
    showReshapeTarget(false);
}

void finishPrimitiveReshape() {
    PrimitiveReshapeState& s = state();
    if (s.target) followEdges(s.target);
    // Must run before kept is cleared, and before the purge at the end, so that points the copy
    // takes up again are in use by then.
    if (kept.held && s.keepSource && s.modified && !s.panelDriven) appendKeptPrimitive();
    // A move Undo took back cannot be redone once the target is let go.
    if (s.moved == 2 && selectionState.redoStepCount > 0) --selectionState.redoStepCount;
    kept = KeptPrimitive{};
    s.target = nullptr;
    s.endIndex = s.controlIndex = -1;
    s.modified = s.keepSource = s.moved = s.panelDriven = 0;
    purgeUnusedPoints();
}

// 2 moves the whole primitive and 3 resizes it; any other value changes the picked handle alone.
// Shift wins when Alt is held as well.
int16_t chooseReshapeBehaviour() {
    if (isKeyDown(keyShift)) return 2;
    if (isKeyDown(keyAlt)) return 3;
    return primitiveReshapeMode;
}

bool pickReshapeHandle() {
    PrimitiveReshapeState& s = state();
    SurfacePrimitive* p = s.target;
    s.endIndex = s.controlIndex = -1;
    if (!p) return false;
    const PixelPoint cursor = cursorPointInView();
    const int32_t pointer[2] = {cursor.x, cursor.y};
    // Ends and control points compete through this one limit, so a later handle must beat the best
    // found so far. At most one of the two indices remains set.
    int32_t best = pickState.pickTolerance;
    auto test = [&](const double* at) {
        int32_t w[2];
        projectPointToWindow(at, w);
        return updateNearestPixelDistance(pointer, w, &best);
    };
    for (int16_t end = 0; end < 2; ++end) {
        const double* at = endCoordinates(p, end);
        if (at && test(at)) {
            s.endIndex = end;
            s.controlIndex = -1;
            copyCoordinates(at, s.handlePosition);
        }
    }
    for (int16_t i = 0; i < p->controlPointCount && p->controlPoints; ++i)
        if (test(p->controlPoints[i])) {
            s.controlIndex = i;
            s.endIndex = -1;
            copyCoordinates(p->controlPoints[i], s.handlePosition);
        }
    return s.endIndex >= 0 || s.controlIndex >= 0;
}

// Searches the enabled snap kinds for the candidate nearest to pixel (x, y) and writes its model
// position to handle. The true result means a candidate lay within tolerance; handle can change on
// false as well, through the grid.
bool snapReshapeHandle(int32_t x, int32_t y, double handle[3], bool (*isOwnPoint)(const ModelPoint*),
                       bool (*isOwnCurve)(const Curve*), const SurfacePrimitive* ownPrimitive) {
    int32_t best = coarseSnapOn ? coarseSnapTolerance : pickState.pickTolerance;
    bool hit = false;
    auto offer = [&](const double* at) {
        int32_t w[2];
        projectPointToWindow(at, w);
        // The larger of the two pixel offsets counts, so the catch zone is a square: offsets 3 and
        // 5 give 5. A candidate must be strictly nearer, so on a tie the earlier kind keeps the
        // handle.
        const int32_t d = std::max(std::abs(w[0] - x), std::abs(w[1] - y));
        if (d >= best) return;
        best = d;
        hit = true;
        copyCoordinates(at, handle);
    };
    if (stickToCurveEnd)
        for (int32_t i = 0; i < modelTables.pointCount; ++i)
            if (!isOwnPoint(modelTables.pointTable[i])) offer(modelTables.pointTable[i]->coordinates);
    if (stickToControlPoint) {
        // A table entry heads a chain of curves, so the next links have to be followed as well.
        for (int32_t i = 0; i < modelTables.curveCount; ++i)
            for (const Curve* c = modelTables.curveTable[i]; c; c = c->next)
                if (!isOwnCurve(c))
                    for (int32_t k = 0; k < c->controlPointCount; ++k) offer(c->controlPoints[k]);
        for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) {
            const SurfacePrimitive* p = modelTables.surfacePrimitiveTable[i];
            if (p == ownPrimitive) continue;
            for (int32_t k = 0; k < p->controlPointCount; ++k) offer(p->controlPoints[k]);
        }
    }
    if (stickToNode) {
        // The use counts are brought up to date first, because nodes with a count of zero are
        // skipped below.
        countNodeUsage(true);
        // The tool's own curves' nodes sit where the curve was: they would hold the handle back.
        std::vector<const Node*> own;
        for (int32_t i = 0; i < modelTables.curveCount; ++i)
            for (const Curve* c = modelTables.curveTable[i]; c; c = c->next)
                if (isOwnCurve(c))
                    for (int32_t k = 0; k < c->nodeCount; ++k) own.push_back(c->nodes[k]);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            if (node->useCount <= 0 || std::find(own.begin(), own.end(), node) != own.end()) continue;
            // Uses the screen position stored in the node instead of projecting it, so that has to
            // match the current view.
            const int32_t d = std::max(std::abs((int32_t)node->screenCoordinates[0] - x),
                                       std::abs((int32_t)node->screenCoordinates[1] - y));
            if (d >= best) continue;
            best = d;
            hit = true;
            copyCoordinates(node->coordinates, handle);
        }
    }
    if (gridPlanes.gridShown) {
        if (threeDCursorShown) offer(threeDCursorPosition);
        double grid[3];
        if (snapPixelToGrid(x, y, grid)) {
            const bool before = hit;
            offer(grid);
            // With nothing in tolerance the handle still follows the nearest grid point, but the
            // result stays false: the target moves along during the drag, and dragReshapeHandle
            // takes it back if the button is released there.
            if (!hit && !before) copyCoordinates(grid, handle);
        }
    }
    return hit;
}

// Polls until the button is released and calls moveTo for each new pixel position. The result is
// that of the last call, so an earlier hit does not count, and a press without movement returns
// false.
bool followReshapeDrag(bool (*moveTo)(int32_t x, int32_t y)) {
    PixelPoint last{-10000, -10000};
    bool landed = false;
    while (isPointerButtonDown()) {
        const PixelPoint p = pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        // The first pass compares with the cursor's present position, so that merely pressing the
        // button does not shift the handle.
        if (last.x == -10000) {
            const PixelPoint at = cursorPointInView();
            last = at;
            if (p.x == at.x && p.y == at.y) continue;
        }
        last = p;
        landed = moveTo(p.x, p.y);
    }
    return landed;
}

bool moveReshapeHandleTo(int32_t x, int32_t y) {
    PrimitiveReshapeState& s = state();
    // The callbacks are plain function pointers and cannot capture s, so they fetch the target
    // from the shared state.
    const bool hit = snapReshapeHandle(
        x, y, s.handlePosition, [](const ModelPoint* q) { return isOwnPoint(state().target, q); },
        [](const Curve* c) { return isOwnCurve(state().target, c); }, s.target);
    if (hit) takeHandleAsInputPoint();
    // Runs without a hit too, since snapReshapeHandle may have put the handle on a distant grid
    // point.
    applyReshapeBehaviour();
    showReshapeTarget(hit);
    return hit;
}

bool dragReshapeHandle() {
    PrimitiveReshapeState& s = state();
    // Shift and Alt are read once, at the start; pressing them during the drag does not change the
    // behaviour.
    s.behaviour = chooseReshapeBehaviour();
    if (s.behaviour == 3) computeResizeCentre();
    const bool landed = followReshapeDrag(moveReshapeHandleTo);
    // A drag that ends without a hit is taken back, so dragStartPosition must hold the handle's
    // place before the drag begins.
    if (!landed) copyCoordinates(s.dragStartPosition, s.handlePosition);
    applyReshapeBehaviour();
    showReshapeTarget(landed);
    return landed;
}

void applyReshapeBehaviour() {
    PrimitiveReshapeState& s = state();
    if (!s.target) return;
    switch (s.behaviour) {
    case 2: moveReshapeTarget(); break;
    case 3: resizeReshapeTarget(); break;
    default: {
        SurfacePrimitive* p = s.target;
        // An end goes through seatEnd because its model point may be shared; a control point
        // belongs to the primitive and is overwritten directly.
        if (s.endIndex >= 0) seatEnd(p, s.endIndex, s.handlePosition);
        else if (s.controlIndex >= 0 && s.controlIndex < p->controlPointCount)
            copyCoordinates(s.handlePosition, p->controlPoints[s.controlIndex]);
        rebuildPrimitive(p, s.controlIndex);
        break;
    }
    }
    // Comes after the switch so that the edges follow the final shape under each behaviour.
    followEdges(s.target);
}

// Restores what depends on the changed handle. On patches and planes the first and last control
// points coincide with the two ends, so whichever moved pulls the other along: in a net of 16,
// index 15 re-seats the second end, and index 5 touches neither. A controlIndex of -1 means that
// an end moved.
void rebuildPrimitive(SurfacePrimitive* p, int16_t controlIndex) {
    const PrimitiveReshapeState& s = state();
    if (isFreeFormPatchKind(p->kind) || p->kind == primitiveFlatPlane) {
        if (p->controlPointCount <= 0) return;
        const int16_t last = lastControl(p);
        if (controlIndex == 0) seatEnd(p, 0, p->controlPoints[0]);
        else if (controlIndex == last) seatEnd(p, 1, p->controlPoints[last]);
        else if (controlIndex < 0 && s.endIndex == 0 && p->firstPoint)
            copyCoordinates(p->firstPoint->coordinates, p->controlPoints[0]);
        else if (controlIndex < 0 && s.endIndex == 1 && p->secondPoint)
            copyCoordinates(p->secondPoint->coordinates, p->controlPoints[last]);
        return;
    }
    if (!p->firstPoint || !p->secondPoint) return;
    const double* start = p->firstPoint->coordinates;
    const double* end = p->secondPoint->coordinates;
    switch (p->kind) {
    case primitiveSphere:
        // By its centre and radius the sphere keeps its radius; by two points, their distance.
        if (p->firstPoint != p->secondPoint) p->radius1 = computeDistance(start, end);
        break;
    // Dragging an end tilts or stretches the cylinder: axis and height come from the two points,
    // while the radii stay.
    case primitiveCylinder:
        computeUnitDirection(start, end, p->axis);
        p->height = computeDistance(start, end);
        break;
    // The second point of a torus gives the direction of its axis; its distance from the first has
    // no effect here.
    case primitiveTorus: computeUnitDirection(start, end, p->axis); break;
    default: break;
    }
}

void moveReshapeTarget() {
    PrimitiveReshapeState& s = state();
    SurfacePrimitive* p = s.target;
    if (s.endIndex < 0 && s.controlIndex < 0) return;
    const double* now = s.endIndex >= 0 ? endCoordinates(p, s.endIndex) : p->controlPoints[s.controlIndex];
    if (!now) return;
    double d[3];
    // Measured from where the handle is now, so applying the same position twice adds nothing the
    // second time.
    for (int k = 0; k < 3; ++k) d[k] = s.handlePosition[k] - now[k];
    double first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
    // Both the sharing and the new end positions are worked out before seatEnd replaces any point.
    // Axis, radii and height do not change under a shift, so nothing is rebuilt.
    const bool one = p->firstPoint == p->secondPoint;
    if (p->firstPoint)
        for (int k = 0; k < 3; ++k) first[k] = p->firstPoint->coordinates[k] + d[k];
    if (p->secondPoint)
        for (int k = 0; k < 3; ++k) second[k] = p->secondPoint->coordinates[k] + d[k];
    for (int32_t i = 0; i < p->controlPointCount; ++i)
        for (int k = 0; k < 3; ++k) p->controlPoints[i][k] += d[k];
    seatEnd(p, 0, first);
    if (!one) seatEnd(p, 1, second);
}

// Maps from the kept geometry instead of the current one, so steps do not compound: a factor of
// 1.5 followed by 2 leaves twice the picked size, not three times.
void resizeReshapeTarget() {
    PrimitiveReshapeState& s = state();
    SurfacePrimitive* p = s.target;
    if (!kept.held || (s.endIndex < 0 && s.controlIndex < 0)) return;
    // A control point without a kept counterpart has no source position to scale from.
    if (s.controlIndex >= (int16_t)(kept.control.size() / 3)) return;
    const double* source = s.endIndex == 0 ? kept.first : s.endIndex == 1 ? kept.second : keptControl(s.controlIndex);
    double offset[3], factor = 1.0;
    computeResizeFactor(source, s.resizeCentre, s.handlePosition, offset, &factor);
    // Outside 0.2 to 5 in magnitude the step is dropped and the target keeps its last accepted
    // shape. This also catches the factor 0 of a handle that gives no usable axis.
    if (std::fabs(factor) < 0.2 || std::fabs(factor) > 5.0) return;
    double first[3], second[3];
    mapResizedPoint(kept.first, first, s.resizeCentre, offset, factor);
    mapResizedPoint(kept.second, second, s.resizeCentre, offset, factor);
    const bool one = p->firstPoint == p->secondPoint;
    seatEnd(p, 0, first);
    if (!one) seatEnd(p, 1, second);
    for (int32_t i = 0; i < p->controlPointCount && i < (int32_t)(kept.control.size() / 3); ++i)
        mapResizedPoint(keptControl(i), p->controlPoints[i], s.resizeCentre, offset, factor);
    // The axis is left alone because scaling does not turn it. Patches and planes have no sizes to
    // scale here; their control points carry the whole shape.
    if (p->kind == primitiveSphere || p->kind == primitiveTorus) {
        p->radius1 = kept.radius1 * factor;
        p->radius2 = kept.radius2 * factor;
    } else if (p->kind == primitiveCylinder) {
        // Both rim radii scale, so a cone stays the same cone.
        p->radius1 = kept.radius1 * factor;
        p->radius2 = kept.radius2 * factor;
        p->height = kept.height * factor;
    }
}

// Reads kept, so the centre does not wander while the target is being resized. The first point is
// the centre of a sphere or torus; a cylinder uses the middle between its two ends.
void computeResizeCentre() {
    PrimitiveReshapeState& s = state();
    if (!kept.held) return;
    switch (kept.kind) {
    case primitiveSphere:
    case primitiveTorus: copyCoordinates(kept.first, s.resizeCentre); break;
    case primitiveCylinder:
        for (int k = 0; k < 3; ++k) s.resizeCentre[k] = 0.5 * (kept.first[k] + kept.second[k]);
        break;
    default: {
        // Patches and planes scale about the middle of their net's box.
        double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
        for (size_t i = 0; i + 2 < kept.control.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], kept.control[i + k]);
                high[k] = std::max(high[k], kept.control[i + k]);
            }
        // An empty net would leave the box inverted, so the first end stands in for it.
        for (int k = 0; k < 3; ++k) s.resizeCentre[k] = kept.control.empty() ? kept.first[k] : 0.5 * (low[k] + high[k]);
        break;
    }
    }
}

void showReshapeTarget(bool marked) {
    // Remembered beyond this call, so that repaintReshapeTarget draws the handle in the same
    // state.
    handleMarked = marked;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    if (!currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    drawReshapeTarget();
    endWindowDrawing();
    if (state().keepSource) showKeepSourceNote();
}

// Opens no drawing of its own; the caller must have begun one on the view. The picked handle is
// drawn last so that it covers the hollow marker at the same place.
void drawReshapeTarget() {
    const PrimitiveReshapeState& s = state();
    if (!s.target) return;
    selectHighlightPen();
    drawSurfacePrimitive(s.target);
    for (int16_t end = 0; end < 2; ++end)
        if (const double* at = endCoordinates(s.target, end)) drawMarkerAtModelPoint(at, markerHollowSquare);
    for (int32_t i = 0; i < s.target->controlPointCount && s.target->controlPoints; ++i)
        drawMarkerAtModelPoint(s.target->controlPoints[i], markerHollowSquare);
    if (handleMarked && (s.endIndex >= 0 || s.controlIndex >= 0))
        drawMarkerAtModelPoint(s.handlePosition, markerLargeFilledSquare);
}

// Draws the target again without requesting a redraw or changing the mark, unlike
// showReshapeTarget.
void repaintReshapeTarget() {
    if (!state().target || !currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    drawReshapeTarget();
    endWindowDrawing();
    if (state().keepSource) showKeepSourceNote();
}

bool applyTypedReshapePoint(const double typed[3]) {
    PrimitiveReshapeState& s = state();
    if (!s.target || (s.endIndex < 0 && s.controlIndex < 0)) return false;
    // With a working plane current the values are its coordinates, relative ones too.
    double point[3] = {DrawingTool.storedCursor[0], DrawingTool.storedCursor[1], DrawingTool.storedCursor[2]};
    // The previous input point is taken into plane coordinates before the typed values are added,
    // since those run along the plane's axes. From (2, 3, 0), a typed (1, 0, 0) gives (3, 3, 0)
    // when relative and (1, 0, 0) when absolute.
    modelToCurrentPlane(point);
    for (int k = 0; k < 3; ++k) point[k] = coordinateBar.coordinateModeRelative ? point[k] + typed[k] : typed[k];
    currentPlaneToModel(point);
    return applyReshapePointAt(point);
}

bool applyReshapePointAt(const double at[3]) {
    PrimitiveReshapeState& s = state();
    if (!s.target || (s.endIndex < 0 && s.controlIndex < 0)) return false;
    double point[3] = {at[0], at[1], at[2]};
    // With fewer than three coordinates the model lies in the plane z = 0, and a handle must not
    // leave it.
    if (analysisSetup.CoordinateCount < 3) point[2] = 0;
    copyCoordinates(point, s.handlePosition);
    takeHandleAsInputPoint();
    applyReshapeBehaviour();
    showReshapeTarget(true);
    showHandleInPatchPanel();
    // A new move ends what Undo had kept for Redo.
    if (s.moved == 2 && selectionState.redoStepCount > 0) --selectionState.redoStepCount;
    s.modified = 1;
    s.moved = 1;
    // Once set, the request stays until the reshape ends, even if Caps Lock is released before
    // then.
    if (isKeyDown(keyCapsLockOn)) s.keepSource = 1;
    selectionState.undoAvailable = 1;
    modelFileState.modelModifiedFlag = 1;
    return true;
}

// Keeps the present position for redoReshapeDrag, then applies the start position like any other
// handle position. The picked index and the behaviour must still be those of the drag, or
// something else would be moved back.
void undoReshapeDrag() {
    PrimitiveReshapeState& s = state();
    copyCoordinates(s.handlePosition, s.redoPosition);
    copyCoordinates(s.dragStartPosition, s.handlePosition);
    takeHandleAsInputPoint();
    applyReshapeBehaviour();
    showReshapeTarget(false);
}

// Applies the position kept by undoReshapeDrag, which therefore has to run first.
void redoReshapeDrag() {
    PrimitiveReshapeState& s = state();
    copyCoordinates(s.redoPosition, s.handlePosition);
    takeHandleAsInputPoint();
    applyReshapeBehaviour();
    showReshapeTarget(false);
}

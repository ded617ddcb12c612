// The Reshape curve tool. The chain stays in its table slot, so loads, meshes and lists
// that name it keep naming it. A moved end never moves its model point in place: it takes
// the model point at its new place (added when none is there), so a curve sharing the old
// end stays where it was.
#include "geometry/curve_reshape.h"

#include "geometry/curve_chain_points.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_drawing_tools.h"
#include "geometry/curve_end_moves.h"
#include "geometry/curve_tool_windows.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_reshape.h"
#include "geometry/screen_picking.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/views/picking.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_slots.h"
#include "graphics/views/views.h"
#include "graphics/views/working_planes.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/menus.h"
#include "platform/notices.h"
#include "platform/rubber_bands.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_bar.h"
#include "shell/main_loop.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// The starting state has nothing picked: no target, no handle segment and both handle indices at
// -1. While a handle is picked, one of endIndex and controlIndex is 0 or more and the other is -1.
// In moved, 0 means no move to take back, 1 a move that landed and 2 one that Undo took back.
CurveReshapeState curveReshape = {nullptr, nullptr, -1, -1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, 0, 0, 0, nullptr};
// Called with the target after a landed drag and after a typed point; inserting or deleting a
// control point does not call it. Null means nobody listens.
void (*curveChangedHook)(Curve* curve) = nullptr;

namespace {

CurveReshapeState& state() { return curveReshape; }

// Set by showCurveReshapeTarget and kept, so that a later repaint draws the same filled handle
// square without being told again.
bool handleMarked = false;
// Per segment of the target, where its nodes and division points lie along it.
std::vector<std::vector<double>> nodeFractions;

// Each segment of the chain as it was picked: what a resize scales.
struct PickedSegment {
    // Decides in computeCurveResizeCentre whether the extent comes from the centre and ends or
    // from the control points.
    int16_t kind;
    // False for an end that had no model point; its row in ends then stays zero and must not be
    // used.
    bool hasEnd[2];
    // Coordinates rather than model points, because a move gives the segment other model points.
    double ends[2][3];
    // Flat x, y, z triples: control point i lies at 3 * i to 3 * i + 2.
    std::vector<double> control;
    double radii[2];
};
// Entry i belongs to segment i of the target, so the order and number of segments must stay as
// they were at the pick.
std::vector<PickedSegment> pickedChain;
// The chain as picked, geometry only, its ends still to be seated: what Caps Lock keeps.
Curve* keptChain = nullptr;

// The end points one rebuild has placed: a segment of the chain at one of them follows.
std::vector<const ModelPoint*> movedEnds;

// For these kinds an end coincides with a control point. pickCurveReshapeHandle therefore skips
// their ends and reports the handle by its control index.
bool endsAtControlPoints(int16_t kind) {
    return kind == curvePoint || kind == curveStraightLine || isControlPointSplineKind(kind) ||
           kind == curveParabola || kind == curvePolyline || kind == curveRectangle;
}

// Splines and polylines whose control points may be added and deleted.
bool takesControlPointEdits(int16_t kind) {
    return (kind >= curveCubicSpline && kind <= curveSegmented && kind != curveNurbs) || kind == curveLastControlPointEditKind;
}

int32_t segmentCount(const Curve* chain) {
    int32_t n = 0;
    for (; chain; chain = chain->next) ++n;
    return n;
}

// Compares the model points themselves, not their coordinates; a curve whose two ends are both
// null does not count as closed.
bool isClosed(const Curve* c) { return c->endPoints[0] && c->endPoints[0] == c->endPoints[1]; }

// The end takes the model point at the place; a closed curve keeps one point for both ends.
void seatEnd(Curve* c, int16_t end, const double* at) {
    // An end without a model point stays without one.
    ModelPoint* point = c->endPoints[end];
    if (!point || isSamePoint(point->coordinates, at, 0.0)) return;
    // Must be read before an end changes: once one end has the new point, the two differ and the
    // curve would look open.
    const bool closed = isClosed(c);
    ModelPoint* place = findOrAddPoint(at);
    if (closed) c->endPoints[0] = c->endPoints[1] = place;
    else c->endPoints[end] = place;
}

// Membership goes by pointer, so the list holds only while the ends placed in this rebuild stay as
// they are.
bool isMoved(const ModelPoint* p) { return p && std::find(movedEnds.begin(), movedEnds.end(), p) != movedEnds.end(); }

void markMoved(const ModelPoint* p) {
    if (p && !isMoved(p)) movedEnds.push_back(p);
}

// The end takes the model point at the place and is marked moved; the chain's other
// segments that shared its old point take the new one with it.
void placeEnd(Curve* c, int16_t end, const double* at) {
    // The old point is remembered because seatEnd overwrites it, and it is the only link to the
    // neighbours that share it.
    ModelPoint* before = c->endPoints[end];
    seatEnd(c, end, at);
    ModelPoint* after = c->endPoints[end];
    // Marked even when seatEnd left the end where it was, so that a neighbour at this point is
    // still rebuilt.
    markMoved(after);
    // Without the null test, every open end without a point elsewhere in the chain would match and
    // take the new one.
    if (!before || before == after) return;
    for (Curve* other = curveReshape.target; other; other = other->next)
        if (other != c)
            for (ModelPoint*& point : other->endPoints)
                if (point == before) point = after;
}

void dropKeptChain() {
    destroyCurveRecord(keptChain);
    // Cleared at once, since the chain is dropped both at a new pick and when the target is let
    // go, and must not be destroyed twice.
    keptChain = nullptr;
}

// A copy without nodes, elements or seed points: those stay with the reshaped chain.
void keepChainGeometry() {
    dropKeptChain();
    Curve* tail = nullptr;
    for (const Curve* c = curveReshape.target; c; c = c->next) {
        Curve* copy = copyCurveSegment(c);
        // Seed points are blocks of their own, so they are freed one by one before the array that
        // holds them.
        for (int32_t i = 0; copy->seedPoints && i < copy->seedPointCount; ++i) freeBlock(copy->seedPoints[i]);
        freeBlock(copy->seedPoints);
        freeBlock(copy->nodes);
        freeBlock(copy->lineElements);
        copy->seedPoints = nullptr;
        copy->nodes = nullptr;
        copy->lineElements = nullptr;
        // The counts go to zero together with the pointers, so that loops over the copy do not run
        // into freed blocks.
        copy->seedPointCount = copy->nodeCount = copy->lineElementCount = 0;
        // The ends stay empty until appendKeptChain finds points for them from the coordinates
        // saved in pickedChain.
        copy->endPoints[0] = copy->endPoints[1] = nullptr;
        copy->standalone = c->standalone;
        // Cuts the link taken over from the source; otherwise the copy would run on into the
        // target's own segments.
        copy->next = nullptr;
        if (tail) tail->next = copy;
        else keptChain = copy;
        // Appending at the tail keeps the segments in source order, which appendKeptChain relies
        // on when it walks pickedChain alongside.
        tail = copy;
    }
}

// The kept chain takes the model points at its ends as picked and joins the curve table.
void appendKeptChain() {
    // Needs pickedChain still filled, so it has to run before finishCurveReshapeTarget clears it.
    size_t i = 0;
    for (Curve* c = keptChain; c && i < pickedChain.size(); c = c->next, ++i)
        for (int16_t end = 0; end < 2; ++end)
            if (pickedChain[i].hasEnd[end]) c->endPoints[end] = findOrAddPoint(pickedChain[i].ends[end]);
    ensureCurveTableCapacity(modelTables.curveCount);
    // One slot takes the whole chain: the table holds the head, and the other segments are reached
    // through next.
    modelTables.curveTable[modelTables.curveCount++] = keptChain;
    // The table owns the chain now. Without this, the dropKeptChain that follows would destroy a
    // curve of the model.
    keptChain = nullptr;
}

// Takes the snapshot at the pick, before a drag has changed anything. Resizing scales from it at
// each pointer step, so the factors of one drag do not multiply up.
void keepPickedChain() {
    keepChainGeometry();
    pickedChain.clear();
    for (const Curve* c = curveReshape.target; c; c = c->next) {
        PickedSegment seg{c->kind, {false, false}, {{0, 0, 0}, {0, 0, 0}}, {}, {c->geometryValues[curveFirstRadius], c->geometryValues[curveSecondRadius]}};
        for (int16_t end = 0; end < 2; ++end)
            if (c->endPoints[end]) seg.hasEnd[end] = true, copyCoordinates(c->endPoints[end]->coordinates, seg.ends[end]);
        for (int32_t i = 0; i < c->controlPointCount && c->controlPoints; ++i)
            seg.control.insert(seg.control.end(), c->controlPoints[i], c->controlPoints[i] + 3);
        pickedChain.push_back(std::move(seg));
    }
}

// Kinds whose control points do not outline the curve, so their extent is judged from the centre
// and the ends instead.
bool isRoundKind(int16_t kind) { return isArcOrCircleKind(kind) || isEllipseKind(kind); }

// Has to run on the unchanged target, since the fractions describe where the nodes lay before the
// reshape.
void measureNodes() {
    nodeFractions.clear();
    for (const Curve* c = state().target; c; c = c->next) {
        // A segment without nodes still gets an empty entry, which keeps the index equal to the
        // segment's place in the chain. Nodes and seed points share one array, hence the sum.
        nodeFractions.emplace_back((size_t)(c->nodeCount + c->seedPointCount));
        if (!nodeFractions.back().empty()) measureCurveNodeFractions(c, nodeFractions.back().data());
    }
}

// Lays the nodes out again at their old fractions on the new shape: one at 0.25 along the segment
// is put back at 0.25. A segment whose node count no longer matches the measured one is left
// alone.
void followNodes() {
    size_t i = 0;
    for (Curve* c = state().target; c && i < nodeFractions.size(); c = c->next, ++i)
        if (!nodeFractions[i].empty() && (size_t)(c->nodeCount + c->seedPointCount) == nodeFractions[i].size())
            placeCurveNodesAtFractions(c, nodeFractions[i].data());
}

// Handed to snapReshapeHandle together with isOwnCurve, so that the snapping can tell the target's
// own points and curves from the rest of the model.
bool isOwnPoint(const ModelPoint* point) {
    for (const Curve* c = state().target; c; c = c->next)
        if (c->endPoints[0] == point || c->endPoints[1] == point) return true;
    return false;
}

bool isOwnCurve(const Curve* curve) {
    for (const Curve* c = state().target; c; c = c->next)
        if (c == curve) return true;
    return false;
}

// The handle becomes the cursor position first and is stored after that, because relative typed
// values are added to the stored cursor.
void takeHandleAsInputPoint() {
    copyCoordinates(state().handlePosition, DrawingTool.cursorCoordinates);
    storeCursorCoordinates();
    refreshCoordinateValues();
}

void showReshapeMenu(bool shown) {
    MenuRef menu = getBoundSubmenu(menuCurveReshape);
    if (!menu) return;
    // Removed before it is shown as well, so a second call with true does not put the menu in the
    // bar twice.
    removeMenuFromMenuBar(menuCurveReshape);
    if (shown) {
        insertMenuBarPopup(menu);
        checkCurveReshapeMenu(menu);
    }
    redrawMenuBar();
}

// Returns where the picked handle lies now, not where it should go; null when there is no handle
// or its end has no point. An end index wins over a control index.
const double* pickedPoint() {
    const CurveReshapeState& s = state();
    const Curve* c = s.handleSegment;
    if (!c) return nullptr;
    if (s.endIndex >= 0) return c->endPoints[s.endIndex] ? c->endPoints[s.endIndex]->coordinates : nullptr;
    if (s.controlIndex >= 0 && s.controlIndex < c->controlPointCount) return c->controlPoints[s.controlIndex];
    return nullptr;
}

// The shift runs from the handle's present place to handlePosition, so repeated calls do not add
// up. With the point at 2 and the handle at 5 the shift is 3; a second call finds the point at 5
// and shifts by 0.
void moveWholeTarget() {
    const double* now = pickedPoint();
    if (!now) return;
    double d[3];
    // Worked out before the loops below, because now points into the coordinates they change.
    for (int k = 0; k < 3; ++k) d[k] = state().handlePosition[k] - now[k];
    // Each model point once, though neighbouring segments share it.
    std::vector<ModelPoint*> points;
    for (Curve* c = state().target; c; c = c->next)
        for (ModelPoint* p : c->endPoints)
            if (p && std::find(points.begin(), points.end(), p) == points.end()) points.push_back(p);
    // New places are fixed for all points before an end is reseated; places[i] belongs to
    // points[i].
    std::vector<std::vector<double>> places;
    for (ModelPoint* p : points) places.push_back({p->coordinates[0] + d[0], p->coordinates[1] + d[1], p->coordinates[2] + d[2]});
    for (Curve* c = state().target; c; c = c->next) {
        for (int32_t i = 0; i < c->controlPointCount; ++i)
            for (int k = 0; k < 3; ++k) c->controlPoints[i][k] += d[k];
        // Each end is looked up by its old point just once. A line from x = 0 to x = 1 shifted by
        // 1 shows why: its first end takes over the point at 1, while its second end, still on
        // that same point, goes on to 2.
        for (int16_t end = 0; end < 2; ++end) {
            ModelPoint* p = c->endPoints[end];
            if (!p) continue;
            const size_t at = (size_t)(std::find(points.begin(), points.end(), p) - points.begin());
            c->endPoints[end] = findOrAddPoint(places[at].data());
        }
    }
}

}  // namespace

// Works in two directions. With a control index the control point leads and the end follows; with
// -1 the ends lead and the control points follow, which needs the moved ends to be marked
// beforehand.
void syncControlPointEnds(Curve* c, int16_t controlIndex) {
    const int32_t n = c->controlPointCount;
    if (n < 1) return;
    const int32_t last = n - 1;
    if (controlIndex < 0) {
        // The control points of a point curve all lie on its one place, so they take it whether or
        // not it was marked.
        if (c->kind == curvePoint) {
            if (c->endPoints[0])
                for (int32_t i = 0; i < n; ++i) copyCoordinates(c->endPoints[0]->coordinates, c->controlPoints[i]);
            return;
        }
        // An end that did not move leaves its control point untouched.
        if (isMoved(c->endPoints[0])) copyCoordinates(c->endPoints[0]->coordinates, c->controlPoints[0]);
        if (isMoved(c->endPoints[1])) copyCoordinates(c->endPoints[1]->coordinates, c->controlPoints[last]);
        return;
    }
    // Must come before the ends are placed: for a closed curve picked at its last control point,
    // placeEnd below reads control point 0, which gets the new place only here.
    if (isClosed(c)) {
        if (controlIndex == 0) copyCoordinates(c->controlPoints[0], c->controlPoints[last]);
        else if (controlIndex == last) copyCoordinates(c->controlPoints[last], c->controlPoints[0]);
    }
    // An inner control point matches neither branch, so the ends stay. A closed curve goes through
    // end 0, where seatEnd sets both ends together.
    if (controlIndex == 0 || (isClosed(c) && controlIndex == last)) placeEnd(c, 0, c->controlPoints[0]);
    else if (controlIndex == last) placeEnd(c, 1, c->controlPoints[last]);
}

namespace {

// The plane of the arc through a, its centre and b; when they lie nearly in line, through
// the arc's middle point instead of b. False when neither gives a plane.
bool setArcPlane(const Curve* arc, const double* centre, const double* a, const double* b, bool centreFirst,
                 double angle) {
    double middle[3];
    computeArcPointAtAngle(arc, arc->geometryValues[curveSweepAngle] / 2, middle);
    // The result stays in the shared PlaneFrame for the caller to read. Its normal shrinks towards
    // zero when the three points are in line, which the 0.1 limit catches.
    auto frame = [&](const double* third) {
        if (centreFirst) setPlaneFrameFromPoints(centre, a, third);
        else setPlaneFrameFromPoints(a, third, centre);
        return computeDotProduct(PlaneFrame[2], PlaneFrame[2]) >= 0.1;
    };
    // At an angle of about pi the two points and the centre are in line and b gives no plane, so
    // it is not even tried.
    if (std::fabs(angle - piValue) >= GeometryTolerance.absolute && frame(b)) return true;
    return frame(middle);
}

}  // namespace

// With endIndex -1 the centre was picked: the ends stay and the centre is shifted to lie equally
// far from both. With an end index the centre stays, that end sets the radius, and the other end
// slides to it. Normal and sweep are then derived anew. Needs a centre and both ends.
void rebuildArcKeepingCentre(Curve* arc, int16_t endIndex) {
    if (arc->controlPointCount < 1 || !arc->endPoints[0] || !arc->endPoints[1]) return;
    double* centre = arc->controlPoints[0];
    double* axis = arc->geometry[curvePlaneNormal];
    double sense[3];
    const double sweep = arc->geometryValues[curveSweepAngle];
    // The direction in which the arc turns, with a negative sweep folded into the normal. It is
    // taken now because the axis is overwritten at the end.
    for (int k = 0; k < 3; ++k) sense[k] = sweep < 0 ? -axis[k] : axis[k];
    if (endIndex < 0) {
        const double* start = arc->endPoints[0]->coordinates;
        const double* end = arc->endPoints[1]->coordinates;
        if (setArcPlane(arc, centre, start, end, false, std::fabs(sweep))) {
            double x[3], at[3];
            for (int a = 0; a < 3; ++a) {
                x[a] = 0;
                // The centre expressed in the frame that has its origin at the start point.
                for (int k = 0; k < 3; ++k) x[a] += (centre[k] - start[k]) * PlaneFrame[a][k];
            }
            double endX = 0;
            for (int k = 0; k < 3; ++k) endX += (end[k] - start[k]) * PlaneFrame[0][k];
            // Puts the centre over the middle of the chord and keeps its distance from the chord.
            // With the chord from 0 to 10 along the first axis, a centre at (3, 4) becomes (5, 4),
            // about 6.4 from both ends.
            x[0] = endX / 2;
            for (int k = 0; k < 3; ++k) at[k] = start[k] + x[0] * PlaneFrame[0][k] + x[1] * PlaneFrame[1][k] + x[2] * PlaneFrame[2][k];
            copyCoordinates(at, centre);
        }
        arc->geometryValues[curveFirstRadius] = computeDistance(centre, start);
    } else {
        const int16_t other = (int16_t)(1 - endIndex);
        const double oldRadius = arc->geometryValues[curveFirstRadius];
        const double radius = computeDistance(centre, arc->endPoints[endIndex]->coordinates);
        markMoved(arc->endPoints[endIndex]);
        double slid[3];
        copyCoordinates(arc->endPoints[other]->coordinates, slid);
        // The other end moves along its own radius line. At distance 5 from the centre, with the
        // radius going from 5 to 8, it moves out by 5 * 3 / 5 = 3. A zero old radius would divide
        // by zero, so the end then stays.
        if (oldRadius > 0)
            for (int k = 0; k < 3; ++k) slid[k] += (slid[k] - centre[k]) * (radius - oldRadius) / oldRadius;
        // Goes through placeEnd so that a neighbour sharing this end is moved and rebuilt too.
        placeEnd(arc, other, slid);
        arc->geometryValues[curveFirstRadius] = radius;
    }
    // Read again, because the branch above may have given an end another model point.
    const double* start = arc->endPoints[0]->coordinates;
    const double* end = arc->endPoints[1]->coordinates;
    const double angle = computeAngleAtVertex(centre, start, end);
    // Without a plane the old normal and sweep stay in force.
    if (!setArcPlane(arc, centre, start, end, true, angle)) return;
    // Keeps the arc turning the way it did. With the start on +x, the end on +y and a frame normal
    // of +z, an arc that turned about -z keeps -z and sweeps 2 pi - pi / 2, three quarters of a
    // circle, rather than the short quarter.
    const double s = computeDotProduct(sense, PlaneFrame[2]) > 0 ? 1.0 : -1.0;
    for (int k = 0; k < 3; ++k) axis[k] = s * PlaneFrame[2][k];
    arc->geometryValues[curveSweepAngle] = s > 0 ? angle : twoPi - angle;
}

void rebuildRectangle(Curve* r, int16_t controlIndex) {
    // Four corners and the closing one are needed; a shorter list is left unchanged.
    if (r->controlPointCount < 5) return;
    double(*corner)[3] = r->controlPoints;
    if (controlIndex >= 0) {
        completeRectangleCorners(r, controlIndex);
    } else {
        // End 0 stands for corner 0 and, on an open rectangle, end 1 for corner 2, the one
        // opposite. The moved end is written to its corner first, and the remaining corners are
        // completed around it.
        if (isMoved(r->endPoints[0])) {
            copyCoordinates(r->endPoints[0]->coordinates, corner[0]);
            completeRectangleCorners(r, 0);
        }
        if (!isClosed(r) && isMoved(r->endPoints[1])) {
            copyCoordinates(r->endPoints[1]->coordinates, corner[2]);
            completeRectangleCorners(r, 2);
        }
    }
    // Drawn closed it starts and ends at corner 0; stored open, it ends at corner 2.
    placeEnd(r, 0, corner[0]);
    if (!isClosed(r)) placeEnd(r, 1, corner[2]);
}

namespace {

// One segment rebuilt by its kind through the picked control point or end; a neighbour
// along the chain comes with controlIndex -1 and the end of it that moved.
void rebuildSegment(Curve* c, int16_t controlIndex, int16_t endIndex) {
    const int16_t kind = c->kind;
    if (kind == curvePoint || kind == curveStraightLine || isControlPointSplineKind(kind) || kind == curveParabola ||
        kind == curvePolyline) {
        syncControlPointEnds(c, controlIndex);
    } else if (kind >= curveAcuteArc && kind <= curveCentreAngleArc) {
        // A picked centre arrives here with endIndex -1, which selects the branch that shifts the
        // centre.
        rebuildArcKeepingCentre(c, endIndex);
    } else if (kind >= curveClockwiseCircle && kind <= curveCentreRadiusCircle) {
        // Both ends count as moved, so other segments attached to the circle are rebuilt after it.
        markMoved(c->endPoints[0]);
        markMoved(c->endPoints[1]);
        rebuildCircle(c);
    } else if (isEllipseKind(kind)) {
        // A picked control point is passed as a negative number, 1 as -2 and 2 as -3, which keeps
        // it apart from the end indices 0 and 1. A picked centre is put back from
        // dragStartPosition, because reshapeByMovedPoint has already written the handle into it.
        if (endIndex >= 0) {
            rebuildEllipse(c, endIndex, placeEnd);
        } else if (controlIndex == 0) {
            // The centre of an ellipse stays where it is.
            copyCoordinates(curveReshape.dragStartPosition, c->controlPoints[0]);
        } else if (controlIndex > 0) {
            rebuildEllipse(c, (int16_t)-(controlIndex + 1), placeEnd);
        }
    } else if (kind == curveRectangle) {
        rebuildRectangle(c, controlIndex);
    }
}

}  // namespace

// Writes the handle into the picked end or control point, then rebuilds that segment and whatever
// hangs on the ends this moves. Without a valid handle nothing changes.
void reshapeByMovedPoint() {
    CurveReshapeState& s = state();
    Curve* h = s.handleSegment;
    if (!s.target || !h) return;
    movedEnds.clear();
    if (s.endIndex >= 0) {
        placeEnd(h, s.endIndex, s.handlePosition);
    } else if (s.controlIndex >= 0 && s.controlIndex < h->controlPointCount) {
        // A point curve has one place, so its control points move together.
        if (h->kind == curvePoint)
            for (int32_t i = 0; i < h->controlPointCount; ++i) copyCoordinates(s.handlePosition, h->controlPoints[i]);
        else copyCoordinates(s.handlePosition, h->controlPoints[s.controlIndex]);
    } else {
        return;
    }
    rebuildSegment(h, s.controlIndex, s.endIndex);
    // The rebuild carries on along the chain through every end it moved.
    std::vector<const Curve*> processed{h};
    // Passes over the chain repeat because a rebuild can move an end shared with a segment already
    // passed by. A segment is rebuilt once at most, so the loop ends even when the chain closes on
    // itself.
    for (bool changed = true; changed;) {
        changed = false;
        for (Curve* c = s.target; c; c = c->next) {
            if (std::find(processed.begin(), processed.end(), c) != processed.end()) continue;
            const bool startMoved = isMoved(c->endPoints[0]);
            if (!startMoved && !isMoved(c->endPoints[1])) continue;
            // When both ends have moved, the start is the one handed on.
            rebuildSegment(c, -1, startMoved ? 0 : 1);
            processed.push_back(c);
            changed = true;
        }
    }
    // The marks hold for this one rebuild; left over, they would make a later one treat unmoved
    // ends as moved.
    movedEnds.clear();
}

void computeCurveResizeCentre() {
    // Starts inside out, so the first point taken sets both bounds; if none is taken, low stays
    // above high and the former centre is kept.
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
    auto take = [&](const double* p) {
        for (int k = 0; k < 3; ++k) low[k] = std::fmin(low[k], p[k]), high[k] = std::fmax(high[k], p[k]);
    };
    for (const PickedSegment& seg : pickedChain) {
        if (isRoundKind(seg.kind) && seg.control.size() >= 3) {
            const double* centre = seg.control.data();
            for (int16_t end = 0; end < 2; ++end) {
                if (!seg.hasEnd[end]) continue;
                double mirrored[3];
                // The end reflected through the centre makes the extent symmetric about it. A
                // centre at 5 with an end at 8 gives 2 as well, so the box from 2 to 8 has its
                // middle at 5 again.
                for (int k = 0; k < 3; ++k) mirrored[k] = 2 * centre[k] - seg.ends[end][k];
                take(seg.ends[end]);
                take(mirrored);
            }
        } else {
            for (size_t i = 0; i + 2 < seg.control.size(); i += 3) take(&seg.control[i]);
        }
    }
    if (low[0] > high[0]) return;
    for (int k = 0; k < 3; ++k) curveReshape.resizeCentre[k] = 0.5 * (low[k] + high[k]);
}

// Scales the shape as picked, not the present one, by how far the handle has gone from its picked
// place relative to the resize centre.
void resizeCurveTarget() {
    CurveReshapeState& s = state();
    if (!s.target || !s.handleSegment || (s.endIndex < 0 && s.controlIndex < 0)) return;
    size_t at = 0;
    const Curve* c = s.target;
    for (; c && c != s.handleSegment; c = c->next) ++at;
    // The loop below indexes pickedChain by segment, so a chain of another length is not resized.
    if (!c || at >= pickedChain.size() || segmentCount(s.target) != (int32_t)pickedChain.size()) return;
    const PickedSegment& picked = pickedChain[at];
    // The handle's place at the pick, which is the reference for the factor.
    const double* p = nullptr;
    if (s.endIndex >= 0 && picked.hasEnd[s.endIndex]) p = picked.ends[s.endIndex];
    else if (s.controlIndex >= 0 && (size_t)(3 * s.controlIndex + 2) < picked.control.size()) p = &picked.control[(size_t)(3 * s.controlIndex)];
    if (!p) return;
    double offset[3], factor = 1.0;
    computeResizeFactor(p, s.resizeCentre, s.handlePosition, offset, &factor);
    // Judged by size without sign. Outside 0.2 to 5 this step is skipped and the target keeps the
    // last size it took.
    if (std::fabs(factor) < 0.2 || std::fabs(factor) > 5.0) return;
    size_t i = 0;
    for (Curve* seg = s.target; seg; seg = seg->next, ++i) {
        const PickedSegment& from = pickedChain[i];
        double to[3];
        // A point shared along the chain maps to one place, so its segments keep sharing it.
        for (int16_t end = 0; end < 2; ++end)
            if (from.hasEnd[end]) {
                mapResizedPoint(from.ends[end], to, s.resizeCentre, offset, factor);
                // seatEnd is enough here: the segments map their own ends, so nothing has to be
                // passed on to neighbours.
                seatEnd(seg, end, to);
            }
        for (int32_t k = 0; k < seg->controlPointCount && (size_t)(3 * k + 2) < from.control.size(); ++k)
            mapResizedPoint(&from.control[(size_t)(3 * k)], seg->controlPoints[k], s.resizeCentre, offset, factor);
        // Radii are measured again from the mapped points instead of being multiplied, so they
        // agree with the drawn points and stay positive for a negative factor.
        if (isArcOrCircleKind(seg->kind) && seg->controlPointCount >= 1 && seg->endPoints[0]) {
            seg->geometryValues[curveFirstRadius] = computeDistance(seg->controlPoints[0], seg->endPoints[0]->coordinates);
        } else if (isEllipseKind(seg->kind) && seg->controlPointCount >= 3) {
            seg->geometryValues[curveFirstRadius] = computeDistance(seg->controlPoints[1], seg->controlPoints[0]);
            seg->geometryValues[curveSecondRadius] = computeDistance(seg->controlPoints[2], seg->controlPoints[0]);
        }
    }
}

// Shift wins over Alt and both win over the menu choice; a mode outside 1 to 3 falls back to 1.
int16_t chooseCurveReshapeBehaviour() {
    if (isKeyDown(keyShift)) return 2;
    if (isKeyDown(keyAlt)) return 3;
    return curveReshapeMode >= 1 && curveReshapeMode <= 3 ? curveReshapeMode : 1;
}

// 2 moves the whole target, 3 resizes it and anything else reshapes it. The nodes follow last, as
// they need the finished shape.
void applyCurveReshapeBehaviour() {
    CurveReshapeState& s = state();
    if (!s.target || !s.handleSegment) return;
    if (s.behaviour == 2) moveWholeTarget();
    else if (s.behaviour == 3) resizeCurveTarget();
    else reshapeByMovedPoint();
    followNodes();
}

void startCurveReshapeTool() {
    CurveReshapeState& s = state();
    selectionState.undoAvailable = 0;
    resetCoordinateBar();
    s.target = s.handleSegment = nullptr;
    s.endIndex = s.controlIndex = -1;
    s.modified = s.moved = s.keepSource = 0;
    curveReshapeMode = 1;
    s.behaviour = 1;
    if (!isSectionEditorViewActive()) {
        showToolInCoordinateBar(toolReshapeCurve);
        showReshapeMenu(true);
    }
    setGridHiddenAndRedraw(0);
    // Sets up the inUse marks that pressCurveReshapeTool consults before it accepts a curve.
    markCurvesInUse();
}

// An open panel is closed first, also when nothing was picked, and then reopened for a B-spline or
// NURBS curve.
void reopenSplinePanelForTarget(const Curve* picked) {
    if (bSplineWindow) closeBSplineWindow();
    else if (nurbsWindow) closeNurbsWindow();
    if (!picked || (picked->kind != curveBSpline && picked->kind != curveNurbs)) return;
    // Set before the panel opens, so that it starts from this curve's degree; a degree of 0 leaves
    // the current one.
    if (picked->degree > 0) currentCurveDegree = picked->degree;
    if (picked->kind == curveBSpline) openBSplineWindow();
    else openNurbsWindow();
}

// The order matters: nodes follow while the fractions exist, and the kept chain joins the table
// before it could be dropped and before pickedChain is cleared. Works without a target too.
void finishCurveReshapeTarget() {
    CurveReshapeState& s = state();
    if (s.target) followNodes();
    if (s.target && s.target->kind == curveBSpline && bSplineWindow) closeBSplineWindow();
    if (s.target && s.target->kind == curveNurbs && nurbsWindow) closeNurbsWindow();
    // A move Undo took back cannot be redone once the target is let go.
    if (s.moved == 2 && selectionState.redoStepCount > 0) --selectionState.redoStepCount;
    // The picked shape is kept only if a move landed; otherwise it would duplicate the target
    // exactly.
    if (s.target && s.keepSource && s.modified && keptChain) appendKeptChain();
    dropKeptChain();
    s.target = s.handleSegment = nullptr;
    s.endIndex = s.controlIndex = -1;
    s.modified = s.moved = s.keepSource = 0;
    nodeFractions.clear();
    pickedChain.clear();
    // Last, because moved ends leave their old points behind, and the points of a kept chain must
    // already be in use by then.
    purgeUnusedPoints();
}

void leaveCurveReshapeTool() {
    finishCurveReshapeTarget();
    showReshapeMenu(false);
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

bool pickCurveReshapeHandle() {
    CurveReshapeState& s = state();
    // Reset even without a target, so a missed pick leaves no handle from before.
    s.endIndex = s.controlIndex = -1;
    if (!s.target) return false;
    const PixelPoint cursor = cursorPointInView();
    const int32_t pointer[2] = {cursor.x, cursor.y};
    // Narrowed by each hit, so a later candidate has to be nearer to replace an earlier one.
    int32_t best = pickState.pickTolerance;
    auto test = [&](const double* at) {
        int32_t w[2];
        projectPointToWindow(at, w);
        return updateNearestPixelDistance(pointer, w, &best);
    };
    for (Curve* c = s.target; c; c = c->next) {
        if (!endsAtControlPoints(c->kind))
            for (int16_t end = 0; end < 2; ++end)
                if (c->endPoints[end] && test(c->endPoints[end]->coordinates)) {
                    s.endIndex = end, s.controlIndex = -1, s.handleSegment = c;
                    copyCoordinates(c->endPoints[end]->coordinates, s.handlePosition);
                }
        for (int16_t i = 0; i < c->controlPointCount && c->controlPoints; ++i)
            if (test(c->controlPoints[i])) {
                s.controlIndex = i, s.endIndex = -1, s.handleSegment = c;
                copyCoordinates(c->controlPoints[i], s.handlePosition);
            }
    }
    return s.endIndex >= 0 || s.controlIndex >= 0;
}

// Called for each pointer step of a drag. The target is updated with or without a hit; the hit
// decides whether the place becomes the input point and whether the handle is shown filled.
bool moveCurveReshapeHandleTo(int32_t x, int32_t y) {
    CurveReshapeState& s = state();
    const bool hit = snapReshapeHandle(x, y, s.handlePosition, isOwnPoint, isOwnCurve, nullptr);
    if (hit) takeHandleAsInputPoint();
    applyCurveReshapeBehaviour();
    showCurveReshapeTarget(hit);
    return hit;
}

namespace {

bool dragCurveReshapeHandle() {
    CurveReshapeState& s = state();
    // Chosen once as the drag begins, so releasing Shift or Alt midway does not change what the
    // drag does.
    s.behaviour = chooseCurveReshapeBehaviour();
    if (s.behaviour == 3) computeCurveResizeCentre();
    // Moving and resizing carry a linked chain as a whole; dragging one of its points is refused
    // before anything changes.
    if (s.behaviour == 1 && segmentCount(s.target) > 1) {
        showNotice("The linked curve cannot be reshaped!");
        return false;
    }
    const bool landed = followReshapeDrag(moveCurveReshapeHandleTo);
    // A drag that did not land puts the handle back and applies the behaviour once more, which
    // brings the target back to where the drag began.
    if (!landed) copyCoordinates(s.dragStartPosition, s.handlePosition);
    applyCurveReshapeBehaviour();
    showCurveReshapeTarget(landed);
    return landed;
}

}  // namespace

void pressCurveReshapeTool() {
    CurveReshapeState& s = state();
    if (modelTables.curveCount == 0 && modelTables.surfacePrimitiveCount == 0) return;
    // A handle under the cursor comes first, then a double click on the target, then the picking
    // of another curve.
    if (s.target && pickCurveReshapeHandle()) {
        // Both the return from a failed drag and Undo go back to this place.
        copyCoordinates(s.handlePosition, s.dragStartPosition);
        showToolInCoordinateBar(toolReshapeCurve);
        takeHandleAsInputPoint();
        showCurveReshapeTarget(true);
        if (dragCurveReshapeHandle()) {
            // A new move replaces one that Undo took back, so its redo step is given up.
            if (s.moved == 2 && selectionState.redoStepCount > 0) --selectionState.redoStepCount;
            s.modified = 1;
            s.moved = 1;
            if (isKeyDown(keyCapsLockOn)) {
                // Stays set until the target is let go, when the picked shape is added as a curve
                // of its own.
                s.keepSource = 1;
                showKeepSourceNote();
            }
            selectionState.undoAvailable = 1;
            modelFileState.modelModifiedFlag = 1;
            if (curveChangedHook) curveChangedHook(s.target);
            if (s.afterLandedMove) s.afterLandedMove(s.target);
        }
        return;
    }
    if (s.target && takeDoubleClickFlag()) {
        insertReshapeControlPoint();
        return;
    }
    // A dragged rubber band takes the first curve it picks, a click the nearest one.
    Curve* picked = nullptr;
    if (trackRubberBandRectangle()) {
        const int32_t index = pickCurveInRectangle(rubberBandWindow.rect, rubberBandWindow.mode);
        if (index >= 0) picked = modelTables.curveTable[index];
    } else {
        picked = pickCurveAtCursor();
    }
    // Picking the target again or a curve marked for discarding changes nothing, whereas picking
    // nothing goes on and lets the target go.
    if (picked && (picked == s.target || picked->discardMark)) return;
    finishCurveReshapeTarget();
    reopenSplinePanelForTarget(picked);
    selectionState.undoAvailable = 0;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    if (!picked) return;
    if (picked->kind == curveSegmented) {
        showNotice("This segmented curve cannot be modified!");
        return;
    }
    // In use: it bounds a surface mesh (or pairs with a partner), whose nodes it would leave.
    for (const Curve* c = picked; c; c = c->next)
        if (c->inUse) {
            showNotice("A meshed curve cannot be reshaped.");
            return;
        }
    s.target = picked;
    s.keepSource = 0;
    // Fractions and snapshot are both taken before the first drag can alter the curve.
    measureNodes();
    keepPickedChain();
    s.behaviour = chooseCurveReshapeBehaviour();
    if (s.behaviour == 3) computeCurveResizeCentre();
    showCurveReshapeTarget(false);
}

// Adds a control point on the target where the cursor lies closest to it on screen. False, with
// nothing changed, when the kind does not allow it or the curve is not under the cursor.
bool insertReshapeControlPoint() {
    CurveReshapeState& s = state();
    Curve* c = s.target;
    if (!c || c->discardMark || !takesControlPointEdits(c->kind) || c->controlPointCount < 1) return false;
    CurvePointBuffer.pointCount = 0;
    tessellateCurve(c);
    // Steps of the drawn curve between two control points: one for a polyline, the spline
    // resolution otherwise.
    const int32_t span = c->kind == curvePolyline || c->kind == curveSegmented ? 1 : CurvePointBuffer.splineResolution;
    const PixelPoint cursor = cursorPointInView();
    const int32_t pointer[2] = {cursor.x, cursor.y};
    // In pixels; it shrinks to the distance of each better step, so the nearest one wins.
    int32_t tolerance = 5, index = -1;
    double added[3] = {0, 0, 0};
    for (int32_t j = 1; j < CurvePointBuffer.pointCount; ++j) {
        const double* a = CurvePointBuffer.points[j - 1];
        const double* b = CurvePointBuffer.points[j];
        int32_t wa[2], wb[2];
        projectPointToWindow(a, wa);
        projectPointToWindow(b, wb);
        const int32_t d = measurePixelDistanceToSegment(pointer, wa, wb, tolerance);
        if (d < 0 || d >= tolerance) continue;
        const double dx = wb[0] - wa[0], dy = wb[1] - wa[1], length2 = dx * dx + dy * dy;
        // Where the cursor falls along the step, from 0 to 1. A step seen end on has hardly any
        // length in the window, so its middle is taken instead of dividing by nearly zero.
        const double t = length2 < 1e-10 ? 0.5 : ((pointer[0] - wa[0]) * dx + (pointer[1] - wa[1]) * dy) / length2;
        if (t <= 0 || t >= 1) continue;
        // With a span of 10, step j = 14 gives 13 / 10 = 1, so the new point goes between control
        // points 1 and 2.
        index = (j - 1) / span;
        tolerance = d;
        for (int k = 0; k < 3; ++k) added[k] = (1 - t) * a[k] + t * b[k];
    }
    // There must be a control point on both sides of the new one.
    if (index < 0 || index >= c->controlPointCount - 1) return false;
    const int32_t n = c->controlPointCount;
    auto* grown = static_cast<double(*)[3]>(allocateZeroedBlock(n + 1, 3 * sizeof(double)));
    for (int32_t i = 0; i <= index; ++i) copyCoordinates(c->controlPoints[i], grown[i]);
    copyCoordinates(added, grown[index + 1]);
    for (int32_t i = index + 1; i < n; ++i) copyCoordinates(c->controlPoints[i], grown[i + 1]);
    // Freed after its points have been copied across.
    freeBlock(c->controlPoints);
    c->controlPoints = grown;
    c->controlPointCount = (int16_t)(n + 1);
    // The picked handle's index no longer names the same point.
    s.endIndex = s.controlIndex = -1;
    // The last drag can no longer be taken back, as it belonged to a handle that is now forgotten.
    s.moved = 0;
    followNodes();
    selectionState.undoAvailable = 0;
    modelFileState.modelModifiedFlag = 1;
    showCurveReshapeTarget(false);
    return true;
}

bool deleteReshapeControlPoint() {
    CurveReshapeState& s = state();
    Curve* c = s.handleSegment;
    // The last remaining control point cannot be deleted.
    if (!s.target || !c || !takesControlPointEdits(c->kind) || c->controlPointCount <= 1) return false;
    const int32_t n = c->controlPointCount, last = n - 1;
    int32_t gone;
    // An end index names the first or last control point, so both ways of picking lead to the same
    // one.
    if (s.endIndex == 0 || s.controlIndex == 0) gone = 0;
    else if (s.endIndex == 1 || s.controlIndex == last) gone = last;
    else if (s.controlIndex > 0 && s.controlIndex < last) gone = s.controlIndex;
    else return false;
    // Closes the gap from below: with five points and gone = 2, point 3 moves to 2 and 4 to 3. The
    // block keeps its size and the count drops.
    for (int32_t i = gone; i + 1 < n; ++i) copyCoordinates(c->controlPoints[i + 1], c->controlPoints[i]);
    c->controlPointCount = (int16_t)(n - 1);
    // When the first or last point goes, the end moves to the control point that takes its place.
    if (gone == 0) seatEnd(c, 0, c->controlPoints[0]);
    else if (gone == last) seatEnd(c, 1, c->controlPoints[c->controlPointCount - 1]);
    s.endIndex = s.controlIndex = -1;
    s.moved = 0;
    followNodes();
    selectionState.undoAvailable = 0;
    modelFileState.modelModifiedFlag = 1;
    showCurveReshapeTarget(false);
    return true;
}

bool applyTypedCurveReshapePoint(const double typed[3]) {
    CurveReshapeState& s = state();
    // Typed values need a picked handle to act on.
    if (!s.target || (s.endIndex < 0 && s.controlIndex < 0)) return false;
    // With a working plane current the values are its coordinates, relative ones too.
    double point[3] = {DrawingTool.storedCursor[0], DrawingTool.storedCursor[1], DrawingTool.storedCursor[2]};
    modelToCurrentPlane(point);
    // With the stored cursor at 10, a typed 2 gives 12 in relative mode and 2 in absolute mode.
    for (int k = 0; k < 3; ++k) point[k] = coordinateBar.coordinateModeRelative ? point[k] + typed[k] : typed[k];
    currentPlaneToModel(point);
    // A model with fewer than three coordinates stays in the plane z = 0.
    if (analysisSetup.CoordinateCount < 3) point[2] = 0;
    copyCoordinates(point, s.handlePosition);
    takeHandleAsInputPoint();
    applyCurveReshapeBehaviour();
    showCurveReshapeTarget(true);
    // A new move ends what Undo had kept for Redo.
    if (s.moved == 2 && selectionState.redoStepCount > 0) --selectionState.redoStepCount;
    s.modified = 1;
    s.moved = 1;
    selectionState.undoAvailable = 1;
    modelFileState.modelModifiedFlag = 1;
    if (curveChangedHook) curveChangedHook(s.target);
    return true;
}

void undoCurveReshapeDrag() {
    CurveReshapeState& s = state();
    // Saved before handlePosition is overwritten, as redoCurveReshapeDrag has no other source for
    // it. The move is undone by applying the same behaviour towards the start of the drag.
    copyCoordinates(s.handlePosition, s.redoPosition);
    copyCoordinates(s.dragStartPosition, s.handlePosition);
    takeHandleAsInputPoint();
    applyCurveReshapeBehaviour();
    showCurveReshapeTarget(false);
}

void redoCurveReshapeDrag() {
    CurveReshapeState& s = state();
    // The counterpart of the undo: the handle returns to the saved place and the behaviour runs
    // forward again.
    copyCoordinates(s.redoPosition, s.handlePosition);
    takeHandleAsInputPoint();
    applyCurveReshapeBehaviour();
    showCurveReshapeTarget(false);
}

namespace {

void drawCurveReshapeTarget() {
    const CurveReshapeState& s = state();
    if (!s.target) return;
    selectHighlightPen();
    for (Curve* c = s.target; c; c = c->next) {
        drawCurveGeometry(c);
        for (ModelPoint* end : c->endPoints)
            if (end) drawMarkerAtModelPoint(end->coordinates, markerHollowSquare);
        for (int32_t i = 0; i < c->controlPointCount && c->controlPoints; ++i)
            drawMarkerAtModelPoint(c->controlPoints[i], markerHollowSquare);
    }
    // Drawn last, so that the filled square lies over the hollow ones at the same place.
    if (handleMarked && (s.endIndex >= 0 || s.controlIndex >= 0))
        drawMarkerAtModelPoint(s.handlePosition, markerLargeFilledSquare);
}

}  // namespace

// Asks for the views to be redrawn and then draws the target over the current one straight away.
void showCurveReshapeTarget(bool marked) {
    handleMarked = marked;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    repaintCurveReshapeTarget();
}

// Uses the remembered mark, so it can be called for a plain repaint; without a target or a current
// view it does nothing.
void repaintCurveReshapeTarget() {
    if (!state().target || !currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    drawCurveReshapeTarget();
    endWindowDrawing();
    if (state().keepSource) showKeepSourceNote();
}

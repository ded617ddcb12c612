// Surface primitive records and their table. A record is live below the count, parked
// from the count to the first null slot, and freed otherwise.
#include "geometry/surface_primitives.h"

#include "analysis/options/results_discard.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_reshape.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cmath>
#include <vector>

// Creates, compares, refreshes, deletes and restores surface primitives. The picks of the drawing
// tool and the shared settings become a record with its control net or axis and radii, then
// boundary curves are generated for the patches, planes and cylinders. Deleting only moves a
// record behind the live count, so undeleting just raises the count again; a purge has to run
// before a new record takes the slot at the count. Generated edges are ordinary entries of the
// curve table with an attached element count of -1, and the cleanup code recognises them by that
// mark.
int16_t primitiveCreationMark = 0;
int16_t primitiveToolStartMark = 0;
SurfacePrimitive* primitivePreview = nullptr;
SurfacePrimitive* primitiveUnderEdit = nullptr;
SurfacePrimitive* currentSurfacePrimitive = nullptr;
// Origin and frame keep the values of the last current primitive after the current one is set to
// null.
double currentPrimitiveOrigin[3] = {0, 0, 0};
double currentPrimitiveFrame[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
PrimitiveToolSettings primitiveSettings = {primitiveBezierPatch, 4, 4, 3, 3, 1.0, 1.0, 1.0, 1.0, 2.0};
int16_t primitiveShapeKind = primitiveBezierPatch;

namespace {

SurfacePrimitive** table() { return modelTables.surfacePrimitiveTable; }
// Returned by reference, so that incrementing or assigning it changes the model table's own count.
int16_t& liveCount() { return modelTables.surfacePrimitiveCount; }

ModelPoint* pick(int32_t k) { return DrawingTool.pickedPoints[k]; }


// Measures in the model's coordinates only: with two of them a difference in z does not count.
double pickDistance(const double* a, const double* b) {
    double sum = 0.0;
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k) sum += (b[k] - a[k]) * (b[k] - a[k]);
    return computeGuardedSquareRoot(sum);
}

// The old net is dropped, not copied, and the new one starts at zero. Pointer and count change
// together; a count of 0 leaves a null net.
void resizeNet(SurfacePrimitive* primitive, int32_t count) {
    freeBlock(primitive->controlPoints);
    primitive->controlPoints = count > 0 ? static_cast<double(*)[3]>(allocateZeroedBlock(count, 3 * sizeof(double)))
                                         : nullptr;
    primitive->controlPointCount = (int16_t)count;
}

// Start, step and count of the net points along edge e of a patch (v fastest in the net).
void patchEdge(const SurfacePrimitive* p, int e, int32_t* start, int32_t* step, int32_t* count) {
    // Example with pu = 3, pv = 4, n = 12: the edges take points 0 1 2 3, then 3 7 11, then 11 10
    // 9 8, then 8 4 0. Each edge starts where the previous one ended, so the four form a closed
    // loop.
    int32_t n = p->controlPointCount, pu = p->pointsInU, pv = p->pointsInV;
    switch (e) {
    case 0: *start = 0, *step = 1, *count = pv; break;
    case 1: *start = pv - 1, *step = pv, *count = pu; break;
    case 2: *start = n - 1, *step = -1, *count = pv; break;
    default: *start = n - pv, *step = -pv, *count = pu; break;
    }
}

int16_t edgeCurveKind(int16_t patchKind) {
    switch (patchKind) {
    case primitiveNurbsPatch: return curveNurbs;
    case primitiveBSplinePatch: return curveBSpline;
    case primitiveBezierPatch: return curveBezier;
    default: return curveParabola;
    }
}

// The three stored points span a parallelogram whose fourth corner is P0 + P2 - P1. For (0, 0),
// (2, 0), (2, 1) that is (0, 1). Mind the order: the computed corner has index 2 and the third
// stored point index 3, which is what planeEdges counts on.
void planeCorners(const SurfacePrimitive* p, double corners[4][3]) {
    for (int k = 0; k < 3; ++k) {
        corners[0][k] = p->controlPoints[0][k];
        corners[1][k] = p->controlPoints[1][k];
        corners[2][k] = p->controlPoints[0][k] + p->controlPoints[2][k] - p->controlPoints[1][k];
        corners[3][k] = p->controlPoints[2][k];
    }
}

constexpr int planeEdges[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};

Curve* appendGeneratedEdge(int16_t kind) {
    Curve* curve = createCurveRecord();
    curve->kind = kind;
    // Both deletion paths remove only edges with this mark, so curves drawn by the user are left
    // alone.
    curve->attachedElementCount = -1;   // a generated primitive edge, not drawn by itself
    curve->selected = 1;
    appendCurve(curve);
    return curve;
}

void buildPatchEdges(SurfacePrimitive* p) {
    purgeDiscardedCurves();
    p->boundaryCurveCount = 4;
    p->boundaryCurves = allocateArray<Curve*>(4);
    for (int e = 0; e < 4; ++e) {
        int32_t start, step, count;
        patchEdge(p, e, &start, &step, &count);
        Curve* curve = appendGeneratedEdge(edgeCurveKind(p->kind));
        // An edge of the net may have more points than the tool ever picks, so the pick list must
        // be able to hold them before it is filled.
        ensurePickCapacity(count);
        for (int32_t k = 0; k < count; ++k) DrawingTool.pickedPoints[k] = findOrAddPoint(p->controlPoints[start + k * step]);
        evaluateCurveByKind(curve, count);
        p->boundaryCurves[e] = curve;
    }
}

void buildPlaneEdges(SurfacePrimitive* p) {
    p->boundaryCurveCount = 4;
    p->boundaryCurves = allocateArray<Curve*>(4);
    double corners[4][3];
    planeCorners(p, corners);
    ensurePickCapacity(2);
    for (int e = 0; e < 4; ++e) {
        Curve* curve = appendGeneratedEdge(curveStraightLine);
        DrawingTool.pickedPoints[0] = findOrAddPoint(corners[planeEdges[e][0]]);
        DrawingTool.pickedPoints[1] = findOrAddPoint(corners[planeEdges[e][1]]);
        evaluateCurveByKind(curve, 2);
        p->boundaryCurves[e] = curve;
    }
}

// End 0 takes the first point and radius1, end 1 the second point and radius2. Both share the
// frame along the axis, so different radii give a cone frustum.
void placeCylinderCircle(Curve* circle, const SurfacePrimitive* p, int end) {
    double frame[3][3];
    getSurfacePrimitiveFrame(p, frame);
    const double* centre = end == 0 ? p->firstPoint->coordinates : p->secondPoint->coordinates;
    setCircleCurveGeometry(circle, end == 0 ? p->radius1 : p->radius2, centre, frame);
}

void buildCylinderEdges(SurfacePrimitive* p) {
    purgeDiscardedCurves();
    p->boundaryCurveCount = 2;
    p->boundaryCurves = allocateArray<Curve*>(2);
    for (int end = 0; end < 2; ++end) {
        Curve* circle = appendGeneratedEdge(curveClockwiseCircle);
        // Start and end are the same point record because the circle is closed.
        circle->endPoints[0] = circle->endPoints[1] = scratchPoint;
        circle->geometryValues[curveSweepAngle] = twoPi;
        resizeCurveControlPoints(circle, 1);
        placeCylinderCircle(circle, p, end);
        commitScratchPoint();
        p->boundaryCurves[end] = circle;
    }
}

// While one of these tools runs, freeing a primitive's contents leaves its generated edges in the
// curve table.
bool isEditToolRunning() {
    int16_t tool = toolState[wordCurrentTool];
    return tool == toolReshapeCurve || tool == toolReshapeSurface;
}

// Moves the primitive of the slot behind the live ones.
void parkPrimitiveAt(int32_t slot) {
    // The pointer is saved first because the shift overwrites its slot. Example: live A B C with D
    // parked; parking slot 0 gives live B C, then A D. No slot becomes null, so the parked records
    // stay in one unbroken run, as restoreParkedSurfacePrimitives needs.
    SurfacePrimitive* primitive = table()[slot];
    for (int32_t k = slot; k + 1 < liveCount(); ++k) table()[k] = table()[k + 1];
    table()[--liveCount()] = primitive;
}

}  // namespace

void getSurfacePrimitiveOrigin(const SurfacePrimitive* p, double* out) {
    out[0] = out[1] = out[2] = 0.0;
    if (isAnalyticPrimitiveKind(p->kind) && p->firstPoint) copyCoordinates(p->firstPoint->coordinates, out);
}

// Cylinder and torus get a frame built on their axis; every other kind, the sphere included, gets
// the identity.
void getSurfacePrimitiveFrame(const SurfacePrimitive* p, double out[3][3]) {
    if (p->kind == primitiveCylinder || p->kind == primitiveTorus) {
        buildFrameAlongZAxis(p->axis, out);
        return;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = i == j ? 1.0 : 0.0;
}

void setCurrentSurfacePrimitive(SurfacePrimitive* primitive) {
    currentSurfacePrimitive = primitive;
    if (!primitive) return;
    getSurfacePrimitiveOrigin(primitive, currentPrimitiveOrigin);
    getSurfacePrimitiveFrame(primitive, currentPrimitiveFrame);
}

// Builds a frame whose third row is the primitive's axis, with the other two rows chosen to suit
// the view. The model axis with the largest component in column 2 of the view orientation is set
// aside, and one of the remaining two serves as the helper direction.
void buildPrimitiveDrawingFrame(const SurfacePrimitive* p, double out[3][3]) {
    int k = 0;
    double largest = std::fabs(ViewState.orientation[0][2]);
    for (int i = 1; i < 3; ++i)
        if (std::fabs(ViewState.orientation[i][2]) > largest) largest = std::fabs(ViewState.orientation[i][2]), k = i;
    int a = (k + 1) % 3, b = (k + 2) % 3;
    if (a > b) std::swap(a, b);
    // The smaller of two components of a unit vector is at most about 0.707, so the helper is
    // never parallel to the axis and the cross product does not vanish. Example: with model axis 2
    // set aside and axis = (1, 0, 0), m = 1 and the rows become (0, 1, 0), (0, 0, 1), (1, 0, 0).
    int m = std::fabs(p->axis[b]) < std::fabs(p->axis[a]) ? b : a;
    double unit[3] = {0, 0, 0};
    unit[m] = 1.0;
    copyCoordinates(p->axis, out[2]);
    computeUnitCrossProduct(p->axis, unit, out[1]);
    computeUnitCrossProduct(out[1], p->axis, out[0]);
}

// Expects kind to be set, and for the analytic kinds the picks as well. For planes and patches it
// clears the boundary count, which is what lets buildPrimitiveBoundaryCurves do its work
// afterwards.
void initSurfacePrimitiveShape(SurfacePrimitive* p) {
    for (uint8_t& flag : p->shownFlags) flag = 1;
    p->nextSegment = nullptr;
    p->meshNodeCount = 0;
    switch (p->kind) {
    case primitiveFlatPlane:
        p->boundaryCurveCount = 0;
        resizeNet(p, 3);
        break;
    case primitiveNurbsPatch:
    case primitiveBSplinePatch:
    case primitiveBezierPatch:
    case primitiveLagrangianPatch:
        p->boundaryCurveCount = 0;
        p->degreeU = (uint8_t)primitiveSettings.degreeU;
        p->degreeV = (uint8_t)primitiveSettings.degreeV;
        // pointsInU and pointsInV must already be set by the caller, since the size of the net is
        // taken from them.
        resizeNet(p, p->pointsInU * p->pointsInV);
        break;
    case primitiveSphere:
        resizeNet(p, 0);
        if (sphereMode == sphereByRadius) {
            p->radius1 = primitiveSettings.sphereRadius;
            // One pick defines this sphere, so both points refer to the same record.
            p->firstPoint = p->secondPoint = pick(0);
        } else {
            p->radius1 = pickDistance(pick(0)->coordinates, pick(1)->coordinates);
            // The measured radius goes back into the settings, so a later sphere made by radius
            // starts from it.
            primitiveSettings.sphereRadius = p->radius1;
            p->firstPoint = pick(0);
            p->secondPoint = pick(1);
        }
        break;
    case primitiveCylinder:
        computeUnitDirection(pick(0)->coordinates, pick(1)->coordinates, p->axis);
        p->height = pickDistance(pick(0)->coordinates, pick(1)->coordinates);
        resizeNet(p, 0);
        p->radius1 = primitiveSettings.cylinderRadius1;
        p->radius2 = primitiveSettings.cylinderRadius2;
        p->firstPoint = pick(0);
        p->secondPoint = pick(1);
        break;
    case primitiveTorus:
        computeUnitDirection(pick(0)->coordinates, pick(1)->coordinates, p->axis);
        p->firstPoint = pick(0);
        p->secondPoint = pick(1);
        resizeNet(p, 0);
        p->radius1 = primitiveSettings.torusRadius1;
        p->radius2 = primitiveSettings.torusRadius2;
        break;
    default: break;
    }
}

// Brings the values derived from the two points up to date after those points have moved. A record
// lacking either point is left unchanged, and a torus has no height to renew.
void settlePrimitiveAxis(SurfacePrimitive* p) {
    if ((p->kind != primitiveCylinder && p->kind != primitiveTorus) || !p->firstPoint || !p->secondPoint) return;
    computeUnitDirection(p->firstPoint->coordinates, p->secondPoint->coordinates, p->axis);
    if (p->kind == primitiveCylinder) p->height = pickDistance(p->firstPoint->coordinates, p->secondPoint->coordinates);
}

// Lays a rectangular net over three picks: U runs from the first to the second, V at right angles
// to it towards the third. The net must already be allocated with one point more per direction
// than the settings have cells, or the last row and column will not reach the far sides.
void buildInitialControlNet(SurfacePrimitive* p, bool adjustThirdPick) {
    const double* p0 = pick(0)->coordinates;
    const double* p1 = pick(1)->coordinates;
    const double* p2 = pick(2)->coordinates;
    double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    double e1[3] = {0, 0, 0}, n[3], e2[3];
    computeUnitDirection(p0, p1, e1);
    computeUnitCrossProduct(e1, d, n);
    computeUnitCrossProduct(n, e1, e2);
    double h = computeDotProduct(d, e2);
    double q[3];
    // q is the third pick moved parallel to U until it stands square over p1. Example: p0 = (0, 0,
    // 0), p1 = (4, 0, 0), p2 = (6, 3, 0) gives h = 3 and q = (4, 3, 0); four cells each way make
    // the steps (1, 0, 0) and (0, 0.75, 0).
    for (int k = 0; k < 3; ++k) q[k] = p1[k] + h * e2[k];
    // This moves the picked model point itself, so the second point of the primitive coincides
    // with the far corner of the net.
    if (adjustThirdPick) copyCoordinates(q, pick(2)->coordinates);
    p->firstPoint = pick(0);
    p->secondPoint = pick(2);
    double du[3], dv[3];
    for (int k = 0; k < 3; ++k) {
        du[k] = (p1[k] - p0[k]) / primitiveSettings.netSizeU;
        dv[k] = (q[k] - p1[k]) / primitiveSettings.netSizeV;
    }
    for (int32_t i = 0; i < p->pointsInU; ++i)
        for (int32_t j = 0; j < p->pointsInV; ++j)
            for (int k = 0; k < 3; ++k) p->controlPoints[i * p->pointsInV + j][k] = p0[k] + i * du[k] + j * dv[k];
}

// Needs a net of three points, so initSurfacePrimitiveShape has to run first. The second point is
// the third pick, the corner diagonally opposite the first.
void copyPlaneCornerPicks(SurfacePrimitive* p) {
    for (int i = 0; i < 3; ++i) copyCoordinates(pick(i)->coordinates, p->controlPoints[i]);
    p->firstPoint = pick(0);
    p->secondPoint = pick(2);
}

void buildPrimitiveBoundaryCurves(SurfacePrimitive* p) {
    // Edges are built once; a repeated call does nothing, and later changes go through
    // refreshPrimitiveBoundaryCurves.
    if (p->boundaryCurveCount != 0) return;
    p->selected = 0;
    // The edges are built through the pick list; the picks themselves stay for step back.
    std::vector<ModelPoint*> picks(DrawingTool.pickedPoints, DrawingTool.pickedPoints + DrawingTool.pickCapacity);
    if (isFreeFormPatchKind(p->kind)) buildPatchEdges(p);
    else if (p->kind == primitiveFlatPlane) buildPlaneEdges(p);
    else if (p->kind == primitiveCylinder) buildCylinderEdges(p);
    // The list is addressed through DrawingTool again because building the edges may have enlarged
    // it. Only the entries that existed before are put back.
    for (size_t i = 0; i < picks.size(); ++i) DrawingTool.pickedPoints[i] = picks[i];
}

// Carries a changed shape over to the existing edge curves without creating or removing any. The
// end points are model points and move along, so anything else attached to them follows.
void refreshPrimitiveBoundaryCurves(SurfacePrimitive* p) {
    if (isFreeFormPatchKind(p->kind)) {
        for (int e = 0; e < 4 && e < p->boundaryCurveCount; ++e) {
            Curve* curve = p->boundaryCurves[e];
            int32_t start, step, count;
            patchEdge(p, e, &start, &step, &count);
            // The net may have changed its number of points since the edge was built, so the curve
            // is sized before the copy.
            resizeCurveControlPoints(curve, count);
            for (int32_t k = 0; k < count; ++k) copyCoordinates(p->controlPoints[start + k * step], curve->controlPoints[k]);
            if (curve->endPoints[0]) copyCoordinates(curve->controlPoints[0], curve->endPoints[0]->coordinates);
            if (curve->endPoints[1]) copyCoordinates(curve->controlPoints[count - 1], curve->endPoints[1]->coordinates);
        }
    } else if (p->kind == primitiveFlatPlane) {
        double corners[4][3];
        planeCorners(p, corners);
        for (int e = 0; e < 4 && e < p->boundaryCurveCount; ++e) {
            Curve* curve = p->boundaryCurves[e];
            resizeCurveControlPoints(curve, 2);
            for (int end = 0; end < 2; ++end) {
                copyCoordinates(corners[planeEdges[e][end]], curve->controlPoints[end]);
                if (curve->endPoints[end]) copyCoordinates(corners[planeEdges[e][end]], curve->endPoints[end]->coordinates);
            }
        }
    } else if (p->kind == primitiveCylinder) {
        for (int end = 0; end < 2 && end < p->boundaryCurveCount; ++end) placeCylinderCircle(p->boundaryCurves[end], p, end);
    }
}

bool isSameSurfacePrimitive(const SurfacePrimitive* a, const SurfacePrimitive* b) {
    constexpr double same = 1e-6;
    // The defining points are compared by identity: two primitives on different point records
    // differ even when the coordinates agree.
    if (a->kind != b->kind || a->firstPoint != b->firstPoint || a->secondPoint != b->secondPoint) return false;
    if (std::fabs(a->radius1 - b->radius1) > same || std::fabs(a->radius2 - b->radius2) > same ||
        std::fabs(a->height - b->height) > same)
        return false;
    if (!isSamePoint(a->axis, b->axis, same) || !isSamePoint(a->furtherVectors[0], b->furtherVectors[0], same) ||
        !isSamePoint(a->furtherVectors[1], b->furtherVectors[1], same))
        return false;
    // Equal counts keep the loop within both nets. Points are compared in storage order, so the
    // same net listed the other way round counts as different.
    if (a->controlPointCount != b->controlPointCount) return false;
    for (int32_t i = 0; i < a->controlPointCount; ++i)
        if (!isSamePoint(a->controlPoints[i], b->controlPoints[i], same)) return false;
    return true;
}

// Releases the net and the list of edges, and parks the generated edges nobody else uses. The
// counts in the record stay as they were, so a caller that keeps the record must clear them, as
// resetPrimitiveCreation does.
void freeSurfacePrimitiveContents(SurfacePrimitive* p) {
    if (p->controlPointCount > 0 || p->controlPoints) p->controlPoints = static_cast<double(*)[3]>(releaseBlock(p->controlPoints));
    if (!isEditToolRunning()) {
        for (int32_t b = 0; b < p->boundaryCurveCount; ++b) {
            const Curve* edge = p->boundaryCurves[b];
            if (!edge || edge->attachedElementCount != -1 || edge->inUse) continue;
            // Walks down from the end, so parking a curve does not disturb the slots still to be
            // visited.
            for (int32_t c = modelTables.curveCount - 1; c >= 0; --c)
                if (modelTables.curveTable[c] == edge) parkCurveAt(c);
        }
    }
    if (p->boundaryCurveCount > 0) p->boundaryCurves = static_cast<Curve**>(releaseBlock(p->boundaryCurves));
}

// Clears the shared pointers to the record before it is freed, so that none of them is left
// dangling. The table slot is not touched; taking the record out of the table is up to the caller.
void destroySurfacePrimitive(SurfacePrimitive* p) {
    if (!p) return;
    freeSurfacePrimitiveContents(p);
    if (primitiveUnderEdit == p) primitiveUnderEdit = nullptr;
    if (primitiveReshape.target == p) primitiveReshape.target = nullptr;
    if (currentSurfacePrimitive == p) currentSurfacePrimitive = nullptr;
    freeBlock(p->boundaryCurves);
    freeBlock(p);
}

void createSurfacePrimitiveFromPicks() {
    // Parked records begin at the slot the new one is about to take, and storing over them would
    // lose their pointers.
    purgeDiscardedSurfacePrimitives();
    // Every slot may hold a live primitive: the table grows rather than overflow.
    ensureSurfacePrimitiveTableCapacity(liveCount());
    SurfacePrimitive* p = createSurfacePrimitiveRecord();
    // The record sits in its slot before the count includes it, so loops over the live primitives
    // do not meet it while it is half built.
    table()[liveCount()] = p;
    p->kind = primitiveShapeKind;
    p->deselectionMark = 1;
    if (isAnalyticPrimitiveKind(p->kind)) {
        initSurfacePrimitiveShape(p);
    } else if (p->kind == primitiveFlatPlane) {
        p->pointsInU = p->pointsInV = 0;
        initSurfacePrimitiveShape(p);
        copyPlaneCornerPicks(p);
    } else {
        // The settings count cells, the record counts points: 4 cells need 5 points. Both must be
        // set before the net is allocated.
        p->pointsInU = (int16_t)(primitiveSettings.netSizeU + 1);
        p->pointsInV = (int16_t)(primitiveSettings.netSizeV + 1);
        initSurfacePrimitiveShape(p);
        buildInitialControlNet(p, true);
    }
    buildPrimitiveBoundaryCurves(p);
    drawNewSurfacePrimitive(p);
    resetPrimitiveCreation();
    pickState.highlightKind = highlightSurfacePrimitives;
    // Runs before the count is raised and so reaches only the older primitives; the new one ends
    // up as the only selected one.
    for (int32_t i = 0; i < liveCount(); ++i) table()[i]->selected = 0;
    currentSurfacePrimitive = nullptr;
    liveCount()++;
    p->selected = 1;
    primitiveCreationMark = liveCount();
}

// Drops the picks and empties the preview. The preview record itself stays allocated for the next
// shape, which is why its net pointer and both counts are cleared here.
void resetPrimitiveCreation() {
    DrawingTool.pickCount = 0;
    if (primitivePreview && primitivePreview->kind != primitiveNone) {
        primitivePreview->kind = -1;
        freeSurfacePrimitiveContents(primitivePreview);
        primitivePreview->boundaryCurveCount = 0;
        primitivePreview->controlPoints = nullptr;
        primitivePreview->controlPointCount = 0;
    }
}

bool deleteSelectedSurfacePrimitives() {
    markCurvesInUse();
    // The selected flag of the curves serves below as the list of edges to park. A selection left
    // over from the user would be parked with them, so it is cleared first.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
    int16_t before = liveCount();
    // Goes downwards because parking shifts the later records one slot down; going upwards would
    // skip the record after each parked one.
    for (int32_t i = liveCount() - 1; i >= 0; --i) {
        SurfacePrimitive* p = table()[i];
        if (!p->selected) continue;
        for (int32_t b = 0; b < p->boundaryCurveCount; ++b) {
            Curve* edge = p->boundaryCurves[b];
            if (edge && edge->attachedElementCount == -1 && !edge->inUse) edge->selected = 1;
        }
        // The net and the edge list are kept, so the parked record can come back complete.
        parkPrimitiveAt(i);
    }
    for (int32_t c = modelTables.curveCount - 1; c >= 0; --c)
        if (modelTables.curveTable[c]->selected) parkCurveAt(c);
    return liveCount() != before;
}

void deleteSurfacePrimitivesCommand() {
    if (!confirmDiscardResults(1, "Deleting a surface primitive", 1)) return;
    // Earlier deletions are purged only after the user has agreed, and before the new one is
    // parked. Undelete therefore brings back just the latest deletion.
    purgeDiscardedSurfacePrimitives();
    purgeDiscardedCurves();
    deleteSelectedSurfacePrimitives();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

void restoreParkedSurfacePrimitives() {
    // Counts on from the live records to the first null slot or the end of the table. With 3 live
    // records, slots 3 and 4 filled and slot 5 null, the count becomes 5.
    int32_t end = liveCount();
    while (end < modelTables.surfacePrimitiveCapacity && table()[end]) ++end;
    liveCount() = (int16_t)end;
}

void undeleteSurfacePrimitives() {
    restoreParkedSurfacePrimitives();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

void resetSurfacePrimitiveTable() {
    primitiveCreationMark = liveCount();
    // Null slots behind the live records end the parked run, so a later undelete finds nothing to
    // restore. The live records stay as they are.
    for (int32_t i = liveCount(); i < modelTables.surfacePrimitiveCapacity; ++i) table()[i] = nullptr;
    primitiveSettings.sphereRadius = 1.0;
    // Only the radii return to their defaults; net sizes and degrees keep their last settings.
    primitiveSettings.cylinderRadius1 = primitiveSettings.cylinderRadius2 = 1.0;
    primitiveSettings.torusRadius1 = 1.0;
    primitiveSettings.torusRadius2 = 2.0;
    displayControlCurve = 1;
    displayControlNet = displayHiddenRemoved = 0;
}

// Drawing feedback of the curve and primitive tools, and step back and step forward
// through the picks and the curves drawn since the tool was chosen.
// LEAST: the cursor guide lines, the axis-relative line overlay and the coordinate bar
// refresh arrive with the view aids; the markers are drawn as the model drawing draws them.
#include "geometry/curve_drawing_feedback.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "geometry/usage_marks.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "session/view_requests.h"

#include <cmath>

int32_t overlayPosition[2] = {0, 0};
// Value-initialised: the pointers start null and the counts at zero, while the option-menu fields
// take their defaults from the struct. The pick arrays come from ensurePickCapacity and the
// scratch curve from the first call of scratchCurve().
DrawingToolState DrawingTool = {};

namespace {

// Both pick arrays grow by this many entries at a time: index 0 gives 100 entries, index 100 gives
// 200.
constexpr int32_t pickStep = 100;

// Compares identity, not position: two different model points with equal coordinates count as
// different picks.
bool samePoint(const ModelPoint* a, const ModelPoint* b) { return a == b; }

// Draws into the main view while the body runs; nothing without a view window.
template <typename Body>
void drawInMainView(Body body) {
    // The body is skipped altogether here, so work that must happen without a window, such as
    // filling pickedPixels, has to stay outside it.
    if (!currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    body();
    endWindowDrawing();
}

PixelPoint windowPixel(const double* point) {
    int32_t pixel[2];
    projectPointToWindow(point, pixel);
    return PixelPoint{pixel[0], pixel[1]};
}

void drawMarkerAt(const double* point, int16_t type) {
    drawInMainView([&] { drawPointMarker(windowPixel(point), type); });
}

// Creates the scratch curve on first use, so the other functions go through here instead of
// reading DrawingTool.scratchCurve, which may still be null.
Curve* scratchCurve() {
    if (!DrawingTool.scratchCurve) resetScratchCurve();
    return DrawingTool.scratchCurve;
}

// Only the kind changes; the record stays allocated for the next preview. drawCurveToolFeedback
// draws construction lines only for a kind of 0 or more.
void hideScratchCurve() { scratchCurve()->kind = curveNone; }

// The picks of a surface tool as a preview primitive.
void rebuildPreviewPrimitive(int16_t pickCount) {
    // One preview record is kept and reused. Its old contents are released before the kind and
    // point counts are replaced, and the counts are set before initSurfacePrimitiveShape runs.
    if (!primitivePreview) primitivePreview = createSurfacePrimitiveRecord();
    SurfacePrimitive* preview = primitivePreview;
    freeSurfacePrimitiveContents(preview);
    preview->boundaryCurveCount = 0;
    preview->kind = DrawingTool.toolKind;
    if (preview->kind == primitiveFlatPlane) {
        preview->pointsInU = preview->pointsInV = 0;
        initSurfacePrimitiveShape(preview);
        copyPlaneCornerPicks(preview);
    } else if (isFreeFormPatchKind(preview->kind) && pickCount >= 3) {
        // The net size counts the intervals between points, so a size of 4 needs 5 points in that
        // direction.
        preview->pointsInU = (int16_t)(primitiveSettings.netSizeU + 1);
        preview->pointsInV = (int16_t)(primitiveSettings.netSizeV + 1);
        initSurfacePrimitiveShape(preview);
        buildInitialControlNet(preview, false);
    } else if (isAnalyticPrimitiveKind(preview->kind)) {
        initSurfacePrimitiveShape(preview);
    }
}

// Picking the same point twice in a row is the sign to finish a shape (see repickNextPoint), so a
// doubled last pick is not previewed as a new point. Fewer than two picks also give false.
bool lastTwoDiffer(int16_t pickCount) {
    ModelPoint** p = DrawingTool.pickedPoints;
    return pickCount >= 2 && !samePoint(p[pickCount - 1], p[pickCount - 2]);
}

void drawConstructionLines(const Curve* curve) {
    int16_t kind = curve->kind;
    // The range tests rely on the order of the kind constants: a kind inserted between two of
    // these bounds gets that group's construction lines. Kinds outside the groups draw none.
    if ((kind >= curveAcuteArc && kind <= curveCentreAngleArc) || kind == curveQuarterEllipse ||
        kind == curveHalfEllipse)
        drawArcRadii(curve);
    else if ((kind >= curveClockwiseCircle && kind <= curveCentreRadiusCircle) || kind == curveFullEllipse)
        drawArcStartRadius(curve);
    else if (kind >= curveBSpline && kind <= curveNurbs)
        drawControlPolygon(curve);
}

}  // namespace

// Takes a position, not a count: afterwards pickedPoints[index] may be written. Existing picks are
// kept and the new point entries are null; the pixel entries have no set value until
// drawPickedPointMarkers fills them.
void ensurePickCapacity(int32_t index) {
    DrawingToolState& tool = DrawingTool;
    if (index < tool.pickCapacity) return;
    int32_t grown = tool.pickCapacity;
    while (grown <= index) grown += pickStep;
    tool.pickedPoints = reallocateArray(tool.pickedPoints, grown);
    tool.pickedPixels = reallocateArray(tool.pickedPixels, grown);
    for (int32_t i = tool.pickCapacity; i < grown; ++i) tool.pickedPoints[i] = nullptr;
    tool.pickCapacity = tool.pixelCapacity = grown;
}

void startDrawingTool(int16_t kind, int16_t pointsToComplete) {
    DrawingToolState& tool = DrawingTool;
    // The purge runs before curveCount is read, so that toolStartCount and firstNewCurveIndex
    // describe the table as the purge leaves it.
    purgeDiscardedCurves();
    tool.toolKind = kind;
    tool.pointsToComplete = pointsToComplete;
    // Old pointers may remain in pickedPoints, but with pickHighWater at 0 step forward cannot
    // reach them.
    tool.pickCount = tool.markedCount = tool.pickHighWater = 0;
    tool.hoverPoint = nullptr;
    tool.toolStartCount = modelTables.curveCount;
    // -1 equals no curve count, so step back cannot reopen a curve finished before this tool was
    // started.
    tool.completedCount = -1;
    firstNewCurveIndex = modelTables.curveCount;
    ensurePickCapacity(0);
    resetScratchCurve();
}

// Changes the kind in the middle of a drawing without losing the picks: they are redrawn at once
// as a shape of the new kind.
void selectCurveToolKind(int16_t kind) {
    DrawingTool.toolKind = kind;
    scratchCurve()->kind = kind;
    if (primitivePreview) primitivePreview->kind = kind;
    if (DrawingTool.pickCount > 0)
        redrawDrawingFeedback(DrawingTool.pickCount, DrawingTool.pickCount, true, true);
}

void redrawDrawingFeedback(int16_t pickCount, int16_t markCount, bool markLast, bool clearWhenIncomplete) {
    if (currentViewWindow) invalidateWindow(currentViewWindow, false);
    drawCurveToolFeedback(pickCount, markCount, markLast, clearWhenIncomplete);
}

void drawNewSurfacePrimitive(const SurfacePrimitive* primitive) {
    if (!primitive) return;
    drawInMainView([&] {
        selectRubberBandPen();
        int32_t pu = primitive->pointsInU, pv = primitive->pointsInV;
        // Control points are stored with V running fastest, so point (i, j) is at i * pv + j. In a
        // 3 by 4 net, point (1, 2) is entry 6 and is joined to entry 7 in V and entry 10 in U.
        auto pixel = [&](int32_t k) { return windowPixel(primitive->controlPoints[k]); };
        for (int32_t i = 0; i < pu; ++i)
            for (int32_t j = 0; j < pv; ++j) {
                if (j + 1 < pv) drawScreenLine(pixel(i * pv + j), pixel(i * pv + j + 1));
                if (i + 1 < pu) drawScreenLine(pixel(i * pv + j), pixel((i + 1) * pv + j));
            }
        // Drawn also when the net is empty, so a primitive without control points still shows its
        // edges.
        for (int32_t b = 0; b < primitive->boundaryCurveCount; ++b) drawCurveGeometry(primitive->boundaryCurves[b]);
    });
}

// Previews the shape by the family of the tool kind, then draws the pick markers and last the
// construction lines, so that the markers lie over the shape. The scratch curve carries the result
// from the preview step to the construction lines.
void drawCurveToolFeedback(int16_t pickCount, int16_t markCount, bool markLast, bool clearWhenIncomplete) {
    if (pickCount <= 0) return;
    DrawingToolState& tool = DrawingTool;
    saveOverlayState(true);
    int16_t kind = tool.toolKind;
    ModelPoint** picks = tool.pickedPoints;
    bool primitiveShown = false;
    if (isControlNetKind(kind)) {
        // Two picks do not yet span a patch, so they are shown as a plain line; the net appears
        // from the third pick.
        if (pickCount < 3) {
            if (pickCount == 2)
                drawInMainView([&] {
                    selectRubberBandPen();
                    drawScreenLine(windowPixel(picks[0]->coordinates), windowPixel(picks[1]->coordinates));
                });
        } else if (lastTwoDiffer(pickCount)) {
            rebuildPreviewPrimitive(pickCount);
            primitiveShown = true;
        }
    } else if (kind == primitiveSphere || kind == primitiveCylinder || kind == primitiveTorus) {
        // A sphere drawn by radius needs only its first pick; the other cases need two different
        // last picks.
        bool byRadius = kind == primitiveSphere && sphereMode == sphereByRadius;
        if ((byRadius && pickCount >= 1) || lastTwoDiffer(pickCount)) {
            rebuildPreviewPrimitive(pickCount);
            primitiveShown = true;
        }
    } else if (kind == curveCentreRadiusCircle || lastTwoDiffer(pickCount)) {
        Curve* scratch = scratchCurve();
        // Set anew each time, because hideScratchCurve may have left curveNone here since the last
        // preview.
        scratch->kind = kind;
        evaluateCurveByKind(scratch, pickCount);
        drawInMainView([&] {
            selectRubberBandPen();
            drawCurveGeometry(scratch);
        });
    } else if (clearWhenIncomplete) {
        // Hiding the scratch curve also suppresses the construction lines below, which would
        // otherwise belong to the previous preview. Without the flag the earlier scratch curve
        // stays in use.
        hideScratchCurve();
    }
    if (primitiveShown) drawNewSurfacePrimitive(primitivePreview);
    if (!(kind == curveConstructionPlane && pickCount > 3)) drawPickedPointMarkers(markCount, markLast);
    if (pickCount >= 2 && scratchCurve()->kind >= 0)
        drawInMainView([&] {
            selectGreyPen();
            drawConstructionLines(scratchCurve());
        });
    saveOverlayState(false);
}

void drawPickedPointMarkers(int16_t markCount, bool markLast) {
    DrawingToolState& tool = DrawingTool;
    // Limits the loop to current picks; entries beyond pickCount are kept for step forward and may
    // be null.
    if (markCount > tool.pickCount) markCount = tool.pickCount;
    ensurePickCapacity(markCount);
    for (int16_t i = 0; i < markCount; ++i) {
        // Projected outside the drawing body, so the pixel is stored even when there is no view
        // window.
        tool.pickedPixels[i] = windowPixel(tool.pickedPoints[i]->coordinates);
        drawInMainView([&] { drawPointMarker(tool.pickedPixels[i], markerPicked); });
    }
    // The loop has already drawn the ordinary marker at this pixel; the last-pick marker goes on
    // top of it.
    if (markLast && markCount > 0)
        drawInMainView([&] { drawPointMarker(tool.pickedPixels[markCount - 1], markerLastPicked); });
    tool.markedCount = markCount;
}

void drawPointMarkerAt(const double* point) { drawMarkerAt(point, markerPicked); }
void drawLastPointMarkerAt(const double* point) { drawMarkerAt(point, markerLastPicked); }
void drawPointMarker6At(const double* point) { drawMarkerAt(point, markerSix); }
void drawPointMarker13At(const double* point) { drawMarkerAt(point, markerThirteen); }

void drawHighlightedPointMarker(const double* point) {
    drawInMainView([&] {
        selectHighlightPenAndBrush();
        drawPointMarker(windowPixel(point), markerLastPicked);
    });
}

// In front means z below 0, so a point exactly on the eye plane counts as behind. When the segment
// crosses the plane, from becomes the front end, which reverses the direction if q is the one in
// front. On false, from and to still hold the unclipped ends.
bool clipSegmentAtEyePlane(const double* p, const double* q, double* from, double* to) {
    bool pFront = p[2] < 0.0, qFront = q[2] < 0.0;
    for (int k = 0; k < 3; ++k) from[k] = p[k], to[k] = q[k];
    if (pFront && qFront) return true;
    if (!pFront && !qFront) return false;
    double dz = q[2] - p[2];
    if (std::fabs(dz) <= 1e-5) return false;
    const double* front = pFront ? p : q;
    const double* back = pFront ? q : p;
    // The share of the way from the front end to the plane z = 0. With front z = -2 and back z = 6
    // it is |-2 / 8| = 0.25, and the end lands at -2 + 0.25 * 8 = 0.
    double fraction = std::fabs(front[2] / (back[2] - front[2]));
    // The outputs must not share storage with p and q: when q is in front, from[k] is overwritten
    // before back[k], which is p[k], is read.
    for (int k = 0; k < 3; ++k) {
        from[k] = front[k];
        to[k] = front[k] + fraction * (back[k] - front[k]);
    }
    return true;
}

void drawControlPolygon(const Curve* curve) {
    // With two control points the polygon would be a single line, so it is left out; four points
    // give three lines.
    if (curve->controlPointCount <= 2) return;
    for (int32_t i = 1; i < curve->controlPointCount; ++i)
        drawScreenLine(windowPixel(curve->controlPoints[i - 1]), windowPixel(curve->controlPoints[i]));
}

void drawArcRadii(const Curve* curve) {
    // Either end point may be unset while the arc is still being picked; nothing is drawn until
    // the centre and both ends exist.
    if (curve->controlPointCount < 1 || !curve->endPoints[0] || !curve->endPoints[1]) return;
    PixelPoint centre = windowPixel(curve->controlPoints[0]);
    drawScreenLine(centre, windowPixel(curve->endPoints[0]->coordinates));
    drawScreenLine(centre, windowPixel(curve->endPoints[1]->coordinates));
}

void drawArcStartRadius(const Curve* curve) {
    if (curve->controlPointCount < 1 || !curve->endPoints[0]) return;
    drawScreenLine(windowPixel(curve->controlPoints[0]), windowPixel(curve->endPoints[0]->coordinates));
}

void drawAxisLine(const Curve* curve) {
    if (!curve->endPoints[0] || !curve->endPoints[1]) return;
    drawScreenLine(windowPixel(curve->endPoints[0]->coordinates), windowPixel(curve->endPoints[1]->coordinates));
}

// Lowers pickCount only: the pointer stays in pickedPoints and pickHighWater keeps its value,
// which is what lets repickNextPoint bring the pick back.
void dropLastPick() {
    DrawingToolState& tool = DrawingTool;
    tool.hoverPoint = nullptr;
    if (tool.pickCount > 0) tool.pickCount--;
    redrawDrawingFeedback(tool.pickCount, tool.pickCount, true, true);
    // With no picks left the redraw returns before it reaches its own hiding step, so the scratch
    // curve is hidden here.
    if (tool.pickCount == 0) hideScratchCurve();
}

// Takes the last finished shape out of its table and goes back to picking it, one step before
// completion. The pick pointers themselves are not rebuilt: pickedPoints must still hold them.
void reopenLastCurve() {
    DrawingToolState& tool = DrawingTool;
    int16_t kind = tool.toolKind;
    bool surfaceTool = isControlNetKind(kind) || isAnalyticPrimitiveKind(kind);
    // A surface tool may step back before any curve exists.
    Curve* last = modelTables.curveCount > 0 ? modelTables.curveTable[modelTables.curveCount - 1] : nullptr;
    int16_t picks = 0;
    if (kind == curvePoint || kind == curveStraightLine || (kind >= curveCubicSpline && kind <= curveBezier) ||
        kind == curveParabola || kind == curvePolyline) {
        if (!last) return;
        // Read from the finished curve before it is destroyed below. A curve of 5 control points
        // reopens with 4 picks.
        picks = (int16_t)(last->controlPointCount - 1);
        resizeCurveControlPoints(scratchCurve(), picks);
    } else if (isArcOrCircleKind(kind) || isEllipseKind(kind) || isControlNetKind(kind)) {
        picks = 2;
    } else if (kind == curveRectangle || kind == primitiveCylinder || kind == primitiveTorus) {
        picks = 1;
    }
    tool.pickCount = tool.markedCount = picks;
    if (surfaceTool && modelTables.surfacePrimitiveCount > 0) {
        int16_t slot = --modelTables.surfacePrimitiveCount;
        destroySurfacePrimitive(modelTables.surfacePrimitiveTable[slot]);
        modelTables.surfacePrimitiveTable[slot] = nullptr;
    } else {
        // Needs at least one curve, which stepBackInCurveTool has checked. With 7 curves, slot 6
        // is destroyed and the count becomes 6.
        int32_t slot = --modelTables.curveCount;
        destroyCurve(modelTables.curveTable[slot]);
        modelTables.curveTable[slot] = nullptr;
    }
    tool.hoverPoint = nullptr;
    scratchCurve()->kind = kind;
    // The flag is cleared just for this redraw request and put back right after it, so the user's
    // view setting is unchanged.
    uint8_t openGl = openGlViewFlag;
    openGlViewFlag = 0;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    openGlViewFlag = openGl;
    drawCurveToolFeedback(tool.pickCount, tool.pickCount, true, false);
}

// Tries the smallest step first: drop a pick, then reopen the curve just completed, then park a
// curve drawn since the tool started. It beeps when none applies.
void stepBackInCurveTool() {
    DrawingToolState& tool = DrawingTool;
    int32_t count = modelTables.curveCount;
    if (tool.pickCount > 0) {
        dropLastPick();
        // Once a pick is dropped, later steps back no longer reopen the last curve; with no picks
        // left they park it instead.
        tool.completedCount = -1;
        if (openGlViewFlag) requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay, false, false);
    } else if (count > 0 && count == tool.completedCount) {
        reopenLastCurve();
    } else if (count > tool.toolStartCount) {
        parkCurveAt(count - 1);
        // Stepping forward makes the same swap, so one step back and one forward return the stage
        // lists to where they were.
        swapStageListBackups();
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    } else {
        beepWarning();
    }
}

bool canStepBackInCurveTool() {
    const DrawingToolState& tool = DrawingTool;
    int32_t count = modelTables.curveCount;
    // Must stay in step with the three branches of stepBackInCurveTool, or Undo would be offered
    // where the step only beeps.
    return tool.pickCount > 0 || (count > 0 && count == tool.completedCount) || count > tool.toolStartCount;
}

bool canStepForwardInCurveTool() {
    // The same two tests as in stepForwardInCurveTool. With firstNewCurveIndex at 15, a count of
    // 13 can step forward and a count of 14 cannot.
    return modelTables.curveCount < firstNewCurveIndex - 1 || DrawingTool.pickCount < DrawingTool.pickHighWater;
}

void repickNextPoint() {
    DrawingToolState& tool = DrawingTool;
    // The caller must have checked pickCount < pickHighWater; otherwise this entry may be null or
    // left from an earlier shape.
    ModelPoint* next = tool.pickedPoints[tool.pickCount];
    tool.hoverPoint = next;
    tool.pickCount++;
    int16_t n = tool.pickCount;
    // The completion test follows the increment, so it includes the point just restored. A doubled
    // point finishes the shape even when the kind has no pick count to reach.
    bool doubled = n >= 2 && tool.pickedPoints[n - 1] == tool.pickedPoints[n - 2];
    if (doubled || arePicksComplete()) {
        if (isControlNetKind(tool.toolKind) || isAnalyticPrimitiveKind(tool.toolKind)) {
            primitiveShapeKind = tool.toolKind;
            createSurfacePrimitiveFromPicks();
        } else {
            completeDrawnCurve();
        }
        return;
    }
    // The scratch curve may have been hidden when the picks were stepped back; the second pick
    // gives it its kind again.
    if (n == 2) scratchCurve()->kind = tool.toolKind;
    redrawDrawingFeedback(n, n, true, true);
}

void stepForwardInCurveTool() {
    DrawingToolState& tool = DrawingTool;
    if (modelTables.curveCount < firstNewCurveIndex - 1) {
        // The table is given room before the count is raised, so the count never exceeds the
        // capacity.
        ensureCurveTableCapacity(modelTables.curveCount + 1);
        modelTables.curveCount++;
        swapStageListBackups();
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    } else if (tool.pickCount < tool.pickHighWater) {
        repickNextPoint();
    } else {
        beepWarning();
    }
}

void endDrawingStep() {
    DrawingToolState& tool = DrawingTool;
    // Picks were stepped back and not restored. Lowering the high-water mark gives them up, so
    // step forward can no longer bring them back.
    if (tool.pickCount < tool.pickHighWater) {
        markUsedModelPoints();
        tool.pickHighWater = tool.pickCount;
        if (tool.pickCount < 2) hideScratchCurve();
    }
    if (purgeDiscardedCurves()) resetScratchCurve();
}

// With true, copies the current overlay position; with false, zeroes the copy. overlayPosition
// itself is not written in either case.
void saveOverlayState(bool save) {
    if (save) {
        DrawingTool.savedOverlay[0] = overlayPosition[0];
        DrawingTool.savedOverlay[1] = overlayPosition[1];
    } else {
        DrawingTool.savedOverlay[0] = DrawingTool.savedOverlay[1] = 0;
    }
}

void restoreCursorCoordinates() {
    DrawingToolState& tool = DrawingTool;
    // Without a snap the cursor coordinates stay as they are, since snappedCoordinates may belong
    // to an earlier position.
    if (!tool.cursorSnapped) return;
    for (int k = 0; k < 3; ++k) tool.cursorCoordinates[k] = tool.snappedCoordinates[k];
}

void storeCursorCoordinates() {
    DrawingToolState& tool = DrawingTool;
    for (int k = 0; k < 3; ++k) {
        // The difference is taken before storedCursor is overwritten, otherwise it would always be
        // 0. A stored 2 and a cursor at 5 give a difference of 3 and a stored 5.
        tool.storedDifference[k] = tool.cursorCoordinates[k] - tool.storedCursor[k];
        tool.storedCursor[k] = tool.cursorCoordinates[k];
    }
}

bool isPointNotNearerThan(const double* p, const double* reference) {
    double screen[3];
    projectPointToScreen(p, screen, 3);
    // Allows a depth tolerance of 1: against a reference depth of 50, a point at 49 still passes
    // and one at 48.9 does not.
    return !(screen[2] < reference[2] - 1.0);
}

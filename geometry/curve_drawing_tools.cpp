// The curve drawing tools, and the picks of a working plane's three points (tool -51),
// which the "Construct Plane" panel registers.
#include "geometry/curve_drawing_tools.h"

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_tool_windows.h"
#include "geometry/divide_menu.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "geometry/relative_lines.h"
#include "geometry/usage_marks.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/views.h"
#include "graphics/views/working_planes.h"
#include "mesh/mesh_menus.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/pointer_polling.h"
#include "shell/view_menu.h"

#include <algorithm>
#include <cstdlib>

uint8_t coarseSnapOn = 0;

namespace {

// The point picked last by a drawing tool; looked up in the point table before each use,
// since an undo or a purge can take it away.
ModelPoint* lastAcceptedPoint = nullptr;

bool isStillAPoint(const ModelPoint* point) {
    for (int32_t i = 0; i < modelTables.pointCount; ++i)
        if (modelTables.pointTable[i] == point) return true;
    return false;
}

// The face of the XY plane that takes the picks beside the grid box.
constexpr int16_t xyDrawingFace = 2;

// Splines take picks until their last pick is clicked again, or up to the most a curve takes.
constexpr int16_t openEndedPickCount = maximumCurvePicks;

bool isDrawingToolCode(int16_t tool) {
    return (tool >= toolStraightLine && tool <= toolRectangle) || tool == toolPlanePointPick;
}

// A working plane takes three points; the panel, not a fourth pick, completes it.
constexpr int16_t planePointCount = 3, planeCornerCount = 5;

// The kinds of the Curve tool: they take picks until the last one is clicked again.
bool isOpenEndedKind(int16_t kind) { return kind >= curveCubicSpline && kind <= curvePolyline; }

// A click near the last pick offers it again, except in a NURBS curve.
bool offersLastPickAgain(int16_t kind) { return isOpenEndedKind(kind) && kind != curveNurbs; }

bool isBuiltKind(int16_t kind) {
    return kind == curveStraightLine || isArcOrCircleKind(kind) || isPlainEllipseKind(kind) ||
           isOpenEndedKind(kind) || kind == curveRectangle || kind == curveConstructionPlane;
}

int16_t kindOfTool(int16_t tool) {
    switch (tool) {
    case toolStraightLine: return curveStraightLine;
    case toolCircle: return circleMode;
    case toolEllipse: return ellipseMode;
    case toolCurve: return curveKind;
    case toolPlanePointPick: return curveConstructionPlane;
    default: return curveRectangle;
    }
}

int16_t picksOfKind(int16_t kind) {
    if (kind == curveConstructionPlane) return planeCornerCount;
    if (kind == curveCentreRadiusCircle) return 2;
    if (kind == curveCentreAngleArc) return 2;
    // By centre, the third pick only gives the plane: a flat model needs none.
    bool byCentre = kind == curveAcuteArc || kind == curveClockwiseArc || kind == curveCounterClockwiseArc ||
                    kind == curveClockwiseCircle || kind == curveCounterClockwiseCircle;
    if (byCentre && analysisSetup.CoordinateCount < 3) return 2;
    if (isOpenEndedKind(kind)) return openEndedPickCount;
    if (kind == curveStraightLine || kind == curveRectangle) return 2;
    return 3;
}

struct Nearest {
    int32_t best;
    const double* coordinates = nullptr;
    ModelPoint* point = nullptr;
    void offer(PixelPoint cursor, int32_t x, int32_t y, const double* c, ModelPoint* p) {
        int32_t d = std::max(std::abs(x - cursor.x), std::abs(y - cursor.y));
        if (d >= best) return;
        best = d;
        coordinates = c;
        point = p;
    }
    void offerModel(PixelPoint cursor, const double* c, ModelPoint* p) {
        int32_t w[2];
        projectPointToWindow(c, w);
        offer(cursor, w[0], w[1], c, p);
    }
};

// The constrained line takes its end point from the construction: at once from the start
// point, or from the second pick when the length is set by it. A failed construction
// refuses the pick. A base mode without its base curve draws free lines.
void pressConstrainedLine(ModelPoint* point) {
    DrawingToolState& state = DrawingTool;
    bool single = isRelativeLineSinglePick();
    if (!single && !(isRelativeLineSecondPick() && state.pickCount == 1)) {
        if (addDrawingPick(point)) requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
        return;
    }
    bool made = single ? computeRelativeLineFromStart(point->coordinates)
                       : computeRelativeLineToSecondPoint(state.pickedPoints[0]->coordinates, point->coordinates);
    if (!made) {
        if (single) resetScratchCurve();
        return;
    }
    if (single) addDrawingPick(point);
    double end[3] = {relativeLine.candidateA[0], relativeLine.candidateA[1], relativeLine.candidateA[2]};
    if (addDrawingPick(findOrAddPoint(end))) requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    updateRelativeLineFlipButton();
}

}  // namespace

namespace {

// The depth of the grid plane under the pixel, when the pointer is on one: what lies
// behind it is hidden there and is no target.
struct GridCover {
    bool onPlane = false;
    double depth = 0;
    bool hides(const double* c) const {
        if (!onPlane) return false;
        double screen[3];
        projectPointToScreen(c, screen, 3);
        return screen[2] < depth - 1e-5;
    }
};

GridCover gridCoverAt(int32_t x, int32_t y) {
    GridCover cover;
    if (!gridPlanes.gridShown) return cover;
    int16_t face = findGridFaceUnderCursor(x, y);
    double p[3];
    if (face < 0 || intersectCursorWithGridFace(x, y, face, p) == 0) return cover;
    double screen[3];
    projectPointToScreen(p, screen, 3);
    cover.onPlane = true;
    cover.depth = screen[2];
    return cover;
}

// The nearest pick target of the pixel, as snapPickPoint describes it.
Nearest nearestPickTarget(int32_t x, int32_t y, double grid[3], int16_t* gridFace = nullptr) {
    PixelPoint cursor{x, y};
    Nearest nearest{coarseSnapOn ? coarseSnapTolerance : pickState.pickTolerance};
    GridCover cover = gridCoverAt(x, y);
    auto offerModel = [&](const double* c, ModelPoint* p) {
        if (!cover.hides(c)) nearest.offerModel(cursor, c, p);
    };
    for (int32_t i = 0; i < modelTables.pointCount; ++i)
        offerModel(modelTables.pointTable[i]->coordinates, modelTables.pointTable[i]);
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        for (const Curve* s = modelTables.curveTable[i]; s; s = s->next)
            for (int32_t k = 0; k < s->controlPointCount; ++k) offerModel(s->controlPoints[k], nullptr);
    // The nets of the surface primitives, so that curves can be drawn onto a patch.
    for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) {
        const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[i];
        for (int32_t k = 0; k < primitive->controlPointCount; ++k) offerModel(primitive->controlPoints[k], nullptr);
    }
    countNodeUsers();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node->useCount > 0 && !cover.hides(node->coordinates))
            nearest.offer(cursor, (int32_t)node->screenCoordinates[0], (int32_t)node->screenCoordinates[1],
                          node->coordinates, nullptr);
    }
    // On a grid plane the grid point under the pointer stands in for the last pick.
    DrawingToolState& tool = DrawingTool;
    if (offersLastPickAgain(tool.toolKind) && tool.pickCount > 0 && !cover.onPlane)
        nearest.offerModel(cursor, tool.pickedPoints[tool.pickCount - 1]->coordinates,
                           tool.pickedPoints[tool.pickCount - 1]);
    if (gridPlanes.gridShown && threeDCursorShown) nearest.offerModel(cursor, threeDCursorPosition, nullptr);
    int16_t face = -1;
    if (snapPixelToGrid(x, y, grid, &face)) nearest.offerModel(cursor, grid, nullptr);
    if (gridFace) *gridFace = face;
    return nearest;
}

// The hover shows where a click would land: the coordinate tip, or else the cursor
// marker, at the target's pixel; nothing there takes them off.
void showHoverOfTarget(const Nearest& nearest) {
    PixelPoint at{-10000, -10000};
    if (nearest.coordinates) {
        int32_t w[2];
        projectPointToWindow(nearest.coordinates, w);
        at = PixelPoint{w[0], w[1]};
    }
    // Only one of the two shows; neither when both aids are off.
    moveCursorMarker(!showObjectTip && markObjectUnderCursor ? at : PixelPoint{-10000, -10000});
    showCoordinateTip(showObjectTip ? at.x : -10000, at.y, nearest.coordinates);
}

}  // namespace

namespace {

// The target of a pick at the pixel, not yet made a model point: an existing point, or
// coordinates. A target on the grid keeps the grid around it.
struct PickTarget {
    bool found = false;
    ModelPoint* point = nullptr;
    double coordinates[3] = {0, 0, 0};
};

PickTarget findPickTarget(int32_t x, int32_t y, bool showIt) {
    double grid[3];
    int16_t face = -1;
    Nearest nearest = nearestPickTarget(x, y, grid, &face);
    if (showIt) showHoverOfTarget(nearest);
    PickTarget target;
    if (!nearest.coordinates) return target;
    target.found = true;
    target.point = nearest.point;
    for (int k = 0; k < 3; ++k) target.coordinates[k] = nearest.coordinates[k];
    if (!nearest.point && nearest.coordinates == grid) adaptGridToPoint(face, target.coordinates);
    return target;
}

ModelPoint* pointOfTarget(PickTarget& target) {
    if (!target.found) return nullptr;
    return target.point ? target.point : findOrAddPoint(target.coordinates);
}

}  // namespace

ModelPoint* trackSnappedPick(PixelPoint cursor) {
    saveGridSettings();
    PickTarget target = findPickTarget(cursor.x, cursor.y, false);
    PixelPoint last = cursor;
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        target = findPickTarget(p.x, p.y, true);
    }
    if (restoreGridSettings()) requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, false);
    return pointOfTarget(target);
}

ModelPoint* snapPickPoint(int32_t x, int32_t y) {
    PickTarget target = findPickTarget(x, y, false);
    return pointOfTarget(target);
}

void showSnapPointHover(int32_t x, int32_t y) {
    if (x < 0 || y < 0) return;
    double grid[3];
    showHoverOfTarget(nearestPickTarget(x, y, grid));
}

bool snapCursorToPoint(int32_t x, int32_t y) {
    DrawingToolState& tool = DrawingTool;
    double grid[3], plane[3];
    Nearest nearest = nearestPickTarget(x, y, grid);
    if (x >= 0 && y >= 0) showHoverOfTarget(nearest);
    // Only a target that exists already counts as snapped: a grid point is where the
    // pointer is, not an object under it.
    tool.cursorSnapped = nearest.coordinates && nearest.coordinates != grid ? 1 : 0;
    const double* at = nearest.coordinates;
    if (!at) {
        int16_t face = findGridFaceUnderCursor(x, y);
        if (face < 0) face = defaultGridFace >= 0 ? defaultGridFace : xyDrawingFace;
        if (intersectCursorWithGridFace(x, y, face, plane) == 0) return false;
        at = plane;
    }
    for (int k = 0; k < 3; ++k) tool.cursorCoordinates[k] = at[k];
    if (tool.cursorSnapped)
        for (int k = 0; k < 3; ++k) tool.snappedCoordinates[k] = at[k];
    // A flat model has no third coordinate.
    if (analysisSetup.CoordinateCount < 3) tool.cursorCoordinates[2] = 0;
    return true;
}

bool startCurveDrawingTool(int16_t tool) {
    if (!isDrawingToolCode(tool)) return false;
    int16_t kind = kindOfTool(tool);
    startDrawingTool(kind, picksOfKind(kind));
    // Beside the grid box the picks stay in the XY plane.
    defaultGridFace = xyDrawingFace;
    // Every drawing tool picks on the grid: a command that hid it gives it back.
    setGridHiddenAndRedraw(0);
    rememberGridPlanesAtToolStart();
    firstNewCurve = modelTables.curveCount;
    if (tool == toolCircle) enterCircleMode(kind);
    if (tool == toolCurve) enterCurveKind(kind);
    // The Line menu of the constraints stands in the bar while the tool is current; the
    // plane's point picking shares it with the Straight Line tool.
    if (tool == toolStraightLine || tool == toolPlanePointPick) {
        if (MenuRef line = getBoundSubmenu(menuLineConstraint)) {
            removeMenuFromMenuBar(menuLineConstraint);
            insertMenuBarPopup(line);
            checkLineConstraintMenu(line);
            redrawMenuBar();
        }
    }
    if (tool == toolStraightLine && relativeLine.mode != relativeNone) openRelativeLineDialog();
    return true;
}

namespace {

// Whether the picks so far make a curve of the kind, as leaving the tool takes them.
bool isCurveInputComplete(int16_t kind, int16_t n) {
    if (n <= 0 || kind == curveConstructionPlane) return false;
    bool arcByThreePoints = kind == curveAcuteArc || kind == curveClockwiseArc || kind == curveCounterClockwiseArc ||
                            kind == curveThreePointArc || kind == curveClockwiseCircle ||
                            kind == curveCounterClockwiseCircle || kind == curveThreePointCircle;
    if (arcByThreePoints) return n >= (analysisSetup.CoordinateCount < 3 ? 2 : 3);
    if (isEllipseKind(kind)) return n == 3;
    if (kind == curveStraightLine || kind == curveCentreAngleArc || isOpenEndedKind(kind) || kind == curveRectangle)
        return n >= 2;
    return true;
}

// Leaving the tool with the picks of a whole curve makes it; picks an undo or a new model
// took away make nothing.
void finishPicksOnLeave() {
    DrawingToolState& state = DrawingTool;
    if (!isBuiltKind(state.toolKind) || !isCurveInputComplete(state.toolKind, state.pickCount)) return;
    for (int16_t i = 0; i < state.pickCount; ++i)
        if (!state.pickedPoints[i] || !isStillAPoint(state.pickedPoints[i])) return;
    completeDrawnCurve();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    refreshCurveDivisionWindow();
}

}  // namespace

bool leaveCurveDrawingTool(int16_t tool) {
    if (!isDrawingToolCode(tool)) return false;
    if (!(tool == toolStraightLine && lineConstraintKind != lineConstraintNone)) finishPicksOnLeave();
    resetScratchCurve();
    firstNewCurve = modelTables.curveCount;
    if (tool == toolCircle) leaveCircleMode(circleMode);
    if (tool == toolCurve) leaveCurveKind(curveKind);
    if (tool == toolStraightLine) closeRelativeLineDialog();
    if (tool == toolStraightLine || tool == toolPlanePointPick) {
        removeMenuFromMenuBar(menuLineConstraint);
        redrawMenuBar();
    }
    return true;
}

bool pressCurveDrawingTool(int16_t tool) {
    if (!isDrawingToolCode(tool)) return false;
    DrawingToolState& state = DrawingTool;
    int16_t kind = kindOfTool(tool);
    if (kind != state.toolKind) startDrawingTool(kind, picksOfKind(kind));
    if (!isBuiltKind(kind)) {
        reportCommandNotAvailable("Drawing this kind of curve");
        return true;
    }
    PixelPoint cursor = cursorPointInView();
    // The curve made last is no longer shown selected once the next pick starts.
    if (modelTables.curveCount > 0) modelTables.curveTable[modelTables.curveCount - 1]->selected = 0;
    ModelPoint* point = trackSnappedPick(cursor);
    if (!point) return true;
    placeCurveDrawingPick(kind, point);
    // Relative values, read out or typed, count from the point clicked last.
    for (int k = 0; k < 3; ++k) state.cursorCoordinates[k] = point->coordinates[k];
    storeCursorCoordinates();
    return true;
}

bool pressCurveDrawingToolAt(int16_t tool, const double* coordinates) {
    if (!isDrawingToolCode(tool)) return false;
    int16_t kind = kindOfTool(tool);
    if (kind != DrawingTool.toolKind) startDrawingTool(kind, picksOfKind(kind));
    if (!isBuiltKind(kind)) {
        reportCommandNotAvailable("Drawing this kind of curve");
        return true;
    }
    double c[3] = {coordinates[0], coordinates[1], coordinates[2]};
    placeCurveDrawingPick(kind, findOrAddPoint(c));
    return true;
}

void placeCurveDrawingPick(int16_t kind, ModelPoint* point) {
    DrawingToolState& state = DrawingTool;
    if (kind == curveConstructionPlane) {
        if (state.pickCount >= planePointCount) {
            beepWarning();
            return;
        }
        if (addDrawingPick(point)) requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
        updateToolWindowOkButton();
        return;
    }
    // Clicking the last pick of a spline again ends it.
    if (isOpenEndedKind(kind) && state.pickCount >= 2 && state.pickedPoints[state.pickCount - 1] == point) {
        completeDrawnCurve();
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
        refreshCurveDivisionWindow();
        return;
    }
    if (kind == curveStraightLine && lineConstraintKind != lineConstraintNone) {
        pressConstrainedLine(point);
        return;
    }
    lastAcceptedPoint = point;
    if (addDrawingPick(point)) {
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
        refreshCurveDivisionWindow();
    }
    updateToolWindowOkButton();
    // A sweep panel may be waiting for its axis to be drawn.
    routePickToMeshCommand();
}

bool finishPickOnReturn(int16_t tool) {
    if (!isDrawingToolCode(tool)) return false;
    DrawingToolState& state = DrawingTool;
    // Return registers a working plane's three points, as the panel's button does.
    if (state.toolKind == curveConstructionPlane) {
        if (state.pickCount >= planePointCount && constructPlanePanel)
            handleConstructPlaneCommand(planeRegisterButton);
        return true;
    }
    if (!isOpenEndedKind(state.toolKind) || state.pickCount < 2) return true;
    completeDrawnCurve();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    refreshCurveDivisionWindow();
    updateToolWindowOkButton();
    return true;
}

bool repeatLastPickedPoint(int16_t tool) {
    if (!isDrawingToolCode(tool)) return false;
    if (!lastAcceptedPoint || !isStillAPoint(lastAcceptedPoint)) {
        lastAcceptedPoint = nullptr;
        return false;
    }
    int16_t kind = kindOfTool(tool);
    if (kind != DrawingTool.toolKind) startDrawingTool(kind, picksOfKind(kind));
    if (!isBuiltKind(kind)) return true;
    placeCurveDrawingPick(kind, lastAcceptedPoint);
    return true;
}

// The Reshape curve tool: a picked curve chain shows its end points and control points as
// handles; a dragged handle reshapes the curve (moves it with Shift, resizes it with Alt or
// "Resize Curve"), a double click on
// a spline inserts a control point where it was clicked, Edit > Clear deletes the picked
// one, and Edit > Undo and Redo take the last move back and forth. The curve is changed in
// its table slot; its nodes keep their places along it as fractions of its length. With
// Caps Lock on during a landed drag, the chain as picked comes back as a separate curve,
// without nodes, when the target is let go.
#pragma once

#include <cstdint>

struct Curve;

struct CurveReshapeState {
    Curve* target;              // first segment of the chain under the tool, or null
    Curve* handleSegment;       // the segment that owns the picked handle
    int16_t endIndex;           // picked end point: 0 start, 1 end; -1 none
    int16_t controlIndex;       // picked control point; -1 none
    double handlePosition[3];
    double dragStartPosition[3];
    double redoPosition[3];
    double resizeCentre[3];     // what a resize scales about: the middle of the chain's box
    int16_t behaviour;          // 1 reshape, 2 move, 3 resize
    uint8_t modified;           // a move has changed the target
    uint8_t moved;              // 1: the last step was a handle move; 2: Undo took it back
    uint8_t keepSource;         // the chain as picked is appended again when let go
    // Asked after every landed move of the target: the shell's answer re-solves the shown
    // member diagrams for the new shape.
    void (*afterLandedMove)(Curve* chain) = nullptr;
};
extern CurveReshapeState curveReshape;
// Called with the chain's first segment after a move reshaped it.
extern void (*curveChangedHook)(Curve* curve);

void startCurveReshapeTool();
void pressCurveReshapeTool();
void leaveCurveReshapeTool();
// An open B-spline or NURBS window closes; a picked B-spline or NURBS curve opens its own
// window with the curve's degree as the current one.
void reopenSplinePanelForTarget(const Curve* picked);
// The chain's ends follow the model points at their new places and its nodes its shape.
void finishCurveReshapeTarget();
// The handle of the target under the pointer (pixels, the larger of |dx| and |dy| within
// the pick tolerance); of equally near handles the one tested first.
bool pickCurveReshapeHandle();
// One step to a pointer pixel: model points, other curves' control points, the grid.
bool moveCurveReshapeHandleTo(int32_t x, int32_t y);
void applyCurveReshapeBehaviour();
// Shift moves, Alt resizes, else the Reshape menu's choice.
int16_t chooseCurveReshapeBehaviour();
// The handle's segment rebuilt by its kind through the moved handle, and every other segment
// of the chain that shares a moved end after it.
void reshapeByMovedPoint();
// The chain as picked scaled about the resize centre by the handle's move away from it.
void resizeCurveTarget();
// The middle of the box over the picked chain's control points (arcs, circles and ellipses:
// their ends and the ends' reflections through the centre).
void computeCurveResizeCentre();
// Control-point curves: the end points follow their first and last control points
// (controlIndex -1: a moved end point goes into its control point).
void syncControlPointEnds(Curve* curve, int16_t controlIndex);
// The arc about its centre: a moved end sets the radius and the other end slides along its
// radius onto the new circle (endIndex 0 or 1); a moved centre (-1) is held on the chord's
// perpendicular bisector. The sweep is kept non-negative, the axis giving the sense.
void rebuildArcKeepingCentre(Curve* arc, int16_t endIndex);
// The rectangle squared again from the moved corner and the one opposite it
// (controlIndex -1: from a moved end point).
void rebuildRectangle(Curve* rectangle, int16_t controlIndex);
// A double click within 5 pixels of a spline's display polyline adds a control point there;
// false when nothing was added.
bool insertReshapeControlPoint();
// Edit > Clear: the picked control point of a spline or polyline goes; false when none could.
bool deleteReshapeControlPoint();
// The picked handle to coordinates typed into the coordinate bar or the Input box (offsets
// from the previous point in relative mode) under the behaviour of the last press; false
// when no handle is picked.
bool applyTypedCurveReshapePoint(const double typed[3]);
void undoCurveReshapeDrag();
void redoCurveReshapeDrag();
// The view redrawn with the target in the highlight pen and its handle marks.
void showCurveReshapeTarget(bool marked);
void repaintCurveReshapeTarget();

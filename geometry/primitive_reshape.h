// The handles of the surface primitive under the Reshape tool: its end points and control
// points, dragged in the view with snapping or moved to a typed point, and the Undo and
// Redo of the last move. The primitive is changed in its table slot; what it was when
// picked is kept aside until it is let go (and appended again as a separate primitive when
// Caps Lock was on during a move).
#pragma once

#include <cstdint>

struct Curve;
struct ModelPoint;
struct SurfacePrimitive;

// Shared by the primitive and the curve Reshape tools. The snap target nearest the pixel
// (the larger of |dx| and |dy|, within the pick tolerance) is written into handle: model
// points, control points of curves and primitives, nodes in use (with "Stick To Node"), the
// 3-D cursor and, with the grid shown,
// the grid point, which the handle follows even off every target. The tool's own points,
// curves and primitive are skipped: they would hold the handle back. True on a hit.
bool snapReshapeHandle(int32_t x, int32_t y, double handle[3], bool (*isOwnPoint)(const ModelPoint*),
                       bool (*isOwnCurve)(const Curve*), const SurfacePrimitive* ownPrimitive);
// The resize of a handle moved from p to handle about the centre: the factor along the axis
// on which the handle moved the most clearly away from the centre, and the offset that
// keeps the handle under the pointer. With no such axis the factor is 1 when the handle is
// still at p, else 0 and the handle goes back to p.
bool computeResizeFactor(const double p[3], const double centre[3], double handle[3], double offset[3],
                         double* factor);
// (from - centre)·factor + centre + offset.
void mapResizedPoint(const double from[3], double to[3], const double centre[3], const double offset[3],
                     double factor);
// The yellow note in the view's lower right corner that the original will be kept.
void showKeepSourceNote();
// Follows the pointer while the button is held, each new pixel to moveTo (the press itself
// is no motion); true when the last step landed.
bool followReshapeDrag(bool (*moveTo)(int32_t x, int32_t y));

struct PrimitiveReshapeState {
    SurfacePrimitive* target;   // the primitive under the tool, or null
    int16_t endIndex;           // picked end point: 0 first, 1 second; -1 none
    int16_t controlIndex;       // picked control point; -1 none
    double handlePosition[3];
    double dragStartPosition[3];
    double redoPosition[3];
    double resizeCentre[3];
    int16_t behaviour;          // 1 reshape, 2 move, 3 resize
    uint8_t modified;           // a move has changed the target
    uint8_t keepSource;         // the primitive as picked is kept beside the changed one
    uint8_t moved;              // the last step of the tool was a handle move (Undo takes it back)
    uint8_t panelDriven;        // the target was just made by a primitive tool: nothing is kept aside
};
extern PrimitiveReshapeState primitiveReshape;

// The picked primitive becomes the target; what it is now is kept aside.
void beginPrimitiveReshape(SurfacePrimitive* primitive);
// The primitive a primitive tool made last becomes the target, its handles shown: a press
// on one drags it, a press elsewhere lets it go. It was made, not picked, so letting it go
// never appends a copy.
void beginPrimitivePanelReshape();
// The target's edges and points follow it, the kept state is freed or appended again.
void finishPrimitiveReshape();
// The handle of the target under the pointer (pixels, the larger of |dx| and |dy| within the
// pick tolerance); an end point wins over a control point equally near.
bool pickReshapeHandle();
// Shift moves the whole primitive, Alt resizes it, else the Reshape menu's choice.
int16_t chooseReshapeBehaviour();
// Runs while the button is held; true when the handle landed somewhere new.
bool dragReshapeHandle();
// One step to a pointer pixel; true when a point, control point or grid point was hit.
bool moveReshapeHandleTo(int32_t x, int32_t y);
void applyReshapeBehaviour();
// The view redrawn with the target in the highlight pen, its handles and, when marked, the
// picked handle; drawReshapeTarget draws into the drawing begun by the caller.
void showReshapeTarget(bool marked);
void drawReshapeTarget();
// The view's paint: the target drawn again over the view image.
void repaintReshapeTarget();
// The handle to typed coordinates (offsets from the previous point in relative mode);
// false when no handle is picked.
bool applyTypedReshapePoint(const double typed[3]);
// The handle to a point in model coordinates.
bool applyReshapePointAt(const double point[3]);
void undoReshapeDrag();
void redoReshapeDrag();
// The rules of the three behaviours.
void rebuildPrimitive(SurfacePrimitive* primitive, int16_t controlIndex);
void moveReshapeTarget();
void resizeReshapeTarget();
void computeResizeCentre();

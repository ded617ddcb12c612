// How a curve leaves the model: the parked tail of the curve table that makes removals
// undoable, the purge that makes them final, destruction with everything that refers
// to a curve, the unused-curve passes, the merging of curves through the same nodes,
// and the Delete command on selected curves with its refusals.
#pragma once

#include <cstdint>

struct Curve;

// The curve count when the running command began: curves from it on are that command's.
extern int32_t firstNewCurveIndex;
// What the last replacing command did, for swapCurveVersionBlocks: curves it added and
// curves it parked.
extern int32_t curvesAddedByLastAction, curvesParkedByLastAction;
// The remembered segment length of the drawing tools, 1.0 after a reset.
extern double rememberedSegmentLength;

// Parks the live curve of the slot at the head of the parked tail; returns it.
Curve* parkCurveAt(int32_t slot);
// Parks, from the last live curve, every curve neither in use nor standalone.
void parkUnusedCurves();
// Brings the whole parked tail back.
void restoreParkedCurves();
// The same, then the views are redrawn and the stage lists swapped with their copies.
void restoreParkedCurvesAndRedraw();
// Purges, then parks every curve the running command created, and redraws.
void cancelNewCurves();
// Undo and redo of commands that replace curves: exchanges the curves the last action
// added with those it parked; a second call reverses the first.
void swapCurveVersionBlocks();
// Frees the contents of every segment but keeps the records and links.
void clearCurveContents(Curve* curve);
// Frees a record that never entered the table (a clipboard or import copy).
void discardCurveRecord(Curve* curve);
// Destroys a live curve and closes its slot; returns the former slot, -1 when not live.
int32_t destroyCurveInTable(Curve* curve);
void destroyUnusedCurves();
void destroyAllCurves();
// Model reset: the parked curves are forgotten without being freed.
void resetCurveTableMarks();
// The head takes over the shape of the segment after it, which is freed with the
// head's own former shape.
void absorbNextSegment(Curve* head);
// The same exchange, without the free: the successor's record, now holding the head's
// former shape and out of the chain, is returned (null when the head has no successor).
Curve* detachAbsorbedSegment(Curve* head);

// Chains through the same positive number of nodes segment by segment, each forwards
// or backwards; unmeshed segments never match.
bool isSameCurveNodes(const Curve* a, const Curve* b);
// Every curve that runs through the same nodes as an earlier one is replaced by it.
void mergeDuplicateCurves();
// A meshed chain rebuilt as one segmented curve through its nodes.
void flattenCurveChain(Curve* curve);
// A rectangle replaced by four straight curves. False, with nothing changed, when it is
// no rectangle or a list of fixed length naming it has no room for the sides.
bool explodeRectangleCurve(Curve* rectangle);
// The notice for rectangles left whole because such a list was full.
void reportRectangleLeftWhole(const char* fullList, const char* consequence);
// Every undivided rectangle of the list exploded; the new curves are appended.
Curve** replaceRectangleCurvesInList(Curve** list, int32_t* count);

// The Delete command for selected curves; true when any curve was deleted.
bool deleteSelectedCurvesCommand();
// The deletion pass alone.
bool deleteSelectedCurves();
void markWaterTableCurves();
// Passes the selection between beam curves and their interface partners by the
// element type of the current property set.
void syncPairedCurveSelection();

// Pointer shapes: loaded once at start-up into CursorSet and shown by one
// operation per shape; each operation returns the shape shown before.
#pragma once

#include <cstdint>

struct CursorObject;
typedef CursorObject* CursorRef;

enum CursorSlot : int16_t {
    cursorWait, cursorArrow, cursorCross, cursorFinger, cursorLineMove, cursorWhiteArrow, cursorHand,
    cursorRevolves, cursorRainbow, cursorPullHand, cursorGrabHand, cursorFourArrow, cursorFourArrowGrab,
    cursorQuestionMark, cursorEraseMark, cursorCapture, cursorCamera, cursorEyeDropper, cursorBucket,
    cursorYieldSurfRight, cursorYieldSurfLeft, cursorYieldSurfRightDown, cursorYieldSurfLeftDown,
    cursorYieldSurfPointDown, cursorYieldSurfPointUp, cursorSlotCount
};
// The system wait and arrow cursors and the program's named cursors; null where one could not be loaded.
extern CursorRef CursorSet[cursorSlotCount];
// While not null the pointer tracking shows it instead of its own choice.
extern CursorRef overrideCursor;

void loadCursors();
// The shape shown now (null before the first or after a null one).
CursorRef getShownCursor();
// The resource name of a cursor ("Cross", ...), or "" for the system ones and null.
const char* cursorName(CursorRef cursor);

CursorRef showWaitCursor();
CursorRef showArrowCursor();
CursorRef showHandCursor();
CursorRef showRevolvesCursor();
CursorRef showCrossCursor();
CursorRef showPullHandCursor();
CursorRef showGrabHandCursor();
CursorRef showFingerCursor();
CursorRef showLineMoveCursor();
CursorRef showFourArrowCursor();
CursorRef showFourArrowGrabCursor();
CursorRef showQuestionMarkCursor();
CursorRef showEraseMarkCursor();
CursorRef showCaptureCursor();
CursorRef showCameraCursor();
CursorRef showEyeDropperCursorForBoundary();
CursorRef showEyeDropperCursorForProperty();
CursorRef showEyeDropperCursorForLoad();
CursorRef showEyeDropperCursorForFieldCondition();
CursorRef showEyeDropperCursorForLocalAxis();
CursorRef showBucketCursorForBoundary();
CursorRef showBucketCursorForProperty();
CursorRef showBucketCursorForLoad();
CursorRef showBucketCursorForDynamicMotion();
CursorRef showBucketCursorForFieldCondition();
CursorRef showBucketCursorForLocalAxis();
CursorRef showYieldSurfRightCursor();
CursorRef showYieldSurfLeftCursor();
CursorRef showYieldSurfRightDownCursor();
CursorRef showYieldSurfLeftDownCursor();
CursorRef showYieldSurfPointDownCursor();
CursorRef showYieldSurfPointUpCursor();

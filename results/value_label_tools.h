// Hand edits of the member diagrams' value labels in the view: Ctrl and Shift with a
// click choose the labels kept (all others go), Ctrl and a click hides a shown label or
// shows a hidden one again, Alt and a drag moves a shown label. Edited
// labels are kept through the redraws that follow (the labels are offered again with
// their shown byte and offset).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The label whose window anchor is nearest the pointer within 10 pixels; -1 for none.
int32_t findDiagramLabelUnderPointer(int32_t x, int32_t y);
// A Ctrl click in the view while a member diagram is shown: the label under the pointer
// hidden (or shown again) and the view redrawn keeping the edits. False when no label
// is there.
bool toggleHiddenLabel(int32_t x, int32_t y);
// An Alt press on a shown label starts its drag; each move offsets it by the pointer's
// travel from the press; the release ends it. The drag's offset stays with the label.
bool isDiagramLabelDragActive();
bool beginDiagramLabelDrag(int32_t x, int32_t y);
void moveDiagramLabelDrag(int32_t x, int32_t y);
void endDiagramLabelDrag(int32_t x, int32_t y);
// The hover halves, run by the idle step while their keys are held: entering the
// choosing mode hides every label and shows the one under the pointer; the hiding and
// moving modes draw the shown label under the pointer in red. Leaving the choosing mode
// with no label chosen brings them all back.
void hoverLabelChoosing(PixelPoint p);
void hoverLabelHiding(PixelPoint p);
void hoverLabelMoving(PixelPoint p);
void leaveLabelChoosing();
void leaveLabelHiding();
void leaveLabelMoving();
bool isLabelToolModeOn();
// The keys let go: every mode left.
void leaveLabelTools();
// After a repaint of the view from its picture: the dragged label's frame and the
// highlighted label drawn again over it.
void redrawLabelToolMarks();
// A Ctrl+Shift click: the label under the pointer chosen, or no longer chosen.
bool toggleChosenLabel(int32_t x, int32_t y);

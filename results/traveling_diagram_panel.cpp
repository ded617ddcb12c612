// The "Diagrams for Traveling Load" panel. The envelopes are built by the diagram pass
// when they are not valid; a new segment count lays the positions out again and solves.
#include "results/traveling_diagram_panel.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/traveling_load_run.h"
#include "analysis/solvers/solution_storage.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "graphics/views/views.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "results/diagram_scale.h"
#include "results/member_diagrams.h"
#include "results/traveling_load_panel.h"
#include "results/traveling_envelopes.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns the panel's controls and the pointer's actions in the view into changes of two shared
// records: travelingEnvelopes (what is shown, the hovered and clicked labels, the trace range) and
// travelingLoadRun.positions (the segment count and the current position). panelProc filters the
// window messages and passes control ids to handleTravelingDiagramCommand, which changes the
// records and then redraws the diagram view; clicks and drags in the view change the same records
// by their own functions. Nothing is solved here: clearing envelopesValid or the positions' valid
// flag leaves that work to a later redraw. The panel counts as open while its window is not null,
// and most entry points return at once when it is.
TravelingDiagramPanel travelingDiagramPanel{};

namespace {

constexpr uint16_t panelDialog = 553;
// Top of the range of both trackbars. Positions are spread over it by proportion, so the range
// stays the same when the number of positions changes.
constexpr int32_t trackbarTop = 12000;

// The two hidden static texts take the same rectangles as the trackbars that follow them. Ids 100
// to 104 are frames and captions that nothing here looks up.
const DialogItemTemplate panelItems[] = {
    {100, itemGroupBox, "Envelope of Min. and Max Value", 4, 2, 162, 38, 0},
    {travelMaxEnvelope, itemCheckBox, "Max. value envelope", 8, 12, 150, 10, 0},
    {travelMinEnvelope, itemCheckBox, "Min. value envelope", 8, 25, 150, 10, 0},
    {101, itemGroupBox, "Related to Clicked Point On Envelope", 4, 42, 162, 38, 0},
    {travelClickedDiagram, itemCheckBox, "Diagram for the clicked point", 8, 52, 150, 10, 0},
    {travelLoadPosition, itemCheckBox, "Travel load position", 8, 65, 150, 10, 0},
    {travelTraceMode, itemCheckBox, "Trace mode", 4, 84, 150, 10, 0},
    {travelForceResultant, itemCheckBox, "Show the force resultant", 4, 97, 150, 10, 0},
    {travelMemberCenter, itemCheckBox, "Show the member center", 4, 110, 150, 10, 0},
    {102, itemStaticText, "No. of segments", 4, 126, 70, 10, 0},
    {travelSegments, itemEdit, "", 78, 124, 40, 12, 0},
    {103, itemStaticText, "Load Position", 4, 142, 70, 10, 0},
    {travelPositionText, itemStaticText, "", 78, 142, 80, 10, 0},
    {travelPositionPlace, itemStaticText, "", 4, 156, 104, 14, itemStyleHidden},
    {travelPositionTrackbar, itemTrackbar, "", 4, 156, 104, 14, 0},
    {travelPrevious, itemPushButton, "<", 110, 156, 14, 14, 0},
    {travelNext, itemPushButton, ">", 126, 156, 14, 14, 0},
    {travelToMaximum, itemPushButton, "Max", 142, 156, 24, 14, 0},
    {travelToMinimum, itemPushButton, "Min", 142, 172, 24, 14, 0},
    {104, itemStaticText, "Diagram Scale", 4, 176, 70, 10, 0},
    {travelScalePlace, itemStaticText, "", 4, 188, 104, 14, itemStyleHidden},
    {travelDiagramScale, itemTrackbar, "", 4, 188, 104, 14, 0},
};

// Declared ahead because the template table takes its address.
intptr_t panelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate panelTemplates[] = {
    {panelDialog, "Diagrams for Traveling Load", 170, 206, panelItems,
     (int32_t)(sizeof panelItems / sizeof panelItems[0]), panelProc},
};
DialogTemplateTable panelTemplateTable(panelTemplates, 1);

// True while the code itself writes to the controls. panelProc then ignores what they send back,
// so that filling the panel does not act as user input and start a redraw.
bool filling = false;

TravelingPositions& positions() { return travelingLoadRun.positions; }
int32_t positionCount() { return (int32_t)positions().value.size(); }
// Null while the panel is closed, so callers that may run without a window test the result.
WindowRef item(int16_t id) { return travelingDiagramPanel.window ? getDialogItem(travelingDiagramPanel.window, id) : nullptr; }

void check(int16_t id, bool on) { setButtonCheckState(item(id), on ? 1 : 0); }

// Stretches the traced range to take in the current position. From the empty range (32767, -1),
// position 5 gives 5..5 and position 9 after it gives 5..9. Callers set the current position
// first.
void widenTraceRange() {
    TravelingEnvelopes& t = travelingEnvelopes;
    if (!t.traceMode) return;
    int32_t p = positions().currentPosition;
    t.traceRange[0] = std::min(t.traceRange[0], p);
    t.traceRange[1] = std::max(t.traceRange[1], p);
}

// Runs at each change of the edit field, so half-typed text is normal: text that does not parse,
// lies outside 0..travelingSegmentLimit or repeats the present count leaves everything as it was.
void takeSegments() {
    char text[dialogTextCapacity];
    int32_t value = 0;
    if (!getDialogItemText(travelingDiagramPanel.window, travelSegments, text) || !parseIntField(text, &value)) return;
    if (value < 0 || value > travelingSegmentLimit || value == positions().segmentsPerElement) return;
    positions().segmentsPerElement = (int16_t)value;
    // The model's own solution stands; the redraw lays the positions out again and
    // solves them all for the envelopes.
    travelingEnvelopes.envelopesValid = 0;
    solveState.reuseDecomposedMatrix = 0;
    positions().valid = 0;
    // An index made under the old count would name another place under the new one, or none, so
    // the first position is taken.
    positions().currentPosition = 0;
}

// Cancel and the close box only ask to leave the command; the window itself is closed in
// closeTravelingDiagramPanel.
void closeFromBox() { leaveCurrentCommand(commandNone); }

intptr_t panelProc(WindowRef, uint32_t message, uintptr_t word, intptr_t lng) {
    // Answered ahead of the filter below, so that initialisation is accepted whatever the flags
    // say.
    if (message == msgInitDialog) return 1;
    if (messageSuppressionFlag || filling) return 0;
    switch (message) {
    case msgHorizontalScroll:
        // A scroll message names its trackbar by the window handle in lng, not by a control id, so
        // the handle is compared.
        if ((WindowRef)lng == item(travelDiagramScale)) handleTravelingDiagramCommand(travelDiagramScale);
        else handleTravelingDiagramCommand(travelPositionTrackbar);
        return 1;
    case msgCommand: {
        int16_t control = (int16_t)(word & 0xffff);
        uint16_t notification = (uint16_t)((word >> 16) & 0xffff);
        // The table has no Cancel button; lng 0 marks a command that no control sent.
        if (control == itemCancel && lng == 0) {
            closeFromBox();
            return 1;
        }
        // The edit field also reports events other than a change of its text; those are swallowed
        // here so that they cause no redraw.
        if (control == travelSegments && notification != notifyEditChange) return 1;
        handleTravelingDiagramCommand(control);
        return 1;
    }
    case msgClose: closeFromBox(); return 1;
    default: return 0;
    }
}

}  // namespace

// With 5 positions, place 6000 gives 2, while place 12000 gives 5 and is clamped to 4. The product
// is formed in 64 bits because 12000 times the count leaves 32 bits above 178956 positions.
int32_t travelingPositionOfTrackbar(int32_t place, int32_t count) {
    if (count <= 0) return 0;
    int32_t p = (int32_t)((int64_t)place * count / trackbarTop);
    return std::clamp(p, 0, count - 1);
}

// Position 2 of 5 stands at place 4800. The last one, 4 of 5, stands at 9600, so the knob rests
// short of the right end. A negative position or an empty list gives 0.
int32_t travelingTrackbarOfPosition(int32_t position, int32_t count) {
    if (position < 0 || count <= 0) return 0;
    return (int32_t)((int64_t)position * trackbarTop / count);
}

// Brings the trackbar and the position text in line with the current position without redrawing
// the view. Before the positions are laid out the list may be empty; the text is then blank and
// the trackbar goes to 0.
void showCurrentTravelingPosition() {
    if (!travelingDiagramPanel.window) return;
    int32_t p = positions().currentPosition, n = positionCount();
    filling = true;
    if (WindowRef bar = item(travelPositionTrackbar)) setTrackbarPosition(bar, travelingTrackbarOfPosition(p, n));
    char text[64] = "";
    if (p >= 0 && p < n) snprintf(text, sizeof text, "%g", positions().value[(size_t)p]);
    setDialogItemText(travelingDiagramPanel.window, travelPositionText, text);
    filling = false;
}

// Showing the position afterwards snaps the knob to the place that belongs to it: dropped at 6000
// among 5 positions it selects 2 and moves to 4800.
void applyTravelingPositionTrackbar() {
    WindowRef bar = item(travelPositionTrackbar);
    if (!bar) return;
    positions().currentPosition = travelingPositionOfTrackbar(getTrackbarPosition(bar), positionCount());
    showCurrentTravelingPosition();
    widenTraceRange();
}

int32_t envelopeLabelNear(PixelPoint p) {
    int32_t best = -1;
    // A tolerance of 4 gives a reach of 5 and a starting square of 25, so a tip 3 across and 4
    // down still counts and one 4 and 4 away (32) does not. A negative tolerance is taken as 0.
    int64_t reach = (int64_t)std::max<int16_t>(pickState.pickTolerance, 0) + 1, bestSquare = reach * reach;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i) {
        if (diagramValueLabels[i].element < 0) continue;
        int16_t side = 0;
        int32_t tip[2];
        computeDiagramLabelAnchor(i, &side, tip);
        const int64_t dx = tip[0] - p.x, dy = tip[1] - p.y, square = dx * dx + dy * dy;
        // Equal distances pass the test too, so of labels equally near the later one wins.
        if (square <= bestSquare) best = i, bestSquare = square;
    }
    return best;
}

// hoveredLabel and hoverPoint together record which preview is drawn on the view. Since drawing it
// a second time removes it, each preview must be erased exactly once, before this record changes.
bool hoverEnvelopeValueLabel(PixelPoint p) {
    TravelingDiagramPanel& k = travelingDiagramPanel;
    TravelingEnvelopes& t = travelingEnvelopes;
    if (!k.window) return false;
    const int32_t at = envelopeLabelNear(p);
    const bool previewed = k.hoverPoint.x > -10000;
    // The previewed train comes off as it went on, in exclusive-or, without a redraw.
    const bool erase = previewed && t.hoveredLabel != t.clickedLabel;
    if (at < 0) {
        if (erase) drawTravelingPreviewXor(t.hoveredLabel);
        t.hoveredLabel = -1, k.hoverPoint = PixelPoint{-10000, -10000};
        return false;
    }
    showYieldSurfRightCursor();
    // The clicked label gets no preview of its own, and a label already previewed must not be
    // drawn again, which would wipe it out.
    if (at == t.clickedLabel || (at == t.hoveredLabel && previewed)) return true;
    if (erase) drawTravelingPreviewXor(t.hoveredLabel);
    int16_t side = 0;
    int32_t tip[2];
    computeDiagramLabelAnchor(at, &side, tip);
    t.hoveredLabel = at, k.hoverPoint = PixelPoint{tip[0], tip[1]};
    drawTravelingPreviewXor(at);
    return true;
}

int32_t travelingDragPosition(const std::vector<double>& values, int32_t k0, double o) {
    const int32_t count = (int32_t)values.size();
    if (k0 < 0 || k0 >= count) return k0;
    int32_t k = k0;
    // A rounding error short of a step still reaches it.
    const double slack = 1e-9 * std::max(1.0, std::fabs(o));
    if (o >= 0.0)
        while (k + 1 <= count - 2 && values[(size_t)(k + 1)] - values[(size_t)k0] <= o + slack) ++k;
    else
        while (k - 1 >= 0 && values[(size_t)(k - 1)] - values[(size_t)k0] >= o - slack) --k;
    return k;
}

bool beginTravelingTrainDrag(PixelPoint p) {
    TravelingDiagramPanel& k = travelingDiagramPanel;
    if (!k.window || positions().currentPosition < 0) return false;
    const Element* element = nullptr;
    if (findTravelingTrainLoadAt(positions().currentPosition, p, &element) < 0 || !element) return false;
    // The press point and the position at the press stay fixed for the whole drag. Each move is
    // measured from them, so rounding to whole positions does not add up from move to move. The
    // element is only pointed to and must outlive the drag.
    k.dragging = 1, k.dragStart = p, k.dragStartPosition = positions().currentPosition, k.dragElement = element;
    showFingerCursor();
    return true;
}

void dragTravelingTrain(PixelPoint p) {
    TravelingDiagramPanel& k = travelingDiagramPanel;
    if (!k.dragging || !k.dragElement) return;
    const double* a = k.dragElement->nodes[0]->coordinates;
    const double* b = k.dragElement->nodes[1]->coordinates;
    const double L = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    int32_t wa[2], wb[2];
    projectPointToWindow(a, wa);
    projectPointToWindow(b, wb);
    const double ex = wb[0] - wa[0], ey = wb[1] - wa[1], d = std::hypot(ex, ey);
    // An element seen almost end-on has no usable direction on the window, and d is a divisor
    // below.
    if (d < 1.0) return;
    // The pointer's move along the element's window direction, in model length.
    const double o = ((p.x - k.dragStart.x) * ex + (p.y - k.dragStart.y) * ey) / d * (L / d);
    const int32_t next = travelingDragPosition(positions().value, k.dragStartPosition, o);
    // A move that reaches no new position costs no redraw. The last position is refused here as
    // well, because a drag begun on it can return it.
    if (next == positions().currentPosition || next < 0 || next >= positionCount() - 1) return;
    positions().currentPosition = next;
    showCurrentTravelingPosition();
    widenTraceRange();
    refreshDiagramView();
}

void endTravelingTrainDrag(PixelPoint p) {
    TravelingDiagramPanel& k = travelingDiagramPanel;
    // A release away from the press point counts as one last move, so the train ends where the
    // button came up.
    if (k.dragging && (p.x != k.dragStart.x || p.y != k.dragStart.y)) dragTravelingTrain(p);
    k.dragging = 0, k.dragElement = nullptr;
}

bool setTravelingDiagramCursor(PixelPoint p) {
    TravelingDiagramPanel& k = travelingDiagramPanel;
    if (!k.window) return false;
    // Tested before the hit test: the train moves in whole positions and may not lie under the
    // pointer during a drag.
    if (k.dragging) {
        showFingerCursor();
        return true;
    }
    if (findTravelingTrainLoadAt(positions().currentPosition, p, nullptr) < 0) return false;
    showLineMoveCursor();
    return true;
}

bool handleTravelingDiagramClick(PixelPoint p) {
    TravelingEnvelopes& t = travelingEnvelopes;
    if (!travelingDiagramPanel.window) return false;
    const int32_t at = envelopeLabelNear(p);
    if (at < 0) return false;
    t.hoveredLabel = t.clickedLabel = at;
    // Marks that no preview is on the view, so the next hover does not try to erase one after the
    // redraw below.
    travelingDiagramPanel.hoverPoint = PixelPoint{-10000, -10000};
    // For an envelope label, colourCode is read as the index of the load position that gave the
    // value; an index outside the list leaves the current position alone.
    const int32_t position = diagramValueLabels[at].colourCode;
    if (position >= 0 && position < positionCount()) positions().currentPosition = position;
    refreshDiagramView();
    showCurrentTravelingPosition();
    widenTraceRange();
    return true;
}

// Cases that end in break fall through to the redraw at the bottom; those that return have changed
// nothing that needs drawing. Each flag is toggled first and its check box then set from it, so
// the record decides what the box shows.
void handleTravelingDiagramCommand(int16_t control) {
    if (!travelingDiagramPanel.window) return;
    TravelingEnvelopes& t = travelingEnvelopes;
    TravelingPositions& k = positions();
    switch (control) {
    case travelDiagramScale: applyScaleTrackbar(travelingDiagramPanel.window); break;
    case travelPositionTrackbar: applyTravelingPositionTrackbar(); break;
    case travelMaxEnvelope: case travelMinEnvelope:
        (control == travelMaxEnvelope ? t.showMaxEnvelope : t.showMinEnvelope) ^= 1;
        check(control, control == travelMaxEnvelope ? t.showMaxEnvelope : t.showMinEnvelope);
        // Label indices count through the labels of the envelopes now shown, so they mean nothing
        // once one is switched on or off.
        t.hoveredLabel = t.clickedLabel = -1;
        break;
    case travelClickedDiagram: t.showClickedDiagram ^= 1; check(control, t.showClickedDiagram); break;
    case travelLoadPosition: t.showLoadPosition ^= 1; check(control, t.showLoadPosition); break;
    case travelForceResultant:
        travelingDiagramPanel.showForceResultant ^= 1;
        check(control, travelingDiagramPanel.showForceResultant);
        break;
    case travelMemberCenter:
        travelingDiagramPanel.showMemberCenter ^= 1;
        check(control, travelingDiagramPanel.showMemberCenter);
        break;
    case travelPrevious: case travelNext: {
        int32_t next = k.currentPosition + (control == travelNext ? 1 : -1);
        // Stepping stops at both ends and does not wrap: Next on position 4 of 5 does nothing.
        if (next < 0 || next >= positionCount()) return;
        k.currentPosition = next;
        showCurrentTravelingPosition();
        widenTraceRange();
        break;
    }
    case travelToMaximum: case travelToMinimum: {
        int32_t at = findExtremePosition(control == travelToMaximum, nullptr);
        // Negative when no envelope point carries a load position, as before any envelope has been
        // built.
        if (at < 0) return;
        k.currentPosition = at;
        showCurrentTravelingPosition();
        break;
    }
    case travelTraceMode:
        t.traceMode ^= 1;
        check(control, t.traceMode);
        // Restores the empty range, first above last, which travelingTraceRange reports as no
        // trace; the next trace starts afresh.
        if (!t.traceMode) t.traceRange[0] = 32767, t.traceRange[1] = -1;
        break;
    case travelSegments: takeSegments(); break;
    default: return;
    }
    refreshDiagramView();
    // A new segment count is solved by the redraw above: the trackbar follows the new count.
    if (control == travelSegments) showCurrentTravelingPosition();
}

void openTravelingDiagramPanel() {
    TravelingEnvelopes& t = travelingEnvelopes;
    t.envelopesValid = 0;
    positions().currentPosition = 0;
    // No label is hovered or clicked yet: a label 0 taken as clicked would never preview.
    t.hoveredLabel = t.clickedLabel = -1;
    travelingDiagramPanel.hoverPoint = PixelPoint{-10000, -10000};
    // The train's values are written beside its arrows, as the panel's own overlay writes them.
    travelingDiagramPanel.showLoadValues = 1;
    // When the panel is already open it is only raised; the resets above have been made by then
    // and apply in this case too.
    if (toolState[wordCurrentCommand] == commandTravelingLoadDiagram && travelingDiagramPanel.window) {
        raiseWindow(travelingDiagramPanel.window);
        return;
    }
    leaveCurrentCommand(commandTravelingLoadDiagram);
    setRunningCommand(commandTravelingLoadDiagram);
    WindowRef dialog = createPlacedDialog(panelDialog, "Diagrams for Traveling Load", &anchorParentTopRight, panelProc);
    // The command was already set as running, so a failed creation has to end it again.
    if (!dialog) {
        finishCommandExit();
        return;
    }
    // Stored before the controls are touched, because item() finds them through this field.
    travelingDiagramPanel.window = dialog;
    hideDialogItem(dialog, travelPositionPlace);
    hideDialogItem(dialog, travelScalePlace);
    t.traceRange[0] = 32767, t.traceRange[1] = -1;
    filling = true;
    for (WindowRef bar : {item(travelPositionTrackbar), item(travelDiagramScale)})
        if (bar) setTrackbarRange(bar, 0, trackbarTop);
    check(travelMaxEnvelope, t.showMaxEnvelope);
    check(travelMinEnvelope, t.showMinEnvelope);
    check(travelClickedDiagram, t.showClickedDiagram);
    check(travelLoadPosition, t.showLoadPosition);
    check(travelTraceMode, t.traceMode);
    check(travelForceResultant, travelingDiagramPanel.showForceResultant);
    check(travelMemberCenter, travelingDiagramPanel.showMemberCenter);
    char text[32];
    snprintf(text, sizeof text, "%d", positions().segmentsPerElement);
    setDialogItemText(dialog, travelSegments, text);
    double factor = 1.0;
    if (WindowRef bar = item(travelDiagramScale); bar && getActiveFineScale(&factor))
        setTrackbarPosition(bar, trackbarPositionOfFactor(factor));
    // Cleared before the next call, which raises and clears the same flag itself; made inside the
    // guarded part, that call would end the guard early.
    filling = false;
    showCurrentTravelingPosition();
}

void closeTravelingDiagramPanel(int16_t newCode) {
    // The panel stays open for its own command and for the two selection tools, so nodes and line
    // elements can be selected beside it.
    if (newCode == commandTravelingLoadDiagram || newCode == toolSelectNode || newCode == toolSelectLineElement) return;
    if (travelingDiagramPanel.window) {
        closeWindowQuietly(travelingDiagramPanel.window);
        travelingDiagramPanel.window = nullptr;
        // The envelopes are marked stale on closing, so the next use of them builds them again.
        travelingEnvelopes.envelopesValid = 0;
    }
    finishCommandExit();
}

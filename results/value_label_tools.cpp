// The Ctrl+Shift choosing, Ctrl hide and Alt drag tools of the member diagrams' value labels.
#include "results/value_label_tools.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/member_diagrams.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Runs three hand-editing modes over the member diagrams' value labels: mode 0 chooses labels,
// mode 1 hides them and mode 2 moves them. Hover calls switch a mode on and mark the label under
// the pointer, clicks flip its shown byte, and a drag rewrites its offset. The modes' state lives
// in diagramDisplayOrder.labelTools and the drag's in labelDrag beside it. Edits go straight into
// diagramValueLabels and reach the picture through a full redraw, except during a drag, where only
// a frame and the label are drawn over the view.
constexpr int32_t pickLimit = 10;   // pixels
constexpr int16_t labelBlue = 1, labelRed = 2, labelSilver = 3;
// A left edge of -1000 means that no frame is on screen. The tests ask for left >= -900, so a
// frame partly off the window's left side still counts as one.
constexpr PixelRect noFrame = {-1000, -1000, -1000, -1000};

LabelToolState& tools() { return diagramDisplayOrder.labelTools; }

// The labels are offered again at the redraw, each keeping its shown byte and offset.
void redrawKeepingLabelEdits() {
    diagramLabelsFresh = 0;
    redrawGraphicView(-1, false, false);
}

void enterMode(int m) {
    LabelToolState& t = tools();
    t.mode[m] = 1;
    // The far-off position makes the next labelUnderPointer search anew instead of returning
    // underPointer, which the three modes share and another mode may have set.
    t.lastPointer[m][0] = t.lastPointer[m][1] = -10000;
    t.highlighted[m] = -1;
}

// The label under the pointer, searched again only when the pointer moved.
int32_t labelUnderPointer(int m, PixelPoint p) {
    LabelToolState& t = tools();
    if (p.x == t.lastPointer[m][0] && p.y == t.lastPointer[m][1]) return t.underPointer;
    t.lastPointer[m][0] = p.x, t.lastPointer[m][1] = p.y;
    t.underPointer = findDiagramLabelUnderPointer(p.x, p.y);
    return t.underPointer;
}

// Hiding and moving: the shown label under the pointer in red, redrawn plain once left.
void highlightInRed(int m, PixelPoint p) {
    LabelToolState& t = tools();
    const int32_t under = labelUnderPointer(m, p);
    if (under == t.highlighted[m]) return;
    t.highlighted[m] = under;
    // The redraw comes first: it wipes the red from the label just left, and would wipe the new
    // red one too if that were drawn before it.
    redrawKeepingLabelEdits();
    if (under >= 0 && diagramValueLabels[under].shown) {
        diagramValueLabels[under].shownLastTime = 1;
        drawDiagramValueLabelOnView(under, labelRed);
    }
}

// The frame of a label being dragged: its text's box around the anchor, on any side.
PixelRect labelFrame(int32_t index) {
    char text[96];
    composeDiagramLabelText(index, text, sizeof text);
    int32_t width = 0, height = 0;
    if (currentViewWindow) {
        beginWindowDrawing(currentViewWindow, 0);
        measureTextExtent(text, &width, &height);
        endWindowDrawing();
    }
    // Without a font at hand, the label font's 7 by 13 pixels.
    if (height <= 0) width = 7 * (int32_t)std::strlen(text), height = 13;
    int16_t side = 0;
    int32_t at[2];
    computeDiagramLabelAnchor(index, &side, at);
    // The box takes the full text size on both sides of the anchor, so side is not used. A text of
    // 42 by 13 pixels anchored at (200, 100) gives 150, 79, 250, 125.
    return PixelRect{at[0] - width - 8, at[1] - height - 8, at[0] + width + 8, at[1] + height + 12};
}

void restoreUnderFrame() {
    PixelRect& f = tools().frame;
    // This must be the same rectangle that drawFrameOf saved, one pixel beyond the frame's right
    // and bottom lines.
    if (f.left >= -900 && currentViewWindow) restoreWindowAreaUnder(currentViewWindow, f.left, f.top, f.right + 1, f.bottom + 1);
    f = noFrame;
}

void drawFrameOf(int32_t index) {
    if (!currentViewWindow) return;
    const PixelRect f = labelFrame(index);
    // The pixels are saved before anything is drawn, otherwise the blue frame would be part of the
    // saved picture.
    saveWindowAreaUnder(currentViewWindow, f.left, f.top, f.right + 1, f.bottom + 1);
    tools().frame = f;
    beginWindowDrawing(currentViewWindow, 0);
    selectBluePen();
    drawRectangleOutline(f.left, f.top, f.right, f.bottom);
    selectForegroundPen();
    endWindowDrawing();
    drawDiagramValueLabelOnView(index, labelBlue);
}

}  // namespace

// The limit shrinks to the best distance so far and a label must be strictly nearer, so the first
// of equally near labels wins. Distances are truncated: offsets 7 and 7 give 9.9, cut to 9, and
// are accepted, while 6 and 8 give 10 and are not.
int32_t findDiagramLabelUnderPointer(int32_t x, int32_t y) {
    int32_t limit = pickLimit, found = -1;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i) {
        int16_t side = 0;
        int32_t at[2];
        computeDiagramLabelAnchor(i, &side, at);
        const int32_t dx = std::abs(at[0] - x), dy = std::abs(at[1] - y);
        if (dx > limit || dy > limit) continue;
        const int32_t d = (int32_t)std::sqrt((double)dx * dx + (double)dy * dy);
        if (d < limit) limit = d, found = i;
    }
    return found;
}

void hoverLabelChoosing(PixelPoint p) {
    if (!isMemberDiagramSelected()) return;
    LabelToolState& t = tools();
    if (!t.mode[0]) {
        enterMode(0);
        for (int32_t i = 0; i < diagramValueLabelCount; ++i) diagramValueLabels[i].shown = 0;
        redrawKeepingLabelEdits();
    }
    const int32_t under = labelUnderPointer(0, p);
    // Over empty space the last label stays drawn, unlike in highlightInRed, which clears it.
    if (under < 0 || under == t.highlighted[0]) return;
    t.highlighted[0] = under;
    redrawKeepingLabelEdits();
    diagramValueLabels[under].shownLastTime = 1;
    drawDiagramValueLabelOnView(under, diagramValueLabels[under].colourCode);
}

bool toggleChosenLabel(int32_t x, int32_t y) {
    if (!isMemberDiagramSelected()) return false;
    const int32_t i = findDiagramLabelUnderPointer(x, y);
    if (i < 0) return false;
    if (!tools().mode[0]) enterMode(0);
    diagramValueLabels[i].shown = diagramValueLabels[i].shown ? 0 : 1;
    // The redraw wipes the hover's label, so forgetting the highlight lets the next hover draw it
    // again.
    tools().highlighted[0] = -1;
    redrawKeepingLabelEdits();
    return true;
}

void leaveLabelChoosing() {
    LabelToolState& t = tools();
    if (!t.mode[0]) return;
    t.mode[0] = 0;
    if (!isMemberDiagramActive() || !diagramDisplayOptions.showDiagramValues) return;
    for (int32_t i = 0; i < diagramValueLabelCount; ++i)
        if (diagramValueLabels[i].shown) {
            redrawKeepingLabelEdits();
            return;
        }
    // None chosen: every label comes back.
    for (int32_t i = 0; i < diagramValueLabelCount; ++i) diagramValueLabels[i].shown = 1;
    redrawKeepingLabelEdits();
}

void hoverLabelHiding(PixelPoint p) {
    if (!isMemberDiagramSelected()) return;
    if (!tools().mode[1]) enterMode(1);
    highlightInRed(1, p);
}

void leaveLabelHiding() {
    if (!tools().mode[1]) return;
    tools().mode[1] = 0;
    redrawKeepingLabelEdits();
}

void hoverLabelMoving(PixelPoint p) {
    // The press has switched mode 2 off. Without the drag test a hover would switch it on again
    // and redraw the view under the frame.
    if (!isMemberDiagramSelected() || isDiagramLabelDragActive()) return;
    if (!tools().mode[2]) enterMode(2);
    highlightInRed(2, p);
}

void leaveLabelMoving() {
    if (!tools().mode[2]) return;
    tools().mode[2] = 0;
    redrawKeepingLabelEdits();
}

void leaveLabelTools() {
    leaveLabelChoosing();
    leaveLabelHiding();
    leaveLabelMoving();
}

bool isLabelToolModeOn() {
    const LabelToolState& t = tools();
    return t.mode[0] || t.mode[1] || t.mode[2];
}

bool toggleHiddenLabel(int32_t x, int32_t y) {
    if (!isMemberDiagramSelected()) return false;
    const int32_t i = findDiagramLabelUnderPointer(x, y);
    if (i < 0) return false;
    drawDiagramValueLabelOnView(i, labelSilver);
    diagramValueLabels[i].shown = diagramValueLabels[i].shown ? 0 : 1;
    tools().highlighted[1] = -1;
    redrawKeepingLabelEdits();
    return true;
}

bool beginDiagramLabelDrag(int32_t x, int32_t y) {
    LabelDragState& s = diagramDisplayOrder.labelDrag;
    if (!isMemberDiagramSelected()) return false;
    const int32_t i = findDiagramLabelUnderPointer(x, y);
    if (i < 0 || !diagramValueLabels[i].shown) return false;
    s.dragging = 1, s.label = i;
    s.press[0] = x, s.press[1] = y;
    s.savedOffset[0] = diagramValueLabels[i].dragOffset[0], s.savedOffset[1] = diagramValueLabels[i].dragOffset[1];
    tools().mode[2] = 0;
    drawFrameOf(i);
    return true;
}

// Each move takes the frame and the label along over the view; the diagrams are drawn
// again only when the drag ends.
void moveDiagramLabelDrag(int32_t x, int32_t y) {
    LabelDragState& s = diagramDisplayOrder.labelDrag;
    if (!s.dragging || s.label < 0 || s.label >= diagramValueLabelCount) return;
    int16_t* offset = diagramValueLabels[s.label].dragOffset;
    const int32_t dx = x - s.press[0], dy = y - s.press[1];
    // Each move starts from the offset saved at the press, so skipped moves lose nothing: saved
    // 12, pressed at 300, pointer at 350 gives 62. The clamp keeps the sum within int16_t.
    const int16_t next[2] = {(int16_t)std::clamp<int32_t>(s.savedOffset[0] + dx, -32767, 32767),
                             (int16_t)std::clamp<int32_t>(s.savedOffset[1] + dy, -32767, 32767)};
    if (next[0] == offset[0] && next[1] == offset[1] && tools().frame.left >= -900) return;
    // The old pixels go back before drawFrameOf saves the new area, which may overlap the old
    // frame.
    restoreUnderFrame();
    offset[0] = next[0], offset[1] = next[1];
    drawFrameOf(s.label);
}

void redrawLabelToolMarks() {
    LabelToolState& t = tools();
    const LabelDragState& s = diagramDisplayOrder.labelDrag;
    if (s.dragging && s.label >= 0 && s.label < diagramValueLabelCount) {
        // The picture under the frame is the repainted one now.
        t.frame = noFrame;
        drawFrameOf(s.label);
        return;
    }
    for (int m = 0; m < 3; ++m) {
        const int32_t i = t.highlighted[m];
        if (!t.mode[m] || i < 0 || i >= diagramValueLabelCount) continue;
        // Hovering in mode 0 previews labels not chosen yet, so the shown byte is not asked here.
        if (m == 0) drawDiagramValueLabelOnView(i, diagramValueLabels[i].colourCode);
        else if (diagramValueLabels[i].shown) drawDiagramValueLabelOnView(i, labelRed);
    }
}

bool isDiagramLabelDragActive() { return diagramDisplayOrder.labelDrag.dragging != 0; }

void endDiagramLabelDrag(int32_t x, int32_t y) {
    LabelDragState& s = diagramDisplayOrder.labelDrag;
    if (!s.dragging) return;
    // The release point counts as a last move, and that move needs dragging still set.
    moveDiagramLabelDrag(x, y);
    restoreUnderFrame();
    s.dragging = 0, s.label = -1;
    tools().mode[2] = 1;
    tools().highlighted[2] = -1;
    redrawKeepingLabelEdits();
}

// The Ctrl hide and Alt drag tools of the member diagrams' value labels.
#include "results/value_label_tools.h"

#include "graphics/rendering/model_drawing.h"
#include "results/member_diagrams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t pickLimit = 10;   // pixels

// The labels are offered again at the redraw, each keeping its shown byte and offset.
void redrawKeepingLabelEdits() {
    diagramLabelsFresh = 0;
    redrawGraphicView(-1, false, false);
}

}  // namespace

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

bool toggleHiddenLabel(int32_t x, int32_t y) {
    if (!isMemberDiagramSelected()) return false;
    const int32_t i = findDiagramLabelUnderPointer(x, y);
    if (i < 0) return false;
    diagramValueLabels[i].shown = diagramValueLabels[i].shown ? 0 : 1;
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
    return true;
}

void moveDiagramLabelDrag(int32_t x, int32_t y) {
    LabelDragState& s = diagramDisplayOrder.labelDrag;
    if (!s.dragging || s.label < 0 || s.label >= diagramValueLabelCount) return;
    int16_t* offset = diagramValueLabels[s.label].dragOffset;
    const int32_t dx = x - s.press[0], dy = y - s.press[1];
    offset[0] = (int16_t)std::clamp<int32_t>(s.savedOffset[0] + dx, -32767, 32767);
    offset[1] = (int16_t)std::clamp<int32_t>(s.savedOffset[1] + dy, -32767, 32767);
    redrawKeepingLabelEdits();
}

bool isDiagramLabelDragActive() { return diagramDisplayOrder.labelDrag.dragging != 0; }

void endDiagramLabelDrag(int32_t x, int32_t y) {
    LabelDragState& s = diagramDisplayOrder.labelDrag;
    if (!s.dragging) return;
    moveDiagramLabelDrag(x, y);
    s.dragging = 0, s.label = -1;
}

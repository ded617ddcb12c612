// The DOF marks of a matrix entry on the model view.
#include "teaching/dof_marks.h"

#include "analysis/elements/line_elements.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/program_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t arrowLength = 40, arrowHead = 8, momentRadius = 14;

void addHighlight(DofMarks* m, int32_t node) {
    if (m->highlightCount < 2) m->highlighted[m->highlightCount++] = node;
}

void addArrow(DofMarks* m, int32_t node, int16_t dof, bool doubled) {
    if (m->arrowCount < 2) m->arrows[m->arrowCount++] = DofArrowMark{node, dof, (uint8_t)(doubled ? 1 : 0)};
}

DofMarks emptyMarks() {
    DofMarks m = {};
    for (PixelRect& r : m.labelBoxes) r = PixelRect{-1000, -1000, -1000, -1000};
    return m;
}

void drawLabelBox(const PixelRect& r, const char* text) {
    selectLightYellowBrush();
    fillRectWithCurrentBrush(r);
    selectGreyPen();
    drawRectangleOutline(r.left, r.top, r.right, r.bottom);
    setTextColor(rgbColor(0, 0, 0));
    drawTextAt(r.left + 2, r.top + 10, text);
}

// The screen direction (unit, y down) of a model direction at a point; false when it
// points along the line of sight.
bool screenDirection(const double at[3], const double direction[3], double out[2]) {
    double reach = 1.0 + std::fabs(at[0]) + std::fabs(at[1]) + std::fabs(at[2]);
    double step = 0.05 * reach, ahead[3];
    for (int i = 0; i < 3; ++i) ahead[i] = at[i] + step * direction[i];
    int32_t a[2], b[2];
    projectPointToWindow(at, a);
    projectPointToWindow(ahead, b);
    double dx = b[0] - a[0], dy = b[1] - a[1], length = std::sqrt(dx * dx + dy * dy);
    if (length < 0.5) return false;
    out[0] = dx / length, out[1] = dy / length;
    return true;
}

void drawOneArrow(DofMarks* m, int index, const Element* lineElement, const DofLayout& layout) {
    const DofArrowMark& a = m->arrows[index];
    if (a.node < 0 || a.node >= modelTables.nodeCount) return;
    const Node* node = modelTables.nodeTable[a.node];
    int16_t axis = 0;
    const bool rotation = isRotationDof(a.dof, layout, &axis);
    double direction[3] = {0, 0, 0};
    direction[axis] = 1;
    double axes[3][3], length;
    if (lineElement && computeLineElementGeometry(lineElement, axes, &length))
        for (int i = 0; i < 3; ++i) direction[i] = axes[axis][i];
    int32_t p[2];
    projectPointToWindow(node->coordinates, p);
    double d[2];
    const bool seen = screenDirection(node->coordinates, direction, d);
    PixelPoint anchor;
    double labelDx = 1, labelDy = 1;
    selectBlackPenBrushAndText();
    if (rotation) {
        // The moment symbol: three quarters of a circle about the node with its head.
        const int segments = 18;
        for (int s = 0; s <= segments; ++s) {
            double t = 0.25 * M_PI + 1.5 * M_PI * s / segments;
            int32_t x = p[0] + (int32_t)std::lround(momentRadius * std::cos(t));
            int32_t y = p[1] - (int32_t)std::lround(momentRadius * std::sin(t));
            s == 0 ? moveToPoint(x, y) : lineToPoint(x, y);
        }
        int32_t ex = p[0] + (int32_t)std::lround(momentRadius * std::cos(1.75 * M_PI));
        int32_t ey = p[1] - (int32_t)std::lround(momentRadius * std::sin(1.75 * M_PI));
        moveToPoint(ex, ey);
        lineToPoint(ex - 6, ey - 1);
        moveToPoint(ex, ey);
        lineToPoint(ex + 1, ey - 6);
        const int32_t reach = (int32_t)std::lround(1.2 * momentRadius * M_SQRT1_2);
        anchor = PixelPoint{p[0] + reach, p[1] - reach};
        labelDx = 1, labelDy = -1;
    } else if (seen) {
        int32_t tx = p[0] + (int32_t)std::lround(arrowLength * d[0]);
        int32_t ty = p[1] + (int32_t)std::lround(arrowLength * d[1]);
        moveToPoint(p[0], p[1]);
        lineToPoint(tx, ty);
        for (double turn : {0.45, -0.45}) {
            double c = std::cos(turn), s = std::sin(turn);
            double hx = -(d[0] * c - d[1] * s), hy = -(d[0] * s + d[1] * c);
            moveToPoint(tx, ty);
            lineToPoint(tx + (int32_t)std::lround(arrowHead * hx), ty + (int32_t)std::lround(arrowHead * hy));
        }
        anchor = PixelPoint{tx, ty};
        labelDx = d[0], labelDy = d[1];
    } else {
        // Along the line of sight: the arrow seen end on.
        drawRectangleOutline(p[0] - 5, p[1] - 5, p[0] + 6, p[1] + 6);
        anchor = PixelPoint{p[0] + 6, p[1] + 6};
    }
    snprintf(m->labels[index], sizeof m->labels[index], "%d(%d)", a.node + 1, a.dof + 1);
    selectFontArial14();
    int32_t width = 0, height = 0;
    measureTextExtent(m->labels[index], &width, &height);
    PixelRect bounds;
    getWindowContentRect(&bounds, programMainView());
    PixelRect box = placeDofLabelBox(anchor, width, labelDx, labelDy, bounds);
    if (a.doubled) {
        const int32_t ox = box.left < anchor.x ? -4 : 4, oy = box.top < anchor.y ? -4 : 4;
        drawLabelBox(PixelRect{box.left + ox, box.top + oy, box.right + ox, box.bottom + oy}, m->labels[index]);
    }
    drawLabelBox(box, m->labels[index]);
    m->labelBoxes[index] = box;
}

}  // namespace

DofMarks marksOfGlobalEntry(int32_t columnNode, int16_t columnDof, int32_t rowNode, int16_t rowDof, bool force) {
    DofMarks m = emptyMarks();
    if (columnNode < 0 || (!force && rowNode < 0)) return m;
    addHighlight(&m, columnNode);
    if (force) {
        addArrow(&m, columnNode, columnDof, false);
    } else if (columnNode == rowNode && columnDof == rowDof) {
        addArrow(&m, columnNode, columnDof, true);
    } else {
        addArrow(&m, columnNode, columnDof, false);
        if (rowNode != columnNode) addHighlight(&m, rowNode);
        addArrow(&m, rowNode, rowDof, false);
    }
    return m;
}

DofMarks marksOfElementEntry(const int32_t* elementNodes, int16_t nodeCount, int16_t dofPerNode, int16_t row,
                             int16_t column) {
    DofMarks m = emptyMarks();
    if (dofPerNode < 1 || row < 0 || column < 0 || row / dofPerNode >= nodeCount || column / dofPerNode >= nodeCount)
        return m;
    const int32_t rowNode = elementNodes[row / dofPerNode], columnNode = elementNodes[column / dofPerNode];
    const int16_t rowDof = (int16_t)(row % dofPerNode), columnDof = (int16_t)(column % dofPerNode);
    addHighlight(&m, rowNode);
    if (row == column) {
        addArrow(&m, rowNode, rowDof, true);
        return m;
    }
    addArrow(&m, rowNode, rowDof, false);
    if (columnNode != rowNode) addHighlight(&m, columnNode);
    addArrow(&m, columnNode, columnDof, false);
    return m;
}

bool isRotationDof(int16_t dof, const DofLayout& layout, int16_t* axis) {
    const int16_t translations = (int16_t)std::max(0, layout.translationEnd - layout.firstTranslation);
    const int16_t rotations = (int16_t)std::max(0, layout.rotationEnd - layout.firstRotation);
    if (dof < translations) {
        *axis = (int16_t)(layout.firstTranslation + dof);
    } else if (dof < translations + rotations) {
        *axis = (int16_t)(layout.firstRotation + dof - translations);
        return true;
    } else {
        *axis = (int16_t)(dof % 3);
    }
    if (*axis < 0 || *axis > 2) *axis = 0;
    return false;
}

PixelRect placeDofLabelBox(PixelPoint anchor, int32_t textWidth, double dx, double dy, const PixelRect& bounds) {
    const int32_t width = textWidth + 8, height = 16;
    bool before = dx < 0, above = dy < 0;
    // A label that would leave the view goes to the anchor's other side.
    if (!before && anchor.x + 2 + width > bounds.right) before = true;
    else if (before && anchor.x - 2 - width < bounds.left) before = false;
    if (!above && anchor.y + 2 + height > bounds.bottom) above = true;
    else if (above && anchor.y - 2 - height < bounds.top) above = false;
    const int32_t left = before ? anchor.x - 2 - width : anchor.x + 2;
    const int32_t top = above ? anchor.y - 2 - height : anchor.y + 2;
    return PixelRect{left, top, left + width, top + height};
}

void drawDofMarks(DofMarks* marks, const Element* lineElement) {
    WindowRef view = programMainView();
    if (!view || !marks) return;
    beginWindowDrawing(view, 0);
    selectBlackPenBrushAndText();
    for (int16_t i = 0; i < marks->highlightCount; ++i) {
        const int32_t n = marks->highlighted[i];
        if (n >= 0 && n < modelTables.nodeCount) drawPointHighlightMarker(modelTables.nodeTable[n]->coordinates);
    }
    for (int16_t i = 0; i < marks->arrowCount; ++i) drawOneArrow(marks, i, lineElement, analysisSetup.dofLayout);
    selectBlackPenBrushAndText();
    endWindowDrawing();
}

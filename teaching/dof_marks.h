// A matrix entry's degrees of freedom marked on the model view: its nodes highlighted and
// one arrow per DOF (a moment symbol for a rotation), each with its "node(dof)" label.
// The system equations' cell tip and the element stiffness view's pop-up both draw them.
#pragma once

#include <cstdint>

#include "model/analysis_kind.h"
#include "platform/window_system.h"

struct Element;

struct DofArrowMark {
    int32_t node;                       // node table index
    int16_t dof;                        // component of the node, from 0
    uint8_t doubled;                    // a diagonal entry: one arrow, two label boxes
};

struct DofMarks {
    int16_t highlightCount;
    int32_t highlighted[2];             // node table indices
    int16_t arrowCount;
    DofArrowMark arrows[2];
    PixelRect labelBoxes[2];            // the label of each arrow as drawn last, left -1000 none
    char labels[2][16];
};

// The entry of the global system (node table indices and DOFs; a force entry has only
// its column): the column node highlighted, one arrow for a force, one doubled arrow on
// the diagonal, else the column's arrow, the row node (when another) and the row's arrow.
DofMarks marksOfGlobalEntry(int32_t columnNode, int16_t columnDof, int32_t rowNode, int16_t rowDof, bool force);
// The entry (row, column) of an element's stiffness, whose DOFs run node by node, k a node:
// the row node first, then the column node when another.
DofMarks marksOfElementEntry(const int32_t* elementNodes, int16_t nodeCount, int16_t dofPerNode, int16_t row,
                             int16_t column);
// A node's DOFs are its translations, then its rotations, over the layout's axes: true for
// a rotation, with the axis it turns about; else the axis of the translation.
bool isRotationDof(int16_t dof, const DofLayout& layout, int16_t* axis);
// The label box of an arrow whose screen direction is (dx, dy), anchored at the point:
// 16 high, 8 wider than the text, 2 pixels off the anchor; left of it when the arrow
// points left, above when it points up, else right and below; on the anchor's other side
// where it would leave the bounds (the view's content).
PixelRect placeDofLabelBox(PixelPoint anchor, int32_t textWidth, double dx, double dy, const PixelRect& bounds);
// Draws the marks into the model view's window over its image (restored by the caller);
// a line element gives its local axes to the arrows, else the global axes serve.
void drawDofMarks(DofMarks* marks, const Element* lineElement);

// One member's diagram in an OpenGL view from the points of the curve point buffer (their
// parameters along the member and their values): the blue outline, the black member axis
// and, with area shading, a translucent grey fill between axis and outline, split where
// the value changes sign.
#pragma once

#include <cstdint>

// The diagram item whose fill is never split where its value changes sign.
constexpr int16_t diagramKindFilledWhole = 4;

struct GlDiagramFillRecord {
    uint8_t fillOn;                 // area shading of diagrams
    uint8_t includesFirstPoint;     // the buffer's first and last points belong to the outline
    uint8_t includesLastPoint;
    int16_t diagramKind;            // the member diagram item being drawn
    // The next drawing leaves the axis out (a deformed shape whose members at rest are
    // hidden); the drawing clears it.
    uint8_t axisLeftOut;
};
extern GlDiagramFillRecord glDiagramFill;

void drawMemberDiagramGl(const double axisStart[3], const double axisEnd[3]);
// Quads of constant sign and, where the value crosses zero inside a step, two triangles
// meeting at the crossing on the axis; steps shorter than 1e-6 in parameter add nothing.
void fillMemberDiagramArea(const double axisStart[3], const double axisEnd[3]);

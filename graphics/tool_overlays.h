// The overlay pass after a redraw: what depends on the open tool windows and the
// current tool (attribute symbols, selection marks, rubber bands, view box, member
// diagrams, probes), and the member diagrams and attribute symbols drawn inside a pass.
#pragma once

#include <cstdint>

// Serial number of the contour probe's cursor tip: 100000 to 200000, wrapping.
extern int32_t cursorTipSerial;
int32_t nextCursorTipSerial();

void drawActiveToolOverlays();
// The base curve of the constrained Line tool, in the pink pen over the view.
void drawBaseCurveHighlight();
// The axis of a sweep panel in the blue pen: the stored one in Last mode, the one taken
// during the line step.
void drawExtrusionSources();
void drawMemberDiagramOverlay();
void drawMemberDiagramsInScene();
void drawShownAttributeOverlays();
void drawGeometryLinkLines();

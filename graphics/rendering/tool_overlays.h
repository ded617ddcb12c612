// The overlay pass after a redraw: what depends on the open tool windows and the
// current tool (attribute symbols, selection marks, rubber bands, view box, member
// diagrams, probes), and the member diagrams and attribute symbols drawn inside a pass.
#pragma once

#include <cstdint>

// Serial number of the contour probe's cursor tip: 100000 to 200000, wrapping.
extern int32_t cursorTipSerial;
int32_t nextCursorTipSerial();

void drawActiveToolOverlays();
// While set, the overlay pass leaves the curves and nodes out: their selection highlight,
// the base curve of the Line tool and the node marks on curves.
extern uint8_t curveOverlayHidden;
// The overlay pass over a shaded picture or the surface plot: the curves and nodes are left
// out of it while a member diagram is shown, so that they do not cover the diagram.
void drawToolOverlaysClearOfMemberDiagrams();
// The overlay pass over a contour drawn again at a new view: the curves and nodes are left
// out of it unless a member diagram is shown, so that the bands stay clear of them.
void drawContourViewOverlays();
// True while the picture shown leaves the curves and nodes out: during such an overlay pass,
// and for a shaded picture or surface plot while a member diagram is shown, so that the
// repaints and picks of that picture draw no curve or node highlight either.
bool curvesLeftOutOfPicture();
// The base curve of the constrained Line tool, in the pink pen over the view.
void drawBaseCurveHighlight();
// The axis of a sweep panel in the blue pen: the stored one in Last mode, the one taken
// during the line step.
void drawExtrusionSources();
void drawMemberDiagramOverlay();
void drawMemberDiagramsInScene();
void drawShownAttributeOverlays();
void drawGeometryLinkLines();

// The member probe: while a member diagram is on the screen and the probe is on, a disc
// beside the pointer shows the positive directions of the section forces at the member
// under it. The moment arc under it is also the end-moment symbol of the diagrams.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

struct Element;

// The probe's record; the drawing routines keep it between idle steps.
struct MemberProbeState {
    uint8_t probeSwitch;     // on: the probe follows the pointer
    uint8_t diagramShown;    // a member diagram was drawn since the last plain redraw
    Element* lastElement;
    PixelPoint lastPoint;    // (-900, -900) before the first probe
    PixelRect tipRect;       // the window area the last probe covered; left below -900: none
    int16_t momentSymbolRadius;
};
const MemberProbeState& memberProbeState();
void setMemberProbeSwitch(bool on);
// The diagram pass has drawn the view anew: the saved area is stale.
void noteMemberDiagramDrawn();

bool isMemberProbeActive();
void resetMemberProbe();
// The idle step's probe: true when the pointer rests on a member (drawn or unchanged).
bool updateMemberProbe(PixelPoint point);
// Restores the area of the last probe and, for a point whose x is at least -900, draws
// the disc at the element; false without view window or element.
bool drawMemberProbe(Element* element, PixelPoint point);

// After a repaint of the view from its canvas: the disc where it stood.
void redrawMemberProbe();

// The element's direction on screen from its first two nodes and its normal
// (dx, dy, -dy, dx); false, out unchanged, when they are less than a pixel apart.
bool computeElementScreenDirection(const Element* element, double out[4]);

// The points of a moment arc in pixels: 20 on the arc around the axis (0, 1, 2) of the
// member, the arrowhead's tip and its two barb ends. count 0 for any other axis.
struct MomentArcShape {
    int32_t count;
    double points[20][2];
    double tip[2], barbs[2][2];
};
// screenAxes: each local axis as a screen vector (pixels per unit, y down).
MomentArcShape computeMomentArc(int16_t axis, int16_t turn, int16_t arrowEnd, const double screenAxes[3][2],
                                const double centre[2], double radius);
// Draws it with the wide light-red pen, then selects the contrast pen.
void drawMomentArc(int16_t axis, int16_t turn, int16_t arrowEnd, const double screenAxes[3][2],
                   const double centre[2]);

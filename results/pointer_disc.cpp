/*
 * Draws a disc beside the pointer showing the section force symbols of the line element under it.
 * noteMemberDiagramDrawn and the switch arm the probe; updateMemberProbe then takes each pointer
 * position, picks an element and passes it to drawMemberProbe, which puts back the picture under
 * the old disc before saving and covering the area of the new one. Everything shares the one probe
 * state, whose tipRect tells whether a disc stands in the window. After a repaint
 * redrawMemberProbe draws the disc again without putting the old picture back.
 */
#include "results/pointer_disc.h"

#include <cmath>
#include "analysis/elements/line_elements.h"
#include "geometry/curve_tangents.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "platform/cursors.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/member_diagrams.h"
#include "session/view_requests.h"

namespace {

constexpr int32_t discRadius = 35, discOffset = 6, innerRing = 2, stubLength = 27, stubHalfWidth = 5;
constexpr double arrowLength = 30.0, barbLength = 7.0, shearOffset = 3.0;
// A left edge below -900 means that no disc is shown; the tests on tipRect rely on this.
constexpr PixelRect noTipRect = {-1000, -1000, -1000, -1000};

MemberProbeState probe = {0, 0, nullptr, {-900, -900}, noTipRect, 20};

PixelPoint rounded(double x, double y) { return PixelPoint{(int32_t)std::lround(x), (int32_t)std::lround(y)}; }

// Each local axis as a unit screen direction; a direction along the line of sight stays 0.
void screenAxesOf(const double axes[3][3], double out[3][2]) {
    for (int i = 0; i < 3; ++i) {
        double d[4];
        if (projectDirectionToScreen(axes[i], d)) out[i][0] = d[0], out[i][1] = d[1];
        else out[i][0] = out[i][1] = 0.0;
    }
}

// Takes d as a unit direction. An axis along the line of sight has d = 0, and its arrow shrinks to
// a point.
void drawArrow(double fromX, double fromY, const double d[2]) {
    double ex = fromX + arrowLength * d[0], ey = fromY + arrowLength * d[1];
    moveToPoint((int32_t)std::lround(fromX), (int32_t)std::lround(fromY));
    lineToPoint((int32_t)std::lround(ex), (int32_t)std::lround(ey));
    // Barbs 30 degrees off the shaft.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // Turns the direction by 30 degrees to either side and steps back 7 pixels from the tip: for d
    // = (1, 0) the barbs end about 6.1 behind the tip and 3.5 to each side.
    for (int b = 0; b < 2; ++b) {
        double sign = b ? -1.0 : 1.0;
        double bx = c * d[0] - sign * s * d[1], by = sign * s * d[0] + c * d[1];
        moveToPoint((int32_t)std::lround(ex), (int32_t)std::lround(ey));
        lineToPoint((int32_t)std::lround(ex - barbLength * bx), (int32_t)std::lround(ey - barbLength * by));
    }
}

void drawSectionForceSymbols(const double screen[3][2], PixelPoint p) {
    PixelPoint stub[4];
    // A rectangle reaching back from p along the first axis, its cut end at p. With axes (1, 0)
    // and (0, 1) and p = (100, 100) the corners are (100, 105), (73, 105), (73, 95) and (100, 95).
    const double along[4] = {0, -stubLength, -stubLength, 0}, across[4] = {stubHalfWidth, stubHalfWidth, -stubHalfWidth, -stubHalfWidth};
    for (int k = 0; k < 4; ++k)
        stub[k] = rounded(p.x + along[k] * screen[0][0] + across[k] * screen[1][0],
                          p.y + along[k] * screen[0][1] + across[k] * screen[1][1]);
    setLightGreyFillBrush();
    fillPolygon(stub, 4);
    selectBlackPen();
    drawArrow(p.x, p.y, screen[0]);
    // The shear arrow stands 3 pixels clear of the cut end and is centred on the axis: in the same
    // example it runs from (103, 85) to (103, 115).
    double cx = p.x + shearOffset * screen[0][0], cy = p.y + shearOffset * screen[0][1];
    drawArrow(cx - 0.5 * arrowLength * screen[1][0], cy - 0.5 * arrowLength * screen[1][1], screen[1]);
    const double centre[2] = {cx, cy};
    drawMomentArc(2, 2, -1, screen, centre);
}

}  // namespace

const MemberProbeState& memberProbeState() { return probe; }
void setMemberProbeSwitch(bool on) { probe.probeSwitch = on ? 1 : 0; }
void noteMemberDiagramDrawn() {
    probe.diagramShown = 1;
    // The old disc is forgotten, not restored: the new diagram has replaced the picture saved
    // under it.
    probe.tipRect = noTipRect;
    probe.lastPoint = PixelPoint{-900, -900};
}

bool isMemberProbeActive() { return probe.probeSwitch && isMemberDiagramActive(); }

// Clears all of the state but momentSymbolRadius, which keeps its value.
void resetMemberProbe() {
    probe.probeSwitch = 0;
    probe.diagramShown = 0;
    probe.lastElement = nullptr;
    probe.lastPoint = PixelPoint{-900, -900};
    probe.tipRect = noTipRect;
}

// Gives the unit direction from the first node to the second, then its perpendicular: a difference
// of (30, 40) yields 0.6, 0.8, -0.8, 0.6. On false, out is untouched, so a caller's defaults
// survive.
bool computeElementScreenDirection(const Element* element, double out[4]) {
    if (!element || element->nodeCount < 2) return false;
    double dx = element->nodes[1]->screenCoordinates[0] - element->nodes[0]->screenCoordinates[0];
    double dy = element->nodes[1]->screenCoordinates[1] - element->nodes[0]->screenCoordinates[1];
    double length = std::hypot(dx, dy);
    if (length < 1.0) return false;
    out[0] = dx / length, out[1] = dy / length, out[2] = -dy / length, out[3] = dx / length;
    return true;
}

MomentArcShape computeMomentArc(int16_t axis, int16_t turn, int16_t arrowEnd, const double screenAxes[3][2],
                                const double centre[2], double radius) {
    MomentArcShape arc{};
    int first, second;
    switch (axis) {
    case 0: first = 1, second = 2; break;
    case 1: first = 0, second = 2; break;
    case 2: first = 0, second = 1; break;
    // An axis outside 0 to 2 returns a count of 0, which drawMomentArc takes as nothing to draw.
    default: return arc;
    }
    // Twenty points make 19 steps over 135 degrees. Turn 1 runs from 112.5 up to 247.5 degrees,
    // the other from 67.5 down to -67.5, so the two bulge to opposite sides.
    const double step = 135.0 / 19.0 * M_PI / 180.0;
    double start = (turn == 1 ? 0.625 : 0.375) * M_PI, delta = turn == 1 ? step : -step;
    // In the arc plane first; mapped to the screen through the two axes.
    double plane[20][2];
    auto toScreen = [&](const double q[2], double out[2]) {
        for (int c = 0; c < 2; ++c) out[c] = centre[c] + q[0] * screenAxes[first][c] + q[1] * screenAxes[second][c];
    };
    for (int k = 0; k < 20; ++k) {
        double a = start + k * delta;
        plane[k][0] = radius * std::cos(a), plane[k][1] = radius * std::sin(a);
        toScreen(plane[k], arc.points[k]);
    }
    arc.count = 20;
    // The arrowhead sits on the first or the last point, and the second index gives the direction
    // back along the arc. The radius must be above zero, or the length divided by below would be
    // 0.
    int tip = arrowEnd == 1 ? 0 : 19, inward = arrowEnd == 1 ? 1 : 16;
    double u[2] = {plane[inward][0] - plane[tip][0], plane[inward][1] - plane[tip][1]};
    double length = std::hypot(u[0], u[1]);
    u[0] /= length, u[1] /= length;
    double n[2] = {-u[1], u[0]};
    toScreen(plane[tip], arc.tip);
    for (int b = 0; b < 2; ++b) {
        double sign = b == 0 ? 1.0 : -1.0;
        double q[2] = {plane[tip][0] + barbLength * u[0] + sign * 3.5 * n[0], plane[tip][1] + barbLength * u[1] + sign * 3.5 * n[1]};
        toScreen(q, arc.barbs[b]);
    }
    return arc;
}

void drawMomentArc(int16_t axis, int16_t turn, int16_t arrowEnd, const double screenAxes[3][2], const double centre[2]) {
    MomentArcShape arc = computeMomentArc(axis, turn, arrowEnd, screenAxes, centre, probe.momentSymbolRadius);
    if (!arc.count) return;
    selectWideLightRedPen();
    moveToPoint((int32_t)std::lround(arc.points[0][0]), (int32_t)std::lround(arc.points[0][1]));
    for (int k = 1; k < arc.count; ++k) lineToPoint((int32_t)std::lround(arc.points[k][0]), (int32_t)std::lround(arc.points[k][1]));
    for (const auto& barb : arc.barbs) {
        moveToPoint((int32_t)std::lround(arc.tip[0]), (int32_t)std::lround(arc.tip[1]));
        lineToPoint((int32_t)std::lround(barb[0]), (int32_t)std::lround(barb[1]));
    }
    // The contrast pen is left selected, so a caller that draws on must choose its own.
    selectContrastPen();
}

bool drawMemberProbe(Element* element, PixelPoint point) {
    WindowRef view = currentViewWindow;
    if (!view || !element) {
        probe.tipRect = noTipRect;
        return false;
    }
    PixelRect& r = probe.tipRect;
    // The old area goes back before the new one is saved; otherwise an overlapping save would
    // include the old disc and later paint it back.
    if (r.left >= -900) restoreWindowAreaUnderSecond(view, r.left, r.top, r.right, r.bottom);
    r = noTipRect;
    if (point.x < -900) return true;
    double axes[3][3], length = 0.0, direction[4] = {1, 0, 0, 1};
    if (!computeLineElementGeometry(element, axes, &length)) return false;
    double screen[3][2];
    screenAxesOf(axes, screen);
    // Shorter than a pixel on screen: the disc stands on the pointer.
    computeElementScreenDirection(element, direction) || (direction[0] = direction[1] = 0.0);
    // The 6-pixel shift along the element makes room for the stub: where the first axis runs the
    // same way, its far end lies 27 + 6 = 33 from the centre, inside the radius of 35.
    PixelPoint c = rounded(point.x + discOffset * direction[0], point.y + discOffset * direction[1]);
    beginWindowDrawing(view, 0);
    PixelRect square = {c.x - discRadius, c.y - discRadius, c.x + discRadius, c.y + discRadius};
    saveWindowAreaUnderSecond(view, square.left, square.top, square.right, square.bottom);
    RegionRef clip = saveClipRegion();
    setClipRect(PixelRect{square.left, square.top, square.right + 1, square.bottom + 1});
    selectWhitePenAndBrush();
    fillEllipse(square.left, square.top, square.right, square.bottom);
    selectBlackPen();
    frameEllipse(square.left, square.top, square.right, square.bottom);
    frameEllipse(square.left + innerRing, square.top + innerRing, square.right - innerRing, square.bottom - innerRing);
    // The symbols are placed at the pointer itself, not at the shifted centre of the disc.
    drawSectionForceSymbols(screen, point);
    restoreClipRegion(clip);
    endWindowDrawing();
    // Recorded only after drawing, so the early returns above leave tipRect saying that no disc is
    // shown.
    r = square;
    return true;
}

void redrawMemberProbe() {
    if (probe.tipRect.left < -900 || !probe.lastElement || !isMemberProbeActive()) return;
    // The repaint gave the window its picture back: what lies under the disc is new.
    probe.tipRect = noTipRect;
    drawMemberProbe(probe.lastElement, probe.lastPoint);
}

bool updateMemberProbe(PixelPoint point) {
    if (!probe.diagramShown || !probe.probeSwitch || !currentViewWindow) return false;
    // A pointer that has not moved is answered without another pick or redraw.
    if (point.x == probe.lastPoint.x && point.y == probe.lastPoint.y) return true;
    Element* element = pickLineElementAtPoint(point);
    bool drawn;
    if (element) {
        drawn = drawMemberProbe(element, point);
    } else {
        // Leaving the element restores the picture, then draws the disc out of sight. Its left
        // edge is at most -900 + 6 - 35 = -929, which already reads as no disc.
        if (probe.lastElement) drawMemberProbe(probe.lastElement, PixelPoint{-900, -900});
        showArrowCursor();
        drawn = false;
    }
    probe.lastElement = element;
    probe.lastPoint = point;
    return drawn;
}

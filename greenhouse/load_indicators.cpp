/*
 * Turns the load and ground support settings of the greenhouse definition into window-pixel
 * drawing. Geometry is computed first, by functions that return points or segments, and thin draw
 * functions then send these to the window. Arrows are built in model units and projected point by
 * point, so they scale with the view. Support symbols project only their node and add pixel
 * offsets turned by the view's orientation, so they keep their size at any zoom. Both paths read
 * the current view, which must be set up before drawing.
 */
#include "greenhouse/load_indicators.h"

#include "attributes/records/boundary_sets.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_view_extents.h"
#include "greenhouse/ground_spring_model.h"
#include "greenhouse/ground_supports.h"
#include "greenhouse/region_table.h"
#include "greenhouse/solid_ground_box.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Rounded down, so 360 degrees gives 6.28318512, just under twoPi, and windArrowAngle leaves it
// unreduced.
constexpr double degreesToRadians = 0.017453292;
constexpr double twoPi = 2.0 * 3.14159265358979323846;

// Tip first, in arrow lengths.
constexpr double arrowOutline[7][2] = {{0, 0},       {0.3, 0.2},   {0.3, 0.08}, {1.0, 0.08},
                                       {1.0, -0.08}, {0.3, -0.08}, {0.3, -0.2}};

PixelPoint windowPointOf(const double point[3]) {
    int32_t w[2];
    projectPointToWindow(point, w);
    return {w[0], w[1]};
}

// A pixel offset given along the model axes, turned into the window by the view's rows;
// the window's y grows downward, so the roller ticks turn their y back.
PixelPoint offsetAlongModelAxes(PixelPoint p, const double offset[3], bool flipY) {
    // Row j of the orientation tells how model axis j runs in the view: column 0 across, column 1
    // upright. No scale enters, so an offset of 8 along an axis lying flat in the window is 8
    // pixels, and it shortens as the axis turns toward the viewer.
    double dx = 0, dy = 0;
    for (int j = 0; j < 3; ++j) {
        dx += offset[j] * ViewState.orientation[j][0];
        dy += offset[j] * ViewState.orientation[j][1];
    }
    if (flipY) dy = -dy;
    return {(int32_t)(p.x + dx), (int32_t)(p.y + dy)};
}

PixelPoint offsetPoint(PixelPoint p, double x, double y, double z) {
    const double offset[3] = {x, y, z};
    return offsetAlongModelAxes(p, offset, false);
}

void drawWindowSegment(const WindowSegment& s) {
    moveToPoint(s.from.x, s.from.y);
    lineToPoint(s.to.x, s.to.y);
}

PixelPoint nodeWindowPoint(const Node* node) { return windowPointOf(node->coordinates); }

// Every node of every member curve that carries the set, once per curve.
template <typename Draw>
void forNodesOfSet(const BoundarySet* set, Draw draw) {
    // Without this test a null set would compare equal to the result for a node that has no set,
    // and the symbol would appear there.
    if (!set) return;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (!curve) continue;
        for (int16_t n = 0; n < curve->nodeCount; ++n)
            if (curve->nodes[n] && getNodeBoundarySet(curve->nodes[n]) == set) draw(curve->nodes[n]);
    }
}

}  // namespace

LoadIndicatorSwitches& loadIndicatorSwitches() {
    static LoadIndicatorSwitches switches;
    return switches;
}

// The reversal comes after the phase shift, so it turns the quarter turns round as well. 300
// degrees with shift 2 is 480, brought to 120; reversed it is -480, which one added turn leaves at
// -120. The users here take only sine and cosine, so such a rest does no harm.
double windArrowAngle(double directionDegrees, int16_t phaseShift, bool reversed) {
    double angle = (directionDegrees + 90.0 * phaseShift) * degreesToRadians;
    if (reversed) angle = -angle;
    if (angle > twoPi) angle -= twoPi;
    else if (angle < 0) angle += twoPi;
    return angle;
}

LoadArrowPicture computeLoadArrow(double size, int16_t kind, double angle, const double anchor[3], double value) {
    LoadArrowPicture picture{};
    for (int k = 0; k < 7; ++k) {
        const double tx = arrowOutline[k][0] * size, ty = arrowOutline[k][1] * size;
        double point[3];
        // At angle 0 the tail lies at -size on the first axis and the arrow points along +x. The
        // signs must agree with those in loadArrowAnchor, or the arrow would no longer stand
        // outside its anchor.
        if (kind == windLoadArrow) {
            // In the upright plane through the wind's direction, the tail upwind.
            point[0] = -tx * std::cos(angle), point[1] = ty, point[2] = tx * std::sin(angle);
        } else {
            // Pointing down, the tail above the tip.
            point[0] = ty, point[1] = tx, point[2] = 0;
        }
        for (int j = 0; j < 3; ++j) point[j] += anchor[j];
        picture.points[k] = windowPointOf(point);
    }
    std::snprintf(picture.text, sizeof picture.text, kind == windLoadArrow ? "%g m/sec" : "%g cm", value);
    // The label stands beyond the tail, along the shaft.
    double ux = picture.points[3].x - picture.points[2].x, uy = picture.points[3].y - picture.points[2].y;
    // Seen end-on, the shaft's two points can fall on one pixel. The length is then 0, the
    // direction stays zero and the label remains at the tail without a division by zero.
    const double length = std::hypot(ux, uy);
    if (length > 0) ux /= length, uy /= length;
    // Allows eight pixels per character: "12 m/sec" has eight characters and gives 64.
    const double n = 8.0 * (double)std::strlen(picture.text);
    double x = (picture.points[3].x + picture.points[4].x) / 2.0 + n * ux;
    const double y = (picture.points[3].y + picture.points[4].y) / 2.0 - n * uy;
    if (kind == snowLoadArrow) x += 20;
    picture.textX = (int32_t)x;
    picture.textY = (int32_t)y - 6;
    return picture;
}

void drawLoadArrow(double size, int16_t kind, double angle, const double anchor[3]) {
    const LoadArrowPicture picture =
        computeLoadArrow(size, kind, angle, anchor, kind == windLoadArrow ? windSpeed : snowDepth);
    auto selectColours = kind == windLoadArrow ? selectSalmonPenBrushAndText : selectLightBluePenBrushAndText;
    selectColours();
    fillPolygon(picture.points, 7);
    // The fill drew its edge in the edge pen: the outline goes over it in the arrow's own.
    selectColours();
    drawClosedPolyline(picture.points, 7);
    // The earlier font is kept because it has to be selected again after the label. The arrow's
    // pen and brush are not put back, so whatever is drawn next must select its own.
    const FontRef kept = selectFontArialBold18();
    setTransparentBackground(true);
    drawTextAt(picture.textX, picture.textY, picture.text);
    selectFont(kept);
    setTextColorBlack();
}

void loadArrowAnchor(int16_t kind, double angle, double anchor[3]) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    if (kind == windLoadArrow) {
        // With angle 0 and a base width of 10 the tip stands at x = -5; the arrow from
        // drawLoadIndicators is 3 long, so its tail reaches x = -8.
        anchor[0] = -0.5 * d.baseWidth * std::cos(angle), anchor[1] = d.sideHeight;
        anchor[2] = 0.5 * std::sin(angle) * d.houseLength;
    } else {
        anchor[0] = 0, anchor[1] = d.crestHeight * 1.1, anchor[2] = d.houseLength * 0.5;
    }
}

void drawLoadIndicators() {
    const LoadIndicatorSwitches& switches = loadIndicatorSwitches();
    if (!switches.shown) return;
    const double size = greenhouseDefinition.baseWidth * 0.3;
    double anchor[3];
    if (windLoadOn) {
        const double angle = windArrowAngle(windDirection, switches.windPhaseShift, switches.windDirectionReversed != 0);
        loadArrowAnchor(windLoadArrow, angle, anchor);
        drawLoadArrow(size, windLoadArrow, angle, anchor);
    }
    if (snowLoadOn) {
        loadArrowAnchor(snowLoadArrow, 0, anchor);
        drawLoadArrow(size, snowLoadArrow, 0, anchor);
    }
}

void fixedSupportSegments(PixelPoint p, WindowSegment out[4]) {
    out[0] = {offsetPoint(p, -8, 0, 0), offsetPoint(p, 8, 0, 0)};
    out[1] = {offsetPoint(p, -6, 0, 0), offsetPoint(p, 0, 6, 0)};
    out[2] = {offsetPoint(p, 0, 0, 0), offsetPoint(p, 6, 6, 0)};
    out[3] = {offsetPoint(p, 6, 0, 0), offsetPoint(p, 12, 6, 0)};
}

void hingeSupportCorners(PixelPoint p, PixelPoint out[3]) {
    out[0] = p;
    out[1] = offsetPoint(p, -4, 6, 0);
    out[2] = offsetPoint(p, 4, 6, 0);
}

// The flipped y makes sign -1 on axis 1 point down the window in an upright view. An axis outside
// 0 to 2 leaves the offset zero and gives a segment of no length.
WindowSegment rollerTickSegment(PixelPoint p, int16_t axis, int16_t sign) {
    double offset[3] = {0, 0, 0};
    if (axis >= 0 && axis < 3) offset[axis] = 10.0 * sign;
    return {p, offsetAlongModelAxes(p, offset, true)};
}

void drawFixedSupportSymbol(const Node* node) {
    WindowSegment segments[4];
    fixedSupportSegments(nodeWindowPoint(node), segments);
    for (const WindowSegment& s : segments) drawWindowSegment(s);
}

void drawHingeSupportSymbol(const Node* node) {
    PixelPoint corners[3];
    hingeSupportCorners(nodeWindowPoint(node), corners);
    drawClosedPolyline(corners, 3);
}

void drawRollerTick(const Node* node, int16_t axis, int16_t sign) {
    drawWindowSegment(rollerTickSegment(nodeWindowPoint(node), axis, sign));
}

// The sign points out of the box: -1 for the bottom and for the faces at the box's minimum, +1 for
// those opposite. With a depth of 0.5 on axis 0 the minimum face gives 0 and the opposite one +1.
// Within 0.001 of zero the axis lies in the window plane and both faces keep their ticks.
int16_t groundFaceTickSign(const GroundBoxFace& face, const double boxMinimum[2]) {
    const int16_t a = face.axis;
    if (a < 0 || a > 2 || !face.surface || face.surface->nodeCount <= 0) return 0;
    // The depth component of the model axis the face is normal to: a face whose rollers
    // would point toward the viewer is left out.
    const double depth = ViewState.orientation[a][2];
    if (a == 1) return depth > 0.001 ? 0 : -1;
    // One node is enough, since all nodes of a face normal to this axis share the coordinate.
    // boxMinimum has only two entries, so axis 2 reads index 1.
    const double first = face.surface->nodes[0]->coordinates[a == 0 ? 0 : 2];
    // Near means close to the box's minimum, not to the viewer.
    const bool nearFace = std::fabs(first - boxMinimum[a == 0 ? 0 : 1]) <= 0.01;
    if (nearFace) return depth > 0.001 ? 0 : -1;
    return depth < -0.001 ? 0 : 1;
}

void drawGroundFaceRollerTicks(const std::vector<GroundBoxFace>& faces, const double boxMinimum[2]) {
    for (const GroundBoxFace& face : faces) {
        const int16_t sign = groundFaceTickSign(face, boxMinimum);
        // This also skips faces without a surface, for which the sign is 0, so the loop below can
        // use the pointer unchecked.
        if (sign == 0) continue;
        for (int32_t n = 0; n < face.surface->nodeCount; ++n) drawRollerTick(face.surface->nodes[n], face.axis, sign);
    }
}

// Ten pixels whatever the spring's length in the model.
void drawGroundSpringSymbol(const Curve* spring) {
    if (!spring || spring->nodeCount != 2) return;
    const double* a = spring->nodes[0]->coordinates;
    const double* b = spring->nodes[1]->coordinates;
    const double length = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    if (length <= 0) return;
    // A point one model unit along the spring serves only to find its direction in the window. If
    // both points fall on the same pixel, as when the spring is seen end-on, there is no direction
    // and nothing is drawn.
    const double ahead[3] = {a[0] + (b[0] - a[0]) / length, a[1] + (b[1] - a[1]) / length, a[2] + (b[2] - a[2]) / length};
    const PixelPoint p = windowPointOf(a), q = windowPointOf(ahead);
    const double dx = q.x - p.x, dy = q.y - p.y, pixels = std::hypot(dx, dy);
    if (pixels <= 0) return;
    const double ux = dx / pixels, uy = dy / pixels;
    // Dashes start at 0, 2, 4, 6 and 8 pixels and are one pixel long, so the last ends at 9. Each
    // is drawn three times, shifted by -1, 0 and 1 across the stroke, which gives the width
    // without changing the pen.
    for (int32_t k = 0; k < 10; k += 2)
        for (int32_t w = -1; w <= 1; ++w) {
            const double sx = -uy * w, sy = ux * w;
            moveToPoint((int32_t)std::lround(p.x + ux * k + sx), (int32_t)std::lround(p.y + uy * k + sy));
            lineToPoint((int32_t)std::lround(p.x + ux * (k + 1) + sx), (int32_t)std::lround(p.y + uy * (k + 1) + sy));
        }
}

void drawGreenhouseSupportSymbols() {
    BoundarySet* const* sets = greenhouseSupportSets();
    switch (groundSupportKind) {
    case groundFixed:
        if (sets) forNodesOfSet(sets[fixedBoundaryEntry], drawFixedSupportSymbol);
        break;
    case groundHinged:
        if (sets) forNodesOfSet(sets[hingedBoundaryEntry], drawHingeSupportSymbol);
        break;
    case groundSolidModel: {
        GreenhouseFloorOutline box{};
        // No outline means no minimum to tell the faces apart, so no ticks are drawn.
        if (!setGroundBoxOutline(&box, greenhouseDefinition.groundBoxMargin)) break;
        // Holds the smallest first and third coordinates, in the order groundFaceTickSign expects.
        // The outline must match the box the faces were built from to within 0.01, otherwise a
        // minimum face is taken for the opposite one and its ticks point inward.
        const double minimum[2] = {std::fmin(box.corners[0][0], box.corners[1][0]),
                                   std::fmin(box.corners[0][2], box.corners[3][2])};
        drawGroundFaceRollerTicks(solidGroundBoxFaces(), minimum);
        break;
    }
    // The spring model's supports are its springs; the fixed set, which the springs' far
    // ends carry, is not looked at.
    case groundSprings:
        for (const Curve* spring : groundSpringModel().springs) drawGroundSpringSymbol(spring);
        break;
    default: break;
    }
}

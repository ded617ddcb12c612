// The force square of the diagram probe's value tip.
#include "results/diagram_force_square.h"

#include "analysis/elements/line_elements.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "results/member_diagrams.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The menu table and the space frame handler in results/diagram_menus.cpp use the same id as a
// plain number. If the two differ, this test no longer matches and only the structural kind and
// the orientation decide.
constexpr int16_t spaceFrameMenu = 615;

// It starts inside out, so the first point grown sets all four sides and no separate empty state
// is needed. With no point added, left stays greater than right.
struct Extent {
    int32_t left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    void grow(const int32_t p[2]) {
        left = std::min(left, p[0]), top = std::min(top, p[1]), right = std::max(right, p[0]), bottom = std::max(bottom, p[1]);
    }
};

// A model point's window pixel, the extent grown by it.
PixelPoint at(const double p[3], Extent& extent) {
    int32_t w[2];
    projectPointToWindow(p, w);
    extent.grow(w);
    return PixelPoint{w[0], w[1]};
}

// An arrow between two window points, its head at the second.
void arrow(PixelPoint from, PixelPoint to) {
    moveToPoint(from.x, from.y);
    lineToPoint(to.x, to.y);
    const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
    // A line shorter than one pixel has no usable direction and would divide by almost zero below;
    // it stays without a head.
    if (length < 1.0) return;
    // The head is at most half the arrow, so a 6 pixel arrow gets a 3 pixel head. From (0, 0) to
    // (20, 0) the head is 5 and the two strokes end at (15, 3) and (15, -3).
    const double ux = dx / length, uy = dy / length, head = std::min(5.0, length / 2);
    for (int side : {-1, 1}) {
        moveToPoint(to.x, to.y);
        lineToPoint((int32_t)std::lround(to.x - head * ux + side * head * 0.5 * uy),
                    (int32_t)std::lround(to.y - head * uy - side * head * 0.5 * ux));
    }
}

// A quadrilateral filled grey with a black outline.
void fillGrey(const PixelPoint corners[4], int grey) {
    BrushRef brush = createSolidBrush(rgbColor(grey, grey, grey));
    const BrushRef keptFill = currentFillBrush;
    const PenRef keptEdge = currentEdgePen;
    currentFillBrush = brush;
    currentEdgePen = getStockObject(stockBlackPen);
    fillPolygon(corners, 4);
    currentFillBrush = keptFill;
    currentEdgePen = keptEdge;
    // The kept brush is selected before the grey one is deleted, because GDI does not delete a
    // brush that is still selected in a device context.
    selectBrush(keptFill);
    deleteGdiObject(brush);
}

}  // namespace

int16_t getForceSquareMode() {
    if (!diagramDisplayOptions.extra.showForceSquare) return forceSquareNone;
    const int16_t kind = analysisSettings.structuralKind;
    if (currentFrameResultMenuId() == spaceFrameMenu || kind == elementTruss3d || kind == elementFrame3d) return forceSquareBox;
    // A turn about any axis lowers the diagonal: 3 degrees gives a cosine of 0.9986 and so the
    // box. The absolute value lets a view seen from behind, with -1 on the diagonal, stay flat.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(ViewState.orientation[i][i]) < 0.999) return forceSquareBox;
    return forceSquareFlat;
}

// Window y grows downward, and the tip goes to the quadrant opposite the section point. With the
// pointer at (100, 100), a section point at (120, 80) gives 1 and one at (80, 120) gives 3. Equal
// coordinates count as right of and below the pointer, so coinciding points give 2.
int16_t chooseTipQuadrant(PixelPoint p, const int32_t section[2], int16_t mode, bool shift) {
    if (mode == forceSquareNone) return shift ? 1 : 0;
    if (section[1] < p.y) return section[0] >= p.x ? 1 : 0;
    return section[0] < p.x ? 3 : 2;
}

PixelRect drawForceSquare(int32_t element, double ratio, const double offset[3], int16_t category, int16_t component,
                          double value, int16_t mode) {
    const PixelRect none = {-1000, -1000, -1000, -1000};
    const Element* member = element >= 0 && element < lineElementCount ? numberedLineElements[element] : nullptr;
    double axes[3][3], L = 0.0;
    const double s = ViewState.mainScale;
    // The order matters: the member is checked before its geometry is computed, and the scale must
    // be positive because point() divides by it.
    if (!member || member->nodeCount < 2 || s <= 0.0 || !computeLineElementGeometry(member, axes, &L) || L <= 0.0) return none;
    const ForceSquareDimensions& d = diagramDisplayOptions.extra.square;
    // The cut point in model coordinates: ratio 0.25 between nodes at x = 0 and x = 8 gives 2,
    // before the offset is added.
    double P[3];
    for (int c = 0; c < 3; ++c)
        P[c] = member->nodes[0]->coordinates[c] * (1.0 - ratio) + member->nodes[1]->coordinates[c] * ratio + offset[c];
    // A point at distances along the member and across it (local y, then z), in pixels.
    auto point = [&](double along, double y, double z, double out[3]) {
        // Dividing by the main scale keeps the square the same size at every zoom: 20 pixels at a
        // scale of 4 are 5 model units.
        for (int c = 0; c < 3; ++c) out[c] = P[c] + (along * axes[0][c] + y * axes[1][c] + z * axes[2][c]) / s;
    };
    Extent extent;
    double q[3];
    point(0, 0, 0, q);
    const PixelPoint centre = at(q, extent);
    if (centre.x < -900) return none;

    // The body: the cut piece between its two end faces.
    selectBlackPen();
    if (mode == forceSquareFlat) {
        PixelPoint corners[4];
        // The signs run around the outline; another order would make the polygon cross itself.
        const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            point(signs[k][0] * d.halfLength, signs[k][1] * d.halfWidth, 0, q);
            corners[k] = at(q, extent);
        }
        fillGrey(corners, 178);
    } else {
        // Eight corners; a face is drawn when it turns towards the viewer, greyer the
        // more it turns away from the light along the line of sight.
        const double cornerSigns[8][3] = {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1},
                                          {1, 1, 1},  {1, 1, -1},  {1, -1, -1},  {1, -1, 1}};
        double corner[8][3];
        PixelPoint pixel[8];
        for (int k = 0; k < 8; ++k) {
            point(cornerSigns[k][0] * d.halfLength, cornerSigns[k][1] * d.halfWidth, cornerSigns[k][2] * d.halfWidth, corner[k]);
            pixel[k] = at(corner[k], extent);
        }
        // Each row runs around its face, so the second and fourth corners are neighbours of the
        // first and give the two edges for the normal. The direction of the run is free, since the
        // sign taken below turns the normal outward.
        const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {1, 5, 6, 2}, {0, 4, 5, 1}, {0, 3, 7, 4}, {2, 6, 7, 3}};
        const double toViewer[3] = {ViewState.orientation[0][2], ViewState.orientation[1][2], ViewState.orientation[2][2]};
        for (const auto& f : faces) {
            double u[3], v[3], n[3], centreOf[3] = {0, 0, 0};
            for (int c = 0; c < 3; ++c) {
                u[c] = corner[f[1]][c] - corner[f[0]][c], v[c] = corner[f[3]][c] - corner[f[0]][c];
                for (int k = 0; k < 4; ++k) centreOf[c] += corner[f[k]][c] / 4;
            }
            n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
            // Outward: away from the piece's centre.
            double out = 0.0, length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int c = 0; c < 3; ++c) out += n[c] * (centreOf[c] - P[c]);
            // A box with a zero dimension has faces without area, whose normal cannot be
            // normalised.
            if (length <= 0.0) continue;
            const double sign = out < 0.0 ? -1.0 : 1.0;
            const double facing = sign * (n[0] * toViewer[0] + n[1] * toViewer[1] + n[2] * toViewer[2]) / length;
            // Faces seen edge-on or from behind are left out. The box is convex, so the remaining
            // ones do not cover each other and need no sorting by depth.
            if (facing <= 0.0) continue;
            // A face turned straight to the viewer gets 243, one at facing 0.5 gets 185, and one
            // almost edge-on 128.
            const int grey = (int)std::lround(255 * (0.5 + 0.5 * facing / 1.1));
            const PixelPoint poly[4] = {pixel[f[0]], pixel[f[1]], pixel[f[2]], pixel[f[3]]};
            fillGrey(poly, grey);
        }
    }

    // The forces on the two faces: the near face's and the far face's, opposite.
    selectRedPen();
    const double along = d.halfLength + d.arrowLength;
    if (category == diagramForce && component == 0) {
        // Tension pulls the faces out, compression pushes them in.
        for (int side : {-1, 1}) {
            double face[3], outer[3];
            point(side * d.halfLength, 0, 0, face);
            point(side * along, 0, 0, outer);
            const PixelPoint f = at(face, extent), o = at(outer, extent);
            // A value of exactly zero takes the compression arrows.
            if (value > 0.0) arrow(f, o);
            else arrow(o, f);
        }
    } else if (category == diagramForce) {
        const bool alongZ = ordinateAxisOf(currentFrameResultMenuId(), component) == 2;
        const double y = alongZ ? 0.0 : 1.0, z = alongZ ? 1.0 : 0.0;
        const double half = d.arrowLength / 2.0, sense = value >= 0.0 ? 1.0 : -1.0;
        for (int side : {-1, 1}) {
            double a[3], b[3];
            // The turn has opposite signs on the two sides, so the shear arrows form an opposed
            // pair; a negative value reverses both.
            const double x = side * d.shearArrowOffset, turn = sense * side;
            point(x, -turn * half * y, -turn * half * z, a);
            point(x, turn * half * y, turn * half * z, b);
            arrow(at(a, extent), at(b, extent));
        }
    } else if (category == diagramMoment) {
        // An arc about the component's axis beyond each face, turning the faces apart for
        // one sign and together for the other.
        const double radius = d.halfWidth, sense = value >= 0.0 ? 1.0 : -1.0;
        // The arc turns in the plane the diagram is drawn in.
        const bool alongZ = ordinateAxisOf(currentFrameResultMenuId(), component) == 2;
        for (int side : {-1, 1}) {
            std::vector<PixelPoint> arc;
            for (int k = 0; k <= 8; ++k) {
                // Nine points from -90 to 90 degrees make half an ellipse that bulges half a
                // radius outward along the member.
                const double angle = (-0.5 + k / 8.0) * 3.14159265358979;
                const double x = side * (d.momentArrowOffset + d.halfLength + 0.5 * radius * std::cos(angle));
                const double across = radius * std::sin(angle) * side * sense;
                double p3[3];
                point(x, alongZ ? 0.0 : across, alongZ ? across : 0.0, p3);
                arc.push_back(at(p3, extent));
            }
            // Only the first seven of the eight segments are drawn here; the last is left to
            // arrow(), which gives it the head.
            for (size_t k = 0; k + 2 < arc.size(); ++k) {
                moveToPoint(arc[k].x, arc[k].y);
                lineToPoint(arc[k + 1].x, arc[k + 1].y);
            }
            arrow(arc[arc.size() - 2], arc.back());
        }
    }
    selectForegroundPen();
    // The margin takes in the arrowheads, whose strokes stand up to 2.5 pixels sideways and never
    // pass through at(). Without it, traces could remain when the area is given back.
    return PixelRect{extent.left - 3, extent.top - 3, extent.right + 4, extent.bottom + 4};
}

// The diagram probe: picks on the drawn member diagrams, their texts and the hover tip.
#include "results/diagram_probe.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/project_setup.h"
#include "platform/cursors.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/product_variants.h"
#include "platform/rubber_bands.h"
#include "results/contours_animation.h"
#include "results/diagram_force_square.h"
#include "results/diagram_probe_range.h"
#include "results/member_diagrams.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

constexpr int16_t memberAxisKind = 100, noFrameParent = -1;
constexpr int16_t clickTolerance = 10, hoverTolerance = 3;
constexpr int16_t plainFrameMenu = 614, spaceFrameMenu = 615, trussMenu = 613;
constexpr PixelRect noTip = {-1000, -1000, -1000, -1000};

DiagramProbe probe = {-1, diagramNone, -2, -1, 0, {{-1, 0, 0, 0}, {-1, 0, 0, 0}}, {-900, -900}, {-900, -900}, -1,
                      {-1, 0, 0, 0}, noTip, {}, {}, {}, {}, 0, -1, -1, {0, 0, -1, {0, 0}, 0, {0, 0}}, 0.0, {0, 0}, -1, {}, {}, noTip, 0};

// Delta glyphs, 13 by 9 (delta S) and 15 by 9 (delta M) pixels from the top row.
const char* const deltaS[9] = {"....x....xxx.", "....x...x...x", "...x.x..x....", "...x.x...x...", "..x...x...x..",
                               "..x...x....x.", ".x.....x....x", ".x.....xx...x", "xxxxxxxx.xxx."};
const char* const deltaM[9] = {"....x...x...x..", "....x...xx.xx..", "...x.x..x.x.x..", "...x.x..x...x..",
                               "..x...x.x...x..", "..x...x.x...x..", ".x.....xx...x..", ".x.....xx...x..",
                               "xxxxxxxxx...x.."};

// Delta M prime (18 by 9) and delta theta (14 by 9).
const char* const deltaMPrime[9] = {"....x...x...x..x..", "....x...xx.xx..x..", "...x.x..x.x.x.....",
                                    "...x.x..x...x.....", "..x...x.x...x.....", "..x...x.x...x.....",
                                    ".x.....xx...x.....", ".x.....xx...x.....", "xxxxxxxxx...x....."};
const char* const deltaTheta[9] = {"....x.....xxx.", "....x....x...x", "...x.x...x...x", "...x.x...x...x",
                                   "..x...x..xxxxx", "..x...x..x...x", ".x.....x.x...x", ".x.....x.x...x",
                                   "xxxxxxxx..xxx."};
// A over EI, 11 by 16, in black.
const char* const areaOverEi[16] = {"....x......", "...x.x.....", "...x.x.....", "..x...x....", "..xxxxx....",
                                    ".x.....x...", ".x.....x...", "xxxxxxxxxxx", "...........", "xxxx.xxx...",
                                    "x.....x....", "x.....x....", "xxx...x....", "x.....x....", "x.....x....",
                                    "xxxx.xxx..."};

void drawGlyph(const char* const* rows, int32_t count, int32_t left, int32_t top, bool black = false) {
    for (int32_t r = 0; r < count; ++r)
        for (int32_t c = 0; rows[r][c]; ++c)
            if (rows[r][c] == 'x') setPixelRgb(left + c, top + r, black ? 0 : 255, 0, 0);
}

int16_t frameMenu() {
    const int16_t menu = currentFrameResultMenuId();
    return menu == trussMenu || menu == plainFrameMenu || menu == spaceFrameMenu ? menu : (int16_t)0;
}

double squaredDistanceToSegment(PixelPoint p, const int32_t a[2], const int32_t b[2], double f) {
    const double x = a[0] + f * (b[0] - a[0]) - p.x, y = a[1] + f * (b[1] - a[1]) - p.y;
    return x * x + y * y;
}

// The polyline of the kind on the element, the line-th drawn of them; null when none.
const ProbePolyline* polylineOf(int16_t kind, int32_t element, int16_t line) {
    int16_t seen = 0;
    for (const ProbePolyline& p : probe.drawn)
        if (p.kind == kind && p.element == element && seen++ == line) return &p;
    return nullptr;
}

// The window point of a position on a polyline: between the stations holding it.
bool pointAtPosition(const ProbePolyline& line, double position, int32_t out[2]) {
    const std::vector<ProbeStation>& s = line.stations;
    if (s.empty()) return false;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (position > s[i + 1].ratio && i + 2 < s.size()) continue;
        const double span = s[i + 1].ratio - s[i].ratio;
        const double u = std::fabs(span) < 1e-12 ? 0.5 : std::clamp((position - s[i].ratio) / span, 0.0, 1.0);
        for (int c = 0; c < 2; ++c) out[c] = (int32_t)std::lround(s[i].pixel[c] + u * (s[i + 1].pixel[c] - s[i].pixel[c]));
        return true;
    }
    out[0] = s[0].pixel[0], out[1] = s[0].pixel[1];
    return true;
}

bool pickPointOnKind(int16_t kind, const DiagramPick& pick, int32_t out[2]) {
    const ProbePolyline* line = polylineOf(kind, pick.element, kind == probe.pickedKind ? pick.line : 0);
    return line && pointAtPosition(*line, pick.position, out);
}

void annotate(int16_t kind, const int32_t at[2], double value, const char* text, const char* glyph = "") {
    drawTextAt(at[0], at[1], text);
    probe.annotations.push_back(ProbeAnnotation{kind, {at[0], at[1]}, value, text, glyph});
}

// The window point and the drawn direction (to the next station) of a kind's diagram at
// a pick.
bool tangentAt(int16_t kind, const DiagramPick& pick, double at[2], double direction[2]) {
    const ProbePolyline* line = polylineOf(kind, pick.element, kind == probe.pickedKind ? pick.line : 0);
    if (!line || line->stations.size() < 2) return false;
    const std::vector<ProbeStation>& s = line->stations;
    size_t i = 0;
    while (i + 2 < s.size() && pick.position > s[i + 1].ratio) ++i;
    // A jump has no direction: the next segment's is taken.
    while (i + 2 < s.size() && s[i + 1].pixel[0] == s[i].pixel[0] && s[i + 1].pixel[1] == s[i].pixel[1]) ++i;
    const double span = s[i + 1].ratio - s[i].ratio;
    const double u = std::fabs(span) < 1e-12 ? 0.5 : std::clamp((pick.position - s[i].ratio) / span, 0.0, 1.0);
    for (int c = 0; c < 2; ++c) {
        at[c] = s[i].pixel[c] + u * (s[i + 1].pixel[c] - s[i].pixel[c]);
        direction[c] = s[i + 1].pixel[c] - s[i].pixel[c];
    }
    return direction[0] != 0.0 || direction[1] != 0.0;
}

// The slope along the member of a deflection at a pick: the change of the drawn value
// per unit length, taken from the member's elastic line a hair either side.
double deflectionSlopeAt(const DiagramPick& pick) {
    const Element* element = pick.element >= 0 && pick.element < lineElementCount ? numberedLineElements[pick.element] : nullptr;
    if (!element || element->nodeCount < 2) return 0.0;
    double L = 0.0;
    for (int c = 0; c < 3; ++c) L += std::pow(element->nodes[1]->coordinates[c] - element->nodes[0]->coordinates[c], 2);
    L = std::sqrt(L);
    if (L <= 0.0) return 0.0;
    const double h = 1e-5 * L, x = std::clamp(pick.position * L, h, L - h);
    double v[3], before = 0.0, after = 0.0;
    if (!computeMemberDeflection(pick.element, x - h, v, &before) || !computeMemberDeflection(pick.element, x + h, v, &after))
        return 0.0;
    return (after - before) / (2 * h);
}

// The tangents of the kind's diagram at the picks, in the salmon pen: one pick's 80
// pixels long, two picks' drawn to where they cross. The text point out; false when the
// two are parallel.
bool drawTangents(int16_t kind, int32_t text[2]) {
    double J[2][2], D[2][2];
    for (int16_t i = 0; i < probe.pickCount; ++i)
        if (!tangentAt(kind, probe.picks[i], J[i], D[i])) return false;
    selectSalmonPen();
    auto line = [](const double p[2], const double q[2]) {
        moveToPoint((int16_t)p[0], (int16_t)p[1]);
        lineToPoint((int16_t)q[0], (int16_t)q[1]);
    };
    if (probe.pickCount == 1) {
        const double H = 40.0 / std::hypot(D[0][0], D[0][1]);
        const double p[2] = {J[0][0] - H * D[0][0], J[0][1] - H * D[0][1]}, q[2] = {J[0][0] + H * D[0][0], J[0][1] + H * D[0][1]};
        line(p, q);
        text[0] = (int32_t)J[0][0], text[1] = (int32_t)J[0][1];
        return true;
    }
    const double length = std::hypot(D[0][0], D[0][1]), u[2] = {D[0][0] / length, D[0][1] / length}, n[2] = {-u[1], u[0]};
    const double a = (J[1][0] - J[0][0]) * n[0] + (J[1][1] - J[0][1]) * n[1];
    const double b = (J[1][0] + D[1][0] - J[0][0]) * n[0] + (J[1][1] + D[1][1] - J[0][1]) * n[1];
    if (std::fabs(b - a) < 1e-6) return false;
    const double t = -a / (b - a), X[2] = {J[1][0] + t * D[1][0], J[1][1] + t * D[1][1]};
    // The tangent from the left pick runs 20 pixels past the crossing.
    auto beyond = [&](const double from[2], double out[2]) {
        const double d = std::max(std::hypot(X[0] - from[0], X[1] - from[1]), 1e-9);
        out[0] = X[0] + 20.0 * (X[0] - from[0]) / d, out[1] = X[1] + 20.0 * (X[1] - from[1]) / d;
    };
    double end[2];
    const int left = J[1][0] - J[0][0] > 0 ? 0 : 1;
    beyond(J[left], end);
    line(J[left], end);
    line(J[1 - left], X);
    text[0] = (int32_t)X[0], text[1] = (int32_t)X[1];
    return true;
}

// The picked diagram: a blue mark at each pick, its value or the difference of the two;
// on a deflection, its tangents and the change of slope between them.
void annotatePickedKind(const int32_t m[2][2]) {
    char text[48];
    if (probe.pickedCategory == diagramDisplacement) {
        int32_t at[2];
        if (!drawTangents(probe.pickedKind, at)) return;
        const double value = probe.pickCount == 1 ? -deflectionSlopeAt(probe.picks[0])
                                                  : deflectionSlopeAt(probe.picks[1]) - deflectionSlopeAt(probe.picks[0]);
        probe.areaOverEi = value;
        drawGlyph(deltaTheta, 9, at[0] - 14, at[1] - 7);
        std::snprintf(text, sizeof text, " = %-.4g", value);
        setTextColor(rgbColor(255, 0, 0));
        annotate(probe.pickedKind, at, value, text, "dtheta");
        return;
    }
    selectBluePenAndBrush();
    for (int16_t i = 0; i < probe.pickCount; ++i) drawPointMarker(PixelPoint{m[i][0], m[i][1]}, markerFilledSquare);
    if (probe.pickCount == 1) {
        std::snprintf(text, sizeof text, probe.pickedCategory == diagramForce ? "S = %-7.4g" : "M = %-7.4g",
                      probe.picks[0].value);
        setTextColor(stockPenColor(penBlue1));
        const int32_t beside[2] = {m[0][0] + 6, m[0][1] - 4};
        annotate(probe.pickedKind, beside, probe.picks[0].value, text);
        return;
    }
    // A dimension line between the picks, the difference at its middle.
    selectSalmonPen();
    moveToPoint(m[0][0], m[0][1]);
    lineToPoint(m[1][0], m[1][1]);
    const int32_t middle[2] = {(m[0][0] + m[1][0]) / 2, (m[0][1] + m[1][1]) / 2};
    const bool force = probe.pickedCategory == diagramForce;
    drawGlyph(force ? deltaS : deltaM, 9, middle[0] - 14, middle[1] - 7);
    const double difference = probe.picks[1].value - probe.picks[0].value;
    std::snprintf(text, sizeof text, " = %-7.4g", difference);
    setTextColor(rgbColor(255, 0, 0));
    annotate(probe.pickedKind, middle, difference, text, force ? "dS" : "dM");
}

// The diagram a picked one derives from: under a moment the shear area between the
// picks (or from the path's end to one pick), under a deflection the place of the moment
// area over EI, written at the end of the pass.
void annotateParentKind(int16_t kind) {
    int32_t m[2][2];
    for (int16_t i = 0; i < probe.pickCount; ++i)
        if (!pickPointOnKind(kind, probe.picks[i], m[i])) return;
    selectSalmonPen();
    for (int16_t i = 0; i < probe.pickCount; ++i) drawPointMarker(PixelPoint{m[i][0], m[i][1]}, markerCircle);
    int32_t at[2] = {m[0][0] - 20, m[0][1] - 7};
    if (probe.pickCount == 2) at[0] = (m[0][0] + m[1][0]) / 2, at[1] = (m[0][1] + m[1][1]) / 2;
    if (probe.pickedCategory == diagramDisplacement) {
        if (probe.pickCount == 2) at[0] -= 20;
        probe.areaOverEiAt[0] = at[0], probe.areaOverEiAt[1] = at[1], probe.areaOverEiKind = kind;
        return;
    }
    const double value = probe.pickCount == 2 ? probe.picks[1].value - probe.picks[0].value : probe.picks[0].value;
    char text[48];
    std::snprintf(text, sizeof text, "A = %-7.4g", value);
    setTextColor(rgbColor(0, 0, 0));
    annotate(kind, at, value, text);
}

// The diagram derived from the picked one: the tangents of the moment under a picked
// shear, of the deflection under a picked moment, and what they mean.
void annotateChildKind(int16_t kind, int16_t category) {
    int32_t at[2];
    if (!drawTangents(kind, at)) return;
    char text[48];
    setTextColor(rgbColor(255, 0, 0));
    if (category == diagramMoment) {
        if (probe.pickCount == 1) {
            moveToPoint(at[0] - 10, at[1]);
            lineToPoint(at[0] + 20, at[1]);
            std::snprintf(text, sizeof text, "M' = %-7.4g", probe.picks[0].value);
            const int32_t beside[2] = {at[0] + 7, at[1] - 2};
            annotate(kind, beside, probe.picks[0].value, text);
            return;
        }
        const double value = probe.picks[1].value - probe.picks[0].value;
        drawGlyph(deltaMPrime, 9, at[0] - 18, at[1] - 7);
        std::snprintf(text, sizeof text, " = %-7.4g", value);
        annotate(kind, at, value, text, "dM'");
        return;
    }
    const double value = probe.pickCount == 1 ? -deflectionSlopeAt(probe.picks[0])
                                              : deflectionSlopeAt(probe.picks[1]) - deflectionSlopeAt(probe.picks[0]);
    drawGlyph(deltaTheta, 9, at[0] - 14, at[1] - 7);
    std::snprintf(text, sizeof text, " = %-.4g", value);
    annotate(kind, at, value, text, "dtheta");
}

// The pointer within a few pixels of a shown member's axis.
bool isOnMemberAxis(PixelPoint pointer) {
    constexpr double axisPixels = 4.0;
    for (int32_t e = 0; e < lineElementCount; ++e) {
        const Element* element = numberedLineElements[e];
        if (!element || element->nodeCount < 2) continue;
        int32_t a[2], b[2];
        projectPointToWindow(element->nodes[0]->coordinates, a);
        projectPointToWindow(element->nodes[1]->coordinates, b);
        const double f = computeSegmentFraction(pointer, a, b);
        if (squaredDistanceToSegment(pointer, a, b, f) < axisPixels * axisPixels) return true;
    }
    return false;
}

// The tip, then the square it was drawn over, given back.
void eraseTip() {
    PixelRect& r = probe.tipRect;
    if (r.left >= -900 && currentViewWindow) restoreWindowAreaUnder(currentViewWindow, r.left, r.top, r.right, r.bottom);
    r = noTip;
    PixelRect& q = probe.squareRect;
    if (q.left >= -900 && currentViewWindow) restoreWindowAreaUnderSecond(currentViewWindow, q.left, q.top, q.right, q.bottom);
    q = noTip;
}

// The window point of the hovered place on the member, moved with its diagram.
void hoveredSection(int32_t out[2], double offset[3]) {
    const DiagramPick& hit = probe.hovered;
    const Element* element = numberedLineElements[hit.element];
    const bool moved = diagramDisplayOrder.separateDiagramsMode == 1 && isDiagramDisplaced(probe.hoveredKind);
    double p[3];
    for (int c = 0; c < 3; ++c) {
        offset[c] = moved ? diagramDisplayOrder.offsets[probe.hoveredKind][c] : 0.0;
        p[c] = element->nodes[0]->coordinates[c] * (1.0 - hit.position) + element->nodes[1]->coordinates[c] * hit.position + offset[c];
    }
    projectPointToWindow(p, out);
}

// The boxed tip of the hovered point beside the pointer, the area under it kept.
void drawTip(PixelPoint pointer, int16_t category) {
    const DiagramPick& hit = probe.hovered;
    const Element* element = hit.element >= 0 && hit.element < lineElementCount ? numberedLineElements[hit.element] : nullptr;
    double length = 0.0;
    if (element && element->nodeCount >= 2)
        for (int c = 0; c < 3; ++c)
            length += std::pow(element->nodes[1]->coordinates[c] - element->nodes[0]->coordinates[c], 2);
    char line[2][48], number[32];
    std::snprintf(line[0], sizeof line[0], "x = %g", std::sqrt(length) * hit.position);
    // A displacement is written in full, the forces as the contour numbers are.
    if (category == diagramDisplacement) std::snprintf(number, sizeof number, "%.4e", hit.value);
    else formatContourNumber(hit.value, number, sizeof number);
    std::snprintf(line[1], sizeof line[1], "%s %s",
                  category == diagramForce ? "S =" : category == diagramMoment ? "M =" : "   =", number);
    probe.tipLines[0] = line[0], probe.tipLines[1] = line[1];
    beginWindowDrawing(currentViewWindow, 0);
    int32_t w[2] = {0, 0}, h[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        measureTextExtent(line[i], &w[i], &h[i]);
        // Without a font at hand, the label font's 7 by 13 pixels.
        if (h[i] <= 0) w[i] = 7 * (int32_t)std::strlen(line[i]), h[i] = 13;
    }
    const int32_t width = std::max(w[0], w[1]) + 6, height = h[0] + h[1] + 6;
    // The square of the member cut there first, the tip over it, on the side of the
    // pointer away from the square.
    int32_t section[2] = {pointer.x, pointer.y};
    double offset[3] = {0.0, 0.0, 0.0};
    if (element) hoveredSection(section, offset);
    const int16_t mode = category == diagramDisplacement || !element ? forceSquareNone : getForceSquareMode();
    probe.quadrant = chooseTipQuadrant(pointer, section, mode, isKeyDown(keyShift));
    if (mode != forceSquareNone) {
        // The square stays within 80 pixels of its section.
        const PixelRect under = {section[0] - 80, section[1] - 80, section[0] + 81, section[1] + 81};
        saveWindowAreaUnderSecond(currentViewWindow, under.left, under.top, under.right, under.bottom);
        const DiagramDescription d = describeDiagramKind(frameMenu(), probe.hoveredKind);
        const PixelRect drawn = drawForceSquare(hit.element, hit.position, offset, d.category, d.component, hit.value, mode);
        probe.squareRect = drawn.left < -900 ? noTip : under;
    }
    const int32_t left = probe.quadrant == 1 || probe.quadrant == 2 ? pointer.x - width - 15 : pointer.x + 5;
    const int32_t top = probe.quadrant <= 1 ? pointer.y + 10 : pointer.y - 37;
    const PixelRect box = {left, top, left + width, top + height};
    saveWindowAreaUnder(currentViewWindow, box.left, box.top, box.right + 1, box.bottom + 1);
    selectWhitePenAndBrush();
    fillRectWithCurrentBrush(PixelRect{box.left, box.top, box.right + 1, box.bottom + 1});
    selectBlackPen();
    drawRectangleOutline(box.left, box.top, box.right, box.bottom);
    setTextColor(rgbColor(0, 0, 0));
    // Text stands with its top 10 pixels above the point given.
    drawTextAt(box.left + 3, box.top + 13, line[0]);
    drawTextAt(box.left + 3, box.top + 13 + h[0], line[1]);
    endWindowDrawing();
    probe.tipRect = PixelRect{box.left, box.top, box.right + 1, box.bottom + 1};
}

}  // namespace

const DiagramProbe& diagramProbe() { return probe; }

void resetDiagramProbe() {
    probe.pickedKind = probe.lastPickedKind = -1;
    probe.pickedCategory = diagramNone;
    probe.parentKind = -2;
    probe.pickCount = 0;
    probe.picks[0] = probe.picks[1] = DiagramPick{-1, 0.0, 0.0, 0};
    probe.pointer = probe.hoverPointer = PixelPoint{-900, -900};
    probe.hoveredKind = -1;
    probe.tipRect = probe.squareRect = noTip;
    probe.drawn.clear();
    probe.annotations.clear();
    probe.rangeMarks.clear();
    probe.zeroConnectors = 0;
    probe.zeroSource = probe.zeroTarget = -1;
    probe.drag = ProbePickDrag{0, 0, -1, {0, 0}, 0, {0, 0}};
    probe.areaOverEiKind = -1;
    probe.connectors.clear();
}

int16_t getParentDiagramKind(int16_t kind) {
    // By kind: plane frames N, V, M, reactions, deflection; space frames N, Sy, Sz, T, My,
    // Mz, reactions, deflection.
    static constexpr int16_t plane[5] = {-2, memberAxisKind, 1, -2, 2};
    static constexpr int16_t space[8] = {-2, memberAxisKind, memberAxisKind, -2, 1, 2, -2, 4};
    const int16_t menu = frameMenu();
    if (menu == plainFrameMenu) return kind >= 0 && kind < 5 ? plane[kind] : (int16_t)-2;
    if (menu == spaceFrameMenu) return kind >= 0 && kind < 8 ? space[kind] : (int16_t)-2;
    return -1;
}

double computeSegmentFraction(PixelPoint p, const int32_t a[2], const int32_t b[2]) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], length = std::sqrt(dx * dx + dy * dy);
    if (length < 1e-6) return 0.5;
    return std::clamp((dx * (p.x - a[0]) + dy * (p.y - a[1])) / (length * length), 0.0, 1.0);
}

void forgetDiagramProbeTip() {
    if (probe.tipRect.left < -900) return;
    probe.tipRect = probe.squareRect = noTip;
    probe.hoverPointer = PixelPoint{-900, -900};
}

void redrawDiagramProbeTip() {
    if (probe.tipRect.left < -900 || probe.hoveredKind < 0 || !currentViewWindow) return;
    // The repaint gave the window its picture back: what lies under the tip is new.
    probe.tipRect = probe.squareRect = noTip;
    drawTip(probe.hoverPointer, describeDiagramKind(frameMenu(), probe.hoveredKind).category);
}

void beginDiagramProbePass() {
    forgetDiagramProbeTip();
    probe.drawn.clear();
    probe.annotations.clear();
}

void recordDiagramProbeStation(int16_t kind, int16_t category, int32_t element, double ratio, double value,
                               const int32_t pixel[2]) {
    if (probe.drawn.empty() || probe.drawn.back().kind != kind || probe.drawn.back().element != element ||
        (!probe.drawn.back().stations.empty() && ratio < probe.drawn.back().stations.back().ratio - 1e-12))
        probe.drawn.push_back(ProbePolyline{kind, category, element, {}});
    probe.drawn.back().stations.push_back(ProbeStation{ratio, value, {pixel[0], pixel[1]}});
}

int16_t pickDiagramKind(PixelPoint pointer, int16_t tolerance, DiagramPick* hit) {
    probe.pointer = pointer;
    double best = (double)tolerance * tolerance;
    int16_t found = -1;
    for (size_t n = 0; n < probe.drawn.size(); ++n) {
        const ProbePolyline& line = probe.drawn[n];
        const std::vector<ProbeStation>& s = line.stations;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            const double f = computeSegmentFraction(pointer, s[i].pixel, s[i + 1].pixel);
            const double d = squaredDistanceToSegment(pointer, s[i].pixel, s[i + 1].pixel, f);
            if (d >= best) continue;
            best = d, found = line.kind;
            int16_t before = 0;
            for (size_t k = 0; k < n; ++k) before += probe.drawn[k].kind == line.kind && probe.drawn[k].element == line.element;
            *hit = DiagramPick{line.element, s[i].ratio + f * (s[i + 1].ratio - s[i].ratio),
                               s[i].value * (1.0 - f) + s[i + 1].value * f, before};
        }
    }
    return found;
}

namespace {

// Shear and moment, or moment and deflection, paired for the connectors of the zeros:
// the source is the shear of the one pair and the moment of the other.
void pairDiagrams(int16_t first, int16_t second) {
    const int16_t menu = frameMenu();
    const int16_t c1 = describeDiagramKind(menu, first).category, c2 = describeDiagramKind(menu, second).category;
    probe.zeroConnectors = 1;
    if ((c1 == diagramForce && c2 == diagramMoment) || (c1 == diagramMoment && c2 == diagramDisplacement))
        probe.zeroSource = first, probe.zeroTarget = second;
    else if ((c1 == diagramMoment && c2 == diagramForce) || (c1 == diagramDisplacement && c2 == diagramMoment))
        probe.zeroSource = second, probe.zeroTarget = first;
}

// The first shown kind derived from the picked one (a moment from a shear, a deflection
// from a moment); -1 when none is shown.
int16_t childKindOfPick() {
    for (int16_t k = 0; k < diagramKindCount; ++k)
        if (diagramDisplayOrder.order[k] >= 0 && k != probe.pickedKind && getParentDiagramKind(k) == probe.pickedKind)
            return k;
    return -1;
}

// Outside frames the picked kind has no parent at all (getParentDiagramKind's -1).
bool hasParentKind() { return probe.parentKind != noFrameParent; }

bool isKindShown(int16_t kind) { return kind >= 0 && kind < diagramKindCount && diagramDisplayOrder.order[kind] >= 0; }

// The window point of a pick on the members' axes, where they stand without offsets.
void memberAxisPoint(const DiagramPick& pick, int32_t out[2]) {
    const Element* element = numberedLineElements[pick.element];
    double p[3];
    for (int c = 0; c < 3; ++c)
        p[c] = element->nodes[0]->coordinates[c] * (1.0 - pick.position) + element->nodes[1]->coordinates[c] * pick.position;
    projectPointToWindow(p, out);
}

// Where the pick's connector to the other kind (100 the member axis) ends on it.
bool connectorEnd(int16_t pick, int16_t other, int32_t out[2]) {
    const DiagramPick& p = probe.picks[pick];
    if (p.element < 0 || p.element >= lineElementCount) return false;
    if (other == memberAxisKind || other < 0) {
        memberAxisPoint(p, out);
        return true;
    }
    return pickPointOnKind(other, p, out);
}

double distanceToSegment(PixelPoint p, const int32_t a[2], const int32_t b[2]) {
    return std::sqrt(squaredDistanceToSegment(p, a, b, computeSegmentFraction(p, a, b)));
}

void storeRangeOfOnePick() { probe.rangeMarks = markProbeRangeFromPick(probe.picks[0].element); }

}  // namespace

bool drawnDiagramPointAt(int16_t kind, int32_t element, double ratio, int32_t axis[2], int32_t diagram[2]) {
    if (kind < 0 || kind >= diagramKindCount || element < 0 || element >= lineElementCount) return false;
    if (!pickPointOnKind(kind, DiagramPick{element, ratio, 0.0, 0}, diagram)) return false;
    const Element* e = numberedLineElements[element];
    const bool moved = diagramDisplayOrder.separateDiagramsMode == 1 && isDiagramDisplaced(kind);
    double p[3];
    for (int c = 0; c < 3; ++c)
        p[c] = e->nodes[0]->coordinates[c] * (1.0 - ratio) + e->nodes[1]->coordinates[c] * ratio +
               (moved ? diagramDisplayOrder.offsets[kind][c] : 0.0);
    projectPointToWindow(p, axis);
    return true;
}

bool handleDiagramPick(PixelPoint pointer, bool shift) {
    if (!frameMenu() || !isMemberDiagramActive() || analysisSettings.staged || isGreenhouseVariant()) return false;
    DiagramPick hit{-1, 0.0, 0.0, 0};
    const int16_t kind = pickDiagramKind(pointer, clickTolerance, &hit);
    if (kind < 0) {
        if (shift) return false;
        // A press on a pick's connector starts carrying the pick along the members.
        int16_t other = -1;
        const int16_t pick = findProbeConnectorUnderPointer(pointer, &other);
        if (pick >= 0) {
            int32_t a[2], b[2];
            if (pickPointOnKind(probe.pickedKind, probe.picks[pick], a) && connectorEnd(pick, other, b) &&
                (a[0] != b[0] || a[1] != b[1])) {
                const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
                ProbePickDrag& d = probe.drag;
                d = ProbePickDrag{1, 0, pick, {(b[0] - a[0]) / length, (b[1] - a[1]) / length}, 0.0, pointer};
                d.c = -d.u[1] * a[0] + d.u[0] * a[1];
                eraseTip();
                return true;
            }
        }
        // Empty space: the pick is left to the selection.
        probe.pickedKind = -1;
        return false;
    }
    // A diagram lying along its member (a zero stretch) leaves a click on the member to
    // the selection, which picks members and nodes there.
    if (isOnMemberAxis(pointer)) return false;
    const bool sameKind = kind == probe.lastPickedKind && probe.pickCount > 0;
    if (shift) {
        // Another diagram than the picked one: the two are paired, the picks kept.
        if (sameKind || probe.pickCount == 0 || probe.lastPickedKind < 0) return false;
        pairDiagrams(probe.lastPickedKind, kind);
        eraseTip();
        redrawGraphicView(-1, false, false);
        return true;
    }
    int16_t slot = 0;
    if (sameKind && probe.pickCount == 1) {
        if (hit.element == probe.picks[0].element && std::fabs(hit.position - probe.picks[0].position) <= 1e-5)
            return true;
        std::vector<int8_t> marks;
        // Picks that no path of members joins: the second starts again.
        if (markProbeRangeBetweenPicks(probe.picks[0].element, hit.element, &marks)) slot = 1, probe.rangeMarks = marks;
    }
    probe.pickCount = (int16_t)(slot + 1);
    probe.picks[slot] = hit;
    if (slot == 0) storeRangeOfOnePick();
    probe.lastPickedKind = probe.pickedKind = kind;
    probe.pickedCategory = describeDiagramKind(frameMenu(), kind).category;
    probe.parentKind = getParentDiagramKind(kind);
    probe.zeroConnectors = 0;
    probe.drag.moved = 0;
    eraseTip();
    redrawGraphicView(-1, false, false);
    return true;
}

void pairDiagramsInWindow(const PixelRect& window, uint8_t mode) {
    if (!frameMenu() || !isMemberDiagramActive() || diagramDisplayOrder.separateDiagramsMode != 1 || mode == windowModeNone)
        return;
    int16_t found[2] = {-1, -1}, count = 0;
    for (int16_t k = 0; k < diagramKindCount && count < 2; ++k) {
        if (!isKindShown(k) || !isDiagramDisplaced(k)) continue;
        for (int32_t e = 0; e < lineElementCount; ++e) {
            const Element* element = numberedLineElements[e];
            if (!element || element->nodeCount < 2) continue;
            int32_t w[2][2];
            for (int n = 0; n < 2; ++n) {
                double p[3];
                for (int c = 0; c < 3; ++c) p[c] = element->nodes[n]->coordinates[c] + diagramDisplayOrder.offsets[k][c];
                projectPointToWindow(p, w[n]);
            }
            auto in = [&](const int32_t q[2]) {
                return q[0] >= window.left && q[0] <= window.right && q[1] >= window.top && q[1] <= window.bottom;
            };
            const bool held = mode == windowModeInside ? in(w[0]) && in(w[1])
                                                       : in(w[0]) || in(w[1]) || segmentCrossesRect(w[0][0], w[0][1], w[1][0], w[1][1], window);
            if (held) {
                found[count++] = k;
                break;
            }
        }
    }
    if (count < 2) return;
    pairDiagrams(found[0], found[1]);
    if (probe.zeroSource < 0) {
        probe.zeroConnectors = 0;
        return;
    }
    redrawGraphicView(-1, false, false);
}

namespace {

// Each pick's connectors: from its point on the picked diagram to the parent diagram (or
// the member axis) and to the child diagram, as visit(pick, other kind, from, to).
template <typename Visit>
void forEachPickConnector(const Visit& visit) {
    const int16_t child = childKindOfPick();
    for (int16_t i = 0; i < probe.pickCount; ++i) {
        int32_t a[2], b[2];
        if (!pickPointOnKind(probe.pickedKind, probe.picks[i], a)) continue;
        const int16_t ends[2] = {isKindShown(probe.parentKind) ? probe.parentKind : memberAxisKind, child};
        for (int16_t other : ends)
            if (other != -1 && connectorEnd(i, other, b)) visit(i, other, a, b);
    }
}

}  // namespace

int16_t findProbeConnectorUnderPointer(PixelPoint pointer, int16_t* otherKind) {
    if (diagramDisplayOrder.separateDiagramsMode != 1 || probe.pickCount == 0 || probe.pickedKind < 0 ||
        !hasParentKind())
        return -1;
    double tolerance = clickTolerance;
    int16_t found = -1;
    forEachPickConnector([&](int16_t i, int16_t other, const int32_t a[2], const int32_t b[2]) {
        const double d = distanceToSegment(pointer, a, b);
        if (d < tolerance) tolerance = d, found = i, *otherKind = other;
    });
    return found;
}

bool isProbePickDragActive() { return probe.drag.dragging != 0; }

void moveProbePickDrag(PixelPoint pointer) {
    ProbePickDrag& d = probe.drag;
    if (!d.dragging) return;
    const int32_t dx = pointer.x - d.press.x, dy = pointer.y - d.press.y;
    if (dx == 0 && dy == 0) return;
    d.moved = 1;
    // The connector's line carried by the pointer: the first member it crosses takes
    // the pick.
    const double c = d.c - dx * d.u[1] + dy * d.u[0];
    for (int32_t e = 0; e < lineElementCount; ++e) {
        const Element* element = numberedLineElements[e];
        if (!element || element->nodeCount < 2) continue;
        int32_t w[2][2];
        projectPointToWindow(element->nodes[0]->coordinates, w[0]);
        projectPointToWindow(element->nodes[1]->coordinates, w[1]);
        const double s0 = -d.u[1] * w[0][0] + d.u[0] * w[0][1] - c, s1 = -d.u[1] * w[1][0] + d.u[0] * w[1][1] - c;
        if ((s0 > 0 && s1 > 0) || (s0 < 0 && s1 < 0)) continue;
        const double position = std::fabs(s1 - s0) <= 1e-6 ? 0.5 : -s0 / (s1 - s0);
        DiagramPick moved{e, std::clamp(position, 0.0, 1.0), 0.0, 0};
        if (probe.pickCount == 2) {
            // The dragged pick becomes the second; the range runs from the other.
            if (d.pick == 0) probe.picks[0] = probe.picks[1], d.pick = 1;
            std::vector<int8_t> marks;
            if (!markProbeRangeBetweenPicks(probe.picks[0].element, e, &marks)) return;
            probe.rangeMarks = marks;
            probe.picks[1] = moved;
        } else {
            probe.picks[0] = moved;
            storeRangeOfOnePick();
        }
        redrawGraphicView(-1, false, false);
        return;
    }
}

void endProbePickDrag(PixelPoint pointer) {
    if (!probe.drag.dragging) return;
    moveProbePickDrag(pointer);
    probe.drag.dragging = 0;
}

bool isProbeRangeShown(int16_t kind) {
    return probe.pickCount > 0 && probe.pickedKind >= 0 && !probe.rangeMarks.empty() &&
           (kind == probe.pickedKind || (kind == probe.parentKind && kind != memberAxisKind));
}

bool probeRangeOfElement(int32_t element, double* lo, double* hi) {
    if (element < 0 || (size_t)element >= probe.rangeMarks.size()) return false;
    return probeRangeOnElement(probe.rangeMarks[(size_t)element], element == probe.picks[0].element,
                               probe.picks[0].position, probe.pickCount == 2 ? probe.picks[1].position : probe.picks[0].position,
                               lo, hi);
}

void drawDiagramProbeAnnotations() {
    probe.areaOverEiKind = -1;
    if (probe.pickCount == 0 || probe.pickedKind < 0) return;
    // A pick carried along the members takes the value drawn where it now stands.
    for (int16_t i = 0; i < probe.pickCount; ++i) {
        const ProbePolyline* line = polylineOf(probe.pickedKind, probe.picks[i].element, probe.picks[i].line);
        if (!line || line->stations.empty()) continue;
        const std::vector<ProbeStation>& s = line->stations;
        for (size_t k = 0; k + 1 < s.size(); ++k) {
            if (probe.picks[i].position > s[k + 1].ratio && k + 2 < s.size()) continue;
            const double span = s[k + 1].ratio - s[k].ratio;
            const double u = std::fabs(span) < 1e-12 ? 0.0 : std::clamp((probe.picks[i].position - s[k].ratio) / span, 0.0, 1.0);
            if (probe.drag.moved) probe.picks[i].value = s[k].value * (1.0 - u) + s[k + 1].value * u;
            break;
        }
    }
    int32_t m[2][2];
    for (int16_t i = 0; i < probe.pickCount; ++i)
        if (!pickPointOnKind(probe.pickedKind, probe.picks[i], m[i])) return;
    annotatePickedKind(m);
    if (isKindShown(probe.parentKind) && probe.parentKind < memberAxisKind) annotateParentKind(probe.parentKind);
    const int16_t child = childKindOfPick();
    if (child >= 0 && probe.pickedCategory != diagramDisplacement)
        annotateChildKind(child, describeDiagramKind(frameMenu(), child).category);
    // The moment area over EI stands on the moment diagram, beside its own glyph.
    if (probe.areaOverEiKind >= 0) {
        const int32_t at[2] = {probe.areaOverEiAt[0], probe.areaOverEiAt[1]};
        drawGlyph(areaOverEi, 16, at[0] - 14, at[1] - 12, true);
        char text[48];
        std::snprintf(text, sizeof text, " = %-7.4g", probe.areaOverEi);
        setTextColor(rgbColor(0, 0, 0));
        annotate(probe.areaOverEiKind, at, probe.areaOverEi, text, "A/EI");
    }
    selectForegroundPen();
}

void drawZeroCrossingConnectors() {
    probe.zeroCrossings.clear();
    if (!probe.zeroConnectors || diagramDisplayOrder.separateDiagramsMode != 1 || !isKindShown(probe.zeroSource) ||
        !isKindShown(probe.zeroTarget))
        return;
    // The elements meeting at each node: a zero at a member's end joins only where
    // another member goes on.
    std::map<const Node*, int32_t> users;
    for (int32_t e = 0; e < lineElementCount; ++e)
        if (const Element* element = numberedLineElements[e]; element && element->nodeCount >= 2)
            ++users[element->nodes[0]], ++users[element->nodes[1]];
    std::set<const Node*> joined;
    const double* offset = diagramDisplayOrder.offsets[probe.zeroSource];
    for (const ProbePolyline& line : probe.drawn) {
        if (line.kind != probe.zeroSource || line.element < 0 || line.element >= lineElementCount) continue;
        const Element* element = numberedLineElements[line.element];
        const std::vector<ProbeStation>& s = line.stations;
        auto record = [&](double position) {
            if ((int32_t)probe.zeroCrossings.size() >= zeroCrossingLimit) return;
            ZeroCrossingRecord r{line.element, position, {0, 0}, {0, 0}};
            double p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = element->nodes[0]->coordinates[c] * (1.0 - position) + element->nodes[1]->coordinates[c] * position +
                       offset[c];
            projectPointToWindow(p, r.source);
            if (!pickPointOnKind(probe.zeroTarget, DiagramPick{line.element, position, 0.0, 0}, r.target)) return;
            probe.zeroCrossings.push_back(r);
        };
        for (size_t k = 1; k < s.size(); ++k) {
            const double a = s[k - 1].value, b = s[k].value;
            // A zero at a member's end: once per joint, and only at a joint.
            const bool atStart = s[k - 1].ratio < 1e-6 && std::fabs(a) < 1e-6, atEnd = s[k].ratio > 0.9999 && std::fabs(b) < 1e-5;
            if (atStart || atEnd) {
                const Node* node = element->nodes[atStart ? 0 : 1];
                if (users[node] >= 2 && joined.insert(node).second) record(atStart ? 0.0 : 1.0);
                continue;
            }
            // A zero at a station inside the member is met once, as the next segment's start.
            if (std::fabs(b) < 1e-6 && k + 1 < s.size()) continue;
            if (std::fabs(a) < 1e-6) {
                record(s[k - 1].ratio);
                continue;
            }
            if (a * b > 0.0) continue;
            const double local = std::fabs(b - a) < 1e-6 ? 0.5 : -a / (b - a);
            record(s[k - 1].ratio + local * (s[k].ratio - s[k - 1].ratio));
        }
    }
    // A joint of two members where the value changes sign from one to the other.
    struct End {
        const ProbePolyline* line;
        double position, value;
    };
    std::map<const Node*, std::vector<End>> ends;
    for (const ProbePolyline& line : probe.drawn)
        if (line.kind == probe.zeroSource && line.element >= 0 && line.element < lineElementCount && !line.stations.empty()) {
            const Element* element = numberedLineElements[line.element];
            ends[element->nodes[0]].push_back(End{&line, 0.0, line.stations.front().value});
            ends[element->nodes[1]].push_back(End{&line, 1.0, line.stations.back().value});
        }
    for (const auto& [node, at] : ends) {
        if (users[node] != 2 || at.size() != 2 || joined.count(node) || at[0].value * at[1].value >= 0.0) continue;
        if ((int32_t)probe.zeroCrossings.size() >= zeroCrossingLimit) break;
        ZeroCrossingRecord r{at[0].line->element, at[0].position, {0, 0}, {0, 0}};
        double p[3];
        for (int c = 0; c < 3; ++c) p[c] = node->coordinates[c] + offset[c];
        projectPointToWindow(p, r.source);
        if (pickPointOnKind(probe.zeroTarget, DiagramPick{r.element, r.position, 0.0, 0}, r.target)) probe.zeroCrossings.push_back(r);
    }
    if (probe.zeroCrossings.empty()) return;
    selectGreenPen();
    for (const ZeroCrossingRecord& r : probe.zeroCrossings) {
        moveToPoint(r.source[0], r.source[1]);
        lineToPoint(r.target[0], r.target[1]);
    }
    selectForegroundPen();
}

void drawProbeConnectorLines() {
    probe.connectors.clear();
    if (diagramDisplayOrder.separateDiagramsMode != 1 || probe.pickCount == 0 || probe.pickedKind < 0 ||
        !hasParentKind() || !isKindShown(probe.pickedKind))
        return;
    selectGreenPen();
    forEachPickConnector([](int16_t, int16_t, const int32_t a[2], const int32_t b[2]) {
        moveToPoint(a[0], a[1]);
        lineToPoint(b[0], b[1]);
        probe.connectors.push_back({a[0], a[1], b[0], b[1]});
    });
    selectForegroundPen();
}

bool handleDiagramHover(PixelPoint pointer) {
    if (pointer.x == probe.hoverPointer.x && pointer.y == probe.hoverPointer.y) return probe.tipRect.left >= -900;
    probe.hoverPointer = pointer;
    eraseTip();
    // Over a pick's connector the pointer shows it can carry the pick along.
    if (diagramDisplayOptions.extra.showValueAtCursor && currentViewWindow && probe.pickCount > 0 &&
        diagramDisplayOrder.separateDiagramsMode != 0 && frameMenu() && isMemberDiagramActive()) {
        int16_t other = -1;
        if (findProbeConnectorUnderPointer(pointer, &other) >= 0) {
            showLineMoveCursor();
            return true;
        }
    }
    if (!diagramDisplayOptions.extra.showValueAtCursor || !currentViewWindow || probe.pickCount >= 2 || !frameMenu() ||
        !isMemberDiagramActive())
        return false;
    DiagramPick hit{-1, 0.0, 0.0, 0};
    const int16_t kind = pickDiagramKind(pointer, hoverTolerance, &hit);
    probe.hoveredKind = kind;
    const int16_t category = kind < 0 ? (int16_t)diagramNone : describeDiagramKind(frameMenu(), kind).category;
    if (category != diagramForce && category != diagramMoment && category != diagramDisplacement) return false;
    probe.hovered = hit;
    drawTip(pointer, category);
    // The cursor points at the value from the tip's side.
    switch (probe.quadrant) {
    case 1: showYieldSurfLeftCursor(); break;
    case 2: showYieldSurfLeftDownCursor(); break;
    case 3: showYieldSurfRightDownCursor(); break;
    default: showYieldSurfRightCursor(); break;
    }
    return true;
}

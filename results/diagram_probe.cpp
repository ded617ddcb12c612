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
#include "platform/product_variants.h"
#include "results/contours_animation.h"
#include "results/member_diagrams.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t memberAxisKind = 100;
constexpr int16_t clickTolerance = 10, hoverTolerance = 3;
constexpr int16_t plainFrameMenu = 614, spaceFrameMenu = 615, trussMenu = 613;
constexpr PixelRect noTip = {-1000, -1000, -1000, -1000};

DiagramProbe probe = {-1, diagramNone, -2, -1, 0, {{-1, 0, 0, 0}, {-1, 0, 0, 0}}, {-900, -900}, {-900, -900}, -1,
                      {-1, 0, 0, 0}, noTip, {}, {}, {}};

// Delta glyphs, 13 by 9 (delta S) and 15 by 9 (delta M) pixels from the top row.
const char* const deltaS[9] = {"....x....xxx.", "....x...x...x", "...x.x..x....", "...x.x...x...", "..x...x...x..",
                               "..x...x....x.", ".x.....x....x", ".x.....xx...x", "xxxxxxxx.xxx."};
const char* const deltaM[9] = {"....x...x...x..", "....x...xx.xx..", "...x.x..x.x.x..", "...x.x..x...x..",
                               "..x...x.x...x..", "..x...x.x...x..", ".x.....xx...x..", ".x.....xx...x..",
                               "xxxxxxxxx...x.."};

void drawGlyph(const char* const rows[9], int32_t left, int32_t top) {
    for (int32_t r = 0; r < 9; ++r)
        for (int32_t c = 0; rows[r][c]; ++c)
            if (rows[r][c] == 'x') setPixelRgb(left + c, top + r, 255, 0, 0);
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

void annotate(int16_t kind, const int32_t at[2], double value, const char* text) {
    drawTextAt(at[0], at[1], text);
    probe.annotations.push_back(ProbeAnnotation{kind, {at[0], at[1]}, value, text});
}

// The picked diagram: a blue mark at each pick, its value or the difference of the two.
void annotatePickedKind(const int32_t m[2][2]) {
    selectBluePenAndBrush();
    for (int16_t i = 0; i < probe.pickCount; ++i) drawPointMarker(PixelPoint{m[i][0], m[i][1]}, markerFilledSquare);
    char text[48];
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
    drawGlyph(probe.pickedCategory == diagramForce ? deltaS : deltaM, middle[0] - 14, middle[1] - 7);
    const double difference = probe.picks[1].value - probe.picks[0].value;
    std::snprintf(text, sizeof text, " = %-7.4g", difference);
    setTextColor(rgbColor(255, 0, 0));
    annotate(probe.pickedKind, middle, difference, text);
}

// The shear diagram under a picked moment: the shear area between the picks.
void annotateParentKind(int16_t kind) {
    int32_t m[2][2];
    for (int16_t i = 0; i < probe.pickCount; ++i)
        if (!pickPointOnKind(kind, probe.picks[i], m[i])) return;
    selectSalmonPen();
    for (int16_t i = 0; i < probe.pickCount; ++i) drawPointMarker(PixelPoint{m[i][0], m[i][1]}, markerCircle);
    int32_t at[2] = {m[0][0] - 20, m[0][1] - 7};
    double value = probe.picks[0].value;
    if (probe.pickCount == 2) {
        at[0] = (m[0][0] + m[1][0]) / 2, at[1] = (m[0][1] + m[1][1]) / 2;
        value = probe.picks[1].value - probe.picks[0].value;
    }
    char text[48];
    std::snprintf(text, sizeof text, "A = %-7.4g", value);
    setTextColor(rgbColor(0, 0, 0));
    annotate(kind, at, value, text);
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

void eraseTip() {
    PixelRect& r = probe.tipRect;
    if (r.left >= -900 && currentViewWindow) restoreWindowAreaUnder(currentViewWindow, r.left, r.top, r.right, r.bottom);
    r = noTip;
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
    formatContourNumber(hit.value, number, sizeof number);
    std::snprintf(line[1], sizeof line[1], "%s %s", category == diagramForce ? "S =" : "M =", number);
    probe.tipLines[0] = line[0], probe.tipLines[1] = line[1];
    beginWindowDrawing(currentViewWindow, 0);
    int32_t w[2] = {0, 0}, h[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        measureTextExtent(line[i], &w[i], &h[i]);
        // Without a font at hand, the label font's 7 by 13 pixels.
        if (h[i] <= 0) w[i] = 7 * (int32_t)std::strlen(line[i]), h[i] = 13;
    }
    const int32_t width = std::max(w[0], w[1]) + 6, height = h[0] + h[1] + 6;
    const PixelRect box = {pointer.x + 5, pointer.y + 10, pointer.x + 5 + width, pointer.y + 10 + height};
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
    probe.tipRect = noTip;
    probe.drawn.clear();
    probe.annotations.clear();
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
    probe.tipRect = noTip;
    probe.hoverPointer = PixelPoint{-900, -900};
}

void redrawDiagramProbeTip() {
    if (probe.tipRect.left < -900 || probe.hoveredKind < 0 || !currentViewWindow) return;
    // The repaint gave the window its picture back: what lies under the tip is new.
    probe.tipRect = noTip;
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

bool handleDiagramPick(PixelPoint pointer) {
    if (!frameMenu() || !isMemberDiagramActive() || analysisSettings.staged || isGreenhouseVariant()) return false;
    DiagramPick hit{-1, 0.0, 0.0};
    const int16_t kind = pickDiagramKind(pointer, clickTolerance, &hit);
    if (kind < 0) {
        // Empty space: the pick is left to the selection.
        probe.pickedKind = -1;
        return false;
    }
    // A diagram lying along its member (a zero stretch) leaves a click on the member to
    // the selection, which picks members and nodes there.
    if (isOnMemberAxis(pointer)) return false;
    const bool sameKind = kind == probe.lastPickedKind && probe.pickCount > 0;
    int16_t slot = 0;
    if (sameKind && probe.pickCount == 1) {
        if (hit.element == probe.picks[0].element && std::fabs(hit.position - probe.picks[0].position) <= 1e-5)
            return true;
        slot = 1;
    }
    probe.pickCount = (int16_t)(slot + 1);
    probe.picks[slot] = hit;
    probe.lastPickedKind = probe.pickedKind = kind;
    probe.pickedCategory = describeDiagramKind(frameMenu(), kind).category;
    probe.parentKind = getParentDiagramKind(kind);
    eraseTip();
    redrawGraphicView(-1, false, false);
    return true;
}

void drawDiagramProbeAnnotations() {
    if (probe.pickCount == 0 || probe.pickedKind < 0) return;
    int32_t m[2][2];
    for (int16_t i = 0; i < probe.pickCount; ++i)
        if (!pickPointOnKind(probe.pickedKind, probe.picks[i], m[i])) return;
    annotatePickedKind(m);
    // A picked moment's values are the areas of the shear diagram it derives from.
    if (probe.pickedCategory == diagramMoment && probe.parentKind >= 0 && probe.parentKind < memberAxisKind)
        annotateParentKind(probe.parentKind);
    selectForegroundPen();
}

bool handleDiagramHover(PixelPoint pointer) {
    if (pointer.x == probe.hoverPointer.x && pointer.y == probe.hoverPointer.y) return probe.tipRect.left >= -900;
    probe.hoverPointer = pointer;
    eraseTip();
    if (!diagramDisplayOptions.extra.showValueAtCursor || !currentViewWindow || probe.pickCount >= 2 || !frameMenu() ||
        !isMemberDiagramActive())
        return false;
    DiagramPick hit{-1, 0.0, 0.0};
    const int16_t kind = pickDiagramKind(pointer, hoverTolerance, &hit);
    probe.hoveredKind = kind;
    const int16_t category = kind < 0 ? (int16_t)diagramNone : describeDiagramKind(frameMenu(), kind).category;
    if (category != diagramForce && category != diagramMoment) return false;
    probe.hovered = hit;
    drawTip(pointer, category);
    showYieldSurfRightCursor();
    return true;
}

/*
 * Picks one or two points on a force or moment diagram of line elements and, for a shear diagram,
 * tints the load areas along the stretch they span and writes a sum there. Everything passes
 * through the shared record `probe`: probeMemberDiagramAt stores the points, and drawProbeLoadArea
 * later turns them into a window stretch, marks the elements it reaches and passes the load sets
 * down to the per-element drawing. That drawing reads the marks and the stretch from `probe`, so
 * both must be set before it runs. The written sum is not added up from the loads; it comes from
 * the diagram values stored at the picked points.
 */
#include "results/span_probe.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/load_condition_queries.h"
#include "attributes/records/load_value_laws.h"
#include "attributes/records/loads.h"
#include "attributes/windows/load_window.h"
#include "geometry/curve_chains.h"
#include "geometry/curve_tangents.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "results/diagram_tint.h"
#include "results/member_diagrams.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A kind or component of -1 means nothing is probed. Only the first pointCount entries of points
// hold picks, and they keep bare element pointers, so the picks are usable only as long as those
// elements exist.
MemberDiagramProbe probe = {0, -1, -1, 0, {}, {-900, -900}, {}, {}, ""};

constexpr uint8_t loadAreaTint = 4;

// The sum sign, 13 by 9 pixels from the top row.
const char* const sumSign[9] = {"xxxxx..xxxxxx", "x.......x...x", ".x......x....", "..x.....x..x.", "...x....xxxx.",
                                "..x.....x..x.", ".x......x....", "x.......x....", "xxxxx..xxx..."};

double distance(const Node* a, const Node* b) {
    double s = 0.0;
    for (int i = 0; i < 3; ++i) s += (a->coordinates[i] - b->coordinates[i]) * (a->coordinates[i] - b->coordinates[i]);
    return std::sqrt(s);
}

PixelPoint windowOf(const double p[3]) {
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

// Recomputed from the node coordinates at each call, so a stored pick follows changes of the view.
// A fraction of 0.25 lies a quarter of the way from the first node to the second.
PixelPoint windowPointOf(const ProbedPoint& p) {
    const double* a = p.element->nodes[0]->coordinates;
    const double* b = p.element->nodes[1]->coordinates;
    double at[3];
    for (int i = 0; i < 3; ++i) at[i] = a[i] + p.fraction * (b[i] - a[i]);
    return windowOf(at);
}

bool isMarked(const Element* element) {
    return std::find(probe.marked.begin(), probe.marked.end(), element) != probe.marked.end();
}

bool hasNoArea(int16_t kind) {
    return kind == loadPointForce || kind == loadPointMoment || kind == loadBodyForce || kind == loadSelfStraining ||
           kind == loadThermal || kind == loadCentrifugal || kind == loadNodalForce || kind == loadNodalMoment;
}

// Goes through the load sets whatever their kind or the display flags. An element loaded by
// several sets is visited once for each, so the visitor must tolerate repeats.
template <typename Visit>
void forEachLoadedLineElement(Visit visit) {
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        for (int32_t i = 0; i < set->objectCount; ++i) {
            if (set->objectKind == loadObjectCurves) {
                for (Curve* segment = static_cast<Curve*>(set->objects[i]); segment; segment = segment->next)
                    for (int32_t e = 0; e < segment->lineElementCount; ++e)
                        if (segment->lineElements[e]) visit(segment->lineElements[e]);
            } else if (set->objectKind == loadObjectLineElements) {
                visit(static_cast<Element*>(set->objects[i]));
            }
        }
    }
}

// With one point the stretch starts at the loaded structure's leftmost node.
bool leftmostLoadedNode(PixelPoint* out) {
    // The start value doubles as the mark for "no loaded node found"; in that case the function
    // returns false and leaves the output untouched. Of nodes with equal x the first visited is
    // kept.
    double best = 1e29;
    forEachLoadedLineElement([&](const Element* element) {
        for (int32_t n = 0; n < element->nodeCount; ++n) {
            PixelPoint p = windowOf(element->nodes[n]->coordinates);
            if (p.x < best) best = p.x, *out = p;
        }
    });
    return best < 1e29;
}

// The line elements whose window segment reaches into the band between the two points.
void markStretch(PixelPoint from, PixelPoint to) {
    probe.marked.clear();
    double ux = to.x - from.x, uy = to.y - from.y, length = std::sqrt(ux * ux + uy * uy);
    for (int32_t e = 0; e < lineElementCount; ++e) {
        const Element* element = numberedLineElements[e];
        if (!element || element->nodeCount < 2) continue;
        // Below one pixel the stretch has no usable direction and the division by its length would
        // break down, so only the element of the first pick is marked.
        if (length < 1.0) {
            if (element == probe.points[0].element) probe.marked.push_back(element);
            continue;
        }
        PixelPoint a = windowOf(element->nodes[0]->coordinates), b = windowOf(element->nodes[1]->coordinates);
        // Positions in pixels along the stretch, measured from its start; the distance sideways
        // plays no part. For a stretch from (100, 50) to (300, 50), an element from x 280 to 400
        // gives 180 and 300 and is marked, since 180 is within 200; one from 310 to 400 starts at
        // 210 and is not.
        double sa = ((a.x - from.x) * ux + (a.y - from.y) * uy) / length;
        double sb = ((b.x - from.x) * ux + (b.y - from.y) * uy) / length;
        if (std::max(sa, sb) >= 0.0 && std::min(sa, sb) <= length) probe.marked.push_back(element);
    }
}

void drawSumSign(int32_t left, int32_t top) {
    for (int32_t r = 0; r < 9; ++r)
        for (int32_t c = 0; sumSign[r][c]; ++c)
            if (sumSign[r][c] == 'x') setPixelRgb(left + c, top + r, 0, 0, 0);
}

}  // namespace

const MemberDiagramProbe& memberDiagramProbe() { return probe; }

// The points and the stretch keep their old contents; the zero pointCount is what stops them from
// being read.
void resetMemberDiagramProbe() {
    probe.active = 0;
    probe.kind = probe.component = -1;
    probe.pointCount = 0;
    probe.lastPointer = PixelPoint{-900, -900};
    probe.marked.clear();
    probe.text[0] = '\0';
}

void noteValueProbePointer(PixelPoint at) { probe.lastPointer = at; }

bool isShearDiagramProbed() { return probe.active && probe.component == 1 && probe.kind >= 0; }

// A refused pick returns false before anything is written, so the earlier probe stays. The point
// becomes the second one only if a first exists on the same diagram kind; otherwise it starts a
// new probe. A further second pick replaces the previous second point.
bool probeMemberDiagramAt(PixelPoint point, bool second) {
    if (!isMemberDiagramActive()) return false;
    int16_t kind = findLatestDiagramKind();
    DiagramDescription d = describeDiagramKind(currentFrameResultMenuId(), kind);
    if (kind < 0 || d.component < 0 || (d.category != diagramForce && d.category != diagramMoment)) return false;
    Element* element = pickLineElementAtPoint(point);
    if (!element || !isNumberedLineElement(element) || element->nodeCount < 2) return false;
    double axes[3][3], length;
    if (!computeLineElementGeometry(element, axes, &length)) return false;
    PixelPoint a = windowOf(element->nodes[0]->coordinates), b = windowOf(element->nodes[1]->coordinates);
    double dx = b.x - a.x, dy = b.y - a.y, span = std::sqrt(dx * dx + dy * dy);
    // The click is projected onto the element's window line. With ends at (100, 200) and (300,
    // 200), a click at (150, 210) gives 50 * 200 / 40000 = 0.25. An element seen end on has no
    // window length and takes its middle.
    double f = span < 1e-6 ? 0.5 : ((point.x - a.x) * dx + (point.y - a.y) * dy) / (span * span);
    f = std::clamp(f, 0.0, 1.0);
    ProbedPoint picked{element, f, computeMemberDiagramValue(element->lineElementNumber, d.component, f * length)};
    if (second && probe.pointCount >= 1 && probe.kind == kind) {
        probe.points[1] = picked;
        probe.pointCount = 2;
    } else {
        probe.points[0] = picked;
        probe.pointCount = 1;
    }
    probe.kind = kind;
    probe.component = d.component;
    probe.active = 1;
    return true;
}

// Two picks give the stretch in the order they were made, so it may run from right to left. A
// single pick is the end of the stretch, not its start.
bool probedStretch(PixelPoint* from, PixelPoint* to) {
    if (!probe.active || probe.pointCount < 1) return false;
    *to = windowPointOf(probe.points[0]);
    if (probe.pointCount == 2) {
        *from = *to;
        *to = windowPointOf(probe.points[1]);
        return true;
    }
    // With no loaded line element the stretch shrinks to the pick itself, and markStretch then
    // marks just that element.
    if (!leftmostLoadedNode(from)) *from = *to;
    return true;
}

void offsetLoadDiagramPoint(const LoadSet* set, double value, const double direction[3], const double point[3],
                            double out[3]) {
    double r = getArrowGroupReference(set), g = getArrowGroupFactor(set);
    // The length is proportional to the value over the group's reference: value 5, reference 10
    // and factor 1 give 15, and a main scale of 2 makes that 7.5. The cap of 1000 applies before
    // the division by the scale.
    double length = std::fabs(r) < 1e-15 ? 0.0 : std::fabs(value) * 30.0 / r * g;
    length = std::min(length, 1000.0);
    if (ViewState.mainScale > 0) length /= ViewState.mainScale;
    for (int i = 0; i < 3; ++i) out[i] = point[i];
    if (length <= 1e-5) return;
    // A negative value puts the point on the other side of the element, since the offset runs
    // against the direction for positive values.
    if (value < 0) length = -length;
    for (int i = 0; i < 3; ++i) out[i] = point[i] - length * direction[i];
}

void drawProbeLoadAreaOnElement(LoadSet* set, const Element* element) {
    if (isLoadSetValueZero(set) || !isMarked(element) || element->nodeCount < 2) return;
    const Node* first = element->nodes[0];
    const Node* last = element->nodes[1];
    // The element's share of its chain's length, for the values that vary along it.
    double f0 = 0.0, f1 = 1.0;
    if (set->objectKind == loadObjectCurves) {
        // Adds up lengths along the chain to find where this element begins and ends. In a chain
        // of lengths 2, 3 and 5 the second element gets 0.2 and 0.5. If the element is not met,
        // start stays negative and the shares remain 0 and 1, as they do for loads put directly on
        // line elements.
        double c = 0.0, start = -1.0, end = -1.0;
        for (Curve* segment = findCurveOfLineElement(element, false); segment; segment = segment->next)
            for (int32_t e = 0; e < segment->lineElementCount; ++e) {
                const Element* other = segment->lineElements[e];
                if (!other || other->nodeCount < 2) continue;
                double d = distance(other->nodes[0], other->nodes[1]);
                if (other == element) start = c, end = c + d;
                c += d;
            }
        if (start >= 0.0 && c > 0.0) f0 = start / c, f1 = end / c;
    }
    int16_t kind = set->loadKind;
    double v[3] = {0, 0, 0}, scale = 1.0;
    auto linear = [&](double f) { return (1.0 - f) * set->values[0] + f * set->values[1]; };
    if (kind == loadUniform || kind == loadUniformPart) {
        // The set's own value, so that the area reaches the arrows' tails.
        v[0] = v[1] = set->values[0];
    } else if (kind == loadParabolic) {
        v[0] = evaluateParabolicLoad(set, f0), v[1] = evaluateParabolicLoad(set, f1);
        v[2] = evaluateParabolicLoad(set, 0.5 * (f0 + f1));
        scale = computeDistributedArrowScale(set);
    } else if (kind == loadLinearPart) {
        v[0] = linear(f0), v[1] = linear(f1);
    } else if (kind >= loadHydrostaticX && kind <= loadHydrostaticZ) {
        // The kind's offset from the X kind picks the coordinate, so the three hydrostatic kinds
        // must stay consecutive in the order x, y, z.
        v[0] = evaluateHydrostaticLoad(set, first->coordinates[kind - loadHydrostaticX]);
        v[1] = evaluateHydrostaticLoad(set, last->coordinates[kind - loadHydrostaticX]);
    } else {
        v[0] = linear(f0), v[1] = linear(f1);
        scale = computeDistributedArrowScale(set);
    }
    // The load's direction as its arrows take it: against it when they point away.
    double direction[3] = {0, 0, 0}, previous[3] = {0, 0, 0};
    computeLineElementAxisFromEnds(findCurveOfLineElement(element, true), first, last, set->direction, previous, direction);
    if (!set->arrowTowardObject)
        for (double& x : direction) x = -x;
    double outline[3][3];
    offsetLoadDiagramPoint(set, v[0] * scale, direction, first->coordinates, outline[0]);
    offsetLoadDiagramPoint(set, v[1] * scale, direction, last->coordinates, outline[1]);
    TintPoint polygon[18];
    int32_t n = 0;
    auto add = [&](PixelPoint p) { polygon[n++] = TintPoint{p.x, p.y}; };
    add(windowOf(first->coordinates));
    add(windowOf(outline[0]));
    if (kind == loadParabolic) {
        double middle[3];
        for (int i = 0; i < 3; ++i) middle[i] = 0.5 * (first->coordinates[i] + last->coordinates[i]);
        offsetLoadDiagramPoint(set, v[2] * scale, direction, middle, outline[2]);
        for (int k = 1; k <= 15; ++k) {
            double t = k / 16.0, p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = (1 - t) * (1 - 2 * t) * outline[0][i] + 4 * t * (1 - t) * outline[2][i] + t * (2 * t - 1) * outline[1][i];
            add(windowOf(p));
        }
    }
    add(windowOf(outline[1]));
    add(windowOf(last->coordinates));
    fillDiagramTintPolygonBetween(polygon, n, TintPoint{probe.stretch[0].x, probe.stretch[0].y},
                                  TintPoint{probe.stretch[1].x, probe.stretch[1].y}, loadAreaTint);
}

void drawProbeLoadAreaOfSet(LoadSet* set) {
    if (!set || hasNoArea(set->loadKind)) return;
    for (int32_t i = 0; i < set->objectCount; ++i) {
        if (set->objectKind == loadObjectCurves) {
            for (Curve* segment = static_cast<Curve*>(set->objects[i]); segment; segment = segment->next)
                for (int32_t e = 0; e < segment->lineElementCount; ++e)
                    if (segment->lineElements[e]) drawProbeLoadAreaOnElement(set, segment->lineElements[e]);
        } else if (set->objectKind == loadObjectLineElements) {
            drawProbeLoadAreaOnElement(set, static_cast<Element*>(set->objects[i]));
        }
    }
}

void drawProbeLoadArea() {
    // Emptied before the early returns, so that no text of an earlier probe remains when nothing
    // is drawn.
    probe.text[0] = '\0';
    if (!isShearDiagramProbed() || probe.pointCount < 1) return;
    PixelPoint from, to;
    if (!probedStretch(&from, &to)) return;
    probe.stretch[0] = from, probe.stretch[1] = to;
    markStretch(from, to);
    beginDiagramTintOverlay(probeTintPass);
    if (DisplayFlags[flagCurrentSetOnlyShown]) {
        clearDiagramTintOverlay(probeTintPass);
        drawProbeLoadAreaOfSet(attributeSetTables.currentLoadSet);
        applyDiagramTintOverlay(probeTintPass);
    } else {
        // Each set gets its own round of clearing, drawing and applying, so the overlay holds the
        // areas of one set at a time.
        for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
            clearDiagramTintOverlay(probeTintPass);
            drawProbeLoadAreaOfSet(attributeSetTables.loadSetTable[s]);
            applyDiagramTintOverlay(probeTintPass);
        }
    }
    endDiagramTintOverlay(probeTintPass);
    PixelPoint m{(from.x + to.x) / 2, (from.y + to.y) / 2};
    // The sign is 13 pixels wide and starts 14 to the left of the middle, so it ends just before
    // the text, which starts at the middle.
    drawSumSign(m.x - 14, m.y - 12);
    // Two picks give the change of shear from the first to the second, so swapping them flips the
    // sign: 12 then 4.5 gives -7.5. One pick gives the shear at that point.
    double value = probe.pointCount == 2 ? probe.points[1].value - probe.points[0].value : probe.points[0].value;
    snprintf(probe.text, sizeof probe.text, " = %-7.4g", value);
    selectBlackPenBrushAndText();
    setTransparentBackground(true);
    drawTextAt(m.x, m.y - 5, probe.text);
}

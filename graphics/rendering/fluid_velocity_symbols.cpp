// Prescribed velocities of the fluid and heat edition over the model view: arrows from
// the mesh nodes along the velocity, the largest drawn fluidArrowPixels long, a line
// through the arrow tips along a curve and one value label per curve or surface mesh.
// Sets of the other pass are pink, the current set purple, drawn over them. The boundary
// window's drawing calls it (declared in its header) in the fluid and heat edition.
#include "attributes/records/boundary_sets.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/load_window.h"
#include "geometry/curve_chains.h"
#include "geometry/curve_tangents.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Draws prescribed velocities as arrows at the nodes of curves and surface meshes, in one pass for
// every set and a second for the current set alone. Each object turns its set's values into a
// vector per node, through a local frame if the set asks for one, and the arrow drawing returns
// the tip, which the curve joins into a profile and the surface averages to place its label. Both
// passes share one reference magnitude, so their arrows are to the same scale.
struct VelocityPass {
    // Compared by address, so two sets with equal values are still told apart.
    const BoundarySet* only;   // draw only the objects of this set; null: every set
    double reference;          // the largest magnitude drawn
};

// The prescribed values c0, c1, c2 of a set: restrained components only.
void prescribedOf(const BoundarySet* set, double c[3]) {
    for (int k = 0; k < 3; ++k) c[k] = set->dofFree[k] ? 0.0 : set->dofValue[k];
}

double norm3(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A zero vector stays zero; callers rely on this where a tangent or normal vanishes.
void unit3(double v[3]) {
    double n = norm3(v);
    if (n > 0.0)
        for (int k = 0; k < 3; ++k) v[k] /= n;
}

void cross3(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
}

PixelPoint windowOf(const double point[3]) {
    double screen[3];
    projectPointToScreen(point, screen, 3);
    return PixelPoint{(int32_t)std::lround(screen[0]), (int32_t)std::lround(screen[1])};
}

// The arrow from the node along v; the tip it ends at.
PixelPoint drawVelocityArrow(const Node* node, const double v[3], const VelocityPass& pass) {
    PixelPoint at = windowOf(node->coordinates);
    double m = norm3(v);
    // With nothing to draw the node's own pixel is returned, so a profile line through the tips
    // comes back to the curve there.
    if (m <= 0.0 || pass.reference <= 0.0) return at;
    double ahead[3];
    // Projecting a point one model unit ahead gives the direction on screen whatever the view. If
    // both points round to the same pixel, as when v points along the line of sight, no arrow is
    // drawn.
    for (int k = 0; k < 3; ++k) ahead[k] = node->coordinates[k] + v[k] / m;
    PixelPoint towards = windowOf(ahead);
    double dx = towards.x - at.x, dy = towards.y - at.y, d = std::sqrt(dx * dx + dy * dy);
    if (d <= 0.0) return at;
    // At fluidArrowPixels 40 and reference 8, a magnitude of 2 gives 10 pixels; 0.5 would give 2.5
    // and is raised to 6 so that the arrow stays visible.
    double length = std::max(6.0, fluidArrowPixels * m / pass.reference);
    dx /= d, dy /= d;
    PixelPoint tip{at.x + (int32_t)std::lround(length * dx), at.y + (int32_t)std::lround(length * dy)};
    moveToPoint(at.x, at.y);
    lineToPoint(tip.x, tip.y);
    const double barb = 6.0, spread = 0.45;
    for (int side : {-1, 1}) {
        // The reversed direction turned by 0.45 radians to either side. For an arrow along +x the
        // barbs end 5 pixels behind the tip and 3 to each side.
        double bx = -dx * std::cos(spread) - side * -dy * std::sin(spread), by = -dy * std::cos(spread) - side * dx * std::sin(spread);
        moveToPoint(tip.x, tip.y);
        lineToPoint(tip.x + (int32_t)std::lround(barb * bx), tip.y + (int32_t)std::lround(barb * by));
    }
    return tip;
}

void drawValueLabel(PixelPoint at, double value) {
    if (!showValueText) return;
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    setTransparentBackground(true);
    drawTextAt(at.x + 4, at.y - 4, text);
}

// The surface mesh one of whose elements has the curve's first edge.
const SurfaceMesh* surfaceOfCurve(const Curve* chain) {
    const Curve* first = chain;
    while (first && first->nodeCount < 2) first = first->next;
    if (!first) return nullptr;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        // The null second node makes the lookup use the edge from nodes[0] to nodes[1]. Nonzero
        // means the mesh has that edge, and the first such mesh in the table wins.
        if (edgeOrientationInSurfaceMesh(surface, first->nodes[0], nullptr, first->nodes[1]) != 0.0) return surface;
    }
    return nullptr;
}

void drawCurveBoundaryVelocities(const Curve* chain, const VelocityPass& pass) {
    const BoundarySet* set = getCurveBoundarySet(chain);
    if (!set || (pass.only && set != pass.only)) return;
    if (!chain->displayFlags[0] || !chain->displayFlags[1] || !chain->displayFlags[2]) return;
    const SurfaceMesh* surface = nullptr;
    // The surface is looked up only for local directions, which need it to choose their sense;
    // without one the curve is left out.
    if (set->localDirections && !(surface = surfaceOfCurve(chain))) return;
    const std::vector<Node*> nodes = collectCurveChainNodes(chain);
    // The full length has to be known before drawing, because the label goes at its middle.
    double length = 0.0;
    for (size_t i = 1; i < nodes.size(); ++i) {
        double d[3];
        for (int k = 0; k < 3; ++k) d[k] = nodes[i]->coordinates[k] - nodes[i - 1]->coordinates[k];
        length += norm3(d);
    }
    double c[3], run = 0.0;
    prescribedOf(set, c);
    PixelPoint previousTip{}, previousAt{};
    bool labelled = false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        double v[3] = {c[0], c[1], analysisSettings.analysisDimension == 3 ? c[2] : 0.0};
        if (set->localDirections) {
            // The tangent runs from the previous node to the next, and at the ends along the
            // single edge there. Of three nodes, the first uses 0 and 1, the second 0 and 2, the
            // last 1 and 2.
            const Node* before = nodes[i > 0 ? i - 1 : i];
            const Node* after = nodes[i + 1 < nodes.size() ? i + 1 : i];
            double t[3], r[3] = {0.0, 0.0, 1.0}, n[3];
            for (int k = 0; k < 3; ++k) t[k] = after->coordinates[k] - before->coordinates[k];
            unit3(t);
            // Tests the edge arriving at the node, or the leaving edge at the first node.
            // Reversing the tangent before the cross product flips the normal with it, so both
            // components change sign together.
            if (edgeOrientationInSurfaceMesh(surface, before, after, nodes[i]) > 0.0)
                for (double& x : t) x = -x;
            cross3(r, t, n);
            unit3(n);
            // On a curve the first value acts along the tangent and the second along the normal,
            // which is the tangent turned 90 degrees about z; the third is not used. With t = (1,
            // 0, 0), values 2 and 3 give (2, 3, 0). Surfaces order their components differently.
            for (int k = 0; k < 3; ++k) v[k] = c[0] * t[k] + c[1] * n[k];
        }
        PixelPoint at = windowOf(nodes[i]->coordinates);
        PixelPoint tip = drawVelocityArrow(nodes[i], v, pass);
        if (i > 0) {
            double d[3];
            for (int k = 0; k < 3; ++k) d[k] = nodes[i]->coordinates[k] - nodes[i - 1]->coordinates[k];
            double before = run;
            run += norm3(d);
            moveToPoint(previousTip.x, previousTip.y);
            lineToPoint(tip.x, tip.y);
            double half = 0.5 * length;
            // The flag prevents a second label when the middle falls exactly on a node and two
            // segments match. With nodes at 0, 4 and 10 the middle is 5, so f = 1/6 of the second
            // segment. Coincident nodes take f = 0 rather than divide by zero.
            if (!labelled && half >= before && half <= run) {
                double f = run > before ? (half - before) / (run - before) : 0.0;
                PixelPoint label{previousAt.x + (int32_t)std::lround(f * (at.x - previousAt.x)),
                                 previousAt.y + (int32_t)std::lround(f * (at.y - previousAt.y))};
                drawValueLabel(label, norm3(v));
                labelled = true;
            }
        }
        previousTip = tip;
        previousAt = at;
    }
}

// Adds the unit normals of the elements around the node, each with equal weight whatever its size.
// Opposed normals can cancel to zero, and then no arrow is drawn in local directions.
void nodeNormal(const SurfaceMesh* surface, const Node* node, double n[3]) {
    n[0] = n[1] = n[2] = 0.0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            if (element->nodes[k] != node) continue;
            const double* a = element->nodes[0]->coordinates;
            // Above four nodes corners and mid-side nodes alternate, so the first three corners
            // are 0, 2 and 4; otherwise they are 0, 1 and 2.
            const double* b = element->nodes[element->nodeCount > 4 ? 2 : 1]->coordinates;
            const double* c = element->nodes[element->nodeCount > 4 ? 4 : 2]->coordinates;
            double u[3], w[3], x[3];
            for (int i = 0; i < 3; ++i) u[i] = b[i] - a[i], w[i] = c[i] - a[i];
            cross3(u, w, x);
            unit3(x);
            for (int i = 0; i < 3; ++i) n[i] += x[i];
        }
    }
    unit3(n);
}

void drawSurfaceBoundaryVelocities(const SurfaceMesh* surface, const VelocityPass& pass) {
    const BoundarySet* set = surface->boundarySet;
    // The empty mesh must leave here, as the label position divides by nodeCount.
    if (!set || (pass.only && set != pass.only) || !isSurfaceMeshDisplayed(surface) || surface->nodeCount == 0) return;
    double c[3];
    prescribedOf(set, c);
    int64_t sx = 0, sy = 0;
    double last = 0.0;
    for (int32_t i = 0; i < surface->nodeCount; ++i) {
        const Node* node = surface->nodes[i];
        double v[3] = {c[0], c[1], c[2]};
        if (set->localDirections) {
            double n[3], a[3], b[3], X[3] = {1, 0, 0}, Y[3] = {0, 1, 0};
            nodeNormal(surface, node, n);
            // The helper axis is chosen so that it is never nearly parallel to the normal: either
            // cross product has a length of at least 0.5 for a unit normal. For n = (0, 0, 1), a
            // is the x axis and b the y axis.
            if (std::fabs(n[0]) >= 0.5) {
                cross3(Y, n, a), unit3(a), cross3(n, a, b), unit3(b);
            } else {
                cross3(n, X, b), unit3(b), cross3(b, n, a), unit3(a);
            }
            // Here the first value acts along the normal and the other two in the surface, unlike
            // on a curve.
            for (int k = 0; k < 3; ++k) v[k] = c[0] * n[k] + c[1] * a[k] + c[2] * b[k];
        }
        PixelPoint tip = drawVelocityArrow(node, v, pass);
        sx += tip.x, sy += tip.y;
        last = norm3(v);
    }
    // The label sits at the mean of the arrow tips and shows the magnitude at the last node.
    drawValueLabel(PixelPoint{(int32_t)(sx / surface->nodeCount), (int32_t)(sy / surface->nodeCount)}, last);
}

// The largest magnitude of any set drawn: the arrows are drawn relative to it.
double referenceMagnitude() {
    double largest = 0.0;
    // Runs over the whole table, whether or not a set is assigned or displayed, so hiding objects
    // does not rescale the arrows that remain.
    for (int16_t s = 0; s < attributeSetTables.boundarySetCount; ++s) {
        const BoundarySet* set = attributeSetTables.boundarySetTable[s];
        if (!set) continue;
        double c[3];
        prescribedOf(set, c);
        largest = std::max(largest, norm3(c));
    }
    return largest;
}

void drawPass(const VelocityPass& pass) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) drawCurveBoundaryVelocities(modelTables.curveTable[c], pass);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        drawSurfaceBoundaryVelocities(modelTables.surfaceMeshTable[s], pass);
}

}  // namespace

double edgeOrientationInSurfaceMesh(const SurfaceMesh* surface, const Node* first, const Node* second, const Node* third) {
    // The edge runs from first to third, or from third to second when first is null or the same
    // node as third, as at the start of a curve.
    const Node* a = first && first != third ? first : third;
    const Node* b = first && first != third ? third : second;
    return edgeSenseInSurfaceMesh(surface, a, b);
}

void drawFluidBoundaryConditions() {
    VelocityPass pass{nullptr, referenceMagnitude()};
    if (!DisplayFlags[flagCurrentSetOnlyShown]) {
        selectPinkPenAndBrush();
        setTextColor(stockPenColor(penPink1));
        drawPass(pass);
    }
    if (currentBoundarySet) {
        selectPurplePenAndBrush();
        setTextColor(stockPenColor(penPurple1));
        pass.only = currentBoundarySet;
        drawPass(pass);
    }
    // Text colour and pen are shared drawing state, so they are put back for whatever is drawn
    // next.
    setTextColorBlack();
    selectForegroundPen();
}

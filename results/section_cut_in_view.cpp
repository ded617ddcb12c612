// The section's cut line and slice in the model view.
#include "results/section_cut_in_view.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/section_library.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/contours_animation.h"
#include "results/frame_section_panel.h"
#include "results/member_diagrams.h"
#include "results/member_rendering_dialog.h"
#include "results/member_section_results.h"
#include "results/member_shading.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Shows the panel's section in the model view in two ways: as a line over the window and as a
// field of coloured pixels on the view canvas. The line is joined from segments that
// cutTriangleAtPosition takes from the triangles of the member's solid at frameSectionPosition.
// The slice comes from the section's own geometry: a Slice holds the member's frame, taper and
// scale at that position, and one of two samplers feeds it points from the freeform loops or the
// outline's triangles. Both samplers set the shared frameSectionReference before their first
// sample, because the bar lookup reads it through a pointer.
bool cutTriangleAtPosition(const double screen[3][3], const double t[3], double s, double a[3], double b[3]) {
    int order[3] = {0, 1, 2};
    std::stable_sort(order, order + 3, [&](int i, int j) { return t[i] < t[j]; });
    int below = 0;
    // The comparison is strict, so a corner exactly at s counts as above. A triangle whose lowest
    // corner sits at s gives no segment, while one that reaches s from below does.
    for (int k : order) below += t[k] < s ? 1 : 0;
    if (below != 1 && below != 2) return false;
    const int first = order[0], last = order[2], lower = order[below - 1], upper = order[below];
    const double span = t[last] - t[first], step = t[upper] - t[lower];
    if (span < 1e-35 || step < 1e-35) return false;
    // f runs along the edge from the lowest to the highest corner, g along the edge that brackets
    // s. With t = {0, 1, 0.4} and s = 0.5 the order is 0, 2, 1 and two corners lie below, so f =
    // 0.5 on edge 0-1 and g = 0.1 / 0.6 on edge 2-1.
    const double f = (s - t[first]) / span, g = (s - t[lower]) / step;
    for (int i = 0; i < 3; ++i) {
        a[i] = screen[first][i] + f * (screen[last][i] - screen[first][i]);
        b[i] = screen[lower][i] + g * (screen[upper][i] - screen[lower][i]);
    }
    return true;
}

namespace {

bool ownedBy(const MemberSolidFace& f, const Element* element) {
    return f.corners[0].owner == element && f.corners[1].owner == element && f.corners[2].owner == element;
}

// The section's band colour at a value, dimmed by the shade as the panel draws it.
void setSlicePixel(int32_t x, int32_t y, double value, double shade) {
    const int16_t bands = ContourSettings.bandCount;
    uint8_t rgb[3];
    contourBandColour(contourBandOfValue(value, ContourLevels.levels, bands), bands, rgb);
    setPixelRgb(x, y, (uint8_t)(rgb[0] * shade), (uint8_t)(rgb[1] * shade), (uint8_t)(rgb[2] * shade));
}

// What stays the same for all points of one slice. The samplers work in section coordinates
// without taper and multiply by taper themselves, so sample receives grown coordinates and applies
// just the magnification.
struct Slice {
    const Element* element;
    const PropertySet* set;
    double axes[3][3];
    double axis[3];   // the member's point at the position
    double taper[2];
    double magnification;
    // A section point (u, v of the grown section): its model point projected, its value
    // coloured; a bar at barPoint is drawn darker.
    void sample(double u, double v, const double barPoint[2], const double reference[2]) const {
        double at[3], screen[3];
        // The first section coordinate runs against the member's third axis and the second along
        // its second axis. Changing a sign here would mirror the picture against the values, which
        // are evaluated from u and v directly.
        for (int i = 0; i < 3; ++i) at[i] = axis[i] + magnification * (-u * axes[2][i] + v * axes[1][i]);
        projectPointToScreen(at, screen, 3);
        const double q[3] = {u, v, frameSectionPosition};
        const double value = evaluateMemberSectionValue(element, q);
        // The bar is looked up at the point before taper, although the value above is taken at the
        // grown one.
        const double shade = findReinforcementAt(set, barPoint, reference) >= 0 ? 0.4 : 0.8;
        // Rounded down rather than cast: a cast turns -0.5 into pixel 0, floor puts it at -1.
        setSlicePixel((int32_t)std::floor(screen[0]), (int32_t)std::floor(screen[1]), value, shade);
    }
};

// Triangle corners are numbered through the outer points and on into the inner ones: with 8 outer
// points, index 10 is inner point 2. A negative index stands for the section's origin, kept static
// so that the returned pointer outlives the call.
const double* outlinePoint(const SectionOutline& o, int16_t index) {
    static const double centre[2] = {0.0, 0.0};
    if (index < 0) return centre;
    return index < o.pointCount ? o.outer[index] : o.inner[index - o.pointCount];
}

void sampleFreeformSection(const Slice& slice, double k) {
    const PropertySet* set = slice.set;
    const int16_t orientation = set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
    double low[2] = {1e30, 1e30}, high[2] = {-1e30, -1e30};
    for (int16_t l = 0; l < set->outlineCount; ++l) {
        const double* ring = freeformLoopPoints(set, l);
        for (int16_t j = 0; j < set->outlineSizes[l]; ++j)
            for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], ring[2 * j + a]), high[a] = std::max(high[a], ring[2 * j + a]);
    }
    // The box is still inverted when no loop holds a point, so there is nothing to sample.
    if (low[0] > high[0]) return;
    const double* centroid = set->freeformSectionValues;
    const double* reference = frameSectionReference;
    // The loops' points are used as they stand for the bar lookup, so the offset is zero here. The
    // reference pointer above aliases this array and sees the zeros.
    frameSectionReference[0] = frameSectionReference[1] = 0.0;
    int32_t counts[2];
    double steps[2];
    for (int a = 0; a < 2; ++a) {
        const double side = (high[a] - low[a]) * slice.taper[a];
        // The grid has 1.2 samples per pixel of the grown section, so rounding to pixels leaves no
        // gaps along an axis. With k = 10, a width of 3 and a taper of 2, the side is 6, the count
        // 73 and the step 1/24, which reaches 3.04 and so covers the width.
        counts[a] = (int32_t)(k * side * 1.2 + 1);
        steps[a] = 1.0 / (k * 1.2) / slice.taper[a];
    }
    for (int32_t i = 0; i <= counts[0]; ++i)
        for (int32_t j = 0; j <= counts[1]; ++j) {
            const double p[2] = {low[0] + i * steps[0], low[1] + j * steps[1]};
            if (!isPointInFreeformSection(set, p)) continue;
            // Turned by the section's orientation, as the solid, the panel and the values are.
            double local[2] = {p[0] - centroid[0], p[1] - centroid[1]}, bar[2] = {p[0], p[1]};
            orientSectionPoint(orientation, local);
            orientSectionPoint(orientation, bar);
            slice.sample(local[0] * slice.taper[0], local[1] * slice.taper[1], bar, reference);
        }
}

void sampleOutlineSection(const Slice& slice, const SectionOutline& o, double k) {
    const double* reference = frameSectionReference;
    computeSectionReferenceOffset(slice.set, frameSectionReference);
    double low[2] = {1e30, 1e30}, high[2] = {-1e30, -1e30};
    for (int16_t j = 0; j < o.pointCount; ++j)
        for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], o.outer[j][a]), high[a] = std::max(high[a], o.outer[j][a]);
    for (int a = 0; a < 2; ++a) frameSectionCentre[a] = (low[a] + high[a]) / 2;
    for (int16_t t = 0; t < o.triangleCount; ++t) {
        const double* c[3] = {outlinePoint(o, o.triangles[t][0]), outlinePoint(o, o.triangles[t][1]),
                              outlinePoint(o, o.triangles[t][2])};
        double longest = 0.0;
        for (int e = 0; e < 3; ++e) {
            const double* p = c[e];
            const double* q = c[(e + 1) % 3];
            longest = std::max(longest, std::hypot((q[0] - p[0]) * slice.taper[0], (q[1] - p[1]) * slice.taper[1]));
        }
        // Two steps per pixel along the longest grown edge; a longest edge of 3 at k = 10 gives n
        // = 60. The minimum of 1 still samples the three corners of a triangle smaller than a
        // pixel.
        const int32_t n = std::max<int32_t>(1, (int32_t)(2 * longest * k));
        const double d = 1.0 / n;
        for (int32_t i = 0; i <= n; ++i)
            for (int32_t j = 0; i + j <= n; ++j) {
                // Weights of the three corners, summing to 1. The loop bounds i + j <= n keep w
                // from going below zero apart from rounding, so the points stay in the triangle,
                // edges included.
                const double a = i * d, b = j * d, w = 1.0 - a - b;
                const double p[2] = {a * c[0][0] + b * c[1][0] + w * c[2][0], a * c[0][1] + b * c[1][1] + w * c[2][1]};
                slice.sample(p[0] * slice.taper[0], p[1] * slice.taper[1], p, reference);
            }
    }
}

}  // namespace

void drawFrameSectionCutInView() {
    if (!frameSectionPanel || !frameSectionElement || !currentViewWindow) return;
    const MemberSolidFace* faces = nullptr;
    const int32_t count = shownMemberSolidFaces(&faces);
    std::vector<RenderFace*> all((size_t)count);
    // The faces of the whole solid list go in, not just this member's, because other members can
    // hide the line too.
    for (int32_t f = 0; f < count; ++f) all[(size_t)f] = const_cast<RenderFace*>(faces[f].face);
    beginWindowDrawing(currentViewWindow, 0);
    selectWhitePen();
    for (int32_t f = 0; f < count; ++f) {
        if (!ownedBy(faces[f], frameSectionElement)) continue;
        double screen[3][3], t[3], a[3], b[3];
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) screen[j][i] = faces[f].face->vertices[j]->screenCoordinates[i];
            // The third component of a corner's point is its position along the member, in the
            // same measure as frameSectionPosition.
            t[j] = faces[f].corners[j].point[2];
        }
        if (cutTriangleAtPosition(screen, t, frameSectionPosition, a, b))
            drawSegmentAgainstFaces(all.data(), count, a, b);
    }
    endWindowDrawing();
}

void drawSectionSliceInView(bool intoCanvas) {
    if (!frameSectionElement) return;
    Slice slice{frameSectionElement, getPropertySetInCurrentStage(frameSectionElement), {}, {}, {1.0, 1.0}, 1.0};
    if (!slice.set) return;
    const MemberSolidFace* faces = nullptr;
    const int32_t count = shownMemberSolidFaces(&faces);
    bool hasFace = false;
    for (int32_t f = 0; f < count && !hasFace; ++f) hasFace = ownedBy(faces[f], frameSectionElement);
    // A member that has left the drawn solid is dropped from the panel's shared state, so later
    // calls stop at the first check.
    if (!hasFace) {
        frameSectionElement = nullptr;
        return;
    }
    double length;
    if (!computeLineElementGeometry(frameSectionElement, slice.axes, &length) || length <= 0.0) return;
    const bool freeform = hasFreeformSection(slice.set);
    SectionOutline outline;
    if (!freeform && buildSectionOutline(slice.set, &outline) == 0) return;
    computeTaperFactors(frameSectionElement, slice.set, frameSectionPosition, &slice.taper[0], &slice.taper[1]);
    // The section's constants are in the model's units: pixels per section length follow
    // the drawing's magnification and the view's scale.
    slice.magnification = memberSectionScale(slice.set);
    const double k = slice.magnification * ViewState.mainScale;
    const double s = frameSectionPosition;
    const double* a = frameSectionElement->nodes[0]->coordinates;
    const double* b = frameSectionElement->nodes[frameSectionElement->nodeCount - 1]->coordinates;
    // The end nodes are the first and the last of the element; nodes between them do not bend the
    // axis. At s = 0.25 between x = 0 and x = 8 the slice stands at x = 2.
    for (int i = 0; i < 3; ++i) slice.axis[i] = (1 - s) * a[i] + s * b[i];
    // Switched off until the view drawing has ended, then put back as it was. The early returns
    // all lie above this point, so none can leave the switch changed.
    const uint8_t depthCued = depthCuedOn;
    depthCuedOn = 0;
    beginViewDrawing(&ViewCanvas, intoCanvas);
    if (freeform) sampleFreeformSection(slice, k);
    else sampleOutlineSection(slice, outline, k);
    endViewDrawing(&ViewCanvas);
    depthCuedOn = depthCued;
}

/*
 * Draws line members as wireframe sections on the view canvas, with section rings at both end
 * stations and lines running along the member through the ring corners. drawMemberSectionOutlines
 * walks the curve table, filters the elements and fills one ElementOutline for each member it
 * draws. The freeform or the standard builder then turns the section into rings with matching
 * corner marks, and ElementOutline::draw strokes them. Ring points stay in section units until
 * windowPoint applies taper, scale, local axes and deflection and projects the result.
 */
#include "results/member_section_outlines.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/section_library.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/stage_view_marks.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/member_diagrams.h"
#include "results/member_rendering_dialog.h"
#include "results/member_section_results.h"
#include "results/member_shading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Ring = std::vector<std::array<double, 2>>;

// The ring points of one element at its stations, projected; a station's point k of ring r.
struct ElementOutline {
    const Element* element;
    const PropertySet* set;
    double axes[3][3];
    // Member parameters, 0 at node i and 1 at node j, which may lie outside that range at joints.
    // The list must not be empty, because draw reads its front and back.
    std::vector<double> stations;
    double scale;         // model lengths per section length, magnification included
    double deflection;    // the display scale of the deflected line, 0 when not shown

    // P = (1 - t)(node i + offset at i) + t(node j + offset at j): a tapered section runs
    // straight between its end outlines, on past them at the joints.
    void windowPoint(const std::array<double, 2>& p, double t, int32_t out[2]) const {
        const double* a = element->nodes[0]->coordinates;
        const double* b = element->nodes[1]->coordinates;
        double offsets[2][3];
        // Taper is taken at the two ends, not at t, so the offset is a linear blend. With factors
        // 1 and 2, scale 1 and p[0] = 10, u is 10 and 20: t = 0.5 gives 15 and t = 1.1 gives 21.
        for (int end = 0; end < 2; ++end) {
            double taper[2];
            computeTaperFactors(element, set, (double)end, &taper[0], &taper[1]);
            const double u = p[0] * taper[0] * scale, v = p[1] * taper[1] * scale;
            // Section coordinate 1 along minus the local z axis, 2 along the local y axis.
            for (int i = 0; i < 3; ++i) offsets[end][i] = -u * axes[2][i] + v * axes[1][i];
        }
        double d[3] = {0, 0, 0}, at[3];
        // The deflection is looked up within the member's length, so a station past an end moves
        // with that end. If either call fails, the point stays on the undeformed member. The
        // displacement shifts the whole section without turning it, since the offsets keep the
        // undeformed axes.
        if (deflection > 0.0) {
            double axes2[3][3], L = 0;
            if (!computeLineElementGeometry(element, axes2, &L) ||
                !computeMemberDeflection(element->lineElementNumber, std::clamp(t, 0.0, 1.0) * L, d, nullptr))
                d[0] = d[1] = d[2] = 0.0;
        }
        for (int i = 0; i < 3; ++i)
            at[i] = (1.0 - t) * (a[i] + offsets[0][i]) + t * (b[i] + offsets[1][i]) + deflection * d[i];
        projectPointToWindow(at, out);
    }

    void closedRing(const Ring& ring, double t) const {
        int32_t w[2];
        // The extra pass wraps round to close the ring: four points are visited as 0, 1, 2, 3, 0.
        // The ring must hold at least one point, as its size is the divisor.
        for (size_t k = 0; k <= ring.size(); ++k) {
            windowPoint(ring[k % ring.size()], t, w);
            k == 0 ? moveToPoint(w[0], w[1]) : lineToPoint(w[0], w[1]);
        }
    }

    // One polyline through the stations, so a deflected member looks only as curved as its
    // stations are dense.
    void alongMember(const std::array<double, 2>& p) const {
        int32_t w[2];
        for (size_t s = 0; s < stations.size(); ++s) {
            windowPoint(p, stations[s], w);
            s == 0 ? moveToPoint(w[0], w[1]) : lineToPoint(w[0], w[1]);
        }
    }

    // Rings at the first and the last station, then the lines along through the marked points.
    void draw(const std::vector<Ring>& rings, const std::vector<std::vector<bool>>& corners) const {
        for (const Ring& ring : rings) {
            closedRing(ring, stations.front());
            closedRing(ring, stations.back());
        }
        // The corner marks are indexed exactly like the rings, so both lists need the same shape.
        for (size_t r = 0; r < rings.size(); ++r)
            for (size_t k = 0; k < rings[r].size(); ++k)
                if (corners[r][k]) alongMember(rings[r][k]);
    }
};

// Draws nothing when no outline can be built. The inner ring of a hollow section has as many
// points as the outer one, and every point counts as a corner, so each gets a line along the
// member.
void drawStandardSectionOutline(const ElementOutline& e) {
    SectionOutline o;
    if (buildSectionOutline(e.set, &o) == 0) return;
    std::vector<Ring> rings(o.hollow ? 2 : 1);
    for (int16_t k = 0; k < o.pointCount; ++k) {
        rings[0].push_back({o.outer[k][0], o.outer[k][1]});
        if (o.hollow) rings[1].push_back({o.inner[k][0], o.inner[k][1]});
    }
    std::vector<std::vector<bool>> corners;
    for (const Ring& ring : rings) corners.emplace_back(ring.size(), true);
    e.draw(rings, corners);
}

// A point of a loop is a corner unless its two edges run within the 0.9 cosine of one line.
std::vector<bool> loopCorners(const Ring& ring) {
    const size_t n = ring.size();
    std::vector<bool> corners(n, true);
    for (size_t k = 0; k < n; ++k) {
        const auto& p = ring[(k + n - 1) % n];
        const auto& c = ring[k];
        const auto& q = ring[(k + 1) % n];
        const double u[2] = {c[0] - p[0], c[1] - p[1]}, v[2] = {q[0] - c[0], q[1] - c[1]};
        const double lengths = std::hypot(u[0], u[1]) * std::hypot(v[0], v[1]);
        // The limit is a turn of about 26 degrees: a regular 16-gon turns 22.5 (cosine 0.92) and
        // gets no lines along, an octagon turns 45 (0.71) and gets eight. A repeated point has a
        // zero-length edge, which skips the division and leaves it marked as a corner.
        if (lengths > 0.0 && std::fabs((u[0] * v[0] + u[1] * v[1]) / lengths) > 0.9) corners[k] = false;
    }
    return corners;
}

void drawFreeformSectionOutline(const ElementOutline& e) {
    const PropertySet* set = e.set;
    // Direction codes above 5 fall back to orientation 0.
    const int16_t orientation = set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
    std::vector<Ring> rings;
    std::vector<std::vector<bool>> corners;
    for (int16_t loop = 0; loop < set->outlineCount; ++loop) {
        const double* points = freeformLoopPoints(set, loop);
        Ring ring;
        for (int16_t j = 0; j < set->outlineSizes[loop]; ++j) {
            // The point is moved to the centroid before it is oriented; taper is left to
            // windowPoint, because it differs between the ends.
            double p[2] = {points[2 * j] - set->freeformSectionValues[0], points[2 * j + 1] - set->freeformSectionValues[1]};
            orientSectionPoint(orientation, p);
            ring.push_back({p[0], p[1]});
        }
        // A loop of fewer than three points encloses nothing. Skipping it before both pushes keeps
        // rings and corners in step.
        if (ring.size() < 3) continue;
        corners.push_back(loopCorners(ring));
        rings.push_back(ring);
    }
    e.draw(rings, corners);
}

}  // namespace

void drawMemberSectionOutlines() {
    if (!isLineElementModel()) return;
    const bool deformed = isFrameDeformedShapeShown();
    const double deflection = deformed ? deformedShapeScale() : 0.0;
    // Has to come before the stations are computed, since the members' end stations depend on the
    // joints.
    collectMemberJoints();
    beginViewDrawing(&ViewCanvas, false);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (!curve || !isCurveDisplayed(curve) || !isCurveShownInStageView(curve)) continue;
        for (int16_t k = 0; k < curve->lineElementCount; ++k) {
            const Element* element = curve->lineElements[k];
            if (!isSectionRenderedMember(element)) continue;
            // With the diagrams on the selected members only, a member drawn is selected or on a
            // selected segment of its curve.
            bool selected = element->selected;
            for (const Curve* s = curve; s && !selected; s = s->next) selected = s->selected;
            if (isSelectedMembersOnlyActive() && !selected) continue;
            ElementOutline e{element, element->propertySet, {}, {}, 0.0, 0.0};
            double L = 0;
            if (!computeLineElementGeometry(element, e.axes, &L) || L <= 0.0) continue;
            // The element number is range-checked before it can reach computeMemberDeflection; a
            // member outside the range is drawn without deflection.
            const bool deformedLine = deformed && element->lineElementNumber >= 0 && element->lineElementNumber < lineElementCount;
            e.stations = memberRenderStations(element, L, deformed, memberJointFinishing != 0);
            e.scale = memberSectionScale(e.set);
            e.deflection = deformedLine ? deflection : 0.0;
            if (hasFreeformSection(e.set)) drawFreeformSectionOutline(e);
            else drawStandardSectionOutline(e);
        }
    }
    endViewDrawing(&ViewCanvas);
}

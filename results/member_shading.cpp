// Frame and truss members as shaded solids. Each member element becomes a tube of its
// section outline over n + 1 stations, with a cap at each end; while a deformed shape
// is shown the stations follow the members' deflected lines at the display scale.
#include "results/member_shading.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/section_constants.h"
#include "attributes/records/section_library.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/shading_codes.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_view_marks.h"
#include "model/project_setup.h"
#include "mesh/curve_division.h"
#include "platform/product_variants.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "results/buckling_panel.h"
#include "results/member_diagrams.h"
#include "results/member_rendering_dialog.h"
#include "results/member_section_results.h"
#include "results/member_value_curves.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int16_t shadingCodeMembers = 32760;

// The records of one build: the shaded view's, or the member-section contour's, which
// lives beside it so that neither frees faces the other's lists still hold.
struct ShadingTables {
    std::vector<RenderFace*> faces;
    std::vector<Node*> vertices;
    std::vector<SurfaceMesh*> surfaces;
    // 1 on the wall faces of round sections, whose corners share one smoothing record.
    std::vector<uint8_t> smooth;
    // Per vertex: its member and its section point (u, v, s).
    std::vector<const Element*> owners;
    std::vector<std::array<double, 3>> sectionPoints;
    std::vector<MemberSectionPoint> records;   // what the corners' workPointers[0] name
    std::vector<const SurfaceMesh*> startCaps;   // the caps' surfaces at node i
    bool pixelEndFaces = false;                  // freeform end faces left to the pixels
};
ShadingTables modelSolids, contourSolids;
ShadingTables* tables = &modelSolids;

// The code the members are painted by: their own colour in the shaded view; in the colour
// field the result's, lit as the contour lights its bands.
int16_t memberShadingCode() {
    if (tables != &contourSolids) return shadingCodeMembers;
    const bool lit = isLightShadingOn() && analysisSettings.modelClass != modelPlane;
    return lit ? shadingResultNeverClipped : shadingResultFull;
}

void freeTables(ShadingTables& t) {
    for (RenderFace* face : t.faces) freeBlock(face);
    for (Node* node : t.vertices) freeNodeRecord(node);
    for (SurfaceMesh* surface : t.surfaces) destroySurfaceMeshRecord(surface);
    t = ShadingTables{};
}

void roundRing(double (*ring)[2], double a, double b) {
    for (int k = 0; k < SectionOutline::pointLimit; ++k) {
        double angle = 2.0 * M_PI * k / SectionOutline::pointLimit;
        ring[k][0] = a * std::cos(angle);
        ring[k][1] = b * std::sin(angle);
    }
}

void rectangleRing(double (*ring)[2], double w, double h) {
    const double corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int k = 0; k < 4; ++k) ring[k][0] = corners[k][0], ring[k][1] = corners[k][1];
}

// Caps between the two rings of a hollow outline: (k, k+n, k+1) and (k+1, k+n, k+1+n).
void annulusTriangles(SectionOutline* o) {
    int16_t n = o->pointCount;
    o->triangleCount = 0;
    for (int16_t k = 0; k < n; ++k) {
        int16_t next = (int16_t)((k + 1) % n);
        int16_t* a = o->triangles[o->triangleCount++];
        a[0] = k, a[1] = (int16_t)(k + n), a[2] = next;
        int16_t* b = o->triangles[o->triangleCount++];
        b[0] = next, b[1] = (int16_t)(k + n), b[2] = (int16_t)(next + n);
    }
    o->hollow = true;
}

// Solid round shapes: a fan (centre, k+1, k); the centre is index -1.
void fanTriangles(SectionOutline* o) {
    int16_t n = o->pointCount;
    o->triangleCount = n;
    for (int16_t k = 0; k < n; ++k) {
        o->triangles[k][0] = -1;
        o->triangles[k][1] = (int16_t)((k + 1) % n);
        o->triangles[k][2] = k;
    }
    o->fan = true;
}

struct Station {
    std::vector<Node*> outer, inner;
    Node* centre = nullptr;
};

// A ring with each side cut into pieces equal parts: a colour field that varies across the
// section (a fibre stress) then runs over strips, not over triangles the whole depth wide.
std::vector<std::array<double, 2>> piecewiseRing(const double (*ring)[2], int16_t m, int16_t pieces) {
    std::vector<std::array<double, 2>> out;
    for (int16_t j = 0; j < m; ++j) {
        const double* p = ring[j];
        const double* q = ring[(j + 1) % m];
        for (int16_t f = 0; f < pieces; ++f) {
            const double t = (double)f / pieces;
            out.push_back({p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])});
        }
    }
    return out;
}

Node* makeVertex(const double at[3], const Element* owner, double u, double v, double s) {
    Node* node = createNodeRecord();
    for (int i = 0; i < 3; ++i) node->coordinates[i] = at[i];
    projectPointToScreen(node->coordinates, node->screenCoordinates, 3);
    tables->vertices.push_back(node);
    tables->owners.push_back(owner);
    tables->sectionPoints.push_back({u, v, s});
    return node;
}

RenderFace* makeFace(Element* element, SurfaceMesh* surface, Node* a, Node* b, Node* c) {
    auto* face = allocateArray<RenderFace>(1);
    face->vertices[0] = a, face->vertices[1] = b, face->vertices[2] = c;
    face->element = element;
    face->surface = surface;
    tables->faces.push_back(face);
    tables->smooth.push_back(0);
    return face;
}

SurfaceMesh* makeSurface(int16_t shadingCode, int16_t style) {
    SurfaceMesh* surface = createSurfaceMeshRecord();
    surface->shadingCode = shadingCode;
    surface->styleWord = style;
    tables->surfaces.push_back(surface);
    return surface;
}

// Section plane axes: coordinate 1 along minus the local z axis, coordinate 2 along
// the local y axis.
// scale: model lengths per length of the section's unit.
void sectionOffset(const double axes[3][3], const double point[2], double scale, double out[3]) {
    mapSectionPointToModel(axes, point, scale, out);
}

// The stations along a member: the rendering options' intervals, lengthened at joints in
// the shaded view; for a colour field also the positions the member's values are sampled at
// (ends, even steps, loads, moment extremes), so that the colours between stations stay true.
std::vector<double> memberStations(const Element* element, double L, bool deformed, bool colourField) {
    std::vector<double> params = colourField ? memberRenderStations(element, L, deformed, false)
                                             : memberStationsOfSegments(element, L, shadedMemberSegments(deformed),
                                                                        memberJointFinishing != 0);
    if (!colourField) return params;
    if (element->lineElementNumber >= 0 && element->lineElementNumber < lineElementCount) {
        double xs[512];
        int32_t count = sampleMemberPositions(element->lineElementNumber, L / 20, xs, 512);
        for (int32_t k = 0; k < count; ++k) params.push_back(std::clamp(xs[k] / L, 0.0, 1.0));
    } else {
        // An embedded member's values are known at its stations.
        if (const MemberValueCurve* curve = memberCurveOf(element, 0))
            for (const MemberValuePoint& p : *curve) params.push_back(p.ratio);
        if (const MemberDisplacementCurve* curve = memberDisplacementCurveOf(element))
            for (const MemberDisplacementPoint& p : *curve) params.push_back(p.ratio);
    }
    std::sort(params.begin(), params.end());
    params.erase(std::unique(params.begin(), params.end(), [](double a, double b) { return b - a < 1e-9; }), params.end());
    params.back() = 1.0;
    return params;
}

void buildStandardSectionSolid(Element* element, const SectionOutline& o, bool round, bool deformed, bool colourField) {
    double axes[3][3], L;
    if (!computeLineElementGeometry(element, axes, &L) || L <= 0.0) return;
    const std::vector<double> params = memberStations(element, L, deformed, colourField);
    const int32_t n = (int32_t)params.size() - 1;
    double scale = deformed ? deformedShapeScale() : 0.0;
    int16_t style = 0;
    element->shadingCode = memberShadingCode();
    SurfaceMesh* wall = makeSurface(shadingCodeMembers, style);
    SurfaceMesh* innerWall = o.hollow ? makeSurface(shadingCodeMembers, style) : nullptr;
    SurfaceMesh* caps[2] = {makeSurface(shadingCodeMembers, style), makeSurface(shadingCodeMembers, style)};
    tables->startCaps.push_back(caps[0]);
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    std::vector<Station> stations(n + 1);
    // Polygonal sides in four pieces under a colour field; round rings are fine already.
    const int16_t pieces = colourField && !round ? 4 : 1;
    const std::vector<std::array<double, 2>> outerRing = piecewiseRing(o.outer, o.pointCount, pieces);
    const std::vector<std::array<double, 2>> innerRing =
        o.hollow ? piecewiseRing(o.inner, o.pointCount, pieces) : std::vector<std::array<double, 2>>{};
    const int16_t corners = o.pointCount, m = (int16_t)outerRing.size();
    const PropertySet* set = element->propertySet;
    const double unitFactor = memberSectionScale(set);
    for (int32_t s = 0; s <= n; ++s) {
        double t = params[(size_t)s], axis[3], deflection[3] = {0, 0, 0};
        if (deformed && scale > 0.0 && !computeMemberDeflection(element->lineElementNumber, std::clamp(t, 0.0, 1.0) * L, deflection, nullptr))
            deflection[0] = deflection[1] = deflection[2] = 0.0;
        for (int i = 0; i < 3; ++i) axis[i] = a[i] + t * (b[i] - a[i]) + scale * deflection[i];
        // A tapered member's section at the station: its width and depth grown by the taper,
        // and its points so read by the colour field.
        double taper[2];
        computeTaperFactors(element, set, t, &taper[0], &taper[1]);
        Station& st = stations[s];
        st.outer.resize((size_t)m);
        st.inner.resize(o.hollow ? (size_t)m : 0);
        auto ringVertex = [&](const std::array<double, 2>& ringPoint) {
            const double p[2] = {ringPoint[0] * taper[0], ringPoint[1] * taper[1]};
            double offset[3], at[3];
            sectionOffset(axes, p, unitFactor, offset);
            for (int i = 0; i < 3; ++i) at[i] = axis[i] + offset[i];
            return makeVertex(at, element, p[0], p[1], t);
        };
        for (int16_t j = 0; j < m; ++j) {
            st.outer[(size_t)j] = ringVertex(outerRing[(size_t)j]);
            if (o.hollow) st.inner[(size_t)j] = ringVertex(innerRing[(size_t)j]);
        }
        st.centre = o.fan && (s == 0 || s == n) ? makeVertex(axis, element, 0.0, 0.0, t) : nullptr;
        if (s == 0) continue;
        const Station& prev = stations[s - 1];
        // A mirrored ring runs the other way round: its walls keep facing out.
        auto wallFace = [&](SurfaceMesh* surface, Node* p, Node* q, Node* r) {
            o.mirrored ? makeFace(element, surface, p, r, q) : makeFace(element, surface, p, q, r);
        };
        for (int16_t j = 0; j < m; ++j) {
            int16_t k = (int16_t)((j + 1) % m);
            wallFace(wall, st.outer[j], prev.outer[j], st.outer[k]);
            wallFace(wall, prev.outer[k], st.outer[k], prev.outer[j]);
            if (!o.hollow) continue;
            wallFace(innerWall, st.inner[k], prev.inner[j], st.inner[j]);
            wallFace(innerWall, prev.inner[j], st.inner[k], prev.inner[k]);
        }
        if (round) std::fill(tables->smooth.end() - (o.hollow ? 4 : 2) * m, tables->smooth.end(), (uint8_t)1);
    }
    // The start cap faces back along the member, the end cap forward.
    for (int end = 0; end < 2; ++end) {
        const Station& st = stations[end == 0 ? 0 : n];
        // The caps' triangles name the outline's corners.
        auto vertex = [&](int16_t index) {
            return index < 0 ? st.centre
                   : index < corners ? st.outer[(size_t)(index * pieces)]
                                     : st.inner[(size_t)((index - corners) * pieces)];
        };
        for (int16_t t = 0; t < o.triangleCount; ++t) {
            const int16_t* tri = o.triangles[t];
            if (end == 0) makeFace(element, caps[0], vertex(tri[0]), vertex(tri[1]), vertex(tri[2]));
            else makeFace(element, caps[1], vertex(tri[2]), vertex(tri[1]), vertex(tri[0]));
        }
    }
}

// The rendered members that meet at each node (a joint element's first node standing for
// its second), with their unit directions: a member end where another runs on in line
// (|cos| 0.999 or more) is a joint inside one member and takes no end face.
std::unordered_map<const Node*, std::vector<std::pair<const Element*, std::array<double, 3>>>> memberEnds;
std::unordered_map<const Node*, const Node*> jointNodes;

const Node* resolvedNode(const Node* node) {
    const auto found = jointNodes.find(node);
    return found == jointNodes.end() ? node : found->second;
}

}  // namespace

bool isRenderedCurve(const Curve* curve) { return curve && isCurveDisplayed(curve) && isCurveShownInStageView(curve); }

void mapSectionPointToModel(const double axes[3][3], const double point[2], double scale, double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = (-point[0] * axes[2][i] + point[1] * axes[1][i]) * scale;
}

bool isFreeMemberEnd(const Element* element, int end) {
    const auto found = memberEnds.find(resolvedNode(element->nodes[end]));
    if (found == memberEnds.end()) return true;
    const std::array<double, 3>* own = nullptr;
    for (const auto& [other, d] : found->second)
        if (other == element) own = &d;
    if (!own) return true;
    for (const auto& [other, d] : found->second)
        if (other != element && std::fabs(d[0] * (*own)[0] + d[1] * (*own)[1] + d[2] * (*own)[2]) >= 0.999) return false;
    return true;
}

namespace {

// The model offsets of a member's outer outline (a freeform section's first loop) at its
// end 0 or 1, tapered and magnified as drawn.
std::vector<std::array<double, 3>> memberEndOutline(const Element* element, int end) {
    std::vector<std::array<double, 3>> out;
    const PropertySet* set = element->propertySet;
    double axes[3][3], L;
    if (!computeLineElementGeometry(element, axes, &L)) return out;
    std::vector<std::array<double, 2>> ring;
    if (hasFreeformSection(set)) {
        if (set->outlineCount < 1) return out;
        const int16_t orientation = set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
        const double* points = freeformLoopPoints(set, 0);
        for (int16_t j = 0; j < set->outlineSizes[0]; ++j) {
            double p[2] = {points[2 * j] - set->freeformSectionValues[0], points[2 * j + 1] - set->freeformSectionValues[1]};
            orientSectionPoint(orientation, p);
            ring.push_back({p[0], p[1]});
        }
    } else {
        SectionOutline o;
        if (buildSectionOutline(set, &o) == 0) return out;
        for (int16_t j = 0; j < o.pointCount; ++j) ring.push_back({o.outer[j][0], o.outer[j][1]});
    }
    double taper[2];
    computeTaperFactors(element, set, (double)end, &taper[0], &taper[1]);
    const double scale = memberSectionScale(set);
    for (const auto& q : ring) {
        const double p[2] = {q[0] * taper[0], q[1] * taper[1]};
        std::array<double, 3> offset;
        sectionOffset(axes, p, scale, offset.data());
        out.push_back(offset);
    }
    return out;
}

// The area inside a section's loops (even-odd, which is their nesting) as trapezoids
// between the levels of the loops' corners: each band's inside intervals, bounded by
// the two edges that cross it, cut at the band's lower and upper level. Corners are
// (u, v) pairs; each trapezoid runs anticlockwise: lower left, lower right, upper right,
// upper left.
std::vector<std::array<double, 8>> sectionTrapezoids(const std::vector<std::vector<double>>& loops) {
    std::vector<double> levels;
    for (const std::vector<double>& ring : loops)
        for (size_t j = 1; j < ring.size(); j += 2) levels.push_back(ring[j]);
    std::sort(levels.begin(), levels.end());
    std::vector<std::array<double, 8>> out;
    for (size_t k = 0; k + 1 < levels.size(); ++k) {
        const double y0 = levels[k], y1 = levels[k + 1];
        if (y1 - y0 <= 1e-12 * (1.0 + std::fabs(y1))) continue;
        const double ym = 0.5 * (y0 + y1);
        // Each crossing edge at the middle of the band, with its u at both levels.
        std::vector<std::array<double, 3>> crossings;
        for (const std::vector<double>& ring : loops) {
            const size_t n = ring.size() / 2;
            for (size_t i = 0; i < n; ++i) {
                const double* p = &ring[2 * i];
                const double* q = &ring[2 * ((i + 1) % n)];
                if ((p[1] < ym) == (q[1] < ym)) continue;
                auto uAt = [&](double y) { return p[0] + (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]); };
                crossings.push_back({uAt(ym), uAt(y0), uAt(y1)});
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t c = 0; c + 1 < crossings.size(); c += 2) {
            const auto& l = crossings[c];
            const auto& r = crossings[c + 1];
            out.push_back({l[1], y0, r[1], y0, r[2], y1, l[2], y1});
        }
    }
    return out;
}

// The trapezoids cut into triangles whose corners are shared wherever they meet, also
// where a band's side is split by the corners of the band next to it (so that an outline
// overlay sees no edge inside the face): corners as (u, v) pairs, three per triangle,
// turning as the trapezoids do.
std::vector<std::array<double, 6>> sectionFaceTriangles(const std::vector<std::array<double, 8>>& pieces) {
    // Every corner's u at each level, from the bands below and above it.
    std::map<double, std::vector<double>> atLevel;
    for (const std::array<double, 8>& piece : pieces)
        for (int j = 0; j < 4; ++j) atLevel[piece[2 * j + 1]].push_back(piece[2 * j]);
    for (auto& [level, us] : atLevel) std::sort(us.begin(), us.end());
    auto sidePoints = [&](double level, double from, double to) {
        std::vector<double> side = {from};
        for (double u : atLevel[level])
            if (u > from && u < to && u - side.back() > 1e-12) side.push_back(u);
        if (to - side.back() > 1e-12 || side.size() == 1) side.push_back(to);
        return side;
    };
    std::vector<std::array<double, 6>> out;
    for (const std::array<double, 8>& piece : pieces) {
        const double y0 = piece[1], y1 = piece[5];
        const std::vector<double> lower = sidePoints(y0, piece[0], piece[2]);
        const std::vector<double> upper = sidePoints(y1, piece[6], piece[4]);
        // A strip between the two sides: each step takes the next point of the side that
        // lags behind, so that no triangle lies flat on one level.
        size_t i = 0, j = 0;
        while (i + 1 < lower.size() || j + 1 < upper.size()) {
            const bool advanceLower =
                j + 1 >= upper.size() ||
                (i + 1 < lower.size() && (lower[i + 1] - piece[0]) * (piece[4] - piece[6]) <=
                                             (upper[j + 1] - piece[6]) * (piece[2] - piece[0]));
            if (advanceLower) {
                if (lower[i + 1] - lower[i] > 0.0) out.push_back({lower[i], y0, lower[i + 1], y0, upper[j], y1});
                ++i;
            } else {
                if (upper[j + 1] - upper[j] > 0.0) out.push_back({lower[i], y0, upper[j + 1], y1, upper[j], y1});
                ++j;
            }
        }
    }
    return out;
}

// A freeform section's end faces where the member ends free: the section's area at the
// end station, facing back along the member at its start and forward at its end.
void buildFreeformEndFaces(Element* element, const std::vector<std::vector<double>>& loops, const double axes[3][3],
                           double L, bool deformed, const std::vector<double>& params) {
    if (tables->pixelEndFaces) return;
    const std::vector<std::array<double, 6>> triangles = sectionFaceTriangles(sectionTrapezoids(loops));
    if (triangles.empty()) return;
    const PropertySet* set = element->propertySet;
    const double unitFactor = memberSectionScale(set);
    const double scale = deformed ? deformedShapeScale() : 0.0;
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    for (int end = 0; end < 2; ++end) {
        if (!isFreeMemberEnd(element, end)) continue;
        const double t = end == 0 ? params.front() : params.back();
        double axis[3], deflection[3] = {0, 0, 0}, taper[2];
        if (deformed && scale > 0.0 && !computeMemberDeflection(element->lineElementNumber, std::clamp(t, 0.0, 1.0) * L, deflection, nullptr))
            deflection[0] = deflection[1] = deflection[2] = 0.0;
        for (int i = 0; i < 3; ++i) axis[i] = a[i] + t * (b[i] - a[i]) + scale * deflection[i];
        computeTaperFactors(element, set, t, &taper[0], &taper[1]);
        SurfaceMesh* cap = makeSurface(shadingCodeMembers, 0);
        std::map<std::pair<double, double>, Node*> corners;
        auto corner = [&](double u, double v) {
            Node*& node = corners[{u, v}];
            if (node) return node;
            const double p[2] = {u * taper[0], v * taper[1]};
            double offset[3], at[3];
            sectionOffset(axes, p, unitFactor, offset);
            for (int i = 0; i < 3; ++i) at[i] = axis[i] + offset[i];
            return node = makeVertex(at, element, p[0], p[1], t);
        };
        // The triangles turn anticlockwise in the section: the start's face takes them the
        // other way round.
        for (const std::array<double, 6>& tri : triangles) {
            Node* q[3] = {corner(tri[0], tri[1]), corner(tri[2], tri[3]), corner(tri[4], tri[5])};
            if (end == 0) makeFace(element, cap, q[0], q[2], q[1]);
            else makeFace(element, cap, q[0], q[1], q[2]);
        }
    }
}

// A freeform section: each loop an open tube of its points about the centroid, turned by
// the section's orientation and grown by the taper at each station, and its end faces at
// the member's free ends.
void buildFreeformSectionSolid(Element* element, bool deformed, bool colourField) {
    const PropertySet* set = element->propertySet;
    const double unitFactor = memberSectionScale(set);
    double axes[3][3], L;
    if (!computeLineElementGeometry(element, axes, &L) || L <= 0.0) return;
    const std::vector<double> params = memberStations(element, L, deformed, colourField);
    const int32_t n = (int32_t)params.size() - 1;
    const double scale = deformed ? deformedShapeScale() : 0.0;
    const int16_t orientation = set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
    const bool mirrored = orientation == 1 || orientation == 2;
    element->shadingCode = memberShadingCode();
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    std::vector<std::vector<double>> loops;
    for (int16_t loop = 0; loop < set->outlineCount; ++loop) {
        const double* points = freeformLoopPoints(set, loop);
        std::vector<double> ring;
        for (int16_t j = 0; j < set->outlineSizes[loop]; ++j) {
            double p[2] = {points[2 * j] - set->freeformSectionValues[0], points[2 * j + 1] - set->freeformSectionValues[1]};
            orientSectionPoint(orientation, p);
            ring.push_back(p[0]), ring.push_back(p[1]);
        }
        const int16_t corners = (int16_t)(ring.size() / 2);
        if (corners < 3) continue;
        loops.push_back(ring);
        const std::vector<std::array<double, 2>> pieces =
            piecewiseRing(reinterpret_cast<const double(*)[2]>(ring.data()), corners, colourField ? 4 : 1);
        const int16_t m = (int16_t)pieces.size();
        SurfaceMesh* wall = makeSurface(shadingCodeMembers, 0);
        std::vector<Node*> previous, current((size_t)m);
        for (int32_t s = 0; s <= n; ++s) {
            const double t = params[(size_t)s];
            double axis[3], deflection[3] = {0, 0, 0}, taper[2];
            if (deformed && scale > 0.0 && !computeMemberDeflection(element->lineElementNumber, std::clamp(t, 0.0, 1.0) * L, deflection, nullptr))
                deflection[0] = deflection[1] = deflection[2] = 0.0;
            for (int i = 0; i < 3; ++i) axis[i] = a[i] + t * (b[i] - a[i]) + scale * deflection[i];
            computeTaperFactors(element, set, t, &taper[0], &taper[1]);
            for (int16_t j = 0; j < m; ++j) {
                const double p[2] = {pieces[(size_t)j][0] * taper[0], pieces[(size_t)j][1] * taper[1]};
                double offset[3], at[3];
                sectionOffset(axes, p, unitFactor, offset);
                for (int i = 0; i < 3; ++i) at[i] = axis[i] + offset[i];
                current[(size_t)j] = makeVertex(at, element, p[0], p[1], t);
            }
            if (s > 0)
                for (int16_t j = 0; j < m; ++j) {
                    const size_t k = (size_t)((j + 1) % m), i = (size_t)j;
                    Node* q[6] = {current[i], previous[i], current[k], previous[k], current[k], previous[i]};
                    for (int f = 0; f < 6; f += 3)
                        mirrored ? makeFace(element, wall, q[f], q[f + 2], q[f + 1]) : makeFace(element, wall, q[f], q[f + 1], q[f + 2]);
                }
            previous = current;
        }
    }
    buildFreeformEndFaces(element, loops, axes, L, deformed, params);
}

}  // namespace

bool isSectionRenderedMember(const Element* element) {
    if (!element || !element->propertySet || element->nodeCount < 2 || element->destroyed) return false;
    auto type = (ElementTypeCode)element->propertySet->elementType;
    return isTrussType(type) || isFrameType(type) || (isEmbeddedType(type) && embeddedBarRendering == 4);
}

double memberSectionScale(const PropertySet* set) {
    const bool bar = isEmbeddedType((ElementTypeCode)set->elementType);
    return (bar ? barSectionMagnification : frameSectionMagnification) * sectionLengthFactor(set->sectionLengthUnit);
}

void collectMemberJoints() {
    memberEnds.clear();
    jointNodes.clear();
    // The first node of a curve carrying exactly one joint element meets its members
    // through the joint's second node.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (!curve || curve->lineElementCount != 1) continue;
        const Element* joint = curve->lineElements[0];
        if (joint && joint->propertySet && joint->nodeCount >= 2 &&
            (ElementTypeCode)joint->propertySet->elementType == elementJoint)
            jointNodes[joint->nodes[0]] = joint->nodes[1];
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (!isRenderedCurve(curve)) continue;
        for (int16_t k = 0; k < curve->lineElementCount; ++k) {
            const Element* element = curve->lineElements[k];
            if (!isSectionRenderedMember(element)) continue;
            const double* a = element->nodes[0]->coordinates;
            const double* b = element->nodes[1]->coordinates;
            std::array<double, 3> d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (length <= 0.0) continue;
            for (double& x : d) x /= length;
            for (int end = 0; end < 2; ++end) memberEnds[resolvedNode(element->nodes[end])].push_back({element, d});
        }
    }
}

bool computeJointExtension(const Element* element, int end, double* extension) {
    *extension = 0.0;
    const auto found = memberEnds.find(resolvedNode(element->nodes[end]));
    if (found == memberEnds.end()) return false;
    const Node* node = found->first;
    // Towards the end: from the other end node to this one.
    const double* from = element->nodes[1 - end]->coordinates;
    const double* to = node->coordinates;
    double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length <= 0.0) return false;
    for (double& x : d) x /= length;
    bool any = false;
    for (const auto& [other, direction] : found->second) {
        const auto type = (ElementTypeCode)other->propertySet->elementType;
        if (other == element || !(isTrussType(type) || isFrameType(type))) continue;
        if (std::fabs(direction[0] * d[0] + direction[1] * d[1] + direction[2] * d[2]) > 0.995) continue;
        const int otherEnd = resolvedNode(other->nodes[0]) == node ? 0 : 1;
        for (const auto& offset : memberEndOutline(other, otherEnd)) {
            *extension = std::max(*extension, offset[0] * d[0] + offset[1] * d[1] + offset[2] * d[2]);
            any = true;
        }
    }
    return any;
}

namespace {

int32_t wholeSegments(double segments) { return segments >= 1.0 ? (int32_t)segments : 1; }

}  // namespace

int32_t shadedMemberSegments(bool deformed) {
    if (deformed) return wholeSegments(deformedRenderSegments);
    // OpenGL draws the solids smooth enough to take the finer count.
    if (isOpenGlDrawing() && diagramOpenGlOn) return isGreenhouseVariant() ? 2 : wholeSegments(deformedRenderSegments);
    return wholeSegments(minRenderSegments);
}

std::vector<double> memberRenderStations(const Element* element, double length, bool deformed, bool jointFinishing) {
    return memberStationsOfSegments(element, length,
                                    wholeSegments(deformed ? deformedRenderSegments : minRenderSegments), jointFinishing);
}

std::vector<double> memberStationsOfSegments(const Element* element, double length, int32_t n, bool jointFinishing) {
    if (n < 1) n = 1;
    std::vector<double> params;
    for (int32_t i = 0; i <= n; ++i) params.push_back(i == n ? 1.0 : (double)i / n);
    if (!jointFinishing || length <= 0.0) return params;
    double extension;
    if (computeJointExtension(element, 0, &extension) && extension > 1e-6)
        params.insert(params.begin(), -extension / length);
    if (computeJointExtension(element, 1, &extension) && extension > 1e-6) params.push_back(1.0 + extension / length);
    return params;
}

namespace {

// A polygonal outline from its points and cap triangles.
int16_t polygon(SectionOutline* o, std::initializer_list<std::array<double, 2>> points,
                std::initializer_list<std::array<int16_t, 3>> triangles) {
    o->pointCount = 0;
    for (const auto& p : points) o->outer[o->pointCount][0] = p[0], o->outer[o->pointCount++][1] = p[1];
    o->triangleCount = 0;
    for (const auto& t : triangles) {
        for (int j = 0; j < 3; ++j) o->triangles[o->triangleCount][j] = t[j];
        ++o->triangleCount;
    }
    return 1;
}

// The I shape and its variant share their twelve corners' order and triangles.
int16_t iShape(SectionOutline* o, double B1, double B2, double H, double tw, double tf1, double tf2, double e) {
    return polygon(o,
                   {{-B1 / 2, -e}, {B1 / 2, -e}, {B1 / 2, tf1 - e}, {tw / 2, tf1 - e}, {tw / 2, H - e - tf2},
                    {B2 / 2, H - e - tf2}, {B2 / 2, H - e}, {-B2 / 2, H - e}, {-B2 / 2, H - e - tf2},
                    {-tw / 2, H - e - tf2}, {-tw / 2, tf1 - e}, {-B1 / 2, tf1 - e}},
                   {{0, 11, 10}, {0, 10, 1}, {1, 10, 3}, {1, 3, 2}, {3, 10, 9}, {3, 9, 4}, {7, 9, 8}, {6, 9, 7},
                    {4, 9, 6}, {4, 6, 5}});
}

int16_t shapeOutline(int16_t shape, const double* d, SectionOutline* o) {
    switch (shape) {
    case shapeCircle:
        o->pointCount = SectionOutline::pointLimit;
        roundRing(o->outer, d[0], d[0]);
        fanTriangles(o);
        return 2;
    case shapeEllipse:
        o->pointCount = SectionOutline::pointLimit;
        roundRing(o->outer, d[0], d[1]);
        fanTriangles(o);
        return 2;
    case shapeRectangle: {
        double w = d[0], h = d[1];
        return polygon(o, {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}, {{0, 2, 1}, {0, 3, 2}});
    }
    case shapeTrapezoid: {
        double b1 = d[0], b2 = d[1], h = d[2], e = h * 0.33333333 * (2 * b2 + b1) / (b1 + b2);
        return polygon(o, {{-b1 / 2, -e}, {b1 / 2, -e}, {b2 / 2, h - e}, {-b2 / 2, h - e}}, {{0, 2, 1}, {0, 3, 2}});
    }
    case shapeTriangle: {
        double b = d[0], h = d[1], e = h * 0.33333333;
        return polygon(o, {{-b / 2, -e}, {b / 2, -e}, {0, h - e}}, {{0, 2, 1}});
    }
    case shapeTee: {
        double B = d[0], H = d[1], tw = d[2], tf = d[3];
        double area = B * H - (B - tw) * (H - tf), e = (B * H * H - (B - tw) * (H - tf) * (H - tf)) * 0.5 / area;
        return polygon(o,
                       {{-tw / 2, -e}, {tw / 2, -e}, {tw / 2, H - e - tf}, {B / 2, H - e - tf}, {B / 2, H - e},
                        {-B / 2, H - e}, {-B / 2, H - e - tf}, {-tw / 2, H - e - tf}},
                       {{0, 7, 1}, {1, 7, 2}, {2, 4, 3}, {2, 7, 4}, {4, 7, 5}, {5, 7, 6}});
    }
    case shapeChannel: {
        double B = d[0], H = d[1], t = d[2], tb = d[3];
        double area = B * H - (B - 2 * t) * (H - tb);
        double e = H - (B * H * H - (B - 2 * t) * (H - tb) * (H - tb)) * 0.5 / area;
        return polygon(o,
                       {{-B / 2, -e}, {B / 2, -e}, {B / 2, H - e}, {B / 2 - t, H - e}, {B / 2 - t, tb - e},
                        {-B / 2 + t, tb - e}, {-B / 2 + t, H - e}, {-B / 2, H - e}},
                       {{0, 5, 1}, {1, 5, 4}, {1, 4, 2}, {2, 4, 3}, {5, 7, 6}, {0, 7, 5}});
    }
    case shapeIBeam: return iShape(o, d[0], d[0], d[1], d[2], d[3], d[3], d[1] / 2);
    case shapeIVariant: {
        double B1 = d[0], B2 = d[1], H = d[2], tw = d[3], tf1 = d[4], tf2 = d[5], hw = H - tf1 - tf2;
        double e = (B1 * tf1 * tf1 / 2 + B2 * tf2 * (H - tf2 / 2) + hw * tw * (tf1 + hw / 2)) / (B1 * tf1 + B2 * tf2 + hw * tw);
        return iShape(o, B1, B2, H, tw, tf1, tf2, e);
    }
    case shapeAngle: {
        double B = d[0], H = d[1], t1 = d[2], t2 = d[3];
        double area = B * H - (B - t1) * (H - t2);
        double c = ((H - t2) * t1 * t1 + t2 * B * B) * 0.5 / area, e = (H * H * t1 + t2 * t2 * (B - t1)) * 0.5 / area;
        return polygon(o, {{-c, -e}, {B - c, -e}, {B - c, t2 - e}, {t1 - c, t2 - e}, {t1 - c, H - e}, {-c, H - e}},
                       {{0, 3, 1}, {1, 3, 2}, {3, 5, 4}, {0, 5, 3}});
    }
    case shapeHollowCircle:
    case shapeGreenhousePipe:
        o->pointCount = SectionOutline::pointLimit;
        roundRing(o->outer, d[0], d[0]);
        roundRing(o->inner, d[0] - d[1], d[0] - d[1]);
        annulusTriangles(o);
        return 2;
    case shapeHollowEllipse:
        o->pointCount = SectionOutline::pointLimit;
        roundRing(o->outer, d[0], d[1]);
        roundRing(o->inner, d[0] - d[2], d[1] - d[2]);
        annulusTriangles(o);
        return 2;
    case shapeHollowRectangle:
        o->pointCount = 4;
        rectangleRing(o->outer, d[0], d[1]);
        rectangleRing(o->inner, d[0] - 2 * d[2], d[1] - 2 * d[3]);
        annulusTriangles(o);
        return 1;
    default: return 0;
    }
}

// Each axis's first moment of the part beyond the centroidal axis and the section's width
// on that axis, by the shape's closed forms (the first pair serves shear along y).
bool shapeShearFactors(int16_t shape, const double* d, double width[2], double moment[2]) {
    switch (shape) {
    case shapeCircle:
        width[0] = width[1] = 2 * d[0];
        moment[0] = moment[1] = 0.666667 * d[0] * d[0] * d[0];
        return true;
    case shapeEllipse:
        width[0] = 2 * d[0], width[1] = 2 * d[1];
        moment[0] = 0.666667 * d[0] * d[1] * d[1], moment[1] = 0.666667 * d[0] * d[0] * d[1];
        return true;
    case shapeRectangle:
        width[0] = d[0], width[1] = d[1];
        moment[0] = 0.125 * d[0] * d[1] * d[1], moment[1] = 0.125 * d[0] * d[0] * d[1];
        return true;
    case shapeTrapezoid: {
        const double b1 = d[0], b2 = d[1], h = d[2], e = h * 0.33333333 * (2 * b2 + b1) / (b1 + b2);
        const double s = e / h, bc = (1 - s) * b1 + s * b2, m = (b2 - b1) / 2;
        width[0] = bc, width[1] = h;
        moment[0] = bc * e * e * 0.5 + (b1 - bc) * e * e * 0.3333333;
        moment[1] = 0.125 * b1 * b1 * h + m * h * 0.5 * (b1 * 0.5 + m * 0.3333333);
        return true;
    }
    case shapeTriangle: {
        const double b = d[0], h = d[1], e = h * 0.33333333;
        width[0] = 0.666666 * b, width[1] = h;
        moment[0] = (h - e) * (h - e) * 0.666666 * b * 0.1666666, moment[1] = b * b * h / 24;
        return true;
    }
    case shapeTee: {
        const double B = d[0], H = d[1], tw = d[2], tf = d[3];
        const double area = B * H - (B - tw) * (H - tf), e = (B * H * H - (B - tw) * (H - tf) * (H - tf)) * 0.5 / area;
        if (H - tf <= e) width[0] = B, moment[0] = (H - e) * (H - e) * B * 0.5;
        else width[0] = tw, moment[0] = tw * e * e * 0.5;
        width[1] = H, moment[1] = 0.125 * (tf * B * B + (H - tf) * tw * tw);
        return true;
    }
    case shapeChannel: {
        const double B = d[0], H = d[1], t = d[2], tb = d[3];
        const double area = B * H - (B - 2 * t) * (H - tb);
        const double e = H - (B * H * H - (B - 2 * t) * (H - tb) * (H - tb)) * 0.5 / area;
        if (tb <= e) width[0] = 2 * t, moment[0] = t * (H - e) * (H - e);
        else width[0] = B, moment[0] = B * e * e * 0.5;
        width[1] = tb, moment[1] = 0.125 * (B * B * H - (H - tb) * (B - 2 * t) * (B - 2 * t));
        return true;
    }
    case shapeIBeam: {
        const double B = d[0], H = d[1], tw = d[2], tf = d[3];
        width[0] = tw, width[1] = H;
        moment[0] = 0.125 * (B * H * H - (H - 2 * tf) * (H - 2 * tf) * (B - tw));
        moment[1] = 0.125 * ((H - 2 * tf) * tw * tw + 2 * tf * B * B);
        return true;
    }
    case shapeIVariant: {
        const double B1 = d[0], B2 = d[1], H = d[2], tw = d[3], tf1 = d[4], tf2 = d[5], hw = H - tf1 - tf2;
        const double e = (B1 * tf1 * tf1 / 2 + B2 * tf2 * (H - tf2 / 2) + hw * tw * (tf1 + hw / 2)) / (B1 * tf1 + B2 * tf2 + hw * tw);
        width[0] = tw, width[1] = H;
        moment[0] = 0.5 * B1 * e * e - 0.5 * (e - tf1) * (e - tf1) * (B1 - tw);
        moment[1] = 0.125 * (hw * tw * tw + tf1 * B1 * B1 + tf2 * B2 * B2);
        return true;
    }
    case shapeAngle: {
        const double B = d[0], H = d[1], t1 = d[2], t2 = d[3];
        const double area = B * H - (B - t1) * (H - t2);
        const double c = ((H - t2) * t1 * t1 + t2 * B * B) * 0.5 / area, e = (H * H * t1 + t2 * t2 * (B - t1)) * 0.5 / area;
        if (t2 <= e) width[0] = t1, moment[0] = 0.5 * t1 * (H - e) * (H - e);
        else width[0] = B, moment[0] = 0.5 * B * e * e;
        if (t1 <= c) width[1] = t2, moment[1] = 0.5 * t2 * (B - c) * (B - c);
        else width[1] = H, moment[1] = 0.5 * H * c * c;
        return true;
    }
    case shapeHollowCircle:
    case shapeGreenhousePipe: {
        const double r = d[0], ri = d[0] - d[1];
        width[0] = width[1] = 2 * d[1];
        moment[0] = moment[1] = 0.666667 * (r * r * r - ri * ri * ri);
        return true;
    }
    case shapeHollowEllipse: {
        const double a = d[0], b = d[1], ai = a - d[2], bi = b - d[2];
        width[0] = width[1] = 2 * d[2];
        moment[0] = 0.666667 * (a * b * b - ai * bi * bi), moment[1] = 0.666667 * (a * a * b - ai * ai * bi);
        return true;
    }
    case shapeHollowRectangle: {
        const double w = d[0], h = d[1], wi = w - 2 * d[2], hi = h - 2 * d[3];
        width[0] = 2 * d[2], width[1] = 2 * d[3];
        moment[0] = 0.125 * (w * h * h - wi * hi * hi), moment[1] = 0.125 * (w * w * h - wi * wi * hi);
        return true;
    }
    default: return false;
    }
}

}  // namespace

void orientSectionPoint(int16_t orientation, double p[2]) {
    double x = p[0], y = p[1];
    switch (orientation) {
    case 1: p[1] = -y; break;
    case 2: p[0] = -x; break;
    case 3: p[0] = -y, p[1] = x; break;
    case 4: p[0] = y, p[1] = -x; break;
    case 5: p[0] = -x, p[1] = -y; break;
    default: break;
    }
}


int16_t sectionShapeMode = 2;

void computeSectionReferenceOffset(const PropertySet* set, double offset[2]) {
    offset[0] = offset[1] = 0.0;
    if (!set || !set->sectionPartsSwitch || set->sectionPartCount < 1 || !set->sectionParts) return;
    // The bare section's area: of its shape, else the set's own (substituted outlines).
    const double bare = set->sectionMode == 0 && set->sectionShape >= 0
                            ? computeShapeConstants(set->sectionShape, set->sectionValues).area
                            : set->parameters.sectionArea[0];
    if (!(bare > 0.0)) return;
    // Each bar adds its area times (n - 1) at its centre, measured from the bare centroid.
    double added = 0.0, moment[2] = {0.0, 0.0};
    const auto* bars = static_cast<const ReinforcementBar*>(set->sectionParts);
    for (int16_t k = 0; k < set->sectionPartCount; ++k) {
        const ReinforcementBar& bar = bars[k];
        const double own = bar.shape == 1 ? bar.size[0] * bar.size[0] * M_PI * 0.25 : bar.size[0] * bar.size[1];
        const double weighted = own * (bar.stressRatio - 1.0);
        added += weighted;
        for (int a = 0; a < 2; ++a) moment[a] += weighted * bar.centre[a];
    }
    const double total = bare + added;
    if (total == 0.0) return;
    for (int a = 0; a < 2; ++a) offset[a] = moment[a] / total;
}

namespace {
int16_t placedShapeOutline(const PropertySet* set, int16_t shape, const double* values, SectionOutline* o);
}

bool computeMemberSectionFactors(const PropertySet* set, double factors[6]) {
    if (!set) return false;
    if (hasFreeformSection(set)) return computeFreeformSectionFactors(set, factors);
    if (set->sectionMode == sectionModeStandard) return computeStandardSectionFactors(set, factors);
    // Only a shape of the section's own: the square or circle drawn for a section without
    // one has no first moments to go with the set's I.
    if (set->sectionMode != 0 || set->sectionShape < 0) return false;
    SectionOutline outline;
    if (!placedShapeOutline(set, set->sectionShape, set->sectionValues, &outline)) return false;
    const double f = sectionLengthFactor(set->sectionLengthUnit);
    for (int k = 0; k < 6; ++k) factors[k] = outline.factors[k] * (k < 2 ? f * f : f);
    return true;
}

bool computeStandardSectionFactors(const PropertySet* set, double factors[6]) {
    const int16_t shape = set->sectionShape, count = sectionDimensionCount(shape);
    if (shape < 0 || shape >= sectionShapeCount || count == 0) return false;
    for (int16_t k = 0; k < count; ++k)
        if (!(set->sectionValues[k] > 0.0)) return false;
    if (!areShapeDimensionsReasonable(shape, set->sectionValues)) return false;
    // The dimensions are in the section's unit; they must still describe the set's section.
    const double f = sectionLengthFactor(set->sectionLengthUnit);
    const double area = set->parameters.sectionArea[0];
    const double shapeArea = computeShapeConstants(shape, set->sectionValues).area * f * f;
    if (!(area > 0.0) || std::fabs(shapeArea - area) > 0.1 * area) return false;
    SectionOutline outline;
    if (!placedShapeOutline(set, shape, set->sectionValues, &outline)) return false;
    for (int k = 0; k < 6; ++k) factors[k] = outline.factors[k] * (k < 2 ? f * f : f);
    return true;
}

bool computeFreeformSectionFactors(const PropertySet* set, double factors[6]) {
    if (!hasFreeformSection(set)) return false;
    const double* centroid = set->freeformSectionValues;
    const auto* depth = static_cast<const uint8_t*>(set->outlineFlags);
    double width[2] = {0.0, 0.0}, moment[2] = {0.0, 0.0};
    for (int16_t q = 0; q < 2; ++q) {
        const int16_t p = (int16_t)(1 - q);
        for (int16_t k = 0; k < set->outlineCount; ++k) {
            const double* ring = freeformLoopPoints(set, k);
            const int16_t n = set->outlineSizes[k];
            const double sign = depth[k] % 2 == 0 ? 1.0 : -1.0;
            // The width on the centroidal line: the loop's inside intervals along it. A
            // crossing at a vertex is counted once, by the change of the edges' direction.
            std::vector<double> crossings;
            int lastDirection = 0;
            for (int16_t i = 0; i < n; ++i) {
                const double* a = ring + 2 * (i == 0 ? n - 1 : i - 1);
                const double* b = ring + 2 * i;
                if (std::fabs(b[p] - a[p]) <= 1e-99) continue;
                const int direction = b[p] > a[p] ? 1 : -1;
                const double* lo = direction > 0 ? a : b;
                const double* hi = direction > 0 ? b : a;
                if (direction == lastDirection || centroid[p] < lo[p] || centroid[p] > hi[p]) continue;
                if (crossings.size() >= 100) {
                    reportNotice("Crossing exceeds the limit.");
                    return false;
                }
                crossings.push_back(lo[q] + (hi[q] - lo[q]) * (centroid[p] - lo[p]) / (hi[p] - lo[p]));
                lastDirection = direction;
            }
            std::sort(crossings.begin(), crossings.end());
            double inside = 0.0;
            for (size_t c = 0; c + 1 < crossings.size(); c += 2) inside += crossings[c + 1] - crossings[c];
            width[q] += sign * inside;
            // The first moment of the part beyond the axis: each edge's strip down to it. A
            // hole runs the other way round, so its strips already subtract: no sign here.
            for (int16_t i = 0; i < n; ++i) {
                const double* a = ring + 2 * (i == 0 ? n - 1 : i - 1);
                const double* b = ring + 2 * i;
                const double l = b[q] - a[q], t1 = a[p] - centroid[p], t2 = b[p] - centroid[p];
                if (t1 > 0 && t2 > 0) {
                    moment[q] += l * 0.5 * (t1 * t1 + ((t2 - t1) * 0.3333 + t1) * (t2 - t1));
                } else if (t1 > 0 || t2 > 0) {
                    const double B = t1 >= 0 ? t1 : t2, O = t1 >= 0 ? t2 : t1;
                    moment[q] += (l * B / (B - O)) * 0.166666666667 * B * B;
                }
            }
        }
    }
    const int16_t orientation = set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
    double pair[2] = {width[0] != 0 ? moment[0] / width[0] : 0.0, width[1] != 0 ? moment[1] / width[1] : 0.0};
    orientSectionPoint(orientation, pair);
    factors[0] = std::fabs(pair[0]), factors[1] = std::fabs(pair[1]);
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    const double* outer = freeformLoopPoints(set, 0);
    for (int16_t i = 0; i < set->outlineSizes[0]; ++i) {
        double point[2] = {outer[2 * i] - centroid[0], outer[2 * i + 1] - centroid[1]};
        orientSectionPoint(orientation, point);
        for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], point[a]), high[a] = std::max(high[a], point[a]);
    }
    // In the model's length unit, as the set's constants.
    const double f = sectionLengthFactor(set->sectionLengthUnit);
    factors[0] *= f * f, factors[1] *= f * f;
    factors[2] = low[0] * f, factors[3] = low[1] * f, factors[4] = high[0] * f, factors[5] = high[1] * f;
    return true;
}

int16_t buildSectionOutline(const PropertySet* set, SectionOutline* o) {
    *o = SectionOutline{};
    if (!set) return 0;
    // A section without a shape of its own (or every section, modes 3 and 4) is drawn as a
    // square of its area or a circle of half its area.
    const bool undefined = set->sectionMode != 0 || set->sectionShape < 0;
    const int16_t mode = sectionShapeMode;
    int16_t shape = set->sectionShape;
    const double* values = set->sectionValues;
    double substitute[6] = {0, 0, 0, 0, 0, 0};
    const double area = set->parameters.sectionArea[0];
    if ((mode == 1 && undefined) || mode == 3) {
        shape = shapeRectangle;
        substitute[0] = substitute[1] = area > 0 ? std::sqrt(area) : 0.0;
        values = substitute;
    } else if ((mode == 2 && undefined) || mode == 4) {
        shape = shapeCircle;
        substitute[0] = area > 0 ? std::sqrt(area / (2 * M_PI)) : 0.0;
        values = substitute;
    } else if (undefined) {
        return 0;
    }
    if (values == substitute && substitute[0] <= 0.0) return 0;
    // The area is in the model's unit, the outline in the section's.
    if (values == substitute) substitute[0] = substitute[1] = substitute[0] / sectionLengthFactor(set->sectionLengthUnit);
    return placedShapeOutline(set, shape, values, o);
}

namespace {

// The shape's outline about its centroid, less a reinforced section's reference offset and
// turned by the set's orientation, with its shear factors.
int16_t placedShapeOutline(const PropertySet* set, int16_t shape, const double* values, SectionOutline* o) {
    int16_t kind = shapeOutline(shape, values, o);
    if (kind == 0) return 0;
    double width[2] = {0, 0}, moment[2] = {0, 0};
    shapeShearFactors(shape, values, width, moment);
    // A reinforced section bends about the centroid of its bars and concrete together.
    double reference[2];
    computeSectionReferenceOffset(set, reference);
    if (reference[0] != 0.0 || reference[1] != 0.0)
        for (int16_t j = 0; j < o->pointCount; ++j)
            for (int a = 0; a < 2; ++a) {
                o->outer[j][a] -= reference[a];
                if (o->hollow) o->inner[j][a] -= reference[a];
            }
    int16_t orientation = set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
    for (int16_t j = 0; j < o->pointCount; ++j) {
        orientSectionPoint(orientation, o->outer[j]);
        if (o->hollow) orientSectionPoint(orientation, o->inner[j]);
    }
    double pair[2] = {width[0] != 0 ? moment[0] / width[0] : 0.0, width[1] != 0 ? moment[1] / width[1] : 0.0};
    orientSectionPoint(orientation, pair);
    o->factors[0] = std::fabs(pair[0]), o->factors[1] = std::fabs(pair[1]);
    // The extremes start from the centroid, so that the range always holds it.
    for (int k = 2; k < 6; ++k) o->factors[k] = 0.0;
    for (int16_t j = 0; j < o->pointCount; ++j)
        for (int a = 0; a < 2; ++a)
            o->factors[2 + a] = std::min(o->factors[2 + a], o->outer[j][a]), o->factors[4 + a] = std::max(o->factors[4 + a], o->outer[j][a]);
    // A flip mirrors the outline: the caps' triangles turn back to their first sense.
    if (orientation == 1 || orientation == 2)
        for (int16_t t = 0; t < o->triangleCount; ++t) std::swap(o->triangles[t][1], o->triangles[t][2]);
    o->mirrored = orientation == 1 || orientation == 2;
    return kind;
}

}  // namespace

bool isFrameDeformedShapeShown() {
    if (!isLineElementModel() || !lineElementResults.allocated) return false;
    if (isBucklingModeShown()) return true;
    int16_t kind = findDiagramKindOfCategory(currentFrameResultMenuId(), diagramDisplacement);
    return kind >= 0 && diagramDisplayOrder.order[kind] >= 0;
}

void freeMemberShadingTables() { freeTables(modelSolids); }

bool isFrameShadedModelView() { return DisplayMode == displayShaded && isLineElementModel() && frameWorkMode == 1; }

int32_t memberShadingElementLimit = 200001;

namespace {

// Never saved: it lives outside the property tables and its elements hold it only while
// the solids are built.
PropertySet temporarySection{};
bool tooManyElementsTold = false;

}  // namespace

void assignTemporarySections(bool on) {
    if (!on) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int16_t k = 0; k < s->lineElementCount; ++k)
                    if (s->lineElements[k] && s->lineElements[k]->propertySet == &temporarySection)
                        s->lineElements[k]->propertySet = nullptr;
        return;
    }
    if (!isFrameShadedModelView() || modelTables.curveCount <= 0) return;
    double longest = 0.0, shortest = 0.0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        if (!modelTables.curveTable[c]) continue;
        const double length = computeCurveChainLength(modelTables.curveTable[c]);
        longest = c == 0 ? length : std::max(longest, length);
        shortest = c == 0 ? length : std::min(shortest, length);
    }
    temporarySection = PropertySet{};
    temporarySection.elementType = analysisSettings.activeAnalysisKind;
    temporarySection.sectionMode = 0;
    temporarySection.sectionShape = shapeCircle;
    temporarySection.sectionValues[0] = 0.05 * (longest + shortest) / 2;
    temporarySection.seventhSectionValue = 1.0;
    temporarySection.sectionLengthUnit = 10;   // the model's own lengths
    temporarySection.sectionPartCount = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!curve || !isCurveDisplayed(curve)) continue;
        for (Curve* s = curve; s; s = s->next)
            for (int16_t k = 0; k < s->lineElementCount; ++k)
                if (s->lineElements[k] && !s->lineElements[k]->propertySet)
                    s->lineElements[k]->propertySet = &temporarySection;
    }
}

int32_t memberShadingFaceCount() { return (int32_t)modelSolids.faces.size(); }

namespace {

// Every shaded member's solid into the tables in use.
void buildMemberSolids(bool colourField) {
    bool deformed = isFrameDeformedShapeShown();
    collectMemberJoints();
    int32_t solids = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        // A hidden member, or one the stage view leaves out, takes no colour field.
        if (!curve || (colourField && (!isCurveDisplayed(curve) || !isCurveShownInStageView(curve)))) continue;
        for (int16_t k = 0; k < curve->lineElementCount; ++k) {
            Element* element = curve->lineElements[k];
            const bool deformedLine =
                deformed && element && element->lineElementNumber >= 0 && element->lineElementNumber < lineElementCount;
            if (element && !isLineElementModel() && element->propertySet &&
                !isEmbeddedType((ElementTypeCode)element->propertySet->elementType))
                continue;
            if (!colourField && element && isSectionRenderedMember(element) && solids++ >= memberShadingElementLimit) {
                if (!tooManyElementsTold) reportNotice("Too many curve elements for shading.");
                tooManyElementsTold = true;
                return;
            }
            if (element && isSectionRenderedMember(element) && hasFreeformSection(element->propertySet)) {
                buildFreeformSectionSolid(element, deformedLine, colourField);
                continue;
            }
            SectionOutline outline;
            int16_t kind = element && isSectionRenderedMember(element) ? buildSectionOutline(element->propertySet, &outline) : 0;
            if (kind == 0) continue;
            buildStandardSectionSolid(element, outline, kind == outlineRound,
                                      deformed && element->lineElementNumber >= 0 &&
                                          element->lineElementNumber < lineElementCount,
                                      colourField);
        }
    }
}

}  // namespace

void buildMemberShadingSolids(bool pixelEndFaces) {
    freeMemberShadingTables();
    // Outside line models only embedded bars rendered by shading become solids.
    if (!isLineElementModel() && embeddedBarRendering != 4) return;
    tables = &modelSolids;
    modelSolids.pixelEndFaces = pixelEndFaces;
    assignTemporarySections(true);
    buildMemberSolids(false);
    assignTemporarySections(false);
    std::vector<RenderFace*>& shadingFaces = modelSolids.faces;
    if (shadingFaces.empty()) return;
    // The list takes the faces after the model's own; each face corner gets its own
    // smoothing record, so that the flat walls of polygonal sections keep sharp edges.
    RenderFaceListRecord& list = renderFaceList;
    if (list.faceCount == 0) reserveAuxiliaryVertexList(-1);
    reserveAuxiliaryVertexList(0);
    std::unordered_map<const Node*, AuxiliaryVertex*> shared;
    for (size_t f = 0; f < shadingFaces.size(); ++f)
        for (int j = 0; j < 3; ++j) {
            RenderFace* face = shadingFaces[f];
            if (!modelSolids.smooth[f]) {
                face->auxiliaryVertices[j] = appendRenderAuxiliaryVertex();
                continue;
            }
            AuxiliaryVertex*& record = shared[face->vertices[j]];
            if (!record) record = appendRenderAuxiliaryVertex();
            face->auxiliaryVertices[j] = record;
        }
    computeFaceScreenBounds(shadingFaces.data(), (int32_t)shadingFaces.size());
    computeFaceAndVertexNormals(shadingFaces.data(), (int32_t)shadingFaces.size(), 1, 1);
    int32_t total = list.faceCount + (int32_t)shadingFaces.size();
    auto** faces = allocateArray<RenderFace*>(total);
    for (int32_t f = 0; f < list.faceCount; ++f) faces[f] = list.faces[f];
    for (size_t f = 0; f < shadingFaces.size(); ++f) faces[list.faceCount + (int32_t)f] = shadingFaces[f];
    freeBlock(list.faces);
    list.faces = faces;
    list.faceCount = total;
}

int32_t buildMemberColourFieldFaces(double (*valueAt)(const Element* element, const double point[3]),
                                    RenderFace*** faces, bool pixelEndFaces) {
    freeTables(contourSolids);
    *faces = nullptr;
    // Outside line models only embedded bars rendered by shading carry a colour field.
    if (!isLineElementModel() && embeddedBarRendering != 4) return 0;
    tables = &contourSolids;
    contourSolids.pixelEndFaces = pixelEndFaces;
    buildMemberSolids(true);
    tables = &modelSolids;
    ShadingTables& t = contourSolids;
    t.records.resize(t.vertices.size());
    for (size_t k = 0; k < t.vertices.size(); ++k) {
        t.vertices[k]->workValue = valueAt(t.owners[k], t.sectionPoints[k].data());
        t.records[k] = {t.owners[k], {t.sectionPoints[k][0], t.sectionPoints[k][1], t.sectionPoints[k][2]}};
        t.vertices[k]->workPointers[0] = &t.records[k];
    }
    // The faces carry their values in their corners; the banding asks nothing of their member.
    for (RenderFace* face : t.faces) face->element = nullptr;
    computeFaceScreenBounds(t.faces.data(), (int32_t)t.faces.size());
    *faces = t.faces.data();
    return (int32_t)t.faces.size();
}

void freeMemberColourFieldFaces() { freeTables(contourSolids); }

int32_t shownMemberSolidFaces(const MemberSolidFace** faces) {
    static std::vector<MemberSolidFace> shown;
    const ShadingTables& t = contourSolids.faces.empty() ? modelSolids : contourSolids;
    std::unordered_map<const Node*, size_t> index;
    for (size_t k = 0; k < t.vertices.size(); ++k) index[t.vertices[k]] = k;
    const std::unordered_set<const SurfaceMesh*> caps(t.startCaps.begin(), t.startCaps.end());
    shown.clear();
    for (const RenderFace* face : t.faces) {
        MemberSolidFace f{face, {}, caps.count(face->surface) > 0};
        bool known = true;
        for (int j = 0; j < 3 && known; ++j) {
            auto at = index.find(face->vertices[j]);
            known = at != index.end();
            if (known) f.corners[j] = {t.owners[at->second], {t.sectionPoints[at->second][0], t.sectionPoints[at->second][1], t.sectionPoints[at->second][2]}};
        }
        if (known) shown.push_back(f);
    }
    *faces = shown.data();
    return (int32_t)shown.size();
}

// Freeform members' end faces sampled and painted through the member depth buffer.
#include "results/member_section_faces.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/member_section_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "results/contours_animation.h"
#include "results/member_diagrams.h"
#include "results/member_rendering_dialog.h"
#include "results/member_section_results.h"
#include "results/member_shading.h"

#include <algorithm>
#include <cmath>

namespace {

// One face to draw: the member, its end, where the section stands and how it is turned,
// grown and lit there.
struct EndFace {
    Element* element;
    int16_t end;
    double station;   // the member parameter of the solid's end
    double position[3];
    double axes[3][3];
    double taper[2];
    double level;
};

struct DrawnFaces {
    std::vector<MemberEndFace> faces;
};
DrawnFaces drawn;

int16_t orientationOf(const PropertySet* set) { return set->directionCode <= 5 ? (int16_t)set->directionCode : 0; }

// A point of the section's loops (their own frame) as the oriented, tapered point about
// the centroid that the solid and the section values take.
void placedSectionPoint(const PropertySet* set, const EndFace& face, const double raw[2], double p[2]) {
    p[0] = raw[0] - set->freeformSectionValues[0];
    p[1] = raw[1] - set->freeformSectionValues[1];
    orientSectionPoint(orientationOf(set), p);
    p[0] *= face.taper[0], p[1] *= face.taper[1];
}

void projectSectionPoint(const PropertySet* set, const EndFace& face, const double p[2], int16_t factor, double screen[3]) {
    double offset[3], at[3];
    mapSectionPointToModel(face.axes, p, memberSectionScale(set), offset);
    for (int i = 0; i < 3; ++i) at[i] = face.position[i] + offset[i];
    projectPointToScreen(at, screen, 3);
    for (int i = 0; i < 3; ++i) screen[i] *= factor;
}

// The shade level of the light on the face's outward normal, as a model face of that
// normal takes it.
double endFaceLevel(const double outward[3]) {
    double view[3];
    for (int j = 0; j < 3; ++j) {
        view[j] = 0.0;
        for (int k = 0; k < 3; ++k) view[j] += outward[k] * ViewState.orientation[k][j];
    }
    turnNormalTowardsViewer(view);
    if (interpolateBySurfaceNormal == 1) return computeShadeLevelAt(view);
    const double intensity[3] = {computeNormalIntensity(view), 0.0, 0.0};
    return computeShadeLevelAt(intensity);
}

// The end facing the viewer: end 1 when node j is as near as node i or nearer.
bool planEndFace(Element* element, bool deformed, EndFace* face) {
    double L;
    if (!computeLineElementGeometry(element, face->axes, &L) || L <= 0.0) return false;
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    double sa[3], sb[3];
    projectPointToScreen(a, sa, 3);
    projectPointToScreen(b, sb, 3);
    face->element = element;
    face->end = sb[2] - sa[2] >= 0.0 ? 1 : 0;
    const std::vector<double> stations =
        memberStationsOfSegments(element, L, shadedMemberSegments(deformed), memberJointFinishing != 0);
    face->station = face->end == 0 ? stations.front() : stations.back();
    double deflection[3] = {0, 0, 0};
    const double scale = deformed ? deformedShapeScale() : 0.0;
    if (deformed && scale > 0.0 &&
        !computeMemberDeflection(element->lineElementNumber, std::clamp(face->station, 0.0, 1.0) * L, deflection, nullptr))
        deflection[0] = deflection[1] = deflection[2] = 0.0;
    for (int i = 0; i < 3; ++i) face->position[i] = a[i] + face->station * (b[i] - a[i]) + scale * deflection[i];
    computeTaperFactors(element, element->propertySet, face->station, &face->taper[0], &face->taper[1]);
    double outward[3];
    for (int i = 0; i < 3; ++i) outward[i] = (face->end == 1 ? 1.0 : -1.0) * (b[i] - a[i]) / L;
    face->level = endFaceLevel(outward);
    return true;
}

void paintEndFace(const EndFace& face, bool colourByResult, int16_t factor) {
    const PropertySet* set = face.element->propertySet;
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (int16_t loop = 0; loop < set->outlineCount; ++loop) {
        const double* points = freeformLoopPoints(set, loop);
        for (int16_t j = 0; j < set->outlineSizes[loop]; ++j)
            for (int k = 0; k < 2; ++k)
                low[k] = std::min(low[k], points[2 * j + k]), high[k] = std::max(high[k], points[2 * j + k]);
    }
    if (!(high[0] >= low[0] && high[1] >= low[1])) return;
    // 1.2 samples a pixel; a tapered section is sampled as finely as it is grown. A quarter
    // turn puts the loops' first axis along the section's second.
    const double base = 1.0 / (memberSectionScale(set) * ViewState.mainScale * 1.2 * factor);
    const int16_t orientation = orientationOf(set);
    const bool turned = orientation == 3 || orientation == 4;
    double step[2], count[2];
    for (int k = 0; k < 2; ++k) {
        const double grown = face.taper[turned ? 1 - k : k];
        step[k] = base / (grown > 0.0 ? grown : 1.0);
        count[k] = std::trunc((high[k] - low[k]) / step[k] + 1.0);
    }
    const double s = std::clamp(face.station, 0.0, 1.0);
    const int16_t bands = ContourSettings.bandCount;
    // A parallel projection maps the samples' grid onto the screen by one step per column
    // and one per row: each row is walked only where it crosses the buffer, so that a face
    // zoomed far past the window costs no more than the window's pixels.
    const bool parallel = !ViewState.perspectiveOn && !cameraOn;
    double origin[3], along[3], up[3];
    auto screenOfRaw = [&](double column, double row, double out[3]) {
        const double raw[2] = {low[0] + column * step[0], low[1] + row * step[1]};
        double p[2];
        placedSectionPoint(set, face, raw, p);
        projectSectionPoint(set, face, p, factor, out);
    };
    screenOfRaw(0, 0, origin);
    screenOfRaw(1, 0, along);
    screenOfRaw(0, 1, up);
    for (int k = 0; k < 3; ++k) along[k] -= origin[k], up[k] -= origin[k];
    const MemberSectionDepthBuffer& buffer = memberSectionDepthBuffer();
    for (double row = 0; row < count[1]; ++row) {
        double first = 0, last = count[0] - 1;
        for (int k = 0; k < 2 && parallel; ++k) {
            const double start = origin[k] + row * up[k];
            const double lo = buffer.origin[k] - 1.0, hi = buffer.origin[k] + buffer.size[k] + 1.0;
            if (std::fabs(along[k]) < 1e-12) {
                if (start < lo || start > hi) first = 1, last = 0;
                continue;
            }
            double a = (lo - start) / along[k], b = (hi - start) / along[k];
            if (a > b) std::swap(a, b);
            first = std::max(first, std::floor(a)), last = std::min(last, std::ceil(b));
        }
        for (double column = first; column <= last; ++column) {
            const double raw[2] = {low[0] + column * step[0], low[1] + row * step[1]};
            if (!isPointInFreeformSection(set, raw)) continue;
            double p[2], screen[3];
            placedSectionPoint(set, face, raw, p);
            projectSectionPoint(set, face, p, factor, screen);
            const int32_t x = (int32_t)std::lround(screen[0]), y = (int32_t)std::lround(screen[1]);
            if (!depositMemberSectionDepth(x, y, screen[2])) continue;
            computeDepthCueFactor(screen[2]);
            double value = 0.0;   // the members' colour group
            if (colourByResult) {
                const double point[3] = {p[0], p[1], s};
                value = valueToColorPosition(evaluateMemberSectionValue(face.element, point), ContourLevels.levels, bands);
            }
            shadeMemberSectionPixel(x, y, face.element, face.level, value);
        }
    }
}

// The software renderer's hook: the shaded model's faces while its members are shaded or
// their section results shown, in the results' colours outside the shaded model.
void drawFacesOfPass(int16_t renderKind, int16_t factor) {
    const bool shown = (renderKind == 0 && DisplayFlags[flagFrameMembersShaded]) || memberSectionMode;
    drawn.faces.clear();
    if (shown) drawFreeformMemberSections(memberSectionMode && renderKind != 0, factor);
}

}  // namespace

void drawFreeformMemberSections(bool colourByResult, int16_t factor) {
    drawn.faces.clear();
    if (factor < 1) factor = 1;
    const bool deformed = isFrameDeformedShapeShown();
    // The joints first: the solids' end stations and the free ends read them.
    collectMemberJoints();
    std::vector<EndFace> faces;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (!isRenderedCurve(curve)) continue;
        for (int16_t k = 0; k < curve->lineElementCount; ++k) {
            Element* element = curve->lineElements[k];
            if (!isSectionRenderedMember(element) || !hasFreeformSection(element->propertySet)) continue;
            // Outside line models only embedded bars are drawn as solids.
            if (!isLineElementModel() && !isEmbeddedType((ElementTypeCode)element->propertySet->elementType)) continue;
            EndFace face{};
            if (planEndFace(element, deformed && element->lineElementNumber >= 0 &&
                                         element->lineElementNumber < lineElementCount,
                            &face))
                faces.push_back(face);
        }
    }
    if (faces.empty()) return;
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (const EndFace& face : faces) {
        const PropertySet* set = face.element->propertySet;
        for (int16_t loop = 0; loop < set->outlineCount; ++loop) {
            const double* points = freeformLoopPoints(set, loop);
            for (int16_t j = 0; j < set->outlineSizes[loop]; ++j) {
                double p[2], screen[3];
                placedSectionPoint(set, face, points + 2 * j, p);
                projectSectionPoint(set, face, p, factor, screen);
                for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], screen[a]), high[a] = std::max(high[a], screen[a]);
            }
        }
    }
    reserveMemberSectionDepthBuffer(low, high);
    for (const EndFace& face : faces) {
        if (!isFreeMemberEnd(face.element, face.end)) continue;
        paintEndFace(face, colourByResult, factor);
        drawn.faces.push_back({face.element, face.end});
    }
}

const std::vector<MemberEndFace>& drawnMemberEndFaces() { return drawn.faces; }

void installMemberSectionFaces() {
    static const MemberSectionFaceHooks hooks = {drawFacesOfPass};
    installMemberSectionFaceHooks(&hooks);
}

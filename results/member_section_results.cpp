#include "results/member_section_results.h"

#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/section_library.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/member_section_faces.h"
#include "graphics/views/data_info_window.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/picking.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/views/view_projection.h"
#include "geometry/tapered_members.h"
#include "attributes/records/property_kinds.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "model/stage_view_marks.h"
#include "model/stage_window.h"
#include "platform/modeless_dialogs.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"
#include "results/contour_dialogs.h"
#include "results/contour_option_file.h"
#include "results/contour_probe.h"
#include "results/contours_animation.h"
#include "results/diagram_menus.h"
#include "results/frame_section_panel.h"
#include "results/member_diagrams.h"
#include "results/member_shading.h"
#include "results/member_value_curves.h"
#include "results/section_cut_in_view.h"
#include "results/result_menus.h"
#include "results/result_windows.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/main_loop.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

uint8_t memberSectionMode = 0;
uint8_t sectionContourHintShown = 0;
int16_t currentMemberComponent = componentAxialForce;
int16_t memberComponentChoice = 1;
uint8_t sectionSelectedMembers = 0;
MemberSectionProbe memberSectionProbe = {nullptr, 0.0, 0.0};
double memberComponentRangeMax = 0.0, memberComponentRangeMin = 0.0;
SectionReadings sectionReadings{-1e29, 1e29, 0, 0.0, {0.0, 0.0}};

namespace {

const char* const componentNames[memberComponentCount] = {
    "Axial Force",          "Shear Y Force",          "Shear Z Force",
    "Bending Moment",       "Torsion Moment",         "Bending Moment Y",
    "Bending Moment Z",     "Axial Stress (Averaged)", "Shear XY Stress (Approx.)",
    "Shear XZ Stress (Approx.)", "Bending Stress",    "Torsion Stress",
    "Bending Stress Y",     "Bending Stress Z",       "Combined Normal Stress",
    "Combined Normal Stress", "Displacement X",       "Displacement Y",
    "Displacement Z",       "Displacement Norm"};

struct ListedComponent {
    const char* name;
    int16_t code;
};
const ListedComponent spaceList[] = {
    {"Axial Force", 0},       {"Axial Stress", 7},      {"Shear Y Force", 1},     {"Shear XY Stress", 8},
    {"Shear Z Force", 2},     {"Shear XZ Stress", 9},   {"Torsion Moment", 4},    {"Torsion Stress", 11},
    {"Bending Moment Y", 5},  {"Bending Stress Y", 12}, {"Bending Moment Z", 6},  {"Bending Stress Z", 13},
    {"Combined Normal Stress", 15}, {"Displacement X", 16}, {"Displacement Y", 17}, {"Displacement Z", 18},
    {"Displacement Norm", 19}};
const ListedComponent trussList[] = {{"Axial Force", 0}, {"Axial Stress", 7}};
const ListedComponent planeList[] = {
    {"Axial Force", 0},     {"Axial Stress", 7},   {"Shear Force", 1},           {"Shear Stress", 8},
    {"Bending Moment", 3},  {"Bending Stress", 10}, {"Combined Normal Stress", 14}, {"Displacement X", 16},
    {"Displacement Y", 17}, {"Displacement Norm", 19}};

// The list of the active kind; false for kinds above 9 (and negative ones).
bool listOfActiveKind(const ListedComponent** list, int16_t* count) {
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (kind == elementSolid || kind == elementFrame3d) {
        *list = spaceList, *count = (int16_t)(sizeof spaceList / sizeof *spaceList);
    } else if (isTrussType(kind)) {
        *list = trussList, *count = 2;
    } else if (kind >= 0 && kind <= 9) {
        *list = planeList, *count = (int16_t)(sizeof planeList / sizeof *planeList);
    } else {
        return false;
    }
    return true;
}

bool isShearStress(int16_t code) { return code == componentShearStressXY || code == componentShearStressXZ; }

// The force or moment the part c of the shown component reads from the member's curves:
// the combined stresses take their moments from the other two slots.
double curveValueAt(const Element* element, int16_t c, double s) {
    int slot = 0;
    if (currentMemberComponent == componentCombinedStress && c == componentBendingStress) slot = 1;
    if (currentMemberComponent == componentSpaceCombinedStress)
        slot = c == componentBendingStressY ? 1 : c == componentBendingStressZ ? 2 : 0;
    const MemberValueCurve* curve = memberCurveOf(element, slot);
    return curve ? interpolateValueCurve(*curve, s) : 0.0;
}

bool isRotatingSection(const PropertySet* set) {
    return set && (set->elementType == elementFrame2d || set->elementType == elementFrame3d ||
                   set->elementType == elementSlipFrame);
}

// How far the section point (u, v) (model units) moves as the section turns by the
// rotations rho of the member at that place. The rotations are about the global X, Y and
// Z, so the point is carried into global axes before it is turned: turning its
// member-axis coordinates would be right only for members along global axes.
void sectionPointRotationOffset(const Element* element, const double axes[3][3], double u, double v,
                                const double rho[3], double extra[3]) {
    extra[0] = extra[1] = extra[2] = 0.0;
    if (!isRotatingSection(getPropertySetOfObject(element))) return;
    double M[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, turn[3][3];
    for (int16_t a = 0; a < 3; ++a) {
        makeAxisRotationMatrix(rho[a], a, turn);
        premultiplyMatrix3(turn, M);
    }
    const double p[3] = {0.0, v, u};
    double g[3];
    for (int b = 0; b < 3; ++b) g[b] = p[0] * axes[0][b] + p[1] * axes[1][b] + p[2] * axes[2][b];
    for (int b = 0; b < 3; ++b) extra[b] = g[0] * M[0][b] + g[1] * M[1][b] + g[2] * M[2][b] - g[b];
}

// The displacement of the section point from the member's displacement curve at s and,
// but for the norm, the turn of its section there. An embedded member's section does
// not turn.
double displacementAt(const Element* element, int16_t code, double u, double v, double s) {
    double axes[3][3], L = 0, values[6];
    if (!computeLineElementGeometry(element, axes, &L)) return 0.0;
    const MemberDisplacementCurve* curve = memberDisplacementCurveOf(element);
    if (!curve || !interpolateDisplacementCurve(*curve, s, values)) return 0.0;
    if (code == componentDisplacementNorm)
        return std::sqrt(values[0] * values[0] + values[1] * values[1] + values[2] * values[2]);
    double extra[3];
    sectionPointRotationOffset(element, axes, u, v, values + 3, extra);
    const int k = code - componentDisplacementX;
    return values[k] + extra[k];
}

// Navier's bending stress -c M / I at the fibre coordinate c; the polar moment stands in
// for a missing torsional constant.
double bendingStress(const PropertyParameters& p, int16_t code, double M, double u, double v) {
    switch (code) {
    case componentBendingStress:
    case componentBendingStressZ: return p.inertiaZ[0] != 0 ? -v * M / p.inertiaZ[0] : 0.0;
    case componentBendingStressY: return p.inertiaY[0] != 0 ? -u * M / p.inertiaY[0] : 0.0;
    case componentTorsionStress: {
        double r = std::sqrt(u * u + v * v), J = p.torsionalConstant[0];
        if (J <= 1e-15) J = p.inertiaY[0] + p.inertiaZ[0];
        return J != 0 ? r * M / J : 0.0;
    }
    default: return M;
    }
}

}  // namespace

void listMemberComponentNames(const char* names[memberComponentListRoom], int16_t* count) {
    const ListedComponent* list;
    int16_t n;
    if (!listOfActiveKind(&list, &n)) return;
    for (int16_t k = 0; k < n; ++k) names[k] = list[k].name;
    *count = n;
}

void setMemberComponentFromChoice() {
    const ListedComponent* list;
    int16_t n;
    if (!listOfActiveKind(&list, &n)) return;
    int16_t k = memberComponentChoice;
    if (list == trussList) currentMemberComponent = k == 1 ? componentAxialForce : componentAxialStress;
    else if (k >= 1 && k <= n) currentMemberComponent = list[k - 1].code;
}

const char* getMemberComponentName() {
    if (currentMemberComponent < 0 || currentMemberComponent >= memberComponentCount) return nullptr;
    return componentNames[currentMemberComponent];
}

void computeTaperFactors(const Element* element, const PropertySet* set, double s, double* w, double* h) {
    *w = *h = 1.0;
    if (element && set && isTaperedPropertySet(set)) interpolateTaperedFactors(element, set, s, w, h);
}

namespace {

// The value at the section point of the member's start section; the taper's divisors
// come on top of it.
double untaperedSectionValue(const Element* element, const PropertySet* set, int16_t code, double u, double v, double s) {
    const PropertyParameters& p = set->parameters;
    switch (code) {
    case componentAxialForce:
    case componentShearY:
    case componentShearZ:
    case componentBendingMoment:
    case componentTorsionMoment:
    case componentMomentY:
    case componentMomentZ: return curveValueAt(element, code, s);
    case componentAxialStress: {
        double A = p.sectionArea[0];
        return A != 0 ? curveValueAt(element, code, s) / A : 0.0;
    }
    case componentBendingStress:
    case componentTorsionStress:
    case componentBendingStressY:
    case componentBendingStressZ: return bendingStress(p, code, curveValueAt(element, code, s), u, v);
    case componentShearStressXY:
    case componentShearStressXZ: {
        // V Q / (I b) on the centroidal axis, falling linearly to 0 at the outline.
        double factors[6];
        if (!computeMemberSectionFactors(set, factors)) return 0.0;
        const bool xy = code == componentShearStressXY;
        const double I = xy ? p.inertiaZ[0] : p.inertiaY[0];
        const double c = xy ? v : u;
        const double e = xy ? (c > 0 ? factors[5] : factors[3]) : (c > 0 ? factors[4] : factors[2]);
        if (I == 0 || e == 0) return 0.0;
        return curveValueAt(element, code, s) * factors[xy ? 0 : 1] / I * (1.0 - c / e);
    }
    default:
        if (code >= componentDisplacementX && code <= componentDisplacementNorm)
            return displacementAt(element, code, u, v, s);
        return 0.0;
    }
}

// What a stress of the start section is divided by where the section is w wide and h deep
// times the start's: the area grows by w h, I_z by w h^3, I_y by w^3 h, J by w^2 h^2.
double taperDivisor(int16_t code, double w, double h) {
    switch (code) {
    case componentAxialStress:
    case componentShearStressXY:
    case componentShearStressXZ: return w * h;
    case componentBendingStress:
    case componentBendingStressZ: return w * h * h * h;
    case componentBendingStressY: return w * w * w * h;
    case componentTorsionStress: return w * w * h * h;
    default: return 1.0;
    }
}

// The component at a section point, leaving the running extremes alone: the range code
// asks it at points that are not drawn.
double sectionValueAt(const Element* element, const PropertySet* set, const double point[3], double scaled[2] = nullptr) {
    int16_t code = currentMemberComponent;
    // The point is in the section's length unit, the constants in the model's.
    const double f = sectionLengthFactor(set->sectionLengthUnit);
    double u = point[0] * f, v = point[1] * f, s = point[2];
    if (scaled) scaled[0] = u, scaled[1] = v;
    bool frame = isFrameType(set->elementType);
    // Trusses carry the axial force alone.
    if (!frame && code != componentAxialForce && code != componentAxialStress && code < componentDisplacementX)
        return 0.0;
    double w = 1.0, h = 1.0;
    computeTaperFactors(element, set, s, &w, &h);
    auto part = [&](int16_t c) {
        const double d = taperDivisor(c, w, h);
        return untaperedSectionValue(element, set, c, u, v, s) / (d != 0 ? d : 1.0);
    };
    switch (code) {
    case componentCombinedStress: return part(componentAxialStress) + part(componentBendingStress);
    case componentSpaceCombinedStress:
        return part(componentAxialStress) + part(componentBendingStressY) + part(componentBendingStressZ);
    default: return part(code);
    }
}

double sectionValueWithoutExtremes(const Element* element, const double point[3]) {
    const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
    return set ? sectionValueAt(element, set, point) : 0.0;
}

}  // namespace

void resetSectionExtremes() {
    sectionReadings.sectionValueMax = -1e29, sectionReadings.sectionValueMin = 1e29;
    sectionReadings.sectionExtremesValid = 0;
}

double evaluateMemberSectionValue(const Element* element, const double point[3]) {
    // A member without results has nothing to enter into the extremes.
    const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
    if (!set || !memberCurveOf(element, 0)) return 0.0;
    double scaled[2];
    const double value = sectionValueAt(element, set, point, scaled);
    sectionReadings.sectionValueMax = std::max(sectionReadings.sectionValueMax, value);
    sectionReadings.sectionValueMin = std::min(sectionReadings.sectionValueMin, value);
    sectionReadings.sectionExtremesValid = 1;
    sectionReadings.lastSectionValue = value;
    // A displacement leaves the last point alone.
    if (currentMemberComponent < componentDisplacementX || currentMemberComponent > componentDisplacementNorm)
        sectionReadings.lastSectionPoint[0] = scaled[0], sectionReadings.lastSectionPoint[1] = scaled[1];
    return value;
}

int16_t findReinforcementAt(const PropertySet* set, const double p[2], const double reference[2]) {
    if (!set || set->sectionPartCount < 1 || !set->sectionParts) return -1;
    const ReinforcementBar* bars = static_cast<const ReinforcementBar*>(set->sectionParts);
    const int16_t orientation = set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
    for (int16_t k = 0; k < set->sectionPartCount; ++k) {
        const ReinforcementBar& bar = bars[k];
        double c[2] = {bar.centre[0] - reference[0], bar.centre[1] - reference[1]};
        orientSectionPoint(orientation, c);
        const double du = p[0] - c[0], dv = p[1] - c[1];
        const bool inside = bar.shape == 1 ? std::sqrt(du * du + dv * dv) < bar.size[0] * 0.5
                                           : std::fabs(du) < bar.size[0] * 0.5 && std::fabs(dv) < bar.size[1] * 0.5;
        if (inside) return k;
    }
    return -1;
}

bool findMemberSectionAtPixel(PixelPoint p, const Element** element, double* position) {
    Element* found = pickLineElementAtPoint(p);
    if (!found || found->nodeCount < 2) return false;
    const double* a = found->nodes[0]->screenCoordinates;
    const double* b = found->nodes[found->nodeCount - 1]->screenCoordinates;
    double dx = b[0] - a[0], dy = b[1] - a[1], d2 = dx * dx + dy * dy;
    double t = d2 > 0 ? ((p.x - a[0]) * dx + (p.y - a[1]) * dy) / d2 : 0.0;
    *element = found;
    *position = t < 0 ? 0.0 : t > 1 ? 1.0 : t;
    return true;
}

namespace {

void probeMemberSectionAt(PixelPoint p) {
    const Element* element = nullptr;
    double s = 0;
    if (!findMemberSectionAtPixel(p, &element, &s)) {
        // Off every member nothing is read and the last marks go.
        memberSectionProbe = {nullptr, 0.0, 0.0};
        probeValue = noProbeValue;
        probeValueShown = 0;
        presentMainViewImage();
        fillDataInfo(nullptr, 0);
        return;
    }
    const double centroid[3] = {0.0, 0.0, s};
    double value = evaluateMemberSectionValue(element, centroid);
    memberSectionProbe = {element, s, value};
    double at[3];
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[element->nodeCount - 1]->coordinates;
    for (int i = 0; i < 3; ++i) at[i] = a[i] + s * (b[i] - a[i]);
    fillDataInfo(at, value);
    showProbedValueAt(p, value);
}

}  // namespace

void probeMemberSectionWithMouse() {
    if (!currentViewWindow) return;
    PixelPoint last = getPointerInViewWindow();
    probeMemberSectionAt(last);
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        probeMemberSectionAt(p);
        last = p;
    }
    if (memberSectionProbe.element) {
        contourLevelValue = memberSectionProbe.value;
        refreshCoordinateBar();
    }
    // A double click shows the member's section in its panel; any later pick moves it there.
    const bool doubleClick = takeDoubleClickFlag();
    if (memberSectionProbe.element && (doubleClick || frameSectionPanel)) {
        openFrameSectionPanel(memberSectionProbe.element, memberSectionProbe.position);
        // Drawn as outlines, the members show the section as a slice at its new place.
        if (renderStyle == styleOutline) drawMemberSectionContourView(false);
        drawFrameSectionCutInView();
    }
}

namespace {

// The curve chain that holds the element, as its head; null when none does.
const Curve* chainOfElement(const Element* element) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t k = 0; k < s->lineElementCount; ++k)
                if (s->lineElements[k] == element) return modelTables.curveTable[c];
    return nullptr;
}

// With "Range Scale Based On Visible Parts" a member of a curve hidden, or left out by the
// stage view (or of a chain after one), does not count; with the diagrams and their optimum both on the selected
// members, a member that is not selected counts only for its own selected elements.
bool countsForSectionRange(const Element* element) {
    if (!element || element->destroyed || !getPropertySetInCurrentStage(element)) return false;
    if (ContourSettings.rangeOnVisibleParts) {
        const Curve* head = chainOfElement(element);
        bool hidden = false;
        for (const Curve* s = head; s && !hidden; s = s->next) {
            hidden = !isCurveDisplayed(s) || !isCurveShownInStageView(s);
            bool holds = false;
            for (int32_t k = 0; k < s->lineElementCount && !holds; ++k) holds = s->lineElements[k] == element;
            if (holds) break;
        }
        if (hidden) return false;
    }
    if (!(isSelectedMembersOnlyActive() && diagramDisplayOptions.scaleFromSelectedMembers) || element->selected)
        return true;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        bool holds = false, selected = false;
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            selected = selected || s->selected;
            for (int32_t k = 0; k < s->lineElementCount; ++k) holds = holds || s->lineElements[k] == element;
        }
        if (holds) return selected;
    }
    return false;
}

bool hasShearFactors(const PropertySet* set) {
    double factors[6];
    return set && computeMemberSectionFactors(set, factors);
}

// The shear stresses read the first moments of the section's outline.
bool anyMemberHasShearFactors() {
    for (int32_t e = 0; e < lineElementCount && numberedLineElements; ++e)
        if (hasShearFactors(getPropertySetInCurrentStage(numberedLineElements[e]))) return true;
    return false;
}

// The outline's points that bound the fibre stresses, about the centroid and turned: a
// freeform section's outer loop, or the outline's outer ring.
bool sectionFibrePoints(const PropertySet* set, std::vector<std::array<double, 2>>* points) {
    points->clear();
    if (hasFreeformSection(set)) {
        const double* ring = freeformLoopPoints(set, 0);
        const int16_t orientation = set->directionCode <= 5 ? (int16_t)set->directionCode : 0;
        for (int16_t j = 0; j < set->outlineSizes[0]; ++j) {
            double p[2] = {ring[2 * j] - set->freeformSectionValues[0], ring[2 * j + 1] - set->freeformSectionValues[1]};
            orientSectionPoint(orientation, p);
            points->push_back({p[0], p[1]});
        }
        return !points->empty();
    }
    SectionOutline outline;
    if (!buildSectionOutline(set, &outline)) return false;
    for (int16_t j = 0; j < outline.pointCount; ++j) points->push_back({outline.outer[j][0], outline.outer[j][1]});
    return true;
}

void widenRange(double value, double* max, double* min) {
    *max = std::max(*max, value);
    *min = std::min(*min, value);
}

// The member's contribution; false when it has none (no outline for a fibre stress).
bool widenByMember(const Element* element, double* max, double* min) {
    const int16_t code = currentMemberComponent;
    if (isShearStress(code) && !hasShearFactors(getPropertySetInCurrentStage(element))) return false;
    double axes[3][3], L = 0;
    if (!computeLineElementGeometry(element, axes, &L) || L <= 0) return false;
    double xs[512];
    int32_t n = sampleMemberPositions(element->lineElementNumber, L / 20, xs, 512);
    if (n < 1) return false;
    const bool fibre = code >= componentBendingStress && code <= componentSpaceCombinedStress;
    const PropertySet* set = getPropertySetInCurrentStage(element);
    std::vector<std::array<double, 2>> fibres;
    if (fibre) {
        if (!sectionFibrePoints(set, &fibres)) return false;
        // The fibre stresses are measured from zero.
        widenRange(0.0, max, min);
    } else if (code >= componentDisplacementX && code <= componentDisplacementZ && isRotatingSection(set)) {
        // The turn of the section moves its outline apart from the axis.
        sectionFibrePoints(set, &fibres);
    }
    // Plain bending stresses are taken as large in tension as in compression.
    const bool bothSigns = code == componentBendingStress || code == componentBendingStressY || code == componentBendingStressZ;
    for (int32_t k = 0; k < n; ++k) {
        const double s = std::clamp(xs[k] / L, 0.0, 1.0);
        if (fibres.empty()) {
            const double centroid[3] = {0.0, 0.0, s};
            widenRange(sectionValueWithoutExtremes(element, centroid), max, min);
            continue;
        }
        // A tapered member's fibres stand out as far as its section has grown at s.
        double w = 1.0, h = 1.0;
        computeTaperFactors(element, set, s, &w, &h);
        for (const std::array<double, 2>& f : fibres) {
            const double point[3] = {f[0] * w, f[1] * h, s};
            double value = sectionValueWithoutExtremes(element, point);
            widenRange(value, max, min);
            if (bothSigns) widenRange(-value, max, min);
        }
    }
    return true;
}

// An embedded member's contribution: its axial force, stress or displacement at its
// stations; none for the components its curves do not carry.
bool widenByEmbeddedMember(const Element* element, const MemberValueCurve& forces, double* max, double* min) {
    const int16_t code = currentMemberComponent;
    std::vector<double> ratios;
    if (code == componentAxialForce || code == componentAxialStress) {
        for (const MemberValuePoint& p : forces) ratios.push_back(p.ratio);
    } else if (code >= componentDisplacementX && code <= componentDisplacementNorm) {
        if (const MemberDisplacementCurve* curve = memberDisplacementCurveOf(element))
            for (const MemberDisplacementPoint& p : *curve) ratios.push_back(p.ratio);
    }
    for (double s : ratios) {
        const double centroid[3] = {0.0, 0.0, s};
        widenRange(sectionValueWithoutExtremes(element, centroid), max, min);
    }
    return !ratios.empty();
}

}  // namespace

void computeMemberComponentRange(double* max, double* min) {
    *max = -1e29, *min = 1e29;
    bool any = false;
    for (int32_t e = 0; e < lineElementCount && numberedLineElements; ++e) {
        const Element* element = numberedLineElements[e];
        if (countsForSectionRange(element) && widenByMember(element, max, min)) any = true;
    }
    for (const auto& [element, curve] : memberComponentCurves.embeddedCurve)
        if (countsForSectionRange(element) && widenByEmbeddedMember(element, curve, max, min)) any = true;
    if (!any) *max = *min = 0.0;
}

bool openMemberSectionResults(bool withLevels) {
    if (!memberSectionMode) return false;
    computeMemberComponentValues();
    computeMemberComponentRange(&memberComponentRangeMax, &memberComponentRangeMin);
    // The scale dialog and the last saved scale read the range here.
    ContourLevels.valueMax = memberComponentRangeMax;
    ContourLevels.valueMin = memberComponentRangeMin;
    if (withLevels)
        computeContourLevels(memberComponentRangeMax, memberComponentRangeMin, ContourLevels.levels,
                             ContourSettings.bandCount);
    if (const char* name = getMemberComponentName()) {
        snprintf(contourItemName, sizeof contourItemName, "%s", name);
        snprintf(contourCaptionText, sizeof contourCaptionText, "%s", name);
    }
    secondCaptionText[0] = 0;
    return true;
}

namespace {

// The component choice whose levels the Contour Scale dialog set, -1 none: the command
// that follows the dialog keeps them.
int16_t scaledSectionChoice = -1;

}  // namespace

bool showMemberSectionContours() {
    const bool scaled = scaledSectionChoice >= 0 && scaledSectionChoice == memberComponentChoice;
    scaledSectionChoice = -1;
    if (!openMemberSectionResults(!scaled)) return false;
    // The members of the current stage carry the results shown.
    if (stageViewMode != stageViewCurrent) {
        stageViewMode = stageViewCurrent;
        if (stageWindow) refreshStageWindow();
    }
    DisplayMode = displayContours;
    showContourScale();
    drawMemberSectionContourView(true);
    return true;
}

bool prepareMemberSectionScale() {
    const int16_t keptChoice = memberComponentChoice, keptComponent = currentMemberComponent;
    memberComponentChoice = ContourSettings.currentItem;
    setMemberComponentFromChoice();
    bool prepared = false;
    if (isShearStress(currentMemberComponent) && !anyMemberHasShearFactors()) {
        reportNotice("This item is not available in this version of the program yet.");
    } else if (!solveForDiagrams()) {
        if (!diagramDisplayOptions.instantUpdate) reportNotice("Unstable structure! Check connectivities and attributes.");
    } else {
        loadMemberForcesForStep();
        const uint8_t kept = memberSectionMode;
        memberSectionMode = 1;
        prepared = openMemberSectionResults(true);
        memberSectionMode = kept;
        scaledSectionChoice = prepared ? memberComponentChoice : -1;
    }
    // The component itself is taken on O.K.
    memberComponentChoice = keptChoice;
    currentMemberComponent = keptComponent;
    return prepared;
}

namespace {

// The member and interpolated section point of a solid's triangle; false when a corner
// carries none or the corners belong to different members.
bool sectionPointInTriangle(const RenderFace* face, const double weights[3], const Element** owner,
                            double point[3]) {
    *owner = nullptr;
    for (int k = 0; k < 3; ++k) point[k] = 0.0;
    for (int j = 0; j < 3; ++j) {
        const auto* record = static_cast<const MemberSectionPoint*>(face->vertices[j]->workPointers[0]);
        if (!record || !record->owner || (*owner && record->owner != *owner)) return false;
        *owner = record->owner;
        for (int k = 0; k < 3; ++k) point[k] += weights[j] * record->point[k];
    }
    return true;
}

}  // namespace

double evaluateSectionResultInTriangle(const RenderFace* face, const double weights[3]) {
    const Element* owner;
    double point[3];
    if (!sectionPointInTriangle(face, weights, &owner, point)) return 0.0;
    return evaluateMemberSectionValue(owner, point);
}

void updateFrameSectionPanelAtPoint(const RenderFace* face, const double weights[3]) {
    const Element* owner;
    double point[3];
    if (!frameSectionPanel || !sectionPointInTriangle(face, weights, &owner, point)) return;
    frameSectionElement = owner;
    frameSectionPosition = std::min(1.0, std::max(0.0, point[2]));
    drawFrameSectionPanel();
}

void openFrameSectionPanelInTriangle(const RenderFace* face, const double weights[3]) {
    const Element* owner;
    double point[3];
    if (sectionPointInTriangle(face, weights, &owner, point))
        openFrameSectionPanel(owner, std::min(1.0, std::max(0.0, point[2])));
}

void keepSectionExtremesOfDrawing() {
    if (!sectionReadings.sectionExtremesValid) sectionReadings.sectionValueMax = sectionReadings.sectionValueMin = 0.0;
}

bool hasThinMemberSections() {
    double largest = 0.0;
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i) {
        const PropertySet* set = attributeSetTables.propertySetTable[i];
        if (!set || !isTrussOrFramePropertySet(set)) continue;
        double size = 0.0;
        SectionOutline outline;
        if (set->sectionMode == 0 && set->sectionShape >= 0 && buildSectionOutline(set, &outline) != outlineNone) {
            double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
            for (int16_t k = 0; k < outline.pointCount; ++k)
                for (int j = 0; j < 2; ++j) {
                    low[j] = std::min(low[j], outline.outer[k][j]);
                    high[j] = std::max(high[j], outline.outer[k][j]);
                }
            // The outline is in the section's unit, the view scale per model unit.
            size = std::max(high[0] - low[0], high[1] - low[1]) * sectionLengthFactor(set->sectionLengthUnit);
        } else {
            const double area = set->parameters.sectionArea[0];
            size = area > 0.0 ? 2.0 * std::sqrt(4.0 * area / M_PI) : 0.0;
        }
        largest = std::max(largest, size);
    }
    return largest * ViewState.mainScale < 5.0;
}

void drawMemberSectionContourView(bool freshExtremes) {
    // A full redraw shows the extremes of what it draws, not those of earlier probes.
    if (freshExtremes) resetSectionExtremes();
    // The range follows what changed since (the step, the selection, the hidden members);
    // the levels are made again only when it moved, so that a scale set by hand stays.
    const double keptMax = memberComponentRangeMax, keptMin = memberComponentRangeMin;
    openMemberSectionResults(false);
    if (memberComponentRangeMax != keptMax || memberComponentRangeMin != keptMin)
        computeContourLevels(memberComponentRangeMax, memberComponentRangeMin, ContourLevels.levels,
                             ContourSettings.bandCount);
    // Members a few pixels wide are shaded first and keep the darker of the shaded pixel
    // and the band's, so that their outlines stay.
    if (hasThinMemberSections()) {
        buildAndRenderShadedScene(&ViewCanvas);
        keepShadedViewPixels();
        setThinSectionDrawing(true);
    }
    projectAllNodesToScreen();
    RenderFace** faces = nullptr;
    // The contour's band triangles and its z-buffer paint freeform end faces by pixels; its
    // polygons (never chosen for more than 30 bands) keep the faces' triangles.
    const bool pixelEndFaces = ContourSettings.bandCount > 30 || toolState[wordPreviewOption] != 1;
    const int32_t count = buildMemberColourFieldFaces(evaluateMemberSectionValue, &faces, pixelEndFaces);
    // Members without a section outline have no solid: the model is drawn plainly.
    setMemberSectionFacesPass(pixelEndFaces);
    if (count > 0) renderContourFaces(faces, count);
    else redrawModelView();
    setMemberSectionFacesPass(false);
    setThinSectionDrawing(false);
    releaseKeptShadedView();
    if (freshExtremes) keepSectionExtremesOfDrawing();
    if (renderStyle == styleOutline && frameSectionPanel) drawSectionSliceInView(false);
    DisplayMode = displayContours;
    drawContourScaleOverlay(1);
    presentMainViewImage();
}

void chooseMemberComponent(int16_t position) {
    int16_t keptChoice = memberComponentChoice, keptComponent = currentMemberComponent;
    memberComponentChoice = position;
    setMemberComponentFromChoice();
    // Shear stresses need the first moments of a section outline: without one a reading
    // of 0 would pass for a result.
    if (isShearStress(currentMemberComponent) && !anyMemberHasShearFactors()) {
        memberComponentChoice = keptChoice;
        currentMemberComponent = keptComponent;
        reportNotice("This item is not available in this version of the program yet.");
        return;
    }
    if (const char* name = getMemberComponentName()) snprintf(contourItemName, sizeof contourItemName, "%s", name);
    memberSectionProbe = {nullptr, 0.0, 0.0};
    probeValue = noProbeValue;
    probeValueShown = 0;
    selectTool(toolMarkContour);
    showToolInCoordinateBar(toolMarkContour);
    if (memberSectionMode && DisplayMode == displayContours) showMemberSectionContours();
}

namespace {

int32_t countModelElements() {
    int32_t count = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) count += modelTables.curveTable[c]->lineElementCount;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) count += modelTables.surfaceMeshTable[s]->elementCount;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) count += modelTables.volumeMeshTable[v]->elementCount;
    return count;
}

}  // namespace

bool openSectionContourCommand() {
    scaledSectionChoice = -1;
    uint8_t was = memberSectionMode;
    int16_t filter = ContourSettings.elementTypeFilter;
    memberSectionMode = 1;
    ContourSettings.elementTypeFilter = 90;
    if (!openContourDisplayDialog()) {
        memberSectionMode = was;
        ContourSettings.elementTypeFilter = filter;
        return false;
    }
    // The dialog's item is the position in the member component list.
    const int16_t chosen = ContourSettings.contourItem;
    if (!solveForDiagrams()) {
        memberSectionMode = was;
        ContourSettings.elementTypeFilter = filter;
        if (!diagramDisplayOptions.instantUpdate) reportNotice("Unstable structure! Check connectivities and attributes.");
        return false;
    }
    loadMemberForcesForStep();
    // The contour display mode is what keeps "Mark contour" current.
    DisplayMode = displayContours;
    chooseMemberComponent(chosen);
    // A refused component keeps the last one, which is shown again.
    if (memberComponentChoice != chosen) showMemberSectionContours();
    saveContourOptions();
    setLastCommand(contourDisplayCommand);
    // Small models get the hint once per model; the program waits for the click that
    // answers it, so the hint is not buried under the next command.
    if (!sectionContourHintShown && countModelElements() < 100) {
        sectionContourHintShown = 1;
        showPassingNoticeDialog(395, "Double click the contour image", "to obtain the contour image of the cross section.");
        waitForMouseButton();
    }
    return true;
}

// Influence lines from unit-load cases: the stations, the quantity at the section by
// equilibrium of the member's part before it, the section deflection by the member's
// elastic line, and the areas.
#include "results/influence_lines.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/unit_load_cases.h"
#include "analysis/elements/line_elements.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Computes influence lines by placing a unit load at stations along each line element and solving
// one case per station. computeInfluenceLine settles the section's ratio, lists the stations in
// unitLoadRun, has the cases solved and reads one ordinate from each. The order of the stations is
// the only link between a case and its point, so listing and reading must go through the elements
// alike. Forces at the section follow from the picked member's start forces, and deflections from
// its end displacements. Settings and run are shared globals, so a call overwrites the run before
// it.
InfluenceLineSettings influenceLineSettings{};

void resetInfluenceScaleFactors() {
    for (double& f : influenceLineSettings.scaleFactors) f = 1.0;
}

// The scale factors are set after the whole record has been replaced, which would otherwise undo
// them. The position -1 stands for no section.
void initInfluenceLineSettings() {
    InfluenceLineSettings& s = influenceLineSettings;
    s = InfluenceLineSettings{};
    s.quantity = influenceBendingMoment;
    s.unitForceComponent = unitLoadNormal;
    s.segmentCount = 10;
    s.sectionPosition = -1.0;
    s.showArea = 1;
    resetInfluenceScaleFactors();
    influenceLineSettings.lines.clear();
}

// A range test, so the three reaction codes must stay next to each other.
bool isReactionQuantity(int16_t quantity) {
    return quantity >= influenceReactionRx && quantity <= influenceReactionMoment;
}

// Gives segments + 1 equal stations, plus the section on the picked element. With 4 segments and
// ratio 0.3 they are 0, 0.25, 0.3, 0.5, 0.75, 1 and sectionIndex is 2; elsewhere it is -1.
// sectionRatio must be up to date before the call.
std::vector<double> computeInfluenceStations(const Element* element, int16_t segments, int32_t* sectionIndex) {
    const InfluenceLineSettings& s = influenceLineSettings;
    int16_t n = segments < 1 ? (int16_t)1 : segments;
    std::vector<double> stations;
    stations.reserve((size_t)n + 2);
    for (int16_t k = 0; k <= n; ++k) stations.push_back((double)k / n);
    *sectionIndex = -1;
    if (element && element == s.pickedElement && !isReactionQuantity(s.quantity) && s.sectionRatio >= 0.0) {
        size_t k = 0;
        while (k < stations.size() - 1 && stations[k] < s.sectionRatio) ++k;
        // Inserted even where a station already stands there: ratio 0.5 then occurs twice, the
        // first counting as before the section and the second as after it.
        stations.insert(stations.begin() + (long)k, s.sectionRatio);
        *sectionIndex = (int32_t)k;
    }
    return stations;
}

int32_t countInfluenceCases(int32_t segments, int32_t elements, bool withSection) {
    // Multiplied in 64 bits and capped, so a large model does not wrap to a small or negative
    // count. 10 segments on 4 elements with a section make 45.
    int64_t cases = (int64_t)(segments + 1) * elements + (withSection ? 1 : 0);
    return cases > INT32_MAX ? INT32_MAX : (int32_t)cases;
}

double computeSectionDeflection(double L, double w0, double s0, double w1, double s1, uint8_t releaseStart,
                                uint8_t releaseEnd, bool truss, double r) {
    double x = r * L, d = w1 - w0;
    // Without bending stiffness at the ends the member stays straight between them, and the end
    // slopes are not used.
    if (truss || (releaseStart && releaseEnd)) return w0 + d * r;
    // A pinned end takes no curvature: the cubic with w'' = 0 there.
    if (releaseStart) {
        double c3 = (s1 - d / L) / (2 * L * L), c1 = d / L - c3 * L * L;
        return w0 + c1 * x + c3 * x * x * x;
    }
    if (releaseEnd) {
        double c3 = (s0 * L - d) / (2 * L * L * L), c2 = -3 * c3 * L;
        return w0 + s0 * x + c2 * x * x + c3 * x * x * x;
    }
    // The cubic through both end deflections and slopes. For L = 4, no end deflections and slopes
    // 0.01 and -0.01, the middle rises 0.02 - 0.01 + 0 = 0.01.
    return w0 + s0 * x + (3 * d / (L * L) - (2 * s0 + s1) / L) * x * x + ((s0 + s1) / (L * L) - 2 * d / (L * L * L)) * x * x * x;
}

// Downward deflection at x under a unit load at a, with the ends held: the simple beam's value
// less the part lifted by the end moments. For L = 4, EI = 1 and a = x = 2, that is 1.3333 - 0.5 -
// 0.5 = 0.3333, or L^3 / 192.
double heldMemberPointLoadDeflection(double L, double EI, double a, double x, uint8_t releaseStart, uint8_t releaseEnd) {
    if (L <= 0.0 || EI <= 0.0) return 0.0;
    double b = L - a;
    double simple = x <= a ? b * x * (L * L - b * b - x * x) / (6 * L * EI)
                           : a * (L - x) * (L * L - a * a - (L - x) * (L - x)) / (6 * L * EI);
    // Hogging end moments of the held ends (propped where one end is pinned).
    double MA = 0.0, MB = 0.0;
    if (!releaseStart && !releaseEnd) MA = a * b * b / (L * L), MB = a * a * b / (L * L);
    else if (releaseStart && !releaseEnd) MB = a * b * (L + a) / (2 * L * L);
    else if (!releaseStart && releaseEnd) MA = a * b * (L + b) / (2 * L * L);
    return simple - MA * x * (L - x) * (2 * L - x) / (6 * EI * L) - MB * x * (L - x) * (L + x) / (6 * EI * L);
}

namespace {

struct PickedMember {
    double L = 0.0, axes[3][3] = {};
    double EI = 0.0;
    uint8_t releaseStart = 0, releaseEnd = 0;
    bool truss = false;
};

// A length of 0 tells the caller that the member has no usable geometry. Without a section EI
// stays 0, and the held-member deflection is then 0 too.
PickedMember describeMember(const Element* member) {
    PickedMember m;
    if (!member || !computeLineElementGeometry(member, m.axes, &m.L)) return m;
    MemberSection section{};
    int16_t type = 0;
    if (getMemberSection(member, &section, &type)) {
        m.EI = section.E * section.Iz;
        m.truss = isTrussType((ElementTypeCode)type);
    }
    getMemberEndReleases(member, &m.releaseStart, &m.releaseEnd);
    return m;
}

// Deflection against local y at the section in case c, on the picked member.
double sectionDeflection(const PickedMember& m, int32_t c, const UnitLoadStation& station, double r) {
    const double* d = unitLoadRun.memberDisplacements.data() + (size_t)c * 12;
    double w[2], slope[2];
    for (int q = 0; q < 2; ++q) {
        // Only the part across the member counts: the end displacements are projected on local y,
        // the second row of the axes.
        w[q] = m.axes[1][0] * d[q * 6] + m.axes[1][1] * d[q * 6 + 1];
        slope[q] = d[q * 6 + 2];
    }
    double up = computeSectionDeflection(m.L, w[0], slope[0], w[1], slope[1], m.releaseStart, m.releaseEnd, m.truss, r);
    double down = -up;
    // The end displacements alone give the curve of a member loaded at its ends. With the normal
    // load on the member itself, its deflection between held ends is added.
    if (station.member == influenceLineSettings.pickedElement && unitLoadRun.component == unitLoadNormal && !m.truss)
        down += heldMemberPointLoadDeflection(m.L, m.EI, station.ratio * m.L, r * m.L, m.releaseStart, m.releaseEnd);
    return down;
}

// The quantity in case c; left: the unit load stands on the picked member's part before
// the section (the section station itself counts as before it).
double caseValue(int16_t quantity, const PickedMember& m, int32_t c, bool left) {
    const InfluenceLineSettings& s = influenceLineSettings;
    const UnitLoadRun& run = unitLoadRun;
    const double* f = run.memberEnds.data() + (size_t)c * 12;
    const double* R = run.nodeReactions.data() + (size_t)c * 6;
    double r = s.sectionRatio, t = run.stations[(size_t)c].ratio;
    int16_t comp = run.component;
    switch (quantity) {
    case influenceAxialForce: return -(f[0] + (left && comp == unitLoadTangential ? 1.0 : 0.0));
    case influenceShearForce: return f[1] - (left && comp == unitLoadNormal ? 1.0 : 0.0);
    case influenceBendingMoment: {
        // Moments of the part before the section. On a simple span of 4 with r = 0.5 and the load
        // at t = 0.25, f[1] is 0.75, so M = 0.75 * 2 - 0.25 * 4 = 0.5.
        double M = -f[2] + f[1] * r * m.L;
        if (left && comp == unitLoadNormal) M -= (r - t) * m.L;
        if (left && comp == unitLoadMoment) M += 1.0;
        return M;
    }
    case influenceReactionRx: return R[0];
    case influenceReactionRy: return R[1];
    case influenceReactionMoment: return R[2];
    case influenceDeflection: return sectionDeflection(m, c, run.stations[(size_t)c], r);
    default: return 0.0;
    }
}

// The pairs whose load term in caseValue does not vanish at the section. A normal load's moment
// term (r - t) * L is 0 there, so that line only has a kink.
bool jumpsAtSection(int16_t quantity, int16_t component) {
    return (quantity == influenceAxialForce && component == unitLoadTangential) ||
           (quantity == influenceShearForce && component == unitLoadNormal) ||
           (quantity == influenceBendingMoment && component == unitLoadMoment);
}

}  // namespace

std::vector<InfluenceElementLine> computeInfluenceLine() {
    InfluenceLineSettings& s = influenceLineSettings;
    UnitLoadRun& run = unitLoadRun;
    std::vector<InfluenceElementLine> lines;
    bool reaction = isReactionQuantity(s.quantity);
    if (reaction ? !s.pickedNode : !s.pickedElement) return lines;
    PickedMember picked;
    if (!reaction) {
        picked = describeMember(s.pickedElement);
        if (picked.L <= 0.0) return lines;
        // Has to precede the stations, which take the section from sectionRatio.
        s.sectionRatio = s.measure == 1 ? s.sectionPosition / picked.L : s.sectionPosition;
        if (s.sectionRatio < 0.0 || s.sectionRatio > 1.0) return lines;
    }
    // The stations in the order of the cases: elements in table order, each one's in turn.
    run.stations.clear();
    run.component = s.unitForceComponent;
    run.observedMember = reaction ? nullptr : s.pickedElement;
    run.observedNode = reaction ? s.pickedNode : nullptr;
    std::vector<Element*> members;
    std::vector<int32_t> sectionIndices;
    collectAnalysisElements();
    numberLineElementsAndNodes();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (!element || !isNumberedLineElement(element)) continue;
        int32_t index;
        std::vector<double> stations = computeInfluenceStations(element, s.segmentCount, &index);
        for (double t : stations) run.stations.push_back({element, t});
        members.push_back(element);
        sectionIndices.push_back(index);
    }
    if (!solveUnitLoadCases()) return lines;
    int32_t c = 0;
    bool jumps = jumpsAtSection(s.quantity, s.unitForceComponent);
    for (size_t k = 0; k < members.size(); ++k) {
        InfluenceElementLine line{members[k], {}, 0.0};
        int32_t index = sectionIndices[k];
        double L = 0.0, axes[3][3];
        computeLineElementGeometry(members[k], axes, &L);
        for (int32_t i = 0; c < (int32_t)run.stations.size() && run.stations[(size_t)c].member == members[k]; ++i, ++c) {
            double t = run.stations[(size_t)c].ratio;
            bool onPicked = index >= 0;
            // On the picked member the stations up to and including the section have the load
            // before it.
            line.points.push_back({t, caseValue(s.quantity, picked, c, onPicked && i <= index)});
            // A second ordinate at the same ratio, with the load just past the section, draws the
            // step. Its width is zero, so the area does not change.
            if (onPicked && i == index && jumps) line.points.push_back({t, caseValue(s.quantity, picked, c, false)});
        }
        for (size_t p = 1; p < line.points.size(); ++p)
            line.area += 0.5 * (line.points[p - 1].value + line.points[p].value) * (line.points[p].ratio - line.points[p - 1].ratio);
        // The trapezoids were summed over the ratio, so the length is applied once at the end. A
        // mid-span moment on a simple span of 4 with 2 segments gives (0.25 + 0.25) * 4 = 2.
        line.area *= L;
        lines.push_back(std::move(line));
    }
    return lines;
}

void measureInfluenceMembers(double* longest, double* unitDeflection) {
    *longest = *unitDeflection = 0.0;
    collectAnalysisElements();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        MemberSection section{};
        int16_t type = 0;
        double axes[3][3], L;
        if (!element || element->nodeCount < 2 || !getMemberSection(element, &section, &type) ||
            !isTrussOrFrameType((ElementTypeCode)type) || !computeLineElementGeometry(element, axes, &L))
            continue;
        *longest = std::max(*longest, L);
        // Trusses count for the longest member only; a deflection needs bending stiffness, and a
        // zero E * Iz would divide by zero.
        if (!isTrussType((ElementTypeCode)type) && section.E * section.Iz > 0.0)
            *unitDeflection = std::max(*unitDeflection, L * L * L / (48 * section.E * section.Iz));
    }
}

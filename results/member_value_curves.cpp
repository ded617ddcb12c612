// Sampled value curves of the chosen member component.
#include "results/member_value_curves.h"

#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "analysis/elements/shape_functions.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "results/member_diagram_sides.h"
#include "results/member_diagrams.h"
#include "results/deformed_shape.h"
#include "results/member_section_results.h"

#include <algorithm>
#include <cmath>

// Samples one chosen member component (a force, moment, stress resultant or displacement) into
// curves of points whose ratio runs from 0 at the member's start to 1 at its end.
// computeMemberComponentValues sizes the shared tables, settles the drawing sides where needed,
// fills the curves of the counted line elements and then turns to the embedded bars. The force and
// moment builders share one sampler, which places a pair of points at a jump. memberCurveOf and
// memberDisplacementCurveOf hand out pointers into the tables, so the computation must have run
// first, and the interpolators read values between the points.
MemberComponentCurves memberComponentCurves{};

namespace {

// Where the shear k changes sign between the sample positions, the moment it carries
// turns: the bisected zero joins the positions.
void addZeroShearPoints(int32_t e, int16_t k, double L, std::vector<double>* xs) {
    // The walk runs over a sorted copy because xs grows inside the loop. Zeros are appended at the
    // end of xs, so the caller has to sort it again and drop duplicates.
    std::vector<double> base(*xs);
    std::sort(base.begin(), base.end());
    for (size_t i = 1; i < base.size(); ++i) {
        double a = base[i - 1], b = base[i];
        // Takes the value just right of a and just left of b, so that a jump under a load at
        // either position is not mistaken for a sign change inside the interval.
        double va = computeMemberDiagramValue(e, k, a, true), vb = computeMemberDiagramValue(e, k, b, false);
        // A shear of exactly zero at an end gives a product of 0 and is skipped: that position is
        // a sample already.
        if (b - a <= 1e-12 * L || va * vb >= 0.0) continue;
        // An interval of L / 64 shrinks below 1e-14 L after about 41 halvings; the limit of 100
        // ends the loop if rounding stops it from shrinking further.
        for (int n = 0; n < 100 && b - a > 1e-14 * L; ++n) {
            const double m = 0.5 * (a + b), vm = computeMemberDiagramValue(e, k, m, true);
            // a stays on the side that has the sign of va. With a shear of 6 at 0 falling straight
            // to -2 at 4, the middle 2 gives 2 and a moves there; the next middle 3 gives 0, which
            // counts as positive, so a moves to 3 and b closes in on it.
            if ((vm < 0) == (va < 0)) a = m, va = vm;
            else b = m;
        }
        xs->push_back(0.5 * (a + b));
    }
}

// Also false for an element that has no property set in the current stage.
bool isSpaceMember(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    return set && set->elementType == elementFrame3d;
}

bool isFrameMember(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    return set && isFrameType(set->elementType);
}

// The member carries a distributed load whose component c is not the same all along it.
bool hasVaryingLoad(int32_t e, int16_t c) {
    for (int32_t k = 0; k < memberLoadPieceCount; ++k) {
        const MemberLoadPiece& p = memberLoadPieces[k];
        if (p.member != e || p.shape != memberLoadDistributed) continue;
        // The three values of the load's component c along its piece; the second and third are
        // each compared with the first.
        const double* q = p.q[c];
        // The tolerance is relative to the largest value, so it works in any unit. Values 10, 12,
        // 14 vary; three zeros give 0 > 0 and count as constant.
        const double size = std::max({std::fabs(q[0]), std::fabs(q[1]), std::fabs(q[2])});
        if (std::fabs(q[1] - q[0]) > 1e-12 * size || std::fabs(q[2] - q[0]) > 1e-12 * size) return true;
    }
    return false;
}

bool hasDistributedLoad(int32_t e, int16_t c) {
    for (int32_t k = 0; k < memberLoadPieceCount; ++k) {
        const MemberLoadPiece& p = memberLoadPieces[k];
        // One nonzero value is enough, so unlike hasVaryingLoad this also accepts a constant load.
        if (p.member == e && p.shape == memberLoadDistributed && (p.q[c][0] != 0 || p.q[c][1] != 0 || p.q[c][2] != 0))
            return true;
    }
    return false;
}

bool countsBySelection(const Element* element) {
    // The selection matters only while both the selected-members display and the scaling from
    // selected members are on; otherwise each member counts.
    if (isSelectedMembersOnlyActive() && diagramDisplayOptions.scaleFromSelectedMembers) return element->selected != 0;
    return true;
}

bool elementCounts(const Element* element) {
    if (!element || element->destroyed || !isLineElementProperty(element, 1)) return false;
    return countsBySelection(element);
}

bool embeddedMemberCounts(const EmbeddedBarRecord* r) {
    const Element* bar = r ? r->barElement : nullptr;
    if (!bar || bar->destroyed || r->pieceCount <= 0 || !isEmbeddedProperty(bar, 1)) return false;
    return countsBySelection(bar);
}

MemberValueCurve* slotOf(int32_t e, int slot) {
    MemberComponentCurves& t = memberComponentCurves;
    // Any slot other than 0 and 1 means the third table, so callers must check the slot, and e
    // against the table size, beforehand.
    std::vector<MemberValueCurve>& curves = slot == 0 ? t.componentCurve : slot == 1 ? t.maxEnvelope : t.minEnvelope;
    // The pointer leads into a vector that the next computation may resize; it must not be kept
    // beyond that.
    return &curves[(size_t)e];
}

bool isDisplacementCode(int16_t code) { return code >= componentDisplacementX && code <= componentDisplacementNorm; }

// The curves of the embedded members: the axial force, its stress or the displacements;
// other components leave the curves they have as they were. Only the counted members
// keep curves, so that none outlives its element.
void computeEmbeddedMemberValues(int16_t code) {
    MemberComponentCurves& t = memberComponentCurves;
    // Has to come before the loop and the count test below, which read the bar records this
    // rebuilds.
    if (embeddedBarsStale) buildAllEmbeddedBars();
    // The forces are loaded for the two axial codes alone, as the test stops early for others. If
    // loading fails, force is false and the bars keep their earlier curves.
    const bool force = (code == componentAxialForce || code == componentAxialStress) && loadEmbeddedMemberForces();
    const bool moved = isDisplacementCode(code);
    // The hosts' nodes move as the shown step moved them.
    if (moved && embeddedBarCount > 0 && deformedShapeSource == 0) computeNodalDisplacements(6000);
    std::unordered_map<const Element*, MemberValueCurve> curves;
    std::unordered_map<const Element*, MemberDisplacementCurve> displacements;
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        if (!embeddedMemberCounts(r)) continue;
        const Element* bar = r->barElement;
        // References into an unordered_map stay valid while later bars are inserted, so curve and
        // displacement can be held together.
        MemberValueCurve& curve = curves[bar];
        MemberDisplacementCurve& displacement = displacements[bar];
        // The earlier curve is moved over before any refill, which is what preserves it when this
        // component fills neither kind.
        if (auto kept = t.embeddedCurve.find(bar); kept != t.embeddedCurve.end()) curve.swap(kept->second);
        if (auto kept = t.embeddedDisplacement.find(bar); kept != t.embeddedDisplacement.end())
            displacement.swap(kept->second);
        if (force) fillEmbeddedBarForceCurve(r, &curve);
        if (moved) fillEmbeddedBarDisplacementCurve(r, &displacement);
    }
    // Whatever the old maps still hold, such as curves of bars that no longer count, is released
    // when the local maps go out of scope.
    t.embeddedCurve.swap(curves);
    t.embeddedDisplacement.swap(displacements);
}

}  // namespace

double memberCurveSampleStep(double L) {
    const double step = computeDiagramSampleStep();
    // Without a positive diagram step the member is cut into 64 parts: a length of 6.4 gives a
    // step of 0.1.
    return step > 0.0 ? step : L / 64.0;
}

MemberValueCurve sampleMemberComponentCurve(int32_t e, int16_t component, double step, int32_t tag) {
    MemberValueCurve curve;
    double axes[3][3], L = 0.0;
    // An element number out of range, a failed geometry or a length of zero yields an empty curve,
    // which the interpolator reads as 0.
    if (e < 0 || e >= lineElementCount || !computeLineElementGeometry(numberedLineElements[e], axes, &L) || L <= 0.0)
        return curve;
    // Used to size the position buffer. A length of 10 with step 3 gives 4 runs; a step of 0 means
    // one run from end to end. Each load piece adds room for two more positions.
    const double runs = step > 0.0 ? std::min(4096.0, std::ceil(L / step)) : 1.0;
    std::vector<double> xs((size_t)runs + 2 * (size_t)memberLoadPieceCount + 64);
    // The sampler is told the room available and returns how many positions it wrote; the resize
    // cuts off the rest.
    xs.resize((size_t)sampleMemberPositions(e, step > 0.0 ? step : L, xs.data(), (int32_t)xs.size()));
    // A moment about y turns where the shear along z is zero.
    if (component == 4) {
        // Component 2 is the shear along z. The zeros are added at the end, so sorting must
        // precede unique, which compares neighbours only.
        addZeroShearPoints(e, 2, L, &xs);
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end(), [&](double a, double b) { return std::fabs(a - b) <= 1e-12 * L; }),
                 xs.end());
    }
    // Diagrams step only under concentrated loads: elsewhere one value is both sides'.
    std::vector<double> steps;
    // Distributed loads set this flag too, since they bend the diagram, but they add no entry to
    // steps.
    bool loaded = false;
    for (int32_t k = 0; k < memberLoadPieceCount; ++k) {
        if (memberLoadPieces[k].member != e) continue;
        loaded = true;
        if (memberLoadPieces[k].shape != memberLoadDistributed) steps.push_back(memberLoadPieces[k].x0);
    }
    curve.reserve(xs.size() + steps.size());
    // Without loads on it a member's forces run straight from one end's value to the
    // other's: the many positions of a traveling load leave most members so.
    if (!loaded) {
        // The start value is taken right of the start. With 2 at the start and 8 at the end, a
        // position at a quarter of the length gets 2 + 6 * 0.25 = 3.5.
        const double first = computeMemberDiagramValue(e, component, 0.0, true);
        const double rise = computeMemberDiagramValue(e, component, L, true) - first;
        for (double x : xs) curve.push_back({x / L, first + rise * (x / L), tag});
        // x / L may miss 1 by a rounding error; the exact value lets buildMemberForceCurve
        // recognise the end point.
        if (!curve.empty()) curve.back().ratio = 1.0;
        return curve;
    }
    for (double x : xs) {
        // A sample a rounding error off a load stands for the load's own place: only
        // there do the two sides differ.
        const auto load = std::find_if(steps.begin(), steps.end(), [&](double s) { return std::fabs(s - x) <= 1e-12 * L; });
        if (load != steps.end()) {
            // Snapping to the load's own coordinate makes the left and right evaluations fall on
            // the two sides of the jump.
            x = *load;
            const double left = computeMemberDiagramValue(e, component, x, false);
            const double right = computeMemberDiagramValue(e, component, x, true);
            // A jump becomes two points of equal ratio, the left value first: a shear going from 5
            // to -3 at midspan gives (0.5, 5), (0.5, -3). The order matters to interpolation and
            // drawing alike. Equal sides leave one point.
            if (left != right) curve.push_back({x / L, left, tag});
            curve.push_back({x / L, right, tag});
            continue;
        }
        curve.push_back({x / L, computeMemberDiagramValue(e, component, x, true), tag});
    }
    if (!curve.empty()) curve.back().ratio = 1.0;
    return curve;
}

double interpolateValueCurve(const MemberValueCurve& curve, double ratio) {
    if (curve.empty()) return 0.0;
    // i becomes the first point beyond ratio, which requires ascending ratios. Both points of a
    // jump are passed when ratio equals theirs, so the value right of the jump is the one used
    // there.
    size_t i = 0;
    while (i < curve.size() && curve[i].ratio <= ratio) ++i;
    // Ratios outside the curve take the nearest end value; nothing is extrapolated.
    if (i == 0) return curve.front().value;
    if (i == curve.size()) return curve.back().value;
    const MemberValuePoint &a = curve[i - 1], &b = curve[i];
    const double d = b.ratio - a.ratio;
    // Avoids dividing by a tiny gap; between such close points the mean stands in for both.
    if (d < 1e-5) return 0.5 * (a.value + b.value);
    // Between (0.25, 4) and (0.75, 8), a ratio of 0.5 gives 4 + 0.25 / 0.5 * 4 = 6.
    return a.value + (ratio - a.ratio) / d * (b.value - a.value);
}

void buildMemberForceCurve(const Element* element, MemberValueCurve* curve, int16_t c) {
    if (!curve || !element) return;
    // Trusses carry no shear.
    if (c >= 1 && !isFrameMember(element)) return;
    const bool space = isSpaceMember(element);
    // Component 2 is the shear along z, which only space frames have; in a plane frame the same
    // number means the bending moment, see buildMemberMomentCurve.
    if (c == 2 && !space) return;
    double axes[3][3], L = 0.0;
    const int32_t e = element->lineElementNumber;
    if (!computeLineElementGeometry(element, axes, &L) || L <= 0.0) return;
    // Straight between the loads unless a distributed load varies along the member.
    const bool straight = !hasVaryingLoad(e, c);
    *curve = sampleMemberComponentCurve(e, c, straight ? 0.0 : memberCurveSampleStep(L), -1);
    // Under a varying load the force is curved, so its samples all stay.
    if (!straight) return;
    // A straight run needs no points between its loads.
    auto atLoad = [&](double ratio) {
        // Both ends are kept whether or not a load stands there. This relies on the sampler having
        // set the last ratio to exactly 1.
        if (ratio <= 0.0 || ratio >= 1.0) return true;
        for (int32_t k = 0; k < memberLoadPieceCount; ++k) {
            const MemberLoadPiece& p = memberLoadPieces[k];
            // Load positions are lengths, so the ratio is scaled back by L. On a member of length
            // 8 with a constant load from 2 to 6, the points at 0, 0.25, 0.75 and 1 remain.
            if (p.member == e && (std::fabs(p.x0 - ratio * L) <= 1e-12 * L || std::fabs(p.x1 - ratio * L) <= 1e-12 * L))
                return true;
        }
        return false;
    };
    // remove_if keeps the order, and the two points of a jump share a ratio, so they survive
    // together.
    curve->erase(std::remove_if(curve->begin(), curve->end(), [&](const MemberValuePoint& p) { return !atLoad(p.ratio); }),
                 curve->end());
}

void buildMemberMomentCurve(const Element* element, MemberValueCurve* curve, int16_t m) {
    if (!curve || !element || !getPropertySetInCurrentStage(element)) return;
    const bool space = isSpaceMember(element);
    // The diagram component and the shear that drives it.
    int16_t component = -1, shear = -1;
    if (space) {
        // Space frames number their components apart from plane ones: a request for 2 becomes 5,
        // driven by shear 1; 4 is driven by shear 2; torsion, 3, has no driving shear.
        component = m == 2 ? 5 : m;
        shear = component == 5 ? 1 : component == 4 ? 2 : -1;
    } else if (m == 2 || m == 5) {
        // In a plane member 2 and 5 both mean its single bending moment, stored as component 2.
        component = 2, shear = 1;
    }
    // A plane member has no counterpart to torsion or to the moment about y.
    if (component < 0) return;
    double axes[3][3], L = 0.0;
    const int32_t e = element->lineElementNumber;
    if (!computeLineElementGeometry(element, axes, &L) || L <= 0.0) return;
    // Even a constant load across the member curves the moment, so the test is for any distributed
    // load, not a varying one. Without it the moment is straight between loads and step 0
    // suffices.
    const double step = shear >= 0 && hasDistributedLoad(e, shear) ? memberCurveSampleStep(L) : 0.0;
    *curve = sampleMemberComponentCurve(e, component, step, -1);
    const std::vector<uint8_t>& flipped = memberComponentCurves.drawingSideFlipped;
    // The sign turns after sampling, so the search for zero shear works on the unturned diagram. A
    // member beyond the end of the list is left as sampled.
    if ((size_t)e < flipped.size() && flipped[(size_t)e])
        for (MemberValuePoint& p : *curve) p.value = -p.value;
}

void computeMemberComponentValues() {
    const char* names[memberComponentListRoom];
    int16_t count = 0;
    listMemberComponentNames(names, &count);
    // With no component on offer the tables stay as they are.
    if (count == 0) return;
    MemberComponentCurves& t = memberComponentCurves;
    const size_t n = (size_t)std::max<int32_t>(lineElementCount, 0);
    // Resizing keeps old curves in place, so a table entry alone does not prove that it belongs to
    // this computation; readers must consult hasCurve.
    t.componentCurve.resize(n), t.maxEnvelope.resize(n), t.minEnvelope.resize(n), t.displacementCurve.resize(n);
    // Elements renumber with the model: only this computation's members have curves.
    t.hasCurve.assign(n, 0);
    const int16_t code = currentMemberComponent;
    switch (code) {
    case componentShearY: case componentShearZ: case componentBendingMoment: case componentMomentY:
    case componentMomentZ: {
        MemberDrawingSides sides;
        // Must precede the loop below, because buildMemberMomentCurve reads the flipped sides
        // while it fills each curve.
        settleMemberDrawingSides(&sides);
        t.drawingSideFlipped = sides.flipped;
        break;
    }
    default: break;
    }
    for (int32_t e = 0; e < lineElementCount && numberedLineElements; ++e) {
        const Element* element = numberedLineElements[e];
        if (!elementCounts(element)) continue;
        // Set before the curve is built: it says that the member counts, and its curve may still
        // be empty.
        t.hasCurve[(size_t)e] = 1;
        MemberValueCurve* curve = slotOf(e, 0);
        // A stress code shares the curve of the force or moment behind it; the points hold that
        // resultant.
        switch (code) {
        case componentAxialForce: case componentAxialStress: buildMemberForceCurve(element, curve, 0); break;
        case componentShearY: case componentShearStressXY: buildMemberForceCurve(element, curve, 1); break;
        case componentShearZ: case componentShearStressXZ: buildMemberForceCurve(element, curve, 2); break;
        case componentBendingMoment: case componentBendingStress: buildMemberMomentCurve(element, curve, 2); break;
        case componentTorsionMoment: case componentTorsionStress: buildMemberMomentCurve(element, curve, 3); break;
        case componentMomentY: case componentBendingStressY: buildMemberMomentCurve(element, curve, 4); break;
        case componentMomentZ: case componentBendingStressZ: buildMemberMomentCurve(element, curve, 5); break;
        case componentCombinedStress:
            // For combined stresses the envelope tables serve as extra storage: the axial force is
            // in slot 0 and the bending moment in slot 1.
            buildMemberForceCurve(element, curve, 0);
            buildMemberMomentCurve(element, slotOf(e, 1), 2);
            break;
        case componentSpaceCombinedStress:
            // Here slot 0 holds the axial force, slot 1 the moment about y and slot 2 the moment
            // about z; readers of memberCurveOf must use the same order.
            buildMemberForceCurve(element, curve, 0);
            buildMemberMomentCurve(element, slotOf(e, 1), 4);
            buildMemberMomentCurve(element, slotOf(e, 2), 5);
            break;
        default:
            if (isDisplacementCode(code)) buildMemberDisplacementCurve(element, &t.displacementCurve[(size_t)e]);
            break;
        }
    }
    // Embedded bars are kept by element pointer, not by line number, so they are handled outside
    // the loop above.
    computeEmbeddedMemberValues(code);
}

void fillEmbeddedBarForceCurve(const EmbeddedBarRecord* bar, MemberValueCurve* curve) {
    if (!bar || !curve) return;
    double axes[3][3], L = 0.0;
    // Cleared ahead of the remaining checks, so a bar without results ends with an empty curve and
    // not with old values.
    curve->clear();
    if (!bar->resultArrays[0] || !computeLineElementGeometry(bar->barElement, axes, &L) || L <= 0.0) return;
    // Three pieces have four stations, hence <=; boundaries and the result array both need
    // pieceCount + 1 entries. The clamp removes rounding beyond the member's ends.
    for (int32_t j = 0; j <= bar->pieceCount; ++j)
        curve->push_back({std::clamp(bar->boundaries[j] / L, 0.0, 1.0), bar->resultArrays[0][j], -1});
}

namespace {

// The displacement of a station from the host of the piece on one side of it.
bool stationDisplacement(const EmbeddedBarRecord* bar, int32_t piece, int end, double d[3]) {
    // An index outside the pieces is an expected case: the last station has no piece after it, and
    // the caller then tries the one before.
    if (piece < 0 || piece >= bar->pieceCount || !bar->hosts || !bar->pieceNaturalCoordinates) return false;
    const Element* host = bar->hosts[piece];
    const PropertySet* set = host ? getPropertySetOfObject(host) : nullptr;
    if (!set || host->nodeCount > 20) return false;
    ShapeFunctionRecord record;
    if (!evaluateShapeFunctionsByType(set->elementType, host->nodeCount, bar->pieceNaturalCoordinates[piece][end], 1,
                                      &record))
        return false;
    d[0] = d[1] = d[2] = 0.0;
    for (int16_t a = 0; a < host->nodeCount; ++a) {
        double u[3];
        getNodeDisplacement(host->nodes[a]->index, u);
        // Each node's displacement is weighted by its shape function at the station: weights 0.25
        // and 0.75 on movements 4 and 8 give 7.
        for (int i = 0; i < 3; ++i) d[i] += record.entries[a][0] * u[i];
    }
    return true;
}

}  // namespace

void fillEmbeddedBarDisplacementCurve(const EmbeddedBarRecord* bar, MemberDisplacementCurve* curve) {
    if (!bar || !curve) return;
    double axes[3][3], L = 0.0;
    curve->clear();
    if (!computeLineElementGeometry(bar->barElement, axes, &L) || L <= 0.0) return;
    // Each inner station is the start (0) of piece j and the end (1) of piece j - 1, so either
    // host can supply its movement. If neither does, the station is left out and interpolation
    // spans the gap.
    for (int32_t j = 0; j <= bar->pieceCount; ++j) {
        // The hosts supply the three translations; the rotations in the last three entries stay
        // zero.
        MemberDisplacementPoint p{std::clamp(bar->boundaries[j] / L, 0.0, 1.0), {0, 0, 0, 0, 0, 0}};
        // The piece after the station, else the one before it.
        if (stationDisplacement(bar, j, 0, p.values) || stationDisplacement(bar, j - 1, 1, p.values))
            curve->push_back(p);
    }
}

bool interpolateDisplacementCurve(const MemberDisplacementCurve& curve, double ratio, double values[6]) {
    // On false the caller's values are untouched.
    if (curve.empty()) return false;
    size_t i = 0;
    while (i < curve.size() && curve[i].ratio <= ratio) ++i;
    // Before the first point or after the last, a and b are the same point, which holds the end
    // values constant.
    const MemberDisplacementPoint& a = curve[i == 0 ? 0 : i - 1];
    const MemberDisplacementPoint& b = curve[i == curve.size() ? i - 1 : i];
    const double d = b.ratio - a.ratio;
    // For points closer than 1e-5 the earlier one is taken, where interpolateValueCurve takes the
    // mean.
    const double f = i == 0 || i == curve.size() || d < 1e-5 ? 0.0 : (ratio - a.ratio) / d;
    for (int k = 0; k < 6; ++k) values[k] = (1.0 - f) * a.values[k] + f * b.values[k];
    return true;
}

void buildMemberDisplacementCurve(const Element* element, MemberDisplacementCurve* curve) {
    if (!element || !curve) return;
    curve->clear();
    double axes[3][3], L = 0.0, rho[2][3];
    const int32_t e = element->lineElementNumber;
    if (!isNumberedLineElement(element) || !computeLineElementGeometry(element, axes, &L) || L <= 0.0 ||
        !memberEndRotations(e, rho))
        return;
    // A truss runs straight between its ends.
    const double step = isFrameMember(element) ? memberCurveSampleStep(L) : L;
    // The small deduction keeps a rounding error from adding a run: a quotient of 64.0000000001
    // gives 64, not 65.
    const int32_t runs = (int32_t)std::min(4096.0, std::ceil(L / step - 1e-9));
    curve->reserve((size_t)runs + 1);
    for (int32_t k = 0; k <= runs; ++k) {
        // The last station is placed at 1 outright, as the step need not divide the length: length
        // 10 with step 4 gives 0, 0.4, 0.8 and 1.
        const double t = k == runs ? 1.0 : k * step / L;
        MemberDisplacementPoint p{t, {0, 0, 0, 0, 0, 0}};
        double value = 0.0;
        if (!computeMemberDeflection(e, t * L, p.values, &value)) continue;
        // Rotations vary linearly between the two end rotations; a quarter of the way along, they
        // are 0.75 of the first plus 0.25 of the second.
        for (int c = 0; c < 3; ++c) p.values[3 + c] = (1.0 - t) * rho[0][c] + t * rho[1][c];
        curve->push_back(p);
    }
    if (!curve->empty()) curve->back().ratio = 1.0;
}

const MemberDisplacementCurve* memberDisplacementCurveOf(const Element* element) {
    const MemberComponentCurves& t = memberComponentCurves;
    if (!element) return nullptr;
    if (isNumberedLineElement(element)) {
        const size_t e = (size_t)element->lineElementNumber;
        // Null for a member left out of the last computation. A counted member can still return an
        // empty curve when the component is not a displacement.
        return e < t.hasCurve.size() && t.hasCurve[e] && e < t.displacementCurve.size() ? &t.displacementCurve[e] : nullptr;
    }
    auto found = t.embeddedDisplacement.find(element);
    return found == t.embeddedDisplacement.end() ? nullptr : &found->second;
}

const MemberValueCurve* memberCurveOf(const Element* element, int slot) {
    if (!element || slot < 0 || slot > 2) return nullptr;
    const int32_t e = element->lineElementNumber;
    const MemberComponentCurves& t = memberComponentCurves;
    if (!isNumberedLineElement(element)) {
        auto found = t.embeddedCurve.find(element);
        // Embedded bars have a single curve, so slots 1 and 2 give null for them.
        return slot == 0 && found != t.embeddedCurve.end() ? &found->second : nullptr;
    }
    // These checks supply the bounds that slotOf relies on.
    if (e < 0 || (size_t)e >= t.hasCurve.size() || !t.hasCurve[(size_t)e]) return nullptr;
    return slotOf(e, slot);
}

// The quantities of the house from its definition and its generated frame lists.
// LEAST: the end-wall, bracer and column members enter the gate figures and the pipe
// classes from the secondary member lists, which the frame build does not fill yet.
#include "greenhouse/greenhouse_quantities.h"

#include "attributes/records/property_set_records.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/member_clamps.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "platform/notices.h"

#include <cmath>

// Works out the house's bill of quantities in one pass and leaves it in a shared global.
// computeGreenhouseQuantities clears that record, takes sizes, weights and shadow from the
// definition, and measures rafters and areas on the first generated frame. Angles, clamps and pipe
// classes follow only when a frame is in the model, and costs come last because they multiply the
// weights, areas and clamp counts already stored. The helpers read the frame lists through bounds
// checks, so a list that does not exist adds 0 instead of being indexed.
GreenhouseQuantities greenhouseQuantities;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degreesPerRadian = 180.0 / pi;

// A negative list number, a list past memberListCount or a frame past the list's count gives null,
// which chainLength turns into 0. Callers can therefore pass a list the house does not have.
const Curve* frameCurve(int16_t list, int16_t frame) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || list >= f.memberListCount || frame < 0 || frame >= f.frameMemberCounts[list]) return nullptr;
    return f.frameMembers[list][frame];
}
double chainLength(const Curve* curve) { return curve ? memberChainLength(curve) : 0.0; }

double firstFrameLength(int16_t list) { return chainLength(frameCurve(list, 0)); }

int16_t clampsOn(const Curve* purlin) { return countClampsOnMember(purlin); }
// Unlike clampsOn, this counts nothing unless the purlin's clamp entry has a clampSet.
int16_t clampsOnEntry(const Curve* purlin) {
    return purlin && findMemberClampEntry(purlin).clampSet ? clampsOn(purlin) : 0;
}

// The purlins of a list; `dropLast` leaves the one the next list shares.
template <typename Visit>
void forPurlins(int16_t list, bool dropLast, Visit visit) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || list >= f.memberListCount) return;
    // An empty list with dropLast gives n = -1, so the loop does not run.
    const int16_t n = (int16_t)(f.longitudinalMemberCounts[list] - (dropLast ? 1 : 0));
    for (int16_t k = 0; k < n; ++k) visit(f.longitudinalMembers[list][k]);
}

// The first line element of the first segment stands for the whole chain; the sets of later
// segments are not looked at. Null when that segment has no line elements.
const PropertySet* curveSet(const Curve* curve) {
    return curve && curve->lineElementCount > 0 ? curve->lineElements[0]->propertySet : nullptr;
}

// The entrance frame's lintels, posts and their members of one length are billed as one pipe.
bool sameBilledKind(int16_t property, int16_t other) {
    return property == other || (endWallClassLabel(property) >= 0 && endWallClassLabel(other) >= 0);
}

// Files one member under the first class that matches in both kind and length, or opens a new
// class. A class keeps the length of the member that opened it, so the order of the calls decides
// the lengths shown. The tolerance is half a per cent of the new member's length: at 2.00 it joins
// a class between 1.99 and 2.01, both ends excluded.
void addToPipeClasses(const Curve* curve, double added) {
    PipeBreakdown& b = greenhouseQuantities.breakdown;
    const PropertySet* set = curveSet(curve);
    if (!set) return;
    const int16_t property = indexOfPropertySet(set);
    const double l = chainLength(curve) + added;
    for (int16_t k = 0; k < b.count; ++k)
        if (std::fabs(l - b.classes[k].length) < 0.005 * l && sameBilledKind(b.classes[k].propertySet, property)) {
            ++b.classes[k].count;
            return;
        }
    if (b.count < pipeClassCapacity) {
        b.classes[b.count++] = PipeClass{property, l, 1};
        return;
    }
    // With all 13 classes taken, a member that matches none is left out of the breakdown, while
    // members of the known classes are still counted.
    if (!b.limitReported) showNotice("Number of property classes exceeds the limit\n");
    b.limitReported = 1;
}

// Classes appear in the order their first member is met: walls, roofs, purlins, then the secondary
// members. Only the count is reset, since rows at or past it are not read.
void rebuildPipeClasses() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    greenhouseQuantities.breakdown.count = 0;
    const double under = firstFrameLength(f.leftUndergroundList) + firstFrameLength(f.rightUndergroundList);
    for (int16_t list : {leftWallList, f.rightWallList})
        for (int16_t i = 0; list >= 0 && list < f.memberListCount && i < f.frameMemberCounts[list]; ++i)
            addToPipeClasses(f.frameMembers[list][i], under);
    for (int16_t list : {leftRoofList, f.rightRoofList})
        for (int16_t i = 0; list >= 0 && list < f.memberListCount && i < f.frameMemberCounts[list]; ++i)
            addToPipeClasses(f.frameMembers[list][i], 0);
    auto add = [](const Curve* c) { addToPipeClasses(c, 0); };
    // The wall lists and the right roof list drop their last purlin because another list also
    // holds it. The left roof list keeps its last one, the crest, so each shared purlin is billed
    // once.
    forPurlins(leftWallList, true, add);
    forPurlins(f.rightWallList, true, add);
    forPurlins(leftRoofList, false, add);
    forPurlins(f.rightRoofList, true, add);
    forPurlins(f.leftUndergroundList, false, add);
    forPurlins(f.rightUndergroundList, false, add);
    const SecondaryMembers& m = f.secondary;
    for (const std::vector<Curve*>& slot : m.endWallSlots)
        for (const Curve* c : slot) add(c);
    for (const Curve* c : m.bracers) add(c);
    for (const Curve* c : m.additionalColumns) add(c);
    if (isUndergroundRafterExtended())
        for (const Curve* c : m.additionalUndergroundColumns) add(c);
}

// Both angles stay 0 unless the last left roof member is an arc and the first left wall exists.
// The comparisons are written as !(x > 0) so that a NaN radius or run also stops the calculation
// before the division.
void computeAngles(GreenhouseQuantities& q) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    q.crestAngle = q.eaveAngle = 0;
    const Curve* arc = frameCurve(leftRoofList, (int16_t)(f.frameCount - 1));
    const Curve* wall = frameCurve(leftWallList, 0);
    if (!arc || arc->kind != curveAcuteArc || !wall) return;
    const double* c = arc->controlPoints[0];
    const double r = arc->geometryValues[curveFirstRadius];
    if (!(r > 0)) return;
    const double *b = arc->endPoints[0]->coordinates, *e = arc->endPoints[1]->coordinates;
    q.crestAngle = 180 - 2 * std::atan((e[0] - c[0]) / r) * degreesPerRadian;
    const double *p0 = wall->endPoints[0]->coordinates, *p1 = wall->endPoints[1]->coordinates;
    const double run = std::hypot(p1[0] - p0[0], p1[1] - p0[1]);
    if (!(run > 0)) return;
    // Held to -1..1 because rounding could push the ratio just outside, where asin gives NaN.
    const double up = std::fmax(-1.0, std::fmin(1.0, (b[1] - c[1]) / r));
    // The wall's lean from the vertical, less the angle at which the arc's start stands above its
    // centre. An upright wall with the arc starting level with its centre gives 180; a start half
    // a radius higher gives 180 - 30 = 150.
    q.eaveAngle = 180 + (std::asin((p0[0] - p1[0]) / run) - std::asin(up)) * degreesPerRadian;
}

// Two separate tallies. The total counts wall and roof purlins whether or not they have a clamp
// set; the normal and disaster-resistant figures count only purlins with one, over every list. The
// total therefore need not equal the sum of the other two.
void computeClamps(GreenhouseQuantities& q) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    int32_t total = 0;
    auto count = [&](const Curve* c) { total += clampsOn(c); };
    forPurlins(leftWallList, true, count);
    forPurlins(f.rightWallList, true, count);
    forPurlins(leftRoofList, false, count);
    forPurlins(f.rightRoofList, true, count);
    // The crest and the first purlins of the roof halves take the disaster-resistant ones.
    int32_t disaster = 0;
    const int16_t leftRoofPurlins = f.memberListCount > leftRoofList ? f.longitudinalMemberCounts[leftRoofList] : 0;
    if (leftRoofPurlins > 0) {
        disaster += clampsOnEntry(f.longitudinalMembers[leftRoofList][leftRoofPurlins - 1]);
        disaster += clampsOnEntry(f.longitudinalMembers[leftRoofList][0]);
    }
    if (f.rightRoofList >= 0 && f.rightRoofList < f.memberListCount && f.longitudinalMemberCounts[f.rightRoofList] > 0)
        disaster += clampsOnEntry(f.longitudinalMembers[f.rightRoofList][0]);
    int32_t clamped = 0;
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t k = 0; k < f.longitudinalMemberCounts[list]; ++k) {
            const Curve* c = f.longitudinalMembers[list][k];
            // A purlin two lists share is counted with the first.
            bool seen = false;
            for (int16_t l = 0; l < list && !seen; ++l)
                for (int16_t j = 0; j < f.longitudinalMemberCounts[l] && !seen; ++j)
                    seen = f.longitudinalMembers[l][j] == c;
            if (!seen) clamped += clampsOnEntry(c);
        }
    q.totalClamps = (int16_t)total;
    q.disasterClamps = (int16_t)disaster;
    // Both terms come from clampsOnEntry, so the difference is what remains after the crest and
    // first roof purlins are taken out.
    q.normalClamps = (int16_t)(clamped - disaster);
}

}  // namespace

// The first matching entry wins if two of the three kinds use the same set. Kinds without a set
// are skipped, and a negative position matches nothing.
int16_t endWallClassLabel(int16_t propertySet) {
    const int16_t entries[3] = {portalHorizontalSetEntry, portalVerticalSetEntry, portalPostSetEntry};
    for (int16_t k = 0; k < 3; ++k)
        if (const PropertySet* set = memberKindSets[entries[k]]; set && propertySet >= 0 && indexOfPropertySet(set) == propertySet)
            return k;
    return -1;
}

int16_t countClampsOnMember(const Curve* member) {
    int16_t n = 0;
    for (const Curve* s = member; s; s = s->next)
        for (int16_t k = 0; k < s->nodeCount; ++k)
            if (findClampCurveAtNode(s->nodes[k])) ++n;
    return n;
}

// Arcs by their radius and opening, not their drawn polyline, which falls short of them.
double memberChainLength(const Curve* chain) {
    double length = 0;
    // An arc's length is radius times sweep, so the sweep angle has to be in radians.
    for (const Curve* s = chain; s; s = s->next)
        length += s->kind == curveAcuteArc ? s->geometryValues[curveFirstRadius] * s->geometryValues[curveSweepAngle]
                                           : computeCurveSegmentLength(s);
    return length;
}

// The cast drops the fraction toward zero, so -1.29 gives -1.2; the 64-bit integer leaves room for
// large areas.
double roundDownToTenth(double value) { return (double)(int64_t)(value * 10.0) / 10.0; }

// The circumference at mid-wall times the wall. A 25 mm pipe with a 1.5 mm wall gives pi * 23.5 *
// 1.5, about 110.7 square millimetres.
double pipeSectionArea(double diameter, double thickness) { return pi * (diameter - thickness) * thickness; }

void computeGreenhouseQuantities() {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const GreenhouseFrameLists& f = greenhouseFrames;
    GreenhouseQuantities& q = greenhouseQuantities;
    // Carried over the reset below; otherwise the notice of too many classes would come up again
    // at each computation.
    const uint8_t limitReported = q.breakdown.limitReported;
    q = {};
    q.breakdown.limitReported = limitReported;
    // The later steps take frame 0 and frame frameCount - 1, so at least one list and one frame
    // must exist.
    const bool frames = greenhouseFramesInModel() && f.memberListCount > 0 && f.frameCount > 0;
    constexpr double k = 0.001;   // section millimetres to frame units
    // kN per cubic metre becomes kg per cubic metre (78.4 would give 8000), and k * k turns square
    // millimetres into square frame units. Section area times length times w is then a weight in
    // kg.
    const double w = steelUnitWeightKnPerCubicMetre * 1000.0 / 9.8 * k * k;
    // Rafters stand at both ends, so there is one interval fewer than rafters: 41 at 0.5 make 20.
    q.totalLength = (d.rafterCount - 1) * d.rafterInterval;
    q.baseWidth = d.baseWidth;
    q.planeArea = d.baseWidth * q.totalLength;
    // One side purlin and three arch purlins per side give 2 * 4 + 3 = 11 lines.
    const int16_t n = (int16_t)(2 * (d.sidePurlinsPerSide + d.archPurlinsPerSide) + 3);
    q.purlinLines = n;
    double side = 0, roof = 0;
    if (frames) {
        side = firstFrameLength(leftWallList) + firstFrameLength(f.rightWallList);
        if (isUndergroundRafterExtended())
            side += firstFrameLength(f.leftUndergroundList) + firstFrameLength(f.rightUndergroundList);
        roof = firstFrameLength(leftRoofList) + firstFrameLength(f.rightRoofList);
    }
    q.rafterLength = d.rafterCount * (side + roof);
    const bool underPurlins = isUndergroundRafterExtended() && d.undergroundPurlinOn;
    q.purlinLength = q.totalLength * (underPurlins ? n + 2 : n);
    const SectionSpec &rafter = d.rafterSection, &purlin = d.purlinSection;
    q.rafterWeight = pipeSectionArea(rafter.dimensions[0], rafter.dimensions[2]) * q.rafterLength * w;
    q.purlinWeight = pipeSectionArea(purlin.dimensions[0], purlin.dimensions[2]) * q.purlinLength * w;
    // Lintels, posts, bracers and columns, each summed length in its own section.
    const int16_t sections[4] = {entranceHorizontalSectionRecord, entranceVerticalSectionRecord, bracerSectionRecord,
                                 additionalColumnSectionRecord};
    // This k is the loop index and hides the millimetre factor of the same name; w already
    // contains that factor.
    for (int16_t k = 0; k < 4; ++k) {
        const double length = frames ? f.secondary.lengths[k] : 0.0;
        const SectionSpec& s = d.memberSections[sections[k]];
        q.gateLength += length;
        q.gateWeight += pipeSectionArea(s.dimensions[0], s.dimensions[2]) * length * w;
    }
    q.totalWeight = q.rafterWeight + q.purlinWeight + q.gateWeight;
    q.roofArea = roof * q.totalLength;
    q.sideArea = side * q.totalLength;
    // Both end walls: their straight parts below and above the eaves, and the segments
    // between the roof arcs and their chords, two to a wall.
    double segments = 0;
    if (const Curve* arc = frames ? frameCurve(leftRoofList, 0) : nullptr; arc && arc->kind == curveAcuteArc) {
        const double r = arc->geometryValues[curveFirstRadius], a = arc->geometryValues[curveSweepAngle];
        // One segment between arc and chord is r * r * (a - sin a) / 2, and the two walls have
        // four. With r = 2 and a = 1 that makes about 1.27.
        segments = 2 * r * r * (a - std::sin(a));
    }
    q.frontBackArea = (d.baseWidth + d.crestWidth) * d.sideHeight + segments +
                      d.crestWidth * (d.crestHeight - d.sideHeight);
    q.totalArea = q.roofArea + q.sideArea + q.frontBackArea;
    double upper = d.crestWidth * (d.crestHeight - d.sideHeight);
    if (const Curve* arc = frames ? frameCurve(leftRoofList, 0) : nullptr; arc && arc->kind == curveAcuteArc) {
        const double r = arc->geometryValues[curveFirstRadius], a = arc->geometryValues[curveSweepAngle];
        upper += r * r * a - r * r * std::sin(a);
    }
    q.vinylCoverAreas[0] = roundDownToTenth(q.roofArea);
    q.vinylCoverAreas[1] = roundDownToTenth(q.sideArea);
    q.vinylCoverAreas[2] = roundDownToTenth(upper);
    q.vinylCoverAreas[3] = roundDownToTenth((d.baseWidth + d.crestWidth) * d.sideHeight);
    const double rd = rafter.dimensions[0], pd = purlin.dimensions[0];
    // Rafter strips plus purlin strips, less the crossings counted in both. With 41 rafters and 11
    // purlins of 25 mm on a 6 by 20 floor: 6.15 + 5.5 - 0.28 = 11.37, a ratio of about 9.5 per
    // cent. Crossings multiply two diameters, hence k twice.
    q.shadowArea = d.rafterCount * rd * d.baseWidth * k + n * pd * q.totalLength * k -
                   d.rafterCount * rd * n * pd * k * k;
    q.shadowRatio = q.planeArea != 0 ? q.shadowArea / q.planeArea * 100 : 0;
    if (frames) {
        computeAngles(q);
        computeClamps(q);
        rebuildPipeClasses();
    } else {
        greenhouseQuantities.breakdown.count = 0;
    }
    q.pipeCost = greenhouseUnitCosts[unitCostPipes] * q.totalWeight;
    q.vinylCost = greenhouseUnitCosts[unitCostVinyl] * q.totalArea;
    // Relies on computeClamps having run above; without a frame the counts are still 0 from the
    // reset, and so are the clamp costs.
    q.normalClampCost = q.normalClamps * greenhouseUnitCosts[unitCostNormalClamp];
    q.disasterClampCost = q.disasterClamps * greenhouseUnitCosts[unitCostDisasterClamp];
    q.clampCost = q.normalClampCost + q.disasterClampCost;
    q.costSum = q.pipeCost + q.vinylCost + q.clampCost;
}

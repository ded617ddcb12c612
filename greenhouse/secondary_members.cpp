// The members the definition adds to the frames one by one: entrance frames in the end
// walls, the front and back columns of a framed house, the bracers in the eave corners and
// the additional columns inside a simple arch house. Placed as straight members after the
// frames, meshed after them with one line element each and joined into what they rest on.
#include "greenhouse/secondary_members.h"

#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_members.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "model/model_records.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

// The three accessors below return pointers into the curve's own data, so what they point at
// follows the curve when its points move. Start and end carry meaning here: side walls start at
// the foot and end at the eave, arches start at the eave and end at the crown.
const double* startOf(const Curve* c) { return c->endPoints[0]->coordinates; }
const double* endOf(const Curve* c) { return c->endPoints[1]->coordinates; }
const double* arcCentre(const Curve* c) { return c->controlPoints[0]; }
double arcRadius(const Curve* c) { return c->geometryValues[curveFirstRadius]; }
double lineLength(const double* a, const double* b) { return std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]); }

// Returns null for a list or frame out of range instead of reading past the lists. Callers use
// that null to detect a house without that part, so test the result before following it.
Curve* frameCurve(int16_t list, int16_t frame) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || list >= f.memberListCount || frame < 0 || frame >= f.frameMemberCounts[list]) return nullptr;
    return f.frameMembers[list][frame];
}

// What an entrance of one end wall and span rests on: the arches of the span and the wall
// curves beside it in the end frame, and in a framed house the lower chord of the end truss.
struct EndWallFrame {
    // Any of the five may be null when the house lacks that part; chord is filled only for a
    // framed house. buildEntranceFrames drops the entrance when one it needs is missing.
    Curve *leftArch, *rightArch, *leftWall, *rightWall, *chord;
    double z;
};

// End 0 is the last frame and end 1 is frame 0, and the trusses are counted the same way. The
// purlin ends and the column placing in this file follow this numbering, so change it in all of
// them or in none.
EndWallFrame endWallFrame(int16_t span, int16_t end) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const int16_t frame = end == 0 ? (int16_t)(f.frameCount - 1) : (int16_t)0;
    const SpanFrameLines lines = selectSpanFrameLines(span);
    EndWallFrame w = {frameCurve(lines.leftRoof, frame), frameCurve(lines.rightRoof, frame), nullptr, nullptr, nullptr,
                      rafterStation(greenhouseDefinition, frame)};
    if (f.singleSpan) {
        w.leftWall = frameCurve(leftWallList, frame), w.rightWall = frameCurve(f.rightWallList, frame);
    } else if (f.framed.trussFrameCount > 0) {
        const size_t t = end == 0 ? (size_t)(f.framed.trussFrameCount - 1) : 0;
        auto column = [&](int16_t b) { return t < f.framed.columns[b].size() ? f.framed.columns[b][t] : nullptr; };
        // Columns are counted by the lines between spans, so span s stands between column rows s
        // and s + 1, and neighbouring spans share a row.
        w.leftWall = column(span), w.rightWall = column((int16_t)(span + 1));
        if (t < f.framed.lowerChords[span].size()) w.chord = f.framed.lowerChords[span][t];
        // The entrance rests on the end truss, whose frame it stands in.
        if (w.chord) w.z = startOf(w.chord)[2];
    }
    return w;
}

// Half way between the eave points of the span's two arches, taken from frame 0 and used for every
// frame. Gives 0 when either arch is missing.
double spanCentreX(int16_t span) {
    const SpanFrameLines lines = selectSpanFrameLines(span);
    const Curve *l = frameCurve(lines.leftRoof, 0), *r = frameCurve(lines.rightRoof, 0);
    return l && r ? (startOf(l)[0] + startOf(r)[0]) / 2 : 0.0;
}

// A slot counts as on only once members were put in it, so the answer depends on
// buildEntranceFrames having filled the slots first.
bool slotOn(int16_t slot) {
    const std::vector<std::vector<Curve*>>& slots = greenhouseFrames.secondary.endWallSlots;
    return slot >= 0 && (size_t)slot < slots.size() && !slots[(size_t)slot].empty();
}

// The x on a wall curve at a height: along a straight side part, on the circle of an arc.
double wallXAtHeight(const Curve* wall, double y) {
    // An arc gives two x values at a height; the one on the same side of the centre as the wall's
    // foot is taken. A height beyond the circle is clamped to the centre's x rather than giving
    // the root of a negative number. A level straight part has no slope to divide by and gives its
    // foot's x.
    const double *a = startOf(wall), *b = endOf(wall);
    if (wall->kind == curveAcuteArc) {
        const double* c = arcCentre(wall);
        const double r = arcRadius(wall), dy = y - c[1];
        const double dx = std::sqrt(std::fmax(0.0, r * r - dy * dy));
        return a[0] < c[0] ? c[0] - dx : c[0] + dx;
    }
    return b[1] == a[1] ? a[0] : a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]);
}

// The eave corner of the first frame on one side (0 left, 1 right): the angle between the
// side part and the arch there.
double eaveCornerAngle(int16_t side) {
    // The result lies between pi/2 and pi, because the absolute cosine makes the angle acute
    // before it is taken from pi. With an upright side and the eave at (-0.6, 0.8) of the radius
    // from the arch's centre, the cosine is 0.6, its angle 53.1 degrees and the corner 126.9. When
    // a curve is missing or has no length the corner counts as straight, pi.
    const GreenhouseFrameLists& f = greenhouseFrames;
    const Curve* wall = frameCurve(side == 0 ? leftWallList : f.rightWallList, 0);
    const Curve* arch = frameCurve(side == 0 ? leftRoofList : f.rightRoofList, 0);
    if (!wall || !arch) return pi;
    const double *foot = startOf(wall), *eave = endOf(wall), *c = arcCentre(arch);
    const double sx = eave[0] - foot[0], sy = eave[1] - foot[1], sl = std::hypot(sx, sy);
    const double rx = eave[0] - c[0], ry = eave[1] - c[1], rl = std::hypot(rx, ry);
    if (!(sl > 0) || !(rl > 0)) return pi;
    // The tangent is normal to the radius.
    const double cosTheta = (sx * -ry + sy * rx) / (sl * rl);
    return pi - std::acos(std::fmin(1.0, std::fabs(cosTheta)));
}

// The straight distance from foot to eave, also for a curved side, and 0 when there is no side
// curve.
double sidePartLength(int16_t side) {
    const Curve* wall = frameCurve(side == 0 ? leftWallList : greenhouseFrames.rightWallList, 0);
    return wall ? lineLength(startOf(wall), endOf(wall)) : 0.0;
}

// Fills one slot per span and end: the first spanCount slots belong to end 0, the next spanCount
// to end 1. generateSecondaryMembers finds each member by its position in the slot, so the order
// of the add calls below is fixed and new members can only go at the end.
void buildEntranceFrames() {
    GreenhouseFrameLists& f = greenhouseFrames;
    SecondaryMembers& m = f.secondary;
    const GreenhouseDefinition& d = greenhouseDefinition;
    const int16_t spans = f.spanCount;
    m.endWallSlots.assign((size_t)(2 * spans), {});
    const int16_t kind = std::clamp<int16_t>(d.entranceKind, entranceNone, entranceFrontAndRear);
    // The kind serves as the number of ends to fill: 1 stops after the slots of end 0, 2 goes on
    // through end 1.
    for (int16_t slot = 0; slot < kind * spans; ++slot) {
        const int16_t end = slot < spans ? (int16_t)0 : (int16_t)1, span = (int16_t)(slot % spans);
        // A house of several spans gets its entrance in the middle span only, the left one of the
        // two middle spans for an even count: span 1 of 0 to 2, and also span 1 of 0 to 3.
        const bool on = f.singleSpan ? true : span == (spans - 1) / 2;
        if (!on) continue;
        const EndWallFrame w = endWallFrame(span, end);
        // A skipped slot stays empty, and isEndWithoutEntrance then reports that end as having no
        // entrance.
        if (!w.leftArch || !w.rightArch || !w.leftWall || !w.rightWall || (!f.singleSpan && !w.chord)) continue;
        const double width = d.entranceWidth[end], height = d.entranceHeight[end], xc = spanCentreX(span), z = w.z;
        const double c0[3] = {xc - width / 2, 0, z}, c1[3] = {xc - width / 2, height, z};
        const double c2[3] = {xc + width / 2, height, z}, c3[3] = {xc + width / 2, 0, z};
        std::vector<Curve*>& list = m.endWallSlots[(size_t)slot];
        // The member's number is its place in the slot before it is added. The lengths are summed
        // by group: lintel and ties together, posts and risers together.
        auto add = [&](const double* a, const double* b, int16_t memberKind, int16_t lengthKind) {
            list.push_back(createMemberLine(a, b, memberKind, (int16_t)list.size()));
            m.lengths[lengthKind] += lineLength(a, b);
        };
        add(c1, c2, memberEntranceFrame, secondaryLintelLength);
        add(c0, c1, memberEntranceFrame, secondaryPostLength);
        add(c3, c2, memberEntranceFrame, secondaryPostLength);
        const double chordY = w.chord ? startOf(w.chord)[1] : 0;
        const double middle[3] = {xc, height, z};
        // The middle riser ends at the crown, where the left arch ends, or at the lower chord's
        // height in a framed house.
        const double middleTop[3] = {xc, f.singleSpan ? endOf(w.leftArch)[1] : chordY, z};
        add(middle, middleTop, memberEntranceRiser, secondaryPostLength);
        for (int16_t side = 0; side < 2; ++side) {
            const double* from = side == 0 ? c1 : c2;
            double top[3] = {from[0], chordY, z};
            if (f.singleSpan) {
                const Curve* arch = side == 0 ? w.leftArch : w.rightArch;
                // Keeps the x of the lintel corner and replaces the height in top by that of the
                // arch above it.
                pointOnArchAtCoordinate(arch, 0, from, top);
            }
            add(from, top, memberEntranceRiser, secondaryPostLength);
        }
        for (int16_t side = 0; side < 2; ++side) {
            const double* from = side == 0 ? c1 : c2;
            const Curve* arch = side == 0 ? w.leftArch : w.rightArch;
            const Curve* wall = side == 0 ? w.leftWall : w.rightWall;
            double to[3] = {0, from[1], z};
            // The tie runs level from the lintel corner outwards. Up to the eave height it meets
            // the wall, above it the arch, on the left or right half of the circle.
            // generateSecondaryMembers repeats this comparison to choose the curve to join, so the
            // two must stay alike.
            if (from[1] <= startOf(arch)[1]) {
                to[0] = wallXAtHeight(wall, from[1]);
            } else {
                const double* c = arcCentre(arch);
                const double r = arcRadius(arch), dy = from[1] - c[1];
                const double dx = std::sqrt(std::fmax(0.0, r * r - dy * dy));
                to[0] = side == 0 ? c[0] - dx : c[0] + dx;
            }
            add(from, to, memberEntranceTie, secondaryLintelLength);
        }
        for (int16_t side = 0; side < 2; ++side) {
            const double* from = side == 0 ? c1 : c2;
            const Curve* wall = side == 0 ? w.leftWall : w.rightWall;
            double to[3];
            // The lower tie meets the wall 35% of the way from foot to eave: with the foot at
            // height 0 and the eave at 2.0 that is 0.7. With two or more side purlins per side it
            // goes to the end of the first one instead.
            for (int k = 0; k < 3; ++k) to[k] = 0.65 * startOf(wall)[k] + 0.35 * endOf(wall)[k];
            const int16_t list = side == 0 ? leftWallList : f.rightWallList;
            if (f.singleSpan && d.sidePurlinsPerSide >= 2 && f.longitudinalMemberCounts[list] > 0) {
                const Curve* purlin = f.longitudinalMembers[list][0];
                const double* p = end == 0 ? endOf(purlin) : startOf(purlin);
                for (int k = 0; k < 3; ++k) to[k] = p[k];
            }
            // Puts the tie back into the plane of the entrance, since both the wall and the purlin
            // may have given another z.
            to[2] = z;
            add(from, to, memberEntranceTie, secondaryLintelLength);
        }
        // Only a lintel above the eave gets these two ties, from the posts to the eave points at
        // eave height. They come last, so a slot holds either ten or twelve members.
        if (height > startOf(w.leftArch)[1]) {
            for (int16_t side = 0; side < 2; ++side) {
                const double* from = side == 0 ? c1 : c2;
                const double* eave = startOf(side == 0 ? w.leftArch : w.rightArch);
                const double a[3] = {from[0], eave[1], z}, b[3] = {eave[0], eave[1], z};
                add(a, b, memberEntranceTie, secondaryLintelLength);
            }
        }
    }
    // The front and back columns stand at the third points of each end truss's lower chord
    // where no entrance is.
    if (f.singleSpan || !d.retainGateColumns || f.framed.trussFrameCount < 1) return;
    const double top = f.trussBottomLevel;
    for (int16_t s = 0; s < spans; ++s)
        for (int16_t end = 0; end < 2; ++end) {
            // This test reads the slots filled by the loop above, so the columns have to be placed
            // after all entrances.
            if (!isEndWithoutEntrance(s, end)) continue;
            const size_t t = end == 0 ? (size_t)(f.framed.trussFrameCount - 1) : 0;
            if (t >= f.framed.lowerChords[s].size()) continue;
            const Curve* chord = f.framed.lowerChords[s][t];
            const double x1 = startOf(chord)[0], x2 = endOf(chord)[0], z = startOf(chord)[2];
            // The weights are 2/3 and 1/3, then the reverse: a chord from x 0 to 6 gives columns
            // at 2 and 4.
            for (double x : {x1 / 1.5 + x2 / 3, x1 / 3 + x2 / 1.5}) {
                const double a[3] = {x, 0, z}, b[3] = {x, top, z};
                m.frontBackColumns.push_back(
                    createMemberLine(a, b, memberFrontBackColumn, (int16_t)m.frontBackColumns.size()));
            }
        }
}

// Places the bracers of a single-span house, or none when the length fails either check. The list
// is laid out as all left bracers, all right bracers, then the ties; the tie loop and
// generateSecondaryMembers count on that layout.
void buildBracers() {
    GreenhouseFrameLists& f = greenhouseFrames;
    SecondaryMembers& m = f.secondary;
    const GreenhouseDefinition& d = greenhouseDefinition;
    if (!f.singleSpan || !d.sideBracerOn) return;
    double lengthOut = 0, medianOut = 0;
    if (!checkBracerMedian(d.bracerLength, d.bracerMedianHeight, &lengthOut, &medianOut) ||
        !checkBracerFit(d.bracerLength, &lengthOut))
        return;
    // An interval below 1 is raised to 1, which keeps the division valid and lets the loops below
    // advance.
    const int16_t n = f.frameCount, interval = std::max<int16_t>(d.bracerInterval, 1);
    if (n < 3) return;
    const int16_t q = (int16_t)((n - 2) / interval);
    // Bracers stand on inner frames only, 1 to n - 2, as evenly between the ends as the interval
    // allows. For 11 frames and interval 3, q is 3 and start is 1, reaching 1, 4 and 7. That
    // leaves 3 frames behind and 1 in front, a difference of 2, so start moves to 2 and the frames
    // become 2, 5 and 8.
    int16_t start = std::max<int16_t>((int16_t)(((n - q * interval) - 1) / 2), 1);
    auto lastFrom = [&](int16_t first) {
        int16_t last = first;
        while (last + interval < n - 1) last = (int16_t)(last + interval);
        return last;
    };
    if ((n - 1 - lastFrom(start)) - start > 1) ++start;
    for (int16_t frame = start; frame < n - 1; frame = (int16_t)(frame + interval)) m.bracerFrames.push_back(frame);
    m.bracerTieCount = d.bracerCrossBar ? (int16_t)m.bracerFrames.size() : (int16_t)0;
    const double L = d.bracerLength;
    for (int16_t side = 0; side < 2; ++side) {
        const Curve* wall = frameCurve(side == 0 ? leftWallList : f.rightWallList, 0);
        const Curve* arch = frameCurve(side == 0 ? leftRoofList : f.rightRoofList, 0);
        const double omega = eaveCornerAngle(side);
        // The bracer closes a triangle with two equal legs D along the side and the roof, with the
        // corner omega between them, so L = 2 D sin(omega / 2). For L = 1 and a corner of 120
        // degrees D is 0.577. With a side of 2.0, t is 0.289, and the lower end lies that share of
        // the way from eave to foot.
        const double D = (L / 2) / std::sin(omega / 2), S = sidePartLength(side);
        const double *foot = startOf(wall), *eave = endOf(wall);
        const double t = S > 0 ? D / S : 0;
        const double p[3] = {t * foot[0] + (1 - t) * eave[0], t * foot[1] + (1 - t) * eave[1], 0};
        double upper[3] = {0, 0, 0};
        // The equal legs fix only the lower end. The upper end is taken on the real arch at
        // distance L, so the bracer keeps its length although the roof is curved. Both points come
        // from frame 0 and only z changes from frame to frame.
        intersectBracerWithArch(p, arcCentre(arch), L, arcRadius(arch), upper);
        for (int16_t frame : m.bracerFrames) {
            const double z = rafterStation(d, frame);
            const double a[3] = {p[0], p[1], z}, b[3] = {upper[0], upper[1], z};
            m.bracers.push_back(createMemberLine(a, b, memberBracer, (int16_t)m.bracers.size()));
            m.lengths[secondaryBracerLength] += lineLength(a, b);
        }
    }
    // Bracer k is on the left and k + bracerTieCount is its partner on the right in the same
    // frame, because with ties on the count equals the number of bracer frames. The tie joins
    // their upper ends.
    for (int16_t k = 0; k < m.bracerTieCount; ++k) {
        const double* a = endOf(m.bracers[(size_t)k]);
        const double* b = endOf(m.bracers[(size_t)k + (size_t)m.bracerTieCount]);
        m.bracers.push_back(createMemberLine(a, b, memberBracer, (int16_t)m.bracers.size()));
        m.lengths[secondaryBracerLength] += lineLength(a, b);
    }
}

// Turns a column's index into its place: 0 is the centre, odd codes are left and even ones right,
// 1 and 2 the outer pair by L1, 3 and 4 the pair by L2. Two columns give 1 and 2; three give 0, 1
// and 2, so only an odd count has a centre column.
int16_t columnPositionCode(int16_t count, int16_t i) { return count % 2 == 0 ? (int16_t)(i + 1) : i; }

// Puts up to five columns in each chosen frame, frame by frame and then by index.
// generateSecondaryMembers walks the list in the same order without looking anything up.
void buildAdditionalColumns() {
    GreenhouseFrameLists& f = greenhouseFrames;
    SecondaryMembers& m = f.secondary;
    const GreenhouseDefinition& d = greenhouseDefinition;
    const int16_t count = std::clamp<int16_t>(d.additionalColumnCount, 0, 5);
    if (!f.singleSpan || count < 1) return;
    const bool atEnds = generalSettingSheet.additions.columnsAtEnds != 0;
    const int16_t interval = std::max<int16_t>(d.additionalColumnInterval, 1);
    // Here n is the number of frame steps between the first and the last column frame. It turns
    // negative when the end frames are left out and fewer than three frames exist, and then
    // nothing is placed.
    const int16_t n = (int16_t)(f.frameCount - (atEnds ? 1 : 3)), first = atEnds ? (int16_t)0 : (int16_t)1;
    if (n < 0) return;
    int16_t columns = (int16_t)(n / interval + 1);
    // A remainder of at least half an interval earns one more column frame. With columns at the
    // ends, 12 frames and interval 4, n is 11, giving 3 frames and a remainder of 3, so 4 frames.
    if (n % interval >= (interval + 1) / 2) ++columns;
    std::vector<int16_t>& frames = m.additionalColumnFrames;
    for (int16_t k = 0; k < columns; ++k) frames.push_back((int16_t)(k * interval + first));
    // The last at the end (or the last but one) frame, and the second half laid back from it.
    frames.back() = (int16_t)(f.frameCount - (atEnds ? 1 : 2));
    // Moves the uneven step to the middle of the house. In that example the frames start as 0, 4,
    // 8, 12; the last becomes 11 and the third 7, giving 0, 4, 7, 11.
    for (int16_t k = (int16_t)(columns - 2); k >= columns / 2 && k >= 0; --k)
        frames[(size_t)k] = (int16_t)(frames[(size_t)k + 1] - interval);
    const bool underground = isUndergroundRafterExtended();
    const double xc = spanCentreX(0);
    for (int16_t frame : frames) {
        const Curve* side = frameCurve(leftWallList, frame);
        const double z = side ? startOf(side)[2] : rafterStation(d, frame);
        for (int16_t i = 0; i < count; ++i) {
            const double o = additionalColumnOffset(count, i);
            const double a[3] = {xc + o, 0, z}, b[3] = {xc + o, archHeightAtOffset(std::fabs(o)), z};
            m.additionalColumns.push_back(createMemberLine(a, b, memberAdditionalColumn, i));
            m.lengths[secondaryColumnLength] += lineLength(a, b);
            if (!underground) continue;
            // The underground part starts at the column's foot and runs down to the rafter depth,
            // as a member of its own. Its place record holds the frame in one byte, hence the cap
            // at 255.
            const double c[3] = {xc + o, -d.undergroundRafterDepth, z};
            Curve* below = createMemberLine(a, c, memberAdditionalColumn, i);
            setGreenhouseMemberPlace(below, {(uint8_t)i, (uint8_t)std::min<int16_t>(frame, 255), 0});
            m.additionalUndergroundColumns.push_back(below);
        }
    }
}

}  // namespace

// True when the entrance kind does not cover this end, or when it does but the slot stayed empty,
// as for the spans beside the middle one. Valid only after buildEntranceFrames has filled the
// slots.
bool isEndWithoutEntrance(int16_t span, int16_t end) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const int16_t kind = greenhouseDefinition.entranceKind;
    if (!(kind == entranceFrontAndRear || (kind == entranceFrontOnly && end == 0))) return true;
    return !slotOn((int16_t)(end == 0 ? span : span + f.spanCount));
}

bool checkBracerMedian(double length, double median, double* lengthOut, double* medianOut) {
    const double omega = eaveCornerAngle(0);
    const double most = (length / 2) / std::tan(omega / 2);
    if (median <= most) {
        *lengthOut = 2 * median * std::tan(omega / 2), *medianOut = -1;
        return false;
    }
    *lengthOut = -1, *medianOut = most;
    return true;
}

// The leg D that the bracer needs along the side must not exceed the side's length S. If it does,
// lengthOut is the length whose leg is just S: length 1 with a corner of 120 degrees needs 0.577,
// so a side of 0.5 limits it to 0.866. A lengthOut of -1 means no limit, and the result is then
// true.
bool checkBracerFit(double length, double* lengthOut) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const double omega = eaveCornerAngle(0);
    const double D = (length / 2) / std::sin(omega / 2), S = sidePartLength(0);
    *lengthOut = S < D ? length * S / D : -1;
    const Curve* wall = frameCurve(leftWallList, 0);
    const Curve* arch = frameCurve(leftRoofList, 0);
    if (wall && arch && f.singleSpan) {
        const double *foot = startOf(wall), *eave = endOf(wall), *c = arcCentre(arch);
        const double beta = std::fabs(std::atan2(eave[0] - foot[0], eave[1] - foot[1]));
        const double delta = beta - omega / 2 + pi / 2;
        const double rx = eave[0] - c[0], ry = eave[1] - c[1], rl = std::hypot(rx, ry);
        const double tx = rl > 0 ? -ry / rl : 0, ty = rl > 0 ? rx / rl : 0;
        const double reach = std::fabs(-tx * std::cos(delta) + ty * std::sin(delta));
        if (reach < length / 2 && 2 * reach < *lengthOut) *lengthOut = 2 * reach;
    }
    return *lengthOut <= 0;
}

void intersectBracerWithArch(const double p[3], const double c[3], double length, double radius, double out[3]) {
    // The two circles |X - P| = L and |X - C| = R; of their crossings the higher one, which
    // lies on the roof above the eave.
    const double dx = c[0] - p[0], dy = c[1] - p[1], dist = std::hypot(dx, dy);
    // The start point is the answer when both centres coincide, as no direction between them
    // exists then. It also carries z through, since the rest works in x and y.
    out[0] = p[0], out[1] = p[1], out[2] = p[2];
    if (!(dist > 0)) return;
    // Here a is the distance from P towards C to the line through both crossings, and h is the
    // half distance between them. For L = 3, R = 4 and centres 5 apart, a is 1.8 and h is 2.4.
    // When the circles do not meet, h is clamped to 0 and the point falls on the line of centres.
    const double a = (length * length - radius * radius + dist * dist) / (2 * dist);
    const double h = std::sqrt(std::fmax(0.0, length * length - a * a));
    const double mx = p[0] + a * dx / dist, my = p[1] + a * dy / dist;
    const double x1 = mx + h * dy / dist, y1 = my - h * dx / dist;
    const double x2 = mx - h * dy / dist, y2 = my + h * dx / dist;
    if (y1 >= y2) out[0] = x1, out[1] = y1;
    else out[0] = x2, out[1] = y2;
}

// Keeps the coordinate named by axis (0 for x, 1 for y) and z, and finds the other on the arch's
// circle. The positive root is taken, so for a given x the point is above the centre: radius 5 and
// x 3 from the centre give 4 above it. Beyond the circle the ratio is clamped and the centre's own
// coordinate results.
void pointOnArchAtCoordinate(const Curve* arch, int16_t axis, const double p[3], double out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = p[k];
    const int16_t other = axis == 0 ? (int16_t)1 : (int16_t)0;
    const double* c = arcCentre(arch);
    const double r = arcRadius(arch);
    const double s = std::fmax(-1.0, std::fmin(1.0, (p[axis] - c[axis]) / r));
    out[other] = c[other] + r * std::cos(std::asin(s));
}

// L1 and L2 are measured inwards from the edges of the base: with a base width of 8 and L1 = 2 the
// outer pair stands at -2 and 2 from the span's centre.
double additionalColumnOffset(int16_t count, int16_t i) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const double half = d.baseWidth / 2;
    switch (columnPositionCode(count, i)) {
    case 1: return -(half - d.additionalColumnL1);
    case 2: return half - d.additionalColumnL1;
    case 3: return -(half - d.additionalColumnL2);
    case 4: return half - d.additionalColumnL2;
    default: return 0.0;
    }
}

// Takes the distance from the centre, not a signed offset: a negative value would fall into the
// first case and give the crown height, so callers pass the absolute value. Beyond the eave it
// gives the eave height. Between them it reckons on the right half, with the left arch's radius
// and centre height, which relies on the two arches mirroring each other.
double archHeightAtOffset(double offset) {
    const Curve* left = frameCurve(leftRoofList, 0);
    const Curve* right = frameCurve(greenhouseFrames.rightRoofList, 0);
    if (!left || !right) return 0.0;
    const double xm = (startOf(left)[0] + startOf(right)[0]) / 2;
    const double h = std::fabs(startOf(right)[0] - startOf(left)[0]) / 2;
    if (offset < 0.00001) return endOf(left)[1];
    if (offset > h) return startOf(left)[1];
    const double r = arcRadius(left);
    const double u = std::fmax(-1.0, std::fmin(1.0, (offset + xm - arcCentre(right)[0]) / r));
    return arcCentre(left)[1] + r * std::sin(std::acos(u));
}

// Starts from an empty record, so lists and length sums do not pile up when the house is built
// again. The frames must exist already, since all three parts read their curves; a house with
// fewer than four member lists or no frame is left without secondary members.
void buildSecondaryMemberGeometry() {
    SecondaryMembers& m = greenhouseFrames.secondary;
    m = {};
    if (greenhouseFrames.memberListCount < 4 || greenhouseFrames.frameCount < 1) return;
    buildEntranceFrames();
    buildBracers();
    buildAdditionalColumns();
}

// Works on the members of the last buildSecondaryMemberGeometry and needs the frames meshed
// already, because it takes over their end nodes.
void generateSecondaryMembers() {
    GreenhouseFrameLists& f = greenhouseFrames;
    SecondaryMembers& m = f.secondary;
    const GreenhouseDefinition& d = greenhouseDefinition;
    if (f.memberListCount < 4) return;
    std::vector<Curve*> all;
    for (const std::vector<Curve*>& slot : m.endWallSlots) all.insert(all.end(), slot.begin(), slot.end());
    all.insert(all.end(), m.frontBackColumns.begin(), m.frontBackColumns.end());
    all.insert(all.end(), m.bracers.begin(), m.bracers.end());
    all.insert(all.end(), m.additionalColumns.begin(), m.additionalColumns.end());
    all.insert(all.end(), m.additionalUndergroundColumns.begin(), m.additionalUndergroundColumns.end());
    if (all.empty()) return;
    // All members get their end nodes before the joins, which replace or connect those nodes, so
    // this call has to stay ahead of everything below.
    meshMembersAtTheirEnds(all);
    constexpr int16_t x = 0, y = 1;
    for (size_t slot = 0; slot < m.endWallSlots.size(); ++slot) {
        const std::vector<Curve*>& s = m.endWallSlots[slot];
        // Passes over the empty slots. A built slot always holds the ten members before the eave
        // ties; those two are optional and tested separately.
        if (s.size() < entranceLeftEaveTie) continue;
        const int16_t end = slot < (size_t)f.spanCount ? (int16_t)0 : (int16_t)1;
        const EndWallFrame w = endWallFrame((int16_t)(slot % (size_t)f.spanCount), end);
        joinMemberToCurve(s[entranceLintel], s[entranceMiddleRiser], 0, x);
        joinMemberToCurve(s[entranceLeftPost], s[entranceLeftLowerTie], 0, y);
        joinMemberToCurve(s[entranceRightPost], s[entranceRightLowerTie], 0, y);
        if (!f.singleSpan) {
            for (int16_t k : {entranceMiddleRiser, entranceLeftRiser, entranceRightRiser})
                joinMemberToCurve(w.chord, s[(size_t)k], 1, x);
        } else {
            // The crown is the arch's last node, so the riser takes that node directly. The side
            // risers land somewhere along the arches and are joined there by x.
            replaceMemberNode(s[entranceMiddleRiser], 1, w.leftArch->nodes[w.leftArch->nodeCount - 1]);
            joinMemberToCurve(w.leftArch, s[entranceLeftRiser], 1, x);
            joinMemberToCurve(w.rightArch, s[entranceRightRiser], 1, x);
        }
        const bool leftLow = startOf(s[entranceLeftWallTie])[1] <= startOf(w.leftArch)[1];
        const bool rightLow = startOf(s[entranceRightWallTie])[1] <= startOf(w.rightArch)[1];
        joinMemberToCurve(leftLow ? w.leftWall : w.leftArch, s[entranceLeftWallTie], 1, y);
        joinMemberToCurve(rightLow ? w.rightWall : w.rightArch, s[entranceRightWallTie], 1, y);
        joinMemberToCurve(w.leftWall, s[entranceLeftLowerTie], 1, y);
        joinMemberToCurve(w.rightWall, s[entranceRightLowerTie], 1, y);
        // Only a full slot has the eave ties. Their outer ends take the arch's first node, the
        // eave itself, and their inner ends join the posts at eave height.
        if (f.singleSpan && s.size() == entranceMemberCapacity) {
            replaceMemberNode(s[entranceLeftEaveTie], 1, w.leftArch->nodes[0]);
            joinMemberToCurve(s[entranceLeftPost], s[entranceLeftEaveTie], 0, y);
            replaceMemberNode(s[entranceRightEaveTie], 1, w.rightArch->nodes[0]);
            joinMemberToCurve(s[entranceRightPost], s[entranceRightEaveTie], 0, y);
        }
    }
    for (size_t k = 0; k < m.frontBackColumns.size(); ++k) {
        Curve* column = m.frontBackColumns[k];
        const double z = startOf(column)[2];
        for (int16_t s = 0; s < f.spanCount; ++s)
            for (Curve* chord : f.framed.lowerChords[s])
                if (std::fabs(startOf(chord)[2] - z) < 1e-9 && startOf(chord)[0] <= startOf(column)[0] &&
                    startOf(column)[0] <= endOf(chord)[0])
                    joinMemberToCurve(chord, column, 1, x);
    }
    // Bracers: the side part of their frame takes the lower end, its arch the upper one;
    // the ties share the bracers' upper nodes.
    const size_t perSide = m.bracerFrames.size();
    for (int16_t side = 0; side < 2 && !m.bracers.empty(); ++side)
        for (size_t k = 0; k < perSide; ++k) {
            const int16_t frame = m.bracerFrames[k];
            // Relies on the left bracers coming first and then the right ones, in the order of
            // bracerFrames. The ties after them are not visited.
            Curve* bracer = m.bracers[side * perSide + k];
            joinMemberToCurve(frameCurve(side == 0 ? leftWallList : f.rightWallList, frame), bracer, 0, y);
            joinMemberToCurve(frameCurve(side == 0 ? leftRoofList : f.rightRoofList, frame), bracer, 1, y);
        }
    if (isUndergroundRafterExtended())
        for (Curve* c : m.additionalUndergroundColumns) insertMemberMiddleNodes(c, d.undergroundRafterMiddleNodeCount);
    // The same limits as in buildAdditionalColumns, so that next and i stay in step with the order
    // in which the columns were stored.
    const int16_t count = std::clamp<int16_t>(d.additionalColumnCount, 0, 5);
    size_t next = 0;
    for (int16_t frame : m.additionalColumnFrames)
        for (int16_t i = 0; i < count && next < m.additionalColumns.size(); ++i) {
            Curve* column = m.additionalColumns[next++];
            Curve* left = frameCurve(leftRoofList, frame);
            Curve* right = frameCurve(f.rightRoofList, frame);
            const int16_t code = columnPositionCode(count, i);
            // The centre column stands under the crown and takes the arch's last node. The others
            // join the left arch for odd codes and the right one for even codes, at their x.
            if (code == 0 && left) replaceMemberNode(column, 1, left->nodes[left->nodeCount - 1]);
            else joinMemberToCurve(code % 2 == 1 ? left : right, column, 1, x);
        }
}

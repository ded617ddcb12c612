// Member-force envelopes of the traveling load: for every truss or frame member the
// largest and the smallest value of one diagram component over all load positions,
// each point tagged with the position that produced it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "results/member_value_curves.h"

struct TravelingEnvelopes {
    uint8_t envelopesValid;
    uint8_t showMaxEnvelope = 1, showMinEnvelope = 1;   // "Max. value envelope", "Min. value envelope"
    uint8_t showClickedDiagram = 1, showLoadPosition = 1, traceMode = 0;
    int32_t traceRange[2] = {32767, -1};
    int32_t hoveredLabel = -1, clickedLabel = -1;
    int16_t component;                        // as computeMemberDiagramValue counts them
    std::vector<MemberValueCurve> maxEnvelope;   // per numbered line element
    std::vector<MemberValueCurve> minEnvelope;
    // Each position's diagram of every member, [position][member], kept while they fit
    // the budget: the trace and the current position's diagram draw from them.
    std::vector<std::vector<MemberValueCurve>> positionCurves;
};
extern TravelingEnvelopes travelingEnvelopes;

// The upper (or lower) envelope of a member's current diagram a and the envelope so
// far b, both running from ratio 0 to 1: crossings get a point of their own, a point
// takes the tag of the curve it came from, a tie goes to a.
MemberValueCurve mergeEnvelopeCurve(const MemberValueCurve& a, const MemberValueCurve& b, bool upper);
// Every member's envelopes at their start: two points of -1e29 (maximum) and +1e29.
void resetMemberEnvelopes();
// Solves every load position and merges each member's diagram of the component into
// the envelopes; false when the model did not solve.
bool buildMemberEnvelopes(int16_t component);
// The position whose value is the largest of all maximum envelopes (or the smallest of
// the minimum ones), its value in extreme; -1 when no member has one.
int32_t findExtremePosition(bool maximum, double* extreme);

// The diagrams kept per position stop at this many points in all; later positions draw
// no diagram of their own.
constexpr size_t travelingPositionPointBudget = 4000000;


// A member's diagram in closed form: between its breaks (its ends and the ends of the
// load pieces on it) a force or moment is a polynomial of its distance, of degree 4 at
// most under the quadratic pieces. The traveling load's envelopes read members from it
// instead of sampling them.
#pragma once

#include <cstdint>
#include <vector>

#include "results/member_value_curves.h"

// One polynomial of a member's diagram, value = sum c[k] (x - from)^k on from <= x <= to;
// jump is set where a concentrated load at from steps the value.
struct MemberDiagramSpan {
    double from, to;
    double c[5];
    uint8_t curved;   // a distributed piece covers it: more than a straight line
    uint8_t jump;
};

// Member e's diagram of the component (as computeMemberDiagramValue counts them) from its
// end forces and the load pieces of the list (indices into memberLoadPieces, all of them
// the member's), span by span from 0 to the member's length L.
std::vector<MemberDiagramSpan> computeMemberDiagramSpans(int32_t e, int16_t component, double L,
                                                         const int32_t* pieces, int32_t pieceCount);
double evaluateMemberDiagramSpan(const MemberDiagramSpan& span, double x);
// The spans as a value curve: the ends and breaks (both sides of a jump), the turning
// points inside curved spans (where the derivative, the shear of a moment, is zero) and
// inside them every step point k L / segments too; straight spans need their ends alone.
MemberValueCurve sampleMemberDiagramSpans(const std::vector<MemberDiagramSpan>& spans, double L, int32_t segments,
                                          int32_t tag);

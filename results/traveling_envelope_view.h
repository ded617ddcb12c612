// What the member diagrams read of the traveling load's envelopes, in plain numbers: the
// diagram pass has curves of its own by the envelopes' names.
#pragma once

#include <cstdint>
#include <vector>

// The member diagrams show the envelopes: a traveling-load run with a path and loads.
bool isTravelingEnvelopeDrawn();
// The envelopes of the component, built when they are not valid for it; false when the
// model did not solve.
bool prepareTravelingEnvelopes(int16_t component);
bool isTravelingEnvelopeShown(bool upper);
int32_t travelingEnvelopePointCount(int32_t e, bool upper);
// Point k of member e's upper or lower envelope: its ratio along the member, value and
// the load position that gave it.
void travelingEnvelopePoint(int32_t e, bool upper, int32_t k, double* ratio, double* value, int32_t* tag);
// Position p's diagram of member e, kept from the run; 0 points when not kept.
int32_t travelingPositionPointCount(int32_t p, int32_t e);
void travelingPositionPoint(int32_t p, int32_t e, int32_t k, double* ratio, double* value);
// The positions passed in trace mode, false when it is off or none was passed.
bool travelingTraceRange(int32_t* first, int32_t* last);
// The current position when its diagram is to be drawn over the envelopes, else -1.
int32_t travelingShownPositionDiagram();
// The step points of each member: its length over this many segments.
int32_t travelingSegmentsPerElement();
// The label clicked on the envelopes, -1 none.
int32_t travelingClickedLabel();

// A value label's tip on the window and its value, for thinning.
struct EnvelopeLabelTip {
    int32_t x, y;
    double value;
};
// Of labels whose tips stand less than 20 pixels apart across and 8 up or down, the one
// of smaller magnitude goes (the later on a tie): true for each label that goes.
std::vector<uint8_t> thinEnvelopeLabelTips(const std::vector<EnvelopeLabelTip>& tips);

// One drawn member's end at a joint: its unit direction, the envelope's slope leaving the
// joint along the member, its value there and the curve the member lies on.
struct EnvelopeJointEnd {
    double direction[3];
    double outwardSlope, value;
    const void* curve;
};
// How many end labels the members meeting at a joint may offer: 1 at a free end; 1 where
// two members of one curve meet at a peak or trough of the envelope; where curves meet, 2
// when they turn (|cos| below 0.9), 2 for a peak of collinear members whose values differ
// by 1e-4 or more, 1 for one whose values agree, none where the envelope runs on through.
int16_t envelopeJointLabelCount(const std::vector<EnvelopeJointEnd>& ends);
// The interior points of a polyline's values where its slope turns sign strictly, a flat
// run between taken at its end; rises within 1e-9 of the magnitude (of all the diagrams,
// or the curve's own when larger) count as flat.
std::vector<int32_t> envelopeTurningPoints(const std::vector<double>& values, double magnitude);
// Thins the labels the envelopes offered from index first on, as above, and compacts
// the list.
void thinTravelingEnvelopeLabels(int32_t first);

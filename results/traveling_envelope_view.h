// What the member diagrams read of the traveling load's envelopes, in plain numbers: the
// diagram pass has curves of its own by the envelopes' names.
#pragma once

#include <cstdint>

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

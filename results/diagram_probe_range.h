// The stretch of members a diagram probe's picks cover: from one pick to the left end of
// the path of members through it, or between two picks along that path. A path runs on
// through a joint where exactly two member curves end.
#pragma once

#include <cstdint>
#include <vector>

// A line element's part of the range, by its line element number.
enum ProbeRangeMark : int8_t {
    rangeOutside = 0,
    rangeWhole = 3,
    rangeBothPicks = 2,   // the element holds both picks
    // On the first pick's element: the range runs from the pick to the element's second
    // node (rangeTowardEnd) or to its first node (rangeTowardStart). On the second pick's
    // element the range comes in from its first node (rangeTowardEnd) or from its second.
    rangeTowardEnd = 1,
    rangeTowardStart = -1,
};

// Marks for every line element: the range from the pick on the element to the end of its
// path with the smaller x.
std::vector<int8_t> markProbeRangeFromPick(int32_t element);
// Marks for the range between picks on the two elements; false, and no marks, when no
// path of members joins them.
bool markProbeRangeBetweenPicks(int32_t first, int32_t second, std::vector<int8_t>* marks);
// The part [lo, hi] of an element in the range, as ratios along it (below 0 and above 1
// for its ends) from its mark and the picks' ratios; false when it is outside.
bool probeRangeOnElement(int8_t mark, bool firstPickElement, double first, double second, double* lo, double* hi);

// Variation of strengths with depth. A set's item function links [3] (yield stress,
// cohesion or compressive strength) and [4] (friction angle) hold it: words[0] the
// kind (2 linear, 3 quadratic, 4 power law), words[1] the measure (0 depth below the
// upper boundary, 1 vertical coordinate, 2 height above the lower boundary), words[2]
// the values in use, words[3] and words[4] the signs of the two terms (non-zero:
// minus), values[0] the coefficient b and values[1] the coefficient a.
#pragma once

#include <cstdint>

struct Element;
struct PropertySet;
struct ItemFunctionLink;

constexpr int16_t strengthVariationLink = 3;
constexpr int16_t frictionVariationLink = 4;

// The factor the record puts on a value at depth measure d (1 for other kinds).
double computeDepthFactor(const ItemFunctionLink& link, double d);
// The value times the depth factor at the element's centroid; the value itself when
// the set's variation switch is off or the record has no kind.
double applyDepthVariation(const Element* element, const PropertySet* set, const ItemFunctionLink& link, double value);
// Distance along the vertical axis from the point to the model's outer boundary
// above it (upper) or below it: the element sides that one element has in 2-D, the
// element faces that one element has in 3-D.
double computeBoundaryDepth(const double* point, int16_t axis, bool upper);

// The boundary is found once and kept until the model changes: runs forget it when
// they start and end.
void forgetModelBoundary();

// The element (and its set in the current stage) whose points the strength terms are
// asked for next; null: none. The strength terms of that set then carry its factors.
void setYieldElement(const Element* element, const PropertySet* set);
// The depth factors of the strength and of the friction angle for this set: 1 unless
// the set belongs to the current yield element.
double strengthDepthFactor(const PropertySet* set);
double frictionDepthFactor(const PropertySet* set);

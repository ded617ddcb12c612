// How a local axis set gets its axis lines: from a straight line, from the axis of a
// circle, completed "As computed", reversed; when it is complete; and whether its
// direction may go onto a line element. No window: the panel calls these.
#pragma once

#include <cstdint>

struct Curve;
struct LocalAxisSet;

// A straight line, or a chain of straight lines and point lists each of whose later
// segments stays within about 11.5 degrees of its first (cosine 0.98).
bool isStraightCurveChain(const Curve* curve);
// The start of the chain's first segment and the end of its last.
void getCurveChainEnds(const Curve* curve, double line[2][3]);

enum CircleAxisOutcome : int16_t { circleAxisFound, circleAxisNotCircular, circleAxisCollinear };
// The axis of a circle, arc or point-list curve, centred on the centre and as long as the
// diameter. Point lists use three of their points; three points on a straight line give
// circleAxisCollinear and leave the axis untouched.
CircleAxisOutcome computeCurveCircleAxis(const Curve* curve, double axis[2][3]);
CircleAxisOutcome computeCircleAxisThroughPoints(const double (*points)[3], int32_t count, double axis[2][3]);
// The notice of an outcome other than circleAxisFound.
const char* circleAxisNotice(CircleAxisOutcome outcome);

// Axis `which` (0 the first, 1 the second) from the line. A rectangular set whose first
// axis exists gets its second one at the first axis's origin, as long and square to it in
// the plane of both lines; in a two-dimensional model the other axis follows at a quarter
// turn. The line may be reversed to meet the first axis at its nearer end.
void defineLocalAxisFromLine(LocalAxisSet* set, int16_t which, const double line[2][3], bool surfaceSetOf3d,
                             int16_t dimension);
// The missing axis of a rectangular set with one axis, from the frame along it; false
// when the set has neither.
bool completeLocalAxesAsComputed(LocalAxisSet* set);
void reverseLocalAxisSet(LocalAxisSet* set, bool surfaceSetOf3d);
// The panel's completeness rule, by arrangement, kind and model dimension.
bool isLocalAxisDefinitionComplete(const LocalAxisSet* set, bool surfaceSetOf3d, int16_t dimension);
// False when the set's second axis lies within about 5.7 degrees of the element's axis.
bool isAxisAcceptableForLine(const LocalAxisSet* set, const double first[3], const double second[3]);

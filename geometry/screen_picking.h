// Screen distances in pixels for picking, the walk along a curve's display points that
// finds the nearest segment and the model point under the pointer, the redraw pixel
// box, and whether a position already holds a geometric point or a node.
#pragma once

#include <cstdint>

struct Element;
struct ModelPoint;
struct Node;

// Pixels between the pointer and the screen segment a-b; -1 when the pointer lies
// outside the segment's box widened by limit / 2 (on the border counts as outside).
// Within the segment's span the measure is horizontal for steep segments and vertical
// for flat ones; beyond an end it is the distance to that end.
int32_t measurePixelDistanceToSegment(const int32_t pointer[2], const int32_t a[2], const int32_t b[2],
                                      int32_t limit);
// A ratio along a carrier drawn `pixels` long, cut down to its screen step 1/n: n the first
// of 1, 2, 5, 10, ..., 2000 above the length, 10000 when none is.
double truncateRatioToScreenSteps(double ratio, double pixels);
// With the pick state's pointer and limit: -1 outside, the limit when not nearer,
// otherwise the distance, which becomes the new limit.
int32_t updateNearestPixelDistanceToSegment(const int32_t a[2], const int32_t b[2]);
// The larger of |dx| and |dy| replaces best when below it (best > 0 only).
bool updateNearestPixelDistance(const int32_t pointer[2], const int32_t point[2], int32_t* best);
// Walks the display points in the curve buffer: the nearest segment within the pick
// limit lowers it and leaves the picked depth.
void pickNearestCurveSegment();
// The model point of the segment a-b under the pointer.
void interpolatePointOnPixelSegment(const int32_t pointer[2], const double* a, const double* b, double* out);

// The redraw pixel box: largest x and y, smallest x and y.
struct RedrawPixelBoxRecord {
    int32_t maxX, maxY, minX, minY;
};
extern RedrawPixelBoxRecord RedrawPixelBox;
void extendPixelBoxByCurvePoints();
bool isCurveOutsidePixelBox();
void extendPixelBoxBySegment(const int32_t a[2], const int32_t b[2]);
bool isSegmentTouchingPixelBox(const int32_t a[2], const int32_t b[2]);
void computeElementPixelCentroid(const Element* element, int32_t pixel[2]);

// Positions against the existing points and nodes, within CoincidenceTolerance: the
// first match, or the count when there is none.
int32_t findPointAtPosition(const ModelPoint* point);
bool isModelPointAt(const ModelPoint* point, const ModelPoint* modelPoint);
int32_t findNodeAtPosition(const Node* node);
// Only the nodes added since the current meshing pass began.
int32_t findNewNodeAtPosition(const Node* node);

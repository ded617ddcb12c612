// What the volume meshers' checks show in the main view: the open edges of picked
// surfaces and a boundary curve that closes nothing, with its number.
#pragma once

#include <vector>

struct Curve;
struct RegionNode;

extern Curve* highlightedCurve;

// The open edges of the last closure check: a line, or a red mark where both ends coincide.
void drawOpenSurfaceEdges();
// The open boundary curves of the volume panel's closing-set aid, thick and red, while it marks them.
void drawUnclosedSurfaceGaps();
// The same lines into the drawing under way (the selected surfaces' highlight, which covers them).
void drawUnclosedSurfaceGapLines();
// The highlighted curve in red, with its 1-based position in the curve table beside its first node.
void highlightCurveWithNumber();
// The suspected curve ends of the region mesher, pink markers at their model positions.
void highlightMismatchingEnds(const std::vector<RegionNode*>& ends);

// The marks a destructive heat run draws into the main view image while a step works:
// the destruction isotherm, the nodes of the boundary loops and the front after it moved.
// The next full redraw replaces them.
#pragma once

struct DestructionPictures;

// Red: every polyline as lines between its points, a large cross on each point after
// the first.
void drawIsothermMarks(const DestructionPictures& pictures);
// Red: a small circle on every node of the boundary loops.
void drawLoopNodeMarks(const DestructionPictures& pictures);
// The image cleared; the outline of every standing element, the loops in blue and the
// polylines in red, a cross on their points.
void drawFrontProgressMarks(const DestructionPictures& pictures);
// Start-up: the analysis draws its steps through these.
void installBurntFrontMarks();

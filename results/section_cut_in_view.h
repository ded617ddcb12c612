// Where the "Frame Section" panel's section lies in the model view: a white line across
// the member's solid at the panel's position, and in the outline rendering of a line
// model the section's colour field drawn in place as a slice through the member.
#pragma once

// The white cut line over the view window, its hidden parts left out; nothing while the
// panel shows no member.
void drawFrameSectionCutInView();
// The slice of the panel's section at its position, drawn into the main view image and
// presented (intoCanvas as for beginViewDrawing); nothing without the panel's member or
// its property set, or when the member has no solid (then the panel's member is let go).
void drawSectionSliceInView(bool intoCanvas);
// The segment where the position s along the member cuts a triangle whose corners lie
// at screen (x, y, depth) with positions t: false when all three lie below s or none
// does, or when the corners the cut runs between share one position.
bool cutTriangleAtPosition(const double screen[3][3], const double t[3], double s, double a[3], double b[3]);

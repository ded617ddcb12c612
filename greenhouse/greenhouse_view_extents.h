// What the common view code needs of a greenhouse: the box the view fits and turns
// about, a fit to a scale of the form m x 10^k, and the floor rectangle under the house.
#pragma once

#include <cstdint>

// A fit scale s split into a round base scale m x 10^k above it and the zoom that
// brings the base back to s; the scale step is what the zoom ruler counts in.
struct GreenhouseFitScale {
    double baseScale;
    int16_t scaleStep;
    double stepRatio;   // scaleStep / baseScale
    double zoom;        // s / baseScale
};
GreenhouseFitScale greenhouseFitScale(double s);

// The house's box from its definition: x across the spans (the wind shields added when
// the house is not a simple arch), y up to the crest, z along the rafter intervals.
void computeGreenhouseExtents(double minimum[3], double maximum[3]);

// The floor under the house: front left, front right, back right, back left (z grows
// from front to back).
struct GreenhouseFloorOutline {
    double corners[4][3];
};
// From the built frames: beyond each foot, before the first and behind the last frame,
// by the distance between the feet per span. False, outline untouched, without frames.
bool setFloorOutlineFromFrames(GreenhouseFloorOutline* outline);
// The same rectangle with a margin in place of that distance (the solid ground box).
bool setGroundBoxOutline(GreenhouseFloorOutline* outline, double margin);
// From the box of computeGreenhouseExtents, grown by its width and taken relative to
// the view origin.
void setFloorOutlineFromExtents(GreenhouseFloorOutline* outline, const double viewOrigin[3]);

// The main view fitted to the house: its centre on the content rectangle's centre, the
// scale the smaller of width over the plan diagonal and height over the house height.
GreenhouseFitScale fitViewToGreenhouse();

// With the ground plane or the ground model shown in a house of members, the floor
// rectangle from the built frames drawn in grey over the view just presented.
void drawGreenhouseFloorOutline();

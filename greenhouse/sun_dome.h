// The sun dome: a hemisphere of grid points over the greenhouse that "Light Source
// Direction" shows with the sun's place on it, dragged to put the sun anywhere in the
// sky; its circles, meridians and the sun's arrow in the lit scene, and the label of the
// sun's place.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int16_t domeRings = 48, domeSteps = 128;

struct SunDomeRecord {
    // Row r at the altitude r pi/96, column c at the site azimuth c 2 pi/128 from south
    // (+z) toward east (+x), in model coordinates: the grid turns with modelDirection.
    double domeGrid[domeRings][domeSteps][3];
    double domeCentre[3], domeRadius, domeTop[3];
    double domeDepthMin, domeDepthRange;
    double builtDirection;           // modelDirection the grid was laid out for
    int16_t sunDomeRow, sunDomeColumn;   // the sun's cell, -1 each when it has none
    double cellFoundFor[3];          // the sun whose cell the row and column are
    int32_t labelAt[2];              // window pixel of the label, -1000 when none
};
extern SunDomeRecord sunDome;

// The grid over the house's ground; the radius, 0 without a house.
double buildSunDome();
// The sun's row and column from sunDirection.
void findSunDomeCell();
// After "Light Source Direction" was chosen: an edit tool of the house gives way to the
// neutral one, whose presses move the sun over the dome, and the dome is laid out.
void startSunDome();
// An edit tool of the house starting: the dome, when shown, is switched off with its check.
void hideSunDome();
// The label of an altitude step and an azimuth step, "(SE 45, 30)"; empty without a cell.
void formatSunPositionLabel(int16_t altitudeStep, int16_t azimuthStep, char* out, size_t size);
// One step of a drag at a view pixel: the nearest grid point of the near half within 50
// pixels (or the top) becomes the sun; false when none is that near.
bool dragSunDomeTo(int32_t x, int32_t y);
// Into the open OpenGL frame: the dome, the sun's arrow coming in onto it, and the place
// for its label; the label itself after the frame, with the window's drawing context.
void drawSunDirectionArrow();
void drawSunPositionLabel();

// The sun dome: a hemisphere of grid points over the greenhouse that "Light Source
// Direction" shows with the sun's place on it, dragged to put the sun anywhere in the
// sky; its circles, meridians and the sun's arrow in the lit scene, and the label of the
// sun's place.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int16_t domeRings = 48, domeSteps = 128;
constexpr int32_t compassLetterMaxWidth = 52, compassLetterHeight = 39;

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
    // S, N, E and W standing on the base ring: ink as RGBA (white where the letter is),
    // rows top first, made once.
    uint8_t compassLetterTextures[4][compassLetterMaxWidth * compassLetterHeight * 4];
    bool compassLettersMade;
    char letterBeingDrawn[2];
};
extern SunDomeRecord sunDome;

struct CompassLetter {
    char letter;
    uint16_t resource;
    int32_t width;
    int16_t step;   // the base ring's column the letter stands on
};
constexpr CompassLetter compassLetters[4] = {{'S', 3712, 28, 0}, {'N', 3711, 37, 64}, {'E', 3713, 32, 32}, {'W', 3714, 52, 96}};
// A point of a letter's picture (s across from its left, t down from its top, 0 to 1) in
// model coordinates, where the dome's billboard puts it.
void compassLetterPoint(int16_t letter, double s, double t, double out[3]);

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
// Into the open OpenGL frame: the dome while shown.
void drawSunDomeGl();
// Into the open OpenGL frame: the sun's arrow coming in onto the dome, with "Light Source
// Direction" and while the light arrows are shown, with the place of the label of the
// sun's place at its tip; the label itself after the frame, with the window's drawing
// context.
void drawSunDirectionArrow();
void drawSunPositionLabel();

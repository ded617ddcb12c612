// Lit colours: the displayed 8-bit colour of a colour index under a light factor,
// with the tint, the rendering-style modes, the shading contrast and brightness,
// the grey-scheme rule and the depth cue. The software renderer asks once per pixel.
#pragma once

#include <cstdint>

// Special colour indices.
constexpr int16_t colourHighlightedOrange = 32730, colourDeformedShape = 32750, colourUndeformedShape = 32751;

// The "Rendering" preferences, in percent (0 to 100).
extern int16_t shadingContrast;
extern int16_t shadingBrightness;
// The colour choices of the deformed-shape display: 1 or 2 blue, 3 red, 4 grey.
extern int16_t deformedShapeColor, undeformedShapeColor;
// The blend toward white of the face being drawn; set per face from its depth while depth cueing.
extern double depthCueAmount;

// The mode of a rendering style (0 to 8) and pixel role (0 to 4): 0 lit, 1 black, 2 white,
// 3 pale, 4 dimmed; -1 where the table has no mode.
int16_t resolveShadingMode(int16_t style, int16_t role);
// result: red, green, blue, 0 (four bytes, here and for every shading call below).
void shadeColorIndex(int16_t index, double light, double tint, int16_t style, int16_t role, uint8_t* result);
void shadeColorTableEntry(int16_t index, double light, double tint, uint8_t* result);
// A colour given as bytes (a result band's) lit as a table entry is lit, without tint.
void shadeRgbColour(const uint8_t rgb[3], double light, uint8_t* result);
// The tint of a lit colour alone: toward white by a positive tint, times -tint when negative.
void tintRgbColour(uint8_t rgb[3], double tint);
// A shade position 0 to shadeCount as a light factor from 1 - contrast to 1.
double lightFactorOfShade(double position);
void greyBytesOfFraction(double fraction, uint8_t* result);
// Channels as fractions 0 to 1; a pen and brush of the lit colour become current, the pen selected.
void selectLitColorPen(double red, double green, double blue, double light);
void lowBytesOfRgbColor16(uint8_t* result, const uint16_t colour[3]);

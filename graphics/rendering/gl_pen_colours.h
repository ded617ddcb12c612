// OpenGL colours from the pen colour codes that the window-system selectors record,
// the fixed render state and lights of the view context, and the pens of elements,
// line elements and property sets in OpenGL views.
#pragma once

#include <cstdint>

struct Curve;
struct PropertySet;
struct RenderFace;

extern float customGlColour[3];      // the colour of code 1000
extern double lightDirection[3];     // direction toward light 0
extern int32_t stencilBitCount, stencilFullMask;
// 0 black, 1 by property set, 2 blue and wide, 3 by the state of the face's surface.
extern int16_t elementColourMode;
extern uint8_t propertyColourOn;     // elements in their property set's own colour
extern int16_t fillColorIndex;       // the base face pen: 12 dark, 13 bright, 18 yellowish grey

// Once, after the view context is made.
void initGlRenderState();
// The OpenGL colour of the code, or false when the code has none (10000 + n: set n's colour).
bool penCodeToGlColour(int16_t code, float rgb[3]);
// Sets the current OpenGL colour from currentPenColor while a frame is open.
void applyPenColorToGl();
void setGlLineWidth(int16_t width);
void applyElementPenToGl(const RenderFace* face, uint8_t useForeground);
void applyLineElementPenToGl(const Curve* curve);
void applyPropertySetPenToGl(const PropertySet* set);

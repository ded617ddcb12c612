// The user's three light sources as OpenGL lights 0 to 2, and a fill light (light 4)
// opposite their weighted sum; set up before every lit OpenGL pass.
#pragma once

#include <cstdint>

// The live light table (the "Light" preferences): per light on switch, intensity in
// tenths (10 is 1.0) and direction; one switch for directions relative to the view.
struct LightSourceTableRecord {
    int16_t on[3];
    int16_t relativeToView;
    int16_t intensity[3];
    double direction[3][3];
};
extern LightSourceTableRecord LightSourceTable;
// The OpenGL position arrays of lights 0 to 2 (directional: w = 0).
extern float lightPositions[3][4];
// The fill light as last set: its position and diffuse.
extern float fillLightPosition[4], fillLightDiffuse[4];

void setLightSourceDefaults();
// With relative: the view-space direction turned into model space (the second
// component entering negated); otherwise the direction itself.
void transformLightDirection(uint8_t relative, const double direction[3], float out[3]);
void setUpGlLights();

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
    // Facets of the view aids' shaded glyphs: lit by the first two lights together (the
    // second at half weight) instead of the third alone. Off at the reset; kept in no file.
    int16_t twoLightShading;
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

// The light frames (one 3 x 3 frame per light) the intensity model turns normals into.
extern double lightFrames[3][3][3];
// Rows (h, x y / h, -x g / h), (0, g / h, y / h), (x, -y, g) with g = sqrt(max(z, 0)), h = sqrt(y^2 + g^2).
void buildLightFrame(const double direction[3], double frame[3][3]);
// Each light's frame from its direction in view space (model directions turned into the view).
void buildLightFrames();
// The "Reflection Formula" of the rendering preferences (0 linear, 1 and 2 nonlinear)
// and its "Shininess" exponent.
extern int16_t lightReflectionFormula;
extern double lightShininess;
// The reflection term of a unit normal in a light's frame: linear, the third component c of
// F n clamped at 0; nonlinear, c plus a specular lobe on the reflected direction.
double computeLightTerm(const double normal[3], const double frame[3][3]);
// Sum over the lights that are on of term x level x 0.1; no ambient term.
double computeLightIntensityAtPoint(const double normal[3], const LightSourceTableRecord& lights);
// A unit view-space normal under a light frame (its third row toward the light); form 1
// lights the back at 0.15 of the front's 0.85, form 2 leaves the back dark.
double computeLightIntensityFor(const double normal[3], const double light[3][3], int16_t form);
double computeLightIntensity(const double normal[3]);
// The largest intensity over the normals of a hemisphere sampled on an n x n pixel grid.
double computeMaximumLightIntensity(int32_t n, const LightSourceTableRecord& lights);

// The settings the preferences hold; the live table takes them on a file without its own.
extern LightSourceTableRecord preferenceLightSettings;
void copyLightSettings(const LightSourceTableRecord& source, LightSourceTableRecord& destination);
// The defaults into the settings, and the frames rebuilt from them.
void setDefaultLightSettings(LightSourceTableRecord& settings);
void applyPreferenceLightSettings();
// At least one light on and every level non-zero; otherwise false with a notice.
bool validateLightSettings(const LightSourceTableRecord& settings);
// The direction of a light in view space.
void lightDirectionInView(int16_t light, double out[3]);

// The fixed colourings of lights 0 and 1 for what is drawn next: 1 general solids, 2 covers
// (their material colour), 3 sky-blue and 4 green objects, 5 arrows. Lighting, both lights
// and colour material are switched on whatever the kind; other kinds change no colour.
enum : int16_t { lightKindSolids = 1, lightKindCovers = 2, lightKindSkyBlue = 3, lightKindGreen = 4,
                 lightKindArrows = 5 };
void setUpLightKind(int16_t kind);
// The OpenGL normal set to minus the given vector.
void setReversedNormal(const double normal[3]);

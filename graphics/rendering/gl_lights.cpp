// OpenGL light set-up from the user's light sources, and the reflection model the
// software renderer shades with.
#include "graphics/rendering/gl_lights.h"

#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/sunshine_panel.h"
#include "platform/product_variants.h"
#include "platform/reporting.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// Lighting is worked out twice from one table of three lights: as OpenGL light state, and as
// brightness numbers computed on the CPU. setUpGlLights turns the directions in LightSourceTable
// into OpenGL positions and adds a fill light from the opposite side. The CPU side goes through
// lightFrames: buildLightFrames derives a 3 x 3 frame per light, and the intensity functions turn
// normals into those frames. They read the frames as they stand, so buildLightFrames has to run
// first. setUpLightKind recolours lights 0 and 1 and leaves their positions as last set.
LightSourceTableRecord LightSourceTable;
LightSourceTableRecord preferenceLightSettings;
int16_t lightReflectionFormula = 0;
double lightShininess = 3.0;
// All zero until buildLightFrames runs; with zero frames the intensity functions return 0.
double lightFrames[3][3][3] = {};
float lightPositions[3][4] = {{1, 1, 1, 0}, {-1, 1, -1, 0}, {0.5f, -0.7f, 0.8f, 0}};
float fillLightPosition[4] = {0, 0, 0, 0}, fillLightDiffuse[4] = {0, 0, 0, 0};

namespace {

struct Defaults {
    // Runs during static initialisation. defaultLights is defined further down, but its
    // initialisers are constants, so it is filled before this constructor reads it; a value
    // computed at run time would break that.
    Defaults() { setLightSourceDefaults(); }
} defaults;

}  // namespace

// Lights 0 and 1 are on, at 1.0 and 0.5; the third is off but keeps a level and a direction, since
// computeLightIntensity shades with it. twoLightShading is not listed and so starts at 0.
const LightSourceTableRecord defaultLights{
    {1, 1, 0}, 0, {10, 5, 5}, {{0.4, 0.5, 0.5099}, {-0.5, 0.1, 0.8653}, {0.6, -0.4, 0.4472}}};

void setLightSourceDefaults() {
    LightSourceTable = defaultLights;
    preferenceLightSettings = defaultLights;
}

// Copies the record alone; lightFrames keep the former directions until buildLightFrames is
// called.
void copyLightSettings(const LightSourceTableRecord& source, LightSourceTableRecord& destination) {
    destination = source;
}

void setDefaultLightSettings(LightSourceTableRecord& settings) {
    settings = defaultLights;
    buildLightFrames();
}

void applyPreferenceLightSettings() { copyLightSettings(preferenceLightSettings, LightSourceTable); }

bool validateLightSettings(const LightSourceTableRecord& settings) {
    bool anyOn = settings.on[0] || settings.on[1] || settings.on[2];
    if (!anyOn) {
        reportNotice("Invalid Setting! No light source is on.");
        return false;
    }
    // Lights that are off are checked too: on {1, 0, 0} with intensity {10, 0, 5} is refused.
    for (int i = 0; i < 3; ++i)
        if (settings.intensity[i] == 0) {
            reportNotice("Invalid Setting! Intensity out of range.");
            return false;
        }
    return true;
}

void transformLightDirection(uint8_t relative, const double direction[3], float out[3]) {
    if (!relative) {
        for (int k = 0; k < 3; ++k) out[k] = (float)direction[k];
        return;
    }
    // The sign of the second term turns the downward y of view-relative directions. Components
    // from CoordinateCount on are not written, so out keeps its earlier values there.
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        const double* m = ViewState.orientation[i];
        out[i] = (float)(m[0] * direction[0] - m[1] * direction[1] + m[2] * direction[2]);
    }
}

void setUpGlLights() {
    if (isGreenhouseVariant() && glSolids.sunLightMode) {
        // The greenhouse is lit by the sun of its sunshine study; the general lights give way.
        glDisable(GL_LIGHT3);
        glDisable(GL_LIGHT4);
        applySunLighting();
        return;
    }
    const GLfloat ambient[4] = {0, 0, 0, 0}, specular[4] = {1, 1, 1, 0};
    double sum[3] = {0, 0, 0};
    const GLfloat twoSided[4] = {1, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_TWO_SIDE, twoSided);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    // Positions are computed for lights that are off as well, because lightDirection below takes
    // light 0 whatever its switch.
    for (int i = 0; i < 3; ++i) {
        transformLightDirection((uint8_t)LightSourceTable.relativeToView, LightSourceTable.direction[i],
                                lightPositions[i]);
        lightPositions[i][3] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        GLenum light = GL_LIGHT0 + i;
        if (!LightSourceTable.on[i]) {
            glDisable(light);
            continue;
        }
        glEnable(light);
        float d = LightSourceTable.intensity[i] * 0.1f;
        const GLfloat diffuse[4] = {d, d, d, d};
        // OpenGL transforms a position by the modelview matrix current at this call, so that
        // matrix must be in place before the lights are set up.
        glLightfv(light, GL_POSITION, lightPositions[i]);
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_AMBIENT, ambient);
        glLightfv(light, GL_SPECULAR, specular);
        for (int k = 0; k < 3; ++k) sum[k] += d * lightPositions[i][k];
    }
    for (int k = 0; k < 3; ++k) lightDirection[k] = lightPositions[0][k];
    glDisable(GL_LIGHT3);
    // With the default table the sum is about (0.15, 0.55, 0.94) and its length 1.10, so the fill
    // light shines from the opposite side with a diffuse of 0.55. Lights that cancel out give
    // length 0 and no fill light.
    double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    for (int k = 0; k < 3; ++k) fillLightPosition[k] = (float)-sum[k];
    fillLightPosition[3] = 0;
    // The fourth diffuse component is the implementer's: the same as the others.
    for (int k = 0; k < 4; ++k) fillLightDiffuse[k] = (float)(0.5 * length);
    glLightfv(GL_LIGHT4, GL_POSITION, fillLightPosition);
    glLightfv(GL_LIGHT4, GL_DIFFUSE, fillLightDiffuse);
    glLightfv(GL_LIGHT4, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT4, GL_SPECULAR, specular);
    // A fill light without direction would light nothing; OpenGL cannot normalise it.
    if (length > 1e-12) glEnable(GL_LIGHT4);
    else glDisable(GL_LIGHT4);
    glEnable(GL_LIGHTING);
}

// The rows are perpendicular to each other, and the third gives the light's component of a normal.
// Direction (0, 0, 1) yields the identity. A z below 0 counts as 0, and an h of 0 gives an inverse
// of 0 instead of a division by zero.
void buildLightFrame(const double direction[3], double frame[3][3]) {
    double x = direction[0], y = direction[1], z = direction[2];
    double g = computeGuardedSquareRoot(z > 0 ? z : 0);
    double h = computeGuardedSquareRoot(y * y + g * g);
    double inverse = h > 0 ? 1.0 / h : 0.0;
    const double rows[3][3] = {{h, x * y * inverse, -x * g * inverse}, {0, g * inverse, y * inverse}, {x, -y, g}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) frame[r][c] = rows[r][c];
}

void lightDirectionInView(int16_t light, double out[3]) {
    const double* d = LightSourceTable.direction[light];
    // Directions relative to the view are held with the screen's downward y.
    if (LightSourceTable.relativeToView) {
        out[0] = d[0], out[1] = -d[1], out[2] = d[2];
        return;
    }
    out[0] = out[1] = out[2] = 0;
    rotateToView(d, out, 3);
}

// To be repeated when a direction or relativeToView changes in LightSourceTable and, for
// directions held in model space, whenever the view turns.
void buildLightFrames() {
    for (int16_t i = 0; i < 3; ++i) {
        double d[3];
        lightDirectionInView(i, d);
        buildLightFrame(d, lightFrames[i]);
    }
}

double computeLightIntensityFor(const double n[3], const double L[3][3], int16_t form) {
    double v[3];
    for (int r = 0; r < 3; ++r) v[r] = L[r][0] * n[0] + L[r][1] * n[1] + L[r][2] * n[2];
    // The viewing direction (0, 0, 1) mirrored at v.
    const double m[3] = {2 * v[0] * v[2], 2 * v[1] * v[2], 2 * v[2] * v[2] - 1};
    // A normal pointing away from the viewer is treated as its opposite. Only c needs the flip: m
    // is quadratic in v and comes out the same for n and -n.
    double c = n[2] > 0 ? v[2] : -v[2];
    double s = m[0] * L[2][0] + m[1] * L[2][1] + m[2] * L[2][2];
    double factor;
    if (form == 1) {
        factor = 0.85;
        if (c <= 0) c = -c, s = -s, factor = 0.15;
    } else {
        if (c <= 0) return 0.0;
        factor = 1.0;
    }
    // Without the test a negative s would give a negative power and darken the facet. Under an
    // identity frame, normal (0, 0, 1) has c = 1 and t = 1, so form 1 returns 1.7 and form 2
    // returns 2; results are not limited to 1.
    const double t = s > 0 ? std::pow(s, 5.0) : 0.0;
    return (c + t) * factor;
}

// The on switches and intensities play no part here; only the frames and twoLightShading do.
double computeLightIntensity(const double n[3]) {
    if (LightSourceTable.twoLightShading)
        return computeLightIntensityFor(n, lightFrames[0], 2) + 0.5 * computeLightIntensityFor(n, lightFrames[1], 2);
    return computeLightIntensityFor(n, lightFrames[2], 1);
}

double computeLightTerm(const double normal[3], const double frame[3][3]) {
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = frame[i][0] * normal[0] + frame[i][1] * normal[1] + frame[i][2] * normal[2];
    double c = v[2];
    if (lightReflectionFormula == 0) return c >= 0 ? c : 0;
    double r[3] = {2 * v[0] * v[2], 2 * v[1] * v[2], 2 * v[2] * v[2] - 1};
    double s = r[0] * frame[2][0] + r[1] * frame[2][1] + r[2] * frame[2][2];
    // Rounding can carry c slightly past 1 or -1, where acos would return NaN.
    double angle = c >= 1 ? 0.0 : c <= -1 ? M_PI : std::acos(c);
    // The lobe's factor rises from 0.6 facing the light to 1.0 at grazing incidence.
    double factor = 0.33521 * std::exp(0.5 * angle) + 0.26479;
    // c is not clamped here, unlike in the linear formula, so the term can be negative. A normal
    // straight at the light under an identity frame gives 1 + 0.6 = 1.6. The test on s also avoids
    // NaN from a negative base with a fractional lightShininess.
    return c + factor * (s > 0 ? std::pow(s, lightShininess) : 0.0);
}

double computeMaximumLightIntensity(int32_t n, const LightSourceTableRecord& lights) {
    int32_t half = n / 2;
    double radius = n * 0.5, best = 0;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            double x = i - half, y = j - half, d2 = x * x + y * y;
            // Points on the rim are left out too, so z stays above 0 and the length is never 0.
            // For n = 4, x runs from -2 to 1 and the point (-2, 0) is skipped.
            if (d2 >= radius * radius) continue;
            double normal[3] = {x, y, std::sqrt(radius * radius - d2)};
            double length = std::sqrt(d2 + normal[2] * normal[2]);
            for (double& k : normal) k /= length;
            best = std::max(best, computeLightIntensityAtPoint(normal, lights));
        }
    return best;
}

// Only switches and levels are taken from lights; its directions are not read, as they enter
// through lightFrames.
double computeLightIntensityAtPoint(const double normal[3], const LightSourceTableRecord& lights) {
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        if (lights.on[i]) sum += computeLightTerm(normal, lightFrames[i]) * lights.intensity[i] * 0.1;
    return sum;
}

namespace {

struct LightColours {
    float diffuse0[4], ambient0[4], specular0[4], diffuse1[4], ambient1[4], specular1[4];
};

void scaled(const float* c, float f, float alpha, float out[4]) {
    for (int k = 0; k < 3; ++k) out[k] = f * c[k];
    out[3] = alpha;
}

void copied(const float* c, float out[4]) { scaled(c, 1, c[3], out); }

}  // namespace

void setUpLightKind(int16_t kind) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_COLOR_MATERIAL);
    const float greyDiffuse[4] = {0.9f, 0.9f, 0.9f, 0}, white[4] = {1, 1, 1, 0};
    const float skyBlue[4] = {0.7f, 0.8f, 1.0f, 1.0f}, green[4] = {0.1f, 0.6f, 0.4f, 1.0f};
    const float darkAmbient[4] = {0.1f, 0.1f, 0.1f, 0}, yellow[4] = {0.9f, 0.9f, 0.0f, 0};
    // Its alpha is not set: OpenGL's own 1 of light 0's ambient stays.
    const float greyAmbient[4] = {0.35f, 0.35f, 0.35f, 1.0f};
    LightColours c;
    // Light 1 repeats light 0 at 0.8 of its diffuse: the grey 0.9 becomes 0.72. Its highlight is a
    // white of 0.8 rather than the base colour.
    auto lit = [&](const float* base, const float* ambient) {
        copied(base, c.diffuse0), copied(base, c.specular0), copied(ambient, c.ambient0);
        scaled(base, 0.8f, base[3], c.diffuse1), copied(ambient, c.ambient1), scaled(white, 0.8f, white[3], c.specular1);
    };
    auto flat = [&](const float* base) {
        copied(base, c.diffuse0), copied(base, c.specular0), copied(darkAmbient, c.ambient0);
        copied(base, c.diffuse1), copied(darkAmbient, c.ambient1), copied(base, c.specular1);
    };
    switch (kind) {
    case lightKindSolids: lit(greyDiffuse, greyAmbient); break;
    case lightKindCovers: {
        const float* cover = coverMaterialColor;
        copied(cover, c.diffuse0), copied(cover, c.specular0), scaled(cover, 0.5f, cover[3], c.ambient0);
        // Here the alpha is scaled along with the colour, so a cover alpha of 0.5 becomes 0.4 for
        // light 1. The copies on the next line need ambient0 and diffuse1 already filled.
        scaled(cover, 0.8f, 0.8f * cover[3], c.diffuse1);
        copied(c.ambient0, c.ambient1), copied(c.diffuse1, c.specular1);
        break;
    }
    case lightKindSkyBlue: flat(skyBlue); break;
    case lightKindGreen: flat(green); break;
    case lightKindArrows: lit(yellow, greyAmbient); break;
    // c has not been filled for an unknown kind, so the function must leave before the uploads
    // below.
    default: return;
    }
    glLightfv(GL_LIGHT0, GL_DIFFUSE, c.diffuse0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, c.ambient0);
    glLightfv(GL_LIGHT0, GL_SPECULAR, c.specular0);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, c.diffuse1);
    glLightfv(GL_LIGHT1, GL_AMBIENT, c.ambient1);
    glLightfv(GL_LIGHT1, GL_SPECULAR, c.specular1);
}

// The length is passed on as given; a vector that is not of unit length needs GL_NORMALIZE to be
// lit evenly.
void setReversedNormal(const double normal[3]) { glNormal3d(-normal[0], -normal[1], -normal[2]); }

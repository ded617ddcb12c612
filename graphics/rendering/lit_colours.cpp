// Lit colours of colour indices: the tint, the rendering-style mode, the lighting
// (plain, grey scheme, or the brightness rule of the shading preferences) and the
// depth cue, as the software renderer asks for them pixel by pixel.
#include "graphics/rendering/lit_colours.h"

#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/render_switches.h"
#include "model/analysis_kind.h"
#include "platform/drawing_primitives.h"
#include "results/contours_animation.h"

#include <algorithm>
#include <cmath>

// Computes the bytes of a colour from an index or RGB value, a light amount, a tint and a mode
// derived from rendering style and role. Index 0 and the special shape colours take a plain path
// that ignores the tint; the other table colours go through tint, lighting and depth cue in that
// order. The results depend on shared settings: contrast, brightness, contour scheme, model class
// and the translucency and depth-cue switches.
int16_t shadingContrast = 60;
int16_t shadingBrightness = 100;
// Choices 1 and 2 give the same blue, 3 a red, and any other value, such as the starting 4, a
// light grey.
int16_t deformedShapeColor = 1, undeformedShapeColor = 4;

namespace {

// Tints within this distance of zero count as no tint.
constexpr double tintThreshold = 0.00001;
enum ShadingMode : int16_t { modeLit = 0, modeBlack = 1, modeWhite = 2, modePale = 3, modeDimmed = 4 };

struct Channels {
    int32_t c[3];
};

int32_t toByte(double v) { return std::clamp((int32_t)std::trunc(v), 0, 255); }

// Above the threshold t the light blends toward white; below it the colour scales by L / t.
void applyBrightness(Channels& ch, double light) {
    // Brightness 100 puts the threshold at 0.5. A channel of 100 then becomes 50 at light 0.25,
    // stays 100 at 0.5, and becomes 127 + 50 = 177 at 0.75. The two branches meet at the
    // threshold, so shading has no jump there.
    double t = 1 - shadingBrightness * 0.005;
    if (light > t) {
        double h = (light - t) * 2;
        int16_t w = (int16_t)std::trunc(h * 255);
        for (int32_t& c : ch.c) c = toByte(w + c * (1 - h));
    } else {
        for (int32_t& c : ch.c) c = toByte(c * light / t);
    }
}

void makePale(Channels& ch) {
    // Maps 0 to 127 and 255 to 254, so dark colours turn mid-grey while white hardly changes.
    for (int32_t& c : ch.c) c = c / 2 + 127;
}

void scaleBy(Channels& ch, double factor) {
    for (int32_t& c : ch.c) c = toByte(c * factor);
}

// A positive tint blends toward white, a negative one scales the colour down.
void applyTint(Channels& ch, double tint) {
    if (tint > tintThreshold) {
        int16_t s = (int16_t)std::trunc(tint * 255);
        for (int32_t& c : ch.c) c = std::min(255, (int32_t)std::trunc(s + c * (1 - tint)));
    } else if (tint < -tintThreshold) {
        // The size of a negative tint is the share kept: -0.3 leaves 30 percent of the colour and
        // -1 leaves it unchanged.
        scaleBy(ch, -tint);
    }
}

void setAll(Channels& ch, int32_t v) { ch.c[0] = ch.c[1] = ch.c[2] = v; }

void applyDepthCue(Channels& ch) {
    if (!depthCuedOn) return;
    double amount = depthCueFactor;
    // The cue blends toward white: with factor 0.4 a channel of 100 becomes 102 + 60 = 162.
    int16_t a = (int16_t)std::trunc(amount * 255);
    // A face nearer than the nearest node has a factor below 0: it may not wrap past black.
    for (int32_t& c : ch.c) c = std::clamp((int32_t)std::trunc(a + c * (1 - amount)), 0, 255);
}

void writeResult(const Channels& ch, uint8_t* result) {
    for (int i = 0; i < 3; ++i) result[i] = (uint8_t)(ch.c[i] & 255);
    result[3] = 0;
}

bool isPlanarModel() { return analysisSettings.modelClass == modelPlane; }

Channels deformedChoiceColor(int16_t choice) {
    switch (choice) {
    case 1: case 2: return {{127, 127, 255}};
    case 3: return {{255, 127, 127}};
    default: return {{195, 195, 195}};
    }
}

void shadePlain(Channels ch, double light, int16_t mode, uint8_t* result) {
    switch (mode) {
    case modeBlack: setAll(ch, 0); break;
    case modeWhite: setAll(ch, 255); break;
    case modePale: case modeDimmed: {
        // Pure white is dimmed to half the light and other colours to 0.7 of it.
        if (mode == modeDimmed) light *= (ch.c[0] == 255 && ch.c[1] == 255 && ch.c[2] == 255) ? 0.5 : 0.7;
        applyBrightness(ch, light);
        if (mode == modePale) makePale(ch);
        break;
    }
    default: scaleBy(ch, light); break;
    }
    applyDepthCue(ch);
    writeResult(ch, result);
}

// The mode is settled first, because it decides whether tint and light apply at all. The depth cue
// comes last and also affects the fixed black and white.
void shadeLit(Channels ch, double light, double tint, int16_t mode, uint8_t* result) {
    bool lit = true;
    if (mode == modeBlack) {
        setAll(ch, 0);
        lit = false;
    } else if (mode == modeWhite || (mode == modePale && tint > tintThreshold)) {
        setAll(ch, 255);
        lit = false;
    } else if (mode == modeDimmed && tint > tintThreshold) {
        // A tinted colour in dimmed mode is drawn at full light: changing the mode here drops the
        // 0.7 factor below, and the tint itself is not applied.
        mode = modeLit;
    } else if (mode == modeLit) {
        applyTint(ch, tint);
    }
    if (lit) {
        // These cases scale the colour directly, so full light gives the table colour itself
        // instead of a blend toward white.
        if (isPlanarModel() || translucentOn || depthCuedOn) {
            scaleBy(ch, mode == modeDimmed ? light * 0.7 : light);
            if (mode == modePale) makePale(ch);
        } else if (ContourSettings.colorScheme == 4) {
            // Light 0 still gives 0.6, and from 0.8 up the colour is at full strength. In pale
            // mode the factor starts at 0.9 and is capped at 1.
            double l = light * 0.5 + 0.6;
            if (mode == modeDimmed) l *= 0.7;
            else if (mode == modePale) l *= 1.5;
            scaleBy(ch, std::min(l, 1.0));
        } else {
            applyBrightness(ch, mode == modeDimmed ? light * 0.7 : light);
            if (mode == modePale) makePale(ch);
        }
    }
    applyDepthCue(ch);
    writeResult(ch, result);
}

Channels tableColor(int16_t index) { return {{ColorTable[index][0], ColorTable[index][1], ColorTable[index][2]}}; }

}  // namespace

int16_t resolveShadingMode(int16_t style, int16_t role) {
    // For style 0 the role is itself the mode.
    if (style == 0) return role >= 0 && role <= 4 ? role : -1;
    if (role < 0 || role > 4 || style < 0 || style > 8) return -1;
    static const int16_t table[4][5] = {
        {1, 1, 0, 4, 1},    // styles 1 and 5 by role 0 to 4
        {2, 0, 2, 2, 3},    // styles 2 and 6
        {3, 4, 2, 3, 0},    // styles 3 and 7
        {4, 1, 3, 0, 4}};   // styles 4 and 8
    // Styles 5 to 8 repeat styles 1 to 4. Style 6 with role 4 reads row 1, column 4, which is 3,
    // the pale mode.
    return table[(style - 1) % 4][role];
}

void shadeColorIndex(int16_t index, double light, double tint, int16_t style, int16_t role, uint8_t* result) {
    // A style or role without a mode is drawn lit.
    int16_t mode = std::max<int16_t>(resolveShadingMode(style, role), modeLit);
    // The special colours are matched before the range test, so they work whatever their index
    // values are.
    switch (index) {
    case colourHighlightedOrange: shadePlain({{255, 191, 0}}, light, mode, result); return;
    case colourDeformedShape: shadePlain(deformedChoiceColor(deformedShapeColor), light, mode, result); return;
    case colourUndeformedShape: shadePlain(deformedChoiceColor(undeformedShapeColor), light, mode, result); return;
    default: break;
    }
    // Indices outside the table leave the result as it was.
    if (index < 0 || index >= colorTableSize) return;
    if (index == 0) shadePlain(tableColor(0), light, mode, result);
    else shadeLit(tableColor(index), light, tint, mode, result);
}

void shadeColorTableEntry(int16_t index, double light, double tint, uint8_t* result) {
    if (index < 0 || index >= colorTableSize) return;
    if (index == 0) shadePlain(tableColor(0), light, modeLit, result);
    else shadeLit(tableColor(index), light, tint, modeLit, result);
}

// Takes the lit path with no tint, so the contour scheme, model class and depth cue still affect
// the colour.
void shadeRgbColour(const uint8_t rgb[3], double light, uint8_t* result) {
    shadeLit({{rgb[0], rgb[1], rgb[2]}}, light, 0.0, modeLit, result);
}

// Changes the colour in place by the tint alone; neither light nor depth cue takes part.
void tintRgbColour(uint8_t rgb[3], double tint) {
    Channels ch{{rgb[0], rgb[1], rgb[2]}};
    applyTint(ch, tint);
    for (int i = 0; i < 3; ++i) rgb[i] = (uint8_t)ch.c[i];
}

double lightFactorOfShade(double position) {
    // The contrast sets the darkest light: at 60, b is 0.4, so position 0 gives 0.4, the middle
    // shade 0.7 and shadeCount gives 1.
    double b = 1 - shadingContrast * 0.01;
    return position / shadeCount * (1 - b) + b;
}

void greyBytesOfFraction(double fraction, uint8_t* result) {
    // Fractions outside 0 to 1 are clamped to black or white, and 0.5 gives 127.
    uint8_t g = (uint8_t)toByte(fraction * 255);
    result[0] = result[1] = result[2] = g;
    result[3] = 0;
}

void selectLitColorPen(double red, double green, double blue, double light) {
    // The components are expected as fractions from 0 to 1. Only the brightness rule is applied,
    // without style mode or depth cue.
    Channels ch = {{(int32_t)(red * 255), (int32_t)(green * 255), (int32_t)(blue * 255)}};
    applyBrightness(ch, light);
    ColorRef color = rgbColor(ch.c[0], ch.c[1], ch.c[2]);
    setCustomPenAndBrushColor(&color);
    selectPen(currentEdgePen);
}

void lowBytesOfRgbColor16(uint8_t* result, const uint16_t colour[3]) {
    // Keeps the low byte of each 16-bit channel, so values up to 255 pass unchanged and higher
    // bits are dropped. Only three bytes are written.
    for (int i = 0; i < 3; ++i) result[i] = (uint8_t)(colour[i] & 255);
}

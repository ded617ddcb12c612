// OpenGL colours by pen colour code, the render state of the view context and the
// pens of elements and property sets in OpenGL views.
// LEAST: the greenhouse sun lighting and textures arrive with the greenhouse views;
// the layered pass draws one layer until the layer filter exists.
#include "graphics/rendering/gl_pen_colours.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/views/model_layers.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"

#include <GL/gl.h>

// Turns the pen colour code in currentPenColor into the current OpenGL colour, and chooses that
// code for elements, line elements and property sets. The element and line-element functions set a
// fallback pen first, override it where the colour mode, surface state or property set asks for
// it, and end in applyPenColorToGl, which looks the code up and issues glColor. Property-set
// colours pass through the one shared slot customGlColour, so a colour must be issued before
// another set is loaded. initGlRenderState needs a current OpenGL context and fills the stencil
// values.
float customGlColour[3] = {0, 0, 0};
double lightDirection[3] = {1, 1, 1};
int32_t stencilBitCount = 0, stencilFullMask = 0;
int16_t elementColourMode = 1;
uint8_t propertyColourOn = 0;
int16_t fillColorIndex = penCodeLightGrey;

namespace {

// Components are OpenGL intensities from 0 to 1, unlike the colours of property sets, which are
// divided by 255 on the way in.
struct GlPenColour {
    int16_t code;
    float r, g, b;
};
// The codes are unique, so the order of the rows does not matter to the scan in penCodeToGlColour.
// Some codes share a colour: 11 and 16 are the same grey, 55 and 100 the same magenta. A code with
// no row, such as 19, has no colour.
const GlPenColour glPenColours[] = {
    {10, 1, 1, 1},           {11, 0.75f, 0.75f, 0.75f}, {12, 0.5f, 0.5f, 0.5f},   {13, 0.875f, 0.875f, 0.875f},
    {14, 0.25f, 0.25f, 0.25f}, {15, 0, 0, 0},           {16, 0.75f, 0.75f, 0.75f}, {17, 0.25f, 0.25f, 0.25f},
    {18, 0.9f, 0.9f, 0.86f}, {20, 1, 0, 0},             {21, 1, 0.2f, 0.2f},       {22, 1, 0.625f, 0.625f},
    {23, 1, 0.35f, 0.35f},   {24, 1, 0.875f, 0.875f},   {25, 1, 0.75f, 0.875f},    {30, 0, 0, 1},
    {31, 0.625f, 0.625f, 1}, {32, 0.25f, 0.25f, 1},     {33, 0.875f, 0.875f, 1},   {34, 0.5f, 0.5f, 1},
    {35, 0.25f, 1, 1},       {36, 0.75f, 0.875f, 0.875f}, {37, 0.4286f, 0.75f, 0.75f}, {40, 0, 1, 0},
    {41, 0.5625f, 1, 0.5625f}, {42, 0, 0.7f, 0.7f},     {51, 0.625f, 0.625f, 0.25f}, {52, 1, 1, 0},
    {53, 1, 1, 0.75f},       {54, 0.75f, 0, 0.75f},     {55, 1, 0, 1},             {100, 1, 0, 1},
};

// Scans in table order, so of two sets with the same number the first wins; an unknown number
// gives null. Entries below propertySetCount are dereferenced unchecked and must not be null.
const PropertySet* propertySetNumbered(int32_t number) {
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        if (attributeSetTables.propertySetTable[i]->number == number) return attributeSetTables.propertySetTable[i];
    return nullptr;
}

// Scales by 255, so a component of 51 becomes 0.2. The result shows only once currentPenColor is
// penCodeCustom and applyPenColorToGl runs.
void setCustomFromSet(const PropertySet* set) {
    for (int i = 0; i < 3; ++i) customGlColour[i] = set->colour[i] / 255.0f;
}

// Compares pointers, not set numbers. A null set would match while no set is current, so the
// callers rule out null first.
bool isCurrentSet(const PropertySet* set) { return set == currentPropertySet; }

}  // namespace

void initGlRenderState() {
    glShadeModel(GL_SMOOTH);
    glPixelTransferf(GL_RED_SCALE, 1.0f);
    glPixelTransferf(GL_GREEN_SCALE, 1.0f);
    glPixelTransferf(GL_BLUE_SCALE, 1.0f);
    lightDirection[0] = lightDirection[1] = lightDirection[2] = 1;
    // Lets a fragment at exactly the stored depth pass, so lines lying in an already drawn face
    // are not rejected.
    glDepthFunc(GL_LEQUAL);
    const GLfloat modelAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    // Given with the identity modelview, the lights keep their place relative to the viewer.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // A fourth component of 0 in the position makes the light directional; light 0 thus shines
    // from the same direction as lightDirection.
    const GLfloat position0[4] = {1, 1, 1, 0}, diffuse[4] = {1, 1, 1, 0}, ambient0[4] = {0.9f, 0.9f, 0.9f, 0};
    const GLfloat specular0[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient0);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular0);
    glEnable(GL_LIGHT0);
    const GLfloat position1[4] = {-1, 1, -1, 0}, position2[4] = {0.5f, -0.7f, 0.8f, 0};
    glLightfv(GL_LIGHT1, GL_POSITION, position1);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT2, GL_POSITION, position2);
    glLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
    // Light 2 is given its direction and colour but stays off until other code enables it.
    glDisable(GL_LIGHT2);
    glPopMatrix();
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // Renormalises after the modelview transform; without it the scale of the view would change
    // the brightness of lit faces.
    glEnable(GL_NORMALIZE);
    // Makes glColor drive the material, so the pen colours also work while lighting is on.
    glEnable(GL_COLOR_MATERIAL);
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    stencilBitCount = bits;
    // One bit set for each stencil plane: 8 planes give 255, and a context without a stencil
    // buffer gives 0.
    stencilFullMask = (1 << bits) - 1;
}

// Property-set codes are tested first, then the custom slot, then the table. With the base at
// 10000, code 10007 looks for set number 7. On false, rgb is left as it was.
bool penCodeToGlColour(int16_t code, float rgb[3]) {
    if (code >= penCodePropertySetBase) {
        // Only codes of existing sets carry a colour.
        const PropertySet* set = propertySetNumbered(code - penCodePropertySetBase);
        if (!set) return false;
        for (int i = 0; i < 3; ++i) rgb[i] = set->colour[i] / 255.0f;
        return true;
    }
    if (code == penCodeCustom) {
        for (int i = 0; i < 3; ++i) rgb[i] = customGlColour[i];
        return true;
    }
    for (const GlPenColour& c : glPenColours)
        if (c.code == code) {
            rgb[0] = c.r;
            rgb[1] = c.g;
            rgb[2] = c.b;
            return true;
        }
    return false;
}

void applyPenColorToGl() {
    if (!openGlViewFlag) return;
    float rgb[3];
    // A code without a colour leaves the previous OpenGL colour in force rather than falling back
    // to black.
    if (!penCodeToGlColour(currentPenColor, rgb)) return;
    // The alpha of 0.6 has an effect only while the caller has blending enabled.
    glColor4f(rgb[0], rgb[1], rgb[2], translucentOn ? 0.6f : 1.0f);
}

void setGlLineWidth(int16_t width) {
    if (openGlViewFlag) glLineWidth(width);
}

void applyElementPenToGl(const RenderFace* face, uint8_t useForeground) {
    glLineWidth(1);
    // The fallback for the cases below that break out early, and for modes outside 0 to 3.
    currentPenColor = fillColorIndex;
    switch (elementColourMode) {
    case 0: currentPenColor = penCodeBlack; break;
    case 1: {
        if (useForeground) selectForegroundPen();
        // The base face pen stands when neither the foreground nor the sets' own colours are
        // wanted. The next test keeps the foreground pen when colouring by set is off altogether.
        if (!useForeground && !propertyColourOn) break;
        if (!colorByPropertySet && !propertyColourOn) break;
        const PropertySet* set = face && face->element ? getPropertySetInCurrentStage(face->element) : nullptr;
        if (!set) break;
        bool current = isCurrentSet(set);
        // With only the current set shown, elements of other sets keep the pen chosen so far.
        if (DisplayFlags[flagCurrentSetOnlyShown] && !current) break;
        currentPenWidth = current && !DisplayFlags[flagCurrentSetOnlyShown] ? 2 : 1;
        if (propertyColourOn) {
            // Only the code is recorded here; the colour is read from customGlColour at the end of
            // the function, so both must be set before that.
            currentPenColor = penCodeCustom;
            setCustomFromSet(set);
        } else {
            currentPenColor = current ? penCodePurple : penCodeOtherSet;
        }
        break;
    }
    case 2:
        currentPenColor = penCodeBlue;
        currentPenWidth = 2;
        break;
    // The first matching state wins: selected beats meshState[0], which beats meshState[1];
    // meshState[2] only chooses the shade of green within the latter. A face without a surface is
    // drawn black.
    case 3: {
        const SurfaceMesh* surface = face ? face->surface : nullptr;
        if (!surface) currentPenColor = penCodeBlack;
        else if (surface->selected) currentPenColor = penCodeBlue;
        else if (surface->meshState[0]) currentPenColor = penCodePaleTeal;
        else if (surface->meshState[1]) currentPenColor = surface->meshState[2] ? penCodeDarkGreen : penCodeGreen;
        else currentPenColor = penCodeBlack;
        break;
    }
    default: break;
    }
    applyPenColorToGl();
}

void applyLineElementPenToGl(const Curve* curve) {
    // The dimmed layers' pass keeps its pen: their curves are drawn dim whatever their sets.
    if (layerFilterOn && layerState.layerPassMode == -1) {
        selectDimmedForegroundPen();
        applyPenColorToGl();
        return;
    }
    // Selected first so that a curve without line elements, or whose element has no property set,
    // still gets a defined pen.
    selectForegroundPen();
    if (curve && curve->lineElementCount > 0 && curve->lineElements && (colorByPropertySet || propertyColourOn)) {
        // The first line element speaks for the whole curve, even if later ones belong to other
        // sets.
        const PropertySet* set = getPropertySetInCurrentStage(curve->lineElements[0]);
        if (set) selectPropertySetPen(set);
    }
    applyPenColorToGl();
}

void applyPropertySetPenToGl(const PropertySet* set) {
    if (!set) return;
    // Returns without touching the pen, so the caller goes on with whatever colour was in force
    // before.
    if (DisplayFlags[flagCurrentSetOnlyShown] && !isCurrentSet(set)) return;
    if (propertyColourOn) {
        currentPenColor = penCodeCustom;
        setCustomFromSet(set);
        selectPropertySetPen(set);
    } else if (isCurrentSet(set)) {
        applyWidePurplePen();
    } else {
        applyPinkPen();
    }
}


// The greenhouse scene's members, ground and ground shadows, and the light-direction arrow.
// LEAST: shaped sections are drawn as boxes; no solid is of a concrete pedestal's set.
#include "graphics/rendering/greenhouse_scene.h"

#include "attributes/records/element_faces.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/display_filters.h"
#include "geometry/frames_and_projections.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shade_objects.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_members.h"
#include "greenhouse/sunshine_panel.h"
#include "graphics/views/camera_view.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "session/view_requests.h"
#include "platform/font_cache.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

int16_t groundType = 11;
int16_t coverShadeLevel = 5;

namespace {

const double* startOf(const Curve* c) { return c->nodes[0]->coordinates; }
const double* endOf(const Curve* c) { return c->nodes[c->nodeCount - 1]->coordinates; }

double floorCentre[3] = {0, 0, 0};

// The projection of a point by the shadow matrix, about the floor's centre, widens the
// shadow extent.
void widenShadowExtent(const double p[3]) {
    const double* m = glSolids.shadowMatrix;
    double q[4];
    for (int i = 0; i < 4; ++i) q[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
    if (q[3] == 0) return;
    for (int i = 0; i < 3; ++i) {
        const double x = q[i] / q[3] - floorCentre[i];
        glSolids.shadowExtentMin[i] = std::fmin(glSolids.shadowExtentMin[i], x);
        glSolids.shadowExtentMax[i] = std::fmax(glSolids.shadowExtentMax[i], x);
    }
}

// A round bar's shadow before projection: the strip of its diameter across the light.
void drawBarShadowQuad(const double a[3], const double b[3], double radius, const double light[3]) {
    double q[4][3];
    if (!computeStripQuad(a, b, radius, light, q)) return;
    glBegin(GL_QUADS);
    for (const double* p : q) {
        glVertex3dv(p);
        widenShadowExtent(p);
    }
    glEnd();
}

void drawBoxShadowQuads(const double a[3], const double b[3], double w, double h) {
    double quads[4][4][3];
    if (!computeBarSideQuads(a, b, w, h, quads)) return;
    glBegin(GL_QUADS);
    for (const auto& quad : quads)
        for (const double* p : quad) {
            glVertex3dv(p);
            widenShadowExtent(p);
        }
    glEnd();
}

const PropertySet* firstSetOf(const Curve* c) {
    return c->lineElementCount > 0 ? c->lineElements[0]->propertySet : nullptr;
}

void groundQuad(const double corners[4][3]) {
    glBegin(GL_QUADS);
    glNormal3d(0, 1, 0);
    for (int k = 0; k < 4; ++k) glVertex3dv(corners[k]);
    glEnd();
}

void markGroundInStencil(const double corners[4][3]) {
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    // Fails everywhere on the cleared buffer, so every pixel of the ground takes 1.
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    groundQuad(corners);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

// The plane just under the ground, so that the ground's colour lies over the shadows.
void loadGroundShadowProjection(double groundLevel, const double light[3]) {
    const double plane[4] = {0, 1, 0, -groundLevel + 0.001};
    buildPlanarShadowMatrix(light, plane, glSolids.shadowMatrix);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
    glMultMatrixd(glSolids.shadowMatrix);
}

void buildGroundShadowList(double groundLevel, const double light[3], float gm) {
    const float gc = (float)(1 - (11 - coverShadeLevel) * 0.2 * 0.1);
    glDeleteLists(groundShadowDisplayList, 1);
    glNewList(groundShadowDisplayList, GL_COMPILE);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    if (coverSurfacesShown) {
        glColor4f(gc, gc, gc, 1);
        drawCovers();
    }
    updateShadeObjectsFlag();
    if (hasShadeObjects) {
        glColor4f(gm, gm, gm, 1);
        drawShadeObjects(true);
    }
    glColor4f(gm, gm, gm, 1);
    drawMemberShadows(groundLevel, light);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glEndList();
}

// One of the program's own lights, toward it in model directions.
void ownLightDirection(int16_t light, double out[3]) {
    float d[3];
    transformLightDirection((uint8_t)LightSourceTable.relativeToView, LightSourceTable.direction[light], d);
    for (int k = 0; k < 3; ++k) out[k] = d[k];
}

// The light the ground list's shadows fall along, and their grey: the sun's at a fixed
// 0.8; of the program's own lights the first, greyed by its intensity (in tenths). False
// while that light is off, or on or under the horizon.
bool groundListLight(double light[3], float* grey) {
    if (glSolids.sunLightMode) {
        greenhouseLightDirection(light);
        *grey = 0.8f;
    } else {
        if (!LightSourceTable.on[0]) return false;
        ownLightDirection(0, light);
        *grey = (float)(1 - 0.2 * LightSourceTable.intensity[0] / 10.0);
    }
    return light[1] > 1e-6;
}

// The second and third of the program's own lights cast weaker shadows, blended over the
// first's: light k's direction and strength, false while it casts none.
bool blendedShadowLight(int16_t k, double light[3], double* strength) {
    if (glSolids.sunLightMode || !LightSourceTable.on[k]) return false;
    ownLightDirection(k, light);
    *strength = 10.0 / LightSourceTable.intensity[k];
    return light[1] > 1e-6;
}

// The ground multiplies what lies behind it by one less its colour.
const float groundPlaneColours[3][3] = {{0.5f, 0.5f, 1.0f}, {0.2f, 0.375f, 1.0f}, {0.2f, 0.3f, 0.5f}};
// The simple ground model's box, lit, by the ground colouring.
const float groundModelColours[3][4] = {{0.0f, 0.8f, 0.5f, 0.1f}, {0.9f, 0.6f, 0.2f, 1.0f}, {0.9f, 0.6f, 0.2f, 1.0f}};
// The solids of any set but the soil's.
const float otherSolidColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};

// The box of the solid ground under the ground's quad, the solid ground's depth deep: its
// bottom, then its four sides, side k from corner k to corner k + 1.
void drawGroundModelBox(const double corners[4][3], int16_t type) {
    const double depth = greenhouseDefinition.groundBoxMargin;
    double bottom[4][3];
    lowerGroundBoxCorners(corners, depth, bottom);
    glEnable(GL_LIGHTING);
    // Its colour in the ambient light too: the sides turned from the sun keep it.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
    const float* c = groundModelColours[type - 11];
    glColor4f(c[0], c[1], c[2], c[3]);
    glBegin(GL_QUADS);
    glNormal3d(0, 1, 0);
    for (int k = 0; k < 4; ++k) glVertex3dv(bottom[k]);
    for (int k = 0; k < 4; ++k) {
        double n[3];
        groundBoxSideNormal(corners, k, n);
        glNormal3dv(n);
        glVertex3dv(corners[k]);
        glVertex3dv(corners[(k + 1) % 4]);
        glVertex3dv(bottom[(k + 1) % 4]);
        glVertex3dv(bottom[k]);
    }
    glEnd();
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glDisable(GL_LIGHTING);
}

// A solid element's face: the element that owns it, which of its faces, how many
// displayed elements share it.
struct SolidFace {
    const Element* element;
    int16_t face;
    int16_t owners;
};

// The faces of the displayed volumes' solid elements, keyed by their nodes: one owned once
// lies on the outside of the solids.
std::map<std::vector<const Node*>, SolidFace> collectSolidFaces() {
    std::map<std::vector<const Node*>, SolidFace> faces;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!isVolumeMeshDisplayed(volume) || volume->kindCode == interfaceVolumeCode) continue;
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* element = volume->elements[e];
            if (!element) continue;
            for (int16_t f = 0; f < elementFaceCount(element->nodeCount); ++f) {
                const int8_t* at = elementFaceNodes(element->nodeCount, f);
                std::vector<const Node*> key;
                for (int k = 0; k < elementFaceNodeLimit && at[k] >= 0; ++k) key.push_back(element->nodes[at[k]]);
                std::sort(key.begin(), key.end());
                auto [it, added] = faces.try_emplace(key, SolidFace{element, f, 0});
                ++it->second.owners;
            }
        }
    }
    return faces;
}

// One face lit, its normal (Newell's, of its outward turn) turned toward the viewer.
void drawSolidFace(const SolidFace& face) {
    const int8_t* at = elementFaceNodes(face.element->nodeCount, face.face);
    int n = 0;
    while (n < elementFaceNodeLimit && at[n] >= 0) ++n;
    double normal[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
        const double* a = face.element->nodes[at[k]]->coordinates;
        const double* b = face.element->nodes[at[(k + 1) % n]]->coordinates;
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    // The view looks down its third axis: a normal whose part along it is negative faces away.
    const double* m = glView.modelview;
    if (m[2] * normal[0] + m[6] * normal[1] + m[10] * normal[2] < 0)
        for (double& c : normal) c = -c;
    glBegin(GL_POLYGON);
    glNormal3dv(normal);
    for (int k = 0; k < n; ++k) glVertex3dv(face.element->nodes[at[k]]->coordinates);
    glEnd();
}

// The faces of the solids lit by their sets' colours: the soil's by the ground colouring,
// the rest red (this build has no concrete pedestal set). With the soil transparent the
// other solids whole, then a translucent box of the cover's grey over the ground's depth.
void drawSolidGroundModelFaces(const double corners[4][3], int16_t type) {
    const PropertySet* ground = memberKindSets[groundSetEntry];
    const std::map<std::vector<const Node*>, SolidFace> faces = collectSolidFaces();
    glEnable(GL_LIGHTING);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const bool transparent = glSolids.soilGroundTransparent != 0;
    for (const auto& entry : faces) {
        const SolidFace& face = entry.second;
        const PropertySet* set = face.element->propertySet;
        const bool soil = ground && set == ground;
        if (transparent ? soil : face.owners != 1) continue;
        const float* c = soil ? groundModelColours[type - 11] : otherSolidColour;
        glColor4f(c[0], c[1], c[2], c[3]);
        drawSolidFace(face);
    }
    if (transparent) {
        // The cover's own colour stays the user's: the box takes its grey from a copy.
        const float box[4] = {0.7f, 0.7f, 0.7f, coverMaterialColor[3]};
        const double depth = greenhouseDefinition.groundBoxMargin;
        double bottom[4][3], centre[3] = {0, 0, 0};
        lowerGroundBoxCorners(corners, depth, bottom);
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) centre[i] += (corners[k][i] + bottom[k][i]) / 8;
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4fv(box);
        auto quad = [&](const double* a, const double* b, const double* c, const double* d) {
            double n[3], mid[3];
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
            n[0] = u[1] * w[2] - u[2] * w[1], n[1] = u[2] * w[0] - u[0] * w[2], n[2] = u[0] * w[1] - u[1] * w[0];
            for (int i = 0; i < 3; ++i) mid[i] = (a[i] + c[i]) / 2 - centre[i];
            if (n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2] < 0)
                for (double& x : n) x = -x;
            glBegin(GL_QUADS);
            glNormal3dv(n);
            for (const double* p : {a, b, c, d}) glVertex3dv(p);
            glEnd();
        };
        quad(corners[0], corners[1], corners[2], corners[3]);
        quad(bottom[0], bottom[1], bottom[2], bottom[3]);
        for (int k = 0; k < 4; ++k) quad(corners[k], corners[(k + 1) % 4], bottom[(k + 1) % 4], bottom[k]);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
}

// The north arrow's picture: black ink on white, its tip toward the first row (t = 0).
void makeNorthArrowImage(std::vector<float>& image) {
    const int32_t n = northArrowPixels;
    image.assign((size_t)n * n * 4, 1.0f);
    for (int32_t row = 0; row < n; ++row)
        for (int32_t column = 0; column < n; ++column) {
            const double u = (column + 0.5) / n - 0.5, t = (row + 0.5) / n;
            const bool shaft = std::fabs(u) < 0.06 && t > 0.35 && t < 0.9;
            const bool head = t >= 0.08 && t <= 0.4 && std::fabs(u) < 0.22 * (t - 0.08) / 0.32;
            if (!shaft && !head) continue;
            float* p = &image[((size_t)row * n + column) * 4];
            p[0] = p[1] = p[2] = 0;
        }
}

void drawLogoText(int32_t width, int32_t height) {
    FontRef font = createFontObject("arial bold", 40, 700, false);
    FontRef kept = font ? selectFont(font) : nullptr;
    const char* name = "QUADRIVEL";
    int32_t w = 0, h = 0;
    measureTextExtent(name, &w, &h);
    drawTextAt(std::max(0, (width - w) / 2), 10 + std::max(0, (height - h) / 2), name);
    if (font) {
        selectFont(kept);
        deleteGdiObject(font);
    }
}

// The logo's pictures: its ink black, or red, on white; the black one's alpha is its
// paper, which the olive ground's blend weighs the colour by.
void makeLogoImages(std::vector<float>& black, std::vector<float>& red) {
    const int32_t w = logoPixelWidth, h = logoPixelHeight;
    black.assign((size_t)w * h * 4, 1.0f);
    red.assign((size_t)w * h * 4, 1.0f);
    BitmapRef picture = drawSketchBitmap(w, h, drawLogoText);
    if (!picture) return;
    const int32_t stride = getBitmapStride(picture);
    const int32_t width = std::min(getBitmapWidth(picture), w), height = std::min(getBitmapHeight(picture), h);
    std::vector<uint8_t> pixels((size_t)stride * (size_t)std::max(height, 0));
    readBitmapPixels(picture, pixels.data(), (int32_t)pixels.size());
    deleteGdiObject(picture);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = &pixels[(size_t)y * stride + 4 * (size_t)x];
            const float paper = (p[0] + p[1] + p[2]) / (3 * 255.0f);
            // The bitmap's top row at the texture's t = 0, the side away from the house, so
            // the name reads from the view's front and from above.
            const size_t at = ((size_t)y * w + x) * 4;
            black[at] = black[at + 1] = black[at + 2] = black[at + 3] = paper;
            red[at + 1] = red[at + 2] = paper;
        }
}

void drawMarkQuad(const double quad[4][3]) {
    static const double texture[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2dv(texture[k]);
        glVertex3dv(quad[k]);
    }
    glEnd();
}

// Where a picture has ink the texture takes the fragment's colour, the ground's, into the
// blend; its white paper leaves what lies behind.
void drawGroundMarkQuads(const double quads[2][4][3]) {
    GlSolidsRecord& g = glSolids;
    if (g.northArrowImage.empty()) makeNorthArrowImage(g.northArrowImage);
    if (g.blackLogoImage.empty() || g.redLogoImage.empty()) makeLogoImages(g.blackLogoImage, g.redLogoImage);
    const int16_t type = groundType >= 11 && groundType <= 13 ? groundType : 11;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    const GLfloat black[4] = {0, 0, 0, 0};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, black);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, northArrowPixels, northArrowPixels, 0, GL_RGBA, GL_FLOAT, g.northArrowImage.data());
    drawMarkQuad(quads[0]);
    const std::vector<float>& logo = type == groundTypeOchre ? g.redLogoImage : g.blackLogoImage;
    glBlendFunc(type == groundTypeOlive ? GL_SRC_ALPHA : GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, logoPixelWidth, logoPixelHeight, 0, GL_RGBA, GL_FLOAT, logo.data());
    // Taken in the ground's colour the olive blend gives back what the ink would darken,
    // white over white; in white, weighed by the paper, the ink takes all and the paper nothing.
    if (type == groundTypeOlive) glColor4f(1, 1, 1, 1);
    drawMarkQuad(quads[1]);
    const float* c = groundPlaneColours[type - 11];
    glColor4f(c[0], c[1], c[2], 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
}

void buildGroundPlaneList(const double corners[4][3], const double floor[4][3]) {
    glDeleteLists(groundPlaneDisplayList, 1);
    glNewList(groundPlaneDisplayList, GL_COMPILE);
    glDisable(GL_LIGHTING);
    const int16_t type = groundType >= 11 && groundType <= 13 ? groundType : 11;
    const float* c = groundPlaneColours[type - 11];
    glColor4f(c[0], c[1], c[2], 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glDepthMask(GL_FALSE);
    groundQuad(corners);
    if (glSolids.groundMarksShown) {
        if (glSolids.groundAnimationRunning) drawGroundMarksPrecomputed();
        else drawGroundMarks(floor);
    }
    // Then into the depth buffer only, so that what lies under the ground is hidden.
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    groundQuad(corners);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    if (greenhouseDefinition.groundModelDisplay != groundModelHidden) drawGroundModelBox(corners, type);
    glEndList();
}

}  // namespace

int32_t numberConstructionSteps() {
    if (!greenhouseFramesInModel()) return 0;
    numberRaftersAndPurlins();
    return greenhouseFrames.numberedMemberCount;
}

bool isCurveShownAtStep(int32_t curveIndex) {
    if (curveIndex < 0 || curveIndex >= modelTables.curveCount) return false;
    const Curve* c = modelTables.curveTable[curveIndex];
    if (c->lineElementCount < 1) return false;
    if (!glSolids.constructionPlaying) return true;
    const PropertySet* set = c->lineElements[0]->propertySet;
    const bool numbered = set && (set == memberKindSets[rafterSetEntry] || set == memberKindSets[subsidiaryRafterSetEntry] ||
                                  set == memberKindSets[purlinSetEntry]);
    return !numbered || greenhouseMemberNumber(c) <= glSolids.constructionStep;
}

void resetShadowExtent(const double centre[3]) {
    for (int k = 0; k < 3; ++k) {
        floorCentre[k] = centre[k];
        glSolids.shadowExtentMin[k] = glSolids.shadowExtentMax[k] = 0;
    }
}

void drawMemberShadows(double groundLevel, const double light[3]) {
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (c->nodeCount < 2 || !passesCurveDisplayFilter(c) || !isCurveShownAtStep(i)) continue;
        const PropertySet* set = firstSetOf(c);
        if (!set || set->elementType != elementFrame3d) continue;
        if (startOf(c)[1] < groundLevel || endOf(c)[1] < groundLevel) continue;
        const bool pipe = isPipeSection(set->sectionShape);
        const double r = getCurveSectionRadius(c);
        double d[4];
        getCurveSectionDimensions(c, d);
        auto bar = [&](const double* a, const double* b) {
            if (pipe) drawBarShadowQuad(a, b, r, light);
            else drawBoxShadowQuads(a, b, d[0], d[1]);
        };
        if (c->kind != curveStraightLine) {
            for (int16_t e = 0; e < c->lineElementCount; ++e)
                bar(c->lineElements[e]->nodes[0]->coordinates, c->lineElements[e]->nodes[1]->coordinates);
        } else {
            bar(startOf(c), endOf(c));
        }
    }
}

void drawMemberShadowsBlended(double groundLevel, const double light[3], double intensity) {
    // A light of no strength casts no shadow: its grey would run to minus infinity.
    if (!(intensity > 0) || !std::isfinite(intensity)) return;
    const float g = (float)std::clamp(1 - 0.2 / intensity, 0.0, 1.0);
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = floorCentre[k];
    resetShadowExtent(centre);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    // What lies there is multiplied by the grey.
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glColor4f(g, g, g, 1);
    drawMemberShadows(groundLevel, light);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
}

void computeShadowLengths(const double corners[4][3]) {
    const double width = std::fabs(corners[3][0] - corners[0][0]), length = std::fabs(corners[1][2] - corners[0][2]);
    const double r = getCurveSectionRadius(nullptr);
    const double across = std::fmax(std::fabs(glSolids.shadowExtentMin[0]), glSolids.shadowExtentMax[0]) - (width * 0.5 + r);
    const double along = std::fmax(std::fabs(glSolids.shadowExtentMin[2]), glSolids.shadowExtentMax[2]) - (length * 0.5 + r);
    glSolids.shadowLengthAcross = across > 0 ? across : 0;
    glSolids.shadowLengthAlong = along > 0 ? along : 0;
}

namespace {

// A member's shadow strip in the ray frame, with its box across the light.
struct RayQuad {
    double p[4][3];
    double low[2], high[2];
};

void toRayFrame(const double p[3], double out[3]) {
    for (int i = 0; i < 3; ++i) {
        const double* r = glSolids.rayFrame[i];
        out[i] = r[0] * p[0] + r[1] * p[1] + r[2] * p[2];
    }
}

// The height along the light of the quad's plane over the point (x, y) when the point lies
// within it (all edges turning the same way), through the triangle that holds it.
bool quadHeightAt(const RayQuad& q, double x, double y, double* height) {
    int turn = 0;
    for (int k = 0; k < 4; ++k) {
        const double* a = q.p[k];
        const double* b = q.p[(k + 1) % 4];
        const double c = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
        const int side = c > 0 ? 1 : c < 0 ? -1 : 0;
        if (side == 0) continue;
        if (turn == 0) turn = side;
        else if (side != turn) return false;
    }
    if (turn == 0) return false;
    static const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const int* t : triangles) {
        const double* a = q.p[t[0]];
        const double* b = q.p[t[1]];
        const double* c = q.p[t[2]];
        const double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
        if (std::fabs(det) < 1e-18) continue;
        const double u = ((x - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (y - a[1])) / det;
        const double v = ((b[0] - a[0]) * (y - a[1]) - (x - a[0]) * (b[1] - a[1])) / det;
        if (u < -1e-12 || v < -1e-12 || u + v > 1 + 1e-12) continue;
        *height = a[2] + u * (b[2] - a[2]) + v * (c[2] - a[2]);
        return true;
    }
    return false;
}

std::vector<RayQuad> memberRayQuads(const double light[3]) {
    std::vector<RayQuad> quads;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (c->lineElementCount < 1 || !firstSetOf(c) || !isCurveShownAtStep(i)) continue;
        const double r = getCurveSectionRadius(c);
        for (int16_t e = 0; e < c->lineElementCount; ++e) {
            double corners[4][3];
            const Element* piece = c->lineElements[e];
            if (!computeStripQuad(piece->nodes[0]->coordinates, piece->nodes[1]->coordinates, r, light, corners)) continue;
            RayQuad q;
            for (int k = 0; k < 4; ++k) toRayFrame(corners[k], q.p[k]);
            // Diagonals shorter than the tolerance both ways: a strip with no area across the light.
            const double d1[2] = {q.p[2][0] - q.p[0][0], q.p[2][1] - q.p[0][1]};
            const double d2[2] = {q.p[3][0] - q.p[1][0], q.p[3][1] - q.p[1][1]};
            if (std::hypot(d1[0], d1[1]) < 1e-9 && std::hypot(d2[0], d2[1]) < 1e-9) continue;
            for (int a = 0; a < 2; ++a) {
                q.low[a] = std::min({q.p[0][a], q.p[1][a], q.p[2][a], q.p[3][a]});
                q.high[a] = std::max({q.p[0][a], q.p[1][a], q.p[2][a], q.p[3][a]});
            }
            quads.push_back(q);
        }
    }
    return quads;
}

}  // namespace

void markMemberShadowsAlongLight(const float* depth, int32_t width, int32_t height, const double modelview[16],
                                 const double projection[16], const int32_t viewport[4], const double light[3],
                                 uint8_t* marks) {
    std::memset(marks, 0, (size_t)width * height);
    double s[3] = {light[0], light[1], light[2]};
    const double n = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (!(n > 0)) return;
    for (double& v : s) v /= n;
    buildFrameAlongZAxis(s, glSolids.rayFrame);
    const std::vector<RayQuad> quads = memberRayQuads(s);
    const GLint vp[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            const float z = depth[(size_t)row * width + column];
            // Nothing drawn there: the far plane.
            if (!(z < 1.0f)) continue;
            double p[3], q[3];
            if (!gluUnProject(column + 0.5, row + 0.5, z, modelview, projection, vp, &p[0], &p[1], &p[2])) continue;
            if (!(p[1] > 0)) continue;
            toRayFrame(p, q);
            for (const RayQuad& quad : quads) {
                if (q[0] < quad.low[0] || q[0] > quad.high[0] || q[1] < quad.low[1] || q[1] > quad.high[1]) continue;
                double h = 0;
                if (quadHeightAt(quad, q[0], q[1], &h) && h > q[2]) {
                    marks[(size_t)row * width + column] = 1;
                    break;
                }
            }
        }
}

void markCameraViewSunShadows() {
    if (!cameraOn || !shadeCurtainsAndCrops.cropOn) return;
    const int32_t w = glView.viewportWidth, h = glView.viewportHeight;
    if (w <= 0 || h <= 0) return;
    double light[3];
    greenhouseLightDirection(light);
    // What the marks were made for: a frame that shows the same stays with them.
    std::vector<double> key(glView.modelview, glView.modelview + 16);
    key.insert(key.end(), glView.projection, glView.projection + 16);
    key.insert(key.end(), {(double)w, (double)h, light[0], light[1], light[2]});
    key.push_back(glSolids.constructionPlaying ? glSolids.constructionStep : -1);
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        for (int16_t e = 0; e < c->lineElementCount; ++e)
            for (const Node* node : {c->lineElements[e]->nodes[0], c->lineElements[e]->nodes[1]})
                key.insert(key.end(), node->coordinates, node->coordinates + 3);
    }
    if (key != glSolids.sunShadowKey || glSolids.sunShadowMarks.size() != (size_t)w * h) {
        std::vector<float> depth((size_t)w * h);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        const int32_t viewport[4] = {0, 0, w, h};
        glSolids.sunShadowMarks.assign((size_t)w * h, 0);
        markMemberShadowsAlongLight(depth.data(), w, h, glView.modelview, glView.projection, viewport, light,
                                    glSolids.sunShadowMarks.data());
        glSolids.sunShadowKey = key;
        ++glSolids.sunShadowBuilds;
        reportLog("Ray Matrix\n");
        for (const auto& r : glSolids.rayFrame) reportLog("%10.4f  %10.4f  %10.4f\n", r[0], r[1], r[2]);
    }
    freeBlock(shadowMaskBuffer);
    shadowMaskBuffer = allocateArray<uint8_t>(w * h);
    std::memcpy(shadowMaskBuffer, glSolids.sunShadowMarks.data(), (size_t)w * h);
}

// Each side's outward normal from its own corners, whichever way the corners run.
void groundBoxSideNormal(const double corners[4][3], int side, double normal[3]) {
    double centre[3] = {0, 0, 0};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) centre[i] += 0.25 * corners[k][i];
    const double* a = corners[side];
    const double* b = corners[(side + 1) % 4];
    normal[0] = 0.5 * (a[0] + b[0]) - centre[0];
    normal[1] = 0.0;
    normal[2] = 0.5 * (a[2] + b[2]) - centre[2];
    const double length = std::hypot(normal[0], normal[2]);
    if (length > 0) normal[0] /= length, normal[2] /= length;
}

void lowerGroundBoxCorners(const double corners[4][3], double depth, double bottom[4][3]) {
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) bottom[k][i] = corners[k][i] - (i == 1 ? depth : 0);
}

bool computeGreenhouseFloorCorners(double corners[4][3]) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!greenhouseFramesInModel() || greenhouseSpanCount() < 1 || f.memberListCount < 4) return false;
    // The first span's left column and the last span's right column are the house's two
    // outer walls, however many spans lie between.
    const int16_t left = leftWallList, right = f.rightWallList;
    if (left < 0 || right < 0 || f.frameMemberCounts[left] < 1 || f.frameMemberCounts[right] < 1) return false;
    const Curve* feet[4] = {f.frameMembers[left][0], f.frameMembers[left][f.frameMemberCounts[left] - 1],
                            f.frameMembers[right][f.frameMemberCounts[right] - 1], f.frameMembers[right][0]};
    for (int k = 0; k < 4; ++k) {
        if (feet[k]->nodeCount < 1) return false;
        for (int i = 0; i < 3; ++i) corners[k][i] = startOf(feet[k])[i];
    }
    return true;
}

void computeAnimatedGroundCorners(const double corners[4][3], double t, double out[4][3]) {
    std::memcpy(out, corners, sizeof(double) * 12);
    out[1][2] = (1 - t) * corners[0][2] + t * corners[1][2];
    out[2][2] = (1 - t) * corners[3][2] + t * corners[2][2];
}

void buildPlanarShadowMatrix(const double light[3], const double plane[4], double out[16]) {
    const double L[4] = {light[0], light[1], light[2], 0};
    const double dot = plane[0] * L[0] + plane[1] * L[1] + plane[2] * L[2];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) out[col * 4 + row] = (row == col ? dot : 0) - L[row] * plane[col];
}

void greenhouseLightDirection(double light[3]) { sunToModel(sunDirection, light); }

bool isPipeSection(int16_t sectionShape) { return sectionShape == 15 || sectionShape == 10 || sectionShape == 0; }

void computeGreenhouseClipEquation(double equation[4]) {
    const int16_t k = std::clamp<int16_t>(glSolids.clipAxis, 0, 2);
    for (int16_t i = 0; i < 3; ++i) equation[i] = i == k ? 1 : 0;
    // Inside an OpenGL frame the coordinates are taken about the view's origin.
    equation[3] = -(glSolids.clipPosition + (coordinatesCentred ? 0 : ViewState.viewOrigin[k]));
    if (ViewState.orientation[k][2] > 0)
        for (int i = 0; i < 4; ++i) equation[i] = -equation[i];
}

namespace {

// The plane is given in model coordinates, so it is loaded under the view's matrix alone.
void loadGreenhouseClipPlane() {
    double equation[4];
    computeGreenhouseClipEquation(equation);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(glView.modelview);
    glClipPlane(GL_CLIP_PLANE1, equation);
    glPopMatrix();
    glEnable(GL_CLIP_PLANE1);
}

bool isRafterOrPurlinSet(const PropertySet* set) {
    for (int16_t entry : {rafterSetEntry, subsidiaryRafterSetEntry, purlinSetEntry, eavePurlinSetEntry})
        if (set && set == memberKindSets[entry]) return true;
    return false;
}

}  // namespace

void applyGreenhouseClipPlane() {
    if (glSolids.clipWholeScene) loadGreenhouseClipPlane();
}

void drawFrameMemberSolids() {
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    // The view's matrix mirrors the vertical, so the bars' outsides wind clockwise on the
    // screen; two-sided lighting would light them from inside otherwise.
    glFrontFace(GL_CW);
    // The ambient part as OpenGL starts it: the curtains' and crops' tracking leaves it
    // at their last colour, which would wash the members out.
    const GLfloat white[4] = {1, 1, 1, 1}, ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glEnable(GL_COLOR_MATERIAL);
    // The sun is given in model directions.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
    setUpGlLights();
    glEnable(GL_LIGHTING);
    GLUquadric* q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    const bool queuing = depthCueRange.queuingColorOn != 0;
    computeDepthQueuingFactors();
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (c->nodeCount < 2 || !isCurveShownAtStep(i) || !passesCurveDisplayFilter(c)) continue;
        const PropertySet* set = firstSetOf(c);
        if (!set) continue;
        if (glSolids.clipRaftersAndPurlins && !glSolids.clipWholeScene) {
            if (isRafterOrPurlinSet(set)) loadGreenhouseClipPlane();
            else glDisable(GL_CLIP_PLANE1);
        }
        // "Depth Queuing color": each piece darkened by the mean factor of its two nodes.
        auto colour = [&](const Node* a, const Node* b) {
            const float f = queuing ? (float)((a->screenCoordinates[2] + b->screenCoordinates[2]) / 2) : 1.0f;
            glColor4f(f * set->colour[0] / 255.0f, f * set->colour[1] / 255.0f, f * set->colour[2] / 255.0f, 1);
        };
        if (isPipeSection(set->sectionShape)) {
            const double r = getCurveSectionRadius(c);
            for (int16_t e = 0; e < c->lineElementCount; ++e) {
                const Element* piece = c->lineElements[e];
                colour(piece->nodes[0], piece->nodes[1]);
                drawCylinderBetweenPoints(q, piece->nodes[1]->coordinates, piece->nodes[0]->coordinates, r, r, 10);
            }
            glLoadMatrixd(glView.modelview);
        } else {
            double d[4];
            getCurveSectionDimensions(c, d);
            colour(c->nodes[0], c->nodes[c->nodeCount - 1]);
            drawBarSides(startOf(c), endOf(c), d[0], d[1]);
        }
        // A member thinner than a pixel covers no pixel's centre and would vanish; its axis
        // as a line keeps it in the picture, and lies inside the solid wherever that shows.
        glDisable(GL_LIGHTING);
        glBegin(GL_LINES);
        for (int16_t e = 0; e < c->lineElementCount; ++e) {
            const Element* piece = c->lineElements[e];
            colour(piece->nodes[0], piece->nodes[1]);
            glVertex3dv(piece->nodes[0]->coordinates);
            glVertex3dv(piece->nodes[1]->coordinates);
        }
        glEnd();
        glEnable(GL_LIGHTING);
    }
    gluDeleteQuadric(q);
    if (!glSolids.clipWholeScene) glDisable(GL_CLIP_PLANE1);
    glDisable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
}

double lightAngleFromReference(const double reference[3]) {
    double u[3];
    greenhouseLightDirection(u);
    const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double g = std::sqrt(reference[0] * reference[0] + reference[1] * reference[1] + reference[2] * reference[2]);
    if (!(n > 0) || !(g > 0)) return 0;
    const double c = -(u[0] * reference[0] + u[1] * reference[1] + u[2] * reference[2]) / (n * g);
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) * 180 / M_PI;
}

bool isSolidDisplayOn() {
    return glSolids.solidOfSelectedPart || glSolids.solidOfSoilGround || glSolids.solidOfConcretePedestal ||
           glSolids.soilGroundTransparent;
}

bool computeGroundMarkCorners(const double floor[4][3], double quads[2][4][3]) {
    // The floor's length runs from the first frame to the last; the marks lie beyond the first.
    const double length = floor[1][2] - floor[0][2];
    if (!(std::fabs(length) > 0)) return false;
    const double d = length > 0 ? 1 : -1, s = 0.15 * std::fabs(length);
    const double m[3] = {(floor[1][0] + floor[2][0]) / 2, floor[1][1], floor[3][2] - 4 * s * d};
    const double theta = modelDirection * M_PI / 180, c = std::cos(theta), n = std::sin(theta);
    static const double uv[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; ++k) {
        const double u = uv[k][0], v = uv[k][1];
        quads[0][k][0] = m[0] + s * (c * u - n * v), quads[0][k][1] = m[1], quads[0][k][2] = m[2] + s * (n * u + c * v);
    }
    const double w = 6 * s, h = w * logoPixelHeight / logoPixelWidth, x0 = m[0] - 0.5 * w;
    const double nearer = floor[3][2] - h * d, farther = floor[3][2] - 2 * h * d;
    const double logo[4][3] = {{x0 + w, m[1], nearer}, {x0, m[1], nearer}, {x0, m[1], farther}, {x0 + w, m[1], farther}};
    std::memcpy(quads[1], logo, sizeof logo);
    return true;
}

void computeGroundMarkQuads() {
    double floor[4][3];
    if (computeGreenhouseFloorCorners(floor)) computeGroundMarkCorners(floor, glSolids.groundMarkQuads);
}

void drawGroundMarks(const double floor[4][3]) {
    double quads[2][4][3];
    if (computeGroundMarkCorners(floor, quads)) drawGroundMarkQuads(quads);
}

void drawGroundMarksPrecomputed() { drawGroundMarkQuads(glSolids.groundMarkQuads); }

void drawSolidGroundModel(const double corners[4][3]) {
    drawSolidGroundModelFaces(corners, groundType >= 11 && groundType <= 13 ? groundType : 11);
}

bool areLightArrowsShown() { return shadowShown && !isSolidDisplayOn(); }

void drawLightDirectionArrow() {
    glSolids.lightArrowLabelAt[0] = glSolids.lightArrowLabelAt[1] = -1000;
    if (!glSolids.lightArrowAnchored || !areLightArrowsShown()) return;
    double corners[4][3];
    if (cameraViewWindow || !computeGreenhouseFloorCorners(corners)) return;
    double u[3], tail[3], head[3], win0[3], win1[3];
    greenhouseLightDirection(u);
    const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (!(n > 0) || !(ViewState.mainScale > 0)) return;
    const double s = 100 / ViewState.mainScale;
    for (int k = 0; k < 3; ++k) {
        u[k] /= n;
        // The probe was taken outside the frame, in model coordinates; the frame's nodes may
        // stand about the view's origin.
        tail[k] = glSolids.lightArrowAnchor[k] - (coordinatesCentred ? ViewState.viewOrigin[k] : 0.0);
        head[k] = tail[k] + s * u[k];
    }
    projectPointToWindowGl(tail, win0);
    projectPointToWindowGl(head, win1);
    const double d = std::hypot(win1[0] - win0[0], win1[1] - win0[1]);
    // A light along the line of sight has no length on the screen to make 100 pixels.
    if (!(d > 1e-9)) return;
    const double f = 100 / d;
    for (int k = 0; k < 3; ++k) head[k] = (1 - f) * tail[k] + f * head[k];
    projectPointToWindowGl(head, win1);
    glSolids.lightArrowTailPixels[0] = win0[0], glSolids.lightArrowTailPixels[1] = win0[1];
    glSolids.lightArrowHeadPixels[0] = win1[0], glSolids.lightArrowHeadPixels[1] = win1[1];
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(glView.modelview);
    glEnable(GL_DEPTH_TEST);
    setUpLightKind(lightKindArrows);
    glColor4f(0.9f, 0.9f, 0.0f, 1);
    drawSolidArrow(tail, head, 6 * f);
    // The direction the angle is measured from: into the probed surface.
    double g[3] = {0, -1, 0};
    const double* r = glSolids.lightArrowReference;
    const double length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (length > 0)
        for (int k = 0; k < 3; ++k) g[k] = r[k] / length;
    double top[3], middle[3], at[3];
    for (int k = 0; k < 3; ++k) top[k] = tail[k] - s * g[k], middle[k] = (tail[k] + top[k]) / 2;
    glDisable(GL_LIGHTING);
    glLineWidth(2);
    glColor4f(0, 1, 1, 1);
    glBegin(GL_LINES);
    glVertex3dv(tail);
    glVertex3dv(top);
    glEnd();
    glLineWidth(1);
    glSolids.lightArrowAngle = lightAngleFromReference(g);
    projectPointToWindowGl(middle, at);
    glSolids.lightArrowLabelAt[0] = (int32_t)std::lround(at[0]), glSolids.lightArrowLabelAt[1] = (int32_t)std::lround(at[1]);
}

void drawLightDirectionLabel() {
    const int32_t x = glSolids.lightArrowLabelAt[0], y = glSolids.lightArrowLabelAt[1];
    // Only over the lit scene the arrow was drawn in.
    if (x < -900 || !glSolids.lightArrowAnchored || !areLightArrowsShown() || DisplayMode != displayShaded ||
        !currentViewWindow)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%5.1f", glSolids.lightArrowAngle);
    // On the window over the presented picture, as every repaint draws it again.
    beginWindowDrawing(currentViewWindow, 0);
    FontRef kept = selectFontArial14();
    setTransparentBackground(true);
    setTextColor(rgbColor(0, 0, 0));
    drawTextAt(x - 15, y, text);
    drawTextAt(glSolids.lightArrowAngle < 100 ? x + 10 : x + 12, y - 4, "o");
    selectFont(kept);
    endWindowDrawing();
}

void drawGreenhouseGround(bool rebuild) {
    double corners[4][3], floor[4][3];
    if (!computeGreenhouseFloorCorners(corners)) return;
    std::memcpy(floor, corners, sizeof floor);
    if (glSolids.groundAnimationRunning) {
        const double whole[4][3] = {{corners[0][0], corners[0][1], corners[0][2]}, {corners[1][0], corners[1][1], corners[1][2]},
                                    {corners[2][0], corners[2][1], corners[2][2]}, {corners[3][0], corners[3][1], corners[3][2]}};
        computeAnimatedGroundCorners(whole, glSolids.groundAnimationShare, corners);
    }
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = (corners[0][k] + corners[2][k]) / 2;
    const double groundLevel = corners[0][1];
    // A light on or under the horizon casts no shadow on the ground, nor do the members on
    // the solid ground models.
    if (shadowShown && !isSolidDisplayOn()) {
        double light[3], weaker[2][3], strength[2];
        float grey = 0.8f;
        const bool listed = groundListLight(light, &grey);
        const bool blended[2] = {blendedShadowLight(1, weaker[0], &strength[0]),
                                 blendedShadowLight(2, weaker[1], &strength[1])};
        if (listed || blended[0] || blended[1]) markGroundInStencil(corners);
        if (listed) {
            loadGroundShadowProjection(groundLevel, light);
            if (rebuild) {
                resetShadowExtent(centre);
                buildGroundShadowList(groundLevel, light, grey);
            }
            glCallList(groundShadowDisplayList);
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixd(glView.modelview);
            if (rebuild) {
                computeShadowLengths(corners);
                shadowOutdated = 0;
            }
        }
        for (int k = 0; k < 2; ++k) {
            if (!blended[k]) continue;
            if (!listed) resetShadowExtent(centre);
            loadGroundShadowProjection(groundLevel, weaker[k]);
            drawMemberShadowsBlended(groundLevel, weaker[k], strength[k]);
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixd(glView.modelview);
        }
    }
    if (groundPlaneShown || greenhouseDefinition.groundModelDisplay != groundModelHidden) {
        // A solid display shows the ground as its solids, drawn at once, in the plane's place.
        if (isSolidDisplayOn()) {
            drawSolidGroundModel(corners);
        } else {
            if (rebuild) buildGroundPlaneList(corners, floor);
            glCallList(groundPlaneDisplayList);
        }
    }
}

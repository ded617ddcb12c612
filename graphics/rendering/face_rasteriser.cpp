// The quad-tree rasteriser of the software renderer and its pixel shading.
// LEAST: the mask shader, dithered palettes and the overlay images are not built; palette views
// are painted in true colour.
#include "graphics/rendering/face_rasteriser.h"
#include "attributes/records/property_layer_table.h"
#include "graphics/rendering/cast_shadows.h"

#include "geometry/geometry_kernel.h"
#include "geometry/point_in_shape.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/member_section_faces.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/shading_codes.h"
#include "graphics/rendering/thick_shell_surfaces.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/memory_blocks.h"
#include "model/analysis_kind.h"
#include "model/project_setup.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Selects the test in passesFaceClip: 0 keeps every face point, 1 compares an interpolated nodal
// value with clipLimits[0], 2 cuts a corner out with three planes. Another value rejects every
// point.
int16_t faceClipKind = 0;
double clipLimits[3] = {0, 0, 0};
// Multiplies the signed distance to each cut plane, so 1 cuts on the side the normal points to and
// -1 on the opposite side. A 0 makes that distance zero, and since a point must lie beyond all
// three planes to be cut, nothing is cut then.
int16_t crossPlaneSides[3] = {1, 1, 1};
double crossPlaneCutNormals[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Screen depth between the nearest and farthest face bounds, set by rasterizeView before any pixel
// is shaded. computeLayerTransmission divides by it.
double modelDepthSpan = 0;
int16_t pixelFilter = 0;
int16_t supersamplingFactor = 1;
// Inclusive limits for passesPixelFilter, read when pixelFilter is 3. The defaults are wide enough
// to let ordinary values through.
double opaqueValueRange[2] = {-1e29, 1e29};
uint8_t phreaticShadingOn = 0, phreaticGrayShading = 0;
double phreaticShadeScale = 0.7;

namespace {

// True while paintSupersampled runs its paint callback. shadeOpaquePixel reads it to leave out the
// line overlay lookup, whose pixels would not match the enlarged coordinates.
bool supersampledPassOn = false;

// The layers one translucent pixel composites.
constexpr int32_t translucentLevelLimit = 1000;
// Said once a frame: a notice per pixel would stop the drawing for every pixel.
bool levelLimitTold = false;

// Tells whether a face closes the list of layers at a pixel, so that faces farther away are
// dropped. The two "alone" codes are absent because collectFacesAtPixel has already returned for
// them before it asks.
bool endsLayerList(int16_t code) {
    return code == shadingModelColour || code == shadingResultFull || code == shadingResultNeverClipped ||
           code == shadingResultLit || code == shadingResultLitSecond;
}

}  // namespace

// Coarse test on the face's screen bounds, with both rectangle edges inclusive. Truncation makes a
// face starting at 10.7 count as touching column 10, so a face may pass without covering a pixel.
// The barycentric test in collectFacesAtPixel settles that later.
bool faceOverlapsRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const RenderFace* face) {
    auto narrow = [](double v) { return (int16_t)(int32_t)std::trunc(v); };
    return narrow(face->screenMin[0]) <= x1 && narrow(face->screenMin[1]) <= y1 && narrow(face->screenMax[0]) >= x0 &&
           narrow(face->screenMax[1]) >= y0;
}

// Paints the inclusive rectangle by splitting it into quarters, or halves when it is one pixel
// wide or high, and passing on only the faces that touch each part. A part without faces ends its
// branch early, and a single pixel goes to shadeOpaquePixel.
void rasterizeFacesBySubdivision(int16_t x0, int16_t y0, int16_t x1, int16_t y1, RenderFace** faces, int32_t count,
                                 int16_t mode) {
    int32_t kept = 0;
    for (int32_t f = 0; f < count; ++f) {
        // The mark lives on the face itself and the recursive calls overwrite it. The list must
        // therefore be complete before the first recursion.
        faces[f]->keepMark = faceOverlapsRect(x0, y0, x1, y1, faces[f]) ? 1 : 0;
        kept += faces[f]->keepMark;
    }
    if (kept == 0) return;
    // Each level owns its list and frees it after its children return. The pixel stage reorders
    // the array it is given, so this copy also keeps the caller's order intact.
    auto** list = allocateArray<RenderFace*>(kept);
    kept = 0;
    for (int32_t f = 0; f < count; ++f)
        if (faces[f]->keepMark) list[kept++] = faces[f];
    // The two parts meet without a gap or a shared pixel: columns 0 to 4 give xa = 1 and xb = 2,
    // so the parts are 0 to 1 and 2 to 4.
    int16_t xa = (int16_t)((x0 + x1 - 1) / 2), xb = (int16_t)((x0 + x1 + 1) / 2);
    int16_t ya = (int16_t)((y0 + y1 - 1) / 2), yb = (int16_t)((y0 + y1 + 1) / 2);
    if (x0 < x1 && y0 < y1) {
        rasterizeFacesBySubdivision(x0, y0, xa, ya, list, kept, mode);
        rasterizeFacesBySubdivision(xb, y0, x1, ya, list, kept, mode);
        rasterizeFacesBySubdivision(x0, yb, xa, y1, list, kept, mode);
        rasterizeFacesBySubdivision(xb, yb, x1, y1, list, kept, mode);
    } else if (x0 == x1 && y0 < y1) {
        rasterizeFacesBySubdivision(x0, y0, x1, ya, list, kept, mode);
        rasterizeFacesBySubdivision(x0, yb, x1, y1, list, kept, mode);
    } else if (x0 < x1 && y0 == y1) {
        rasterizeFacesBySubdivision(x0, y0, xa, y1, list, kept, mode);
        rasterizeFacesBySubdivision(xb, y0, x1, y1, list, kept, mode);
    } else {
        shadeOpaquePixel(x0, y0, list, kept, mode);
    }
    freeBlock(list);
}

// Shell sort in place, largest pixelDepth first, which is the nearest face. Faces of equal depth
// are swapped as well, so their original order is not kept. The pixelDepth values must have been
// set for the current pixel.
void sortPixelFacesByDepth(RenderFace** faces, int32_t count) {
    for (int32_t gap = count / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < count; ++i)
            for (int32_t k = i - gap; k >= 0 && !(faces[k]->pixelDepth > faces[k + gap]->pixelDepth); k -= gap)
                std::swap(faces[k], faces[k + gap]);
}

// The element's code takes precedence over the surface's; a face with neither gets
// shadingNoSurface.
int16_t getFaceShadingCode(const RenderFace* face) {
    if (face->element) return face->element->shadingCode;
    if (face->surface) return face->surface->shadingCode;
    return shadingNoSurface;
}

// Codes below the boundary floor are region colours themselves, and zero or negative codes give 0.
// Boundary codes pack two numbers above 20000: 20305 gives first = 3 and other = 5 and returns 3,
// while 20003 gives first = 0 and returns 3 from the remainder. Rounding goes to the nearest
// hundred, so 20370 returns 4.
int16_t layerRegionColour(int32_t code) {
    if (code > 0 && code < layerBoundaryCodeFloor) return (int16_t)code;
    if (code < layerBoundaryCodeFloor) return 0;
    // A boundary face takes the colour of the region it borders.
    int32_t first = (int32_t)std::lround((code - 20000) / 100.0), other = code - 20000 - 100 * first;
    return (int16_t)(first > 0 ? first : std::max(other, 0));
}

int16_t faceLayerColour(const RenderFace* face) {
    // Property colours win over layer regions.
    if (!face || (faceColorMode == 1 && colorByPropertySet)) return 0;
    return layerRegionColour(face->layerCode);
}

// A positive layer region colour wins over the surface's style word. Without either the result is
// 0, which passesPixelFilter takes as having no colour of its own.
int16_t getFaceColorCode(const RenderFace* face) {
    if (int16_t region = faceLayerColour(face); region > 0) return region;
    return face->surface ? face->surface->styleWord : 0;
}

// Decides whether the point with barycentric weights w survives the active clip. Faces coded as
// never clipped or full result pass under kinds 1 and 2 alike.
bool passesFaceClip(const RenderFace* face, const double w[3]) {
    int16_t code = getFaceShadingCode(face);
    switch (faceClipKind) {
    case 0: return true;
    case 1: {
        if (code == shadingResultNeverClipped || code == shadingResultFull) return true;
        // The nodal values are interpolated at the pixel, so the cut runs through the inside of a
        // face and not along its edges. A negative toolState[11] reverses the side that is
        // removed.
        double s = 0;
        for (int j = 0; j < 3; ++j) s += w[j] * face->vertices[j]->workValue;
        return !(s * toolState[11] > clipLimits[0]);
    }
    case 2: {
        if (code == shadingResultNeverClipped || code == shadingResultFull) return true;
        // Being on the kept side of one plane is enough to stay; a point is cut only when it lies
        // beyond all three. With the default normals and sides and limits of 0, (1, 1, 1) is cut
        // and (1, 1, -1) stays.
        for (int k = 0; k < 3; ++k) {
            double p = 0;
            for (int j = 0; j < 3; ++j)
                for (int c = 0; c < 3; ++c) p += w[j] * crossPlaneCutNormals[k][c] * face->vertices[j]->coordinates[c];
            // Points on a plane stay: they are its cut face.
            double tolerance = 1e-9 * (1.0 + std::fabs(clipLimits[k]));
            if (!(crossPlaneSides[k] * (p - clipLimits[k]) > tolerance)) return true;
        }
        return false;
    }
    default: return false;
    }
}

// Works only when pixelFilter is 3. Faces with a colour of their own and full or never clipped
// results pass regardless; the others pass if the value interpolated from secondVertexValues lies
// within opaqueValueRange, limits included.
bool passesPixelFilter(const RenderFace* face, const double w[3]) {
    if (pixelFilter != 3) return true;
    const int16_t code = getFaceShadingCode(face);
    if (code == shadingResultFull || code == shadingResultNeverClipped || getFaceColorCode(face) != 0) return true;
    const double v = w[0] * face->secondVertexValues[0] + w[1] * face->secondVertexValues[1] +
                     w[2] * face->secondVertexValues[2];
    return v >= opaqueValueRange[0] && v <= opaqueValueRange[1];
}

// Gathers the faces covering one pixel, nearest first, at the front of the array and returns how
// many count. It reorders the array and leaves pixelDepth and pixelValue on the faces, where they
// hold until the next pixel that tests the same face. Callers must use them before moving on.
int32_t collectFacesAtPixel(int16_t x, int16_t y, RenderFace** faces, int32_t count, int16_t mode) {
    const double point[2] = {(double)x, (double)y};
    int32_t staying = 0;
    for (int32_t f = 0; f < count; ++f) {
        RenderFace* face = faces[f];
        double w[3];
        if (!computeBarycentricCoordinates(face->vertices[0]->screenCoordinates, face->vertices[1]->screenCoordinates,
                                           face->vertices[2]->screenCoordinates, point, w))
            continue;
        if (!passesPixelFilter(face, w)) continue;
        interpolatePixelShading(face, w);
        face->pixelDepth = 0;
        face->pixelValue = 0;
        for (int j = 0; j < 3; ++j) {
            face->pixelDepth += w[j] * face->vertices[j]->screenCoordinates[2];
            face->pixelValue += w[j] * face->vertexLevels[j];
        }
        // Swapping moves accepted faces to the front while every pointer stays in the array. Mode
        // 0 does not apply the clip.
        if (mode == 0 || passesFaceClip(face, w)) std::swap(faces[staying++], faces[f]);
    }
    if (staying == 0) return 0;
    // The steps below rely on this order: the cut face check compares the two nearest faces, and
    // the layer list is ended by the first closing face met from the front.
    sortPixelFacesByDepth(faces, staying);
    // A cut face lying in its plane wins over the face it coincides with.
    if (staying > 1 && faces[1]->splitCode == thickShellWall && std::fabs(faces[0]->pixelDepth - faces[1]->pixelDepth) < 0.1)
        std::swap(faces[0], faces[1]);
    for (int32_t i = 0; i < staying; ++i) {
        int16_t code = getFaceShadingCode(faces[i]);
        // A face without a surface, or with an "alone" code, suppresses all other faces at the
        // pixel even if it lies behind them. The scan runs from the front, so the nearest such
        // face is taken.
        if (!faces[i]->surface || code == shadingModelAlone || code == shadingResultAlone) {
            std::swap(faces[0], faces[i]);
            return 1;
        }
    }
    for (int32_t i = 0; i < staying; ++i)
        if (endsLayerList(getFaceShadingCode(faces[i]))) {
            // The closing face stays in the list as its last entry; shadeOpaquePixel depends on
            // this when it paints faces[n - 1] in mode 0.
            staying = i + 1;
            break;
        }
    // Repeated layers matter only when layers are blended, so the opaque pass skips their removal.
    if (!translucentOn) return staying;
    int32_t kept = 1;
    for (int32_t i = 1; i < staying; ++i) {
        const RenderFace* before = faces[i - 1];
        bool shares = false;
        for (const Node* a : faces[i]->vertices)
            for (const Node* b : before->vertices) shares = shares || a == b;
        // A pixel on the common edge of two triangles is covered by both, which would count one
        // sheet twice. Equal depth alone is not enough: the faces must also share a node, so
        // separate surfaces that merely touch remain two layers.
        bool duplicate = std::fabs(faces[i]->pixelDepth - before->pixelDepth) < GeometryTolerance.absolute && shares;
        int16_t code = getFaceShadingCode(faces[i]);
        if (!duplicate) std::swap(faces[kept++], faces[i]);
        else if (code == shadingModelColour || code == shadingResultFull) std::swap(faces[kept - 1], faces[i]);
    }
    return kept;
}

// Writes four bytes to rgb, which is set to white before the colour lookup. Colours below 20000
// wrap around the object colour count: with 12 colours, 14 becomes 2. Codes from 20000 up go
// through unwrapped.
void modelFaceColour(const RenderFace* face, double level, uint8_t rgb[4], int16_t overlayKind) {
    int16_t colour = face->surface ? getFaceColorCode(face) : 0;
    if (colour < 20000 && objectColorCount > 0) colour = (int16_t)(colour % objectColorCount);
    rgb[0] = rgb[1] = rgb[2] = 255;
    rgb[3] = 0;
    // Colour 0 (no surface, or a surface without a style) is entry 0 of the map, the white
    // that every true-colour map writes there, lit to a grey. Entries past the map's own
    // colours hold black.
    shadeColorIndex(colour, lightFactorOfShade(level), 0.0, overlayKind, 0, rgb);
}

// Turns the view component of the normal into a transparency fraction; transparencyRange is in
// percent. A face seen edge-on gets the low end and one facing the viewer the high end. With a
// range of 20 to 80 and exponent 1, s = -0.5 gives 0.5. Near zero the power is not evaluated.
double transparencyFromFacing(double s) {
    double t = std::fabs(s), low = transparencyRange[0], high = transparencyRange[1];
    if (t < 1e-5) return low * 0.01;
    return (low + std::pow(t, transparencyExponent) * (high - low)) * 0.01;
}

// Share of light that reaches a layer through the one before it, where x is the light factor of
// that front layer. In volume models the depth gap lowers it further, by half at a gap of the full
// span. A gap of half the span with x = 0.6 gives 0.75 * 0.4 = 0.3. The span check avoids dividing
// by zero.
double computeLayerTransmission(const RenderFace* previous, const RenderFace* face, double x) {
    double a = 1.0;
    if (analysisSettings.modelClass == modelVolume && std::fabs(modelDepthSpan) > 1e-6)
        a -= std::fabs((previous->pixelDepth - face->pixelDepth) / modelDepthSpan) * 0.5;
    return a * (1 - x);
}

// The greenhouse edition colours its faces itself (its floor stands out); null outside it.
static int16_t (*editionFaceColour())(const RenderFace*) {
    const GreenhouseViewHooks* hooks = greenhouseViewHooks();
    return isGreenhouseVariant() && hooks ? hooks->faceColour : nullptr;
}

// The colour-table index a translucent layer is painted with.
int16_t translucentLayerColour(const RenderFace* face, int16_t mode) {
    auto modelColour = [&] {
        int16_t c = getFaceColorCode(face);
        return c < 20000 && objectColorCount > 0 ? (int16_t)(c % objectColorCount) : c;
    };
    // Mode 0 paints model colours, with the edition's own rule first. In the other modes the
    // shading code chooses, and the edition's rule applies to translucent faces alone.
    if (mode == 0) {
        if (!face->surface) return 0;
        if (auto edition = editionFaceColour()) return edition(face);
        return modelColour();
    }
    switch (getFaceShadingCode(face)) {
    case shadingTranslucent: {
        auto edition = editionFaceColour();
        return edition ? edition(face) : (int16_t)0;
    }
    case shadingResultLit: case shadingResultFull: case shadingResultNeverClipped: case shadingResultAlone:
    case shadingResultLitSecond:
        // Result levels start at entry 1, so a pixel value of 4.7 takes entry 5.
        return (int16_t)((int32_t)std::trunc(face->pixelValue) + 1);
    case shadingModelColour: case shadingModelAlone: return face->surface ? getFaceColorCode(face) : (int16_t)0;
    default: return 0;   // translucent layers and faces without a colour rule take the first entry
    }
}

// Blends the layers at a pixel from front to back, giving each a weight, and lets what remains
// fall on the background. The weights are all worked out before any colour is looked up.
void shadeTransparentPixel(int16_t x, int16_t y, RenderFace** faces, int32_t count, int16_t mode) {
    int32_t n = collectFacesAtPixel(x, y, faces, count, mode);
    // A member's section face drawn here hides the layers behind it, and the light the
    // layers in front let through falls on its pixel instead of on white.
    int32_t front = 0;
    while (front < n && !isPixelBehindMemberSection(x, y, faces[front]->pixelDepth)) ++front;
    const bool overSectionFace = isMemberSectionPixel(x, y);
    n = front;
    if (n == 0) return;
    // The cap equals the size of the two arrays below, so the loops cannot run past them. Layers
    // beyond it are the farthest ones.
    if (n > translucentLevelLimit - 1) {
        if (!levelLimitTold) showNotice("Number of surface levels exceeds the allowable limit");
        levelLimitTold = true;
        n = translucentLevelLimit;
    }
    double factor[translucentLevelLimit], weight[translucentLevelLimit];
    double accumulated = 0;
    for (int32_t i = 0; i < n; ++i) {
        const RenderFace* face = faces[i];
        factor[i] = lightFactorOfShade(computePixelShadeLevel(face));
        double t = getFaceShadingCode(face) == shadingTranslucent ? transparencyFromFacing(face->viewNormal[2]) : 0.0;
        // The first layer gets the full share; later ones get what is still unclaimed, reduced by
        // the layer in front. If the first has t = 0.4, its weight is 0.6. An opaque second layer
        // with transmission 0.5 then gets 0.4 * 0.5 = 0.2, which leaves 0.2 for the background. An
        // opaque first layer takes everything.
        double share = i == 0 ? 1.0 : (1.0 - accumulated) * computeLayerTransmission(faces[i - 1], face, factor[i - 1]);
        weight[i] = (1.0 - t) * share;
        accumulated += weight[i];
    }
    double rest = 1.0 - accumulated;
    int32_t sum[3] = {0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
        // Must come before the colour lookup for the same layer, as the colour lighting fades by
        // this depth.
        computeDepthCueFactor(faces[i]->pixelDepth);
        uint8_t rgb[4] = {255, 255, 255, 0};
        shadeColorIndex(translucentLayerColour(faces[i], mode), factor[i], 0.0, 0, 0, rgb);
        for (int c = 0; c < 3; ++c) sum[c] += (int32_t)std::trunc(rgb[c] * weight[i]);
    }
    int32_t behind[3] = {255, 255, 255};
    // The section face has to be on the canvas already, because its colour is read back here
    // before the pixel is overwritten. Red is in the lowest byte, which matches the order of the
    // shift.
    const ColorRef face = overSectionFace ? getPixelColor(currentDrawingDc.dc, x, y) : invalidColor;
    if (face != invalidColor)
        for (int c = 0; c < 3; ++c) behind[c] = (int32_t)(face >> (8 * c) & 255);
    for (int c = 0; c < 3; ++c) sum[c] = std::clamp(sum[c] + (int32_t)std::trunc(rest * behind[c]), 0, 255);
    setPixelRgb(x, y, (uint8_t)sum[0], (uint8_t)sum[1], (uint8_t)sum[2]);
}

// A positive pixelValue picks the wet or grey base and anything else the white one. The intensity
// is scaled and raised by 0.2, so unlit faces do not turn black: with the default scale, intensity
// 0.5 gives 0.55, and white becomes 140.
void phreaticPixelColour(const RenderFace* face, uint8_t rgb[3]) {
    static const uint8_t wet[3] = {150, 150, 255}, grey[3] = {180, 180, 180}, dry[3] = {255, 255, 255};
    const uint8_t* base = face->pixelValue > 0.0 ? (phreaticGrayShading ? grey : wet) : dry;
    const double intensity =
        interpolateBySurfaceNormal == 1 ? computeNormalIntensity(face->shadingNormal) : face->intensity;
    const double shade = intensity * phreaticShadeScale + 0.2;
    for (int c = 0; c < 3; ++c) rgb[c] = (uint8_t)std::clamp<int32_t>((int32_t)(base[c] * shade), 0, 255);
}

// Shades one pixel from the faces that touch it, or hands over to shadeTransparentPixel when
// translucency is on. Returning without painting leaves whatever the canvas already holds there.
void shadeOpaquePixel(int16_t x, int16_t y, RenderFace** faces, int32_t count, int16_t mode) {
    if (translucentOn) {
        shadeTransparentPixel(x, y, faces, count, mode);
        return;
    }
    int32_t n = collectFacesAtPixel(x, y, faces, count, mode);
    if (n == 0) return;
    // The colour lighting fades by the depth of the face the layer list ends on.
    computeDepthCueFactor(faces[n - 1]->pixelDepth);
    // Mode 0 shows the face that ends the layer list, so translucent faces in front of a
    // model-coloured one do not hide it. The other modes show the nearest face.
    const RenderFace* face = mode == 0 ? faces[n - 1] : faces[0];
    int16_t code = getFaceShadingCode(face);
    if (code == shadingNotPainted) return;
    // A member's section face drawn nearer keeps its pixel.
    if (isPixelBehindMemberSection(x, y, faces[0]->pixelDepth)) return;
    if (mode == 3 && phreaticShadingOn) {
        uint8_t rgb[3];
        phreaticPixelColour(face, rgb);
        setPixelRgb(x, y, rgb[0], rgb[1], rgb[2]);
        return;
    }
    // Full results take the last shade level directly, so their brightness does not depend on how
    // the face is lit.
    double level = code == shadingResultFull ? shadeCount - 1 : computePixelShadeLevel(face);
    // The captured mesh or outline takes the overlay's colour rule where it has a line.
    // The captured overlay is at window resolution: an enlarged pass does not consult it.
    int16_t overlay = mode == 0 && !supersampledPassOn && !isBlackLineOverlayOnPlanarModel() &&
                              isLineOverlayPixelSet(x, y)
                          ? toolState[wordRenderKind]
                          : (int16_t)0;
    uint8_t rgb[4];
    modelFaceColour(face, level, rgb, overlay);
    if (shadowShown && castShadows().built) {
        const double point[2] = {(double)x, (double)y};
        double w[3], cosine = 0.0;
        // The weights used while collecting were not kept, so they are computed again here for the
        // shadow lookup. If the face yields none, the pixel keeps its lit colour.
        if (computeBarycentricCoordinatesLoose(face->vertices[0]->screenCoordinates, face->vertices[1]->screenCoordinates,
                                               face->vertices[2]->screenCoordinates, point, w) &&
            isPointInShadow(face, w, &cosine)) {
            const double f = shadowFactor(cosine);
            for (int k = 0; k < 3; ++k) rgb[k] = (uint8_t)std::lround(rgb[k] * f);
        }
    }
    setPixelRgb(x, y, rgb[0], rgb[1], rgb[2]);
}

namespace {

// Every vertex once, however many faces share it.
std::vector<Node*> distinctFaceVertices(RenderFace** faces, int32_t count) {
    std::vector<Node*> vertices;
    vertices.reserve((size_t)count * 3);
    for (int32_t f = 0; f < count; ++f)
        for (Node* v : faces[f]->vertices)
            if (v) vertices.push_back(v);
    // std::unique removes only neighbouring repeats, so equal pointers must first be sorted next
    // to each other.
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    return vertices;
}

// Scales in place the node positions and the face bounds that faceOverlapsRect reads; the two must
// stay in step. Nodes are scaled once each: by 2 through four sharing faces would otherwise make
// 16. With two coordinates per node the third screen value is untouched.
void multiplyFaceScreenPositions(RenderFace** faces, int32_t count, double by) {
    for (Node* v : distinctFaceVertices(faces, count))
        for (int16_t k = 0; k < analysisSetup.CoordinateCount && k < 3; ++k) v->screenCoordinates[k] *= by;
    for (int32_t f = 0; f < count; ++f)
        for (int k = 0; k < 2; ++k) faces[f]->screenMin[k] *= by, faces[f]->screenMax[k] *= by;
}

// Carries the arguments of a pass through the untyped context pointer of paintSupersampled. It
// borrows the face array, so it must not outlive the call.
struct SubdivisionPass {
    RenderFace** faces;
    int32_t count;
    int16_t mode;
};

// Reads the window rectangle when it is called, so it covers the enlarged area set by
// paintSupersampled. The right and bottom edges are exclusive, hence the - 1, and the enlarged
// edges must fit in 16 bits. Section faces go first because the pixel shading tests against them.
void paintBySubdivision(void* context) {
    const SubdivisionPass* pass = static_cast<const SubdivisionPass*>(context);
    const PixelRect& r = ViewState.windowRect;
    drawMemberSectionFaces(pass->mode, antiAliasMagnification);
    rasterizeFacesBySubdivision((int16_t)r.left, (int16_t)r.top, (int16_t)(r.right - 1), (int16_t)(r.bottom - 1),
                                pass->faces, pass->count, pass->mode);
}

}  // namespace

// Draws the view enlarged by factor into a temporary image and averages it down onto the canvas.
// The window rectangle, drawing bounds, magnification and face positions are changed globally for
// the pass, and each is put back before returning. If the image cannot be created, paint is not
// called but the restoring still runs.
void paintSupersampled(OffscreenImage* canvas, RenderFace** faces, int32_t count, int16_t factor,
                       void (*paint)(void* context), void* context) {
    const PixelRect kept = ViewState.windowRect;
    // A reference, so the scaling on the next line changes the global rectangle that the paint
    // callback reads; kept holds the original.
    PixelRect& r = ViewState.windowRect;
    r.left *= factor, r.top *= factor, r.right *= factor, r.bottom *= factor;
    scaleFaceScreenPositions(faces, count, factor);
    // The pixels keep their window coordinates, as in the plain pass, only finer.
    OffscreenImage enlarged = {};
    DcRef before = currentDrawingDc.dc;
    const PixelRect keptBounds = drawingBounds;
    if (createOffscreenImage(&enlarged, canvas ? canvas->owner : nullptr, 0, 0, r.right - 1, r.bottom - 1)) {
        setCurrentDrawingDc(enlarged.dc);
        drawingBounds = r;
        const int16_t keptMagnification = antiAliasMagnification;
        antiAliasMagnification = factor;
        supersampledPassOn = true;
        paint(context);
        supersampledPassOn = false;
        antiAliasMagnification = keptMagnification;
    }
    ViewState.windowRect = kept;
    drawingBounds = keptBounds;
    setCurrentDrawingDc(before);
    beginViewDrawing(canvas, true);
    // Runs after the window rectangle and device context are restored, since the target is the
    // normal-sized view, while the source is still the enlarged image. The image is deleted only
    // afterwards.
    if (enlarged.dc)
        reduceByBlockMean(currentDrawingDc.dc, kept.right, kept.bottom, enlarged.dc, factor);
    deleteOffscreenImage(&enlarged);
    unscaleFaceScreenPositions(faces, count, factor);
    endViewDrawing(canvas);
}

void scaleFaceScreenPositions(RenderFace** faces, int32_t count, int16_t factor) {
    multiplyFaceScreenPositions(faces, count, factor);
}

// Multiplies by the reciprocal, so for a factor such as 3 the positions return to within rounding
// and not bit for bit.
void unscaleFaceScreenPositions(RenderFace** faces, int32_t count, int16_t factor) {
    multiplyFaceScreenPositions(faces, count, 1.0 / factor);
}

// Draws one whole view: depth span and shadows first, then section faces, then the subdivision
// over the window. Both ways out release the section depth buffer and the shadows, and the result
// is 0 in either case.
int16_t rasterizeView(OffscreenImage* canvas, RenderFace** faces, int32_t count, int16_t mode) {
    // Larger screen depth is nearer, so the extremes start at opposite ends. An empty face list
    // gives a span of 0, which computeLayerTransmission treats as no depth effect.
    double nearest = -1e29, farthest = 1e29;
    for (int32_t f = 0; f < count; ++f) {
        nearest = std::max(nearest, faces[f]->screenMax[2]);
        farthest = std::min(farthest, faces[f]->screenMin[2]);
    }
    modelDepthSpan = count > 0 ? nearest - farthest : 0.0;
    levelLimitTold = false;
    buildCastShadows(faces, count);
    // Thin member solids alias; line models may be drawn finer and reduced.
    if (supersamplingFactor > 1 && isLineElementModel()) {
        SubdivisionPass pass = {faces, count, mode};
        paintSupersampled(canvas, faces, count, supersamplingFactor, paintBySubdivision, &pass);
        freeMemberSectionDepthBuffer();
        closeCastShadows();
        return 0;
    }
    beginViewDrawing(canvas, true);
    const PixelRect& r = ViewState.windowRect;
    drawMemberSectionFaces(mode, 1);
    rasterizeFacesBySubdivision((int16_t)r.left, (int16_t)r.top, (int16_t)(r.right - 1), (int16_t)(r.bottom - 1), faces,
                                count, mode);
    // The buffer can go only once the last pixel is shaded, because each pixel is checked against
    // the section faces.
    freeMemberSectionDepthBuffer();
    // The line overlay goes on top of the finished faces. It is left out when translucency is on,
    // and the enlarged pass above returns before reaching it.
    if (!translucentOn) paintLineOverlayPixels(r.left, r.right, r.top, r.bottom);
    endViewDrawing(canvas);
    closeCastShadows();
    return 0;
}

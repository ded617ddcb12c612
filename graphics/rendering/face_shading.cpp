// View normals, light intensities and shade levels of the render faces.
#include "graphics/rendering/face_shading.h"

#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/views/view_projection.h"
#include "results/contours_animation.h"

#include <algorithm>
#include <cmath>

// Brings the normals of render faces and their auxiliary vertices into view space, lights them and
// maps the result to a shade level, or to a fixed level when shading is off or the intensity range
// is too narrow. Face normals come first, because in perspective the vertex normals are summed
// from them. Vertex intensities follow and set IntensityRange, which the levels then read.
// interpolateBySurfaceNormal decides whether a level comes from a normal lit on the spot or from
// an intensity stored earlier.
IntensityRangeRecord IntensityRange = {0, 0, 0};
double flatBandTolerance = 0;
int16_t interpolateBySurfaceNormal = 0;
uint8_t optimumContrast = 0;

namespace {

// Intensity ranges no wider than this count as flat: the levels fall back to fixedShadeLevel and
// flatBandTolerance is left alone.
constexpr double smallestSpan = 0.005;

bool projectedInPerspective() { return ViewState.perspectiveOn || cameraOn; }

// The frames of the lights in the current view, each light turned toward the viewer.
void refreshLightFrames() {
    for (int16_t i = 0; i < 3; ++i) {
        double view[3];
        lightDirectionInView(i, view);
        // A light behind the view plane is mirrored through the origin, so (0.3, 0, -0.9) becomes
        // (-0.3, 0, 0.9). computeMaximumLightIntensity turns its directions the same way, and the
        // two must stay in step.
        if (view[2] < 0.0)
            for (int k = 0; k < analysisSetup.CoordinateCount; ++k) view[k] = -view[k];
        buildLightFrame(view, lightFrames[i]);
    }
}

// With optimumContrast the range is the one found among the lit normals, otherwise the extremes
// the lights can give. The maximum is worked first because it also refreshes the light frames,
// which the minimum does not do itself.
void rangeOf(double low, double high, IntensityRangeRecord* range) {
    if (optimumContrast) {
        range->minimum = low;
        range->maximum = high;
    } else {
        range->maximum = computeMaximumLightIntensity();
        range->minimum = computeMinimumLightIntensity();
    }
    range->span = range->maximum - range->minimum;
    // A side effect outside the record: the contour bands use this tolerance to tell a flat face.
    // A narrow range leaves the previous value standing.
    if (range->span > smallestSpan) flatBandTolerance = range->span * 1e-5;
}

// In surface normal mode the intensity argument is ignored and the normal is lit here; otherwise
// only the intensity counts.
double levelOf(const double* normal, double intensity) {
    if (interpolateBySurfaceNormal == 1) return computeLitShadeLevel(normal);
    if (isLightShadingOn() && IntensityRange.span > smallestSpan) return intensityToShadeLevel(intensity);
    return fixedShadeLevel();
}

}  // namespace

void turnNormalTowardsViewer(double* normal) {
    if (normal[2] < 0.0)
        for (int k = 0; k < analysisSetup.CoordinateCount; ++k) normal[k] *= -1.0;
}

void transformFaceNormalsToView(RenderFace** faces, int32_t count) {
    for (int32_t f = 0; f < count; ++f) {
        RenderFace* face = faces[f];
        // A perspective picture is no plain rotation of the model, so the normal is taken from the
        // projected corners. Their screenCoordinates must be up to date, and the corner order
        // gives the normal's sign.
        if (projectedInPerspective()) {
            double u[3], v[3];
            for (int k = 0; k < 3; ++k) {
                u[k] = face->vertices[1]->screenCoordinates[k] - face->vertices[0]->screenCoordinates[k];
                v[k] = face->vertices[2]->screenCoordinates[k] - face->vertices[0]->screenCoordinates[k];
            }
            computeCrossProduct(u, v, face->viewNormal);
            normalizeVector3(face->viewNormal);
            continue;
        }
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < analysisSetup.CoordinateCount; ++k)
                sum += face->normal[k] * ViewState.orientation[k][j];
            face->viewNormal[j] = sum;
        }
    }
}

// Without perspective each stored vertex normal is rotated by itself. In perspective it is rebuilt
// from the view normals of the faces around the vertex, so transformFaceNormalsToView has to run
// first and the list must hold those faces.
void transformVertexNormalsToView(RenderFace** faces, int32_t faceCount, AuxiliaryVertex** records,
                                  int32_t recordCount) {
    if (!projectedInPerspective()) {
        for (int32_t i = 0; i < recordCount; ++i) {
            AuxiliaryVertex* r = records[i];
            for (int j = 0; j < 3; ++j) {
                double sum = 0;
                for (int k = 0; k < analysisSetup.CoordinateCount; ++k)
                    sum += r->normal[k] * ViewState.orientation[k][j];
                r->viewNormal[j] = sum;
            }
            turnNormalTowardsViewer(r->viewNormal);
        }
        return;
    }
    for (int32_t i = 0; i < recordCount; ++i) std::fill(records[i]->viewNormal, records[i]->viewNormal + 3, 0.0);
    for (int32_t f = 0; f < faceCount; ++f)
        for (AuxiliaryVertex* r : faces[f]->auxiliaryVertices)
            if (r)
                for (int k = 0; k < analysisSetup.CoordinateCount; ++k) r->viewNormal[k] += faces[f]->viewNormal[k];
    for (int32_t i = 0; i < recordCount; ++i) {
        normalizeVector3(records[i]->viewNormal);
        // Turned only after the sum: flipping the single faces first would change how neighbours
        // on either side of a silhouette add up.
        turnNormalTowardsViewer(records[i]->viewNormal);
    }
}

void transformRenderNormalsToView() {
    transformVertexNormalsToView(renderFaceList.faces, renderFaceList.faceCount, renderFaceList.auxiliaryVertices,
                                 renderFaceList.auxiliaryVertexCount);
}

void computeShadingNormals(RenderFace** faces, int32_t count) {
    for (int32_t f = 0; f < count; ++f) {
        RenderFace* face = faces[f];
        // A face of a volume, or a cullable one, that points away from the viewer keeps its former
        // shadingNormal, unless the camera is on. Other faces are shaded from whichever side is
        // seen.
        if (cameraOn || (!face->inVolume && !face->cullable) || face->viewNormal[2] >= 0.0) {
            std::copy(face->viewNormal, face->viewNormal + 3, face->shadingNormal);
            turnNormalTowardsViewer(face->shadingNormal);
        }
    }
}

double computeNormalIntensity(const double normal[3]) {
    return computeLightIntensityAtPoint(normal, LightSourceTable);
}

void computeVertexLightIntensities(AuxiliaryVertex** records, int32_t count) {
    // The frames depend on the current view, so they are rebuilt before a normal is lit.
    refreshLightFrames();
    double low = 1e29, high = -1e29;
    for (int32_t i = 0; i < count; ++i) {
        records[i]->intensity = computeNormalIntensity(records[i]->viewNormal);
        low = std::min(low, records[i]->intensity);
        high = std::max(high, records[i]->intensity);
    }
    rangeOf(low, high, &IntensityRange);
}

void computeFaceShadingIntensities(RenderFace** faces, int32_t count) {
    refreshLightFrames();
    double low = 1e29, high = -1e29;
    for (int32_t f = 0; f < count; ++f) {
        faces[f]->intensity = computeNormalIntensity(faces[f]->shadingNormal);
        low = std::min(low, faces[f]->intensity);
        high = std::max(high, faces[f]->intensity);
    }
    // The range is dropped, so IntensityRange still describes the vertices; what remains of this
    // call is the face intensities and perhaps a new flatBandTolerance.
    IntensityRangeRecord local;
    rangeOf(low, high, &local);
}

double computeMaximumLightIntensity() {
    refreshLightFrames();
    double best = 0.0;
    for (int16_t i = 0; i < 3; ++i) {
        if (!LightSourceTable.on[i]) continue;
        double view[3];
        lightDirectionInView(i, view);
        if (view[2] < 0.0)
            for (int k = 0; k < analysisSetup.CoordinateCount; ++k) view[k] = -view[k];
        // Tries the normal that points straight along each lit source, with all sources
        // contributing. The result is never below 0, the starting value.
        best = std::max(best, computeNormalIntensity(view));
    }
    return best;
}

double computeMinimumLightIntensity() {
    double low = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (!LightSourceTable.on[i]) continue;
        // Samples normals lying in the picture plane, 36 degrees apart: (0, 1, 0) for source 0,
        // then 36 and 72 degrees. As low starts at 0, the result is 0 or negative.
        double n[3] = {std::sin(i * 0.6283185307179586), std::cos(i * 0.6283185307179586), 0};
        low = std::min(low, computeNormalIntensity(n));
    }
    return low;
}

// In palette mode 1 shading also needs at most 30 bands: 30 still shade, 31 do not.
bool isLightShadingOn() { return ContourSettings.withShading && (paletteColorMode != 1 || ContourSettings.bandCount <= 30); }

double fixedShadeLevel() { return (shadeCount - 1) * 0.85; }

double intensityToShadeLevel(double x) {
    if (x >= IntensityRange.maximum) return shadeCount - 3;
    // With shadeCount 20 and a range of 0.2 to 1.0, an intensity of 0.6 gives 17 * 0.4 / 0.8 =
    // 8.5. A zero span is never divided by, since the maximum test above catches that case.
    if (x >= IntensityRange.minimum) return (shadeCount - 3) * (x - IntensityRange.minimum) / IntensityRange.span;
    return 0.0;
}

double computeLitShadeLevel(const double normal[3]) {
    if (isLightShadingOn() && IntensityRange.span > smallestSpan) return intensityToShadeLevel(computeNormalIntensity(normal));
    return fixedShadeLevel();
}

double computePixelShadeLevel(const RenderFace* face) { return levelOf(face->shadingNormal, face->intensity); }

double computeShadeLevelAt(const double interpolant[3]) { return levelOf(interpolant, interpolant[0]); }

double computeVertexShadeLevel(const AuxiliaryVertex* record) { return levelOf(record->viewNormal, record->intensity); }

// Overwrites the face's shadingNormal or intensity with the value at one pixel, for
// computePixelShadeLevel to read next. The result holds until the next pixel of the same face.
// Weights 0.5, 0.25, 0.25 over intensities 0.8, 0.4, 0.4 give 0.6.
void interpolatePixelShading(RenderFace* face, const double w[3]) {
    if (interpolateBySurfaceNormal == 1) {
        for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
            double sum = 0;
            for (int j = 0; j < 3; ++j) sum += w[j] * (face->auxiliaryVertices[j] ? face->auxiliaryVertices[j]->viewNormal[i] : face->viewNormal[i]);
            face->shadingNormal[i] = sum;
        }
        return;
    }
    double sum = 0;
    for (int j = 0; j < 3; ++j) sum += w[j] * (face->auxiliaryVertices[j] ? face->auxiliaryVertices[j]->intensity : face->intensity);
    face->intensity = sum;
}

void computeFaceVertexShadeLevels(RenderFace** faces, int32_t count) {
    for (int32_t f = 0; f < count; ++f)
        for (int j = 0; j < 3; ++j)
            if (faces[f]->auxiliaryVertices[j]) faces[f]->vertexLevels[j] = computeVertexShadeLevel(faces[f]->auxiliaryVertices[j]);
}

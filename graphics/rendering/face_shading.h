// Shading of the render faces: view normals, light intensities at vertices and faces,
// their range, and the shade level of an intensity or a normal.
#pragma once

#include <cstdint>

struct RenderFace;
struct AuxiliaryVertex;

struct IntensityRangeRecord {
    double minimum, maximum, span;
};
extern IntensityRangeRecord IntensityRange;
extern double flatBandTolerance;
// Settings the shading reads besides "With Shading" and the band count of the contour
// settings: "Interpolation of Vertex Values" (1 surface normal, else grey level) and
// "Optimum" contrast.
extern int16_t interpolateBySurfaceNormal;
extern uint8_t optimumContrast;

void transformFaceNormalsToView(RenderFace** faces, int32_t count);
void transformVertexNormalsToView(RenderFace** faces, int32_t faceCount, AuxiliaryVertex** records,
                                  int32_t recordCount);
void transformRenderNormalsToView();
void computeShadingNormals(RenderFace** faces, int32_t count);
void turnNormalTowardsViewer(double* normal);

double computeNormalIntensity(const double normal[3]);
void computeVertexLightIntensities(AuxiliaryVertex** records, int32_t count);
void computeFaceShadingIntensities(RenderFace** faces, int32_t count);
double computeMaximumLightIntensity();
double computeMinimumLightIntensity();

bool isLightShadingOn();
// The level when shading is not possible: 0.85 (shadeCount - 1).
double fixedShadeLevel();
double intensityToShadeLevel(double intensity);
double computeLitShadeLevel(const double normal[3]);
double computePixelShadeLevel(const RenderFace* face);
// The level of an interpolated view normal, or of the intensity in its first entry.
double computeShadeLevelAt(const double interpolant[3]);
double computeVertexShadeLevel(const AuxiliaryVertex* record);
void interpolatePixelShading(RenderFace* face, const double weights[3]);

// Shadows of the software renderer: the render faces seen from the strongest light are
// rasterised into a grid that keeps, per cell, the face nearest to the light; the pixel
// shader asks whether a pixel's surface point lies behind another face as the light sees
// it, and darkens it if so.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

struct RenderFace;

struct CastShadowRecord {
    std::vector<const RenderFace*> faces;     // the faces that cast and receive shadows
    std::unordered_map<const RenderFace*, int32_t> position;
    std::vector<double> lightPoints;          // per face its three vertices' (x, y, depth)
    std::vector<int16_t> facing;              // 1: the side the viewer sees faces the light
    std::vector<double> lightCosine;          // |normal . light| of each face
    double frame[3][3] = {};                  // view space into the light frame, rows
    double offset[2] = {};
    int32_t width = 0, height = 0;            // cells, one per pixel of the light's image
    std::vector<int32_t> faceAt;              // per cell the nearest face's position, -1 none
    std::vector<double> depthAt;              // its depth, -1e29 none (larger is nearer the light)
    int32_t tileColumns = 0, tileRows = 0;
    std::vector<std::vector<int32_t>> tiles;  // the faces whose box reaches into each tile
    double darkness = 0.5;
    int32_t pixelsInShadow = 0;               // the points found in shadow since the build
    uint8_t built = 0;                        // the last build succeeded: the shader uses it
};
const CastShadowRecord& castShadows();
void resetCastShadows();

// The light the shadows follow: of the lights switched on, the one of greatest intensity
// (the first of equals); its direction toward the light in view space. False when none is on.
bool chooseShadowLight(double towardLight[3]);
// Builds the grid over the faces of surface meshes; false, the grid left as it was, when
// "Shadow" is off, the preview option is set, no light is on or there is no face.
bool buildCastShadows(RenderFace** faces, int32_t count);
// After the image is drawn: the faces may go, so the shader no longer asks the grid.
void closeCastShadows();
// A point of a face at its screen weights: true when another face lies between it and the
// light; cosine gets the face's |normal . light|. Faces whose seen side is turned away
// from the light are never in shadow by this test.
bool isPointInShadow(const RenderFace* face, const double weights[3], double* cosine);
// The factor a shadowed pixel's colour takes.
double shadowFactor(double cosine);

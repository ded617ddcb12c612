// The polygon pass of the software renderer: faces painted far to near, each triangle
// cut along the lines where its ramp position crosses a whole number, one filled
// polygon per band.
#pragma once

#include <cstdint>

struct OffscreenImage;
struct RenderFace;

// Drawing modes of the polygon and z-buffer passes: shaded model, result bands, result
// bands lit by the face's shade level (held in its intensity), two-tone (grey where
// the face's pixel level is above 0, else white; polygon pass only), and white lit by the
// face's shade level (the grey image that lights the bands of the polygon pass), and the
// bands in the entries of the colour table in use, band b taking entry b + 1 at full light.
constexpr int16_t paintShadedModel = 0, paintResultBands = 1, paintLitResultBands = 2, paintTwoTone = 3,
                  paintShadingGrey = 4, paintColourTableBands = 5;

// The bands of the result views: their count and the colour of band k (0 the lowest).
extern int16_t resultBandCount;
void resultBandRgb(int16_t band, uint8_t rgb[3]);

int16_t drawFacesAsBandPolygons(OffscreenImage* canvas, RenderFace** faces, int32_t count, int16_t mode);
void drawFaceBandPolygons(const RenderFace* face, int16_t mode);
// The faces of a cut in the colour table's bands, unbrightened, into the drawing pass
// under way; returns the count.
int32_t drawKeptFacesAsBandPolygons(RenderFace* const* faces, int32_t count);
// The colour of band b of a face becomes the current pen and brush; rgb gets it.
void selectBandColour(const RenderFace* face, int16_t band, uint8_t rgb[3], int16_t mode);
// The same cutting on plain screen points, one value each; bands base + step x level,
// drawn in greys from 0.2 (band 0) to white (band 10).
void fillTriangleInBands(const int32_t points[3][2], const double values[3], int32_t base, int32_t step);
void sortTriangleVerticesByValue(int32_t points[][2], double* values, int32_t count);
// Where band lines cross one triangle: the level lines from the lowest band up, each
// as the polygon painted over everything above it. Returns the number of polygons
// after the whole triangle (at most maxStrips).
struct BandStrip {
    int32_t level;
    int32_t pointCount;
    int32_t points[4][2];
};
int32_t cutTriangleIntoBandStrips(int32_t points[3][2], double values[3], BandStrip* strips, int32_t maxStrips);

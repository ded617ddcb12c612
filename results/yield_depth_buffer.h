// The software renderer of the yield-surface window's three-dimensional plots: every item
// (surface facets, outline edges, axes, stress balls) is rasterised into a per-pixel depth
// buffer of six layers, which the composition pass then turns into colours, with
// transparency between the surfaces. Depth grows toward the viewer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Layers: 0 balls, edges and axes; 1, 2 the failure surface (front, back facing); 3, 4 the
// critical-state surface likewise; 5 the phi plane.
constexpr int32_t depthSlotCount = 6;
// One pixel's entries as a record (what depthCellAt reads back and the composition takes).
struct DepthCell {
    uint8_t occupancy[8];    // [0..5] slot holds something; [6] current-step ball; [7] step + 1 of the ball
    double shade[depthSlotCount];
    double depth[depthSlotCount];
    double second[depthSlotCount];
};
// A slot's entry at a pixel. Each slot holds its entries row after row (pixel y * width + x),
// the three values of a pixel side by side: a facet pass touches only its own slot, one
// place a pixel, and the composition walks the slots along the image's scanlines.
struct DepthSample {
    double depth, shade, second;
};
// Window x, y, depth, and the third plot-space coordinate before projection (the clipping
// plane is measured along it).
struct SurfaceVertex {
    double x, y, depth, fourth;
};
struct SurfaceFacet {
    int16_t vertexCount;
    int32_t vertices[4];
    int16_t xMin, yMin, xMax, yMax;
    double a[4];    // per vertex: the lit shade; negative leaves the vertex out of the blend
    double b[4];    // per vertex: the facing that sets the transparency
    uint8_t active, side;
};
struct DepthBuffer {
    int32_t width = 0, height = 0;
    std::vector<DepthSample> slots[depthSlotCount];
    // Per pixel: bit k (k < 6) when slot k holds this picture's entry, bit 6 when slot 0 holds
    // the current step's ball. A clear resets these bytes alone.
    std::vector<uint8_t> held;
    std::vector<uint8_t> ballStep;    // step + 1 of the ball in slot 0 (0 for a line or glyph)
    // The facet pass's count of facets per pixel of its box, kept between passes so that a
    // redraw does not map fresh pages for it.
    std::vector<uint8_t> covering;
    // The pixels written since the last clear (left, top, right, bottom; empty when left > right):
    // only they are cleared and composed.
    int32_t written[4] = {0, 0, -1, -1};
    // The surface passes of a picture, held back so that a redraw that meets the same
    // facets as the last one (only a ball, line or axis changed) takes the surface layers
    // it left instead of rasterising them again: slots 1 to 5 are written by nothing else.
    struct QueuedPass {
        std::vector<SurfaceFacet> facets;
        std::vector<SurfaceVertex> vertices;
        int16_t kind;
        bool positiveSign, clipping;
    };
    bool queueing = false;
    std::vector<QueuedPass> queued;
    bool surfacesKept = false;
    uint64_t keptSurfaceKey = 0;
    std::vector<uint8_t> keptSurfaceHeld;    // the held bits of slots 1 to 5 the passes left
    int32_t keptSurfaceWritten[4] = {0, 0, -1, -1};
    // Set by a picture that put the kept surface layers back: a pixel slot 0 leaves alone
    // then composes to the colour it had, kept here (valid where keptColourHeld is set).
    bool surfacesReused = false;
    std::vector<uint32_t> keptColour;
    std::vector<uint8_t> keptColourHeld;
    int32_t keptColourLayers = -1;
    bool keptColourTransparent = false;
};
constexpr uint8_t depthCurrentBallBit = 1u << 6;
// The entries at a pixel of the buffer as this picture left them (an empty cell where
// nothing was written since the last clear).
DepthCell depthCellAt(const DepthBuffer& buffer, int32_t x, int32_t y);
bool isOpaqueDepthSlot(int32_t slot);

enum SurfaceKind : int16_t { surfaceFailure = 0, surfacePhiPlane = 1, surfaceCriticalState = 2 };

// Mode -1 frees, 0 allocates for the size, 1 reallocates when the size differs and clears
// every cell written since the last clear (the layers in use and the rest).
void manageDepthBuffer(DepthBuffer& buffer, int16_t mode, int32_t width, int32_t height, int32_t layers);

// The pixel (x, y) of the facet: its depth and values into the facet's slot when it is
// nearer than what the slot holds. With clipping, the part beyond the plane at fourth = 0
// is left out.
bool coverFacetPixel(DepthBuffer& buffer, int32_t x, int32_t y, const SurfaceFacet& facet,
                     const SurfaceVertex* vertices, int16_t kind, bool clipping);
// The facets' boxes and sides, then their pixels; positiveSign tells the facing of the
// plot's sign. At most two facets of a kind are stored at a pixel, the first two in order.
void rasteriseSurfaceFacets(DepthBuffer& buffer, std::vector<SurfaceFacet>& facets,
                            const std::vector<SurfaceVertex>& vertices, int16_t kind, bool positiveSign, bool clipping);
// The surface passes of one picture: between begin and end, rasteriseSurfaceFacets calls
// through queueSurfaceFacets are held back; end draws them, or, when they are the very
// passes the buffer last drew at its size, puts back the surface layers those left.
void beginSurfacePasses(DepthBuffer& buffer);
void queueSurfaceFacets(DepthBuffer& buffer, std::vector<SurfaceFacet>& facets, const std::vector<SurfaceVertex>& vertices,
                        int16_t kind, bool positiveSign, bool clipping);
// True when the kept layers were put back.
bool endSurfacePasses(DepthBuffer& buffer);
// A stress ball of radius r about the window point centre (x, y, depth), lit as a sphere.
void drawStressBallIntoDepthBuffer(DepthBuffer& buffer, const double centre[3], double r, int32_t step, bool isCurrent);
// A line into slot 0; shadeCode is the colour band of the composition: -1 black, and
// -10.8, -20.8, -30.8 full red, green, blue. It wins a pixel up to 0.1 behind what slot 0
// holds.
void drawSegmentIntoDepthBuffer(DepthBuffer& buffer, const double from[3], const double to[3], double shadeCode);

// An axis line depth cued in its colour band (10 red, 20 green, 30 blue, 40 black): the
// shade code -(c + band) with c from 0.2 at the depth far to 1.0 at near.
void drawDepthCuedSegment(DepthBuffer& buffer, const double from[3], const double to[3], double band, double far,
                          double near);

// The colour kinds of the composition's entries.
enum DepthEntryKind : int16_t {
    entryLine = 1, entryCurrentBall = 2, entryOtherBall = 3,
    entryFailureOpaque = 4, entryCriticalOpaque = 5, entryPhiOpaque = 6,
    entryFailureTransparent = 7, entryCriticalTransparent = 8, entryPhiTransparent = 9
};
// The colour of one entry of a kind (DepthEntryKind).
void colourOfDepthEntry(int16_t kind, double shade, double out[3]);
// The colour of one cell from its entries nearest first; false when it holds nothing.
bool composeDepthCell(const DepthCell& cell, int32_t layers, bool transparent, double rgb[3]);
// Every cell into the current drawing target (the buffer's pixel (x, y) at the same
// pixel); cells with nothing keep the background.
void composeDepthBuffer(DepthBuffer& buffer, int32_t layers, bool transparent);

// The cut of a triangle (three points) by the plane where the third coordinate is c: the
// crossings of its edges that are not parallel to the plane (within 1e-6); true with two.
bool intersectTriangleWithPlane(const double triangle[3][3], double c, double segment[2][3]);

// What the pointer is over in the plot: a ball's step number (1 for the first step), a
// surface pixel as probeSurfaceBase + probeRowStride x + y, or -1.
constexpr int32_t probeSurfaceBase = 20000, probeRowStride = 32768;
int32_t probeIndexAtPixel(const DepthBuffer& buffer, int32_t x, int32_t y);
bool probeIndexSurfacePixel(int32_t index, int32_t* x, int32_t* y);

// The axes' letter glyphs, 13 rows of 16 columns: the principal stresses (0, 1, 2: sigma with
// its subscript), the state boundary surface's axes (0 mean stress, 1 void ratio, 2 deviator
// stress) and the minus mark of an axis labelled at its negative end.
constexpr int32_t axisGlyphRows = 13, axisGlyphColumns = 16;
bool principalAxisGlyphPixel(int32_t glyph, int32_t row, int32_t column);
bool boundaryAxisGlyphPixel(int32_t glyph, int32_t row, int32_t column);
bool negativeAxisGlyphPixel(int32_t glyph, int32_t row, int32_t column);
using AxisGlyphTest = bool (*)(int32_t glyph, int32_t row, int32_t column);
// A glyph into slot 0 with its upper left corner at (left, top), every pixel at one depth and
// shade code, where the slot is free or holds something farther; clipped at the buffer's edges.
void drawAxisGlyphIntoDepthBuffer(DepthBuffer& buffer, AxisGlyphTest test, int32_t glyph, int32_t left, int32_t top,
                                  double depth, double shadeCode);

// How far along from -> to (window x, y) the segment stays inside the area it heads for:
// per window axis the fraction to the border in its direction (no limit where the segment
// does not move along it), the smaller one, never above 1.
double axisCutFraction(const double from[2], const double to[2], const double areaMin[2], const double areaMax[2]);

// The vertex normals of a grid of rows x columns points (row after row): each the mean of
// the unit normals of the triangles it belongs to, normalised and turned so that its third
// component is not negative. A vertex of no triangle with area gets (0, 0, 1).
void averageGridVertexNormals(const std::vector<std::array<double, 3>>& points, int32_t rows, int32_t columns,
                              std::vector<std::array<double, 3>>* normals);

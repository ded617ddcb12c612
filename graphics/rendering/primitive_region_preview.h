// The picture of the part of the current surface primitive the primitive mesh panel will
// mesh: that part painted light blue over the primitive's drawing, found by rasterising the
// primitive's outline and the region's boundary into one byte per window pixel and filling
// from cells tested in the parameter square.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PrimitiveRegion;
struct SurfacePrimitive;

// Cell values.
constexpr int8_t rasterFree = 0, rasterBandSeed = 6, rasterFilled = 10, rasterFilledOutside = 20,
                 rasterRegionLine = 40, rasterBarrier = 50;

// Cell (i, j), column-major, stands for window pixel (originX + i + 1, originY + j + 1).
struct RegionRaster {
    int32_t columns = 0, rows = 0;
    int32_t originX = 0, originY = 0;
    std::vector<int8_t> cells;
    int8_t& at(int32_t i, int32_t j) { return cells[static_cast<size_t>(i) * rows + j]; }
};
extern RegionRaster regionRaster;

void rasterCellToPixel(int32_t i, int32_t j, int32_t pixel[2]);
// False when the pixel's cell lies outside the raster.
bool pixelToRasterCell(const int32_t pixel[2], int32_t cell[2]);

// Every border cell and every cell with a positive value is a source; the free cells take
// minus their axis distance to the nearest source, capped at 100.
void computeRasterBarrierDistances();
// Where a fill cell is followed by a line or barrier cell along a row, the cells up to a
// fill cell at most 4 further take the fill value; a cell filled outside stops the attempt.
void closeRasterRowGaps(int8_t fillValue);
// The cell and every non-positive cell reached from it through its four neighbours take
// the value.
void growRasterFill(int32_t i, int32_t j, int8_t fillValue);
// The digital line of the boundary between two cells in the given value.
void drawRasterSegment(int32_t fromI, int32_t fromJ, int32_t toI, int32_t toJ, int8_t value);

// Set while the view shows the preview: it stands for the highlight of the picked primitive.
extern bool primitiveRegionPreviewShown;
extern const SurfacePrimitive* previewPrimitive;
// The preview off the window: the view image shown again.
void endPrimitiveRegionPreview();
// Redraws the preview of currentSurfacePrimitive for primitivePartToMesh.
void drawPrimitiveRegionPreview();

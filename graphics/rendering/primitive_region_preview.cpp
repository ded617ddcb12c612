// The primitive mesh panel's preview: the primitive's silhouette and outline drawn into a
// second image mark the barrier cells of a byte raster over the primitive's screen box, the
// region's boundary is drawn into it, and fills grown from the cells farthest from any
// barrier, each tested once in the parameter square, give the pixels to paint.
#include "graphics/rendering/primitive_region_preview.h"

#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/primitive_drawing.h"
#include "graphics/views/primitive_picking.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stereo_pairs.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "mesh/primitive_region_mesher.h"
#include "mesh/primitive_regions.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <deque>

// In the region fill a positive cell stops distances and growth, while a negative one is open and
// holds minus its distance to the nearest stop. The band fill tests for rasterFree alone.
RegionRaster regionRaster;
bool primitiveRegionPreviewShown = false;
// Kept after the preview ends, so it says something about the screen only while
// primitiveRegionPreviewShown is true.
const SurfacePrimitive* previewPrimitive = nullptr;

// Cell 0 lies one pixel past the origin: with originX 100, cell 0 is pixel 101 and cell 5 is pixel
// 106. pixelToRasterCell is the inverse and placeBandSeed repeats the same offset, so all three
// must change together.
void rasterCellToPixel(int32_t i, int32_t j, int32_t pixel[2]) {
    pixel[0] = regionRaster.originX + i + 1;
    pixel[1] = regionRaster.originY + j + 1;
}

// The cell is written even when the result is false. drawRegionBoundaryOnRaster relies on this to
// aim a segment at a point outside the raster.
bool pixelToRasterCell(const int32_t pixel[2], int32_t cell[2]) {
    cell[0] = pixel[0] - regionRaster.originX - 1;
    cell[1] = pixel[1] - regionRaster.originY - 1;
    return cell[0] >= 0 && cell[1] >= 0 && cell[0] < regionRaster.columns && cell[1] < regionRaster.rows;
}

// Walks out from each positive cell and each border cell along its row and column, leaving in
// every open cell passed minus the steps to the nearest stop. With barriers at columns 2 and 8 of
// a row, column 4 gets -2 from the left and -4 from the right and keeps -2. Lines and barriers
// must be in the raster beforehand.
void computeRasterBarrierDistances() {
    RegionRaster& r = regionRaster;
    const int32_t di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
    for (int32_t i = 0; i < r.columns; ++i)
        for (int32_t j = 0; j < r.rows; ++j) {
            const bool border = i == 0 || j == 0 || i == r.columns - 1 || j == r.rows - 1;
            if (!border && r.at(i, j) <= 0) continue;
            for (int d = 0; d < 4; ++d)
                for (int32_t k = 1;; ++k) {
                    const int32_t a = i + k * di[d], b = j + k * dj[d];
                    // The outermost ring gets no distance, so fillRegionRaster does not pick its
                    // starting cell there, though a growing fill may still enter it.
                    if (a <= 0 || b <= 0 || a >= r.columns - 1 || b >= r.rows - 1 || r.at(a, b) > 0) break;
                    // The cap keeps the value within a signed byte; cells more than 100 steps from
                    // any stop tie at -100.
                    const int8_t distance = static_cast<int8_t>(-std::min<int32_t>(k, 100));
                    if (r.at(a, b) == 0 || r.at(a, b) < distance) r.at(a, b) = distance;
                }
        }
}

// Lines inside a filled area would stay as unpainted stripes, so a gap of one to four cells
// between two filled cells of a row is filled. With cells 10 and 13 filled and a line on 11 and
// 12, both line cells become filled. A gap that reaches an outside cell first is left alone, as it
// is a true edge of the region.
void closeRasterRowGaps(int8_t fillValue) {
    RegionRaster& r = regionRaster;
    for (int32_t j = 0; j < r.rows; ++j)
        for (int32_t i = 1; i + 5 <= r.columns; ++i) {
            if (r.at(i, j) != fillValue) continue;
            const int8_t next = r.at(i + 1, j);
            if (next != rasterRegionLine && next != rasterBarrier) continue;
            for (int32_t k = i + 2; k <= i + 5 && k < r.columns; ++k) {
                if (r.at(k, j) == rasterFilledOutside) {
                    i = k;
                    break;
                }
                if (r.at(k, j) != fillValue) continue;
                for (int32_t m = i + 1; m < k; ++m) r.at(m, j) = fillValue;
                // The loop's own increment then resumes at k, so the filled cell ending this gap
                // can begin the next one.
                i = k - 1;
                break;
            }
        }
}

// Spreads through the four side neighbours and stops at positive cells. The fill value must itself
// be positive: cells are marked when queued, and that mark is what keeps them from being queued
// again.
void growRasterFill(int32_t i, int32_t j, int8_t fillValue) {
    RegionRaster& r = regionRaster;
    std::deque<std::pair<int32_t, int32_t>> front{{i, j}};
    r.at(i, j) = fillValue;
    const int32_t di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
    while (!front.empty()) {
        auto [a, b] = front.front();
        front.pop_front();
        for (int d = 0; d < 4; ++d) {
            const int32_t x = a + di[d], y = b + dj[d];
            if (x < 0 || y < 0 || x >= r.columns || y >= r.rows || r.at(x, y) > 0) continue;
            r.at(x, y) = fillValue;
            front.emplace_back(x, y);
        }
    }
}

// Takes one step per cell along the longer axis, both ends included: from (0, 0) to (4, 2) the
// slope is 0.5 and j runs 0, 0, 1, 1, 2. Neighbouring cells of the line may touch only at corners,
// which still holds back growRasterFill because it does not move diagonally.
void drawRasterSegment(int32_t fromI, int32_t fromJ, int32_t toI, int32_t toJ, int8_t value) {
    RegionRaster& r = regionRaster;
    const int32_t di = toI - fromI, dj = toJ - fromJ;
    const bool alongI = std::abs(di) >= std::abs(dj);
    const int32_t steps = alongI ? std::abs(di) : std::abs(dj);
    // A segment inside one cell has no steps; the zero slope avoids a division by zero and the
    // loop still marks that cell.
    const double slope = steps == 0 ? 0.0 : (alongI ? static_cast<double>(dj) : static_cast<double>(di)) / steps;
    for (int32_t k = 0; k <= steps; ++k) {
        const int32_t i = alongI ? fromI + (di < 0 ? -k : k) : fromI + static_cast<int32_t>(k * slope);
        const int32_t j = alongI ? fromJ + static_cast<int32_t>(k * slope) : fromJ + (dj < 0 ? -k : k);
        // Clipping is done cell by cell, so a segment with both ends off the raster still marks
        // the part that crosses it.
        if (i < 0 || j < 0 || i >= r.columns || j >= r.rows) continue;
        r.at(i, j) = value;
    }
}

namespace {

constexpr uint8_t lightBlue[3] = {159, 159, 255}, white[3] = {255, 255, 255};

OffscreenImage secondImage;
// A copy of the view image the preview is drawn on: the view image itself stays clean.
OffscreenImage previewImage;

void clearRegionRaster() { std::fill(regionRaster.cells.begin(), regionRaster.cells.end(), rasterFree); }

void releaseRegionRaster() {
    regionRaster.cells.clear();
    regionRaster.cells.shrink_to_fit();
    regionRaster.columns = regionRaster.rows = 0;
}

// Every cell whose pixel in the copy is not the view background takes the value; with
// outside set, every cell whose pixel is the background.
void markCellsByPixels(const uint8_t* pixels, bool outside) {
    if (!pixels) return;
    RegionRaster& r = regionRaster;
    const int32_t width = getBitmapWidth(secondImage.bitmap), height = getBitmapHeight(secondImage.bitmap);
    for (int32_t i = 0; i < r.columns; ++i)
        for (int32_t j = 0; j < r.rows; ++j) {
            int32_t p[2];
            rasterCellToPixel(i, j, p);
            if (p[0] >= width || p[1] >= height) continue;
            const uint8_t* bgr = pixels + pixelOffsetInCapture(p[0], p[1]);
            const uint8_t rgb[3] = {bgr[2], bgr[1], bgr[0]};
            if (isBackgroundColor(rgb) == outside) r.at(i, j) = rasterBarrier;
        }
}

void beginSecondImage() {
    beginOffscreenDrawing(&secondImage, nullptr, nullptr, false);
    fillRectWithBackground(0, 0, getBitmapWidth(secondImage.bitmap), getBitmapHeight(secondImage.bitmap));
}

// Filled once per preview and reused for each region, since clearing the raster between regions
// also removes the outline's barriers. prepareRegionRaster empties it so that an older outline is
// not reused.
std::vector<uint8_t> outlinePixels;

// The primitive in outline alone, black, into the cleared second image; its cells are barriers.
void markOutlineCells(const SurfacePrimitive* primitive) {
    if (outlinePixels.empty()) {
        beginSecondImage();
        outlineOnlyDrawing = 1;
        selectBlackPen();
        drawSurfacePrimitive(primitive);
        outlineOnlyDrawing = 0;
        uint8_t* copy = captureViewPixels(&secondImage);
        if (copy) {
            // capturedRowBytes belongs to the latest capture, so the size is worked out before
            // anything else is captured.
            const int32_t bytes = capturedRowBytes * getBitmapHeight(secondImage.bitmap);
            outlinePixels.assign(copy, copy + bytes);
            freeBlock(copy);
        }
    }
    markCellsByPixels(outlinePixels.empty() ? nullptr : outlinePixels.data(), false);
}

// Sizes the raster to the primitive's screen box cut to the view, and returns false when nothing
// of it is left. A box from -20 to 899 in a view 800 pixels wide gives columns for 0 to 799.
bool prepareRegionRaster(const SurfacePrimitive* primitive) {
    measureSurfacePrimitiveExtents(primitive);
    const PixelRect box = passWindowBox;
    const int32_t width = getBitmapWidth(ViewCanvas.bitmap), height = getBitmapHeight(ViewCanvas.bitmap);
    const int32_t left = std::max(0, box.left), top = std::max(0, box.top);
    const int32_t right = std::min(width - 1, box.right), bottom = std::min(height - 1, box.bottom);
    if (right < left || bottom < top) return false;
    regionRaster.originX = left, regionRaster.originY = top;
    regionRaster.columns = right - left + 1, regionRaster.rows = bottom - top + 1;
    regionRaster.cells.assign(static_cast<size_t>(regionRaster.columns) * regionRaster.rows, rasterFree);
    outlinePixels.clear();
    // The band is grown from seeds without testing cells in the parameter square, so everything
    // outside the primitive's filled area is made a barrier to hold it in. The brush colour is not
    // shown; it only has to differ from the background.
    if (!pickedPrimitiveRegion && wrappingRegionFound) {
        beginSecondImage();
        BrushRef brush = createSolidBrush(rgbColor(95, 95, 0));
        BrushRef savedBrush = currentFillBrush;
        currentFillBrush = brush;
        fillSurfacePrimitive(primitive);
        currentFillBrush = savedBrush;
        deleteGdiObject(brush);
        uint8_t* copy = captureViewPixels(&secondImage);
        markCellsByPixels(copy, true);
        freeBlock(copy);
    }
    return true;
}

// The cell of a model point; false off the raster.
bool modelPointCell(const double* point, int32_t cell[2]) {
    int32_t pixel[2];
    projectPointToWindow(point, pixel);
    return pixelToRasterCell(pixel, cell);
}

// A seed just off the boundary point of a lower (1) or upper (2) band boundary, on the band's side.
void placeBandSeed(const PrimitiveRegion* region, const int32_t cell[2], const double* parameters) {
    if (region->state != 1 && region->state != 2) return;
    const int other = wrapDirection == 0 ? 1 : 0;
    const double sign = region->state == 1 ? 1.0 : -1.0;
    RegionRaster& r = regionRaster;
    for (int k = 0; k < 16; ++k) {
        double probe[2] = {parameters[0], parameters[1]};
        probe[other] += sign * std::floor(std::pow(1.5, k)) * 0.001;
        // Brings the parameter back into 0 to 1, so a probe that crosses the seam goes on from the
        // other side: 1.002 becomes 0.002.
        probe[other] -= std::floor(probe[other]);
        double model[3];
        mapCurrentPrimitivePoint(probe, model);
        int32_t pixel[2], at[2];
        projectPointToWindow(model, pixel);
        at[0] = pixel[0] - r.originX - 1, at[1] = pixel[1] - r.originY - 1;
        const int32_t di = at[0] - cell[0], dj = at[1] - cell[1];
        if ((di == 0 && dj == 0) || std::abs(di) > 1 || std::abs(dj) > 1) continue;
        if (at[0] > 0 && at[1] > 0 && at[0] < r.columns - 1 && at[1] < r.rows - 1 && r.at(at[0], at[1]) == rasterFree)
            r.at(at[0], at[1]) = rasterBandSeed;
        return;
    }
}

void drawRegionBoundaryOnRaster(const PrimitiveRegion* region, int8_t value) {
    // The bounds are drawn first, each by its own state, so their seeds fall on their own band
    // side.
    for (const PrimitiveRegion* bound : region->bounds) drawRegionBoundaryOnRaster(bound, value);
    const size_t n = region->points.size();
    if (n == 0) return;
    int32_t previous[2];
    bool previousOn = true;
    // Starting from the last point makes the first segment the one that closes the loop.
    modelPointCell(region->points[n - 1].data(), previous);
    size_t previousIndex = n - 1;
    for (size_t k = 0; k < n; ++k) {
        int32_t cell[2];
        const bool on = modelPointCell(region->points[k].data(), cell);
        if (previousOn && previousIndex < region->parameters.size()) placeBandSeed(region, previous, region->parameters[previousIndex].data());
        drawRasterSegment(previous[0], previous[1], cell[0], cell[1], value);
        previous[0] = cell[0], previous[1] = cell[1];
        previousOn = on;
        previousIndex = k;
    }
}

// The pixel's point of the primitive tested in the region: the fill value of its cell.
int8_t testCellInRegion(const SurfacePrimitive* primitive, const PrimitiveRegion* region, int32_t i, int32_t j) {
    int32_t pixel[2];
    rasterCellToPixel(i, j, pixel);
    double parameters[2];
    if (!findPrimitiveParametersAtPixel(primitive, PixelPoint{pixel[0], pixel[1]}, parameters)) return rasterFilledOutside;
    return isParameterPointInRegion(region, parameters) ? rasterFilled : rasterFilledOutside;
}

void fillRegionRaster(const SurfacePrimitive* primitive, const PrimitiveRegion* region) {
    RegionRaster& r = regionRaster;
    computeRasterBarrierDistances();
    // Each pass takes the most negative cell, tests it once and gives the answer to its whole
    // connected patch. The cell farthest from the lines is least affected by their rounding to
    // pixels. A pass turns at least one negative cell positive, so the loop ends when none is
    // left.
    for (;;) {
        int32_t bestI = -1, bestJ = -1;
        int8_t best = 0;
        for (int32_t i = 0; i < r.columns; ++i)
            for (int32_t j = 0; j < r.rows; ++j)
                if (r.at(i, j) < best) best = r.at(i, j), bestI = i, bestJ = j;
        if (bestI < 0) break;
        growRasterFill(bestI, bestJ, testCellInRegion(primitive, region, bestI, bestJ));
    }
    closeRasterRowGaps(rasterFilled);
}

void paintFilledCells(bool lightBlueColour) {
    const uint8_t* c = lightBlueColour ? lightBlue : white;
    RegionRaster& r = regionRaster;
    for (int32_t i = 0; i < r.columns; ++i)
        for (int32_t j = 0; j < r.rows; ++j)
            if (r.at(i, j) == rasterFilled) {
                int32_t p[2];
                rasterCellToPixel(i, j, p);
                setPixelRgb(p[0], p[1], c[0], c[1], c[2]);
            }
}

// The boundary goes in before the distances are computed, because it has to act as a stop for
// them. The preview image is made current again since outline drawing may have left the second
// image as the target.
void paintRegionOnRaster(const SurfacePrimitive* primitive, const PrimitiveRegion* region, bool lightBlueColour) {
    drawRegionBoundaryOnRaster(region, rasterRegionLine);
    fillRegionRaster(primitive, region);
    beginOffscreenDrawing(&previewImage, nullptr, nullptr, false);
    paintFilledCells(lightBlueColour);
}

// Runs of free cells along a column (direction 1) or a row (0) from the cell, then the
// same across from each cell filled, 32 levels deep.
void fillFromBandSeed(int32_t i, int32_t j, int direction, int depth) {
    RegionRaster& r = regionRaster;
    // The seed itself is accepted whatever it holds, as it carries rasterBandSeed rather than
    // rasterFree.
    if (depth > 0 && r.at(i, j) != rasterFree && r.at(i, j) != rasterFilled) return;
    r.at(i, j) = rasterFilled;
    if (depth > 32) return;
    std::vector<std::pair<int32_t, int32_t>> filled;
    const int32_t count = direction == 1 ? r.rows : r.columns;
    const int32_t at = direction == 1 ? j : i;
    for (int sign : {1, -1})
        for (int32_t k = at + sign; sign > 0 ? k <= count - 2 : k >= 2; k += sign) {
            int8_t& cell = direction == 1 ? r.at(i, k) : r.at(k, j);
            if (cell != rasterFree) break;
            cell = rasterFilled;
            filled.emplace_back(direction == 1 ? i : k, direction == 1 ? k : j);
        }
    // The next runs start only after both runs here are complete. A free cell is filled and listed
    // once, which limits the work although the calls branch.
    for (auto [a, b] : filled) fillFromBandSeed(a, b, 1 - direction, depth + 1);
}

void paintBandOnRaster(bool lightBlueColour) {
    // All band boundaries are drawn before any seed is grown; otherwise a fill would run across a
    // boundary not yet in the raster.
    for (const PrimitiveRegion* region : primitiveRegionList)
        if (region->state != 0) drawRegionBoundaryOnRaster(region, static_cast<int8_t>(region->state));
    RegionRaster& r = regionRaster;
    for (int32_t i = 0; i < r.columns; ++i)
        for (int32_t j = 0; j < r.rows; ++j)
            if (r.at(i, j) == rasterBandSeed) fillFromBandSeed(i, j, wrapDirection, 0);
    beginOffscreenDrawing(&previewImage, nullptr, nullptr, false);
    paintFilledCells(lightBlueColour);
}

// The current primitive comes last so that its black lines lie over the grey ones, and all lines
// lie over the painted areas.
void drawPrimitivesOver(const SurfacePrimitive* current) {
    beginOffscreenDrawing(&previewImage, nullptr, nullptr, false);
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        const SurfacePrimitive* other = modelTables.surfacePrimitiveTable[p];
        if (other == current) continue;
        selectGreyPen();
        drawSurfacePrimitive(other);
    }
    selectBlackPen();
    drawSurfacePrimitive(current);
}

}  // namespace

void endPrimitiveRegionPreview() {
    if (!primitiveRegionPreviewShown) return;
    primitiveRegionPreviewShown = false;
    presentMainViewImage();
}

void drawPrimitiveRegionPreview() {
    presentMainViewImage();
    SurfacePrimitive* primitive = currentSurfacePrimitive;
    if (!primitive || !isImageAllocated(&ViewCanvas) || !currentViewWindow) return;
    const uint8_t openGl = openGlViewFlag;
    // The flag is global and is put back on both ways out below; the drawing context is put back
    // at the end.
    openGlViewFlag = 0;
    const DcRef keptDc = currentDrawingDc.dc;
    const int16_t part = primitivePartToMesh;
    const bool picked = pickedPrimitiveRegion != nullptr;
    const PixelRect all{0, 0, getBitmapWidth(ViewCanvas.bitmap) - 1, getBitmapHeight(ViewCanvas.bitmap) - 1};
    uint8_t* view = captureViewPixels(&ViewCanvas);
    if (!view || !createOffscreenImage(&previewImage, currentViewWindow, all.left, all.top, all.right, all.bottom)) {
        freeBlock(view);
        openGlViewFlag = openGl;
        return;
    }
    writeBitmapPixels(previewImage.bitmap, view, capturedRowBytes * getBitmapHeight(ViewCanvas.bitmap));
    freeBlock(view);
    primitiveRegionPreviewShown = true;
    previewPrimitive = primitive;
    beginOffscreenDrawing(&previewImage, nullptr, nullptr, false);
    // The wanted part is either painted directly or left over: the whole primitive is filled light
    // blue and the unwanted part painted white. With a picked region, part 1 paints that region
    // light blue, while part 2 fills everything and whitens the region. With no picked region and
    // no wrapping one, part 1 fills everything and whitens each listed region.
    const bool whole = wrappingRegionFound ? part != 1
                                           : part == 3 || (picked && part == 2) || (!picked && part == 1);
    if (whole) {
        BrushRef savedBrush = currentFillBrush;
        setLightBlueFillBrush();
        fillSurfacePrimitive(primitive);
        currentFillBrush = savedBrush;
    }
    if (part != 3) {
        // If the second image cannot be made or the primitive is off the view, only the region
        // painting is skipped; the primitives' lines are still drawn and shown.
        if (createOffscreenImage(&secondImage, currentViewWindow, all.left, all.top, all.right, all.bottom) &&
            prepareRegionRaster(primitive)) {
            if (picked) {
                clearRegionRaster();
                markOutlineCells(primitive);
                paintRegionOnRaster(primitive, pickedPrimitiveRegion, part == 1);
            } else if (wrappingRegionFound) {
                markOutlineCells(primitive);
                paintBandOnRaster(part == 1);
            } else {
                for (const PrimitiveRegion* region : primitiveRegionList) {
                    if (region->edge) continue;
                    // Each region starts from a raster holding the outline alone, so the lines and
                    // fills of the region before it do not stop or join its own.
                    clearRegionRaster();
                    markOutlineCells(primitive);
                    paintRegionOnRaster(primitive, region, part != 1);
                }
            }
        }
        releaseRegionRaster();
        outlinePixels.clear();
        deleteOffscreenImage(&secondImage);
    }
    drawPrimitivesOver(primitive);
    // After this the preview exists only in the window, so presenting the unchanged main view
    // image is enough to remove it.
    copyDcToMainViewWindow(previewImage.dc);
    deleteOffscreenImage(&previewImage);
    currentDrawingDc.dc = keptDc;
    openGlViewFlag = openGl;
}

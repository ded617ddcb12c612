/*
 * Decides whether the water-level and plastic-zone masks fit the active analysis, and keeps both
 * masks as raw pixel copies of the view image. captureZoneMask fills a slot and records the
 * image's layout; isZoneMaskPixel later finds a pixel's bytes through that layout and compares
 * their colour with white or the background. The slots share one layout, so a capture for either
 * changes how both are read.
 */
#include "graphics/rendering/result_overlay_masks.h"

#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stereo_pairs.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_groups.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

namespace {

bool isPlateOrShellAnalysis() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    return kind == elementPlate || kind == elementShell;
}

}  // namespace

bool isWaterLevelMaskApplicable() {
    if (isPlateOrShellAnalysis() || memberSectionContourShown) return false;
    return isSeepageKind() || hasPorePressureCoupling();
}

bool storedResultsHavePlasticState() {
    return resultArea.resultDirectory[resultYieldFactor] != 0 ||
           resultArea.resultDirectory[resultEffectivePlasticStrain] != 0;
}

bool isPlasticZoneMaskApplicable() {
    return modelFileState.modelFileVersion > 204 && isStandardOrFlowVariant() && !isPlateOrShellAnalysis() &&
           !memberSectionContourShown && isMaterialNonlinearStatic() && storedResultsHavePlasticState();
}

uint8_t* waterLevelMask = nullptr;
uint8_t* plasticZoneMask = nullptr;
// With zero bytes a row, lookups before the first capture give -1.
MaskPixelLayout maskPixelLayout = {4, 0, 0, false};

int32_t getMaskPixelOffset(int32_t x, int32_t y) {
    const MaskPixelLayout& m = maskPixelLayout;
    if (x < 0 || y < 0 || x * m.bytesPerPixel >= m.bytesPerRow) return -1;
    int32_t offset = x * m.bytesPerPixel + y * m.bytesPerRow;
    // Three colour bytes are read from the offset: at 4 bytes a pixel and 400 a row, pixel (10, 2)
    // starts at 40 + 800 = 840 and needs a byteCount of at least 843.
    return offset + 3 > m.byteCount ? -1 : offset;
}

bool isZoneMaskPixel(const uint8_t* mask, int32_t x, int32_t y) {
    if (!mask) return false;
    int32_t offset = getMaskPixelOffset(x, y);
    if (offset < 0) return false;
    const uint8_t rgb[3] = {mask[offset + 2], mask[offset + 1], mask[offset]};
    if (maskPixelLayout.zoneWhite) return rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
    return isBackgroundColor(rgb);
}

void captureZoneMask(uint8_t** slot, bool zoneWhite) {
    // The old block goes first; if the capture then fails, the slot is null and the layout keeps
    // its previous values.
    releaseZoneMask(slot);
    *slot = captureViewPixels(&ViewCanvas);
    if (!*slot) return;
    maskPixelLayout.zoneWhite = zoneWhite;
    maskPixelLayout.bytesPerPixel = capturedBytesPerPixel;
    maskPixelLayout.bytesPerRow = capturedRowBytes;
    maskPixelLayout.byteCount = capturedRowBytes * getBitmapHeight(ViewCanvas.bitmap);
}

void releaseZoneMask(uint8_t** slot) { *slot = (uint8_t*)releaseBlock(*slot); }

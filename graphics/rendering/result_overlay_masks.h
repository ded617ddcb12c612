// Whether the result view's water-level and plastic-zone masks apply to the loaded
// results: the contour dialog offers its dimming and zone switches only then.
#pragma once

// Seepage kinds and analyses coupled to pore pressures, never plates, shells or a member
// section contour.
bool isWaterLevelMaskApplicable();
// Material-nonlinear static runs of a recent model file in the standard or flow edition
// whose stored results hold the plastic state; never plates, shells or a member section.
bool isPlasticZoneMaskApplicable();
// The loaded step's results hold yield factors or effective plastic strains.
bool storedResultsHavePlasticState();

#include <cstdint>

// The zone images of the contour picture, captured from view-sized images in which the
// zone (values at most 0) is left in the background colour and the rest of the contoured
// model is grey: above the water level, and the plastic zone. Null when not built.
extern uint8_t* waterLevelMask;
extern uint8_t* plasticZoneMask;
// Both masks share the layout of the last capture.
struct MaskPixelLayout {
    int32_t bytesPerPixel, bytesPerRow, byteCount;
    bool zoneWhite;   // read back from an OpenGL frame: the zone is white, not the background
};
extern MaskPixelLayout maskPixelLayout;
// -1 outside the captured image.
int32_t getMaskPixelOffset(int32_t x, int32_t y);
// The mask exists and the pixel lies in its zone.
bool isZoneMaskPixel(const uint8_t* mask, int32_t x, int32_t y);
// The main view image captured as a mask; the previous one of that slot is freed.
void captureZoneMask(uint8_t** slot, bool zoneWhite = false);
void releaseZoneMask(uint8_t** slot);

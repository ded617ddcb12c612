// The legend pictures of the "Clamp Status" window, drawn as the view marks each state:
// arrows for compression and tension, bars or plates for gapping and sliding, turns for
// twisting and the rotations, circles or a ball for a plastic hinge; in the 3-D style or
// the flat one.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

constexpr int16_t compressionLegendPicture = 3654, tensionLegendPicture = 3655, firstStateLegendPicture = 3656,
                  lastStateLegendPicture = 3669;
// Legend slots: 0 compression, 1 tension, 2 to 8 the states from gapping to the plastic
// hinge. The picture number a slot shows in the style.
int16_t clampLegendPictureNumber(int16_t slot, bool solid);
// The picture of a number from 3654 to 3669, made once for the run; null for another.
BitmapRef clampLegendPicture(int16_t number);
// The pixel size of a legend picture.
void clampLegendPictureSize(int32_t* width, int32_t* height);

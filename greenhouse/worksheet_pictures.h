// The worksheet's own pictures, drawn by the program: the length check's mark, the strip
// shown when the planting covers the whole floor, the house's end view to its size, its
// rafters and purlins seen from the side, and the pipe section.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

// The pictures by number: 3594 (Korean) and 3595 the rafters spanning the length (a green
// tick), 3598 and 3599 not spanning it (a red cross), 3628 (Korean) and 3629 ridges wall to
// wall, 3597 (Korean) and 3596 the pipe section with its diameter and wall. Null for any
// other number.
BitmapRef worksheetPicture(int16_t number);
// The end view (picture 3627): the house's arch on its ground line, scaled to fit, with the
// width dimensioned under the ground and the height beside the right wall, both values
// written. Drawn again only for another size; the bitmap stays valid until the next size.
BitmapRef worksheetEndViewPicture(double width, double height);
// The side view (pictures 3647 Korean, 3648): the rafters by count, the eave, the crest and
// the side and roof purlins a side by count, with a caption.
BitmapRef worksheetStructurePicture(int16_t rafters, int16_t sidePurlins, int16_t roofPurlins, bool korean);

// The size in dialog units of the item each picture is drawn for.
constexpr int32_t lengthCheckPictureWidth = 16, lengthCheckPictureHeight = 12;
constexpr int32_t fullPlantingPictureWidth = 120, fullPlantingPictureHeight = 10;
constexpr int32_t sketchPictureWidth = 120, sketchPictureHeight = 62;
// The end view's layout in pixels: the house is scaled by the smaller of
// (picture width - 2 side margins) / width and (picture height - top - bottom) / height,
// centred across, standing on the ground line at picture height - bottom margin.
constexpr int32_t endViewSideMargin = 30, endViewTopMargin = 6, endViewBottomMargin = 22;
// The side view's layout in pixels: the rafters spread evenly from the left margin to
// picture width - 1 - margin, the crest at the top margin, the ground at picture height -
// bottom margin, the eave half way up.
constexpr int32_t structureViewMargin = 8, structureViewBottomMargin = 18;

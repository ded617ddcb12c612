// The worksheet's own pictures, drawn into bitmaps once: the length check's mark and the
// strip shown when the planting covers the whole floor.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

// The pictures by number: 3594 (Korean) and 3595 the rafters spanning the length (a green
// tick), 3598 and 3599 not spanning it (a red cross), 3628 (Korean) and 3629 ridges wall to
// wall. Null for any other number.
BitmapRef worksheetPicture(int16_t number);
// The size in dialog units of the item each picture is drawn for.
constexpr int32_t lengthCheckPictureWidth = 16, lengthCheckPictureHeight = 12;
constexpr int32_t fullPlantingPictureWidth = 120, fullPlantingPictureHeight = 10;

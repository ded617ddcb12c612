// The pictures of the stage windows, drawn here in black on white: the fold arrows of
// the Sequential Stage window, the row markers and the scroll arrows of the Stage List.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"

enum StagePicture : int16_t {
    pictureFoldOpen = 136,        // an arrow to the lower left: unfold, or put the list panel away
    pictureFoldClose = 137,       // an arrow to the upper right: fold, or bring the list panel out
    pictureCurrentMarker = 591,   // a filled triangle: the current stage's row
    pictureRowMarker = 592,       // a hollow triangle: another stage's row
    pictureScrollUp = 593,        // the two halves of the scroll bar's strip
    pictureScrollDown = 594
};

// A new bitmap of the picture; null for an unknown number. The caller deletes it.
BitmapRef drawStagePicture(int16_t picture);

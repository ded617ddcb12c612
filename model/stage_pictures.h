// The pictures of the stage windows, drawn here in black on white: the fold arrows of
// the Sequential Stage window, the row markers and the scroll arrows of the Stage List,
// and the two help pictures (the starting time, the Stage List).
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

enum StagePicture : int16_t {
    pictureFoldOpen = 136,        // an arrow to the lower left: unfold, or put the list panel away
    pictureFoldClose = 137,       // an arrow to the upper right: fold, or bring the list panel out
    pictureCurrentMarker = 591,   // a filled triangle: the current stage's row
    pictureRowMarker = 592,       // a hollow triangle: another stage's row
    pictureScrollUp = 593,        // the two halves of the scroll bar's strip
    pictureScrollDown = 594,
    pictureStageListHelp = 3080,  // a row of the Stage List with what each part does
    pictureStartingTimeHelp = 3204  // stages one after another along the time axis
};

// The help pictures' size in dialog units; their picture items have it.
constexpr int16_t stageHelpPictureWidth = 220, stageHelpPictureHeight = 104;

// A new bitmap of the picture; null for an unknown number. The caller deletes it.
BitmapRef drawStagePicture(int16_t picture);

// Runs a help dialog modally over the owner with the help picture in its picture item;
// buttons 1 to 3 end it. The number of the button that ended it.
intptr_t runStageHelpDialog(uint16_t templateNumber, int16_t pictureItem, int16_t picture, WindowRef owner);

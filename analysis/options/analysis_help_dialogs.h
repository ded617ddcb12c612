// The help dialogs of the analysis options: each a single picture (drawn here, not
// loaded), a headline where it has one and "Close". The "?" buttons of the options
// dialogs and of the staged time-step table open them.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

enum AnalysisHelpDialog : uint16_t {
    helpStagedTimeSteps = 202, helpCouplingInterval = 203, helpSquareTime = 208, helpKeepStresses = 294,
    helpKeepIntermediateResults = 295, helpSafetyFactors = 296
};
enum AnalysisHelpPicture : uint16_t {
    pictureStagedTimeSteps = 3202, pictureCouplingInterval = 3203, pictureSquareTime = 3205,
    pictureSafetyFactors = 3206, pictureKeepIntermediateResults = 3207, pictureKeepStresses = 3208
};
// The picture item of every help dialog.
constexpr int16_t helpPictureItem = 2;

// The picture of a help dialog, black lines and text on white; null for another number.
BitmapRef drawAnalysisHelpPicture(uint16_t picture);
uint16_t getAnalysisHelpPicture(uint16_t helpDialog);

// Runs the help dialog over the window; with hideOver the window is hidden meanwhile.
void showAnalysisHelpDialog(uint16_t helpDialog, WindowRef over, bool hideOver);
